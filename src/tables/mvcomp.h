// Module mvcomp: the tables of the model's complementarity statements, with
// their allocator.
#pragma once

#include "base/termination.h"
#include "textnum/array_view.h"

namespace mvcomp {

using text63 = fixed_text::text<63>;

struct mvcomp_state {
  std::optional<std::vector<std::int32_t>> cpint;  // 11 x mmncp (header "CPIN")
  std::optional<std::vector<text63>> cpchar;       // mmncp (header "CPCH")
  std::optional<std::vector<float>> cpreal;        // 2 x mmncp
  std::optional<std::vector<float>> cpeactol, cpbactol;
  std::optional<std::vector<char>> cpcst;  // states, allocated by the complementarity code
  std::int32_t dcpcst = 0;
  std::int32_t numcp = 0;  // complementarities in use
  std::int32_t mmncp = 0;  // columns allocated
};

mvcomp_state& vars();

// The 11 x mmncp table as a 1-based view (while allocated).
arrays::array_view<std::int32_t, 2> cpint_view();

// "p": mmncp := n and allocate cpint(11, n), cpreal(2, n), cpchar, cpeactol,
// cpbactol (n each). "d": free the five (contents lost), then as "p". Any
// other action stops with "E-Unexpected ACTION" (and goes on as "p" when the
// stop returns). Tag "QGALCP".
void qgalcp(std::string_view action, std::int32_t n, termination::status_ref errmes);

}  // namespace mvcomp
