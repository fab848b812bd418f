// The narrower forms of the number-list reader: real arrays (krinrda),
// single-precision arrays (krinra) and one real from the terminal (krinrl).

#include "textdata/number_lists.h"

#include <array>

#include "base/kr_callinfo.h"
#include "textdata/krinrdia.h"

// Each reader here narrows the next one: krinrl asks krinra for a single element, krinra calls
// krinrda with the double array switched off, and krinrda calls krinrdia with the integer array
// switched off. A switched-off array is passed as a one-element dummy with its flag false. doneok
// and errmes go through the whole chain, so krinrda can test the status and krinrl the flag.
void krinrda(std::int32_t readun, std::string_view style, bool usesinglearray, std::int64_t dimsinglearray,
             std::span<float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
             std::span<double> doublearray, std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok,
             termination::status_ref errmes) {
  constexpr std::string_view tag = "KRINRDA";
  kr_callinfo::guard g(tag);
  std::array<std::int32_t, 1> noint{};
  krinrdia(readun, style, usesinglearray, dimsinglearray, singlearray, usedoublearray, dimdoublearray, doublearray,
           false, 1, noint, st, number, jump, doneok, errmes);
  if (errmes.is_error()) termination::error_stop(tag, errmes.view(), termination::user_err_id);
}

void krinra(std::int32_t readun, std::string_view style, std::int32_t dim, std::span<float> arr, std::int32_t st,
            std::int32_t number, std::int32_t jump, bool& doneok, termination::status_ref errmes) {
  kr_callinfo::guard g("KRINRA");
  std::array<double, 1> nodouble{};
  krinrda(readun, style, true, dim, arr, false, 1, nodouble, st, number, jump, doneok, errmes);
}

void krinrl(float& real0, termination::status_ref errmes) {
  std::array<float, 1> one{real0};
  bool doneok = false;
  krinra(0, "kr", 1, one, 1, 1, 1, doneok, errmes);
  if (!doneok) {
    errmes.set("E-DONEOK error");
    termination::error_stop("KRINRL", errmes.view(), termination::prog_err_id);
    return;
  }
  // Reached after a completed read; until then the caller's value is untouched.
  real0 = one[0];
}
