// Array sizes and the size limit.
#include "values/array_sizes.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/krmanref.h"
#include "tables/argument_sets.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "textnum/install_constants.h"
#include "textnum/int_checks.h"
#include "textnum/numconv.h"

namespace array_sizes {
namespace {

using table_store::at;

// Checks kind and number as the size routines do and builds the array's
// description; false after the stop.
bool checked(std::string_view tag, std::string_view kind, std::int32_t number, bool& cs, std::string& description,
             termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  // The number is tested before it is used as an index into the name table. cs and description are
  // filled in on success, so callers must leave at once when false comes back.
  if (kind == "cs") {
    if (number < 1 || number > q.numcs) {
      termination::status_stop(tag, "E - csno out of range", termination::prog_err_id, errmes);
      return false;
    }
    cs = true;
    description = "Coefficient " + std::string(at(q.csnam, number).view());
    return true;
  }
  if (kind == "vc") {
    if (number < 1 || number > q.numvc) {
      termination::status_stop(tag, "E - vcno out of range", termination::prog_err_id, errmes);
      return false;
    }
    cs = false;
    description = "Variable " + std::string(at(q.vcnam, number).view());
    return true;
  }
  termination::status_stop(tag, "E-bad csvctp (cs/vc)", termination::prog_err_id, errmes);
  return false;
}

// Current sizes of the argument sets; false (after the stop) on a negative size.
bool argument_sizes(std::string_view tag, bool cs, std::int32_t number, std::vector<std::int32_t>& sizes,
                    termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  sizes.clear();
  for (std::int32_t s : argument_sets(cs, number)) {
    const std::int32_t n = at(q.ssz, s);
    // Zero is a valid size and makes the whole product 0. An array without arguments leaves the
    // list empty, and the callers' products then stay at 1, the single value of a scalar.
    if (n < 0) {
      termination::status_stop(tag, "E-Set size should not be negative", termination::prog_err_id, errmes);
      return false;
    }
    sizes.push_back(n);
  }
  return true;
}

// cstp is indexed by coefficient number, so cs has to be tested first: a variable's number would
// read an unrelated entry or run past the table.
bool is_text(bool cs, std::int32_t number) { return cs && at(qbqgcom1::vars().cstp, number) == 's'; }

}  // namespace

std::vector<std::int32_t> argument_sets(bool cs, std::int32_t number) {
  const auto& q = qbqgcom1::vars();
  const auto& flat = cs ? table::vars().csstn : table::vars().vcstn;
  const std::int32_t nind = cs ? at(q.csnind, number) : at(q.vcnind, number);
  // The start position counts from 1 in the flat list of argument sets. With 3 arguments and first
  // 5, entries 5, 6 and 7 are taken, in argument order.
  const std::int32_t first = cs ? at(q.csstnp, number) : at(q.vcstnp, number);
  std::vector<std::int32_t> sets;
  for (std::int32_t k = 1; k <= nind; ++k) sets.push_back(at(flat, first + k - 1));
  return sets;
}

std::int64_t qgcvsizi8(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCVSIZI8";
  bool cs = false;
  std::string description;
  // The 0 returned after a stop looks the same as the size of an empty array, so a caller that
  // gets control back has to look at the status.
  if (!checked(tag, kind, number, cs, description, errmes)) return 0;
  std::vector<std::int32_t> sizes;
  if (!argument_sizes(tag, cs, number, sizes, errmes)) return 0;
  std::int64_t n = 1;
  // The factors are 4-byte but the product is 8-byte. Two sets of 50000 give 2500000000 here,
  // which a signed 4-byte count cannot hold.
  for (std::int32_t s : sizes) n *= s;
  if (is_text(cs, number)) n *= at(qbqgcom1::vars().cschlen, number);
  return n;
}

std::int32_t qgcvsiz(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCVSIZ";
  bool cs = false;
  std::string description;
  if (!checked(tag, kind, number, cs, description, errmes)) return 0;
  std::vector<std::int32_t> sizes;
  if (!argument_sizes(tag, cs, number, sizes, errmes)) return 0;
  // 4-byte product, wrapping as 4-byte integers do.
  std::uint32_t n = 1;
  // The multiplication is unsigned because signed overflow is undefined in C++, while unsigned
  // arithmetic wraps in a defined way. The result is turned back into a signed number afterwards.
  for (std::int32_t s : sizes) n *= static_cast<std::uint32_t>(s);
  std::int32_t size = static_cast<std::int32_t>(n);
  const auto& q = qbqgcom1::vars();
  // Coefficients go through the limit check without exception, variables when their status is 'b',
  // 'c' or 'B'. For other variables the product is returned as it is, possibly wrapped.
  const bool check = cs || [&] {
    const char st = at(q.vcstat, number);
    return st == 'b' || st == 'c' || st == 'B';
  }();
  if (check) {
    const std::int32_t guarded =
        qgtarsz(static_cast<std::int32_t>(sizes.size()), sizes, fixed_text::pad(description, 80), errmes);
    // Both routines multiply the same sizes with the same wrapping, so for an array within the
    // limit the results agree. A product refused by qgtarsz comes back as 0.
    if (guarded != size) {
      termination::status_stop(tag, "E-SIZE1 problem", termination::prog_err_id, errmes);
      return 0;
    }
  }
  // The string length comes in after the check, so qgtarsz judges the number of strings, not of
  // characters.
  if (is_text(cs, number)) {
    size = static_cast<std::int32_t>(static_cast<std::uint32_t>(size) *
                                     static_cast<std::uint32_t>(at(q.cschlen, number)));
  }
  return size;
}

std::int64_t qgcvsizbytes(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  const std::int64_t n = qgcvsizi8(kind, number, errmes);
  if (kind != "cs") return n * 4;
  const auto& q = qbqgcom1::vars();
  switch (at(q.cstp, number)) {
    // Real coefficients take 8 or 4 bytes a value depending on usedoublec, so 1000 values are 8000
    // or 4000 bytes. Variables have left above with 4 bytes a value whatever that switch says.
    case 'r': return n * (qgbas1::vars().usedoublec ? 8 : 4);
    case 's': return n * at(q.cschlen, number);
    default: return n * 4;
  }
}

std::int32_t qgtarsz(std::int32_t ndim, std::span<const std::int32_t> sizes, std::string_view description,
                     termination::status_ref errmes) {
  constexpr std::string_view tag = "QGTARSZ";
  std::string text(20, ' ');
  std::int32_t length = 0;
  // The limit arrives as text and is turned into a number by krctip. Anything but a positive
  // integer stops here, since the comparison below would be meaningless.
  krbnfc("max int", text, length, errmes);
  bool isint = false;
  std::int32_t maxint = 0;
  krctip(fixed_text::trim_right(text), isint, maxint, errmes);
  if (!isint || maxint <= 0) {
    termination::status_stop(tag, "E-Expect integer from max int call", termination::prog_err_id, errmes);
    return 0;
  }
  // Two products are kept because neither test is enough alone. 65536 times 65536 wraps to exactly
  // 0, which does not look negative, but the double holds 4294967296 and shows the overflow.
  std::uint32_t product = 1;
  double dproduct = 1.0;
  bool toolarge = false;
  for (std::int32_t k = 0; k < ndim; ++k) {
    product *= static_cast<std::uint32_t>(sizes[static_cast<std::size_t>(k)]);
    dproduct *= static_cast<double>(sizes[static_cast<std::size_t>(k)]);
    // The sign is tested after each factor, and the flag stays set even if a later factor brings
    // the wrapped product back to a positive value.
    if (static_cast<std::int32_t>(product) < 0) toolarge = true;
  }
  // The 1 percent margin allows for rounding in the conversion to float. With a limit of
  // 2147483647, a product of 2150000000 lies inside the margin, but it has already turned negative
  // in 4 bytes and was caught in the loop.
  const float limit = static_cast<float>(maxint) * 1.01f;
  if (dproduct > static_cast<double>(limit)) toolarge = true;
  if (!toolarge) return static_cast<std::int32_t>(product);
  kr_output::kr_to_out("t", 0, "\\\\n %% It seems that the array for ", std::string(fixed_text::trim_right(description)),
                       " has size\\\\n   larger than ", std::to_string(maxint),
                       ". At present KORAMEL does not allow such arrays.");
  std::string mr(70, ' ');
  krmanref::manreftt("krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", mr);
  termination::status_stop(tag, "E-One array too large", termination::user_err_id, errmes);
  // Given back by a context: the routine's own error line, then its return.
  peret(tag);
  return 0;
}

void qgtarsz2(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGTARSZ2";
  bool cs = false;
  std::string description;
  if (!checked(tag, kind, number, cs, description, errmes)) return;
  description = fixed_text::pad(description, 80);
  // The letter tells krtoobigtoa the kind of element. Variables keep 'r', in line with the 4 bytes
  // a value that qgcvsizbytes counts for them.
  char letter = 'r';
  if (cs) {
    const char tp = at(qbqgcom1::vars().cstp, number);
    switch (tp) {
      case 'r': letter = qgbas1::vars().usedoublec ? 'd' : 'r'; break;
      case 'i': letter = 'i'; break;
      case 's': letter = 'c'; break;
      default:
        termination::status_stop(tag, std::string("E-Unexpected CSTP: ") + tp, termination::prog_err_id, errmes);
        return;
    }
  }
  const std::int64_t bytes = qgcvsizbytes(kind, number, errmes);
  bool toobig = false;
  std::int64_t largest = 0;
  krtoobigtoa(bytes, std::string_view(&letter, 1), toobig, largest, errmes);
  if (!toobig) return;
  kr_output::kr_to_out("t", 0, "\\\\n %% The array for ", description, " has size ", std::to_string(bytes),
                       " bytes. The current\\\\n   compiler does not allow arrays larger than ",
                       std::to_string(largest), " bytes.");
  termination::status_stop(tag, "E-One array too large", termination::user_err_id, errmes);
  // Given back by a context: the routine's own error line, then its return.
  peret(tag);
}

std::int64_t qgcssizebytes(std::int32_t csno) {
  const auto& q = qbqgcom1::vars();
  const std::int64_t n = at(q.cssize, csno);
  switch (at(q.cstp, csno)) {
    case 'r': return n * (qgbas1::vars().usedoublec ? 8 : 4);
    case 'i': return n * 4;
    case 's': return n * at(q.cschlen, csno);
    // An unknown type adds nothing here, whereas qgcvsizbytes counts 4 bytes a value for it.
    default: return 0;
  }
}

void qgcsmem(termination::status_ref) {
  kr_callinfo::guard g("QGCSMEM");
  auto& q = qbqgcom1::vars();
  // The current totals are built afresh from zero, so calling this repeatedly does not count
  // anything twice. The maxima below are not reset; they can only rise.
  q.totucmem = 0;
  q.totprecsmemnow = 0;
  q.totpostcsmemnow = 0;
  for (std::int32_t k = 1; k <= q.numcs; ++k) {
    if (at(q.cssize, k) <= 0 || !at(q.csisallocated, k)) continue;
    (at(q.cspostsim, k) == 'y' ? q.totpostcsmemnow : q.totprecsmemnow) += qgcssizebytes(k);
  }
  q.maxprecsmem = std::max(q.maxprecsmem, q.totprecsmemnow);
  q.maxpostcsmem = std::max(q.maxpostcsmem, q.totpostcsmemnow);
}

std::int32_t qgptrdim(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  kr_callinfo::guard g("QGPTRDIM");
  const bool cs = kind == "cs" || kind == "uc";
  std::int32_t nargs = 0;
  std::array<std::int32_t, mvinc5::max_full_args> sets{};
  mvinc5::getfullargsetno(cs ? std::string_view("cs") : kind, number, nargs, sets, errmes);
  // This test comes before the argument count matters: a text coefficient has rank 1 however many
  // arguments it has.
  if (cs && at(qbqgcom1::vars().cstp, number) == 's') return 1;
  // Scalars also land here, since fewer than two arguments give rank 1, not 0. Beyond that the
  // rank is the argument count, cut to 7 when maxdimptrqgprog is 7: 9 arguments then give 7, and 5
  // give 5.
  if (qgbas1::vars().ismovrik || nargs < 2) return 1;
  if (nargs > 7 && qbqgcom1::vars().maxdimptrqgprog == 7) return 7;
  return nargs;
}

}  // namespace array_sizes
