// The frame of trov's statement routines of the reads-and-formulas part, on
// trov's own statements: action flags, the first-pass gate, the texts, the
// sums rounded once, the zero rules and their reports, the logarithm, the
// zero-divide default statement, the set-size formulas, the set formula and
// the assertions, and the checks that keep every routine inside its arrays.
// The values themselves are compared routine by routine with the transcript
// evaluator (tests/tools/formula_probe).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "diagnostics/aritherror.h"
#include "diagnostics/warning_summary.h"
#include "model/formulas/formula_blocks.h"
#include "startup/startup_hooks.h"
#include "statements/statement_blocks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using statement_blocks::block_context;
using test_support::current;
using test_support::run_captured;
using trov_test::int_values;
using trov_test::values;

// Sets of a small trov: every set the tests' statements use, sizes distinct
// where they meet.
const std::map<std::int32_t, std::int32_t> small_sets{{1, 3},  {2, 4},  {3, 2},  {4, 2},  {5, 1},  {6, 5},  {7, 5},
                                                      {8, 9},  {9, 10}, {12, 2}, {13, 3}, {24, 2}, {27, 2}, {30, 2},
                                                      {33, 2}, {34, 2}, {35, 3}, {36, 3}, {37, 2}};
// Their subset maps: subset 1 (set 3 in 2), 2 (4 in 2), 8 (2 in 8), 16 (6 in
// 9), 22 (12 in 7), 91 (34 in 1), 92 (36 in 6), 95 (37 in 6), 88 (in 27).
const std::map<std::int32_t, std::vector<std::int64_t>> small_maps{
    {1, {3, 1}},     {2, {2, 4}},  {8, {5, 6, 7, 9}}, {16, {1, 2, 3, 4, 5}}, {22, {2, 4}}, {91, {1, 3}},
    {92, {1, 3, 4}}, {95, {2, 5}}, {88, {2}}};

const statement_blocks::block_row& row_of(std::int32_t routine) {
  const auto* row = trov_formulas::routine(routine);
  EXPECT_NE(row, nullptr) << routine;
  return *row;
}

class TrovFrameTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    fresh();
  }
  // A fresh run state with the tables of the small trov and the stand-ins.
  void fresh() {
    reset_run_state();
    status_ = std::string(70, ' ');
    std::feclearexcept(FE_ALL_EXCEPT);
    trov_test::use_sets(small_sets, small_maps);
    auto& c = qbqgcom1::vars();
    c.numig = c.mmnig = 1681;
    c.doig = std::vector<char>(1681, 'n');
    current<TrovFrameTest>::test = this;
    // The library's statement services and the memory bracket, standing in
    // for their owners: they log what they are called with.
    auto& h = statement_blocks::hooks();
    h.qgdorwd = [](std::int32_t ig, termination::status_ref) { log("rwd " + std::to_string(ig)); };
    h.qgst = [](std::string_view, std::int32_t ig, bool, termination::status_ref) { log("st " + std::to_string(ig)); };
    h.qgniss = [](std::int32_t ig, termination::status_ref) { log("ss " + std::to_string(ig)); };
    h.qgchmembefig = [](std::int32_t ig, termination::status_ref) { log("bef " + std::to_string(ig)); };
    h.qgchmemaftig = [](std::int32_t ig, termination::status_ref) { log("aft " + std::to_string(ig)); };
  }
  void TearDown() override {
    current<TrovFrameTest>::test = nullptr;
    reset_around_each::TearDown();
  }
  static void log(std::string line) { current<TrovFrameTest>::test->log_.push_back(std::move(line)); }
  // qgier standing in: it logs the code and lets the routine go on.
  void log_qgier() {
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
      log("qgier " + std::to_string(ier));
    };
  }
  bool logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  void run_block(std::string_view name, bool fstpas = true) {
    for (const auto& b : trov_formulas::blocks()) {
      if (b.name == name) statement_blocks::run_block(b.rows(), block_context{77, true, fstpas, status_});
    }
  }
  void run_routine(std::int32_t routine, char flag = 'y') {
    const auto& row = row_of(routine);
    row.routine(statement_blocks::routine_args{77, flag, status_, &row.info});
  }
  static void flags(std::initializer_list<std::int32_t> statements, char f) {
    for (std::int32_t ig : statements) table_store::at(qbqgcom1::vars().doig, ig) = f;
  }

  test_support::keep_table<statement_blocks::table> kept_blocks_{statement_blocks::hooks()};
  test_support::keep_table<startup_hooks::table> kept_startup_{startup_hooks::hooks()};
  std::vector<std::string> log_;
  std::string status_ = std::string(70, ' ');
};

