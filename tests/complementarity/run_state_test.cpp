#include "complementarity/run_state.h"

#include <gtest/gtest.h>

namespace {

TEST(CpRunStateTest, PlaceOfTheApproximateSolutionAmongTheSubtotals) {
  const struct {
    bool pgdocp, cpsubtotonapprox;
    char set, expected;
  } cases[] = {
      {true, true, ' ', 'f'},   // no choice: first when in force on the approximate run
      {false, true, ' ', ' '},  // procedure not in force
      {true, false, ' ', ' '},  // subtotals on the accurate run
      {true, true, 'n', ' '},   // not a subtotal
      {true, true, 'l', 'l'},   // the choice itself
      {false, false, 'f', 'f'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(complementarity::approx_as_subtot(c.pgdocp, c.cpsubtotonapprox, c.set), c.expected)
        << c.pgdocp << c.cpsubtotonapprox << "'" << c.set << "'";
  }
}

}  // namespace
