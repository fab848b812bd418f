// trov's compiled submatrix routines whose rounding the model fixes: each
// entry handed to the nonzero store is compared bit for bit with a replay of
// the prescribed order of operations written here in single and double
// precision (a double quotient times the single-precision rest, a sum in
// double rounded once, merges in single precision, the order of the single-
// precision steps), and a negative zero is checked where the rules give one.
// The values themselves are compared routine by routine with the transcript
// evaluator (tests/tools/submatrix_probe); here each replay is also shown to
// differ from a plainer order on the same data, so that it can fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "closure/step_data.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/trov_equation_tables.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"

namespace {

using trov_test::values;

// Sets: regions 1 (2), goods 2 (5) in 9 (7) by subset 13, factors 6 (4),
// sectors 7 (5) with 12 (3, subset 22) and 13 (2, subset 25), factors 24 (2,
// subset 75) and 25 (2, subset 78).
const std::map<std::int32_t, std::int32_t> sets{{1, 2}, {2, 5},  {6, 4},  {7, 5},
                                                {9, 7}, {12, 3}, {13, 2}, {24, 2}, {25, 2}};
const std::map<std::int32_t, std::vector<std::int64_t>> maps{
    {13, {2, 3, 5, 6, 7}}, {22, {1, 3, 4}}, {25, {3, 4}}, {75, {1, 4}}, {78, {2, 3}}};

struct row_seen {
  std::int32_t row;
  std::vector<std::int32_t> cols;
  std::vector<float> vals;
};
std::vector<row_seen> seen;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class TrovSubmatrixPrecisionTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    use(sets, maps);
    startup_hooks::hooks().qgier = [](std::int32_t, std::int32_t, termination::status_ref) {};
    equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row, std::span<const float> ent,
                                   std::span<const std::int32_t> icn) {
      seen.push_back({row, {icn.begin(), icn.end()}, {ent.begin(), ent.end()}});
    });
  }
  void TearDown() override {
    equation_blocks::watch_rows(nullptr);
    reset_around_each::TearDown();
  }

  void use(const std::map<std::int32_t, std::int32_t>& s, const std::map<std::int32_t, std::vector<std::int64_t>>& m) {
    trov_test::use_sets(s, m);
    trov_test::use_equation_tables(st_);
    // Random values from 0.5 to 4 in every real coefficient, the same for
    // every run.
    trov_test::fill_coefficients_at_random(51);
  }

  // The rows routine n handed over.
  std::vector<row_seen> run(std::int32_t n, bool kzc = false) {
    seen.clear();
    mvinc1::sim().kzc = kzc;
    const auto* row = trov_equations::routine(n);
    EXPECT_NE(row, nullptr) << n;
    if (row == nullptr) return {};
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axtun = 61, .pgdoeq = true, .strhnz = strhnz, .errmes = st_, .step = step};
    equation_blocks::run_submatrix(row->info, row->body, ctx);
    EXPECT_EQ(st_, std::string(70, ' '));
    return seen;
  }

  // Checks the rows against the replay: rows in order, and per row the
  // columns and the bits of every value; counts the values where the plainer
  // order gives other bits.
  void expect_rows(const std::vector<row_seen>& got, const std::vector<row_seen>& want,
                   const std::vector<row_seen>& plain) {
    ASSERT_EQ(got.size(), want.size());
    std::int32_t differs = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].row, want[k].row);
      EXPECT_EQ(got[k].cols, want[k].cols) << "row " << want[k].row;
      ASSERT_EQ(got[k].vals.size(), want[k].vals.size());
      for (std::size_t e = 0; e < got[k].vals.size(); ++e) {
        EXPECT_TRUE(same_bits(got[k].vals[e], want[k].vals[e]))
            << "row " << want[k].row << " column " << want[k].cols[e] << ": " << got[k].vals[e] << " for "
            << want[k].vals[e];
        if (!same_bits(plain[k].vals[e], want[k].vals[e])) ++differs;
      }
    }
    EXPECT_GT(differs, 0) << "the plainer order gives the same bits: the data do not tell the two apart";
  }

  std::int32_t m(std::int32_t subset, std::int32_t i) const { return static_cast<std::int32_t>(maps.at(subset)[i - 1]); }
  static float& at(std::int32_t coef, std::initializer_list<std::int32_t> idx, std::initializer_list<std::int32_t> ext) {
    std::int64_t k = 0, stride = 1;
    auto e = ext.begin();
    for (std::int32_t i : idx) {
      k += (i - 1) * stride;
      stride *= *e++;
    }
    return values(coef)[static_cast<std::size_t>(k)];
  }

  std::string st_ = std::string(70, ' ');
  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
};

