// The refusal of options that automatic accuracy cannot be combined with
// (qgcaa).

#include "multistep/accuracy_options.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"

namespace accuracy_options {
namespace {
constexpr std::string_view tag = "QGCAA";

// Prints the explanation before raising the stop, so the text comes ahead of the status. It gives
// nothing back, so a caller with further tests to make has to return by itself.
void refuse(std::string_view explanation, std::string_view status, termination::status_ref errmes) {
  kr_output::kr_to_out_1("t", 0, std::string(explanation));
  termination::status_stop(tag, status, termination::user_err_id, errmes);
}
}  // namespace

void qgcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool usoebc, bool extuf, bool doud,
           std::string_view sup, std::string_view ssl, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  (void)usoebc;
  (void)extuf;
  // The tests run in a fixed order and the first hit wins: with usenwt and lowmem both true, just
  // the Newton message appears.
  if (usenwt) {
    refuse(R"(\\n %% Automatic accuracy cannot be used with Newton's method.)", "E-Aut acc and Newton incompatible",
           errmes);
    return;
  }
  if (lowmem || scshm || ndewk || ucshm) {
    refuse(R"(\\n %% Automatic accuracy cannot be used with \\n low memory options LMC,ECS,SCS,UCS.)",
           "E-Aut acc and low memory options incompatible", errmes);
    return;
  }
  if (!doud) {
    refuse(R"(\\n %% Automatic accuracy cannot be used when not doing final updates.)",
           "E-Aut acc and NUD incompatible", errmes);
    return;
  }
  // The comparison is exact: "N" or a padded "n " counts as a choice and is refused. Being the
  // last test, it needs no return.
  if (sup != "n" || ssl != "n") {
    refuse(R"(\\n %% Automatic accuracy cannot be used when SUP or SSL are selected.)",
           "E-Aut acc and SUP,SSL incompatible", errmes);
  }
}

}  // namespace accuracy_options
