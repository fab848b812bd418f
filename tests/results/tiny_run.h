// The tiny test model at the point of a run where the result files are
// written: its tables read from the Auxiliary files the writer makes of the
// committed description, its data in the model's storage, the closure
// "exogenous p ; rest endogenous ;" with the shock p("food") = 10, and the
// solution of its equations worked out here in closed form:
//   E_x(c,r): x(c,r) = ELAS(c)*p(c)
//   E_t(r):   TOT(r)*t(r) = SUM(k,COM, VOUT(k,r)*(p(k) + x(k,r)))
// Sets COM (food, mfg, svc), REG (north, south), TRAD (food, mfg) in COM;
// variables p(COM), x(COM,REG), t(REG), all condensed percentage changes;
// levels: p from the constant 1.0, t from the coefficient TOT, x none.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "model/tiny_model.h"
#include "models/tiny/tiny_formulas.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "runfiles/qgun1.h"
#include "simstep/condensed_layout.h"
#include "support/cmf_store_fixture.h"
#include "support/hook_tables.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace tiny_run {

using json = nlohmann::json;

inline json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

class tiny_run_fixture : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    const json model = read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
    aux_writer::write_aux_files(model, dir.file("tiny"), 1070);
    read_tables();
    auto& q = qbqgcom1::vars();
    // The tables hold exactly what the Auxiliary files gave them.
    q.mmnst = q.numst;
    q.mmnss = q.numss;
    q.mmnrd = q.numrd;
    q.mmnig = q.numig;
    q.mmnfl = q.numfl;
    // The sets as the preliminary pass leaves them: sizes and known elements,
    // the map of TRAD in COM.
    q.ssz.emplace();
    for (const auto& st : model.at("sets")) q.ssz->push_back(static_cast<std::int32_t>(st.at("elements").size()));
    q.stelst = std::vector<char>(3, 'k');
    q.stadd = std::vector<std::int32_t>{1, 4, 6};
    mvinc3::vars().stel.emplace();
    for (const auto& st : model.at("sets"))
      for (const auto& e : st.at("elements")) mvinc3::vars().stel->emplace_back(e.get<std::string>());
    mvinc3::vars().mmel = static_cast<std::int32_t>(mvinc3::vars().stel->size());
    q.stszub = *q.ssz;
    q.stist = std::vector<std::int32_t>(3, 0);
    q.stistm = std::vector<fixed_text::text<6>>(3);
    q.ssios = std::vector<std::int64_t>{0};
    q.ssmpst = std::vector<std::int64_t>{1, 3};
    q.sspostsim = std::vector<char>{'n'};
    // The elements come with the Auxiliary files, from no data file.
    q.stelstorig = std::vector<char>(3, 'n');
    q.stelfn = std::vector<std::int32_t>(3, 0);
    q.stelhd = std::vector<fixed_text::text<4>>(3);
    q.sstp = std::vector<char>{'n'};
    q.ssenfn = std::vector<std::int32_t>{0};
    q.ssenhd = std::vector<fixed_text::text<4>>(1);
    mvinc6::vars().ssmp = std::vector<std::int64_t>{1, 2};
    mvinc6::vars().nssmp = mvinc6::vars().dssmp = 2;
    // The condensed system's layout.
    auto span = [](auto& v) { return std::span(*v); };
    q.ncp = std::vector<std::int32_t>(3, 0);
    q.colbf = std::vector<std::int32_t>(3, 0);
    q.neq = std::vector<std::int32_t>(2, 0);
    q.rowbf = std::vector<std::int32_t>(2, 0);
    condensed_layout::layout_tables lt{q.numvc, span(q.vcnind), span(table::vars().vcstn), span(q.vcpgch),
                                       span(q.vcstat), q.numeq, span(q.eqnind), span(q.eqstn), span(q.eqpgch),
                                       span(q.eqstat), span(q.ssz), ncol, nrow};
    std::int32_t totcol = 0, totrow = 0;
    condensed_layout::qgpreq(lt, *q.ncp, *q.neq, *q.colbf, totcol, *q.rowbf, totrow, st_);
    ASSERT_EQ(totcol, ncol);
    q.smnd = std::vector<char>(3, ' ');
    // The coefficients in the model's storage: VOUT and ELAS from the data,
    // TOT by its formula.
    tiny_model::prepare_coefficient_tables();
    const json base = read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny_data.json");
    for (const auto& a : base["arrays"]) {
      for (const auto& v : a["values"]) data_[a["header"]].push_back(v.get<float>());
    }
    tot_.assign(2, 0.0f);
    for (std::size_t r = 0; r < 2; ++r) {
      double s = 0.0;
      for (std::size_t c = 0; c < 3; ++c) s += data_["VOUT"][c + 3 * r];
      tot_[r] = static_cast<float>(s);
    }
    for (std::int32_t cs : {1, 3, 4}) tables_hooks::hooks().qgal1cv2(true, false, cs, st_);
    tiny_model::store().c00001 = data_["VOUT"];
    tiny_model::store().c00003 = data_["ELAS"];
    tiny_model::store().c00004 = tot_;
    qgbas1::vars().isqgprog = true;
    ASSERT_EQ(st_, test_support::blank70());

    closure();
    solve();
  }
  void TearDown() override {
    fio::close(axsun);
    fio::close(axtun);
    unit_pool_fixture::TearDown();
  }

  // The closure and the shock: p exogenous, p("food") shocked by 10.
  void closure() {
    auto& q = qbqgcom1::vars();
    auto& m = mvinc1::sim();
    // The tables of the condensed and backsolved variables, as the run
    // sizes them; the Auxiliary Table file's reader has filled the types of
    // the condensed variables.
    const auto cvctp = m.cvctp, bvctp = m.bvctp, cvcvpqtype = m.cvcvpqtype;
    m.cvctp.reset();
    m.bvctp.reset();
    m.cvcvpqtype.reset();
    mvinc1::allcvc(3, st_);
    mvinc1::allbvc(3, st_);
    mvinc1::allbvs(4, st_);
    if (cvctp) m.cvctp = cvctp;
    if (bvctp) m.bvctp = bvctp;
    if (cvcvpqtype) m.cvcvpqtype = cvcvpqtype;
    ASSERT_EQ(st_, test_support::blank70());
    ASSERT_GE(m.mmnbvc, 3);
    m.numcvc = m.numbvc = 3;
    for (std::int32_t v = 1; v <= 3; ++v) {
      const auto k = static_cast<std::size_t>(v - 1);
      (*m.bvcnam)[k] = (*m.cvcnam)[k] = table_store::at(q.vcnam, v);
      (*m.bvcncp)[k] = (*m.cvcncp)[k] = table_store::at(q.ncp, v);
      (*m.bvctp)[k] = table_store::at(q.vctp, v);
    }
    *m.excmp = {3, 0, 0};
    *m.endcmp = {0, 6, 2};
    *m.shcomp = {1, 0, 0};
    m.totcol = ncol;
    m.model = "TINY";
    m.vers = 1;
    m.modid = "the tiny test model";
    auto& m5 = mvinc5::vars();
    m5.mmlist = 20;
    m5.mmcomp = 6;
    m5.exlst = std::vector<std::int32_t>(20, 0);
    m5.endlst = std::vector<std::int32_t>(20, 0);
    m5.shlst = std::vector<std::int32_t>(20, 0);
    (*m5.shlst)[0] = 1;  // p("food")
    m5.texlst = m5.tndlst = 0;
    m5.tshlst = 1;
    m5.mmshk = 20;
    m5.shock = std::vector<float>(20, 0.0f);
    (*m5.shock)[0] = 10.0f;
    m5.tshock = 1;
    m5.nmstsl = 1;
    m5.mstsl = {1, 0, 0};
    qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("tiny.cnd"), 512);
  }

  // The solution of the equations for the shock, in double precision.
  void solve() {
    const auto& elas = data_["ELAS"];
    const auto& vout = data_["VOUT"];
    p_ = {10.0, 0.0, 0.0};
    x_.assign(6, 0.0);
    t_.assign(2, 0.0);
    for (std::size_t r = 0; r < 2; ++r) {
      double s = 0.0;
      for (std::size_t c = 0; c < 3; ++c) {
        x_[c + 3 * r] = elas[c] * p_[c];
        s += vout[c + 3 * r] * (p_[c] + x_[c + 3 * r]);
      }
      t_[r] = s / tot_[r];
    }
    solution_.clear();
    for (double v : p_) solution_.push_back(static_cast<float>(v));
    for (double v : x_) solution_.push_back(static_cast<float>(v));
    for (double v : t_) solution_.push_back(static_cast<float>(v));
    auto& m5 = mvinc5::vars();
    m5.qbcol = ncol;
    std::int32_t n = ncol + 1;
    mvinc5::allbnc(n, st_);
    std::copy(solution_.begin(), solution_.end(), m5.endsol->begin());
  }

  // The endogenous part of the solution: x then t.
  std::vector<float> endogenous() const { return std::vector<float>(solution_.begin() + 3, solution_.end()); }

  // The Command file of the run, as stored statements.
  void command_file(const std::vector<std::string>& statements) {
    std::string st = test_support::blank70();
    krscmf(true, st);
    krbas1::vars().cmdfil = "tiny.cmf";
    test_support::fill_cmf_store(statements);
  }

  void read_tables() {
    fio::open_spec spec;
    spec.name = dir.file("tiny") + ".axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
    har_test::open_har(axtun, dir.file("tiny") + ".axt", false);
    bool pgdocp = false;
    axs_header::qgraxs(axsun, axs_header::required_version, counts_, pgdocp, st_);
    std::string datext(40, ' ');
    std::int32_t numucs = 0;
    axt_tables::qgrxt1(axtun, "qg", counts_, datext, numucs, st_);
    axt_tables::qgrxt2(axtun, "qg", counts_, st_);
    ASSERT_EQ(st_, test_support::blank70());
  }

  static constexpr std::int32_t axsun = 1060, axtun = 1061;
  static constexpr int nrow = 8, ncol = 11;  // rows E_x(c,r), E_t(r); columns p(c), x(c,r), t(r)
  test_support::keep_table<tables_hooks::table> keep_{tables_hooks::hooks()};
  axs_header::counts counts_;
  std::map<std::string, std::vector<float>> data_;
  std::vector<float> tot_;
  std::vector<double> p_, x_, t_;
  std::vector<float> solution_;
  std::string st_ = test_support::blank70();
};

}  // namespace tiny_run
