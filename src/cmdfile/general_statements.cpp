#include "cmdfile/general_statements.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/program_identity.h"
#include "base/text_scan.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "startup/clocks.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/log_files.h"
#include "startup/unit_pool.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgbas1.h"
#include "tables/qgclospluszeros.h"
#include "tables/qgrun1.h"

namespace {

constexpr std::string_view tag = "QGOPCF";
// Width of file names taken from statements.
constexpr std::size_t name_width = 512;

// The Command file in memory, as the statement-access routines take it.
struct cmf_store {
  std::int32_t mmcmch;
  std::span<const char> cmch;
  std::int32_t mmcm;
  std::span<std::int32_t> cmst;
  std::span<const std::int32_t> cmen;
  std::int32_t ncm;
};

void say(std::string_view message) { kr_output::kr_to_out_1("t", 0, std::string(message)); }

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// 'keyword = value ;' read as a word of the given width.
bool read_word(const cmf_store& cm, std::string_view keyword, std::int32_t wrdno, std::string& word,
               termination::status_ref errmes) {
  bool found = false;
  std::int32_t ival = -1;
  float rval = -1.0f;
  cmpsc(keyword, "c", wrdno, found, word, ival, rval, cm.mmcmch, cm.cmch, cm.mmcm, cm.cmst, cm.cmen, cm.ncm,
        errmes);
  return found;
}

// The LOG file that the Command file (or, in a servant run, the master) asks
// for: opened on a new unit and made the LOG. Returns false when the run was
// stopped (or a routine called reported an error).
bool open_log_file(const cmf_store& cm, bool cmrtok, const std::string& root, std::string_view prognv,
                   bool& tlogop, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  auto& kb = krbas1::vars();

  bool has_log_file = false;
  {
    std::string name(name_width, ' ');
    has_log_file = read_word(cm, "log file", 4, name, st.text);
    if (st.failed()) return false;
    kb.logfil = fixed_text::text<name_width>(name);
  }
  std::string log_only(name_width, ' ');
  const bool has_log_only = read_word(cm, "log only", 4, log_only, st.text);
  if (st.failed()) return false;

  if (has_log_file && has_log_only) {
    say(R"(\\n "LOG FILE =" and "LOG ONLY =" cannot both occur.)");
    termination::error_stop(tag, errmes.view(), termination::inp_non_recov_err_id);
    return false;
  }

  const bool servant = mslave::vars().isslave;
  char choice = 'b';
  std::string name(name_width, ' ');
  if (servant) {
    name = mslave::vars().thisslavelogfile;
  } else if (has_log_file) {
    name = std::string(kb.logfil.view());
  } else if (has_log_only) {
    name = log_only;
    choice = 'l';
  } else {
    return true;
  }
  name.resize(name_width, ' ');

  char mode = ' ';
  std::int32_t current_unit = 0;
  krlog(mode, current_unit, st.text);
  if (st.failed()) return false;
  if (!tlogop && mode != 'n') {
    say(R"(\\n %% LOG file command invalid since a log file is already open..)");
    termination::status_stop(tag, "E-Log command invalid", termination::user_err_id, errmes);
    return false;
  }

  std::int32_t unit = 0;
  std::string description = "LOGUN ";
  kruni2("new", unit, description, st.text);
  if (st.failed()) return false;

  say(choice == 'b' ? R"(\\n (Writing output to log file, and also to the terminal.))"
                    : R"(\\n (Writing output to log file only.))");

  krreps("cmf", cmrtok, root, name, st.text);
  if (st.failed()) return false;

  const std::string_view given = fixed_text::trim_right(name);
  if (!servant && equals_ignoring_case(given, "yes")) {
    if (!cmrtok) {
      say(choice == 'b'
              ? R"(\\n %% "log file = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)"
              : R"(\\n %% "log only = yes ;" statement not allowed\\n    because Command file name does not end with ".CMF".)");
      termination::status_stop(tag, R"(E-"Log=yes" problem)", termination::user_err_id, errmes);
      return false;
    }
    name = root + ".log";
    name.resize(name_width, ' ');
  }

  bool openok = false;
  opflpn(unit, trimmed(name), "nwk", "formatted", openok, st.text);
  if (st.failed()) return false;
  if (!openok) {
    termination::status_stop(tag, "E-Unable to open log file", termination::user_err_id, errmes);
    return false;
  }

