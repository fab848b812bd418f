// The test matrix file of the own pivot ordering: a random matrix written in
// the file's four records comes back in the row and column structures
// (each column's rows sorted with their values, each row's columns in
// order); files whose records do not fit together are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "lu/test_matrix_file.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace test_matrix_file_test {

using test_support::blank70;

// The fixture base supplies take_unit() and the directory object dir. The tests build a file
// record by record with write, then hand only its path to parse_matrix.
class TestMatrixFileTest : public test_support::unit_pool_fixture {
 protected:
  template <typename T>
  static std::vector<std::byte> bytes(const std::vector<T>& v) {
    // Every element counts as four bytes, which fits the std::int32_t and float vectors passed
    // here: three counts give a 12-byte record. A type of another size would need sizeof(T).
    std::vector<std::byte> b(v.size() * 4);
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes. The "negative count" case relies on this to write an empty record of starts.
    if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
  }
  // The return type has to stay void, because ASSERT_EQ leaves with a plain return. Such a failure
  // ends write, not the test that called it.
  void write(const std::string& path, const std::vector<std::vector<std::byte>>& records) {
    const std::int32_t u = take_unit();
    fio::open_spec s;
    s.name = path;
    // Replacing lets the refusal cases write bad.dat again and again under one name.
    s.status = fio::file_status::replace;
    s.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(u, s), 0);
    for (const auto& r : records) ASSERT_EQ(fio::write_record(u, r), 0);
    fio::close(u);
  }
};

