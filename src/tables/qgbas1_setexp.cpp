// The set-expression store: allocation and enlargement of the per-set counts,
// the concatenated terms and single elements and the evaluator's stacks;
// reading and writing the store as four headers; operator codes.
#include <algorithm>
#include <string>
#include <vector>

#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace qgbas1 {

namespace {

using fixed_text::text;

// Allocates one array at n entries (any default given), setting its size.
template <typename T>
void first(std::string_view tag, alloc_array<T>& a, std::int32_t& dim, std::int32_t n,
           termination::status_ref errmes, std::optional<T> def = std::nullopt) {
  // The dimension is stored before the allocation is tried, whereas the enlarging routines below
  // store theirs only after success.
  dim = n;
  table_store::allocate_one(tag, a, n, errmes, def);
}

// Enlarges arrays to n keeping the old entries (only what fits), the new
// ones getting def when given.
template <typename T>
bool regrow(std::string_view tag, alloc_array<T>& a, std::int32_t n, termination::status_ref errmes,
            std::optional<T> def = std::nullopt) {
  // The array must be allocated, since it is dereferenced at once; the callers test this first.
  // Its storage moves to kept, so old and new storage exist together until the copy is done.
  std::vector<T> kept = std::move(*a);
  a.reset();
  if (!table_store::allocate_one(tag, a, n, errmes, def)) return false;
  // Growing from 100 to 150 entries copies 100 and leaves the last 50 as allocated, with def if
  // one was given. Going from 100 to 60 would copy the first 60.
  const std::size_t fit = std::min(kept.size(), a->size());
  std::move(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(fit), a->begin());
  return true;
}

// An equal size is refused as well: with dim 100, n must be at least 101. On false the error is
// already in errmes, so callers simply return.
bool increasing(std::string_view tag, std::int32_t n, std::int32_t dim, termination::status_ref errmes) {
  if (n > dim) return true;
  termination::status_stop(tag, "E-Expect to be increasing size", termination::prog_err_id, errmes);
  return false;
}

}  // namespace

// The counts start at 0 because setexp_offset and the read and write routines add them up; a set
// without an expression must add nothing.
void qgantermssetexp(std::int32_t n, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  first<std::int32_t>("QGANTermsSetEx", s.ntermssetexp, s.dimntermssetexp, n, errmes, 0);
}

// Zero start for the same reason as the term counts: singleton_offset sums these entries.
void qganumsetsingleton(std::int32_t n, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  first<std::int32_t>("QGANumSetSingleton  ", s.numsetsingleton, s.dimnumsetsingleton, n, errmes, 0);
}

// Both count arrays are indexed by set number, so they get the same length.
void qgantermnsing(std::int32_t n, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  first<std::int32_t>("QGANTermNSing ", s.ntermssetexp, s.dimntermssetexp, n, errmes, 0);
  first<std::int32_t>("QGANTermNSing ", s.numsetsingleton, s.dimnumsetsingleton, n, errmes, 0);
}

// No default is passed, so nothing may rely on what an entry holds before it is written.
void qgasetexparray(std::int32_t n, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  first("QGASetExpArray", s.setexparray, s.dimsetexparray, n, errmes);
}

void qgasetsingletonarray(std::int32_t n, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  first("QGASetSingletonArray", s.setsingletonarray, s.dimsetsingletonarray, n, errmes);
}

