// The model's storage: the shape tables, the lookups by number, allocation at
// the current set sizes, the fill with the initial value, the release and the
// stops for numbers that have no array.
#include "model/storage_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "cmdfile/cmf_settings.h"
#include "model/storage_registry.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"

namespace {

using namespace model_storage;
using test_support::run_captured;

// Tests storage in which numbered coefficients, update arrays and variables get their extents from
// shape tables and the current set sizes. The fixture selects the program's own shapes and fills
// the shared tables; tests then allocate, look up an array by number and release it, through the
// model's hooks or the routines that handle a whole group. A lookup does not copy values: it
// points the members of r, d, i and c at the slot's own memory or at small temporary arrays, so a
// coefficient must be allocated before it is looked up. Allocation is recorded twice, in the slot
// and in a flag of the shared tables, and the tests check that the two agree. Numbers count from
// 1, while the vectors behind them count from 0.
constexpr std::int32_t nsets = 50;

// Set k has size k % 4 + 1 (sizes 1 to 4), so that every extent is known.
std::int32_t size_of_set(std::int32_t k) { return k % 4 + 1; }

// Holds the tables every test starts from and the arguments the storage routines take. The
// arguments are public because the calls in the stop table reach them through a plain ModelStorage
// reference, which protected members would not allow.
class ModelStorage : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    // The program's own shapes, whichever model a test before used.
    use_model(trov_storage());
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = nsets;
    q.ssz = std::vector<std::int32_t>(nsets);
    // Set 2 gets size 3, set 4 wraps round to size 1 and set 49 gets size 2; the expected extents
    // further down rest on this pattern.
    for (std::int32_t k = 1; k <= nsets; ++k) (*q.ssz)[k - 1] = size_of_set(k);
    q.numcs = q.mmncs = 401;
    q.numvc = q.mmnvc = 304;
    q.cstp = std::vector<char>(401, 'r');
    // These five must match the integer rows of the shape table, where the census also expects
    // five integer arrays.
    for (int k : {7, 87, 182, 183, 209}) (*q.cstp)[k - 1] = 'i';
    q.csnam = std::vector<fixed_text::text<12>>(401);
    q.csnind = std::vector<std::int32_t>(401, 0);
    q.csstnp = std::vector<std::int32_t>(401, 1);
    q.cspostsim = std::vector<char>(401, 'n');
    q.csiufm = std::vector<char>(401, 'n');
    // A size of -1 cannot come from an allocation, so a recorded size is easy to tell from an
    // untouched entry.
    q.cssize = std::vector<std::int64_t>(401, -1);
    // Seven dimensions for each coefficient, with the coefficient number running fastest:
    // dimension d of coefficient k is at (k - 1) + 401 * (d - 1).
    q.csdim = std::vector<std::int32_t>(401 * 7, 0);
    q.csisallocated = std::vector<bool>(401, false);
    q.csucisallocated = std::vector<bool>(401, false);
    table::vars().csstn = std::vector<std::int32_t>{2, 1};
    // Variables without arguments: the size check before each allocation reads them.
    q.vcnam = std::vector<fixed_text::text<15>>(304);
    q.vcnind = std::vector<std::int32_t>(305, 0);
    q.vcstnp = std::vector<std::int32_t>(304, 1);
    table::vars().vcstn = std::vector<std::int32_t>{1};
    // Coefficient 9 runs over sets 2 and 1.
    (*q.csnind)[8] = 2;
    (*q.csstnp)[8] = 1;
  }

 public:
  // A view of the live table, not a copy, so a set size changed in the middle of a test is seen by
  // the next allocation.
  std::span<const std::int32_t> ssz() { return *qbqgcom1::vars().ssz; }
  // The routines write their error message here, so a text that is still blank at the end of a
  // test means that none was reported.
  std::string status = std::string(70, ' ');
  tpcsvcrpointers r;
  tpcsvcdpointers d;
  tpcsvcipointers i;
  tpcscpointers c;
};

