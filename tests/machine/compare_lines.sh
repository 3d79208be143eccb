# The line-by-line comparison of a program's output in the machine with its
# output in DOSBox, shared by the service probes and the real-tools stage.
# shellcheck shell=bash

# compare_lines NAME MINE THEIRS DIFFERENCES: the two outputs (files, CR LF
# taken as LF) line by line; a line may differ only where the list of
# differences (a file of "NAME: machine line | DOSBox: DOSBox line" lines,
# comments after "  #") holds the pair. Says "FAIL ..." for each other
# difference and adds to the counters `lines` and `failures`.
compare_lines() {
  local name=$1 differences=$4 i count m d
  local -a a b
  mapfile -t a < <(tr -d '\r' <"$2")
  mapfile -t b < <(tr -d '\r' <"$3")
  count=${#a[@]}
  [ ${#b[@]} -gt "$count" ] && count=${#b[@]}
  for ((i = 0; i < count; i++)); do
    lines=$((lines + 1))
    m=${a[i]-<none>}
    d=${b[i]-<none>}
    [ "$m" = "$d" ] && continue
    if grep -qxF "$name: $m | DOSBox: $d" <(sed 's/  *#.*$//' "$differences"); then continue; fi
    echo "FAIL $name line $((i + 1)): machine [$m], DOSBox [$d]"
    failures=$((failures + 1))
  done
}
