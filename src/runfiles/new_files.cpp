// The new files of a run (qgondf): reserving their units, the Solution file and
// its companions with their headers and texts, the Equations and CVL files, and
// the work files.

#include "runfiles/new_files.h"

#include <filesystem>
#include <span>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/file_clashes.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/find_headers.h"
#include "har_array/new_files.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "har_array/text_headers.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "runfiles/run_file_seal.h"
#include "runfiles/runfiles_hooks.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_direct.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/file_prompt.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/memory_sharing.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "textnum/install_constants.h"
#include "textnum/program_identity.h"

namespace new_files {

void work_file_opened(std::int32_t unit) {
  if (qgdebg::is_on(qgdebg::keep_work_files)) fio::keep_after_failure(unit);
}

namespace {
new_files_state g;
const bool registered = run_state::add_reset([] { g = new_files_state{}; });

constexpr std::string_view tag = "QGONDF";

std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

void reserve(std::int32_t& unit, std::string_view desc, termination::status_ref errmes) {
  std::string d(desc);
  kruni2("new", unit, d, errmes);
}

// The units of the run's files, in the order of their reservation.
void reserve_units(termination::status_ref errmes) {
  auto& u = qgun1::vars();
  reserve(u.eqsun, "EQSUN ", errmes);
  u.smdun = -1;
  reserve(u.dspun, "DSPUN ", errmes);
  u.stpun = -1;
  reserve(u.bcvun, "BCVUN ", errmes);
  reserve(u.cwkun, "CWKUN ", errmes);
  reserve(u.swkun, "SWKUN ", errmes);
  reserve(u.pwkun, "PWKUN ", errmes);
  reserve(u.slnun, "SLNUN ", errmes);
  reserve(u.dwkun, "DWKUN ", errmes);
  reserve(u.iwkun, "IWKUN ", errmes);
  reserve(u.slxun, "SLXUN ", errmes);
  reserve(u.ewkun, "EWKUN ", errmes);
  reserve(u.uwun, "UWUN  ", errmes);
  reserve(u.envun, "ENVUN ", errmes);
  reserve(u.shun, "SHUN  ", errmes);
  reserve(u.uxun1, "UXUN1 ", errmes);
  reserve(u.uxun2, "UXUN2 ", errmes);
  reserve(u.uxun3, "UXUN3 ", errmes);
  reserve(u.uxun4, "UXUN4 ", errmes);
  reserve(g.rdtun, "RDTUN ", errmes);
  reserve(run_counts::vars().e2kun, "E2KUN ", errmes);
  reserve(u.pnsun, "PNSUN ", errmes);
  reserve(u.ensun, "ENSUN ", errmes);
  reserve(u.sbtun, "SBTUN ", errmes);
}


// One 6- or 1-item header written without the report line of putcv.
void quiet_string(std::int32_t unit, std::string_view hdr, const std::string& value, std::string_view lname,
                  termination::status_ref errmes) {
  auto& kb = krbas1::vars();
  kb.putcv_write_log_report = false;
  putcv(unit, hdr, value, static_cast<std::int32_t>(value.size()), 1, 1, 1, static_cast<std::int32_t>(value.size()),
        lname, errmes);
  kb.putcv_write_log_report = true;
}

// The history text of a new Header Array result file (kind "sl4", "eq4" or
// "slc"), from the settings of the run.
void history(std::int32_t unit, std::string_view kind, const qgondf_args& a, termination::status_ref errmes) {
  runfiles_hooks::call(runfiles_hooks::hooks().qgwhs, "qgwhs", unit, kind, a.prognv, sim_settings::dmstsl,
                       a.s.nmstsl, std::span<const std::int32_t>(a.s.mstsl), fixed_text::trim_right(a.s.method),
                       errmes);
}

std::string current_directory() {
  std::error_code ec;
  const auto p = std::filesystem::current_path(ec);
  return ec ? std::string("<not known>") : p.string();
}

// The Solution file and its identification headers. Returns false when the
// run stops.
bool open_solution_file(qgondf_args& a, const krcm::cmf_store& cm, bool iscmdf, bool cmrtok,
                        const std::string& cmroot, std::string& timestamp, termination::status_ref errmes) {
  auto& u = qgun1::vars();
  auto& kb = krbas1::vars();
  std::string slnsuf(4, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", slnsuf, lsuf, errmes);
  std::string name(512, ' ');
  const bool servant = mslave::vars().isslave;
  if (servant) {
    // A servant's Solution file is named after the Output file the master
    // reads from it, with the Solution suffix: the Output file itself is
    // written at the end of its calculation, while the Solution file is
    // still open.
    name = mslave::vars().thisslaveoutputfile;
  } else if (iscmdf) {
    bool found = false;
    std::int32_t i = 0;
    float r = 0;
    cmpsc("solution file =", "c", 4, found, name, i, r, cm, errmes);
    if (found) {
      krreps("cmf", cmrtok, cmroot, name, errmes);
      kromsf(name, slnsuf, errmes);
    } else if (cmrtok) {
      name = fixed_text::pad(cmroot, 512);
    } else {
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% Solution file name has not been specified.\\\\n (Put a statement of the form\\\\n  "
                           "\"solution file = <file_name> ;\"\\\\n in your Command file.)");
      kr_output::kr_to_out("t", 0,
                           "(Alternatively, change Command file name suffix to \".CMF\".\\\\n Then Solution file will "
                           "be given same name as Command file.)");
      termination::status_stop(tag, "E-Solution file name not specified", termination::user_err_id, errmes);
      return false;
    }
  }
  bool ok = false;
  std::string full(512, ' ');
  opflps(u.slnun, "new", "header", trim(name), slnsuf, full, ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open Solution file", termination::user_err_id, errmes);
    return false;
  }
  // Without a Command file the name is known only now: the lock of the
  // files named after it (with one, it was taken before the first file).
  if (!servant) {
    file_clashes::lock_run_files(trim(full), errmes);
    if (errmes.is_error()) return false;
  }
  qgbas1::vars().slnfil = trim(full);
  kriefn(0, u.slnun, "Solution file is", errmes);
  qglg1::vars().slnop = true;
  a.lslnf = static_cast<std::int32_t>(trim(qgbas1::vars().slnfil.view()).size());
  g.slnstem = trim(qgbas1::vars().slnfil.view()).substr(0, static_cast<std::size_t>(std::max(a.lslnf - lsuf, 0)));

  const std::int32_t sl = u.slnun;
  const bool ha = kb.programslfilewritetype.view() == "ha";
  wrcref(sl, a.prognv, ha ? "header" : "unformatted", errmes);
  if (ha) history(sl, "sl4", a, errmes);
  timestamp.assign(40, ' ');
  krtdc(timestamp, errmes);
  wrtmdt(sl, "unformatted", timestamp, "XXTD", "when SL4 and SLC files created", errmes);
  std::string wt(kb.programslfilewritetype.view());
  krflwt("wr", sl, wt, errmes);
  std::int32_t nb = 4;
  krflnb("wr", sl, nb, errmes);
  std::string pn(6, ' ');
  krprn(pn);
  quiet_string(sl, "XXPG", pn, "Program which created this Solution file", errmes);
  krwpri(sl, errmes);
  {
    std::vector<std::int32_t> one{1};
    kb.putcv_write_log_report = false;
    putiv(sl, "XXVN", one, 1, 1, 1, 1, "Solution file Version number", errmes);
    kb.putcv_write_log_report = true;
  }
  echo_off echo(errmes);
  const std::string pgnm = kb.programfullpathnameknown ? trim(kb.programfullpathname.view()) : "<not known>";
  putcsha(pgnm, sl, "PGNM", "Full path name of program which wrote this file", 128, errmes);
  putcsha(current_directory(), sl, "WDIR", "Working directory when this file was written", 128, errmes);
  const std::string cmdl = trim(kb.krcommandline.view());
  putcsha(cmdl.empty() ? std::string(" ") : cmdl, sl, "CMDL", "Command line when this file was written", 128,
          errmes);
  return true;
}

// A companion file of the Solution file opened, with its creation information.
// Returns false when the run stops.
bool open_companion(std::int32_t& unit, std::string_view desc, const std::string& name, std::string_view fail,
                    const qgondf_args& a, termination::status_ref errmes) {
  reserve(unit, desc, errmes);
  bool ok = false;
  opflpn(unit, name, "new", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, fail, termination::user_err_id, errmes);
    return false;
  }
  wrcref(unit, a.prognv, "header", errmes);
  return true;
}

// The creation time and the file-type headers of a companion file. The
// companions (SLC, UDC, AVC and CVL files) are always Header Array files,
// whatever layout the Solution file takes, so their XXWT says "ha": a later
// run that opens one (an existing SLC file) learns its layout from there.
void file_type_headers(std::int32_t unit, const std::string& timestamp, std::string_view lname,
                       termination::status_ref errmes) {
  wrtmdt(unit, "unformatted", timestamp, "XXTD", lname, errmes);
  std::string wt = "ha";
  krflwt("wr", unit, wt, errmes);
  std::int32_t nb = 4;
  krflnb("wr", unit, nb, errmes);
}

// The model's and the Command file's texts copied into the result files.
// Returns false when the run stops.
bool copies(const qgondf_args& a, bool iscmdf, const std::vector<std::int32_t>& targets,
            termination::status_ref errmes) {
  if (targets.empty()) return true;
  auto& u = qgun1::vars();
  echo_off echo(errmes);
  const std::int32_t first = targets.front();
  bool found = false;
  std::int32_t nd = 0;
  rhmdv2(u.axtun, "ha", "QBFL", false, found, nd, errmes);
  if (found) krtrhd("QBFL", u.axtun, first, errmes);
  if (a.pgdsim) {
    rhmdv2(u.axtun, "ha", "STFL", false, found, nd, errmes);
    if (found) krtrhd("STFL", u.axtun, first, errmes);
  }
  std::string dt(40, ' ');
  std::string lname(70, ' ');
  rdtmdt(u.axtun, "unformatted", "DTXT", found, dt, lname, errmes);
  if (!found) {
    termination::status_stop(tag, "E-Time/date stamp not found on AXT/MVT file", termination::prog_err_id, errmes);
    return false;
  }
  for (auto t : targets) wrtmdt(t, "unformatted", dt, "XXTT", "when QORVA created MIN,AXT/MVT files", errmes);
  rhmdv2(u.axtun, "ha", "TSFN", false, found, nd, errmes);
  if (found) {
    std::string buf(512, ' ');
    std::string ln(70, ' ');
    getcvc(u.axtun, "TSFN", std::span<char>(buf.data(), buf.size()), 256, 2, 1, 2, 256, ln, errmes);
    for (auto t : targets) putcv(t, "TSFN", buf, 256, 2, 1, 2, 256, trim(ln), errmes);
  }
  if (iscmdf) {
    std::int32_t cu = 0;
    reserve(cu, "XCMFUN", errmes);
    std::int32_t acrecl = 0;
    bool ok = false;
    const std::string cmf = trim(krbas1::vars().cmdfil.view());
    opseq(cu, cmf, "old", "formatted", 0, acrecl, ok, errmes);
    if (ok) {
      bool headfd = false;
      std::int32_t totlin = 0;
      const bool ha = krbas1::vars().programslfilewritetype.view() == "ha";
      krdt4b(ha ? "ttoha" : "tto4b", cu, first, 0, "CMDF", headfd, totlin, errmes);
      clseq(cu, "keep", errmes);
    }
    krunit("end", cu, errmes);
    const std::string cmfn = fixed_text::pad(cmf.substr(0, std::min<std::size_t>(cmf.size(), 256)), 256);
    for (auto t : targets) putcv(t, "CMFN", cmfn, 256, 1, 1, 1, 256, "Name of the Command file", errmes);
  }
  return true;
}


// The Equations files: an existing one with its SLC file, or a new one, and
// the model's identity from the Command file. Returns false when the run
// stops.
bool equations_files(qgondf_args& a, const krcm::cmf_store& cm, bool iscmdf, bool cmrtok, const std::string& root,
                     termination::status_ref errmes) {
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  auto& kb = krbas1::vars();
  a.model.assign(8, ' ');
  a.modid.assign(60, ' ');
  a.vers = 1;
  if (!iscmdf) {
    a.svef = false;
    if (!a.pgdsim && !a.s.usenwt) a.pgdoeq = false;
    return true;
  }
  auto word = [&](std::string_view key, std::int32_t w, std::string& v) {
    bool found = false;
    std::int32_t i = 0;
    float r = 0;
    v.assign(512, ' ');
    cmpsc(key, "c", w, found, v, i, r, cm, errmes);
    return found;
  };
  std::string eqsuf(4, ' ');
  std::int32_t leqsuf = 0;
  krsuf("eq", eqsuf, leqsuf, errmes);
  std::string name;
  if (word("use equations file", 4, name)) {
    if (!a.pgdms) {
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% This program is not capable of doing simulations\\\\n (perhaps because there are "
                           "no UPDATE statements in the model),   so cannot use Equations file. \\\\n  You must use "
                           "LINRO for simulations.");
      termination::status_stop(tag, "E-Cannot do sim so cannot use Eq file", termination::user_err_id, errmes);
      return false;
    }
    krreps("cmf", cmrtok, root, name, errmes);
    kromsf(name, eqsuf, errmes);
    const std::string eqname = trim(name);
    bool ok = false;
    std::string full(512, ' ');
    {
      // From the opening on, which reads the file's first records, to the
      // identity of the model that made the equations.
      const termination::reading_run_file reading("an Equations file", u.eqsun);
      opflps(u.eqsun, "old", "unformatted", eqname, eqsuf, full, ok, errmes);
      if (ok) {
        g.eqsfil = fixed_text::pad(trim(full), 512);
        lg.eqsop = true;
        if (!run_file_seal::check_opened("eq", u.eqsun, a.reused.eq, errmes)) return false;
        runfiles_hooks::call(runfiles_hooks::hooks().rmodel, "rmodel", u.eqsun, false, "  ",
                             krrun::field_ref(a.model), a.vers, krrun::field_ref(a.modid), errmes);
      }
    }
    if (!ok) {
      termination::status_stop(tag, "E-Could not open Equations file", termination::user_err_id, errmes);
      return false;
    }
    kriefn(0, u.eqsun, "Using existing Equations file", errmes);
    std::string v;
    if (word("use bcv file", 4, v)) {
      kr_output::kr_to_out("t", 0,
                           "%% Sorry, \"use bcv file\" no longer supported.\\\\n   It was replaced in Release 10 by "
                           "\"use slc file\".");
      termination::status_stop(tag, "E-Use BCV file no longer supported", termination::user_err_id, errmes);
      return false;
    }
    std::string slcname = eqname;
    const bool slc_named = word("use slc file", 4, v);
    if (slc_named) {
      krreps("cmf", cmrtok, root, v, errmes);
      kromsf(v, ".slc", errmes);
      slcname = trim(v);
    }
    {
      // Opened by its whole name, so that a missing file comes back here
      // (not as an unexpected input) and the run says which statement finds it.
      const termination::reading_run_file slc("an SLC file", u.bcvun);
      full = fixed_text::pad(slcname + ".slc", 512);
      opflpn(u.bcvun, trim(full), "old", "unformatted", ok, errmes);
      if (ok && !run_file_seal::check_opened("slc", u.bcvun, a.reused.slc, errmes)) return false;
    }
    if (!ok) {
      // The run that saved the Equations file wrote its SLC file beside its
      // Solution file, under the Solution file's name.
      kr_output::kr_to_out(
          "t", 0,
          slc_named ? "\\\\n %% The SLC file that \"use SLC file\" names is not there."
                    : "\\\\n %% A run that uses an Equations file takes the values of the coefficients\\\\n"
                      "   from an SLC file too; without a statement \"use SLC file\" it looks for\\\\n"
                      "   one named after the Equations file.",
          "\\\\n   The SLC file of the run that saved the Equations file is named after\\\\n"
          "   that run's Solution file: add \"use SLC file <its Solution file> ;\"\\\\n"
          "   to the Command file (\"use SLC file r ;\" for the SLC file r.slc).");
      termination::status_stop(tag, "E-Could not open existing SLC file", termination::user_err_id, errmes);
      return false;
    }
    g.bcvfil = fixed_text::pad(trim(full), 512);
    lg.bcvop = true;
    qgrun1::vars().usoebc = true;
    kriefn(0, u.bcvun, "Using existing SLC file", errmes);
  } else {
    // An SLC file is read only with the Equations file of the same earlier
    // run: without one the run works out the coefficients' values itself,
    // and says that the statement is not read.
    std::string slc;
    if (word("use slc file", 4, slc)) {
      kr_output::kr_to_out("t", 0, "\\\\n %%WARNING. The statement \"use SLC file\" is read only together with\\\\n"
                           "   \"use equations file\" (the Equations file of the run that saved the SLC file).\\\\n"
                           "   It is not read: the run works out the values of the coefficients from its data files.");
      termination::krwrn("in", 1);
    }
    const bool found = word("equations file =", 4, name) && !mslave::vars().isslave;
    if (found) {
      a.svef = true;
      krreps("cmf", cmrtok, root, name, errmes);
      kromsf(name, eqsuf, errmes);
      bool ok = false;
      std::string full(512, ' ');
      opflps(u.eqsun, "new", "header", trim(name), eqsuf, full, ok, errmes);
      if (!ok) {
        termination::status_stop(tag, "E-Could not open Equations file", termination::user_err_id, errmes);
        return false;
      }
      g.eqsfil = fixed_text::pad(trim(full), 512);
      lg.eqsop = true;
      kriefn(0, u.eqsun, "New Equations file is", errmes);
      std::int32_t rpun = 0;
      std::string st(termination::status_width, ' ');
      if (krrpt(rpun, st)) krfnrp("equations file", u.eqsun, errmes);
    } else {
      a.svef = false;
      if (!a.pgdsim && !a.s.usenwt) a.pgdoeq = false;
    }
    // The model's identity.
    std::string v;
    if (word("model =", 3, v)) a.model = fixed_text::pad(trim(v), 8);
    {
      bool f = false;
      std::int32_t i = 0;
      float r = 0;
      std::string c(20, ' ');
      cmpsc("version =", "i", 3, f, c, i, r, cm, errmes);
      if (f) a.vers = i;
    }
    std::int32_t number = 0;
    cmgnck("identifier =", number, cm, errmes);
    if (number > 0) {
      // The stored text after "identifier =" up to the end of the statement.
      const auto first = std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]);
      const auto lastc = cm.cmen[static_cast<std::size_t>(number - 1)];
      std::string text(cm.cmch.begin() + first - 1, cm.cmch.begin() + lastc);
      const auto eq = text.find('=');
      text = eq == std::string::npos ? std::string() : text.substr(eq + 1);
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
      if (!text.empty() && text.back() == ';') text.pop_back();
      a.modid = fixed_text::pad(trim(text).substr(0, std::min<std::size_t>(60, trim(text).size())), 60);
    }
    kr_output::kr_to_out("t", 0, " (Model is '" + trim(a.model) + "'.   Version number is " + std::to_string(a.vers) + ".)");
    if (!trim(a.modid).empty()) kr_output::kr_to_out("t", 0, " (Model identifier is\\\\b '" + trim(a.modid) + "'.)");
  }
  if (a.svef) {
    a.leqsf = static_cast<std::int32_t>(trim(g.eqsfil).size());
    const std::int32_t stem = a.leqsf - leqsuf;
    if (stem < 1) {
      termination::status_stop(tag, "E-EWK length error", termination::prog_err_id, errmes);
      return false;
    }
    std::string ewksuf(4, ' ');
    std::int32_t l = 0;
    krsuf("ewk", ewksuf, l, errmes);
    g.ewkfil = fixed_text::pad(trim(g.eqsfil).substr(0, static_cast<std::size_t>(stem)) + ewksuf, 512);
    if (!qgrun1::vars().usoebc) {
      // The identification headers of a new Equations file.
      const std::int32_t eq = u.eqsun;
      const bool ha = kb.programeqfilewritetype.view() == "ha";
      wrcref(eq, a.prognv, ha ? "header" : "unformatted", errmes);
      if (ha) history(eq, "eq4", a, errmes);
      std::string wt(kb.programeqfilewritetype.view());
      krflwt("wr", eq, wt, errmes);
      std::int32_t nb = 4;
      krflnb("wr", eq, nb, errmes);
      std::string pn(6, ' ');
      krprn(pn);
      quiet_string(eq, "XXPG", pn, "Program which created this Equations file", errmes);
      krwpri(eq, errmes);
      std::vector<std::int32_t> one{1};
      kb.putcv_write_log_report = false;
      putiv(eq, "XXVN", one, 1, 1, 1, 1, "Equations file Version number", errmes);
      kb.putcv_write_log_report = true;
      run_file_seal::mark(eq, errmes);
    }
  }
  if (qgrun1::vars().usoebc) a.lbcvf = static_cast<std::int32_t>(trim(g.bcvfil).size());
  return true;
}

