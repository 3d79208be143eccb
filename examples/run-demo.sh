#!/usr/bin/env bash
# Runs the example project end to end with the stand-in tools: first the
# successful build with /RUN, then the variant with a compile error and its
# error report, each with a caption that says what it shows. The example is copied to a scratch directory, so the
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

echo "=== 1. A build that works: zel compiles HELLO.BAS, the module GREET.BAS and the"
echo "===    assembler routine SHOUT.ASM that HELLO.BAS names in its \$USES line, links"
echo "===    them, and runs the program with two arguments. The program prints them in"
echo "===    upper case: zel upper-cases its whole command line, as DOS programs do."
echo "=== zel HELLO /RUN first second"
"$build/zel" HELLO /RUN first second
echo "=== exit status $? (the program's)"
echo
echo "=== 2. A build meant to fail: line 4 of BROKEN.BAS leaves a parenthesis open, the"
echo "===    compiler stops, and zel turns its listing into the error report: the file,"
echo "===    the line and the message, then \$BC_ERROR\$ and the compiler's exit status."
echo "=== zel BROKEN"
"$build/zel" BROKEN
echo "=== exit status $? (the compiler's)"
exit 0
