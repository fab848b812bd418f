// Compiled submatrix routines of the strata, count and household equations
// (blocks m00054 and m00055) whose order of operations the model fixes: the
// rows each hands to the nonzero store, compared bit for bit with a replay of
// that order written here in C++ float and double: sums of single-precision
// terms in double precision rounded once, a single product widened and
// subtracted from such a sum, a sum over strata of double products of a
// single share with a double inner sum, and a double product of a sum with a
// single factor. Each replay is also shown to differ somewhere from the same
// formula in single precision on the same data, so that it can fail. Then
// the empty sums (no strata, no earnings), with and without zeros kept, and
// the counts in the count cell.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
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

// Regions 1 (5) holding set 34 (3) by subset 91; set 33 (3), strata 30 (4),
// earnings 49 (6).
const sizes_t base_sizes{{1, 5}, {30, 4}, {33, 3}, {34, 3}, {49, 6}};
const maps_t maps{{91, {2, 4, 5}}};
sizes_t sizes;
std::int32_t n(std::int32_t set) { return sizes.at(set); }
std::int32_t map91(std::int32_t k) { return static_cast<std::int32_t>(maps.at(91)[k - 1]); }

// Element (i, j, ...) of coefficient coef over the sets given.
float c(std::int32_t coef, std::initializer_list<std::int32_t> at, std::initializer_list<std::int32_t> over) {
  std::size_t k = 0, stride = 1;
  auto s = over.begin();
  for (const std::int32_t i : at) {
    k += static_cast<std::size_t>(i - 1) * stride;
    stride *= static_cast<std::size_t>(n(*s++));
  }
  return trov_test::values(coef)[k];
}
float c210(std::int32_t i, std::int32_t e, std::int32_t j, std::int32_t k) {
  return c(210, {i, e, j, k}, {33, 49, 30, 34});
}
float g(std::int32_t i, std::int32_t j, std::int32_t k) { return c(201, {i, k, j}, {33, 34, 30}) / 100.0F; }
float h(std::int32_t i, std::int32_t k) { return c(202, {i, k}, {33, 34}) / 100.0F; }
float c211(std::int32_t i, std::int32_t j, std::int32_t k) { return c(211, {i, j, k}, {33, 30, 34}); }
float c212(std::int32_t i, std::int32_t j, std::int32_t k) { return c(212, {i, j, k}, {33, 30, 34}); }
float c214(std::int32_t i, std::int32_t k) { return c(214, {i, k}, {33, 34}); }

// The sum over x of term(x) from 0, in double precision (wide) or in single.
template <typename T>
T sum(std::int32_t set, const std::function<T(std::int32_t)>& term) {
  T s = 0;
  for (std::int32_t x = 1; x <= n(set); ++x) s += term(x);
  return s;
}

struct handed_row {
  std::int32_t row = 0;
  std::vector<std::int32_t> cols;
  std::vector<float> vals;
};
std::vector<handed_row> seen;

// The rows of a replay: an entry is dropped when it is zero and zeros are
// not kept.
struct replay {
  bool kzc = false;
  std::vector<handed_row> rows;
  void row(std::int32_t r) { rows.push_back({r, {}, {}}); }
  void put(std::int32_t col, float v) {
    if (v == 0.0F && !kzc) return;
    rows.back().cols.push_back(col);
    rows.back().vals.push_back(v);
  }
};

// A routine and its entry at (row indices, e) in the model's order (wide) and
// in single precision (plain).
struct case_t {
  std::int32_t routine;
  std::vector<std::int32_t> row_sets;  // first fastest, last the region
  bool per_factor;                     // one entry per e of set 49 at pfact(e, k)
  float (*wide)(const std::vector<std::int32_t>& x, std::int32_t e);
  float (*plain)(const std::vector<std::int32_t>& x, std::int32_t e);
};

class PovertyHouseholdPrecisionTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    use(base_sizes);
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
  void use(const sizes_t& s) {
    sizes = s;
    trov_test::use_sets(s, maps);
    trov_test::use_equation_tables(st_);
    trov_test::fill_coefficients_at_random(1587);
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

  // The replays of a case over its rows, in increasing row number.
  void replays(const case_t& t, replay& want, replay& plain) {
    std::vector<std::int32_t> x(t.row_sets.size(), 1);
    std::int32_t rows = 1;
    for (const std::int32_t s : t.row_sets) rows *= n(s);
    for (std::int32_t r = 1; r <= rows; ++r) {
      want.row(r);
      plain.row(r);
      const std::int32_t k = x.back();
      if (t.per_factor) {
        for (std::int32_t e = 1; e <= n(49); ++e) {
          want.put(e + n(49) * (k - 1), t.wide(x, e));
          plain.put(e + n(49) * (k - 1), t.plain(x, e));
        }
      } else {
        want.put(map91(k), t.wide(x, 0));
        plain.put(map91(k), t.plain(x, 0));
      }
      for (std::size_t d = 0; d < x.size() && ++x[d] > n(t.row_sets[d]); ++d) x[d] = 1;
    }
  }

  // Routine k's rows against the replay, bit for bit; counts in differs_ the
  // values where the plainer order gives other bits.
  void expect_rows(std::int32_t k, const replay& want, const replay& plain, bool kzc = false) {
    SCOPED_TRACE("s0" + std::to_string(k));
    const auto got = run(k, kzc);
    ASSERT_EQ(got.size(), want.rows.size());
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

using x_t = const std::vector<std::int32_t>&;

// The household sums: over j of (POVSHR h) times the sum over e of c00210.
double shares_wide(std::int32_t i, std::int32_t k) {
  return sum<double>(30, [&](std::int32_t j) {
    return static_cast<double>(c211(i, j, k) * h(i, k)) *
           sum<double>(49, [&](std::int32_t e) { return static_cast<double>(c210(i, e, j, k)); });
  });
}
float shares_plain(std::int32_t i, std::int32_t k) {
  return sum<float>(30, [&](std::int32_t j) {
    return (c211(i, j, k) * h(i, k)) * sum<float>(49, [&](std::int32_t e) { return c210(i, e, j, k); });
  });
}
// Over j of (POVSHR s) c00210(i, e, j, k).
double stratum_wide(std::int32_t i, std::int32_t e, std::int32_t k, float s) {
  return sum<double>(30, [&](std::int32_t j) { return static_cast<double>((c211(i, j, k) * s) * c210(i, e, j, k)); });
}
float stratum_plain(std::int32_t i, std::int32_t e, std::int32_t k, float s) {
  return sum<float>(30, [&](std::int32_t j) { return (c211(i, j, k) * s) * c210(i, e, j, k); });
}
// Over e of c00210(i, e, j, k) g.
double earnings_wide(std::int32_t i, std::int32_t j, std::int32_t k) {
  return sum<double>(49, [&](std::int32_t e) { return static_cast<double>(c210(i, e, j, k) * g(i, j, k)); });
}
float earnings_plain(std::int32_t i, std::int32_t j, std::int32_t k) {
  return sum<float>(49, [&](std::int32_t e) { return c210(i, e, j, k) * g(i, j, k); });
}

const case_t cases[] = {
    // C_STRATA, y: -(sum over e of c00210 g - g TOTPOVELAST)
    {1587, {33, 30, 34}, false,
     [](x_t x, std::int32_t) {
       return -static_cast<float>(earnings_wide(x[0], x[1], x[2]) -
                                  static_cast<double>(g(x[0], x[1], x[2]) * c212(x[0], x[1], x[2])));
     },
     [](x_t x, std::int32_t) {
       return -(earnings_plain(x[0], x[1], x[2]) - g(x[0], x[1], x[2]) * c212(x[0], x[1], x[2]));
     }},
    // CNTEarn, y: -(sum over e of c00210 g)
    {1592, {33, 30, 34}, false, [](x_t x, std::int32_t) { return -static_cast<float>(earnings_wide(x[0], x[1], x[2])); },
     [](x_t x, std::int32_t) { return -earnings_plain(x[0], x[1], x[2]); }},
    // c_HCREG, y: -(shares - h NATLPOVELAST)
    {1600, {33, 34}, false,
     [](x_t x, std::int32_t) {
       return -static_cast<float>(shares_wide(x[0], x[1]) - static_cast<double>(h(x[0], x[1]) * c214(x[0], x[1])));
     },
     [](x_t x, std::int32_t) { return -(shares_plain(x[0], x[1]) - h(x[0], x[1]) * c214(x[0], x[1])); }},
    // c_HCREG, pfact: for every e, -(sum over j of (POVSHR (-h)) c00210)
    {1603, {33, 34}, true,
     [](x_t x, std::int32_t e) { return -static_cast<float>(stratum_wide(x[0], e, x[1], -h(x[0], x[1]))); },
     [](x_t x, std::int32_t e) { return -stratum_plain(x[0], e, x[1], -h(x[0], x[1])); }},
    // RHCEarn, y: -shares
    {1605, {33, 34}, false, [](x_t x, std::int32_t) { return -static_cast<float>(shares_wide(x[0], x[1])); },
     [](x_t x, std::int32_t) { return -shares_plain(x[0], x[1]); }},
    // BYSTRAT, y: (sum over e of c00210) ((-h) POVSHR), the product in double
    {1613, {33, 30, 34}, false,
     [](x_t x, std::int32_t) {
       const double s = sum<double>(49, [&](std::int32_t e) { return static_cast<double>(c210(x[0], e, x[1], x[2])); });
       return static_cast<float>(s * static_cast<double>((-h(x[0], x[2])) * c211(x[0], x[1], x[2])));
     },
     [](x_t x, std::int32_t) {
       const float s = sum<float>(49, [&](std::int32_t e) { return c210(x[0], e, x[1], x[2]); });
       return s * ((-h(x[0], x[2])) * c211(x[0], x[1], x[2]));
     }},
    // BYEINGS, y: -(sum over j of (POVSHR h) c00210(i, e, j, k)), e the row's
    {1616, {33, 49, 34}, false,
     [](x_t x, std::int32_t) { return -static_cast<float>(stratum_wide(x[0], x[1], x[2], h(x[0], x[2]))); },
     [](x_t x, std::int32_t) { return -stratum_plain(x[0], x[1], x[2], h(x[0], x[2])); }},
};

TEST_F(PovertyHouseholdPrecisionTest, SumsInDoubleRoundedOnceAsTheModelOrdersThem) {
  for (const case_t& t : cases) {
    replay want, plain;
    replays(t, want, plain);
    expect_rows(t.routine, want, plain);
    std::int32_t entries = 0;
    for (const auto& r : want.rows) entries += static_cast<std::int32_t>(r.vals.size());
    expect_count(static_cast<float>(entries));
  }
  EXPECT_GT(differs_, 0) << "single precision gives the same bits: the data do not tell the orders apart";
}

// No strata (set 30 empty): c_HCREG's y entry is h NATLPOVELAST exactly,
// RHCEarn's a zero (-0.0, kept only with zeros kept). No earnings (set 49
// empty): C_STRATA's y entry is g TOTPOVELAST exactly, CNTEarn's -0.0.
TEST_F(PovertyHouseholdPrecisionTest, EmptySums) {
  struct empty_case {
    std::int32_t empty_set, routine;
    std::vector<std::int32_t> row_sets;
    float (*value)(x_t x);  // nullptr: the zero
  };
  const empty_case empties[] = {
      {30, 1600, {33, 34}, [](x_t x) { return h(x[0], x[1]) * c214(x[0], x[1]); }},
      {30, 1605, {33, 34}, nullptr},
      {49, 1587, {33, 30, 34}, [](x_t x) { return g(x[0], x[1], x[2]) * c212(x[0], x[1], x[2]); }},
      {49, 1592, {33, 30, 34}, nullptr},
  };
  for (const empty_case& t : empties) {
    auto s = base_sizes;
    s[t.empty_set] = 0;
    use(s);
    for (const bool kzc : {false, true}) {
      SCOPED_TRACE("s0" + std::to_string(t.routine) + (kzc ? ", zeros kept" : ""));
      const auto got = run(t.routine, kzc);
      std::int32_t rows = 1;
      for (const std::int32_t set : t.row_sets) rows *= n(set);
      ASSERT_EQ(got.size(), static_cast<std::size_t>(rows));
      std::vector<std::int32_t> x(t.row_sets.size(), 1);
      for (const handed_row& r : got) {
        if (t.value != nullptr || kzc) {
          ASSERT_EQ(r.cols, std::vector<std::int32_t>{map91(x.back())});
          const float want = t.value != nullptr ? t.value(x) : -0.0F;
          EXPECT_EQ(std::bit_cast<std::uint32_t>(r.vals[0]), std::bit_cast<std::uint32_t>(want));
        } else {
          EXPECT_TRUE(r.cols.empty());
        }
        for (std::size_t d = 0; d < x.size() && ++x[d] > n(t.row_sets[d]); ++d) x[d] = 1;
      }
      expect_count(t.value != nullptr || kzc ? static_cast<float>(rows) : 0.0F);
    }
  }
}

}  // namespace
