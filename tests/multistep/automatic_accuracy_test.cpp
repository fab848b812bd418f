// Automatic accuracy: the next subinterval length of each case, redoing at
// the minimum length, the results restored or saved, and the movement
// averages behind the convergence warnings.
#include "multistep/automatic_accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "columns_fixture.h"

namespace {

using test_support::run_captured;

// The base class resets the run state around each test; a test that loops over several cases calls
// reset_run_state itself between them.
class AutomaticAccuracyTest : public test_support::reset_around_each {};

// Histograms over figures 0..6: `good` components at 6 figures, `bad` at 0.
std::vector<std::int32_t> histogram(std::int32_t good, std::int32_t bad) {
  // The index is a number of agreeing figures, so with accfig 4 the components in h[6] pass and
  // those in h[0] fail: histogram(4, 6) gives 4 of 10, 40 percent. Zero for both leaves nothing
  // counted, which is a case of its own below.
  std::vector<std::int32_t> h(21, 0);
  h[6] = good;
  h[0] = bad;
  return h;
}

TEST_F(AutomaticAccuracyTest, NextSubintervalLength) {
  // One call of qgacok: the inputs run from acctst to minsfl, the expected state from accok on. An
  // empty message means that the printed text is not checked for that row.
  struct row {
    std::string what;
    char acctst;
    std::vector<std::int32_t> dn, vn;
    float accpc;
    int debug;
    double sidone, silen;
    float minsil;
    char minsfl;
    bool accok, accstp;
    double next_silen, next_sidone;
    std::string message;
  };
  // The factors are single-precision constants widened to double. 1.2f is not the double 1.2, and
  // the difference is far larger than EXPECT_DOUBLE_EQ tolerates, so the expected lengths must be
  // built from the same widened values.
  const double f12 = static_cast<double>(1.2f), f102 = static_cast<double>(1.02f);
  // At 0 or 40 percent the length falls to 0.25 / 2.5 = 0.1, unless minsil is larger: with 0.125
  // the next length is 0.125. Once the length equals the minimum it cannot shrink, and minsfl
  // decides: 's' stops with sidone still 0.5, 'c' accepts and moves sidone to 0.5 + 0.125 = 0.625.
  // An accepted row has sidone advanced by the old length, a rejected one leaves it.
  const std::vector<row> rows = {
      {"all accurate, 80 asked", 'b', histogram(5, 0), histogram(3, 0), 80.0f, 0, 0.0, 0.25, 0.01f, 's', true, false,
       f12 * 0.25, 0.25, " Increasing subinterval length from 0.2500000 to"},
      {"all accurate, 100 asked", 'b', histogram(5, 0), histogram(3, 0), 100.0f, 0, 0.0, 0.25, 0.01f, 's', true,
       false, f102 * 0.25, 0.25, ""},
      {"debug 55 grows at most twofold", 'b', histogram(5, 0), histogram(3, 0), 50.0f, 55, 0.0, 0.25, 0.01f, 's',
       true, false, 0.5, 0.25, ""},
      {"nothing counted", 'b', histogram(0, 0), histogram(0, 0), 80.0f, 0, 0.0, 0.25, 0.01f, 's', true, false,
       f12 * 0.25, 0.25, "accuracy was 100.0000 percent"},
      {"criterion d ignores the results", 'd', histogram(5, 0), histogram(0, 9), 80.0f, 0, 0.0, 0.25, 0.01f, 's',
       true, false, f12 * 0.25, 0.25, ""},
      {"criterion s ignores the data", 's', histogram(5, 0), histogram(0, 9), 80.0f, 0, 0.0, 0.25, 0.01f, 's', false,
       false, 0.25 / 2.5, 0.0, " Reducing subinterval length from 0.2500000 to"},
      // 40 percent: max(0.25 / 2.5, 0.5 x 0.25 / 1.5) = 0.1, not below minsil.
      {"40 of 80 percent", 'b', histogram(4, 6), {}, 80.0f, 0, 0.0, 0.25, 0.01f, 's', false, false, 0.25 / 2.5, 0.0,
       "accuracy was 40.00000 percent"},
      {"40 of 80 percent, minimum 0.125", 'b', histogram(4, 6), {}, 80.0f, 0, 0.0, 0.25, 0.125f, 's', false, false,
       0.125, 0.0, ""},
      {"at the minimum, stop", 'b', histogram(4, 6), {}, 80.0f, 0, 0.5, 0.125, 0.125f, 's', false, true, 0.125, 0.5,
       " %% Stopping since this subinterval not ok yet it has"},
      {"at the minimum, continue", 'b', histogram(4, 6), {}, 80.0f, 0, 0.5, 0.125, 0.125f, 'c', true, false, 0.125,
       0.625, " Accepting these results (even though this interval not really successful)"},
      // Ends at 0.9 and would grow to 0.306: the last subinterval takes the rest.
      {"the last subinterval", 'b', histogram(5, 0), {}, 100.0f, 0, 0.6, 0.3, 0.01f, 's', true, false,
       1.0 - (0.6 + 0.3), 0.6 + 0.3, " Subinterval length set at"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Without this reset, debug option 55 set by one row would still hold for the rows after it.
    reset_run_state();
    // Debug options are numbered from 1 and the array from 0, so option 55 is element 54; 0 in the
    // row means no option.
    if (r.debug) qgdebg::vars().debg[static_cast<std::size_t>(r.debug - 1)] = 1;
    // The two vectors start with different values so that the direction of the copy shows: a redo
    // must turn end into 1, 2 and an acceptance must turn pnd into 7, 8.
    std::vector<float> end{7.0f, 8.0f}, pnd{1.0f, 2.0f};
    automatic_accuracy::acok_args a;
    a.acctst = r.acctst;
    a.accfig = 4;
    a.accpc = r.accpc;
    a.dnpfig = r.dn;
    a.vnpfig = r.vn;
    a.mbncol = 3;
    a.tbcol = 2;
    a.endsol = end;
    a.pndsol = pnd;
    a.minsil = r.minsil;
    a.minsfl = r.minsfl;
    a.method = "gragg ";
    automatic_accuracy::acok_state s;
    s.sidone = r.sidone;
    s.silen = r.silen;
    // sitot is the end point of the subinterval just calculated, so it has to agree with sidone
    // and silen on entry.
    s.sitot = r.sidone + r.silen;
    std::string st(70, ' ');
    const auto out = run_captured([&] { automatic_accuracy::qgacok(a, s, st); });
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_EQ(s.accok, r.accok);
    EXPECT_EQ(s.accstp, r.accstp);
    EXPECT_DOUBLE_EQ(s.silen, r.next_silen);
    EXPECT_DOUBLE_EQ(s.sidone, r.next_sidone);
    if (!r.accstp) {
      // The end point of the next subinterval is capped at 1.0, the whole simulation. In the last
      // row 0.3 would grow to 0.306 and end at 1.206, so the length becomes the remaining 0.1 or
      // so.
      EXPECT_DOUBLE_EQ(s.sitot, std::min(1.0, s.sidone + s.silen));
    }
    if (!r.message.empty()) {
      EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    }
    // After a stopping verdict no next subinterval follows, so neither vector is checked.
    if (r.accstp) continue;
    // A redo restores the results from the last accepted subinterval; an
    // acceptance that is not the end saves them.
    if (!r.accok) {
      EXPECT_EQ(end, (std::vector<float>{1.0f, 2.0f}));
    } else if (s.sidone < 1.0) {
      EXPECT_EQ(pnd, (std::vector<float>{7.0f, 8.0f}));
    }
  }
}

// Results that are unusable (a failed range test) are redone at 0.6 of the
// length without any percentage; the command line can fail subinterval 2
// once although it is accurate.
TEST_F(AutomaticAccuracyTest, RedoneWithoutVerdict) {
  std::vector<float> end(2), pnd(2);
  const auto good = histogram(5, 0);
  automatic_accuracy::acok_args a;
  a.dnpfig = good;
  a.vnpfig = good;
  a.tbcol = 2;
  a.endsol = end;
  a.pndsol = pnd;
  a.minsil = 0.01f;
  a.method = "gragg ";
  // The histograms are all good here, so the rejection can come only from this flag.
  a.rtsiok = false;
  automatic_accuracy::acok_state s;
  s.silen = s.sitot = 0.5;
  std::string st(70, ' ');
  auto out = run_captured([&] { automatic_accuracy::qgacok(a, s, st); });
  EXPECT_FALSE(s.accok);
  EXPECT_DOUBLE_EQ(s.silen, static_cast<double>(0.6f) * 0.5);
  EXPECT_EQ(out.out.find("accuracy was"), std::string::npos) << out.out;

  // The range test passes again and the histograms are still good, which leaves the command line
  // request for subinterval 2 as the one reason to reject.
  a.rtsiok = true;
  a.ksint = 2;
  a.failsi_set = true;
  a.failsi = 2;
  // A fresh state clears what the first call left, the reduced length included.
  s = automatic_accuracy::acok_state{};
  s.silen = s.sitot = 0.5;
  out = run_captured([&] { automatic_accuracy::qgacok(a, s, st); });
  EXPECT_FALSE(s.accok);
  EXPECT_TRUE(s.failsi_done);
  EXPECT_NE(out.out.find("deemed not sufficiently accurate (command line)"), std::string::npos) << out.out;
  // The same state goes in again with failsi_done now set, so the request is not applied a second
  // time and the accurate results are accepted.
  out = run_captured([&] { automatic_accuracy::qgacok(a, s, st); });
  EXPECT_TRUE(s.accok) << out.out;
}

// The mean movement per unit length equals the total movement over the
// length covered, each finished calculation counting one subinterval length.
TEST_F(AutomaticAccuracyTest, MovementAverages) {
  // sint and xtpc start with stale values, 9 and 'b', to prove that they are cleared along the
  // way.
  std::vector<float> maxc(2), meac(2), meap(2);
  std::vector<std::int32_t> sint(2, 9);
  std::vector<char> xtpc(2, 'b');
  // mv refers to these vectors rather than holding copies: the checks at the end read the results
  // from the vectors themselves.
  const automatic_accuracy::movement mv{maxc, meac, meap, sint, xtpc};
  const double silen = 0.5;
  // Two calculations over the same length 0.5, with 2 and 4 steps. Component 1 moves 3 and then
  // 2.5, together 5.5 over a covered length of 1.0, so its mean is 5.5. Component 2 has moves of
  // both signs, which would partly cancel if absolute values were not taken: 1 + 1.5 gives 2.5.
  const std::vector<std::vector<std::vector<float>>> calcs = {{{1.0f, -0.5f}, {2.0f, 0.5f}},
                                                              {{0.5f, 0.25f}, {1.0f, 0.25f}, {0.5f, -1.0f}, {0.5f, 0.0f}}};
  std::vector<double> total(2, 0.0), largest(2, 0.0);
  std::string st(70, ' ');
  for (std::size_t k = 0; k < calcs.size(); ++k) {
    const auto nstep = static_cast<std::int32_t>(calcs[k].size());
    for (std::int32_t step = 1; step <= nstep; ++step) {
      const auto& ful = calcs[k][static_cast<std::size_t>(step - 1)];
      automatic_accuracy::qgsmv(2, ful, mv, silen, nstep, step, static_cast<std::int32_t>(k) + 1, 1, st);
      for (std::size_t i = 0; i < 2; ++i) {
        total[i] += std::fabs(ful[i]);
        // The largest movement is also a rate, per unit length of one step. For component 1, 2.0
        // over a step of 0.25 and 1.0 over a step of 0.125 both give 8.
        largest[i] = std::max(largest[i], std::fabs(ful[i]) / (silen / nstep));
      }
    }
  }
  for (std::size_t i = 0; i < 2; ++i) {
    // The mean is built up in single precision over the calls, so it is compared with a tolerance.
    EXPECT_NEAR(meac[i], total[i] / (2 * silen), 1e-5) << i;
    EXPECT_FLOAT_EQ(maxc[i], static_cast<float>(largest[i])) << i;
    EXPECT_EQ(sint[i], 0);
    EXPECT_EQ(xtpc[i], ' ');
  }
}

// A marked component moving 21 times faster than its average is reported,
// one at exactly 20 times is not; the summary names it with its subinterval.
TEST_F(AutomaticAccuracyTest, ConvergenceProblems) {
  // v1 has one component and v2 has two, so column 1 belongs to v1 and columns 2 and 3 to v2.
  test_support::result_vars v("pc", {1, 2});
  const auto t = v.tables();
  // The ratio is taken against the carried average meap as it stands before this call updates it:
  // 21 / 1 exceeds 20, whereas 21 / 2.5 would not. Column 3 has the largest ratio, 50, but is left
  // out because its mark is blank.
  std::vector<float> maxc{21.0f, 20.0f, 50.0f}, meac{3.0f, 3.0f, 3.0f}, meap{1.0f, 1.0f, 1.0f};
  std::vector<std::int32_t> sint(3, 0);
  std::vector<char> xtpc{'b', 'b', ' '};
  const automatic_accuracy::movement mv{maxc, meac, meap, sint, xtpc};
  std::string st(70, ' ');
  auto out = run_captured([&] { automatic_accuracy::qgcrmv(false, false, false, 2, 0.25, 0.75, t, 3, mv, st); });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_NE(out.out.find(" %%Convergence problem with v1."), std::string::npos) << out.out;
  EXPECT_EQ(out.out.find("with v2"), std::string::npos) << out.out;
  // A reported column receives the number of the subinterval, here 2; zero means that no problem
  // was recorded.
  EXPECT_EQ(sint, (std::vector<std::int32_t>{2, 0, 0}));
  // Carried averages weighted by length: (1 x 0.25 + 3 x 0.75) / 1.
  for (float m : meap) EXPECT_FLOAT_EQ(m, 2.5f);

  // Column 3 is the second component of v2, so the summary has to map a column back to its
  // variable.
  sint = {0, 0, 4};
  out = run_captured([&] { automatic_accuracy::qgwmve(t, 3, sint, st); });
  EXPECT_NE(out.out.find("One or more convergence problems have been reported"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(" %% v2 in subinterval number 4."), std::string::npos) << out.out;
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "W-Convergence problems");

  // With automatic accuracy a stopping verdict ends the run.
  out = run_captured([&] { automatic_accuracy::qgcrmv(true, false, true, 2, 0.25, 0.75, t, 3, mv, st); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("E-Insufficient accuracy"), std::string::npos) << out.out;
}

// A redo of subinterval 2 positions the Extrapolation Accuracy file before
// that subinterval's lines: what follows replaces them, starting with the
// note on the shorter length.
TEST_F(AutomaticAccuracyTest, RedoBacksUpTheAccuracyFile) {
  test_support::temp_dir dir;
  const std::string name = dir.file("run.xac");
  const std::int32_t xac = 1063;
  fio::open_spec spec;
  spec.name = name;
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::formatted;
  ASSERT_EQ(fio::open(xac, spec), 0);
  // The heading with the subinterval number is what tells where the lines of subinterval 2 begin;
  // the text before it must survive the redo.
  for (const char* line : {"  Gragg's Method.", "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.", " one",
                           "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.", " two"}) {
    fio::write_line(xac, line);
  }
  std::vector<float> end(2), pnd(2);
  // One component in ten is accurate, so the subinterval is rejected and the file is backed up.
  const auto bad = histogram(1, 9);
  automatic_accuracy::acok_args a;
  a.ksint = 2;
  a.accfig = 4;
  a.dnpfig = bad;
  a.tbcol = 2;
  a.endsol = end;
  a.pndsol = pnd;
  a.minsil = 0.01f;
  a.method = "gragg ";
  a.slxop = true;
  a.slxun = xac;
  automatic_accuracy::acok_state s;
  s.sidone = 0.25;
  s.silen = 0.25;
  s.sitot = 0.5;
  std::string st(70, ' ');
  const auto out = run_captured([&] { automatic_accuracy::qgacok(a, s, st); });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_FALSE(s.accok);
  // Written through the same unit straight after the call, this line lands wherever qgacok left
  // the file positioned.
  fio::write_line(xac, " redone");
  fio::close(xac);
  const auto lines = test_support::lines_of(test_support::file_bytes(name));
  // This guards the access to lines[3]; the first three lines are the method, the heading of
  // subinterval 1 and its result.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], " one");
  EXPECT_NE(lines[3].find("[Next subinterval was redone. Subinterval length reduced to"), std::string::npos)
      << lines[3];
  EXPECT_EQ(lines.back(), " redone");
  // No line of the rejected attempt may remain, not even beyond the newly written ones.
  for (const auto& l : lines) EXPECT_EQ(l.find("two"), std::string::npos) << l;
}

}  // namespace
