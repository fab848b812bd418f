// WRITE(TABLE) over the small model of the reads fixture: exact lines of a
// table without row labels followed by one with long element names (its
// columns after the first table's, a subset's rows placed in the columns'
// declared set, a real and an integer column), a table of no argument, and
// the refusals.
#include "results/write_tables.h"

#include <gtest/gtest.h>

#include "fileio/fio.h"
#include "support/stop_capture.h"
#include "values/reads_fixture.h"

namespace {

constexpr std::int32_t out_unit = 63;

class WriteTablesTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    real_[1] = {1.5f, -2, 3.25f, 40, 0, 6};
    real_[3] = {7, 0.125f, 9};
    int_[2] = {1, 2, 3};
    auto& m3 = mvinc3::vars();
    m3.longstel = std::vector<fixed_text::text<40>>(8);
    (*m3.longstel)[5] = "first commodity";
    (*m3.longstel)[6] = "third commodity";
    fio::open_spec spec;
    spec.name = dir_.file("out.txt");
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(out_unit, spec), 0);
  }
  // Write w of coefficient cs, of table type tp and columns cols, its
  // arguments given as in the write table (a set, or minus an element
  // counted in the set sei).
  void write(std::int32_t w, std::int32_t cs, char tp, std::vector<std::int32_t> cols,
             std::vector<std::pair<std::int32_t, std::int32_t>> args) {
    auto& t = qbqgcom1::vars();
    t.numwr = t.mmnwr = 3;
    if (!t.wrcsn) {
      t.wrcsn = std::vector<std::int32_t>(3, 0);
      t.wrtabletype = std::vector<char>(3, 'n');
      t.numcvwritetable = std::vector<std::int32_t>(3, 0);
      t.wrarg = std::vector<std::int32_t>(21, 0);
      t.wrseteltisin = std::vector<std::int32_t>(21, 0);
    }
    const auto wu = static_cast<std::size_t>(w - 1);
    (*t.wrcsn)[wu] = cs;
    (*t.wrtabletype)[wu] = tp;
    (*t.numcvwritetable)[wu] = static_cast<std::int32_t>(cols.size());
    std::int32_t first = 0;
    for (std::size_t k = 0; k < wu; ++k)
      if ((*t.wrtabletype)[k] != 'n') first += (*t.numcvwritetable)[k];
    for (std::size_t k = 0; k < cols.size(); ++k) t.cvwritetable[static_cast<std::size_t>(first) + k] = cols[k];
    for (std::size_t k = 0; k < args.size(); ++k) {
      (*t.wrarg)[k * 3 + wu] = args[k].first;
      (*t.wrseteltisin)[k * 3 + wu] = args[k].second;
    }
  }
  std::vector<std::string> lines() {
    fio::close(out_unit);
    return test_support::file_lines(dir_.file("out.txt"));
  }
};

TEST_F(WriteTablesTest, TablesWithAndWithoutRowLabels) {
  write(1, 3, 'N', {3}, {{3, 0}});
  write(2, 3, 'L', {3, 2}, {{3, 0}});
  write_tables::qgwrtbl(1, 1, out_unit, st_);
  write_tables::qgwrtbl(2, 2, out_unit, st_);
  const std::vector<std::string> expected = {
      "", "", "", "   ! Table with 1 columns of values:", "   ! Table has 2 rows which range over SUB", "",
      "       S,", "   7.0000000,", "   9.0000000,",
      "", "", "", "   ! Table with 2 columns of values:", "   ! Table has 2 rows which range over SUB", "",
      "     SUB  , S,  MAP,", "     first commodity ,  7.0000000,  1,", "     third commodity ,  9.0000000,  3,",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(WriteTablesTest, TwoArgumentsWithAFixedElement) {
  // V twice over ("c2", REG): the rows V(c2,usa) and V(c2,eu).
  write(1, 1, 'S', {1, 1}, {{-2, 1}, {2, 0}});
  write_tables::qgwrtbl(1, 1, out_unit, st_);
  const auto l = lines();
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[4], "   ! Table has 2 rows which range over (\"c2\":REG)");
  EXPECT_EQ(l[6], "     (\"c2\":REG)  , V,  V,");
  EXPECT_EQ(l[7], "     c2:usa ,  -2.0000000,  -2.0000000,");
  EXPECT_EQ(l[8], "     c2:eu ,  0.0000000,  0.0000000,");
}

TEST_F(WriteTablesTest, ATableOfNoArgumentRangesOverNoSet) {
  // N, a scalar: one row, its range the empty argument list in the heading
  // and at the head of the row labels' column.
  int_[4] = {42};
  write(1, 4, 'S', {4}, {});
  write_tables::qgwrtbl(1, 1, out_unit, st_);
  const std::vector<std::string> expected = {
      "", "", "", "   ! Table with 1 columns of values:", "   ! Table has 1 rows which range over ()", "",
      "     ()  , N,", "      ,  42,",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(WriteTablesTest, Refusals) {
  // A table type that is none of S, L, N; an element missing from a
  // column's declared set (X ranges over SUB2, which lacks c1).
  write(1, 3, 'x', {3}, {{3, 0}});
  write(2, 1, 'S', {1, 5}, {{-1, 1}, {1, 0}});
  for (const auto& [w, text] : std::vector<std::pair<std::int32_t, std::string>>{
           {1, "E-Unexpected wrTableType: x"}, {2, "E-Element c1 not found in SUB2"}}) {
    st_.assign(70, ' ');
    const auto r = test_support::run_captured([&] { write_tables::qgwrtbl(w, w, out_unit, st_); });
    EXPECT_TRUE(r.stopped) << text;
    EXPECT_EQ(fixed_text::trim_right(st_), text);
  }
}

}  // namespace
