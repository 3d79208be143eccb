#!/usr/bin/env bash
# Runs the example project end to end with the stand-in tools: first the
# successful build with /RUN, then the variant with a compile error and its
# error report. The example is copied to a scratch directory, so the
# checkout stays as it is.
#
#   examples/run-demo.sh [BUILD_DIR]      (default: build)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)

# Scratch names are kept to 8.3 so that the driver's DOS view can name them.
scratch=$(mktemp -d /tmp/ZDXXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/BIN" "$scratch/WORK"
# The stand-ins answer to the names of the DOS tools.
cp "$build/tools/standin_bc" "$scratch/BIN/BC.EXE"
cp "$build/tools/standin_masm" "$scratch/BIN/MASM.EXE"
cp "$build/tools/standin_link" "$scratch/BIN/LINK.EXE"
cp "$here"/hello/* "$scratch/WORK/"

cd "$scratch/WORK"
# The scratch directory is drive C: and the host root Z:, so the example
# stands in C:\WORK and the tools in C:\BIN, found on the host PATH.
export ZEL_DRIVES="C=$scratch;Z=/"
export PATH="$scratch/BIN:$PATH"

echo "=== zel HELLO /RUN first second"
"$build/zel" HELLO /RUN first second
echo "=== exit status $?"
echo
echo "=== zel BROKEN"
"$build/zel" BROKEN
echo "=== exit status $?"
exit 0
