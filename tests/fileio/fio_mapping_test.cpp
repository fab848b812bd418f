// Units that read through a mapping of their file, against units that read
// through the read buffer, both against the bytes the test wrote itself.
#include "fileio/fio.h"
#include "fileio/fio_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"

namespace {

namespace fs = std::filesystem;
using fio::file_access;
using fio::file_action;
using fio::file_form;
using fio::file_status;
using test_support::put_file;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif
#else
constexpr bool under_asan = false;
#endif

// A mapped unit gives views of fewer bytes than this from its mapping.
constexpr std::int64_t mapped_view_bytes = 32 * 1024;

std::string le32(std::int32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xffu);
  return b;
}

// n bytes where byte k is (k * step + k / drift) mod 256: a misplaced byte shows.
std::string patterned(std::size_t n, std::size_t step, std::size_t drift) {
  std::string s(n, '\0');
  for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * step + k / drift) % 256);
  return s;
}

std::string text_of(const std::vector<std::byte>& b, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data()), std::min(n, b.size()));
}

// The lines of /proc/self/maps that name path: the live mappings of the file.
int mappings_of(const std::string& name) {
  const std::string path = fs::weakly_canonical(name).string();
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) ++count;
  }
  return count;
}

class FioMappingTest : public test_support::reset_around_each {
 protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  int open_read(int unit, const std::string& name, file_access access = file_access::stream,
                file_form form = file_form::unformatted) {
    fio::open_spec s;
    s.name = path(name);
    s.status = file_status::old;
    s.access = access;
    s.form = form;
    s.action = file_action::read;
    return fio::open(unit, s);
  }
  test_support::temp_dir tmp;
  fs::path dir = tmp.path();
};

// One call of the layer and what it gave.
// hinted: a read after a hint of it (prefetch_read), which must leave the
// unit's position and message as they were.
enum class op_kind { read, peek, view, framed, scatter, announced, hinted, skip };
struct op {
  op_kind kind;
  std::int64_t pos;
  std::size_t n;                   // bytes (read, peek, view, announced)
  std::vector<std::size_t> parts;  // scatter: the sizes of the parts
};
struct outcome {
  int status = 0;
  std::string bytes;
  bool given = false;  // view, framed: data handed out
  std::int32_t length = 0;
  std::int64_t position = 0;
};

outcome run_op(int unit, const op& o) {
  outcome r;
  switch (o.kind) {
    case op_kind::read:
    case op_kind::peek:
    case op_kind::announced:
    case op_kind::hinted: {
      std::vector<std::byte> b(o.n);
      if (o.kind == op_kind::announced) { EXPECT_EQ(fio::expect_read(unit, o.pos, static_cast<std::int64_t>(o.n)), 0); }
      if (o.kind == op_kind::hinted) {
        const std::optional<std::int64_t> was = fio::position(unit);
        const std::string message = fio::last_message(unit);
        fio::prefetch_read(unit, o.pos, static_cast<std::int64_t>(o.n));
        EXPECT_EQ(fio::position(unit), was);
        EXPECT_EQ(fio::last_message(unit), message);
      }
      r.status = o.kind == op_kind::peek ? fio::peek_stream(unit, o.pos, b) : fio::read_stream(unit, o.pos, b);
      r.bytes = text_of(b, b.size());
      break;
    }
    case op_kind::view: {
      const std::byte* p = nullptr;
      r.status = fio::view_stream(unit, o.pos, o.n, p);
      r.given = p != nullptr;
      if (p) r.bytes.assign(reinterpret_cast<const char*>(p), o.n);
      break;
    }
    case op_kind::framed: {
      const std::byte* p = nullptr;
      r.status = fio::view_framed(unit, o.pos, r.length, p);
      r.given = p != nullptr;
      if (p) r.bytes.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(r.length));
      break;
    }
    case op_kind::scatter: {
      std::vector<std::vector<std::byte>> store;
      for (std::size_t n : o.parts) store.emplace_back(n);
      std::vector<std::span<std::byte>> spans(store.begin(), store.end());
      r.status = fio::read_stream_scattered(unit, o.pos, spans);
      for (const auto& s : store) r.bytes += text_of(s, s.size());
      break;
    }
    case op_kind::skip: r.status = fio::skip_record(unit); break;
  }
  r.position = fio::position(unit).value_or(-1);
  return r;
}

