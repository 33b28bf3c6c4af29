#!/usr/bin/env bash
# Hunts a fault that shows only now and then: runs one test program with a
# gtest filter many times, several side by side, while stress-ng keeps the
# processors busy, and keeps the log (and the core file, when the system
# writes one) of every run that did not pass. Runs that passed leave nothing.
#
#   tools/hunt-flaky.sh [options] PROGRAM FILTER [-- PROGRAM_ARGS...]
#
#   -n RUNS      runs in all (default 20)
#   -j JOBS      runs side by side (default 4)
#   -l LOADERS   stress-ng processor workers beside them (default: nproc;
#                0 runs without load)
#   -t SECONDS   a run still going after this long is killed as hung
#                (default 300)
#   -c CPUS      pins the runs and the load to these processors (taskset
#                list, e.g. 6,7); the runs then share them with the load
#   -o FOLDER    where the kept runs go (default /tmp/hunt-<filter>-<time>)
#
# Example: the first-run test under X, 40 runs, 4 at a time, on two cores
# shared with two stress-ng workers:
#   tools/hunt-flaky.sh -n 40 -j 4 -l 2 -c 6,7 build/asan/tests/velto_app_tests \
#       'NewUserUnderX.TheFirstRunDialogsAreAnsweredFromTheKeyboard'
#
# A crash under AddressSanitizer normally leaves its report in the log; the
# program's own fault handler (the crash journal) may take the signal first,
# and then the core file tells where: each run works in a folder of its own,
# with core files allowed and AddressSanitizer told to leave them (its
# shadow memory stays out of the core). With a core and gdb installed, the
# summary ends with the faulting thread's stack.
set -u

runs=20
jobs=4
loaders=$(nproc)
limit=300
cpus=""
out=""
while getopts "n:j:l:t:c:o:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) loaders=$OPTARG ;;
    t) limit=$OPTARG ;;
    c) cpus=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
  echo "usage: $0 [-n runs] [-j jobs] [-l loaders] [-t seconds] [-c cpus] [-o folder] PROGRAM FILTER [-- ARGS]" >&2
  exit 2
fi
program=$(realpath "$1")
filter=$2
shift 2
[ "${1:-}" = "--" ] && shift
if [ ! -x "$program" ]; then
  echo "$program is not a program" >&2
  exit 2
fi
[ -n "$out" ] || out=/tmp/hunt-$(echo "$filter" | tr -c 'A-Za-z0-9_.-' '_' | cut -c1-60)-$(date +%H%M%S)
mkdir -p "$out"
out=$(realpath "$out")

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo "?")
case $pattern in
  "|"*) echo "note: core files go to '$pattern', not into the run folders" ;;
esac

load_pid=""
stop_load() {
  if [ -n "$load_pid" ]; then
    kill "$load_pid" 2>/dev/null
    wait "$load_pid" 2>/dev/null
    load_pid=""
  fi
}
trap 'stop_load' EXIT
trap 'stop_load; exit 130' INT TERM
if [ "$loaders" -gt 0 ]; then
  if command -v stress-ng >/dev/null; then
    "${pin[@]}" stress-ng --cpu "$loaders" --cpu-method matrixprod --quiet >/dev/null 2>&1 &
    load_pid=$!
  else
    echo "note: stress-ng is not installed (apt-get install stress-ng): no load" >&2
  fi
fi

# One run in its own folder; prints "<number> <verdict> <seconds>".
one_run() {
  local number=$1 folder="$out/run-$1" status verdict started ended
  mkdir -p "$folder"
  started=$(date +%s.%N)
  (
    cd "$folder" || exit 2
    ulimit -c unlimited 2>/dev/null
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}disable_coredump=0:use_madv_dontdump=1"
    exec "${pin[@]}" timeout -s KILL "$limit" "$program" --gtest_filter="$filter" "$@" >log.txt 2>&1
  )
  status=$?
  ended=$(date +%s.%N)
  case $status in
    0) if grep -q "^\[  SKIPPED \]" "$folder/log.txt"; then verdict=skipped; else verdict=passed; fi ;;
    137) verdict=hung ;;
    1) verdict=failed ;;
    *) if [ "$status" -gt 128 ]; then verdict="signal-$((status - 128))"; else verdict="exit-$status"; fi ;;
  esac
  echo "$status" >"$folder/status"
  # A skipped run keeps its log: the reason it could not judge.
  [ "$verdict" = passed ] && rm -rf "$folder"
  awk -v n="$number" -v v="$verdict" -v a="$started" -v b="$ended" 'BEGIN {printf "%s %s %.1f\n", n, v, b - a}'
}
export -f one_run
export out program filter limit
export pin_list="${pin[*]}"

echo "$runs runs of $filter, $jobs at a time, $loaders load workers${cpus:+ on processors $cpus}; kept in $out"
seq 1 "$runs" | xargs -P "$jobs" -I{} bash -c 'pin=(); [ -n "$pin_list" ] && read -ra pin <<<"$pin_list"; one_run "$@"' _ {} "$@" |
  tee "$out/verdicts.txt"
stop_load

echo "== summary"
awk '{count[$2]++} END {for (v in count) printf "%-12s %d\n", v, count[v]}' "$out/verdicts.txt" | sort
awk '{print $3}' "$out/verdicts.txt" | sort -n | awk '{a[NR]=$1} END {if (NR) printf "seconds: min %s median %s max %s\n", a[1], a[int((NR+1)/2)], a[NR]}'
for folder in "$out"/run-*; do
  [ -d "$folder" ] || continue
  echo "-- $(basename "$folder"): exit $(cat "$folder/status")"
  grep -E "Failure|FAILED|ERROR: AddressSanitizer|runtime error|Skipped|killed by|hung" "$folder/log.txt" | head -5
  for core in "$folder"/core*; do
    [ -f "$core" ] || continue
    echo "   core: $core"
    if command -v gdb >/dev/null; then
      gdb -batch -q -ex "bt 30" "$program" "$core" 2>/dev/null | grep -E "^#" | head -30 | sed 's/^/   /'
    fi
  done
done
