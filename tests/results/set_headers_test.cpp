// Reading the set and element headers of a result file: addresses read or
// derived, names in both layouts, and the checks on counts and room.
#include "results/set_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;

// Writes small files of set letters, optional element addresses and element names, then checks
// what rdste2 makes of them. The names are packed into fixed-width fields before they go to the
// string writers. Both file builders leave the file open for reading on one shared unit; read then
// calls rdste2 and gathers its outputs and the captured run in a result. The test has to close the
// unit before the next file is built, also when the run was stopped.
std::string joined(const std::vector<std::string>& v, std::size_t len) {
  std::string out;
  for (const auto& s : v) out += fixed_text::pad(s, len);
  return out;
}

class SetHeadersTest : public test_support::unit_pool_fixture {
 protected:
  // A Header Array file with ELST, the names and, when given, ELAD.
  void write_ha(const std::string& letters, const std::vector<std::string>& names,
                const std::vector<std::int32_t>& elad) {
    har_test::open_har(unit_, dir.file("sets.har"), true);
    std::string st = blank70();
    std::string wt = "ha";
    krflwt("wr", unit_, wt, st);
    std::vector<std::string> l;
    for (char c : letters) l.emplace_back(1, c);
    // There is one letter for each set, and ELAD is written with this same count, so a non-empty
    // elad needs one address for each letter.
    const auto n = static_cast<std::int32_t>(l.size());
    putcv(unit_, "ELST", joined(l, 1), 1, n, 1, n, 1, "", st);
    // An empty elad leaves the header out, which is how a test makes rdste2 derive the addresses
    // from the sizes.
    if (!elad.empty()) putiv(unit_, "ELAD", elad, n, 1, n, 1, "", st);
    const auto ne = static_cast<std::int32_t>(names.size());
    putcv(unit_, "STEL", joined(names, 12), 12, ne, 1, ne, 12, "", st);
    har_test::close_har(unit_);
    har_test::open_har(unit_, dir.file("sets.har"), false);
  }
  struct result {
    test_support::run_result run;
    std::int32_t numst = 0, sizestel = 0;
    bool eladfound = false, avail = false;
    std::vector<std::int32_t> elad;
    std::vector<std::string> names;
  };
  // The number of sizes is both the set count and the room for sets, while mmel is the room for
  // names. By default the layout is left for rdste2 to find, with know false and a blank type.
  result read(std::vector<std::int32_t> sizes, std::int32_t mmel, bool know = false, std::string type = "  ") {
    result r;
    r.numst = static_cast<std::int32_t>(sizes.size());
    // An address of 0 is a real result for a set without known elements, so -1 marks a slot that
    // was never filled.
    r.elad.assign(sizes.size(), -1);
    std::string stelst(sizes.size(), ' ');
    std::vector<fixed_text::text<12>> stel(static_cast<std::size_t>(mmel));
    std::string st = blank70();
    r.run = run_captured([&] {
      rdste2(unit_, know, type, static_cast<std::int32_t>(sizes.size()), "MMNST", r.numst, sizes, r.elad, r.eladfound,
             r.avail, stelst, mmel, "MMEL", stel, r.sizestel, st);
    });
    // All mmel slots are returned, so unused room shows up as empty strings at the end or between
    // sets.
    for (const auto& e : stel) r.names.emplace_back(fixed_text::trim_right(e.view()));
    return r;
  }
  const std::int32_t unit_ = 1044;
};

