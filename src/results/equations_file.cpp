// The Equations file's matrix and equation-block headers, written and read
// back in both layouts.
#include "results/equations_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/header_io.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/variable_headers.h"
#include "textnum/install_constants.h"

namespace equations_file {
namespace {

// Writes a sparse matrix stored by columns to a file of named headers and reads it back: NONZ
// holds the values, RPOS their row numbers and CPTR the start of each column. Two layouts run side
// by side, "ha" through the array header routines and "4b" as a name record followed by data
// records. wreq4 writes the matrix, wreqi the equation blocks, and rdeq4 loads the matrix into the
// caller's arrays and checks it. rdneqsl and rdneq gather counts and availability flags without
// handing back the data. Errors travel in errmes, which has to be tested before the next step
// relies on the last one.
constexpr std::string_view wreq4_tag = "WREQ4";
constexpr std::string_view wreqi_tag = "WREQI ";
constexpr std::string_view rdeq4_tag = "RDEQ4";
constexpr std::string_view rdneqsl_tag = "RDNEQSL";
constexpr std::string_view rdneq_tag = "RDNEQ ";

// Turns a position counted from 1 into an index. Position 0 would wrap to a huge index, so k must
// be at least 1.
std::size_t at0(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

// Joins the texts without separators; each keeps its full width N, so text k starts at (k - 1) *
// N. An empty list gives one blank text, because the writers are told of at least one element even
// for n = 0.
template <std::size_t N>
std::string joined(std::span<const fixed_text::text<N>> v, std::int32_t n) {
  std::string out;
  for (std::int32_t k = 0; k < n; ++k) out += v[static_cast<std::size_t>(k)].view();
  if (out.empty()) out.assign(N, ' ');
  return out;
}

// text cut or blank-padded to n characters.
std::string fixed(std::string_view text, std::size_t n) {
  // Cutting comes first, then padding, so the result has exactly n characters for shorter and
  // longer input alike.
  std::string t(text.substr(0, std::min(text.size(), n)));
  t.resize(n, ' ');
  return t;
}

// A negative count is reported as short too, so this one test also rejects negative sizes before
// they are used as lengths.
bool short_of(std::size_t have, std::int32_t need) { return need < 0 || have < static_cast<std::size_t>(need); }

// Writes one integer header in either layout. For n = 0 a single zero stands in as the array and
// the declared size is 1, while the range 1 to n stays empty, so the header is still written and a
// reader can find it.
void int_item(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
              std::span<const std::int32_t> values, std::int32_t n, std::string_view lname,
              termination::status_ref errmes) {
  const std::vector<std::int32_t> one(1, 0);
  const auto arr = n > 0 ? values : std::span<const std::int32_t>(one);
  if (type == "ha") {
    putiv(unit, name, arr, std::max(n, 1), 1, n, 1, header_io::long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  const std::int32_t cap = header_io::int_capacity(errmes);
  if (errmes.is_error()) return;
  wr1i1b(unit, std::max(n, 1), arr, 1, n, cap, header_io::fill, errmes);
}

// The character counterpart of int_item. strings holds the texts end to end, len characters each,
// and must contain at least one text even when n is 0; joined provides that.
void char_item(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
               const std::string& strings, std::int32_t len, std::int32_t n, std::string_view lname,
               termination::status_ref errmes) {
  if (type == "ha") {
    putcv(unit, name, strings, len, std::max(n, 1), 1, n, len, header_io::long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  const std::int32_t cap = header_io::char_capacity(errmes);
  if (errmes.is_error()) return;
  wr1c1b(unit, std::max(n, 1), strings, len, 1, n, cap, header_io::fill, errmes);
}

// Stops as a user error when a called routine left an error status.
bool failed(termination::status_ref errmes) {
  // Lets rdeq4 leave with one test after a call: the message of the called routine is reported
  // again under rdeq4's own tag, and true tells the caller to return.
  if (!errmes.is_error()) return false;
  termination::error_stop(rdeq4_tag, errmes.view(), termination::user_err_id);
  return true;
}

}  // namespace

// Writes the model identity, the variables, NROW, NONZ, RPOS and CPTR, the order in which rdeq4
// asks for them. An error between two headers leaves the file with the earlier ones written.
void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t nvar, std::span<const fixed_text::text<15>> var,
           std::span<const std::int32_t> ncp, const matrix_in& m, termination::status_ref errmes) {
  kr_callinfo::guard g(wreq4_tag);
  const auto type = header_io::write_type(wreq4_tag, writetype, errmes);
  if (!type) return;
  // Tested ahead of the first header, so a size that does not fit its array stops before any
  // matrix data goes out.
  if (short_of(m.a.size(), m.totnz) || short_of(m.irn.size(), m.totnz) || short_of(m.colptr.size(), m.tnumco)) {
    termination::status_stop(wreq4_tag, "E-Matrix beyond its arrays", termination::prog_err_id, errmes);
    return;
  }
  // The identity texts are brought to 8 and 60 characters here, so callers may pass them in any
  // length.
  wmodel(eqsuni, *type, fixed(model, 8), versio, fixed(modeli, 60), errmes);
  if (errmes.is_error()) return;
  wrvars(eqsuni, *type, 'c', nvar, var, ncp, errmes);
  if (errmes.is_error()) return;
  const std::vector<std::int32_t> nrow(1, m.tnumro);
  const std::vector<float> one_real(1, 0.0f);
  // A matrix without entries still gets its NONZ header, with one zero as the array and an empty
  // range.
  const auto a = m.totnz > 0 ? m.a : std::span<const float>(one_real);
  if (*type == "ha") {
    putiv(eqsuni, "NROW", nrow, 1, 1, 1, 1,
          header_io::long_name("Number of rows in the condensed system of equations"), errmes);
    putrv(eqsuni, "NONZ", a, std::max(m.totnz, 1), 1, m.totnz, 1,
          header_io::long_name("Nonzero entries in the condensed system of equations"), errmes);
  } else {
    if (!header_io::name_record(wreq4_tag, eqsuni, "NROW", errmes)) return;
    // The "4b" record of NROW is 8 bytes: four blanks, then the row count in the machine's own
    // byte order. rdeq4 checks the blanks and both readers take the count from byte 4, so the
    // layout must change in all places together.
    std::vector<std::byte> rec(8);
    std::memcpy(rec.data(), "    ", 4);
    std::memcpy(rec.data() + 4, &m.tnumro, 4);
    if (const int ios = fio::write_record(eqsuni, rec); ios != 0) {
      termination::error_stop(wreq4_tag, errmes.view(), termination::write_err_id, ios, eqsuni);
      return;
    }
    if (!header_io::name_record(wreq4_tag, eqsuni, "NONZ", errmes)) return;
    std::int32_t cap = 0;
    // The capacity for reals is asked for here, since int_item and char_item get theirs from
    // helpers for integers and characters.
    krbnf1("mmrlr", cap, errmes);
    if (errmes.is_error()) return;
    wr1r1b(eqsuni, std::max(m.totnz, 1), a, 1, m.totnz, cap, header_io::fill, errmes);
  }
  if (errmes.is_error()) return;
  int_item(wreq4_tag, eqsuni, *type, "RPOS", m.irn, m.totnz,
           "Row numbers for nonzero entries in the condensed system of equations", errmes);
  if (errmes.is_error()) return;
  // One pointer per column is written, without the end pointer; rdeq4 rebuilds that from the
  // number of entries.
  int_item(wreq4_tag, eqsuni, *type, "CPTR", m.colptr, m.tnumco,
           "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS", errmes);
}

// Writes the five headers of the equation blocks. EQNM, EQSZ, EQNA and EQLB have one item per
// block, while EQAR lists the set numbers of all blocks end to end and can be split only with the
// counts in EQNA.
void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq,
           std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqsz,
           std::span<const std::int32_t> eqnind, std::span<const std::int32_t> eqstn,
           std::span<const fixed_text::text<80>> eqlb, termination::status_ref errmes) {
  kr_callinfo::guard g(wreqi_tag);
  const auto type = header_io::write_type(wreqi_tag, writetype, errmes);
  if (!type) return;
  if (short_of(eqnam.size(), numeq) || short_of(eqsz.size(), numeq) || short_of(eqnind.size(), numeq) ||
      short_of(eqlb.size(), numeq)) {
    termination::status_stop(wreqi_tag, "E-NUMEQ exceeds the arrays", termination::prog_err_id, errmes);
    return;
  }
  // The length of EQAR is the sum of the quantifier counts: blocks with 2, 0 and 1 quantifiers
  // need 3 set numbers. It is summed in 64 bits so that it cannot wrap before the comparison with
  // eqstn.
  std::int64_t neqstn = 0;
  for (std::int32_t k = 0; k < numeq; ++k) neqstn += eqnind[static_cast<std::size_t>(k)];
  if (static_cast<std::int64_t>(eqstn.size()) < neqstn) {
    termination::status_stop(wreqi_tag, "DEQSTN < NEQSTN", termination::user_err_id, errmes);
    return;
  }
  char_item(wreqi_tag, lunit, *type, "EQNM", joined(eqnam, numeq), 20, numeq, "Equation block names", errmes);
  if (errmes.is_error()) return;
  int_item(wreqi_tag, lunit, *type, "EQSZ", eqsz, numeq, "Number of equations in each block", errmes);
  if (errmes.is_error()) return;
  int_item(wreqi_tag, lunit, *type, "EQNA", eqnind, numeq, "Number of all quantifiers in each equation block", errmes);
  if (errmes.is_error()) return;
  int_item(wreqi_tag, lunit, *type, "EQAR", eqstn, static_cast<std::int32_t>(neqstn),
           "Set numbers equation block quantifiers range over", errmes);
  if (errmes.is_error()) return;
  char_item(wreqi_tag, lunit, *type, "EQLB", joined(eqlb, numeq), 80, numeq, "Equation block labelling information",
            errmes);
}

// Loads the matrix into the caller's arrays, values and rows from position entst and column
// pointers from ptrst, so that a matrix can be placed behind data already there. On failure r is
// returned partly filled and the arrays may be partly overwritten; errmes tells the caller.
matrix_out rdeq4(std::int32_t eqsuni, const read_room& room, termination::status_ref errmes) {
  kr_callinfo::guard g(rdeq4_tag);
  matrix_out r;
  const std::string type = header_io::read_type(eqsuni, false, "", errmes);
  if (failed(errmes)) return r;
  if (type != "ha" && type != "4b") {
    termination::status_stop(rdeq4_tag, "E-Unexpected ThisReadType:" + type, termination::prog_err_id, errmes);
    return r;
  }
  // Both start positions count from 1, as at0 requires, and are tested before anything is read
  // into the arrays.
  tstlei(1, room.entst, "E 1  80", errmes);
  tstlei(1, room.ptrst, "E 1  90", errmes);
  if (failed(errmes)) return r;

  rmodel(eqsuni, true, type, r.model, r.versio, r.modeli, errmes);
  if (failed(errmes)) return r;
  // The two arrays are filled in parallel, so the shorter one sets how many variables fit.
  const auto mmvnme = std::min(room.var.size(), room.ncomp.size());
  std::int32_t mmaxle = 0;
  rdvars(eqsuni, true, type, "MMVNME", mmaxle, r.nvar, room.var.first(mmvnme), room.ncomp.first(mmvnme), errmes);
  if (failed(errmes)) return r;
  // The number of columns is not stored by itself; it is the sum of the variables' component
  // counts, added in 64 bits before it is narrowed.
  std::int64_t cols = 0;
  for (std::int32_t k = 0; k < r.nvar; ++k) cols += room.ncomp[static_cast<std::size_t>(k)];
  // The pointers and the end pointer after them must fit the pointer array.
  const auto mmtcol = static_cast<std::int64_t>(room.colptr.size());
  // ptrst + cols is the position of the end pointer. With ptrst 1 and 3 columns the pointers take
  // positions 1 to 3 and the end pointer 4, so 4 elements are needed.
  if (cols < 0 || room.ptrst + cols > mmtcol) {
    termination::status_stop(rdeq4_tag, "E-MMTCOL too small", termination::user_err_id, errmes);
    return r;
  }
  r.totnum = static_cast<std::int32_t>(cols);

  std::string lname(70, ' ');
  std::string tfil(4, ' ');
  if (type == "ha") {
    std::vector<std::int32_t> nrow(1, 0);
    getimc(eqsuni, "NROW", nrow, 1, 1, 1, 1, lname, errmes);
    if (failed(errmes)) return r;
    r.nequat = nrow[0];
  } else {
    std::string tempch(4, ' ');
    posfil(eqsuni, "NROW", tempch, errmes);
    if (failed(errmes)) return r;
    std::vector<std::byte> rec;
    if (const int ios = fio::read_record(eqsuni, rec); ios != 0) {
      if (ios == fio::iostat_end) {
        termination::status_stop(rdeq4_tag, "E-End of file reading NROW", termination::user_err_id, errmes);
      } else {
        termination::error_stop(rdeq4_tag, errmes.view(), termination::read_err_id, ios, eqsuni);
      }
      return r;
    }
    // The size must be known to reach 8 bytes before the two copies below, which read up to byte
    // 8.
    if (rec.size() < 8) {
      termination::status_stop(rdeq4_tag, "E-NROW record too short", termination::user_err_id, errmes);
      return r;
    }
    std::string fill(4, ' ');
    std::memcpy(fill.data(), rec.data(), 4);
    std::memcpy(&r.nequat, rec.data() + 4, 4);
    tsteqc(fill, "    ", "E 2 115", errmes);
    if (failed(errmes)) return r;
  }
  if (r.nequat > room.mmtote) {
    termination::status_stop(rdeq4_tag, "E-MMTOTE too small", termination::user_err_id, errmes);
    return r;
  }
  kr_output::kr_to_out_1("t", 0,
                         " The model has " + std::to_string(r.totnum) + " variables and " + std::to_string(r.nequat) +
                             " equations.");

  const auto llicn = static_cast<std::int32_t>(room.a.size());
  const auto llirn = static_cast<std::int32_t>(room.irn.size());
  std::int32_t na = 0, ni = 0, nc = 0;
  if (type == "ha") {
    std::int32_t nr = 0, ncl = 0;
    getrvn(eqsuni, "NONZ", room.a, llicn, room.entst, nr, ncl, lname, errmes);
    if (failed(errmes)) return r;
    // The header comes back as a table of nr by ncl, and the product is its number of values.
    na = nr * ncl;
    getivn(eqsuni, "RPOS", room.irn, llirn, room.entst, nr, ncl, lname, errmes);
    if (failed(errmes)) return r;
    ni = nr * ncl;
  } else {
    std::string tempch(4, ' ');
    posfil(eqsuni, "NONZ", tempch, errmes);
    if (failed(errmes)) return r;
    r1r1bd(eqsuni, llicn, "LLICN", room.a, room.entst, na, header_io::fill, tfil, errmes);
    if (failed(errmes)) return r;
    posfil(eqsuni, "RPOS", tempch, errmes);
    if (failed(errmes)) return r;
    r1i1bd(eqsuni, llirn, "LLIRN", room.irn, room.entst, ni, header_io::fill, tfil, errmes);
    if (failed(errmes)) return r;
  }
  // Values and row numbers are paired by position, so the two headers must hold the same number of
  // items.
  tsteqi(na, ni, "E 2 120", errmes);
  if (failed(errmes)) return r;
  r.totnz = na;

  if (type == "ha") {
    std::int32_t nr = 0, ncl = 0;
    getivn(eqsuni, "CPTR", room.colptr, static_cast<std::int32_t>(mmtcol), room.ptrst, nr, ncl, lname, errmes);
    if (failed(errmes)) return r;
    nc = nr * ncl;
  } else {
    std::string tempch(4, ' ');
    posfil(eqsuni, "CPTR", tempch, errmes);
    if (failed(errmes)) return r;
    r1i1bd(eqsuni, static_cast<std::int32_t>(mmtcol), "MMTCOL", room.colptr, room.ptrst, nc, header_io::fill, tfil,
           errmes);
    if (failed(errmes)) return r;
  }
  // The file must hold one pointer for each component counted from the variables; otherwise the
  // end pointer below would land in the wrong place.
  tsteqi(nc, r.totnum, "E 4 130", errmes);
  if (failed(errmes)) return r;
  // Closes the last column so that its entries are found like those of the others. With pointers
  // 1, 3, 4 and 5 entries the end pointer is 6, and the last column owns entries 4 and 5.
  room.colptr[at0(room.ptrst + r.totnum)] = r.totnz + 1;

  // Row numbers index the equations from 1, so a value outside 1 to nequat would send later users
  // of the matrix beyond their arrays.
  for (std::int32_t i = room.entst; i < room.entst + r.totnz; ++i) {
    const std::int32_t row = room.irn[at0(i)];
    if (row < 1 || row > r.nequat) {
      kr_output::kr_to_out_1("t", 0, "\\\\n **STOP because a row is out of range.");
      kr_output::kr_to_out_1("t", 0,
                             " When I = " + std::to_string(i) + " IRN(I) = " + std::to_string(row) +
                                 " but number of equations is " + std::to_string(r.nequat) + ".");
      termination::status_stop(rdeq4_tag, "E--TYPE: 2", termination::user_err_id, errmes);
      return r;
    }
  }
  // Equal neighbours are accepted and mean an empty column. As the pointers may not fall and the
  // last is compared with the end pointer, none can exceed totnz + 1.
  for (std::int32_t i = room.ptrst; i < room.ptrst + r.totnum; ++i) {
    const std::int32_t p = room.colptr[at0(i)], next = room.colptr[at0(i + 1)];
    if (p < 1 || p > next) {
      kr_output::kr_to_out_1("t", 0, " **STOP because inconsistent column pointer (COLPTR) input.");
      kr_output::kr_to_out_1("t", 0,
                             " When I = " + std::to_string(i) + " COLPTR(I) = " + std::to_string(p) +
                                 " but COLPTR(I+1) = " + std::to_string(next) + ".");
      termination::status_stop(rdeq4_tag, "E--TYPE: 2", termination::user_err_id, errmes);
      return r;
    }
  }
  // The file's pointers count from 1, but the entries start at entst: with entst 11, pointer 1
  // becomes 11. This comes after the check above, which works on unshifted pointers, and includes
  // the end pointer.
  if (room.entst > 1) {
    for (std::int32_t i = room.ptrst; i <= room.ptrst + r.totnum; ++i) room.colptr[at0(i)] += room.entst - 1;
  }
  return r;
}

namespace {

// The layout to read: given, or the file's own; "ha" and "4b" only.
std::string counts_type(std::string_view tag, std::int32_t unit, bool knowreadtype, std::string_view readtype,
                        termination::status_ref errmes) {
  // The type is returned on failure too, so callers must look at errmes before they use it.
  const std::string type = header_io::read_type(unit, knowreadtype, readtype, errmes);
  if (errmes.is_error()) return type;
  if (type != "ha" && type != "4b")
    termination::status_stop(tag, "E-Unexpected ThisReadType:" + type, termination::prog_err_id, errmes);
  return type;
}

// Whether the file holds header and how many data items (-1 when not).
std::int32_t count(std::int32_t unit, const std::string& type, std::string_view header, bool mustexist, bool& found,
                   termination::status_ref errmes) {
  std::int32_t n = -1;
  found = false;
  rhmdv2(unit, type, header, mustexist, found, n, errmes);
  // A count left by the called routine is dropped when the header was not found, so -1 is a
  // dependable sign of absence.
  return found ? n : -1;
}

}  // namespace

// Collects the counts for variables, sets, arguments and subsets into c. Counts of absent optional
// headers become -1, so a caller should look at the availability flag before using one as a size.
void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, file_counts& c,
             termination::status_ref errmes) {
  kr_callinfo::guard g(rdneqsl_tag);
  const std::string type = counts_type(rdneqsl_tag, eqsun, knowreadtype, readtype, errmes);
  if (errmes.is_error()) return;
  const bool ha = type == "ha";
  bool found = false;
  // The variables and their largest number of components.
  c.nvar = count(eqsun, type, "VARS", true, found, errmes);
  if (errmes.is_error()) return;
  {
    // The names and component counts are read into scratch arrays and dropped; the call is made
    // for c.maxncp. At least one element is kept so the arrays are not empty when nvar is 0.
    const auto n = static_cast<std::size_t>(std::max(c.nvar, 1));
    std::vector<fixed_text::text<15>> var(n);
    std::vector<std::int32_t> ncp(n, 0);
    std::int32_t nread = 0;
    rdvars(eqsun, true, type, "NVAR", c.maxncp, nread, var, ncp, errmes);
    if (errmes.is_error()) return;
  }
  // The sets.
  c.numst = count(eqsun, type, "STNM", true, found, errmes);
  c.stav = found;
  if (errmes.is_error()) return;
  count(eqsun, type, "ELST", false, c.stelav, errmes);
  if (errmes.is_error()) return;
  // Stays 0 unless both the sets and their element header are present, so the total can be used
  // without testing the flags.
  c.numstel = 0;
  if (c.stav && c.stelav) {
    const auto n = static_cast<std::size_t>(std::max(c.numst, 1));
    std::vector<fixed_text::text<12>> stnam(n);
    std::vector<std::int32_t> stsz(n, 0);
    std::vector<fixed_text::text<80>> stlb(n);
    std::int32_t numst = 0;
    rdsts(eqsun, true, type, static_cast<std::int32_t>(n), "NUMST", c.stav, numst, stnam, stsz, stlb, errmes);
    if (errmes.is_error()) return;
    std::vector<char> stelst(n, ' ');
    bool stelav = false;
    // Needs the set sizes just read by rdsts. The availability goes to a local flag, which leaves
    // c.stelav as the header search set it.
    krhmel(eqsun, type, static_cast<std::int32_t>(n), c.numst, stsz, stelav, stelst, c.numstel, errmes);
    if (errmes.is_error()) return;
  }
  // The variables' arguments.
  c.nvarstn = count(eqsun, type, "VCAR", ha, found, errmes);
  if (errmes.is_error()) return;
  bool vclb = false;
  count(eqsun, type, "VCLB", false, vclb, errmes);
  if (errmes.is_error()) return;
  c.vcalav = found && vclb;
  // The subsets, when the file has them.
  c.numss = count(eqsun, type, ha ? "SSLS" : "SSI1", false, c.ssinav, errmes);
  if (errmes.is_error()) return;
  if (c.ssinav) {
    // Overwrites ssinav, so the subsets count as available only when both headers are there.
    // Without the first header this is skipped and nssmp keeps the value it came in with.
    c.nssmp = count(eqsun, type, "SSMP", false, c.ssinav, errmes);
  }
}

// Extends rdneqsl with the counts of rows, entries, columns and equation blocks. The layout found
// here is passed on as known, so both routines work with the same one.
void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, file_counts& c,
           termination::status_ref errmes) {
  kr_callinfo::guard g(rdneq_tag);
  const std::string type = counts_type(rdneq_tag, eqsun, knowreadtype, readtype, errmes);
  if (errmes.is_error()) return;
  rdneqsl(eqsun, true, type, c, errmes);
  if (errmes.is_error()) return;
  const bool ha = type == "ha";
  // Returns nothing, so the branches below can report and leave in a single return statement.
  auto user = [&](std::string_view text) {
    termination::status_stop(rdneq_tag, text, termination::user_err_id, errmes);
  };
  // The rows.
  if (ha) {
    std::vector<std::int32_t> nrow(1, 0);
    std::string lname(70, ' ');
    getimc(eqsun, "NROW", nrow, 1, 1, 1, 1, lname, errmes);
    // The message is copied first because the stop is handed errmes as its output as well as the
    // text.
    if (errmes.is_error()) return user(std::string(errmes.view()));
    c.nequat = nrow[0];
  } else {
    std::string tempch(4, ' ');
    posfil(eqsun, "NROW", tempch, errmes);
    if (errmes.is_error()) return;
    std::vector<std::byte> rec;
    if (const int ios = fio::read_record(eqsun, rec); ios != 0) {
      if (ios == fio::iostat_end) return user("E-End of file reading NROW");
      termination::error_stop(rdneq_tag, errmes.view(), termination::read_err_id, ios, eqsun);
      return;
    }
    if (rec.size() < 8) return user("E-NROW record too short");
    // Skips the four leading bytes of the record that wreq4 fills with blanks.
    std::memcpy(&c.nequat, rec.data() + 4, 4);
  }
  // The entries and the columns.
  bool found = false;
  c.eqnz = count(eqsun, type, "NONZ", true, found, errmes);
  if (errmes.is_error()) return;
  // CPTR has one item per column and no end pointer, so its item count is the number of columns as
  // it stands.
  c.numcol = count(eqsun, type, "CPTR", true, found, errmes);
  if (errmes.is_error()) return;
  // The equation blocks.
  c.neqstn = 0;
  c.eqalav = false;
  bool eqnm = false, eqar = false, eqlb = false;
  c.numeq = count(eqsun, type, "EQNM", ha, eqnm, errmes);
  if (errmes.is_error()) return;
  // EQAR is looked up only for a file with block names. A missing EQAR gives 0 set numbers instead
  // of -1, while numeq is left at -1 when the names are missing.
  if (eqnm) {
    const std::int32_t n = count(eqsun, type, "EQAR", ha, eqar, errmes);
    if (errmes.is_error()) return;
    c.neqstn = eqar ? n : 0;
  }
  count(eqsun, type, "EQLB", false, eqlb, errmes);
  if (errmes.is_error()) return;
  // The block tables count as available only when names, set numbers and labels are all present; a
  // file with just some of them still delivers its counts.
  c.eqalav = eqnm && eqar && eqlb;
}

}  // namespace equations_file
