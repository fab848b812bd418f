// Text forms of a WRITE that the text data-file writer does not cover: a
// labelled text array in column order (qgwctxa) and GAMS PARAMETER blocks
// (qgwrig, gams_write).

#include "results/text_arrays.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "har_array/echo.h"
#include "results/set_writers.h"
#include "results/value_writers.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "textdata/krses.h"
#include "values/subset_relations.h"
#include "values/value_access.h"

namespace text_arrays {

namespace {

// Shared by the GAMS writes of a run: gams_write keeps here, per output unit, one mark for each
// set number. The reset hook puts back a fresh state, so marks from one run do not suppress set
// declarations in the next.
gams_state g;
const bool registered = run_state::add_reset([] { g = gams_state{}; });

using table_store::at;
using table_store::whole;

// Gives an empty string when format_real has no result, so the output line is still written, just
// without its number.
std::string fmt(double v, std::string_view d) { return ffmt::format_real(v, d).value_or(std::string()); }

}  // namespace

gams_state& vars() { return g; }

// Writes a header, then one line per value with its element label. A positive thiswrarg entry is
// the number of the set that argument runs over; otherwise the argument is fixed, and minus the
// entry is its position in the set given by thiswrseteltisin. Values are looked up by positions in
// the declared sets, so positions counted in another set are converted first.
void qgwctxa(std::int32_t csno, std::int32_t dimargarrays, const std::array<std::int32_t, 15>& thiswrarg,
             const std::array<std::int32_t, 15>& thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
             termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWCTXA";
  kr_callinfo::guard gd(tag);
  if (dimargarrays > 15) {
    // status_stop can come back with the text in errmes, depending on the context, so the return
    // after it is needed to keep the 15-entry arrays from being used with a larger size.
    termination::status_stop(tag, "E-DimArgArrays too large", termination::prog_err_id, errmes);
    return;
  }
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  // A negative number is minus a variable's (the first column of a table).
  const bool isvar = csno < 0;
  // For example, csno -12 selects variable 12 and 12 selects coefficient 12; the two kinds take
  // their names, sets and argument counts from different tables.
  const std::int32_t number = isvar ? -csno : csno;
  const std::int32_t nind = std::min(isvar ? at(t.vcnind, number) : at(t.csnind, number), 15);
  // Per argument: the set counted in, its positions, and the declared set.
  std::array<std::int32_t, 15> declared{}, countset{}, fixedpos{}, counts{};
  // A fixed argument keeps the count 1: it shows as 1 in the header, leaves the number of values
  // unchanged and wraps at once when the positions advance.
  counts.fill(1);
  for (std::int32_t i = 0; i < nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    declared[iu] = isvar ? at(tb.vcstn, at(t.vcstnp, number) + i) : at(tb.csstn, at(t.csstnp, number) + i);
    if (thiswrarg[iu] > 0) {
      countset[iu] = thiswrarg[iu];
      counts[iu] = at(t.ssz, thiswrarg[iu]);
    } else {
      countset[iu] = thiswrseteltisin[iu];
      fixedpos[iu] = -thiswrarg[iu];
    }
  }
  const std::string name(isvar ? at(t.vcnam, number).trimmed() : at(t.csnam, number).trimmed());
  const char tp = isvar ? 'r' : at(t.cstp, number);
  std::string line;
  // With counts 3, 1 and 2 the header starts "3  1  2  ", the first argument's size first.
  for (std::int32_t i = 0; i < nind; ++i) line += std::to_string(counts[static_cast<std::size_t>(i)]) + "  ";
  if (tp == 'r') line += "real col_order coefficient " + name + " ;";
  else if (tp == 'i') line += "integer col_order coefficient " + name + " ;";
  else if (tp == 's') line += "strings length " + std::to_string(at(t.cschlen, number)) + " col_order coefficient " + name + " ;";
  if (tp == 'r' || tp == 'i' || tp == 's') kr_output::kr_to_out("u", outunit, "\\\\n ", line, "\\\\n");
  if (nind > 11) {
    termination::status_stop(tag, "E-Not implemented NIND>1", termination::prog_err_id, errmes);
    return;
  }

  // Without arguments the product stays 1, so a single value is written.
  std::int64_t total = 1;
  for (std::int32_t i = 0; i < nind; ++i) total *= counts[static_cast<std::size_t>(i)];
  std::string_view chars;
  std::int32_t len = 0;
  // Text values are fetched once as one flat block and cut up in the loop. If no block comes back,
  // chars stays empty and the values are written as blanks of the declared length.
  if (tp == 's') {
    qgbas1::tpcsvcrpointers rp;
    qgbas1::tpcsvcdpointers dp;
    qgbas1::tpcsvcipointers ip;
    qgbas1::tpcscpointers cp;
    tables_hooks::call(tables_hooks::hooks().qgctp, "qgctp", number, rp, dp, ip, cp, errmes);
    if (cp.pcvalues1.data()) chars = std::string_view(cp.pcvalues1.data(), static_cast<std::size_t>(cp.pcvalues1.size()));
    len = at(t.cschlen, number);
  }
  // One-based counters of the running arguments, with the first argument fastest, as col_order in
  // the header promises.
  std::array<std::int32_t, 15> k{};
  k.fill(1);
  for (std::int64_t v = 0; v < total; ++v) {
    // The position in the declared sets.
    std::array<std::int32_t, 15> pos{};
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      const std::int32_t p = thiswrarg[iu] > 0 ? k[iu] : fixedpos[iu];
      std::int64_t big = p;
      // Turns the position in the counted set into the one in the declared set; big starts as p,
      // so an untouched result means the same position.
      subset_relations::qgss2bs(p, countset[iu], declared[iu], numsstouse, big, errmes);
      pos[iu] = static_cast<std::int32_t>(big);
    }
    std::string label(1024, ' ');
    std::int32_t ll = 0;
    krses3(nind, declared, pos, ',', whole(t.stnam), whole(t.stelst), whole(t.stadd), whole(mvinc3::vars().stel), label,
           ll, errmes);
    label.resize(static_cast<std::size_t>(std::max(ll, 0)));
    std::string out;
    if (tp == 's') {
      // The block covers the declared sets in column order, so the strides are their sizes and not
      // the counts written. With declared sizes 3 and 4 and position (2,3), lin is 1 + 2*3 = 7;
      // with length 12 the text starts at character 84.
      std::int64_t lin = 0, mult = 1;
      for (std::int32_t i = 0; i < nind; ++i) {
        const auto iu = static_cast<std::size_t>(i);
        lin += (pos[iu] - 1) * mult;
        mult *= at(t.ssz, declared[iu]);
      }
      const auto start = static_cast<std::size_t>(lin * len);
      const std::string s = start + static_cast<std::size_t>(len) <= chars.size()
                                ? std::string(chars.substr(start, static_cast<std::size_t>(len)))
                                : std::string(static_cast<std::size_t>(len), ' ');
      out = " \"" + s + "\" !  " + label;
    } else {
      bool isreal = false, isdouble = false;
      float r = 0;
      double d = 0;
      std::int32_t iv = 0;
      value_access::qgget1vri(number, isvar ? "vc" : "cs", pos, isreal, isdouble, r, d, iv, errmes);
      if (isdouble) out = "  " + fmt(d, "1PG20.11E2") + "!    " + label;
      else if (isreal) out = "  " + ffmt::format_real(r, "1PG15.8E2").value_or("") + "!    " + label;
      else out = "  " + fixed_text::pad(std::to_string(iv), 10) + "!    " + label;
    }
    if (out.size() > 1024) out.resize(1024);
    kr_output::kr_to_out("u", outunit, out);
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      // Advances to the next position: the first counter that stays in range ends the carry, the
      // others go back to 1. Counts 2 and 3 give (1,1), (2,1), (1,2) and so on.
      if (++k[iu] <= counts[iu]) break;
      k[iu] = 1;
    }
  }
}

