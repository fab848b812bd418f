// Argument lists and variables with component lists in statements that choose
// variable components.
//
// A statement names components either as a variable followed by a component
// list ("x 3 - 5 9", or nothing for all components: cmgvcl) or as a variable
// with an argument list in parentheses ("x(COM,REG)", clas and cmgas): each
// argument is a set or one element written between double quotes. clas parses
// an argument list one piece of text a call (one list at a time in the whole
// program); cmgas feeds it the words of a Command-file statement. The
// components that a variable with an argument list covers are worked out by
// clcmpa (closure group), which needs the subset relations.
//
// The Command-file routines read the statement store of module krcm.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"
#include "textnum/krdup1.h"

namespace argument_lists {

// Parser memory of clas for the list being read.
struct clas_state {
  // 1: "(" expected; 2: an argument expected; 3: "," or ")" expected;
  // 4: ":" expected (colon form, after an element).
  std::int32_t state = 1;
  // The Command-file statement the text comes from (cmgas): its number, the
  // store position of the text's first character and the store it is in. A
  // wrong argument is then reported on the statement, marked, as every wrong
  // word of a statement is; 0: a typed text, reported on its own.
  std::int32_t cmdnum = 0;
  std::int32_t cmdpos = 0;
  const krcm::cmf_store* cm = nullptr;
};
clas_state& vars();

// Longest element name between the quotes, and longest marker line.
inline constexpr std::size_t max_element_name = 12;
inline constexpr std::int32_t max_marker = 512;

// The three-line report of a wrong word of a typed or stored text: the text,
// a marker line with "?" under position pos (tabs kept), the explanation. A
// position beyond maxpos stops the run as an internal consistency check.
void mark_word(std::string_view line, std::int32_t pos, std::int32_t maxpos, std::string_view explanation,
               termination::status_ref errmes);

// Word of statement cmdnum of the stored Command file cm at or after
// relative position positn: its text, the relative position of its first
// character and the one just after it. False when the statement has no word
// left.
bool statement_word(std::int32_t cmdnum, std::int32_t positn, std::string& word, std::int32_t& start,
                    std::int32_t& next, const krcm::cmf_store& cm, termination::status_ref errmes);
// Absolute store position of relative position rel of statement cmdnum.
std::int32_t statement_absolute(std::int32_t cmdnum, std::int32_t rel, const krcm::cmf_store& cm);
// Shows statement cmdnum with "?" under relative position rel (cmsep "sm").
void mark_statement(std::int32_t cmdnum, std::int32_t rel, const krcm::cmf_store& cm, termination::status_ref errmes);

}  // namespace argument_lists

// Parses one piece of an argument list.
//   action  "s" start a list with this text, "c" continue it, "w" the whole list.
//   numst, stnam  the sets (names, from 1); mmnst their capacity (not used).
//   argeok  element arguments ("usa" between double quotes) are allowed.
//   mmarg, narg, arg, arge  the result: arg(i) the set number of argument i,
//           0 for an element (its name without quotes in arge(i)), minus the
//           set number after the colon in the colon form.
//   syntok  false after a syntax error (the parse stops).
//   argok   false after an argument error (the parse goes on).
//   fndend, endpos  the closing ")" was found, at position endpos of line.
//   cfchk   colon form: each element is followed by ":" and its set's name.
// Another action stops with "E-Unexpected ACTION", a parse state it does not
// know with "E-Unexpected state" (internal errors, tag "CLAS"); a context that
// takes the class gives either back, and clas returns with the list as far as
// it was parsed.
void clas(std::string_view action, std::string_view line, std::int32_t mmnst, std::int32_t numst,
          const krdup1::name_list& stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
          std::span<std::int32_t> arg, std::span<std::string> arge, bool& syntok, bool& argok, bool& fndend,
          std::int32_t& endpos, bool cfchk, termination::status_ref errmes);

// Reads the argument list that starts in the word at relative position beginp
// of statement cmdnum of the stored Command file cm (from its "(" on) and
// returns in nextp the position after the last word read. Any error stops
// the run (class user_err_id, "E-Error reading set arguments", tag "CMGAS");
// a word there without "(" is an internal error, "E-no (". A context that
// takes the class gives either back, and cmgas returns.
void cmgas(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, std::int32_t mmnst, std::int32_t numst,
           const krdup1::name_list& stnam, bool argeok, std::int32_t mmarg, std::int32_t& narg,
           std::span<std::int32_t> arg, std::span<std::string> arge, const krcm::cmf_store& cm,
           termination::status_ref errmes);

// Reads the variable name at relative position beginp of statement cmdnum of
// the stored Command file cm into vnam, finds it among var(1..nvar) (and,
// with levok, the levels names cvclvn), then the component list that
// follows. which: 'a' when no list follows (all components), 's' when one
// does (ncmp numbers in comps from position 1, isinc true when strictly
// increasing); vnum the variable's number. nextp: the relative position of
// the first word not used. Stops, tag "CMGVCL": no word at beginp,
// "E-Word not found" (internal error); a name that is no variable,
// "E-Unknown variable", and a component list that does not read or end,
// "E- can not find components." (user errors). A context that takes the
// class gives each back, and cmgvcl returns.
void cmgvcl(std::int32_t cmdnum, std::int32_t beginp, std::int32_t& nextp, krrun::field_ref vnam, char& which,
            std::int32_t& vnum, std::int32_t nvar, const krdup1::name_list& var,
            std::span<const std::int32_t> vectle, bool levok, const krdup1::name_list& cvclvn,
            std::int32_t mmcomp, std::string_view dname, std::span<std::int32_t> comps, std::int32_t& ncmp,
            bool& isinc, const krcm::cmf_store& cm, termination::status_ref errmes);
