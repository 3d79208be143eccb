#!/usr/bin/env bash
# Runs the service probes (small DOS programs, each printing what the DOS
# functions it calls give back) in one headless DOSBox session and in the
# DOS machine, and compares their outputs line by line. A line may differ
# only where differences.txt lists it: the places where DOSBox departs from
# documented DOS and the machine follows DOS.
#
#   run_probes.sh PROBES WORKDIR BINDIR
#
# PROBES holds the assembled probes (NAME.COM); each runs in a directory of
# its own, C:\NAME, empty at its start, on both sides. BINDIR holds dosrun;
# where it holds the Windows build (dosrun.exe), the machine side runs
# under Wine, with C: a drive link of Wine's (see
# tests/support/win32/wine_host.sh).
set -euo pipefail
probes=$(realpath "$1")
work=$2
bindir=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
differences=$here/probes/differences.txt
# shellcheck source=compare_lines.sh
source "$here/compare_lines.sh"

rm -rf "$work"
names=()
for probe in "$probes"/*.COM; do
  name=$(basename "$probe" .COM)
  names+=("$name")
done
for side in dosbox machine; do
  mkdir -p "$work/$side/PROBES" "$work/$side/OUT"
  cp "$probes"/* "$work/$side/PROBES/"
  for name in "${names[@]}"; do mkdir -p "$work/$side/$name"; done
done

# DOSBox: one session, one batch file.
batch=$work/dosbox/PROBES.BAT
: >"$batch"
# A probe with an input file (NAME.IN) reads it as its standard input.
input() { [ -f "$probes/$1.IN" ] && echo "$1.IN"; }
for name in "${names[@]}"; do
  redirect=
  [ -n "$(input "$name")" ] && redirect=" < C:\\PROBES\\$name.IN"
  printf 'CD \\%s\r\nC:\\PROBES\\%s.COM%s > C:\\OUT\\%s.TXT\r\n' "$name" "$name" "$redirect" "$name" >>"$batch"
done
cp "$here/../dos/dosbox.conf" "$work/dosbox.conf"
mkdir -p "$work/home"
status=0
HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 100 dosbox -conf "$work/dosbox.conf" \
  -c "MOUNT C \"$work/dosbox\"" -c "C:" -c "CALL C:\\PROBES.BAT" -c "EXIT" >"$work/dosbox.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "dosbox ended with status $status"; cat "$work/dosbox.log"; exit 1; }

# The machine: dosrun, in the same directories of its own C:.
start=(env -i "ZEL_DRIVES=C=$work/machine")
dosrun=$bindir/dosrun
if [ -e "$bindir/dosrun.exe" ]; then
  # shellcheck source=../support/win32/wine_host.sh
  source "$here/../support/win32/wine_host.sh"
  trap wine_drives_back EXIT
  wine_drives "C=$work/machine"
  wine_start "$bindir"
  start=("${wine_start_words[@]}")
  dosrun=(-- "$(windows_path_of "$bindir/dosrun.exe")")
fi
for name in "${names[@]}"; do
  (cd "$work/machine/$name" &&
    "${start[@]}" 'PATH=C:\PROBES' "HOME=$work/home" \
      "${dosrun[@]}" "C:\\PROBES\\$name.COM" >"$work/machine/OUT/$name.TXT" \
      <"$(if [ -n "$(input "$name")" ]; then echo "$probes/$name.IN"; else echo /dev/null; fi)") ||
    echo "$name: dosrun ended with status $?" >>"$work/machine.log"
done
if [ -e "$bindir/dosrun.exe" ]; then wine_drives_back; fi

# Line by line: "NAME: machine line" and the DOSBox line must stand together
# in differences.txt when they differ.
failures=0
lines=0
for name in "${names[@]}"; do
  mine=$work/machine/OUT/$name.TXT
  theirs=$(find "$work/dosbox/OUT" -maxdepth 1 -iname "$name.TXT" | head -n 1)
  if [ -z "$theirs" ]; then
    echo "FAIL $name: DOSBox left no output"
    failures=$((failures + 1))
    continue
  fi
  compare_lines "$name" "$mine" "$theirs" "$differences"
done
[ -f "$work/machine.log" ] && cat "$work/machine.log"
echo "${#names[@]} probes, $lines lines compared"
[ "$failures" -eq 0 ] || { echo "$failures difference(s)"; exit 1; }
echo "all the same"
