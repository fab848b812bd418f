// Combining passes, compounding subintervals and the ENS/PNS work files.
#include "multistep/pass_combination.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "textnum/fp_random.h"
#include "base/krbas1.h"
#include "textnum/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "multistep/work_records.h"
#include "startup/arith_checks.h"
#include "tables/memory_sharing.h"
#include "tables/sim_work_arrays.h"

namespace pass_combination {

namespace {

constexpr std::string_view cbsl_tag = "QGCBSL";
constexpr std::string_view wnch_tag = "QGWNCH";
constexpr std::string_view cbs2_tag = "QGCBS2";
constexpr std::string_view ceps_tag = "QGCEPS";
constexpr std::string_view esl_tag = "QGESL";

bool leapfrog_method(std::string_view method) {
  const std::string m(fixed_text::trim_right(method));
  return m == "midpt" || m == "gragg";
}

bool euler_method(std::string_view method) { return fixed_text::trim_right(method) == "euler"; }

// The columns of one variable are combined in runs of at most this many
// components, each followed by one look at the floating-point flags.
constexpr std::int32_t run_length = 2048;

// A run of columns combined with one test of the floating-point flags. The
// fast walk combines every component of the run without a check; when it
// raised a flag (or a flag was left raised before it), the run's columns are
// put back as they were and walked again component by component, each
// checked and labelled as it is combined, so that every faulty component is
// reported as if each had been checked on its own.
class checked_runs {
 public:
  // Whether the next run must take the careful walk at once: a flag left
  // raised, or the integer-overflow flag, which every check reports again.
  bool careful() const { return pending_ || krbas1::vars().intarithproblem; }

  // Keeps columns [first, first + n) of each vector for put_back().
  void save(std::initializer_list<float*> columns, std::int32_t n) {
    saved_.clear();
    for (float* c : columns) saved_.insert(saved_.end(), c, c + n);
  }
  void put_back(std::initializer_list<float*> columns, std::int32_t n) {
    const float* from = saved_.data();
    for (float* c : columns) {
      std::copy(from, from + n, c);
      from += n;
    }
  }
  // After a fast walk: true when it stands; false when it raised a flag,
  // which is then cleared for the careful walk.
  bool fast_walk_stands() {
    if (!raised()) return true;
    m_ieee::reset_ieee();
    return false;
  }
  // After a careful walk: what it left raised carries to the next run.
  void careful_walk_done() { pending_ = raised(); }

