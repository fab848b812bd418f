// The reports of the diagnostics reached from the frame of statement
// routines: the tiny model's formulas (tests/models/tiny) for divisions by
// zero and the time of each action, and an assertion routine of this test
// for failed assertions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <regex>
#include <string>
#include <vector>

#include "diagnostics/assertions.h"
#include "diagnostics/diag_tables_fixture.h"
#include "diagnostics/warning_summary.h"
#include "models/tiny/tiny_formulas.h"
#include "statements/statement_blocks.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "values/values_hooks.h"

namespace {

using diag_test::at;
using statement_blocks::routine_args;
using statement_blocks::statement_frame;
using statement_blocks::statement_info;
using test_support::current;
using test_support::find_line;
using test_support::run_captured;

// SetUp adds seven rd, two fm, one wr and one as statement, so the assertion is number 11. Adding
// or reordering statements there means changing this number, which also picks its entry in ncsrig.
constexpr std::int32_t assertion_ig = 11;

// VOUT(c,r) > 12 at every (c,r), (all,c,COM)(all,r,REG); its label is the
// test's, blank or not.
constexpr std::array<std::string_view, 2> idx_cr{"c", "r"};
// Set numbers follow the order of the add_set calls in SetUp: COM is 1 and REG is 2, matching the
// indices c and r.
constexpr std::array<std::int32_t, 2> set_cr{1, 2};
// A global, because the routine receives nothing but routine_args. It is a view, so whatever a
// test assigns must outlive the run; string literals do.
std::string_view g_label = " ";
// VOUT failing the assertion at (food,north), (food,south) and (svc,south).
const std::vector<float> failing_at_three = {10, 20, 30, 5, 25, 12};

void assertion_routine(const routine_args& a) {
  const statement_info info{statement_blocks::statement_kind::assertion,
                            assertion_ig,
                            3,
                            21,
                            " ",
                            false,
                            false,
                            idx_cr,
                            set_cr,
                            g_label};
  statement_frame f(info, a);
  f.run([&](statement_frame& fr) {
    const auto& vout = tiny_model::store().c00001;
    // The values lie with c running fastest, so pos advances with the inner loop and is never
    // reset. With sizes 3 and 2, (c=1,r=2) is at pos 3 and (c=3,r=2) at pos 5.
    std::size_t pos = 0;
    for (std::int32_t r = 1; r <= statement_frame::size(2); ++r) {
      for (std::int32_t c = 1; c <= statement_frame::size(1); ++c, ++pos) {
        // Written as a negated "greater than", so a value equal to the bound fails as well: the 12
        // at pos 5 of failing_at_three counts as a failure at (svc,south). A NaN would fail too.
        if (!(vout[pos] > 12.0F)) fr.assertion_fails({c, r});
      }
    }
  });
}

// Fills the tables that describe the tiny model by hand, replaces the surrounding services with
// stubs and records requested coefficient writes in writes_. Tests then change a few values, run
// the formula block or the assertion routine, and compare the captured output with those records.
class FrameReportsTest : public diag_test::diag_tables {
 protected:
  void SetUp() override {
    diag_tables::SetUp();
    // Floating-point exception flags are sticky, so flags raised by an earlier test are cleared
    // before this one divides.
    std::feclearexcept(FE_ALL_EXCEPT);
    add_set("COM", 3, {"food", "mfg", "svc"});
    add_set("REG", 2, {"north", "south"});
    add_set("TRAD", 2, {"imp", "exp"});
    // The order fixes the coefficient numbers used further down: VOUT is 1, TOT is 4 and SHARE is
    // 5.
    for (const char* cs : {"VOUT", "VEXP", "ELAS", "TOT", "SHARE"}) add_coefficient(cs, 'r', {});
    for (int ig = 1; ig <= 7; ++ig) add_statement("rd", ig);
    // The third argument is the line number that the reports quote: 14 for the TOT formula, 15 for
    // SHARE and 21 for the assertion.
    add_statement("fm", 1, 14);
    add_statement("fm", 2, 15);
    add_statement("wr", 1);
    add_statement("as", 1, 21);
    auto& q = qbqgcom1::vars();
    // The tiny model's block also holds the post-sim statements 12 to 17:
    // not carried out here.
    q.doig = std::vector<char>(11, 'y');
    q.doig->resize(17, 'n');
    // One entry per formula, giving the coefficient it computes: 4 is TOT and 5 is SHARE.
    q.fmlscn.emplace(std::vector<std::int32_t>{4, 5});
    q.fmtp.emplace(std::vector<char>{'u', 'u'});
    q.numfm = q.mmnfm = 2;
    q.fmcputime.emplace(2, 0.0F);
    q.ncsrig.emplace(11, 0);
    // The assertion's entry leads to position 2 of csrig, which holds 1, the number of VOUT; hence
    // the expected writes of "cs 1". Position 1 is the entry that the test of the missing list
    // overwrites.
    at(q.ncsrig, assertion_ig) = 2;
    q.csrig.emplace(std::vector<std::int32_t>{-100, 1});
    auto& s = tiny_model::store();
    // The totals over COM are 60 for north and 75 for south, so no division by zero arises unless
    // a test puts in other values.
    s.c00001 = {10, 20, 30, 15, 25, 35};
    s.c00004.assign(2, 0.0F);
    s.c00005.assign(6, 0.0F);
    // The default for zero divided by zero; it must agree with the 0.2500000 expected in the
    // report.
    mvinc1::sim().zdzval = 0.25F;
    mvinc1::sim().echo1 = true;
    auto& b = qgbas1::vars();
    b.qvtfilename = std::string_view("tiny.qvt");
    b.assertfailfilename = std::string_view("sim-assert-arith-fail.har");
    b.assertfailunit = 63;
    qgirwa(errmes);
    // The recording hook below captures nothing and finds the fixture through this pointer, so it
    // has to be set before a test runs a routine.
    test_support::current<FrameReportsTest>::test = this;
    // The library's statements stand aside; the diagnostics are the real ones.
    auto& h = statement_blocks::hooks();
    h.qgdorwd = [](std::int32_t, termination::status_ref) {};
    h.qgst = [](std::string_view, std::int32_t, bool, termination::status_ref) {};
    h.qgniss = [](std::int32_t, termination::status_ref) {};
    h.qgchmembefig = [](std::int32_t, termination::status_ref) {};
    h.qgchmemaftig = [](std::int32_t, termination::status_ref) {};
    values_hooks::hooks().qgwcuvv = [](std::string_view kind, std::int32_t n, std::string_view, std::int32_t unit,
                                       std::string_view header, std::string_view longname, bool, bool,
                                       termination::status_ref) {
      // One string per write: kind, coefficient number, unit, header and trimmed long name, such
      // as "cs 1 63 0001 Values of VOUT". Nothing reaches a real file.
      current<FrameReportsTest>::test->writes_.push_back(std::string(kind) + " " + std::to_string(n) + " " +
                                                         std::to_string(unit) + " " + std::string(header) + " " +
                                                         std::string(fixed_text::trim_right(longname)));
    };
  }
  // The pointer is cleared before the fixture goes away, and the label returns to blank because a
  // global would otherwise carry over into the next test.
  void TearDown() override {
    test_support::current<FrameReportsTest>::test = nullptr;
    g_label = " ";
    diag_tables::TearDown();
  }
  // Members are constructed before SetUp runs and destroyed after TearDown, so these two receive
  // the hook tables before any entry is replaced.
  test_support::keep_table<statement_blocks::table> kept_blocks_{statement_blocks::hooks()};
  test_support::keep_table<values_hooks::table> kept_values_{values_hooks::hooks()};
  // Unit 77 must be the one given to table_file in the test that supplies a formula record.
  test_support::run_result run_block() {
    return run_captured([&] { tiny_model::m00001({77, true, true, status_}); });
  }
  test_support::run_result run_assertion() {
    return run_captured([&] { assertion_routine(routine_args{77, 'y', status_}); });
  }
  std::vector<std::string> writes_;
  std::string status_ = std::string(70, ' ');
};

TEST_F(FrameReportsTest, AllowedZeroDivisionsAreReportedWithTheirDefault) {
  // The south column is all zero, so TOT(south) is 0 and its three shares are each 0/0: a count of
  // 3, with no nonzero numerator.
  tiny_model::store().c00001 = {10, 20, 30, 0, 0, 0};
  const auto r = run_block();
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = diag_test::trimmed_lines(r.out);
  const int share = find_line(lines, "  Formula for 'SHARE'");
  ASSERT_GE(share, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(share + 1)], "  (Number of ZERO DIVIDED BY ZERO operations was 3.)");
  EXPECT_EQ(lines[static_cast<std::size_t>(share + 2)], "    ( Default value used was 0.2500000. )");
  EXPECT_EQ(r.out.find("NONZERO"), std::string::npos);
}

