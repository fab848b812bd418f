#!/bin/bash
# Makes the synthetic data base of mkdb (seed 1, or the first argument), runs
# trov's data-only run on it and runs the equations-part benchmark on the
# state it leaves. Run from a build configured with -DTROV_BUILD_BENCHMARKS=ON:
#   bench/equations_part_base.sh [SEED] [BUILD]
set -eu
seed="${1:-1}"
build="$(cd "${2:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tests/mkdb" --seed "$seed" "$src/models/trov/data-vocabulary.json" . >/dev/null
cp "$src/examples/trov/data.cmf" .
"$build/trov" -cmf data.cmf </dev/null >/dev/null 2>&1
"$build/tests/har_values" --json cvl.json data.cvl >/dev/null
TROV_BENCH_CVL="$work/cvl.json" TROV_BENCH_AXS="$build/trov.axs" "$build/bench/equations_part_bench"
