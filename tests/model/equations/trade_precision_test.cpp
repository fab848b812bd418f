// Bitwise precision of compiled submatrix routines of the blocks m00032 to
// m00038 whose order of operations is spelt out: each routine's rows, as
// handed to the nonzero store, against a single-precision replay of that
// order written here from the equations (the double quotient of GOVEXP times
// a single-precision rest rounded once, the logarithm in double precision,
// terms of one column merged in single precision in term order, a factor
// formed once per row), on a small trov data set with distinct set sizes,
// subset maps whose images meet (so that terms merge), a zero and a negative
// zero GOVEXP and a zero utility; once with random positive values and once
// with a third of them zero and zeros kept (the negated zeros must come out
// as -0.0).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "base/krbas1.h"
#include "closure/step_data.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/trov_equation_tables.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"

namespace {

using entries = std::vector<std::pair<std::int32_t, float>>;
using rows = std::vector<std::pair<std::int32_t, entries>>;

rows seen;
std::int32_t qgier_calls = 0;

// Set sizes N1 .. and the subset maps (positions in the big set).
const std::map<std::int32_t, std::int32_t> sizes{{1, 3}, {2, 4},  {3, 2},  {6, 3},  {7, 3},
                                                 {9, 7}, {12, 2}, {24, 2}, {25, 2}};
const std::map<std::int32_t, std::vector<std::int64_t>> maps{
    {1, {2, 4}}, {13, {1, 2, 4, 6}}, {14, {2, 6}}, {22, {1, 3}}, {24, {3, 5}}, {75, {1, 3}}, {78, {2, 3}}};
std::int32_t N(std::int32_t set) { return sizes.at(set); }
std::int32_t map(std::int32_t subset, std::int32_t e) { return static_cast<std::int32_t>(maps.at(subset)[e - 1]); }

// Coefficient n at 1-based indices over sets of the given sizes.
float c(std::int32_t n, std::initializer_list<std::int32_t> at, std::initializer_list<std::int32_t> over) {
  std::size_t pos = 0, stride = 1;
  auto s = over.begin();
  for (std::int32_t i : at) {
    pos += static_cast<std::size_t>(i - 1) * stride;
    stride *= static_cast<std::size_t>(*s++);
  }
  return trov_test::values(n)[pos];
}

// A replayed row: an entry is dropped when zero unless zeros are kept, and
// in a merging routine added to the row's entry of its column.
struct replay {
  bool kzc, merging;
  rows out;
  void row(std::int32_t r) { out.push_back({r, {}}); }
  void put(std::int32_t col, float v) {
    if (v == 0.0F && !kzc) return;
    auto& e = out.back().second;
    if (merging) {
      for (auto& [k, x] : e) {
        if (k == col) {
          x += v;
          return;
        }
      }
    }
    e.push_back({col, v});
  }
};

// -x(j) VGA(j,s) / GOVEXP(s) as a double, 1.0 for a zero GOVEXP.
double gov_quotient(float num, std::int32_t s) {
  const float den = c(35, {s}, {N(1)});
  return den == 0.0F ? 1.0 : static_cast<double>(num) / static_cast<double>(den);
}
float domestic(double q, std::int32_t j, std::int32_t s) {
  return static_cast<float>(q * static_cast<double>(1.0F - c(63, {j, s}, {N(2), N(1)})));
}

using replayer = std::function<void(replay&)>;

struct routine_case {
  std::int32_t number;
  replayer rule;
};

const routine_case cases[] = {
    // PRICEINDEXREG, pm.
    {754,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t i = 1; i <= N(2); ++i) {
           const double q = gov_quotient(-(c(34, {i, r}, {N(2), N(1)}) * c(104, {r}, {N(1)})), r);
           p.put(map(13, i) + N(9) * (r - 1), domestic(q, i, r));
         }
       }
     }},
    // UTILITY, dppriv: -(ln UTILPRIV(r) * DPARPRIV(r)), the product rounded.
    {760,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         const double lg = std::log(static_cast<double>(c(118, {r}, {N(1)})));
         p.put(r, -static_cast<float>(lg * static_cast<double>(c(115, {r}, {N(1)}))));
       }
     }},
    // MKTCLIMP, pm: C00257(i,r), then every good's quotient term, merged.
    {783,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         for (std::int32_t i = 1; i <= N(2); ++i) {
           p.row(i + N(2) * (r - 1));
           p.put(map(13, i) + N(9) * (r - 1), c(257, {i, r}, {N(2), N(1)}));
           for (std::int32_t x = 1; x <= N(2); ++x) {
             const double q = gov_quotient(-(c(34, {x, r}, {N(2), N(1)}) * c(130, {i, r}, {N(2), N(1)})), r);
             p.put(map(13, x) + N(9) * (r - 1), domestic(q, x, r));
           }
         }
       }
     }},
    // MKTCLIMP, tfm: SHRIFM * (c56 - FMSHR * c56).
    {793,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         for (std::int32_t i = 1; i <= N(2); ++i) {
           p.row(i + N(2) * (r - 1));
           for (std::int32_t k = 1; k <= N(7); ++k) {
             const float c56 = c(56, {i}, {N(2)});
             const float t = c(81, {i, k, r}, {N(2), N(7), N(1)}) * c56;
             p.put(i + N(2) * (k - 1) + N(2) * N(7) * (r - 1), c(128, {i, k, r}, {N(2), N(7), N(1)}) * (c56 - t));
           }
         }
       }
     }},
    // E_pmagr, pfe: AGREVSHR c80 at (s, m, r), then -(SVA t) with t formed
    // once per sector, merged.
    {796,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         for (std::int32_t j = 1; j <= N(25); ++j) {
           p.row(j + N(25) * (r - 1));
           const std::int32_t s = map(78, j);
           auto col = [&](std::int32_t k, std::int32_t m) { return k + N(6) * (m - 1) + N(6) * N(7) * (r - 1); };
           for (std::int32_t i = 1; i <= N(12); ++i) {
             const std::int32_t m = map(22, i);
             p.put(col(s, m), c(131, {j, m, r}, {N(25), N(7), N(1)}) * c(80, {m, r}, {N(7), N(1)}));
           }
           for (std::int32_t i = 1; i <= N(12); ++i) {
             const std::int32_t m = map(22, i);
             const float t = (c(80, {m, r}, {N(7), N(1)}) - c(71, {m, r}, {N(7), N(1)})) *
                             c(131, {j, m, r}, {N(25), N(7), N(1)});
             for (std::int32_t k = 1; k <= N(6); ++k) {
               p.put(col(k, m), -(c(79, {k, m, r}, {N(6), N(7), N(1)}) * t));
             }
           }
         }
       }
     }},
    // MKTCLENDWS, pfe: c80 at (m75(k), m, r), then -(SVA d) with d formed
    // once per row, merged.
    {847,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         for (std::int32_t m = 1; m <= N(7); ++m) {
           for (std::int32_t k = 1; k <= N(24); ++k) {
             p.row(k + N(24) * ((m - 1) + N(7) * (r - 1)));
             auto col = [&](std::int32_t q) { return q + N(6) * (m - 1) + N(6) * N(7) * (r - 1); };
             const float c80 = c(80, {m, r}, {N(7), N(1)});
             p.put(col(map(75, k)), c80);
             const float d = c80 - c(71, {m, r}, {N(7), N(1)});
             for (std::int32_t q = 1; q <= N(6); ++q) p.put(col(q), -(c(79, {q, m, r}, {N(6), N(7), N(1)}) * d));
           }
         }
       }
     }},
    // MKTCLENDWS, afesec: ((c80 - c71) C00267) - (c80 - 1).
    {855,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         for (std::int32_t m = 1; m <= N(7); ++m) {
           for (std::int32_t k = 1; k <= N(24); ++k) {
             p.row(k + N(24) * ((m - 1) + N(7) * (r - 1)));
             const float c80 = c(80, {m, r}, {N(7), N(1)});
             const float t = (c80 - c(71, {m, r}, {N(7), N(1)})) * c(267, {m, r}, {N(7), N(1)});
             p.put(m, t - (c80 - 1.0F));
           }
         }
       }
     }},
    // PGDP_r, pm: C00351, then -VST, then VIWS FOBSHR, merged in that order.
    {905,
     [](replay& p) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t j = 1; j <= N(2); ++j) p.put(map(13, j) + N(9) * (r - 1), c(351, {j, r}, {N(2), N(1)}));
         for (std::int32_t m = 1; m <= N(3); ++m) p.put(map(14, m) + N(9) * (r - 1), -c(29, {m, r}, {N(3), N(1)}));
         for (std::int32_t s = 1; s <= N(1); ++s) {
           for (std::int32_t j = 1; j <= N(2); ++j) {
             p.put(map(13, j) + N(9) * (s - 1),
                   c(26, {j, s, r}, {N(2), N(1), N(1)}) * c(101, {j, s, r}, {N(2), N(1), N(1)}));
           }
         }
       }
     }},
    // VWLDOUTUSE, pim: C00252(i,r) for every region, then the quotient terms
    // of every region and good, merged.
    {961,
     [](replay& p) {
       for (std::int32_t i = 1; i <= N(2); ++i) {
         p.row(i);
         for (std::int32_t r = 1; r <= N(1); ++r) p.put(i + N(2) * (r - 1), c(252, {i, r}, {N(2), N(1)}));
         for (std::int32_t s = 1; s <= N(1); ++s) {
           for (std::int32_t x = 1; x <= N(2); ++x) {
             const double q = gov_quotient(-(c(34, {x, s}, {N(2), N(1)}) * c(34, {i, s}, {N(2), N(1)})), s);
             p.put(x + N(2) * (s - 1),
                   static_cast<float>(q * static_cast<double>(c(63, {x, s}, {N(2), N(1)}))));
           }
         }
       }
     }},
};

