// Numbers of values and bytes of coefficients and variables, the 4-byte and
// 32-bit size limits with their messages, the memory totals and the rank of
// value arrays in storage.
#include "values/array_sizes.h"

#include <gtest/gtest.h>

#include "base/krrun.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

// These tests share one small model in global tables and call the size routines directly,
// sometimes after changing a table entry. Calls that should stop the run go through run_captured,
// and the message is then read from its output or from status.
class ArraySizes : public test_support::value_model {
 protected:
  // The base SetUp runs before build fills the tables. Coefficients, variables and the set numbers
  // in their argument lists count from 1 in listed order, so V2 over {1, 2} is REG x COM, 3 x 2 =
  // 6 values.
  void SetUp() override {
    value_model::SetUp();
    build({{"REG", 3, {"r1", "r2", "r3"}},
           {"COM", 2, {"c1", "c2"}},
           {"NUM", 4, {}},
           {"ONE", 1, {}},
           {"T3", 3, {}},
           {"T4", 4, {}},
           {"BIG", 10, {}}},
          {{"SCAL", 'r', {}},
           {"V2", 'r', {1, 2}},
           {"TXT", 's', {7}},
           {"INT", 'i', {2}},
           {"F8", 'r', {4, 4, 4, 4, 4, 4, 5, 6}},
           {"PS", 'r', {1}, 'y'}},
          {{"x", {1, 2}, 'c'}, {"y", {3}, 'n'}});
  }
  // Blank-padded to 70 characters, so the tests compare only the leading part of a message.
  std::string status = std::string(70, ' ');
};

TEST_F(ArraySizes, ValuesAndBytesFollowSetSizesTypeAndPrecision) {
  struct row {
    const char* kind;
    std::int32_t number;
    bool dbl;
    std::int64_t values, bytes;
  };
  // TXT has 10 elements of 8 characters: 80 values, and 80 x 8 = 640 bytes. F8 has six arguments
  // of size 1, then 3 and 4, giving 12 values.
  const row rows[] = {
      {"cs", 1, false, 1, 4},   {"cs", 1, true, 1, 8},     {"cs", 2, false, 6, 24}, {"cs", 2, true, 6, 48},
      {"cs", 3, false, 80, 640}, {"cs", 3, true, 80, 640}, {"cs", 4, true, 2, 8},   {"cs", 5, false, 12, 48},
      {"vc", 1, true, 6, 24},   {"vc", 2, false, 4, 16},
  };
  for (const auto& r : rows) {
    // The precision switch doubles only the bytes of real coefficients: V2 goes from 24 to 48,
    // while text, integers and variable x keep theirs.
    qgbas1::vars().usedoublec = r.dbl;
    EXPECT_EQ(array_sizes::qgcvsizi8(r.kind, r.number, status), r.values) << r.kind << r.number;
    EXPECT_EQ(array_sizes::qgcvsiz(r.kind, r.number, status), r.values) << r.kind << r.number;
    EXPECT_EQ(array_sizes::qgcvsizbytes(r.kind, r.number, status), r.bytes) << r.kind << r.number << r.dbl;
  }
  // The bytes recorded at allocation count the text length once more, as the
  // bytes per value do.
  allocate(3);
  (*qbqgcom1::vars().cssize)[2] = 80;
  EXPECT_EQ(array_sizes::qgcssizebytes(3), 640);
  // A set that grows changes the count at once.
  (*qbqgcom1::vars().ssz)[0] = 5;
  // V2 is now 5 x 2. The count comes from the current set sizes, not from a stored number.
  EXPECT_EQ(array_sizes::qgcvsizi8("cs", 2, status), 10);
}

