#include "har/har_char_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "har/har_blocks_common.h"
#include "har/har_blocks_test_support.h"
#include "har/har_records.h"

namespace {

using namespace har_blocks_test;
using test_support::run_captured;

// A form-c array of strings of one length, as one run of characters.
std::vector<char> chars_of(const std::vector<std::string>& strings) {
  std::vector<char> out;
  for (const auto& s : strings) out.insert(out.end(), s.begin(), s.end());
  return out;
}
// The texts as strings of width characters: cut, or padded with blanks.
std::vector<std::string> fitted(const std::vector<std::string>& texts, std::int64_t width) {
  std::vector<std::string> out;
  for (const auto& t : texts) {
    std::string e = t.substr(0, static_cast<std::size_t>(width));
    e.resize(static_cast<std::size_t>(width), ' ');
    out.push_back(e);
  }
  return out;
}

std::vector<std::string> strings_of(const std::vector<char>& chars, std::size_t len) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + len <= chars.size() && len > 0; at += len) out.emplace_back(chars.data() + at, len);
  return out;
}
std::vector<m_str::str> objects_of(const std::vector<std::string>& strings) {
  return std::vector<m_str::str>(strings.begin(), strings.end());
}
std::vector<std::string> texts_of(const std::vector<m_str::str>& objects) {
  std::vector<std::string> out;
  for (const auto& s : objects) out.push_back(s.to_string());
  return out;
}
std::string entry(const std::string& s) { return i4(static_cast<std::int32_t>(s.size())) + s; }

class HarCharBlocksTest : public block_file_test {};

TEST_F(HarCharBlocksTest, RecordsOfTheTwoMemoryForms) {
  // Form c, string length 4: "ab  " and "    ".
  const auto chars = chars_of({"ab  ", "    "});
  owned_indexer c_index({4, 2});
  open_new();
  har_data_write_c_c::write_header_c_c(unit, cview_of(chars), c_index, 1, false);
  EXPECT_EQ(written(), frame(v3_head(1, 2, 1) + entry("ab") + entry("")));
  open_new("sparse.har");
  har_data_write_c_c::write_header_c_c(unit, cview_of(chars), c_index, 1, true);
  EXPECT_EQ(written("sparse.har"), test_support::hex_fixture("har/blocks/v3_sparse_chars.hex"));

  reopen("sparse.har");
  std::vector<char> back(8, 'x');
  har_data_write_c_c::read_header_c_c(unit, view_of(back), c_index, true, 4);
  EXPECT_EQ(strings_of(back, 4), (std::vector<std::string>{"ab  ", "    "}));

  // Form s keeps trailing blanks: "ab  " and "".
  const auto objects = objects_of({"ab  ", ""});
  owned_indexer s_index({2});
  open_new("objects.har");
  har_data_write_s_c::write_header_s_c(unit, cview_of(objects), s_index, 1, false, 4);
  EXPECT_EQ(written("objects.har"), frame(v3_head(1, 2, 1) + entry("ab  ") + entry("")));
}

TEST_F(HarCharBlocksTest, EmptyAndBlankArrays) {
  // Blank strings written sparse: one record without entries; read back as
  // blanks (form c) or empty strings (form s).
  const auto blanks = chars_of({"   ", "   "});
  owned_indexer c_index({3, 2});
  open_new();
  har_data_write_c_c::write_header_c_c(unit, cview_of(blanks), c_index, 0, true);
  EXPECT_EQ(written(), frame(v3_head(1, 0, 1)));
  reopen();
  std::vector<char> back(6, 'x');
  har_data_write_c_c::read_header_c_c(unit, view_of(back), c_index, true, 3);
  EXPECT_EQ(std::string(back.begin(), back.end()), "      ");
  reopen();
  auto objects = objects_of({"old", "old"});
  owned_indexer s_index({2});
  har_data_write_s_c::read_header_c_s(unit, view_of(objects), s_index, true, 3);
  EXPECT_EQ(texts_of(objects), (std::vector<std::string>{"", ""}));

  // No strings at all, full: one record without strings, and reading it into
  // an empty array passes over it.
  std::vector<char> none;
  owned_indexer empty_index({3, 0});
  open_new("none.har");
  har_data_write_c_c::write_header_c_c(unit, cview_of(none), empty_index, 0, false);
  const std::string block = written("none.har");
  EXPECT_EQ(block, frame(v3_head(1, 0, 1)));
  open_bytes(block + frame("    END "), "none.har");
  har_data_write_c_c::read_header_c_c(unit, view_of(none), empty_index, false, 3);
  EXPECT_EQ(position(), static_cast<std::int64_t>(block.size()) + 1);
  std::vector<m_str::str> no_objects;
  owned_indexer no_elements({0});
  open_bytes(block + frame("    END "), "none.har");
  har_data_write_s_c::read_header_c_s(unit, view_of(no_objects), no_elements, false, 3);
  EXPECT_EQ(position(), static_cast<std::int64_t>(block.size()) + 1);
}