// Rank of each slot that exists, by kind; counts per rank and element type.
std::map<std::pair<int, element>, int> census(const std::vector<array_slot>& slots) {
  // A combination that does not occur gets no entry, so reading it with at() throws and fails the
  // test instead of passing as zero.
  std::map<std::pair<int, element>, int> m;
  for (const auto& s : slots)
    if (s.exists) ++m[{static_cast<int>(s.dims.size()), s.type}];
  return m;
}

TEST_F(ModelStorage, ShapeTablesHoldEveryArrayOnceWithTheDeclaredRanks) {
  // Every row's number list parses and no number is listed twice.
  for (auto rows : {trov_storage().coefficients, trov_storage().updates, trov_storage().variables}) {
    // Started afresh for each table: the same number may stand in the coefficient, update and
    // variable tables, but only once within each.
    std::vector<std::int32_t> all;
    for (const auto& row : rows) ASSERT_TRUE(parse_numbers(row.numbers, all)) << row.numbers;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  }
  auto& s = vars();
  using E = element;
  const auto cs = census(s.cs);
  // The coefficient counts add up to 117 + 204 + 71 + 7 + 2 = 401, so every coefficient number has
  // an array.
  EXPECT_EQ(cs.at({1, E::real}) + cs.at({1, E::integer}), 117);
  EXPECT_EQ(cs.at({1, E::integer}), 5);
  EXPECT_EQ(cs.at({2, E::real}), 204);
  EXPECT_EQ(cs.at({3, E::real}), 71);
  EXPECT_EQ(cs.at({4, E::real}), 7);
  EXPECT_EQ(cs.at({5, E::real}), 2);
  const auto uc = census(s.uc);
  // The update counts add up to 48, the number of arrays the group allocation is expected to make.
  EXPECT_EQ(uc.at({1, E::real}), 16);
  EXPECT_EQ(uc.at({2, E::real}), 14);
  EXPECT_EQ(uc.at({3, E::real}), 14);
  EXPECT_EQ(uc.at({4, E::real}), 2);
  EXPECT_EQ(uc.at({5, E::real}), 2);
  const auto vc = census(s.vc);
  // These add up to 297, which is the 304 variables less the seven without an array.
  EXPECT_EQ(vc.at({1, E::real}), 142);
  EXPECT_EQ(vc.at({2, E::real}), 92);
  EXPECT_EQ(vc.at({3, E::real}), 48);
  EXPECT_EQ(vc.at({4, E::real}), 10);
  EXPECT_EQ(vc.at({5, E::real}), 5);
  // The updated coefficients are exactly those named as updated.
  std::vector<std::int32_t> updated, expected;
  for (std::int32_t k = 1; k <= 401; ++k)
    if (update_slot(k)->exists) updated.push_back(k);
  parse_numbers("1, 8-29, 83, 90, 109, 113, 118-120, 151-155, 161-163, 167, 184, 190-192, 200-202, 205-206",
                expected);
  EXPECT_EQ(updated, expected);
  // Variables without an array.
  for (int k : {56, 57, 61, 63, 83, 124, 267}) EXPECT_FALSE(variable_slot(k)->exists) << k;
  // An update array has the shape of the coefficient it updates.
  for (std::int32_t k : updated) EXPECT_EQ(update_slot(k)->dims, coefficient_slot(k)->dims) << k;
}

