// The block runner and the statement frame, on the tiny model's block and
// formula routines (tests/models/tiny/tiny_formulas.*): values against an
// independent computation, action flags, echo, the pass gate, the memory
// bracket, the call-stack label and the division rule's error record.
#include "statements/statement_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/termination_types.h"
#include "diagnostics/aritherror.h"
#include "models/tiny/tiny_formulas.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "values/action_flags.h"

namespace {

using statement_blocks::block_context;
using statement_blocks::block_row;
using statement_blocks::row_kind;
using test_support::current;
using test_support::run_captured;

class StatementBlocksTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    std::feclearexcept(FE_ALL_EXCEPT);
    auto& c = qbqgcom1::vars();
    // Statements 1 to 11 carried out, the equations (12, 13) and the
    // post-sim part (14 to 17) not.
    c.numig = c.mmnig = 17;
    c.doig = std::vector<char>(11, 'y');
    c.doig->resize(17, 'n');
    c.numst = c.mmnst = 3;
    c.ssz = std::vector<std::int32_t>{3, 2, 2};
    auto& s = tiny_model::store();
    s.c00001 = {10, 20, 30, 15, 25, 35};  // VOUT(COM,REG) as in tiny_data.json
    s.c00004.assign(2, -7.0F);
    s.c00005.assign(6, -7.0F);
    auto& sim = mvinc1::sim();
    sim.zdzval = 0.25F;
    current<StatementBlocksTest>::test = this;
    // The library's statement services, standing in for their owners: they
    // log what they are called with.
    auto& h = statement_blocks::hooks();
    h.qgdorwd = [](std::int32_t ig, termination::status_ref) { log("rwd " + std::to_string(ig)); };
    h.qgst = [](std::string_view caller, std::int32_t ig, bool sertab, termination::status_ref) {
      log("st " + std::string(caller) + " " + std::to_string(ig) + (sertab ? " T" : " F"));
    };
    h.qgniss = [](std::int32_t ig, termination::status_ref) { log("ss " + std::to_string(ig)); };
    h.qgchmembefig = [](std::int32_t ig, termination::status_ref) { log("bef " + std::to_string(ig)); };
    h.qgchmemaftig = [](std::int32_t ig, termination::status_ref) {
      log("aft " + std::to_string(ig) + " depth " + std::to_string(kr_callinfo::stack_depth()));
    };
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t axtun, termination::status_ref) {
      log("qgier " + std::to_string(ier) + " " + std::to_string(axtun));
    };
    h.qbedz = [](std::int32_t nzdz, float zdzval, std::int32_t nndz, float, std::string_view kind,
                 termination::status_ref) {
      log("qbedz " + std::to_string(nzdz) + " " + std::to_string(nndz) + " " + std::to_string(zdzval) + " " +
          std::string(kind));
    };
  }
  void TearDown() override {
    current<StatementBlocksTest>::test = nullptr;
    reset_around_each::TearDown();
  }
  static void log(std::string line) { current<StatementBlocksTest>::test->log_.push_back(std::move(line)); }
  test_support::keep_table<statement_blocks::table> kept_blocks_{statement_blocks::hooks()};
  test_support::keep_table<startup_hooks::table> kept_startup_{startup_hooks::hooks()};
  void run(bool fstpas = true) {
    tiny_model::m00001(block_context{77, true, fstpas, status_});
  }
  std::vector<float> share(std::size_t from, std::size_t n) const {
    const auto& s = tiny_model::store().c00005;
    return {s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(from + n)};
  }

  std::vector<std::string> log_;
  std::string status_ = std::string(70, ' ');
};

// The values independently: TOT by a double sum rounded once, SHARE by a
// double quotient rounded once.
std::vector<float> expected_tot(const std::vector<float>& vout) {
  std::vector<float> tot;
  for (std::size_t r = 0; r < 2; ++r) {
    double t = 0.0;
    for (std::size_t c = 0; c < 3; ++c) t += vout[r * 3 + c];
    tot.push_back(static_cast<float>(t));
  }
  return tot;
}

