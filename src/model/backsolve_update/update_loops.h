// The changes of trov's update routines and the loops that several of them
// share. A loop runs with the coefficient's last index outermost and its
// first innermost; the change is stored into the update array (the frame's
// change<R>()) at every element the loop reaches.
#pragma once

#include <cstdint>

#include "model/model_arrays.h"
#include "model/update_blocks.h"

namespace trov_backsolve_update {

// The changes, in single precision in this order: the percentage change of
// a product of two factors, (x/100 + y/100) × C, each factor divided by 100
// on its own; that of one factor, (C × x)/100; and the change of a utility
// of saving, ((x - pop)/100) × C.
inline float product_change(float x, float y, float c) { return (x / 100.0F + y / 100.0F) * c; }
inline float factor_change(float c, float x) { return c * x / 100.0F; }
inline float difference_change(float x, float pop, float c) { return ((x - pop) / 100.0F) * c; }

// A coefficient over set 1 and the percentage change of the product of
// variables x and y over set 1.
inline void regional_product(update_blocks::update_frame& f, std::int32_t x, std::int32_t y) {
  const auto c = f.value<1>(), u = f.change<1>();
  const auto vx = model_arrays::vc<1>(x), vy = model_arrays::vc<1>(y);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r) u(r) = product_change(vx(r), vy(r), c(r));
  });
}

// A coefficient over set 1 and the percentage change of variable x over set 1.
inline void regional_factor(update_blocks::update_frame& f, std::int32_t x) {
  const auto c = f.value<1>(), u = f.change<1>();
  const auto vx = model_arrays::vc<1>(x);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r) u(r) = factor_change(c(r), vx(r));
  });
}

// A utility of saving over set 1: the change from variable x less the
// population's percentage change pop (variable 32).
inline void saving_utility(update_blocks::update_frame& f, std::int32_t x) {
  const auto c = f.value<1>(), u = f.change<1>();
  const auto vx = model_arrays::vc<1>(x), pop = model_arrays::vc<1>(32);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r) u(r) = difference_change(vx(r), pop(r), c(r));
  });
}

}  // namespace trov_backsolve_update