TEST_F(ModelStorage, EveryCoefficientIsAllocatedFilledFoundAndReleased) {
  // 2.75 is exact in binary, so the filled values can be compared for equality.
  cmf_settings::vars().incfrl = 2.75f;
  // All coefficients are allocated before the first is checked, so an allocation that disturbed
  // another array would show up below.
  for (std::int32_t k = 1; k <= 401; ++k) model_hooks::qgal1c(k, status);
  for (std::int32_t k = 1; k <= 401; ++k) {
    const array_slot& s = *coefficient_slot(k);
    ASSERT_TRUE(s.allocated) << k;
    EXPECT_TRUE(table_store::at(qbqgcom1::vars().csisallocated, k));
    std::int64_t n = 1;
    for (std::size_t dim = 0; dim < s.dims.size(); ++dim) {
      const std::int32_t rule = s.dims[dim];
      // A negative rule is a fixed extent and a positive one is a set number: -1 gives extent 1,
      // while 2 gives the size of set 2, which is 3.
      const std::int64_t want = rule < 0 ? -rule : size_of_set(rule);
      EXPECT_EQ(s.extents[dim], want) << k;
      n *= want;
    }
    model_hooks::qgctp(k, r, d, i, c, status);
    if (s.type == element::integer) {
      ASSERT_EQ(i.pivalues1.size(), n) << k;
      EXPECT_EQ(i.pivalues1(1), 2) << k;  // truncated toward zero
      // The members that do not apply are pointed at the temporary arrays, so they do not keep the
      // address from an earlier lookup.
      EXPECT_EQ(r.prvalues1.data(), qgbas1::vars().tempra1.data());
    } else {
      float* data = nullptr;
      std::int64_t size = 0;
      // The rank decides which member of r is bound, so the address and size are taken from that
      // member alone.
      switch (s.dims.size()) {
        case 1: data = r.prvalues1.data(); size = r.prvalues1.size(); break;
        case 2: data = r.prvalues2.data(); size = r.prvalues2.size(); break;
        case 3: data = r.prvalues3.data(); size = r.prvalues3.size(); break;
        case 4: data = r.prvalues4.data(); size = r.prvalues4.size(); break;
        case 5: data = r.prvalues5.data(); size = r.prvalues5.size(); break;
      }
      EXPECT_EQ(data, s.real_values.data()) << k;
      ASSERT_EQ(size, n) << k;
      // The last element shows that the fill ran to the end; n is at least 1 because every set has
      // a member here.
      EXPECT_EQ(data[n - 1], 2.75f) << k;
      EXPECT_EQ(i.pivalues1.data(), qgbas1::vars().tempia1.data());
    }
    EXPECT_EQ(c.pcvalues1.data(), qgbas1::vars().tempca1.data());
  }
  // Coefficient 9 over sets 2 (size 3) and 1 (size 2) is recorded.
  auto& q = qbqgcom1::vars();
  EXPECT_EQ(table_store::at(q.cssize, 9), 6);
  EXPECT_EQ((*q.csdim)[8], 3);
  EXPECT_EQ((*q.csdim)[8 + 401], 2);
  // Dimensions beyond the rank are recorded as 1, shown here for the seventh.
  EXPECT_EQ((*q.csdim)[8 + 6 * 401], 1);
  // Coefficient 1 has no arguments in the tables, so its recorded size is 1 and not the -1 set at
  // the start.
  EXPECT_EQ(table_store::at(q.cssize, 1), 1);
  for (std::int32_t k = 1; k <= 401; ++k) model_hooks::qgda1c(k, status);
  for (std::int32_t k = 1; k <= 401; ++k) {
    EXPECT_FALSE(coefficient_slot(k)->allocated) << k;
    EXPECT_FALSE(table_store::at(q.csisallocated, k));
  }
  EXPECT_EQ(status, std::string(70, ' '));
}

