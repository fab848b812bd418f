// The expression of a failed action in the arithmetic-error report: its
// compiled statement read from the Auxiliary Table file, the operands of the
// failing operation and the whole statement printed back as text, and the
// coefficients and variables on its right-hand side.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "diagnostics/aritherror.h"
#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/header_queries.h"
#include "statements/expression_walker.h"
#include "statements/token_text.h"
#include "statements/tokens.h"
#include "tables/parser_stacks.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace aritherror {

namespace {

constexpr std::string_view tag = "QGIER";

// The operation kind the walker looks for, by error code.
std::string_view error_type_of(std::int32_t ier) {
  if (ier >= 2 && ier <= 4) return "divz";
  if ((ier >= 11 && ier <= 14) || (ier >= 21 && ier <= 24)) return "power";
  switch (ier) {
    case 31: return "sqrt";
    case 32: return "loge";
    case 33: return "log10";
    case 34: return "logn";
    case 35: return "clogn";
    default: return {};
  }
}

void print_range(const tokens::stream& s, std::int32_t from, std::int32_t to, const tokens::model_view& m,
                 std::string_view kind, termination::status_ref errmes) {
  token_text::qbcndm2("qgmv", s, from, to, "TER", 0, m, kind, errmes);
}

// Steps 3 to 8 of the report on the compiled statement under header name:
// its tokens read, the failing operation found and printed, the whole
// statement printed and the coefficients and variables it reads listed.
std::vector<std::int32_t> statement_operands(std::int32_t ier, std::int32_t axtun, const std::string& name,
                                             const std::string& kind, const std::string& actp,
                                             termination::status_ref errmes) {
  const auto& a = vars();
  std::vector<std::int32_t> list;
  char datatype = ' ';
  std::int32_t numdim = 0, lenstrings = 0;
  std::array<std::int64_t, 15> dimsz{};
  std::int64_t total = 0;
  krbas1_procedures::tphabasicinfo info{};
  hahmdv3(axtun, name, true, false, true, 'c', datatype, numdim, dimsz, total, info, lenstrings, errmes);
  if (errmes.is_error()) return list;
  if (numdim != 1 || lenstrings != 4) {
    termination::status_stop(tag, "E-Unexpected NUMDIM or LenStrings", termination::prog_err_id, errmes);
    return list;
  }
  const auto n = static_cast<std::int32_t>(total);
  std::string chars(static_cast<std::size_t>(std::max(n, 1)) * 4, ' ');
  std::int32_t nread = 0, chl = 0;
  std::string lname(70, ' ');
  getcvn(axtun, name, chars, 4, std::max(n, 1), 1, nread, chl, lname, errmes);
  if (errmes.is_error()) return list;
  std::vector<tokens::token> stmt(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) stmt[static_cast<std::size_t>(i)] = std::string_view(chars).substr(4 * i, 4);
  const tokens::model_view m = tokens::model_view::from_tables();
  const auto& q = qbqgcom1::vars();

  // 4. Where the failing operation is (full reports only, not for submatrices).
  auto& k = qbstack::vars();
  if (ier >= -99 && actp != "sm") {
    qbstack::qbavek(k.vesk ? "d" : "p", 10 * std::max(n, 1), 10 * std::max(n, 1), errmes);
    if (errmes.is_error() || !k.vesk) return list;
    std::copy(stmt.begin(), stmt.end(), k.vesk->begin());
    const std::string vkeep(static_cast<std::size_t>(std::max(q.mmnvc, 0)), 'k');
    const std::string_view errortype = error_type_of(ier);
    if (errortype.empty()) {
      termination::status_stop(tag, "E-Unexpected ier", termination::prog_err_id, errmes);
      return list;
    }
    expression_walker::walk_args w;
    w.caller = "qgmv";
    w.igno = a.currentigno;
    w.igtype = actp;
    w.rdst = 1;
    w.rdend = n;
    w.vkeep = vkeep;
    w.veskip = 1;
    w.inskip = 1;
    w.findaritherrorexp = true;
    w.aritherrortype = errortype;
    w.errordivno = a.errordivno;
    w.errorpowerno = a.errorpowerno;
    w.errorlog10no = a.errorlog10no;
    w.errorlogeno = a.errorlogeno;
    w.errorsqrtno = a.errorsqrtno;
    w.errorlognormalno = a.errorlognormalno;
    w.errorcumlognormalno = a.errorcumlognormalno;
    expression_walker::walk_results r;
    {
      // A failed walk does not end the report: its stop comes back here.
      // What returns inside the context "qgier_walk": the walk's stops of
      // the classes prog_err_id and user_err_id (a statement the walk cannot
      // follow); the walk returns with the status as it tests it. Here the
      // error becomes a warning of the report and the report goes on without
      // the expression. A stop of another class ends the run.
      termination_types::error_context walk(termination_types::context::expression_walk);
      expression_walker::qbrwov2(w, m, r, errmes);
    }
    if (errmes.is_error()) {
      termination::krwrn("in", 1);
      errmes.set("W-Fatal error from QBRWOV2. Please notify suppliers of this code.");
      kr_output::kr_to_out_1("t", 0,
                             "\\\\n  %\\0INFORMATION. Suppressing the fatal error from QBRWOV2 so that this error "
                             "report can be completed.\\\\n");
      r.errorfound = false;
    }
    if (r.errorfound) {
      const tokens::stream walked{0, *k.vesk};
      const std::int32_t e = r.errorexpend, l1 = r.lenerrorexp1, l2 = r.lenerrorexp2;
      if (errortype == "divz" || errortype == "power") {
        const bool div = errortype == "divz";
        kr_output::kr_to_out_1("t", 0, div ? "\\\\n    Expression for numerator is:\\\\n"
                                           : "\\\\n    Expression for value being raised to power is:\\\\n");
        print_range(walked, e - l1 - l2 + 1, e - l2, m, kind, errmes);
        if (errmes.is_error()) return list;
        kr_output::kr_to_out_1("t", 0, div ? "\\\\n    Expression for the denominator is:\\\\n"
                                           : "\\\\n    Expression for the power is:\\\\n");
      } else {
        kr_output::kr_to_out_1("t", 0, "\\\\n    Expression for the function argument is:\\\\n");
      }
      print_range(walked, e - l2 + 1, e, m, kind, errmes);
      if (errmes.is_error()) return list;
    } else {
      kr_output::kr_to_out_1("t", 0, " [Extra info about the error not found in QBRWOV2]");
      if (qgdebg::is_on(qgdebg::arithmetic_error_details)) {
        std::string_view what;
        std::int32_t no = 0;
        if (errortype == "divz") what = " [ErrorDivNo=", no = a.errordivno;
        if (errortype == "power") what = " [ErrorPowerNo=", no = a.errorpowerno;
        if (errortype == "sqrt") what = " [ErrorSqrtNo=", no = a.errorsqrtno;
        if (errortype == "loge") what = " [ErrorLogeNo=", no = a.errorlogeno;
        if (errortype == "log10") what = " [ErrorLog10No=", no = a.errorlog10no;
        if (errortype == "logn") what = " [ErrorLogNormalNo=", no = a.errorlognormalno;
        if (errortype == "clogn") what = " [ErrorCumLogNormalNo=", no = a.errorcumlognormalno;
        kr_output::kr_to_out("t", 0, std::string(what), std::to_string(no), std::string("]"));
      }
    }
  }

  // 5. The whole statement.
  const tokens::stream whole{0, stmt};
  kr_output::kr_to_out_1("t", 0, "\\\\n    Expression being evaluated is:\\\\n");
  print_range(whole, 1, n, m, kind, errmes);
  if (errmes.is_error()) return list;

  // 6. Where its right-hand side starts: after ":=" (a submatrix has none).
  std::int32_t rhsstart = 1;
  if (actp != "sm") {
    tokens::token_read t;
    std::int32_t pos = 1;
    rhsstart = 0;
    while (pos <= n) {
      tokens::qbnxpt(whole, pos, n, t, errmes);
      if (errmes.is_error()) return list;
      pos = t.nxtpos;
      if (t.tktp.view() == "op" && t.tkop.view().starts_with(":=")) {
        rhsstart = pos;
        break;
      }
    }
    if (rhsstart == 0) {
      termination::status_stop(tag, "E-Did not find assignment operator", termination::prog_err_id, errmes);
      return list;
    }
  }

  // 7-8. The coefficients (and mappings) and variables it reads.
  std::string csflag(static_cast<std::size_t>(std::max(q.mmncs, 0)), 'n');
  std::string vcflag(static_cast<std::size_t>(std::max(q.mmnvc, 0)), 'n');
  if (rhsstart <= n) {
    tokens::qbtoix(whole, rhsstart, n, "rv", 'y', csflag, errmes);
    if (errmes.is_error()) return list;
    tokens::qbtoix(whole, rhsstart, n, "mp", 'y', csflag, errmes);
    if (errmes.is_error()) return list;
    if (actp != "sm") {
      tokens::qbtoix(whole, rhsstart, n, "vv", 'y', vcflag, errmes);
      if (errmes.is_error()) return list;
    }
  }
  for (std::int32_t c = 1; c <= std::min<std::int32_t>(q.numcs, static_cast<std::int32_t>(csflag.size())); ++c) {
    if (csflag[static_cast<std::size_t>(c - 1)] == 'y') list.push_back(c);
  }
  for (std::int32_t v = 1; v <= std::min<std::int32_t>(q.numvc, static_cast<std::int32_t>(vcflag.size())); ++v) {
    if (vcflag[static_cast<std::size_t>(v - 1)] == 'y') list.push_back(-v);
  }
  return list;
}

}  // namespace

