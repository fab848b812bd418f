// The arithmetic of every generated routine: the guarded divisions and
// logarithms with the record of the first failure, the sums in double
// precision, set sizes and the positions of subset elements. The frame of
// the library's statement blocks (statement_blocks.h) and the frames of the
// model's submatrix, backsolve and update routines (model/routine_frames.h)
// are both built on `operations`; what differs between them is a rule of the
// operation (the zero rule of a division, the test of a logarithm's argument)
// or what a frame does with a failure once it is met (record it at once in
// the arithmetic-error record, or keep it for the report after the loops).
//
// The arithmetic itself is the same for all: a division's operands are taken
// in double precision (a single-precision operand widened exactly), the
// divisor tested for zero as it stands (-0.0 is zero, a NaN is not), and the
// quotient formed in double precision; a logarithm is taken in double
// precision; a sum starts from 0 and adds each term, widened, in the order of
// its set's elements.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

namespace guarded_arithmetic {

// Error codes of the guarded operations (the codes qgier reports).
inline constexpr std::int32_t ier_division = 2;       // a division by zero that is not allowed
inline constexpr std::int32_t ier_zero_default = 4;   // a nonzero over zero, a zero-by-zero default in force
inline constexpr std::int32_t ier_loge = 32;          // the logarithm of a number not above zero

// Most positions of active indices kept for a failure.
inline constexpr std::size_t max_positions = 10;

// The zero rule of a division: with the zero-by-zero default in force, zero
// by zero gives the default value zdzval and is counted, and a nonzero (or
// NaN) numerator over zero is error 4; with none in force, every division by
// zero is error 2. A division that is an error has the value 1.0.
enum class zero_rule { zero_default, no_default };

// The test of a logarithm's argument: an argument not above zero fails; the
// statement routines count a NaN among them, the routines of the equations,
// backsolves and updates let a NaN pass.
enum class log_rule { nan_fails, nan_passes };

// The first failed operation of a routine, kept while its loops run: the
// operation's ordinal in its statement, its operands rounded to single
// precision, and the positions of the active indices in the order the error
// record lists them.
struct failure {
  std::int32_t opno = 0;
  float value1 = 0.0F;
  float value2 = 0.0F;
  std::size_t count = 0;
  std::array<std::int32_t, max_positions> positions{};

  void keep(std::int32_t no, float v1, float v2, std::initializer_list<std::int32_t> at) {
    opno = no;
    value1 = v1;
    value2 = v2;
    count = 0;
    for (std::int32_t p : at) {
      if (count == max_positions) break;
      positions[count++] = p;
    }
  }
  std::span<const std::int32_t> kept() const { return {positions.data(), count}; }
};

class operations {
 public:
  operations(const operations&) = delete;
  operations& operator=(const operations&) = delete;

  // Size of set n at run time (a size below 0 counts as 0): a loop over a
  // set of size 0 runs no iteration.
  static std::int32_t size(std::int32_t n);
  // Position in its big set of element i of the small set of subset s.
  static std::int64_t ss(std::int32_t s, std::int64_t i);

  // A sum in double precision from 0: each term widened and added in the
  // order k = 1 .. size of set n (a term may itself be a double sum).
  template <typename Term>
  static double sum(std::int32_t n, Term&& term) {
    double total = 0.0;
    const std::int32_t sz = size(n);
    for (std::int32_t k = 1; k <= sz; ++k) total += static_cast<double>(term(k));
    return total;
  }
  // The same sum rounded to single precision, as a stored value takes it.
  template <typename Term>
  static float fsum(std::int32_t n, Term&& term) {
    return static_cast<float>(sum(n, std::forward<Term>(term)));
  }
  // A sum whose terms have parts added to the total one after the other,
  // each widened: term(k) gives them as an array.
  template <typename Term>
  static double sum_parts(std::int32_t n, Term&& term) {
    double total = 0.0;
    const std::int32_t sz = size(n);
    for (std::int32_t k = 1; k <= sz; ++k) {
      for (const auto part : term(k)) total += static_cast<double>(part);
    }
    return total;
  }

  // A guarded division (see zero_rule): the routine's first error is kept
  // (ordinal divno, the operands, the positions) and handed to the frame.
  double divide(double num, double den, std::int32_t divno, std::initializer_list<std::int32_t> positions,
                zero_rule rule = zero_rule::no_default) {
    if (den != 0.0 || den != den) return num / den;
    if (rule == zero_rule::zero_default && num == 0.0) {
      ++nzdz_;
      return static_cast<double>(zdzval_);
    }
    if (ier_ == 0) {
      ier_ = rule == zero_rule::zero_default ? ier_zero_default : ier_division;
      failure_.keep(divno, static_cast<float>(num), static_cast<float>(den), positions);
      division_failed();
    }
    return 1.0;
  }

  // A guarded natural logarithm (see log_rule): a failing argument is handed
  // to the frame at once (ordinal logno, the positions); the logarithm is
  // taken all the same.
  double loge(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions,
              log_rule rule = log_rule::nan_passes) {
    if (rule == log_rule::nan_fails ? !(x > 0.0) : x <= 0.0) loge_failed(x, logno, positions);
    return std::log(x);
  }

  // 0, or the code of the first guarded operation that failed.
  std::int32_t ier() const { return ier_; }
  // Divisions of zero by zero that took the default.
  std::int32_t zero_by_zero_count() const { return nzdz_; }

 protected:
  operations() = default;
  ~operations() = default;

  // The first division error has been kept in failure_ (ier_ set).
  virtual void division_failed() {}
  // A logarithm's argument failed its test: the frame records and reports it.
  virtual void loge_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions) = 0;

  std::int32_t ier_ = 0;
  std::int32_t nzdz_ = 0;
  float zdzval_ = 0.0F;  // the zero-by-zero default of the routine
  failure failure_;
};

}  // namespace guarded_arithmetic