TEST_F(ModelStorage, FillFollowsTheInitialValueSettings) {
  auto& cs = cmf_settings::vars();
  // A negative value separates truncation from rounding down: -2.75 must become -2 in an integer
  // coefficient, not -3.
  cs.incfrl = -2.75f;
  model_hooks::qgal1c(7, status);
  EXPECT_EQ(coefficient_slot(7)->int_values.front(), -2);
  // An allocation without fill, then a fill only: back to the initial value.
  model_hooks::qgal1cv2(true, false, 9, status);
  coefficient_slot(9)->real_values[0] = 5.0f;
  model_hooks::qgal1cv2(false, true, 9, status);
  EXPECT_EQ(coefficient_slot(9)->real_values[0], -2.75f);
  // Already allocated: nothing is filled again.
  coefficient_slot(9)->real_values[0] = 5.0f;
  // qgal1c passes over a coefficient that is already allocated; the 5.0 would turn back into -2.75
  // if it filled again.
  model_hooks::qgal1c(9, status);
  EXPECT_EQ(coefficient_slot(9)->real_values[0], 5.0f);
  // Fill switched off: allocated but not filled.
  cs.incflg = false;
  model_hooks::qgal1c(8, status);
  EXPECT_TRUE(coefficient_slot(8)->allocated);
  // A set of size 0 gives an empty array and no error.
  (*qbqgcom1::vars().ssz)[0] = 0;
  cs.incflg = true;
  // Coefficient 24 runs over set 1, so the size of 0 reaches its extent.
  model_hooks::qgal1c(24, status);
  EXPECT_TRUE(coefficient_slot(24)->allocated);
  EXPECT_TRUE(coefficient_slot(24)->real_values.empty());
}

// One call that must stop the run, with the routine name and the message expected from it. The
// call receives the fixture as an argument, so the table entries need no captures.
struct stop_case {
  const char* what;
  std::function<void(ModelStorage&)> call;
  const char* tag;
  const char* text;
};

TEST_F(ModelStorage, NumbersWithoutAnArrayStopTheRunNamingTheRoutine) {
  auto& me = *this;
  // The numbers 0, 402 and 305 lie just outside the ranges, while update 2 and variable 56 lie
  // inside but have no array. The routine named depends on the number: update 2 is reported by
  // SSUTP1, 301 by SSUTP2 and 402 by SSUTP.
  const std::vector<stop_case> cases = {
      {"coefficient 0", [](ModelStorage& t) { trov_c3::ssctp(0, t.r, t.d, t.i, t.c, t.status); }, "SSCTP",
       "E-Unexpected CSNO"},
      {"coefficient 402", [](ModelStorage& t) { trov_c3::ssctp(402, t.r, t.d, t.i, t.c, t.status); }, "SSCTP",
       "E-Unexpected CSNO"},
      {"update 2", [](ModelStorage& t) { model_hooks::qgutp(2, t.r, t.d, t.status); }, "SSUTP1",
       "E-Unexpected CSNO"},
      {"update 301", [](ModelStorage& t) { model_hooks::qgutp(301, t.r, t.d, t.status); }, "SSUTP2",
       "E-Unexpected CSNO"},
      {"update 402", [](ModelStorage& t) { model_hooks::qgutp(402, t.r, t.d, t.status); }, "SSUTP",
       "E-Unexpected CSNO"},
      {"variable 56", [](ModelStorage& t) { model_hooks::qgvtp(56, t.r, t.d, t.i, t.c, t.status); }, "SSVTP1",
       "E-Unexpected VCNO"},
      {"variable 305", [](ModelStorage& t) { model_hooks::qgvtp(305, t.r, t.d, t.i, t.c, t.status); }, "SSVTP",
       "E-Unexpected VCNO"},
      {"allocate -1", [](ModelStorage& t) { trov_c5::ssal1c(true, true, -1, nsets, t.ssz(), t.status); }, "SSAL1C",
       "E-Unexpected CSNO"},
      {"release 402", [](ModelStorage& t) { model_hooks::qgda1c(402, t.status); }, "SSDA1C", "E-Unexpected CSNO"},
      {"not allocated", [](ModelStorage& t) { model_hooks::qgctp(9, t.r, t.d, t.i, t.c, t.status); }, "QGCTP",
       "E-Coeff not allocated"},
      {"fill unallocated", [](ModelStorage& t) { model_hooks::qgal1cv2(false, true, 9, t.status); }, "QGAL1CV2",
       "E-Expect CSNO to be allocated"},
  };
  for (const auto& k : cases) {
    // Each case leaves its message in the status, which would otherwise still be there for the
    // next one.
    status.assign(70, ' ');
    const auto res = run_captured([&] { k.call(me); });
    EXPECT_TRUE(res.stopped) << k.what;
    EXPECT_NE(res.out.find(std::string("(ERROR RETURN FROM ROUTINE:") + k.tag), std::string::npos)
        << k.what << "\n" << res.out;
    EXPECT_NE(res.out.find(k.text), std::string::npos) << k.what << "\n" << res.out;
    EXPECT_EQ(status.substr(0, std::string(k.text).size()), k.text) << k.what;
  }
  // The not-allocated message names the coefficient.
  (*qbqgcom1::vars().csnam)[8] = "DELTA";
  const auto res = run_captured([&] { model_hooks::qgctp(9, r, d, i, c, status); });
  // The name is stored in 12 characters, and the message must show it without the trailing blanks.
  EXPECT_NE(res.out.find("Coeff number 9 \"DELTA\" is not allocated yet are about to use it."), std::string::npos)
      << res.out;
  EXPECT_EQ(res.out.find("\\n"), std::string::npos) << "a line break shown as text: " << res.out;
  // A short status text gets the message cut to its length.
  fixed_text::text<10> short_status;
  run_captured([&] { trov_c3::ssctp(0, r, d, i, c, short_status); });
  // Ten characters of "E-Unexpected CSNO" fit, and the rest is dropped without writing past the
  // end.
  EXPECT_EQ(short_status.view(), "E-Unexpect");
}

