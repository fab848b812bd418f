// Single values by argument positions (folded storage included), flat
// vectors put into and copied out of storage, update-array records and the
// record count of a coefficient's values on work files.
#include "values/value_access.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

// Seven coefficients and two variables whose stored values give away their position, so a wrong
// index shows up as a wrong number. F8 has eight arguments and F9 nine. Their leading arguments
// run over the one-element set ONE, so each of the two holds just 3 * 4 = 12 values.
class ValueAccess : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {"r1", "r2", "r3"}}, {"COM", 2, {"c1", "c2"}}, {"ONE", 1, {}}, {"T3", 3, {}}, {"T4", 4, {}}},
          {{"SC", 'r', {}},
           {"V2", 'r', {1, 2}, 'n', 'y'},
           {"INT", 'i', {2}},
           {"F8", 'r', {3, 3, 3, 3, 3, 3, 4, 5}},
           {"N1", 'r', {1}},
           {"F9", 'r', {3, 3, 3, 3, 3, 3, 3, 4, 5}},
           {"PS", 'r', {1}, 'y', 'y'}},
          {{"x", {1, 2}, 'c'}, {"z", {2}, 'n'}});
    // After this loop the value at 1-based position p is p in r, p + 0.5 in d and 10 * p in ur:
    // position 5 holds 5, 5.5 and 50. A test can therefore tell both the position and the array a
    // value came from. The inner loop runs to the size of r, so d and ur must be at least as long.
    for (std::int32_t k = 1; k <= 7; ++k) {
      allocate(k);
      auto& s = cs_store[static_cast<std::size_t>(k - 1)];
      for (std::size_t j = 0; j < s.r.size(); ++j) {
        s.r[j] = static_cast<float>(j + 1);
        s.d[j] = static_cast<double>(j + 1) + 0.5;
        s.ur[j] = static_cast<float>(10 * (j + 1));
      }
    }
    // SC and INT get values that do not follow the position rule: 42 cannot be mistaken for
    // position 1, and -8 shows that the sign of an integer survives.
    cs_store[0].r = {42.0f};
    cs_store[2].i = {7, -8};
    // The six values of x are 100 + j, so position 6 holds 105.
    for (std::size_t j = 0; j < 6; ++j) vc_store[0].r[j] = static_cast<float>(100 + j);
  }
  std::string status = std::string(70, ' ');
};

TEST_F(ValueAccess, OneValueByArgumentPositions) {
  struct row {
    const char* kind;
    std::int32_t no;
    std::array<std::int32_t, 15> args;
    bool dbl;
    char out;  // 'r' real, 'd' double, 'i' integer
    double value;
  };
  // The first argument varies fastest, and arguments a row leaves out are zero. The scalar gives
  // 42 whatever {9, 9} says. In the double row {3, 1} is position 3 + (1 - 1) * 3 = 3, stored as
  // 3.5, and x at {3, 2} is position 6, hence 105. An integer coefficient answers through iv
  // whether usedoublec is on or off.
  const row rows[] = {
      {"cs", 1, {9, 9}, false, 'r', 42},
      {"cs", 2, {2, 2}, false, 'r', 5},           // 2 + (2 - 1) * 3
      {"cs", 2, {3, 1}, true, 'd', 3.5},
      {"cs", 3, {2}, false, 'i', -8},
      {"cs", 3, {2}, true, 'i', -8},
      {"cs", 5, {3}, false, 'r', 3},
      {"cs", 4, {1, 1, 1, 1, 1, 1, 2, 3}, false, 'r', 8},      // folded: 1 + 1 + 2 * 3
      {"cs", 4, {1, 1, 1, 1, 1, 1, 3, 4}, false, 'r', 12},
      {"cs", 6, {1, 1, 1, 1, 1, 1, 1, 2, 3}, false, 'r', 8},   // the 7th argument's set has one element
      {"vc", 1, {3, 2}, false, 'r', 105},
  };
  for (const auto& r : rows) {
    qgbas1::vars().usedoublec = r.dbl;
    // Both flags start true and the three outputs at -1, so the checks below prove that the call
    // clears a flag that does not apply and leaves the outputs of the other types alone.
    bool isreal = true, isdouble = true;
    float rv = -1.0f;
    double dv = -1.0;
    std::int32_t iv = -1;
    value_access::qgget1vri(r.no, r.kind, r.args, isreal, isdouble, rv, dv, iv, status);
    const std::string where = std::string(r.kind) + std::to_string(r.no);
    EXPECT_EQ(isreal, r.out == 'r') << where;
    EXPECT_EQ(isdouble, r.out == 'd') << where;
    EXPECT_EQ(rv, r.out == 'r' ? static_cast<float>(r.value) : -1.0f) << where;
    EXPECT_EQ(dv, r.out == 'd' ? r.value : -1.0) << where;
    EXPECT_EQ(iv, r.out == 'i' ? static_cast<std::int32_t>(r.value) : -1) << where;
  }
}

