// Environment files: a closure saved by the Command file's
// "save environment file" statement, or by the "save" modification command,
// is taken back by "take closure from environment file" with the same
// letters, counts and lists.
#include "closure/environment_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "closure/closure_commands.h"
#include "closure/closure_setup.h"
#include "closure/list_forms.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/seq_layout.h"
#include "startup/unit_pool.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/krcm.h"

namespace {

using test_support::run_captured;
using text15 = fixed_text::text<15>;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The tiny model's condensed system: p(COM) 3, x(COM,REG) 6; 6 equations.
class EnvironmentFileTest : public test_support::unit_pool_fixture {
 protected:
  // Several tests call SetUp and TearDown by hand for each row of a loop, on top of the calls the
  // framework makes around the test body. Both must therefore bear being run more than once in a
  // row on the same fixture object.
  void SetUp() override {
    unit_pool_fixture::SetUp();
    std::string st(70, ' ');
    krscmf(true, st);
    krsrec(false, st);
  }
  // A member, so it lives as long as the test and is not renewed when a loop calls SetUp again.
  // Files written for one row are still there for the next, which is why the names below carry the
  // layout.
  test_support::temp_dir dir;
  std::vector<std::string> vcnam = {"p", "x"};
  std::vector<text15> vname = {text15("p"), text15("x")};
  // Built from vcnam, so it has to stay declared after it: members are initialised in the order of
  // their declaration.
  krdup1::name_list names{vcnam};
  // colbf holds the number of components before each variable. Component k of variable j is
  // therefore letter colbf[j] + k, counting from 1: x 2 is letter 3 + 2 = 5 of the nine.
  std::vector<std::int32_t> ncomp = {3, 6}, colbf = {0, 3};
  // One letter per component, the three of p first and then the six of x; x marks exogenous and n
  // endogenous. The string starts as all u, so a component that no statement settles can be told
  // from both.
  std::string letters = std::string(9, 'u');
  // Counts per variable. Once a closure is settled, exog[j] + endog[j] equals ncomp[j]: with p 1
  // and x 2 3 exogenous they are {1, 2} and {2, 4}, against sizes {3, 6}.
  std::vector<std::int32_t> exog = {0, 0}, endog = {0, 0};
  // Component numbers within their own variable, starting from 1 and grouped in variable order;
  // the counts above tell where one variable's entries end. Only the first texlst and tndlst
  // entries have a meaning, the remainder is filler up to the capacity of 9.
  std::vector<std::int32_t> exlst = std::vector<std::int32_t>(9, 0), endlst = std::vector<std::int32_t>(9, 0);
  std::int32_t texlst = 0, tndlst = 0;
  // Status texts are 70 characters padded with blanks, so the tests trim errmes on the right
  // before comparing it.
  std::string errmes = std::string(70, ' ');

