// What the two homogeneity reports share: the set and element labelling
// of their headers (one header per equation block or variable, each
// dimension labelled with the set of one of its arguments), their report
// files and the lines of their tables of nonzero metrics. The model tables
// keep the argument sets of all blocks (or all variables) in one list of set
// numbers; krreinf turns the
// stretch of one block or variable into the per-dimension arrays that the
// Header Array writers take, and fills the dimensions after its arguments
// with neutral values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// A labelled header of a report file: the single-precision values (column
// after column) of ndims dimensions with the sizes, set names, statuses and
// element addresses of `dims`, the coefficient name csname, the element names
// stel (12 characters each) and the long name; echoed when report.
struct labelled_header {
  std::string_view header;
  std::span<const float> values;
  std::int32_t ndims = 0;
  header_dimensions dims;
  std::string_view csname;
  const std::vector<char>& stel;
  std::string_view lname;
  bool report = false;
};

// Writes h as header h.header of the Header Array file on unit.
void write_labelled(std::int32_t unit, const labelled_header& h, termination::status_ref errmes);

// Takes a unit and opens the new Header Array file fname on it (an existing
// file of that name is replaced). False when it cannot be opened: the run
// stops under `tag` with "E-Could not open output HA file" (user error).
bool open_report_file(std::string_view fname, std::string_view tag, std::int32_t& unit,
                      termination::status_ref errmes);

// The 12-character entries of an element-name table, one after another.
void append_elements(std::vector<char>& stel, std::string_view name);

// The variables of the solved system (condensed or backsolved) whose VPQ
// type is unspecified ("u"), under their heading; nothing when there are none.
void list_unspecified_types();

// A heading: the text between `left` and `right` characters c.
std::string framed(std::size_t left, std::string_view text, std::size_t right, char c = '-');

// The rule under the column heading of a table of nonzero metrics, and one
// line of it: the name (cut to 15), the metric in the default real format,
// count "/" size, and the component. Its "|" stand at 21, 42 and 64.
std::string table_rule();
std::string table_line(std::string_view name, float metric, std::int32_t count, std::int32_t size,
                       std::string_view component);

}  // namespace report_labels
