// One-line signal files: the line under the name, nothing half-written left
// beside it, an existing file replaced, a file that cannot be made skipped.
#include "startup/signal_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/file_fixtures.h"
#include "support/unit_pool_fixture.h"

namespace {

namespace fs = std::filesystem;

class SignalFilesTest : public test_support::unit_pool_fixture {
 protected:
  std::string read(const fs::path& p) const {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }
  fs::path dir_ = dir.path();
};

TEST_F(SignalFilesTest, LineStandsUnderTheNameAlone) {
  const fs::path f = dir_ / "servant-finished.ms0";
  // A blank-padded name, as the run keeps its names; a stale part-written
  // file of an earlier attempt.
  std::ofstream(dir_ / "servant-finished.ms0.part") << "Fini";
  const auto r = signal_files::write_line_file(fixed_text::pad(f.string(), 512), "Finished", "SLFIN ");
  EXPECT_TRUE(r.made);
  EXPECT_EQ(r.ios, 0);
  EXPECT_EQ(read(f), "Finished\n");
  EXPECT_EQ(names(), std::vector<std::string>{"servant-finished.ms0"});

  // An existing file is replaced whole.
  const auto again = signal_files::write_line_file(f.string(), "outrange", "MASTSF");
  EXPECT_TRUE(again.made);
  EXPECT_EQ(read(f), "outrange\n");
  EXPECT_EQ(names(), std::vector<std::string>{"servant-finished.ms0"});
}

TEST_F(SignalFilesTest, FileThatCannotBeMadeLeavesNothing) {
  const auto r = signal_files::write_line_file((dir_ / "gone" / "master-stop").string(), "outrange", "MASTSF");
  EXPECT_FALSE(r.made);
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  // The name of a directory: the line cannot take its place.
  fs::create_directory(dir_ / "servant-stop");
  const auto d = signal_files::write_line_file((dir_ / "servant-stop").string(), "slave-stop", "SLSTOP");
  EXPECT_FALSE(d.made);
  EXPECT_TRUE(fs::is_directory(dir_ / "servant-stop"));
  EXPECT_EQ(names(), std::vector<std::string>{"servant-stop"});
  EXPECT_FALSE(signal_files::write_line_file("   ", "x", "SLSTOP").made);
}

}  // namespace
