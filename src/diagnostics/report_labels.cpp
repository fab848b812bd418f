// Argument labelling of the homogeneity reports' headers (krreinf).
#include "diagnostics/report_labels.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_setinfo.h"
#include "har_array/partial_access.h"

namespace report_labels {

void krreinf(std::int32_t acdim, std::int32_t setstartpos, std::span<const std::int32_t> setnoarray,
             const set_tables& sets, std::int32_t dimoutputarrays, const header_dimensions& out,
             termination::status_ref errmes) {
  constexpr std::string_view tag = "KRREINF";
  kr_callinfo::guard guard(tag);
  if (dimoutputarrays < acdim) {
    kr_output::out("ACDIM=" + std::to_string(acdim) + ", DimOutputArrays=" + std::to_string(dimoutputarrays));
    termination::status_stop(tag, "E-DimOutputArrays too small", termination::prog_err_id, errmes);
    return;
  }
  const auto at = [](auto span, std::int32_t i) -> decltype(auto) { return span[static_cast<std::size_t>(i - 1)]; };
  for (std::int32_t i = 1; i <= acdim; ++i) {
    const std::int32_t s = at(setnoarray, setstartpos + i - 1);
    at(out.hadimsizes, i) = at(sets.setsizearray, s);
    at(out.hasetnames, i) = at(sets.setnamearray, s).view();
    at(out.hasetnumbers, i) = i;
    at(out.haelementstatus, i) = at(sets.setelementstatusarray, s);
    at(out.haelementaddress, i) = at(sets.setelementaddressarray, s);
    at(out.haelementnumbers, i) = 0;
  }
  for (std::int32_t i = acdim + 1; i <= dimoutputarrays; ++i) {
    at(out.hadimsizes, i) = 1;
    at(out.hasetnames, i) = "";
    at(out.hasetnumbers, i) = 0;
    at(out.haelementstatus, i) = 'u';
    at(out.haelementaddress, i) = 0;
    at(out.haelementnumbers, i) = 0;
  }
}

void write_labelled(std::int32_t unit, std::string_view header, std::span<const float> values, std::int32_t ndims,
                    const header_dimensions& dims, std::string_view csname, const std::vector<char>& stel,
                    std::string_view lname, bool report, termination::status_ref errmes) {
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
    if (static_cast<std::int32_t>(i) < ndims && dims.haelementstatus[i] == 'k') ++known;
  }
  rec.numsetargwitheltshere = known;
  rec.numargwhichareelements = 0;
  rec.stel = stel;
  rec.totalsizestel = static_cast<std::int64_t>(stel.size());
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
  req.hmtowritearray = req.dimarray;
  req.writse = true;
  req.thishasetandeltinfo = &rec;
  req.lname = lname;
  req.report = report;
  partial_access::putv3haenossnc(req, errmes);
}

}  // namespace report_labels
