// The preamble of a text output file, a strings array and set mappings as
// written.
#include "textdata/text_writers.h"

#include <gtest/gtest.h>

#include "base/kr_callinfo.h"
#include "support/stop_capture.h"
#include "textdata_fixture.h"

namespace {

using test_support::run_captured;

// The tables belong together and have to change together: ssz gives a set's size, stnam its name,
// and elad the position, counted from 1, of its first element name in stel. COD has 4 in elad, so
// its two names are the fourth and fifth entries, x and y. NUM has 0 because stel holds no names
// for it.
class TextWritersTest : public textdata_test::TextDataFixture {
 protected:
  // Sets 1 DOM (a b c), 2 COD (x y), 3 NUM (3 elements without names).
  const std::vector<std::int32_t> ssz{3, 2, 3};
  const std::vector<fixed_text::text<12>> stnam{"DOM", "COD", "NUM"};
  const std::vector<std::int32_t> elad{1, 4, 0};
  const std::vector<fixed_text::text<12>> stel{"a", "b", "c", "x", "y"};

  // Writes one mapping to a new file and returns its lines. Entry 0 of map is a filler that is not
  // printed: {0, 2, 1, 2} gives the values 2, 1, 2 for the elements 1 to 3 of the domain.
  std::vector<std::string> mapping(char wrtp, std::vector<std::int32_t> map, std::int32_t dom, std::int32_t cod) {
    const std::int32_t unit = out_file();
    const auto r = run_captured([&] {
      wrmptx(wrtp, unit, "M", static_cast<std::int32_t>(map.size()), map, 1, dom, cod, 3, ssz, stnam, elad, 5, stel,
             st_);
    });
    // ASSERT_FALSE would not compile here, since it returns without a value; a stop is recorded
    // and the lines written so far are still compared.
    EXPECT_FALSE(r.stopped) << r.out;
    return written();
  }
};

TEST_F(TextWritersTest, Preamble) {
  const std::int32_t unit = out_file();
  txtbgf("top", unit, st_);
  EXPECT_EQ(written(), (std::vector<std::string>{"*", "* In what follows, any part of a line beginning with !",
                                                 "* is treated as a comment.", "* [This is the KORAMEL comment style.]",
                                                 "*", " ", "$offeolcom", "$eolcom !", " "}));
  // written() has closed the first unit, so the refused action gets a unit of its own.
  const auto r = run_captured([&] { txtbgf("end", out_file(), st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION"), std::string::npos);
}

TEST_F(TextWritersTest, StringsArray) {
  const std::vector<std::string> arr{"first one   ", "            ", "third       "};
  std::int32_t unit = out_file();
  // Writes 3 elements from position 1, cut to 5 characters: "first one" becomes "first", and the
  // blank element still takes a line.
  txwcar(unit, arr, 3, 1, 3, 5, true, "ABCD", "Some names  ", st_);
  EXPECT_EQ(written(), (std::vector<std::string>{" 3 strings length 5 header \"ABCD\"  longname", "  \"Some names\" ;",
                                                 "first", "", "third"}));
  unit = out_file();
  // With a count of zero only the header line is written, and without a name it ends on that same
  // line.
  txwcar(unit, arr, 3, 2, 0, 12, false, "", "", st_);
  EXPECT_EQ(written(), (std::vector<std::string>{" 0 strings length 12 ;"}));
  // Three elements from position 2 would end at position 4, past the 3 in the array.
  const auto r = run_captured([&] { txwcar(out_file(), arr, 3, 2, 3, 12, false, "", "", st_); });
  EXPECT_TRUE(r.stopped);
  // A stop must leave no entry on the call stack, or later depths would be off.
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(TextWritersTest, MappingsAsIntegersAndNames) {
  EXPECT_EQ(mapping('i', {0, 2, 1, 2}, 1, 2),
            (std::vector<std::string>{" 3 integer longname", " \"Mapping M from DOM(3) to COD(2)\" ;",
                                      "2         ! a maps to y", "1         ! b maps to x", "2         ! c maps to y"}));
  // Codomain without names, a value out of range.
  EXPECT_EQ(mapping('i', {0, 3, 0}, 2, 3),
            (std::vector<std::string>{" 2 integer longname", " \"Mapping M from COD(2) to NUM(3)\" ;",
                                      "3         ! x            maps to element number 3 of set NUM",
                                      "0         ! %% Value not in the required range 1 to 3"}));
  EXPECT_EQ(mapping('i', {0, 1, 2, 3}, 3, 2),
            (std::vector<std::string>{" 3 integer longname", " \"Mapping M from NUM(3) to COD(2)\" ;",
                                      "1         ! Element number 1 of set NUM maps to x",
                                      "2         ! Element number 2 of set NUM maps to y",
                                      "3         ! %% Value not in the required range 1 to 2"}));
  // With 'c' the data are the codomain's element names, so value 2 is written as y.
  EXPECT_EQ(mapping('c', {0, 2, 1, 2}, 1, 2),
            (std::vector<std::string>{" 3 strings length 12 longname", " \"Mapping M from DOM(3) to COD(2)\" ;",
                                      "y              ! a maps to y", "x              ! b maps to x",
                                      "y              ! c maps to y"}));
  const std::int32_t unit = out_file();
  const std::vector<std::int32_t> map{0, 1, 1};
  // Codomain 3 is NUM, which has no element names that could be written as strings.
  const auto r = run_captured([&] { wrmptx('c', unit, "M", 3, map, 1, 2, 3, 3, ssz, stnam, elad, 5, stel, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected CODESK for WRTP c"), std::string::npos);
}

}  // namespace
