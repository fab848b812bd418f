/*
 * Opens files on units through opseq, opsfpn and opflpn and checks the result from several sides.
 * A helper runs one open with its output and any stop captured, and returns the flag, record
 * length and message text in an opened value. The tests then ask the fio layer, the file-handle
 * records and the disk what really happened. The retry wait, the sleeper and the echo switch are
 * global, so SetUp sets the wait to zero and the echo off. A test about retries must put the real
 * wait back and install record_pause before it opens anything.
 */
#include "startup/file_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/krjobs.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::blank70;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

// krunit writes its answer over the unit argument. Taking unit by value keeps the caller's unit
// number intact while the local copy comes back holding the width.
std::int32_t width_of(std::int32_t unit) {
  std::string st = blank70();
  krunit("width", unit, st);
  return unit;
}

// The flag starts as false, so a lookup that leaves it alone counts as "not a Header Array file".
bool is_header_array(std::int32_t unit) {
  bool flag = false;
  std::string st = blank70();
  krbas1_procedures::getkrishafile(unit, flag, st);
  return flag;
}

// Pauses asked of the sleep service, in seconds.
std::vector<std::int32_t> pauses;
// Installed as the krjobs sleeper by the retry tests: the waits are noted and no time passes.
void record_pause(std::int32_t seconds) { pauses.push_back(seconds); }

// The starting values are ones a successful open does not leave: openok is false, and acrecl is -1
// because 0 is a real answer, the one for "no record length asked for". errmes has the 70
// characters of blank70, so the two can be compared directly.
struct opened {
  bool openok = false;
  std::int32_t acrecl = -1;
  std::string errmes = std::string(70, ' ');
  test_support::run_result run;
};

// The lambda writes straight into o. If the run stops inside opseq, the fields keep whatever had
// been stored by then, so a test that expects a stop looks at run and not at openok.
opened run_opseq(std::int32_t unit, const std::string& name, std::string_view status, std::string_view form,
                 std::int32_t dsrecl = 0) {
  opened o;
  o.run = run_captured([&] { opseq(unit, name, status, form, dsrecl, o.acrecl, o.openok, o.errmes); });
  return o;
}

// Takes a kind where run_opseq takes a form, so "header" and "print" are possible here. The record
// length passed is fixed at 0.
opened run_opsfpn(std::int32_t unit, const std::string& name, std::string_view status, std::string_view kind) {
  opened o;
  o.run = run_captured([&] { opsfpn(unit, name, status, kind, 0, o.acrecl, o.openok, o.errmes); });
  return o;
}

class FileOpenTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    std::string st = blank70();
    // With a zero wait, a test that fails an open on purpose does not spend real time between
    // tries.
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    krsefo(false, st);  // no echo of opens unless a test asks for it
    // The vector outlives a single test, so entries left by an earlier one would spoil the counts.
    pauses.clear();
  }
  // TEMP belongs to the process, so a value set by one test would still be there for the next one
  // run in the same process.
  void TearDown() override {
    ::unsetenv("TEMP");
    unit_pool_fixture::TearDown();
  }
};

