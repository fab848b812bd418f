// Placing new values into the structure of an earlier analysis (ma28dx),
// against a placement written apart from the routine: the chain walk in its
// plainest form, with every place found by a linear scan of the row's part.
// Every outcome must agree bit for bit: the values and the structure over
// the whole of A/ICN, the result code, the largest value and the report.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma28_fixture.h"

namespace ma28_test {
namespace {

using test_support::lines_of;
using test_support::run_captured;

struct placed {
  std::vector<float> a;
  std::vector<std::int32_t> icn;
  float w1 = 0.0f;
  std::int32_t iflag = 0;
  std::int64_t k = 0;             // the position being placed at a failure
  std::int32_t row = 0, col = 0;  // the entry in hand at a failure
};

// The chain walk: entries taken in input order, each value carried to its
// place, a value not yet placed found there taken up in turn; duplicates
// summed into the place filled first; a failure stops the placing; then the
// filled places unmarked and the others cleared.
placed oracle(const factors& f, std::int32_t nz, const std::vector<std::int32_t>& irn,
              const std::vector<std::int32_t>& jcn, const std::vector<float>& v) {
  const std::int32_t n = f.n;
  const std::int64_t idisp1 = ma28_data::vars().ma28g.idisp[0];
  const std::int64_t idisp2 = ma28_data::vars().ma28g.idisp[1];
  placed r;
  r.a = f.a;
  r.icn = f.icn;
  for (std::int32_t k = 1; k <= nz; ++k) r.a[static_cast<std::size_t>(k - 1)] = v[static_cast<std::size_t>(k - 1)];
  auto A = [&](std::int64_t p) -> float& { return r.a[static_cast<std::size_t>(p - 1)]; };
  auto ICN = [&](std::int64_t p) -> std::int32_t& { return r.icn[static_cast<std::size_t>(p - 1)]; };
  std::vector<std::int32_t> block(static_cast<std::size_t>(n) + 1), pos_r(static_cast<std::size_t>(n) + 1),
      pos_c(static_cast<std::size_t>(n) + 1);
  std::vector<std::int64_t> off_start(static_cast<std::size_t>(n) + 1), lu_start(static_cast<std::size_t>(n) + 1);
  std::int32_t b = 1;
  std::int64_t off = 1, lu = idisp1;
  for (std::int32_t i = 1; i <= n; ++i) {
    block[static_cast<std::size_t>(i)] = b;
    if (f.ip(i) < 0) ++b;
    pos_r[static_cast<std::size_t>(std::abs(f.ip(i)))] = i;
    pos_c[static_cast<std::size_t>(std::abs(f.iq(i)))] = i;
    off_start[static_cast<std::size_t>(i)] = off;
    lu_start[static_cast<std::size_t>(i)] = lu;
    if (f.lenoff(1) >= 0) off += f.lenoff(i);
    lu += f.lenr(i);
  }
  // The place of (i, j) in pivotal numbering: 0 absent, -1 above the blocks.
  auto where = [&](std::int32_t i, std::int32_t j) -> std::int64_t {
    const auto bi = block[static_cast<std::size_t>(i)], bj = block[static_cast<std::size_t>(j)];
    if (bi < bj) return -1;
    std::int64_t first = 0, last = -1;
    if (bi > bj) {
      if (f.lenoff(1) < 0) return 0;
      first = off_start[static_cast<std::size_t>(i)];
      last = first + f.lenoff(i) - 1;
    } else if (i > j) {
      first = lu_start[static_cast<std::size_t>(i)];
      last = first + f.lenrl(i) - 1;
    } else {
      first = lu_start[static_cast<std::size_t>(i)] + f.lenrl(i);
      last = lu_start[static_cast<std::size_t>(i)] + f.lenr(i) - 1;
    }
    for (std::int64_t q = first; q <= last; ++q) {
      if (std::abs(ICN(q)) == j) return q;
    }
    return 0;
  };
  for (std::int64_t k = 1; k <= nz && r.iflag >= 0; ++k) {
    if (k <= idisp2 && ICN(k) < 0) continue;
    float val = A(k);
    std::int32_t ir = irn[static_cast<std::size_t>(k - 1)], jc = jcn[static_cast<std::size_t>(k - 1)];
    while (true) {
      if (ir < 1 || ir > n || jc < 1 || jc > n) {
        r.iflag = -12;
        r.k = k;
        r.row = ir;
        r.col = jc;
        break;
      }
      const std::int64_t p = where(pos_r[static_cast<std::size_t>(ir)], pos_c[static_cast<std::size_t>(jc)]);
      if (p <= 0) {
        r.iflag = -13;
        r.k = k;
        r.row = ir;
        r.col = jc;
        break;
      }
      if (ICN(p) < 0) {
        A(p) += val;
        r.iflag = n + 1;
        break;
      }
      ICN(p) = -ICN(p);
      if (p > nz || p <= k) {
        A(p) = val;
        break;
      }
      const float taken = A(p);
      const std::int32_t tr = irn[static_cast<std::size_t>(p - 1)], tc = jcn[static_cast<std::size_t>(p - 1)];
      A(p) = val;
      val = taken;
      ir = tr;
      jc = tc;
    }
  }
  for (std::int64_t p = 1; p <= idisp2; ++p) {
    if (ICN(p) < 0) {
      ICN(p) = -ICN(p);
      if (r.w1 < std::fabs(A(p))) r.w1 = std::fabs(A(p));
    } else {
      A(p) = 0.0f;
    }
  }
  return r;
}

std::vector<std::uint32_t> bits(const std::vector<float>& a) {
  std::vector<std::uint32_t> b(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) b[k] = std::bit_cast<std::uint32_t>(a[k]);
  return b;
}

// A block lower triangular system: diagonal blocks of orders 1 to 4, each
// full enough to need elimination, entries below them here and there.
triples blocks(std::mt19937& gen, std::int32_t n) {
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_int_distribution<int> coin(0, 3);
  triples t;
  t.n = n;
  std::int32_t start = 1;
  while (start <= n) {
    const std::int32_t size = std::min<std::int32_t>(n - start + 1, 1 + coin(gen));
    for (std::int32_t i = start; i < start + size; ++i) {
      for (std::int32_t j = start; j < start + size; ++j) {
        if (i == j) {
          t.add(i, j, 4.0f + val(gen));
        } else if (coin(gen) != 0) {
          t.add(i, j, val(gen));
        }
      }
      for (std::int32_t j = 1; j < start; ++j) {
        if (coin(gen) == 0 && coin(gen) == 0) t.add(i, j, val(gen));
      }
    }
    start += size;
  }
  // Input in an arbitrary order.
  return shuffled(t, gen);
}

TEST_F(Ma28Test, PlacementAgreesWithTheChainWalk) {
  enum class change { none, unusual_values, duplicates, not_in_pattern, above_blocks, out_of_range };
  struct tcase {
    const char* what;
    change kind;
    std::int32_t at;  // where in the input the change goes, per mille of NZ
  };
  const tcase cases[] = {
      {"the pattern in a new order", change::none, 0},
      {"NaN, infinity and signed zeros among the values", change::unusual_values, 0},
      {"duplicates spread through the input", change::duplicates, 0},
      {"an entry outside the pattern at the start", change::not_in_pattern, 0},
      {"an entry outside the pattern midway", change::not_in_pattern, 500},
      {"an entry outside the pattern at the end", change::not_in_pattern, 1000},
      {"an entry above the diagonal blocks midway", change::above_blocks, 500},
      {"a row out of range midway", change::out_of_range, 400},
      {"a column out of range at the end", change::out_of_range, 1000},
  };
  std::mt19937 gen(59);
  for (const bool block_form : {true, false}) {
    for (const std::int32_t n : {1, 9, 60, 200}) {
      const triples t = block_form ? blocks(gen, n) : random_system(gen, n, 0.04, 0.0);
      factors f(t, 8 * t.nz() + 40, 8 * t.nz() + 40);
      f.analyse(0.1f);
      ASSERT_EQ(f.iflag, 0) << n;
      const std::int32_t nb = [&] {
        std::int32_t c = 1;
        for (std::int32_t i = 1; i < n; ++i) c += f.ip(i) < 0 ? 1 : 0;
        return c;
      }();
      // The structure read from the factors: every (row, column) that has a
      // place, and the block of each input row and column.
      std::vector<char> has(static_cast<std::size_t>(n * n), 0);
      std::vector<std::int32_t> row_block(static_cast<std::size_t>(n) + 1), col_block(static_cast<std::size_t>(n) + 1);
      {
        const std::int64_t idisp1 = ma28_data::vars().ma28g.idisp[0];
        std::int32_t blk = 1;
        std::int64_t off = 1, lu = idisp1;
        for (std::int32_t i = 1; i <= n; ++i) {
          row_block[static_cast<std::size_t>(std::abs(f.ip(i)))] = blk;
          col_block[static_cast<std::size_t>(std::abs(f.iq(i)))] = blk;
          if (f.ip(i) < 0) ++blk;
          const auto mark = [&](std::int64_t q) {
            const std::int32_t j = std::abs(f.icn[static_cast<std::size_t>(q - 1)]);
            has[static_cast<std::size_t>((std::abs(f.ip(i)) - 1) * n + std::abs(f.iq(j)) - 1)] = 1;
          };
          if (f.lenoff(1) >= 0) {
            for (std::int64_t q = off; q < off + f.lenoff(i); ++q) mark(q);
            off += f.lenoff(i);
          }
          for (std::int64_t q = lu; q < lu + f.lenr(i); ++q) mark(q);
          lu += f.lenr(i);
        }
      }
      for (const tcase& c : cases) {
        std::vector<std::int32_t> irn = t.irn, jcn = t.icn;
        std::vector<float> v(t.a.size());
        std::uniform_real_distribution<float> val(-3.0f, 3.0f);
        for (float& x : v) x = val(gen);
        std::vector<std::size_t> order(v.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::shuffle(order.begin(), order.end(), gen);
        {
          auto i2 = irn, j2 = jcn;
          for (std::size_t k = 0; k < order.size(); ++k) {
            irn[k] = i2[order[k]];
            jcn[k] = j2[order[k]];
          }
        }
        const auto spot = [&](std::int32_t per_mille) {
          return static_cast<std::size_t>(static_cast<std::int64_t>(irn.size()) * per_mille / 1000);
        };
        const auto insert = [&](std::size_t at, std::int32_t i, std::int32_t j, float x) {
          irn.insert(irn.begin() + static_cast<std::ptrdiff_t>(at), i);
          jcn.insert(jcn.begin() + static_cast<std::ptrdiff_t>(at), j);
          v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
        };
        bool applies = true;
        switch (c.kind) {
          case change::none:
            break;
          case change::unusual_values: {
            const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f,
                                 std::numeric_limits<float>::infinity(), 0.0f};
            for (std::size_t k = 0; k < v.size(); k += 3) v[k] = odd[(k / 3) % 4];
            break;
          }
          case change::duplicates: {
            const std::size_t count = irn.size();
            for (std::size_t k = 0; k < count; k += 4) {
              std::uniform_int_distribution<std::size_t> pick(0, irn.size());
              insert(pick(gen), irn[k], jcn[k], val(gen));
            }
            break;
          }
          case change::not_in_pattern: {
            // A place the structure lacks, in a block on or below the
            // diagonal, looked for from a random row on.
            applies = false;
            std::uniform_int_distribution<std::int32_t> from(0, n - 1);
            const std::int32_t r0 = from(gen);
            for (std::int32_t s = 0; s < n && !applies; ++s) {
              const std::int32_t i = 1 + (r0 + s) % n;
              for (std::int32_t j = 1; j <= n && !applies; ++j) {
                if (has[static_cast<std::size_t>((i - 1) * n + j - 1)] ||
                    row_block[static_cast<std::size_t>(i)] < col_block[static_cast<std::size_t>(j)]) {
                  continue;
                }
                insert(spot(c.at), i, j, 2.5f);
                applies = true;
              }
            }
            break;
          }
          case change::above_blocks: {
            applies = nb > 1;
            if (applies) {
              // Row of the first block, column of the last.
              insert(spot(c.at), std::abs(f.ip(1)), std::abs(f.iq(n)), 1.5f);
            }
            break;
          }
          case change::out_of_range:
            if (c.at == 1000) {
              insert(spot(c.at), 1, n + 1, -2.0f);
            } else {
              insert(spot(c.at), 0, 1, -2.0f);
            }
            break;
        }
        if (!applies) continue;
        const auto nz = static_cast<std::int32_t>(v.size());
        ASSERT_LE(nz, f.licn);
        const placed want = oracle(f, nz, irn, jcn, v);

        std::vector<float> a = f.a;
        std::vector<std::int32_t> icn = f.icn;
        std::copy(v.begin(), v.end(), a.begin());
        std::vector<std::int32_t> iw1(3 * static_cast<std::size_t>(n)), iw(2 * static_cast<std::size_t>(n));
        const std::span<const std::int32_t> ik(f.ikeep);
        const std::size_t nn = static_cast<std::size_t>(n);
        float w1 = -1.0f;
        std::int32_t iflag = 99;
        const auto run = run_captured([&] {
          ma28dx(n, std::span<float>(a).first(static_cast<std::size_t>(f.licn)), f.licn, irn, jcn, nz,
                 std::span<std::int32_t>(icn).first(static_cast<std::size_t>(f.licn)), ik.subspan(0, nn),
                 ik.subspan(3 * nn, nn), ik.subspan(4 * nn, nn), ik.subspan(nn, nn), ik.subspan(2 * nn, nn), iw1,
                 iw, w1, iflag, f.errmes);
        });
        const std::string what = std::string(c.what) + (block_form ? ", block form" : ", random") +
                                 ", n " + std::to_string(n);
        EXPECT_EQ(iflag, want.iflag) << what;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(w1), std::bit_cast<std::uint32_t>(want.w1)) << what;
        EXPECT_EQ(bits(a), bits(want.a)) << what;
        EXPECT_EQ(icn, want.icn) << what;
        // The report's lines (each message opens with a line break).
        std::vector<std::string> lines;
        for (const std::string& l : lines_of(run.out)) {
          if (!l.empty() && l != " ") lines.push_back(l);
        }
        if (want.iflag == -12) {
          const std::string head = "  Element " + std::to_string(want.k) + " with value ";
          ASSERT_EQ(lines.size(), 2u) << what << "\n" << run.out;
          EXPECT_EQ(lines[0].rfind(head, 0), 0u) << what << "\n" << run.out;
          EXPECT_EQ(lines[1], "   indices " + std::to_string(want.row) + ", " + std::to_string(want.col) +
                                  " which are out of range.")
              << what;
        } else if (want.iflag == -13) {
          const std::string rc = std::to_string(want.row) + ", " + std::to_string(want.col);
          const std::string line = c.kind == change::above_blocks
                                       ? "  (Is nonzero " + rc + " in zero off-diagonal block.)"
                                       : "  (Element " + rc + " was not in L/U pattern.)";
          EXPECT_EQ(lines, std::vector<std::string>{line}) << what << "\n" << run.out;
        } else {
          EXPECT_EQ(run.out, "") << what;
          EXPECT_EQ(iflag, c.kind == change::duplicates ? n + 1 : 0) << what;
        }
      }
    }
  }
}

// The check of recorded factors against LICN: each way a record can fail to
// fit is refused on its own, wherever in the record it lies, and records that
// fit are taken, also when their rows are laid out differently.
TEST_F(Ma28Test, StructureCheckRefusesEachMisfit) {
  std::mt19937 gen(5959);
  const triples t = blocks(gen, 30);
  factors f(t, 8 * t.nz() + 40, 8 * t.nz() + 40);
  f.analyse(0.1f);
  ASSERT_EQ(f.iflag, 0);
  const std::int32_t n = f.n;
  const std::int32_t id[2] = {ma28_data::vars().ma28g.idisp[0], ma28_data::vars().ma28g.idisp[1]};
  ASSERT_GE(f.lenoff(1), 0) << "the fixture needs off-diagonal blocks";
  // Columns of IKEEP: 0 LENR, 1 IP, 2 IQ, 3 LENRL, 4 LENOFF.
  const auto at = [n](int col, std::int32_t i) { return static_cast<std::size_t>(col * n + i - 1); };
  // A row with an L part and an entry after it, and a row with off entries.
  std::int32_t rl = 0, ro = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (rl == 0 && f.lenrl(i) > 0 && f.lenr(i) > f.lenrl(i)) rl = i;
    if (ro == 0 && f.lenoff(i) > 0) ro = i;
  }
  ASSERT_GT(rl, 0);
  ASSERT_GT(ro, 0);
  struct tcase {
    const char* what;
    int col;
    std::int32_t row;
    std::int32_t value;  // the new value
    std::int32_t licn;   // 0: the analysis's
    bool fits;
  };
  const std::int32_t mid = (n + 1) / 2;
  const tcase cases[] = {
      {"as recorded", 0, 1, f.lenr(1), 0, true},
      {"LICN just holding the LU part", 0, 1, f.lenr(1), id[1], true},
      {"LICN one short of the LU part", 0, 1, f.lenr(1), id[1] - 1, false},
      {"a row length negative", 0, mid, -1, 0, false},
      {"a row one longer", 0, n, f.lenr(n) + 1, 0, false},
      {"an L part longer than its row", 3, rl, f.lenr(rl) + 1, 0, false},
      {"an L part negative", 3, n, -1, 0, false},
      {"a row number 0", 1, mid, 0, 0, false},
      {"a row number past N", 1, n, n + 1, 0, false},
      {"a row number past N, negated", 1, 1, -(n + 1), 0, false},
      {"a column number past N", 2, mid, n + 1, 0, false},
      {"a column number negated stays in range", 2, mid, -std::abs(f.iq(mid)), 0, true},
      {"the last row all L part, LICN past the LU part", 3, n, f.lenr(n), 0, true},
      {"the last row all L part, LICN at the LU part's end", 3, n, f.lenr(n), id[1], false},
      {"an off-block length negative", 4, n, -1, 0, false},
      {"an off-block length one more", 4, ro, f.lenoff(ro) + 1, 0, false},
  };
  for (const tcase& c : cases) {
    std::vector<std::int32_t> ik = f.ikeep;
    ik[at(c.col, c.row)] = c.value;
    const std::int32_t licn = c.licn == 0 ? f.licn : c.licn;
    EXPECT_EQ(ma28_structure_fits(n, licn, ik, id), c.fits) << c.what;
  }
  // Two rows trading one place keep the total and still fit; moving the
  // start of the LU part off its place does not.
  {
    std::vector<std::int32_t> ik = f.ikeep;
    ik[at(0, rl)] -= 1;
    ik[at(0, rl == n ? 1 : n)] += 1;
    EXPECT_TRUE(ma28_structure_fits(n, f.licn, ik, id));
    // The last row emptied into the one before: the pivot place the solve
    // would read for it lies one past the LU part.
    std::vector<std::int32_t> empty_last = f.ikeep;
    empty_last[at(0, n - 1)] += f.lenr(n);
    empty_last[at(0, n)] = 0;
    empty_last[at(3, n)] = 0;
    EXPECT_TRUE(ma28_structure_fits(n, f.licn, empty_last, id));
    EXPECT_FALSE(ma28_structure_fits(n, id[1], empty_last, id));
    const std::int32_t shifted[2] = {id[0] + 1, id[1]};
    EXPECT_FALSE(ma28_structure_fits(n, f.licn, f.ikeep, shifted));
  }
  // Random records against the conditions read literally, row by row with
  // the running start of each row.
  const auto literal = [&](const std::vector<std::int32_t>& ik, std::int32_t licn) {
    if (id[0] < 1 || id[1] > licn || id[1] < id[0] - 1) return false;
    const bool off = ik[at(4, 1)] >= 0;
    std::int64_t start = id[0], offs = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int64_t lr = ik[at(0, i)], ll = ik[at(3, i)];
      if (lr < 0 || ll < 0 || ll > lr || start + ll > licn) return false;
      for (int col : {1, 2}) {
        const std::int64_t v = std::abs(static_cast<std::int64_t>(ik[at(col, i)]));
        if (v < 1 || v > n) return false;
      }
      start += lr;
      if (off) {
        if (ik[at(4, i)] < 0) return false;
        offs += ik[at(4, i)];
      }
    }
    return start == id[1] + 1 && (!off || offs == id[0] - 1);
  };
  std::uniform_int_distribution<int> pick_col(0, 4), pick_kind(0, 7), pick_licn(0, 2);
  std::uniform_int_distribution<std::int32_t> pick_row(1, n);
  int refused = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::int32_t> ik = f.ikeep;
    for (int change = 0; change < 1 + trial % 3; ++change) {
      std::int32_t& v = ik[at(pick_col(gen), pick_row(gen))];
      // A place already set to the least integer is moved from 0 instead
      // (its neighbours and negation do not exist).
      const std::int32_t u = v == std::numeric_limits<std::int32_t>::min() ? 0 : v;
      const std::int32_t choices[] = {-1, 0, u - 1, u + 1, -u, n, n + 1, std::numeric_limits<std::int32_t>::min()};
      v = choices[pick_kind(gen)];
    }
    const std::int32_t licns[] = {id[1], id[1] + 1, f.licn};
    const std::int32_t licn = licns[pick_licn(gen)];
    const bool want = literal(ik, licn);
    refused += want ? 0 : 1;
    ASSERT_EQ(ma28_structure_fits(n, licn, ik, id), want) << "trial " << trial;
  }
  // Both answers were met often.
  EXPECT_GT(refused, 300);
  EXPECT_LT(refused, 2700);
}

}  // namespace
}  // namespace ma28_test
