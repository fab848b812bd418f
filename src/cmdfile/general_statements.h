// The general statements of the Command file: qgopcf visits them once per run,
// in one fixed order, after the Command file has been read and checked (the
// main program calls it after the debug options and the count of the extra
// statements): the LOG file, the kind of run and its
// reporting, the program switches and display settings, Newton reporting and
// the information files, check-on-read and duplicate headers, complementarity,
// automatic shocks and initial values, the LU path with its parameters and
// memory sharing, the run-wide switches (arithmetic problems, post-sim,
// Header Array writing, servants), the MA48 pivot choices, Header Array
// versions, homogeneity tests and threads. The visit is one table of statement
// rows (general_statement_rows.h). The statements about files, closure,
// shocks, method, steps, subtotals, extra statements and debug options are
// interpreted elsewhere.
//
// Settings that belong to modules not built yet are kept in cmf_settings.h.
//
// qgopcf takes one record, qgopcf_context, that its caller fills once: the
// inputs, the stored Command file, and the caller's settings held by
// reference. Every setting is in/out unless marked "in": a statement that is
// absent leaves it as the options stage left it. Texts (field_ref) keep the
// caller's length. The store is passed on to the statement-access routines
// unchanged (see statement_access.h). Messages go to the terminal and/or the
// LOG file (mode "t"); every failure ends the run through
// termination::error_stop with the tag "QGOPCF".
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"

// What qgopcf works on, grouped as the visit uses it.
struct qgopcf_context {
  // The kind of run and its reporting ("simulation", "NIR", "CPU", "EAA").
  struct run_kind {
    bool& tnsm;             // no simulation
    bool& itref;            // iterative refinement
    bool& rcpu;             // report CPU times
    krrun::field_ref ceaa;  // echo all activity: "y" or "n"
  };
  // Program switches: pivots, warnings, zero coefficients, the steps at which
  // displays and terminal writes are done and their order, what is skipped,
  // and the accuracy required.
  struct program_switches {
    bool &rupiv, &wrnens, &kzc1, &kzc2;
    bool &wtalls, &dsalls;
    krrun::field_ref wtmo;  // terminal writes: "row" or "col"
    bool &tneq, &tnds, &tnwr, &tnud, &tnas;
    std::int32_t& reqf;
  };
  // The Display file: width, length, decimals, paging and layout.
  struct display_settings {
    std::int32_t &dsppw, &dsppl, &dspdec;
    bool &dspanp, &d1drow, &dspoim, &neltx;
  };
  // Newton's method.
  struct newton_settings {
    bool &nwtyes, &usenwt, &nwtask;
  };
  // What the results keep: updated formula data, the summary levels ("SSL",
  // "SUP": "a", "l" or "n") and the levels results.
  struct result_settings {
    bool& suvfi;
    krrun::field_ref tssl, tsup;
    bool& dolev;
  };
  // The information files: a switch and a name each (the name's "<cmf>"
  // replaced by the Command file's root).
  struct information_files {
    bool& wrcli;
    krrun::field_ref clifil;
    bool& wrsvi;
    krrun::field_ref svifil;
    bool& wrcdi;
    krrun::field_ref cdifil;
    bool& wrsmz;
    krrun::field_ref smzfil;
  };
  // Reading data: randomizing at the start, the style of set elements read.
  struct data_settings {
    bool &randst, &serqvt;
  };
  // Complementarities.
  struct complementarity_settings {
    bool &cpalsc, &cprpsc;
    std::int32_t& cpstar;
    bool& cprsar;
    float& cpslmf;
    bool &cpsbef, &cpskac, &cpsubtotonapprox;
    krrun::field_ref cpapproxassubtotset;  // "f", "l", "n" or blank
  };
  // Shocks and solving: shocks to variables with none exogenous, automatic
  // shocks, structurally singular systems, the LU path, post-sim processing
  // and the MA48 pivot choices.
  struct solving_settings {
    bool &sh0xok, &autshk, &stsgse, &ludecomposetranspose, &use48, &nopostsimprocessing;
    krrun::field_ref modifypivotinfocmffile, keepaddingrupivcmffile;
  };
  // In: what the caller and the command line decided before the visit.
  struct given_choices {
    bool offer_csshm;                         // coefficients may share memory
    bool ismastersetcommandline;              // servants chosen on the command line
    std::int32_t numberslavessetcommandline;  // and how many
  };

  // In: "qg" for a generated model program, "mv" for the interpreting solver;
  // anything else is an internal error ("E-Unexpected CALLER").
  std::string_view caller;
  // In: the program's banner, written into the header of a new LOG file.
  std::string_view prognv;
  // The stored Command file (the run's, made once by the main program).
  krcm::cmf_store cm;
  given_choices given;
  // True while only the temporary LOG of start-up is open; false once a LOG
  // file has been opened here.
  bool& tlogop;
  run_kind kind;
  program_switches switches;
  display_settings display;
  newton_settings newton;
  result_settings results;
  information_files files;
  data_settings data;
  complementarity_settings complementarity;
  solving_settings solving;
  // The status text of the routines called, and of the stops with class
  // inp_non_recov_err_id, which it enters unchanged.
  termination::status_ref errmes;
};

// Its stops, tag "QGOPCF":
//   user errors      "E-Log command invalid", "E-Unable to open log file",
//                    "E-Expected word in Command file statement", "E-Unexpected
//                    word \"<word>\" after \"CPU =\" in Command file",
//                    "E-NSC/NSE statements no longer available", "E-Problem
//                    with share_memory statements", "E-Unexpected
//                    check-on-read statement", "E-Must be at least 1 Euler step
//                    in approx run", "E-Unexpected redo_step_min_fraction"
//   internal errors  "E-Unexpected CALLER", "E-OFFER_CSSHM problem in MOVRIK",
//                    "E-Expect r or n [1]" ([2])
//   unacceptable input in non-recovery mode   a refused answer, with the
//                    status text of the routine that refused it
// Each ends the run.
void qgopcf(const qgopcf_context& args);