// The CVL file of a run without simulation ("CVL file = <name> ;"). A
// simulating run ignores the statement. Returns false when the run stops.
bool cvl_file(qgondf_args& a, const krcm::cmf_store& cm, bool cmrtok, const std::string& root,
              termination::status_ref errmes) {
  std::string name(512, ' ');
  bool found = false;
  std::int32_t iv = 0;
  float rv = 0;
  cmpsc("cvl file =", "c", 4, found, name, iv, rv, cm, errmes);
  if (!found) return true;
  if (a.pgdsim) {
    kr_output::kr_to_out("t", 0, "\\\\n Ignoring request to write CVL file since are doing simulation.\\\\n");
    return true;
  }
  a.wrcvl = true;
  if (m_str::equals_text(trim(name), "yes")) name = fixed_text::pad("<cmf>", 512);
  krreps("cmf", cmrtok, root, name, errmes);
  kromsf(name, ".cvl", errmes);
  g.cvlfil = fixed_text::pad(trim(name) + ".cvl", 512);
  auto& slc = qgslc::vars();
  reserve(slc.slcun, "CVLUN ", errmes);
  kr_output::kr_to_out("t", 0, "\\\\n (Will write CVL file)");
  bool ok = false;
  opflpn(slc.slcun, trim(g.cvlfil), "new", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open CVL file", termination::user_err_id, errmes);
    return false;
  }
  std::string stamp(40, ' ');
  krtdc(stamp, errmes);
  file_type_headers(slc.slcun, stamp, "when CVL file created", errmes);
  return true;
}

