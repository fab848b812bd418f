// The equation blocks of the equations part and the frame of their compiled
// submatrix routines.
#include "model/equation_blocks.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "closure/step_data.h"
#include "diagnostics/aritherror.h"
#include "lu/reuse_pattern.h"
#include "model/model_descriptor.h"
#include "simstep/lhs_gathering.h"
#include "simstep/submatrix_records.h"
#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace equation_blocks {

namespace {

// Runs tables of rows that describe equations and their submatrices, and carries each computed row
// to the nonzero store. Buffers are sized first, by prepare_row_buffers; run_block then steps from
// equation to equation and gives each compiled routine a frame of its own. The frame's begin()
// copies switches, offsets and raw buffer pointers out of the shared tables, the body fills one
// row at a time through them, and finish() records the counts. Because those pointers are held for
// the whole routine, the buffers of mvinc5b must not be reallocated while a body runs.
constexpr std::string_view tag = "EQUATION_BLOCKS";

using table_store::at;

row_watch watch = nullptr;

// The flag qganz2w receives with every row of a compiled routine: on only
// when the pass computes the Newton error terms and the routine's variable
// is the Newton variable, as the library builder decides for its own.
bool newton_terms(const submatrix_info& info, const trov::equation_block_context& c) {
  // The test against 0 keeps a description whose vcno was left at its default 0 from matching when
  // no Newton variable is set.
  return c.calcnewterr && c.delnewtvcno != 0 && info.vcno == c.delnewtvcno;
}

void library_submatrix(const trov::equation_block_context& c) {
  const auto& sim = mvinc1::sim();
  submatrix_records::pass_switches s;
  s.doeq = c.pgdoeq;
  s.axsun = c.axsun;
  s.kstep = c.kstepa;
  s.echo1 = sim.echo1;
  s.ewkun = c.ewkun;
  s.kzc = sim.kzc;
  s.ndewk = c.ndewk;
  s.svef = !sim.fmrhsc;  // read afresh at every call
  s.strhs = c.strhs;
  s.calcnewterr = c.calcnewterr;
  s.delnewtvcno = c.delnewtvcno;
  s.filled = c.filled;
  submatrix_records::qgcsm2w(s, c.step, c.strhnz, c.errmes);
}

// The walk of one equation: rows[first] names it, the rows after it up to the
// next equation row are its submatrices. Returns the row after the last.
std::size_t walk_equation(block rows, std::size_t first, const trov::equation_block_context& c) {
  const std::string_view name = rows[first].name;
  if (c.pgdoeq && mvinc1::sim().echo1) kr_output::kr_to_out_1("t", 0, m_str::str(equation_echo(name)));
  const fixed_text::text<32> label(routine_frames::text_line{"Equation ", name}.view());
  kr_callinfo::guard guard(label.view());
  std::size_t k = first + 1;
  for (; k < rows.size() && rows[k].kind != row_kind::equation; ++k) {
    if (rows[k].kind == row_kind::compiled) {
      run_submatrix(rows[k].info, rows[k].body, c);
    } else {
      library_submatrix(c);
    }
    // Returning the table's size ends the loop in run_block as well, so no later equation of this
    // block starts; the guard pops the label on this way out too.
    if (c.errmes.is_error()) return rows.size();
  }
  return k;
}

}  // namespace

void watch_rows(row_watch w) { watch = w; }

std::string equation_echo(std::string_view name) { return "\\\\n Equation '" + std::string(name) + "'"; }

// For rows equation, compiled, library, equation, compiled, the walk returns 3 and then 5, which
// ends the loop. The row at k is taken as an equation without a test, so the block has to start
// with one, as prepare_row_buffers checks.
void run_block(block rows, const trov::equation_block_context& c) {
  std::size_t k = 0;
  while (k < rows.size()) k = walk_equation(rows, k, c);
}

void prepare_row_buffers(std::span<const block> blocks, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  std::int32_t need = 1;
  for (block b : blocks) {
    if (!b.empty() && b.front().kind != row_kind::equation) {
      termination::status_stop(tag, "E-Equation block does not begin with an equation", termination::prog_err_id,
                               errmes);
      return;
    }
    for (const block_row& r : b) {
      if (r.kind == row_kind::compiled && q.ncp) need = std::max(need, at(q.ncp, r.info.vcno));
    }
  }
  auto& b5 = mvinc5b::vars();
  // Taking the larger of the two sizes means a reallocation never shrinks the buffers: with mco
  // 40, need 25 and lrw absent, 40 is requested.
  if (need > b5.mco || !b5.ent || !b5.lrw) mvinc5b::allmco1(std::max(need, b5.mco), errmes);
}

void run_submatrix(const submatrix_info& info, submatrix_body body, const trov::equation_block_context& c) {
  submatrix_frame f(info, c, newton_terms(info, c));
  f.run(body);
}

// ---- The frame.

submatrix_frame::submatrix_frame(const submatrix_info& info, const trov::equation_block_context& c,
                                 bool newton_terms)
    : frame_base("sm", routine_frames::text_line{"submatrix ", info.variable}.view(), info.indices, c.axtun,
                 c.errmes),
      info_(info), c_(c), pass_{c.step, c.kstep, c.ewkun, c.strhs, newton_terms},
      action2_(routine_frames::quoted(" in equation ", info.equation)) {
  aritherror::record_action(routine_frames::quoted("submatrix for variable ", info.variable).view(),
                            action2_.view(), info.statement, "sm", info.eqno, info.vcno);
  kraprw(routine_frames::quoted(" before calculating submatrix for variable ", info.variable).view(),
         action2_.view(), errmes_);
}

