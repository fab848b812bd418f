// Module putheaders (array put routines): one array on a Header Array file in
// one call, with its names and labelling - or, for putv3haess, the same part
// of the array copied into an output array instead.
//
// The part to write is given per dimension by the array's dimensions, the
// start position (from 1) and the count; for putv3haess also through subset
// maps and shifts. Parts, maps and shifts that reach outside the array are
// refused (stop, class prog_err_id) before anything is registered or written.
// A write is echoed through rprwhsv3 when asked.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "har/har_setinfo.h"
#include "har_array/echo.h"

namespace putheaders {

using sizes7 = std::array<std::int64_t, 7>;
using sizes15 = std::array<std::int64_t, 15>;

// Writes the part (start stposarray, count hmtowritearray, in each of the 7
// dimensions of dimarr) of the real array arr as header `header`; echoes the
// write when report. lname is not given to the header.
void put7r(std::int32_t unitnr, std::string_view header, std::span<const float> arr, const sizes7& dimarr,
           const sizes7& stposarray, const sizes7& hmtowritearray, std::string_view lname, bool report,
           termination::status_ref errmes);

// put7r with, when stknow, the coefficient name csname, when writse the set
// and element labelling of the acdim arguments (set names stname, statuses
// stelst, element numbers elno and addresses elad of ddset arguments, the
// mmel element names of stel), and the long name lname.
// Arguments (in, out or in-out; size; meaning):
//   unitnr          in   scalar          unit of the Header Array file, open for writing
//   header          in   text of 4       header to write
//   arr             in   real array      the array in memory
//   dimarr          in   7 sizes         dimensions of arr
//   stposarray      in   7 sizes         first position written in each dimension
//   hmtowritearray  in   7 sizes         count written in each dimension
//   writse          in   flag            write the set and element labelling (with stknow)
//   acdmkn          in   flag            unused here: acdim is always taken as known; kept for callers' sake
//   acdim           in   scalar          number of arguments (at most 7) labelled
//   csname          in   text            coefficient name (with stknow)
//   stknow          in   flag            the name and labelling are known (false: as put7r)
//   ddset           in   scalar          entries of elno and elad
//   stname          in   acdim texts     set name of each argument
//   stelst          in   acdim letters   status of each argument ("k", "u" or "e")
//   elno            in   array of ddset  element numbers of the arguments
//   elad            in   array of ddset  element addresses of the arguments in stel
//   mmel            in   scalar          entries of stel joined
//   stel            in   mmel texts      element names, all of one width
//   lname           in   text            long name of the header
//   report          in   flag            echo the write
//   errmes          out  status text     blank, or "E-..." from the echo
void put7re(std::int32_t unitnr, std::string_view header, std::span<const float> arr, const sizes7& dimarr,
            const sizes7& stposarray, const sizes7& hmtowritearray, bool writse, bool acdmkn, std::int32_t acdim,
            std::string_view csname, bool stknow, std::int32_t ddset, std::span<const std::string_view> stname,
            std::string_view stelst, std::span<const std::int32_t> elno, std::span<const std::int32_t> elad,
            std::int32_t mmel, std::span<const std::string_view> stel, std::string_view lname, bool report,
            termination::status_ref errmes);

// The arguments of putv3haess (the sizes of the arrays are those of the spans).
struct putv3haess_args {
  std::int32_t unitnr = 0;
  std::string_view header;
  // Copy targets (at most one), each with its 1-based start position.
  bool copytooutarray = false;
  std::span<float> outarray;
  std::int64_t outarraystartpos = 1;
  bool copytooutarraydbl = false;
  std::span<double> outarraydbl;
  std::int64_t outarraydblstartpos = 1;
  bool copytooutintarray = false;
  std::span<std::int32_t> outintarray;
  std::int64_t outintarraystartpos = 1;
  std::string_view copystyle = "nogaps";  // "gaps" or "nogaps"
  sizes15 outarraydims{};
  // The source (exactly one) and its shape.
  std::int32_t numdims = 0;
  sizes15 dimarray{};
  bool writefromsingle = false;
  std::span<const float> singlearr;
  bool writefromdouble = false;
  std::span<const double> doublearr;
  bool writefromint = false;
  std::span<const std::int32_t> intarr;
  bool writefromchar = false;
  std::string_view chararr;  // strings one after another, lenstringsinmemory characters each
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;  // not used: strings are taken from their first character
  std::int32_t lenstringstowrite = 0;
  bool writeassingle = false;
  bool writeas2r = false;  // not used
  // The part: starts and counts, and the subset mappings of each dimension.
  sizes15 stposarray{};
  sizes15 hmtowritearray{};
  std::array<std::int32_t, 15> nssmap{};
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
  // Labelling and names.
  bool writse = false;
  const krbas1_procedures::tphasetandeltinfo* hsei = nullptr;
  std::string_view lname;
  bool report = false;
};

// Writes the part of the source array as header `header` (or copies it into
// the copy target instead). Routine tag "PUTV3HAESS".
void putv3haess(const putv3haess_args& args, termination::status_ref errmes);

}  // namespace putheaders
