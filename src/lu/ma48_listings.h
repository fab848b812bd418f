// The messages of the MA48 drivers on their own units: ICNTL(1) takes the
// error messages (print level ICNTL(3) of at least 1), ICNTL(2) the warnings
// (level 2) and the listings of the arguments on entry and of the results on
// exit (level 3: the first elements of each array and the first column of up
// to ten blocks; level 4 and above: everything). A unit of 0 or below writes
// nothing. Each message is a formatted write by its format text
// (format_records.h), written to the unit through the file layer (unit 6, not
// opened there, is the standard output).
//
// Arrays are 1-based in the text and passed by their first element; the
// KEEP layout is the one the analysis leaves (pointers IPTRL, IPTRU, IPTRD,
// IPTRO and the block table NBLOCK, MBLOCK, KBLOCK, LBLOCK after the two
// permutations).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "textnum/format_records.h"

namespace ma48_listings {

using i32 = std::int32_t;

// The records of one formatted write, to UNIT.
void write(i32 unit, std::string_view format, const std::vector<ffmt::item>& items);

// The units of a call: LP for errors, MP for warnings and listings, and the
// print level.
struct units {
  i32 lp = 0;     // ICNTL(1) when ICNTL(3) >= 1 and the unit is positive, else 0
  i32 warn = 0;   // ICNTL(2) when ICNTL(3) >= 2 and the unit is positive, else 0
  i32 list = 0;   // ICNTL(2) when ICNTL(3) >= 3 and the unit is positive, else 0
  i32 level = 0;  // ICNTL(3)
  bool all() const { return level >= 4; }
};
units units_of(const i32* icntl);

// Offsets of the KEEP stretches for an M by N matrix (NB blocks for LBLOCK).
struct keep_layout {
  i32 m, n, iptrl, iptru, iptrd, iptro, nblock, mblock, kblock;
  keep_layout(i32 m_, i32 n_);
  i32 nb(const i32* keep) const { return keep[kblock + 3 - 1]; }
  i32 lblock(const i32* keep) const { return kblock + 3 * nb(keep); }
};

// The arguments of a driver call that its listings show: the M by N matrix
// of NE entries (A, IRN, JCN), JOB, LA, the controls and KEEP. A listing
// reads only what it shows (the solve's has no JCN).
struct call_args {
  i32 m = 0, n = 0, ne = 0, job = 0, la = 0;
  const float* cntl = nullptr;
  const i32* icntl = nullptr;
  const float* a = nullptr;
  const i32* irn = nullptr;
  const i32* jcn = nullptr;
  const i32* keep = nullptr;
};

// The MA48A analysis.
void ma48a_entry(const units& u, bool adapted, const call_args& c, const i32* iw);
void ma48a_exit(const units& u, const call_args& c, const i32* info, float rinfo);

// The MA48B factorisation: on entry the input values and the analysis; on
// exit the permuted matrix, the factors of every block and, after JOB 1 or
// 3, the pointers the factorisation set.
void ma48b_entry(const units& u, const call_args& c);
void ma48b_exit(const units& u, i32 m, i32 n, i32 job, const i32* info, float rinfo, const float* a, const i32* irn,
                const i32* keep);

// The MA48C solve: on entry the permuted matrix, the factors, KEEP and the
// right-hand side; on exit the status, the error estimates (ERROR null: none
// formed) and the solution.
void ma48c_entry(const units& u, const call_args& c, bool trans, const float* rhs);
void ma48c_exit(const units& u, i32 nvar, i32 job, const i32* info, const float* error, const float* x);

}  // namespace ma48_listings
