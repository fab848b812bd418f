#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::lines_of;
using test_support::run_captured;

using words = std::vector<std::string>;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    process_args::set(words{});
  }
  void TearDown() override {
    process_args::set(words{});
    fio::close_all();
    reset_run_state();
  }

  // Parses the words as the program's command line.
  test_support::run_result parse(const words& args, std::string_view progname = "QGPROG") {
    process_args::set(args);
    return run_captured([&] { krpcml(progname, st_); });
  }

  static std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
  // The extra words kept, with their lengths.
  static std::vector<std::pair<std::string, std::int32_t>> extra_words() {
    const auto& v = krbas1::vars();
    std::vector<std::pair<std::string, std::int32_t>> out;
    for (std::int32_t i = 0; i < v.pgnumotherwordscommandline; ++i) {
      out.emplace_back(trimmed(v.pgotherwordscommandline[static_cast<std::size_t>(i)].view()),
                       v.lenpgotherwordscmdline[static_cast<std::size_t>(i)]);
    }
    return out;
  }

  std::string st_ = std::string(70, ' ');
};

TEST_F(CommandLineTest, JoiningTheArguments) {
  struct row {
    words args;
    std::string joined;
  };
  const std::vector<row> rows = {
      {{"-cmf", "sim.cmf"}, "  -cmf sim.cmf"},
      {{"-cmf", "my run.cmf", "nosim"}, "  -cmf \"my run.cmf\" nosim"},
      {{"--trace=2", "-p1=10.5"}, "  -p1=10.5"},
      {{"-sti", "a.sti", "--trace"}, "  -sti a.sti"},
      {{}, ""},
  };
  for (const auto& r : rows) {
    process_args::set(r.args);
    std::string line(1024, '#');
    krcml(line, st_);
    EXPECT_EQ(line, fixed_text::pad(r.joined, 1024));
  }
  // What does not fit is cut.
  process_args::set(words{std::string(20, 'a'), std::string(20, 'b')});
  std::string shorter(30, '#');
  krcml(shorter, st_);
  EXPECT_EQ(shorter, "  " + std::string(20, 'a') + " " + std::string(7, 'b'));
}

TEST_F(CommandLineTest, AcceptedCommandLines) {
  struct row {
    words args;
    bool cmf, sti, log, lon;
    std::string cmdfil, stifil, logfil;
    std::vector<std::pair<std::string, std::int32_t>> extra;
    bool recovery;
  };
  const std::vector<row> rows = {
      {{"-cmf", "sim.cmf", "-p1=10.5", "nosim"},
       true, false, false, false, "sim.cmf", "", "", {{"-p1=10.5", 8}, {"nosim", 5}}, false},
      {{"-cmf", "my run.cmf"}, true, false, false, false, "my run.cmf", "", "", {}, false},
      {{"-CMF", "Sim.CMF"}, true, false, false, false, "Sim.CMF", "", "", {}, false},
      {{"-cmfx", "sim.cmf"}, false, false, false, false, "", "", "", {{"-cmfx", 5}, {"sim.cmf", 7}}, true},
      {{"-logfile", "x"}, false, false, false, false, "", "", "", {{"-logfile", 8}, {"x", 1}}, true},
      {{"-sti", "a.sti", "-log", "%sti"}, false, true, true, false, "", "a.sti", "a.log", {}, false},
      {{"-sti", "run.a.sti", "-lon", "#STI.txt"}, false, true, false, true, "", "run.a.sti", "run.a.txt", {}, false},
      {{"-cmf", "sim.cmf", "-log", "%CMF"}, true, false, true, false, "sim.cmf", "", "sim.log", {}, false},
      {{"-cmf", "sim.cmf", "-lon", "#cmf.lg"}, true, false, false, true, "sim.cmf", "", "sim.lg", {}, false},
      {{"-log", "run.log"}, false, false, true, false, "", "", "run.log", {}, true},
      {{"-lon", "Run.LOG"}, false, false, false, true, "", "", "Run.LOG", {}, true},
      {{"--trace=2", "nosim"}, false, false, false, false, "", "", "", {{"nosim", 5}}, true},
      {{"with blank"}, false, false, false, false, "", "", "", {{"with blank", 10}}, true},
      {{"-p1=\"a", "b\""}, false, false, false, false, "", "", "", {{"-p1=a b", 7}}, true},
      {{"-P1=\"ABC\"", "x"}, false, false, false, false, "", "", "", {{"-P1=ABC", 7}, {"x", 1}}, true},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const auto out = parse(r.args);
    ASSERT_FALSE(out.stopped) << r.args.front() << out.out;
    const auto& v = krbas1::vars();
    EXPECT_EQ(v.cmfcml, r.cmf) << r.args.front();
    EXPECT_EQ(v.sticml, r.sti) << r.args.front();
    EXPECT_EQ(v.logcml, r.log) << r.args.front();
    EXPECT_EQ(v.loncml, r.lon) << r.args.front();
    EXPECT_EQ(trimmed(v.cmdfil.view()), r.cmdfil);
    EXPECT_EQ(trimmed(v.stifil.view()), r.stifil);
    EXPECT_EQ(trimmed(v.logfil.view()), r.logfil);
    EXPECT_EQ(extra_words(), r.extra) << r.args.front();
    EXPECT_EQ(krrec(st_), r.recovery) << r.args.front();
    EXPECT_FALSE(krsil(st_));
    EXPECT_EQ(st_, std::string(70, ' '));
  }
}

