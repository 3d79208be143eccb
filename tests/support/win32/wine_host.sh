# What the shell side of the tests needs to run the Windows build under
# Wine as it runs the POSIX build (sourced by tests/dos/run_batch.sh and
# tests/machine/run_probes.sh):
#
#   wine_drives C=DIR [D=DIR ...]   makes the drives real as Wine's drive
#                                   links until wine_drives_back
#   wine_start BINDIR               sets wine_start_words: the words that run
#                                   a program of BINDIR with exactly the
#                                   environment that follows them (NAME=VALUE
#                                   ... -- PROGRAM ARGUMENTS), as env -i does
#   windows_path_of PATH            the Windows name of a host path that may
#                                   lie on no drive: \\?\unix\...
#
# C: also gets links to Wine's own WINDOWS and USERS folders, without which
# Wine starts no program, so a listing of C:\ shows them. Z: stays the host
# root unless a Z= entry takes it; wine_drives_back gives C: and Z: back to
# Wine and removes the other drives.
wine_devices=${WINEPREFIX:-$HOME/.wine}/dosdevices

wine_drives() {
  local entry letter dir folder
  for entry in "$@"; do
    letter=${entry%%=*}
    dir=${entry#*=}
    if [ "$letter" = C ]; then
      for folder in windows users; do ln -sfn "$wine_devices/../drive_c/$folder" "$dir/$folder"; done
    fi
    ln -sfn "$dir" "$wine_devices/${letter,,}:"
  done
}

wine_drives_back() {
  ln -sfn ../drive_c "$wine_devices/c:"
  ln -sfn / "$wine_devices/z:"
  local drive
  for drive in "$wine_devices"/[abd-y]:; do
    if [ -L "$drive" ]; then rm -f "$drive"; fi
  done
}

windows_path_of() { printf '\\\\?\\unix%s' "$(echo "$1" | tr / '\\')"; }

wine_start() {
  wine_start_words=(env -i "WINEPREFIX=${WINEPREFIX:-$HOME/.wine}" WINEDEBUG=-all
    WINEDLLOVERRIDES=winemenubuilder.exe=d PATH=/usr/bin:/bin wine "$1/tools/envrun.exe")
}
