// Result-column tables for the multi-step tests: variables without arguments
// (one component each unless given), each of its own type letter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "multistep/result_columns.h"

namespace test_support {

struct result_vars {
  std::vector<std::int32_t> ncp, nin, stn{0}, ssz{0}, elad{0};
  std::vector<char> tp;
  std::vector<fixed_text::text<15>> nam;
  std::vector<char> stelst{'u'};
  std::vector<fixed_text::text<12>> stel{""};

  // types: one letter per variable; names v1, v2, ...
  explicit result_vars(const std::string& types, std::vector<std::int32_t> components = {}) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      tp.push_back(types[i]);
      ncp.push_back(components.empty() ? 1 : components[i]);
      nin.push_back(0);
      nam.emplace_back("v" + std::to_string(i + 1));
    }
  }
  std::int32_t columns() const {
    std::int32_t n = 0;
    for (auto c : ncp) n += c;
    return n;
  }
  result_columns::tables tables() const {
    result_columns::tables t;
    t.numbvc = static_cast<std::int32_t>(tp.size());
    t.bvcncp = ncp;
    t.bvctp = tp;
    t.bvcnam = nam;
    t.bvcnin = nin;
    t.bvcstn = stn;
    t.dbvcsn = 1;
    t.mmnst = 1;
    t.stelst = stelst;
    t.ssz = ssz;
    t.elad = elad;
    t.mmel = 1;
    t.stel = stel;
    return t;
  }
};

}  // namespace test_support

namespace test_support {

// Two variables over one numbered set of n elements (labels "v1(5)"): more
// components than a walk over the columns covers between two looks at the
// floating-point flags.
struct long_vars {
  std::int32_t n;
  std::vector<std::int32_t> ncp, nin{1, 1}, stn{1, 1}, ssz, elad{1};
  std::vector<char> tp{'p', 'c'};
  std::vector<fixed_text::text<15>> nam{"v1", "v2"};
  std::vector<char> stelst{'n'};
  std::vector<fixed_text::text<12>> stel;
  explicit long_vars(std::int32_t elements)
      : n(elements), ncp{elements, elements}, ssz{elements}, stel(static_cast<std::size_t>(elements)) {}
  std::int32_t columns() const { return 2 * n; }
  result_columns::tables tables() const {
    result_columns::tables t;
    t.numbvc = 2;
    t.bvcncp = ncp;
    t.bvctp = tp;
    t.bvcnam = nam;
    t.bvcnin = nin;
    t.bvcstn = stn;
    t.dbvcsn = 2;
    t.mmnst = 1;
    t.stelst = stelst;
    t.ssz = ssz;
    t.elad = elad;
    t.mmel = n;
    t.stel = stel;
    return t;
  }
};

}  // namespace test_support
