// The messages of the block kernels MA50A, MA50B and MA50C on their own
// units. ICNTL(1) takes the error returns (print level ICNTL(3) of at least
// 1), ICNTL(2) the warning of MA50A (level 2) and the listings of the
// arguments on entry and of the results on exit (level 3: the sizes and
// controls, MA50A's first column; level 4 and above: every array, the columns
// of the factors, the full part and its interchange record, the right-hand
// side and the solution). A unit of 0 or below writes nothing. Each message
// is one formatted write by its format text, through the writer of the MA48
// drivers' listings (ma48_listings::write), so that both families come out
// alike on the same unit.
//
// The kernels call these only where the print level asks for them; the MA48
// drivers pass level 0, so in a run nothing here is reached. Arrays are
// passed by their first element and read 1-based, as the kernels read them.
#pragma once

#include <cstdint>

#include "lu/ma48_listings.h"

namespace ma50_messages {

using i32 = std::int32_t;
using units = ma48_listings::units;

// LP, MP and the print level of a call (ICNTL(1..3)).
inline units units_of(const i32* icntl) { return ma48_listings::units_of(icntl); }

// MA50A: the arguments on entry (the matrix by columns starting at IQ; IP
// and IFIRST are listed with a given column order, ICNTL(7) = 2).
struct ma50a_args {
  i32 m = 0, n = 0, ne = 0, la = 0;
  const float* cntl = nullptr;
  const i32* icntl = nullptr;
  const float* a = nullptr;
  const i32 *irn = nullptr, *iq = nullptr, *ip = nullptr, *ifirst = nullptr;
};
void ma50a_entry(const units& u, const ma50a_args& c);
// No acceptable pivot: the rest went to the full part.
void ma50a_no_pivot(const units& u);
// The results (IP and IQ from level 4).
void ma50a_exit(const units& u, i32 m, i32 n, i32 np, float rinfo, const i32* info, const i32* ip, const i32* iq);
// The error return CODE (-1 to -6): the duplicated entry's row and column
// for -4, the step of the given order for -5.
struct ma50a_fault {
  i32 m = 0, n = 0, ne = 0, la = 0, info3 = 0, row = 0, col = 0, pivot = 0, icntl4 = 0;
};
void ma50a_error(const units& u, i32 code, const ma50a_fault& f);

// MA50B: the arguments on entry (from level 4 IP, IQ and the columns of A).
struct ma50b_args {
  i32 m = 0, n = 0, ne = 0, job = 0, lfact = 0, np = 0;
  const float* cntl = nullptr;
  const i32* icntl = nullptr;
  const float* aa = nullptr;
  const i32 *irna = nullptr, *iptra = nullptr, *ip = nullptr, *iq = nullptr;
};
void ma50b_entry(const units& u, const ma50b_args& c);

// The factors of one block as MA50B leaves them, for MA50B's exit and MA50C's
// entry listings.
struct factors {
  i32 m = 0, n = 0, np = 0;
  const float* fact = nullptr;
  const i32 *irnf = nullptr, *iptrl = nullptr, *iptru = nullptr;
};
// The results; from level 4 IP (not after JOB 2) and the factors.
void ma50b_exit(const units& u, const factors& f, i32 job, const i32* ip, const i32* info, float rinfo);
// The error return CODE: -1 to -7 (the row and the column of A for the
// duplicate, -4), or -(7+K) for the small pivot of column K.
struct ma50b_fault {
  i32 m = 0, n = 0, ne = 0, job = 0, np = 0, lfact = 0, info4 = 0, row = 0, col = 0;
};
void ma50b_error(const units& u, i32 code, const ma50b_fault& f);

// MA50C: the error return -1 (M or N below 1); the entry listing (from level
// 4 the factors); the right-hand side and the solution (level 4), COUNT
// values each.
void ma50c_error(const units& u, i32 m, i32 n);
void ma50c_entry(const units& u, const factors& f, bool trans);
void ma50c_rhs(const units& u, i32 count, const float* b);
void ma50c_exit(const units& u, i32 count, const float* x);

}  // namespace ma50_messages
