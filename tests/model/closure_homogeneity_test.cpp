// The closure checked against the homogeneity of the equations: the
// movement of each kind of component, and the verdict on every closure of a
// small homogeneous system against the rank of its left-hand side, found by
// exact elimination.
#include "model/closure_homogeneity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

using trov::closure_homogeneity::columns;
using trov::closure_homogeneity::component_movement;
using trov::closure_homogeneity::leaves_free;
using trov::closure_homogeneity::movement;

// A percentage-change price or value moves by 1 per cent; a quantity or a
// variable of type "n" does not move; a change variable that is a price or
// a value moves by its level (not known), and a variable of unspecified type
// or an unknown letter is not known either.
TEST(ClosureHomogeneityTest, MovementOfEachKindOfComponent) {
  struct row {
    char vpq, tp;
    movement want;
  };
  const row rows[] = {
      {'p', 'p', movement::moves},   {'v', 'p', movement::moves},   {'q', 'p', movement::none},
      {'n', 'p', movement::none},    {'u', 'p', movement::unknown}, {'p', 'c', movement::unknown},
      {'v', 'c', movement::unknown}, {'q', 'c', movement::none},    {'n', 'c', movement::none},
      {'u', 'c', movement::unknown}, {'z', 'p', movement::unknown},
  };
  for (const row& r : rows) {
    EXPECT_EQ(component_movement(r.vpq, r.tp), r.want) << r.vpq << r.tp;
  }
}

// A small system homogeneous in prices: four equations, in each of which
// the price coefficients add up to zero, over the columns
//   p1 p2 p3 (prices), q (a quantity), s (a slack of type "n"),
//   w (a price that no equation holds: an empty column),
//   d (a change variable that is a value, which the check cannot move).
constexpr int rows_n = 4, cols_n = 7;
constexpr std::array<std::array<int, cols_n>, rows_n> a = {{
    //  p1  p2  p3  q   s   w   d
    {{1, -1, 0, 1, 0, 0, 0}},
    {{-1, 2, -1, 0, 1, 0, 1}},
    {{-1, 0, 1, 3, -1, 0, 0}},
    {{-1, 0, 1, 0, 0, 0, 1}},
}};
const std::vector<std::int32_t> ncp(cols_n, 1);
const std::vector<char> vpq = {'p', 'p', 'p', 'q', 'n', 'p', 'v'};
const std::vector<char> tp = {'p', 'p', 'p', 'p', 'p', 'p', 'c'};

std::vector<std::uint8_t> filled_columns() {
  std::vector<std::uint8_t> f(cols_n, 0);
  for (int j = 0; j < cols_n; ++j)
    for (int i = 0; i < rows_n; ++i)
      if (a[i][j] != 0) f[j] = 1;
  return f;
}

// Whether the square left-hand side of the endogenous columns is singular:
// fraction-free elimination in integers, exact for these small entries.
bool singular(const std::string& letters) {
  std::vector<std::vector<long long>> m(rows_n);
  for (int i = 0; i < rows_n; ++i)
    for (int j = 0; j < cols_n; ++j)
      if (letters[j] == 'n') m[i].push_back(a[i][j]);
  const int n = rows_n;
  for (int k = 0; k < n; ++k) {
    int p = k;
    while (p < n && m[p][k] == 0) ++p;
    if (p == n) return true;
    std::swap(m[p], m[k]);
    for (int i = k + 1; i < n; ++i) {
      const long long f = m[i][k], g = m[k][k];
      for (int j = k; j < n; ++j) m[i][j] = m[i][j] * g - m[k][j] * f;
      long long d = 0;
      for (int j = k; j < n; ++j) d = std::gcd(d, std::llabs(m[i][j]));
      if (d > 1)
        for (int j = k; j < n; ++j) m[i][j] /= d;
    }
  }
  return false;
}

