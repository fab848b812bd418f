// Column positions of variable components (qbdfor, qbvccl) and the loop
// limits of the coefficient and constant submatrices.
#include "lu/submatrix_columns.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"

namespace lu_submatrix {

// Folds element numbers into one column number by nested multiplication, starting from the last
// index and in 64 bits, and separately checks the index counts of a submatrix. Errors go through
// status_stop, after which the routines return at once. With sizes 3, 4, 2 and element 2, 3, 2 the
// partial sums are 1 and 2 + 4 * 1 = 6, and the result is 2 + 3 * 6 = 20.
std::int32_t qbdfor(std::int32_t n, std::span<const std::int32_t> i, std::span<const std::int32_t> m,
                    termination::status_ref errmes) {
  if (n < 0 || n > 10) {
    kr_output::kr_to_out("t", 0, "\\\\n Not implemented for N = ", std::to_string(n), ".");
    termination::status_stop("QBDFOR", "E-NOT YET IMPLEMENTED", termination::user_err_id, errmes);
    return 0;
  }
  // No indices means a single component, and i and m are not read.
  if (n == 0) return 1;
  // i1 + m1*((i2-1) + m2*((i3-1) + ... + m(n-1)*(in-1))), inner terms first.
  std::int64_t acc = 0;
  for (std::int32_t k = n; k >= 2; --k) {
    acc = static_cast<std::int64_t>(i[static_cast<std::size_t>(k - 1)] - 1) + (k < n ? static_cast<std::int64_t>(m[static_cast<std::size_t>(k - 1)]) * acc : 0);
  }
  return static_cast<std::int32_t>(i[0] + static_cast<std::int64_t>(m[0]) * acc);
}

void qbvccl(std::int32_t nind, std::span<const std::int32_t> i, std::span<const std::int32_t> m, std::int32_t& colnum,
            termination::status_ref errmes) {
  colnum = qbdfor(nind, i, m, errmes);
}

void check_loop_counts(std::int32_t neqall, std::int32_t nxvall, std::int32_t nall, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCSM2";
  if (nall != neqall + nxvall) {
    termination::status_stop(tag, "E-NALL problem", termination::prog_err_id, errmes);
    return;
  }
  // This comes before the limit per kind: 5 + 4 stops here, while 5 + 3 passes and stops below.
  if (nall > 8) {
    termination::status_stop(tag, "E-MMALL too small", termination::prog_err_id, errmes);
    return;
  }
  if (neqall < 0 || neqall > 4 || nxvall < 0 || nxvall > 4) {
    termination::status_stop(tag, "E-More than 4 equation or 4 extra indices", termination::prog_err_id, errmes);
    return;
  }
}

}  // namespace lu_submatrix
