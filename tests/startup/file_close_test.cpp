/*
 * Checks closing, rewinding, backspacing and moving to the end of a file on a pool unit. A test
 * usually opens and registers a file with open_on, calls the routine, and then compares the places
 * that must agree: the file layer, the registry of open files and the file on disk. The
 * 70-character status steers the outcome: blanks mean no trouble so far, while a text beginning
 * with E- means an error is pending, and then routines that would stop or report carry on more
 * quietly.
 */
#include "startup/file_close.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

namespace fs = std::filesystem;
using test_support::blank70;
using test_support::file_bytes;
using test_support::lines_of;
using test_support::put_file;
using test_support::run_captured;

// Returns the pool's one-letter answer on whether the unit holds a temporary copy; 'n' means it
// does not. The status is local, so asking leaves the caller's status alone.
char tempc(std::int32_t unit) {
  std::string answer(1, ' ');
  std::string st = blank70();
  kruni2("tempc?", unit, answer, st);
  return answer[0];
}

// Opens a file on the unit through the file layer and registers it, as the
// openers do.
void open_on(std::int32_t unit, const std::string& name, fio::file_access access = fio::file_access::sequential,
             fio::file_form form = fio::file_form::formatted, fio::file_status status = fio::file_status::unknown) {
  fio::open_spec spec;
  spec.name = name;
  spec.status = status;
  spec.access = access;
  spec.form = form;
  // Direct access needs a record length, so such files get 8; the other kinds pass 0.
  spec.recl = access == fio::file_access::direct ? 8 : 0;
  // A failed open returns here, before the registration, so no unit is registered without its
  // file. The calling test still goes on.
  ASSERT_EQ(fio::open(unit, spec), 0) << name;
  termination_types::add_file_handle(unit, "created", "keep", name);
}

bool is_registered(std::int32_t unit) { return termination_types::find_file_handle(unit) != nullptr; }

// The wait is zeroed after the base SetUp, which begins the run state, so that repeated close
// attempts do not sleep.
class FileCloseTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    file_close::vars().retry_wait_ms = 0;
  }
};

TEST_F(FileCloseTest, ClseqKeepsOrDeletesAndClearsEverything) {
  struct row {
    std::string_view status;
    bool file_stays;
  };
  // The last row shows that trailing blanks in the status are ignored.
  for (const row& r : {row{"keep", true}, row{"delete", false}, row{"keep    ", true}}) {
    const std::string name = dir.file("a.txt");
    std::int32_t unit = take_unit();
    open_on(unit, name);
    ASSERT_EQ(fio::write_line(unit, "line"), 0);
    std::string st = blank70();
    // Sets the flag beforehand so that the check after the close can tell that it was cleared.
    krbas1_procedures::setkrishafile(unit, true, st);

    const auto out = run_captured([&] { clseq(unit, r.status, st); });
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(st, blank70());
    EXPECT_FALSE(fio::is_open(unit));
    EXPECT_EQ(fs::exists(name), r.file_stays) << r.status;
    if (r.file_stays) {
      EXPECT_EQ(file_bytes(name), "line\n");
    }
    EXPECT_FALSE(is_registered(unit));
    // Starts as true so that a call leaving the variable alone would fail the check.
    bool ha = true;
    krbas1_procedures::getkrishafile(unit, ha, st);
    EXPECT_FALSE(ha);
    // Hands the unit back to the pool before the next row takes one.
    krunit("end", unit, st);
  }
}

TEST_F(FileCloseTest, TemporaryCopyIsDeletedEvenWithKeep) {
  const std::string name = dir.file("copy.tmg");
  std::int32_t unit = take_unit();
  open_on(unit, name);
  std::string st = blank70();
  // The mark outweighs the "keep" passed to clfile.
  kruni2("tempcopy", unit, "      ", st);
  clfile(unit, "keep", st);
  EXPECT_EQ(st, blank70());
  EXPECT_FALSE(fs::exists(name));
  // The mark has to go with the file; left behind, it would make the next file on this unit be
  // deleted on close.
  EXPECT_EQ(tempc(unit), 'n');
  EXPECT_FALSE(is_registered(unit));
}

