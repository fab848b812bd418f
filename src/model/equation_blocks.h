// The equation blocks of the equations part and the frame of their compiled
// submatrix routines.
//
// An equation block is a table of rows: for each equation, in model order, a
// row naming the equation, then one row per submatrix in call order, either a
// compiled routine (its description and its body) or a library slot, a
// submatrix that the library builds from the next record group of the
// Auxiliary Statement file (qgcsm2w). run_block walks every block: for each
// equation it writes the echo line (equations switch and echo on), pushes
// "Equation <name>", calls every routine and every qgcsm2w on every pass
// (the callees decide whether to build), and pops the label; it stops at a
// call that returned with an error status.
//
// A compiled routine is its body only: the loops over its rows and the
// formula of its entries, written over a submatrix_frame that the runner
// makes for it. The frame does the rest once, on every way out: the timing,
// the call-stack label "submatrix <variable>", the action record, the
// floating-point checks before and after, the skip on the variable's flag
// "n" or the equations switch off, the echo line, the entry rule (zero test
// unless zeros are kept, the column filter "x" with the right-hand side
// formed from the submatrices, merging of a column met twice in one row),
// the hand-over of each row to the nonzero store (qganz2w), the count cell of
// ceqrinfo and its echo, and the arithmetic-error report of a guarded
// operation that failed. The three shapes of routine (a row per outer pass
// with an inner loop over its entries, one entry per row, several terms per
// row that merge) are the one frame: merging is a flag of the description.
//
// Sizes: a row holds at most one entry per column of the variable, so the
// entry buffer and the merge arrays of mvinc5b hold every row when they have
// as many elements as the largest variable of a compiled routine has
// components. prepare_row_buffers makes sure of that once per pass, before
// the first block.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "lu/nonzero_intake.h"
#include "model/routine_frames.h"

namespace trov {
struct equation_block_context;
}

namespace equation_blocks {

// The constants of one compiled submatrix routine.
struct submatrix_info {
  std::string_view equation;         // the equation's name
  std::int32_t eqno = 0;             // its number in the equation table (rowbf)
  std::int32_t statement = 0;        // its statement number
  std::string_view variable;         // the variable's name
  std::int32_t vcno = 0;             // its number in the variable table (colbf, ncp, smnd)
  std::int32_t ceq = 0, cvc = 0;     // the count cell of ceqrinfo (condensed numbers)
  bool merging = false;              // two terms of a row can meet in one column
  routine_frames::index_list indices;  // recorded at a failed guarded operation
  // A routine added after the walk's slots were numbered: its own number,
  // which takes no slot of its block (0: the routine of its place's slot).
  std::int32_t added = 0;
};

class submatrix_frame;
using submatrix_body = void (*)(submatrix_frame&);

enum class row_kind { equation, compiled, library };

struct block_row {
  row_kind kind = row_kind::library;
  std::string_view name;  // an equation row: the equation's name
  // A compiled row: the routine's facts, written in its row, and its body.
  submatrix_info info{};
  submatrix_body body = nullptr;
};

constexpr block_row equation(std::string_view name) { return {row_kind::equation, name, {}, nullptr}; }
// A compiled routine's row holds its facts, in the order of submatrix_info:
// compiled({"EQUATION", eqno, statement, "variable", vcno, ceq, cvc,
// merging, indices, added}, body).
constexpr block_row compiled(const submatrix_info& info, submatrix_body body) {
  return {row_kind::compiled, {}, info, body};
}
// The facts of a routine added with number n (submatrix_info::added).
constexpr submatrix_info added(submatrix_info info, std::int32_t n) {
  info.added = n;
  return info;
}
constexpr block_row library() { return {}; }

using block = std::span<const block_row>;

// Walks one equation block (see the top of this file).
void run_block(block rows, const trov::equation_block_context& c);

// Before the first block of a pass: the entry buffer and the merge arrays are
// made large enough for the variable of every compiled routine of the blocks
// (the largest ncp of those variables), allocated again when they are not.
// A block that does not begin with an equation row stops the run with
// "E-Equation block does not begin with an equation" (internal error, tag
// "EQUATION_BLOCKS"), nothing allocated.
void prepare_row_buffers(std::span<const block> blocks, termination::status_ref errmes);

// Calls one compiled routine in its frame, as run_block does.
void run_submatrix(const submatrix_info& info, submatrix_body body, const trov::equation_block_context& c);

// Test equipment may watch the rows that compiled routines hand to the
// nonzero store: the row within the equation and its entries (values and
// columns within the variable), just before qganz2w takes them. nullptr: no
// watch (the default).
using row_watch = void (*)(const submatrix_info& info, std::int32_t row, std::span<const float> ent,
                           std::span<const std::int32_t> icn);
void watch_rows(row_watch w);

// The echo line of an equation: a line break (the routing's escape), then
// " Equation '<name>'".
std::string equation_echo(std::string_view name);

class submatrix_frame : public routine_frames::frame_base {
 public:
  // The steps before the calculation: timing, label, action record and the
  // floating-point check "before calculating". newton_terms is the flag that
  // qganz2w receives with every row.
  submatrix_frame(const submatrix_info& info, const trov::equation_block_context& c, bool newton_terms);

  // Runs the routine's body unless the variable's flag is "n" or the
  // equations switch is off, with the steps around it: the echo, the counts
  // set to 0 and the merge arrays cleared before; the count cell, the count
  // echo, the timing, the arithmetic-error report and the floating-point
  // check "while calculating" after.
  template <typename Body>
  void run(Body&& body) {
    if (!begin()) return;
    body(*this);
    finish();
  }

  // One row r of the equation (its component number): entries() appends the
  // row's entries with add(), then the row goes to the nonzero store, also
  // when it has none.
  template <typename Entries>
  void row(std::int32_t r, Entries&& entries) {
    row_ = r;
    entries();
    hand_over();
  }

  // The entry rule for an entry computed from coefficients at column col of
  // the variable: dropped when it is zero (a NaN is not) and zeros are not
  // kept, or when its column's status letter is "x" and the right-hand side
  // is formed from the submatrices; otherwise appended, or in a merging
  // routine added to the row's entry of the same column in single
  // precision. The sign the formula puts before the whole entry may be given
  // with the value: the zero test does not depend on it.
  // A dropped zero of the left-hand side is noted as a position of its
  // pattern (the own path's reuse of pivots keeps it there).
  void add(std::int32_t col, float v) {
    if (v == 0.0F && !kzc_) {
      if (shenv_) note_zero(col);
      return;
    }
    add_constant(col, v);
  }
  // The same for an entry that is a nonzero constant (no zero test).
  void add_constant(std::int32_t col, float v);

 private:
  bool begin();
  void note_zero(std::int32_t col) const;
  void hand_over();
  void finish();

  const submatrix_info& info_;
  const trov::equation_block_context& c_;
  const lu_intake::intake_pass pass_;  // the rules every row is handed over with
  bool kzc_ = false, fmrhsc_ = false;
  std::int32_t rowbf_ = 0, colbf_ = 0;
  std::int32_t row_ = 0, nz_ = 0, smnz_ = 0, rhsnz_ = 0, mment_ = 0;
  float* ent_ = nullptr;
  std::int32_t* icn_ = nullptr;
  std::int32_t* adr_ = nullptr;
  std::int32_t* lrw_ = nullptr;
  const char* shenv_ = nullptr;           // first column of the status letters
  std::uint8_t* filled_ = nullptr;        // the columns with a nonzero entry (or none)
  const std::int32_t* lhsmap_ = nullptr;  // the column map of the left-hand side
  routine_frames::text_line action2_;
};

}  // namespace equation_blocks
