// Quick sorts with their permutation (krqsort and its integer forms), ranking
// (krrank), vector copies between single and double precision, a text into a
// character array (krcsca), the fills and copies of sections of arrays of up to
// seven dimensions, and wrapping integer products and sums (intprod, inttot).

#include "base/sorting.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/termination.h"

namespace {

constexpr std::string_view tag_krqsort = "KRQSORT";
constexpr std::string_view tag_krqsorti4 = "KRQSORTI4";
constexpr std::string_view tag_krqsorti8 = "KRQSORTI8";
constexpr std::string_view tag_krrank = "KRRANK";
constexpr std::string_view tag_krcrtr = "KRCRTR";
constexpr std::string_view tag_krcrtd = "KRCRTD";
constexpr std::string_view tag_krcdtr = "KRCDTR";
constexpr std::string_view tag_krcdtd = "KRCDTD";
constexpr std::string_view tag_krcsca = "KRCSCA";
constexpr std::string_view tag_krcvar = "KRCVAR";
constexpr std::string_view tag_krcvardbl = "KRCVARDBL";
constexpr std::string_view tag_kreqr7 = "KREQR7";
constexpr std::string_view tag_kreqar = "KREQAR";
constexpr std::string_view tag_kreqardbl = "KREQARDBL";
constexpr std::string_view tag_intprod = "INTPROD";
constexpr std::string_view tag_inttot = "INTTOT";

// The caller's storage must hold what the count says it holds: a smaller span
// would be written beyond its end. Such a call is a program error.
bool storage_holds(std::string_view tag, std::int64_t needed, std::size_t available) {
  if (needed <= static_cast<std::int64_t>(available)) return true;
  termination::error_stop(tag, "E-Array smaller than the count passed", termination::prog_err_id);
  return false;
}

// The sort of one call: the list, the order vector and the exchange of two
// positions (both vectors together). Positions are 1-based.
template <typename T>
class quick_sorter {
 public:
  quick_sorter(std::span<T> list, std::span<std::int32_t> order) : list_(list), order_(order) {}

  void sort(std::int32_t n, bool rankdown) {
    for (std::int32_t i = 1; i <= n; ++i) order_[static_cast<std::size_t>(i - 1)] = i;
    quick_sort_1(1, n);
    if (rankdown) {
      for (std::int32_t i = 1; i <= n / 2; ++i) exchange(i, n + 1 - i);
    }
  }

 private:
  T& at(std::int32_t i) { return list_[static_cast<std::size_t>(i - 1)]; }

  void exchange(std::int32_t i, std::int32_t j) {
    std::swap(list_[static_cast<std::size_t>(i - 1)], list_[static_cast<std::size_t>(j - 1)]);
    std::swap(order_[static_cast<std::size_t>(i - 1)], order_[static_cast<std::size_t>(j - 1)]);
  }

  // Median of three, partition around the median, recursion into the smaller
  // part only; ranges of at most max_simple_sort_size elements are finished by
  // the selection sort.
  void quick_sort_1(std::int32_t left_end, std::int32_t right_end) {
    if (left_end >= right_end) return;
    while (right_end - left_end >= sorting::max_simple_sort_size) {
      const std::int32_t mid = (left_end + right_end) / 2;
      if (at(left_end) > at(mid)) exchange(left_end, mid);
      if (at(right_end) < at(left_end)) exchange(right_end, left_end);
      if (at(mid) < at(right_end)) exchange(mid, right_end);
      const std::int32_t p = partition(left_end, right_end);
      if (p - left_end >= right_end - p) {
        quick_sort_1(p + 1, right_end);
        right_end = p - 1;
      } else {
        quick_sort_1(left_end, p - 1);
        left_end = p + 1;
      }
      if (left_end >= right_end) return;
    }
    interchange_sort(left_end, right_end);
  }

  // The reference value stands at right_end; returns its final position.
  std::int32_t partition(std::int32_t left_end, std::int32_t right_end) {
    const T reference = at(right_end);
    std::int32_t i = left_end;
    std::int32_t j = right_end - 1;
    for (;;) {
      while (at(i) < reference) ++i;
      while (at(j) > reference) --j;
      if (j <= i) break;
      exchange(i, j);
      --j;
      ++i;
    }
    const std::int32_t p = j + 1;
    exchange(p, right_end);
    return p;
  }

  void interchange_sort(std::int32_t left_end, std::int32_t right_end) {
    if (right_end - left_end == 1) {
      if (at(left_end) > at(right_end)) exchange(left_end, right_end);
      return;
    }
    for (std::int32_t i = left_end; i < right_end; ++i) {
      std::int32_t smallest = i;
      for (std::int32_t k = i + 1; k <= right_end; ++k) {
        if (at(k) < at(smallest)) smallest = k;
      }
      if (smallest != i) exchange(i, smallest);
    }
  }

