// Module qbmvim: the function stacks of the statement parser, each a group of
// parallel arrays with one capacity counter set only by its allocator.
#pragma once

#include "tables/table_store.h"

namespace qbmvim {

using table_store::alloc_array;
using fixed_text::text;

struct qbmvim_state {
  std::int32_t mmfsk = 0;
  std::int32_t tpfsk = 0;
  alloc_array<text<12>> fnsk;
  alloc_array<std::int32_t> fnnask;
  std::int32_t mmfskqbrwof = 0;
  std::int32_t tpfskqbrwof = 0;
  alloc_array<text<12>> fnskqbrwof;
  alloc_array<std::int32_t> fnnaskqbrwof;
  alloc_array<char> fnvtskqbrwof;
  std::int32_t mmfxsk = 0;
  alloc_array<char> fnvtsk;
  alloc_array<std::int32_t> fnrssk;
  alloc_array<std::int32_t> fnlnsk;
  std::int32_t mmmvsk = 0;
  alloc_array<char> mvvtsk;
  alloc_array<std::int32_t> mvrssk;
  alloc_array<std::int32_t> mvlnsk;
  std::int32_t mmmvic = 0;
  alloc_array<text<20>> mvic;
  std::int32_t mmmvrc = 0;
  alloc_array<text<20>> mvrc;
  std::int32_t mmmvin = 0;
  alloc_array<std::int32_t> mvint;
  std::int32_t mmmvop = 0;
  alloc_array<text<2>> mvop;
  bool doingcode = false;
};

qbmvim_state& vars();

void qbafsk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbafskqbrwof(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbafxk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbamvk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbagic(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbagrc(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbagin(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbagop(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);

}  // namespace qbmvim
