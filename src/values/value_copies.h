// Value copies and component names.
//
// Small services around the values of coefficients and variables: the flat
// view of a value array held in storage (current values "cs", update arrays
// "uc", variable values "vc"), copying the current or updated values of one
// coefficient, or the values of one variable of the condensed model, into a
// caller's flat arrays (qgcuvtvsd, qgcuvtv), building the condensed vector
// from the full vector of variable values (qgcmpv) and naming one component
// of a coefficient or variable for messages, as name("e1","e2") (qgcvac).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace value_copies {

// The values of one array in storage, first index fastest; the pointer of
// the precision the storage holds is set (integers for integer coefficients).
struct flat_storage {
  float* r = nullptr;
  double* d = nullptr;
  std::int32_t* i = nullptr;
  std::int64_t n = 0;  // number of values the view covers
  std::int32_t rank = 0;                    // rank of the view (qgptrdim)
  std::array<std::int64_t, 7> ext{1, 1, 1, 1, 1, 1, 1};  // its extents, 1 beyond the rank
};

// The storage of kind "cs", "uc" or "vc" and number, through the storage
// hooks; the precision switches usedoublec, usedoubleu and usedoublev choose
// the view when the storage has both.
flat_storage storage_of(std::string_view kind, std::int32_t number, termination::status_ref errmes);

// One destination array of a copy: its declared size, its elements and the
// 1-based position the values start at.
template <typename T>
struct destination {
  std::int64_t dim = 0;
  std::span<T> values;
  std::int64_t startpos = 1;
};

// The destinations a copy chooses from by the storage's type.
struct destinations {
  destination<float> real;
  bool todouble = false;
  destination<double> dbl;
  destination<std::int32_t> integer;
};

// Copies the first n values of src into the integer array (integer
// storage), the double-precision array (todouble) or the real array, from
// the 1-based start position, converting precision; a destination too short
// for them stops the run ("E-Output array too small") with the caller's tag.
void copy_values(std::string_view tag, const flat_storage& src, std::int64_t n, const destinations& to,
                 termination::status_ref status);

// Copies all values of coefficient ("cs") or variable ("vc") csvcno, or the updated values of a coefficient, into the
// real, double-precision or (integer coefficients) integer array from the start position (1-based). Tag "QGCUVTVSD".
// Stops (internal errors) with "E - bad csvctp (cs/vc)", "E - csno out of range", "E - vcno out of range",
// "E-Variable not in condensed model", "E - caller should be qg or mv", "E-Expect CS when are copying updated values",
// "E-Invalid CSNO" (updated values asked of a coefficient without them) and copy_values's "E-Output array too small";
// it ends the run.
void qgcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
               bool copytodouble, std::int64_t dimoutdoublearray, std::span<double> outdoublearray,
               std::int64_t outdoublearraystartpos, std::int64_t dimoutintarray, std::span<std::int32_t> outintarray,
               std::int64_t outintarraystartpos, termination::status_ref status);

// The same without the double-precision target. Tag "QGCUVTV".
void qgcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             termination::status_ref status);

// Fills the condensed vector `final` from the full vector `orig`: variables with status 'b' or 'c' are copied, 'B' are
// skipped in orig, all others have no values in either. In the generated program the values come from the variables'
// own storage. Tag "QGCMPV". A vector too short for the values stops the run with "E-Vector too short" (internal
// error); it ends the run.
void qgcmpv(std::int32_t numvc, std::span<const char> vcstat, std::int64_t dorig, std::span<const float> orig,
            std::int64_t dfinal, std::span<float> final, bool echo1, termination::status_ref status);

// The name of one component: kind "cs", "va" (any variable), "vc" (variable of the condensed system) or "vb"
// (backsolved variable); the component by number (usecmpno; 0 gives the argument set names) or by the positions argno.
// Elements are joined by sep, quoted when addquo. chstr receives the text blank-padded, lchstr its length. Tag
// "QGCVAC". Stops (internal errors) with "E-CSVCNO out of range", "E-Unexpected CSVCTP: " followed by csvctp,
// "E-Unexpected Cmpno", "E-CMPNO out of range" and "E-NARG too big" (tag "KRCNTA"); it ends the run.
void qgcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno,
            const std::array<std::int32_t, 7>& argno, std::string_view sep, bool addquo, krrun::field_ref chstr,
            std::int32_t& lchstr, termination::status_ref status);

}  // namespace value_copies
