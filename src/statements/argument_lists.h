// The pieces of a WRITE or DISPLAY statement between its keyword and its file
// clause: quantifiers "(ALL, i, COM)" with their index names (qbsgq, qbsmix),
// the argument list of a coefficient or variable "X(i, "usa")" (qbsga), a
// list of sets and elements "X(COM, "usa")" read before the arguments are
// known to be sets (qbsgsea), and the check of one element argument against
// the set expected where it stands (qbscen).
//
// The quantifiers of one statement push their indices onto the statement's
// index stack; the argument list reads it. Index names keep their number for
// the whole run (qbsgq_names). An element of a run-time set is represented by
// a one-element set made a subset of the expected set: qbscen adds the set
// and the subset pair to the model tables, each with a statement entry ("st",
// "ss") that the recorder moves in front of the WRITE or DISPLAY.
//
// Errors are reported through the reporters of statement_reader and never end
// the run; a syntax error ends the piece being read (syer).
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "statements/statement_reader.h"
#include "statements/qbsgq_names.h"
#include "statements/qbsrwd1.h"

namespace argument_lists {

inline constexpr std::int32_t mminsk = 7;
inline constexpr std::int32_t maxarg = 7;
// Capacity of a list of sets and elements.
inline constexpr std::int32_t dimarrays = 15;

// The active indices of one statement, the last pushed on top.
struct index_stack {
  std::int32_t tpinsk = 0;
  std::array<std::string, mminsk> inisk;  // names as written (cut to 12)
  std::array<std::int32_t, mminsk> innisk{};  // index numbers
  std::array<std::int32_t, mminsk> stnisk{};  // sets they range over (-1: not found)
};

// One quantifier. indno and setno are its index number and set (0: none).
struct quantifier {
  bool eof = false, syer = false, iscond = false;
  std::string index, set;
  std::int32_t indno = 0, setno = 0;
};

// Reads one quantifier. Tag "QBSGQ".
void qbsgq(std::string_view igtype, quantifier& q, index_stack& ix, const statement_reader::statement_text& s,
           termination::status_ref errmes);

// Checks an index name, pushes it and numbers it. Tag "QBSMIX".
void qbsmix(const statement_reader::token& t, std::int32_t& indno, index_stack& ix,
            const statement_reader::statement_text& s, termination::status_ref errmes);

// A list of sets and elements.
struct found_arguments {
  std::int32_t numargfound = 0;
  std::array<std::int32_t, dimarrays> argsetnumbers{};     // set, 0 an element, -100 unfilled
  std::array<std::string, dimarrays> argelementnames{};    // element names (64 characters)
  bool syer = false, eof = false;
  std::int32_t sttok = 0;  // start of the last token read
};

// Reads "(" entry { "," entry } ")". Tag "QBSGSEA".
void qbsgsea(bool allowelements, found_arguments& fa, const statement_reader::statement_text& s,
             termination::status_ref errmes);

// The argument record of a coefficient or variable reference.
struct argument_record {
  bool eof = false, syer = false;
  std::int32_t narg = 0;
  std::array<char, maxarg> isinel{};          // "i" index (or set), "e" element
  std::array<std::int32_t, maxarg> ieint{};   // index number, element number, 9999 for a set
  char astp = 's';                            // "a" the whole coefficient, "s" a part
};

// Reads and checks the argument list after the name of coefficient ("c") or
// variable ("v") cvno (0 when the name was not found: the list is read and
// checked for its form only). fa: the found-arguments mode, with osttok the
// position at which its errors are marked. Tag "QBSGA". Stops, all internal errors: "E-Unexpected IGTYPE: " and the
// statement type, "E-Unexpected WHICH" (both before r is touched), "E-NARG too large, HaveFoundArguments case",
// "E-Unexpected state", "E-Expected (" (with r reset and partly filled); each ends the run.
void qbsga(std::string_view igtype, std::int32_t cvno, char which, argument_record& r, const found_arguments* fa,
           std::int32_t osttok, const index_stack& ix, const statement_reader::statement_text& s,
           termination::status_ref errmes);

// Element eltnam of set exsetn: its number eltno in elstno (the set itself,
// or a one-element subset standing for it); both 0 when it was rejected.
// Tag "QBSCEN". Stops with "E-Unexpected STELST" (internal error, for a set status it does not know) and with
// "E - Element set names exhausted" (user error, spelled with blanks around the dash, when no name is left for a
// one-element run-time set); it ends the run.
void qbscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno, std::int32_t sttok,
            const statement_reader::statement_text& s, termination::status_ref errmes);

// The intertemporal check of an index over set setno standing where set
// exsetn is expected (indexexptype "i": thisindexname is the index's name):
// an intertemporal set where a non-intertemporal one is expected or the
// reverse, intertemporal element stems that differ, or intertemporal elements
// or a set that is not a subset where the expected set has fixed elements, is
// a semantic error reported at sttok. Tag "QBSITCH". An indexexptype other than "i" stops with
// "E-Unexpected IndexExpType: " and the letter (internal error); it ends the run.
void qbsitch(std::int32_t setno, std::int32_t exsetn, char indexexptype, std::string_view thisindexname,
             std::int32_t sttok, const statement_reader::statement_text& s, termination::status_ref errmes);

// Whether set a lies in set b through the subset pairs (post-sim pairs left
// out unless the statement is a post-sim one).
bool is_subset(std::int32_t a, std::int32_t b, termination::status_ref errmes);

}  // namespace argument_lists
