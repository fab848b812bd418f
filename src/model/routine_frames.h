// What the frames of the generated submatrix, backsolve and update routines
// share (equation_blocks.h, backsolve_blocks.h, update_blocks.h): the
// routine's call-stack label, pushed through the call-stack guard when the
// frame is made and popped when it goes; the timing of the action, started
// before the label is pushed; the error code of the routine's guarded
// operations with the record of the first division by zero (and of every
// logarithm of a number not above zero) in the arithmetic-error record; and
// the loop helpers of every generated routine (set sizes, subset maps, sums in
// double precision), which with the guarded operations are those of
// statements/guarded_arithmetic.h.
//
// A frame is made by the runner of its block, never copied or moved (the
// call stack keeps the label's address), and lives for one call of the
// routine. Its texts are built in buffers of the frame itself, so that a
// routine allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/termination.h"
#include "statements/guarded_arithmetic.h"

namespace routine_frames {

// A loop index as the arithmetic-error report names it: the index's name in
// the model and the number of the set it runs over.
struct loop_index {
  std::string_view name;
  std::int32_t set = 0;
};
using index_list = std::span<const loop_index>;

// A text of at most 160 characters, joined from pieces without allocating;
// a longer text is cut.
class text_line {
 public:
  text_line() = default;
  text_line(std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces) append(p);
  }
  void append(std::string_view s) {
    for (char ch : s) {
      if (n_ == b_.size()) return;
      b_[n_++] = ch;
    }
  }
  std::string_view view() const { return {b_.data(), n_}; }

 private:
  std::array<char, 160> b_{};
  std::size_t n_ = 0;
};

// The name between double-quote characters ("submatrix for variable "pm"").
text_line quoted(std::string_view before, std::string_view name);

class frame_base : public guarded_arithmetic::operations {
 public:
  // The arithmetic is that of guarded_arithmetic::operations with the
  // rules of these routines: every division by zero is error 2 (a NaN
  // divisor divides), a logarithm's argument not above zero is error 32 (a
  // NaN passes), and the size, subset and sum helpers of every routine. The
  // first division by zero of the call is recorded at once (ordinal divno,
  // the operands rounded to single precision, and the active indices: the
  // first positions.size() of the routine's indices with the values given);
  // a logarithm's failure is recorded and reported through qgier at once,
  // every time, and the logarithm is taken all the same.

  // A subset element's position as a 4-byte number, as the routines' row
  // and column arithmetic takes it.
  static std::int32_t ss(std::int32_t s, std::int64_t i) { return static_cast<std::int32_t>(operations::ss(s, i)); }

 protected:
  // kind: the action kind ("sm", "bs", "ud") of the timing; label: the
  // call-stack label, blank-padded to 32 characters; indices: those of the
  // routine in recording order.
  frame_base(std::string_view kind, std::string_view label, index_list indices, std::int32_t axtun,
             termination::status_ref errmes);
  ~frame_base() = default;

  // Ends the timing (qgcpu1act) when it was started and echo and the report
  // of each action are still on.
  void end_timing(std::int32_t igno, std::int32_t number);
  // qgier with the error code, when it is not 0.
  void report_error();

  std::string_view kind_;
  index_list indices_;
  std::int32_t axtun_ = 0;
  termination::status_ref errmes_;

 private:
  double start_timing();
  void division_failed() override;
  void loge_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions) override;

  double start_ = 0.0;
  fixed_text::text<32> label_;
  // Declared last: pushes the label when the frame is made (after the timing
  // has started) and pops it when the frame goes.
  kr_callinfo::guard guard_;
};

}  // namespace routine_frames
