// The writers of this group that the READ/WRITE/DISPLAY statements, the
// memory-saving modes and the update completion reach through the hook tables
// of the values group.
#include <string>

#include "results/set_writers.h"
#include "results/text_arrays.h"
#include "results/value_display.h"
#include "results/value_writers.h"
#include "values/coefficient_storage.h"
#include "values/read_write_display.h"
#include "values/update_completion.h"
#include "values/value_dump.h"

namespace value_writers {

void install_value_writers() {
  auto& s = read_write_display::services();
  s.qgwcvva = [](const read_write_display::value_write& w, termination::status_ref errmes) {
    qgwcvva_args a;
    a.csvctp = w.csvctp;
    a.csvcno = w.number;
    a.writeupdatedvalues = w.writeupdatedvalues;
    a.writeto = w.writeto;
    a.thiswrun = w.outunit;
    a.headin = w.header;
    a.speclname = w.lname;
    a.writetextarrayheading = w.textheading;
    a.txoo = w.txoo;
    a.datsep = w.datsep;
    a.writereal = w.writereal;
    a.usearginfo = w.usearginfo;
    a.argsetno = w.argsetno;
    a.argeltno = w.argeltno;
    a.ignorepostsimss = w.ignorepostsimss;
    a.numsstouse = w.numsstouse;
    qgwcvva(a, errmes);
  };
  s.qgwse = set_writers::qgwse;
  s.qgwctxa = text_arrays::qgwctxa;
  s.gams_write = text_arrays::gams_write;
  s.qgwase = set_writers::qgwase;
  s.qgwmap = [](const read_write_display::mapping_write& m, termination::status_ref errmes) {
    set_writers::mapping_args a;
    a.flno = m.wrfln;
    a.thisheader = m.wrhd;
    a.wrmapc = m.wrmaptp;
    a.csno = m.wrcsn;
    a.fullargsetno = m.fullargsetno;
    a.argsetno = m.argsetno;
    a.argeltno = m.argeltno;
    a.fndlnm = !m.no_longnamefromtabfile;
    a.longnamefromqvtfile = m.longnamefromtabfile;
    a.actun = m.actun;
    a.numsstouse = m.numsstouse;
    a.ignorepostsimss = m.ignorepostsimss;
    set_writers::qgwmap(a, errmes);
  };
  // All values of a coefficient (or its updated values, kind "uc") as one
  // header. Kind "csw", the copy to the coefficient-values file, is an
  // ordinary write of the coefficient's current values.
  coefficient_storage::hooks().write_values = [](std::string_view kind, std::int32_t csno, std::int32_t unit,
                                                 std::string_view header, std::string_view longname,
                                                 termination::status_ref errmes) {
    qgwcuvv(kind == "csw" ? "cs" : kind, csno, "har", unit, header, longname, false, false, errmes);
  };
  // The value dump of every step writes each array as one header.
  value_dump::services().qgwcuvv = qgwcuvv;
  // The updated values of a coefficient copied into its current values, each
  // at its place.
  update_completion::hooks().copy_updated_values = [](const update_completion::copy_request& q,
                                                      termination::status_ref errmes) {
    qgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = q.csno;
    a.writeupdatedvalues = true;
    a.writeto = "arr-gaps";
    a.outarray = q.single_values;
    a.copytooutarraydbl = q.copy_double;
    a.outarraydbl = q.double_values;
    a.usearginfo = q.usearginfo;
    a.argsetno = q.argsetno;
    a.argeltno = q.argeltno;
    a.ignorepostsimss = q.ignorepostsimss;
    a.numsstouse = q.numsstouse;
    qgwcvva(a, errmes);
  };
}

}  // namespace value_writers
