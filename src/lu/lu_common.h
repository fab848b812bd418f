// Shared pieces of the sparse LU kernels: the 1-based array view every kernel
// indexes its arguments with, the MA48 controls and their defaults (ma48i),
// the machine constants (fd05a, fd05ad) and the statistics blocks that the
// analysis and the factorisation leave for the step's reports.
//
// The kernels share one argument convention: arrays are passed as
// pointers to their first element and indexed from 1 inside, sizes are 4-byte
// integers, and every status comes back in INFO. Sums of positions that can
// pass the 4-byte range are formed in 64 bits and checked before use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/m_str.h"

namespace lu {

using i32 = std::int32_t;
using i64 = std::int64_t;

// A 1-based view over contiguous storage: v[1] is the first element. at(k)
// is the view whose first element is element k of this one (the Fortran
// habit of passing A(K) as an array).
template <typename T>
struct v1 {
  T* p = nullptr;
  v1() = default;
  explicit v1(T* first) : p(first) {}
  T& operator[](i64 i) const { return p[i - 1]; }
  v1 at(i64 k) const { return v1(p + (k - 1)); }
  T* ptr(i64 k) const { return p + (k - 1); }
};

// One message line to the terminal/LOG in output mode "t" (unit 0), the way
// every message of the LU kernels is written.
void out_t(const m_str::str& s);

inline constexpr i64 int4_max = std::numeric_limits<i32>::max();

// A 64-bit count cut to the largest 4-byte integer (used for size estimates
// that only have to say "at least this much").
inline i32 clamp4(i64 v) { return static_cast<i32>(std::min<i64>(std::max<i64>(v, std::numeric_limits<i32>::min()), int4_max)); }

// Integer and "F12.2" texts of the kernels' messages (the latter without its
// leading blanks).
inline std::string istr(i64 v) { return std::to_string(v); }
std::string f122(float v);

// The processor time of the non-triangular blocks of a factorisation: with
// debug switch 117 each block's time is reported as it ends (under the
// routine's name), with 127 the two slowest blocks are kept and reported at
// the end.
struct block_cpu_record {
  float largestcpu[2] = {0.0f, 0.0f};
  i32 blocknumbercpu[2] = {0, 0}, blocksizecpu[2] = {0, 0};
  void note(std::string_view routine, bool each, bool slowest, float thiscpu, i32 jb, i32 nr);
  void report() const;
};

// OpenBLAS gives bitwise different products with different numbers of its
// threads, and pivot choices follow the rounding: while one of these guards
// lives, on any thread, the BLAS run on one thread (the count before the
// first of them is restored when the last ends).
class blas_one_thread {
 public:
  blas_one_thread();
  ~blas_one_thread();
  blas_one_thread(const blas_one_thread&) = delete;
  blas_one_thread& operator=(const blas_one_thread&) = delete;
};

}  // namespace lu

// The MA48 controls: CNTL(1..5), ICNTL(1..9); defaults of the program.
void ma48i(float* cntl, std::int32_t* icntl);

// Machine constants of single and double precision (INUM 1..5). A number
// outside 1..5 writes its one-line message and ends the program.
float fd05a(std::int32_t inum);
double fd05ad(std::int32_t inum);

// Statistics of the last analysis and factorisation, read by the step's report.
struct qgma48a1 {
  std::int32_t maxnzbeforediag = 0;
  std::int32_t maxnzbeforediagblocknumber = 0;
  std::int32_t maxnzbeforediagblocksize = 0;
};
struct qgma48a2 {
  std::int32_t totnztriangblocks = 0;
  std::int32_t totnzoffdiagonal = 0;
};
struct qgma48b1 {
  std::int32_t totnzludiag = 0;
  std::int32_t maxnzludiag = 0;
  std::int32_t maxnzludiagblocknumber = 0;
  std::int32_t nzbeforelargestnzlu = 0;
};
qgma48a1& qgma48a1_vars();
qgma48a2& qgma48a2_vars();
qgma48b1& qgma48b1_vars();

// Trace hooks of the block solve: the column of the whole permuted matrix to
// follow (set by the simulation step) and its number inside the current block.
struct x0impd {
  std::int32_t x0impdwellpermcolno = 0;
};
struct x0impdr {
  std::int32_t x0impdrelcolno = 0;
};
x0impd& x0impd_vars();
x0impdr& x0impdr_vars();