std::vector<std::int32_t> expression_operands(std::int32_t ier, std::int32_t axtun, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto& a = vars();
  std::vector<std::int32_t> list;
  // 1. The kind; assertions, set formulas and the like are formulas here.
  const std::string kind(a.currentigtp.view());
  static constexpr std::array<std::string_view, 8> kinds = {"fm", "ud", "sm", "bs", "as", "st", "cy", "br"};
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    termination::status_stop(tag, "E-Unexpected currentIGTP:" + kind, termination::prog_err_id, errmes);
    return list;
  }
  const std::string actp = kind == "as" || kind == "st" || kind == "cy" || kind == "br" ? "fm" : kind;

  // 2-3. The compiled statement: a character header of 4-character tokens.
  std::string header;
  std::int32_t lenheader = 0;
  qgierheader(actp, a.currentactno1, a.currentactno2, header, lenheader, errmes);
  if (errmes.is_error()) return list;
  const std::string name = header.substr(0, static_cast<std::size_t>(lenheader));
  // An Auxiliary Table file without the statement's header (one made before
  // the compiled statements were stored) gives no expression and no operands:
  // the report says so and goes on to end with the error being reported.
  if (!har_files::file_has_header(axtun, name)) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n    (The text of the expression is not available:\\\\n     header \""),
                         name, std::string("\" is not on the Auxiliary Table file.)"));
    return list;
  }
  // A compiled statement that cannot be read (a damaged Auxiliary Table
  // file) gives no expression and no operands either: its stop comes back
  // here, the report says so and ends with the error being reported. What
  // returns inside the context "qgier_walk": the stops of the classes
  // prog_err_id and user_err_id of reading the statement from the file and
  // listing its operands; statement_operands returns with the status. Here
  // the status the report came in with is put back. A stop of another class
  // (a failed read, an end of file) ends the run.
  const std::string entry(errmes.view());
  std::vector<std::int32_t> operands;
  {
    termination_types::error_context walk(termination_types::context::expression_walk);
    operands = statement_operands(ier, axtun, name, kind, actp, errmes);
  }
  if (errmes.is_error()) {
    kr_output::kr_to_out("t", 0, std::string("\\\\n    (The text of the expression is not available:\\\\n     header \""),
                         name, std::string("\" on the Auxiliary Table file cannot be read: it is damaged.)"));
    errmes.set(entry);
    return {};
  }
  return operands;
}

}  // namespace aritherror
