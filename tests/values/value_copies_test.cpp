// Copies of coefficient and variable values into flat arrays in both
// precisions, the condensed vector, and component names for messages.
#include "values/value_copies.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

// A small model that covers the cases the copies tell apart: a scalar, an updated matrix, a vector
// over a set without element names, an integer and a post-sim coefficient, and one variable for
// each of the statuses c, B, n and b.
class ValueCopies : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {"r1", "r2", "r3"}}, {"COM", 2, {"c1", "c2"}}, {"NUM", 4, {}}},
          {{"SCAL", 'r', {}},
           {"V2", 'r', {1, 2}, 'n', 'y'},
           {"N1", 'r', {3}},
           {"INT", 'i', {2}},
           {"PS", 'r', {1}, 'y', 'y'}},
          {{"x", {1, 2}, 'c'}, {"y", {3}, 'B'}, {"z", {2}, 'n'}, {"w", {2}, 'b'}});
    for (std::int32_t k = 1; k <= 5; ++k) allocate(k);
    // V2 holds 1 to 6 in single precision, 1.25 to 6.25 in double and 10 to 60 as updated values,
    // so the first number copied already shows which array was read. The quarter is exact in both
    // precisions.
    for (int k = 0; k < 6; ++k) {
      cs_store[1].r[k] = static_cast<float>(k + 1);
      cs_store[1].d[k] = k + 1.25;
      cs_store[1].ur[k] = static_cast<float>(10 * (k + 1));
      vc_store[0].r[k] = static_cast<float>(100 + k);
    }
    cs_store[3].i = {7, -8};
    // w is the second variable that belongs in the condensed vector; 500 and 501 set it apart from
    // the 100 to 105 of x.
    vc_store[3].r = {500.0f, 501.0f};
  }
  std::string status = std::string(70, ' ');

  // Runs qgcvac on a field of 128 blanks and returns the name without its padding. With usecmpno
  // the component is given by its position cmpno, otherwise by the argument numbers in argno.
  std::string name(const char* kind, std::int32_t no, bool usecmpno, std::int32_t cmpno,
                   std::array<std::int32_t, 7> argno = {}, const char* sep = ",", bool addquo = true) {
    std::string out(128, ' ');
    std::int32_t len = -1;
    value_copies::qgcvac(kind, no, usecmpno, cmpno, argno, sep, addquo, out, len, status);
    // The reported length must match the text actually written. For an all-blank field
    // find_last_not_of gives npos, which wraps to 0 when 1 is added, so an empty name would have
    // to report 0.
    EXPECT_EQ(out.find_last_not_of(' ') + 1, static_cast<std::size_t>(len));
    return out.substr(0, static_cast<std::size_t>(len));
  }
};

TEST_F(ValueCopies, ComponentNames) {
  auto& m = mvinc1::sim();
  m.cvcnam = std::vector<fixed_text::text<15>>{"p", "q"};
  m.cvcnin = std::vector<std::int32_t>{1, 2};
  // The set numbers of the condensed variables lie one after another: p has one argument and takes
  // the 3, q has two and takes 2 and 1. A change to cvcnin therefore shifts where the sets of
  // later variables start.
  m.cvcstn = std::vector<std::int32_t>{3, 2, 1};
  m.bvcnam = std::vector<fixed_text::text<15>>{"bk"};
  m.bvcnin = std::vector<std::int32_t>{1};
  m.bvcstn = std::vector<std::int32_t>{1};
  m.numcvc = 2;
  m.numbvc = 1;
  EXPECT_EQ(name("cs", 1, true, 1), "SCAL");
  EXPECT_EQ(name("cs", 1, false, 0, {3, 3}), "SCAL");
  EXPECT_EQ(name("cs", 2, true, 1), "V2(\"r1\",\"c1\")");
  // Position 5 of the 3 by 2 matrix is split as 5 = 2 + (2 - 1) * 3, which is r2 and c2.
  EXPECT_EQ(name("cs", 2, true, 5), "V2(\"r2\",\"c2\")");
  EXPECT_EQ(name("cs", 2, true, 6, {}, ":", false), "V2(r3:c2)");
  EXPECT_EQ(name("cs", 2, false, 0, {3, 1}), "V2(\"r3\",\"c1\")");
  // Component 0 asks for no single element and gives the names of the sets instead.
  EXPECT_EQ(name("cs", 2, true, 0), "V2(REG,COM)");
  // NUM has no element names, so the element's number stands in the name, without quotes.
  EXPECT_EQ(name("cs", 3, false, 0, {4}), "N1(4)");
  EXPECT_EQ(name("va", 1, true, 4), "x(\"r1\",\"c2\")");
  // The condensed system's second variable runs over COM and REG.
  EXPECT_EQ(name("vc", 2, true, 2), "q(\"c2\",\"r1\")");
  EXPECT_EQ(name("vb", 1, true, 3, {}, ",", false), "bk(r3)");

  // A short field gets the name cut to its length.
  std::string out(6, ' ');
  std::int32_t len = 0;
  // The full name would be V2("r1","c1"). Six characters hold it up to r1, and the length reported
  // is that of the cut text, not of the full name.
  value_copies::qgcvac("cs", 2, true, 1, {}, ",", true, out, len, status);
  EXPECT_EQ(out, "V2(\"r1");
  EXPECT_EQ(len, 6);
}