// The Extrapolation Accuracy file, on request. Returns false when the run stops.
bool extrapolation_accuracy_file(const qgondf_args& a, const krcm::cmf_store& cm, bool iscmdf,
                                 termination::status_ref errmes) {
  char answer = 'n';
  if (iscmdf) {
    bool found = false;
    cmpsoc("extrapolation accuracy file =", 5, "yn", found, answer, cm, errmes);
    if (!found) answer = 'n';
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n Do you want an Extrapolation Accuracy file?  [y/N]  ");
    std::string choice(1, ' ');
    ansck(choice, " yn", errmes);
    answer = choice[0] == 'y' ? 'y' : 'n';
  }
  if (answer != 'y') return true;
  auto& u = qgun1::vars();
  std::string sfx(4, ' ');
  std::int32_t l = 0;
  krsuf("xac", sfx, l, errmes);
  g.slxfil = fixed_text::pad(g.slnstem + trim(sfx), 512);
  bool ok = false;
  opflpn(u.slxun, trim(g.slxfil), "new", "formatted", ok, errmes);
  if (!ok) {
    if (iscmdf) {
      termination::status_stop(tag, "E-Could not open XAC file", termination::user_err_id, errmes);
      return false;
    }
    kr_output::kr_to_out("t", 0, " (Not creating an Extrapolation Accuracy file)");
    return true;
  }
  qglg1::vars().slxop = true;
  auto line = [&](std::string_view text) { return fio::write_line(u.slxun, text) == 0; };
  bool written = true;
  if (a.s.extrap) {
    written = line("") && line(" Results shown in the extrapolation part of this file are");
    // One blank of the record, two before the first step number.
    std::string steps = "   ";
    for (std::int32_t k = 0; k < a.s.nmstsl; ++k) {
      if (k > 0) steps += ",  ";
      steps += std::to_string(a.s.mstsl[static_cast<std::size_t>(k)]) + "-step";
    }
    written = written && line(steps + "  and extrapolated results.");
    if (qgdebg::is_on(qgdebg::each_step_results)) written = written && line("") && line(" (Partial results from each step are also shown here.)");
  } else if (qgdebg::is_on(qgdebg::each_step_results)) {
    written = line("") && line(" (Partial results from each of the " + std::to_string(a.s.mstsl[0]) +
                               " steps are shown here.)");
  }
  if (!written) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, std::nullopt, u.slxun);
    return false;
  }
  kriefn(u.slxun, u.slxun, "This Extrapolation Accuracy file is", errmes);
  wrcref(u.slxun, a.prognv, "print", errmes);
  kriefn(0, u.slxun, "Extrapolation Accuracy file is", errmes);
  return true;
}

