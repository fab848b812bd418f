// Tearing the left-hand side into singly-bordered block-diagonal form: on
// random models torn along a set of regions, the permutations are
// permutations, every row and column lands in the block of its element (or
// the border) as the model's description says, and with the border removed
// no entry joins two blocks, checked directly on the permuted pattern; an
// entry that joins two blocks is refused. Also the tear cases' marks and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "lu/tearing.h"
#include "support/stop_capture.h"

namespace tearing_test {

using text12 = fixed_text::text<12>;

class TearingTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
};

// Sets: 1 the tear set (name given) r1 r2 r3, 2 COM c1 c2, 3 SUB r1 r3 (a
// subset of the tear set), 4 OTH o1 o2 (not).
struct toy_model {
  std::vector<text12> stnam, stel;
  std::vector<std::int32_t> ssz = {3, 2, 2, 2}, stadd = {1, 4, 6, 8};
  std::vector<fixed_text::text<15>> vcnam;
  std::vector<char> vcstat, vchasios;
  std::vector<std::int32_t> vcnind, vcstnp, vcstn;
  std::vector<fixed_text::text<20>> eqnam;
  std::vector<char> eqstat;
  std::vector<std::int32_t> eqnind, eqstnp, eqstn, neq;
  std::vector<std::int32_t> cvcncp, lhsmap;
  std::int32_t totrow = 0, totcol = 0;
  std::vector<std::int32_t> eqrow, eqcol;
  std::vector<float> eqcoef;

  explicit toy_model(const std::string& tearset = "REG") {
    stnam = {text12(tearset), text12("COM"), text12("SUB"), text12("OTH")};
    for (const char* e : {"r1", "r2", "r3", "c1", "c2", "r1", "r3", "o1", "o2"}) stel.emplace_back(e);
  }
  static std::int32_t size_of(std::int32_t s) { return s == 1 ? 3 : 2; }
  void variable(const std::string& name, char stat, char hasios, std::vector<std::int32_t> sets) {
    vcnam.emplace_back(name);
    vcstat.push_back(stat);
    vchasios.push_back(hasios);
    vcnind.push_back(static_cast<std::int32_t>(sets.size()));
    vcstnp.push_back(static_cast<std::int32_t>(vcstn.size()) + 1);
    vcstn.insert(vcstn.end(), sets.begin(), sets.end());
    std::int32_t n = 1;
    for (auto s : sets) n *= size_of(s);
    if (stat == 'c') cvcncp.push_back(n);
  }
  void equation(const std::string& name, char stat, std::vector<std::int32_t> sets) {
    eqnam.emplace_back(name);
    eqstat.push_back(stat);
    eqnind.push_back(static_cast<std::int32_t>(sets.size()));
    eqstnp.push_back(static_cast<std::int32_t>(eqstn.size()) + 1);
    eqstn.insert(eqstn.end(), sets.begin(), sets.end());
    std::int32_t n = 1;
    for (auto s : sets) n *= size_of(s);
    neq.push_back(n);
    if (stat == 'c') totrow += n;
  }
  lu_tear::tear_inputs inputs() const {
    lu_tear::tear_inputs in;
    in.stnam = stnam;
    in.ssz = ssz;
    in.stadd = stadd;
    in.stel = stel;
    in.vcnam = vcnam;
    in.vcstat = vcstat;
    in.vchasios = vchasios;
    in.vcnind = vcnind;
    in.vcstnp = vcstnp;
    in.vcstn = vcstn;
    in.eqnam = eqnam;
    in.eqstat = eqstat;
    in.eqnind = eqnind;
    in.eqstnp = eqstnp;
    in.eqstn = eqstn;
    in.neq = neq;
    in.cvcncp = cvcncp;
    in.totrow = totrow;
    in.totcol = totcol;
    in.lhsmap = lhsmap;
    in.eqrow = eqrow;
    in.eqcol = eqcol;
    in.eqcoef = eqcoef;
    in.in_set = [](std::int32_t small, std::int32_t big) { return small == big || (small == 3 && big == 1); };
    return in;
  }
};

// Where a row or a column belongs, from the model's description alone:
// the block (1..3) of its element of the tear set, or 4 for the border.
// elem_block maps the position of an element in its set to the tear set's
// position: SUB's r1 r3 are blocks 1 and 3.
std::int32_t block_of_element(std::int32_t set, std::int32_t pos) {
  if (set == 1) return pos;
  if (set == 3) return pos == 1 ? 1 : 3;
  return 0;
}

