#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh             the plain build, in build/, and the check that
#                               every file compiles on its own
#   scripts/test.sh --sanitize  the same under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, leak detection on,
#                               in build-sanitize/: any report fails the test
#                               (all but the checks labelled plain_only)
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh
# timed WHAT COMMAND...: runs COMMAND, then says how long WHAT took (the
# split of a CI run's time between the builds and the tests).
timed() {
  local what="$1" t0=$SECONDS rc=0
  shift
  "$@" || rc=$?
  echo "== $what: $(( (SECONDS - t0) / 60 )) min $(( (SECONDS - t0) % 60 )) s"
  return "$rc"
}
jobs=$(nproc)
# Tests run two to a core: many of the whole-program checks spend their time
# waiting (for a servant's start, a stop, a file), and the others fill it.
test_jobs=$((2 * jobs))
if [ "$sanitize" -eq 0 ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  timed "the build" cmake --build build -j "$jobs"
  # Every file compiles on its own, outside the batches the build compiles
  # it in (scripts/compile_alone.py).
  timed "every file compiled on its own" python3 scripts/compile_alone.py build
  timed "the tests" ctest --test-dir build --output-on-failure -j "$test_jobs"
  # Once more every test in one program, in an order shuffled by a seed of
  # its own (printed; TROV_SHUFFLE_SEED=<seed> repeats the order): a test that
  # depends on what another one left behind fails here.
  cmake --build build -j "$jobs" --target trov_tests
  seed=${TROV_SHUFFLE_SEED:-$(( $(date +%s) % 99991 + 1 ))}
  echo "All tests in one program (build/tests/trov_tests), shuffled with seed $seed"
  status=0
  t0=$SECONDS
  (cd build/tests && ./trov_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
     > ../all_in_one.log 2>&1) || status=$?
  # The verdict from the program's own summary: "[  PASSED  ] N tests." and,
  # when some fail, "[  FAILED  ] N tests, listed below:".
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9][0-9]*\) tests\{0,1\}\..*/\1/p' build/all_in_one.log | tail -n 1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9][0-9]*\) tests\{0,1\}, listed below.*/\1/p' build/all_in_one.log | tail -n 1)
  echo "== all tests in one program: $(( (SECONDS - t0) / 60 )) min $(( (SECONDS - t0) % 60 )) s"
  if [ "$status" -ne 0 ]; then
    tail -n 80 build/all_in_one.log
    echo "The tests in one program failed in the order of seed $seed (the whole output: build/all_in_one.log)"
  fi
  if [ -z "$passed" ]; then
    echo "All tests in one program, shuffled with seed $seed: no verdict, the program ended (status $status) before its summary"
    exit 1
  fi
  echo "All tests in one program, shuffled with seed $seed: $passed passed, ${failed:-0} failed"
  [ "$status" -eq 0 ] && [ "${failed:-0}" -eq 0 ] || exit 1
  exit 0
fi

# The undefined-behaviour sanitizer without four of its checks, which cost
# more than a quarter of the sanitized build's compile time: null,
# object-size and pointer-overflow (a dereference of a null pointer, an
# access beyond its object and the use of an address that wrapped around are
# faults the address sanitizer reports on its own) and alignment (unaligned
# reads are no fault on the processors the program is built for).
flags="-fsanitize=address,undefined -fno-sanitize=null,object-size,pointer-overflow,alignment"
flags="$flags -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The library at -O1: the sanitizers' checks stay, at far less compile time
# than -O2. The test code at -O0: half the compile time of -O1 under the
# sanitizers, the same checks.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_OPTIMIZE=-O1 -DTROV_TEST_OPTIMIZE=-O0 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
timed "the sanitized build" cmake --build build-sanitize -j "$jobs"
# An allocation that cannot be had fails as it does without the sanitizers
# (the program reports it), not as a sanitizer report.
# A report ends the process with status 86, which no run of the program
# itself gives, so that a whole-program check cannot mistake it for an
# expected error end.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="exitcode=86:suppressions=$PWD/scripts/lsan.supp"
# The checks labelled plain_only are left to the plain suite: they run no
# program of the project, or their runs are ones this suite makes elsewhere
# (tests/CMakeLists.txt says which).
timed "the sanitized tests" ctest --test-dir build-sanitize --output-on-failure -j "$test_jobs" -LE plain_only
