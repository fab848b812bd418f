// Statement blocks and the frame of statement routines.
#include "statements/statement_blocks.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/arith_checks.h"
#include "startup/startup_hooks.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"
#include "textnum/int_checks.h"

namespace statement_blocks {

namespace {

constexpr std::string_view tag = "STATEMENT_BLOCKS";
constexpr std::size_t label_width = 32;
constexpr std::size_t action_width = 120;

}  // namespace

// The table is a function-local static, built on the first call, so code that fills it during
// static initialisation can do so whatever the order of the translation units. Blocks and frames
// share this one mutable table.
table& hooks() {
  static table t;  // filled once by the groups that provide the entries
  return t;
}

// ---- Texts.

std::string echo_text(const statement_info& info) {
  switch (info.kind) {
    case statement_kind::formula:
      return " Formula for '" + std::string(fixed_text::trim(info.name)) + "'";
    case statement_kind::set_formula:
      return " Formula for set '" + std::string(fixed_text::trim(info.name)) + "'";
    case statement_kind::assertion:
      return " Assertion at line number " + std::to_string(info.qvt_line);
  }
  return {};
}

// The stored result must serve both the push and the later pop or drop, so a frame builds it once.
// An assertion's label carries no number, so all assertions share the same label.
std::string call_label(const statement_info& info) {
  std::string l;
  switch (info.kind) {
    case statement_kind::formula: l = "Coef formula " + std::string(fixed_text::trim(info.name)); break;
    case statement_kind::set_formula: l = "Set formula " + std::string(fixed_text::trim(info.name)); break;
    case statement_kind::assertion: l = "assertion"; break;
  }
  return fixed_text::pad(l, label_width);
}

std::string action_text(const statement_info& info) {
  const std::string name(fixed_text::trim(info.name));
  switch (info.kind) {
    case statement_kind::formula: return "formula for coefficient \"" + name + "\"";
    case statement_kind::set_formula: return "formula for set \"" + name + "\"";
    case statement_kind::assertion: return "assertion";
  }
  return {};
}

std::string line_text(const statement_info& info) {
  if (!info.second_text.empty()) return std::string(info.second_text);
  return "at line " + std::to_string(info.qvt_line) + " in the QVT file";
}

namespace {
std::string_view kind_code(statement_kind k) {
  switch (k) {
    case statement_kind::formula: return "fm";
    case statement_kind::set_formula: return "st";
    case statement_kind::assertion: return "as";
  }
  return "fm";
}
}  // namespace

// ---- The walk of a block.

void run_block(std::span<const block_row> rows, const block_context& ctx) {
  // Rows run strictly in the order given. These are references to shared state, so what one row
  // changes is seen by the rows after it.
  auto& h = hooks();
  const auto& c = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  termination::status_ref status = ctx.status;
  for (const block_row& row : rows) {
    switch (row.kind) {
      case row_kind::read_write_display:
        call(h.qgdorwd, "qgdorwd", row.ig, status);
        break;
      case row_kind::set:
        call(h.qgst, "qgst", "qg", row.ig, ctx.sertab, status);
        break;
      case row_kind::subset:
        call(h.qgniss, "qgniss", row.ig, status);
        break;
      case row_kind::transfer:
        call(h.qgtrhd, "qgtrhd", "qg", row.ig, ctx.doud, status);
        break;
      case row_kind::zero_divide_default: {
        const auto& ps = psimmod1::vars();
        // The value stays in force for later compiled rows until another such row replaces it,
        // because each frame copies zdzval when it is constructed. In post-sim passes 2 and 3 the
        // row leaves the value alone.
        if (!ps.postsimpass2 && !ps.postsimpass3) mvinc1::sim().zdzval = row.value;
        break;
      }
      case row_kind::compiled: {
        // The flag gives three cases: "y" echoes and runs, "n" does neither, and any other value
        // runs without an echo.
        const char flag = table_store::at(c.doig, row.ig);
        // The pass gate comes before the echo: a closed gate skips the
        // statement silently, whatever its flag.
        if (row.info.gated && !ctx.fstpas && !sim.prelim) break;
        if (sim.echo1 && flag == 'y') kr_output::kr_to_out_1("t", 0, m_str::str(echo_text(row.info)));
        if (flag == 'n') break;
        call(h.qgchmembefig, "qgchmembefig", row.ig, status);
        // The routine gets a pointer to the row's own info, so the rows must outlive the call. If
        // it throws, the closing qgchmemaftig call is not made.
        row.routine(routine_args{ctx.axtun, flag, status, &row.info});
        call(h.qgchmemaftig, "qgchmemaftig", row.ig, status);
        break;
      }
    }
  }
}

// ---- The frame.

statement_frame::statement_frame(const statement_info& info, const routine_args& args)
    : info_(info), args_(args), label_(call_label(info)), line_(line_text(info)),
      uncaught_(std::uncaught_exceptions()) {
  auto& h = hooks();
  const auto& sim = mvinc1::sim();
  // The zero-divide values are taken at the start, so finish() reports the ones that applied when
  // the statement began, even if the shared ones have changed since.
  zdzval_ = sim.zdzval;
  ndzval_ = sim.ndzval;
  // Step 1: CPU timing only when echoing and asked for each action.
  timing_ = sim.echo1 && qgrun1::vars().rcpueachact;
  // The decision is kept in timing_, so finish() closes a timing exactly when one was opened here.
  if (timing_) call(h.qgicpu1act, "qgicpu1act", "fm", start_, args_.status);
  // Step 2: the call-stack label (the pop passes the same stored text).
  kr_callinfo::callinfo_push(label_);
  // Step 3: the action record.
  call(h.record_action, "record_action", fixed_text::pad(action_text(info_), action_width),
       fixed_text::pad(line_, action_width), info_.ig, kind_code(info_.kind), info_.routine_no, 0);
  // Step 4: floating-point problems left over from earlier work.
  const std::string before =
      info_.kind == statement_kind::assertion ? " before calculating assertion" : " before calculating " + action_text(info_);
  // Reporting leftovers here, under a "before" text, keeps them from being blamed on this
  // statement by the check in finish().
  kraprw(before, line_, args_.status);
  if (info_.kind == statement_kind::assertion) {
    // Each assertion starts with no failing positions and counts as holding until
    // assertion_fails() is called.
    qgbas1::vars().numassfailpos = 0;
    assok_ = true;
  }
}

statement_frame::~statement_frame() {
  // The label is dropped only on an ordinary exit without leave(). With 0 exceptions in flight at
  // construction and 1 now, the frame is being unwound and its label stays on the stack. Comparing
  // counts, not testing for zero, keeps this right for a frame built during another unwinding.
  if (!left_ && std::uncaught_exceptions() == uncaught_) kr_callinfo::callinfo_drop(label_);
}

void statement_frame::leave() {
  // Set before the pop, so the destructor cannot remove a label a second time.
  left_ = true;
  kr_callinfo::callinfo_pop(label_);
}

// A logarithm's error is recorded once, at once, in place of any division
// recorded before, and reported at once.
void statement_frame::loge_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions) {
  // Only an earlier logarithm error stops this; an earlier division error is overwritten, and
  // finish() then skips the division record.
  if (ier_ == guarded_arithmetic::ier_loge) return;
  ier_ = guarded_arithmetic::ier_loge;
  failure_.keep(logno, static_cast<float>(x), 0.0F, positions);
  // The smallest of the three lengths bounds every first(n) below: 3 positions with 2 index names
  // and 2 sets give n = 2.
  const std::size_t n = std::min({failure_.count, info_.index_names.size(), info_.index_sets.size()});
  call(hooks().record_log_error, "record_log_error", logno, failure_.value1, info_.index_names.first(n),
       failure_.kept().first(n), info_.index_sets.first(n));
  startup_hooks::call(startup_hooks::hooks().qgier, "qgier", ier_, args_.axtun, args_.status);
}

