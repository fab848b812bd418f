// backsolve_update_probe: runs trov's backsolve and update routines on given
// data and writes what they computed. Test equipment, driven by compare.py
// beside it.
//
//   backsolve_update_probe --list
//       writes the lists of the backsolve and update blocks as JSON: per
//       block its name and rows; a backsolve row its variable, equation,
//       numbers and recorded indices; an update row its coefficient, number,
//       kind, statements ([statement, update number, line]) and the
//       coefficient range-tested after it (0: none), or a range test alone.
//   backsolve_update_probe REQUEST.json RESULT.json
//       REQUEST: {"data_sets": [{"sizes", "maps", "values" (coefficients, as
//                 tools/probe_data.h reads them), "variables": {"VC": [values,
//                 first index fastest]}}]}
//       On every data set the backsolve routines run one after the other in
//       block order, each in its frame and reading what the earlier ones
//       wrote; then every update routine runs in its frame on the data set as
//       given, its update array filled with a marker first, and the change
//       its statements stored is taken before the completion. RESULT
//       {"data_sets": [{"backsolves": [{"vcno", "values", "error"}],
//       "updates": [{"csno", "change"}]}]}, values NaN and infinities as
//       texts; a routine that stopped the run has "stopped" with its status.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/stop.h"
#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/model_descriptor.h"
#include "model/storage_registry.h"
#include "startup/startup_hooks.h"
#include "support/tool_run.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"
#include "tools/probe_data.h"

namespace {

using json = nlohmann::json;

// What an update array holds before a routine: every element a routine
// leaves alone keeps it.
constexpr float marker = -7777.0F;

std::int32_t seen_ier = 0;

json value_of(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

json values_of(const std::vector<float>& v) {
  json a = json::array();
  for (float x : v) a.push_back(value_of(x));
  return a;
}

json indices_of(routine_frames::index_list l) {
  json a = json::array();
  for (const auto& x : l) a.push_back(json::array({x.name, x.set}));
  return a;
}

json list_blocks() {
  json backsolves = json::array();
  for (const auto& b : trov_backsolve_update::listed_backsolve_blocks()) {
    json rows = json::array();
    for (const auto& row : b.rows()) {
      const auto& i = row.info;
      rows.push_back({{"variable", i.variable},
                      {"vcno", i.vcno},
                      {"equation", i.equation},
                      {"eqno", i.eqno},
                      {"statement", i.statement},
                      {"indices", indices_of(i.indices)}});
    }
    backsolves.push_back({{"name", b.name}, {"rows", rows}});
  }
  json updates = json::array();
  for (const auto& b : trov_backsolve_update::listed_update_blocks()) {
    json rows = json::array();
    if (b.rows) {
      for (const auto& row : b.rows()) {
        if (row.body == nullptr) {
          rows.push_back({{"range_test", row.range_test}});
          continue;
        }
        const auto& i = row.info;
        json st = json::array();
        for (const auto& s : i.statements) st.push_back(json::array({s.statement, s.update, s.line}));
        rows.push_back({{"coefficient", i.coefficient},
                        {"csno", i.csno},
                        {"kind", std::string(1, i.kind)},
                        {"statements", st},
                        {"range_test", row.range_test}});
      }
    }
    updates.push_back({{"name", b.name}, {"rows", rows}});
  }
  return {{"backsolve_blocks", backsolves}, {"update_blocks", updates}};
}

void set_up(const json& ds) {
  test_support::start_tool_run();
  trov_probe::use_request_data(ds);
  trov_test::use_variables_and_updates();
  for (const auto& [k, v] : ds.at("variables").items()) {
    auto* slot = model_storage::variable_slot(std::stoi(k));
    if (slot == nullptr || !slot->exists) continue;
    for (std::size_t i = 0; i < std::min(v.size(), slot->real_values.size()); ++i) {
      slot->real_values[i] = v[i].get<float>();
    }
  }
  // Floating-point problems are warned of, so that every routine runs to
  // its end as the evaluator does.
  krbas1::vars().arithmeticproblemfatal = false;
  mvinc1::sim().echo1 = false;
}

json run_backsolves() {
  json out = json::array();
  std::string st(termination::status_width, ' ');
  const trov::backsolve_block_context ctx{.axtun = 61, .errmes = st};
  for (const auto& b : trov_backsolve_update::listed_backsolve_blocks()) {
    for (const auto& row : b.rows()) {
      seen_ier = 0;
      try {
        backsolve_blocks::run_backsolve(row.info, row.body, ctx);
      } catch (const termination::run_stop&) {
        out.push_back({{"vcno", row.info.vcno}, {"stopped", st}});
        continue;
      }
      out.push_back({{"vcno", row.info.vcno},
                     {"values", values_of(model_storage::variable_slot(row.info.vcno)->real_values)},
                     {"error", trov_probe::error_record(seen_ier)}});
    }
  }
  return out;
}

json run_updates() {
  json out = json::array();
  std::string st(termination::status_width, ' ');
  bool contsi = true, rtsiok = true;
  const trov::update_block_context ctx{.axtun = 61, .contsi = contsi, .rtsiok = rtsiok, .errmes = st};
  for (const auto& b : trov_backsolve_update::listed_update_blocks()) {
    if (!b.rows) continue;
    for (const auto& row : b.rows()) {
      if (row.body == nullptr) continue;
      auto& u = trov_test::update_values(row.info.csno);
      u.assign(u.size(), marker);
      try {
        // The frame and the statements, without the completion that turns
        // the change into the values after the step.
        update_blocks::update_frame f(row.info, ctx);
        row.body(f);
      } catch (const termination::run_stop&) {
        out.push_back({{"csno", row.info.csno}, {"stopped", st}});
        continue;
      }
      out.push_back({{"csno", row.info.csno}, {"change", values_of(u)}});
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    std::cout << list_blocks().dump() << "\n";
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: backsolve_update_probe --list | backsolve_update_probe REQUEST.json RESULT.json\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  const json req = json::parse(in);
  json out = json::array();
  for (const auto& ds : req.at("data_sets")) {
    set_up(ds);
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
      if (seen_ier == 0) seen_ier = ier;
    };
    const json backsolves = run_backsolves();
    set_up(ds);
    out.push_back({{"backsolves", backsolves}, {"updates", run_updates()}});
  }
  std::ofstream res(argv[2]);
  res << json{{"data_sets", out}}.dump() << "\n";
  return res ? 0 : 1;
}
