// The accuracy summary headers: written from the store of lines, each cut
// to its longest line; only the summaries that have lines; copied from one
// file to another; a wrong type letter or action stops.
#include "results/accuracy_summaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/complementarity_table.h"

namespace {

using test_support::blank70;

// Each test fills the shared line store in kraccsum directly, runs krwiacs on a file opened under
// unit 60, then reopens that file to look at its headers. The store and the unit numbers are
// common to all steps, so a unit has to be closed before the next helper opens it again.
class AccuracySummariesTest : public test_support::unit_pool_fixture {
 protected:
  void variable_lines(const std::vector<std::string>& lines, char type) {
    // qgacsall comes first because the lines are assigned through the varaccsumstrings pointer;
    // the count and type letter are set by hand afterwards, with no check of the letter here.
    std::string st = blank70();
    kraccsum::qgacsall("v", static_cast<std::int32_t>(lines.size()), st);
    auto& s = kraccsum::vars();
    for (std::size_t i = 0; i < lines.size(); ++i) (*s.varaccsumstrings)[i] = lines[i];
    s.numvarsumstrings = static_cast<std::int32_t>(lines.size());
    s.varaccsumtype = type;
  }
  std::vector<std::string> headers(const std::string& file) {
    // Opens and closes unit 60 itself, so a caller must have closed that unit beforehand.
    har_test::open_har(60, dir.file(file), false);
    std::vector<std::string> names;
    for (const auto& h : har_test::index_snapshot(60)) names.push_back(h.name);
    har_test::close_har(60);
    return names;
  }
};

TEST_F(AccuracySummariesTest, WrittenCutToTheLongestLineAndCopied) {
  // Trailing blanks do not count towards the width: the first line is 47 characters long here but
  // gives a header width of 44. The leading blanks of "  next" must survive.
  variable_lines({"Variables accurate to 4 figures: 98 percent.   ", "  next  ", ""}, 'o');
  std::string st = blank70();
  har_test::open_har(60, dir.file("a.sl4"), true);
  accuracy_summaries::krwiacs("w", 60, 0, st);
  har_test::close_har(60);
  EXPECT_EQ(headers("a.sl4"), std::vector<std::string>{"ACSV"});  // no data lines: no ACSD

  har_test::open_har(60, dir.file("a.sl4"), false);
  const std::size_t len = std::string("Variables accurate to 4 figures: 98 percent.").size();
  // Three elements of 44 characters lie end to end, so the second line starts at offset 44. The
  // '?' fill would show up wherever the read left the buffer untouched.
  std::string got(3 * len, '?');
  std::string lname(70, ' ');
  getcvc(60, "ACSV", got, static_cast<std::int32_t>(len), 3, 1, 3, static_cast<std::int32_t>(len), lname, st);
  EXPECT_EQ(got.substr(0, len), "Variables accurate to 4 figures: 98 percent.");
  EXPECT_EQ(got.substr(len, len), fixed_text::pad("  next", len));
  EXPECT_EQ(fixed_text::trim_right(lname), "Overall Variable Accuracy Summary");

  // Copied to another file as it stands.
  har_test::open_har(61, dir.file("b.sl4"), true);
  // Unit 61 receives the copy and unit 60 is the source, which is why 60 stays open until after
  // this call.
  accuracy_summaries::krwiacs("rw", 61, 60, st);
  har_test::close_har(61);
  har_test::close_har(60);
  EXPECT_EQ(headers("b.sl4"), std::vector<std::string>{"ACSV"});

  // "i" empties the store: nothing more is written.
  accuracy_summaries::krwiacs("i", 0, 0, st);
  EXPECT_EQ(kraccsum::vars().numvarsumstrings, 0);
  EXPECT_EQ(kraccsum::vars().varaccsumtype, ' ');
}

TEST_F(AccuracySummariesTest, BlankLinesGiveLengthOne) {
  // Trimmed, both lines have length 0, yet the header is written with elements of one character,
  // so two lines read back as two blanks.
  variable_lines({"   ", ""}, '1');
  std::string st = blank70();
  har_test::open_har(60, dir.file("c.sl4"), true);
  accuracy_summaries::krwiacs("w", 60, 0, st);
  har_test::close_har(60);
  har_test::open_har(60, dir.file("c.sl4"), false);
  std::string got(2, '?');
  std::string lname(70, ' ');
  getcvc(60, "ACSV", got, 1, 2, 1, 2, 1, lname, st);
  har_test::close_har(60);
  EXPECT_EQ(got, "  ");
  EXPECT_EQ(fixed_text::trim_right(lname), "Variable Accuracy Summary");
}

TEST_F(AccuracySummariesTest, WrongTypeOrActionStops) {
  // The bad letter goes into the store unnoticed and stops the run only when the write uses it.
  variable_lines({"x"}, 'z');
  std::string st = blank70();
  har_test::open_har(60, dir.file("d.sl4"), true);
  auto r = test_support::run_captured([&] { accuracy_summaries::krwiacs("w", 60, 0, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st.starts_with("E-Unexpected VarAccSumType:z")) << st;
  // Clears the first error, so that the text checked next can only come from the second call.
  st = blank70();
  // The store still holds type 'z', yet the message names the action: a bad action is reported
  // ahead of a bad type.
  r = test_support::run_captured([&] { accuracy_summaries::krwiacs("x", 60, 0, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st.starts_with("E-Unexpected ACTION:x")) << st;
  har_test::close_har(60);
}

}  // namespace
