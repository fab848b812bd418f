// The services of higher groups that start-up calls at run time: the opener
// and closer of files index Header Array files, mark and show their creation
// information and convert files written in other compilers' record layouts;
// the typed answers read numbers, the help on options prints its pages and the
// arithmetic-problem checks label a component and report the failing action;
// the random start-up keeps its seed in the model tables. Each group that
// provides a service fills its entry when the program is loaded (see
// base/base_hooks.h); start-up calls through base_hooks::call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/base_hooks.h"
#include "base/termination.h"
#include "textnum/krdup1.h"

namespace startup_hooks {

using status_ref = termination::status_ref;

struct table {
  // Header Array layer: indexes the headers of the stream file on the unit
  // from its present position (read_header_methods::create_har_file_index),
  // and drops the unit's index entry (har_files::remove_har_file_index).
  // Filled by har/har_hooks.cpp.
  void (*create_har_file_index)(std::int32_t unit) = nullptr;
  // Filled by har/har_hooks.cpp.
  void (*remove_har_file_index)(std::int32_t unit) = nullptr;

  // Header Array array interface: setishaifmaybe, rcrepw, and the converters
  // of other compilers' record layouts krtclf and krlahtbf.
  // Filled by har_array/har_array_hooks.cpp.
  void (*setishaifmaybe)(std::int32_t unit, std::string_view name, status_ref errmes) = nullptr;
  // Filled by har_array/har_array_hooks.cpp.
  void (*rcrepw)(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
                 status_ref errmes) = nullptr;
  // Filled by har_array/har_array_hooks.cpp.
  void (*krtclf)(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
                 std::string_view wrflnm, bool silent, bool& doneok, bool& result,
                 status_ref errmes) = nullptr;
  // Filled by har_array/har_array_hooks.cpp.
  void (*krlahtbf)(std::string_view filnam, std::int32_t& omess, status_ref errmes) = nullptr;

  // Text data: krinrdia (numbers from an answer or a text file), krtoac (lines
  // of a character array as messages), krcta2 (the label of a component).
  // Filled by textdata/textdata_hooks.cpp.
  void (*krinrdia)(std::int32_t readun, std::string_view style, bool usesinglearray,
                   std::int64_t dimsinglearray, std::span<float> singlearray, bool usedoublearray,
                   std::int64_t dimdoublearray, std::span<double> doublearray, bool useintarray,
                   std::int64_t dimintarray, std::span<std::int32_t> intarray, std::int64_t st,
                   std::int64_t number, std::int64_t jump, bool& doneok, status_ref errmes) = nullptr;
  // Filled by textdata/textdata_hooks.cpp.
  void (*krtoac)(std::string_view act, std::int32_t unit, std::int32_t dim,
                 const krdup1::name_list& lines, std::int32_t first, std::int32_t count,
                 status_ref errmes) = nullptr;
  // Filled by textdata/textdata_hooks.cpp.
  void (*krcta2)(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc,
                 const krdup1::name_list& vcnam, std::span<const std::int32_t> vcnind,
                 std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
                 const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
                 std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
                 std::string_view sep, bool addquo, status_ref char_, std::int32_t& lchar,
                 status_ref errmes) = nullptr;

  // Diagnostics: the body of the arithmetic-error report (qgier) with one of
  // the codes below.
  // Filled by diagnostics/aritherror.cpp.
  void (*qgier)(std::int32_t ier, std::int32_t axtun, status_ref errmes) = nullptr;

  // Model tables: where the random start-up keeps the generator's seed
  // (qbqgcom1's origseedvalues).
  // Filled by tables/qbqgcom1.cpp.
  std::optional<std::vector<std::int32_t>>* (*kept_seed)() = nullptr;
};

// Codes of the arithmetic-error report: a problem found after a calculation,
// and a problem found while completing the update of a coefficient.
inline constexpr std::int32_t ier_after_calculation = -100;
inline constexpr std::int32_t ier_completing_update = -120;

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

}  // namespace startup_hooks
