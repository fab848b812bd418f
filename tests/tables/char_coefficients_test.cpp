/*
 * Checks how text-valued coefficients share long character arrays: where an element's value
 * starts, how the arrays are allocated, how a value is written and read back, and how the memory
 * is summed. The fixture puts four small coefficients in the run's shared tables, and the tests
 * then call the allocators in mvinc4 (main part) and psimmod2 (post-simulation part). Those
 * allocators also set flags in csisallocated, which the memory sum depends on, so a text
 * coefficient counts after its part has been allocated with "p". Positions are counted from 1,
 * while the arrays themselves are indexed from 0.
 */
#include "tables/char_coefficients.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/qgbas1.h"
#include "tables/work_memory_stops.h"

namespace {

using table_store::at;
using test_support::run_captured;
using work_memory_test::stopped_with;

// Three sets of sizes 3, 4 and 2, and four coefficients:
//   1 text over (set 1, set 2), 10 characters a value, stretch from 5
//   2 real over set 3, allocated
//   3 integer over (set 1, set 3), only its update array allocated
//   4 text of the post-simulation part without arguments, 6 characters, from 1
class CharCoefficientsTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    auto& t = qbqgcom1::vars();
    qbqgcom1::allst("p", 3, st_);
    t.numst = 3;
    *t.ssz = {3, 4, 2};
    qbqgcom1::allcs(4, st_);
    t.numcs = 4;
    // csstn holds the set numbers of all coefficients end to end, and csstnp says where each one
    // starts. Coefficient 3 has csnind 2 and csstnp 4, so its sets are entries 4 and 5, that is
    // sets 1 and 3. Coefficient 4 has no arguments, and its start 6 lies just past the five
    // entries.
    mvinc1::allcss(5, st_);
    *table::vars().csstn = {1, 2, 3, 1, 3};
    *t.csnind = {2, 1, 2, 0};
    *t.csstnp = {1, 3, 4, 6};
    *t.cstp = {'s', 'r', 'i', 's'};
    *t.cspostsim = {'n', 'n', 'n', 'y'};
    *t.cschlen = {10, 0, 0, 6};
    *t.cschwkst = {5, 0, 0, 1};
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(CharCoefficientsTest, ElementOffsetsCountFirstIndexFastest) {
  struct offset_case {
    std::int32_t k;
    psimmod2::arg_positions args;
    std::int64_t offset;
  };
  // Offsets are in characters, not in elements. For (2,3) of coefficient 1 the element is (2-1) +
  // (3-1)*3 = 7, times 10 characters gives 70; the last element (3,4) gives (2+9)*10 = 110.
  // Coefficient 4 has no arguments, so the nines are ignored.
  for (const offset_case c : {offset_case{1, {2, 3, 0, 0, 0, 0, 0}, 70}, offset_case{1, {1, 1, 0, 0, 0, 0, 0}, 0},
                              offset_case{1, {3, 4, 0, 0, 0, 0, 0}, 110}, offset_case{4, {9, 9, 9, 9, 9, 9, 9}, 0}}) {
    std::int64_t offset = -1;
    psimmod2::getoffset1vchcs(c.k, c.args, offset);
    EXPECT_EQ(offset, c.offset) << c.k;
  }
}

TEST_F(CharCoefficientsTest, AllocationMarksTheTextCoefficientsOfItsPartOnlyOnAFirstAllocation) {
  auto& t = qbqgcom1::vars();
  mvinc4::allchcsmem("p", 1, st_);
  EXPECT_TRUE(at(t.csisallocated, 1));
  EXPECT_FALSE(at(t.csisallocated, 2));
  EXPECT_FALSE(at(t.csisallocated, 4));
  psimmod2::allchcsmemps("p", 1, st_);
  EXPECT_TRUE(at(t.csisallocated, 4));
  (*t.csisallocated)[0] = false;
  // The flag was cleared by hand just before, so the check after this call shows that "d" resizes
  // without setting it again.
  mvinc4::allchcsmem("d", 200, st_);
  EXPECT_EQ(mvinc4::vars().dimchcsmem, 200);
  EXPECT_EQ(mvinc4::vars().chcsmem->size(), 200u);
  EXPECT_FALSE(at(t.csisallocated, 1));
  // "?p" with room enough changes nothing; with too little it allocates anew.
  (*mvinc4::vars().chcsmem)[0] = 'x';
  mvinc4::allchcsmem("?p", 150, st_);
  EXPECT_EQ((*mvinc4::vars().chcsmem)[0], 'x');
  EXPECT_EQ(mvinc4::vars().dimchcsmem, 200);
  // 300 exceeds the 200 held, so the array is renewed: the 'x' gives way to a blank, and the flag
  // still stays false.
  mvinc4::allchcsmem("?p", 300, st_);
  EXPECT_EQ(mvinc4::vars().dimchcsmem, 300);
  EXPECT_EQ((*mvinc4::vars().chcsmem)[0], ' ');
  EXPECT_FALSE(at(t.csisallocated, 1));
}

TEST_F(CharCoefficientsTest, ValuesGoInAndOutOfTheirSlots) {
  mvinc4::allchcsmem("p", 200, st_);
  psimmod2::allchcsmemps("p", 6, st_);
  const psimmod2::arg_positions e23{2, 3, 0, 0, 0, 0, 0};
  // 3 is the first character taken and 11 is a length, not an end position: it covers the whole of
  // "Netherlands", which then loses its last letter to the width of 10.
  psimmod2::put1vchcs(1, e23, 0, "..Netherlands..", 3, 11, st_);  // cut to 10
  // The stretch starts at position 5 and the element's offset is 70, so the value fills positions
  // 75 to 84, which are indexes 74 to 83.
  EXPECT_EQ(std::string(mvinc4::vars().chcsmem->begin() + 74, mvinc4::vars().chcsmem->begin() + 84), "Netherland");
  const psimmod2::arg_positions e11{1, 1, 0, 0, 0, 0, 0};
  psimmod2::put1vchcs(1, e11, 0, "usa", 1, 3, st_);  // padded with blanks
  std::string out(20, '*');
  std::int32_t last = 0;
  // Writing from position 11 with 10 characters ends at 20, the stated room. The ten stars in
  // front must survive.
  psimmod2::get1vchcs(1, e11, 20, 11, out, last, st_);  // exactly room for 10
  EXPECT_EQ(last, 20);
  EXPECT_EQ(out, "**********usa       ");
  psimmod2::put1vchcs(4, e11, 0, "yes", 1, 3, st_);
  psimmod2::get1vchcs(4, e11, 6, 1, out, last, st_);
  EXPECT_EQ(out.substr(0, 6), "yes   ");
  EXPECT_EQ(last, 6);
}

TEST_F(CharCoefficientsTest, Failures) {
  mvinc4::allchcsmem("p", 80, st_);
  std::string out(20, ' ');
  std::int32_t last = 0;
  const psimmod2::arg_positions e11{1, 1, 0, 0, 0, 0, 0};
  const psimmod2::arg_positions e34{3, 4, 0, 0, 0, 0, 0};
  // Starting one position later would end at 21, past the room of 20.
  auto r = run_captured([&] { psimmod2::get1vchcs(1, e11, 20, 12, out, last, st_); });
  EXPECT_TRUE(stopped_with(r, "Get1VCHCS", " (E-Not room in output array)"));
  // The last element needs the array up to 4 + 110 + 10 = 124, and 80 were allocated. The report
  // is checked for both numbers.
  r = run_captured([&] { psimmod2::put1vchcs(1, e34, 0, "x", 1, 1, st_); });
  EXPECT_TRUE(stopped_with(r, "Put1VCHCS", " (E-DimCHCSMem error)"));
  EXPECT_NE(r.out.find("NewTop=124, DimCHCSMem=80"), std::string::npos) << r.out;
  r = run_captured([&] { psimmod2::get1vchcs(4, e11, 20, 1, out, last, st_); });  // memory absent
  EXPECT_TRUE(stopped_with(r, "Get1VCHCS", " (E-DimCHCSMemPS error)"));
  std::int64_t offset = 0;
  r = run_captured([&] { psimmod2::getoffset1vchcs(2, e11, offset); });
  EXPECT_TRUE(stopped_with(r, "GetOffset1VCHCS", " (E-Expect string-valued Coeff here)"));
  (*qbqgcom1::vars().csnind)[0] = 8;
  // The argument count was just set to 8, one more than the seven positions given in each argument
  // list here.
  r = run_captured([&] { psimmod2::getoffset1vchcs(1, e11, offset); });
  EXPECT_TRUE(stopped_with(r, "GetOffset1VCHCS", " (E-NIND/MMCSARG problem)"));
  r = run_captured([&] { mvinc4::allchcsmem("pq", 1, st_); });
  EXPECT_TRUE(stopped_with(r, "ALLCHCSMem", " (E-Unexpected ACTION)"));
}

TEST_F(CharCoefficientsTest, AllocatedCoefficientMemoryIsSummedInBytes) {
  auto& t = qbqgcom1::vars();
  mvinc4::allchcsmem("p", 100, st_);     // marks coefficient 1
  psimmod2::allchcsmemps("p", 7, st_);  // marks coefficient 4
  (*t.csisallocated)[1] = true;         // real, 2 values
  (*t.csucisallocated)[1] = true;
  (*t.csucisallocated)[2] = true;  // integer, 6 values
  psimmod2::csucmemalloc(st_);
  // Coefficient 2 has 2 reals of 4 bytes, and the text adds the full array lengths 100 and 7
  // whatever is stored in them: 115 in all. The update arrays add 8 for coefficient 2 and 3*2*4 =
  // 24 for coefficient 3.
  EXPECT_EQ(qgmemwf::vars().coeffmemalloc, 4.0f * 2 + 100 + 7);
  EXPECT_EQ(qgmemwf::vars().updatedcoeffmemalloc, 4.0f * 2 + 4.0f * 6);
  qgbas1::vars().usedoublec = true;  // reals are held twice
  psimmod2::csucmemalloc(st_);
  EXPECT_EQ(qgmemwf::vars().coeffmemalloc, 8.0f * 2 + 100 + 7);
  (*t.cstp)[2] = 'x';
  // Coefficient 3 is the one given the unknown type, and its update array is still marked
  // allocated, so the sum has to look at that type.
  const auto r = run_captured([&] { psimmod2::csucmemalloc(st_); });
  EXPECT_TRUE(stopped_with(r, "CSUCMemAlloc", " (E-Unexpected CSTP: x)"));
}

}  // namespace