// The stacks form three groups, each with its own dimension and its own enlarging routine: start,
// size and position stacks, element stacks, and operator stacks. Within a group the arrays must
// keep equal lengths, because one dimension describes them all. With uselowvalues each group
// starts at 2, so a third entry already needs an enlargement.
void qgasetexpstack(bool uselowvalues, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGASetExpStack";
  qgbas1_state& s = vars();
  s.dimsetexpstack = uselowvalues ? 2 : 100;
  table_store::allocate_one(tag, s.setexpstartstack, s.dimsetexpstack, errmes);
  table_store::allocate_one(tag, s.setexpsizestack, s.dimsetexpstack, errmes);
  table_store::allocate_one(tag, s.setexpstposstack, s.dimsetexpstack, errmes);
  table_store::allocate_one(tag, s.setexpendposstack, s.dimsetexpstack, errmes);
  s.dimsetexpeltstack = uselowvalues ? 2 : 20000;
  table_store::allocate_one(tag, s.setexpeltstack, s.dimsetexpeltstack, errmes);
  table_store::allocate_one(tag, s.setexplongeltstack, s.dimsetexpeltstack, errmes);
  s.dimsetexpopstack = uselowvalues ? 2 : 100;
  table_store::allocate_one(tag, s.setexpopstack, s.dimsetexpopstack, errmes);
  table_store::allocate_one(tag, s.setexpopposstack, s.dimsetexpopstack, errmes);
}

// Enlarges the counts so that more sets fit; the added sets start with 0 terms and so leave
// existing offsets unchanged.
void qgrantermssetexp(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRANTermsSetExp";
  qgbas1_state& s = vars();
  if (!s.ntermssetexp) {
    termination::status_stop(tag, "E-Expect NTermsSetExp to be allocated", termination::prog_err_id, errmes);
    return;
  }
  if (!increasing(tag, n, s.dimntermssetexp, errmes)) return;
  if (regrow<std::int32_t>(tag, s.ntermssetexp, n, errmes, 0)) s.dimntermssetexp = n;
}

// Unlike the term counts, n is not required to grow here; a smaller n keeps the first n counts.
void qgranumsetsingleton(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRANumSetSingleton   ";
  qgbas1_state& s = vars();
  if (!s.numsetsingleton) {
    termination::status_stop(tag, "E-Expect NumSetSingleton to be allocated", termination::prog_err_id, errmes);
    return;
  }
  if (regrow<std::int32_t>(tag, s.numsetsingleton, n, errmes, 0)) s.dimnumsetsingleton = n;
}

// Passes the same n to both so that the two count arrays go on covering the same set numbers. Each
// call checks its own array.
void qgrantermnsing(std::int32_t n, termination::status_ref errmes) {
  qgrantermssetexp(n, errmes);
  qgranumsetsingleton(n, errmes);
}

// Terms keep their positions, so offsets worked out from the counts remain valid, but pointers or
// spans into the old array do not.
void qgrasetexparray(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRASetExpArray";
  qgbas1_state& s = vars();
  if (!s.setexparray) {
    termination::status_stop(tag, "E-Expect SetExpArray to be allocated", termination::prog_err_id, errmes);
    return;
  }
  if (!increasing(tag, n, s.dimsetexparray, errmes)) return;
  if (regrow(tag, s.setexparray, n, errmes)) s.dimsetexparray = n;
}

void qgrasetsingletonarray(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRASetSingletonArray";
  qgbas1_state& s = vars();
  if (!s.setsingletonarray) {
    termination::status_stop(tag, "E-Expect SetSingletonArray to be allocated", termination::prog_err_id, errmes);
    return;
  }
  if (regrow(tag, s.setsingletonarray, n, errmes)) s.dimsetsingletonarray = n;
}

// Testing the first stack stands for all four, as qgasetexpstack allocates them together.
void qgrasetexpstack(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRASetExpStack";
  qgbas1_state& s = vars();
  if (!s.setexpstartstack) {
    termination::status_stop(tag, "E-Expect already allocated", termination::prog_err_id, errmes);
    return;
  }
  if (!increasing(tag, n, s.dimsetexpstack, errmes)) return;
  // The chain stops at the first failure, and the shared dimension changes only when all four
  // stacks have the new length.
  if (regrow(tag, s.setexpstartstack, n, errmes) && regrow(tag, s.setexpsizestack, n, errmes) &&
      regrow(tag, s.setexpstposstack, n, errmes) && regrow(tag, s.setexpendposstack, n, errmes))
    s.dimsetexpstack = n;
}

