// Tearing the left-hand side into singly-bordered block-diagonal form: the
// reordering and its checks.
#include "lu/tearing.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace lu_tear {

namespace {

// Reorders the rows and columns of a square matrix so that each element of a chosen tear set gets
// a diagonal block and the remaining columns form a border on the right. tear first settles which
// variables go into blocks, then numbers the block columns, the border columns and the rows, and
// last tests the stored entries against the result. The block pointers come from the counts of the
// numbering loops, so that test has to follow them. Permutations are kept in both directions, old
// to new and new to old, with 0 for a place not yet filled.
constexpr std::string_view tag = "QGTearCVE";

using message_text::say;
using kr_output::num;
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
using arrays::at;
std::string quoted(std::string_view s) { return "\"" + trim(s) + "\""; }

// One row of the table of tear cases: the key, the tear set and the names of
// the condensed variables marked as links besides their own flags.
struct tear_case {
  std::string_view key, set;
  std::array<std::string_view, 3> marked;
};
constexpr tear_case tear_cases[] = {
    {"alltime", "alltime", {}},
    {"time-mh", "time", {"p1cap", "x1cap"}},
    {"alltime-mh", "alltime", {"p1cap", "x1cap"}},
    {"13s-int", "time0_Tplus1", {"totlux", "q", "xifrisch"}},
    {"trov61-reg", "REG", {}},
};
constexpr std::string_view regional_case = "trov61-reg";
// The variables the regional case treats as links by name.
constexpr std::string_view regional_links[] = {"kb",    "qcgds", "rore", "pcgds",  "pm",     "psave",
                                               "qsave", "pfactor", "EV", "vxwfob", "viwcif", "vxwreg"};

// Position (1-based) of name among names, case ignored; 0 when absent.
std::int32_t find_name(std::string_view name, const krdup1::name_list& names, std::int32_t first,
                       std::int32_t count, termination::status_ref errmes) {
  if (count <= 0) return 0;
  bool found = false;
  std::int32_t pos = 0;
  gicfd(name, static_cast<std::int32_t>(names.size()), names, first, count, found, pos, errmes);
  // The position counts from the start of names, not from first, so element_in has to subtract the
  // set's start.
  return found ? pos : 0;
}

}  // namespace