TEST_F(FrameReportsTest, ANonzeroDividedByZeroEndsTheRunWithTheArithmeticErrorReport) {
  // The tiny model's SHARE formula as its Auxiliary Table file holds it.
  set_indices({"c", "r"});
  table_file(77, {{"FM2",
                   {"OBFM", "OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  ", "C5  ", "I1  ", "I2  ", "O:= ", "C1  ",
                    "I1  ", "I2  ", "O/  ", "C4  ", "I2  ", "XEAL", "XEAL", "OEFM"}}});
  *qbqgcom1::vars().csnind = {2, 2, 1, 1, 2};
  // South adds up to 5 - 5 + 0 = 0, so its first share is 5/0. That gives the expected numerator
  // 5.000000 and element 2 of REG.
  tiny_model::store().c00001 = {10, 20, 30, 5, -5, 0};
  const auto r = run_block();
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = diag_test::trimmed_lines(r.out);
  const int head = find_line(lines, "  %% Error doing formula for coefficient \"SHARE\",");
  ASSERT_GE(head, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(head + 1)], "     at line 15 in the QVT file.");
  EXPECT_GE(find_line(lines, "     nonzero numerator=5.000000", head), 0) << r.out;
  EXPECT_GE(find_line(lines, "     index \"r\" from set \"REG\", value \"south\" (element 2)", head), 0) << r.out;
  EXPECT_NE(r.out.find("(E-Unexpected division of nonzero by zero)"), std::string::npos);
  const int numerator = find_line(lines, "     Expression for numerator is:", head);
  // Each search starts from the previous hit, so the order of the report's sections is checked as
  // well as their presence.
  ASSERT_GT(numerator, head) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(numerator + 2)], "       VOUT(c,r)");
  const int whole = find_line(lines, "     Expression being evaluated is:", numerator);
  ASSERT_GT(whole, numerator) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(whole + 2)], "       (ALL,c,COM) (ALL,r,REG) SHARE(c,r) = VOUT(c,r) / TOT(r)");
  // Both operands of the failing division are written, under header numbers that rise with each
  // write.
  EXPECT_EQ(writes_, (std::vector<std::string>{"cs 1 63 0001 Values of VOUT", "cs 4 63 0002 Values of TOT"}));
  // No zero-division counts after an error.
  EXPECT_EQ(r.out.find("ZERO DIVIDED BY ZERO"), std::string::npos);
}

