// Reading and writing a single-precision real array of up to 7 dimensions,
// or a plain vector, on a text data file or at the terminal (rwr7tx), in the
// layouts "row", "col", "sso" and "sse". The values always pass through a
// work vector; the array region is copied in and out of it in column order.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "textdata/positions.h"

// acttp "r"/"w"; actun the unit (0 the terminal); avch 'a' the region
// arr(s1:s1+n1-1, ...) of an array of declared sizes d, 'v' the vector only;
// knosz the sizes n are known (reading; otherwise they come from the file and
// are returned); vect the work vector of dvect values from vectst on, dvname
// the name of the setting that sizes it; stn / eln the set numbers and fixed
// elements of the arguments for labels (usesei). doneok false when the
// transfer was not done. Tag "RWR7TX".
void rwr7tx(std::string_view acttp, std::int32_t actun, char avch, bool knosz, bool fixdim, std::int32_t csdim,
            const std::array<std::int32_t, 7>& d, std::span<float> arr, const std::array<std::int32_t, 7>& s,
            std::int32_t dvect, std::string_view dvname, std::span<float> vect, std::int32_t vectst,
            std::array<std::int32_t, 7>& n, std::string& dftopt, std::string_view datsep, bool solnfl,
            std::int32_t mcprow, bool neltx, bool usesei, std::string_view csname,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            const textdata::set_tables& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
            std::string_view wrlnm, termination::status_ref errmes);