TEST_F(HarCharBlocksTest, StringsPerRecord) {
  // String length 10, 5000 strings: 29996 div 14 = 2142 to a record.
  std::vector<std::string> strings;
  for (int k = 0; k < 5000; ++k) strings.push_back("s" + std::string(9, static_cast<char>('a' + k % 26)));
  const auto chars = chars_of(strings);
  owned_indexer index({10, 5000});
  open_new();
  har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, 5000, false);
  const auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 3u);
  const std::int64_t counts[] = {2142, 2142, 716}, firsts[] = {1, 2143, 4285};
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(from_le<std::int64_t>(recs[r], 8), static_cast<std::int64_t>(3 - r));
    EXPECT_EQ(from_le<std::int64_t>(recs[r], 16), counts[r]);
    EXPECT_EQ(from_le<std::int64_t>(recs[r], 24), firsts[r]);
    EXPECT_EQ(recs[r].size(), static_cast<std::size_t>(32 + counts[r] * 14));
  }
  reopen();
  auto objects = objects_of(std::vector<std::string>(5000));
  owned_indexer s_index({5000});
  har_data_write_s_c::read_header_c_s(unit, view_of(objects), s_index, false, 10);
  EXPECT_EQ(texts_of(objects), strings);
}

TEST_F(HarCharBlocksTest, SparseRecordsPlaceTheirEntriesAfterTheirPositions) {
  // String length 10, every third of 9000 strings non-blank: 3000 entries,
  // 29996 div 22 = 1363 to a record, the last record holding 274.
  std::vector<std::string> strings;
  for (int k = 0; k < 9000; ++k) strings.push_back(k % 3 == 0 ? "t" + std::to_string(k) : std::string());
  for (auto& t : strings) t.resize(10, ' ');
  const auto chars = chars_of(strings);
  owned_indexer index({10, 9000});
  open_new();
  har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, 3000, true);
  const auto recs = records_of(written());
  ASSERT_EQ(recs.size(), 3u);
  const std::int64_t counts[] = {1363, 1363, 274};
  std::int64_t first = 1;
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(from_le<std::int64_t>(recs[r], 16), counts[r]);
    EXPECT_EQ(from_le<std::int64_t>(recs[r], 24), first);
    std::string expected;
    for (std::int64_t e = 0; e < counts[r]; ++e) {
      const std::int64_t ordinal = 3 * (first + e - 1) + 1;
      EXPECT_EQ(from_le<std::int64_t>(recs[r], 32 + 8 * static_cast<std::size_t>(e)), ordinal);
      expected += entry("t" + std::to_string(ordinal - 1));
    }
    EXPECT_EQ(recs[r].substr(32 + 8 * static_cast<std::size_t>(counts[r])), expected);
    first += counts[r];
  }
  reopen();
  std::vector<char> back(chars.size(), 'x');
  har_data_write_c_c::read_header_c_c(unit, view_of(back), index, true, 10);
  EXPECT_EQ(back, chars);
}

TEST_F(HarCharBlocksTest, StringObjectsLongerThanTheLengthAreStoredWhole) {
  // A length of 2 sizes the records; strings that outgrew it are kept whole.
  std::vector<std::string> strings;
  for (int k = 0; k < 4000; ++k) strings.push_back(k % 2 == 0 ? "a longer string " + std::to_string(k) : "b");
  const auto objects = objects_of(strings);
  owned_indexer index({4000});
  open_new();
  har_data_write_s_c::write_header_s_c(unit, cview_of(objects), index, 4000, false, 2);
  std::string expected;
  for (const auto& t : strings) expected += entry(t);
  EXPECT_EQ(written(), frame(v3_head(1, 4000, 1) + expected));
}

TEST_F(HarCharBlocksTest, SmallRecordOutgrownByALongStringKeepsWhatItHeld) {
  // A record of a few strings sized by the length given: a string longer
  // than that length makes it grow, keeping the entries (and positions) held
  // so far, wherever the long string stands.
  const std::string long_text(3000, 'L');
  for (bool sparse : {false, true}) {
    for (std::size_t at : {0u, 2u, 4u}) {
      SCOPED_TRACE(std::string(sparse ? "sparse" : "full") + ", long string at " + std::to_string(at));
      std::vector<std::string> strings = {"ab", "", "cd", "e", "fg"};
      strings[at] = long_text;
      const auto objects = objects_of(strings);
      owned_indexer index({5});
      open_new();
      har_data_write_s_c::write_header_s_c(unit, cview_of(objects), index, 4, sparse, 2);
      std::string positions;
      std::string entries;
      for (std::size_t k = 0; k < strings.size(); ++k) {
        if (sparse && strings[k].empty()) continue;
        positions += i8(static_cast<std::int64_t>(k) + 1);
        entries += entry(strings[k]);
      }
      EXPECT_EQ(written(), frame(v3_head(1, sparse ? 4 : 5, 1) + (sparse ? positions : "") + entries));
    }
  }
}

