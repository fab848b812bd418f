// Bitwise precision of compiled submatrix routines of the blocks m00039 to
// m00043 (world output, the equivalent variation and its decomposition)
// whose order of operations the model fixes: each routine's rows, as handed
// to the nonzero store, against a replay of that order written here in
// single and double precision (a double quotient times a single-precision
// rest, a logarithm and its product in double, sums in double rounded once,
// the scale factor 0.01 EVSCALFACT(r) formed first or last as each equation
// has it, terms of one column merged in single precision in term order). The
// same replay in a plainer order must give other bits somewhere, so that the
// data tell the two apart. Then the cases of the rules that random data do
// not reach: the zero sums (-0.0 where the model gives it), the nested sum
// of CONT_EV_qfdr, the cancelling terms of txs, the guarded divisions and
// logarithms of INCOME_EQUIV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/krbas1.h"
#include "closure/step_data.h"
#include "diagnostics/aritherror.h"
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

// Distinct sizes; the maps of set 2 and set 3 in set 9 meet at position 3.
const std::map<std::int32_t, std::int32_t> sizes{{1, 3}, {2, 4}, {3, 2}, {6, 5}, {7, 2}, {8, 6}, {9, 8}};
const std::map<std::int32_t, std::vector<std::int64_t>> maps{{1, {2, 4}},       {8, {1, 3, 4, 6}},
                                                              {13, {1, 3, 4, 7}}, {14, {3, 8}},
                                                              {16, {2, 3, 5, 6, 8}}, {17, {4, 6}}};
std::int32_t N(std::int32_t set) { return sizes.at(set); }
std::int32_t M(std::int32_t subset, std::int32_t e) { return static_cast<std::int32_t>(maps.at(subset)[e - 1]); }

// Coefficient n at 1-based indices, first index fastest over its storage.
float& co(std::int32_t n, std::initializer_list<std::int32_t> at) {
  const auto* slot = model_storage::coefficient_slot(n);
  std::int64_t pos = 0, stride = 1;
  std::size_t d = 0;
  for (std::int32_t i : at) {
    pos += (i - 1) * stride;
    stride *= slot->extents[d++];
  }
  return trov_test::values(n)[static_cast<std::size_t>(pos)];
}

struct row_seen {
  std::int32_t row;
  std::vector<std::int32_t> cols;
  std::vector<float> vals;
};
std::vector<row_seen> seen;
std::vector<std::int32_t> qgier_codes;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A replayed routine: rows in order, an entry dropped when zero, and in a
// merging routine added in single precision to the row's entry of its column.
struct replay {
  bool merging = false;
  std::vector<row_seen> out;
  void row(std::int32_t r) { out.push_back({r, {}, {}}); }
  void put(std::int32_t col, float v) {
    if (v == 0.0F) return;
    row_seen& w = out.back();
    if (merging) {
      for (std::size_t k = 0; k < w.cols.size(); ++k) {
        if (w.cols[k] == col) {
          w.vals[k] += v;
          return;
        }
      }
    }
    w.cols.push_back(col);
    w.vals.push_back(v);
  }
};

// Sums over set 2 or 9 in double from 0 (plain: in single precision).
template <typename Term>
float summed(std::int32_t n, bool plain, Term&& term) {
  double d = 0.0;
  float s = 0.0F;
  for (std::int32_t i = 1; i <= n; ++i) {
    d += static_cast<double>(term(i));
    s += term(i);
  }
  return plain ? s : static_cast<float>(d);
}

// The scale factor of EV_DECOMPOSITION, W(r) = 0.01 EVSCALFACT(r), formed
// first: W c. Plain: the order of the contribution equations, (c 0.01)
// EVSCALFACT(r).
float w_times(float c, std::int32_t r, bool plain) {
  return plain ? (c * 0.01F) * co(168, {r}) : (0.01F * co(168, {r})) * c;
}
// The contribution equations' (c 0.01) EVSCALFACT(r); plain: W c.
float scaled(float c, std::int32_t r, bool plain) { return w_times(c, r, !plain); }

