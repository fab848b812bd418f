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
// Every argument is in/out unless marked "in": a statement that is absent
// leaves its argument as the options stage left it. Texts (field_ref) keep the
// caller's length. The Command-file store (mmcmch .. ncm) is passed on to the
// statement-access routines unchanged (see statement_access.h). Messages go to
// the terminal and/or the LOG file (mode "t"); every failure ends the run
// through termination::error_stop with the tag "QGOPCF".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// caller (in): "qg" for a generated model program, "mv" for the interpreting
// solver; anything else is an internal error ("E-Unexpected CALLER").
// prognv (in): the program's banner, written into the header of a new LOG file.
// tlogop: in, true while only the temporary LOG of start-up is open; false
// once a LOG file has been opened here.
// scshm, svef: passed through untouched.
// offer_csshm, ismastersetcommandline, numberslavessetcommandline: in.
// errmes: the status text of the routines called, and of the stops with
// class inp_non_recov_err_id, which it enters unchanged.
void qgopcf(std::string_view caller, std::int32_t& reqf, bool& kzc1, bool& kzc2, bool& rcpu, bool& rupiv,
            bool& itref, std::int32_t& dsppw, std::int32_t& dsppl, std::int32_t& dspdec, bool& dsalls,
            bool& wtalls, krrun::field_ref wtmo, bool& wrnens, std::int32_t mmcmch, std::span<const char> cmch,
            std::int32_t mmcm, std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen,
            std::int32_t ncm, std::string_view prognv, bool& dspanp, bool& dspoim, bool& d1drow, bool& neltx,
            bool& scshm, bool& svef, bool& tneq, bool& tnds, bool& tnwr, bool& tnud, bool& tnsm,
            krrun::field_ref ceaa, bool& use48, bool& tlogop, bool& tnas, bool& usenwt, bool& nwtyes,
            bool& nwtask, krrun::field_ref tssl, krrun::field_ref tsup, bool& suvfi, bool& sh0xok, bool& dolev,
            bool& wrcli, krrun::field_ref clifil, bool& wrsvi, krrun::field_ref svifil, bool& wrcdi,
            krrun::field_ref cdifil, bool& wrsmz, krrun::field_ref smzfil, bool& randst, bool& serqvt,
            bool& cpalsc, bool& cprpsc, std::int32_t& cpstar, bool& cprsar, float& cpslmf, bool& cpsbef,
            bool& cpskac, bool& autshk, bool& stsgse, bool offer_csshm, krrun::field_ref cpapproxassubtotset,
            bool& cpsubtotonapprox, bool& ludecomposetranspose, bool& nopostsimprocessing,
            bool ismastersetcommandline, std::int32_t numberslavessetcommandline,
            krrun::field_ref keepaddingrupivcmffile, krrun::field_ref modifypivotinfocmffile,
            termination::status_ref errmes);
