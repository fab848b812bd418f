// The set, element and subset-map headers that Solution and Equations files
// carry, so that a later reader can label results and rebuild the sets:
//
//   wrsts    STNM, the sizes ("SSZ " in the Header Array layout, STSZ in the
//            older "4b" layout) and STLB;
//   wrstel   ELST, in "4b" one record "Ennn" of element names per set with
//            known elements, then STEL and (when asked) ELAD, which are
//            Header Array headers in both layouts;
//   wrssmp   STTP and the subset tables SSLS, SSBS, SSIO, SSMS and SSMP (in
//            "4b" the record SSI1 with four blocks, then SSMP); wrssmpi8
//            takes the offsets, starts and map values as 8-byte integers.
//
// With knowpostsimsets and ignorepostsimsets both true only the ordinary
// sets and subsets (post-simulation flag "n") are written, renumbered 1, 2,
// ... in model order; otherwise every set as held. Arrays are indexed from
// 0 for set (subset) 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

// The three writers of sets choose the sets to write first; with both post-simulation flags true, stpostsim shorter
// than numst stops with "E-DimSTPostsim error", a flag other than "y" or "n" with "E-Unexpected STPostsim value:" and
// the letter, a count that does not agree with "E-NumOrdSets problem" (internal errors under the writer's tag,
// nothing written); the stop ends the run.
//
// Tag "WRSTS ".
void wrsts(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
           std::span<const fixed_text::text<12>> stnam, std::span<const std::int32_t> stsz,
           std::span<const fixed_text::text<80>> stlb, bool knowpostsimsets, bool ignorepostsimsets,
           std::int32_t dimstpostsim, std::span<const char> stpostsim, termination::status_ref errmes);

// stszub: the size upper bounds, which reserve room in STEL for the elements
// of a post-simulation set whose size is not known yet. Tag "WRSTEL". Its stops, all internal errors:
// "E - too many sets" (spelled with blanks around the dash: a "4b" set past 999, which header Eddd cannot name),
// "E-STEL too small for the elements of the sets", "E-STSZ should not be negative here", "E-NumEltToWrite2 problem",
// "E-NumOrdSets3 problem". Each ends the run.
void wrstel(std::int32_t lunit, std::string_view writetype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> stsz, std::span<const char> stelst, std::int32_t mmel,
            std::span<const fixed_text::text<12>> stel, bool knowpostsimsets, bool ignorepostsimsets,
            std::int32_t dimstpostsim, std::span<const char> stpostsim, bool writeelad,
            std::span<const std::int32_t> elad, std::span<const std::int32_t> stszub, termination::status_ref errmes);

// Tag "WRSSMP". Its stops, all internal errors: "E-DimSSPostsim error", "E-Unexpected SSPostsim value:" and the
// letter, "E-NSSMP exceeds DSSMP", "E-Subset map outside SSMP", "E-NumOrdSubsets2 problem" (all after STTP is
// written); each ends the run. wrssmpi8 stops with these through wrssmp.
// Arguments (in, out or in-out; size; meaning):
//   lunit                     in   scalar                unit of the file, open for writing
//   writetype                 in   text of 2             layout: "ha" Header Array, "4b" records
//   mmnss                     in   scalar                unused here: capacity of the subset tables (the spans hold it)
//   numss                     in   scalar                number of subsets
//   ssltsn                    in   array of numss        small set of each subset
//   ssbgsn                    in   array of numss        big set of each subset
//   ssios                     in   array of numss        offset of each subset when the sets are intertemporal
//   ssmpst                    in   array of numss        start of each subset's map in ssmp
//   mmnst                     in   scalar                capacity of the set tables (for ordering the sets)
//   numst                     in   scalar                number of sets
//   sttp                      in   numst letters         set types ("n" or "i")
//   ssz                       in   array of numst        size of each set
//   dssmp                     in   scalar                capacity of ssmp
//   nssmp                     in   scalar                entries used in ssmp
//   ssmp                      in   array of dssmp        values of the subset maps
//   knowpostsimsetssubsets    in   flag                  the post-simulation flags below are known
//   ignorepostsimsetssubsets  in   flag                  leave out post-simulation sets and subsets
//   dimstpostsim              in   scalar                entries of stpostsim
//   stpostsim                 in   dimstpostsim letters  "y": a post-simulation set
//   dimsspostsim              in   scalar                entries of sspostsim
//   sspostsim                 in   dimsspostsim letters  "y": a post-simulation subset
//   errmes                    out  status text           blank, or "E-..." on failure
void wrssmp(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int32_t dssmp,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
            std::int32_t dimsspostsim, std::span<const char> sspostsim, termination::status_ref errmes);

