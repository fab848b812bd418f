// The set and element labelling of the homogeneity reports' headers: one
// header per equation block or variable, each dimension labelled with the set
// of one of its arguments. The model tables keep the argument sets of all
// blocks (or all variables) in one list of set numbers; krreinf turns the
// stretch of one block or variable into the per-dimension arrays that the
// Header Array writers take, and fills the dimensions after its arguments
// with neutral values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace report_labels {

// The per-dimension arrays of one header (all of one length, the callers' 15).
struct header_dimensions {
  std::span<std::int32_t> hadimsizes;
  std::span<fixed_text::text<40>> hasetnames;
  std::span<std::int32_t> hasetnumbers;
  std::span<char> haelementstatus;
  std::span<std::int32_t> haelementaddress;
  std::span<std::int32_t> haelementnumbers;
};

// The sets of the model tables: size, name, element status ("k" names known,
// "u" unknown) and the position of the first element in the element-name
// table, by set number (from 1).
struct set_tables {
  std::span<const std::int32_t> setsizearray;
  std::span<const fixed_text::text<12>> setnamearray;
  std::span<const char> setelementstatusarray;
  std::span<const std::int32_t> setelementaddressarray;
};

// Dimension i (1..acdim) takes set setnoarray(setstartpos + i - 1): its size,
// name, status and element address, set number i and element number 0; the
// dimensions after acdim up to dimoutputarrays take size 1, a blank name,
// set number 0, status "u" and 0s. More arguments than output dimensions
// print "ACDIM=..., DimOutputArrays=..." and stop (internal error,
// "E-DimOutputArrays too small"). Tag "KRREINF".
void krreinf(std::int32_t acdim, std::int32_t setstartpos, std::span<const std::int32_t> setnoarray,
             const set_tables& sets, std::int32_t dimoutputarrays, const header_dimensions& out,
             termination::status_ref errmes);

// Writes the single-precision values (column after column) as header
// `header` of the Header Array file on unit: ndims dimensions with the sizes,
// set names, statuses and element addresses of `dims`, the coefficient name
// csname, the element names stel (12 characters each) and the long name;
// echoed when report.
void write_labelled(std::int32_t unit, std::string_view header, std::span<const float> values, std::int32_t ndims,
                    const header_dimensions& dims, std::string_view csname, const std::vector<char>& stel,
                    std::string_view lname, bool report, termination::status_ref errmes);

}  // namespace report_labels
