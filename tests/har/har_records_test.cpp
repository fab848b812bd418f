#include "har/har_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_record_checks.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using namespace har_records;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

constexpr std::int32_t unit = 61;

// The open of a stream file of the Header Array layer.
fio::open_spec stream_spec(const std::string& path, fio::file_status status,
                           fio::file_action action = fio::file_action::readwrite) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = status;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  spec.action = action;
  return spec;
}

std::string i4(std::int32_t v) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
  return s;
}

class HarRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }

  void open_stream(const std::string& name, fio::file_status status) {
    ASSERT_EQ(fio::open(unit, stream_spec(dir.file(name), status)), 0);
  }
  // Writes the payloads one after another as framed records into a new file
  // and returns the file's bytes.
  std::string written(const std::vector<byte_vec>& payloads) {
    open_stream("out.har", fio::file_status::replace);
    std::int64_t pos = 1;
    for (const byte_vec& p : payloads) {
      EXPECT_TRUE(write_record(unit, pos, p, "test", 1));
      pos += static_cast<std::int64_t>(p.size()) + 8;
    }
    EXPECT_EQ(fio::close(unit), 0);
    return file_bytes(dir.file("out.har"));
  }
  // Opens a file holding the given bytes for reading.
  void open_bytes(const std::string& bytes) {
    put_file(dir.file("in.har"), bytes);
    open_stream("in.har", fio::file_status::old);
  }

  test_support::temp_dir dir;
};

