#!/usr/bin/env bash
# Measures the driver's own cost beside make, ninja and the bare cost of
# running the tools, and prints a table of medians and ratios:
#
#   bench/run-bench.sh [BUILD_DIR] [--count N] [--quick] [--instructions] [--lines N] [--zel PATH]
#
#   BUILD_DIR        the CMake build directory (default: build)
#   --count N        rounds of timed runs of every command (default 15), after
#                    a warm-up round
#   --quick          3 runs and a listing of 100,000 lines (for CI)
#   --instructions   also count the driver's own instructions with
#                    valgrind --tool=callgrind (the tools it starts are not
#                    counted)
#   --lines N        lines of the listing (default 1,000,000)
#   --zel PATH       measure this zel program instead of BUILD_DIR's (an
#                    older build, say, to compare before and after a change)
#
# It needs make and ninja (Debian: make, ninja-build) and, for
# --instructions, valgrind; it installs nothing.
#
# Where the build has the DOS machine (BUILD_DIR/dosrun) and the 16-bit
# test tools (BUILD_DIR/dos), it also measures (5) the same full build with
# those tools: by zel through the machine, and by ZEL.EXE in one DOSBox
# session where dosbox is installed (the session's whole time, and that
# time less an empty session's); and (6) the machine's cost of a program
# start after the first and its instructions per second on a loop of
# stores (bench_machine). The projects are generated
# in a scratch directory that is removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
count=15
lines=1000000
instructions=0
zel_override=
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift ;;
    --lines) lines=$2; shift ;;
    --zel) zel_override=$2; shift ;;
    --quick) count=3; lines=100000 ;;
    --instructions) instructions=1 ;;
    -*) echo "run-bench.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "$build" && pwd)
zel="${zel_override:-$build/zel}"
tools="$build/bench"
for program in "$zel" "$tools/bench_time" "$tools/bench_generate" "$tools/bench_floor"; do
  [ -x "$program" ] || { echo "run-bench.sh: $program is missing: build first" >&2; exit 2; }
done
for command in make ninja; do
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
generated=$("$tools/bench_generate" "$scratch" "$lines")
read -r listed errors <<<"$generated"
# The failing compiler lies beside the listing: the current directory is
# searched before PATH.
cp "$tools/bench_cheap_fail" "$scratch/LIST/BC.EXE"
cp "$tools/bench_cheap_fail" "$scratch/BIN/EMPTY.EXE"

# The scratch directory is drive C:, the only drive, and the tools stand in
# C:\BIN, first on the host PATH.
export ZEL_DRIVES="C=$scratch"
export PATH="$scratch/BIN:$PATH"
work="$scratch/WORK"
clean="rm -f *.OBJ MAIN.EXE"

# One timed run of a measurement: bench_time's figures (wall and CPU, us).
sample() {  # sample DIR STATUS PREPARE COMMAND...
  local dir=$1 status=$2 prepare=$3
  shift 3
  local args=(-n 1 -w 0 -d "$dir" -x "$status")
  [ -n "$prepare" ] && args+=(-p "$prepare")
  "$tools/bench_time" "${args[@]}" -- "$@"
}

# The measurements, in the order of a round. The full builds come first and
# ninja's last, so that the no-op builds after them find every object newer
# than its source and ninja's log up to date.
measurements=(full_zel full_make full_floor full_ninja noop_c noop_link noop_make noop_ninja listing usage empty)

# (5) The 16-bit tools, in a tree of their own: D:\WORK the project, D:\BIN
# the tools for zel; for DOSBox, its C: holds the project, ZEL.EXE and the
# tools.
dostools="$build/dos/tools"
machine=0
if [ -x "$build/dosrun" ] && [ -f "$dostools/BC.EXE" ] && [ -x "$build/bench/bench_machine" ]; then
  machine=1
  mkdir -p "$scratch/D/BIN" "$scratch/MB"
  cp -r "$work" "$scratch/D/WORK"
  cp "$dostools"/{BC.EXE,MASM.EXE,LINK.EXE,PROGRAM.BIN} "$scratch/D/BIN/"
  measurements+=(machine_zel)
