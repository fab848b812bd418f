// Writing the averages of the AVC file.
#include "results/avc_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "har/har_setinfo.h"
#include "har_array/partial_access.h"
#include "results/slc_file.h"
#include "startup/arith_checks.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/argument_sets.h"
#include "tables/qbqgcom1.h"
#include "values/write_labels.h"

namespace avc_file {

namespace {

// Writes one header per selected coefficient, holding the mean of two stored values, and then
// closes the file. qgwavc opens both source files through reopen, reads a coefficient's two copies
// into one buffer with read_values, averages real values in place over the first copy and writes
// that half. Both source files must therefore hold the coefficient under the same header name and
// shape. An arithmetic failure is only noted inside the loop, so that the files are closed before
// the stop.
constexpr std::string_view tag = "QGWAVC";
using table_store::at;

// Reopens a closed result file by name on a unit of the pool.
bool reopen(std::int32_t& unit, std::string_view desc, std::string_view name, std::string_view fail,
            termination::status_ref errmes) {
  std::string d(desc);
  kruni2("new", unit, d, errmes);
  if (errmes.is_error()) return false;
  bool ok = false;
  // The file must exist already, hence "old"; a failed open counts as the user's error and takes
  // the caller's text.
  opflpn(unit, fixed_text::trim(name), "old", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, fail, termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// Reads coefficient header `header` of unit into n values of array from
// position start (first index fastest, the coefficient's own shape).
template <typename T>
void read_values(std::int32_t unit, std::string_view header, const partial_access::sizes15& shape,
                 std::vector<T>& array, std::int64_t start, termination::status_ref errmes) {
  std::string lname(70, ' ');
  std::int32_t ndim = 0;
  krbas1_procedures::tphasetandeltinfo seinfo{};
  krbas1_procedures::tphabasicinfo basic{};
  partial_access::read_request req;
  req.readunit = unit;
  req.header = header;
  // The shape serves both as the array's dimensions and as the amount to read, so the whole
  // coefficient is taken.
  req.dimarray = req.hmtoreadarray = shape;
  if constexpr (std::is_same_v<T, float>) {
    req.readintosingle = true;
    req.singlearr = array;
    // The start position counts from 1: with m = 12, a start of 13 fills indices 12 to 23 of
    // array.
    req.singlearrstpos = start;
  } else {
    req.readintoint = true;
    req.intarr = array;
    req.intarrstpos = start;
  }
  // The long name, rank and labelling that come back are dropped; only the values are wanted here.
  partial_access::getv3hace(req, partial_access::read_results{lname, ndim, seinfo, basic}, errmes);
}

}  // namespace

std::string avc_long_name(std::string_view csname) {
  // The result has 42 characters, 12 for the name and 30 for the suffix.
  return fixed_text::pad(csname, 12) + fixed_text::pad("  (Average values)", 30);
}

void qgwavc(std::string_view udcfil, std::int32_t avcun, std::string_view slcfil, std::int32_t numucs,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const echo_off quiet(errmes);
  kraprw("before calling subroutine QGWAVC", " ", errmes);
  if (errmes.is_error()) return;
  kr_output::kr_to_out("t", 0, "\\\\n (Writing Average values of all Coefficients to AVC file.)\\\\n");
  std::int32_t slcun = 0, udcun = 0;
  if (!reopen(slcun, "TMPUN1", slcfil, "E-Unable to reopen SLC file", errmes)) return;
  if (!reopen(udcun, "TMPUN2", udcfil, "E-Unable to reopen UDC file", errmes)) return;

  const auto& q = qbqgcom1::vars();
  bool fatal = false;
  for (std::int32_t i = 1; i <= numucs; ++i) {
    if (at(q.csow, i) || at(q.cspostsim, i) == 'y') continue;
    std::array<std::int32_t, mvinc5::max_full_args> sizes{};
    mvinc5::getsizesarray("cs", i, sizes, errmes);
    if (errmes.is_error()) return;
    const std::int32_t nind = at(q.csnind, i);
    // Dimensions beyond nind stay 1, so a scalar has n = 1, while a single set of size 0 makes n
    // 0.
    partial_access::sizes15 shape = partial_access::ones15();
    std::int64_t n = 1;
    for (std::int32_t d = 0; d < std::min<std::int32_t>(nind, 15); ++d) {
      shape[static_cast<std::size_t>(d)] = sizes[static_cast<std::size_t>(d)];
      n *= sizes[static_cast<std::size_t>(d)];
    }
    // m is the distance between the two copies in the buffer. It is at least 1, so the buffers and
    // spans below have a cell even when n is 0.
    const std::int64_t m = std::max<std::int64_t>(n, 1);
    const char type = at(q.cstp, i);
    if (type != 'r' && type != 'i') {
      termination::status_stop(tag, "E-Unexpected CSTP: " + std::string(1, type), termination::prog_err_id, errmes);
      return;
    }
    const std::string header = slc_file::slc_value_header(i, false, errmes);
    if (errmes.is_error()) return;
    std::vector<float> real;
    std::vector<std::int32_t> integer;
    if (type == 'r') {
      // Both copies share one buffer: for a 3 by 4 coefficient n and m are 12, the SLC values take
      // indices 0 to 11 and the UDC values 12 to 23, and index 5 is averaged with index 17.
      real.assign(static_cast<std::size_t>(2 * m), 0.0F);
      read_values(slcun, header, shape, real, 1, errmes);
      if (errmes.is_error()) return;
      read_values(udcun, header, shape, real, m + 1, errmes);
      if (errmes.is_error()) return;
      for (std::int64_t j = 0; j < n; ++j) {
        const auto ju = static_cast<std::size_t>(j);
        // The sum is formed in double, since two large floats can overflow in single precision
        // although their mean fits: 3e38 and 3e38 average to 3e38.
        real[ju] = static_cast<float>((static_cast<double>(real[ju]) + static_cast<double>(real[ju + static_cast<std::size_t>(m)])) * 0.5);
      }
    } else {
      integer.assign(static_cast<std::size_t>(2 * m), 0);
      read_values(slcun, header, shape, integer, 1, errmes);
      if (errmes.is_error()) return;
      // These values do not enter the result, but a failed read of them still ends the routine.
      read_values(udcun, header, shape, integer, m + 1, errmes);
      if (errmes.is_error()) return;
      // Not averaged: the values before the simulation.
    }
    // The write request below points at hsei, so it has to live until putv3haenossnc returns.
    krbas1_procedures::tphasetandeltinfo hsei;
    write_labels::qghasecv("cs", i, false, {}, {}, hsei, errmes);
    if (errmes.is_error()) return;
    const std::string lname = avc_long_name(at(q.csnam, i).view());
    partial_access::write_request w;
    w.outunit = avcun;
    w.header = header;
    // A scalar goes out as a one-dimensional array of size 1.
    w.numdims = std::max(nind, 1);
    w.dimarray = w.hmtowritearray = shape;
    if (type == 'r') {
      w.writefromsingle = true;
      // Only the first m cells, which now hold the means, are written.
      w.singlearr = std::span<const float>(real.data(), static_cast<std::size_t>(m));
    } else {
      w.writefromint = true;
      w.intarr = std::span<const std::int32_t>(integer.data(), static_cast<std::size_t>(m));
    }
    w.writse = true;
    w.thishasetandeltinfo = &hsei;
    w.lname = lname;
    partial_access::putv3haenossnc(w, errmes);
    if (errmes.is_error()) return;
    // The flag starts afresh for each coefficient and is gathered into fatal, so one arithmetic
    // failure does not keep the later coefficients from being written.
    bool here = false;
    krapw2("while updating coefficients in subroutine QGWAVC", " ", false, here, errmes);
    fatal = fatal || here;
  }
  krfnrp("AVC file", avcun, errmes);
  // errmes is looked at only after the closes, so a failure on one file does not skip the others.
  // The two units taken in reopen are also given up through krunit.
  clseq(avcun, "keep", errmes);
  for (std::int32_t* un : {&slcun, &udcun}) {
    clseq(*un, "keep", errmes);
    krunit("end", *un, errmes);
  }
  if (errmes.is_error()) return;
  // Raised after the closes, so the AVC file has been closed with "keep" even when this stop ends
  // the run.
  if (fatal) {
    termination::status_stop(tag, "E-Arithmetic problem encountered during routine QGWAVC", termination::user_err_id,
                             errmes);
    return;
  }
  kraprw("while updating coefficients in subroutine QGWAVC", " ", errmes);
}

}  // namespace avc_file
