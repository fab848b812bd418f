// The sets, elements and subsets of a small model put into the run's tables
// (qbqgcom1, mvinc3, mvinc6) as the preliminary pass leaves them: the element
// names set after set in one table, and for every subset its map (the
// position of each of its elements in the enclosing set), found here by name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace test_support {

struct run_set {
  std::string name;
  std::vector<std::string> elements;
};

// subsets: (small set, enclosing set) by name; every element of the small
// set must be one of the enclosing set.
inline void put_run_sets(const std::vector<run_set>& sets,
                         const std::vector<std::pair<std::string, std::string>>& subsets) {
  using text12 = fixed_text::text<12>;
  auto& q = qbqgcom1::vars();
  auto number = [&](const std::string& name) {
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if (sets[s].name == name) return static_cast<std::int32_t>(s + 1);
    }
    return 0;
  };
  std::vector<text12> stnam, stel;
  std::vector<std::int32_t> ssz, stadd;
  for (const auto& s : sets) {
    stnam.emplace_back(s.name);
    ssz.push_back(static_cast<std::int32_t>(s.elements.size()));
    stadd.push_back(static_cast<std::int32_t>(stel.size()) + 1);
    for (const auto& e : s.elements) stel.emplace_back(e);
  }
  q.numst = q.mmnst = static_cast<std::int32_t>(sets.size());
  q.stnam.emplace(stnam);
  q.ssz.emplace(ssz);
  q.stadd.emplace(stadd);
  q.sttp.emplace(sets.size(), 'n');
  q.stelst.emplace(sets.size(), 'k');
  auto& e = mvinc3::vars();
  e.mmel = static_cast<std::int32_t>(std::max<std::size_t>(stel.size(), 1));
  e.stel.emplace(stel);
  e.stel->resize(static_cast<std::size_t>(e.mmel));
  std::vector<std::int32_t> small, big;
  std::vector<std::int64_t> ssmpst, ssios, ssmp;
  for (const auto& [sn, bn] : subsets) {
    const auto& s = sets[static_cast<std::size_t>(number(sn) - 1)];
    const auto& b = sets[static_cast<std::size_t>(number(bn) - 1)];
    small.push_back(number(sn));
    big.push_back(number(bn));
    ssmpst.push_back(static_cast<std::int64_t>(ssmp.size()) + 1);
    ssios.push_back(0);
    for (const auto& el : s.elements) {
      ssmp.push_back(std::find(b.elements.begin(), b.elements.end(), el) - b.elements.begin() + 1);
    }
  }
  ssmpst.push_back(static_cast<std::int64_t>(ssmp.size()) + 1);
  q.numss = q.mmnss = static_cast<std::int32_t>(subsets.size());
  q.ssltsn.emplace(small);
  q.ssbgsn.emplace(big);
  q.ssmpst.emplace(ssmpst);
  q.ssios.emplace(ssios);
  auto& m = mvinc6::vars();
  m.nssmp = static_cast<std::int64_t>(ssmp.size());
  m.dssmp = std::max<std::int64_t>(m.nssmp, 1);
  m.ssmp.emplace(ssmp);
  m.ssmp->resize(static_cast<std::size_t>(m.dssmp));
}

}  // namespace test_support
