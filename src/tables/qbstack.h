// Module qbstack: the statement parser's stacks of operators, tokens, values,
// indices, counts and characters, each a group of parallel arrays with one
// capacity counter set only by its allocator.
#pragma once

#include "tables/table_store.h"

namespace qbstack {

using table_store::alloc_array;
using fixed_text::text;

// In the initial state every capacity and top is 0, so a group must be allocated before its first
// push. The arrays of a group follow their capacity counter, and the elements at one position of
// parallel arrays form one entry.
struct qbstack_state {
  std::int32_t mmopsk = 0;
  std::int32_t tpopsk = 0;
  alloc_array<text<6>> opsk;
  alloc_array<char> opbrsk;
  alloc_array<std::int32_t> opisk2;
  alloc_array<std::int32_t> rpopsk;
  alloc_array<std::int32_t> oelsk;
  std::int32_t mmoesk = 0;
  std::int32_t tpoesk = 0;
  alloc_array<text<4>> oesk;
  std::int32_t mmvesk = 0;
  std::int32_t tpvesk = 0;
  alloc_array<text<4>> vesk;
  // Five parallel arrays follow this counter: vtsk, velsk, nsvesk, ecsk and eisk. An entry is
  // spread over all five, so it has to be moved or dropped in all of them together.
  std::int32_t mmvtsk = 0;
  std::int32_t tpvtsk = 0;
  alloc_array<char> vtsk;
  alloc_array<std::int32_t> velsk;
  alloc_array<std::int32_t> nsvesk;
  alloc_array<char> ecsk;
  alloc_array<text<4>> eisk;
  // No top is kept here for this group, nor for those of mxvesk, mmvnsk and mmlbsk, so their fill
  // level must come from the code that uses them.
  std::int32_t mminsk = 0;
  alloc_array<text<12>> inisk;
  alloc_array<std::int32_t> innisk;
  alloc_array<text<12>> stisk;
  alloc_array<std::int32_t> stnisk;
  alloc_array<std::int32_t> xxused;
  std::int32_t mmncsk = 0;
  std::int32_t tpncsk = 0;
  alloc_array<std::int32_t> ncsk;
  std::int32_t mmmosk = 0;
  std::int32_t tpmosk = 0;
  alloc_array<char> mosk;
  std::int32_t mxvesk = 0;
  alloc_array<text<4>> xvesk;
  std::int32_t mmvnsk = 0;
  alloc_array<std::int32_t> vnsk;
  std::int32_t mmlbsk = 0;
  alloc_array<std::int32_t> xlbsk;
  alloc_array<std::int32_t> xlbsklgno;
  char divisionecskchar = 's';  // class of a division's result in ecsk ("s" or "w")
};

qbstack_state& vars();

// There are ten allocators, as many as capacity counters in the state. After a call, compare
// positions with the group's counter and not with desval, since minval allows for a smaller size.
void qbaopk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaoek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbavek(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbavtk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaink(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbanck(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbamok(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaxvk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbavnk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbalbk(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);

}  // namespace qbstack
