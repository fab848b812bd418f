// Compiled submatrix routines of the welfare contributions (blocks m00044 to
// m00047) whose order of operations the model fixes: the rows each hands to
// the nonzero store, compared bit for bit with a replay of that order written
// here in C++ float and double: sums in double precision rounded once, the
// quotient by GOVEXP in double times the single-precision rest, terms of one
// column merged in single precision in term order. Each replay is also shown
// to differ somewhere from a plainer order on the same data, so that it can
// fail. Then the zeros the rules make: the constant 0 of s01234, the empty sum
// of s01238 and the cancelling terms of s01314, with and without zeros kept,
// and the counts in the count cell.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "closure/step_data.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "support/run_state_fixture.h"
#include "support/trov_equation_tables.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"

namespace {

using sizes_t = std::map<std::int32_t, std::int32_t>;
using maps_t = std::map<std::int32_t, std::vector<std::int64_t>>;

// Regions 1 (6), goods 2 (4) placed in set 9 (7) by subset 13, margins 3 (2)
// by subset 14 (meeting goods 2 and 4), endowments 6 (3) by subset 16.
const sizes_t sizes{{1, 6}, {2, 4}, {3, 2}, {6, 3}, {9, 7}};
const maps_t maps{{13, {1, 3, 4, 6}}, {14, {3, 6}}, {16, {2, 5, 7}}};
std::int32_t n(std::int32_t set) { return sizes.at(set); }
std::int32_t map(std::int32_t subset, std::int32_t e) { return static_cast<std::int32_t>(maps.at(subset)[e - 1]); }

// Element (i, j, ...) of coefficient c over sets of the given sizes.
float c(std::int32_t coef, std::initializer_list<std::int32_t> at, std::initializer_list<std::int32_t> over) {
  std::size_t k = 0, stride = 1;
  auto s = over.begin();
  for (const std::int32_t i : at) {
    k += static_cast<std::size_t>(i - 1) * stride;
    stride *= static_cast<std::size_t>(*s++);
  }
  return trov_test::values(coef)[k];
}
float ev(std::int32_t r) { return c(168, {r}, {n(1)}); }

struct handed_row {
  std::int32_t row = 0;
  std::vector<std::int32_t> cols;
  std::vector<float> vals;
};
std::vector<handed_row> seen;

// The rows of a replay: an entry is dropped when it is zero and zeros are
// not kept; in a merging routine it is added, in single precision, to the
// row's entry of its column.
struct replay {
  bool merging = false;
  bool kzc = false;
  std::vector<handed_row> rows;
  void row(std::int32_t r) { rows.push_back({r, {}, {}}); }
  void put(std::int32_t col, float v) {
    if (v == 0.0F && !kzc) return;
    handed_row& h = rows.back();
    for (std::size_t k = 0; merging && k < h.cols.size(); ++k) {
      if (h.cols[k] == col) {
        h.vals[k] += v;
        return;
      }
    }
    h.cols.push_back(col);
    h.vals.push_back(v);
  }
};

class WelfareContributionPrecisionTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    use(sizes, maps);
    equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row, std::span<const float> ent,
                                   std::span<const std::int32_t> icn) {
      seen.push_back({row, {icn.begin(), icn.end()}, {ent.begin(), ent.end()}});
    });
  }
  void TearDown() override {
    equation_blocks::watch_rows(nullptr);
    reset_around_each::TearDown();
  }

  // Random values from 0.5 to 4 in every real coefficient, the same in
  // every run.
  void use(const sizes_t& s, const maps_t& m) {
    trov_test::use_sets(s, m);
    trov_test::use_equation_tables(st_);
    trov_test::fill_coefficients_at_random(1232);
  }

  // Runs routine k in its frame; the rows it handed over.
  std::vector<handed_row> run(std::int32_t k, bool kzc = false) {
    seen.clear();
    mvinc1::sim().kzc = kzc;
    const auto* row = trov_equations::routine(k);
    EXPECT_NE(row, nullptr) << k;
    if (row == nullptr) return {};
    info_ = &row->info;
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axtun = 61, .pgdoeq = true, .strhnz = strhnz, .errmes = st_, .step = step};
    equation_blocks::run_submatrix(row->info, row->body, ctx);
    EXPECT_EQ(st_, std::string(70, ' '));
    return seen;
  }

  // Routine k's rows against the replay, bit for bit; counts in differs_ the
  // values where the plainer order gives other bits.
  void expect_rows(std::int32_t k, const replay& want, const replay& plain) {
    SCOPED_TRACE("s0" + std::to_string(k));
    const auto got = run(k);
    ASSERT_EQ(got.size(), want.rows.size());
    ASSERT_EQ(plain.rows.size(), want.rows.size());
    for (std::size_t r = 0; r < got.size(); ++r) {
      EXPECT_EQ(got[r].row, want.rows[r].row);
      ASSERT_EQ(got[r].cols, want.rows[r].cols) << "row " << want.rows[r].row;
      for (std::size_t e = 0; e < got[r].vals.size(); ++e) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[r].vals[e]), std::bit_cast<std::uint32_t>(want.rows[r].vals[e]))
            << "row " << want.rows[r].row << ", column " << want.rows[r].cols[e] << ": " << got[r].vals[e] << " for "
            << want.rows[r].vals[e];
        if (std::bit_cast<std::uint32_t>(plain.rows[r].vals[e]) != std::bit_cast<std::uint32_t>(want.rows[r].vals[e])) {
          ++differs_;
        }
      }
    }
  }

  // The count table's changes since the last call: only the last routine's
  // cell, holding `count`.
  void expect_count(float count) {
    EXPECT_EQ(trov_test::take_count_cells(),
              (std::vector<trov_test::count_cell>{{info_->ceq, info_->cvc, count}}));
  }

  std::string st_ = std::string(70, ' ');
  const equation_blocks::submatrix_info* info_ = nullptr;
  std::int32_t differs_ = 0;
};

