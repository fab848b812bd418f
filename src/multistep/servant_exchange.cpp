// The master's and servants' exchange files.

#include "multistep/servant_exchange.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/new_files.h"
#include "har_array/numeric_headers.h"
#include "har_array/partial_access.h"
#include "har_array/seq_layout.h"
#include "multistep/servant_files.h"
#include "simstep/step_records.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/os_services.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"
#include "values/set_statements.h"

namespace servant_exchange {

namespace {

// Each tag names the public routine at work, in its kr_callinfo guard and in its stops. Helpers
// that serve one routine use its tag directly, while open_file and copy_failed serve several and
// take it as an argument.
constexpr std::string_view wfsl_tag = "QGWFSL";
constexpr std::string_view rssl_tag = "QGRSSL";
constexpr std::string_view rjsl_tag = "QGRJSL";
constexpr std::string_view wslo_tag = "QGWSLO";
constexpr std::string_view rslo_tag = "QGRSLO";
constexpr std::string_view ucx_tag = "GetServantUCXFileName";

// Widths of fixed character entries. write_job_file and qgrjsl both use mcmf_length for "MCMF", so
// the two sides stay in step; rdln_length is also the stride of the flat buffer in write_set_file,
// so an entry must fit in it or it would run into the next one.
constexpr std::int32_t mcmf_length = 512;
constexpr std::int32_t rdln_length = 70;

using kr_output::num;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim(s)); }
using arrays::at;

// The declared size of a list's count array (the capacity wrptr checks).
template <typename T>
std::int32_t size_of(const std::optional<std::vector<T>>& v) {
  // A list whose array was not allocated counts as capacity 0, so callers can pass it without
  // testing the optional first.
  return v ? static_cast<std::int32_t>(v->size()) : 0;
}

using table_store::whole;
using table_store::whole;

// A unit from the pool that goes back when the routine ends.
class pool_unit {
 public:
  // unit_ is already 0 when this body runs, and the destructor takes 0 to mean that no unit was
  // obtained.
  explicit pool_unit(std::string_view description) {
    std::string st(termination::status_width, ' ');
    std::string desc(description);
    kruni2("new", unit_, desc, st);
  }
  // Early returns leave the file open, so the destructor closes it before giving the number back;
  // otherwise the next holder of the unit could find it still connected. After a normal close by
  // the routine only the release remains.
  ~pool_unit() {
    if (unit_ == 0) return;
    std::string st(termination::status_width, ' ');
    if (fio::is_open(unit_)) fio::close(unit_);
    krunit("end", unit_, st);
  }
  // A copy would give the same unit back twice, the second time perhaps while another routine
  // holds it.
  pool_unit(const pool_unit&) = delete;
  pool_unit& operator=(const pool_unit&) = delete;
  std::int32_t get() const { return unit_; }

 private:
  std::int32_t unit_ = 0;
};

// Opens name on unit; false (after the stop) when it cannot be opened.
bool open_file(std::string_view tag, std::int32_t unit, std::string_view name, std::string_view status,
               std::string_view kind, std::string_view failure, termination::status_ref errmes) {
  // status_stop can come back under some contexts, so the false result matters: callers must
  // return at once and not write to or read from the unit.
  bool ok = false;
  std::string st(termination::status_width, ' ');
  opflpn(unit, fixed_text::trim_right(name), status, kind, ok, st);
  if (ok) return true;
  termination::status_stop(tag, failure, termination::user_err_id, errmes);
  return false;
}

// The echo of file opens and of Header Array reads off while a routine works.
class quiet {
 public:
  // The present settings are read before they are switched off, since the destructor has nothing
  // else to restore them from. With headers false the Header Array echo is neither read nor
  // changed.
  explicit quiet(bool headers) : headers_(headers) {
    std::string st(termination::status_width, ' ');
    echo_opens_ = krefo(st);
    krsefo(false, st);
    if (headers_) {
      kreha(eha_, st);
      krseha("off", st);
    }
  }
  // Runs on every way out of the routine, early returns included. The Header Array setting was
  // held in a blank-padded field of 5, so it is trimmed before it is set again.
  ~quiet() {
    std::string st(termination::status_width, ' ');
    krsefo(echo_opens_, st);
    if (headers_) krseha(fixed_text::trim_right(eha_), st);
  }
  quiet(const quiet&) = delete;
  quiet& operator=(const quiet&) = delete;

 private:
  bool headers_;
  bool echo_opens_ = false;
  std::string eha_ = std::string(5, ' ');
};

// A copy that did not arrive (copy: "copy the ... \"from\" to \"to\"", its names
// made literal): a run out of open files says so as every open that fails so
// does and stops with "E-Run out of open files"; any other copy is named with
// the system's reason (when it gave one) and stops with status. User errors.
void copy_failed(std::string_view tag, const std::string& copy, const std::error_code& why, std::string_view status,
                 termination::status_ref errmes) {
  // An empty why skips this test, and the message below then ends without a reason. With a reason,
  // the text has the form: Could not copy the SLC file "a" to "b": reason.
  if (why && say_out_of_open_files(copy, why.value())) {
    termination::status_stop(tag, "E-Run out of open files", termination::user_err_id, errmes);
    return;
  }
  const std::string reason = why ? ": " + kr_output::literal_text(why.message()) : std::string();
  kr_output::kr_to_out_1("t", 0, " %% Could not " + copy + reason + ".");
  termination::status_stop(tag, status, termination::user_err_id, errmes);
}

