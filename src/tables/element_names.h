// Element names, subset maps, interpreter stacks and small work arrays.
//
// Five small modules of arrays that grow with the model's sets or serve one
// kind of statement:
//   mvinc3   the element names of all sets (one table, set after set) and the
//            stack of index values used while statements are carried out;
//   mvinc6   the element map of all subsets in 8-byte integers, and its 4-byte
//            copy made around the code that indexes with 4-byte integers;
//   mvinc1b  the code arrays and value stacks of the statement interpreter;
//   mvinc8   a real work array of the midpoint and Gragg methods;
//   mvinc5b  a store of sparse triplets.
// The allocators take 1-character actions as stated per routine; an unknown
// action stops with "E-Unexpected ACTION" (class prog_err_id). "p" on an allocated
// array, or memory that runs out, stops with the caller's status text (class
// alloc_err_id, status 5014); "d" on an absent array with class dealloc_err_id, status 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/array_view.h"
#include "base/fixed_text.h"
#include "base/termination.h"

namespace mvinc3 {

struct mvinc3_state {
  std::optional<std::vector<fixed_text::text<12>>> stel;      // element names, mmel
  std::optional<std::vector<fixed_text::text<40>>> longstel;  // their long names, mmel
  std::int32_t mmel = 0;
  std::int64_t mmeli8 = 0;
  std::optional<std::vector<std::int32_t>> iins_values_stack;
  std::int32_t dim_iins_values_stack = 0;
};

mvinc3_state& vars();

// "p": mmel := max(n, 1) and allocate stel and longstel filled with blanks.
// "d": free both (contents lost), then as "p". Tag "ALLEL ".
void allel(std::string_view action, std::int32_t n, termination::status_ref errmes);

// "p": allocate the index-value stack with n entries. "d": keep the current
// values, free the stack and allocate it with n entries, or with the fallback
// m when n cannot be had; the old values go back to the front, as many as fit.
// Tag "QBAIINSVSK".
void qgaiinsvsk(std::string_view action, std::int32_t n, std::int32_t m, termination::status_ref errmes);

}  // namespace mvinc3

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

namespace mvinc1b {

struct mvinc1b_state {
  std::optional<std::vector<fixed_text::text<2>>> mvop;  // operation codes
  std::optional<std::vector<std::int32_t>> mvint;        // integer codes
  std::optional<std::vector<float>> mvrc;                // real constants
  std::optional<std::vector<std::int32_t>> mvic;         // integer constants
  std::int32_t mmmvop = 0, mmmvin = 0, mmmvrc = 0, mmmvic = 0;
  std::optional<std::vector<double>> rs;        // dmmtog x mmmvrs
  std::optional<std::vector<std::int32_t>> is;  // dmmtog x mmmvis
  std::optional<std::vector<std::int32_t>> lg;  // dmmtog x mmmvlg (logical: 0 false, else true)
  std::optional<std::vector<double>> rcompare;        // dmmtog x 2
  std::optional<std::vector<std::int32_t>> icompare;  // dmmtog x 2
  std::optional<std::vector<std::int32_t>> lcompare;  // dmmtog x 2
  std::int32_t mmmvrs = 0, mmmvis = 0, mmmvlg = 0;
  std::int32_t dmmtog = 50;  // values handled at once: first dimension of the stacks
  std::int32_t stacks_dmmtog = 0;  // dmmtog with which the stacks were allocated
  // Switches of the interpreter touched by the statement and step code.
  fixed_text::text<2> actp;
  bool updmod = false;
  std::int32_t neqall = 0;
  std::int32_t vcno = 0;
  std::array<std::int32_t, 7> allmax{};
  std::array<std::int32_t, 7> vcssz{};
};

mvinc1b_state& vars();

arrays::array_view<double, 2> rs_view();

// Stores the four sizes and allocates mvop, mvint, mvrc, mvic. Tag "ALLOIR".
void alloir(std::int32_t nop, std::int32_t nin, std::int32_t nrc, std::int32_t nic, termination::status_ref errmes);
// Stores the second dimensions and allocates rs, is, lg and the three
// comparison arrays with first dimension dmmtog. Tag "ALLRIL".
void allril(std::int32_t nrs, std::int32_t nis, std::int32_t nlg, termination::status_ref errmes);
// Frees the three stacks and the three comparison arrays. Tag "DEALLRIL".
void deallril(termination::status_ref errmes);

}  // namespace mvinc1b

namespace mvinc8 {

struct mvinc8_state {
  std::optional<std::vector<float>> rcow;
  std::int32_t drcow = 0;
};

mvinc8_state& vars();

// "p": drcow := n, allocate rcow. "d": free rcow (contents lost), then as "p".
// Tag "ALLCOW".
void allcow(std::string_view action, std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc8

namespace mvinc5b {

struct mvinc5b_state {
  std::optional<std::vector<std::int32_t>> adr, icn, lrw;
  std::optional<std::vector<float>> ent;
  std::int32_t mco = 0;
};

mvinc5b_state& vars();

// Frees the four arrays when lrw is allocated, mco := n, allocates lrw, adr,
// icn and ent. Tag "ALLMCO1".
void allmco1(std::int32_t n, termination::status_ref errmes);

}  // namespace mvinc5b
