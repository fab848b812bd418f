// The labelling record copied into the older separate arrays
// (convhaseteltinfotooldbits), whole headers read into vectors by expected
// sizes (grdivce, grdvc) and the slice of one element of a labelled header
// (gtrslc).

#include "har_array/older_setinfo.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/m_list.h"
#include "base/m_str.h"
#include "base/m_str_ops.h"
#include "har/har_construct.h"
#include "har/har_container.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har_array/partial_access.h"
#include "textnum/int_checks.h"

namespace {

constexpr std::string_view tag_conv = "ConvHASetEltInfoToOldBits";
constexpr std::string_view tag_conv_size = "ConvToOld";
constexpr std::string_view tag_grdivce = "GRDIVCE";
constexpr std::string_view tag_grdvc = "GRDVC ";
constexpr std::string_view tag_gtrslc = "GTRSLC";

// Width of the work text through which element names pass.
constexpr std::size_t name_work_width = 40;
// Most values a work vector of 4-byte reals can address.
constexpr std::int64_t max_work_values = std::int64_t{1} << 58;

// Stores text into a caller's text, blank-padded or cut to its own length.
void put_text(std::string& target, std::string_view text) { target = fixed_text::pad(text, target.size()); }

// Number of entries of a span that a loop over 1 .. n may write.
std::size_t writable(std::int64_t n, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(size)));
}

// The metadata of a header, released however the routine is left.
struct meta_holder {
  kr_header_interface::har_meta_type meta;
  meta_holder() = default;
  meta_holder(const meta_holder&) = delete;
  meta_holder& operator=(const meta_holder&) = delete;
  ~meta_holder() { kr_header_interface::destroy_meta(meta); }
};

}  // namespace

void convhaseteltinfotooldbits(const krbas1_procedures::tphabasicinfo& thishabasicinfo,
                               const krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                               std::int32_t mmargold, bool& acdmkn, std::int32_t& acdim, krrun::field_ref csname,
                               bool& stknow, std::span<std::string> rdstnm, std::span<std::int32_t> stno,
                               std::span<std::string> rdelst, std::span<std::int32_t> elno,
                               std::span<std::int32_t> rdelad, bool convertstel, std::int32_t mmel,
                               std::string_view /*dname2*/, std::span<std::string> stel,
                               std::span<std::string> argeltnamearray, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_conv);
  const auto& rec = thishasetandeltinfo;

  if (krbas1_procedures::hasizebiggerthani4(thishabasicinfo, errmes)) {
    termination::error_stop(tag_conv, "E-HA size larger than MaxIntI4", termination::prog_err_id);
    return;
  }
  if (krbas1_procedures::haeltsizebiggerthani4(rec, errmes)) {
    termination::error_stop(tag_conv, "E-HA STEL size larger than MaxIntI4", termination::prog_err_id);
    return;
  }

  acdmkn = rec.coeffdimknown;
  acdim = rec.coeffdim;
  csname.set(rec.csname.view());
  stknow = rec.setinfoknown;

  // The record holds 15 arguments; positions beyond them are left alone.
  const std::int64_t nargs = std::min<std::int64_t>(mmargold, static_cast<std::int64_t>(krbas1_procedures::max_args));
  for (std::size_t i = 0; i < writable(nargs, rdstnm.size()); ++i) put_text(rdstnm[i], rec.setnames[i].view());
  for (std::size_t i = 0; i < writable(nargs, rdelst.size()); ++i) {
    if (!rdelst[i].empty()) put_text(rdelst[i], std::string_view(&rec.argstatus[i], 1));
  }
  for (std::size_t i = 0; i < writable(nargs, elno.size()); ++i) kri8toi4(rec.argelno[i], elno[i], errmes);
  for (std::size_t i = 0; i < writable(mmargold, stno.size()); ++i) stno[i] = static_cast<std::int32_t>(i + 1);

  std::int32_t numnames = 0;
  kri8toi4(rec.numstringsinstel, numnames, errmes);
  const std::int32_t namelen = std::max(rec.lenstringsinstel, 0);
  for (std::size_t i = 0; i < writable(nargs, rdelad.size()); ++i) kri8toi4(rec.argelad[i], rdelad[i], errmes);

  if (convertstel) {
    const std::span<const char> held =
        rec.stel ? std::span<const char>(*rec.stel) : std::span<const char>();
    for (std::int32_t o = 1; o <= numnames; ++o) {
      // The name's characters, as far as the record actually holds them.
      const std::int64_t first = static_cast<std::int64_t>(o - 1) * namelen;
      const std::int64_t avail = std::clamp<std::int64_t>(static_cast<std::int64_t>(held.size()) - first, 0, namelen);
      std::string_view name;
      if (avail > 0) name = std::string_view(held.data() + first, static_cast<std::size_t>(avail));
      const std::string work = fixed_text::pad(name, name_work_width);
      if (o > mmel || static_cast<std::size_t>(o) > stel.size()) {
        termination::error_stop(tag_conv_size, "BadSize", termination::prog_err_id);
        return;
      }
      put_text(stel[static_cast<std::size_t>(o - 1)], work);
    }
  }

  for (std::size_t i = 0; i < writable(nargs, argeltnamearray.size()); ++i) {
    put_text(argeltnamearray[i], rec.argeltnames[i].view());
  }
}