// Copies one of the master's files into a servant's work directory: an open
// file is flushed first, so the copy holds all it has written, and stays open
// where it stands. A copy that did not arrive stops the run.
bool copy_for_servant(const master_file& f, std::string_view to, std::string_view what,
                      termination::status_ref errmes) {
  // Without the flush, records still held in the unit's buffer would be absent from the copy. A
  // master_file with open false, such as the Command file, goes straight to the copy.
  if (f.open && fio::is_open(f.unit)) fio::flush(f.unit);
  const std::string from(fixed_text::trim(f.name));
  const std::string dest(fixed_text::trim(to));
  std::error_code ec;
  // Success is judged further down by dest being there, so a file left from an earlier subinterval
  // must go first or it would pass for the new copy. The usual case of no old file is no error, so
  // ec is not looked at.
  std::filesystem::remove(dest, ec);
  std::string st(termination::status_width, ' ');
  std::error_code why;
  krcpfl(from, dest, st, &why);
  // why is filled by krcpfl and is used only for the message; the presence of dest decides the
  // result.
  if (fio::exists(dest)) return true;
  copy_failed(wfsl_tag,
              "copy the " + std::string(what) + " \"" + kr_output::literal_text(from) + "\" to \"" +
                  kr_output::literal_text(dest) + "\"",
              why, "E-Could not copy file for servant", errmes);
  return false;
}

// The record holds just the characters of name, 4 bytes for "SHOC", with no count or padding.
// Nothing is returned, so a failure reaches the caller only through the stop and errmes.
void header_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  const int ios = fio::write_record(unit, std::as_bytes(std::span<const char>(name.data(), name.size())));
  if (ios != 0) termination::error_stop(wfsl_tag, errmes.view(), termination::write_err_id, ios, unit);
}

// The Servant Set file: the sets and subsets as the master has them.
bool write_set_file(const std::string& name, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  pool_unit u("SLSET ");
  const std::int32_t unit = u.get();
  if (!open_file(wfsl_tag, unit, name, "new", "header", "E-Unable to open Slave Set file", errmes)) return false;
  const std::int32_t numst = q.numst, numss = q.numss, numrd = q.numrd;
  // The declared length is kept at 1 or more while the count stays numst: with no sets, 1 is
  // passed as the size and 0 as the number of entries. The other lists of this file follow the
  // same pattern.
  putim(unit, "SSZ ", whole(q.ssz), std::max(numst, 1), 1, numst, 1, "SSZ - set sizes", errmes);
  putim(unit, "ELAD", whole(q.stadd), std::max(numst, 1), 1, numst, 1, "ELAD", errmes);
  // Element names, set after set.
  const std::int32_t nel = sim.tpstel;
  // One flat buffer of 12 characters an element, blank to start with, so shorter names come out
  // padded. Element i starts at i * 12: i = 2 fills characters 24 to 35. The loop also stops at
  // the end of stel, and names beyond it stay blank.
  std::string names(static_cast<std::size_t>(std::max(nel, 1)) * 12, ' ');
  const auto& stel = mvinc3::vars().stel;
  for (std::int32_t i = 0; i < nel && stel && static_cast<std::size_t>(i) < stel->size(); ++i) {
    const auto v = (*stel)[static_cast<std::size_t>(i)].view();
    std::copy(v.begin(), v.end(), names.begin() + static_cast<std::ptrdiff_t>(i) * 12);
  }
  putcv(unit, "STEL", names, 12, std::max(nel, 1), 1, nel, 12, "STEL", errmes);
  // The subset maps through their 4-byte copies.
  mvinc6::setupssi4(errmes);
  // The 4-byte arrays and their sizes exist only after a successful setup, so nothing of m6 may be
  // used before this test.
  if (errmes.is_error()) return false;
  const auto& m6 = mvinc6::vars();
  putim(unit, "SSMP", whole(m6.ssmpi4), std::max(m6.dssmpi4, 1), 1, m6.nssmpi4, 1, "SSMAP", errmes);
  putim(unit, "SSIO", whole(m6.ssiosi4), std::max(numss, 1), 1, numss, 1, "SSIOS", errmes);
  // The starts have one entry more than there are subsets, so even with numss = 0 one entry is
  // written. qgrssl reads numss + 1 entries in the same way, outside its test for numss > 0.
  putim(unit, "SSMS", whole(m6.ssmpsti4), numss + 1, 1, numss + 1, 1, "SSMPST", errmes);
  // The copies serve these three writes only and are released as soon as the last has gone out.
  mvinc6::deallssi4(errmes);
  // Both buffers start blank, so a table that is not allocated still gives a header of the full
  // length, filled with blanks. i counts from 0 here, while at takes positions from 1, hence at(i
  // + 1).
  std::string rdtx(static_cast<std::size_t>(std::max(numrd, 1)), ' ');
  std::string rdln(static_cast<std::size_t>(std::max(numrd, 1)) * rdln_length, ' ');
  for (std::int32_t i = 0; i < numrd; ++i) {
    if (q.rdtxor) rdtx[at(i + 1)] = (*q.rdtxor)[at(i + 1)];
    if (q.rdlnm) {
      const auto v = (*q.rdlnm)[at(i + 1)].view();
      std::copy(v.begin(), v.end(), rdln.begin() + static_cast<std::ptrdiff_t>(i) * rdln_length);
    }
  }
  putcv(unit, "RDTX", rdtx, 1, std::max(numrd, 1), 1, numrd, 1, "RDTXOR", errmes);
  putcv(unit, "RDLN", rdln, rdln_length, std::max(numrd, 1), 1, numrd, rdln_length, "RDLNM", errmes);
  clnwhf(unit, "keep", errmes);
  // The writes since the last test are not checked one by one; errmes is looked at once, after the
  // file is closed.
  return !errmes.is_error();
}

