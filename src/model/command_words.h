// The main program's own command-line words: the words that program start-up
// (krstrt) left over in krbas1_variables::pgotherwordscommandline, read once
// at start-up into the Command-file parameters (-p0= to -p9=), the name of a
// rewritten Command file (-newcmf=), the debug switches (-deb=), the servant
// identity (-servant<k>=<directory>) and the run switches below, which later
// phases hand to the options routines, the simulation settings, the step
// solve and the accuracy test.
//
// A word beginning with "-" is split into a name and a value: with "=", the
// name is the text between "-" and the first "=", lower-cased, and the value
// the text after it; without "=", the name is the rest of the word as typed.
// Names are compared whole, so a word without "=" is recognised only when
// typed in lower case. Words without "-" are refused, except "2>" and its
// file at the end of a servant's command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace command_words {

// One command-line word as the first pass splits it.
struct word_fields {
  bool dash = false;        // begins with "-"
  std::string name;         // see above (blank when not a dash word)
  std::string value;        // after the first "="; blank without one
  bool has_equals = false;  // holds "="
  bool is_integer = false;  // the value is digits only and fits 4 bytes
  std::int32_t integer = 0;  // that integer; -1 when not one, 0 without "="
};

// Splits one word (trailing blanks ignored).
word_fields split_word(std::string_view word, termination::status_ref errmes);

// Run switches the command line sets; each starts false, zero or blank.
struct switches {
  bool numsubintsetcommandline = false;
  std::int32_t numsubintcommandline = 0;
  bool solutionmethodsetcommandline = false;
  std::string solutionmethodcommandline = std::string(6, ' ');
  bool automaticaccuracysetcommandline = false;
  bool autaccpercentsetcommandline = false;
  float autaccpercentcommandline = 0.0f;
  bool autaccfiguressetcommandline = false;
  std::int32_t autaccfigurescommandline = 0;
  bool autacccriterionsetcommandline = false;
  std::string autacccriterioncommandline = std::string(10, ' ');
  bool stepssetcommandline = false;
  std::string stepscommandline = std::string(40, ' ');
  bool multistepcalcssetcommandline = false;
  std::string multistepcalcscommandline = std::string(6, ' ');
  bool udcsetcommandline = false;
  bool ismastersetcommandline = false;
  std::int32_t numberslavessetcommandline = 0;
  bool ludecomposetranspose = false;  // "tr": applied after the general statements
  bool nopostsimprocessing = false;   // "nps" (the Command file may set it too)
  bool npsword = false;               // "nps" was on the command line
  bool likeserv1 = false, likeserv2 = false;
  bool autaccfailsisetcommandline = false;
  std::int32_t autaccfailsiintegercommandline = 0;
  bool autaccfailsiasetcommandline = false;
  std::int32_t autaccfailsiaintegercommandline = 0;
  bool autaccfaillastsisetcommandline = false;
  // Applied after the general Command-file statements, so the command line wins.
  bool norupiv = false;  // "nrp": do not reuse pivots
  bool usema28 = false;  // "m28"
  bool nosim = false;    // "nosim"
  // A subinterval made to fail in the update part: by number ("csifludexsi"),
  // or at one multi-step calculation of one subinterval ("csiflud=a,b").
  bool csifludexsiset = false;
  std::int32_t csifludexsi = 0;
  bool csifludset = false;
  std::int32_t csifludksint = 0, csifludkmstsl = 0;
};

// Interprets the words after program start-up: the check that options come
// with "-cmf" (or begin with the servant word), the two passes over the dash
// words, the servant start-up, the refusal of plain words, and the note on the
// reuse-of-pivots strategy. Every refusal stops the run with the tag "QGPROG",
// as a user error (a word it does not know, "-cmf" missing or a plain word
// left over, after a line that points to "trov --help"):
//   options without "-cmf": "E-Options on command line allowed only if also have \"-cmf\"";
//   plain words left over: "E-Found unknown options on command line";
//   the dash words: "E-Unexpected option on command line: " or "E-Unexpected AAFLSI word:" and the word,
//   "E-" and the option then " string not a positive integer", "E-ap string not a positive integer",
//   "E-Expect two integers after \"-csiflud=\"", "E-\"-deb=\" value out of range",
//   "E-Expecting \"=\" when using command-line parameters", "E-Unexpected -servantx on command line",
//   "E-Expect \"=\" after -servantx on command line";
// a parameter digit out of 0 to 9 is an internal error, "E-Expect TMPI3
// between 0 and 9". The stop ends the run.
bool interpret(switches& sw, termination::status_ref errmes);

}  // namespace command_words
