// Reading a header into a region of a caller's array, and writing a region of
// a caller's array as a header, for headers of both file versions.
//
// The caller's array is a flat vector of one of four memory types (4-byte
// real, 8-byte real, 4-byte integer, characters) holding an array of up to 15
// dimensions `dimarray`, first dimension fastest. A region is given per
// dimension by a start (`stposarray`, from 1) and a count (`hmtoreadarray` /
// `hmtowritearray`); optionally a chain of subset maps per dimension places
// the region's positions into a larger set:
//   nssmap(k) = 0   positions start, start+1, ...
//   nssmap(k) = m>0 position i is p = start+i-1 sent through the next m
//                   subsets s of ssdecn: p <- ssmp(ssmpst(s)+p-1)
//   nssmap(k) = m<0 positions q, q+1, ... with q = start + the sum of
//                   ssios(s) over the next |m| subsets of ssdecn
// The chains stand one after another in ssdecn, dimension 1 first.
//
// A character array is a run of characters, lenstringsinmemory per string;
// the string is a first dimension of its own (start 1, count the string
// length read or written), and its start position and size count characters.
//
// The values of a header are taken (or written) in stored order, first
// dimension fastest, and the i-th value goes to the i-th position of the walk
// over the region. Every position is formed in 64 bits; a region that does
// not fit inside the caller's array, or a header with more values than the
// region holds, is refused before anything is read or written.
//
// Every failure stops the run; errmes is only handed to the echo.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "har/har_setinfo.h"

