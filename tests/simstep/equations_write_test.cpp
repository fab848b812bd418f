// Writing the Equations file on the first step: the records come back in
// column order holding the same matrix, the file written is read back by
// rdeq4 as that matrix, a second write is refused, and an empty row stops the
// run after the file is written.
#include "simstep/equations_write.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/seq_layout.h"
#include "results/equations_file.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using name15 = fixed_text::text<15>;
namespace ew = equations_write;
using dense = std::map<std::pair<int, int>, float>;

// Builds the matrix from the first nz triplets, keyed by (row, column). Repeated positions add up,
// and an explicit zero still makes a key, so comparing two of these maps ignores entry order but
// notices a lost zero entry.
dense of_triplets(const std::vector<float>& a, const std::vector<std::int32_t>& r, const std::vector<std::int32_t>& c,
                  int nz) {
  dense d;
  for (int k = 0; k < nz; ++k) d[{r[k], c[k]}] += a[k];
  return d;
}

// Holds one small matrix as 1-based triplets together with every argument of qgoreq. The call
// reorders a_, r_ and c_ in place and sets kpeqs_ and st_, so a test that runs it twice hands the
// second call the results of the first.
class EquationsWriteTest : public test_support::unit_pool_fixture {
 protected:
  // 4 rows, 3 columns, entries given in no particular order; (3,2) is an
  // explicit zero.
  std::vector<float> a_ = {5, 1, -2, 0, 7, 3.5f, 8};
  std::vector<std::int32_t> r_ = {4, 1, 3, 3, 1, 2, 4};
  std::vector<std::int32_t> c_ = {1, 3, 1, 2, 1, 3, 2};
  // One pointer more than there are rows (4 + 1) and columns (3 + 1); a test that passes a larger
  // row count has to enlarge rowptr_ first.
  std::vector<std::int32_t> rowptr_ = std::vector<std::int32_t>(5), colptr_ = std::vector<std::int32_t>(4);
  std::vector<name15> cvcnam_ = {"x", "y"};
  std::vector<std::int32_t> cvcncp_ = {2, 1};
  std::string st_ = blank70();
  bool kpeqs_ = false;
  const std::int32_t unit_ = 1044;

  ew::file_info info() { return {unit_, "ha", "tiny", "eq test", 3, 2, cvcnam_, cvcncp_}; }
  // A stop inside qgoreq comes back in the result instead of ending the test; the column count
  // stays 3 and the entry count follows a_.
  test_support::run_result run(bool svef, std::int32_t rows = 4) {
    return run_captured([&] {
      ew::qgoreq(info(), rows, 3, static_cast<std::int32_t>(a_.size()), a_, r_, c_, svef, rowptr_, colptr_, kpeqs_,
                 st_);
    });
  }
  // Checks the order as well as the content, since the map comparison alone would also accept
  // unsorted records. For this matrix the columns hold 3, 2 and 2 entries, which gives column
  // starts 1, 4, 6 and an end pointer of 8, that is nz + 1.
  void check_column_order(const dense& want) {
    const int nz = static_cast<int>(a_.size());
    EXPECT_EQ(colptr_[3], nz + 1);
    for (int j = 1; j <= 3; ++j) {
      for (int k = colptr_[j - 1]; k < colptr_[j]; ++k) {
        EXPECT_EQ(c_[k - 1], j) << k;
        // The first entry of a column has no predecessor in that column to compare with.
        if (k > colptr_[j - 1]) {
          EXPECT_LT(r_[k - 2], r_[k - 1]) << "rows ascend within a column";
        }
      }
    }
    EXPECT_EQ(of_triplets(a_, r_, c_, nz), want);
  }
};

