// Module table: entries the program adds to the model tables (intersection
// sets with their two subset entries, system set names, mapping entries), the
// defaults of one new entry of each table, the code names under which
// generated code refers to coefficients and variables, and the allocators of
// the lists that only the model compiler fills.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "tables/table_store.h"

namespace table {

using table_store::alloc_array;
using fixed_text::text;

// The kind letters of the programs that need a mapping: the generated
// program and the interpreting solver.
inline constexpr char kind_generated = 'q';
inline constexpr char kind_solver = 'm';

struct table_state {
  // Index table of the model compiler (read at run time, never allocated by it).
  alloc_array<text<12>> innam;
  alloc_array<std::int32_t> inlsbn, inblsbn, inmap, extin;
  alloc_array<char> indexinloop, inocsm;
  std::int32_t mmnin = 0, numin = 0;
  alloc_array<std::int32_t> omtvrn;
  std::int32_t mmnomt = 0, numomt = 0;
  alloc_array<std::int32_t> bsteqn, bstvrn;
  alloc_array<char> bsttp;
  std::int32_t mmnbst = 0, numbst = 0;
  alloc_array<text<2>> zdtype;
  alloc_array<std::int32_t> zdcsn;
  alloc_array<text<20>> zdrc;
  std::int32_t mmnzd = 0, numzd = 0;
  alloc_array<char> csdefvpqtype, vcdefvpqtype;
  alloc_array<text<15>> csdefvpqtypestring;
  alloc_array<text<16>> vcdefvpqtypestring;
  std::int32_t mmncsdefvpqtypestrings = 0, numcsdefvpqtypestrings = 0, mmnvcdefvpqtypestrings = 0,
               numvcdefvpqtypestrings = 0;
  bool doubleprechere = false;
  // Lists of the model compiler's allocators.
  alloc_array<std::int32_t> vcoccinfo, vcoccsinfo, eqoccinfo;
  std::int32_t dimvcoccinfo = 0, dimeqoccinfo = 0;
  alloc_array<std::int32_t> csmvc, csstn, vcstn;
  std::int32_t dcsmvc = 0;
  alloc_array<char> csvrst;
  std::int32_t dcsvrs = 0;
};

table_state& vars();

// ---- Entries added by the program.
// newsetname: the first of "SYS1", "SYS2", ... that none of the numst names
// stnam is. Running out of numbers stops with "E-Did not find new set name"
// (internal error, tag "QBFindSYSSetName"); it ends the run.
void qbfindsyssetname(std::int32_t mmnst, std::int32_t numst, const std::vector<text<12>>& stnam,
                      krrun::field_ref newsetname, termination::status_ref errmes);
void qbfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  termination::status_ref errmes);
// Adds the intersection of sets setno1 and setno2 as a new set, with its two
// subset entries. A set-expression store too small for the new set stops with
// "E-DimNTermsSetExp is too small" (internal error, tag "QBADDSetINT"); it ends
// the run.
void qbaddsetint(std::int32_t setno1, std::int32_t setno2, termination::status_ref errmes);
// Adds a mapping from domsetno to codomsetno needed for neededfor (one letter,
// kind_generated or kind_solver) unless there is one. Another neededfor stops
// with "E-Unexpected NeededFor: " followed by it (internal error, tag
// "QBADDMF"); a context that takes the class gives it back, and qbaddmf
// returns having added nothing.
void qbaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno,
             termination::status_ref errmes);

// ---- Defaults of one new entry.
void qbnewst(std::int32_t stno, termination::status_ref errmes);
void qbnewud(std::int32_t udno, termination::status_ref errmes);
void qbnewvc(std::int32_t vcno, termination::status_ref errmes);
void qbnewcs(std::int32_t csno, termination::status_ref errmes);
void qbneweq(std::int32_t eqno, termination::status_ref errmes);
void qbnewfm(std::int32_t fmno, termination::status_ref errmes);
void qbnewrd(std::int32_t rdno, termination::status_ref errmes);
void qbnewig(std::int32_t igno, termination::status_ref errmes);

// ---- Code names: "C", "U" or "V", five digits, "DBL" with doubleprechere.
// Tag "QBCDCUVN". A kind other than "cs", "uc" or "vc" stops with
// "E-Unexpected CSVCTP: " followed by the kind, a number out of range with
// "E-Unexpected CSVCNO for coef", a double-precision name of a coefficient
// that is not real with
// "E-Cannot make double precision Coef name for int coeff" (internal errors);
// the stop ends the run.
void qbcdcuvn(std::string_view csvctp, std::int32_t csvcno, krrun::field_ref outputstring,
              std::int32_t& lenoutputstring, termination::status_ref errmes);

// ---- Allocators of the model compiler's lists.
void qbalvcoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaleqoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbaomt(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbabst(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbacsf(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbasmv(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbavrs(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbacst(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbanin(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes);
void qbavst(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbalzd(std::string_view action, std::int32_t desval, termination::status_ref errmes);

}  // namespace table
