// Evaluation of compiled set expressions.
#include "values/set_expressions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "startup/direct_records.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "textnum/krdup1.h"
#include "textnum/text_scan.h"

namespace set_expressions {
namespace {

using table_store::at;
using text12 = fixed_text::text<12>;
using text40 = fixed_text::text<40>;

constexpr std::string_view tag = "QGSTEXP";
// This goes at the bottom of the operator stack before the first term is read. When the end token
// meets it, no operator is left to carry out. A binary operator that meets it is pushed without
// carrying anything out.
constexpr char startopchar = 'B';
// This is a token for the end of the terms and is not put on the operator stack: it carries out
// what is waiting there until it meets the start marker.
constexpr char endopchar = 'E';

using kr_output::num;

// One evaluation: the caller's arguments and the work of the operators.
class evaluator {
 public:
  // References to doneok, errortype and errmes are kept, so an evaluator must not outlive the
  // arguments of the call that made it.
  evaluator(bool qb, std::int32_t setno, std::int32_t eltun, bool justdosize, std::int32_t infun,
            bool& doneok, krrun::field_ref errortype, termination::status_ref errmes)
      : qb_(qb), setno_(setno), eltun_(eltun), justdosize_(justdosize), infun_(infun), doneok_(doneok),
        errortype_(errortype), errmes_(errmes), check_(qgdebg::is_on(qgdebg::check_hash_by_search)) {}

  // Runs the main loop; false when the run stopped or a user error was met.
  bool run(std::int32_t& setsize, std::int32_t& neweltstart, bool doelements);

 private:
  // The operand, operator and element stacks live in this shared state, not in the evaluator. The
  // result therefore stays readable after the evaluator is gone, until the next run resets the
  // tops to 0 and writes over it. Two evaluations cannot be interleaved.
  qgbas1::qgbas1_state& q() { return qgbas1::vars(); }

  bool push_expr(std::int32_t size, std::int32_t start, std::int64_t pos);
  bool push_op(char op, std::int64_t pos);
  bool ensure_elts(std::int64_t n, bool twice);
  bool push_set(std::int32_t s, std::int64_t pos);
  bool push_singleton(const text12& name, std::int64_t pos);
  bool carry_out(char op);
  bool hash_block(std::int32_t start, std::int32_t n, std::string_view dupmsg);
  std::int32_t find(std::string_view name, std::int32_t start, std::int32_t n, std::string_view statmsg,
                    std::int32_t& pos);
  bool put_elt(std::int64_t to, const text12& name, const text40& longname);
  void move_down(std::int32_t from, std::int32_t n, std::int32_t to);
  bool user_error(std::string_view type, std::string_view elt);
  // The cross-check by linear search: the expected result of op, and its
  // comparison with the hashed result.
  struct linear_result {
    // The names stand in the order the hashed method must give them, with longs parallel to them,
    // because compare matches by position and not just by membership.
    std::vector<text12> names;
    std::vector<text40> longs;
    std::string offending;  // an element that makes a user error
  };
  bool linear_member(const text12& name, std::int32_t start, std::int32_t n);
  linear_result linear(char op, std::int32_t sa, std::int32_t na, std::int32_t sb, std::int32_t nb);
  bool compare(char op, const linear_result& lin, std::int32_t start, std::int32_t size);

