// Printing runs of component numbers compactly, telling the user which
// components of one variable have a status, and following an element's
// position up a chain of subsets.
//
// prcmp prints numbers on lines of a given width: three or more consecutive
// numbers as a range "3 - 5", items separated by ", ", a range never split
// over two lines (a full line ends with a comma). prcmpc fills one line,
// prseqc places one run of consecutive numbers, prdshc one range and prnumc
// one number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

namespace closure_lists {

// Widest line prcmp fills.
inline constexpr std::int32_t prcmp_max_width = 200;

// Prints comp(nignor+1 .. nignor+total) on lines of at most maxwid (cut to
// 200) characters, each after one blank, mode "u" on unit. A line that
// takes no number stops with "E-No room to write next part" (user error, tag
// "PRCMP"); given back by a context that takes the class, prcmp returns with
// the lines before it printed.
void prcmp(std::int32_t unit, std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, termination::status_ref errmes);

// Fills one line from comp(nignor+1 ..): its text, the characters used and the
// numbers placed.
void prcmpc(std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, std::string& line, std::int32_t& actwid, std::int32_t& ndone,
            termination::status_ref errmes);

// Places the run comp(stseq..endseq) (positions from 1) on the line; newdn
// numbers placed; isroom false when the line is full.
void prseqc(std::span<const std::int32_t> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, std::string& line, std::int32_t& newdn, bool& isroom,
            termination::status_ref errmes);

// Places the range num1 - num2 whole or not at all. Room found for it that
// then does not take it is an internal error, "E-Expected room" (tag
// "PRDSHC").
void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, termination::status_ref errmes);

// Places one number; which 1 puts ", " before it on a line that holds
// something, which 2 no separator.
void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, termination::status_ref errmes);

// Tells the user how many and which components of variable wanted are desc,
// from the count comp(wanted) and its entries in list after cursor nlistu.
void avlc(std::string_view desc, std::int32_t nvar, std::int32_t wanted, const krdup1::name_list& var,
          std::span<const std::int32_t> vectle, std::span<const std::int32_t> comp, std::int32_t mmlist,
          std::int32_t totlis, std::span<const std::int32_t> list, std::int32_t nlistu, std::int32_t llinew,
          termination::status_ref errmes);

// The position, within the variable's own set of argument indno, of the
// element at position indval of the set named for that argument. arg(k):
// set number, negative for an argument given as one element (at position
// xarg(k)); smapsk(k): start of argument k's chain in ssmaps (nsmap subset
// numbers leading up to the variable's set). sttp: set type letters; ssmpst,
// ssios: per subset the start of its element map in ssmp and its offset.
// Stops, tag "CLCMA1", as internal errors: a chain that ends before it
// starts, "E-Bad LEVEL"; a subset number out of range, "E-Bad POS1" (or
// "E-Bad SSIOS POS" for an intertemporal set); a map position outside ssmp,
// "E-Bad SSMP POS". A context that takes the class gives each back, and
// clcma1 returns with xelt unchanged.
void clcma1(std::int32_t indval, std::int32_t indno, std::span<const std::int64_t> ssmpst,
            std::span<const char> sttp, std::int32_t numss, std::span<const std::int64_t> ssios, std::int32_t narg,
            std::span<const std::int32_t> arg, std::span<const std::int32_t> xarg, std::int64_t nssmp,
            std::span<const std::int64_t> ssmp, std::span<const std::int32_t> smapsk, std::int32_t nsmap,
            std::span<const std::int32_t> ssmaps, std::int32_t& xelt, termination::status_ref errmes);

}  // namespace closure_lists
