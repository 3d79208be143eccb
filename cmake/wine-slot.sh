#!/bin/sh
# Runs a command (a Windows program of the cross build, or a shell test
# that starts them) in a Wine prefix of its own, so that ctest can run the
# Windows build's tests side by side: each test gives drive letters a
# directory of its own in its prefix's "dosdevices" (see
# tests/support/win32/wine_drives.h). .ci/windows makes ZEL_WINE_SLOTS
# copies of WINEPREFIX, named WINEPREFIX-1 and so on, each with a Wine
# session of its own; a test takes the first one that no other test holds
# and holds it (flock) until it and every program it started have ended.
# Without ZEL_WINE_SLOTS, or for a test that holds a slot already, the
# command runs with WINEPREFIX as it is.
if [ -n "${ZEL_WINE_SLOTS:-}" ] && [ -z "${ZEL_WINE_SLOT:-}" ]; then
  base=${WINEPREFIX:-$HOME/.wine}
  while :; do
    slot=1
    while [ "$slot" -le "$ZEL_WINE_SLOTS" ]; do
      exec 9>"$base-$slot.lock"
      if flock -n 9; then
        WINEPREFIX="$base-$slot" ZEL_WINE_SLOT=$slot
        export WINEPREFIX ZEL_WINE_SLOT
        exec "$@"
      fi
      slot=$((slot + 1))
    done
    sleep 0.1
  done
fi
exec "$@"