// The Top-Solution file: the closure lists of the condensed system, the
// shocks (copied from the master's solution work file) and the pivot
// threshold, in the older sequential layout.
bool write_topsol_file(const wfsl_args& a, const std::string& name, termination::status_ref errmes) {
  const auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  pool_unit u("SLTOP ");
  const std::int32_t unit = u.get();
  if (!open_file(wfsl_tag, unit, name, "new", "unformatted", "E-Unable to open Slave Top-Solution file", errmes))
    return false;
  // The three lists have the same form: a count for each of the numcvc components, the flat list
  // of component numbers and its total (texlst, tndlst or tshlst).
  closure_lists::wrptr(unit, "OREX", "4b", "Exogenous components (condensed only)", c.numcvc, size_of(c.excmp),
                       whole(c.excmp), m.texlst, m.mmlist, whole(m.exlst), errmes);
  closure_lists::wrptr(unit, "ORND", "4b", "Endogenous components (condensed only)", c.numcvc, size_of(c.endcmp),
                       whole(c.endcmp), m.tndlst, m.mmlist, whole(m.endlst), errmes);
  closure_lists::wrptr(unit, "SHCK", "4b", "Shocked components (condensed only)", c.numcvc, size_of(c.shcomp),
                       whole(c.shcomp), a.step.tshlst(), m.mmlist, a.step.shlst(), errmes);
  if (errmes.is_error()) return false;

  // The shocks as the master's solution work file holds them.
  const std::int32_t swkun = a.swk.unit;
  // The unit is the master's own and may stand anywhere, so it is rewound for posfil to search
  // from the start. The read leaves it just after the shocks, not where it stood before.
  fio::rewind(swkun);
  std::string tempch(4, ' ');
  posfil(swkun, a.cpdoac ? "SHCI" : "SHOC", tempch, errmes);
  if (errmes.is_error()) return false;
  // The buffer has at least one entry, so a step without shocks still passes a valid array. In
  // that case total must come back as 0 to pass the test below.
  std::vector<float> shocks(static_cast<std::size_t>(std::max(a.step.tshock(), 1)), 0.0f);
  std::int32_t total = 0;
  std::string fill(4, ' ');
  r1r1bd(swkun, static_cast<std::int32_t>(shocks.size()), "TSHOCK", shocks, 1, total, "    ", fill, errmes);
  if (errmes.is_error()) return false;
  // The closure's shock list and the shock values must have the same length, since they belong
  // together by position. If tshock is 1200 and the file gives 1199, the run stops rather than
  // pass on shifted shocks.
  if (total != a.step.tshock()) {
    termination::status_stop(wfsl_tag, "E-N1/TSHOCK problem", termination::prog_err_id, errmes);
    return false;
  }
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  header_record(unit, "SHOC", errmes);
  wr1r1b(unit, static_cast<std::int32_t>(shocks.size()), shocks, 1, a.step.tshock(), mmr, "    ", errmes);
  // With cpdoac the values above were read from "SHCI", and the same array goes out under both
  // names, so a reader finds it whichever header it looks for.
  if (a.cpdoac) {
    header_record(unit, "SHCI", errmes);
    wr1r1b(unit, static_cast<std::int32_t>(shocks.size()), shocks, 1, a.step.tshock(), mmr, "    ", errmes);
  }
  // U: one record of four blanks and the value, as the older layout has it.
  header_record(unit, "UVAL", errmes);
  // The record is 8 bytes: blanks in bytes 0 to 3 and the raw bytes of the float in 4 to 7. memcpy
  // moves them unchanged, so no number formatting takes place.
  std::array<std::byte, 4 + sizeof(float)> uval{};
  std::fill_n(uval.begin(), 4, std::byte{' '});
  std::memcpy(uval.data() + 4, &a.uma28, sizeof(float));
  const int ios = fio::write_record(unit, uval);
  if (ios != 0) {
    termination::error_stop(wfsl_tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  clnw4bh4(unit, "keep", false, errmes);
  return !errmes.is_error();
}

// The header gets as many entries as the braced list in the call, 3 for "NZBG" for instance.
// get_ints asks for a fixed number by header name, so a list changed here must be changed in
// qgrjsl or read_ksint too.
void put_int(std::int32_t unit, std::string_view header, std::vector<std::int32_t> values, std::string_view lname,
             termination::status_ref errmes) {
  const auto n = static_cast<std::int32_t>(values.size());
  putim(unit, header, values, n, 1, n, 1, lname, errmes);
}

// The Job Info file of servant k.
bool write_job_file(const wfsl_args& a, std::int32_t k, const std::string& name, termination::status_ref errmes) {
  pool_unit u("SLJOB ");
  const std::int32_t unit = u.get();
  if (!open_file(wfsl_tag, unit, name, "new", "header", "E-Unable to open Slave Job Info file", errmes)) return false;
  putcv(unit, "MCMF", fixed_text::pad(fixed_text::trim_right(a.cmffil), mcmf_length), mcmf_length, 1, 1, 1,
        mcmf_length, "Master Command file name", errmes);
  // The LU size is passed on only when both switches are on. With use48 true and rupiv false,
  // "US48" and "LNZ1" both go out as 0, so the servant sees use48 as false.
  const bool reuse = a.use48 && a.rupiv;
  put_int(unit, "LNZ1", {reuse ? a.lhsnz1 : 0}, "LHSNZ1", errmes);
  put_int(unit, "NZBG", {a.mmnz, a.mmnz1, a.mmnz2}, "LHSNZ1", errmes);
  put_int(unit, "US48", {reuse ? 1 : 0}, "USE48 - true if value is 1, false if value is 0", errmes);
  put_int(unit, "KSNT", {a.ksint, a.ksinta}, "KSINT", errmes);
  // The order carries the meaning, as the header holds no names for the entries: read_ksint takes
  // them back as sidone, silen, sitot.
  const std::vector<double> sidn = {a.sidone, a.silen, a.sitot};
  // The routine works on arrays of 15 dimensions, so the vector is described as 3 by 1 by 1 and so
  // on, starting at position 1 in each dimension and written whole.
  partial_access::sizes15 dims = partial_access::ones15(), start = partial_access::ones15(),
                          count = partial_access::ones15();
  dims[0] = count[0] = 3;
  {
    // The fractions go over in double precision (a header of the older
    // version would hold them in single precision only, and the servant's
    // shares of the shocks would differ from the master's).
    auto& kb = krbas1::vars();
    // writehav3char is shared by the whole program, so the old value is kept and put back right
    // after this one write; otherwise later headers would be written under the changed setting.
    const char choice = kb.writehav3char;
    kb.writehav3char = 'a';
    partial_access::putv3dv(unit, "SIDN", 1, dims, sidn, start, count, "SIDONE, SILEN, SITOT (doubles)", false,
                            errmes);
    kb.writehav3char = choice;
  }
  put_int(unit, "CPDA", {a.cpdoac ? 1 : 0}, "CPDOAC - true if value is 1, false if value is 0", errmes);
  put_int(unit, "PSP1", {a.dopostsimpass1 ? 1 : 0}, "DoPostsimPass1 - true if value is 1, false if value is 0",
          errmes);
  // The first step's results: the cumulative columns for servant 1, the
  // servant's own slice of the multi-step solutions for servants 2 and 3.
  step_data::step_columns& step = a.step;
  // The columns are the total and then the subtotals: nsubto = 2 gives 3. These are the sizes in
  // use, while the extents passed beside them are the declared ones.
  const std::int32_t totrow = step.totrow(), ncol = step.nsubto() + 1;
  if (k == 1) {
    const auto v = step.cumcol();
    putrm(unit, "MSTS", std::span<const float>(v.data(), static_cast<std::size_t>(v.size())),
          static_cast<std::int32_t>(v.extent(0)), static_cast<std::int32_t>(v.extent(1)), totrow, ncol,
          "Endogenous results from first step (inc subtotals)", errmes);
  } else {
    const auto v = step.mstsol();
    // mstsol lies in memory one solution after another, so servant k's part begins k - 1 slices
    // in. With extents of 100 by 3, a slice is 300 values: servant 2 starts at offset 300 and
    // servant 3 at 600. qgwslo and qgrslo use the same sum.
    const std::int64_t slice = v.extent(0) * v.extent(1);
    putrm(unit, "MSTS", std::span<const float>(v.data() + slice * (k - 1), static_cast<std::size_t>(slice)),
          static_cast<std::int32_t>(v.extent(0)), static_cast<std::int32_t>(v.extent(1)), totrow, ncol,
          "Endogenous results from first step (inc subtotals)", errmes);
  }
  put_int(unit, "P2L2", {qgpiv2lh2::vars().piv2lh2valid ? 1 : 0},
          "PIV2LH2Valid - true if value is 1, false if value is 0", errmes);
  clnwhf(unit, "keep", errmes);
  return !errmes.is_error();
}

// One integer read from a Job Info header.
std::vector<std::int32_t> get_ints(std::int32_t unit, std::string_view header, std::int32_t n,
                                   termination::status_ref errmes) {
  // Reads n integers, not just one. The result has n entries, zero at the start, even after a
  // failed read, so indexing it is valid but its values count only once errmes has been tested.
  std::vector<std::int32_t> v(static_cast<std::size_t>(n), 0);
  std::string lname(70, ' ');
  getimc(unit, header, v, n, 1, n, 1, lname, errmes);
  return v;
}

// A 0/1 value as a logical; another value stops the run with failure.
bool get_flag(std::int32_t unit, std::string_view header, std::string_view failure, bool& value,
              termination::status_ref errmes) {
  // value is assigned only after the read and the range test have passed, so on failure the
  // caller's variable keeps what it held.
  const auto v = get_ints(unit, header, 1, errmes);
  if (errmes.is_error()) return false;
  if (v[0] != 0 && v[0] != 1) {
    termination::status_stop(rjsl_tag, failure, termination::prog_err_id, errmes);
    return false;
  }
  value = v[0] == 1;
  return true;
}

// Reverses the "KSNT" and "SIDN" part of write_job_file. The two integers are stored before "SIDN"
// is read, so a failure there leaves j with new ksint and ksinta but the old fractions.
bool read_ksint(std::int32_t unit, job_info& j, termination::status_ref errmes) {
  const auto k = get_ints(unit, "KSNT", 2, errmes);
  if (errmes.is_error()) return false;
  j.ksint = k[0];
  j.ksinta = k[1];
  std::vector<double> sidn(3, 0.0);
  partial_access::sizes15 dims = partial_access::ones15(), start = partial_access::ones15(),
                          count = partial_access::ones15();
  dims[0] = count[0] = 3;
  std::string lname(70, ' ');
  partial_access::getv3dvc(unit, "SIDN", dims, sidn, 1, start, count, false, lname, errmes);
  if (errmes.is_error()) return false;
  j.sidone = sidn[0];
  j.silen = sidn[1];
  j.sitot = sidn[2];
  return true;
}

// Servant k's work directory, or blank when k is out of range.
std::string work_directory(std::int32_t k) {
  // The range test comes before the lookup because slaveworkdir is indexed directly by k.
  if (k < 1 || k > 3) return {};
  return std::string(fixed_text::trim(mslave::vars().slaveworkdir[at(k)]));
}

}  // namespace

// Goes through the servants in turn and finishes one before starting the next. The first failure
// returns at once, so later servants, and the rest of the current one's files, are left undone.
void qgwfsl(const wfsl_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(wfsl_tag);
  const std::string caller(fixed_text::trim_right(a.caller));
  if (caller != "qg" && caller != "mv") {
    termination::status_stop(wfsl_tag, "E-Unexpected CALLER:" + caller, termination::prog_err_id, errmes);
    return;
  }
  // Only the echo of opens is turned off here; this routine writes Header Array files but reads
  // none.
  quiet q(false);
  // The caller decides which pair of Auxiliary files is meant: "axs" and "axt" for "qg", "mvs" and
  // "mvt" for "mv". The suffixes are worked out once, as they are the same for each servant.
  std::string sxs(4, ' '), sxt(4, ' ');
  std::int32_t len = 0;
  krsuf(caller == "qg" ? "axs" : "mvs", sxs, len, errmes);
  krsuf(caller == "qg" ? "axt" : "mvt", sxt, len, errmes);
  const auto& ms = mslave::vars();
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!ms.dokmstslbyslave[at(k)]) continue;
    const auto& f = ms.slavefiles[at(k)];
    // Tested inside the loop, so a run with no servant in use does not stop on a closed SLC file.
    if (!a.slc.open) {
      termination::status_stop(wfsl_tag, "E-Expect SLCOP to be true", termination::prog_err_id, errmes);
      return;
    }
    if (!copy_for_servant(a.slc, f.slaveslcinfofile, "SLC file", errmes)) return;
    if (!write_set_file(std::string(fixed_text::trim(f.slavesetinfofile)), errmes)) return;
    if (!write_topsol_file(a, std::string(fixed_text::trim(f.slaveswkfile)), errmes)) return;
    // open stays false, so the Command file is copied by name with no flush.
    master_file cmf;
    cmf.name = a.cmffil;
    if (!copy_for_servant(cmf, f.slavecmffile, "Command file", errmes)) return;
    if (!copy_for_servant(a.axs, trimmed(f.slavexsfile) + trimmed(sxs), "Auxiliary Statement file", errmes)) return;
    if (!copy_for_servant(a.axt, trimmed(f.slavextfile) + trimmed(sxt), "Auxiliary Table file", errmes)) return;
    if (!write_job_file(a, k, std::string(fixed_text::trim(f.slavejobinfofile)), errmes)) return;
    // The SBT file comes as a flag and a unit, not as a master_file, so one is built here. Marking
    // it open makes copy_for_servant flush sbtun before the copy. A solution file "run.swk" gives
    // "run.sbt".
    if (a.sbt_open) {
      master_file sbt;
      std::string name(512, ' ');
      krchsf(fixed_text::trim(a.swk.name), ".swk", ".sbt", name);
      sbt.name = name;
      sbt.open = true;
      sbt.unit = a.sbtun;
      if (!copy_for_servant(sbt, f.slavesbtfile, "SBT file", errmes)) return;
    }
    // The PWK file is copied for each servant in use, open or not; the three after it are copied
    // only when the master has them open.
    if (!copy_for_servant(a.pwk, f.slavepwkfile, "PWK file", errmes)) return;
    if (a.iwk.open && !copy_for_servant(a.iwk, f.slaveiwkfile, "IWK file", errmes)) return;
    if (a.ens.open && !copy_for_servant(a.ens, f.slaveensfile, "ENS file", errmes)) return;
    if (a.pns.open && !copy_for_servant(a.pns, f.slavepnsfile, "PNS file", errmes)) return;
  }
}

