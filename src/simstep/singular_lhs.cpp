// A structurally singular left-hand side: report and modification.
#include "simstep/singular_lhs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har_array/char_headers.h"
#include "lu/qgmnz.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "textdata/kroardie.h"
#include "values/range_checks.h"

namespace singular_lhs {
namespace {

// Reports a left-hand side whose structural rank is below its number of rows and, if the run
// allows it, turns it into one that can be solved. qgsimsing drives the work: it reads the rows to
// give up and their paired columns from the analysis's lists, prints their labels in two passes
// and decides whether to modify. qgsing then rewrites the entry lists in place and sets the
// right-hand sides. The outcome goes back to the driver, while the facts other modules need are
// left in shared state, such as the new entry count and the mark that a modification has been
// made.
constexpr std::string_view tag_sim = "QGSIM";
constexpr std::string_view tag_sing = "QGSING";
constexpr std::size_t text_len = 128;

using kr_output::out;
std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }
// Turns a 1-based number into a vector index. The argument must be at least 1, because 0 would
// wrap round to a huge unsigned value.
std::size_t at0(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

void ref(std::string_view topic, termination::status_ref errmes) { krmanref::manreftt(topic, "", errmes); }

// Prints entries 1 to lhsnz as three separate lists: coefficients, then rows, then columns. Entry
// k of the matrix is the k-th item of each.
void list(std::string_view title, const lhs_store& lhs, termination::status_ref errmes) {
  out(std::string(title));
  krtoar("t", 0, lhs.lhsnz, lhs.eqcoef, 1, lhs.lhsnz, 1, errmes);
  krtoai("t", 0, lhs.lhsnz, lhs.eqrow, 1, lhs.lhsnz, 1, errmes);
  krtoai("t", 0, lhs.lhsnz, lhs.eqcol, 1, lhs.lhsnz, 1, errmes);
}

// Entry pos (1-based) of a list, checked.
std::int32_t entry(std::span<const std::int32_t> v, std::int64_t pos, termination::status_ref errmes) {
  // A position outside the list yields 0 besides the stop. As 0 is below the lowest row or column
  // number, the range tests of unusable_rows and paired_column refuse it as well.
  if (pos < 1 || pos > static_cast<std::int64_t>(v.size())) {
    termination::status_stop(tag_sim, "E-Singularity list beyond its array", termination::prog_err_id, errmes);
    return 0;
  }
  return v[static_cast<std::size_t>(pos - 1)];
}

}  // namespace

// The rows stand in a block that follows 5*totrow other positions of ikeep1 (use48) or iww. With
// totrow 100 and nprob 2 they are read from positions 501 and 502. The 5LL makes the sum in 64
// bits, so a large totrow cannot overflow it.
std::vector<std::int32_t> unusable_rows(bool use48, std::int32_t totrow, std::int32_t nprob,
                                        std::span<const std::int32_t> ikeep1, std::span<const std::int32_t> iww,
                                        termination::status_ref errmes) {
  std::vector<std::int32_t> rows;
  const auto list = use48 ? ikeep1 : iww;
  for (std::int32_t k = 1; k <= nprob; ++k) {
    const std::int32_t r = entry(list, 5LL * totrow + k, errmes);
    if (r < 1 || r > totrow) {
      termination::status_stop(tag_sim, "E-Unusable row out of range", termination::prog_err_id, errmes);
      // The empty result differs in size from nprob, which is how qgsimsing notices the failure.
      return {};
    }
    rows.push_back(r);
  }
  return rows;
}

// The two lists swap roles compared with unusable_rows, and the offsets differ too. For totrow 100
// and row 7, the column comes from iww(508) with use48 and from ikeep1(107) without it.
std::int32_t paired_column(bool use48, std::int32_t totrow, std::int32_t row, std::span<const std::int32_t> ikeep1,
                           std::span<const std::int32_t> iww, termination::status_ref errmes) {
  const std::int32_t c = use48 ? entry(iww, 5LL * totrow + 1 + row, errmes) : entry(ikeep1, 1LL * totrow + row, errmes);
  if (c < 1 || c > totrow) {
    termination::status_stop(tag_sim, "E-Paired column out of range", termination::prog_err_id, errmes);
    return 0;
  }
  return c;
}

void qgsing(std::int32_t slnun, std::int32_t totrow, float newval, lhs_store& lhs,
            const std::vector<std::string>& stsnge, const std::vector<std::string>& stsngv,
            std::span<const std::int32_t> rowno, std::span<const std::int32_t> colno_of_row,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_sing);
  const auto nprob = static_cast<std::int32_t>(rowno.size());
  // Each text is padded to 128 characters so that the records are made of fixed-length items. With
  // no texts, one blank item is still supplied, matching the std::max(nprob, 1) passed to putcv.
  auto joined = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& t : v) s += fixed_text::pad(t, text_len);
    if (s.empty()) s.assign(text_len, ' ');
    return s;
  };
  putcv(slnun, "STSE", joined(stsnge), static_cast<std::int32_t>(text_len), std::max(nprob, 1), 1, nprob,
        static_cast<std::int32_t>(text_len), fixed_text::pad("Altered equations", 70), errmes);
  putcv(slnun, "STSV", joined(stsngv), static_cast<std::int32_t>(text_len), std::max(nprob, 1), 1, nprob,
        static_cast<std::int32_t>(text_len), fixed_text::pad("Altered variables", 70), errmes);

  // An entry needs a slot in all three arrays, so the shortest one sets the capacity.
  const auto cap = static_cast<std::int32_t>(std::min({lhs.eqcoef.size(), lhs.eqrow.size(), lhs.eqcol.size()}));
  if (lhs.lhsnz < 0 || lhs.lhsnz > cap || static_cast<std::int32_t>(lhs.colptr.size()) < totrow) {
    termination::status_stop(tag_sing, "E-LHS beyond its arrays", termination::prog_err_id, errmes);
    return;
  }
  // eqcol from the column starts.
  for (std::int32_t j = 1; j <= totrow; ++j) {
    const std::int32_t first = lhs.colptr[at0(j)];
    // The last column has no following start to end it, so it runs to lhsnz. With starts 1, 4, 6
    // and lhsnz 7, the columns cover entries 1-3, 4-5 and 6-7. The clamps in the loop keep the
    // writes within 1 to lhsnz whatever the starts hold.
    const std::int32_t last = j < totrow ? lhs.colptr[at0(j + 1)] - 1 : lhs.lhsnz;
    for (std::int32_t k = std::max(first, 1); k <= std::min(last, lhs.lhsnz); ++k) lhs.eqcol[at0(k)] = j;
  }
  if (qgdebg::is_on(qgdebg::list_singular_lhs)) list("Original LHS:", lhs, errmes);

  // Delete the entries of the altered rows in one pass, order kept.
  std::vector<char> altered(static_cast<std::size_t>(totrow) + 1, 0);
  // The flags are indexed by the 1-based row itself, hence the extra element. Rows in rowno must
  // lie in 1 to totrow, which unusable_rows has checked for the call from qgsimsing.
  for (const std::int32_t r : rowno) altered[static_cast<std::size_t>(r)] = 1;
  std::int32_t kept = 0;
  for (std::int32_t k = 1; k <= lhs.lhsnz; ++k) {
    const std::int32_t r = lhs.eqrow[at0(k)];
    if (r >= 1 && r <= totrow && altered[static_cast<std::size_t>(r)]) continue;
    // kept is at most k - 1 here, so an entry is written at or before the place it was read from
    // and no unread entry is overwritten.
    lhs.eqcoef[static_cast<std::size_t>(kept)] = lhs.eqcoef[at0(k)];
    lhs.eqrow[static_cast<std::size_t>(kept)] = r;
    lhs.eqcol[static_cast<std::size_t>(kept)] = lhs.eqcol[at0(k)];
    ++kept;
  }
  lhs.lhsnz = kept;
  // Room is tested after the deletion, so freed slots count. With capacity 10, 9 entries, 4 of
  // them deleted and 2 rows altered, 5 + 2 = 7 fits.
  if (lhs.lhsnz + nprob > cap) {
    termination::status_stop(tag_sing, "E-MMNZ not large enough to modify equations", termination::user_err_id,
                             errmes);
    return;
  }
  for (std::int32_t m = 0; m < nprob; ++m) {
    const std::int32_t r = rowno[static_cast<std::size_t>(m)];
    // New entries go behind the kept ones whatever their column, so the list need not be in column
    // order afterwards. colptr is not recomputed, so take the columns from eqcol.
    const auto p = static_cast<std::size_t>(lhs.lhsnz + m);
    lhs.eqcoef[p] = 1.0f;
    lhs.eqrow[p] = r;
    lhs.eqcol[p] = colno_of_row[at0(r)];
    // The altered equation reads "paired component = newval" in every
    // right-hand side (cumulative and subtotals).
    for (std::int32_t c = 0; c < lhs.ncol; ++c) {
      // cumcol is stored column after column. With ldcum 100, row 7 of the third column (c = 2) is
      // index 206.
      const auto q = static_cast<std::size_t>(c) * static_cast<std::size_t>(lhs.ldcum) + at0(r);
      if (q < lhs.cumcol.size()) lhs.cumcol[q] = newval;
    }
  }
  lhs.lhsnz += nprob;
  if (qgdebg::is_on(qgdebg::list_singular_lhs)) list("Modified LHS:", lhs, errmes);
}