// wrssmp with 8-byte offsets, starts and map values, each narrowed with the
// range check of kri8toi4. Tag "WRSSMPI8".
// Arguments (in, out or in-out; size; meaning):
//   lunit                     in   scalar                   unit of the file, open for writing
//   writetype                 in   text of 2                layout: "ha" Header Array, "4b" records
//   mmnss                     in   scalar                   unused here: passed on to wrssmp, which does not use it
//   numss                     in   scalar                   number of subsets
//   ssltsn                    in   array of numss           small set of each subset
//   ssbgsn                    in   array of numss           big set of each subset
//   ssios                     in   array of numss (8-byte)  offset of each subset when the sets are intertemporal
//   ssmpst                    in   array of numss (8-byte)  start of each subset's map in ssmp
//   mmnst                     in   scalar                   capacity of the set tables (for ordering the sets)
//   numst                     in   scalar                   number of sets
//   sttp                      in   numst letters            set types ("n" or "i")
//   ssz                       in   array of numst           size of each set
//   dssmp                     in   8-byte scalar            capacity of ssmp
//   nssmp                     in   8-byte scalar            entries used in ssmp
//   ssmp                      in   array of dssmp (8-byte)  values of the subset maps
//   knowpostsimsetssubsets    in   flag                     the post-simulation flags below are known
//   ignorepostsimsetssubsets  in   flag                     leave out post-simulation sets and subsets
//   dimstpostsim              in   scalar                   entries of stpostsim
//   stpostsim                 in   dimstpostsim letters     "y": a post-simulation set
//   dimsspostsim              in   scalar                   entries of sspostsim
//   sspostsim                 in   dimsspostsim letters     "y": a post-simulation subset
//   errmes                    out  status text              blank, or "E-..." on failure
void wrssmpi8(std::int32_t lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
              std::int32_t dimsspostsim, std::span<const char> sspostsim, termination::status_ref errmes);

// Reads STNM, the sizes and STLB into arrays of mmnst entries (dname names
// that capacity in messages); numst receives the count. "ha": a missing
// header stops the run; "4b": avail stays false when a record is missing.
// Tag "RDSTS ". Names or labels of another length than 12 and 80 on an "ha" file stop with
// "E-NCRead/LLST problem" and "E-NCRead/LLABEL problem", and "4b" counts of sizes or labels other than numst
// with "N1 /= NUMST" (a text without the "E-" in front), all internal errors; each ends the run.
void rdsts(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
           std::string_view dname, bool& avail, std::int32_t& numst, std::span<fixed_text::text<12>> stnam,
           std::span<std::int32_t> stsz, std::span<fixed_text::text<80>> stlb, termination::status_ref errmes);

// Whether element names are on the file (stelav) and how many (sizestel),
// without reading them; stelst receives the letters when they had to be
// read to count. Tag "KRHMEL". An ELST record of another count than numst stops with "E-NUMST problem" (internal
// error); it ends the run.
void krhmel(std::int32_t rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> ssz, bool& stelav, std::span<char> stelst, std::int32_t& sizestel,
            termination::status_ref errmes);