TEST_F(HarRecordsTest, WritesHeaderLevelRecordsByteForByte) {
  descriptor_record two_r{"2R", "FULL", "Five reals", {5, 1}};
  descriptor_record rl{"RL", "SPSE", "", {4, 5, 6, 1, 1, 1, 1}};
  meta_record meta{'c', 't', "FULL", "LongName", {12, 10}};
  set_element_record unlabelled{0, false, "COEF", false, {}, "", {}, {}};
  set_element_record labelled{1, true, "COEF", true, {"REG", "FOOD"}, "ke", {0, 3}, {"rice"}};
  struct row {
    const char* fixture;
    std::vector<byte_vec> payloads;
  };
  const std::vector<std::string> no_friends;
  const std::vector<std::string> two_friends{"0001", "DATA"};
  const row rows[] = {
      {"har/v1_2r_header.hex", {name_payload("AB"), descriptor_payload(two_r)}},
      {"har/v1_rl_descriptor.hex", {descriptor_payload(rl)}},
      {"har/v3_marker.hex", {descriptor_payload(marker_record())}},
      {"har/v3_subheader_records.hex",
       {key_payload("0001"), meta_payload(meta), friends_payload(no_friends), friends_payload(two_friends),
        key_payload(end_key)}},
      {"har/v1_set_element.hex", {set_element_payload(unlabelled), set_element_payload(labelled)}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(written(r.payloads), hex_fixture(r.fixture)) << r.fixture;
  }
  // The sizes the layout fixes.
  EXPECT_EQ(hex_fixture("har/v3_marker.hex").size(), 92u);
  EXPECT_EQ(hex_fixture("har/v1_rl_descriptor.hex").substr(0, 4), i4(112));
}

TEST_F(HarRecordsTest, ReadsAndDecodesEveryRecordKind) {
  open_bytes(hex_fixture("har/v1_2r_header.hex") + hex_fixture("har/v3_subheader_records.hex") +
             hex_fixture("har/v1_set_element.hex"));
  record rec;
  std::string text;
  ASSERT_TRUE(read_record(unit, 1, rec, "test", 1));
  EXPECT_EQ(rec.length, 4);
  ASSERT_TRUE(decode_name(rec, text, "test", 2));
  EXPECT_EQ(text, "AB  ");

  // The next record is read from the current position. The record decoded
  // into holds other texts and sizes first: every field is replaced.
  descriptor_record d{"XYZ", "SP", std::string(90, 'z'), {7, 8, 9}};
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 3, short_lead_in));
  EXPECT_EQ(rec.pos, 13);
  ASSERT_TRUE(decode_descriptor(rec, d, "test", 4));
  EXPECT_EQ(d.type, "2R");
  EXPECT_EQ(d.storage, "FULL");
  EXPECT_EQ(d.long_name, fixed_text::pad("Five reals", 70));
  EXPECT_EQ(d.dims, (std::vector<std::int32_t>{5, 1}));

  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 5, short_lead_in));
  ASSERT_TRUE(decode_key(rec, text, "test", 6));
  EXPECT_EQ(text, "0001");

  meta_record m{'x', 'y', "SPSE!", "Role longer than ten", {1, 2, 3, 4}};
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 7, long_lead_in));
  ASSERT_TRUE(decode_meta(rec, m, "test", 8));
  EXPECT_EQ(m.file_type, 'c');
  EXPECT_EQ(m.transfer_type, 't');
  EXPECT_EQ(m.storage, "FULL");
  EXPECT_EQ(m.role, "LongName  ");
  EXPECT_EQ(m.dims, (std::vector<std::int32_t>{12, 10}));

  std::vector<std::string> keys{"junk"};
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 9, long_lead_in));
  ASSERT_TRUE(decode_friends(rec, keys, "test", 10));
  EXPECT_TRUE(keys.empty());
  keys = {"abcd"};  // a key overwritten, one added
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 11, long_lead_in));
  ASSERT_TRUE(decode_friends(rec, keys, "test", 12));
  EXPECT_EQ(keys, (std::vector<std::string>{"0001", "DATA"}));

  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 13, short_lead_in));
  ASSERT_TRUE(decode_key(rec, text, "test", 14));
  EXPECT_EQ(text, std::string(end_key));

  set_element_record s;
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 15, short_lead_in));
  EXPECT_EQ(rec.length, 36);
  ASSERT_TRUE(decode_set_element(rec, s, "test", 16));
  EXPECT_TRUE(s.set_names.empty());
  EXPECT_FALSE(s.labelled);
  // Texts and lists of another record first: overwritten, added, dropped.
  s.coef_name = "OLD";
  s.set_names = {fixed_text::pad("OLDSET", 12)};
  s.statuses = "uuu";
  s.element_positions = {9, 9, 9};
  s.element_names = {"a", "b", "c"};
  ASSERT_TRUE(read_record(unit, std::nullopt, rec, "test", 17, short_lead_in));
  ASSERT_TRUE(decode_set_element(rec, s, "test", 18));
  EXPECT_EQ(s.nsets, 1);
  EXPECT_TRUE(s.rank_flag);
  EXPECT_TRUE(s.labelled);
  EXPECT_EQ(s.coef_name, fixed_text::pad("COEF", 12));
  EXPECT_EQ(s.set_names, (std::vector<std::string>{fixed_text::pad("REG", 12), fixed_text::pad("FOOD", 12)}));
  EXPECT_EQ(s.statuses, "ke");
  EXPECT_EQ(s.element_positions, (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(s.element_names, (std::vector<std::string>{fixed_text::pad("rice", 12)}));

  // The file ends cleanly after the last record.
  std::int32_t length = 0;
  EXPECT_EQ(read_length(unit, std::nullopt, length), fio::iostat_end);
}

// Records the file layer's buffer holds whole are read in place; one that
// straddles the end of the buffer, or is larger than its first window, is
// read into the record's own buffer. Either way the bytes and the checks are
// the same.
TEST_F(HarRecordsTest, RecordsInAndAcrossTheReadBufferReadAlike) {
  auto payload_of = [](std::size_t n, int seed) {
    std::string p(4, ' ');
    for (std::size_t k = 4; k < n; ++k) p.push_back(static_cast<char>((k * 31 + static_cast<std::size_t>(seed)) % 251));
    return p;
  };
  auto framed = [](const std::string& p) { return i4(static_cast<std::int32_t>(p.size())) + p + i4(static_cast<std::int32_t>(p.size())); };
  // The first fill after a jump is 32 KiB: the second record straddles it,
  // the fourth is larger than it.
  const std::vector<std::string> payloads{payload_of(32000, 1), payload_of(1500, 2), payload_of(100, 3),
                                          payload_of(70000, 4), payload_of(12, 5)};
  std::string file;
  for (const std::string& p : payloads) file += framed(p);
  open_bytes(file);
  record rec;
  const bool in_place[] = {true, false, true, false, true};
  for (std::size_t k = 0; k < payloads.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(read_record(unit, k == 0 ? std::optional<std::int64_t>(1) : std::nullopt, rec, "test", 1, short_lead_in));
    EXPECT_EQ(rec.payload.in_place(), in_place[k]);
    EXPECT_EQ(rec.length, static_cast<std::int32_t>(payloads[k].size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.payload.data()), rec.payload.size()), payloads[k]);
  }
  EXPECT_EQ(fio::position(unit), static_cast<std::int64_t>(file.size()) + 1);

  // A damaged trailing length is found on both paths.
  for (std::size_t k : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(k);
    std::string damaged = file;
    std::size_t end = 0;
    for (std::size_t j = 0; j <= k; ++j) end += payloads[j].size() + 8;
    damaged.replace(end - 4, 4, i4(7));
    reset_run_state();
    open_bytes(damaged);
    auto result = run_captured([&] {
      record r;
      for (std::size_t j = 0; j <= k; ++j) {
        if (!read_record(unit, j == 0 ? std::optional<std::int64_t>(1) : std::nullopt, r, "parse_test", 42)) return;
      }
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_NE(result.out.find("E-Record length mismatch"), std::string::npos) << result.out;
  }
}

// A record moved to another keeps its bytes, in place or in its own buffer.
TEST_F(HarRecordsTest, MovedRecordKeepsItsPayload) {
  const std::string big(40000, 'q');
  open_bytes(i4(4) + "ABCD" + i4(4) + i4(40000) + big + i4(40000));
  record a;
  ASSERT_TRUE(read_record(unit, 1, a, "test", 1));
  ASSERT_TRUE(a.payload.in_place());
  record b = std::move(a);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.payload.data()), b.payload.size()), "ABCD");
  ASSERT_TRUE(read_record(unit, std::nullopt, b, "test", 2));
  ASSERT_FALSE(b.payload.in_place());
  record c = std::move(b);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.payload.data()), c.payload.size()), big);
  EXPECT_TRUE(b.payload.empty());
}

