// Subset relations: whether one set is a subset of another, and through which
// chain of subset declarations. A chain is held by the caller in ssdecn after
// ssdcsk skipped entries: step m is declaration ssdecn(ssdcsk + m), and the
// big set of one step is the small set of the next.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace subset_relations {

// The array name of the one caller whose chains may be longer than one step.
inline constexpr std::string_view chain_caller = "MSSDEC declared in KRBAS1";

// answer: set setno1 is a subset of set setno2 (level 0: the same set; 1: a declared pair; more only for chain_caller).
// ignorepostsimss leaves out the declarations of the post-sim part. A post-sim flag other than "y" or "n" then stops
// the run with "E-Invalid value for SSPOSTSIM" (internal error, tag "QBSSSP"); a context that takes the class gives it
// back, and qbsmis returns with answer false.
void qbsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn, bool& answer,
            std::int32_t& level, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk,
            std::span<std::int32_t> ssdecn, termination::status_ref errmes);

// One step of the depth-first walk over the declarations from set setno: found tells whether a new path (one step
// longer, or its last step replaced) was produced; curlev is its length. Start with curlev 0. A negative curlev stops
// the run with "E-CURLEV must not be negative" (user error, tag "QBSMNS"); a context that takes the class gives it
// back, and qbsmns returns with found false.
void qbsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t mmnss,
            std::int32_t numss, std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk, std::span<std::int32_t> ssdecn,
            bool& found, termination::status_ref errmes);

// bigsetposno: the position in set bigsetno of element smallsetposno of set
// smallsetno, through the declared pair (or the same set) among the first
// numsstouse declarations of the model tables. Declarations of the post-sim
// part are left out when neither set belongs to the post-sim part. A set that
// is not such a subset stops the run ("E-Not a subset", internal error).
void qgss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int64_t& bigsetposno, termination::status_ref errmes);

// ordsetno(i), i = 1..numst: 0 for a set of the post-sim part (stpostsim "y"),
// else its number among the sets that are not ("n"), in set order. Another letter stops the run with
// "E-Unexpected STPOSTSIM: " followed by the letter (internal error, tag "QGORDS"); it ends the run.
void qgords(std::int32_t mmnst, std::int32_t numst, std::span<const char> stpostsim,
            std::span<std::int32_t> ordsetno, termination::status_ref errmes);

}  // namespace subset_relations
