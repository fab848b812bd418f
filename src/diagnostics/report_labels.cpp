// Argument labelling of the homogeneity reports' headers (krreinf).
#include "diagnostics/report_labels.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "har/har_setinfo.h"
#include "har_array/partial_access.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace report_labels {

// Turns set tables into per-dimension labels, writes values to a Header Array file under those
// labels, and formats the text printed around them. krreinf fills the header_dimensions arrays and
// append_elements builds the table of element names; write_labelled joins both in one record and
// hands it to the writer with the values. The unit must be open by then, which open_report_file
// can do. The remaining functions only build or print text. Set numbers and list positions count
// from 1, and the spans holding them from 0.
void krreinf(std::int32_t acdim, std::int32_t setstartpos, std::span<const std::int32_t> setnoarray,
             const set_tables& sets, std::int32_t dimoutputarrays, const header_dimensions& out,
             termination::status_ref errmes) {
  constexpr std::string_view tag = "KRREINF";
  kr_callinfo::guard guard(tag);
  // Checked before anything is stored, so after a failure the out arrays hold what they held
  // before. Each span in out needs at least dimoutputarrays entries.
  if (dimoutputarrays < acdim) {
    kr_output::out("ACDIM=" + std::to_string(acdim) + ", DimOutputArrays=" + std::to_string(dimoutputarrays));
    termination::status_stop(tag, "E-DimOutputArrays too small", termination::prog_err_id, errmes);
    return;
  }
  const auto at = [](auto span, std::int32_t i) -> decltype(auto) { return span[static_cast<std::size_t>(i - 1)]; };
  for (std::int32_t i = 1; i <= acdim; ++i) {
    // setstartpos is itself a position from 1: with setstartpos 4 and acdim 2, entries 4 and 5 of
    // the list are read, at offsets 3 and 4 of the span.
    const std::int32_t s = at(setnoarray, setstartpos + i - 1);
    at(out.hadimsizes, i) = at(sets.setsizearray, s);
    at(out.hasetnames, i) = at(sets.setnamearray, s).view();
    at(out.hasetnumbers, i) = i;
    at(out.haelementstatus, i) = at(sets.setelementstatusarray, s);
    at(out.haelementaddress, i) = at(sets.setelementaddressarray, s);
    at(out.haelementnumbers, i) = 0;
  }
  // Size 1 leaves the product of the sizes unchanged: sizes 3 and 5 still describe 15 values. With
  // acdim 0 the first loop is skipped and every dimension is filled here.
  for (std::int32_t i = acdim + 1; i <= dimoutputarrays; ++i) {
    at(out.hadimsizes, i) = 1;
    at(out.hasetnames, i) = "";
    at(out.hasetnumbers, i) = 0;
    at(out.haelementstatus, i) = 'u';
    at(out.haelementaddress, i) = 0;
    at(out.haelementnumbers, i) = 0;
  }
}

// The order matters: the record is filled, the coefficient text is worked out from it, and the
// request then points at it. The record is a local, so that pointer is good only until this
// function returns.
void write_labelled(std::int32_t unit, const labelled_header& h, termination::status_ref errmes) {
  const std::string_view header = h.header, csname = h.csname, lname = h.lname;
  const std::span<const float> values = h.values;
  const std::int32_t ndims = h.ndims;
  const header_dimensions& dims = h.dims;
  const std::vector<char>& stel = h.stel;
  const bool report = h.report;
  krbas1_procedures::tphasetandeltinfo rec;
  krbas1_procedures::inithasetandeltinfo(rec, errmes);
  rec.coeffdimknown = true;
  rec.coeffdim = ndims;
  rec.csname = csname;
  rec.setinfoknown = true;
  std::int32_t known = 0;
  const std::size_t n = std::min(dims.hasetnames.size(), rec.setnames.size());
  for (std::size_t i = 0; i < n; ++i) {
    rec.setnames[i] = dims.hasetnames[i].view();
    rec.argstatus[i] = dims.haelementstatus[i];
    rec.argelad[i] = dims.haelementaddress[i];
    rec.argelno[i] = dims.haelementnumbers[i];
    // Only real dimensions count: with ndims 2 and statuses "k", "u", known becomes 1, whatever
    // stands after the second.
    if (static_cast<std::int32_t>(i) < ndims && dims.haelementstatus[i] == 'k') ++known;
  }
  rec.numsetargwitheltshere = known;
  rec.numargwhichareelements = 0;
  rec.stel = stel;
  rec.totalsizestel = static_cast<std::int64_t>(stel.size());
  // The division relies on entries of exactly 12 characters, as append_elements makes them: 36
  // characters give 3 names.
  rec.numstringsinstel = static_cast<std::int64_t>(stel.size() / 12);
  rec.lenstringsinstel = 12;
  krbas1_procedures::workoutcoeffplusargsasstring(rec, rec.coeffplusargsasstring, errmes);

  partial_access::write_request req;
  req.outunit = unit;
  req.header = header;
  req.numdims = ndims;
  for (std::int32_t i = 0; i < ndims && i < static_cast<std::int32_t>(dims.hadimsizes.size()); ++i)
    req.dimarray[static_cast<std::size_t>(i)] = dims.hadimsizes[static_cast<std::size_t>(i)];
  req.writefromsingle = true;
  req.singlearr = values;
  // Taken after the loop above, when dimarray has its sizes.
  req.hmtowritearray = req.dimarray;
  req.writse = true;
  req.thishasetandeltinfo = &rec;
  req.lname = lname;
  req.report = report;
  partial_access::putv3haenossnc(req, errmes);
}

