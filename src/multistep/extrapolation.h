// Richardson extrapolation of two or three multi-step calculations that solve
// the same subinterval with different step counts, and the classification of
// how three solutions converge.
//
//   qgrex1  one value: the two-point or three-point extrapolation in the
//           variable 1/m (m the step count for Euler, its square for the
//           midpoint and Gragg methods); with three calculations the value is
//           replaced by the average or the last solution when the three do
//           not converge convincingly (debug options 194 to 196 keep it);
//   qgtds   the convergence code (3 to 18) of three single-precision
//           solutions, with the figures their extrapolations agree to and,
//           for percentage-change results, the figures of the levels values;
//   qgnfa   the number of significant figures (0 to machf) on which two
//           single-precision values agree;
//   qgrext  extrap(solution slot): extsol from the calculations' cumulative
//           solutions, column by column.
//
// The step counts must differ: the Command file's reading refuses equal ones.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "multistep/result_columns.h"
#include "textnum/array_view.h"

namespace extrapolation {

// Convergence codes (labels and meanings are with the accuracy reports).
inline constexpr std::int32_t code_unclassified = -1;

// The extrapolation variable of a calculation of steps steps.
double step_variable(std::string_view method, std::int32_t steps);

// Reads mvinc1's method, machf and reqf and debug options 194 to 196.
// nmstsl other than 2 or 3 leaves extrapresult as it is. Tag "QGREX1". With
// three calculations it stops with qgtds's texts, which end the run.
void qgrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, termination::status_ref errmes);

// vtp "p" asks for the levels figures. Tag "QGTDS". Stops, internal errors:
// "E-Not implemented" (nsol other than 3) and "E-Arithmetic problems in QGNFA"
// (a floating-point flag raised while counting figures, after its
// description). Each ends the run.
void qgtds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, termination::status_ref errmes);

// errmes in/out: carries the implied-overflow warning, given once while the
// caller keeps it. Tag "QGNFA".
void qgnfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, termination::status_ref errmes);

// Walks over runs of components. A caller that looks at the floating-point
// flags once after a run of at most run_length components uses run_walk for
// each component of the run, and walks a run that raised a flag (or met two
// values the figure count cannot compare) again component by component
// through qgrex1 and qgtds, which report and stop as they do.
inline constexpr std::int32_t run_length = 2048;

// Whether the overflow, division-by-zero or invalid-operation flag is up.
bool flag_up();

// The figures, levels figures and convergence code of three solutions.
struct classification {
  std::int32_t code = code_unclassified;
  std::int32_t nfig = 0;
  std::int32_t lnfig = 0;
};

// The arithmetic of qgrex1 and qgtds for one component, in the same order,
// without a routine entry or a look at the flags; the method's variables,
// machf and reqf (clamped to 0..machf) are fixed at construction.
class run_walk {
 public:
  run_walk(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method, std::int32_t machf,
           std::int32_t reqf);

  // qgtds of three solutions of a variable of type vtp. False when two
  // values could not be compared (qgnfa's warning, which only the component
  // routine gives).
  bool classify(float sol1, float sol2, float sol3, char vtp, classification& c) const;

  // qgrex1's value of one component; with three calculations c receives the
  // classification that chose it (type blank). False as for classify.
  bool extrapolate(double sol1, double sol2, double sol3, double& e, classification& c) const;

  // Whether this walk classifies as one made with these arguments does.
  bool same_as(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method, std::int32_t machf,
               std::int32_t reqf) const;

  // Fills ext[0..n) from the calculations' columns c1, c2 (and c3 with three
  // calculations), as qgrext does. False as for classify.
  bool walk(const float* c1, const float* c2, const float* c3, float* ext, std::int32_t n) const;

 private:
  bool three_;
  std::int32_t machf_, reqf_;
  double m1_ = 0.0, m2_ = 0.0, m3_ = 0.0;
};

struct rext_args {
  std::int32_t nmstsl = 0;
  std::span<const std::int32_t> mstsl;
  std::int32_t tbcol = 0;
  arrays::array_view<const float, 3> mstsol;  // (column, slot, calculation)
  std::span<float> extsol;
  std::int32_t nsubto = 0;
  std::int32_t ksubto = 1;
};

// Tag "QGREXT". Stops: "E-TBCOL,BVCNCP problem" (internal error: the result
// columns do not add up to tbcol), "E-not implemented" (user error: a count
// of calculations other than 2 or 3), both before anything is extrapolated;
// qgrex1's; "E-Arithmetic problem encountered during routine QGREXT" (user
// error, after the whole walk, when a component's check found a fatal
// arithmetic problem). Each ends the run.
void qgrext(const rext_args& a, const result_columns::tables& t, termination::status_ref errmes);

}  // namespace extrapolation
