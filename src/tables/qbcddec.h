// Module qbcddec: the stacks of the model compiler, each a group of parallel
// arrays with one capacity counter set only by its allocator.
#pragma once

#include "tables/table_store.h"

namespace qbcddec {

using table_store::alloc_array;
using fixed_text::text;

struct qbcddec_state {
  std::int32_t mmiitv = 0;
  alloc_array<std::int32_t> iitval;
  std::int32_t mmniit = 0;
  alloc_array<std::int32_t> iitnm;
  alloc_array<std::int32_t> iitos;
  alloc_array<std::int32_t> iitsn1;
  alloc_array<std::int32_t> iitsn2;
  alloc_array<std::int32_t> iitvst;
  std::int32_t mmclsk = 0;
  alloc_array<std::int32_t> clsk;
  alloc_array<char> cdecsk;
  std::int32_t mmcesk = 0;
  alloc_array<char> cesk;
  std::int32_t mmcdln = 0;
  alloc_array<text<90>> codeln;
  std::array<char, 128> modnam{};  // all zero bytes until set
  std::int32_t lmodnm = 0;
};

qbcddec_state& vars();

void qbaitv(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbanit(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaclk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbacek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbacdl(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);

}  // namespace qbcddec
