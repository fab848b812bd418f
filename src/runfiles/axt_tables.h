// Reading the Auxiliary Table file into the model tables.
//
// qgrxt1 fills the tables of statements, formulas, statement loops, index
// names, coefficients, sets, set expressions, subsets, logical files and the
// READ, TRANSFER, WRITE and DISPLAY statements; qgrxt2, later, those of the
// variables, equations and complementarities, with the start positions of
// each variable's and equation's argument sets, the VPQ types of the
// condensed-system variables and the condensed-equation tables. Every table
// comes from one header of the file, read whole.
//
// The tables are those of the model-table store (qbqgcom1, its argument
// lists, mvinc1, mvinc5, mvcomp). The main program allocates them from the
// counts of the Auxiliary Statement file before the readers run; a table that
// is not allocated yet, or is shorter than the file's count, is allocated or
// lengthened here to the count (at least one entry). The set-expression
// tables, which no table module holds yet, are kept here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "runfiles/axs_header.h"

namespace axt_tables {

// The set-expression tables of the sets ("NTSE", "SXPA", "NSSG", "SSGA").
struct setexp_state {
  std::vector<std::int32_t> ntermssetexp, setexparray, numsetsingleton;
  std::vector<std::string> setsingletonarray;
  std::int32_t setexpstacksize = 0;  // initial size of the set-expression stacks
};
setexp_state& vars();

// Reads the model tables of the first group. counts: what qgraxs read; datext receives "DTXT"; numucs receives "NUCS"
// (unchanged when the model has no coefficients). A header whose entries do not agree with the Statement file's counts
// stops the run with "E-Auxiliary files disagree at " followed by the header and the count
// ("<header>: <count>=<value>"), one that no model can have with "E-Damaged Auxiliary Table file at " followed by the
// header (user errors, tag "QGRXTC", after a message naming the file); a type letter other than "y" or "n" at "CSOW"
// with "E-Unexpected CSOW" (internal error, tag "QGRXT1"). One at "WRVR" does not stop the run: errmes is set to
// "E-Unexpected WRTP value: " followed by the letter and the reading goes on. The stops end the run.
void qgrxt1(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts, std::string& datext,
            std::int32_t& numucs, termination::status_ref errmes);

// Reads the variable, equation and complementarity tables. Stops as qgrxt1 does for headers that disagree with the
// counts or are damaged (tag "QGRXTC"), and with "E-KCVC/NUMCVC problem" (user error, tag "QGRXT2") when "VCST" marks
// another number of variables of the condensed system than the counts give. Each ends the run.
void qgrxt2(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts,
            termination::status_ref errmes);

// A count that the main program reads from the Table file (header what)
// before it sizes a table by it: at least 0, no more than the bytes of the
// file, and, when the header it sizes (sized_hdr) is on the file, its number
// of entries (a count of 0 allows the one entry of a table's room). A count
// that fails is a damaged Table file: a user error naming the file, the
// header and the count ("E-Damaged Auxiliary Table file at " followed by what, or, for the entries of sized_hdr,
// "E-Auxiliary files disagree at " followed by sized_hdr and the count; tag "QGRXTC"). The stop ends
// the run.
bool count_fits(std::int32_t axtun, std::string_view what, std::int64_t value, std::string_view sized_hdr,
                termination::status_ref errmes);

// The first n entries of v, the numbers of rows of another table that header
// hdr holds, lie in lo..hi (one more value, extra, is also taken when it is
// not 0: the code of "none"). what names the rows ("a set number"). An entry
// outside is a damaged Table file: a user error naming the file, the header,
// the entry and its value ("E-Damaged Auxiliary Table file at " followed by the header, tag "QGRXTC"). The stop
// ends the run.
bool indices_in(std::int32_t axtun, std::string_view hdr, const std::vector<std::int32_t>& v, std::int32_t n,
                std::int32_t lo, std::int32_t hi, std::string_view what, termination::status_ref errmes,
                std::int32_t extra = 0);

}  // namespace axt_tables
