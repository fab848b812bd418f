/*
 * Runs krtclf, which copies unformatted record files between two layouts, and compares the results
 * byte for byte. In the "fuj" layout a 4-byte length stands before and after each record; the
 * "lah" layout begins with byte 253 and uses markers of one to four bytes. Expected files come
 * from fixtures or from write_fujitsu and write_lahey, which build the same payloads in both
 * layouts. The codes "laq" and "fuq" ask for a quick look at the first length, which krlahtbf
 * relies on in the last test. Most tests end in expect_clean, which looks for leaked units and
 * registrations.
 */
#include "har_array/krtclf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

// Collects what one call hands back. Where a call gets through its work, doneok is true and result
// carries the answer, so a refused file gives true and false.
struct conversion {
  bool doneok = false;
  bool result = false;
  std::string errmes = std::string(70, ' ');
};

conversion run_krtclf(std::string_view rdfltp, const std::string& in, std::string_view wrfltp,
                      const std::string& out, bool silent = true) {
  conversion c;
  // Both flags become true before the call, so the refusal tests, which expect false, show that
  // the routine wrote them.
  c.doneok = !c.doneok;  // both must be set by the routine
  c.result = !c.result;
  krtclf(rdfltp, in, wrfltp, out, silent, c.doneok, c.result, c.errmes);
  return c;
}

// Payload of record k of a test file: the bytes k, k+1, ... modulo 256.
std::string payload_of(std::size_t k, std::size_t length) {
  std::string p(length, '\0');
  for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>((k + i) & 0xFF);
  return p;
}

// A Fujitsu file of records of the given lengths, written by the file layer's
// own unformatted sequential writer.
std::string write_fujitsu(const std::string& path, const std::vector<std::size_t>& lengths) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::unformatted;
  EXPECT_EQ(fio::open(9001, spec), 0);
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::string p = payload_of(k, lengths[k]);
    EXPECT_EQ(fio::write_record(9001, std::as_bytes(std::span<const char>(p.data(), p.size()))), 0);
  }
  EXPECT_EQ(fio::close(9001), 0);
  return file_bytes(path);
}

// The marker of value v by its bit fields: b0 = low 6 bits of v shifted up
// by two plus the count of further bytes; then bits 6-13, 14-21, 22-29.
std::string lahey_marker(std::uint32_t v, bool reversed) {
  const int n = v < 64 ? 0 : v < 16384 ? 1 : v < 4194304 ? 2 : 3;
  std::string m;
  m.push_back(static_cast<char>(((v & 63U) << 2) | static_cast<unsigned>(n)));
  for (int k = 1; k <= n; ++k) m.push_back(static_cast<char>((v >> (6 + 8 * (k - 1))) & 0xFFU));
  // End markers are stored back to front, which puts the byte with the count last and lets a
  // marker be read from its end.
  if (reversed) m = std::string(m.rbegin(), m.rend());
  return m;
}

// The same records in the Lahey layout, built from the marker rule.
std::string write_lahey(const std::string& path, const std::vector<std::size_t>& lengths) {
  std::string bytes = "\xFD";
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const auto len = static_cast<std::uint32_t>(lengths[k]);
    const std::string start = lahey_marker(len, false);
    bytes += start + payload_of(k, lengths[k]) + lahey_marker(len + static_cast<std::uint32_t>(start.size()), true);
  }
  put_file(path, bytes);
  return bytes;
}

// Takes a unit and gives it back at once, so the number can be compared before and after a
// conversion without using up the pool.
std::int32_t next_free_unit() {
  std::int32_t unit = 0;
  std::string st(70, ' ');
  krunit("new", unit, st);
  krunit("end", unit, st);
  return unit;
}

// The terminal line that reports a refused file: the output layer's leading
// blank, then a blank and the message field of 80 characters, and a period.
std::string refusal_line(const std::string& message) {
  // The message may have at most 80 characters; with a longer one the unsigned subtraction would
  // wrap round.
  return "  " + message + std::string(80 - message.size(), ' ') + ".";
}

