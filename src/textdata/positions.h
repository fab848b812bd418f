// Array positions, element labels and the short texts that name arrays and
// their parts.
//
// Arrays of up to 15 dimensions are held flat, the first argument fastest:
// the linear position of an element is 1 + sum of (position(i) - 1) times
// the product of the sizes before i. The label of one component lists the
// element names (or numbers) of its arguments, in parentheses when there are
// two or more; a set-element text names each argument by its set, an element
// or a place-holder "%1", "%2", ...; an argument text lists the set names of
// an array; a size text joins its sizes with "x"; a position text names the
// positions an array section covers, as "(1-3, 2)".
//
// All tables are numbered from 1 (element 0 of a span is number 1). Every
// failure stops the run through termination::error_stop with the routine's
// tag.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace textdata {

// The model's set and element tables as the text routines read them: set
// names, the one-letter element status of each set ("k": element names
// known), the position in stel of each set's first element name (8-byte),
// and the element names of all sets.
struct set_tables {
  std::span<const fixed_text::text<12>> stnm;
  std::span<const char> stelst;
  std::span<const std::int64_t> elad;
  std::span<const fixed_text::text<12>> stel;

  bool known(std::int32_t s) const {
    return s >= 1 && static_cast<std::size_t>(s) <= stelst.size() && stelst[static_cast<std::size_t>(s - 1)] == 'k';
  }
  std::string set_name(std::int32_t s) const;                  // trimmed, at least one character
  std::string element(std::int32_t s, std::int64_t e) const;   // trimmed, cut to 40
};

}  // namespace textdata

// Linear position of argarray(1..acdim) in an array of sizes dimarray; 1
// when acdim <= 0. sizearrays and errmes take no part.
void krarrposi8(std::int32_t acdim, std::int32_t sizearrays, std::span<const std::int64_t> argarray,
                std::span<const std::int64_t> dimarray, std::int64_t& arrposition, termination::status_ref errmes);

// All 15 multipliers 1, then multarray(i) = multarray(i-1) * dimarray(i-1)
// for i = 2 .. acdim. Tag "KRCMultArr".
void krcmultarr(std::int32_t acdim, const std::array<std::int64_t, 15>& dimarray,
                std::array<std::int64_t, 15>& multarray, termination::status_ref errmes);

// For thisdim <= acdim: bigposbase(thisdim) = (aposarray(thisdim) - 1) *
// multarray(thisdim) + bigposbase(thisdim + 1).
void krcbpbase(std::int32_t thisdim, std::int32_t acdim, const std::array<std::int64_t, 15>& aposarray,
               const std::array<std::int64_t, 15>& multarray, std::array<std::int64_t, 16>& bigposbase,
               termination::status_ref errmes);

// Splits component number cmpno into the element positions arg(1..narg) of narg
// (at most 7) arguments of sizes setsz. dim is the declared length of setsz and
// arg. Stops (internal errors, tag "KRCNTA") with "E-NARG too big",
// "E-Cannot divide by DIV here" (a size not positive), "E-CMPNO too big" (after
// the numbers) or "E-Argument out of range"; the stop ends the run.
void krcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t dim, std::span<const std::int32_t> setsz,
            std::span<std::int32_t> arg, termination::status_ref errmes);

// Label of the element positions arg(1..narg) of sets argset: names of sets
// with status "k" (between double quotes with addquo), numbers otherwise,
// separated by sep (its full length), in parentheses for two or more arguments,
// "1" for none. char_ keeps what lies beyond lchar. Tag "KRATC2". Stops as user
// errors with "E-CHAR too short" when the label does not fit char_, and with
// "DARG < NARG" (a text with no "E-") when darg is less than narg; the stop
// ends the run.
void kratc2(std::int32_t narg, std::int32_t darg, std::span<const std::int32_t> arg,
            std::span<const std::int32_t> argset, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            std::string_view sep, bool addquo, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes);

// The label of one array position (8-byte positions, at most 15), set
// information used only when usesetandeltinfo; a set of status "e" takes the
// next name of argeltnamarray when useargeltnam (else the run stops with
// "E-STELST=\"e\" not allowed here", internal error). lenstringsinstel above 40
// stops with "E-ELTNAM is too short" (internal error), a label that does not
// fit char_ with "E-CHAR too short" (user error). Tag "KRATC3I8". The stop ends
// the run.
void kratc3i8(std::int32_t narg, const std::array<std::int64_t, 15>& argposi8, bool usesetandeltinfo,
              const std::array<std::int32_t, 15>& argset, const textdata::set_tables& sets,
              std::int32_t lenstringsinstel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, krrun::field_ref char_, std::int32_t& lchar,
              termination::status_ref errmes);

