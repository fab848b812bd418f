// The driver of the extra Command-file statements (the records of their EXS
// work file: exs_records.cpp).

#include "statements/extra_driver.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qbunits.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "statements/file_statement.h"
#include "statements/set_statement.h"
#include "statements/statement_reader.h"
#include "statements/subset_statement.h"
#include "statements/transfer_statement.h"
#include "statements/write_statement.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace extra_driver {

namespace {

using kr_output::num;
using table_store::at;

// The SET, SUBSET and TRANSFER helpers below stop under this tag as well; only the opening and
// closing steps, qgpebg and qgpend, report under names of their own.
constexpr std::string_view tag = "QGPEAC";

// The first word of a statement must equal one of these exactly, in lower case, to be handled
// here. A word added to the list also needs its own branch in qgpeac, because the last branch
// there takes whatever is left as a TRANSFER.
constexpr std::array<std::string_view, 7> keywords = {"xfile",    "xset",      "xsubset", "xwrite",
                                                      "xdisplay", "xtransfer", "xpostsim"};

// The name of a work file: the Command file's root with the suffix, else a
// free temporary name.
std::string work_file_name(std::string_view code, termination::status_ref errmes) {
  std::string suffix(8, ' ');
  std::int32_t lsuf = 0;
  krsuf(code, suffix, lsuf, errmes);
  // The clamp matters because a negative length cast to size_t would become a huge count and keep
  // all eight characters, padding included.
  const std::string suf = suffix.substr(0, static_cast<std::size_t>(std::max(lsuf, 0)));
  bool cmrtok = false;
  std::string root(512, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  // Both tests are needed: a root reported as found but of length zero still falls through to the
  // temporary name.
  if (cmrtok && lroot > 0) return (root.substr(0, static_cast<std::size_t>(lroot)) + suf).substr(0, 512);
  std::string name(512, ' ');
  krtmpn(suf, name, errmes);
  return std::string(fixed_text::trim_right(name));
}

// Opens the EXS and Information files (qgpebg).
bool qgpebg(std::int32_t& exsun, bool& exsop, std::int32_t infun, termination::status_ref errmes) {
  kr_callinfo::guard g("QGPEBG");
  std::string st(70, ' ');
  // st is passed to this call and to the matching krsefo(true, st), so every way out after this
  // point has to make the second call with the same string.
  krsefo(false, st);
  std::string desc = "EXSUN ";
  kruni2("new", exsun, desc, errmes);
  opflpn(exsun, work_file_name("exs", errmes), "new", "unformatted", exsop, errmes);
  // exsop goes back to the caller separately from the return value: if the Information file fails
  // to open later, the function returns false while exsop still says that the EXS file is open.
  if (!exsop) {
    krsefo(true, st);
    return termination::status_stop("QGPEBG", "E-Unable to open EXS file", termination::user_err_id, errmes);
  }
  bool infop = false;
  opflpn(infun, work_file_name("inx", errmes), "new", "formatted", infop, errmes);
  // Called before infop is tested, so that one call serves both the failed and the successful
  // open.
  krsefo(true, st);
  if (!infop) return termination::status_stop("QGPEBG", "E-Unable to open INF file", termination::user_err_id, errmes);
  // The semantic flags are set only once both files are open. semok starts true, is cleared by any
  // refused statement and is read again in qgpend, so it must not be set back to true between
  // statements.
  qbpflags::vars().semchk = true;
  qbpflags::vars().semok = true;
  return true;
}

// Closes the Information file, stops after errors, ends the EXS file (qgpend).
bool qgpend(std::int32_t exsun, bool exsuse, termination::status_ref errmes) {
  kr_callinfo::guard g("QGPEND");
  auto& u = qbunits::vars();
  // The Information file is closed and its unit number zeroed before semok is looked at, so this
  // happens whether or not the checks found errors.
  clseq(u.infun, "delete", errmes);
  u.infun = 0;
  if (!qbpflags::vars().semok) {
    kr_output::out(
        R"(\\n %% Stopping because errors have been found in\\n  the "extra" QORVA-like statements on the Command file.)");
    return termination::status_stop("QGPEND", R"(E-Errors found in "extra" statements on Command file)",
                                    termination::user_err_id, errmes);
  }
  // The closing "dn" record, with statement number 0, is written only if some statement has put a
  // record on the file; otherwise the EXS file is left as it was opened.
  if (exsuse) {
    write_exs_record(exsun, "dn", 0, errmes);
    if (errmes.is_error()) return false;
    krrew(exsun, errmes);
  }
  return !errmes.is_error();
}

// A coefficient a SET statement depends on (its size, an end of an
// intertemporal range, or the values that rank it) must have values; false
// when the statement is refused.
bool size_coefficient_assigned(std::int32_t c, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const std::int32_t st = q.numst;
  // A number of zero or less means that the set does not depend on such a coefficient, so callers
  // can pass their facts without testing them first. Nothing is checked either while the table of
  // assignment states does not exist.
  if (c <= 0 || !q.csas) return true;
  const char as = at(q.csas, c);
  if (as == 'a') return true;
  const std::int32_t infun = qbunits::vars().infun;
  const std::string head = R"(\\n Coefficient ')" + std::string(at(q.csnam, c).trimmed()) +
                           R"(' used in "extra" statement to define set ')" + std::string(at(q.stnam, st).trimmed()) +
                           "'.";
  // The heading naming the coefficient and the set goes out first for both outcomes, and the
  // explanation that follows relies on it. It goes to "b" with the Information file's unit if
  // there is one, and to "t" alone if not.
  if (as == 'n' || as == 's') {
    kr_output::kr_to_out(infun != 0 ? "b" : "t", infun, head);
  }
  if (as == 'n') {
    statement_reader::explain("%% Semantic problem. No values have been assigned to this coefficient.");
    // krok refuses this statement only, while semok makes qgpend stop after the remaining
    // statements have been checked. No error status is set, so the caller has to act on the false
    // return.
    qbsdec::vars().krok = false;
    qbpflags::vars().semok = false;
    return false;
  }
  if (as == 's') {
    statement_reader::explain("%%WARNING Only some values have been assigned to this coefficient.");
    termination::krwrn("in", 1);
    // Partly assigned values are accepted: the warning is left in errmes and the function still
    // returns true, so the set goes on to be recorded.
    errmes.set(R"(W-Only some values assigned to coefficient in "extra" set statement)");
    return true;
  }
  return termination::status_stop(tag, "E-Unexpected CSAS", termination::prog_err_id, errmes);
}

// One SET statement (qgpest).
void qgpest(std::int32_t exsun, bool& exsuse, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  // Both counts are taken before qbsst runs, because a SET statement may add statements and
  // subsets of its own. Afterwards n still names the SET statement and numss0 the last subset that
  // was there before it.
  const std::int32_t n = q.numig, numss0 = q.numss;
  set_statement::set_facts f;
  set_statement::qbsst(mvinc1::sim().tpstel, f, s, errmes);
  if (errmes.is_error()) return;
  if (f.eof) {
    termination::status_stop(tag, "E-EOF error", termination::prog_err_id, errmes);
    return;
  }
  // A refused statement returns without an error status, so the driver goes on to the next one and
  // no EXS record is written for this one.
  if (!qbsdec::vars().krok) return;
  // A set ranked by a coefficient depends on that coefficient's values as a
  // sized set depends on its size coefficient: they must be assigned, and the
  // coefficient is listed with the statement so that the pass which settles
  // the set (the preliminary one) works its values out first.
  const std::int32_t ranking_cs = f.stcui == 'r' && f.iein > 0 ? f.iein : 0;
  // Every coefficient is checked before any fact is stored, so a refusal leaves the tables below
  // untouched by this function. The first one refused ends the loop, and later ones are then not
  // reported.
  for (const std::int32_t c : {f.szcn, f.iscn, f.iecn, ranking_cs}) {
    if (!size_coefficient_assigned(c, errmes)) return;
  }
  const std::int32_t st = q.numst;
  at(q.stiscn, st) = f.iscn;
  at(q.stiecn, st) = f.iecn;
  at(q.stisin, st) = f.isin;
  at(q.stiein, st) = f.iein;
  at(q.stistm, st) = f.istm;
  at(q.stelhd, st) = f.elhd;
  at(q.stelfn, st) = f.elfn;
  at(q.stszst, st) = f.szst;
  at(q.stszcn, st) = f.szcn;
  // The coefficient a set's size depends on.
  at(q.ncsrig, n) = 0;
  if (at(q.sttp, st) == 'n') {
    for (const std::int32_t c : {f.szcn, ranking_cs}) {
      if (c <= 0) continue;
      // Room is made before the entry is stored, since the next line writes at tcsrig + 1. The sum
      // is formed in 64 bits so that it cannot overflow before incpar sees it.
      incpar(std::int64_t{q.tcsrig} + 1, q.dcsrig, "DCSRIG", errmes);
      if (errmes.is_error()) return;
      // A statement's coefficients lie together at the end of csrig, and ncsrig counts them. With
      // tcsrig at 4, a size coefficient 7 and no ranking one, csrig(5) becomes 7, tcsrig 5 and
      // ncsrig(n) 1.
      at(q.csrig, ++q.tcsrig) = c;
      ++at(q.ncsrig, n);
    }
  } else if (at(q.sttp, st) == 'i') {
    // The two ends are listed independently: if both depend on coefficient 3, it is entered twice
    // and ncsrig(n) becomes 2.
    for (const std::int32_t c : {f.iscn, f.iecn}) {
      if (c <= 0) continue;
      incpar(std::int64_t{q.tcsrig} + 1, q.dcsrig, "DCSRIG", errmes);
      if (errmes.is_error()) return;
      at(q.csrig, ++q.tcsrig) = c;
      ++at(q.ncsrig, n);
    }
  } else {
    termination::status_stop(tag, "E-Unexpected STTP", termination::prog_err_id, errmes);
    return;
  }
  // Starts at n and runs to the present numig, so the statements made by this SET get the same
  // default flag as the SET itself.
  for (std::int32_t j = n; j <= q.numig; ++j) at(q.igpostsim, j) = qbsdec::vars().dfpostsim;
  write_exs_record(exsun, "st", n, errmes);
  if (errmes.is_error()) return;
  at(q.igtbn, n) = st;
  // exsuse is raised only after the record has been written without error, since qgpend uses it to
  // decide whether the file needs its closing record.
  exsuse = true;
  // The subset statements the SET statement made (a copy of a set); their
  // records follow in the driver's subset pass.
  for (std::int32_t j = n + 1, k = 1; j <= q.numig; ++j, ++k) {
    if (at(q.igtp, j).trimmed() != "ss") {
      termination::status_stop(tag, "E-Expect ss", termination::prog_err_id, errmes);
      return;
    }
    // New statements and new subsets are paired by position. With n = 5, numig = 7 and numss0 =
    // 10, statements 6 and 7 get subsets 11 and 12. This holds only while qbsst adds both in the
    // same order.
    const std::int32_t ss = numss0 + k;
    at(q.igtbn, j) = ss;
    at(q.sstp, ss) = f.stp;
    at(q.ssenhd, ss) = f.enhd;
    at(q.ssenfn, ss) = f.enfn;
  }
}

// The subset entries from entry first on (those a statement brought, and the
// ones their consequences add while the loop runs) with their statements from
// igfirst on: the implied relations, the post-sim flags and one "ss" record
// each.
void subset_records(std::int32_t exsun, std::int32_t first, std::int32_t igfirst, bool& exsuse,
                    termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  const char dfpostsim = qbsdec::vars().dfpostsim;
  // numss is read afresh on each pass, so entries that qbaddss appends are handled by the same
  // loop; saving the bound beforehand would leave them without flags or records.
  for (std::int32_t ss = first, k = 0; ss <= q.numss; ++ss, ++k) {
    std::int32_t added = 0;
    subset_statement::qbaddss(ss, dfpostsim == 'n', added, errmes);
    if (errmes.is_error()) return;
    at(q.sspostsim, ss) = dfpostsim;
    // The statement number follows from the subset's position: with first = 11 and igfirst = 6,
    // subset 13 belongs to statement 8. Subsets and statements must therefore be added in step.
    at(q.ncsrig, igfirst + k) = 0;
    write_exs_record(exsun, "ss", igfirst + k, errmes);
    if (errmes.is_error()) return;
    exsuse = true;
  }
}

// One SUBSET statement (qgpess).
void qgpess(std::int32_t exsun, bool& exsuse, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  const std::int32_t n = q.numig;
  subset_statement::subset_facts f;
  subset_statement::qbsss(f, s, errmes);
  if (errmes.is_error()) return;
  if (f.eof) {
    termination::status_stop(tag, "E-EOF error", termination::prog_err_id, errmes);
    return;
  }
  if (!qbsdec::vars().krok) return;
  at(q.ssenfn, q.numss) = f.enfn;
  at(q.ssenhd, q.numss) = f.enhd;
  at(q.sstp, q.numss) = f.stp;
  at(q.igtbn, n) = q.numss;
  at(q.igtp, n) = "ss";
  // numss is passed by value, so the loop starts at this statement's own subset and then goes on
  // to any that are added while it runs. The statement's own record is written there, not here.
  subset_records(exsun, q.numss, n, exsuse, errmes);
}

// One TRANSFER statement (qgpetr): a transfer to the updated version of its
// source file needs a source that the run updates.
void qgpetr(std::int32_t exsun, bool& exsuse, const statement_reader::statement_text& s,
            termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  const std::int32_t n = q.numig;
  bool eof = false;
  std::int32_t tbn = 0;
  transfer_statement::qbstr(eof, tbn, s, errmes);
  if (errmes.is_error()) return;
  if (eof) {
    termination::status_stop(tag, "E-EOF error", termination::prog_err_id, errmes);
    return;
  }
  if (!qbsdec::vars().krok) return;
  const std::int32_t t = q.numtr, f = at(q.trfln1, t);
  // A transfer to the updated version is marked by a second file number that is the negative of
  // the first: 3 and -3 sum to zero. Any other pair skips the test of the update state.
  if (f + at(q.trfln2, t) == 0 && at(q.fludst, f) != 'y') {
    statement_reader::explain("%% Semantic problem. Nothing on file '" + std::string(at(q.fllnam, f).trimmed()) +
                              R"(' is being\\n   updated, so updated version of this file is  .\\n  Hence transferring to updated version is not allowed.)");
    qbsdec::vars().krok = false;
    qbpflags::vars().semok = false;
    return;
  }
  write_exs_record(exsun, "tr", n, errmes);
  if (errmes.is_error()) return;
  exsuse = true;
  at(q.igtbn, n) = q.numtr;
  at(q.igtp, n) = "tr";
}

// The post-sim flags of every set and subset must be "y" or "n".
void check_postsim_flags(termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  // Bad values are gathered rather than stopping at the first, so one run shows them all. The
  // loops cover the whole set and subset tables, not just the entries made by extra statements.
  bool bad = false;
  for (std::int32_t i = 1; i <= q.numst; ++i) {
    const char f = at(q.stpostsim, i);
    if (f == 'y' || f == 'n') continue;
    bad = true;
    kr_output::kr_to_out("t", 0, R"( \\n %% STPOSTSIM()", num(i), R"()=")", std::string(1, f),
                         R"(" - bad value - STNAM here is ")", std::string(at(q.stnam, i).trimmed()), R"(")");
  }
  for (std::int32_t i = 1; i <= q.numss; ++i) {
    const char f = at(q.sspostsim, i);
    if (f == 'y' || f == 'n') continue;
    bad = true;
    kr_output::kr_to_out("t", 0, R"( \\n %% SSPOSTSIM()", num(i), R"()=")", std::string(1, f), R"(" - bad value)");
    kr_output::kr_to_out("t", 0, R"( STNAM(LITSN)=")", std::string(at(q.stnam, at(q.ssltsn, i)).trimmed()),
                         R"(" and STNAM(BIGSN)=")", std::string(at(q.stnam, at(q.ssbgsn, i)).trimmed()), R"(" here)");
  }
  if (bad) {
    termination::status_stop(tag, "E-Bad ST/SSPOSTSIM - see earlier messages", termination::prog_err_id, errmes);
  }
}

}  // namespace

