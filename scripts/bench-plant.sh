#!/usr/bin/env bash
# Runs benchmark programs with a planted slowdown on each side and says whether each verdict
# caught it: without a plant every run must pass; with the measured side (program) or the
# baseline doing its timed work twice every run must fail. Prints one table row per program.
#
#   scripts/bench-plant.sh [-n RUNS] [-p "none program baseline"] BINARY...
#
# RUNS (default 5) runs of each program under each plant; each run's output is kept in
# bench-plant-logs/ under the current directory. A program's run fails when one of its verdicts
# fails, so under a plant each verdict is also looked at on its own: every ratio verdict with a
# limit (the lines "...: attempt N, ... ratio R (band or limit)") must fail in every planted run;
# those that passed are named. Exit status 1 when a plant passed a run or a verdict, or a clean
# run failed.
set -u
runs=5
plants="none program baseline"
while getopts "n:p:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    p) plants=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [-p PLANTS] BINARY..." >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-n RUNS] [-p PLANTS] BINARY..." >&2
  exit 2
fi
# The ratio verdicts with a limit that a log shows passing (an attempt within its band and no
# line saying every attempt lay outside it), separated by "; ".
verdicts_passed() {
  python3 -S - "$1" <<'PY'
import re, sys
attempt = re.compile(r"^(.*?): attempt \d+,.* ratio [0-9.]+ \((band|limit) [^)]*\)\s*$")
failed = re.compile(r"^(.*?): ratio (above|below|outside) .* in all \d+ attempts")
seen, lost = [], set()
for line in open(sys.argv[1], errors="replace"):
    m = attempt.match(line)
    if m and m.group(1) not in seen:
        seen.append(m.group(1))
    m = failed.match(line)
    if m:
        lost.add(m.group(1))
print("; ".join(t for t in seen if t not in lost))
PY
}
logs=bench-plant-logs
mkdir -p "$logs"
status=0
printf '%-28s %-9s %s\n' "benchmark" "plant" "runs failed (want: none 0, a plant all)"
for binary in "$@"; do
  name=$(basename "$binary")
  for plant in $plants; do
    failed=0
    for i in $(seq 1 "$runs"); do
      log="$logs/$name.$plant.$i.log"
      if [ "$plant" = none ]; then
        env -u VARODAN_BENCH_PLANT "$binary" >"$log" 2>&1
      else
        VARODAN_BENCH_PLANT=$plant "$binary" >"$log" 2>&1
      fi
      rc=$?
      if [ "$plant" != none ]; then
        passed=$(verdicts_passed "$log")
        if [ -n "$passed" ]; then
          echo "$name ($plant, run $i): verdicts that passed the plant: $passed" >&2
          status=1
        fi
      fi
      # 1 is a verdict; anything else (a crash, a missing database) is no answer
      if [ $rc -eq 1 ]; then
        failed=$((failed + 1))
      elif [ $rc -ne 0 ]; then
        echo "$name ($plant, run $i): exit status $rc, see $log" >&2
        status=1
      fi
    done
    if [ "$plant" = none ]; then
      [ $failed -eq 0 ] || status=1
    else
      [ $failed -eq "$runs" ] || status=1
    fi
    printf '%-28s %-9s %d of %d\n' "$name" "$plant" "$failed" "$runs"
  done
done
exit $status
