// Rows and columns over the components of an equation or a variable, for the
// submatrix routines whose loops run over whole index sets: the rows of an
// equation over sets (S1, .., SN) come in increasing component order (the
// last set outermost, the first innermost), and a column is the component
// number of the variable's indices, first index fastest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "model/equation_blocks.h"

namespace trov_equations {

// The component numbers of an array over the sets given, their sizes read
// once when the layout is made.
template <std::size_t N>
class layout {
 public:
  explicit layout(const std::array<std::int32_t, N>& sets) {
    for (std::size_t d = 0; d < N; ++d) n_[d] = equation_blocks::submatrix_frame::size(sets[d]);
  }

  // The component of (x1, .., xN): x1 + n1 ((x2 - 1) + n2 (..)).
  template <typename... I>
  std::int32_t operator()(I... x) const {
    static_assert(sizeof...(I) == N, "one index per set");
    const std::int32_t v[] = {static_cast<std::int32_t>(x)...};
    std::int32_t c = 0;
    for (std::size_t d = N; d-- > 0;) c = c * n_[d] + (v[d] - 1);
    return c + 1;
  }

  // The number of components (0 when a set is empty).
  std::int32_t count() const {
    std::int32_t c = 1;
    for (std::int32_t n : n_) c *= n;
    return c;
  }

 private:
  std::array<std::int32_t, N> n_{};
};

// entry(row, x1, .., xN) for every component of an equation over the sets
// given, as the row of that number, in increasing order; every row is
// handed over after its entries. An empty set gives no rows.
template <std::size_t N, typename Entry>
void each_component(equation_blocks::submatrix_frame& f, const std::array<std::int32_t, N>& sets, Entry&& entry) {
  std::array<std::int32_t, N> n{}, x{};
  for (std::size_t d = 0; d < N; ++d) {
    n[d] = f.size(sets[d]);
    x[d] = 1;
  }
  const std::int32_t rows = layout<N>(sets).count();
  for (std::int32_t row = 1; row <= rows; ++row) {
    f.row(row, [&] { std::apply([&](auto... i) { entry(row, i...); }, x); });
    for (std::size_t d = 0; d < N && ++x[d] > n[d]; ++d) x[d] = 1;
  }
}

}  // namespace trov_equations
