/*
 * Checks how the value in a shock statement becomes a shock and how it joins the shocks already
 * held. convert_value turns a number given as a level, change, percentage or rate percentage into
 * a shock of the variable's own type, using its level. merge_statement keeps the shocks packed in
 * one array, by variable and then component, with a letter per component. ShockMergeTest::run
 * prepares letters, counts and values, calls convert_statement if a second type is given, then
 * merge_statement.
 */
#include "closure/shock_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using shock_conversion::convert_statement;
using shock_conversion::convert_value;
using shock_conversion::merge_statement;
using shock_conversion::shock_array;
using shock_conversion::statement;
using test_support::run_captured;

class ShockConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string errmes = std::string(70, ' ');
};

statement one_value(char cvctp, char thistp, char thistp2, bool ratepc = false) {
  statement st;
  st.vnum = 1;
  st.ncomp = 1;
  st.cvctp = cvctp;
  st.vname = "v";
  st.thistp = thistp;
  st.thistp2 = thistp2;
  st.ratepc = ratepc;
  return st;
}

TEST_F(ShockConversionTest, ValuesBecomeShocksOnTheirLevels) {
  struct row {
    char cvctp, form;
    float x;
    double level;
    float expected;
  };
  // A level of 110 against 100 is 10 per cent for type p and a change of 10 for type c; 5 per cent
  // of 40 is a change of 2. In the rate form 1.2 is a rate of 0.2, which grows by 10 per cent to
  // 0.22 and moves the level to 1.22. A level of 0 is accepted for a plain percentage, or when the
  // value is 0 too.
  const std::vector<row> rows = {
      {'p', 'l', 110.0f, 100.0, 10.0f},  {'c', 'l', 110.0f, 100.0, 10.0f},  {'c', 'p', 5.0f, 40.0, 2.0f},
      {'p', 'r', 10.0f, 1.2, 100.0f * (1.22f - 1.2f) / 1.2f},            {'p', 'c', 5.0f, 50.0, 10.0f},
      {'c', 'c', 5.0f, 50.0, 5.0f},      {'p', 'p', 7.0f, 0.0, 7.0f},     {'p', 'c', 0.0f, 0.0, 0.0f},
      {'p', 'l', 0.0f, 0.0, 0.0f},
  };
  for (const auto& r : rows) {
    const auto st = one_value(r.cvctp, 's', r.form == 'r' ? ' ' : r.form, r.form == 'r');
    bool ok = false;
    float got = 0.0f;
    const auto res = run_captured([&] { got = convert_value(st, r.form, r.x, r.level, "LEV", "(a)", ok, errmes); });
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(ok);
    // The tolerance is relative for results above 1 and absolute below, so an expected 0 can still
    // match.
    EXPECT_NEAR(got, r.expected, 1e-5f * std::max(1.0f, std::abs(r.expected))) << r.cvctp << r.form << r.x;
  }
  // The figure of the rate% case: 1.667 to four figures.
  bool ok = false;
  EXPECT_NEAR(convert_value(one_value('p', 's', ' ', true), 'r', 10.0f, 1.2, "", "", ok, errmes), 1.6667f, 5e-5f);
}

TEST_F(ShockConversionTest, ConversionsThatCannotBeMadeStop) {
  struct row {
    char cvctp, form;
    float x;
    double level;
    std::string status;
  };
  // A zero level is refused once the value is not zero, as a percentage of it has no meaning. In
  // the third row 0.5 is a rate of -0.5; 150 per cent more makes it -1.25 and would put the level
  // at -0.25.
  const std::vector<row> rows = {
      {'p', 'c', 5.0f, 0.0, "E-CHANGE not possible via %-change shock"},
      {'p', 'l', 5.0f, 0.0, "E-LEVEL not possible via %-change shock"},
      {'p', 'r', 150.0f, 0.5, "E-Post-sim rate out of range in Rate% case"},
      {'p', 'r', 1.0f, 0.0, "E-Pre-sim value must be positive for Rate%"},
      {'c', 'r', 1.0f, 1.2, "E-Change variables not allowed with Rate%"},
      {'x', 'l', 1.0f, 1.0, "E-Unexpected CVCTP: x"},
  };
  for (const auto& r : rows) {
    errmes.assign(70, ' ');
    const auto st = one_value(r.cvctp, 's', r.form == 'r' ? ' ' : r.form, r.form == 'r');
    bool ok = true;
    const auto res = run_captured([&] { convert_value(st, r.form, r.x, r.level, "LEVP", "(\"a\")", ok, errmes); });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(fixed_text::trim_right(errmes), r.status);
  }
}

