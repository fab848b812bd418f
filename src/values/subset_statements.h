// SUBSET statements at run time.
//
// A SUBSET statement says that a small set S lies in a big set B. It is
// carried out once per run (mapping_methods::mapping_checked remembers it) on
// the pass that sets up the sets: the preliminary pass, the first pass of a
// run without one, or the second post-sim pass for a statement of the post-sim
// part. It yields the subset map: for element i of S, ssmp(ssmpst(q)+i-1) is
// its position in B (mvinc6). The check is by element names (qgssel, through
// the duplicate-test hash table), by element numbers read from a data file
// (qgssen), or by composing the maps of a chain of declared subsets. An
// intertemporal small set must be a contiguous run of B's periods; its map is
// one offset, ssios(q) (qgiss). A complement subset (S the complement of K in
// B) is carried out by qgssc.
//
// qgniss2 places a subset's map in the map storage and qgincpi8 grows that
// storage to at least 3/2 of its length, keeping the entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/m_dict.h"
#include "base/termination.h"
#include "values/mapping_methods.h"

namespace subset_statements {

// Carries out SUBSET statement igno of a small set that is not intertemporal, by names, by element numbers or through a
// chain of declared subsets. Stops, tag "QGNISS", with the stops of qgssel and qgssen and the internal errors
// "E-Expect subset", "E-Expect subset in ThisSSTP=\"s\" case", "E-Expect LEVEL>1 ThisSSTP=\"s\" case",
// "E-Unexpected SSMPST when SSTP=\"s\"", "E-Unexpected ThisSSTP: " followed by the kind letter. Each ends the run.
void qgniss(std::int32_t igno, termination::status_ref errmes);
void qgniss2(std::int32_t ssno, termination::status_ref errmes);
// The subset map of set setno1 in set setno2 by element names, placed from ssmpskippos. Stops, tag
// "QGSSEL": "E-Subset declaration not satisfied" (user error, after a message naming the element missing from
// the big set); internal errors "E-DSSMP problem", "E-Found duplicate elements in set " followed by the set's
// name, "E-Simple/Hash SSMP problem", "E-Unexpected STAT value", "E-Simple thinks is subset, hash does not",
// "E-Hash thinks is subset, simple does not", "E-BadElno1/ELNO1 problem". Each ends the run.
void qgssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, termination::status_ref errmes);
// Element numbers of the small set from header `header` of logical file
// rdfno (opened on unit for reading when lfnord names another file). Stops, tag "QGSSEN": the user errors
// "E-Matrix found when vector expected", "E-Size mismatch", "E-Value out of range", "E-Values not distinct"
// (the numbers read do not make a subset), the internal error "E-DSSMP problem". Each ends the run.
void qgssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, std::int32_t mmnfl, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            termination::status_ref errmes);
void qgnssbf(std::int32_t igno, std::int32_t& numssbefore, termination::status_ref errmes);
// Carries out the complement SUBSET statement igno. Stops with "E-Unexpected IGTP: " followed by the
// statement's type, "E-STISIN/CN/EN problem" or "E-Not subset" (internal errors, tag "QGSSC"), or with
// "ssz(litstn) /= nfound" (user error, the complement's size not the small set's; no "E-" in front); it ends the
// run.
void qgssc(std::int32_t igno, termination::status_ref errmes);
// Grows the map storage (dname "DSSMP", curval its length) to at least minsiz. Stops with "E-Unexpected DNAME '"
// followed by dname and "'", or "E-curval/DSSMP problem" (internal errors, tag "QGINCPI8"); it ends the run.
void qgincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, termination::status_ref errmes);
// Carries out SUBSET statement igno of an intertemporal small set: its offset ssios in the big set. Stops,
// tag "QGISS": user errors "E-Not an intertemporal subset" (gaps or another order) and "E-Not a subset" (its
// first or last element not in the big set); internal errors "E-Expect subset", "E-Element not found",
// "E-Expected element not found", "E-Unexpected ELST:" followed by the letter. Each ends the run.
void qgiss(std::int32_t igno, termination::status_ref errmes);

}  // namespace subset_statements
