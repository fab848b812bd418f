// The set, element and subset-map headers: round trips of names, sizes and
// labels in both layouts, the ordinary-only selection with its renumbering
// and compaction, and the per-set element records of the "4b" layout.
#include "results/set_header_writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/set_headers.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using name12 = fixed_text::text<12>;
using label80 = fixed_text::text<80>;

// Four sets: REG (k, 3), PS (post-simulation, k, 2), SUB (k, 2, a subset of
// REG), U (u, 4); element table REG r1 r2 r3 | PS p1 p2 | SUB r2 r3.
struct set_model {
  std::vector<name12> nam = {"REG", "PS", "SUB", "U"};
  std::vector<std::int32_t> sz = {3, 2, 2, 4};
  std::vector<label80> lb = {"regions", "post", "some regions", "unknown"};
  std::vector<char> elst = {'k', 'k', 'k', 'u'};
  std::vector<char> post = {'n', 'y', 'n', 'n'};
  std::vector<char> tp = {'n', 'i', 'n', 'n'};
  std::vector<name12> stel = {"r1", "r2", "r3", "p1", "p2", "r2", "r3"};
  std::vector<std::int32_t> elad = {1, 4, 6, 0};
  std::vector<std::int32_t> szub = {3, 2, 2, 4};
  // Subsets: SUB in REG (map 2 3), PS in PS? no: PS is a subset of nothing;
  // a post-simulation subset PS of REG (map 1 3).
  std::vector<std::int32_t> lt = {3, 2}, bg = {1, 1}, io = {0, 0}, mst = {1, 3};
  std::vector<std::int32_t> map = {2, 3, 1, 3};
  std::vector<char> sspost = {'n', 'y'};
};