fi
dosbox=0
if [ $machine = 1 ] && command -v dosbox >/dev/null && [ -f "$build/dos/ZEL.EXE" ]; then
  dosbox=1
  mkdir -p "$scratch/DB/c/TOOLS" "$scratch/DB/home"
  cp -r "$work" "$scratch/DB/c/WORK"
  cp "$dostools"/{BC.EXE,MASM.EXE,LINK.EXE,PROGRAM.BIN} "$build/dos/ZEL.EXE" "$scratch/DB/c/TOOLS/"
  printf 'SET PATH=C:\\TOOLS\r\nCD \\WORK\r\nC:\\TOOLS\\ZEL.EXE MAIN > C:\\BUILD.OUT\r\n' >"$scratch/DB/c/BUILD.BAT"
  printf '\r\n' >"$scratch/DB/c/EMPTY.BAT"
  cat >"$scratch/DB/dosbox.conf" <<'CONF'
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=auto
cputype=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
CONF
  measurements+=(dosbox_build dosbox_empty)
fi
# One DOSBox session running a batch file of its C:.
session() {  # session BATCH PREPARE
  HOME=$scratch/DB/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    sample "$scratch/DB" 0 "$2" \
    dosbox -conf "$scratch/DB/dosbox.conf" -c "MOUNT C $scratch/DB/c" -c "C:" -c "CALL C:\\$1" -c "EXIT"
}

run_one() {
  case $1 in
    # (2) Full builds of the 40 sources and the link, and the floor: the
    # same 41 tool runs started one after another by a program that does
    # nothing else.
    full_zel) sample "$work" 0 "$clean" "$zel" MAIN ;;
    full_make) sample "$work" 0 "$clean" make -r -j1 ;;
    full_floor) sample "$work" 0 "$clean" "$tools/bench_floor" floor.txt ;;
    full_ninja) sample "$work" 0 "$clean" ninja -j1 ;;
    # (1) No-op builds: every object newer than its source.
    noop_c) sample "$work" 0 "" "$zel" MAIN /C ;;
    noop_link) sample "$work" 0 "" "$zel" MAIN ;;
    noop_make) sample "$work" 0 "" make -r -j1 ;;
    noop_ninja) sample "$work" 0 "" ninja -j1 ;;
    # (3) The listing converter: the compile fails and the driver turns the
    # listing into the report (status 1, the compiler's).
    listing) sample "$scratch/LIST" 1 "" "$zel" BIG ;;
    # (4) Start-up to the usage text (status 16), in a directory without
    # ZEL.CFG, beside the start of an empty static program.
    usage) sample "$scratch" 16 "" "$zel" ;;
    empty) sample "$scratch" 1 "" "$scratch/BIN/EMPTY.EXE" ;;
    # (5) The full build with the 16-bit tools: zel runs them in the
    # machine; ZEL.EXE runs them in DOSBox.
    machine_zel) ZEL_DRIVES="C=$scratch;D=$scratch/D" PATH="$scratch/D/BIN:$PATH" \
                   sample "$scratch/D/WORK" 0 "$clean" "$zel" MAIN ;;
    dosbox_build) session BUILD.BAT "rm -f c/WORK/*.OBJ c/WORK/MAIN.EXE" ;;
    dosbox_empty) session EMPTY.BAT "" ;;
  esac
}

# Rounds of every measurement, so that a change in the machine's load falls
# on all of them alike; round 0 is the warm-up.
samples="$scratch/samples"
mkdir "$samples"
for round in $(seq 0 "$count"); do
  for name in "${measurements[@]}"; do
    figures=$(run_one "$name")
    [ "$round" -gt 0 ] && echo "$figures" >>"$samples/$name"
  done
done

