// Labels of the rows of the left-hand side: which equation component owns a
// row, with quoted element names or positions.
#include "results/equation_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// Sets COM (3 named elements) and REG (2, size only); equations E1 (no
// index), E2(COM,REG), EX(COM) with status "e" and E3(REG).
struct tables {
  std::vector<std::int32_t> ssz{3, 2};
  std::vector<char> stelst{'k', 'u'};
  std::vector<std::int32_t> elad{1, 0};
  std::vector<fixed_text::text<12>> stel{"food", "mfg", "svc"};
  std::vector<fixed_text::text<20>> eqnam{"E1", "E2", "EX", "E3"};
  std::vector<std::int32_t> eqnind{0, 2, 1, 1};
  std::vector<char> eqstat{'c', 'c', 'e', 'c'};
  std::vector<std::int32_t> eqstn{1, 2, 1, 2};

  test_support::run_result label(std::int32_t row, std::string& out, std::int32_t& len, bool useqst = true,
                                 bool available = true) {
    std::string text(64, ' ');
    std::string st(70, ' ');
    auto r = run_captured([&] {
      kreqn0(row, available, 2, 2, ssz, stelst, elad, true, 3, stel, true, 4, 4, eqnam, eqnind, eqstat, useqst, 4,
             eqstn, text, len, st);
    });
    out = text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
    return r;
  }
};

TEST(EquationLabels, RowsOfTheCountedEquations) {
  tables t;
  struct row_case {
    std::int32_t row;
    bool useqst;
    std::string label;
  };
  for (const auto& c : std::vector<row_case>{{1, true, "E1"},
                                             {2, true, "E2(\"food\",1)"},
                                             {4, true, "E2(\"svc\",1)"},
                                             {5, true, "E2(\"food\",2)"},
                                             {7, true, "E2(\"svc\",2)"},
                                             {8, true, "E3(1)"},
                                             {9, true, "E3(2)"},
                                             {8, false, "EX(\"food\")"},
                                             {11, false, "E3(1)"}}) {
    std::string out;
    std::int32_t len = -1;
    const auto r = t.label(c.row, out, len, c.useqst);
    EXPECT_FALSE(r.stopped) << c.row << r.out;
    EXPECT_EQ(out, c.label) << c.row;
    EXPECT_EQ(len, static_cast<std::int32_t>(c.label.size()));
  }
}

TEST(EquationLabels, NoTablesOrNoRow) {
  tables t;
  std::string out;
  std::int32_t len = 0;
  EXPECT_FALSE(t.label(5, out, len, true, false).stopped);
  EXPECT_EQ(out, "number 5");
  EXPECT_EQ(len, 8);
  const auto r = t.label(10, out, len);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-EQBLNO problem no 1"), std::string::npos) << r.out;
}

}  // namespace
