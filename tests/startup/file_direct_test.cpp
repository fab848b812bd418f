/*
 * Opens direct-access files through opdpfn and checks the record length, the messages, the unit
 * state and the file contents that result. The tests go through run_opdpfn, which captures the
 * printed text and a possible stop and hands them back with openok and errmes in one opened value.
 * The echo of opens is switched off before each test, so the expected output is empty unless a
 * test causes a message or turns the echo on.
 */
#include "startup/file_direct.h"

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
using test_support::put_file;
using test_support::run_captured;

struct opened {
  bool openok = false;
  std::string errmes = std::string(70, ' ');
  test_support::run_result run;
};

// The lambda writes straight into o, so openok and errmes keep whatever opdpfn had stored when a
// stop cuts it short.
opened run_opdpfn(std::int32_t unit, const std::string& name, std::string_view status, std::string_view ftype,
                  std::int32_t numc, std::int32_t numi, std::int32_t numr) {
  opened o;
  o.run = run_captured([&] { opdpfn(unit, name, status, ftype, numc, numi, numr, o.openok, o.errmes); });
  return o;
}

class FileDirectTest : public test_support::unit_pool_fixture {
 protected:
  FileDirectTest() : unit_pool_fixture("DIRECT") {}
  void SetUp() override {
    unit_pool_fixture::SetUp();
    std::string st = blank70();
    // The echo is switched off after the base SetUp, so nothing done there can undo it. Tests that
    // expect empty output rely on this.
    krsefo(false, st);
  }
};

TEST_F(FileDirectTest, RecordLengths) {
  struct row {
    std::string_view ftype;
    std::int32_t numc, numi, numr;
    std::int64_t recl;
  };
  // An unformatted record holds numc characters plus 4 bytes for each integer and real: 12 + 4*2 +
  // 4*3 = 32. A formatted record counts the characters alone, so 10, 7, 7 gives 10. Letter case in
  // the type is ignored.
  const row rows[] = {
      {"unformatted", 12, 2, 3, 32}, {"formatted", 80, 0, 0, 80}, {"UNFORMATTED", 0, 5, 0, 20},
      {"formatted", 10, 7, 7, 10},
  };
  int k = 0;
  for (const row& r : rows) {
    const std::int32_t unit = take_unit();
    const opened o = run_opdpfn(unit, dir.file("d" + std::to_string(++k)), "new", r.ftype, r.numc, r.numi, r.numr);
    ASSERT_TRUE(o.openok) << o.run.out;
    EXPECT_EQ(fio::spec_of(unit)->recl, r.recl) << r.ftype << r.numc;
    EXPECT_EQ(fio::spec_of(unit)->access, fio::file_access::direct);
  }
}

TEST_F(FileDirectTest, RoundTripThroughNewAndOld) {
  const std::string name = dir.file("work.dwk");
  const std::int32_t unit = take_unit();
  ASSERT_TRUE(run_opdpfn(unit, name, "new", "unformatted", 4, 1, 0).openok);
  const auto* rec = termination_types::find_file_handle(unit);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->file_description.trimmed(), "");
  EXPECT_EQ(rec->faction.trimmed(), "keep");
  EXPECT_EQ(rec->fname.trimmed(), name);
  const std::string payload = "abcdefgh";
  const auto bytes = std::as_bytes(std::span<const char>(payload.data(), payload.size()));
  // Record 2 is written and record 1 left alone, so the later read also tests that the position is
  // worked out from the record length of 4 + 4*1 = 8 bytes.
  ASSERT_EQ(fio::write_direct(unit, 2, bytes), 0);
  ASSERT_EQ(fio::close(unit), 0);

  const std::int32_t unit2 = take_unit();
  const opened o = run_opdpfn(unit2, name, "old", "unformatted", 4, 1, 0);
  ASSERT_TRUE(o.openok);
  EXPECT_EQ(o.run.out, "");
  std::array<std::byte, 8> back{};
  ASSERT_EQ(fio::read_direct(unit2, 2, back), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), 8), payload);
  EXPECT_NE(fio::write_direct(unit2, 1, bytes), 0);  // opened for reading only
}