// Each row goes through a full cycle: open, look at the old content, try a write, close with
// "keep", and end the use of the unit.
TEST_F(FileOpenTest, OpseqStatusesRoundTrip) {
  struct row {
    std::string_view status, form;
    bool exists_before;
    bool readable_content;  // the old content can be read
    // Whether a write on the unit is accepted. The "old" rows refuse it; "wro" both shows the old
    // content and takes a write.
    bool writable;
  };
  // The "OLD" row has the same expectations as the first one: the case of a status does not
  // matter.
  const row rows[] = {
      {"old", "formatted", true, true, false},      {"OLD", "formatted", true, true, false},
      {"wro", "formatted", true, true, true},       {"new", "formatted", true, false, true},
      {"nwk", "formatted", false, false, true},     {"new", "unformatted", false, false, true},
      {"new", "stream", true, false, true},         {"old", "stream", true, true, false},
  };
  int k = 0;
  for (const row& r : rows) {
    // Rows get separate names, f1 to f8. Sharing one name would fail, because a file opened as
    // "old" counts as input of the run and a later "new" on it is refused.
    const std::string name = dir.file("f" + std::to_string(++k));
    if (r.exists_before) put_file(name, "first\nsecond\n");
    std::int32_t unit = take_unit();
    const opened o = run_opseq(unit, name, r.status, r.form);
    const std::string what = std::string(r.status) + " " + std::string(r.form);
    ASSERT_TRUE(o.openok) << what;
    EXPECT_EQ(o.run.out, "") << what;
    // No record length was asked for, so the answer must be 0 and not the -1 that opened starts
    // with.
    EXPECT_EQ(o.acrecl, 0) << what;
    EXPECT_TRUE(fio::is_open(unit));
    const auto* rec = termination_types::find_file_handle(unit);
    ASSERT_NE(rec, nullptr) << what;
    // The record says "created" even when the file was there before and was opened as "old".
    EXPECT_EQ(rec->file_description.trimmed(), "created");
    EXPECT_EQ(rec->faction.trimmed(), "keep");
    // The record's name is compared with at most the first 80 characters, since the path of the
    // temporary directory can be longer than that.
    EXPECT_EQ(rec->fname.trimmed(), name.substr(0, 80));
    if (r.readable_content) {
      if (r.form == "stream") {
        std::array<std::byte, 5> b{};
        ASSERT_EQ(fio::read_stream(unit, b), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 5), "first");
      } else {
        std::string line;
        ASSERT_EQ(fio::read_line(unit, line), 0) << what;
        EXPECT_EQ(line, "first");
      }
    } else {
      // This is the size seen through the unit. For a "new" row over an existing file, the 13
      // bytes of "first\nsecond\n" may still be on disk under that name until the close.
      EXPECT_EQ(fio::file_size(unit), 0) << what;  // the test record is gone
    }
    const std::string payload = "xy";
    const auto bytes = std::as_bytes(std::span<const char>(payload.data(), payload.size()));
    // Each access has its own write call: text lines for formatted, raw bytes for stream, whole
    // records for sequential unformatted. A write through the wrong one would not test the
    // writable column.
    const int wios = r.form == "formatted" ? fio::write_line(unit, payload)
                     : r.form == "stream"  ? fio::write_stream(unit, bytes)
                                           : fio::write_record(unit, bytes);
    EXPECT_EQ(wios == 0, r.writable) << what;
    std::string st = blank70();
    // The close has to succeed with st still blank even where the write just before it was
    // refused, and it must remove the file-handle record.
    clseq(unit, "keep", st);
    EXPECT_EQ(st, blank70());
    EXPECT_EQ(termination_types::find_file_handle(unit), nullptr);
    krunit("end", unit, st);
  }
}

// A name of blanks is no error: there is no message and no stop, openok stays false, and the null
// ft_start shows that no file record was made.
TEST_F(FileOpenTest, BlankNameOpensNothing) {
  const std::int32_t unit = take_unit();
  const opened o = run_opseq(unit, "    ", "new", "formatted");
  EXPECT_FALSE(o.openok);
  EXPECT_EQ(o.run.out, "");
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
}

