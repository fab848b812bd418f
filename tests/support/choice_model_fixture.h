// A small model's set, subset and variable tables for the tests of component
// choices:
//   sets     1 COM (c1 c2 c3), 2 REG (usa eu), 3 C2 (c2), 4 ONE (o1),
//            5 C23 (c2 c3);  C2 and C23 are declared subsets of COM.
//   variables 1 x(COM,REG) 6, 2 p(COM) 3, 3 y (macro) 1, 4 z(REG) 2,
//            5 big(ONE,..,ONE) with 8 arguments 1, 6 w(COM,REG) 6.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "closure/component_statements.h"

namespace test_support {

struct choice_model {
  std::vector<std::string> stnam = {"COM", "REG", "C2", "ONE", "C23"};
  std::vector<std::int32_t> ssz = {3, 2, 1, 1, 2};
  std::vector<std::int32_t> elad = {1, 4, 6, 7, 8};
  std::vector<std::string> stel = {"c1", "c2", "c3", "usa", "eu", "c2", "o1", "c2", "c3"};
  std::vector<char> sttp = {'n', 'n', 'n', 'n', 'n'};
  std::vector<std::string> stelst = {"k", "k", "k", "k", "k"};
  std::vector<std::int32_t> ssltsn = {3, 5};
  std::vector<std::int32_t> ssbgsn = {1, 1};
  std::vector<std::int64_t> ssmpst = {1, 2, 4};
  std::vector<std::int64_t> ssios = {0, 0};
  std::vector<std::int64_t> ssmp = {2, 2, 3};
  std::vector<std::string> vcnam = {"x", "p", "y", "z", "big", "w"};
  std::vector<std::string> vclvn = {"xlev", "plev", "ylev", "zlev", "biglev", "wlev"};
  std::vector<std::int32_t> vcnind = {2, 1, 0, 1, 8, 2};
  std::vector<std::int32_t> vcstn = {1, 2, 1, 2, 4, 4, 4, 4, 4, 4, 4, 4, 1, 2};
  std::vector<std::int32_t> vectle = {6, 3, 1, 2, 1, 6};

  std::int32_t nvar() const { return static_cast<std::int32_t>(vcnam.size()); }
  std::int32_t ncol() const {
    std::int32_t n = 0;
    for (auto s : vectle) n += s;
    return n;
  }

  component_statements::model_tables tables() const {
    return component_statements::model_tables{
        .numst = 5, .stnam = stnam, .ssz = ssz, .elad = elad, .stel = stel, .sttp = sttp, .stelst = stelst,
        .numss = 2, .ssltsn = ssltsn, .ssbgsn = ssbgsn, .ssmpst = ssmpst, .ssios = ssios, .ssmp = ssmp,
        .numvc = nvar(), .vcnam = vcnam, .cvclvn = vclvn, .vcnind = vcnind, .vcstn = vcstn};
  }
};

inline bool contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

}  // namespace test_support