TEST_F(HarRecordsTest, NameBytesAbove127PassUnchanged) {
  const std::string name = std::string("X") + '\x80' + '\x81' + '\x97';
  open_stream("gen.har", fio::file_status::replace);
  ASSERT_TRUE(write_record(unit, 1, name_payload(name), "test", 1));
  record rec;
  std::string back;
  ASSERT_TRUE(read_record(unit, 1, rec, "test", 2));
  ASSERT_TRUE(decode_name(rec, back, "test", 3));
  EXPECT_EQ(back, name);
}

// A damaged file ends in the two-line report and a fatal stop of class prog_err_id.
TEST_F(HarRecordsTest, DamagedRecordsStopWithTheReport) {
  const std::string good = hex_fixture("har/v1_2r_header.hex");
  const std::string descriptor = good.substr(12);
  std::string trailing_differs = descriptor;
  trailing_differs.replace(trailing_differs.size() - 4, 4, i4(93));
  std::string ndim_disagrees = descriptor;
  ndim_disagrees.replace(4 + 80, 4, i4(3));
  std::string ndim_huge = descriptor;
  ndim_huge.replace(4 + 80, 4, i4(2000000000));
  std::string negative_size = descriptor;
  negative_size.replace(4 + 84, 4, i4(-5));
  std::string nonblank = descriptor;
  nonblank[6] = 'x';
  std::string nonblank_last = descriptor;  // the last byte of the lead-in
  nonblank_last[7] = '\0';
  const std::string meta_nonblank = i4(28) + std::string(7, ' ') + "x" + "ct" + "FULL" + fixed_text::pad("DATA", 10) +
                                    i4(0) + i4(28);
  const std::string friends_negative = i4(12) + std::string(8, ' ') + i4(-1) + i4(12);
  const std::string friends_too_many = i4(12) + std::string(8, ' ') + i4(1000000) + i4(12);
  const std::string meta_huge = i4(28) + std::string(8, ' ') + "ct" + "FULL" + fixed_text::pad("DATA", 10) +
                                i4(0x7fffffff) + i4(28);
  const std::string se_huge_n = i4(36) + std::string(4, ' ') + i4(0) + i4(0) + i4(100000000) +
                                fixed_text::pad("C", 12) + i4(0) + i4(0) + i4(36);
  const std::string se_e_disagrees = i4(36) + std::string(4, ' ') + i4(0) + i4(0) + i4(0) +
                                     fixed_text::pad("C", 12) + i4(0) + i4(5) + i4(36);

  enum kind { descriptor_rec, meta_rec, friends_rec, set_element_rec, lead_in_only };
  struct row {
    const char* what;
    std::string bytes;
    kind k;
    std::string status;
  };
  const row rows[] = {
      {"record cut inside its payload", descriptor.substr(0, 50), descriptor_rec, "E-End of file during read"},
      {"record cut inside its length", descriptor.substr(0, 2), descriptor_rec, "E-End of file during read"},
      {"trailing length cut off", descriptor.substr(0, descriptor.size() - 2), descriptor_rec,
       "E-End of file during read"},
      {"negative length", i4(-8) + std::string(20, ' '), descriptor_rec, "E-Record length mismatch"},
      {"length beyond the file", i4(2000000000) + std::string(20, ' '), descriptor_rec, "E-End of file during read"},
      {"trailing length differs", trailing_differs, descriptor_rec, "E-Record length mismatch"},
      {"ndim disagrees with the length", ndim_disagrees, descriptor_rec, "E-Record length mismatch"},
      {"huge ndim", ndim_huge, descriptor_rec, "E-Record length mismatch"},
      {"negative size", negative_size, descriptor_rec, "E-Bad size in record"},
      {"lead-in not blank", nonblank, descriptor_rec, "E-Nonblank at start of record"},
      {"last byte of the lead-in not blank", nonblank_last, descriptor_rec, "E-Nonblank at start of record"},
      {"last byte of a long lead-in not blank", meta_nonblank, meta_rec, "E-Nonblank at start of record"},
      {"record shorter than its layout", i4(4) + "    " + i4(4), descriptor_rec, "E-Record length mismatch"},
      {"record shorter than its lead-in", i4(2) + "  " + i4(2), lead_in_only, "E-Record length mismatch"},
      {"negative friend count", friends_negative, friends_rec, "E-Bad size in record"},
      {"friend count beyond the record", friends_too_many, friends_rec, "E-Record length mismatch"},
      {"meta ndim beyond the record", meta_huge, meta_rec, "E-Record length mismatch"},
      {"set/element n beyond the record", se_huge_n, set_element_rec, "E-Record length mismatch"},
      {"set/element e disagrees", se_e_disagrees, set_element_rec, "E-Record length mismatch"},
  };
  // Each damaged record is read from a fresh unit and again once the unit's
  // read buffer holds the file (a first byte read through it): the reports
  // are the same.
  for (const row& r : rows) for (const bool held : {false, true}) {
    SCOPED_TRACE(std::string(r.what) + (held ? ", held" : ""));
    reset_run_state();
    open_bytes(r.bytes);
    if (held) {
      std::byte first[1];
      ASSERT_EQ(fio::read_stream(unit, 1, first), 0);
    }
    read_write_error_handler::set_error_info(unit, "AB  ");
    auto result = run_captured([&] {
      record rec;
      const std::size_t lead =
          r.k == descriptor_rec || r.k == set_element_rec || r.k == lead_in_only ? short_lead_in : long_lead_in;
      if (!read_record(unit, 1, rec, "parse_test", 42, lead)) return;
      descriptor_record d;
      meta_record m;
      std::vector<std::string> keys;
      set_element_record s;
      switch (r.k) {
        case descriptor_rec:
          decode_descriptor(rec, d, "parse_test", 42);
          break;
        case meta_rec:
          decode_meta(rec, m, "parse_test", 42);
          break;
        case friends_rec:
          decode_friends(rec, keys, "parse_test", 42);
          break;
        case set_element_rec:
          decode_set_element(rec, s, "parse_test", 42);
          break;
        case lead_in_only:
          break;
      }
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_NE(result.status, 0);
    const auto lines = test_support::lines_of(result.out);
    const std::string file = "\"" + dir.file("in.har") + "\"";
    EXPECT_GE(test_support::find_line(lines, "  %%Error-Encountered error while reading file " + file + " at header \"AB\""), 0)
        << result.out;
    EXPECT_GE(test_support::find_line(lines, "          This happened in routine parse_test at line 42"), 0);
    EXPECT_NE(result.out.find(r.status), std::string::npos) << result.out;
    fio::close(unit);
  }
}

TEST_F(HarRecordsTest, TellsVersionsApartByTypeCode) {
  for (const char* code : {"1C", "2I", "2R", "RE", "RL"}) {
    EXPECT_EQ(classify_type_code(code), type_class::version1) << code;
    EXPECT_EQ(header_version_of(code), 1) << code;
  }
  for (const char* code : {"V3", "V4"}) EXPECT_EQ(header_version_of(code), 3) << code;
  // A code is taken as a field of two characters: cut or blank-padded.
  const std::pair<const char*, type_class> fields[] = {
      {"1CX", type_class::version1}, {"V4 ", type_class::version3}, {"V97", type_class::newer},
      {"DLL", type_class::retired},  {"V", type_class::unknown},     {"1", type_class::unknown},
      {"", type_class::unknown},     {"1c", type_class::unknown},   {"2E", type_class::unknown},
  };
  for (const auto& [code, cls] : fields) EXPECT_EQ(classify_type_code(code), cls) << code;

  struct row {
    std::string code;
    std::string message;   // the stop's status text
    std::string preamble;  // a line written before the stop, if any
  };
  const row rows[] = {
      {"03", "Found previous attempted version 03", ""},
      {"DE", "Found previous attempted version DE", ""},
      {"DL", "Found previous attempted version DL", ""},
      {"V5", "This program is too old to deal with files header Type V5",
       "A more recent version of this program is required to read files containing version 5 Headers."},
      {"V0", "This program is too old to deal with files header Type V0",
       "A more recent version of this program is required to read files containing version 0 Headers."},
      {"  ", "(E-Unknown Header Type)", ""},
      {"XY", "Unknown Header Type XY", ""},
      {"v4", "Unknown Header Type v4", ""},
      {"XYZ", "Unknown Header Type XY", ""},
      {"V", "(E-Unknown Header Type V)", ""},
  };
  for (const row& r : rows) {
    reset_run_state();
    auto result = run_captured([&] { header_version_of(r.code); });
    EXPECT_TRUE(result.stopped) << r.code;
    EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:parse_main_header)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(r.message), std::string::npos) << r.code << "\n" << result.out;
    if (!r.preamble.empty()) {
      EXPECT_GE(test_support::find_line(test_support::lines_of(result.out), " " + r.preamble), 0) << result.out;
    }
  }
}