TEST_F(FileOpenTest, MissingOldFileIsTriedFourTimesOneSecondApart) {
  // Puts back the real wait, which SetUp had set to zero; without it there would be no one-second
  // pauses to record.
  file_open::vars().retry_wait_ms = file_open::sleepbeforenexttry;
  krjobs::vars().sleeper = record_pause;
  const std::int32_t unit = take_unit();
  const std::string name = dir.file("missing.txt");
  const opened seq = run_opseq(unit, name, "old", "formatted");
  EXPECT_FALSE(seq.openok);
  // Four tries have three gaps between them, hence three pauses of 1 second and none after the
  // last try.
  EXPECT_EQ(pauses, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(file_open::vars().oseq.omess, 4);
  // A missing old file is reported without an IOSTAT, unlike a new file that cannot be created,
  // where openiostatset is true.
  EXPECT_FALSE(file_open::vars().oseq.openiostatset);
  // opseq itself stays silent about the failure. The explanation checked below comes from opsfpn,
  // on the same unit and name.
  EXPECT_EQ(seq.run.out, "");

  const opened o = run_opsfpn(unit, name, "old", "formatted");
  EXPECT_FALSE(o.openok);
  // errmes stays blank because a file that does not open is an ordinary result, told by openok and
  // the printed text.
  EXPECT_EQ(o.errmes, blank70());
  EXPECT_EQ(o.run.out, " \n  %% UNABLE TO OPEN FILE '" + name + "'.\n   It seems that the file does not exist.\n");
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
}

TEST_F(FileOpenTest, UnknownStatusOrFormIsAnInternalError) {
  struct row {
    std::string_view status, form;
  };
  // "old " fails because of its trailing blank: case is ignored in a status, but blanks are not
  // trimmed. The second row has a good status and an unknown form.
  for (const row& r : {row{"old ", "formatted"}, row{"old", "text"}}) {
    const opened o = run_opseq(take_unit(), dir.file("x"), r.status, r.form);
    EXPECT_TRUE(o.run.stopped);
    EXPECT_EQ(o.run.status, 4);
    EXPECT_NE(o.run.out.find("E-Unexpected STATUS or FORM"), std::string::npos) << o.run.out;
  }
}

TEST_F(FileOpenTest, NewFileNeverTakesTheNameOfOneOpenOnAnotherUnit) {
  const std::string name = dir.file("shared.txt");
  const std::int32_t first = take_unit();
  ASSERT_TRUE(run_opseq(first, name, "new", "formatted").openok);
  ASSERT_EQ(fio::write_line(first, "old content"), 0);
  // Without the flush the line could still sit in a buffer, and the check of the bytes on disk
  // further down would not see it.
  ASSERT_EQ(fio::flush(first), 0);

  // Refused at once (no retry), the other unit and its file as they were.
  file_open::vars().retry_wait_ms = file_open::sleepbeforenexttry;
  // With the real wait and this sleeper in place, a retry would leave an entry in pauses. With the
  // wait at zero, an empty vector would prove nothing.
  krjobs::vars().sleeper = record_pause;
  const std::int32_t second = take_unit();
  const opened o = run_opsfpn(second, name, "new", "formatted");
  EXPECT_FALSE(o.openok);
  EXPECT_EQ(o.run.out.find("has been deleted"), std::string::npos) << o.run.out;
  EXPECT_NE(o.run.out.find("%% UNABLE TO CREATE NEW FILE '" + name + "'."), std::string::npos) << o.run.out;
  EXPECT_NE(o.run.out.find("That file is open in this run: a new file is never written over it."),
            std::string::npos)
      << o.run.out;
  // The message names the unit that holds the file, so the number must be that of first, not of
  // the unit being opened.
  EXPECT_NE(o.run.out.find("File '" + name + "' is open in this run (unit " + std::to_string(first) + ")"),
            std::string::npos)
      << o.run.out;
  EXPECT_TRUE(pauses.empty());
  EXPECT_FALSE(fio::is_open(second));
  EXPECT_TRUE(fio::is_open(first));
  // The refused open must leave the holder's record in place and must not add one for the second
  // unit.
  EXPECT_NE(termination_types::find_file_handle(first), nullptr);
  EXPECT_EQ(termination_types::find_file_handle(second), nullptr);
  EXPECT_EQ(file_bytes(name), "old content\n");

  // A file that is not open is replaced silently.
  const std::int32_t third = take_unit();
  const std::string other = dir.file("plain.txt");
  put_file(other, "old");
  const opened p = run_opseq(third, other, "new", "formatted");
  EXPECT_TRUE(p.openok);
  EXPECT_EQ(p.run.out, "");
  // The old contents stay on disk until the new file is closed.
  EXPECT_EQ(fio::file_size(third), 0);
  EXPECT_EQ(file_bytes(other), "old");
  // The close is the moment of replacement: "old" is on disk before it and an empty file after it,
  // as nothing was written to the unit.
  ASSERT_EQ(fio::close(third), 0);
  EXPECT_EQ(file_bytes(other), "");
}

TEST_F(FileOpenTest, FileReadAsOldIsNeverWrittenOverByANewOne) {
  const std::string name = dir.file("data.txt");
  put_file(name, "input\n");
  const std::int32_t reader = take_unit();
  ASSERT_TRUE(run_opseq(reader, name, "old", "formatted").openok);
  std::string st = blank70();
  clseq(reader, "keep", st);
  // The mark as input belongs to the name, not to the unit, so it outlasts the close.
  EXPECT_TRUE(fio::is_input(name));

  file_open::vars().retry_wait_ms = file_open::sleepbeforenexttry;
  krjobs::vars().sleeper = record_pause;
  for (std::string_view status : {"new", "nwk"}) {
    SCOPED_TRACE(status);
    const std::int32_t unit = take_unit();
    const opened o = run_opsfpn(unit, name, status, "formatted");
    EXPECT_FALSE(o.openok);
    EXPECT_NE(o.run.out.find("%% UNABLE TO CREATE NEW FILE '" + name + "'."), std::string::npos) << o.run.out;
    EXPECT_NE(o.run.out.find("This run reads that file: a file of the run is never written over it."),
              std::string::npos)
        << o.run.out;
    EXPECT_NE(o.run.out.find("[IOSTAT value is " + std::to_string(fio::err_run_input) + ".]"), std::string::npos)
        << o.run.out;
    EXPECT_FALSE(fio::is_open(unit));
  }
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(file_bytes(name), "input\n");
  // One directory entry, data.txt itself, means that the two refused opens left no working file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A file the run made and reads back is its own to write again.
  const std::string work = dir.file("work.txt");
  const std::int32_t w = take_unit();
  ASSERT_TRUE(run_opseq(w, work, "new", "formatted").openok);
  clseq(w, "keep", st);
  // Reading back a file that this run made does not mark it as input, so the "new" after it is
  // allowed. One unit serves the three opens because clseq closes it in between.
  ASSERT_TRUE(run_opseq(w, work, "old", "formatted").openok);
  clseq(w, "keep", st);
  EXPECT_TRUE(run_opseq(w, work, "new", "formatted").openok);
}

TEST_F(FileOpenTest, RecordLengthsOfFormattedFiles) {
  struct row {
    std::int32_t dsrecl, acrecl, width;
  };
  // The accepted length and the line width are limited separately. A request of 50 is raised to 80
  // for both; 5000 is accepted as it is but the width stops at 999; 40000 is cut to 32000, again
  // with width 999; 0 stays 0 and gives width 132.
  for (const row& r : {row{50, 80, 80}, row{5000, 5000, 999}, row{40000, 32000, 999}, row{0, 0, 132}}) {
    const std::int32_t unit = take_unit();
    // The requested length is part of the name, so each row creates its own file.
    const opened o = run_opseq(unit, dir.file("r" + std::to_string(r.dsrecl)), "new", "formatted", r.dsrecl);
    ASSERT_TRUE(o.openok);
    EXPECT_EQ(o.acrecl, r.acrecl) << r.dsrecl;
    EXPECT_EQ(width_of(unit), r.width) << r.dsrecl;
    EXPECT_EQ(fio::spec_of(unit)->recl, r.acrecl) << r.dsrecl;
  }
}

TEST_F(FileOpenTest, KindsFormsMarksAndEcho) {
  std::string st = blank70();
  // SetUp turned the echo off; this test needs it on to compare the wording for each kind and
  // status.
  krsefo(true, st);
  krseci(false, st);

  // An old unformatted file that is no Header Array file ends up open as a
  // sequential unformatted file.
  const std::string binary = dir.file("plain.bin");
  put_file(binary, hex_fixture("har/fixed_marker.hex"));

  struct row {
    std::string file;
    std::string_view status, kind;
    fio::file_access access;
    fio::file_form form;
    bool header_array;
    std::string echo;
  };
  // The order of the rows matters. The "wro" row needs the t.txt made by the second row, and the
  // last row needs the h.har made by the first.
  const std::vector<row> rows = {
      {dir.file("h.har"), "new", "header", fio::file_access::stream, fio::file_form::unformatted, true,
       "(Opened new header file '"},
      {dir.file("t.txt"), "new", "formatted", fio::file_access::sequential, fio::file_form::formatted, false,
       "(Opened new text file '"},
      {dir.file("t.txt"), "wro", "FORMATTED", fio::file_access::sequential, fio::file_form::formatted, false,
       "(Opened, for writing, text file '"},
      {dir.file("p.txt"), "nwk", "print", fio::file_access::sequential, fio::file_form::formatted, false,
       "(Opened new print file '"},
      {dir.file("u.bin"), "new", "unformatted", fio::file_access::sequential, fio::file_form::unformatted, false,
       "(Opened new binary file '"},
      {binary, "old", "unformatted", fio::file_access::sequential, fio::file_form::unformatted, false,
       "(Opened, as binary, existing file '"},
      {dir.file("h.har"), "old", "header", fio::file_access::stream, fio::file_form::unformatted, true,
       "(Opened, as header, existing file '"},
  };
  for (const row& r : rows) {
    std::int32_t unit = take_unit();
    const opened o = run_opsfpn(unit, r.file, r.status, r.kind);
    const std::string what = std::string(r.status) + " " + std::string(r.kind);
    ASSERT_TRUE(o.openok) << what << o.run.out;
    const auto spec = fio::spec_of(unit);
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->access, r.access) << what;
    EXPECT_EQ(spec->form, r.form) << what;
    EXPECT_EQ(is_header_array(unit), r.header_array) << what;
    // A long temporary path can fold the echo over several lines, so the text is joined again
    // before the search. The expected part stops just before the file name.
    EXPECT_NE(test_support::unfolded(o.run.out).find(r.echo), std::string::npos) << what << o.run.out;
    // Position 1 is the start of the file: whatever the open read to find out the kind of file,
    // the caller still begins at the beginning.
    EXPECT_EQ(fio::position(unit), 1) << what;
    // 'n' says that no converted copy was made, and convor then holds the name just as the caller
    // gave it.
    EXPECT_EQ(file_open::vars().krcvnm.convch, 'n');
    EXPECT_EQ(file_open::vars().krcvnm.convor.trimmed(), r.file);
    std::string cst = blank70();
    clseq(unit, "keep", cst);
    krunit("end", unit, cst);
  }

  // The reopened plain binary file reads record by record.
  {
    std::int32_t unit = take_unit();
    ASSERT_TRUE(run_opsfpn(unit, binary, "old", "unformatted").openok);
    std::vector<std::byte> rec;
    ASSERT_EQ(fio::read_record(unit, rec), 0);
    // The first record of the fixture holds 4 bytes. Getting exactly that many shows that the unit
    // is read by records and not as a plain stream.
    EXPECT_EQ(rec.size(), 4u);
  }

  // No echo at all when the echo of opens is off.
  krsefo(false, st);
  const opened quiet = run_opsfpn(take_unit(), dir.file("q.txt"), "new", "formatted");
  EXPECT_TRUE(quiet.openok);
  EXPECT_EQ(quiet.run.out, "");
}

