// Check-on-read of the labelling of a header against the model: which
// mismatches stop the run, which give one warning, which are ignored, by the
// check-on-read settings.
#include "values/check_on_read.h"

#include <gtest/gtest.h>

#include "base/termination.h"
#include "reads_fixture.h"
#include "support/stop_capture.h"

namespace {

using krbas1_procedures::tphabasicinfo;
using krbas1_procedures::tphasetandeltinfo;
using test_support::run_captured;

// The labelling of a header for V(COM,REG) with the given set names and
// element names (COM's names, then REG's).
tphasetandeltinfo labels(std::vector<std::string> sets, std::vector<std::string> names, std::string csname = "V") {
  tphasetandeltinfo r;
  r.coeffdimknown = true;
  r.coeffdim = static_cast<std::int32_t>(sets.size());
  r.csname = csname;
  r.setinfoknown = true;
  std::int64_t at = 1;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    r.setnames[i] = sets[i];
    r.argstatus[i] = 'k';
    r.argelad[i] = at;
    at += i == 0 ? 3 : 2;
  }
  r.lenstringsinstel = 4;
  r.numstringsinstel = static_cast<std::int64_t>(names.size());
  std::string s;
  for (const auto& n : names) s += fixed_text::pad(n, 4);
  r.stel.emplace(s.begin(), s.end());
  r.totalsizestel = static_cast<std::int64_t>(s.size());
  return r;
}

const std::vector<std::string> good_names{"c1", "c2", "c3", "usa", "eu"};

class CheckOnReadTest : public reads_test::reads_fixture {
 protected:
  struct outcome {
    bool ok = true;
    std::string errmes;
    test_support::run_result run;
  };
  outcome check(std::string_view chstel, const tphasetandeltinfo& lab, std::array<std::int64_t, 7> rssz = {3, 2},
                std::array<std::int32_t, 7> sets = {1, 2}, std::array<std::int32_t, 7> elts = {}) {
    outcome o;
    o.errmes = std::string(70, ' ');
    tphabasicinfo basic;
    o.run = run_captured([&] { check_on_read::qgcse(chstel, "VHDR", 1, sets, elts, rssz, lab, basic, o.ok, o.errmes); });
    return o;
  }
};

TEST_F(CheckOnReadTest, DefaultsWarnOnASetAndStopOnAnElement) {
  const auto set = check("wfnn", labels({"COM", "REGION"}, good_names));
  EXPECT_FALSE(set.run.stopped);
  EXPECT_FALSE(set.ok);
  EXPECT_EQ(fixed_text::trim_right(set.errmes), check_on_read::warning_status);
  EXPECT_NE(set.run.out.find("(%%WARNING. Set info mismatch reading from header 'VHDR')"), std::string::npos)
      << set.run.out;
  EXPECT_EQ(termination::warning_count_of("general"), 1);

  const auto elt = check("wfnn", labels({"COM", "REG"}, {"c1", "cX", "c3", "usa", "eu"}));
  EXPECT_TRUE(elt.run.stopped);
  EXPECT_EQ(elt.run.status, 1);
  const auto& out = elt.run.out;
  EXPECT_NE(out.find("Element number 2 in set at argument 1 on file"), std::string::npos) << out;
  EXPECT_NE(out.find("is 'cX' but expected 'c2'."), std::string::npos);
  EXPECT_NE(out.find("(Set is 'COM'.)"), std::string::npos);
  EXPECT_NE(out.find("(Element information mismatch reading from header 'VHDR')"), std::string::npos);
  EXPECT_NE(out.find("You can turn off check-on-read."), std::string::npos);
}

