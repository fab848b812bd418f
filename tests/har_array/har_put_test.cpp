/*
 * Writes headers to a new Header Array file through put7r, put7re and putv3haess and checks what
 * reached the file. SetUp opens the file on one fixed unit and fills src with 1 to 12, so a value
 * read back tells which element was written: the 4 x 3 array runs first index fastest, and element
 * (i, j) holds i + 4 (j - 1). The tests pass src directly or alter the valid arguments of
 * reals_4x3, then compare the data read back, the stored header information or the captured output
 * with worked values.
 */
#include "har_array/har_put.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using putheaders::putv3haess_args;
using test_support::run_captured;

constexpr std::int32_t unit = 9901;

class HarPutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::string st(70, ' ');
    krseha("on", st);
    path = dir.file("p.har");
    har_test::open_har(unit, path, true);
    for (std::size_t k = 0; k < src.size(); ++k) src[k] = static_cast<float>(k + 1);
  }
  void TearDown() override { reset_run_state(); }

  // Reads the header back (as written: its counts) into reals.
  std::vector<float> read_back(std::string_view name, std::vector<std::int32_t> counts) {
    std::int64_t n = 1;
    for (auto c : counts) n *= c;
    // The -1 fill cannot occur in src, so a value the reader fails to deliver shows up in the
    // comparison.
    std::vector<float> out(static_cast<std::size_t>(n), -1.0f);
    data_args a;
    // The view points into out, so out must keep its size and storage until the read has filled
    // it.
    a.rdat = view1d<float>(out.data(), n);
    a.data_dim = std::move(counts);
    // Registering names the target of the data and the read then fills it, so the order of these
    // two calls matters.
    create_header_methods::register_header_data_obj(unit, name, std::nullopt, a);
    read_header_methods::read_header_data(unit, name);
    return out;
  }

  // Arguments writing part of the 4 x 3 reals src.
  putv3haess_args reals_4x3(std::string_view name) {
    putv3haess_args a;
    a.unitnr = unit;
    a.header = name;
    a.numdims = 2;
    // Dimensions beyond numdims must stay 1; a count of 2 in a later place is refused, as the
    // refusal test shows.
    a.dimarray.fill(1);
    a.dimarray[0] = 4;
    a.dimarray[1] = 3;
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    a.hmtowritearray[0] = 4;
    a.hmtowritearray[1] = 3;
    a.writefromsingle = true;
    a.singlearr = src;
    return a;
  }

  test_support::temp_dir dir;
  std::string path;
  std::string st = std::string(70, ' ');
  std::vector<float> src = std::vector<float>(12);
};

