#!/usr/bin/env bash
# The coverage of the sources under src/, by group: which share of their
# functions and lines the whole-program checks run (the program as a modeller
# runs it, and the test tools those checks call), and which the whole suite
# runs (the unit tests too); and by routine of the name map, which of them the
# whole-program checks run, which only the rest of the suite, which no test.
#   scripts/coverage.sh [--jobs N]    builds build-coverage/, runs CTest twice,
#                                     prints the tables (also in
#                                     build-coverage/coverage.md), writes
#                                     docs/coverage-routines.json and
#                                     rewrites docs/name-map.md from it
# The figures are stamped with the date and the commit measured; sources under
# src/ that differ from that commit are said in the stamp.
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
commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain -- src)" ]; then
  commit="$commit with changes under src/ not committed"
fi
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
python3 scripts/coverage_report.py --build build-coverage --save build-coverage/coverage-cli.json --commit "$commit"
ctest --test-dir build-coverage -LE cli -j "$((2 * jobs))" --output-on-failure || failed=1
python3 scripts/coverage_report.py --build build-coverage --save build-coverage/coverage-all.json --commit "$commit"
python3 scripts/coverage_report.py --table build-coverage/coverage-cli.json build-coverage/coverage-all.json \
  | tee build-coverage/coverage.md
python3 scripts/coverage_report.py --routines build-coverage/coverage-cli.json build-coverage/coverage-all.json
python3 scripts/gen_name_map.py
if [ "$failed" -ne 0 ]; then
  echo "coverage.sh: some tests failed (above); the table counts what ran"
  exit 1
fi
