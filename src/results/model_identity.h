// The model identity carried by Solution, Equations and Environment files:
// the item MODL with the model's name, version number and identifier.
//
// Layout "ha": a character header MODL of three strings of 60 characters
// (name, version as left-justified digits, identifier). Layout "4b": a record
// holding "MODL" and then one record of four blanks, the name with the
// caller's length, the version as a 4-byte integer and the identifier with
// the caller's length.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace model_identity {

inline constexpr std::string_view long_name = "Model name, version number and model identifier";

}  // namespace model_identity

// Writes MODL on the open file in the layout writetype ("ha" or "4b"; any
// other value writes nothing). A failed "4b" record write stops with the caller's status text as a write error (tag
// "WMODEL"); a context that takes the class gives it back, and wmodel returns with MODL not (wholly) written.
void wmodel(std::int32_t thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, termination::status_ref errmes);

// Reads MODL. Without knowreadtype the layout comes from the file's XXWT
// header, otherwise from readtype. model and modeli receive the name and the
// identifier cut or blank-padded to their lengths; a layout other than "ha"
// and "4b" reads nothing and leaves the outputs as they were. Its stops (tag "RMODEL"): "4b", a failed or short
// record read as a read error or an end of file; "ha", a failed read of the header or of the version's digits with
// the status text of that step (user error), and a version that is not a whole number with
// "E-Problem getting model version number" (internal error). A context that takes the class gives the stop back, and
// rmodel returns with the outputs as they were.
void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, krrun::field_ref model,
            std::int32_t& versio, krrun::field_ref modeli, termination::status_ref errmes);

// Reports an identity on unit (0: the terminal and the LOG file). A negative unit stops with the check "E 1 110"
// (internal error); a context that takes internal errors gives it back, and tmodel returns with nothing reported.
void tmodel(std::int32_t unit, std::string_view model, std::int32_t versio, std::string_view modeli,
            termination::status_ref errmes);