// What a read of n bytes at pos gives from content: status, bytes, position.
outcome read_oracle(const std::string& content, std::int64_t pos, std::size_t n) {
  outcome r;
  const auto at = static_cast<std::size_t>(pos - 1);
  const std::size_t got = at >= content.size() ? 0 : std::min(n, content.size() - at);
  r.status = got < n ? fio::iostat_end : 0;
  r.bytes = content.substr(std::min(at, content.size()), got);
  r.position = pos + static_cast<std::int64_t>(got);
  return r;
}

// Every kind of read over one file, through the read buffer and through a
// mapping: each result against the file's bytes, and the two paths against
// each other (a view may be refused by the buffer where the mapping holds
// the bytes; a mapped unit gives a view of any bytes of the file, when they
// are fewer than 32 KiB).
TEST_F(FioMappingTest, MappedAndBufferedReadsGiveTheFilesBytes) {
  const std::size_t size = 300000;
  std::string content = patterned(size, 13, 101);
  const std::string big = patterned(50000, 7, 31);
  // Records: two in a row at byte 1, a long one at byte 40001 (past the
  // first window), a negative length at 70001, one cut by the end.
  const std::string head = le32(10) + "abcdefghij" + le32(10) + le32(3) + "xyz" + le32(3);
  content.replace(0, head.size(), head);
  content.replace(40000, 50008, le32(50000) + big + le32(50000));
  content.replace(95000, 4, le32(-5));
  content.replace(size - 60, 4, le32(100));
  put_file(path("m.bin"), content);

  const std::vector<op> ops = {
      {op_kind::read, 1, 4, {}},
      {op_kind::framed, 1, 0, {}},
      {op_kind::skip, 0, 0, {}},  // the record at byte 19, after the framed one
      {op_kind::view, 5, 1000, {}},
      {op_kind::read, 29001, 8000, {}},  // across the first window
      {op_kind::peek, 32769, 4, {}},
      {op_kind::peek, 150001, 8, {}},
      {op_kind::view, 30001, 5000, {}},
      {op_kind::framed, 40001, 0, {}},
      {op_kind::framed, 95001, 0, {}},  // negative length: not given
      {op_kind::framed, static_cast<std::int64_t>(size) - 59, 0, {}},  // cut by the end
      {op_kind::scatter, 101, 0, {3, 0, 500, 7}},
      {op_kind::scatter, 299901, 0, {50, 100}},  // past the end
      {op_kind::announced, 5001, 6000, {}},
      {op_kind::read, 1, size, {}},        // the whole file, a large transfer
      {op_kind::read, 1, size + 10, {}},   // and past it
      {op_kind::read, 299991, 20, {}},     // reaching past the end
      {op_kind::read, static_cast<std::int64_t>(size) + 1, 1, {}},  // at the end
      {op_kind::peek, 299997, 8, {}},
      {op_kind::view, 299001, 1000, {}},   // up to the end exactly
      {op_kind::view, 299001, 1001, {}},   // one past it: never given
      {op_kind::read, 200001, 300000, {}}, // large, reaching past the end
      {op_kind::view, 7, 20, {}},
      {op_kind::hinted, 120001, 20000, {}},  // more than the hint takes
      {op_kind::hinted, 299991, 20, {}},     // reaching past the end
      {op_kind::hinted, static_cast<std::int64_t>(size) + 1, 4, {}},  // at the end
      {op_kind::hinted, 50001, 0, {}},
  };
  std::vector<std::vector<outcome>> results;
  for (const bool mapped : {false, true}) {
    SCOPED_TRACE(mapped ? "mapped" : "buffered");
    fio::map_read_units(mapped);
    ASSERT_EQ(open_read(61, "m.bin"), 0);
    std::vector<outcome> got;
    for (std::size_t k = 0; k < ops.size(); ++k) {
      SCOPED_TRACE(k);
      const op& o = ops[k];
      const std::int64_t before = fio::position(61).value();
      const outcome r = run_op(61, o);
      if (k == 0) { EXPECT_EQ(fio::reads_mapped(61), mapped); }
      switch (o.kind) {
        case op_kind::read:
        case op_kind::peek:
        case op_kind::announced:
        case op_kind::hinted:
        case op_kind::scatter: {
          std::size_t n = o.n;
          if (o.kind == op_kind::scatter) {
            n = 0;
            for (std::size_t s : o.parts) n += s;
          }
          const outcome want = read_oracle(content, o.pos, n);
          EXPECT_EQ(r.status, want.status);
          EXPECT_EQ(r.bytes.substr(0, want.bytes.size()), want.bytes);
          EXPECT_EQ(r.position, want.position);
          break;
        }
        case op_kind::view: {
          const bool within = o.pos - 1 + static_cast<std::int64_t>(o.n) <= static_cast<std::int64_t>(size);
          EXPECT_EQ(r.status, 0);
          if (mapped) { EXPECT_EQ(r.given, within && static_cast<std::int64_t>(o.n) < mapped_view_bytes); }
          if (!within) { EXPECT_FALSE(r.given); }
          if (r.given) {
            EXPECT_EQ(r.bytes, content.substr(static_cast<std::size_t>(o.pos - 1), o.n));
            EXPECT_EQ(r.position, o.pos + static_cast<std::int64_t>(o.n));
          } else {
            EXPECT_EQ(r.position, before);
          }
          break;
        }
        case op_kind::framed: {
          std::int32_t len = 0;
          std::memcpy(&len, content.data() + (o.pos - 1), 4);
          const bool whole = len >= 0 && o.pos - 1 + 8 + len <= static_cast<std::int64_t>(size);
          EXPECT_EQ(r.status, 0);
          if (mapped) { EXPECT_EQ(r.given, whole && 8 + len < mapped_view_bytes); }
          if (!whole) { EXPECT_FALSE(r.given); }
          if (r.given) {
            EXPECT_EQ(r.length, len);
            EXPECT_EQ(r.bytes, content.substr(static_cast<std::size_t>(o.pos + 3), static_cast<std::size_t>(len)));
            EXPECT_EQ(r.position, o.pos + 8 + len);
          } else {
            EXPECT_EQ(r.position, before);
          }
          break;
        }
        case op_kind::skip:
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(r.position, 1 + 18 + 11);
          break;
      }
      got.push_back(r);
    }
    results.push_back(std::move(got));
    ASSERT_EQ(fio::close(61), 0);
  }
  // The calls that do not depend on what the buffer holds agree wholly.
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (ops[k].kind == op_kind::view || ops[k].kind == op_kind::framed) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(results[0][k].status, results[1][k].status);
    EXPECT_EQ(results[0][k].bytes, results[1][k].bytes);
    EXPECT_EQ(results[0][k].position, results[1][k].position);
  }
}

