// The shocks of a pass: qgprs.

#include "closure/shock_passes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "closure/closure_hooks.h"
#include "closure/list_forms.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"

namespace shock_passes {
namespace {

// Turns the shock totals on the work file into what one pass needs: a status letter for each
// column and, on request, the pass's shock for each column. qgprs first lays down the "x" and "n"
// letters, has pass_shares read the totals and share them, then lets mark_list write "s" over the
// shocked columns and spread the shares. These steps share the step record, whose shock array
// holds totals after a read and shares afterwards, so a further set of shares needs a fresh read.
// Subtotals come from their own file and give letters only.
constexpr std::string_view tag = "QGPRS";
using arrays::at;

using table_store::whole;

// Reads one framed record of four blanks and a payload of n bytes.
bool read_blank_record(std::int32_t unit, std::vector<std::byte>& payload, std::size_t n,
                       termination::status_ref errmes) {
  const int ios = fio::read_record(unit, payload);
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return false;
  }
  // The payload keeps the four blanks at its front, so callers find their data from byte 4 on. A
  // record shorter than 4 + n counts as a read error, which keeps the later memcpy inside the
  // buffer.
  if (payload.size() < 4 + n) {
    termination::read_stop(tag, 1, unit, errmes);
    return false;
  }
  return true;
}

// Marks "s" in letters (column offset + component) for the components of a
// list, and copies the shocks into vec when given; false when the columns do
// not add up.
bool mark_list(std::span<const std::int32_t> counts, std::span<const std::int32_t> list, std::span<char> letters,
               std::span<const float> shock, std::span<float> vec, std::int32_t totcol,
               termination::status_ref errmes) {
  auto& c = mvinc1::sim();
  // The list names components only for variables taken in part, so lpos moves on only for those,
  // while spos counts every shock. With sizes 3 and 2, counts 3 and 1 and list {2}, columns 1 to 3
  // and column 3 + 2 = 5 are marked and take shocks 1 to 4.
  std::int32_t offset = 0, spos = 0, lpos = 0;
  for (std::int32_t iv = 1; iv <= c.numcvc; ++iv) {
    const std::int32_t size = (*c.cvcncp)[at(iv)];
    const std::int32_t s = counts[at(iv)];
    for (std::int32_t j = 1; j <= s; ++j) {
      const std::int32_t col = offset + (s == size ? j : list[at(lpos + j)]);
      letters[at(col)] = 's';
      if (!vec.empty()) vec[at(col)] = shock[at(spos + j)];
    }
    if (s != size) lpos += s;
    spos += s;
    offset += size;
  }
  if (offset != totcol) {
    termination::status_stop(tag, "totcol /= skip", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

}  // namespace

void pass_shares(std::string_view caller, std::int32_t swkun, std::string_view header,
                 const closure_shocks::pass_place& pass, const closure_shocks::pass_setting& setting, char newtan,
                 step_data::step_columns& step, termination::status_ref errmes) {
  // Tested before the file is touched, so a wrong letter leaves the file position and the totals
  // as they were.
  if (newtan != 'u' && newtan != 'c' && newtan != 'n') {
    termination::status_stop(caller, "E-Unexpected NEWTAN", termination::prog_err_id, errmes);
    return;
  }
  // qgpshk replaces the totals by shares in place, so each call rewinds and reads them again.
  // Sharing twice from one read would take a share of a share.
  krrew(swkun, errmes);
  std::string tempch(4, ' ');
  posfil(swkun, header, tempch, errmes);
  if (errmes.is_error()) return;
  std::string fill(4, ' ');
  r1r1bd(swkun, step.mmshk(), "MMSHK", step.new_totals(), 1, step.tshock(), "    ", fill, errmes);
  if (errmes.is_error()) return;
  krbas1::vars().tfilpb = fill;
  if (newtan != 'n') {
    closure_shocks::qgpshk(pass, step, setting, errmes);
    if (newtan == 'u' || errmes.is_error()) return;
  }
  // With "n" the record goes from totals to shares without qgpshk, and the hook is told "only";
  // with "c" the shares already made are kept and the hook is told "add".
  const std::span<float> shares = newtan == 'n' ? step.totals_to_shares() : step.shares();
  const auto& c = step.condensed();
  closure_hooks::call(closure_hooks::hooks().qgnwsh, "qgnwsh", newtan == 'n' ? "only" : "add", c.numcvc,
                      whole(c.cvcnam), whole(c.shcomp), step.tshock(), shares, errmes);
}

void qgprs(const qgprs_args& a, step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  auto& q = qbqgcom1::vars();
  const std::string_view header = a.setting.cpdoac ? "SHCI" : "SHOC";
  std::string eha(5, ' ');
  kreha(eha, errmes);
  krseha("off", errmes);
  // The setting is put back by a destructor because the routine has many early returns after
  // switching it off.
  struct restore {
    std::string& eha;
    termination::status_ref errmes;
    ~restore() { krseha(fixed_text::trim_right(eha), errmes); }
  } keep{eha, errmes};
  const std::int32_t totcol = step.totcol(), totrow = step.totrow();
  if (step.mmncol() < totcol) {
    termination::status_stop(tag, "mmncol < totcol", termination::user_err_id, errmes);
    return;
  }
  if (step.mmnrow() < totrow) {
    termination::status_stop(tag, "mmnrow < totrow", termination::user_err_id, errmes);
    return;
  }
  auto shenv = step.shenv();
  const auto column = [&](std::int32_t k) {
    return std::span<char>(&shenv(1, k + 1), static_cast<std::size_t>(step.mmncol()));  // column k counts from 0
  };
  const std::int32_t nsubto = step.nsubto();
  // The base letters must come first: mark_list writes only "s", so columns it does not reach keep
  // the "x" or "n" given here.
  for (std::int32_t k = 0; k <= nsubto; ++k) {
    closure_lists::ssltc('x', 'n', whole(c.excmp), whole(m.exlst), whole(c.cvcncp), totcol, c.numcvc, m.mmlist,
                         step.mmncol(), 1, column(k), errmes);
  }
  const bool wanted = a.fmrhsc || a.strhs;
  const auto pass = [&](std::int32_t nstep, std::int32_t kmstsl) {
    return closure_shocks::pass_place{a.kstep, a.kstepa, nstep, a.ksint, a.nsint, kmstsl};
  };
  const bool first_step = a.kstepa == 1 && a.kmstsl == 1;
  if (wanted) {
    std::fill_n(step.xshock().begin(), totcol, 0.0f);
    if (first_step) {
      std::fill_n(step.xshoc2().begin(), totcol, 0.0f);
      std::fill_n(step.xshoc3().begin(), totcol, 0.0f);
    }
    pass_shares(tag, a.swkun, header, pass(a.nstep, a.kmstsl), a.setting, a.newtan, step, errmes);
    if (errmes.is_error()) return;
  }
  // Without the pass's shock vector only the letters are marked: the shocks
  // are not read.
  const std::span<const float> shares = wanted ? std::as_const(step).shares() : std::span<const float>();
  if (!mark_list(whole(c.shcomp), step.shlst(), column(0), shares, wanted ? step.xshock() : std::span<float>(),
                 totcol, errmes)) {
    return;
  }
  // Subtotals from the subtotal work file.
  if (nsubto > 0) {
    krrew(a.sbtun, errmes);
    std::vector<std::int32_t> sbcomp(static_cast<std::size_t>(std::max(c.numcvc, 1)));
    // Each subtotal takes five records in a fixed order: its number, a 77-byte record that is read
    // past, the length of its list, the counts per variable and the list. The number must equal k,
    // so a file out of step is noticed.
    for (std::int32_t k = 1; k <= nsubto; ++k) {
      std::vector<std::byte> rec;
      if (!read_blank_record(a.sbtun, rec, 4, errmes)) return;
      std::int32_t number = 0;
      std::memcpy(&number, rec.data() + 4, 4);
      tsteqi(number, k, "E 2 310", errmes);
      if (!read_blank_record(a.sbtun, rec, 77, errmes)) return;
      if (!read_blank_record(a.sbtun, rec, 4, errmes)) return;
      std::memcpy(&m.tsubli, rec.data() + 4, 4);
      std::string tfill(4, ' ');
      std::int32_t total = 0;
      rd1i1b(a.sbtun, c.numcvc, sbcomp, 1, total, "    ", tfill, errmes);
      tsteqi(total, c.numcvc, "E 2 460", errmes);
      rd1i1b(a.sbtun, m.mmlist, whole(m.sblist), 1, total, "    ", tfill, errmes);
      tsteqi(total, m.tsubli, "E 2 470", errmes);
      if (errmes.is_error()) {
        termination::error_stop(tag, errmes.view(), termination::user_err_id);
        return;
      }
      if (c.sbcomp) std::copy(sbcomp.begin(), sbcomp.end(), c.sbcomp->begin());
      if (!mark_list(sbcomp, whole(m.sblist), column(k), {}, {}, totcol, errmes)) return;
    }
  }
  if (!wanted) return;
  // The first steps of the other calculations.
  if (first_step) {
    // These calls overwrite the shares in the step record, which is why this pass's shocks were
    // spread into xshock beforehand. The letters go to a scratch array so that shenv stays as it
    // is.
    for (std::int32_t calc = 2; calc <= std::min<std::int32_t>(step.nmstsl(), 3); ++calc) {
      // Their first step's shares, without the Newton shock whatever this
      // pass's Newton action.
      pass_shares(tag, a.swkun, header, pass(step.mstsl()[at(calc)], calc), a.setting, 'u', step, errmes);
      if (errmes.is_error()) return;
      std::vector<char> scratch(static_cast<std::size_t>(std::max(totcol, 1)));
      if (!mark_list(whole(c.shcomp), step.shlst(), scratch, std::as_const(step).shares(),
                     calc == 2 ? step.xshoc2() : step.xshoc3(), totcol, errmes)) {
        return;
      }
      auto ms = step.mstsol();
      for (std::int32_t s = 1; s <= nsubto + 1; ++s) {
        for (std::int32_t r = 1; r <= totrow; ++r) ms(r, s, calc) = 0.0f;
      }
    }
  }
  // Left-hand-side map and the cumulative columns.
  std::int32_t next = 0;
  // Endogenous columns are numbered in order and the others get 0: letters n, x, n, s give 1, 0,
  // 2, 0. This needs the final letters of the whole simulation, so it follows mark_list.
  for (std::int32_t col = 1; col <= totcol; ++col) step.lhsmap()[at(col)] = shenv(col, 1) == 'n' ? ++next : 0;
  auto cum = step.cumcol();
  for (std::int32_t s = 1; s <= nsubto + 1; ++s) {
    for (std::int32_t r = 1; r <= totrow; ++r) cum(r, s) = 0.0f;
  }
  if (first_step && a.ksint == 1 && q.smnd && q.vcstat) {
    std::int32_t k = 0;
    for (std::int32_t iv = 1; iv <= q.numvc; ++iv) {
      char& l = (*q.smnd)[at(iv)];
      if ((*q.vcstat)[at(iv)] == 'c') {
        // k is the condensed number of the variable and must advance for each one with status "c",
        // as endcmp and shcomp are indexed by it and not by iv.
        ++k;
        l = ((*c.endcmp)[at(k)] > 0 || (*c.shcomp)[at(k)] > 0) ? 'y' : 'n';
      } else {
        l = 'n';
      }
    }
  }
}

}  // namespace shock_passes
