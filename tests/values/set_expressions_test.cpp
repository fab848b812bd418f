/*
 * Checks qgstexp, which evaluates an expression over sets from left to right and leaves the
 * resulting names on a stack or, given an element unit, in a scratch file. The tests build small
 * set tables, install a list of integer terms as the expression of a target set, make the call and
 * compare size, names or stop message. Fixed cases cover the operators, size-only calls, user
 * errors and malformed term lists, while random expressions are compared with a separate evaluator
 * built on std::set. The tables and errmes are shared with the call, so they are set up before the
 * evaluation.
 */
#include "values/set_expressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "support/element_file.h"
#include "support/set_tables_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"
#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"

namespace {

using test_support::run_captured;

// A term list mixes these negative codes with positive numbers, which are set numbers. The code
// single takes the next string from the separate list of quoted elements, so {single, uni, single}
// uses up two of them in order.
constexpr std::int32_t lp = -1, rp = -2, uni = -3, inter = -4, disj = -5, comp = -6, rel = -7, single = -20;

class SetExpressionsTest : public test_support::set_tables {
 protected:
  std::int32_t A = 0, B = 0, C = 0, E = 0, F = 0, R = 0;

  void SetUp() override {
    set_tables::SetUp();
    tables(8);
    // The order of creation matters: term lists name sets by number, A=1, B=2, C=3, E=4, F=5. B's
    // capital D is there to match A's d without regard to letter case.
    A = listed("A", {"a", "b", "c", "d"});
    B = listed("B", {"c", "D", "e"});
    C = listed("C", {"a", "x"});
    E = listed("E", {});
    F = listed("F", {"b"});
    R = new_set("R");
  }

  // size starts at -1, which no set can have, so a call that leaves it untouched can't pass for an
  // empty result.
  struct outcome {
    bool doneok = false;
    std::int32_t size = -1;
    std::vector<std::string> names, longs;
  };
  // Installs terms as R's expression and evaluates it with code "qg" and element unit 0, so the
  // names arrive on the two stacks. justdosize flips both mode flags together: either the elements
  // are formed or only the size is.
  outcome eval(const std::vector<std::int32_t>& terms, const std::vector<std::string>& singles = {},
               bool justdosize = false) {
    expressions({{R, {terms, singles}}});
    outcome o;
    std::string errortype(20, ' ');
    std::int32_t start = 0;
    set_expressions::qgstexp("qg", R, 0, !justdosize, justdosize, 0, false, 0, 0, 0, krcm::cmf_store{}, o.doneok,
                             errortype, o.size, start, errmes);
    if (!o.doneok || justdosize) return o;
    const auto& q = qgbas1::vars();
    // start comes back from the call as the position of the first result entry. The result takes
    // entries start to start + size - 1, with short and long names at the same positions.
    for (std::int32_t i = 0; i < o.size; ++i) {
      o.names.emplace_back(table_store::at(q.setexpeltstack, start + i).trimmed());
      o.longs.emplace_back(table_store::at(q.setexplongeltstack, start + i).trimmed());
    }
    return o;
  }
};

TEST_F(SetExpressionsTest, TableOfExpressions) {
  struct kase {
    const char* what;
    std::vector<std::int32_t> terms;
    std::vector<std::string> singles;
    std::vector<std::string> expected;
  };
  // Membership ignores letter case, and a name keeps the spelling of the operand it came from, the
  // left one first. In A u B, c and D match A's c and d, so just e is appended. Complement wants
  // each right-hand element in the left operand, while relative complement ignores extras such as
  // B's e. A u B i C works as (A u B) i C = {a}, whereas A u (B i C) adds an empty set to A.
  const std::vector<kase> cases = {
      {"one set", {1}, {}, {"a", "b", "c", "d"}},
      {"one quoted element", {single}, {"q"}, {"q"}},
      {"union keeps A's spelling and order", {1, uni, 2}, {}, {"a", "b", "c", "d", "e"}},
      {"intersection in A's order", {2, inter, 1}, {}, {"c", "D"}},
      {"relative complement", {1, rel, 2}, {}, {"a", "b"}},
      {"complement", {1, comp, 5}, {}, {"a", "c", "d"}},
      {"disjoint union", {2, disj, 3}, {}, {"c", "D", "e", "a", "x"}},
      {"left to right: (A u B) i C", {1, uni, 2, inter, 3}, {}, {"a"}},
      {"brackets: A u (B i C)", {1, uni, lp, 2, inter, 3, rp}, {}, {"a", "b", "c", "d"}},
      {"A - (F + quoted)", {1, comp, lp, 5, disj, single, rp}, {"C"}, {"a", "d"}},
      {"(A + B) - C needs no disjointness of the result", {2, disj, 3, comp, 3}, {}, {"c", "D", "e"}},
      {"empty B: union", {1, uni, 4}, {}, {"a", "b", "c", "d"}},
      {"empty B: disjoint union", {1, disj, 4}, {}, {"a", "b", "c", "d"}},
      {"empty B: complement", {1, comp, 4}, {}, {"a", "b", "c", "d"}},
      {"empty B: relative complement", {1, rel, 4}, {}, {"a", "b", "c", "d"}},
      {"empty B: intersection", {1, inter, 4}, {}, {}},
      {"quoted elements joined", {single, uni, single, uni, 1}, {"z", "a"}, {"z", "a", "b", "c", "d"}},
  };
  // Hashed alone, then cross-checked by linear search.
  for (const int check : {0, 1}) {
    qgdebg::set(qgdebg::check_hash_by_search, check);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (check ? " (checked)" : ""));
      const auto o = eval(c.terms, c.singles);
      ASSERT_TRUE(o.doneok);
      EXPECT_EQ(o.size, static_cast<std::int32_t>(c.expected.size()));
      EXPECT_EQ(o.names, c.expected);
    }
  }
  // A quoted element's long name is the name itself.
  EXPECT_EQ(eval({single}, {"q"}).longs, std::vector<std::string>{"q"});
}

