// Updated data files: a Header Array data file's updated version receives,
// after what it held, the creation information, the history of the run, the
// changed coefficients read from the file (each header once), and the element
// headers of the sets read from it (from the run's own tables when it started
// from an existing SLC file); unchanged coefficients are not written.
#include "results/updated_data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "values/reads_fixture.h"

namespace {

using test_support::run_captured;
using text4 = fixed_text::text<4>;

class UpdatedDataFilesTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    // V(COM,REG) after the simulation: its base values grown by 5 per cent,
    // worked out here; S kept its values.
    for (int k = 0; k < 6; ++k) updated_.push_back(static_cast<float>((k + 1) * 1.05));
    real_[1] = updated_;
    real_[3] = {7, 8, 9};
    auto& t = qbqgcom1::vars();
    t.cssmch = vec<char>({'y', 'n', 'n', 'n', 'n'});

    // Logical file 1, a Header Array file with an updated version; the
    // entries after it stand for the terminal's file and the SUI file.
    t.numfl = 1;
    t.mmnfl = 3;
    t.fltyp = std::vector<fixed_text::text<3>>{"old", "", ""};
    t.flfm = vec<char>({'h', 't', 'h'});
    t.flsm = std::vector<bool>{true, true, true};
    t.fludst = vec<char>({'y', 'n', 'n'});
    t.flspsp = vec<char>({' ', ' ', ' '});
    t.flrls = vec<std::int32_t>({0, 0, 0});
    t.afn = std::vector<fixed_text::text<qbqgcom1::afn_width>>(27);
    t.afs = std::vector<char>(27, ' ');
    orig_ = dir_.file("base.har");
    upd_ = dir_.file("base.upd");
    (*t.afn)[0] = orig_;
    (*t.afn)[3] = upd_;

    // READs: V under "VVVV", S under "SSSS", V again under "vvvv" (the same
    // header, case aside), all from file 1.
    t.numrd = t.mmnrd = 3;
    t.rdfln = vec<std::int32_t>({1, 1, 1});
    t.rdhd = std::vector<text4>{"VVVV", "SSSS", "vvvv"};
    t.rdlnm = std::vector<fixed_text::text<70>>(3);
    t.rdcsn = vec<std::int32_t>({1, 3, 1});
    t.rdtp = vec<char>({' ', ' ', ' '});
    t.rdinit = vec<char>({'n', 'n', 'n'});
    t.rdtxor = vec<char>({'r', 'r', 'r'});
    t.rdarg = std::vector<std::int32_t>(3 * 7, 0);
    (*t.rdarg)[0] = 1;  // V(COM, REG)
    (*t.rdarg)[3] = 2;
    (*t.rdarg)[1] = 1;  // S(COM)
    (*t.rdarg)[2] = 1;  // V(COM, REG)
    (*t.rdarg)[5] = 2;
    t.rdseteltisin = std::vector<std::int32_t>(3 * 7, 0);
    t.numig = t.mmnig = 3;
    t.igtp = std::vector<fixed_text::text<2>>{"rd", "rd", "rd"};
    t.igtbn = vec<std::int32_t>({1, 2, 3});
    t.igpostsim = vec<char>({'n', 'n', 'n'});
    t.ncsrig = vec<std::int32_t>({0, 0, 0});

    // COM's elements were read from file 1 under "CCOM".
    t.stelstorig = vec<char>({'r', 'n', 'n', 'n', 'n'});
    t.stelfn = vec<std::int32_t>({1, 0, 0, 0, 0});
    t.stelhd = std::vector<text4>{"CCOM", "", "", "", ""};
    t.stpostsim = vec<char>({'n', 'n', 'n', 'n', 'n'});

    // One calculation of one step.
    auto& w = mvinc5::vars();
    w.nmstsl = 1;
    w.mstsl = {1, 0, 0};
    mvinc1::sim().method = "gragg";

    // The input file holds COM's elements; its updated version already
    // holds a header the run's transfers put there.
    har_test::open_har(reads_test::unit, orig_, true);
    putcv(reads_test::unit, "CCOM", "c1          c2          c3          ", 12, 3, 1, 3, 12, "Commodities", st_);
    har_test::close_har(reads_test::unit);
    har_test::open_har(reads_test::unit, upd_, true);
    putcv(reads_test::unit, "TRAN", "moved", 5, 1, 1, 1, 5, "Transferred", st_);
    har_test::close_har(reads_test::unit);
  }

  std::vector<std::string> headers() {
    std::vector<std::string> out;
    for (const auto& h : har_test::index_snapshot(reads_test::unit)) out.push_back(std::string(fixed_text::trim_right(h.name)));
    return out;
  }

  std::string orig_, upd_;
  std::vector<float> updated_;
};

