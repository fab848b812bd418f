// Writing the simulation arrays to their memory-sharing work files and reading
// them back, group by group: multi-step solutions, single solutions,
// convergence arrays, accuracy codes and simulation arrays.

#include "tables/memory_sharing.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "har_array/work_files.h"
#include "startup/file_close.h"
#include "tables/sim_work_arrays.h"
#include "tables/work_memory_detail.h"
#include "textnum/install_constants.h"

namespace qgmemwf {

namespace {
// Module-wide state behind vars(); the memory-sharing switches, the work file units and the record
// capacities used below are all read from this one object.
qgmemwf_state g;
// The initialiser exists for its side effect: it registers a reset that assigns a
// default-constructed state, so switches and units from one run do not carry over once the resets
// are run.
const bool registered = run_state::add_reset([] { g = qgmemwf_state{}; });
}  // namespace

qgmemwf_state& vars() { return g; }

}  // namespace qgmemwf

namespace mvinc5 {

namespace {

using work_memory::get;
using work_memory::release;

// Record capacity of a kind of value: the setting of qgmemwf, else the
// installation constant.
std::int32_t capacity(std::int32_t setting, std::string_view key, termination::status_ref errmes) {
  // Zero or a negative setting means not set, so a setting of 500 is returned at once while 0
  // leads to the lookup of key through krbnf1.
  if (setting > 0) return setting;
  std::int32_t value = 0;
  krbnf1(key, value, errmes);
  return value;
}
std::int32_t cap_reals(termination::status_ref e) { return capacity(qgmemwf::vars().mmrlr, "mmrlr", e); }
std::int32_t cap_ints(termination::status_ref e) { return capacity(qgmemwf::vars().mmrli, "mmrli", e); }
std::int32_t cap_chars(termination::status_ref e) { return capacity(qgmemwf::vars().mmrlch, "mmrlch", e); }

// The elements of an array from position `from` (0-based) on; none when absent.
template <typename T>
std::span<T> tail(allocatable<T>& a, std::int64_t from = 0) {
  // Testing from against the size first keeps subspan within its precondition. With 12 elements,
  // from = 8 gives the last 4 and from = 12 gives an empty span.
  if (!a.has_value() || from >= static_cast<std::int64_t>(a->size())) return {};
  return std::span<T>(*a).subspan(static_cast<std::size_t>(from));
}
template <typename T>
std::span<char> tail_chars(allocatable<T>& a) {
  if (!a.has_value()) return {};
  // The elements are handed over as one flat run of characters, which is right only if they have
  // no padding: ten 6-character texts must be exactly 60 bytes.
  static_assert(sizeof(T) == T::width || std::is_same_v<T, char>);
  return {reinterpret_cast<char*>(a->data()), a->size() * sizeof(T)};
}
// A plain char has no width member, so the template above could not compile for it; overload
// resolution prefers this non-template version for letter arrays.
std::span<char> tail_chars(allocatable<char>& a) { return tail(a); }

template <typename T>
std::string_view chars_of(allocatable<T>& a) {
  const std::span<char> s = tail_chars(a);
  return {s.data(), s.size()};
}

void put(std::int32_t unit, std::int32_t dim, allocatable<float>& a, std::int64_t from, std::int32_t n,
         termination::status_ref errmes) {
  // The span runs from the offset to the end of the whole array, not to the end of a column. The
  // count n is what limits the write, which lets one column of a larger array be written as if it
  // were a vector.
  wr1r1(unit, dim, tail(a, from), 1, n, cap_reals(errmes), errmes);
}
void put(std::int32_t unit, std::int32_t dim, allocatable<std::int32_t>& a, std::int32_t n,
         termination::status_ref errmes) {
  wr1i1(unit, dim, tail(a), 1, n, cap_ints(errmes), errmes);
}
template <typename T>
void put_chars(std::int32_t unit, std::int32_t dim, allocatable<T>& a, std::int32_t width, std::int32_t n,
               termination::status_ref errmes) {
  // The width is in characters per element: 1 for the letter arrays and 6 for vnfga. The count n
  // is in elements, not characters.
  wr1c1(unit, dim, chars_of(a), width, 1, n, cap_chars(errmes), errmes);
}

std::int32_t take(std::int32_t unit, std::int32_t dim, allocatable<float>& a, std::int64_t from,
                  termination::status_ref errmes) {
  // The count comes back from the read routine and is returned so that a caller can compare it
  // with what it expects, as qgarsimwk does.
  std::int32_t total = 0;
  rd1r1(unit, dim, tail(a, from), 1, total, errmes);
  return total;
}
std::int32_t take(std::int32_t unit, std::int32_t dim, allocatable<std::int32_t>& a,
                  termination::status_ref errmes) {
  std::int32_t total = 0;
  rd1i1(unit, dim, tail(a), 1, total, errmes);
  return total;
}
template <typename T>
std::int32_t take_chars(std::int32_t unit, std::int32_t dim, allocatable<T>& a, std::int32_t width,
                        termination::status_ref errmes) {
  std::int32_t total = 0;
  rd1c1(unit, dim, tail_chars(a), width, 1, total, errmes);
  return total;
}

bool two_step_method(std::string_view method) {
  // The method name may be padded with blanks to its fixed length, so "gragg " has to match
  // "gragg". The comparison is case-sensitive.
  const std::string_view m = fixed_text::trim_right(method);
  return m == "midpt" || m == "gragg";
}

// 0-based position of column (s, m) of mstsol.
std::int64_t mstsol_column(std::int32_t s, std::int32_t m) {
  const auto& sh = vars().mstsol_shape;
  // Column-major offset, widened to 64 bits before multiplying so that large systems do not
  // overflow. With shape 100 x 4 x 3, column (2, 3) starts at 1*100 + 2*100*4 = 900.
  return (static_cast<std::int64_t>(s) - 1) * sh[0] + (static_cast<std::int64_t>(m) - 1) * sh[0] * sh[1];
}

// Prints the first qbcol*(mmsbt+1)*dmstsl values of mstsol, 5 to a line.
void dump_mstsol() {
  mvinc5_state& v = vars();
  if (!v.mstsol.has_value()) return;
  // Negative sizes count as zero, and the product is capped at the allocated length so the loop
  // cannot run past the array.
  const std::int64_t count =
      std::min<std::int64_t>(static_cast<std::int64_t>(std::max(v.qbcol, 0)) * (v.mmsbt + 1) * std::max(v.dmstsl, 0),
                             static_cast<std::int64_t>(v.mstsol->size()));
  std::string line;
  for (std::int64_t i = 0; i < count; ++i) {
    line += ffmt::format_real((*v.mstsol)[static_cast<std::size_t>(i)], "1PG15.7E2").value_or("");
    // A line goes out after every fifth value and after the last one, so 12 values give lines of
    // 5, 5 and 2.
    if (i % 5 == 4 || i == count - 1) {
      kr_output::kr_to_out("t", 0, line);
      line.clear();
    }
  }
}

// The multi-step solutions as a fresh, zero-filled array of first dimension n.
bool renew_mstsol(std::int32_t n, termination::status_ref errmes) {
  // The old array has to go first, because the allocator stops the run when it finds mstsol still
  // allocated. The result tells the caller whether there is an array to work with.
  dall_mstsol(errmes);
  all_mstsol(n, errmes);
  return vars().mstsol.has_value();
}

}  // namespace

// ------------------------------------------------------------ multi-step solutions

void qgwdmstsol(std::int32_t n, bool dump, termination::status_ref errmes) {
  mvinc5_state& v = vars();
  // The dump comes before the test of the switch, so it prints even when no work file is in use,
  // and before the array is given up below.
  if (dump) dump_mstsol();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usemstsolwk) return;
  krrew(w.mstsolwkun, errmes);
  for (std::int32_t s = 1; s <= v.mmsbt + 1; ++s) {
    // Inside the array s varies faster than m, but the file has m varying faster. qgarmstsol and
    // readpartmstsol use this same nesting; changing it in one place would put solutions in the
    // wrong columns.
    for (std::int32_t m = 1; m <= v.dmstsl; ++m) put(w.mstsolwkun, v.mbncol, v.mstsol, mstsol_column(s, m), n, errmes);
  }
  // Shrinks the array to one element per column instead of leaving it absent. This must follow the
  // writes, since the renewal discards the contents.
  renew_mstsol(1, errmes);
}

