// The accuracy report of one solution slot (qgexsl) over variables longer
// than a walk between two looks at the floating-point flags: every listed
// component classified as qgtds classifies it alone, in order, with the
// counts, records, marks and lines of the Extrapolation Accuracy file that
// follow from that; an arithmetic problem while the figures are counted
// still stops the report where it arises.
#include "multistep/accuracy_xac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "textnum/fp_random.h"
#include "fileio/fio.h"
#include "multistep/accuracy_reports.h"
#include "multistep/extrapolation.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "columns_fixture.h"

namespace {

using test_support::run_captured;

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string g15(float v) { return ffmt::format_real(v, "1PG15.6E2").value_or(std::string(15, '*')); }

// Solutions of component j by kind (Gragg 2, 4, 6; the codes follow from the
// rules of the classification, worked out by hand):
//   0  identical: XMA (3) with 6 figures;
//   1  1, 2, 1.5 times k: oscillating, converging, no figures: OC? (16);
//   2  1, 1.1, 0.5: oscillating and diverging with no figures: OD! (18);
//   3  below 1e-8: zero with confidence, C0 (5);
//   4  a + b/m: converging as the square of the step size.
std::array<float, 3> solutions(std::int32_t kind, std::int32_t j) {
  const float k = 1.0f + 0.01f * static_cast<float>(j % 97);
  switch (kind) {
    case 0: return {k, k, k};
    case 1: return {k, 2.0f * k, 1.5f * k};
    case 2: return {1.0f, 1.1f, 0.5f};
    case 3: return {2.0e-9f, -1.0e-9f, 3.0e-9f};
    default: {
      const double a = 1.0 + 0.001 * (j % 1000);
      return {static_cast<float>(a + 0.5 / 4.0), static_cast<float>(a + 0.5 / 16.0),
              static_cast<float>(a + 0.5 / 36.0)};
    }
  }
}
constexpr std::array<std::int32_t, 4> hand_codes = {3, 16, 18, 5};

class AccuracyXacTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = "gragg";
  }
};