TEST_F(ValueAccess, UnfoldedStorageOfMoreThanSevenArguments) {
  // With this limit at 15 the same arguments must give the same values as in the folded rows
  // above: 3 + (4 - 1) * 3 = 12 for F8 and 1 + (2 - 1) + (3 - 1) * 3 = 8 for F9.
  qbqgcom1::vars().maxdimptrqgprog = 15;
  bool isreal = false, isdouble = false;
  float rv = -1.0f;
  double dv = -1.0;
  std::int32_t iv = -1;
  // Positions past the last argument are ignored.
  value_access::qgget1vri(4, "cs", {1, 1, 1, 1, 1, 1, 3, 4, 0, 0}, isreal, isdouble, rv, dv, iv, status);
  EXPECT_TRUE(isreal);
  EXPECT_EQ(rv, 12.0f);
  // rv still holds 12 from the call before, so 8 can only come from this one.
  value_access::qgget1vri(6, "cs", {1, 1, 1, 1, 1, 1, 1, 2, 3}, isreal, isdouble, rv, dv, iv, status);
  EXPECT_EQ(rv, 8.0f);
}

TEST_F(ValueAccess, FoldedSeventhIndex) {
  // The last arguments are folded into one index with T3's three elements varying fastest: 2 + (3
  // - 1) * 3 = 8 and 3 + (4 - 1) * 3 = 12. For F9 the seventh argument has a single element and
  // adds nothing, so 1, 2, 3 also gives 8.
  EXPECT_EQ(value_access::qgca78("cs", 4, 2, 3), 8);
  EXPECT_EQ(value_access::qgca78("cs", 4, 3, 4), 12);
  EXPECT_EQ(value_access::qgca79("cs", 6, 1, 2, 3), 8);
  // A member called for the wrong number of arguments says so and goes on.
  std::int32_t k = 0;
  // Coefficient 6 has nine arguments, so the eight-argument member prints its message but does not
  // stop. The value left in k is not checked.
  auto res = run_captured([&] { k = value_access::qgca78("cs", 6, 1, 2); });
  EXPECT_FALSE(res.stopped);
  EXPECT_NE(res.out.find("** QGCA78. Expect NIND=8 but found NIND=9. Please tell KORAMEL developers. **"),
            std::string::npos)
      << res.out;
}

