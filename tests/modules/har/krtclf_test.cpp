/*
 * Exercises krtclf, which copies a file of records between two framings: variable-length markers
 * (code lah) and fixed 4-byte lengths (code fuj). With the codes laq and fuq and a blank output
 * name it only tests whether a file has that framing. Each test starts from a fresh run state and
 * unit pool with two fixture files in a temporary directory. After a conversion the tests look at
 * the result and, in turn, at the bytes, the directory contents, the file registrations and the
 * next free unit, so that leftovers of a failed copy show up as well.
 */
#include "modules/har/krtclf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/fileio/fio.h"
#include "subs/base/run_state.h"
#include "subs/base/termination_types.h"
#include "subs/startup/krrun.h"
#include "subs/startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;

// What one call hands back. Both numbers start at -1, so a 0 or 1 seen later was set by krtclf.
// They differ in meaning: a framing test that runs and answers no gives doneok 1 and result 0,
// while a missing file gives 0 and 0.
struct conversion {
  std::int32_t doneok = -1;
  std::int32_t result = -1;
  std::string errmes = std::string(70, ' ');
};

conversion run_krtclf(std::string_view rdfltp, const std::string& in, std::string_view wrfltp,
                      const std::string& out, std::int32_t silent = 1) {
  conversion c;
  krtclf(rdfltp, in, wrfltp, out, silent, c.doneok, c.result, c.errmes);
  return c;
}

// A fixed-marker file of records of the given lengths, written by the file
// layer itself; record k holds bytes k, k+1, ... modulo 256.
std::string fixed_file_of(const std::string& path, const std::vector<std::size_t>& lengths) {
  // Unit 9001 is chosen directly and not drawn from the pool, so building an input does not shift
  // the unit numbers that next_free_unit looks at.
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  EXPECT_EQ(fio::open(9001, spec), 0);
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    std::vector<std::byte> payload(lengths[k]);
    // The content depends on the record number as well as the position, so swapped or shifted
    // records would not compare equal. In record 2, byte 255 is (2 + 255) & 0xFF = 1.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::byte>((k + i) & 0xFF);
    EXPECT_EQ(fio::write_record(9001, payload), 0);
  }
  EXPECT_EQ(fio::close(9001), 0);
  return file_bytes(path);
}

// Takes a unit from the pool and gives it straight back, so the probe leaves the pool as it found
// it. The tests expect 51 when nothing is held; a unit the converter failed to return would make
// the number differ.
std::int32_t next_free_unit() {
  std::int32_t unit = 0;
  std::string st(70, ' ');
  kruni2("new", unit, "PROBE ", st);
  krunit("end", unit, st);
  return unit;
}

class KrtclfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    std::string st(70, ' ');
    // The pool has to be started after the reset and before a conversion, since krtclf draws its
    // units from it.
    krunit("begin", unit, st);
    put_file(dir.file("var.bin"), hex_fixture("har/variable_marker.hex"));
    put_file(dir.file("fix.bin"), hex_fixture("har/fixed_marker.hex"));
  }
  void TearDown() override { reset_run_state(); }

  test_support::temp_dir dir;
};

