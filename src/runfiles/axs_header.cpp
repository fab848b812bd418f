#include "runfiles/axs_header.h"

#include <cstddef>
#include <span>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"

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

  c.numdso = c.numds;
  c.numwro = c.numwr;
  c.numaso = c.numas;
  c.numigo = c.numig;
  c.numflo = c.numfl;
  c.numtro = c.numtr;
  c.naspg = c.numas;
  c.dodso = c.pgdods;
  c.dowro = c.pgdowr;
  c.doaso = c.pgdoas;
}

}  // namespace axs_header
