// Logical files of the model: the "file" statements, opening the original
// files and creating the new ones, name clashes found before any file is
// touched, the slot check, the switch of a unit to another logical file and
// the record lengths of text files.
#include "runfiles/logical_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/new_files.h"
#include "har_array/numeric_headers.h"
#include "startup/file_open.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"

namespace {

using test_support::run_captured;

struct row {
  std::string name, type;
  char form = 'h';
};

class LogicalFilesTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    file_open::vars().retry_wait_ms = 0;
  }
  // The file table of the model and the Command file sim1.cmf.
  void model(const std::vector<row>& rows, const std::vector<std::string>& statements) {
    auto& t = qbqgcom1::vars();
    qbqgcom1::allfl(static_cast<std::int32_t>(rows.size()) + 1, st_);
    t.numfl = static_cast<std::int32_t>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      (*t.fllnam)[i] = rows[i].name;
      (*t.fltyp)[i] = rows[i].type;
      (*t.flfm)[i] = rows[i].form;
      (*t.flsm)[i] = true;
      (*t.flstat)[i] = ' ';
    }
    krscmf(true, st_);
    krbas1::vars().cmdfil = "sim1.cmf";
    test_support::fill_cmf_store(statements);
  }
  // A small Header Array file with one header.
  void data_file(const std::string& name) {
    har_test::open_har(1050, dir_.file(name), true);
    putcv(1050, "ABCD", "xyz", 3, 1, 1, 1, 3, "", st_);
    har_test::close_har(1050);
  }
  std::string afn(std::int32_t r, std::int32_t s) {
    const auto& t = qbqgcom1::vars();
    return std::string(fixed_text::trim_right((*t.afn)[static_cast<std::size_t>((r - 1) + (s - 1) * t.mmnfl)].view()));
  }
  char afs(std::int32_t r, std::int32_t s) {
    const auto& t = qbqgcom1::vars();
    return (*t.afs)[static_cast<std::size_t>((r - 1) + (s - 1) * t.mmnfl)];
  }
  void qgoadf() {
    logical_files::qgoadf_args a;
    qgrun1::vars().dowr = true;
    a.pgdoud = updates_;
    a.doud = updates_;
    a.prognv = "<trov>";
    logical_files::qgoadf(a, test_support::store(), st_);
  }
  bool updates_ = false;
  test_support::temp_work_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(LogicalFilesTest, OriginalFilesAreOpenedAndNewFilesCreated) {
  data_file("base.har");
  data_file("sim1-extra.har");
  model({{"basedata", "old"}, {"extra", "old"}, {"summary", "new"}},
        {"file BaseData = base.har ;", "file extra = <cmf>-extra.har ;", "file summary = out.har ;"});
  const auto r = run_captured([&] { qgoadf(); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(afn(1, 1), "base.har");
  EXPECT_EQ(afn(2, 1), "sim1-extra.har");
  EXPECT_EQ(afn(3, 1), "out.har");
  // Both originals were closed and kept; the new file exists, closed.
  EXPECT_EQ(afs(1, 1), 'k');
  EXPECT_EQ(afs(2, 1), 'k');
  EXPECT_EQ(afs(3, 1), 'd');
  EXPECT_EQ(logical_files::vars().lfnord, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("out.har")));
  EXPECT_NE(r.out.find("(Data file with logical name 'summary')"), std::string::npos);
}

// A name given to an existing and to a new file: refused before anything is
// created, so the existing file keeps its contents; names differing only in
// case are different files on this system.
TEST_F(LogicalFilesTest, NameClashIsFoundBeforeAnyFileIsTouched) {
  data_file("base.har");
  const std::string before = test_support::file_bytes(dir_.file("base.har"));
  model({{"summary", "new"}, {"basedata", "old"}}, {"file summary = base.har ;", "file basedata = base.har ;"});
  const auto r = run_captured([&] { qgoadf(); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("logical names 'basedata' and 'summary'."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-File name conflict)"), std::string::npos);
  EXPECT_EQ(test_support::file_bytes(dir_.file("base.har")), before);

  reset_run_state();
  std::int32_t u = 0;
  krunit("begin", u, st_);
  model({{"summary", "new"}, {"basedata", "old"}}, {"file summary = BASE.har ;", "file basedata = base.har ;"});
  const auto r2 = run_captured([&] { qgoadf(); });
  EXPECT_FALSE(r2.stopped) << r2.out;
  EXPECT_EQ(test_support::file_bytes(dir_.file("base.har")), before);
}

// Without a Command file the names are asked for at the terminal: the
// original and new files, a text file that may be the terminal itself, the
// updated file and the stem of the intermediate files (the default taken).
TEST_F(LogicalFilesTest, TerminalModeAsksForTheNames) {
  data_file("base.har");
  model({{"basedata", "old"}, {"summary", "new"}, {"notes", "old", 'g'}}, {});
  krscmf(false, st_);
  (*qbqgcom1::vars().fludst)[0] = 'y';
  test_support::stdin_text in;
  in.set("base.har\nout.har\n\nbase2.har\n\n");
  logical_files::qgoadf_args a;
  qgrun1::vars().dowr = true;
  a.pgdoud = a.doud = a.pgdsim = true;
  a.nmstsl = 2;
  a.mstsl1 = 2;
  a.method = "euler ";
  a.prognv = "<trov>";
  const auto r = run_captured([&] { logical_files::qgoadf(a, test_support::store(), st_); });
  in.restore();
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("ORIGINAL DATA FILE WITH LOGICAL NAME 'basedata'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NEW DATA FILE WITH LOGICAL NAME 'summary'"), std::string::npos);
  EXPECT_NE(r.out.find("enter a carriage-return to make this the terminal."), std::string::npos);
  EXPECT_EQ(afn(1, 1), "base.har");
  EXPECT_EQ(afn(2, 1), "out.har");
  EXPECT_EQ(afn(3, 1), "");  // the terminal
  EXPECT_EQ(afn(1, 2), "base2.har");
  EXPECT_TRUE(std::filesystem::exists(dir_.file("out.har")));
  EXPECT_NE(r.out.find("Enter carriage-return to use the name:   'base2"), std::string::npos) << r.out;
  EXPECT_EQ(afn(1, 3).substr(0, 5), "base2");
}

// A name typed at the terminal that cannot be opened may be typed again
// (an empty answer makes a text file the terminal); refusing ends the run.
TEST_F(LogicalFilesTest, TerminalNameThatFailsIsAskedAgain) {
  struct tc {
    const char* answers;
    const char* status;    // the stop's status text (empty: no stop)
    const char* basedata;  // slot 1 of the Header Array file
    const char* notes;     // slot 1 of the text file
  };
  const tc cases[] = {
      // Both names are asked first; the retries follow the failed opens.
      {"missing.har\nnone.txt\n\nbase.har\n\n\n", "", "base.har", ""},
      {"missing.har\n\nY\nbase.har\n", "", "base.har", ""},
      // Refused: the Header Array file and the text file stop in words of
      // their own.
      {"missing.har\n\nn\n", "E-Unable to open original data file", "missing.har", ""},
      {"base.har\nnone.txt\nn\n", "E-File not opened", "base.har", "none.txt"},
  };
  for (const auto& c : cases) {
    SetUp();
    st_.assign(70, ' ');
    data_file("base.har");
    model({{"basedata", "old"}, {"notes", "old", 'g'}}, {});
    krscmf(false, st_);
    krsrec(true, st_);
    test_support::stdin_text in;
    in.set(c.answers);
    const auto r = run_captured([&] { qgoadf(); });
    in.restore();
    const bool stops = *c.status != 0;
    EXPECT_EQ(r.stopped, stops) << c.answers << r.out << st_;
    EXPECT_NE(r.out.find(" Unable to open this."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Do you wish to enter a different file name?"), std::string::npos);
    EXPECT_EQ(afn(1, 1), c.basedata);
    if (stops) {
      EXPECT_NE(r.out.find("(Not attempting again to open the file.)"), std::string::npos);
      EXPECT_TRUE(st_.starts_with(c.status)) << c.answers << st_;
      EXPECT_EQ(afn(2, 1), c.notes);
    } else {
      EXPECT_EQ(afn(2, 1), c.notes);
      EXPECT_EQ(afs(1, 1), 'k');
    }
    TearDown();
  }
}

TEST_F(LogicalFilesTest, StatementErrorsStop) {
  struct stmt_case {
    std::vector<std::string> statements;
    std::string status;
  };
  for (const auto& c : std::vector<stmt_case>{
           {{"file nosuch = a.har ;"}, "E-Unknown logical file name"},
           {{"file basedata = a.har ;", "file BASEDATA = b.har ;"}, "E-Original file name specified twice"},
           {{}, "E-One data file not named"},
           {{"file basedata = missing.har ;"}, "E-File not opened"}}) {
    reset_run_state();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    file_open::vars().retry_wait_ms = 0;
    model({{"basedata", "old"}}, c.statements);
    const auto r = run_captured([&] { qgoadf(); });
    EXPECT_TRUE(r.stopped) << c.status;
    EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << c.status << "\n" << r.out;
  }
}

// Updated files: created once each; a name that repeats an original or
// another updated name is refused before any of them is created, and with a
// Command file also in recovery mode, where the name cannot be given again.
TEST_F(LogicalFilesTest, UpdatedFiles) {
  struct upd_case {
    std::vector<std::string> statements;
    std::string status;
  };
  const std::vector<std::string> base = {"file a = a.har ;", "file b = b.har ;"};
  for (const auto& c : std::vector<upd_case>{
           {{"updated file a = a2.har ;", "updated file b = <cmf>-b2.har ;"}, ""},
           {{"updated file a = b.har ;", "updated file b = b2.har ;"}, "E-Update file name same as orig file name"},
           {{"updated file a = x.har ;", "updated file b = x.har ;"}, "E-Update file name problem"},
           {{"updated file a = a2.har ;", "updated file out = o2.har ;"}, "E-Do not update NEW file"},
           {{"updated file a = a2.har ;"}, "E-One updated data file not named"},
           {{"updated file a = a2.har ;", "updated file A = a3.har ;"}, "E-Updated file name specified twice"}}) {
    reset_run_state();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    file_open::vars().retry_wait_ms = 0;
    std::filesystem::remove(dir_.file("a2.har"));
    std::filesystem::remove(dir_.file("b2.har"));
    std::filesystem::remove(dir_.file("x.har"));
    data_file("a.har");
    data_file("b.har");
    const std::string b_before = test_support::file_bytes(dir_.file("b.har"));
    std::vector<std::string> st = base;
    st.insert(st.end(), c.statements.begin(), c.statements.end());
    model({{"a", "old"}, {"b", "old"}, {"out", "new"}}, st);
    auto& t = qbqgcom1::vars();
    (*t.fludst)[0] = 'y';
    (*t.fludst)[1] = 'y';
    (*t.flsm)[2] = false;
    krsrec(true, st_);  // recovery mode: a clash must still stop
    updates_ = true;
    const auto r = run_captured([&] { qgoadf(); });
    const std::string what = c.statements.back();
    if (c.status.empty()) {
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(afn(1, 2), "a2.har");
      EXPECT_EQ(afn(2, 2), "sim1-b2.har");
      EXPECT_EQ(afs(1, 2), 'n');
      EXPECT_TRUE(std::filesystem::exists(dir_.file("a2.har")));
      EXPECT_TRUE(std::filesystem::exists(dir_.file("sim1-b2.har")));
    } else {
      EXPECT_TRUE(r.stopped) << what;
      EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << what << "\n" << r.out;
      EXPECT_FALSE(std::filesystem::exists(dir_.file("a2.har"))) << what;
      EXPECT_FALSE(std::filesystem::exists(dir_.file("x.har"))) << what;
      EXPECT_EQ(test_support::file_bytes(dir_.file("b.har")), b_before) << what;
    }
  }
}

// Intermediate update files: the slots a simulation uses are created and
// deleted again; a clash of stems, or a name that cannot be created, stops
// the run at once (a name from the Command file cannot be given again).
TEST_F(LogicalFilesTest, IntermediateFiles) {
  struct mid_case {
    std::int32_t nmstsl, nsint;
    bool doud;
    std::vector<std::string> statements;
    std::string status;
    std::string slot5;            // name of slot 5 of row 1
    std::vector<int> used;        // slots of row 1 with state "n"
  };
  for (const auto& c : std::vector<mid_case>{
           {3, 1, true, {}, "", "a2.ud5", {5, 6, 7}},
           {2, 3, true, {}, "", "a2.ud5", {5, 6, 8, 9}},
           {2, 1, false, {}, "", "sim1-KRXXX1.ud5", {5, 6}},
           {2, 1, true, {"intermediate file a = mid ;"}, "", "mid.ud5", {5, 6}},
           {2, 1, true, {"intermediate file a = mid ;", "intermediate file b = mid ;"},
            "E-Intermediate file name problem", "", {}},
           {2, 1, true, {"intermediate file a = nodir/mid ;"}, "E-File not opened", "", {}}}) {
    reset_run_state();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    file_open::vars().retry_wait_ms = 0;
    data_file("a.har");
    data_file("b.har");
    std::vector<std::string> st = {"file a = a.har ;", "file b = b.har ;"};
    if (c.doud) st.insert(st.end(), {"updated file a = a2.har ;", "updated file b = b2.har ;"});
    st.insert(st.end(), c.statements.begin(), c.statements.end());
    model({{"a", "old"}, {"b", "old"}}, st);
    auto& t = qbqgcom1::vars();
    (*t.fludst)[0] = 'y';
    (*t.fludst)[1] = 'y';
    logical_files::qgoadf_args a;
    a.pgdoud = true;
    a.doud = c.doud;
    a.pgdsim = true;
    a.nmstsl = c.nmstsl;
    a.mstsl1 = 2;
    a.nsint = c.nsint;
    a.method = "euler ";
    const auto r = run_captured([&] { logical_files::qgoadf(a, test_support::store(), st_); });
    if (c.status.empty()) {
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(afn(1, 5), c.slot5);
      std::vector<int> used;
      for (int j = 3; j <= 9; ++j) {
        if (afs(1, j) == 'n') used.push_back(j);
        EXPECT_FALSE(std::filesystem::exists(dir_.file(afn(1, j)))) << afn(1, j);
      }
      EXPECT_EQ(used, c.used) << c.slot5;
    } else {
      EXPECT_TRUE(r.stopped) << c.status;
      EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << c.status << "\n" << r.out;
    }
  }
}

TEST_F(LogicalFilesTest, DisplayFileClashBcvCountsAndSlotsToWrite) {
  data_file("a.har");
  model({{"a", "old"}}, {"file a = a.har ;", "updated file a = a2.har ;"});
  (*qbqgcom1::vars().fludst)[0] = 'y';
  updates_ = true;
  qgoadf();
  // Names compare exactly on this system.
  logical_files::qgntds(true, "A2.har", st_);
  logical_files::qgntds(false, "a2.har", st_);
  auto r = run_captured([&] { logical_files::qgntds(true, "a2.har", st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" %% The name of the updated file with logical name 'a'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Display file is same as for another file)"), std::string::npos);

  // Slot 4 without memory sharing checks nothing; slot 2 with terminal data
  // and no room for the extra row is an internal error.
  logical_files::qgocuf(4, false, false, false, false, st_);
  auto& t = qbqgcom1::vars();
  t.mmnfl = t.numfl;
  r = run_captured([&] { logical_files::qgocuf(2, true, false, false, false, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("MMNFL is less than NUMFL+1"), std::string::npos) << r.out;

  // A BCV file with fewer sets than the model.
  har_test::open_har(1052, dir_.file("old.slc"), true);
  std::vector<std::int32_t> three{2, 3, 4};
  putiv(1052, "SSZ ", three, 3, 1, 3, 1, "", st_);
  putiv(1052, "SSIO", three, 3, 1, 1, 1, "", st_);
  putiv(1052, "SSMP", three, 3, 1, 2, 1, "", st_);
  har_test::close_har(1052);
  har_test::open_har(1052, dir_.file("old.slc"), false);
  std::int32_t nst = 0, nss = 0, nmp = 0;
  logical_files::qgntb1(1052, 3, 1, nst, nss, nmp, st_);
  EXPECT_EQ(nst, 3);
  EXPECT_EQ(nss, 1);
  EXPECT_EQ(nmp, 2);
  r = run_captured([&] { logical_files::qgntb1(1052, 4, 1, nst, nss, nmp, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" The BCV file has 3 sets but the model has 4."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("subsets but"), std::string::npos);
  EXPECT_NE(r.out.find("(E-Incompatible BCV file)"), std::string::npos);
  har_test::close_har(1052);
}

TEST_F(LogicalFilesTest, SlotCheck) {
  model({{"basedata", "old"}}, {});
  struct slot_case {
    std::int32_t a1, a2;
    std::string status;
  };
  for (const auto& c : std::vector<slot_case>{{0, 1, "E-ARG1 problem"}, {1, 10, "E-ARG2 problem"}, {1, 2, "E-AFN problem"}}) {
    std::string st(70, ' ');
    const auto r = run_captured([&] { logical_files::qgcfn(c.a1, c.a2, st); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << r.out;
    if (c.status != "E-AFN problem") {
      EXPECT_NE(r.out.find("QGFCN. ARG1=" + std::to_string(c.a1) + ", ARG2=" + std::to_string(c.a2)),
                std::string::npos);
    }
  }
}

// Writing to a Header Array logical file, then to another, then to the first
// again keeps what was written the first time.
TEST_F(LogicalFilesTest, SwitchingTheWritingUnitKeepsEarlierHeaders) {
  model({{"one", "new"}, {"two", "new"}}, {});
  data_file("one.har");
  data_file("two.har");
  const std::int32_t unit = take_unit();
  std::int32_t lfnop = 0;
  logical_files::qgcofl(dir_.file("one.har"), unit, lfnop, ' ', 'w', 'h', 1, 1, 0, st_);
  putcv(unit, "NEW1", "abc", 3, 1, 1, 1, 3, "", st_);
  EXPECT_EQ(afs(1, 1), 'w');
  logical_files::qgcofl(dir_.file("two.har"), unit, lfnop, 'h', 'w', 'h', 2, 1, 0, st_);
  EXPECT_EQ(afs(1, 1), 'k');
  EXPECT_EQ(lfnop, 2);
  logical_files::qgcofl(dir_.file("one.har"), unit, lfnop, 'h', 'w', 'h', 1, 1, 80, st_);
  putcv(unit, "NEW2", "def", 3, 1, 1, 1, 3, "", st_);
  logical_files::qgcofl(dir_.file("two.har"), unit, lfnop, 'h', 'r', 'h', 2, 1, 0, st_);
  har_test::open_har(1051, dir_.file("one.har"), false);
  std::vector<std::string> names;
  for (const auto& h : har_test::index_snapshot(1051)) names.push_back(std::string(fixed_text::trim_right(h.name)));
  har_test::close_har(1051);
  EXPECT_EQ(names, (std::vector<std::string>{"ABCD", "NEW1", "NEW2"}));

  // Refusals.
  for (const auto& [type, form, recl, status] : std::vector<std::tuple<char, char, std::int32_t, std::string>>{
           {'x', 'h', 0, "E-Unexpected type: x"}, {'r', 'H', 0, "E-Unexpected form: H"}, {'r', 't', 80, "E-Expect RECL=0"}}) {
    std::string st(70, ' ');
    std::int32_t l = 0;
    const auto r = run_captured([&] { logical_files::qgcofl(dir_.file("t.txt"), unit, l, ' ', type, form, 1, 1, recl, st); });
    EXPECT_TRUE(r.stopped) << status;
    EXPECT_NE(r.out.find("(" + status + ")"), std::string::npos) << r.out;
  }
}

// A logical file opened again for a READ or WRITE whose actual file cannot
// be opened (gone since the run began) stops the run as a user error naming
// the file; nothing is left as open on the unit.
TEST_F(LogicalFilesTest, AFileThatCannotBeOpenedAgainStopsTheRun) {
  model({{"one", "old"}, {"two", "new"}}, {});
  for (const char type : {'r', 'w'}) {
    const std::int32_t unit = take_unit();
    std::int32_t lfnop = 0;
    std::string st(70, ' ');
    const std::string gone = dir_.file(std::string("gone-") + type + ".har");
    const auto r = run_captured([&] { logical_files::qgcofl(gone, unit, lfnop, ' ', type, 'h', 1, 1, 0, st); });
    EXPECT_TRUE(r.stopped) << type;
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("UNABLE TO OPEN FILE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(gone), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(E-New file not opened)"), std::string::npos) << r.out;
    EXPECT_EQ(lfnop, 0) << type;
    EXPECT_FALSE(fio::is_open(unit)) << type;
  }
}

TEST_F(LogicalFilesTest, RecordLengthsFromSpreadsheetReads) {
  model({{"a", "old"}, {"b", "old"}, {"c", "old"}}, {});
  auto& t = qbqgcom1::vars();
  t.numrd = 3;
  t.rdtxor.emplace(std::vector<char>{'s', 's', 'h'});
  t.rdfln.emplace(std::vector<std::int32_t>{3, 3, 3});
  t.rddrls.emplace(std::vector<std::int32_t>{10, 25, 40});
  (*t.flrls)[1] = 2;  // scaled although no READ touched it
  logical_files::qgrlut(st_);
  EXPECT_EQ((*t.flrls)[2], 401);
  EXPECT_EQ((*t.flrls)[1], 33);
  EXPECT_EQ((*t.flrls)[0], 0);
  (*t.rdfln)[0] = 0;
  const auto r = run_captured([&] { logical_files::qgrlut(st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-FLNO out of range)"), std::string::npos);
}

}  // namespace
