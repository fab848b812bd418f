// Character headers by name (declared in char_headers.h).
#include "har_array/char_headers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "har/har_construct.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har/har_writer.h"
#include "har_array/by_name_common.h"

namespace {

constexpr std::string_view getcvc_tag = "GETCVC";
constexpr std::string_view getcvn_tag = "GETCVN";
constexpr std::string_view putcv_tag = "PUTCV";
constexpr std::string_view putcsha_tag = "PUTCSHA";

// The fixed table of putcsha: localmaxnumstrings strings of localmaxlen.
constexpr std::int32_t localmaxnumstrings = 10;
constexpr std::int32_t localmaxlen = 1024;

constexpr std::int64_t max_int4 = std::numeric_limits<std::int32_t>::max();

using kr_output::num;
using by_name::trimmed;

// Whether the caller's array of dimarr strings of lenarr characters is
// described truthfully by the span (and addressable with 4-byte offsets).
bool array_shape_ok(std::size_t span_size, std::int32_t lenarr, std::int32_t dimarr) {
  if (lenarr < 0 || dimarr < 0) return false;
  const std::int64_t chars = static_cast<std::int64_t>(lenarr) * dimarr;
  return chars <= max_int4 && static_cast<std::int64_t>(span_size) >= chars;
}

// What a read learns of the stored header.
struct stored_char_header {
  std::vector<std::int32_t> dims;  // without the string length
  std::int32_t clen = 0;
  std::int64_t nstrings = 1;       // product of dims (1 without dims)
};

// Reads the character header into strings arrst ... of the array: the work
// of getcvc and getcvn under their tags. False when a stop returned.
bool read_char_header(std::string_view tag, std::int32_t unit, std::string_view header, std::span<char> array,
                      std::int32_t lenarr, std::int32_t dimarr, std::int32_t arrst, krrun::field_ref lname,
                      stored_char_header& got) {
  if (!by_name::header_present(unit, header, tag)) return false;

  std::string long_name(lname.size(), ' ');
  std::optional<std::vector<std::int32_t>> dims;
  kr_header_interface::get_header_info(unit, m_str::str(trimmed(header)), std::nullopt,
                                       {.lname = &long_name, .dims = &dims, .c_len = &got.clen});
  lname.set(long_name);
  got.dims = dims.value_or(std::vector<std::int32_t>{});
  got.nstrings = 1;
  for (const std::int32_t d : got.dims) got.nstrings *= std::max<std::int32_t>(d, 0);

  if (!array_shape_ok(array.size(), lenarr, dimarr)) {
    termination::error_stop(tag, "E-Array shorter than its declared size", termination::prog_err_id);
    return false;
  }
  // The stored strings must go to positions arrst ... dimarr, each into a
  // string of at least its stored length: nothing is read past the array.
  if (got.nstrings > 0 &&
      (arrst < 1 || arrst - 1 + got.nstrings > dimarr || got.clen > lenarr)) {
    by_name::refuse_read(tag, " Header \"" + std::string(trimmed(header)) + "\" holds " + num(got.nstrings) +
                                  " strings of length " + num(got.clen) + "; the array has room for " +
                                  num(std::max<std::int64_t>(0, dimarr - std::max(arrst, 1) + 1)) +
                                  " strings of length " + num(lenarr) + " from position " + num(arrst) + ".");
    return false;
  }

  // The array as characters: string length x the stored dimensions, entered
  // at the first character of string arrst, so that the stored strings go to
  // positions arrst, arrst + 1, ... in stored order.
  std::vector<std::int32_t> mem{lenarr};
  std::vector<std::int32_t> start{1};
  std::vector<std::int32_t> count{got.clen};
  for (const std::int32_t d : got.dims) {
    mem.push_back(d);
    start.push_back(1);
    count.push_back(d);
  }
  if (got.dims.empty()) {
    mem.push_back(1);
    start.push_back(1);
    count.push_back(1);
  }
  const std::int32_t entry =
      got.nstrings > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(arrst - 1) * lenarr + 1) : 1;
  by_name::walk w;
  indexing_types::indexer_init(w.ref(), mem, start, count, std::nullopt, std::nullopt, entry);

  data_container_types::data_args args;
  args.cdat = har_arrays::view1d<char>(array.data(), static_cast<std::int64_t>(lenarr) * dimarr);
  args.index = w.get();
  create_header_methods::register_header_data_obj(unit, header, std::nullopt, args);
  read_header_methods::read_header_data(unit, header);
  return true;
}

}  // namespace

void getcvc(std::int32_t unit, std::string_view header, std::span<char> array, std::int32_t lenarr,
            std::int32_t dimarr, std::int32_t arrst, std::int32_t specns, std::int32_t spchl, krrun::field_ref lname,
            termination::status_ref errmes) {
  static_cast<void>(specns);  // not compared with the header
  kr_callinfo::guard g(getcvc_tag);
  stored_char_header got;
  if (!read_char_header(getcvc_tag, unit, header, array, lenarr, dimarr, arrst, lname, got)) return;
  if (!by_name::is_metadata_name(header) && by_name::echo_wanted(errmes)) {
    kr_output::kr_to_out("t", 0, "  (", num(got.nstrings), " character strings, each of length ", num(spchl),
                         " read. Header \"", trimmed(header), "\")");
  }
}

