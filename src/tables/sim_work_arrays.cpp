// The allocators and freeing routines of the large arrays of a simulation
// (module mvinc5).

#include "tables/sim_work_arrays.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "base/run_state.h"
#include "startup/program_start.h"
#include "tables/work_memory_detail.h"

namespace mvinc5 {

namespace {
// The single instance behind vars() and the views. The reset assigns to it in place, so references
// to the state stay good, but views or pointers into its arrays do not.
mvinc5_state g;
// The flag exists so that the reset is registered during static initialisation; g is declared
// first and is thus constructed before it.
const bool registered = run_state::add_reset([] { g = mvinc5_state{}; });

using work_memory::get;
using work_memory::release;

// A product of counts as a number of elements; none when a factor is not positive.
std::int64_t elements(std::int64_t a, std::int64_t b = 1, std::int64_t c = 1) {
  // Multiplying two negative counts would give a positive size, so the signs are tested before the
  // product is taken.
  if (a <= 0 || b <= 0 || c <= 0) return 0;
  return a * b * c;
}

// Widened before the 1 is added, so the sum cannot overflow 32 bits.
std::int64_t subtotal_columns() { return static_cast<std::int64_t>(g.mmsbt) + 1; }

}  // namespace

mvinc5_state& vars() { return g; }

// These views take the data pointer and the stored shape as they are now. The array must be
// allocated, and a view has to be fetched again after the array is reallocated or freed.
arrays::array_view<float, 3> mstsol_view() { return {g.mstsol->data(), g.mstsol_shape}; }
arrays::array_view<float, 2> cumcol_view() { return {g.cumcol->data(), g.cumcol_shape}; }
arrays::array_view<char, 2> shenv_view() { return {g.shenv->data(), g.shenv_shape}; }

// The other two extents come from mmsbt and dmstsl, so both must be set before the call. With n =
// 10, mmsbt = 2 and dmstsl = 3 the shape is 10 by 3 by 3, or 90 elements. Negative extents are
// clamped to 0 to agree with the element count.
void all_mstsol(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALL_MSTSOL";
  g.dim1_mstsol = n;
  g.mstsol_shape = {std::max(n, 0), std::max<std::int64_t>(subtotal_columns(), 0), std::max(g.dmstsl, 0)};
  get(g.mstsol, elements(n, subtotal_columns(), g.dmstsl), 0.0f, tag, errmes);
}

void all_lstsol(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALL_LSTSOL";
  g.dim1_lstsol = n;
  g.lstsol_shape = {std::max(n, 0), std::max<std::int64_t>(subtotal_columns(), 0)};
  get(g.lstsol, elements(n, subtotal_columns()), -167.123f, tag, errmes);
}

// Stores no dimension. fulsol comes first because dall_sol1 takes its presence as the sign that
// there is something to free.
void all_sol1(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALL_SOL1";
  if (!get(g.fulsol, n, 0.0f, tag, errmes)) return;
  get(g.cpmsol, n, 0.0f, tag, errmes);
}

void all_levres(std::int32_t& n, termination::status_ref errmes) {
  g.dlevres = n;
  get(g.levres, n, 0.0f, "ALL_LEVRES", errmes);
}

// endsol is allocated first, as dallbnc looks at it alone to decide whether to free the pair.
void allbnc(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLBNC";
  g.mbncol = n;
  if (!get(g.endsol, n, 0.0f, tag, errmes)) return;
  get(g.pndsol, n, 0.0f, tag, errmes);
}

void alllva(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLLVA";
  // May be called again with a new size: prelev stands for the whole group, and the four old
  // arrays are freed before any new one is requested. If a release fails, mmlval still holds the
  // old size.
  if (g.prelev.has_value()) {
    for (auto* a : {&g.prelev, &g.pstlev, &g.prelvi, &g.pstlvi}) {
      if (!release(*a, tag, errmes)) return;
    }
  }
  g.mmlval = n;
  for (auto* a : {&g.prelev, &g.pstlev, &g.prelvi, &g.pstlvi}) {
    if (!get(*a, n, 0.0f, tag, errmes)) return;
  }
}

// mmsbt must already be final, since it fixes the second extent here and in allmnc.
void allmnr(std::int32_t& n, termination::status_ref errmes) {
  g.mmnrow = n;
  g.cumcol_shape = {std::max(n, 0), std::max<std::int64_t>(subtotal_columns(), 0)};
  get(g.cumcol, elements(n, subtotal_columns()), 0.0f, "ALLMNR", errmes);
}

void allmnc(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLMNC";
  g.mmncol = n;
  // This array has one entry more than n; n is widened first so that the largest 32-bit n does not
  // overflow.
  if (!get(g.colptr, static_cast<std::int64_t>(n) + 1, 0, tag, errmes)) return;
  for (auto* a : {&g.xshock, &g.xshoc2, &g.xshoc3}) {
    if (!get(*a, n, 0.0f, tag, errmes)) return;
  }
  if (!get(g.lhsmap, n, 0, tag, errmes)) return;
  if (!get(g.env, n, ' ', tag, errmes)) return;
  // The shape is stored just before its array is requested, and shenv_view pairs the two, so they
  // must change together.
  g.shenv_shape = {std::max(n, 0), std::max<std::int64_t>(subtotal_columns(), 0)};
  if (!get(g.shenv, elements(n, subtotal_columns()), ' ', tag, errmes)) return;
  for (auto* a : {&g.bgset1, &g.sbset1, &g.cpxnap, &g.cpshap}) {
    if (!get(*a, n, ' ', tag, errmes)) return;
  }
  get(g.cpfsol, n, 0.0f, tag, errmes);
}

void allmli(std::int32_t& n, termination::status_ref errmes) {
  g.mmlist = n;
  for (auto* a : {&g.exlst, &g.endlst, &g.shlst, &g.sblist}) {
    if (!get(*a, n, 0, "ALLMLI", errmes)) return;
  }
}

void allsh(std::int32_t& n, termination::status_ref errmes) {
  g.mmshk = n;
  get(g.shock, n, 0.0f, "ALLSH ", errmes);
}

void allsrw(std::int32_t& n, termination::status_ref errmes) {
  g.simrw.reset();  // freed without a status check
  g.dsimrw = n;
  // The request takes bytes, so 1000 values are passed as 4000. It is made only after a successful
  // allocation, because simrw has no data to point to otherwise.
  if (get(g.simrw, n, 0.0f, "ALLSRW", errmes)) kr_large_pages(g.simrw->data(), g.simrw->size() * sizeof(float));
}

void all_sim1(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALL_SIM1";
  // itrefy stands for the whole group: when it is present, all eight arrays are released before
  // being allocated at the new size.
  if (g.itrefy.has_value()) {
    for (auto* a : {&g.rhs, &g.itrefy, &g.itrefr, &g.itrfar, &g.itrefaccwarnvalues}) {
      if (!release(*a, tag, errmes)) return;
    }
    if (!release(g.itrfdr, tag, errmes)) return;
    if (!release(g.iww, tag, errmes)) return;
    if (!release(g.ikeep1, tag, errmes)) return;
  }
  for (auto* a : {&g.rhs, &g.itrefy, &g.itrefr, &g.itrfar, &g.itrefaccwarnvalues}) {
    if (!get(*a, n, 0.0f, tag, errmes)) return;
  }
  if (!get(g.itrfdr, n, 0.0, tag, errmes)) return;
  // Computed in 64 bits: n = 300,000,000 needs 2,700,000,000 entries, beyond the 32-bit range. A
  // negative n counts as 0.
  if (!get(g.iww, 9 * static_cast<std::int64_t>(std::max(n, 0)), 0, tag, errmes)) return;
  const std::int64_t keep = 10 * static_cast<std::int64_t>(n) + 7;
  // The largest n that passes is 214,748,364, which gives exactly 2,147,483,647; one more is
  // refused. The arrays requested above stay allocated in that case.
  if (keep > std::numeric_limits<std::int32_t>::max()) {
    // The keep array's length word is a 4-byte count: a solve this large cannot be kept.
    table_store::alloc_failure(tag, errmes);
    return;
  }
  g.dkeep1 = static_cast<std::int32_t>(keep);
  get(g.ikeep1, keep, 0, tag, errmes);
}

void all_scal(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALL_SCAL";
  // rscal and cscal are allocated as a pair, so the first one tells whether an earlier pair has to
  // be freed.
  if (g.rscal.has_value()) {
    if (!release(g.rscal, tag, errmes)) return;
    if (!release(g.cscal, tag, errmes)) return;
  }
  g.dscal = n;
  if (!get(g.rscal, n, 0.0f, tag, errmes)) return;
  get(g.cscal, n, 0.0f, tag, errmes);
}

// mvmaxp heads the list because dallmv checks only that array before freeing the group.
void allmv(std::int32_t& n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLMV ";
  g.dimmv = n;
  for (auto* a : {&g.mvmaxp, &g.mvmaxc, &g.mvmeap, &g.mvmeac}) {
    if (!get(*a, n, 0.0f, tag, errmes)) return;
  }
  if (!get(g.mvsint, n, 0, tag, errmes)) return;
  get(g.mvxtpc, n, ' ', tag, errmes);
}

void allfga(std::int32_t& n, termination::status_ref errmes) {
  g.dvnfga = n;
  get(g.vnfga, n, text6{}, "ALLFGA", errmes);
}

void alldatnfga(std::int32_t& n, termination::status_ref errmes) {
  g.dimdatnfga = n;
  get(g.datnfga, n, text4{}, "ALLDATNFGA", errmes);
}

void all_newterr(std::int32_t& n, termination::status_ref errmes) {
  g.newterr_dim = n;
  get(g.newterr, n, 0.0f, "ALL_NewtErr", errmes);
}

void allin(std::int32_t& n, termination::status_ref errmes) {
  g.mmnin = n;
  get(g.innam, n, text12{}, "ALLIN ", errmes);
}

// Does nothing when fulsol is not allocated, so a repeated call is harmless. Only the release of
// cpmsol can report through errmes.
void dall_sol1(termination::status_ref errmes) {
  static constexpr std::string_view tag = "DALL_SOL1";
  if (!g.fulsol.has_value()) return;
  g.fulsol.reset();
  release(g.cpmsol, tag, errmes);
}

// Frees the group in the order allmv built it and stops at the first release that fails. dimmv
// keeps its value, so test the arrays, not the dimension, to see whether they exist.
void dallmv(termination::status_ref errmes) {
  static constexpr std::string_view tag = "DALLMV";
  if (!g.mvmaxp.has_value()) return;
  g.mvmaxp.reset();
  for (auto* a : {&g.mvmaxc, &g.mvmeap, &g.mvmeac}) {
    if (!release(*a, tag, errmes)) return;
  }
  if (!release(g.mvsint, tag, errmes)) return;
  release(g.mvxtpc, tag, errmes);
}

// These single arrays need no test first: resetting an empty one has no effect, and errmes is
// never touched. The stored dimensions are left as they were.
void dalfga(termination::status_ref /*errmes*/) { g.vnfga.reset(); }
void dall_mstsol(termination::status_ref /*errmes*/) { g.mstsol.reset(); }
void dall_lstsol(termination::status_ref /*errmes*/) { g.lstsol.reset(); }
void dall_levres(termination::status_ref /*errmes*/) { g.levres.reset(); }
void dall_newterr(termination::status_ref /*errmes*/) { g.newterr.reset(); }
void daldatnfga(termination::status_ref /*errmes*/) { g.datnfga.reset(); }

void dallbnc(termination::status_ref errmes) {
  if (!g.endsol.has_value()) return;
  g.endsol.reset();
  release(g.pndsol, "DALLBNC", errmes);
}

}  // namespace mvinc5
