#include "base/kr_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/stop.h"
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

// Standard output into a file of the test's folder with a stdio buffer of
// `size` bytes, fully buffered (as into a file or a pipe) or line by line
// (as a terminal shows it); put back as it was at the end.
// stdio keeps a buffer it was given for good (a later change of mode
// without a buffer keeps it): one that lives as long as the process.
char g_stdout_buffer[64 * 1024];

class stdout_to_file {
 public:
  stdout_to_file(const std::string& name, int buffering, std::size_t size) {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    std::setvbuf(stdout, g_stdout_buffer, buffering, std::min(size, sizeof g_stdout_buffer));
    // A stream whose buffer changed after use writes out its next bytes at
    // once: one byte written out first, then taken back from the file.
    std::fputc('#', stdout);
    std::fflush(stdout);
    if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) std::abort();
  }
  ~stdout_to_file() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    std::setvbuf(stdout, g_stdout_buffer, ::isatty(saved_) == 1 ? _IOLBF : _IOFBF, BUFSIZ);
    ::close(saved_);
  }
  stdout_to_file(const stdout_to_file&) = delete;
  stdout_to_file& operator=(const stdout_to_file&) = delete;

 private:
  int saved_ = -1;
};

std::size_t file_size(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

std::string repeated(const std::string& piece, int times) {
  std::string r;
  for (int k = 0; k < times; ++k) r += piece;
  return r;
}

// The clock of the write-outs as the tests set it: it moves only when a
// test moves it, so that no write-out comes of the machine's speed.
std::chrono::steady_clock::time_point g_test_now{std::chrono::hours(1)};
std::chrono::steady_clock::time_point test_clock() { return g_test_now; }

// With the LOG and the terminal both on, what standard output has written
// to its file is, at every moment, in the LOG's file already (what a run
// killed outright leaves), while the LOG is written out far less often
// than once a message when standard output is buffered; a write-out (a
// progress line) then leaves both whole. Standard output of a buffer of
// 1 KiB: short messages, a line longer than the buffer, a message of many
// lines that passes the buffer in its middle; and line by line, as a
// terminal shows them: the LOG then holds each message at once.
TEST_F(KrOutputTest, TheLogHoldsWhatStandardOutputShows) {
  constexpr std::size_t buffer_size = 1024;
  struct row {
    const char* name;
    int buffering;
    std::vector<std::string> messages;
  };
  std::vector<std::string> shorts;
  for (int k = 0; k < 300; ++k) shorts.push_back("message number " + std::to_string(k));
  std::vector<std::string> long_line = shorts;
  long_line.insert(long_line.begin() + 150, repeated("0123456789", 300));
  std::vector<std::string> many_lines = shorts;
  many_lines.insert(many_lines.begin() + 100, repeated("one of many lines\\\\n", 200) + "the last of them");
  const std::vector<row> rows = {{"short messages", _IOFBF, shorts},
                                 {"a line longer than the buffer", _IOFBF, long_line},
                                 {"a message of many lines", _IOFBF, many_lines},
                                 {"line by line", _IOLBF, shorts}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> unheld;  // messages after which the LOG lacked what the terminal showed
    std::string shown;
    std::string logged;
    int log_writes = 0;
    std::size_t total_bytes = 0;
    {
      fio::close_all();
      std::remove(dir_.file("log.txt").c_str());
      const stdout_to_file terminal(dir_.file("terminal.txt"), r.buffering, buffer_size);
      reset_run_state();
      kr_output::set_write_out_clock(&test_clock);
      open_unit(log_unit, "log.txt");
      set_log_mode('b');
      std::size_t log_size = 0;
      for (const std::string& m : r.messages) {
        kr_output::out(m);
        shown = test_support::file_bytes(dir_.file("terminal.txt"));
        logged = test_support::file_bytes(dir_.file("log.txt"));
        const bool held = r.buffering == _IOLBF ? logged == shown : logged.compare(0, shown.size(), shown) == 0;
        if (!held) unheld.push_back(m.substr(0, 40));
        if (logged.size() != log_size) ++log_writes;
        log_size = logged.size();
        total_bytes = shown.size();
      }
      kr_output::write_out();
      shown = test_support::file_bytes(dir_.file("terminal.txt"));
      logged = test_support::file_bytes(dir_.file("log.txt"));
    }
    // Standard output is the test's again: what fails below shows.
    EXPECT_EQ(unheld, std::vector<std::string>()) << "messages after which the LOG lacked what the terminal showed";
    EXPECT_EQ(logged, shown);
    std::size_t expected_lines = 0;
    for (const std::string& m : r.messages) {
      std::size_t breaks = 0;
      for (std::size_t at = m.find("\\\\n"); at != std::string::npos; at = m.find("\\\\n", at + 1)) ++breaks;
      expected_lines += breaks + 1;
    }
    EXPECT_EQ(lines_of(shown).size(), expected_lines);
    if (r.buffering == _IOFBF) {
      // Once each time the buffer leaves, and a few more (a long line).
      EXPECT_LE(log_writes, static_cast<int>(total_bytes / buffer_size) + 4);
      EXPECT_LT(log_writes, static_cast<int>(r.messages.size()) / 10);
    } else {
      EXPECT_EQ(log_writes, static_cast<int>(r.messages.size()));
    }
  }
}

// The LOG's lines wait (with the LOG alone, 64 KiB at most) until a
// write-out, which writes all of them: one comes when a message finds the
// last write-out (or the LOG's first line) a second old or more, with the
// LOG alone one when 64 KiB wait, and with the terminal into a file one
// before standard output's buffer (64 KiB here) leaves. 1,000 messages of
// 101 bytes in the LOG (its blank and line end with them): 64 KiB wait
// after 649 of them (649 x 101 = 65,549; 648 x 101 = 65,448), and the
// 649th line would not fit in standard output's buffer after 648. The
// clock is moved just before the messages a row names (1-based); a row
// lists the messages after which the LOG's file had grown.
TEST_F(KrOutputTest, TheLogIsWrittenOutASecondAfterTheLastWriteOutOrWhenMuchWaits) {
  using std::chrono::milliseconds;
  constexpr int messages = 1000;
  constexpr std::size_t line_bytes = 101;
  struct row {
    const char* name;
    char log_mode;
    milliseconds step;
    std::vector<int> moved_at;    // the clock moves on by `step` before these messages
    std::vector<int> written_at;  // the LOG's file grows after these messages
  };
  const std::vector<int> each_hundredth = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  const std::vector<row> rows = {
      {"the LOG alone, the clock still", 'l', milliseconds(0), {}, {649}},
      {"the LOG alone, just under a second", 'l', milliseconds(999), {400}, {649}},
      {"the LOG alone, a second", 'l', milliseconds(1000), {400}, {400}},
      {"the LOG alone, a second after each hundred", 'l', milliseconds(1000), each_hundredth, each_hundredth},
      {"a second counts from the last write-out", 'l', milliseconds(600), {300, 400, 700}, {400}},
      {"the terminal into a file, the clock still", 'b', milliseconds(0), {}, {649}},
      {"the terminal into a file, a second", 'b', milliseconds(1000), {400}, {400}},
      {"the terminal into a file, a second after each hundred", 'b', milliseconds(1000), each_hundredth,
       each_hundredth},
  };
  const std::string line(99, 'x');
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<int> written_at;
    std::vector<std::string> unheld;  // terminal bytes the LOG did not hold, by message
    std::size_t logged_at_end = 0;
    std::string shown_at_end;
    std::string logged_whole;
    {
      fio::close_all();
      std::remove(dir_.file("log.txt").c_str());
      const stdout_to_file terminal(dir_.file("terminal.txt"), _IOFBF, 64 * 1024);
      reset_run_state();
      kr_output::set_write_out_clock(&test_clock);
      open_unit(log_unit, "log.txt");
      set_log_mode(r.log_mode);
      std::size_t log_size = 0;
      std::size_t shown_size = 0;
      for (int k = 1; k <= messages; ++k) {
        if (std::find(r.moved_at.begin(), r.moved_at.end(), k) != r.moved_at.end()) g_test_now += r.step;
        kr_output::out(line);
        const std::size_t now_logged = file_size(dir_.file("log.txt"));
        const std::size_t now_shown = file_size(dir_.file("terminal.txt"));
        if (now_logged != log_size) written_at.push_back(k);
        if (now_shown != shown_size) {
          const std::string shown = test_support::file_bytes(dir_.file("terminal.txt"));
          if (test_support::file_bytes(dir_.file("log.txt")).compare(0, shown.size(), shown) != 0) {
            unheld.push_back(std::to_string(k));
          }
        }
        log_size = now_logged;
        shown_size = now_shown;
      }
      logged_at_end = log_size;
      kr_output::write_out();
      shown_at_end = test_support::file_bytes(dir_.file("terminal.txt"));
      logged_whole = test_support::file_bytes(dir_.file("log.txt"));
    }
    // Standard output is the test's again: what fails below shows.
    EXPECT_EQ(written_at, r.written_at);
    EXPECT_EQ(logged_at_end, (r.written_at.empty() ? 0 : r.written_at.back()) * line_bytes);
    EXPECT_EQ(unheld, std::vector<std::string>()) << "messages after which the terminal showed lines the LOG lacked";
    EXPECT_EQ(logged_whole.size(), messages * line_bytes);
    EXPECT_EQ(shown_at_end, r.log_mode == 'l' ? std::string() : logged_whole);
  }
}

// The end of the process writes out the LOG before standard output's last
// lines leave.
TEST_F(KrOutputTest, TheLogIsWrittenOutBeforeTheLastLinesAtTheEnd) {
  std::string shown;
  std::string logged;
  {
    fio::close_all();
    const stdout_to_file terminal(dir_.file("terminal.txt"), _IOFBF, 1024);
    reset_run_state();
    open_unit(log_unit, "log.txt");
    set_log_mode('b');
    kr_output::out("the first line");
    kr_output::out("the last line");
    try {
      termination::end_process(0);
    } catch (const termination::run_stop&) {
    }
    shown = test_support::file_bytes(dir_.file("terminal.txt"));
    logged = test_support::file_bytes(dir_.file("log.txt"));
  }
  EXPECT_EQ(shown, " the first line\n the last line\n");
  EXPECT_EQ(logged, shown);
}

}  // namespace