bool open_report_file(std::string_view fname, std::string_view tag, std::int32_t& unit,
                      termination::status_ref errmes) {
  std::string desc = "outfil";
  kruni2("new", unit, desc, errmes);
  // Starts false, so an open that does not report success counts as failed.
  bool ok = false;
  opflpn(unit, fname, "new", "header", ok, errmes);
  if (!ok) termination::status_stop(tag, "E-Could not open output HA file", termination::user_err_id, errmes);
  return ok;
}

// A 14-character name loses its last 2 characters and a 5-character name gains 7 blanks, so later
// names stay at multiples of 12.
void append_elements(std::vector<char>& stel, std::string_view name) {
  const std::string t = fixed_text::pad(name.substr(0, std::min<std::size_t>(name.size(), 12)), 12);
  stel.insert(stel.end(), t.begin(), t.end());
}

void list_unspecified_types() {
  const auto& q = qbqgcom1::vars();
  bool listed = false;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char st = table_store::at(q.vcstat, v);
    if ((st != 'c' && st != 'b') || table_store::at(q.vcvpqtype, v) != 'u') continue;
    // The heading waits for the first match, which is how an empty list prints nothing.
    if (!listed) {
      kr_output::out("");
      kr_output::out(framed(30, " Variables with unspecified VPQ Type ", 30) + R"(\\n)");
      listed = true;
    }
    kr_output::out("    " + std::string(fixed_text::trim_right(table_store::at(q.vcnam, v).view())));
  }
  if (listed) kr_output::out("");
}

std::string framed(std::size_t left, std::string_view text, std::size_t right, char c) {
  std::string s(left, c);
  s += text;
  s.append(right, c);
  return s;
}

// Widths 4 + 16, 20 and 21 put the bars at 21, 42 and 64; table_line must be changed together with
// them.
std::string table_rule() {
  return "    " + std::string(16, '-') + "|" + std::string(20, '-') + "|" + std::string(21, '-') + "|" +
         std::string(41, '-');
}

std::string table_line(std::string_view name, float metric, std::int32_t count, std::int32_t size,
                       std::string_view component) {
  const std::string m = m_str::str_from_re(metric).to_string(), c = kr_output::num(count),
                    n = kr_output::num(size);
  // The widths match table_rule: 4 + 15 and a blank reach column 20, and 10 + 1 + 10 fill the 21
  // columns before the last bar. A longer metric or size is given its own length as width and
  // pushes the later bars right. The test on c.size() keeps the unsigned subtraction from
  // wrapping.
  return "    " + fixed_text::pad(name.substr(0, std::min<std::size_t>(name.size(), 15)), 15) + " | " +
         fixed_text::pad(m, std::max<std::size_t>(m.size(), 19)) + "|" +
         std::string(c.size() < 10 ? 10 - c.size() : 0, ' ') + c + "/" +
         fixed_text::pad(n, std::max<std::size_t>(n.size(), 10)) + "| " +
         std::string(fixed_text::trim_right(component));
}

}  // namespace report_labels
