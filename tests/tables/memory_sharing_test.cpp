// Each group of the simulation arrays goes to its work file and comes back:
// write, free, allocate, read gives identical arrays. The record capacities
// are small, so that every array takes several records.
#include "tables/memory_sharing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/sim_work_arrays.h"
#include "tables/work_memory_stops.h"

namespace {

using test_support::run_captured;

// The tests count records as well as compare values: five reals at 2 a record take 3 records, so a
// wrong length shows up even when the values come back right.
class MemorySharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    auto& w = qgmemwf::vars();
    w.mmrlr = 5;    // 2 reals a record
    w.mmrli = 6;    // 3 integers a record
    w.mmrlch = 15;  // 2 six-character strings, 12 letters a record
    // The assignment inside the call stores the unit number in the shared state and passes the
    // same number on to open.
    open(w.mstsolwkun = 9201, "run.msk");
    open(w.sol1wkun = 9202, "run.s1k");
    open(w.mvwkun = 9203, "run.mvk");
    open(w.fgawkun = 9204, "run.fak");
    open(w.simwkun = 9205, "run.smk");
    // The five groups use their files by default; a test of the in-memory path turns its own
    // switch off again.
    w.usemstsolwk = w.usesol1wk = w.usemvwk = w.usefgawk = w.usesimwk = true;
  }
  void TearDown() override {
    // Units are closed while dir_, which holds their files, still exists: members are destroyed
    // only after TearDown has run.
    fio::close_all();
    reset_run_state();
  }
  void open(std::int32_t unit, const std::string& name) {
    fio::open_spec spec;
    spec.name = dir_.file(name);
    // Replacing gives an empty file even where the name exists, which the levels test needs when
    // it calls SetUp again and counts records afresh.
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  // Number of records on the unit's file.
  int records(std::int32_t unit) {
    // Counting leaves the unit at the end of its file. The reading routines called afterwards
    // therefore have to position the file themselves, or the round trips fail.
    EXPECT_EQ(fio::rewind(unit), 0);
    std::vector<std::byte> payload;
    int n = 0;
    while (fio::read_record(unit, payload) == 0) ++n;
    return n;
  }
  template <typename T>
  static void fill(std::optional<std::vector<T>>& a, float base) {
    // Gives neighbouring elements different values, so that a shifted or repeated record is
    // noticed: base 1.5 yields 1.5, 2.5, 3.5. The optional must already hold an array.
    for (std::size_t i = 0; i < a->size(); ++i) (*a)[i] = static_cast<T>(base + static_cast<float>(i));
  }

  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
  // Bound before SetUp resets the run state, so the tests rely on the reset working on the object
  // that vars() returns, not on a new one.
  mvinc5::mvinc5_state& v = mvinc5::vars();
};

TEST_F(MemorySharingTest, MultiStepSolutionsRoundTripAndOneColumnCanBeRead) {
  v.mmsbt = 1;
  v.nsubto = 1;
  v.dmstsl = 2;
  v.mbncol = 5;
  v.qbcol = 5;
  std::int32_t n = 5;
  mvinc5::all_mstsol(n, st_);
  fill(v.mstsol, 1.5f);
  const std::vector<float> before = *v.mstsol;

  // Writing does not free the array but leaves it with one row, 1 x 2 x 2 = 4 elements.
  mvinc5::qgwdmstsol(v.qbcol, false, st_);
  EXPECT_EQ(v.dim1_mstsol, 1);
  EXPECT_EQ(v.mstsol->size(), 4u);
  EXPECT_EQ(records(9201), 4 * 3);  // four columns of 5 values, 2 a record

  // With false nothing is read and the array is zeros at its full size. The values compared after
  // the next call can thus only come from the file.
  mvinc5::qgarmstsol(false, v.qbcol, false, st_);
  EXPECT_EQ(*v.mstsol, std::vector<float>(20, 0.0f));
  mvinc5::qgarmstsol(true, v.qbcol, false, st_);
  EXPECT_EQ(*v.mstsol, before);

  // Column (s, m) = (2, 1) is the third on the file; the last is (2, 2).
  std::vector<float> work(7, -1.0f);
  // File order and memory order differ: in memory s runs fastest, so column (2, 1) is the second
  // one, elements 5 to 9 with values 6.5 to 10.5. The work array is longer than the column, and
  // only its first 5 elements are compared.
  mvinc5::readpartmstsol(2, 1, 7, work, st_);
  EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 5), std::vector<float>(before.begin() + 5, before.begin() + 10));
  mvinc5::readpartmstsol(2, 2, 7, work, st_);
  EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 5), std::vector<float>(before.begin() + 15, before.end()));
}

