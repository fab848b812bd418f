// qbrwovc: one statement of the statement table through the expression walker
// in check mode. Apart from the argument-set checks (argument_checks.cpp),
// which the walker calls, so that those checks call no file that calls them.
#include "statements/argument_checks.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "statements/expression_walker.h"
#include "statements/tokens.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace argument_checks {

void qbrwovc(std::int32_t igno, std::int32_t rdunit, std::int32_t rdst, std::int32_t rdend, std::int32_t veskip,
             std::int32_t inskip, termination::status_ref errmes) {
  kr_callinfo::guard guard("QBRWOVC");
  const auto& q = qbqgcom1::vars();
  const std::string keep(static_cast<std::size_t>(std::max(q.mmnvc, 0)), 'k');
  const std::string kind(q.igtp && igno >= 1 && igno <= static_cast<std::int32_t>(q.igtp->size())
                             ? table_store::at(q.igtp, igno).trimmed()
                             : std::string_view());
  expression_walker::walk_args a;
  a.caller = "qorva";
  a.igno = igno;
  a.igtype = kind;
  a.rdunit = rdunit;
  a.checkargsareasexpected = true;
  a.checkfixaction = "check";
  a.rdst = rdst;
  a.rdend = rdend;
  a.vkeep = keep;
  a.dzfat = true;
  a.veskip = veskip;
  a.inskip = inskip;
  a.findaritherrorexp = false;
  a.aritherrortype = " ";
  expression_walker::walk_results r;
  expression_walker::qbrwov2(a, tokens::model_view::from_tables(), r, errmes);
}

}  // namespace argument_checks
