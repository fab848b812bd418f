// The argument-set checks of the expression walker, on small compiled
// formulas written as records by hand, over a model of our own:
// Sets: 1 COM (3), 2 REG (2), 3 TRAD a declared subset of COM, 4 T1 and 5 T2
// intertemporal with elements of stem "p", 6 T3 of stem "q", 7 SUB a subset
// of TRAD only (not declared a subset of COM).
// Coefficients: 1 A(COM), 2 B(REG), 3 MAP(COM) a mapping to REG, 4 X(TRAD),
// 5 Y(T1), 6 x (no arguments). Indices: 1 i, 2 t, 3 r.
#include "statements/argument_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "statements/expression_walker.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/parser_stacks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace argument_checks_test {

using test_support::run_captured;

struct check_model {
  std::vector<fixed_text::text<12>> csnam{"A", "B", "MAP", "X", "Y", "x"};
  std::vector<std::int32_t> csnind{1, 1, 1, 1, 1, 0};
  std::vector<std::int32_t> csstnp{1, 2, 3, 4, 5, 6};
  std::vector<std::int32_t> csstn{1, 2, 1, 3, 4};
  std::vector<std::int32_t> csmpdm{0, 0, 1, 0, 0, 0}, csmpcd{0, 0, 2, 0, 0, 0};
  std::vector<fixed_text::text<15>> vcnam{"v"};
  std::vector<std::int32_t> vcnind{1, 0};
  std::vector<std::int32_t> vcstnp{1}, vcstn{1};
  std::vector<fixed_text::text<12>> stnam{"COM", "REG", "TRAD", "T1", "T2", "T3", "SUB"};
  std::vector<char> sttp{'n', 'n', 'n', 'i', 'i', 'i', 'n'};
  std::vector<char> stelst{'f', 'f', 'f', 'i', 'i', 'i', 'f'};
  std::vector<fixed_text::text<6>> stistm{"", "", "", "p", "p", "q", ""};
  std::vector<std::int32_t> stszub{3, 2, 2, 3, 3, 3, 1};
  std::vector<std::int32_t> stadd{1, 4, 6, 8, 11, 14, 17};
  std::vector<fixed_text::text<12>> stel{"food", "mfg", "svc", "north", "south", "food", "mfg", "p[0]", "p[1]",
                                         "p[2]",  "p[0]", "p[1]", "p[2]",  "q[0]",  "q[1]", "q[2]", "food"};
  std::vector<fixed_text::text<12>> innam{"i", "t", "r"};
  std::vector<std::int32_t> ssltsn{3, 7}, ssbgsn{1, 3};
  std::vector<char> sspostsim{'n', 'n'};

  tokens::model_view view() const {
    tokens::model_view m;
    m.numcs = static_cast<std::int32_t>(csnam.size());
    m.mmnvc = m.numvc = 1;
    m.numst = static_cast<std::int32_t>(stnam.size());
    m.csnam = csnam;
    m.csnind = csnind;
    m.vcnam = vcnam;
    m.vcnind = vcnind;
    m.stnam = stnam;
    m.stelst = stelst;
    m.stszub = stszub;
    m.stadd = stadd;
    m.stel = stel;
    m.innam = innam;
    m.csstnp = csstnp;
    m.csstn = csstn;
    m.vcstnp = vcstnp;
    m.vcstn = vcstn;
    m.csmpdm = csmpdm;
    m.csmpcd = csmpcd;
    m.sttp = sttp;
    m.stistm = stistm;
    m.numss = static_cast<std::int32_t>(ssltsn.size());
    m.ssltsn = ssltsn;
    m.ssbgsn = ssbgsn;
    m.sspostsim = sspostsim;
    return m;
  }
};

const std::string A = "C1  ", B = "C2  ", MAP = "m3  ", X = "C4  ", Y = "C5  ", x = "C6  ";
const std::string i = "I1  ", t = "I2  ", r = "I3  ";
const std::string COM = "S1  ", REG = "S2  ", TRAD = "S3  ", T2 = "S5  ", T3 = "S6  ", SUB = "S7  ";

