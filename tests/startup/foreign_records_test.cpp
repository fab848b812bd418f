/*
 * Checks the conversion of binary files between two record-marker layouts, fixed and variable,
 * using one fixture of each. The switch set by krsclf, the layout found in the file and the
 * compiler code of the running program decide whether krcvbf converts. A conversion writes a copy
 * into the TEMP directory and leaves the source alone; isconv and convnm tell the caller whether
 * that happened and which file to use. The tests compare the copy byte for byte with the other
 * fixture and look for files left in TEMP.
 */
#include "startup/foreign_records.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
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

// isconv starts at -1, which is neither answer, so a call that never sets it cannot pass for 0 or
// 1.
struct converted {
  std::int32_t isconv = -1;
  fixed_text::text<512> convnm;
  std::string errmes = std::string(70, ' ');
  test_support::run_result run;
};

converted run_krcvbf(const std::string& name) {
  converted c;
  c.run = run_captured([&] { krcvbf(name, c.isconv, c.convnm, c.errmes); });
  return c;
}

// Sets the compiler code of the running program (run-control positions 27, 28).
void set_compiler_code(std::string_view code) {
  // Two characters are read without a check, so code must have at least two.
  krrun::krrcon(27) = code[0];
  krrun::krrcon(28) = code[1];
}

class ForeignRecordsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    fs::create_directory(dir.file("tmp"));
    ::setenv("TEMP", dir.file("tmp").c_str(), 1);
    // Set before each test, because one test below switches to other codes.
    set_compiler_code("C6");  // this build
    // The two fixtures hold the same records in different layouts, so each serves as the expected
    // result of converting the other.
    put_file(dir.file("var.har"), hex_fixture("har/variable_marker.hex"));
    put_file(dir.file("fix.har"), hex_fixture("har/fixed_marker.hex"));
  }
  void TearDown() override {
    ::unsetenv("TEMP");
    unit_pool_fixture::TearDown();
  }

  // Called after the copies should be gone; an empty list shows that none was left behind.
  std::vector<std::string> temp_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.file("tmp"))) names.push_back(e.path().string());
    return names;
  }
};

TEST_F(ForeignRecordsTest, SwitchDecidesWhetherAndHowLoudly) {
  std::string st = blank70();
  struct row {
    bool on, report;
    const char* file;
    bool converts, note;
  };
  const row rows[] = {
      {false, false, "var.har", false, false},  // "n": not even tested
      {true, true, "fix.har", false, false},    // this system's own layout
      {true, true, "var.har", true, true},      // "Y"
      {true, false, "var.har", true, false},    // "y"
  };
  for (const row& r : rows) {
    // The switch stays as set until the next call, so each row sets both of its parts.
    krsclf(r.on, r.report, st);
    const std::string name = dir.file(r.file);
    const converted c = run_krcvbf(name);
    EXPECT_FALSE(c.run.stopped);
    EXPECT_EQ(c.errmes, blank70());
    EXPECT_EQ(c.isconv, r.converts ? 1 : 0) << r.file << r.on << r.report;
    if (!r.converts) {
      // Without a conversion convnm receives the source name, so the caller can open convnm in
      // either case.
      EXPECT_EQ(c.convnm.trimmed(), name);
      EXPECT_EQ(c.run.out, "");
      continue;
    }
    const std::string copy(c.convnm.trimmed());
    const std::string prefix = dir.file("tmp") + "/kr";
    ASSERT_EQ(copy.rfind(prefix, 0), 0u) << copy;
    // What lies between the "kr" prefix and the 4 characters of ".tmg" must be 19 digits.
    const std::string digits = copy.substr(prefix.size(), copy.size() - prefix.size() - 4);
    EXPECT_EQ(digits.size(), 19u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    EXPECT_EQ(copy.substr(copy.size() - 4), ".tmg");
    EXPECT_EQ(file_bytes(copy), hex_fixture("har/fixed_marker.hex"));
    EXPECT_EQ(file_bytes(name), hex_fixture("har/variable_marker.hex"));
    const std::string note =
        " [Converted Lahey file \"" + name + "\" to Fujitsu file \"" + copy + "\".]\n";
    EXPECT_EQ(c.run.out, r.note ? note : std::string()) << r.report;
    // krcvbf leaves the copy for its caller to delete. Without this the check after the loop would
    // find the two copies made by the last rows.
    fs::remove(copy);
  }
  EXPECT_TRUE(temp_files().empty());
  // Converting leaves no file-handle record behind, neither for the source nor for the copy.
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
}

TEST_F(ForeignRecordsTest, OtherCompilersConvertTheOtherWay) {
  // A build whose run time writes variable markers converts fixed-marker files.
  set_compiler_code("L9");
  std::int32_t isconv = 0;
  fixed_text::text<512> convnm;
  std::string st = blank70();
  const auto r = run_captured([&] { krlahcvb(dir.file("fix.har"), 1, isconv, convnm, st); });
  ASSERT_EQ(isconv, 1);
  EXPECT_EQ(file_bytes(std::string(convnm.trimmed())), hex_fixture("har/variable_marker.hex"));
  EXPECT_NE(r.out.find("[Converted Fujitsu file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" to Lahey file"), std::string::npos) << r.out;

  // A compiler outside the direction table is an internal error.
  set_compiler_code("UN");
  // "UN" has no direction, so the run stops with status 4 before a layout could be chosen.
  const auto bad = run_captured([&] { krlahcvb(dir.file("var.har"), 0, isconv, convnm, st); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_EQ(bad.status, 4);
  EXPECT_NE(bad.out.find("E-Unexpected CMPILE"), std::string::npos) << bad.out;
}

TEST_F(ForeignRecordsTest, DamagedFileFailsEveryTryAndLeavesNoCopies) {
  std::string bytes = hex_fixture("har/variable_marker.hex");
  // The damage sits in the very last byte, so the records before it are sound and the fault shows
  // only at the end of the file.
  bytes[bytes.size() - 1] = '\x98';  // trailing marker of the last record no longer agrees
  put_file(dir.file("bad.har"), bytes);
  const converted c = run_krcvbf(dir.file("bad.har"));
  EXPECT_TRUE(c.run.stopped);
  EXPECT_EQ(c.run.status, 4);
  const auto lines = test_support::lines_of(c.run.out);
  // The tries are numbered in the output, and the run stops only after number 31 has appeared.
  EXPECT_GE(test_support::find_line(lines, " ThisTry=31"), 0) << c.run.out;
  EXPECT_NE(c.run.out.find("E-Could not do file conversion"), std::string::npos) << c.run.out;
  // A try that fails part of the way must remove what it wrote, or TEMP would fill up with
  // unfinished copies.
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(ForeignRecordsTest, ConvnmTooShort) {
  std::int32_t isconv = 0;
  // The copy's name needs 26 characters beyond the directory, so 8 can never hold it. The run
  // stops instead of handing back a cut name that points to no file.
  std::string convnm(8, ' ');
  std::string st = blank70();
  const auto r = run_captured([&] { krcvbf(dir.file("var.har"), isconv, convnm, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-CONVNM not long enough"), std::string::npos) << r.out;
}

}  // namespace
