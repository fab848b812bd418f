// TRANSFER statements carried out (qgtrhd).

#include "results/transfers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_files.h"
#include "har_array/find_headers.h"
#include "har_array/new_files.h"
#include "runfiles/logical_files.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"

namespace transfers {

namespace {

using table_store::at;

// Checks one TRANSFER statement, puts its source on the shared read unit, readies the destination
// and copies headers with krtrhd. A new destination goes on the shared write unit; an updated file
// gets a unit from the pool, given back at the end. The statement tables live in qbqgcom1, and the
// unit records in logical_files tell which file is on a unit now, so a file already there is not
// opened again. For the two forms that name no header, the source's own list of headers is
// filtered through kept_back before copying.
constexpr std::string_view tag = "QGTRHD";
// These two marks are compared with the stored header text untrimmed, so the leading blank and the
// inner blank are part of the match.
constexpr std::string_view all_unread = " % r";
constexpr std::string_view all_unwritten = " % w";

// Only the letters a to z change; other bytes pass through as they are, whatever the locale.
std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// A header's name in capitals without trailing blanks, as the lists compare it.
std::string key(std::string_view h) { return upper(fixed_text::trim_right(h)); }

std::string name_of(std::int32_t f) { return std::string(at(qbqgcom1::vars().fllnam, f).trimmed()); }

// The headers that "unread" or "unwritten" from f1 to f2 (f2 < 0: the
// updated file) leave on the source.
std::vector<std::string> kept_back(std::int32_t f1, std::int32_t f2, bool unread) {
  const auto& q = qbqgcom1::vars();
  std::vector<std::string> skip;
  // Blank names are dropped here, so the loops below need no test of their own. Duplicates may
  // stay, since the list is only searched.
  auto add = [&](std::string_view h) {
    if (!fixed_text::trim_right(h).empty()) skip.push_back(key(h));
  };
  // For an updated file the headers read are left back under either form: f2 is negative then, and
  // the WRITE list below is consulted only for a positive f2.
  if (unread || f2 < 0) {
    for (std::int32_t i = 1; i <= q.numrd; ++i) {
      if (at(q.rdfln, i) == f1) add(at(q.rdhd, i).view());
    }
    // The table itself is tested in the loop condition, so where it is not there no entry of it is
    // looked at.
    for (std::int32_t i = 1; i <= q.numfm && q.fminitwrudv; ++i) {
      if (at(q.fminitwrudv, i) != 'n' && at(q.fminitwrudvfileno, i) == f1) add(at(q.fminitwrudvheader, i).view());
    }
    for (std::int32_t i = 1; i <= q.numst; ++i) {
      if (at(q.stelfn, i) == f1) add(at(q.stelhd, i).view());
    }
    for (std::int32_t i = 1; i <= q.numss; ++i) {
      if (at(q.ssenfn, i) == f1) add(at(q.ssenhd, i).view());
    }
  }
  if (f2 > 0) {
    for (std::int32_t i = 1; i <= q.numwr; ++i) {
      if (at(q.wrfln, i) == f2) add(at(q.wrhd, i).view());
    }
  }
  // The match is on the destination, not the source, and on statements both before and after the
  // current one. For an updated file f2 is -f1, so with f1 = 3 the other transfers stored with -3
  // count. Statements holding one of the two marks name no header and are passed over, the current
  // one among them.
  for (std::int32_t i = 1; i <= q.numtr; ++i) {
    const std::string_view h = at(q.trhd, i).view();
    if (at(q.trfln2, i) == f2 && h != all_unread && h != all_unwritten) add(h);
  }
  return skip;
}

}  // namespace

// The kind of statement and its file numbers are checked on every call. The pass tests then return
// quietly, and only a statement that is to be carried out has its file kinds and header name
// checked, before a unit is touched.
void qgtrhd(std::string_view caller, std::int32_t igno, bool doud, termination::status_ref errmes) {
  static_cast<void>(caller);
  kr_callinfo::guard g(tag);
  const auto& q = qbqgcom1::vars();
  if (at(q.igtp, igno).trimmed() != "tr") {
    termination::status_stop(tag, "E-Expect transfer here", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t t = at(q.igtbn, igno);
  const std::int32_t f1 = at(q.trfln1, t), f2 = at(q.trfln2, t);
  const std::string hd(at(q.trhd, t).view());
  const bool only_if_exists = at(q.trifheaderexists, t) == 'y';
  if (f1 < 1) {
    termination::status_stop(tag, "E-FLN1 problem", termination::prog_err_id, errmes);
    return;
  }
  // The sole value below 1 that is accepted is the source's own number negated: with f1 = 4, -4
  // means the updated version of file 4, while 0 or -3 stops.
  if (f2 < 1 && f2 != -f1) {
    termination::status_stop(tag, "E-FLN2 problem", termination::prog_err_id, errmes);
    return;
  }
  const bool updated = f2 < 0;
  // These returns are no errors: the statement is not due on this pass. A new destination depends
  // on dowr, an updated file on doud, so the two kinds may be carried out on different calls.
  if (!qgrun1::vars().fstpas) return;
  if (!updated && !qgrun1::vars().dowr) return;
  if (updated && !doud) return;
  if (cplog::vars().cpdoap && cplog::vars().cpskac != 1) return;
  if (at(q.flfm, f1) != 'h') {
    termination::status_stop(tag, "E-FLFM(FLN1) problem", termination::prog_err_id, errmes);
    return;
  }
  if (!updated) {
    if (at(q.flfm, f2) != 'h') {
      termination::status_stop(tag, "E-FLFM(FLN2) problem", termination::prog_err_id, errmes);
      return;
    }
    if (at(q.fltyp, f2).trimmed() != "new") {
      termination::status_stop(tag, "E-FLTYP(FLN2) problem", termination::prog_err_id, errmes);
      return;
    }
  }
  if (at(q.fltyp, f1).trimmed() != "old") {
    termination::status_stop(tag, "E-FLTYP(FLN1) problem", termination::prog_err_id, errmes);
    return;
  }
  const bool all = hd == all_unread || hd == all_unwritten;
  if (!all && fixed_text::trim_right(hd).empty()) {
    termination::status_stop(tag, "E-TRHEAD is blank", termination::prog_err_id, errmes);
    return;
  }
  const std::string header(fixed_text::trim_right(hd));
  const bool echo = mvinc1::sim().echo1;
  if (echo) {
    const std::string src = "from file '" + name_of(f1) + "'";
    std::string line;
    if (updated) {
      line = hd == all_unread || hd == all_unwritten ? "Transferring unread " + src + " to updated file"
                                                       : "Transferring \"" + header + "\" " + src + " to updated file";
    } else {
      const std::string dst = " to file '" + name_of(f2) + "'";
      line = hd == all_unread      ? "Transferring unread " + src + dst
             : hd == all_unwritten ? "Transferring unwritten " + src + dst
                                   : "Transferring \"" + header + "\" " + src + dst;
    }
    kr_output::kr_to_out("t", 0, line);
  }
  // The source on the read unit, the destination on the write unit or on a
  // unit of its own.
  auto& units = logical_files::vars();
  logical_files::qgcfn(f1, units.rdfsno, errmes);
  if (errmes.is_error()) return;
  // The read unit is switched only when another logical file is on it, which spares a reopening
  // when statements share a source.
  if (units.lfnord != f1) {
    logical_files::qgcofl(logical_files::afn(f1, units.rdfsno), units.rdun, units.lfnord, ' ', 'r', 'h', f1,
                          units.rdfsno, 0, errmes);
    if (errmes.is_error()) return;
  }
  std::int32_t out = 0;
  if (updated) {
    // A unit of its own leaves the shared write unit and its record of the current file
    // undisturbed.
    std::string d = "TRUPUN";
    kruni2("new", out, d, errmes);
    if (errmes.is_error()) return;
    bool ok = false;
    opflpn(out, logical_files::afn(f1, 2), "WRO", "HEADER", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-WRO header file not opened", termination::user_err_id, errmes);
      return;
    }
    // The unit must stand at the end of the file before the first copy, so that new headers follow
    // those already there.
    bool endok = false;
    endseq(out, "header", endok, errmes);
    if (!endok) {
      termination::status_stop(tag, "E-ENDSEQ failed", termination::prog_err_id, errmes);
      return;
    }
  } else {
    logical_files::qgcfn(f2, units.wrfsno, errmes);
    if (errmes.is_error()) return;
    if (units.lfnowr != f2) {
      logical_files::qgcofl(logical_files::afn(f2, units.wrfsno), units.wrun, units.lfnowr, units.lffowr, 'w', 'h', f2,
                            units.wrfsno, 0, errmes);
      if (errmes.is_error()) return;
      units.lffowr = 'h';
    }
    out = units.wrun;
  }
  auto& counted = qbqgcom1::vars();
  // flntru counts, per source file, the headers sent to its updated version; copies to a new file
  // leave it alone.
  auto copy = [&](std::string_view h) {
    krtrhd(h, units.rdun, out, errmes);
    if (updated) ++at(counted.flntru, f1);
  };
  if (!all) {
    // Without the condition on existence the file is not searched first, and a header that is not
    // there is left for krtrhd to deal with.
    if (only_if_exists && !har_files::file_has_header(units.rdun, header)) {
      if (echo) kr_output::kr_to_out("t", 0, "[Header \"" + header + "\" does not exist. Nothing to transfer.]");
    } else {
      copy(header);
    }
  } else {
    std::int32_t nhead = 0;
    std::vector<std::string> none;
    // The first call asks for the number of headers only; the second fills a list of that size.
    // With 12 headers, heads is made with 12 strings of 40 blanks before the second call.
    lsthd2(units.rdun, true, true, 0, "HEADS", none, nhead, errmes);
    if (errmes.is_error()) return;
    std::vector<std::string> heads(static_cast<std::size_t>(std::max(nhead, 0)), std::string(40, ' '));
    lsthd2(units.rdun, false, true, nhead, "HEADS", heads, nhead, errmes);
    if (errmes.is_error()) return;
    const std::vector<std::string> skip = kept_back(f1, f2, hd == all_unread);
    for (std::int32_t k = 0; k < nhead; ++k) {
      const std::string h(fixed_text::trim_right(heads[static_cast<std::size_t>(k)]));
      // The comparison uses the capital form, so "ab1" is left back by a listed "AB1", but the
      // copy is asked for under the name as the file spells it.
      const std::string u = key(h);
      if (u.starts_with("XX")) continue;
      if (std::find(skip.begin(), skip.end(), u) != skip.end()) continue;
      copy(h);
      if (errmes.is_error()) return;
    }
  }
  if (errmes.is_error()) return;
  if (updated) {
    // The file is closed before its unit goes back to the pool, so the unit is free when it is
    // next handed out.
    clnwhf(out, "keep", errmes);
    krunit("end", out, errmes);
  } else {
    // Closed to complete its index, and open again for what follows.
    logical_files::qgcofl(logical_files::afn(f2, units.wrfsno), units.wrun, units.lfnowr, 'h', 'w', 'h', f2,
                          units.wrfsno, 0, errmes);
    units.lffowr = 'h';
  }
}

}  // namespace transfers