// The work files that hold simulation arrays out of memory when memory is
// shared. Returns false when the run stops.
bool low_memory_work_files(const qgondf_args& a, termination::status_ref errmes) {
  auto& mw = qgmemwf::vars();
  struct work_file {
    bool& use;
    bool& open;
    std::int32_t& unit;
    std::string& name;
    std::string_view desc, suffix, failure;
  };
  auto open_one = [&](const work_file& w) {
    w.open = false;
    if (!w.use) return true;
    reserve(w.unit, w.desc, errmes);
    w.name = fixed_text::pad(g.slnstem + std::string(w.suffix), 512);
    bool ok = false;
    opflpn(w.unit, trim(w.name), "new", "unformatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, w.failure, termination::user_err_id, errmes);
      return false;
    }
    w.open = true;
    return true;
  };
  if (!a.pgdsim) mw.usefgawk = false;
  const bool several = a.s.autacc || a.s.nsint > 1;
  const work_file fga{mw.usefgawk, mw.fgawkop, mw.fgawkun, mw.fgawkfil, "FGAWUN", ".fak",
                      "E-Unable to open FGA work file"};
  const work_file mv{mw.usemvwk, mw.mvwkop, mw.mvwkun, mw.mvwkfil, "MVWKUN", ".mvk", "E-Unable to open MV work file"};
  for (const work_file* w : {&fga, &mv}) {
    if (several) {
      if (!open_one(*w)) return false;
    } else {
      w->use = false;
      w->open = false;
    }
  }
  if (a.pgdsim) {
    const work_file sol1{mw.usesol1wk, mw.sol1wkop, mw.sol1wkun, mw.sol1wkfil, "SL1WKU", ".s1k",
                         "E-Unable to open SOL1 work file"};
    const work_file mst{mw.usemstsolwk, mw.mstsolwkop, mw.mstsolwkun, mw.mstsolwkfil, "MSTSLK", ".msk",
                        "E-Unable to open MSTSOL work file"};
    if (!open_one(sol1) || !open_one(mst)) return false;
    mw.cndwkfil = fixed_text::pad(g.slnstem + ".cdk", 512);
    const work_file sim{mw.usesimwk, mw.simwkop, mw.simwkun, mw.simwkfil, "SIMWK ", ".smk",
                        "E-Unable to open Simulation work file"};
    if (!open_one(sim)) return false;
  } else {
    mw.usesol1wk = mw.sol1wkop = mw.usemstsolwk = mw.mstsolwkop = mw.usesimwk = mw.simwkop = false;
    mw.cndwkfil.assign(512, ' ');
  }
  return true;
}

