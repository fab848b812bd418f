#include "base/kr_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using m_str::str;
using test_support::lines_of;
using test_support::run_captured;
using test_support::run_result;
using lines = std::vector<std::string>;

constexpr std::int32_t out_unit = 61;
constexpr std::int32_t log_unit = 62;

// A message unit and a LOG unit on temporary files, opened through the file layer.
class KrOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    open_unit(out_unit, "unit.txt");
    open_unit(log_unit, "log.txt");
  }
  void TearDown() override { fio::close_all(); }

  void open_unit(std::int32_t unit, const std::string& name) {
    fio::open_spec spec;
    spec.name = dir_.file(name);
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }

  void set_log_mode(char mode) {
    fixed_text::text<70> st;
    if (mode == 'n') {
      krslog(false, 0, " ", st);
    } else {
      krslog(true, log_unit, std::string(1, mode), st);
    }
  }

  lines file_lines(std::int32_t unit, const std::string& name) {
    fio::flush(unit);
    return lines_of(test_support::file_bytes(dir_.file(name)));
  }
  lines unit_lines() { return file_lines(out_unit, "unit.txt"); }
  lines log_lines() { return file_lines(log_unit, "log.txt"); }

  // Terminal lines written by fn, which must not end the run.
  static lines terminal(const std::function<void()>& fn) {
    const run_result r = run_captured(fn);
    EXPECT_FALSE(r.stopped);
    return lines_of(r.out);
  }

  test_support::temp_dir dir_;
};

TEST_F(KrOutputTest, RoutingExampleOnTerminalAndLog) {
  set_log_mode('b');
  const lines term =
      terminal([] { kr_output::kr_to_out_1("t", 0, R"(\\n %% Bad value.\\b(see below)\\nEnd)"); });
  const lines expected = {" ", "  %% Bad value.(see below)", " End"};
  EXPECT_EQ(term, expected);
  EXPECT_EQ(log_lines(), expected);
}

TEST_F(KrOutputTest, ContinuationMarker) {
  const lines term = terminal([] {
    kr_output::kr_to_out_1("t", 0, R"(! First line\\nSecond line)");
    kr_output::kr_to_out_1("t", 0, R"( !a\\n!b\\n !c\\nd)");
    kr_output::kr_to_out_1("t", 0, R"(plain\\nnext)");
  });
  const lines expected = {" ! First line", "  !Second line", "  !a", " !b", "  !c", "  !d",
                          " plain",        " next"};
  EXPECT_EQ(term, expected);
}

TEST_F(KrOutputTest, EscapesAndRecordsOnAUnit) {
  struct Case {
    std::string message;
    lines records;
  };
  const std::vector<Case> cases = {
      {"abc", {"abc"}},
      {R"(abc\\n)", {"abc", " "}},
      {R"(\\nabc)", {"", "abc"}},
      {"", {""}},
      {"  abc   ", {"  abc"}},
      {R"(50\\%)", {"50%"}},
      {R"(x\\ty)", {"x\ty"}},
      {R"(a\\fb)", {"a\fb"}},
      {R"(\\q)", {R"(\\q)"}},
      {R"(\\\b)", {R"(\b)"}},
      {R"(a\\b\\nb)", {"a", "b"}},  // a dropped soft break does not hide the escape after it
      {R"(x\\)", {R"(x\\)"}},
  };
  for (const Case& c : cases) {
    reset_run_state();
    fio::close_all();
    open_unit(out_unit, "unit.txt");
    kr_output::kr_to_out_1("f", out_unit, c.message);
    EXPECT_EQ(unit_lines(), c.records) << c.message;
  }
}

TEST_F(KrOutputTest, NeverSetMessageWritesOneEmptyRecord) {
  kr_output::kr_to_out_1("f", out_unit, str());
  EXPECT_EQ(unit_lines(), lines{""});
}

TEST_F(KrOutputTest, SoftBreakTakenOnlyBeyond110Characters) {
  const std::string x110(110, 'x');
  const std::string x109(109, 'x');
  // Escape at position 111: taken.
  kr_output::kr_to_out_1("f", out_unit, x110 + R"(\\btail)");
  // Escape at position 110: dropped.
  kr_output::kr_to_out_1("f", out_unit, x109 + R"(\\btail)");
  EXPECT_EQ(unit_lines(), (lines{x110, "tail", x109 + "tail"}));
}

