// Integer and real headers by name (declared in numeric_headers.h). The
// twelve routines share one reader and one writer; a table row per number
// type gives the data-type letter and the words and quotes of the echo lines.
#include "har_array/numeric_headers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_construct.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har/har_writer.h"
#include "har_array/by_name_common.h"

namespace {

// The reader names serve both the call stack and refusals. GETIMC and GETRMC appear on the call
// stack only, because those routines read through getisc and getrsc, whose names go into the
// refusals.
constexpr std::string_view getisc_tag = "GETISC";
constexpr std::string_view getimc_tag = "GETIMC";
constexpr std::string_view getivn_tag = "GETIVN";
constexpr std::string_view getrsc_tag = "GETRSC";
constexpr std::string_view getrmc_tag = "GETRMC";
constexpr std::string_view getrvn_tag = "GETRVN";
// Writers do not enter the call stack; their refusals name them.
constexpr std::string_view putis_tag = "PUTIS";
// putim and putrm have no name of their own here: they write through putis and putrs and are
// refused under PUTIS and PUTRS.
constexpr std::string_view putiv_tag = "PUTIV";
constexpr std::string_view putrs_tag = "PUTRS";
constexpr std::string_view putrv_tag = "PUTRV";

using kr_output::num;
using by_name::trimmed;

// One number type of the family.
struct number_kind {
  // Used by the writer alone; a read is registered without a type letter.
  char data_type;           // memory and stored type letter
  std::string_view words;   // "Integer matrix" / "Real matrix"
  char write_quote;         // quote around the name in the write line
};
// The two write lines differ in their quotes, "ABCD" for integers and 'ABCD' for reals; the read
// line has single quotes for both.
constexpr number_kind integer_kind{'i', "Integer matrix", '"'};
constexpr number_kind real_kind{'r', "Real matrix", '\''};

// The memory array of one call: its elements and the rdim x cdim matrix they
// form (a vector is dimarr x 1).
template <typename T>
struct memory_matrix {
  // A span over the caller's array, not a copy. It may be longer than rdim x cdim but not shorter,
  // which shape_ok checks.
  std::span<T> elements;
  std::int32_t rdim = 0;
  std::int32_t cdim = 0;
};

// Whether the span holds the rdim x cdim matrix it is said to be.
// A region of the memory matrix: nrow x ncol from (rowst, colst).
struct matrix_region {
  // Positions count from 1. Reads set only the starting point and leave nrow and ncol at 0, since
  // the size of a read comes from the header; writes set all four.
  std::int32_t rowst = 1;
  std::int32_t colst = 1;
  std::int32_t nrow = 0;
  std::int32_t ncol = 0;
};

// The rows and columns of a header read (its first two stored dimensions).
struct matrix_size {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
};

// Negative sizes are refused first, because two of them would give a harmless-looking product, -2
// x -3 = 6. The product is taken in 64 bits: 70000 x 70000 does not fit in 32.
template <typename T>
bool shape_ok(const memory_matrix<T>& m) {
  if (m.rdim < 0 || m.cdim < 0) return false;
  return static_cast<std::int64_t>(m.elements.size()) >= static_cast<std::int64_t>(m.rdim) * m.cdim;
}

// Whether rows x cols from (rowst, colst) lies within rdim x cdim; an empty
// region always does.
bool region_fits(std::int32_t rdim, std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int64_t rows,
                 std::int64_t cols) {
  // Holds whatever the start is, so a caller must replace the start of an empty region before it
  // sets up an indexer.
  if (rows == 0 || cols == 0) return true;
  // Since rowst >= 1 is tested first, rowst - 1 cannot overflow, and adding the 64-bit count
  // cannot either. With rdim 10 and rowst 4, 7 rows fit (3 + 7 = 10) and 8 do not.
  return rowst >= 1 && colst >= 1 && rowst - 1 + rows <= rdim && colst - 1 + cols <= cdim;
}

// Puts the first n elements into the slot of args that suits the number type, rdat for float and
// idat otherwise. Const is stripped from T first, so reads and writes of one type take the same
// branch; n must not exceed the span's length.
template <typename T>
void attach(data_container_types::data_args& args, std::span<T> elements, std::int64_t n) {
  using V = std::remove_const_t<T>;
  // The writer only reads the array it is given.
  har_arrays::view1d<V> view(const_cast<V*>(elements.data()), n);
  if constexpr (std::is_same_v<V, float>) {
    args.rdat = view;
  } else {
    args.idat = view;
  }
}

// Reads the numeric header into the region of m that starts at (at.rowst,
// at.colst), under tag; returns the first two stored dimensions, nothing
// when a stop returned.
template <typename T>
std::optional<matrix_size> read_matrix(std::string_view tag, const number_kind& kind, std::int32_t unit,
                                       std::string_view header, const memory_matrix<T>& m, const matrix_region& at,
                                       krrun::field_ref lname, termination::status_ref errmes) {
  // A missing header ends the read before lname or the array is touched.
  if (!by_name::header_present(unit, header, tag)) return std::nullopt;
  const std::int32_t rowst = at.rowst;
  const std::int32_t colst = at.colst;

  // The work string is as long as the caller's field. It is copied back before the size checks, so
  // lname is filled even when the matrix is then refused.
  std::string long_name(lname.size(), ' ');
  std::optional<std::vector<std::int32_t>> dims;
  kr_header_interface::get_header_info(unit, m_str::str(trimmed(header)), std::nullopt,
                                       {.lname = &long_name, .dims = &dims});
  lname.set(long_name);
  const std::vector<std::int32_t> d = dims.value_or(std::vector<std::int32_t>{});
  // A dimension that is not stored counts as 1: a header with the single size 5 is read as 5 x 1,
  // one without sizes as 1 x 1.
  const std::int32_t rows = d.size() >= 1 ? d[0] : 1;
  const std::int32_t cols = d.size() >= 2 ? d[1] : 1;

  // Must come before the room check below, which trusts rdim and cdim to describe the real array.
  if (!shape_ok(m)) {
    termination::error_stop(tag, "E-Array shorter than its declared size", termination::prog_err_id);
    return std::nullopt;
  }
  const std::string name(trimmed(header));
  // A matrix: any further stored dimension must be 1.
  if (std::any_of(d.begin() + std::min<std::size_t>(d.size(), 2), d.end(), [](std::int32_t x) { return x != 1; })) {
    // Sizes 3, 4, 1 pass as a 3 x 4 matrix, while 3, 4, 2 are refused with the text "3x4x2". The
    // message lists all stored sizes, so the user sees which one is in the way.
    std::string sizes;
    for (std::size_t i = 0; i < d.size(); ++i) sizes += (i ? "x" : "") + num(d[i]);
    by_name::refuse_read(tag, " Header '" + name + "' holds an array of size " + sizes +
                                  ", not a matrix of rows and columns.");
    return std::nullopt;
  }
  // Nothing is read past the memory array.
  if (!region_fits(m.rdim, m.cdim, rowst, colst, rows, cols)) {
    by_name::refuse_read(tag, " Header '" + name + "' holds a matrix of " + num(rows) + " rows and " + num(cols) +
                                  " columns; the array of " + num(m.rdim) + " rows and " + num(m.cdim) +
                                  " columns has no room for it from row " + num(rowst) + " and column " +
                                  num(colst) + ".");
    return std::nullopt;
  }

  const std::array<std::int32_t, 2> mem{m.rdim, m.cdim};
  // An empty header passes the room check with any start, even one outside the array, so the
  // indexer is given (1, 1) in that case.
  const std::array<std::int32_t, 2> start{rows > 0 && cols > 0 ? rowst : 1, rows > 0 && cols > 0 ? colst : 1};
  const std::array<std::int32_t, 2> count{rows, cols};
  by_name::walk w;
  // The walk describes the target inside the whole memory matrix: a 5 x 1 header read from row 3
  // of a vector of 10 has memory 10 x 1, start (3, 1) and count 5 x 1.
  indexing_types::indexer_init(w.ref(), mem, start, count);
  data_container_types::data_args args;
  // The view covers the whole matrix rather than the region, because the starts in the walk count
  // from the matrix's first element.
  attach(args, m.elements, static_cast<std::int64_t>(m.rdim) * m.cdim);
  args.index = w.get();
  // Registration has to come first: read_header_data gets only the unit and the name, and finds
  // the target array through what was registered. The walk and args are locals of this function
  // and live until the read is over.
  create_header_methods::register_header_data_obj(unit, header, std::nullopt, args);
  read_header_methods::read_header_data(unit, header);

  // A 3 x 4 integer header gives "  (Integer matrix with 3 rows and 4 columns read. Header
  // 'ABCD')". Metadata names are never echoed; here errmes serves only the question whether echo
  // is wanted.
  if (!by_name::is_metadata_name(header) && by_name::echo_wanted(errmes)) {
    std::string line = "  (";
    line += kind.words;
    kr_output::kr_to_out("t", 0, line, " with ", num(rows), " rows and ", num(cols), " columns read. Header '", name,
                         "')");
  }
  // The sizes are those of the header, not of the memory array; getivn and getrvn pass them on to
  // their callers.
  return matrix_size{rows, cols};
}

// Writes the region r of m as a new header, under tag in refusals.
template <typename T>
void write_matrix(std::string_view tag, const number_kind& kind, std::int32_t unitnr, std::string_view header,
                  const memory_matrix<const T>& m, const matrix_region& r, std::string_view lname,
                  termination::status_ref errmes) {
  const std::int32_t rowst = r.rowst, colst = r.colst, nrow = r.nrow, ncol = r.ncol;
  const std::string name(trimmed(header));
  // Every check is made before anything is set up for the header, so a refused write leaves no
  // part of it behind.
  if (!shape_ok(m)) {
    termination::error_stop(tag, "E-Array shorter than its declared size", termination::prog_err_id);
    return;
  }
  // Negative counts need their own test, because region_fits accepts any region with a zero count:
  // -1 x 0 would pass it.
  if (nrow < 0 || ncol < 0 || !region_fits(m.rdim, m.cdim, rowst, colst, nrow, ncol)) {
    termination::error_stop(tag,
                            "E-Region " + num(nrow) + "x" + num(ncol) + " at (" + num(rowst) + "," + num(colst) +
                                ") outside array " + num(m.rdim) + "x" + num(m.cdim) + " for header " + name,
                            termination::prog_err_id);
    return;
  }
  const bool empty = nrow == 0 || ncol == 0;
  const std::array<std::int32_t, 2> mem{m.rdim, m.cdim};
  // As in the reader, an empty region may come with any start, and (1, 1) is put in its place for
  // the indexer.
  const std::array<std::int32_t, 2> start{empty ? 1 : rowst, empty ? 1 : colst};
  const std::array<std::int32_t, 2> count{nrow, ncol};
  by_name::walk w;
  indexing_types::indexer_init(w.ref(), mem, start, count);
  data_container_types::data_args args;
  attach(args, m.elements, static_cast<std::int64_t>(m.rdim) * m.cdim);
  args.index = w.get();
  // The data object is set first, under the word "DATA", and the add_header_friend call below must
  // use the same word to refer to it.
  create_header_methods::set_header_data_obj(unitnr, name, kind.data_type, "DATA", args);
  // Filled by the long-name call and needed by the friend call after it, so these two cannot
  // change places; the write comes last, when data and long name are both in place.
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unitnr, name, lname, key);
  create_header_methods::add_header_friend(unitnr, name, m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unitnr, name);