// The coefficients the cases read.
constexpr std::int32_t coefficients[] = {26, 29, 34, 35, 56, 63, 71, 79, 80, 81, 101, 104, 115, 118, 128, 130,
                                         131, 251, 252, 257, 267, 351};

class TradePrecisionTest : public test_support::reset_around_each, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    trov_test::use_sets(sizes, maps);
    std::mt19937 gen(51);
    std::uniform_real_distribution<float> value(0.05F, 3.0F);
    std::uniform_int_distribution<int> third(0, 2);
    const bool zeros = GetParam();
    for (std::int32_t n : coefficients) {
      for (float& v : trov_test::values(n)) v = zeros && third(gen) == 0 ? 0.0F : value(gen);
    }
    trov_test::values(35)[1] = 0.0F;   // GOVEXP(2): a zero divisor
    trov_test::values(35)[2] = -0.0F;  // and GOVEXP(3)
    trov_test::values(118)[1] = 0.0F;  // UTILPRIV(2): the logarithm of zero
    trov_test::use_equation_tables(st_);
    mvinc1::sim().kzc = zeros;
    krbas1::vars().arithmeticproblemfatal = false;  // the logarithm of zero raises its flag
    startup_hooks::hooks().qgier = [](std::int32_t, std::int32_t, termination::status_ref) { ++qgier_calls; };
    equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row,
                                   std::span<const float> ent, std::span<const std::int32_t> icn) {
      entries e;
      for (std::size_t k = 0; k < ent.size(); ++k) e.push_back({icn[k], ent[k]});
      seen.push_back({row, e});
    });
  }
  void TearDown() override {
    equation_blocks::watch_rows(nullptr);
    reset_around_each::TearDown();
  }

  rows run(std::int32_t n) {
    seen.clear();
    qgier_calls = 0;
    qgmnz::vars().eqnz = 0;
    std::int32_t strhnz = 0;
    const auto* r = trov_equations::routine(n);
    EXPECT_NE(r, nullptr) << n;
    if (r == nullptr) return {};
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axtun = 61, .kstep = 1, .pgdoeq = true, .strhnz = strhnz,
                                           .errmes = st_, .step = step};
    const auto out = test_support::run_captured([&] { equation_blocks::run_submatrix(r->info, r->body, ctx); });
    EXPECT_FALSE(out.stopped) << out.out;
    return seen;
  }

  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
  std::string st_ = std::string(70, ' ');
};

