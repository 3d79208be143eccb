#!/usr/bin/env bash
# Compiles every source above the platform layer, and the host-independent
# sources of the platform layer itself, as freestanding code (no
# hosted headers, no exceptions, no RTTI) and checks that the objects need no
# symbol but the DOS services of src/platform and the compiler's memory
# helpers: no heap, no exceptions, no iostreams, no C library.
set -euo pipefail
top=$1
out=$2
cxx=${CXX:-c++}
mkdir -p "$out"
rm -f "$out"/*.o
compiler_include=$("$cxx" -print-file-name=include)
flags=(-std=c++17 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
       -fno-asynchronous-unwind-tables -nostdinc -nostdinc++ -isystem "$compiler_include"
       -I "$top/src" -Wall -Wextra -Werror -O1 -c)
count=0
for f in "$top"/src/{common,driver,build,report,launch}/*.cpp "$top"/src/platform/*.cpp; do
  [ -e "$f" ] || continue
  case "$f" in *_test.cpp) continue ;; esac
  name=$(echo "${f#"$top"/src/}" | tr '/' '_')
  "$cxx" "${flags[@]}" "$f" -o "$out/${name%.cpp}.o"
  count=$((count + 1))
done
# Headers of the platform layer are part of its interface and must be
# freestanding as well.
for h in "$top"/src/platform/*.h; do
  echo "#include \"platform/$(basename "$h")\"" | "$cxx" "${flags[@]}" -x c++ - -o /dev/null
done
[ "$count" -gt 0 ] || { echo "freestanding check: no sources found"; exit 1; }
ld -r -o "$out/all.o" "$out"/*_*.o
# The operations the platform headers declare.
services=$(grep -hoE '\b[A-Z][A-Za-z]+\(' "$top"/src/platform/*.h | tr -d '(' | sort -u)
bad=0
while read -r sym; do
  [ -n "$sym" ] || continue
  case "$sym" in memcpy|memset|memmove|memcmp) continue ;; esac
  plain=$(echo "$sym" | c++filt)
  case "$plain" in
    zel::lastDosError) continue ;;
    zel::*\(*)
      fn=${plain#zel::}; fn=${fn%%(*}
      if echo "$services" | grep -qx "$fn"; then continue; fi ;;
  esac
  echo "freestanding check: needs $plain"
  bad=1
done < <(nm -u "$out/all.o" | awk '{print $2}')
[ "$bad" -eq 0 ] || exit 1
echo "freestanding check: $count sources, only DOS services needed"
