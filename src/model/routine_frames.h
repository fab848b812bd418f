// What the frames of the generated submatrix, backsolve and update routines
// share (equation_blocks.h, backsolve_blocks.h, update_blocks.h): the
// routine's call-stack label, pushed through the call-stack guard when the
// frame is made and popped when it goes; the timing of the action, started
// before the label is pushed; the error code of the routine's guarded
// operations with the record of the first division by zero (and of every
// logarithm of a number not above zero) in the arithmetic-error record; and
// the loop helpers of the statement routines (set sizes, subset maps, sums in
// double precision).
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
#include "statements/statement_blocks.h"

namespace routine_frames {

// A loop index as the arithmetic-error report names it: the index's name in
// the model and the number of the set it runs over.
struct loop_index {
  std::string_view name;
  std::int32_t set = 0;
};
using index_list = std::span<const loop_index>;

// Error codes of the guarded operations (the codes qgier reports).
inline constexpr std::int32_t ier_division = 2;
inline constexpr std::int32_t ier_loge = 32;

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

class frame_base {
 public:
  frame_base(const frame_base&) = delete;
  frame_base& operator=(const frame_base&) = delete;

  // Size of set n (a size below 0 counts as 0) and the position in its big
  // set of element i of subset s, as for the statement routines.
  static std::int32_t size(std::int32_t n) { return statement_blocks::statement_frame::size(n); }
  static std::int32_t ss(std::int32_t s, std::int64_t i) {
    return static_cast<std::int32_t>(statement_blocks::statement_frame::ss(s, i));
  }
  // A sum in double precision from 0: each term widened and added in the
  // order k = 1 .. size of set n.
  template <typename Term>
  static double sum(std::int32_t n, Term&& term) {
    return statement_blocks::statement_frame::sum(n, std::forward<Term>(term));
  }

  // A guarded division: a divisor that is not exactly zero (a NaN divisor
  // included) divides the widened numerator in double precision; a zero
  // divisor gives 1.0, and the first of the call is recorded (ordinal divno
  // of the division in its statement, the operands, and the active indices:
  // the first positions.size() of the routine's indices with the values
  // given, or those of the list `active`).
  double divide(float num, float den, std::int32_t divno, std::initializer_list<std::int32_t> positions) {
    if (den != 0.0F || den != den) return static_cast<double>(num) / static_cast<double>(den);
    zero_divisor(num, den, divno, indices_, positions);
    return 1.0;
  }
  double divide(float num, float den, std::int32_t divno, index_list active,
                std::initializer_list<std::int32_t> positions) {
    if (den != 0.0F || den != den) return static_cast<double>(num) / static_cast<double>(den);
    zero_divisor(num, den, divno, active, positions);
    return 1.0;
  }
  // The same with a divisor held in double precision (a sum): tested and
  // divided by as it stands, recorded rounded to single precision.
  double divide(float num, double den, std::int32_t divno, std::initializer_list<std::int32_t> positions) {
    if (den != 0.0 || den != den) return static_cast<double>(num) / den;
    zero_divisor(num, static_cast<float>(den), divno, indices_, positions);
    return 1.0;
  }
  // The same with the numerator held in double precision too (a quotient of
  // quotients): both recorded rounded to single precision.
  double divide_wide(double num, double den, std::int32_t divno, std::initializer_list<std::int32_t> positions) {
    if (den != 0.0 || den != den) return num / den;
    zero_divisor(static_cast<float>(num), static_cast<float>(den), divno, indices_, positions);
    return 1.0;
  }
  // A guarded natural logarithm, taken in double precision: an argument not
  // above 0 (a NaN passes) is recorded (ordinal logno) and reported through
  // qgier at once, every time; the logarithm is taken all the same.
  double loge(float arg, std::int32_t logno, std::initializer_list<std::int32_t> positions);

  // 0, or the code of the first guarded operation that failed.
  std::int32_t ier() const { return ier_; }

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
  std::int32_t ier_ = 0;

 private:
  double start_timing();
  void zero_divisor(float num, float den, std::int32_t divno, index_list active,
                    std::initializer_list<std::int32_t> positions);

  double start_ = 0.0;
  fixed_text::text<32> label_;
  // Declared last: pushes the label when the frame is made (after the timing
  // has started) and pops it when the frame goes.
  kr_callinfo::guard guard_;
};

}  // namespace routine_frames
