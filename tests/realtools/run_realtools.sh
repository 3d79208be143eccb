#!/usr/bin/env bash
# The real-tools stage: DOS tools of the time doing their usual work in the
# DOS machine, through dosrun and through zel, each step compared with the
# same step in one headless DOSBox session (where ZEL.EXE stands for zel):
# the exit status and the console output of every step, byte for byte, and
# at the end every file of the two drives.
#
#   run_realtools.sh CORPUS WORK BINDIR DOSDIR
#
# CORPUS (ZEL_REAL_TOOLS_DIR, when that is set) holds dos-tools/1983,
# dos-tools/1988 and dos-sources; a part that
# is missing leaves out the steps that need it, and says so. WORK is
# emptied and gets the two drives and the results. BINDIR holds zel and
# dosrun; DOSDIR holds ZEL.EXE and tools/RUNNER.EXE, which keeps a program's
# exit status in DOSBox, whose command interpreter loses it.
#
# The steps are in steps.sh. An output line may differ only where
# differences.txt lists it (DOSBox departing from DOS), and only after the
# figures that depend on where memory lies and how large the disk is are
# masked on both sides: the symbol space free, the bytes free, the segments
# DEBUG shows, and the date and time in a listing's page header.
set -euo pipefail
corpus=${ZEL_REAL_TOOLS_DIR:-$1}
work=$2
bindir=$(realpath "$3")
dosdir=$(realpath "$4")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../machine/compare_lines.sh
source "$here/../machine/compare_lines.sh"

if [ ! -d "$corpus" ]; then
  echo "SKIP: no real tools in $corpus (set ZEL_REAL_TOOLS_DIR to a folder holding dos-tools and dos-sources)"
  exit 0
fi
corpus=$(realpath "$corpus")
started=$(date +%s)

rm -rf "$work"
mkdir -p "$work/home"
work=$(realpath "$work")
# The parts of the corpus on drive C: of both sides.
parts=()
place() {  # place DIR SOURCE: a part of the corpus, when the corpus has it
  if [ -d "$2" ]; then
    parts+=("$1")
    for side in dosbox machine; do
      mkdir -p "$work/$side/C/$1"
      cp -r "$2"/. "$work/$side/C/$1/"
      chmod -R u+w "$work/$side/C/$1"
    done
  else
    echo "NOTE: $2 is missing: the steps that need it are left out"
  fi
}
place T83 "$corpus/dos-tools/1983"
place T88 "$corpus/dos-tools/1988"
place SRC "$corpus/dos-sources"
# What the stage's own programs need there.
for side in dosbox machine; do
  mkdir -p "$work/$side/C/RES" "$work/$side/C/RT"
  : >"$work/$side/C/RT/EMPTY.TXT"
  cp "$dosdir/tools/RUNNER.EXE" "$dosdir/ZEL.EXE" "$work/$side/C/RT/"
done
has() {  # has PART...: true when the corpus had each part
  local part
  for part in "$@"; do
    [[ " ${parts[*]} " == *" $part "* ]] || return 1
  done
}

# --- the steps, written as a DOSBox batch file and a host script ----------
batch=$work/dosbox/C/RT/STEPS.BAT
script=$work/machine.sh
: >"$batch"
: >"$script"
names=()
masks=()
directory=
input='RT\EMPTY.TXT'
environment=()
together=0
line() { printf '%s\r\n' "$*" >>"$batch"; }

# fixture FILE DIR: fixtures/FILE into C:\DIR on both sides, with DOS line
# ends.
fixture() {
  local side
  for side in dosbox machine; do
    mkdir -p "$work/$side/C/${2//\\//}"
    sed 's/$/\r/' "$here/fixtures/$1" >"$work/$side/C/${2//\\//}/$1"
  done
}
# copy_tool FROM TO: a file of the corpus copied on both sides (C:\FROM to
# C:\TO, DOS paths).
copy_tool() {
  local side
  for side in dosbox machine; do cp "$work/$side/C/${1//\\//}" "$work/$side/C/${2//\\//}"; done
}
# reference NAME STATUS: the step NAME runs only in the machine and is
# checked against expected/NAME.OUT and the status STATUS, for a tool that
# DOSBox does not run as DOS does (differences.txt says how); its folder is
# left out of the comparison of the drives.
references=()
reference() { references+=("$1=$2"); }
# reference_file FILE EXPECTED: C:\FILE must end as expected/EXPECTED.
referenceFiles=()
reference_file() { referenceFiles+=("$1=$2"); }
apart=()
# in DIR: the steps after it run in C:\DIR (DIR as DOS writes it).
in_dir() { directory=$1; mkdir -p "$work/dosbox/C/${1//\\//}" "$work/machine/C/${1//\\//}"; }
# set_env NAME VALUE: for the steps after it, on both sides.
set_env() {
  environment+=("$1=$2")
  line "SET $1=$2"
}
# input FILE: the next step's standard input (C:\FILE).
input() { input=$1; }
# mask_segments: the next step's output has its segment:offset addresses
# masked (DEBUG's).
mask_segments() { masks+=("$1"); }
# together on|off: the machine may run the steps between them at the same
# time (they do not depend on one another).
together() { [ "$1" = on ] && together=1 || together=0; }

