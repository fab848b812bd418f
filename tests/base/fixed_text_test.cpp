/*
 * Runs fixed_text::pad over a table of texts and widths: short texts are filled with blanks on the
 * right, long ones lose their end, leading blanks stay, and width 0 gives an empty string, on
 * either side of 40 characters.
 */
#include "base/fixed_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

TEST(FixedTextTest, PadCutsOrFillsToTheWidth) {
  struct row {
    std::string_view in;
    std::size_t n;
    std::string out;
  };
  const row rows[] = {
      {"abc", 5, "abc  "},
      {"abcdef", 3, "abc"},
      {"abc", 3, "abc"},
      {"", 2, "  "},
      {"ab", 0, ""},
      {" a ", 4, " a  "},
      {"a name longer than the short-text buffer", 44, "a name longer than the short-text buffer    "},
      {"a name longer than the short-text buffer", 17, "a name longer tha"},
  };
  for (const row& r : rows) {
    const std::string got = fixed_text::pad(r.in, r.n);
    EXPECT_EQ(got, r.out) << "'" << r.in << "' to " << r.n;
    EXPECT_EQ(got.size(), r.n);
  }
}

}  // namespace
