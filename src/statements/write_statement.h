// The WRITE and DISPLAY statements after "xwrite" and "xdisplay": the parser
// (qbsrwd) and the recorder that enters a checked statement in the model's
// write or display table (qgpe3t).
//
//   WRITE [ "(" qualifier { "," qualifier } ")" ] { quantifier }
//         name [ arguments ] { ":" name }   (several names with TABLE only)
//         TO ( TERMINAL | FILE logical [ HEADER "h" [ LONGNAME "l" ] ] )
//         [ #label# ] ;
//   DISPLAY [ "(" POSTSIM ")" ] { quantifier } name [ arguments ] [ #label# ] ;
//
// with the WRITE qualifiers SET, ALLSETS (no name), BY_ELEMENTS, PostSim,
// TABLE, ShortSetElt, LongSetElt and NoFirstCol. The name is a coefficient,
// or a variable in a post-sim statement, or a set after SET. Arguments are
// indices of the quantifiers or elements in double quotes; without
// quantifiers a list of sets and elements.
//
// The recorded statement is carried out by the model's own WRITE and DISPLAY
// executor from its table entry, on the passes its post-sim flag selects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace write_statement {

// What one statement says.
struct rwd_facts {
  bool eof = false;         // the text ended inside the statement
  std::int32_t csn = 0;     // coefficient (WRITE: variable when var) or -set; DISPLAY: -variable
  bool var = false;         // a WRITE of a variable
  char wrtype = 'c';        // "c" a coefficient or variable, "s" a set, "S" all sets
  char maptp = ' ';         // mapping form "i" or "c" of a written set mapping
  char vltp = 'c';          // "v" a variable, "T" a TABLE, else wrtype
  std::int32_t fln = 0;     // logical file, -1 the terminal
  std::string hd = "    ";  // header ("xXaS" for all sets)
  std::string ln = std::string(70, ' ');
  std::string lb = std::string(80, ' ');
  char astp = 'a';                // "a" the whole coefficient, "s" a part
  std::array<std::int32_t, 7> arg{};  // per argument: the quantifier's set, or -element
  std::int32_t tbn = 0;           // the write's or display's number
  char igpsim = ' ';              // "y" a post-sim statement
  char tabletype = 'n';           // "n", or "N", "L", "S" for a TABLE
  std::vector<std::int32_t> table;  // the names of a TABLE (variables negative)
};

// Parses one statement of kind "wr" or "ds" from the read position. Tag
// "QBSRWD". Its stops, all internal errors: another kind, "Unexpected statement type" (a text without the "E-" in
// front, nothing read); of the parser, "E-Unexpected state", "E-Unexpected ISINEL value",
// "E-Unexpected value of TPINSK". Each ends the run. A TABLE write that names no column is not stopped: the parser
// puts "E-Expect NumCVTable > 0 [wrTableSpec]" into errmes and qbsrwd returns with it.
void qbsrwd(std::string_view igtype, rwd_facts& f, const statement_reader::statement_text& s,
            termination::status_ref errmes);

// Parses, checks and (while no extra statement had an error) records one
// WRITE or DISPLAY; one "wr"/"ds" record on the EXS file, after the records of
// the one-element sets its elements needed. Tag "QGPE3T". Its stops, besides those of qbsrwd (which parses it):
// "E-unexpected caller" (a caller other than "qg" or "mv"), "E-Unexpected IGTYPE" (both before anything is read),
// "E-EOF encountered" (the text ended inside the statement), "E - Unexpected IGTP" (spelled with blanks around the
// dash, an entry before the statement that is no set or subset), "E-expect NUMSS=KSS here", all internal errors;
// and "E-Cannot write subbed out variable" (user error, a variable substituted out of the model, after the
// statement's record is on the EXS file). It ends the run.
void qgpe3t(std::string_view caller, std::string_view igtype, std::int32_t exsun, bool& exsuse,
            const statement_reader::statement_text& s, termination::status_ref errmes);

}  // namespace write_statement
