// Module psimmod2: the memory of the text values of the post-simulation part
// of the coefficients and its totals.
#pragma once

#include "tables/table_store.h"

namespace psimmod2 {

struct psimmod2_state {
  table_store::alloc_array<char> chcsmemps;  // the text values of the post-simulation part
  std::int64_t dimchcsmemps = 0;
  std::int64_t tpchcsmemps = 0;
  std::int32_t tpicmps = 0, tprcmps = 0;
  double tpicmpsdouble = 0.0, tprcmpsdouble = 0.0;
};

psimmod2_state& vars();

using arg_positions = std::array<std::int32_t, 7>;

// As allchcsmem for chcsmemps; "p" marks the text coefficients of the
// post-simulation part. Tag "ALLCHCSMemPS".
void allchcsmemps(std::string_view action, std::int64_t n, termination::status_ref errmes);

// Offset (from 0) of the element's slot within coefficient k's stretch.
// Tag "GetOffset1VCHCS". Stops with "E - csno out of range" (spelled so),
// "E-NIND/MMCSARG problem" or "E-Expect string-valued Coeff here" (internal
// errors, no status text to set); the stop ends the run.
void getoffset1vchcs(std::int32_t k, const arg_positions& args, std::int64_t& offset);

// Copies the element's cschlen(k) characters into text at positions
// p .. p + cschlen(k) - 1 (1-based; l is the length of text) and returns the
// last position. Tag "Get1VCHCS". Stops with "E - csno out of range",
// "E-Not room in output array", or "E-DimCHCSMem error" /
// "E-DimCHCSMemPS error" for a slot outside its text memory (internal errors,
// errmes not set); the stop ends the run.
void get1vchcs(std::int32_t k, const arg_positions& args, std::int32_t l, std::int32_t p, std::span<char> text,
               std::int32_t& last, termination::status_ref errmes);

// Copies min(m, cschlen(k)) characters of source from position q (1-based)
// into the element's slot and fills the rest of it with blanks. `unused` is
// not read. Tag "Put1VCHCS". Stops as get1vchcs does for an unknown
// coefficient or a slot outside its memory (internal errors, errmes not set);
// the stop ends the run.
void put1vchcs(std::int32_t k, const arg_positions& args, std::int32_t unused, std::string_view source,
               std::int32_t q, std::int32_t m, termination::status_ref errmes);

// Recomputes coeffmemalloc and updatedcoeffmemalloc of qgmemwf: the bytes of
// the allocated coefficients and of their update arrays, plus the two text
// memories. Tag "CSUCMemAlloc". A value type other than "r", "i" or "s" stops
// with "E-Unexpected CSTP: " followed by the letter (internal error); it ends
// the run.
void csucmemalloc(termination::status_ref errmes);

}  // namespace psimmod2
