// Extrapolating the updated data (qgextdat): after the last calculation of a
// subinterval each calculation's updated coefficient values lie in its own
// Header Array work file (UC5, UC6, UC7, one header per coefficient under its
// number "0012"); every component is extrapolated like the results, the
// extrapolated values become the coefficients' updated values and go to the
// fourth file (UC8), the figures on which the calculations agree are counted
// for the accuracy test, each datum's accuracy record is kept over the
// subintervals, and the extrapolated values are range-tested.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/step_data.h"
#include "multistep/accuracy_reports.h"

namespace data_extrapolation {

// The calculations an extrapolation combines: nmstsl of them, of mstsl
// steps each, by method, with machf figures of the machine and reqf required.
struct calculations {
  std::int32_t nmstsl = 0;
  std::span<const std::int32_t> mstsl;  // the steps of each calculation
  std::string_view method;
  std::int32_t machf = 0;
  std::int32_t reqf = 0;
};

// Where the components of a coefficient are counted and recorded.
struct component_tallies {
  bool keep_records = false;
  bool first = false;
  std::span<fixed_text::text<4>> records;
  accuracy_reports::statistics& stats;
  std::span<std::int32_t> dnpfig;
};

// One coefficient of n components: work holds the values of calculation k at
// (k - 1) n .. k n - 1 and gets the extrapolated values in its first n.
// With three calculations each component is classified, counted in stats
// and dnpfig, and its record in records (n of them) updated when
// keep_records (first: the first subinterval). With debug option 44 a
// component whose extrapolation raised a floating-point flag is listed with
// its three values under the coefficient's name.
void extrapolate_values(std::span<double> work, std::int64_t n, const calculations& calc,
                        const component_tallies& tally, termination::status_ref errmes,
                        std::string_view coefficient = {});

struct extdat_args {
  std::int32_t ksint = 1;
  bool autacc = false;
  char udrtst = 'w';  // range test of updated values: "e", "b" or "w" test the extrapolated ones
  double silen = 1.0;
  float minsil = 0.0f;
  char minsfl = 's';
  std::int32_t nsint = 1;
  // The step's data (set by the caller): the calculations and the steps of
  // each.
  step_data::step_columns& step;
};

// dsum (18) and dnpfig (0..20) are cleared and filled. Tag "QGEXTDAT". Stops:
// "E-LMMRES,LMMFIG problem" (internal error: mmres or mmfig not those of the
// reports), "E 1 861" (internal error, a development code: more machine figures
// than mmfig), "E-Error opening UC5/6/7 file: " or "E-Error opening UC8 file: "
// followed by the file's name (user errors: a calculation's updated data, or
// the file of the extrapolated ones), and those of reading, extrapolating and
// writing the values. Each ends the run.
void qgextdat(const extdat_args& a, std::int32_t mmres, std::span<std::int32_t> dsum, std::int32_t mmfig,
              std::span<std::int32_t> dnpfig, bool& rtsiok, bool& contsi, termination::status_ref errmes);

}  // namespace data_extrapolation
