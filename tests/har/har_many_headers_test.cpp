// A data file of many small headers of every kind (reals, integers and
// strings; version 1 and 3; full and sparse storage; labelled by sets),
// written by the header layer, against the same file written by a second
// writer made here from the description of the format's records alone: the
// two must agree byte for byte. The file then reads back header by header
// by name, in a shuffled order, into arrays of the caller's. Headers and
// sub-headers a caller holds stay whole after the file's index has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_labels.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9874;
constexpr std::size_t string_len = 12;  // every array of strings here, and every element name

struct header_case {
  std::string name;  // 4 characters
  std::int32_t version = 1;
  char kind = 'r';  // r reals, i integers, c strings
  std::vector<std::int32_t> dims;  // for strings: their number
  std::vector<float> r;
  std::vector<std::int32_t> i;
  std::vector<std::string> c;  // each string_len characters
  std::string long_name;
  std::string coef;  // a coefficient name (version-1 reals)
  std::vector<std::string> sets;  // labelling: one set per dimension (version-1 reals)
  std::vector<std::vector<std::string>> elements;

  std::int64_t count() const {
    std::int64_t n = 1;
    for (std::int32_t d : dims) n *= d;
    return n;
  }
  std::int64_t non_zero() const {
    std::int64_t n = 0;
    for (float v : r) n += v != 0.0f;
    for (std::int32_t v : i) n += v != 0;
    for (const std::string& s : c) n += s.find_first_not_of(' ') != std::string::npos;
    return n;
  }
  // Stored sparse: more than 40% of the elements zero (or blank).
  bool sparse() const {
    const std::int64_t n = count();
    return n > 0 && 10 * (n - non_zero()) > 4 * n;
  }
};

// ------------------------------------------------------------ the second writer
// Built from the description of the records alone: every record is its
// payload framed by the payload's length, a 4-byte little-endian integer,
// before and after; integers little-endian, 4-byte reals IEEE single, texts
// blank-padded or cut to their width.

class payload {
 public:
  payload& i4(std::int64_t v) { return le(static_cast<std::uint64_t>(v), 4); }
  payload& i8(std::int64_t v) { return le(static_cast<std::uint64_t>(v), 8); }
  payload& f4(float v) { return le(std::bit_cast<std::uint32_t>(v), 4); }
  payload& text(std::string_view t, std::size_t width) {
    std::string s(t.substr(0, std::min(t.size(), width)));
    s.resize(width, ' ');
    bytes_ += s;
    return *this;
  }
  payload& raw(std::string_view t) {
    bytes_ += t;
    return *this;
  }
  payload& blanks(std::size_t n) { return raw(std::string(n, ' ')); }
  const std::string& bytes() const { return bytes_; }

 private:
  payload& le(std::uint64_t v, int width) {
    for (int b = 0; b < width; ++b) bytes_ += static_cast<char>((v >> (8 * b)) & 0xff);
    return *this;
  }
  std::string bytes_;
};

void put(std::string& file, const payload& p) {
  payload len;
  len.i4(static_cast<std::int64_t>(p.bytes().size()));
  file += len.bytes();
  file += p.bytes();
  file += len.bytes();
}