// What the phases of qgondf share: the stored Command file, the kind of run,
// the Command file's root name, and the Solution file's time stamp and the
// files that receive the copies of the model's and the Command file's texts.
struct ondf_run {
  const krcm::cmf_store& cm;
  bool iscmdf = false;
  bool cmrtok = false;
  std::string root;
  bool servant = false;
  std::string timestamp = std::string(40, ' ');
  std::vector<std::int32_t> copy_targets;
};

// The sizes of memory, the units of the run's files and the Command file's
// root name.
ondf_run start_run(qgondf_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  ondf_run r{.cm = cm};
  run_counts::vars().nioufl = 0;
  std::string st(termination::status_width, ' ');
  r.iscmdf = krcmdf(st);
  krbnf1("mmrli", a.mmi, errmes);
  krbnf1("mmrlr", a.mmr, errmes);
  krbnf1("mmrlch", a.mmc, errmes);
  krbnf1("mmrdr", a.mmrdr, errmes);
  reserve_units(errmes);
  std::string cmroot(512, ' ');
  std::int32_t lcmrot = 0;
  if (r.iscmdf) qgcmrt(r.cmrtok, cmroot, lcmrot, errmes);
  r.root = trim(cmroot);
  r.servant = mslave::vars().isslave;
  qgbas1::vars().slnfil = std::string_view();
  return r;
}

// A servant's SLC file: the SLC information its master prepared for it.
// Returns false when the run stops.
bool servant_slc_file(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (!a.pgdsim || !r.servant) return true;
  auto& slc = qgslc::vars();
  reserve(slc.slcun, "SLCUN ", errmes);
  g.slcfil = mslave::vars().thisslaveslcinfofile;
  bool ok = false;
  opflpn(slc.slcun, trim(g.slcfil), "old", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Could not open existing SlaveSLCFile", termination::prog_err_id, errmes);
    return false;
  }
  slc.slcop = true;
  return true;
}

// Which of the SLC, UDC and AVC files a simulation from a Command file
// produces. Returns false when the run stops.
bool companion_choices(qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (!a.pgdsim || !r.iscmdf || r.servant) return true;
  auto& slc = qgslc::vars();
  const krcm::cmf_store& cm = r.cm;
  bool produce = !slc.delnewslc;
  cmpyn("slc file", produce, "Will produce SLC file", "Will not produce SLC file", cm, errmes);
  slc.delnewslc = !produce;
  if (a.cl.udcset) {
    kr_output::kr_to_out("t", 0, "[Will produce UDC file (command line).]");
    a.wrudc = true;
  } else {
    cmpyn("udc file", a.wrudc, "Will produce UDC file", "Will not produce UDC file", cm, errmes);
  }
  cmpyn("avc file", a.wravc, "Will produce AVC file", "Will not produce AVC file", cm, errmes);
  // An SLC file deleted at the end of the run ("SLC file = no ;") is gone
  // before the averages are read from it.
  if (a.wravc && !(a.doslc && !slc.delnewslc && a.wrudc)) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Can only write AVC file if producing both SLC and UDC files.\\\\n");
    termination::status_stop(tag, "E-AVC/SLC/UDC problem", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// The new SLC (or CVL), UDC and AVC files beside the Solution file, with
// their history and file-type headers. Returns false when the run stops.
bool companion_files(qgondf_args& a, ondf_run& r, termination::status_ref errmes) {
  auto& slc = qgslc::vars();
  if (a.doslc && !r.servant) {
    g.slcfil = fixed_text::pad(g.slnstem + ".slc", 512);
    // An existing SLC file in use must not be the one about to be made; the
    // names are compared without regard to case, as the check asks.
    if (qgrun1::vars().usoebc && m_str::equals_text(trim(g.bcvfil), trim(g.slcfil))) {
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% You are using an old SLC file which has the same name\\\\n   as the one you are "
                           "about to create. Please change \\\\n          one of these names.");
      termination::status_stop(tag, "E-Old/new SLC name clash", termination::user_err_id, errmes);
      return false;
    }
    if (!open_companion(slc.slcun, "SLCUN ", trim(g.slcfil), "E-Unable to open new SLC file", a, errmes)) return false;
    slc.slcop = true;
    history(slc.slcun, "slc", a, errmes);
    r.copy_targets.push_back(slc.slcun);
  } else if (a.wrcvl) {
    wrcref(slc.slcun, a.prognv, "header", errmes);
    history(slc.slcun, "slc", a, errmes);
    r.copy_targets.push_back(slc.slcun);
  }
  if (a.wrudc) {
    g.udcfil = fixed_text::pad(g.slnstem + ".udc", 512);
    if (!open_companion(g.udcun, "UDCUN ", trim(g.udcfil), "E-Unable to open UDC file", a, errmes)) return false;
    r.copy_targets.push_back(g.udcun);
  }
  if (a.wravc) {
    g.avcfil = fixed_text::pad(g.slnstem + ".avc", 512);
    if (!open_companion(g.avcun, "AVCUN ", trim(g.avcfil), "E-Unable to open AVC file", a, errmes)) return false;
    r.copy_targets.push_back(g.avcun);
  }
  if (a.doslc && !r.servant) {
    file_type_headers(slc.slcun, r.timestamp, "when SL4 and SLC files created", errmes);
    // After the write type, which readers look for among the first headers.
    run_file_seal::mark(slc.slcun, errmes);
  }
  if (a.wrudc) file_type_headers(g.udcun, r.timestamp, "when SL4 and UDC files created", errmes);
  if (a.wravc) file_type_headers(g.avcun, r.timestamp, "when SL4 and AVC files created", errmes);
  return true;
}

// The result files of the run: the Solution file, the SLC, CVL, UDC and AVC
// files, and the texts copied into them. Returns false when the run stops.
bool result_files(qgondf_args& a, ondf_run& r, termination::status_ref errmes) {
  if (a.pgdsim) {
    if (!open_solution_file(a, r.cm, r.iscmdf, r.cmrtok, r.root, r.timestamp, errmes)) return false;
    r.copy_targets.push_back(qgun1::vars().slnun);
  }
  a.doslc = a.pgdsim;
  a.wrcvl = false;
  if (!servant_slc_file(a, r, errmes)) return false;
  if (!companion_choices(a, r, errmes)) return false;
  if (r.iscmdf && !r.servant && !cvl_file(a, r.cm, r.cmrtok, r.root, errmes)) return false;
  // The value routines write the coefficients they release to the CVL file.
  runfiles_hooks::call(runfiles_hooks::hooks().cvl_values, "cvl_values", a.wrcvl);
  if (!companion_files(a, r, errmes)) return false;
  return copies(a, r.iscmdf, r.copy_targets, errmes);
}

// The work files of a simulation: EWK and UWK names, the Extrapolation
// Accuracy file, the SWK and PWK files. Returns false when the run stops.
bool simulation_work_files(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (!a.pgdsim) return true;
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  std::string suf(4, ' ');
  std::int32_t l = 0;
  krsuf("ewk", suf, l, errmes);
  g.ewkfil = fixed_text::pad(g.slnstem + suf, 512);
  krsuf("uwk", suf, l, errmes);
  g.uwfil = fixed_text::pad(g.slnstem + suf, 512);
  lg.slxop = false;
  if (a.s.extrap || qgdebg::is_on(qgdebg::each_step_results)) {
    if (!extrapolation_accuracy_file(a, r.cm, r.iscmdf, errmes)) return false;
  }
  krsefo(false, errmes);
  krsuf("swk", suf, l, errmes);
  g.swkfil = fixed_text::pad(g.slnstem + suf, 512);
  bool ok = false;
  opflpn(u.swkun, trim(g.swkfil), r.servant ? "old" : "new", "unformatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open SWK file", termination::user_err_id, errmes);
    return false;
  }
  lg.swkop = true;
work_file_opened(u.swkun);
  krsuf("pwk", suf, l, errmes);
  g.pwkfil = r.servant ? mslave::vars().thisslavepwkfile : fixed_text::pad(g.slnstem + suf, 512);
  opflpn(u.pwkun, trim(g.pwkfil), r.servant ? "wro" : "new", "unformatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open PWK file", termination::user_err_id, errmes);
    return false;
  }
  lg.pwkop = true;