// The pop routines of CONT_EV_qgdr, CONT_EV_qxsr, CONT_EV_qimr and
// CONT_EV_endwr: one entry per region, its products or values summed in
// double precision as the equation writes them, rounded once; the plainer
// order sums in single precision.
TEST_F(WelfareContributionPrecisionTest, PopSumsInDoubleRoundedOnce) {
  const std::int32_t n1 = n(1);
  struct pop_sum {
    std::int32_t routine;
    double (*wide)(std::int32_t r);  // the sum whose rounding is negated
    float (*single)(std::int32_t r);
  };
  const pop_sum sums[] = {
      // 0 - p(1) - ... - p(n), p(i) = (DGTAX(i, r) 0.01) EVSCALFACT(r)
      {1238,
       [](std::int32_t r) {
         double d = 0.0;
         for (std::int32_t i = 1; i <= n(2); ++i) d -= static_cast<double>((c(39, {i, r}, {n(2), n(1)}) * 0.01F) * ev(r));
         return d;
       },
       [](std::int32_t r) {
         float s = 0.0F;
         for (std::int32_t i = 1; i <= n(2); ++i) s -= (c(39, {i, r}, {n(2), n(1)}) * 0.01F) * ev(r);
         return s;
       }},
      // 0 + T(1) + ... + T(m), T(s) = 0 - p(1, s) - ..., p over the exports XTAXD(i, r, s)
      {1244,
       [](std::int32_t r) {
         double a = 0.0;
         for (std::int32_t s = 1; s <= n(1); ++s) {
           double t = 0.0;
           for (std::int32_t i = 1; i <= n(2); ++i) {
             t -= static_cast<double>((c(52, {i, r, s}, {n(2), n(1), n(1)}) * 0.01F) * ev(r));
           }
           a += t;
         }
         return a;
       },
       [](std::int32_t r) {
         float a = 0.0F;
         for (std::int32_t s = 1; s <= n(1); ++s) {
           for (std::int32_t i = 1; i <= n(2); ++i) a -= (c(52, {i, r, s}, {n(2), n(1), n(1)}) * 0.01F) * ev(r);
         }
         return a;
       }},
      // the same over the imports MTAX(i, s, r)
      {1250,
       [](std::int32_t r) {
         double a = 0.0;
         for (std::int32_t s = 1; s <= n(1); ++s) {
           double t = 0.0;
           for (std::int32_t i = 1; i <= n(2); ++i) {
             t -= static_cast<double>((c(54, {i, s, r}, {n(2), n(1), n(1)}) * 0.01F) * ev(r));
           }
           a += t;
         }
         return a;
       },
       [](std::int32_t r) {
         float a = 0.0F;
         for (std::int32_t s = 1; s <= n(1); ++s) {
           for (std::int32_t i = 1; i <= n(2); ++i) a -= (c(54, {i, s, r}, {n(2), n(1), n(1)}) * 0.01F) * ev(r);
         }
         return a;
       }},
      // (0 - VOA(m16(1), r) - ... + VDEP(r)) (EVSCALFACT(r) 0.01)
      {1324,
       [](std::int32_t r) {
         double s = 0.0;
         for (std::int32_t i = 1; i <= n(6); ++i) s -= static_cast<double>(c(31, {map(16, i), r}, {n(9), n(1)}));
         return (s + static_cast<double>(c(24, {r}, {n(1)}))) * static_cast<double>(ev(r) * 0.01F);
       },
       [](std::int32_t r) {
         float s = 0.0F;
         for (std::int32_t i = 1; i <= n(6); ++i) s -= c(31, {map(16, i), r}, {n(9), n(1)});
         return (s + c(24, {r}, {n(1)})) * (ev(r) * 0.01F);
       }},
  };
  for (const pop_sum& p : sums) {
    replay want, plain;
    for (std::int32_t r = 1; r <= n1; ++r) {
      want.row(r);
      plain.row(r);
      want.put(r, -static_cast<float>(p.wide(r)));
      plain.put(r, -p.single(r));
    }
    expect_rows(p.routine, want, plain);
    expect_count(static_cast<float>(n1));
  }
  EXPECT_GT(differs_, 0) << "the sums in single precision give the same bits: the data do not tell the two apart";
}

