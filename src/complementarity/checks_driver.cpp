// The value-free pieces of the complementarity checks driver, and qgcplv and
// qgcpep beside it.
#include "complementarity/checks_driver.h"

#include <algorithm>
#include <cstdio>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "closure/list_forms.h"
#include "fileio/fio.h"
#include "startup/krmanref.h"
#include "textnum/numconv.h"

namespace complementarity {

namespace {

constexpr std::string_view tag_qgcpsc = "QGCPSC";
constexpr std::string_view tag_qgcplv = "QGCPLV";
constexpr std::string_view tag_qgcpep = "QGCPEP";

using kr_output::num;
using message_text::say;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
constexpr char q = '"';

// Positions from..to (1-based) of a text, blank beyond its end.
std::string field(std::string_view s, std::size_t from, std::size_t to) {
  // Filled with blanks first, so the result has its full width however short the text is.
  // field("ABC", 2, 5) copies B and C, stops at the end of the text and gives "BC" and two blanks.
  std::string out(to - from + 1, ' ');
  for (std::size_t p = from; p <= to && p <= s.size(); ++p) out[p - from] = s[p - 1];
  return out;
}

// One bound: kind "s" read as a real, "a" left to the caller.
bool read_bound(char kind, std::string_view text, float& value, std::string_view unread, std::string_view unexpected,
                termination::status_ref errmes) {
  if (kind == 's') {
    bool isok = false;
    krchtr(fixed_text::trim_right(text), isok, value, errmes);
    // Two failures are kept apart: an error from krchtr itself stays in errmes as it is, while
    // text that merely is not a number (isok false) gets the caller's own stop text.
    if (errmes.is_error()) return false;
    if (isok) return true;
    termination::status_stop(tag_qgcpsc, unread, termination::prog_err_id, errmes);
    return false;
  }
  // value is left untouched here, so a coefficient bound keeps the 0.0 it has by default in
  // cp_definition.
  if (kind == 'a') return true;
  termination::status_stop(tag_qgcpsc, std::string(unexpected) + kind, termination::prog_err_id, errmes);
  return false;
}

}  // namespace

cp_definition decode_definition(std::string_view cpchar, termination::status_ref errmes) {
  cp_definition d;
  // Padding to 63 positions makes every fixed offset below valid even for a short text. Counted
  // from 0, the three codes are at 0 to 2, the name at 3 to 22, the lower bound at 23 to 42 and
  // the upper bound at 43 to 62.
  const std::string s = field(cpchar, 1, 63);
  d.cptp = s[0];
  d.cplbt = s[1];
  d.cpubt = s[2];
  d.cpname = s.substr(3, 20);
  d.islb = d.cptp == 'L' || d.cptp == 'B';
  d.isub = d.cptp == 'U' || d.cptp == 'B';
  // Returning here keeps the upper bound from being read once errmes holds the lower bound's
  // error. The caller must test errmes, since the partly filled definition is returned as well.
  if (d.islb && !read_bound(d.cplbt, s.substr(23, 20), d.cplbr, "E-Error converting LB to real",
                            "E-Unexpected CPLBT0 ", errmes)) {
    return d;
  }
  if (d.isub) {
    read_bound(d.cpubt, s.substr(43, 20), d.cpubr, "E-Error converting UB to real", "E-Unexpected CPUBT0 ", errmes);
  }
  return d;
}

void check_first_step_closure(const closure_check_input& in, termination::status_ref errmes) {
  const std::string name = trimmed(in.cpname);
  std::int32_t nv = 0, ne = 0, nd = 0;
  // All three counts are completed before anything is written, so one run shows the user every
  // kind of conflict.
  for (std::int32_t k = 1; k <= in.esize; ++k) {
    const auto kk = static_cast<std::size_t>(k - 1);
    // The variable may be larger than the complementarity, so its column goes through cmpwk1. With
    // vpos 10 and cmpwk1(1) = 3 the column is 13, element 12 here. The expression and dummy
    // variables match the complementarity component by component and use k directly.
    if (in.xnenv[static_cast<std::size_t>(in.vpos + in.cmpwk1[kk] - 1)] != 'n') ++nv;
    if (in.xnenv[static_cast<std::size_t>(in.epos + k - 1)] != 'n') ++ne;
    if (in.shenv[static_cast<std::size_t>(in.dpos + k - 1)] == 'y') ++nd;
  }
  if (nv > 0) {
    say(R"(\\n %% Complementarity )" + name + R"(. All components of the\\n  variable )" + trimmed(in.vname) +
        R"( relevant to this complementarity must be endogenous.\\n However, )" + num(nv) +
        " such components are exogenous.");
  }
  if (ne > 0) {
    say(R"(\\n %% Complementarity )" + name + R"(. All components of the\\n  complementarity expression variable )" +
        trimmed(in.ename) + R"( must be endogenous.\\n However, )" + num(ne) + " components are exogenous.");
  }
  if (nd > 0) {
    say(R"(\\n %% Complementarity )" + name + R"(. No components of the\\n  complementarity dummy variable )" +
        trimmed(in.dname) + R"( can be shocked.\\n However, )" + num(nd) + " components are shocked.");
  }
  // The stop waits until after the three reports; stopping inside the first would hide the other
  // two.
  if (nv + ne + nd > 0) {
    termination::status_stop(tag_qgcpsc, "E-Problem with closure/shocks and complementarities",
                             termination::user_err_id, errmes);
  }
}

void report_element_order(std::string_view cpname, std::int32_t acdim, std::string_view what,
                          termination::status_ref errmes) {
  const std::string name = trimmed(cpname), n = num(acdim), w = trimmed(what);
  say(R"(\\n %% Complementarity )" + std::string(1, q) + name + q + R"(.\\n )" +
      " The Complementarity statement ranges over " + n + R"( sets.\\n  The Complementarity )" + q + w + q + " has " +
      n + " arguments.");
  say(" For at least one of these " + n +
      R"( sets, the elements are not\\n  in the same order as the elements of the\\n  corresponding argument of the Complementarity )" +
      w + R"(.\\n Unfortunately, this is not allowed.)");
  krmanref::manreftt("krd2.4.14", "[See section 4.14 of KRD-2.]", errmes);
  // An error from the manual reference is left in errmes and takes the place of the element-order
  // stop.
  if (errmes.is_error()) return;
  say(R"( [However, it should be easy for you to change the order\\n  of the elements in the relevant subset.])");
  termination::status_stop(tag_qgcpsc, "E-Element order problem for a Complementarity", termination::user_err_id,
                           errmes);
}

bool strictly_increasing(std::span<const std::int32_t> cmpwk1) {
  // Searches for the first neighbouring pair that does not rise. 1, 3, 3 fails on its last pair,
  // because equal numbers count as out of order; an empty or one-element list passes.
  return std::adjacent_find(cmpwk1.begin(), cmpwk1.end(), [](std::int32_t a, std::int32_t b) { return b <= a; }) ==
         cmpwk1.end();
}

std::string cpinfo_header(std::int32_t k) {
  char buf[16];
  // Component 7 gives "C007". The buffer has room for any 32-bit number with its sign and the
  // closing null.
  std::snprintf(buf, sizeof buf, "C%03d", static_cast<int>(k));
  return buf;
}

std::string cpinfo_long_name(std::string_view cpname) {
  std::string s = "Complementarity " + field(cpname, 1, 36);
  // The prefix takes 16 characters and the name field 36, so 52 are in use before the text is
  // filled with blanks to 70.
  s.resize(70, ' ');
  return s;
}

// Type B gives 10 labels, L and U give 8, in either order. write_cpinfo uses this count as the
// last dimension of the values, and evaluate_states reserves 10 or 8 blocks for them, so these
// numbers must change together.
std::vector<std::string> cpinfo_labels(char cptp, bool by_point) {
  const bool lb = cptp == 'L' || cptp == 'B', ub = cptp == 'U' || cptp == 'B';
  std::vector<std::string> out;
  if (by_point) {
    for (const std::string pt : {"PRE", "POST"}) {
      out.push_back("VAR-" + pt);
      out.push_back("EXP-" + pt);
      if (lb) out.push_back("LB-" + pt);
      if (ub) out.push_back("UB-" + pt);
      out.push_back("STATE-" + pt);
    }
    return out;
  }
  out = {"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST"};
  if (lb) out.insert(out.end(), {"LB-PRE", "LB-POST"});
  if (ub) out.insert(out.end(), {"UB-PRE", "UB-POST"});
  return out;
}

void decide_after_problems(const decision_facts& f, bool& cpsiok, termination::status_ref errmes) {
  const std::string statement(R"("complementarity do_approx_run = no ;")");
  // Automatic accuracy is tested first and outranks every other setting. Only this branch changes
  // cpsiok, and it leaves errmes alone, so the caller learns of the problem through the flag.
  if (f.autacc) {
    cpsiok = false;
    say(R"(\\n [Because of errors reported earlier, will reduce subinterval length.]\\n)");
    return;
  }
  if (f.pgdocp) {
    if (f.cpsbef) {
      say(R"(\\n %% Stopping because of errors reported earlier\\n    with the accurate complementarity simulation.)");
      if (f.kpsln) {
        say(R"(\\n  [Keeping Solution file to help you anlayse the problem.])");
        // The run ends with an error, which would take its new files away:
        // the Solution file stays, as written so far.
        if (f.slnun > 0) fio::keep_after_failure(f.slnun);
      }
      termination::status_stop(tag_qgcpsc, "E-Problem with accurate simulation", termination::user_err_id, errmes);
      return;
    }
    say(R"(\\n %%WARNING. Not stopping despite errors noted earlier\\n    with the accurate complementarity simulation.)");
    termination::krwrn("in", 1, "accuracy");
    // decide is the last step of qgcpsc, so this warning text is still in errmes when the checks
    // return.
    errmes.set("W-Problem with accurate simulation");
    return;
  }
  // From here on there was no accurate run. The advice to remove the statement is given only when
  // cpalsc is false, as the approximate run was otherwise already asked for.
  if (f.cpsbef) {
    say(R"(\\n %% Stopping because of complementarity variable bound problem or state changes reported earlier.)");
    if (f.cpalsc) {
      termination::status_stop(tag_qgcpsc, "E-Complementarity simulation has not worked", termination::user_err_id,
                               errmes);
      return;
    }
    say(R"(\\n \\n %% You should remove the statement\\n   )" + statement +
        R"(\\n    from your Command file and then rerun the simulation.)");
    termination::status_stop(tag_qgcpsc, "E-Need to do approx and accurate runs", termination::user_err_id, errmes);
    return;
  }
  say(R"(\\n%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier.)");
  if (!f.cpalsc) {
    say(R"(\\n%% Maybe you should remove the statement'\\n   )" + statement +
        R"(\\n    from your Command file and then rerun the simulation.)");
  }
  termination::krwrn("in", 1);
  errmes.set("W-Need to do approx and accurate runs");
}

void qgcplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, const levels_tables& t,
            std::span<const std::int32_t> cmpwk1, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcplv);
  // The lambda only records the stop; it cannot leave qgcplv, so each use needs its own return.
  const auto stop = [&](std::string_view text) {
    termination::status_stop(tag_qgcplv, text, termination::prog_err_id, errmes);
  };
  // The range of csno is tested first, because the last condition uses it as an index.
  if (csno < 1 || static_cast<std::size_t>(csno) > t.csdif.size() || t.csdif[static_cast<std::size_t>(csno - 1)] < 1) {
    stop("E-Unexpected CSDIF");
    return;
  }
  // Added in 64 bits so that a large count plus offset cannot overflow and slip past the test.
  if (static_cast<std::int64_t>(rcmemx.size()) < static_cast<std::int64_t>(ncomp) + rcmxsk) {
    stop("E-DRCMX too small");
    return;
  }
  std::int64_t start = 0;
  bool found = false;
  for (std::size_t v = 0; v < t.vcstat.size() && v < t.vclev.size(); ++v) {
    // Variables of other status or without a levels coefficient take no room in levar, so they
    // must not move start. Take ncp 4, 5 and 3, with the second variable skipped and the third
    // matching csno: start ends at 4, and its component 1 is levar[4].
    if ((t.vcstat[v] != 'c' && t.vcstat[v] != 'b') || t.vclev[v] == 0) continue;
    if (t.vclev[v] == csno) {
      found = true;
      break;
    }
    start += t.ncp[v];
  }
  if (!found) {
    stop("E-VCSN not found in VCLEV");
    return;
  }
  for (std::int32_t m = 1; m <= ncomp; ++m) {
    // cmpwk1 is read only when cmpres is true and must then hold ncomp numbers counted from 1.
    // Continuing with start 4, cmpwk1(1) = 2 fetches levar[5].
    const std::int64_t comp = cmpres ? cmpwk1[static_cast<std::size_t>(m - 1)] : m;
    rcmemx[static_cast<std::size_t>(rcmxsk + m - 1)] = static_cast<double>(levar[static_cast<std::size_t>(start + comp - 1)]);
  }
}