TEST_F(CheckOnReadTest, WhatIsComparedAndWhatIsNot) {
  struct row {
    const char* what;
    std::string chstel;
    tphasetandeltinfo lab;
    std::array<std::int64_t, 7> rssz;
    bool stops;
    bool ok;
    std::string text;  // a part of the output; empty: no output at all
  };
  auto nodim = labels({"XXX", "YYY"}, good_names, "OTHER");
  nodim.coeffdimknown = false;
  auto nosets = labels({"XXX", "YYY"}, good_names, "OTHER");
  nosets.setinfoknown = false;
  // A header with an extra dimension of extent 1 (a set of the model).
  auto extra = labels({"COM", "REG", "SUB2"}, {"c1", "c2", "c3", "usa", "eu", "c3"});
  extra.argstatus[2] = 'k';
  extra.argelad[2] = 6;
  const row rows[] = {
      {"no dimension known: nothing checked", "fffy", nodim, {3, 2}, false, true, ""},
      {"no set information: only the name", "fffn", nosets, {3, 2}, true, false,
       "Coefficient name on file is 'OTHER' but expected 'V'."},
      {"all checks off", "nnnn", labels({"A", "B"}, {"x", "y", "z", "u", "v"}, "W"), {3, 2}, false, true, ""},
      {"all checks off, exact", "nnny", labels({"A"}, {"x", "y", "z"}, "W"), {3, 2}, false, true, ""},
      {"all checks off, no set information", "nnnn", nosets, {3, 2}, false, true, ""},
      {"extent-1 dimension is left out", "fffn", extra, {3, 2, 1}, false, true, ""},
      {"unknown set, warn", "wnnn", labels({"COM", "REG", "ZZZ"}, good_names), {3, 2, 1}, false, false,
       "(%%WARNING. Set info mismatch"},
      {"unknown set, fatal", "fnnn", labels({"COM", "REG", "ZZZ"}, good_names), {3, 2, 1}, true, false,
       "Unexpected set \"ZZZ\" on the file."},
      {"exact: argument count warns", "wnny", labels({"COM", "REG", "SUB2"}, good_names), {3, 2, 1}, false, false,
       "(%%WARNING. Number of arguments info mismatch"},
      {"exact: argument count fatal", "fnny", labels({"COM"}, {"c1", "c2", "c3"}), {3, 2}, true, false,
       "Number of arguments on file is 1, expected 2."},
      {"set names ignore case", "fffn", labels({"com", "Reg"}, {"C1", "c2", "C3", "USA", "eu"}), {3, 2}, false, true,
       ""},
      {"set at an argument, fatal", "fnnn", labels({"COM", "SUB"}, good_names), {3, 2}, true, false,
       "Set at argument 2 on file is 'SUB' but expected 'REG'."},
      {"coefficient name warns", "nnwn", labels({"COM", "REG"}, good_names, "W"), {3, 2}, false, false,
       "(%%WARNING. Coefficient info mismatch"},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.what);
    reset_run_state();
    build_model();
    const auto o = check(c.chstel, c.lab, c.rssz);
    EXPECT_EQ(o.run.stopped, c.stops) << o.run.out;
    EXPECT_EQ(o.ok, c.ok);
    if (c.text.empty()) {
      EXPECT_EQ(o.run.out, "");
    } else {
      EXPECT_NE(o.run.out.find(c.text), std::string::npos) << o.run.out;
    }
  }
}

// Whether the settings turn on a check: with none, a labelling that differs
// from the model in every respect passes in silence (so a reader need not
// convert it); with any check on, such a labelling is reported.
TEST_F(CheckOnReadTest, AnyCheckOnlyWhenASettingIsNotOff) {
  struct row {
    std::string chstel;
    bool on;
  };
  const std::vector<row> rows = {{"nnnn", false}, {"NNNN", false}, {"nnny", false}, {"", false}, {"nn", false},
                                 {"wnnn", true},  {"nfnn", true},  {"nnwn", true},  {"f", true}, {"Wnny", true}};
  for (const auto& r : rows) {
    SCOPED_TRACE("\"" + r.chstel + "\"");
    reset_run_state();
    build_model();
    EXPECT_EQ(check_on_read::any_check(r.chstel), r.on);
    // Wrong sets; the model's sets with wrong element names and coefficient name.
    const auto o = check(r.chstel, labels({"XXX", "YYY"}, {"a1", "a2", "a3", "b1", "b2"}, "Q"));
    reset_run_state();
    build_model();
    const auto p = check(r.chstel, labels({"COM", "REG"}, {"a1", "a2", "a3", "b1", "b2"}, "Q"));
    EXPECT_EQ(o.run.stopped || !o.ok || p.run.stopped || !p.ok, r.on) << o.run.out << p.run.out;
    if (!r.on) {
      EXPECT_EQ(o.run.out + p.run.out, "");
    }
  }
}

TEST_F(CheckOnReadTest, ExactModeComparesSingleElements) {
  // The READ names element 2 of REG; the file holds the whole set REG.
  const auto o = check("ffny", labels({"COM", "REG"}, good_names), {3, 1}, {1, 2}, {0, 2});
  EXPECT_TRUE(o.run.stopped);
  EXPECT_NE(o.run.out.find("Found set 'REG' at argument 2 on file but"), std::string::npos) << o.run.out;
  EXPECT_NE(o.run.out.find("expected element 'eu'."), std::string::npos);
  // Without exact checking the same header matches.
  reset_run_state();
  build_model();
  const auto lax = check("ffnn", labels({"COM", "REG"}, good_names), {3, 1}, {1, 2}, {0, 2});
  EXPECT_FALSE(lax.run.stopped);
  EXPECT_TRUE(lax.ok);
}

}  // namespace