TEST_F(StatementBlocksTest, BlockWalksItsStatementsAndFormulasGiveTheModelsValues) {
  const int depth = kr_callinfo::stack_depth();
  run();
  const auto& s = tiny_model::store();
  EXPECT_EQ(s.c00004, (std::vector<float>{60.0F, 75.0F}));
  std::vector<float> share;
  const auto tot = expected_tot(s.c00001);
  for (std::size_t k = 0; k < 6; ++k) share.push_back(static_cast<float>(double(s.c00001[k]) / tot[k / 3]));
  EXPECT_EQ(s.c00005, share);
  // Library statements by number, compiled ones bracketed, routine labels
  // on the stack inside the bracket only.
  EXPECT_EQ(log_, (std::vector<std::string>{"st qg 1 T", "st qg 2 T", "st qg 3 T", "ss 4", "rwd 5", "rwd 6", "rwd 7",
                                            "bef 8", "aft 8 depth " + std::to_string(depth), "bef 9",
                                            "aft 9 depth " + std::to_string(depth), "rwd 10", "rwd 11", "rwd 16", "rwd 17"}));
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  // The action record describes the routine that ran last.
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.trimmed(), "formula for coefficient \"SHARE\"");
  EXPECT_EQ(a.currentaction2.trimmed(), "at line 15 in the QVT file");
  EXPECT_EQ(a.currentigno, 9);
  EXPECT_EQ(a.currentigtp.trimmed(), "fm");
  EXPECT_EQ(a.currentactno1, 2);
  EXPECT_EQ(a.currentactno2, 0);
  EXPECT_TRUE(status_.find_first_not_of(' ') == std::string::npos);
}

// A TRANSFER statement's row goes to the result files' routine with the
// pass's switch for transfers to updated files, whatever the statement's flag.
TEST_F(StatementBlocksTest, TransferRowCarriesThePassSwitchForUpdatedFiles) {
  statement_blocks::hooks().qgtrhd = [](std::string_view caller, std::int32_t ig, bool doud, termination::status_ref) {
    log("tr " + std::string(caller) + " " + std::to_string(ig) + (doud ? " T" : " F"));
  };
  const std::array<block_row, 2> rows{{{row_kind::transfer, 12}, {row_kind::transfer, 14}}};
  for (const bool doud : {true, false}) {
    log_.clear();
    statement_blocks::run_block(rows, block_context{77, true, true, status_, doud});
    const std::string d = doud ? " T" : " F";
    EXPECT_EQ(log_, (std::vector<std::string>{"tr qg 12" + d, "tr qg 14" + d}));
  }
}

TEST_F(StatementBlocksTest, FlagsDecideSkipEchoAndSilentRuns) {
  struct row {
    char tot_flag, share_flag;
    bool echo;
    bool tot_runs, share_runs;
    std::string echoed;
  };
  const std::vector<row> rows = {
      {'y', 'n', true, true, false, "  Formula for 'TOT'\n"},
      {'n', 'y', true, false, true, "  Formula for 'SHARE'\n"},
      {'y', 'y', false, true, true, ""},
      {'x', ' ', true, true, true, ""},  // any other letter: done, never echoed
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(1, r.tot_flag) + r.share_flag);
    log_.clear();
    auto& st = tiny_model::store();
    st.c00004.assign(2, -7.0F);
    st.c00005.assign(6, -7.0F);
    auto& c = qbqgcom1::vars();
    table_store::at(c.doig, 8) = r.tot_flag;
    table_store::at(c.doig, 9) = r.share_flag;
    mvinc1::sim().echo1 = r.echo;
    auto res = run_captured([&] { run(); });
    EXPECT_FALSE(res.stopped);
    // The echoed lines of the formulas only (the zero-division report stand-in
    // logs, it does not print); the terminal puts a blank before each line.
    EXPECT_EQ(res.out, r.echoed);
    EXPECT_EQ(st.c00004[0] != -7.0F, r.tot_runs);
    EXPECT_EQ(st.c00005[0] != -7.0F, r.share_runs);
    auto has = [&](const std::string& e) { return std::find(log_.begin(), log_.end(), e) != log_.end(); };
    EXPECT_EQ(has("bef 8"), r.tot_runs);
    EXPECT_EQ(has("bef 9"), r.share_runs);
    // The zero-division counts are reported when echoing, by dividing statements only.
    EXPECT_EQ(has("qbedz 0 0 0.250000 fm"), r.echo && r.share_runs);
  }
}