TEST_F(AccuracyXacTest, LongVariablesComponentByComponent) {
  struct row {
    std::string name;
    std::vector<std::int32_t> overflow;  // columns whose pair extrapolations overflow single precision
    std::int32_t nan_column;             // a column with a value that is not a number (0: none)
  };
  const std::vector<row> rows = {
      {"clean", {}, 0},
      {"overflows at run edges", {1, 2048, 2049, 6001}, 0},
      {"not a number while the flags are down", {}, 3000},
      {"not a number after an overflow", {2050}, 4000},
  };
  const std::int32_t n = 5000;
  const test_support::long_vars lv(n);
  const auto t = lv.tables();
  const std::int32_t cols = lv.columns();
  const std::vector<std::int32_t> steps{2, 4, 6};
  // v1 (percentage change) wholly retained; v2 (change): every third
  // component, and more than a run of them.
  cnd_work::component_list retained;
  retained.counts = {n, 0};
  for (std::int32_t j = 1; j <= n; j += 3) retained.entries.push_back(j);
  retained.counts[1] = static_cast<std::int32_t>(retained.entries.size());
  retained.total = static_cast<std::int32_t>(retained.entries.size());

  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    reset_run_state();
    std::int32_t u = 0;
    std::string st0(70, ' ');
    krunit("begin", u, st0);
    mvinc1::sim().machf = 6;
    mvinc1::sim().method = "gragg";
    // mstsol(column, slot, calculation) of the total slot.
    std::vector<float> mst(static_cast<std::size_t>(cols * 3));
    const arrays::array_view<float, 3> w(mst.data(), {cols, 1, 3});
    std::vector<float> ext(static_cast<std::size_t>(cols));
    for (std::int32_t c = 1; c <= cols; ++c) {
      const std::int32_t j = c <= n ? c : c - n;
      auto s = solutions(j % 5, j);
      if (std::find(r.overflow.begin(), r.overflow.end(), c) != r.overflow.end()) s = {-3.0e38f, 3.0e38f, -3.0e38f};
      if (c == r.nan_column) s[1] = std::numeric_limits<float>::quiet_NaN();
      for (std::int32_t q = 0; q < 3; ++q) w(c, 1, q + 1) = s[static_cast<std::size_t>(q)];
      ext[static_cast<std::size_t>(c - 1)] = 0.25f * static_cast<float>(c);
    }
    const std::string xac_name = dir.file(r.name.substr(0, 5) + ".xac");
    const std::int32_t xac = take_unit();
    fio::open_spec spec;
    spec.name = xac_name;
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::formatted;
    ASSERT_EQ(fio::open(xac, spec), 0);

    std::vector<char> mvxtpc(static_cast<std::size_t>(cols), ' ');
    std::vector<fixed_text::text<6>> vnfga(static_cast<std::size_t>(cols));
    std::vector<std::int32_t> vsum(18, -1), vnpfig(21, -1);
    accuracy_xac::exsl_args a;
    a.slxun = xac;
    a.slxop = true;
    a.nmstsl = 3;
    a.mstsl = steps;
    a.method = "gragg";
    a.mstsol = arrays::array_view<const float, 3>(mst.data(), {cols, 1, 3});
    a.extsol = ext;
    a.retained = &retained;
    a.tsxlst = retained.total;
    a.nsint = 2;
    a.mvxtpc = mvxtpc;
    a.vnfga = vnfga;
    a.vsum = vsum;
    a.vnpfig = vnpfig;
    std::string st(70, ' ');
    m_ieee::reset_ieee();
    const auto out = run_captured([&] { accuracy_xac::qgexsl(a, t, st); });
    fio::close(xac);
    m_ieee::reset_ieee();

    // The report worked out here: qgtds on each listed component in order,
    // the flags left as they fall (a stop ends the walk).
    std::vector<std::string> lines;
    std::vector<fixed_text::text<6>> want_vnfga(static_cast<std::size_t>(cols));
    std::vector<char> want_mvxtpc(static_cast<std::size_t>(cols), ' ');
    std::array<std::int32_t, 18> sum{};
    std::array<std::int32_t, 21> lnpfig{};
    std::vector<std::int32_t> codes(static_cast<std::size_t>(cols) + 1, 0);
    std::string st1(70, ' ');
    const auto want = run_captured([&] {
      std::size_t next = 0;
      for (std::int32_t c = 1; c <= cols; ++c) {
        const bool first = c <= n;
        const std::int32_t j = first ? c : c - n;
        if (!first && (next >= retained.entries.size() || retained.entries[next] != j)) continue;
        if (!first) ++next;
        const char type = first ? 'p' : 'c';
        const std::array<float, 3> s = {w(c, 1, 1), w(c, 1, 2), w(c, 1, 3)};
        std::int32_t code = 0, nfig = 0, lnfig = 0;
        extrapolation::qgtds(3, 3, steps, s[0], s[1], s[2], "gragg", 6, 0, code, nfig, type, lnfig, st1);
        if (st1.front() == 'E') return;
        codes[static_cast<std::size_t>(c)] = code;
        ++sum[static_cast<std::size_t>(code - 1)];
        if (lnfig >= 0 && lnfig <= 20) ++lnpfig[static_cast<std::size_t>(lnfig)];
        if (code == 18 && nfig == 0) want_mvxtpc[static_cast<std::size_t>(c - 1)] = 'b';
        std::string rec(6, ' ');
        accuracy_reports::update_result_record(rec, true, 6, nfig, lnfig, code);
        want_vnfga[static_cast<std::size_t>(c - 1)] = rec;
        std::string line = " " + fixed_text::pad(std::string(first ? "v1(" : "v2(") + std::to_string(j) + ")", 25);
        for (float v : s) line += " " + g15(v);
        line += " " + g15(ext[static_cast<std::size_t>(c - 1)]) + " " + std::string(accuracy_reports::code_label(code));
        if (code != 5 && code != 6) line += ffmt::format_int(nfig, "I2").value_or("**");
        line = fixed_text::pad(line, 96);
        if (type == 'p') line += " L" + std::to_string(lnfig);
        lines.push_back(line);
      }
    });
    m_ieee::reset_ieee();

    EXPECT_EQ(out.stopped, r.nan_column != 0 && r.overflow.empty()) << out.out;
    EXPECT_EQ(out.stopped, want.stopped);
    if (out.stopped) {
      EXPECT_NE(out.out.find("%% Has been arithmetic problems in QGNFA. PRBDSC=\"invalid operation\""),
                std::string::npos)
          << out.out;
      EXPECT_NE((out.out + st).find("E-Arithmetic problems in QGNFA"), std::string::npos) << st;
    }
    EXPECT_EQ(occurrences(out.out, "Implied floating point overflow"),
              occurrences(want.out, "Implied floating point overflow"));

    // The component lines of the file, in order, up to a stop.
    std::vector<std::string> got;
    for (const auto& l : file_lines(xac_name)) {
      if (l.rfind(" v1(", 0) == 0 || l.rfind(" v2(", 0) == 0) got.push_back(l);
    }
    ASSERT_EQ(got.size(), lines.size());
    std::int32_t differ = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] != lines[i] && ++differ <= 5) ADD_FAILURE() << "line " << i << "\n" << got[i] << "\n" << lines[i];
    }
    EXPECT_EQ(differ, 0);
    differ = 0;
    for (std::size_t k = 0; k < vnfga.size(); ++k) {
      if ((vnfga[k].view() != want_vnfga[k].view() || mvxtpc[k] != want_mvxtpc[k]) && ++differ <= 5)
        ADD_FAILURE() << "column " << k + 1 << ": " << vnfga[k].view() << " '" << mvxtpc[k] << "' want "
                      << want_vnfga[k].view() << " '" << want_mvxtpc[k] << "'";
    }
    EXPECT_EQ(differ, 0);
    if (!out.stopped) {
      for (std::size_t c = 0; c < sum.size(); ++c) EXPECT_EQ(vsum[c], sum[c]) << "code " << c + 1;
      for (std::size_t f = 0; f <= 6; ++f) EXPECT_EQ(vnpfig[f], lnpfig[f]) << "figures " << f;
    }
    // The kinds whose codes follow from the rules alone.
    differ = 0;
    for (std::int32_t c = 1; c <= cols; ++c) {
      const std::int32_t j = c <= n ? c : c - n;
      const auto code = codes[static_cast<std::size_t>(c)];
      if (code == 0 || j % 5 == 4 || c == r.nan_column || std::find(r.overflow.begin(), r.overflow.end(), c) != r.overflow.end())
        continue;
      if (code != hand_codes[static_cast<std::size_t>(j % 5)] && ++differ <= 5)
        ADD_FAILURE() << "column " << c << " code " << code;
    }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