TEST_F(SetHeadersTest, AddressesReadOrDerived) {
  // Derived from the sizes: a set without known elements gets 0.
  write_ha("kuk", {"a1", "a2", "a3", "c1", "c2"}, {});
  // The size 4 of the "u" set does not count: the names number 3 + 2 = 5, and the third set starts
  // at 1 + 3 = 4. Room for 6 leaves one empty slot.
  auto r = read({3, 4, 2}, 6);
  ASSERT_FALSE(r.run.stopped) << r.run.out;
  EXPECT_TRUE(r.avail);
  EXPECT_FALSE(r.eladfound);
  EXPECT_EQ(r.elad, (std::vector<std::int32_t>{1, 0, 4}));
  EXPECT_EQ(r.sizestel, 5);
  EXPECT_EQ(r.names, (std::vector<std::string>{"a1", "a2", "a3", "c1", "c2", ""}));
  har_test::close_har(unit_);
  // Read from ELAD: the file's addresses stand.
  write_ha("kk", {"x", "p1", "p2"}, {2, 1});
  // Addresses derived from sizes 2 and 1 would be 1 and 3, so getting 2 and 1 proves that they
  // came from the file.
  r = read({2, 1}, 3, true, "ha");
  ASSERT_FALSE(r.run.stopped) << r.run.out;
  EXPECT_TRUE(r.eladfound);
  EXPECT_EQ(r.elad, (std::vector<std::int32_t>{2, 1}));
  har_test::close_har(unit_);
}

