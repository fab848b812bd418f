// The data container of a sub-header: setting its array (copied or taken over),
// its element count and non-zero count, copying and releasing it, and the views
// over character arrays.

#include "har/har_container.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "base/krbas1.h"
#include "base/termination.h"
#include "har/har_counters.h"

namespace data_container_types {

namespace {

constexpr std::string_view tag_set_header_data = "set_header_data";
constexpr std::int64_t max_int4 = std::numeric_limits<std::int32_t>::max();

std::int64_t product(std::span<const std::int32_t> dims) {
  std::int64_t n = 1;
  for (std::int32_t d : dims) n *= d;
  return n;
}

// The container's own indexer over the whole array of the given sizes, with
// the string length in front for character data.
indexing_types::indexer* whole_array_indexer(std::optional<std::int32_t> string_length,
                                             std::span<const std::int32_t> sizes) {
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init_whole(d, string_length, sizes);
  return d;
}

template <typename T>
view1d<T> copy_elements(view1d<T> source, std::int64_t n, std::shared_ptr<void>& owner) {
  auto made = make_owned<std::remove_const_t<T>>(n);
  const std::int64_t have = std::min(n, source.base ? source.size : 0);
  for (std::int64_t p = 1; p <= have; ++p) made.view(p) = source(p);
  owner = made.owner;
  return made.view;
}

// set_data for both kinds of arguments: when Args is not const the
// dimension sizes and the owner are taken over instead of copied.
template <typename Args>
void set_data_from(data_container& in_data, Args& args) {
  constexpr bool take = !std::is_const_v<Args>;
  const bool chars = args.cdat.has_value();

  // 1. Character data with sizes need their string length.
  if (chars && args.data_dim && !args.c_len)
    termination::error_stop(tag_set_header_data, "Character data needs character length as additional input",
                            termination::prog_err_id);

  // Given back by a context: the container is set up all the same.
  // 2. A container that holds something is emptied first.
  if (in_data.index != nullptr || in_data.data_dim) data_container_destroy(in_data);

  // 3. Ownership.
  if (args.should_release) in_data.should_release = *args.should_release;

  // 4. The shape.
  if (args.index != nullptr) {
    if (args.data_dim)
      termination::error_stop(tag_set_header_data, "index and data_dim mutally exclusive", termination::prog_err_id);
    // Given back by a context: the index is taken, data_dim left aside.
    indexing_types::indexer_retain(in_data.index, args.index);
    std::vector<std::int64_t> walk = indexing_types::walk_sizes(*args.index);
    std::size_t first = 0;
    if (chars) {
      in_data.c_len = walk.empty() ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(walk[0], max_int4));
      first = walk.empty() ? 0 : 1;
    }
    // Sizes become 4-byte values: sizes or counts a file cannot hold are refused.
    dim_list sizes;
    std::int64_t n = 1;
    bool fits = true;
    for (std::size_t i = first; i < walk.size(); ++i) {
      if (walk[i] < 0 || walk[i] > max_int4) fits = false;
      n *= std::clamp<std::int64_t>(walk[i], 0, max_int4 + 1);
      if (n > max_int4) {
        fits = false;
        n = max_int4 + 1;
      }
      sizes.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(walk[i], 0, max_int4)));
    }
    if (!fits)
      termination::error_stop(tag_set_header_data, "Number of elements exceeds 2147483647", termination::prog_err_id);
    // Given back by a context: the sizes, cut to 2147483647, are kept.
    in_data.data_dim = std::move(sizes);
  } else if (args.data_dim) {
    std::int64_t n = 1;
    bool fits = true;
    for (std::int32_t d : *args.data_dim) {
      if (d < 0) fits = false;
      n *= std::max<std::int32_t>(d, 0);
      if (n > max_int4) {
        fits = false;
        break;
      }
    }
    if (!fits) {
      termination::error_stop(tag_set_header_data, "Number of elements exceeds 2147483647", termination::prog_err_id);
      return;
    }
    if constexpr (take) {
      in_data.data_dim = std::move(args.data_dim);
    } else {
      in_data.data_dim = args.data_dim;
    }
    if (chars) {
      const std::int32_t clen = args.c_len.value_or(0);
      in_data.index = whole_array_indexer(clen, *in_data.data_dim);
      in_data.c_len = clen;
    } else {
      in_data.index = whole_array_indexer(std::nullopt, *in_data.data_dim);
    }
  } else {
    termination::error_stop(tag_set_header_data, "Need either index or data_dim", termination::prog_err_id);
  }

  // 5. The values.
  if (in_data.thisdata != ' ')
    termination::error_stop(tag_set_header_data, "Multiple Data not allowed", termination::prog_err_id);
  // Given back by a context: the new data take the place of the old.
  if (args.rdat) {
    in_data.thisdata = 'r';
    in_data.r_dat = *args.rdat;
  } else if (args.ddat) {
    in_data.thisdata = 'd';
    in_data.d_dat = *args.ddat;
  } else if (args.idat) {
    in_data.thisdata = 'i';
    in_data.i_dat = *args.idat;
  } else if (args.qdat) {
    in_data.thisdata = 'q';
    in_data.q_dat = *args.qdat;
  } else if (args.ldat) {
    in_data.thisdata = 'l';
    in_data.l_dat = *args.ldat;
  } else if (args.cdat) {
    in_data.thisdata = 'c';
    in_data.c_dat = args.cdat->size > 0 ? *args.cdat : view1d<char>();
  } else if (args.strdat) {
    in_data.thisdata = 's';
    in_data.str_dat = *args.strdat;
  } else {
    in_data.thisdata = 'v';
  }
  if (in_data.should_release && in_data.thisdata != 'v') {
    if constexpr (take) {
      in_data.owned = std::move(args.owner);
    } else {
      in_data.owned = args.owner;
    }
  }
}


}  // namespace