TEST_F(ArraySizes, BadKindNumberOrSetSizeStops) {
  struct row {
    const char* kind;
    std::int32_t number;
    const char* text;
  };
  // The model has six coefficients and two variables, so 7 and 3 are the first numbers past the
  // end, and 0 lies below the 1-based range.
  const row rows[] = {{"cs", 0, "E - csno out of range"},
                      {"cs", 7, "E - csno out of range"},
                      {"vc", 3, "E - vcno out of range"},
                      {"uc", 1, "E-bad csvctp (cs/vc)"}};
  for (const auto& r : rows) {
    status.assign(70, ' ');
    auto res = run_captured([&] { array_sizes::qgcvsizi8(r.kind, r.number, status); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
    // Blanked again so that the text checked next must come from qgtarsz2 and not be left over
    // from the call before.
    status.assign(70, ' ');
    res = run_captured([&] { array_sizes::qgtarsz2(r.kind, r.number, status); });
    EXPECT_TRUE(res.stopped) << r.text;
    EXPECT_EQ(status.substr(0, std::string(r.text).size()), r.text);
  }
  (*qbqgcom1::vars().ssz)[1] = -1;
  status.assign(70, ' ');
  auto res = run_captured([&] { array_sizes::qgcvsizi8("cs", 2, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status.substr(0, 33), "E-Set size should not be negative");
  // A coefficient type the storage does not know.
  (*qbqgcom1::vars().cstp)[0] = 'x';
  status.assign(70, ' ');
  res = run_captured([&] { array_sizes::qgtarsz2("cs", 1, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status.substr(0, 20), "E-Unexpected CSTP: x");
}

TEST_F(ArraySizes, FourByteProductLimit) {
  struct row {
    std::vector<std::int32_t> sizes;
    // A 0 also marks the rows that must stop, as no accepted row has that product.
    std::int32_t product;  // 0: too large
  };
  // No sizes at all give 1, the single value of a scalar. 46341 x 46340 = 2147441940 lies just
  // under the limit of 2147483647.
  const row rows[] = {
      {{}, 1},
      {{2147483647}, 2147483647},
      {{2147483647, 1}, 2147483647},
      {{46341, 46340}, 2147441940},
      {{65536, 32768}, 0},         // wraps to a negative product
      {{65536, 65536}, 0},         // wraps to 0: caught by the double-precision product
      {{65536, 65536, 65536}, 0},  // wraps to 0 and stays there
  };
  for (const auto& r : rows) {
    status.assign(70, ' ');
    std::int32_t got = -1;
    auto res = run_captured([&] {
      got = array_sizes::qgtarsz(static_cast<std::int32_t>(r.sizes.size()), r.sizes, "Coefficient BIGONE", status);
    });
    EXPECT_EQ(res.stopped, r.product == 0);
    if (r.product != 0) {
      EXPECT_EQ(got, r.product);
      // The message checks below apply only to refused products.
      continue;
    }
    EXPECT_NE(res.out.find("%% It seems that the array for Coefficient BIGONE has size\n"
                           "    larger than 2147483647. At present KORAMEL does not allow such arrays."),
              std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find("4.1.1"), std::string::npos);
    EXPECT_EQ(status.substr(0, 21), "E-One array too large");
  }
  // A variable of the condensed model is held to the limit, another one only counted.
  (*qbqgcom1::vars().ssz)[0] = 65536;
  (*qbqgcom1::vars().ssz)[1] = 32768;
  (*qbqgcom1::vars().ssz)[2] = 65536;
  status.assign(70, ' ');
  // Variable x is now 65536 x 32768 = 2147483648, one more than a signed 32-bit count can hold.
  auto res = run_captured([&] { array_sizes::qgcvsiz("vc", 1, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("array for Variable x has size"), std::string::npos) << res.out;
  // The 64-bit count returns the same product without stopping, so this call needs no capture.
  EXPECT_EQ(array_sizes::qgcvsizi8("vc", 1, status), 2147483648LL);
}

TEST_F(ArraySizes, ThirtyTwoBitBuildsRefuseArraysOverTheByteLimit) {
  // 30000 x 15001 reals: 1,800,120,000 bytes.
  (*qbqgcom1::vars().ssz)[0] = 30000;
  (*qbqgcom1::vars().ssz)[1] = 15001;
  // The same array passes here and is refused below once the two krrcon characters are set, so the
  // byte limit depends on them.
  auto res = run_captured([&] { array_sizes::qgtarsz2("cs", 2, status); });
  EXPECT_FALSE(res.stopped);
  krrun::krrcon(27) = 'G';
  krrun::krrcon(28) = '3';
  res = run_captured([&] { array_sizes::qgtarsz2("cs", 2, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("%% The array for Coefficient V2"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find(" has size 1800120000 bytes. The current\n"
                         "    compiler does not allow arrays larger than 1800000000 bytes."),
            std::string::npos)
      << res.out;
  EXPECT_EQ(status.substr(0, 21), "E-One array too large");
  // Just at the limit: 30000 x 15000 reals.
  (*qbqgcom1::vars().ssz)[1] = 15000;
  // 30000 x 15000 x 4 is exactly 1800000000 bytes and passes: the limit itself is allowed.
  res = run_captured([&] { array_sizes::qgtarsz2("cs", 2, status); });
  EXPECT_FALSE(res.stopped);
}

TEST_F(ArraySizes, MemoryTotalsSplitPostSimAndKeepTheirMaxima) {
  auto& q = qbqgcom1::vars();
  allocate(2);  // 6 reals
  allocate(4);  // 2 integers
  allocate(6);  // 3 post-sim reals
  array_sizes::qgcsmem(status);
  // 6 reals and 2 integers at 4 bytes each make 24 + 8 = 32; the 3 post-sim reals make 12 and are
  // kept in a separate total.
  EXPECT_EQ(q.totprecsmemnow, 32);
  EXPECT_EQ(q.totpostcsmemnow, 12);
  EXPECT_EQ(q.maxprecsmem, 32);
  EXPECT_EQ(q.maxpostcsmem, 12);
  // A second call with nothing changed must leave the maxima alone; totals that added up from call
  // to call would push them to 64 and 24.
  array_sizes::qgcsmem(status);
  EXPECT_EQ(q.maxprecsmem, 32);
  EXPECT_EQ(q.maxpostcsmem, 12);
  (*q.csisallocated)[1] = false;
  q.totucmem = 99;
  array_sizes::qgcsmem(status);
  // With V2 no longer marked as allocated, only the 8 bytes of INT remain, while the maximum stays
  // at 32. The 99 put into totucmem is replaced by 0, so old totals do not carry over.
  EXPECT_EQ(q.totprecsmemnow, 8);
  EXPECT_EQ(q.maxprecsmem, 32);
  EXPECT_EQ(q.totucmem, 0);
}

TEST_F(ArraySizes, RankInStorage) {
  struct row {
    const char* kind;
    std::int32_t number;
    std::int32_t rank;
  };
  // A scalar has rank 1, as does TXT, whose text length adds no dimension. F8 has eight arguments
  // but gets rank 7. The kind "uc" is accepted here, unlike in the size routines.
  const row rows[] = {{"cs", 1, 1}, {"cs", 2, 2}, {"uc", 2, 2}, {"cs", 3, 1},
                      {"cs", 5, 7}, {"cs", 6, 1}, {"vc", 1, 2}, {"vc", 2, 1}};
  for (const auto& r : rows) EXPECT_EQ(array_sizes::qgptrdim(r.kind, r.number, status), r.rank) << r.kind << r.number;
  // Raising this maximum to 15 lets F8 keep all eight dimensions.
  qbqgcom1::vars().maxdimptrqgprog = 15;
  EXPECT_EQ(array_sizes::qgptrdim("cs", 5, status), 8);
  qgbas1::vars().ismovrik = true;
  // With ismovrik set, the two-dimensional V2 is reported with rank 1.
  EXPECT_EQ(array_sizes::qgptrdim("cs", 2, status), 1);
}

}  // namespace
