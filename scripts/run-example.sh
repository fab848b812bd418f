#!/usr/bin/env bash
# Builds the program and runs it on the small example shipped in examples/small.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The Auxiliary files beside the program are those of the tiny test model
# until the description of the model itself exists.
cmake --build build -j "$(nproc)" --target trov tiny_model
# The example's base data are those of the tiny test model.
build/tests/aux_writer --data tests/models/tiny/tiny_data.json examples/small/basedata.har
cd examples/small
../../build/trov -cmf run.cmf