TEST_F(ValueCopies, ComponentNameErrors) {
  struct row {
    const char* kind;
    std::int32_t cmpno;
    const char* text;
    const char* printed;
  };
  // Component 0 is valid, as the set names above show, so -1 is the first value refused below and
  // 7 the first above V2's six. The "vc" row fails on the number itself, since this test fills no
  // condensed variables.
  const row rows[] = {{"cs", -1, "E-Unexpected Cmpno", ""},
                      {"cs", 7, "E-CMPNO out of range", "ThisName=V2, cmpno=7, ThisSize=6\n CSVCNO=2, CSVCTP=cs"},
                      {"xx", 1, "E-Unexpected CSVCTP: xx", ""},
                      {"vc", 1, "E-CSVCNO out of range", ""}};
  for (const auto& r : rows) {
    status.assign(70, ' ');
    auto res = run_captured([&] { name(r.kind, 2, true, r.cmpno); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
    EXPECT_NE(res.out.find(r.printed), std::string::npos) << res.out;
  }
}

TEST_F(ValueCopies, CopiesIntoEitherPrecisionAtTheStartPosition) {
  std::vector<float> r(10, -1.0f);
  std::vector<double> d(10, -1.0);
  std::vector<std::int32_t> i(4, -1);
  // The switch before the double array picks the target: off fills r from its start position, on
  // fills d. Start 3 puts the six values at entries 3 to 8, and the untouched d shows that just
  // one target is written.
  value_copies::qgcuvtvsd("qg", "cs", 2, false, 10, r, 3, false, 10, d, 1, 4, i, 1, status);
  EXPECT_EQ(r, (std::vector<float>{-1, -1, 1, 2, 3, 4, 5, 6, -1, -1}));
  EXPECT_EQ(d, std::vector<double>(10, -1.0));
  value_copies::qgcuvtvsd("qg", "cs", 2, false, 10, r, 1, true, 10, d, 2, 4, i, 1, status);
  EXPECT_EQ(d, (std::vector<double>{-1, 1, 2, 3, 4, 5, 6, -1, -1, -1}));
  // Values held in double precision.
  qgbas1::vars().usedoublec = true;
  value_copies::qgcuvtvsd("qg", "cs", 2, false, 10, r, 1, true, 10, d, 1, 4, i, 1, status);
  EXPECT_EQ(d[0], 1.25);
  EXPECT_EQ(d[5], 6.25);
  // Start 5 with six values ends at entry 10, so the array is filled exactly to its end.
  value_copies::qgcuvtv("mv", "cs", 2, false, 10, r, 5, 4, i, 1, status);
  EXPECT_EQ(r[4], 1.25f);
  // Back to single precision storage, so the copies that follow do not depend on the double
  // values.
  qgbas1::vars().usedoublec = false;
  // Updated values, integer coefficients and variables.
  value_copies::qgcuvtv("qg", "cs", 2, true, 10, r, 1, 4, i, 1, status);
  EXPECT_EQ(r[0], 10.0f);
  EXPECT_EQ(r[5], 60.0f);
  // An integer coefficient lands in the integer array and uses that array's own start position,
  // here 2.
  value_copies::qgcuvtv("qg", "cs", 4, false, 10, r, 1, 4, i, 2, status);
  EXPECT_EQ(i, (std::vector<std::int32_t>{-1, 7, -8, -1}));
  value_copies::qgcuvtv("qg", "vc", 1, false, 10, r, 1, 4, i, 1, status);
  EXPECT_EQ(r[0], 100.0f);
  EXPECT_EQ(r[5], 105.0f);
}

TEST_F(ValueCopies, RefusedCopies) {
  struct row {
    const char* caller;
    const char* kind;
    std::int32_t no;
    bool updated;
    std::int64_t start;
    const char* text;
    const char* printed;
  };
  // Updated values are requested by the flag together with kind "cs", so "uc" is no valid kind
  // here. Numbers 6 and 5 are one past the five coefficients and four variables. In the last row
  // six values from start 6 would need 11 entries of 10.
  const row rows[] = {
      {"qg", "cs", 6, false, 1, "E - csno out of range", ""},
      {"qg", "vc", 5, false, 1, "E - vcno out of range", ""},
      {"qg", "vc", 3, false, 1, "E-Variable not in condensed model", " Variable \"z\" number 3 is not in condensed model"},
      {"qg", "uc", 2, false, 1, "E - bad csvctp (cs/vc)", ""},
      {"ln", "cs", 2, false, 1, "E - caller should be qg or mv", ""},
      {"qg", "vc", 1, true, 1, "E-Expect CS when are copying updated values", ""},
      {"qg", "cs", 3, true, 1, "E-Invalid CSNO", "Coefficient is \"N1\" - not updated"},
      {"qg", "cs", 5, true, 1, "E-Invalid CSNO", "Coefficient is \"PS\" - not updated"},
      {"qg", "cs", 4, true, 1, "E-Invalid CSNO", "Coefficient is \"INT\" - not updated"},
      {"qg", "cs", 2, false, 6, "E-Output array too small", ""},
  };
  for (const auto& r : rows) {
    std::vector<float> out(10);
    std::vector<std::int32_t> iout(10);
    status.assign(70, ' ');
    auto res = run_captured([&] {
      value_copies::qgcuvtv(r.caller, r.kind, r.no, r.updated, 10, out, r.start, 10, iout, 1, status);
    });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
    EXPECT_NE(res.out.find(r.printed), std::string::npos) << res.out;
  }
}

TEST_F(ValueCopies, CondensedVectorSkipsVariablesOutsideIt) {
  // Full vector: x (6 values), then y (4, status B), then w (2); z has none.
  std::vector<float> orig;
  // Each value equals its position in the full vector: x is 1 to 6, y 7 to 10 and w 11 and 12. The
  // gap between 6 and 11 in the result is y left out. Upper and lower case of the status matter,
  // since B is skipped and b is kept.
  for (int k = 1; k <= 12; ++k) orig.push_back(static_cast<float>(k));
  std::vector<float> final(8, -1.0f);
  const auto& st = *qbqgcom1::vars().vcstat;
  value_copies::qgcmpv(4, st, 12, orig, 8, final, false, status);
  EXPECT_EQ(final, (std::vector<float>{1, 2, 3, 4, 5, 6, 11, 12}));
  // The generated program takes the values from the variables' storage.
  qgbas1::vars().isqgprog = true;
  // The full vector is passed empty with length 0, so the values can only come from storage: 100
  // to 105 from x and 500, 501 from w.
  value_copies::qgcmpv(4, st, 0, {}, 8, final, false, status);
  EXPECT_EQ(final, (std::vector<float>{100, 101, 102, 103, 104, 105, 500, 501}));
}

}  // namespace