// QWLDOUTU's own-good term at every region, then -(VGA(j,s) VGA(i,s)) /
// GOVEXP(s) in double times the share, rounded once (plain: in single).
void qwldoutu(replay& p, bool plain, bool imported) {
  p.merging = true;
  for (std::int32_t i = 1; i <= N(2); ++i) {
    p.row(i);
    auto col = [&](std::int32_t j, std::int32_t s) {
      return imported ? j + N(2) * (s - 1) : M(13, j) + N(9) * (s - 1);
    };
    auto share = [&](std::int32_t j, std::int32_t s) { return imported ? co(63, {j, s}) : 1.0F - co(63, {j, s}); };
    for (std::int32_t r = 1; r <= N(1); ++r) {
      p.put(col(i, r), imported ? co(34, {i, r}) * co(63, {i, r}) : (1.0F - co(63, {i, r})) * co(34, {i, r}));
    }
    for (std::int32_t s = 1; s <= N(1); ++s) {
      for (std::int32_t j = 1; j <= N(2); ++j) {
        const float num = -(co(34, {j, s}) * co(34, {i, s})), den = co(35, {s});
        p.put(col(j, s), plain ? num / den * share(j, s)
                               : static_cast<float>(static_cast<double>(num) / static_cast<double>(den) *
                                                    static_cast<double>(share(j, s))));
      }
    }
  }
}

// EV_DECOMPOSITION, tfd and tfm: rows r, (j, i).
void ev_tariffs(replay& p, bool plain, bool imported) {
  for (std::int32_t r = 1; r <= N(1); ++r) {
    p.row(r);
    for (std::int32_t j = 1; j <= N(7); ++j) {
      for (std::int32_t i = 1; i <= N(2); ++i) {
        const float wt = w_times(co(46, {i, j, r}), r, plain), c56 = co(56, {i}), fm = co(81, {i, j, r});
        p.put(i + N(2) * ((j - 1) + N(7) * (r - 1)), imported ? (c56 - fm * c56) * wt : -((wt * c56) * (1.0F - fm)));
      }
    }
  }
}

// The factor-use rows (e, r) of CONT_EV_qfeir or (e, j, r) of CONT_EV_qfeijr;
// body(e, j0, j1, r) replays one row.
using row_body = std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>;
void factor_use_rows(replay& p, bool per_sector, const row_body& body) {
  for (std::int32_t r = 1; r <= N(1); ++r) {
    for (std::int32_t j = 1; j <= (per_sector ? N(7) : 1); ++j) {
      for (std::int32_t e = 1; e <= N(6); ++e) {
        p.row(per_sector ? e + N(6) * ((j - 1) + N(7) * (r - 1)) : e + N(6) * (r - 1));
        if (per_sector) {
          body(e, j, j, r);
        } else {
          body(e, 1, N(7), r);
        }
      }
    }
  }
}
float x_of(std::int32_t e, std::int32_t j, std::int32_t r, bool plain) { return scaled(co(48, {e, j, r}), r, plain); }

// pfe: X c00080 at the row's components, then -((X (c00080 - c00071)) SVA(k,j,r)).
void pfe(replay& p, bool plain, bool per_sector) {
  p.merging = true;
  factor_use_rows(p, per_sector, [&](std::int32_t e, std::int32_t j0, std::int32_t j1, std::int32_t r) {
    auto pos = [&](std::int32_t k, std::int32_t j) { return k + N(6) * ((j - 1) + N(7) * (r - 1)); };
    for (std::int32_t j = j0; j <= j1; ++j) p.put(pos(e, j), x_of(e, j, r, plain) * co(80, {j, r}));
    for (std::int32_t j = j0; j <= j1; ++j) {
      const float t = x_of(e, j, r, plain) * (co(80, {j, r}) - co(71, {j, r}));
      for (std::int32_t k = 1; k <= N(6); ++k) p.put(pos(k, j), -(t * co(79, {k, j, r})));
    }
  });
}

