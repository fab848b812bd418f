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

void qgniss(std::int32_t igno, termination::status_ref errmes);
void qgniss2(std::int32_t ssno, termination::status_ref errmes);
void qgssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, termination::status_ref errmes);
// Element numbers of the small set from header `header` of logical file
// rdfno (opened on unit for reading when lfnord names another file).
void qgssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, std::int32_t mmnfl, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            termination::status_ref errmes);
void qgnssbf(std::int32_t igno, std::int32_t& numssbefore, termination::status_ref errmes);
void qgssc(std::int32_t igno, termination::status_ref errmes);
void qgincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, termination::status_ref errmes);
void qgiss(std::int32_t igno, termination::status_ref errmes);

}  // namespace subset_statements
