// The tiny test model's storage (one single-precision array per coefficient and
// variable), its hooks, and its descriptor with the statement blocks of the
// reads-and-formulas part.

#include "model/tiny_model.h"

#include <algorithm>
#include <array>

#include "base/run_state.h"
#include "models/tiny/tiny_equations.h"
#include "models/tiny/tiny_formulas.h"
#include "models/tiny/tiny_updates.h"
#include "tables/qbqgcom1.h"
#include "values/range_checks.h"
#include "tables/table.h"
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

namespace {
// The statement blocks: the main program's contexts handed on to the blocks
// in the shape they take.
void equations(const trov::equation_block_context& c) {
  equation_block_args a;
  a.ewkun = c.ewkun;
  a.kstep = c.kstep;
  a.kstepa = c.kstepa;
  a.axsun = c.axsun;
  a.strhs = c.strhs;
  a.pgdoeq = c.pgdoeq;
  a.ndewk = c.ndewk;
  m00002(a, c.strhnz, c.errmes);
}
void backsolve(const trov::backsolve_block_context& c) { m00003(c.axtun, c.errmes); }
void update(const trov::update_block_context& c) {
  update_block_args a;
  a.ksinta = c.ksinta;
  a.kmstsl = c.kmstsl;
  a.autacc = c.autacc;
  a.silen = c.silen;
  a.minsil = c.minsil;
  a.minsfl = c.minsfl;
  a.udrtst = c.udrtst;
  a.inrtst = c.inrtst;
  a.dwkun = c.dwkun;
  a.kstep = c.kstep;
  a.nstep = c.nstep;
  a.kstepa = c.kstepa;
  a.axtun = c.axtun;
  a.method = c.method;
  m00004(a, c.rtsiok, c.contsi, c.errmes);
}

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
constexpr std::array<trov::equation_block, 1> equation_blocks{&equations};
constexpr std::array<trov::backsolve_block, 1> backsolve_blocks{&backsolve};
constexpr std::array<trov::update_block, 1> update_blocks{&update};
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
      .equation_blocks = equation_blocks,
      .backsolve_blocks = backsolve_blocks,
      .update_blocks = update_blocks,
  };
  return d;
}

}  // namespace tiny_model