  // Filled from the arrays as they stand at the moment of the call. A test has to set or settle
  // the closure before it calls this, not after.
  environment_file::closure_record record() const {
    environment_file::closure_record r;
    r.model = "tiny";
    r.versn = 1;
    r.modid = "tiny test model";
    r.nvar = 2;
    r.vnam = vname;
    r.ncomp = ncomp;
    r.excmp = exog;
    r.endcmp = endog;
    // The capacity of exlst and endlst, not the number of entries in use; it must match the size
    // given to both vectors above.
    r.mmlist = 9;
    r.texlst = texlst;
    r.exlst = exlst;
    r.tndlst = tndlst;
    r.endlst = endlst;
    return r;
  }
  // The closure from the Command file's statements, into the arrays above.
  test_support::run_result settle(const std::vector<std::string>& statements, bool olupos = false) {
    test_support::fill_cmf_store(statements);
    // Back to the unsettled state, so that letters and counts seen after the call were put there
    // by this run and not left from an earlier closure in the same test.
    letters.assign(9, 'u');
    exog.assign(2, 0);
    endog.assign(2, 0);
    closure_setup::enini_args a;
    a.m.nvar = 2;
    a.m.ncomp = ncomp;
    a.m.vcnam = &names;
    a.m.colbf = colbf;
    a.vname = vname;
    // A closure fits the model only when the endogenous components number as many as the
    // equations: 9 components less the 3 exogenous ones used throughout leave 6.
    a.nequat = 6;
    a.mmcomp = 6;
    a.mmncol = 9;
    // The unit for reading a saved file. Statements that name a file need a number drawn with
    // kruni2 beforehand, as its value is copied into the arguments here.
    a.unit1 = unit1;
    // Statements name files without these endings. A closure taken from an environment file called
    // old is looked for in old.en4, and one from a solution file in old.sl4.
    a.ensuf = ".en4";
    a.lusuf = ".lu4";
    a.slnsuf = ".sl4";
    // These refer to the fixture's own members, the two totals by pointer, so the settled closure
    // can be read from the members once enini is back.
    a.c = closure_statements::closure_arrays{letters, exog, endog, 9, "MMLIST", exlst, &texlst, endlst, &tndlst};
    a.olupos = olupos;
    // Cleared first, so that flags such as modenv and luopen tell only about this call.
    result = {};
    // A stop inside enini comes back as stopped in the returned result, so a test can look at
    // errmes and the output afterwards. Check stopped before relying on the arrays.
    return run_captured([&] { closure_setup::enini(a, result, krcm::store(), errmes); });
  }
  std::int32_t unit1 = 0;
  closure_setup::enini_result result;
};

// The closure a run saved is taken back by a later run with the same
// letters, counts and lists, whichever layout either run writes: the reader
// follows the file's own layout header.
TEST_F(EnvironmentFileTest, ASavedClosureIsTakenBack) {
  // written is the layout the file is saved in; reading_run is the layout set in the program's
  // variables when the file is read. The last two rows of the table make them differ.
  struct row {
    const char* written;
    const char* reading_run;
  };
  // Each row stores the bytes of the file it wrote under the written layout, so after the loop
  // these hold the files of the last ha row and the last 4b row. They describe the same closure,
  // which makes the layout the reason for a difference.
  std::string ha_bytes, b4_bytes;
  for (const row r : {row{"ha", "ha"}, row{"4b", "4b"}, row{"4b", "ha"}, row{"ha", "4b"}}) {
    SetUp();
    const std::string what = std::string(r.written) + " read by a run of " + r.reading_run;
    krbas1::vars().programenvfilewritetype = r.written;
    const std::string name = dir.file(std::string("saved_") + r.written + r.reading_run);
    auto res = settle({"exogenous p 1 x 2 3 ;", "rest endogenous ;"});
    ASSERT_FALSE(res.stopped) << res.out;
    const std::string saved_letters = letters;
    ASSERT_EQ(saved_letters, "xnn" "nxxnnn");
    const auto saved_exog = exog, saved_endog = endog;
    // Copied out because the second settle writes into the same exlst and endlst. Only the entries
    // in use are kept, here three exogenous and six endogenous.
    const std::vector<std::int32_t> saved_exlst(exlst.begin(), exlst.begin() + texlst),
        saved_endlst(endlst.begin(), endlst.begin() + tndlst);
    std::int32_t savun = 0;
    std::string st(70, ' ');
    {
      std::string desc = "SAVEUN";
      kruni2("new", savun, desc, st);
    }
    test_support::fill_cmf_store({"save environment file " + name + " ;"});
    // Starts as true although no LU file is asked for, so the check below shows that lnesvkr
    // itself sets it to false.
    bool savelu = true;
    res = run_captured([&] {
      // The leading flags say that no LU file is being used and that a simulation is done; the
      // false after the unit says the matrix is not transposed. The empty name and the false after
      // savelu say that no old environment file is being modified.
      environment_file::lnesvkr(false, true, savun, false, "trov", record(), savelu, "", false, krcm::store(), errmes);
    });
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_FALSE(savelu);
    EXPECT_TRUE(has(res.out, "Saved Environment file")) << res.out;

    // The file carries its layout.
    const std::string file = name + ".en4";
    ASSERT_TRUE(fio::exists(file)) << ::testing::PrintToString(dir.entries());
    {
      // Opened as an unformatted stream, which takes the file's bytes without presuming either
      // layout. The probe unit is closed again before settle opens the same file on unit1.
      fio::open_spec spec;
      spec.name = file;
      spec.status = fio::file_status::old;
      spec.action = fio::file_action::read;
      spec.access = fio::file_access::stream;
      spec.form = fio::file_form::unformatted;
      constexpr std::int32_t probe = 9171;
      ASSERT_EQ(fio::open(probe, spec), 0);
      std::string type(2, ' ');
      krflwt("rd", probe, type, st);
      fio::close(probe);
      EXPECT_EQ(type, r.written) << what;
    }
    (std::string(r.written) == "ha" ? ha_bytes : b4_bytes) = test_support::file_bytes(file);

    // Changed only after the file is written, so from here on the program's setting and the file's
    // own layout may disagree.
    krbas1::vars().programenvfilewritetype = r.reading_run;
    {
      std::string desc = "ENVUN";
      kruni2("new", unit1, desc, st);
    }
    res = settle({"take closure from environment file " + name + " ;"});
    ASSERT_FALSE(res.stopped) << what << res.out;
    EXPECT_TRUE(has(res.out, "(Completed specifying a closure.)")) << res.out;
    EXPECT_EQ(exog, saved_exog) << what;
    EXPECT_EQ(endog, saved_endog) << what;
    EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + texlst), saved_exlst) << what;
    EXPECT_EQ(std::vector<std::int32_t>(endlst.begin(), endlst.begin() + tndlst), saved_endlst) << what;
    // The letters of the closure taken back are those saved.
    std::string back(9, '?');
    // Rebuilds the letters from counts and lists alone. With counts {1, 2} and list {1, 2, 3}, p
    // takes entry 1 and x takes 2 and 3, giving letters 1, 3 + 2 = 5 and 3 + 3 = 6 as x and the
    // others as n. The question marks would show a position left unwritten.
    closure_lists::ssltc('x', 'n', exog, exlst, ncomp, 9, 2, 9, 9, 1, std::span<char>(back.data(), back.size()), st);
    EXPECT_EQ(back, saved_letters) << what;
    TearDown();
  }
  // The two layouts are different files.
  EXPECT_NE(ha_bytes, b4_bytes);
}