std::string trimmed(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

// Version 1: a group of 1C records of strings of one length (at most
// 29996 characters of strings a record).
void strings_v1(std::string& file, const std::vector<std::string>& strings, std::size_t len) {
  const std::int64_t total = static_cast<std::int64_t>(strings.size());
  const std::int64_t per = std::max<std::int64_t>(1, std::min<std::int64_t>(29996 / static_cast<std::int64_t>(len), total));
  const std::int64_t records = total == 0 ? 1 : (total - 1) / per + 1;
  for (std::int64_t k = 0; k < records; ++k) {
    const std::int64_t first = k * per;
    const std::int64_t n = std::min(per, total - first);
    payload p;
    p.blanks(4).i4(records - k).i4(total).i4(n);
    for (std::int64_t s = first; s < first + n; ++s) p.text(strings[static_cast<std::size_t>(s)], len);
    put(file, p);
  }
}

void header_v1(std::string& file, const header_case& h) {
  put(file, payload().text(h.name, 4));
  const bool labelled = !h.sets.empty();
  std::string type;
  std::vector<std::int32_t> sizes = h.dims;
  if (h.kind == 'c') {
    type = "1C";
    sizes = {h.dims[0], static_cast<std::int32_t>(string_len)};
  } else if (h.kind == 'i' || (h.dims.size() <= 2 && h.coef.empty() && !labelled)) {
    type = h.kind == 'i' ? "2I" : "2R";
    sizes.resize(2, 1);
  } else {
    type = h.coef.empty() && !labelled ? "RL" : "RE";
    sizes.resize(7, 1);
  }
  const bool sparse = (type == "RL" || type == "RE") && h.sparse();
  payload d;
  d.blanks(4).text(type, 2).text(sparse ? "SPSE" : "FULL", 4).text(h.long_name, 70).i4(static_cast<std::int64_t>(sizes.size()));
  for (std::int32_t s : sizes) d.i4(s);
  put(file, d);

  if (type == "RE") {
    const auto n = static_cast<std::int64_t>(h.sets.size());
    payload se;
    se.blanks(4).i4(n).i4(labelled ? 1 : 0).i4(n).text(h.coef, 12).i4(labelled ? 1 : 0);
    for (const std::string& s : h.sets) se.text(s, 12);
    for (std::int64_t a = 0; a < n; ++a) se.raw("k");
    for (std::int64_t a = 0; a < n; ++a) se.i4(0);
    se.i4(0);  // no single-element arguments
    put(file, se);
    for (const auto& names : h.elements) strings_v1(file, names, 12);
  }

  const std::int64_t count = h.count();
  if (type == "1C") {
    strings_v1(file, h.c, string_len);
  } else if (type == "2I" || type == "2R") {
    // One slice: the whole array (the cases stay below 3996 values).
    payload p;
    p.blanks(4).i4(1).i4(sizes[0]).i4(sizes[1]).i4(1).i4(sizes[0]).i4(1).i4(sizes[1]);
    for (std::int64_t k = 0; k < count; ++k) {
      if (type == "2I") {
        p.i4(h.i[static_cast<std::size_t>(k)]);
      } else {
        p.f4(h.r[static_cast<std::size_t>(k)]);
      }
    }
    put(file, p);
  } else if (!sparse) {
    // One slice (below 7996 values): sizes, the ranges of the slice, its values.
    payload dimensions;
    dimensions.blanks(4).i4(3).i4(7);
    for (std::int32_t s : sizes) dimensions.i4(s);
    put(file, dimensions);
    payload bounds;
    bounds.blanks(4).i4(2);
    for (std::int32_t s : sizes) bounds.i4(1).i4(s);
    put(file, bounds);
    payload values;
    values.blanks(4).i4(1);
    for (float v : h.r) values.f4(v);
    put(file, values);
  } else {
    // A head, then one record of entries (below 3996): positions, then values.
    const std::int64_t entries = h.non_zero();
    put(file, payload().blanks(4).i4(entries).i4(4).i4(4).blanks(80));
    payload p;
    p.blanks(4).i4(1).i4(entries).i4(entries);
    for (std::int64_t k = 0; k < count; ++k) {
      if (h.r[static_cast<std::size_t>(k)] != 0.0f) p.i4(k + 1);
    }
    for (float v : h.r) {
      if (v != 0.0f) p.f4(v);
    }
    put(file, p);
  }
}

// Version 3: the records of one sub-header (key, meta, friends) and its block.
void subheader_head(std::string& file, std::string_view key, char type, bool sparse, std::string_view role,
                    const std::vector<std::int64_t>& sizes, const std::vector<std::string>& friends) {
  put(file, payload().blanks(4).text(key, 4));
  payload meta;
  meta.blanks(8).raw(std::string(1, type)).raw("t").text(sparse ? "SPSE" : "FULL", 4).text(role, 10).i4(
      static_cast<std::int64_t>(sizes.size()));
  for (std::int64_t s : sizes) meta.i4(s);
  put(file, meta);
  payload f;
  f.blanks(8).i4(static_cast<std::int64_t>(friends.size()));
  for (const std::string& k : friends) f.text(k, 4);
  put(file, f);
}

// A block of records of n items each but the last: items(p, first, n) adds
// the n items from the first (0-based) to payload p.
template <typename Items>
void block(std::string& file, std::int64_t total, std::int64_t per, Items&& items) {
  const std::int64_t records = total == 0 ? 1 : (total - 1) / per + 1;
  for (std::int64_t k = 0; k < records; ++k) {
    const std::int64_t first = k * per;
    const std::int64_t n = std::min(per, total - first);
    payload p;
    p.blanks(8).i8(records - k).i8(n).i8(first + 1);
    items(p, first, n);
    put(file, p);
  }
}

// A block of strings, full: each an int4 length (trailing blanks left out)
// and its characters.
void strings_v3(std::string& file, const std::vector<std::string>& strings, std::size_t len) {
  const auto total = static_cast<std::int64_t>(strings.size());
  const std::int64_t per = std::max<std::int64_t>(1, std::min<std::int64_t>(29996 / static_cast<std::int64_t>(len + 4), total));
  block(file, total, per, [&](payload& p, std::int64_t first, std::int64_t n) {
    for (std::int64_t s = first; s < first + n; ++s) {
      const std::string t = trimmed(strings[static_cast<std::size_t>(s)]);
      p.i4(static_cast<std::int64_t>(t.size())).raw(t);
    }
  });
}

void header_v3(std::string& file, const header_case& h) {
  put(file, payload().text(h.name, 4));
  put(file, payload().blanks(4).raw("V4").raw("Ver4").text("This record only distinguishes V1 and V3 headers", 70).i4(0));
  // The sub-headers in the order of their keys' buckets (of 14): "HNAM" 1,
  // "0001" (the long name) 3, "DATA" 6.
  const std::string name = trimmed(h.name);
  subheader_head(file, "HNAM", 'c', false, "HeaderName", {static_cast<std::int64_t>(name.size()), 1}, {});
  strings_v3(file, {name}, name.size());
  subheader_head(file, "0001", 'c', false, "LongName", {static_cast<std::int64_t>(h.long_name.size()), 1}, {});
  strings_v3(file, {h.long_name}, h.long_name.size());

  const bool sparse = h.sparse();
  std::vector<std::int64_t> sizes(h.dims.begin(), h.dims.end());
  if (h.kind == 'c') sizes.insert(sizes.begin(), static_cast<std::int64_t>(string_len));
  subheader_head(file, "DATA", h.kind, sparse, "DATA", sizes, {"0001"});
  const std::int64_t count = h.count();
  if (h.kind == 'c' && !sparse) {
    strings_v3(file, h.c, string_len);
  } else if (h.kind == 'c') {
    std::vector<std::int64_t> at;
    for (std::int64_t k = 0; k < count; ++k) {
      if (!trimmed(h.c[static_cast<std::size_t>(k)]).empty()) at.push_back(k + 1);
    }
    const auto entries = static_cast<std::int64_t>(at.size());
    const std::int64_t per = std::max<std::int64_t>(1, std::min<std::int64_t>(29996 / static_cast<std::int64_t>(string_len + 12), entries));
    block(file, entries, per, [&](payload& p, std::int64_t first, std::int64_t n) {
      for (std::int64_t e = first; e < first + n; ++e) p.i8(at[static_cast<std::size_t>(e)]);
      for (std::int64_t e = first; e < first + n; ++e) {
        const std::string t = trimmed(h.c[static_cast<std::size_t>(at[static_cast<std::size_t>(e)] - 1)]);
        p.i4(static_cast<std::int64_t>(t.size())).raw(t);
      }
    });
  } else {
    auto value = [&](payload& p, std::int64_t k) {
      if (h.kind == 'i') {
        p.i4(h.i[static_cast<std::size_t>(k)]);
      } else {
        p.f4(h.r[static_cast<std::size_t>(k)]);
      }
    };
    if (!sparse) {
      block(file, count, std::max<std::int64_t>(1, std::min<std::int64_t>(count, 7996)),
            [&](payload& p, std::int64_t first, std::int64_t n) {
              for (std::int64_t k = first; k < first + n; ++k) value(p, k);
            });
    } else {
      std::vector<std::int64_t> at;
      for (std::int64_t k = 0; k < count; ++k) {
        const bool zero = h.kind == 'i' ? h.i[static_cast<std::size_t>(k)] == 0 : h.r[static_cast<std::size_t>(k)] == 0.0f;
        if (!zero) at.push_back(k + 1);
      }
      const auto entries = static_cast<std::int64_t>(at.size());
      block(file, entries, std::max<std::int64_t>(1, std::min<std::int64_t>(entries, 3996)),
            [&](payload& p, std::int64_t first, std::int64_t n) {
              for (std::int64_t e = first; e < first + n; ++e) p.i8(at[static_cast<std::size_t>(e)]);
              for (std::int64_t e = first; e < first + n; ++e) value(p, at[static_cast<std::size_t>(e)] - 1);
            });
    }
  }
  put(file, payload().blanks(4).raw("END "));
}

// ------------------------------------------------------------ the cases

// Many small headers cycling through every kind; a few sizes cross the
// records' limits of version 3 (several records a block) and of the 1C
// records of version 1.
std::vector<header_case> make_cases() {
  std::mt19937 rng(515);
  std::vector<header_case> hs;
  // kind, version, labelled or named, sparse
  struct shape {
    char kind;
    std::int32_t version;
    int form;  // reals of version 1: 0 plain, 1 coefficient name, 2 labelled, 3 three dimensions
    bool sparse;
  };
  const std::vector<shape> shapes = {
      {'r', 1, 0, false}, {'r', 1, 1, false}, {'r', 1, 1, true},  {'r', 1, 2, false}, {'r', 1, 2, true},
      {'r', 1, 3, false}, {'r', 1, 3, true},  {'i', 1, 0, false}, {'c', 1, 0, false}, {'r', 3, 0, false},
      {'r', 3, 0, true},  {'i', 3, 0, false}, {'i', 3, 0, true},  {'c', 3, 0, false}, {'c', 3, 0, true},
  };
  const std::int32_t rounds = 12;
  for (std::int32_t round = 0; round < rounds; ++round) {
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      const shape& sh = shapes[s];
      header_case h;
      const auto k = static_cast<std::int32_t>(hs.size());
      h.name = std::string(1, static_cast<char>('A' + k / 100)) + std::to_string(100 + k % 100).substr(1) +
               static_cast<char>('a' + round % 26);
      h.version = sh.version;
      h.kind = sh.kind;
      h.long_name = "Array " + h.name + " of kind " + std::string(1, sh.kind) + " in version " + std::to_string(sh.version);
      // Sizes: small, and in the last round past the records' limits where
      // the second writer follows the layout over several records.
      const bool large = round == rounds - 1 && sh.version == 3;
      const std::int32_t a = 2 + static_cast<std::int32_t>(rng() % 9);
      std::int32_t b = 1 + static_cast<std::int32_t>(rng() % 60);
      if (large) b = 5000;
      if (sh.kind == 'c') {
        h.dims = {a * b + (round == rounds - 1 && sh.version == 1 ? 2600 : 0)};
      } else if (sh.form == 3) {
        h.dims = {a, b, 3};
      } else {
        h.dims = {a, b};
      }
      const std::int64_t n = h.count();
      for (std::int64_t e = 0; e < n; ++e) {
        const bool zero = sh.sparse ? rng() % 4 != 0 : false;  // three in four zero when sparse
        switch (sh.kind) {
          case 'i': h.i.push_back(zero ? 0 : 1 + static_cast<std::int32_t>(rng() % 1000000) - 500000 * (e % 2 == 1)); break;
          case 'c': {
            std::string t = zero ? std::string() : "s" + std::to_string(rng() % 100000);
            if (!zero && e % 7 == 3) t = " " + t;  // a leading blank stays
            h.c.push_back(fixed_text::pad(t, string_len));
            break;
          }
          default: h.r.push_back(zero ? 0.0f : static_cast<float>(static_cast<std::int32_t>(rng() % 20001) - 10000) / 64.0f + 0.5f);
        }
      }
      if (sh.form == 1 || sh.form == 2) h.coef = "C" + h.name;
      if (sh.form == 2) {
        h.sets = {"REG" + std::to_string(a), "COM" + std::to_string(b)};
        for (std::int32_t d = 0; d < 2; ++d) {
          std::vector<std::string> names;
          for (std::int32_t e = 1; e <= h.dims[static_cast<std::size_t>(d)]; ++e)
            names.push_back(fixed_text::pad((d == 0 ? "reg" : "com") + std::to_string(e), 12));
          h.elements.push_back(std::move(names));
        }
      }
      hs.push_back(std::move(h));
    }
  }
  return hs;
}