TEST_F(KrOutputTest, NextSoftBreakCountsFromTheLastTakenOne) {
  const std::string x110(110, 'x');
  // First break taken at 111 (becomes a 3-character hard break); the second
  // stands at 114 + k and is taken only when 114 + k - 111 > 110.
  const std::string y108(108, 'y');
  const std::string y107(107, 'y');
  kr_output::kr_to_out_1("f", out_unit, x110 + R"(\\b)" + y108 + R"(\\bz)");
  kr_output::kr_to_out_1("f", out_unit, x110 + R"(\\b)" + y107 + R"(\\bz)");
  EXPECT_EQ(unit_lines(), (lines{x110, y108, "z", x110, y107 + "z"}));
}

TEST_F(KrOutputTest, UserTextIsPrintedAsTyped) {
  // Backslashes of a user's text never become escapes, whatever follows them:
  // not a break, not a soft break, not a percent sign or a tabulation.
  const std::vector<std::string> texts = {R"(a\\\\nb)", R"(C:\\new\\bin)", R"(50\\%)", R"(x\\ty\\)", R"(\\\\b)"};
  for (const std::string& text : texts) {
    kr_output::kr_to_out("f", out_unit, "[", kr_output::literal_text(text), R"(]\\nnext)");
  }
  lines expected;
  for (const std::string& text : texts) {
    expected.push_back("[" + text + "]");
    expected.push_back("next");
  }
  EXPECT_EQ(unit_lines(), expected);
}

TEST_F(KrOutputTest, TakenSoftBreakCarriesTheMarker) {
  const std::string msg = "!" + std::string(109, 'x') + R"(\\bmore)";
  kr_output::kr_to_out_1("f", out_unit, msg);
  EXPECT_EQ(unit_lines(), (lines{"!" + std::string(109, 'x'), " !more"}));
}

TEST_F(KrOutputTest, SoftBreakDueAtTheEndLeavesNoTrace) {
  const std::string x110(110, 'x');
  kr_output::kr_to_out_1("f", out_unit, x110 + R"(\\b   )");
  kr_output::kr_to_out_1("f", out_unit, x110 + R"(\\b!note)");
  EXPECT_EQ(unit_lines(), (lines{x110, x110, "!note"}));
}

TEST_F(KrOutputTest, NulCharactersAreReplacedAfterANotice) {
  const std::string notice =
      std::string("Found control character NULL in the following line. Replaced them with ") + '\xA4';
  kr_output::kr_to_out_1("f", out_unit, std::string("a\0b", 3) + R"(\\nc\\n)" + std::string("\0", 1) + "d");
  EXPECT_EQ(unit_lines(), (lines{notice, "a\xA4" "b", "c", notice, "\xA4" "d"}));
  set_log_mode('n');
  const lines term = terminal([] { kr_output::kr_to_out_1("t", 0, std::string("\0", 1)); });
  EXPECT_EQ(term, (lines{" " + notice, " \xA4"}));
}

TEST_F(KrOutputTest, ModesAndLogModes) {
  struct Case {
    const char* mode;
    std::int32_t unit;
    char log_mode;
    bool on_terminal;
    bool in_log;
    bool on_unit;
  };
  const Case cases[] = {
      {"t", 0, 'n', true, false, false},         {"t", 0, 'l', false, true, false},
      {"t", 0, 'b', true, true, false},          {"f", out_unit, 'b', false, false, true},
      {"b", out_unit, 'n', true, false, true},   {"b", out_unit, 'l', false, true, true},
      {"b", out_unit, 'b', true, true, true},    {"u", 0, 'b', true, true, false},
      {"u", out_unit, 'b', false, false, true},  {"u", 0, 'l', false, true, false},
  };
  for (const Case& c : cases) {
    reset_run_state();
    fio::close_all();
    open_unit(out_unit, "unit.txt");
    open_unit(log_unit, "log.txt");
    set_log_mode(c.log_mode);
    const lines term = terminal([&] { kr_output::kr_to_out_1(c.mode, c.unit, "  hello\\\\nworld"); });
    const std::string where = std::string(c.mode) + " log " + c.log_mode;
    const lines shown = {"   hello", " world"};
    const lines raw = {"  hello", "world"};
    EXPECT_EQ(term, c.on_terminal ? shown : lines()) << where;
    EXPECT_EQ(log_lines(), c.in_log ? shown : lines()) << where;
    EXPECT_EQ(unit_lines(), c.on_unit ? raw : lines()) << where;
  }
}