struct expected {
  std::vector<std::int32_t> row_block, col_block;  // per row and per LHS column: 1..3, 4 border
};

// A random model: condensed variables of the kinds the tearing knows, some
// components exogenous, as many columns as rows; entries of each row in
// columns of its block or of the border.
toy_model random_model(std::uint32_t seed, expected& ex) {
  std::mt19937 rng(seed);
  toy_model m("alltime");
  // Equations: over (COM, REG), (REG), (SUB), a scalar, and one backsolved.
  m.equation("e_cr", 'c', {2, 1});
  m.equation("e_r", 'c', {1});
  m.equation("e_bs", 'b', {1});
  if (rng() % 2) m.equation("e_sub", 'c', {2, 3});
  m.equation("e_s", 'c', {});
  // Row blocks: equation after equation, the last argument slowest.
  for (std::size_t q = 0; q < m.eqstat.size(); ++q) {
    if (m.eqstat[q] != 'c') continue;
    const std::int32_t nind = m.eqnind[q];
    const std::int32_t last = nind > 0 ? m.eqstn[static_cast<std::size_t>(m.eqstnp[q] + nind - 2)] : 0;
    const std::int32_t n = nind > 0 ? m.neq[q] / toy_model::size_of(last) : 0;
    for (std::int32_t j = 1; j <= m.neq[q]; ++j) ex.row_block.push_back(nind > 0 ? block_of_element(last, (j - 1) / n + 1) : 3);
  }
  // Variables: blocks (COM,REG), (REG), (SUB), (COM,SUB); border: a
  // scalar, a flagged (COM,REG); one not in the condensed system.
  struct kind {
    std::string name;
    char hasios;
    std::vector<std::int32_t> sets;
  };
  std::vector<kind> kinds = {{"a", 'n', {2, 1}}, {"b", 'n', {1}}, {"u", 'n', {3}}, {"w", 'n', {2, 3}},
                             {"s", 'n', {}},     {"l", 'y', {2, 1}}, {"s2", 'y', {}}};
  std::shuffle(kinds.begin(), kinds.end(), rng);
  m.variable("z", 'b', 'n', {1});
  std::vector<std::int32_t> comp_block;  // per component of the condensed variables
  for (const auto& k : kinds) {
    m.variable(k.name, 'c', k.hasios, k.sets);
    const std::int32_t ncp = m.cvcncp.back();
    const bool border = k.hasios == 'y' || k.sets.empty();
    const std::int32_t last = k.sets.empty() ? 0 : k.sets.back();
    const std::int32_t n = k.sets.empty() ? 0 : ncp / toy_model::size_of(last);
    for (std::int32_t j = 1; j <= ncp; ++j) comp_block.push_back(border ? 4 : block_of_element(last, (j - 1) / n + 1));
  }
  m.totcol = static_cast<std::int32_t>(comp_block.size());
  // totrow of the components are columns, chosen at random, numbered in order.
  std::vector<std::int32_t> order(comp_block.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<bool> is_col(comp_block.size(), false);
  for (std::int32_t k = 0; k < m.totrow && k < m.totcol; ++k) is_col[static_cast<std::size_t>(order[k])] = true;
  std::int32_t next = 0;
  for (std::size_t c = 0; c < comp_block.size(); ++c) {
    m.lhsmap.push_back(is_col[c] ? ++next : -static_cast<std::int32_t>(rng() % 2));
    if (is_col[c]) ex.col_block.push_back(comp_block[c]);
  }
  // Entries: each row 1..5 entries in columns of its block or the border.
  std::map<std::int32_t, std::vector<std::int32_t>> cols_of;
  for (std::size_t c = 0; c < ex.col_block.size(); ++c) cols_of[ex.col_block[c]].push_back(static_cast<std::int32_t>(c + 1));
  for (std::int32_t r = 1; r <= m.totrow; ++r) {
    const int k = 1 + static_cast<int>(rng() % 5);
    for (int q = 0; q < k; ++q) {
      const auto& pool = cols_of[rng() % 3 == 0 ? 4 : ex.row_block[static_cast<std::size_t>(r - 1)]];
      if (pool.empty()) continue;
      m.eqrow.push_back(r);
      m.eqcol.push_back(pool[rng() % pool.size()]);
      m.eqcoef.push_back(static_cast<float>(rng() % 100) - 50.0f);
    }
  }
  return m;
}

bool is_inverse_pair(const std::vector<std::int32_t>& p, const std::vector<std::int32_t>& q) {
  const auto n = static_cast<std::int32_t>(p.size());
  if (static_cast<std::int32_t>(q.size()) != n) return false;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t j = p[static_cast<std::size_t>(i - 1)];
    if (j < 1 || j > n || q[static_cast<std::size_t>(j - 1)] != i) return false;
  }
  return true;
}

