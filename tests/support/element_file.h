// The element work file of the statement parsers and the set executors, as
// the run opens it: a unit from the pool, a direct-access formatted file of
// 52-character records (record n: the 12-character name of element n, then
// its 40-character long name), a new file replacing any old one. Shared by
// the tests and the fuzz targets of the extra statements and the sets.
#pragma once

#include <cstdint>
#include <string>

#include "fileio/fio.h"
#include "startup/unit_pool.h"

namespace test_support {

// The length of a record of the element file.
inline constexpr std::int32_t element_record = 52;

// Takes a new unit from the pool into unit (with the six-character
// description of the run's units) and opens the file at path on it. Returns
// the empty text when the file is open, else why it is not.
inline std::string open_element_file(std::int32_t& unit, const std::string& path,
                                     std::string description = "EL2   ") {
  std::string st(70, ' ');
  krunit("begin", unit, st);
  kruni2("new", unit, description, st);
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::replace;
  spec.access = fio::file_access::direct;
  spec.form = fio::file_form::formatted;
  spec.recl = element_record;
  if (fio::open(unit, spec) != 0) {
    const std::string why = fio::last_message(unit);
    return why.empty() ? "cannot open " + path : why;
  }
  return {};
}

}  // namespace test_support
