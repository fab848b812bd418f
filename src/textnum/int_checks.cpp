// Checked integer arithmetic of generated code and the LU layer (krintop,
// krrintop), the narrowing of 8-byte integers (kri8toi4) and the test of
// allocation sizes against the limit of 32-bit builds (krtoobigtoa).

#include "textnum/int_checks.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"
#include "textnum/program_identity.h"

namespace {

constexpr std::string_view tag_krintop = "KRINTOP";
constexpr std::string_view tag_krrintop = "KRRINTOP";
constexpr std::string_view tag_kri8toi4 = "KRI8ToI4";
constexpr std::string_view tag_krtoobigtoa = "KRTooBigToA";

// The operation code: the first character of optype, the rest blank; 0 for any
// other text.
char operation_code(std::string_view optype) {
  const std::string_view t = fixed_text::trim_right(optype);
  if (t.size() != 1) return 0;
  switch (t[0]) {
    case '+':
    case '-':
    case '*':
    case '^':
      return t[0];
    default:
      return 0;
  }
}

// int1 ** int2 in 4-byte integers that wrap on overflow. A negative power
// gives 1 for the base 1, +-1 by parity for the base -1 and 0 for every other
// base (the base 0 included; the double-precision comparison then flags it).
// Squaring modulo 2^32 gives the same value as repeated multiplication.
std::int32_t integer_power(std::int32_t base, std::int32_t power) {
  if (power < 0) {
    if (base == 1) return 1;
    if (base == -1) return (power % 2 == 0) ? 1 : -1;
    return 0;
  }
  std::uint32_t result = 1;
  std::uint32_t x = static_cast<std::uint32_t>(base);
  std::uint32_t u = static_cast<std::uint32_t>(power);
  while (u != 0) {
    if (u & 1U) result *= x;
    u >>= 1;
    if (u != 0) x *= x;
  }
  return static_cast<std::int32_t>(result);
}

// real1 ** int2 in single precision, by the usual square-and-multiply of a
// real raised to an integer power (a negative power inverts the base first).
float real_power(float base, std::int32_t power) {
  float result = 1.0F;
  if (power == 0) return result;
  float x = base;
  std::uint32_t u;
  if (power < 0) {
    u = 0U - static_cast<std::uint32_t>(power);
    x = result / x;
  } else {
    u = static_cast<std::uint32_t>(power);
  }
  for (;;) {
    if (u & 1U) result *= x;
    u >>= 1;
    if (u == 0) break;
    x *= x;
  }
  return result;
}

// An installation text constant ("max int", "min int") into a text of 32.
fixed_text::text<32> installation_text(std::string_view key) {
  fixed_text::text<32> chst;
  std::int32_t length = 0;
  std::string status;
  krbnfc(key, chst, length, status);
  return chst;
}

// The largest integer of the installation, as a number.
std::int32_t largest_integer() {
  const fixed_text::text<32> text = installation_text("max int");
  std::int32_t value = 0;
  std::string status;
  krchti(text.view(), value, status);
  return value;
}

}  // namespace

std::int32_t krintop(std::string_view optype, std::int32_t int1, std::int32_t int2) {
  auto& v = krbas1::vars();
  if (v.intarithproblem) return 1;
  const auto a = static_cast<std::uint32_t>(int1);
  const auto b = static_cast<std::uint32_t>(int2);
  const double x = int1;
  const double y = int2;
  std::int32_t r = 0;
  double d = 0.0;
  switch (operation_code(optype)) {
    case '+':
      r = static_cast<std::int32_t>(a + b);
      d = x + y;
      break;
    case '-':
      r = static_cast<std::int32_t>(a - b);
      d = x - y;
      break;
    case '*':
      r = static_cast<std::int32_t>(a * b);
      d = x * y;
      break;
    case '^':
      r = integer_power(int1, int2);
      d = std::pow(x, y);
      break;
    default:
      // Callers pass only the four codes: anything else is a program error.
      termination::error_stop(tag_krintop, std::string("E-Unexpected OpType: ") + std::string(optype),
                              termination::prog_err_id);
      return 1;
  }
  // The wrapped result differs from the true one by a multiple of 2^32 when
  // the operation overflowed; a result that is not a number never compares.
  const double rd = r;
  if (d - int_checks::errortolerance <= rd && rd <= d + int_checks::errortolerance) return r;
  v.intarithproblem = true;
  return 1;
}

std::int32_t krrintop(std::string_view optype, float real1, std::int32_t int2,
                      termination::status_ref errmes) {
  auto& v = krbas1::vars();
  if (v.intarithproblem) return 1;
  const float y = static_cast<float>(int2);
  float f = 0.0F;
  switch (operation_code(optype)) {
    case '+':
      f = real1 + y;
      break;
    case '-':
      f = real1 - y;
      break;
    case '*':
      f = real1 * y;
      break;
    case '^':
      f = real_power(real1, int2);
      break;
    default:
      termination::error_stop(tag_krrintop, std::string("E-Unexpected OpType: ") + std::string(optype),
                              termination::prog_err_id);
      return 1;
  }
  // Truncation toward zero into 8 bytes. A value that is not a number or lies
  // beyond the 8-byte range is beyond the integer limits in any case.
  constexpr float two63 = 9223372036854775808.0F;
  const bool in_range = f > -two63 && f < two63;
  const std::int64_t result = in_range ? static_cast<std::int64_t>(f) : 0;

  const std::int32_t largest = largest_integer();
  const fixed_text::text<32> min_text = installation_text("min int");
  bool isint = false;
  std::int32_t smallest = 0;
  std::string status;
  krctai(min_text.view(), isint, smallest, status);
  if (!isint) {
    termination::error_stop(tag_krrintop, "E-Min Int / integer problem", termination::prog_err_id);
    return 1;
  }
  if (in_range && smallest <= result && result <= largest) return static_cast<std::int32_t>(result);
  v.intarithproblem = true;
  return 1;
}

void kri8toi4(std::int64_t inti8, std::int32_t& inti4, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kri8toi4, 4);
  const std::int64_t m = largest_integer();
  if (inti8 >= 0 && inti8 > m) {
    termination::error_stop(tag_kri8toi4, "E-IntI8 is too large", termination::prog_err_id);
  } else if (inti8 < 0 && inti8 < -m) {
    termination::error_stop(tag_kri8toi4, "E-IntI8 is too small", termination::prog_err_id);
  }
  // The low four bytes (the whole value when it fits).
  inti4 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(inti8)));
}

void krtoobigtoa(std::int64_t totalsizebytes, std::string_view datatp1, bool& sizetoobig,
                 std::int64_t& maxsizeallowed, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krtoobigtoa, 1);
  sizetoobig = false;
  maxsizeallowed = 0;
  fixed_text::text<6> cmpile;
  krccmp(cmpile, errmes);
  const std::string_view name = cmpile.view();
  if (name == "LF95  " || name == "IF32  " || name == "GF32  ") {
    maxsizeallowed = int_checks::maxsize32bit;
    sizetoobig = totalsizebytes > int_checks::maxsize32bit;
  }
}