// pm and pim of CONT_EV_qgmir and CONT_EV_alleffir_T, rows (i, r): the
// good's own term, then for every good k the numerator / GOVEXP(r) in double
// precision times the single-precision rest widened, rounded once, merged
// at k = i in single precision; the plainer order divides in single
// precision.
TEST_F(WelfareContributionPrecisionTest, GovernmentGoodsQuotientInDoubleTimesSingleRest) {
  const std::int32_t n1 = n(1), n2 = n(2);
  const auto g2 = [&](std::int32_t coef, std::int32_t i, std::int32_t r) { return c(coef, {i, r}, {n2, n1}); };
  for (const std::int32_t routine : {1232, 1233, 1297, 1298}) {
    const bool at_pm = routine == 1232 || routine == 1297, own_equation = routine <= 1233;
    replay want{.merging = true}, plain{.merging = true};
    for (std::int32_t r = 1; r <= n1; ++r) {
      for (std::int32_t i = 1; i <= n2; ++i) {
        const auto column = [&](std::int32_t x) { return at_pm ? map(13, x) + n(9) * (r - 1) : x + n2 * (r - 1); };
        const float w = (g2(40, i, r) * 0.01F) * ev(r), t = ev(r) * 0.01F, c56 = c(56, {i}, {n2});
        float own = 0.0F;
        if (own_equation) {
          own = at_pm ? -(((c56 - 1.0F) * w) * (1.0F - g2(63, i, r))) : (c56 - (c56 - 1.0F) * g2(63, i, r)) * w;
        } else {
          own = g2(at_pm ? 265 : 266, i, r);
        }
        want.row(i + n2 * (r - 1));
        plain.row(i + n2 * (r - 1));
        want.put(column(i), own);
        plain.put(column(i), own);
        for (std::int32_t k = 1; k <= n2; ++k) {
          const float num = own_equation ? -(g2(34, k, r) * w) : -((t * g2(40, i, r)) * g2(34, k, r));
          const float rest = at_pm ? 1.0F - g2(63, k, r) : g2(63, k, r);
          want.put(column(k), static_cast<float>(static_cast<double>(num) / static_cast<double>(c(35, {r}, {n1})) *
                                                 static_cast<double>(rest)));
          plain.put(column(k), num / c(35, {r}, {n1}) * rest);
        }
      }
    }
    expect_rows(routine, want, plain);
  }
  EXPECT_GT(differs_, 0) << "the quotient in single precision gives the same bits";
}

