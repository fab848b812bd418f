// Set and element labelling in the older separate arrays, and two readers
// that use it:
//   convhaseteltinfotooldbits  copies a tphasetandeltinfo record into the
//                              separate arrays older code keeps (coefficient
//                              name, per-argument set names, statuses, element
//                              numbers and addresses, the element names);
//   grdivce / grdvc            read a whole header into a real, double or
//                              integer vector, given the expected size of each
//                              dimension (grdivce can hand out the labelling);
//   gtrslc                     reads, from a labelled real header, the slice
//                              belonging to one element.
//
// Texts written here (std::string elements of the spans, krrun::field_ref
// arguments) keep their own lengths: values are blank-padded or cut to them.
// Positions in the caller's vectors are counted from 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "har/har_setinfo.h"

// Copies the labelling of the record into the older arrays, for argument
// positions 1 .. mmargold (every span must hold at least mmargold entries;
// positions beyond a span's size are not written):
//   acdmkn/acdim/csname/stknow  coeffdimknown, coeffdim, csname, setinfoknown;
//   rdstnm(i) setnames(i); stno(i) = i; rdelst(i) argstatus(i) (not written
//   when the texts have length 0); elno(i) argelno(i); rdelad(i) argelad(i);
//   argeltnamearray(i) argeltnames(i);
//   with convertstel, stel(o) the o-th element name of the record's stel.
// Stops (class prog_err_id, tag "ConvHASetEltInfoToOldBits") when a size of the
// basic record or the record's totalsizestel exceeds the largest 4-byte integer
// ("E-HA size larger than MaxIntI4", "E-HA STEL size larger than MaxIntI4"), or
// when the record holds more element names than mmel (or than stel has
// entries): tag "ConvToOld", status "BadSize", after storing the names that
// fit. The stop ends the run. dname2 (the caller's name for mmel) and errmes
// are handed on, never written.
void convhaseteltinfotooldbits(const krbas1_procedures::tphabasicinfo& thishabasicinfo,
                               const krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                               std::int32_t mmargold, bool& acdmkn, std::int32_t& acdim, krrun::field_ref csname,
                               bool& stknow, std::span<std::string> rdstnm, std::span<std::int32_t> stno,
                               std::span<std::string> rdelst, std::span<std::int32_t> elno,
                               std::span<std::int32_t> rdelad, bool convertstel, std::int32_t mmel,
                               std::string_view dname2, std::span<std::string> stel,
                               std::span<std::string> argeltnamearray, termination::status_ref errmes);