// GOVU, pm and pim: the quotient -VGA/GOVEXP in double times the share
// (1 - GMSHR, or GMSHR) converted to double, rounded once.
TEST_F(TrovSubmatrixPrecisionTest, GovuQuotientInDoubleTimesSingleRest) {
  for (const bool imported : {false, true}) {
    std::vector<row_seen> want, plain;
    for (std::int32_t r = 1; r <= 2; ++r) {
      row_seen w{r, {}, {}}, p{r, {}, {}};
      for (std::int32_t i = 1; i <= 5; ++i) {
        const float vga = at(34, {i, r}, {5, 2}), govexp = at(35, {r}, {2}), gmshr = at(63, {i, r}, {5, 2});
        const float share = imported ? gmshr : 1.0F - gmshr;
        const std::int32_t col = imported ? i + 5 * (r - 1) : m(13, i) + 7 * (r - 1);
        w.cols.push_back(col);
        w.vals.push_back(static_cast<float>(static_cast<double>(-vga) / static_cast<double>(govexp) *
                                            static_cast<double>(share)));
        p.vals.push_back(-vga / govexp * share);
      }
      want.push_back(w);
      plain.push_back(p);
    }
    SCOPED_TRACE(imported ? "s00373" : "s00372");
    expect_rows(run(imported ? 373 : 372), want, plain);
  }
}

// GHHLDDOM, pm: the own-good term in single precision, then the quotient term
// of every good, merged at j = i in single precision.
TEST_F(TrovSubmatrixPrecisionTest, GhhlddomMergesInSinglePrecision) {
  std::vector<row_seen> want, plain;
  for (std::int32_t s = 1; s <= 2; ++s) {
    for (std::int32_t i = 1; i <= 5; ++i) {
      const float c56 = at(56, {i}, {5}), gm = at(63, {i, s}, {5, 2});
      // the own-good term, merged with the quotient term at j = i
      row_seen w{i + 5 * (s - 1), {m(13, i) + 7 * (s - 1)}, {c56 - (c56 - 1.0F) * (1.0F - gm)}};
      row_seen p = w;
      for (std::int32_t j = 1; j <= 5; ++j) {
        const float vga = at(34, {j, s}, {5, 2}), govexp = at(35, {s}, {2}), share = 1.0F - at(63, {j, s}, {5, 2});
        const float t = static_cast<float>(static_cast<double>(-vga) / static_cast<double>(govexp) *
                                           static_cast<double>(share));
        const float single = -vga / govexp * share;  // the plainer order: all in single precision
        if (j == i) {
          w.vals[0] += t;
          p.vals[0] += single;
        } else {
          w.cols.push_back(m(13, j) + 7 * (s - 1));
          w.vals.push_back(t);
          p.vals.push_back(single);
        }
      }
      want.push_back(w);
      plain.push_back(p);
    }
  }
  expect_rows(run(378), want, plain);
}

// UTILELASPRIV, yp: the sum of XWCONSHR over the goods in double, formed as 0
// less each term and negated once rounded: -0.0 for a zero sum and for no
// goods, handed over only when zeros are kept.
TEST_F(TrovSubmatrixPrecisionTest, UtilelasprivSumsInDoubleWithNegativeZero) {
  std::vector<row_seen> want, plain;
  for (std::int32_t r = 1; r <= 2; ++r) {
    double d = 0.0;
    float single = 0.0F;
    for (std::int32_t i = 1; i <= 5; ++i) {
      d -= static_cast<double>(at(64, {i, r}, {5, 2}));
      single += at(64, {i, r}, {5, 2});
    }
    want.push_back({r, {r}, {-static_cast<float>(d)}});
    plain.push_back({r, {r}, {single}});
  }
  expect_rows(run(396), want, plain);

  for (std::int32_t i = 1; i <= 5; ++i) at(64, {i, 1}, {5, 2}) = 0.0F;
  auto rows = run(396);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_TRUE(rows[0].vals.empty());
  EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{6, 26, 1.0F}}));
  rows = run(396, true);
  ASSERT_EQ(rows[0].vals.size(), 1U);
  EXPECT_EQ(rows[0].vals[0], 0.0F);
  EXPECT_TRUE(std::signbit(rows[0].vals[0]));
  EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{6, 26, 2.0F}}));

  auto no_goods = sets;
  no_goods[2] = 0;
  auto no_map = maps;
  no_map[13] = {};
  use(no_goods, no_map);
  rows = run(396, true);
  ASSERT_EQ(rows.size(), 2U);
  for (const auto& row : rows) {
    ASSERT_EQ(row.vals.size(), 1U);
    EXPECT_TRUE(std::signbit(row.vals[0]) && row.vals[0] == 0.0F);
  }
}