# The status a reference step must end with; nothing for other steps.
expected_status() {
  local entry
  for entry in "${references[@]}"; do
    [ "${entry%%=*}" = "$1" ] && echo "${entry#*=}"
  done
  return 0
}

# run NAME PROGRAM [ARGUMENTS]: PROGRAM (C:\... with its extension) in
# both places; NAME (up to 8 characters) names its results.
run() {
  local name=$1 program=$2
  shift 2
  [ ${#name} -le 8 ] || { echo "step name $name: more than 8 characters"; exit 1; }
  names+=("$name")
  if [ -n "$(expected_status "$name")" ]; then
    apart+=("$directory")
  else
    line "CD \\$directory"
    line "C:\\RT\\RUNNER.EXE C:\\RES\\$name.ST $program $* < C:\\$input > C:\\RES\\$name.OUT"
  fi
  local host=$work/machine/C/${directory//\\//}
  local res=$work/machine/C/RES
  local command=$bindir/dosrun
  [ "$program" = 'C:\RT\ZEL.EXE' ] && command=$bindir/zel && program=
  local hostInput=$work/machine/C/${input//\\//}
  local words=(env -i "ZEL_DRIVES=C=$work/machine/C" "HOME=$work/home" "${environment[@]}" "$command")
  [ -n "$program" ] && words+=("$program")
  words+=("$@")
  local text
  text="cd $(printf %q "$host") && $(printf '%q ' "${words[@]}")"
  text+="$(printf '<%q >%q 2>%q; printf "%%s\\r\\n" $? >%q' "$hostInput" "$res/$name.OUT" "$res/$name.ERR" "$res/$name.ST")"
  if [ "$together" = 1 ]; then
    printf '%s\n' "$text" >>"$work/together.$name"
    echo "TOGETHER $name" >>"$script"
  else
    printf '%s\n' "$text" >>"$script"
  fi
  input='RT\EMPTY.TXT'
}
# run_zel NAME ARGUMENTS: the driver (zel here, ZEL.EXE in DOSBox).
run_zel() {
  local name=$1
  shift
  run "$name" 'C:\RT\ZEL.EXE' "$@"
}

# shellcheck source=/dev/null
source "$here/steps.sh"
for side in dosbox machine; do chmod -R u+w "$work/$side/C"; done
# Files and folders whose dates a listing shows have the same date on both
# sides.
find "$work"/*/C -exec touch -t 199006151200 {} +
cp "$here/../dos/dosbox.conf" "$work/dosbox.conf"

# --- both sides at once ------------------------------------------------------
(
  HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 900 dosbox -conf "$work/dosbox.conf" \
    -c "MOUNT C \"$work/dosbox/C\"" -c "C:" -c "CALL C:\\RT\\STEPS.BAT" -c "EXIT" \
    >"$work/dosbox.log" 2>&1
  echo $? >"$work/dosbox.status"
  date +%s >"$work/dosbox.end"
) &
dosbox=$!
# The machine: the steps in order, those marked together at the same time.
workers=$(nproc)
pending=()
flush() {
  [ ${#pending[@]} -gt 0 ] || return 0
  printf '%s\n' "${pending[@]}" | xargs -P "$workers" -I{} bash "$work/together.{}"
  pending=()
}
machineStarted=$(date +%s)
while IFS= read -r text; do
  if [[ $text == "TOGETHER "* ]]; then
    pending+=("${text#TOGETHER }")
  else
    flush
    timeout 300 bash -c "$text" || echo "a step ended with status $? in the machine: $text" >>"$work/machine.log"
  fi
done <"$script"
flush
machineTime=$(($(date +%s) - machineStarted))
wait "$dosbox" || true
dosboxTime=$(($(cat "$work/dosbox.end") - machineStarted))
if [ "$(cat "$work/dosbox.status")" != 0 ]; then
  echo "dosbox ended with status $(cat "$work/dosbox.status") (124: timed out); its log:"
  tail -n 40 "$work/dosbox.log"
  exit 1
fi

# --- the comparison ----------------------------------------------------------
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
# The figures that depend on memory and disk, and the addresses of DEBUG.
normal() {
  sed -E -e 's/[0-9]+ \+ [0-9]+ Bytes symbol space free/NNNN + NNNN Bytes symbol space free/' \
    -e 's/[0-9]+ bytes free/NNNN bytes free/' "$1" | if [ "$2" = 1 ]; then sed -E 's/[0-9A-F]{4}:([0-9A-F]{4})/SSSS:\1/g'; else cat; fi
}
found() { find "$1" -maxdepth 1 -iname "$2" | head -n 1; }
lines=0
for name in "${names[@]}"; do
  mine=$work/machine/C/RES/$name.OUT
  segments=0
  [[ " ${masks[*]} " == *" $name "* ]] && segments=1
  status=$(expected_status "$name")
  if [ -n "$status" ]; then
    a=$(tr -d '\r' <"$work/machine/C/RES/$name.ST" 2>/dev/null || echo none)
    [ "$a" = "$status" ] || fail "$name: status $a in the machine, $status expected"
    if ! cmp -s <(normal "$mine" $segments) <(normal "$here/expected/$name.OUT" $segments); then
      fail "$name: the output differs from expected/$name.OUT (expected, then got; ^M is CR):"
      diff <(normal "$here/expected/$name.OUT" $segments | cat -A) <(normal "$mine" $segments | cat -A) || true
    fi
    lines=$((lines + $(wc -l <"$mine" 2>/dev/null || echo 0)))
    continue
  fi
  theirs=$(found "$work/dosbox/C/RES" "$name.OUT")
  if [ -z "$theirs" ]; then
    fail "$name: DOSBox left no output"
    continue
  fi
  a=$(tr -d '\r' <"$work/machine/C/RES/$name.ST" 2>/dev/null || echo none)
  b=$(tr -d '\r' <"$(found "$work/dosbox/C/RES" "$name.ST")" 2>/dev/null | head -n 1 || echo none)
  [ "$a" = "$b" ] || fail "$name: status $a in the machine, $b in DOSBox"
  if cmp -s <(normal "$mine" $segments) <(normal "$theirs" $segments); then
    lines=$((lines + $(wc -l <"$mine" 2>/dev/null || echo 0)))
    continue
  fi
  compare_lines "$name" <(normal "$mine" $segments) <(normal "$theirs" $segments) "$here/differences.txt"
done

for entry in "${referenceFiles[@]}"; do
  file=${entry%%=*}
  cmp -s "$work/machine/C/${file//\\//}" "$here/expected/${entry#*=}" ||
    fail "file $file differs from expected/${entry#*=}"
done

# Every file the steps left, on both sides: the same names, the same bytes
# (a listing's page header has its date and time masked); the folders of
# the steps checked against references are left out.
leftOut=()
for folder in "${apart[@]}"; do leftOut+=(! -path "./${folder//\\//}/*"); done
# A listing's page header ends with the date and the time, cut at the
# width of the page.
listing() { normal "$1" 0 | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9:]*\r?$#DATE TIME#'; }
# The linker of 1983 leaves in an .EXE header's checksum (12h) and the word
# at 1Ch what lay in its memory there, which depends on where it was loaded.
header() { od -An -v -tx1 "$1" | tr -s ' 
' '  ' | awk '{ $19 = $20 = $29 = $30 = "--"; print }'; }
files=0
while IFS= read -r file; do
  files=$((files + 1))
  other=$work/machine/C/$file
  if [ ! -f "$other" ]; then
    fail "file $file: only in DOSBox"
    continue
  fi
  case $file in
    *.LST) cmp -s <(listing "$work/dosbox/C/$file") <(listing "$other") || fail "file $file differs" ;;
    W83/*.EXE | Z83/*.EXE) cmp -s <(header "$work/dosbox/C/$file") <(header "$other") || fail "file $file differs" ;;
    *) cmp -s "$work/dosbox/C/$file" "$other" || fail "file $file differs" ;;
  esac
done < <(cd "$work/dosbox/C" && find . -type f ! -path './RES/*' ! -path './RT/*' "${leftOut[@]}" | sed 's#^\./##' | sort)
while IFS= read -r file; do
  [ -f "$work/dosbox/C/$file" ] || fail "file $file: only in the machine"
done < <(cd "$work/machine/C" && find . -type f ! -path './RES/*' ! -path './RT/*' "${leftOut[@]}" | sed 's#^\./##' | sort)

[ -f "$work/machine.log" ] && cat "$work/machine.log"
echo "${#names[@]} steps, $lines lines, $files files compared;" \
  "the machine took $machineTime s, DOSBox ${dosboxTime} s, the stage $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ] || { echo "$failures difference(s)"; exit 1; }
echo "all the same"
