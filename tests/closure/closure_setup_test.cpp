// The closure set-up on a two-variable part of the tiny test model (p(COM)
// and x(COM,REG) in the condensed system, the 6 equations E_x(COM,REG); the
// whole model is in tiny_command_files_test.cpp): the closure statements of
// its Command files give the expected letters and a valid closure; a closure
// with one exogenous component too many is reported by argument types and
// stops the run; at the terminal a closure is started, modified and used.
#include "closure/closure_setup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "startup/unit_pool.h"
#include "fileio/fio.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/run_sets_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/krcm.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "closure/step_data.h"

namespace {
// A step record over the run's tables, for a routine that reads the closure's sizes from it.
step_data::step_columns run_step() { return {mvinc5::vars(), mvinc1::sim()}; }
}  // namespace

namespace {

using test_support::run_captured;

bool setup_has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The closure statements of one of the tiny model's Command files, in their
// stored form (single blanks, ";" a word of its own).
std::vector<std::string> closure_statements_of(const std::string& cmf) {
  std::ifstream in(std::string(TROV_TEST_DATA) + "/../models/tiny/" + cmf);
  EXPECT_TRUE(in) << cmf;
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != "exogenous" && first != "endogenous" && first != "rest" && first != "swap") continue;
    std::string stored;
    for (std::string w = first; !w.empty(); w.clear(), words >> w) {
      if (w.size() > 1 && w.back() == ';') {
        stored += w.substr(0, w.size() - 1) + " ; ";
      } else {
        stored += w + " ";
      }
    }
    out.push_back(stored.substr(0, stored.size() - 1));
  }
  return out;
}

class TinyClosureTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    test_support::reset_around_each::SetUp();
    std::string st(70, ' ');
    krscmf(true, st);
    krsrec(false, st);
  }
  // Sets COM, REG and TRAD (a subset of COM).
  std::vector<std::string> stnam = {"COM", "REG", "TRAD"};
  std::vector<std::int32_t> ssz = {3, 2, 2};
  std::vector<std::int32_t> elad = {1, 4, 6};
  std::vector<std::string> stel = {"food", "mfg", "svc", "north", "south", "food", "mfg"};
  std::vector<char> sttp = {'n', 'n', 'n'};
  std::vector<std::string> stelst = {"k", "k", "k"};
  std::vector<std::int32_t> ssltsn = {3}, ssbgsn = {1};
  std::vector<std::int64_t> ssmpst = {1, 3}, ssios = {0}, ssmp = {1, 2};
  std::vector<std::string> vcnam = {"p", "x"};
  std::vector<closure_setup::text15> vname = {closure_setup::text15("p"), closure_setup::text15("x")};
  std::vector<std::string> cvclvn = {"", ""};
  std::vector<std::int32_t> vcnind = {1, 2}, vcstn = {1, 1, 2}, ncomp = {3, 6}, colbf = {0, 3};
  component_statements::model_tables t{.numst = 3,
                                       .stnam = stnam,
                                       .ssz = ssz,
                                       .elad = elad,
                                       .stel = stel,
                                       .sttp = sttp,
                                       .stelst = stelst,
                                       .numss = 1,
                                       .ssltsn = ssltsn,
                                       .ssbgsn = ssbgsn,
                                       .ssmpst = ssmpst,
                                       .ssios = ssios,
                                       .ssmp = ssmp,
                                       .numvc = 2,
                                       .vcnam = vcnam,
                                       .cvclvn = cvclvn,
                                       .vcnind = vcnind,
                                       .vcstn = vcstn};
  krdup1::name_list names{vcnam}, levels{cvclvn}, sets{stnam};
  // One equation block E_x(COM,REG), in the condensed system.
  std::vector<std::int32_t> eqnind = {2}, eqstn = {1, 2};
  std::vector<char> eqstat = {'c'};
  std::string letters = std::string(9, ' ');
  std::vector<std::int32_t> exog = std::vector<std::int32_t>(2, 0), endog = std::vector<std::int32_t>(2, 0);
  std::vector<std::int32_t> exlst = std::vector<std::int32_t>(9, 0), endlst = std::vector<std::int32_t>(9, 0);
  std::int32_t texlst = 0, tndlst = 0;
  std::string errmes = std::string(70, ' ');
  closure_setup::enini_result result;
  test_support::temp_dir dir;

  // Answers from a Stored-input file instead of a Command file.
  void answers(const std::vector<std::string>& lines, bool recovery) {
    const std::string path = dir.file("answers.sti");
    test_support::write_lines(path, lines);
    std::string st(70, ' ');
    std::int32_t unit = 0;
    krunit("new", unit, st);
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::old;
    spec.action = fio::file_action::read;
    ASSERT_EQ(fio::open(unit, spec), 0);
    krssti("u", unit, st);
    krsrec(recovery, st);
    krscmf(false, st);
  }

  // The run's tables after the preliminary pass, with p and x the condensed
  // variables, for qgen.
  void prepare_qgen() {
    using text12 = fixed_text::text<12>;
    auto& q = qbqgcom1::vars();
    q.numvc = 2;
    q.vcnam.emplace(vname);
    q.vcstat.emplace(std::vector<char>{'c', 'c'});
    q.vcnind.emplace(std::vector<std::int32_t>{1, 2, 0});
    q.vcstnp.emplace(std::vector<std::int32_t>{1, 2});
    q.ncp.emplace(ncomp);
    q.numcs = 2;
    q.csnam.emplace(std::vector<text12>{text12("VOUT"), text12("PLEV")});
    q.csdif.emplace(std::vector<std::int32_t>{0, 1});
    q.numeq = 1;
    q.eqnind.emplace(eqnind);
    q.eqstnp.emplace(std::vector<std::int32_t>{1});
    q.eqstn.emplace(eqstn);
    q.eqstat.emplace(eqstat);
    test_support::put_run_sets({{"COM", {"food", "mfg", "svc"}}, {"REG", {"north", "south"}}, {"TRAD", {"food", "mfg"}}},
                               {{"TRAD", "COM"}});
    table::vars().vcstn.emplace(vcstn);
    auto& s1 = mvinc1::sim();
    std::string st(70, ' ');
    mvinc1::allcvc(2, st);
    mvinc1::allbvc(2, st);
    mvinc1::allcvs(3, st);
    s1.numcvc = 2;
    s1.numbvc = 2;
    s1.totrow = 6;
    s1.pgdsim = true;
    std::int32_t n = 9;
    mvinc5::allmli(n, st);
    mvinc5::vars().mmcomp = 6;
    std::int32_t unit = 0;
    krunit("begin", unit, st);
    closure_setup::qgcvc('c', 2, vname, ncomp, *q.vcstat, 2, *s1.cvcnam, *s1.cvcncp, st);
    ASSERT_EQ(st, std::string(70, ' '));
  }

  test_support::run_result settle(const std::vector<std::string>& statements) {
    test_support::fill_cmf_store(statements);
    // As the complementarity closure rules leave it for every model.
    letters.assign(9, 'u');
    exog.assign(2, 0);
    endog.assign(2, 0);
    closure_setup::enini_args a;
    a.m.nvar = 2;
    a.m.ncomp = ncomp;
    a.m.vcnam = &names;
    a.m.colbf = colbf;
    a.m.levok = true;
    a.m.cvclvn = &levels;
    a.m.tables = &t;
    a.m.ssinav = true;
    a.vname = vname;
    a.nequat = 6;
    a.mmcomp = 6;
    a.mmncol = 9;
    a.c = closure_statements::closure_arrays{letters, exog, endog, 9, "MMLIST", exlst, &texlst, endlst, &tndlst};
    a.numeq = 1;
    a.eqnind = eqnind;
    a.eqstat = eqstat;
    a.eqstn = eqstn;
    a.cvcnin = vcnind;
    a.cvcstn = vcstn;
    a.stnam = &sets;
    a.ssz = ssz;
    return run_captured([&] { closure_setup::enini(a, result, krcm::store(), errmes); });
  }
};