TEST_F(StatementBlocksTest, DivisionRuleDefaultsZeroByZeroAndRecordsTheFirstNonzeroByZero) {
  // Region south: VOUT = (5, -5, 0), so TOT(south) = 0: food 5/0, mfg -5/0 and svc 0/0.
  auto& s = tiny_model::store();
  s.c00001 = {10, 20, 30, 5, -5, 0};
  mvinc1::sim().echo1 = true;
  auto res = run_captured([&] { run(); });
  EXPECT_FALSE(res.stopped);
  EXPECT_EQ(share(0, 3), (std::vector<float>{10.0F / 60, 20.0F / 60, 30.0F / 60}));
  EXPECT_EQ(share(3, 3), (std::vector<float>{1.0F, 1.0F, 0.25F}));
  // qgier reports error 4 with the Auxiliary Table unit; no zero-division
  // counts when there was an error.
  EXPECT_NE(std::find(log_.begin(), log_.end(), "qgier 4 77"), log_.end());
  for (const auto& l : log_) EXPECT_EQ(l.rfind("qbedz", 0), std::string::npos) << l;
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errordivno, 1);
  EXPECT_EQ(a.errorrval1, 5.0F);  // the first error, not the later -5/0
  EXPECT_EQ(a.errorrval2, 0.0F);
  ASSERT_EQ(a.numactiveind, 2);
  EXPECT_EQ(a.errorindname[1].trimmed(), "c");
  EXPECT_EQ(a.errorindval[1], 1);
  EXPECT_EQ(a.errorindsetno[1], 1);
  EXPECT_EQ(a.errorindname[2].trimmed(), "r");
  EXPECT_EQ(a.errorindval[2], 2);
  EXPECT_EQ(a.errorindsetno[2], 2);
}

TEST_F(StatementBlocksTest, NanDenominatorIsDividedBy) {
  auto& s = tiny_model::store();
  s.c00001 = {1, 2, 3, 4, 5, 6};
  auto& tot = s.c00004;
  tot = {std::numeric_limits<float>::quiet_NaN(), 2.0F};
  table_store::at(qbqgcom1::vars().doig, 8) = 'n';
  auto res = run_captured([&] { run(); });
  EXPECT_TRUE(std::isnan(s.c00005[0]));
  EXPECT_EQ(s.c00005[3], 2.0F);
  for (const auto& l : log_) EXPECT_EQ(l.rfind("qgier", 0), std::string::npos) << l;
}

TEST_F(StatementBlocksTest, SumIsTheDoubleTotalRoundedOnce) {
  // A single-precision running sum would lose both 3s: 1e8 + 3 rounds to 1e8.
  auto& s = tiny_model::store();
  s.c00001 = {1.0e8F, 3.0F, 3.0F, 0, 0, 0};
  run();
  EXPECT_EQ(s.c00004[0], static_cast<float>(1.0e8 + 6.0));
  EXPECT_NE(s.c00004[0], (1.0e8F + 3.0F) + 3.0F);
}

TEST_F(StatementBlocksTest, EmptySetRunsNoIteration) {
  qbqgcom1::vars().ssz = std::vector<std::int32_t>{0, 2, 2};
  run();
  const auto& s = tiny_model::store();
  EXPECT_EQ(s.c00004, (std::vector<float>{0.0F, 0.0F}));  // a sum over an empty set is 0
  EXPECT_EQ(s.c00005, std::vector<float>(6, -7.0F));      // SHARE over an empty COM writes nothing
}

// Gated statements, assertions, set-size and set formulas: a small table of
// routines of each kind on their own.
const std::array<std::string_view, 1> no_names{"k"};
const std::array<std::int32_t, 1> k_set{1};
const statement_blocks::statement_info gated_info{statement_blocks::statement_kind::formula, 3, 7, 40, "GATED", true};
const statement_blocks::statement_info size_info{statement_blocks::statement_kind::formula, 4, 8, 41, "SIZE_COM"};
const statement_blocks::statement_info assert_info{statement_blocks::statement_kind::assertion, 5, 9, 42, " ", false,
                                                  false, no_names, k_set, "ELAS positive"};
