// Module krbas1_procedures, the records by which the array-level routines
// describe one header to each other:
//   tphabasicinfo      the basic information of a header (types, sizes, names);
//   tphasetandeltinfo  the set and element labelling of its arguments;
// with their initialisation, copy, dump, the coefficient-and-arguments text
// ("CNAME(SET1,SET2)") and the tests whether sizes pass the 4-byte range.
//
// The Header Array marks of the unit pool (setkrishafile, getkrishafile)
// belong to the same module; they live with the unit pool.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "startup/unit_pool.h"

namespace krbas1_procedures {

// Most arguments (dimensions) a record describes.
inline constexpr std::size_t max_args = 15;

struct tphasetandeltinfo {
  bool coeffdimknown = false;
  std::int32_t coeffdim = -1;         // number of arguments; -1 unknown
  fixed_text::text<40> csname;        // coefficient name; blank unknown
  bool setinfoknown = false;
  std::array<fixed_text::text<40>, max_args> setnames{};
  std::array<char, max_args> argstatus = blank_status();  // "k", "u" or "e"
  std::array<std::int64_t, max_args> argelad{};  // index in stel of the first name ("k", "e"); 0 for "u"
  std::int32_t numsetargwitheltshere = -1;
  std::array<std::int64_t, max_args> argelno{};  // "e": position of the element in its set
  std::int32_t numargwhichareelements = -1;
  std::array<fixed_text::text<40>, max_args> argeltnames{};  // names of the "e" arguments, in order
  // All element names one after another, lenstringsinstel characters each;
  // absent when the record has no storage for them.
  std::optional<std::vector<char>> stel;
  std::int64_t totalsizestel = 0;
  std::int64_t numstringsinstel = -1;
  std::int32_t lenstringsinstel = -1;
  fixed_text::text<128> coeffplusargsasstring;

  static std::array<char, max_args> blank_status() {
    std::array<char, max_args> a{};
    a.fill(' ');
    return a;
  }
};

struct tphabasicinfo {
  fixed_text::text<40> header;
  fixed_text::text<2> datatype;
  fixed_text::text<4> stmeth;
  std::int32_t numdims = 0;
  std::array<std::int64_t, max_args> sizearrayi8 = ones();
  std::int64_t totalarraysizei8 = 1;
  fixed_text::text<1024> longname;
  std::int32_t stringlength = 0;
  std::int32_t haversioninteger = 0;
  bool knownumsetandelt = false;
  std::int32_t maxlenseteltname = 0;
  std::int64_t numseteltherei8 = 0;

  static std::array<std::int64_t, max_args> ones() {
    std::array<std::int64_t, max_args> a{};
    a.fill(1);
    return a;
  }
};

// Sets the record to "nothing known"; stel is kept, totalsizestel becomes
// the size of its storage (0 without).
void inithasetandeltinfo(tphasetandeltinfo& rec, termination::status_ref errmes);

// Copies every field but stel and totalsizestel; with copystel the new
// record's stel becomes a copy of the old one's first totalsizestel
// characters (when the old one has stel).
void copyhasetandeltinfo(const tphasetandeltinfo& oldrec, bool copystel, tphasetandeltinfo& newrec,
                         termination::status_ref errmes);

// The coefficient-and-arguments text, cut to the length of out:
// "CNAME(SET1,SET2,\"EL1\":SET3)". Blank unless both known flags are set.
// An argument status other than 's' or 'e' stops the run with
// "E-Unexpected ArgStatus: " and the status (internal error); a context that
// takes the class gives it back, and out is left blank (tag
// "WorkOutCoeffPlusArgsAsString").
void workoutcoeffplusargsasstring(const tphasetandeltinfo& rec, krrun::field_ref out,
                                  termination::status_ref errmes);

// Writes the record (and its element names) to the terminal and LOG file.
void dumphaseteltinfo(std::string_view startmessage, const tphasetandeltinfo& rec,
                      termination::status_ref errmes);
// One line per element name of stel.
void dumphaseteltinfostel(std::int64_t numstrings, std::int32_t lenstrings, std::span<const char> stel,
                          termination::status_ref errmes);

// Whether totalsizestel passes the largest 4-byte integer.
bool haeltsizebiggerthani4(const tphasetandeltinfo& rec, termination::status_ref errmes);
// Whether one of the first numdims sizes, or the total, passes the largest 4-byte integer.
bool hasizebiggerthani4(const tphabasicinfo& rec, termination::status_ref errmes);

}  // namespace krbas1_procedures
