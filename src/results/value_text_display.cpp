#include "results/value_text_display.h"

#include "results/value_display.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"

namespace value_writers {

void write_text_region(const region&, std::int32_t, std::string_view, bool, std::string_view, char,
                       const krbas1_procedures::tphasetandeltinfo&, termination::status_ref errmes) {
  errmes.set("E-Routine not available: RWRICTXSS");
  termination::error_stop("QGWCVVA", errmes.view(), termination::prog_err_id);
}

void display_region(const region& r, std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  const auto& di = qgdspi::vars();
  const auto& dl = qgdspl::vars();
  value_display::display_args a;
  a.caller = "qg";
  a.dspun = unit;
  a.cname = std::string(name);
  a.cname.resize(40, ' ');
  a.cdim = r.nind;
  a.dimarray.fill(1);
  a.stposarray.fill(1);
  a.hmtowritearray.fill(1);
  for (std::int32_t i = 0; i < r.nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    a.dimarray[iu] = r.dimarray[iu];
    a.stposarray[iu] = r.s[iu];
    a.hmtowritearray[iu] = r.n[iu];
    a.bigsetnoarray[iu] = r.fullargsetno[iu];
    a.smallsetnoarray[iu] = r.wrsetno[iu];
    a.eltnoarray[iu] = r.wreln[iu];
  }
  a.usesinglearray = r.kind == 's';
  a.singlearray = r.single;
  a.usedoublearray = r.kind == 'd';
  a.doublearray = r.dbl;
  a.useintarray = r.kind == 'i';
  a.intarray = r.integer;
  a.label = {std::string(80, ' ')};
  a.dspanp = dl.dspanp;
  a.dspoim = dl.dspoim;
  a.d1drow = dl.d1drow;
  a.dspwid = di.dsppw;
  a.dsplpg = di.dsppl;
  a.ndec = di.dspdec;
  a.nssmap = r.nssmap;
  a.ssmpsk = r.ssmpsk;
  value_display::qgdspss(a, errmes);
}

}  // namespace value_writers