TEST_F(FrameReportsTest, EachActionIsTimedWhenAskedAndEchoing) {
  qgrun1::vars().rcpueachact = true;
  const auto r = run_block();
  ASSERT_FALSE(r.stopped) << r.out;
  // The elapsed time varies from run to run, so all three printed forms are accepted; only the
  // formula name and line number are fixed.
  const std::regex tot(R"(  \[CPU (zero|less than 0\.0001|[0-9]+\.[0-9]{4}) sec\. Formula for "TOT" at line number 14\.\])");
  const std::regex share(R"(  \[CPU (zero|less than 0\.0001|[0-9]+\.[0-9]{4}) sec\. Formula for "SHARE" at line number 15\.\])");
  const auto lines = diag_test::trimmed_lines(r.out);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return std::regex_match(l, tot); }), 1)
      << r.out;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return std::regex_match(l, share); }), 1)
      << r.out;
  // Not echoing: no timing.
  mvinc1::sim().echo1 = false;
  // The request for timings is still on, so echo1 is the only setting that differs from the first
  // run.
  const auto quiet = run_block();
  EXPECT_EQ(quiet.out.find("[CPU"), std::string::npos) << quiet.out;
}

TEST_F(FrameReportsTest, AFatalAssertionPrintsItsPositionsWithinTheLimitAndStops) {
  tiny_model::store().c00001.values() = failing_at_three;
  // Three positions fail and the limit is 2: (food,north) and (food,south) are printed, and the
  // remaining one is counted as suppressed.
  qgbas1::vars().mxassfailpos = 2;
  const auto r = run_assertion();
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  const auto lines = diag_test::trimmed_lines(r.out);
  const std::vector<std::string> expected = {
      "",
      "  %% The assertion at line number 21 does not hold",
      "   when quantifiers are (\"food\",\"north\").",
      "",
      "  %% The assertion at line number 21 does not hold",
      "   when quantifiers are (\"food\",\"south\").",
      "",
      "  [Suppressed another 1 positions where assertion failed.]",
      "",
      "  Assertion at line number 21 does not hold. QVT file is  \"tiny.qvt\".",
      "  Have written coeff/var values to header \"0001\"",
      "   of file \"sim-assert-arith-fail.har\"."};
  // Guards the range below, which would run past the end of a shorter output. Only the leading
  // lines are compared, since the error text follows them.
  ASSERT_GE(lines.size(), expected.size()) << r.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected)
      << r.out;
  EXPECT_NE(r.out.find("(E-Assertion does not hold)"), std::string::npos);
  EXPECT_EQ(writes_, (std::vector<std::string>{"cs 1 63 0001 Values of VOUT in assertion"}));
}