  std::span<T> list_;
  std::span<std::int32_t> order_;
};

template <typename T>
void quick_sort(std::string_view tag, std::int32_t n, bool rankdown, std::span<T> list,
                std::span<std::int32_t> order) {
  if (n <= 0) return;
  if (!storage_holds(tag, n, list.size()) || !storage_holds(tag, n, order.size())) return;
  quick_sorter<T>(list, order).sort(n, rankdown);
}

template <typename From, typename To>
void copy_vector(std::string_view tag, std::int64_t totalsize, std::span<const From> from,
                 std::span<To> to) {
  kr_callinfo::guard g(tag);
  if (totalsize <= 0) return;
  if (!storage_holds(tag, totalsize, from.size()) || !storage_holds(tag, totalsize, to.size())) {
    return;
  }
  const auto n = static_cast<std::size_t>(totalsize);
  for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<To>(from[i]);
}

// The check code of dimension k (1..7) in a series: "E 1 1k0", "E 1 2k0", ...
std::string check_code(int series, int k) {
  std::string code = "E 1 ";
  code += static_cast<char>('0' + series);
  code += static_cast<char>('0' + k);
  code += '0';
  return code;
}

std::int32_t clamp_to_i4(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The bound checks of a section operation, in their order. lowest_count is 1
// for the fills and 0 for the copies. Returns false when a check failed and the
// stop returned (the routine then stops under its own tag, class user error).
bool section_ok(std::string_view tag, const sorting::dims7& d, const sorting::dims7& s,
                const sorting::dims7& n, std::int32_t lowest_count,
                termination::status_ref errmes) {
  const auto failed = [&]() {
    if (!errmes.is_error()) return false;
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return true;
  };
  for (int k = 0; k < 7; ++k) {
    tstlei(1, s[k], check_code(1, k + 1), errmes);
    if (failed()) return false;
  }
  for (int k = 0; k < 7; ++k) {
    tstlei(lowest_count, n[k], check_code(2, k + 1), errmes);
    if (failed()) return false;
  }
  for (int k = 0; k < 7; ++k) {
    // A start and count whose end lies beyond the 4-byte range fail the check
    // (the end is shown as the largest 4-byte integer).
    const std::int64_t last = static_cast<std::int64_t>(s[k]) + n[k] - 1;
    tstlei(clamp_to_i4(last), d[k], check_code(3, k + 1), errmes);
    if (failed()) return false;
  }
  return true;
}

// Number of elements of an array of extents d (a negative extent counts as 0).
std::int64_t element_count(const sorting::dims7& d) {
  std::int64_t total = 1;
  for (auto e : d) total *= std::max<std::int64_t>(e, 0);
  return total;
}

// Calls fn(offset) for every element of the section, the first index varying
// fastest. Offsets are 0-based positions in the array's storage.
template <typename Fn>
void for_each_in_section(const sorting::dims7& d, const sorting::dims7& s,
                         const sorting::dims7& n, Fn fn) {
  for (auto c : n) {
    if (c <= 0) return;
  }
  std::array<std::int64_t, 7> stride{};
  std::int64_t m = 1;
  for (int k = 0; k < 7; ++k) {
    stride[k] = m;
    m *= std::max<std::int64_t>(d[k], 0);
  }
  std::int64_t base = 0;
  for (int k = 0; k < 7; ++k) base += (static_cast<std::int64_t>(s[k]) - 1) * stride[k];
  const std::int64_t n1 = n[0];
  for (std::int64_t i7 = 0; i7 < n[6]; ++i7) {
    for (std::int64_t i6 = 0; i6 < n[5]; ++i6) {
      for (std::int64_t i5 = 0; i5 < n[4]; ++i5) {
        for (std::int64_t i4 = 0; i4 < n[3]; ++i4) {
          for (std::int64_t i3 = 0; i3 < n[2]; ++i3) {
            for (std::int64_t i2 = 0; i2 < n[1]; ++i2) {
              const std::int64_t start = base + i2 * stride[1] + i3 * stride[2] + i4 * stride[3] +
                                         i5 * stride[4] + i6 * stride[5] + i7 * stride[6];
              for (std::int64_t i1 = 0; i1 < n1; ++i1) fn(start + i1);
            }
          }
        }
      }
    }
  }
}

template <typename T>
void fill_section(std::string_view tag, const sorting::dims7& d, std::span<T> arr, T value,
                  const sorting::dims7& s, const sorting::dims7& n,
                  termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (!section_ok(tag, d, s, n, 1, errmes)) return;
  if (!storage_holds(tag, element_count(d), arr.size())) return;
  for_each_in_section(d, s, n, [&](std::int64_t off) { arr[static_cast<std::size_t>(off)] = value; });
}

template <typename T>
void copy_section(std::string_view tag, const sorting::dims7& d, std::span<const T> arr1,
                  std::span<T> arr2, const sorting::dims7& s, const sorting::dims7& n,
                  termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (!section_ok(tag, d, s, n, 0, errmes)) return;
  const std::int64_t count = element_count(d);
  if (!storage_holds(tag, count, arr1.size()) || !storage_holds(tag, count, arr2.size())) return;
  for_each_in_section(d, s, n, [&](std::int64_t off) {
    const auto i = static_cast<std::size_t>(off);
    arr2[i] = arr1[i];
  });
}

}  // namespace

void krqsort(std::int32_t numbertosort, bool rankdown, std::span<float> list,
             std::span<std::int32_t> order) {
  quick_sort(tag_krqsort, numbertosort, rankdown, list, order);
}

void krqsorti4(std::int32_t numbertosort, bool rankdown, std::span<std::int32_t> list,
               std::span<std::int32_t> order) {
  quick_sort(tag_krqsorti4, numbertosort, rankdown, list, order);
}

void krqsorti8(std::int32_t numbertosort, bool rankdown, std::span<std::int64_t> list,
               std::span<std::int32_t> order) {
  quick_sort(tag_krqsorti8, numbertosort, rankdown, list, order);
}

void krrank(std::int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<std::int32_t> rankedorder2origorder,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krrank);
  if (numbertorank <= 0) return;
  if (!storage_holds(tag_krrank, numbertorank, rankingvalues.size()) ||
      !storage_holds(tag_krrank, numbertorank, rankedvalues.size())) {
    return;
  }
  const auto n = static_cast<std::size_t>(numbertorank);
  std::copy_n(rankingvalues.begin(), n, rankedvalues.begin());
  krqsort(numbertorank, rankdown, rankedvalues, rankedorder2origorder);
}

