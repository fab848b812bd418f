// Header queries answered from the header index (hahmdv3, hahmd7, hahmd0,
// hahmd1), the checks of sizes and data types against those expected
// (krchmd..., krcdt...), and the pick of one value from a flat array (get1vria,
// get1vriap).

#include "har_array/header_queries.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_queries.h"
#include "textdata/krcxsz.h"

namespace {

// Describes headers from their index and judges what was found. hahmdv3 does the lookup in 64
// bits, hahmd7 narrows its results to 4 bytes and tests the total against the file's size, and
// hahmd0 and hahmd1 keep only that total. The size checks of both widths run through one template,
// the type checks end in krcdt2, and get1vria turns element numbers into a position for get1vriap.
// No state is kept between calls. Since termination::status_stop can return to its caller, each
// refusal is followed by a return or stands last in its function.
constexpr std::string_view hahmdv3_tag = "HAHMDV3";
constexpr std::string_view hahmd7_tag = "HAHMD7";
constexpr std::string_view hahmd0_tag = "HAHMD0";
constexpr std::string_view hahmd1_tag = "HAHMD1";
constexpr std::string_view krchmd2_tag = "KRCHMD2";
constexpr std::string_view krchmd_tag = "KRCHMD";
constexpr std::string_view krchmdi8_tag = "KRCHMDI8";
constexpr std::string_view krcdt2_tag = "KRCDT2";
constexpr std::string_view krcdt_tag = "KRCDT ";
constexpr std::string_view get1vria_tag = "GET1VRIA";
constexpr std::string_view get1vriap_tag = "GET1VRIAP";

// Held as a 64-bit value so that it can bound 64-bit sizes in to_int4 without a narrowing step.
constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();
// Room for one size list in the size-check messages.
constexpr std::size_t size_list_room = 64;

// The letters krcdt2 accepts. Once a letter has passed, type_word names it exactly.
bool known_letter(char c) { return c == 'r' || c == 'i' || c == 'c' || c == 'd'; }

// Every letter other than r, d and i comes out as "character", so callers must test with
// known_letter first, as krcdt2 does for both letters before it writes its line.
std::string_view type_word(char c) {
  switch (c) {
    case 'r': return "real";
    case 'd': return "double precision";
    case 'i': return "integer";
    default: return "character";
  }
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative number. Values below the 4-byte range are raised to its minimum in the same way.
std::int32_t to_int4(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), int4_max));
}

// The two message lines of a size mismatch.
void report_sizes(std::string_view dataslicestring, std::string_view required, std::string_view found) {
  const std::string_view what = fixed_text::trim_right(dataslicestring);
  kr_output::kr_to_out("t", 0, R"(\\n Expecting )", what, " of size ", required, " but found");
  kr_output::kr_to_out("t", 0, "     ", what, " of size ", found, " on the file.");
}

// The size-check core for 15 required sizes and fldim found sizes, whatever
// their width. list(sizes, n) forms the size list of the first n of sizes.
template <typename T, typename ListOf>
void check_sizes(std::span<const T, 15> rqsz, std::int32_t fldim, std::span<const T, 15> flsz,
                 std::string_view dataslicestring, bool& szok, bool& perfm, ListOf list) {
  // A count outside 0 to 15 is pulled into that range, so the loops below never index past the 15
  // sizes.
  const auto nfound = static_cast<std::size_t>(std::clamp(fldim, 0, 15));
  bool same = true;
  // Stops at the first disagreement. Entries of flsz past nfound are not read; there the required
  // size itself must be 1, so required 6x1 matches a found single dimension of 6.
  for (std::size_t i = 0; i < 15 && same; ++i) {
    same = i < nfound ? rqsz[i] == flsz[i] : rqsz[i] == 1;
  }
  if (same) {
    szok = true;
    perfm = true;
    return;
  }
  // From here the match can no longer be exact; what remains is whether the lists differ only by
  // the place of their 1s.
  perfm = false;

  // Order still counts after the 1s are dropped. Required 5x1x7 against found 5x7x1 leaves {5, 7}
  // on both sides and passes, while required 7x5 against found 5x7 fails.
  std::vector<T> req;
  std::vector<T> fnd;
  for (std::size_t i = 0; i < 15; ++i) {
    if (rqsz[i] > 1) req.push_back(rqsz[i]);
  }
  for (std::size_t i = 0; i < nfound; ++i) {
    if (flsz[i] > 1) fnd.push_back(flsz[i]);
  }
  if (req == fnd) {
    szok = true;
    return;
  }
  // Set before the lists are formed, so a failure in list still leaves the verdict false; the
  // error is then in errmes and neither message line is written.
  szok = false;

  std::string required;
  if (!list(std::span<const T>(req), required)) return;
  std::string found;
  // Uses the sizes as stored, not fnd, so that the message shows the file's own shape with its 1s.
  // The required list above has already lost them.
  if (!list(flsz.first(nfound), found)) return;
  report_sizes(dataslicestring, required, found);
}