float gated_value = 0.0F, size_value = -1.0F;
void gated_routine(const statement_blocks::routine_args& a) {
  statement_blocks::statement_frame f(gated_info, a);
  f.run([](statement_blocks::statement_frame&) { gated_value += 1.0F; });
}
void size_routine(const statement_blocks::routine_args& a) {
  statement_blocks::statement_frame f(size_info, a);
  f.run([](statement_blocks::statement_frame&) { size_value = statement_blocks::statement_frame::count_set(1); });
}
std::vector<float> elas;
void assert_routine(const statement_blocks::routine_args& a) {
  statement_blocks::statement_frame f(assert_info, a);
  f.run([](statement_blocks::statement_frame& fr) {
    for (std::int32_t k = 1; k <= statement_blocks::statement_frame::size(1); ++k) {
      // A quiet comparison: a NaN fails without raising the invalid flag.
      if (!std::isgreater(elas[static_cast<std::size_t>(k - 1)], 0.0F)) fr.assertion_fails({k});
    }
  });
}

TEST_F(StatementBlocksTest, PassGateSkipsSilentlyWhateverTheFlag) {
  const std::vector<statement_blocks::block_row> rows{
      {statement_blocks::row_kind::compiled, 3, gated_info, &gated_routine}};
  mvinc1::sim().echo1 = true;
  struct row {
    bool fstpas, prelim;
    bool runs;
  };
  for (const row& r : {row{true, false, true}, row{false, true, true}, row{false, false, false}}) {
    gated_value = 0.0F;
    log_.clear();
    mvinc1::sim().prelim = r.prelim;
    auto res = run_captured([&] { statement_blocks::run_block(rows, block_context{1, false, r.fstpas, status_}); });
    EXPECT_EQ(gated_value, r.runs ? 1.0F : 0.0F);
    EXPECT_EQ(res.out, r.runs ? "  Formula for 'GATED'\n" : "");
    EXPECT_EQ(log_.empty(), !r.runs);
  }
}

TEST_F(StatementBlocksTest, SetSizeFormulaCountsTheSet) {
  const std::vector<statement_blocks::block_row> rows{
      {statement_blocks::row_kind::compiled, 4, size_info, &size_routine}};
  for (std::int32_t n : {3, 0}) {
    qbqgcom1::vars().ssz = std::vector<std::int32_t>{n, 2, 2};
    statement_blocks::run_block(rows, block_context{1, false, true, status_});
    EXPECT_EQ(size_value, static_cast<float>(n));
  }
  EXPECT_EQ(aritherror::vars().currentaction.trimmed(), "formula for coefficient \"SIZE_COM\"");
}

TEST_F(StatementBlocksTest, FailedAssertionIsReportedPositionByPositionThenSummarised) {
  static std::vector<std::string> calls;
  calls.clear();
  auto& h = statement_blocks::hooks();
  h.qgasf1 = [](bool& assok, std::int32_t nind, std::string_view label, std::span<const std::int32_t> pos,
                 std::span<const std::int32_t> sets, termination::status_ref) {
    calls.push_back("qgasf1 " + std::string(assok ? "T " : "F ") + std::to_string(nind) + " " + std::string(label) +
                    " " + std::to_string(pos[0]) + " " + std::to_string(sets[0]) + " " + std::to_string(pos[1]));
  };
  h.qgasf2 = [](std::string_view caller, std::string_view label, bool& assok, termination::status_ref) {
    calls.push_back("qgasf2 " + std::string(caller) + " " + std::string(label) + (assok ? " T" : " F"));
  };
  const std::vector<statement_blocks::block_row> rows{
      {statement_blocks::row_kind::compiled, 5, assert_info, &assert_routine}};
  elas = {0.5F, -1.0F, std::numeric_limits<float>::quiet_NaN()};
  mvinc1::sim().echo1 = true;
  auto res = run_captured([&] { statement_blocks::run_block(rows, block_context{1, false, true, status_}); });
  EXPECT_EQ(res.out, "  Assertion at line number 42\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"qgasf1 T 1 ELAS positive 2 1 0", "qgasf1 F 1 ELAS positive 3 1 0",
                                             "qgasf2 qg ELAS positive F"}));
  EXPECT_EQ(aritherror::vars().currentigtp.trimmed(), "as");
  // All positive: no report.
  calls.clear();
  elas = {1.0F, 2.0F, 3.0F};
  run_captured([&] { statement_blocks::run_block(rows, block_context{1, false, true, status_}); });
  EXPECT_TRUE(calls.empty());
}

