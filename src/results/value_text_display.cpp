// The text and display paths of the value writer: a settled part of a
// coefficient or variable written as a labelled text array or shown as paged
// matrices.

#include "results/value_text_display.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "textnum/install_constants.h"
#include "results/value_display.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "textdata/text_arrays.h"
#include "values/write_labels.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"

namespace value_writers {

// Hands a settled region to the text writer or to the matrix display by filling the argument
// record that each of them takes. Both functions first set the per-argument sizes, starts and
// counts to 1 and then overwrite the first nind entries, so an unused dimension counts as a single
// position. The kind code decides which storage flag is set. The values are passed as views of the
// whole stored array, and the starts, counts and subset maps select the part, so the region's
// storage must stay alive until the call returns.
void write_text_region(const region& r, std::int32_t unit, std::string_view name, bool heading, std::string_view txoo,
                       char datsep, const krbas1_procedures::tphasetandeltinfo&, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  std::int32_t mxrecl = 0;
  krbnf1("mxrecl", mxrecl, errmes);
  const std::string layout(fixed_text::trim_right(txoo));
  if (heading) {
    std::array<std::int32_t, 15> num{}, sets{}, elts{};
    num.fill(1);
    for (std::int32_t i = 0; i < r.nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      num[iu] = r.n[iu];
      sets[iu] = r.wrsetno[iu];
      elts[iu] = static_cast<std::int32_t>(r.wreln[iu]);
    }
    // With the layouts sse and sso a comma already separates the data, so the heading's sets are
    // separated by a colon; with datsep ';' or the layout row the comma stays.
    const char setsep = (layout == "sse" || layout == "sso") && datsep == ',' ? ':' : ',';
    write_labels::qghwct2(unit, fixed_text::trim_right(name), r.typecode, r.nind, num, setsep, " ", sets, elts, errmes);
  }
  // The set tables take 64-bit start positions, so stadd is widened into a local vector. a.sets
  // only views it, and elad must therefore live until rwrictxss has returned.
  std::vector<std::int64_t> elad;
  for (const auto s : t.stadd ? std::span<const std::int32_t>(*t.stadd) : std::span<const std::int32_t>()) elad.push_back(s);
  textdata::text_array a;
  a.acttp = "w";
  a.actun = unit;
  a.csdim = r.nind;
  a.dimarray.fill(1);
  a.stposarray.fill(1);
  a.hmtoreadorwritearray.fill(1);
  for (std::int32_t i = 0; i < r.nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    a.dimarray[iu] = r.dimarray[iu];
    a.stposarray[iu] = r.s[iu];
    a.hmtoreadorwritearray[iu] = r.n[iu];
    a.setnoarray[iu] = r.wrsetno[iu];
    a.eltnoarray[iu] = r.wreln[iu];
  }
  // The writer only reads the values: the spans are taken without const.
  a.usesinglearray = r.kind == 's';
  a.singlearray = {const_cast<float*>(r.single.data()), r.single.size()};
  // The size is given as at least 1 even for the kinds not in use, whose spans are empty.
  a.sizesinglearray = std::max<std::int64_t>(static_cast<std::int64_t>(r.single.size()), 1);
  a.usedoublearray = r.kind == 'd';
  a.doublearray = {const_cast<double*>(r.dbl.data()), r.dbl.size()};
  a.sizedoublearray = std::max<std::int64_t>(static_cast<std::int64_t>(r.dbl.size()), 1);
  a.useintarray = r.kind == 'i';
  a.intarray = {const_cast<std::int32_t*>(r.integer.data()), r.integer.size()};
  a.sizeintarray = std::max<std::int64_t>(static_cast<std::int64_t>(r.integer.size()), 1);
  a.usechararray = r.kind == 'c';
  a.chararray = {const_cast<char*>(r.chars.data()), r.chars.size()};
  a.sizechararray = std::max<std::int64_t>(static_cast<std::int64_t>(r.chars.size()), 1);
  a.lenstringsinmemory = std::max(r.lenstrings, 1);
  a.lenstringstoreadorwrite = std::max(r.lenstrings, 1);
  a.dftopt = layout.empty() ? "row" : layout;
  a.datsep = std::string(1, datsep);
  a.mcprow = mxrecl;
  // qgwcvva sets this switch from the debug option before it gets here, so the order of its steps
  // matters to the text written.
  a.neltx = qgrun1::vars().neltx;
  a.usesei = true;
  a.csname = std::string(fixed_text::trim_right(name));
  a.sets = textdata::set_tables{t.stnam ? std::span<const fixed_text::text<12>>(*t.stnam) : std::span<const fixed_text::text<12>>(),
                                t.stelst ? std::span<const char>(*t.stelst) : std::span<const char>(), elad,
                                mvinc3::vars().stel ? std::span<const fixed_text::text<12>>(*mvinc3::vars().stel)
                                                    : std::span<const fixed_text::text<12>>()};
  textdata::subset_maps maps;
  maps.nssmap = r.nssmap;
  maps.ssmpsk = r.ssmpsk;
  bool ok = false;
  rwrictxss(a, maps, ok, errmes);
  if (!ok) {
    errmes.set("E-Stop because of RWRICTXSS error");
    termination::error_stop("QGWCVVA", errmes.view(), termination::user_err_id);
  }
}

void display_region(const region& r, std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  const auto& di = qgdspi::vars();
  const auto& dl = qgdspl::vars();
  value_display::display_args a;
  a.caller = "qg";
  a.dspun = unit;
  a.cname = std::string(name);
  // The resize pads a short name with blanks and cuts a longer one, giving the 40 characters the
  // display expects.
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
  // No flag exists for characters: kind 'c' would leave all three false and qgdsp would stop.
  // choose_destination prevents this by sending character coefficients to the text path.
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
  // These steps let qgdspss see which arguments run over a subset and must be gathered before they
  // are displayed.
  a.nssmap = r.nssmap;
  a.ssmpsk = r.ssmpsk;
  value_display::qgdspss(a, errmes);
}

}  // namespace value_writers