void statement_frame::finish() {
  auto& h = hooks();
  const auto& sim = mvinc1::sim();
  // The first division error goes to the action record once, after the
  // loops (a logarithm's error was recorded when it was met).
  if (ier_ != 0 && ier_ != guarded_arithmetic::ier_loge) {
    // Same bound as in loge_failed(), so none of the three spans is read past its end.
    const std::size_t n = std::min({failure_.count, info_.index_names.size(), info_.index_sets.size()});
    call(h.record_division_error, "record_division_error", failure_.opno, failure_.value1, failure_.value2,
         info_.index_names.first(n), failure_.kept().first(n), info_.index_sets.first(n));
  }
  // Step 7: zero-division counts.
  if (info_.has_division && sim.echo1 && ier_ == 0) {
    // The counts are given only for a statement that met no arithmetic error.
    call(h.qbedz, "qbedz", nzdz_, zdzval_, nndz_, ndzval_, "fm", args_.status);
  }
  // Step 8: CPU time of the action.
  if (timing_) call(h.qgcpu1act, "qgcpu1act", "fm", start_, info_.ig, 0, args_.status);
  // Step 9: the arithmetic-error report.
  if (ier_ != 0) {
    // This comes after the division record above, so that record is already made should the call
    // not return.
    startup_hooks::call(startup_hooks::hooks().qgier, "qgier", ier_, args_.axtun, args_.status);
  }
  // Step 10: floating-point problems and integer overflow of this statement.
  const std::string during = " while calculating " + action_text(info_);
  kraprw2(true, args_.axtun, false, 0, during, line_, args_.status);
  // Step 11: a failed assertion.
  if (info_.kind == statement_kind::assertion && !assok_) {
    // Reached only if the earlier steps return normally, so arithmetic trouble is reported ahead
    // of the failed assertion.
    call(h.qgasf2, "qgasf2", "qg", info_.assertion_label, assok_, args_.status);
  }
}