// The "save" modification command writes the whole file through the writer
// of Environment files: its layout header and version come first, so the
// file is read back with the right layout.
TEST_F(EnvironmentFileTest, TheSaveCommandWritesTheLayoutHeaderAndVersion) {
  for (const char* layout : {"ha", "4b"}) {
    SetUp();
    krbas1::vars().programenvfilewritetype = layout;
    const std::string name = dir.file(std::string("command_") + layout);
    const std::string env = "xnn" "nxxnnn";
    // Counts matching the letters in env. In the first pass the lists are still empty when
    // record() is called, so the component numbers that end up in exlst have to come from the
    // letters.
    exog = {1, 2};
    endog = {2, 4};
    std::int32_t unit = 0;
    std::string st(70, ' ');
    {
      std::string desc = "ENVSAV";
      kruni2("new", unit, desc, st);
    }
    // The command reads the name of the file from standard input, so the answer has to be in place
    // before ensave is called.
    test_support::stdin_text input;
    input.set(name + "\n");
    auto res = run_captured([&] {
      closure_commands::ensave(true, unit, "trov", env, record(), {exlst, texlst, endlst, tndlst}, errmes);
    });
    // Done before the first assertion: a failing ASSERT leaves the test at once, and standard
    // input would otherwise stay replaced.
    input.restore();
    ASSERT_FALSE(res.stopped) << res.out;
    EXPECT_TRUE(has(res.out, "(Environment saved.)")) << res.out;
    ASSERT_EQ(texlst, 3);

    // Read by a run of the other layout: the file's own layout header decides.
    krbas1::vars().programenvfilewritetype = std::string(layout) == "ha" ? "4b" : "ha";
    {
      std::string desc = "ENVUN";
      kruni2("new", unit1, desc, st);
    }
    res = settle({"take closure from environment file " + name + " ;"});
    ASSERT_FALSE(res.stopped) << layout << res.out;
    EXPECT_EQ(exog, (std::vector<std::int32_t>{1, 2})) << layout;
    // An ASSERT rather than an EXPECT, since the next check reads three entries and means nothing
    // if the total is different.
    ASSERT_EQ(texlst, 3);
    EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + 3), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(endog, (std::vector<std::int32_t>{2, 4})) << layout;
    std::string back(9, '?');
    closure_lists::ssltc('x', 'n', exog, exlst, ncomp, 9, 2, 9, 9, 1, std::span<char>(back.data(), back.size()), st);
    EXPECT_EQ(back, env) << layout;
    TearDown();
  }
}

