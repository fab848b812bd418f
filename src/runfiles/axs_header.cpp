// Reading the header sections of the Auxiliary Statement file: the version
// record and the counts, sizes and switches of the model (qgraxs).

#include "runfiles/axs_header.h"

#include <cstddef>
#include <span>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "runfiles/qgun1.h"

namespace axs_header {

namespace {

constexpr std::string_view tag = "QGRAXS";

// One data record: a four-character field, then the items.
class record {
 public:
  // Reads the next record; false after a stop (the caller returns).
  bool read(std::int32_t unit, bool eof_is_end, termination::status_ref errmes) {
    const int ios = fio::read_record(unit, bytes_);
    if (ios == 0) {
      pos_ = 4;
      return true;
    }
    if (ios == fio::iostat_end && eof_is_end) {
      termination::error_stop(tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
    } else {
      termination::error_stop(tag, errmes.view(), termination::read_err_id, ios, unit);
    }
    return false;
  }
  // The next items; a record too short for them is a read failure.
  bool fits(std::size_t n) const { return pos_ + n <= bytes_.size(); }
  std::int32_t next_int() {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(std::to_integer<std::uint8_t>(bytes_[pos_ + k])) << (8 * k);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
  }
  std::string next_text(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<char>(std::to_integer<unsigned char>(bytes_[pos_ + k]));
    pos_ += n;
    return s;
  }

 private:
  std::vector<std::byte> bytes_;
  std::size_t pos_ = 0;
};

// Reads a record of n integers into the targets; false after a stop.
bool read_ints(std::int32_t unit, bool eof_is_end, std::initializer_list<std::int32_t*> targets,
               termination::status_ref errmes) {
  record r;
  if (!r.read(unit, eof_is_end, errmes)) return false;
  if (!r.fits(4 * targets.size())) {
    termination::error_stop(tag, errmes.view(), termination::read_err_id, fio::err_corrupt_file, unit);
    return false;
  }
  for (auto* t : targets) *t = r.next_int();
  return true;
}

bool read_flags(std::int32_t unit, std::initializer_list<bool*> targets, termination::status_ref errmes) {
  record r;
  if (!r.read(unit, true, errmes)) return false;
  if (!r.fits(4 * targets.size())) {
    termination::error_stop(tag, errmes.view(), termination::read_err_id, fio::err_corrupt_file, unit);
    return false;
  }
  for (auto* t : targets) *t = r.next_int() != 0;
  return true;
}

bool read_text(std::int32_t unit, std::string& target, termination::status_ref errmes) {
  record r;
  if (!r.read(unit, true, errmes)) return false;
  if (!r.fits(target.size())) {
    termination::error_stop(tag, errmes.view(), termination::read_err_id, fio::err_corrupt_file, unit);
    return false;
  }
  target = r.next_text(target.size());
  return true;
}

// The counts that size tables or that the program reports, by name.
struct named_count {
  std::string_view name;
  std::int32_t value;
};
std::vector<named_count> sizing_counts(const counts& c) {
  return {{"numcvc", c.numcvc},   {"xcvcsn", c.xcvcsn},   {"numbvc", c.numbvc},
          {"xbvcsn", c.xbvcsn},   {"numig", c.numig},     {"tcsrig", c.tcsrig},
          {"tcsmvc", c.tcsmvc},   {"numin", c.numin},     {"numfm", c.numfm},
          {"topeqoccinfo", c.topeqoccinfo}, {"topvcoccinfo", c.topvcoccinfo},
          {"mxmvrs", c.mxmvrs},   {"mxmvis", c.mxmvis},   {"mxmvlg", c.mxmvlg},
          {"mxmvop", c.mxmvop},   {"mxmvin", c.mxmvin},   {"mxmvrc", c.mxmvrc},
          {"mxmvic", c.mxmvic},   {"mxmvstr", c.mxmvstr}, {"numcs", c.numcs},
          {"numvc", c.numvc},     {"numeq", c.numeq},     {"numfl", c.numfl},
          {"numst", c.numst},     {"numss", c.numss},     {"numrd", c.numrd},
          {"numwr", c.numwr},     {"numds", c.numds},     {"nvcstn", c.nvcstn},
          {"neqstn", c.neqstn},   {"ncsstn", c.ncsstn},   {"numas", c.numas},
          {"numtr", c.numtr},     {"numcp", c.numcp},     {"neqpg", c.neqpg},
          {"ndspg", c.ndspg},     {"nwrpg", c.nwrpg},     {"tnumce", c.tnumce}};
}

// Bytes of the file open on the unit (0 when none is open there).
std::int64_t bytes_of(std::int32_t unit) {
  if (unit == 0 || !fio::is_open(unit)) return 0;
  return fio::file_size(unit).value_or(0);
}

// Refuses a Statement file whose counts no model can have: a count below 0,
// a count beyond the bytes of the two Auxiliary files (every item a count
// describes stands in one of them with at least one byte, so no larger count
// can be true), or more condensed-system and backsolved variables than
// variables. Returns false after the stop (a user error naming the file and
// the count); nothing has been sized from the counts yet.
bool counts_hold(std::int32_t axsun, const counts& c, termination::status_ref errmes) {
  std::string name;
  if (!fio::name_into(axsun, name)) name = "(unnamed)";
  const std::int64_t limit = bytes_of(axsun) + bytes_of(qgun1::vars().axtun);
  auto refuse = [&](const std::string& what, const std::string& why, const std::string& status) {
    kr_output::kr_to_out("t", 0, "\\\\n %% The Auxiliary Statement file \"", kr_output::literal_text(name),
                         "\" is damaged: ", what, ".");
    kr_output::kr_to_out("t", 0, "   ", why);
    termination::status_stop(tag, status, termination::user_err_id, errmes);
    return false;
  };
  for (const auto& [count, value] : sizing_counts(c)) {
    if (value >= 0 && value <= limit) continue;
    const std::string what = "its count " + std::string(count) + " is " + std::to_string(value);
    const std::string why = value < 0 ? std::string("No count can be below 0.")
                                      : "No count can exceed " + std::to_string(limit) +
                                            ", the bytes of the Auxiliary files.";
    return refuse(what, why, "E-Damaged Auxiliary Statement file: " + std::string(count) + "=" + std::to_string(value));
  }
  // The variables with results (status "c" or "b", numbvc of them) are
  // variables of the model and include those of the condensed system
  // (status "c", numcvc).
  if (c.pgdoeq && (c.numcvc > c.numbvc || c.numbvc > c.numvc)) {
    return refuse("its counts numcvc (" + std::to_string(c.numcvc) + "), numbvc (" + std::to_string(c.numbvc) +
                      ") and numvc (" + std::to_string(c.numvc) + ") are not in increasing order",
                  "The variables with results (condensed or backsolved) are variables of the model and include the "
                  "condensed ones.",
                  "E-Damaged Auxiliary Statement file: not numcvc<=numbvc<=numvc");
  }
  return true;
}

}  // namespace

void qgraxs(std::int32_t axsun, std::int32_t rqvno, counts& c, bool& pgdocp, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  std::string tempch(4, ' ');
  bool found = false;
  psfils(axsun, "XSVN", tempch, found, errmes);
  std::int32_t version = 0;
  bool version_read = false;
  if (found) {
    if (!read_ints(axsun, true, {&version}, errmes)) return;
    version_read = true;
  }
  if (!found || version != rqvno) {
    kr_output::kr_to_out("t", 0, " [RQVNO=", std::to_string(rqvno), " but version number on AXS/MVS file is ",
                         version_read ? std::to_string(version) : std::string("(none)"), ".]");
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% This AXS/MVS file must have been written by a different version of QORVA.\\\\n"
                         "   It is not compatible with the program you are running.");
    kr_output::kr_to_out("t", 0, "\\\\n You need to rerun the current version of QORVA first.");
    errmes.set("E-Incompatible Auxiliary files");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }

  posfil(axsun, "BENF", tempch, errmes);
  if (!read_ints(axsun, true, {&c.numcvc, &c.xcvcsn, &c.numbvc, &c.xbvcsn}, errmes)) return;
  if (!read_ints(axsun, false, {&c.numig, &c.tcsrig, &c.tcsmvc}, errmes)) return;
  if (!read_ints(axsun, false, {&c.numin}, errmes)) return;
  if (!read_ints(axsun, false, {&c.numfm}, errmes)) return;
  if (!read_ints(axsun, false, {&c.topeqoccinfo, &c.topvcoccinfo}, errmes)) return;

  posfil(axsun, "MVEN", tempch, errmes);
  if (!read_ints(axsun, true,
                 {&c.mxmvrs, &c.mxmvis, &c.mxmvlg, &c.mxmvop, &c.mxmvin, &c.mxmvrc, &c.mxmvic, &c.mxmvns, &c.mxmvstr},
                 errmes)) {
    return;
  }

  posfil(axsun, "BPNF", tempch, errmes);
  if (!read_flags(axsun,
                  {&c.pgdods, &c.pgdoeq, &c.pgdoud, &c.skpsmd, &c.pgdsim, &c.pgdost, &c.lowmem, &c.pgdowr, &c.ndewk,
                   &c.extuf, &c.extif, &c.anyinu, &c.ucshm, &c.pcshm, &c.oldtx, &c.pgdoas, &c.allexs},
                  errmes)) {
    return;
  }
  if (!read_ints(axsun, true,
                 {&c.numcs, &c.numvc, &c.numeq, &c.numfl, &c.numst, &c.numss, &c.numrd, &c.numwr, &c.numds,
                  &c.nvcstn, &c.neqstn, &c.ncsstn, &c.numas, &c.numtr, &c.numcp},
                 errmes)) {
    return;
  }
  if (c.numcp == 0) pgdocp = false;
  if (!read_ints(axsun, true, {&c.neqpg, &c.ndspg, &c.nwrpg, &c.tnumce, &c.neqstp}, errmes)) return;
  if (!read_text(axsun, c.inffil, errmes)) return;
  if (!read_text(axsun, c.datexs, errmes)) return;
  if (!counts_hold(axsun, c, errmes)) return;

  c.numdso = c.numds;
  c.numwro = c.numwr;
  c.numaso = c.numas;
  c.numigo = c.numig;
  c.numflo = c.numfl;
  c.numtro = c.numtr;
  c.naspg = c.numas;
  c.dodso = c.pgdods;
  c.doaso = c.pgdoas;
}

}  // namespace axs_header
