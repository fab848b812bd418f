// Module mvinc5: the large arrays of a simulation and their allocators.
//
// The multi-step solutions, the solution vectors of the current step, the
// right-hand-side columns, the per-column shocks and closure letters, the
// component lists, the levels values, the convergence measures and the work
// arrays of one linear solve. Every array is allocatable (absent until its
// group's allocator runs) and has a size word; each allocator stores its size
// argument in the size word first, so after a failed request the word holds
// the size that was asked for. The main program allocates every group once,
// after the model report has fixed the size of the linear system; with memory
// sharing, groups are written to work files and read back (memory_sharing.h).
// The three lookups of argument sets of the module are in argument_sets.h.
//
// Allocators find a member of their group already allocated, or run out of
// memory: the run stops with the routine's tag, the caller's status text,
// class alloc_err_id and status 5014. A freeing routine that finds a later member of
// its group absent stops with class dealloc_err_id and status 1 (the first member
// decides whether the group is freed at all). A request for 0 or fewer
// elements gives an empty array.
#pragma once

#include "tables/table_store.h"
#include "textnum/array_view.h"

namespace mvinc5 {

template <typename T>
using allocatable = table_store::alloc_array<T>;  // absent until allocated

using text6 = fixed_text::text<6>;
using text4 = fixed_text::text<4>;
using text12 = fixed_text::text<12>;

struct mvinc5_state {
  // ---- Size words ----
  std::int32_t mbncol = 0;  // capacity of the solution vectors
  std::int32_t qbcol = 0;   // solution components in use (condensed and backsolved variables)
  std::int32_t mmnrow = 0;  // rows of the linear system allowed for
  std::int32_t mmncol = 0;  // columns of the linear system allowed for
  std::int32_t mmsbt = 0;   // largest number of subtotals; subtotal dimension 1..mmsbt+1
  std::int32_t nsubto = 0;  // subtotals in use
  std::int32_t dmstsl = 3;  // multi-step calculations allowed for (third dimension of mstsol)
  std::int32_t nmstsl = 0;  // multi-step calculations in use
  std::array<std::int32_t, 3> mstsl{};  // steps of each multi-step calculation
  std::int32_t dim1_mstsol = 0;         // first dimension last given to mstsol
  std::int32_t dim1_lstsol = 0;         // first dimension last given to lstsol
  std::int32_t mmcomp = 1;              // most components of one variable of the condensed system
  std::int32_t mmlist = 0;              // capacity of the component lists
  std::int32_t texlst = 0, tshlst = 0, tndlst = 0, tsubli = 0;  // used lengths of the lists
  std::int32_t tsxlst = 0, tcnlst = 0;
  std::int32_t mmshk = 0, tshock = 0;  // capacity and used length of shock
  std::int32_t mmlval = 0, tlval = 0;  // capacity and used length of the levels arrays
  std::int32_t dlevres = 0;
  std::int32_t dimmv = 0, tnummv = 0;  // capacity and used length of the convergence arrays
  std::int32_t dvnfga = 0, tvnfga = 0;
  std::int32_t dimdatnfga = 0, tdatnfga = 0;
  std::int32_t newterr_dim = 0;
  std::int32_t dscal = 0;
  std::int32_t dsimrw = 0;
  std::int32_t dkeep1 = 0;  // 10n+7 for a solve of n rows
  std::int32_t mmnin = 0, numin = 0;

