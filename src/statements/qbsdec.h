// Module qbsdec: the read position of the statement reader
// (statements/statement_reader.h), the position saved by qbssrp and the
// error flags of the current statement.
#pragma once

#include "tables/krcm.h"

namespace qbsdec {
struct qbsdec_state {
  std::int32_t rdcpos = 0;  // position of the last character read
  std::int32_t stcpos = 0;  // the position saved by qbssrp
  bool stok = false;        // a saved position is held
  std::int32_t rdlno = 0;   // line number handed to the reporters (0 here)
  bool krok = true;         // no error so far in the current statement
  bool krsyok = true;       // no syntax error so far in the current statement
  std::int32_t nsyer = 0, nsmer = 0;  // syntax and semantic errors reported
  char currentpostsim = 'n';          // the statement being parsed is a post-sim one
  char dfpostsim = 'n';               // post-sim flag given to the statements that follow
  bool rqszub = false;
};
qbsdec_state& vars();
}  // namespace qbsdec
