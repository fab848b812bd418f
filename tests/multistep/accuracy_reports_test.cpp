// Accuracy reports: combining codes over subintervals, the accuracy records,
// the convergence summary, the face numbers and their verdicts, and the
// Extrapolation Accuracy file of a three-calculation subinterval.
#include "multistep/accuracy_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/qgdebg.h"
#include "multistep/accuracy_xac.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/qgbas1.h"
#include "columns_fixture.h"

namespace {

using test_support::run_captured;

class AccuracyReportsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    mvinc1::sim().machf = 6;
  }
};

TEST_F(AccuracyReportsTest, CombinedCodes) {
  struct row {
    int old_code, new_code, combined;
  };
  const std::vector<row> rows = {{3, 5, 7}, {9, 1, 8}, {3, 3, 3}, {5, 6, 6}, {6, 3, 8}, {10, 9, 9}, {14, 16, 16},
                                 {16, 14, 16}, {15, 10, 15}, {1, 18, 18}, {11, 18, 18}, {18, 3, 18}};
  for (const auto& r : rows) EXPECT_EQ(accuracy_reports::merge_codes(r.old_code, r.new_code), r.combined)
      << r.old_code << " " << r.new_code;
  for (int c = 1; c <= 18; ++c) EXPECT_EQ(accuracy_reports::merge_codes(c, 18), 18) << c;
  EXPECT_EQ(accuracy_reports::code_label(16), "OC?");
  EXPECT_EQ(accuracy_reports::code_meaning(5), "Confidence that the result is zero");
}

// Over two subintervals a record keeps the lowest figures and the combined
// code, each beside its value before the latest subinterval.
TEST_F(AccuracyReportsTest, Records) {
  std::string rec;
  accuracy_reports::update_result_record(rec, true, 6, -1, 6, 5);  // zero with confidence
  EXPECT_EQ(rec, "666655");
  accuracy_reports::update_result_record(rec, false, 6, 4, 3, 3);
  EXPECT_EQ(rec, "646357");  // 3 after 5 combines to 7
  accuracy_reports::update_result_record(rec, false, 6, -1, 5, 18);
  EXPECT_EQ(rec, std::string("44337") + char('0' + 18));  // no figures: position 2 kept
  EXPECT_EQ(accuracy_reports::record_value(rec, 6), 18);
  std::string d;
  accuracy_reports::update_data_record(d, true, 6, 2, 9);
  EXPECT_EQ(d, std::string("62") + char('0' + 9) + char('0' + 9));
  accuracy_reports::update_data_record(d, false, 6, 5, 1);
  EXPECT_EQ(d, std::string("22") + char('0' + 9) + char('0' + 8));
}

