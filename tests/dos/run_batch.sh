#!/usr/bin/env bash
# Runs one batch of DOS cases in one headless DOSBox session and checks
# each case's console output (byte for byte, CR LF included), its exit
# status and the files it should leave or remove.
#
#   run_batch.sh CASES DOSDIR WORKDIR [MODE BINDIR]
#
# CASES is a bash file that describes its cases with the functions below;
# DOSDIR holds ZEL.EXE and tools/ (the test tools); WORKDIR is emptied and
# gets the drives C: and D:, the batch file and the results.
#
# MODE runs the same cases on this host instead, through BINDIR's dosrun
# and the DOS machine, with the same checks: "machine" runs ZEL.EXE itself
# in the machine; "zel" puts the host's zel (BINDIR/zel) where ZEL.EXE
# would stand, so that zel runs the 16-bit tools. Drive Z: holds the test
# tools' COMMAND.COM in place of DOSBox's.
#
# Where BINDIR holds the Windows build (dosrun.exe), the host is Wine in
# the prefix WINEPREFIX names: the drives are made real as Wine's drive
# links for the length of the batch (C: also holds links to Wine's own
# WINDOWS and USERS folders, without which Wine starts no program), and
# each run gets exactly its environment through BINDIR/tools/envrun.exe.
#
# In a case, every run starts with PATH=C:\TOOLS, COMSPEC=Z:\COMMAND.COM
# and no INCLUDE or LIB, in the directory given by `run_in`. Text given to
# `file` and `expect_output` is written with CR LF line ends.
set -euo pipefail
cases=$(realpath "$1")
dosdir=$(realpath "$2")
work=$3
mode=${4:-dosbox}
bindir=${5:+$(realpath "$5")}
here=$(dirname "$(realpath "$0")")

# Programs of a Windows build end in .exe, and run under Wine.
exe=
if [ -n "$bindir" ] && [ -e "$bindir/dosrun.exe" ]; then
  exe=.exe
  # shellcheck source=../support/win32/wine_host.sh
  source "$here/../support/win32/wine_host.sh"
fi

# The driver that stands as ZEL.EXE.
driver=$dosdir/ZEL.EXE
[ "$mode" = zel ] && driver=$bindir/zel$exe

rm -rf "$work"
mkdir -p "$work/c/TOOLS" "$work/c/RESULTS" "$work/d" "$work/z" "$work/home"
cp "$dosdir"/tools/{RUNNER.EXE,BC.EXE,MASM.EXE,LINK.EXE,PROGRAM.BIN,PROGRAM.COM,ZELSTK.EXE} "$work/c/TOOLS/"
cp "$driver" "$work/c/TOOLS/ZEL.EXE"
[ "$mode" = dosbox ] || cp "$dosdir/tools/COMMAND.COM" "$work/z/COMMAND.COM"
batch=$work/c/BATCH.BAT
runs=$work/runs.sh
: >"$runs"
checks=$work/checks
: >"$batch"
: >"$checks"
names=()
current=

crlf() { sed 's/$/\r/'; }
line() { printf '%s\r\n' "$*" >>"$batch"; }