  // The echo follows the write, so it does not announce a header whose write stopped. It counts
  // the region's rows and columns, not those of the memory array.
  if (!by_name::is_metadata_name(header) && by_name::echo_wanted(errmes)) {
    std::string line = "  ";
    line += kind.words;
    const std::string quote(1, kind.write_quote);
    kr_output::kr_to_out("t", 0, line, " with ", num(nrow), " rows and ", num(ncol), " columns written. Header ",
                         quote, name, quote);
  }
}

}  // namespace

// ---------------------------------------------------------------- reads

void getisc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc,
            krrun::field_ref lname, termination::status_ref errmes) {
  static_cast<void>(specnr);  // the expectations are not compared with the header
  static_cast<void>(specnc);
  kr_callinfo::guard g(getisc_tag);
  // The sizes returned are dropped: this routine has no arguments to report them in, and a refusal
  // has already been dealt with inside read_matrix.
  read_matrix(getisc_tag, integer_kind, unit, header, memory_matrix<std::int32_t>{array, rdim, cdim},
              {.rowst = rowst, .colst = colst}, lname, errmes);
}

void getimc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, krrun::field_ref lname,
            termination::status_ref errmes) {
  kr_callinfo::guard g(getimc_tag);
  // Reads from the array's first row and column. Both routines enter the call stack, GETIMC first
  // and GETISC within it.
  getisc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

// Treats the vector as one column of dimarr rows. With dimarr 10 and arrst 4 a header of 5 rows
// fills elements 4 to 8; one of 8 rows is refused (3 + 8 = 11), and so is a non-empty one of 2
// columns.
void getivn(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, krrun::field_ref lname,
            termination::status_ref errmes) {
  kr_callinfo::guard g(getivn_tag);
  const auto got = read_matrix(getivn_tag, integer_kind, unit, header, memory_matrix<std::int32_t>{array, dimarr, 1},
                               {.rowst = arrst, .colst = 1}, lname, errmes);
  // After a refusal nrread and ncread keep the values the caller gave them.
  if (!got) return;
  nrread = got->rows;
  ncread = got->cols;
}

void getrsc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc,
            krrun::field_ref lname, termination::status_ref errmes) {
  static_cast<void>(specnr);
  static_cast<void>(specnc);
  kr_callinfo::guard g(getrsc_tag);
  // The float array makes attach choose the real slot; otherwise this is the same read as in
  // getisc.
  read_matrix(getrsc_tag, real_kind, unit, header, memory_matrix<float>{array, rdim, cdim},
              {.rowst = rowst, .colst = colst}, lname, errmes);
}