void krcrtr(std::int64_t totalsize, std::span<const float> copyfromvector,
            std::span<float> copytovector, termination::status_ref errmes) {
  copy_vector(tag_krcrtr, totalsize, copyfromvector, copytovector);
}

void krcrtd(std::int64_t totalsize, std::span<const float> copyfromvector,
            std::span<double> copytovector, termination::status_ref errmes) {
  copy_vector(tag_krcrtd, totalsize, copyfromvector, copytovector);
}

void krcdtr(std::int64_t totalsize, std::span<const double> copyfromvector,
            std::span<float> copytovector, termination::status_ref errmes) {
  copy_vector(tag_krcdtr, totalsize, copyfromvector, copytovector);
}

void krcdtd(std::int64_t totalsize, std::span<const double> copyfromvector,
            std::span<double> copytovector, termination::status_ref errmes) {
  copy_vector(tag_krcdtd, totalsize, copyfromvector, copytovector);
}

void krcsca(std::string_view string, std::int32_t dim, std::string_view dimnam,
            std::span<char> array, std::int32_t skip, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krcsca);
  tstlei(0, skip, "E 1 110", errmes);
  if (errmes.is_error()) {
    termination::error_stop(tag_krcsca, errmes.view(), termination::prog_err_id);
    return;
  }
  // The elements of a character span are one character long, so the check of
  // the element length ("E 1 130") always holds here.
  const std::int64_t needed = static_cast<std::int64_t>(skip) + static_cast<std::int64_t>(string.size());
  incpar(needed, dim, dimnam, errmes);
  if (needed > dim) return;  // a stop of incpar that returned
  if (!storage_holds(tag_krcsca, needed, array.size())) return;
  for (std::size_t i = 0; i < string.size(); ++i) array[static_cast<std::size_t>(skip) + i] = string[i];
}

void krcvar(const sorting::dims7& d, std::span<float> arr, float value, const sorting::dims7& s,
            const sorting::dims7& n, termination::status_ref errmes) {
  fill_section(tag_krcvar, d, arr, value, s, n, errmes);
}

void krcvardbl(const sorting::dims7& d, std::span<double> arr, float value,
               const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes) {
  fill_section(tag_krcvardbl, d, arr, static_cast<double>(value), s, n, errmes);
}

void kreqar(const sorting::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes) {
  copy_section(tag_kreqar, d, arr1, arr2, s, n, errmes);
}

void kreqardbl(const sorting::dims7& d, std::span<const double> arr1, std::span<double> arr2,
               const sorting::dims7& s, const sorting::dims7& n, termination::status_ref errmes) {
  copy_section(tag_kreqardbl, d, arr1, arr2, s, n, errmes);
}

void kreqr7(const sorting::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_kreqr7);
  const sorting::dims7 s{1, 1, 1, 1, 1, 1, 1};
  kreqar(d, arr1, arr2, s, d, errmes);
}

void intprod(std::int32_t numint, std::span<const std::int32_t> intarray,
             std::int32_t& intproduct, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_intprod);
  // 4-byte product that wraps on overflow: multiplied as unsigned.
  std::uint32_t product = 1;
  if (numint > 0 && storage_holds(tag_intprod, numint, intarray.size())) {
    for (std::int32_t i = 0; i < numint; ++i) {
      product *= static_cast<std::uint32_t>(intarray[static_cast<std::size_t>(i)]);
    }
  }
  intproduct = static_cast<std::int32_t>(product);
}

void inttot(std::int32_t dimarr, std::int32_t n, std::span<const std::int32_t> intarr,
            std::int32_t& total, termination::status_ref errmes) {
  tstlei(0, n, "E 1 110", errmes);
  total = 0;
  if (n <= 0 || !storage_holds(tag_inttot, n, intarr.size())) return;
  // 4-byte sum that wraps on overflow: added as unsigned.
  std::uint32_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += static_cast<std::uint32_t>(intarr[static_cast<std::size_t>(i)]);
  total = static_cast<std::int32_t>(sum);
}