// Every closure of the system (three of its seven columns exogenous), each
// with nothing known of the entries and with the columns known: a closure
// said to leave the price level free has a singular left-hand side, and the
// closures that leave every moving column with an entry endogenous are said
// to, once the entries are known.
TEST(ClosureHomogeneityTest, EveryClosureOfASmallSystemAgainstItsRank) {
  const std::vector<std::uint8_t> known = filled_columns();
  int said = 0, said_knowing_nothing = 0;
  for (int mask = 0; mask < (1 << cols_n); ++mask) {
    if (__builtin_popcount(static_cast<unsigned>(mask)) != cols_n - rows_n) continue;
    std::string letters(cols_n, 'n');
    for (int j = 0; j < cols_n; ++j)
      if ((mask >> j) & 1) letters[j] = 'x';
    const columns c{letters, ncp, vpq, tp};
    const bool free_known = leaves_free(c, known, false);
    const bool free_blind = leaves_free(c, {}, false);
    // Knowing the entries can only make the check surer.
    if (free_blind) {
      EXPECT_TRUE(free_known) << letters;
    }
    if (free_known) {
      EXPECT_TRUE(singular(letters)) << letters;
    }
    // With p1, p2, p3 and d endogenous (d, which the check cannot move,
    // fixed would hold it), only q, s and w are exogenous: the level is free.
    const bool prices_endogenous = letters[0] == 'n' && letters[1] == 'n' && letters[2] == 'n';
    const bool d_fixed = letters[6] == 'x';
    EXPECT_EQ(free_known, prices_endogenous && !d_fixed) << letters;
    said += free_known;
    said_knowing_nothing += free_blind;
  }
  // p1 p2 p3 and d endogenous, q s w exogenous: the one closure said so.
  EXPECT_EQ(said, 1);
  // Without the entries the exogenous w may hold a price: nothing is said.
  EXPECT_EQ(said_knowing_nothing, 0);
}

// Cases where nothing is certain, on the same columns: a shocked price, a
// price of unspecified type, a variable omitted from the model that moves,
// tables that do not cover the closure's columns, no moving endogenous
// component at all.
TEST(ClosureHomogeneityTest, NothingIsSaidWhereNothingIsCertain) {
  const std::vector<std::uint8_t> known = filled_columns();
  // The closure that is free: p1 p2 p3 d endogenous.
  const std::string free_closure = "nnnxxxn";
  ASSERT_TRUE(leaves_free({free_closure, ncp, vpq, tp}, known, false));
  struct row {
    std::string name, letters;
    std::vector<char> vpq;
    bool omitted;
    std::size_t ncols;
  };
  std::vector<char> u = vpq;
  u[3] = 'u';  // q of unspecified type
  std::vector<char> no_price = {'q', 'q', 'q', 'q', 'n', 'p', 'v'};
  const row rows[] = {
      {"omitted", free_closure, vpq, true, cols_n},
      {"unspecified exogenous", free_closure, u, false, cols_n},
      {"no mover endogenous", free_closure, no_price, false, cols_n},
      {"letters short", free_closure.substr(0, 6), vpq, false, cols_n},
      {"letters long", free_closure + "n", vpq, false, cols_n},
      {"filled short", free_closure, vpq, false, 5},
  };
  for (const row& r : rows) {
    const std::vector<std::uint8_t> f(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(r.ncols));
    EXPECT_FALSE(leaves_free({r.letters, ncp, r.vpq, tp}, f, r.omitted)) << r.name;
  }
  // A shocked exogenous price with an entry fixes the level as a held one does.
  const std::string shocked = "nnsxxxn";
  EXPECT_FALSE(leaves_free({shocked, ncp, vpq, tp}, known, false));
  // A price of several components, one of them exogenous with an entry.
  const std::vector<std::int32_t> grouped = {3, 1, 1, 1, 1};
  const std::vector<char> gv = {'p', 'q', 'n', 'p', 'v'}, gt = {'p', 'p', 'p', 'p', 'c'};
  const std::string one_exogenous = "nxnxxnn";
  EXPECT_TRUE(leaves_free({free_closure, grouped, gv, gt}, known, false));
  EXPECT_FALSE(leaves_free({one_exogenous, grouped, gv, gt}, known, false));
}

}  // namespace