void grdivce(std::int32_t readunit, std::string_view header, bool readintosinglevector,
             std::int64_t dimsinglevector, std::span<float> singlevector, std::int64_t singlevectorstartpos,
             bool readintodoublevector, std::int64_t dimdoublevector, std::span<double> doublevector,
             std::int64_t doublevectorstartpos, bool readintointegervector, std::int64_t dimintegervector,
             std::span<std::int32_t> integervector, std::int64_t integervectorstartpos,
             const std::array<std::int32_t, 15>& expsizearray, bool report, krrun::field_ref lname,
             krbas1_procedures::tphabasicinfo& thishabasicinfo,
             krbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, bool readse, bool& acdmkn,
             std::int32_t& acdim, krrun::field_ref csname, bool& stknow, std::span<std::string> rdstnm,
             std::span<std::int32_t> stno, std::span<std::string> rdelst, std::span<std::int32_t> elno,
             std::span<std::int32_t> rdelad, std::int32_t mmel, std::string_view /*dname2*/,
             std::span<std::string> stel, std::span<std::string> argeltnamearray, termination::status_ref errmes) {
  thishasetandeltinfo.stel.reset();

  const int nflags = static_cast<int>(readintosinglevector) + static_cast<int>(readintodoublevector) +
                     static_cast<int>(readintointegervector);
  if (nflags != 1) {
    termination::error_stop(tag_grdivce, "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true",
                            termination::prog_err_id);
    return;
  }

  // The whole array of the expected sizes, from its first position.
  partial_access::read_request req;
  req.readunit = readunit;
  req.header = header;
  for (std::size_t k = 0; k < 15; ++k) {
    req.dimarray[k] = expsizearray[k];
    req.hmtoreadarray[k] = expsizearray[k];
    req.stposarray[k] = 1;
  }
  req.report = report;

  // The chosen vector: never more of it than the caller declares or holds.
  std::int64_t declared = 0;
  std::int64_t startpos = 1;
  if (readintosinglevector) {
    declared = std::clamp<std::int64_t>(dimsinglevector, 0, static_cast<std::int64_t>(singlevector.size()));
    startpos = singlevectorstartpos;
    req.readintosingle = true;
    req.singlearr = singlevector.first(static_cast<std::size_t>(declared));
    req.singlearrstpos = startpos;
  } else if (readintodoublevector) {
    declared = std::clamp<std::int64_t>(dimdoublevector, 0, static_cast<std::int64_t>(doublevector.size()));
    startpos = doublevectorstartpos;
    req.readintodouble = true;
    req.doublearr = doublevector.first(static_cast<std::size_t>(declared));
    req.doublearrstpos = startpos;
  } else {
    declared = std::clamp<std::int64_t>(dimintegervector, 0, static_cast<std::int64_t>(integervector.size()));
    startpos = integervectorstartpos;
    req.readintoint = true;
    req.intarr = integervector.first(static_cast<std::size_t>(declared));
    req.intarrstpos = startpos;
  }

  try {
    thishasetandeltinfo.stel.emplace(static_cast<std::size_t>(std::max(mmel, 1)), ' ');
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag_grdivce, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }

  // A header with more values than the vector holds from its start position
  // is refused before anything is read. (A missing header is left to the
  // read, which reports it.)
  const std::string_view hname = fixed_text::trim_right(header);
  if (har_files::file_has_header(readunit, hname)) {
    std::optional<std::vector<std::int32_t>> dims;
    kr_header_interface::header_info_request ask;
    ask.dims = &dims;
    kr_header_interface::get_header_info(readunit, m_str::str(hname), std::nullopt, ask);
    std::int64_t nvalues = 1;
    for (std::int32_t d : dims.value_or(std::vector<std::int32_t>{})) nvalues *= d;
    const std::int64_t room = startpos >= 1 ? std::max<std::int64_t>(declared - startpos + 1, 0) : 0;
    if (nvalues > room) {
      termination::error_stop(tag_grdivce,
                              "E-Header \"" + std::string(hname) + "\" has " +
                                  m_str::str_from_int8(nvalues).to_string() +
                                  " values but the array has room for " + m_str::str_from_int8(room).to_string(),
                              termination::user_err_id);
      return;
    }
  }

  std::int32_t numdimonfile = 0;
  const partial_access::read_results out{lname, numdimonfile, thishasetandeltinfo, thishabasicinfo};
  partial_access::getv3hace(req, out, errmes);

  if (readse) {
    convhaseteltinfotooldbits(thishabasicinfo, thishasetandeltinfo, 15, acdmkn, acdim, csname, stknow, rdstnm, stno,
                              rdelst, elno, rdelad, true, mmel, "MMEL", stel, argeltnamearray, errmes);
  }
}

