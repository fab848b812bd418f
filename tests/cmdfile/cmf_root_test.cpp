// The root of the Command file's name and the replacing of "<cmf>".
#include "cmdfile/cmf_root.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// The Command file's name is kept in shared run state, so it is reset on both sides of each test
// to keep one test's name from reaching another.
class CmfRootTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(CmfRootTest, RootOfAName) {
  struct row {
    std::string name;
    bool ok;
    std::string root;
  };
  // The extension counts in either case and blanks behind it are ignored, while a directory stays
  // part of the root. A bare ".cmf" is refused because nothing would be left as the root.
  const row rows[] = {
      {"model.cmf", true, "model"}, {"MODEL.CMF", true, "MODEL"}, {"a.cmf", true, "a"},
      {"dir/sim.Cmf   ", true, "dir/sim"}, {".cmf", false, ""}, {"model.cmfx", false, ""},
      {"model.cm", false, ""}, {"model", false, ""}, {"", false, ""}, {"    ", false, ""},
  };
  for (const row& r : rows) {
    bool cmrtok = !r.ok;
    // Filled with "#" so that any part the call does not overwrite shows up below, also for names
    // that are refused.
    std::string root(512, '#');
    std::int32_t lroot = -1;
    qgcmrt2(r.name, cmrtok, root, lroot, st_);
    EXPECT_EQ(cmrtok, r.ok) << r.name;
    EXPECT_EQ(fixed_text::trim_right(root), r.root) << r.name;
    EXPECT_EQ(root.find('#'), std::string::npos) << r.name << ": root not blank-padded";
    EXPECT_EQ(lroot, static_cast<std::int32_t>(r.root.size())) << r.name;
  }
}

TEST_F(CmfRootTest, RootTooLongForTheCallersTextStops) {
  // The name has 100 characters and its root 96, which cannot fit the 64 characters offered below.
  const std::string name = std::string(96, 'n') + ".cmf";
  bool cmrtok = false;
  std::string root(64, ' ');
  std::int32_t lroot = 0;
  const auto r = run_captured([&] { qgcmrt2(name, cmrtok, root, lroot, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-CMROOT not long enough"), std::string::npos) << r.out;
}

TEST_F(CmfRootTest, ThisRunsCommandFile) {
  // qgcmrt is given no name; it takes the one set here.
  krbas1::vars().cmdfil = "sim1.cmf";
  bool cmrtok = false;
  std::string root(512, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, st_);
  EXPECT_TRUE(cmrtok);
  EXPECT_EQ(fixed_text::trim_right(root), "sim1");
  EXPECT_EQ(lroot, 4);
}

TEST_F(CmfRootTest, CmfPlaceholderIsReplacedByTheRoot) {
  krbas1::vars().cmdfil = "sim1.cmf";
  struct row {
    std::string name, expected;
  };
  const row rows[] = {{"<cmf>-out.har", "sim1-out.har"}, {"<CMF>.upd", "sim1.upd"}, {"\"plain.har\"", "plain.har"}};
  for (const row& r : rows) {
    // The name is edited in place, so it gets trailing blanks as spare room. "<cmf>-out.har"
    // becomes "sim1-out.har", and a name in quotes loses them.
    std::string name = r.name + std::string(100, ' ');
    qgecmf(name, st_);
    EXPECT_EQ(fixed_text::trim_right(name), r.expected) << r.name;
  }
}

TEST_F(CmfRootTest, CmfPlaceholderWithoutACmfNameStops) {
  // Without the .cmf ending there is no root to put in. This counts as a user's error with status
  // 1, unlike the short buffer above with status 4.
  krbas1::vars().cmdfil = "sim1.txt";
  std::string name = "<cmf>-out.har" + std::string(100, ' ');
  const auto r = run_captured([&] { qgecmf(name, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("E-<cmf> replacement not allowed here"), std::string::npos) << r.out;
}

}  // namespace