work_file_opened(u.pwkun);
  krsefo(true, errmes);
  return true;
}

// A run that writes no Display file does not take its name, but a "display
// file" statement that ends before the name is refused all the same, as every
// statement naming a file is; the statement is left untaken. Returns false
// when the run stops.
bool display_file_statement_named(const ondf_run& r, termination::status_ref errmes) {
  if (!r.iscmdf) return true;
  std::int32_t k = 0;
  cmgnck("display file =", k, r.cm, errmes);
  if (errmes.is_error()) return false;
  if (k == 0) return true;
  krcm::release_statement(r.cm, k);
  std::string name(512, ' ');
  std::int32_t next = 0;
  return file_name_word(name, k, 4, next, r.cm, errmes);
}

// The Display file, for a model with DISPLAY statements: named in the Command
// file (or after it), or asked for at the terminal. Returns false when the run
// stops.
bool display_file(qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (r.servant) return true;
  if (!a.pgdods || qgrun1::vars().usoebc) return display_file_statement_named(r, errmes);
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  if (r.iscmdf) {
    std::string name(512, ' ');
    bool found = false;
    std::int32_t iv = 0;
    float rv = 0;
    const krcm::cmf_store& cm = r.cm;
    cmpsc("display file =", "c", 4, found, name, iv, rv, cm, errmes);
    if (found) {
      krreps("cmf", r.cmrtok, r.root, name, errmes);
    } else if (r.cmrtok) {
      name = r.root + ".dis";
    } else {
      kr_output::kr_to_out("t", 0,
                           "\\\\n %% Display file name has not been specified.\\\\n (Put a statement of the form\\\\n  "
                           "\"display file = <file_name> ;\"\\\\n in your Command file.)");
      kr_output::kr_to_out("t", 0,
                           "(Alternatively, change Command file name suffix to \".CMF\".\\\\n Then Display file will "
                           "be given same root name as the Command file.)");
      termination::status_stop(tag, "E-Display file name not specified", termination::user_err_id, errmes);
      return false;
    }
    g.dspfil = fixed_text::pad(trim(name), 512);
    std::int32_t acrecl = 0;
    bool ok = false;
    opsfpn(u.dspun, trim(name), "new", "formatted", a.dsppw, acrecl, ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Display file not opened", termination::user_err_id, errmes);
      return false;
    }
  } else {
    kr_output::kr_to_out("t", 0, " Name of the Display file \\\\n ------------------------");
    std::int32_t acrecl = 0;
    bool ok = false;
    std::string used(512, ' ');
    std::int32_t lused = 0;
    opsfl(u.dspun, false, "", "new", "formatted", false, "", false, "", a.dsppw, acrecl, used, lused, false, ok,
          errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Display file not opened", termination::user_err_id, errmes);
      return false;
    }
    g.dspfil = fixed_text::pad(trim(used), 512);
  }
  lg.dspop = true;
  lg.kpdsp = true;
  // What it displays is kept though the run should end with an error.
  fio::keep_at_error_end(u.dspun);
  a.ldspf = static_cast<std::int32_t>(trim(g.dspfil).size());
  kriefn(0, u.dspun, "Display file is", errmes);
  kriefn(u.dspun, u.dspun, "This Display file is", errmes);
  wrcref(u.dspun, a.prognv, "print", errmes);
  std::int32_t w = u.dspun;
  krunit("w" + std::to_string(a.dsppw), w, errmes);
  std::int32_t rpun = 0;
  std::string st(termination::status_width, ' ');
  if (krrpt(rpun, st)) krfnrp("display file", u.dspun, errmes);
  ++run_counts::vars().nioufl;
  return true;
}

