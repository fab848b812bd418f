// The elimination engine called directly on matrices already in block form,
// and the compression of its files.
#include "lu/ma30.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lu/ma28_data.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::lines_of;
using test_support::run_captured;

class Ma30Test : public test_support::reset_around_each {};

// One call of the engine on rows given as (column, value) lists in block
// form, stored at the end of a row file of length licn.
struct engine_call {
  std::int32_t nn = 0, licn = 0, lirn = 0, iflag = 0;
  std::vector<float> a;
  std::vector<std::int32_t> icn, irn, lenr, lenrl, ip, iq, idisp, work;
  std::string errmes = std::string(70, ' ');

  engine_call(const std::vector<std::vector<std::pair<std::int32_t, float>>>& rows,
              const std::vector<std::int32_t>& block_ends, std::int32_t licn_, std::int32_t lirn_)
      : nn(static_cast<std::int32_t>(rows.size())), licn(licn_), lirn(lirn_) {
    std::int32_t nz = 0;
    for (const auto& r : rows) nz += static_cast<std::int32_t>(r.size());
    a.assign(static_cast<std::size_t>(licn), 0.0f);
    icn.assign(static_cast<std::size_t>(licn), 0);
    irn.assign(static_cast<std::size_t>(lirn), 0);
    const std::size_t n = static_cast<std::size_t>(nn);
    lenr.assign(n, 0);
    lenrl.assign(n, 0);
    ip.assign(n, 0);
    iq.assign(n, 0);
    work.assign(8 * n, 0);
    idisp = {1, licn - nz + 1};
    std::size_t p = static_cast<std::size_t>(licn - nz);
    for (std::size_t i = 0; i < n; ++i) {
      lenr[i] = static_cast<std::int32_t>(rows[i].size());
      ip[i] = static_cast<std::int32_t>(i + 1);
      iq[i] = static_cast<std::int32_t>(i + 1);
      for (const auto& [col, v] : rows[i]) {
        icn[p] = col;
        a[p] = v;
        ++p;
      }
    }
    for (std::int32_t e : block_ends) ip[static_cast<std::size_t>(e - 1)] = -e;
  }

  std::span<std::int32_t> col(int c) {
    return std::span<std::int32_t>(work).subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nn),
                                                 static_cast<std::size_t>(nn));
  }

  void run(float u = 0.1f) {
    ma30ax(nn, icn, a, licn, lenr, lenrl, idisp, ip, iq, irn, lirn, col(2), col(3), col(4), col(5), col(6),
           col(7), col(8), col(1), u, iflag, errmes);
  }
};

TEST_F(Ma30Test, BlockLargerThanTheColumnFileFailsAtStageZero) {
  engine_call e({{{1, 1.0f}, {2, 2.0f}}, {{1, 3.0f}, {2, 4.0f}}}, {}, 10, 3);
  const auto r = run_captured([&] { e.run(); });
  EXPECT_EQ(e.iflag, -3);
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH");
  EXPECT_EQ(lines[1], "  AT STAGE     0 IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW     2");
  EXPECT_EQ(lines[2], "  TO CONTINUE SET LIRN TO AT LEAST        4");
  EXPECT_EQ(ma28_data::vars().ma30f.minirn, 4);
  EXPECT_EQ(e.idisp[1], 7);
}

TEST_F(Ma30Test, EmptyRowOfOrderOne) {
  // Blocks: row 1 alone (empty), then rows 2 and 3.
  const std::vector<std::vector<std::pair<std::int32_t, float>>> rows = {
      {}, {{2, 2.0f}, {3, 1.0f}}, {{2, 1.0f}, {3, 3.0f}}};
  {
    engine_call e(rows, {1}, 12, 12);
    const auto r = run_captured([&] { e.run(); });
    EXPECT_EQ(e.iflag, -1);
    EXPECT_EQ(r.out, "  ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR\n");
  }
  ma28_data::vars().ma30e.abort1 = false;
  engine_call e(rows, {1}, 12, 12);
  e.run();
  EXPECT_EQ(e.iflag, 1);
  EXPECT_EQ(ma28_data::vars().ma30f.irank, 2);
  EXPECT_EQ(e.lenr[0], 0);
  EXPECT_EQ(e.lenrl[0], 0);
  EXPECT_EQ(e.iq[0], -1);
  EXPECT_EQ(e.idisp[1], 4);  // the 4 entries of the second block only
}

