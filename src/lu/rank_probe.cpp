// The test of a factorised left-hand side for a rank lost to rounding.
#include "lu/rank_probe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace lu_rank {

float probe_multiplier(std::int32_t i) {
  // A multiplicative hash of i: its top 24 bits give the size, the next
  // bit the sign, spread without a period that a model's block structure
  // could match.
  const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
  const float f = static_cast<float>(h >> 8) * 0x1p-24f;
  return (h & 0x80u) != 0 ? -(1.0f + f) : 1.0f + f;
}

namespace {
bool finite(std::span<const float> v) {
  return std::all_of(v.begin(), v.end(), [](float e) { return std::isfinite(e); });
}
}  // namespace

void probe_space::size_for(std::int32_t n, const probe_work& work) {
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  r.resize(un);
  p.x.resize(un);
  p.cancel.resize(un);
  if (!work.has_sizes(n)) x0.resize(un);
}

probe_result& probe(std::int32_t n, const sizes_fn& row_sizes, const solve_fn& solve, const terms_fn& terms,
                    probe_work& work, probe_space& space) {
  space.size_for(n, work);
  probe_result& p = space.p;
  p.ratio = 0.0;
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  std::fill(p.x.begin(), p.x.end(), 0.0f);
  std::fill(p.cancel.begin(), p.cancel.end(), 0.0f);
  if (un == 0) return p;
  const auto not_finite = [&]() -> probe_result& {
    p.ratio = std::numeric_limits<double>::infinity();
    std::fill(p.cancel.begin(), p.cancel.end(), std::numeric_limits<float>::infinity());
    return p;
  };
  std::vector<float>& r = space.r;
  // r(i) = rho(i) r(i), the sizes of the rows' terms made a right-hand side.
  const auto times_rho = [&] {
    for (std::size_t i = 0; i < un; ++i) r[i] *= probe_multiplier(static_cast<std::int32_t>(i + 1));
  };
  if (!work.has_sizes(n)) {
    // A right-hand side of the rows' own sizes, whose solution x0 takes the
    // sizes of the unknowns, so that an unknown of large units (a change in
    // millions beside percentage changes) and a row that adds such unknowns
    // do not count as cancellation.
    row_sizes(r);
    times_rho();
    std::vector<float>& x0 = space.x0;
    std::fill(x0.begin(), x0.end(), 0.0f);
    solve(r, x0);
    if (!finite(x0)) return not_finite();
    work.x0 = std::move(x0);
  }
  terms(work.x0, r);
  times_rho();
  if (!finite(r)) {
    work.x0.clear();
    return not_finite();
  }
  solve(r, p.x);
  if (!finite(p.x)) {
    work.x0.clear();
    return not_finite();
  }
  // Each equation's sum of |a x| over |r|, formed where it is kept.
  terms(p.x, p.cancel);
  for (std::size_t i = 0; i < un; ++i) {
    if (r[i] == 0.0f) {
      p.cancel[i] = 0.0f;
      continue;
    }
    const double c = static_cast<double>(p.cancel[i]) / std::fabs(static_cast<double>(r[i]));
    p.cancel[i] = static_cast<float>(c);
    if (!(c <= p.ratio)) p.ratio = std::isnan(c) ? std::numeric_limits<double>::infinity() : c;
  }
  // The sizes of a singular matrix's solution are those of its null
  // direction, no one's units: a run that goes on takes fresh ones.
  if (p.singular()) work.x0.clear();
  return p;
}

probe_result probe(std::int32_t n, const sizes_fn& row_sizes, const solve_fn& solve, const terms_fn& terms,
                   probe_work& work) {
  probe_space space;
  return std::move(probe(n, row_sizes, solve, terms, work, space));
}

std::vector<std::int32_t> moving_unknowns(std::span<const float> x, float share) {
  float big = 0.0f;
  for (const float v : x) big = std::max(big, std::fabs(v));
  std::vector<std::int32_t> out;
  if (!(big > 0.0f) || !std::isfinite(big)) return out;
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (std::fabs(x[j]) >= share * big) out.push_back(static_cast<std::int32_t>(j + 1));
  }
  return out;
}

std::vector<std::int32_t> cancelling_equations(const probe_result& p) {
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < p.cancel.size(); ++i) {
    if (!(p.cancel[i] < singular_ratio)) out.push_back(static_cast<std::int32_t>(i + 1));
  }
  return out;
}

std::vector<float> left_null_direction(std::int32_t n, const solve_fn& solve_transposed) {
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  std::vector<float> rho(un), y(un, 0.0f);
  for (std::size_t i = 0; i < un; ++i) rho[i] = probe_multiplier(static_cast<std::int32_t>(i + 1));
  if (un > 0) solve_transposed(rho, y);
  return y;
}

}  // namespace lu_rank
