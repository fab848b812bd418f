/*
 * Checks the routines that walk a selection variable by variable, where the shared list has
 * numbers just for variables chosen in part. cntpos and vlset handle one variable per call and
 * pass a cursor along, so calls must follow the order of the variables. opptr and sbset take all
 * variables in one call, forming the complement of a selection and flagging one selection inside
 * another.
 */
#include "closure/list_walkers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using namespace closure_lists;
using test_support::run_captured;

class ListWalkersTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

TEST_F(ListWalkersTest, CntposAndVlsetWalkTheListVariableByVariable) {
  // Three variables of 4, 3 and 5 components: all of the first, none of the
  // second, components 2 and 4 of the third.
  const std::vector<std::int32_t> len = {4, 3, 5}, num = {4, 0, 2}, list = {2, 4};
  std::int32_t cursor = 0;
  std::vector<std::vector<std::int32_t>> maps;
  for (std::size_t v = 0; v < 3; ++v) {
    std::vector<std::int32_t> positi(static_cast<std::size_t>(len[v]), -1);
    // One cursor goes through the three calls: the full and the empty variable leave it at 0, and
    // the third reads two numbers and moves it to 2. A chosen component gets its rank among those
    // chosen, so component 4 gets 2.
    cntpos(len[v], num[v], 2, 2, list, cursor, positi, errmes);
    maps.push_back(positi);
  }
  EXPECT_EQ(maps[0], (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(maps[1], (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(maps[2], (std::vector<std::int32_t>{0, 1, 0, 2, 0}));
  EXPECT_EQ(cursor, 2);

  cursor = 0;
  std::vector<std::int32_t> values(5, 9);
  // With 4 of 4 chosen the list is not read, and the fifth value, beyond the length, keeps its 9.
  vlset(4, 4, 7, 2, 2, list, cursor, values, errmes);
  EXPECT_EQ(values, (std::vector<std::int32_t>{7, 7, 7, 7, 9}));
  EXPECT_EQ(cursor, 0);
  values.assign(5, 9);
  vlset(5, 2, 1, 2, 2, list, cursor, values, errmes);
  EXPECT_EQ(values, (std::vector<std::int32_t>{9, 1, 9, 1, 9}));
  EXPECT_EQ(cursor, 2);
  vlset(2, 3, 1, 2, 2, list, cursor, values, errmes);  // a count above the length changes nothing
  EXPECT_EQ(cursor, 2);
}

TEST_F(ListWalkersTest, OpptrGivesTheComplement) {
  const std::vector<std::int32_t> maxnum = {3, 5, 2, 4}, orignu = {0, 2, 2, 3}, origli = {2, 4, 1, 2, 4};
  std::vector<std::int32_t> finaln(4, -1), finall(10, 0), work(5, 0);
  std::int32_t totinf = -1;
  const auto res =
      run_captured([&] { opptr(4, maxnum, orignu, 5, origli, 10, 5, finaln, totinf, finall, work, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(finaln, (std::vector<std::int32_t>{3, 3, 0, 1}));
  EXPECT_EQ(std::vector<std::int32_t>(finall.begin(), finall.begin() + totinf), (std::vector<std::int32_t>{1, 3, 5, 3}));
}

TEST_F(ListWalkersTest, OpptrRefusesARepeatedComponentAndLackOfRoom) {
  const std::vector<std::int32_t> maxnum = {5}, orignu = {2}, repeated = {3, 3}, fine = {2, 4};
  std::vector<std::int32_t> finaln(1, 0), finall(10, 0), work(5, 0);
  std::int32_t totinf = 0;
  // The doubled 3 covers one component, so 4 are left over where 5 - 2 = 3 are expected.
  auto res = run_captured([&] { opptr(1, maxnum, orignu, 2, repeated, 10, 5, finaln, totinf, finall, work, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-addition check failed"), std::string::npos) << res.out;
  reset_run_state();
  errmes.assign(70, ' ');
  // The complement of 2, 4 in five components is 1, 3, 5: three entries for a room of 2.
  res = run_captured([&] { opptr(1, maxnum, orignu, 2, fine, 2, 5, finaln, totinf, finall, work, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("MMLIST"), std::string::npos) << res.out;
}

TEST_F(ListWalkersTest, SbsetFlagsTheSubListWithinTheBigOne) {
  // Big list: the whole model (3, 2 and 4 components); sub list: component 2
  // of the first, none of the second, all of the third.
  const std::vector<std::int32_t> maxnum = {3, 2, 4}, bignum = {3, 2, 4}, subnum = {1, 0, 4}, sublis = {2};
  const std::vector<std::int32_t> biglis;
  std::vector<std::int32_t> fun(9, -1), work(4, 0);
  std::int32_t tbigse = 0, tsubse = 0;
  const auto res = run_captured([&] {
    sbset(3, maxnum, bignum, 10, 0, biglis, subnum, 1, sublis, 9, 4, fun, tbigse, tsubse, work, errmes);
  });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(tbigse, 9);
  EXPECT_EQ(tsubse, 5);
  EXPECT_EQ(fun, (std::vector<std::int32_t>{0, 1, 0, 0, 0, 1, 1, 1, 1}));

  // A big list of part of a variable flags only its components.
  const std::vector<std::int32_t> bignum2 = {2, 0, 0}, biglis2 = {1, 2};
  fun.assign(9, -1);
  sbset(3, maxnum, bignum2, 10, 2, biglis2, subnum, 1, sublis, 9, 4, fun, tbigse, tsubse, work, errmes);
  EXPECT_EQ(tbigse, 2);
  // The sub list also has all of the third variable, but that lies outside this big list, so the
  // total is 1 and not 5.
  EXPECT_EQ(tsubse, 1);
  EXPECT_EQ(fun[0], 0);
  EXPECT_EQ(fun[1], 1);
}

}  // namespace