TEST_F(HarRecordsTest, ChecksVersion1Descriptors) {
  struct row {
    descriptor_record d;
    std::string message;  // empty: consistent
  };
  const std::vector<std::int32_t> two{3, 1}, seven{3, 1, 1, 1, 1, 1, 1}, three{3, 1, 1};
  const row rows[] = {
      {{"1C", "FULL", "", two}, ""},
      {{"2R", "FULL", "", two}, ""},
      {{"RE", "SPSE", "", seven}, ""},
      {{"RL", "FULL", "", seven}, ""},
      {{"2I", "FULL", "", three}, "Number of dimensions on Header /= 2"},
      {{"2R", "SPSE", "", two}, "Storage Type /= FULL"},
      {{"RL", "FULL", "", two}, "Number of dimensions on Header /= 7"},
      {{"RE", "XXXX", "", seven}, "Storage Type Unknown"},
      // Type and storage are compared as fields of 2 and 4 characters.
      {{"2RX", "FULLY", "", two}, ""},
      {{"RE", "SPS", "", seven}, "Storage Type Unknown"},
      {{"2", "FULL", "", three}, ""},
  };
  for (const row& r : rows) {
    reset_run_state();
    bool ok = false;
    auto result = run_captured([&] { ok = check_consistency_v1(r.d); });
    if (r.message.empty()) {
      EXPECT_TRUE(ok) << r.d.type;
      EXPECT_FALSE(result.stopped);
    } else {
      EXPECT_TRUE(result.stopped) << r.d.type;
      EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:check_consistentcy_v1)"), std::string::npos);
      EXPECT_NE(result.out.find(r.message), std::string::npos) << result.out;
    }
  }
}