  // True for caller "qb": elements are read from and written to unit eltun_, and a user error is
  // handed back instead of stopping the run. False for "qg": elements come from the arrays in
  // memory and a user error stops.
  bool qb_;
  std::int32_t setno_;
  std::int32_t eltun_;
  // When true, no elements are put on the element stack. Its top stays at 0, so the start
  // positions on the operand stack mean nothing and just the sizes count.
  bool justdosize_;
  std::int32_t infun_;
  bool& doneok_;
  krrun::field_ref errortype_;
  termination::status_ref errmes_;
  bool check_;
  std::int64_t p0_ = 0;  // terms of earlier sets
  std::int64_t q0_ = 0;  // singletons of earlier sets
};

// Pushes an operand whose elements begin at start. Both text positions begin at pos, the term just
// read; carry_out and a closing bracket widen them later, so that user_error can quote the
// operand's part of the expression. A full stack is raised to twice the needed depth, and success
// is judged by the new dimension.
bool evaluator::push_expr(std::int32_t size, std::int32_t start, std::int64_t pos) {
  auto& s = q();
  const std::int32_t top = s.topsetexpstack + 1;
  if (top > s.dimsetexpstack) {
    qgbas1::qgrasetexpstack(2 * top, errmes_);
    if (s.dimsetexpstack < top) return false;
  }
  s.topsetexpstack = top;
  at(s.setexpsizestack, top) = size;
  at(s.setexpstartstack, top) = start;
  at(s.setexpstposstack, top) = static_cast<std::int32_t>(pos);
  at(s.setexpendposstack, top) = static_cast<std::int32_t>(pos);
  return true;
}

// The term position is stored beside the operator. As in push_expr, the top moves only after there
// is room, so a failed raise leaves the stack as it was.
bool evaluator::push_op(char op, std::int64_t pos) {
  auto& s = q();
  const std::int32_t top = s.topsetexpopstack + 1;
  if (top > s.dimsetexpopstack) {
    qgbas1::qgrasetexpopstack(2 * top, errmes_);
    if (s.dimsetexpopstack < top) return false;
  }
  s.topsetexpopstack = top;
  at(s.setexpopstack, top) = op;
  at(s.setexpopposstack, top) = static_cast<std::int32_t>(pos);
  return true;
}

// Room for n elements on the element stack: exactly n, or twice n.
bool evaluator::ensure_elts(std::int64_t n, bool twice) {
  // Success is judged by the dimension reached, not by the status. Doubling suits put_elt, which
  // adds one element at a time; the exact size suits callers that know how many elements are
  // coming.
  auto& s = q();
  if (n <= s.dimsetexpeltstack) return true;
  qgbas1::qgrasetexpeltstack(static_cast<std::int32_t>(twice ? 2 * n : n), errmes_);
  return s.dimsetexpeltstack >= n;
}

// Writes at position to but leaves the top of the element stack alone, so the caller must advance
// it or move the elements down. Callers that take the name from the element stack pass a local
// copy, which stays good if the stack is raised here.
bool evaluator::put_elt(std::int64_t to, const text12& name, const text40& longname) {
  if (!ensure_elts(to, true)) return false;
  auto& s = q();
  at(s.setexpeltstack, to) = name;
  at(s.setexplongeltstack, to) = longname;
  return true;
}

// The operand is pushed first, starting just above the present top of the element stack, and its
// elements are then copied there. Operands thus lie one after another without gaps, which the
// union in carry_out relies on. An empty set gets a start but no elements, and the top does not
// move.
bool evaluator::push_set(std::int32_t setno, std::int64_t pos) {
  auto& s = q();
  const auto& t = qbqgcom1::vars();
  const std::int32_t size = qb_ ? at(t.stszub, setno) : at(t.ssz, setno);
  if (!push_expr(size, s.topsetexpeltstack + 1, pos)) return false;
  if (justdosize_) return true;
  if (!ensure_elts(static_cast<std::int64_t>(s.topsetexpeltstack) + size, false)) return false;
  const std::int32_t add = at(t.stadd, setno);
  for (std::int32_t i = 0; i < size; ++i) {
    text12 name;
    text40 longname;
    if (qb_) {
      // An element record is 52 characters: the name in the first 12 and the long name in the
      // other 40. The end of run writes the result in the same layout.
      std::string rec(52, ' ');
      qbgtrc(eltun_, add + i, rec, errmes_);
      name = std::string_view(rec).substr(0, 12);
      longname = std::string_view(rec).substr(12, 40);
    } else {
      const auto& e = mvinc3::vars();
      name = at(e.stel, add + i);
      longname = at(e.longstel, add + i);
    }
    at(s.setexpeltstack, s.topsetexpeltstack + 1 + i) = name;
    at(s.setexplongeltstack, s.topsetexpeltstack + 1 + i) = longname;
  }
  s.topsetexpeltstack += size;
  return true;
}

// A quoted element becomes a set of size 1, with its short name serving as its long name too. With
// justdosize_ the size is enough and nothing is stored.
bool evaluator::push_singleton(const text12& name, std::int64_t pos) {
  auto& s = q();
  if (!push_expr(1, s.topsetexpeltstack + 1, pos)) return false;
  if (justdosize_) return true;
  if (!put_elt(s.topsetexpeltstack + 1, name, text40(name.view()))) return false;
  s.topsetexpeltstack += 1;
  return true;
}

// Puts elements start..start+n-1 of the element stack into the hash table.
bool evaluator::hash_block(std::int32_t start, std::int32_t n, std::string_view dupmsg) {
  // An empty block builds no table. That is harmless because find answers "not found" for an empty
  // block before it looks at the table.
  if (n <= 0) return true;
  auto& s = q();
  const std::span<const text12> names(&at(s.setexpeltstack, start), static_cast<std::size_t>(n));
  bool isdup = false;
  std::int32_t k1 = 0, k2 = 0;
  termination::inner_status st(errmes_);
  krcda("allfirst", n, names, 12, true, isdup, k1, k2, st.text);
  if (st.is_error()) return false;
  // Sets are expected to have distinct elements, so a duplicate here is an internal error and not
  // a user error. dupmsg tells which operand was being hashed.
  if (isdup) {
    termination::status_stop(tag, dupmsg, termination::prog_err_id, errmes_);
    return false;
  }
  return true;
}

// Looks name up among the hashed block start..start+n-1: 1 found (pos its
// number in the block), 0 not found, -1 the run stopped.
std::int32_t evaluator::find(std::string_view name, std::int32_t start, std::int32_t n, std::string_view statmsg,
                             std::int32_t& pos) {
  if (n <= 0) return 0;
  auto& s = q();
  auto& h = krdup1::vars();
  // The view is made afresh from the element stack for each lookup, since put_elt may have raised
  // the stack since the last one. The block must be the one last given to hash_block.
  const std::span<const text12> names(&at(s.setexpeltstack, start), static_cast<std::size_t>(n));
  // stat starts at -1, so a lookup that leaves it unset ends in the stop below and is not taken
  // for "not found".
  std::int32_t stat = -1, skips = 0;
  pos = 0;
  std::span<const std::int32_t> table;
  if (h.hashtable) table = *h.hashtable;
  termination::inner_status st(errmes_);
  krdup1::krhashpr(name, names, n, 12, 12, true, table, h.lenhashtable, pos, stat, skips, st.text);
  if (st.is_error()) return -1;
  if (stat != 0 && stat != 1) {
    termination::status_stop(tag, statmsg, termination::prog_err_id, errmes_);
    return -1;
  }
  return stat;
}

// Copies upwards from the first element, so overlapping ranges come out right as long as to is not
// above from. Both uses copy from just above the stack top down to the start of the left operand.
void evaluator::move_down(std::int32_t from, std::int32_t n, std::int32_t to) {
  auto& s = q();
  for (std::int32_t k = 0; k < n; ++k) {
    at(s.setexpeltstack, to + k) = at(s.setexpeltstack, from + k);
    at(s.setexplongeltstack, to + k) = at(s.setexplongeltstack, from + k);
  }
}

bool evaluator::linear_member(const text12& name, std::int32_t start, std::int32_t n) {
  if (n <= 0) return false;
  bool found = false;
  std::int32_t pos = 0;
  gicfd(name.view(), q().dimsetexpeltstack, *q().setexpeltstack, start, n, found, pos, errmes_);
  return found;
}

// Works out by linear search what carry_out should produce, without changing the element stack.
// Left elements come first in their own order, then, for the unions, those of the right operand.
// With A={a,b} and B={b,c}, 'u' gives a,b,c, 'i' gives b and '\' gives a; '+' reports b as
// offending and '-' reports c.
evaluator::linear_result evaluator::linear(char op, std::int32_t sa, std::int32_t na, std::int32_t sb,
                                           std::int32_t nb) {
  auto& s = q();
  linear_result r;
  const auto add = [&](std::int32_t p) {
    r.names.push_back(at(s.setexpeltstack, p));
    r.longs.push_back(at(s.setexplongeltstack, p));
  };
  switch (op) {
    case 'u':
    case '+':
      for (std::int32_t i = 0; i < na; ++i) add(sa + i);
      for (std::int32_t j = 0; j < nb; ++j) {
        const bool in_a = linear_member(at(s.setexpeltstack, sb + j), sa, na);
        if (in_a && op == '+' && r.offending.empty()) r.offending = at(s.setexpeltstack, sb + j).trimmed();
        if (!in_a || op == '+') add(sb + j);
      }
      break;
    case 'i':
      for (std::int32_t i = 0; i < na; ++i)
        if (linear_member(at(s.setexpeltstack, sa + i), sb, nb)) add(sa + i);
      break;
    default:  // '-' and '\'
      if (op == '-') {
        for (std::int32_t j = 0; j < nb && r.offending.empty(); ++j)
          if (!linear_member(at(s.setexpeltstack, sb + j), sa, na)) r.offending = at(s.setexpeltstack, sb + j).trimmed();
      }
      for (std::int32_t i = 0; i < na; ++i)
        if (!linear_member(at(s.setexpeltstack, sa + i), sb, nb)) add(sa + i);
      break;
  }
  return r;
}

// Compares the hashed result, which carry_out has already put at start, with the linear one: size
// first, then names and long names position by position. A difference in order alone therefore
// counts as a failure, and a difference is an internal error, not a user error.
bool evaluator::compare(char op, const linear_result& lin, std::int32_t start, std::int32_t size) {
  auto& s = q();
  const bool uni = op == 'u' || op == '+';
  const bool inter = op == 'i';
  const auto n = static_cast<std::int32_t>(lin.names.size());
  if (size != n) {
    if (inter) kr_output::kr_to_out("t", 0, "NewSetSize=", num(size), ", CheckSetSize=", num(n));
    termination::status_stop(tag,
                             uni     ? "E-CheckSetSize problem for union"
                             : inter ? "E-CheckSetSize problem for intersect"
                                     : "E-CheckSetSize problem",
                             termination::prog_err_id, errmes_);
    return false;
  }
  for (std::int32_t j = 0; j < n; ++j) {
    const auto k = static_cast<std::size_t>(j);
    const text12& h = at(s.setexpeltstack, start + j);
    if (!(h == lin.names[k])) {
      if (uni || inter) {
        const std::string d = uni ? "2" : "1";
        kr_output::kr_to_out("t", 0, "ThisElt" + d + "=\"", std::string(h.trimmed()), "\", CheckElt" + d + "=\"",
                             std::string(lin.names[k].trimmed()), "\", ELNO" + d + "=", num(j + 1));
      }
      termination::status_stop(tag,
                               uni     ? "E-Check Elt2 problem, union"
                               : inter ? "E-Check Elt1 problem, intersect"
                                       : "E-Check elt problem",
                               termination::prog_err_id, errmes_);
      return false;
    }
    const text40& hl = at(s.setexplongeltstack, start + j);
    if (!(hl == lin.longs[k])) {
      if (uni || inter) {
        const std::string d = uni ? "2" : "1";
        kr_output::kr_to_out("t", 0, "ThisLongElt" + d + "=\"", std::string(hl.trimmed()), "\", CheckLongElt" + d + "=\"",
                             std::string(lin.longs[k].trimmed()), "\", ELNO" + d + "=", num(j + 1));
      }
      termination::status_stop(tag,
                               uni     ? "E-Check Long Elt2 problem, union"
                               : inter ? "E-Check Long Elt1 problem, intersect"
                                       : "E-Check long elt problem",
                               termination::prog_err_id, errmes_);
      return false;
    }
  }
  return true;
}

// Applies op to the top two operands, the lower one being the left operand A and the upper one B.
// The result replaces A at the same start sa, and B and the operator are popped. On failure the
// operand and operator stacks are not popped, which user_error needs to find the texts of both
// operands.
bool evaluator::carry_out(char op) {
  auto& s = q();
  if (s.topsetexpstack < 2) {
    termination::status_stop(tag, "E-Expect 2 sets on set expression stack", termination::prog_err_id, errmes_);
    return false;
  }
  const std::int32_t ia = s.topsetexpstack - 1;
  const std::int32_t ib = s.topsetexpstack;
  const std::int32_t na = at(s.setexpsizestack, ia), sa = at(s.setexpstartstack, ia);
  const std::int32_t nb = at(s.setexpsizestack, ib), sb = at(s.setexpstartstack, ib);
  std::int32_t newsize = 0;
  // Without elements, the sizes of '+' and '-' follow from arithmetic, provided the operands are
  // disjoint or B lies inside A, which is not tested here: sizes 5 and 2 give 7 and 3. The sizes
  // of the other operators depend on which elements are shared, so those stop the run.
  if (justdosize_) {
    if (op == '+') {
      newsize = na + nb;
    } else if (op == '-') {
      newsize = na - nb;
    } else {
      termination::status_stop(tag, std::string("E-When JustDoSize is true, do not expect ") + op,
                               termination::prog_err_id, errmes_);
      return false;
    }
  } else {
    std::int32_t pos = 0;
    bool ok = true;
    std::string offending;  // B's element that makes a user error
    linear_result lin;
    if (check_) {
      // The expected result must be taken now, because the code below overwrites the operands on
      // the element stack.
      lin = linear(op, sa, na, sb, nb);
      // The linear subset test of "-" comes first.
      if (op == '-' && !lin.offending.empty()) return user_error("set comp", lin.offending);
    }
    switch (op) {
      case 'u':
      case '+': {
        if (!hash_block(sa, na, "E-Found duplicate elements when putting set1 into hash table")) return false;
        // The union is built in place by extending A, so B must begin right after A. This holds
        // because push_set and push_singleton start just above the top, and the end of this method
        // sets the top to the last element of the result.
        if (sa + na != sb) {
          termination::status_stop(tag, "E-Union elt start Set2 problem", termination::prog_err_id, errmes_);
          // Given back by a context: the caller learns that the union failed.
          ok = false;
          break;
        }
        // w is where the next kept element of B goes. With A={a,b} at 1 to 2 and B={b,c} at 3 to
        // 4, w starts at 3; b is found in A and skipped, c moves from 4 to 3, w becomes 4 and the
        // size is 4-1=3. As w does not pass the element being read, nothing unread is overwritten.
        std::int32_t w = sb;
        for (std::int32_t j = 0; j < nb && ok; ++j) {
          const text12 name = at(s.setexpeltstack, sb + j);
          const std::int32_t stat = find(name.view(), sa, na, "E-Unexpected STAT value", pos);
          if (stat < 0) return false;
          if (stat == 1) {
            if (op == '+') offending = std::string(name.trimmed());
            // This leaves the loop over B: one shared element is enough to refuse a disjoint
            // union. The size worked out after it is not used, since user_error is called first.
            if (op == '+') break;
            continue;
          }
          if (w != sb + j) {
            at(s.setexpeltstack, w) = name;
            at(s.setexplongeltstack, w) = at(s.setexplongeltstack, sb + j);
          }
          ++w;
        }
        newsize = w - sa;
        break;
      }
      case 'i': {
        if (!hash_block(sb, nb, "E-Found duplicate elements when putting set2 into hash table")) return false;
        // Matches are collected above the stack top, so A and B stay intact during the scan, and
        // are then moved down to sa. With A={a,b,c} at 1 to 3 and B={c,a} at 4 to 5, a goes to 6
        // and c to 7; the size is 2 and they end at 1 to 2, in the order of A.
        std::int32_t out = s.topsetexpeltstack;
        for (std::int32_t i = 0; i < na; ++i) {
          const text12 name = at(s.setexpeltstack, sa + i);
          const std::int32_t stat = find(name.view(), sb, nb, "E-Unexpected STAT value, intersect", pos);
          if (stat < 0) return false;
          if (stat == 1) {
            const text40 longname = at(s.setexplongeltstack, sa + i);
            if (!put_elt(++out, name, longname)) return false;
          }
        }
        newsize = out - s.topsetexpeltstack;
        move_down(s.topsetexpeltstack + 1, newsize, sa);
        break;
      }
      case '-':
      case '\\': {
        // '-' first demands that B lies inside A, and '\' skips that test. With A={a,b,c} and
        // B={b,d}, '-' reports d, while '\' goes straight on and gives a,c.
        if (op == '-') {
          if (!hash_block(sa, na, "E-Found duplicate elements when putting set1 into hash table")) return false;
          for (std::int32_t j = 0; j < nb; ++j) {
            const text12 name = at(s.setexpeltstack, sb + j);
            const std::int32_t stat = find(name.view(), sa, na, "E-Unexpected STAT value", pos);
            if (stat < 0) return false;
            if (stat == 0) {
              offending = std::string(name.trimmed());
              break;
            }
          }
          // The subset test hashed A, but the filtering below needs B in the table, so the first
          // table is released before the second is built.
          krdup1::dallhst(errmes_);
          if (!offending.empty()) break;
        }
        // At most na elements can survive, so room for them above the top is made once, before the
        // scan, and put_elt need not raise the stack inside the loop.
        if (!ensure_elts(static_cast<std::int64_t>(s.topsetexpeltstack) + na, false)) return false;
        if (!hash_block(sb, nb, "E-Found duplicate elements in set after complement operator")) return false;
        std::int32_t out = s.topsetexpeltstack;
        for (std::int32_t i = 0; i < na; ++i) {
          const text12 name = at(s.setexpeltstack, sa + i);
          const std::int32_t stat = find(name.view(), sb, nb, "E-Unexpected STAT value", pos);
          if (stat < 0) return false;
          if (stat == 0) {
            const text40 longname = at(s.setexplongeltstack, sa + i);
            if (!put_elt(++out, name, longname)) return false;
          }
        }
        newsize = out - s.topsetexpeltstack;
        move_down(s.topsetexpeltstack + 1, newsize, sa);
        break;
      }
      default:
        krdup1::dallhst(errmes_);
        termination::status_stop(tag, std::string("E-Unexpected OP: ") + op, termination::prog_err_id, errmes_);
        return false;
    }
    krdup1::dallhst(errmes_);
    if (!ok) return false;
    if (!offending.empty()) return user_error(op == '+' ? "disj union" : "set comp", offending);
    if (op == '+') newsize = na + nb;
    if (check_ && !compare(op, lin, sa, newsize)) return false;
    // The top drops to the last element of the result, which discards B and the working copies. An
    // empty result puts it at sa-1, so the next operand starts at sa again.
    s.topsetexpeltstack = sa + newsize - 1;
  }
  at(s.setexpsizestack, ia) = newsize;
  at(s.setexpstartstack, ia) = sa;
  // The result takes its first text position from A and its last from B, so a later error message
  // quotes the whole subexpression.
  at(s.setexpendposstack, ia) = at(s.setexpendposstack, ib);
  s.topsetexpopstack -= 1;
  s.topsetexpstack -= 1;
  return true;
}

// A disjoint union that is not disjoint, or a complement of a set that is not
// inside: explain with the texts of the two operands, then stop ("qg") or
// hand doneok false back ("qb").
bool evaluator::user_error(std::string_view type, std::string_view elt) {
  // Must be called while both operands are still on the operand stack, since their text positions
  // are read from there. It always returns false, so that carry_out and run unwind. For "qg" the
  // status is set as well; for "qb" the caller learns of the error from doneok and errortype.
  auto& s = q();
  krdup1::dallhst(errmes_);
  errortype_.set(type);
  const auto& t = qbqgcom1::vars();
  const std::span<const text12> stnam(*t.stnam);
  const std::int32_t ia = s.topsetexpstack - 1, ib = s.topsetexpstack;
  std::string lh(2048, ' '), rh(2048, ' ');
  bool lset = false, rset = false;
  // lset and rset come back true when the operand is a single named set. The messages say "set"
  // when both are, and "expression" otherwise.
  qgstexp1(p0_ + 1, q0_, at(s.setexpstposstack, ia), at(s.setexpendposstack, ia), t.mmnst, stnam, lset, lh,
           errmes_);
  qgstexp1(p0_ + 1, q0_, at(s.setexpstposstack, ib), at(s.setexpendposstack, ib), t.mmnst, stnam, rset, rh,
           errmes_);
  // An operand's text can contain the relative complement operator, a backslash, which is also the
  // character that begins the layout codes in these messages. It must therefore be made literal
  // before it is printed.
  const std::string l = kr_output::literal_text(fixed_text::trim_right(lh));
  const std::string r = kr_output::literal_text(fixed_text::trim_right(rh));
  const std::string e(elt);
  // The Information file when one is open, else the terminal alone.
  const std::string_view mode = qb_ && infun_ != 0 ? "b" : "t";
  const std::int32_t unit = qb_ ? infun_ : 0;
  if (!qb_) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Sorry, there was an error while working out the\\\\n     expression for set \"",
                         std::string(at(t.stnam, setno_).trimmed()), "\".");
  }
  const bool both = lset && rset;
  if (type == "disj union") {
    if (both) {
      kr_output::kr_to_out(mode, unit, " Problem forming disjoint union of sets \"", l, "\" and \"", r,
                           "\"\\\\n  since element \"", e, "\" is in both sets.");
    } else {
      kr_output::kr_to_out(mode, unit, " Problem forming disjoint union of expressions\\\\b  <", l, "> and\\\\n  <",
                           r, ">\\\\b  since element \"", e, "\" is in both sets.");
    }
    kr_output::kr_to_out(mode, unit, " Maybe use operator \"UNION\" here instead of \"+\"?");
  } else {
    if (both) {
      kr_output::kr_to_out(mode, unit, " Problem forming complement of set \"", r, "\" in \"", l,
                           "\"\\\\n  since element \"", e, "\" is in first set above but not in second.");
    } else {
      kr_output::kr_to_out(mode, unit, " Problem forming complement of expression <", r, "> in <", l,
                           ">\\\\n  since element \"", e, "\" is in first expression above but not in second.");
    }
    kr_output::kr_to_out(mode, unit, " Maybe use relative complement operator \"", kr_output::literal_text("\\"),
                         "\" here instead of \"-\"?");
  }
  doneok_ = false;
  if (!qb_) {
    termination::status_stop(tag, type == "disj union" ? "E-Sets not disjoint" : "E-Error forming set complement",
                             termination::user_err_id, errmes_);
  }
  return false;
}