// Every row of the blocks as trov's description has it: the kind of each
// statement, and of each compiled one its routine number, line, name and
// pass gate; statements in increasing order but for the SET statement of
// ENDWS_COMM, which follows its set formula.
TEST_F(TrovFrameTest, BlockTablesAreTheModelsStatements) {
  std::ifstream in(std::string(TROV_SOURCE_DIR) + "/models/trov/trov.json");
  const auto model = nlohmann::json::parse(in);
  std::map<std::int32_t, nlohmann::json> st;
  for (const auto& s : model.at("statements")) st[s.at("number").get<std::int32_t>()] = s;
  std::map<std::int32_t, std::string> coef;
  for (const auto& c : model.at("coefficients")) {
    coef[c.at("number").get<std::int32_t>()] = c.value("name", nlohmann::json()).is_string()
                                                   ? c.at("name").get<std::string>()
                                                   : c.at("storage").get<std::string>();
  }
  std::vector<std::int32_t> order, routines;
  std::vector<std::string> names;
  for (const auto& b : trov_formulas::blocks()) {
    names.emplace_back(b.name);
    for (const auto& row : b.rows()) {
      SCOPED_TRACE(std::string(b.name) + " statement " + std::to_string(row.ig));
      order.push_back(row.ig);
      const auto& s = st.at(row.ig);
      const std::string kind = s.value("kind", nlohmann::json()).is_string() ? s.at("kind").get<std::string>() : "";
      switch (row.kind) {
        case statement_blocks::row_kind::read_write_display: EXPECT_TRUE(kind == "rwd" || kind.empty()); break;
        case statement_blocks::row_kind::set: EXPECT_TRUE(kind == "st" || kind.empty()); break;
        case statement_blocks::row_kind::subset: EXPECT_TRUE(kind == "ss" || kind.empty()); break;
        case statement_blocks::row_kind::transfer: EXPECT_TRUE(kind == "tr" || kind.empty()); break;
        case statement_blocks::row_kind::zero_divide_default: EXPECT_TRUE(kind == "zd" || kind.empty()); break;
        case statement_blocks::row_kind::compiled: {
          const auto& info = row.info;
          routines.push_back(info.routine_no);
          EXPECT_EQ(info.routine_no, s.at("routine").get<std::int32_t>());
          if (s.contains("line")) {
            EXPECT_EQ(info.qvt_line, s.at("line").get<std::int32_t>());
          } else {  // the formulas condensation introduced
            EXPECT_EQ(info.qvt_line, 0);
            EXPECT_EQ(info.second_text, "introduced during condensation");
          }
          switch (info.kind) {
            case statement_blocks::statement_kind::formula:
              EXPECT_EQ(kind, "fm");
              EXPECT_EQ(info.name, coef.at(s.at("coef").get<std::int32_t>()));
              break;
            case statement_blocks::statement_kind::assertion: EXPECT_EQ(kind, "as"); break;
            case statement_blocks::statement_kind::set_formula: EXPECT_EQ(kind, "sf"); break;
          }
          // The statements done only on a first or preliminary pass.
          const std::vector<std::int32_t> gated{110, 115, 593, 634, 637, 640,  830,  833,  836, 839,
                                                844, 861, 864, 867, 883, 1072, 1076, 1094, 1118};
          EXPECT_EQ(info.gated, std::find(gated.begin(), gated.end(), row.ig) != gated.end());
          break;
        }
      }
    }
  }
  std::vector<std::string> m00001_to_m00021;
  for (int b = 1; b <= 21; ++b) m00001_to_m00021.push_back((b < 10 ? "m0000" : "m000") + std::to_string(b));
  EXPECT_EQ(names, m00001_to_m00021);
  std::vector<std::int32_t> one_to_371(371);
  for (std::int32_t k = 0; k < 371; ++k) one_to_371[static_cast<std::size_t>(k)] = k + 1;
  EXPECT_EQ(routines, one_to_371);
  const auto at119 = std::find(order.begin(), order.end(), 119);
  ASSERT_NE(at119, order.end());
  ASSERT_EQ(*(at119 + 1), 118);
  std::iter_swap(at119, at119 + 1);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
}