TEST_F(HarRecordsTest, NamesTheFileThatIsNoHeaderArrayFile) {
  open_bytes(i4(7) + "garbage" + i4(7));
  std::int32_t length = 0;
  ASSERT_EQ(read_length(unit, 1, length), 0);
  EXPECT_EQ(length, 7);
  auto result = run_captured([&] { report_not_header_file(unit); });
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.out.find("Not a header array file or corrupted file " + dir.file("in.har")), std::string::npos)
      << result.out;
}

TEST_F(HarRecordsTest, CountsElementsIn64BitsAndRefusesWhatAFileCannotCount) {
  EXPECT_EQ(element_count(std::vector<std::int32_t>{}), 1);
  EXPECT_EQ(element_count(std::vector<std::int32_t>{4, 5, 6}), 120);
  EXPECT_EQ(element_count(std::vector<std::int32_t>{0, 2147483647}), 0);
  EXPECT_EQ(element_count(std::vector<std::int32_t>{2147483647}), 2147483647);
  EXPECT_FALSE(element_count(std::vector<std::int32_t>{65536, 65536}));
  EXPECT_FALSE(element_count(std::vector<std::int32_t>{3, -1}));
}

}  // namespace

namespace {

// The records of one header written through every writing routine, with and
// without a batch open: the same bytes, and positions that count the bytes
// the batch holds.
std::string write_mixed(test_support::temp_dir& dir, bool batched, std::vector<std::int64_t>& positions) {
  const std::string path = dir.file(batched ? "batched.har" : "single.har");
  EXPECT_EQ(fio::open(unit, stream_spec(path, fio::file_status::replace)), 0);
  EXPECT_EQ(fio::write_stream(unit, 1, std::span<const std::byte>(reinterpret_cast<const std::byte*>("lead"), 4)), 0);
  std::optional<write_batch> batch;
  if (batched) batch.emplace(unit, 5);
  auto mark = [&] { positions.push_back(next_position(unit).value_or(-1)); };
  EXPECT_EQ(write_name_record(unit, "AB"), 0);
  mark();
  const std::int32_t dims[] = {3, 4};
  EXPECT_TRUE(write_descriptor_record(unit, "2R", "FULL", "Twelve reals", dims, "test", 1));
  EXPECT_TRUE(write_key_record(unit, "0001", "test", 2));
  const std::int32_t clen = 12;
  EXPECT_TRUE(write_meta_record(unit, 'c', 't', "FULL", "LongName", std::span<const std::int32_t>(&clen, 1), dims,
                                "test", 3));
  const std::vector<m_str::str> keys{m_str::str("HNAM"), m_str::str("DA")};
  EXPECT_TRUE(write_friends_record(unit, keys, "test", 4));
  mark();
  // A record longer than a batch holds goes between the others in order.
  byte_vec large(300 * 1024);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::byte>(i * 7);
  EXPECT_TRUE(write_record(unit, std::nullopt, large, "test", 5));
  mark();
  std::byte* p = begin_record(unit, 6);
  std::memcpy(p, "built!", 6);
  EXPECT_TRUE(end_record(unit, "test", 6));
  const byte_vec framed = [] {
    byte_vec f;
    for (int r = 0; r < 2; ++r) {
      const std::string rec = i4(3) + "xyz" + i4(3);
      for (char c : rec) f.push_back(static_cast<std::byte>(c));
    }
    return f;
  }();
  EXPECT_EQ(write_records(unit, framed), 0);
  mark();
  // Enough small records to fill the batch more than once.
  for (int k = 0; k < 2000; ++k) {
    byte_vec small(200, static_cast<std::byte>(k));
    EXPECT_EQ(write_framed(unit, std::nullopt, small), 0);
  }
  mark();
  EXPECT_TRUE(write_key_record(unit, end_key, "test", 7));
  if (batched) {
    EXPECT_TRUE(batch->finish());
  }
  mark();
  EXPECT_EQ(fio::close(unit), 0);
  return test_support::file_bytes(path);
}

}  // namespace

