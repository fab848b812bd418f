// The variable headers: VARS/VNCP round trips in both layouts, the string
// length check of the reader, and the selection of qgwcva (which variables,
// which headers, ordinary set numbers).
#include "results/variable_headers.h"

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
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using name15 = fixed_text::text<15>;

class VariableHeadersTest : public test_support::unit_pool_fixture {
 protected:
  // A new file of the layout, with its XXWT, on unit_.
  void create(const std::string& type) {
    path_ = dir.file("vars." + type);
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
  // The file closed and opened for reading in its layout.
  void reopen(const std::string& type) {
    har_test::close_har(unit_);
    if (type == "ha") {
      har_test::open_har(unit_, path_, false);
      return;
    }
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::old;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit_, spec), 0) << fio::last_message(unit_);
  }
  void close(const std::string& type) {
    if (type == "ha") har_test::close_har(unit_);
    else fio::close(unit_);
  }
  std::vector<std::string> strings(const std::string& header, std::int32_t len, std::int32_t cap) {
    std::string buf(static_cast<std::size_t>(cap * len), ' ');
    std::int32_t n = 0, chl = 0;
    std::string lname(70, ' '), st = blank70();
    getcvn(unit_, header, std::span<char>(buf.data(), buf.size()), len, cap, 1, n, chl, lname, st);
    lname_ = lname;
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(fixed_text::trim_right(buf.substr(k * len, len)));
    return out;
  }
  std::vector<std::int32_t> ints(const std::string& header, std::int32_t cap) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(cap));
    std::int32_t nr = 0, nc = 0;
    std::string lname(70, ' '), st = blank70();
    getivn(unit_, header, v, cap, 1, nr, nc, lname, st);
    lname_ = lname;
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  bool has(const std::string& header) {
    std::string t(4, ' ');
    bool found = false;
    std::string st = blank70();
    rhmdv2(unit_, "ha", header, false, found, n_, st);
    return found;
  }
  const std::int32_t unit_ = 1041;
  std::string path_, lname_, type_;
  std::int32_t n_ = 0;
};

// Names and component counts come back in each layout, with the layout
// given or read from XXWT, and the largest count is returned.
TEST_F(VariableHeadersTest, VarsRoundTripInBothLayouts) {
  const std::vector<name15> names = {"p_X", "qo", "a_very_long_nm"};
  const std::vector<std::int32_t> counts = {6, 1, 24};
  for (const std::string type : {"ha", "4b"}) {
    for (const bool know : {true, false}) {
      SCOPED_TRACE(type + (know ? " given" : " from XXWT"));
      create(type);
      std::string st = blank70();
      auto w = run_captured([&] { wrvars(unit_, type, 'b', 3, names, counts, st); });
      ASSERT_FALSE(w.stopped) << w.out;
      reopen(type);
      std::vector<name15> rn(5);
      std::vector<std::int32_t> rc(5, -1);
      std::int32_t nvar = -1, mmaxle = -1;
      auto r = run_captured([&] { rdvars(unit_, know, type, "MMVNME", mmaxle, nvar, rn, rc, st); });
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(nvar, 3);
      EXPECT_EQ(mmaxle, 24);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rn[k], names[k]);
        EXPECT_EQ(rc[k], counts[k]);
      }
      EXPECT_EQ(rc[3], -1);  // nothing beyond the variables read
      close(type);
    }
  }
}