// Sequential read-only units: records, skipping and backspacing give what
// the file holds through a mapping as through the buffer; lines (a carriage
// return, a last line without a newline) are read through the buffer.
// A hint on a unit that is not open, or of bytes before the file's start,
// is passed over: no message, the other units as they were.
TEST_F(FioMappingTest, HintsOfNothingReadablePassedOver) {
  put_file(path("h.bin"), patterned(100000, 7, 13));
  ASSERT_EQ(open_read(62, "h.bin"), 0);
  std::vector<std::byte> b(10);
  ASSERT_EQ(fio::read_stream(62, 501, b), 0);
  fio::prefetch_read(63, 1, 100);  // not open
  fio::prefetch_read(62, 0, 100);
  fio::prefetch_read(62, -5, 100);
  fio::prefetch_read(62, 10, -1);
  EXPECT_FALSE(fio::is_open(63));
  EXPECT_EQ(fio::last_message(63), "");
  EXPECT_EQ(fio::last_message(62), "");
  EXPECT_EQ(fio::position(62), std::optional<std::int64_t>(511));
  ASSERT_EQ(fio::read_stream(62, b), 0);
  EXPECT_EQ(text_of(b, 10), patterned(100000, 7, 13).substr(510, 10));
}

TEST_F(FioMappingTest, SequentialLinesAndRecordsThroughAMapping) {
  std::vector<std::string> lines;
  std::string text;
  for (int k = 0; k < 4000; ++k) {
    lines.push_back("line " + std::to_string(k) + std::string(static_cast<std::size_t>(k % 37), 'x'));
    text += lines.back() + (k % 5 == 0 ? "\r\n" : "\n");
  }
  lines.push_back("last, without a newline");
  text += lines.back();
  put_file(path("l.txt"), text);
  std::vector<std::string> records;
  std::string framed;
  for (int k = 0; k < 300; ++k) {
    records.push_back(patterned(static_cast<std::size_t>(k * 7 % 1500), 3 + static_cast<std::size_t>(k), 11));
    const auto n = static_cast<std::int32_t>(records.back().size());
    framed += le32(n) + records.back() + le32(n);
  }
  put_file(path("r.bin"), framed);
  ASSERT_GT(text.size(), 64u * 1024);
  ASSERT_GT(framed.size(), 64u * 1024);
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "buffered");
    fio::map_read_units(mapped);
    ASSERT_EQ(open_read(51, "l.txt", file_access::sequential, file_form::formatted), 0);
    std::string line;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(fio::read_line(51, line), 0) << k;
      ASSERT_EQ(line, lines[k]) << k;
    }
    EXPECT_FALSE(fio::reads_mapped(51));
    EXPECT_EQ(fio::read_line(51, line), fio::iostat_end);
    ASSERT_EQ(fio::close(51), 0);

    ASSERT_EQ(open_read(52, "r.bin", file_access::sequential, file_form::unformatted), 0);
    std::vector<std::byte> payload;
    for (std::size_t k = 0; k < records.size(); ++k) {
      if (k % 3 == 1) {
        ASSERT_EQ(fio::skip_record(52), 0);
        continue;
      }
      ASSERT_EQ(fio::read_record(52, payload), 0) << k;
      ASSERT_EQ(text_of(payload, payload.size()), records[k]) << k;
      if (k % 7 == 0) {  // back over it and read it again
        ASSERT_EQ(fio::backspace(52), 0);
        ASSERT_EQ(fio::read_record(52, payload), 0);
        ASSERT_EQ(text_of(payload, payload.size()), records[k]) << k;
      }
    }
    EXPECT_EQ(fio::reads_mapped(52), mapped);
    EXPECT_EQ(fio::read_record(52, payload), fio::iostat_end);
    ASSERT_EQ(fio::close(52), 0);
  }
}