// The counts numst, numss and numrd are not in the file: they are taken from qbqgcom1 and must be
// set, with the tables they size, before this call. They must equal the master's, or the lengths
// asked for will not match the headers.
void qgrssl(termination::status_ref errmes) {
  kr_callinfo::guard guard(rssl_tag);
  auto& q = qbqgcom1::vars();
  pool_unit u("SLSET ");
  const std::int32_t unit = u.get();
  if (!open_file(rssl_tag, unit, mslave::vars().thisslavesetinfofile, "old", "header",
                 "E-Unable to open Slave Set file", errmes))
    return;
  std::string lname(70, ' ');
  const std::int32_t numst = q.numst, numss = q.numss, numrd = q.numrd;
  if (numst > 0) {
    getimc(unit, "SSZ ", whole(q.ssz), numst, 1, numst, 1, lname, errmes);
    getimc(unit, "ELAD", whole(q.stadd), numst, 1, numst, 1, lname, errmes);
  }
  if (errmes.is_error()) return;
  // Element names: the table grows to hold them.
  std::int32_t nel = 0;
  hahmd1(unit, "STEL", nel, errmes);
  if (errmes.is_error()) return;
  auto& m3 = mvinc3::vars();
  // Must come before the names are stored, since they are written straight into stel by position.
  // If the file has 500 elements and mmel is 400, the table grows first; if mmel is already large
  // enough, it is left alone.
  if (nel > m3.mmel) set_statements::qgincp(nel, m3.mmel, "MMEL", errmes);
  if (errmes.is_error()) return;
  if (nel > 0) {
    std::string names(static_cast<std::size_t>(nel) * 12, ' ');
    getcvc(unit, "STEL", names, 12, nel, 1, nel, 12, lname, errmes);
    if (errmes.is_error()) return;
    // Cuts the buffer at the same 12-character steps as write_set_file used to fill it.
    for (std::int32_t i = 0; i < nel; ++i) {
      (*m3.stel)[static_cast<std::size_t>(i)] = std::string_view(names).substr(static_cast<std::size_t>(i) * 12, 12);
    }
  }
  // Set only after the names are in place, so a failed read does not leave a count for names that
  // were not stored.
  mvinc1::sim().tpstel = nel;
  // The subset map, its starts and the enclosing sets, through 4-byte buffers.
  bool found = false;
  std::int32_t nmap = 0;
  rhmdv2(unit, "ha", "SSMP", true, found, nmap, errmes);
  if (errmes.is_error()) return;
  // The map is allocated with at least one entry before it is filled, so ssmp exists even when the
  // master has an empty map.
  mvinc6::allssm("d", std::max(nmap, 1), errmes);
  if (errmes.is_error()) return;
  auto& m6 = mvinc6::vars();
  if (nmap > 0) {
    const auto map = get_ints(unit, "SSMP", nmap, errmes);
    if (errmes.is_error()) return;
    // The file holds 4-byte integers; each is assigned on its own so that it converts to the type
    // ssmp has in the table. The enclosing sets and the starts below are moved the same way.
    for (std::int32_t i = 0; i < nmap; ++i) (*m6.ssmp)[at(i + 1)] = map[at(i + 1)];
  }
  m6.nssmp = nmap;
  if (numss > 0) {
    const auto ssio = get_ints(unit, "SSIO", numss, errmes);
    if (errmes.is_error()) return;
    for (std::int32_t i = 1; i <= numss; ++i) (*q.ssios)[at(i)] = ssio[at(i)];
  }
  const auto ssms = get_ints(unit, "SSMS", numss + 1, errmes);
  if (errmes.is_error()) return;
  // The test of q.ssmpst is part of the loop condition: without the table the values are read but
  // not stored.
  for (std::int32_t i = 1; i <= numss + 1 && q.ssmpst; ++i) (*q.ssmpst)[at(i)] = ssms[at(i)];
  // Of the two headers sized by numrd only "RDTX" is taken here; "RDLN" is not read by this
  // routine.
  if (numrd > 0) {
    std::string rdtx(static_cast<std::size_t>(numrd), ' ');
    getcvc(unit, "RDTX", rdtx, 1, numrd, 1, numrd, 1, lname, errmes);
    if (errmes.is_error()) return;
    for (std::int32_t i = 1; i <= numrd && q.rdtxor; ++i) (*q.rdtxor)[at(i)] = rdtx[at(i)];
  }
  clseq(unit, "keep", errmes);
}