TEST_F(ValueAccess, SingleValueStops) {
  bool isreal = false, isdouble = false;
  float rv = 0;
  double dv = 0;
  std::int32_t iv = 0;
  auto res = run_captured([&] { value_access::qgget1vri(2, "uc", {1, 1}, isreal, isdouble, rv, dv, iv, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status.substr(0, 23), "E-Unexpected CSVCTP: uc");
  // Blanking the status before each further call keeps the text of the previous stop from
  // satisfying the next check.
  status.assign(70, ' ');
  res = run_captured([&] { value_access::qgget1vri(8, "cs", {1, 1}, isreal, isdouble, rv, dv, iv, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status.substr(0, 21), "E-CSVCNO out of range");
  // A position beyond the array is refused, not read.
  status.assign(70, ' ');
  // V2 is 3 by 2, so {3, 3} would be position 3 + (3 - 1) * 3 = 9 of 6.
  res = run_captured([&] { value_access::qgget1vri(2, "cs", {3, 3}, isreal, isdouble, rv, dv, iv, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status.substr(0, 2), "E-");
}

TEST_F(ValueAccess, VectorsIntoStorage) {
  const std::vector<float> sv{0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
  const std::vector<double> dv{0, 0, 11.25, 12.25, 13.25, 14.25, 15.25, 16.25};
  // Each vector goes in with its length and a 1-based start position. Start 2 skips the leading 0
  // of sv and takes the next six values, as many as V2 holds; the double vector below starts at 3
  // for the same reason.
  value_access::qgvtcuv("cs", 2, false, 7, sv, 2, 0, {}, 1, status);
  EXPECT_EQ(cs_store[1].r, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
  // The switch sends the updated values to ud; the source is double as well, so nothing is
  // converted.
  qgbas1::vars().usedoubleu = true;
  value_access::qgvtcuv("uc", 2, true, 0, {}, 1, 8, dv, 3, status);
  EXPECT_EQ(cs_store[1].ud, (std::vector<double>{11.25, 12.25, 13.25, 14.25, 15.25, 16.25}));
  qgbas1::vars().usedoublev = true;
  // A single precision source fills double precision storage here. Values ending in .5 are exact
  // in both types, so comparing for equality is sound.
  value_access::qgvtcuv("vc", 1, false, 7, sv, 2, 0, {}, 1, status);
  EXPECT_EQ(vc_store[0].d, (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5}));
  // qg1datcv refuses to run while usedoublev is on, so the switch has to go back first.
  qgbas1::vars().usedoublev = false;
  value_access::qg1datcv("qg", "vc", 1, 7, sv, 2, 0, {}, 1, status);
  EXPECT_EQ(vc_store[0].r, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
}

TEST_F(ValueAccess, RefusedVectors) {
  const std::vector<float> sv(8, 1.0f);
  struct row {
    const char* kind;
    std::int32_t no;
    std::int64_t start;
    const char* text;
    const char* printed;
  };
  // Each row breaks one rule. PS is refused although it is marked as updated, because it is
  // post-sim. In the last row 8 values from start 4 leave 5, one fewer than the 6 V2 needs.
  const row rows[] = {
      {"cs", 0, 1, "E - csno out of range", ""},
      {"vc", 3, 1, "E - vcno out of range", ""},
      {"vc", 2, 1, "E-Variable not in condensed model", " Variable \"z\" number 2 is not in condensed model"},
      {"xx", 1, 1, "E - bad csvctp (cs/ud/vc): xx", ""},
      {"cs", 3, 1, "E-Integer Coeffs not allowed here", ""},
      {"uc", 5, 1, "E-Invalid CSNO", "Coefficient is \"N1\" - not updated"},
      {"uc", 7, 1, "E-Invalid CSNO", "Coefficient is \"PS\" - not updated"},
      {"cs", 2, 4, "E-Vector too short", ""},
  };
  for (const auto& r : rows) {
    status.assign(70, ' ');
    auto res = run_captured([&] { value_access::qgvtcuv(r.kind, r.no, false, 8, sv, r.start, 0, {}, 1, status); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
    // An empty text is found at position 0, so rows without a printed message pass here whatever
    // was printed.
    EXPECT_NE(res.out.find(r.printed), std::string::npos) << res.out;
  }
  struct row2 {
    const char* caller;
    const char* kind;
    std::int64_t dim;
    bool dblv;
    const char* text;
  };
  const row2 rows2[] = {
      {"mv", "vc", 8, false, "E-Unexpected CALLER: mv"},
      {"qg", "cs", 8, false, "E-Do not expect Coeff here"},
      {"qg", "uc", 8, false, "E-Unexpected CSVCTP:uc"},
      {"qg", "vc", 8, true, "E-Expect UseDoubleV to be false here"},
      {"qg", "vc", 6, false, "E-Not enough values in InRealArray"},  // n + start - 1 = 7
  };
  for (const auto& r : rows2) {
    qgbas1::vars().usedoublev = r.dblv;
    status.assign(70, ' ');
    // sv itself holds 8 values, so in the row with 6 it is the length passed in, not the size of
    // the vector, that leads to the refusal.
    auto res = run_captured([&] { value_access::qg1datcv(r.caller, r.kind, 1, r.dim, sv, 2, 0, {}, 1, status); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
  }
}

TEST_F(ValueAccess, ArraysCopiedOut) {
  std::vector<float> r(8, -1.0f);
  std::vector<double> d(8, -1.0);
  std::vector<std::int32_t> i(4, -1);
  // The three targets each come as a switch, a length, the array and a 1-based start. Six values
  // from start 2 of 8 leave the first and last entries at -1, which shows that nothing is written
  // outside the range.
  value_access::qgccuvv("cs", 2, false, "arr-gaps", true, 8, r, 2, false, 8, d, 1, false, 4, i, 1, status);
  EXPECT_EQ(r, (std::vector<float>{-1, 1, 2, 3, 4, 5, 6, -1}));
  // Six values from start 3 end exactly at entry 8, the largest start that still fits.
  value_access::qgccuvv("cs", 2, true, "arr-nogaps", true, 8, r, 1, true, 8, d, 3, false, 4, i, 1, status);
  EXPECT_EQ(d, (std::vector<double>{-1, -1, 10, 20, 30, 40, 50, 60}));
  value_access::qgccuvv("cs", 3, false, "arr-gaps", false, 8, r, 1, false, 8, d, 1, true, 4, i, 3, status);
  EXPECT_EQ(i, (std::vector<std::int32_t>{-1, -1, 7, -8}));
  struct row {
    std::int32_t no;
    bool updated;
    const char* writeto;
    const char* text;
  };
  // The length passed below is 4. V2's six values do not fit in it, yet the first row reports the
  // WriteTo text, so that is checked before the size. N1 and PS have three values and would fit,
  // which leaves the missing formula and the post-sim mark as the reasons.
  const row rows[] = {{2, false, "arr", "E-Unexpected WriteTo: arr"},
                      {7, true, "arr-gaps", "E-Write for updated postsim /= n"},
                      {5, true, "arr-gaps", "E-Write for updated without formula"},
                      {2, false, "arr-gaps", "E-Output array too small"}};
  for (const auto& rw : rows) {
    status.assign(70, ' ');
    auto res = run_captured([&] {
      value_access::qgccuvv("cs", rw.no, rw.updated, rw.writeto, true, 4, r, 1, false, 8, d, 1, false, 4, i, 1, status);
    });
    EXPECT_TRUE(res.stopped) << rw.text;
    EXPECT_EQ(status.substr(0, std::string(rw.text).size()), rw.text);
  }
}

TEST_F(ValueAccess, UpdateArrayRecordsAndWorkFileRecords) {
  qgbas1::tpcsvcrpointers cvrp;
  qgbas1::tpcsvcdpointers cvdp;
  qgbas1::tpcsvcipointers cvip;
  qgbas1::tpcscpointers cscp;
  value_access::qgutp4(2, cvrp, cvdp, cvip, cscp, status);
  // Element (2, 2) is position 2 + (2 - 1) * 3 = 5, and the updated value there is 10 * 5 = 50.
  // The integer and character arrays, of no use for a real coefficient, come back with one
  // element.
  EXPECT_EQ(cvrp.prvalues2(2, 2), 50.0f);
  EXPECT_EQ(cvip.pivalues1.size(), 1);
  EXPECT_EQ(cscp.pcvalues1.size(), 1);

  struct row {
    std::int32_t values;
    std::int64_t records;
  };
  // The expected count is one record plus one for each started block of 180 values, with at least
  // one block even for no values: 180 gives 1 + 1, 181 gives 1 + 2 and 361 gives 1 + 3.
  for (const row& r : {row{0, 2}, row{1, 2}, row{180, 2}, row{181, 3}, row{360, 3}, row{361, 4}}) {
    (*qbqgcom1::vars().ssz)[0] = r.values;
    // N1 runs over REG alone, so the size put into ssz[0] is its number of values.
    EXPECT_EQ(value_access::qgcsmr(5, 0, {}, {}, 0, {}, 0, {}, status), r.records) << r.values;
  }
}

}  // namespace
