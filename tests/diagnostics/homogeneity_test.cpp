// The homogeneity tests' own rules: the argument labelling of report headers,
// the ratio and metric of a row or component, the shortened names and the
// report files' names; the equations test on a block of 15 arguments, and
// the simulation check on a model with nothing it can test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/m_list.h"
#include "diagnostics/diag_tables_fixture.h"
#include "diagnostics/homocheck.h"
#include "diagnostics/homotest.h"
#include "diagnostics/report_labels.h"
#include "har/har_files.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"

namespace {

using test_support::run_captured;

class HomogeneityTest : public diag_test::diag_tables {
 protected:
  test_support::temp_dir files_;
  mvinc5::mvinc5_state own_;
  mvinc1::sim_tables_state own_sim_;
  step_data::step_columns step_{own_, own_sim_};
  // Sets of one element; block E_big over 15 of them, then the scalar E_one;
  // one value variable v of ncp columns, the matrix of one column with v's
  // coefficient 1 in E_big and -1 in E_one, its column starts on a step
  // record over tables of the test's own (the run's say the column is
  // empty, which no check below would pass); the real test asked for.
  void two_blocks(std::int32_t ncp) {
    const std::int32_t s = add_set("ONE", 1, {"only"});
    add_equation("E_big", 'c', std::vector<std::int32_t>(15, s));
    add_equation("E_one", 'c', {});
    auto& q = qbqgcom1::vars();
    q.neq.emplace(std::vector<std::int32_t>{1, 1});
    q.deqstn = 15;
    add_variable("v", 'c', {});
    q.vcvpqtype.emplace(std::vector<char>{'v'});
    q.vclev.emplace(std::vector<std::int32_t>{0});
    auto& sim = mvinc1::sim();
    sim.numcvc = 1;
    sim.cvcncp.emplace(std::vector<std::int32_t>{ncp});
    sim.cvctp.emplace(std::vector<char>{'p'});
    sim.totrow = 2;
    sim.totcol = 1;
    sim.pgdsim = true;
    sim.tpstel = 1;
    own_.colptr.emplace(std::vector<std::int32_t>{1, 3});
    mvinc5::vars().colptr.emplace(std::vector<std::int32_t>{1, 1});
    qgbas1::vars().homotypetocheck = 'r';
  }
};

// Three sets; a header of `acdim` arguments over the sets `args`.
struct labelled {
  std::vector<std::int32_t> sizes, setnos, elad, elno;
  std::vector<fixed_text::text<40>> names;
  std::vector<char> status;
  explicit labelled(std::size_t n) : sizes(n), setnos(n), elad(n), elno(n), names(n), status(n) {}
  report_labels::header_dimensions out() { return {sizes, names, setnos, status, elad, elno}; }
};

TEST_F(HomogeneityTest, ArgumentsLabelTheirDimensionsAndTheRestTakeFillers) {
  add_set("COM", 3, {"food", "mfg", "svc"});
  add_set("REG", 2, {"north", "south"});
  add_set("A_SET_NAME_OF_12", 1, {"one"});
  auto& q = qbqgcom1::vars();
  const report_labels::set_tables sets{*q.ssz, *q.stnam, *q.stelst, *q.stadd};
  // The flat list of argument sets: a scalar, then (COM, REG, COM), then
  // the 12-character set.
  const std::vector<std::int32_t> list = {1, 2, 1, 3};
  struct row {
    std::int32_t acdim, start, dimout;
    std::vector<std::int32_t> sizes, setnos, elad;
    std::vector<std::string> names;
  };
  const std::vector<row> cases = {
      {0, 1, 3, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {"", "", ""}},
      {3, 1, 3, {3, 2, 3}, {1, 2, 3}, {1, 4, 1}, {"COM", "REG", "COM"}},
      {1, 4, 2, {1, 1}, {1, 0}, {6, 0}, {"A_SET_NAME_O", ""}},
  };
  for (const auto& c : cases) {
    labelled l(static_cast<std::size_t>(c.dimout));
    report_labels::krreinf(c.acdim, c.start, list, sets, c.dimout, l.out(), errmes);
    EXPECT_EQ(l.sizes, c.sizes) << c.acdim;
    EXPECT_EQ(l.setnos, c.setnos) << c.acdim;
    EXPECT_EQ(l.elad, c.elad) << c.acdim;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(std::string(fixed_text::trim_right(l.names[i].view())), c.names[i]) << c.acdim << " " << i;
      EXPECT_EQ(l.status[i], static_cast<std::int32_t>(i) < c.acdim ? 'k' : 'u');
      EXPECT_EQ(l.elno[i], 0);
    }
  }
  labelled l(1);
  const auto r = run_captured([&] { report_labels::krreinf(2, 1, list, sets, 1, l.out(), errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("ACDIM=2, DimOutputArrays=1"), std::string::npos) << r.out;
  EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), "E-DimOutputArrays too small");
}

