#!/usr/bin/env bash
# Builds everything and runs all tests (SQLite and a private PostgreSQL on loopback), then the
# Release benchmarks. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Wall time of each phase, printed at the end (also when a phase fails).
phases=()
phase_start=$SECONDS
phase() { phases+=("$(printf '%-13s %4d s' "$1" $((SECONDS - phase_start)))"); phase_start=$SECONDS; }
report_phases() {
  [ ${#phases[@]} -gt 0 ] || return 0
  echo "Wall time per phase:"
  printf '  %s\n' "${phases[@]}"
  echo "  total         $(printf '%4d' "$SECONDS") s"
}

bash scripts/setup-deps.sh run test

# The two builds need about 0.8 GB (sanitizer build with shared libraries, Release benchmarks);
# a full disk makes the compiler fail without a word, so say up front what is free.
echo "Free disk space here: $(df -h --output=avail . | tail -1 | tr -d ' ')"

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/varodan-ccache}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The largest test functions (a synchronisation of 10,000 entries, a killed upgrade) take one to
# two minutes alone under the sanitizers and several times that on a machine kept busy; a test
# that hangs is still stopped, and the ones that guard a wait fail at their own bound.
export QTEST_FUNCTION_TIMEOUT=900000

pgdir=""
# Steps run beside others (see below), each in a process group of its own (setsid), so that a
# failing phase ends them with all their compilers.
background=()
cleanup() {
  local pid
  for pid in ${background[@]+"${background[@]}"}; do
    kill -- -"$pid" 2>/dev/null || true
  done
  [ -n "$pgdir" ] && bash "$root/scripts/pg-test-server.sh" stop "$pgdir"
  report_phases
}
# start_beside LOG COMMAND...: runs the command in the background, its output into LOG;
# await_beside PID LOG: waits for it and fails with its output when it failed.
start_beside() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  background+=($!)
  last_beside=$!
}
await_beside() {
  if ! wait "$1"; then
    cat "$2" >&2
    echo "Failed: see above ($2)." >&2
    exit 1
  fi
}
trap cleanup EXIT

if out=$(bash scripts/pg-test-server.sh start); then
  pgdir=$(sed -n 1p <<<"$out")
  export VARODAN_TEST_PG=$(sed -n 2p <<<"$out")
  echo "PostgreSQL for the tests: $VARODAN_TEST_PG"
else
  if [ "${CI:-}" = true ]; then
    echo "PostgreSQL could not be started; CI needs it." >&2
    exit 1
  fi
  echo "PostgreSQL could not be started: the PostgreSQL tests will fail." >&2
fi

phase dependencies

# Widget-layer methods that run SQL themselves: none beyond the list, which only shrinks.
scripts/check-widget-sql.sh
phase "widget sql"

# String sums kept as builders past their statement (lambdas, auto): fine under the sanitizers,
# freed memory read in the optimised build.
scripts/check-string-builders.sh
phase "builders"

# Modal dialogs run outside RunDialog, which keeps a window from being freed under its running
# dialog: none.
scripts/check-dialog-exec.sh
phase "dialog exec"

mkdir -p build

