#!/usr/bin/env bash
# README's commands as README writes them: the install line calls sudo only
# for a user who has it (as root, and where there is none, apt-get runs
# itself), updates the lists first and answers yes; CI runs README's test
# command exactly as written.
#
#   readme_commands_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
readme=$source_dir/README.md
fail() { echo "README: $*"; exit 1; }

install_line=$(grep -m1 'apt-get install' "$readme")
test_line=$(grep -m1 '^cmake -S . -B build && .*ctest' "$readme")
grep -qxF "$test_line" "$source_dir/.ci/run" || fail ".ci/run does not run README's test command: $test_line"

# The install line with stand-ins for id, sudo and apt-get that log what
# they are asked.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run_install() {  # UID WITH_SUDO
  local bin=$scratch/bin-$1-$2
  mkdir -p "$bin"
  printf '#!/bin/sh\necho %s\n' "$1" >"$bin/id"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s"\n' "$scratch/log" >"$bin/apt-get"
  if [ "$2" = yes ]; then printf '#!/bin/sh\necho sudo >>"%s"\nexec "$@"\n' "$scratch/log" >"$bin/sudo"; fi
  chmod +x "$bin"/*
  : >"$scratch/log"
  PATH=$bin "$BASH" -c "$install_line" || fail "the install line failed as uid $1 (sudo: $2)"
  cat "$scratch/log"
}
packages=${install_line#*apt-get install -y }
as_root=$(run_install 0 yes)
[ "$as_root" = "apt-get update
apt-get install -y $packages" ] || fail "as root: $as_root"
as_user=$(run_install 1000 yes)
[ "$as_user" = "sudo
apt-get update
sudo
apt-get install -y $packages" ] || fail "as a user: $as_user"
no_sudo=$(run_install 1000 no)
[ "$no_sudo" = "$as_root" ] || fail "without sudo: $no_sudo"
echo "README: the install line and the test command hold"