// Each call opens the file, reads the items of one action and closes it, so a servant can call it
// several times as it comes to need them. Fields of j that the action does not cover keep their
// values.
void qgrjsl(std::string_view action, step_data::step_columns* step, job_info& j, termination::status_ref errmes) {
  kr_callinfo::guard guard(rjsl_tag);
  const std::string act(fixed_text::trim_right(action));
  if (act != "cmffile" && act != "psp1" && act != "ksint" && act != "rest") {
    termination::status_stop(rjsl_tag, "E-Unexpected ACTION: " + act, termination::prog_err_id, errmes);
    return;
  }
  if (act == "rest" && step == nullptr) {
    termination::status_stop(rjsl_tag, "E-No step record for ACTION rest", termination::prog_err_id, errmes);
    return;
  }
  // Declared before the unit, and so destroyed after it: the echo stays off until the file is
  // closed and the unit is given back.
  quiet q(true);
  pool_unit u("SLJOB ");
  const std::int32_t unit = u.get();
  if (!open_file(rjsl_tag, unit, mslave::vars().thisslavejobinfofile, "old", "header",
                 "E-Unable to open Slave Job file", errmes))
    return;
  std::string lname(70, ' ');
  if (act == "cmffile") {
    std::string name(mcmf_length, ' ');
    getcvc(unit, "MCMF", name, mcmf_length, 1, 1, 1, mcmf_length, lname, errmes);
    if (errmes.is_error()) return;
    // Stored only after a good read, at the full padded width of mcmf_length.
    mslave::vars().mastercmffile = name;
  } else if (act == "psp1") {
    if (!get_flag(unit, "PSP1", "E-Unexpected integer value for MasterDoPostsimPass1", j.masterdopostsimpass1,
                  errmes))
      return;
  } else if (act == "ksint") {
    if (!read_ksint(unit, j, errmes)) return;
  } else {
    // "rest" reads the subinterval items again, so it does not depend on an earlier "ksint" call
    // with the same j.
    if (!read_ksint(unit, j, errmes)) return;
    if (!get_flag(unit, "CPDA", "E-Unexpected integer value for MasterCPDOAC", j.mastercpdoac, errmes)) return;
    // The entry exists even if the read failed, so taking [0] is valid; errmes is tested after the
    // next read.
    j.lhsnz1 = get_ints(unit, "LNZ1", 1, errmes)[0];
    const auto nz = get_ints(unit, "NZBG", 3, errmes);
    if (errmes.is_error()) return;
    j.mmnzmaster = nz[0];
    j.mmnz1master = nz[1];
    j.mmnz2master = nz[2];
    if (!get_flag(unit, "US48", "E-Unexpected value for USE48", j.use48, errmes)) return;
    // The results go into cumcol whichever servant this is, although write_job_file took them from
    // cumcol for servant 1 and from a slice of mstsol for servants 2 and 3. The servant's record
    // must already have the master's totrow and nsubto.
    const auto v = step->cumcol();
    getrmc(unit, "MSTS", std::span<float>(v.data(), static_cast<std::size_t>(v.size())),
           static_cast<std::int32_t>(v.extent(0)), static_cast<std::int32_t>(v.extent(1)), step->totrow(),
           step->nsubto() + 1, lname, errmes);
    if (errmes.is_error()) return;
    // Read into a local first, so that a bad value does not reach the shared flag in qgpiv2lh2.
    bool valid = false;
    if (!get_flag(unit, "P2L2", "E-Unexpected value for PIV2LH2Valid", valid, errmes)) return;
    qgpiv2lh2::vars().piv2lh2valid = valid;
  }
  clseq(unit, "keep", errmes);
}