TEST_F(FileCloseTest, WrongCaseStatusStopsOutsideAFatalSituation) {
  const std::string name = dir.file("k.txt");
  const std::int32_t unit = take_unit();
  open_on(unit, name);
  std::string st = blank70();
  // Only lowercase is accepted. With no error pending, a wrong status counts as a mistake in the
  // program, hence exit status 4 and not 1.
  const auto r = run_captured([&] { clseq(unit, "Keep", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);  // internal program error
  const auto lines = lines_of(r.out);
  EXPECT_GE(test_support::find_line(lines, "  Status must be lowercase 'keep' or 'delete'"), 0) << r.out;
  EXPECT_GE(test_support::find_line(lines, "   (E-Unexpected status)"), 0) << r.out;
}

// With an error pending the same wrong status must not cause a second stop: the close falls back
// to "keep", which loses no data, and goes through to the end.
TEST_F(FileCloseTest, WrongCaseStatusInAFatalSituationKeeps) {
  const std::string name = dir.file("k.txt");
  const std::int32_t unit = take_unit();
  open_on(unit, name);
  std::string st = "E-something went wrong before";
  st.resize(70, ' ');
  const auto r = run_captured([&] { clseq(unit, "Keep", st); });
  EXPECT_FALSE(r.stopped);
  const auto lines = lines_of(r.out);
  // Compares the whole output, so an extra error report would fail as well.
  EXPECT_EQ(lines, (std::vector<std::string>{"  (In subroutine CLFILE,",
                                             "   status set to 'keep' for file in fatal error situation.)"}));
  EXPECT_TRUE(fs::exists(name));
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_FALSE(is_registered(unit));
  // The text of the first error survives the close.
  EXPECT_EQ(st.substr(0, 30), "E-something went wrong before ");
}

TEST_F(FileCloseTest, CloseThatSucceedsAtTheSecondAttempt) {
  // The file vanished behind the program's back: deleting it on close fails
  // once, the next attempt finds the unit closed.
  const std::string name = dir.file("gone.txt");
  const std::int32_t unit = take_unit();
  open_on(unit, name);
  fs::remove(name);
  std::string st = blank70();
  const auto r = run_captured([&] { clfile(unit, "delete", st); });
  // The number counts the failed attempt too: 1 fails on the missing file and 2 succeeds.
  EXPECT_EQ(r.out, "  [CLFILE. Success with ThisTry=2. UNIT=" + std::to_string(unit) + ".]\n");
  EXPECT_EQ(st, blank70());
  EXPECT_FALSE(is_registered(unit));
}

// A kept file whose lines cannot be written (/dev/full: no space left): a
// write error of the run, with the write-error report, not a close that
// succeeds at a second attempt. While the run stops after an error the close
// goes on without a stop of its own and without claiming success.
TEST_F(FileCloseTest, KeptFileThatCannotBeWrittenIsAWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Without a pending error the close stops the run; with one it returns, but in both cases the
  // unit must end up closed.
  for (bool pending : {false, true}) {
    const std::int32_t unit = take_unit();
    open_on(unit, "/dev/full", fio::file_access::sequential, fio::file_form::formatted, fio::file_status::replace);
    // The write succeeds because the line only reaches the buffer; the device refuses it when the
    // close flushes.
    ASSERT_EQ(fio::write_line(unit, "lost"), 0);  // buffered
    std::string st = pending ? fixed_text::pad("E-Earlier error", 70) : blank70();
    const auto r = run_captured([&] { clfile(unit, "keep", st); });
    EXPECT_EQ(r.out.find("Success with ThisTry"), std::string::npos) << r.out;
    EXPECT_FALSE(fio::is_open(unit));
    if (pending) {
      EXPECT_FALSE(r.stopped);
      continue;
    }
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  ** ERROR during write to unit number " + std::to_string(unit) + "."), std::string::npos)
        << r.out;
    // 28 is ENOSPC on Linux, the system's number for no space left on the device.
    EXPECT_NE(r.out.find("(IOSTAT value is 28.)"), std::string::npos);
    EXPECT_NE(r.out.find("(E-WRITE ERROR)"), std::string::npos);
    // The first pass stopped its run, so state, pool and wait are set up again before the pass
    // with a pending error.
    reset_run_state();
    std::int32_t u = 0;
    std::string pool = blank70();
    krunit("begin", u, pool);
    file_close::vars().retry_wait_ms = 0;
  }
}

// A device opened for writing is at its end at once: nothing is read from it.
TEST_F(FileCloseTest, EndseqOnADeviceReadsNothing) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  const std::int32_t unit = take_unit();
  // /dev/zero would give a line without end to a reader.
  open_on(unit, "/dev/zero", fio::file_access::sequential, fio::file_form::formatted, fio::file_status::replace);
  std::string st = blank70();
  bool endok = false;
  const auto r = run_captured([&] { endseq(unit, "formatted", endok, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(endok);
  EXPECT_EQ(st, blank70());
  // The unit must still accept output after being moved to its end.
  EXPECT_EQ(fio::write_line(unit, "more"), 0);
}

TEST_F(FileCloseTest, UnitWithoutAFile) {
  const std::int32_t unit = take_unit();
  // Under a context that lets the run go on: the trace line and the status
  // text of the check.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  std::string st = blank70();
  auto r = run_captured([&] { clseq(unit, "keep", st); });
  // Ends the context by hand, since the second half must run without it.
  analysis.close();
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(st.substr(0, 27), "E-No file connected to unit");
  EXPECT_NE(r.out.find("  (ERROR RETURN FROM ROUTINE: CLSEQ)"), std::string::npos) << r.out;

  // While the program is stopping every step runs: the check is quiet, the
  // rewind of the unit without a file is reported, and the unit still comes
  // off the registry.
  reset_run_state();
  std::string st2 = blank70();
  std::int32_t u = 0;
  krunit("begin", u, st2);
  const std::int32_t unit2 = take_unit();
  // Registered by hand because open_on would also connect a file, and this unit must have none.
  termination_types::add_file_handle(unit2, "created", "keep", "x");
  // Marks the program as stopping, which makes clseq go on past its failed check.
  krsstp(true, st2);
  r = run_captured([&] { clseq(unit2, "keep", st2); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(st2.substr(0, 22), "E-ERROR REWINDING FILE");
  EXPECT_NE(r.out.find("[KRFLATUN. %% There is no file connected to unit"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ROUTINE: CLSEQ"), std::string::npos) << r.out;
  EXPECT_FALSE(is_registered(unit2));
}

// A direct-access file serves as one that cannot be rewound. With a blank status krrew reports the
// failure and sets the status; with an error pending it prints nothing and leaves the earlier text
// as it was.
TEST_F(FileCloseTest, RewindFailureIsReportedUnlessAnErrorIsPending) {
  const std::int32_t unit = take_unit();
  open_on(unit, dir.file("d.bin"), fio::file_access::direct, fio::file_form::unformatted);
  std::string st = blank70();
  auto r = run_captured([&] { krrew(unit, st); });
  EXPECT_EQ(st.substr(0, 22), "E-ERROR REWINDING FILE");
  const auto lines = lines_of(r.out);
  // The literal 51 relies on the pool giving out that number first, so this text must change if
  // the first unit does.
  EXPECT_GE(test_support::find_line(lines, "    ** ERROR rewinding file attached to unit number     51."), 0)
      << r.out;
  EXPECT_NE(r.out.find("  (ERROR RETURN FROM ROUTINE: KRREW )"), std::string::npos) << r.out;

  std::string pending = "E-earlier";
  pending.resize(70, ' ');
  const std::string before = pending;
  r = run_captured([&] { krrew(unit, pending); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(pending, before);
}

TEST_F(FileCloseTest, Backspacing) {
  const std::int32_t unit = take_unit();
  const std::string name = dir.file("b.txt");
  put_file(name, "one\ntwo\nthree\n");
  open_on(unit, name, fio::file_access::sequential, fio::file_form::formatted, fio::file_status::old);
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(fio::read_line(unit, line), 0);
  std::string st = blank70();
  // A count of 0 must not move the file: after three reads, going back 2 puts "two" next, while an
  // extra step would give "one".
  krbsp(unit, 0, st);
  krbsp(unit, 2, st);
  ASSERT_EQ(fio::read_line(unit, line), 0);
  EXPECT_EQ(line, "two");

  // A stream file cannot be backspaced: the run stops as a user error.
  const std::int32_t unit2 = take_unit();
  open_on(unit2, dir.file("s.bin"), fio::file_access::stream, fio::file_form::unformatted);
  const auto r = run_captured([&] { krbsp(unit2, 1, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("** ERROR backspacing file attached to unit number " + std::to_string(unit2) + "."),
            std::string::npos)
      << r.out;
}

// Position is proved by writing: a record written after endseq must land behind the existing ones.
// The three kinds of file need different ways to reach the end, and the type word is accepted in
// upper or lower case.
TEST_F(FileCloseTest, EndseqPositionsAfterTheLastRecord) {
  std::string st = blank70();
  bool endok = false;

  // Formatted files of three lines and of none: a write appends.
  struct text_row {
    std::string content;
    std::string after_write;
  };
  // The empty file is the edge case: there is no last line to pass, and the write must become the
  // first line.
  for (const text_row& r : {text_row{"a\nb\nc\n", "a\nb\nc\nd\n"}, text_row{"", "d\n"}}) {
    const std::string name = dir.file("t.txt");
    put_file(name, r.content);
    const std::int32_t unit = take_unit();
    open_on(unit, name, fio::file_access::sequential, fio::file_form::formatted, fio::file_status::old);
    endseq(unit, "FORMATTED", endok, st);
    EXPECT_TRUE(endok);
    ASSERT_EQ(fio::write_line(unit, "d"), 0);
    ASSERT_EQ(fio::close(unit), 0);
    EXPECT_EQ(file_bytes(name), r.after_write);
  }

  // Unformatted records.
  {
    const std::string name = dir.file("u.bin");
    const std::int32_t unit = take_unit();
    open_on(unit, name, fio::file_access::sequential, fio::file_form::unformatted, fio::file_status::replace);
    const std::vector<std::byte> rec(3, std::byte{7});
    ASSERT_EQ(fio::write_record(unit, rec), 0);
    ASSERT_EQ(fio::write_record(unit, rec), 0);
    endseq(unit, "unformatted", endok, st);
    EXPECT_TRUE(endok);
    ASSERT_EQ(fio::write_record(unit, rec), 0);
    ASSERT_EQ(fio::close(unit), 0);
    // Each record takes 8 bytes besides its 3 of data, so two records plus the appended one make 3
    // * 11 = 33 bytes.
    EXPECT_EQ(file_bytes(name).size(), 3u * (3 + 8));
  }

  // Header Array stream files: empty, and of 100 bytes (read 97 to 100).
  for (std::size_t size : {std::size_t{0}, std::size_t{100}}) {
    const std::string name = dir.file("h" + std::to_string(size) + ".har");
    put_file(name, std::string(size, 'x'));
    const std::int32_t unit = take_unit();
    open_on(unit, name, fio::file_access::stream, fio::file_form::unformatted, fio::file_status::old);
    // Cleared so that a true left by an earlier call cannot pass for this one.
    endok = false;
    endseq(unit, "header", endok, st);
    EXPECT_TRUE(endok);
    // Positions count from 1, so the end is one past the size: 1 for the empty file and 101 for
    // 100 bytes.
    EXPECT_EQ(fio::position(unit), static_cast<std::int64_t>(size) + 1) << size;
  }
  EXPECT_EQ(st, blank70());

  // "text" is none of the accepted type words; the run stops with exit status 1, not the 4 of an
  // internal error.
  const auto r = run_captured([&] { endseq(51, "text", endok, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("E-UNEXPECTED FILE TYPE"), std::string::npos) << r.out;
}

}  // namespace
