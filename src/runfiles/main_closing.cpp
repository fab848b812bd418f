// Closing the main files of a run at its end (qgcmf), each kept or deleted by
// its flags, with the names of the result files, the summary of the solution
// settings and the reminder of the Command file.

#include "runfiles/main_closing.h"

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har_array/new_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "runfiles/run_file_seal.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"

namespace main_closing {

namespace {
// The stored names are padded with blanks (the condensation work file's to 512 characters), so
// they are cut before they are opened or shown.
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
}  // namespace

// The files are closed one after another, and each open flag is cleared as its file is dealt with.
// The local fatal starts from errmes and is also set by a close that fails, so one failure relaxes
// the consistency checks after it. A check that does fail returns at once, and the files further
// down are then not closed here.
void qgcmf(const qgcmf_args& a, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCMF";
  kr_callinfo::guard guard(tag);
  auto& lg = qglg1::vars();
  auto& u = qgun1::vars();
  auto& slc = qgslc::vars();
  auto& nf = new_files::vars();
  // Only the closes that pass this word follow the debug switch. Those that pass a literal
  // "delete", such as the ones for cwkun and ewkun, remove their file even when work files are
  // kept.
  const std::string work = qgdebg::is_on(qgdebg::keep_work_files) ? "keep" : "delete";
  bool fatal = errmes.is_error();
  std::string st(termination::status_width, ' ');
  // A close that fails makes the rest of the closing that of a fatal end.
  auto close = [&](std::int32_t unit, std::string_view how) {
    // A fresh status for each close keeps an earlier error from being counted against the next
    // unit. The failure is recorded in fatal only; errmes is left as it was.
    std::string s(termination::status_width, ' ');
    clseq(unit, how, s);
    if (termination::is_error(s)) fatal = true;
  };
  auto close_ha = [&](std::int32_t unit) {
    std::string s(termination::status_width, ' ');
    clnwhf(unit, "keep", s);
    if (termination::is_error(s)) fatal = true;
  };
  // Each caller returns straight after this, so no file is closed on the strength of flags that
  // contradict each other.
  auto consistency = [&](std::string_view status) {
    errmes.set(status);
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
  };
  std::int32_t rpun = 0;
  const bool report = krrpt(rpun, st);
  auto report_line = [&](std::string_view label, std::int32_t unit) {
    if (report) krfnrp(label, unit, st);
  };

  // The comma puts the clearing of the flag under the same if as the close. Split into two
  // statements without braces, the flag would be cleared whatever the test gave.
  if (lg.axsop) close(u.axsun, "keep"), lg.axsop = false;
  if (lg.axtop) close(u.axtun, "keep"), lg.axtop = false;
  if (lg.cwkop) close(u.cwkun, "delete"), lg.cwkop = false;
  // qgondf reports this file as open in its own argument, not in the flag tested here, so the unit
  // is asked as well. Either answer is enough to have the file deleted.
  if (auto& m1 = mvinc1::sim(); m1.rdtop || fio::is_open(nf.rdtun)) close(nf.rdtun, "delete"), m1.rdtop = false;
  if (nf.assertfailopen) {
    // Kept only when a failure was written to it.
    close(nf.assertfailunit, qgbas1::vars().numheadassertfailwritten >= 1 ? "keep" : "delete");
    nf.assertfailopen = false;
  }
  if (lg.dwkop) {
    // A direct-access file: closed without the rewind of a sequential one.
    std::string s(termination::status_width, ' ');
    clfile(u.dwkun, "delete", s);
    if (termination::is_error(s)) fatal = true;
    lg.dwkop = false;
  }
  if (lg.eqsop) {
    if (a.usoebc) {
      close(u.eqsun, "keep");
    } else if (!lg.kpeqs) {
      // qgondf sets kpeqs to usoebc, which is false for a new file, so it must have been set since
      // for the file to count as complete. If it is still false, a fatal end deletes the file and
      // any other end is a contradiction.
      if (!fatal) {
        consistency("E-EQS should be kept");
        return;
      }
      close(u.eqsun, "delete");
      kr_output::kr_to_out("t", 0, "(Incomplete new Equations file has been deleted.)");
    } else if (qgdebg::value(qgdebg::equations_file_fate) == 0) {
      kriefn(0, u.eqsun, "New Equations file is", st);
      // Naming and sealing both work through the unit, so they come before the close. A later run
      // that reuses the file tests it with check_opened.
      run_file_seal::seal(u.eqsun, st);
      close(u.eqsun, "keep");
    } else if (qgdebg::value(qgdebg::equations_file_fate) > 0) {
      kriefn(0, u.eqsun, "Deleted new Equations file", st);
      close(u.eqsun, "delete");
    }
    lg.eqsop = false;
  }
  if (lg.bcvop) {
    // What qgondf opens on bcvun is the existing SLC file that goes with a reused Equations file.
    // It is an input of this run and so is kept.
    if (a.usoebc) {
      close(u.bcvun, "keep");
    } else if (!fatal) {
      lg.bcvop = false;
      consistency("E-BCVOP should not be true if USOEBC is false");
      return;
    }
    lg.bcvop = false;
  }
  if (lg.slnop && (a.pgdsim || a.pgdoud)) {
    // Tested before kpsln, so that an abandoned simulation, whose file need not be marked for
    // keeping, deletes it without tripping the consistency stop.
    if (a.abtsim) {
      close(u.slnun, "delete");
    } else if (!lg.kpsln) {
      if (!fatal) {
        consistency("E-SLN should be kept");
        return;
      }
      close(u.slnun, "delete");
    } else {
      kriefn(0, u.slnun, "Solution file is", st);
      report_line("Solution file", u.slnun);
      if (report) {
        auto line = [&](const std::string& s) { kr_output::kr_to_out("f", rpun, s); };
        line("Cumulative solutions = yes ");
        line("Individual solutions = no ");
        line(a.nsubto != 0 ? "Subtotal solutions = yes " : "Subtotal solutions = no ");
        line(a.dolev ? "Levels solutions = yes " : "Levels solutions = no ");
        line("Levels STLV = yes ");
        line("Number multistep solutions = " + std::to_string(a.nmstsl));
        // mstsl has three entries, hence the second bound. With nmstsl = 2 and mstsl = {2, 4, 0}
        // the lines are "Solution steps 1 = 2" and "Solution steps 2 = 4".
        for (std::int32_t k = 1; k <= a.nmstsl && k <= 3; ++k) {
          line("Solution steps " + std::to_string(k) + " = " + std::to_string(a.mstsl[static_cast<std::size_t>(k - 1)]));
        }
        line("Number subintervals = " + std::to_string(a.nsint));
        line("Solution method = " + fixed_text::pad(a.method, 6));
        line(a.autacc ? "Automatic accuracy = yes " : "Automatic accuracy = no ");
        line("Number complementarities = " + std::to_string(a.numcp));
      }
      // The same setting chose the layout when open_solution_file wrote the headers, so the close
      // must follow it too.
      if (krbas1::vars().programslfilewritetype.view() == "ha") {
        close_ha(u.slnun);
      } else {
        close(u.slnun, "keep");
      }
    }
    lg.slnop = false;
  }
  {
    // The dump of cumulative results at all steps; its flag stays.
    const auto& r1 = qgrun1::vars();
    // The flag is set before the file is opened, so it can be true with nothing on the unit;
    // is_open covers that case.
    if (r1.dumpcuvallsteps && fio::is_open(r1.dumpcuvallstepsunit)) close_ha(r1.dumpcuvallstepsunit);
  }
  if (lg.swkop) close(u.swkun, work), lg.swkop = false;
  if (lg.pwkop) close(u.pwkun, work), lg.pwkop = false;
  if (lg.slxop) {
    if (!lg.kpslx) {
      // Either an abandoned simulation or a fatal end excuses a file that is not to be kept.
      if (!a.abtsim && !fatal) {
        consistency("E-SLX should be kept");
        return;
      }
      close(u.slxun, "delete");
    } else {
      kriefn(0, u.slxun, "Extrapolation accuracy file is", st);
      report_line("XAC file", u.slxun);
      close(u.slxun, "keep");
    }
    lg.slxop = false;
  }
  if (slc.slcop) {
    // A simulation makes its SLC file even under "SLC file = no ;", which only sets delnewslc; the
    // file is dropped here. Unlike the Solution file, one without its keep flag is no
    // contradiction.
    if (!slc.kpslc || slc.delnewslc) {
      close(slc.slcun, work);
    } else {
      kriefn(0, slc.slcun, "SLC file is", st);
      report_line("SLC file", slc.slcun);
      run_file_seal::seal(slc.slcun, st);
      close_ha(slc.slcun);
    }
    slc.slcop = false;
  }
  if (lg.dspop) {
    kriefn(0, u.dspun, "Display file is", st);
    close(u.dspun, "keep");
    lg.dspop = false;
  }
  if (lg.iwkop) close(u.iwkun, work), lg.iwkop = false;
  if (lg.ewkop) close(u.ewkun, "delete"), lg.ewkop = false;
  if (lg.exsop) close(u.exsun, "delete"), lg.exsop = false;
  if (lg.uwkop) close(u.uwun, work), lg.uwkop = false;
  auto& rc = run_counts::vars();
  if (rc.e2kop) close(rc.e2kun, "delete"), rc.e2kop = false;
  if (lg.sbtop) close(u.sbtun, work), lg.sbtop = false;
  if (lg.pnsop) close(u.pnsun, "delete"), lg.pnsop = false;
  if (lg.ensop) close(u.ensun, work), lg.ensop = false;
  if (lg.luop) close(u.envun, "keep"), lg.luop = false;
  if (lg.savelu) {
    // A flag still set here means the new LU file was not finished, which only a fatal end can
    // explain.
    if (!fatal) {
      consistency("E-SAVELU should be false");
      return;
    }
    close(u.saveun, "delete");
    kr_output::kr_to_out("t", 0, "(Incomplete new LU file has been deleted.)");
    lg.savelu = false;
  }
  auto& mw = qgmemwf::vars();
  struct work_file {
    bool use;
    // A reference, so that clearing w.open in the loop below changes the flag in the shared block
    // and not a copy.
    bool& open;
    std::int32_t unit;
  };
  for (const work_file& w : {work_file{mw.usefgawk, mw.fgawkop, mw.fgawkun},
                             work_file{mw.usemvwk, mw.mvwkop, mw.mvwkun},
                             work_file{mw.usesol1wk, mw.sol1wkop, mw.sol1wkun},
                             work_file{mw.usemstsolwk, mw.mstsolwkop, mw.mstsolwkun}}) {
    if (w.use && w.open) close(w.unit, work), w.open = false;
  }
  // The condensation work file is not open here: it is opened to be deleted.
  if (mw.iscndwkfil && !fatal && work == "delete") {
    std::int32_t cu = 0;
    std::string s(termination::status_width, ' ');
    kruni2("new", cu, "CNDWKU", s);
    bool ok = false;
    // Opened as "old", so a file that was never made gives ok = false and is passed over. The flag
    // is cleared only after a successful open, while the unit is given back in both cases.
    opflpn(cu, trim(mw.cndwkfil), "old", "unformatted", ok, s);
    if (ok) {
      close(cu, "delete");
      mw.iscndwkfil = false;
    }
    krunit("end", cu, s);
  }
  if (mw.usesimwk && mw.simwkop) close(mw.simwkun, work), mw.simwkop = false;

  // A master removes the work directories of its servants.
  if (const auto& ms = mslave::vars(); ms.ismaster && !fatal && !qgdebg::is_on(qgdebg::keep_work_files)) {
    // k is the number of the multi-step calculation, 1 to 3, and the array counts from 0. A
    // failure sets fatal but does not end the loop, so the remaining servants' files are still
    // removed.
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (!ms.dokmstslbyslave[static_cast<std::size_t>(k - 1)]) continue;
      std::string s(termination::status_width, ' ');
      mslave::masterdeleteslaveworkfiles(k, s);
      if (termination::is_error(s)) fatal = true;
    }
  }

  // Where the inputs came from.
  if (a.iscmdf) {
    const auto& kb = krbas1::vars();
    const std::string cmf = trim(kb.cmdfil.view());
    if (!fatal) {
      std::string full(1024, ' ');
      if (kb.currentdirectoryknown) {
        krflpn(trim(kb.currentdirectory.view()), cmf, full, st);
      } else {
        full = cmf;
      }
      kr_output::kr_to_out("t", 0, "\\\\n (Inputs have been taken from the Command file\\\\b \"",
                           kr_output::literal_text(trim(full)), "\")");
      const auto& b1 = qgbas1::vars();
      if (b1.newcmffilewritten) {
        kr_output::kr_to_out("t", 0,
                             " [This Command file was produced by inserting command-line parameter values    into "
                             "the original Command file\\\\b \"",
                             kr_output::literal_text(trim(b1.origcmfname.view())), "\".]");
      }
    } else {
      // This short form, with the name as given, also serves a run that arrived without an error
      // but had a close fail above.
      kr_output::kr_to_out("t", 0, " Inputs have been taken from the Command file", kr_output::literal_text(cmf));
    }
  }
}

}  // namespace main_closing