void grdvc(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int64_t dimsinglevector,
           std::span<float> singlevector, std::int64_t singlevectorstartpos, bool readintodoublevector,
           std::int64_t dimdoublevector, std::span<double> doublevector, std::int64_t doublevectorstartpos,
           const std::array<std::int32_t, 15>& expsizearray, bool report, krrun::field_ref lname,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag_grdvc);
  krbas1_procedures::tphabasicinfo basic;
  krbas1_procedures::tphasetandeltinfo setelt;
  std::int32_t intdummy = 0;
  bool acdmkn = false;
  bool stknow = false;
  std::int32_t acdim = 0;
  std::string csname;
  grdivce(readunit, header, readintosinglevector, dimsinglevector, singlevector, singlevectorstartpos,
          readintodoublevector, dimdoublevector, doublevector, doublevectorstartpos, false, 1,
          std::span<std::int32_t>(&intdummy, 1), 1, expsizearray, report, lname, basic, setelt, false, acdmkn, acdim,
          csname, stknow, {}, {}, {}, {}, {}, 1, "MMEL", {}, {}, errmes);
  setelt.stel.reset();
}

void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::string_view /*dname*/,
            std::int32_t arrst, std::span<std::int32_t> nels, std::int32_t maxdim, krrun::field_ref lname,
            bool /*report*/, bool& sliceok, bool& okbutnotroomtoread, krrun::field_ref mes,
            termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_gtrslc);
  sliceok = false;
  okbutnotroomtoread = false;
  mes.set("");

  const std::string_view hname = fixed_text::trim_right(header);
  meta_holder held;
  auto& meta = held.meta;
  kr_header_interface::compile_har_meta_data(unit, m_str::str(hname), m_str::str("DATA"), meta);
  lname.set(meta.longname.is_set() ? meta.longname.view() : std::string_view());

  const bool numeric = meta.data_type == 'r' || meta.data_type == 'd';
  if (!numeric || !meta.setnames || !meta.argstatus || !meta.startinstel) {
    mes.set(" Header must be numeric and contain full set and element labelling");
    return;
  }

  // Sizes of the labelled arguments (1 beyond the stored dimensions).
  const std::vector<std::int64_t> stored = meta.dims.value_or(std::vector<std::int64_t>{});
  const auto nargs = static_cast<std::int32_t>(meta.setnames->size());
  const auto size_of = [&](std::int32_t d) -> std::int64_t {
    const auto i = static_cast<std::size_t>(d - 1);
    return i < stored.size() ? stored[i] : 1;
  };

  std::int32_t first_dim = 1;
  std::int32_t last_dim = nargs;
  if (knowslicedim) {
    first_dim = slicedim;
    last_dim = slicedim;
  }
  const std::string_view wanted = fixed_text::trim_right(element);
  const std::int32_t nnames = kr_list_str::list_str_size(meta.stel);
  // The names are compared where the list holds them, without a copy each.
  const std::vector<m_str::str>* names = meta.stel.list_p ? &*meta.stel.list_p : nullptr;
  std::int32_t found_dim = 0;
  std::int64_t found_el = 0;
  // A dimension outside the labelled arguments holds no names to search.
  for (std::int32_t d = std::max(first_dim, 1); d <= std::min(last_dim, nargs); ++d) {
    const auto i = static_cast<std::size_t>(d - 1);
    const char status = (*meta.argstatus)[i];
    if (status == 'u') {
      mes.set(" All sets must have known elements but set " +
              std::string(fixed_text::trim_right((*meta.setnames)[i].view())) + " does not");
      return;
    }
    const std::int64_t count = status == 'e' ? 1 : size_of(d);
    const std::int64_t start = (*meta.startinstel)[i];
    for (std::int64_t k = 1; k <= count; ++k) {
      const std::int64_t pos = start + k - 1;
      if (pos < 1 || pos > nnames || names == nullptr || pos > static_cast<std::int64_t>(names->size())) break;
      const std::string_view name = (*names)[static_cast<std::size_t>(pos - 1)].view();
      if (!m_str::equals_text(wanted, fixed_text::trim_right(name))) continue;
      if (found_dim != 0) {
        mes.set(" Found two slice elements in header.");
        return;
      }
      found_dim = d;
      found_el = k;
      slicedim = d;
    }
  }
  if (found_dim == 0) {
    mes.set(" Slice element not found in header \"" + std::string(header) + "\".");
    return;
  }

  // The slice: every dimension as stored, the element's counted as 1.
  const auto ndims = static_cast<std::int32_t>(std::max<std::size_t>(stored.size(), static_cast<std::size_t>(nargs)));
  std::int64_t total = 1;
  std::int64_t slice_size = 1;
  std::int64_t stride = 1;  // distance between neighbours in the element's dimension
  // The sizes come from the file: their product is formed only while it
  // stays within what memory can address.
  bool sizes_fit = true;
  for (std::int32_t d = 1; d <= ndims && sizes_fit; ++d) {
    const std::int64_t s = size_of(d);
    sizes_fit = s >= 0 && (s == 0 || total <= max_work_values / s);
    if (!sizes_fit) break;
    total *= s;
    if (d != found_dim) slice_size *= s;
    if (d < found_dim) stride *= s;
  }
  if (!sizes_fit) {
    mes.set(" Header \"" + std::string(hname) + "\" is too large to read its slice.");
    return;
  }
  const std::int64_t room = std::min<std::int64_t>(dimarr, static_cast<std::int64_t>(array.size()));
  if (arrst < 1 || static_cast<std::int64_t>(arrst) + slice_size - 1 > room) {
    okbutnotroomtoread = true;
    return;
  }

  const std::int64_t extent = size_of(found_dim);
  const auto finish = [&] {
    sliceok = true;
    const std::size_t nout = writable(maxdim, nels.size());
    std::fill(nels.begin(), nels.begin() + static_cast<std::ptrdiff_t>(nout), 1);
    for (std::int32_t d = 1; d <= ndims && static_cast<std::size_t>(d) <= nout; ++d) {
      nels[static_cast<std::size_t>(d - 1)] = d == found_dim ? 1 : static_cast<std::int32_t>(size_of(d));
    }
  };

  // A slice of long runs (one per cycle of stride * extent values) of a
  // header of 4-byte reals is read run by run: only the records holding them
  // are read. Short runs touch every record anyway: the header is read whole.
  constexpr std::int64_t long_run = 1024;
  if (meta.data_type == 'r' && stride >= long_run) {
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    for (std::int64_t cycle = 0; cycle + stride * extent <= total; cycle += stride * extent) {
      runs.emplace_back(cycle + (found_el - 1) * stride + 1, stride);
    }
    const std::span<float> target = array.subspan(static_cast<std::size_t>(arrst - 1),
                                                  static_cast<std::size_t>(slice_size));
    const int got = read_header_methods::read_real_runs(unit, hname, runs, target);
    if (got < 0) return;
    if (got == 0) {
      finish();
      return;
    }
  }

  // The whole header into a work vector as large as it is; one that memory
  // cannot hold is refused before anything is read.
  std::vector<float> work;
  try {
    work.resize(static_cast<std::size_t>(total));
  } catch (const std::bad_alloc&) {
    sizes_fit = false;
  }
  if (!sizes_fit) {
    mes.set(" Header \"" + std::string(hname) + "\" is too large to read its slice.");
    return;
  }
  data_container_types::data_args target;
  target.rdat = har_arrays::view1d<float>(work.data(), total);
  target.data_dim = har_arrays::dim_list(stored.begin(), stored.end());
  create_header_methods::register_header_data_obj(unit, hname, std::nullopt, target);
  read_header_methods::read_header_data(unit, hname);

  // Walk the slice in stored order: position p (from 0) lies in the slice
  // when its index in the element's dimension is found_el.
  // The slice is every block of `stride` values at the element's place in
  // each cycle of stride * extent values.
  std::int64_t next = arrst - 1;
  for (std::int64_t cycle = 0; cycle + stride * extent <= total; cycle += stride * extent) {
    const float* from = work.data() + cycle + (found_el - 1) * stride;
    std::copy(from, from + stride, array.begin() + next);
    next += stride;
  }
  finish();
}