// CONT_EV_qfm*: M = (IFTAX 0.01) EVSCALFACT, D = (M c56) (1 - FMSHR),
// T = M (c56 - FMSHR c56); rows r, (j, i).
void qfm(replay& p, bool plain, bool t_form) {
  for (std::int32_t r = 1; r <= N(1); ++r) {
    p.row(r);
    for (std::int32_t j = 1; j <= N(7); ++j) {
      for (std::int32_t i = 1; i <= N(2); ++i) {
        const float m = scaled(co(46, {i, j, r}), r, plain), c56 = co(56, {i}), fm = co(81, {i, j, r});
        p.put(i + N(2) * ((j - 1) + N(7) * (r - 1)), t_form ? m * (c56 - fm * c56) : -((m * c56) * (1.0F - fm)));
      }
    }
  }
}

struct routine_case {
  std::int32_t number;
  std::function<void(replay&, bool)> rule;
};

const routine_case cases[] = {
    {1024, [](replay& p, bool plain) { qwldoutu(p, plain, false); }},
    {1025, [](replay& p, bool plain) { qwldoutu(p, plain, true); }},
    // UTILELASPRIVEV, ypev: the sum of XWCONSHREV in double, rounded once.
    {1050,
     [](replay& p, bool plain) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         p.put(r, summed(N(2), plain, [&](std::int32_t i) { return co(160, {i, r}); }));
       }
     }},
    // INCOME_EQUIV, dppriv: -(DPARPRIV LOGE(UTILPRIVEV)), both in double.
    {1075,
     [](replay& p, bool plain) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         const double l = std::log(static_cast<double>(co(152, {r})));
         p.put(r, plain ? -(co(115, {r}) * static_cast<float>(l))
                        : -static_cast<float>(static_cast<double>(co(115, {r})) * l));
       }
     }},
    // EV_DECOMPOSITION, pm: c00356, -(W VST) and W VXWD merged in term order.
    {1087,
     [](replay& p, bool plain) {
       p.merging = true;
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t i = 1; i <= N(2); ++i) p.put(M(13, i) + N(9) * (r - 1), co(356, {i, r}));
         for (std::int32_t k = 1; k <= N(3); ++k) p.put(M(14, k) + N(9) * (r - 1), -w_times(co(29, {k, r}), r, plain));
         for (std::int32_t s = 1; s <= N(1); ++s) {
           for (std::int32_t i = 1; i <= N(2); ++i) {
             p.put(M(13, i) + N(9) * (s - 1), w_times(co(27, {i, s, r}), r, plain));
           }
         }
       }
     }},
    // EV_DECOMPOSITION, qxs: -(W XTAXD(i,r,s)), then -(W MTAX(i,s,r)).
    {1096,
     [](replay& p, bool plain) {
       p.merging = true;
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t s = 1; s <= N(1); ++s) {
           for (std::int32_t i = 1; i <= N(2); ++i) {
             p.put(i + N(2) * ((r - 1) + N(1) * (s - 1)), -w_times(co(52, {i, r, s}), r, plain));
           }
         }
         for (std::int32_t s = 1; s <= N(1); ++s) {
           for (std::int32_t i = 1; i <= N(2); ++i) {
             p.put(i + N(2) * ((s - 1) + N(1) * (r - 1)), -w_times(co(54, {i, s, r}), r, plain));
           }
         }
       }
     }},
    {1117, [](replay& p, bool plain) { ev_tariffs(p, plain, false); }},
    {1118, [](replay& p, bool plain) { ev_tariffs(p, plain, true); }},
    // CONT_EV_qor, qo: -((EVSCALFACT 0.01) PTAX); plain: CONT_EV_qoir's
    // (PTAX 0.01) EVSCALFACT.
    {1131,
     [](replay& p, bool plain) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t m = 1; m <= N(9); ++m) {
           const float c = co(50, {m, r}), s = co(168, {r});
           p.put(m + N(9) * (r - 1), -(plain ? (c * 0.01F) * s : (s * 0.01F) * c));
         }
       }
     }},
    // CONT_EV_qor, pop: the same products summed in double.
    {1132,
     [](replay& p, bool plain) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         p.put(r, summed(N(9), plain, [&](std::int32_t m) { return (co(168, {r}) * 0.01F) * co(50, {m, r}); }));
       }
     }},
    {1153, [](replay& p, bool plain) { pfe(p, plain, false); }},
    {1167, [](replay& p, bool plain) { pfe(p, plain, true); }},
    // CONT_EV_qfeijr, afecom: (X (c00080 - c00071)) SVA(k,j,r) at k, then
    // -(X (c00080 - 1)) at e.
    {1174,
     [](replay& p, bool plain) {
       p.merging = true;
       factor_use_rows(p, true, [&](std::int32_t e, std::int32_t j, std::int32_t, std::int32_t r) {
         const float x = x_of(e, j, r, plain), t = x * (co(80, {j, r}) - co(71, {j, r}));
         for (std::int32_t k = 1; k <= N(6); ++k) p.put(k, t * co(79, {k, j, r}));
         p.put(e, -(x * (co(80, {j, r}) - 1.0F)));
       });
     }},
    {1183, [](replay& p, bool plain) { qfm(p, plain, false); }},
    {1184, [](replay& p, bool plain) { qfm(p, plain, true); }},
    // CONT_EV_qpmr, pim: ((IPTAX 0.01) EVSCALFACT) c00056.
    {1209,
     [](replay& p, bool plain) {
       for (std::int32_t r = 1; r <= N(1); ++r) {
         p.row(r);
         for (std::int32_t i = 1; i <= N(2); ++i) p.put(i + N(2) * (r - 1), scaled(co(43, {i, r}), r, plain) * co(56, {i}));
       }
     }},
};

class WelfarePrecisionTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    use(sizes);
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
      qgier_codes.push_back(ier);
    };
    equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row, std::span<const float> ent,
                                   std::span<const std::int32_t> icn) {
      seen.push_back({row, {icn.begin(), icn.end()}, {ent.begin(), ent.end()}});
    });
  }
  void TearDown() override {
    equation_blocks::watch_rows(nullptr);
    reset_around_each::TearDown();
  }

  // Sets of the given sizes, every real coefficient random from 0.5 to 4
  // (the same for every run).
  void use(const std::map<std::int32_t, std::int32_t>& s) {
    trov_test::use_sets(s, maps);
    trov_test::use_equation_tables(st_);
    trov_test::fill_coefficients_at_random(4151);
  }

  // The rows routine n handed over.
  std::vector<row_seen> run(std::int32_t n, bool kzc = false) {
    seen.clear();
    qgier_codes.clear();
    mvinc1::sim().kzc = kzc;
    const auto* row = trov_equations::routine(n);
    EXPECT_NE(row, nullptr) << n;
    if (row == nullptr) return {};
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axtun = 61, .pgdoeq = true, .strhnz = strhnz, .errmes = st_, .step = step};
    equation_blocks::run_submatrix(row->info, row->body, ctx);
    if (krbas1::vars().arithmeticproblemfatal) {
      EXPECT_EQ(st_, std::string(70, ' '));
    }
    return seen;
  }

  std::string st_ = std::string(70, ' ');
  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
};

TEST_F(WelfarePrecisionTest, EntriesFollowTheOrderOfOperations) {
  for (const routine_case& c : cases) {
    SCOPED_TRACE("s0" + std::to_string(c.number));
    replay want, plain;
    c.rule(want, false);
    c.rule(plain, true);
    const auto got = run(c.number);
    ASSERT_EQ(got.size(), want.out.size());
    std::int32_t differs = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].row, want.out[k].row);
      EXPECT_EQ(got[k].cols, want.out[k].cols) << "row " << want.out[k].row;
      ASSERT_EQ(got[k].vals.size(), want.out[k].vals.size());
      ASSERT_EQ(plain.out[k].vals.size(), want.out[k].vals.size());
      for (std::size_t e = 0; e < got[k].vals.size(); ++e) {
        EXPECT_TRUE(same_bits(got[k].vals[e], want.out[k].vals[e]))
            << "row " << want.out[k].row << " column " << want.out[k].cols[e] << ": " << got[k].vals[e] << " for "
            << want.out[k].vals[e];
        if (!same_bits(plain.out[k].vals[e], want.out[k].vals[e])) ++differs;
      }
    }
    EXPECT_GT(differs, 0) << "the plainer order gives the same bits: the data do not tell the two apart";
    EXPECT_TRUE(qgier_codes.empty());
  }
}

