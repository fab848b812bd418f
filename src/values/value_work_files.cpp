// Coefficient-value work files and the element work file.
#include "values/value_work_files.h"

#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/krbas1.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_root.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "runfiles/new_files.h"
#include "runfiles/qgslc.h"
#include "startup/direct_records.h"
#include "startup/file_close.h"
#include "startup/file_direct.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"
#include "values/coefficient_storage.h"
#include "values/values_hooks.h"

namespace value_work_files {

namespace {

// Moves coefficient values between storage and Header Array files, and builds a direct-access file
// of set element names. qgrwcv picks the file by cfhtp and act, opens or repositions it, runs one
// filtered loop over the coefficients, then closes the file or restores its position. Writing the
// update file sets the caller's uwkop and reading it back clears it, so the write comes first.
// qgrfe is independent of that: it reads the names into memory and writes one record per element.
// Both work from the shared tables of qbqgcom1.
constexpr std::string_view rwcv_tag = "QGRWCV";

using table_store::at;

// Zero-pads to at least four characters: 17 gives "0017", while 12345 stays at five. Writing and
// reading both build the header here, so a coefficient is found again by its number.
std::string four_digits(std::int32_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

// Reads a character header of strings of width w into the table's fixed texts.
template <std::size_t W>
void read_texts(std::int32_t unit, std::string_view header, std::vector<fixed_text::text<W>>& out, std::int32_t n,
                termination::status_ref errmes) {
  // The strings arrive as one flat block of n times W characters and are then cut up, string k
  // starting at k * W. The table must already hold n entries, as it is not resized here.
  std::vector<char> buf(static_cast<std::size_t>(n) * W, ' ');
  std::string lname(70, ' ');
  getcvc(unit, header, buf, static_cast<std::int32_t>(W), n, 1, n, static_cast<std::int32_t>(W), lname, errmes);
  for (std::int32_t k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = std::string_view(&buf[k * W], W);
}

void read_letters(std::int32_t unit, std::string_view header, std::vector<char>& out, std::int32_t n,
                  termination::status_ref errmes) {
  std::string lname(70, ' ');
  getcvc(unit, header, out, 1, n, 1, n, 1, lname, errmes);
}

}  // namespace

void qgrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint,
            std::int32_t kmstsl, bool& uwkop, bool usecsnud, termination::status_ref errmes) {
  kr_callinfo::guard g(rwcv_tag);
  // The file kinds: 'u' is the update work file, 'U' the UC5/6/7 file, which can only be written,
  // and 'b' the interval work file, whose place is taken by an SLC file when reading for
  // subinterval 1.
  if (cfhtp != 'u' && cfhtp != 'U' && cfhtp != 'b') {
    termination::status_stop(rwcv_tag, std::string("E-Unexpected CFHTP: ") + cfhtp, termination::prog_err_id, errmes);
    return;
  }
  if (cfhtp == 'b' && act == 'w' && ksint == 1) {
    termination::status_stop(rwcv_tag, "E-Should not be called here", termination::prog_err_id, errmes);
    return;
  }
  if (cfhtp == 'U' && act != 'w') {
    termination::status_stop(rwcv_tag, std::string("E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=") + act,
                             termination::prog_err_id, errmes);
    return;
  }
  if (act != 'w' && act != 'r') {
    termination::status_stop(rwcv_tag, "E-Unexpected ACT", termination::prog_err_id, errmes);
    return;
  }
  auto& c = qbqgcom1::vars();
  // For 'U' this is replaced by a newly assigned unit and cfhun is not used; for the other kinds
  // it stays the caller's unit.
  std::int32_t unit = cfhun;
  std::string ucname(512, ' ');
  if (cfhtp == 'U') {
    std::string desc = "UC567 ";
    kruni2("new", unit, desc, errmes);
    qgbas1::getucxfilename(kmstsl, ksint, ucname, errmes);
    bool ok = false;
    opflpn(unit, fixed_text::trim(ucname), "new", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(rwcv_tag, "E-Error opening UC567 file: " + std::string(fixed_text::trim(ucname)),
                               termination::user_err_id, errmes);
      return;
    }
  }
  const bool from_slc = cfhtp == 'b' && act == 'r' && ksint == 1;
  // The unit number decides whether the pre-sim values come from the SLC file this run has open or
  // from an old one, and with it how the file is positioned before and after.
  const bool current_slc = from_slc && cfhun == qgslc::vars().slcun;
  std::string slcname;
  const std::int32_t numcs = c.numcs;
  if (from_slc) {
    if (current_slc) {
      // The name has to be fetched while the file is still open on the unit; it serves both the
      // reopening for reading here and the one after the loop.
      slcname = fio::name_of(cfhun).value_or("");
      kr_output::kr_to_out("t", 0, "\n (Reading pre-sim values from the current SLC file.)");
      clfile(cfhun, "keep", errmes);
      bool ok = false;
      opflpn(cfhun, slcname, "old", "header", ok, errmes);
      if (!ok) {
        termination::status_stop(rwcv_tag, "E-Unable to re-open current SLC file", termination::user_err_id, errmes);
        return;
      }
      read_letters(cfhun, "CSCL", *c.cscalc, numcs, errmes);
    } else {
      kr_output::kr_to_out("t", 0, "\n (Reading pre-sim values from the old SLC file.)");
      krrew(cfhun, errmes);
      if (c.numrd > 0) {
        read_letters(cfhun, "RDTX", *c.rdtxor, c.numrd, errmes);
        read_texts(cfhun, "RDLN", *c.rdlnm, c.numrd, errmes);
      }
      // This overwrites the shared cscalc table with the letters stored in the file, and the loop
      // below relies on them to know which coefficients to skip.
      read_letters(cfhun, "CSCL", *c.cscalc, numcs, errmes);
    }
  }

  std::string eha(5, ' ');
  std::string st(70, ' ');
  // The setting is saved in eha and switched off for the transfer. Each failed open between here
  // and the end of the loop puts it back before stopping, so a new exit in that stretch must do so
  // too.
  kreha(eha, st);
  krseha("off", st);
  if (cfhtp == 'u' && act == 'w') {
    kr_output::kr_to_out("t", 0, "\n (Writing the Update Work file.)");
    // Echo is silenced just for the open and then returned to its earlier state, before the result
    // is tested, so the failure path has it restored as well.
    const bool echo = krefo(st);
    krsefo(false, st);
    bool ok = false;
    opflpn(cfhun, cfhfil, "new", "header", ok, errmes);
    krsefo(echo, st);
    if (!ok) {
      krseha(fixed_text::trim(eha), st);
      termination::status_stop(rwcv_tag, "E-Unable to open UW file", termination::user_err_id, errmes);
      return;
    }
    uwkop = true;
    new_files::work_file_opened(cfhun);
  } else if (cfhtp == 'u') {
    kr_output::kr_to_out("t", 0, "\n (Reading the Update Work file.)");
    krrew(cfhun, errmes);
  } else if (cfhtp == 'U') {
    kr_output::kr_to_out("t", 0, "\n (Writing the UC5/6/7 file.)");
  } else if (cfhtp == 'b' && act == 'w') {
    kr_output::kr_to_out("t", 0, "\n (Writing the Interval Work file.)");
    // The interval file is made afresh at each write: the file on the unit is deleted and a new
    // one opened under cfhfil, so no headers from an earlier subinterval remain.
    clfile(cfhun, "delete", errmes);
    bool ok = false;
    opflpn(cfhun, cfhfil, "new", "header", ok, errmes);
    if (!ok) {
      krseha(fixed_text::trim(eha), st);
      termination::status_stop(rwcv_tag, "E-Unable to open UW file", termination::user_err_id, errmes);
      return;
    }
  } else if (!from_slc) {
    kr_output::kr_to_out("t", 0, "\n (Reading the Interval Work file.)");
    krrew(cfhun, errmes);
  }

  for (std::int32_t cs = 1; cs <= numcs; ++cs) {
    const bool mapping = at(c.csmpdm, cs) > 0;
    // With usecsnud, coefficients not marked 'y' in csnud are skipped, except mappings in a 'b'
    // transfer. A mapping marked 'n' is thus carried in the interval file but left out of the
    // update file. Write and read should be called with the same usecsnud, or the read asks for
    // headers that the write skipped.
    if (usecsnud && !(mapping && cfhtp == 'b') && at(c.csnud, cs) != 'y') continue;
    if (from_slc && at(c.cscalc, cs) == 'n') continue;
    if (cfhtp == 'U' && at(c.csiufm, cs) != 'y') continue;
    if (at(c.csow, cs) || at(c.cspostsim, cs) == 'y') continue;
    const std::string header = four_digits(cs);
    if (act == 'w') {
      // The UC file takes the updated values; the other two kinds take the current values.
      coefficient_storage::write_values(cfhtp == 'U' ? "uc" : "cs", cs, unit, header, at(c.csnam, cs).view(), errmes);
    } else {
      coefficient_storage::read_values(cs, unit, header, false, "nnnn", errmes);
    }
  }
  krseha(fixed_text::trim(eha), st);

  // The update file serves one read: it is deleted afterwards unless the debugging switch keeps
  // work files, and uwkop goes back to false.
  if (cfhtp == 'u' && act == 'r') {
    clfile(cfhun, qgdebg::is_on(qgdebg::keep_work_files) ? "keep" : "delete", errmes);
    uwkop = false;
  } else if (current_slc) {
    // The current SLC file was reopened at its start for reading, so it is opened once more and
    // moved to its end, where further output has to go. Without this step the unit would be left
    // positioned among the arrays already stored.
    clfile(cfhun, "keep", errmes);
    bool ok = false;
    opflpn(cfhun, slcname, "wro", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(rwcv_tag, "E-Unable to open current SLC file for repositioning",
                               termination::prog_err_id, errmes);
      return;
    }
    bool endok = false;
    endseq(cfhun, "header", endok, errmes);
    if (!endok) {
      termination::status_stop(rwcv_tag, "E-Could not go to end of SLC file", termination::prog_err_id, errmes);
      return;
    }
  } else if (cfhtp == 'U') {
    // Closes the file and ends the use of the unit that kruni2 assigned above.
    clfile(unit, "keep", errmes);
    krunit("end", unit, errmes);
  }
}

std::string el2_file_name(termination::status_ref errmes) {
  bool cmrtok = false;
  std::string root(512, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  // The root is blank-padded, so it is cut to lroot characters before the suffix is added. This
  // name is returned without checking whether such a file exists.
  if (cmrtok && lroot > 0) return root.substr(0, static_cast<std::size_t>(lroot)) + ".el2";
  // Without a root, the first free number is taken: if trov1.el2 and trov2.el2 exist, the result
  // is trov3.el2.
  for (int k = 1;; ++k) {
    std::string name = "trov" + std::to_string(k) + ".el2";
    if (!fio::exists(name)) return name;
  }
}

namespace {

constexpr std::string_view rfe_tag = "QGRFE";

// Says which element work file could not be made and why: what stands under
// its name when that is a folder, and the system's reason, as the file layer
// gave it for the open on the unit.
void say_element_file_not_made(std::int32_t unit, const std::string& name) {
  using kr_output::out;
  out(R"(\\n %% UNABLE TO CREATE NEW FILE \\b')" + name + "'.");
  out("  This is the run's element work file, which the run makes at its start and");
  out("  removes again before the simulation begins.");
  struct stat st {};
  // This looks at the path after the open has failed and affects the message alone; a failed stat
  // simply leaves out the folder hint.
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    out("  A folder of that name stands there: no file can take its name. Move or");
    out("  rename the folder, and run the program again.");
  }
  const std::string why = fio::last_message(unit);
  // An empty reason leaves the text already in iomsgstring untouched.
  if (!why.empty()) krbas1::vars().iomsgstring = why;
  krtios(0);
}

}  // namespace

void qgrfe(std::int32_t axtun, std::int32_t& el2un, termination::status_ref errmes) {
  kr_callinfo::guard g(rfe_tag);
  auto& c = qbqgcom1::vars();
  std::string desc = "EL2UN ";
  kruni2("new", el2un, desc, errmes);
  // The name is fixed once and reused in the failure report, since a second search could give a
  // different one.
  const std::string name = el2_file_name(errmes);
  std::string st(70, ' ');
  krsefo(false, st);
  bool ok = false;
  opdir(el2un, name, "new", "unformatted", el2_record, 0, 0, ok, errmes);
  krsefo(true, st);
  if (!ok) {
    say_element_file_not_made(el2un, name);
    termination::status_stop(rfe_tag, "E-EL2UN not open", termination::user_err_id, errmes);
    return;
  }
  std::string lname(70, ' ');
  // One entry per set: the 1-based record at which its elements start, both in the name arrays and
  // in the file written below.
  std::vector<std::int32_t> elad(static_cast<std::size_t>(c.numst), 0);
  if (c.numst > 0) {
    std::int32_t nr = 0, nc = 0;
    getivn(axtun, "ELAD", elad, c.numst, 1, nr, nc, lname, errmes);
  }
  std::int32_t nrec = 0;
  for (std::int32_t s = 1; s <= c.numst; ++s) {
    // Only sets marked 'f' in stelst count towards the total: two such sets of sizes 3 and 2
    // beside an unmarked one of size 4 give 5 records.
    if (at(c.stelst, s) == 'f') nrec += at(c.stszub, s);
  }
  // Keeps the buffers non-empty and the string ranges 1 to nrec valid when no set contributes
  // elements; tpstel is then 1 as well.
  if (nrec < 1) nrec = 1;
  std::vector<char> shortn(static_cast<std::size_t>(nrec) * 12, ' ');
  std::vector<char> longn(static_cast<std::size_t>(nrec) * 40, ' ');
  getcvc(axtun, "STEL", shortn, 12, nrec, 1, nrec, 12, lname, errmes);
  getcvc(axtun, "LSTL", longn, 40, nrec, 1, nrec, 40, lname, errmes);
  mvinc1::sim().tpstel = nrec;
  for (std::int32_t s = 1; s <= c.numst; ++s) {
    const std::int32_t first = elad[static_cast<std::size_t>(s - 1)];
    const std::int32_t n = at(c.stszub, s);
    // A set without a positive start record or size writes nothing.
    if (first <= 0 || n <= 0) continue;
    for (std::int32_t k = 0; k < n; ++k) {
      // Record numbers are 1-based and buffer positions 0-based. A set with start 4 and size 2
      // fills records 4 and 5 from r = 3 and 4, so its short names begin at characters 36 and 48
      // and its long names at 120 and 160.
      const auto r = static_cast<std::size_t>(first + k - 1);
      std::string rec(el2_record, ' ');
      // A record beyond the nrec names read is written blank, which keeps the copy inside both
      // buffers.
      if (r < static_cast<std::size_t>(nrec)) {
        // Record layout: 12 characters of short name, then 40 of long name, with any remainder
        // blank.
        rec.replace(0, 12, &shortn[r * 12], 12);
        rec.replace(12, 40, &longn[r * 40], 40);
      }
      qbptrc(el2un, first + k, rec, errmes);
    }
  }
}

}  // namespace value_work_files
