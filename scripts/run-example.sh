#!/usr/bin/env bash
# Builds the program and runs the small example of examples/small: a Gragg
# 2-4-6 simulation of the small test model with its base data. The run
# leaves, beside its Command file, the Solution file run.sl4, the updated data
# run.upd, the Extrapolation Accuracy file run.xac and the LOG run.log.
#
#   bash scripts/run-example.sh                  set up, build and run in examples/small
#   bash scripts/run-example.sh --built BUILD --in DIR
#                                                the programs already built in BUILD,
#                                                the example run in DIR (the check of
#                                                the test suite)
#
# The model's own statement blocks are not in trov yet, so the example runs
# on the small test model's program (the main program over the model of
# tests/models/tiny), with that model's Auxiliary files beside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="" where=""
while [ $# -gt 0 ]; do
  case "$1" in
    --built) build="$(cd "$2" && pwd)"; shift 2 ;;
    --in) where="$2"; shift 2 ;;
    *) echo "usage: $0 [--built BUILD --in DIR]" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ]; then
  cd "$root"
  bash scripts/setup.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(nproc)" --target tiny_prog aux_writer
  build="$root/build"
fi
where="${where:-$root/examples/small}"
mkdir -p "$where" "$build/example"
# The program and its Auxiliary files, side by side.
cp "$build/tests/tiny_prog" "$build/example/small"
"$build/tests/aux_writer" "$root/tests/models/tiny/tiny.json" "$build/example/small" >/dev/null
[ "$where" -ef "$root/examples/small" ] || cp "$root/examples/small/run.cmf" "$where/run.cmf"
"$build/tests/aux_writer" --data "$root/tests/models/tiny/tiny_data.json" "$where/basedata.har" >/dev/null
cd "$where"
"$build/example/small" -cmf run.cmf
