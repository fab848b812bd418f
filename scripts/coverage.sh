#!/usr/bin/env bash
# The coverage of the sources under src/, by group: which share of their
# functions and lines the whole-program checks run (the program as a modeller
# runs it, and the test tools those checks call), and which the whole suite
# runs (the unit tests too).
#   scripts/coverage.sh [--jobs N]    builds build-coverage/, runs CTest twice
#                                     and prints the table (also in
#                                     build-coverage/coverage.md)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: scripts/coverage.sh [--jobs N]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh
# -O1: the counts stay those of the code as written, at far less build time
# than -O0 takes to run the suite.
cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_COVERAGE=ON -DTROV_OPTIMIZE=-O1 \
  -DTROV_MODEL_OPTIMIZE=-O1
cmake --build build-coverage -j "$jobs"
find build-coverage -name '*.gcda' -delete
# The whole-program checks alone, then the rest of the suite on top. A failing
# test does not stop the count, but it is said at the end.
failed=0
ctest --test-dir build-coverage -L cli -j "$((2 * jobs))" --output-on-failure || failed=1
python3 scripts/coverage_report.py --build build-coverage --save build-coverage/coverage-cli.json
ctest --test-dir build-coverage -LE cli -j "$((2 * jobs))" --output-on-failure || failed=1
python3 scripts/coverage_report.py --build build-coverage --save build-coverage/coverage-all.json
python3 scripts/coverage_report.py --table build-coverage/coverage-cli.json build-coverage/coverage-all.json \
  | tee build-coverage/coverage.md
if [ "$failed" -ne 0 ]; then
  echo "coverage.sh: some tests failed (above); the table counts what ran"
  exit 1
fi