float statement_frame::count_set(std::int32_t n) {
  constexpr std::int32_t limit = 1000000000;
  std::int32_t count = 0;
  const std::int32_t sz = size(n);
  for (std::int32_t k = 1; k <= sz; ++k) {
    // Below the limit a plain increment cannot overflow 32 bits; from 1000000000 on, krintop does
    // the addition.
    if (count > -limit && count < limit) {
      ++count;
    } else {
      count = krintop("+", count, 1);
    }
  }
  // An empty set gives 0. A float holds whole numbers exactly only up to 16777216, so a count of
  // 16777217 comes back as 16777216.
  return static_cast<float>(count);
}

void statement_frame::open_set_formula_region(std::int32_t s, std::int32_t n, bool postsimpass2) {
  const auto& sim = mvinc1::sim();
  if (!((sim.prelim || postsimpass2) && sim.runtss)) return;
  auto& m6 = mvinc6::vars();
  // The region starts just after the entries in use. With nssmp = 100 and a set of size 5 it
  // starts at 101 and needs room up to 105, so dssmp = 104 triggers the call below. nssmp itself
  // is not advanced here.
  table_store::at(qbqgcom1::vars().ssmpst, s) = m6.nssmp + 1;
  if (m6.dssmp < m6.nssmp + size(n)) call(hooks().qgincpi8, "qgincpi8", m6.nssmp + size(n), args_.status);
}

void statement_frame::assertion_fails(std::initializer_list<std::int32_t> positions) {
  std::int32_t pos[15] = {};
  std::int32_t sets[15] = {};
  std::int32_t k = 0;
  for (std::int32_t p : positions) {
    // The arrays hold 15 positions; further ones are ignored.
    if (k == 15) break;
    pos[k] = p;
    // A position without a matching index set gets set number 0, as the third of 3 positions does
    // when there are 2 sets.
    sets[k] = k < static_cast<std::int32_t>(info_.index_sets.size()) ? info_.index_sets[static_cast<std::size_t>(k)] : 0;
    ++k;
  }
  // Both spans cover all 15 entries, zero-filled past k, so k tells how many count. assok_ is
  // cleared only afterwards, so the first failure passes it as true and later ones as false.
  call(hooks().qgasf1, "qgasf1", assok_, k, info_.assertion_label, std::span<const std::int32_t>(pos),
       std::span<const std::int32_t>(sets), args_.status);
  assok_ = false;
}

}  // namespace statement_blocks