// The RDT file: up to 30 tries (a temporary name is new on each try). Returns
// false when the run stops.
bool rdt_file(qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  bool ok = false;
  for (int k = 0; k < 30 && !ok; ++k) {
    std::string name(512, ' ');
    if (a.pgdsim) {
      name = g.slnstem + ".rdt";
    } else if (r.iscmdf && r.cmrtok) {
      name = r.root + ".rdt";
    } else {
      krtmpn(".rdt", name, errmes);
    }
    g.rdtfil = fixed_text::pad(trim(name), 512);
    opflpn(g.rdtun, trim(name), "new", "header", ok, errmes);
  }
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open RDT file", termination::user_err_id, errmes);
    return false;
  }
  // A work file of this run only: an error stop removes it too.
  termination_types::set_file_handle(g.rdtun, "created", "delete");
  a.rdtop = true;
  return true;
}

// The assert-fail file beside the RDT file. Returns false when the run stops.
bool assert_fail_file(const ondf_run& r, termination::status_ref errmes) {
  std::string base = trim(g.rdtfil);
  if (base.size() >= 4 && base.substr(base.size() - 4) == ".rdt") base.resize(base.size() - 4);
  if (base.empty()) base = " ";
  std::string ending = "-assert-arith-fail";
  if (r.servant) {
    // A servant does calculation 2 or 3, or calculation 1 when the master
    // hands out the first of two (debug option 145).
    const std::int32_t k = mslave::vars().thisslavekmstsl;
    if (k < 1 || k > 3) {
      termination::status_stop(tag, "E-Unexpected ThisSlaveKMSTSL value", termination::prog_err_id, errmes);
      return false;
    }
    ending += "-ms" + std::to_string(k);
  }
  if (base.size() + ending.size() > 508) base.resize(508 - ending.size());
  g.assertfailfilename = fixed_text::pad(base + ending + ".har", 512);
  reserve(g.assertfailunit, "ASFLUN", errmes);
  bool ok = false;
  opflpn(g.assertfailunit, trim(g.assertfailfilename), "new", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open Assert Fail file", termination::user_err_id, errmes);
    return false;
  }
  // Kept at an error stop only once a failure is written to it (as at the
  // normal end).
  termination_types::set_file_handle(g.assertfailunit, "created", "delete");
  g.assertfailopen = true;
  // The assertion routines write the failures through the run-file block.
  auto& b = qgbas1::vars();
  b.assertfailunit = g.assertfailunit;
  b.assertfailfilename = trim(g.assertfailfilename);
  b.assertfailopen = true;
  return true;
}

// The IWK file of a simulation with subintervals or automatic accuracy, and
// the DWK file of the Gragg and midpoint methods (direct access). Returns
// false when the run stops.
bool step_work_files(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  if (a.pgdsim && (a.s.nsint > 1 || a.s.autacc || cmf_settings::vars().rnwterrend)) {
    std::string suf(4, ' ');
    std::int32_t l = 0;
    krsuf("iwk", suf, l, errmes);
    g.iwkfil = r.servant ? mslave::vars().thisslaveiwkfile : fixed_text::pad(g.slnstem + suf, 512);
    bool ok = false;
    opflpn(u.iwkun, trim(g.iwkfil), r.servant ? "wro" : "new", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Unable to open IWK file", termination::user_err_id, errmes);
      return false;
    }
    lg.iwkop = true;
    work_file_opened(u.iwkun);
  }
  const std::string method(fixed_text::trim_right(a.s.method));
  if (a.pgdsim && (method == "gragg" || method == "midpt")) {
    std::string suf(4, ' ');
    std::int32_t l = 0;
    krsuf("dwk", suf, l, errmes);
    g.dwkfil = fixed_text::pad(g.slnstem + suf, 512);
    bool ok = false;
    opdpfn(u.dwkun, trim(g.dwkfil), "new", "unformatted", 0, 0, a.usedoublec ? 2 * a.mmrdr : a.mmrdr, ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Unable to open DWK file", termination::user_err_id, errmes);
      return false;
    }
    lg.dwkop = true;
  }
  return true;
}

// The EWK and E2K work files of a model with equations. Returns false when
// the run stops.
bool equation_work_files(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (!a.pgdoeq) return true;
  if (a.ndewk || (a.s.autacc && !qgdebg::is_on(qgdebg::mc19_scaling))) {
    bool ok = false;
    opflpn(qgun1::vars().ewkun, trim(g.ewkfil), "new", "unformatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-EWK file not opened", termination::prog_err_id, errmes);
      return false;
    }
    qglg1::vars().ewkop = true;
  }
  auto& rc = run_counts::vars();
  if (rc.use2un) {
    std::string name(512, ' ');
    if (r.iscmdf && r.cmrtok) {
      name = r.root + ".e2k";
    } else {
      krtmpn(".e2k", name, errmes);
    }
    bool ok = false;
    opflpn(rc.e2kun, trim(name), "new", "unformatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-E2K file not opened", termination::prog_err_id, errmes);
      return false;
    }
    rc.e2kop = true;
  }
  return true;
}

// The subtotal work files of a simulation with subtotals. Returns false when
// the run stops.
bool subtotal_work_files(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (a.nsubto <= 0 || !a.pgdsim) return true;
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  const bool servant = r.servant;
  if (a.s.autacc || a.s.nsint > 1) {
    g.pnsfil = servant ? mslave::vars().thisslavepnsfile : fixed_text::pad(g.slnstem + ".pn0", 512);
    bool ok = false;
    opflpn(u.pnsun, trim(g.pnsfil), servant ? "wro" : "new", "unformatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Unable to open PNS work file", termination::user_err_id, errmes);
      return false;
    }
    lg.pnsop = true;
  }
  g.ensfil = servant ? mslave::vars().thisslaveensfile : fixed_text::pad(g.slnstem + ".en0", 512);
  bool ok = false;
  opflpn(u.ensun, trim(g.ensfil), servant ? "wro" : "new", "unformatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open ENS work file", termination::user_err_id, errmes);
    return false;
  }
  lg.ensop = true;
  work_file_opened(u.ensun);
  if (servant) {
    opflpn(u.sbtun, trim(mslave::vars().thisslavesbtfile), "old", "unformatted", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Unable to open SBT file", termination::user_err_id, errmes);
      return false;
    }
    lg.sbtop = true;
  }
  return true;
}

// The automatic-accuracy log: made empty now, appended to later. Returns
// false when the run stops.
bool accuracy_log(const qgondf_args& a, termination::status_ref errmes) {
  auto& rc = run_counts::vars();
  rc.doaal = false;
  rc.aalfil = std::string_view();
  if (!a.s.autacc || !a.pgdsim) return true;
  rc.doaal = true;
  rc.aalfil = g.slnstem + ".aal";
  std::int32_t aun = 0;
  reserve(aun, "AA1UN ", errmes);
  bool ok = false;
  opflpn(aun, trim(rc.aalfil.view()), "new", "formatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Could not open AAL file", termination::user_err_id, errmes);
    return false;
  }
  std::string st(termination::status_width, ' ');
  clseq(aun, "keep", st);
  krunit("end", aun, st);
  return true;
}

