// Reading a header into a region of a caller's array (getv3hacessd and the
// routines built on it), and making room for element names (allocstelv3).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_construct.h"
#include "har/har_container.h"
#include "har/har_files.h"
#include "har/har_indexer.h"
#include "har/har_objects.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har_array/by_name_common.h"
#include "har_array/echo.h"
#include "har_array/partial_access.h"

namespace partial_access {

namespace {

constexpr std::string_view tag_core = "GetV3HACESSD";
constexpr std::string_view tag_hacess = "GetV3HACESS";
constexpr std::string_view tag_hace = "GetV3HACE";
constexpr std::string_view tag_cvc = "GETV3CVC";
constexpr std::string_view tag_dvc = "GETV3DVC";
constexpr std::string_view tag_alloc = "AllocSTELV3";

// Status number of a failed allocation.
constexpr std::int32_t alloc_status = 5014;

using krbas1_procedures::tphabasicinfo;
using krbas1_procedures::tphasetandeltinfo;

constexpr std::int64_t max_int4 = std::numeric_limits<std::int32_t>::max();

template <typename T>
har_arrays::view1d<T> from_position(std::span<T> arr, std::int64_t start) {
  // The region's positions count from the array's first element, which
  // stands at `start` of the caller's vector. An empty region may name a
  // start outside the array; nothing is placed through its view.
  if (start < 1 || start - 1 > static_cast<std::int64_t>(arr.size())) return har_arrays::view1d<T>(arr.data(), 0);
  return har_arrays::view1d<T>(arr.data() + (start - 1), static_cast<std::int64_t>(arr.size()) - (start - 1));
}

using kr_output::num;

// a * b, or an upper bound when the product passes the 8-byte range.
std::int64_t times(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::numeric_limits<std::int64_t>::max();
  return r;
}
std::int64_t plus(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return a < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return r;
}

// One dimension of a region: the array's size in it, the start, the count and
// the length of its subset chain.
struct region_dim {
  std::int64_t size = 1;
  std::int64_t start = 1;
  std::int64_t count = 1;
  std::int32_t nssmap = 0;
};

// The lowest and highest position, within its dimension, that the region
// reaches in one dimension (count > 0). False, after the stop, when the
// chain leaves the subset arrays.
bool dimension_range(const region_dim& d, const subset_chains& chains, std::size_t& next_chain, std::int64_t& low,
                     std::int64_t& high) {
  const std::size_t depth = static_cast<std::size_t>(d.nssmap < 0 ? -static_cast<std::int64_t>(d.nssmap) : d.nssmap);
  if (next_chain + depth > chains.ssdecn.size()) {
    termination::error_stop(tag_core, "E-Subset chains longer than their list", termination::prog_err_id);
    return false;
  }
  const std::span<const std::int32_t> chain = chains.ssdecn.subspan(next_chain, depth);
  next_chain += depth;
  const std::size_t nsubsets = d.nssmap > 0 ? chains.ssmpst.size() : chains.ssios.size();
  for (std::int32_t s : chain) {
    if (s < 1 || static_cast<std::size_t>(s) > nsubsets) {
      termination::error_stop(tag_core, "E-Subset number outside the subset arrays", termination::prog_err_id);
      return false;
    }
  }
  if (d.nssmap > 0) {
    low = std::numeric_limits<std::int64_t>::max();
    high = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t i = 1; i <= d.count; ++i) {
      std::int64_t p = d.start + i - 1;
      for (std::int32_t s : chain) {
        const std::int64_t at = plus(chains.ssmpst[static_cast<std::size_t>(s - 1)], p - 1);
        if (at < 1 || at > static_cast<std::int64_t>(chains.ssmp.size())) {
          termination::error_stop(tag_core, "E-Subset map position outside the map array", termination::prog_err_id);
          return false;
        }
        p = chains.ssmp[static_cast<std::size_t>(at - 1)];
      }
      low = std::min(low, p);
      high = std::max(high, p);
    }
    return true;
  }
  std::int64_t first = d.start;
  for (std::int32_t s : chain) first = plus(first, chains.ssios[static_cast<std::size_t>(s - 1)]);
  low = first;
  high = plus(first, d.count - 1);
  return true;
}

// Refuses, before anything is read, a region the walk cannot describe, a
// header whose number of values differs from the region's, and a region that
// reaches outside the caller's array. lead: the leading dimensions of dims
// that are not dimensions of the header (the string).
bool check_region(std::string_view header, const std::vector<region_dim>& dims, const subset_chains& chains,
                  std::size_t lead, std::int64_t values, std::int64_t arrstart, std::int64_t arrsize) {
  for (const region_dim& d : dims) {
    if (d.size < 0 || d.size > max_int4 || d.count < 0 || d.count > max_int4 || d.start < -max_int4 ||
        d.start > max_int4) {
      termination::error_stop(tag_core, "E-Region sizes outside the 4-byte range", termination::prog_err_id);
      return false;
    }
  }
  if (lead > 0 && dims[0].count > dims[0].size) {
    termination::error_stop(tag_core, "E-Strings to read longer than in memory", termination::prog_err_id);
    return false;
  }
  std::int64_t positions = 1;
  for (std::size_t k = lead; k < dims.size(); ++k) positions = times(positions, dims[k].count);
  if (positions != values) {
    kr_output::kr_to_out("t", 0, R"(\\n Header ")", header, "\" holds ", num(values),
                         " values, but the region of the array to read it into has ", num(positions),
                         " positions.");
    termination::error_stop(tag_core,
                            values > positions ? "E-Header larger than the array region"
                                               : "E-Header smaller than the array region",
                            termination::user_err_id);
    return false;
  }