TEST_F(HarRecordsTest, BatchedRecordsAreTheBytesOfSingleWrites) {
  std::vector<std::int64_t> single_at;
  std::vector<std::int64_t> batched_at;
  const std::string single = write_mixed(dir, false, single_at);
  const std::string batched = write_mixed(dir, true, batched_at);
  EXPECT_EQ(batched.size(), single.size());
  EXPECT_TRUE(batched == single);
  EXPECT_EQ(batched_at, single_at);
  // The header-level records are those of the payload builders.
  const descriptor_record d{"2R", "FULL", "Twelve reals", {3, 4}};
  const std::string head = "lead" + i4(4) + "AB  " + i4(4);
  std::string descriptor(reinterpret_cast<const char*>(descriptor_payload(d).data()), descriptor_payload(d).size());
  EXPECT_EQ(single.substr(0, head.size()), head);
  EXPECT_EQ(single.substr(head.size(), descriptor.size() + 8), i4(92) + descriptor + i4(92));
  ASSERT_EQ(single_at.size(), 6u);
  EXPECT_EQ(single_at[0], 17);
}

TEST_F(HarRecordsTest, FailedBatchIsReportedUnderItsFirstCheckedRecord) {
  put_file(dir.file("ro.har"), "");
  const fio::open_spec spec = stream_spec(dir.file("ro.har"), fio::file_status::old, fio::file_action::read);
  ASSERT_EQ(fio::open(unit, spec), 0);
  read_write_error_handler::set_error_info(unit, "AB  ");
  auto result = run_captured([&] {
    write_batch batch(unit, 1);
    // Held: the writes pass until the batch hands its bytes over.
    EXPECT_EQ(write_name_record(unit, "AB"), 0);
    EXPECT_TRUE(write_key_record(unit, "0001", "first_writer", 17));
    EXPECT_TRUE(write_key_record(unit, "0002", "second_writer", 18));
    batch.finish();
  });
  EXPECT_TRUE(result.stopped);
  const auto lines = test_support::lines_of(result.out);
  EXPECT_GE(test_support::find_line(lines, "          This happened in routine first_writer at line 17"), 0)
      << result.out;
  EXPECT_EQ(result.out.find("second_writer"), std::string::npos);
  fio::close(unit);
  EXPECT_EQ(file_bytes(dir.file("ro.har")), "");

  // Unchecked records only: the failure is not reported, as their writes were not.
  reset_run_state();
  ASSERT_EQ(fio::open(unit, spec), 0);
  auto quiet = run_captured([&] {
    write_batch batch(unit, 1);
    write_name_record(unit, "AB");
    EXPECT_FALSE(batch.finish());
  });
  EXPECT_FALSE(quiet.stopped);
  EXPECT_EQ(quiet.out, "");
}

// The held bytes lie in the unit's write buffer: when the unit is closed
// while a batch is open, the batch goes on without it and its hand-over fails
// as a write to a unit that is not connected, reported under its first
// checked record; nothing held reaches the file.
TEST_F(HarRecordsTest, BatchWhoseUnitIsClosedReportsTheFailedHandOver) {
  ASSERT_EQ(fio::open(unit, stream_spec(dir.file("gone.har"), fio::file_status::replace)), 0);
  ASSERT_EQ(fio::write_stream(unit, 1, std::span<const std::byte>(reinterpret_cast<const std::byte*>("lead"), 4)), 0);
  read_write_error_handler::set_error_info(unit, "AB  ");
  auto result = run_captured([&] {
    write_batch batch(unit, 5);
    EXPECT_TRUE(write_key_record(unit, "0001", "first_writer", 21));
    EXPECT_EQ(fio::close(unit), 0);
    EXPECT_TRUE(write_key_record(unit, "0002", "second_writer", 22));
    std::byte* p = begin_record(unit, 5000);
    std::memset(p, 'x', 5000);
    EXPECT_TRUE(end_record(unit, "third_writer", 23));
    batch.finish();
  });
  EXPECT_TRUE(result.stopped);
  const auto lines = test_support::lines_of(result.out);
  EXPECT_GE(test_support::find_line(lines, "          This happened in routine first_writer at line 21"), 0)
      << result.out;
  EXPECT_EQ(result.out.find("second_writer"), std::string::npos);
  EXPECT_EQ(file_bytes(dir.file("gone.har")), "lead");
}

namespace {

// Headers of framed records, each written in a batch of its own or one by
// one; the lead moves every batch's bytes against the multiples of 256 KiB.
std::string write_headers(test_support::temp_dir& dir, bool batched, std::size_t lead, std::size_t record,
                          std::int32_t records, std::int32_t headers, std::vector<std::int64_t>& positions) {
  const std::string path = dir.file(batched ? "headers_batched.har" : "headers_single.har");
  EXPECT_EQ(fio::open(unit, stream_spec(path, fio::file_status::replace)), 0);
  const std::string lead_bytes(lead, 'L');
  EXPECT_EQ(fio::write_stream(unit, 1, std::span<const std::byte>(reinterpret_cast<const std::byte*>(lead_bytes.data()),
                                                                    lead_bytes.size())),
            0);
  for (std::int32_t h = 0; h < headers; ++h) {
    std::optional<write_batch> batch;
    if (batched) batch.emplace(unit, static_cast<std::int64_t>(fio::file_size(unit).value_or(0)) + 1);
    for (std::int32_t r = 0; r < records; ++r) {
      byte_vec payload(record);
      for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::byte>(h * 31 + r * 7 + i);
      EXPECT_TRUE(write_record(unit, std::nullopt, payload, "test", 1));
    }
    if (batched) {
      EXPECT_TRUE(batch->finish());
    }
    positions.push_back(next_position(unit).value_or(-1));
  }
  EXPECT_EQ(fio::close(unit), 0);
  return test_support::file_bytes(path);
}

}  // namespace

