#!/usr/bin/env bash
# Measures the driver's own cost beside make, ninja and the bare cost of
# running the tools, and prints a table of medians and of ratios taken
# within each round:
#
#   bench/run-bench.sh [BUILD_DIR] [--count N] [--quick] [--instructions] [--lines N]
#                      [--sizes "N ..."] [--work MS] [--zel PATH]
#
#   BUILD_DIR        the CMake build directory (default: build)
#   --count N        rounds of every measurement (default 21), after a
#                    warm-up round
#   --quick          3 rounds, source directories of 0 and 1,000 unrelated
#                    files, a listing of 100,000 lines, tools of 20 ms
#                    and the real assembler over 4 sources (for CI)
#   --instructions   also count the driver's own instructions with
#                    valgrind --tool=callgrind (the tools it starts are not
#                    counted)
#   --lines N        lines of the listing (default 10,000,000)
#   --sizes "N ..."  the numbers of unrelated files beside the sources, one
#                    project each (default "0 1000 10000 100000")
#   --work MS        the processor time each tool spends in the builds with
#                    tools that take time (default 50)
#   --zel PATH       measure this zel program instead of BUILD_DIR's (an
#                    older build, say, to compare before and after a change)
#
# The builds with the cheap tools run one tool at a time (ZEL_JOBS=1), as
# make -j1 and ninja -j1 and the floors do. Beside them, the first project
# is built with tools that each spend --work milliseconds of processor time
# (BENCH_WORK_MS), 8 at once: by zel with ZEL_JOBS=8, make -j8 and ninja -j8,
# against one compile and the link measured alone in the same round (the
# build cannot take less than 5 compiles, one after another, and the link).
#
# It needs make, ninja (Debian: make, ninja-build) and grep and, for
# --instructions, valgrind; it installs nothing.
#
# Where the build has the DOS machine (BUILD_DIR/dosrun) and the 16-bit
# test tools (BUILD_DIR/dos), it also measures the full build of the first
# project with those tools: by zel through the machine, and by ZEL.EXE in
# one DOSBox session where dosbox is installed (the session's whole time,
# and that time less an empty session's); and the machine's cost of a
# program start after the first and its instructions per second on a loop
# of stores (bench_machine). Where the real tools and sources of the era
# are at hand (../shared beside the checkout, or the folders ZEL_MASM_LINK_DIR
# and ZEL_DOS_SOURCES name: MASM.EXE of 1988, and the sources' CMD, INC and
# DOS), it measures the real assembler over 18 of those sources: dosrun
# once a source beside one DOSBox session of the same 18 runs with its
# normal core and with its dynamic one, the objects compared; and the
# processor's guest instructions per second there, and its ways of
# dispatching side by side (bench_dispatch). The projects are generated
# in a scratch directory that is removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
count=21
lines=10000000
sizes="0 1000 10000 100000"
instructions=0
work=50
quick=0
zel_override=
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift ;;
    --lines) lines=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --zel) zel_override=$2; shift ;;
    --work) work=$2; shift ;;
    --quick) count=3; lines=100000; sizes="0 1000"; work=20; quick=1 ;;
    --instructions) instructions=1 ;;
    -*) echo "run-bench.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "$build" && pwd)
zel="${zel_override:-$build/zel}"
zel=$(cd "$(dirname "$zel")" && pwd)/$(basename "$zel")
tools="$build/bench"
for program in "$zel" "$tools/bench_time" "$tools/bench_generate" "$tools/bench_floor"; do
  [ -x "$program" ] || { echo "run-bench.sh: $program is missing: build first" >&2; exit 2; }
done
for command in make ninja grep; do
  command -v $command >/dev/null || { echo "run-bench.sh: $command is not installed" >&2; exit 2; }
done
if [ $instructions = 1 ] && ! command -v valgrind >/dev/null; then
  echo "run-bench.sh: valgrind is not installed" >&2
  exit 2
fi

