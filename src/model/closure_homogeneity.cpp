// The closure checked against the homogeneity of the model's equations
// (closure_homogeneity.h).
#include "model/closure_homogeneity.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/kr_output.h"
#include "closure/list_forms.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace trov::closure_homogeneity {
namespace {

constexpr std::string_view tag = "QGCLHOMO";
constexpr std::string_view status = "E-LHS numerically singular";

using kr_output::out;

// A variable omitted from the model that the movement may move.
bool omitted_moves() {
  const auto& q = qbqgcom1::vars();
  if (!q.vcstat || !q.vcvpqtype || !q.vctp) return false;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    if (table_store::at(q.vcstat, v) != 'o') continue;
    if (component_movement(table_store::at(q.vcvpqtype, v), table_store::at(q.vctp, v)) != movement::none)
      return true;
  }
  return false;
}

// The closure's status letter of every column of the condensed system, from
// its list of exogenous components; empty when the tables are not there.
std::vector<char> closure_letters(termination::status_ref st) {
  const auto& sim = mvinc1::sim();
  const auto& m5 = mvinc5::vars();
  if (!sim.cvcncp || !sim.excmp || !m5.exlst || sim.totcol <= 0) return {};
  std::vector<char> letters(static_cast<std::size_t>(sim.totcol), 'n');
  closure_lists::ssltc('x', 'n', table_store::whole(sim.excmp), table_store::whole(m5.exlst),
                       table_store::whole(sim.cvcncp), sim.totcol, sim.numcvc, m5.mmlist, sim.totcol, 1, letters, st);
  if (st.is_error()) return {};
  return letters;
}

// The words for a closure that leaves the price level free.
void explain(std::string_view anchor) {
  out(R"(\\n %% The closure leaves the price level free: no exogenous component)");
  out("    fixes a price or a value. Every price and value up by 1 per cent,");
  out("    quantities unchanged, then solves the equations with every");
  out("    exogenous component held fixed: the equations are dependent (the");
  out("    left-hand side is singular, its rank one short or more), and every");
  out("    price and value in the results would be arbitrary.");
  out("    Make a price exogenous, such as the numeraire '" + std::string(anchor) + "'");
  out("    (where a swap made it endogenous, swap it back).");
}

// The columns known to have no nonzero entry: those of the variables whose
// submatrices the pass made (a variable with no endogenous and no shocked
// component has none made, and its columns may have entries) that received
// none. Empty when that is not known.
std::vector<std::uint8_t> known_filled(std::span<const std::uint8_t> noted) {
  const auto& q = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  if (noted.empty() || !q.smnd || !q.vcstat || !sim.cvcncp) return {};
  std::vector<std::uint8_t> filled(noted.begin(), noted.end());
  std::size_t col = 0;
  std::int32_t k = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    if (table_store::at(q.vcstat, v) != 'c') continue;
    ++k;
    const auto ncols = static_cast<std::size_t>(std::max(table_store::at(sim.cvcncp, k), 0));
    if (table_store::at(q.smnd, v) != 'y') {
      for (std::size_t j = col; j < col + ncols && j < filled.size(); ++j) filled[j] = 1;
    }
    col += ncols;
  }
  if (col != filled.size()) return {};
  return filled;
}

// The check on the given columns.
void check(const model_descriptor& md, std::span<const std::uint8_t> filled, bool analysis,
           termination::status_ref st) {
  const auto& sim = mvinc1::sim();
  if (!sim.cvcvpqtype || !sim.cvctp || !sim.cvcncp) return;
  const std::vector<char> letters = closure_letters(st);
  if (st.is_error() || letters.empty()) return;
  const auto n = static_cast<std::size_t>(std::max(sim.numcvc, 0));
  const columns c{letters, table_store::whole(sim.cvcncp).first(n), table_store::whole(sim.cvcvpqtype).first(n),
                  table_store::whole(sim.cvctp).first(n)};
  if (!leaves_free(c, filled, omitted_moves())) return;
  explain(md.price_anchor);
  if (!analysis) termination::status_stop(tag, status, termination::user_err_id, st);
}

}  // namespace

movement component_movement(char vpq, char tp) {
  switch (vpq) {
    case 'v':
    case 'p':
      break;
    case 'q':
    case 'n':
      return movement::none;
    default:
      return movement::unknown;
  }
  return tp == 'p' ? movement::moves : movement::unknown;
}

bool leaves_free(const columns& c, std::span<const std::uint8_t> filled, bool omitted) {
  if (omitted) return false;
  bool endogenous_moves = false;
  std::size_t col = 0;
  for (std::size_t k = 0; k < c.ncp.size() && k < c.vpq.size() && k < c.tp.size(); ++k) {
    const movement m = component_movement(c.vpq[k], c.tp[k]);
    const auto ncols = static_cast<std::size_t>(std::max(c.ncp[k], 0));
    for (std::size_t j = 0; j < ncols; ++j, ++col) {
      if (col >= c.letters.size()) return false;
      if (m == movement::none) continue;
      if (c.letters[col] == 'n') {
        if (m == movement::moves) endogenous_moves = true;
        continue;
      }
      // An exogenous component that may move fixes the movement unless its
      // column is known to have no nonzero entry.
      if (filled.empty() || col >= filled.size() || filled[col] != 0) return false;
    }
  }
  return col == c.letters.size() && endogenous_moves;
}

void check_closure(const model_descriptor& md, bool analysis, termination::status_ref st) {
  if (md.price_anchor.empty()) return;
  check(md, {}, analysis, st);
}

bool columns_wanted(const model_descriptor& md, bool fstpas, std::int32_t kstepa, std::int32_t kmstsl,
                    std::int32_t ksint, bool pgdsim) {
  if (md.price_anchor.empty()) return false;
  return fstpas && pgdsim && kstepa == 1 && kmstsl == 1 && ksint == 1;
}

void check_columns(const model_descriptor& md, std::span<const std::uint8_t> noted, termination::status_ref st) {
  const std::vector<std::uint8_t> known = known_filled(noted);
  if (known.empty()) return;
  check(md, known, false, st);
}

}  // namespace trov::closure_homogeneity