// Bytes written to the file by another descriptor after the mapping was
// made lie past it: reads reach them through the read buffer, as a unit
// reading only through its buffer does.
TEST_F(FioMappingTest, BytesPastTheMappingComeThroughTheBuffer) {
  const std::string first = patterned(100000, 17, 53);
  const std::string more = patterned(50000, 29, 7);
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "buffered");
    fio::map_read_units(mapped);
    put_file(path("g.bin"), first);
    ASSERT_EQ(open_read(61, "g.bin"), 0);
    std::vector<std::byte> four(4);
    ASSERT_EQ(fio::read_stream(61, 99001, four), 0);  // maps the file as it is
    EXPECT_EQ(fio::reads_mapped(61), mapped);
    {
      std::ofstream out(path("g.bin"), std::ios::binary | std::ios::app);
      out << more;
    }
    const std::string content = first + more;
    struct row {
      bool peek;
      std::int64_t pos;
      std::size_t n;
      int status;
    };
    const row rows[] = {
        {false, 90001, 20000, 0},                 // across the mapping's end
        {false, 100001, 100, 0},                  // just past it
        {true, 120001, 8, 0},
        {false, 1, 150000, 0},                    // all of it, a large transfer
        {false, 149991, 20, fio::iostat_end},     // past the new end
        {true, 99999, 4, 0},                      // a peek across the mapping's end
        {false, 50001, 100, 0},                   // back inside the mapping
    };
    for (const row& r : rows) {
      SCOPED_TRACE(r.pos);
      std::vector<std::byte> b(r.n);
      EXPECT_EQ(r.peek ? fio::peek_stream(61, r.pos, b) : fio::read_stream(61, r.pos, b), r.status);
      const std::size_t got = std::min(r.n, content.size() - static_cast<std::size_t>(r.pos - 1));
      EXPECT_EQ(text_of(b, got), content.substr(static_cast<std::size_t>(r.pos - 1), got));
      EXPECT_EQ(fio::position(61), r.pos + static_cast<std::int64_t>(got));
    }
    // A view past the mapping: given once the buffer holds those bytes.
    std::vector<std::byte> b(10);
    ASSERT_EQ(fio::read_stream(61, 110001, b), 0);
    const std::byte* p = nullptr;
    ASSERT_EQ(fio::view_stream(61, 110011, 100, p), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 100), content.substr(110010, 100));
    // The size known to the unit stays the size at the open, as it does for any read-only unit.
    EXPECT_EQ(fio::file_size(61), static_cast<std::int64_t>(first.size()));
    ASSERT_EQ(fio::close(61), 0);
  }
}

