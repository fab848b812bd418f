// The results of a simulation as the parts of a pass share them: the walk
// over the result columns (the backsolve and the closing calculation walk
// the same way), the last memory report of the run's LU store before the
// results, and the results on the Solution file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "model/model_run.h"
#include "model/run_context.h"
#include "model/run_control.h"
#include "multistep/result_columns.h"

namespace trov::run_control::pass_results {

// The work on one result column: its number (1 the cumulative solution), the
// first of the walk, the tables of the results.
using column_work = std::function<void(std::int32_t ksubto, bool first, const result_columns::tables& t,
                                       termination::status_ref st)>;
// The walk over the result columns in their order, with the backsolve's
// timing, the arrays brought back from their work files before it and put
// back after it; the closing calculation walks the same way.
void column_walk(run_context& c, const column_work& work, termination::status_ref st);

// The results of the simulation on the Solution file (qgcmst); from then on
// the file is kept should the run end with an error.
void write_results(run_context& c, termination::status_ref st);

// What a run that ends with an error after its results are written keeps:
// the Solution file as far as it is written, with a note of the headers
// that the end of a completed run would still add to it, and, once the
// simulation is done, the updated data files and, when complete, the
// Extrapolation Accuracy file.
struct solution_to_come {
  bool postsim_sets = false;  // the sets of the post-sim part (its third pass)
  bool acsv = false;          // the accuracy summaries: of the variables,
  bool acsd = false;          //   of the updated data
  bool levels = false;        // the levels results
  bool ha = true;             // the file is of the Header Array layout
};
// The note on a Solution file kept at an error end that names those
// headers and why they are not there; empty when nothing is to come.
std::string solution_note(const solution_to_come& c);
// The Solution file on slnun is kept should the run end with an error,
// with the note of what it then lacks.
void keep_solution_at_error_end(std::int32_t slnun, const solution_to_come& c);
// At the end of the simulation, before the post-sim job: its updated data
// files (complete, closed), and its Extrapolation Accuracy file when
// xac_complete (nothing is written into it later), are kept should the
// run end with an error.
void keep_simulation_files_at_error_end(bool xac_complete);

// What the end of a completed run adds to the Solution file after its
// results: the post-sim part's sets (its third pass, in a model that has
// such sets), the accuracy summaries (nmstsl, the simulation's number of
// calculations, three; of the updated data when the model updates) and the
// levels results (when computed and wanted).
solution_to_come solution_end_parts(const model_run& r, const loop_state& s, std::int32_t nmstsl);

// Where the results are written: the largest LU store sizes of the run
// updated, the memory report, the LU store given back, then the results on
// the Solution file (write_results); where names the part in the message.
void last_memory_report_and_results(run_context& c, std::string_view where, termination::status_ref st);

}  // namespace trov::run_control::pass_results
