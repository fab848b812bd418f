// Prints the values of one real, integer or character header of a Header
// Array file, one value a line (reals to 9 significant digits; first index
// fastest, whatever the header's shape; strings without their trailing
// blanks), for the whole-program checks; or writes every header of the file
// to a JSON file (tools/har_json/har_json.h). Test equipment.
//   har_values FILE HEADER
//   har_values FILE HEADER --labels   (the long name, the coefficient name
//                                      and each dimension's set and elements,
//                                      "(none on this file)" for what the
//                                      header was written without;
//                                      for a dimension fixed at one element,
//                                      "SET: element NAME, position N")
//   har_values --json OUT FILE
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/process_args.h"
#include "base/stop.h"
#include <algorithm>
#include <array>

#include "har_array/char_headers.h"
#include "har_array/header_queries.h"
#include "har_array/partial_access.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tools/har_json/har_json.h"

#include <fstream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  const bool to_json = argc == 4 && std::string(argv[1]) == "--json";
  const bool labels = argc == 4 && std::string(argv[3]) == "--labels";
  if (argc != 3 && !to_json && !labels) {
    std::fprintf(stderr, "usage: har_values FILE HEADER [--labels] | har_values --json OUT FILE\n");
    return 2;
  }
  process_args::set(std::vector<std::string>{});
  try {
    std::string st(70, ' ');
    std::int32_t unit = 0;
    krunit("new", unit, st);
    bool ok = false;
    const char* file = to_json ? argv[3] : argv[1];
    opflpn(unit, file, "old", "header", ok, st);
    if (!ok) {
      std::fprintf(stderr, "cannot open %s\n", file);
      return 1;
    }
    if (to_json) {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& h : har_json::headers(unit)) out[h] = har_json::read_header(unit, h);
      std::ofstream o(argv[2]);
      o << out.dump() << "\n";
      if (!o) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
      }
      return 0;
    }
    char tp = ' ';
    std::int32_t ndim = 0, total = 0;
    std::array<std::int32_t, 15> dims{};
    hahmd7(unit, argv[2], true, false, false, ' ', tp, ndim, dims, total, st);
    if (tp == 'c') {
      // A character header: its strings, one a line, without trailing blanks.
      constexpr std::int32_t width = 512;
      std::vector<char> text(static_cast<std::size_t>(std::max(total, 1)) * width, ' ');
      std::int32_t nsread = 0, chl = 0;
      std::string lname(70, ' ');
      getcvn(unit, argv[2], text, width, std::max(total, 1), 1, nsread, chl, krrun::field_ref(lname), st);
      if (labels) {
        const std::string lng(fixed_text::trim_right(lname));
        std::printf("long: %s\n", lng.empty() ? "(none on this file)" : lng.c_str());
        return 0;
      }
      for (std::int32_t k = 0; k < nsread; ++k) {
        std::string one(text.begin() + k * width, text.begin() + (k + 1) * width);
        one.erase(one.find_last_not_of(' ') + 1);
        std::printf("%s\n", one.c_str());
      }
      return 0;
    }
    const bool integers = tp == 'i';
    std::vector<float> v(static_cast<std::size_t>(std::max(total, 1)));
    std::vector<std::int32_t> iv(v.size());
    partial_access::read_request req;
    req.readunit = unit;
    req.header = argv[2];
    for (std::size_t d = 0; d < 15; ++d) {
      req.dimarray[d] = req.hmtoreadarray[d] = d < static_cast<std::size_t>(ndim) ? std::max(dims[d], 1) : 1;
    }
    if (integers) {
      req.readintoint = true;
      req.intarr = iv;
    } else {
      req.readintosingle = true;
      req.singlearr = v;
    }
    std::string lname(70, ' ');
    std::int32_t ndimf = 0;
    krbas1_procedures::tphasetandeltinfo seinfo{};
    krbas1_procedures::tphabasicinfo basic{};
    partial_access::getv3hace(req, partial_access::read_results{lname, ndimf, seinfo, basic}, st);
    if (labels) {
      // A header written without them (mkdb's data bases) says so, rather
      // than printing empty lines.
      constexpr const char* none = "(none on this file)";
      const std::string lng(fixed_text::trim_right(lname));
      const std::string coef(fixed_text::trim_right(seinfo.csname.view()));
      std::printf("long: %s\n", lng.empty() ? none : lng.c_str());
      std::printf("coefficient: %s\n", coef.empty() ? none : coef.c_str());
      if (!seinfo.setinfoknown) std::printf("sets: %s\n", none);
      const auto len = static_cast<std::size_t>(std::max(seinfo.lenstringsinstel, 0));
      for (std::int32_t d = 0; seinfo.setinfoknown && d < ndim; ++d) {
        const auto k = static_cast<std::size_t>(d);
        std::string line(fixed_text::trim_right(seinfo.setnames[k].view()));
        line += ":";
        if (seinfo.argstatus[k] == 'k' && seinfo.stel && len > 0) {
          for (std::int32_t e = 0; e < dims[k]; ++e) {
            const auto at = (static_cast<std::size_t>(seinfo.argelad[k]) - 1 + static_cast<std::size_t>(e)) * len;
            if (at + len > seinfo.stel->size()) break;
            line += " " + std::string(fixed_text::trim_right(std::string_view(seinfo.stel->data() + at, len)));
          }
        } else if (seinfo.argstatus[k] == 'e') {
          // A dimension fixed at one element: its name as stored among the
          // strings and its position in the set.
          std::string name = "?";
          const auto at = (static_cast<std::size_t>(std::max<std::int64_t>(seinfo.argelad[k], 1)) - 1) * len;
          if (seinfo.stel && len > 0 && seinfo.argelad[k] >= 1 && at + len <= seinfo.stel->size()) {
            name = std::string(fixed_text::trim_right(std::string_view(seinfo.stel->data() + at, len)));
          }
          line += " element " + name + ", position " + std::to_string(seinfo.argelno[k]);
        }
        std::printf("%s\n", line.c_str());
      }
      return 0;
    }
    for (std::int32_t k = 0; k < total; ++k) {
      if (integers) {
        std::printf("%d\n", iv[static_cast<std::size_t>(k)]);
      } else {
        std::printf("%.9g\n", v[static_cast<std::size_t>(k)]);
      }
    }
  } catch (const termination::run_stop& stop) {
    return stop.status == 0 ? 1 : stop.status;
  }
  return 0;
}