// Terms that meet in one column, merged in single precision in term order:
// pm of CONT_EV_totr (C00358 at the goods, the margins subtracted where
// subset 14 meets subset 13, the flows of every region added) and qxs of
// CONT_EV_alleffr (exports and imports meeting at s = r); the plainer order
// sums the terms of a column in double precision and rounds once.
TEST_F(WelfareContributionPrecisionTest, TermsMergeInSinglePrecisionInTermOrder) {
  const std::int32_t n1 = n(1), n2 = n(2), n3 = n(3), n9 = n(9);
  {
    replay want{.merging = true};
    std::vector<std::vector<double>> wide;  // the same sums in double
    for (std::int32_t r = 1; r <= n1; ++r) {
      const float t = ev(r) * 0.01F;
      want.row(r);
      wide.emplace_back();
      const auto put = [&](std::int32_t col, float v) {
        const auto& h = want.rows.back();
        std::size_t k = 0;
        while (k < h.cols.size() && h.cols[k] != col) ++k;
        if (k == h.cols.size()) wide.back().push_back(0.0);
        wide.back()[k] += static_cast<double>(v);
        want.put(col, v);
      };
      for (std::int32_t i = 1; i <= n2; ++i) put(map(13, i) + n9 * (r - 1), c(358, {i, r}, {n2, n1}));
      for (std::int32_t m = 1; m <= n3; ++m) put(map(14, m) + n9 * (r - 1), -(c(29, {m, r}, {n3, n1}) * t));
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) put(map(13, i) + n9 * (s - 1), c(27, {i, s, r}, {n2, n1, n1}) * t);
      }
    }
    replay plain = want;
    for (std::size_t r = 0; r < wide.size(); ++r) {
      for (std::size_t k = 0; k < wide[r].size(); ++k) plain.rows[r].vals[k] = static_cast<float>(wide[r][k]);
    }
    expect_rows(1312, want, plain);
  }
  {
    replay want{.merging = true};
    for (std::int32_t r = 1; r <= n1; ++r) {
      const float t = ev(r) * 0.01F;
      want.row(r);
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) {
          want.put(i + n2 * ((r - 1) + n1 * (s - 1)), -(t * c(52, {i, r, s}, {n2, n1, n1})));
        }
      }
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t i = 1; i <= n2; ++i) {
          want.put(i + n2 * ((s - 1) + n1 * (r - 1)), -(t * c(54, {i, s, r}, {n2, n1, n1})));
        }
      }
    }
    expect_rows(1263, want, want);
  }
  EXPECT_GT(differs_, 0) << "the merges in double precision give the same bits";
}

// The zeros of the rules: W x 0 of s01234 (-0.0 once negated), the empty sum
// of s01238 without goods (-0.0), and the cancelling terms txs(i, r, r) of
// s01314, which stay in the row handed over as +0.0: the store keeps a zero
// only when zeros are kept, and the count cell counts what it keeps.
TEST_F(WelfareContributionPrecisionTest, ZerosOfTheRules) {
  const std::int32_t n1 = n(1), n2 = n(2);
  const auto negative_zero = [](float v) { return v == 0.0F && std::signbit(v); };

  auto rows = run(1234);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(n1 * n2));
  for (const auto& h : rows) EXPECT_TRUE(h.vals.empty());
  expect_count(0.0F);
  rows = run(1234, true);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(n1 * n2));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].cols, std::vector<std::int32_t>{static_cast<std::int32_t>(k) / n2 + 1});
    EXPECT_TRUE(negative_zero(rows[k].vals[0]));
  }
  expect_count(static_cast<float>(n1 * n2));

  // txs: 2 n1 n2 columns per row less the n2 met twice, n2 of them zero.
  for (const bool kzc : {false, true}) {
    rows = run(1314, kzc);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n1));
    std::int32_t zeros = 0;
    for (std::int32_t r = 1; r <= n1; ++r) {
      const auto& h = rows[r - 1];
      ASSERT_EQ(h.vals.size(), static_cast<std::size_t>(2 * n1 * n2 - n2));
      for (std::size_t e = 0; e < h.vals.size(); ++e) {
        const std::int32_t col = h.cols[e];
        const bool diagonal = (col - 1) / n2 % n1 + 1 == r && (col - 1) / (n2 * n1) + 1 == r;
        EXPECT_EQ(h.vals[e] == 0.0F, diagonal) << "row " << r << ", column " << col;
        if (h.vals[e] == 0.0F) {
          EXPECT_FALSE(std::signbit(h.vals[e]));
          ++zeros;
        }
      }
    }
    EXPECT_EQ(zeros, n1 * n2);
    expect_count(static_cast<float>(n1 * (2 * n1 * n2 - n2) - (kzc ? 0 : zeros)));
  }

  auto no_goods = sizes;
  no_goods[2] = 0;
  auto no_map = maps;
  no_map[13] = {};
  use(no_goods, no_map);
  for (const bool kzc : {false, true}) {
    rows = run(1238, kzc);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n1));
    for (const auto& h : rows) {
      ASSERT_EQ(h.vals.size(), kzc ? 1U : 0U);
      if (kzc) {
        EXPECT_TRUE(negative_zero(h.vals[0]));
      }
    }
    expect_count(kzc ? static_cast<float>(n1) : 0.0F);
  }
}

}  // namespace
