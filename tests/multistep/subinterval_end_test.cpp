// The end of a subinterval with extrapolation (qgpext): the result
// compounded with the earlier subintervals and written to ENS, and the
// accuracy report of three calculations in the Extrapolation Accuracy file.
#include "multistep/subinterval_end.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "fileio/fio.h"
#include "multistep/accuracy_reports.h"
#include "multistep/cnd_work.h"
#include "multistep/extrapolation.h"
#include "multistep/work_records.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "columns_fixture.h"

namespace {

using test_support::run_captured;

class SubintervalEndTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    mvinc1::sim().machf = 6;
  }
};

// The end of the second subinterval, total slot: the extrapolated result x
// is compounded with the result Q read from PNS ((x + Q) + Q x / 100 for a
// percentage change, Q + x for a change) and written to ENS; a PNS record of
// another subinterval stops the run.
TEST_F(SubintervalEndTest, CompoundedWithEarlierSubintervals) {
  mvinc1::sim().method = "euler";
  const std::int32_t ens = take_unit(), pns = take_unit();
  for (auto [u, name] : {std::pair{ens, "run.en0"}, std::pair{pns, "run.pn0"}}) {
    fio::open_spec spec;
    spec.name = dir.file(name);
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(u, spec), 0);
  }
  test_support::result_vars v("pc");
  const std::vector<float> q{10.0f, -3.0f};
  std::string st(70, ' ');
  // Both variables fully XAC-retained: the list holds no numbers.
  qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("run.cnd"), 512);
  const cnd_work::component_list all{{1, 1}, {}, 0};
  cnd_work::write_lists("TEST", 2, 1, all, &all, st);
  ASSERT_NE(st.front(), 'E') << st;
  for (const std::int32_t stored : {1, 0}) {
    fio::rewind(pns);
    fio::rewind(ens);
    ASSERT_TRUE(work_records::write_header("TEST", pns, {0, stored}, st));
    work_records::write_vector(pns, 3, q, 2, 8000, st);
    fio::rewind(pns);
    // mstsol(column, slot 1, calculation 1..2) for 1 and 2 Euler steps.
    std::vector<float> mst{4.0f, 1.0f, 5.0f, 1.5f};
    std::vector<float> end(3, 0.0f), pnd{q[0], q[1], 0.0f};
    const std::vector<std::int32_t> steps{1, 2};
    bool scpvoc = false;
    const auto t = v.tables();
    subinterval_end::pext_args a;
    a.isextp = true;
    a.nmstsl = 2;
    a.kmstsl = 3;
    a.mbncol = 3;
    a.tbcol = 2;
    a.ksubto = 1;
    a.mstsol = arrays::array_view<const float, 3>(mst.data(), {2, 1, 2});
    a.endsol = end;
    a.ensop = true;
    a.ensun = ens;
    a.mstsl = steps;
    a.ksint = 2;
    a.pndsol = pnd;
    a.pnsop = true;
    a.pnsun = pns;
    a.scpvoc = &scpvoc;
    a.tables = &t;
    const auto r = run_captured([&] { subinterval_end::qgpext(a, st); });
    if (stored == 0) {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find("E-Unexpected SubIntRead (PNSUN)"), std::string::npos) << r.out;
      continue;
    }
    ASSERT_FALSE(r.stopped) << r.out;
    const double x1 = 2.0 * 5.0 - 4.0, x2 = 2.0 * 1.5 - 1.0;  // 2 s2 - s1
    EXPECT_FLOAT_EQ(end[0], static_cast<float>((x1 + q[0]) + q[0] * x1 / 100.0));
    EXPECT_FLOAT_EQ(end[1], static_cast<float>(q[1] + x2));
    fio::rewind(ens);
    std::vector<std::int32_t> head;
    std::vector<float> back(3);
    std::int32_t n = 0;
    ASSERT_TRUE(work_records::read_header("TEST", ens, 1, head, st));
    EXPECT_EQ(head[0], 0);
    work_records::read_vector(ens, 3, back, n, st);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(back[0], end[0]);
    EXPECT_EQ(back[1], end[1]);
  }
  fio::close(ens);
  fio::close(pns);
}

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(std::string(fixed_text::trim_right(line)));
  return out;
}