// A shock array of three variables of 3, 5 and 2 components, with the
// letters of the shocked columns; one statement at a time is converted and
// merged as the statement reader does it.
class ShockMergeTest : public ShockConversionTest {
 protected:
  std::vector<std::int32_t> ncomp = {3, 5, 2};
  std::vector<float> shock = std::vector<float>(40, -9.0f);
  std::int32_t tshock = 0;
  std::vector<std::int32_t> shkcmp = {0, 0, 0};
  std::string sset = std::string(10, 'n');
  // Declared after the members it is built from, since members are initialised in order of
  // declaration. The first tshock places of shock are the shocks in use, shkcmp counts them by
  // variable, and sset has one letter for each of the 3 + 5 + 2 components.
  shock_array arr{shock, &tshock, shkcmp, sset};

  // Counts the components of the variables ahead of v, for example 3 + 5 = 8 for v = 3; adding a
  // component number gives its 1-based place in sset.
  std::int32_t before(std::int32_t v) const {
    std::int32_t b = 0;
    for (std::int32_t i = 1; i < v; ++i) b += ncomp[static_cast<std::size_t>(i - 1)];
    return b;
  }
  // Marks the components as the component choice does, puts the values in
  // the working area, and converts and merges them.
  test_support::run_result run(std::int32_t v, char cvctp, char thistp, char thistp2,
                               const std::vector<std::int32_t>& comps, const std::vector<float>& values,
                               const std::vector<float>& levels = {}) {
    statement st;
    st.vnum = v;
    st.before = before(v);
    st.ncomp = ncomp[static_cast<std::size_t>(v - 1)];
    st.cvctp = cvctp;
    st.vname = "v" + std::to_string(v);
    st.thistp = thistp;
    st.thistp2 = thistp2;
    st.orshkc = shkcmp[static_cast<std::size_t>(v - 1)];
    // This has to come before the letters change: origcomps records components shocked by earlier
    // statements, and the marking below would add this statement's own.
    for (std::int32_t j = 1; j <= st.ncomp; ++j) {
      if (sset[static_cast<std::size_t>(st.before + j - 1)] != 'n') st.origcomps.push_back(j);
    }
    std::int32_t added = 0;
    for (const auto j : comps) {
      char& l = sset[static_cast<std::size_t>(st.before + j - 1)];
      if (thistp == 'a' || thistp == 't') {
        if (l == 'n') ++added;
        // A capital marks a component of this additional or target statement: N when it is new, A
        // or T when it already has a shock. Just the new ones raise the count, so a component is
        // not counted twice in shkcmp.
        l = l == 'n' ? 'N' : (thistp == 'a' ? 'A' : 'T');
      } else {
        l = 'y';
        ++added;
      }
    }
    shkcmp[static_cast<std::size_t>(v - 1)] += added;
    st.comps = comps;
    st.number = st.ncsh = static_cast<std::int32_t>(comps.size());
    // The values start ncsh places above the shocks in use: with 5 held and 2 values, at
    // zero-based places 7 and 8.
    for (std::size_t k = 0; k < values.size(); ++k) shock[static_cast<std::size_t>(tshock + st.ncsh) + k] = values[k];
    return run_captured([&] {
      // A blank thistp2 means the values are shocks already. When the conversion fails, nothing is
      // merged.
      if (thistp2 != ' ' && !convert_statement(arr, st, levels, "LEV", nullptr, nullptr, errmes)) return;
      merge_statement(arr, st, errmes);
    });
  }
  std::vector<float> shocks() const { return {shock.begin(), shock.begin() + tshock}; }
};

TEST_F(ShockMergeTest, AdditionalShocksCompoundOrAdd) {
  for (const char type : {'p', 'c'}) {
    SetUp();
    tshock = 0;
    shkcmp = {0, 0, 0};
    sset.assign(10, 'n');
    ASSERT_FALSE(run(1, type, 's', ' ', {1}, {10.0f}).stopped);
    const auto res = run(1, type, 'a', ' ', {1}, {10.0f});
    ASSERT_FALSE(res.stopped) << res.out;
    ASSERT_EQ(tshock, 1);
    // Percentages compound, 1.1 x 1.1 = 1.21, while changes add, 10 + 10.
    EXPECT_FLOAT_EQ(shock[0], type == 'p' ? 21.0f : 20.0f) << type;
    EXPECT_NE(res.out.find("Accumulated shock for component number 1 of"), std::string::npos) << res.out;
    EXPECT_EQ(sset[0], 'a') << "until the reader's end turns it into y";
  }
}

