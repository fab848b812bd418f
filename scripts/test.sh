#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh             the plain build, in build/
#   scripts/test.sh --sanitize  the same under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, leak detection on,
#                               in build-sanitize/: any report fails the test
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
jobs=$(nproc)
if [ "$sanitize" -eq 0 ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
  exit 0
fi

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The library at -O1: every sanitizer check stays, at far less compile time
# than -O2. The test code at -O0: half the compile time of -O1 under the
# sanitizers, the same checks.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_OPTIMIZE=-O1 -DTROV_TEST_OPTIMIZE=-O0 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
cmake --build build-sanitize -j "$jobs"
# An allocation that cannot be had fails as it does without the sanitizers
# (the program reports it), not as a sanitizer report.
# A report ends the process with status 86, which no run of the program
# itself gives, so that a whole-program check cannot mistake it for an
# expected error end.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="exitcode=86:suppressions=$PWD/scripts/lsan.supp"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