// The flag of VGA (statement 270) on m00004: "y" runs and echoes (when
// echoing), "n" leaves the coefficient and the memory bracket alone, any
// other letter runs silently.
TEST_F(TrovFrameTest, FlagsDecideEchoBracketAndRun) {
  struct row {
    char flag;
    bool echo;
    bool runs;
    std::string echoed;
  };
  for (const row& r : {row{'y', true, true, "  Formula for 'VGA'\n"}, row{'y', false, true, ""},
                       row{'n', true, false, ""}, row{'x', true, true, ""}, row{' ', true, true, ""}}) {
    SCOPED_TRACE(std::string(1, r.flag) + (r.echo ? " echo" : ""));
    log_.clear();
    values(9) = std::vector<float>(12, 2.0F);   // VDGA
    values(11) = std::vector<float>(12, 0.5F);  // VIGA
    values(34) = std::vector<float>(12, -7.0F);
    flags({270}, r.flag);
    mvinc1::sim().echo1 = r.echo;
    const auto res = run_captured([&] { run_block("m00004"); });
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.out, r.echoed);
    EXPECT_EQ(values(34), std::vector<float>(12, r.runs ? 2.5F : -7.0F));
    EXPECT_EQ(logged("bef 270"), r.runs);
    EXPECT_EQ(logged("aft 270"), r.runs);
    // The library statements are handed over whatever the flags.
    EXPECT_EQ(std::vector<std::string>(log_.begin(), log_.begin() + 3),
              (std::vector<std::string>{"rwd 225", "rwd 228", "rwd 232"}));
  }
}

// QFE_L (statement 593) is copied only on a first or preliminary pass, and
// only then echoed; QSHR (596) runs on every pass.
TEST_F(TrovFrameTest, FirstPassGateSkipsSilentlyWhateverTheFlag) {
  flags({593, 596}, 'y');
  mvinc1::sim().echo1 = true;
  struct row {
    bool fstpas, prelim, copies;
  };
  for (const row& r : {row{true, false, true}, row{false, true, true}, row{false, false, false}}) {
    SCOPED_TRACE(std::to_string(r.fstpas) + std::to_string(r.prelim));
    log_.clear();
    values(21) = std::vector<float>(values(21).size(), 3.0F);  // VFM
    values(109) = std::vector<float>(values(109).size(), 1.0F);
    mvinc1::sim().prelim = r.prelim;
    const auto res = run_captured([&] { run_block("m00007", r.fstpas); });
    EXPECT_EQ(res.out, std::string(r.copies ? "  Formula for 'QFE_L'\n" : "") + "  Formula for 'QSHR'\n");
    EXPECT_EQ(values(109)[0], r.copies ? 3.0F : 1.0F);
    EXPECT_EQ(logged("bef 593"), r.copies);
    EXPECT_TRUE(logged("bef 596"));
    // QSHR divides QFE_L by its sum over set 7 (of 5 elements).
    EXPECT_EQ(values(110)[0], 0.2F);
  }
}

