#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, two at a time, starting from the
# committed corpus. Fails when any target reports a finding; the input that
# caused it is kept in the findings directory.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [FINDINGS_DIR]
# The mutations follow a fixed seed (ZEL_FUZZ_SEED, 1 unless set), so that
# a shorter run on another machine largely follows the inputs of a longer
# one here. Not exactly: what the driver keeps of a directory listing
# depends on the clock, and with it the coverage that steers the mutations.
# Set ZEL_FUZZ_SEED=0 for a seed from the clock when exploring.
set -uo pipefail
build=${1:?build directory}
seconds=${2:?seconds per target}
here=$(cd "$(dirname "$0")" && pwd)
findings=${3:-$build/fuzz-findings}
seed=${ZEL_FUZZ_SEED:-1}
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=(argument_scanner metacommand_scan listing_converter text_file path_helpers)
# The DOS machine's targets, where the build has them.
for target in exe_loader dos_calls processor; do
  [ -x "$build/fuzz/${target}_fuzz" ] && targets+=("$target")
done

max_len() {
  case $1 in
    text_file) echo 12000 ;;  # past the reader's 4096-byte buffer
    exe_loader) echo 70000 ;;  # past the largest .COM file
    dos_calls) echo 3000 ;;  # a hundred calls
    processor) echo 2048 ;;  # the registers and some 2,000 bytes of code
    listing_converter) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local target=$1
  mkdir -p "$work/$target"
  "$build/fuzz/${target}_fuzz" "$work/$target" "$here/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -seed="$seed" \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" >"$work/$target.log" 2>&1
  local status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  if [ $status -eq 0 ]; then
    echo "fuzz $target: ${seconds}s, ${runs:-?} runs, no finding"
  else
    echo "fuzz $target: FINDING (status $status)"
    grep -E -A12 'invariant broken|ERROR: |runtime error' "$work/$target.log" | head -40
  fi
  return $status
}

failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for target in "${targets[@]:i:2}"; do
    run_one "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
done
exit $failed