# Scratch names are kept to 8.3 so that the driver's DOS view can name them.
scratch=$(mktemp -d /tmp/ZBXXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/BIN"
cp "$tools/bench_cheap_bc" "$scratch/BIN/BC.EXE"
cp "$tools/bench_cheap_masm" "$scratch/BIN/MASM.EXE"
cp "$tools/bench_cheap_link" "$scratch/BIN/LINK.EXE"
# shellcheck disable=SC2086 # the sizes are words
generated=$("$tools/bench_generate" "$scratch" "$lines" $sizes)
read -r listed errors <<<"$generated"
# The failing compiler lies beside the listing: the current directory is
# searched before PATH.
cp "$tools/bench_cheap_fail" "$scratch/LIST/BC.EXE"
cp "$tools/bench_cheap_fail" "$scratch/BIN/EMPTY.EXE"

# The scratch directory is drive C:, the only drive, and the tools stand in
# C:\BIN, first on the host PATH. Each project W<N> holds the 40 sources
# and N unrelated files.
export ZEL_DRIVES="C=$scratch"
export PATH="$scratch/BIN:$PATH"
clean="rm -f *.OBJ MAIN.EXE"
bel=$(printf '\007')

# One timed run of a measurement: bench_time's figures (wall and CPU, us;
# the peak resident size, KB).
sample() {  # sample DIR STATUS PREPARE COMMAND...
  local dir=$1 status=$2 prepare=$3
  shift 3
  local args=(-n 1 -w 0 -d "$dir" -x "$status")
  [ -n "$prepare" ] && args+=(-p "$prepare")
  [ -n "${output:-}" ] && args+=(-o "$output")
  "$tools/bench_time" "${args[@]}" -- "$@"
}

# The measurements, in the order of a round. For each project the full
# builds come first and ninja's last, so that the no-op builds after them
# find every object newer than its source and ninja's log up to date.
# A measurement is NAME or NAME@SIZE; run_one knows each NAME.
measurements=()
for size in $sizes; do
  for name in full_zel full_make full_spawn full_vfork full_ninja noop_c noop_link noop_make noop_ninja; do
    measurements+=("$name@$size")
  done
done
measurements+=(listing grep usage empty)
# The builds with tools that take time, in a copy of the first project.
cp -r "$scratch/W${sizes%% *}" "$scratch/WK"
measurements+=(work_zel8 work_make8 work_ninja8 work_one work_link)

# The 16-bit tools, in a tree of their own: D:\WORK the first project, D:\BIN
# the tools for zel; for DOSBox, its C: holds the project, ZEL.EXE and the
# tools.
dostools="$build/dos/tools"
machine=0
if [ -x "$build/dosrun" ] && [ -f "$dostools/BC.EXE" ] && [ -x "$build/bench/bench_machine" ]; then
  machine=1
  mkdir -p "$scratch/D/BIN" "$scratch/MB"
  cp -r "$scratch/W${sizes%% *}" "$scratch/D/WORK"
  cp "$dostools"/{BC.EXE,MASM.EXE,LINK.EXE,PROGRAM.BIN} "$scratch/D/BIN/"
  measurements+=(machine_zel machine_zel8)
fi
dosbox=0
if [ $machine = 1 ] && command -v dosbox >/dev/null && [ -f "$build/dos/ZEL.EXE" ]; then
  dosbox=1
  mkdir -p "$scratch/DB/c/TOOLS" "$scratch/DB/home"
  cp -r "$scratch/W${sizes%% *}" "$scratch/DB/c/WORK"
  cp "$dostools"/{BC.EXE,MASM.EXE,LINK.EXE,PROGRAM.BIN} "$build/dos/ZEL.EXE" "$scratch/DB/c/TOOLS/"
  printf 'SET PATH=C:\\TOOLS\r\nCD \\WORK\r\nC:\\TOOLS\\ZEL.EXE MAIN > C:\\BUILD.OUT\r\n' >"$scratch/DB/c/BUILD.BAT"
  printf '\r\n' >"$scratch/DB/c/EMPTY.BAT"
  cp "$here/../tests/dos/dosbox.conf" "$scratch/DB/dosbox.conf"
  measurements+=(dosbox_build dosbox_empty)
fi
# The real assembler of 1988 over 18 real sources (4 in the quick mode),
# with the options of their makefiles. C: holds a copy of the sources, D:
# the assembler; each run starts in its source's directory.
real_tools=${ZEL_MASM_LINK_DIR:-$here/../../shared/dos-tools/1988}
dos_sources=${ZEL_DOS_SOURCES:-$here/../../shared/dos-sources}
real_sources="CMD/EDLIN/EDLIN CMD/EDLIN/EDLCMD1 CMD/EDLIN/EDLCMD2 CMD/EDLIN/EDLPARSE CMD/TREE/TREE CMD/TREE/TREEPAR
  CMD/TREE/TREESYSP CMD/LABEL/LABEL CMD/COMP/COMP2 CMD/CHKDSK/CHKDSK1 CMD/CHKDSK/CHKPROC CMD/DEBUG/DEBASM
  CMD/DEBUG/DEBUASM CMD/COMMAND/COPY CMD/COMMAND/TPARSE CMD/SYS/SYS2 CMD/RECOVER/RECINIT CMD/MEM/_PARSE"
[ $quick = 1 ] && real_sources="CMD/EDLIN/EDLIN CMD/TREE/TREE CMD/LABEL/LABEL CMD/MEM/_PARSE"
real_options='-Mx -t -I. -I..\..\INC -I..\..\DOS'
real=0
real_absent=
if [ $machine = 1 ] && [ -f "$real_tools/MASM.EXE" ] && [ -d "$dos_sources/CMD" ] && [ -d "$dos_sources/INC" ]; then
  real=1
  # A copy of the sources for each side, writable (the objects are made
  # beside them).
  for side in RM DR/c; do
    mkdir -p "$scratch/$side/TOOLS"
    cp "$real_tools/MASM.EXE" "$scratch/$side/TOOLS/"
    for folder in INC DOS; do
      [ -d "$dos_sources/$folder" ] && cp -r "$dos_sources/$folder" "$scratch/$side/"
    done
    for source in $real_sources; do
      mkdir -p "$scratch/$side/$(dirname "$source")"
      cp -r "$dos_sources/$(dirname "$source")/." "$scratch/$side/$(dirname "$source")/"
    done
    chmod -R u+w "$scratch/$side"
  done
  : >"$scratch/RM/RUN.SH"
  : >"$scratch/RM/LIST"
  : >"$scratch/DR/c/REAL.BAT"
  for source in $real_sources; do
    directory=$(dirname "$source" | tr / '\\')
    name=$(basename "$source")
    printf "cd '%s' && '%s' 'D:\\MASM.EXE' '%s' '%s.ASM;' >/dev/null || exit 1\n" \
      "$scratch/RM/$(dirname "$source")" "$build/dosrun" "$real_options" "$name" >>"$scratch/RM/RUN.SH"
    printf 'C:\\%s D:\\MASM.EXE %s %s.ASM;\n' "$directory" "$real_options" "$name" >>"$scratch/RM/LIST"
    printf 'CD \\%s\r\nC:\\TOOLS\\MASM.EXE %s %s.ASM; > NUL\r\n' "$directory" "$real_options" "$name" \
      >>"$scratch/DR/c/REAL.BAT"
  done
  measurements+=(real_machine)
  if [ $dosbox = 1 ]; then
    mkdir -p "$scratch/DR/home"
    sed 's/^core=.*/core=normal/' "$here/../tests/dos/dosbox.conf" >"$scratch/DR/normal.conf"
    sed 's/^core=.*/core=dynamic/' "$here/../tests/dos/dosbox.conf" >"$scratch/DR/dynamic.conf"
    printf '\r\n' >"$scratch/DR/c/EMPTY.BAT"
    measurements+=(real_normal real_dynamic real_empty)
  fi
else
  real_absent="no MASM.EXE in $real_tools or no sources in $dos_sources (set ZEL_MASM_LINK_DIR and ZEL_DOS_SOURCES)"
fi
# The same mount for the real tools' sessions: C: the sources, D: the
# assembler (a second MOUNT of the same tree, as dosrun has it).
real_session() {  # real_session CONF BATCH PREPARE
  HOME=$scratch/DR/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    sample "$scratch/DR" 0 "$3" \
    dosbox -conf "$scratch/DR/$1" -c "MOUNT C $scratch/DR/c" -c "MOUNT D $scratch/DR/c/TOOLS" -c "C:" \
    -c "CALL C:\\$2" -c "EXIT"
}

# One DOSBox session running a batch file of its C:.
session() {  # session BATCH PREPARE
  HOME=$scratch/DB/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    sample "$scratch/DB" 0 "$2" \
    dosbox -conf "$scratch/DB/dosbox.conf" -c "MOUNT C $scratch/DB/c" -c "C:" -c "CALL C:\\$1" -c "EXIT"
}

run_one() {
  local name=${1%@*} size=${1#*@}
  local dir="$scratch/W$size"
  case $name in
    # Full builds of the 40 sources and the link, and the floors: the same
    # 41 tool runs started one after another by a program that does
    # nothing else, with posix_spawn and with vfork and execve. make starts
    # each tool itself; ninja always goes through /bin/sh -c.
    full_zel) ZEL_JOBS=1 sample "$dir" 0 "$clean" "$zel" MAIN ;;
    full_make) sample "$dir" 0 "$clean" make -r -j1 ;;
    full_spawn) sample "$dir" 0 "$clean" "$tools/bench_floor" floor.txt ;;
    full_vfork) sample "$dir" 0 "$clean" "$tools/bench_floor" --vfork floor.txt ;;
    full_ninja) sample "$dir" 0 "$clean" ninja -j1 ;;
    # No-op builds: every object newer than its source.
    noop_c) sample "$dir" 0 "" "$zel" MAIN /C ;;
    noop_link) sample "$dir" 0 "" "$zel" MAIN ;;
    noop_make) sample "$dir" 0 "" make -r -j1 ;;
    noop_ninja) sample "$dir" 0 "" ninja -j1 ;;
    # The listing converter: the compile fails and the driver turns the
    # listing into the report (status 1, the compiler's); beside it grep
    # counting the lines with the error marker (BEL) in the same listing.
    listing) sample "$scratch/LIST" 1 "" "$zel" BIG ;;
    # grep's count goes to a file: with its output on /dev/null, grep
    # stops at the first match.
    grep) output="$scratch/count" sample "$scratch/LIST" 0 "" grep -c "$bel" BIG.LST ;;
    # Start-up to the usage text (status 16), in a directory without
    # ZEL.CFG, beside the start of an empty static program.
    usage) sample "$scratch" 16 "" "$zel" ;;
    empty) sample "$scratch" 1 "" "$scratch/BIN/EMPTY.EXE" ;;
    # (5) The full build with the 16-bit tools: zel runs them in the
    # machine; ZEL.EXE runs them in DOSBox.
    # The same 41 tool runs, each spending --work ms of processor time, 8
    # at once; and one compile and the link alone.
    work_zel8) ZEL_JOBS=8 BENCH_WORK_MS=$work sample "$scratch/WK" 0 "$clean" "$zel" MAIN ;;
    work_make8) BENCH_WORK_MS=$work sample "$scratch/WK" 0 "$clean" make -r -j8 ;;
    work_ninja8) BENCH_WORK_MS=$work sample "$scratch/WK" 0 "$clean" ninja -j8 ;;
    work_one) BENCH_WORK_MS=$work sample "$scratch/WK" 0 "" "$scratch/BIN/BC.EXE" B02,,B02,/O ;;
    work_link) BENCH_WORK_MS=$work sample "$scratch/WK" 0 "" "$scratch/BIN/LINK.EXE" @LINK.RSP ;;
    machine_zel) ZEL_JOBS=1 ZEL_DRIVES="C=$scratch;D=$scratch/D" PATH="$scratch/D/BIN:$PATH" \
                   sample "$scratch/D/WORK" 0 "$clean" "$zel" MAIN ;;
    machine_zel8) ZEL_JOBS=8 ZEL_DRIVES="C=$scratch;D=$scratch/D" PATH="$scratch/D/BIN:$PATH" \
                    sample "$scratch/D/WORK" 0 "$clean" "$zel" MAIN ;;
    dosbox_build) session BUILD.BAT "rm -f c/WORK/*.OBJ c/WORK/MAIN.EXE" ;;
    dosbox_empty) session EMPTY.BAT "" ;;
    # The real assembler: dosrun once a source; one DOSBox session of the
    # same runs, normal core and dynamic, and an empty one.
    real_machine) ZEL_DRIVES="C=$scratch/RM;D=$scratch/RM/TOOLS" \
                    sample "$scratch/RM" 0 "rm -f CMD/*/*.OBJ" bash "$scratch/RM/RUN.SH" ;;
    real_normal) real_session normal.conf REAL.BAT "rm -f c/CMD/*/*.OBJ" ;;
    real_dynamic) real_session dynamic.conf REAL.BAT "rm -f c/CMD/*/*.OBJ" ;;
    real_empty) real_session normal.conf EMPTY.BAT "" ;;
  esac
}

