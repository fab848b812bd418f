// Opening the Auxiliary files beside the program, the release, compiler and
// creation-date checks, the informative program line and the scratch
// directory name.
#include "runfiles/aux_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "model/qgprog.h"
#include "runfiles/axs_splitting.h"
#include "startup/file_open.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

using json = nlohmann::json;
using test_support::run_captured;

// The model is read from disk again at each call, so a test may change its copy without touching
// another's. json::parse throws when the file cannot be read, which fails the test before anything
// is written.
json tiny_model() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  return json::parse(in);
}
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

class AuxOpenTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    // No pause between attempts at opening, since some tests name files that are not there. The
    // tests that call reset_run_state and then look for missing names set it again.
    file_open::vars().retry_wait_ms = 0;
    // The guard is made before setenv, so that what it keeps is the value from before the test.
    tmpdir_.emplace("TMPDIR");  // put back as it was (the test run's own folder)
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  // Left to the destructors, tmpdir_ would outlive dir_, being declared before it, and TMPDIR
  // would name the folder of a dir_ already gone. The reset here puts the variable back first.
  void TearDown() override {
    tmpdir_.reset();
    unit_pool_fixture::TearDown();
  }
  std::optional<test_support::env_guard> tmpdir_;
  // The model's files written as <dir>/prog.axs and prog.axt; the program's
  // path is <dir>/prog.
  void write(const json& m) {
    // The writer's unit 1070 is kept apart from the 1061 on which open_axt then reads the result.
    aux_writer::write_aux_files(m, dir_.file("prog"), 1070);
    auto& kb = krbas1::vars();
    kb.programfullpathnameknown = true;
    // The files keep the stem "prog" whatever program_name_ holds, so a test can change the
    // program's path alone. program_name_ must be set before write is called.
    kb.programfullpathname = dir_.file(program_name_);
  }
  // Needs a write beforehand. The unit is fixed, so a test that opens in a loop closes it with
  // close_har at the end of each round, before the next write replaces the file.
  std::int32_t open_axt() {
    const std::int32_t u = 1061;
    har_test::open_har(u, dir_.file("prog.axt"), false);
    return u;
  }
  std::string program_name_ = "prog";
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(AuxOpenTest, FilesBesideTheProgramAreOpenedWithHeadingsAndCreationLine) {
  write(tiny_model());
  // "trov" is not the stem of the files on disk. Finding "prog" in both names after the call shows
  // that they were taken from the program's path and not from what was passed in.
  std::string axsfil = fixed_text::pad("trov", 512);
  std::string axtfil = fixed_text::pad("trov", 512);
  std::int32_t axsun = 0, axtun = 0;
  bool axsop = false, axtop = false;
  const auto r = run_captured(
      [&] { aux_open::qgoaxf("qg", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), st_); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(axsop);
  EXPECT_TRUE(axtop);
  EXPECT_EQ(trim(axsfil), dir_.file("prog"));
  EXPECT_EQ(trim(axtfil), dir_.file("prog"));
  const auto lines = test_support::lines_of(r.out);
  const int a = test_support::find_line(lines, "  Auxiliary Statement File");
  // A heading that is not found gives a negative index, so this must end the test before lines[a +
  // 1] is read. The search for the Table file's heading starts from a, which also checks the order
  // of the two headings.
  ASSERT_GE(a, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(a + 1)], "  ---------------------");
  const int b = test_support::find_line(lines, "  Auxiliary Table File", a);
  ASSERT_GT(b, a);
  EXPECT_GE(test_support::find_line(lines, " Auxiliary Table File was created by QORVA " +
                                               std::string(trov::datepg), b),
            b);
  // The Statement file is open for the run at its start.
  EXPECT_TRUE(fio::is_open(axsun));
  // The list holds the Statement file's unit alone; the Table file, though open too, has no place
  // in it.
  EXPECT_EQ(axs_splitting::vars().unit_list, (std::vector<std::int32_t>{axsun}));
}

