// The tiny model's Command files as a table, from the Command-file check to
// the shock vector of every pass: each file (sim.cmf, gragg.cmf, and sim.cmf
// with its closure or shock statements replaced) is read by the Command-file
// check into the statement store; the census says what it holds (qgclos);
// the choice of economic environment settles the closure on the model's
// tables (qgcvc, qgen), or reports a closure with one exogenous component
// too many and stops; the shocks driver takes the shock statements (qgshk)
// and writes the shock section of the work file; every pass of every
// calculation of the file's method and steps gets its shock vector and
// status letters (qgprs); and a file without a verbal description is
// refused when the description is asked for (lnvdcf).
//
// The model's tables are made from the tiny model's description and data
// (tests/models/tiny): sets COM (food mfg svc), REG (north south) and TRAD
// (food mfg, a subset of COM); coefficients VOUT(COM,REG), VEXP(TRAD,REG),
// ELAS(COM), TOT(REG) = the sum of VOUT over COM, SHARE(COM,REG); the
// condensed variables p(COM) (ORIG_LEVEL 1), x(COM,REG) and t(REG) (levels
// TOT), all percentage changes; equations E_x(COM,REG) and E_t(REG). Columns:
// p 1-3, x 4-9 (COM fastest, north first), t 10-11; 8 equations, so a valid
// closure has 3 exogenous components.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "closure/closure_census.h"
#include "closure/closure_setup.h"
#include "closure/shock_driver.h"
#include "closure/shock_passes.h"
#include "closure/verbal_description.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/har_put.h"
#include "startup/unit_pool.h"
#include "support/cmf_check_fixture.h"
#include "support/file_fixtures.h"
#include "support/run_sets_fixture.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/krcm.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "closure/step_data.h"

namespace {
// A step record over the run's tables, for a routine that reads the closure's sizes from it.
step_data::step_columns run_step() { return {mvinc5::vars(), mvinc1::sim()}; }
}  // namespace