 private:
  static bool raised() {
    m_ieee::testflag();
    const auto& f = m_ieee::vars().flags;
    return f[0] || f[1] || f[2];
  }
  bool pending_ = false;
  std::vector<float> saved_;
};

// The change-variable test of qgwnch, without its reports.
bool change_warning_due(double sol1, double sol2) {
  const double total = std::fabs(sol1) + std::fabs(sol2);
  return total >= 100.0 && std::fabs(sol1 * sol2) / 100.0 >= 100.0 * total;
}

// What the fast walk over a run found: the first component due a
// change-variable warning (-1 for none) and whether a tested value reached
// -100.
struct fast_outcome {
  std::int32_t warn_at = -1;
  double warn_sol1 = 0.0, warn_sol2 = 0.0;
  bool minus_hundred = false;
};

// How a run is combined: the variable's type tp, the method (euler, leap,
// closing: the leapfrog's closing step), cprdos, and whether the walk looks
// for the change-variable warning.
struct walk_kind {
  char tp;
  bool euler, leap, closing, cprdos, look_for_warning;
};

// The run's columns: cs the slot being combined, tot the slot of the total
// (cs itself for the total), ps the leapfrog slot, ful the pass solution,
// cpm the totals of the change test (with cprdos).
struct walk_columns {
  float* cs;
  const float* tot;
  float* ps;
  const float* ful;
  const float* cpm;
};

// The fast walk over n components of one variable: the same arithmetic, in
// the same order, as the component-by-component combination of qgcbsl.
fast_outcome fast_walk(const walk_kind& kind, const walk_columns& cols, std::int32_t n) {
  const char tp = kind.tp;
  const bool euler = kind.euler, leap = kind.leap, closing = kind.closing, cprdos = kind.cprdos,
             look_for_warning = kind.look_for_warning;
  float* const cs = cols.cs;
  const float* const tot = cols.tot;
  float* const ps = cols.ps;
  const float* const ful = cols.ful;
  const float* const cpm = cols.cpm;
  fast_outcome out;
  for (std::int32_t j = 0; j < n; ++j) {
    const double sv = ful[j];
    if (look_for_warning && out.warn_at < 0) {
      const double sol1 = euler && cprdos ? static_cast<double>(cpm[j]) : static_cast<double>(tot[j]);
      if (change_warning_due(sol1, sv)) {
        out.warn_at = j;
        out.warn_sol1 = sol1;
        out.warn_sol2 = sv;
      }
    }
    const double c = cs[j];
    const double total = tot[j];  // before this slot's update
    if (tp == 'p') {
      float updated = 0.0f;
      if (euler) {
        const double tprime = cprdos ? static_cast<double>(cpm[j]) : total;
        updated = static_cast<float>((c + sv) + sv * tprime / 100.0);
      } else if (leap) {
        const double p = ps[j];
        updated = closing ? static_cast<float>(0.5 * (p + c + sv + sv * total / 100.0))
                          : static_cast<float>((p + 2.0 * sv) + 2.0 * sv * total / 100.0);
        ps[j] = static_cast<float>(c);
      }
      cs[j] = updated;
      // Euler tests the slot's new value; midpoint and Gragg the total as it
      // stands now.
      const double tested = euler ? static_cast<double>(cs[j]) : static_cast<double>(tot[j]);
      if (tested <= -100.0) out.minus_hundred = true;
    } else if (euler) {
      cs[j] = static_cast<float>(c) + static_cast<float>(sv);
    } else if (leap) {
      const float p = ps[j];
      cs[j] = closing ? static_cast<float>(0.5 * (static_cast<double>(p) + c + sv)) : p + 2.0f * static_cast<float>(sv);
      ps[j] = static_cast<float>(c);
    }
  }
  return out;
}

}  // namespace

void qgcbsl(const combine_args& a, const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(cbsl_tag);
  kraprw("before calling subroutine QGCBSL", " ", errmes);
  if (errmes.is_error()) return;
  if (a.cprdos && !euler_method(a.method)) {
    termination::status_stop(cbsl_tag, "E-Expect CPRDOS false except for Euler", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t s = a.ksubto;
  const std::int32_t k = a.kmstsl;
  if (a.kstepa == 1) {
    if (k == 1) *a.tbcol = static_cast<std::int32_t>(result_columns::column_count(t));
    for (std::int32_t c = 1; c <= *a.tbcol; ++c) a.mstsol(c, s, k) = a.fulsol[static_cast<std::size_t>(c - 1)];
    if (leapfrog_method(a.method))
      for (std::int32_t c = 1; c <= *a.tbcol; ++c) a.lstsol(c, s) = 0.0f;
    return;
  }
  const bool leap = leapfrog_method(a.method);
  const bool euler = euler_method(a.method);
  const bool closing = a.kstep > a.nstep;
  // The total the change-variable test compares with, before this pass.
  auto compared_total = [&](std::int32_t col) {
    return a.cprdos ? static_cast<double>(a.cpmsol[static_cast<std::size_t>(col - 1)])
                    : static_cast<double>(a.mstsol(col, 1, k));
  };
  // Combines column col of a variable of type tp (p or c); sets scpvoc.
  auto combine = [&](std::int32_t col, char tp) {
    const double sv = a.fulsol[static_cast<std::size_t>(col - 1)];
    const double c = a.mstsol(col, s, k);
    const double total = a.mstsol(col, 1, k);  // before this slot's update
    if (tp == 'p') {
      const double tprime = a.cprdos ? static_cast<double>(a.cpmsol[static_cast<std::size_t>(col - 1)]) : total;
      float updated = 0.0f;
      if (euler) {
        updated = static_cast<float>((c + sv) + sv * tprime / 100.0);
      } else if (leap) {
        const double p = a.lstsol(col, s);
        updated = closing ? static_cast<float>(0.5 * (p + c + sv + sv * total / 100.0))
                          : static_cast<float>((p + 2.0 * sv) + 2.0 * sv * total / 100.0);
        a.lstsol(col, s) = static_cast<float>(c);
      }
      a.mstsol(col, s, k) = updated;
    } else if (euler) {
      a.mstsol(col, s, k) = static_cast<float>(c) + static_cast<float>(sv);
    } else if (leap) {
      const float p = a.lstsol(col, s);
      a.mstsol(col, s, k) = closing ? static_cast<float>(0.5 * (static_cast<double>(p) + c + sv))
                                    : p + 2.0f * static_cast<float>(sv);
      a.lstsol(col, s) = static_cast<float>(c);
    }
  };
  // Euler tests the slot's new value; midpoint and Gragg the total as it
  // stands now.
  auto mark_minus_hundred = [&](std::int32_t col) {
    const double tested = euler ? static_cast<double>(a.mstsol(col, s, k)) : static_cast<double>(a.mstsol(col, 1, k));
    if (tested <= -100.0 && !*a.scpvoc) *a.scpvoc = true;
  };
  auto warn = [&](std::int32_t i, std::int32_t j, double sol1, double sol2, bool& warnch) {
    std::string wst(termination::status_width, ' ');
    qgwnch(t.bvcnam[static_cast<std::size_t>(i - 1)].view(), sol1, sol2, warnch, i, j, t, wst);
    if (wst.front() == 'W') errmes.set(wst);
  };

  checked_runs runs;
  bool fatal = false;
  std::int32_t col = 0;  // columns before variable i
  for (std::int32_t i = 1; i <= t.numbvc; ++i) {
    const char tp = t.bvctp[static_cast<std::size_t>(i - 1)];
    const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(i - 1)];
    if (tp == 'n') {
      for (std::int32_t j = 1; j <= ncp; ++j) a.mstsol(col + j, s, k) = a.fulsol[static_cast<std::size_t>(col + j - 1)];
      col += ncp;
      continue;
    }
    if (tp != 'p' && tp != 'c') {
      if (ncp == 0) continue;
      kr_output::kr_to_out("t", 0,
                           "\\\\n Combining solutions for variables of\\\\n  unspecified type is not yet implemented.");
      termination::status_stop(cbsl_tag, "E-Not implemented", termination::user_err_id, errmes);
      return;
    }
    const bool warns = tp == 'p' && s == 1;
    bool warnch = false;
    for (std::int32_t j0 = 0; j0 < ncp; j0 += run_length) {
      const std::int32_t n = std::min(run_length, ncp - j0);
      const std::int32_t first = col + j0 + 1;
      float* cs = &a.mstsol(first, s, k);
      float* ps = leap ? &a.lstsol(first, s) : nullptr;
      if (!runs.careful()) {
        leap ? runs.save({cs, ps}, n) : runs.save({cs}, n);
        const auto f = fast_walk({tp, euler, leap, closing, a.cprdos, warns && !warnch},
                                 {cs, &a.mstsol(first, 1, k), ps, a.fulsol.data() + (first - 1),
                                  a.cprdos ? a.cpmsol.data() + (first - 1) : nullptr},
                                 n);
        if (f.minus_hundred) *a.scpvoc = true;
        if (runs.fast_walk_stands()) {
          if (f.warn_at >= 0) warn(i, j0 + 1 + f.warn_at, f.warn_sol1, f.warn_sol2, warnch);
          continue;
        }
        leap ? runs.put_back({cs, ps}, n) : runs.put_back({cs}, n);
      }
      for (std::int32_t j = j0 + 1; j <= j0 + n; ++j) {
        const std::int32_t c = col + j;
        const double sol1 = euler ? compared_total(c) : static_cast<double>(a.mstsol(c, 1, k));
        const double sol2 = a.fulsol[static_cast<std::size_t>(c - 1)];
        combine(c, tp);
        result_columns::check_component(t, i, j, "while combining multistep solutions", fatal, errmes);
        if (tp == 'p') {
          if (warns && !warnch) warn(i, j, sol1, sol2, warnch);
          mark_minus_hundred(c);
        }
      }
      runs.careful_walk_done();
    }
    col += ncp;
  }
  if (fatal) {
    termination::status_stop(cbsl_tag, "E-Arithmetic problem encountered during routine QGCBSL",
                              termination::user_err_id, errmes);
    return;
  }
  kraprw("while combining solutions in subroutine QGCBSL", " ", errmes);
}

void qgwnch(std::string_view vcname, double sol1, double sol2, bool& warnch, std::int32_t vcno, std::int32_t cmpno,
            const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(wnch_tag);
  if (!warnch && change_warning_due(sol1, sol2)) {
    warnch = true;
    const std::string name(fixed_text::trim_right(vcname));
    kr_output::kr_to_out("t", 0, " %%WARNING. Should \"" + name + "\" be a \"Variable (Change)\" in the QORVA file?");
    std::string st(termination::status_width, ' ');
    const std::string lab = result_columns::label(t, vcno, cmpno, st);
    kr_output::kr_to_out("t", 0, "  [Warning generated from results for " + lab + ".]");
    termination::krwrn("in", 1);
    errmes.set("W-Should " + fixed_text::pad(vcname, 15) + " be a Change variable?");
  }
  kraprw("while checking solutions in subroutine QGWNCH", " ", errmes);
}

void qgcbs2(std::int32_t mbncol, std::int32_t tbcol, std::span<float> endsol, std::span<const float> extsol,
            const result_columns::tables& t, std::int32_t ksint, bool& scpvoc, std::span<const float> pndsol,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(cbs2_tag);
  (void)mbncol;
  kraprw("before combining subtotal solutions", " in subroutine QGCBS2", errmes);
  if (errmes.is_error()) return;
  if (ksint == 1) {
    for (std::int32_t c = 0; c < tbcol; ++c) endsol[static_cast<std::size_t>(c)] = extsol[static_cast<std::size_t>(c)];
  } else {
    // Compounds column k (0-based) of a variable of type tp (p or c).
    auto compound = [&](std::size_t k, char tp) {
      if (tp == 'p') {
        const double x = extsol[k];
        const double e = endsol[k];
        const double q = pndsol[k];
        endsol[k] = static_cast<float>((x + e) + q * x / 100.0);
      } else {
        endsol[k] = endsol[k] + extsol[k];
      }
    };
    checked_runs runs;
    bool fatal = false;
    std::int32_t col = 0;  // columns before variable i
    for (std::int32_t i = 1; i <= t.numbvc; ++i) {
      const char tp = t.bvctp[static_cast<std::size_t>(i - 1)];
      const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(i - 1)];
      if (tp == 'n') {
        std::copy_n(extsol.begin() + col, ncp, endsol.begin() + col);
        col += ncp;
        continue;
      }
      if (tp != 'p' && tp != 'c') {
        if (ncp == 0) continue;
        termination::status_stop(cbs2_tag, "E-Unexpected variable type", termination::prog_err_id, errmes);
        return;
      }
      for (std::int32_t j0 = 0; j0 < ncp; j0 += run_length) {
        const std::int32_t n = std::min(run_length, ncp - j0);
        const auto first = static_cast<std::size_t>(col + j0);
        if (!runs.careful()) {
          runs.save({&endsol[first]}, n);
          for (std::size_t k = first; k < first + static_cast<std::size_t>(n); ++k) {
            compound(k, tp);
            if (tp == 'p' && endsol[k] <= -100.0f) scpvoc = true;
          }
          if (runs.fast_walk_stands()) continue;
          runs.put_back({&endsol[first]}, n);
        }
        for (std::int32_t j = j0 + 1; j <= j0 + n; ++j) {
          const auto k = static_cast<std::size_t>(col + j - 1);
          compound(k, tp);
          result_columns::check_component(t, i, j, "while combining multistep solutions", fatal, errmes);
          if (tp == 'p' && endsol[k] <= -100.0f) scpvoc = true;
        }
        runs.careful_walk_done();
      }
      col += ncp;
    }
    if (fatal) {
      termination::status_stop(cbs2_tag, "E-Arithmetic problem encountered during routine QGCBS2",
                                termination::user_err_id, errmes);
      return;
    }
  }
  kraprw("while combining solutions in subroutine QGCBS2", " ", errmes);
}

void qgceps(std::int32_t mbncol, std::span<float> pndsol, std::int32_t ensun, std::int32_t pnsun, bool ensop,
            bool pnsop, std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok, std::int32_t ksint,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(ceps_tag);
  if (!ensop || !pnsop) {
    termination::status_stop(ceps_tag, "E - ENSUN,PNSUN not open", termination::user_err_id, errmes);
    return;
  }
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.is_error()) return;
  if (ksint == 1 && !accok) {
    for (std::int32_t c = 0; c < tbcol; ++c) pndsol[static_cast<std::size_t>(c)] = 0.0f;
    fio::rewind(pnsun);
    for (std::int32_t i = 1; i <= nsubto + 1; ++i) {
      if (!work_records::write_header(ceps_tag, pnsun, {i <= nsubto ? i : 0, 0}, errmes)) return;
      work_records::write_vector(pnsun, mbncol, pndsol, tbcol, mmr, errmes);
      if (errmes.is_error()) return;
    }
    return;
  }
  if (ksint > 1 && autacc && !accok) return;
  fio::rewind(pnsun);
  fio::rewind(ensun);
  for (std::int32_t i = 1; i <= nsubto + 1; ++i) {
    std::vector<std::int32_t> head;
    if (!work_records::read_header(ceps_tag, ensun, 1, head, errmes)) return;
    if (head[0] != (i <= nsubto ? i : 0)) {
      termination::status_stop(ceps_tag, "E-Unexepcted SubtNoRead (ENSUN)", termination::prog_err_id, errmes);
      return;
    }
    std::int32_t n = 0;
    work_records::read_vector(ensun, mbncol, pndsol, n, errmes);
    if (errmes.is_error()) return;
    if (n != tbcol) {
      termination::status_stop(ceps_tag, "E-Expect TBCOL values on ENSUN", termination::prog_err_id, errmes);
      return;
    }
    if (!work_records::write_header(ceps_tag, pnsun, {head[0], autacc ? ksint : ksint - 1}, errmes)) return;
    work_records::write_vector(pnsun, mbncol, pndsol, tbcol, mmr, errmes);
    if (errmes.is_error()) return;
  }
}