# Rounds of every measurement, so that a change in the machine's load falls
# on all of them alike; round 0 is the warm-up. Sample files hold one line a
# round.
samples="$scratch/samples"
mkdir "$samples"
for round in $(seq 0 "$count"); do
  for measurement in "${measurements[@]}"; do
    figures=$(run_one "$measurement")
    [ "$round" -gt 0 ] && echo "$figures" >>"$samples/$measurement"
  done
done

# The median of a column of a measurement's samples, in ms.
median() {  # median MEASUREMENT COLUMN
  cut -d' ' -f"$2" "$samples/$1" | sort -n |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'
}
# The largest of a column, in MB.
largest() {  # largest MEASUREMENT COLUMN
  cut -d' ' -f"$2" "$samples/$1" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'
}
# The ratios of two measurements' wall-clock times, one a round: their
# median with the first and third quartiles, as "1.02 (0.99-1.05)".
ratio() {  # ratio MEASUREMENT OTHER
  paste -d' ' <(cut -d' ' -f1 "$samples/$1") <(cut -d' ' -f1 "$samples/$2") |
    awk '{ print $1 / $2 }' | sort -g |
    awk 'function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return v[i] + (h - i) * (v[i + 1] - v[i]) }
         { v[NR] = $1 } END { v[NR + 1] = v[NR]; printf "%.2f (%.2f-%.2f)", q(0.5), q(0.25), q(0.75) }'
}
group() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }  # 100000 as 100,000
cell() { [ -n "$1" ] && echo "$(median "$1" 1) ($(median "$1" 3))" || echo "-"; }
ratio_cell() { [ -n "$2" ] && ratio "$1" "$2" || echo "-"; }

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), Linux $(uname -r);" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo "$count rounds after a warm-up round. Times: medians, wall-clock ms (CPU ms, children included, in" \
  "brackets). Ratios: zel's time over the other's within each round, median (first-third quartile)."
