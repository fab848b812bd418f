// Tokens back to statement text: qbcndm2 prints a stretch of a compiled
// statement as model-language text, wrapped into lines of at most 75 columns
// that begin with five blanks.
//
// Brackets are shown by depth as "{", "[", "(" and again "{"; element names
// stand between double quotes; sums and the other set operations show their
// index and set as leading arguments ("SUM(c,COM,..."); the frame operators
// (begin and end of a statement, of an ALL and of function arguments) print
// nothing. A token the printer has no text for is skipped with a warning.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "statements/tokens.h"

namespace token_text {

// Prints tokens stpos .. endpos of stream s. caller: "qorva" (the model
// compiler) or "qgmv" (this program and the interpreting solver). mode:
// "TER" the terminal and LOG file, "INF" the Information file of the extra
// statements, "BOT" both, "FIL" the unit outun. m: the model's names.
// actkind: the kind code of the action being reported ("as", "st", ...), which
// names the left-hand side of a pseudo-coefficient (caller "qgmv"). Tag
// "QBCNDM2". Its stops: before anything is printed, "E-unexpected caller: ", "E-Invalid MODE value: " and
// "E-Invalid MODE value for qorva: ", each followed by the word; on a token it cannot show, "E-Expect TPMOSK > 0",
// "E-MOSK problem", "E-Expecting tkint greater than 0", "E-unexpected currentIGTP with tkint<0", "E-Expect 1",
// "E-No offset with element", "E-Unexpected eltpos", "E-NUMADD too long" (the text of one token longer than a line),
// all internal errors, and "E-Invalid ISINEL value" (user error). A context that takes the class gives it back, and
// qbcndm2 returns with what it had printed so far.
void qbcndm2(std::string_view caller, const tokens::stream& s, std::int32_t stpos, std::int32_t endpos,
             std::string_view mode, std::int32_t outun, const tokens::model_view& m, std::string_view actkind,
             termination::status_ref errmes);

}  // namespace token_text