// A mapped file cut short by another descriptor: the call that meets the
// missing bytes, whatever its kind, reports a read error (EIO) and hands out
// nothing; so does every later read of the unit, bytes still there included.
// Closing works, and a reopened unit reads what the file holds now.
TEST_F(FioMappingTest, AFileCutShortWhileMappedGivesReadErrors) {
  const std::string content = patterned(300000, 11, 67);
  std::string body = content;
  body.replace(200000, 4, le32(1000));  // a record for view_framed
  enum class first_touch { read, peek, view, framed, scatter };
  for (const first_touch t :
       {first_touch::read, first_touch::peek, first_touch::view, first_touch::framed, first_touch::scatter}) {
    SCOPED_TRACE(static_cast<int>(t));
    put_file(path("t.bin"), body);
    ASSERT_EQ(open_read(61, "t.bin"), 0);
    std::vector<std::byte> b(100);
    ASSERT_EQ(fio::read_stream(61, 1, b), 0);
    ASSERT_TRUE(fio::reads_mapped(61));
    ASSERT_EQ(::truncate(path("t.bin").c_str(), 8192), 0);
    const std::byte* p = nullptr;
    std::int32_t length = 0;
    int status = 0;
    switch (t) {
      case first_touch::read: status = fio::read_stream(61, 200001, b); break;
      case first_touch::peek: status = fio::peek_stream(61, 200001, b); break;
      case first_touch::view: status = fio::view_stream(61, 199001, 2000, p); break;
      case first_touch::framed: status = fio::view_framed(61, 200001, length, p); break;
      case first_touch::scatter: {
        std::vector<std::byte> a(10), c(30);
        std::vector<std::span<std::byte>> parts{a, c};
        status = fio::read_stream_scattered(61, 200001, parts);
        break;
      }
    }
    EXPECT_EQ(status, EIO);
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(fio::last_message(61).find("Cannot read file"), std::string::npos) << fio::last_message(61);
    // From then on every read fails, also of bytes the file still has.
    EXPECT_EQ(fio::read_stream(61, 1, b), EIO);
    EXPECT_EQ(fio::peek_stream(61, 101, b), EIO);
    EXPECT_EQ(fio::view_stream(61, 1, 10, p), EIO);
    EXPECT_EQ(p, nullptr);
    std::vector<std::byte> large(100000);  // also a transfer that would not use the mapping
    EXPECT_EQ(fio::read_stream(61, 1, large), EIO);
    EXPECT_EQ(fio::close(61), 0);
    // Reopened: the file as it is now (too small to map), bytes and end of file.
    ASSERT_EQ(open_read(62, "t.bin"), 0);
    std::vector<std::byte> all(8193);
    EXPECT_EQ(fio::read_stream(62, 1, all), fio::iostat_end);
    EXPECT_EQ(text_of(all, 8192), body.substr(0, 8192));
    ASSERT_EQ(fio::close(62), 0);
  }
}