TEST_F(UpdatedDataFilesTest, ChangedCoefficientsHistoryAndElements) {
  const auto r = run_captured([&] { updated_data_files::qgwfudf("tinyprog 1.0", false, false, false, " ", step_data::step_columns{mvinc5::vars(), mvinc1::sim()}, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ((*qbqgcom1::vars().afs)[3], 'k');

  har_test::open_har(reads_test::unit, upd_, false);
  const auto h = headers();
  // What the file held stays first; V once; no S; COM's elements last.
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.front(), "TRAN");
  EXPECT_EQ(std::count(h.begin(), h.end(), "VVVV") + std::count(h.begin(), h.end(), "vvvv"), 1);
  EXPECT_TRUE(std::find(h.begin(), h.end(), "SSSS") == h.end());
  const auto hs = std::find(h.begin(), h.end(), "XXHS");
  const auto vv = std::find(h.begin(), h.end(), "VVVV");
  const auto cc = std::find(h.begin(), h.end(), "CCOM");
  ASSERT_TRUE(hs != h.end() && vv != h.end() && cc != h.end()) << testing::PrintToString(h);
  EXPECT_TRUE(hs < vv && vv < cc);

  std::vector<float> v(6, 0.0f);
  std::string ln(70, ' ');
  getrmc(reads_test::unit, "VVVV", v, 3, 2, 3, 2, ln, st_);
  EXPECT_EQ(v, updated_);

  std::int32_t n = 0, chl = 0;
  // The history: one calculation of one step is Johansen's method.
  std::string buf(20 * 60, ' ');
  getcvn(reads_test::unit, "XXHS", std::span<char>(buf.data(), buf.size()), 60, 20, 1, n, chl, ln, st_);
  bool johansen = false;
  for (std::int32_t k = 0; k < n; ++k)
    johansen = johansen || buf.substr(static_cast<std::size_t>(k) * 60, 60).find("Simulation used Johansen's method.") !=
                               std::string::npos;
  EXPECT_TRUE(johansen) << buf;
  har_test::close_har(reads_test::unit);
}

// A run started from an existing Equations file and its SLC file opens no
// input data file and knows none of their names: COM's element header is
// written from the element names the run holds (taken from the SLC file).
TEST_F(UpdatedDataFilesTest, ElementsFromTheRunsTablesWhenStartedFromAnSlcFile) {
  qgrun1::vars().usoebc = true;
  (*qbqgcom1::vars().afn)[0] = "";
  // Names other than those of the input file, so that the header shows
  // where it came from.
  (*mvinc3::vars().stel)[0] = "t1";
  (*mvinc3::vars().stel)[2] = "t3";
  const auto r = run_captured([&] { updated_data_files::qgwfudf("tinyprog 1.0", false, false, false, " ", step_data::step_columns{mvinc5::vars(), mvinc1::sim()}, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  har_test::open_har(reads_test::unit, upd_, false);
  std::int32_t n = 0, chl = 0;
  std::string ln(70, ' '), buf(10 * 12, ' ');
  getcvn(reads_test::unit, "CCOM", std::span<char>(buf.data(), buf.size()), 12, 10, 1, n, chl, ln, st_);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(buf.substr(0, 36), "t1          c2          t3          ");
  har_test::close_har(reads_test::unit);
}

// A file that keeps the data unchanged gets no updated version, and
// unchanged coefficients are never written.
TEST_F(UpdatedDataFilesTest, NothingChangedWritesNoValues) {
  (*qbqgcom1::vars().cssmch)[0] = 'n';
  const auto r = run_captured([&] { updated_data_files::qgwfudf("tinyprog 1.0", false, false, false, " ", step_data::step_columns{mvinc5::vars(), mvinc1::sim()}, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  har_test::open_har(reads_test::unit, upd_, false);
  const auto h = headers();
  EXPECT_TRUE(std::find(h.begin(), h.end(), "VVVV") == h.end());
  EXPECT_TRUE(std::find(h.begin(), h.end(), "CCOM") != h.end());
  har_test::close_har(reads_test::unit);
}

// V read again under another header: a file of type "old" gets it under
// each header, a file of type "wuv" only once.
TEST_F(UpdatedDataFilesTest, OnceOnlyOnFilesOfTypeWuv) {
  struct row {
    const char* type;
    bool second;
  };
  for (const row& c : {row{"old", true}, row{"wuv", false}}) {
    SCOPED_TRACE(c.type);
    (*qbqgcom1::vars().fltyp)[0] = c.type;
    (*qbqgcom1::vars().rdhd)[2] = "WWWW";
    har_test::open_har(reads_test::unit, upd_, true);
    putcv(reads_test::unit, "TRAN", "moved", 5, 1, 1, 1, 5, "Transferred", st_);
    har_test::close_har(reads_test::unit);
    const auto r = run_captured([&] { updated_data_files::qgwfudf("tinyprog 1.0", false, false, false, " ", step_data::step_columns{mvinc5::vars(), mvinc1::sim()}, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    har_test::open_har(reads_test::unit, upd_, false);
    const auto h = headers();
    EXPECT_TRUE(std::find(h.begin(), h.end(), "VVVV") != h.end());
    EXPECT_EQ(std::find(h.begin(), h.end(), "WWWW") != h.end(), c.second);
    har_test::close_har(reads_test::unit);
  }
}

}  // namespace
