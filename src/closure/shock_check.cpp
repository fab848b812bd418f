// The check of shocked results: qgcshs.

#include "closure/shock_check.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "closure/list_files.h"
#include "closure/list_forms.h"
#include "closure/shock_partition.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"
#include "values/value_copies.h"

namespace shock_check {
namespace {

// Compares the results of a linear solution with the shocks that produced them and keeps a
// run-long record of the mismatches. A pass rereads the closure and shock lists from the work
// file, picks the shock values that suit the stage, and spreads the lists into status letters by
// column. One walk over the variables then advances result row, column and shock position
// together, hands exogenous components to the two judging functions, and files violations in the
// shared record. Totals gathered on the way are matched against the lists afterwards, since a slip
// in any cursor would pair results with the wrong shocks.
constexpr std::string_view tag = "QGCSHS";
constexpr float minshval = 0.0002f;

record g;
// The record outlives single calls, so it is registered to be cleared by the run's reset;
// otherwise the counts of one run would carry into the next.
const bool registered = run_state::add_reset([] { g = record{}; });

using kr_output::num;
using kr_output::real_text;
using arrays::at;

using table_store::whole;

}  // namespace

record& vars() { return g; }

verdict judge_shocked(float shval, float solval) {
  const bool strict = qgdebg::is_on(qgdebg::strict_shock_check);
  const float lo = strict ? 0.9999999f : 0.99f;
  const float hi = strict ? 1.0000001f : 1.01f;
  const float abstol = strict ? 2e-11f : 0.0002f;
  verdict v;
  // A ratio to a tiny shock would blow up, or divide by zero, so the difference is used. With
  // shval 0.0001 and solval 0.00025 the size is 0.00015, within 0.0002, and there is no violation.
  if (std::fabs(shval) < minshval) {
    v.size = std::fabs(solval - shval);
    v.violation = v.size > abstol;
    return v;
  }
  v.ratio = true;
  v.error = std::fabs(1.0f - solval / shval);
  v.size = v.error;
  if (shval > 0.0f) {
    v.violation = solval < lo * shval || solval > hi * shval;
  } else {
    // For a negative shock the bounds change places, because multiplying by the larger factor
    // gives the lower number: shval -2 allows -2.02 to -1.98.
    v.violation = solval < hi * shval || solval > lo * shval;
  }
  return v;
}

verdict judge_unshocked(float solval) {
  verdict v;
  v.violation = solval != 0.0f;
  v.size = std::fabs(solval);
  return v;
}

void qgcshs(std::string_view whencalled, step_data::step_columns& step, std::int32_t swkun, std::int32_t kmstsl,
            std::int32_t ksint, double sidone, double silen, bool cpdoac, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  // The count runs over the whole run; the value on entry lets the closing message give only what
  // this call added.
  const std::int32_t entry_count = g.numshsolfatalerrors;
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  auto& q = qbqgcom1::vars();
  const bool endmstsl = whencalled == "endmstsl";
  const bool end = whencalled == "end";
  const bool endint = whencalled == "endint";
  if (!endmstsl && !end && !endint) {
    termination::status_stop(tag, "E-Unexpected WhenCalled:" + std::string(whencalled), termination::prog_err_id,
                             errmes);
    return;
  }
  // True when this subinterval reaches the end of the simulation, with a small margin for rounding
  // in the sum. The full shocks then apply and need no partition.
  const bool last = sidone + silen >= static_cast<double>(0.999995f);
  // The stored closure and shock lists.
  krrew(swkun, errmes);
  std::string eha(5, ' ');
  kreha(eha, errmes);
  krseha("off", errmes);
  const auto nvar = c.numcvc;
  std::vector<std::int32_t> oexcmp(static_cast<std::size_t>(nvar)), oshcmp(static_cast<std::size_t>(nvar));
  std::vector<std::int32_t> oexlst(static_cast<std::size_t>(std::max(m.mmlist, 1))), oshlst(oexlst.size());
  std::int32_t toex = 0, tosh = 0;
  closure_lists::rptrd(swkun, "OREX", true, "ha", nvar, whole(c.cvcncp), oexcmp, toex, m.mmlist, "MMLIST", oexlst,
                       errmes);
  closure_lists::rptrd(swkun, "SHCK", true, "ha", nvar, whole(c.cvcncp), oshcmp, tosh, m.mmlist, "MMLIST", oshlst,
                       errmes);
  // The echo setting saved in eha is put back once both lists are read.
  krseha(fixed_text::trim_right(eha), errmes);
  // The shocks compared, and the lists they follow.
  std::vector<float> shock(static_cast<std::size_t>(std::max(step.mmshk(), 1)), 0.0f);
  std::int32_t tshock = 0;
  const bool current = endmstsl && cpdoac;
  // The lists must match the order of the values in shock. Values from "SHCI" follow the current
  // shock tables; in the other cases they follow the list reread from the file.
  std::vector<std::int32_t> ushcmp = current ? std::vector<std::int32_t>(whole(c.shcomp).begin(), whole(c.shcomp).begin() + nvar) : oshcmp;
  std::vector<std::int32_t> ushlst =
      current ? std::vector<std::int32_t>(step.shlst().begin(), step.shlst().end()) : oshlst;
  const std::int32_t tush = current ? step.tshlst() : tosh;
  std::string fill(4, ' ');
  std::string tempch(4, ' ');
  if (end || (endint && last)) {
    krrew(swkun, errmes);
    posfil(swkun, "SHOC", tempch, errmes);
    r1r1bd(swkun, step.mmshk(), "MMSHK", shock, 1, tshock, "    ", fill, errmes);
  } else if (current) {
    krrew(swkun, errmes);
    posfil(swkun, "SHCI", tempch, errmes);
    r1r1bd(swkun, step.mmshk(), "MMSHK", shock, 1, tshock, "    ", fill, errmes);
  } else if (endmstsl) {
    // At "endmstsl" the shocks cover this subinterval alone, from sidone over silen. The "endint"
    // call below asks for 0 to sidone + silen, to match a cumulative result.
    closure_shocks::qgcpsi(swkun, nvar, oshcmp, whole(c.cvctp), step.mmshk(), tshock, shock, sidone, silen, errmes);
  } else {
    closure_shocks::qgcpsi(swkun, nvar, oshcmp, whole(c.cvctp), step.mmshk(), tshock, shock, 0.0, sidone + silen,
                           errmes);
  }
  if (errmes.is_error()) return;
  // Status letters by column.
  std::int32_t tcol = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) tcol += (*c.cvcncp)[at(v)];
  // At least one place is kept, so the letter arrays are never empty.
  const auto ncol = static_cast<std::size_t>(std::max(tcol, 1));
  std::vector<char> oex(ncol), osh(ncol), ush(ncol);
  closure_lists::ssltc('y', 'n', oexcmp, oexlst, whole(c.cvcncp), tcol, nvar, m.mmlist, tcol, 1, oex, errmes);
  closure_lists::ssltc('y', 'n', oshcmp, oshlst, whole(c.cvcncp), tcol, nvar, m.mmlist, tcol, 1, osh, errmes);
  closure_lists::ssltc('y', 'n', ushcmp, ushlst, whole(c.cvcncp), tcol, nvar, m.mmlist, tcol, 1, ush, errmes);
  if (endmstsl) mvinc5::qgarmstsol(true, step.qbcol(), false, errmes);
  // Returns a reference, not a value, because the "end" stage writes the exact shock back into
  // endsol through it.
  const auto result = [&](std::int32_t row) -> float& {
    if (endmstsl) return step.mstsol()(row, 1, kmstsl);
    return step.endsol()[at(row)];
  };
  float largest = 0.0f;
  // These cursors move separately. row counts result rows, col counts columns of condensed
  // variables, k numbers those variables, and shpos is the place in shock. After a 'b' variable of
  // 3 components, the first component of a following 'c' variable is row 4 but column 1.
  std::int32_t shpos = 0, row = 0, col = 0, k = 0;
  std::int32_t exskip = 0, ushskip = 0, oshskip = 0;
  // Without the full-report option the text and size stay those of the first violation, while the
  // counter rises for later ones too.
  const auto report = [&](std::int32_t iv, std::int32_t j, bool shocked, const verdict& v, float shval, float solval) {
    const bool full = !g.shsolcheckfatalerror || qgdebg::is_on(qgdebg::shock_check_full_report);
    if (full) {
      std::string name(128, ' ');
      std::int32_t lname = 0;
      const std::array<std::int32_t, 7> none{};
      value_copies::qgcvac("vc", k, true, j, none, ",", false, name, lname, errmes);
      const std::string comp = name.substr(0, static_cast<std::size_t>(std::max(lname, 0)));
      auto& mess = g.shsolcheckmess;
      mess[0] = " %%  There was a problem accumulating the results for";
      mess[1] = " " + comp + (shocked ? " (which is a shocked component)." : " which is exogenous and not shocked.");
      mess[2] = " This happened in subinterval number " + num(ksint) + (endmstsl ? "" : ".");
      std::size_t n = 3;
      if (endmstsl) mess[n++] = "    at the end of multi-step solution number " + num(kmstsl) + ".";
      mess[n++] = v.ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]";
      // Blanks the lines this stage does not use, so a longer earlier message leaves no tail.
      for (; n < mess.size(); ++n) mess[n] = "";
      g.shsolcheckfatalerror = true;
      g.shsolcheckerrorreal = v.size;
      if (qgdebg::is_on(qgdebg::shock_check_full_report)) {
        for (const auto& l : mess) {
          if (!l.trimmed().empty()) kr_output::kr_to_out_1("t", 0, kr_output::literal_text(l.trimmed()));
        }
        kr_output::kr_to_out("t", 0, " [Size of error is ", real_text(v.size), ".]");
        if (shocked) {
          kr_output::kr_to_out("t", 0, "SHVAL=", real_text(shval), ", SOLVAL=", real_text(solval));
        } else {
          kr_output::kr_to_out("t", 0, "SOLVAL=", real_text(solval));
        }
      }
    }
    ++g.numshsolfatalerrors;
  };
  for (std::int32_t iv = 1; iv <= q.numvc; ++iv) {
    const char status = (*q.vcstat)[at(iv)];
    const std::int32_t ncp = (*q.ncp)[at(iv)];
    if (status == 'b') {
      row += ncp;
      continue;
    }
    if (status != 'c') continue;
    ++k;
    const std::int32_t size = (*c.cvcncp)[at(k)];
    // A variable is judged only if it has exogenous components both in the reread closure and in
    // the present one.
    const bool examine = oexcmp[at(k)] > 0 && (*c.excmp)[at(k)] > 0;
    const bool newton = fixed_text::equal_padded((*c.cvcnam)[at(k)].view(), "$del_Newton");
    for (std::int32_t j = 1; j <= size; ++j) {
      const std::int32_t column = col + j;
      // Counted before the skip below, so that shpos stays in step with shock even across
      // variables that are not examined.
      if (ush[at(column)] == 'y') ++shpos;
      // At "end" unexamined variables go on as well, because their shocked components still have
      // to be overwritten.
      if (!examine && !end) continue;
      float& solval = result(row + j);
      if (osh[at(column)] == 'y') {
        const float shval = shock[at(shpos)];
        if (examine) {
          if (qgdebg::is_on(qgdebg::shock_check_details)) {
            kr_output::kr_to_out("t", 0, "QGCSHS. ", kr_output::literal_text((*c.cvcnam)[at(k)].trimmed()),
                                 ", component ", num(j), ". SHVAL=", real_text(shval), ", SOLVAL=", real_text(solval));
          }
          // This variable is left out of the judgement, but at "end" its shocked components are
          // still set to their shocks.
          if (!newton) {
            const verdict v = judge_shocked(shval, solval);
            if (v.ratio && v.error > largest) largest = v.error;
            if (v.violation) report(iv, j, true, v, shval, solval);
          }
        }
        if (end) {
          if (qgdebg::is_on(qgdebg::shock_overwrite_messages)) {
            kr_output::kr_to_out("t", 0, " [component ", num(j), " of ", kr_output::literal_text((*c.cvcnam)[at(k)].trimmed()),
                                 ". Overwriting ENDSOL value=", real_text(solval), R"(\\n            with Shock value=)",
                                 real_text(shval), ".]");
          }
          // Comes after the judgement, which would otherwise compare the shock with itself.
          solval = shval;
        }
      } else if (examine && oex[at(column)] == 'y') {
        const verdict v = judge_unshocked(solval);
        if (v.violation) report(iv, j, false, v, 0.0f, solval);
      }
    }
    col += size;
    row += ncp;
    // The lists hold entries only for partly covered variables. With sizes 4 and 3 and counts 4
    // and 2, the first adds nothing and the total should be 2.
    if (oexcmp[at(k)] < size) exskip += oexcmp[at(k)];
    if (ushcmp[at(k)] < size) ushskip += ushcmp[at(k)];
    if (oshcmp[at(k)] < size) oshskip += oshcmp[at(k)];
  }
  const auto check = [&](bool ok, std::string_view status) {
    if (!ok) termination::status_stop(tag, status, termination::prog_err_id, errmes);
    return ok;
  };
  // The tests are joined by ||, so the first mismatch stops with its own message and the rest are
  // not tried.
  if (!check(shpos == tshock, "E-SHKPOS/UseTShock problem") || !check(row == step.qbcol(), "E-SOLSKIP/QBCOL problem") ||
      !check(exskip == toex, "E-OrigExLstSkip/TOrigExLst problem") ||
      !check(ushskip == tush, "E-UseShLstSkip/UseTShLst problem") ||
      !check(oshskip == tosh, "E-OrigShLstSkip/TOrigShLst problem")) {
    return;
  }
  if (qgdebg::is_on(qgdebg::shock_check_largest)) {
    kr_output::kr_to_out("t", 0, "[QGCSHS. Maximum error SOLVAL/SHVAL from 1 is ", real_text(largest), ".]");
  }
  if (endmstsl) mvinc5::qgwdmstsol(step.qbcol(), false, errmes);
  if (g.numshsolfatalerrors > entry_count) {
    kr_output::kr_to_out("t", 0, " [Information only. Found ", num(g.numshsolfatalerrors - entry_count),
                         " new fatal errors in routine ", "QGCSHS", ".   On this call, WhenCalled=",
                         std::string(whencalled), ", KMSTSL=", num(kmstsl), ".]");
  }
}

}  // namespace shock_check
