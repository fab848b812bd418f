// One header of an open Header Array file as JSON, for the test tools:
// {"type": "r"|"i"|"c", "stored_type": the file's type code, "dims": [...],
//  "values": [...]} (values first index fastest; a character header's values
// are its strings, trailing blanks cut). Test equipment.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace har_json {

nlohmann::json read_header(std::int32_t unit, const std::string& header);

// The names of the headers on the file, in file order.
std::vector<std::string> headers(std::int32_t unit);

}  // namespace har_json