class KrtclfTest : public ::testing::Test {
 protected:
  // The unit pool has to be started after the reset and before first_unit_ is taken, because that
  // number is the reference for later leak checks.
  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    std::string st(70, ' ');
    krunit("begin", unit, st);
    first_unit_ = next_free_unit();
    put_file(dir.file("var.bin"), hex_fixture("har/variable_marker.hex"));
    put_file(dir.file("fix.bin"), hex_fixture("har/fixed_marker.hex"));
  }
  void TearDown() override { reset_run_state(); }

  // Nothing stays open, registered or taken from the pool.
  void expect_clean() const {
    EXPECT_EQ(termination_types::vars().ft_start, nullptr);
    // A unit that a conversion failed to give back would make the pool hand out a different number
    // here.
    EXPECT_EQ(next_free_unit(), first_unit_);
  }

  test_support::temp_dir dir;
  std::int32_t first_unit_ = 0;
};

// The input and output layouts may be the same, in which case the file is checked and copied
// unchanged. All rows write to one output name, so from the second row on an existing file is
// replaced as well.
TEST_F(KrtclfTest, ConvertsBothWaysWithoutChange) {
  struct row {
    std::string_view from, to;
    const char* input;
    const char* expected_fixture;
  };
  const row rows[] = {
      {"lah", "fuj", "var.bin", "har/fixed_marker.hex"},
      {"fuj", "lah", "fix.bin", "har/variable_marker.hex"},
      {"lah", "lah", "var.bin", "har/variable_marker.hex"},
      {"fuj", "fuj", "fix.bin", "har/fixed_marker.hex"},
  };
  const std::int32_t depth = kr_callinfo::stack_depth();
  for (const row& r : rows) {
    const std::string out = dir.file("out.bin");
    const conversion c = run_krtclf(r.from, dir.file(r.input), r.to, out);
    EXPECT_TRUE(c.doneok) << r.from << r.to;
    EXPECT_TRUE(c.result) << r.from << r.to;
    EXPECT_EQ(c.errmes, std::string(70, ' '));
    EXPECT_EQ(file_bytes(out), hex_fixture(r.expected_fixture)) << r.from << r.to;
  }
  // The inputs are untouched and nothing else is left behind.
  EXPECT_EQ(file_bytes(dir.file("var.bin")), hex_fixture("har/variable_marker.hex"));
  EXPECT_EQ(file_bytes(dir.file("fix.bin")), hex_fixture("har/fixed_marker.hex"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fix.bin", "out.bin", "var.bin"}));
  // Each return path has to leave the call stack as deep as it was found; the stop tests below
  // expect the opposite.
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  expect_clean();
}

// End markers grow earlier than start markers, because their value includes the size of the start
// marker. 16382 + 2 = 16384 already needs a three-byte end marker, and 4194301 + 3 = 4194304 a
// four-byte one, while the start markers change at 16384 and 4194304.
TEST_F(KrtclfTest, RoundTripsAreByteIdentical) {
  // Record lengths on both sides of every change of marker size.
  const std::vector<std::vector<std::size_t>> files = {
      {0},
      {4, 84, 20000},
      {61, 62, 63, 64, 65},
      {16380, 16381, 16382, 16383, 16384},
      {4194301, 4194302, 4194303, 4194304},
  };
  for (const auto& lengths : files) {
    const std::string lah = write_lahey(dir.file("in.lah"), lengths);
    const std::string fuj = write_fujitsu(dir.file("in.fuj"), lengths);
    const std::string label = std::to_string(lengths.size()) + " records";

    // The first chain starts from the file built by the marker rule, the second from the one
    // written by the file layer. Comparing each step with the independently built file keeps two
    // errors that cancel out from passing as a round trip.
    conversion c = run_krtclf("lah", dir.file("in.lah"), "fuj", dir.file("a.fuj"));
    EXPECT_TRUE(c.doneok && c.result) << label;
    EXPECT_EQ(file_bytes(dir.file("a.fuj")), fuj) << label;
    c = run_krtclf("fuj", dir.file("a.fuj"), "lah", dir.file("b.lah"));
    EXPECT_TRUE(c.doneok && c.result) << label;
    EXPECT_EQ(file_bytes(dir.file("b.lah")), lah) << label;

    c = run_krtclf("fuj", dir.file("in.fuj"), "lah", dir.file("c.lah"));
    EXPECT_TRUE(c.doneok && c.result) << label;
    EXPECT_EQ(file_bytes(dir.file("c.lah")), lah) << label;
    c = run_krtclf("lah", dir.file("c.lah"), "fuj", dir.file("d.fuj"));
    EXPECT_TRUE(c.doneok && c.result) << label;
    EXPECT_EQ(file_bytes(dir.file("d.fuj")), fuj) << label;
  }
  // A Lahey file without records converts to an empty file; an empty file
  // is refused as input, so that way is one-way.
  write_lahey(dir.file("in.lah"), {});
  // The input here is the single byte 253, so there is no record to carry over and the output has
  // length 0.
  const conversion c = run_krtclf("lah", dir.file("in.lah"), "fuj", dir.file("a.fuj"));
  EXPECT_TRUE(c.doneok && c.result);
  EXPECT_TRUE(fs::exists(dir.file("a.fuj")));
  EXPECT_EQ(file_bytes(dir.file("a.fuj")), "");
  expect_clean();
}

TEST_F(KrtclfTest, MarkersOfRecordsAroundSixtyFourBytes) {
  // 63 bytes: start marker 252, end marker of value 64 stored as 1 then b0 = 1.
  // 64 bytes: start marker b0 = 1, b1 = 1.
  write_fujitsu(dir.file("in.fuj"), {63, 64});
  ASSERT_TRUE(run_krtclf("fuj", dir.file("in.fuj"), "lah", dir.file("out.lah")).result);
  const std::string b = file_bytes(dir.file("out.lah"));
  // The offsets below follow from these sizes: the first payload fills bytes 2 to 64, its end
  // marker bytes 65 and 66, and the second start marker bytes 67 and 68. The assertion also keeps
  // the indexing inside the string.
  ASSERT_EQ(b.size(), 1 + (1 + 63 + 2) + (2 + 64 + 2));
  // The cast is needed because 253 would compare as a negative number where char is signed.
  const auto at = [&b](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  EXPECT_EQ(at(0), 253);
  EXPECT_EQ(at(1), 252);
  EXPECT_EQ(at(2 + 63), 1);
  EXPECT_EQ(at(3 + 63), 1);
  EXPECT_EQ(at(67), 1);
  EXPECT_EQ(at(68), 1);
}

// A quick test says yes when the first record has length 4, and looks no further: "lah4.bin"
// passes without any payload. A file that holds just the byte 253 passes too, while a missing or
// empty file gets a plain no.
TEST_F(KrtclfTest, QuickTestsReadOnlyTheFirstLength) {
  put_file(dir.file("empty.bin"), "");
  put_file(dir.file("only253.bin"), "\xFD");
  put_file(dir.file("no253.bin"), std::string("\x10\x01\x02\x03\x04\x14", 6));
  put_file(dir.file("lah4.bin"), std::string("\xFD\x10", 2));  // nothing after the first marker
  put_file(dir.file("lah5.bin"), std::string("\xFD\x14\x01\x02\x03\x04\x05\x18", 8));
  // The explicit count of 4 keeps the zero bytes, at which a plain string literal would end.
  put_file(dir.file("fuj8.bin"), std::string("\x08\x00\x00\x00", 4));
  struct row {
    std::string_view code;
    const char* file;
    bool result;
  };
  const row rows[] = {
      {"laq", "var.bin", true},   {"laq", "lah4.bin", true},     {"laq", "only253.bin", true},
      {"laq", "fix.bin", false},  {"laq", "empty.bin", false},   {"laq", "no253.bin", false},
      {"laq", "lah5.bin", false}, {"laq", "missing.bin", false}, {"fuq", "fix.bin", true},
      {"fuq", "var.bin", false},  {"fuq", "empty.bin", false},   {"fuq", "fuj8.bin", false},
  };
  for (const row& r : rows) {
    // Quick tests write nothing, so the output code and name are blank.
    const conversion c = run_krtclf(r.code, dir.file(r.file), " ", " ");
    EXPECT_TRUE(c.doneok) << r.code << " " << r.file;
    EXPECT_EQ(c.result, r.result) << r.code << " " << r.file;
  }
  expect_clean();
}

// A file in the wrong layout is an ordinary answer, not a stop: doneok is true, result is false
// and errmes stays blank. The silent flag suppresses the line on the terminal and nothing else.
TEST_F(KrtclfTest, RefusalsAreReportedUnlessSilent) {
  std::string bad_end = hex_fixture("har/variable_marker.hex");
  // Byte 6 is the first end marker: one byte 253, one start marker byte and 4 bytes of payload
  // come before it. The value 0x15 still holds 5, but its two low bits now announce a second byte.
  bad_end[6] = '\x15';  // end marker of record 1: its count bits say one further byte
  std::string bad_value = hex_fixture("har/variable_marker.hex");
  // 0x18 is 6 x 4 with no further bytes, so the marker is well formed and just its value is wrong.
  bad_value[6] = '\x18';  // end marker of record 1 holds 6 instead of 5
  std::string fuj_mismatch = hex_fixture("har/fixed_marker.hex");
  // Byte 8 is the low byte of the closing length, after 4 bytes of length and 4 of payload; it now
  // says 5 where the opening length says 4.
  fuj_mismatch[8] = '\x05';
  put_file(dir.file("empty.bin"), "");
  put_file(dir.file("bad_end.bin"), bad_end);
  put_file(dir.file("bad_value.bin"), bad_value);
  put_file(dir.file("fuj_mismatch.bin"), fuj_mismatch);
  // Four bytes of 255 read as the length -1, which must be refused before it is used as a size.
  put_file(dir.file("negative.bin"), std::string("\xFF\xFF\xFF\xFF", 4));
  struct row {
    std::string_view rd, wr;
    const char* file;
    std::string line;
  };
  const row rows[] = {
      {"lah", "fuj", "empty.bin", refusal_line("This is an emtpy file")},
      {"fuj", "lah", "empty.bin", refusal_line("This is an emtpy file")},
      {"laq", " ", "empty.bin", refusal_line("This is an emtpy file")},
      {"lah", "fuj", "fix.bin", refusal_line("This is not a Lahey file")},
      {"lah", "fuj", "bad_end.bin", refusal_line("This is not a Lahey file")},
      {"lah", " ", "bad_value.bin", refusal_line("This is not a Lahey file")},
      {"laq", " ", "fix.bin", refusal_line("This is not a Lahey file")},
      {"fuj", "lah", "fuj_mismatch.bin", refusal_line("This is not a Fujitsu file")},
      {"fuj", "lah", "negative.bin", refusal_line("This is not a Fujitsu file")},
      {"fuq", " ", "var.bin", refusal_line("This is not a Fujitsu file")},
      {"lah", "fuj", "missing.bin", " Unable to open old file " + dir.file("missing.bin")},
  };
  for (const row& r : rows) {
    for (const bool silent : {false, true}) {
      // Written anew for each run, because a refused conversion deletes it and the check below
      // needs to see whether that happened.
      put_file(dir.file("out.bin"), "an older file of the output name");
      conversion c;
      const auto run = run_captured([&] { c = run_krtclf(r.rd, dir.file(r.file), r.wr, dir.file("out.bin"), silent); });
      EXPECT_FALSE(run.stopped);
      EXPECT_TRUE(c.doneok) << r.file;
      EXPECT_FALSE(c.result) << r.file;
      EXPECT_EQ(c.errmes, std::string(70, ' '));
      const auto lines = test_support::lines_of(run.out);
      if (silent) {
        EXPECT_EQ(run.out, "") << r.file;
      } else {
        EXPECT_GE(test_support::find_line(lines, r.line), 0) << r.rd << " " << r.file << ":\n" << run.out;
      }
      // A refused conversion leaves no output: an older file of the output
      // name is deleted first, and no partial copy is kept. A missing input
      // and a quick test leave the older file alone.
      const bool converted_to = r.wr != " " && fs::exists(dir.file(r.file));
      // Deletion is expected when an output layout was asked for and the input exists. The row
      // "lah" with a blank output code checks the whole file without converting it, so there the
      // older file stays.
      EXPECT_EQ(fs::exists(dir.file("out.bin")), !converted_to) << r.file;
      EXPECT_FALSE(fs::exists(dir.file("out.bin.part"))) << r.file;
    }
  }
  EXPECT_EQ(file_bytes(dir.file("var.bin")), hex_fixture("har/variable_marker.hex"));
  expect_clean();
}

TEST_F(KrtclfTest, AnOlderOutputFileIsReplaced) {
  // The old content is longer than the result, so overwriting without cutting the file would leave
  // a tail and fail the comparison.
  put_file(dir.file("out.bin"), "an older file of the output name, longer than the new one will be");
  const conversion c = run_krtclf("lah", dir.file("var.bin"), "fuj", dir.file("out.bin"));
  EXPECT_TRUE(c.doneok && c.result);
  EXPECT_EQ(file_bytes(dir.file("out.bin")), hex_fixture("har/fixed_marker.hex"));
  // A file that happens to carry the name of the working copy is not touched.
  put_file(dir.file("out.bin.part"), "someone else's file");
  EXPECT_TRUE(run_krtclf("fuj", dir.file("fix.bin"), "lah", dir.file("out.bin")).result);
  EXPECT_EQ(file_bytes(dir.file("out.bin")), hex_fixture("har/variable_marker.hex"));
  EXPECT_EQ(file_bytes(dir.file("out.bin.part")), "someone else's file");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fix.bin", "out.bin", "out.bin.part", "var.bin"}));
  expect_clean();
}

// An output name that cannot be used gives result false with doneok still true. "./var.bin" is the
// input under another spelling, so recognising it takes more than comparing the two names as text.
TEST_F(KrtclfTest, OutputNamesThatCannotBeWritten) {
  fs::create_directory(dir.file("taken"));
  struct row {
    const char* out;
    std::string line;
  };
  const row rows[] = {
      {"taken", " Unable to open new file " + dir.file("taken")},
      // The input itself is never deleted.
      {"var.bin", " Unable to delete existing version of file " + dir.file("var.bin")},
      {"./var.bin", " Unable to delete existing version of file " + dir.file("./var.bin")},
  };
  for (const row& r : rows) {
    conversion c;
    const auto run = run_captured([&] { c = run_krtclf("lah", dir.file("var.bin"), "fuj", dir.file(r.out), false); });
    EXPECT_TRUE(c.doneok) << r.out;
    EXPECT_FALSE(c.result) << r.out;
    EXPECT_GE(test_support::find_line(test_support::lines_of(run.out), r.line), 0) << run.out;
  }
  // The directory of that name must survive the attempt to replace it.
  EXPECT_TRUE(fs::is_directory(dir.file("taken")));
  EXPECT_EQ(file_bytes(dir.file("var.bin")), hex_fixture("har/variable_marker.hex"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fix.bin", "taken", "var.bin"}));
  expect_clean();
}

// A file that ends inside a record stops the run, while one with contradictory markers is merely
// refused. These calls run silently, yet the message of the stop must still appear.
TEST_F(KrtclfTest, FilesEndingInsideARecordStopTheRun) {
  const std::string var = hex_fixture("har/variable_marker.hex");
  const std::string fix = hex_fixture("har/fixed_marker.hex");
  struct row {
    std::string_view rd, wr;
    std::string bytes;
    const char* what;
  };
  // The last two rows claim far more than the few bytes present: 0x7FFFFFF0 is 2147483632, and the
  // marker FF FF FF 0F decodes to 63 + 255 x 2^6 + 255 x 2^14 + 15 x 2^22 = 67108863.
  const row rows[] = {
      {"lah", "fuj", var.substr(0, var.size() - 30), "payload cut short"},
      {"lah", "fuj", var.substr(0, var.size() - 1), "end marker cut short"},
      {"fuj", "lah", fix.substr(0, fix.size() - 2), "end length cut short"},
      {"fuj", "lah", fix + std::string("\x04\x00", 2), "start length cut short"},
      {"fuj", "lah", std::string("\xF0\xFF\xFF\x7F\x01\x02\x03\x04", 8), "length beyond the file's size"},
      {"lah", "fuj", std::string("\xFD\xFF\xFF\xFF\x0F\x01\x02", 7), "marker length beyond the file's size"},
  };
  for (const row& r : rows) {
    // The previous row ended in a stop, so the state and the unit pool are started again before
    // the depth is measured.
    reset_run_state();
    std::int32_t unit = 0;
    std::string st(70, ' ');
    krunit("begin", unit, st);
    put_file(dir.file("cut.bin"), r.bytes);
    const std::int32_t depth = kr_callinfo::stack_depth();
    const auto run = run_captured([&] { run_krtclf(r.rd, dir.file("cut.bin"), r.wr, dir.file("out.bin")); });
    EXPECT_TRUE(run.stopped) << r.what;
    EXPECT_NE(run.out.find("end of file reached during"), std::string::npos) << r.what << ":\n" << run.out;
    EXPECT_NE(run.out.find("KRTCLF"), std::string::npos) << r.what;
    // The stop leaves the routine on the call stack, and no partial copy.
    EXPECT_EQ(kr_callinfo::stack_depth(), depth + 1) << r.what;
    EXPECT_EQ(file_bytes(dir.file("cut.bin")), r.bytes) << r.what;
    // Neither the output nor a working copy may appear in the directory after the stop.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cut.bin", "fix.bin", "var.bin"})) << r.what;
  }
}

// Codes must match exactly, including case and length. The quick code "laq" is valid for reading
// but not as an output layout. These stops carry status 4, and no output file is created.
TEST_F(KrtclfTest, UnexpectedCodesAreInternalErrors) {
  struct row {
    std::string_view rd, wr;
    const char* message;
  };
  const row rows[] = {
      {"LAH", " ", "E-Unexpected RDFLTP"}, {"fujx", " ", "E-Unexpected RDFLTP"},
      {"lah", "laq", "E-Unexpected WRFLTP"}, {"lah", "xyz", "E-Unexpected WRFLTP"}};
  for (const row& w : rows) {
    reset_run_state();
    const auto r = run_captured([&] { run_krtclf(w.rd, dir.file("var.bin"), w.wr, dir.file("o")); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find(w.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("o")));
  }
}

TEST_F(KrtclfTest, FullUnitPoolIsRefusedWithoutHarm) {
  // The last unit is refused; under an error-handling context that lets the
  // run go on, the converter gives up without touching any file.
  std::string st(70, ' ');
  // Uses up the pool, so that the converter's own request is the one that fails.
  for (int i = 0; i < 1023; ++i) {
    std::int32_t unit = 0;
    krunit("new", unit, st);
  }
  // The context must be active during the call, because without it the refused unit would end the
  // run instead of returning to the converter.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  conversion c;
  run_captured([&] { c = run_krtclf("lah", dir.file("var.bin"), "fuj", dir.file("out.bin")); });
  analysis.close();
  // Here doneok is false: the conversion could not be attempted, and the reason is in errmes.
  EXPECT_FALSE(c.doneok);
  EXPECT_FALSE(c.result);
  EXPECT_EQ(c.errmes.substr(0, 24), "E - No unit numbers left");
  EXPECT_FALSE(fs::exists(dir.file("out.bin")));
  // expect_clean is not used, since it asks for a new unit and the pool is full.
  EXPECT_EQ(termination_types::vars().ft_start, nullptr);
}

// krlahtbf sets omess to 22 when krstlf has switched the test on and the file passes the quick
// test for the "lah" layout. In the other cases omess keeps the 7 it came with, so callers can
// pass a value already decided.
TEST_F(KrtclfTest, KrlahtbfMarksLaheyFilesWhenSwitchedOn) {
  std::string st(70, ' ');
  // A Header Array file written by this system begins with its 4-byte length 4.
  put_file(dir.file("lah4.bin"), std::string("\xFD\x10\x41\x42\x43\x44\x14", 7));
  struct row {
    bool switch_on;
    const char* file;
    std::int32_t expected;
  };
  const row rows[] = {{true, "var.bin", 22},  {true, "lah4.bin", 22},   {true, "fix.bin", 7},
                      {false, "var.bin", 7},  {true, "missing.bin", 7}, {false, "fix.bin", 7}};
  const std::int32_t depth = kr_callinfo::stack_depth();
  for (const row& r : rows) {
    krstlf(r.switch_on, st);
    std::int32_t omess = 7;
    const auto run = run_captured([&] { krlahtbf(dir.file(r.file), omess, st); });
    EXPECT_EQ(omess, r.expected) << r.file << r.switch_on;
    // The check is silent, even for a missing file.
    EXPECT_EQ(run.out, "") << r.file;
  }
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  EXPECT_EQ(st, std::string(70, ' '));
  expect_clean();

  // Both routines are on the call stack when a marker cut short stops the run.
  put_file(dir.file("cut.bin"), std::string("\xFD\x03", 2));
  krstlf(true, st);
  std::int32_t omess = 0;
  const auto run = run_captured([&] { krlahtbf(dir.file("cut.bin"), omess, st); });
  EXPECT_TRUE(run.stopped);
  // One level is krlahtbf and the other the converter it calls; a stop unwinds neither.
  EXPECT_EQ(kr_callinfo::stack_depth(), depth + 2);
  EXPECT_EQ(omess, 0);
}

}  // namespace