TEST_F(HarCharBlocksTest, RegionOfWholeRowsIsWrittenAsItsCopy) {
  // Strings of 3 characters in a 4 x 5 array; the region takes columns 2..4
  // whole: three runs of four strings side by side.
  std::vector<std::string> all, picked;
  for (int k = 0; k < 20; ++k) all.push_back(k % 3 == 1 ? "   " : (std::string(1, static_cast<char>('a' + k)) + "x "));
  for (int k = 4; k < 16; ++k) picked.push_back(all[static_cast<std::size_t>(k)]);
  const auto chars = chars_of(all);
  const auto copy = chars_of(picked);
  owned_indexer region({3, 4, 5}, {1, 1, 2}, {3, 4, 3});
  owned_indexer whole({3, 12});
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse);
    open_new("region.har");
    har_data_write_c_c::write_header_c_c(unit, cview_of(chars), region, 8, sparse);
    open_new("copy.har");
    har_data_write_c_c::write_header_c_c(unit, cview_of(copy), whole, 8, sparse);
    EXPECT_EQ(written("region.har"), written("copy.har"));
  }
}

// Trailing blanks are found eight characters at a time and short texts are
// copied in overlapping moves: every length and every place of the last
// character other than a blank, blanks inside the text included.
TEST(HarCharHelpersTest, TrimmedLengthAndCopyOfEveryLength) {
  for (std::size_t n = 0; n <= 40; ++n) {
    for (std::size_t last = 0; last <= n; ++last) {  // last: characters kept (0: all blank)
      std::string text(n, ' ');
      for (std::size_t i = 0; i < last; ++i) text[i] = i % 3 == 1 ? ' ' : static_cast<char>('a' + i % 26);
      if (last > 0) text[last - 1] = 'z';
      ASSERT_EQ(har_blocks::trimmed_length(text.data(), n), last) << "n=" << n;
      if (n >= 8 && n <= 16) {
        // The same from the text's first and last eight characters as words.
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, text.data(), 8);
        std::memcpy(&tail, text.data() + n - 8, 8);
        ASSERT_EQ(har_blocks::trimmed_length_of_words(head, tail, n), last) << "n=" << n;
      }
    }
    std::string source(n, ' ');
    for (std::size_t i = 0; i < n; ++i) source[i] = static_cast<char>('A' + i % 50);
    std::vector<std::byte> out(n + 2, std::byte{'#'});
    har_blocks::copy_bytes(out.data() + 1, source.data(), n);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()), "#" + source + "#") << "n=" << n;
  }
}

TEST_F(HarCharBlocksTest, MemoryStringLengthCutsOrPads) {
  open_bytes(frame(v3_head(1, 2, 1) + entry("abcdefgh") + entry("xy")));
  for (std::size_t len : {4u, 12u}) {
    // Into contiguous memory and through a view of every second character.
    for (std::int64_t stride : {1, 2}) {
      SCOPED_TRACE(std::to_string(len) + "/" + std::to_string(stride));
      reopen();
      std::vector<char> cells(2 * len * static_cast<std::size_t>(stride), '?');
      owned_indexer index({static_cast<std::int32_t>(len), 2});
      har_data_write_c_c::read_header_c_c(unit, har_arrays::view1d<char>(cells.data(), static_cast<std::int64_t>(2 * len), stride),
                                          index, false, 8);
      std::vector<char> back;
      for (std::size_t k = 0; k < cells.size(); k += static_cast<std::size_t>(stride)) back.push_back(cells[k]);
      if (stride == 2) {
        EXPECT_EQ(cells[1], '?');  // the cells between are left alone
      }
      if (len == 4) {
        EXPECT_EQ(strings_of(back, len), (std::vector<std::string>{"abcd", "xy  "}));
      } else {
        EXPECT_EQ(strings_of(back, len), (std::vector<std::string>{"abcdefgh    ", "xy          "}));
      }
    }
  }
}