// CONT_EV_qor's pop sum is -0.0 when zero (all terms zero, or no product at
// all), UTILELASPRIVEV's is +0.0; either is handed over only when zeros are
// kept, and then counted.
TEST_F(WelfarePrecisionTest, ZeroSums) {
  for (std::int32_t m = 1; m <= N(9); ++m) co(50, {m, 2}) = 0.0F;
  for (std::int32_t i = 1; i <= N(2); ++i) co(160, {i, 2}) = 0.0F;
  struct zero_case {
    std::int32_t routine, ceq, cvc;
    bool negative;
  };
  for (const zero_case z : {zero_case{1132, 145, 19, true}, zero_case{1050, 132, 167, false}}) {
    SCOPED_TRACE("s0" + std::to_string(z.routine));
    auto rows = run(z.routine);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_TRUE(rows[1].vals.empty());
    EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{z.ceq, z.cvc, 2.0F}}));
    rows = run(z.routine, true);
    ASSERT_EQ(rows[1].vals.size(), 1U);
    EXPECT_EQ(rows[1].vals[0], 0.0F);
    EXPECT_EQ(std::signbit(rows[1].vals[0]), z.negative);
    EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{z.ceq, z.cvc, 3.0F}}));
  }

  auto no_products = sizes;
  no_products[9] = 0;
  use(no_products);
  const auto rows = run(1132, true);
  ASSERT_EQ(rows.size(), 3U);
  for (const auto& row : rows) {
    ASSERT_EQ(row.vals.size(), 1U);
    EXPECT_TRUE(row.vals[0] == 0.0F && std::signbit(row.vals[0]));
  }
}

// CONT_EV_qfdr's pop entry sums each sector's products over the goods in
// double from 0 and adds those sums to a total: a product too small to move a
// large sum is lost within its sector, where one sum over all products would
// keep it once the large ones cancel. CONT_EV_qfdir sums over the sectors.
TEST_F(WelfarePrecisionTest, NestedSumOfDomesticUse) {
  // Region 1: goods 1 carry +-1e20 in sectors 1 and 2, the others 1.
  for (std::int32_t j = 1; j <= N(7); ++j) {
    for (std::int32_t i = 1; i <= N(2); ++i) co(45, {i, j, 1}) = 1.0F;
  }
  co(45, {1, 1, 1}) = 1e20F;
  co(45, {1, 2, 1}) = -1e20F;
  auto rows = run(1201, true);
  ASSERT_EQ(rows.size(), 3U);
  ASSERT_EQ(rows[0].vals.size(), 1U);
  EXPECT_EQ(rows[0].vals[0], 0.0F);  // one sum over all eight products would give 3 (0.01 EVSCALFACT(1))
  EXPECT_FALSE(std::signbit(rows[0].vals[0]));

  // The same products summed over the sectors for each good: goods 2 to 4
  // have 2 (0.01 EVSCALFACT(1)) in double, good 1 cancels exactly.
  rows = run(1204, true);
  ASSERT_EQ(rows.size(), 12U);
  const float p = (1.0F * 0.01F) * co(168, {1});
  EXPECT_EQ(rows[0].vals, std::vector<float>{0.0F});
  for (std::int32_t i = 2; i <= 4; ++i) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i - 1)].vals,
              std::vector<float>{static_cast<float>(static_cast<double>(p) + static_cast<double>(p))});
  }
}