  // Nothing is placed when a count is 0.
  for (const region_dim& d : dims) {
    if (d.count == 0) return true;
  }
  std::size_t next_chain = 0;
  std::int64_t stride = 1;
  std::int64_t low_pos = 1;
  std::int64_t high_pos = 1;
  bool below = arrstart < 1;
  for (const region_dim& d : dims) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (!dimension_range(d, chains, next_chain, low, high)) return false;
    if (low < 1) below = true;
    low_pos = plus(low_pos, times(low - 1, stride));
    high_pos = plus(high_pos, times(high - 1, stride));
    stride = times(stride, d.size);
  }
  const std::int64_t last = plus(arrstart - 1, high_pos);
  if (below || last > arrsize) {
    kr_output::kr_to_out("t", 0, R"(\\n Header ")", header, "\" does not fit into the array: its region reaches from",
                         " position ", num(plus(arrstart - 1, low_pos)), " to position ", num(last),
                         " of an array of ", num(arrsize), " elements.");
    termination::error_stop(tag_core, "E-Array region outside the array", termination::user_err_id);
    return false;
  }
  return true;
}

// The walk over the region (positions within its dimensions, through the
// subset chains), started at the array's first element.
har_refs::scoped<indexing_types::indexer> build_walk(const std::vector<region_dim>& dims, const subset_chains& chains) {
  const auto nd = static_cast<std::int32_t>(dims.size());
  std::vector<std::int32_t> nssmap;
  std::vector<std::int64_t> start, count;
  std::vector<std::int32_t> sizes;
  for (const region_dim& d : dims) {
    nssmap.push_back(d.nssmap);
    start.push_back(d.start);
    count.push_back(d.count);
    sizes.push_back(static_cast<std::int32_t>(d.size));
  }
  std::vector<indexing_types::mappings> maps;
  std::vector<std::int64_t> offsets(dims.size(), 1);
  indexing_types::process_mapping(nd, nssmap, chains.ssdecn, chains.ssmp, chains.ssmpst, chains.ssios, start, count,
                                  maps, offsets);
  std::vector<std::int32_t> offsets4, counts4;
  for (std::size_t k = 0; k < dims.size(); ++k) {
    // A shifted start lies inside the array (checked), so it fits 4 bytes.
    offsets4.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(offsets[k], -max_int4, max_int4)));
    counts4.push_back(static_cast<std::int32_t>(count[k]));
  }
  har_refs::scoped<indexing_types::indexer> walk;
  indexing_types::indexer_init(walk, sizes, offsets4, counts4, std::span<const indexing_types::mappings>(maps));
  return walk;
}

// The bytes of the machine's memory (2^40 when the system does not say).
std::int64_t memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return std::int64_t{1} << 40;
  return static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(page);
}

// The number of true flags.
int count_true(std::initializer_list<bool> flags) {
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

}  // namespace

