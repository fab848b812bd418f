#!/usr/bin/env bash
# Builds trov and runs its example (examples/trov/gragg.cmf): a cut of import
# tariffs, a technology gain and more land, solved by Gragg's method with 2,
# 4 and 6 steps and extrapolated, on the synthetic data base that the build
# writes (tests/tools/mkdb, seed 2). The program trov runs with its own
# Auxiliary files (trov.axs, trov.axt beside it). After the run the script
# says where the Solution file, the updated data, the Extrapolation Accuracy
# file, the LOG and the table of the main results are, and prints the first
# lines of the table. It builds build/tests/har_values too, the reader of
# Header Array files with which README.md reads the Solution file.
#
#   bash scripts/run-example.sh                  set up, build and run in build/example/trov
#   bash scripts/run-example.sh --built BUILD --in DIR
#                                                the programs and the base already built
#                                                in BUILD, the example run in DIR (the
#                                                check of the test suite)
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
  cmake --build build -j "$(nproc)" --target trov trov_aux_files trov_example_base har_values
  build="$root/build"
fi
base="$build/example/trov"
where="${where:-$base}"
for f in "$build/trov" "$build/trov.axs" "$build/trov.axt" "$build/tests/har_values" "$base/sets.har" \
         "$base/data.har" "$base/parm.har" "$base/povd.har"; do
  [ -s "$f" ] || { echo "$0: no $f (build the targets trov, trov_aux_files, trov_example_base and har_values)" >&2
                   exit 1; }
done
mkdir -p "$where"
where="$(cd "$where" && pwd)"
[ "$where" -ef "$base" ] || cp "$base/sets.har" "$base/data.har" "$base/parm.har" "$base/povd.har" "$where/"
cp "$root/examples/trov/gragg.cmf" "$where/gragg.cmf"
cd "$where"
"$build/trov" -cmf gragg.cmf
cat <<END

The example's files:
  Solution file                  $where/gragg.sl4
  updated data                   $where/gragg.upd
                                 $where/gragg-parm.upd
                                 $where/gragg-povd.upd
  Extrapolation Accuracy file    $where/gragg.xac
  LOG                            $where/gragg.log
  table of the main results      $where/gragg-results.csv
How to read them: README.md, "Reading the result files"; the Solution
file's results, one value a line:
  $build/tests/har_values $where/gragg.sl4 CUMS

The first lines of the table (eqvar and tradebal are changes in the units
of the data, the rest percentage changes):
END
[ -s gragg-results.csv ] || { echo "$0: the run left no gragg-results.csv" >&2; exit 1; }
sed -n '/! Table with/,$p' gragg-results.csv | grep -v '^ *$' | head -n 12
