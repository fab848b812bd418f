// The master's servant work directories: made with their marker, emptied and
// removed only with it, never through a link.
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
  std::string make(std::int32_t k, std::string& why) {
    std::string st(70, ' ');
    int error = 0;
    mslave::make_servant_work_directory(k, why, error, st);
    return std::string(fixed_text::trim(st));
  }
  void name_dir(std::int32_t k, const std::string& path) {
    mslave::vars().slaveworkdir[static_cast<std::size_t>(k - 1)] = fixed_text::pad(path, 512);
  }
  std::string marker(const std::string& dir) { return dir_.file(dir) + "/" + std::string(mslave::work_directory_marker); }
  test_support::temp_dir dir_;
};

// Made with its marker, emptied but for the marker, then removed; one made
// by an earlier run is taken again.
TEST_F(MslaveTest, TheMastersOwnDirectoryIsMadeEmptiedAndRemoved) {
  name_dir(2, dir_.file("run-ms2"));
  std::string why;
  EXPECT_EQ(make(2, why), "");
  EXPECT_TRUE(fs::is_regular_file(marker("run-ms2")));
  EXPECT_EQ(make(2, why), "");
  test_support::put_file(dir_.file("run-ms2/job.ms0"), "x");
  mslave::empty_servant_work_directory(2);
  EXPECT_FALSE(fs::exists(dir_.file("run-ms2/job.ms0")));
  EXPECT_TRUE(fs::exists(marker("run-ms2")));
  test_support::put_file(dir_.file("run-ms2/out.ms0"), "y");
  EXPECT_EQ(remove(2), "");
  EXPECT_FALSE(fs::exists(dir_.file("run-ms2")));
  // Already gone, or never named: nothing to do.
  EXPECT_EQ(remove(2), "");
  EXPECT_EQ(remove(1), "");
  EXPECT_EQ(remove(4), "E-Servant calculation number out of range");
}

// A link, a folder of the user's and a file under the name are refused, and
// neither emptying nor removing touches them or what a link points to.
TEST_F(MslaveTest, WhatTheMasterDidNotMakeIsLeftAlone) {
  fs::create_directory(dir_.file("elsewhere"));
  test_support::put_file(dir_.file("elsewhere/keep.txt"), "x");
  fs::create_directory_symlink(dir_.file("elsewhere"), dir_.file("link-ms2"));
  fs::create_directory(dir_.file("user-ms2"));
  test_support::put_file(dir_.file("user-ms2/keep.txt"), "x");
  test_support::put_file(dir_.file("file-ms2"), "x");
  struct refused {
    const char* name;
    const char* why;
  };
  for (const refused& c : {refused{"link-ms2", "a symbolic link stands there, which is not followed"},
                           refused{"user-ms2", "a folder stands there that this program did not make"},
                           refused{"file-ms2", "a file stands there"}}) {
    SCOPED_TRACE(c.name);
    name_dir(2, dir_.file(c.name));
    std::string why;
    EXPECT_EQ(make(2, why), "E-Servant work directory name taken");
    EXPECT_EQ(why, c.why);
    mslave::empty_servant_work_directory(2);
    EXPECT_EQ(remove(2), "");
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir_.file(c.name))));
  }
  EXPECT_TRUE(fs::exists(dir_.file("elsewhere/keep.txt")));
  EXPECT_TRUE(fs::exists(dir_.file("user-ms2/keep.txt")));
}

}  // namespace
