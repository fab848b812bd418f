// Memory of the character-valued coefficients.
//
// Coefficients whose values are texts (value type "s" in cstp) do not get an
// array each: all their values live in one character memory, chcsmem of
// module mvinc4 for the normal part of the model and chcsmemps of module
// psimmod2 for the post-simulation part (cspostsim "y"). Coefficient k owns
// the stretch from cschwkst(k) (positions count from 1), and the element with
// argument positions i1..in the slot of cschlen(k) characters at offset
//   ((i1-1) + (i2-1)*S1 + ... + (in-1)*S1*...*S(n-1)) * cschlen(k)
// from there, Sj the size of the j-th argument set (first index fastest).
// Also here: the sum of allocated coefficient memory for the memory report.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "tables/table_store.h"

namespace mvinc4 {

struct mvinc4_state {
  table_store::alloc_array<char> chcsmem;  // the text values of the normal part
  std::int64_t dimchcsmem = 0;             // allocated length
  std::int64_t tpchcsmem = 0;              // characters needed (set by the size checks)
  double tpicmdouble = 0.0;                // totals of integer and real coefficient memory
  double tprcmdouble = 0.0;
};

mvinc4_state& vars();

// "p": dimchcsmem := n, allocate, then mark every text coefficient of the
// normal part as allocated. "d": free and allocate with n (contents lost, no
// marking). "?p": nothing when allocated with at least n characters, else
// (re-)allocate with n (no marking). Other actions stop "E-Unexpected ACTION".
// Tag "ALLCHCSMem".
void allchcsmem(std::string_view action, std::int64_t n, termination::status_ref errmes);

}  // namespace mvinc4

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
// Tag "GetOffset1VCHCS".
void getoffset1vchcs(std::int32_t k, const arg_positions& args, std::int64_t& offset);

// Copies the element's cschlen(k) characters into text at positions
// p .. p + cschlen(k) - 1 (1-based; l is the length of text) and returns the
// last position. Tag "Get1VCHCS".
void get1vchcs(std::int32_t k, const arg_positions& args, std::int32_t l, std::int32_t p, std::span<char> text,
               std::int32_t& last, termination::status_ref errmes);

// Copies min(m, cschlen(k)) characters of source from position q (1-based)
// into the element's slot and fills the rest of it with blanks. `unused` is
// not read. Tag "Put1VCHCS".
void put1vchcs(std::int32_t k, const arg_positions& args, std::int32_t unused, std::string_view source,
               std::int32_t q, std::int32_t m, termination::status_ref errmes);

// Recomputes coeffmemalloc and updatedcoeffmemalloc of qgmemwf: the bytes of
// the allocated coefficients and of their update arrays, plus the two text
// memories. Tag "CSUCMemAlloc".
void csucmemalloc(termination::status_ref errmes);

}  // namespace psimmod2
