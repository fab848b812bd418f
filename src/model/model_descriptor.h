// What the main program fixes for one model, as data: its banner and program
// identity, the default name of its Auxiliary files, when the model compiler
// wrote it (compared with the Auxiliary files' creation text), the
// installation directory recorded then, how the library reaches the model's
// storage, and its statement blocks: those of the reads-and-formulas part,
// of the equations part, of the backsolve part and of the update part, each
// list in the order a pass runs it. qgprog is one driver over such a
// descriptor; the program's own model is trov.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "model/backsolve_blocks.h"
#include "model/equation_blocks.h"
#include "model/update_blocks.h"
#include "statements/statement_blocks.h"

namespace step_data {
class step_columns;
}

namespace trov {

// What the main program hands every block of the equations part: the
// Auxiliary Statement file (positioned in "BEQS"), the work file of the
// entries of shocked columns and its switch, the pass, the equations switch
// of the Statement file and the count of entries written to the work file;
// the step's columns (status letters, column map, shocks, right-hand-side
// columns, Newton errors) that the entries are placed by; whether the Newton
// error terms are computed on this pass (the entries of
// the Newton variable's submatrix, each equation's error) and the number of
// the Newton variable "$del_Newton" (0 when the model has none).
struct equation_block_context {
  std::int32_t axsun = 0, axtun = 0, ewkun = 0;
  std::int32_t kstep = 1, kstepa = 1;
  bool strhs = false;
  bool pgdoeq = true;
  bool ndewk = false;
  std::int32_t& strhnz;
  termination::status_ref errmes;
  step_data::step_columns& step;
  bool calcnewterr = false;
  std::int32_t delnewtvcno = 0;
  // filled(col), one per column of the condensed system, set where a
  // submatrix puts a nonzero entry in the column (the closure's homogeneity
  // check on the first pass); empty: not noted.
  std::span<std::uint8_t> filled;
};

// What the main program hands every block of the backsolve part: the
// subinterval, the solution column and the units.
struct backsolve_block_context {
  std::int32_t ksint = 1, nsint = 1, ksinta = 1;
  std::int32_t ksubto = 1;  // 1 the cumulative solution, 2 on the subtotals
  std::int32_t axtun = 0, cwkun = 0;
  bool fstpas = false;
  termination::status_ref errmes;
};

// What the main program hands every block of the update part. contsi and
// rtsiok are cleared by a failed range test of an updated value (the
// subinterval is to be redone; no redo can help).
struct update_block_context {
  std::int32_t ksint = 1, nsint = 1, ksinta = 1, kmstsl = 1;
  std::int32_t kstep = 1, nstep = 1, kstepa = 1, npassa = 1;
  bool autacc = false;
  double silen = 1.0;
  float minsil = 0.0f;
  char minsfl = ' ';
  char udrtst = 'n', inrtst = 'n';
  std::int32_t dwkun = 0, axsun = 0, axtun = 0, cwkun = 0;
  std::string_view method = "euler";
  bool calc1 = false, fstpas = false;
  bool& contsi;
  bool& rtsiok;
  termination::status_ref errmes;
};

// What the main program hands every block of the reads-and-formulas part:
// the context of the statement routines, and what the last block of the
// data part needs for the range test of the initial values (qgcaiv) that
// closes it: the pass, the settings of the range tests, the result flags
// (inrange cleared when a value fails; contsi) and the per-pass flag that
// the test has run.
struct read_formula_context {
  const statement_blocks::block_context& block;
  std::int32_t kstepa = 1, kmstsl = 1, ksinta = 1;
  bool autacc = false, postsimpass3 = false;
  double silen = 1.0;
  float minsil = 0.0f;
  char minsfl = 's';
  char udrtst = 'n', inrtst = 'n';
  bool& inrange;
  bool& contsi;
  bool& checked;
};

// The counts of the model that the statement blocks were made for, which the
// Auxiliary files must have: statements, formulas, READs, WRITEs, DISPLAYs,
// coefficients, variables, equation blocks, sets and subsets.
struct model_counts {
  std::int32_t numig = 0, numfm = 0, numrd = 0, numwr = 0, numds = 0;
  std::int32_t numcs = 0, numvc = 0, numeq = 0, numst = 0, numss = 0;
};

using read_formula_block = void (*)(const read_formula_context&);
// The blocks of the equations, backsolve and update parts are tables that
// one runner per part walks (equation_blocks.h, backsolve_blocks.h,
// update_blocks.h).
using equation_block = equation_blocks::block;
using backsolve_block = backsolve_blocks::block;
using update_block = update_blocks::block;

struct model_descriptor {
  std::string_view model_name;       // default name of the Auxiliary files
  std::string_view banner;           // the program's banner
  std::string_view program_name;     // the tag of the program ("QGPROG")
  std::int32_t program_version = 0;  // the program's version
  std::string_view generation_date;  // when the model compiler wrote the program
  std::string_view krdir;            // the installation directory at that time
  void (*install_storage_hooks)() = nullptr;  // fills the library's hook table
  // The statement blocks, each list in the order a pass runs it.
  std::span<const read_formula_block> read_formula_blocks;
  // How many of them belong to the data part (the rest compute the
  // coefficients condensation introduced): shocks given as final levels are
  // read between the two groups. Beyond the count: after all of them.
  std::size_t data_blocks = static_cast<std::size_t>(-1);
  std::span<const equation_block> equation_blocks;
  std::span<const backsolve_block> backsolve_blocks;
  std::span<const update_block> update_blocks;
  // The model's variable arrays and update arrays, allocated for a
  // simulation after the preliminary pass and released when they share
  // memory (nullptr: the model's storage makes them on first use).
  void (*allocate_variables)(termination::status_ref) = nullptr;
  void (*allocate_updates)(termination::status_ref) = nullptr;
  void (*free_variables)(termination::status_ref) = nullptr;
  void (*free_updates)(termination::status_ref) = nullptr;
  // The model the blocks were made for (none without blocks: any model's
  // Auxiliary files are read).
  std::optional<model_counts> counts;
  // What the run says about the shocks once the shock statements are read
  // (nullptr: nothing); a warning in its status text.
  void (*shock_notes)(const step_data::step_columns&, termination::status_ref) = nullptr;
  // For a model whose equations are homogeneous in prices and values (every
  // price and value up by one proportion, quantities unchanged, solves them),
  // the price that a closure leaving the price level free is told to make
  // exogenous (closure_homogeneity.h). Empty: no closure is checked so.
  std::string_view price_anchor;
};

// The descriptor of the program's model.
const model_descriptor& trov_model();

}  // namespace trov