void getv3hacessd(const read_request& req, bool dumpv3data, std::int32_t /*dumpunit*/, const subset_chains& chains,
                  const read_results& out, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_core);

  if (count_true({req.readintosingle, req.readintodouble, req.readintoint, req.readintochar}) != 1) {
    termination::error_stop(tag_core, "E-Problem with ReadInto logicals", termination::prog_err_id);
    return;
  }
  if (dumpv3data) {
    termination::error_stop(tag_core, "E-Depracted call with dumpv3", termination::prog_err_id);
    return;
  }

  const std::string header(fixed_text::trim_right(req.header));
  if (!har_files::file_has_header(req.readunit, header)) {
    kr_output::kr_to_out("t", 0, R"(\\n There is no header ")", header, "\" on the file.");
    termination::error_stop(tag_core, "E-HEADER NOT FOUND", termination::user_err_id);
    return;
  }

  // Long name, stored dimensions, string length and version.
  std::string lname(out.lname.size(), ' ');
  std::optional<std::vector<std::int32_t>> filedims;
  std::int32_t stringlength = 0;
  std::int32_t version = 0;
  kr_header_interface::header_info_request info;
  info.lname = &lname;
  info.dims = &filedims;
  info.c_len = &stringlength;
  info.version = &version;
  kr_header_interface::get_header_info(req.readunit, m_str::str(header), std::nullopt, info);
  krrun::field_ref lname_out = out.lname;
  lname_out.set(lname);
  const std::vector<std::int32_t> stored = filedims.value_or(std::vector<std::int32_t>{});
  out.numdimonfile = static_cast<std::int32_t>(stored.size());

  // The labelling is converted only for a caller that looks at it.
  if (req.labels) {
    kr_header_interface::translate_header_info(req.readunit, m_str::str(header), std::nullopt, &out.thishabasicinfo,
                                               &out.thishasetandeltinfo);
  }

  // The region: n dimensions, the string in front for characters.
  std::int32_t n = out.numdimonfile;
  for (std::int32_t k = 15; k >= 1; --k) {
    if (req.dimarray[static_cast<std::size_t>(k - 1)] > 1) {
      n = std::max(n, k);
      break;
    }
  }
  n = std::min(n, 15);
  const bool chars = req.readintochar;
  std::vector<region_dim> shape;
  if (chars) {
    // The version-1 string reader takes as many characters per string as the
    // walk visits; shorter stored strings fill their first characters and
    // leave the rest of each memory string as it was.
    std::int64_t take = req.lenstringstoread;
    if (version == 1 && stringlength > 0) take = std::min<std::int64_t>(take, stringlength);
    shape.push_back(region_dim{req.lenstringsinmemory, 1, take, 0});
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    shape.push_back(region_dim{req.dimarray[uk], req.stposarray[uk], req.hmtoreadarray[uk], chains.nssmap[uk]});
  }

  std::int64_t arrsize = 0;
  std::int64_t arrstart = 1;
  char echo_type = 'r';
  if (req.readintosingle) {
    arrsize = static_cast<std::int64_t>(req.singlearr.size());
    arrstart = req.singlearrstpos;
  } else if (req.readintodouble) {
    arrsize = static_cast<std::int64_t>(req.doublearr.size());
    arrstart = req.doublearrstpos;
  } else if (req.readintoint) {
    arrsize = static_cast<std::int64_t>(req.intarr.size());
    arrstart = req.intarrstpos;
    echo_type = 'i';
  } else {
    arrsize = static_cast<std::int64_t>(req.chararr.size());
    arrstart = req.chararrstpos;
    echo_type = 'c';
  }

  std::int64_t values = 1;
  for (std::int32_t d : stored) values = times(values, d);
  if (!check_region(header, shape, chains, chars ? 1 : 0, values, arrstart, arrsize)) return;

  har_refs::scoped<indexing_types::indexer> walk = build_walk(shape, chains);
  if (walk == nullptr) return;
  {
    data_container_types::data_args args;
    args.index = walk;
    if (req.readintosingle) {
      args.rdat = from_position(req.singlearr, arrstart);
    } else if (req.readintodouble) {
      args.ddat = from_position(req.doublearr, arrstart);
    } else if (req.readintoint) {
      args.idat = from_position(req.intarr, arrstart);
    } else {
      args.cdat = from_position(req.chararr, arrstart);
    }
    create_header_methods::register_header_data_obj(req.readunit, header, std::nullopt, args);
    read_header_methods::read_header_data(req.readunit, header);
  }

  if (req.report) {
    rprwhsv3("r", std::string_view(&echo_type, 1), n, req.hmtoreadarray, req.lenstringstoread, true, header, 78,
             errmes);
  }
}