class SetHeaderWritersTest : public test_support::unit_pool_fixture {
 protected:
  void create(const std::string& type) {
    path_ = dir.file("sets." + type);
    if (type == "ha") {
      har_test::open_har(unit_, path_, true);
    } else {
      // The older layout is a sequential file of framed records.
      fio::open_spec spec;
      spec.name = path_;
      spec.status = fio::file_status::replace;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(unit_, spec), 0) << fio::last_message(unit_);
    }
    type_ = type;
    std::string st = blank70();
    std::string wt = type;
    krflwt("wr", unit_, wt, st);
  }
  void reopen(bool indexed) {
    har_test::close_har(unit_);
    if (indexed) {
      har_test::open_har(unit_, path_, false);
      return;
    }
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::old;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit_, spec), 0) << fio::last_message(unit_);
  }
  // with_elements false leaves out wrstel, whose STEL and ELAD are Header
  // Array headers in both layouts: the plain sequential files of the "4b"
  // tests do not take them.
  void write_all(const std::string& type, bool ordinary_only, bool with_elements = true) {
    std::string st = blank70();
    const set_model& m = m_;
    auto r = run_captured([&] {
      wrsts(unit_, type, 4, 4, m.nam, m.sz, m.lb, ordinary_only, ordinary_only, 4, m.post, st);
      if (with_elements)
        wrstel(unit_, type, 4, 4, m.sz, m.elst, 7, m.stel, ordinary_only, ordinary_only, 4, m.post, true, m.elad,
               m.szub, st);
      wrssmp(unit_, type, 2, 2, m.lt, m.bg, m.io, m.mst, 4, 4, m.tp, m.sz, 4, 4, m.map, ordinary_only,
             ordinary_only, 4, m.post, 2, m.sspost, st);
    });
    ASSERT_FALSE(r.stopped) << r.out;
  }
  std::vector<std::string> strings(const std::string& h, std::int32_t len) {
    std::string buf(static_cast<std::size_t>(20 * len), ' ');
    std::int32_t n = 0, chl = 0;
    std::string ln(70, ' '), st = blank70();
    getcvn(unit_, h, std::span<char>(buf.data(), buf.size()), len, 20, 1, n, chl, ln, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(fixed_text::trim_right(buf.substr(k * len, len)));
    return out;
  }
  std::vector<std::int32_t> ints(const std::string& h) {
    std::vector<std::int32_t> v(20);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), st = blank70();
    getivn(unit_, h, v, 20, 1, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  const std::int32_t unit_ = 1042;
  std::string path_, type_;
  set_model m_;
};

// Names, sizes and labels come back through rdsts in each layout; the size
// header is "SSZ " in "ha" and the record STSZ in "4b".
TEST_F(SetHeaderWritersTest, SetsRoundTripInBothLayouts) {
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    create(type);
    write_all(type, false, type == "ha");
    reopen(type == "ha");
    std::vector<name12> nam(6);
    std::vector<std::int32_t> sz(6, -7);
    std::vector<label80> lb(6);
    std::int32_t numst = 0;
    bool avail = false;
    std::string st = blank70();
    auto r = run_captured([&] { rdsts(unit_, false, "  ", 6, "MMNST", avail, numst, nam, sz, lb, st); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(avail);
    ASSERT_EQ(numst, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(nam[k], m_.nam[k]);
      EXPECT_EQ(sz[k], m_.sz[k]);
      EXPECT_EQ(lb[k], m_.lb[k]);
    }
    if (type == "ha") {
      EXPECT_EQ(ints("SSZ "), m_.sz);
    } else {
      std::string tmp(4, ' ');
      bool found = false;
      psfils(unit_, "STSZ", tmp, found, st);
      EXPECT_TRUE(found);
      psfils(unit_, "SSI1", tmp, found, st);
      EXPECT_TRUE(found);
    }
    har_test::close_har(unit_);
  }
}

// All sets: everything as held. Ordinary only: the post-simulation set and
// subset leave the lists, later sets move down one number, the map values
// and element addresses close up.
TEST_F(SetHeaderWritersTest, OrdinaryOnlySelection) {
  create("ha");
  write_all("ha", false);
  reopen(true);
  EXPECT_EQ(strings("STNM", 12), (std::vector<std::string>{"REG", "PS", "SUB", "U"}));
  EXPECT_EQ(strings("STEL", 12), (std::vector<std::string>{"r1", "r2", "r3", "p1", "p2", "r2", "r3"}));
  EXPECT_EQ(ints("ELAD"), m_.elad);
  EXPECT_EQ(ints("SSLS"), m_.lt);
  EXPECT_EQ(ints("SSMS"), m_.mst);
  EXPECT_EQ(ints("SSMP"), m_.map);
  har_test::close_har(unit_);

  create("ha");
  write_all("ha", true);
  reopen(true);
  EXPECT_EQ(strings("STNM", 12), (std::vector<std::string>{"REG", "SUB", "U"}));
  EXPECT_EQ(ints("SSZ "), (std::vector<std::int32_t>{3, 2, 4}));
  EXPECT_EQ(strings("ELST", 1), (std::vector<std::string>{"k", "k", "u"}));
  EXPECT_EQ(strings("STTP", 1), (std::vector<std::string>{"n", "n", "n"}));
  EXPECT_EQ(strings("STEL", 12), (std::vector<std::string>{"r1", "r2", "r3", "r2", "r3"}));
  EXPECT_EQ(ints("ELAD"), (std::vector<std::int32_t>{1, 4, 6}));
  EXPECT_EQ(ints("SSLS"), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(ints("SSBS"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(ints("SSMS"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(ints("SSMP"), (std::vector<std::int32_t>{2, 3}));
  har_test::close_har(unit_);

  // Without a post-simulation set the ordinary-only selection writes the
  // same headers as the full one.
  m_.post = {'n', 'n', 'n', 'n'};
  m_.sspost = {'n', 'n'};
  create("ha");
  write_all("ha", true);
  reopen(true);
  EXPECT_EQ(strings("STNM", 12), (std::vector<std::string>{"REG", "PS", "SUB", "U"}));
  EXPECT_EQ(ints("SSMP"), m_.map);
  EXPECT_EQ(ints("ELAD"), m_.elad);
  har_test::close_har(unit_);
}

TEST_F(SetHeaderWritersTest, Stops) {
  std::string st = blank70();
  create("ha");
  auto r = run_captured([&] { wrsts(unit_, "xx", 4, 4, m_.nam, m_.sz, m_.lb, false, false, 4, m_.post, st); });
  EXPECT_NE(r.out.find("E-Unexpected WriteType:xx"), std::string::npos) << r.out;
  st = blank70();
  std::vector<char> bad = {'n', 'q', 'n', 'n'};
  r = run_captured([&] { wrsts(unit_, "ha", 4, 4, m_.nam, m_.sz, m_.lb, true, true, 4, bad, st); });
  EXPECT_NE(r.out.find("E-Unexpected STPostsim value:q"), std::string::npos) << r.out;
  har_test::close_har(unit_);
  // A set numbered 1000 with known elements has no "4b" record name; "ha"
  // has no such limit.
  const std::int32_t n = 1000;
  std::vector<std::int32_t> sz(n, 0), elad(n, 1), ub(n, 0);
  std::vector<char> elst(n, 'u'), post(n, 'n');
  elst[n - 1] = 'k';
  sz[n - 1] = 1;
  const std::vector<name12> stel = {"e"};
  for (const std::string type : {"ha", "4b"}) {
    create(type);
    st = blank70();
    r = run_captured([&] { wrstel(unit_, type, n, n, sz, elst, 1, stel, false, false, n, post, true, elad, ub, st); });
    EXPECT_EQ(r.stopped, type == "4b") << r.out;
    if (type == "4b") {
      EXPECT_NE(r.out.find("Unable to write header Eddd for set 1000"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("E - too many sets"), std::string::npos) << r.out;
    }
    har_test::close_har(unit_);
  }
}

}  // namespace
