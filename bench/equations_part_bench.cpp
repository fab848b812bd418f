// trov's equations part on the synthetic data base: one pass is the walk of
// the program's 34 equation blocks over its Auxiliary Statement file (every
// compiled submatrix routine and every library slot, the rows handed to the
// nonzero store), from the state that a data-only run of trov on a base of
// mkdb leaves in its CVL file (see tests/tools/equations_part_run).
//
// Counters: nonzeros (left-hand-side entries stored per pass). The time per
// pass is the benchmark's time per iteration.
//
// Environment: TROV_BENCH_CVL (the CVL file as `har_values --json` writes
// it) and TROV_BENCH_AXS (trov's Auxiliary Statement file, trov.axs of the
// build); bench/equations_part_base.sh makes both and runs the benchmark.
// Built only with -DTROV_BUILD_BENCHMARKS=ON.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/equations_part_run/equations_walk.h"

namespace {

void EquationsPart(benchmark::State& state) {
  const char* cvl = std::getenv("TROV_BENCH_CVL");
  const char* axs = std::getenv("TROV_BENCH_AXS");
  if (cvl == nullptr || axs == nullptr) {
    state.SkipWithError("set TROV_BENCH_CVL and TROV_BENCH_AXS (bench/equations_part_base.sh)");
    return;
  }
  std::string st(70, ' ');
  std::ifstream in(cvl);
  trov_walk::set_up(nlohmann::json::parse(in), axs, st);
  for (auto _ : state) {
    trov_walk::walk(true, st);
    if (termination::status_ref(st).is_error()) {
      state.SkipWithError(st.c_str());
      return;
    }
  }
  state.counters["nonzeros"] = static_cast<double>(qgmnz::vars().eqnz);
  fio::close(trov_walk::axsun);
}
BENCHMARK(EquationsPart)->Unit(benchmark::kMillisecond);

}  // namespace