// EV_DECOMPOSITION, txs: at (i, r, r) the two terms are the same product
// with each sign; their merged 0 is handed over whether zeros are kept or
// not, and counted only when they are.
TEST_F(WelfarePrecisionTest, CancellingTermsOfTxs) {
  for (const bool kzc : {false, true}) {
    const auto rows = run(1120, kzc);
    ASSERT_EQ(rows.size(), 3U);
    std::int32_t zeros = 0, entries = 0;
    for (std::int32_t r = 1; r <= N(1); ++r) {
      const auto& row = rows[static_cast<std::size_t>(r - 1)];
      ASSERT_EQ(row.vals.size(), static_cast<std::size_t>((2 * N(1) - 1) * N(2)));
      for (std::size_t e = 0; e < row.vals.size(); ++e) {
        const std::int32_t col = row.cols[e], diag = (r - 1) * (N(2) * (1 + N(1)));  // (i, r, r) less i
        const bool on_diagonal = col > diag && col <= diag + N(2);
        EXPECT_EQ(row.vals[e] == 0.0F, on_diagonal) << "row " << r << " column " << col;
        if (row.vals[e] == 0.0F) ++zeros;
        ++entries;
      }
    }
    EXPECT_EQ(zeros, N(1) * N(2));
    const float stored = static_cast<float>(kzc ? entries : entries - zeros);
    EXPECT_EQ(trov_test::take_count_cells(), (std::vector<trov_test::count_cell>{{142, 86, stored}}));
  }
}

// INCOME_EQUIV: a zero UTILELASEV gives the quotient 1.0 whatever the sign
// of the numerator; the first is recorded, reported once after the loops. A
// utility not above zero is reported at once, its logarithm taken all the
// same (+infinity times a positive share, NaN times a zero one), and
// reported again after the loops.
TEST_F(WelfarePrecisionTest, GuardedDivisionsAndLogarithms) {
  co(167, {2}) = 0.0F;
  co(167, {3}) = 0.0F;
  for (const auto& [routine, num, divno] : {std::tuple{1074, 1.0F, 1}, std::tuple{1080, -1.0F, 3}}) {
    SCOPED_TRACE("s0" + std::to_string(routine));
    const auto rows = run(routine);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].vals, std::vector<float>{static_cast<float>(static_cast<double>(num) / co(167, {1}))});
    EXPECT_EQ(rows[1].vals, std::vector<float>{1.0F});
    EXPECT_EQ(rows[2].vals, std::vector<float>{1.0F});
    EXPECT_EQ(qgier_codes, std::vector<std::int32_t>{2});
    const auto& a = aritherror::vars();
    EXPECT_EQ(a.errordivno, divno);
    EXPECT_EQ(a.errorrval1, num);
    EXPECT_EQ(a.errorrval2, 0.0F);
    ASSERT_EQ(a.numactiveind, 1);
    EXPECT_EQ(a.errorindname[1].trimmed(), "r");
    EXPECT_EQ(a.errorindval[1], 2);
  }

  co(153, {2}) = 0.0F;
  co(153, {3}) = -1.0F;
  co(116, {3}) = 0.0F;
  krbas1::vars().arithmeticproblemfatal = false;  // the logarithms raise their flags
  startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
    qgier_codes.push_back(ier);
    qgier_codes.push_back(static_cast<std::int32_t>(seen.size()));  // rows handed over before the report
  };
  std::vector<row_seen> rows;
  const auto r = test_support::run_captured([&] { rows = run(1076); });
  EXPECT_NE(r.out.find("%%WARNING. Have encountered the following arithmetic problem(s)"), std::string::npos) << r.out;
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[1].vals, std::vector<float>{std::numeric_limits<float>::infinity()});
  ASSERT_EQ(rows[2].vals.size(), 1U);
  EXPECT_TRUE(std::isnan(rows[2].vals[0]));
  EXPECT_EQ(qgier_codes, (std::vector<std::int32_t>{32, 1, 32, 2, 32, 3}));
  EXPECT_EQ(aritherror::vars().errorlogeno, 3);
  EXPECT_EQ(st_.substr(0, 20), "W-Arithmetic problem");
}

}  // namespace
