// Memory-sharing work files of the simulation arrays.
//
// When a run shares memory, five groups of the simulation arrays (mvinc5,
// sim_work_arrays.h) each have a sequential unformatted work file. Before a
// phase that needs the memory a group is written to its file and freed; after
// it the group is allocated again and read back. A work file holds only the
// latest copy of its group: every write and every read starts by rewinding.
// Arrays are written as counted runs of records (wr1r1, wr1i1, wr1c1) from
// element 1 to their used count, with their declared length as dimension:
//   ".msk"  mstsol(1..n, s, m) for s = 1..mmsbt+1 and, inside, m = 1..dmstsl
//   ".s1k"  fulsol, cpmsol; with "midpt"/"gragg" also lstsol(1..n, s), s = 1..mmsbt+1
//   ".mvk"  mvmaxp, mvmaxc, mvmeap, mvmeac, mvsint, mvxtpc (tnummv each)
//   ".fak"  vnfga (tvnfga 6-character strings)
//   ".smk"  prelev, pstlev, prelvi, pstlvi (only when tlval > 0); endsol,
//           pndsol (qbcol); lhsmap, cpfsol, cpxnap, cpshap (the caller's n)
// The run's file-opening step sets the switches and opens the files on units
// of the pool; the module qgmemwf below holds them with the memory plan.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/qgmemwf.h"

namespace mvinc5 {

// Multi-step solutions. n: the components per column (qbcol). dump: print
// all of mstsol to the terminal and LOG (5 values a line) before writing or
// after reading.
void qgwdmstsol(std::int32_t n, bool dump, termination::status_ref errmes);
void qgarmstsol(bool read, std::int32_t n, bool dump, termination::status_ref errmes);
// Copies column (s, m) of the multi-step solutions, qbcol values, into work.
// A work array shorter than qbcol stops with "E-DimWorkArray is too small", a
// column out of range with "E-ThisSubto or ThisMSTSL out of expected range"
// (internal errors, tag "ReadPartMSTSOL"); the stop ends the run.
void readpartmstsol(std::int32_t s, std::int32_t m, std::int32_t dimwork, std::span<float> work,
                    termination::status_ref errmes);

// Single solutions; method is the solution method (6 characters).
void qgwdsol1(std::int32_t n, std::string_view method, termination::status_ref errmes);
void qgarsol1(bool read, std::int32_t n, std::string_view method, termination::status_ref errmes);

// Convergence arrays.
void qgwdmv(termination::status_ref errmes);
void qgarmv(bool read, termination::status_ref errmes);
void qgwmvk(termination::status_ref errmes);
void qgrmvk(termination::status_ref errmes);

// Accuracy codes.
void qgwfga(termination::status_ref errmes);
void qgarfga(bool read, termination::status_ref errmes);
void qgrfga(termination::status_ref errmes);
void qgardatnfga(termination::status_ref errmes);

// Simulation arrays; n: the columns of the linear system (totcol).
void qgwdsimwk(std::int32_t n, bool write, termination::status_ref errmes);
// A group read back with a count other than the one written stops with
// "E-NHERE,TLVAL problem" (the levels), "E-NHERE,QBCOL problem" (endsol,
// pndsol) or "E-NHERE,TOTCOL problem" (the arrays of n); internal errors, tag
// "QGARSIMWK". The stop ends the run.
void qgarsimwk(std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc5
