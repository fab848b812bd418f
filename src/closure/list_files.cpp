// Reading and writing component lists under their two headers.
#include "closure/list_files.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"

namespace closure_lists {
namespace {

constexpr std::string_view tag_rptrd = "RPTRD";
constexpr std::string_view tag_wrptr = "WRPTR";
constexpr std::string_view four_blanks = "    ";

using arrays::at;

bool stream_access(std::int32_t unit) {
  const auto spec = fio::spec_of(unit);
  return spec && spec->access == fio::file_access::stream;
}

// The header of the entries: the count header's first three characters and "L".
std::string list_header(std::string_view header) {
  std::string h(header.substr(0, std::min<std::size_t>(3, header.size())));
  h.resize(3, ' ');
  return h + "L";
}

}  // namespace

void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<std::int32_t> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, std::span<std::int32_t> list,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_rptrd);
  auto stop = [&](std::string_view text) {
    termination::status_stop(tag_rptrd, text, termination::prog_err_id, errmes);
  };
  if (nvar < 1) return stop("NVAR is less than 1");
  const bool stream = stream_access(unit);
  const std::string head(fixed_text::pad(header.substr(0, std::min<std::size_t>(4, header.size())), 4));
  // The write type first: reading it from the file rewinds the unit, which
  // would lose the position at the header.
  std::string type(2, ' ');
  if (knowreadtype) {
    type = std::string(fixed_text::pad(readtype.substr(0, std::min<std::size_t>(2, readtype.size())), 2));
  } else {
    krflwt("rd", unit, type, errmes);
    if (errmes.is_error()) return;
  }
  // The older layout's list is found by its name record, also on a file
  // open for stream access (one that carries Header Array headers as well).
  if (type == "4b" || !stream) {
    std::string tempch(4, ' ');
    posfil(unit, head, tempch, errmes);
    if (errmes.is_error()) return;
  }
  const std::int32_t capacity = std::min<std::int32_t>(mmlist, static_cast<std::int32_t>(list.size()));
  if (type == "4b" || !stream) {
    std::string tfilpb(4, ' ');
    std::int32_t nvar1 = 0;
    r1i1bd(unit, nvar, "NVAR", numcom, 1, nvar1, four_blanks, tfilpb, errmes);
    if (errmes.is_error()) return;
    if (nvar1 != nvar) return stop("NVAR1 is not NVAR");
    r1i1bd(unit, capacity, name2, list, 1, totlis, four_blanks, tfilpb, errmes);
    if (errmes.is_error()) return;
    if (tfilpb != four_blanks) return stop("E-FILPB/TFILPB problem");
  } else if (type != "ha") {
    return stop("E-Unexpected ReadType:" + type);
  } else {
    std::string lname(70, ' ');
    getimc(unit, head, numcom, nvar, 1, nvar, 1, lname, errmes);
    if (errmes.is_error()) return;
    std::int32_t ncread = 0;
    getivn(unit, list_header(head), list, capacity, 1, totlis, ncread, lname, errmes);
    if (errmes.is_error()) return;
    if (ncread != 1 && totlis > 0) return stop("E-Expect NCREAD=1");
  }
  if (mmlist < totlis) return stop("MMLIST is less than TOTLIS");
  for (std::int32_t i = 1; i <= nvar; ++i) {
    if (numcom[at(i)] < 0) return stop(" NUMCOM(I) < 0");
    if (vectle[at(i)] < numcom[at(i)]) return stop("  VECTLE(I) < NUMCOM(I)");
  }
  std::int32_t nlistu = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t n = numcom[at(i)];
    if (n <= 0 || n >= vectle[at(i)]) continue;
    if (nlistu + n > totlis) {
      tstlei(nlistu + n, totlis, "E 4 230", errmes);
      return;
    }
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t n3 = list[at(nlistu + j)];
      if (n3 < 1) return stop(" N3 < 1");
      if (n3 > vectle[at(i)]) return stop(" N1 < N3");
    }
    for (std::int32_t j = 1; j < n; ++j) {
      const std::int32_t n3 = list[at(nlistu + j)];
      const std::int32_t n4 = list[at(nlistu + j + 1)];
      if (n3 < n4) continue;
      kr_output::kr_to_out_1("t", 0, "\\\\n %%WARNING IN RPTRD");
      kr_output::kr_to_out("t", 0, " Components in list for variable number  ", kr_output::num(i));
      kr_output::kr_to_out_1("t", 0, " are not in strictly increasing order.");
      kr_output::kr_to_out("t", 0, " When J= ", kr_output::num(j));
      kr_output::kr_to_out("t", 0, " N3= ", kr_output::num(n3), " and N4= ", kr_output::num(n4),
                           "\\\\n");
      termination::krwrn("in", 1);
      errmes.set(unordered_status);
    }
    nlistu += n;
  }
  if (nlistu != totlis) return stop(" TOTLIS /= NLISTU ");
}

bool is_unordered(std::string_view status) {
  const std::string_view text = fixed_text::trim_right(status);
  const std::string_view cut = unordered_status.substr(0, std::min(status.size(), unordered_status.size()));
  return !text.empty() && text == fixed_text::trim_right(cut);
}

void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, std::span<const std::int32_t> numcom, std::int32_t totlis,
           std::int32_t mmlist, std::span<const std::int32_t> list, termination::status_ref errmes) {
  auto stop = [&](std::string_view text, int cls = termination::prog_err_id) {
    termination::status_stop(tag_wrptr, text, cls, errmes);
  };
  const std::string type(fixed_text::trim_right(writetype.substr(0, std::min<std::size_t>(2, writetype.size()))));
  const bool sequential = type == "4b" || !stream_access(unit);
  if (!sequential && type != "ha") return stop("E-Unexpected WriteType:" + std::string(writetype));
  if (mmlist < totlis) return stop("MMLIST is less than TOTLIS");
  if (nvar < 1) return stop("NVAR is less than 1");
  if (mmcomp < nvar) return stop("MMCOMP is less than NVAR");
  const std::string head(fixed_text::pad(header.substr(0, std::min<std::size_t>(4, header.size())), 4));
  // The entries the caller's array really holds.
  const auto lcap = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(mmlist), list.size()));
  if (lcap < totlis) return stop("MMLIST is less than TOTLIS");
  if (sequential) {
    std::int32_t mmrli = 0;
    std::string st(termination::status_width, ' ');
    krbnf1("mmrli", mmrli, st);
    if (termination::is_error(st)) return stop(st, termination::user_err_id);
    har_records::payload_out name;
    name.text(head, 4);
    if (const int ios = fio::write_record(unit, name.bytes()); ios != 0) {
      termination::error_stop(tag_wrptr, "E-Write error", termination::write_err_id, ios, unit);
      return;
    }
    wr1i1b(unit, nvar, numcom, 1, nvar, mmrli, four_blanks, errmes);
    if (errmes.is_error()) return;
    wr1i1b(unit, lcap, list, 1, totlis, mmrli, four_blanks, errmes);
    return;
  }
  putiv(unit, head, numcom, nvar, 1, nvar, 1, complname, errmes);
  if (errmes.is_error()) return;
  const std::string lhead = list_header(head);
  std::string lname = "LIST for " + std::string(complname);
  if (lname.size() > 70) lname.resize(70);
  if (lhead == head) return stop("E-Headers must not agree");
  putiv(unit, lhead, list, lcap, 1, totlis, 1, lname, errmes);
}

}  // namespace closure_lists
