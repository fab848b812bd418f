// The update blocks of a pass and the frame of their update routines.
#include "model/update_blocks.h"

#include <algorithm>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "diagnostics/aritherror.h"
#include "model/model_descriptor.h"
#include "model/storage_registry.h"
#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/coefficient_storage.h"
#include "values/range_checks.h"
#include "values/update_completion.h"

namespace update_blocks {

namespace {

constexpr std::string_view tag = "UPDATE_BLOCKS";
constexpr std::string_view levels_text = "which is a levels variable...";

using table_store::at;

// The second text of the checks around a statement, without allocating.
routine_frames::text_line line_of(const update_statement& s) {
  if (s.line == 0) return routine_frames::text_line{levels_text};
  const std::string n = std::to_string(s.line);
  return routine_frames::text_line{"at line ", n, " in the QVT file"};
}

// The values of an array slot, empty when it has none.
std::span<float> values_of(model_storage::array_slot* s) {
  // The span only borrows the slot's storage. A null or unallocated slot comes back as an empty
  // span, which the size check in finish() then catches whenever the coefficient has elements.
  return s && s->allocated ? std::span<float>(s->real_values) : std::span<float>{};
}

}  // namespace

std::string update_echo(const update_info& info) { return "Update of \"" + std::string(info.coefficient) + "\""; }

void run_block(block rows, const trov::update_block_context& c) {
  for (const block_row& r : rows) {
    if (r.body) {
      if (mvinc1::sim().echo1) kr_output::kr_to_out_1("t", 0, m_str::str(update_echo(r.info)));
      run_update(r.info, r.body, c);
      if (c.errmes.is_error()) return;
      // A routine may carry no statements, and back() on an empty span is undefined, hence the
      // test.
      if (!r.info.statements.empty()) coefficient_storage::qgchmemaftig(r.info.statements.back().statement, c.errmes);
      if (c.errmes.is_error()) return;
    }
    if (r.range_test != 0) {
      range_checks::qgpcuv(r.range_test, 'u', c.kstepa, c.kmstsl, c.ksinta, c.autacc,
                           psimmod1::vars().postsimpass3, c.silen, c.minsil, c.minsfl, c.udrtst, c.inrtst, c.rtsiok,
                           c.contsi, c.errmes);
      // The caller is not told which row ended the walk: it has to read the error status and the
      // continue flag itself, the error first.
      if (c.errmes.is_error() || !c.contsi) return;
    }
  }
}

void run_update(const update_info& info, update_body body, const trov::update_block_context& c) {
  update_frame f(info, c);
  f.run(body);
}

// The frame keeps references to info and c, not copies, so both must outlive it. In run_update
// they do, since the frame is a local there.
update_frame::update_frame(const update_info& info, const trov::update_block_context& c)
    : frame_base("ud", routine_frames::text_line{"update ", info.coefficient}.view(), info.indices, c.axtun,
                 c.errmes),
      info_(info), c_(c), action_(routine_frames::quoted("update of coefficient ", info.coefficient)) {
  kraprw(routine_frames::quoted(" before calculating update of coefficient ", info.coefficient).view(), " ",
         errmes_);
  // Elements that no statement covers have the change 0.
  if (info.statements.size() > 1) {
    // A routine with a single statement skips this clearing, so its loops must write every
    // element; one left out would carry an old change into the completion.
    const std::span<float> u = values_of(model_storage::update_slot(info.csno));
    std::fill(u.begin(), u.end(), 0.0F);
  }
}

// k counts from 1 while the span counts from 0, and nothing checks the range: k must lie between 1
// and the number of statements.
void update_frame::before_statement(std::size_t k) {
  const update_statement& s = info_.statements[k - 1];
  const routine_frames::text_line where = line_of(s);
  aritherror::record_action(action_.view(), where.view(), s.statement, "ud", s.update, 0);
  kraprw(routine_frames::quoted(" before calculating update of coefficient ", info_.coefficient).view(),
         where.view(), errmes_);
}

void update_frame::after_statement(std::size_t k) {
  report_error();
  kraprw2(true, axtun_, false, 0,
          routine_frames::quoted(" while calculating update of coefficient ", info_.coefficient).view(),
          line_of(info_.statements[k - 1]).view(), errmes_);
}

void update_frame::finish() {
  const auto& q = qbqgcom1::vars();
  const std::int64_t n = at(q.cssize, info_.csno);
  const std::span<float> value = values_of(model_storage::coefficient_slot(info_.csno));
  const std::span<float> change = values_of(model_storage::update_slot(info_.csno));
  // Both arrays must hold all n elements before the completion works on them. With n = 12, 12
  // values and an unallocated update slot, the smaller size is 0 and 12 > 0 stops the run; with n
  // = 0 two empty spans pass.
  if (n > static_cast<std::int64_t>(std::min(value.size(), change.size()))) {
    termination::status_stop(tag, "E-Expect the update array of coefficient " + std::to_string(info_.csno),
                             termination::prog_err_id, errmes_);
    // The stop can come back with only the status set, so the return is what keeps qguda2 away
    // from arrays that are too short.
    return;
  }
  update_completion::qguda2(c_.dwkun, at(q.dwkpos, info_.csno), c_.kstep, c_.nstep, c_.method, n, value, change,
                            true, info_.kind, errmes_);
  end_timing(info_.statements.empty() ? 0 : info_.statements.back().statement, 0);
  kraprw2(true, axtun_, true, info_.csno,
          routine_frames::quoted(" while completing update of coefficient ", info_.coefficient).view(), " ",
          errmes_);
}

}  // namespace update_blocks