// Reads the whole header `header` of unit readunit into exactly one of the
// three vectors (chosen by its flag), from the given start position; the
// region is the array of sizes expsizearray (1 for dimensions the header does
// not have), which must agree with the header's sizes. dim*vector is the
// vector's declared size. Fills lname (the long name) and both records; with
// readse also the older arrays (as convhaseteltinfotooldbits with mmargold 15
// and the element names converted). The record's stel is replaced.
// Stops (tag "GRDIVCE"):
// "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true" (class
// prog_err_id); no storage for stel (errmes, class alloc_err_id, status number
// 5014); a header with more values than the vector holds from its start
// position (class user_err_id),
// "E-Header \"<name>\" has <count> values but the array has room for <room>" -
// nothing is read then. The read itself stops as getv3hace does (a missing
// header, incompatible types). Each ends the run.
// Arguments (in, out or in-out; size; meaning):
//   readunit               in      scalar            unit of the Header Array file, open for reading
//   header                 in      text of 4         header to read
//   readintosinglevector   in      flag              read into singlevector
//   dimsinglevector        in      8-byte scalar     declared size of singlevector
//   singlevector           out     dimsinglevector   4-byte real destination
//   singlevectorstartpos   in      8-byte scalar     position of the first value read
//   readintodoublevector   in      flag              read into doublevector
//   dimdoublevector        in      8-byte scalar     declared size of doublevector
//   doublevector           out     dimdoublevector   8-byte real destination
//   doublevectorstartpos   in      8-byte scalar     position of the first value read
//   readintointegervector  in      flag              read into integervector
//   dimintegervector       in      8-byte scalar     declared size of integervector
//   integervector          out     dimintegervector  integer destination
//   integervectorstartpos  in      8-byte scalar     position of the first value read
//   expsizearray           in      15 sizes          expected size of each dimension (1 where none)
//   report                 in      flag              echo the read
//   lname                  out     text field        long name of the header
//   thishabasicinfo        out     record            basic information of the header
//   thishasetandeltinfo    out     record            set and element information (its stel replaced)
//   readse                 in      flag              also fill the older arrays below
//   acdmkn                 out     flag              the number of arguments is known
//   acdim                  out     scalar            number of arguments
//   csname                 out     text field        coefficient name
//   stknow                 out     flag              the set information is known
//   rdstnm                 out     15 texts          set name of each argument
//   stno                   out     array of 15       1, 2, 3, ...: the argument's own position
//   rdelst                 out     15 texts          status of each argument ("k", "u" or "e")
//   elno                   out     array of 15       element number of each argument
//   rdelad                 out     array of 15       element address of each argument in stel
//   mmel                   in      scalar            capacity of stel
//   dname2                 in      text              unused here: the name of mmel; the conversion is given "MMEL"
//   stel                   out     mmel texts        element names, one name a text
//   argeltnamearray        out     15 texts          element name of each argument
//   errmes                 in-out  status text       handed to the reads; its text names a failed allocation
void grdivce(std::int32_t readunit, std::string_view header, bool readintosinglevector,
             std::int64_t dimsinglevector, std::span<float> singlevector, std::int64_t singlevectorstartpos,
             bool readintodoublevector, std::int64_t dimdoublevector, std::span<double> doublevector,
             std::int64_t doublevectorstartpos, bool readintointegervector, std::int64_t dimintegervector,
             std::span<std::int32_t> integervector, std::int64_t integervectorstartpos,
             const std::array<std::int32_t, 15>& expsizearray, bool report, krrun::field_ref lname,
             krbas1_procedures::tphabasicinfo& thishabasicinfo,
             krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, bool readse, bool& acdmkn,
             std::int32_t& acdim, krrun::field_ref csname, bool& stknow, std::span<std::string> rdstnm,
             std::span<std::int32_t> stno, std::span<std::string> rdelst, std::span<std::int32_t> elno,
             std::span<std::int32_t> rdelad, std::int32_t mmel, std::string_view dname2,
             std::span<std::string> stel, std::span<std::string> argeltnamearray, termination::status_ref errmes);

// grdivce into a 4-byte or 8-byte real vector, without the labelling (its
// records and older arrays are its own and dropped). Routine tag "GRDVC ".
void grdvc(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int64_t dimsinglevector,
           std::span<float> singlevector, std::int64_t singlevectorstartpos, bool readintodoublevector,
           std::int64_t dimdoublevector, std::span<double> doublevector, std::int64_t doublevectorstartpos,
           const std::array<std::int32_t, 15>& expsizearray, bool report, krrun::field_ref lname,
           termination::status_ref errmes);

// Reads from the real header `header` (4- or 8-byte, with full set and element
// labelling) the slice of element `element` (matched without trailing blanks,
// ignoring ASCII letter case): the values whose index in the dimension where
// the element stands is that element, in stored order, into
// array(arrst), array(arrst+1), ... (array's declared size dimarr).
//   slicedim (in/out): with knowslicedim the only dimension searched; out, the
//     dimension where the element was found;
//   nels: the sizes of the slice (1 up to maxdim beyond the header's dimensions);
//   lname: the header's long name;
//   sliceok: the slice was read; okbutnotroomtoread: the element was found but
//     the slice does not fit array from arrst on (nothing read);
//   mes: blank, or why no slice was read.
// Makes no stop of its own (a header the unit does not hold stops in the file
// layer). dname, report and errmes have no effect. Routine tag "GTRSLC".
void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::string_view dname,
            std::int32_t arrst, std::span<std::int32_t> nels, std::int32_t maxdim, krrun::field_ref lname,
            bool report, bool& sliceok, bool& okbutnotroomtoread, krrun::field_ref mes,
            termination::status_ref errmes);
