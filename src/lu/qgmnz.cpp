// The left-hand-side nonzero store of module qgmnz, its sizing and its
// enlargement on demand (qgsvramnz).

#include "lu/qgmnz.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "lu/lu_common.h"

using lu::out_t;

namespace qgmnz {

namespace {
qgmnz_state g;
const bool registered = run_state::add_reset([] { g = qgmnz_state{}; });


bool try_resize(bool all, std::size_t size) {
  try {
    g.eqcoef.resize(size);
    g.eqrow.resize(size);
    if (all) g.eqcol.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
}  // namespace

qgmnz_state& vars() { return g; }

void set_size(std::int64_t size) {
  std::size_t s = static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
  g.eqcoef.resize(s);
  g.eqrow.resize(s);
  g.eqcol.resize(s);
  std::int32_t s4 = lu::clamp4(size);
  g.mmnz48 = g.mmnz = g.mmnz1 = g.mmnz2 = s4;
}

void qgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int64_t newminvalue,
               bool& reallocnotdone, termination::status_ref errmes) {
  reallocnotdone = false;
  const bool all = dowhich == "3";
  std::int64_t testval = all ? std::min({g.eqcoef.size(), g.eqrow.size(), g.eqcol.size()})
                             : std::min(g.eqcoef.size(), g.eqrow.size());
  if (newminvalue <= 0 || newminvalue > lu::int4_max) {
    errmes.set("E-Negative NewMinValue");
    termination::error_stop("QGSVRAMNZ", "E-Negative NewMinValue", termination::prog_err_id);
    return;
  }
  if (newminvalue <= testval) {
    errmes.set("E-NewMinValue not bigger than TESTVAL");
    termination::error_stop("QGSVRAMNZ", "E-NewMinValue not bigger than TESTVAL", termination::prog_err_id);
    return;
  }
  auto& kb = krbas1::vars();
  const bool analysis = caller == "ma48ag" && kb.compressma48a.trimmed() != "yes";
  if (analysis && !qgdebg::is_on(138) && (g.failedattempts >= 3 || g.enlargements > 3)) {
    kb.compressma48a = "yes";
    out_t(std::string("INFORMATION. ") +
          (g.failedattempts >= 3 ? "Looks like cannot increase MMNZ etc much more"
                                 : "Have increased MMNZ etc a few times before") +
          ". So, \\n     instead of increasing MMNZ etc,\\n " + "   are turning on compression within MA48AG and" +
          "\\n     continuing with the same MMNZ etc values.");
    reallocnotdone = true;
    return;
  }
  std::vector<double> factors{1.0};
  std::string rate(kb.increasemmnzratema48.trimmed());
  if (trymore && rate != "slow") {
    if (rate == "medium") factors = {1.2, 1.1, 1.05, 1.0};
    else if (rate == "fast") factors = {1.3, 1.2, 1.1, 1.0};
    else factors = {1.5, 1.35, 1.15, 1.0};
  }
  for (std::size_t t = 0; t < factors.size(); ++t) {
    double want = static_cast<double>(newminvalue) * factors[t];
    std::int64_t size = std::min<std::int64_t>(static_cast<std::int64_t>(want), lu::int4_max);
    size = std::max(size, newminvalue);
    if (try_resize(all, static_cast<std::size_t>(size))) {
      ++g.enlargements;
      std::int32_t s4 = static_cast<std::int32_t>(size);
      g.mmnz = std::max(g.mmnz, s4);
      g.mmnz1 = std::max(g.mmnz1, s4);
      g.mmnz2 = std::max(g.mmnz2, s4);
      return;
    }
    if (t < 2) ++g.failedattempts;
  }
  if (analysis && !qgdebg::is_on(134)) {
    out_t("\\n %%INFORMATION. Could not increase MMNZ etc because");
    out_t("     of insufficient memory.\\n   Instead turning on compression within MA48AG and\\n ");
    out_t("     continuing with the same MMNZ etc values.");
    kb.compressma48a = "yes";
    reallocnotdone = true;
    return;
  }
  errmes.set("E-Could not increase MMNZ");
  termination::error_stop("QGSVRAMNZ", "E-Could not increase MMNZ", termination::alloc_err_id);
}

}  // namespace qgmnz