echo
echo "| Measurement | files | zel | make -j1 | ninja -j1 | floor: posix_spawn | floor: vfork | zel/make | zel/ninja | zel/posix_spawn | zel/vfork |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
row() {  # row LABEL FILES ZEL MAKE NINJA SPAWN VFORK (empty: no such column)
  local label=$1 files=$2 z=$3
  shift 3
  local cells="| $label | $files | $(cell "$z")"
  local other
  for other in "$@"; do cells+=" | $(cell "$other")"; done
  for other in "$@"; do cells+=" | $(ratio_cell "$z" "$other")"; done
  echo "$cells |"
}
for size in $sizes; do
  files=$(group "$size")
  row "full build: 40 sources and the link" "$files" "full_zel@$size" "full_make@$size" "full_ninja@$size" \
    "full_spawn@$size" "full_vfork@$size"
  row "no-op build, link off (\`zel MAIN /C\`)" "$files" "noop_c@$size" "noop_make@$size" "noop_ninja@$size" "" ""
  row "no-op build, link on (\`zel MAIN\`)" "$files" "noop_link@$size" "noop_make@$size" "noop_ninja@$size" "" ""
done
echo
echo "| Measurement | zel | beside it | zel/it |"
echo "|---|---|---|---|"
echo "| listing converter: $(group "$listed") lines, $(group "$errors") errors, includes 5 deep;" \
  "beside it \`grep -c\` of the BEL byte | $(cell listing) | $(cell grep) | $(ratio listing grep) |"
