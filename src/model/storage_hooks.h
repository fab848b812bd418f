// The routines by which the run reaches the model's storage by number: the
// lookups that point one member of a caller's pointer record at an array, the
// allocation of one coefficient, of all update arrays and of all variables'
// value arrays, their release, and the fixed-name hooks through which the
// library uses them (qgctp, qgutp, qgvtp, qgal1cv2, qgda1c; qgal1c besides),
// the post-sim flags and the label of an equation row.
//
// Each per-number routine hands numbers 1 to 300 to its first half and the
// numbers from 301 to its second; a routine over all arrays of a kind calls
// the first half and then the second.
#pragma once

#include <cstdint>
#include <span>

#include "base/krrun.h"
#include "base/termination.h"
#include "model/storage_registry.h"
#include "tables/qgbas1.h"

namespace model_storage {
using qgbas1::tpcscpointers;
using qgbas1::tpcsvcdpointers;
using qgbas1::tpcsvcipointers;
using qgbas1::tpcsvcrpointers;
using size_table = std::span<const std::int32_t>;
// Fills the storage entries of the model tables' hook table with the hooks
// below.
void install_hooks();
// Makes m the storage model of the registry (when it is not already) and
// fills the hooks: what a model's descriptor installs at start-up.
void install_model_storage(const storage_model& m);
}  // namespace model_storage

// ---- Lookups.
// A number that is no array of the kind stops the lookup with "E-Unexpected
// CSNO" (ssctp, ssutp and their halves) or "E-Unexpected VCNO" (ssvtp and its
// halves), a user error under the routine's own tag ("SSCTP", "SSCTP1", ...);
// it ends the run.
namespace trov_c3 {
void ssctp(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           model_storage::tpcsvcipointers& cvip, model_storage::tpcscpointers& cscp, termination::status_ref status);
}
namespace trov_c31 {
void ssctp1(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            model_storage::tpcsvcipointers& cvip, model_storage::tpcscpointers& cscp, termination::status_ref status);
}
namespace trov_c32 {
void ssctp2(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            model_storage::tpcsvcipointers& cvip, model_storage::tpcscpointers& cscp, termination::status_ref status);
}
namespace trov_u3 {
void ssutp(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           termination::status_ref status);
}
namespace trov_u31 {
void ssutp1(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            termination::status_ref status);
}
namespace trov_u32 {
void ssutp2(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            termination::status_ref status);
}
namespace trov_v3 {
void ssvtp(std::int32_t vcno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           termination::status_ref status);
}
namespace trov_v31 {
void ssvtp1(std::int32_t vcno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            termination::status_ref status);
}
namespace trov_v32 {
void ssvtp2(std::int32_t vcno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
            termination::status_ref status);
}

// ---- Allocation.
// ssal1c: a number outside both halves stops with "E-Unexpected CSNO" (user
// error, tag "SSAL1C"), which ends the run. A failed allocation in a half
// stops as an allocation failure under the half's tag with the caller's
// status as its text, as do those of ssaluc and ssalvc.
namespace trov_c5 {
void ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, model_storage::size_table ssz,
            termination::status_ref errmes);
}
namespace trov_c51 {
void ssal1c1(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, model_storage::size_table ssz,
             termination::status_ref errmes);
}
namespace trov_c52 {
void ssal1c2(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, model_storage::size_table ssz,
             termination::status_ref errmes);
}
namespace trov_u5 {
void ssaluc(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}
namespace trov_u51 {
void ssaluc1(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}
namespace trov_u52 {
void ssaluc2(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}
namespace trov_v5 {
void ssalvc(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}
namespace trov_v51 {
void ssalvc1(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}
namespace trov_v52 {
void ssalvc2(std::int32_t mmnst, model_storage::size_table ssz, termination::status_ref status);
}

// ---- Release.
// ssda1c: a number outside both halves stops with "E-Unexpected CSNO" (user
// error, tag "SSDA1C"), which ends the run.
namespace trov_c6 {
void ssda1c(std::int32_t csno, termination::status_ref status);
}
namespace trov_c61 {
void ssda1c1(std::int32_t csno, termination::status_ref status);
}
namespace trov_c62 {
void ssda1c2(std::int32_t csno, termination::status_ref status);
}
namespace trov_u6 {
void ssdauc(termination::status_ref status);
}
namespace trov_u61 {
void ssdauc1();
}
namespace trov_u62 {
void ssdauc2(termination::status_ref status);
}
namespace trov_v6 {
void ssdavc(termination::status_ref status);
}
namespace trov_v61 {
void ssdavc1();
}
namespace trov_v62 {
void ssdavc2(termination::status_ref status);
}

// ---- The library's hooks.
namespace model_hooks {
// qgctp: a coefficient of the tables not allocated stops, after a line that
// names it, with "E-Coeff not allocated" (internal error, tag "QGCTP"; the text
// also left in status); other numbers go to ssctp and its stops.
void qgctp(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           model_storage::tpcsvcipointers& cvip, model_storage::tpcscpointers& cscp, termination::status_ref status);
void qgutp(std::int32_t csno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           termination::status_ref status);
void qgvtp(std::int32_t vcno, model_storage::tpcsvcrpointers& cvrp, model_storage::tpcsvcdpointers& cvdp,
           model_storage::tpcsvcipointers& cvip, model_storage::tpcscpointers& cscp, termination::status_ref status);
// qgal1cv2: asked to initialise (allocate false) a coefficient not allocated,
// it stops with "E-Expect CSNO to be allocated" (internal error, tag
// "QGAL1CV2"; the text also left in status), besides the stops of ssal1c.
void qgal1cv2(bool allocate, bool fill, std::int32_t csno, termination::status_ref status);
void qgal1c(std::int32_t csno, termination::status_ref status);
void qgda1c(std::int32_t csno, termination::status_ref status);
// Post-sim flags of a set, a subset declaration and a coefficient: "y" or "n".
void qbsstp(std::int32_t setno, krrun::field_ref psimch, termination::status_ref errmes);
void qbsssp(std::int32_t ssno, krrun::field_ref psimch, termination::status_ref errmes);
void qbscsp(std::int32_t csno, krrun::field_ref psimch, termination::status_ref errmes);
// The label of row eqnum of the left-hand side, from the model's set, element
// and equation tables (kreqn0); lchar its length.
void kreqn1(std::int32_t eqnum, krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes);
}  // namespace model_hooks