// A Solution file holds the closure over the condensed and the backsolved
// variables, with every variable's status letter: the closure of the
// condensed system is taken from it, a backsolved variable having no
// exogenous component.
class SolutionFileClosureTest : public EnvironmentFileTest {
 protected:
  static constexpr std::int32_t har_unit = 9172;
  // p (3 components, condensed), y (2, backsolved), x (6, condensed) on the
  // file, and z outside both; p 1 and x 2, 3 exogenous, and y 1 when
  // y_exogenous.
  void write_solution_file(const std::string& path, const std::string& status, bool y_exogenous) {
    krbas1::vars().programenvfilewritetype = "ha";
    har_test::open_har(har_unit, path, true);
    const std::vector<text15> names = {text15("p"), text15("y"), text15("x")};
    // y stands between p and x on the file, so taking the closure means leaving out a middle
    // entry, not just cutting off the end. The sizes add up to 11, the list capacity given below.
    const std::vector<std::int32_t> sizes = {3, 2, 6};
    // For each variable the two counts add up to its size: y is 0 + 2, or 1 + 1 when y 1 is
    // exogenous.
    std::vector<std::int32_t> ex = {1, y_exogenous ? 1 : 0, 2}, en = {2, y_exogenous ? 1 : 2, 4};
    // A variable wholly on one side has no entries in either list; its count says enough. With y
    // all endogenous the lists are 1 | 2 3 and 2 3 | 1 4 5 6. With y 1 exogenous y is split, and
    // adds a 1 to the first list and a 2 to the second.
    std::vector<std::int32_t> exl = y_exogenous ? std::vector<std::int32_t>{1, 1, 2, 3} : std::vector<std::int32_t>{1, 2, 3};
    std::vector<std::int32_t> enl = y_exogenous ? std::vector<std::int32_t>{2, 3, 2, 1, 4, 5, 6}
                                                : std::vector<std::int32_t>{2, 3, 1, 4, 5, 6};
    environment_file::closure_record r;
    r.model = "tiny";
    r.versn = 1;
    r.modid = "tiny test model";
    r.nvar = 3;
    r.vnam = names;
    r.ncomp = sizes;
    r.excmp = ex;
    r.endcmp = en;
    r.mmlist = 11;
    r.texlst = static_cast<std::int32_t>(exl.size());
    r.exlst = exl;
    r.tndlst = static_cast<std::int32_t>(enl.size());
    r.endlst = enl;
    std::string st(70, ' ');
    environment_file::write_environment('e', har_unit, "trov", r, st);
    // Four names of 15 characters run together, 60 in all. The padding is needed because the names
    // are told apart by position only.
    const std::string vcnm = fixed_text::pad("p", 15) + fixed_text::pad("y", 15) + fixed_text::pad("x", 15) +
                             fixed_text::pad("z", 15);
    putcv(har_unit, "VCNM", vcnm, 15, 4, 1, 4, 15, fixed_text::pad("Names of all variables", 70), st);
    // One status letter per name, in the order of VCNM. In cbco, p and x are c for condensed, y is
    // b for backsolved and z is o for outside both; the letters must keep step with the names.
    putcv(har_unit, "VCS0", status, 1, 4, 1, 4, 1, fixed_text::pad("Status of all variables", 70), st);
    ASSERT_EQ(fixed_text::trim_right(st), "");
    har_test::close_har(har_unit);
  }
  test_support::run_result take(const std::string& name) {
    // A unit is drawn anew for each reading, and it has to be done before settle, which passes
    // unit1 on.
    std::string st(70, ' ');
    std::string desc = "ENVUN";
    kruni2("new", unit1, desc, st);
    return settle({"take closure from solution file " + name + " ;"});
  }
};