TEST_F(EquationsWriteTest, RecordsEndInColumnOrderWithoutAFile) {
  // Taken before the run, because qgoreq rearranges the three arrays.
  const dense want = of_triplets(a_, r_, c_, 7);
  const auto r = run(false);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = test_support::lines_of(r.out);
  const int first = test_support::find_line(lines, " In the coefficient matrix for all the equations");
  ASSERT_GE(first, 0) << r.out;
  ASSERT_LT(first + 3, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[first + 1], "  total number of rows is 4,");
  EXPECT_EQ(lines[first + 2], "  total number of columns is 3, and");
  EXPECT_EQ(lines[first + 3], "  total number of nonzero entries is 7.");
  EXPECT_EQ(r.out.find("(Writing the Equations file.)"), std::string::npos);
  check_column_order(want);
  // With svef false, neither flag is raised.
  EXPECT_FALSE(ew::vars().wrdone);
  EXPECT_FALSE(kpeqs_);
}

TEST_F(EquationsWriteTest, FileIsWrittenOnceAndReadsBackAsTheSameMatrix) {
  const dense want = of_triplets(a_, r_, c_, 7);
  const std::string path = dir.file("model.eq4");
  har_test::open_har(unit_, path, true);
  std::string wt = "ha";
  krflwt("wr", unit_, wt, st_);
  auto r = run(true);
  ASSERT_FALSE(r.stopped) << r.out << st_;
  EXPECT_NE(r.out.find(" (Writing the Equations file.)"), std::string::npos);
  EXPECT_TRUE(kpeqs_);
  check_column_order(want);

  // A second write in the run stops before printing anything.
  r = run(true);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out.find("In the coefficient matrix"), std::string::npos) << r.out;
  EXPECT_TRUE(st_.starts_with("E-Equations file written twice")) << st_;

  // The unit is closed after writing and opened again for reading, so the matrix below comes from
  // the file and not from the arrays in memory.
  har_test::close_har(unit_);
  har_test::open_har(unit_, path, false);
  // Larger than the 3 columns and 7 entries need; the counts to rely on are the ones returned in
  // m.
  std::vector<name15> var(4);
  std::vector<std::int32_t> ncomp(4), irn(10), cp(6);
  std::vector<float> a(10);
  // The refused second write left its error text here, so it is blanked before the reader uses it.
  st_ = blank70();
  equations_file::matrix_out m;
  r = run_captured([&] { m = equations_file::rdeq4(unit_, {var, ncomp, 10, a, irn, cp, 1, 1}, st_); });
  ASSERT_FALSE(r.stopped) << r.out << st_;
  EXPECT_EQ(m.nequat, 4);
  EXPECT_EQ(m.totnum, 3);
  ASSERT_EQ(m.totnz, 7);
  // The matrix from the file's compressed columns.
  dense back;
  for (int j = 1; j <= 3; ++j) {
    for (int k = cp[j - 1]; k < cp[j]; ++k) back[{irn[k - 1], j}] += a[k - 1];
  }
  // Exact equality of the floats, and the explicit zero at (3,2) must have come through the file
  // as an entry too.
  EXPECT_EQ(back, want);
  har_test::close_har(unit_);
}

TEST_F(EquationsWriteTest, EmptyRowStopsAfterTheFileIsWritten) {
  // Five rows: row 5 has no entries.
  rowptr_.assign(6, 0);
  const std::string path = dir.file("empty.eq4");
  har_test::open_har(unit_, path, true);
  std::string wt = "ha";
  krflwt("wr", unit_, wt, st_);
  const auto r = run(true, 5);
  EXPECT_TRUE(r.stopped);
  // Status 1 here, unlike the status 4 of the repeated write; kpeqs_ is already set when the stop
  // comes.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(kpeqs_);
  EXPECT_TRUE(st_.starts_with("E-One row is zero")) << st_;
  EXPECT_NE(r.out.find("this file cannot be used for simulations."), std::string::npos) << r.out;
  har_test::close_har(unit_);
  // Measured after the unit is closed, to show that the stop still left a file with content.
  EXPECT_GT(test_support::file_bytes(path).size(), 0u);
}

TEST_F(EquationsWriteTest, EntryOutsideTheMatrixIsRefusedUnsorted) {
  // The third entry moves from column 1 to column 4, one past the last column of the matrix.
  c_[2] = 4;
  const auto before = c_;
  const auto r = run(false);
  EXPECT_TRUE(r.stopped);
  // The given column numbers are not in ascending order, so a sort done before the check would
  // show up as a difference here.
  EXPECT_EQ(c_, before);
}

}  // namespace