TEST_F(KrtclfTest, ConvertsBothWaysWithoutChange) {
  struct row {
    std::string_view from, to;
    const char* input;
    const char* expected_fixture;
  };
  const row rows[] = {
      {"lah", "fuj", "var.bin", "har/fixed_marker.hex"},
      {"fuj", "lah", "fix.bin", "har/variable_marker.hex"},
      {"lah", "lah", "var.bin", "har/variable_marker.hex"},
      {"fuj", "fuj", "fix.bin", "har/fixed_marker.hex"},
  };
  for (const row& r : rows) {
    // The same output name serves each row, so from the second row on the converter must replace
    // an existing file.
    const std::string out = dir.file("out.bin");
    const conversion c = run_krtclf(r.from, dir.file(r.input), r.to, out);
    EXPECT_EQ(c.doneok, 1) << r.from << r.to;
    EXPECT_EQ(c.result, 1) << r.from << r.to;
    EXPECT_EQ(file_bytes(out), hex_fixture(r.expected_fixture)) << r.from << r.to;
  }
  // The inputs are untouched, nothing else is left behind, nothing stays
  // registered and both units went back to the pool.
  EXPECT_EQ(file_bytes(dir.file("var.bin")), hex_fixture("har/variable_marker.hex"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fix.bin", "out.bin", "var.bin"}));
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  EXPECT_EQ(next_free_unit(), 51);
}

TEST_F(KrtclfTest, MarkerSizesAtTheirLimits) {
  // Records of 63, 64, 16383 and 16384 bytes take leading markers of 1, 2, 2
  // and 3 bytes and trailing markers of 2, 2, 3 and 3 bytes.
  const std::string fixed = fixed_file_of(dir.file("limits.bin"), {63, 64, 16383, 16384});
  // A trailing marker holds the data length plus the size of the leading marker, so it can need
  // one byte more than the leading one. For 63 bytes it holds 63 + 1 = 64, and for 16383 bytes
  // 16383 + 2 = 16385, which no longer fit in one and two bytes.
  const std::string var = dir.file("limits.var");
  ASSERT_EQ(run_krtclf("fuj", dir.file("limits.bin"), "lah", var).result, 1);
  const std::string bytes = file_bytes(var);
  const std::size_t data = 63 + 64 + 16383 + 16384;
  // The first 1 is the byte 253 that opens a variable-marker file. Each bracket is one record's
  // leading plus trailing marker size.
  EXPECT_EQ(bytes.size(), 1 + data + (1 + 2) + (2 + 2) + (2 + 3) + (3 + 3));
  // The 63-byte record: 252, the data, 1, 1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 252);
  // Offset 0 is the start byte, offset 1 the leading marker (63 * 4 = 252) and offsets 2 to 64 the
  // data, so the two trailing bytes sit at 65 and 66. They hold 64 * 4 + 1 = 257, which is 1, 1 in
  // either byte order.
  EXPECT_EQ(static_cast<unsigned char>(bytes[2 + 63]), 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3 + 63]), 1);
  // And back again, record for record.
  const std::string back = dir.file("limits.back");
  ASSERT_EQ(run_krtclf("lah", var, "fuj", back).result, 1);
  EXPECT_EQ(file_bytes(back), fixed);
}

TEST_F(KrtclfTest, TestsOnlyTheStartOfTheFile) {
  put_file(dir.file("empty.bin"), "");
  // A well-formed 4-byte record, with 0x10 = 4 * 4 before it and 0x14 = 5 * 4 after it, but
  // without the leading 253. Only the missing start byte can make the test answer no.
  put_file(dir.file("no253.bin"), std::string("\x10\x01\x02\x03\x04\x14", 6));
  // A variable-marker file whose first record is not 4 bytes long.
  put_file(dir.file("var5.bin"), std::string("\xFD\x14\x01\x02\x03\x04\x05\x18", 8));
  struct row {
    std::string_view code;
    const char* file;
    std::int32_t doneok, result;
  };
  // An empty file counts as tested and gets the answer no, whereas a file that cannot be found
  // counts as not done.
  const row rows[] = {
      {"laq", "var.bin", 1, 1},   {"laq", "fix.bin", 1, 0},   {"fuq", "fix.bin", 1, 1},
      {"fuq", "var.bin", 1, 0},   {"laq", "empty.bin", 1, 0}, {"fuq", "empty.bin", 1, 0},
      {"laq", "no253.bin", 1, 0}, {"laq", "var5.bin", 1, 0},  {"laq", "missing.bin", 0, 0},
  };
  for (const row& r : rows) {
    const conversion c = run_krtclf(r.code, dir.file(r.file), " ", " ");
    EXPECT_EQ(c.doneok, r.doneok) << r.code << " " << r.file;
    EXPECT_EQ(c.result, r.result) << r.code << " " << r.file;
  }
  EXPECT_EQ(next_free_unit(), 51);
}

TEST_F(KrtclfTest, DamagedTrailingMarkerLeavesNoOutput) {
  std::string bytes = hex_fixture("har/variable_marker.hex");
  // Offset 6 follows the start byte, a one-byte leading marker and four data bytes. The intact
  // value is 0x14 = 5 * 4; the low two bits of a marker count its further bytes, and 0x15 makes
  // them 1.
  bytes[6] = '\x15';  // trailing marker of record 1: count bits no longer 0
  put_file(dir.file("bad.bin"), bytes);
  put_file(dir.file("out.bin"), "an older file of the output name");

  const auto quiet = test_support::run_captured([&] {
    const conversion c = run_krtclf("lah", dir.file("bad.bin"), "fuj", dir.file("out.bin"), 1);
    EXPECT_EQ(c.result, 0);
    // With silent set, the damage shows in the result alone: the message stays blank and nothing
    // is printed.
    EXPECT_EQ(c.errmes, std::string(70, ' '));
  });
  EXPECT_EQ(quiet.out, "");
  // The old output file was deleted first and no partial copy is left.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.bin", "fix.bin", "var.bin"}));
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
  EXPECT_EQ(next_free_unit(), 51);

  // Not silent: the disagreement is reported.
  const auto loud = test_support::run_captured(
      [&] { EXPECT_EQ(run_krtclf("lah", dir.file("bad.bin"), "fuj", dir.file("out.bin"), 0).result, 0); });
  EXPECT_NE(loud.out.find("Record 1 of file"), std::string::npos) << loud.out;
}

