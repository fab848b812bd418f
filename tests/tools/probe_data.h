// The data of a routine probe's request in trov's tables and storage (test
// equipment shared by formula_probe and submatrix_probe):
//   {"sizes": {"SET": n}, "maps": {"SUBSET": [positions in the big set]},
//    "values": {"COEF": [values, first index fastest]}}
// Sets not given have no elements, coefficients not given are zero, and
// values beyond a coefficient's array are left out. Also the first arithmetic
// error of a routine as the probes write it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "diagnostics/aritherror.h"
#include "model/storage_registry.h"
#include "support/trov_storage_fixture.h"

namespace trov_probe {

inline void use_request_data(const nlohmann::json& req) {
  std::map<std::int32_t, std::int32_t> sizes;
  for (const auto& [k, v] : req.at("sizes").items()) sizes[std::stoi(k)] = v.get<std::int32_t>();
  std::map<std::int32_t, std::vector<std::int64_t>> maps;
  for (const auto& [k, v] : req.at("maps").items()) maps[std::stoi(k)] = v.get<std::vector<std::int64_t>>();
  trov_test::use_sets(sizes, maps);
  for (const auto& [k, v] : req.at("values").items()) {
    auto* slot = model_storage::coefficient_slot(std::stoi(k));
    if (slot == nullptr || !slot->exists) continue;
    const std::size_t n = std::min(v.size(), std::max(slot->real_values.size(), slot->int_values.size()));
    for (std::size_t i = 0; i < n; ++i) {
      if (slot->type == model_storage::element::real) {
        slot->real_values[i] = v[i].get<float>();
      } else {
        slot->int_values[i] = v[i].get<std::int32_t>();
      }
    }
  }
}

// The first arithmetic error of a routine (code ier, 0 for none) from the
// arithmetic-error record: code, division or logarithm number, operands and
// the active indices as [name, set, position]; null for none.
inline nlohmann::json error_record(std::int32_t ier) {
  if (ier == 0) return nullptr;
  const auto& a = aritherror::vars();
  nlohmann::json e{{"code", ier}, {"num", a.errorrval1}, {"den", a.errorrval2}};
  if (ier == 32) {
    e["log"] = a.errorlogeno;
  } else {
    e["div"] = a.errordivno;
  }
  nlohmann::json idx = nlohmann::json::array();
  for (std::int32_t k = 1; k <= a.numactiveind; ++k) {
    idx.push_back(nlohmann::json::array({std::string(a.errorindname[k].trimmed()), a.errorindsetno[k], a.errorindval[k]}));
  }
  e["indices"] = idx;
  return e;
}

}  // namespace trov_probe
