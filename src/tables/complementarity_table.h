// Three small tables with one allocator each: the model's complementarity
// statements (module mvcomp), the results array of variables that have no
// storage of their own (module simres0) and the lines of the accuracy
// summaries of the extrapolation (module kraccsum).
//
// Failures stop the run through termination::error_stop: an unknown action or
// kind as an internal error (class prog_err_id), an array already allocated or
// memory that runs out with the caller's status text (class alloc_err_id, status
// 5014), an array to be freed that is absent (class dealloc_err_id, status 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/array_view.h"
#include "base/fixed_text.h"
#include "base/termination.h"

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

// The 11 x mmncp and 2 x mmncp tables as 1-based views (while allocated).
arrays::array_view<std::int32_t, 2> cpint_view();
arrays::array_view<float, 2> cpreal_view();

// "p": mmncp := n and allocate cpint(11, n), cpreal(2, n), cpchar, cpeactol,
// cpbactol (n each). "d": free the five (contents lost), then as "p". Any
// other action stops with "E-Unexpected ACTION" (and goes on as "p" when the
// stop returns). Tag "QGALCP".
void qgalcp(std::string_view action, std::int32_t n, termination::status_ref errmes);

}  // namespace mvcomp

namespace simres0 {

struct simres0_state {
  std::optional<std::vector<float>> simres;
  std::int32_t dsmres = 0;
};

simres0_state& vars();

// dsmres := n and allocate simres(n). Tag "ALLSMR".
void allsmr(std::int32_t n, termination::status_ref errmes);

}  // namespace simres0

namespace kraccsum {

using line132 = fixed_text::text<132>;

struct kraccsum_state {
  std::optional<std::vector<line132>> varaccsumstrings;
  std::int32_t numvarsumstrings = 0;
  char varaccsumtype = ' ';
  std::optional<std::vector<line132>> dataaccsumstrings;
  std::int32_t numdatasumstrings = 0;
  char dataaccsumtype = ' ';
};

kraccsum_state& vars();

// Kind "v" (variables) or "d" (data): frees the kind's lines when allocated,
// allocates n blank lines, blanks its type and sets its count to 0. Any other
// kind stops with "E-Unexpected SumType". Tag "QGACSALL".
void qgacsall(std::string_view kind, std::int32_t n, termination::status_ref errmes);

}  // namespace kraccsum
