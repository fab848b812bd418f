// Helpers of the data-block tests: a stream file on a unit in a fresh
// directory, owned indexers, little-endian byte building and the splitting
// of a file into its framed records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_indexer.h"
#include "har/har_view.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace har_blocks_test {

inline constexpr int unit = 71;

// Little-endian bytes of numbers, as text.
template <typename T>
std::string le(T v) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &v, sizeof(T));
  return s;
}
inline std::string i4(std::int32_t v) { return le(v); }
inline std::string i8(std::int64_t v) { return le(v); }
inline std::string f4(float v) { return le(v); }
inline std::string f8(double v) { return le(v); }
template <typename T>
T from_le(const std::string& s, std::size_t at) {
  T v;
  std::memcpy(&v, s.data() + at, sizeof(T));
  return v;
}

// A framed record: L, payload, L.
inline std::string frame(const std::string& payload) {
  return i4(static_cast<std::int32_t>(payload.size())) + payload + i4(static_cast<std::int32_t>(payload.size()));
}

// The 32 fixed bytes of a version-3 data record.
inline std::string v3_head(std::int64_t nrec, std::int64_t n, std::int64_t first) {
  return std::string(8, ' ') + i8(nrec) + i8(n) + i8(first);
}

// The payloads of the framed records of a byte string; fails the test when
// the framing is broken.
inline std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_LE(at + 4, bytes.size());
    if (at + 4 > bytes.size()) break;
    const auto len = static_cast<std::size_t>(from_le<std::int32_t>(bytes, at));
    EXPECT_LE(at + 8 + len, bytes.size());
    if (at + 8 + len > bytes.size()) break;
    EXPECT_EQ(from_le<std::int32_t>(bytes, at + 4 + len), static_cast<std::int32_t>(len));
    out.push_back(bytes.substr(at + 4, len));
    at += 8 + len;
  }
  return out;
}

// An indexer owned by the test.
struct owned_indexer {
  indexing_types::indexer* d = nullptr;
  owned_indexer(std::vector<std::int32_t> dims, std::vector<std::int32_t> offsets, std::vector<std::int32_t> counts,
                std::optional<std::vector<indexing_types::mappings>> maps = std::nullopt) {
    if (maps) {
      indexing_types::indexer_init(d, dims, offsets, counts, std::span<const indexing_types::mappings>(*maps));
    } else {
      indexing_types::indexer_init(d, dims, offsets, counts);
    }
  }
  // The whole array of the given extents.
  explicit owned_indexer(std::vector<std::int32_t> dims)
      : owned_indexer(dims, std::vector<std::int32_t>(dims.size(), 1), dims) {}
  ~owned_indexer() { indexing_types::indexer_release(d); }
  owned_indexer(const owned_indexer&) = delete;
  owned_indexer& operator=(const owned_indexer&) = delete;
  indexing_types::indexer* operator->() const { return d; }
  operator indexing_types::indexer*() const { return d; }  // NOLINT(implicit)
};

// A map for one dimension.
inline std::vector<indexing_types::mappings> map_of(std::size_t ndim, std::size_t dim,
                                                    std::vector<std::int64_t> positions) {
  std::vector<indexing_types::mappings> maps(ndim);
  maps[dim].map = std::move(positions);
  return maps;
}

template <typename T>
har_arrays::view1d<T> view_of(std::vector<T>& v) {
  return har_arrays::view1d<T>(v.data(), static_cast<std::int64_t>(v.size()));
}
template <typename T>
har_arrays::view1d<const T> cview_of(const std::vector<T>& v) {
  return har_arrays::view1d<const T>(v.data(), static_cast<std::int64_t>(v.size()));
}

// A fresh directory and a stream file open on `unit`.
class block_file_test : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { fio::close_all(); }

  std::string path(const std::string& name = "blocks.har") const { return dir_.file(name); }

  void open_new(const std::string& name = "blocks.har") {
    fio::open_spec spec;
    spec.name = path(name);
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }
  // A file holding exactly the bytes, open for reading at its start.
  void open_bytes(const std::string& bytes, const std::string& name = "blocks.har") {
    fio::close(unit);
    test_support::put_file(path(name), bytes);
    fio::open_spec spec;
    spec.name = path(name);
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }
  // The bytes written so far.
  std::string written(const std::string& name = "blocks.har") {
    fio::flush(unit);
    return test_support::file_bytes(path(name));
  }
  // Re-opens the file written so far for reading from its start.
  void reopen(const std::string& name = "blocks.har") { open_bytes(written(name), name); }

  std::int64_t position() const { return fio::position(unit).value_or(-1); }

  test_support::temp_dir dir_;
};

// The lines of the record check's report of a failure under `routine`.
inline bool reports_record_failure(const std::string& out, const std::string& routine, const std::string& status) {
  return out.find("%%Error-Encountered error while reading file") != std::string::npos &&
         out.find("This happened in routine " + routine + " at line ") != std::string::npos &&
         out.find(status) != std::string::npos;
}

}  // namespace har_blocks_test