TEST_F(ShockMergeTest, AdditionalChangeRefersToTheLevelAfterTheEarlierShock) {
  // shock 10 then achange 11 on level 100: the base is 110, the additional
  // shock 10 per cent, together 21.
  ASSERT_FALSE(run(1, 'p', 's', ' ', {1}, {10.0f}).stopped);
  // Levels go by component of the variable, so three are given although one value is converted.
  const auto res = run(1, 'p', 'a', 'c', {1}, {11.0f}, {100.0f, 100.0f, 100.0f});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NEAR(shock[0], 21.0f, 1e-4f);
}

TEST_F(ShockMergeTest, NewShocksGoInComponentAndVariableOrder) {
  // Variables 1 and 3 first, then variable 2: its shocks go between.
  ASSERT_FALSE(run(1, 'p', 's', ' ', {2}, {1.0f}).stopped);
  ASSERT_FALSE(run(3, 'p', 's', ' ', {1, 2}, {3.0f, 4.0f}).stopped);
  // The components come as 4, 1, so 21 has to be stored before 24, and both ahead of variable 3's
  // shocks, which move up.
  ASSERT_FALSE(run(2, 'c', 's', ' ', {4, 1}, {24.0f, 21.0f}).stopped);
  EXPECT_EQ(shocks(), (std::vector<float>{1.0f, 21.0f, 24.0f, 3.0f, 4.0f}));
  // A target on a shocked component replaces its shock; on a new component
  // (3, between 1 and 4) it is inserted; an additional shock on another new one.
  const auto res = run(2, 'c', 't', ' ', {4, 3}, {40.0f, 30.0f});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find("(Target shock of 40"), std::string::npos) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{1.0f, 21.0f, 30.0f, 40.0f, 3.0f, 4.0f}));
  ASSERT_FALSE(run(2, 'c', 'a', ' ', {5}, {50.0f}).stopped);
  EXPECT_EQ(shocks(), (std::vector<float>{1.0f, 21.0f, 30.0f, 40.0f, 50.0f, 3.0f, 4.0f}));
  // Variable 2 had two shocks and gained one from the new target and one from the additional
  // shock, 4 in all. The target on component 4 replaced 24 by 40 and added nothing to the count.
  EXPECT_EQ(shkcmp, (std::vector<std::int32_t>{1, 4, 2}));
  EXPECT_EQ(sset, "nyn" "yntta" "yy");
}

TEST_F(ShockMergeTest, TenNotesAtMost) {
  ncomp = {12, 1, 1};
  sset.assign(14, 'n');
  std::vector<std::int32_t> all(12);
  for (std::int32_t j = 1; j <= 12; ++j) all[static_cast<std::size_t>(j - 1)] = j;
  ASSERT_FALSE(run(1, 'p', 's', ' ', all, std::vector<float>(12, 1.0f)).stopped);
  // Shocks in use, the gap and the new values take 3 x 12 = 36 of the 40 places in shock. The
  // limit of ten concerns the notes alone: all 12 targets are stored.
  const auto res = run(1, 'p', 't', ' ', all, std::vector<float>(12, 2.0f));
  ASSERT_FALSE(res.stopped) << res.out;
  std::size_t notes = 0;
  for (std::size_t p = res.out.find("(Target shock of"); p != std::string::npos; p = res.out.find("(Target shock of", p + 1)) ++notes;
  EXPECT_EQ(notes, 10u);
  EXPECT_NE(res.out.find("[Will no longer echo target shock values for this shock statement.  Have already echoed 10 values.]"),
            std::string::npos)
      << res.out;
  EXPECT_EQ(shocks(), std::vector<float>(12, 2.0f));
}

TEST_F(ShockMergeTest, AdditionalShockOnOtherTypesStops) {
  ASSERT_FALSE(run(1, 'n', 's', ' ', {1}, {1.0f}).stopped);
  // Type 'n' takes a plain shock, but an additional one would have to be compounded or added, as p
  // and c are above, and here the run stops.
  const auto res = run(1, 'n', 'a', ' ', {1}, {1.0f});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Invalid ashock statement");
}

}  // namespace
