// Which homogeneity movement a null direction is: the nominal one (prices
// and values up together, quantities and the unclassed unchanged), the real
// one (quantities and values up together, prices unchanged), or neither;
// more than half of the components each way must follow the movement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simstep/singular_lhs.h"

namespace {

TEST(LostRankMovement, TheNullDirectionIsNamedByTheMovementItIs) {
  // Columns: two percentage prices, a percentage value, a percentage
  // quantity, an unclassed percentage variable, a change value (not
  // judged: its movement depends on its level) and an unspecified one.
  const std::vector<char> vpq = {'p', 'p', 'v', 'q', 'n', 'v', 'u'};
  const std::vector<char> pct = {1, 1, 1, 1, 1, 0, 1};
  const struct {
    std::string name;
    std::vector<float> x;
    char kind;
  } cases[] = {
      {"nominal", {2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 37.0f, 5.0f}, 'n'},
      {"nominal, sign and rounding", {-1e7f, -1.0001e7f, -0.9999e7f, 3.0f, -2.0f, 0.0f, 1e8f}, 'n'},
      {"real", {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 'r'},
      {"most prices and values apart", {1.0f, 1.2f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f}, ' '},
      {"one price apart (a part held apart)", {1.0f, 1.2f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 'n'},
      {"a quantity moves with the prices", {1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}, ' '},
      {"the unclassed moves", {1.0f, 1.0f, 1.0f, 0.0f, 0.2f, 0.0f, 0.0f}, ' '},
      {"only the value moves", {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, ' '},
      {"only unjudged components move", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(singular_lhs::homogeneity_movement(c.x, vpq, pct), c.kind);
  }
}

}  // namespace