  const std::string mode_letter(1, choice);
  if (tlogop) {
    // The temporary LOG of start-up goes into the new file, so that nothing
    // printed so far is lost; it already carries the header lines.
    krplog(unit, st.text);
    if (st.failed()) return false;
    krslog(true, unit, mode_letter, st.text);
    if (st.failed()) return false;
  } else {
    krslog(true, unit, mode_letter, st.text);
    if (st.failed()) return false;
    std::string when(40, ' ');
    krtdc(when, st.text);
    if (st.failed()) return false;
    std::string release(70, ' ');
    relinf(release, st.text);
    if (st.failed()) return false;
    kr_output::kr_to_out("f", unit, R"(\\n This KORAMEL log file was created )", trimmed(when),
                         R"( by the program\\n  )", trimmed(prognv), R"(\\n )",
                         R"(which accesses some of the routines in the KORAMEL software release\\n  )",
                         trimmed(release), R"(\\n)");
  }
  tlogop = false;
  return true;
}

// "CPU = yes|each-action|no ;": report CPU times, and for each action.
bool cpu_statement(const cmf_store& cm, bool& rcpu, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  std::string word(32, ' ');
  const bool found = read_word(cm, "CPU", 3, word, st.text);
  if (st.failed()) return false;
  if (!found) return true;
  qbtrcs(word, "LOWER", st.text);
  if (st.failed()) return false;
  const std::string w = trimmed(word);
  auto& run = qgrun1::vars();
  if (w == "yes" || w == "ye" || w == "y") {
    rcpu = true;
    say(" [Reporting CPU times]");
  } else if (w == "no" || w == "n") {
    rcpu = false;
  } else if (!w.empty() && w[0] == 'e') {
    run.rcpueachact = true;
    rcpu = true;
    say(" [Reporting CPU times]");
  } else {
    termination::status_stop(tag, "E-Unexpected word \"" + w + "\" after \"CPU =\" in Command file",
                             termination::user_err_id, errmes);
    return false;
  }
  if (!w.empty() && w[0] == 'n') say(" [Not reporting CPU times]");
  if (run.rcpueachact) say(" [Reporting CPU times for each action]");
  return true;
}

// The kind of run and its reporting: "simulation", "NIR", "CPU", the
// withdrawn "NSC" and "NSE", and "EAA".
bool kind_of_run(const cmf_store& cm, bool& itref, bool& rcpu, bool& tnsm, krrun::field_ref ceaa,
                 termination::status_ref errmes) {
  termination::inner_status st(errmes);

  bool found = false;
  char letter = ' ';
  cmpsoc("simulation", 3, "ynap", found, letter, cm.mmcmch, cm.cmch, cm.mmcm, cm.cmst, cm.cmen, cm.ncm, st.text);
  if (st.failed()) return false;
  if (found) {
    switch (letter) {
      case 'y':
        tnsm = false;
        say(R"(\\n (Doing a simulation.))");
        break;
      case 'n':
        tnsm = true;
        say(R"(\\n (Not doing a simulation.))");
        break;
      case 'a':
        qgclospluszeros::vars().solnisclosurepluszeros = true;
        say(R"(\\n (Creating SLC and SL4 files for closure analysis.))");
        break;
      case 'p':
        qganalpolclosure::vars().analysepolclosure = true;
        say(R"(\\n (Creating SLC and SL4 files for analysis of Policy closure.))");
        break;
      default:
        break;
    }
  }

  // "NIR = yes" asks for no iterative refinement: it works on the negation.
  bool no_refinement = !itref;
  cmpyn("NIR", no_refinement, "Not doing iterative refinement of solutions",
        "Doing iterative refinement of solutions", cm.mmcmch, cm.cmch, cm.mmcm, cm.cmst, cm.cmen, cm.ncm, st.text);
  if (st.failed()) return false;
  itref = !no_refinement;

  if (!cpu_statement(cm, rcpu, st.text)) return false;

  // "NSC" and "NSE" are refused whatever they ask for.
  std::string word(name_width, ' ');
  const bool has_nsc = read_word(cm, "NSC", 3, word, st.text);
  if (st.failed()) return false;
  const bool has_nse = read_word(cm, "NSE", 3, word, st.text);
  if (st.failed()) return false;
  if (has_nsc || has_nse) {
    say(R"(\\n %% The statements "NSC = yes|no ;" and "NSE = yes|no ;"\\n  are no longer available.)");
    krmanref::manreftt("krd3.14.4", "[See section 14.4 of KRD-3.]", st.text);
    if (st.failed()) return false;
    termination::status_stop(tag, "E-NSC/NSE statements no longer available", termination::user_err_id,
                             errmes);
    return false;
  }

  found = false;
  letter = ' ';
  cmpsoc("EAA", 3, "yn", found, letter, cm.mmcmch, cm.cmch, cm.mmcm, cm.cmst, cm.cmen, cm.ncm, st.text);
  if (st.failed()) return false;
  if (found) {
    ceaa.set(std::string(1, letter));
    say(letter == 'y' ? R"(\\n (Echoing all activity.))" : R"(\\n (Not echoing all activity.))");
  }
  return true;
}

}  // namespace