// The texts of a statement routine, byte for byte: the echo, the
// call-stack label (as the stack holds it while the routine runs), the
// action record's texts and the report of a floating-point problem.
TEST_F(TrovFrameTest, TextsOfTheFrame) {
  struct row {
    std::int32_t routine;
    std::string echo, label, action, line;
  };
  const std::vector<row> rows{
      {1, " Formula for 'SIZE_TRAD'", "Coef formula SIZE_TRAD", "formula for coefficient \"SIZE_TRAD\"",
       "at line 311 in the QVT file"},
      {4, " Assertion at line number 321", "assertion", "assertion", "at line 321 in the QVT file"},
      {8, " Formula for set 'ENDWS_COMM'", "Set formula ENDWS_COMM", "formula for set \"ENDWS_COMM\"",
       "at line 346 in the QVT file"},
      {101, " Formula for 'SHRDM'", "Coef formula SHRDM", "formula for coefficient \"SHRDM\"",
       "at line 3129 in the QVT file"},
      {150, " Formula for 'VTICOMM'", "Coef formula VTICOMM", "formula for coefficient \"VTICOMM\"",
       "at line 4775 in the QVT file"},
      {169, " Formula for 'aAPEiiUP'", "Coef formula aAPEiiUP", "formula for coefficient \"aAPEiiUP\"",
       "at line 5090 in the QVT file"},
  };
  for (const row& r : rows) {
    const auto& info = row_of(r.routine).info;
    EXPECT_EQ(statement_blocks::echo_text(info), r.echo);
    EXPECT_EQ(statement_blocks::call_label(info), r.label + std::string(32 - r.label.size(), ' '));
    EXPECT_EQ(statement_blocks::action_text(info), r.action);
    EXPECT_EQ(statement_blocks::line_text(info), r.line);
  }
  // While VTICOMM runs, its label is on top of the call stack: the action
  // record's stand-in prints the stack.
  statement_blocks::hooks().record_action = [](std::string_view, std::string_view, std::int32_t, std::string_view,
                                               std::int32_t, std::int32_t) { kr_callinfo::print_callstack(); };
  const auto res = run_captured([&] { run_routine(150); });
  // (The terminal drops the label's trailing blanks.)
  EXPECT_NE(res.out.find("\tCoef formula VTICOMM\n"), std::string::npos) << res.out;
}

TEST_F(TrovFrameTest, ActionRecordAndFloatingPointProblemsNameTheStatement) {
  krbas1::vars().arithmeticproblemfatal = false;
  values(9)[0] = 3.0e38F;  // VDGA + VIGA overflows
  values(11)[0] = 3.0e38F;
  // A problem left over from before the statement is put down to it.
  const auto res = run_captured([&] {
    std::feraiseexcept(FE_INVALID);
    run_routine(18);
  });
  EXPECT_FALSE(res.stopped);
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.trimmed(), "formula for coefficient \"VGA\"");
  EXPECT_EQ(a.currentaction2.trimmed(), "at line 865 in the QVT file");
  EXPECT_EQ(a.currentigno, 270);
  EXPECT_EQ(a.currentigtp.trimmed(), "fm");
  EXPECT_EQ(a.currentactno1, 18);
  EXPECT_EQ(a.currentactno2, 0);
  const auto invalid = res.out.find("invalid operation");
  const auto before = res.out.find(" before calculating formula for coefficient \"VGA\"");
  const auto overflow = res.out.find("arithmetic overflow");
  EXPECT_NE(before, std::string::npos) << res.out;
  EXPECT_LT(invalid, before);
  EXPECT_NE(res.out.find(" at line 865 in the QVT file", before), std::string::npos) << res.out;
  EXPECT_NE(overflow, std::string::npos);
  EXPECT_GT(overflow, before);
  EXPECT_TRUE(std::isinf(values(34)[0]));
}

