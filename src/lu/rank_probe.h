// The test of a factorised left-hand side for a rank lost to rounding. A
// matrix singular in exact arithmetic is seldom singular in floating point:
// the factorisation meets a pivot of rounding size instead of a zero and
// goes on, and the solution moves along the null direction by an arbitrary
// amount. The probe measures how much the terms of each equation cancel in
// a solution with the factors. With s(i) the sum of the absolute values of
// row i and rho(i) fixed pseudo-random values of size 1 to 2 with mixed
// signs, the first probe of a run solves A x0 = rho s (x0 takes the sizes of
// the unknowns); every probe then solves A x = r with r(i) = rho(i) w(i),
// w(i) = sum_j |a(i,j) x0(j)|, and takes
//
//   ratio = max over i of  sum_j |a(i,j) x(j)| / |r(i)|.
//
// In exact arithmetic it is at most 2 max_i (|A| |A^-1| w)(i) / w(i) for any
// x0, and it does not move with the scaling of the rows; x0 keeps an unknown
// of large units, and a row that adds such unknowns, from counting as
// cancellation. The later left-hand sides of a run are the same equations
// at other points of its path, their unknowns in the same units: they keep
// the first one's x0 and pay one solve each. A matrix singular but for
// rounding gives a solution dominated by its null direction, whose terms
// cancel in every equation it touches, and a ratio near the reciprocal of
// the precision's rounding, whatever positive w it is given. The probe reads
// the matrix only through the products below and the factors only through
// solves, so it serves every LU of the program alike.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lu_rank {

// The ratio above which the left-hand side is taken as singular (see
// docs/design.md, "A rank lost to rounding", for the measurements).
inline constexpr double singular_ratio = 4.0e5;

// row_sizes(s) sets s(i) = sum_j |a(i,j)|; solve(r, x) solves A x = r with
// the factors; terms(x, t) sets t(i) = sum_j |a(i,j) x(j)|. All vectors are
// n long, in the order of the equations (r, s, t) and of the unknowns (x).
using sizes_fn = std::function<void(std::span<float> s)>;
using solve_fn = std::function<void(std::span<const float> r, std::span<float> x)>;
using terms_fn = std::function<void(std::span<const float> x, std::span<float> t)>;

struct probe_result {
  double ratio = 0.0;          // +inf when the solution is not finite
  std::vector<float> x;        // the solution of the probe (the null direction when singular)
  std::vector<float> cancel;   // each equation's sum |a x| / |r| (0 where r is 0)
  bool singular() const { return !(ratio <= singular_ratio); }
};

// The fixed right-hand-side multipliers rho(1..n): 1 to 2 in size, signs
// mixed, the same on every run.
float probe_multiplier(std::int32_t i);

// What one probe hands the next: the sizes x0 of the unknowns.
struct probe_work {
  std::vector<float> x0;
  bool has_sizes(std::int32_t n) const { return n > 0 && x0.size() == static_cast<std::size_t>(n); }
};

// The vectors a probe works in: its right-hand side r, the first probe's
// sizes x0 (handed to probe_work), and the result. A caller that probes on
// a thread of its own makes them on the run's thread with size_for, so that
// the thread allocates nothing: memory freed by the run's thread is reused
// by its later work, and memory a second thread allocated would be held
// apart from it.
struct probe_space {
  std::vector<float> r, x0;
  probe_result p;
  // For a probe of order n after probes that left work.
  void size_for(std::int32_t n, const probe_work& work);
};

// row_sizes is called, and a first solve made, only when work holds no
// sizes of order n. The result is space.p (space sized for n and work by
// size_for, or sized here).
probe_result& probe(std::int32_t n, const sizes_fn& row_sizes, const solve_fn& solve, const terms_fn& terms,
                    probe_work& work, probe_space& space);
probe_result probe(std::int32_t n, const sizes_fn& row_sizes, const solve_fn& solve, const terms_fn& terms,
                   probe_work& work);

// The unknowns that take part in the null direction: those whose component
// of x is at least share of the largest, in order.
std::vector<std::int32_t> moving_unknowns(std::span<const float> x, float share);
// The equations whose terms cancel: those whose cancellation reaches
// singular_ratio (or whose sums are not finite), in order.
std::vector<std::int32_t> cancelling_equations(const probe_result& p);

// The dependence among the equations: the solution y of A^T y = rho (solve
// with the transpose) is dominated by the left null direction of a matrix
// singular but for rounding, whose components are the weights of the
// dependent equations' combination; moving_unknowns(y, share) names them.
std::vector<float> left_null_direction(std::int32_t n, const solve_fn& solve_transposed);

}  // namespace lu_rank
