// Page-line templates of printed arrays. A template line is ordinary text in
// which "%n " stands for parameter text n (the page number, row and column
// numbers of a page) and "%L(...%L)", "%C(...%C)", "%R(...%R)" lay out the
// enclosed text left-aligned, centred on the line or right-aligned. The page
// check of the matrix printer and the display writer print every page header,
// page footer and matrix header through wrparl.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "textnum/krdup1.h"

// Prints template lines stlin to numlin of parlin (numbered from 1; the full
// declared length of each line is its text; dparl is not consulted) as one
// record each, mode "u" to luout (0: terminal and LOG). pars(1..numpar) are
// the parameter texts with their used lengths in lenpar (0 or less: empty);
// linlen is the line width (at most 200; a wider one is taken as 200).
// Malformed codes print as ordinary text; nothing is printed when numlin is
// below stlin.
void wrparl(std::int32_t luout, std::int32_t dparl, const krdup1::name_list& parlin, std::int32_t stlin,
            std::int32_t numlin, const krdup1::name_list& pars, std::int32_t numpar,
            std::span<const std::int32_t> lenpar, std::int32_t linlen, termination::status_ref errmes);