// Both memory forms written and read back, full and sparse, over a whole
// array, a region and an index map of the strings.
TEST_F(HarCharBlocksTest, RoundTripOfBothForms) {
  const std::vector<std::string> all = {"one ", "    ", "t wo", "3   ", "    "};
  struct region {
    std::string name;
    std::int32_t count;
    std::int32_t start;
    std::optional<std::vector<std::int64_t>> map;
    std::vector<std::size_t> visits;  // 0-based strings
  };
  const std::vector<region> regions = {
      {"whole", 5, 1, std::nullopt, {0, 1, 2, 3, 4}},
      {"region", 3, 2, std::nullopt, {1, 2, 3}},
      {"map", 3, 1, std::vector<std::int64_t>{5, 1, 3}, {4, 0, 2}},
  };
  auto c_indexer = [](const region& g) {
    if (g.map) return owned_indexer({4, 5}, {1, 1}, {4, g.count}, map_of(2, 1, *g.map));
    return owned_indexer({4, 5}, {1, g.start}, {4, g.count});
  };
  auto s_indexer = [](const region& g) {
    if (g.map) return owned_indexer({5}, {1}, {g.count}, map_of(1, 0, *g.map));
    return owned_indexer({5}, {g.start}, {g.count});
  };
  for (bool sparse : {false, true}) {
    for (const auto& g : regions) {
      for (bool from_objects : {false, true}) {
        for (bool to_objects : {false, true}) {
          SCOPED_TRACE(g.name + (sparse ? " sparse " : " full ") + (from_objects ? "s" : "c") + ">" +
                       (to_objects ? "s" : "c"));
          reset_run_state();
          std::int64_t nonblank = 0;
          for (auto v : g.visits) nonblank += all[v] != "    " ? 1 : 0;
          open_new();
          std::int32_t clen = 4;
          if (from_objects) {
            std::vector<std::string> trimmed;
            for (const auto& s : all) trimmed.push_back(s == "    " ? "" : s);
            const auto objects = objects_of(trimmed);
            owned_indexer index = s_indexer(g);
            har_data_write_s_c::write_header_s_c(unit, cview_of(objects), index, nonblank, sparse, 4);
          } else {
            const auto chars = chars_of(all);
            owned_indexer index = c_indexer(g);
            har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, nonblank, sparse);
          }
          const std::string bytes = written();
          reopen();
          std::vector<std::string> got;
          if (to_objects) {
            auto objects = objects_of(std::vector<std::string>(5, "old"));
            owned_indexer index = s_indexer(g);
            har_data_write_s_c::read_header_c_s(unit, view_of(objects), index, sparse, clen);
            got = texts_of(objects);
          } else {
            std::vector<char> chars(20, '-');
            owned_indexer index = c_indexer(g);
            har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, sparse, clen);
            got = strings_of(chars, 4);
          }
          EXPECT_EQ(position(), static_cast<std::int64_t>(bytes.size()) + 1);
          std::vector<std::string> expected(5, to_objects ? "old" : "----");
          for (auto v : g.visits) {
            // Form c stores strings without trailing blanks; string objects
            // keep theirs (a blank string is an empty object here).
            std::string s = all[v] == "    " ? "" : all[v];
            if (!from_objects) s = s.substr(0, s.find_last_not_of(' ') + 1);
            if (!to_objects) s.resize(4, ' ');
            expected[v] = s;
          }
          EXPECT_EQ(got, expected);
        }
      }
    }
  }
}

TEST_F(HarCharBlocksTest, StringObjectsReadBackAtEveryLengthAndDistanceFromTheRecordEnd) {
  // Texts of 0 to 20 characters, shortest first and longest first, so that
  // texts of every length stand both deep inside the record and within its
  // last sixteen bytes; the objects read into held texts of their own (short
  // and long ones) before. Each comes back exactly, with its own length.
  std::vector<std::string> up;
  for (std::size_t n = 0; n <= 20; ++n) {
    std::string t;
    for (std::size_t j = 0; j < n; ++j) t += static_cast<char>('a' + (n + j) % 26);
    if (n >= 3) t[1] = ' ';  // a blank inside
    up.push_back(t);
  }
  std::vector<std::string> down(up.rbegin(), up.rend());
  for (const auto& texts : {up, down}) {
    SCOPED_TRACE(texts.front().empty() ? "shortest first" : "longest first");
    const auto count = static_cast<std::int32_t>(texts.size());
    const auto objects = objects_of(texts);
    open_new();
    owned_indexer out({count});
    har_data_write_s_c::write_header_s_c(unit, cview_of(objects), out, count - 1, false, 20);
    reopen();
    std::vector<std::string> held;
    for (std::int32_t k = 0; k < count; ++k) held.push_back(k % 2 == 0 ? "old" : std::string(40, 'h'));
    auto back = objects_of(held);
    owned_indexer in({count});
    har_data_write_s_c::read_header_c_s(unit, view_of(back), in, false, 20);
    ASSERT_EQ(texts_of(back), texts);
    for (std::int32_t k = 0; k < count; ++k) {
      const auto uk = static_cast<std::size_t>(k);
      EXPECT_EQ(m_str::ilen(back[uk]), static_cast<std::int32_t>(texts[uk].size())) << k;
      EXPECT_TRUE(m_str::equals(back[uk], m_str::str(texts[uk]))) << k;
    }
  }
}

