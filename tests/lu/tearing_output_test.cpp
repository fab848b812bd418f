// The output files of the tearing: the SBBD text file record by record (the
// permuted matrix by rows checked row by row against the entries placed by
// hand, the right-hand side negated at the permuted positions, the
// variables' names and retained counts) and the headers of the LHS file;
// and the stem of their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "closure/list_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "lu/tearing_output.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/memory_sharing.h"

namespace tearing_output_test {

using test_support::blank70;

// The tests build a tearing result and its inputs by hand, let write_tear_files write from them,
// and read the files back: the text file as records, the LHS file through the header array
// readers. The retained counts are not passed in memory but come from a CND work file, which each
// test writes and closes before the call. The output names are formed from the name of the
// solution file. One test follows a good system through both files, and another gives counts that
// disagree and expects a stop.
class TearingOutputTest : public test_support::unit_pool_fixture {};

template <typename T>
std::vector<T> numbers(const std::string& record) {
  // Reading by tokens makes the check independent of the spacing and number format in the record.
  // It ends at the first token that is not a number of type T.
  std::istringstream in(record);
  std::vector<T> v;
  T x{};
  while (in >> x) v.push_back(x);
  return v;
}

TEST_F(TearingOutputTest, NamesComeFromTheSolutionFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"run.sl4", "run"}, {"RUN.SL4", "RUN"}, {"\"my run.sl4\"", "my run"}, {"run.dat", "run.dat"}, {"dir/a.sl4", "dir/a"}};
  // The suffix .sl4 is dropped in either letter case and so are the quotes, while a directory and
  // any other suffix stay in the stem.
  for (const auto& [sln, stem] : cases) {
    std::string st = blank70();
    EXPECT_EQ(lu_tear::tear_file_stem(sln, st), stem) << sln;
  }
}

