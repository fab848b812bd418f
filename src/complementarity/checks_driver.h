// The pieces of the complementarity checks driver (qgcpsc) that stand apart
// from the model's values: the definition of a complementarity read from its
// table text, the closure check of the first step of the approximate run,
// the element-order report, the CPINFO header's name and labels, the
// decision after the problems that the state checks reported; and the two
// small routines beside it: qgcplv (levels values of a variable for the
// components of a complementarity) and qgcpep (the user's closure and shocks
// rebuilt from the status letters saved when they were read).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace complementarity {

// Positions 1 to 63 of a complementarity's table text.
struct cp_definition {
  char cptp = ' ';      // "L", "U" or "B"
  char cplbt = ' ';     // kind of the lower / upper bound: "s" a number, "a" a coefficient
  char cpubt = ' ';
  std::string cpname;   // positions 4-23, as stored
  float cplbr = 0.0f;   // a bound of kind "s"; 0.0 otherwise
  float cpubr = 0.0f;
  bool islb = false;    // the type has a lower / an upper bound
  bool isub = false;
};

// Splits cpchar and reads a bound of kind "s" as a real. A bound that does not read ("E-Error converting LB to real",
// "E-Error converting UB to real") or a kind other than "s" or "a" ("E-Unexpected CPLBT0 " / "E-Unexpected CPUBT0 "
// followed by the character) stops the run (tag "QGCPSC", internal error); it ends the run. Positions the type does
// not use are not read.
cp_definition decode_definition(std::string_view cpchar, termination::status_ref errmes);

// The closure check of the first step of the approximate run: the components of the complementarity variable that the
// complementarity covers (columns colbfc(cpvcvn) + cmpwk1(k)) and all components of the expression variable must be
// endogenous, and no component of the dummy variable may be shocked. Every finding is written; any finding stops the
// run with "E-Problem with closure/shocks and complementarities" (user error, tag "QGCPSC"), which ends the run.
struct closure_check_input {
  std::string_view cpname;
  std::string_view vname, ename, dname;   // names of the three variables
  std::int32_t vpos = 0, epos = 0, dpos = 0;  // columns before each of them
  std::int32_t esize = 0;
  std::span<const std::int32_t> cmpwk1;
  std::span<const char> xnenv, shenv;
};
void check_first_step_closure(const closure_check_input& in, termination::status_ref errmes);

// A coefficient of the complementarity whose elements do not come in the order of the complementarity's sets: the
// report, then the stop "E-Element order problem for a Complementarity" (user error, tag "QGCPSC"), which ends the
// run. what names the coefficient ("Lower Bound \"NAME", "Upper Bound \"NAME", "Variable \"NAME").
void report_element_order(std::string_view cpname, std::int32_t acdim, std::string_view what,
                          termination::status_ref errmes);

// True when the component numbers rise strictly (the elements of every set
// come in the coefficient's own order).
bool strictly_increasing(std::span<const std::int32_t> cmpwk1);

// The CPINFO header of complementarity k on the SLC file: "C" and k in three
// digits; its long name; the element labels of its last dimension ("$CPINFO")
// in the standard order or, by_point (debug option 181), grouped by point.
std::string cpinfo_header(std::int32_t k);
std::string cpinfo_long_name(std::string_view cpname);
std::vector<std::string> cpinfo_labels(char cptp, bool by_point);

// The decision after problems reported at "end-subint" or "end" (cpacpr): under automatic accuracy the subinterval is
// shortened (cpsiok false); otherwise the run stops or warns, after the accurate run (pgdocp) with the accurate run's
// texts, without an approximate run with the texts that ask for one. cpsbef: stop (not warn) on such errors; kpsln: the
// Solution file is kept; cpalsc: the approximate run was asked for. The stops are user errors, tag "QGCPSC":
// "E-Problem with accurate simulation" (after the accurate run), "E-Complementarity simulation has not worked"
// (cpalsc), "E-Need to do approx and accurate runs" (otherwise); each ends the run. A warning leaves
// "W-Problem with accurate simulation" or "W-Need to do approx and accurate runs" in errmes.
struct decision_facts {
  bool autacc = false;
  bool pgdocp = false;
  bool cpsbef = true;
  bool kpsln = false;
  std::int32_t slnun = 0;  // the Solution file's unit (kept with kpsln when the run stops)
  bool cpalsc = true;
};
void decide_after_problems(const decision_facts& f, bool& cpsiok, termination::status_ref errmes);

// qgcplv: copies ncomp levels values of the variable whose levels coefficient is csno from levar into
// rcmemx(rcmxsk+1 ...), widened; value m from the variable's component cmpwk1(m) when cmpres, else component m. The
// levels array holds, for every condensed or backsolved variable with a levels coefficient, in variable order, its ncp
// components. Stops (tag "QGCPLV", internal errors): "E-Unexpected CSDIF" (csdif(csno) < 1), "E-DRCMX too small",
// "E-VCSN not found in VCLEV"; each ends the run.
struct levels_tables {
  std::span<const std::int32_t> csdif;  // by coefficient
  std::span<const char> vcstat;         // by variable
  std::span<const std::int32_t> ncp;
  std::span<const std::int32_t> vclev;
};
void qgcplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, const levels_tables& t,
            std::span<const std::int32_t> cmpwk1, termination::status_ref errmes);

// qgcpep: the counts and component lists of the user's closure and shocks from the saved status letters cpxnap
// ("x"/"n") and cpshap ("y"/"n"), one per column. Any other letter stops the run ("E-Unexpected " followed by
// "CPXNAP character " or "CPSHAP character " and the letter, tag "QGCPEP", internal error); so does a list longer than
// mmlist (the list routine's stop). It ends the run.
struct closure_lists_out {
  std::span<std::int32_t> excmp, endcmp, shcomp;
  std::span<std::int32_t> exlst, endlst, shlst;
  std::int32_t& texlst;
  std::int32_t& tndlst;
  std::int32_t& tshlst;
  std::int32_t mmlist = 0;
};
void qgcpep(std::span<const char> cpxnap, std::span<const char> cpshap, std::span<const std::int32_t> cvcncp,
            const closure_lists_out& o, termination::status_ref errmes);

}  // namespace complementarity