void qgarmstsol(bool read, std::int32_t /*n*/, bool dump, termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (w.usemstsolwk) {
    // The array returns at its full capacity mbncol, not at the used count. A local copy is passed
    // on because all_mstsol takes its size by non-const reference.
    std::int32_t full = v.mbncol;
    if (!renew_mstsol(full, errmes)) return;
    // Without read, the array is left with the zeros from its allocation.
    if (read) {
      krrew(w.mstsolwkun, errmes);
      for (std::int32_t s = 1; s <= v.mmsbt + 1; ++s) {
        for (std::int32_t m = 1; m <= v.dmstsl; ++m) take(w.mstsolwkun, v.mbncol, v.mstsol, mstsol_column(s, m), errmes);
      }
    }
  }
  if (dump) dump_mstsol();
}

void readpartmstsol(std::int32_t s, std::int32_t m, std::int32_t dimwork, std::span<float> work,
                    termination::status_ref errmes) {
  static constexpr std::string_view tag = "ReadPartMSTSOL";
  mvinc5_state& v = vars();
  // Both the stated dimension and the real length of the span must hold qbcol values, as the two
  // are passed separately and could disagree.
  if (dimwork < v.qbcol || static_cast<std::int64_t>(work.size()) < v.qbcol) {
    termination::status_stop(tag, "E-DimWorkArray is too small", termination::prog_err_id, errmes);
    return;
  }
  // The limit for s is the number of subtotals in use, not the capacity mmsbt: with nsubto = 2, s
  // may be 1, 2 or 3.
  if (s < 1 || s > v.nsubto + 1 || m < 1 || m > v.dmstsl) {
    termination::status_stop(tag, "E-ThisSubto or ThisMSTSL out of expected range", termination::prog_err_id, errmes);
    return;
  }
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  // Without a work file the column is still in memory and is copied directly, cut to what the
  // array holds from that offset on.
  if (!w.usemstsolwk) {
    const std::span<float> column = tail(v.mstsol, mstsol_column(s, m));
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(v.qbcol, 0)), column.size());
    std::copy_n(column.begin(), n, work.begin());
    return;
  }
  krrew(w.mstsolwkun, errmes);
  // The file is sequential, so earlier columns are read into work and overwritten until the wanted
  // one arrives. With dmstsl = 3, column (2, 1) is the fourth read. The loop runs over mmsbt
  // because that is how the file was written.
  for (std::int32_t ss = 1; ss <= v.mmsbt + 1; ++ss) {
    for (std::int32_t mm = 1; mm <= v.dmstsl; ++mm) {
      std::int32_t total = 0;
      rd1r1(w.mstsolwkun, dimwork, work, 1, total, errmes);
      if (ss == s && mm == m) return;
    }
  }
}