TEST_F(MemorySharingTest, WithoutTheWorkFileMultiStepSolutionsStayAndColumnsComeFromMemory) {
  qgmemwf::vars().usemstsolwk = false;
  v.mmsbt = 0;
  v.nsubto = 0;
  v.dmstsl = 2;
  v.qbcol = 3;
  std::int32_t n = 4;
  mvinc5::all_mstsol(n, st_);
  fill(v.mstsol, 10.0f);
  const std::vector<float> before = *v.mstsol;
  mvinc5::qgwdmstsol(v.qbcol, false, st_);
  mvinc5::qgarmstsol(true, v.qbcol, false, st_);
  EXPECT_EQ(*v.mstsol, before);
  std::vector<float> work(3);
  // Column (1, 2) starts after the 4 rows of column (1, 1), so its first values are 10 + 4 to 10 +
  // 6. The work array needs room for qbcol = 3 values, not for all 4 rows.
  mvinc5::readpartmstsol(1, 2, 3, work, st_);
  EXPECT_EQ(work, (std::vector<float>{14.0f, 15.0f, 16.0f}));
}

TEST_F(MemorySharingTest, TheDumpPrintsTheMultiStepSolutionsFiveToALine) {
  qgmemwf::vars().usemstsolwk = false;
  v.mmsbt = 0;
  v.dmstsl = 2;
  v.qbcol = 3;
  std::int32_t n = 3;
  mvinc5::all_mstsol(n, st_);
  fill(v.mstsol, 1.0f);
  // The second argument asks for the dump. Three rows by two solutions give 6 values, so one is
  // left for the second line.
  const auto r = run_captured([&] { mvinc5::qgwdmstsol(v.qbcol, true, st_); });
  EXPECT_FALSE(r.stopped);
  const auto lines = test_support::lines_of(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  // Each value in 1PG15.7E2 (trailing blanks of a line are not written).
  EXPECT_EQ(lines[0], "    1.000000       2.000000       3.000000       4.000000       5.000000");
  EXPECT_EQ(lines[1], "    6.000000");
}

TEST_F(MemorySharingTest, ReadingOneColumnChecksItsArgumentsFirst) {
  v.qbcol = 4;
  v.nsubto = 0;
  v.dmstsl = 2;
  std::vector<float> work(4);
  struct bad_case {
    std::int32_t s, m, dim;
    const char* text;
  };
  // mstsol is not allocated here, so each call has to be refused before the array is touched. With
  // nsubto = 0 only s = 1 is valid, and dmstsl = 2 allows m up to 2; the first row fails because 3
  // is less than qbcol = 4.
  for (const bad_case c : {bad_case{1, 1, 3, "E-DimWorkArray is too small"},
                           bad_case{0, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                           bad_case{2, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                           bad_case{1, 3, 4, "E-ThisSubto or ThisMSTSL out of expected range"}}) {
    const auto r = run_captured([&] { mvinc5::readpartmstsol(c.s, c.m, c.dim, work, st_); });
    EXPECT_TRUE(work_memory_test::stopped_with(r, "ReadPartMSTSOL", std::string(" (") + c.text + ")"));
  }
}

TEST_F(MemorySharingTest, SingleSolutionsRoundTripWithTheLastSolutionOfTwoStepMethods) {
  v.mmsbt = 1;
  v.mbncol = 6;
  v.qbcol = 5;
  // Only gragg sends lstsol to the file, 2 columns of 3 records on top of the 6 for fulsol and
  // cpmsol. For euler it stays in memory with its 12 elements. The second pass finds 12 records
  // and not 18, so a write has to start the file anew.
  for (const char* method : {"euler ", "gragg "}) {
    SCOPED_TRACE(method);
    std::int32_t n = 6;
    mvinc5::all_sol1(n, st_);
    mvinc5::all_lstsol(n, st_);
    fill(v.fulsol, 1.0f);
    fill(v.cpmsol, 100.0f);
    fill(v.lstsol, 200.0f);
    const auto f = *v.fulsol, c = *v.cpmsol, l = *v.lstsol;
    mvinc5::qgwdsol1(v.qbcol, method, st_);
    EXPECT_FALSE(v.fulsol.has_value());
    const bool two_step = std::string(method) == "gragg ";
    // fulsol and cpmsol take 3 records each, each column of lstsol 3 more.
    EXPECT_EQ(records(9202), two_step ? 3 * 4 : 3 * 2);
    EXPECT_EQ(v.lstsol->size(), two_step ? 2u : 12u);
    mvinc5::qgarsol1(true, v.qbcol, method, st_);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ((*v.fulsol)[i], f[i]);
      EXPECT_EQ((*v.cpmsol)[i], c[i]);
      EXPECT_EQ((*v.lstsol)[i], l[i]);
      EXPECT_EQ((*v.lstsol)[6 + i], l[6 + i]);
    }
    EXPECT_EQ(v.lstsol->size(), 12u);
    mvinc5::dall_sol1(st_);
    mvinc5::dall_lstsol(st_);
  }
}

TEST_F(MemorySharingTest, ConvergenceArraysRoundTrip) {
  v.tnummv = 7;
  std::int32_t n = 7;
  mvinc5::allmv(n, st_);
  fill(v.mvmaxp, 1.0f);
  fill(v.mvmaxc, 2.0f);
  fill(v.mvmeap, 3.0f);
  fill(v.mvmeac, 4.0f);
  fill(v.mvsint, 5.0f);
  for (std::size_t i = 0; i < 7; ++i) (*v.mvxtpc)[i] = "abcdefg"[i];
  // The copy holds vectors of its own, since qgwdmv frees the ones in v.
  const mvinc5::mvinc5_state keep = v;
  mvinc5::qgwdmv(st_);
  EXPECT_FALSE(v.mvmaxp.has_value());
  // 4 reals arrays of 4 records, 3 integer records, one record of letters.
  EXPECT_EQ(records(9203), 4 * 4 + 3 + 1);
  mvinc5::qgarmv(true, st_);
  EXPECT_EQ(*v.mvmaxp, *keep.mvmaxp);
  EXPECT_EQ(*v.mvmaxc, *keep.mvmaxc);
  EXPECT_EQ(*v.mvmeap, *keep.mvmeap);
  EXPECT_EQ(*v.mvmeac, *keep.mvmeac);
  EXPECT_EQ(*v.mvsint, *keep.mvsint);
  EXPECT_EQ(*v.mvxtpc, *keep.mvxtpc);
  // Without reading: a fresh zero array of at least one element.
  v.tnummv = 0;
  mvinc5::qgarmv(false, st_);
  EXPECT_EQ(*v.mvmaxc, std::vector<float>(1, 0.0f));
}

TEST_F(MemorySharingTest, AccuracyCodesRoundTrip) {
  v.tvnfga = 5;
  std::int32_t n = 5;
  mvinc5::allfga(n, st_);
  const char* codes[] = {"aa1", "b2", "c33333", "", "e5e5"};
  for (std::size_t i = 0; i < 5; ++i) (*v.vnfga)[i] = codes[i];
  const auto before = *v.vnfga;
  // Here writing and freeing are two calls, whereas qgwdmv does both.
  mvinc5::qgwfga(st_);
  mvinc5::dalfga(st_);
  EXPECT_EQ(records(9204), 3);
  mvinc5::qgarfga(true, st_);
  EXPECT_EQ(*v.vnfga, before);
}

TEST_F(MemorySharingTest, SimulationArraysRoundTripWithAndWithoutLevels) {
  for (const std::int32_t tlval : {4, 0}) {
    SCOPED_TRACE(tlval);
    fio::close_all();
    SetUp();
    v.tlval = tlval;
    v.qbcol = 3;
    // With levels, the allocated lengths exceed the counts in use by one (tlval 4, qbcol 3, totcol
    // 5). endsol and env have to come back at their full 4 and 6, while only the used elements are
    // compared.
    std::int32_t nl = 5, nb = 4, nc = 6;
    mvinc5::alllva(nl, st_);
    mvinc5::allbnc(nb, st_);
    mvinc5::allmnc(nc, st_);
    float base = 0.0f;
    for (auto* a : {&v.prelev, &v.pstlev, &v.prelvi, &v.pstlvi, &v.endsol, &v.pndsol, &v.cpfsol}) {
      fill(*a, base += 10.0f);
    }
    fill(v.lhsmap, 40.0f);
    for (std::size_t i = 0; i < 6; ++i) {
      (*v.cpxnap)[i] = static_cast<char>('a' + i);
      (*v.cpshap)[i] = static_cast<char>('A' + i);
    }
    const mvinc5::mvinc5_state keep = v;
    const std::int32_t totcol = 5;
    mvinc5::qgwdsimwk(totcol, true, st_);
    EXPECT_EQ(v.prelev->size(), 1u);
    EXPECT_FALSE(v.endsol.has_value());
    EXPECT_FALSE(v.env.has_value());
    EXPECT_FALSE(v.cpfsol.has_value());
    // Levels 4 x 2 records, end solutions 2 x 2, lhsmap 2, cpfsol 3, letters 1 each.
    EXPECT_EQ(records(9205), (tlval > 0 ? 8 : 0) + 4 + 2 + 3 + 2);
    // The file holds 19 records with levels and 11 without. env is not among them, so only its
    // length is checked afterwards.
    mvinc5::qgarsimwk(totcol, st_);
    if (tlval > 0) {
      for (auto p : {&mvinc5::mvinc5_state::prelev, &mvinc5::mvinc5_state::pstlev, &mvinc5::mvinc5_state::prelvi,
                     &mvinc5::mvinc5_state::pstlvi}) {
        EXPECT_EQ(std::vector<float>((v.*p)->begin(), (v.*p)->begin() + 4),
                  std::vector<float>((keep.*p)->begin(), (keep.*p)->begin() + 4));
      }
    } else {
      EXPECT_EQ(v.prelev->size(), 1u);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ((*v.endsol)[i], (*keep.endsol)[i]);
      EXPECT_EQ((*v.pndsol)[i], (*keep.pndsol)[i]);
    }
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ((*v.lhsmap)[i], (*keep.lhsmap)[i]);
      EXPECT_EQ((*v.cpfsol)[i], (*keep.cpfsol)[i]);
      EXPECT_EQ((*v.cpxnap)[i], (*keep.cpxnap)[i]);
      EXPECT_EQ((*v.cpshap)[i], (*keep.cpshap)[i]);
    }
    EXPECT_EQ(v.env->size(), 6u);
    EXPECT_EQ(v.endsol->size(), 4u);
  }
}

TEST_F(MemorySharingTest, ReadingBackSimulationArraysChecksTheCounts) {
  v.tlval = 0;
  v.qbcol = 2;
  std::int32_t n = 3;
  mvinc5::allbnc(n, st_);
  mvinc5::allmnc(n, st_);
  // Written for a totcol of 3 and then asked back with 2, which has to stop rather than give
  // shortened arrays.
  mvinc5::qgwdsimwk(3, true, st_);
  const auto r = run_captured([&] { mvinc5::qgarsimwk(2, st_); });
  EXPECT_TRUE(work_memory_test::stopped_with(r, "QGARSIMWK", " (E-NHERE,TOTCOL problem)"));
}

TEST_F(MemorySharingTest, SwitchesOffLeaveTheArraysAlone) {
  auto& w = qgmemwf::vars();
  w.usesimwk = w.usesol1wk = false;
  std::int32_t n = 3;
  mvinc5::allmnc(n, st_);
  mvinc5::qgwdsimwk(3, true, st_);
  mvinc5::qgarsimwk(3, st_);
  EXPECT_TRUE(v.env.has_value());
  mvinc5::all_sol1(n, st_);
  mvinc5::qgarsol1(true, 3, "euler ", st_);
  EXPECT_EQ(v.fulsol->size(), 3u);
  mvinc5::qgwdsol1(3, "euler ", st_);  // frees the single solutions in any case
  EXPECT_FALSE(v.fulsol.has_value());
  EXPECT_EQ(records(9202), 0);
}

// The store of the header names of the data arrays kept for the accuracy
// checks is made anew at its used length, one element at least.
TEST_F(MemorySharingTest, NameStoreOfFileValuesIsMadeAnewAtItsCount) {
  v.tdatnfga = 0;
  // Nothing has allocated datnfga yet, so this call creates it and the later one replaces it.
  // dimdatnfga follows the allocated length 1, not the count 0.
  mvinc5::qgardatnfga(st_);
  ASSERT_TRUE(v.datnfga.has_value());
  EXPECT_EQ(v.datnfga->size(), 1u);
  EXPECT_EQ(v.dimdatnfga, 1);
  (*v.datnfga)[0] = fixed_text::text<4>("ABCD");
  v.tdatnfga = 3;
  mvinc5::qgardatnfga(st_);
  EXPECT_EQ(v.datnfga->size(), 3u);
  EXPECT_EQ(v.dimdatnfga, 3);
}

}  // namespace