// Registers the header with the header layer and writes it.
void write_with_layer(header_case& h) {
  data_args a;
  a.data_dim = h.dims;
  std::string chars;
  if (h.kind == 'c') {
    for (const std::string& s : h.c) chars += s;
    a.cdat = view1d<char>(chars.data(), static_cast<std::int64_t>(chars.size()));
    a.c_len = static_cast<std::int32_t>(string_len);
  } else if (h.kind == 'i') {
    a.idat = view1d<std::int32_t>(h.i.data(), static_cast<std::int64_t>(h.i.size()));
  } else {
    a.rdat = view1d<float>(h.r.data(), static_cast<std::int64_t>(h.r.size()));
  }
  create_header_methods::set_header_data_obj(unit, h.name, h.kind, std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, h.name, h.long_name, key);
  create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
  if (!h.coef.empty()) {
    create_header_methods::set_header_sname_via_hname(unit, h.name, h.coef, key);
    create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
  }
  if (!h.sets.empty()) {
    std::string joined;
    for (const auto& names : h.elements)
      for (const std::string& e : names) joined += e;
    const std::vector<std::string_view> sets(h.sets.begin(), h.sets.end());
    create_header_methods::set_header_setel_info_via_hname(
        unit, h.name, sets, "kk", joined, 12, std::vector<std::int32_t>{1, h.dims[0] + 1}, h.dims,
        std::vector<std::int32_t>{0, 0}, key);
    create_header_methods::add_header_friend(unit, h.name, m_str::str("DATA"), key);
  }
  har_data_write::write_header_to_file(unit, h.name, h.version);
}