void qgwslo(step_data::step_columns& step, std::int32_t tbcol, termination::status_ref errmes) {
  kr_callinfo::guard guard(wslo_tag);
  const auto& ms = mslave::vars();
  pool_unit u("SLOUT ");
  const std::int32_t unit = u.get();
  if (!open_file(wslo_tag, unit, ms.thisslaveoutputfile, "new", "header", "E-Unable to open Slave Output file",
                 errmes))
    return;
  const auto v = step.mstsol();
  const std::int64_t slice = v.extent(0) * v.extent(1);
  // The servant keeps its results at the same slice number as the master does. thisslavekmstsl
  // must therefore be at least 1 and within the solutions mstsol has, or the offset below leaves
  // the array.
  const std::int32_t k = ms.thisslavekmstsl;
  putrm(unit, "MSTS", std::span<const float>(v.data() + slice * (k - 1), static_cast<std::size_t>(slice)),
        static_cast<std::int32_t>(v.extent(0)), static_cast<std::int32_t>(v.extent(1)), tbcol,
        step.nsubto() + 1, "MSTSOL results from servant", errmes);
  const auto& b = qgbas1::vars();
  // The place in the list tells the ratios apart: qgrslo takes entry 0 as the first, 1 as the
  // second and 2 as the third.
  const std::vector<float> mxrr = {b.maxresidrat1wholesim, b.maxresidrat2wholesim, b.maxresidrat3wholesim};
  putrm(unit, "MXRR", mxrr, 3, 1, 3, 1, "MaxResidRatxWholeSim results (x=1,2,3) from servant", errmes);
  clnwhf(unit, "keep", errmes);
}

