// The statement blocks' hook table, filled from the library.
#include "model/statement_services.h"

#include <algorithm>
#include <cstddef>

#include "diagnostics/aritherror.h"
#include "diagnostics/frame_hooks.h"
#include "results/value_writers.h"
#include "statements/statement_blocks.h"
#include "tables/element_names.h"
#include "values/coefficient_reads.h"
#include "values/coefficient_storage.h"
#include "values/read_write_display.h"
#include "values/set_statements.h"
#include "values/subset_statements.h"

namespace model_statements {

// The captureless lambdas reach their state through the global records, and they adapt routines
// whose arguments differ from the hook's; a routine that already fits is assigned directly.
// Calling this again just sets the same entries once more.
void install_statement_services() {
  auto& h = statement_blocks::hooks();
  diagnostics::install_frame_hooks();
  h.record_action = [](std::string_view action, std::string_view action2, std::int32_t igno, std::string_view igtp,
                       std::int32_t actno1, std::int32_t actno2) {
    auto& a = aritherror::vars();
    a.currentaction = action;
    a.currentaction2 = action2;
    a.currentigno = igno;
    a.currentigtp = igtp;
    a.currentactno1 = actno1;
    a.currentactno2 = actno2;
  };
  h.record_division_error = [](std::int32_t divno, float rval1, float rval2, std::span<const std::string_view> names,
                               std::span<const std::int32_t> values, std::span<const std::int32_t> setnos) {
    auto& a = aritherror::vars();
    a.errordivno = divno;
    a.errorrval1 = rval1;
    a.errorrval2 = rval2;
    // The count is cut to maxactiveind, so a longer list of indices loses its tail instead of
    // running past the record. Only names is measured: values and setnos must hold at least as
    // many entries.
    const std::size_t n = std::min<std::size_t>(names.size(), aritherror::maxactiveind);
    a.numactiveind = static_cast<std::int32_t>(n);
    // The record counts from 1, so names[0] goes to errorindname[1]. Entries above numactiveind
    // keep what an earlier error left there, so a reader must stop at that count.
    for (std::size_t k = 0; k < n; ++k) {
      a.errorindname[k + 1] = names[k];
      a.errorindval[k + 1] = values[k];
      a.errorindsetno[k + 1] = setnos[k];
    }
  };
  h.qgdorwd = read_write_display::qgdorwd;
  // READ, WRITE and DISPLAY statements of the passes that place subset maps
  // count the SUBSET statements before them.
  read_write_display::services().qgnssbf = [](std::int32_t igno, termination::status_ref status) {
    // The routine hands its count back through n, while the hook returns it; starting from 0 gives
    // a defined result if the routine stops before setting it.
    std::int32_t n = 0;
    subset_statements::qgnssbf(igno, n, status);
    return n;
  };
  h.qgst = set_statements::qgst;
  h.qgniss = subset_statements::qgniss;
  // Binds the map to grow and its name, so that the caller gives only the least size it needs.
  h.qgincpi8 = [](std::int64_t minsiz, termination::status_ref status) {
    subset_statements::qgincpi8(minsiz, mvinc6::vars().dssmp, "DSSMP", status);
  };
  h.qgchmembefig = coefficient_storage::qgchmembefig;
  h.qgchmemaftig = coefficient_storage::qgchmemaftig;
  h.qgier = [](std::int32_t ier, std::int32_t axtun, termination::status_ref status) { qgier(ier, axtun, status); };
  // A coefficient read back from its scratch file (minimum-memory mode).
  coefficient_storage::hooks().read_values = [](std::int32_t csno, std::int32_t unit, std::string_view header,
                                                bool postsim, std::string_view chstel,
                                                termination::status_ref status) {
    // A local one-character argument for the call; whatever the read leaves in it is dropped on
    // return.
    std::string txoo(1, ' ');
    coefficient_reads::qgrdpcu(unit, 'h', header, "cs", csno, {}, {}, postsim, chstel, false, txoo, status);
  };
  value_writers::install_value_writers();
}

}  // namespace model_statements