// Size lists for the two widths; false when the list could not be formed.
bool list4(std::span<const std::int32_t> sizes, std::string& out, termination::status_ref errmes) {
  // The list routine writes into this blank field and reports the used length in len; only that
  // part is handed on.
  std::string text(size_list_room, ' ');
  auto n = static_cast<std::int32_t>(sizes.size());
  std::int32_t len = 0;
  // A status of its own keeps errmes untouched unless the list routine reports an error.
  std::string st(termination::status_width, ' ');
  krcxsz3(n, n, sizes, text, len, st);
  if (termination::is_error(st)) {
    errmes.set(st);
    return false;
  }
  out = text.substr(0, static_cast<std::size_t>(len));
  return true;
}

// The 8-byte counterpart of list4. The sizes are first copied into a full array of 15, padded with
// 1, because krcxsz2i8 is given that array together with the count n.
bool list8(std::span<const std::int64_t> sizes, std::string& out, termination::status_ref errmes) {
  std::array<std::int64_t, 15> all;
  all.fill(1);
  std::copy_n(sizes.begin(), std::min<std::size_t>(sizes.size(), 15), all.begin());
  std::string text(size_list_room, ' ');
  auto n = static_cast<std::int32_t>(std::min<std::size_t>(sizes.size(), 15));
  std::int32_t len = 0;
  std::string st(termination::status_width, ' ');
  krcxsz2i8(n, all, text, len, st);
  if (termination::is_error(st)) {
    errmes.set(st);
    return false;
  }
  out = text.substr(0, static_cast<std::size_t>(len));
  return true;
}

// The element's position in the vector by the column-major rule, in 64 bits;
// 0 (outside every vector) when it cannot be represented.
std::int64_t flat_position(std::int32_t n, std::span<const std::int32_t> dimarray,
                           std::span<const std::int32_t> argposarray) {
  // Starts at 1 because positions are 1-based. For dimensions 3x4 and element (2, 3), the first
  // step adds (2-1)*1 and the second (3-1)*3, giving 8.
  std::int64_t pos = 1;
  std::int64_t mult = 1;
  for (std::int32_t k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    std::int64_t term = 0;
    // The overflow builtins report a result that does not fit in 64 bits. The 0 returned then
    // fails get1vriap's test for a position of at least 1, so it ends as a position error.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(argposarray[i]) - 1, mult, &term) ||
        __builtin_add_overflow(pos, term, &pos)) {
      return 0;
    }
    // The last dimension's extent is never multiplied in, since no later element needs it. Two
    // 4-byte extents always fit in 64 bits, so this product can overflow only with four or more
    // dimensions.
    if (k + 1 < n && __builtin_mul_overflow(mult, static_cast<std::int64_t>(dimarray[i]), &mult)) {
      // Later elements can only lie beyond every vector unless their element
      // number is 1; a number of 1 adds nothing, so test that.
      for (std::int32_t j = k + 1; j < n; ++j) {
        if (argposarray[static_cast<std::size_t>(j)] != 1) return 0;
      }
      // All remaining element numbers are 1, so the position formed so far is final and the
      // overflowed mult is not used.
      return pos;
    }
  }
  return pos;
}

}  // namespace

