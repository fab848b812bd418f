// The tiny model's library-built submatrices from a description: the
// Auxiliary files the writer makes of it, read back by the program's
// readers, and each record group of the equations section handed to the
// library's builder (qgcsm2w) over the tiny model's storage, in the
// condensed system's layout; the left-hand-side entries it stores are
// written out. Test equipment of the equation checker (tests/checker).
//
//   tiny_groups DESCRIPTION.json VALUES.json OUT.json
//
// DESCRIPTION: a description of the tiny model in the writer's form (its
// equations' terms the groups); VALUES: {"coefficients": {name: [values,
// first index fastest]}}; OUT: {"rows", "columns", "entries": [[row,
// column, value], ...] in the order stored, "counts": [[equation, variable,
// count], ...]}.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/run_state.h"
#include "base/stop.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "har/har_reader.h"
#include "lu/qgmnz.h"
#include "model/tiny_model.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "simstep/condensed_layout.h"
#include "simstep/submatrix_records.h"
#include "startup/unit_pool.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

using json = nlohmann::json;

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

void need(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

std::string record_text(std::int32_t unit) {
  std::vector<std::byte> b;
  if (fio::read_record(unit, b) != 0) return "(end of file)";
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

int run(const std::string& description, const std::string& values, const std::string& out_path) {
  const json model = read_json(description);
  const json vals = read_json(values);
  reset_run_state();
  std::string st(70, ' ');
  std::int32_t pool = 0;
  krunit("begin", pool, st);
  const auto dir = std::filesystem::temp_directory_path() / ("tiny_groups_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct remove_at_end {
    std::filesystem::path p;
    ~remove_at_end() {
      std::error_code ec;
      std::filesystem::remove_all(p, ec);
    }
  } work{dir};
  const std::string stem = (dir / "tiny").string();
  aux_writer::write_aux_files(model, stem, 1070);

  constexpr std::int32_t axsun = 1060, axtun = 1061;
  fio::open_spec spec;
  spec.name = stem + ".axs";
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  need(fio::open(axsun, spec) == 0, "cannot open " + spec.name);
  fio::open_spec hs;
  hs.name = stem + ".axt";
  hs.status = fio::file_status::old;
  hs.access = fio::file_access::stream;
  hs.form = fio::file_form::unformatted;
  need(fio::open(axtun, hs) == 0, "cannot open " + hs.name);
  read_header_methods::create_har_file_index(axtun);
  axs_header::counts counts;
  bool pgdocp = false;
  axs_header::qgraxs(axsun, axs_header::required_version, counts, pgdocp, st);
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", counts, datext, numucs, st);
  axt_tables::qgrxt2(axtun, "qg", counts, st);
  need(st == std::string(70, ' '), "the Auxiliary files do not read back: " + st);

  // Set sizes as the preliminary pass fixes them, the condensed system's
  // layout as the step lays it out, every submatrix needed.
  auto& q = qbqgcom1::vars();
  q.ssz.emplace();
  for (const auto& s : model.at("sets")) q.ssz->push_back(static_cast<std::int32_t>(s.at("elements").size()));
  const auto nvar = static_cast<std::size_t>(q.numvc), neq = static_cast<std::size_t>(q.numeq);
  q.ncp = std::vector<std::int32_t>(nvar, 0);
  q.colbf = std::vector<std::int32_t>(nvar, 0);
  q.neq = std::vector<std::int32_t>(neq, 0);
  q.rowbf = std::vector<std::int32_t>(neq, 0);
  auto span = [](auto& v) { return std::span(*v); };
  // Room for every component and every row: the products of the sizes.
  std::map<std::string, std::int32_t> set_size;
  for (const auto& s : model.at("sets")) set_size[s.at("name")] = static_cast<std::int32_t>(s.at("elements").size());
  auto components = [&](const json& row) {
    std::int32_t n = 1;
    for (const auto& a : row.value("args", json::array())) n *= set_size.at(a.get<std::string>());
    return n;
  };
  std::int32_t totcol = 0, totrow = 0;
  for (const auto& v : model.at("variables")) totcol += components(v);
  for (const auto& e : model.at("equations")) totrow += components(e);
  condensed_layout::layout_tables lt{q.numvc, span(q.vcnind), span(table::vars().vcstn), span(q.vcpgch),
                                     span(q.vcstat), q.numeq, span(q.eqnind), span(q.eqstn), span(q.eqpgch),
                                     span(q.eqstat), span(q.ssz), totcol, totrow};
  std::int32_t ncol = 0, nrow = 0;
  condensed_layout::qgpreq(lt, *q.ncp, *q.neq, *q.colbf, ncol, *q.rowbf, nrow, st);
  q.smnd = std::vector<char>(nvar, 'y');
  std::int32_t numcvc = 0;
  for (std::size_t v = 1; v <= nvar; ++v) numcvc += table_store::at(q.vcstat, static_cast<std::int32_t>(v)) == 'c';
  qbqgcom1::setup_condensed_equations(numcvc, st);

  // The coefficients in the model's storage, shapes from the set sizes.
  tiny_model::prepare_coefficient_tables();
  const auto& coefs = model.at("coefficients");
  for (std::size_t k = 0; k < coefs.size(); ++k) {
    const auto name = coefs[k].at("name").get<std::string>();
    if (!vals.at("coefficients").contains(name)) continue;
    const auto cs = static_cast<std::int32_t>(k + 1);
    tables_hooks::hooks().qgal1cv2(true, false, cs, st);
    auto& v = tiny_model::coefficient(cs);
    const auto& given = vals.at("coefficients").at(name);
    need(given.size() == v.size(), "coefficient " + name + " takes " + std::to_string(v.size()) + " values");
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = given[i].get<float>();
  }
  need(st == std::string(70, ' '), "the coefficients do not fit their storage: " + st);
  qgbas1::vars().isqgprog = true;
  qgmnz::allmnz2("p", 1000, 1000, 1000, st);
  qgmnz::vars().eqnz = 0;

  // The equations section, one record group per term of the equations in
  // the condensed system, as the equation blocks walk it.
  std::string rec;
  do rec = record_text(axsun);
  while (rec != "BEQS" && rec != "(end of file)");
  need(rec == "BEQS", "no equations section");
  std::int32_t groups = 0;
  for (const auto& e : model.at("equations")) {
    if (e.value("status", std::string("c")) == "c") groups += static_cast<std::int32_t>(e.value("terms", json::array()).size());
  }
  submatrix_records::pass_switches s;
  s.axsun = axsun;
  s.svef = true;
  std::int32_t strhnz = 0;
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  for (std::int32_t g = 0; g < groups; ++g) submatrix_records::qgcsm2w(s, step, strhnz, st);
  need(st == std::string(70, ' '), "the builder reports: " + st);
  need(record_text(axsun) == "BBSL", "record groups left over after the last term");

  json out;
  out["rows"] = nrow;
  out["columns"] = ncol;
  out["entries"] = json::array();
  const auto& g = qgmnz::vars();
  for (std::int32_t k = 0; k < g.eqnz; ++k) {
    const auto i = static_cast<std::size_t>(k);
    out["entries"].push_back({g.eqrow[i], g.eqcol[i], g.eqcoef[i]});
  }
  out["counts"] = json::array();
  for (std::int32_t cv = 1; cv <= numcvc; ++cv) {
    for (std::int32_t ce = 1; ce <= q.numceq; ++ce) {
      const float c = (*q.ceqrinfo)[static_cast<std::size_t>(ce - 1 + q.numceq * (cv - 1))];
      if (c >= 0) out["counts"].push_back({ce, cv, c});
    }
  }
  std::ofstream f(out_path);
  f << out.dump() << "\n";
  fio::close(axsun);
  fio::close(axtun);
  return f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tiny_groups DESCRIPTION.json VALUES.json OUT.json\n";
    return 2;
  }
  try {
    return run(argv[1], argv[2], argv[3]);
  } catch (const termination::run_stop& stop) {
    std::cerr << "tiny_groups: the run stopped (status " << stop.status << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tiny_groups: " << e.what() << "\n";
    return 1;
  }
}