// The summary: one line per code met (codes 5 and 6 without figures), the
// components by figures, and the levels part; its lines kept for the
// Solution file.
TEST_F(AccuracyReportsTest, Summary) {
  accuracy_reports::statistics s;
  s.reset(6);
  s.count(3, 6, 6);
  s.count(3, 6, 6);
  s.count(5, -1, 6);
  s.count(16, 0, 2);
  std::string st(70, ' ');
  const auto r = run_captured([&] { accuracy_reports::qgwexs("t", 0, 6, false, true, s, true, "v", st); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = test_support::lines_of(r.out);
  // Printed lines begin with one blank more than the lines of the summary.
  const auto label_line = [](std::string_view label, std::string_view meaning, const std::string& rest) {
    return "   " + std::string(label) + "  " + fixed_text::pad(meaning, 47) + rest;
  };
  const std::string heading =
      std::string(7, ' ') + "SUMMARY OF CONVERGENCE RESULTS" + std::string(18, ' ') + "Number   Min Figs Agree";
  EXPECT_GE(test_support::find_line(lines, " " + heading), 0) << r.out;
  const std::string gap(7, ' ');
  EXPECT_GE(test_support::find_line(
                lines, label_line("XMA", "Three extrapolations equal to machine accuracy", "      2" + gap + "  6")),
            0)
      << r.out;
  EXPECT_GE(test_support::find_line(lines, label_line("C0 ", "Confidence that the result is zero", "      1")), 0)
      << r.out;
  EXPECT_GE(test_support::find_line(
                lines, label_line("OC?", "Oscillating, but appears to be converging", "      1" + gap + "  0")),
            0)
      << r.out;
  const int levels = test_support::find_line(lines, "  Below are for levels values of percent-change and change results.");
  ASSERT_GE(levels, 0) << r.out;
  const int before = test_support::find_line(lines, "   2 results are judged accurate to 6 figures.");
  EXPECT_GE(before, 0) << r.out;
  EXPECT_LT(before, levels);
  EXPECT_GT(test_support::find_line(lines, "   3 results are judged accurate to 6 figures.", levels), levels) << r.out;
  EXPECT_GT(test_support::find_line(lines, "   1 results are judged accurate to 2 figures.", levels), levels) << r.out;
  const auto& k = kraccsum::vars();
  EXPECT_EQ(k.varaccsumtype, '1');
  ASSERT_GT(k.numvarsumstrings, 0);
  EXPECT_EQ(std::string(fixed_text::trim_right((*k.varaccsumstrings)[0].view())), heading);
}

std::vector<std::int32_t> figures(const std::vector<std::int32_t>& by_figure) {
  std::vector<std::int32_t> h(21, 0);
  for (std::size_t j = 0; j < by_figure.size(); ++j) h[j] = by_figure[j];
  return h;
}

TEST_F(AccuracyReportsTest, FaceNumbers) {
  struct row {
    std::vector<std::int32_t> histogram;  // components by figures 0..6
    std::int32_t face;
  };
  const std::vector<row> rows = {
      {{0, 0, 0, 0, 0, 0, 9}, 10},  // s = 60
      {{0, 0, 0, 3, 1}, 4},         // average 3.25: s = 33 (32.5 away from zero)
      {{0, 0, 0, 4, 1}, 3},         // average 3.2: s = 32
      {{1}, 0},
      {{}, -1},                     // nothing counted
  };
  for (const auto& r : rows) {
    std::string st(70, ' ');
    EXPECT_EQ(accuracy_reports::face_number(figures(r.histogram), 6, st), r.face);
  }
}

TEST_F(AccuracyReportsTest, FaceVerdicts) {
  const auto high = figures({0, 0, 0, 0, 0, 0, 9});
  const auto low = figures({0, 0, 0, 4, 1});  // face 3
  struct row {
    std::string when;
    bool autacc;
    std::int32_t ksint, nsint;
    bool vlow, dlow;
    int debug;
    bool stops, toolow;
    std::string text;
  };
  const std::vector<row> rows = {
      {"endint", false, 1, 2, true, false, 0, true, false, "Stopping because accuracy is too low."},
      {"endint", false, 2, 2, true, false, 0, false, true, "Since this is the last subinterval"},
      {"endint", false, 1, 2, false, true, 0, true, false, "Stopping because accuracy is too low."},
      {"endint", true, 1, 2, true, false, 0, false, false, "Variable accuracy \"face\" number is 3 (out of 10)."},
      {"end", true, 1, 2, true, false, 0, false, true, "Since this is the last subinterval"},
      {"endint", false, 1, 2, true, false, 191, false, false, ""},
      {"endint", false, 1, 2, true, false, 171, false, true, "Since this is the last subinterval"},
      {"endint", false, 1, 2, false, false, 0, false, false, " Data accuracy \"face\" number is 10 (out of 10)."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.when + " autacc " + std::to_string(r.autacc) + " debug " + std::to_string(r.debug) + " " +
                 std::to_string(r.vlow) + std::to_string(r.dlow));
    reset_run_state();
    if (r.debug) qgdebg::vars().debg[static_cast<std::size_t>(r.debug - 1)] = 1;
    std::string st(70, ' ');
    const auto out = run_captured([&] {
      accuracy_reports::qgface(r.when, "b", 3, r.autacc, r.ksint, r.nsint, 20, r.dlow ? low : high,
                               r.vlow ? low : high, st);
    });
    EXPECT_EQ(out.stopped, r.stops) << out.out;
    EXPECT_EQ(qglowacc::vars().programaccuracytoolow, r.toolow);
    if (!r.text.empty()) {
      EXPECT_NE(out.out.find(r.text), std::string::npos) << out.out;
    }
  }
  // Both faces are one message: the data line follows directly.
  std::string st(70, ' ');
  auto out = run_captured([&] { accuracy_reports::qgface("endint", "b", 3, true, 1, 2, 20, high, high, st); });
  const auto both = test_support::lines_of(out.out);
  bool data_follows = false;
  for (std::size_t i = 1; i < both.size(); ++i) {
    if (both[i].find("Data accuracy") != std::string::npos)
      data_follows = both[i - 1].find("Variable accuracy \"face\" number is 10") != std::string::npos;
  }
  EXPECT_TRUE(data_follows) << out.out;
  // Minimum faces of the command line stop even under debug option 191.
  reset_run_state();
  qgdebg::set(qgdebg::no_low_accuracy_warning, 1);
  qgbas1::vars().minvfacesetcommandline = true;
  qgbas1::vars().minvfaceintcommandline = 4;
  out = run_captured([&] { accuracy_reports::qgface("endint", "v", 3, true, 1, 2, 20, high, low, st); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("VarFaceNo=3 is less than MinVFaceIntCommandLine=4"), std::string::npos) << out.out;
  // The very end after accuracy was too low.
  out = run_captured([&] { accuracy_reports::qgface("veryend", "b", 3, false, 2, 2, 20, high, high, st); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("E-Accuracy too low"), std::string::npos) << out.out;
  // Two calculations: nothing.
  out = run_captured([&] { accuracy_reports::qgface("endint", "b", 2, false, 2, 2, 20, low, low, st); });
  EXPECT_FALSE(out.stopped);
  EXPECT_EQ(out.out, "");
}

// The overall summaries at the end of the run come from the accuracy
// records alone: the results of the retained columns (figures, levels figures
// and combined code) with the variable face, then the data records with the
// data face. A variable face of 3 or less is too low at the end.
TEST_F(AccuracyReportsTest, OverallSummaries) {
  test_support::result_vars v("pc", {2, 1});
  // v1: component 2 retained only; v2 wholly retained (no numbers listed).
  cnd_work::component_list retained;
  retained.counts = {1, 1};
  retained.entries = {2};
  retained.total = 1;
  const auto rec = [](std::string_view six) { return fixed_text::text<6>(six); };
  struct row {
    std::vector<fixed_text::text<6>> vnfga;
    std::string vface;
    bool toolow;
  };
  // Column 1 is not retained: its record (all zero figures) must not count.
  // Retained levels figures 5 and 3 average 4 (face 5); 1 and 3 average 2
  // (face 2, too low).
  const std::vector<row> rows = {
      {{rec("000000"), rec("665533"), rec("544377")}, "Variable accuracy \"face\" number is 5 (out of 10).", false},
      {{rec("000000"), rec("661133"), rec("544377")}, "Variable accuracy \"face\" number is 2 (out of 10).", true},
  };
  // Data: figures 6 and 1 average 3.5 (face 4).
  const std::vector<fixed_text::text<4>> datnfga = {fixed_text::text<4>("6633"), fixed_text::text<4>("6177")};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.vface);
    reset_run_state();
    mvinc1::sim().machf = 6;
    accuracy_xac::woas_args a;
    a.nmstsl = 3;
    a.nsint = 2;
    a.retained = &retained;
    a.vnfga = r.vnfga;
    a.datnfga = datnfga;
    std::string st(70, ' ');
    const auto out = run_captured([&] { accuracy_xac::qgwoas(a, v.tables(), st); });
    ASSERT_FALSE(out.stopped) << out.out;
    const auto lines = test_support::lines_of(out.out);
    const int results = test_support::find_line(lines, "  ACCURACY SUMMARY FOR OVERALL RESULTS");
    const int data = test_support::find_line(lines, "  ACCURACY SUMMARY FOR OVERALL DATA");
    ASSERT_GE(results, 0) << out.out;
    ASSERT_GT(data, results) << out.out;
    const std::string gap(7, ' ');
    const auto code_line = [&](std::string_view label, std::string_view meaning, std::int32_t n, std::int32_t minf,
                               int from) {
      return test_support::find_line(lines,
                                     "   " + std::string(label) + "  " + fixed_text::pad(meaning, 47) + "      " +
                                         std::to_string(n) + gap + "  " + std::to_string(minf),
                                     from);
    };
    EXPECT_GT(code_line("XMA", "Three extrapolations equal to machine accuracy", 1, 6, results), results) << out.out;
    EXPECT_GT(code_line("CX ", "Confidence in the extrapolated result", 1, 4, results), results) << out.out;
    EXPECT_GT(test_support::find_line(lines, "   1 results are judged accurate to 4 figures.", results), results);
    EXPECT_GT(test_support::find_line(lines, "   1 results are judged accurate to 6 figures.", results), results);
    // Exactly the retained columns: no component at 0 figures.
    EXPECT_LT(test_support::find_line(lines, "   1 results are judged accurate to 0 figures."), 0) << out.out;
    EXPECT_NE(out.out.find(r.vface), std::string::npos) << out.out;
    // The data summary: both codes at their own figures, and the data face.
    EXPECT_GT(code_line("XMA", "Three extrapolations equal to machine accuracy", 1, 6, data), data) << out.out;
    EXPECT_GT(code_line("CX ", "Confidence in the extrapolated result", 1, 1, data), data) << out.out;
    EXPECT_NE(out.out.find("Data accuracy \"face\" number is 4 (out of 10)."), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("END OF ACCURACY SUMMARY FOR OVERALL DATA"), std::string::npos) << out.out;
    EXPECT_EQ(qglowacc::vars().programaccuracytoolow, r.toolow);
    const auto& k = kraccsum::vars();
    EXPECT_EQ(k.varaccsumtype, 'o');
    EXPECT_EQ(k.dataaccsumtype, 'o');
    EXPECT_GT(k.numdatasumstrings, 0);
  }
  // Two calculations: no summary at all.
  accuracy_xac::woas_args a;
  a.nmstsl = 2;
  a.retained = &retained;
  std::string st(70, ' ');
  const auto out = run_captured([&] { accuracy_xac::qgwoas(a, v.tables(), st); });
  EXPECT_EQ(out.out, "");
}

}  // namespace