// Rows 1 and 2 share their only column: after the first two steps row 2 and
// column 3 are left over and take the last step, singular.
TEST_F(Ma30Test, StructurallySingularBlockLeftovers) {
  const std::vector<std::vector<std::pair<std::int32_t, float>>> rows = {
      {{1, 1.0f}}, {{1, 2.0f}}, {{1, 3.0f}, {2, 4.0f}, {3, 5.0f}}};
  {
    engine_call e(rows, {}, 20, 20);
    run_captured([&] { e.run(); });
    EXPECT_EQ(e.iflag, -1);
  }
  ma28_data::vars().ma30e.abort1 = false;
  engine_call e(rows, {}, 20, 20);
  const auto r = run_captured([&] { e.run(); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(e.iflag, 1);
  EXPECT_EQ(ma28_data::vars().ma30f.irank, 2);
  EXPECT_EQ(e.ip[0], 1);
  EXPECT_EQ(e.ip[1], 3);
  EXPECT_EQ(e.ip[2], 2);
  EXPECT_EQ(e.iq[0], 1);
  EXPECT_EQ(e.iq[1], 2);
  EXPECT_EQ(e.iq[2], -3);
  // The leftover row keeps only its L entry (minus 2), no pivot.
  EXPECT_EQ(e.lenr[2], 1);
  EXPECT_EQ(e.lenrl[2], 1);
  EXPECT_EQ(e.a[static_cast<std::size_t>(e.idisp[1] - 1)], -2.0f);
  EXPECT_EQ(e.idisp[1], 5);
}

TEST_F(Ma30Test, ZeroOneByOneWithoutAbortKeepsTheZeroPivot) {
  ma28_data::vars().ma30e.abort2 = false;
  engine_call e({{{1, 0.0f}}, {{2, 5.0f}}}, {1}, 4, 4);
  e.run();
  EXPECT_EQ(e.iflag, 2);
  EXPECT_EQ(ma28_data::vars().ma30f.irank, 1);
  EXPECT_EQ(e.iq[0], -1);
  EXPECT_EQ(e.iq[1], 2);
  EXPECT_EQ(e.idisp[1], 2);
  EXPECT_EQ(e.a[0], 0.0f);
  EXPECT_EQ(e.a[1], 5.0f);
}

// Compression packs the active part towards its top, keeps the order of the
// entries and gives each row its new first place.
TEST_F(Ma30Test, CompressionPacksTheActivePart) {
  ma28_data::vars().ma30f.icncp = 0;
  // Places 3..10: row 1 at 3 (two entries), a gap, row 2 at 7 (one entry),
  // a gap, row 3 at 9 (two entries).
  std::vector<std::int32_t> icn = {9, 9, 4, 5, 0, 0, 6, 0, 7, 8};
  std::vector<float> a = {0, 0, 1, 2, 0, 0, 3, 0, 4, 5};
  std::vector<std::int32_t> iptr = {3, 7, 9, 0};  // row 4 is empty
  std::int64_t iactiv = 3;
  ma30d(a, icn, iptr, 4, iactiv, 10, true);
  EXPECT_EQ(iactiv, 6);
  EXPECT_EQ(std::vector<std::int32_t>(icn.begin() + 5, icn.end()), (std::vector<std::int32_t>{4, 5, 6, 7, 8}));
  EXPECT_EQ(std::vector<float>(a.begin() + 5, a.end()), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(iptr, (std::vector<std::int32_t>{6, 8, 9, 0}));
  EXPECT_EQ(ma28_data::vars().ma30f.icncp, 1);
  EXPECT_EQ(icn[0], 9);  // below the active part nothing changes
}

// The statistics of the diagonal blocks name the first of the largest.
TEST_F(Ma30Test, DiagonalBlockStatistics) {
  const std::vector<std::vector<std::pair<std::int32_t, float>>> rows = {
      {{1, 1.0f}},
      {{2, 2.0f}, {3, 1.0f}},
      {{2, 1.0f}, {3, 2.0f}},
      {{4, 2.0f}, {5, 1.0f}},
      {{4, 1.0f}, {5, 2.0f}}};
  engine_call e(rows, {1, 3}, 20, 20);
  e.run();
  EXPECT_EQ(e.iflag, 0);
  const auto& q = ma28_data::vars().qgma28a;
  EXPECT_EQ(q.maxdiagnumrows, 2);
  EXPECT_EQ(q.maxdiagnumnz, 4);
  EXPECT_EQ(q.maxdiagblocknumber, 2);
  EXPECT_EQ(q.totdiagnumnz, 9);
}

}  // namespace