// ------------------------------------------------------------ single solutions

void qgwdsol1(std::int32_t n, std::string_view method, termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (w.usesol1wk) {
    krrew(w.sol1wkun, errmes);
    put(w.sol1wkun, v.mbncol, v.fulsol, 0, n, errmes);
    put(w.sol1wkun, v.mbncol, v.cpmsol, 0, n, errmes);
    // lstsol goes into the file only for these methods, so qgarsol1 must be called with the same
    // method for its reads to match the records.
    if (two_step_method(method)) {
      for (std::int32_t s = 1; s <= v.mmsbt + 1; ++s) {
        put(w.sol1wkun, v.mbncol, v.lstsol, (static_cast<std::int64_t>(s) - 1) * v.lstsol_shape[0], n, errmes);
      }
      // As with mstsol, the array is replaced by one of first dimension 1 after its columns have
      // been written.
      dall_lstsol(errmes);
      std::int32_t one = 1;
      all_lstsol(one, errmes);
    }
  }
  dall_sol1(errmes);
}

void qgarsol1(bool read, std::int32_t /*n*/, std::string_view method, termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usesol1wk) return;
  // Arrays are rebuilt at capacity mbncol, which is also the dimension used when they were
  // written.
  std::int32_t full = v.mbncol;
  dall_sol1(errmes);
  all_sol1(full, errmes);
  const bool lst = two_step_method(method);
  if (lst) {
    // Must precede the reads below, because their column offsets use lstsol_shape, which has to
    // describe the full array and not the small one left by qgwdsol1.
    dall_lstsol(errmes);
    all_lstsol(full, errmes);
  }
  if (!read) return;
  krrew(w.sol1wkun, errmes);
  take(w.sol1wkun, v.mbncol, v.fulsol, 0, errmes);
  take(w.sol1wkun, v.mbncol, v.cpmsol, 0, errmes);
  if (lst) {
    for (std::int32_t s = 1; s <= v.mmsbt + 1; ++s) {
      take(w.sol1wkun, v.mbncol, v.lstsol, (static_cast<std::int64_t>(s) - 1) * v.lstsol_shape[0], errmes);
    }
  }
}

