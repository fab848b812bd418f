// Two services of the statement parsers: the file clause of a statement that
// reads or writes ("FROM FILE base HEADER "VOUT"", "TO FILE out HEADER "X"
// LONGNAME "..."", or TERMINAL), parsed one token per call against the
// model's logical-file table (qbsloc), and the lookup of a set named in a
// statement with the rule that a post-sim set appears only in post-sim
// statements (qbsmst).
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace statement_lookup {

// The state of one file clause, kept by the caller between calls.
struct file_clause {
  char loctp = 'r';        // "r" a read (FROM), "w" a write (TO), "S" a write of all sets
  std::int32_t subst = 1;  // 1 before the first token
  bool hdreq = false;      // a Header Array file is required
  std::int32_t fileno = 0;  // the logical file; -1 the terminal; 0 none found
  std::string header = "    ";
  std::string lname = std::string(70, ' ');
  bool done = false;    // the clause is complete
  bool syer = false;    // a syntax error was reported: the statement is abandoned
  bool tkproc = true;   // the token was taken; false: the caller handles it again
};

// Takes one token of the clause. Tag "QBSLOC". A loctp other than "r", "w" or "S" stops with "E-Unexpected type",
// a subst it does not know with "E-Unexpected substate" (internal errors); the stop ends the run.
void qbsloc(file_clause& c, const statement_reader::token& t, const statement_reader::statement_text& s,
            termination::status_ref errmes);

// The number of the set named by t (0 when none has that name, with the
// semantic error " Unknown set."); currentpostsim "n" refuses a post-sim set.
// Tag "QBSMST". A currentpostsim other than "n" or "y" stops with "E-Unexpected value of CurrentPostsim:" and the
// letter (internal error); it ends the run.
std::int32_t qbsmst(const statement_reader::token& t, const statement_reader::statement_text& s,
                    termination::status_ref errmes);

}  // namespace statement_lookup