namespace {

using test_support::run_captured;
using text12 = fixed_text::text<12>;
using text15 = fixed_text::text<15>;

constexpr std::int32_t swkun = 9181;
constexpr std::int32_t har_unit = 9182;
constexpr std::int32_t ncol = 11;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

nlohmann::json read_json(const std::string& name) {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/" + name);
  EXPECT_TRUE(in) << name;
  return nlohmann::json::parse(in);
}

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool begins(const std::string& line, std::initializer_list<const char*> words) {
  std::istringstream in(line);
  std::string first;
  in >> first;
  for (const char* w : words) {
    if (first == w) return true;
  }
  return false;
}

// One of the tiny model's Command files, its closure statements and its shock
// statements replaced when replacements are given, further lines appended.
std::vector<std::string> command_file(const std::string& name, const std::vector<std::string>& closure = {},
                                      const std::vector<std::string>& shocks = {},
                                      const std::vector<std::string>& more = {}) {
  std::vector<std::string> out;
  bool closure_put = false, shocks_put = false;
  for (const auto& line : file_lines(name)) {
    if (!closure.empty() && begins(line, {"exogenous", "endogenous", "rest", "swap"})) {
      if (!closure_put) out.insert(out.end(), closure.begin(), closure.end());
      closure_put = true;
      continue;
    }
    if (!shocks.empty() && begins(line, {"shock"})) {
      if (!shocks_put) out.insert(out.end(), shocks.begin(), shocks.end());
      shocks_put = true;
      continue;
    }
    out.push_back(line);
  }
  EXPECT_EQ(closure_put, !closure.empty()) << name;
  EXPECT_EQ(shocks_put, !shocks.empty()) << name;
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// The words after "keyword =" of the one stored statement beginning keyword.
std::vector<std::string> setting(const std::vector<std::string>& statements, const std::string& keyword) {
  for (const auto& s : statements) {
    if (s.rfind(keyword + " = ", 0) != 0) continue;
    std::istringstream in(s.substr(keyword.size() + 3));
    std::vector<std::string> words;
    for (std::string w; in >> w && w != ";";) words.push_back(w);
    return words;
  }
  return {};
}

class TinyCommandFilesTest : public test_support::value_model {
 protected:
  // The record the shock statements' arguments refer to (over the run's
  // tables).
  step_data::step_columns run_step_{mvinc5::vars(), mvinc1::sim()};
  void SetUp() override {
    value_model::SetUp();
    const auto model = read_json("tiny.json");
    std::vector<test_support::set_def> sets;
    std::vector<test_support::run_set> run_sets;
    for (const auto& s : model["sets"]) {
      const auto elements = s["elements"].get<std::vector<std::string>>();
      sets.push_back({s["name"], static_cast<std::int32_t>(elements.size()), elements});
      run_sets.push_back({s["name"], elements});
    }
    const auto set_number = [&](const std::string& n) {
      for (std::size_t k = 0; k < sets.size(); ++k) {
        if (sets[k].name == n) return static_cast<std::int32_t>(k + 1);
      }
      ADD_FAILURE() << n;
      return 0;
    };
    const auto numbers = [&](const nlohmann::json& args) {
      std::vector<std::int32_t> out;
      for (const auto& a : args) out.push_back(set_number(a));
      return out;
    };
    std::vector<test_support::cs_def> cs;
    for (const auto& c : model["coefficients"]) cs.push_back({c["name"], 'r', numbers(c["args"])});
    std::vector<test_support::vc_def> vc;
    for (const auto& v : model["variables"]) vc.push_back({v["name"], numbers(v["args"]), 'c'});
    build(sets, cs, vc);
    std::vector<std::pair<std::string, std::string>> subsets;
    for (const auto& s : model["subsets"]) subsets.emplace_back(s["small"], s["big"]);
    test_support::put_run_sets(run_sets, subsets);

    auto& q = qbqgcom1::vars();
    const auto ncs = q.numcs;
    const auto cs_number = [&](const std::string& n) {
      for (std::int32_t k = 1; k <= ncs; ++k) {
        if ((*q.csnam)[static_cast<std::size_t>(k - 1)].trimmed() == n) return k;
      }
      ADD_FAILURE() << n;
      return 0;
    };
    // The coefficients' values after the first pass's reads and formulas.
    q.csdim = std::vector<std::int32_t>(static_cast<std::size_t>(ncs) * 7, 1);
    for (std::int32_t k = 1; k <= ncs; ++k) {
      allocate(k);
      const auto args = cs_sets(k);
      for (std::size_t d = 0; d < args.size(); ++d) {
        (*q.csdim)[d * static_cast<std::size_t>(ncs) + static_cast<std::size_t>(k - 1)] =
            (*q.ssz)[static_cast<std::size_t>(args[d] - 1)];
      }
    }
    q.cscalc = std::vector<char>(static_cast<std::size_t>(ncs), 'y');
    const auto data = read_json("tiny_data.json");
    for (const auto& a : data["arrays"]) {
      auto& r = cs_store[static_cast<std::size_t>(cs_number(a["header"]) - 1)].r;
      const auto v = a["values"].get<std::vector<float>>();
      std::copy(v.begin(), v.end(), r.begin());
    }
    const auto& vout = cs_store[static_cast<std::size_t>(cs_number("VOUT") - 1)].r;
    auto& tot = cs_store[static_cast<std::size_t>(cs_number("TOT") - 1)].r;
    for (std::size_t r = 0; r < 2; ++r) tot[r] = vout[3 * r] + vout[3 * r + 1] + vout[3 * r + 2];
    ASSERT_EQ(tot, (std::vector<float>{60, 75}));

    // Variables: sizes, levels, types; which coefficient holds a levels value.
    const auto nvc = q.numvc;
    q.ncp = std::vector<std::int32_t>();
    q.vclev = std::vector<std::int32_t>();
    q.vclevc = std::vector<fixed_text::text<16>>();
    q.csdif = std::vector<std::int32_t>(static_cast<std::size_t>(ncs), 0);
    std::string types, vpq;
    for (std::int32_t v = 1; v <= nvc; ++v) {
      const auto& d = model["variables"][static_cast<std::size_t>(v - 1)];
      q.ncp->push_back(static_cast<std::int32_t>(count(vc_sets(v))));
      if (d.contains("levels")) {
        const auto lev = cs_number(d["levels"]);
        q.vclev->push_back(lev);
        (*q.csdif)[static_cast<std::size_t>(lev - 1)] = v;
        q.vclevc->emplace_back();
      } else if (d.contains("levels_value")) {
        q.vclev->push_back(-1);
        q.vclevc->emplace_back(d["levels_value"].get<std::string>());
      } else {
        q.vclev->push_back(0);
        q.vclevc->emplace_back();
      }
      types += d["change"].get<std::string>();
      vpq += d.contains("vpq") ? d["vpq"].get<std::string>() : std::string(" ");
    }
    ASSERT_EQ(*q.ncp, (std::vector<std::int32_t>{3, 6, 2}));
    // Equations and their argument sets.
    q.numeq = static_cast<std::int32_t>(model["equations"].size());
    q.eqnind = std::vector<std::int32_t>();
    q.eqstnp = std::vector<std::int32_t>();
    q.eqstn = std::vector<std::int32_t>();
    q.eqstat = std::vector<char>();
    std::int32_t rows = 0;
    for (const auto& e : model["equations"]) {
      const auto args = numbers(e["args"]);
      q.eqnind->push_back(static_cast<std::int32_t>(args.size()));
      q.eqstnp->push_back(static_cast<std::int32_t>(q.eqstn->size()) + 1);
      q.eqstn->insert(q.eqstn->end(), args.begin(), args.end());
      q.eqstat->push_back('c');
      rows += static_cast<std::int32_t>(count(args));
    }
    ASSERT_EQ(rows, 8);

    // The condensed system as the preliminary pass leaves it.
    std::string st(70, ' ');
    auto& s1 = mvinc1::sim();
    mvinc1::allcvc(nvc, st);
    mvinc1::allbvc(nvc, st);
    mvinc1::allcvs(static_cast<std::int32_t>(table::vars().vcstn->size()), st);
    s1.numcvc = s1.numbvc = nvc;
    s1.totrow = rows;
    s1.totcol = ncol;
    s1.pgdsim = true;
    std::copy(types.begin(), types.end(), s1.cvctp->begin());
    std::copy(vpq.begin(), vpq.end(), s1.cvcvpqtype->begin());
    auto& s5 = mvinc5::vars();
    std::int32_t n = ncol, nrow = rows;
    mvinc5::allmli(n, st);
    s5.mmcomp = 6;
    s5.mmshk = ncol;
    s5.shock = std::vector<float>(ncol, -1.0f);
    s5.mmsbt = 1;
    mvinc5::allmnc(n, st);
    mvinc5::allmnr(nrow, st);
    mvinc5::all_mstsol(nrow, st);
    ASSERT_EQ(fixed_text::trim_right(st), "");
    std::int32_t unit = 0;
    krunit("begin", unit, st);
    krscmf(true, st);
    krsrec(false, st);
  }
  void TearDown() override {
    fio::close(swkun);
    value_model::TearDown();
  }

  void write_har(const std::string& path, std::string_view header, const std::vector<float>& values) {
    har_test::open_har(har_unit, path, true);
    putheaders::putv3haess_args a;
    a.unitnr = har_unit;
    a.header = header;
    a.numdims = 1;
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    a.dimarray[0] = a.hmtowritearray[0] = static_cast<std::int64_t>(values.size());
    a.writefromsingle = true;
    std::vector<float> v = values;
    a.singlearr = v;
    std::string st(70, ' ');
    putheaders::putv3haess(a, st);
    har_test::close_har(har_unit);
  }

  test_support::temp_dir dir;
  std::string errmes = std::string(70, ' ');
};

// The share of a total percentage change w that the k-th pass of an N-step
// calculation receives: the level moves by w/N on every pass, from 100 to
// 100 + w; the pass moves it from 100 + (k-1) w/N. Gragg's closing pass
// (k = N + 1) starts from the level at the end.
double pass_share(double w, std::int32_t nstep, std::int32_t k) {
  return 100.0 * (w / nstep) / (100.0 + (k - 1) * w / nstep);
}

struct row {
  std::string what;
  std::vector<std::string> lines;
  bool isfnlv;
  std::string letters;  // p, x, t; empty: the closure is invalid and stops the run
  std::vector<std::int32_t> shcomp, shlst;
  std::vector<double> shock;  // the total shocks in shock order
  bool verbal = false;        // the file holds a verbal description
};

TEST_F(TinyCommandFilesTest, FromTheCommandFileToTheShocksOfEveryPass) {
  const std::string shk = dir.file("shk.har");
  write_har(shk, "PSHK", {1.5f, 2.5f, 3.5f});
  const std::string p_exogenous = "xxx" "nnnnnn" "nn";
  const std::vector<row> rows = {
      {"sim.cmf", command_file("sim.cmf"), false, p_exogenous, {1, 0, 0}, {1}, {10}},
      {"gragg.cmf", command_file("gragg.cmf"), false, p_exogenous, {1, 0, 0}, {1}, {10}},
      {"values listed", command_file("sim.cmf", {}, {"shock p = 1 2 3 ;"}), false, p_exogenous, {3, 0, 0}, {}, {1, 2, 3}},
      {"uniform", command_file("sim.cmf", {}, {"shock p = uniform 5 ;"}), false, p_exogenous, {3, 0, 0}, {}, {5, 5, 5}},
      {"final level on ORIG_LEVEL 1", command_file("sim.cmf", {}, {R"(final_level p("food") = 1.1 ;)"}), true,
       p_exogenous, {1, 0, 0}, {1}, {100.0 * (static_cast<double>(1.1f) - 1.0)}},
      {"change", command_file("sim.cmf", {}, {R"(change p("mfg") = 0.5 ;)"}), true, p_exogenous, {1, 0, 0}, {2}, {50}},
      {"percent change", command_file("sim.cmf", {}, {R"(percent_change p("svc") = 3 ;)"}), true, p_exogenous,
       {1, 0, 0}, {3}, {3}},
      {"additional shock compounds",
       command_file("sim.cmf", {}, {R"(shock p("food") = 10 ;)", R"(ashock p("food") = 10 ;)"}), false, p_exogenous,
       {1, 0, 0}, {1}, {21}},
      {"target shock replaces",
       command_file("sim.cmf", {}, {"shock p = uniform 5 ;", R"(tshock p("svc") = 2 ;)"}), false, p_exogenous,
       {3, 0, 0}, {}, {5, 5, 2}},
      {"Header Array file", command_file("sim.cmf", {}, {"shock p = file \"" + shk + "\" header \"PSHK\" ;"}), false,
       p_exogenous, {3, 0, 0}, {}, {1.5, 2.5, 3.5}},
      {"select from, argument lists",
       command_file("sim.cmf", {R"(exogenous x(TRAD,"north") p("svc") ;)", "rest endogenous ;"},
                    {"shock x = select from 1 2 3 4 5 6 ;"}),
       false, "nnx" "xxnnnn" "nn", {0, 2, 0}, {1, 2}, {1, 2}},
      {"final level on the levels coefficient",
       command_file("sim.cmf", {R"(exogenous p("food") t ;)", "rest endogenous ;"},
                    {R"(final_level t("south") = 90 ;)"}),
       true, "xnn" "nnnnnn" "xx", {0, 0, 1}, {2}, {20}},
      {"coefficient values",
       command_file("sim.cmf", {R"(exogenous p("food") t ;)", "rest endogenous ;"}, {"shock t = coefficient TOT ;"}),
       true, "xnn" "nnnnnn" "xx", {0, 0, 2}, {}, {60, 75}},
      {"swap",
       command_file("sim.cmf", {"exogenous p ;", "rest endogenous ;", R"(swap p("food") = t("north") ;)"},
                    {R"(shock t("north") = 4 ;)"}),
       false, "nxx" "nnnnnn" "xn", {0, 0, 1}, {1}, {4}},
      {"one exogenous component too many",
       command_file("sim.cmf", {R"(exogenous p x("food","north") ;)", "rest endogenous ;"}), false, "", {}, {}, {}},
      {"verbal description",
       command_file("sim.cmf", {}, {}, {"verbal description = The price of food rises by 10 per cent ;"}), false,
       p_exogenous, {1, 0, 0}, {1}, {10}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    errmes.assign(70, ' ');
    const auto cmf = test_support::run_cmf_check(r.lines);
    ASSERT_FALSE(cmf.counting.stopped || cmf.storing.stopped) << cmf.counting.out << cmf.storing.out;
    ASSERT_EQ(fixed_text::trim_right(cmf.errmes), "") << cmf.storing.out;

    // The census.
    bool doclos = false, doshck = false, isfnlv = !r.isfnlv;
    auto res = run_captured([&] { closure_census::qgclos(doclos, doshck, isfnlv, krcm::store(), errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(doclos);
    EXPECT_TRUE(doshck);
    EXPECT_EQ(isfnlv, r.isfnlv);

    // The closure.
    auto& q = qbqgcom1::vars();
    auto& s1 = mvinc1::sim();
    auto& s5 = mvinc5::vars();
    std::string st(70, ' ');
    closure_setup::qgcvc('c', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, s1.numcvc, *s1.cvcnam, *s1.cvcncp, st);
    std::string env(ncol, ' ');
    closure_setup::qgen_result out;
    res = run_captured(
        [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
    if (r.letters.empty()) {
      EXPECT_TRUE(res.stopped);
      EXPECT_NE(res.status, 0);
      EXPECT_TRUE(has(res.out, "  Current Closure on Command file:")) << res.out;
      EXPECT_TRUE(has(res.out, "  ?? Possible closure problem here ??")) << res.out;
      EXPECT_TRUE(has(res.out, " End of Closure on Command file.")) << res.out;
      EXPECT_TRUE(has(res.out, "   (You require 1 more endogenous.)")) << res.out;
      EXPECT_FALSE(has(res.out, "(Completed specifying a closure.)")) << res.out;
      continue;
    }
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(env, r.letters);
    EXPECT_TRUE(has(res.out, "   there are 3 exogenous and 8 endogenous.]")) << res.out;
    EXPECT_TRUE(has(res.out, "(Completed specifying a closure.)")) << res.out;

    // The method and steps of the file; Gragg's method when none is named.
    const auto method_words = setting(cmf.statements, "method");
    const std::string method = method_words.empty() ? "gragg" : method_words.front();
    std::vector<std::int32_t> steps;
    for (const auto& w : setting(cmf.statements, "steps")) steps.push_back(std::stoi(w));
    ASSERT_FALSE(steps.empty());
    s5.nmstsl = static_cast<std::int32_t>(steps.size());
    for (std::size_t m = 0; m < steps.size(); ++m) s5.mstsl[m] = steps[m];
    const std::int32_t closing = method == "gragg" ? 1 : 0;

    // The shocks, into the work file's section.
    {
      fio::open_spec spec;
      spec.name = dir.file("run.swk");
      spec.status = fio::file_status::replace;
      spec.access = fio::file_access::sequential;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(swkun, spec), 0);
    }
    shock_driver::qgshk_args a{.step = run_step_};
    a.swkun = swkun;
    a.npassa = steps.front() + closing;
    a.ssinav = true;
    krunit("new", a.shun, st);  // the run's unit for shock files
    res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(has(res.out, " SHOCKS\n")) << res.out;
    EXPECT_EQ(*s1.shcomp, r.shcomp);
    EXPECT_EQ(std::vector<std::int32_t>(s5.shlst->begin(), s5.shlst->begin() + s5.tshlst), r.shlst);
    ASSERT_EQ(s5.tshock, static_cast<std::int32_t>(r.shock.size()));
    for (std::size_t k = 0; k < r.shock.size(); ++k) EXPECT_NEAR((*s5.shock)[k], r.shock[k], 1e-5 * r.shock[k]) << k;

    // The columns the shocks fall on, and the letters of every pass.
    std::vector<double> total(ncol, 0.0);
    std::string letters = env;
    {
      std::int32_t offset = 0;
      std::size_t lpos = 0, spos = 0;
      for (std::size_t v = 0; v < 3; ++v) {
        const std::int32_t size = (*s1.cvcncp)[v];
        for (std::int32_t j = 1; j <= r.shcomp[v]; ++j) {
          const std::int32_t col = offset + (r.shcomp[v] == size ? j : r.shlst[lpos++]);
          total[static_cast<std::size_t>(col - 1)] = r.shock[spos++];
          letters[static_cast<std::size_t>(col - 1)] = 's';
        }
        offset += size;
      }
    }
    const auto expect_vector = [&](const std::vector<float>& x, std::int32_t nstep, std::int32_t k,
                                   const std::string& which) {
      for (std::size_t col = 0; col < static_cast<std::size_t>(ncol); ++col) {
        const double want = total[col] == 0.0 ? 0.0 : pass_share(total[col], nstep, k);
        EXPECT_NEAR(x[col], want, 2e-6 * std::abs(want) + 1e-7)
            << which << " column " << col + 1 << " pass " << k << " of " << nstep;
      }
    };
    for (std::int32_t m = 1; m <= s5.nmstsl; ++m) {
      const std::int32_t nstep = steps[static_cast<std::size_t>(m - 1)];
      for (std::int32_t k = 1; k <= nstep + closing; ++k) {
        shock_passes::qgprs_args pa;
        pa.swkun = swkun;
        pa.kstep = pa.kstepa = k;
        pa.nstep = nstep;
        pa.kmstsl = m;
        pa.strhs = true;
        pa.setting.meth0 = method;
        res = run_captured([&] {
          step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
          shock_passes::qgprs(pa, step, errmes);
        });
        ASSERT_FALSE(res.stopped) << "calculation " << m << " pass " << k << res.out;
        expect_vector(std::vector<float>(s5.xshock->begin(), s5.xshock->begin() + ncol), nstep, k, "xshock");
        std::string shenv;
        for (std::int32_t col = 1; col <= ncol; ++col) shenv += mvinc5::shenv_view()(col, 1);
        EXPECT_EQ(shenv, letters) << "calculation " << m << " pass " << k;
        // Left-hand-side columns: the endogenous ones, numbered in order.
        std::int32_t next = 0;
        for (std::int32_t col = 1; col <= ncol; ++col) {
          EXPECT_EQ((*s5.lhsmap)[static_cast<std::size_t>(col - 1)],
                    letters[static_cast<std::size_t>(col - 1)] == 'n' ? ++next : 0);
        }
        if (m == 1 && k == 1) {
          // The first pass also gives the first passes of the other calculations.
          if (s5.nmstsl > 1) {
            expect_vector(std::vector<float>(s5.xshoc2->begin(), s5.xshoc2->begin() + ncol), steps[1], 1, "xshoc2");
          }
          if (s5.nmstsl > 2) {
            expect_vector(std::vector<float>(s5.xshoc3->begin(), s5.xshoc3->begin() + ncol), steps[2], 1, "xshoc3");
          }
        }
      }
    }
    fio::close(swkun);

    // The verbal description the Solution file asks for.
    const verbal_description::run_facts facts{method, s5.nmstsl, std::span<const std::int32_t>(steps), 1, false};
    res = run_captured([&] { verbal_description::lnvdcf(krcm::store(), facts, errmes); });
    if (r.verbal) {
      ASSERT_FALSE(res.stopped) << res.out;
      EXPECT_TRUE(has(res.out, "The price of food rises by 10 per cent")) << res.out;
      EXPECT_TRUE(has(res.out, "[Solution method is " + method + ". Steps = 2,4,6.]")) << res.out;
    } else {
      EXPECT_TRUE(res.stopped);
      EXPECT_NE(res.status, 0);
      EXPECT_TRUE(has(res.out, " Verbal description missing.")) << res.out;
      EXPECT_EQ(fixed_text::trim_right(errmes), "E-no verbal description");
    }
    TearDown();
  }
}

// A change of a percentage-change variable whose level is zero cannot be
// made; the message names the levels coefficient and the component's
// elements.
TEST_F(TinyCommandFilesTest, AChangeFromAZeroLevelIsRefused) {
  auto& q = qbqgcom1::vars();
  for (std::int32_t k = 1; k <= q.numcs; ++k) {
    if ((*q.csnam)[static_cast<std::size_t>(k - 1)].trimmed() == "TOT") cs_store[static_cast<std::size_t>(k - 1)].r[1] = 0;
  }
  const auto cmf = test_support::run_cmf_check(command_file(
      "sim.cmf", {R"(exogenous p("food") t ;)", "rest endogenous ;"}, {R"(change t("south") = 5 ;)"}));
  ASSERT_EQ(fixed_text::trim_right(cmf.errmes), "") << cmf.storing.out;
  auto& s1 = mvinc1::sim();
  std::string st(70, ' ');
  closure_setup::qgcvc('c', q.numvc, *q.vcnam, *q.ncp, *q.vcstat, s1.numcvc, *s1.cvcnam, *s1.cvcncp, st);
  std::string env(ncol, ' ');
  closure_setup::qgen_result out;
  auto res = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  fio::open_spec spec;
  spec.name = dir.file("run.swk");
  spec.status = fio::file_status::replace;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(swkun, spec), 0);
  shock_driver::qgshk_args a{.step = run_step_};
  a.swkun = swkun;
  a.ssinav = true;
  res = run_captured([&] { shock_driver::qgshk(a, krcm::store(), errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(has(res.out, " Original levels value of TOT(south) is zero.")) << res.out;
  EXPECT_TRUE(has(res.out, "  Cannot change value by 5.000000 via a percentage-change shock.")) << res.out;
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-CHANGE not possible via %-change shock");
}

}  // namespace
