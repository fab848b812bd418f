/*
 * Builds small model tables through the fixture and checks three routines against totals worked
 * out by hand. qgapr1 lays out coefficient memory and mapping values, qgapr2 counts equations and
 * variables and prints the model report, and krrpsize turns a count into a short text. The
 * routines read and write shared table state, so a test adds its sets before the coefficients,
 * equations or variables over them, then calls the routine and reads the tables back. Calls
 * expected to stop the program run inside run_captured, which hands back the output and a stopped
 * flag.
 */
#include "diagnostics/model_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "diagnostics/diag_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/char_coefficients.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"

namespace {

using diag_test::at;
using test_support::lines_of;
using test_support::run_captured;

class ModelReportTest : public diag_test::diag_tables {
 protected:
  // Sets of 2, 3 and 4 elements; one mapping statement over each of the
  // first two, a third not needed by the generated program.
  void mappings() {
    // The three vectors run parallel, one entry per mapping. Mapping 1 has domain s2 (2 elements),
    // mapping 2 s3 (3) and mapping 3 s4 (4), so the size of the values array shows which mappings
    // were counted: 2 means the first alone, 5 the first two.
    auto& q = qbqgcom1::vars();
    q.mfdomain.emplace(std::vector<std::int32_t>{s2, s3, s4});
    q.mfneededforqgormv.emplace(std::vector<char>{'q', 'q', 'm'});
    q.mfskippos.emplace(3, 0);
    q.nummf = q.mmnmf = 3;
    add_statement("mf", 1);
    add_statement("fm", 1);
    // The 'y' puts mapping 2's only statement in the post-sim part, which is why its 3 elements
    // are absent from the main layout and present in the first post-sim pass.
    add_statement("mf", 2, 0, 'y');
    add_statement("mf", 3);
    q.mfvaluesarray.emplace(1, 0);
    q.ssmpst.emplace(2, 0);
    // With 41 positions already taken, the first new one must be 42; the layout test reads that
    // from ssmpst.
    mvinc6::vars().nssmp = 41;
  }
  void SetUp() override {
    diag_tables::SetUp();
    s2 = add_set("two", 2);
    s3 = add_set("three", 3);
    s4 = add_set("four", 4);
  }
  std::int32_t s2 = 0, s3 = 0, s4 = 0;
};

// Every expected total is a product of set sizes: R23 gives 2 * 3 = 6 reals and I4 gives 4
// integers. PS, with 4 * 4 = 16 reals, is marked post-sim and would raise the real total to 22 if
// it were counted here.
TEST_F(ModelReportTest, PreliminaryLayoutTotalsTheMainPartAndSizesTheMappingValues) {
  mappings();
  const auto r = add_coefficient("R23", 'r', {s2, s3});
  const auto i4 = add_coefficient("I4", 'i', {s4});
  const auto t1 = add_coefficient("T1", 's', {s3}, 'n', 5);
  add_coefficient("PS", 'r', {s4, s4}, 'y');
  const auto t2 = add_coefficient("T2", 's', {}, 'n', 7);
  bool didpre = false;
  qgapr1(true, didpre, errmes);
  ASSERT_EQ(errmes, std::string(70, ' '));
  EXPECT_TRUE(didpre);
  const auto& q = qbqgcom1::vars();
  EXPECT_EQ(mvinc1::sim().tprcm, 6);
  EXPECT_EQ(mvinc4::vars().tprcmdouble, 6.0);
  EXPECT_EQ(mvinc1::sim().tpicm, 4);
  EXPECT_EQ(mvinc4::vars().tpicmdouble, 4.0);
  // Text coefficients follow one another in the character memory.
  EXPECT_EQ(at(q.cschwkst, t1), 1);
  // T1 takes 3 elements of 5 characters, positions 1 to 15, so T2 starts at 16. T2 has no sets and
  // counts as one element of 7 characters, which ends the text memory at 22.
  EXPECT_EQ(at(q.cschwkst, t2), 16);
  EXPECT_EQ(mvinc4::vars().tpchcsmem, 22);
  EXPECT_EQ(psimmod2::vars().tprcmps, 0) << "post-sim coefficients wait for their pass";
  EXPECT_EQ(at(q.csdim, r), 2);
  // csdim is a flat table with one block of mmncs entries per dimension, so adding mmncs to a
  // coefficient's number reaches its second dimension.
  EXPECT_EQ(at(q.csdim, r + q.mmncs), 3);
  EXPECT_EQ(at(q.csdim, i4), 4);
  EXPECT_EQ(at(q.ssmpst, 1), 42);
  // Mapping 1 (domain of 2) only: mapping 2 is post-sim, mapping 3 is not
  // needed by the generated program.
  ASSERT_TRUE(q.mfvaluesarray);
  EXPECT_EQ(q.mfvaluesarray->size(), 2U);
  // The array held a single 0 before the call, so both its new length and the -1 marks come from
  // qgapr1. The skip positions are marked for all three mappings, the unneeded one included.
  EXPECT_EQ(*q.mfvaluesarray, (std::vector<std::int32_t>{-1, -1}));
  EXPECT_EQ(*q.mfskippos, (std::vector<std::int32_t>{-1, -1, -1}));
  EXPECT_FALSE(q.mfalldonefstpas);
}

// The false first argument selects the post-sim part. R23 belongs to the main part and must add
// nothing, leaving 4 * 3 = 12 reals from PR, 2 integers from PI and 2 * 3 = 6 characters from PT.
TEST_F(ModelReportTest, PostSimPassesLayOutThePostSimPartAndEnlargeTheMappingValuesInTheFirstOnly) {
  mappings();
  add_coefficient("R23", 'r', {s2, s3});
  add_coefficient("PR", 'r', {s4, s3}, 'y');
  add_coefficient("PI", 'i', {s2}, 'y');
  const auto pt = add_coefficient("PT", 's', {s2}, 'y', 3);
  auto& q = qbqgcom1::vars();
  // Stands for values filled in by the main part. They must survive the enlargement, so the new
  // space has to go behind them; topmfvaluesarray matches the two entries in use.
  q.mfvaluesarray.emplace(std::vector<std::int32_t>{7, 8});
  q.topmfvaluesarray = 2;
  bool didpre = false;

  // A post-sim pass other than the first leaves the mapping values alone.
  qgapr1(false, didpre, errmes);
  EXPECT_EQ(q.mfvaluesarray->size(), 2U);

  // Only this flag differs between the two calls. The second call repeats the whole layout, so a
  // total carried over from the first would give 24 reals instead of 12.
  psimmod1::vars().postsimpass1 = true;
  qgapr1(false, didpre, errmes);
  const auto& p2 = psimmod2::vars();
  EXPECT_EQ(p2.tprcmps, 12) << "tops are zeroed on entry, not accumulated over calls";
  EXPECT_EQ(p2.tpicmps, 2);
  EXPECT_EQ(p2.tpchcsmemps, 6);
  EXPECT_EQ(at(q.cschwkst, pt), 1);
  EXPECT_EQ(mvinc1::sim().tprcm, 0);
  // All three needed mappings' domains: 2 + 3 (post-sim ones count here).
  ASSERT_EQ(q.mfvaluesarray->size(), 5U);
  EXPECT_EQ((*q.mfvaluesarray)[0], 7);
  EXPECT_EQ((*q.mfvaluesarray)[1], 8);
}

TEST_F(ModelReportTest, AnUnknownValueTypeStops) {
  mappings();
  add_coefficient("BAD", 'x', {s2});
  bool didpre = false;
  const auto out = run_captured([&] { qgapr1(true, didpre, errmes); });
  ASSERT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(E-Unexpected CSTP: x)"), std::string::npos) << out.out;
}

// The type letter decides where a variable counts: 'c' is condensed, 'b' backsolved, 's' and 'B'
// substituted out, 'o' omitted. Rows are 2 * 3 + 1 = 7, since an equation without sets counts as
// one and E_GONE, of type 's', is left out. Columns are x plus p, 3 + 24 = 27.
TEST_F(ModelReportTest, SizesTheSystemFillsVariableDimensionsAndPrintsTheModelReport) {
  const auto e1 = add_equation("E_TRADE", 'c', {s2, s3});
  add_equation("E_TOTAL", 'c', {});
  add_equation("E_GONE", 's', {s4});
  const auto v1 = add_variable("x", 'c', {s3});
  const auto v2 = add_variable("p", 'c', {s2, s3, s4});
  add_variable("b", 'b', {s4});
  add_variable("s", 's', {s4, s2});
  add_variable("bb", 'B', {s2});
  add_variable("o", 'o', {s2, s2, s2});
  (void)e1;
  model_report::system_sizes sz;
  const auto out = run_captured([&] { qgapr2("qg", true, true, sz, errmes); });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_EQ(sz.xmnrow, 7);
  EXPECT_EQ(sz.xmnrowdouble, 7.0);
  EXPECT_EQ(sz.xmncol, 27);
  EXPECT_EQ(sz.xmncoldouble, 27.0);
  // This equals the 2 * 3 * 4 components of p, the largest variable here, not a sum over
  // variables.
  EXPECT_EQ(sz.xmcomp, 24);
  EXPECT_EQ(sz.xmcompdouble, 24.0);

  const auto& q = qbqgcom1::vars();
  // Variables and dimensions both count from 1, and the tables hold one block of mmnvc entries per
  // dimension, hence the j - 1.
  const auto dim = [&](std::int32_t v, std::int32_t j) { return at(q.vcdim, v + (j - 1) * q.mmnvc); };
  const auto mult = [&](std::int32_t v, std::int32_t j) { return at(q.vcmult, v + (j - 1) * q.mmnvc); };
  EXPECT_EQ(dim(v2, 1), 2);
  EXPECT_EQ(dim(v2, 2), 3);
  EXPECT_EQ(dim(v2, 3), 4);
  // Dimensions a variable does not have are filled with 1, so a product over the dimensions stays
  // right. The multipliers are the products of the dimensions before: 1, then 2, then 2 * 3 = 6.
  EXPECT_EQ(dim(v2, 4), 1);
  EXPECT_EQ(dim(v2, 7), 1);
  EXPECT_EQ(mult(v2, 1), 1);
  EXPECT_EQ(mult(v2, 2), 2);
  EXPECT_EQ(mult(v2, 3), 6);
  EXPECT_EQ(dim(v1, 2), 1);

  // Outside the condensed system: 4 backsolved, 8 + 2 substituted, 8 omitted.
  const std::vector<std::string> expected = {
      "",
      "  ------- MODEL REPORT ------",
      "  The un-condensed model contains:",
      "      6 variables comprising 49 components",
      "  and 3 equation blocks comprising 21 separate equations.",
      "",
      "      1 variables (comprising 4 components) will be backsolved for.",
      "      2 variables (comprising 10 components) were substituted out.",
      "      1 variables (comprising 8 components) were omitted.",
      "",
      "  So the condensed model contains:",
      "      2 variables comprising 27 components",
      "  and 2 equation blocks comprising 7 separate equations.",
      "  ------- END OF MODEL REPORT ------",
      ""};
  EXPECT_EQ(diag_test::trimmed_lines(out.out), expected) << out.out;
}

TEST_F(ModelReportTest, WithoutEquationsAllSizesAreZeroAndNothingIsPrinted) {
  add_equation("E", 'c', {s2});
  add_variable("x", 'c', {s3});
  // Starts from nonzero sizes to show that the call itself clears them. The tables do hold an
  // equation and a variable, so the zeros follow from the false argument and not from empty
  // tables.
  model_report::system_sizes sz{5, 5, 5, 5.0, 5.0, 5.0};
  const auto out = run_captured([&] { qgapr2("qg", false, true, sz, errmes); });
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(sz.xmnrow + sz.xmncol + sz.xmcomp, 0);
  EXPECT_EQ(sz.xmnrowdouble + sz.xmncoldouble + sz.xmcompdouble, 0.0);
}

TEST_F(ModelReportTest, TotalsBeyondTheFourByteLimitStop) {
  // The threshold lies about 1 percent above the largest 4-byte integer. A total between the two
  // passes the comparison in doubles, so the sign of the integer sum has to catch it.
  EXPECT_EQ(model_report::overflow_threshold(2147483647), 2168958464.0);
  struct limit_case {
    const char* name;
    std::function<void(ModelReportTest&)> build;
    bool pgdsim;
    const char* status;  // empty: no stop
    const char* text;
  };
  // Sets of 2^15, 2^16 and 2^30 elements: 2^15 * 2^16 is exactly 2^31, which
  // passes the double check but turns the 4-byte sum negative.
  const std::vector<limit_case> cases = {
      {"rows of exactly 2^31",
       [](ModelReportTest& t) { t.add_equation("E", 'c', {t.add_set("a", 32768), t.add_set("b", 65536)}); }, true,
       "E-Too many rows", " rows "},
      {"columns",
       [](ModelReportTest& t) {
         const auto big = t.add_set("g", 1 << 30);
         t.add_variable("x", 'c', {big});
         t.add_variable("y", 'c', {big});
       },
       true, "E-Too many columns", " columns "},
      {"condensed and backsolved",
       [](ModelReportTest& t) {
         const auto big = t.add_set("g", 1 << 30);
         t.add_variable("x", 'c', {big});
         t.add_variable("y", 'b', {big});
       },
       true, "E-Too many condensed+backsolved components", "components in all condensed+backsolved variables."},
      {"simulation",
       [](ModelReportTest& t) {
         const auto big = t.add_set("g", 1 << 30);
         t.add_variable("x", 'c', {big});
         t.add_variable("y", 'B', {big});
       },
       true, "E-Too many components of simulation variables", "components in all variables in the simulation."},
      {"endogenous and backsolved",
       [](ModelReportTest& t) {
         // The equation stands for 2^30 endogenous components and y adds 2^30 backsolved ones.
         // With no condensed variable, the earlier component checks see only 2^30 and let the case
         // through to this one.
         const auto big = t.add_set("g", 1 << 30);
         t.add_equation("E", 'c', {big});
         t.add_variable("y", 'b', {big});
       },
       true, "E-Too many endog+backsolved components", "of endogenous (including backsolved) variables."},
      {"component checks only for a simulation",
       [](ModelReportTest& t) {
         const auto big = t.add_set("g", 1 << 30);
         t.add_equation("E", 'c', {big});
         t.add_variable("y", 'b', {big});
       },
       false, "", ""},
  };
  for (const auto& c : cases) {
    // The cases share one fixture object, and several add a set of the same name, so the tables
    // and the message must start afresh each time.
    reset_run_state();
    errmes.assign(70, ' ');
    c.build(*this);
    model_report::system_sizes sz;
    const auto out = run_captured([&] { qgapr2("qg", true, c.pgdsim, sz, errmes); });
    if (std::string(c.status).empty()) {
      EXPECT_FALSE(out.stopped) << c.name << out.out;
      EXPECT_NE(out.out.find("MODEL REPORT"), std::string::npos) << c.name;
      continue;
    }
    ASSERT_TRUE(out.stopped) << c.name;
    EXPECT_NE(out.out.find(" %% It seems that there are more than 2147483647"), std::string::npos) << c.name;
    EXPECT_NE(out.out.find(c.text), std::string::npos) << c.name << out.out;
    EXPECT_NE(out.out.find("At present KORAMEL does not allow this."), std::string::npos) << c.name;
    EXPECT_NE(out.out.find(std::string("(") + c.status + ")"), std::string::npos) << c.name << out.out;
    // The limits are checked before printing starts, so a stopped run leaves no partial report.
    EXPECT_EQ(out.out.find("MODEL REPORT"), std::string::npos) << c.name;
  }
}

TEST_F(ModelReportTest, CountsAsShortReadableTexts) {
  struct size_case {
    float value;
    std::size_t width;
    const char* text;  // nullptr: stops
  };
  // Counts are cut, not rounded: 9999.9 gives 9999, and 9999999 gives 9999 thousand. Thousands
  // begin at 10000. "10 thousand" needs 11 characters, so it fits a width of 12 and stops at 10; a
  // negative count stops whatever the room.
  for (const auto& c : {size_case{0.0f, 5, "0"}, size_case{9999.9f, 5, "9999"}, size_case{10000.0f, 12, "10 thousand"},
                        size_case{9999999.0f, 14, "9999 thousand"}, size_case{12345678.0f, 12, "12 million"},
                        size_case{10000.0f, 10, nullptr}, size_case{-1.0f, 12, nullptr}}) {
    reset_run_state();
    errmes.assign(70, ' ');
    // The question marks would show through if the routine left the rest of the field unpadded.
    std::string field(c.width, '?');
    const auto out = run_captured([&] { krrpsize(c.value, field, errmes); });
    if (c.text == nullptr) {
      EXPECT_TRUE(out.stopped) << c.value;
      continue;
    }
    ASSERT_FALSE(out.stopped) << c.value;
    EXPECT_EQ(field, fixed_text::pad(c.text, c.width)) << c.value;
  }
}

}  // namespace