echo "| start-up to the usage text; beside it an empty static program | $(cell usage) | $(cell empty) |" \
  "$(ratio usage empty) |"

# The least a build of 40 sources and the link can take with 8 tools at
# once: 5 compiles one after another, then the link, from the compile and
# the link measured alone in the same round.
paste -d' ' "$samples/work_one" "$samples/work_link" |
  awk '{ printf "%d %d %d %d 0\n", 5 * $1 + $6, 5 * $2 + $7, 5 * $3 + $8, 5 * $4 + $9 }' >"$samples/work_floor"
echo
echo "| Tools of $work ms of processor time each, 8 at once | zel, ZEL_JOBS=8 | make -j8 | ninja -j8 |" \
  "5 compiles and the link | zel/make | zel/ninja | zel/(5 compiles and the link) |"
echo "|---|---|---|---|---|---|---|---|"
echo "| full build: 40 sources and the link | $(cell work_zel8) | $(cell work_make8) | $(cell work_ninja8) |" \
  "$(cell work_floor) | $(ratio work_zel8 work_make8) | $(ratio work_zel8 work_ninja8) | $(ratio work_zel8 work_floor) |"
echo
echo "Peak resident size of zel (tools included, MB):" \
  "$(for size in $sizes; do printf "%s files: full %s, no-op %s; " "$(group "$size")" \
    "$(largest "full_zel@$size" 5)" "$(largest "noop_link@$size" 5)"; done)"
