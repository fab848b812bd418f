// The labelling of headers about to be written and the headings of text
// arrays.
#include "values/write_labels.h"

#include <gtest/gtest.h>

#include "reads_fixture.h"
#include "support/stop_capture.h"

namespace {

using krbas1_procedures::tphasetandeltinfo;
using test_support::lines_of;
using test_support::run_captured;

// Both tests of the labelling pass the fixture's `st_` to `qghasecv` and read the outcome from a
// `tphasetandeltinfo`, while the heading tests read captured terminal output.
class WriteLabelsTest : public reads_test::reads_fixture {
 protected:
  // Joins the stored characters with no separator, so the padding of each name stays visible: with
  // a name length of 3, "c1" shows as "c1 " and "usa" runs straight into "eu ".
  std::string strings(const tphasetandeltinfo& r) const { return std::string(r.stel->begin(), r.stel->end()); }
};

// One `r` serves all four calls, so the later checks also prove that results of an earlier call
// are overwritten: `numstringsinstel` goes 5, 3, 0.
TEST_F(WriteLabelsTest, DeclaredSetsWriteArgumentsAndSizeOnlySets) {
  tphasetandeltinfo r;
  write_labels::qghasecv("cs", 1, false, {}, {}, r, st_);
  EXPECT_EQ(r.coeffdim, 2);
  EXPECT_EQ(r.argstatus[0], 'k');
  EXPECT_EQ(r.argstatus[1], 'k');
  EXPECT_EQ(r.argstatus[2], 'u');
  // Start positions count names from 1, not characters. The first set holds names 1 to 3, so the
  // second begins at 4.
  EXPECT_EQ(r.argelad[0], 1);
  EXPECT_EQ(r.argelad[1], 4);
  EXPECT_EQ(r.numstringsinstel, 5);
  EXPECT_EQ(r.numsetargwitheltshere, 2);
  EXPECT_EQ(r.lenstringsinstel, 3);
  EXPECT_EQ(strings(r), "c1 c2 c3 usaeu ");
  EXPECT_EQ(r.coeffplusargsasstring.trimmed(), "V(COM,REG)");

  // Element 2 of COM in the first argument.
  write_labels::qghasecv("cs", 1, true, {1, 2}, {2, 0}, r, st_);
  // The second list gives an element number per argument, and 0 keeps the whole set. With {2, 0}
  // only "c2" is stored for the first argument, so the second starts at 2 and the total is 1 + 2 =
  // 3.
  EXPECT_EQ(r.argstatus[0], 'e');
  EXPECT_EQ(r.argelad[0], 1);
  EXPECT_EQ(r.argelad[1], 2);
  EXPECT_EQ(r.argelno[0], 2);
  EXPECT_EQ(r.numstringsinstel, 3);
  EXPECT_EQ(r.numargwhichareelements, 1);
  EXPECT_EQ(r.argeltnames[0].trimmed(), "c2");
  EXPECT_EQ(strings(r), "c2 usaeu ");

  // A set without element names: "u", nothing stored, even with an element.
  write_labels::qghasecv("cs", 3, true, {5}, {2}, r, st_);
  EXPECT_EQ(r.argstatus[0], 'u');
  EXPECT_EQ(r.argelad[0], 0);
  EXPECT_EQ(r.numstringsinstel, 0);
  // The size stays 1 even with no names stored.
  EXPECT_EQ(r.totalsizestel, 1);

  // No arguments.
  write_labels::qghasecv("cs", 4, false, {}, {}, r, st_);
  EXPECT_EQ(r.coeffdim, 0);
  EXPECT_EQ(r.argstatus[0], 'u');
  EXPECT_EQ(r.totalsizestel, 1);
}

TEST_F(WriteLabelsTest, RefusedKinds) {
  auto& t = qbqgcom1::vars();
  t.numvc = t.mmnvc = 1;
  t.vcnam = vec<fixed_text::text<15>>({"x"});
  t.vcstat = vec<char>({'o'});
  t.vcnind = vec<std::int32_t>({0, 0});
  t.vcstnp = vec<std::int32_t>({1});
  tphasetandeltinfo r;
  // A refusal stops the program, so these calls run inside `run_captured`, which yields the stop
  // flag and the text printed before it.
  const auto bad = run_captured([&] { write_labels::qghasecv("xx", 1, false, {}, {}, r, st_); });
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.out.find("E-bad csvctp (cs/vc): xx"), std::string::npos);
  const auto omitted = run_captured([&] { write_labels::qghasecv("vc", 1, false, {}, {}, r, st_); });
  EXPECT_TRUE(omitted.stopped);
  EXPECT_NE(omitted.out.find(" Variable x number 1 has been subbed out or omitted"), std::string::npos);
  EXPECT_NE(omitted.out.find("E-Variable not in condensed model"), std::string::npos);
}