// "ha": VARS has strings of 15 and the descriptor ends its long name; a
// header of other lengths is refused by the reader, shorter or longer.
TEST_F(VariableHeadersTest, VarsLayoutAndLengthCheck) {
  create("ha");
  std::string st = blank70();
  const std::vector<name15> names = {"x"};
  const std::vector<std::int32_t> counts = {2};
  wrvars(unit_, "ha", 'c', 1, names, counts, st);
  reopen("ha");
  EXPECT_EQ(strings("VARS", 15, 1), std::vector<std::string>{"x"});
  EXPECT_EQ(lname_, fixed_text::pad("Names of the variables (condensed only)", 70));
  EXPECT_EQ(ints("VNCP", 1), std::vector<std::int32_t>{2});
  close("ha");
  for (const std::int32_t len : {12, 20}) {
    SCOPED_TRACE(len);
    // A fresh run for each stop.
    TearDown();
    SetUp();
    st = blank70();
    create("ha");
    putcv(unit_, "VARS", fixed_text::pad("x", static_cast<std::size_t>(len)), len, 1, 1, 1, len, "", st);
    putiv(unit_, "VNCP", counts, 1, 1, 1, 1, "", st);
    reopen("ha");
    std::vector<name15> rn(2);
    std::vector<std::int32_t> rc(2);
    std::int32_t nvar = 0, mmaxle = 0;
    auto r = run_captured([&] { rdvars(unit_, true, "ha", "MMVNME", mmaxle, nvar, rn, rc, st); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("E-NCRead/LLVC problem"), std::string::npos) << r.out;
    close("ha");
  }
  // Write and read types and descriptor letters outside the lists stop.
  create("ha");
  auto r = run_captured([&] { wrvars(unit_, "ha", 'x', 1, names, counts, st); });
  EXPECT_NE(r.out.find("E-Unexpected WhichVar:x"), std::string::npos) << r.out;
  st = blank70();
  r = run_captured([&] { wrvars(unit_, "hb", 'b', 1, names, counts, st); });
  EXPECT_NE(r.out.find("E-Unexpected WriteType:hb"), std::string::npos) << r.out;
  close("ha");
}

// The model's variables for qgwcva: statuses c, o, b, s, c; arguments over
// sets 1..3, where set 2 belongs to the post-simulation part.
struct variable_table {
  std::vector<char> stat = {'c', 'o', 'b', 's', 'c'};
  std::vector<std::int32_t> nind = {1, 2, 0, 1, 2};
  std::vector<std::int32_t> stn = {1, 1, 2, 3, 3, 2};  // 1 | 1 2 | - | 3 | 3 2
  std::vector<fixed_text::text<80>> lb = {"one", "two", "three", "four", "five"};
  std::vector<char> vpq = {'v', 'p', 'q', 'n', 'u'};
  std::vector<char> stpostsim = {'n', 'y', 'n'};
};

TEST_F(VariableHeadersTest, QgwcvaSelectsAndRenumbers) {
  const variable_table t;
  struct row {
    char action;
    bool ignore;
    std::vector<std::int32_t> vcna, vcar;
    std::vector<std::string> vclb;
    bool status_headers;
  };
  const std::vector<row> rows = {
      // Condensed and backsolved, set numbers of the model: o and s left out.
      {'b', false, {1, 0, 2}, {1, 3, 2}, {"one", "three", "five"}, true},
      // Condensed only, ordinary numbering: set 3 becomes 2, set 2 (post-sim) 0.
      {'c', true, {1, 2}, {1, 2, 0}, {"one", "five"}, false},
  };
  for (const auto& rw : rows) {
    for (const std::string type : {"ha", "4b"}) {
      // VPQT is a Header Array header in both layouts, which the plain
      // sequential files of these tests do not take.
      if (type == "4b" && rw.status_headers) continue;
      SCOPED_TRACE(std::string(1, rw.action) + " " + type);
      create(type);
      std::string st = blank70();
      auto w = run_captured([&] {
        qgwcva(rw.action, unit_, type, 5, t.stat, t.nind, 6, t.stn, t.lb, t.vpq, rw.ignore, 3, 3, t.stpostsim, st);
      });
      ASSERT_FALSE(w.stopped) << w.out;
      if (type == "ha") {
        reopen(type);
        EXPECT_EQ(ints("VCNA", 9), rw.vcna);
        EXPECT_EQ(ints("VCAR", 9), rw.vcar);
        EXPECT_EQ(strings("VCLB", 80, 9), rw.vclb);
        EXPECT_EQ(has("VCST"), rw.status_headers);
        EXPECT_EQ(has("VPQT"), rw.status_headers);
        if (rw.status_headers) {
          EXPECT_EQ(strings("VCST", 1, 9), (std::vector<std::string>{"c", "b", "c"}));
          EXPECT_EQ(strings("VPQT", 1, 9), (std::vector<std::string>{"v", "q", "u"}));
        }
      } else {
        // "4b": records followed by counted blocks, in order.
        reopen(type);
        std::string tmp(4, ' '), tf(4, ' ');
        std::vector<std::int32_t> v(9, 0);
        std::int32_t n = 0;
        posfil(unit_, "VCNA", tmp, st);
        r1i1bd(unit_, 9, "D", v, 1, n, "    ", tf, st);
        EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.begin() + n), rw.vcna);
        posfil(unit_, "VCAR", tmp, st);
        r1i1bd(unit_, 9, "D", v, 1, n, "    ", tf, st);
        EXPECT_EQ(std::vector<std::int32_t>(v.begin(), v.begin() + n), rw.vcar);
        bool found = false;
        psfils(unit_, "VCST", tmp, found, st);
        EXPECT_EQ(found, rw.status_headers);
      }
      close(type);
    }
  }
}

TEST_F(VariableHeadersTest, QgwcvaStops) {
  variable_table t;
  struct row {
    char action;
    std::vector<char> stat;
    std::string message;
  };
  const std::vector<row> rows = {
      {'x', t.stat, "E-Unexpected ACTION"},
      {'c', {'b', 'o', 'b', 's', 'B'}, "E-Unexpected TempNUMVC"},
  };
  for (const auto& rw : rows) {
    create("ha");
    std::string st = blank70();
    auto r = run_captured([&] {
      qgwcva(rw.action, unit_, "ha", 5, rw.stat, t.nind, 6, t.stn, t.lb, t.vpq, false, 3, 3, t.stpostsim, st);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(rw.message), std::string::npos) << r.out;
    close("ha");
  }
  // Fewer set numbers allocated than the arguments need.
  create("ha");
  std::string st = blank70();
  auto r = run_captured([&] { wrvcal(unit_, "ha", 'b', 5, t.nind, 4, t.stn, t.lb, st); });
  EXPECT_NE(r.out.find("DVCSTN < NVCSTN"), std::string::npos) << r.out;
  close("ha");
}

// VCTP: the long name by letter, the letters as given.
TEST_F(VariableHeadersTest, VctpLongNames) {
  const std::vector<char> tp = {'p', 'c'};
  create("ha");
  std::string st = blank70();
  auto w = run_captured([&] { wrvctp(unit_, "ha", 'b', 2, tp, st); });
  ASSERT_FALSE(w.stopped) << w.out;
  EXPECT_EQ(w.out.find("VCTP"), std::string::npos) << "written with the echo off: " << w.out;
  reopen("ha");
  EXPECT_EQ(strings("VCTP", 1, 4), (std::vector<std::string>{"p", "c"}));
  EXPECT_EQ(lname_, fixed_text::pad("BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]", 70));
  close("ha");
}

}  // namespace