void hahmdv3(std::int32_t thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/,
             bool knowtp, char exdatatp1, char& founddatatp1, std::int32_t& numdim,
             std::array<std::int64_t, 15>& dimsz, std::int64_t& totalhere,
             krbas1_procedures::tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings,
             termination::status_ref errmes) {
  kr_callinfo::guard g(hahmdv3_tag);

  kr_header_interface::har_meta_type meta;
  kr_header_interface::compile_har_meta_data(thisunit, m_str::str(fixed_text::trim_right(header)),
                                             m_str::str("DATA"), meta);
  // The basic record must be filled while meta is still alive; destroy_meta follows below.
  kr_header_interface::meta_to_basic(meta, thishabasicinfo);

  // A header without dimensions gives an empty list, which leads to numdim 0, all sizes 1 and a
  // total of 1. The copy also stays valid after destroy_meta.
  const std::vector<std::int64_t> dims = meta.dims.value_or(std::vector<std::int64_t>{});
  founddatatp1 = meta.data_type;
  lenstrings = meta.max_str_len_data;
  numdim = static_cast<std::int32_t>(dims.size());
  dimsz.fill(1);
  std::copy_n(dims.begin(), std::min<std::size_t>(dims.size(), 15), dimsz.begin());

  // A version-1 character header stores its string length as a dimension:
  // its items are the strings, the first dimension.
  if (meta.headerversion == 1 && fixed_text::trim_right(meta.dtype) == "1C") {
    // With dimensions 20 and 12, meaning 20 strings of length 12, the total is 20 and not 240.
    totalhere = dims.empty() ? 1 : dims[0];
  } else {
    totalhere = 1;
    for (std::int64_t d : dims) totalhere *= d;
  }
  // Everything needed from meta has been copied out by now; nothing below may read it.
  kr_header_interface::destroy_meta(meta);

  if (knowtp) {
    // Starts false because krcdt2 leaves it unchanged when it refuses exdatatp1 and returns; the
    // stop below then still follows.
    bool dtok = false;
    krcdt2(false, exdatatp1, founddatatp1, dtok, errmes);
    if (!dtok) {
      termination::status_stop(hahmdv3_tag, "E-Unexpected data type", termination::user_err_id, errmes);
      return;
    }
  }
}

void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend,
            bool knowtp, char exdatatp1, char& founddatatp1, std::int32_t& numdim,
            std::array<std::int32_t, 15>& dimsz, std::int32_t& totalhere, termination::status_ref errmes) {
  kr_callinfo::guard g(hahmd7_tag);
  std::array<std::int64_t, 15> sizes;
  std::int64_t total = 0;
  krbas1_procedures::tphabasicinfo basic;
  std::int32_t lenstrings = 0;
  // The type check runs in here, on the letter as stored, before "d" is turned into "r" below.
  hahmdv3(thisunit, header, findheaderfirst, backspaceatend, knowtp, exdatatp1, founddatatp1, numdim, sizes, total,
          basic, lenstrings, errmes);
  // The outputs are filled before the error test, so a caller that gets a status back still has
  // the values found.
  for (std::size_t i = 0; i < 15; ++i) dimsz[i] = to_int4(sizes[i]);
  totalhere = to_int4(total);
  if (founddatatp1 == 'd') founddatatp1 = 'r';
  // A count that the file cannot hold (each entry takes a byte at least) is
  // refused before anything is sized from it.
  if (errmes.is_error()) return;
  // Empty when the size cannot be had. The upper limit is then not tested, but a negative total is
  // still refused.
  const std::optional<std::int64_t> bytes = fio::file_size(thisunit);
  // Tests the 64-bit total and not the cut totalhere. In a file of 1000 bytes a total of 1000
  // passes and 1001 is refused.
  if (total < 0 || (bytes && total > *bytes)) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Header \"", fixed_text::trim_right(header), "\" of file \"",
                         kr_output::literal_text(fio::name_of(thisunit).value_or("?")), "\" claims ", std::to_string(total),
                         " entries, more than the file's ", std::to_string(bytes.value_or(0)), " bytes can hold.");
    termination::status_stop(hahmd7_tag, "E-Header claims more entries than its file holds", termination::user_err_id,
                             errmes);
  }
}

