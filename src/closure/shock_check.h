// The check of shocked results (qgcshs): in a correct linear solution every
// shocked exogenous component comes out equal to its shock and every
// unshocked exogenous component as zero. It is made after each multi-step
// calculation ("endmstsl", on the calculation's result for the subinterval),
// after each subinterval ("endint", on the cumulative result) and at the end
// ("end"), where each shocked component's cumulative result is replaced by
// its exact shock. The first violation of a run is kept as a five-line
// explanation with its size; all are counted; a violation never stops the run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/step_data.h"

namespace shock_check {

// The record of violations of the run.
struct record {
  bool shsolcheckfatalerror = false;
  float shsolcheckerrorreal = 0.0f;
  std::int32_t numshsolfatalerrors = 0;
  std::array<fixed_text::text<80>, 5> shsolcheckmess{};
};
record& vars();

// The judgement of one component. Ratio: |1 - solval/shval| (error), a
// violation outside the band 0.99 .. 1.01 (0.9999999 .. 1.0000001 with debug
// option 198); a shock below 0.0002 in size is judged by the difference,
// within 0.0002 (2e-11 with option 198). An unshocked exogenous component
// must be exactly zero.
struct verdict {
  bool violation = false;
  bool ratio = false;  // the size is a ratio (else a difference)
  float size = 0.0f;
  float error = 0.0f;  // the ratio error, for the largest of the call
};
verdict judge_shocked(float shval, float solval);
verdict judge_unshocked(float solval);

// The check. whencalled: "endmstsl", "endint" or "end"; step: the step's
// record, whose results are checked; swkun the shock work
// file; kmstsl the calculation, ksint the subinterval, sidone and silen its
// start and length; cpdoac: the accurate run of a complementarity simulation.
// Stops, tag "QGCSHS", as internal errors: another whencalled,
// "E-Unexpected WhenCalled:" and the word; counts of the walk over the
// results that do not match the lists or the step (found after the walk, its
// reports made): "E-SHKPOS/UseTShock problem", "E-SOLSKIP/QBCOL problem",
// "E-OrigExLstSkip/TOrigExLst problem", "E-UseShLstSkip/UseTShLst problem",
// "E-OrigShLstSkip/TOrigShLst problem". Each ends the run.
void qgcshs(std::string_view whencalled, step_data::step_columns& step, std::int32_t swkun, std::int32_t kmstsl,
            std::int32_t ksint, double sidone, double silen, bool cpdoac, termination::status_ref errmes);

}  // namespace shock_check