bool submatrix_frame::begin() {
  auto& q = qbqgcom1::vars();
  // Leaving here, or at the equations switch below, skips finish() as well, so the count cell of
  // ceqrinfo keeps its former value.
  if (at(q.smnd, info_.vcno) == 'n') return false;
  smnz_ = 0;
  rhsnz_ = 0;
  if (!c_.pgdoeq) return false;
  const auto& sim = mvinc1::sim();
  if (sim.echo1) {
    kr_output::kr_to_out_1("t", 0, m_str::str(routine_frames::text_line{"    Submatrix for variable '",
                                                                         info_.variable, "'"}
                                                  .view()));
  }
  kzc_ = sim.kzc;
  fmrhsc_ = sim.fmrhsc;
  rowbf_ = at(q.rowbf, info_.eqno);
  colbf_ = at(q.colbf, info_.vcno);
  // A null shenv_ doubles as the switch for the column filter and for noting dropped zeros: both
  // are off when the right-hand side is not formed from the submatrices.
  shenv_ = fmrhsc_ ? c_.step.shenv().data() : nullptr;
  filled_ = c_.filled.empty() ? nullptr : c_.filled.data();
  lhsmap_ = c_.step.lhsmap().data();
  auto& b5 = mvinc5b::vars();
  mment_ = b5.mco;
  nz_ = 0;
  ent_ = b5.ent ? b5.ent->data() : nullptr;
  icn_ = b5.icn ? b5.icn->data() : nullptr;
  adr_ = b5.adr ? b5.adr->data() : nullptr;
  lrw_ = b5.lrw ? b5.lrw->data() : nullptr;
  // Clearing once per routine is enough, since lrw_ holds the number of the row that last used a
  // column; 0 matches no row because components count from 1.
  if (info_.merging && lrw_) std::fill_n(lrw_, std::min(at(q.ncp, info_.vcno), b5.mco), 0);
  return true;
}

void submatrix_frame::add_constant(std::int32_t col, float v) {
  // Marked ahead of the filter, so a column dropped for its "x" still counts as filled, while a
  // zero that was kept does not.
  if (filled_ && v != 0.0F) filled_[colbf_ + col - 1] = 1;
  if (shenv_ && shenv_[colbf_ + col - 1] == 'x') return;
  if (info_.merging) {
    // In row 5, values 2, 4 and 1 at columns 3, 7 and 3, starting from an empty row, leave two
    // entries: the third value finds lrw_[2] equal to 5 and is added at position 1, giving 3. A
    // sum that cancels to zero stays in the row.
    if (lrw_[col - 1] == row_) {
      ent_[adr_[col - 1] - 1] += v;
      return;
    }
    lrw_[col - 1] = row_;
    adr_[col - 1] = nz_ + 1;
  }
  // The room comes from prepare_row_buffers, which must have covered this routine's variable.
  assert(nz_ < mment_);
  ent_[nz_] = v;
  icn_[nz_] = col;
  ++nz_;
}

void submatrix_frame::note_zero(std::int32_t col) const {
  // add() calls this with shenv_ set. The column index is zero-based, but the row passed on is
  // not: rowbf_ 20 and row 3 give row 23.
  if (shenv_[colbf_ + col - 1] != 'n' || !lhsmap_) return;
  reuse_pattern::note_zero(rowbf_ + row_, lhsmap_[colbf_ + col - 1]);
}

void submatrix_frame::hand_over() {
  if (watch) watch(info_, row_, {ent_, static_cast<std::size_t>(nz_)}, {icn_, static_cast<std::size_t>(nz_)});
  lhs_gathering::qganz2w({{nz_, row_, ent_, icn_, rowbf_, colbf_}, pass_, smnz_, rhsnz_, c_.strhnz}, errmes_);
}

void submatrix_frame::finish() {
  auto& q = qbqgcom1::vars();
  // With the right-hand side formed here, 12 entries on the left and 5 on the right count as 17;
  // otherwise the left count stands alone.
  const std::int32_t count = fmrhsc_ ? smnz_ + rhsnz_ : smnz_;
  if (q.ceqrinfo && info_.ceq >= 1 && info_.ceq <= q.numceq && info_.cvc >= 1) {
    // One-based cell with the equation number running fastest: ceq 3, cvc 4 and numceq 10 give 33.
    // The product is formed in 64 bits so that it cannot overflow before the size test.
    const std::int64_t cell = info_.ceq + static_cast<std::int64_t>(q.numceq) * (info_.cvc - 1);
    if (cell <= static_cast<std::int64_t>(q.ceqrinfo->size())) at(q.ceqrinfo, cell) = static_cast<float>(count);
  }
  if (mvinc1::sim().echo1) {
    // After a failed guarded operation the count echo is left out, but the timing is still closed.
    if (ier_ == 0) {
      if (fmrhsc_) {
        lhs_gathering::qgenz2(smnz_, rhsnz_, errmes_);
      } else {
        lhs_gathering::qbecnz(smnz_, errmes_);
      }
    }
    end_timing(info_.statement, info_.vcno);
  }
  report_error();
  kraprw2(true, axtun_, false, 0,
          routine_frames::quoted(" while calculating submatrix for variable ", info_.variable).view(),
          action2_.view(), errmes_);
}

}  // namespace equation_blocks
