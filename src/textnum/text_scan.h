// Small routines on fixed-length texts shared by the readers of the Command
// file, of terminal and Stored-input answers, of text data files and of the
// model's statements: cutting off a "!" comment, replacing control
// characters, taking the next word of a line, case folding and
// case-insensitive comparison, finding a name or an integer in a slice of an
// array, testing a list of names for duplicates, checking a user-given name
// for its kind, splitting a long set-element name, and turning array indices
// into a linear position.
//
// Texts are fixed-length and blank-padded; positions are 1-based. A text
// argument that the routine writes (krrun::field_ref: a std::string or a
// fixed_text::text<N>) keeps its length: results are blank-padded or cut to it.
// Every routine takes the status text errmes last; it is left untouched
// unless an error is reported, and errors stop the run through
// termination::error_stop with the routine's tag.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "textnum/krdup1.h"

// Lists of texts (arrays of names) are passed as krdup1::name_list, a view
// that accepts std::vector<std::string>, arrays of fixed_text::text<N> and
// the like; element i of the Fortran array is the list's element i.
using text_list = krdup1::name_list;

// Removes a "!" comment from line and turns "!!" into "!". newlen is the
// length of what remains (trailing blanks before the comment count).
void krisex(krrun::field_ref line, std::int32_t& newlen, termination::status_ref errmes);

// Replaces control characters (codes 0 to 31 and 127): a character of spstr
// becomes a blank; a control character not in igstr becomes repchar and is
// counted (numcc), the first one giving anycc and fstpos. With makeoutputstring
// false only the counts are produced and outstr is not touched. With it true,
// an outstr shorter than instr stops with "E-OUTSTR not long enough" (internal
// error, tag "KRRMCC2"); it ends the run.
void krrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, krrun::field_ref outstr, bool& anycc, std::int32_t& fstpos,
             std::int32_t& numcc, termination::status_ref errmes);

// krrmcc2 with repchar a blank and makeoutputstring true.
void krrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr,
            krrun::field_ref outstr, bool& anycc, std::int32_t& fstpos,
            termination::status_ref errmes);

// Next word of line from position startp: found, and its positions
// tstart..tend. With isspch each character of spch is a word by itself; with
// quotsp a double-quoted text (quotes included) is one word.
void krgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool quotsp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            termination::status_ref errmes);
void krgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch,
            bool& found, std::int32_t& tstart, std::int32_t& tend, termination::status_ref errmes);
void krgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart,
            std::int32_t& tend, termination::status_ref errmes);

// Case swap of the ASCII letters: chcs for each character of orig into the
// same position of final_ (which should be at least as long as orig), chcs1
// for one.
void chcs(std::string_view orig, krrun::field_ref final_, termination::status_ref errmes);
void chcs1(char orig, char& final_, termination::status_ref errmes);

// Upper-cases ("UPPER" or "upper") or lower-cases ("LOWER" or "lower") the
// ASCII letters of chr. An empty type stops with "E - Empty TYPE", any other
// with "E - Invalid TYPE of case translation" (user errors, tag "QBTRCS"); the
// stop ends the run.
void qbtrcs(krrun::field_ref chr, std::string_view type, termination::status_ref errmes);

// Case-insensitive equality of two texts of the same length.
void iccheq(std::string_view name1, std::string_view name2, bool& answer,
            termination::status_ref errmes);
// Case-insensitive equality of the two texts without trailing blanks
// (leading blanks count).
void icceq2(std::string_view name1, std::string_view name2, bool& answer,
            termination::status_ref errmes);

// Case-insensitive lookup of name among elements stpos .. stpos+number-1
// (1-based) of array, whose declared size is arrdim. found and pos (pos is left
// alone when the name is not found). A stpos below 1 stops with "STPOS < 1", a
// range beyond arrdim with "ARRDIM < STPOS+NUMBER-1" (user errors, tag "GICFD";
// the stop puts "E-" in front); a context that takes user errors gives the stop
// back, and gicfd goes on among the elements that exist.
void gicfd(std::string_view name, std::int32_t arrdim, const text_list& array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, termination::status_ref errmes);
// As gicfd with 8-byte sizes and positions; a blank name is never found and pos
// is 0 when nothing is found. A stpos below 1 stops with "E-Unexpected STPOS",
// a range beyond arrdim with "E-Unexpected STPOS/ARRDIM" (internal errors, tag
// "GICFD"); the stop ends the run.
void gicfdi8(std::string_view name, std::int64_t arrdim, const text_list& array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, termination::status_ref errmes);