// Set-element text of actdim (at most 7) arguments: "(" entries separated by
// the first character of sep (a blank when empty) ")"; entry by element
// number: 0 the set name, negative "%" and the running count, positive the
// element name in double quotes (status "k") or the number. Tag "KRSES2". Stops
// (internal errors) with "E-Cannot handle ACTDIM>7. Use KRSES3 instead?" and,
// when the text does not fit sech, "E-SECH too small" (krses3i8 too); the stop
// ends the run.
void krses2(std::int32_t actdim, std::string_view sep, const std::array<std::int32_t, 7>& stn,
            const std::array<std::int32_t, 7>& eln, const textdata::set_tables& sets, krrun::field_ref sech,
            std::int32_t& lsech, termination::status_ref errmes);

// The same for any number of arguments, 8-byte element numbers; actdim 0
// gives a blank text with lsech 1. Tag "KRSES3I8".
void krses3i8(std::int32_t actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
              std::span<const std::int64_t> elnarray, const textdata::set_tables& sets, krrun::field_ref sech,
              std::int32_t& lsech, termination::status_ref errmes);

// Argument text: "(" set names of agsetn(start .. start+narg-1) separated by
// the first character of sep ")"; narg <= 0 leaves char_ as it is, lchar 0.
// Tag "KRAGST".
void kragst(std::int32_t narg, std::int32_t dim, std::span<const std::int32_t> agsetn, std::int32_t start,
            std::int32_t mmnst, std::span<const fixed_text::text<12>> stnam, std::string_view sep,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);

// Size text of up to 7 sizes; a negative acdim asks for the automatic count
// (returned). Tag "KRCXSZ2". Stops (internal errors) with
// "E-Cannot handle ACDIM>7. Use KRCXSZ3 instead?" and, when the text does not
// fit char_, "E-CHAR is not long enough (case 1)" or
// "E-CHAR is not long enough (case 2)"; the stop ends the run.
void krcxsz2(std::int32_t& acdim, const std::array<std::int32_t, 7>& d, krrun::field_ref char_,
             std::int32_t& lchar, termination::status_ref errmes);
// Size text of the first acdim (0 to 7) sizes. Tag "KRCXSZ". Stops (internal
// errors) with "E-ACDIM is out of range" (negative),
// "E-Cannot handle ACDIM>7. Use KRCXSZ3 instead?" and "E-LocalAcdim problem"
// (krcxsz2 counted otherwise, the two written first), besides krcxsz2's stops;
// the stop ends the run.
void krcxsz(std::int32_t acdim, const std::array<std::int32_t, 7>& d, krrun::field_ref char_,
            std::int32_t& lchar, termination::status_ref errmes);

// Position text of acdim (1 to 7) dimensions given by start and size: a
// negative start "%" and the running count of such dimensions; size 1 the
// start; size 0 "0"; size n >= 2 "start-(start+n-1)"; items separated by ", ".
// Tag "KRCPSZ". Stops with "E-Cannot handle ACDIM>7. Use KRCPSZ2 instead?",
// "E-Expected ACDIM at least 1" and "E-Unexpected N value" (a negative size
// with a start not negative), internal errors, and "E-CHAR not long enough"
// (user error) when the text does not fit char_; a context that takes the class
// gives the stop back, and krcpsz returns with char_ and lchar unchanged.
void krcpsz(std::int32_t acdim, const std::array<std::int32_t, 7>& start, const std::array<std::int32_t, 7>& size,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);
// The same for any number of dimensions (entries 1..acdim of the arrays; the
// callers pass 15). Tag "KRCPSZ2". Stops as krcpsz does (with no upper limit on
// acdim), a negative size with "E-Unexpected SizeArray value".
void krcpsz2(std::int32_t acdim, std::int32_t dimarrays, std::span<const std::int32_t> startposarray,
             std::span<const std::int32_t> sizearray, krrun::field_ref char_, std::int32_t& lchar,
             termination::status_ref errmes);
