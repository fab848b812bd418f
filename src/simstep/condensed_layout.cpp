// Rows and columns of the condensed system (qgobsz, qgrcbf, qgpreq).
#include "simstep/condensed_layout.h"

#include <cstddef>
#include <utility>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "closure/step_data.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "textnum/array_view.h"

namespace condensed_layout {

namespace {
constexpr std::string_view tag_qgobsz = "QGOBSZ";
constexpr std::string_view tag_qgrcbf = "QGRCBF";
constexpr std::string_view tag_qgpreq = "QGPREQ";

using arrays::at;

// Offsets of the "c" blocks of sizes sz laid side by side; false when there is none.
bool lay_out(std::int32_t num, std::span<const std::int32_t> sz, std::span<const char> stat,
             std::span<std::int32_t> bf, std::int32_t& total) {
  // Tells whether a condensed block exists, which the total can't do: a "c" block of size 0 still
  // counts as present.
  bool any = false;
  std::int32_t next = 0;
  for (std::int32_t i = 1; i <= num; ++i) {
    // Every block gets an offset, condensed or not; one that is not condensed takes no room and
    // shares the offset of the block after it. Sizes 3, 5, 2 with letters c, b, c give offsets 0,
    // 3, 3 and a total of 5.
    bf[at(i)] = next;
    if (stat[at(i)] == 'c') {
      next += sz[at(i)];
      any = true;
    }
  }
  total = next;
  return any;
}

template <typename T>
std::span<const T> span_of(const table_store::alloc_array<T>& a) {
  return table_store::whole(a);
}
template <typename T>
std::span<T> span_of(table_store::alloc_array<T>& a) {
  // An array that is not allocated becomes an empty span instead of being dereferenced.
  return a ? std::span<T>(*a) : std::span<T>();
}
}  // namespace

void qgobsz(std::int32_t numob, std::span<const std::int32_t> obnind, std::span<const std::int32_t> obstn,
            std::span<const char> obinch, std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgobsz);
  // Counts the entries of obstn used by the earlier objects; the arguments of object i are entries
  // p + 1 to p + n.
  std::int64_t p = 0;
  for (std::int32_t i = 1; i <= numob; ++i) {
    const std::int32_t n = obnind[at(i)];
    if (obinch[at(i)] == 'y') {
      // Starting from 1 gives an object without arguments one component. With set sizes 4, 5, 6,
      // an object over sets 1 and 3 gets 4 * 6 = 24.
      std::int32_t size = 1;
      for (std::int32_t k = 1; k <= n; ++k) size *= stsz[at(obstn[at(p + k)])];
      obsz[at(i)] = size;
    } else if (obinch[at(i)] == 'n') {
      obsz[at(i)] = 0;
    } else {
      termination::status_stop(tag_qgobsz, "E-Unexpected OBINCH", termination::prog_err_id, errmes);
      return;
    }
    // The step is taken for "n" objects too, as their arguments are also listed in obstn; without
    // it all later objects would read the wrong sets.
    p += n;
  }
}

void qgrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const char> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const char> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgrcbf);
  // The columns are settled before the rows. If no variable is condensed, colbf and totcol are
  // already written when the stop is made, but rowbf and totrow are untouched.
  if (!lay_out(numvc, ncp, vcstat, colbf, totcol)) {
    termination::status_stop(tag_qgrcbf, "E-No vectors in condensed system", termination::prog_err_id, errmes);
    return;
  }
  if (!lay_out(numeq, neq, eqstat, rowbf, totrow)) {
    termination::status_stop(tag_qgrcbf, "E-No equations in condensed system", termination::prog_err_id, errmes);
    return;
  }
}

void qgpreq(const layout_tables& t, std::span<std::int32_t> ncp, std::span<std::int32_t> neq,
            std::span<std::int32_t> colbf, std::int32_t& totcol, std::span<std::int32_t> rowbf,
            std::int32_t& totrow, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgpreq);
  // The component counts must come first, because qgrcbf adds them up to get the offsets. A stop
  // may return to the caller, so the status is tested after each of the three calls before its
  // results are used.
  qgobsz(t.numvc, t.vcnind, t.vcstn, t.vcpgch, t.ssz, ncp, errmes);
  if (errmes.is_error()) return;
  qgobsz(t.numeq, t.eqnind, t.eqstn, t.eqpgch, t.ssz, neq, errmes);
  if (errmes.is_error()) return;
  qgrcbf(t.numvc, ncp, t.vcstat, t.numeq, neq, t.eqstat, colbf, rowbf, totcol, totrow, errmes);
  if (errmes.is_error()) return;
  // Both capacities are checked even when the first check's stop returns.
  const bool rows_short = totrow > t.mmnrow, cols_short = totcol > t.mmncol;
  incpar(totrow, t.mmnrow, "MMNROW", errmes);
  // Clears the error left by the first check, so that the column check starts with a clean status
  // and the closing stop below can set its own text for both.
  if (rows_short) errmes.set("");
  incpar(totcol, t.mmncol, "MMNCOL", errmes);
  if (cols_short) errmes.set("");
  if (rows_short || cols_short) {
    kr_output::kr_to_out("t", 0, "\\\\n %% At least one of the parameters MMNROW,MMNCOL has a value which is too small.");
    termination::status_stop(tag_qgpreq, "E-At least one of MMNROW,MMNCOL is too small", termination::user_err_id,
                             errmes);
  }
}

// Gathers the model tables into spans without copying them and hands over the result arrays
// separately, so the sizes and offsets are written straight into the shared tables. Those tables
// must be allocated and filled before the call.
void qgpreq(const step_data::step_columns& step, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  auto& tb = table::vars();
  auto& sim = mvinc1::sim();
  layout_tables t;
  t.numvc = q.numvc;
  t.vcnind = span_of(std::as_const(q.vcnind));
  t.vcstn = span_of(std::as_const(tb.vcstn));
  t.vcpgch = span_of(std::as_const(q.vcpgch));
  t.vcstat = span_of(std::as_const(q.vcstat));
  t.numeq = q.numeq;
  t.eqnind = span_of(std::as_const(q.eqnind));
  t.eqstn = span_of(std::as_const(q.eqstn));
  t.eqpgch = span_of(std::as_const(q.eqpgch));
  t.eqstat = span_of(std::as_const(q.eqstat));
  t.ssz = span_of(std::as_const(q.ssz));
  // The capacities are those of this step's own record, so the totals are checked against the
  // arrays that will hold the system.
  t.mmncol = step.mmncol();
  t.mmnrow = step.mmnrow();
  qgpreq(t, span_of(q.ncp), span_of(q.neq), span_of(q.colbf), sim.totcol, span_of(q.rowbf), sim.totrow, errmes);
}

}  // namespace condensed_layout