TEST(HarManyHeadersTest, BytesAgreeWithASecondWriterAndReadBack) {
  reset_run_state();
  std::vector<header_case> hs = make_cases();
  test_support::temp_dir dir;
  const std::string path = dir.file("many.har");
  har_test::open_har(unit, path, true);
  for (header_case& h : hs) write_with_layer(h);
  har_test::close_har(unit);

  std::string expected;
  for (const header_case& h : hs) {
    if (h.version == 1) {
      header_v1(expected, h);
    } else {
      header_v3(expected, h);
    }
  }
  const std::string written = test_support::file_bytes(path);
  ASSERT_EQ(written.size(), expected.size());
  if (written != expected) {
    const auto at = std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
    FAIL() << "first differing byte at offset " << at;
  }

  // Read back by name in a shuffled order.
  std::vector<std::size_t> order(hs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(77));
  har_test::open_har(unit, path, false);
  for (std::size_t k : order) {
    const header_case& h = hs[k];
    std::vector<float> r(h.r.size(), -1.0f);
    std::vector<std::int32_t> in(h.i.size(), -1);
    std::string c(h.c.size() * string_len, '?');
    data_args b;
    b.data_dim = h.dims;
    if (h.kind == 'c') {
      b.cdat = view1d<char>(c.data(), static_cast<std::int64_t>(c.size()));
      b.c_len = static_cast<std::int32_t>(string_len);
    } else if (h.kind == 'i') {
      b.idat = view1d<std::int32_t>(in.data(), static_cast<std::int64_t>(in.size()));
    } else {
      b.rdat = view1d<float>(r.data(), static_cast<std::int64_t>(r.size()));
    }
    create_header_methods::register_header_data_obj(unit, h.name, std::nullopt, b);
    read_header_methods::read_header_data(unit, h.name);
    std::string joined;
    for (const std::string& s : h.c) joined += s;
    EXPECT_EQ(r, h.r) << h.name;
    EXPECT_EQ(in, h.i) << h.name;
    EXPECT_EQ(c, joined) << h.name;
  }
  har_test::close_har(unit);
  reset_run_state();
}