// Sums are double totals rounded once when stored, against a replay in
// single precision that loses the small terms.
TEST_F(TrovFrameTest, SumsAreDoubleTotalsRoundedOnce) {
  // GOVEXP(r) = SUM(i,S2,VGA(i,r)) with 1.0E8 and ten times 1.0.
  trov_test::use_sets({{1, 1}, {2, 11}}, {});
  values(34) = {1.0e8F, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  run_routine(19);
  float replay = 0.0F;
  for (float v : values(34)) replay += v;
  EXPECT_EQ(values(35)[0], 100000008.0F);
  EXPECT_EQ(replay, 1.0e8F);
  // FY(r) = SUM(k,S6,VOM(SS16(k),r)) - VDEP(r): 16777216 + 1 - 1.
  trov_test::use_sets({{1, 1}, {6, 2}, {9, 3}}, {{16, {3, 1}}});
  values(33) = {1.0F, 0.0F, 16777216.0F};  // VOM
  values(24) = {1.0F};                     // VDEP
  run_routine(89);
  EXPECT_EQ(values(111)[0], 16777216.0F);
  EXPECT_EQ((16777216.0F + 1.0F) - 1.0F, 16777215.0F);
  // VWOW(i) = SUM(r,S1,VOW(i,r)) over 16777216, 1, 1.
  trov_test::use_sets({{1, 3}, {2, 1}}, {});
  values(147) = {16777216.0F, 1.0F, 1.0F};
  run_routine(126);
  EXPECT_EQ(values(148)[0], 16777218.0F);
  EXPECT_EQ((16777216.0F + 1.0F) + 1.0F, 16777216.0F);
}

// CONSHR(i,r) = VPA(i,r) / SUM(k,S2,VPA(k,r)): zero over zero takes the
// default and is counted; a nonzero over zero is error 4, reported with the
// statement, the indices and the values, and the run stops.
TEST_F(TrovFrameTest, ZeroDivisorTakesTheDefaultOrIsError4WithItsReport) {
  mvinc1::sim().echo1 = true;
  mvinc1::sim().zdzval = 0.25F;
  auto& vpa = values(36);  // VPA(S2 of 4, S1 of 3)
  vpa = {1, 2, 3, 4, 0, 0, 0, 0, 5, 5, 5, 5};
  auto res = run_captured([&] { run_routine(43); });
  EXPECT_FALSE(res.stopped);
  EXPECT_EQ(res.out,
            "  (Number of ZERO DIVIDED BY ZERO operations was 4.)\n"
            "    ( Default value used was 0.2500000. )\n");
  EXPECT_EQ(values(60),
            (std::vector<float>{0.1F, 0.2F, 0.3F, 0.4F, 0.25F, 0.25F, 0.25F, 0.25F, 0.25F, 0.25F, 0.25F, 0.25F}));
  // Region 2 sums to zero with two nonzero values: error 4 at (1,2).
  vpa = {1, 2, 3, 4, 1, -1, 0, 0, 5, 5, 5, 5};
  qbqgcom1::vars().stnam = std::vector<fixed_text::text<12>>(55);
  table_store::at(qbqgcom1::vars().stnam, 1) = std::string_view("REG");
  table_store::at(qbqgcom1::vars().stnam, 2) = std::string_view("TRAD_COMM");
  // (The report goes on with the statement's expression, which it reads from
  // the Auxiliary Table file; there is none here, so the report stops there.)
  res = run_captured([&] { run_routine(43); });
  ASSERT_TRUE(res.stopped);
  EXPECT_EQ(std::vector<float>(values(60).begin() + 4, values(60).begin() + 8),
            (std::vector<float>{1.0F, 1.0F, 0.25F, 0.25F}));
  auto lines = test_support::lines_of(res.out);
  for (auto& l : lines) l = std::string(fixed_text::trim_right(l));
  const int head = test_support::find_line(lines, "     Arithmetic error report");
  ASSERT_GE(head, 0) << res.out;
  const std::vector<std::string> expected{"     Arithmetic error report",
                                          "     -----------------------",
                                          "",
                                          "  %% Error doing formula for coefficient \"CONSHR\",",
                                          "     at line 1000 in the QVT file.",
                                          "",
                                          "     Division of a nonzero by zero when this is not allowed.",
                                          "     This occurred first when:",
                                          "",
                                          "     nonzero numerator=1.000000",
                                          "     (There are 2 active indices)",
                                          "     index \"i\" from set \"TRAD_COMM\", value \"1\" (element 1)",
                                          "     index \"r\" from set \"REG\", value \"2\" (element 2)"};
  ASSERT_GE(lines.size(), head + expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + head, lines.begin() + head + expected.size()), expected)
      << res.out;
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errordivno, 1);
  EXPECT_EQ(a.errorrval2, 0.0F);
  EXPECT_EQ(a.currentigno, 322);
}

