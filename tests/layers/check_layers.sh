#!/usr/bin/env bash
# The include arrows between the folders of src/ run one way: a folder
# includes its own headers and those of the folders below it, never those
# of a folder above it. Above the platform, nothing reaches into the
# platform's own rooms (machine/, posix/, ...): the platform's interface is
# the headers directly in src/platform/. The tests beside the code are
# left out, as they may look anywhere.
#
#   check_layers.sh SOURCE_DIR
set -u
src=$1/src

# Each folder with the folders it may include, bottom to top.
declare -A allowed=(
  [common]="common"
  [platform]="common platform"
  [launch]="common platform launch"
  [report]="common platform launch report"
  [flow]="common platform launch report flow"
  [build_steps]="common platform launch report flow build_steps"
  [driver]="common platform launch report flow build_steps driver"
  [dosrun]="common platform launch dosrun"
)

status=0
for folder in "$src"/*/; do
  name=$(basename "$folder")
  if [ -z "${allowed[$name]+set}" ]; then
    echo "src/$name: a folder with no place among the layers (tests/layers/check_layers.sh)"
    status=1
    continue
  fi
  while IFS=: read -r file _ line; do
    target=$(sed -E 's/.*#include "([^"/]+)\/.*/\1/' <<<"$line")
    rel=${file#"$1"/}
    if [[ " ${allowed[$name]} " != *" $target "* ]]; then
      echo "$rel includes $target/, which lies above $name/: $line"
      status=1
    elif [ "$name" != platform ] && [[ $line =~ \"platform/[^\"]+/ ]]; then
      echo "$rel reaches past the platform's interface: $line"
      status=1
    fi
  done < <(grep -rnE '^#include "[^"/]+/' "$folder" --include='*.h' --include='*.cpp' | grep -v '_test\.cpp:')
done
[ $status -eq 0 ] && echo "src/: the include arrows run one way"
exit $status