// out is filled as the steps succeed, so after a false return it may be partly set. True is
// returned only when each stored entry lies in its own block or in the border.
bool tear(std::string_view tearcase, const tear_inputs& in, tear_result& out, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const std::int32_t totrow = in.totrow;
  auto stop = [&](std::string_view text, int cls) {
    termination::status_stop(tag, text, cls, errmes);
    return false;
  };
  const auto nvc = static_cast<std::int32_t>(in.vcstat.size());
  const auto neqb = static_cast<std::int32_t>(in.eqstat.size());

  // Tear case and the marks it gives.
  const std::string tc = trim(tearcase);
  const tear_case* chosen = nullptr;
  for (const auto& c : tear_cases) {
    if (tc == c.key) chosen = &c;
  }
  if (chosen == nullptr) return stop("E-Unexpected Tear-Case: " + fixed_text::pad(tearcase, 512), termination::user_err_id);
  // The marks begin as the variables' own flags; a list shorter than nvc is padded with 'n', a
  // longer one cut.
  std::vector<char> link(in.vchasios.begin(), in.vchasios.end());
  link.resize(static_cast<std::size_t>(nvc), 'n');
  for (std::int32_t v = 1; v <= nvc; ++v) {
    if (in.vcstat[at(v)] != 'c') continue;
    const std::string name = trim(in.vcnam[at(v)].view());
    for (std::string_view m : chosen->marked) {
      if (!m.empty() && name == m) link[at(v)] = 'y';
    }
  }

  // Tear set.
  const krdup1::name_list stnames(in.stnam);
  const std::int32_t tearsetno =
      find_name(chosen->set, stnames, 1, static_cast<std::int32_t>(in.stnam.size()), errmes);
  if (errmes.is_error()) return stop(std::string(errmes.view()), termination::user_err_id);
  if (tearsetno == 0) return stop("E-TearSetNo not found", termination::prog_err_id);
  out.tearsetno = tearsetno;
  const std::string tearname = trim(in.stnam[at(tearsetno)].view());

  // The regional case decides the marks by its own rule.
  if (tc == regional_case) {
    const krdup1::name_list vnames(in.vcnam);
    const std::int32_t qxs = find_name("qxs", vnames, 1, nvc, errmes);
    if (errmes.is_error()) return stop(std::string(errmes.view()), termination::user_err_id);
    // qxs may be absent, and the test for a positive position keeps 0 from being used as an index.
    const bool qxs_backsolved = qxs > 0 && in.vcstat[at(qxs)] == 'b';
    // Drops the variables' own flags too, so in this case only the three conditions below decide.
    std::fill(link.begin(), link.end(), 'n');
    for (std::int32_t v = 1; v <= nvc; ++v) {
      if (in.vcstat[at(v)] != 'c') continue;
      const std::int32_t nind = in.vcnind[at(v)];
      const std::int32_t p = in.vcstnp[at(v)];
      const std::string name = trim(in.vcnam[at(v)].view());
      // Needs two arguments because it looks at the last and the one before it; both must be the
      // tear set itself, a subset does not count.
      bool y = nind >= 2 && in.vcstn[at(p + nind - 1)] == tearsetno && in.vcstn[at(p + nind - 2)] == tearsetno;
      y = y || std::find(std::begin(regional_links), std::end(regional_links), name) != std::end(regional_links);
      y = y || ((name == "qim" || name == "pim") && qxs_backsolved);
      if (y) link[at(v)] = 'y';
    }
  }

  auto last_set_line = [&](std::int32_t l) {
    say("LastSetNo=" + num(l) + " " + quoted(in.stnam[at(l)].view()) + ", TearSetNo=" + num(tearsetno) + " " +
        quoted(tearname));
  };

  // Variables: "I" columns go into the blocks, "i" columns to the border.
  std::vector<char> ivctype;
  // From here on k counts the condensed variables alone: ivctype and cvctearsetno grow together,
  // one place for each variable with status 'c'.
  std::vector<std::int32_t> cvctearsetno;
  for (std::int32_t v = 1; v <= nvc; ++v) {
    if (in.vcstat[at(v)] != 'c') continue;
    ivctype.push_back(link[at(v)] == 'y' ? 'i' : 'I');
    cvctearsetno.push_back(0);
    const std::int32_t nind = in.vcnind[at(v)];
    if (nind == 0) {
      // Without an argument there is no element to place it by, so it joins the border.
      ivctype.back() = 'i';
      continue;
    }
    const std::int32_t l = in.vcstn[at(in.vcstnp[at(v)] + nind - 1)];
    if (in.in_set(l, tearsetno)) {
      cvctearsetno.back() = l;
    } else {
      // A last set outside the tear set sends the variable to the border; for a variable marked as
      // a link that is treated as an error.
      ivctype.back() = 'i';
      if (link[at(v)] == 'y') {
        last_set_line(l);
        say("Variable is " + quoted(in.vcnam[at(v)].view()));
        return stop("E-Last set argument not subset of TearSet [cvc]", termination::prog_err_id);
      }
    }
  }
  const auto numcvc = static_cast<std::int32_t>(ivctype.size());
  if (static_cast<std::int32_t>(in.cvcncp.size()) < numcvc) return stop("E-CVCNCP too short", termination::prog_err_id);

  // Equations.
  std::vector<std::int32_t> ceqtearsetno, ceqblock;
  for (std::int32_t q = 1; q <= neqb; ++q) {
    if (in.eqstat[at(q)] != 'c') continue;
    // 0 stands for no usable last set, and the rows of such an equation go to the last block.
    ceqtearsetno.push_back(0);
    ceqblock.push_back(q);
    const std::int32_t nind = in.eqnind[at(q)];
    if (nind == 0) {
      say("Prob finding tear set for eq block " + quoted(in.eqnam[at(q)].view()));
      continue;
    }
    const std::int32_t l = in.eqstn[at(in.eqstnp[at(q)] + nind - 1)];
    if (in.in_set(l, tearsetno)) {
      ceqtearsetno.back() = l;
    } else {
      last_set_line(l);
      say("Tear set not last in Eq block is " + quoted(in.eqnam[at(q)].view()));
      errmes.set("W-Last set argument not subset of TearSet [ceq]");
    }
  }

  // The position of element name e within set s (1 for its first element),
  // case ignored; 0 when absent.
  const krdup1::name_list elements(in.stel);
  // The lookup writes to a text of its own, so an element missing from a set leaves errmes alone.
  // A set starting at 11 with a match at 13 gives position 3.
  auto element_in = [&](std::string_view e, std::int32_t s) {
    std::string st(termination::status_width, ' ');
    const std::int32_t pos = find_name(e, elements, in.stadd[at(s)], in.ssz[at(s)], st);
    return pos > 0 ? pos - in.stadd[at(s)] + 1 : 0;
  };

  const std::int32_t ns = std::max(in.ssz[at(tearsetno)], 0);
  out.ns = ns;
  out.cvcperm.assign(static_cast<std::size_t>(std::max(totrow, 0)), 0);
  out.cvcinverseperm = out.cvcperm;
  out.ceqperm = out.cvcperm;
  out.ceqinverseperm = out.cvcperm;
  out.numcolteargroup.assign(static_cast<std::size_t>(ns), 0);
  out.numeqteargroup.assign(static_cast<std::size_t>(ns), 0);
  // Starting at 1 gives the first block its start and leaves a usable pointer when the tear set is
  // empty.
  out.colpointer.assign(static_cast<std::size_t>(ns) + 1, 1);
  out.eqpointer.assign(static_cast<std::size_t>(ns) + 1, 1);
  auto in_range = [&](std::int64_t k) { return k >= 1 && k <= totrow; };
  // Translates a component number, counted over the condensed variables, into its matrix column; a
  // number outside the map gives 0, and callers skip results of 0 or less.
  auto lhs_column = [&](std::int64_t comp) -> std::int32_t {
    return comp >= 1 && at(comp) < in.lhsmap.size() ? in.lhsmap[at(comp)] : 0;
  };

  // Diagonal columns, block after block.
  std::int32_t newcolpos = 0, numcolskip = 0;
  for (std::int32_t t = 1; t <= ns; ++t) {
    const std::string_view e = in.stel[at(in.stadd[at(tearsetno)] + t - 1)].view();
    numcolskip = 0;
    for (std::int32_t k = 1; k <= numcvc; ++k) {
      const std::int32_t ncp = in.cvcncp[at(k)];
      if (ivctype[at(k)] == 'I') {
        const std::int32_t s = cvctearsetno[at(k)];
        const std::int32_t pos = element_in(e, s);
        // The components of one element of the last argument lie side by side, n of them. With 12
        // components, a set of 3 elements and pos 2, n is 4 and j runs from 5 to 8.
        const std::int32_t n = in.ssz[at(s)] > 0 ? ncp / in.ssz[at(s)] : 0;
        // When s is a proper subset of the tear set, an element it lacks gives pos 0 and no
        // columns in this block.
        if (pos > 0 && n > 0) {
          for (std::int32_t j = (pos - 1) * n + 1; j <= pos * n; ++j) {
            const std::int32_t col = lhs_column(static_cast<std::int64_t>(numcolskip) + j);
            if (col <= 0) continue;
            ++out.numcolteargroup[at(t)];
            ++newcolpos;
            // Both places must still be 0, which catches a column claimed twice as well as a
            // position used twice.
            if (in_range(col) && in_range(newcolpos) && out.cvcperm[at(col)] == 0 &&
                out.cvcinverseperm[at(newcolpos)] == 0) {
              out.cvcperm[at(col)] = newcolpos;
              out.cvcinverseperm[at(newcolpos)] = col;
            } else {
              say("lhsmap(ThisColNo)=" + num(col) + ", NewColPos=" + num(newcolpos));
              say("CVCPerm(lhsmap(ThisColNo))=" + num(in_range(col) ? out.cvcperm[at(col)] : 0));
              return stop("E-CVCPerm is not a permutation", termination::prog_err_id);
            }
          }
        }
      }
      numcolskip += ncp;
    }
    // Blocks of 3 and 2 columns give pointers 1, 4, 6; the last one is the first border column.
    out.colpointer[at(t + 1)] = out.colpointer[at(t)] + out.numcolteargroup[at(t)];
  }

  // Border columns.
  numcolskip = 0;
  for (std::int32_t k = 1; k <= numcvc; ++k) {
    const std::int32_t ncp = in.cvcncp[at(k)];
    if (ivctype[at(k)] != 'I') {
      for (std::int32_t j = 1; j <= ncp; ++j) {
        const std::int32_t col = lhs_column(static_cast<std::int64_t>(numcolskip) + j);
        if (col <= 0) continue;
        ++newcolpos;
        // Only positions inside the matrix are written; a count beyond it
        // fails the totals below.
        if (in_range(col) && in_range(newcolpos)) {
          out.cvcperm[at(col)] = newcolpos;
          out.cvcinverseperm[at(newcolpos)] = col;
        }
      }
    }
    numcolskip += ncp;
  }
  // With 10 columns and a last pointer of 8 the border is columns 8 to 10, so 3.
  const std::int32_t netcut = totrow - out.colpointer[at(ns + 1)] + 1;
  say("Number of cols in RH border is " + num(netcut));
  if (numcolskip != in.totcol || newcolpos != totrow) {
    say("NumColSkip=" + num(numcolskip) + ", NewColPos=" + num(newcolpos));
    say("TOTCOL=" + num(in.totcol) + ", TOTROW=" + num(totrow));
    return stop("E-NumColSkip/newColPos problem [2]", termination::prog_err_id);
  }

  // Rows, block after block; equations not indexed over the tear set join
  // the last block.
  std::int32_t newrowpos = 0, numrowskip = 0;
  for (std::int32_t t = 1; t <= ns; ++t) {
    const std::string_view e = in.stel[at(in.stadd[at(tearsetno)] + t - 1)].view();
    numrowskip = 0;
    for (std::size_t k = 1; k <= ceqblock.size(); ++k) {
      const std::int32_t q = ceqblock[at(static_cast<std::int64_t>(k))];
      const std::int32_t nq = in.neq[at(q)];
      const std::int32_t s = ceqtearsetno[at(static_cast<std::int64_t>(k))];
      // An empty range by default, so an equation adds no rows to a block it has no part in.
      std::int32_t lo = 1, hi = 0;
      if (s == 0) {
        // Waiting for the last block places these rows once instead of once per block.
        if (t == ns) hi = nq;
      } else {
        const std::int32_t pos = element_in(e, s);
        const std::int32_t n = in.ssz[at(s)] > 0 ? nq / in.ssz[at(s)] : 0;
        if (pos > 0 && n > 0) {
          lo = (pos - 1) * n + 1;
          hi = pos * n;
        }
      }
      for (std::int32_t j = lo; j <= hi; ++j) {
        // Rows need no map like lhsmap: the running count over the condensed equations is already
        // the row number.
        const std::int32_t row = numrowskip + j;
        ++out.numeqteargroup[at(t)];
        ++newrowpos;
        if (in_range(row) && in_range(newrowpos) && out.ceqperm[at(row)] == 0 &&
            out.ceqinverseperm[at(newrowpos)] == 0) {
          out.ceqperm[at(row)] = newrowpos;
          out.ceqinverseperm[at(newrowpos)] = row;
        } else {
          say("ThisRowNo=" + num(row) + ", NewRowPos=" + num(newrowpos));
          say("EqNo=" + num(j) + ", NumRowSkip=" + num(numrowskip));
          say("CEQPerm(ThisRowNo)=" + num(in_range(row) ? out.ceqperm[at(row)] : 0));
          return stop("E-CEQPerm is not a permutation", termination::prog_err_id);
        }
      }
      numrowskip += nq;
    }
    out.eqpointer[at(t + 1)] = out.eqpointer[at(t)] + out.numeqteargroup[at(t)];
  }
  // Rows left out of all blocks show up here as newrowpos falling short of totrow.
  if (numrowskip != totrow || newrowpos != totrow) {
    say("NumRowSkip=" + num(numrowskip) + ", NewRowPos=" + num(newrowpos));
    say("TOTROW=" + num(totrow));
    return stop("E-NumRowSkip/NewRowPos problem", termination::prog_err_id);
  }

  // Report.
  say("\\\\n Sizes of " + num(ns) + " diagonal blocks are as follows: ===========");
  for (std::int32_t t = 1; t <= ns; ++t)
    say("  " + num(out.numeqteargroup[at(t)]) + " by " + num(out.numcolteargroup[at(t)]));
  say(" End of diagonal block sizes ==============");
  say("LHS Matrix is of size " + num(totrow) + " by " + num(totrow) + ".");
  say("Last column number in diag blocks is " + num(out.colpointer[at(ns + 1)] - 1) + ".");
  say("NETCUT (number of cols in RH border) is " + num(netcut));

  // Every stored entry in its block or in the border.
  const std::size_t eqnz = std::min({in.eqrow.size(), in.eqcol.size(), in.eqcoef.size()});
  out.eqrowcopy.assign(eqnz, 0);
  out.eqcolcopy.assign(eqnz, 0);
  out.eqcoefcopy.assign(in.eqcoef.begin(), in.eqcoef.begin() + static_cast<std::ptrdiff_t>(eqnz));
  // All entries are tested before any is used as an index into the permutations.
  for (std::size_t i = 0; i < eqnz; ++i) {
    if (!in_range(in.eqrow[i]) || !in_range(in.eqcol[i]))
      return stop(lu_tear::stored_outside_the_lhs, termination::prog_err_id);
  }
  bool issbbd = true;
  // ptr[t + 1] is the first position after block t, so empty blocks are passed over. With pointers
  // 1, 4, 6 position 4 is in block 2 and position 6 gives 3, the border.
  const auto block_of = [ns](const std::vector<std::int32_t>& ptr, std::int32_t k) {
    std::int32_t t = 1;
    while (t <= ns && !(k < ptr[at(t + 1)])) ++t;
    return t;  // ns + 1: beyond the blocks
  };
  for (std::size_t i = 0; i < eqnz; ++i) {
    const std::int32_t r = out.ceqperm[at(in.eqrow[i])], c = out.cvcperm[at(in.eqcol[i])];
    out.eqrowcopy[i] = r;
    out.eqcolcopy[i] = c;
    const std::int32_t rb = block_of(out.eqpointer, r), cb = block_of(out.colpointer, c);
    // A border column may have entries in any row; elsewhere row and column must share a block.
    if (cb == ns + 1 || rb == cb) continue;
    say("Entry " + (in.row_label ? in.row_label(in.eqrow[i]) : num(in.eqrow[i])) + " " +
        (in.col_label ? in.col_label(in.eqcol[i]) : num(in.eqcol[i])) + " has EqBlock " + num(rb) + ", ColBlock " +
        num(cb));
    say("EqRowCopy=" + num(r) + ", EqColCopy=" + num(c));
    // The loop goes on, so the output names each misplaced entry before the stop.
    issbbd = false;
  }
  if (!issbbd) return stop("E-Not SBBD form", termination::prog_err_id);
  return true;
}

}  // namespace lu_tear
