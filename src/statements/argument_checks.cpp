// The argument-set checks of the expression walker (qbrwovc, which runs one
// statement through the walker: walk_one_statement.cpp).
#include "statements/argument_checks.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "statements/expression_walker.h"
#include "statements/token_text.h"
#include "tables/parser_stacks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace argument_checks {

namespace {

constexpr std::string_view tag = "QBRWOV2";

template <typename T>
T entry(std::span<const T> s, std::int32_t n, T otherwise = T{}) {
  return n >= 1 && n <= static_cast<std::int32_t>(s.size()) ? s[static_cast<std::size_t>(n - 1)] : otherwise;
}

using message_text::say;

std::string quoted_set(const walk_context& c, std::int32_t n) {
  return std::to_string(n) + " \"" + std::string(fixed_text::trim_right(c.m->set_name(n))) + "\"";
}

qbstack::qbstack_state& st() { return qbstack::vars(); }
std::int32_t& stack_entry(table_store::alloc_array<std::int32_t>& a, std::int32_t k) {
  return (*a)[static_cast<std::size_t>(k - 1)];
}

// The lowest position of index among the walker's index-stack entries (0:
// not there).
std::int32_t on_index_stack(const walk_context& c, std::int32_t index) {
  auto& k = st();
  if (!k.innisk) return 0;
  for (std::int32_t p = c.inskip + 1; p <= c.localtpinsk && p <= static_cast<std::int32_t>(k.innisk->size()); ++p) {
    if (stack_entry(k.innisk, p) == index) return p;
  }
  return 0;
}

// A declared subset pair (small a, big e), or the same set; post-sim pairs
// left out when asked. No chains of pairs.
bool declared_subset(const walk_context& c, std::int32_t a, std::int32_t e) {
  if (a == e) return true;
  const auto& m = *c.m;
  for (std::int32_t i = 1; i <= m.numss; ++i) {
    if (c.ignorepostsimss && entry(m.sspostsim, i, 'n') == 'y') continue;
    if (entry(m.ssltsn, i) == a && entry(m.ssbgsn, i) == e) return true;
  }
  return false;
}

// The statement so far, for the model compiler.
void statement_so_far(const walk_context& c, std::string_view heading, termination::status_ref errmes) {
  if (c.caller != "qorva" || c.src == nullptr) return;
  say(std::string(R"(\\n)") + std::string(heading));
  token_text::qbcndm2(c.caller, *c.src, c.rdst, c.tokenend, "TER", 0, *c.m, c.igtype, errmes);
}

void set_line(const walk_context& c, std::int32_t actual, std::int32_t expected) {
  say("ActualSetNo=" + quoted_set(c, actual) + ", ExpectedSetNo=" + quoted_set(c, expected));
}

void ncsk_dump() {
  auto& k = st();
  for (std::int32_t p = 1; p <= k.tpncsk; ++p) {
    say("NCSK(" + std::to_string(p) + ")=" + std::to_string(stack_entry(k.ncsk, p)));
  }
}

// The set of the oldest recorded condition on index (0: none).
std::int32_t first_set_of(std::int32_t index) {
  auto& k = st();
  for (std::int32_t p = 1; p + 1 <= k.tpncsk; p += 2) {
    if (stack_entry(k.ncsk, p) == index) return stack_entry(k.ncsk, p + 1);
  }
  return 0;
}

// One mapping action of kind "t" (the generated program's) or "g" (the
// interpreting solver's): added while the model compiler writes code, else
// looked up and marked needed when this program is of its kind. false when
// the lookup found nothing (the caller stops with its own words).
bool mapping_action(char kind, std::int32_t first, std::int32_t second, termination::status_ref errmes) {
  const char letter = kind == 't' ? table::kind_generated : table::kind_solver;
  const std::string_view neededfor(&letter, 1);
  if (qbmvim::vars().doingcode) {
    table::qbaddmf(neededfor, first, second, errmes);
    return true;
  }
  const auto& b = qgbas1::vars();
  if (!(kind == 't' ? b.isqgprog : b.ismovrik)) return true;
  bool found = false;
  std::int32_t mfno = 0;
  qbqgcom1::findmfnumber(first, second, neededfor, found, mfno, errmes);
  if (!found) return false;
  auto& q = qbqgcom1::vars();
  if (q.mfneededhere && mfno <= static_cast<std::int32_t>(q.mfneededhere->size())) table_store::at(q.mfneededhere, mfno) = 'y';
  return true;
}

// The set argument karg (1-based) of g ranges over now (0 after a stop).
std::int32_t argument_set(const walk_context& c, const tokens::token_group& g, std::int32_t karg, bool pos,
                          termination::status_ref errmes) {
  const auto i = static_cast<std::size_t>(karg - 1);
  const char kind = g.isinel[i];
  if (kind == 'e') return g.elstn[i];
  if (kind != 'i') {
    termination::status_stop(tag, "E-Unexpected ISINEL: " + std::string(1, kind), termination::prog_err_id, errmes);
    return 0;
  }
  const std::int32_t index = g.ieint[i];
  if (const std::int32_t p = on_index_stack(c, index); p > 0) return stack_entry(st().stnisk, p);
  const std::vector<fixed_text::text<12>> innam(c.m->innam.begin(), c.m->innam.end());
  bool isloop = false;
  std::int32_t loopindex = 0, loopset = 0;
  qbqgcom1::indexisloopindex(c.m->index_name(index), static_cast<std::int32_t>(innam.size()), innam, isloop,
                             loopindex, loopset, errmes);
  if (errmes.is_error()) return 0;
  if (isloop) return loopset;
  termination::status_stop(tag, pos ? "E-Did not find index on index stack [$p]" : "E-Did not find index on stack [3]",
                           termination::prog_err_id, errmes);
  return 0;
}

// An argument that failed a step passes through a recorded condition whose
// replaced set fits the expected set: newest condition first.
bool passes_through_condition(const walk_context& c, const tokens::token_group& g, std::int32_t karg,
                              std::int32_t actual, std::int32_t expected, bool& stopped,
                              termination::status_ref errmes) {
  auto& k = st();
  for (std::int32_t p = k.tpncsk; p >= 2; p -= 2) {
    const std::int32_t replaced = stack_entry(k.ncsk, p);
    if (!declared_subset(c, replaced, expected)) continue;
    if (!c.checkfornewmfactions) return true;
    if (!mapping_action('t', actual, replaced, errmes)) {
      stopped = true;
      termination::status_stop(tag, "E-Did not find matching mf action [1]", termination::prog_err_id, errmes);
      return false;
    }
    const std::int32_t index = g.ieint[static_cast<std::size_t>(karg - 1)];
    const std::int32_t first = first_set_of(index);
    if (first == 0) {
      say(R"(\\n IEINT(KARG)=)" + std::to_string(index));
      ncsk_dump();
      stopped = true;
      termination::status_stop(tag, "E-Did not find IINS_FirstSetNo [1]", termination::prog_err_id, errmes);
      return false;
    }
    if (!mapping_action('g', first, replaced, errmes)) {
      say("IINS_FirstSetNo=" + quoted_set(c, first) + ", ThisSetNo=" + quoted_set(c, replaced));
      stopped = true;
      termination::status_stop(tag, "E-Did not find matching mf action [2]", termination::prog_err_id, errmes);
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace

bool step_passes(const walk_context& c, std::int32_t a, std::int32_t e) {
  if (a == e) return true;
  const auto& m = *c.m;
  if (entry(m.sttp, a) == 'i' && entry(m.sttp, e) == 'i' && m.set_status(a) == 'i' && m.set_status(e) == 'i' &&
      entry(m.stistm, a, fixed_text::text<6>{}) == entry(m.stistm, e, fixed_text::text<6>{})) {
    return true;
  }
  return declared_subset(c, a, e);
}

void check_operand(const walk_context& c, std::string_view tktp, const tokens::token_group& g,
                   termination::status_ref errmes) {
  const auto& m = *c.m;
  const bool pos = tktp == "$p";
  const bool coefficient = tktp == "rv" && g.tkint > 0;
  const bool variable = tktp == "vv" && g.tkint >= 1 && g.tkint <= m.numvc;
  if (pos) {
    if (g.tkvnie != 1 || g.isinel[0] != 'i' || g.tksetn <= 0) return;
  } else if (!coefficient && !variable) {
    return;
  }
  std::int32_t skipstmap = 0;
  const std::int32_t nargs = pos ? 1 : g.tkvnie;
  for (std::int32_t karg = 1; karg <= nargs && karg <= static_cast<std::int32_t>(g.isinel.size()); ++karg) {
    const auto i = static_cast<std::size_t>(karg - 1);
    const std::int32_t declared =
        pos ? g.tksetn
        : coefficient ? entry(m.csstn, entry(m.csstnp, g.tkint) + karg - 1)
                      : entry(m.vcstn, entry(m.vcstnp, g.tkint) + karg - 1);
    const std::int32_t nstmap = g.nstmap[i];
    const auto chain = [&](std::int32_t position) {
      return entry(std::span<const std::int32_t>(g.stmap), skipstmap + position);
    };
    std::int32_t actual = 0;
    if (nstmap >= 0) {
      actual = argument_set(c, g, karg, pos, errmes);
      if (errmes.is_error()) return;
    }
    for (std::int32_t kstmap = nstmap + 1; kstmap >= 1; --kstmap) {
      if (kstmap <= nstmap) actual = entry(m.csmpcd, chain(kstmap));
      const std::int32_t expected = kstmap == 1 ? declared : entry(m.csmpdm, chain(kstmap - 1));
      if (step_passes(c, actual, expected)) continue;
      if (pos) {
        statement_so_far(c, " Processing expression:", errmes);
        set_line(c, actual, expected);
        say("NSTMAP(1)=" + std::to_string(g.nstmap[0]) + ", KSTMAP=" + std::to_string(kstmap));
        say(R"( %% Index ")" + std::string(fixed_text::trim_right(m.index_name(g.ieint[0]))) +
            R"("  in $POS is not ranging over a subset of set ")" +
            std::string(fixed_text::trim_right(m.set_name(g.tksetn))) + "\"");
        termination::status_stop(tag, "E-$POS index not in expected set", termination::prog_err_id, errmes);
        return;
      }
      bool stopped = false;
      if (passes_through_condition(c, g, karg, actual, expected, stopped, errmes)) continue;
      if (stopped) return;
      statement_so_far(c, " Expression processing is:", errmes);
      const std::string_view name = coefficient ? m.coef_name(g.tkint) : m.var_name(g.tkint);
      say(" %% Argument number " + std::to_string(karg) + " of \"" + std::string(fixed_text::trim_right(name)) +
          "\" not in expected set **");
      set_line(c, actual, expected);
      termination::status_stop(tag, "E-Argument not in expected set", termination::prog_err_id, errmes);
      return;
    }
    skipstmap += std::abs(nstmap);
  }
}

void record_condition(const walk_context& c, std::int32_t index, std::int32_t testset,
                      termination::status_ref errmes) {
  const std::int32_t p = on_index_stack(c, index);
  if (p == 0) {
    termination::status_stop(tag, "E-Did not find index on stack [2]", termination::prog_err_id, errmes);
    return;
  }
  auto& k = st();
  const std::int32_t previous = stack_entry(k.stnisk, p);
  if (!k.ncsk || k.mmncsk < k.tpncsk + 2) {
    qbstack::qbanck(k.ncsk ? "d" : "p", 2 * (k.tpncsk + 2), k.tpncsk + 2, errmes);
    if (errmes.is_error() || !k.ncsk || k.mmncsk < k.tpncsk + 2) return;
  }
  stack_entry(k.ncsk, ++k.tpncsk) = index;
  stack_entry(k.ncsk, ++k.tpncsk) = previous;
  stack_entry(k.stnisk, p) = testset;
  if (!c.checkfornewmfactions) return;
  if (!mapping_action('t', previous, testset, errmes)) {
    termination::status_stop(tag, "E-Did not find matching mf action [3]", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t first = first_set_of(index);
  if (first == 0) {
    say(R"(\\n IINS_IndexNo=)" + std::to_string(index));
    ncsk_dump();
    termination::status_stop(tag, "E-Did not find IINS_FirstSetNo [2]", termination::prog_err_id, errmes);
    return;
  }
  if (!mapping_action('g', first, testset, errmes))
    termination::status_stop(tag, "E-Did not find matching mf action [4]", termination::prog_err_id, errmes);
}

void release_condition(const walk_context& c, termination::status_ref errmes) {
  auto& k = st();
  if (k.tpncsk < 2) {
    termination::status_stop(tag, "E-Did not find index on stack [1]", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t index = stack_entry(k.ncsk, k.tpncsk - 1);
  const std::int32_t p = on_index_stack(c, index);
  if (p == 0) {
    termination::status_stop(tag, "E-Did not find index on stack [1]", termination::prog_err_id, errmes);
    return;
  }
  stack_entry(k.stnisk, p) = stack_entry(k.ncsk, k.tpncsk);
  k.tpncsk -= 2;
}

}  // namespace argument_checks
