/*
 * Checks the label text that krcta2 builds for one component of a variable, its cut to a short
 * text, and the stops on bad numbers or short tables. The fixture holds one small set of tables,
 * and label() passes them to krcta2 with a text wide enough for the whole label. The cut test
 * calls krcta2 directly because it needs a narrower text. Tests may change the tables freely,
 * since gtest builds a new fixture for each test.
 */
#include "textdata/krcta2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// Variables: 1 "xflow" over (REG, COM), 2 "pm" over (COM), 3 "ztot" without
// arguments, 4 "idx" over (NUM). Sets: 1 REG {usa, eu, row}, 2 COM {food, mnfc},
// 3 NUM of three numbered elements.
class Krcta2Test : public test_support::reset_around_each {
 protected:
  struct result {
    std::string label;
    std::int32_t lchar = -1;
  };

  result label(std::int32_t vcno, std::int32_t cmpno, std::string_view sep = ",",
               bool addquo = true) {
    fixed_text::text<128> chr;
    result r;
    krcta2(vcno, cmpno, 4, 4, vcnam, vcnind, 4, vcstn, 3, stelst, ssz, elad, 8, stel, sep, addquo,
           chr, r.lchar, errmes);
    r.label = std::string(chr.trimmed());
    return r;
  }

  std::vector<std::string> vcnam = {"xflow", "pm", "ztot", "idx"};
  std::vector<std::int32_t> vcnind = {2, 1, 0, 1};
  // Set numbers of all arguments laid end to end, variable by variable. Variable 4 finds its set
  // in entry 4, after the 2 + 1 + 0 entries of the variables before it.
  std::vector<std::int32_t> vcstn = {1, 2, 2, 3};
  std::vector<std::string> stelst = {"k", "k", "n"};
  std::vector<std::int32_t> ssz = {3, 2, 3};
  // One-based start of each set in stel: REG takes 1 to 3, COM 4 to 5 and NUM 6 to 8.
  std::vector<std::int32_t> elad = {1, 4, 6};
  std::vector<std::string> stel = {"usa", "eu", "row", "food", "mnfc", "", "", ""};
  std::string errmes = std::string(70, ' ');
};

TEST_F(Krcta2Test, LabelsNameTheVariableAndItsElements) {
  struct label_case {
    std::int32_t vcno, cmpno;
    const char* sep;
    bool addquo;
    const char* want;
  };
  // Component 5 of xflow: 5 - 1 = 4, which is 1 x 3 + 1, so both arguments take their second
  // element, eu and mnfc.
  const std::vector<label_case> cases = {
      {1, 1, ",", true, "xflow(\"usa\",\"food\")"},
      {1, 5, ",", true, "xflow(\"eu\",\"mnfc\")"},  // first argument varies fastest
      {1, 6, ";", false, "xflow(row;mnfc)"},
      {2, 2, ",", true, "pm(\"mnfc\")"},  // one argument: parentheses added around it
      {3, 1, ",", true, "ztot"},
      {4, 3, ",", true, "idx(3)"},  // a numbered set shows the position, unquoted
  };
  for (const auto& c : cases) {
    const auto r = label(c.vcno, c.cmpno, c.sep, c.addquo);
    EXPECT_EQ(r.label, c.want);
    EXPECT_EQ(r.lchar, static_cast<std::int32_t>(r.label.size())) << c.want;
  }
  EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(Krcta2Test, LabelIsCutToTheCallersText) {
  fixed_text::text<8> chr;
  std::int32_t lchar = 0;
  krcta2(1, 1, 4, 4, vcnam, vcnind, 4, vcstn, 3, stelst, ssz, elad, 8, stel, ",", true, chr,
         lchar, errmes);
  // The full label has 19 characters; lchar reports the 8 that were kept.
  EXPECT_EQ(chr.view(), "xflow(\"u");
  EXPECT_EQ(lchar, 8);
}

TEST_F(Krcta2Test, BadVariableOrComponentNumbersStop) {
  struct stop_case {
    std::int32_t vcno, cmpno;
    const char* message;
  };
  // xflow has 3 x 2 = 6 components, so 7 is the first number refused.
  for (const auto& c : {stop_case{0, 1, "E-VCNO out of range"}, stop_case{5, 1, "E-VCNO out of range"},
                        stop_case{1, 7, "E-CMPNO too big"}}) {
    reset_run_state();
    const auto r = run_captured([&] { label(c.vcno, c.cmpno); });
    ASSERT_TRUE(r.stopped) << c.message;
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST_F(Krcta2Test, TablesTooShortForTheVariableStopInsteadOfReadingBeyondThem) {
  vcstn.resize(3);  // variable 4 needs a fourth entry
  const auto r = run_captured([&] { label(4, 1); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
}

}  // namespace