// Skipping the accurate run of a complementarity simulation: only a single
// Euler calculation over one subinterval without automatic accuracy may do
// without it. Returns false when the run stops.
bool accurate_run_skip(const qgondf_args& a, termination::status_ref errmes) {
  if (!cmf_settings::vars().cpskac) return true;
  const bool one_euler = a.pgdsim && a.s.nmstsl == 1 && a.s.nsint == 1 && !a.s.autacc &&
                         fixed_text::trim_right(a.s.method) == "euler";
  if (one_euler) return true;
  kr_output::kr_to_out("t", 0,
                       "\\\\n \"complementarity do_acc_run = no ;\" is only allowed\\\\n  if are doing single "
                       "multi-step Euler solve over one\\\\n  subinterval without automatic accuracy. Since this\\\\n  "
                       "not the case here, will not continue.");
  krmanref::manreftt("krd3.16.5.6", "[See section 16.5.6 of KRD-3.]", errmes);
  termination::status_stop(tag, "E-Problem setting up not to do accurate run", termination::user_err_id, errmes);
  return false;
}

// Memory sharing: dropped where it has no use, refused where it cannot work,
// and the simulation arrays it sends to work files. Returns false when the
// run stops.
bool memory_sharing(const qgondf_args& a, termination::status_ref errmes) {
  auto& mw = qgmemwf::vars();
  if (!a.pgdsim && !a.svef && (mw.csshm || mw.nzshm)) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n [Memory sharing not relevant since not doing simulation or saving Equations file.]");
    mw.csshm = false;
    mw.nzshm = false;
  }
  if (mw.nzshm && a.pgdsim && a.svef) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% When sharing memory, cannot save an Equations file\\\\n  and do a simulation on the "
                         "same run. \\\\n Please choose one or the other.");
    termination::status_stop(tag, "E-Sharing memory. Do sim or save Eq file (not both)", termination::user_err_id,
                             errmes);
    return false;
  }
  if ((mw.csshm || mw.nzshm) && qgrun1::vars().usoebc) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Cannot share memory when use existing Eq and BCV files.");
    termination::status_stop(tag, "E-Sharing memory not compatible with old EQ,BCV files", termination::user_err_id,
                             errmes);
    return false;
  }
  mw.usefgawk = mw.usemvwk = mw.usesol1wk = mw.usemstsolwk = mw.usesimwk = mw.nzshm;
  return low_memory_work_files(a, errmes);
}

// The Current Step Subtotals work file of a model with complementarities.
// Returns false when the run stops.
bool current_step_subtotals_file(qgondf_args& a, termination::status_ref errmes) {
  a.cstsop = false;
  a.cstsun = 0;
  if (!a.pgdocp || !a.pgdsim) return true;
  reserve(a.cstsun, "CSTSUN", errmes);
  bool ok = false;
  opflpn(a.cstsun, g.slnstem + ".css", "new", "unformatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open Current Step Subtotals work file", termination::user_err_id,
                             errmes);
    return false;
  }
  a.cstsop = true;
  return true;
}

// The dump file of the cumulative results of every step, on debug request.
// Returns false when the run stops.
bool cumulative_dump_file(const qgondf_args& a, const ondf_run& r, termination::status_ref errmes) {
  if (!r.iscmdf || r.servant) return true;
  auto& r1 = qgrun1::vars();
  r1.dumpcuvallsteps = qgdebg::is_on(qgdebg::dump_coefficients_each_step);
  if (!r1.dumpcuvallsteps) return true;
  std::string base;
  if (a.pgdsim) {
    base = trim(qgbas1::vars().slnfil.view());
    std::string sfx(4, ' ');
    std::int32_t l = 0;
    krsuf("sln", sfx, l, errmes);
    kromsf(base, trim(sfx), errmes);
  } else {
    base = trim(krbas1::vars().cmdfil.view());
    kromsf(base, ".cmf", errmes);
  }
  base = trim(base);
  if (base.empty()) base = " ";
  r1.dumpcuvallstepsfile = base + "-DumpCUV.har";
  reserve(r1.dumpcuvallstepsunit, "DCUVAS", errmes);
  bool ok = false;
  opflpn(r1.dumpcuvallstepsunit, trim(r1.dumpcuvallstepsfile.view()), "new", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open DumpCUVAllSteps file", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// Subtotals and Newton's method cannot go together: the combination is the
// user's, refused once the method is known and before any file of the run
// is made. Returns false when the run stops.
bool subtotals_with_newton(const qgondf_args& a, termination::status_ref errmes) {
  if (errmes.is_error() || a.nsubto <= 0 || !a.s.usenwt) return !errmes.is_error();
  kr_output::kr_to_out("t", 0,
                       "\\\\n %% Subtotals cannot be computed in a run that uses Newton's method\\\\n"
                       "   (\"method = newton ;\" or option NWT): leave out one or the other.");
  termination::status_stop(tag, "E-Subtotals and Newton's method not compatible", termination::user_err_id, errmes);
  return false;
}

}  // namespace

new_files_state& vars() { return g; }

void qgondf(qgondf_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  ondf_run r = start_run(a, cm, errmes);
  sim_settings::read_settings(a.pgdoeq, a.pgdsim, r.iscmdf, a.cl, a.s, r.cm, errmes);
  if (!subtotals_with_newton(a, errmes)) return;
  if (!equations_files(a, r.cm, r.iscmdf, r.cmrtok, r.root, errmes)) return;
  if (!result_files(a, r, errmes)) return;
  if (!simulation_work_files(a, r, errmes)) return;
  if (!display_file(a, r, errmes)) return;
  // The files of the steps are opened without their echo.
  krsefo(false, errmes);
  if (!rdt_file(a, r, errmes)) return;
  if (!assert_fail_file(r, errmes)) return;
  if (!step_work_files(a, r, errmes)) return;
  if (!equation_work_files(a, r, errmes)) return;
  krsefo(true, errmes);
  sim_settings::late_settings(a.s);
  qglg1::vars().kpeqs = qgrun1::vars().usoebc;
  if (!subtotal_work_files(a, r, errmes)) return;
  if (!accuracy_log(a, errmes)) return;
  if (!accurate_run_skip(a, errmes)) return;
  if (!memory_sharing(a, errmes)) return;
  if (!current_step_subtotals_file(a, errmes)) return;
  if (!cumulative_dump_file(a, r, errmes)) return;
  if (qgrun1::vars().usoebc && a.wrsvi) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.");
    termination::status_stop(tag, "E-WRSVI,USOEBC incompatible", termination::user_err_id, errmes);
    return;
  }
  qgrun1::vars().nsint = a.s.nsint;
}

}  // namespace new_files