TEST_F(KrOutputTest, BadModesStopWithStatusOne) {
  struct Case {
    const char* mode;
    std::int32_t unit;
    const char* message;
  };
  const Case cases[] = {
      {"b", 0, "STOP unit 0 and output type b causes fatal error\n"},
      {"f", 0, "STOP unit 0 and output type f causes fatal error\n"},
      {"x", out_unit, "STOP ERROR: unknown output mode in kr_output\n"},
      {"", 0, "STOP ERROR: unknown output mode in kr_output\n"},
  };
  for (const Case& c : cases) {
    const run_result r = run_captured([&] { kr_output::kr_to_out_1(c.mode, c.unit, "text"); });
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.status, 1) << c.mode;
  }
  const run_result r = run_captured([] { kr_output::rec_write('u', 'n', 0, 0, "text"); });
  EXPECT_EQ(r.err, "STOP ERROR: unknown output mode in kr_output\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(KrOutputTest, JoinedPieces) {
  kr_output::kr_to_out("f", out_unit, str("a"), "b ", m_str::str_from_int(3), std::string("!"));
  kr_output::kr_to_out("f", out_unit, str("one piece"));
  EXPECT_EQ(unit_lines(), (lines{"ab 3!", "one piece"}));

  const run_result r = run_captured([] { kr_output::kr_to_out("f", out_unit, "a", str(), "c"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" second entry on string concatination not initialized\n"), std::string::npos);
}

TEST_F(KrOutputTest, DebugMessagesFollowTheLogMode) {
  set_log_mode('b');
  const lines term = terminal([] {
    kr_output::kr_to_debug1("x=1");
    kr_output::kr_to_debug("a", str("b"), "c");
  });
  const lines expected = {" >>>DEBUG: x=1", " >>>DEBUG: abc"};
  EXPECT_EQ(term, expected);
  EXPECT_EQ(log_lines(), expected);
}

TEST_F(KrOutputTest, WriteToAUnitThatIsNotOpenEndsTheRun) {
  const run_result r = run_captured([] { kr_output::kr_to_out_1("f", 999, "lost"); });
  EXPECT_NE(r.err.find("unit 999"), std::string::npos);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
}

// What reaches the LOG is in its file as soon as the message is routed
// (what a run killed then leaves), whatever the LOG mode and the message's
// mode; a message to another unit stays in that unit's buffer.
TEST_F(KrOutputTest, TheLogIsWrittenOutAtEveryMessage) {
  struct row {
    char logmode;
    const char* mode;
    std::int32_t unit;
    const char* log_line;  // in the LOG's file at once; nullptr: nothing
  };
  for (const row& r : {row{'b', "t", 0, " to both"}, row{'l', "t", 0, " to both"}, row{'b', "f", log_unit, "to both"},
                       row{'b', "f", out_unit, nullptr}, row{'n', "t", 0, nullptr}}) {
    SCOPED_TRACE(std::string(1, r.logmode) + r.mode + std::to_string(r.unit));
    reset_run_state();
    for (const char* name : {"unit.txt", "log.txt"}) std::remove(dir_.file(name).c_str());
    open_unit(out_unit, "unit.txt");
    open_unit(log_unit, "log.txt");
    set_log_mode(r.logmode);
    (void)run_captured([&] { kr_output::kr_to_out_1(r.mode, r.unit, "to both"); });
    const lines on_disk = lines_of(test_support::file_bytes(dir_.file("log.txt")));
    EXPECT_EQ(on_disk, r.log_line == nullptr ? lines{} : lines{r.log_line});
    if (r.unit == out_unit) {
      EXPECT_EQ(test_support::file_bytes(dir_.file("unit.txt")), "");
    }
    fio::close_all();
  }
}

}  // namespace