TEST_F(ModelStorage, AllocatingTwiceStopsAndKeepsTheValues) {
  model_hooks::qgal1c(9, status);
  coefficient_slot(9)->real_values[0] = 7.0f;
  // Called directly, ssal1c does not pass over an allocated coefficient as qgal1c does; it stops,
  // and the existing array must survive.
  const auto res = run_captured([&] { trov_c5::ssal1c(true, false, 9, nsets, ssz(), status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("SSAL1C1"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("E-Insufficient memory, or, trying to allocate something already allocated"),
            std::string::npos)
      << res.out;
  EXPECT_EQ(coefficient_slot(9)->real_values[0], 7.0f);
}

TEST_F(ModelStorage, UpdateAndVariableGroupsFollowSetSizesAndRelease) {
  auto& q = qbqgcom1::vars();
  (*q.csiufm)[8] = 'y';  // coefficient 9 is marked updated
  trov_u5::ssaluc(nsets, ssz(), status);
  std::int32_t n = 0;
  for (std::int32_t k = 1; k <= 401; ++k) {
    const array_slot& s = *update_slot(k);
    n += s.allocated;
    // In single precision only the ordinary arrays are made; the twins belong to the double
    // precision case below.
    EXPECT_FALSE(s.twin_allocated);
  }
  EXPECT_EQ(n, 48);
  EXPECT_TRUE(table_store::at(q.csucisallocated, 9));
  model_hooks::qgutp(9, r, d, status);
  // Coefficient 9 runs over sets 2 and 1, so its update array is 3 by 2.
  EXPECT_EQ(r.prvalues2.extent(0), 3);
  EXPECT_EQ(r.prvalues2.extent(1), 2);
  EXPECT_EQ(r.prvalues2.data(), update_slot(9)->real_values.data());
  // A second call changes no existing array even when set sizes changed.
  (*q.ssz)[1] = 10;
  // A marker value: if the second call allocated or filled again, the 4.0 would be lost.
  update_slot(9)->real_values[0] = 4.0f;
  trov_u5::ssaluc(nsets, ssz(), status);
  EXPECT_EQ(update_slot(9)->extents[0], 3);
  EXPECT_EQ(update_slot(9)->real_values[0], 4.0f);
  trov_u6::ssdauc(status);
  EXPECT_FALSE(table_store::at(q.csucisallocated, 9));
  for (std::int32_t k = 1; k <= 401; ++k) EXPECT_FALSE(update_slot(k)->allocated);
  // In double precision only the twins are allocated, with today's sizes.
  qgbas1::vars().usedoubleu = true;
  // The arrays were released before this call, so the twin takes the new size 10 of set 2 and not
  // the earlier 3.
  trov_u5::ssaluc(nsets, ssz(), status);
  EXPECT_TRUE(update_slot(9)->twin_allocated);
  EXPECT_FALSE(update_slot(9)->allocated);
  EXPECT_EQ(update_slot(9)->twin_extents[0], 10);
  trov_u6::ssdauc(status);
  EXPECT_FALSE(update_slot(9)->twin_allocated);

  trov_v5::ssalvc(nsets, ssz(), status);
  n = 0;
  for (std::int32_t k = 1; k <= 304; ++k) n += variable_slot(k)->allocated;
  EXPECT_EQ(n, 297);
  model_hooks::qgvtp(304, r, d, i, c, status);
  EXPECT_EQ(r.prvalues3.data(), variable_slot(304)->real_values.data());
  // The second dimension of variable 304 is set 49, whose size is 49 % 4 + 1 = 2.
  EXPECT_EQ(r.prvalues3.extent(1), size_of_set(49));
  model_hooks::qgvtp(109, r, d, i, c, status);
  EXPECT_EQ(r.prvalues2.extent(0), 1);
  trov_v6::ssdavc(status);
  // A second release finds nothing allocated and must pass without a stop or a message.
  trov_v6::ssdavc(status);
  for (std::int32_t k = 1; k <= 304; ++k) EXPECT_FALSE(variable_slot(k)->allocated);
  EXPECT_EQ(status, std::string(70, ' '));
}

TEST_F(ModelStorage, ReleaseFollowsTheAllocationFlag) {
  auto& q = qbqgcom1::vars();
  model_hooks::qgal1c(3, status);
  // Flag false: the array stays.
  table_store::at(q.csisallocated, 3) = false;
  // The release goes by the flag in the shared tables, not by the slot's own record, so an
  // allocated array with a false flag is passed over.
  model_hooks::qgda1c(3, status);
  EXPECT_TRUE(coefficient_slot(3)->allocated);
  // Flag true: array and twin go, flag cleared.
  table_store::at(q.csisallocated, 3) = true;
  // Only the twin's mark is set here, which is enough to show that the release clears it along
  // with the array's.
  coefficient_slot(3)->twin_allocated = true;
  model_hooks::qgda1c(3, status);
  EXPECT_FALSE(coefficient_slot(3)->allocated);
  EXPECT_FALSE(coefficient_slot(3)->twin_allocated);
  EXPECT_FALSE(table_store::at(q.csisallocated, 3));
  EXPECT_EQ(status, std::string(70, ' '));
}

// A shape table whose number list does not read stops the run as an internal
// error naming the list; the rows that read still give their numbers a shape.
TEST_F(ModelStorage, AMalformedShapeTableStopsTheRun) {
  // The first three fail on a word that is no number, a range that runs downwards and a range
  // without an end.
  for (const std::string_view bad : {"3, x", "5-2", "4-", "2 7"}) {
    const std::vector<shape_row> rows{{element::real, {-1}, "1"}, {element::integer, {1}, bad}};
    storage_model m;
    // Coefficient numbers up to 8 leave room for every number in the lists, so only their form can
    // cause the stop.
    m.ncs = 8;
    m.coefficients = rows;
    const auto res = run_captured([&] { use_model(m); });
    const bool reads = bad == "2 7";  // blanks separate numbers as commas do
    EXPECT_EQ(res.stopped, !reads) << bad << "\n" << res.out;
    if (!reads) {
      EXPECT_EQ(res.status, 4) << bad;
      EXPECT_NE(res.out.find("E-Bad number list in a storage table: " + std::string(bad)), std::string::npos)
          << res.out;
    }
    // The test model lives for one pass of the loop, so the program's own is put back before it
    // goes, also after a stop.
    use_model(trov_storage());
  }
}

TEST_F(ModelStorage, TheLibraryReachesTheStorageThroughItsHookTable) {
  install_hooks();
  // The calls below go through the table that install_hooks filled, so a missing or crossed entry
  // would show in the slot of coefficient 9.
  auto& h = tables_hooks::hooks();
  h.qgal1cv2(true, true, 9, status);
  EXPECT_TRUE(coefficient_slot(9)->allocated);
  h.qgctp(9, r, d, i, c, status);
  EXPECT_EQ(r.prvalues2.data(), coefficient_slot(9)->real_values.data());
  h.qgda1c(9, status);
  EXPECT_FALSE(coefficient_slot(9)->allocated);
}

TEST_F(ModelStorage, PostSimFlags) {
  auto& q = qbqgcom1::vars();
  // Only the lower-case letter is accepted: set 1 gives a flag, while the capital of set 2 stops
  // the run.
  q.stpostsim = std::vector<char>{'y', 'Y'};
  q.sspostsim = std::vector<char>{'?'};
  q.ssltsn = std::vector<std::int32_t>{4};
  q.ssbgsn = std::vector<std::int32_t>{7};
  // Three characters of old text show that the answer fills the whole flag, with blanks after the
  // letter.
  std::string flag = "abc";
  model_hooks::qbsstp(1, flag, status);
  EXPECT_EQ(flag, "y  ");
  // A negative set number has no table entry and is answered with "n", without a stop.
  model_hooks::qbsstp(-3, flag, status);
  EXPECT_EQ(flag, "n  ");
  EXPECT_EQ(status, std::string(70, ' '));
  auto res = run_captured([&] { model_hooks::qbsstp(2, flag, status); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("PSIMCH=\"Y\", SETNO=2"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("E-Invalid value for STPOSTSIM"), std::string::npos);
  res = run_captured([&] { model_hooks::qbsssp(1, flag, status); });
  EXPECT_NE(res.out.find("PSIMCH=\"?\", SSNO=1"), std::string::npos) << res.out;
  // The message also gives the two sets of the subset, taken from ssltsn and ssbgsn.
  EXPECT_NE(res.out.find("LitSetNo=4, BigSetNo=7"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("E-Invalid value for SSPOSTSIM"), std::string::npos);
  model_hooks::qbscsp(5, flag, status);
  EXPECT_EQ(flag, "n  ");
}

// The library names a row of the left-hand side through the model's hook,
// which hands the model's own tables to the label routine.
TEST_F(ModelStorage, RowLabelsFromTheModelTables) {
  auto& q = qbqgcom1::vars();
  q.numst = q.mmnst = 1;
  q.ssz = std::vector<std::int32_t>{2};
  q.stelst = std::vector<char>{'k'};
  q.stadd = std::vector<std::int32_t>{1};
  mvinc3::vars().mmel = 2;
  mvinc3::vars().stel = std::vector<fixed_text::text<12>>{"north", "south"};
  q.numeq = q.mmneq = 2;
  q.eqnam = std::vector<fixed_text::text<20>>{"TOTAL", "SUPPLY"};
  // TOTAL has no arguments and takes row 1; SUPPLY runs over the two elements of set 1 and takes
  // rows 2 and 3. Row 3 is therefore SUPPLY at the second element, "south".
  q.eqnind = std::vector<std::int32_t>{0, 1};
  q.eqstat = std::vector<char>{'c', 'c'};
  q.deqstn = 1;
  q.eqstn = std::vector<std::int32_t>{1};
  std::string label(64, ' ');
  std::int32_t len = 0;
  model_hooks::kreqn1(3, label, len, status);
  // The label is padded with blanks to 64 characters, so only the first len of them are compared.
  EXPECT_EQ(label.substr(0, static_cast<std::size_t>(len)), "SUPPLY(\"south\")");
}

}  // namespace
