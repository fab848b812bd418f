// Module mvinc4: the memory of the text values of the normal part of the
// coefficients and the totals of integer and real coefficient memory.
#pragma once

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