class ArgumentChecksTest : public test_support::reset_around_each {
 protected:
  // Walks the formula with the checks on (caller "qorva" unless given).
  test_support::run_result walk(const std::vector<std::string>& records, std::string_view caller = "qorva",
                                bool checks = true) {
    st_.assign(70, ' ');
    auto& k = qbstack::vars();
    const auto n = static_cast<std::int32_t>(records.size());
    qbstack::qbavek(k.vesk ? "d" : "p", 10 * n, 10 * n, st_);
    for (std::int32_t p = 0; p < n; ++p) (*k.vesk)[static_cast<std::size_t>(p)] = records[static_cast<std::size_t>(p)];
    expression_walker::walk_args w;
    w.caller = caller;
    w.igtype = "fm";
    w.rdend = n;
    w.vkeep = "k";
    w.checkargsareasexpected = checks;
    expression_walker::walk_results res;
    const auto view = model_.view();
    return run_captured([&] { expression_walker::qbrwov2(w, view, res, st_); });
  }
  // (ALL,q,set) quantifiers around lhs := body.
  static std::vector<std::string> formula(const std::vector<std::pair<std::string, std::string>>& all,
                                          const std::vector<std::string>& lhs, const std::vector<std::string>& body) {
    std::vector<std::string> s = {"OBFM"};
    for (const auto& [index, set] : all) s.insert(s.end(), {"OALL", index, set});
    s.insert(s.end(), lhs.begin(), lhs.end());
    s.push_back("O:= ");
    s.insert(s.end(), body.begin(), body.end());
    for (std::size_t q = 0; q < all.size(); ++q) s.push_back("XEAL");
    s.push_back("OEFM");
    return s;
  }
  check_model model_;
  std::string st_ = std::string(70, ' ');
};

// Arguments that range over their declared sets, a declared subset of them,
// through a mapping (its domain, then its codomain), an intertemporal set of
// the same stem, inside a sum over a subset, and inside a condition that
// narrows the index to the declared set.
TEST_F(ArgumentChecksTest, ArgumentsThatFitPass) {
  const std::vector<std::vector<std::string>> ok = {
      formula({{i, COM}}, {A, i}, {A, i}),
      formula({{i, TRAD}}, {A, i}, {X, i}),
      formula({{i, COM}}, {A, i}, {B, MAP, i}),
      formula({{i, TRAD}}, {A, i}, {B, MAP, i}),
      formula({{t, T2}}, {Y, t}, {Y, t}),
      formula({{r, REG}}, {B, r}, {"XRSU", i, TRAD, X, i, "XESU"}),
      formula({{i, COM}}, {A, i}, {"OBCE", "XBCO", i, "OIN ", TRAD, "XECO", X, i, "OECE"}),
      // An element of the declared set.
      formula({}, {x}, {A, "E2  ", COM}),
  };
  for (const auto& s : ok) {
    const auto out = walk(s);
    EXPECT_FALSE(out.stopped) << out.out;
    EXPECT_FALSE(termination::is_error(st_)) << st_;
  }
}