// Evaluates the terms with an operand stack and an operator stack. State 1 expects an operand or
// "(", and state 2 expects a binary operator, ")" or the end. Operators have no precedence: a
// waiting operator is carried out before the next one is pushed, so A+B-C is (A+B)-C and only
// brackets change the order. False means a stop or a user error.
bool evaluator::run(std::int32_t& setsize, std::int32_t& neweltstart, bool doelements) {
  auto& s = q();
  const auto& t = qbqgcom1::vars();
  if (!s.setexpstartstack) {
    qgbas1::qgasetexpstack(false, errmes_);
    if (!s.setexpstartstack) return false;
  }
  p0_ = qgbas1::setexp_offset(setno_);
  q0_ = qgbas1::singleton_offset(setno_);
  // Terms are counted from 1, and pos is the last term read. With 7 terms before this set and 5 of
  // its own, pos runs from 7 to 12, the terms read are 8 to 12, and the end is seen when pos is
  // 12.
  const std::int64_t endpos = p0_ + at(s.ntermssetexp, setno_);
  std::int64_t pos = p0_;
  std::int64_t singletons = 0;
  setsize = 0;
  s.topsetexpstack = 0;
  s.topsetexpeltstack = 0;
  s.topsetexpopstack = 0;
  if (!push_op(startopchar, pos)) return false;
  int state = 1;
  while (true) {
    const bool at_end = pos >= endpos;
    std::int32_t term = 0;
    char opch = ' ';
    bool is_op = false;
    if (!at_end) {
      ++pos;
      term = at(s.setexparray, pos);
      is_op = qgbas1::qgintissetop(term, opch, errmes_);
      // A positive term is a set number. A term that is neither positive nor an operator is a
      // quoted element, found by order and not by its value: the third one in this expression is
      // entry q0_+3. Every such term must be counted here, or later ones would pick up the wrong
      // name.
      if (!is_op && term <= 0) {
        ++singletons;
        const std::int64_t entry = q0_ + singletons;
        if (entry > s.dimsetsingletonarray) {
          kr_output::kr_to_out("t", 0, "SingletonPos=", num(entry), ", DimSetSingletonArray=",
                               num(s.dimsetsingletonarray));
          termination::status_stop(tag, "E-DimSetSingletonArray problem", termination::prog_err_id, errmes_);
          return false;
        }
      }
    } else if (state != 2) {
      termination::status_stop(tag, "E-Expect STATE=2 at end of expression", termination::prog_err_id, errmes_);
      return false;
    }
    if (state == 1) {
      if (is_op) {
        // The one operator allowed where an operand is expected is the opening bracket, coded -1.
        // The state stays 1 after it, since an operand must still follow.
        if (term != -1) {
          termination::status_stop(tag,
                                   std::string("E-Unexpected OP in state 1: ") + qgbas1::qgsetopaschar(term, errmes_),
                                   termination::prog_err_id, errmes_);
          return false;
        }
        if (!push_op('(', pos)) return false;
      } else if (term > 0) {
        if (!push_set(term, pos)) return false;
        state = 2;
      } else {
        if (!push_singleton(at(s.setsingletonarray, q0_ + singletons), pos)) return false;
        state = 2;
      }
      continue;
    }
    // State 2: a binary operator, ")" or the end.
    char token = endopchar;
    if (!at_end) {
      if (term >= 0) {
        kr_output::kr_to_out("t", 0, "ThisOpInt=", num(term));
        termination::status_stop(tag, "E-Unexpected value in state 2", termination::prog_err_id, errmes_);
        return false;
      }
      token = qgbas1::qgsetopaschar(term, errmes_);
      if (token == ' ') return false;  // the conversion stopped the run
    }
    bool read_next = false;
    // One token may carry out several waiting operators, so the loop goes on with the same token
    // until it is pushed, closes a bracket or ends the expression. In A+(B-C), the ")" first
    // carries out '-' and then meets "("; the end then carries out '+' and meets the start marker.
    while (!read_next) {
      if (s.topsetexpopstack < 1) {
        termination::status_stop(tag, "E-Expect at least one operator on stack in STATE 2", termination::prog_err_id,
                                 errmes_);
        return false;
      }
      const char top = at(s.setexpopstack, s.topsetexpopstack);
      if (token == endopchar) {
        if (top == startopchar) {
          if (s.topsetexpstack != 1 || s.topsetexpopstack != 1) {
            kr_output::kr_to_out("t", 0, "TopSetExpStack=", num(s.topsetexpstack), ", TopSetExpOpStack=",
                                 num(s.topsetexpopstack));
            termination::status_stop(tag, "E-Expect TopSetExpStack=1 and TopSetExpOpStack=1", termination::prog_err_id,
                                     errmes_);
            return false;
          }
          setsize = at(s.setexpsizestack, 1);
          // neweltstart is a position on the element stack, so the elements must be used before
          // the next evaluation. Without doelements it keeps the caller's value, and just the size
          // is returned.
          if (doelements) {
            neweltstart = at(s.setexpstartstack, 1);
            if (qb_ && setsize > 0) {
              if (eltun_ == 0) {
                termination::status_stop(tag, "E-Expect ELTUN nonzero", termination::prog_err_id, errmes_);
                return false;
              }
              const std::int32_t add = at(t.stadd, setno_);
              for (std::int32_t k = 1; k <= setsize; ++k) {
                std::string rec(at(s.setexpeltstack, neweltstart + k - 1).view());
                rec += at(s.setexplongeltstack, neweltstart + k - 1).view();
                qbptrc(eltun_, add + k - 1, rec, errmes_);
              }
            }
          }
          return true;
        }
        // An opening bracket that was not closed also arrives here, and carry_out stops on it,
        // since "(" is not one of its operators.
        if (!carry_out(top)) return false;
        continue;
      }
      if (token == ')' && top == '(') {
        // The bracket pair goes, and the text range of the operand grows by one term on either
        // side to take the brackets in: for (A+B) in terms 1 to 5, the range 2 to 4 becomes 1 to
        // 5. The state stays 2, because a bracketed operand is followed by an operator, ")" or the
        // end.
        s.topsetexpopstack -= 1;
        at(s.setexpstposstack, s.topsetexpstack) -= 1;
        at(s.setexpendposstack, s.topsetexpstack) += 1;
        read_next = true;
      } else if (top == startopchar || top == '(') {
        if (!push_op(token, pos)) return false;
        state = 1;
        read_next = true;
      } else if (!carry_out(top)) {
        return false;
      }
    }
  }
}

}  // namespace

void qgstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, bool /*extras*/, std::int32_t /*rdlno*/, std::int32_t /*sttok*/,
             std::int32_t /*cmdnum*/, const krcm::cmf_store& /*cm*/, bool& doneok,
             krrun::field_ref errortype, std::int32_t& setsize, std::int32_t& neweltstart,
             termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  // doneok is false from the start and becomes true only when run succeeds, so each early return
  // below already reports failure.
  doneok = false;
  errortype.set("");
  const std::string_view c = fixed_text::trim_right(caller);
  if (c == "qb") {
    if (eltun == 0) {
      termination::status_stop(tag, "E-Expect ELTUN nonzero for QBSST", termination::prog_err_id, errmes);
      return;
    }
  } else if (c == "qg") {
    if (eltun != 0) {
      termination::status_stop(tag, "E-Expect ELTUN zero for QGST", termination::prog_err_id, errmes);
      return;
    }
  } else {
    termination::status_stop(tag, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  // The two exclude each other because sizing alone puts no elements on the stack, so there would
  // be nothing to hand back. With both false, the elements are still worked out and tested, but
  // just the size is returned.
  if (justdosize && doelements) {
    termination::status_stop(tag, "E-Do not allow both JustDoSize and DoElements true", termination::prog_err_id,
                             errmes);
    return;
  }
  evaluator ev(c == "qb", setno, eltun, justdosize, infun, doneok, errortype, errmes);
  neweltstart = -999999;
  if (ev.run(setsize, neweltstart, doelements)) doneok = true;
}

void qgstexp1(std::int64_t wholeexpressionstartpos, std::int64_t setsingletonarrayskipthisexp,
              std::int64_t startpos, std::int64_t endpos, std::int32_t /*mmnst*/,
              std::span<const fixed_text::text<12>> stnam, bool& isset, krrun::field_ref thisexpression,
              termination::status_ref errmes) {
  kr_callinfo::guard g("QGSTEXP1");
  const auto& s = qgbas1::vars();
  isset = false;
  thisexpression.set("");
  std::int64_t skip = setsingletonarrayskipthisexp;
  char ch = ' ';
  // Quoted elements are found by their order in the expression, so those before startpos must be
  // counted first. If two stand before it, the first one met below is entry
  // setsingletonarrayskipthisexp+3.
  for (std::int64_t p = wholeexpressionstartpos; p < startpos; ++p) {
    const std::int32_t term = at(s.setexparray, p);
    if (term <= 0 && !qgbas1::qgintissetop(term, ch, errmes)) ++skip;
  }
  std::string out;
  for (std::int64_t p = startpos; p <= endpos; ++p) {
    const std::int32_t term = at(s.setexparray, p);
    if (term > 0) {
      // Set numbers count from 1 while the span counts from 0. A blank name is shown as one space,
      // so that the set still leaves a mark in the text.
      std::string_view name = stnam[static_cast<std::size_t>(term - 1)].trimmed();
      if (name.empty()) name = " ";
      out += name;
      // isset is true only when the range is one term and that term is a set; a single quoted
      // element leaves it false.
      if (startpos == endpos) isset = true;
    } else if (qgbas1::qgintissetop(term, ch, errmes)) {
      out += ch;
    } else {
      ++skip;
      out += '"';
      out += at(s.setsingletonarray, skip).trimmed();
      out += '"';
    }
    // The length is tested after each term against the size of the caller's field. If the text
    // does not fit, the run stops and the field stays blank instead of holding a cut-off
    // expression.
    if (out.size() > thisexpression.size()) {
      kr_output::kr_to_out("t", 0, "ExpLen=", num(static_cast<std::int64_t>(thisexpression.size())),
                           ", LenOutputString=", num(static_cast<std::int64_t>(out.size())));
      termination::status_stop("QGSTEXP1", "E-ThisExpression not long enough", termination::prog_err_id, errmes);
      return;
    }
  }
  thisexpression.set(out);
}

}  // namespace set_expressions