// PCOMPRICE, pm: -(1 - PMSHR) tested before its sign changes: with PMSHR = 1
// no entry, or -0.0 when zeros are kept, and the count counts it.
TEST_F(TrovSubmatrixPrecisionTest, NegatedZeroKeptAsMinusZero) {
  at(70, {3, 2}, {5, 2}) = 1.0F;
  auto rows = run(417);
  ASSERT_EQ(rows.size(), 10U);
  EXPECT_TRUE(rows[7].vals.empty());
  EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{12, 4, 9.0F}}));
  rows = run(417, true);
  ASSERT_EQ(rows[7].vals.size(), 1U);
  EXPECT_EQ(rows[7].cols[0], m(13, 3) + 7);
  EXPECT_TRUE(std::signbit(rows[7].vals[0]) && rows[7].vals[0] == 0.0F);
  EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{12, 4, 10.0F}}));
}

// TIURATIO, tfd and tfm: the single-precision steps in the order given.
TEST_F(TrovSubmatrixPrecisionTest, TiuratioStepsInOrder) {
  for (const bool imported : {false, true}) {
    std::vector<row_seen> want, plain;
    for (std::int32_t r = 1; r <= 2; ++r) {
      row_seen w{r, {}, {}}, p{r, {}, {}};
      for (std::int32_t j = 1; j <= 5; ++j) {
        for (std::int32_t k = 1; k <= 5; ++k) {
          const float iftax = at(46, {k, j, r}, {5, 5, 2}), c56 = at(56, {k}, {5}), fm = at(81, {k, j, r}, {5, 5, 2});
          float t = 0.0F, q = 0.0F;
          if (imported) {
            const float u = fm * c56;
            t = c56 - u;
            t = t * iftax;
            t = at(20, {k, j, r}, {5, 5, 2}) - t;
            q = at(20, {k, j, r}, {5, 5, 2}) - (1.0F - fm) * (c56 * iftax);
          } else {
            t = iftax * c56;
            const float u = 1.0F - fm;
            t = t * u;
            t = t + at(19, {k, j, r}, {5, 5, 2});
            q = at(19, {k, j, r}, {5, 5, 2}) + iftax * (c56 * u);
          }
          w.cols.push_back(k + 5 * ((j - 1) + 5 * (r - 1)));
          w.vals.push_back(-t);
          p.vals.push_back(-q);
        }
      }
      want.push_back(w);
      plain.push_back(p);
    }
    SCOPED_TRACE(imported ? "s00548" : "s00547");
    expect_rows(run(imported ? 548 : 547), want, plain);
  }
}

// TFURATIO, afeall: the coefficient term of each sector group, then ETAX
// (c00080 - 1) subtracted, each entry the single-precision sum in term order
// at the place of its first term.
TEST_F(TrovSubmatrixPrecisionTest, TfuratioMergesTermsInOrder) {
  std::vector<row_seen> want, plain;
  for (std::int32_t r = 1; r <= 2; ++r) {
    row_seen w{r, {}, {}};
    std::vector<double> wide;  // the same sums in double, rounded once
    auto add = [&](std::int32_t col, float v) {
      for (std::size_t k = 0; k < w.cols.size(); ++k) {
        if (w.cols[k] == col) {
          w.vals[k] += v;
          wide[k] += v;
          return;
        }
      }
      w.cols.push_back(col);
      w.vals.push_back(v);
      wide.push_back(v);
    };
    auto col = [&](std::int32_t a, std::int32_t b) { return a + 4 * ((b - 1) + 5 * (r - 1)); };
    struct group {
      std::int32_t n, subset, coef, nk, factors;
    };
    for (const group g : {group{3, 22, 297, 2, 78}, group{2, 25, 298, 2, 78}, group{5, 0, 299, 2, 75}}) {
      const std::int32_t extent = g.subset == 0 ? 5 : g.n;
      for (std::int32_t j = 1; j <= g.n; ++j) {
        const std::int32_t b = g.subset == 0 ? j : m(g.subset, j);
        for (std::int32_t a = 1; a <= 4; ++a) add(col(a, b), at(g.coef, {a, j, r}, {4, extent, 2}));
      }
      for (std::int32_t j = 1; j <= g.n; ++j) {
        const std::int32_t b = g.subset == 0 ? j : m(g.subset, j);
        for (std::int32_t k = 1; k <= g.nk; ++k) {
          const std::int32_t a = m(g.factors, k);
          const float u = at(80, {b, r}, {5, 2}) - 1.0F;
          add(col(a, b), -(at(48, {a, b, r}, {4, 5, 2}) * u));
        }
      }
    }
    row_seen p = w;
    for (std::size_t k = 0; k < wide.size(); ++k) p.vals[k] = static_cast<float>(wide[k]);
    want.push_back(w);
    plain.push_back(p);
  }
  expect_rows(run(540), want, plain);
}

}  // namespace