# Unity builds (batches of source files compiled as one) and the precompiled headers keep a
# fresh build short; developer builds leave unity off.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=30)
# Both trees fail on a compiler warning in the project's own code (VARODAN_WERROR).
werror=(-DVARODAN_WERROR=ON)
# The sanitizer build is made with clang, unoptimised and without debug information: clang
# instruments for the sanitizers at about half GCC's compile time, and -O0 -g0 compiles in less
# than half the time of -O1 -g1 for a tenth more test time. A sanitizer report still names each
# function of its stack; for file and line, build with -g (a developer build). The benchmarks and
# the programs are built with GCC, so both compilers see the code. A tree configured for another
# compiler is made anew.
if [ -f build/test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build/test/CMakeCache.txt; then
  rm -rf build/test
fi
# The two trees are configured at the same time. The Release tree (GCC, -O3, as the programs are
# built) also builds the unit tests and runs them after the sanitizer tests: a fault only the
# optimiser shows (a dangling reference the sanitizer build happens to survive) fails there. The
# tests' own sources are compiled there without optimisation; the libraries they test are not.
start_beside build/bench-configure.log cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVARODAN_TESTS=ON -DVARODAN_TEST_COMPILE_OPTIONS=-O0 -DVARODAN_BENCH=ON "${unity[@]}" "${werror[@]}"
bench_configure=$last_beside
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARODAN_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVARODAN_LIBRARY_TYPE=SHARED -DCMAKE_CXX_FLAGS="-O0" -DCMAKE_CXX_FLAGS_DEBUG="-g0" \
  "${unity[@]}" "${werror[@]}" >/dev/null
await_beside "$bench_configure" build/bench-configure.log
phase configure

# The Release benchmark build starts with the sanitizer build, niced, so that it takes the
# cores the sanitizer build leaves idle (its links, its last long batches) and then those the
# tests leave idle while they wait on windows, timeouts and the database server; started after
# the sanitizer build it ran on for minutes after the tests. The benchmarks, the unit test
# programs (target unit_tests) and Pellix, which the end-to-end scripts drive there too.
start_beside build/bench-build.log nice -n 10 cmake --build build/bench -j "$jobs" --target benchmarks unit_tests pellix
bench_build=$last_beside

cmake --build build/test -j "$jobs"
phase build

# CI (.ci/run, VARODAN_CHECK_INCLUDES=1) also compiles every file of the sanitizer build's unity
# batches on its own, for the includes a batch hides: about 2,000 s of CPU, niced beside the
# tests and the Release tests so that it takes the cores they leave idle, awaited before the
# benchmarks, which want the machine to themselves.
includes_check=""
if [ "${VARODAN_CHECK_INCLUDES:-}" = 1 ]; then
  start_beside build/check-includes.log nice -n 15 bash scripts/check-includes.sh build/test "$jobs"
  includes_check=$last_beside
fi

# A fresh tree has no record of test times, so CTest would start the tests in the order they
# were added and a long one added late would run on after the others. The times recorded in
# tests/test-costs.txt and bench/bench-costs.txt (seconds of one run) start the long ones first.
seed_costs() {
  mkdir -p "$2/Testing/Temporary"
  [ -f "$2/Testing/Temporary/CTestCostData.txt" ] || [ ! -f "$1" ] || cp "$1" "$2/Testing/Temporary/CTestCostData.txt"
}
seed_costs tests/test-costs.txt build/test
if [ ! -f build/bench/Testing/Temporary/CTestCostData.txt ]; then
  mkdir -p build/bench/Testing/Temporary
  cat bench/bench-costs.txt tests/test-costs.txt >build/bench/Testing/Temporary/CTestCostData.txt
fi

# Twice as many tests as cores: the end-to-end and server tests spend much of their time
# waiting (on a window, a timeout, the database server), and the cores would idle meanwhile.
# The end-to-end scripts (one slot each, longest first by their recorded costs) run from the
# start beside the unit tests, three per four cores at a time (the resource "e2e" of
# tests/e2e/CMakeLists.txt): left to the end they ran eight at once on idle cores for minutes,
# and four at a time on eight cores they were the test phase's longest chain. At least two at a
# time: a script waits on the program for more than half its time, so one at a time on two
# cores made them the chain again.
# No test leaves a file in the checkout: the tests run in its root (varodan_add_test), and what
# git shows after them beyond what it showed before (in CI: anything), build/ aside, fails the
# command with the list of those files.
checkout_state() {
  git -C "$root" status --porcelain --untracked-files=all -- . ':(exclude)build' ':(exclude)build-*' | sort
}
checkout_known=""
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  check_checkout() { :; }
else
  [ "${CI:-}" = true ] || checkout_known=$(checkout_state)
  check_checkout() {
    local stray
    stray=$(comm -13 <(printf '%s\n' "$checkout_known") <(checkout_state) | sed '/^$/d')
    if [ -n "$stray" ]; then
      echo "Tests left files in the checkout (a test writes only into a temporary folder of its own):" >&2
      printf '%s\n' "$stray" >&2
      exit 1
    fi
  }
fi

printf '{"version":{"major":1,"minor":0},"local":[{"e2e":[{"id":"0","slots":%d}]}]}\n' \
  $((jobs * 3 / 4 > 2 ? jobs * 3 / 4 : 2)) >build/test/resources.json
ctest --test-dir build/test --output-on-failure -j $((jobs * 2)) --timeout 1200 \
  --resource-spec-file "$root/build/test/resources.json"
check_checkout
phase tests

await_beside "$bench_build" build/bench-build.log
phase "bench build"

# The unit tests of the Release tree, both engines, and every end-to-end script against the
# Release Pellix, the build users run: the optimiser shows faults the sanitizer build survives
# (a window freed under a running dialog aborted only there). The scripts take the e2e slots as
# in the sanitizer tree, longest first beside the unit tests.
cp build/test/resources.json build/bench/resources.json
ctest --test-dir build/bench --output-on-failure -j $((jobs * 2)) --timeout 1200 -LE bench \
  --resource-spec-file "$root/build/bench/resources.json"
check_checkout
phase "release tests"

if [ -n "$includes_check" ]; then
  await_beside "$includes_check" build/check-includes.log
  tail -1 build/check-includes.log
  phase "own includes"
fi
background=()

# Four slots on up to four cores, three per two cores beyond: a benchmark takes two, so two run
# at once on up to four cores and three per four cores beyond. A benchmark keeps one core busy
# (a PostgreSQL one the server's for part of its time too) and spends most of its time filling
# its fixture, so one per two cores left the machine two-thirds idle (eight cores: 35 % busy,
# 284 s; now 59 %, 182 s, every ratio within its earlier range). Both sides of a ratio are timed
# in the same process under the same load. Those marked ALONE take three: alone on up to four
# cores, beside at most four others on eight (varodan_add_bench).
ctest --test-dir build/bench -L bench -V --timeout 900 -j $((jobs > 4 ? jobs * 3 / 2 : (jobs > 1 ? 4 : 1)))
check_checkout
phase benchmarks
