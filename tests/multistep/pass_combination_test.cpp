// Combining the passes of a multi-step calculation: the Euler, midpoint and
// Gragg rules per variable type against values worked out by hand, the
// -100 threshold of percentage-change results, the change-variable warning
// threshold, and compounding over subintervals.
#include "multistep/pass_combination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "textnum/fp_random.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "multistep/cnd_work.h"
#include "startup/unit_pool.h"
#include "multistep/columns_fixture.h"
#include "tables/memory_sharing.h"
#include "tables/sim_work_arrays.h"
#include "multistep/subinterval_end.h"
#include "multistep/work_records.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// One variable of one component of the given type, one slot, one calculation.
struct one_column {
  std::vector<std::int32_t> ncp{1};
  std::vector<char> tp;
  std::vector<fixed_text::text<15>> nam{"v"};
  std::vector<std::int32_t> nin{0}, stn{0}, ssz{0}, elad{0};
  std::vector<char> stelst{'u'};
  std::vector<fixed_text::text<12>> stel{""};
  std::vector<float> mst = std::vector<float>(2, 0.0f), lst = std::vector<float>(2, -167.123f);
  std::int32_t tbcol = 0;
  bool scpvoc = false;
  explicit one_column(char type) : tp{type} {}
  result_columns::tables tables() const {
    result_columns::tables t;
    t.numbvc = 1;
    t.bvcncp = ncp;
    t.bvctp = tp;
    t.bvcnam = nam;
    t.bvcnin = nin;
    t.bvcstn = stn;
    t.dbvcsn = 1;
    t.mmnst = 1;
    t.stelst = stelst;
    t.ssz = ssz;
    t.elad = elad;
    t.mmel = 1;
    t.stel = stel;
    return t;
  }
  // Runs the passes with the given pass solutions; returns the cumulative value.
  float run(const std::string& method, std::int32_t nstep, const std::vector<float>& passes) {
    for (std::size_t k = 0; k < passes.size(); ++k) {
      const std::vector<float> ful{passes[k]};
      pass_combination::combine_args a;
      a.mbncol = 2;
      a.tbcol = &tbcol;
      a.mstsol = arrays::array_view<float, 3>(mst.data(), {2, 1, 1});
      a.kmstsl = 1;
      a.fulsol = ful;
      a.lstsol = arrays::array_view<float, 2>(lst.data(), {2, 1});
      a.method = method;
      a.kstep = a.kstepa = static_cast<std::int32_t>(k) + 1;
      a.nstep = nstep;
      a.scpvoc = &scpvoc;
      std::string st(70, ' ');
      const auto r = run_captured([&] { pass_combination::qgcbsl(a, tables(), st); });
      EXPECT_FALSE(r.stopped) << r.out;
    }
    return mst[0];
  }
};

class PassCombinationTest : public test_support::reset_around_each {};

TEST_F(PassCombinationTest, MethodsByType) {
  struct row {
    std::string method;
    char type;
    std::int32_t nstep;
    std::vector<float> passes;
    float expected;
  };
  const std::vector<row> rows = {
      // Euler: the first pass is copied; "p" compounds 10 then 10 to 21.
      {"euler", 'p', 2, {10.0f}, 10.0f},
      {"euler", 'p', 2, {10.0f, 10.0f}, 21.0f},
      {"euler", 'c', 2, {10.0f, 10.0f}, 20.0f},
      // Midpoint and Gragg: the second pass leapfrogs from zero, 2s(1 + T/100).
      {"midpt", 'p', 2, {10.0f, 10.0f}, 22.0f},
      {"midpt", 'c', 2, {1.0f, 1.0f}, 2.0f},
      // Gragg's closing pass averages: 0.5 (P + C + s + s T/100) with P = 10,
      // C = 22, s = 10, T = 22: 22.1; for "c" 0.5 (1 + 2 + 1) = 2.
      {"gragg", 'p', 2, {10.0f, 10.0f, 10.0f}, 22.1f},
      {"gragg", 'c', 2, {1.0f, 1.0f, 1.0f}, 2.0f},
      // "n" takes the latest pass.
      {"euler", 'n', 2, {3.0f, 7.0f}, 7.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " " + r.type + " passes " + std::to_string(r.passes.size()));
    one_column c(r.type);
    EXPECT_FLOAT_EQ(c.run(r.method, r.nstep, r.passes), r.expected);
    EXPECT_EQ(c.tbcol, 1);
  }
}