void qgrslo(step_data::step_columns& step, std::int32_t thiskmstsl, std::int32_t ksint, std::int32_t tbcol,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(rslo_tag);
  const std::int32_t k = thiskmstsl;
  {
    // The inner block ends the life of the unit before the copy below, so the Output file is
    // closed and its unit is free by then.
    pool_unit u("SLOUT ");
    const std::int32_t unit = u.get();
    if (!open_file(rslo_tag, unit, mslave::vars().slavefiles[at(k)].slaveoutputfile, "old", "header",
                   "E-Unable to open Slave Output file", errmes))
      return;
    std::string lname(70, ' ');
    const auto v = step.mstsol();
    const std::int64_t slice = v.extent(0) * v.extent(1);
    // Only slice k is overwritten, so the master's own solution and those of the other servants
    // stay as they are, and the servants can be collected in any order.
    getrmc(unit, "MSTS", std::span<float>(v.data() + slice * (k - 1), static_cast<std::size_t>(slice)),
           static_cast<std::int32_t>(v.extent(0)), static_cast<std::int32_t>(v.extent(1)), tbcol,
           step.nsubto() + 1, lname, errmes);
    if (errmes.is_error()) return;
    std::vector<float> mxrr(3, 0.0f);
    getrmc(unit, "MXRR", mxrr, 3, 1, 3, 1, lname, errmes);
    if (errmes.is_error()) return;
    auto& b = qgbas1::vars();
    // The master keeps the largest ratio seen so far: with 0.2 held and 0.5 from the servant it
    // becomes 0.5, while 0.1 would leave it at 0.2. The result does not depend on the order in
    // which servants are read.
    b.maxresidrat1wholesim = std::max(b.maxresidrat1wholesim, mxrr[0]);
    b.maxresidrat2wholesim = std::max(b.maxresidrat2wholesim, mxrr[1]);
    b.maxresidrat3wholesim = std::max(b.maxresidrat3wholesim, mxrr[2]);
    clseq(unit, "keep", errmes);
  }
  std::string from(512, ' '), to(512, ' ');
  // The source name is rebuilt from k and ksint rather than sent by the servant, so both sides
  // must agree on the subinterval number.
  getservantucxfilename(k, ksint, from, errmes);
  if (errmes.is_error()) return;
  qgbas1::getucxfilename(k, ksint, to, errmes);
  master_file servant_uc;
  servant_uc.name = from;
  // The servant wrote it and ended: nothing of it is open here.
  std::string st(termination::status_width, ' ');
  const std::string dest(fixed_text::trim(to));
  // As in copy_for_servant, an old file of this name must go first, because the test below only
  // asks whether dest is there.
  fio::remove(dest);
  std::error_code why;
  krcpfl(fixed_text::trim(from), dest, st, &why);
  if (!fio::exists(dest)) {
    copy_failed(rslo_tag,
                "copy the updated-coefficient file \"" + kr_output::literal_text(trimmed(from)) + "\" of servant " +
                    num(k) + " to \"" + kr_output::literal_text(dest) + "\"",
                why, "E-Could not copy servant UC file", errmes);
  }
}

void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, krrun::field_ref filename,
                           termination::status_ref errmes) {
  // Ordered by kmstsl from 1, so 1 gives ".uc5" and 3 gives ".uc7".
  static constexpr std::array<std::string_view, 3> suffixes = {".uc5", ".uc6", ".uc7"};
  // The servant's Command file "servant-cmf.cmf" up to its last ".".
  std::string stem(mslave_methods::cmf_file.substr(0, mslave_methods::cmf_file.rfind('.')));
  // Must come before the suffix lookup, which has three entries only, and before work_directory,
  // which would give a blank directory for such a number.
  if (kmstsl < 1 || kmstsl > 3) {
    termination::status_stop(ucx_tag, "E-Unexpected KMSTSL", termination::prog_err_id, errmes);
    return;
  }
  // For subinterval 2 and kmstsl 3 this gives "servant-cmf-2-3.uc7". As the subinterval is part of
  // the name, files of different subintervals do not overwrite each other.
  const std::string shortname = stem + "-" + num(ksint) + "-" + num(kmstsl) + std::string(suffixes[at(kmstsl)]);
  krflpn(work_directory(kmstsl), shortname, filename, errmes);
}

}  // namespace servant_exchange
