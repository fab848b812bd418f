// trov's equations part over the state a data-only run of trov leaves (test
// equipment shared by equations_part_run and the equations-part benchmark):
// the sets, subset maps and coefficient values of the run's CVL file, read
// as `har_values --json` writes it, in trov's storage; the tables of the
// equations part (trov_equation_tables.h) and, for the library-built
// submatrices, the coefficient and variable tables from trov's description
// (types, argument sets, the storage hooks); the program's Auxiliary
// Statement file open for the walk. One walk is the equations part's pass over it:
// positioned at "BEQS", the nonzero count set to 0, every equation block of
// the program's descriptor run in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/model_descriptor.h"
#include "support/trov_equation_tables.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tools/probe_data.h"

namespace trov_walk {

inline constexpr std::int32_t axsun = 1080;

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

// The set numbers of an item's arguments (a fixed argument by its set).
inline std::vector<std::int32_t> argument_sets(const nlohmann::json& item) {
  std::vector<std::int32_t> sets;
  for (const auto& a : item.value("args", nlohmann::json::array())) {
    sets.push_back(a.is_object() ? a.at("set").get<std::int32_t>() : a.get<std::int32_t>());
  }
  return sets;
}

// What the library-built submatrices read of the coefficients and variables:
// names, types, argument sets and sizes, and the storage hooks.
inline void use_description_tables(const nlohmann::json& d) {
  auto& q = qbqgcom1::vars();
  auto& t = table::vars();
  const auto& cs = d.at("coefficients");
  const auto ncs = static_cast<std::int32_t>(cs.size());
  q.numcs = q.mmncs = ncs;
  q.cstp = std::vector<char>();
  q.csnind = std::vector<std::int32_t>();
  q.csstnp = std::vector<std::int32_t>();
  q.cssize = std::vector<std::int64_t>();
  q.csnam = std::vector<fixed_text::text<12>>();
  q.csisallocated = std::vector<bool>(static_cast<std::size_t>(ncs), true);  // use_sets allocated them
  q.csdim = std::vector<std::int32_t>(static_cast<std::size_t>(ncs) * qbqgcom1::max_args, 1);
  q.csmult = std::vector<std::int64_t>(static_cast<std::size_t>(ncs) * qbqgcom1::max_args, 1);
  t.csstn = std::vector<std::int32_t>();
  for (const auto& c : cs) {
    const auto sets = argument_sets(c);
    q.csnam->push_back(fixed_text::text<12>(c.at("name").is_string() ? c.at("name").get<std::string>() : ""));
    q.cstp->push_back(c.at("type").get<std::string>() == "i" ? 'i' : 'r');
    q.csnind->push_back(static_cast<std::int32_t>(sets.size()));
    q.csstnp->push_back(static_cast<std::int32_t>(t.csstn->size()) + 1);
    std::int64_t size = 1;
    for (const std::int32_t s : sets) {
      t.csstn->push_back(s);
      size *= table_store::at(q.ssz, s);
    }
    q.cssize->push_back(size);
  }
  if (t.csstn->empty()) t.csstn->push_back(0);
  for (std::int32_t ic = 1; ic <= ncs; ++ic) qbqgcom1::set_cs_multipliers(ic, *t.csstn);
  q.vcnind = std::vector<std::int32_t>();
  q.vcstnp = std::vector<std::int32_t>();
  q.vcnam = std::vector<fixed_text::text<15>>();
  t.vcstn = std::vector<std::int32_t>();
  for (const auto& v : d.at("variables")) {
    const auto sets = argument_sets(v);
    q.vcnam->push_back(fixed_text::text<15>(v.at("name").is_string() ? v.at("name").get<std::string>() : ""));
    q.vcnind->push_back(static_cast<std::int32_t>(sets.size()));
    q.vcstnp->push_back(static_cast<std::int32_t>(t.vcstn->size()) + 1);
    for (const std::int32_t s : sets) t.vcstn->push_back(s);
  }
  q.vcnind->push_back(0);
  if (t.vcstn->empty()) t.vcstn->push_back(0);
  trov::trov_model().install_storage_hooks();
}

// The state in storage and tables, the Auxiliary Statement file open.
inline void set_up(const nlohmann::json& cvl, const nlohmann::json& description, const std::string& axs,
                   termination::status_ref st) {
  reset_run_state();
  trov_probe::use_request_data(request_from_cvl(cvl));
  auto& sim = mvinc1::sim();
  sim.echo1 = false;
  sim.kzc = false;
  sim.fmrhsc = false;
  qgmnz::allmnz2("p", 1 << 20, 1 << 20, 1 << 20, st);
  trov_test::use_equation_tables(st);
  use_description_tables(description);
  qgbas1::vars().isqgprog = true;
  fio::open_spec spec;
  spec.name = axs;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  if (fio::open(axsun, spec) != 0) throw std::runtime_error("cannot open " + axs);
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
// that ends the section (the next section's name; a record of four blanks is
// the references of a coefficient without arguments).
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
    } else if ((r.size() == 4 && r != "    ") || r == "(none)") {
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
  const trov::equation_block_context ctx{.axsun = axsun, .axtun = 61, .pgdoeq = pgdoeq, .strhnz = strhnz,
                                         .errmes = st};
  for (const auto& block : trov::trov_model().equation_blocks) {
    equation_blocks::run_block(block, ctx);
    if (st.is_error()) return;
  }
}

}  // namespace trov_walk
