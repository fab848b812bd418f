// The share of every shock that falls in one subinterval (qgcpsi) and in one
// pass of a multi-step calculation (qgpshk).
//
// Shocks are held as totals over the whole simulation: a change for a
// variable of type "c", a percentage change for one of type "p" ("n": left as
// they are). A change variable's total is shared in equal parts. A
// percentage-change variable's level moves by equal amounts along the whole
// path, so each stretch receives that amount as a percentage of the level at
// its start: the shares compound exactly to the total.
//
// The arithmetic is in double precision from the single-precision totals; the
// shares are stored rounded to single precision.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/step_data.h"

namespace closure_shocks {

// Replaces shock(1..tshock) by the part of each total shock that falls in
// the subinterval from the fraction sidone of the simulation to sidone +
// silen, after reading the totals from the "SHOC" part of the simulation work
// file on swkun (tshock set from the file, capacity mmshk).
void qgcpsi(std::int32_t swkun, std::int32_t numcvc, std::span<const std::int32_t> shcomp,
            std::span<const char> cvctp, std::int32_t mmshk, std::int32_t& tshock, std::span<float> shock,
            double sidone, double silen, termination::status_ref errmes);

// The split of qgcpsi on the totals already in shock(1..tshock). Stops as
// user errors, tag "QGCPSI": a shocked variable of a type other than
// percentage-change or change, "E-Cannot shock this type of variable"; a
// percentage-change level zero before the subinterval,
// "E-Partition shock error" (the reason printed first). Each ends the run.
void subinterval_shares(std::int32_t numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp,
                        std::int32_t tshock, std::span<float> shock, double sidone, double silen,
                        termination::status_ref errmes);

// What a pass's share depends on besides its counters: the subinterval of
// the simulation, automatic accuracy, and the state of a complementarity
// simulation (accurate run, steps of varying length, the method the user
// chose, kept while the approximate run uses Euler's method).
struct pass_setting {
  double sidone = 0.0;  // fraction of the simulation done before the subinterval
  double silen = 1.0;   // length of the subinterval
  bool autacc = false;  // automatic accuracy
  bool cpdoac = false;  // the accurate run of a complementarity simulation
  bool cpvrsl = false;  // the approximate run uses steps of varying length
  double cpsdon = 0.0;  // fraction of the subinterval done before the step
  double cpslen = 0.0;  // the step's length as a fraction of the subinterval
  std::string_view meth0 = "euler";  // the method the user chose
};

// The pass whose shares are taken: pass kstep of a calculation of nstep
// steps (kstepa: the running step count of the calculation, 1 on its first
// step) in subinterval ksint of nsint, calculation kmstsl.
struct pass_place {
  std::int32_t kstep = 1, kstepa = 1, nstep = 1, ksint = 1, nsint = 1, kmstsl = 1;
};

// The shocks being shared: numcvc condensed variables with shcmp(iv) shocked
// components each, their types cvctp and names cvcnam; the totals
// shock(1..tshock); the calculations, nmstsl of them with mstsl(1..nmstsl)
// steps.
struct shock_tables {
  std::int32_t numcvc = 0;
  std::span<const std::int32_t> shcmp;
  std::span<const char> cvctp;
  std::span<const fixed_text::text<15>> cvcnam;
  std::int32_t tshock = 0;
  std::span<float> shock;
  std::int32_t nmstsl = 1;
  std::span<const std::int32_t> mstsl;
};
// The shocks of a step's record with the condensed variables of its tables:
// the totals it holds, from here on its shares (step_data.h).
shock_tables step_shock_tables(step_data::step_columns& step);

// Replaces the totals by their shares in the pass. On the first pass of the
// simulation it first refuses a percentage-change shock that would bring a
// level to zero on some pass, or (Gragg's method) so close to zero before the
// last pass that its share would be absurd. Stops, tag "QGPSHK", as user
// errors: those refusals, "E-Will not be able to partition shock" and
// "E-Gragg not suitable this shock" (with debug option 223 the second is the
// warning "W-Gragg not suitable this shock" and the run goes on); a shocked
// variable of another type than percentage-change or change,
// "E-Cannot shock this type of variable"; a level zero before the substep,
// "E-Partition shock error". Variable step lengths in the accurate run stop
// with "E-CPVRSL and CPCASE not consistent" (internal error). Each ends the
// run.
void qgpshk(const pass_place& pass, const shock_tables& shocks, const pass_setting& setting,
            termination::status_ref errmes);
// The same on the totals in the step's record (step_shock_tables), which
// then holds the pass's shares.
void qgpshk(const pass_place& pass, step_data::step_columns& step, const pass_setting& setting,
            termination::status_ref errmes);

}  // namespace closure_shocks