TEST_F(TearingOutputTest, SystemWrittenInBorderedBlockFormByRows) {
  // Order 4, two blocks of 3 and 1 rows; row 4 of the permuted matrix has no
  // entries. Entries (unpermuted row, column, value).
  const std::vector<std::int32_t> eqrow = {1, 2, 3, 1, 3}, eqcol = {1, 2, 1, 3, 4};
  const std::vector<float> eqcoef = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  lu_tear::tear_result t;
  t.ns = 2;
  // Each permutation swaps one pair and so is its own inverse: rows 1 and 2 change places here,
  // columns 2 and 3 below. One list can therefore serve for both directions.
  t.ceqperm = t.ceqinverseperm = {2, 1, 3, 4};
  t.cvcperm = t.cvcinverseperm = {1, 3, 2, 4};
  t.numeqteargroup = {3, 1};
  t.numcolteargroup = {2, 1};
  // Entry (2, 2) with value 2 moves to row 1, column 3. In the order given, the permuted rows are
  // 2, 1, 3, 2, 3 and the columns 1, 3, 1, 2, 4.
  for (std::size_t k = 0; k < eqrow.size(); ++k) {
    t.eqrowcopy.push_back(t.ceqperm[static_cast<std::size_t>(eqrow[k] - 1)]);
    t.eqcolcopy.push_back(t.cvcperm[static_cast<std::size_t>(eqcol[k] - 1)]);
    t.eqcoefcopy.push_back(eqcoef[k]);
  }
  // The permuted entries of each permuted row, as a set.
  std::vector<std::multiset<std::pair<std::int32_t, float>>> want(4);
  // This has to be built before the call, which puts the copies in t into row order. Multisets
  // leave the order within a row open. Row 2, for example, expects (1, 1.0) and (2, 4.0).
  for (std::size_t k = 0; k < eqrow.size(); ++k) want[static_cast<std::size_t>(t.eqrowcopy[k] - 1)].insert({t.eqcolcopy[k], eqcoef[k]});

  // The CND work file: counts 3 (all), 1 (component 2), 0 of the variables
  // with results (model variables 1, 2 and 3; 1 and 3 condensed).
  const std::string cnd = dir.file("run.cdk");
  const std::int32_t cu = take_unit();
  har_test::open_har(cu, cnd, true);
  std::string st = blank70();
  // Variable 1 keeps all its 3 components and needs no list, variable 2 keeps one, which the list
  // names as component 2, and variable 3 keeps none.
  const std::vector<std::int32_t> counts = {3, 1, 0}, list = {2};
  closure_lists::wrptr(cu, "CMND", "ha", " ", 3, 3, counts, 1, 1, list, st);
  // write_tear_files is given this file by name, so it has to be complete and closed by then.
  har_test::close_har(cu);

  // The letter c marks the condensed variables, here 1 and 3, and their number must match the two
  // names below.
  const std::vector<char> vcstat = {'c', 'b', 'c', 'x'};
  const std::vector<fixed_text::text<15>> cvcnam = {fixed_text::text<15>("p"), fixed_text::text<15>("qlongname12345")};
  const std::vector<std::int32_t> bvcncp = {3, 2, 2};
  const std::vector<float> rhs = {2.5f, 0.0f, -1.0f, 7.0f, 99.0f};  // one row more than TOTROW
  const std::string sln = dir.file("run.sl4");
  lu_tear::output_inputs in;
  in.slnfil = sln;
  in.cndwkfil = cnd;
  in.totrow = 4;
  in.rhs = rhs;
  in.vcstat = vcstat;
  in.cvcnam = cvcnam;
  in.numbvc = 3;
  in.bvcncp = bvcncp;
  in.mmlist = 5;
  in.eqrow = eqrow;
  in.eqcol = eqcol;
  in.eqcoef = eqcoef;
  st = blank70();
  const auto r = test_support::run_captured([&] { lu_tear::write_tear_files(t, in, st); });
  // The checks that follow read the files written, so there is no point in going on after a stop.
  ASSERT_FALSE(r.stopped) << r.out;

  const auto lines = test_support::file_lines(dir.file("run.SBBD"));
  ASSERT_EQ(lines.size(), 19u);
  // The order, the number of blocks and the number of entries, followed in the next record by the
  // rows of each block.
  EXPECT_EQ(lines[0], " 4 2 5");
  EXPECT_EQ(lines[1], " 3 1");
  for (int k : {2, 4, 6, 8, 10, 12, 17}) EXPECT_EQ(lines[static_cast<std::size_t>(k)], " ") << k;
  EXPECT_EQ(lines[3], " 1 2 4 6 6");
  const auto cols = numbers<std::int32_t>(lines[5]);
  const auto vals = numbers<float>(lines[7]);
  ASSERT_EQ(cols.size(), 5u);
  ASSERT_EQ(vals.size(), 5u);
  // Row k owns entries rowptr[k] to rowptr[k + 1] - 1, counted from 1. The rows hold 1, 2, 2 and 0
  // entries; the repeated 6 is the empty row 4.
  const std::vector<std::int32_t> rowptr = {1, 2, 4, 6, 6};
  for (std::size_t row = 0; row < 4; ++row) {
    std::multiset<std::pair<std::int32_t, float>> got;
    for (std::int32_t p = rowptr[row]; p < rowptr[row + 1]; ++p) got.insert({cols[static_cast<std::size_t>(p - 1)], vals[static_cast<std::size_t>(p - 1)]});
    EXPECT_EQ(got, want[row]) << "row " << row + 1;
  }
  // +2.5 in row 1 goes to position 2 as -2.5.
  EXPECT_EQ(numbers<float>(lines[9]), (std::vector<float>{-0.0f, -2.5f, 1.0f, -7.0f}));
  EXPECT_EQ(lines[11], " 1 3 2 4");
  EXPECT_EQ(lines[13], " 1 3 2 4");
  EXPECT_EQ(lines[14], " 2      NUMCVC");
  EXPECT_EQ(lines[15], "p              ");
  EXPECT_EQ(lines[16], "qlongname12345 ");
  // These are the retained counts of the condensed variables 1 and 3. The count 1 of variable 2 is
  // left out, as its letter is b.
  EXPECT_EQ(lines[18], " 3 0");
  // The copies in the result are those of the file.
  EXPECT_EQ(t.rowptr, rowptr);
  // The call changes t: the row copies went in as 2, 1, 3, 2, 3 and come out sorted by row, with
  // the columns moved along with them.
  EXPECT_EQ(t.eqcolcopy, cols);
  EXPECT_EQ(t.eqrowcopy, (std::vector<std::int32_t>{1, 2, 2, 3, 3}));

  // The LHS file.
  const std::int32_t lu = take_unit();
  har_test::open_har(lu, dir.file("run.LHS"), false);
  std::vector<std::string> head(40, std::string(40, ' '));
  std::int32_t nh = 0;
  st = blank70();
  lsthd2(lu, false, true, 40, "MMHEAD", head, nh, st);
  std::vector<std::string> names;
  // The names come back in fields 40 wide, of which the header takes the first four characters.
  for (std::int32_t k = 0; k < nh; ++k) names.push_back(head[static_cast<std::size_t>(k)].substr(0, 4));
  EXPECT_EQ(names, (std::vector<std::string>{"RWCO", "CLCO", "CFCO", "RHSO", "RHSP", "CVCP", "CVIP", "EQRW", "EQCL",
                                             "EQCF", "RWPT", "CLCP", "CFCP"}));
  auto reals = [&](const char* h) {
    std::vector<float> v(10);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), s = blank70();
    getrvn(lu, h, v, 10, 1, nr, nc, ln, s);
    // The buffer holds 10 values, enough for each array read here, and is cut to the size the
    // reader reports so that whole vectors can be compared.
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  };
  auto ints = [&](const char* h) {
    std::vector<std::int32_t> v(10);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), s = blank70();
    getivn(lu, h, v, 10, 1, nr, nc, ln, s);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  };
  EXPECT_EQ(reals("RHSO"), (std::vector<float>{2.5f, 0.0f, -1.0f, 7.0f}));
  // The right-hand side 2.5, 0, -1, 7 is negated and its first two rows change places. Since -0.0
  // equals 0.0 in a comparison, the sign of the zero is not tested.
  EXPECT_EQ(reals("RHSP"), (std::vector<float>{-0.0f, -2.5f, 1.0f, -7.0f}));
  // RWCO has the permuted rows in the order the entries were given, before the sort by row that t
  // now shows.
  EXPECT_EQ(ints("RWCO"), (std::vector<std::int32_t>{2, 1, 3, 2, 3}));
  EXPECT_EQ(ints("EQRW"), eqrow);
  EXPECT_EQ(ints("RWPT"), rowptr);
  EXPECT_EQ(ints("CVIP"), t.cvcinverseperm);
  har_test::close_har(lu);
}