TEST_F(StatementBlocksTest, LabelIsPoppedWhenTheRoutineSkipsOnItsFlag) {
  const int depth = kr_callinfo::stack_depth();
  gated_value = 0.0F;
  gated_routine(statement_blocks::routine_args{1, 'n', status_});
  EXPECT_EQ(gated_value, 0.0F);
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  EXPECT_EQ(statement_blocks::call_label(gated_info), "Coef formula GATED              ");
}

// The frame's label leaves the stack on every way out of its routine, and
// the frame's destructor never ends the run.
static_assert(std::is_nothrow_destructible_v<statement_blocks::statement_frame>);

const statement_blocks::statement_info stops_info{statement_blocks::statement_kind::formula, 6, 10, 43, "STOPS"};
constexpr std::string_view leaked_tag = "LEAKED";
enum class way_out { stop_given_back, stop_ends_run, leaked_push, never_run, skipped };
void stopping_routine(const statement_blocks::routine_args& a, way_out w) {
  statement_blocks::statement_frame f(stops_info, a);
  if (w == way_out::never_run) return;
  f.run([w](statement_blocks::statement_frame&) {
    if (w == way_out::leaked_push) {
      kr_callinfo::callinfo_push(leaked_tag);
      return;
    }
    termination::error_stop("BODY", "E-Body failed", termination::user_err_id);
  });
}

TEST_F(StatementBlocksTest, LabelLeavesTheStackOnEveryWayOutOfTheRoutine) {
  struct row {
    way_out w;
    bool give_back;   // an error-handling context lets the stop return
    bool stopped;     // the run ended
    int extra_depth;  // entries left on the stack afterwards
    std::string_view out;  // text that the run printed
  };
  const row rows[] = {
      {way_out::stop_given_back, true, false, 0, "Since you have"},
      // The stop exception leaves the stack as it was: the label on top.
      {way_out::stop_ends_run, false, true, 1, "(E-Body failed)"},
      // The pop at the end of run() finds the body's entry on top.
      {way_out::leaked_push, false, true, 2, " Pop From : Coef formula STOPS"},
      {way_out::never_run, false, false, 0, ""},
      {way_out::skipped, false, false, 0, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.w));
    const int depth = kr_callinfo::stack_depth();
    termination_types::error_context analysis(termination_types::context::closure_analysis, r.give_back);
    const char flag = r.w == way_out::skipped ? 'n' : 'y';
    const auto res = run_captured([&] { stopping_routine(statement_blocks::routine_args{1, flag, status_}, r.w); });
    analysis.close();
    EXPECT_EQ(res.stopped, r.stopped);
    if (r.w == way_out::leaked_push) {
      EXPECT_EQ(res.status, 1);
      EXPECT_NE(res.out.find("ERROR:Something went wrong with the callinfo counting:"), std::string::npos) << res.out;
    }
    EXPECT_EQ(kr_callinfo::stack_depth(), depth + r.extra_depth);
    if (!r.out.empty()) {
      EXPECT_NE(res.out.find(r.out), std::string::npos) << res.out;
    }
  }
}

