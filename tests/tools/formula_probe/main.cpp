// formula_probe: runs single compiled statement routines of trov's
// reads-and-formulas blocks on given data and writes what they computed.
// Test equipment, driven by compare.py beside it.
//
//   formula_probe --list
//       prints the routine numbers of every compiled statement of the blocks.
//   formula_probe REQUEST.json RESULT.json
//       REQUEST: {"sizes": {"SET": n}, "maps": {"SUBSET": [positions]},
//                 "values": {"COEF": [values, first index fastest]},
//                 "zdzval": z, "routines": [{"routine": N, "coef": C}]}
//       Each routine runs on its own from the data as given (set sizes,
//       subset maps, every coefficient's values; coefficients not given are
//       zero), or, with "chain": true, one after the other, each reading what
//       the earlier ones wrote; on the preliminary pass with its flag "y" and
//       echoing on; floating-point problems are warnings.
//       Writes RESULT {"results": [...]} with, per routine: "values" of coefficient
//       C after it, "error" (the first arithmetic error: code, division or
//       logarithm number, operands, indices as [name, set, position]) or
//       null, "nzdz" (zero-by-zero defaults taken, as reported), "failed"
//       (failing positions of an assertion) and, for the set formula,
//       "flags" (its region of the subset map, given as "subset" and
//       "within" in the request); a routine that stopped the run has
//       "stopped" with its status text instead.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/stop.h"
#include "model/formulas/formula_blocks.h"
#include "model/storage_registry.h"
#include "startup/startup_hooks.h"
#include "statements/statement_blocks.h"
#include "support/tool_run.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "tools/probe_data.h"

namespace {

using json = nlohmann::json;

struct observed {
  std::int32_t ier = 0;
  std::int32_t nzdz = -1;
  std::vector<std::vector<std::int32_t>> failed;
};
observed seen;

// The data of the request in the program's tables and storage.
void set_up(const json& req) {
  test_support::start_tool_run();
  trov_probe::use_request_data(req);
  // Floating-point problems (the logarithm of a negative number the random
  // data may give) are warned of, so that the routine runs to its end as the
  // evaluator does.
  krbas1::vars().arithmeticproblemfatal = false;
  auto& sim = mvinc1::sim();
  sim.echo1 = true;
  sim.prelim = true;
  sim.runtss = true;
  sim.zdzval = req.value("zdzval", 0.0F);
  sim.ndzval = 0.0F;
}

// The library's reports, standing in: they record what they are told and let
// the routine go on.
void install_stand_ins() {
  startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
    if (seen.ier == 0) seen.ier = ier;
  };
  auto& h = statement_blocks::hooks();
  h.qbedz = [](std::int32_t nzdz, float, std::int32_t, float, std::string_view, termination::status_ref) {
    seen.nzdz = nzdz;
  };
  h.qgasf1 = [](bool& assok, std::int32_t nind, std::string_view, std::span<const std::int32_t> positions,
                std::span<const std::int32_t>, termination::status_ref) {
    seen.failed.emplace_back(positions.begin(), positions.begin() + nind);
    assok = false;
  };
  h.qgasf2 = [](std::string_view, std::string_view, bool&, termination::status_ref) {};
}

json run_one(const json& req, const json& which, bool fresh) {
  const std::int32_t n = which.at("routine");
  const statement_blocks::block_row* row = trov_formulas::routine(n);
  if (row == nullptr) return {{"routine", n}, {"missing", true}};
  if (fresh) {
    set_up(req);
    install_stand_ins();
  }
  seen = observed{};
  std::string status(70, ' ');
  try {
    row->routine(statement_blocks::routine_args{0, 'y', status, &row->info});
  } catch (const termination::run_stop&) {
    return {{"routine", n}, {"stopped", status}};
  }
  json out{{"routine", n}, {"error", trov_probe::error_record(seen.ier)}, {"nzdz", seen.nzdz}, {"failed", seen.failed}};
  if (!which.at("coef").is_null()) {
    const auto* slot = model_storage::coefficient_slot(which.at("coef").get<std::int32_t>());
    out["values"] = slot->type == model_storage::element::real ? json(slot->real_values) : json(slot->int_values);
  }
  if (row->info.kind == statement_blocks::statement_kind::set_formula) {
    const auto& c = qbqgcom1::vars();
    const auto& m6 = mvinc6::vars();
    json flags = json::array();
    const std::int64_t start = table_store::at(c.ssmpst, which.at("subset").get<std::int32_t>());
    const std::int32_t within = table_store::at(c.ssz, which.at("within").get<std::int32_t>());
    for (std::int32_t k = 0; k < within; ++k) flags.push_back((*m6.ssmp)[static_cast<std::size_t>(start - 1 + k)]);
    out["flags"] = flags;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const auto& b : trov_formulas::blocks()) {
      for (const auto& row : b.rows()) {
        if (row.kind == statement_blocks::row_kind::compiled) std::cout << row.info.routine_no << "\n";
      }
    }
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: formula_probe --list | formula_probe REQUEST.json RESULT.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  const json req = json::parse(in);
  json results = json::array();
  const bool chain = req.value("chain", false);
  bool first = true;
  for (const auto& which : req.at("routines")) {
    results.push_back(run_one(req, which, first || !chain));
    first = false;
  }
  std::ofstream out(argv[2]);
  out << json{{"results", results}}.dump() << "\n";
  return out ? 0 : 1;
}
