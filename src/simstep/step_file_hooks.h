// The services of higher groups that the step's files call at run time: the
// check of the Equations file's matrix for empty rows and columns, the writer
// of its matrix and headers, its reader, and the names of the rows and
// columns of the left-hand side (provided by the result files); the report
// of the Newton error terms (provided by the multi-step solutions); the
// homogeneity test of the equations (provided by the diagnostics). The providing
// group fills the entries when the program is loaded; the step calls through
// `call` (see base/base_hooks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/base_hooks.h"
#include "base/fixed_text.h"
#include "base/termination.h"

namespace step_data {
class step_columns;
}

namespace step_file_hooks {

using status_ref = termination::status_ref;

struct table {
  // Lists the equation rows and variable columns of the Equations file's
  // matrix (eqnz triplets) that have no entries or only zero entries;
  // returns true when a row has no entries at all.
  // Filled by results/results_hooks.cpp.
  bool (*eqs_empty_rows)(std::int32_t totrow, std::int32_t totcol, std::int64_t eqnz, std::span<const float> eqcoef,
                         std::span<const std::int32_t> eqrow, std::span<const std::int32_t> eqcol,
                         status_ref errmes) = nullptr;
  // What the Equations file holds: the model's name, version and
  // identifier, the nvar condensed variables (names var, component counts
  // ncp) and the matrix (tnumro rows, totnz entries a/irn in column order,
  // tnumco column pointers).
  struct eqs_contents {
    std::string_view model;
    std::int32_t versio = 0;
    std::string_view modeli;
    std::int32_t nvar = 0;
    std::span<const fixed_text::text<15>> var;
    std::span<const std::int32_t> ncp;
    std::int32_t tnumro = 0;
    std::int32_t totnz = 0;
    std::span<const float> a;
    std::span<const std::int32_t> irn;
    std::int32_t tnumco = 0;
    std::span<const std::int32_t> colptr;
  };
  // Writes MODL, VARS and VNCP of the condensed variables and the matrix to
  // the Equations file in the layout writetype.
  // Filled by results/results_hooks.cpp.
  void (*wreq4)(std::int32_t eqsuni, std::string_view writetype, const eqs_contents& c,
                status_ref errmes) = nullptr;
  // Reads the condensed system's matrix back from the Equations file on
  // unit eqsun: values a and rows irn (their room the spans' sizes), column
  // pointers colptr with the end pointer; at most mmtote rows.
  struct eqs_matrix {
    std::int32_t nvar = 0, nequat = 0, totnz = 0, totnum = 0;
  };
  // Filled by results/results_hooks.cpp.
  eqs_matrix (*rdeq4)(std::int32_t eqsun, std::int32_t mmtote, std::span<float> a, std::span<std::int32_t> irn,
                      std::span<std::int32_t> colptr, status_ref errmes) = nullptr;
  // The model-description headers of the Equations file on unit eqsun in
  // layout writetype (the sets with their sizes and elements, the condensed
  // variables, the condensed equation blocks, the subset maps), and after
  // the matrix the types of the condensed variables.
  // Filled by results/results_hooks.cpp.
  void (*equations_headers)(std::int32_t eqsun, std::string_view writetype, status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*equations_variable_types)(std::int32_t eqsun, std::string_view writetype, status_ref errmes) = nullptr;
  // The report of the Newton error terms of the equations (newterr) after
  // the equations part of a pass whose kind is newtan, from the step's
  // record.
  // Filled by multistep/step_hooks.cpp.
  void (*newton_errors)(char newtan, const step_data::step_columns& step, status_ref errmes) = nullptr;
  // The complementarity run's state that the step reads (provided by the
  // complementarities): the step is being redone after a state change, the
  // lengths of this and of the previous step of the approximate run, and
  // whether a state changed in the previous step; and the switches the
  // repair of a structurally singular left-hand side clears (the step to be
  // redone, variable step lengths).
  struct complementarity_step {
    bool cprdos = false;
    double cpslen = 0.0, cpslenpreviousstep = 0.0;
    bool cpstatechprevstep = false;
  };
  // Filled by complementarity/step_hooks.cpp.
  complementarity_step (*cp_step)() = nullptr;
  // Filled by complementarity/step_hooks.cpp.
  void (*cp_clear_redo)() = nullptr;
  // The text naming equation row `row` and variable column `col` of the
  // left-hand side (the report of a structurally singular left-hand side).
  // Filled by results/results_hooks.cpp.
  std::string (*row_text)(std::int32_t row, status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  std::string (*column_text)(std::int32_t col, status_ref errmes) = nullptr;
  // The homogeneity test of the equations (provided by the diagnostics) on
  // the eqnz nonzeros of the left-hand side sorted by column, the column
  // starts of the step's record filled; prognv names the program in the
  // report file.
  // Filled by diagnostics/homogeneity_hooks.cpp.
  void (*homogeneity_test)(std::int32_t mmnz, std::int32_t eqnz, std::span<const float> eqcoef,
                           std::span<const std::int32_t> eqrow, std::span<const std::int32_t> eqcol,
                           std::string_view prognv, const step_data::step_columns& step,
                           status_ref errmes) = nullptr;
};

table& hooks();

using base_hooks::call;

}  // namespace step_file_hooks