TEST_F(HarCharBlocksTest, EmptyStringsOnFileHaveLengthZero) {
  // String objects all empty: the longest length is 0 and reading the block
  // into fixed-length strings still works.
  const auto objects = objects_of({"", "", ""});
  owned_indexer s_index({3});
  open_new();
  har_data_write_s_c::write_header_s_c(unit, cview_of(objects), s_index, 0, false, 0);
  reopen();
  std::vector<char> back(6, 'x');
  owned_indexer c_index({2, 3});
  har_data_write_c_c::read_header_c_c(unit, view_of(back), c_index, false, 0);
  EXPECT_EQ(std::string(back.begin(), back.end()), "      ");
}

TEST_F(HarCharBlocksTest, ReaderEndChecks) {
  struct Case {
    std::string name;
    std::string bytes;
    bool sparse;
    bool objects;
    std::string tag;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"entry left unused", frame(v3_head(1, 2, 1) + i8(1) + i8(1) + entry("a") + entry("b")), true, false,
       "read_header_c_c_cparse", "Not all data_used"},
      {"entry left unused (objects)", frame(v3_head(1, 2, 1) + i8(2) + i8(1) + entry("a") + entry("b")), true, true,
       "read_header_c_s_Sparse", "Not all data_used"},
      {"block goes on", frame(v3_head(2, 2, 1) + entry("a") + entry("b")), false, false, "read_Header_c_c",
       "Nrec /= 0 at end of write"},
      {"block goes on (objects)", frame(v3_head(2, 2, 1) + entry("a") + entry("b")), false, true,
       "read_header_c_s_full", "Nrec /= 0 at end of write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<char> chars(4, ' ');
    auto objects = objects_of({"", ""});
    owned_indexer c_index({2, 2});
    owned_indexer s_index({2});
    auto r = run_captured([&] {
      if (c.objects) {
        har_data_write_s_c::read_header_c_s(unit, view_of(objects), s_index, c.sparse, 2);
      } else {
        har_data_write_c_c::read_header_c_c(unit, view_of(chars), c_index, c.sparse, 2);
      }
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:" + c.tag + ")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST_F(HarCharBlocksTest, DamagedBlocksEndInTheRecordReport) {
  struct Case {
    std::string name;
    std::string bytes;
    bool sparse;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"stored length beyond the file length", frame(v3_head(1, 2, 1) + entry("abc") + entry("")), false,
       "E-Bad size in record"},
      {"negative stored length", frame(v3_head(1, 2, 1) + i4(-1) + entry("")), false, "E-Bad size in record"},
      {"entries shorter than the record", frame(v3_head(1, 2, 1) + entry("a") + entry("b") + "zz"), false,
       "E-Record length mismatch"},
      {"entries longer than the record", frame(v3_head(1, 2, 1) + entry("a") + i4(2) + "b"), false,
       "E-Record length mismatch"},
      {"ordinal beyond the array", frame(v3_head(1, 1, 1) + i8(3) + entry("a")), true, "E-Bad size in record"},
      {"positions cut short", frame(v3_head(1, 2, 1) + i8(1)), true, "E-Record length mismatch"},
      {"cut record", frame(v3_head(1, 2, 1) + entry("a") + entry("b")).substr(0, 40), false,
       "E-End of file during read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<char> chars(4, ' ');
    owned_indexer index({2, 2});
    auto r = run_captured([&] { har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, c.sparse, 2); });
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(reports_record_failure(r.out, c.sparse ? "read_header_c_c_Sparse" : "read_header_c_c_full",
                                       c.status))
        << r.out;
  }
}

// Every stored length from 0 to 13 read into strings shorter, as long and
// longer than the texts: each text cut or padded with blanks, the next string
// untouched by the one before.
TEST_F(HarCharBlocksTest, EveryStoredLengthIsCutOrPadded) {
  std::vector<std::string> texts;
  std::string payload;
  for (std::size_t k = 0; k <= 13; ++k) {
    std::string t;
    for (std::size_t j = 0; j < k; ++j) t += static_cast<char>('a' + (k + j) % 26);
    texts.push_back(t);
    payload += entry(t);
  }
  const auto n = static_cast<std::int32_t>(texts.size());
  open_bytes(frame(v3_head(1, n, 1) + payload));
  for (std::int32_t len : {5, 12, 20}) {
    SCOPED_TRACE(len);
    reopen();
    std::vector<char> cells(static_cast<std::size_t>(len * n), '?');
    owned_indexer index({len, n});
    har_data_write_c_c::read_header_c_c(unit, view_of(cells), index, false, 13);
    EXPECT_EQ(strings_of(cells, static_cast<std::size_t>(len)), fitted(texts, len));
  }
}

// A walk that takes fewer strings than the record holds: the entries it
// leaves are checked all the same, and a sound record is passed over whole.
TEST_F(HarCharBlocksTest, EntriesBeyondTheRegionAreChecked) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string status;  // empty: read without a report
  };
  const std::vector<Case> cases = {
      {"sound", frame(v3_head(1, 3, 1) + entry("ab") + entry("c") + entry("")), ""},
      {"bad size after the region", frame(v3_head(1, 3, 1) + entry("ab") + entry("c") + i4(9) + "x"),
       "E-Bad size in record"},
      {"bytes after the entries", frame(v3_head(1, 3, 1) + entry("ab") + entry("c") + entry("d") + "z"),
       "E-Record length mismatch"},
      {"entries cut short", frame(v3_head(1, 3, 1) + entry("ab") + entry("c")), "E-Record length mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(c.bytes);
    std::vector<char> chars(6, '-');
    owned_indexer index({2, 3}, {1, 1}, {2, 1});  // the first string only
    auto r = run_captured([&] { har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, false, 2); });
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(std::string(chars.begin(), chars.end()), "ab----");
      EXPECT_EQ(position(), static_cast<std::int64_t>(c.bytes.size()) + 1);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_TRUE(reports_record_failure(r.out, "read_header_c_c_full", c.status)) << r.out;
    }
  }
}