// The long-name sub-header that a header's data sub-header names as its friend.
void find_long_name(header_index_types::header_index* hindex, header_info_types::header_info* data,
                    har_refs::scoped<header_info_types::header_info>& friend_) {
  m_str::str key;
  header_index_types::get_header_friend_by_role(hindex, data->friends_list, "LongName", friend_.ref(), key);
}

// Headers, and sub-headers held without their header, taken from the index
// of the file of many headers (the first, second and third, the labelled
// ones, the middle one and the last three: the ends of the index's order)
// stay whole after the index has gone: their names, types, sizes on file and
// long names are those written.
TEST(HarManyHeadersTest, HeadersAndSubHeadersHeldPastTheCloseStayWhole) {
  reset_run_state();
  std::vector<header_case> hs = make_cases();
  test_support::temp_dir dir;
  const std::string path = dir.file("held.har");
  har_test::open_har(unit, path, true);
  for (header_case& h : hs) write_with_layer(h);
  har_test::close_har(unit);

  const std::size_t n = hs.size();
  ASSERT_GE(n, 10u);
  const std::vector<std::size_t> picked = {0, 1, 2, 3, 4, n / 2, n - 3, n - 2, n - 1};
  ASSERT_FALSE(hs[3].sets.empty());  // a labelled header among them
  struct held_parts {
    std::size_t k;
    har_refs::scoped<header_index_types::header_index> header;  // held for every other pick
    har_refs::scoped<header_info_types::header_info> data;
    har_refs::scoped<header_info_types::header_info> name;
  };
  std::vector<held_parts> held(picked.size());
  har_test::open_har(unit, path, false);
  for (std::size_t p = 0; p < picked.size(); ++p) {
    held_parts& e = held[p];
    e.k = picked[p];
    har_refs::scoped<header_index_types::header_index> hindex;
    har_files::get_header_index(unit, hs[e.k].name, hindex.ref(), 0);
    ASSERT_NE(hindex.get(), nullptr) << hs[e.k].name;
    e.data = header_index_types::subheader_of(hindex.get(), header_index_types::data_key);
    ASSERT_NE(e.data.get(), nullptr) << hs[e.k].name;
    find_long_name(hindex.get(), e.data.get(), e.name);
    if (p % 2 == 0) e.header = std::move(hindex);
  }
  har_test::close_har(unit);
  EXPECT_EQ(har_files::arena_of(unit), nullptr);

  for (held_parts& e : held) {
    const header_case& h = hs[e.k];
    SCOPED_TRACE(h.name);
    if (e.header.get() != nullptr) {
      EXPECT_EQ(e.header->header_name.view(), h.name);
      EXPECT_EQ(e.header->headerversion, h.version);
      har_refs::scoped<header_info_types::header_info> again =
          header_index_types::subheader_of(e.header.get(), header_index_types::data_key);
      EXPECT_EQ(again.get(), e.data.get());
    }
    EXPECT_EQ(e.data->data_type, h.kind);
    ASSERT_TRUE(e.data->onfile_dim.has_value());
    // The sizes written, then (version-1 reals of up to seven sizes) sizes of 1.
    std::vector<std::int32_t> on_file(e.data->onfile_dim->begin(), e.data->onfile_dim->end());
    ASSERT_GE(on_file.size(), h.dims.size());
    EXPECT_LE(on_file.size(), h.version == 1 && h.kind == 'r' ? 7u : h.dims.size());
    EXPECT_EQ(std::vector<std::int32_t>(on_file.begin(), on_file.begin() + static_cast<std::ptrdiff_t>(h.dims.size())),
              h.dims);
    EXPECT_TRUE(std::all_of(on_file.begin() + static_cast<std::ptrdiff_t>(h.dims.size()), on_file.end(),
                            [](std::int32_t d) { return d == 1; }));
    ASSERT_NE(e.name.get(), nullptr);
    ASSERT_GE(e.name->in_data.str_dat.size, 1);
    EXPECT_EQ(fixed_text::trim_right(e.name->in_data.str_dat(1).view()), h.long_name);
  }
  held.clear();
  reset_run_state();
}

}  // namespace