void qgcpep(std::span<const char> cpxnap, std::span<const char> cpshap, std::span<const std::int32_t> cvcncp,
            const closure_lists_out& o, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcpep);
  const auto nvar = static_cast<std::int32_t>(cvcncp.size());
  // Counts of each variable's letters in its columns; false after a stop.
  const auto count = [&](std::span<const char> letters, std::string_view what, char a, char b,
                         std::span<std::int32_t> na, std::span<std::int32_t> nb) {
    // col runs on across variables, because the letters of all variables lie end to end. With
    // cvcncp 2, 3 and letters x n n x x, na becomes 1, 2 and nb 1, 1.
    std::size_t col = 0;
    for (std::size_t j = 0; j < cvcncp.size(); ++j) {
      std::int32_t ca = 0, cb = 0;
      for (std::int32_t c = 0; c < cvcncp[j]; ++c, ++col) {
        if (letters[col] == a) {
          ++ca;
        } else if (letters[col] == b) {
          ++cb;
        } else {
          termination::status_stop(tag_qgcpep, "E-Unexpected " + std::string(what) + " character " + letters[col],
                                   termination::prog_err_id, errmes);
          return false;
        }
      }
      na[j] = ca;
      // An empty nb means the second count is not wanted; its letter is still accepted as valid.
      if (!nb.empty()) nb[j] = cb;
    }
    return true;
  };
  std::int32_t ncol = 0;
  for (const std::int32_t n : cvcncp) ncol += n;
  // The counts must be made first, since both list calls below take them as input.
  if (!count(cpxnap, "CPXNAP", 'x', 'n', o.excmp, o.endcmp)) return;
  closure_lists::ssctl('x', ncol, 1, cpxnap, nvar, cvcncp, nvar, 0, o.excmp, o.mmlist, "MMLIST", 0, o.exlst, o.texlst,
                       errmes);
  if (errmes.is_error()) return;
  closure_lists::ssctl('n', ncol, 1, cpxnap, nvar, cvcncp, nvar, 0, o.endcmp, o.mmlist, "MMLIST", 0, o.endlst,
                       o.tndlst, errmes);
  if (errmes.is_error()) return;
  // Shock letters are examined only after both closure lists are built, so a bad one stops the run
  // with those lists already filled. Only the shocked components are counted and listed.
  if (!count(cpshap, "CPSHAP", 'y', 'n', o.shcomp, {})) return;
  closure_lists::ssctl('y', ncol, 1, cpshap, nvar, cvcncp, nvar, 0, o.shcomp, o.mmlist, "MMLIST", 0, o.shlst,
                       o.tshlst, errmes);
}

}  // namespace complementarity