// m00010 to m00013 divide without a default where the model gives none:
// every zero divisor is error 2, and the record names the division.
TEST_F(TrovFrameTest, DivisionsWithoutADefaultAreError2WithTheirNumber) {
  log_qgier();
  // SXT_IR(m,r) = VST(m,r) / [SUM(x,S1,VXWD(SS1(m),r,x)) + VST(m,r)]: zero
  // over zero at m = 2, r = 3 (loops r, m) is error 2 too.
  values(29) = {1, 1, 1, 1, 1, 0};  // VST(S3 of 2, S1 of 3)
  values(27) = std::vector<float>(36, 1.0F);
  for (std::int32_t x = 1; x <= 3; ++x) values(27)[static_cast<std::size_t>(0 + 4 * (2 + 3 * (x - 1)))] = 0.0F;
  run_routine(157);
  EXPECT_TRUE(logged("qgier 2"));
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errordivno, 1);
  EXPECT_EQ(a.numactiveind, 2);
  EXPECT_EQ(a.errorindname[1].trimmed(), "m");
  EXPECT_EQ(a.errorindval[1], 2);
  EXPECT_EQ(a.errorindsetno[1], 3);
  EXPECT_EQ(a.errorindname[2].trimmed(), "r");
  EXPECT_EQ(a.errorindval[2], 3);
  EXPECT_EQ(values(176)[5], 1.0F);
  EXPECT_EQ(values(176)[0], 0.25F);  // 1 / (3 + 1)
  // aAPEUP: N / D is division 1, the division by the product of the two
  // aABSHAREUP values division 2.
  log_.clear();
  values(184) = std::vector<float>(9, 1.0F);   // aPP
  values(190) = std::vector<float>(12, 2.0F);  // aQPUP
  values(191) = std::vector<float>(12, 1.0F);  // aPHIUP
  values(193) = std::vector<float>(12, 1.0F);  // aABSHAREUP
  values(193)[1] = 0.0F;                       // (v,i,r) = (2,1,1)
  run_routine(168);
  EXPECT_TRUE(logged("qgier 2"));
  EXPECT_EQ(a.errordivno, 2);
  EXPECT_EQ(a.errorrval2, 0.0F);
  EXPECT_EQ(a.numactiveind, 4);
  EXPECT_EQ(std::vector<std::int32_t>(a.errorindval.begin() + 1, a.errorindval.begin() + 5),
            (std::vector<std::int32_t>{2, 1, 1, 1}));
}

// aEPSINUP: a logarithm of an argument not above zero is error 32, recorded
// and reported at once, before the element is stored, and once more after
// the loops.
TEST_F(TrovFrameTest, LogarithmOfANonpositiveArgumentIsReportedAtOnce) {
  static std::vector<float> stored_at_report;
  stored_at_report.clear();
  startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
    log("qgier " + std::to_string(ier));
    if (stored_at_report.empty()) stored_at_report = values(192);
  };
  values(186) = std::vector<float>(9, 2.0F);  // c00186 - c00185 = 1
  values(185) = std::vector<float>(9, 1.0F);
  values(190) = std::vector<float>(12, 3.0F);  // aQPUP - c00187 = 3 - 1
  values(187) = std::vector<float>(9, 1.0F);
  values(190)[2] = 1.0F;  // (v,i,r) = (1,2,1): aQPUP - c00187 = 0
  values(192) = std::vector<float>(4, -7.0F);
  // (The logarithm of 0 raises the division-by-zero flag: a warning here.)
  krbas1::vars().arithmeticproblemfatal = false;
  const auto res = run_captured([&] { run_routine(165); });
  EXPECT_FALSE(res.stopped);
  EXPECT_EQ(log_, (std::vector<std::string>{"qgier 32", "qgier 32"}));
  EXPECT_EQ(stored_at_report, std::vector<float>(4, -7.0F));
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.errorlogeno, 1);
  EXPECT_EQ(a.errorrval1, 0.0F);
  EXPECT_EQ(std::vector<std::int32_t>(a.errorindval.begin() + 1, a.errorindval.begin() + 4),
            (std::vector<std::int32_t>{1, 1, 2}));
  EXPECT_EQ(a.errorindname[3].trimmed(), "i");
  EXPECT_EQ(a.errorindsetno[3], 35);
  // The other elements: S = 3 ln 2, E = e^0, X = S - 4.
  const double ln2 = std::log(2.0);
  const float expected = static_cast<float>(1.0 / (((ln2 + ln2) + ln2) - 4.0));
  EXPECT_EQ(values(192)[1], expected);
}

