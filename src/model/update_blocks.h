// The update blocks of a pass and the frame of their update routines.
//
// An update block is a table of rows in call order. A routine row names the
// update routine of one coefficient (its description and its body) and,
// when the coefficient's new values are range-tested after it, that test; a
// row may also be a range test alone (the test of a coefficient updated by
// the block before). run_block walks it: for a routine row the echo line
// Update of "<coefficient>" (echo on, read afresh for every row), the
// routine in its frame and the bookkeeping call qgchmemaftig with the number
// of the routine's last statement; then the range test (qgpcuv, when "u"),
// after which a cleared continue flag contsi ends the block at once, so that
// none of its later rows runs. It also stops at a call that returned with an
// error status. A block without rows returns at once.
//
// An update routine is its body only: for each UPDATE statement it carries,
// in statement order, one call of frame.statement() with the statement's
// loops, which store the change of the coefficient over the step into its
// update array. The frame does the rest once, on every way out: the timing,
// the label "update <coefficient>", the check "before calculating", the
// update array set to 0 for a routine of several statements, around every
// statement the action record and the checks before and after (with the
// arithmetic-error report of a guarded operation that failed), and after
// the body the completion of the update by qguda2 (the change turned into
// the values after the step), the end of the timing and the check "while
// completing".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/model_arrays.h"
#include "model/routine_frames.h"

namespace trov {
struct update_block_context;
}

namespace update_blocks {

// One UPDATE statement a routine carries: its statement number, its update
// number (its place among all updates of the model) and its line in the
// model description; line 0 for the automatic update of a coefficient that
// holds a levels variable's values.
struct update_statement {
  std::int32_t statement = 0;
  std::int32_t update = 0;
  std::int32_t line = 0;
};

// The constants of one update routine.
struct update_info {
  std::string_view coefficient;  // the coefficient's name
  std::int32_t csno = 0;         // its number
  char kind = 'p';               // "p" a percentage-change update, "c" a change update
  std::span<const update_statement> statements;
  routine_frames::index_list indices;  // recorded at a failed guarded operation
};

class update_frame;
using update_body = void (*)(update_frame&);

struct block_row {
  update_info info{};            // the routine's facts, written in its row
  update_body body = nullptr;    // nullptr: a range test alone
  std::int32_t range_test = 0;   // the coefficient tested after the row (0: none)
};
using block = std::span<const block_row>;

// A routine row without a range test, one whose coefficient is tested after
// it, and a range test alone. A routine's row holds its facts, in the order
// of update_info: update({"COEF", csno, kind, statements, indices}, body).
constexpr block_row update(const update_info& info, update_body body) { return {info, body, 0}; }
constexpr block_row update_tested(const update_info& info, update_body body) { return {info, body, info.csno}; }
constexpr block_row range_test(std::int32_t csno) { return {{}, nullptr, csno}; }

// Walks one update block (see the top of this file).
void run_block(block rows, const trov::update_block_context& c);

// Calls one update routine in its frame, as run_block does.
void run_update(const update_info& info, update_body body, const trov::update_block_context& c);

// The echo line of an update routine.
std::string update_echo(const update_info& info);

class update_frame : public routine_frames::frame_base {
 public:
  // Timing, label, the check "before calculating" with a blank second text,
  // and for a routine of several statements the update array set to 0.
  update_frame(const update_info& info, const trov::update_block_context& c);

  // The body (its statements), then the completion, the end of the timing
  // and the check "while completing".
  template <typename Body>
  void run(Body&& body) {
    body(*this);
    finish();
  }

  // Statement k (from 1) of the routine: action record and the check before,
  // the loops, then the report of a failed guarded operation and the check
  // after.
  template <typename Loops>
  void statement(std::size_t k, Loops&& loops) {
    before_statement(k);
    loops();
    after_statement(k);
  }
  template <typename Loops>
  void statement(Loops&& loops) {
    statement(1, std::forward<Loops>(loops));
  }

  // The coefficient's values during the step (read only) and its update
  // array (the change, written by the loops).
  template <std::size_t R>
  arrays::array_view<float, R> value() const {
    return model_arrays::cs<R>(info_.csno);
  }
  template <std::size_t R>
  arrays::array_view<float, R> change() const {
    return model_arrays::uc<R>(info_.csno);
  }

 private:
  void before_statement(std::size_t k);
  void after_statement(std::size_t k);
  void finish();

  const update_info& info_;
  const trov::update_block_context& c_;
  routine_frames::text_line action_;
};

}  // namespace update_blocks