TEST_F(SetHeadersTest, CountsAndRoomAreChecked) {
  // The letters, names and elad go into the file, while sizes and mmel go to the reader. An empty
  // shown means that only the status is checked.
  struct stop_case {
    std::string letters;
    std::vector<std::string> names;
    std::vector<std::int32_t> elad, sizes;
    std::int32_t mmel;
    std::string status, shown;
  };
  // Each row is meant to fail at one check. In the first, sizes 2 + 1 ask for 3 names and the file
  // has 2; in the second the 3 names are there but the room is 2. In the fourth the totals agree
  // at 4, but set 2 starts at address 4 with 2 elements and would reach 5.
  const std::vector<stop_case> cases = {
      {"kk", {"a", "b"}, {}, {2, 1}, 4, "E-NEltExpect too large", "NEltExpect=3, NEltFound=2"},
      {"kk", {"a", "b", "c"}, {}, {2, 1}, 2, "E-MMEL not large enough", "MMEL=2, NEltFound=3"},
      {"kk", {"a", "b", "c"}, {1, 3}, {2, 2}, 4, "E-NEltExpect too large", ""},
      {"kk", {"a", "b", "c", "d"}, {1, 4}, {2, 2}, 4, "E-Not room for elements of set in STEL", "Set number 2"},
      {"kk", {"a"}, {}, {1, -1}, 4, "E-Expect STSZ at least zero", ""},
      {"kx", {"a"}, {}, {1, 0}, 4, "E-Unexpected STELST:x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    write_ha(c.letters, c.names, c.elad);
    const auto r = read(c.sizes, c.mmel);
    EXPECT_TRUE(r.run.stopped);
    EXPECT_NE(r.run.out.find("(" + c.status + ")"), std::string::npos) << r.run.out;
    if (!c.shown.empty()) {
      EXPECT_NE(r.run.out.find(c.shown), std::string::npos) << r.run.out;
    }
    // The stop happened inside rdste2 with the file still open, so the unit is released here
    // before write_ha opens it for the next row.
    har_test::close_har(unit_);
  }
}

// The older sequential layout: ELST, when given ELAD (its name, a descriptor
// and one record of the box: a fill, the records still to come, the sizes,
// the row and column ranges and the values), and one record of names per
// set.
TEST_F(SetHeadersTest, SequentialLayoutPerSetRecords) {
  // The letters are fixed as "kuk", so only sets 1 and 3 get a record of names; the addresses are
  // the one thing that varies.
  auto write_4b = [&](const std::vector<std::int32_t>& elad) {
    fio::open_spec spec;
    spec.name = dir.file("sets.4b");
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit_, spec), 0);
    std::string st = blank70();
    // The span points into the string it is given and must not outlive it. A literal passed here
    // becomes a temporary that lasts until the end of the write_record call, which is long enough.
    auto bytes = [](const std::string& b) { return std::as_bytes(std::span<const char>(b.data(), b.size())); };
    auto record = [&](const std::string& name, const std::string& values, std::int32_t len, std::int32_t n) {
      ASSERT_EQ(fio::write_record(unit_, bytes(name)), 0);
      wr1c1b(unit_, n, values, len, 1, n, 8000, "    ", st);
    };
    std::string wt = "4b";
    krflwt("wr", unit_, wt, st);
    record("ELST", "kuk", 1, 3);
    if (!elad.empty()) {
      const auto n = static_cast<std::int32_t>(elad.size());
      // For addresses 3, 0, 1 the box is 1, 3, 1, 1, 3, 1, 1 followed by 3, 0, 1. These ten
      // integers and the four-blank fill make a record of 44 bytes.
      std::vector<std::int32_t> box = {1, n, 1, 1, n, 1, 1};
      box.insert(box.end(), elad.begin(), elad.end());
      std::string data = "    ";
      for (const std::int32_t v : box) {
        // Each integer is stored with its lowest byte first, so 3 becomes the bytes 3, 0, 0, 0.
        // The cast to unsigned keeps the shift free of sign effects.
        for (int b = 0; b < 4; ++b) data += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xff);
      }
      ASSERT_EQ(fio::write_record(unit_, bytes("ELAD")), 0);
      ASSERT_EQ(fio::write_record(unit_, bytes("descriptor")), 0);
      ASSERT_EQ(fio::write_record(unit_, bytes(data)), 0);
    }
    record("E001", joined({"a1", "a2"}, 12), 12, 2);
    record("E003", joined({"c1"}, 12), 12, 1);
    fio::close(unit_);
    spec.status = fio::file_status::old;
    ASSERT_EQ(fio::open(unit_, spec), 0);
  };
  struct layout_case {
    const char* what;
    std::vector<std::int32_t> file_elad, elad;
    std::vector<std::string> names;
    const char* stop;  // the parameter message, or null
  };
  // Set 1 has two names and set 3 has one. With addresses 3, 0, 1 the names of set 1 fill slots 3
  // and 4, c1 goes to slot 1, and slot 2 stays empty. With 4, 0, 1 set 1 would need slots 4 and 5,
  // hence the demand for at least 5. The 0 of set 2 is accepted because its elements are not
  // known.
  const layout_case cases[] = {
      {"addresses derived", {}, {1, 0, 3}, {"a1", "a2", "c1", ""}, nullptr},
      {"addresses of the file", {3, 0, 1}, {3, 0, 1}, {"c1", "", "a1", "a2"}, nullptr},
      // A damaged file: an address below the first element, or names past the
      // room, stop the run before any name is stored.
      {"an address of 0", {0, 0, 3}, {0, 0, 3}, {"", "", "", ""},
       "(Parameter problem with 'ELAD'.)\n  (Current value is 0 but should be at least 1.)"},
      {"names past the room", {4, 0, 1}, {4, 0, 1}, {"", "", "", ""},
       "(Parameter problem with 'MMEL'.)\n  (Current value is 4 but should be at least 5.)"},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.what);
    write_4b(c.file_elad);
    // Size 7 is larger than the whole room of 4, but it belongs to the "u" set and is not counted.
    const auto r = read({2, 7, 1}, 4);
    // These two checks also hold for the stopped runs: the addresses have been stored by then, the
    // names have not.
    EXPECT_EQ(r.elad, c.elad);
    EXPECT_EQ(r.names, c.names);
    if (c.stop == nullptr) {
      ASSERT_FALSE(r.run.stopped) << r.run.out;
      EXPECT_TRUE(r.avail);
      EXPECT_EQ(r.eladfound, !c.file_elad.empty());
      EXPECT_EQ(r.sizestel, 3);
    } else {
      ASSERT_TRUE(r.run.stopped);
      EXPECT_NE(r.run.out.find(c.stop), std::string::npos) << r.run.out;
      EXPECT_FALSE(r.avail);
    }
    fio::close(unit_);
  }
}

}  // namespace
