// Settling the closure of a simulation. qgcvc lists the variables of the
// condensed system (or of the condensed and backsolved ones); qgen, the
// "CHOICE OF ECONOMIC ENVIRONMENT", prepares the condensed-system tables,
// starts every status letter at "u" (the complementarity closure rules),
// runs the closure set-up enini, offers to save the closure and obtains the
// pivot threshold; enini takes the closure from the Command file: from an
// Environment, Solution or LU file it names ("use ... file", "take closure
// from", "modify closure from") and from the closure statements, which it
// applies in file order; without a Command file it asks at the terminal
// (a closure file, prompts variable by variable, or all exogenous or all
// endogenous as a start, then the modification commands). A closure is valid when the number of exogenous
// components equals the number of components less the number of equations;
// an invalid closure from a Command file is reported by argument types and
// stops the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/closure_report.h"
#include "closure/closure_statements.h"
#include "closure/step_data.h"
#include "tables/krcm.h"

namespace closure_setup {

using text15 = fixed_text::text<15>;

// What enini works on: the condensed system, its equations, the closure
// arrays and where a closure file is opened.
struct enini_args {
  std::string_view caller = "qg";
  closure_statements::closure_model m;
  std::span<const text15> vname;  // the names of m, as stored
  std::int32_t nequat = 0;
  std::string_view model;
  std::int32_t versn = 0;
  std::string_view modid;
  std::int32_t unit1 = 0;
  std::string_view prognv;  // program name and version, for an Environment file saved while modifying
  std::string_view ensuf, lusuf, slnsuf;
  bool olupos = false;
  std::int32_t mmcomp = 0;
  std::string_view mmnam3 = "MMCOMP";
  std::int32_t mmncol = 0;
  std::int32_t llinew = 78;
  closure_statements::closure_arrays c;
  // The equations and sets for the report of an invalid closure.
  std::int32_t numeq = 0;
  std::span<const std::int32_t> eqnind;
  std::span<const char> eqstat;
  std::span<const std::int32_t> eqstn;
  std::span<const std::int32_t> cvcnin;
  std::span<const std::int32_t> cvcstn;
  const krdup1::name_list* stnam = nullptr;
  std::span<const std::int32_t> ssz;
};

struct enini_result {
  bool giveup = false;
  bool luopen = false;  // the LU file stays open on unit1, its decomposition to be used
  bool modenv = false;  // an Environment file is being modified
  std::string ofile;    // the file the closure was read from
};

// Its own stops, tag "ENINI":
//   user errors      "E-Inappropriate closure from Solution file",
//                    "E-Inappropriate closure", "E-Repeated command not allowed
//                    here", "E-Cannot use LU file", "E-Error in command file
//                    input", and more components than mmncol (the check's
//                    code spelled out, "E--TYPE: 1  POSITION: 110")
//   unacceptable input in non-recovery mode   "E-Closure file not opened",
//                    "E-Environment not compatible", "E-Environment not ok
//                    for using"
//   internal errors  "E-MMCOMP too small", "E-Unexpected CLFLTP",
//                    "E-Unexpected CALLER: <caller>"
// and those of the closure statements (closure_statements.h) and of the
// modification commands (closure_commands.h). A context that takes the
// class gives each back (base/termination_types.h; the closure point's
// "qgmven1clos" takes every one), and enini returns with the text in errmes
// and the closure as far as it was made.
void enini(const enini_args& a, enini_result& r, const krcm::cmf_store& cm, termination::status_ref errmes);

// action 'c': the variables with status letter "c"; 'b': those with "c" or
// "b". Their names and numbers of components; numcvc must be their number.
// Stops, tag "QGCVC ", as internal errors: another action,
// "E-Unexpected ACTION"; a count other than numcvc, the check's code spelled
// out ("E--TYPE: 1  POSITION: 100"). Either ends the run.
void qgcvc(char action, std::int32_t numvc, std::span<const text15> vcnam, std::span<const std::int32_t> ncp,
           std::span<const char> vcstat, std::int32_t numcvc, std::span<text15> cvcnam, std::span<std::int32_t> cvcncp,
           termination::status_ref errmes);

// The choice of economic environment, on the model tables (qbqgcom1, table)
// and the condensed-system and closure tables (mvinc1, mvinc5). subset: the
// status letters of the closure (mvinc5::env in a run).
struct qgen_result {
  float uma28 = 0.0f;
  bool luop = false;
  bool savelu = false;
  std::int32_t saveun = 0;
  bool abtsim = false;
};
// Its own stops, tag "QGEN  ", all internal errors: "E-Unexpected CALLER:
// <caller>", "E-DCVCSN error", "E - NUMCVC incorrect", "E - NUMBVC
// incorrect"; and those of enini. A context that takes internal errors gives
// them back, and qgen returns with the text in errmes.
void qgen(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t envun, bool ludecomposetranspose,
          std::span<char> subset, bool ssinav, qgen_result& out, const step_data::step_columns& step,
          const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace closure_setup
