// The block kernels' own messages on their units, each kernel called
// directly at print levels 0 to 4: MA50A's entry and exit listings, its
// warning and its six error returns; MA50B's argument errors, its errors met
// while factorising and its listings with the factors; MA50C's error and
// listings. The expected lines are worked out here from the message formats
// with printf field widths (E12.4 with 1P is %12.4E, Tn pads or cuts what
// stands before it to n-1 columns, a group reused starts a new record), apart
// from the format interpreter the kernels write with; the values in them
// are those the kernels returned.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "lu/ma50.h"
#include "lu_test_support.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"

namespace {

using lines = std::vector<std::string>;
using i32 = std::int32_t;
constexpr i32 lp_unit = 61, mp_unit = 62;

class Ma50Messages : public test_support::reset_around_each {
  test_support::temp_work_dir dir_;
};

using lu_test::unit_text;

// What F writes on the two units.
unit_text on_units(const std::function<void()>& f) { return lu_test::on_units(lp_unit, mp_unit, f); }

// Field texts.
std::string I(int w, long long v) {
  char b[64];
  std::snprintf(b, sizeof b, "%*lld", w, v);
  return b;
}
std::string E(int w, int d, float v) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*E", w, d, static_cast<double>(v));
  return b;
}
std::string F(int w, int d, float v) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, static_cast<double>(v));
  return b;
}
// What stands before a Tn: padded with blanks or cut to n-1 columns.
std::string upto(const std::string& s, std::size_t tab) {
  std::string t = s.substr(0, std::min(s.size(), tab - 1));
  t.resize(tab - 1, ' ');
  return t;
}

// HEAD, then from column TAB the fields PER to a record; the further records
// start at TAB too.
lines after_tab(const std::string& head, std::size_t tab, const std::vector<std::string>& fields, std::size_t per) {
  lines v{upto(head, tab)};
  for (std::size_t q = 0; q < fields.size(); ++q) {
    if (q > 0 && q % per == 0) v.push_back(std::string(tab - 1, ' '));
    v.back() += fields[q];
  }
  return v;
}
std::vector<std::string> ints7(const std::vector<i32>& v, std::size_t count) {
  std::vector<std::string> f;
  for (std::size_t q = 0; q < count; ++q) f.push_back(I(7, v[q]));
  return f;
}
// (value, row) pairs of positions FROM..TO (1-based) as E12.4, I5 fields.
std::vector<std::string> pairs(const float* a, const i32* irn, i32 from, i32 to) {
  std::vector<std::string> f;
  for (i32 q = from; q <= to; ++q) f.push_back(E(12, 4, a[q - 1]) + I(5, irn[q - 1]));
  return f;
}
void append(lines& to, const lines& more) { to.insert(to.end(), more.begin(), more.end()); }

// The ICNTL of the MA50 kernels with both units and a print level.
struct controls7 {
  i32 v[7];
  controls7(int level, i32 icntl4 = 3, i32 icntl7 = 0) : v{lp_unit, mp_unit, level, icntl4, 1, 0, icntl7} {}
};

// ---------------------------------------------------------------- MA50A

struct block_a {
  i32 m, n;
  std::vector<std::vector<std::pair<i32, float>>> cols;
  i32 la = 0;  // 0: room for any fill
  std::vector<i32> ip, ifirst;  // the given order (ICNTL(7) = 2)
  float cntl[4] = {1.0f, 0.1f, 0.0f, 0.0f};
  // As given, for the entry listing.
  std::vector<float> a0;
  std::vector<i32> irn0, iq0, ip0, ifirst0;
  i32 ne = 0;
  // Results.
  std::vector<i32> ip_out, iq_out;
  i32 np = -1, info[7] = {};
  float rinfo = 0;