TEST_F(HarCharBlocksTest, WriterEndChecks) {
  const auto chars = chars_of({"ab", "cd"});
  owned_indexer index({2, 2});
  open_new();
  auto r = run_captured([&] { har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, 1, true); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:write_header_c_c_cparse)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Total output /= WriteSize"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(HarCharBlocksTest, FullStringsOfEveryLengthKeepTheirCharactersUpToTheLastNonBlank) {
  // Strings of length len with trailing blanks, blank ones and full ones,
  // across the end of a record: each entry holds the string without its
  // trailing blanks, whatever the way its characters are moved.
  for (const std::size_t len : {5u, 8u, 9u, 12u, 13u, 15u, 16u, 17u, 40u}) {
    SCOPED_TRACE(len);
    const auto per_record = static_cast<std::int64_t>(29996 / (len + 4));
    const std::int64_t n = per_record + 5;
    std::vector<std::string> strings;
    for (std::int64_t k = 0; k < n; ++k) {
      std::string s(len, ' ');
      const std::size_t used = static_cast<std::size_t>(k) % (len + 1);  // 0 (blank) to len (full)
      for (std::size_t j = 0; j < used; ++j) s[j] = static_cast<char>('a' + (k + static_cast<std::int64_t>(j)) % 26);
      if (used > 2) s[1] = ' ';  // a blank inside stays
      strings.push_back(s);
    }
    const auto chars = chars_of(strings);
    owned_indexer index({static_cast<std::int32_t>(len), static_cast<std::int32_t>(n)});
    open_new();
    har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, n, false);
    std::string first = v3_head(2, per_record, 1);
    std::string second = v3_head(1, n - per_record, per_record + 1);
    for (std::int64_t k = 0; k < n; ++k) {
      std::string s = strings[static_cast<std::size_t>(k)];
      s.erase(s.find_last_not_of(' ') == std::string::npos ? 0 : s.find_last_not_of(' ') + 1);
      (k < per_record ? first : second) += entry(s);
    }
    EXPECT_EQ(written(), frame(first) + frame(second));
  }
}

}  // namespace

namespace {

// Strings of 8 to 16 characters read from the middle of a long record (where
// their characters are moved as whole words) and from its end: every stored
// length from 0 to beyond the width is cut or padded, blanks inside a text
// stay, and each string leaves the next one alone.
TEST_F(HarCharBlocksTest, WordMovesOfShortStringsCutOrPadEveryStoredLength) {
  constexpr std::int32_t file_clen = 20;
  std::vector<std::string> texts;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k <= static_cast<std::size_t>(file_clen); ++k) {
      std::string t;
      for (std::size_t j = 0; j < k; ++j) t += static_cast<char>('a' + (k + j + static_cast<std::size_t>(round)) % 26);
      if (k > 3) t[2] = ' ';
      texts.push_back(t);
    }
  }
  std::string payload;
  for (const auto& t : texts) payload += entry(t);
  const auto n = static_cast<std::int32_t>(texts.size());
  open_bytes(frame(v3_head(1, n, 1) + payload));
  for (std::int32_t width : {8, 9, 12, 15, 16}) {
    SCOPED_TRACE(width);
    reopen();
    std::vector<char> cells(static_cast<std::size_t>(width * n), '?');
    owned_indexer index({width, n});
    har_data_write_c_c::read_header_c_c(unit, view_of(cells), index, false, file_clen);
    EXPECT_EQ(strings_of(cells, static_cast<std::size_t>(width)), fitted(texts, width));
  }
}