void getv3hacess(const read_request& req, const subset_chains& chains, const read_results& out,
                 termination::status_ref errmes) {
  kr_callinfo::guard g(tag_hacess);
  getv3hacessd(req, false, 0, chains, out, errmes);
}

void getv3hace(const read_request& req, const read_results& out, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_hace);
  getv3hacessd(req, false, 0, subset_chains{}, out, errmes);
}

namespace {

// Reads a request whose caller takes neither subset chains nor the header's records.
void read_plain(const read_request& req, krrun::field_ref lname, termination::status_ref errmes) {
  std::int32_t numdimonfile = 0;
  tphasetandeltinfo setelt;
  tphabasicinfo basic;
  getv3hacessd(req, false, 0, subset_chains{}, read_results{lname, numdimonfile, setelt, basic}, errmes);
}

}  // namespace

void getv3cvc(std::int32_t readunit, std::string_view header, const sizes15& dimarray, std::int64_t sizechararray,
              std::int64_t chararrstpos, std::int32_t lenstringsinmemory, std::int32_t charstpos,
              std::int32_t lenstringstoread, const sizes15& stposarray, const sizes15& hmtoreadarray, bool report,
              krrun::field_ref lname, termination::status_ref errmes, std::span<char> chararr) {
  kr_callinfo::guard g(tag_cvc);
  // The declared size counts strings; the read sees the characters.
  std::int64_t nchars = 0;
  if (sizechararray < 0 || lenstringsinmemory < 0 ||
      __builtin_mul_overflow(sizechararray, static_cast<std::int64_t>(lenstringsinmemory), &nchars) ||
      nchars > static_cast<std::int64_t>(chararr.size())) {
    termination::error_stop(tag_cvc, "E-Character array smaller than its declared size", termination::prog_err_id);
    return;
  }
  read_request req;
  req.readunit = readunit;
  req.header = header;
  req.dimarray = dimarray;
  req.readintochar = true;
  req.chararr = chararr.first(static_cast<std::size_t>(nchars));
  req.chararrstpos = chararrstpos;
  req.lenstringsinmemory = lenstringsinmemory;
  req.charstpos = charstpos;
  req.lenstringstoread = lenstringstoread;
  req.stposarray = stposarray;
  req.hmtoreadarray = hmtoreadarray;
  req.report = report;
  read_plain(req, lname, errmes);
}

void getv3dvc(std::int32_t readunit, std::string_view header, const sizes15& dimarray, std::span<double> doublearr,
              std::int64_t doublearrstpos, const sizes15& stposarray, const sizes15& hmtoreadarray, bool report,
              krrun::field_ref lname, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_dvc);
  read_request req;
  req.readunit = readunit;
  req.header = header;
  req.dimarray = dimarray;
  req.readintodouble = true;
  req.doublearr = doublearr;
  req.doublearrstpos = doublearrstpos;
  req.stposarray = stposarray;
  req.hmtoreadarray = hmtoreadarray;
  req.report = report;
  read_plain(req, lname, errmes);
}

void allocstelv3(const tphabasicinfo& thishabasicinfo, tphasetandeltinfo& thishasetandeltinfo,
                 termination::status_ref errmes) {
  kr_callinfo::guard g(tag_alloc);
  std::int64_t n = 0;
  const bool overflow = __builtin_mul_overflow(static_cast<std::int64_t>(thishabasicinfo.maxlenseteltname),
                                               thishabasicinfo.numseteltherei8, &n);
  auto& stel = thishasetandeltinfo.stel;
  if (!overflow && stel && static_cast<std::int64_t>(stel->size()) >= n) return;

  stel.reset();
  // The size comes from the file's labelling: one beyond the machine's memory
  // is refused before anything is asked of the allocator.
  const bool too_large = overflow || n > memory_bytes();
  try {
    if (too_large) throw std::bad_alloc();
    stel.emplace(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), ' ');
  } catch (const std::bad_alloc&) {
    stel.reset();
  } catch (const std::length_error&) {
    stel.reset();
  }
  if (!stel) {
    termination::error_stop(tag_alloc, errmes.view(), termination::alloc_err_id, alloc_status);
    return;
  }
  thishasetandeltinfo.totalsizestel = n;
}

}  // namespace partial_access