TEST_F(HomogeneityTest, RatiosMetricsAndShortNames) {
  // calcratio(S, A): S/A, 0 without terms, A itself when A <= 1e-6 and the
  // ratio exceeds it (not when it is negative).
  EXPECT_EQ(homotest::calcratio(3.0, 4.0f), 0.75f);
  EXPECT_EQ(homotest::calcratio(1.0, 0.0f), 0.0f);
  EXPECT_EQ(homotest::calcratio(5.0e-7, 1.0e-6f), 1.0e-6f);
  EXPECT_EQ(homotest::calcratio(1.0e-6, 5.0e-7f), 5.0e-7f);
  EXPECT_EQ(homotest::calcratio(-1.0e-6, 5.0e-7f), -2.0f);
  // calcmetric(e, s): the signed difference when either is below 1 in size,
  // else the difference relative to the smaller.
  EXPECT_EQ(homocheck::calcmetric(1.0f, 0.9999999f), 1.0f - 0.9999999f);
  EXPECT_EQ(homocheck::calcmetric(0.0f, -0.002f), 0.002f);
  EXPECT_FLOAT_EQ(homocheck::calcmetric(5.0f, 5.5f), 0.1f);
  EXPECT_FLOAT_EQ(homocheck::calcmetric(-4.0f, -2.0f), 1.0f);
  for (const auto& [name, shortened] : std::vector<std::pair<std::string, std::string>>{
           {"E_x", "E_x"}, {"twelve_chars", "twelve_chars"}, {"E_thirteen_ch", "E_thir..n_ch"},
           {"E_longer_name_here  ", "E_long..here"}}) {
    EXPECT_EQ(homotest::shorteneqname(name), shortened);
    EXPECT_EQ(homocheck::shortenvarname(name), shortened);
  }
}

TEST_F(HomogeneityTest, ReportFilesAreNamedAfterTheSolutionOrCommandFile) {
  qgbas1::vars().slnfil = "\"dir/a.sl4\"";
  mvinc1::sim().pgdsim = true;
  EXPECT_EQ(homotest::report_file_name('r', errmes), "dir/a-rhomo-check.har");
  EXPECT_EQ(homocheck::result_file_name('n', errmes), "dir/a-nhomo-sim.har");
  mvinc1::sim().pgdsim = false;
  krbas1::vars().cmdfil = "b.cmf";
  EXPECT_EQ(homotest::report_file_name('n', errmes), "b-nhomo-check.har");
}

TEST_F(HomogeneityTest, ABlockOfFifteenArgumentsIsNotWrittenAndKeepsItsNumber) {
  two_blocks(1);
  const std::string file = files_.file("s-rhomo-check.har");
  qgbas1::vars().slnfil = files_.file("s.sl4");
  const std::vector<float> coef = {1.0f, -1.0f};
  const std::vector<std::int32_t> row = {1, 2}, col = {1, 1};
  const auto r = run_captured([&] { homotest::qghomot(2, 2, coef, row, col, "test", step_, errmes); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find(" Sorry, cannot write values for equation \"E_big\" to HA file\n"
                       "   since number of equation arguments is 15.\n"),
            std::string::npos)
      << r.out;
  // Both blocks are off by their whole sum: metric 1 each.
  EXPECT_NE(r.out.find("    E_big           | 1.000000           |         1/1         | \"only\",\"only\""),
            std::string::npos)
      << r.out;
  std::int32_t unit = 0;
  std::string st(70, ' ');
  krunit("new", unit, st);
  bool ok = false;
  opflpn(unit, file, "old", "header", ok, st);
  ASSERT_TRUE(ok);
  kr_list_str::list_str list;
  har_files::get_headers_on_file(unit, list);
  std::vector<std::string> headers;
  for (std::int32_t k = 1; k <= kr_list_str::list_str_size(list); ++k)
    headers.emplace_back(fixed_text::trim_right(kr_list_str::list_str_get(list, k).view()));
  har_test::close_har(unit);
  EXPECT_EQ(headers, (std::vector<std::string>{"XXCR", "XXCD", "XXCP", "VPQT", "CVPQ", "0000", "0002"}));
}

TEST_F(HomogeneityTest, ColumnsThatDoNotAddUpToTheMatrixStop) {
  two_blocks(2);
  const std::vector<float> coef = {1.0f, -1.0f};
  const std::vector<std::int32_t> row = {1, 2}, col = {1, 1};
  const auto r = run_captured([&] { homotest::qghomot(2, 2, coef, row, col, "test", step_, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" EqMatrixCol=2, TOTCOL=1\n"), std::string::npos) << r.out;
  EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), "E-Expect EqMatrixCol=TOTCOL");
}

TEST_F(HomogeneityTest, ASimulationWithNothingTestableStops) {
  // Both variables of the system (one condensed, one backsolved) have an
  // unspecified type.
  add_variable("a", 'c', {});
  add_variable("b", 'b', {});
  auto& q = qbqgcom1::vars();
  q.vcvpqtype.emplace(std::vector<char>{'u', 'u'});
  q.vctp.emplace(std::vector<char>{'p', 'p'});
  q.vclev.emplace(std::vector<std::int32_t>{0, 0});
  q.ncp.emplace(std::vector<std::int32_t>{1, 1});
  qgbas1::vars().autohomosimtodo = 'n';
  qgbas1::vars().slnfil = files_.file("s.sl4");
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  const auto r = run_captured([&] { homocheck::qgthsim(0, true, step, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(std::string(fixed_text::trim_right(errmes)), "E-No meaningful \"expected\" results");
  EXPECT_NE(r.out.find("     a\n     b\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" %% No variable has meaningful results on Solution\n"
                       "   file containing expected homogeneity results, so no point in continuing."),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(std::filesystem::exists(files_.file("s-nhomo-sim.har")));
}

}  // namespace