// A damaged entry in the middle of a long record of short strings: the same
// report as anywhere else, and the strings before it are placed.
TEST_F(HarCharBlocksTest, DamagedEntryAmongWordMovedStrings) {
  std::string good;
  for (int k = 0; k < 10; ++k) good += entry("name" + std::to_string(k));
  struct Case {
    std::string name;
    std::string rest;  // the entries after the ten good ones
    std::string status;
  };
  const std::vector<Case> cases = {
      {"stored length beyond the file length", i4(13) + std::string(13, 'x') + good, "E-Bad size in record"},
      {"negative stored length", i4(-3) + good, "E-Bad size in record"},
      {"text past the record's end", i4(12) + "abc", "E-Record length mismatch"},
      {"length cut short", std::string(2, '\0'), "E-Record length mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_bytes(frame(v3_head(1, 21, 1) + good + c.rest));
    std::vector<char> chars(12 * 21, '?');
    owned_indexer index({12, 21});
    auto r = run_captured([&] { har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, false, 12); });
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(reports_record_failure(r.out, "read_header_c_c_full", c.status)) << r.out;
    const auto placed = strings_of(chars, 12);
    for (int k = 0; k < 10; ++k) {
      std::string name = "name" + std::to_string(k);
      name.resize(12, ' ');
      EXPECT_EQ(placed[static_cast<std::size_t>(k)], name);
    }
    EXPECT_EQ(placed[10], std::string(12, '?'));
  }
}

}  // namespace

namespace {

// Inside a batch of records the strings' records are built where the batch
// lays them out: full and sparse blocks of several records, with blank
// strings among them, come out as when each record is written by itself.
TEST_F(HarCharBlocksTest, RecordsBuiltInABatchAreThoseWrittenOneByOne) {
  std::vector<std::string> strings;
  for (int k = 0; k < 4000; ++k) {
    std::string s = k % 5 == 0 ? std::string() : "s" + std::to_string(k * 7919 % 100000);
    s.resize(12, ' ');
    strings.push_back(s);
  }
  const auto chars = chars_of(strings);
  const std::int64_t non_blank = 4000 - 800;
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse);
    owned_indexer index({12, 4000});
    open_new();
    har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, non_blank, sparse);
    const std::string alone = written();
    EXPECT_EQ(records_of(alone).size(), 3u);
    open_new();
    {
      har_records::write_batch batch(unit, 1);
      har_data_write_c_c::write_header_c_c(unit, cview_of(chars), index, non_blank, sparse);
      EXPECT_TRUE(batch.finish());
    }
    EXPECT_EQ(written(), alone);
  }
}

}  // namespace

namespace {

// A damaged entry at every distance from the record's end, after entries of
// several lengths: the strings before it are placed, it is reported as a
// stored length beyond the file string length wherever it stands, or as a
// text or length field cut by the record's end, and no string after it is
// touched. The good entries are read past the point where the rest of the
// record could no longer hold a longest entry.
TEST_F(HarCharBlocksTest, DamagedEntryAtEveryDistanceFromTheRecordEnd) {
  constexpr std::int32_t file_clen = 12;
  std::vector<std::string> good_texts;
  std::string good;
  for (int k = 0; k < 30; ++k) {
    good_texts.push_back(std::string(static_cast<std::size_t>(k % 13), static_cast<char>('a' + k % 26)));
    good += entry(good_texts.back());
  }
  struct Case {
    std::string name;
    std::string damaged;  // the entry's bytes up to the record's end
    std::string status;
  };
  std::vector<Case> cases;
  for (std::size_t r = 0; r <= 40; ++r)
    cases.push_back({"length 13, then " + std::to_string(r) + " bytes", i4(13) + std::string(r, 'x'),
                     "E-Bad size in record"});
  for (std::size_t r = 0; r < 12; ++r)
    cases.push_back({"length 12, then " + std::to_string(r) + " bytes", i4(12) + std::string(r, 'y'),
                     "E-Record length mismatch"});
  for (std::size_t r = 1; r < 4; ++r)
    cases.push_back({std::to_string(r) + " bytes of a length", std::string(r, '\0'), "E-Record length mismatch"});
  for (std::int32_t width : {12, 16}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(width) + ": " + c.name);
      reset_run_state();
      open_bytes(frame(v3_head(1, 32, 1) + good + c.damaged));
      const auto w = static_cast<std::size_t>(width);
      std::vector<char> chars(w * 32, '?');
      owned_indexer index({width, 32});
      auto r = run_captured([&] { har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, false, file_clen); });
      EXPECT_TRUE(r.stopped);
      EXPECT_TRUE(reports_record_failure(r.out, "read_header_c_c_full", c.status)) << r.out;
      const auto placed = strings_of(chars, w);
      for (std::size_t k = 0; k < good_texts.size(); ++k) {
        std::string expected = good_texts[k];
        expected.resize(w, ' ');
        EXPECT_EQ(placed[k], expected) << k;
      }
      EXPECT_EQ(placed[30], std::string(w, '?'));
      EXPECT_EQ(placed[31], std::string(w, '?'));
    }
  }
}

}  // namespace