// The short and long element stacks grow in step under one dimension, separately from the position
// stacks, since one set on the stack can bring many elements.
void qgrasetexpeltstack(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRASetExpEltStack";
  qgbas1_state& s = vars();
  if (!s.setexpeltstack) {
    termination::status_stop(tag, "E-Expect already allocated", termination::prog_err_id, errmes);
    return;
  }
  if (!increasing(tag, n, s.dimsetexpeltstack, errmes)) return;
  if (regrow(tag, s.setexpeltstack, n, errmes) && regrow(tag, s.setexplongeltstack, n, errmes))
    s.dimsetexpeltstack = n;
}

// Operators and their positions are parallel stacks, so both must reach n before the dimension is
// raised.
void qgrasetexpopstack(std::int32_t n, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRASetExpOpStack";
  qgbas1_state& s = vars();
  if (!s.setexpopstack) {
    termination::status_stop(tag, "E-Expect already allocated", termination::prog_err_id, errmes);
    return;
  }
  if (!increasing(tag, n, s.dimsetexpopstack, errmes)) return;
  if (regrow(tag, s.setexpopstack, n, errmes) && regrow(tag, s.setexpopposstack, n, errmes))
    s.dimsetexpopstack = n;
}

// Reads the counts before the data, because each data array is as long as the sum of its counts.
// Both count arrays must already be allocated with at least numst entries; the two data arrays are
// replaced here.
void qgrdsetexpinfo(std::int32_t numst, std::int32_t unit, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRDSetExpInfo";
  qgbas1_state& s = vars();
  std::string lname(70, ' ');
  // Without the term counts the file is taken to hold no set expressions: the counts of the numst
  // sets are cleared and both data arrays get a single entry, so they still exist for later code
  // that dereferences them.
  if (!har_files::file_has_header(unit, "NTSE")) {
    for (std::int32_t k = 1; k <= numst; ++k) {
      table_store::at(s.ntermssetexp, k) = 0;
      table_store::at(s.numsetsingleton, k) = 0;
    }
    s.setexparray.reset();
    s.setsingletonarray.reset();
    qgasetexparray(1, errmes);
    qgasetsingletonarray(1, errmes);
    return;
  }
  getimc(unit, "NTSE", std::span<std::int32_t>(*s.ntermssetexp).first(static_cast<std::size_t>(numst)), numst, 1,
         numst, 1, lname, errmes);
  // Summed in 64 bits so that the limit can be tested before narrowing: two sets of 1,500,000,000
  // terms make 3,000,000,000, which a 32-bit sum could not hold. Counts 3, 0 and 5 give n = 8.
  std::int64_t n = 0;
  for (std::int32_t k = 1; k <= numst; ++k) n += table_store::at(s.ntermssetexp, k);
  if (!table_store::fits_int32(tag, n, "Number of set-expression terms", errmes)) return;
  s.setexparray.reset();
  // At least one entry is allocated even when there are no terms; in that case the data header is
  // not read.
  qgasetexparray(std::max<std::int32_t>(static_cast<std::int32_t>(n), 1), errmes);
  if (n > 0)
    getimc(unit, "SXPA", std::span<std::int32_t>(*s.setexparray).first(static_cast<std::size_t>(n)),
           static_cast<std::int32_t>(n), 1, static_cast<std::int32_t>(n), 1, lname, errmes);
  getimc(unit, "NSSG", std::span<std::int32_t>(*s.numsetsingleton).first(static_cast<std::size_t>(numst)), numst,
         1, numst, 1, lname, errmes);
  std::int64_t m = 0;
  for (std::int32_t k = 1; k <= numst; ++k) m += table_store::at(s.numsetsingleton, k);
  if (!table_store::fits_int32(tag, m, "Number of set-expression elements", errmes)) return;
  s.setsingletonarray.reset();
  const auto mm = std::max<std::int32_t>(static_cast<std::int32_t>(m), 1);
  qgasetsingletonarray(mm, errmes);
  if (m > 0) {
    // The names arrive as one block of 12 characters each, so element 3 is cut from offsets 24 to
    // 35.
    std::vector<char> chars(static_cast<std::size_t>(mm) * 12, ' ');
    getcvc(unit, "SSGA", chars, 12, mm, 1, static_cast<std::int32_t>(m), 12, lname, errmes);
    for (std::int32_t k = 1; k <= m; ++k)
      table_store::at(s.setsingletonarray, k) =
          std::string_view(chars.data() + static_cast<std::size_t>(k - 1) * 12, 12);
  }
}