// Each failure prints the statement so far, names the argument and the
// sets, and stops.
TEST_F(ArgumentChecksTest, ArgumentsThatDoNotFitStop) {
  struct row {
    std::vector<std::string> records;
    std::vector<std::string> lines;  // in order
  };
  const std::vector<row> rows = {
      {formula({{i, COM}}, {A, i}, {X, i}),
       {" Expression processing is:", R"( %% Argument number 1 of "X" not in expected set **)",
        R"(ActualSetNo=1 "COM", ExpectedSetNo=3 "TRAD")", "(E-Argument not in expected set)"}},
      // The mapping's domain is COM.
      {formula({{r, REG}}, {B, r}, {B, MAP, r}),
       {R"( %% Argument number 1 of "B" not in expected set **)", R"(ActualSetNo=2 "REG", ExpectedSetNo=1 "COM")"}},
      // Intertemporal sets of another stem.
      {formula({{t, T3}}, {x}, {Y, t}), {R"(ActualSetNo=6 "T3", ExpectedSetNo=4 "T1")"}},
      // A subset of a subset: the pairs are not chained.
      {formula({{i, SUB}}, {x}, {A, i}), {R"(ActualSetNo=7 "SUB", ExpectedSetNo=1 "COM")"}},
      // An element of another set.
      {formula({}, {x}, {X, "E3  ", COM}), {R"(ActualSetNo=1 "COM", ExpectedSetNo=3 "TRAD")"}},
      // Once the conditional expression closes, the index is over COM again.
      {formula({{i, COM}}, {A, i}, {"OBCE", "XBCO", i, "OIN ", TRAD, "XECO", X, i, "OECE", "OR+ ", X, i}),
       {R"(ActualSetNo=1 "COM", ExpectedSetNo=3 "TRAD")"}},
      // An index that no quantifier, sum or loop gives.
      {formula({}, {x}, {A, i}), {"(E-Did not find index on stack [3])"}},
      // The checks are the model compiler's.
      {formula({{i, COM}}, {A, i}, {A, i}), {"(E-Expect IsQORVA true when CheckForNewMFActions is true)"}},
  };
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const auto& row = rows[n];
    const auto out = walk(row.records, n + 1 == rows.size() ? "qgmv" : "qorva");
    ASSERT_TRUE(out.stopped) << n << "\n" << out.out;
    std::size_t from = 0;
    for (const auto& line : row.lines) {
      from = out.out.find(line, from);
      ASSERT_NE(from, std::string::npos) << n << ": " << line << "\n" << out.out;
    }
  }
  // Without the checks none of this is looked at.
  EXPECT_FALSE(walk(rows[0].records, "qorva", false).stopped);
  EXPECT_FALSE(walk(formula({{r, REG}}, {B, r}, {"XRSU", i, TRAD, A, i, "XESU"}), "qorva", false).stopped);
}

// Inside IF(i IN COM, ...) with i over TRAD before the condition, X(i)
// passes through the condition: the set it replaced, TRAD, is X's. While the
// model compiler writes code the mapping actions are added: "t" (TRAD, COM)
// and "g" (TRAD, COM) for the condition, "t" (COM, TRAD) and "g" (TRAD, TRAD)
// for the argument, each for its program kind.
TEST_F(ArgumentChecksTest, AnArgumentPassesThroughTheConditionThatNarrowedIt) {
  const auto s = formula({{i, TRAD}}, {A, i}, {"OBCE", "XBCO", i, "OIN ", COM, "XECO", X, i, "OECE"});
  auto& q = qbqgcom1::vars();
  std::string st(70, ' ');
  qbqgcom1::qbalmf("p", 1, 1, st);
  q.nummf = 0;
  qbmvim::vars().doingcode = true;
  auto out = walk(s);
  EXPECT_FALSE(out.stopped) << out.out;
  ASSERT_EQ(q.nummf, 4);
  std::vector<std::string> got;
  for (std::int32_t k = 1; k <= q.nummf; ++k) {
    got.push_back(std::string(1, table_store::at(q.mfneededforqgormv, k)) + " " +
                  std::to_string(table_store::at(q.mfdomain, k)) + " " + std::to_string(table_store::at(q.mfcodomain, k)));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"q 3 1", "m 3 1", "q 1 3", "m 3 3"}));
  // Looked up in a generated program: found and marked needed; a missing
  // one stops the walk.
  qbmvim::vars().doingcode = false;
  qgbas1::vars().isqgprog = true;
  for (std::int32_t k = 1; k <= q.nummf; ++k) table_store::at(q.mfneededhere, k) = 'n';
  out = walk(s);
  EXPECT_FALSE(out.stopped) << out.out;
  EXPECT_EQ(std::string(q.mfneededhere->begin(), q.mfneededhere->begin() + 4), "ynyn");
  q.nummf = 1;  // only "t" (TRAD, COM) left
  out = walk(s);
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("(E-Did not find matching mf action [1])"), std::string::npos) << out.out;
  q.nummf = 0;
  out = walk(s);
  EXPECT_NE(out.out.find("(E-Did not find matching mf action [3])"), std::string::npos) << out.out;
}