TEST_F(TestMatrixFileTest, MatrixComesBackInRowsAndColumns) {
  // The seed is fixed, so the pattern of entries is the same in every run.
  std::mt19937 rng(5);
  const std::int32_t m = 9, n = 7;
  // column -> row -> value, shuffled within each column in the file.
  std::vector<std::map<std::int32_t, float>> cols(n);
  std::vector<std::int32_t> rows, starts;
  std::vector<float> values;
  for (std::int32_t j = 0; j < n; ++j) {
    // Starts are one-based and taken before the column's entries are added: if column 1 has 4
    // entries, the starts begin 1, 5. An empty column shares its start with the next one, and the
    // last column has no closing start, so its end follows from ne.
    starts.push_back(static_cast<std::int32_t>(rows.size()) + 1);
    for (std::int32_t i = 1; i <= m; ++i) {
      if (rng() % 3 != 0) continue;
      // Whole numbers plus a half, from 0.5 to 99.5, are exact in float and never zero, so the
      // values can be compared with EXPECT_EQ.
      cols[static_cast<std::size_t>(j)][i] = static_cast<float>(rng() % 100) + 0.5f;
    }
    std::vector<std::pair<std::int32_t, float>> e(cols[static_cast<std::size_t>(j)].begin(), cols[static_cast<std::size_t>(j)].end());
    // The map yields ascending rows. Without the shuffle the file would already be sorted, and the
    // check of the sorted order below would prove nothing.
    std::shuffle(e.begin(), e.end(), rng);
    for (auto [i, v] : e) {
      rows.push_back(i);
      values.push_back(v);
    }
  }
  const auto ne = static_cast<std::int32_t>(rows.size());
  const std::string path = dir.file("mat.dat");
  write(path, {bytes(std::vector<std::int32_t>{m, n, ne}), bytes(rows), bytes(starts), bytes(values)});
  std::vector<ma50flo_types::rowvec_p> rmap;
  std::vector<ma50flo_types::ivec_p> cmap;
  std::int32_t gm = 0, gn = 0, gne = 0;
  std::string st = blank70();
  const auto r = test_support::run_captured([&] { ma50flo_methods::parse_matrix(rmap, cmap, gm, gn, gne, st, path); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(gm, m);
  EXPECT_EQ(gn, n);
  EXPECT_EQ(gne, ne);
  ASSERT_EQ(cmap.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(rmap.size(), static_cast<std::size_t>(m));
  // Filled while the columns are walked in ascending order, so each row's expected column list is
  // ascending as well.
  std::vector<std::vector<std::int32_t>> want_rows(m);
  for (std::int32_t j = 0; j < n; ++j) {
    auto& c = cmap[static_cast<std::size_t>(j)];
    const auto& want = cols[static_cast<std::size_t>(j)];
    // The sizes must agree before the loop reads entries 1 to want.size() through the one-based
    // accessors.
    ASSERT_EQ(c.nelement, static_cast<std::int32_t>(want.size())) << j;
    std::int32_t p = 1;
    for (auto [i, v] : want) {
      EXPECT_EQ(c.base.row(p), i) << j;
      EXPECT_EQ(c.base.val(p), v) << j;
      ++p;
      want_rows[static_cast<std::size_t>(i - 1)].push_back(j + 1);
    }
  }
  for (std::int32_t i = 0; i < m; ++i) {
    auto& row = rmap[static_cast<std::size_t>(i)];
    ASSERT_EQ(row.nelement, static_cast<std::int32_t>(want_rows[static_cast<std::size_t>(i)].size())) << i;
    for (std::int32_t p = 1; p <= row.nelement; ++p) EXPECT_EQ(row.col(p), want_rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(p - 1)]);
  }
}

TEST_F(TestMatrixFileTest, RecordsThatDoNotFitAreRefused) {
  using v32 = std::vector<std::int32_t>;
  using vf = std::vector<float>;
  struct tc {
    const char* name;
    v32 head, rows, starts;
    vf values;
  };
  // Each head is m, n, ne. With ne = 2 a start of 3 would still describe an empty last column, so
  // 4 is the first value out of range. In "fewer rows than ne" the head promises 3 entries but the
  // rows record holds 2.
  const tc cases[] = {
      {"row beyond m", {2, 2, 2}, {1, 3}, {1, 2}, {1.0f, 2.0f}},
      {"row 0", {2, 2, 2}, {0, 1}, {1, 2}, {1.0f, 2.0f}},
      {"starts decrease", {2, 2, 2}, {1, 2}, {2, 1}, {1.0f, 2.0f}},
      {"start beyond ne + 1", {2, 2, 2}, {1, 2}, {1, 4}, {1.0f, 2.0f}},
      {"fewer rows than ne", {2, 2, 3}, {1, 2}, {1, 2}, {1.0f, 2.0f, 3.0f}},
      {"negative count", {2, -1, 2}, {1, 2}, {}, {1.0f, 2.0f}},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("bad.dat");
    write(path, {bytes(c.head), bytes(c.rows), bytes(c.starts), bytes(c.values)});
    std::vector<ma50flo_types::rowvec_p> rmap;
    std::vector<ma50flo_types::ivec_p> cmap;
    std::int32_t m = 0, n = 0, ne = 0;
    std::string st = blank70();
    const auto r = test_support::run_captured([&] { ma50flo_methods::parse_matrix(rmap, cmap, m, n, ne, st, path); });
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-Test matrix file damaged") << c.name;
    // A refusal must leave both structures empty, not partly filled.
    EXPECT_TRUE(rmap.empty() && cmap.empty()) << c.name;
  }
  // A file with a record missing ends with the read error.
  const std::string path = dir.file("short.dat");
  // Two of the four records are written. The status comes from the failed read here, so the test
  // asks only that it is not zero.
  write(path, {bytes(v32{1, 1, 1}), bytes(v32{1})});
  std::vector<ma50flo_types::rowvec_p> rmap;
  std::vector<ma50flo_types::ivec_p> cmap;
  std::int32_t m = 0, n = 0, ne = 0;
  std::string st = blank70();
  const auto r = test_support::run_captured([&] { ma50flo_methods::parse_matrix(rmap, cmap, m, n, ne, st, path); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
}

}  // namespace test_matrix_file_test