  // ---- Arrays (1-based in the views; stored column-major, first index fastest) ----
  allocatable<float> mstsol;  // mbncol x (mmsbt+1) x dmstsl
  std::array<std::int64_t, 3> mstsol_shape{};
  allocatable<float> lstsol;  // mbncol x (mmsbt+1)
  std::array<std::int64_t, 2> lstsol_shape{};
  allocatable<float> fulsol, cpmsol;
  allocatable<float> levres;
  allocatable<float> endsol, pndsol;
  allocatable<float> prelev, pstlev, prelvi, pstlvi;
  allocatable<float> cumcol;  // mmnrow x (mmsbt+1)
  std::array<std::int64_t, 2> cumcol_shape{};
  allocatable<std::int32_t> colptr;  // mmncol+1
  allocatable<float> xshock, xshoc2, xshoc3;
  allocatable<std::int32_t> lhsmap;
  allocatable<char> env;
  allocatable<char> shenv;  // mmncol x (mmsbt+1)
  std::array<std::int64_t, 2> shenv_shape{};
  allocatable<char> bgset1, sbset1;
  allocatable<char> cpxnap, cpshap;
  allocatable<float> cpfsol;
  allocatable<std::int32_t> exlst, shlst, endlst, sblist;
  allocatable<float> shock;
  allocatable<float> simrw;
  allocatable<float> rhs, itrefy, itrefr, itrfar, itrefaccwarnvalues;
  allocatable<double> itrfdr;
  allocatable<std::int32_t> iww;     // 9n
  allocatable<std::int32_t> ikeep1;  // dkeep1
  allocatable<float> rscal, cscal;
  allocatable<float> mvmaxc, mvmeac, mvmaxp, mvmeap;
  allocatable<std::int32_t> mvsint;
  allocatable<char> mvxtpc;
  allocatable<text6> vnfga;
  allocatable<text4> datnfga;
  allocatable<float> newterr;
  allocatable<text12> innam;
};

mvinc5_state& vars();

// Views of the arrays of more than one dimension (valid while allocated).
arrays::array_view<float, 3> mstsol_view();
arrays::array_view<float, 2> cumcol_view();
arrays::array_view<char, 2> shenv_view();

// ---- Allocators (n: number of elements, or first dimension) ----
// mstsol(n, mmsbt+1, dmstsl) zero; dim1_mstsol := n.
void all_mstsol(std::int32_t& n, termination::status_ref errmes);
// lstsol(n, mmsbt+1) with -167.123 in every element; dim1_lstsol := n.
void all_lstsol(std::int32_t& n, termination::status_ref errmes);
// fulsol, cpmsol (zero).
void all_sol1(std::int32_t& n, termination::status_ref errmes);
// levres; dlevres := n.
void all_levres(std::int32_t& n, termination::status_ref errmes);
// endsol, pndsol (zero); mbncol := n.
void allbnc(std::int32_t& n, termination::status_ref errmes);
// prelev, pstlev, prelvi, pstlvi (zero); frees all four first when prelev is allocated.
void alllva(std::int32_t& n, termination::status_ref errmes);
// cumcol(n, mmsbt+1); mmnrow := n.
void allmnr(std::int32_t& n, termination::status_ref errmes);
// colptr(n+1) and the eleven per-column arrays; mmncol := n.
void allmnc(std::int32_t& n, termination::status_ref errmes);
// exlst, endlst, shlst, sblist; mmlist := n.
void allmli(std::int32_t& n, termination::status_ref errmes);
// shock; mmshk := n.
void allsh(std::int32_t& n, termination::status_ref errmes);
// simrw; dsimrw := n; frees simrw first when allocated.
void allsrw(std::int32_t& n, termination::status_ref errmes);
// rhs, the four refinement vectors and itrfdr (n each), iww(9n), ikeep1(10n+7);
// frees all eight first when itrefy is allocated.
void all_sim1(std::int32_t& n, termination::status_ref errmes);
// rscal, cscal; dscal := n; frees both first when rscal is allocated.
void all_scal(std::int32_t& n, termination::status_ref errmes);
// The six convergence arrays (zero, letters blank); dimmv := n.
void allmv(std::int32_t& n, termination::status_ref errmes);
// vnfga; dvnfga := n.
void allfga(std::int32_t& n, termination::status_ref errmes);
// datnfga; dimdatnfga := n.
void alldatnfga(std::int32_t& n, termination::status_ref errmes);
// newterr; newterr_dim := n.
void all_newterr(std::int32_t& n, termination::status_ref errmes);
// innam; mmnin := n.
void allin(std::int32_t& n, termination::status_ref errmes);

// ---- Freeing routines ----
void dall_sol1(termination::status_ref errmes);  // fulsol, cpmsol when fulsol is allocated
void dallmv(termination::status_ref errmes);     // the six convergence arrays when mvmaxp is allocated
void dalfga(termination::status_ref errmes);     // vnfga when allocated
void dall_mstsol(termination::status_ref errmes);
void dall_lstsol(termination::status_ref errmes);
void dall_levres(termination::status_ref errmes);
void dall_newterr(termination::status_ref errmes);
void daldatnfga(termination::status_ref errmes);
void dallbnc(termination::status_ref errmes);  // endsol, pndsol when endsol is allocated

}  // namespace mvinc5