// Writes one PARAMETER or SCALAR block from values stored with the first argument fastest. setdn
// holds one character per set number, 'n' for not yet declared on this unit and 'w' for declared;
// it is updated in place, so the caller must keep it between calls for the same unit.
void qgwrig(std::int32_t actun, char dattp, std::int32_t csdim, const std::array<std::int32_t, 7>& d,
            std::span<const float> arr, std::span<const std::int32_t> iarr, std::string_view csname,
            const std::array<std::int32_t, 7>& stn, bool report, bool wrsets, std::string& setdn, bool gmshsa,
            std::string_view gmdesc, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWRIG";
  kr_callinfo::guard gd(tag);
  const auto& t = qbqgcom1::vars();
  if (dattp != 'r' && dattp != 'i') {
    termination::status_stop(tag, "E-Unexpected DATTP", termination::prog_err_id, errmes);
    return;
  }
  // The marks are indexed by set number minus one below, so their length has to match before they
  // are touched.
  if (wrsets && static_cast<std::int32_t>(setdn.size()) != t.mmnst) {
    termination::status_stop(tag, "E-MMNST2 problem", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t n = std::clamp(csdim, 0, 7);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t s = stn[static_cast<std::size_t>(i)];
    if (s < 1 || s > t.numst) {
      termination::status_stop(tag, "E-SETNO problem", termination::prog_err_id, errmes);
      return;
    }
    // Element names label the values later. The sets are checked before the first output, so a set
    // without known elements stops the block before a partial one is written.
    if (at(t.stelst, s) != 'k') {
      termination::status_stop(tag, "E-The elements of one of the sets have not been specified",
                               termination::prog_err_id, errmes);
      return;
    }
  }
  if (wrsets) {
    for (std::int32_t i = 0; i < n; ++i) {
      const auto s = static_cast<std::size_t>(stn[static_cast<std::size_t>(i)] - 1);
      if (setdn[s] == 'n') {
        set_writers::qgwseg(actun, stn[static_cast<std::size_t>(i)], errmes);
        // Marking at once also covers a set used twice in one array: with set 4 for both
        // arguments, the second pass finds 'w' and does not declare it again.
        setdn[s] = 'w';
      } else if (setdn[s] != 'w') {
        termination::status_stop(tag, "E-SETDN problem", termination::prog_err_id, errmes);
        return;
      }
    }
  }
  std::string name(fixed_text::trim_right(csname));
  name = name.substr(0, std::min<std::size_t>(name.size(), 10));
  std::string line = (n > 0 ? "PARAMETER " : "SCALAR ") + name;
  if (n > 0 && gmshsa) {
    line += "(";
    for (std::int32_t i = 0; i < n; ++i)
      line += (i ? "," : "") + std::string(at(t.stnam, stn[static_cast<std::size_t>(i)]).trimmed());
    line += ")";
  }
  std::string desc(fixed_text::trim_right(gmdesc));
  if (desc.empty()) desc = " ";
  line += " " + desc + " /";
  kr_output::kr_to_out("u", actun, "\\\\n", line.substr(0, std::min<std::size_t>(line.size(), 200)), "\\\\n");

  std::int64_t total = 1;
  for (std::int32_t i = 0; i < n; ++i) total *= d[static_cast<std::size_t>(i)];
  const auto& stel = *mvinc3::vars().stel;
  std::array<std::int32_t, 7> k{};
  k.fill(1);
  bool any = false;
  for (std::int64_t p = 0; p < total; ++p) {
    const auto pu = static_cast<std::size_t>(p);
    const double v = dattp == 'r' ? static_cast<double>(arr[pu]) : static_cast<double>(iarr[pu]);
    // Zeros are left out, but if no value was written before the last one, that one is written
    // even when zero, so an array with values has at least one entry. Values 0, 5, 0 give only the
    // second; 0, 0, 0 give the third.
    if (v != 0.0 || (p == total - 1 && !any)) {
      any = true;
      std::string out;
      for (std::int32_t i = 0; i < n; ++i) {
        const auto iu = static_cast<std::size_t>(i);
        // Both stadd and the counter are one-based, hence the 2. A set starting at 11 has its
        // third element at index 12 of stel.
        const std::size_t e = static_cast<std::size_t>(at(t.stadd, stn[iu]) + k[iu] - 2);
        out += (i ? "." : "") + ("\"" + std::string(stel.at(e).trimmed()) + "\"");
      }
      if (n > 0) out += "  ";
      out += " " + fmt(v, "E20.12");
      kr_output::kr_to_out("u", actun, out);
    }
    for (std::int32_t i = 0; i < n; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      if (++k[iu] <= d[iu]) break;
      k[iu] = 1;
    }
  }
  kr_output::kr_to_out("u", actun, "\\\\n/;");
  if (report) {
    std::vector<std::int32_t> sizes(d.begin(), d.begin() + n);
    // A scalar is reported as one dimension of size 1.
    if (sizes.empty()) sizes.push_back(1);
    rprwhs("w", dattp == 'r' ? "r" : "i", static_cast<std::int32_t>(sizes.size()), sizes, true, name, 78, errmes);
  }
}

// Collects the coefficient over its full argument sets into a real work array and hands it to
// qgwrig, at most seven arguments.
void gams_write(std::int32_t csno, std::int32_t unit, const std::array<std::int32_t, 15>& sizes,
                termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  const std::int32_t nind = std::min(at(t.csnind, csno), 7);
  std::int64_t total = 1;
  std::array<std::int32_t, 7> d{}, stn{};
  d.fill(1);
  value_writers::qgwcvva_args a;
  for (std::int32_t i = 0; i < nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    d[iu] = sizes[iu];
    stn[iu] = at(tb.csstn, at(t.csstnp, csno) + i);
    a.argsetno[iu] = stn[iu];
    total *= d[iu];
  }
  std::vector<float> work(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 0.0f);
  a.csvctp = "cs";
  a.csvcno = csno;
  // qgwrig steps through the array by a plain running index, so the values must lie without gaps
  // between them.
  a.writeto = "arr-nogaps";
  a.outarray = work;
  a.writereal = true;
  a.usearginfo = true;
  a.numsstouse = t.numss;
  value_writers::qgwcvva(a, errmes);
  // Held by reference, so the marks qgwrig sets stay with the unit and a later coefficient there
  // does not redeclare shared sets. A string of another length, such as an empty one, is refilled
  // with 'n'.
  auto& marks = g.setdn[unit];
  if (static_cast<std::int32_t>(marks.size()) != t.mmnst) marks.assign(static_cast<std::size_t>(t.mmnst), 'n');
  std::string desc(at(t.cslb, csno).trimmed());
  if (desc.empty()) desc = std::string(at(t.csnam, csno).trimmed());
  // The integer span can be empty because type 'r' reads only the real one.
  qgwrig(unit, 'r', nind, d, work, {}, at(t.csnam, csno).view(), stn, mvinc1::sim().echo1, true, marks, true, desc,
         errmes);
}

}  // namespace text_arrays