void getcvn(std::int32_t unit, std::string_view header, std::span<char> array, std::int32_t lenarr,
            std::int32_t dimarr, std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, krrun::field_ref lname,
            termination::status_ref errmes) {
  static_cast<void>(errmes);
  kr_callinfo::guard g(getcvn_tag);
  stored_char_header got;
  if (!read_char_header(getcvn_tag, unit, header, array, lenarr, dimarr, arrst, lname, got)) return;
  nsread = static_cast<std::int32_t>(got.nstrings);
  chl = got.clen;
}

void putcv(std::int32_t unitnr, std::string_view header, std::string_view arr, std::int32_t lenarr,
           std::int32_t dimarr, std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname,
           termination::status_ref errmes) {
  if (nput > 0 && (chl < 1 || chl > lenarr)) {
    termination::error_stop(putcv_tag, errmes.view(), termination::user_err_id);
    return;
  }
  if (nput < 0) {
    termination::error_stop(putcv_tag, "E-Negative number of strings to write: " + num(nput), termination::prog_err_id);
    return;
  }
  if (!array_shape_ok(arr.size(), lenarr, dimarr)) {
    termination::error_stop(putcv_tag, "E-Array shorter than its declared size", termination::prog_err_id);
    return;
  }
  // The strings written must lie within the array.
  if (nput > 0 && (arrst < 1 || static_cast<std::int64_t>(arrst) - 1 + nput > dimarr)) {
    termination::error_stop(putcv_tag,
                            "E-Strings " + num(arrst) + " to " + num(static_cast<std::int64_t>(arrst) + nput - 1) +
                                " outside array of " + num(dimarr) + " for header " + std::string(trimmed(header)),
                            termination::prog_err_id);
    return;
  }
  const std::string_view name = trimmed(header);

  // The first chl characters of strings arrst ... arrst + nput - 1. An empty
  // header (nput 0) keeps chl as its string length.
  const std::array<std::int32_t, 2> mem{lenarr, dimarr};
  const std::array<std::int32_t, 2> start{1, nput > 0 ? arrst : 1};
  const std::array<std::int32_t, 2> count{std::max(chl, 0), nput};
  by_name::walk w;
  indexing_types::indexer_init(w.ref(), mem, start, count);

  data_container_types::data_args args;
  // The layer only reads the array it is given to write.
  args.cdat = har_arrays::view1d<char>(const_cast<char*>(arr.data()), static_cast<std::int64_t>(lenarr) * dimarr);
  args.index = w.get();
  create_header_methods::set_header_data_obj(unitnr, name, 'c', "DATA", args);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unitnr, name, lname, key);
  create_header_methods::add_header_friend(unitnr, name, m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unitnr, name);

  if (krbas1::vars().putcv_write_log_report && by_name::echo_wanted(errmes)) {
    kr_output::kr_to_out("t", 0, num(nput), " character strings, each of length ", num(chl), " written. Header \"",
                         name, "\".");
  }
}

void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, termination::status_ref errmes) {
  kr_callinfo::guard g(putcsha_tag);
  if (maxlen < 1) {
    termination::error_stop(putcsha_tag, "E-MAXLEN must be at least 1: " + num(maxlen), termination::prog_err_id);
    return;
  }
  std::int64_t l = static_cast<std::int64_t>(fixed_text::trim_right(thisstring).size());
  std::int64_t n = 1;
  if (l <= 1) {
    l = 1;
  } else {
    n = (l - 1) / maxlen + 1;
    if (n > localmaxnumstrings) {
      termination::error_stop(putcsha_tag, "E-LocalMaxNumStrings is too small", termination::prog_err_id);
      return;
    }
    if (l > localmaxlen && maxlen > localmaxlen) {
      termination::error_stop(putcsha_tag, "E-LocalMaxLen is too small", termination::prog_err_id);
      return;
    }
  }
  // The local table, every slot blank-padded to localmaxlen characters.
  std::array<char, static_cast<std::size_t>(localmaxnumstrings) * localmaxlen> table;
  table.fill(' ');
  const std::string text = fixed_text::pad(thisstring, static_cast<std::size_t>(l));
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::int64_t first = (i - 1) * maxlen;
    const std::int64_t last = std::min(l, i * maxlen);
    const std::int64_t take = std::min<std::int64_t>(last - first, localmaxlen);
    std::copy_n(text.data() + first, take, table.data() + (i - 1) * localmaxlen);
  }
  putcv(thisunit, header, std::string_view(table.data(), table.size()), localmaxlen, localmaxnumstrings, 1,
        static_cast<std::int32_t>(n), maxlen, longname, errmes);
}