// A percentage-change result of -100 marks the simulation; -99.99 does not.
TEST_F(PassCombinationTest, MinusHundredThreshold) {
  for (const float s : {-100.0f, -99.99f}) {
    one_column c('p');
    c.run("euler", 2, {0.0f, s});
    EXPECT_EQ(c.scpvoc, s <= -100.0f) << s;
  }
}

TEST_F(PassCombinationTest, ChangeVariableWarning) {
  struct row {
    double sol1, sol2;
    bool warns;
  };
  // t = 2000 and |product|/100 = 10000 < 100 t: no warning; 30000 each warns.
  for (const auto& r : std::vector<row>{{1000, 1000, false}, {30000, 30000, true}, {50, 40, false}}) {
    one_column c('p');
    bool warnch = false;
    std::string st(70, ' ');
    const auto out = run_captured([&] { pass_combination::qgwnch("v", r.sol1, r.sol2, warnch, 1, 1, c.tables(), st); });
    EXPECT_EQ(warnch, r.warns) << r.sol1;
    EXPECT_EQ(out.out.find("be a \"Variable (Change)\"") != std::string::npos, r.warns) << out.out;
    EXPECT_EQ(st.rfind("W-Should v", 0) == 0, r.warns) << st;
  }
}

// Subintervals: the first takes the result; later ones compound "p" with the
// starting point Q (E + x + Q x / 100) and add "c".
TEST_F(PassCombinationTest, CompoundingSubintervals) {
  struct row {
    char type;
    std::int32_t ksint;
    float e, x, q, expected;
  };
  const std::vector<row> rows = {
      {'p', 1, 99.0f, 5.0f, 0.0f, 5.0f},
      {'p', 2, 10.0f, 10.0f, 10.0f, 21.0f},
      {'c', 2, 10.0f, 10.0f, 10.0f, 20.0f},
  };
  for (const auto& r : rows) {
    one_column c(r.type);
    std::vector<float> end{r.e}, ext{r.x}, pnd{r.q};
    bool scpvoc = false;
    std::string st(70, ' ');
    const auto out = run_captured([&] { pass_combination::qgcbs2(2, 1, end, ext, c.tables(), r.ksint, scpvoc, pnd, st); });
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_FLOAT_EQ(end[0], r.expected) << r.type << r.ksint;
  }
}

