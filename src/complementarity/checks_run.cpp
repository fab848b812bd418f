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
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "closure/component_statements.h"
#include "closure/list_forms.h"
#include "closure/run_tables.h"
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
#include "tables/qglg1.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textdata/krcta2.h"
#include "values/value_copies.h"

namespace complementarity {

namespace {

constexpr std::string_view tag = "QGCPSC";

void say(const std::string& s) { kr_output::out(s); }
bool stop(std::string_view text, termination::status_ref errmes, int type = termination::prog_err_id) {
  return termination::status_stop(tag, text, type, errmes);
}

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
  if (!argok) return !stop("E-ARGOK problem", errmes);
  if (ncmp != esize) return !stop("E-NCOMP/ESIZE problem", errmes);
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

}  // namespace

void qgcpsc(const checks_call& a, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto act = action_of(a.action);
  if (!act) {
    stop("E-Unexpected ACTION", errmes);
    return;
  }
  using A = check_action;
  const A action = *act;
  auto& cp = mvcomp::vars();
  auto& q = qbqgcom1::vars();
  auto& s1 = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  step_data::step_columns& step = a.step;
  const std::int32_t numcvc = s1.numcvc;
  std::int32_t ncol = 0;
  for (std::int32_t j = 1; j <= numcvc; ++j) ncol += at1(s1.cvcncp, j);
  auto& L = g_letters;
  if (L.xnenv.size() != static_cast<std::size_t>(ncol)) {
    L.xnenv.assign(static_cast<std::size_t>(ncol), 'n');
    L.shenv.assign(static_cast<std::size_t>(ncol), 'n');
  }
  const auto cvcncp = whole_c(s1.cvcncp);
  // The letters from the current lists.
  if (action == A::acc || (action == A::end_step && a.kstep == 1)) {
    closure_lists::ssltc('x', 'n', whole_c(s1.excmp), whole_c(m5.exlst), cvcncp, ncol,
                         numcvc, m5.mmlist, ncol, 1, L.xnenv, errmes);
    if (errmes.is_error()) return;
    closure_lists::ssltc('y', 'n', whole_c(s1.shcomp), step.shlst(), cvcncp, ncol, numcvc, m5.mmlist, ncol, 1,
                         L.shenv, errmes);
    if (errmes.is_error()) return;
  }
  // The state record.
  if (!cp.cpcst) {
    std::int32_t n = 0;
    for (std::int32_t k = 1; k <= cp.numcp; ++k) {
      const std::int32_t cvn = condensed_number(mvcomp::cpint_view()(4, k));
      if (cvn > 0) n += at1(s1.cvcncp, cvn);
    }
    cp.dcpcst = n;
    cp.cpcst.emplace(static_cast<std::size_t>(std::max(n, 1)), ' ');
  }
  bool wrsmei = false;
  if (action == A::end_subint) {
    wrsmei = a.nsint > 1 || a.autacc;
    if (wrsmei) say(R"(\\n Summary of state changes after accurate\\n   run for this subinterval:\\n)");
  } else if (action == A::end) {
    say(R"(\\n Summary of state changes over whole simulation:\\n)");
  } else if (action == A::rep_states) {
    say(R"(\\n In order to analyse this singularity problem, you may need\\n  to know the effective closure.)");
    say(R"( Because complementarity state changes affect this, below\\n  we list the pre-step states for all complementarities.\\n)");
  }
  const closure_run_tables::run_tables rt;
  if (rt.tables() == nullptr) {
    stop("E-Model tables not there", errmes);
    return;
  }
  const auto ci = mvcomp::cpint_view();
  std::vector<std::int32_t> cmpwk1(static_cast<std::size_t>(std::max(step.mmcomp(), 1)), 0);
  std::vector<std::int32_t> wk_bound(cmpwk1.size(), 0);
  bool cpacpr = false;
  std::int32_t cstsk = 0;
  const std::span<const float> prelev =
      (action == A::acc || action == A::end_subint) ? whole_c(m5.prelvi) : whole_c(m5.prelev);
  for (std::int32_t k = 1; k <= cp.numcp; ++k) {
    const cp_definition d = decode_definition(at1(cp.cpchar, k).view(), errmes);
    if (errmes.is_error()) return;
    const std::string name(fixed_text::trim_right(d.cpname));
    if (action == A::acc || action == A::end_subint || action == A::end) say(" [Processing complementarity " + name + ".]");
    cp_facts f;
    f.cpname = d.cpname;
    f.cpno = k;
    f.numcp = cp.numcp;
    f.cptp = d.cptp;
    f.cplbtp = d.cplbt;
    f.cpubtp = d.cpubt;
    f.cpstlv = d.cplbr;
    f.cpstuv = d.cpubr;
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
      const char s = status(at1(q.csdif, ci(row, k)));
      return (s == 'c' || s == 'b') && status(ci(diff_row, k)) == 'c';
    };
    ok = ok && bound_ok(f.lblevv, 5, 9) && bound_ok(f.ublevv, 6, 11);
    if (!ok) {
      say(R"(\\n A variable associated with a complementarity is \\n    not in the condensed system.)");
      stop("E-Var assoc with complementarity not in condensed", errmes);
      return;
    }
    const std::int32_t vcsn = ci(1, k), ecsn = ci(2, k);
    const std::int32_t acdim = at1(q.csnind, vcsn);
    if (at1(q.csnind, ecsn) != acdim) {
      stop("E-ADCIM problem", errmes);
      return;
    }
    std::vector<std::int32_t> sets;
    std::int64_t esize = 1;
    for (std::int32_t i = 0; i < acdim; ++i) {
      const std::int32_t sn = at1(table::vars().csstn, at1(q.csstnp, ecsn) + i);
      sets.push_back(sn);
      esize *= std::max(at1(q.ssz, sn), 0);
    }
    f.esize = static_cast<std::int32_t>(esize);
    f.cpvcvn = condensed_number(ci(3, k));
    f.cpecvn = condensed_number(ci(4, k));
    f.cpdcvn = condensed_number(ci(7, k));
    if (f.lblevv) f.ldcvn = condensed_number(ci(9, k));
    if (f.ublevv) f.udcvn = condensed_number(ci(11, k));
    if (acdim > 7) {
      stop("E-QGCPS1 is not implemented for ACDIM>7", errmes);
      return;
    }
    const auto n = static_cast<std::size_t>(f.esize);
    const bool current = action == A::end_step || action == A::rep_states;
    const bool post = action != A::rep_states;
    // The bounds of kind "a": levels bounds through their variable's
    // components, a plain coefficient's current values for both points.
    std::vector<double> lbpre, lbpst, ubpre, ubpst;
    const auto fill_bound = [&](bool is, char kind, std::int32_t row, bool levv, std::int32_t bcvn,
                                std::vector<double>& pre, std::vector<double>& pst, std::string_view what) {
      if (!is || kind != 'a') return true;
      const std::int32_t csn = ci(row, k);
      if (at1(q.csdif, csn) < 0) return !stop(row == 5 ? "E-Unexpected CSDIF for lower bound"
                                                      : "E-Unexpected CSDIF for upper bound", errmes);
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
      if (!expand(rt, bcvn, sets, f.esize, wk_bound, d.cpname, what, errmes)) return false;
      if (current) {
        const auto cur = coefficient_values(csn, false, errmes);
        if (errmes.is_error()) return false;
        for (std::size_t m = 0; m < n; ++m) pre[m] = cur[static_cast<std::size_t>(wk_bound[m] - 1)];
      } else {
        qgcplv(csn, true, f.esize, prelev, pre, 0,
               {whole_c(q.csdif), whole_c(q.vcstat), whole_c(q.ncp), whole_c(q.vclev)}, wk_bound, errmes);
        if (errmes.is_error()) return false;
      }
      if (post) {
        const auto upd = coefficient_values(csn, true, errmes);
        if (errmes.is_error()) return false;
        for (std::size_t m = 0; m < n; ++m) pst[m] = upd[static_cast<std::size_t>(wk_bound[m] - 1)];
      }
      return true;
    };
    if (!fill_bound(d.islb, d.cplbt, 5, f.lblevv, f.lbcvn, lbpre, lbpst, "Lower Bound ")) return;
    if (!fill_bound(d.isub, d.cpubt, 6, f.ublevv, f.ubcvn, ubpre, ubpst, "Upper Bound ")) return;
    // The variable, through its components, and the expression component by component.
    if (!expand(rt, f.cpvcvn, sets, f.esize, cmpwk1, d.cpname, "Variable ", errmes)) return;
    std::vector<double> c1pre(n, 0.0), c1pst(n, 0.0), e1pre(n, 0.0), e1pst(n, 0.0);
    const levels_tables lt{whole_c(q.csdif), whole_c(q.vcstat), whole_c(q.ncp), whole_c(q.vclev)};
    if (current) {
      const auto cv = coefficient_values(vcsn, false, errmes);
      if (errmes.is_error()) return;
      const auto ce = coefficient_values(ecsn, false, errmes);
      if (errmes.is_error()) return;
      for (std::size_t m = 0; m < n; ++m) {
        c1pre[m] = cv[static_cast<std::size_t>(cmpwk1[m] - 1)];
        e1pre[m] = ce[m];
      }
    } else {
      qgcplv(vcsn, true, f.esize, prelev, c1pre, 0, lt, cmpwk1, errmes);
      if (errmes.is_error()) return;
      qgcplv(ecsn, false, f.esize, prelev, e1pre, 0, lt, cmpwk1, errmes);
      if (errmes.is_error()) return;
    }
    if (post) {
      const auto uv = coefficient_values(vcsn, true, errmes);
      if (errmes.is_error()) return;
      const auto ue = coefficient_values(ecsn, true, errmes);
      if (errmes.is_error()) return;
      for (std::size_t m = 0; m < n; ++m) {
        c1pst[m] = uv[static_cast<std::size_t>(cmpwk1[m] - 1)];
        e1pst[m] = ue[m];
      }
    }
    // The closure check of the first step.
    const auto colbfc = whole_c(s1.colbfc);
    const auto cvname = [&](std::int32_t cvn) { return at1(s1.cvcnam, cvn).view(); };
    if (action == A::end_step && a.kstep == 1) {
      check_first_step_closure({.cpname = d.cpname, .vname = cvname(f.cpvcvn), .ename = cvname(f.cpecvn),
                                .dname = cvname(f.cpdcvn), .vpos = colbfc[static_cast<std::size_t>(f.cpvcvn - 1)],
                                .epos = colbfc[static_cast<std::size_t>(f.cpecvn - 1)],
                                .dpos = colbfc[static_cast<std::size_t>(f.cpdcvn - 1)], .esize = f.esize,
                                .cmpwk1 = cmpwk1, .xnenv = L.xnenv, .shenv = L.shenv},
                               errmes);
      if (errmes.is_error()) return;
    }
    // The state evaluation.
    const std::int32_t cvcno = f.cpvcvn;
    f.cpvcnm = at1(s1.cvclvn, cvcno).view();
    f.cpvltp = at1(s1.cvctp, f.cpvcvn);
    f.cpeltp = at1(s1.cvctp, f.cpecvn);
    f.cpeactol = at1(cp.cpeactol, k);
    f.cpbactol = at1(cp.cpbactol, k);
    f.pgdocpsim = a.pgdocpsim;
    f.wrsmei = wrsmei;
    f.kstep = action == A::end_step ? a.kstep : 0;
    f.cmpwk1 = std::span<const std::int32_t>(cmpwk1.data(), n);
    const auto* tables = rt.tables();
    f.args = [&, tables](std::int32_t comp) {
      std::string label(200, ' ');
      std::int32_t lchar = 0;
      const auto& t = *tables;
      krcta2(cvcno, cmpwk1[static_cast<std::size_t>(comp - 1)], t.numvc, t.numvc, t.vcnam, t.vcnind,
             static_cast<std::int32_t>(t.vcstn.size()), t.vcstn, static_cast<std::int32_t>(t.ssz.size()), t.stelst,
             t.ssz, t.elad, static_cast<std::int32_t>(t.stel.size()), t.stel, ",", true, label, lchar, errmes);
      label.resize(static_cast<std::size_t>(std::max(lchar, 0)));
      const std::size_t nm = fixed_text::trim_right(t.vcnam(cvcno)).size();
      return label.size() > nm ? label.substr(nm) : std::string();
    };
    std::vector<float> starr(action == A::end ? static_cast<std::size_t>((d.cptp == 'B' ? 10 : 8) * n) : 1, 0.0f);
    const cp_points pts{c1pre, e1pre, c1pst, e1pst, lbpre, ubpre, lbpst, ubpst};
    // Only the closure switch of "acc" reads and changes the shocks: the
    // totals of the accurate run's subinterval.
    std::int32_t tshock = step.tshock();
    const cp_closure cl{cvcncp, colbfc, whole(s1.excmp), whole(s1.endcmp), whole(s1.shcomp), L.xnenv, L.shenv,
                        action == A::acc ? step.totals() : std::span<float>(), tshock};
    const cp_outputs o{whole(cp.cpcst), cstsk, starr, cpacpr};
    qgcps1(action, f, pts, cl, o, errmes);
    step.tshock() = tshock;
    if (errmes.is_error()) return;
    if (action == A::end && acdim > 6) {
      stop("E-ACDIM=7 so cannot write CPINFO to SLC file", errmes);
      return;
    }
    if (action == A::end && qgslc::vars().slcop) {
      write_cpinfo(k, d, sets, f.esize, starr, errmes);
      if (errmes.is_error()) return;
    }
    cstsk += at1(s1.cvcncp, f.cpecvn);
  }
  // The end of the call.
  if (action == A::acc) {
    const auto nvar = numcvc;
    closure_lists::ssctl('x', ncol, 1, L.xnenv, nvar, cvcncp, nvar, 0, whole_c(s1.excmp), m5.mmlist, "MMLIST", 0,
                         whole(m5.exlst), m5.texlst, errmes);
    if (errmes.is_error()) return;
    closure_lists::ssctl('n', ncol, 1, L.xnenv, nvar, cvcncp, nvar, 0, whole_c(s1.endcmp), m5.mmlist, "MMLIST", 0,
                         whole(m5.endlst), m5.tndlst, errmes);
    if (errmes.is_error()) return;
    closure_lists::ssctl('y', ncol, 1, L.shenv, nvar, cvcncp, nvar, 0, whole_c(s1.shcomp), m5.mmlist, "MMLIST", 0,
                         whole(m5.shlst), m5.tshlst, errmes);
    if (errmes.is_error()) return;
    krrew(a.swkun, errmes);
    if (errmes.is_error()) return;
    std::string tempch(4, ' ');
    posfil(a.swkun, "SHCI", tempch, errmes);
    if (errmes.is_error()) return;
    wr1r1b(a.swkun, step.mmshk(), std::as_const(step).totals(), 1, step.tshock(), 8000, "    ", errmes);
    return;
  }
  if (action == A::rep_states) {
    say(R"(\\n End of pre-step state information which you may need\\n  in order to analyse this singularity problem.)");
    say(R"(\\n ** Earlier fatal error because LHS matrix is singular.)");
    say(R"( Search the LOG file from the top looking for "singular" in\\n  order to find the start of this very long error message. **\\n)");
    return;
  }
  // The end of the simulation closes the SLC file, its CPINFO headers written.
  if (action == A::end) {
    auto& slc = qgslc::vars();
    if (slc.slcop) {
      if (slc.delnewslc) {
        say("Closing and deleting new SLC file");
        clseq(slc.slcun, "delete", errmes);
      } else {
        krfnrp("SLC file", slc.slcun, errmes);
        if (errmes.is_error()) return;
        run_file_seal::seal(slc.slcun, errmes);
        if (errmes.is_error()) return;
        clnwhf(slc.slcun, "keep", errmes);
        slc.kpslc = true;
      }
      if (errmes.is_error()) return;
      slc.slcop = false;
    }
  }
  if ((action == A::end_subint || action == A::end) && cpacpr) {
    decision_facts df;
    df.autacc = a.autacc;
    df.pgdocp = a.pgdocp;
    df.cpsbef = cmf_settings::vars().cpsbef;
    df.kpsln = qglg1::vars().kpsln;
    df.slnun = qglg1::vars().slnop ? qgun1::vars().slnun : 0;
    df.cpalsc = a.cpalsc;
    bool ok = a.cpsiok ? *a.cpsiok : true;
    decide_after_problems(df, ok, errmes);
    if (a.cpsiok) *a.cpsiok = ok;
  }
}

}  // namespace complementarity