TEST_F(CommandLineTest, JoinedLineIsKept) {
  const auto r = parse({"-cmf", "my run.cmf", "--trace=3", "nosim"});
  ASSERT_FALSE(r.stopped);
  const auto& line = krbas1::vars().krcommandline;
  EXPECT_EQ(line.view(), fixed_text::pad("  -cmf \"my run.cmf\" nosim", 2048));
}

TEST_F(CommandLineTest, ValueWithBlanksIsReported) {
  const auto r = parse({"-p1=\"a", "b\"", "nosim"});
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(r.out, " LenThisWord for word '-p1=a b' is 7 [2]\n");
  EXPECT_EQ(extra_words(), (std::vector<std::pair<std::string, std::int32_t>>{{"-p1=a b", 7}, {"nosim", 5}}));
}

TEST_F(CommandLineTest, SilentAndLogOnly) {
  // A LOG in use, as start-up leaves it.
  const test_support::temp_dir tmp;
  const fs::path file = tmp.path() / "command_line_test.log";
  fio::open_spec spec;
  spec.name = file.string();
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(77, spec), 0);
  struct row {
    words args;
    char mode;
    bool silent;
  };
  for (const row& c : {row{{"-los", "run.log"}, 'l', true}, row{{"-lon", "run.log"}, 'b', false},
                       row{{"-LOS", "run.log"}, 'l', true}, row{{}, 'b', false}}) {
    krslog(true, 77, "b", st_);
    krssil(!c.silent, st_);  // the parse sets it either way
    const auto r = parse(c.args);
    ASSERT_FALSE(r.stopped) << r.out;
    char mode = ' ';
    std::int32_t unit = 0;
    krlog(mode, unit, st_);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(unit, 77);
    EXPECT_EQ(krsil(st_), c.silent);
    EXPECT_EQ(krbas1::vars().loncml, !c.args.empty());
  }
  fio::close(77);
  fs::remove(file);
  // An empty command line keeps nothing.
  EXPECT_EQ(krbas1::vars().pgnumotherwordscommandline, 0);
  EXPECT_TRUE(krbas1::vars().krcommandline.blank());
}

TEST_F(CommandLineTest, FifteenExtraWordsAreAllowed) {
  words args;
  for (int i = 1; i <= 15; ++i) args.push_back("w" + std::to_string(i));
  auto r = parse(args);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(krbas1::vars().pgnumotherwordscommandline, 15);
  EXPECT_EQ(extra_words().back(), (std::pair<std::string, std::int32_t>{"w15", 3}));

  args.push_back("w16");
  reset_run_state();
  r = parse(args);
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines_of(r.out).front(), "  %% Found w16 on the Command line") << r.out;
  EXPECT_NE(r.out.find("(E-Too many extra words on the Command line)"), std::string::npos) << r.out;
}