TEST_F(SetExpressionsTest, SizeOnlyTakesDifferencesUncheckedAndRefusesUnion) {
  // C has 2 elements and A has 4, and just these sizes are subtracted. Formed in full, the same
  // expression stops, as UserErrorsExplainAndStop shows.
  const auto o = eval({1, comp, 3}, {}, true);
  EXPECT_TRUE(o.doneok);
  EXPECT_EQ(o.size, 2);  // 4 - 2, although x is not in A
  // 4 + 3, although A and B share c and d: a size-only disjoint union adds the sizes without
  // comparing names.
  EXPECT_EQ(eval({1, disj, 2}, {}, true).size, 7);
  // The size of a union depends on how many elements the operands share (A u B has 5, not 7),
  // which sizes alone can't tell, so the call stops.
  const auto r = run_captured([&] { eval({1, uni, 2}, {}, true); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-When JustDoSize is true, do not expect u"), std::string::npos);
}

TEST_F(SetExpressionsTest, UserErrorsExplainAndStop) {
  struct kase {
    std::vector<std::int32_t> terms;
    const char* explanation;
    const char* status;
  };
  // The cases break an operator's rule through a, which is in both A and C, or through x of C,
  // which is not in A. With plain sets on both sides the message gives the set names. With a
  // bracketed operand it speaks of expressions, and for a complement it spells them out, as in
  // (FuC).
  const std::vector<kase> cases = {
      {{1, disj, 3},
       "Problem forming disjoint union of sets \"A\" and \"C\"",
       "E-Sets not disjoint"},
      {{1, disj, lp, 3, uni, 5, rp},
       "Problem forming disjoint union of expressions",
       "E-Sets not disjoint"},
      {{1, comp, 3}, "Problem forming complement of set \"C\" in \"A\"", "E-Error forming set complement"},
      {{1, comp, lp, 5, uni, 3, rp}, "Problem forming complement of expression <(FuC)> in <A>",
       "E-Error forming set complement"},
  };
  for (const auto& c : cases) {
    // errmes belongs to the fixture and is passed to each call, so a blank status keeps one case's
    // error from reaching the next.
    errmes = std::string(70, ' ');
    const auto r = run_captured([&] { eval(c.terms); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("expression for set \"R\"."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.explanation), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.status), std::string::npos) << r.out;
    // The text is matched only up to the opening quote, so the test doesn't depend on which
    // offending element is reported: in A + (C u F) both a and b clash.
    EXPECT_NE(r.out.find("element \""), std::string::npos);
  }
}

TEST_F(SetExpressionsTest, MalformedExpressionsAreInternalErrors) {
  // The evaluator alternates between state 1, waiting for an operand, and state 2, waiting for an
  // operator or the end. A list that ends after uni is still in state 1, uni as the first term
  // comes in state 1, and a second set directly after the first comes in state 2. The code -9 is
  // none of the known ones.
  const std::vector<std::pair<std::vector<std::int32_t>, const char*>> cases = {
      {{1, uni}, "E-Expect STATE=2 at end of expression"},
      {{uni, 1}, "E-Unexpected OP in state 1: u"},
      {{1, 2}, "E-Unexpected value in state 2"},
      {{1, -9, 2}, "E-Unexpected ThisOpInt"},
  };
  for (const auto& [terms, status] : cases) {
    const auto r = run_captured([&] { eval(terms); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(status), std::string::npos) << r.out;
  }
}

// Random expressions against an independent evaluation over ordered lists
// with std::set membership (names compared without letter case).
class RandomExpressions : public test_support::set_tables {};

// names keeps order and spelling, since the test compares lists and not just membership. Once
// error is set, names no longer matters, because the test then expects only a stop.
struct ref_result {
  bool error = false;
  std::vector<std::string> names;
};

std::string low(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Applies one operator to two finished operands. The sets hold lower-case copies for lookup only,
// while the result takes the names as spelled in the operands. The returned error covers this
// operator alone; errors from inside a or b are carried over by the caller.
ref_result apply(char op, const ref_result& a, const ref_result& b) {
  std::set<std::string> ina, inb;
  for (const auto& n : a.names) ina.insert(low(n));
  for (const auto& n : b.names) inb.insert(low(n));
  ref_result r;
  switch (op) {
    case 'u':
      r.names = a.names;
      for (const auto& n : b.names)
        if (!ina.count(low(n))) r.names.push_back(n);
      break;
    case '+':
      for (const auto& n : b.names)
        if (ina.count(low(n))) r.error = true;
      r.names = a.names;
      r.names.insert(r.names.end(), b.names.begin(), b.names.end());
      break;
    case 'i':
      for (const auto& n : a.names)
        if (inb.count(low(n))) r.names.push_back(n);
      break;
    // Both differences compute the same names, but '-' first checks that each element of b is in
    // a. With a = {a, b} and b = {B, c}, the relative complement is {a}, while '-' also reports an
    // error because of c.
    case '-':
      for (const auto& n : b.names)
        if (!ina.count(low(n))) r.error = true;
      [[fallthrough]];
    case '\\':
      for (const auto& n : a.names)
        if (!inb.count(low(n))) r.names.push_back(n);
      break;
  }
  return r;
}

TEST_F(RandomExpressions, EqualAnIndependentComputation) {
  // The fixed seed gives the same number sequence on each run, so a round named by SCOPED_TRACE
  // can be repeated.
  std::mt19937 rng(20261217);
  const std::vector<std::string> universe = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  const std::vector<std::pair<std::int32_t, char>> ops = {{uni, 'u'}, {inter, 'i'}, {disj, '+'}, {comp, '-'},
                                                          {rel, '\\'}};
  for (int round = 0; round < 300; ++round) {
    // The terms below use the numbers 1 to 6 for S1 to S6, so the numbering has to start again in
    // each round.
    reset_run_state();
    errmes = std::string(70, ' ');
    // Every other round with the linear cross-check of the hashed operations.
    qgdebg::set(qgdebg::check_hash_by_search, round % 2);
    tables(7);
    std::vector<std::vector<std::string>> sets;
    for (int s = 0; s < 6; ++s) {
      std::vector<std::string> names;
      // A letter gets in with a chance of about one in three, and about one in four of those
      // becomes a capital, so the same element turns up with different spellings in different
      // sets. A set may come out empty.
      for (const auto& u : universe)
        if (rng() % 3 == 0) names.push_back(rng() % 4 == 0 ? std::string(1, static_cast<char>(std::toupper(u[0]))) : u);
      std::shuffle(names.begin(), names.end(), rng);
      sets.push_back(names);
      listed("S" + std::to_string(s + 1), names);
    }
    const std::int32_t target = new_set("T");
    // Random expression: operand (op operand)*, operands sets or bracketed
    // sub-expressions, evaluated left to right.
    std::vector<std::int32_t> terms;
    // Writes the terms and works out the expected result in the same walk: a term is appended at
    // the moment it is drawn, which keeps both in step. The std::function type lets the lambda
    // call itself.
    std::function<ref_result(int)> gen = [&](int depth) -> ref_result {
      const auto operand = [&]() -> ref_result {
        // Brackets open only at depth 0 and 1, so nesting ends after two levels.
        if (depth < 2 && rng() % 4 == 0) {
          terms.push_back(lp);
          ref_result r = gen(depth + 1);
          terms.push_back(rp);
          return r;
        }
        const int s = static_cast<int>(rng() % 6);
        terms.push_back(s + 1);
        return ref_result{false, sets[static_cast<std::size_t>(s)]};
      };
      ref_result acc = operand();
      // Zero to three operators, thus one to four operands at each level.
      const int n = static_cast<int>(rng() % 4);
      for (int k = 0; k < n; ++k) {
        const auto& [code, ch] = ops[rng() % ops.size()];
        terms.push_back(code);
        const ref_result b = operand();
        // Read before acc is overwritten: apply starts from a clear error flag, so an error from
        // an earlier step or from inside a bracket would otherwise vanish.
        const bool was_error = acc.error || b.error;
        acc = apply(ch, acc, b);
        acc.error = acc.error || was_error;
      }
      return acc;
    };
    const ref_result expected = gen(0);
    expressions({{target, {terms, {}}}});
    bool doneok = false;
    std::string errortype(20, ' ');
    std::int32_t size = -1, start = 0;
    const auto r = run_captured([&] {
      set_expressions::qgstexp("qg", target, 0, true, false, 0, false, 0, 0, 0, krcm::cmf_store{}, doneok,
                               errortype, size, start, errmes);
    });
    SCOPED_TRACE("round " + std::to_string(round));
    // An expression that breaks a rule at any step has to stop, even if later operators would drop
    // the offending elements, so there are no names to compare.
    if (expected.error) {
      EXPECT_TRUE(r.stopped);
      continue;
    }
    ASSERT_FALSE(r.stopped) << r.out;
    ASSERT_TRUE(doneok);
    std::vector<std::string> got;
    for (std::int32_t i = 0; i < size; ++i) got.emplace_back(table_store::at(qgbas1::vars().setexpeltstack, start + i).trimmed());
    EXPECT_EQ(got, expected.names);
  }
}

}  // namespace

namespace {

using table_store::at;
using test_support::run_captured;

// The extra-statement parser's form: names on the element scratch file
// (52-character records, set s's element i at record stadd(s)+i-1), sizes
// from the size bounds, the result written back at the new set's records,
// and user errors handed back instead of stopping.
class ScratchFileExpressions : public test_support::set_tables {
 protected:
  test_support::temp_dir dir_;
  std::int32_t eltun = 0, infun = 0;
  void SetUp() override {
    set_tables::SetUp();
    std::string st(70, ' ');
    ASSERT_EQ(test_support::open_element_file(eltun, dir_.file("elements.scr"), "ELT   "), "");
    kruni2("new", infun, "INF   ", st);
    fio::open_spec info;
    info.name = dir_.file("info.inf");
    info.status = fio::file_status::replace;
    info.access = fio::file_access::sequential;
    info.form = fio::file_form::formatted;
    ASSERT_EQ(fio::open(infun, info), 0);
    tables(4);
  }
  // A set on the scratch file from record `first`.
  std::int32_t scratch_set(const std::string& name, const std::vector<std::string>& elements, std::int32_t first) {
    // The caller picks first so that record ranges don't overlap. The size goes into stszub, where
    // this form looks for it, and a record holds the 12-character name followed by the
    // 40-character long name.
    const auto s = new_set(name);
    auto& t = qbqgcom1::vars();
    at(t.stszub, s) = static_cast<std::int32_t>(elements.size());
    at(t.stadd, s) = first;
    for (std::size_t k = 0; k < elements.size(); ++k) {
      qbptrc(eltun, first + static_cast<std::int32_t>(k),
             fixed_text::pad(elements[k], 12) + fixed_text::pad("long " + elements[k], 40), errmes);
    }
    return s;
  }
  std::string record(std::int32_t k) {
    std::string rec(52, ' ');
    qbgtrc(eltun, k, rec, errmes);
    return rec;
  }
};

TEST_F(ScratchFileExpressions, ResultGoesToTheFileAndUserErrorsComeBack) {
  // A takes records 1 to 3 and B takes 4 and 5, which leaves R free to start at 6. The union is a,
  // b, c, d, so it fills records 6 to 9.
  const auto a = scratch_set("A", {"a", "b", "c"}, 1);
  const auto b = scratch_set("B", {"c", "d"}, 4);
  const auto r = new_set("R");
  at(qbqgcom1::vars().stadd, r) = 6;
  expressions({{r, {{a, uni, b}, {}}}});
  bool doneok = false;
  std::string errortype(20, ' ');
  std::int32_t size = 0, start = 0;
  set_expressions::qgstexp("qb", r, eltun, true, false, infun, false, 0, 0, 0, krcm::cmf_store{}, doneok, errortype,
                           size, start, errmes);
  ASSERT_TRUE(doneok);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(record(6), fixed_text::pad("a", 12) + fixed_text::pad("long a", 40));
  EXPECT_EQ(record(9), fixed_text::pad("d", 12) + fixed_text::pad("long d", 40));
  // Only the size, from the size bounds: 3 - 2 without any test.
  expressions({{r, {{a, comp, b}, {}}}});
  set_expressions::qgstexp("qb", r, eltun, false, true, infun, false, 0, 0, 0, krcm::cmf_store{}, doneok, errortype,
                           size, start, errmes);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(size, 1);
  // A user error is handed back, not a stop.
  expressions({{r, {{a, disj, b}, {}}}});
  const auto run = run_captured([&] {
    set_expressions::qgstexp("qb", r, eltun, true, false, infun, false, 0, 0, 0, krcm::cmf_store{}, doneok,
                             errortype, size, start, errmes);
  });
  EXPECT_FALSE(run.stopped);
  // doneok was still true from the size-only call, so this shows that the failing call cleared it.
  // The shared element is c.
  EXPECT_FALSE(doneok);
  EXPECT_EQ(fixed_text::trim_right(errortype), "disj union");
  EXPECT_NE(run.out.find("Problem forming disjoint union of sets \"A\" and \"B\""), std::string::npos) << run.out;
  // The caller codes and the element unit must agree.
  EXPECT_NE(run_captured([&] {
              set_expressions::qgstexp("qg", r, eltun, true, false, 0, false, 0, 0, 0, krcm::cmf_store{}, doneok,
                                       errortype, size, start, errmes);
            }).out.find("E-Expect ELTUN zero for QGST"),
            std::string::npos);
}

}  // namespace
