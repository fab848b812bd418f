/*
 * Tests how a sub-header's type letter, or its two-character version-1 code, selects the reader
 * that fills a caller's array. A test builds a vector, wraps it with args_of and hands it to
 * target_hinfo, which sets the on-file type by hand instead of taking it from an index. Then
 * read_data_v3 or read_data_v1 is called directly, and the outcome is judged by the vector's
 * contents, the captured error text or the unit's position. The vector has to outlive the call,
 * since the values are delivered straight into it.
 */
#include "har/har_read_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/har_blocks_test_support.h"
#include "har/har_objects.h"

namespace {

using namespace har_blocks_test;
using test_support::run_captured;

// A sub-header owned by the test whose container receives the data.
struct target_hinfo {
  header_info_types::header_info* h = nullptr;
  // The default code of two blanks stands for a version-3 header, where file_type alone describes
  // the data. Version-1 targets pass a blank file_type and a real code.
  target_hinfo(const data_container_types::data_args& args, char file_type, std::string_view v1_code = "  ") {
    header_info_types::header_info_init(h);
    header_info_types::set_header_data(h, false, args);
    // Both type fields are assigned after set_header_data, so the type on file stands whatever
    // that call stored. This is what lets the file type differ from the array's type.
    h->data_type = file_type;
    h->onfile_dtype = v1_code;
  }
  ~target_hinfo() { header_info_types::header_info_release(h); }
  // The destructor releases h, so a copy holding the same pointer would release it a second time.
  target_hinfo(const target_hinfo&) = delete;
  target_hinfo& operator=(const target_hinfo&) = delete;
};

// Fills the one view that matches the element type T and leaves the others unset. An element type
// outside these five would compile but leave the arguments with no data view.
template <typename T>
data_container_types::data_args args_of(std::vector<T>& values, std::vector<std::int32_t> dims) {
  data_container_types::data_args a;
  if constexpr (std::is_same_v<T, float>) a.rdat = view_of(values);
  if constexpr (std::is_same_v<T, double>) a.ddat = view_of(values);
  if constexpr (std::is_same_v<T, std::int32_t>) a.idat = view_of(values);
  if constexpr (std::is_same_v<T, std::int64_t>) a.qdat = view_of(values);
  if constexpr (std::is_same_v<T, m_str::str>) a.strdat = view_of(values);
  a.data_dim = std::move(dims);
  return a;
}

class HarReadDispatchTest : public block_file_test {};

TEST_F(HarReadDispatchTest, TypeDescriptions) {
  const std::vector<std::pair<char, std::string>> table = {
      {'c', "Character"},     {'d', "8byte Real"}, {'i', "4byte Integer"}, {'l', "Logical"},
      {'q', "8byte Integer"}, {'r', "4byte Real"}, {'s', "String"},
  };
  for (const auto& [letter, text] : table) {
    // Descriptions are blank-padded to 16 characters: "Character" has 9, so 7 blanks follow.
    EXPECT_EQ(har_data_read::char_to_data_str(letter), text + std::string(16 - text.size(), ' '));
  }
  auto r = run_captured([] { har_data_read::char_to_data_str('z'); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:ichar_to_data_str)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Unknwon data typez"), std::string::npos);

  reset_run_state();
  // With no type letter given, the message falls back on the version-1 code, here "ZZ".
  r = run_captured([] { har_data_read::print_appropriate_error("read_data_v1", 'r', std::nullopt, "ZZ"); });
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:print_appropriate_error)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Unknwon data typeZZ"), std::string::npos);
}

TEST_F(HarReadDispatchTest, IncompatiblePairsAreRefused) {
  struct Case {
    std::string name;
    // A row fills either this letter or v1_code and leaves the other blank; the loop picks the
    // reader by whether v1_code is blank.
    char file_type;
    std::string v1_code;
    std::string line;
    std::string tag;
  };
  const std::vector<Case> cases = {
      {"characters into reals", 'c', "  ", "   Can not read Character into array of type 4byte Real", "read_data_v3"},
      {"logicals", 'l', "  ", "   Can not read Logical into array of type 4byte Real", "read_data_v3"},
      {"8-byte integers", 'q', "  ", "   Can not read 8byte Integer into array of type 4byte Real", "read_data_v3"},
      {"2I into reals", ' ', "2I", "   Can not read 4byte Integer into array of type 4byte Real", "read_data_v1"},
      {"1C into reals", ' ', "1C", "   Can not read Character into array of type 4byte Real", "read_data_v1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    // The target is always a float vector, which is why every expected line ends in "4byte Real".
    std::vector<float> values(2, 0.0f);
    target_hinfo t(args_of(values, {2}), c.file_type, c.v1_code);
    std::int64_t longest = 100;
    auto r = run_captured([&] {
      if (c.v1_code == "  ") {
        har_data_read::read_data_v3(unit, t.h);
      } else {
        har_data_read::read_data_v1(unit, t.h, longest);
      }
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:" + c.tag + ")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("incompatible data types on file and demanded by user"), std::string::npos);
  }
}

TEST_F(HarReadDispatchTest, NoBlockNoRead) {
  // File type "v" and version-1 codes without data records: nothing is read.
  open_bytes(frame(v3_head(1, 2, 1) + f4(1.0f) + f4(2.0f)));
  // The sentinel 7.0 differs from the 1.0 and 2.0 on file, so even a partial read would show.
  std::vector<float> values(2, 7.0f);
  target_hinfo v(args_of(values, {2}), 'v');
  har_data_read::read_data_v3(unit, v.h);
  target_hinfo other(args_of(values, {2}), ' ', "XX");
  std::int64_t longest = 0;
  har_data_read::read_data_v1(unit, other.h, longest);
  EXPECT_EQ(values, (std::vector<float>{7.0f, 7.0f}));
  // The position matters as well as the values: a record skipped without storing anything would
  // move the unit off 1.
  EXPECT_EQ(position(), 1);
}

// Each route reaches its reader: the values arrive converted.
TEST_F(HarReadDispatchTest, RoutesReachTheirReaders) {
  // Version 3, file "r" into integers (rounded) and file "d" into reals.
  open_bytes(frame(v3_head(1, 2, 1) + f4(2.5f) + f4(-2.5f)));
  std::vector<std::int32_t> ints(2, 0);
  target_hinfo ri(args_of(ints, {2}), 'r');
  har_data_read::read_data_v3(unit, ri.h);
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would give
  // 2 and -2.
  EXPECT_EQ(ints, (std::vector<std::int32_t>{3, -3}));

  open_bytes(frame(v3_head(1, 1, 1) + i8(2) + f8(0.5)));
  // Starting from 9.0 proves that a sparse read also clears the elements missing on file. The one
  // stored pair is position 2 with value 0.5, so element 1 has to become 0.0.
  std::vector<double> doubles(2, 9.0);
  target_hinfo sd(args_of(doubles, {2}), 'r');
  sd.h->data_type = 'd';
  sd.h->issparse = true;
  har_data_read::read_data_v3(unit, sd.h);
  EXPECT_EQ(doubles, (std::vector<double>{0.0, 0.5}));

  // Version 3 characters into string objects.
  open_bytes(frame(v3_head(1, 2, 1) + i4(2) + "ab" + i4(0)));
  // Each string is preceded by its own length, so the zero length yields an empty second string.
  std::vector<m_str::str> objects(2);
  target_hinfo cs(args_of(objects, {2}), 'c');
  cs.h->onfile_clen = 2;
  har_data_read::read_data_v3(unit, cs.h);
  EXPECT_EQ(objects[0].view(), "ab");
  EXPECT_EQ(objects[1].view(), "");

  // Version 1 RL into 8-byte reals, sparse.
  open_bytes(frame("    " + i4(1) + i4(4) + i4(4) + std::string(80, ' ')) +
             frame("    " + i4(1) + i4(1) + i4(1) + i4(2) + f4(4.5f)));
  // One value, 4.5, is stored for position 2; the 9.0 in positions 1 and 3 has to be replaced by
  // zero.
  std::vector<double> v1(3, 9.0);
  target_hinfo rl(args_of(v1, {3}), ' ', "RL");
  rl.h->issparse = true;
  std::int64_t longest = 0;
  har_data_read::read_data_v1(unit, rl.h, longest);
  EXPECT_EQ(v1, (std::vector<double>{0.0, 4.5, 0.0}));

  // Version 1 2R into 8-byte reals.
  open_bytes(frame("    " + i4(1) + i4(2) + i4(1) + i4(1) + i4(2) + i4(1) + i4(1) + f4(1.5f) + f4(-1.0f)));
  std::vector<double> two(2, 0.0);
  target_hinfo tr(args_of(two, {2}), ' ', "2R");
  longest = 40;
  har_data_read::read_data_v1(unit, tr.h, longest);
  EXPECT_EQ(two, (std::vector<double>{1.5, -1.0}));

  // Version 1 1C into string objects: the length on file comes from the sub-header.
  open_bytes(frame("    " + i4(1) + i4(2) + i4(2) + "x yz  "));
  std::vector<m_str::str> names(2);
  target_hinfo oc(args_of(names, {2}), ' ', "1C");
  // A length of 3 cuts the six characters "x yz  " into "x y" and "z  ". The inner blank survives,
  // while the trailing blanks are dropped from the string object.
  oc.h->onfile_clen = 3;
  har_data_read::read_data_v1(unit, oc.h, longest);
  EXPECT_EQ(names[0].view(), "x y");
  EXPECT_EQ(names[1].view(), "z");
}

}  // namespace