TEST_F(WriteLabelsTest, Headings) {
  std::array<std::int32_t, 15> none{}, sizes{};
  sizes.fill(1);
  auto scalar = run_captured([&] { write_labels::qghwct2(0, "V", 'i', 0, sizes, ',', " ", none, none, st_); });
  // Lines on the terminal begin with one blank.
  auto l = lines_of(scalar.out);
  ASSERT_GE(l.size(), 5u) << scalar.out;
  // The rule of 12 dashes spans " Values of V" with its leading blank and leaves out the bracketed
  // description.
  EXPECT_EQ(l[1], "  !");
  EXPECT_EQ(l[2], "  ! Values of V  (a single integer)");
  EXPECT_EQ(l[3], "  !------------");
  EXPECT_EQ(l[4], "  !");

  // Element 2 of the second set turns that argument into the quoted name "eu", while 0 leaves the
  // first as COM.
  std::array<std::int32_t, 15> sets{1, 2}, elts{0, 2};
  sizes[0] = 3;
  auto arr = run_captured([&] { write_labels::qghwct2(0, "V", 'r', 2, sizes, ',', "my label", sets, elts, st_); });
  l = lines_of(arr.out);
  ASSERT_GE(l.size(), 7u) << arr.out;
  EXPECT_EQ(l[2], "  ! Values of V(COM,\"eu\") - a real array of size 3x1");
  // Again the rule ends with the name: " Values of V(COM,"eu")" has 22 characters.
  EXPECT_EQ(l[3], "  !" + std::string(22, '-'));
  EXPECT_EQ(l[5], "  ! [my label]");

  // A long name pushes the size onto a line of its own; a long label has no brackets.
  const std::string longname(60, 'N');
  const std::string label(80, 'L');
  // With `none` both arguments are whole sets, yet the size printed is still 3x1, because it comes
  // from `sizes` and not from the sets.
  auto big = run_captured([&] { write_labels::qghwct2(0, longname, 'r', 2, sizes, ',', label, sets, none, st_); });
  EXPECT_NE(big.out.find(" ! This real array is of size 3x1"), std::string::npos) << big.out;
  EXPECT_NE(big.out.find(" ! " + label), std::string::npos);
  EXPECT_EQ(big.out.find("[" + label), std::string::npos);

  std::array<std::int32_t, 7> s7{}, n7{};
  // The arrays for `qghwct` have seven entries, so a dimension count of 8 must stop before it is
  // used to index them.
  auto eight = run_captured([&] { write_labels::qghwct(0, "V", 8, s7, n7, ',', " ", s7, s7, st_); });
  EXPECT_TRUE(eight.stopped);
  EXPECT_NE(eight.out.find("E-Cannot handle NIND>7. Use QGHWCT2 instead?"), std::string::npos);
  auto badtype = run_captured([&] { write_labels::qghwct2(0, "V", 'x', 0, sizes, ',', " ", none, none, st_); });
  EXPECT_TRUE(badtype.stopped);
  EXPECT_NE(badtype.out.find("E-Unexpected type: x"), std::string::npos);
}

}  // namespace
