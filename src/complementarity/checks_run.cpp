// The complementarity checks driver over the run's tables (qgcpsc).
#include "complementarity/checks_run.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "closure/component_statements.h"
#include "closure/list_forms.h"
#include "closure/run_tables.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/checks_driver.h"
#include "complementarity/state_checks.h"
#include "har_array/find_headers.h"
#include "har_array/har_put.h"
#include "har_array/new_files.h"
#include "har_array/seq_layout.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_file_seal.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textdata/krcta2.h"
#include "values/value_copies.h"

namespace complementarity {

namespace {

constexpr std::string_view tag = "QGCPSC";

using message_text::say;

// The closure letters and shock flags of all columns, filled from the lists
// at "acc" and on the first step, and changed by "acc" for the accurate run.
struct letters {
  std::vector<char> xnenv, shenv;
};
letters g_letters;
const bool g_registered = run_state::add_reset([] { g_letters = letters{}; });

template <typename T>
std::span<T> whole(std::optional<std::vector<T>>& a) {
  return a ? std::span<T>(*a) : std::span<T>();
}
template <typename T>
std::span<const T> whole_c(const std::optional<std::vector<T>>& a) {
  return a ? std::span<const T>(*a) : std::span<const T>();
}
template <typename T>
const T& at1(const std::optional<std::vector<T>>& a, std::int32_t i) {
  return (*a)[static_cast<std::size_t>(i - 1)];
}

// The condensed number of model variable v: the variables 1 .. v of status "c".
std::int32_t condensed_number(std::int32_t v) {
  const auto& q = qbqgcom1::vars();
  if (v < 1 || !q.vcstat) return 0;
  std::int32_t n = 0;
  for (std::int32_t i = 1; i <= v; ++i) {
    if (at1(q.vcstat, i) == 'c') ++n;
  }
  return at1(q.vcstat, v) == 'c' ? n : 0;
}

// Number of values of coefficient csno (the product of its argument sets' sizes).
std::int64_t values_of(std::int32_t csno) {
  const auto& q = qbqgcom1::vars();
  const auto& t = table::vars();
  std::int64_t n = 1;
  const std::int32_t first = at1(q.csstnp, csno);
  for (std::int32_t i = 0; i < at1(q.csnind, csno); ++i) n *= std::max(at1(q.ssz, at1(t.csstn, first + i)), 0);
  return n;
}

// The components of the coefficient held as levels by condensed variable cvn
// that the complementarity's components stand for, in the order of the
// complementarity's sets (first fastest); false after a stop.
bool expand(const closure_run_tables::run_tables& rt, std::int32_t cvn, std::span<const std::int32_t> sets,
            std::int32_t esize, std::span<std::int32_t> cmpwk1, std::string_view cpname, std::string_view what,
            termination::status_ref errmes) {
  const auto& s1 = mvinc1::sim();
  const std::string name(fixed_text::trim_right(at1(s1.cvclvn, cvn).view()));
  const std::vector<std::string> arge(sets.size());
  std::int32_t ncmp = 0;
  bool argok = false, isinc = false;
  clcmpa(name, component_statements::max_arguments, static_cast<std::int32_t>(sets.size()), sets, arge, *rt.tables(),
         static_cast<std::int32_t>(cmpwk1.size()), "MMCOMP", 0, cmpwk1, ncmp, true, nullptr, argok, isinc,
         errmes);
  if (errmes.is_error()) return false;
  if (!argok) return !termination::status_stop(tag, "E-ARGOK problem", termination::prog_err_id, errmes);
  if (ncmp != esize) return !termination::status_stop(tag, "E-NCOMP/ESIZE problem", termination::prog_err_id, errmes);
  if (!strictly_increasing(cmpwk1.first(static_cast<std::size_t>(esize)))) {
    report_element_order(cpname, static_cast<std::int32_t>(sets.size()), std::string(what) + "\"" + name, errmes);
    return false;
  }
  return true;
}

// The values of coefficient csno (current or updated), widened.
std::vector<double> coefficient_values(std::int32_t csno, bool updated, termination::status_ref errmes) {
  const std::int64_t n = values_of(csno);
  std::vector<double> out(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0);
  value_copies::qgcuvtvsd("qg", "cs", csno, updated, 0, {}, 1, true, n, out, 1, 0, {}, 1, errmes);
  return out;
}

// The CPINFO header of complementarity k on the SLC file: the information
// of each component (blocks of esize values) labelled with the
// complementarity's sets and elements and the labels of the blocks.
void write_cpinfo(std::int32_t k, const cp_definition& d, std::span<const std::int32_t> sets, std::int32_t esize,
                  std::span<const float> starr, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& el = mvinc3::vars();
  const std::vector<std::string> labels = cpinfo_labels(d.cptp, qgdebg::is_on(qgdebg::cpinfo_by_point));
  const auto acdim = static_cast<std::int32_t>(sets.size());
  std::vector<std::string> names, set_names;
  std::vector<std::int32_t> elno, elad;
  std::string stelst;
  putheaders::sizes7 dims{1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t i = 0; i < acdim; ++i) {
    const std::int32_t sn = sets[static_cast<std::size_t>(i)];
    const std::int32_t size = at1(q.ssz, sn);
    set_names.emplace_back(fixed_text::trim_right(at1(q.stnam, sn).view()));
    stelst += at1(q.stelst, sn);
    elno.push_back(size);
    elad.push_back(static_cast<std::int32_t>(names.size()) + 1);
    dims[static_cast<std::size_t>(i)] = size;
    const std::int32_t first = at1(q.stadd, sn);
    for (std::int32_t e = 0; e < size; ++e) {
      const std::int64_t at = static_cast<std::int64_t>(first) + e;
      names.push_back(el.stel && at >= 1 && static_cast<std::size_t>(at) <= el.stel->size()
                          ? fixed_text::pad((*el.stel)[static_cast<std::size_t>(at - 1)].view(), 12)
                          : std::string(12, ' '));
    }
  }
  set_names.emplace_back("$CPINFO");
  stelst += 'k';
  elno.push_back(static_cast<std::int32_t>(labels.size()));
  elad.push_back(static_cast<std::int32_t>(names.size()) + 1);
  dims[static_cast<std::size_t>(acdim)] = static_cast<std::int64_t>(labels.size());
  for (const auto& l : labels) names.push_back(fixed_text::pad(l, 12));
  const std::vector<std::string_view> stname(set_names.begin(), set_names.end());
  const std::vector<std::string_view> stel(names.begin(), names.end());
  const putheaders::sizes7 start{1, 1, 1, 1, 1, 1, 1};
  const std::string csname = d.cpname.substr(0, 12);
  (void)esize;
  putheaders::put7re(qgslc::vars().slcun, cpinfo_header(k), starr, dims, start, dims, true, true, acdim + 1, csname,
                     true, acdim + 1, stname, stelst, elno, elad, static_cast<std::int32_t>(names.size()), stel,
                     cpinfo_long_name(d.cpname), false, errmes);
}

using A = check_action;

// What the steps of qgcpsc share: the call, the sizes of the condensed
// system, the letters, the run's tables and the work arrays of the
// complementarities, and what the checks of one hand on to the next and to
// the end of the call.
struct cpsc_state {
  const checks_call& a;
  A action;
  step_data::step_columns& step;
  termination::status_ref errmes;
  letters& L = g_letters;
  std::int32_t numcvc = 0;
  std::int32_t ncol = 0;  // the columns of the condensed system
  std::span<const std::int32_t> cvcncp;
  bool wrsmei = false;  // the summary of state changes is written
  std::optional<closure_run_tables::run_tables> rt;  // the model's tables, looked at once the letters are made
  std::vector<std::int32_t> cmpwk1, wk_bound;  // the components of the variable and of a levels bound
  std::span<const float> prelev;              // the levels at the start of the step or subinterval
  bool cpacpr = false;                        // a complementarity reported a problem
  std::int32_t cstsk = 0;                     // the states written so far
};

// One complementarity while it is checked: its definition, the facts the
// state checks take, the sets of its expression, and its values before and
// after.
struct one_complementarity {
  std::int32_t k = 0;
  cp_definition d;
  cp_facts f;
  std::int32_t vcsn = 0, ecsn = 0, acdim = 0;
  std::vector<std::int32_t> sets;
  std::size_t n = 0;
  bool current = false;  // the values of now ("end-step", "rep-states"), not from the levels
  bool post = false;     // the values after the step too
  std::vector<double> lbpre, lbpst, ubpre, ubpst;
  std::vector<double> c1pre, c1pst, e1pre, e1pst;
};

// The sizes of the condensed system, and the letters from the current lists
// ("acc" and the end of the first step).
bool letters_from_lists(cpsc_state& s) {
  const auto& s1 = mvinc1::sim();
  const auto& m5 = mvinc5::vars();
  s.numcvc = s1.numcvc;
  for (std::int32_t j = 1; j <= s.numcvc; ++j) s.ncol += at1(s1.cvcncp, j);
  letters& L = s.L;
  if (L.xnenv.size() != static_cast<std::size_t>(s.ncol)) {
    L.xnenv.assign(static_cast<std::size_t>(s.ncol), 'n');
    L.shenv.assign(static_cast<std::size_t>(s.ncol), 'n');
  }
  s.cvcncp = whole_c(s1.cvcncp);
  if (s.action == A::acc || (s.action == A::end_step && s.a.kstep == 1)) {
    closure_lists::ssltc('x', 'n', whole_c(s1.excmp), whole_c(m5.exlst), s.cvcncp, s.ncol, s.numcvc, m5.mmlist, s.ncol,
                         1, L.xnenv, s.errmes);
    if (s.errmes.is_error()) return false;
    closure_lists::ssltc('y', 'n', whole_c(s1.shcomp), std::as_const(s.step).shlst(), s.cvcncp, s.ncol, s.numcvc,
                         m5.mmlist, s.ncol, 1, L.shenv, s.errmes);
    if (s.errmes.is_error()) return false;
  }
  return true;
}

// The state record, made on the first call; the heading of the summary.
void state_record_and_heading(cpsc_state& s) {
  auto& cp = mvcomp::vars();
  if (!cp.cpcst) {
    std::int32_t n = 0;
    for (std::int32_t k = 1; k <= cp.numcp; ++k) {
      const std::int32_t cvn = condensed_number(mvcomp::cpint_view()(4, k));
      if (cvn > 0) n += at1(mvinc1::sim().cvcncp, cvn);
    }
    cp.dcpcst = n;
    cp.cpcst.emplace(static_cast<std::size_t>(std::max(n, 1)), ' ');
  }
  if (s.action == A::end_subint) {
    s.wrsmei = s.a.nsint > 1 || s.a.autacc;
    if (s.wrsmei) say(R"(\\n Summary of state changes after accurate\\n   run for this subinterval:\\n)");
  } else if (s.action == A::end) {
    say(R"(\\n Summary of state changes over whole simulation:\\n)");
  } else if (s.action == A::rep_states) {
    say(R"(\\n In order to analyse this singularity problem, you may need\\n  to know the effective closure.)");
    say(R"( Because complementarity state changes affect this, below\\n  we list the pre-step states for all complementarities.\\n)");
  }
}

// The model's tables and the work arrays of the complementarities.
bool work_arrays(cpsc_state& s) {
  s.rt.emplace();
  if (s.rt->tables() == nullptr) {
    termination::status_stop(tag, "E-Model tables not there", termination::prog_err_id, s.errmes);
    return false;
  }
  s.cmpwk1.assign(static_cast<std::size_t>(std::max(std::as_const(s.step).mmcomp(), 1)), 0);
  s.wk_bound.assign(s.cmpwk1.size(), 0);
  const auto& m5 = mvinc5::vars();
  s.prelev = (s.action == A::acc || s.action == A::end_subint) ? whole_c(m5.prelvi) : whole_c(m5.prelev);
  return true;
}

// Complementarity c.k: its definition, its variables (which must be in the
// condensed system), its sets and size.
bool definition(const cpsc_state& s, one_complementarity& c) {
  auto& cp = mvcomp::vars();
  const auto& q = qbqgcom1::vars();
  const std::int32_t k = c.k;
  c.d = decode_definition(at1(cp.cpchar, k).view(), s.errmes);
  if (s.errmes.is_error()) return false;
  const cp_definition& d = c.d;
  cp_facts& f = c.f;
  const std::string name(fixed_text::trim_right(d.cpname));
  if (s.action == A::acc || s.action == A::end_subint || s.action == A::end)
    say(" [Processing complementarity " + name + ".]");
  f.cpname = d.cpname;
  f.cpno = k;
  f.numcp = cp.numcp;
  f.cptp = d.cptp;
  f.cplbtp = d.cplbt;
  f.cpubtp = d.cpubt;
  f.cpstlv = d.cplbr;
  f.cpstuv = d.cpubr;
  const auto ci = mvcomp::cpint_view();
  const auto levels_bound = [&](bool is, char kind, std::int32_t row, bool& levv, std::int32_t& bcvn) {
    if (!is || kind != 'a') return;
    const std::int32_t csn = ci(row, k);
    if (at1(q.csdif, csn) > 0) {
      levv = true;
      bcvn = condensed_number(at1(q.csdif, csn));
    }
  };
  levels_bound(d.islb, d.cplbt, 5, f.lblevv, f.lbcvn);
  levels_bound(d.isub, d.cpubt, 6, f.ublevv, f.ubcvn);
  // The variables must be in the condensed system.
  const auto status = [&](std::int32_t v) { return v >= 1 ? at1(q.vcstat, v) : ' '; };
  bool ok = status(ci(3, k)) == 'c' && status(ci(4, k)) == 'c' && status(ci(7, k)) == 'c';
  const auto bound_ok = [&](bool levv, std::int32_t row, std::int32_t diff_row) {
    if (!levv) return true;
    const char st = status(at1(q.csdif, ci(row, k)));
    return (st == 'c' || st == 'b') && status(ci(diff_row, k)) == 'c';
  };
  ok = ok && bound_ok(f.lblevv, 5, 9) && bound_ok(f.ublevv, 6, 11);
  if (!ok) {
    say(R"(\\n A variable associated with a complementarity is \\n    not in the condensed system.)");
    termination::status_stop(tag, "E-Var assoc with complementarity not in condensed", termination::prog_err_id,
                             s.errmes);
    return false;
  }
  c.vcsn = ci(1, k);
  c.ecsn = ci(2, k);
  c.acdim = at1(q.csnind, c.vcsn);
  if (at1(q.csnind, c.ecsn) != c.acdim) {
    termination::status_stop(tag, "E-ADCIM problem", termination::prog_err_id, s.errmes);
    return false;
  }
  std::int64_t esize = 1;
  for (std::int32_t i = 0; i < c.acdim; ++i) {
    const std::int32_t sn = at1(table::vars().csstn, at1(q.csstnp, c.ecsn) + i);
    c.sets.push_back(sn);
    esize *= std::max(at1(q.ssz, sn), 0);
  }
  f.esize = static_cast<std::int32_t>(esize);
  f.cpvcvn = condensed_number(ci(3, k));
  f.cpecvn = condensed_number(ci(4, k));
  f.cpdcvn = condensed_number(ci(7, k));
  if (f.lblevv) f.ldcvn = condensed_number(ci(9, k));
  if (f.ublevv) f.udcvn = condensed_number(ci(11, k));
  if (c.acdim > 7) {
    termination::status_stop(tag, "E-QGCPS1 is not implemented for ACDIM>7", termination::prog_err_id, s.errmes);
    return false;
  }
  c.n = static_cast<std::size_t>(f.esize);
  c.current = s.action == A::end_step || s.action == A::rep_states;
  c.post = s.action != A::rep_states;
  return true;
}

// A bound of kind "a" (row 5 the lower, 6 the upper): a levels bound through
// its variable's components, a plain coefficient's current values for both
// points.
bool bound_values(cpsc_state& s, const one_complementarity& c, bool is, char kind, std::int32_t row, bool levv,
                  std::int32_t bcvn, std::vector<double>& pre, std::vector<double>& pst, std::string_view what) {
  if (!is || kind != 'a') return true;
  const auto& q = qbqgcom1::vars();
  const termination::status_ref errmes = s.errmes;
  const std::size_t n = c.n;
  const std::int32_t csn = mvcomp::cpint_view()(row, c.k);
  if (at1(q.csdif, csn) < 0)
    return !termination::status_stop(
        tag, row == 5 ? "E-Unexpected CSDIF for lower bound" : "E-Unexpected CSDIF for upper bound",
        termination::prog_err_id, errmes);
  pre.assign(n, 0.0);
  pst.assign(n, 0.0);
  if (!levv) {
    // Component m of the complementarity is value m of the coefficient,
    // whose sets are the complementarity's.
    const auto cur = coefficient_values(csn, false, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t m = 0; m < n; ++m) pre[m] = pst[m] = m < cur.size() ? cur[m] : 0.0;
    return true;
  }
  if (!expand(*s.rt, bcvn, c.sets, c.f.esize, s.wk_bound, c.d.cpname, what, errmes)) return false;
  if (c.current) {
    const auto cur = coefficient_values(csn, false, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t m = 0; m < n; ++m) pre[m] = cur[static_cast<std::size_t>(s.wk_bound[m] - 1)];
  } else {
    qgcplv(csn, true, c.f.esize, s.prelev, pre, 0,
           {whole_c(q.csdif), whole_c(q.vcstat), whole_c(q.ncp), whole_c(q.vclev)}, s.wk_bound, errmes);
    if (errmes.is_error()) return false;
  }
  if (c.post) {
    const auto upd = coefficient_values(csn, true, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t m = 0; m < n; ++m) pst[m] = upd[static_cast<std::size_t>(s.wk_bound[m] - 1)];
  }
  return true;
}

// The variable, through its components, and the expression component by
// component, before and (but for "rep-states") after.
bool variable_and_expression(cpsc_state& s, one_complementarity& c) {
  const auto& q = qbqgcom1::vars();
  const termination::status_ref errmes = s.errmes;
  const std::size_t n = c.n;
  const std::vector<std::int32_t>& cmpwk1 = s.cmpwk1;
  if (!expand(*s.rt, c.f.cpvcvn, c.sets, c.f.esize, s.cmpwk1, c.d.cpname, "Variable ", errmes)) return false;
  c.c1pre.assign(n, 0.0);
  c.c1pst.assign(n, 0.0);
  c.e1pre.assign(n, 0.0);
  c.e1pst.assign(n, 0.0);
  const levels_tables lt{whole_c(q.csdif), whole_c(q.vcstat), whole_c(q.ncp), whole_c(q.vclev)};
  if (c.current) {
    const auto cv = coefficient_values(c.vcsn, false, errmes);
    if (errmes.is_error()) return false;
    const auto ce = coefficient_values(c.ecsn, false, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t m = 0; m < n; ++m) {
      c.c1pre[m] = cv[static_cast<std::size_t>(cmpwk1[m] - 1)];
      c.e1pre[m] = ce[m];
    }
  } else {
    qgcplv(c.vcsn, true, c.f.esize, s.prelev, c.c1pre, 0, lt, cmpwk1, errmes);
    if (errmes.is_error()) return false;
    qgcplv(c.ecsn, false, c.f.esize, s.prelev, c.e1pre, 0, lt, cmpwk1, errmes);
    if (errmes.is_error()) return false;
  }
  if (c.post) {
    const auto uv = coefficient_values(c.vcsn, true, errmes);
    if (errmes.is_error()) return false;
    const auto ue = coefficient_values(c.ecsn, true, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t m = 0; m < n; ++m) {
      c.c1pst[m] = uv[static_cast<std::size_t>(cmpwk1[m] - 1)];
      c.e1pst[m] = ue[m];
    }
  }
  return true;
}

// The closure check of the first step.
bool first_step_closure(const cpsc_state& s, const one_complementarity& c) {
  if (!(s.action == A::end_step && s.a.kstep == 1)) return true;
  const auto& s1 = mvinc1::sim();
  const auto colbfc = whole_c(s1.colbfc);
  const auto cvname = [&](std::int32_t cvn) { return at1(s1.cvcnam, cvn).view(); };
  const cp_facts& f = c.f;
  check_first_step_closure({.cpname = c.d.cpname, .vname = cvname(f.cpvcvn), .ename = cvname(f.cpecvn),
                            .dname = cvname(f.cpdcvn), .vpos = colbfc[static_cast<std::size_t>(f.cpvcvn - 1)],
                            .epos = colbfc[static_cast<std::size_t>(f.cpecvn - 1)],
                            .dpos = colbfc[static_cast<std::size_t>(f.cpdcvn - 1)], .esize = f.esize,
                            .cmpwk1 = s.cmpwk1, .xnenv = s.L.xnenv, .shenv = s.L.shenv},
                           s.errmes);
  return !s.errmes.is_error();
}

// The state evaluation of the complementarity (which, at "acc", switches
// the closure), and its CPINFO header at the end of the simulation.
bool evaluate_states(cpsc_state& s, one_complementarity& c) {
  const auto& cp = mvcomp::vars();
  auto& s1 = mvinc1::sim();
  const termination::status_ref errmes = s.errmes;
  const std::int32_t k = c.k;
  const std::size_t n = c.n;
  cp_facts& f = c.f;
  const std::int32_t cvcno = f.cpvcvn;
  f.cpvcnm = at1(s1.cvclvn, cvcno).view();
  f.cpvltp = at1(s1.cvctp, f.cpvcvn);
  f.cpeltp = at1(s1.cvctp, f.cpecvn);
  f.cpeactol = at1(cp.cpeactol, k);
  f.cpbactol = at1(cp.cpbactol, k);
  f.pgdocpsim = s.a.pgdocpsim;
  f.wrsmei = s.wrsmei;
  f.kstep = s.action == A::end_step ? s.a.kstep : 0;
  f.cmpwk1 = std::span<const std::int32_t>(s.cmpwk1.data(), n);
  const auto* tables = s.rt->tables();
  f.args = [&s, cvcno, tables](std::int32_t comp) {
    std::string label(200, ' ');
    std::int32_t lchar = 0;
    const auto& t = *tables;
    krcta2(cvcno, s.cmpwk1[static_cast<std::size_t>(comp - 1)], t.numvc, t.numvc, t.vcnam, t.vcnind,
           static_cast<std::int32_t>(t.vcstn.size()), t.vcstn, static_cast<std::int32_t>(t.ssz.size()), t.stelst,
           t.ssz, t.elad, static_cast<std::int32_t>(t.stel.size()), t.stel, ",", true, label, lchar, s.errmes);
    label.resize(static_cast<std::size_t>(std::max(lchar, 0)));
    const std::size_t nm = fixed_text::trim_right(t.vcnam(cvcno)).size();
    return label.size() > nm ? label.substr(nm) : std::string();
  };
  std::vector<float> starr(s.action == A::end ? static_cast<std::size_t>((c.d.cptp == 'B' ? 10 : 8) * n) : 1, 0.0f);
  const cp_points pts{c.c1pre, c.e1pre, c.c1pst, c.e1pst, c.lbpre, c.ubpre, c.lbpst, c.ubpst};
  // Only the closure switch of "acc" reads and changes the shocks: the
  // totals of the accurate run's subinterval.
  step_data::step_columns& step = s.step;
  std::int32_t tshock = step.tshock();
  const cp_closure cl{s.cvcncp, whole_c(s1.colbfc), whole(s1.excmp), whole(s1.endcmp), whole(s1.shcomp), s.L.xnenv,
                      s.L.shenv, s.action == A::acc ? step.totals() : std::span<float>(), tshock};
  const cp_outputs o{whole(mvcomp::vars().cpcst), s.cstsk, starr, s.cpacpr};
  qgcps1(s.action, f, pts, cl, o, errmes);
  step.tshock() = tshock;
  if (errmes.is_error()) return false;
  if (s.action == A::end && c.acdim > 6) {
    termination::status_stop(tag, "E-ACDIM=7 so cannot write CPINFO to SLC file", termination::prog_err_id, errmes);
    return false;
  }
  if (s.action == A::end && qgslc::vars().slcop) {
    write_cpinfo(k, c.d, c.sets, f.esize, starr, errmes);
    if (errmes.is_error()) return false;
  }
  s.cstsk += at1(s1.cvcncp, f.cpecvn);
  return true;
}

// Complementarity k, checked.
bool check_one(cpsc_state& s, std::int32_t k) {
  one_complementarity c;
  c.k = k;
  if (!definition(s, c)) return false;
  cp_facts& f = c.f;
  if (!bound_values(s, c, c.d.islb, c.d.cplbt, 5, f.lblevv, f.lbcvn, c.lbpre, c.lbpst, "Lower Bound ")) return false;
  if (!bound_values(s, c, c.d.isub, c.d.cpubt, 6, f.ublevv, f.ubcvn, c.ubpre, c.ubpst, "Upper Bound ")) return false;
  return variable_and_expression(s, c) && first_step_closure(s, c) && evaluate_states(s, c);
}

// "acc": the closure and shocks of the accurate run, from the letters the
// closure switches changed, and its shocks on the shock work file.
void accurate_run_closure(cpsc_state& s) {
  const auto& s1 = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  step_data::step_columns& step = s.step;
  const termination::status_ref errmes = s.errmes;
  const letters& L = s.L;
  const std::int32_t nvar = s.numcvc, ncol = s.ncol;
  closure_lists::ssctl('x', ncol, 1, L.xnenv, nvar, s.cvcncp, nvar, 0, whole_c(s1.excmp), m5.mmlist, "MMLIST", 0,
                       whole(m5.exlst), m5.texlst, errmes);
  if (errmes.is_error()) return;
  closure_lists::ssctl('n', ncol, 1, L.xnenv, nvar, s.cvcncp, nvar, 0, whole_c(s1.endcmp), m5.mmlist, "MMLIST", 0,
                       whole(m5.endlst), m5.tndlst, errmes);
  if (errmes.is_error()) return;
  closure_lists::ssctl('y', ncol, 1, L.shenv, nvar, s.cvcncp, nvar, 0, whole_c(s1.shcomp), m5.mmlist, "MMLIST", 0,
                       whole(m5.shlst), m5.tshlst, errmes);
  if (errmes.is_error()) return;
  krrew(s.a.swkun, errmes);
  if (errmes.is_error()) return;
  std::string tempch(4, ' ');
  posfil(s.a.swkun, "SHCI", tempch, errmes);
  if (errmes.is_error()) return;
  wr1r1b(s.a.swkun, step.mmshk(), std::as_const(step).totals(), 1, step.tshock(), 8000, "    ", errmes);
}

// The end of the simulation closes the SLC file, its CPINFO headers written.
bool close_slc(const cpsc_state& s) {
  auto& slc = qgslc::vars();
  if (!slc.slcop) return true;
  const termination::status_ref errmes = s.errmes;
  if (slc.delnewslc) {
    say("Closing and deleting new SLC file");
    clseq(slc.slcun, "delete", errmes);
  } else {
    krfnrp("SLC file", slc.slcun, errmes);
    if (errmes.is_error()) return false;
    run_file_seal::seal(slc.slcun, errmes);
    if (errmes.is_error()) return false;
    clnwhf(slc.slcun, "keep", errmes);
    slc.kpslc = true;
  }
  if (errmes.is_error()) return false;
  slc.slcop = false;
  return true;
}

// After a problem at the end of a subinterval or of the simulation: whether
// to go on, to shorten the subinterval or to stop.
void decide(const cpsc_state& s) {
  const checks_call& a = s.a;
  decision_facts df;
  df.autacc = a.autacc;
  df.pgdocp = a.pgdocp;
  df.cpsbef = cmf_settings::vars().cpsbef;
  df.kpsln = qglg1::vars().kpsln;
  df.slnun = qglg1::vars().slnop ? qgun1::vars().slnun : 0;
  df.cpalsc = a.cpalsc;
  bool ok = a.cpsiok ? *a.cpsiok : true;
  decide_after_problems(df, ok, s.errmes);
  if (a.cpsiok) *a.cpsiok = ok;
}

}  // namespace

void qgcpsc(const checks_call& a, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto act = action_of(a.action);
  if (!act) {
    termination::status_stop(tag, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  cpsc_state s{.a = a, .action = *act, .step = a.step, .errmes = errmes};
  if (!letters_from_lists(s)) return;
  state_record_and_heading(s);
  if (!work_arrays(s)) return;
  for (std::int32_t k = 1; k <= mvcomp::vars().numcp; ++k) {
    if (!check_one(s, k)) return;
  }
  // The end of the call.
  if (s.action == A::acc) return accurate_run_closure(s);
  if (s.action == A::rep_states) {
    say(R"(\\n End of pre-step state information which you may need\\n  in order to analyse this singularity problem.)");
    say(R"(\\n ** Earlier fatal error because LHS matrix is singular.)");
    say(R"( Search the LOG file from the top looking for "singular" in\\n  order to find the start of this very long error message. **\\n)");
    return;
  }
  if (s.action == A::end && !close_slc(s)) return;
  if ((s.action == A::end_subint || s.action == A::end) && s.cpacpr) decide(s);
}

}  // namespace complementarity
