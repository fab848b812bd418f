// Closing the data files between the phases of a simulation (qgcdf) and at the
// end of a run, a fatal one included (qgcdfe).

#include "runfiles/data_closing.h"

#include <filesystem>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "har/har_files.h"
#include "har_array/new_files.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/qbqgcom1.h"

namespace data_closing {

namespace {

// The code keeps a state letter for each file row and slot, reached through afs, while lfnord and
// lfnowr give the rows open for reading and writing, 0 meaning none. qgcdf closes those two files,
// sets their letters to k or d, and then, depending on the phase, empties slots through renew or
// shortens files through trim_at_xxcr. qgcdfe deletes temporary copies at the end of a run. After
// a fatal error it also goes by the letters left behind: r and w mark files still open, d marks
// closed ones it has to deal with, and k slots are passed over.
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

using logical_files::afn;
using logical_files::afs;

// Empties slot s of row r: the file is opened, deleted, and named only.
void renew(std::int32_t r, std::int32_t s, termination::status_ref errmes) {
  auto& du = logical_files::vars();
  logical_files::qgcfn(r, s, errmes);
  bool ok = false;
  opflpn(du.wrun, afn(r, s), "wro", "header", ok, errmes);
  if (!ok) {
    kr_output::kr_to_out("t", 0, " [\"Unable to open\" message above comes from QGCDF.]");
    return;
  }
  std::string st(termination::status_width, ' ');
  clseq(du.wrun, "delete", st);
  // The letter n records that the slot has a name but no file behind it, so the cleanup in qgcdfe,
  // which looks for r, w and d, passes it over.
  afs(r, s) = 'n';
  if (krefo(st)) kr_output::kr_to_out("t", 0, "      ... and has now been deleted.");
}

// Cuts a Header Array file just before its header "XXCR", keeping it.
void trim_at_xxcr(std::int32_t r, termination::status_ref errmes) {
  auto& du = logical_files::vars();
  bool ok = false;
  opflpn(du.rdun, afn(r, 2), "old", "header", ok, errmes);
  if (!ok) return;
  // The position counts from 1: a header starting at byte 101 leaves a file of 100 bytes. A file
  // without the header, or one that does not open, keeps its length.
  std::int64_t pos = 0;
  const bool has = har_files::file_has_header(du.rdun, "XXCR", std::nullopt, &pos);
  std::string st(termination::status_width, ' ');
  clseq(du.rdun, "keep", st);
  // The unit is closed before the file is shortened, because resizing works on the file by name. A
  // failure goes to ec, which is not examined, so it neither throws nor stops the run.
  if (has && pos > 0) {
    std::error_code ec;
    std::filesystem::resize_file(afn(r, 2), static_cast<std::uintmax_t>(pos - 1), ec);
  }
}

}  // namespace

// Closing comes first and happens in every phase; phase c does nothing more. Phases u and e go on
// to the slots of the updated files. The row numbers are cleared after closing, but rdfsno keeps
// the slot last read, and the u phase depends on it further down.
void qgcdf(char phase, const phase_state& ps, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCDF";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  auto& du = logical_files::vars();
  if (du.lfnord != 0) {
    clseq(du.rdun, "keep", errmes);
    // This is a reference into the state table, so the assignments below change the slot's letter
    // directly.
    char& st = afs(du.lfnord, du.rdfsno);
    // In this pass the file in slot 3 must outlast the close, so it gets k instead of the d that
    // slots 3 to 7 otherwise receive. A letter that is already k is accepted.
    if (ps.postsimpass1) {
      if (du.rdfsno != 3) {
        termination::status_stop(tag, "E-Expect RDFSNO=3 during PostsimPass1", termination::prog_err_id, errmes);
        return;
      }
      if (st == 'r') {
        st = 'k';
      } else if (st != 'k') {
        termination::status_stop(tag, "E-Unexpected AFS(,3) value", termination::prog_err_id, errmes);
        return;
      }
    } else {
      st = du.rdfsno >= 3 && du.rdfsno <= 7 ? 'd' : 'k';
    }
    du.lfnord = 0;
  }
  if (du.lfnowr != 0) {
    if (du.lffowr == 'h') {
      clnwhf(du.wrun, "keep", errmes);
    } else {
      clseq(du.wrun, "keep", errmes);
    }
    // Slots 3 to 7 become d, which lets qgcdfe remove them after a fatal error. In a slave process
    // they become k, so that process leaves them alone.
    afs(du.lfnowr, du.wrfsno) = du.wrfsno >= 3 && du.wrfsno <= 7 && !mslave::vars().isslave ? 'd' : 'k';
    du.lfnowr = 0;
    du.lffowr = ' ';
  }
  if (phase != 'u' && phase != 'c' && phase != 'e') {
    termination::status_stop(tag, "E-Unexpected PHASE", termination::prog_err_id, errmes);
    return;
  }
  // At the end phase there is work only with autacc set; phase c needed nothing but the closes
  // above.
  if (phase == 'e' && !ps.autacc) return;
  if (phase == 'c') return;

  const std::int32_t n = t.numfl;
  auto fltyp = [&](std::int32_t i) { return trim((*t.fltyp)[static_cast<std::size_t>(i - 1)].view()); };
  // The row loop below handles Header Array files only. Text files of type old or wuv are
  // represented together by one extra row, numfl + 1, which is needed when extif is set or at
  // least one such file exists.
  bool text_row = ps.extif;
  for (std::int32_t i = 1; i <= n && !text_row; ++i) {
    text_row = (*t.flsm)[static_cast<std::size_t>(i - 1)] && (*t.flfm)[static_cast<std::size_t>(i - 1)] == 't' &&
               (fltyp(i) == "old" || fltyp(i) == "wuv");
  }
  const bool renew_u = phase == 'u' && (du.rdfsno == 3 || du.rdfsno == 4) && ps.ucshm;
  const bool extra = text_row && (renew_u || phase == 'e');
  // The extra row must fit in the allocated rows: with numfl = 10 and mmnfl = 10 there is no row
  // 11, and the run stops before the tables are indexed past their end.
  if (extra && n >= t.mmnfl) {
    termination::status_stop(tag, "MMNFL < NUMFL+1", termination::user_err_id, errmes);
    return;
  }
  const std::int32_t last = extra ? n + 1 : n;
  for (std::int32_t r = 1; r <= last; ++r) {
    const bool is_extra = r == n + 1;
    bool updated = true;
    if (!is_extra) {
      if (!(*t.flsm)[static_cast<std::size_t>(r - 1)]) continue;
      if (!(fltyp(r) == "old" || fltyp(r) == "wuv")) continue;
      if ((*t.flfm)[static_cast<std::size_t>(r - 1)] != 'h') continue;
      // A wuv file always counts as updated, an old one only when its letter is y. The extra row
      // keeps the initial true.
      updated = (*t.fludst)[static_cast<std::size_t>(r - 1)] == 'y' || fltyp(r) == "wuv";
    }
    if (renew_u) {
      if (updated) renew(r, du.rdfsno, errmes);
    } else if (phase == 'e' && !qgdebg::is_on(qgdebg::keep_intermediate_updates) && !ps.cpdoap && updated) {
      // Only a failed test on the last subinterval acts, on slot 2.
      if (ps.accok || ps.ksint != ps.nsint) continue;
      // The extra row's file is emptied whole if it has a name, whereas a Header Array file loses
      // only the part from XXCR onward.
      if (is_extra) {
        if (!afn(r, 2).empty()) renew(r, 2, errmes);
      } else {
        trim_at_xxcr(r, errmes);
      }
    }
  }
}

void qgcdfe(const phase_state& ps, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCDFE";
  kr_callinfo::guard guard(tag);
  auto& t = qbqgcom1::vars();
  auto& du = logical_files::vars();
  auto& u = qgun1::vars();
  // The caller's message is saved because the cleanup makes many calls that report status. They
  // write to st instead, and the message is put back before each return, so the original error
  // text survives.
  const std::string incoming(errmes.view());
  const bool fatal = termination::is_error(incoming);
  std::string st(termination::status_width, ' ');
  // The temporary converted copies of original files.
  if (t.fltempcopy) {
    std::int32_t unit = 0;
    krunit("new", unit, st);
    // The loop is bounded by both mmnfl and the real length of the table, which may differ.
    for (std::int32_t r = 1; r <= t.mmnfl && r <= static_cast<std::int32_t>(t.fltempcopy->size()); ++r) {
      if ((*t.fltempcopy)[static_cast<std::size_t>(r - 1)] != 'y') continue;
      // The copy may still be open for reading as slot 1. It is closed first so that it can be
      // opened on the new unit and deleted, and lfnord is cleared so that the fatal branch does
      // not close it again.
      if (du.rdfsno == 1 && du.lfnord == r) {
        clseq(du.rdun, "keep", st);
        du.lfnord = 0;
      }
      bool ok = false;
      std::int32_t acrecl = 0;
      opseq(unit, afn(r, 1), "old", "unformatted", 0, acrecl, ok, st);
      if (ok) {
        clseq(unit, "delete", st);
        (*t.fltempcopy)[static_cast<std::size_t>(r - 1)] = 'n';
        if (qgdebg::is_on(qgdebg::temporary_copy_messages)) {
          kr_output::kr_to_out("t", 0, "Deleted following file - it is a temporary copy of an original file:");
          kr_output::kr_to_out("t", 0, " " + afn(r, 1));
        }
      }
    }
    krunit("end", unit, st);
  }
  errmes.set(incoming);
  if (!fatal) return;

  // After a fatal error.
  krsefo(false, st);
  // The extra text-file row is included only when the allocation has room for it.
  const std::int32_t n = std::min(t.numfl + 1, t.mmnfl);
  // Reports a file by its unit, so it is called while the unit is still open, just before the
  // close.
  auto retained = [&](std::int32_t unit) {
    kriefn(0, unit, "%%Information. Retained (possibly incomplete) file", st);
  };
  if (!ps.isextp) {
    if (du.lfnord > 0) {
      const std::int32_t s = du.rdfsno;
      if (afs(du.lfnord, s) != 'r') {
        kr_output::kr_to_out("t", 0, "[Inconsistent LFNORD]");
      } else {
        // Slots 1 and 3 are kept. Slots 8 and 9 are kept only for a file that is not updated: an
        // old file with letter y is deleted there, one with another letter stays. The remaining
        // slots are deleted.
        bool keep = s == 1 || s == 3;
        if (s == 3 && !ps.postsimpass1) kr_output::kr_to_out("t", 0, " ?? [Expected PostsimPass1 true when RDFSNO=3]");
        if (s == 8 || s == 9) {
          const bool upd = (*t.fludst)[static_cast<std::size_t>(du.lfnord - 1)] == 'y' ||
                           trim((*t.fltyp)[static_cast<std::size_t>(du.lfnord - 1)].view()) == "wuv";
          keep = !upd;
        }
        clseq(du.rdun, keep ? "keep" : "delete", st);
      }
    }
    if (du.lfnowr > 0) {
      const std::int32_t s = du.wrfsno;
      if (afs(du.lfnowr, s) != 'w') {
        // A file being written in slot 1 or 2 is kept and reported as possibly incomplete; in
        // another slot it is deleted.
        kr_output::kr_to_out("t", 0, "[Inconsistent LFNOWR]");
      } else if (s == 1 || s == 2) {
        retained(du.wrun);
        clseq(du.wrun, "keep", st);
      } else {
        clseq(du.wrun, "delete", st);
      }
    }
    for (std::int32_t r = 1; r <= n; ++r) {
      // Slot 1 is left out, so this sweep never opens or deletes a file there. Closed files in
      // slots 2 and 3 are kept and reported, those in 4 to 9 deleted.
      for (std::int32_t s = 2; s <= 9; ++s) {
        if (afs(r, s) != 'd') continue;
        const bool is_extra = r == t.numfl + 1;
        if (is_extra && !ps.extif) kr_output::kr_to_out("t", 0, "[EXTIF problem]");
        // The file has to be opened in the form it was written in. For the extra row only slot 3
        // is text, and the format table is not consulted.
        const bool text = is_extra ? s == 3 : (*t.flfm)[static_cast<std::size_t>(r - 1)] == 't';
        std::int32_t acrecl = 0;
        bool ok = false;
        opseq(du.rdun, afn(r, s), "wro", text ? "formatted" : "unformatted", 0, acrecl, ok, st);
        if (!ok) continue;
        if (s == 2 || s == 3) {
          retained(du.rdun);
          clseq(du.rdun, "keep", st);
        } else {
          clseq(du.rdun, "delete", st);
        }
      }
    }
  } else {
    for (std::int32_t r = 1; r <= n; ++r) {
      for (std::int32_t s : {2, 5, 6, 7, 8, 9}) {
        const char state = afs(r, s);
        if (state == 'r' || state == 'w') {
          // In this mode each slot has its own unit: 5, 6 and 7 use uxun1, uxun2 and uxun3, while
          // 2, 8 and 9 share uxun4. A file still open there is incomplete and is deleted, even in
          // slot 2.
          const std::int32_t unit = s == 5 ? u.uxun1 : s == 6 ? u.uxun2 : s == 7 ? u.uxun3 : u.uxun4;
          clseq(unit, "delete", st);
        } else if (state == 'd') {
          // Only slot 2 can hold text here; slots 5 to 9 are opened as unformatted whatever the
          // format of the row.
          const bool text = s == 2 && (r == t.numfl + 1 || (*t.flfm)[static_cast<std::size_t>(r - 1)] == 't');
          std::int32_t acrecl = 0;
          bool ok = false;
          opseq(du.rdun, afn(r, s), "wro", text ? "formatted" : "unformatted", 0, acrecl, ok, st);
          if (!ok) continue;
          if (s == 2) {
            retained(du.rdun);
            clseq(du.rdun, "keep", st);
          } else {
            clseq(du.rdun, "delete", st);
          }
        }
      }
    }
  }
  errmes.set(incoming);
}

}  // namespace data_closing