TEST_F(TinyClosureTest, ClosureStatementsGiveAValidClosure) {
  struct row {
    std::vector<std::string> statements;
    std::string letters;  // p(food mfg svc), then x(COM,north), x(COM,south)
  };
  const std::vector<row> rows = {
      {closure_statements_of("sim.cmf"),
       "xxx"
       "nnn"
       "nnn"},
      {{"exogenous x(COM,\"north\") ;", "rest endogenous ;"},
       "nnn"
       "xxx"
       "nnn"},
      {{"exogenous p ;", "rest endogenous ;", "swap p(\"food\") = x(\"food\",\"north\") ;"},
       "nxx"
       "xnn"
       "nnn"},
      {{"endogenous x ;", "rest exogenous ;"},
       "xxx"
       "nnn"
       "nnn"},
      {{"exogenous x(TRAD,\"south\") p 3 ;", "rest endogenous ;"},
       "nnx"
       "nnn"
       "xxn"},
  };
  ASSERT_EQ(rows[0].statements, (std::vector<std::string>{"exogenous p ;", "rest endogenous ;"}));
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    const auto res = settle(r.statements);
    const std::string what = r.statements.front();
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_EQ(letters, r.letters) << what;
    EXPECT_TRUE(setup_has(res.out, "(Finished specifying closure.)")) << res.out;
    EXPECT_TRUE(setup_has(res.out, "   there are 3 exogenous and 6 endogenous.]")) << res.out;
    EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
  }
}