// p.txt does not exist, yet the run stops with an internal error instead of reporting a missing
// file: the status is judged against the kind first.
TEST_F(FileOpenTest, PrintFilesCannotBeOld) {
  for (std::string_view status : {"old", "wro"}) {
    const opened o = run_opsfpn(take_unit(), dir.file("p.txt"), status, "print");
    EXPECT_TRUE(o.run.stopped);
    EXPECT_EQ(o.run.status, 4);
    EXPECT_NE(o.run.out.find("E-PRINT FILES CANNOT BE OLD FILES"), std::string::npos) << o.run.out;
  }
  const opened bad = run_opsfpn(take_unit(), dir.file("p.txt"), "new", "text");
  EXPECT_TRUE(bad.run.stopped);
  // The message repeats both values as they were passed, although only the kind is wrong here.
  EXPECT_NE(bad.run.out.find("E-UNEXPECTED STATUS: new OR TYPE: text"), std::string::npos) << bad.run.out;
}

TEST_F(FileOpenTest, NewFileThatCannotBeCreatedIsExplained) {
  const std::string name = dir.file("no/such/dir/x.txt");
  const opened o = run_opsfpn(take_unit(), name, "new", "formatted");
  EXPECT_FALSE(o.openok);
  // The run goes on after this failure; the caller has to look at openok.
  EXPECT_FALSE(o.run.stopped);
  EXPECT_TRUE(file_open::vars().oseq.openiostatset);
  // 2 is the system's "no such file or directory", here caused by the missing parent directories.
  // The same number must appear in the printed text.
  EXPECT_EQ(file_open::vars().oseq.openiostat, 2);
  const auto lines = test_support::lines_of(o.run.out);
  EXPECT_GE(test_support::find_line(lines, "  %% UNABLE TO CREATE NEW FILE '" + name + "'."), 0) << o.run.out;
  EXPECT_GE(test_support::find_line(lines, "  This may be because this file does not exist, or"), 0) << o.run.out;
  EXPECT_GE(test_support::find_line(lines, "      [IOSTAT value is 2.]"), 0) << o.run.out;
  // Only the lead-in is checked, because the wording after it comes from the system.
  EXPECT_NE(o.run.out.find("error message is:"), std::string::npos) << o.run.out;
}

