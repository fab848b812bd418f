// Pieces of the equations part of a pass.

#include "model/equations_part.h"

#include "base/install_constants.h"
#include "base/qgdebg.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"

namespace trov::equations_part {

lu_store_sizes first_lu_store_sizes(bool debug71, bool nzshm, std::int32_t stmnz, std::int32_t stmnz1,
                                    std::int32_t stmnz2) {
  const std::int32_t n = debug71 ? 10 : 50000;
  lu_store_sizes s{n, n, n};
  if (!nzshm && stmnz > 0) s = {stmnz, stmnz1, stmnz2};
  return s;
}

void allocate_first_lu_store(bool nzshm, termination::status_ref st) {
  if (qgdebg::is_on(95)) {
    float rmbyte = 0.0f;
    krhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, st);
  }
  const auto& sz = qgstmnz::vars();
  const auto s = first_lu_store_sizes(qgdebg::is_on(71), nzshm, sz.stmnz, sz.stmnz1, sz.stmnz2);
  qgmnz::allmnz2("p", s.mmnz, s.mmnz1, s.mmnz2, st);
  // A store that could not be had ends the run here: the passes cannot go
  // on without it.
  if (st.is_error() || qgmnz::vars().mmnz < 1) {
    termination::error_stop("QGPROG", st.view(), termination::alloc_err_id, 5014);
    return;
  }
}

}  // namespace trov::equations_part