void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata,
            termination::status_ref errmes) {
  kr_callinfo::guard g(hahmd0_tag);
  char found = ' ';
  std::int32_t numdim = 0;
  std::array<std::int32_t, 15> dimsz{};
  // With knowtp false the letter '?' is never compared, so it need not be a valid type. The letter
  // found, the dimension count and the sizes are dropped.
  hahmd7(thisunit, thisheader, false, false, false, '?', found, numdim, dimsz, ndata, errmes);
}

void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, termination::status_ref errmes) {
  kr_callinfo::guard g(hahmd1_tag);
  char found = ' ';
  std::int32_t numdim = 0;
  std::array<std::int32_t, 15> dimsz{};
  // Differs from hahmd0 only in findheaderfirst, which hahmdv3 ignores.
  hahmd7(unit, header, true, false, false, '?', found, numdim, dimsz, ndata, errmes);
}

void krchmd2(std::span<const std::int32_t, 15> rqsz, std::int32_t fldim, std::span<const std::int32_t, 15> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, termination::status_ref errmes) {
  kr_callinfo::guard g(krchmd2_tag);
  check_sizes<std::int32_t>(rqsz, fldim, flsz, dataslicestring, szok, perfm,
                            [&](std::span<const std::int32_t> s, std::string& out) { return list4(s, out, errmes); });
}

void krchmd2i8(std::span<const std::int64_t, 15> rqsz, std::int32_t fldim, std::span<std::int64_t, 15> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, termination::status_ref errmes) {
  kr_callinfo::guard g(krchmd2_tag);
  // Done for the caller's benefit: check_sizes does not read these entries, so the verdict does
  // not depend on it.
  for (std::size_t i = static_cast<std::size_t>(std::clamp(fldim, 0, 15)); i < 15; ++i) flsz[i] = 1;
  check_sizes<std::int64_t>(rqsz, fldim, std::span<const std::int64_t, 15>(flsz), dataslicestring, szok, perfm,
                            [&](std::span<const std::int64_t> s, std::string& out) { return list8(s, out, errmes); });
}