TEST_F(TearingOutputTest, CountsOfTheVariablesMustAgree) {
  // One condensed variable named, two in the status letters.
  const std::string cnd = dir.file("run.cdk");
  const std::int32_t cu = take_unit();
  har_test::open_har(cu, cnd, true);
  std::string st = blank70();
  const std::vector<std::int32_t> counts = {1, 1}, list = {0};
  closure_lists::wrptr(cu, "CMND", "ha", " ", 2, 2, counts, 0, 1, list, st);
  har_test::close_har(cu);
  // The system is a single entry of order 1 that agrees in itself, which leaves the count of
  // condensed variables as the thing to be refused.
  lu_tear::tear_result t;
  t.ns = 1;
  t.ceqperm = t.ceqinverseperm = t.cvcperm = t.cvcinverseperm = {1};
  t.numeqteargroup = {1};
  t.eqrowcopy = {1};
  t.eqcolcopy = {1};
  t.eqcoefcopy = {1.0f};
  const std::vector<char> vcstat = {'c', 'c'};
  const std::vector<fixed_text::text<15>> cvcnam = {fixed_text::text<15>("p")};
  const std::vector<std::int32_t> bvcncp = {1, 1}, one = {1};
  const std::vector<float> rhs = {1.0f}, coef = {1.0f};
  const std::string sln = dir.file("run.sl4");
  lu_tear::output_inputs in;
  in.slnfil = sln;
  in.cndwkfil = cnd;
  in.totrow = 1;
  in.rhs = rhs;
  in.vcstat = vcstat;
  in.cvcnam = cvcnam;
  in.numbvc = 2;
  in.bvcncp = bvcncp;
  in.mmlist = 2;
  in.eqrow = one;
  in.eqcol = one;
  in.eqcoef = coef;
  st = blank70();
  const auto r = test_support::run_captured([&] { lu_tear::write_tear_files(t, in, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  // The status text is padded with blanks, so it is trimmed before the whole message is compared.
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-KCVC/KBVC problem");
}

}  // namespace tearing_output_test