namespace {

// Short strings are walked in groups of four entries: a damaged entry at
// each place of a group (and in the entries after the last whole group) is
// reported as anywhere else, every string before it is placed and none
// after it is touched, for several memory widths. Records of 7 to 10
// entries leave a last group that is cut short.
TEST_F(HarCharBlocksTest, DamagedEntryAtEveryPlaceOfAGroupOfEntries) {
  constexpr std::int32_t file_clen = 12;
  struct Damage {
    std::string name;
    std::string bytes;
    std::string status;
  };
  const std::vector<Damage> damages = {
      {"length 13", i4(13) + std::string(13, 'x'), "E-Bad size in record"},
      {"negative length", i4(-1) + std::string(16, 'x'), "E-Bad size in record"},
      {"largest length", i4(0x7fffffff) + std::string(16, 'x'), "E-Bad size in record"},
  };
  for (std::int32_t entries : {7, 8, 9, 10, 41}) {
    for (std::int32_t bad = 0; bad < entries; ++bad) {
      for (const auto& d : damages) {
        // Texts of lengths 0 to 12 in turn before the damage, good entries after it.
        std::vector<std::string> texts;
        std::string payload;
        for (std::int32_t k = 0; k < entries; ++k) {
          if (k == bad) {
            payload += d.bytes;
            texts.emplace_back();
            continue;
          }
          std::string t;
          for (std::int32_t j = 0; j < (k * 5 + 3) % 13; ++j) t += static_cast<char>('a' + (k + j) % 26);
          texts.push_back(t);
          payload += entry(t);
        }
        for (std::int32_t width : {8, 12, 16}) {
          SCOPED_TRACE(std::to_string(entries) + " entries, " + d.name + " at " + std::to_string(bad) + ", width " +
                       std::to_string(width));
          reset_run_state();
          open_bytes(frame(v3_head(1, entries, 1) + payload));
          const auto w = static_cast<std::size_t>(width);
          std::vector<char> chars(w * static_cast<std::size_t>(entries), '?');
          owned_indexer index({width, entries});
          auto r = run_captured([&] { har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, false, file_clen); });
          EXPECT_TRUE(r.stopped);
          EXPECT_TRUE(reports_record_failure(r.out, "read_header_c_c_full", d.status)) << r.out;
          const auto placed = strings_of(chars, w);
          for (std::int32_t k = 0; k < entries; ++k) {
            std::string expected = k < bad ? texts[static_cast<std::size_t>(k)] : std::string();
            expected.resize(w, k < bad ? ' ' : '?');
            EXPECT_EQ(placed[static_cast<std::size_t>(k)], expected) << k;
          }
        }
      }
    }
  }
}

// Records of 1 to 41 short strings of every stored length mix, read into
// every memory width the word moves serve and two they do not: each string
// is its text cut or padded to the width, whatever its place in a group.
TEST_F(HarCharBlocksTest, ShortStringsReadBackInRecordsOfEveryEntryCount) {
  constexpr std::int32_t file_clen = 12;
  for (std::int32_t entries = 1; entries <= 41; ++entries) {
    std::vector<std::string> texts;
    std::string payload;
    for (std::int32_t k = 0; k < entries; ++k) {
      std::string t;
      for (std::int32_t j = 0; j < (k * 7 + entries) % 13; ++j) t += static_cast<char>('A' + (3 * k + j) % 26);
      texts.push_back(t);
      payload += entry(t);
    }
    open_bytes(frame(v3_head(1, entries, 1) + payload));
    for (std::int32_t width : {5, 8, 11, 12, 13, 16, 20}) {
      SCOPED_TRACE(std::to_string(entries) + " entries, width " + std::to_string(width));
      reopen();
      const auto w = static_cast<std::size_t>(width);
      std::vector<char> chars(w * static_cast<std::size_t>(entries), '?');
      owned_indexer index({width, entries});
      har_data_write_c_c::read_header_c_c(unit, view_of(chars), index, false, file_clen);
      EXPECT_EQ(strings_of(chars, w), fitted(texts, width));
    }
  }
}

}  // namespace
