// Module mvinc6: the element map of all subsets in 8-byte integers, and its
// 4-byte copy made around the code that indexes with 4-byte integers.
#pragma once

#include "base/termination.h"

namespace mvinc6 {

struct mvinc6_state {
  std::optional<std::vector<std::int64_t>> ssmp;  // subset element positions in the enclosing set
  std::int64_t dssmp = 0;                         // allocated length
  std::int64_t nssmp = 0;                         // used length
  std::optional<std::vector<std::int32_t>> ssmpi4;
  std::int32_t dssmpi4 = 0;
  std::int32_t nssmpi4 = 0;
  std::optional<std::vector<std::int32_t>> ssmpsti4;  // 4-byte copy of ssmpst (mmnss+1)
  std::optional<std::vector<std::int32_t>> ssiosi4;   // 4-byte copy of ssios (mmnss)
};

mvinc6_state& vars();

// "p": dssmp := n, allocate ssmp filled with 0. "d": free ssmp (contents
// lost), then as "p". Tag "ALLSSM"; an unknown action is also put into errmes.
void allssm(std::string_view action, std::int64_t n, termination::status_ref errmes);

// The subset tables the 4-byte copies are made of (the start of each subset's
// part of ssmp, numss+1 entries from 1, and each subset's enclosing-set
// information, numss entries), with numss and the allocated mmnss.
struct subset_tables {
  std::int32_t numss = 0;
  std::int32_t mmnss = 0;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
};

// Frees the 4-byte copies, converts dssmp and nssmp to 4 bytes (a value that
// does not fit stops the run), allocates ssmpi4(dssmpi4), ssmpsti4(mmnss+1),
// ssiosi4(mmnss) and copies ssmpst(1..numss+1), ssios(1..numss) and
// ssmp(1..nssmpi4). Tag "SetupSSI4".
void setupssi4(const subset_tables& t, termination::status_ref errmes);
// The same from the subset tables of qbqgcom1.
void setupssi4(termination::status_ref errmes);
// Frees the 4-byte copies that exist.
void deallssi4(termination::status_ref errmes);

}  // namespace mvinc6