// Writes the four headers that qgrdsetexpinfo reads. The arrays may be longer than what is in use,
// so the sums of the counts set the last entry written: with counts 3, 0 and 5, entries 1 to 8 of
// the terms go out.
void qgwrsetexpinfo(std::int32_t numst, std::int32_t unit, termination::status_ref errmes) {
  qgbas1_state& s = vars();
  std::int64_t n = 0, m = 0;
  for (std::int32_t k = 1; k <= numst; ++k) {
    n += table_store::at(s.ntermssetexp, k);
    m += table_store::at(s.numsetsingleton, k);
  }
  putiv(unit, "NTSE", *s.ntermssetexp, s.dimntermssetexp, 1, numst, 1, "NTermsSetExp", errmes);
  putiv(unit, "SXPA", *s.setexparray, s.dimsetexparray, 1, static_cast<std::int32_t>(n), 1, "SetExpArray", errmes);
  putiv(unit, "NSSG", *s.numsetsingleton, s.dimnumsetsingleton, 1, numst, 1, "NumSetSingleton", errmes);
  // The whole array is joined, not just the first m elements, because putcv is given the full
  // dimension along with the range to write.
  std::string chars;
  for (const auto& t : *s.setsingletonarray) chars += t.view();
  putcv(unit, "SSGA", chars, 12, s.dimsetsingletonarray, 1, static_cast<std::int32_t>(m), 12, "SetSingletonArray",
        errmes);
}

// Operators become the negative codes -1 to -7. An unknown character reports an error and returns
// 0, which is no operator's code.
std::int32_t qgsetopasint(char ch, termination::status_ref errmes) {
  switch (ch) {
    case '(': return -1;
    case ')': return -2;
    case 'u': return -3;
    case 'i': return -4;
    case '+': return -5;
    case '-': return -6;
    case '\\': return -7;
    default: break;
  }
  termination::status_stop("QGSetOpAsInt", std::string("E-Unexpected ThisOp:") + ch, termination::prog_err_id, errmes);
  return 0;
}

char qgsetopaschar(std::int32_t code, termination::status_ref errmes) {
  // The order must mirror the switch in qgsetopasint: code -5 picks index 4, the '+'.
  static constexpr char chars[] = {'(', ')', 'u', 'i', '+', '-', '\\'};
  if (code >= -7 && code <= -1) return chars[-code - 1];
  termination::status_stop("QGSetOpAsChar", "E-Unexpected ThisOpInt", termination::prog_err_id, errmes);
  return ' ';
}

bool qgintissetop(std::int32_t code, char& ch, termination::status_ref errmes) {
  if (code >= -19 && code <= -1) {
    ch = qgsetopaschar(code, errmes);
    return true;
  }
  // Zero and positive codes end here without an error, and ch is blanked so that it never keeps an
  // earlier operator.
  ch = ' ';
  return false;
}

// Counts the terms stored ahead of the set's own. With counts 3, 0 and 5, set 3 has offset 3 and
// its terms are entries 4 to 8; set 1 has offset 0. The sum is redone on each call, so it follows
// any change in the counts.
std::int64_t setexp_offset(std::int32_t setno) {
  const qgbas1_state& s = vars();
  std::int64_t sum = 0;
  for (std::int32_t k = 1; k < setno; ++k) sum += table_store::at(s.ntermssetexp, k);
  return sum;
}

// The same reckoning for single elements: the set's first one is at the returned offset plus 1,
// provided its count is not 0.
std::int64_t singleton_offset(std::int32_t setno) {
  const qgbas1_state& s = vars();
  std::int64_t sum = 0;
  for (std::int32_t k = 1; k < setno; ++k) sum += table_store::at(s.numsetsingleton, k);
  return sum;
}

}  // namespace qgbas1
