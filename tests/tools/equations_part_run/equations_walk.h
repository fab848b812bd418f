// trov's equations part over the state a data-only run of trov leaves (test
// equipment shared by equations_part_run and the equations-part benchmark):
// the sets, subset maps and coefficient values of the run's CVL file, read
// as `har_values --json` writes it, in trov's storage; the tables of the
// equations part (trov_equation_tables.h) and the model tables the
// library-built groups read (from the Auxiliary Table file); the program's
// Auxiliary Statement file open for the walk. One walk is the equations part's pass over it:
// positioned at "BEQS", the nonzero count set to 0, every equation block of
// the program's descriptor run in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "har/har_reader.h"
#include "har_array/find_headers.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/model_descriptor.h"
#include "model/storage_hooks.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "support/trov_equation_tables.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "tools/probe_data.h"

namespace trov_walk {

inline constexpr std::int32_t axsun = 1080, axtun = 61;

// The data request of probe_data.h from a CVL file: SSZ the set sizes, SSLS
// the small set of every subset, SSMS where its map starts in SSMP, and every
// coefficient under its four-digit number.
inline nlohmann::json request_from_cvl(const nlohmann::json& cvl) {
  nlohmann::json req{{"sizes", nlohmann::json::object()}, {"maps", nlohmann::json::object()},
                     {"values", nlohmann::json::object()}};
  const auto& size = cvl.at("SSZ").at("values");
  for (std::size_t k = 0; k < size.size(); ++k) req["sizes"][std::to_string(k + 1)] = size[k];
  const auto &start = cvl.at("SSMS").at("values"), &ssmp = cvl.at("SSMP").at("values"),
             &small = cvl.at("SSLS").at("values");
  for (std::size_t k = 0; k < small.size(); ++k) {
    const auto from = start[k].get<std::size_t>() - 1, n = size[small[k].get<std::size_t>() - 1].get<std::size_t>();
    req["maps"][std::to_string(k + 1)] = std::vector<std::int64_t>(ssmp.begin() + static_cast<std::ptrdiff_t>(from),
                                                                   ssmp.begin() + static_cast<std::ptrdiff_t>(from + n));
  }
  for (const auto& [name, h] : cvl.items()) {
    if (name.size() == 4 && name.find_first_not_of("0123456789") == std::string::npos) {
      req["values"][std::to_string(std::stoi(name))] = h.at("values");
    }
  }
  return req;
}

// The model tables that the library-built groups read (the argument sets of
// the coefficients and variables, the coefficients' types), as the program
// reads them from its Auxiliary files (the Table file beside AXS), and each
// coefficient's extents and size over the current sets.
inline void read_model_tables(const std::string& axs, termination::status_ref st) {
  fio::open_spec spec;
  spec.name = axs;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  if (fio::open(axsun, spec) != 0) throw std::runtime_error("cannot open " + axs);
  spec.name = axs.substr(0, axs.size() - 1) + "t";
  spec.access = fio::file_access::stream;
  if (fio::open(axtun, spec) != 0) throw std::runtime_error("cannot open " + spec.name);
  read_header_methods::create_har_file_index(axtun);
  axs_header::counts counts;
  bool pgdocp = false;
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axs_header::qgraxs(axsun, axs_header::required_version, counts, pgdocp, st);
  if (!st.is_error()) axt_tables::qgrxt1(axtun, "qg", counts, datext, numucs, st);
  if (!st.is_error()) axt_tables::qgrxt2(axtun, "qg", counts, st);
  if (st.is_error()) throw std::runtime_error("cannot read the model tables: " + std::string(st.view()));
}

// Each coefficient's extents and size from the current set sizes, each
// marked allocated.
inline void size_coefficients() {
  auto& q = qbqgcom1::vars();
  q.mmncs = std::max(q.mmncs, q.numcs);
  const auto n = static_cast<std::size_t>(q.mmncs);
  q.csdim = std::vector<std::int32_t>(n * qbqgcom1::max_args, 1);
  q.csmult = std::vector<std::int64_t>(n * qbqgcom1::max_args, 1);
  q.cssize = std::vector<std::int64_t>(n, -1);
  q.csisallocated = std::vector<bool>(n, true);  // the storage holds every coefficient (use_sets)
  const auto& csstn = *table::vars().csstn;
  for (std::int32_t ic = 1; ic <= q.numcs; ++ic) {
    qbqgcom1::set_cs_multipliers(ic, csstn);
    std::int64_t size = 1;
    for (std::int32_t k = 1; k <= std::min(table_store::at(q.csnind, ic), qbqgcom1::max_args); ++k) {
      size *= (*q.csdim)[static_cast<std::size_t>(ic - 1 + static_cast<std::int64_t>(q.mmncs) * (k - 1))];
    }
    table_store::at(q.cssize, ic) = size;
  }
}

// The state in storage and tables, the Auxiliary Statement file open.
inline void set_up(const nlohmann::json& cvl, const std::string& axs, termination::status_ref st) {
  reset_run_state();
  read_model_tables(axs, st);
  model_storage::install_model_storage(model_storage::trov_storage());
  trov_probe::use_request_data(request_from_cvl(cvl));
  size_coefficients();
  auto& sim = mvinc1::sim();
  sim.echo1 = false;
  sim.kzc = false;
  sim.fmrhsc = false;
  qgmnz::allmnz2("p", 1 << 20, 1 << 20, 1 << 20, st);
  trov_test::use_equation_tables(st);
  qgbas1::vars().isqgprog = true;
}

// The next record of the Auxiliary Statement file ("(none)" at its end).
inline std::string next_record() {
  std::vector<std::byte> b;
  if (fio::read_record(axsun, b) != 0) return "(none)";
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

inline void to_equations(termination::status_ref st) {
  std::string tempch(4, ' ');
  fio::rewind(axsun);
  posfil(axsun, "BEQS", tempch, st);
}

// The record groups of section "BEQS" (one "sf" record each) and the record
// that ends the section.
struct section {
  std::int32_t groups = 0;
  std::string next;
};
inline section equations_section(termination::status_ref st) {
  to_equations(st);
  section s;
  for (std::string r = next_record();; r = next_record()) {
    if (r == "    sf") {
      ++s.groups;
    } else if ((r.size() == 4 && r != "    ") || r == "(none)") {  // "    ": a scalar coefficient's references
      s.next = r;
      return s;
    }
  }
}

// One pass of the equations part: the blocks of the descriptor in order.
inline void walk(bool pgdoeq, termination::status_ref st) {
  to_equations(st);
  qgmnz::vars().eqnz = 0;
  std::int32_t strhnz = 0;
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  const trov::equation_block_context ctx{.axsun = axsun, .axtun = axtun, .pgdoeq = pgdoeq, .strhnz = strhnz,
                                         .errmes = st, .step = step};
  for (const auto& block : trov::trov_model().equation_blocks) {
    equation_blocks::run_block(block, ctx);
    if (st.is_error()) return;
  }
}

}  // namespace trov_walk