// A file cut short between the open and the first read is mapped as it is
// then: a record whose length field the mapping holds but whose bytes it
// does not is not given as a view, and reading it gives the bytes there are,
// as through the buffer (the unit's size stays the size at the open).
TEST_F(FioMappingTest, AFileCutShortBeforeTheFirstReadIsMappedAsItIsThen) {
  std::string content = patterned(300000, 31, 17);
  content.replace(35000, 4, le32(10000));  // a record at byte 35001, ending at 45008
  content.replace(20000, 4, le32(1000));   // one within what stays
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "buffered");
    fio::map_read_units(mapped);
    put_file(path("c.bin"), content);
    ASSERT_EQ(open_read(61, "c.bin"), 0);
    ASSERT_EQ(::truncate(path("c.bin").c_str(), 40000), 0);
    std::vector<std::byte> first(8);
    ASSERT_EQ(fio::read_stream(61, 1, first), 0);
    EXPECT_EQ(fio::reads_mapped(61), mapped);
    std::int32_t length = 0;
    const std::byte* p = nullptr;
    EXPECT_EQ(fio::view_framed(61, 35001, length, p), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(fio::position(61), 9);
    std::vector<std::byte> rec(10008);
    EXPECT_EQ(fio::read_stream(61, 35001, rec), fio::iostat_end);
    EXPECT_EQ(text_of(rec, 5000), content.substr(35000, 5000));
    EXPECT_EQ(fio::position(61), 40001);
    ASSERT_EQ(fio::view_framed(61, 20001, length, p), 0);
    if (mapped) {
      ASSERT_NE(p, nullptr);
    }
    if (p != nullptr) {
      EXPECT_EQ(length, 1000);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 1000), content.substr(20004, 1000));
    }
    EXPECT_EQ(fio::file_size(61), 300000);
    ASSERT_EQ(fio::close(61), 0);
  }
}

// The guard passes bus errors outside its mappings on: to the handler that
// was there before it, or to the default action. (Each case in a process of
// its own, started afresh, so that the guard comes after the handler.)
extern "C" void earlier_bus_handler(int) { ::_exit(42); }

TEST_F(FioMappingTest, BusErrorsElsewhereGoToTheEarlierHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  put_file(path("ours.bin"), patterned(100000, 3, 5));
  put_file(path("other.bin"), patterned(100000, 5, 3));
  // Maps a file of the layer's, then faults on a mapping of its own of a file cut short.
  auto fault_elsewhere = [&] {
    if (open_read(61, "ours.bin") != 0) ::_exit(3);
    std::vector<std::byte> b(4);
    if (fio::read_stream(61, 1, b) != 0 || !fio::reads_mapped(61)) ::_exit(4);
    const int fd = ::open(path("other.bin").c_str(), O_RDONLY);
    void* m = ::mmap(nullptr, 100000, PROT_READ, MAP_SHARED, fd, 0);
    if (m == MAP_FAILED) ::_exit(5);
    if (::truncate(path("other.bin").c_str(), 0) != 0) ::_exit(6);
    const volatile char* q = static_cast<const char*>(m);
    (void)q[50000];
    ::_exit(7);  // not reached: the access faults
  };
  EXPECT_EXIT(
      {
        struct sigaction sa {};
        sa.sa_handler = earlier_bus_handler;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGBUS, &sa, nullptr);
        fault_elsewhere();
      },
      ::testing::ExitedWithCode(42), "");
  // Under the address sanitizer its own handler stands in for the default
  // action (it reports the fault and exits): there is no default to reach.
  if (under_asan) GTEST_SKIP() << "the address sanitizer's bus error handler is the default action here";
  EXPECT_EXIT(fault_elsewhere(), ::testing::KilledBySignal(SIGBUS), "");
}

