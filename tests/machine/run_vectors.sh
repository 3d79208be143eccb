#!/usr/bin/env bash
# Runs one set of the recorded processor tests with cpu_vectors:
#
#   run_vectors.sh CPU_VECTORS SET SOURCE_DIR [OPTIONS]
#
# SET is a folder of ../shared/cpu-tests beside the checkout SOURCE_DIR
# (80286, 8086), or of the folder ZEL_CPU_TESTS names. Absent, the test is
# skipped (status 77) with a message.
set -euo pipefail
program=$1
set=$2
source=$3
shift 3
folder=${ZEL_CPU_TESTS:-$source/../shared/cpu-tests}/$set
if [ ! -d "$folder" ]; then
  echo "skipped: no recorded tests in $folder (set ZEL_CPU_TESTS to the folder that holds $set/)"
  exit 77
fi
exec "$program" "$@" "$folder"