TEST_F(AuxOpenTest, ProgramPathEndingInExeIsCutAndMissingFileStops) {
  program_name_ = "prog.EXE";
  write(tiny_model());
  std::string axsfil = fixed_text::pad("trov", 512);
  std::string axtfil = fixed_text::pad("trov", 512);
  std::int32_t axsun = 0, axtun = 0;
  bool axsop = false, axtop = false;
  aux_open::qgoaxf("qg", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), st_);
  EXPECT_EQ(trim(axsfil), dir_.file("prog"));

  // A program whose Auxiliary files are not beside it.
  reset_run_state();
  std::int32_t u = 0;
  // The reset undoes what SetUp prepared, and qgoaxf chooses its units itself, so the units are
  // begun again here. Tests that open on the fixed unit 1061 do without this.
  krunit("begin", u, st_);
  // Set by hand instead of through write, so that no files of the stem "other" come into being;
  // those of "prog" are still in the folder and must not be picked up.
  krbas1::vars().programfullpathnameknown = true;
  krbas1::vars().programfullpathname = dir_.file("other");
  const auto r = run_captured(
      [&] { aux_open::qgoaxf("qg", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  // Both files of this stem are missing, and the message is about the Statement file, the first of
  // the pair.
  EXPECT_NE(r.out.find("%% Unable to open Auxiliary Statement file: " + dir_.file("other") + ".axs"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(E-Unable to open Auxiliary Statement file)"), std::string::npos);
}

// The interpreting solver without a Command file asks for the Statement
// file's name (its suffix appended), asking again after a name that does not
// open, and opens the Table file of the same stem; a refusal to give another
// name, or a Table file missing beside the Statement file, stops the run.
TEST_F(AuxOpenTest, SolverWithoutCommandFileAsksForTheStatementFile) {
  write(tiny_model());
  // The "mv" program looks for the suffixes .mvs and .mvt. The same written contents serve under
  // the new names, so no second model is needed.
  std::filesystem::rename(dir_.file("prog.axs"), dir_.file("prog.mvs"));
  std::filesystem::copy_file(dir_.file("prog.axt"), dir_.file("prog.mvt"));
  struct row {
    std::string answers;
    const char* status;  // empty: no stop
  };
  // In the first row "nosuch" does not open, the blank line agrees to another try and "prog" then
  // opens prog.mvs. In the second the answer "n" declines, and the run stops with the status
  // given.
  const std::vector<row> rows = {
      {dir_.file("nosuch") + "\n\n" + dir_.file("prog") + "\n", ""},
      {dir_.file("nosuch") + "\nn\n", "E-MOVRIK Statement file not opened"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    st_.assign(70, ' ');
    std::int32_t u = 0;
    krunit("begin", u, st_);
    file_open::vars().retry_wait_ms = 0;
    krsrec(true, st_);
    std::string axsfil = fixed_text::pad("trov", 512);
    std::string axtfil = fixed_text::pad("trov", 512);
    std::int32_t axsun = 0, axtun = 0;
    bool axsop = false, axtop = false;
    test_support::stdin_text in;
    in.set(r.answers);
    const auto out = run_captured(
        [&] { aux_open::qgoaxf("mv", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), st_); });
    // Standard input is put back before the checks, because the refusal row leaves the round early
    // through continue.
    in.restore();
    EXPECT_EQ(out.stopped, *r.status != 0) << r.answers << out.out;
    EXPECT_NE(out.out.find(" MOVRIK STATEMENT FILE"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("(The suffix '.mvs' will be appended automatically to your input.)"), std::string::npos)
        << out.out;
    if (*r.status != 0) {
      EXPECT_TRUE(st_.starts_with(r.status)) << st_;
      continue;
    }
    EXPECT_TRUE(axsop && axtop);
    EXPECT_EQ(trim(axsfil), dir_.file("prog"));
    EXPECT_EQ(trim(axtfil), dir_.file("prog"));
    EXPECT_TRUE(fio::is_open(axsun) && fio::is_open(axtun));
    EXPECT_EQ(axs_splitting::vars().unit_list, (std::vector<std::int32_t>{axsun}));
    EXPECT_NE(out.out.find("MOVRIK Table File was created by QORVA " + std::string(trov::datepg)), std::string::npos)
        << out.out;
    // The heading printed for the "qg" program must not appear beside the solver's own.
    EXPECT_EQ(out.out.find(" Auxiliary Statement File"), std::string::npos);
  }
  // Without its Table file beside it.
  std::filesystem::remove(dir_.file("prog.mvt"));
  reset_run_state();
  st_.assign(70, ' ');
  std::int32_t u = 0;
  krunit("begin", u, st_);
  file_open::vars().retry_wait_ms = 0;
  std::string axsfil = fixed_text::pad("trov", 512), axtfil = axsfil;
  std::int32_t axsun = 0, axtun = 0;
  bool axsop = false, axtop = false;
  test_support::stdin_text in;
  // One name and no further answers: the Statement file opens at once, and the stop comes from the
  // Table file, whose absence leads to no new question. Hence axtop stays false below.
  in.set(dir_.file("prog") + "\n");
  const auto out = run_captured(
      [&] { aux_open::qgoaxf("mv", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), st_); });
  in.restore();
  EXPECT_TRUE(out.stopped) << out.out;
  EXPECT_FALSE(axtop);
  EXPECT_TRUE(st_.starts_with("E-MOVRIK Table file not opened")) << st_;
}

// The creation texts: equal texts pass with the program's creation line only;
// a Statement file of another time, or a program of another time, stops.
TEST_F(AuxOpenTest, CreationDatesAreCompared) {
  struct date_case {
    std::string axs;      // creation text of the Statement file
    std::string program;  // the program's
    std::string status;   // blank: passes
  };
  const std::string d = std::string(trov::datepg);
  // Trailing blanks make no difference in the first case. In the second the Statement file's text
  // differs from the Table file's; in the third the two files agree and the program's text is the
  // odd one out.
  const std::vector<date_case> cases = {
      {d + "   ", d, ""},
      {"at 15:22:06 on 12-JUL-2021", d, "E-AX date problem"},
      {d, "at 09:00:00 on 13-JUL-2021", "E-PG date problem"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    json m = tiny_model();
    m["created_axs"] = c.axs;
    write(m);
    const auto u = open_axt();
    std::string datext(40, ' ');
    std::string st(70, ' ');
    const auto r = run_captured([&] { aux_open::qgcaxd("qg", c.axs, datext, u, c.program, st); });
    // Checked in the stopping cases as well, so the program's line has to be printed before a date
    // problem ends the run.
    EXPECT_NE(r.out.find("[This QG-program was created by QORVA " + c.program + ".]"), std::string::npos);
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(trim(datext), d);
    } else {
      EXPECT_TRUE(r.stopped) << c.status;
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << r.out;
    }
    har_test::close_har(u);
  }
  // The message of a changed creation date names both texts.
  reset_run_state();
  json m = tiny_model();
  write(m);
  const auto u = open_axt();
  std::string datext(40, ' ');
  // The files on disk both carry the model's own date here. The differing text is passed as the
  // argument alone, which shows that qgcaxd compares the text it is given with the one it reads
  // from the Table file.
  const auto r = run_captured([&] { aux_open::qgcaxd("qg", "at 10:00:00 on 01-JAN-2020", datext, u, d, st_); });
  EXPECT_NE(r.out.find(" %% Auxiliary files were created at different times."), std::string::npos);
  EXPECT_NE(r.out.find(" AXS file was created at 10:00:00 on 01-JAN-2020 while"), std::string::npos);
  EXPECT_NE(r.out.find(" AXT was created " + d + "."), std::string::npos);
}

TEST_F(AuxOpenTest, ReleaseCompilerAndGenerationMarker) {
  struct id_case {
    json change;
    std::string status;
    int exit;
  };
  // The first case changes nothing and proves that the unaltered model passes, so each later stop
  // is due to its one changed key.
  const std::vector<id_case> cases = {
      {json::object(), "", 0},
      {{{"release", 120000}}, "E-QORVA and libraries from different KORAMEL releases", 1},
      {{{"compiler", "OTHER "}}, "E-QORVA and EXE built with different compilers", 1},
      {{{"generation", "n"}}, "E-Old QG-program linked with current libraries", 1},
      {{{"generation", "x"}}, "E-Unexpected CH90CD", 1},  // a damaged Table file
  };
  for (const auto& c : cases) {
    reset_run_state();
    json m = tiny_model();
    for (const auto& [k, v] : c.change.items()) m[k] = v;
    write(m);
    const auto u = open_axt();
    std::string st(70, ' ');
    std::string datext(40, ' ');
    // Both checks run in one capture, and a stop in qgcgrn keeps qgcaxd from being reached; the
    // test does not tell which of them refuses. The dates passed are equal, so they cannot be the
    // cause.
    const auto r = run_captured([&] {
      aux_open::qgcgrn(u, st);
      aux_open::qgcaxd("qg", trov::datepg, datext, u, trov::datepg, st);
    });
    EXPECT_EQ(r.stopped, !c.status.empty()) << r.out;
    if (!c.status.empty()) {
      EXPECT_EQ(r.status, c.exit) << c.status;
      EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << r.out;
    }
    har_test::close_har(u);
  }
}

TEST_F(AuxOpenTest, InformativeProgramLine) {
  struct line_case {
    std::string qvt, sti, line;
  };
  // The third case is fitted to the 70 characters of the line: 20 up to the bracket, 37 letters q,
  // 6 for "...qvt" and 7 for ",<sti>]" make exactly 70. The 60-character file name is cut to get
  // there, and the second name gives way to a mark.
  const std::vector<line_case> cases = {
      {"/work/trov.qvt", "/work/trov.sti", "<trov 12-JUL-2021> [trov.qvt,trov.sti]"},
      {"/work/trov.qvt", "", "<trov 12-JUL-2021> [trov.qvt]"},
      {"/w/" + std::string(56, 'q') + ".qvt", "/w/trov.sti",
       "<trov 12-JUL-2021> [" + std::string(37, 'q') + "...qvt,<sti>]"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    json m = tiny_model();
    m["qvt"] = c.qvt;
    m["sti"] = c.sti;
    write(m);
    const auto u = open_axt();
    std::string line(70, ' ');
    const auto r = run_captured(
        [&] { aux_open::qgipnv("qg", "<trov 12-JUL-2021 (a QORVA-generated program)>", u, line, st_); });
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(trim(line), c.line);
    // The message keeps the full path, while the short line above drops the folders.
    EXPECT_NE(r.out.find("[QORVA file used here is \"" + c.qvt + "\".]"), std::string::npos) << r.out;
    if (c.sti.empty()) {
      EXPECT_NE(r.out.find("[No QORVA STI file used when QORVA was run.]"), std::string::npos);
    }
    // The names the reports of the statements give.
    EXPECT_EQ(qgbas1::vars().qvtfilename.trimmed(), c.qvt);
    EXPECT_EQ(qgbas1::vars().qorvastifilename.trimmed(), c.sti);
    har_test::close_har(u);
  }
}

TEST(AbtpnvTest, ShortFormsAndMonths) {
  reset_run_state();
  std::string st(70, ' ');
  std::string out(70, ' ');
  aux_open::abtpnv("qg", "<trov 12-JUL-2021 (a QORVA-generated program)>", out, st);
  EXPECT_EQ(trim(out), "<trov 12-JUL-2021>");
  // The same out is used again, and this text is shorter than the one before it, so a remainder of
  // the earlier result would show in the comparison.
  aux_open::abtpnv("qg", "<other line>", out, st);
  EXPECT_EQ(trim(out), "<other line>");
  aux_open::abtpnv("mv", "<KORAMEL MOVRIK Version 12.1 July 2021>", out, st);
  EXPECT_EQ(trim(out), "<MOVRIK v12.1 Jul 2021>");
  // All five words are needed, the word "Version" among them.
  for (const char* line : {"<KORAMEL MOVRIK Release 12.1 July 2021>", "<KORAMEL MOVRIK Version 12.1 July 21>",
                           "<KORAMEL MOVRIK Version 12.1 Jxly 2021>", "<KORAMEL 12 Version 12.1 July 2021>"}) {
    // Each line breaks one condition: the word "Version", a four-figure year, a known month, or a
    // name where "12" stands. A line that does not fit is handed back unchanged.
    aux_open::abtpnv("mv", line, out, st);
    EXPECT_EQ(trim(out), line);
  }
  struct month_case {
    std::string in, out;
    bool found;
  };
  for (const auto& c : std::vector<month_case>{
           {"Jul", "Jul", true}, {"JULY", "Jul", true}, {"july", "Jul", true}, {"Jull", "Jul", true},
           {"Sept.", "Sep", true}, {"12", "12 ", false}}) {
    // Both results start out wrong, the flag reversed and the text as question marks, so ssmnth
    // has to set them itself. For "12" no month is found and the input comes back padded to three
    // characters.
    bool found = !c.found;
    std::string sm(3, '?');
    aux_open::ssmnth(c.in, found, sm, st);
    EXPECT_EQ(sm, c.out) << c.in;
    EXPECT_EQ(found, c.found) << c.in;
  }
}

TEST(ScratchDirTest, StemCutOnlyInTheFileNamePart) {
  struct dir_case {
    std::string cmf, dir;
  };
  // The cut is made at the last dot of the file name, so "base.alt.cmf" keeps "base.alt", and the
  // dot in the folder "runs.old" is left alone. A name that is all suffix leaves an empty stem,
  // which is written as one blank.
  for (const auto& c : std::vector<dir_case>{{"sim1.cmf", "sim1-xxkrxxx"},
                                             {"/runs/base.alt.cmf", "/runs/base.alt-xxkrxxx"},
                                             {"/runs.old/sim", "/runs.old/sim-xxkrxxx"},
                                             {".cmf", " -xxkrxxx"}}) {
    reset_run_state();
    std::string st(70, ' ');
    // Has to follow the reset, which would clear the mark that a Command file is in use.
    krscmf(true, st);
    krbas1::vars().cmdfil = c.cmf;
    aux_open::qgfindscrdir(st);
    EXPECT_EQ(trim(aux_open::vars().progscratchdir), trim(c.dir)) << c.cmf;
    if (c.cmf == ".cmf") {
      // Compares the nine characters from the very start of the field, so that the leading blank
      // counts.
      EXPECT_EQ(aux_open::vars().progscratchdir.substr(0, 9), c.dir);
    }
  }
  // Without a Command file nothing is named.
  reset_run_state();
  std::string st(70, ' ');
  aux_open::qgfindscrdir(st);
  EXPECT_EQ(trim(aux_open::vars().progscratchdir), "");
}

}  // namespace