// $POS(i, TRAD) with i over COM: the three lines and the stop, without the
// condition fallback.
TEST_F(ArgumentChecksTest, APositionIndexOutsideItsSetStops) {
  auto out = walk(formula({{i, TRAD}}, {A, i}, {"p$PO", std::string("*S") + '\0' + '\0', i, TRAD}));
  EXPECT_FALSE(out.stopped) << out.out;
  out = walk(formula({{i, COM}}, {A, i}, {"p$PO", std::string("*S") + '\0' + '\0', i, TRAD}));
  ASSERT_TRUE(out.stopped);
  std::size_t from = 0;
  for (const char* line : {" Processing expression:", R"(ActualSetNo=1 "COM", ExpectedSetNo=3 "TRAD")",
                           "NSTMAP(1)=0, KSTMAP=1",
                           R"( %% Index "i"  in $POS is not ranging over a subset of set "TRAD")",
                           "(E-$POS index not in expected set)"}) {
    from = out.out.find(line, from);
    ASSERT_NE(from, std::string::npos) << line << "\n" << out.out;
  }
}

// qbrwovc walks statement igno of the model tables (its kind from the
// statement table) with the checks on.
TEST_F(ArgumentChecksTest, OneStatementOfTheTablesChecked) {
  auto& q = qbqgcom1::vars();
  const auto names = [](const auto& v, auto proto) {
    std::vector<decltype(proto)> out;
    for (const auto& e : v) out.emplace_back(e.view());
    return out;
  };
  q.numst = 7;
  q.stnam = names(model_.stnam, fixed_text::text<12>{});
  q.sttp = model_.sttp;
  q.stelst = model_.stelst;
  q.stistm = names(model_.stistm, fixed_text::text<6>{});
  q.stszub = model_.stszub;
  q.numcs = 6;
  q.csnam = names(model_.csnam, fixed_text::text<12>{});
  q.csnind = model_.csnind;
  q.csstnp = model_.csstnp;
  q.csmpdm = model_.csmpdm;
  q.csmpcd = model_.csmpcd;
  table::vars().csstn = model_.csstn;
  q.numss = 2;
  q.ssltsn = model_.ssltsn;
  q.ssbgsn = model_.ssbgsn;
  q.sspostsim = model_.sspostsim;
  q.mmnvc = 1;
  q.numig = 2;
  q.igtp = std::vector<fixed_text::text<2>>{fixed_text::text<2>("fm"), fixed_text::text<2>("eq")};
  q.igpostsim = std::vector<char>{'n', 'n'};
  mvinc5::vars().innam = std::vector<fixed_text::text<12>>{"i", "t", "r"};
  const auto load = [&](const std::vector<std::string>& records) {
    auto& k = qbstack::vars();
    const auto n = static_cast<std::int32_t>(records.size());
    qbstack::qbavek(k.vesk ? "d" : "p", 10 * n, 10 * n, st_);
    for (std::int32_t p = 0; p < n; ++p) (*k.vesk)[static_cast<std::size_t>(p)] = records[static_cast<std::size_t>(p)];
    return n;
  };
  std::int32_t n = load(formula({{i, TRAD}}, {A, i}, {X, i}));
  auto out = run_captured([&] { argument_checks::qbrwovc(1, 0, 1, n, n, 1, st_); });
  EXPECT_FALSE(out.stopped) << out.out;
  n = load(formula({{i, COM}}, {A, i}, {X, i}));
  out = run_captured([&] { argument_checks::qbrwovc(1, 0, 1, n, n, 1, st_); });
  ASSERT_TRUE(out.stopped);
  EXPECT_NE(out.out.find(R"( %% Argument number 1 of "X" not in expected set **)"), std::string::npos) << out.out;
  // Statement 2 is an equation: its begin operator is BEQ.
  st_.assign(70, ' ');
  out = run_captured([&] { argument_checks::qbrwovc(2, 0, 1, n, n, 1, st_); });
  EXPECT_NE(out.out.find("(E-Begin operator expected. TKOP=BFM)"), std::string::npos) << out.out;
}

}  // namespace argument_checks_test
