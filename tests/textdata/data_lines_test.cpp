// The value lines of a text data file: at most 500 characters in front of the
// comment, a longer line refused with the line shown; and the spreadsheet
// and free-form readers that take their lines through this check.
#include "textdata/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stop_capture.h"
#include "textdata/array_values.h"
#include "textdata/krinrdia.h"
#include "textdata_fixture.h"

namespace {

using test_support::lines_of;
using test_support::run_captured;

// n values "1" separated by single blanks: 2n - 1 characters.
std::string ones(std::size_t n) {
  std::string s = "1";
  for (std::size_t i = 1; i < n; ++i) s += " 1";
  return s;
}
// A text of exactly n characters ending in a digit (n at least 1).
std::string digits_line(std::size_t n) { return std::string(n - 1, ' ') + "7"; }

constexpr const char* refusal_1 = "  %% Unable to read the file since the ";
constexpr const char* refusal_2 = "  above line from the file has more than 500 characters.";
constexpr const char* refusal_3 = "   Please modify the file to break this line into shorter lines.";

class DataLinesTest : public textdata_test::TextDataFixture {};

TEST_F(DataLinesTest, LinesOfMoreThan500CharactersInFrontOfTheCommentAreRefused) {
  struct row {
    const char* what;
    std::string line;
    bool refused;
  };
  const std::vector<row> rows = {
      {"500 characters", digits_line(500), false},
      {"501 characters", digits_line(501), true},
      {"600 characters of values", ones(300), true},
      {"4,000 characters of values", ones(2000), true},
      {"500 characters and trailing blanks", digits_line(500) + std::string(300, ' '), false},
      {"500 characters and a long comment", digits_line(500) + "! " + std::string(300, 'c'), false},
      {"a comment mark past 501 characters", digits_line(501) + "!c", true},
      {"'!!' standing for one character", std::string(497, ' ') + "a!!b", false},
      {"'!!' with 501 characters left", std::string(498, ' ') + "a!!b", true},
      {"tabulation characters count as blanks", std::string(500, '\t') + "7", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::int32_t unit = text_file({r.line, "next"});
    std::string rec;
    data_lines::outcome got = data_lines::outcome::error;
    const auto run = run_captured([&] { got = data_lines::read(unit, rec); });
    ASSERT_FALSE(run.stopped) << run.out;
    const auto lines = lines_of(run.out);
    if (!r.refused) {
      EXPECT_EQ(got, data_lines::outcome::line);
      EXPECT_EQ(rec, r.line);
      EXPECT_TRUE(run.out.empty()) << run.out;
      continue;
    }
    EXPECT_EQ(got, data_lines::outcome::too_long);
    // The line is shown whole, then the message.
    const std::string shown = r.line.substr(0, r.line.find_last_not_of(' ') + 1);
    const auto at = test_support::find_line(lines, refusal_1);
    ASSERT_GE(at, 2) << run.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(at) - 2], " " + shown);
    ASSERT_GT(lines.size(), static_cast<std::size_t>(at) + 2);
    EXPECT_EQ(lines[static_cast<std::size_t>(at) + 1], refusal_2);
    EXPECT_EQ(lines[static_cast<std::size_t>(at) + 2], refusal_3);
  }
  // The end of the file.
  const std::int32_t empty = text_file({});
  std::string rec;
  EXPECT_EQ(data_lines::read(empty, rec), data_lines::outcome::end);
}

TEST_F(DataLinesTest, ListReadersRefuseALongLineInsteadOfReadingIt) {
  // 300 values on one line of 599 characters: a spreadsheet row of a 1 x 300
  // array, and the free-form reader of a formatted file.
  const std::string long_line = ones(300);
  {
    std::vector<float> work(300, 0.0f);
    bool doneok = true;
    const std::int32_t unit = text_file({long_line});
    const auto r = run_captured([&] { r7rvtx(unit, "sso", {1, 300, 1, 1, 1, 1, 1}, 2, work, 300, 1, doneok, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(doneok);
    EXPECT_NE(r.out.find(refusal_2), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("There was an error reading data"), std::string::npos) << r.out;
  }
  {
    std::vector<double> values(300, 0.0);
    bool doneok = true;
    const std::int32_t unit = text_file({long_line});
    const auto r = run_captured([&] {
      krinrdia(unit, "ft", false, 1, {}, true, 300, values, false, 1, {}, 1, 300, 1, doneok, st_);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(doneok);
    EXPECT_NE(r.out.find(refusal_2), std::string::npos) << r.out;
  }
  // The same values on lines within the limit are read.
  std::vector<float> work(300, 0.0f);
  bool doneok = false;
  const std::int32_t unit = text_file({ones(150), ones(150)});
  r7rvtx(unit, "sso", {1, 300, 1, 1, 1, 1, 1}, 2, work, 300, 1, doneok, st_);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(work, std::vector<float>(300, 1.0f));
}

}  // namespace
