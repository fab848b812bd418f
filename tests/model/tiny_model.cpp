// The tiny test model's storage (the storage registry over its shape
// tables) and its descriptor with the statement blocks of every part.

#include "model/tiny_model.h"

#include <algorithm>
#include <array>

#include "model/storage_hooks.h"
#include "models/tiny/tiny_equations.h"
#include "models/tiny/tiny_formulas.h"
#include "models/tiny/tiny_updates.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "values/range_checks.h"

namespace tiny_model {

namespace {

using model_storage::element;
using model_storage::shape_row;

// Sets COM (1), REG (2), TRAD (3); coefficients VOUT (1), VEXP (2), ELAS (3),
// TOT (4), SHARE (5), PTOT (6), PT (7); VOUT updated; variables p (1), x (2),
// t (3).
const std::array<shape_row, 4> coefficient_shapes{{
    {element::real, {1, 2}, "1, 5"},
    {element::real, {3, 2}, "2"},
    {element::real, {1}, "3"},
    {element::real, {2}, "4, 6-7"},
}};
const std::array<shape_row, 1> update_shapes{{{element::real, {1, 2}, "1"}}};
const std::array<shape_row, 3> variable_shapes{{
    {element::real, {1}, "1"},
    {element::real, {1, 2}, "2"},
    {element::real, {2}, "3"},
}};

std::span<const std::int32_t> set_sizes() {
  const auto& q = qbqgcom1::vars();
  return q.ssz ? std::span<const std::int32_t>(*q.ssz) : std::span<const std::int32_t>{};
}

std::vector<float>& values_of(model_storage::array_slot* s) {
  if (!s->allocated) {
    s->allocated = true;
    s->extents = model_storage::extents_of(*s, set_sizes());
    s->real_values.assign(static_cast<std::size_t>(model_storage::element_count(s->extents, 4)), 0.0f);
  }
  return s->real_values;
}

// The storage of a simulation's variables and update arrays, made after the
// preliminary pass.
void allocate_variables(termination::status_ref st) {
  trov_v5::ssalvc(qbqgcom1::vars().mmnst, set_sizes(), st);
}
void allocate_updates(termination::status_ref st) { trov_u5::ssaluc(qbqgcom1::vars().mmnst, set_sizes(), st); }

// The data part's one block, which ends, as the last block of a data part
// does, with the range test of the initial values on the first pass (and on
// post-sim pass 3), once per pass.
void data_block(const trov::read_formula_context& c) {
  m00001(c.block);
  if (c.block.status.is_error()) return;
  if ((c.block.fstpas || c.postsimpass3) && !c.checked) {
    range_checks::qgcaiv(c.kstepa, c.kmstsl, c.ksinta, c.autacc, c.postsimpass3, c.silen, c.minsil, c.minsfl,
                         c.udrtst, c.inrtst, c.inrange, c.contsi, c.block.status);
    c.checked = true;
  }
}

constexpr std::array<trov::read_formula_block, 1> read_formula_blocks{&data_block};

}  // namespace

const model_storage::storage_model& storage_model() {
  static const model_storage::storage_model m{7, 3, coefficient_shapes, update_shapes, variable_shapes};
  return m;
}

void install_storage() { model_storage::install_model_storage(storage_model()); }

void prepare_coefficient_tables() {
  auto& q = qbqgcom1::vars();
  q.mmncs = std::max(q.mmncs, q.numcs);
  const auto ncs = static_cast<std::size_t>(q.mmncs);
  q.csdim = std::vector<std::int32_t>(ncs * qbqgcom1::max_args, 1);
  q.csmult = std::vector<std::int64_t>(ncs * qbqgcom1::max_args, 1);
  q.cssize = std::vector<std::int64_t>(ncs, -1);
  q.csisallocated = std::vector<bool>(ncs, false);
  q.dwkpos = std::vector<std::int64_t>(ncs, 0);
  q.csrangecheckedthisstep = std::vector<char>(ncs, 'n');
  for (std::int32_t cs = 1; cs <= q.numcs; ++cs) qbqgcom1::set_cs_multipliers(cs, *table::vars().csstn);
  descriptor().install_storage_hooks();
}

std::vector<float>& coefficient(std::int32_t csno) {
  install_storage();
  return values_of(model_storage::coefficient_slot(csno));
}
std::vector<float>& update_array(std::int32_t csno) {
  install_storage();
  return values_of(model_storage::update_slot(csno));
}
std::vector<float>& variable(std::int32_t vcno) {
  install_storage();
  return values_of(model_storage::variable_slot(vcno));
}

const trov::model_descriptor& descriptor() {
  static const std::array<trov::equation_block, 1> equation_blocks{m00002()};
  static const std::array<trov::backsolve_block, 1> backsolve_blocks{m00003()};
  static const std::array<trov::update_block, 1> update_blocks{m00004()};
  static const trov::model_descriptor d{
      .model_name = "tiny",
      .banner = "<tiny 01-JAN-2026 (a test model of the main program)>",
      .program_name = "QGPROG",
      .program_version = 41000,
      .generation_date = "at 15:22:05 on 12-JUL-2021",
      .krdir = "C:\\KR",
      .install_storage_hooks = install_storage,
      .read_formula_blocks = read_formula_blocks,
      .equation_blocks = equation_blocks,
      .backsolve_blocks = backsolve_blocks,
      .update_blocks = update_blocks,
      .allocate_variables = allocate_variables,
      .allocate_updates = allocate_updates,
      .counts = trov::model_counts{.numig = 17, .numfm = 4, .numrd = 3, .numwr = 4, .numds = 0,
                                   .numcs = 7, .numvc = 3, .numeq = 2, .numst = 3, .numss = 1},
  };
  return d;
}

}  // namespace tiny_model
