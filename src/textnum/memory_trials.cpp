// The memory estimate: how many megabytes the program could still allocate,
// found by trial allocations.
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view tag_krhmem = "KRHMEM";

}  // namespace

namespace install_constants {

bool allocation_trial(std::int64_t bytes_each) {
  // Four arrays obtained one after the other and never written to; a failure
  // is no error.
  const std::int64_t bytes = bytes_each > 0 ? bytes_each : 1;
  void* arrays[narraytouse] = {};
  bool ok = true;
  for (std::int64_t i = 0; i < narraytouse && ok; ++i) {
    arrays[i] = std::malloc(static_cast<std::size_t>(bytes));
    ok = arrays[i] != nullptr;
  }
  for (void* p : arrays) std::free(p);
  return ok;
}

float memory_search(const memory_trial& trial, termination::status_ref errmes) {
  std::int32_t chprl = 4;
  krbnf1("chprl", chprl, errmes);
  const std::int64_t c = chprl;
  const std::int64_t mingap = mingap_bytes / c;

  // Sizes are kept in 8 bytes: the sums of the bisection exceed 4 bytes.
  // Four arrays of reals_each reals, at least one byte each.
  const auto try_size = [&](std::int64_t reals_each) {
    return trial(reals_each * c > 0 ? reals_each * c : 1);
  };

  std::int64_t t = first_trial_bytes / c;
  std::int64_t maxsucc = 0;
  std::int64_t minfail = 0;
  for (;;) {
    const bool ok = try_size(t / narraytouse);
    if (ok && minfail == 0) {
      maxsucc = t;
      if (t == max_trial) minfail = max_trial;
      t = (2 * t > max_trial) ? max_trial : 2 * t;
    } else if (ok) {
      maxsucc = t;
      break;
    } else if (maxsucc > 0) {
      minfail = t;
      break;
    } else {
      minfail = t;
      // Not even the smallest trial succeeds: nothing is allocatable.
      if (t == 0) break;
      t = t / 2;
    }
  }

  if (maxsucc > minfail) {
    errmes.set("E-MAXSUCC,MINFAIL problem");
    termination::error_stop(tag_krhmem, errmes.view(), termination::prog_err_id);
  }
  if (maxsucc != minfail) {
    do {
      t = (maxsucc + minfail) / 2;
      if (try_size((maxsucc + minfail) / (2 * narraytouse))) {
        maxsucc = t;
      } else {
        minfail = t;
      }
    } while (minfail - maxsucc > mingap);
  }
  return static_cast<float>(maxsucc) * static_cast<float>(c) / 1048576.0f;
}

}  // namespace install_constants

void krhmem(std::string_view text, float& rmbyte, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krhmem);
  rmbyte = install_constants::memory_search(install_constants::allocation_trial, errmes);
  std::string number(9, ' ');
  rtoch(rmbyte, 1, number, errmes);
  kr_output::kr_to_out("t", 0, "\\\\n (Are approx ", std::string(fixed_text::trim_right(number)),
                       " Mb of allocatable memory available\\\\n ",
                       std::string(fixed_text::trim_right(text)), ".)");
}
