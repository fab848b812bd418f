// submatrix_probe: runs the compiled submatrix routines of trov's equation
// blocks on given data and writes what each handed to the nonzero store.
// Test equipment, driven by compare.py beside it.
//
//   submatrix_probe --list
//       writes the written blocks of the equation list as JSON: per block its
//       name, first slot and rows, each row an equation (its name), a library
//       slot or a compiled routine (slot and constants of its description).
//   submatrix_probe REQUEST.json RESULT.json
//       REQUEST: {"data_sets": [{"sizes", "maps", "values" (as
//                 tools/probe_data.h reads them), "kzc": bool}],
//                 "routines": [numbers]}
//       On every data set, every routine runs once in its frame, on its own,
//       as its block calls it (equations on, echo off, the left-hand side
//       without the right-hand-side mode). RESULT {"data_sets": [{"results":
//       [...]}]} holds per routine: "rows", the rows handed over in order,
//       each [row, [[column, value], ...]]; "cells", every element of the
//       count table it changed, [condensed equation, condensed variable,
//       value]; "error", its first arithmetic error or null; or "stopped"
//       with the status text of a routine that stopped the run, or "missing"
//       for a number that is no compiled routine of the list.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "base/krbas1.h"
#include "base/stop.h"
#include "closure/step_data.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "startup/startup_hooks.h"
#include "support/tool_run.h"
#include "support/trov_equation_tables.h"
#include "tables/condensed_tables.h"
#include "tools/probe_data.h"

namespace {

using json = nlohmann::json;

std::int32_t seen_ier = 0;
json seen_error;  // the record at the first report (a logarithm's is made at once)
json seen_rows;

// A value as JSON: NaN and the infinities as texts.
json value_of(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

json list_blocks() {
  json blocks = json::array();
  for (const auto& b : trov_equations::written_blocks()) {
    json rows = json::array();
    std::int32_t slot = b.first_slot;
    for (const auto& row : b.rows()) {
      switch (row.kind) {
        case equation_blocks::row_kind::equation:
          rows.push_back({{"equation", row.name}});
          break;
        case equation_blocks::row_kind::library:
          rows.push_back({{"slot", slot++}, {"library", true}});
          break;
        case equation_blocks::row_kind::compiled: {
          const auto& i = row.info;
          json idx = json::array();
          for (const auto& x : i.indices) idx.push_back(json::array({x.name, x.set}));
          rows.push_back({{"slot", i.added != 0 ? i.added : slot++},
                          {"equation", i.equation},
                          {"eqno", i.eqno},
                          {"statement", i.statement},
                          {"variable", i.variable},
                          {"vcno", i.vcno},
                          {"cell", json::array({i.ceq, i.cvc})},
                          {"merging", i.merging},
                          {"indices", idx}});
          break;
        }
      }
    }
    blocks.push_back({{"name", b.name}, {"first_slot", b.first_slot}, {"rows", rows}});
  }
  return {{"blocks", blocks}};
}

// The data set in trov's storage and the tables of the equations part.
void set_up(const json& ds, termination::status_ref st) {
  test_support::start_tool_run();
  trov_probe::use_request_data(ds);
  krbas1::vars().arithmeticproblemfatal = false;
  auto& sim = mvinc1::sim();
  sim.echo1 = false;
  sim.kzc = ds.value("kzc", false);
  sim.fmrhsc = false;
  trov_test::use_equation_tables(st);
}

json changed_cells() {
  json cells = json::array();
  for (const auto& c : trov_test::take_count_cells()) cells.push_back(json::array({c.ceq, c.cvc, value_of(c.value)}));
  return cells;
}

json run_one(std::int32_t n, std::string& st) {
  const auto* row = trov_equations::routine(n);
  if (row == nullptr) return {{"routine", n}, {"missing", true}};
  seen_ier = 0;
  seen_error = nullptr;
  seen_rows = json::array();
  qgmnz::vars().eqnz = 0;
  std::int32_t strhnz = 0;
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  const trov::equation_block_context ctx{.axtun = 61, .kstep = 1, .pgdoeq = true, .strhnz = strhnz,
                                         .errmes = st, .step = step};
  try {
    equation_blocks::run_submatrix(row->info, row->body, ctx);
  } catch (const termination::run_stop&) {
    return {{"routine", n}, {"stopped", st}};
  }
  return {{"routine", n}, {"rows", seen_rows}, {"cells", changed_cells()}, {"error", seen_error}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    std::cout << list_blocks().dump() << "\n";
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: submatrix_probe --list | submatrix_probe REQUEST.json RESULT.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  const json req = json::parse(in);
  startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
    if (seen_ier != 0) return;
    seen_ier = ier;
    seen_error = trov_probe::error_record(ier);
  };
  equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row, std::span<const float> ent,
                                 std::span<const std::int32_t> icn) {
    json entries = json::array();
    for (std::size_t k = 0; k < ent.size(); ++k) entries.push_back(json::array({icn[k], value_of(ent[k])}));
    seen_rows.push_back(json::array({row, entries}));
  });
  json out = json::array();
  for (const auto& ds : req.at("data_sets")) {
    std::string status(termination::status_width, ' ');
    set_up(ds, status);
    json results = json::array();
    for (const auto& n : req.at("routines")) {
      status.assign(termination::status_width, ' ');
      results.push_back(run_one(n.get<std::int32_t>(), status));
    }
    out.push_back({{"results", results}});
  }
  std::ofstream res(argv[2]);
  res << json{{"data_sets", out}}.dump() << "\n";
  return res ? 0 : 1;
}
