// Headers of a Header Array file as JSON, read through the program's reader.
#include "tools/har_json/har_json.h"

#include <algorithm>
#include <optional>

#include "base/m_list.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har_array/char_headers.h"
#include "har_array/partial_access.h"

namespace har_json {

using json = nlohmann::json;

// Looks up the header's type code and sizes first, since these choose between two readers: getcvn
// for the character types, getv3hace for the rest. The unit must already be open on the file.
json read_header(std::int32_t unit, const std::string& hdr) {
  std::string st(70, ' ');
  krbas1_procedures::tphabasicinfo basic;
  krbas1_procedures::tphasetandeltinfo info;
  kr_header_interface::translate_header_info(unit, m_str::str(hdr), std::nullopt, &basic, &info);
  const std::string type(basic.datatype.trimmed());
  json j;
  std::vector<std::int64_t> dims;
  // Starting from 1, a header without dimensions counts as one value; sizes 2 and 3 give 6.
  std::int64_t n = 1;
  for (std::int32_t d = 0; d < basic.numdims; ++d) {
    dims.push_back(basic.sizearrayi8[static_cast<std::size_t>(d)]);
    n *= dims.back();
  }
  std::string lname(70, ' ');
  // Characters as 1C records (version 1) or as string objects (version 3).
  if (type == "1C" || type == "cl" || type == "ce") {
    const std::int64_t len = basic.stringlength;
    std::vector<char> chars(static_cast<std::size_t>(std::max<std::int64_t>(1, dims.empty() ? 1 : dims[0] * len)), ' ');
    const auto count = static_cast<std::int32_t>(dims.empty() ? 1 : dims[0]);
    std::int32_t nread = 0, chl = 0;
    getcvn(unit, hdr, chars, static_cast<std::int32_t>(len), count, 1, nread, chl, lname, st);
    std::vector<std::string> v;
    for (std::int32_t k = 0; k < nread; ++k) {
      // The strings lie end to end, len characters each: with len 12, string 1 takes characters 12
      // to 23. For an all-blank string the search returns npos, and adding 1 wraps to 0, so the
      // whole string is erased.
      std::string s(chars.begin() + k * len, chars.begin() + (k + 1) * len);
      s.erase(s.find_last_not_of(' ') + 1);
      v.push_back(s);
    }
    // The size reported is the number of strings read, not the one in the header's information.
    j["type"] = "c";
    j["stored_type"] = type;
    j["dims"] = {nread};
    j["values"] = v;
    return j;
  }
  partial_access::read_request q;
  q.readunit = unit;
  q.header = hdr;
  // Equal sizes in both arrays ask for the whole header.
  for (std::size_t d = 0; d < dims.size(); ++d) q.dimarray[d] = q.hmtoreadarray[d] = dims[d];
  // At least one element, even where a zero dimension makes n 0; the resize after the read cuts it
  // back to n.
  std::vector<float> f(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
  std::vector<std::int32_t> iv(f.size());
  const bool integer = type == "2I";
  if (integer) {
    q.readintoint = true;
    q.intarr = iv;
  } else {
    q.readintosingle = true;
    q.singlearr = f;
  }
  std::int32_t nd = 0;
  std::string ln(1024, ' ');
  partial_access::getv3hace(q, partial_access::read_results{ln, nd, info, basic}, st);
  f.resize(static_cast<std::size_t>(n));
  iv.resize(static_cast<std::size_t>(n));
  j["type"] = integer ? "i" : "r";
  j["stored_type"] = type;
  j["dims"] = dims;
  if (integer) {
    j["values"] = iv;
  } else {
    j["values"] = f;
  }
  return j;
}

std::vector<std::string> headers(std::int32_t unit) {
  kr_list_str::list_str list;
  har_files::get_headers_on_file(unit, list);
  std::vector<std::string> out;
  // The list counts from 1. Each name is copied, so the result outlives the list.
  for (std::int32_t k = 1; k <= kr_list_str::list_str_size(list); ++k) {
    out.push_back(std::string(kr_list_str::list_str_get(list, k).view()));
  }
  return out;
}

}  // namespace har_json
