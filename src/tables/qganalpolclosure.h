// COMMON qganalpolclosure: whether the run creates the SLC and SL4 files for
// the analysis of its policy closure ("simulation = policy-closure-analyse ;").
#pragma once

namespace qganalpolclosure {

struct qganalpolclosure_state {
  bool analysepolclosure = false;
};

qganalpolclosure_state& vars();

}  // namespace qganalpolclosure
