// The backsolve blocks of a pass and the frame of their backsolve routines.
//
// A backsolve block is a table of rows, one per backsolve statement in call
// order: the routine's description and its body. run_block walks it for one
// right-hand side: for each row the echo line " Backsolving for variable
// '<v>' using equation '<e>'" (echo on, read afresh for every row), the
// routine in its frame, then the bookkeeping call qgchmemaftig with the
// statement's number; it stops at a call that returned with an error status.
// A block without rows returns at once.
//
// A backsolve routine is its body only: its loops over the components of the
// variable and the formula solved for it, written over a backsolve_frame.
// The frame does the rest once, on every way out: the timing, the label
// "backsolve <variable>", the action record, the floating-point check
// "before calculating" and, after the body, the end of the timing, the
// arithmetic-error report of a guarded division that failed and the check
// "while calculating".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/routine_frames.h"

namespace trov {
struct backsolve_block_context;
}

namespace backsolve_blocks {

// The constants of one backsolve routine.
struct backsolve_info {
  std::string_view variable;  // the variable it computes
  std::int32_t vcno = 0;      // its number (the storage number of its array)
  std::string_view equation;  // the equation it is solved from
  std::int32_t eqno = 0;      // the equation's number
  std::int32_t statement = 0; // the backsolve statement's number
  routine_frames::index_list indices;  // recorded at a zero divisor
};

class backsolve_frame;
using backsolve_body = void (*)(backsolve_frame&);

// A routine's row holds its facts, in the order of backsolve_info:
// {{"variable", vcno, "EQUATION", eqno, statement, indices}, body}.
struct block_row {
  backsolve_info info{};
  backsolve_body body = nullptr;
};
using block = std::span<const block_row>;

// Walks one backsolve block (see the top of this file).
void run_block(block rows, const trov::backsolve_block_context& c);

// Calls one backsolve routine in its frame, as run_block does.
void run_backsolve(const backsolve_info& info, backsolve_body body, const trov::backsolve_block_context& c);

// The echo line of a backsolve statement.
std::string backsolve_echo(const backsolve_info& info);

class backsolve_frame : public routine_frames::frame_base {
 public:
  // Timing, label, action record and the check "before calculating".
  backsolve_frame(const backsolve_info& info, const trov::backsolve_block_context& c);

  // The body, then the end of the timing, the arithmetic-error report and
  // the check "while calculating".
  template <typename Body>
  void run(Body&& body) {
    body(*this);
    finish();
  }

 private:
  void finish();

  const backsolve_info& info_;
  routine_frames::text_line action2_;
};

}  // namespace backsolve_blocks