TEST_P(TradePrecisionTest, EntriesEqualTheReplayBitForBit) {
  for (const auto& t : cases) {
    SCOPED_TRACE(t.number);
    const auto* row = trov_equations::routine(t.number);
    ASSERT_NE(row, nullptr);
    replay p{.kzc = GetParam(), .merging = row->info.merging, .out = {}};
    t.rule(p);
    const rows got = run(t.number);
    ASSERT_EQ(got.size(), p.out.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].first, p.out[k].first);
      ASSERT_EQ(got[k].second.size(), p.out[k].second.size()) << "row " << got[k].first;
      for (std::size_t e = 0; e < got[k].second.size(); ++e) {
        EXPECT_EQ(got[k].second[e].first, p.out[k].second[e].first) << "row " << got[k].first;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[k].second[e].second),
                  std::bit_cast<std::uint32_t>(p.out[k].second[e].second))
            << "row " << got[k].first << ", column " << got[k].second[e].first << ": "
            << got[k].second[e].second << ", the replay " << p.out[k].second[e].second;
      }
    }
  }
}

// The logarithm of zero is reported at once, and once more after the loops;
// a zero divisor once, after the loops.
TEST_P(TradePrecisionTest, GuardedOperationsReport) {
  int not_above_zero = 0;
  for (float u : trov_test::values(118)) not_above_zero += u <= 0.0F ? 1 : 0;
  run(760);
  EXPECT_EQ(qgier_calls, not_above_zero + 1);
  run(754);
  EXPECT_EQ(qgier_calls, 1);
}

INSTANTIATE_TEST_SUITE_P(KeepZeros, TradePrecisionTest, testing::Bool());

}  // namespace