TEST_F(TearingTest, RandomModelsComeOutInBorderedBlockForm) {
  int runs = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    expected ex;
    const toy_model m = random_model(seed, ex);
    if (m.totrow > m.totcol) continue;  // not enough components for a square system
    ++runs;
    lu_tear::tear_result t;
    std::string st(70, ' ');
    bool ok = false;
    const auto r = test_support::run_captured([&] { ok = lu_tear::tear("alltime", m.inputs(), t, st); });
    ASSERT_FALSE(r.stopped) << seed << r.out;
    ASSERT_TRUE(ok);
    const std::int32_t n = m.totrow;
    EXPECT_TRUE(is_inverse_pair(t.cvcperm, t.cvcinverseperm)) << seed;
    EXPECT_TRUE(is_inverse_pair(t.ceqperm, t.ceqinverseperm)) << seed;
    ASSERT_EQ(t.ns, 3);
    // Rows and columns in the blocks the description gives them.
    auto inside = [](const std::vector<std::int32_t>& ptr, std::int32_t b, std::int32_t k) {
      return k >= ptr[static_cast<std::size_t>(b - 1)] && k < ptr[static_cast<std::size_t>(b)];
    };
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int32_t b = ex.row_block[static_cast<std::size_t>(i - 1)];
      EXPECT_TRUE(inside(t.eqpointer, b, t.ceqperm[static_cast<std::size_t>(i - 1)])) << seed << " row " << i;
      const std::int32_t cb = ex.col_block[static_cast<std::size_t>(i - 1)];
      const std::int32_t pc = t.cvcperm[static_cast<std::size_t>(i - 1)];
      if (cb == 4) {
        EXPECT_GE(pc, t.colpointer[3]) << seed << " col " << i;
      } else {
        EXPECT_TRUE(inside(t.colpointer, cb, pc)) << seed << " col " << i;
      }
    }
    // Block sizes add up; the border holds the columns of the linking
    // variables.
    EXPECT_EQ(t.eqpointer[3], n + 1);
    const auto netcut = static_cast<std::int32_t>(std::count(ex.col_block.begin(), ex.col_block.end(), 4));
    EXPECT_EQ(n - t.colpointer[3] + 1, netcut) << seed;
    EXPECT_NE(r.out.find("NETCUT (number of cols in RH border) is " + std::to_string(netcut)), std::string::npos);
    // On the permuted pattern: without the border, no entry joins two
    // blocks; the copies are the store under the permutations.
    for (std::size_t k = 0; k < m.eqrow.size(); ++k) {
      const std::int32_t pr = t.eqrowcopy[k], pc = t.eqcolcopy[k];
      EXPECT_EQ(pr, t.ceqperm[static_cast<std::size_t>(m.eqrow[k] - 1)]);
      EXPECT_EQ(pc, t.cvcperm[static_cast<std::size_t>(m.eqcol[k] - 1)]);
      EXPECT_EQ(t.eqcoefcopy[k], m.eqcoef[k]);
      if (pc >= t.colpointer[3]) continue;
      std::int32_t rb = 0, cb = 0;
      for (std::int32_t b = 1; b <= 3; ++b) {
        if (inside(t.eqpointer, b, pr)) rb = b;
        if (inside(t.colpointer, b, pc)) cb = b;
      }
      EXPECT_EQ(rb, cb) << seed << " entry " << k;
    }
  }
  EXPECT_GT(runs, 20);
}

