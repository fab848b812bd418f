// The tiny test model's storage (one single-precision array per coefficient and
// variable), its hooks, and its descriptor with the statement blocks of the
// reads-and-formulas part.

#include "model/tiny_model.h"

#include <algorithm>
#include <array>

#include "base/run_state.h"
#include "models/tiny/tiny_formulas.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"

namespace tiny_model {

namespace {
storage_state g;
const bool registered = run_state::add_reset([] { g = storage_state{}; });

std::int64_t size_of(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  // Before the model tables are read there is nothing to size.
  if (!qbqgcom1::vars().csnind) return 1;
  return std::max<std::int64_t>(1, array_sizes::qgcvsizi8(kind, number, errmes));
}

// Every rank's view covers the whole array (as a column): the library
// takes the view of the coefficient's rank and reads it flat.
void point_at(std::vector<float>& v, qgbas1::tpcsvcrpointers& cvrp) {
  const auto n = static_cast<std::int64_t>(v.size());
  cvrp.prvalues1 = arrays::array_view<float, 1>(v.data(), {n});
  cvrp.prvalues2 = arrays::array_view<float, 2>(v.data(), {n, 1});
  cvrp.prvalues3 = arrays::array_view<float, 3>(v.data(), {n, 1, 1});
  cvrp.prvalues4 = arrays::array_view<float, 4>(v.data(), {n, 1, 1, 1});
  cvrp.prvalues5 = arrays::array_view<float, 5>(v.data(), {n, 1, 1, 1, 1});
}

void install() {
  auto& h = tables_hooks::hooks();
  h.qgal1cv2 = [](bool allocate, bool fill, std::int32_t csno, termination::status_ref errmes) {
    if (!allocate) return;
    const std::int64_t n = size_of("cs", csno, errmes);
    g.coefficients[csno].assign(static_cast<std::size_t>(n), 0.0f);
    // The coefficient table records what is allocated, as for the program's
    // own storage.
    auto& q = qbqgcom1::vars();
    if (q.csisallocated && csno >= 1 && csno <= q.mmncs) {
      table_store::at(q.csisallocated, csno) = true;
      if (q.cssize) table_store::at(q.cssize, csno) = n;
    }
  };
  h.qgda1c = [](std::int32_t csno, termination::status_ref) {
    g.coefficients.erase(csno);
    auto& q = qbqgcom1::vars();
    if (q.csisallocated && csno >= 1 && csno <= q.mmncs) table_store::at(q.csisallocated, csno) = false;
  };
  h.qgctp = [](std::int32_t csno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
               qgbas1::tpcscpointers&, termination::status_ref) { point_at(g.coefficients[csno], cvrp); };
  h.qgvtp = [](std::int32_t vcno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers&, qgbas1::tpcsvcipointers&,
               qgbas1::tpcscpointers&, termination::status_ref errmes) {
    auto& v = g.variables[vcno];
    if (v.empty()) v.assign(static_cast<std::size_t>(size_of("vc", vcno, errmes)), 0.0f);
    point_at(v, cvrp);
  };
  // An update array has the coefficient's shape; it is made on first use.
  h.qgutp = [](std::int32_t csno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers&,
               termination::status_ref errmes) {
    auto& u = g.updates[csno];
    if (u.empty()) u.assign(static_cast<std::size_t>(size_of("cs", csno, errmes)), 0.0f);
    point_at(u, cvrp);
  };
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