// Handles the Command-file statements in order: each extra one gets the next statement number and
// goes to its own reader, and those accepted are recorded on the EXS file where their kind needs
// it. Refused statements do not end the loop; qgpend stops for them once all have been checked. An
// error status ends it at once. exsuse is given no starting value here, so it comes in as the
// caller set it.
void qgpeac(std::int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, const krcm::cmf_store& cm,
            std::int32_t el2un, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  kr_output::out(R"(\\n [Starting to check "extra" statements on the Command file.]\\n)");
  auto& u = qbunits::vars();
  std::string desc = "INFUN ";
  kruni2("new", u.infun, desc, errmes);
  u.eltun = el2un;
  u.recun = 0;
  auto& d = qbsdec::vars();
  d.rqszub = false;
  // Set once for the whole pass, unlike currentpostsim, which is put back for every statement. A
  // change to this default therefore carries on to the statements that follow.
  d.dfpostsim = 'n';
  d.currentpostsim = 'n';
  if (!qgpebg(exsun, exsop, u.infun, errmes)) return;
  auto& q = qbqgcom1::vars();
  for (std::int32_t k = 1; k <= cm.ncm; ++k) {
    // Statements are counted from 1 but the arrays of the Command-file store from 0, hence k - 1
    // here and below. A negative start marks an entry that is passed over.
    if (cm.cmst[static_cast<std::size_t>(k - 1)] < 0) continue;
    std::string word(512, ' ');
    std::int32_t nextp = 0;
    cmgnwc(word, k, 1, nextp, 0, cm, errmes);
    if (errmes.is_error()) return;
    const std::string_view w = fixed_text::trim_right(word);
    std::string_view keyword;
    for (const auto kw : keywords) {
      if (w == kw) keyword = kw;
    }
    if (keyword.empty()) continue;
    // Tested only after a keyword has matched, so a Command file without extra statements passes
    // even when they are not allowed.
    if (!allexs) {
      kr_output::out(
          R"(\\n Cannot have "extra" statements here.\\n (These can only be allowed if you rerun QORVA\\n  without selecting option NXS at the Code stage.))");
      termination::status_stop(tag, "E-Extra statements not allowed", termination::user_err_id, errmes);
      return;
    }
    const statement_reader::statement_text s{cm, k, cm.cmen[static_cast<std::size_t>(k - 1)]};
    // Reading resumes just behind the keyword: a statement starting at 100 with "xset" continues
    // at 104.
    d.rdcpos = std::abs(cm.cmst[static_cast<std::size_t>(k - 1)]) + static_cast<std::int32_t>(w.size());
    d.stok = false;
    // Only a WRITE or DISPLAY makes its own statement a post-sim one (by its
    // qualifier or the brackets); what it sets does not carry over.
    d.currentpostsim = 'n';
    incpar(std::int64_t{q.numig} + 1, q.mmnig, "MMNIG", errmes);
    if (errmes.is_error()) return;
    // The number is taken before the statement is read, because qgpest, qgpess and qgpetr each
    // pick up their own statement number from numig. A statement that is refused later keeps its
    // number.
    const std::int32_t n = ++q.numig;
    // krok must be put back to true for each statement, or one refusal would make the following
    // ones look refused too. semok is deliberately not touched here.
    d.krok = true;
    d.krsyok = true;
    at(q.ncsrig, n) = 0;
    at(q.igpostsim, n) = d.dfpostsim;
    if (keyword == "xfile") {
      // Neither a FILE nor a post-sim statement writes an EXS record in its branch, so these alone
      // do not raise exsuse.
      at(q.igtp, n) = "fl";
      incpar(std::int64_t{q.numfl} + 1, q.mmnfl, "MMNFL", errmes);
      if (errmes.is_error()) return;
      bool eof = false;
      std::int32_t tbn = 0;
      std::string fllab;
      file_statement::qbsfl(eof, tbn, fllab, s, errmes);
      if (errmes.is_error()) return;
      if (eof) {
        termination::status_stop(tag, "E-EOF error", termination::prog_err_id, errmes);
        return;
      }
      if (d.krok) {
        at(q.flsm, q.numfl) = true;
        // A file declared here starts as not updated, which is the state qgpetr tests before it
        // allows a transfer to the updated version.
        at(q.fludst, q.numfl) = 'n';
      }
    } else if (keyword == "xset") {
      at(q.igtp, n) = "st";
      incpar(std::int64_t{q.numst} + 1, q.mmnst, "MMNST", errmes);
      if (errmes.is_error()) return;
      const std::int32_t numst0 = q.numst, numss0 = q.numss;
      qgpest(exsun, exsuse, s, errmes);
      if (errmes.is_error()) return;
      // Without the comparison, a SET statement that added no set would overwrite the flag of the
      // set before it.
      if (q.numst > numst0) at(q.stpostsim, q.numst) = d.dfpostsim;
      // The set's own "st" record is already on the file at this point, so the "ss" records of its
      // subsets always come after it. The first new subset belongs to statement n + 1.
      if (d.krok && q.numss > numss0) subset_records(exsun, numss0 + 1, n + 1, exsuse, errmes);
      if (errmes.is_error()) return;
    } else if (keyword == "xpostsim") {
      at(q.igtp, n) = "ps";
      bool eof = false;
      file_statement::qbsps(eof, s, errmes);
      if (errmes.is_error()) return;
    } else if (keyword == "xsubset") {
      at(q.igtp, n) = "ss";
      incpar(std::int64_t{q.numss} + 1, q.mmnss, "MMNSS", errmes);
      if (errmes.is_error()) return;
      qgpess(exsun, exsuse, s, errmes);
      if (errmes.is_error()) return;
    } else if (keyword == "xwrite" || keyword == "xdisplay") {
      const std::string_view kind = keyword == "xwrite" ? "wr" : "ds";
      at(q.igtp, n) = kind;
      write_statement::qgpe3t("mv", kind, exsun, exsuse, s, errmes);
      if (errmes.is_error()) return;
    } else {
      at(q.igtp, n) = "tr";
      incpar(std::int64_t{q.numtr} + 1, q.mmntr, "MMNTR", errmes);
      if (errmes.is_error()) return;
      qgpetr(exsun, exsuse, s, errmes);
      if (errmes.is_error()) return;
    }
  }
  // The flags are checked only if the statements themselves gave no errors, so a user error is
  // reported ahead of the internal one.
  if (!qgpend(exsun, exsuse, errmes)) return;
  check_postsim_flags(errmes);
  if (errmes.is_error()) return;
  kr_output::out(R"(\\n [Finished checking "extra" statements on the Command file.]\\n)");
}

}  // namespace extra_driver
