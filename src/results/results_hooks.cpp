// The result-file group's services to the run files, entered in their hook
// table when the program is loaded.
#include "results/history.h"
#include "results/model_identity.h"
#include "results/set_headers.h"
#include "results/value_display.h"
#include "runfiles/runfiles_hooks.h"
#include "textdata/textdata_hooks.h"

namespace {

const bool g_hooks = [] {
  auto& h = runfiles_hooks::hooks();
  h.rmodel = &rmodel;
  h.qgwhs = &qgwhs;
  h.rdste2 = &rdste2;
  // The text data routines move regions over subset maps through qgtricss.
  textdata_hooks::hooks().qgtricss = [](const textdata_hooks::subset_transfer& t, termination::status_ref errmes) {
    value_display::tricss_args a;
    a.act = t.act;
    a.bignumdims = t.bignumdims;
    a.svect = t.svect;
    a.sivect = t.sivect;
    a.scvect = t.scvect;
    a.dname = "SizeTempSingle";
    a.dimsmallarray = t.dimsmallarray;
    a.usesinglearr = t.usesinglearr;
    a.usedoublearr = t.usedoublearr;
    a.useintarr = t.useintarr;
    a.usechararr = t.usechararr;
    a.singlearr = t.singlearr;
    a.doublearr = t.doublearr;
    a.intarr = t.intarr;
    a.chararr = t.chararr;
    a.lenstringsinmemory = t.lenstringsinmemory;
    a.charstpos = t.charstpos;
    a.lenstringstotransfer = t.lenstringstotransfer;
    a.dimbigarray = t.dimbigarray;
    a.bigstposarray = t.bigstposarray;
    a.nssmap = t.nssmap;
    a.ssmpsk = t.ssmpsk;
    value_display::qgtricss(a, errmes);
  };
  return true;
}();

}  // namespace
