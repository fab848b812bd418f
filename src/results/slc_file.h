// The SLC (Solution Coefficients) file and, in runs without a simulation,
// the CVL (Coefficient Values) file on the same unit (qgwacv): the version,
// the sets, the tables of reads and coefficients, and the values of every
// coefficient under its number ("0001" ...), or, for the updated values of
// post-sim pass 1, under a letter and three digits (slc_value_header).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace slc_file {

// The header of coefficient csno: four digits, or with letter a letter for
// csno div 1000 ("U" .. "[" for 0 .. 6, "A" .. "Q" for 7 .. 23, "T" for 24)
// and csno mod 1000 in three digits. A csno of 25000 or more with letter stops with "E-Not enough headers" (internal
// error, tag "QGWACV"); it ends the run.
std::string slc_value_header(std::int32_t csno, bool letter, termination::status_ref errmes);

// stssact "all", "notstss", "juststss" or "none"; acttp "slc" or "top" (the
// SLC file, or the CVL file when no SLC file is open and wrcvl is set),
// "udc" (the UDC file on udcun), "avc" (the top part of the AVC file on
// avcun; in post-sim pass 3 also its post-sim coefficients) or "udctmp" (a
// temporary UDC file of calculation kmstsl, named after udcfil with the
// suffix ".uc5" to ".uc7", made and closed within the call). numucs: the
// coefficients of the UDC and AVC files. The CVL file and a temporary UDC
// file are closed at once; the SLC and UDC files after the last post-sim
// pass. Tag "QGWACV". Its stops: "E-Unexpected STSSACT:" and "E-Unexpected ACTTP: ", each followed by the word
// (internal errors, nothing written), "E-Could not open temporary UDC file" (user error, its unit released),
// "E-CSCALC,CSOW mismatch" (internal error, a calculated coefficient that is also read, with the values before it
// written). The stop ends the run.
void qgwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, termination::status_ref errmes);

}  // namespace slc_file