// The end of a subinterval with three Gragg calculations (2, 4, 6 steps):
// the Extrapolation Accuracy file holds the method, the code table, the
// heading, each retained component with its solutions, extrapolated value,
// code and figures, and the summary; the records and counts are kept.
TEST_F(SubintervalEndTest, ExtrapolationAccuracyFile) {
  mvinc1::sim().method = "gragg";
  test_support::result_vars v("pc", {1, 2});
  const auto t = v.tables();
  // Columns: v1; v2(1) (not retained); v2(2).
  std::vector<float> mst = {5.0f, 1.0f, 0.0f,  // calculation 1
                            5.0f, 2.0f, 5.0f,  // calculation 2
                            5.0f, 3.0f, 7.0f};
  const std::vector<std::int32_t> steps{2, 4, 6};
  std::string st(70, ' ');
  qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("run.cnd"), 512);
  const cnd_work::component_list retained{{1, 1}, {2}, 1};
  cnd_work::write_lists("TEST", 2, 2, retained, &retained, st);
  ASSERT_NE(st.front(), 'E') << st;
  const std::int32_t xac = take_unit(), ens = take_unit();
  const std::string xac_name = dir.file("run.xac");
  fio::open_spec spec;
  spec.name = xac_name;
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::formatted;
  ASSERT_EQ(fio::open(xac, spec), 0);
  spec.name = dir.file("run.en0");
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(ens, spec), 0);

  std::vector<float> end(4), pnd(4);
  std::vector<char> mvxtpc(3, ' ');
  std::vector<fixed_text::text<6>> vnfga(3);
  std::vector<std::int32_t> vsum(18), vnpfig(21);
  const std::vector<std::string> titles{"v1 first variable", "v2(REG) second variable"};
  bool kpslx = false;
  subinterval_end::pext_args a;
  a.isextp = true;
  a.nmstsl = 3;
  a.kmstsl = 4;
  a.mbncol = 4;
  a.tbcol = 3;
  a.mstsol = arrays::array_view<const float, 3>(mst.data(), {3, 1, 3});
  a.endsol = end;
  a.ensop = true;
  a.ensun = ens;
  a.mstsl = steps;
  a.pndsol = pnd;
  a.tables = &t;
  a.kpslx = &kpslx;
  a.report.slxun = xac;
  a.report.slxop = true;
  a.report.tsxlst = 1;
  a.report.nsint = 2;
  a.report.titles = titles;
  a.report.mvxtpc = mvxtpc;
  a.report.vnfga = vnfga;
  a.report.vsum = vsum;
  a.report.vnpfig = vnpfig;
  const auto r = run_captured([&] { subinterval_end::qgpext(a, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  fio::close(xac);
  fio::close(ens);
  EXPECT_TRUE(kpslx);

  // The codes and figures of the two retained columns, classified here.
  std::int32_t code2 = 0, nfig2 = 0, lnfig2 = 0;
  extrapolation::qgtds(3, 3, steps, 0.0f, 5.0f, 7.0f, "gragg", 6, 0, code2, nfig2, 'c', lnfig2, st);
  const auto lines = file_lines(xac_name);
  const auto has = [&](const std::string& l) { return test_support::find_line(lines, l) >= 0; };
  EXPECT_EQ(lines.at(0), "  Gragg's Method.");
  EXPECT_TRUE(has("  CODE      MEANING"));
  EXPECT_TRUE(has("   OD!      Oscillating and appears to be diverging"));
  EXPECT_TRUE(has("  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1."));
  EXPECT_TRUE(has("        Cumulative results."));
  EXPECT_TRUE(has("  -->  Variable v1 first variable"));
  EXPECT_TRUE(has("  -->  Variable v2(REG) second variable"));
  // v1: identical solutions, code XMA with 6 figures, levels figures 6.
  const std::string g5 = *ffmt::format_real(5.0f, "1PG15.6E2");
  const std::string v1 = " v1" + std::string(23, ' ') + " " + g5 + " " + g5 + " " + g5 + " " + g5 + " XMA 6";
  EXPECT_TRUE(has(fixed_text::pad(v1, 96) + " L6")) << v1;
  // v2(2): the extrapolated value from mstsol's third column of each calculation.
  bool found = false;
  for (const auto& l : lines) {
    if (l.rfind(" v2", 0) == 0) {
      found = true;
      EXPECT_EQ(l.substr(91, 3), std::string(accuracy_reports::code_label(code2))) << l;
      EXPECT_EQ(l.find(" L"), std::string::npos) << l;  // a change variable
    }
  }
  EXPECT_TRUE(found);
  bool covers = false;
  for (const auto& l : lines) covers = covers || l.find("(The summary above covers the XAC-retained variables.)") != std::string::npos;
  EXPECT_TRUE(covers);
  // Counts: two retained components; records kept since there are two subintervals.
  EXPECT_EQ(vsum[2], 1 + (code2 == 3 ? 1 : 0));
  EXPECT_EQ(std::string(vnfga[0].view()), "666633");
  EXPECT_EQ(std::string(vnfga[1].view()), "      ");  // not retained
  EXPECT_NE(std::string(vnfga[2].view()), "      ");
}

}  // namespace