// The zero-divide default statement of m00010 sets the default for the
// formulas after it (SX_IRS), not those before it (SX_IR), except on post-sim
// passes 2 and 3.
TEST_F(TrovFrameTest, ZeroDivideDefaultStatementActsFromItsPlace) {
  flags({988, 1001}, 'y');
  for (bool postsim : {false, true}) {
    SCOPED_TRACE(postsim);
    psimmod1::vars().postsimpass2 = postsim;
    mvinc1::sim().zdzval = 0.5F;
    values(170) = std::vector<float>(12, -7.0F);
    values(175) = std::vector<float>(36, -7.0F);
    run_block("m00010");
    EXPECT_EQ(mvinc1::sim().zdzval, postsim ? 0.5F : 0.0F);
    // All trade is zero: every division is zero by zero.
    EXPECT_EQ(values(170)[2], 0.5F);  // SX_IR(SS1(1),1)
    EXPECT_EQ(values(175)[2], postsim ? 0.5F : 0.0F);
  }
}

// m00002 and m00003: the set-size formulas count their sets, the assertions
// hold on sizes that add up, and the set formula of ENDWS_COMM leaves its
// flags in a region opened at the end of the subset map before its SET
// statement (118) runs.
TEST_F(TrovFrameTest, SetSizesAssertionsAndTheSetFormula) {
  trov_test::use_sets({{2, 10}, {5, 1}, {6, 5}, {7, 11}, {8, 15}}, small_maps);
  flags({105, 107, 109, 110, 112, 114, 115, 119}, 'y');
  int_values(7) = {1, 0, -2, 3, 0};
  mvinc1::sim().prelim = true;
  mvinc1::sim().runtss = true;
  const std::int64_t end = mvinc6::vars().nssmp;
  const auto res = run_captured([&] {
    run_block("m00002");
    run_block("m00003");
  });
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(values(2)[0], 10.0F);  // SIZE_TRAD
  EXPECT_EQ(values(3)[0], 5.0F);   // SIZE_ENDW
  EXPECT_EQ(values(4)[0], 15.0F);  // SIZE_DEMD
  EXPECT_EQ(values(5)[0], 1.0F);   // SIZE_CGDS
  EXPECT_EQ(values(6)[0], 11.0F);  // SIZE_PROD
  EXPECT_EQ(table_store::at(qbqgcom1::vars().ssmpst, 75), end + 1);
  const auto& map = *mvinc6::vars().ssmp;
  EXPECT_EQ(std::vector<std::int64_t>(map.begin() + end, map.begin() + end + 5),
            (std::vector<std::int64_t>{1, 0, 0, 1, 0}));
  const auto at = [&](const std::string& s) { return std::find(log_.begin(), log_.end(), s) - log_.begin(); };
  EXPECT_LT(at("aft 119"), at("st 118"));
  EXPECT_LT(at("st 118"), at("ss 120"));
  // An empty set counts 0.
  trov_test::use_sets({{2, 0}}, {});
  run_routine(1);
  EXPECT_EQ(values(2)[0], 0.0F);
}