// Other units of the process never change a file a unit maps (a unit that
// writes it is refused while it is open), a deleted name leaves the mapped
// file whole, and a unit closed and opened again maps the file as it is
// then; a closed unit's mapping is gone.
TEST_F(FioMappingTest, OtherUnitsOfTheFileAndReopening) {
  const std::string first = patterned(120000, 19, 41);
  const std::string second = patterned(90000, 23, 43);
  put_file(path("o.bin"), first);
  auto whole = [](int unit, std::size_t n) {
    std::vector<std::byte> b(n);
    const int status = fio::read_stream(unit, 1, b);
    return status == 0 ? text_of(b, n) : "status " + std::to_string(status);
  };
  ASSERT_EQ(open_read(61, "o.bin"), 0);
  EXPECT_EQ(whole(61, 1000), first.substr(0, 1000));
  ASSERT_TRUE(fio::reads_mapped(61));
  EXPECT_EQ(mappings_of(path("o.bin")), 1);
  // Writing units of the same file are refused.
  for (const file_status status : {file_status::old, file_status::replace, file_status::unknown}) {
    fio::open_spec s;
    s.name = path("o.bin");
    s.status = status;
    s.access = file_access::stream;
    s.form = file_form::unformatted;
    s.action = file_action::readwrite;
    EXPECT_EQ(fio::open(62, s), fio::err_already_open);
  }
  // A second reader deletes the file (into the run's journal): the first reads on.
  fio::begin_run();
  ASSERT_EQ(open_read(62, "o.bin"), 0);
  EXPECT_EQ(whole(62, 70000), first.substr(0, 70000));
  ASSERT_EQ(fio::close(62, true), 0);
  EXPECT_FALSE(fio::exists(path("o.bin")));
  EXPECT_EQ(test_support::file_bytes(path("o.bin")), first);  // deleted only when the run completes
  EXPECT_EQ(whole(61, first.size()), first);
  EXPECT_EQ(fio::undo_run().size(), 1u);
  EXPECT_EQ(test_support::file_bytes(path("o.bin")), first);
  ASSERT_EQ(fio::close(61), 0);
  EXPECT_EQ(mappings_of(path("o.bin")), 0);
  // Written anew by a unit of its own, then read again on the same unit number.
  {
    fio::open_spec s;
    s.name = path("o.bin");
    s.status = file_status::replace;
    s.access = file_access::stream;
    s.form = file_form::unformatted;
    ASSERT_EQ(fio::open(62, s), 0);
    ASSERT_EQ(fio::write_stream(62, 1, std::as_bytes(std::span(second.data(), second.size()))), 0);
    ASSERT_EQ(fio::close(62), 0);
  }
  ASSERT_EQ(open_read(61, "o.bin"), 0);
  EXPECT_EQ(whole(61, second.size()), second);
  std::vector<std::byte> past(1);
  EXPECT_EQ(fio::read_stream(61, static_cast<std::int64_t>(second.size()) + 1, past), fio::iostat_end);
  EXPECT_TRUE(fio::reads_mapped(61));
  // Opening the unit on another file gives the mapping up; so does the reset.
  put_file(path("p.bin"), first);
  ASSERT_EQ(open_read(61, "p.bin"), 0);
  EXPECT_EQ(mappings_of(path("o.bin")), 0);
  EXPECT_EQ(whole(61, 5000), first.substr(0, 5000));
  EXPECT_EQ(mappings_of(path("p.bin")), 1);
  fio::reset();
  EXPECT_EQ(mappings_of(path("p.bin")), 0);
}

// Files too small to gain from a mapping, and units that write, read through
// the read buffer.
TEST_F(FioMappingTest, WhichUnitsMap) {
  put_file(path("small.bin"), patterned(30000, 3, 7));
  put_file(path("large.bin"), patterned(70000, 3, 7));
  struct row {
    const char* name;
    file_action action;
    file_access access;
    file_form form;
    bool maps;
  };
  const row rows[] = {
      {"small.bin", file_action::read, file_access::stream, file_form::unformatted, false},
      {"large.bin", file_action::read, file_access::stream, file_form::unformatted, true},
      {"large.bin", file_action::read, file_access::direct, file_form::unformatted, true},
      {"large.bin", file_action::readwrite, file_access::stream, file_form::unformatted, false},
      {"large.bin", file_action::read, file_access::direct, file_form::formatted, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fio::open_spec s;
    s.name = path(r.name);
    s.status = file_status::old;
    s.access = r.access;
    s.form = r.form;
    s.action = r.action;
    s.recl = 8;
    ASSERT_EQ(fio::open(61, s), 0);
    std::vector<std::byte> b(8);
    ASSERT_EQ(r.access == file_access::direct ? fio::read_direct(61, 2, b) : fio::read_stream(61, 1, b), 0);
    const std::string content = patterned(std::string(r.name) == "small.bin" ? 30000 : 70000, 3, 7);
    EXPECT_EQ(text_of(b, 8), content.substr(r.access == file_access::direct ? 8 : 0, 8));
    EXPECT_EQ(fio::reads_mapped(61), r.maps);
    ASSERT_EQ(fio::close(61), 0);
  }
}

}  // namespace
