// The services of higher groups that the text data routines call at run time:
// the type and size checks of the Header Array array interface (krcdt,
// krchmd) and its access echo (rprwhsv3), the argument-list parser of the
// Command file (clas), and the transfer of values between a compact work
// vector and an array whose dimensions run over subsets (qgtricss, of the
// result files, which take its argument record as declared here). The groups
// that provide them fill their entries when the program is loaded; calls go
// through `call` (see base/base_hooks.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/base_hooks.h"
#include "base/termination.h"
#include "textnum/krdup1.h"

namespace textdata_hooks {

using status_ref = termination::status_ref;

// The arguments of one transfer between a compact work vector (the small
// array, one kind in use) and the caller's array whose dimensions may run
// over chains of subset maps (the big array, one kind in use): act 't' puts
// the work vector into the array, 'f' takes the array into the work vector.
// The work vector holds the region's values first dimension fastest (counts
// dimsmallarray); a double-precision array travels through the
// single-precision work vector unless usesdvect. dimbigarray and
// bigstposarray give the big array's sizes and block starts; ssmpsk holds per
// chain entry the subset number (dimension with a negative nssmap) or
// ssmpst(subset) - 1. dname names the work vector in messages.
struct tricss_args {
  char act = 'f';
  std::int32_t bignumdims = 0;
  std::span<float> svect;
  std::span<double> sdvect;
  bool usesdvect = false;
  std::span<std::int32_t> sivect;
  std::span<char> scvect;
  std::string_view dname = "DSVECT";
  std::array<std::int64_t, 15> dimsmallarray{};
  bool usesinglearr = false, usedoublearr = false, useintarr = false, usechararr = false;
  std::span<float> singlearr;
  std::span<double> doublearr;
  std::span<std::int32_t> intarr;
  std::span<char> chararr;
  std::int32_t lenstringsinmemory = 1, charstpos = 1, lenstringstotransfer = 1;
  std::array<std::int64_t, 15> dimbigarray{}, bigstposarray{};
  std::array<std::int32_t, 15> nssmap{};
  std::span<const std::int64_t> ssmpsk;
};

struct table {
  // Header Array array interface.
  // Filled by har_array/har_array_hooks.cpp.
  void (*krcdt)(char extp, char newtp, bool& dtok, status_ref errmes) = nullptr;
  // Filled by har_array/har_array_hooks.cpp.
  void (*krchmd)(std::span<const std::int32_t, 15> rqsz, std::int32_t fldim,
                 std::span<const std::int32_t, 15> flsz, bool& szok, bool& perfm, status_ref errmes) = nullptr;
  // Filled by har_array/har_array_hooks.cpp.
  void (*rprwhsv3)(std::string_view act, std::string_view type, std::int32_t nsize,
                   const std::array<std::int64_t, 15>& size, std::int32_t stringlength, bool rphead,
                   std::string_view header, std::int32_t linwid, status_ref errmes) = nullptr;
  // Command file: the argument-list parser.
  // Filled by cmdfile/cmdfile_hooks.cpp.
  void (*clas)(std::string_view action, std::string_view line, std::int32_t mmnst, std::int32_t numst,
               const krdup1::name_list& stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
               std::span<std::int32_t> arg, std::span<std::string> arge, bool& syntok, bool& argok,
               bool& fndend, std::int32_t& endpos, bool cfchk, status_ref errmes) = nullptr;
  // Value access: the subset-map transfer.
  // Filled by results/results_hooks.cpp.
  void (*qgtricss)(const tricss_args& a, status_ref errmes) = nullptr;
};

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

}  // namespace textdata_hooks
