// Counting the extra model-language statements of the Command file (xfile,
// xset, xsubset, xwrite, xdisplay, xtransfer) so that the model tables can be
// sized for them before they are parsed.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "tables/krcm.h"

// Counts the statements of each kind that are not yet taken: nexfl files,
// nexst sets, nexss subsets (including those each xset statement may add),
// nexwr writes, nexds displays, nextr transfers, and nexig their sum. All are
// 0 without a Command file (iscmdf false). The store is passed as to the
// statement-access routines; statements are not marked taken. debg holds
// the debug switches 1..mmdebg (debg[0] is switch 1); with switch 81 on the
// counts are printed.
void qgcexs(bool iscmdf, const krcm::cmf_store& cm, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss,
            std::int32_t& nexwr, std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr,
            std::int32_t mmdebg, std::span<const std::int32_t> debg,
            termination::status_ref errmes);