# The median of a column of a measurement's samples, in ms.
median() {  # median NAME COLUMN
  cut -d' ' -f"$2" "$samples/$1" | sort -n |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'
}
declare -A wall cpu
for name in "${measurements[@]}"; do
  wall[$name]=$(median "$name" 1)
  cpu[$name]=$(median "$name" 3)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f%%", (a / b - 1) * 100 }'; }

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), Linux $(uname -r);" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo "Medians of $count rounds after a warm-up round, wall-clock ms (CPU ms, children included, in brackets)."
echo
echo "| Measurement | zel | make -j1 | ninja -j1 | floor | zel/make | zel/ninja | zel/floor |"
echo "|---|---|---|---|---|---|---|---|"
row() {  # row LABEL ZEL MAKE NINJA FLOOR
  local label=$1 z=$2 m=$3 n=$4 f=$5
  local cells="| $label | ${wall[$z]} (${cpu[$z]})"
  for other in "$m" "$n" "$f"; do
    if [ -n "$other" ]; then cells+=" | ${wall[$other]} (${cpu[$other]})"; else cells+=" | -"; fi
  done
  for other in "$m" "$n" "$f"; do
    if [ -n "$other" ]; then cells+=" | $(ratio "${wall[$z]}" "${wall[$other]}")"; else cells+=" | -"; fi
  done
  echo "$cells |"
}
row "no-op build, link off (\`zel MAIN /C\`)" noop_c noop_make noop_ninja ""
row "no-op build, link on (\`zel MAIN\`)" noop_link noop_make noop_ninja ""
row "full build: 40 sources and the link" full_zel full_make full_ninja full_floor
echo "| listing converter: $listed lines, $errors errors, includes 5 deep | ${wall[listing]} (${cpu[listing]}) | - | - | - | - | - | - |"
echo "| start-up to the usage text (floor: an empty static program) | ${wall[usage]} (${cpu[usage]}) | - | - | ${wall[empty]} (${cpu[empty]}) | - | - | $(ratio "${wall[usage]}" "${wall[empty]}") |"
echo
if [ $machine = 1 ]; then
  [ -f "$scratch/D/WORK/MAIN.EXE" ] || { echo "run-bench.sh: the build through the machine made no MAIN.EXE" >&2; exit 1; }
  startup=$(cd "$scratch/MB" && ZEL_DRIVES="C=$scratch/MB" "$tools/bench_machine" "$scratch/MB" 200 $((count * 400000)))
  read -r first later mips store <<<"$startup"
  echo
  echo "| The 40-source build with the 16-bit tools | ms | machine faster by |"
  echo "|---|---|---|"
  echo "| zel, the tools in the DOS machine | ${wall[machine_zel]} (${cpu[machine_zel]}) | - |"
  if [ $dosbox = 1 ]; then
    [ -f "$scratch/DB/c/WORK/MAIN.EXE" ] || { echo "run-bench.sh: the build in DOSBox made no MAIN.EXE" >&2; exit 1; }
    inside=$(awk -v a="${wall[dosbox_build]}" -v b="${wall[dosbox_empty]}" 'BEGIN { printf "%.2f", a - b }')
    echo "| ZEL.EXE in one DOSBox session, the whole session | ${wall[dosbox_build]} | $(ratio "${wall[dosbox_build]}" "${wall[machine_zel]}") |"
    echo "| the same, less an empty session (${wall[dosbox_empty]}) | $inside | $(ratio "$inside" "${wall[machine_zel]}") |"
  fi
  echo
  echo "The machine: first program start $first ms (the processor made), each start after it $later ms" \
    "(median of 199); a loop of stores runs at $mips million instructions per second ($store ns a store)."
  echo
fi
echo "Targets: no-op (link off) at most ninja's: $(ratio "${wall[noop_c]}" "${wall[noop_ninja]}") of it;" \
  "full build within 5% of the floor: $(percent "${wall[full_zel]}" "${wall[full_floor]}");" \
  "listing under 1000 ms: ${wall[listing]} ms."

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
  echo "| The driver's own instructions (callgrind, Ir) | count |"
  echo "|---|---|"
  echo "| start-up to the usage text | $(count_ir "$scratch" "" ) |"
  echo "| no-op build, link off | $(count_ir "$work" "" MAIN /C) |"
  echo "| no-op build, link on | $(count_ir "$work" "" MAIN) |"
  echo "| full build | $(count_ir "$work" "$clean" MAIN) |"
  echo "| listing converter | $(count_ir "$scratch/LIST" "" BIG) |"
fi