echo
largest_size=${sizes##* }
echo "Goals: full build at most 1.00 of the posix_spawn floor and 1.10 of the vfork floor at every size:" \
  "$(for size in $sizes; do printf "%s %s, %s; " "$size" "$(ratio "full_zel@$size" "full_spawn@$size" | cut -d' ' -f1)" \
    "$(ratio "full_zel@$size" "full_vfork@$size" | cut -d' ' -f1)"; done)"
echo "no-op (link off) at most ninja's at every size:" \
  "$(for size in $sizes; do printf "%s %s; " "$size" "$(ratio "noop_c@$size" "noop_ninja@$size" | cut -d' ' -f1)"; done)" \
  "with the link at most twice ninja's at 0 files:" \
  "$(for size in $sizes; do printf "%s %s; " "$size" "$(ratio "noop_link@$size" "noop_ninja@${sizes%% *}" | cut -d' ' -f1)"; done)"
echo "8 tools at once at most 1.15 of 5 compiles and the link: $(ratio work_zel8 work_floor | cut -d' ' -f1);" \
  "at most make -j8's and ninja -j8's: $(ratio work_zel8 work_make8 | cut -d' ' -f1)," \
  "$(ratio work_zel8 work_ninja8 | cut -d' ' -f1)."
echo "listing at most 3 times grep's: $(ratio listing grep | cut -d' ' -f1);" \
  "peak memory under 10 MB at $largest_size files: $(largest "full_zel@$largest_size" 5) MB."

if [ $machine = 1 ]; then
  [ -f "$scratch/D/WORK/MAIN.EXE" ] || { echo "run-bench.sh: the build through the machine made no MAIN.EXE" >&2; exit 1; }
  startup=$(cd "$scratch/MB" && ZEL_DRIVES="C=$scratch/MB" "$tools/bench_machine" "$scratch/MB" 200 $((count * 400000)))
  read -r first later mips store <<<"$startup"
  echo
  echo "| The 40-source build with the 16-bit tools | ms | over zel in the machine, one at a time | over zel in the machine, 8 at once |"
  echo "|---|---|---|---|"
  echo "| zel, the tools in the DOS machine one at a time (ZEL_JOBS=1) | $(cell machine_zel) | - |" \
    "$(ratio machine_zel machine_zel8) |"
  echo "| zel, 8 at once, each in a worker with a machine of its own (ZEL_JOBS=8) | $(cell machine_zel8) | - | - |"
  if [ $dosbox = 1 ]; then
    [ -f "$scratch/DB/c/WORK/MAIN.EXE" ] || { echo "run-bench.sh: the build in DOSBox made no MAIN.EXE" >&2; exit 1; }
    inside=$(awk -v a="$(median dosbox_build 1)" -v b="$(median dosbox_empty 1)" 'BEGIN { printf "%.2f", a - b }')
    echo "| ZEL.EXE in one DOSBox session, the whole session | $(cell dosbox_build) | $(ratio dosbox_build machine_zel) |" \
      "$(ratio dosbox_build machine_zel8) |"
    echo "| the same, less the median empty session ($(median dosbox_empty 1)) | $inside |" \
      "$(awk -v a="$inside" -v b="$(median machine_zel 1)" 'BEGIN { printf "%.2f", a / b }') (of the medians) |" \
      "$(awk -v a="$inside" -v b="$(median machine_zel8 1)" 'BEGIN { printf "%.2f", a / b }') (of the medians) |"
  fi
  echo
  echo "Goals: 8 tools at once at least 5 times as fast as one at a time: $(ratio machine_zel machine_zel8 | cut -d' ' -f1)$(
    [ $dosbox = 1 ] && echo "; ZEL.EXE's DOSBox session at least 30 times as long as 8 at once:" \
      "$(ratio dosbox_build machine_zel8 | cut -d' ' -f1)")."
  echo
  echo "The machine: first program start $first ms (the processor made), each start after it $later ms" \
    "(median of 199); a loop of stores runs at $mips million instructions per second ($store ns a store)."