void qgopcf(std::string_view caller, std::int32_t& /*reqf*/, bool& /*kzc1*/, bool& /*kzc2*/, bool& rcpu,
            bool& /*rupiv*/, bool& itref, std::int32_t& /*dsppw*/, std::int32_t& /*dsppl*/,
            std::int32_t& /*dspdec*/, bool& /*dsalls*/, bool& /*wtalls*/, krrun::field_ref /*wtmo*/,
            bool& /*wrnens*/, std::int32_t mmcmch, std::span<const char> cmch, std::int32_t mmcm,
            std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, std::int32_t ncm,
            std::string_view prognv, bool& /*dspanp*/, bool& /*dspoim*/, bool& /*d1drow*/, bool& /*neltx*/,
            bool& /*scshm*/, bool& /*svef*/, bool& /*tneq*/, bool& /*tnds*/, bool& /*tnwr*/, bool& /*tnud*/,
            bool& tnsm, krrun::field_ref ceaa, bool& /*use48*/, bool& tlogop, bool& /*tnas*/,
            bool& /*usenwt*/, bool& /*nwtyes*/, bool& /*nwtask*/, krrun::field_ref /*tssl*/,
            krrun::field_ref /*tsup*/, bool& /*suvfi*/, bool& /*sh0xok*/, bool& /*dolev*/, bool& /*wrcli*/,
            krrun::field_ref /*clifil*/, bool& /*wrsvi*/, krrun::field_ref /*svifil*/, bool& /*wrcdi*/,
            krrun::field_ref /*cdifil*/, bool& /*wrsmz*/, krrun::field_ref /*smzfil*/, bool& /*randst*/,
            bool& /*serqvt*/, bool& /*cpalsc*/, bool& /*cprpsc*/, std::int32_t& /*cpstar*/,
            bool& /*cprsar*/, float& /*cpslmf*/, bool& /*cpsbef*/, bool& /*cpskac*/, bool& /*autshk*/,
            bool& /*stsgse*/, bool /*offer_csshm*/, krrun::field_ref /*cpapproxassubtotset*/,
            bool& /*cpsubtotonapprox*/, bool& /*ludecomposetranspose*/, bool& /*nopostsimprocessing*/,
            bool /*ismastersetcommandline*/, std::int32_t /*numberslavessetcommandline*/,
            krrun::field_ref /*keepaddingrupivcmffile*/, krrun::field_ref /*modifypivotinfocmffile*/,
            termination::status_ref errmes) {
  const std::string who = trimmed(caller);
  if (who != "qg" && who != "mv") {
    termination::status_stop(tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }
  const cmf_store cm{mmcmch, cmch, mmcm, cmst, cmen, ncm};

  bool cmrtok = false;
  std::string root(qgbas1::value_width, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  root.resize(static_cast<std::size_t>(lroot));

  if (!open_log_file(cm, cmrtok, root, prognv, tlogop, errmes)) return;
  if (!kind_of_run(cm, itref, rcpu, tnsm, ceaa, errmes)) return;
  // Still to be visited here, in this order, once their routines exist: the
  // program switches and display settings; Newton reporting, results and
  // information files; the data checks; complementarity; solving (LU and
  // sparse-solver choices); the run-wide switches; the MA48 pivot choices;
  // Header Array versions, homogeneity and threads. Until then the arguments
  // for them are left as they came in.
}
