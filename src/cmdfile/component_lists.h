// Component lists: the text by which a user names some components of one
// variable by number, as in "1 - 4, 7 9". Numbers and ranges "M - N" are
// separated by blanks, tabs or commas; "-", "," and ";" are words by
// themselves wherever they stand, so "1-3,5" reads like "1 - 3 , 5".
//
// clcmp2 parses one piece of text a call and keeps its place in the grammar
// between calls (one list at a time in the whole program), so that one list
// may be spread over several words of a statement or several typed lines. It
// stores the numbers through pone (one number) and prange (one range), which
// also detect duplicates and lack of room.
//
// A wrong word is reported in three lines in output mode "t": the text, a
// marker line with "?" under the word, and the explanation. The caller decides
// what a false ok means; only lack of room and misuse by the caller stop the
// run here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace component_lists {

// Parser memory of the list being read.
struct clcmp2_state {
  // 1: a number is expected; 2: a number is held in int1 (a "-" may follow);
  // 3: "M -" has been read (M in int1) and the end of the range is expected.
  std::int32_t state = 1;
  // A comma is acceptable in state 1 (just after a stored range).
  bool comok = false;
  // The numbers of the pending item.
  std::int32_t int1 = 0;
  std::int32_t int2 = 0;
};
clcmp2_state& vars();

// Result codes of pone and prange (ernum).
inline constexpr std::int32_t er_none = 0;
inline constexpr std::int32_t er_duplicate = 1;   // erval: the repeated number
inline constexpr std::int32_t er_backwards = 2;   // a range M - N with M > N
inline constexpr std::int32_t er_no_room = 3;     // erval: the position of comp needed

// Longest marker line of the three-line report of a wrong word.
inline constexpr std::int32_t max_marker_length = 200;

// The three-line report of a wrong word: the line, a "?" under position pos
// (tabs of the line kept, so that the mark lines up), and the explanation.
void show_marked_word(std::string_view line, std::int32_t pos, std::string_view explanation,
                      termination::status_ref errmes);

}  // namespace component_lists

// Parses one piece of a component list.
//   action  "s" start a new list with this text, "c" continue it, "e" continue
//           and end it, "w" start and end it with this text.
//   knvcsz, vcname, vcsize: the variable's size is known, its name and size
//           (used only for the message on too many components).
//   dcomp, dname: the capacity of comp and its name for messages; comp holds
//           at least dcomp numbers, comp[0] being position 1. The list occupies
//           positions skip+1 .. skip+nsofar; the first skip are not touched.
//   ntot    > 0: the list holds exactly ntot numbers; <= 0: any count.
//   nsofar  numbers stored so far (0 after "s" and "w").
//   ok      false when an error was reported in this call.
//   isinc   true while the stored numbers are strictly increasing.
//   fndend, endpos: the end of the list was found in this text, and where
//           (the first character of an ending word, or just after a ";").
//   endni   the first word that is neither a number nor "," nor "-" ends the list.
//   endsco  a ";" ends the list.
//   dupok   a number may occur more than once.
// Exactly one of ntot > 0, endni and endsco must be given; anything else, or
// another action, stops the run as an internal program error (tag "CLCMP2":
// "E-NTOT,ENDNI,ENDSCO problem", "E-Unexpected ACTION"). More components than
// a variable of known size has stop with "E-Too many components specified"
// (user error). A context that takes the class gives each back, and clcmp2
// returns with the list as it stood.
void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname,
            std::int32_t vcsize, std::int32_t dcomp, std::string_view dname,
            std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot,
            std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos,
            bool endni, bool endsco, bool dupok, termination::status_ref errmes);

// Appends the number int_ to the list (comp positions as for clcmp2). ernum
// and erval as the er_* codes above; a duplicate is stored all the same.
void pone(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp,
          std::int32_t skip, std::int32_t int_, std::int32_t& nsofar, bool& isinc,
          std::int32_t& ernum, std::int64_t& erval);

// Appends int1, int1+1, .., int2 to the list. Nothing is stored when int1 >
// int2 or when there is no room; a range that overlaps earlier numbers is
// stored all the same and reported as a duplicate.
void prange(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp,
            std::int32_t skip, std::int32_t int1, std::int32_t int2, std::int32_t& nsofar,
            bool& isinc, std::int32_t& ernum, std::int64_t& erval);
