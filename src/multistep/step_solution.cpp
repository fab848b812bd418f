// The full solution of a step for one right-hand side.
#include "multistep/step_solution.h"

#include <algorithm>
#include <utility>
#include <numeric>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har_array/seq_layout.h"
#include "lu/step_vectors.h"
#include "simstep/storage_layout.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace step_solution {

namespace {

// Produces the full solution vector of a step for one right-hand side and passes it on as the
// condensed variables' values. The vector is either computed from the solved components and shocks
// or, when the step is redone, taken from earlier copies and scaled to the shortened step. The
// paths depend on each other through the step record and the current-step subtotals file: copies
// must have been made by an approximate run before a redo can use them. Subtotals must be read
// back in the order they were written.
constexpr std::string_view tag = "QGPBU";
using table_store::whole;

// n values of span s, or a stop when it is shorter.
bool room(std::span<const float> s, std::int64_t n, termination::status_ref errmes) {
  // On false the stop has already been raised, so callers return without adding a message.
  if (n <= static_cast<std::int64_t>(s.size())) return true;
  termination::status_stop(tag, "E-Step arrays smaller than the solution", termination::prog_err_id, errmes);
  return false;
}

}  // namespace

void qgpbu(const qgpbu_args& a, step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& m = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  auto stop = [&](std::string_view text) { termination::status_stop(tag, text, termination::prog_err_id, errmes); };

  // 1. The number of result columns, once.
  const auto bvcncp = whole(m.bvcncp).first(static_cast<std::size_t>(std::max(m.numbvc, 0)));
  // Set by the first step of the first calculation and reused by later calls, so that call must
  // come first. Component counts 3, 0, 4 give 7 columns.
  if (a.kstepa == 1 && a.kmstsl == 1) step.qbcol() = std::accumulate(bvcncp.begin(), bvcncp.end(), 0);
  const std::int32_t tbcol = step.qbcol();
  const std::int32_t totcol = step.totcol();
  if (!step.fulsol_allocated()) return stop("E-FULSOL not allocated");
  const std::span<float> fulsol = step.fulsol();
  if (!room(fulsol, totcol, errmes)) return;
  const auto mstsol = step.mstsol();
  const auto cumcol = step.cumcol();
  // The column of cumcol for one right-hand side, taken as a contiguous run of rows from its first
  // element.
  const auto rhs = [&](std::int32_t slot) {
    return std::span<const float>(&cumcol(1, slot), static_cast<std::size_t>(cumcol.extent(0)));
  };
  // The product is formed in double and then rounded to float; with cpslfr 0.25 a value of 2.0
  // becomes 0.5.
  const auto scale = [&] {
    for (std::int32_t i = 0; i < totcol; ++i)
      fulsol[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<double>(fulsol[static_cast<std::size_t>(i)]) * a.cpslfr);
  };

  if (a.ksubto == 1) {
    // 2. The cumulative solution.
    if (a.cprdos) {
      const auto cpfsol = step.cpfsol();
      const auto cpmsol = step.cpmsol();
      if (!room(cpfsol, totcol, errmes) || !room(cpmsol, tbcol, errmes)) return;
      // Reads from the copy and not from fulsol, so the copy stays at full step length. The mstsol
      // values below are restored without scaling.
      for (std::int32_t i = 0; i < totcol; ++i)
        fulsol[static_cast<std::size_t>(i)] =
            static_cast<float>(static_cast<double>(cpfsol[static_cast<std::size_t>(i)]) * a.cpslfr);
      for (std::int32_t c = 1; c <= tbcol; ++c) mstsol(c, 1, 1) = cpmsol[static_cast<std::size_t>(c - 1)];
    } else {
      lu_vectors::fulsln(m.numcvc, whole(m.cvcncp), whole(m.endcmp), whole(m.excmp), whole(m.shcomp),
                         whole(m5.endlst), whole(m5.exlst), step.shlst(), std::as_const(step).shares(), rhs(1),
                         fulsol);
      // Keeps the unscaled results of the approximate run, which the redo branch above scales
      // itself.
      if (a.cpdoap) {
        if (!step.copies_allocated()) return stop("E-CPFSOL not allocated");
        std::copy_n(fulsol.begin(), totcol, step.cpfsol().begin());
        for (std::int32_t c = 1; c <= tbcol; ++c) step.cpmsol()[static_cast<std::size_t>(c - 1)] = mstsol(c, 1, 1);
      }
    }
  } else if (a.cprdos) {
    // 3. A subtotal of a redone step: the copies stored with the step.
    if (!a.cstsop) return stop("E-Expect Current step subtotals work file (CSTSUN) to be open");
    std::string fill(4, ' ');
    std::int32_t n = 0;
    // Reads go on from the file's current position and must mirror the writes in the last branch:
    // the full solution first, then the mstsol column.
    r1r1bd(a.cstsun, static_cast<std::int32_t>(fulsol.size()), "MMNCOL", fulsol, 1, n, "    ", fill, errmes);
    if (errmes.is_error()) return;
    std::vector<float> column(static_cast<std::size_t>(std::max<std::int64_t>(mstsol.extent(0), 1)), 0.0f);
    r1r1bd(a.cstsun, static_cast<std::int32_t>(column.size()), "MBNCOL", column, 1, n, "    ", fill, errmes);
    if (errmes.is_error()) return;
    for (std::int32_t c = 1; c <= tbcol; ++c) mstsol(c, a.ksubto, 1) = column[static_cast<std::size_t>(c - 1)];
    // Compares the first subtotal (slot 2) with the cumulative copies by exact float equality. It
    // must run before scale(), since cpfsol holds unscaled values. Every differing position is
    // reported before the run stops.
    if (qgdebg::is_on(qgdebg::compare_first_solutions) && a.ksubto == 2) {
      bool fdiff = false, mdiff = false;
      for (std::int32_t i = 1; i <= totcol; ++i) {
        if (fulsol[static_cast<std::size_t>(i - 1)] != step.cpfsol()[static_cast<std::size_t>(i - 1)]) {
          kr_output::kr_to_out("t", 0, "FULSOL,CPFSOL differ at position ", std::to_string(i), ".");
          fdiff = true;
        }
      }
      for (std::int32_t c = 1; c <= tbcol; ++c) {
        if (column[static_cast<std::size_t>(c - 1)] != step.cpmsol()[static_cast<std::size_t>(c - 1)]) {
          kr_output::kr_to_out("t", 0, "MSTSOL,CPMSOL differ at position ", std::to_string(c), ".");
          mdiff = true;
        }
      }
      if (fdiff) return stop("E-FULSOL (subtotal 1) and CPFSOL are different");
      if (mdiff) return stop("E-MSTSOL (subtotal 1) and CPMSOL are different");
    }
    // The file holds full-length values, so fulsol is shortened here just as the cumulative
    // solution was.
    scale();
  } else {
    // A subtotal: its shocked part and the endogenous results.
    lu_vectors::qgfssb(step.tshock(), std::as_const(step).shares(), step.totrow(), rhs(a.ksubto), step.mmncol(), totcol,
                       fulsol, a.ksubto, step.shenv_letters(), errmes);
    if (errmes.is_error()) return;
    // Both switches are needed: the run must be approximate and copies must be wanted for a redo.
    if (a.cpdoap && a.cprsar) {
      if (!a.cstsop) return stop("E-Expect Current step subtotals work file (CSTSUN) to be open");
      wr1r1b(a.cstsun, static_cast<std::int32_t>(fulsol.size()), fulsol, 1, totcol, a.mmr, "    ", errmes);
      if (errmes.is_error()) return;
      // Gathers the subtotal's column of calculation 1 into a plain vector for the block writer;
      // at least one element is allocated even when tbcol is 0.
      std::vector<float> column(static_cast<std::size_t>(std::max(tbcol, 1)), 0.0f);
      for (std::int32_t c = 1; c <= tbcol; ++c) column[static_cast<std::size_t>(c - 1)] = mstsol(c, a.ksubto, 1);
      wr1r1b(a.cstsun, static_cast<std::int32_t>(column.size()), column, 1, tbcol, a.mmr, "    ", errmes);
      if (errmes.is_error()) return;
    }
  }

  // 4. The values of the condensed variables.
  auto& s0 = simres0::vars();
  std::vector<float> none;
  // Runs on each path that did not stop, so the stored values belong to the right-hand side
  // handled last. Just the first totcol values are passed, and an empty span stands in when simres
  // is not set.
  storage_layout::qgspdv("c", std::span<const float>(fulsol.data(), static_cast<std::size_t>(totcol)),
                         s0.simres ? std::span<float>(*s0.simres) : std::span<float>(none), errmes);
}

}  // namespace step_solution
