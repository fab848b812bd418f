// The SUBSET statement after "xsubset" and the subset relations it implies.
//
// qbsss reads
//   [ "(" BY_ELEMENTS | BY_NUMBERS ")" ] small IS SUBSET OF big
//   [ READ ELEMENT NUMBERS FROM FILE logical HEADER "hdr" ] ;
// checks the two sets (a small set BY_ELEMENTS whose names are fixed must
// have every name in the big set) and appends one subset entry when the
// statement holds no error. qbaddss then enters, for one subset entry, the
// relations that follow from it and the known ones in one step (A in B and B
// in C give A in C), each as an entry of kind "s" with a statement of its own.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace subset_statement {

struct subset_facts {
  bool eof = false;
  std::int32_t tbn = 0;  // the new subset entry (0: none added)
  char stp = 'e';        // "e" BY_ELEMENTS, "n" BY_NUMBERS
  std::int32_t enfn = 0;
  std::string enhd = "    ";
};

// One SUBSET statement. Entry numss + 1 of the subset table must exist. Tag
// "QBSSS". A parser state it does not know stops with "E-Unexpected state", a big set of the declared pair that
// holds an element twice with "E-Big set has duplicate elements" (internal errors); the stop ends the run.
void qbsss(subset_facts& f, const statement_reader::statement_text& s, termination::status_ref errmes);

// The relations implied by subset entry |thisssno| (statements too when it is
// positive); numnewss the entries added. Tag "QBADDSS". A found pair of one set with itself stops with
// "E-Expect Small/Big SetNos to be different" (internal error); it ends the run.
void qbaddss(std::int32_t thisssno, bool ignorepostsimss, std::int32_t& numnewss, termination::status_ref errmes);

}  // namespace subset_statement