TEST_F(SolutionFileClosureTest, TheCondensedSystemsClosureIsTaken) {
  const std::string name = dir.file("old");
  write_solution_file(name + ".sl4", "cbco", false);
  const auto res = take(name);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(has(res.out, " INFORMATION FROM THE OLD FILE IS AS FOLLOWS:")) << res.out;
  EXPECT_TRUE(has(res.out, "(Completed specifying a closure.)")) << res.out;
  // The file's counts are 1, 0, 2 for p, y and x. Dropping y leaves one count for each of the
  // model's two variables.
  EXPECT_EQ(exog, (std::vector<std::int32_t>{1, 2}));
  ASSERT_EQ(texlst, 3);
  EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + 3), (std::vector<std::int32_t>{1, 2, 3}));
  // The endogenous list is the complement within each variable.
  EXPECT_EQ(endog, (std::vector<std::int32_t>{2, 4}));
  ASSERT_EQ(tndlst, 6);
  EXPECT_EQ(std::vector<std::int32_t>(endlst.begin(), endlst.begin() + 6), (std::vector<std::int32_t>{2, 3, 1, 4, 5, 6}));
}

TEST_F(SolutionFileClosureTest, FilesThatCannotGiveTheClosureStop) {
  struct row {
    std::string what, status;
    bool y_exogenous;
    std::string message, errtext;
  };
  // The first row keeps the right status letters but gives y an exogenous component. The second
  // marks y as condensed too, so the file has three condensed variables where the model has two.
  const std::vector<row> rows = {
      {"an exogenous backsolved variable", "cbco", true, "", "E-Expect EXCMPFile=0"},
      {"another condensed system", "ccco", false, " variables in the condensed system but the current model",
       "E-Inappropriate closure from Solution file"},
  };
  for (const auto& r : rows) {
    SetUp();
    const std::string name = dir.file("bad");
    write_solution_file(name + ".sl4", r.status, r.y_exogenous);
    const auto res = take(name);
    EXPECT_TRUE(res.stopped) << r.what;
    EXPECT_NE(res.status, 0) << r.what;
    // A row with an empty message is judged by its error text alone.
    if (!r.message.empty()) {
      EXPECT_TRUE(has(res.out, r.message)) << r.what << res.out;
    }
    EXPECT_EQ(fixed_text::trim_right(errmes), r.errtext) << r.what;
    TearDown();
  }
}

// The closure of a Solution file is read only from a Header Array file.
TEST_F(SolutionFileClosureTest, TheOlderLayoutIsRefused) {
  // Makes lnesvkr write the file in the sequential layout. The closure's arrays are left at zero,
  // as the reader is expected to refuse the file for its layout.
  krbas1::vars().programenvfilewritetype = "4b";
  const std::string name = dir.file("older");
  std::int32_t savun = 0;
  std::string st(70, ' ');
  std::string desc = "SAVEUN";
  kruni2("new", savun, desc, st);
  test_support::fill_cmf_store({"save environment file " + name + " ;"});
  bool savelu = false;
  auto res = run_captured([&] {
    environment_file::lnesvkr(false, true, savun, false, "trov", record(), savelu, "", false, krcm::store(), errmes);
  });
  // The writing must succeed, so that the stop checked at the end can only come from the reader.
  ASSERT_FALSE(res.stopped) << res.out;
  fio::open_spec spec;
  spec.name = name + ".en4";
  spec.status = fio::file_status::old;
  spec.action = fio::file_action::read;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(har_unit, spec), 0);
  // Receivers for what rdensl would hand back, sized for two variables and nine components. Their
  // contents are not looked at, because the call is expected to stop.
  std::int32_t numcvcfile = 0, versn = 0, t1 = 0, t2 = 0;
  std::string model(8, ' '), modid(60, ' ');
  std::vector<text15> names(2);
  std::vector<std::int32_t> sizes(2), ex(2), en(2), l1(9), l2(9);
  res = run_captured([&] {
    environment_file::rdensl(har_unit, true, numcvcfile, 2, 6, model, versn, modid, names, sizes, ex, en, 9, "MMLIST",
                             t1, l1, t2, l2, false, errmes);
  });
  // The test opened this unit itself, so it closes it whether or not the reader stopped, and
  // before any assertion can end the test.
  fio::close(har_unit);
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Can only read HA Solution file");
}