void getrmc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, krrun::field_ref lname,
            termination::status_ref errmes) {
  kr_callinfo::guard g(getrmc_tag);
  // The start is fixed at (1, 1), and refusals carry the name GETRSC.
  getrsc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

// The real counterpart of getivn, with the same single-column room check: the header must fit in
// the rows from arrst to dimarr.
void getrvn(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, krrun::field_ref lname,
            termination::status_ref errmes) {
  kr_callinfo::guard g(getrvn_tag);
  const auto got = read_matrix(getrvn_tag, real_kind, unit, header, memory_matrix<float>{array, dimarr, 1},
                               {.rowst = arrst, .colst = 1}, lname, errmes);
  // Only a completed read sets the two counts.
  if (!got) return;
  nrread = got->rows;
  ncread = got->cols;
}

// ---------------------------------------------------------------- writes

void putis(std::int32_t unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, termination::status_ref errmes) {
  // The region's values are given in the order of matrix_region: start row, start column, rows,
  // columns. All four are 32-bit integers, so a swap would compile unnoticed.
  write_matrix(putis_tag, integer_kind, unitnr, header, memory_matrix<const std::int32_t>{arr, rdim, cdim},
               {rowst, colst, nrow, ncol}, lname, errmes);
}

// Writes the top left nrow x ncol corner, so rdim and cdim may be larger than the part written.
void putim(std::int32_t unit, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes) {
  putis(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

// The vector is one column of dimarr rows, so a non-empty write needs ncol 1. With dimarr 10 and
// arrst 8, 3 rows take elements 8 to 10 and 4 rows are refused.
void putiv(std::int32_t unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes) {
  write_matrix(putiv_tag, integer_kind, unitnr, header, memory_matrix<const std::int32_t>{arr, dimarr, 1},
               {arrst, 1, nrow, ncol}, lname, errmes);
}

void putrs(std::int32_t unitnr, std::string_view header, std::span<const float> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, termination::status_ref errmes) {
  // Passing float and real_kind together keeps the stored type letter in step with the array
  // handed over; the two must be changed together.
  write_matrix(putrs_tag, real_kind, unitnr, header, memory_matrix<const float>{arr, rdim, cdim}, {rowst, colst, nrow, ncol},
               lname, errmes);
}

void putrm(std::int32_t unit, std::string_view header, std::span<const float> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes) {
  // The start (1, 1) always lies inside a non-empty array, so only the counts can lead to a
  // refusal of the region.
  putrs(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putrv(std::int32_t unitnr, std::string_view header, std::span<const float> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes) {
  // A zero nrow or ncol writes an empty header whatever arrst is; otherwise arrst - 1 + nrow may
  // not exceed dimarr.
  write_matrix(putrv_tag, real_kind, unitnr, header, memory_matrix<const float>{arr, dimarr, 1}, {arrst, 1, nrow, ncol},
               lname, errmes);
}