TEST_F(FrameReportsTest, WarnedAssertionsStopPrintingPositionsAfterTheSixthAndAreCounted) {
  tiny_model::store().c00001.values() = failing_at_three;
  // Turns the stop of the previous test into a warning, so the routine can be run repeatedly.
  qgbas1::vars().doasch = 'w';
  g_label = "big_output";
  for (int k = 1; k <= 7; ++k) {
    const auto r = run_assertion();
    ASSERT_FALSE(r.stopped) << k << r.out;
    // Each printed position carries one "%%", so half the number of percent signs is the number of
    // positions: 6 / 2 = 3 in the first six runs.
    const auto positions = std::count(r.out.begin(), r.out.end(), '%') / 2;
    EXPECT_EQ(positions, k <= 6 ? 3 : 0) << k << r.out;
    EXPECT_EQ(r.out.find("  %% Assertion \"big_output\" does not hold") != std::string::npos, k <= 6) << k;
    EXPECT_NE(r.out.find(" Assertion \"big_output\" does not hold."), std::string::npos) << k;
    EXPECT_NE(r.out.find(" This Assertion is at line number 21 in the QVT file"), std::string::npos) << k;
    EXPECT_EQ(r.out.find("Suppressed"), std::string::npos) << k;
  }
  // Warnings are counted per run, not per position: seven runs with three failures each give 7,
  // not 21.
  EXPECT_EQ(qgbas1::vars().naswn, 7);
  EXPECT_EQ(termination::warning_count_of("failed assertion"), 7);
  ASSERT_EQ(writes_.size(), 7U);
  // Values are still written on the seventh run, when positions are no longer printed. A label
  // that is not blank is added to the long name.
  EXPECT_EQ(writes_[6], "cs 1 63 0007 Values of VOUT in assertion big_output");
  const auto summary = run_captured([&] { qgerwa(errmes); });
  EXPECT_NE(summary.out.find("There have been 7 warnings that an assertion failed."), std::string::npos)
      << summary.out;
}

TEST_F(FrameReportsTest, AStatementWithoutItsListOfValuesSaysSo) {
  qgbas1::vars().doasch = 'w';
  // Replaces the -100 in front of the assertion's list; the values are then refused with a message
  // and no write is requested.
  at(qbqgcom1::vars().csrig, 1) = 1;
  const auto r = run_assertion();
  EXPECT_NE(r.out.find("  %%  [Unable to write values - the formula is NOT"), std::string::npos) << r.out;
  EXPECT_TRUE(writes_.empty());
}

TEST_F(FrameReportsTest, TheAssertFailFileIsWrittenThroughTheWriterOfWriteStatements) {
  // Static so that the captureless hook can reach it, and cleared because it would keep its
  // contents if the test were repeated in one process.
  static std::vector<std::string> seen;
  seen.clear();
  values_hooks::hooks().qgwcuvv = [](std::string_view kind, std::int32_t n, std::string_view writeto,
                                     std::int32_t unit, std::string_view header, std::string_view longname,
                                     bool textheading, bool writereal, termination::status_ref) {
    // The two flags add a word only when set, so the expected "Values of TOT real" also shows that
    // no text heading was requested.
    seen.push_back(std::string(kind) + " " + std::to_string(n) + " " + std::string(writeto) + " " +
                   std::to_string(unit) + " " + std::string(header) + " " +
                   std::string(fixed_text::trim_right(longname)) + (textheading ? " heading" : "") +
                   (writereal ? " real" : ""));
  };
  const std::vector<std::int32_t> list = {4};
  const auto r = run_captured([&] {
    assert_fail::write_list(list, assert_fail::origin::arithmetic_error, " ", errmes);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(seen, (std::vector<std::string>{"cs 4 har 63 0001 Values of TOT real"}));
  EXPECT_NE(r.out.find(" [Have written Coefficient values to header \"0001\""), std::string::npos) << r.out;
  // Without the writer the list cannot be written: an internal error.
  values_hooks::hooks().qgwcuvv = nullptr;
  const auto none = run_captured([&] {
    assert_fail::write_list(list, assert_fail::origin::arithmetic_error, " ", errmes);
  });
  ASSERT_TRUE(none.stopped);
  // Status 4 sets this internal error apart from the status 1 of a failed assertion or a bad
  // division.
  EXPECT_EQ(none.status, 4);
  EXPECT_NE(none.out.find("(E-Service not linked: qgwcuvv)"), std::string::npos) << none.out;
}

}  // namespace