TEST_F(FileDirectTest, NewDeletesAnExistingFile) {
  const std::string name = dir.file("old.dwk");
  put_file(name, "previous contents");
  const std::int32_t unit = take_unit();
  opened o = run_opdpfn(unit, name, "new", "formatted", 20, 0, 0);
  ASSERT_TRUE(o.openok);
  EXPECT_NE(o.run.out.find("(Existing file '" + name + "' has been deleted.)"), std::string::npos) << o.run.out;
  EXPECT_EQ(file_bytes(name), "");
  EXPECT_TRUE(fio::is_open(unit));

  o = run_opdpfn(take_unit(), dir.file("fresh.dwk"), "new", "formatted", 20, 0, 0);
  EXPECT_TRUE(o.openok);
  EXPECT_EQ(o.run.out, "");
}

TEST_F(FileDirectTest, NewNeverDeletesAFileTheRunReads) {
  const std::string name = dir.file("input.dwk");
  put_file(name, "the run reads this");
  // Once the name is noted as an input, opdpfn must give up before it deletes anything: the
  // contents stay, the unit is not open, and err_run_input is shown as the IOSTAT value.
  fio::note_input(name);
  const std::int32_t unit = take_unit();
  const opened o = run_opdpfn(unit, name, "new", "formatted", 20, 0, 0);
  EXPECT_FALSE(o.openok);
  EXPECT_EQ(o.run.out.find("has been deleted"), std::string::npos) << o.run.out;
  EXPECT_NE(o.run.out.find("(IOSTAT value is " + std::to_string(fio::err_run_input) + ".)"), std::string::npos)
      << o.run.out;
  EXPECT_FALSE(fio::is_open(unit));
  EXPECT_EQ(file_bytes(name), "the run reads this");
}

TEST_F(FileDirectTest, MissingOldFileIsExplained) {
  const std::string name = dir.file("missing.dwk");
  const opened o = run_opdpfn(take_unit(), name, "old", "unformatted", 4, 0, 0);
  EXPECT_FALSE(o.openok);
  EXPECT_FALSE(o.run.stopped);
  EXPECT_EQ(o.run.out, "      (IOSTAT value is 2.)\n \n  **UNABLE TO OPEN FILE '" + name +
                           "'.\n \n  This may be because this file does not exist, or\n"
                           "   because this is not a legal file name, or\n    for one of several other reasons.\n");
  // The failed open records no file handle, whereas a successful one can be looked up with
  // find_file_handle.
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
}

TEST_F(FileDirectTest, EchoOfTheOpen) {
  std::string st = blank70();
  krsefo(true, st);
  const std::string name = dir.file("e.dwk");
  opened o = run_opdpfn(take_unit(), name, "new", "formatted", 8, 0, 0);
  // The name includes the test directory, whose length varies, so the text is compared with its
  // line folds taken out.
  EXPECT_EQ(test_support::unfolded(o.run.out), " (Opened new file '" + name + "'.)\n");
  o = run_opdpfn(take_unit(), dir.file("e2.dwk"), "NEW", "formatted", 8, 0, 0);
  EXPECT_TRUE(o.openok);
}

TEST_F(FileDirectTest, SequentialStatusIsRefused) {
  struct row {
    std::string_view status, ftype;
  };
  // Each row spoils one argument: wro comes with a valid type, header with a valid status. Either
  // one stops the run, unlike a missing file, which just returns.
  for (const row& r : {row{"wro", "formatted"}, row{"old", "header"}}) {
    const opened o = run_opdpfn(take_unit(), dir.file("w.dwk"), r.status, r.ftype, 8, 0, 0);
    EXPECT_TRUE(o.run.stopped);
    EXPECT_EQ(o.run.status, 1);  // user error
    EXPECT_NE(o.run.out.find("E-UNEXPECTED STATUS OR TYPE"), std::string::npos) << o.run.out;
  }
}

}  // namespace
