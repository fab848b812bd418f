// The statement parser's stacks: modules qbstack (operators, tokens,
// values, indices, counts, characters), qbmvim (function stacks) and qbcddec
// (stacks of the model compiler). Each stack is a group of parallel arrays
// with one capacity counter, set only by its allocator, and (for most) a top
// counter that belongs to the callers. Every allocator takes "p" (create at
// desval) or "d" (reallocate at desval, falling back to minval, keeping the
// first min(old, new) entries; no early return); new entries get no default.
// The operator group's rpopsk has twice the capacity.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"

namespace qbstack {

using table_store::alloc_array;
using fixed_text::text;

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
  std::int32_t mmvtsk = 0;
  std::int32_t tpvtsk = 0;
  alloc_array<char> vtsk;
  alloc_array<std::int32_t> velsk;
  alloc_array<std::int32_t> nsvesk;
  alloc_array<char> ecsk;
  alloc_array<text<4>> eisk;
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