void krchmd(std::span<const std::int32_t, 15> rqsz, std::int32_t fldim, std::span<const std::int32_t, 15> flsz,
            bool& szok, bool& perfm, termination::status_ref errmes) {
  kr_callinfo::guard g(krchmd_tag);
  krchmd2(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void krchmdi8(std::span<const std::int64_t, 15> rqsz, std::int32_t fldim, std::span<std::int64_t, 15> flsz,
              bool& szok, bool& perfm, termination::status_ref errmes) {
  kr_callinfo::guard g(krchmdi8_tag);
  krchmd2i8(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void krcdt2(bool needexact, char extp, char newtp, bool& dtok, termination::status_ref errmes) {
  kr_callinfo::guard g(krcdt2_tag);
  // Tested before the comparison, so two equal but unknown letters are refused and not passed as a
  // match.
  if (!known_letter(extp)) {
    termination::status_stop(krcdt2_tag, std::string("E-Unexpected EXTP: ") + extp, termination::prog_err_id, errmes);
    return;
  }
  if (extp == newtp) {
    dtok = true;
    return;
  }
  const auto is_real = [](char c) { return c == 'r' || c == 'd'; };
  // Expected "r" with found "d" passes here when needexact is false; with needexact true it goes
  // on to the mismatch line.
  if (!needexact && is_real(extp) && is_real(newtp)) {
    dtok = true;
    return;
  }
  dtok = false;
  if (!known_letter(newtp)) {
    termination::status_stop(krcdt2_tag, std::string("E-Unexpected NEWTP: ") + newtp, termination::prog_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, R"( \\nExpected )", type_word(extp), " data but found ", type_word(newtp),
                       " data on the file.");
}

void krcdt(char extp, char newtp, bool& dtok, termination::status_ref errmes) {
  kr_callinfo::guard g(krcdt_tag);
  // Narrower than krcdt2, which also takes "d". A found "d" against an expected "r" is therefore a
  // mismatch here, with dtok false.
  if (extp != 'r' && extp != 'i' && extp != 'c') {
    termination::status_stop(krcdt_tag, std::string("E-Unexpected EXTP: ") + extp, termination::prog_err_id, errmes);
    return;
  }
  krcdt2(true, extp, newtp, dtok, errmes);
}

void get1vria(bool usesinglearray, std::int32_t sizesinglearray, std::span<const float> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, std::span<const double> doublearray,
              bool useintarray, std::int32_t sizeintarray, std::span<const std::int32_t> intarray,
              std::int32_t sizearrays, std::span<const std::int32_t> dimarray,
              std::span<const std::int32_t> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, termination::status_ref errmes) {
  kr_callinfo::guard g(get1vria_tag);
  // The position is formed in 64 bits, so that a position beyond the reach of
  // 4-byte integers is refused rather than wrapped onto another element.
  if (sizearrays > 15 || (sizearrays > 0 && (dimarray.size() < static_cast<std::size_t>(sizearrays) ||
                                              argposarray.size() < static_cast<std::size_t>(sizearrays)))) {
    // Also reached when either span holds fewer than sizearrays entries, since flat_position
    // indexes both without a check of its own.
    termination::status_stop(get1vria_tag, "E-SizeArrays problem", termination::prog_err_id, errmes);
    return;
  }
  // Without dimensions the array is a single value at position 1, and neither span is read.
  const std::int64_t position = sizearrays <= 0 ? 1 : flat_position(sizearrays, dimarray, argposarray);
  get1vriap(usesinglearray, sizesinglearray, singlearray, usedoublearray, sizedoublearray, doublearray, useintarray,
            sizeintarray, intarray, sizearrays, dimarray, position, singlevalue, doublevalue, intvalue, errmes);
}

void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, std::span<const float> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, std::span<const double> doublearray,
               bool useintarray, std::int64_t sizeintarray, std::span<const std::int32_t> intarray,
               std::int32_t /*sizearrays*/, std::span<const std::int32_t> /*dimarray*/, std::int64_t arrposition,
               float& singlevalue, double& doublevalue, std::int32_t& intvalue, termination::status_ref errmes) {
  kr_callinfo::guard g(get1vriap_tag);
  // Cleared before any test, so a refusal that returns leaves zeros and the two outputs not chosen
  // stay 0.
  singlevalue = 0.0F;
  doublevalue = 0.0;
  intvalue = 0;
  const int nhere = (usesinglearray ? 1 : 0) + (usedoublearray ? 1 : 0) + (useintarray ? 1 : 0);
  if (nhere != 1) {
    kr_output::kr_to_out("t", 0, "NHERE=", ffmt::format_int(nhere, "I0").value_or(""));
    termination::status_stop(get1vriap_tag, "E-Problem with logicals", termination::prog_err_id, errmes);
    return;
  }
  // The chosen vector's size: the declared one, but never beyond what the
  // span holds.
  const auto within = [&](std::int64_t declared, std::size_t held) {
    // With 10 declared but 6 held, position 7 is refused. A declared size of 0 or less refuses
    // every position.
    const std::int64_t size = std::min<std::int64_t>(declared, static_cast<std::int64_t>(held));
    return arrposition >= 1 && arrposition <= size;
  };
  // Exactly one flag is set by now, so at most one of the three branches can be taken. A position
  // out of range falls through them all to the stop at the end.
  if (usesinglearray && within(sizesinglearray, singlearray.size())) {
    singlevalue = singlearray[static_cast<std::size_t>(arrposition - 1)];
    return;
  }
  if (usedoublearray && within(sizedoublearray, doublearray.size())) {
    doublevalue = doublearray[static_cast<std::size_t>(arrposition - 1)];
    return;
  }
  if (useintarray && within(sizeintarray, intarray.size())) {
    intvalue = intarray[static_cast<std::size_t>(arrposition - 1)];
    return;
  }
  termination::status_stop(get1vriap_tag, "E-ArrPosition error", termination::prog_err_id, errmes);
}