// Saving Environment and LU files as the Command file asks: the refusals, the
// Command file's name put into an LU file's name, and both files at once.
TEST_F(EnvironmentFileTest, SavingRefusesWhatCannotBeSaved) {
  // The four flags are in the order in which lnesvkr takes them, with the unit and the other
  // arguments in between.
  struct row {
    std::string what;
    std::vector<std::string> statements;
    bool useolu, dosim, transpose, modenv;
    std::string message, errtext;
  };
  // Differs from the name in the first row by its capitals and its ending. The statement's old
  // becomes old.en4, which must still count as the same file as Old.EN4.
  const std::string oldenv = dir.file("Old.EN4");
  // Each LU row has just one condition wrong, so that its message cannot be due to another
  // refusal: an LU file in use, no simulation, or the transpose. Keep to this when adding a row.
  const std::vector<row> rows = {
      {"same name as the file modified", {"save environment file " + dir.file("old") + " ;"}, false, true, false, true,
       " %% Cannot save a new Environment file with same name as the old Environment file being modified.",
       "E-Modify/Save Environment file must not have same name"},
      {"LU file while using one", {"save LU file " + dir.file("a") + " ;"}, true, true, false, false,
       " Cannot save an LU file when are using one.", "E-Cannot save LU file if using one"},
      {"LU file without a simulation", {"save LU file " + dir.file("a") + " ;"}, false, false, false, false,
       " Cannot save an LU file when are not doing a simulation.", "E-Cannot save LU file when no sim"},
      {"LU file of the transpose", {"save LU file " + dir.file("a") + " ;"}, false, true, true, false,
       " Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
       "E-Cannot save LU file when LU decompose transpose"},
  };
  for (const auto& r : rows) {
    SetUp();
    std::int32_t savun = 0;
    std::string st(70, ' ');
    std::string desc = "SAVEUN";
    kruni2("new", savun, desc, st);
    test_support::fill_cmf_store(r.statements);
    bool savelu = true;
    const auto res = run_captured([&] {
      environment_file::lnesvkr(r.useolu, r.dosim, savun, r.transpose, "trov", record(), savelu, oldenv, r.modenv,
                                krcm::store(), errmes);
    });
    EXPECT_TRUE(res.stopped) << r.what;
    EXPECT_TRUE(has(res.out, r.message)) << r.what << res.out;
    EXPECT_EQ(fixed_text::trim_right(errmes), r.errtext) << r.what;
    // A refusal has to come before a file is created. The directory is shared by the rows, so this
    // also covers what earlier rows might have left.
    EXPECT_TRUE(dir.entries().empty()) << r.what << ::testing::PrintToString(dir.entries());
    TearDown();
  }
}

TEST_F(EnvironmentFileTest, BothFilesAndTheCommandFilesNameInAnLuFile) {
  for (const char* layout : {"ha", "4b"}) {
    SetUp();
    // The closure saved: p 1, x 2 and 3 exogenous.
    exog = {1, 2};
    // Set by hand, without a run of enini, so counts, lists and totals must agree with each other:
    // two of p and four of x give the six endogenous entries below.
    endog = {2, 4};
    exlst = {1, 2, 3, 0, 0, 0, 0, 0, 0};
    texlst = 3;
    endlst = {2, 3, 1, 4, 5, 6, 0, 0, 0};
    tndlst = 6;
    krbas1::vars().programenvfilewritetype = layout;
    std::string st(70, ' ');
    // The command file's name without its ending replaces <cmf> in a file name: lu_ha_<cmf> is
    // saved as lu_ha_sim.lu4.
    krbas1::vars().cmdfil = "sim.cmf";
    std::int32_t savun = 0;
    std::string desc = "SAVEUN";
    kruni2("new", savun, desc, st);
    test_support::fill_cmf_store({"save environment file " + dir.file(std::string("e_") + layout) + " ;",
                                  "save LU file " + dir.file(std::string("lu_") + layout + "_<cmf>") + " ;"});
    // Starts as false, the opposite of what is expected, so the check below shows that lnesvkr
    // sets it.
    bool savelu = false;
    auto res = run_captured([&] {
      environment_file::lnesvkr(false, true, savun, false, "trov", record(), savelu, "", false, krcm::store(), errmes);
    });
    ASSERT_FALSE(res.stopped) << res.out;
    // The LU file stays open for the decomposition; the Environment file is
    // complete and closed.
    EXPECT_TRUE(savelu);
    EXPECT_TRUE(fio::is_open(savun));
    // No decomposition follows in this test, so the unit is closed here, before the file is opened
    // again for reading on unit1.
    fio::close(savun);
    EXPECT_TRUE(fio::exists(dir.file(std::string("e_") + layout + ".en4"))) << ::testing::PrintToString(dir.entries());
    EXPECT_TRUE(fio::exists(dir.file(std::string("lu_") + layout + "_sim.lu4")))
        << ::testing::PrintToString(dir.entries());
    // The LU file begins with the closure.
    desc = "ENVUN";
    kruni2("new", unit1, desc, st);
    res = settle({"take closure from lu file " + dir.file(std::string("lu_") + layout + "_sim") + " ;"});
    ASSERT_FALSE(res.stopped) << layout << res.out;
    EXPECT_EQ(exog, (std::vector<std::int32_t>{1, 2})) << layout;
    ASSERT_EQ(texlst, 3);
    EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + 3), (std::vector<std::int32_t>{1, 2, 3}));
    TearDown();
  }
}

