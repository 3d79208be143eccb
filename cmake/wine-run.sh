#!/bin/sh
# Runs a Windows program of the cross build under Wine, for ctest and the
# test discovery. The Wine session itself (WINEPREFIX, HOME, WINEDEBUG) is
# set up by whoever runs ctest: see .ci/windows.
: "${WINEDEBUG:=-all}"
export WINEDEBUG
exec wine "$@"