fi

if [ $real = 1 ]; then
  # The objects of both sides must be the same bytes.
  same=yes
  if [ $dosbox = 1 ]; then
    for source in $real_sources; do
      mine=$(find "$scratch/RM/$(dirname "$source")" -maxdepth 1 -iname "$(basename "$source").OBJ" | head -n 1)
      theirs=$(find "$scratch/DR/c/$(dirname "$source")" -maxdepth 1 -iname "$(basename "$source").OBJ" | head -n 1)
      { [ -n "$mine" ] && [ -n "$theirs" ] && cmp -s "$mine" "$theirs"; } || same="no ($source and maybe others)"
    done
  fi
  # The guest instructions of the same runs, counted in one process.
  read -r guest guest_ms guest_mips <<<"$(cd "$scratch/RM" && ZEL_DRIVES="C=$scratch/RM;D=$scratch/RM/TOOLS" \
    "$tools/bench_machine" --programs "$scratch/RM/LIST")"
  count_sources=$(echo $real_sources | wc -w)
  echo
  echo "| The real assembler of 1988 over $count_sources real sources | ms | over the machine, within each round |"
  echo "|---|---|---|"
  echo "| the machine: dosrun once a source | $(cell real_machine) | - |"
  if [ $dosbox = 1 ]; then
    empty_ms=$(median real_empty 1)
    for core in normal dynamic; do
      inside=$(awk -v a="$(median real_$core 1)" -v b="$empty_ms" 'BEGIN { printf "%.2f", a - b }')
      echo "| one DOSBox session, $core core, the whole session | $(cell real_$core) | $(ratio real_$core real_machine) |"
      echo "| the same, less the median empty session ($empty_ms) | $inside |" \
        "$(awk -v a="$inside" -v b="$(median real_machine 1)" 'BEGIN { printf "%.2f", a / b }') (of the medians) |"
    done
    echo
    echo "Objects the same bytes on both sides: $same."
  fi
  echo "The processor ran $guest million guest instructions for these runs in $guest_ms ms in one process:" \
    "$guest_mips million instructions per second (goal: 250)."
  echo
  (cd "$scratch/MB" && ZEL_DRIVES="C=$scratch/MB;D=$scratch/RM;E=$scratch/RM/TOOLS" \
    "$tools/bench_dispatch" "$count" <(sed 's/^C:/D:/; s/ D:\\MASM/ E:\\MASM/' "$scratch/RM/LIST"))
elif [ $machine = 1 ]; then
  echo
  echo "The real assembler's row is left out: $real_absent."
  (cd "$scratch/MB" && ZEL_DRIVES="C=$scratch/MB" "$tools/bench_dispatch" "$count")
fi

if [ $instructions = 1 ]; then
  # The driver's own instructions, children not followed.
  count_ir() {  # count_ir DIR PREPARE ARGS...
    local dir=$1 prepare=$2
    shift 2
    (cd "$dir" && { [ -z "$prepare" ] || eval "$prepare"; } &&
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$zel" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p')
  }
  echo
  echo "| The driver's own instructions (callgrind, Ir) | files | count |"
  echo "|---|---|---|"
  echo "| start-up to the usage text | - | $(count_ir "$scratch" "") |"
  for size in $sizes; do
    echo "| no-op build, link off | $size | $(count_ir "$scratch/W$size" "" MAIN /C) |"
    echo "| no-op build, link on | $size | $(count_ir "$scratch/W$size" "" MAIN) |"
    echo "| full build | $size | $(count_ir "$scratch/W$size" "$clean" MAIN) |"
  done
  echo "| listing converter | - | $(count_ir "$scratch/LIST" "" BIG) |"
fi
