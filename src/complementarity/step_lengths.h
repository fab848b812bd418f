// The two runs of a complementarity simulation: qgcppr switches the run
// settings between the approximate run (one Euler calculation whose steps
// adapt to state changes) and the accurate run (the user's own method,
// calculations, extrapolation and automatic accuracy), and qgcprs sets the
// length of the next step of the approximate run after the checks of a step.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace complementarity {

// The settings qgcppr switches, as the main program holds them.
struct run_settings {
  fixed_text::text<6>& method;     // solution method
  std::int32_t& nmstsl;            // multi-step calculations
  std::span<std::int32_t> mstsl;   // their step counts (dmstsl entries)
  std::int32_t& nmstps;            // calculations to run (the closing one included)
  bool& extrap;                    // extrapolate from the calculations
  bool& autacc;                    // automatic accuracy
  bool& svef;                      // a new Equations file is written
  bool& dowr;                      // carry out WRITE statements
  bool& dods;                      // carry out DISPLAY statements
};

// What qgcppr also needs to know about the run.
struct run_facts {
  std::int32_t cpstar = 0;  // Euler steps asked for the approximate run; not positive: not given
  bool cpskac = false;      // no accurate run follows
  bool dsalls = false;      // displays at all steps
  bool wtalls = false;      // writes at all steps
  bool dolev = true;        // levels results are calculated
  bool usoebc = false;      // an existing Equations file and BCV file are used
  std::int32_t ksinta = 1;  // running number of the subinterval being computed
};

// which: "approx" or "accurate". On the first subinterval "approx" refuses an existing Equations/BCV file and a run
// without levels results, and keeps the user's calculation count, the sum of the step counts, extrapolation, writes and
// displays for every later "accurate". The user's method, calculations and automatic accuracy come back from cpch1,
// cpin1 and cplog4, which the main program fills before the simulation. Tag "QGCPPR". Stops:
// "E-Using old Eq/BCV not allowed with complementarities",
// "E-Ignoring levels results not allowed with complementarities" (user errors, first subinterval of "approx"),
// "E-Unexpected WHICH" (internal error). Each ends the run.
void qgcppr(std::string_view which, const run_facts& f, const run_settings& s, termination::status_ref errmes);

// The step bookkeeping of the approximate run that qgcprs changes.
struct step_state {
  bool& cprdos;          // the step is to be redone
  bool& cprds2;          // the redone step showed no state change: lengthen it
  double& cpslen;        // length of the current step (fraction of the subinterval)
  double& cpsdon;        // fraction done before it
  double& cpstot;        // fraction done at its end
  double& cpslfr;        // fraction of the step after which the earliest state change came
  double& cpslenprev;    // length of the last accepted step
};

// After the checks of a step: an accepted step advances the fraction done
// and the next step gets the standard length cpslor (cut to end at 1); a
// step to be redone is shortened towards its earliest state change (never
// below the fraction cpslmf of its length, unless debug option 190) or, when
// the redone step showed no change, lengthened a little. A redo discards the
// stored right-hand sides (strhs: strhnz := 0 and the Equations work file
// ewkun rewound) and, when no accurate run follows, the write count lfnowr.
// Tag "QGCPRS".
void qgcprs(const step_state& s, bool cpskac, double cpslor, float cpslmf, bool strhs, std::int32_t& strhnz,
            std::int32_t ewkun, std::int32_t& lfnowr, termination::status_ref errmes);

}  // namespace complementarity
