// COMMON qgclospluszeros: whether the run creates the SLC and SL4 files for
// the analysis of its closure instead of solving ("simulation =
// analyse-closure ;").
#pragma once

namespace qgclospluszeros {

struct qgclospluszeros_state {
  bool solnisclosurepluszeros = false;
};

qgclospluszeros_state& vars();

}  // namespace qgclospluszeros
