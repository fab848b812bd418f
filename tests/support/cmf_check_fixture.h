// Runs the Command-file check as the main program does: the lines are put
// into krcm::cmflines, the store is allocated for one statement, qgrcmf makes
// its counting pass, the store is made anew at the counted sizes and qgrcmf
// makes its storing pass. Gives what each pass printed, how it ended, and the
// statements stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmdfile/qgrcmf.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace test_support {

// Puts the lines into krcm::cmflines (allocated with exactly that many lines).
inline void set_cmf_lines(const std::vector<std::string>& lines) {
  std::string errmes(70, ' ');
  const auto n = static_cast<std::int32_t>(lines.size());
  krcm::kralcmfl(n, errmes);
  auto& cm = krcm::vars();
  for (const std::string& line : lines) cm.cmflines->push_back(line);
  cm.numcmflines = n;
}

// The statements of the store, each from cmst(k) to cmen(k); a statement
// without an end position gives an empty text.
inline std::vector<std::string> stored_statements() {
  const auto& cm = krcm::vars();
  std::vector<std::string> out;
  for (std::int32_t k = 1; k <= cm.ncm; ++k) {
    const std::int32_t st = (*cm.cmst)[static_cast<std::size_t>(k - 1)];
    const std::int32_t en = (*cm.cmen)[static_cast<std::size_t>(k - 1)];
    if (st < 1 || en < st) {
      out.emplace_back();
      continue;
    }
    out.emplace_back(cm.cmch->begin() + (st - 1), cm.cmch->begin() + en);
  }
  return out;
}

struct cmf_check_result {
  run_result counting;
  run_result storing;             // untouched when the counting pass stopped
  std::int32_t counted_statements = 0;
  std::int32_t counted_characters = 0;
  std::string errmes;              // status text after the storing pass
  std::vector<std::string> statements;
};

inline cmf_check_result run_cmf_check(const std::vector<std::string>& lines) {
  cmf_check_result r;
  set_cmf_lines(lines);
  std::string errmes(70, ' ');
  krcm::kralcm("p", 1, 1, errmes);
  r.counting = run_captured([&] { qgrcmf(true, errmes); });
  if (r.counting.stopped) return r;
  auto& cm = krcm::vars();
  r.counted_statements = cm.ncm;
  r.counted_characters = (*cm.cmst)[0];
  krcm::kralcm("d", cm.ncm, (*cm.cmst)[0], errmes);
  r.storing = run_captured([&] { qgrcmf(false, errmes); });
  r.errmes = errmes;
  r.statements = stored_statements();
  return r;
}

}  // namespace test_support