// Sizes that do not add up: the data base mkdb --break-size writes (one
// demanded good too many: 6 traded goods, 8 endowments, 15 demanded) fails
// the assertion of line 321; a produced good too many that of line 332. The
// report is the library's, and the run stops.
TEST_F(TrovFrameTest, BrokenSetSizesFailTheAssertionsWithTheirReport) {
  struct row {
    std::map<std::int32_t, std::int32_t> sizes;
    std::int32_t line;
  };
  for (const row& r :
       {row{{{2, 6}, {5, 1}, {6, 8}, {7, 7}, {8, 15}}, 321}, row{{{2, 6}, {5, 1}, {6, 8}, {7, 8}, {8, 14}}, 332}}) {
    SCOPED_TRACE(r.line);
    fresh();
    trov_test::use_sets(r.sizes, small_maps);
    qgirwa(status_);  // the run's limits of the assertion reports
    auto& c = qbqgcom1::vars();
    c.iglno = std::vector<std::int32_t>(1681, 0);
    table_store::at(c.iglno, 110) = 321;
    table_store::at(c.iglno, 115) = 332;
    flags({105, 107, 109, 110, 112, 114, 115}, 'y');
    qgbas1::vars().qvtfilename = std::string_view("trov.qvt");
    const auto res = run_captured([&] {
      run_block("m00002");
      run_block("m00003");
    });
    ASSERT_TRUE(res.stopped) << res.out;
    EXPECT_EQ(res.status, 1);
    const std::string l = std::to_string(r.line);
    EXPECT_NE(res.out.find(" %% The assertion at line number " + l + " does not hold"), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(" Assertion at line number " + l + " does not hold. QVT file is"), std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find("(E-Assertion does not hold)"), std::string::npos) << res.out;
    // Only the assertion that fails reports.
    const std::string other = r.line == 321 ? "332" : "321";
    EXPECT_EQ(res.out.find("line number " + other), std::string::npos);
  }
}

// A set larger than the fixed extent of the coefficients over it (set 36
// of 4 elements, coefficients 203 and 207 holding 3; set 37 of 3, 204 and
// 208 holding 2), or a subset map pointing outside its big set: the routine
// stops the run with the report before it writes anything.
TEST_F(TrovFrameTest, RoutinesStopBeforeWritingPastTheirArrays) {
  struct row {
    std::map<std::int32_t, std::int32_t> sizes;
    std::map<std::int32_t, std::vector<std::int64_t>> maps;
    std::int32_t routine, target;
    std::string status;
  };
  auto big36 = small_sets, big37 = small_sets;
  big36[36] = 4;
  big37[37] = 3;
  auto maps36 = small_maps, maps37 = small_maps, bad = small_maps;
  maps36[92] = {1, 2, 3, 4};
  maps37[95] = {1, 2, 3};
  bad[16] = {1, 2, 3, 4, 11};
  const std::vector<row> rows{
      {big36, maps36, 175, 203, "E-Set 36 has 4 elements, but coefficient sUS has room for 3 in argument 2"},
      {big36, maps36, 179, 207, "E-Set 36 has 4 elements, but coefficient sUT has room for 3 in argument 1"},
      {big37, maps37, 177, 204, "E-Set 37 has 3 elements, but coefficient sSS has room for 2 in argument 2"},
      {big37, maps37, 180, 208, "E-Set 37 has 3 elements, but coefficient sST has room for 2 in argument 1"},
      {small_sets, bad, 85, 106, "E-Subset 16 places element 5 of set 6 at position 11 of set 9, which has 10"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.routine);
    fresh();
    trov_test::use_sets(r.sizes, r.maps);
    auto& c = qbqgcom1::vars();
    c.csnam = std::vector<fixed_text::text<12>>(401);
    for (auto [n, name] : {std::pair{203, "sUS"}, {204, "sSS"}, {207, "sUT"}, {208, "sST"}}) {
      table_store::at(c.csnam, n) = std::string_view(name);
    }
    values(18) = std::vector<float>(values(18).size(), 1.0F);
    values(r.target) = std::vector<float>(values(r.target).size(), -7.0F);
    const auto before = values(r.target);
    const auto res = run_captured([&] { run_routine(r.routine); });
    ASSERT_TRUE(res.stopped);
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
    EXPECT_EQ(values(r.target), before);
  }
}

}  // namespace