void set_data(data_container& in_data, const data_args& args) { set_data_from(in_data, args); }

void set_data(data_container& in_data, data_args&& args) { set_data_from(in_data, args); }

std::int64_t element_count(const data_container& dat) { return dat.data_dim ? product(*dat.data_dim) : 1; }

void compute_data_sparsity(data_container& in_data) {
  bool counted = true;
  switch (in_data.thisdata) {
    case 'r':
      har_data_write_r_r::compute_sparsity_r(in_data.r_dat, in_data.index, in_data.nnon_zero);
      break;
    case 'd':
      har_data_write_d_d::compute_sparsity_d(in_data.d_dat, in_data.index, in_data.nnon_zero);
      break;
    case 'i':
      har_data_write_i_i::compute_sparsity_i(in_data.i_dat, in_data.index, in_data.nnon_zero);
      break;
    case 'q':
      har_data_write_q_q::compute_sparsity_q(in_data.q_dat, in_data.index, in_data.nnon_zero);
      break;
    case 'l':
      har_data_write_l_l::compute_sparsity_l(in_data.l_dat, in_data.index, in_data.nnon_zero);
      break;
    case 'c':
      har_data_write_c_c::compute_sparsity_c(in_data.c_dat, in_data.index, in_data.nnon_zero, in_data.c_len);
      if (in_data.index != nullptr && in_data.index->ndim >= 1) {
        in_data.c_len = static_cast<std::int32_t>(in_data.index->inds[0].dim_size);
      }
      break;
    case 's':
      har_data_write_s_c::compute_sparsity_s(in_data.str_dat, in_data.index, in_data.nnon_zero, in_data.c_len);
      break;
    default:
      counted = false;
      break;
  }
  // Without values there is nothing to store sparse: such a container stays full.
  in_data.sparsity = counted ? sparsity_of(in_data.nnon_zero, element_count(in_data)) : 0.0f;
}

void data_container_destroy(data_container& dat) {
  dat.owned.reset();
  dat.r_dat = {};
  dat.d_dat = {};
  dat.i_dat = {};
  dat.q_dat = {};
  dat.l_dat = {};
  dat.c_dat = {};
  dat.str_dat = {};
  indexing_types::indexer_release(dat.index);
  dat.data_dim.reset();
  dat.thisdata = ' ';
}

void copy_data_if_possible(const data_container& datain, data_container& dataout) {
  const std::int64_t n = element_count(datain);
  data_args args;
  args.should_release = true;
  args.data_dim = datain.data_dim.value_or(dim_list{});
  switch (datain.thisdata) {
    case 'r':
      args.rdat = copy_elements(datain.r_dat, n, args.owner);
      break;
    case 'd':
      args.ddat = copy_elements(datain.d_dat, n, args.owner);
      break;
    case 'i':
      args.idat = copy_elements(datain.i_dat, n, args.owner);
      break;
    case 'q':
      args.qdat = copy_elements(datain.q_dat, n, args.owner);
      break;
    case 'l':
      args.ldat = copy_elements(datain.l_dat, n, args.owner);
      break;
    case 's':
      args.strdat = copy_elements(datain.str_dat, n, args.owner);
      break;
    case 'c':
      args.cdat = copy_elements(datain.c_dat, static_cast<std::int64_t>(datain.c_len) * n, args.owner);
      args.c_len = datain.c_len;
      break;
    default:
      return;  // nothing to copy
  }
  set_data(dataout, std::move(args));
  compute_data_sparsity(dataout);
  if (datain.thisdata == 'c' || datain.thisdata == 's') dataout.c_len = datain.c_len;
}

void char_array_to_pointer(char* cdat, std::int32_t clen, std::int32_t cdim, view1d<char>& c_pointer) {
  c_pointer = (clen == 0 || cdim == 0 || cdat == nullptr)
                  ? view1d<char>()
                  : view1d<char>(cdat, static_cast<std::int64_t>(clen) * cdim);
}

void char_vec_to_chlen_pointer(char* cdat, std::int32_t clen, std::int32_t cdim, view1d<char>& c_pointer) {
  char_array_to_pointer(cdat, clen, cdim, c_pointer);
}

float sparsity_of(std::int64_t nnon_zero, std::int64_t n) {
  return n == 0 ? 0.0f : 1.0f - static_cast<float>(nnon_zero) / static_cast<float>(n);
}

bool stored_sparse(float sparsity) {
  const auto& v = krbas1::vars();
  return v.writesparseha && sparsity > v.sparsehamaxfraction;
}

bool stored_sparse(const data_container& dat) { return stored_sparse(dat.sparsity); }

}  // namespace data_container_types
