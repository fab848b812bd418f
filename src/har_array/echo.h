// The echo of header reads and writes, and the words for header type codes.
//
// While the Header Array access echo is "on" or "local", every array that
// moves between memory and a Header Array file (or a text data file) leaves
// one line on the terminal and in the LOG file, for example
//   (Read real array, size 3x4, header "ABCD".)
// rprwhsv3 writes that line for 8-byte sizes and any array type; rprwhs for
// 4-byte sizes of real and integer arrays.
//
// Header type codes are two characters compared exactly (letter case counts,
// trailing blanks do not): version 1 "1C", "2I", "2R", "RL", "RE", "DL",
// "DE"; version 3 a type letter ("c", "i", "r", "d") followed by "l" (no set
// and element labelling) or "e" (labelled).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Writes the echo line. act "r" (read) or "w" (written); type "r" real, "s"
// real (single), "d" real (double), "i" integer, "c" array of strings of
// stringlength characters; sizes 1..nsize of size are used (0 <= nsize <=
// 15), the others count as 1; rphead: name the header, whose line must stay
// under linwid characters. errmes is only handed to the echo setting's getter.
// Nothing is tested or written while the echo is "off". Refusals stop the run
// as internal errors: "E-length error" (act or type not one character),
// "E-ACT or TYPE incorrect", "E-LINWID too small".
void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize,
              const std::array<std::int64_t, 15>& size, std::int32_t stringlength, bool rphead,
              std::string_view header, std::int32_t linwid, termination::status_ref errmes);

// rprwhsv3 with 4-byte sizes (the first nsize of size, at most 15) for real
// ("r") and integer ("i") arrays; any other type stops the run with
// "E-Unexpected TYPE: " and the type, whatever the echo setting.
void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, termination::status_ref errmes);

// The words for a type code ("real (single)", "real (double)", "integer",
// "string-valued"), blank-padded or cut to descstring's length, and their
// length. A code of none of the four kinds changes neither.
void descdatatype(std::string_view dtype, krrun::field_ref descstring, std::int32_t& lendescstring);

// Tests on a type code.
bool datatpischar(std::string_view dtype);         // 1C cl ce
bool datatpisint(std::string_view dtype);          // 2I il ie
bool datatpisdouble(std::string_view dtype);       // DL DE dl de
bool datatpisrealsingle(std::string_view dtype);   // RL RE rl re 2R
bool datatpisreal(std::string_view dtype);         // RL RE DL DE rl re dl de 2R
bool datatphasseteltinfo(std::string_view dtype);  // RE DE re de ie ce
bool datatpis7dim(std::string_view dtype);         // RL RE DL DE
bool datatpis2dim(std::string_view dtype);         // 2I 2R
bool datatpisv3(std::string_view dtype);           // rl re dl de cl ce il ie