void qgesl(std::int32_t slxun, std::int32_t kstep, std::int32_t npass, std::int32_t ksubto, std::int32_t kmstsl,
           step_data::step_columns& step, const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(esl_tag);
  auto stop = [&](std::string_view text) { termination::status_stop(esl_tag, text, termination::prog_err_id, errmes); };
  auto& m5 = mvinc5::vars();
  if (!qgmemwf::vars().iscndwkfil) return stop("E-Expect ISCNDWKFIL to be true");
  if (!cnd_work::vars().slxoncndwk) return stop("E-Expect SLXONCNDWK to be true");
  cnd_work::component_list slx;
  if (!cnd_work::read_list(esl_tag, "SLXR", "DSLXLST", t.numbvc, t.bvcncp, std::max(m5.mmlist, 1), slx, errmes)) return;
  if (slx.total != m5.tsxlst) return stop("E-FoundTSXLSTValue problem [1]");

  auto g15 = [](float v) { return ffmt::format_real(v, "1PG15.6E2").value_or(std::string(15, '*')); };
  auto i3 = [](std::int32_t v) { return ffmt::format_int(v, "I3").value_or("***"); };
  auto line = [&](const std::string& text) { fio::write_line(slxun, text); };
  std::string heading = "  ------> KSTEP = " + i3(kstep) + " NSTEP = " + i3(npass);
  if (ksubto > 1) heading += " SUBTOTAL = " + i3(ksubto - 1);

  // The listed components of variable v (n of its ncp), as the list walks:
  // all of them when n equals ncp, else the next entries.
  std::size_t next = 0;
  auto listed = [&](std::int32_t n, std::int32_t ncp) {
    std::vector<std::int32_t> comps;
    if (n == ncp) {
      for (std::int32_t j = 1; j <= ncp; ++j) comps.push_back(j);
    } else {
      for (std::int32_t k = 0; k < n && next < slx.entries.size(); ++k) comps.push_back(slx.entries[next++]);
    }
    return comps;
  };
  auto fives = [&](const std::vector<float>& v) {
    for (std::size_t k = 0; k < v.size(); k += 5) {
      std::string l;
      for (std::size_t i = k; i < std::min(v.size(), k + 5); ++i) l += " " + g15(v[i]);
      line(l);
    }
  };
  // One section: values(col, slot) for the slots given.
  auto section = [&](std::string_view title, const std::vector<std::int32_t>& slots,
                     const std::function<float(std::int32_t, std::int32_t)>& value, std::string_view check) {
    line("");
    line(" " + std::string(title));
    if (title == " MSTSOL") {
      line("");
      line(heading);
    }
    next = 0;
    std::int32_t done = 0;
    for (std::int32_t v = 1; v <= t.numbvc; ++v) {
      const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(v - 1)];
      const std::int32_t n = slx.counts[static_cast<std::size_t>(v - 1)];
      const auto comps = listed(n, ncp);
      if (!comps.empty()) {
        line("   --> variable '" + std::string(t.bvcnam[static_cast<std::size_t>(v - 1)].trimmed()) + "'");
        if (n == ncp) {
          for (const auto s : slots) {
            std::vector<float> vals;
            for (std::int32_t j = 1; j <= ncp; ++j) vals.push_back(value(done + j, s));
            fives(vals);
          }
        } else {
          for (const auto j : comps) {
            std::string l = " " + ffmt::format_int(j, "I10").value_or(std::string(10, '*')) + "  ";
            for (std::size_t k = 0; k < slots.size(); ++k) l += (k == 0 ? "" : " ") + g15(value(done + j, slots[k]));
            line(l);
          }
        }
      }
      done += ncp;
    }
    if (done != step.mbncol() - 1) {
      kr_output::kr_to_out("t", 0, "N1=", std::to_string(done), ", MBNCOL=", std::to_string(step.mbncol()));
      stop(check);
      return false;
    }
    return true;
  };

  line("");
  line(heading);
  const std::span<const float> passsol = step.fulsol();
  const auto pass = [&](std::int32_t col, std::int32_t) {
    return static_cast<std::size_t>(col - 1) < passsol.size() ? passsol[static_cast<std::size_t>(col - 1)] : 0.0f;
  };
  if (!section(" FULSOL", {1}, pass, "E-Expect N1=MBNCOL-1 [1]")) return;
  if (ksubto != 1) return;
  const auto mstsol = step.mstsol();
  std::vector<std::int32_t> slots;
  for (std::int32_t s = 1; s <= step.nsubto() + 1; ++s) slots.push_back(s);
  section(" MSTSOL", slots, [&](std::int32_t col, std::int32_t s) { return mstsol(col, s, kmstsl); },
          "E-Expect N1=MBNCOL-1 [2]");
}

}  // namespace pass_combination
