// Displays of coefficient values on the Display file: a whole array, a part
// over a subset (gathered through the subset map first) and a part over an
// empty set, compared byte for byte with a checked-in Display file; the page
// counters running on from one display to the next; the moves between a
// compact array and a big one; the refusals of the page settings.
#include "results/value_display.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/fio.h"
#include "results/value_writers.h"
#include "support/stop_capture.h"
#include "values/reads_fixture.h"

namespace {

using test_support::run_captured;

constexpr std::int32_t dsp_unit = 61;

class ValueDisplayTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    real_[1] = {1.5f, -2, 3.25f, 40, 0, 6};
    real_[3] = {7, 8, 9};
    fio::open_spec spec;
    spec.name = dir_.file("run.dsp");
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(dsp_unit, spec), 0);
  }
  void TearDown() override {
    fio::close(dsp_unit);
    reads_fixture::TearDown();
  }
  void display(std::int32_t cs, bool part, value_writers::args15 sets = {}, value_writers::args15 elts = {}) {
    value_writers::qgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = cs;
    a.writeto = "dsp";
    a.thiswrun = dsp_unit;
    a.usearginfo = part;
    a.argsetno = sets;
    a.argeltno = elts;
    a.numsstouse = 2;
    value_writers::qgwcvva(a, st_);
  }
  std::string written() {
    fio::flush(dsp_unit);
    return test_support::file_bytes(dir_.file("run.dsp"));
  }
  static std::string fixture(const char* name) {
    return test_support::file_bytes((std::filesystem::path(TROV_TEST_DATA).parent_path() / "results" / "fixtures" / name).string());
  }
};

TEST_F(ValueDisplayTest, WholePartAndEmptyPartMatchTheDisplayFile) {
  display(1, false);
  display(1, true, {3, 2});  // V over (SUB,REG): c1 and c3 of COM
  (*qbqgcom1::vars().ssz)[3] = 0;  // SUB2 empty
  display(3, true, {4});
  EXPECT_EQ(written(), fixture("whole_part_empty.dsp"));
}

TEST_F(ValueDisplayTest, AnElementArgumentAndTheCountersRunOn) {
  display(1, true, {1, 2}, {2, 0});  // V("c2",REG)
  const auto& c = value_display::vars();
  EXPECT_EQ(c.dspcpn, 1);
  const std::int32_t after_first = c.dspcln;
  EXPECT_GT(after_first, 0);
  display(3, false);
  EXPECT_GT(c.dspcln, after_first);
  const std::string out = written();
  EXPECT_NE(out.find("Display of the V(\"c2\",REG) part of"), std::string::npos) << out;
  EXPECT_NE(out.find(" 'V(COM,REG)'. This part is of size 1x2. real (single) data."), std::string::npos) << out;
  EXPECT_NE(out.find("Display of (all of) 'S(COM)'."), std::string::npos) << out;
}

TEST_F(ValueDisplayTest, CompactArraysMoveThroughSubsetMapsBothWays) {
  // SUB2 -> SUB -> COM: the one element of SUB2 is c3, position 3 of COM.
  std::vector<float> big{1, 2, 3, 4, 5, 6};
  std::vector<float> small(2, 0);
  value_display::tricss_args t;
  t.bignumdims = 2;
  t.svect = small;
  t.usesinglearr = true;
  t.singlearr = big;
  t.dimsmallarray.fill(1);
  t.dimsmallarray[1] = 2;
  t.dimbigarray.fill(1);
  t.dimbigarray[0] = 3;
  t.dimbigarray[1] = 2;
  t.bigstposarray.fill(1);
  t.nssmap[0] = 2;
  std::vector<std::int64_t> sk{2, 0};
  t.ssmpsk = sk;  // SUB2's map (start 3 less 1), then SUB's (start 1 less 1)
  value_display::qgtricss(t, st_);
  EXPECT_EQ(small, (std::vector<float>{3, 6}));
  small = {30, 60};
  t.act = 't';
  value_display::qgtricss(t, st_);
  EXPECT_EQ(big, (std::vector<float>{1, 2, 30, 4, 5, 60}));
  // A block running past the big array is refused.
  t.bigstposarray[1] = 2;
  t.dimsmallarray[1] = 1;
  t.bigstposarray[0] = 3;
  t.dimsmallarray[0] = 2;
  st_.assign(70, ' ');
  const auto r = run_captured([&] { value_display::qgtricss(t, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-BS,DS,DB problem");
}

TEST_F(ValueDisplayTest, PageSettingsOutsideTheirRangesStop) {
  for (const auto& [wid, lpg] : std::vector<std::pair<int, int>>{{69, 58}, {201, 58}, {132, 19}}) {
    value_display::display_args a;
    a.dspwid = wid;
    a.dsplpg = lpg;
    a.usesinglearray = true;
    st_.assign(70, ' ');
    const auto r = run_captured([&] { value_display::qgdsp(a, st_); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), "E-DSPWID or DSPLPG not as expected");
  }
}

}  // namespace