TEST_F(StatementBlocksTest, MissingLibraryServiceStopsAsInternalError) {
  statement_blocks::hooks().qgniss = nullptr;
  auto res = run_captured([&] { run(); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_NE(res.out.find("E-Service not linked: qgniss"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(StatementBlocksTest, PassFlagsFromTheAnalysisDriveTheBlock) {
  // The tiny model's tables from its description; the first pass writes TOT
  // and SHARE, so the analysis switches on both formulas and the read of
  // VOUT but not the reads of VEXP and ELAS.
  tiny_model::load_tables();
  action_flags::rftd_args a;
  a.numigo = qbqgcom1::vars().numig;
  action_flags::qgrftd(a, status_);
  EXPECT_EQ(std::string(qbqgcom1::vars().doig->begin(), qbqgcom1::vars().doig->end()), "nnnnynnyyyynnnnnn");
  run();
  const auto& s = tiny_model::store();
  EXPECT_EQ(s.c00004, (std::vector<float>{60.0F, 75.0F}));
  EXPECT_EQ(s.c00005[0], static_cast<float>(10.0 / 60.0));
  // Library statements are handed over whatever their flags; SHARE is bracketed once.
  EXPECT_EQ(log_.front(), "st qg 1 T");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "bef 9"), 1);
  // A pass that does every read and formula computes SHARE too.
  s.c00005.assign(6, -7.0F);
  a.doalli = 1;
  a.kstep = 2;
  action_flags::qgrftd(a, status_);
  run(false);
  EXPECT_EQ(s.c00005[0], static_cast<float>(10.0 / 60.0));
}

const std::array<std::string_view, 1> set_k{"k"};
const std::array<std::int32_t, 1> set_k_no{1};
const statement_blocks::statement_info set_formula_info{statement_blocks::statement_kind::set_formula, 6, 10, 50,
                                                       "POSITIVE", false, false, set_k, set_k_no};
std::vector<float> set_values;
bool postsim2 = false;
void set_formula_routine(const statement_blocks::routine_args& a) {
  statement_blocks::statement_frame f(set_formula_info, a);
  f.run([](statement_blocks::statement_frame& fr) {
    // flag(k) = 1 if the coefficient is positive at k, else 0, (all,k,S1), into subset 1's region.
    fr.open_set_formula_region(1, 1, postsim2);
    auto& map = *mvinc6::vars().ssmp;
    const std::int64_t start = table_store::at(qbqgcom1::vars().ssmpst, 1);
    for (std::int32_t k = 1; k <= statement_blocks::statement_frame::size(1); ++k) {
      map[static_cast<std::size_t>(start + k - 2)] = set_values[static_cast<std::size_t>(k - 1)] > 0.0F ? 1 : 0;
    }
  });
}

TEST_F(StatementBlocksTest, SetFormulaOpensItsRegionAtTheEndOfTheMapOnSetPasses) {
  static std::vector<std::int64_t> enlarged;
  enlarged.clear();
  statement_blocks::hooks().qgincpi8 = [](std::int64_t minsiz, termination::status_ref) {
    enlarged.push_back(minsiz);
    mvinc6::vars().ssmp->resize(static_cast<std::size_t>(minsiz), 0);
    mvinc6::vars().dssmp = minsiz;
  };
  const std::vector<statement_blocks::block_row> rows{
      {statement_blocks::row_kind::compiled, 6, set_formula_info, &set_formula_routine}};
  auto& c = qbqgcom1::vars();
  c.ssz = std::vector<std::int32_t>{3};
  c.ssmpst = std::vector<std::int64_t>{1, 0};
  auto& m6 = mvinc6::vars();
  m6.ssmp = std::vector<std::int64_t>{7, 8, 9, 0};
  m6.dssmp = 4;
  m6.nssmp = 3;
  set_values = {2.0F, -1.0F, 5.0F};
  auto& sim = mvinc1::sim();
  sim.runtss = true;
  sim.prelim = true;
  statement_blocks::run_block(rows, block_context{1, false, true, status_});
  EXPECT_EQ(table_store::at(c.ssmpst, 1), 4);
  EXPECT_EQ(enlarged, (std::vector<std::int64_t>{6}));
  EXPECT_EQ(*m6.ssmp, (std::vector<std::int64_t>{7, 8, 9, 1, 0, 1}));
  EXPECT_EQ(m6.nssmp, 3);  // the SET statement that follows advances it
  EXPECT_EQ(aritherror::vars().currentaction.trimmed(), "formula for set \"POSITIVE\"");
  EXPECT_EQ(aritherror::vars().currentigtp.trimmed(), "st");
  // On other passes the region stays where it is and is rewritten in place.
  sim.prelim = false;
  set_values = {-1.0F, 1.0F, 1.0F};
  statement_blocks::run_block(rows, block_context{1, false, true, status_});
  EXPECT_EQ(table_store::at(c.ssmpst, 1), 4);
  EXPECT_EQ(*m6.ssmp, (std::vector<std::int64_t>{7, 8, 9, 0, 1, 1}));
  // The second post-sim pass builds sets too.
  postsim2 = true;
  m6.nssmp = 6;
  statement_blocks::run_block(rows, block_context{1, false, true, status_});
  postsim2 = false;
  EXPECT_EQ(table_store::at(c.ssmpst, 1), 7);
  EXPECT_EQ(enlarged, (std::vector<std::int64_t>{6, 9}));
}

}  // namespace