outcome qgsimsing(const singular_step& s, lhs_store& lhs, std::span<const std::int32_t> ikeep1,
                  std::span<const std::int32_t> iww, termination::status_ref errmes) {
  const std::int32_t nprob = s.totrow - s.strank;
  // The reference and label calls get a status text of their own, so that errmes can go back to
  // the driver as it came when nothing is modified.
  std::string st(termination::status_width, ' ');
  out("\\\\n Structural rank is " + std::to_string(s.strank) + ". Hence rank deficiency is " + std::to_string(nprob) +
      ".");
  ref("krd3.15.1", st);
  ref("krd3.15.2", st);
  if (nprob < 1) {
    termination::status_stop(tag_sim, "E-Structural rank not below the rows", termination::prog_err_id, errmes);
    return {};
  }
  const auto rows = unusable_rows(s.use48, s.totrow, nprob, ikeep1, iww, errmes);
  // A short list means that unusable_rows stopped, and there is nothing consistent to report.
  if (static_cast<std::int32_t>(rows.size()) != nprob) return {};
  // Indexed by row, not by position in rows. Rows that are not altered keep 0.
  std::vector<std::int32_t> colno(static_cast<std::size_t>(s.totrow), 0);
  for (const std::int32_t r : rows) colno[at0(r)] = paired_column(s.use48, s.totrow, r, ikeep1, iww, errmes);

  std::vector<std::string> stsngv, stsnge;
  // Pass 1: the variables.
  if (nprob > 1) {
    out(" If the equations were used to solve for the other\\\\n  " + std::to_string(s.strank) +
        " endogenous variables, then it would not be possible\\\\n   to solve for the following " +
        std::to_string(nprob) + " variables.");
    ref("krd3.15.2", st);
  }
  for (const std::int32_t r : rows) {
    const std::string v = fixed_text::pad(
        step_file_hooks::call(step_file_hooks::hooks().column_text, "column_text", colno[at0(r)], st), text_len);
    stsngv.push_back(v);
    if (nprob > 1) {
      out("   " + trim(v));
    } else {
      out("\\\\n If the equations were used to solve for the other\\\\n  " + std::to_string(s.strank) +
          " endogenous variables, then it would not be possible\\\\n  to solve for variable \"" + trim(v) +
          "\".\\\\n \\\\n");
      ref("krd3.15.2", st);
    }
  }
  // Pass 2: the equations.
  if (nprob > 1) out("\\\\n The following " + std::to_string(nprob) + " equations would not be used.");
  for (const std::int32_t r : rows) {
    const std::string e =
        fixed_text::pad(step_file_hooks::call(step_file_hooks::hooks().row_text, "row_text", r, st), text_len);
    stsnge.push_back(e);
    if (nprob > 1) {
      out("  " + trim(e));
    } else {
      out(" Equation \"" + trim(e) + "\" would not be used.\\\\n");
    }
  }
  if (nprob > 1) out(" ");

  if (!(s.kstepa == 1 && s.kmstsl == 1 && s.ksinta == 1)) {
    peret(tag_sim);
    return {};
  }
  // The mark is set below after a successful modification and cleared by start_of_try in
  // step_driver.cpp. Finding it set means that the modified system has come back singular.
  if (orsng::vars().orsing) {
    termination::status_stop(tag_sim, "E-Structurally singular again", termination::prog_err_id, errmes);
    return {};
  }
  if (!orsng::vars().stsgse) {
    out("\\\\n %% LHS Matrix is structurally singular. If you would\\\\n  like this program to attempt to solve "
        "modified\\\\n  equations, put the statement\\\\n   \"structurally singular solve modified equations = yes ;\"\\\\n"
        "  into your Command file and run again.");
    ref("krd3.15.2", st);
    peret(tag_sim);
    return {};
  }

  // errmes arrives holding the singularity error. Unless it is blanked first, the test after
  // qgsing would take that old error for a new one.
  errmes.set("");
  qgsing(s.slnun, s.totrow, 0.0f, lhs, stsnge, stsngv, rows, colno, errmes);
  if (errmes.is_error()) return {};
  // The shared settings change only once qgsing has succeeded, so a failed modification does not
  // switch the method.
  orsng::vars().orsing = true;
  mvinc1::sim().method = "euler ";
  qgrcw2::vars().udrtst = 'w';
  auto& cp = cplog::vars();
  if (cp.cpdoap) {
    cp.cpskac = 1;
    step_file_hooks::call(step_file_hooks::hooks().cp_clear_redo, "cp_clear_redo");
  }
  // Deleting and appending changed the number of entries, and the shared count has to follow
  // before the decomposition starts again.
  qgmnz::vars().eqnz = lhs.lhsnz;
  out("\\\\n Have modified the " + std::to_string(nprob) +
      " equations above and will now\\\\n  attempt to solve the modified system.\\\\n Hopefully the solution to this "
      "modified system will\\\\n  assist you to find the cause of the singularity.");
  ref("krd3.15.2", st);
  out("\\\\n Note that program will only do one step and then stop.");
  if (cp.cpdoap) out(" [This step will be the first step of the approximate \\\\n   complementarity run.]");
  return {true};
}

}  // namespace singular_lhs
