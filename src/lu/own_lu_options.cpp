// The own LU path's parameters from the Command file.
#include "lu/own_lu_options.h"

#include "cmdfile/cmf_settings.h"
#include "lu/ma50flo.h"

namespace m_ma50flo {

void take_cmf_options() {
  const auto& c = cmf_settings::vars();
  auto& m = vars();
  m.lu_max_search = c.lu_max_search;
  m.lu_eps_col = c.lu_eps_col;
  m.lutreataszero = c.lutreataszero;
  m.lu_max_col_dense = c.lu_max_col_dense;
  m.lu_reuse_u = c.lu_reuse_u;
  m.krluoptimize = c.krluoptimize;
}

}  // namespace m_ma50flo