// First position i in stpos .. stpos+number-1 with iarray(i) = value. iarray is
// the whole array (element 1 first); dim its declared size. A range beyond dim
// or iarray stops with "E-END too large", a stpos below 1 (with number above 0)
// with "E-Unexpected STPOS" (internal errors, tag "IARFD"); the stop ends the
// run.
void iarfd(std::int32_t value, std::int32_t dim, std::span<const std::int32_t> iarray,
           std::int32_t stpos, std::int32_t number, bool& found, std::int32_t& pos,
           termination::status_ref errmes);

// Fills chr with the single character ch. A ch of other than one character
// stops with "E-LEN(CH) not 1" (user error, tag "INITCH"); it ends the run.
void initch(krrun::field_ref chr, std::string_view ch, termination::status_ref errmes);

// Duplicate test of chararray(1..numstrings), comparing the first
// lenstringstocheck characters (ignoring ASCII case when asked). action "first"
// reports the first duplicate; "allfirst" followed by "allcontinue" reports
// every duplicate in turn (the caller frees the hash table with krdup1::dallhst
// afterwards). isdup, and the numbers of the earlier and the later name. Stops,
// tag "KRCDA" (internal errors): "E-Unexpected Action: " followed by the
// action; "E-PreviousAction problem" ("allcontinue" not after "allfirst" or
// "allcontinue"); "E-NUMSTRINGS too large" (more names than chararray holds);
// and as krdup1::allhst (a table already there for "first" or "allfirst") and
// krdup1::krhashpr do. The stop ends the run.
void krcda(std::string_view action, std::int32_t numstrings, const text_list& chararray,
           std::int32_t lenstringstocheck, bool ignorecase, bool& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, termination::status_ref errmes);

// Checks that nametocheck is a valid name for its kind (typestring:
// "coefficient", "variable", "set", "Set element", ...), with the kind's
// length limit. isok, or isok false and message saying what is wrong.
void krchname(std::string_view typestring, std::string_view nametocheck,
              bool checkallcharasexpected, bool& isok, krrun::field_ref message,
              termination::status_ref errmes);
// As krchname with the length limit given by the caller.
void krchname2(std::string_view typestring, std::string_view nametocheck,
               bool checkallcharasexpected, std::int32_t allowedmaxlength, bool& isok,
               krrun::field_ref message, termination::status_ref errmes);

// Short and long forms of a set-element name written "short:::long",
// "short::rest" or as a plain name.
void mvhlngelt(std::string_view stringtoparse, krrun::field_ref shorteltname,
               krrun::field_ref longeltname, termination::status_ref errmes);

// Linear position (from 1) of the element args(1..narg) of an array of sizes
// argsz(1..narg); fastin "f": first index varies fastest, "l": last. Stops, tag
// "KRPARG" (internal errors): "E-MMARG is not large enough" (narg above mmarg
// or the arrays' sizes); "E-Not implemented" (narg outside 1 to 10 for "f", 1
// to 7 for "l"); "E-Unexpected FASTIN". The stop ends the run.
std::int32_t krparg(char fastin, std::int32_t mmarg, std::int32_t narg,
                    std::span<const std::int32_t> argsz, std::span<const std::int32_t> args,
                    termination::status_ref errmes);

// Character helpers shared by the two source files of these routines.
namespace text_scan_detail {

inline char upper_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char lower_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Codes 0 to 31 and 127.
inline bool is_control(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code <= 31 || code == 127;
}
// The decimal digits of a number of at least 0, as krpitc writes them.
std::string integer_text(std::int32_t value, termination::status_ref errmes);

}  // namespace text_scan_detail