# dos_case NAME: starts a case (NAME is at most 8 characters: it names the
# files of its results).
dos_case() {
  [ ${#1} -le 8 ] || { echo "case name $1: more than 8 characters"; exit 1; }
  current=$1
  names+=("$1")
  env_lines=()
  directory='C:\'
}

# file DRIVE-PATH: a file of the case, from standard input; DRIVE-PATH as
# c/WORK/PROG.BAS.
file() {
  mkdir -p "$work/$(dirname "$1")"
  crlf >"$work/$1"
}
# copy_tool NAME DRIVE-DIR: one of the built DOS files, copied there.
copy_tool() {
  mkdir -p "$work/$2"
  if [ "$1" = ZEL.EXE ]; then cp "$driver" "$work/$2/ZEL.EXE"; else cp "$dosdir/tools/$1" "$work/$2/"; fi
}
# real_tool NAME DRIVE-DIR: a real DOS tool of the era, copied there from
# the folder ZEL_MASM_LINK_DIR names (../shared/dos-tools/1988 beside the
# checkout when unset). Without it the whole batch is skipped (status 77).
real_tool() {
  local folder=${ZEL_MASM_LINK_DIR:-$here/../../../shared/dos-tools/1988}
  if [ ! -r "$folder/$1" ]; then
    echo "skipped: no real $1 in $folder (ZEL_MASM_LINK_DIR names a folder with the real tools)"
    exit 77
  fi
  mkdir -p "$work/$2"
  cp "$folder/$1" "$work/$2/"
  chmod u+w "$work/$2/$1"
}
set_env() { env_lines+=("SET $1=$2"); }
run_in() { directory=$1; }

# run PROGRAM ARGUMENTS: runs the driver (or another program) through the
# runner, its output and status kept in C:\RESULTS.
run() {
  local program=$1
  shift
  if [ "$mode" != dosbox ]; then
    run_on_host "$program" "$@"
    return
  fi
  line "SET PATH=C:\\TOOLS"
  line "SET COMSPEC=Z:\\COMMAND.COM"
  line "SET INCLUDE="
  line "SET LIB="
  local entry
  for entry in "${env_lines[@]}"; do line "$entry"; done
  line "${directory:0:2}"
  line "CD ${directory:2}"
  line "C:\\TOOLS\\RUNNER C:\\RESULTS\\$current.ST $program $* > C:\\RESULTS\\$current.OUT"
  line "C:"
}
# The same run on this host: dosrun in the case's directory, with the DOS
# view of the drives and the environment that the batch file would set.
run_on_host() {
  local program=$1
  shift
  local drive=${directory:0:1}
  local dir=$work/${drive,,}$(echo "${directory:2}" | tr '\\' /)
  local settings=('PATH=C:\TOOLS' 'COMSPEC=Z:\COMMAND.COM' 'INCLUDE=' 'LIB=' "HOME=$work/home")
  [ -z "$exe" ] && settings=("ZEL_DRIVES=C=$work/c;D=$work/d;Z=$work/z" "${settings[@]}")
  local entry
  for entry in "${env_lines[@]}"; do settings+=("${entry#SET }"); done
  {
    printf 'cd %q && env -i' "$dir"
    if [ -n "$exe" ]; then
      # Z: is the batch's, so the build lies on no drive.
      wine_start "$bindir"
      printf ' %q' "${wine_start_words[@]:2}" "${settings[@]}" -- "$(windows_path_of "$bindir/dosrun.exe")" \
        "$program" "$@"
    else
      printf ' %q' "${settings[@]}" "$bindir/dosrun" "$program" "$@"
    fi
    printf ' >%q </dev/null; printf "%%s\\r\\n" $? >%q\n' "$work/c/RESULTS/$current.OUT" "$work/c/RESULTS/$current.ST"
  } >>"$runs"
}
expect_status() { printf '%s\r\n' "$1" >"$work/$current.status"; echo "status $current" >>"$checks"; }
expect_output() { crlf >"$work/$current.expected"; echo "output $current" >>"$checks"; }
# expect_output_end: the output ends with the text of standard input (what
# comes before it is a real tool's own).
expect_output_end() { crlf >"$work/$current.ending"; echo "ending $current" >>"$checks"; }
expect_file() { echo "file $current $1" >>"$checks"; }
expect_no_file() { echo "nofile $current $1" >>"$checks"; }
# expect_content DRIVE-PATH: the file holds the text of standard input.
expect_content() {
  local copy
  copy=$work/$current.content.$(echo "$1" | tr '/$' '__')
  crlf >"$copy"
  echo "content $current $1 $copy" >>"$checks"
}
# same_line OTHER PREFIX: the line starting with PREFIX is in this case's
# output and the same in the output of case OTHER.
same_line() { echo "same $current $1 $2" >>"$checks"; }
# expect_stack_below BYTES: the case runs ZELSTK.EXE, which ends its output
# with the line "ZEL-STACK n", the most stack the run used; n must be below
# BYTES. The line is left out of the output compared.
expect_stack_below() { echo "stack $current $1" >>"$checks"; }
# show_output: the output goes to the log (for figures, not compared).
show_output() { echo "show $current" >>"$checks"; }

# shellcheck source=/dev/null
source "$cases"

cp "$here/dosbox.conf" "$work/dosbox.conf"

started=$(date +%s%N)
status=0
if [ "$mode" = dosbox ]; then
  HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 100 dosbox -conf "$work/dosbox.conf" \
    -c "MOUNT C \"$work/c\"" -c "MOUNT D \"$work/d\"" -c "C:" -c "CALL C:\\BATCH.BAT" -c "EXIT" \
    >"$work/dosbox.log" 2>&1 || status=$?
elif [ -n "$exe" ]; then
  trap wine_drives_back EXIT
  wine_drives "C=$work/c" "D=$work/d" "Z=$work/z"
  timeout 300 bash "$runs" >"$work/dosbox.log" 2>&1 || status=$?
  wine_drives_back
else
  timeout 100 bash "$runs" >"$work/dosbox.log" 2>&1 || status=$?
fi
ended=$(date +%s%N)
if [ "$status" -ne 0 ]; then
  echo "the $mode run ended with status $status (124: timed out); its log:"
  cat "$work/dosbox.log"
  exit 1
fi

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}
# A file of the results, found without regard to case.
result() { find "$work/c/RESULTS" -maxdepth 1 -iname "$1" | head -n 1; }
while read -r kind name path prefix; do
  case $kind in
    status)
      got=$(result "$name.ST")
      if [ -z "$got" ]; then fail "$name" "no status recorded"; continue; fi
      if ! cmp -s "$got" "$work/$name.status"; then
        fail "$name" "status $(tr -d '\r' <"$got"), expected $(tr -d '\r' <"$work/$name.status")"
      fi ;;
    output)
      got=$(result "$name.OUT")
      if [ -z "$got" ]; then fail "$name" "no output recorded"; continue; fi
      if ! cmp -s <(grep -av '^ZEL-STACK ' "$got") "$work/$name.expected"; then
        fail "$name" "output differs (expected, then got; ^M is CR):"
        diff <(cat -A "$work/$name.expected") <(grep -av '^ZEL-STACK ' "$got" | cat -A) || true
      fi ;;
    ending)
      got=$(result "$name.OUT")
      if [ -z "$got" ]; then fail "$name" "no output recorded"; continue; fi
      size=$(stat -c %s "$work/$name.ending")
      if ! cmp -s <(tail -c "$size" "$got") "$work/$name.ending"; then
        fail "$name" "the output does not end as expected (expected ending, then the whole output; ^M is CR):"
        cat -A "$work/$name.ending"
        echo ---
        cat -A "$got"
      fi ;;
    stack)
      used=$(grep -a '^ZEL-STACK ' "$(result "$name.OUT")" | tr -dc '0-9')
      if [ -z "$used" ]; then fail "$name" "no stack figure"; continue; fi
      echo "$name: $used bytes of stack used (limit $path)"
      [ "$used" -lt "$path" ] || fail "$name" "$used bytes of stack used, not below $path" ;;
    file)
      [ -e "$work/$path" ] || fail "$name" "$path is missing" ;;
    content)
      if ! cmp -s "$work/$path" "$prefix"; then
        fail "$name" "$path differs (expected, then got; ^M is CR):"
        diff <(cat -A "$prefix") <(cat -A "$work/$path" 2>&1) || true
      fi ;;
    nofile)
      [ ! -e "$work/$path" ] || fail "$name" "$path should not be there" ;;
    same)
      mine=$(grep -a "^$prefix" "$(result "$name.OUT")" || true)
      theirs=$(grep -a "^$prefix" "$(result "$path.OUT")" || true)
      if [ -z "$mine" ] || [ "$mine" != "$theirs" ]; then
        fail "$name" "the line $prefix is [$mine] here and [$theirs] in $path"
      fi ;;
    show)
      echo "--- output of $name:"
      tr -d '\r' <"$(result "$name.OUT")" ;;
  esac
done <"$checks"
echo "${#names[@]} cases in $(((ended - started) / 1000000)) ms ($mode)"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
