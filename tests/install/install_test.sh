#!/usr/bin/env bash
# cmake --install of a build tree into a temporary prefix: every file in
# its place, the programs stripped, and README's five-minute project built,
# broken and mended with nothing but what was installed.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/ZIXXXXXX)  # an 8.3 name, so that the view can name it
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/PREFIX
fail() { echo "install test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "the install failed"; }
expected="bin/dosrun
bin/zel
share/man/man1/dosrun.1
share/man/man1/zel.1
share/zelmor/standins/BC.EXE
share/zelmor/standins/LINK.EXE
share/zelmor/standins/MASM.EXE"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$installed"))"
for program in bin/zel bin/dosrun share/zelmor/standins/BC.EXE; do
  if readelf -S "$prefix/$program" | grep -q '\.debug_info'; then fail "$program is not stripped"; fi
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
[ "$("$prefix/bin/zel" --version)" = "zel (Zelmor) 1.00" ] || fail "zel --version"
"$prefix/bin/dosrun" --help | grep -q 'man dosrun' || fail "dosrun --help"

# The five-minute section, with the installed zel and stand-ins.
project=$scratch/MYPROJ
mkdir -p "$project/BIN" "$project/HELLO"
cp "$prefix"/share/zelmor/standins/*.EXE "$project/BIN/"
cd "$project/HELLO"
export ZEL_DRIVES="C=$project" PATH="$prefix/bin:$project/BIN:$PATH" ZEL_REPORT=gnu
printf '/O\r\n' >ZEL.CFG
printf "' \$INCLUDE: 'DEFS.BI'\r\nPRINT \"Hello from my project\"\r\nEND\r\n" >HELLO.BAS
printf 'CONST TOP = 10\r\n' >DEFS.BI
zel HELLO /RUN >"$scratch/run.out" 2>"$scratch/run.err" || fail "the first build: $(cat "$scratch/run.out")"
grep -q "^Hello from my project" "$scratch/run.out" || fail "the program did not run: $(cat "$scratch/run.out")"
printf 'CONST TOP = (10\r\n' >DEFS.BI
status=0
zel HELLO >"$scratch/broken.out" 2>"$scratch/broken.err" || status=$?
[ $status -eq 2 ] || fail "the broken build ended with $status"
grep -q $'^C:\\\\HELLO\\\\DEFS.BI (1) Expected: )\r$' "$scratch/broken.out" || fail "no report: $(cat "$scratch/broken.out")"
[ "$(cat "$scratch/broken.err")" = "$project/HELLO/DEFS.BI:1: error: Expected: )" ] ||
  fail "the editors' line: $(cat "$scratch/broken.err")"
printf 'CONST TOP = 10\r\n' >DEFS.BI
zel HELLO /RUN >"$scratch/mended.out" 2>&1 || fail "the mended build: $(cat "$scratch/mended.out")"
echo "install test: $(echo "$installed" | wc -l) files installed, the project built from them"