// ------------------------------------------------------------ convergence arrays

void qgwmvk(termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usemvwk) return;
  krrew(w.mvwkun, errmes);
  // The order of the arrays is the file layout; qgrmvk lists them in the same order. Looping over
  // pointers avoids copying the arrays.
  for (auto* a : {&v.mvmaxp, &v.mvmaxc, &v.mvmeap, &v.mvmeac}) put(w.mvwkun, v.dimmv, *a, 0, v.tnummv, errmes);
  put(w.mvwkun, v.dimmv, v.mvsint, v.tnummv, errmes);
  put_chars(w.mvwkun, v.dimmv, v.mvxtpc, 1, v.tnummv, errmes);
}

void qgrmvk(termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usemvwk) return;
  krrew(w.mvwkun, errmes);
  for (auto* a : {&v.mvmaxp, &v.mvmaxc, &v.mvmeap, &v.mvmeac}) take(w.mvwkun, v.dimmv, *a, 0, errmes);
  take(w.mvwkun, v.dimmv, v.mvsint, errmes);
  take_chars(w.mvwkun, v.dimmv, v.mvxtpc, 1, errmes);
}

void qgwdmv(termination::status_ref errmes) {
  qgwmvk(errmes);
  dallmv(errmes);
}

void qgarmv(bool read, termination::status_ref errmes) {
  dallmv(errmes);
  // At least one element is requested, so tnummv = 0 still gives arrays of length 1. allmv also
  // sets dimmv to this size, and qgrmvk then uses it as the dimension, so allocation must come
  // before reading.
  std::int32_t n = std::max(vars().tnummv, 1);
  allmv(n, errmes);
  if (read) qgrmvk(errmes);
}

// ------------------------------------------------------------ accuracy codes

void qgwfga(termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usefgawk) return;
  krrew(w.fgawkun, errmes);
  put_chars(w.fgawkun, v.dvnfga, v.vnfga, 6, v.tvnfga, errmes);
}

void qgrfga(termination::status_ref errmes) {
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usefgawk) return;
  krrew(w.fgawkun, errmes);
  take_chars(w.fgawkun, v.dvnfga, v.vnfga, 6, errmes);
}

void qgarfga(bool read, termination::status_ref errmes) {
  dalfga(errmes);
  // Same rule as for the convergence arrays: the new capacity is the used count, but at least 1,
  // and allfga stores it in dvnfga before the read uses it.
  std::int32_t n = std::max(vars().tvnfga, 1);
  allfga(n, errmes);
  if (read) qgrfga(errmes);
}

void qgardatnfga(termination::status_ref errmes) {
  // datnfga is only freed and allocated again here; no work file is involved, so its former
  // contents are gone.
  daldatnfga(errmes);
  std::int32_t n = std::max(vars().tdatnfga, 1);
  alldatnfga(n, errmes);
}

// ------------------------------------------------------------ simulation arrays