// The other ways of taking a saved closure: used as it is, modified by the
// Command file's closure statements, or with the LU decomposition of an LU
// file when the run may use one.
TEST_F(EnvironmentFileTest, SavedClosuresUsedModifiedOrWithTheirLuFile) {
  krbas1::vars().programenvfilewritetype = "ha";
  exog = {1, 2};
  endog = {2, 4};
  exlst = {1, 2, 3, 0, 0, 0, 0, 0, 0};
  texlst = 3;
  endlst = {2, 3, 1, 4, 5, 6, 0, 0, 0};
  tndlst = 6;
  std::string st(70, ' ');
  std::int32_t savun = 0;
  std::string desc = "SAVEUN";
  kruni2("new", savun, desc, st);
  const std::string env = dir.file("closure"), lu = dir.file("closure_lu");
  test_support::fill_cmf_store({"save environment file " + env + " ;", "save LU file " + lu + " ;"});
  bool savelu = false;
  auto res = run_captured([&] {
    environment_file::lnesvkr(false, true, savun, false, "trov", record(), savelu, "", false, krcm::store(), errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  fio::close(savun);
  // To be called before each settle below, so that every reading starts with a unit newly drawn
  // from the pool.
  const auto again = [&] {
    desc = "ENVUN";
    kruni2("new", unit1, desc, st);
  };

  again();
  // Taken unchanged: modenv stays false, and the unit is closed again because an environment file
  // has no decomposition to read later.
  res = settle({"use environment file " + env + " ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(exog, (std::vector<std::int32_t>{1, 2}));
  EXPECT_FALSE(result.modenv);
  EXPECT_FALSE(result.luopen);
  EXPECT_FALSE(fio::is_open(unit1));

  // Modified: the loaded closure's letters, then the statements.
  again();
  // The saved letters are xnn nxxnnn. The swap makes p 1 endogenous and x 1 exogenous in its
  // place, which gives nnn xxxnnn and keeps the number of endogenous components at 6.
  res = settle({"modify closure from environment file " + env + " ;", "swap p 1 = x 1 ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(result.modenv);
  EXPECT_EQ(letters, "nnn" "xxxnnn");
  EXPECT_EQ(exog, (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(endog, (std::vector<std::int32_t>{3, 3}));
  ASSERT_EQ(texlst, 3);
  // The same numbers as before the swap, but with another meaning: the counts {0, 3} now assign
  // all three to x, where {1, 2} gave the first one to p. A list can be read only together with
  // its counts.
  EXPECT_EQ(std::vector<std::int32_t>(exlst.begin(), exlst.begin() + 3), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(has(res.out, "(Completed specifying a closure.)")) << res.out;

  // An LU file whose decomposition may be used stays open for the LU layer.
  again();
  // The second argument sets olupos, which lets the run use the decomposition in the file. The
  // last case below leaves it false and finds the unit closed.
  res = settle({"use lu file " + lu + " ;"}, true);
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_TRUE(result.luopen);
  EXPECT_TRUE(fio::is_open(unit1));
  EXPECT_EQ(exog, (std::vector<std::int32_t>{1, 2}));
  // With luopen true the open unit is left to the caller, so the test closes it before the file is
  // read once more.
  fio::close(unit1);
  // Taking only the closure from it closes it, with the note that the
  // decomposition is made afresh.
  again();
  res = settle({"take closure from lu file " + lu + " ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_FALSE(result.luopen);
  EXPECT_FALSE(fio::is_open(unit1));
  EXPECT_TRUE(has(res.out, " (Will calculate LU decomposition of LHS matrix from scratch - not reading")) << res.out;
}

}  // namespace