// The end of a subinterval with one calculation: qgpext takes each slot's
// cumulative solution into endsol and writes it to ENS (subtotals first, the
// total last); qgceps then rolls ENS into PNS with the subinterval number,
// or writes zero vectors before the first subinterval.
TEST_F(PassCombinationTest, EnsAndPnsWorkFiles) {
  test_support::temp_dir dir;
  const std::int32_t ens = 1061, pns = 1062;
  for (auto [u, name] : {std::pair{ens, "run.en0"}, std::pair{pns, "run.pn0"}}) {
    fio::open_spec spec;
    spec.name = dir.file(name);
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(u, spec), 0);
  }
  // mstsol (column, slot, calculation): 2 columns, total and one subtotal.
  std::vector<float> mst = {1.5f, 2.5f, 7.0f, 8.0f};
  std::vector<float> end(3, 0.0f), pnd(3, -1.0f);
  std::string st(70, ' ');
  for (const std::int32_t slot : {2, 1}) {
    subinterval_end::pext_args a;
    a.nmstsl = 1;
    a.kmstsl = 2;
    a.mbncol = 3;
    a.tbcol = 2;
    a.ksubto = slot;
    a.mstsol = arrays::array_view<const float, 3>(mst.data(), {2, 2, 1});
    a.endsol = end;
    a.ensop = true;
    a.ensun = ens;
    const auto r = run_captured([&] { subinterval_end::qgpext(a, st); });
    ASSERT_FALSE(r.stopped) << r.out;
  }
  EXPECT_EQ(end[0], 1.5f);  // the total, written last
  // Before the first subinterval: zeros, subinterval number 0.
  auto r = run_captured([&] { pass_combination::qgceps(3, pnd, ens, pns, true, true, 2, 1, false, false, 1, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(pnd[0], 0.0f);
  // After subinterval 1: ENS rolled into PNS, numbered 1 (ksint - 1).
  r = run_captured([&] { pass_combination::qgceps(3, pnd, ens, pns, true, true, 2, 1, false, false, 2, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(pnd[0], 1.5f);
  EXPECT_EQ(pnd[1], 2.5f);
  fio::rewind(pns);
  std::vector<std::int32_t> head;
  std::vector<float> v(3);
  std::int32_t n = 0;
  for (const auto& [subt, first] : std::vector<std::pair<std::int32_t, float>>{{1, 7.0f}, {0, 1.5f}}) {
    ASSERT_TRUE(work_records::read_header("TEST", pns, 2, head, st));
    EXPECT_EQ(head, (std::vector<std::int32_t>{subt, 1}));
    work_records::read_vector(pns, 3, v, n, st);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(v[0], first);
  }
  // A subtotal number out of order on ENS stops.
  fio::rewind(ens);
  work_records::write_header("TEST", ens, {5}, st);
  work_records::write_vector(ens, 3, pnd, 2, 8000, st);
  r = run_captured([&] {
    std::string s(70, ' ');
    pass_combination::qgceps(3, pnd, ens, pns, true, true, 2, 1, false, false, 2, s);
  });
  EXPECT_NE(r.out.find("E-Unexepcted SubtNoRead (ENSUN)"), std::string::npos) << r.out;
  fio::close(ens);
  fio::close(pns);
}

// The pass dump of debug option 1 on the Extrapolation Accuracy file: the
// heading, the pass solution of the XAC-retained components (v1 whole, v2
// its components 2 and 4) and, for the total slot, the cumulative solutions
// of both slots. The values are read back from the lines.
TEST_F(PassCombinationTest, PassDumpOfTheRetainedComponents) {
  test_support::temp_dir dir;
  std::string st(70, ' ');
  std::int32_t u = 0;
  krunit("begin", u, st);
  const test_support::result_vars vars("pp", {3, 4});
  auto& m5 = mvinc5::vars();
  m5.mbncol = 8;
  m5.mmlist = 10;
  m5.nsubto = 1;
  m5.mmsbt = 1;
  m5.tsxlst = 2;
  std::int32_t n = 8;
  mvinc5::all_mstsol(n, st);
  const auto mst = mvinc5::mstsol_view();
  for (std::int32_t c = 1; c <= 7; ++c) {
    mst(c, 1, 2) = static_cast<float>(c);         // the total of calculation 2
    mst(c, 2, 2) = static_cast<float>(10 * c);    // its subtotal
  }
  qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("run.cnd"), 512);
  cnd_work::component_list cmnd{{3, 4}, {}, 0}, slxr{{3, 2}, {2, 4}, 2};
  cnd_work::write_lists("TEST", 2, 4, cmnd, &slxr, st);
  ASSERT_EQ(st, std::string(70, ' '));
  const std::int32_t xac = 1063;
  fio::open_spec spec;
  spec.name = dir.file("run.xac");
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::formatted;
  ASSERT_EQ(fio::open(xac, spec), 0);
  m5.fulsol = std::vector<float>{0.5f, 1.5f, 2.5f, -1.0f, -2.0f, -3.0f, -4.0f};  // the pass solution
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  for (const std::int32_t slot : {2, 1}) {
    const auto r = run_captured([&] { pass_combination::qgesl(xac, 3, 4, slot, 2, step, vars.tables(), st); });
    ASSERT_FALSE(r.stopped) << r.out;
  }
  fio::close(xac);
  std::ifstream in(dir.file("run.xac"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  auto numbers = [](const std::string& l) {
    std::istringstream is(l);
    std::vector<double> v;
    for (double x; is >> x;) v.push_back(x);
    return v;
  };
  using v = std::vector<double>;
  ASSERT_EQ(lines.size(), 28u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[1], "  ------> KSTEP =   3 NSTEP =   4 SUBTOTAL =   1");
  EXPECT_EQ(lines[3], "  FULSOL");
  EXPECT_EQ(lines[4], "   --> variable 'v1'");
  EXPECT_EQ(numbers(lines[5]), (v{0.5, 1.5, 2.5}));
  EXPECT_EQ(lines[6], "   --> variable 'v2'");
  EXPECT_EQ(numbers(lines[7]), (v{2, -2}));  // component 2
  EXPECT_EQ(numbers(lines[8]), (v{4, -4}));  // component 4
  // The total slot: its pass solution, then the cumulative solutions.
  EXPECT_EQ(lines[10], "  ------> KSTEP =   3 NSTEP =   4");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 18),
            std::vector<std::string>(lines.begin() + 3, lines.begin() + 9));
  EXPECT_EQ(lines[19], "  MSTSOL");
  EXPECT_EQ(lines[21], "  ------> KSTEP =   3 NSTEP =   4");
  EXPECT_EQ(lines[22], "   --> variable 'v1'");
  EXPECT_EQ(numbers(lines[23]), (v{1, 2, 3}));     // the total
  EXPECT_EQ(numbers(lines[24]), (v{10, 20, 30}));  // the subtotal
  EXPECT_EQ(lines[25], "   --> variable 'v2'");
  EXPECT_EQ(numbers(lines[26]), (v{2, 5, 50}));  // component 2: total, subtotal
  EXPECT_EQ(numbers(lines[27]), (v{4, 7, 70}));

  // The list on the CND work file must be the one the run counted.
  m5.tsxlst = 3;
  const auto r = run_captured([&] { pass_combination::qgesl(xac, 3, 4, 1, 2, step, vars.tables(), st); });
  EXPECT_NE(r.out.find("E-FoundTSXLSTValue problem [1]"), std::string::npos) << r.out;
}

// Two variables over one numbered set of 5000 elements (labels "v1(5)"),
// v1 of type "p" and v2 of type "c": more components than the combination
// walks between two looks at the floating-point flags.
struct long_columns : test_support::long_vars {
  static constexpr std::int32_t n = 5000;
  long_columns() : long_vars(n) {}
};

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A later pass over long variables in which some components overflow single
// precision: every faulty component is reported once with its own label,
// every other component is combined once by the rule of its type (the value
// the earlier pass left, not one combined twice), the leapfrog's two-back
// values are the values before the pass, and the change-variable warning
// names the first component that calls for it, once. Under "arithmetic
// problems = fatal" all faults are reported before the stop.
TEST_F(PassCombinationTest, FaultyComponentsOfLongVariablesReportedOneByOne) {
  struct row {
    std::string method;
    bool fatal;
    std::vector<std::int32_t> faulty;  // columns (1-based) that overflow
    std::int32_t warn_at;              // column of v1 that calls for the warning, or 0
  };
  const std::vector<row> rows = {
      {"euler", false, {}, 0},
      {"euler", false, {}, 3000},
      {"euler", false, {3, 2049, 2050, 7001}, 0},
      {"euler", false, {2100, 5000}, 2101},
      {"midpt", false, {17, 9999}, 4000},
      {"gragg", true, {1, 4097, 5001}, 0},
  };
  constexpr std::int32_t cols = 2 * long_columns::n;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " faults " + testing::PrintToString(r.faulty));
    reset_run_state();
    krbas1::vars().arithmeticproblemfatal = r.fatal;
    const long_columns lc;
    std::vector<float> mst(cols + 1), lst(cols + 1), ful(cols);
    const bool leap = r.method != "euler";
    for (std::int32_t c = 1; c <= cols; ++c) {
      mst[c - 1] = 0.25f * static_cast<float>(c % 7) - 0.5f;
      lst[c - 1] = 0.5f * static_cast<float>(c % 5);
      ful[c - 1] = 0.125f * static_cast<float>(c % 11) - 0.25f;
    }
    for (const auto c : r.faulty) mst[c - 1] = ful[c - 1] = 3.0e38f;
    if (r.warn_at != 0)
      for (const auto c : {r.warn_at, r.warn_at + 1}) mst[c - 1] = ful[c - 1] = 30000.0f;
    // The rules of each type, worked apart: p in double rounded to single,
    // c in single (Euler) or as written for the leapfrog.
    std::vector<float> want(cols), want_lst(lst.begin(), lst.end() - 1);
    for (std::int32_t c = 1; c <= cols; ++c) {
      const double C = mst[c - 1], s = ful[c - 1], P = lst[c - 1];
      if (c <= long_columns::n) {
        want[c - 1] = r.method == "euler" ? static_cast<float>((C + s) + s * C / 100.0)
                                          : static_cast<float>((P + 2.0 * s) + 2.0 * s * C / 100.0);
      } else {
        want[c - 1] = r.method == "euler" ? mst[c - 1] + ful[c - 1] : lst[c - 1] + 2.0f * ful[c - 1];
      }
      if (leap) want_lst[c - 1] = mst[c - 1];
    }
    std::int32_t tbcol = cols;
    bool scpvoc = false;
    pass_combination::combine_args a;
    a.mbncol = cols + 1;
    a.tbcol = &tbcol;
    a.mstsol = arrays::array_view<float, 3>(mst.data(), {cols + 1, 1, 1});
    a.fulsol = ful;
    a.lstsol = arrays::array_view<float, 2>(lst.data(), {cols + 1, 1});
    a.method = r.method;
    a.kstep = a.kstepa = 2;
    a.nstep = 3;
    a.scpvoc = &scpvoc;
    std::string st(70, ' ');
    m_ieee::reset_ieee();  // the flags the expected values raised
    const auto out = run_captured([&] { pass_combination::qgcbsl(a, lc.tables(), st); });

    EXPECT_EQ(out.stopped, r.fatal && !r.faulty.empty()) << out.out;
    if (out.stopped) {
      EXPECT_NE(out.out.find("E-Arithmetic problem encountered during routine QGCBSL"), std::string::npos);
    }
    EXPECT_EQ(krbas1::vars().numberarithmeticproblemsfound, static_cast<std::int32_t>(r.faulty.size()));
    EXPECT_EQ(occurrences(out.out, "arithmetic overflow"), r.faulty.size()) << out.out;
    for (const auto c : r.faulty) {
      const std::string var = c <= long_columns::n ? "v1" : "v2";
      const std::int32_t j = c <= long_columns::n ? c : c - long_columns::n;
      EXPECT_EQ(occurrences(out.out, "for " + var + "(" + std::to_string(j) + ").\n"), 1u) << c << out.out;
    }
    // The faulty components call for the warning too: the first of v1 is named.
    std::int32_t first_warning = r.warn_at;
    for (const auto c : r.faulty)
      if (c <= long_columns::n && (first_warning == 0 || c < first_warning)) first_warning = c;
    EXPECT_EQ(occurrences(out.out, "be a \"Variable (Change)\""), first_warning != 0 ? 1u : 0u) << out.out;
    if (first_warning != 0) {
      EXPECT_NE(out.out.find("results for v1(" + std::to_string(first_warning) + ").]"), std::string::npos) << out.out;
    }
    std::int32_t wrong = 0, wrong_lst = 0;
    for (std::int32_t c = 1; c <= cols; ++c) {
      const bool faulty = std::find(r.faulty.begin(), r.faulty.end(), c) != r.faulty.end();
      if (faulty ? !std::isinf(mst[c - 1]) : mst[c - 1] != want[c - 1]) ++wrong;
      if (lst[c - 1] != want_lst[c - 1]) ++wrong_lst;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrong_lst, 0);
  }
}

// A subtotal slot of long variables: each component is combined with the
// total of slot 1 as it stood before the pass (or the totals of the change
// test under cprdos), slot 1 is left alone, and the -100 mark comes from the
// slot's new value (Euler) or from the total (midpoint and Gragg), also when
// the one component that reaches it lies past the first run of components.
TEST_F(PassCombinationTest, SubtotalSlotsOfLongVariables) {
  struct row {
    std::string method;
    bool cprdos;
    std::int32_t kstep;  // of nstep = 3: 4 is Gragg's closing pass
    std::int32_t marked; // the column whose tested value is -150, or 0
  };
  const std::vector<row> rows = {
      {"euler", false, 2, 0}, {"euler", false, 2, 4500}, {"euler", true, 3, 7000},
      {"gragg", false, 2, 2049}, {"gragg", false, 4, 0}, {"midpt", false, 3, 9000},
  };
  constexpr std::int32_t cols = 2 * long_columns::n, ld = cols + 1;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.method + " cprdos " + std::to_string(r.cprdos) + " kstep " + std::to_string(r.kstep) +
                 " marked " + std::to_string(r.marked));
    reset_run_state();
    const long_columns lc;
    std::vector<float> mst(2 * ld), lst(2 * ld), ful(cols), cpm(cols);
    for (std::int32_t c = 1; c <= cols; ++c) {
      mst[c - 1] = 1.5f * static_cast<float>(c % 13) - 4.0f;          // slot 1: the total
      mst[ld + c - 1] = 0.25f * static_cast<float>(c % 7) - 0.5f;     // slot 2: the subtotal
      lst[ld + c - 1] = 0.5f * static_cast<float>(c % 5);
      ful[c - 1] = 0.125f * static_cast<float>(c % 11) - 0.25f;
      cpm[c - 1] = 2.0f * static_cast<float>(c % 3) + 1.0f;
    }
    const bool euler = r.method == "euler", closing = r.kstep > 3;
    if (r.marked != 0) {
      // Euler tests the new subtotal: a pass solution that takes it to -150
      // (exactly, with a "c" variable's single-precision sum); the leapfrog
      // tests the total.
      if (euler) {
        mst[ld + r.marked - 1] = -100.0f;
        ful[r.marked - 1] = -50.0f;
      } else {
        mst[r.marked - 1] = -150.0f;
      }
    }
    const std::vector<float> total(mst.begin(), mst.begin() + cols);
    std::vector<float> want(cols), want_lst(cols);
    for (std::int32_t c = 1; c <= cols; ++c) {
      const double C = mst[ld + c - 1], s = ful[c - 1], P = lst[ld + c - 1], T = total[c - 1];
      const double tp = r.cprdos ? static_cast<double>(cpm[c - 1]) : T;
      if (c <= long_columns::n) {
        want[c - 1] = euler     ? static_cast<float>((C + s) + s * tp / 100.0)
                      : closing ? static_cast<float>(0.5 * (P + C + s + s * T / 100.0))
                                : static_cast<float>((P + 2.0 * s) + 2.0 * s * T / 100.0);
      } else {
        const float fc = mst[ld + c - 1], fs = ful[c - 1], fp = lst[ld + c - 1];
        want[c - 1] = euler ? fc + fs : closing ? static_cast<float>(0.5 * (P + C + s)) : fp + 2.0f * fs;
      }
      want_lst[c - 1] = euler ? lst[ld + c - 1] : mst[ld + c - 1];
    }
    std::int32_t tbcol = cols;
    bool scpvoc = false;
    pass_combination::combine_args a;
    a.mbncol = ld;
    a.tbcol = &tbcol;
    a.mstsol = arrays::array_view<float, 3>(mst.data(), {ld, 2, 1});
    a.fulsol = ful;
    a.lstsol = arrays::array_view<float, 2>(lst.data(), {ld, 2});
    a.cprdos = r.cprdos;
    a.cpmsol = cpm;
    a.method = r.method;
    a.kstep = a.kstepa = r.kstep;
    a.nstep = 3;
    a.scpvoc = &scpvoc;
    a.ksubto = 2;
    std::string st(70, ' ');
    const auto out = run_captured([&] { pass_combination::qgcbsl(a, lc.tables(), st); });
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_EQ(out.out.find("Variable (Change)"), std::string::npos) << out.out;  // slot 1 only
    std::int32_t wrong = 0, wrong_lst = 0, wrong_total = 0;
    for (std::int32_t c = 1; c <= cols; ++c) {
      if (mst[ld + c - 1] != want[c - 1]) ++wrong;
      if (lst[ld + c - 1] != want_lst[c - 1]) ++wrong_lst;
      if (mst[c - 1] != total[c - 1]) ++wrong_total;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrong_lst, 0);
    EXPECT_EQ(wrong_total, 0);
    // v1 is the "p" variable: only its components are tested.
    EXPECT_EQ(scpvoc, r.marked != 0 && r.marked <= long_columns::n);
  }
}

