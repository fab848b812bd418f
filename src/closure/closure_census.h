// What the Command file says about the closure, the shocks and the subtotals
// before anything is read: qgclos tells whether there are closure and shock
// statements at all and whether the shocks need values of the model (levels
// values or coefficients), so that the main program knows when to read them;
// qgcsbt counts the "subtotal" statements, so that the subtotal columns can
// be sized. Neither leaves a statement marked as taken.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "tables/krcm.h"

namespace closure_census {

// doclos: a closure statement exists; doshck: a shock statement exists;
// isfnlv: the shocks can only be read once the coefficients have values.
void qgclos(bool& doclos, bool& doshck, bool& isfnlv, const krcm::cmf_store& cm, termination::status_ref errmes);

// The number of "subtotal" statements (0 without a Command file or when the
// run does not simulate).
void qgcsbt(bool iscmdf, bool pgdsim, const krcm::cmf_store& cm, std::int32_t& nsubto, std::int32_t mmdebg,
            std::span<const std::int32_t> debg, termination::status_ref errmes);

}  // namespace closure_census
