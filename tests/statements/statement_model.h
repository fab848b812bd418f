// A small model's names for the tests of the token printer and the
// expression walker, and compiled statements written as records by hand.
//
// Coefficients: 1 A(1 arg), 2 B(1), 3 C(0), 4 X(1), 5 MAP(1, a mapping),
// 6 AA(2), 7 ABCDEFGHIJKL(0), 8 a(0), 9 b(0), 10 c(0), 11 x(0).
// Variables: 1 v(1), 2 w(0); number 3 is the zero variable.
// Sets: 1 COM (food, mfg, svc), 2 SET (s1, s2). Indices: 1 i, 2 t, 3 c.
#pragma once

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "statements/tokens.h"

namespace statement_test {

inline const std::string nul(1, '\0');

inline std::vector<tokens::token> stream_of(const std::vector<std::string>& records) {
  std::vector<tokens::token> v;
  for (const auto& r : records) v.emplace_back(r);
  return v;
}

struct small_model {
  std::vector<fixed_text::text<12>> csnam{"A", "B", "C", "X", "MAP", "AA", "ABCDEFGHIJKL", "a", "b", "c", "x"};
  std::vector<std::int32_t> csnind{1, 1, 0, 1, 1, 2, 0, 0, 0, 0, 0};
  std::vector<fixed_text::text<15>> vcnam{"v", "w"};
  std::vector<std::int32_t> vcnind{1, 0, 0};
  std::vector<fixed_text::text<12>> stnam{"COM", "SET"};
  std::vector<char> stelst{'k', 'k'};
  std::vector<std::int32_t> stszub{3, 2};
  std::vector<std::int32_t> stadd{1, 4};
  std::vector<fixed_text::text<12>> stel{"food", "mfg", "svc", "s1", "s2"};
  std::vector<fixed_text::text<12>> innam{"i", "t", "c"};

  tokens::model_view view() const {
    tokens::model_view m;
    m.numcs = static_cast<std::int32_t>(csnam.size());
    m.mmnvc = m.numvc = 2;
    m.numst = 2;
    m.csnam = csnam;
    m.csnind = csnind;
    m.vcnam = vcnam;
    m.vcnind = vcnind;
    m.stnam = stnam;
    m.stelst = stelst;
    m.stszub = stszub;
    m.stadd = stadd;
    m.stel = stel;
    m.innam = innam;
    return m;
  }
};

}  // namespace statement_test