// Batches whose bytes start, end or lie across multiples of 256 KiB in the
// file (handed over in two parts there) give the bytes of the records written
// one by one, at the same positions.
TEST_F(HarRecordsTest, BatchesAcrossPieceBoundariesAreTheBytesOfSingleWrites) {
  struct layout {
    std::size_t lead;
    std::size_t record;  // payload bytes (framed: 8 more)
    std::int32_t records;
    std::int32_t headers;
  };
  constexpr std::size_t piece = 256 * 1024;
  const layout cases[] = {
      {4, 5000, 3, 60},              // batches of 15 KiB, boundaries inside some of them
      {piece - 8, 992, 1, 4},        // the first batch ends right at the boundary
      {piece, 992, 1, 4},            // the first batch starts right at it
      {piece - 1, 10, 1, 3},         // a byte before it
      {1000, 200 * 1024, 1, 6},      // batches nearly a piece long
      {17, 60000, 4, 5},             // batches handed over when full, across boundaries
  };
  for (const layout& c : cases) {
    SCOPED_TRACE("lead " + std::to_string(c.lead) + ", record " + std::to_string(c.record));
    std::vector<std::int64_t> single_at;
    std::vector<std::int64_t> batched_at;
    const std::string single = write_headers(dir, false, c.lead, c.record, c.records, c.headers, single_at);
    const std::string batched = write_headers(dir, true, c.lead, c.record, c.records, c.headers, batched_at);
    EXPECT_EQ(single.size(), c.lead + (c.record + 8) * static_cast<std::size_t>(c.records * c.headers));
    EXPECT_EQ(batched.size(), single.size());
    EXPECT_TRUE(batched == single);
    EXPECT_EQ(batched_at, single_at);
  }
}

// A batch across a boundary that the file layer refuses is reported once,
// under its first checked record, and leaves nothing on the file.
TEST_F(HarRecordsTest, RefusedBatchAcrossABoundaryIsReportedOnce) {
  put_file(dir.file("ro_big.har"), "");
  ASSERT_EQ(fio::open(unit, stream_spec(dir.file("ro_big.har"), fio::file_status::old, fio::file_action::read)), 0);
  read_write_error_handler::set_error_info(unit, "AB  ");
  auto result = run_captured([&] {
    write_batch batch(unit, 256 * 1024 - 100);
    EXPECT_TRUE(write_key_record(unit, "0001", "first_writer", 31));
    byte_vec payload(4000, std::byte{7});
    EXPECT_TRUE(write_record(unit, std::nullopt, payload, "second_writer", 32));
    batch.finish();
  });
  EXPECT_TRUE(result.stopped);
  const auto lines = test_support::lines_of(result.out);
  EXPECT_GE(test_support::find_line(lines, "          This happened in routine first_writer at line 31"), 0)
      << result.out;
  EXPECT_EQ(result.out.find("second_writer"), std::string::npos);
  fio::close(unit);
  EXPECT_EQ(file_bytes(dir.file("ro_big.har")), "");
}

namespace {

// The fields of a sub-header's key, meta and friends records.
struct subheader_case {
  std::string key;
  char file_type;
  char transfer_type;
  std::string storage;
  std::string role;
  std::vector<std::int32_t> lead;
  std::vector<std::int32_t> dims;
  std::vector<std::string> friends;
};

std::string cut_or_pad(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}
std::string framed_text(const std::string& payload) {
  return i4(static_cast<std::int32_t>(payload.size())) + payload + i4(static_cast<std::int32_t>(payload.size()));
}

// The three records as their layout says.
std::string subheader_bytes(const subheader_case& c) {
  std::string meta = std::string(8, ' ') + std::string(1, c.file_type) + std::string(1, c.transfer_type) +
                     cut_or_pad(c.storage, 4) + cut_or_pad(c.role, 10) +
                     i4(static_cast<std::int32_t>(c.lead.size() + c.dims.size()));
  for (std::int32_t v : c.lead) meta += i4(v);
  for (std::int32_t v : c.dims) meta += i4(v);
  std::string friends = std::string(8, ' ') + i4(static_cast<std::int32_t>(c.friends.size()));
  for (const std::string& k : c.friends) friends += cut_or_pad(k, 4);
  return framed_text("    " + cut_or_pad(c.key, 4)) + framed_text(meta) + framed_text(friends);
}

const subheader_places test_places{"key_writer", 41, "sub_writer", 42, 43};

// Writes the three records at the unit's position, together or one by one.
bool write_subheader(const subheader_case& c, bool together) {
  const std::vector<m_str::str> keys(c.friends.begin(), c.friends.end());
  if (together) {
    const subheader_fields f{c.key, c.file_type, c.transfer_type, c.storage, c.role, c.lead, c.dims, keys};
    return write_subheader_records(unit, f, test_places);
  }
  return write_key_record(unit, c.key, "key_writer", 41) &&
         write_meta_record(unit, c.file_type, c.transfer_type, c.storage, c.role, c.lead, c.dims, "sub_writer", 42) &&
         write_friends_record(unit, keys, "sub_writer", 43);
}

}  // namespace