TEST_F(TinyClosureTest, OneExogenousComponentTooManyIsReportedAndStops) {
  const auto res = settle({"exogenous p x 1 ;", "rest endogenous ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.status, 0);
  EXPECT_EQ(letters,
            "xxx"
            "xnn"
            "nnn");
  const std::string& o = res.out;
  EXPECT_TRUE(setup_has(o,
                        "  Current Closure on Command file:\n    [Variables are grouped according to their set "
                        "arguments.]"))
      << o;
  EXPECT_TRUE(setup_has(o,
                        "! COM  [Size: 3.]\n !0 equations\n !0 variables with ALL components endogenous\n"
                        " Exogenous\n p\n  ;"))
      << o;
  EXPECT_TRUE(
      setup_has(o,
                "! COM*REG  [Size: 3x2=6.]\n !1 equations\n !0 variables with ALL components endogenous\n"
                " !1 var with SOME endog components.  (Total these endog comps is 5.)\n"
                " !Total equations here is 6. Total endog comps here is 5.\n"
                "  ?? Possible closure problem here ??\n Endogenous\n x\n  2 - 6\n  ;\n Exogenous\n x\n  1\n  ;"))
      << o;
  EXPECT_TRUE(setup_has(o, "  There may be a problem with the following 1 argument types:\n   COM*REG")) << o;
  EXPECT_TRUE(setup_has(o, " End of Closure on Command file.")) << o;
  EXPECT_TRUE(setup_has(o, " %% E-Environment not ok for using.")) << o;
  EXPECT_TRUE(setup_has(o, "   (You require 1 more endogenous.)")) << o;
  EXPECT_FALSE(setup_has(o, "Completed specifying a closure")) << o;
}

TEST_F(TinyClosureTest, AWholeClosureFromAFileExcludesClosureStatements) {
  for (const std::string source : {"use environment file old ;", "take closure from environment file old ;"}) {
    reset_run_state();
    SetUp();
    const auto res = settle({source, "exogenous p ;"});
    EXPECT_TRUE(res.stopped) << source;
    EXPECT_TRUE(setup_has(res.out, "cannot be used with statements:")) << res.out;
    EXPECT_EQ(errmes.substr(0, 29), "E-Error in command file input") << source;
  }
  reset_run_state();
  SetUp();
  const auto res = settle({"take closure from lu file a ;", "take closure from environment file b ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(setup_has(res.out, "Found more than one command beginning with")) << res.out;
  reset_run_state();
  SetUp();
  const auto lu = settle({"use lu file a ;"});
  EXPECT_TRUE(lu.stopped);
  EXPECT_TRUE(setup_has(lu.out, " Cannot use LU file here. Can only take closure from it.")) << lu.out;
}

// The whole choice of economic environment on the tiny model's tables as a
// run holds them: the condensed-system tables are prepared, every letter
// starts at "u" (the complementarity rules), the Command file's closure
// statements settle the closure in the run's arrays, and the pivot threshold
// is taken (the LU layer's default, with no statement for it).
TEST_F(TinyClosureTest, QgenSettlesTheClosureInTheRunsTables) {
  prepare_qgen();
  auto& s1 = mvinc1::sim();
  test_support::fill_cmf_store({"exogenous p ;", "rest endogenous ;", "method = euler ;"});
  std::string env(9, ' ');
  closure_setup::qgen_result out;
  const auto res = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(env,
            "xxx"
            "nnnnnn");
  EXPECT_EQ(std::vector<std::int32_t>(s1.excmp->begin(), s1.excmp->end()), (std::vector<std::int32_t>{3, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(s1.endcmp->begin(), s1.endcmp->end()), (std::vector<std::int32_t>{0, 6}));
  EXPECT_EQ(mvinc5::vars().texlst, 0);
  EXPECT_EQ(mvinc5::vars().tndlst, 0);
  EXPECT_EQ((*s1.cvclvn)[0].view(), "PLEV        ");
  EXPECT_EQ((*s1.cvclvn)[1].view(), std::string(12, ' '));
  EXPECT_EQ(std::vector<std::int32_t>(s1.cvcstn->begin(), s1.cvcstn->end()), vcstn);
  EXPECT_TRUE(setup_has(res.out, " CHOICE OF ECONOMIC ENVIRONMENT")) << res.out;
  EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
  EXPECT_FLOAT_EQ(out.uma28, 0.1f);  // no statement for it in the Command file
  EXPECT_FALSE(out.abtsim);
  EXPECT_FALSE(out.savelu);

  // The condensed-system count must agree with the status letters.
  s1.numcvc = 1;
  const auto bad = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_TRUE(setup_has(bad.out, "E - NUMCVC incorrect")) << bad.out;
}

// When the closure is given up, or there is nothing to simulate in a run
// that starts from existing Equations and BCV files, the simulation is
// abandoned and no pivot threshold is asked for.
TEST_F(TinyClosureTest, QgenAbandonsTheSimulation) {
  prepare_qgen();
  answers({"g"}, false);
  std::string env(9, ' ');
  closure_setup::qgen_result out;
  out.uma28 = -1.0f;
  auto res = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(out.abtsim);
  EXPECT_FLOAT_EQ(out.uma28, -1.0f);
  EXPECT_FALSE(setup_has(res.out, "save an")) << res.out;

  reset_run_state();
  SetUp();
  prepare_qgen();
  mvinc1::sim().pgdsim = false;
  test_support::fill_cmf_store({"exogenous p ;", "rest endogenous ;"});
  out = {};
  out.uma28 = -1.0f;
  res = run_captured(
      [&] { closure_setup::qgen("qg", true, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
  EXPECT_TRUE(out.abtsim);
  EXPECT_FLOAT_EQ(out.uma28, -1.0f);

  // The caller code is checked first.
  res = run_captured(
      [&] { closure_setup::qgen("xx", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(errmes.substr(0, 24), "E-Unexpected CALLER: xx ");
}

// Argument lists with a subset and an element name the components through
// the run's subset maps; without the subset tables they are refused.
TEST_F(TinyClosureTest, QgenTakesArgumentListsThroughTheRunsSubsetMaps) {
  prepare_qgen();
  const std::vector<std::string> statements = {R"(exogenous x(TRAD,"north") p("svc") ;)", "rest endogenous ;"};
  test_support::fill_cmf_store(statements);
  std::string env(9, ' ');
  closure_setup::qgen_result out;
  auto res = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, true, out, run_step(), krcm::store(), errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  // p(COM) then x(COM,REG), COM running fastest: food and mfg of north.
  EXPECT_EQ(env,
            "nnx"
            "xxnnnn");
  auto& s1 = mvinc1::sim();
  EXPECT_EQ(std::vector<std::int32_t>(s1.excmp->begin(), s1.excmp->end()), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;

  // The same statements when the caller has no subset tables.
  reset_run_state();
  SetUp();
  prepare_qgen();
  test_support::fill_cmf_store(statements);
  res = run_captured(
      [&] { closure_setup::qgen("qg", false, "trov 1.0", 0, false, env, false, out, run_step(), krcm::store(), errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(setup_has(res.out, "Set,subset and/or variable argument info is not available.")) << res.out;
}

// Without a Command file the closure is settled at the terminal: a start of
// all components exogenous or endogenous, the modification commands until it
// is valid, then used; or given up.
TEST_F(TinyClosureTest, AtTheTerminalAClosureIsStartedModifiedAndUsed) {
  struct row {
    std::vector<std::string> lines;
    bool recovery;
    bool giveup;
  };
  const std::vector<row> rows = {
      {{"n", "m", "sx p", "f", "u"}, false, false},
      {{"x", "", "sn x", "f", ""}, false, false},
      {{"x", "s", "n", "m", "sx p", "f", "u"}, true, false},  // started again
      {{"g", "n", "g", "y"}, true, true},                     // not sure the first time
      {{"g"}, false, true},
  };
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    answers(r.lines, r.recovery);
    const auto res = settle({});
    const std::string what = r.lines.front() + " ... " + r.lines.back();
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_EQ(result.giveup, r.giveup) << what;
    if (r.giveup) {
      EXPECT_FALSE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
      continue;
    }
    EXPECT_EQ(letters, "xxx" "nnnnnn") << what;
    EXPECT_EQ(exog, (std::vector<std::int32_t>{3, 0})) << what;
    EXPECT_EQ(endog, (std::vector<std::int32_t>{0, 6})) << what;
    EXPECT_TRUE(setup_has(res.out, "How do you want to start specifying your closure ?")) << res.out;
    EXPECT_TRUE(setup_has(res.out, "(Finished specifying closure.)")) << res.out;
    EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
  }
}

// The closure by prompts at the terminal: all, some or none of the
// components of each variable in turn become exogenous, the rest endogenous.
TEST_F(TinyClosureTest, AtTheTerminalAClosureByPrompts) {
  struct row {
    std::vector<std::string> lines;
    std::vector<std::int32_t> exog, exlst, endog, endlst;
  };
  const std::vector<row> rows = {
      {{"p", "a", "n", "u"}, {3, 0}, {}, {0, 6}, {}},
      {{"p", "n", "s", "3", "1 2 3", "u"}, {0, 3}, {1, 2, 3}, {3, 3}, {4, 5, 6}},
      {{"p", "s", "1", "2", "s", "2", "4 6", ""}, {1, 2}, {2, 4, 6}, {2, 4}, {1, 3, 1, 2, 3, 5}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    SetUp();
    answers(r.lines, false);
    const auto res = settle({});
    const std::string what = r.lines[1] + " " + r.lines[2];
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_FALSE(result.giveup) << what;
    EXPECT_EQ(exog, r.exog) << what;
    EXPECT_EQ(endog, r.endog) << what;
    EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + texlst), r.exlst) << what;
    EXPECT_EQ(std::vector<std::int32_t>(endlst.begin(), endlst.begin() + tndlst), r.endlst) << what;
    EXPECT_TRUE(setup_has(res.out, "CHOICE OF WHICH  VARIABLES YOU WANT")) << res.out;
    EXPECT_TRUE(setup_has(res.out, "(Completed specifying a closure.)")) << res.out;
  }
}

}  // namespace

