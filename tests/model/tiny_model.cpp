#include "model/tiny_model.h"

#include <algorithm>
#include <array>

#include "base/run_state.h"
#include "models/tiny/tiny_formulas.h"
#include "tables/tables_hooks.h"

namespace tiny_model {

namespace {
storage_state g;
const bool registered = run_state::add_reset([] { g = storage_state{}; });

std::int64_t size_of(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  const auto& size = tables_hooks::hooks().qgcvsizi8;
  return size ? std::max<std::int64_t>(1, size(kind, number, errmes)) : 1;
}

void point_at(std::vector<float>& v, qgbas1::tpcsvcrpointers& cvrp) {
  cvrp.prvalues1 = arrays::array_view<float, 1>(v.data(), {static_cast<std::int64_t>(v.size())});
}

void install() {
  auto& h = tables_hooks::hooks();
  h.qgal1cv2 = [](bool allocate, bool fill, std::int32_t csno, termination::status_ref errmes) {
    if (!allocate) return;
    double value = 0.0;
    const bool set = fill && tables_hooks::hooks().initial_fill && tables_hooks::hooks().initial_fill(value);
    g.coefficients[csno].assign(static_cast<std::size_t>(size_of("cs", csno, errmes)),
                                set ? static_cast<float>(value) : 0.0f);
  };
  h.qgda1c = [](std::int32_t csno, termination::status_ref) { g.coefficients.erase(csno); };
  h.qgctp = [](std::int32_t csno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
               qgbas1::tpcscpointers&, termination::status_ref) { point_at(g.coefficients[csno], cvrp); };
  h.qgvtp = [](std::int32_t vcno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
               qgbas1::tpcscpointers&, termination::status_ref errmes) {
    auto& v = g.variables[vcno];
    if (v.empty()) v.assign(static_cast<std::size_t>(size_of("vc", vcno, errmes)), 0.0f);
    point_at(v, cvrp);
  };
  h.qgutp = nullptr;  // the tiny model keeps no update arrays
}
}  // namespace

storage_state& storage() { return g; }

namespace {
// The statement blocks of the reads-and-formulas part.
constexpr std::array<void (*)(const statement_blocks::block_context&), 1> read_formula_blocks{&m00001};
}  // namespace

const trov::model_descriptor& descriptor() {
  static const trov::model_descriptor d{
      .model_name = "tiny",
      .banner = "<tiny 01-JAN-2026 (a test model of the main program)>",
      .program_name = "QGPROG",
      .program_version = 41000,
      .generation_date = "at 15:22:05 on 12-JUL-2021",
      .krdir = "C:\\KR",
      .install_storage_hooks = install,
      .read_formula_blocks = read_formula_blocks,
  };
  return d;
}

}  // namespace tiny_model