// The key, meta and friends records of a sub-header written together give
// the bytes and positions of the three written one by one, in a batch with
// room for them, in one that must first hand its bytes over, and outside a
// batch.
TEST_F(HarRecordsTest, SubheaderRecordsTogetherAreThoseWrittenOneByOne) {
  const subheader_case cases[] = {
      {"0001", 'r', 't', "FULL", "DATA", {}, {3, 4}, {"0002", "HNAM"}},
      {"AB", 'c', 't', "SPSE", "LongName", {12}, {5}, {}},
      {"KEYLONG", 'i', 'u', "FULLER", "a role longer than ten", {}, {1, 2, 3, 4, 5, 6, 7}, {"a", "bcde", "fghij", "", "k"}},
      {"", 'v', 't', "", "", {}, {}, {"0003"}},
  };
  // Payload of the record held before the sub-header: small, or leaving less
  // room in the batch than the three records need.
  const std::size_t fillers[] = {100, batch_bytes - 8 - 40};
  for (const subheader_case& c : cases) {
    const std::string expected = subheader_bytes(c);
    for (std::size_t filler : fillers) {
      for (bool batched : {false, true}) {
        for (bool together : {false, true}) {
          SCOPED_TRACE("key '" + c.key + "', filler " + std::to_string(filler) + (batched ? ", batched" : "") +
                       (together ? ", together" : ", one by one"));
          reset_run_state();
          open_stream("sub.har", fio::file_status::replace);
          ASSERT_EQ(fio::write_stream(unit, 1, std::span<const std::byte>(reinterpret_cast<const std::byte*>("lead"), 4)),
                    0);
          std::optional<write_batch> batch;
          if (batched) batch.emplace(unit, 5);
          const byte_vec held(filler, std::byte{'f'});
          EXPECT_TRUE(write_record(unit, std::nullopt, held, "filler", 1));
          const std::int64_t at = next_position(unit).value_or(-1);
          EXPECT_TRUE(write_subheader(c, together));
          EXPECT_EQ(next_position(unit).value_or(-1), at + static_cast<std::int64_t>(expected.size()));
          if (batched) {
            EXPECT_TRUE(batch->finish());
          }
          EXPECT_EQ(fio::close(unit), 0);
          const std::string bytes = file_bytes(dir.file("sub.har"));
          ASSERT_EQ(bytes.size(), 4 + filler + 8 + expected.size());
          EXPECT_TRUE(bytes.substr(4 + filler + 8) == expected);
        }
      }
    }
  }
}

// A refused write of the three records is reported as when they are written
// one by one: under the first checked record of the batch when the batch's
// last hand-over fails, and under the record whose room needed a hand-over
// when that one fails (the key or the meta record), the records after it
// not written.
TEST_F(HarRecordsTest, RefusedSubheaderRecordsAreReportedAsOneByOne) {
  const subheader_case c{"0001", 'r', 't', "FULL", "DATA", {}, {3, 4}, {"0002"}};
  put_file(dir.file("ro_sub.har"), "");
  const fio::open_spec spec = stream_spec(dir.file("ro_sub.har"), fio::file_status::old, fio::file_action::read);
  struct refusal {
    std::size_t held;          // unchecked bytes held before the three records
    const char* reported;      // the report's line
  };
  const refusal refusals[] = {
      {100, "          This happened in routine key_writer at line 41"},                   // at the finish
      {batch_bytes - 10, "          This happened in routine key_writer at line 41"},       // the key's hand-over
      {batch_bytes - 16 - 20, "          This happened in routine sub_writer at line 42"},  // the meta record's
  };
  for (const refusal& r : refusals) {
    std::string outs[2];
    for (bool together : {false, true}) {
      SCOPED_TRACE(std::to_string(r.held) + (together ? " together" : " one by one"));
      reset_run_state();
      ASSERT_EQ(fio::open(unit, spec), 0);
      read_write_error_handler::set_error_info(unit, "AB  ");
      auto result = run_captured([&] {
        write_batch batch(unit, 1);
        const byte_vec held(r.held - 8, std::byte{'h'});
        EXPECT_EQ(write_framed(unit, std::nullopt, held), 0);
        write_subheader(c, together);
        batch.finish();
      });
      EXPECT_TRUE(result.stopped);
      const auto lines = test_support::lines_of(result.out);
      EXPECT_GE(test_support::find_line(lines, r.reported), 0) << result.out;
      EXPECT_EQ(test_support::find_line(lines, "          This happened in routine sub_writer at line 43"), -1);
      outs[together ? 1 : 0] = result.out;
      fio::close(unit);
      EXPECT_EQ(file_bytes(dir.file("ro_sub.har")), "");
    }
    EXPECT_EQ(test_support::timeless(outs[1]), test_support::timeless(outs[0]));
  }
}