TEST_F(KrtclfTest, EndOfFileInsideARecordStopsAndRemovesThePartialCopy) {
  std::string bytes = hex_fixture("har/variable_marker.hex");
  bytes.resize(bytes.size() - 30);  // record 3 cut short
  put_file(dir.file("cut.bin"), bytes);
  // Unlike a disagreeing trailing marker, which returns result 0, running out of data ends the run
  // with status 1. The partial output must be gone even though krtclf does not return normally.
  const auto r = test_support::run_captured([&] { run_krtclf("lah", dir.file("cut.bin"), "fuj", dir.file("out.bin")); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("end of file reached during"), std::string::npos) << r.out;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cut.bin", "fix.bin", "var.bin"}));
}

TEST_F(KrtclfTest, OutputNameThatIsADirectoryIsRefused) {
  fs::create_directory(dir.file("taken"));
  const conversion c = run_krtclf("lah", dir.file("var.bin"), "fuj", dir.file("taken"));
  EXPECT_EQ(c.result, 0);
  // The converter clears an older output file before writing, so this makes sure that a directory
  // of that name is not removed in the same way.
  EXPECT_TRUE(fs::is_directory(dir.file("taken")));
  EXPECT_EQ(next_free_unit(), 51);
}

TEST_F(KrtclfTest, UnexpectedCodesAreInternalErrors) {
  struct row {
    std::string_view rd, wr;
    const char* message;
  };
  // Codes are case sensitive: LAH is refused although lah is valid. These stops carry status 4,
  // against status 1 for a file that ends too early.
  const row rows[] = {{"LAH", " ", "E-Unexpected RDFLTP"}, {"lah", "xyz", "E-Unexpected WRFLTP"}};
  for (const row& w : rows) {
    reset_run_state();
    const auto r = test_support::run_captured([&] { run_krtclf(w.rd, dir.file("var.bin"), w.wr, dir.file("o")); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find(w.message), std::string::npos) << r.out;
  }
}

TEST_F(KrtclfTest, FullUnitPoolIsRefusedWithoutHarm) {
  // The 1025th unit is refused; under an error-handling context that lets the
  // run go on, the converter gives up without touching any file.
  std::string st(70, ' ');
  // Takes all 1024 units and returns none, so the converter's own first request is the 1025th.
  for (int i = 0; i < 1024; ++i) {
    std::int32_t unit = 0;
    kruni2("new", unit, "FILLER", st);
  }
  // Without this context the refused request would end the run, and the return values below could
  // not be checked. It is switched off again under the same name.
  termination_types::activate_error_handling("qgmven1clos");
  conversion c;
  test_support::run_captured([&] { c = run_krtclf("lah", dir.file("var.bin"), "fuj", dir.file("out.bin")); });
  termination_types::deactivate_error_handling("qgmven1clos");
  EXPECT_EQ(c.doneok, 0);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.errmes.substr(0, 24), "E - No unit numbers left");
  EXPECT_FALSE(fs::exists(dir.file("out.bin")));
}

TEST_F(KrtclfTest, KrlahtbfMarksVariableMarkerFilesWhenSwitchedOn) {
  std::string st(70, ' ');
  struct row {
    bool switch_on;
    const char* file;
    std::int32_t expected;
  };
  const row rows[] = {{true, "var.bin", 22}, {true, "fix.bin", 7}, {false, "var.bin", 7}};
  for (const row& r : rows) {
    krstlf(r.switch_on, st);
    // The start value 7 stands for whatever the caller had. It must survive both for a
    // fixed-marker file and with the switch off; only a variable-marker file with the switch on
    // turns it into 22.
    std::int32_t omess = 7;
    krlahtbf(dir.file(r.file), omess, st);
    EXPECT_EQ(omess, r.expected) << r.file << r.switch_on;
  }
}

}  // namespace
