// The shared package data of the MA28 family of sparse unsymmetric solvers: the
// settings a caller chooses before the analyse-factorise (ma28ax), the
// refactorisation (ma28bx) and the solve (ma28c), the figures those routines
// leave behind, the engine's own copies of the settings (ma30ax, ma30bx,
// ma30c), the block triangularisation's results (mc23ax) and the statistics of
// the diagonal blocks for the run's reports. Each block of the package is one
// struct; all of them live in one state reached through ma28_data::vars().
//
// The default setters bdma28, bdma30 and bdmc23 put back the defaults of their
// blocks; the state starts from the same defaults, words without a default
// start at zero.
#pragma once

#include <cstdint>

namespace ma28_data {

// Message units and the structural switches of the driver.
struct ma28e_block {
  std::int32_t lp = 6;   // error message unit (decides nothing: messages go to the terminal)
  std::int32_t mp = 6;   // warning message unit (likewise)
  bool lblock = true;    // permute to block triangular form first
  bool grow = true;      // compute the growth estimate
};

// Pivot ratio, storage figures and abort switches of the driver.
struct ma28f_block {
  float eps = 1.0e-4f;       // smallest acceptable pivot ratio in the refactorisation
  float rmin = 0.0f;         // smallest pivot ratio met by the last refactorisation
  float resid = 0.0f;        // largest value discarded by the last solve
  std::int32_t irncp = 0;    // compressions of the column file
  std::int32_t icncp = 0;    // compressions of the row file
  std::int32_t minirn = 0;   // length of IRN that would have sufficed
  std::int32_t minicn = 0;   // length of A/ICN that would have sufficed
  std::int32_t irank = 0;    // estimated rank
  bool abort1 = true;        // stop when structurally singular
  bool abort2 = true;        // stop when numerically singular
};

// First and last position of the LU factors in A/ICN.
struct ma28g_block {
  std::int32_t idisp[2] = {0, 0};
};

// Drop tolerance, largest values and search width.
struct ma28h_block {
  float tol = 0.0f;       // entries below TOL in absolute value are dropped
  float themax = 0.0f;    // largest absolute value of the input, duplicates summed
  float big = 0.0f;       // largest absolute value met during elimination
  float dxmax = 0.0f;     // used by the LU layer's refinement only
  float errmax = 0.0f;    // likewise
  float dres = 0.0f;      // likewise
  float cgce = 0.5f;      // likewise
  std::int32_t ndrop = 0; // entries dropped by TOL
  std::int32_t maxit = 16;      // used by the LU layer's refinement only
  std::int32_t noiter = 0;      // likewise
  std::int32_t nsrch = 32768;   // rows searched for a pivot; chooses the search mode
  std::int32_t istart = 0;      // used by the LU layer's refinement only
  bool lbig = true;             // keep BIG
};

// The engine's copies of the message unit and abort switches.
struct ma30e_block {
  std::int32_t lp = 6;
  bool abort1 = true;
  bool abort2 = true;
  bool abort3 = true;  // stop as soon as the stored factors had to be discarded
};

// The engine's results.
struct ma30f_block {
  std::int32_t irncp = 0;
  std::int32_t icncp = 0;
  std::int32_t irank = 0;
  std::int32_t minirn = 0;
  std::int32_t minicn = 0;
};

// The refactorisation's pivot ratios.
struct ma30g_block {
  float eps = 1.0e-4f;
  float rmin = 0.0f;
};

// The solve's result.
struct ma30h_block {
  float resid = 0.0f;
};

// The engine's copies of TOL, BIG, NSRCH and LBIG, and its drop count.
struct ma30i_block {
  float tol = 0.0f;
  float big = 0.0f;
  std::int32_t ndrop = 0;
  std::int32_t nsrch = 32768;
  bool lbig = true;
};

// Results of the block triangularisation.
struct mc23b_block {
  std::int32_t lp = 6;
  std::int32_t numnz = 0;  // structural rank
  std::int32_t num = 0;    // number of diagonal blocks
  std::int32_t large = 0;  // order of the largest diagonal block
  bool abort = false;      // stop when structurally singular
};

// Statistics of the diagonal blocks for the run's reports.
struct qgma28a_block {
  std::int32_t maxdiagnumrows = 0;      // order of the largest block (first of equal ones)
  std::int32_t maxdiagnumnz = 0;        // its entries before factorisation
  std::int32_t totdiagnumnz = 0;        // entries of all diagonal blocks before factorisation
  std::int32_t maxdiagblocknumber = 0;  // its position among the blocks, from 1
};

struct ma28_data_state {
  ma28e_block ma28e;
  ma28f_block ma28f;
  ma28g_block ma28g;
  ma28h_block ma28h;
  ma30e_block ma30e;
  ma30f_block ma30f;
  ma30g_block ma30g;
  ma30h_block ma30h;
  ma30i_block ma30i;
  mc23b_block mc23b;
  qgma28a_block qgma28a;
};

ma28_data_state& vars();

// A 64-bit count or position stored in a 4-byte word of the package data:
// values beyond the 4-byte range are kept at its largest value.
std::int32_t clamp_to_word(std::int64_t value);

}  // namespace ma28_data

// Default setters: each puts back the defaults of the words it owns and
// touches nothing else.
void bdma28();
void bdma30();
void bdmc23();
