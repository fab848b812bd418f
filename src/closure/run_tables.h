// The set, element, subset and variable-argument tables of the run, seen as
// the closure and shock statements need them (component_statements::
// model_tables) for the variables of the condensed system. After the
// preliminary pass the sets, their elements and the subset maps are in the
// model tables (qbqgcom1, mvinc3, mvinc6) and the condensed variables with
// their argument sets in mvinc1; run_tables puts views over them together, so
// that a statement like "exogenous x(COM,"north") ;" can be worked out.
//
// The views point into the tables themselves: a run_tables is built where
// it is used, after the tables are filled, and dropped before they change.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "closure/component_statements.h"
#include "textnum/krdup1.h"

namespace closure_run_tables {

// The subset relations that argument lists can use now, from the run's
// subset table: ssltsn and ssbgsn receive every subset's smaller and bigger
// set, 0 for a subset of the post-sim part whose map is not built yet (the
// post-sim job builds it). False when a subset outside the post-sim part has
// no map, or the subset tables or maps are not there.
bool settled_subsets(std::vector<std::int32_t>& ssltsn, std::vector<std::int32_t>& ssbgsn);

class run_tables {
 public:
  // Looks at the run's tables; tables() is null when the set or condensed
  // variable tables are not there.
  run_tables();
  run_tables(const run_tables&) = delete;
  run_tables& operator=(const run_tables&) = delete;

  const component_statements::model_tables* tables() const { return have_ ? &t_ : nullptr; }
  // The subset maps are built, so that argument lists with subsets and
  // elements can be worked out: every subset of the run has its map, but for
  // those of the post-sim part, which their statements settle only after the
  // simulation. Those are left out of the subset relations seen here (no
  // closure, shock or subtotal statement can reach through them).
  bool subset_maps() const { return maps_; }

 private:
  // The status letters of the sets ("k" known elements), one-letter names.
  struct letters {
    std::span<const char> s;
    std::size_t size() const { return s.size(); }
    std::string_view operator[](std::size_t i) const { return std::string_view(&s[i], 1); }
  };

  bool have_ = false;
  bool maps_ = false;
  std::span<const fixed_text::text<12>> stnam_, stel_, cvclvn_;
  std::span<const fixed_text::text<15>> cvcnam_;
  // The smaller and bigger set of every subset, 0 for a post-sim subset
  // whose map is not built yet.
  std::vector<std::int32_t> ssltsn_, ssbgsn_;
  letters stelst_;
  component_statements::model_tables t_;
};

}  // namespace closure_run_tables