// The part starts at (2,2) and takes 2 x 2 elements: 2 + 4 = 6, 3 + 4 = 7, 2 + 8 = 10 and 3 + 8 =
// 11.
TEST_F(HarPutTest, Put7rWritesThePartAndEchoes) {
  const putheaders::sizes7 dims{4, 3, 1, 1, 1, 1, 1}, start{2, 2, 1, 1, 1, 1, 1}, count{2, 2, 1, 1, 1, 1, 1};
  const auto r = run_captured([&] { putheaders::put7r(unit, "P7R", src, dims, start, count, "ignored", true, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Written real array, size 2x2, header \"P7R\".)"), std::string::npos) << r.out;
  EXPECT_EQ(read_back("P7R", {2, 2}), (std::vector<float>{6, 7, 10, 11}));
}

TEST_F(HarPutTest, Put7reWithLabellingAndWithout) {
  const putheaders::sizes7 dims{4, 3, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1};
  const std::vector<std::string_view> sets{"REG", "COM"};
  const std::vector<std::string_view> elements{"r1", "r2", "r3", "r4", "c1", "c2", "c3"};
  // Each entry of elad is the 1-based place in elements where a set begins: REG at 1 and, after
  // its 4 elements, COM at 5.
  const std::vector<std::int32_t> elad{1, 5}, elno{0, 0};
  // Passing dims as the count as well writes the whole array.
  putheaders::put7re(unit, "LAB", src, dims, start, dims, true, true, 2, "COEF", true, 2, sets, "kk", elno, elad, 7,
                     elements, "A long name", false, st);
  krbas1_procedures::tphasetandeltinfo s;
  krbas1_procedures::tphabasicinfo b;
  kr_header_interface::translate_header_info(unit, m_str::str("LAB"), std::nullopt, &b, &s);
  EXPECT_EQ(s.coeffplusargsasstring.trimmed(), "COEF(REG,COM)");
  EXPECT_EQ(b.longname.trimmed(), "A long name");
  // 4 elements of REG plus 3 of COM.
  EXPECT_EQ(b.numseteltherei8, 7);

  // Without stknow: no names, no labelling, one echo line.
  const auto r = run_captured([&] {
    putheaders::put7re(unit, "PLN", src, dims, start, dims, true, true, 2, "COEF", false, 2, sets, "kk", elno, elad, 7,
                       elements, "A long name", true, st);
  });
  EXPECT_EQ(test_support::lines_of(r.out).size(), 1u) << r.out;
  // The records b and s still hold the values of LAB, so the blank checks below also prove that
  // the call clears them.
  kr_header_interface::translate_header_info(unit, m_str::str("PLN"), std::nullopt, &b, &s);
  EXPECT_TRUE(s.coeffplusargsasstring.blank());
  EXPECT_TRUE(b.longname.blank());
  EXPECT_EQ(read_back("PLN", {4, 3}), src);
}

TEST_F(HarPutTest, Putv3haessWritesThroughSubsetMaps) {
  // Dimension 1 through the subset {4, 2} of the set of 4; dimension 2 shifted
  // by subset 2 (elements 2 and 3 of the set of 3).
  putv3haess_args a = reals_4x3("MAP");
  // A positive entry selects through a list of positions, a negative one through a constant shift.
  // Dimension 1 takes its subset number from ssdecn[0] and dimension 2 from ssdecn[1].
  a.nssmap[0] = 1;
  a.nssmap[1] = -1;
  const std::vector<std::int32_t> ssdecn{1, 2};
  // The list of subset 1 begins at ssmpst[0] = 1 in ssmp, giving positions 4 and 2. Subset 2
  // shifts by ssios[1] = 1, so 1 and 2 become 2 and 3. The first value written is element (4,2), 4
  // + 4 = 8.
  const std::vector<std::int64_t> ssmp{4, 2}, ssmpst{1, 3}, ssios{0, 1};
  a.ssdecn = ssdecn;
  a.ssmp = ssmp;
  a.ssmpst = ssmpst;
  a.ssios = ssios;
  a.hmtowritearray[0] = 2;
  a.hmtowritearray[1] = 2;
  a.lname = "mapped";
  a.report = true;
  const auto r = run_captured([&] { putheaders::putv3haess(a, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("(Written real array, size 2x2, header \"MAP\".)"), std::string::npos) << r.out;
  // Elements (4,2), (2,2), (4,3), (2,3) of src.
  EXPECT_EQ(read_back("MAP", {2, 2}), (std::vector<float>{8, 6, 12, 10}));
}

// Doubles are stored as doubles when writeassingle is off and the global writehav3char permits it;
// either one alone is enough to turn them into reals.
TEST_F(HarPutTest, Putv3haessFileTypes) {
  std::vector<double> dsrc(12, 0.1);
  struct row {
    bool writeassingle;
    char hav3;
    char expected;
  };
  int k = 0;
  for (const row& r : {row{true, 'a', 'r'}, row{false, 'n', 'r'}, row{false, 'a', 'd'}}) {
    // This is global state read during the write, so it has to be set before putv3haess is called.
    krbas1::vars().writehav3char = r.hav3;
    const std::string name = "D" + std::to_string(k++);
    putv3haess_args a = reals_4x3(name);
    a.writefromsingle = false;
    a.writefromdouble = true;
    a.doublearr = dsrc;
    a.writeassingle = r.writeassingle;
    putheaders::putv3haess(a, st);
    char type = ' ';
    kr_header_interface::get_header_info(unit, m_str::str(name), std::nullopt, {.data_type = &type});
    EXPECT_EQ(type, r.expected) << name;
  }

  // Strings: 10 of 12 characters in memory, the first 8 written.
  krbas1::vars().writehav3char = 'y';
  std::string chars;
  // Each string has 4 + 1 + 3 + 4 = 12 characters; the trailing abcd lies beyond the 8 to be
  // written and must not reach the file.
  for (int s = 0; s < 10; ++s) chars += "name" + std::to_string(s) + "   abcd";
  putv3haess_args c;
  c.unitnr = unit;
  c.header = "STR";
  c.numdims = 1;
  c.dimarray.fill(1);
  c.dimarray[0] = 10;
  c.stposarray.fill(1);
  c.hmtowritearray.fill(1);
  c.hmtowritearray[0] = 10;
  c.writefromchar = true;
  c.chararr = chars;
  c.lenstringsinmemory = 12;
  c.lenstringstowrite = 8;
  putheaders::putv3haess(c, st);
  std::int32_t clen = 0;
  kr_header_interface::get_header_info(unit, m_str::str("STR"), std::nullopt, {.c_len = &clen});
  EXPECT_EQ(clen, 8);
  std::vector<char> back(80);
  data_args b;
  b.cdat = view1d<char>(back.data(), 80);
  b.c_len = 8;
  b.data_dim = std::vector<std::int32_t>{10};
  create_header_methods::register_header_data_obj(unit, "STR", std::nullopt, b);
  read_header_methods::read_header_data(unit, "STR");
  // With 8 characters stored per string, the second one starts at offset 8. Had the length in
  // memory been used, the strings would be out of step here.
  EXPECT_EQ(std::string(back.data() + 8, 8), "name1   ");
}

// With a copy target set, the selected part goes to memory in place of the file. Rows 2 and 3 of
// the three columns give six values, placed from position 2 (1-based), so the -1 at either end of
// out must survive.
TEST_F(HarPutTest, Putv3haessCopiesInstead) {
  putv3haess_args a = reals_4x3("CPY");
  a.stposarray[0] = 2;
  a.hmtowritearray[0] = 2;
  std::vector<double> out(8, -1.0);
  a.copytooutarraydbl = true;
  a.outarraydbl = out;
  a.outarraydblstartpos = 2;
  a.report = true;
  const auto r = run_captured([&] { putheaders::putv3haess(a, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(r.out.empty()) << r.out;  // nothing written, nothing echoed
  EXPECT_FALSE(har_files::file_has_header(unit, "CPY"));
  EXPECT_EQ(out, (std::vector<double>{-1, 2, 3, 6, 7, 10, 11, -1}));
}

// Each row spoils one aspect of a valid argument set and names the message expected. The letters
// in the messages list the sources or targets that were switched on, so the row without a source
// gets an empty list.
TEST_F(HarPutTest, Putv3haessRefusals) {
  struct row {
    std::function<void(putv3haess_args&)> change;
    std::string message;
  };
  const std::vector<std::int32_t> ssdecn{1, 7};
  // For dimension 1 of size 4, the map entry 9 lies outside the array, and subset number 7 lies
  // beyond the single entry of ssmpst and ssios.
  const std::vector<std::int64_t> ssmp{4, 9}, ssmpst{1}, ssios{0};
  const std::vector<std::int32_t> ints(12, 1);
  const std::vector<row> rows = {
      {[&](putv3haess_args& a) { a.writefromsingle = false; }, "(E-Multiple From arguments:)"},
      {[&](putv3haess_args& a) {
         a.writefromint = true;
         a.intarr = ints;
       },
       "(E-Multiple From arguments: r i)"},
      {[&](putv3haess_args& a) {
         a.copytooutarray = true;
         a.copytooutarraydbl = true;
       },
       "(E-Multiple Copy arguments: rd)"},
      {[&](putv3haess_args& a) {
         a.copytooutintarray = true;
       },
       "no real to int or char"},
      {[&](putv3haess_args& a) { a.stposarray[1] = 2; }, "Out of Range input Carray"},
      {[&](putv3haess_args& a) { a.singlearr = std::span<const float>(a.singlearr.data(), 11); },
       "Array smaller than its dimensions"},
      {[&](putv3haess_args& a) { a.hmtowritearray[5] = 2; }, "Count beyond the dimensions in use is not 1"},
      {[&](putv3haess_args& a) {
         a.nssmap[0] = 1;
         a.ssdecn = ssdecn;
         a.ssmp = ssmp;
         a.ssmpst = ssmpst;
         a.ssios = ssios;
         a.hmtowritearray[0] = 2;
       },
       "Subset map outside the array"},
      {[&](putv3haess_args& a) {
         a.nssmap[0] = -2;
         a.ssdecn = ssdecn;
         a.ssmpst = ssmpst;
         a.ssios = ssios;
       },
       "Subset number out of range"},
      {[&](putv3haess_args& a) { a.numdims = 15; }, "Too many dimensions"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    putv3haess_args a = reals_4x3("X" + std::to_string(i));
    rows[i].change(a);
    const auto res = run_captured([&] { putheaders::putv3haess(a, st); });
    EXPECT_TRUE(res.stopped) << rows[i].message;
    EXPECT_NE(res.out.find(rows[i].message), std::string::npos) << rows[i].message << "\n" << res.out;
    // The arguments are checked before anything is written, so a refused call must not leave a
    // header behind.
    EXPECT_FALSE(har_files::file_has_header(unit, "X" + std::to_string(i)));
  }
  // A part outside the array is refused by put7r as well.
  const putheaders::sizes7 dims{4, 3, 1, 1, 1, 1, 1}, start{3, 1, 1, 1, 1, 1, 1}, count{3, 1, 1, 1, 1, 1, 1};
  const auto res = run_captured([&] { putheaders::put7r(unit, "OUT", src, dims, start, count, "", false, st); });
  EXPECT_NE(res.out.find("Out of Range input Carray"), std::string::npos) << res.out;
}

}  // namespace
