// Condensed-system, backsolved-variable and occurrence tables (module mvinc1).
//
// Condensation keeps some variables in the linear system (the variables of
// the condensed system, members beginning with cvc) and computes the others
// after each solve by backsolving. The table of the variables with results
// (members beginning with bvc) holds the variables of the condensed system
// together with the backsolved ones. Beside the two tables the module holds
// the run's identity and switches. The allocators of this group also create
// the flat argument-set lists and the occurrence tables of the model tables.
//
// Each allocator stores its size in the length word and allocates; none frees
// first. One that finds its array already allocated, or runs out of memory,
// stops the run with its tag, the caller's status text, class alloc_err_id and
// status 5014.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"

namespace qbqgcom1 {

// Used lengths of the flat lists of argument sets, the coefficient lists of
// the variables, the range-restriction letters and the occurrence tables. The
// lists themselves, with the allocated lengths dimeqoccinfo, dimvcoccinfo,
// dcsmvc and dcsvrs, are held once for the whole program in module table
// (table.h), where the model compiler's allocators also find them: entity k's
// argument sets are csstn(csstnp(k)) .. csstn(csstnp(k) + csnind(k) - 1),
// likewise vcstn.
struct arg_lists_state {
  std::int32_t ncsstn = 0;              // used length of csstn (allocated: mvinc1 dcsstn)
  std::int32_t nvcstn = 0, dvcstn = 0;  // used and allocated length of vcstn
  std::int32_t tcsmvc = 0;              // used length of csmvc
  std::int32_t tpcsvr = 0;              // used length of csvrst
  std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
};

arg_lists_state& arg_lists();

}  // namespace qbqgcom1

namespace mvinc1 {

template <typename T>
using allocatable = table_store::alloc_array<T>;

using text15 = fixed_text::text<15>;
using text12 = fixed_text::text<12>;

// The members of mvinc1 kept with the condensed-system tables.
struct sim_tables_state {
  // ---- Variables of the condensed system (numcvc used, mmncvc allocated) ----
  allocatable<text15> cvcnam, ovname;
  allocatable<text12> cvclvn;
  allocatable<std::int32_t> cvcnin, cvcncp;
  allocatable<char> cvctp, cvcvpqtype;
  allocatable<std::int32_t> excmp, endcmp, shcomp, oncomp, colbfc;
  allocatable<std::int32_t> cvcstn;  // argument sets, one variable after another (dcvcsn)
  // ---- Variables with results (numbvc used, mmnbvc allocated) ----
  allocatable<text15> bvcnam;
  allocatable<text12> bvclvn;
  allocatable<std::int32_t> bvcnin, bvcncp;
  allocatable<char> bvctp, vclvc1;
  allocatable<std::int32_t> sbcomp;
  allocatable<std::int32_t> bvcstn;  // dbvcsn
  std::int32_t numcvc = 0, mmncvc = 0, numbvc = 0, mmnbvc = 0;
  std::int32_t ncvcsn = 0, dcvcsn = 0, nbvcsn = 0, dbvcsn = 0;
  std::int32_t dcsstn = 0;  // allocated length of qbqgcom1's csstn
  // ---- Run identity and switches ----
  std::int32_t totrow = 0, totcol = 0;  // rows and columns of the linear system
  fixed_text::text<8> model;
  fixed_text::text<60> modid;
  fixed_text::text<6> method;  // solution method
  bool pgdsim = false;         // the run carries out a simulation
  bool echo1 = false;
  bool prelim = false;
  bool dopre = false, didpre = false;
  bool isextp = false;
  bool runtcs = false, runtel = false, runtss = false, runtsz = false;
  bool docbc = false, fmrhsc = false, kzc = false, rdtop = false;
  std::int32_t rdtun = 0, machf = 0, vers = 0, tcndr = 0, tpstel = 0, tpicm = 0;
  std::int64_t tprcm = 0;
  float ndzval = 0.0f;  // a nonzero value divided by zero in the formulas
  float zdzval = 0.0f;  // zero divided by zero
  std::int32_t mxmvop = 0, mxmvin = 0, mxmvrc = 0, mxmvic = 0, mxmvrs = 0, mxmvis = 0, mxmvlg = 0, mxmvns = 0;
};

sim_tables_state& sim();

// occurrence information: eqoccinfo(max(m,1)), vcoccinfo and vcoccsinfo
// (max(n,1)); dimeqoccinfo := max(m,1), dimvcoccinfo := max(n,1). Tag "AllOccInfo".
void alloccinfo(std::int32_t m, std::int32_t n, termination::status_ref errmes);
// csmvc(n); dcsmvc := n. Tag "ALLCMV".
void allcmv(std::int32_t n, termination::status_ref errmes);
// vcstn(n); dvcstn := n. Tag "ALLVCS".
void allvcs(std::int32_t n, termination::status_ref errmes);
// csvrst(n); dcsvrs := n. Tag "ALCSVR".
void alcsvr(std::int32_t n, termination::status_ref errmes);
// csstn(n); dcsstn := n. Tag "ALLCSS".
void allcss(std::int32_t n, termination::status_ref errmes);
// bvcncp, bvcnin, bvcnam, bvctp, vclvc1, sbcomp, bvclvn (n rows); mmnbvc := n. Tag "ALLBVC".
void allbvc(std::int32_t n, termination::status_ref errmes);
// cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc, cvcnam, ovname, cvctp,
// cvclvn, cvcvpqtype (n rows); mmncvc := n. Tag "ALLCVC".
void allcvc(std::int32_t n, termination::status_ref errmes);
// bvcstn(n); dbvcsn := n. Tag "ALLBVS".
void allbvs(std::int32_t n, termination::status_ref errmes);
// cvcstn(n); dcvcsn := n. Tag "ALLCVS".
void allcvs(std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc1
