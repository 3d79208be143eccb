#!/bin/sh
# Runs a Windows program of the cross build under Wine, for ctest and the
# test discovery. The Wine session itself (WINEPREFIX, HOME, WINEDEBUG) is
# set up by whoever runs ctest: see .ci/windows.
#
# Tests give drive C: (and at times Z:) a directory of their own while they
# run (see tests/support/win32/wine_drives.h); one that ended early may have
# left it so, and Wine cannot start a program without its own C:, so C: and
# Z: are given back first. Tests that share a prefix therefore run one at
# a time.
#
# Side by side, each test in a Wine prefix of its own: wine-slot.sh.
if [ -n "${ZEL_WINE_SLOTS:-}" ] && [ -z "${ZEL_WINE_SLOT:-}" ]; then
  exec "$(dirname "$0")/wine-slot.sh" "$0" "$@"
fi
: "${WINEDEBUG:=-all}"
export WINEDEBUG
devices="${WINEPREFIX:-$HOME/.wine}/dosdevices"
if [ -d "$devices" ]; then
  ln -sfn ../drive_c "$devices/c:"
  ln -sfn / "$devices/z:"
  for drive in "$devices"/[abd-y]:; do
    [ -L "$drive" ] && rm -f "$drive"
  done
fi
exec wine "$@"