// Compounding subintervals over the same long variables: faulty components
// reported one by one, the others compounded once.
TEST_F(PassCombinationTest, FaultyComponentsCompoundedOnce) {
  constexpr std::int32_t cols = 2 * long_columns::n;
  const long_columns lc;
  std::vector<float> end(cols), ext(cols), pnd(cols);
  for (std::int32_t c = 1; c <= cols; ++c) {
    end[c - 1] = 0.25f * static_cast<float>(c % 7);
    ext[c - 1] = 0.125f * static_cast<float>(c % 11) - 0.5f;
    pnd[c - 1] = 0.5f * static_cast<float>(c % 3);
  }
  const std::vector<std::int32_t> faulty = {2048, 2049, 6000};
  for (const auto c : faulty) end[c - 1] = ext[c - 1] = pnd[c - 1] = 3.0e38f;
  std::vector<float> want(cols);
  for (std::int32_t c = 1; c <= cols; ++c) {
    const double x = ext[c - 1], e = end[c - 1], q = pnd[c - 1];
    want[c - 1] = c <= long_columns::n ? static_cast<float>((x + e) + q * x / 100.0) : end[c - 1] + ext[c - 1];
  }
  bool scpvoc = false;
  std::string st(70, ' ');
  krbas1::vars().arithmeticproblemfatal = false;
  m_ieee::reset_ieee();  // the flags the expected values raised
  const auto out = run_captured([&] { pass_combination::qgcbs2(cols + 1, cols, end, ext, lc.tables(), 2, scpvoc, pnd, st); });
  ASSERT_FALSE(out.stopped) << out.out;
  EXPECT_EQ(occurrences(out.out, "arithmetic overflow"), faulty.size()) << out.out;
  for (const auto* label : {"for v1(2048).\n", "for v1(2049).\n", "for v2(1000).\n"})
    EXPECT_EQ(occurrences(out.out, label), 1u) << label << out.out;
  std::int32_t wrong = 0;
  for (std::int32_t c = 1; c <= cols; ++c) {
    const bool bad = std::find(faulty.begin(), faulty.end(), c) != faulty.end();
    if (bad ? !std::isinf(end[c - 1]) : end[c - 1] != want[c - 1]) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