namespace partial_access {

using sizes15 = std::array<std::int64_t, 15>;

// All 15 entries 1 (the usual value of sizes and counts beyond a region).
inline sizes15 ones15() {
  sizes15 a{};
  a.fill(1);
  return a;
}

// The subset chains of a region (all of nssmap 0: no chains). The subset
// arrays are those of the caller: ssdecn the chains (its size is dssdecn),
// ssmp the maps of all subsets (size dssmp), ssmpst and ssios per subset
// (size mmnss): where its map starts in ssmp, and for a subset that is one run
// of its larger set the number of elements before that run.
struct subset_chains {
  std::array<std::int32_t, 15> nssmap{};
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
};

// The inputs of a read (getv3hacess, getv3hacessd, getv3hace). Exactly one of
// the four readinto flags is set; it chooses the destination span (its size
// is the declared size: sizesinglearray, ...) and the start position (from 1)
// of the array's first element in it. The other spans may stay empty.
struct read_request {
  std::int32_t readunit = 0;
  std::string_view header;
  sizes15 dimarray = ones15();
  bool readintosingle = false;
  std::span<float> singlearr;
  std::int64_t singlearrstpos = 1;
  bool readintodouble = false;
  std::span<double> doublearr;
  std::int64_t doublearrstpos = 1;
  bool readintoint = false;
  std::span<std::int32_t> intarr;
  std::int64_t intarrstpos = 1;
  bool readintochar = false;
  std::span<char> chararr;         // sizechararray characters
  std::int64_t chararrstpos = 1;   // counts characters
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;      // no effect: strings are filled from their first character
  std::int32_t lenstringstoread = 0;
  sizes15 stposarray = ones15();
  sizes15 hmtoreadarray = ones15();
  bool report = false;             // echo the read
  bool readse = true;              // no effect: both records are filled unless labels is false
  // Whether the read hands back the header's records (its labelling and
  // basic information). A caller that uses neither record sets it false:
  // the labelling is then not converted and both records keep their
  // starting state.
  bool labels = true;
};

// What a read hands back.
//   lname          the header's long name, blank-padded or cut to its length
//   numdimonfile   the number of stored dimensions
//   the two records as the file layer's translate_header_info fills them
//                  (left as they are when the request's labels is false)
struct read_results {
  krrun::field_ref lname;
  std::int32_t& numdimonfile;
  krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo;
  krbas1_procedures::tphabasicinfo& thishabasicinfo;
};

// Reads header `header` of unit `readunit` into the region of the destination
// through the subset chains. Tag "GetV3HACESS".
void getv3hacess(const read_request& req, const subset_chains& chains, const read_results& out,
                 termination::status_ref errmes);

// The core of every read. dumpv3data must be false (true stops the run:
// "E-Depracted call with dumpv3"); dumpunit has no effect. Tag "GetV3HACESSD".
// Its stops, all before anything is read: internal errors
// "E-Problem with ReadInto logicals" (not exactly one flag),
// "E-Region sizes outside the 4-byte range",
// "E-Strings to read longer than in memory",
// "E-Subset chains longer than their list",
// "E-Subset number outside the subset arrays",
// "E-Subset map position outside the map array"; user errors
// "E-HEADER NOT FOUND", "E-Header larger than the array region" or
// "E-Header smaller than the array region" (the counts written first) and
// "E-Array region outside the array" (the positions written first). A context
// that takes the class gives the stop back, and the read returns with nothing
// read and errmes as it was.
void getv3hacessd(const read_request& req, bool dumpv3data, std::int32_t dumpunit, const subset_chains& chains,
                  const read_results& out, termination::status_ref errmes);

// getv3hacess without subset chains. Tag "GetV3HACE".
void getv3hace(const read_request& req, const read_results& out, termination::status_ref errmes);

// Reads into a character array. sizechararray counts strings: chararr must
// hold at least sizechararray * lenstringsinmemory characters, of which that
// many are handed on; chararrstpos counts characters. Tag "GETV3CVC". A chararr
// shorter than that stops the run with
// "E-Character array smaller than its declared size" (internal error); it ends
// the run. The read stops as getv3hacessd does.
void getv3cvc(std::int32_t readunit, std::string_view header, const sizes15& dimarray, std::int64_t sizechararray,
              std::int64_t chararrstpos, std::int32_t lenstringsinmemory, std::int32_t charstpos,
              std::int32_t lenstringstoread, const sizes15& stposarray, const sizes15& hmtoreadarray, bool report,
              krrun::field_ref lname, termination::status_ref errmes, std::span<char> chararr);

// Reads into an 8-byte real array (size sizedoublearray = doublearr.size()).
// Tag "GETV3DVC".
void getv3dvc(std::int32_t readunit, std::string_view header, const sizes15& dimarray, std::span<double> doublearr,
              std::int64_t doublearrstpos, const sizes15& stposarray, const sizes15& hmtoreadarray, bool report,
              krrun::field_ref lname, termination::status_ref errmes);

// Makes stel hold at least maxlenseteltname * numseteltherei8 characters of
// the basic record (one when that is below 1): a record whose stel is large
// enough is left as it is; otherwise stel becomes that many blanks and
// totalsizestel that number. Tag "AllocSTELV3"; no storage stops the run
// with errmes, class alloc_err_id.
void allocstelv3(const krbas1_procedures::tphabasicinfo& thishabasicinfo,
                 krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, termination::status_ref errmes);

// The inputs of a write (putv3haessnc, putv3haenossnc). The array's first
// element stands at position 1 of the source span; exactly one of the four
// writefrom flags is set.
struct write_request {
  std::int32_t outunit = 0;
  std::string_view header;
  std::int32_t numdims = 0;        // dimensions of the header: hmtowritearray(1..numdims)
  sizes15 dimarray = ones15();
  bool writefromsingle = false;
  std::span<const float> singlearr;
  bool writefromdouble = false;
  std::span<const double> doublearr;
  bool writefromint = false;
  std::span<const std::int32_t> intarr;
  bool writefromchar = false;
  std::string_view chararr;        // sizechararray characters
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;      // no effect
  std::int32_t lenstringstowrite = 0;  // stored string length
  bool writeassingle = false;      // store an 8-byte real source as 4-byte reals
  bool writeas2r = false;          // no effect
  sizes15 stposarray = ones15();
  sizes15 hmtowritearray = ones15();
  bool writse = false;             // write the coefficient name and labelling of the record
  const krbas1_procedures::tphasetandeltinfo* thishasetandeltinfo = nullptr;
  std::string_view lname;
  bool report = false;             // echo the write
};

// Writes the region of the source through the subset chains as the new header
// `header` of unit `outunit`. Tag "PUTV3HAESSNC".
void putv3haessnc(const write_request& req, const subset_chains& chains, termination::status_ref errmes);

// putv3haessnc without subset chains. Tag "PUTV3HAENOSSNC".
void putv3haenossnc(const write_request& req, termination::status_ref errmes);

// Writes the region of an 8-byte real array, without labelling and stored as
// the file-format choice decides. Tag "PUTV3DV".
void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims, const sizes15& dimarray,
             std::span<const double> doublearr, const sizes15& stposarray, const sizes15& hmtowritearray,
             std::string_view lname, bool report, termination::status_ref errmes);

}  // namespace partial_access