TEST_F(FileOpenTest, VariableMarkerFileIsOpenedAsAConvertedCopy) {
  // The converted copy is written to the directory named by TEMP, so that directory has to exist
  // before the open.
  fs::create_directory(dir.file("tmp"));
  ::setenv("TEMP", dir.file("tmp").c_str(), 1);
  const std::string name = dir.file("lahey.har");
  const std::string original = hex_fixture("har/variable_marker.hex");
  put_file(name, original);

  // Opened as an old unformatted file (its records are not headers, so it is
  // not indexed as a Header Array file).
  std::int32_t unit = take_unit();
  const opened o = run_opsfpn(unit, name, "old", "unformatted");
  ASSERT_TRUE(o.openok) << o.run.out;
  const auto& cv = file_open::vars().krcvnm;
  EXPECT_EQ(cv.convch, 'y');
  EXPECT_EQ(cv.convor.trimmed(), name);
  // cv refers to the live global state, so the name is taken into a string of its own while the
  // file is open; it is needed again after the close.
  const std::string copy(cv.convnm.trimmed());
  EXPECT_EQ(copy.rfind(dir.file("tmp") + "/kr", 0), 0u) << copy;
  // Beyond the directory the name has 26 characters: 1 for the slash, 2 for "kr", 19 digits and 4
  // for ".tmg".
  EXPECT_EQ(copy.size(), dir.file("tmp").size() + 1 + 2 + 19 + 4);
  EXPECT_EQ(copy.substr(copy.size() - 4), ".tmg");
  // The unit is connected to the copy, while convor still holds the user's name.
  EXPECT_EQ(fio::name_of(unit), copy);
  EXPECT_EQ(file_bytes(copy), hex_fixture("har/fixed_marker.hex"));
  EXPECT_NE(test_support::unfolded(o.run.out)
                .find("[Converted Lahey file \"" + name + "\" to Fujitsu file \"" + copy + "\".]"),
            std::string::npos)
      << o.run.out;

  // Closing with "keep" deletes the copy; the user's file is untouched.
  std::string st = blank70();
  clseq(unit, "keep", st);
  EXPECT_EQ(st, blank70());
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(file_bytes(name), original);
  EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

TEST_F(FileOpenTest, VariableMarkerFileIsRefusedWhenNotConverted) {
  std::string st = blank70();
  krsclf(false, false, st);  // no conversion by the general opener
  const std::string name = dir.file("lahey.bin");
  put_file(name, hex_fixture("har/variable_marker.hex"));
  const opened o = run_opsfpn(take_unit(), name, "old", "unformatted");
  EXPECT_FALSE(o.openok);
  // The refusal has its own omess value, 22, apart from the 4 that a missing file gives.
  EXPECT_EQ(file_open::vars().oseq.omess, 22);
  EXPECT_NE(o.run.out.find("This file is a Lahey binary file. You need to convert it"), std::string::npos)
      << o.run.out;
}

TEST_F(FileOpenTest, OpflpnIsOpsfpnWithoutARecordLength) {
  const std::int32_t unit = take_unit();
  bool openok = false;
  std::string st = blank70();
  opflpn(unit, dir.file("o.txt"), "new", "formatted", openok, st);
  EXPECT_TRUE(openok);
  // With no length passed, recl is 0 and the width is the 132 that opseq gives for a request of 0.
  EXPECT_EQ(fio::spec_of(unit)->recl, 0);
  EXPECT_EQ(width_of(unit), 132);
}

}  // namespace