  void run(const controls7& c, i32 ne_override = -1) {
    a0.clear();
    irn0.clear();
    iq0.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
    for (i32 j = 0; j < n; ++j) {
      iq0[j] = static_cast<i32>(a0.size()) + 1;
      for (auto [r, v] : cols[j]) {
        a0.push_back(v);
        irn0.push_back(r);
      }
    }
    ne = ne_override >= 0 ? ne_override : static_cast<i32>(a0.size());
    const i32 l = la > 0 ? la : 4 * ne + 20;
    std::vector<float> a(a0);
    std::vector<i32> irn(irn0), jcn(std::max(l, 1)), iq(iq0);
    a.resize(std::max(l, 1));
    irn.resize(std::max(l, 1));
    const std::size_t mm = std::max(m, 1), nn = std::max(n, 1);
    ip0 = ip.empty() ? std::vector<i32>(mm, 0) : ip;
    ifirst0 = ifirst.empty() ? std::vector<i32>(nn, 0) : ifirst;
    std::vector<i32> ipw(ip0), ifw(ifirst0), jfirst(mm), lenr(mm), lastr(mm), nextr(mm), iw(mm), lenc(nn), lastc(nn),
        nextc(nn);
    ma50a(m, n, ne, l, a.data(), irn.data(), jcn.data(), iq.data(), cntl, c.v, ipw.data(), np, jfirst.data(),
          lenr.data(), lastr.data(), nextr.data(), iw.data(), ifw.data(), lenc.data(), lastc.data(), nextc.data(), info,
          rinfo);
    la = l;
    ip_out = ipw;
    iq_out = iq;
  }
};

// MA50A's lines on MP at LEVEL: the entry listing once the sizes passed
// their checks, the warning, the exit listing after a return without error.
lines expected_mp_a(const block_a& b, const controls7& c, bool entered) {
  const int level = c.v[2];
  lines v;
  if (level >= 3 && entered) {
    v.push_back("");
    v.push_back(" Entering MA50A with M =" + I(6, b.m) + " N =" + I(6, b.n) + " NE =" + I(8, b.ne) + " LA =" +
                I(8, b.la));
    std::string s = " CNTL =";
    for (float x : b.cntl) s += E(10, 2, x);
    v.push_back(s);
    s = " ICNTL =";
    for (i32 x : c.v) s += I(4, x);
    v.push_back(s);
    const i32 last = b.n == 1 || level >= 4 ? b.n : 1;
    for (i32 j = 1; j <= last; ++j) {
      const i32 from = b.iq0[j - 1], to = j == b.n ? b.ne : b.iq0[j] - 1;
      if (from <= to) append(v, after_tab(" Column" + I(5, j), 13, pairs(b.a0.data(), b.irn0.data(), from, to), 3));
    }
    if (c.v[6] == 2) {
      append(v, after_tab(" IP = ", 10, ints7(b.ip0, b.m), 10));
      append(v, after_tab(" IFIRST = ", 10, ints7(b.ifirst0, b.n), 10));
    }
  }
  if (b.info[0] < 0) return v;
  if (level >= 2 && (b.info[0] & 2)) {
    v.push_back(" Warning message from MA50A: no suitable diagonal pivot");
    v.push_back(" found, so switched to full matrix processing.");
  }
  if (level >= 3) {
    v.push_back(" Leaving MA50A with NP =" + I(6, b.np) + " RINFO =" + F(12, 1, b.rinfo));
    std::string s = " INFO =";
    for (i32 x : b.info) s += I(8, x);
    v.push_back(s);
  }
  if (level >= 4) {
    append(v, after_tab(" IP = ", 6, ints7(b.ip_out, b.m), 10));
    append(v, after_tab(" IQ = ", 6, ints7(b.iq_out, b.n), 10));
  }
  return v;
}

const char* const header_a = " **** Error return from MA50A ****";