void qgwdsimwk(std::int32_t n, bool write, termination::status_ref errmes) {
  static constexpr std::string_view tag = "QGWDSIMWK";
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usesimwk) return;
  const std::int32_t u = w.simwkun;
  if (write) {
    krrew(u, errmes);
    // qgarsimwk makes the same test on tlval. If the two differed, its first reads would take
    // endsol records for levels.
    if (v.tlval > 0) {
      for (auto* a : {&v.prelev, &v.pstlev, &v.prelvi, &v.pstlvi}) put(u, v.mmlval, *a, 0, v.tlval, errmes);
    }
  }
  std::int32_t one = 1;
  // alllva frees the four levels arrays itself and leaves one element in each, so it may run only
  // after they have been written.
  alllva(one, errmes);
  if (write) {
    put(u, v.mbncol, v.endsol, 0, v.qbcol, errmes);
    put(u, v.mbncol, v.pndsol, 0, v.qbcol, errmes);
  }
  // Each array is released after its own write. A failed release ends the routine at once, leaving
  // the later arrays allocated.
  if (!release(v.endsol, tag, errmes) || !release(v.pndsol, tag, errmes)) return;
  if (write) {
    put(u, v.mmncol, v.lhsmap, n, errmes);
    put(u, v.mmncol, v.cpfsol, 0, n, errmes);
    put_chars(u, v.mmncol, v.cpxnap, 1, n, errmes);
    put_chars(u, v.mmncol, v.cpshap, 1, n, errmes);
  }
  // These three letter arrays and the three shock arrays below are freed without being written.
  // qgarsimwk brings them back as blanks and zeros, so their values must be set again before use.
  for (auto* a : {&v.env, &v.bgset1, &v.sbset1}) {
    if (!release(*a, tag, errmes)) return;
  }
  for (auto* a : {&v.xshock, &v.xshoc2, &v.xshoc3}) {
    if (!release(*a, tag, errmes)) return;
  }
  if (!release(v.lhsmap, tag, errmes)) return;
  if (!release(v.cpxnap, tag, errmes) || !release(v.cpshap, tag, errmes)) return;
  release(v.cpfsol, tag, errmes);
}

void qgarsimwk(std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "QGARSIMWK";
  mvinc5_state& v = vars();
  const qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  if (!w.usesimwk) return;
  const std::int32_t u = w.simwkun;
  krrew(u, errmes);

  // Capacity is the used length but at least 1, so a model without levels values still gets
  // allocated arrays.
  v.mmlval = std::max(v.tlval, 1);
  for (auto* a : {&v.prelev, &v.pstlev, &v.prelvi, &v.pstlvi}) {
    // Drops the one-element arrays left by qgwdsimwk before asking for the full size.
    a->reset();
    if (!get(*a, v.mmlval, 0.0f, tag, errmes)) return;
  }
  if (v.tlval >= 1) {
    for (auto* a : {&v.prelev, &v.pstlev, &v.prelvi, &v.pstlvi}) {
      // The number of values found must equal tlval; any difference means the file and the current
      // sizes no longer agree.
      if (take(u, v.mmlval, *a, 0, errmes) != v.tlval) {
        termination::status_stop(tag, "E-NHERE,TLVAL problem", termination::prog_err_id, errmes);
        return;
      }
    }
  }

  for (auto* a : {&v.endsol, &v.pndsol}) {
    // Allocation uses the capacity mbncol, while the check below uses the used count qbcol, since
    // only that many values were written.
    if (!get(*a, v.mbncol, 0.0f, tag, errmes)) return;
  }
  for (auto* a : {&v.endsol, &v.pndsol}) {
    if (take(u, v.mbncol, *a, 0, errmes) != v.qbcol) {
      termination::status_stop(tag, "E-NHERE,QBCOL problem", termination::prog_err_id, errmes);
      return;
    }
  }

  const std::int32_t c = v.mmncol;
  for (auto* a : {&v.env, &v.bgset1, &v.sbset1}) {
    if (!get(*a, c, ' ', tag, errmes)) return;
  }
  for (auto* a : {&v.xshock, &v.xshoc2, &v.xshoc3}) {
    if (!get(*a, c, 0.0f, tag, errmes)) return;
  }
  if (!get(v.lhsmap, c, 0, tag, errmes)) return;
  if (!get(v.cpxnap, c, ' ', tag, errmes) || !get(v.cpshap, c, ' ', tag, errmes)) return;
  if (!get(v.cpfsol, c, 0.0f, tag, errmes)) return;
  // A braced list is evaluated from left to right, so these four calls read the file in the order
  // it was written: lhsmap, cpfsol, cpxnap, cpshap. As arguments of a function call their order
  // would not be guaranteed.
  const std::int32_t counts[] = {take(u, c, v.lhsmap, errmes), take(u, c, v.cpfsol, 0, errmes),
                                 take_chars(u, c, v.cpxnap, 1, errmes), take_chars(u, c, v.cpshap, 1, errmes)};
  for (const std::int32_t got : counts) {
    // n must be the value given to qgwdsimwk: after writing with 120 columns, a call with 119
    // stops here.
    if (got != n) {
      termination::status_stop(tag, "E-NHERE,TOTCOL problem", termination::prog_err_id, errmes);
      return;
    }
  }
}

}  // namespace mvinc5
