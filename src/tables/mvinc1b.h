// Module mvinc1b: the code arrays and value stacks of the statement
// interpreter, with their allocators.
#pragma once

#include "base/termination.h"
#include "textnum/array_view.h"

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