TEST_F(Ma50Messages, Ma50aListingsWarningAndErrorsByPrintLevel) {
  // A 12 by 12 cycle with a given column order and row preferences (IP and
  // IFIRST listed over two records).
  block_a cycle{12, 12, {}};
  for (i32 j = 1; j <= 12; ++j) cycle.cols.push_back({{j, 2.0f}, {j % 12 + 1, 0.5f}});
  for (i32 i = 1; i <= 12; ++i) {
    cycle.ip.push_back(13 - i);
    cycle.ifirst.push_back(i);
  }
  // 20 by 20, nearly full: its fill cannot fit when LA is NE.
  block_a crowded{20, 20, {}};
  for (i32 j = 1; j <= 20; ++j) {
    crowded.cols.emplace_back();
    for (i32 i = 1; i <= 20; ++i)
      if ((i * 7 + j * 3) % 5 != 0 || i == j) crowded.cols.back().push_back({i, i == j ? 30.0f : 1.0f / (i + j)});
  }
  crowded.cntl[0] = 1.0f;
  crowded.la = 0;  // set below
  const struct {
    const char* what;
    block_a b;
    i32 icntl4, icntl7, ne;  // ne: -1 the entries given
    i32 code;                // INFO(1)
    bool entered;            // past the checks of the sizes
    std::function<lines(const block_a&)> error;
  } cases[] = {
      {"sparse pivots", {3, 3, {{{1, 4.0f}, {2, 1.0f}}, {{2, 2.0f}}, {{1, 1.0f}, {3, 3.0f}}}}, 3, 0, -1, 0, true, {}},
      {"one column", {2, 1, {{{1, 1.0f}, {2, -3.0f}}}}, 3, 0, -1, 0, true, {}},
      {"given order", cycle, 1, 2, -1, 0, true, {}},
      {"no diagonal pivot", {2, 2, {{{2, 1.0f}}, {{1, 1.0f}}}}, 3, 1, -1, 2, true, {}},
      {"M = 0", {0, 2, {{}, {}}}, 3, 0, 1, -1, false,
       [](const block_a&) { return lines{"", header_a, " M =       0 N =       2"}; }},
      {"NE = 0", {2, 2, {{{1, 1.0f}}, {{2, 1.0f}}}}, 3, 0, 0, -2, false,
       [](const block_a&) { return lines{"", header_a, " NE =         0"}; }},
      {"LA below NE", {2, 2, {{{1, 1.0f}}, {{2, 1.0f}}}, 1}, 3, 0, -1, -3, false,
       [](const block_a&) { return lines{"", header_a, " LA  must be increased from        1 to at least        2"}; }},
      {"duplicate", {2, 2, {{{1, 1.0f}}, {{2, 1.0f}, {1, 3.0f}, {2, 2.0f}}}}, 3, 0, -1, -4, true,
       [](const block_a&) { return lines{"", header_a, " Entry in row        2 and column        2 duplicated"}; }},
      {"column given twice", {3, 3, {{{1, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}}, 0, {1, 2, 3}, {1, 1, 2}}, 1, 2, -1, -5,
       true,
       [](const block_a&) {
         return lines{"", header_a, " Fault in component         2 of column permutation given in IFIRST"};
       }},
      {"search limit with a given order", {3, 3, {{{1, 1.0f}}, {{2, 1.0f}}, {{3, 1.0f}}}, 0, {1, 2, 3}, {1, 2, 3}}, 3,
       2, -1, -6, true, [](const block_a&) { return lines{"", header_a, " ICNTL(4) =         3"}; }},
      {"room for the fill", crowded, 3, 0, -1, -3, true,
       [](const block_a& b) {
         return lines{"", header_a, " LA  must be increased from" + I(9, b.la) + " to at least" + I(9, b.info[2])};
       }},
  };
  for (int level = 0; level <= 4; ++level) {
    for (const auto& c : cases) {
      block_a b = c.b;
      if (std::string(c.what) == "room for the fill") {
        i32 ne = 0;
        for (const auto& col : b.cols) ne += static_cast<i32>(col.size());
        b.la = ne;
      }
      const controls7 ic(level, c.icntl4, c.icntl7);
      const unit_text u = on_units([&] { b.run(ic, c.ne); });
      ASSERT_EQ(b.info[0], c.code) << c.what;
      const std::string where = std::string(c.what) + ", level " + std::to_string(level);
      EXPECT_EQ(u.lp, c.error && level >= 1 ? c.error(b) : lines{}) << where;
      EXPECT_EQ(u.mp, expected_mp_a(b, ic, c.entered)) << where;
      if (level == 4 && c.code >= 0) {
        EXPECT_FALSE(u.mp.empty()) << where;
      }
    }
  }
  // The first lines at level 3, written out whole.
  block_a b = cases[0].b;
  const unit_text u = on_units([&] { b.run(controls7(3)); });
  ASSERT_GE(u.mp.size(), 5u);
  EXPECT_EQ(u.mp[1], " Entering MA50A with M =     3 N =     3 NE =       5 LA =      40");
  EXPECT_EQ(u.mp[2], " CNTL =  1.00E+00  1.00E-01  0.00E+00  0.00E+00");
  EXPECT_EQ(u.mp[3], " ICNTL =  61  62   3   3   1   0   0");
  EXPECT_EQ(u.mp[4], " Column    1  4.0000E+00    1  1.0000E+00    2");
}

// Units of 0 or below, and a print level of 0, write nothing, not even to
// the standard output.
TEST_F(Ma50Messages, NoUnitNoMessage) {
  block_a b{2, 2, {{{1, 1.0f}, {1, 2.0f}}, {{2, 1.0f}}}};
  controls7 c(4);
  c.v[0] = 0;
  c.v[1] = -1;
  testing::internal::CaptureStdout();
  const unit_text u = on_units([&] { b.run(c); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(b.info[0], -4);
  EXPECT_TRUE(u.lp.empty());
  EXPECT_TRUE(u.mp.empty());
}

// ---------------------------------------------------------------- MA50B, MA50C

// A 4 by 3 matrix by columns; one sparse pivot column, then a full part of
// three rows and two columns.
struct block_b {
  i32 m = 4, n = 3, np = 1;
  std::vector<float> aa{4.0f, 1.0f, 0.5f, 1.0f, 3.0f, 1.0f, 1.0f, 2.0f, 1.5f};
  std::vector<i32> irna{1, 2, 4, 1, 2, 3, 2, 3, 4};
  std::vector<i32> iptra{1, 4, 7};
  std::vector<i32> ip{1, 2, 3, 4}, iq{1, 2, 3};
  float cntl[4] = {0.4f, 0.1f, 0.0f, 0.0f};
  i32 lfact = 60;
  std::vector<float> fact = std::vector<float>(60), w = std::vector<float>(4);
  std::vector<i32> irnf = std::vector<i32>(60), iptrl = std::vector<i32>(3), iptru = std::vector<i32>(3),
                   iw = std::vector<i32>(10);
  std::vector<i32> ip_in;  // IP as the call was given it
  i32 info[7] = {};
  float rinfo = 0;
  i32 ne() const { return static_cast<i32>(aa.size()); }
  void factorise(const controls7& c, i32 job) {
    ip_in = ip;
    fact.resize(std::max(lfact, 1));
    irnf.resize(std::max(lfact, 1));
    ma50b(m, n, ne(), job, aa.data(), irna.data(), iptra.data(), cntl, c.v, ip.data(), iq.data(), np, lfact,
          fact.data(), irnf.data(), iptrl.data(), iptru.data(), w.data(), iw.data(), info, rinfo);
  }
};

// The columns of L and U, the full part's interchange record and its rows.
lines factor_lines(const block_b& b) {
  lines v;
  const float* fact = b.fact.data();
  const i32* irnf = b.irnf.data();
  auto L = [&](i32 j) { return b.iptrl[j - 1]; };
  auto U = [&](i32 j) { return b.iptru[j - 1]; };
  for (i32 j = 1; j <= b.n; ++j) {
    if (j > 1 && L(j - 1) < U(j))
      append(v, after_tab(" Column" + I(5, j) + " of U", 18, pairs(fact, irnf, L(j - 1) + 1, U(j)), 3));
    if (U(j) < L(j)) append(v, after_tab(" Column" + I(5, j) + " of L", 18, pairs(fact, irnf, U(j) + 1, L(j)), 3));
  }
  v.push_back(" Full part");
  const i32 p = L(b.n), mf = irnf[1], nf = b.n - b.np;
  std::string s;
  for (i32 q = 1; q <= nf; ++q) {
    if (q > 1 && (q - 1) % 6 == 0) {
      v.push_back(s);
      s.clear();
    }
    s += I(12, irnf[p + mf + q - 1]);
  }
  v.push_back(s);
  for (i32 i = 1; i <= mf; ++i) {
    std::vector<std::string> f;
    for (i32 j = 1; j <= nf; ++j) f.push_back(E(12, 4, fact[p + (j - 1) * mf + i - 1]));
    append(v, after_tab(I(4, irnf[p + i - 1]), 5, f, 6));
  }
  return v;
}

// MA50B's lines on MP: the entry listing once the arguments passed their
// checks, the exit listing after a return without error.
lines expected_mp_b(const block_b& b, const controls7& c, i32 job, bool entered) {
  const int level = c.v[2];
  lines v;
  if (level < 3 || !entered) return v;
  v.push_back("");
  v.push_back(" Entering MA50B with M =" + I(6, b.m) + " N =" + I(6, b.n) + " NE =" + I(8, b.ne()) + " JOB =" +
              I(3, job));
  v.push_back(" LFACT =" + I(8, b.lfact) + " NP =" + I(7, b.np));
  std::string s = " CNTL =";
  for (float x : b.cntl) s += E(10, 2, x);
  v.push_back(s);
  s = " ICNTL =";
  for (i32 x : c.v) s += I(8, x);
  v.push_back(s);
  if (level >= 4) {
    append(v, after_tab(" IP = ", 6, ints7(b.ip_in, b.m), 10));
    append(v, after_tab(" IQ = ", 6, ints7(b.iq, b.iq[0] > 0 ? b.n : 1), 10));
    for (i32 j = 1; j <= b.n; ++j) {
      const i32 from = b.iptra[j - 1], to = j == b.n ? b.ne() : b.iptra[j] - 1;
      append(v, after_tab(" Column" + I(5, j), 13, pairs(b.aa.data(), b.irna.data(), from, to), 3));
    }
  }
  if (b.info[0] < 0) return v;
  v.push_back(" Leaving MA50B with IRNF(2) =" + I(6, b.irnf[1]) + " RINFO =" + F(12, 1, b.rinfo));
  s = " INFO(1) =" + I(3, b.info[0]) + " INFO(4:7) =";
  for (int q = 3; q < 7; ++q) s += I(8, b.info[q]);
  v.push_back(s);
  if (level >= 4) {
    if (job != 2) append(v, after_tab(" IP = ", 6, ints7(b.ip, b.m), 10));
    append(v, factor_lines(b));
  }
  return v;
}

const char* const header_b = " **** Error return from MA50B ****";
const char* const header_b_blank = " **** Error return from MA50B **** ";
const char* const header_b_short = " **** Error return from MA50B ***";

TEST_F(Ma50Messages, Ma50bErrorsAndListingsByPrintLevel) {
  const struct {
    const char* what;
    std::function<void(block_b&, const controls7&)> call;
    i32 job, code;
    bool entered;  // past the checks of the arguments
    std::function<lines(const block_b&)> error;
  } cases[] = {
      {"JOB 1", [](block_b& b, const controls7& c) { b.factorise(c, 1); }, 1, 0, true, {}},
      {"JOB 2, no column permutation",
       [](block_b& b, const controls7& c) {
         b.factorise(controls7(0), 1);
         b.iq = {0, -5, 99};
         b.aa[0] = 5.0f;
         b.factorise(c, 2);
       },
       2, 0, true, {}},
      {"M = 0", [](block_b& b, const controls7& c) { b.m = 0; b.factorise(c, 1); }, 1, -1, false,
       [](const block_b&) { return lines{"", header_b, " M =       0 N =       3"}; }},
      {"NE = 0",
       [](block_b& b, const controls7& c) {
         b.aa.clear();
         b.factorise(c, 1);
       },
       1, -2, false, [](const block_b&) { return lines{"", header_b, " NE =     0"}; }},
      {"NP above N", [](block_b& b, const controls7& c) { b.np = 4; b.factorise(c, 1); }, 1, -7, false,
       [](const block_b&) { return lines{"", header_b, " NP =       4 N =       3"}; }},
      {"LFACT below NE + 2", [](block_b& b, const controls7& c) { b.lfact = 10; b.factorise(c, 1); }, 1, -3, false,
       [](const block_b&) { return lines{"", header_b_blank, " LFACT must be increased from     10 to at least     11"}; }},
      {"JOB 4", [](block_b& b, const controls7& c) { b.factorise(c, 4); }, 4, -5, false,
       [](const block_b&) { return lines{"", header_b, " JOB = 4"}; }},
      {"JOB 3 after a drop",
       [](block_b& b, const controls7& c) {
         b.irnf[0] = 1;
         b.factorise(c, 3);
       },
       3, -6, false,
       [](const block_b&) {
         return lines{"", header_b_short, " Call with JOB=3 follows JOB=1 call in which entries were dropped"};
       }},
      // Row 2 twice in column 3 of A, which stands first in the order.
      {"duplicate",
       [](block_b& b, const controls7& c) {
         b.irna[8] = 2;
         b.iq = {3, 1, 2};
         b.factorise(c, 1);
       },
       1, -4, true, [](const block_b&) { return lines{"", header_b, " Entry in row        2 and column        3 duplicated"}; }},
      {"LFACT short while factorising", [](block_b& b, const controls7& c) { b.lfact = 11; b.factorise(c, 1); }, 1,
       -3, true,
       [](const block_b& b) {
         return lines{"", header_b_blank, " LFACT must be increased from     11 to at least" + I(7, b.info[3])};
       }},
      {"small pivot with JOB 2",
       [](block_b& b, const controls7& c) {
         b.factorise(controls7(0), 1);
         b.aa[0] = 0.0f;
         b.factorise(c, 2);
       },
       2, -8, true,
       [](const block_b&) { return lines{"", header_b_blank, " Small pivot found in column     1 of the permuted matrix."}; }},
  };
  for (int level = 0; level <= 4; ++level) {
    for (const auto& c : cases) {
      block_b b;
      const controls7 ic(level);
      const unit_text u = on_units([&] { c.call(b, ic); });
      ASSERT_EQ(b.info[0], c.code) << c.what;
      const std::string where = std::string(c.what) + ", level " + std::to_string(level);
      EXPECT_EQ(u.lp, c.error && level >= 1 ? c.error(b) : lines{}) << where;
      EXPECT_EQ(u.mp, expected_mp_b(b, ic, c.job, c.entered)) << where;
    }
  }
  // The factors of JOB 1 written out whole: column 1 pivots on row 1 (its
  // reciprocal stored), the full part is rows 2 to 4 of columns 2 and 3.
  block_b b;
  const unit_text u = on_units([&] { b.factorise(controls7(4), 1); });
  ASSERT_EQ(b.info[0], 0);
  const lines& l = u.mp;
  std::size_t x = 0;
  while (x < l.size() && l[x].rfind(" Leaving MA50B", 0) != 0) ++x;
  ASSERT_LT(x, l.size());
  const lines tail(l.begin() + static_cast<std::ptrdiff_t>(x), l.end());
  ASSERT_GE(tail.size(), 9u);
  EXPECT_EQ(tail[2], " IP =      1      2      3      4");
  EXPECT_EQ(tail[3], " Column    1 of L  2.5000E-01    1  1.0000E+00    2  5.0000E-01    4");
  EXPECT_EQ(tail[4], " Column    2 of U -2.5000E-01    1");
  EXPECT_EQ(tail[5], " Full part");
  EXPECT_EQ(tail[6], "           1           2");
  EXPECT_EQ(tail[7], "   2  2.7500E+00  1.0000E+00");
  EXPECT_EQ(tail[8], "   3  3.6364E-01  1.6364E+00");
  EXPECT_EQ(tail[9], "   4 -4.5455E-02  9.4444E-01");
}

// A refused pivot far down the order is named as any other: column 92 of a
// diagonal matrix of order 100 (INFO(1) = -99).
TEST_F(Ma50Messages, SmallPivotOfALateColumn) {
  block_b b;
  b.m = b.n = b.np = 100;
  b.aa.assign(100, 2.0f);
  b.irna.clear();
  b.iptra.clear();
  for (i32 j = 1; j <= 100; ++j) {
    b.irna.push_back(j);
    b.iptra.push_back(j);
  }
  b.ip = b.irna;
  b.iq = b.irna;
  b.lfact = 400;
  b.w.resize(100);
  b.iw.resize(300);
  b.iptrl.resize(100);
  b.iptru.resize(100);
  b.factorise(controls7(0), 1);
  ASSERT_EQ(b.info[0], 0);
  b.aa[91] = 0.0f;
  const unit_text u = on_units([&] { b.factorise(controls7(1), 2); });
  ASSERT_EQ(b.info[0], -99);
  EXPECT_EQ(u.lp, (lines{"", header_b_blank, " Small pivot found in column    92 of the permuted matrix."}));
}

// The adapted forms write the same messages on the units as the published
// ones (their own notes go to the terminal and the LOG).
TEST_F(Ma50Messages, AdaptedFormsWriteThePublishedMessages) {
  for (int level : {1, 4}) {
    const controls7 ic(level, 3, 1);
    block_a b{2, 2, {{{2, 1.0f}}, {{1, 1.0f}}}};
    b.run(controls7(0, 3, 1));  // the arrays as the entry listing shows them
    std::vector<float> a(b.a0);
    std::vector<i32> irn(b.irn0), iq(b.iq0), jcn(b.la), ip(2), jf(2), lenr(2), lastr(2), nextr(2), iw(2), ifirst(2),
        lenc(2), lastc(2), nextc(2);
    a.resize(b.la);
    irn.resize(b.la);
    i32 hold[58] = {};
    float hreal[11] = {}, cpu = 0;
    std::string e(70, ' ');
    testing::internal::CaptureStdout();  // the adapted form's own note on the terminal
    const unit_text u = on_units([&] {
      ma50ag(b.m, b.n, b.ne, b.la, a.data(), irn.data(), jcn.data(), iq.data(), b.cntl, ic.v, ip.data(), b.np,
             jf.data(), lenr.data(), lastr.data(), nextr.data(), iw.data(), ifirst.data(), lenc.data(), lastc.data(),
             nextc.data(), b.info, b.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), hold, hreal, "yes", false, cpu,
             e);
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(b.info[0], 2);
    b.ip_out = ip;
    b.iq_out = iq;
    EXPECT_TRUE(u.lp.empty());
    EXPECT_EQ(u.mp, expected_mp_a(b, ic, true)) << "level " << level;

    block_b f;
    i32 holdb[34] = {};
    float holdr[5] = {};
    const unit_text v = on_units([&] {
      f.ip_in = f.ip;
      ma50bg(f.m, f.n, f.ne(), 1, f.aa.data(), f.irna.data(), f.iptra.data(), f.cntl, ic.v, f.ip.data(), f.iq.data(),
             f.np, f.lfact, f.fact.data(), f.irnf.data(), f.iptrl.data(), f.iptru.data(), f.w.data(), f.iw.data(),
             f.info, f.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), holdb, holdr, e);
    });
    ASSERT_EQ(f.info[0], 0);
    EXPECT_TRUE(v.lp.empty());
    EXPECT_EQ(v.mp, expected_mp_b(f, ic, 1, true)) << "level " << level;
    // An argument error.
    const unit_text w = on_units([&] {
      ma50bg(f.m, f.n, f.ne(), 4, f.aa.data(), f.irna.data(), f.iptra.data(), f.cntl, ic.v, f.ip.data(), f.iq.data(),
             f.np, f.lfact, f.fact.data(), f.irnf.data(), f.iptrl.data(), f.iptru.data(), f.w.data(), f.iw.data(),
             f.info, f.rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), holdb, holdr, e);
    });
    EXPECT_EQ(f.info[0], -5);
    EXPECT_EQ(w.lp, (lines{"", header_b, " JOB = 4"}));
  }
}

TEST_F(Ma50Messages, Ma50cErrorAndListingsByPrintLevel) {
  block_b f;
  f.factorise(controls7(0), 1);
  ASSERT_EQ(f.info[0], 0);
  const std::vector<float> b{1.0f, -2.0f, 0.5f, 4.0f};
  for (int level = 0; level <= 4; ++level) {
    for (const bool trans : {false, true}) {
      const i32 nb = trans ? f.n : f.m, nx = trans ? f.m : f.n;
      std::vector<float> x(4, 0.0f), w(4);
      i32 info[7] = {7, 0, 0, 0, 0, 0, 0};
      const controls7 ic(level);
      const unit_text u = on_units([&] {
        ma50c(f.m, f.n, ic.v, f.iq.data(), f.np, trans, f.lfact, f.fact.data(), f.irnf.data(), f.iptrl.data(),
              f.iptru.data(), b.data(), x.data(), w.data(), info);
      });
      EXPECT_EQ(info[0], 7);
      lines v;
      if (level >= 3) {
        v = {"",
             " Entering MA50C with M=" + I(6, f.m) + " N =" + I(6, f.n) + " NP =" + I(4, f.np) + " TRANS =" +
                 (trans ? " T" : " F"),
             " Size of full submatrix" + I(5, f.irnf[1]) + " by" + I(5, f.n - f.np)};
      }
      if (level >= 4) {
        append(v, factor_lines(f));
        std::vector<std::string> fb, fx;
        for (i32 q = 0; q < nb; ++q) fb.push_back(F(10, 4, b[q]));
        for (i32 q = 0; q < nx; ++q) fx.push_back(F(10, 4, x[q]));
        append(v, after_tab(" B =", 5, fb, 5));
        v.push_back(" Leaving MA50C with X =");
        append(v, after_tab("", 5, fx, 5));
      }
      const std::string where = std::string(trans ? "A^T x = b" : "A x = b") + ", level " + std::to_string(level);
      EXPECT_EQ(u.mp, v) << where;
      EXPECT_TRUE(u.lp.empty()) << where;
    }
    // No rows: the error, and X untouched.
    std::vector<float> x(4, 9.0f), w(4);
    i32 info[7] = {};
    const controls7 ic(level);
    const unit_text u = on_units([&] {
      ma50c(0, f.n, ic.v, f.iq.data(), f.np, false, f.lfact, f.fact.data(), f.irnf.data(), f.iptrl.data(),
            f.iptru.data(), b.data(), x.data(), w.data(), info);
    });
    EXPECT_EQ(info[0], -1);
    EXPECT_EQ(x, std::vector<float>(4, 9.0f));
    EXPECT_EQ(u.lp, level >= 1 ? (lines{"", " **** Error return from MA50C ****", " M =       0 N =       3"}) : lines{});
    EXPECT_TRUE(u.mp.empty());
  }
}

}  // namespace