TEST_F(CommandLineTest, RefusedCommandLines) {
  struct row {
    words args;
    std::string printed;
    std::string status;
    std::string progname = "QGPROG";
  };
  const std::vector<row> rows = {
      {{"-in=data.har"}, " %% Found -in=data.har on the Command line",
       "E-No -in=<filename> allowed on the Command line here"},
      {{"-OUT=x.har"}, " %% Found -OUT=x.har on the Command line",
       "E-No -out=<filename> allowed on the Command line here"},
      {{"nosim", "-cmf"}, " %% Expected a file name to follow '-cmf' on the command line.",
       "E-File name missing on command line"},
      {{"-LOS"}, " %% Expected a file name to follow '-los' on the command line.",
       "E-File name missing on command line"},
      {{"-sti", "a", "-sti", "b"}, " %% \"-sti\" appears twice on the command line.",
       "E-Repeated key on command line"},
      {{"-cmf", "a", "-cmf", "b"}, " %% \"-cmf\" appears twice on the command line.",
       "E-Repeated key on command line"},
      {{"-log", "a", "-log", "b"}, " %% \"-log\" appears twice on the command line.",
       "E-Repeated key on command line"},
      {{"-lon", "a", "-los", "b"}, " %% \"-lon\" appears twice on the command line.",
       "E-Repeated key on command line"},
      {{"-sti", "a", "-cmf", "b"}, " %% Both \"-sti\" and \"-cmf\" appear on the command line.",
       "E-sti and cmf both on command line"},
      {{"-cmf", "a", "-sti", "b"}, " %% Both \"-sti\" and \"-cmf\" appear on the command line.",
       "E-sti and cmf both on command line"},
      {{"-log", "a.log", "-lon", "b.log"}, " %% Both \"-log\" and \"-lon\" appear on the command line.",
       "E-log and lon both on command line"},
      {{"-los", "a.log", "-log", "b.log"}, " %% Both \"-log\" and \"-lon\" appear on the command line.",
       "E-log and lon both on command line"},
      {{"-cmf", "a.cmf"}, " %% \"-cmf\" cannot appear on the command line with this program.",
       "E-\"-cmf\" not allowed here on command line", "OTHER "},
      {{"-log", "%sti", "-sti", "a.sti"}, " %% \"-log %sti\" can only appear after \"-sti\" part of the command line.",
       "E-Need \"-sti\" first"},
      {{"-lon", "#cmf.txt"}, " %% \"-log #cmf.txt\" can only appear after \"-cmf\" part of the command line.",
       "E-Need \"-cmf\" first"},
      {{"-p1=\"abc"}, " %% Processing command line. Did not find matching \" after -p1=\"abc.",
       "E-Did not find matching \" after -p1=\"abc"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const auto out = parse(r.args, r.progname);
    ASSERT_TRUE(out.stopped) << r.args.front();
    EXPECT_EQ(out.status, 1) << r.args.front();
    const auto lines = lines_of(out.out);
    // Terminal records begin with one blank.
    const int printed = test_support::find_line(lines, " " + r.printed);
    EXPECT_GE(printed, 0) << r.args.front() << "\n" << out.out;
    // The printed line follows an empty record where the message begins with a new line.
    if (r.printed.find("Found") == std::string::npos) {
      ASSERT_GE(printed, 1) << out.out;
      EXPECT_EQ(lines[static_cast<std::size_t>(printed - 1)], " ");
    }
    EXPECT_NE(out.out.find("(ERROR RETURN FROM ROUTINE:KRPCML)"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("(" + r.status + ")"), std::string::npos) << r.args.front() << "\n" << out.out;
  }
}

TEST_F(CommandLineTest, LowerTableLimitIsRespected) {
  // Allowing more words than the table holds keeps at most 20.
  krbas1::vars().pgmaxotherwordscommandline = 30;
  words args;
  for (int i = 1; i <= 21; ++i) args.push_back("w" + std::to_string(i));
  process_args::set(args);
  const auto r = run_captured([&] { krpcml("QGPROG", st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-Too many extra words on the Command line)"), std::string::npos) << r.out;
  EXPECT_EQ(krbas1::vars().pgnumotherwordscommandline, 21);
}

TEST_F(CommandLineTest, OddArgumentsNeverCrash) {
  struct row {
    words args;
    bool stops;
  };
  const std::vector<row> rows = {
      {{"\"abc"}, false},                      // unmatched quote: reported by the word scanner
      {{"\""}, false},
      {{""}, false},                           // an empty argument
      {{"   "}, false},
      {{std::string(2000, 'x')}, false},       // cut to 512 characters, then kept
      {{"-cmf", "\"unclosed"}, true},          // the scanner reports the quote: no file name
      {{"a \"b"}, false},                      // a blank and a quote inside one argument
      {{"-sti", std::string(600, 's')}, true},  // a file name too long: refused, not cut
      {{"-p=\"", "x"}, true},                  // a value quote that never closes
      {{"-", "--", "-=", "-\"\""}, false},
  };
  for (const auto& r : rows) {
    reset_run_state();
    const auto out = parse(r.args);
    EXPECT_EQ(out.stopped, r.stops) << r.args.front() << "\n" << out.out;
    if (out.stopped) {
      EXPECT_EQ(out.status, 1);
    }
  }
  // A name longer than a file name is refused, naming the limit, never cut
  // to the name of another file.
  reset_run_state();
  const auto out = parse({"-sti", std::string(600, 's')});
  EXPECT_NE(out.out.find("is 600 characters long"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("file names of at most 512 characters"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("(E-File name too long)"), std::string::npos) << out.out;
  EXPECT_EQ(fixed_text::trim_right(krbas1::vars().stifil.view()), "");
}

}  // namespace