TEST_F(TearingTest, AnEntryJoiningTwoBlocksIsRefused) {
  expected ex;
  toy_model m = random_model(7, ex);
  ASSERT_LE(m.totrow, m.totcol);
  // A row of block 1 and a column of block 2.
  const auto row = static_cast<std::int32_t>(std::find(ex.row_block.begin(), ex.row_block.end(), 1) - ex.row_block.begin()) + 1;
  const auto col = static_cast<std::int32_t>(std::find(ex.col_block.begin(), ex.col_block.end(), 2) - ex.col_block.begin()) + 1;
  ASSERT_LE(col, m.totrow);
  m.eqrow.push_back(row);
  m.eqcol.push_back(col);
  m.eqcoef.push_back(1.0f);
  lu_tear::tear_result t;
  std::string st(70, ' ');
  const auto r = test_support::run_captured([&] { lu_tear::tear("alltime", m.inputs(), t, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-Not SBBD form");
  EXPECT_NE(r.out.find("Entry " + std::to_string(row) + " " + std::to_string(col) + " has EqBlock 1, ColBlock 2"),
            std::string::npos)
      << r.out;
}

// A model of one (REG) equation and columns of the named variables, so that
// which variables go to the border can be seen; the square system needs as
// many columns as rows, so extra scalar rows are added.
struct marks_case {
  const char* name;
  std::string tearcase, tearset;
  std::vector<std::tuple<std::string, char, char, std::vector<std::int32_t>>> vars;  // name, status, flag, sets
  std::vector<std::string> border;  // condensed variables expected in the border
};

TEST_F(TearingTest, TearCasesMarkTheLinkingVariables) {
  const std::vector<marks_case> cases = {
      {"flag y goes to the border", "alltime", "alltime",
       {{"a", 'c', 'n', {1}}, {"l", 'c', 'y', {1}}}, {"l"}},
      {"scalar always in the border", "alltime", "ALLTIME",
       {{"a", 'c', 'n', {1}}, {"s", 'c', 'n', {}}}, {"s"}},
      {"time-mh marks p1cap", "time-mh", "time",
       {{"p1cap", 'c', 'n', {1}}, {"x1cap", 'b', 'n', {1}}, {"a", 'c', 'n', {1}}}, {"p1cap"}},
      {"regional: flags ignored, two tear-set arguments", "trov61-reg", "REG",
       {{"a", 'c', 'y', {1}}, {"d", 'c', 'n', {1, 1}}}, {"d"}},
      {"regional: named links", "trov61-reg", "reg",
       {{"pm", 'c', 'n', {1}}, {"Pm", 'c', 'n', {1}}}, {"pm"}},
      {"regional: qim in the blocks without qxs", "trov61-reg", "REG",
       {{"qim", 'c', 'n', {1}}, {"pim", 'c', 'n', {1}}}, {}},
      {"regional: qim in the blocks with qxs condensed", "trov61-reg", "REG",
       {{"qim", 'c', 'n', {1}}, {"QXS", 'c', 'n', {1}}}, {}},
      {"regional: qim and pim linked with qxs backsolved", "trov61-reg", "REG",
       {{"qim", 'c', 'n', {1}}, {"pim", 'c', 'n', {1}}, {"QXS", 'b', 'n', {1}}}, {"qim", "pim"}},
  };
  for (const auto& c : cases) {
    reset_run_state();
    toy_model m(c.tearset);
    std::vector<std::int32_t> col_var;  // condensed variable name of each column
    std::vector<std::string> cnames;
    for (const auto& [name, stat, flag, sets] : c.vars) {
      m.variable(name, stat, flag, sets);
      if (stat != 'c') continue;
      cnames.push_back(name);
      for (std::int32_t j = 0; j < m.cvcncp.back(); ++j) {
        m.lhsmap.push_back(static_cast<std::int32_t>(m.lhsmap.size()) + 1);
        col_var.push_back(static_cast<std::int32_t>(cnames.size()));
      }
    }
    m.totcol = static_cast<std::int32_t>(m.lhsmap.size());
    for (std::int32_t e = 0; e < m.totcol; ++e) m.equation("s" + std::to_string(e), 'c', {});
    lu_tear::tear_result t;
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] { lu_tear::tear(c.tearcase, m.inputs(), t, st); });
    ASSERT_FALSE(r.stopped) << c.name << r.out;
    std::vector<std::string> border;
    for (std::int32_t col = 1; col <= m.totcol; ++col) {
      if (t.cvcperm[static_cast<std::size_t>(col - 1)] < t.colpointer[3]) continue;
      const std::string& v = cnames[static_cast<std::size_t>(col_var[static_cast<std::size_t>(col - 1)] - 1)];
      if (std::find(border.begin(), border.end(), v) == border.end()) border.push_back(v);
    }
    EXPECT_EQ(border, c.border) << c.name;
    // Every scalar equation's line, and its rows all in the last block.
    EXPECT_NE(r.out.find("Prob finding tear set for eq block \"s0\""), std::string::npos) << c.name;
    EXPECT_EQ(t.numeqteargroup[2], m.totrow) << c.name;
  }
}

TEST_F(TearingTest, Refusals) {
  struct tc {
    const char* name;
    std::string tearcase;
    std::string tearset;
    std::vector<std::tuple<std::string, char, char, std::vector<std::int32_t>>> vars;
    std::vector<std::vector<std::int32_t>> eqs;  // quantifier sets of each condensed equation
    const char* status;
    int exit;
    const char* line;
  };
  const std::vector<tc> cases = {
      {"unknown case", "Trov61-reg", "REG", {{"a", 'c', 'n', {1}}}, {{1}},
       "E-Unexpected Tear-Case: Trov61-reg", 1, ""},
      {"no tear set", "alltime", "REG", {{"a", 'c', 'n', {1}}}, {{1}}, "E-TearSetNo not found", 4, ""},
      {"linking variable outside the tear set", "alltime", "alltime", {{"a", 'c', 'n', {1}}, {"l", 'c', 'y', {4}}},
       {{1}, {4}}, "E-Last set argument not subset of TearSet [cvc]", 4,
       "LastSetNo=4 \"OTH\", TearSetNo=1 \"alltime\""},
      {"a (SUB) equation fills blocks 1 and 3", "alltime", "alltime", {{"a", 'c', 'n', {1}}}, {{3}, {}},
       "", 0, ""},
  };
  for (const auto& c : cases) {
    reset_run_state();
    toy_model m(c.tearset);
    for (const auto& [name, stat, flag, sets] : c.vars) m.variable(name, stat, flag, sets);
    for (auto k : m.cvcncp)
      for (std::int32_t j = 0; j < k; ++j) m.lhsmap.push_back(static_cast<std::int32_t>(m.lhsmap.size()) + 1);
    m.totcol = static_cast<std::int32_t>(m.lhsmap.size());
    for (std::size_t q = 0; q < c.eqs.size(); ++q) m.equation("e" + std::to_string(q), 'c', c.eqs[q]);
    lu_tear::tear_result t;
    std::string st(70, ' ');
    const auto r = test_support::run_captured([&] { lu_tear::tear(c.tearcase, m.inputs(), t, st); });
    if (c.exit == 0) {
      // (SUB) has 2 rows and a scalar 1: 3 rows for 3 columns, no stop.
      EXPECT_FALSE(r.stopped) << c.name << r.out;
      EXPECT_EQ(t.numeqteargroup, (std::vector<std::int32_t>{1, 0, 2})) << c.name;
      continue;
    }
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_EQ(r.status, c.exit) << c.name;
    EXPECT_EQ(std::string(fixed_text::trim_right(st)), c.status) << c.name;
    if (*c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << r.out;
    }
  }
  // An equation indexed outside the tear set warns and joins the last block;
  // a tear set of the wrong size leaves the column totals wrong.
  toy_model m("alltime");
  m.variable("a", 'c', 'n', {1});
  m.lhsmap = {1, 2, 3};
  m.totcol = 3;
  m.equation("e_oth", 'c', {4});
  m.equation("e_s", 'c', {});
  lu_tear::tear_result t;
  std::string st(70, ' ');
  auto r = test_support::run_captured([&] { lu_tear::tear("alltime", m.inputs(), t, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "W-Last set argument not subset of TearSet [ceq]");
  EXPECT_NE(r.out.find("Tear set not last in Eq block is \"e_oth\""), std::string::npos);
  EXPECT_EQ(t.numeqteargroup, (std::vector<std::int32_t>{0, 0, 3}));
  m.ssz[0] = 0;
  st = std::string(70, ' ');
  r = test_support::run_captured([&] { lu_tear::tear("alltime", m.inputs(), t, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-NumColSkip/newColPos problem [2]");
}

}  // namespace tearing_test
