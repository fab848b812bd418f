// The master's removal of a servant's work directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/fixed_text.h"
#include "base/mslave.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"

namespace {

namespace fs = std::filesystem;

class MslaveTest : public test_support::reset_before_each {
 protected:
  std::string remove(std::int32_t k) {
    std::string st(70, ' ');
    mslave::masterdeleteslaveworkfiles(k, st);
    return std::string(fixed_text::trim(st));
  }
  void name_dir(std::int32_t k, const std::string& path) {
    mslave::vars().slaveworkdir[static_cast<std::size_t>(k - 1)] = fixed_text::pad(path, 512);
  }
  test_support::temp_dir dir_;
};

TEST_F(MslaveTest, TheServantsFilesAndDirectoryGoOthersStay) {
  fs::create_directory(dir_.file("run-ms2"));
  test_support::put_file(dir_.file("run-ms2/job.ms0"), "x");
  test_support::put_file(dir_.file("run-ms2/out.ms0"), "y");
  fs::create_directory(dir_.file("run-ms3"));
  name_dir(2, dir_.file("run-ms2"));
  name_dir(3, dir_.file("run-ms3"));
  EXPECT_EQ(remove(2), "");
  EXPECT_FALSE(fs::exists(dir_.file("run-ms2")));
  EXPECT_TRUE(fs::exists(dir_.file("run-ms3")));
  // Already gone, or never named: nothing to do.
  EXPECT_EQ(remove(2), "");
  EXPECT_EQ(remove(1), "");
  EXPECT_EQ(remove(4), "E-Servant calculation number out of range");
}

// A link in place of the directory is removed itself; what it points to is
// left alone.
TEST_F(MslaveTest, ALinkInPlaceOfTheDirectoryIsNotFollowed) {
  fs::create_directory(dir_.file("elsewhere"));
  test_support::put_file(dir_.file("elsewhere/keep.txt"), "x");
  fs::create_directory_symlink(dir_.file("elsewhere"), dir_.file("run-ms2"));
  name_dir(2, dir_.file("run-ms2"));
  EXPECT_EQ(remove(2), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.file("run-ms2"))));
  EXPECT_TRUE(fs::exists(dir_.file("elsewhere/keep.txt")));
}

}  // namespace
