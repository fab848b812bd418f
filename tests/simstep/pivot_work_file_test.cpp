// The pivot-information work file: the record layout of its arrays, the heads
// each writer leaves for the next step, truncation by a write after a
// rewind, round trips of every block, and refusals of a damaged file.
#include "simstep/pivot_work_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "simstep/step_records.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/memory_sharing.h"

namespace {

namespace pw = pivot_work_file;
using bytes = std::vector<std::byte>;

constexpr std::int32_t unit = 9121;

std::int32_t i4(const bytes& b, std::size_t off) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// A record described: its head, or "data(krec,total,nhere)" for a block,
// or "int(v)" for a counted integer.
std::string describe(const bytes& r) {
  std::string first(4, ' ');
  std::memcpy(first.data(), r.data(), r.size() < 4 ? r.size() : 4);
  if (first != "    ") return first;
  if (r.size() == 8) return "int(" + std::to_string(i4(r, 4)) + ")";
  return "data(" + std::to_string(i4(r, 4)) + "," + std::to_string(i4(r, 8)) + "," + std::to_string(i4(r, 12)) +
         ")";
}

std::vector<int> iota(int n, int from) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), from);
  return v;
}

class PivotWorkFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A fresh run with an empty file.
  void fresh() {
    fio::close(unit);
    reset_run_state();
    fio::open_spec spec;
    spec.name = dir_.file("piv.pwk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  void TearDown() override {
    fio::close(unit);
    reset_run_state();
  }
  std::vector<std::string> records() {
    std::vector<std::string> out;
    EXPECT_EQ(fio::rewind(unit), 0);
    bytes r;
    while (fio::read_record(unit, r) == 0) out.push_back(describe(r));
    return out;
  }
  // Heads only, in file order.
  std::vector<std::string> heads() {
    std::vector<std::string> out;
    for (const auto& r : records()) {
      if (r.rfind("data", 0) != 0 && r.rfind("int", 0) != 0) out.push_back(r);
    }
    return out;
  }

  // A small MA48-shaped block: N = 3, two diagonal blocks.
  static constexpr std::int32_t n = 3;
  std::vector<std::int32_t> keep48(std::int32_t nb, std::int32_t l) {
    std::vector<std::int32_t> k(static_cast<std::size_t>(6 * n + 3 * nb + 2));
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::int32_t>(100 + i);
    k[static_cast<std::size_t>(6 * n + 1)] = l + 1;  // ikeep1(6N+2)
    k[static_cast<std::size_t>(6 * n + 4)] = nb;     // ikeep1(6N+5)
    return k;
  }

  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
  pw::pivot_marks marks_;
};

TEST_F(PivotWorkFileTest, ArraysTakeRecordsOf7996Values) {
  struct tc {
    std::int32_t count;
    std::vector<std::string> recs;
  };
  const tc cases[] = {
      {0, {"LH1 ", "data(1,0,0)", "data(1,3,3)", "PIV1"}},
      {7996, {"LH1 ", "data(1,7996,7996)", "data(1,3,3)", "PIV1"}},
      {7997, {"LH1 ", "data(2,7997,7996)", "data(1,7997,1)", "data(1,3,3)", "PIV1"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::int32_t> rows(static_cast<std::size_t>(c.count), 2);
    const std::vector<std::int32_t> colptr = {1, 2, 3};
    pw::write_lhs_pattern(unit, {}, {c.count, n, false, rows, {}, 0, colptr}, marks_, st_);
    EXPECT_EQ(records(), c.recs) << c.count;
    EXPECT_EQ(marks_.lhsath, "LH1 ");
    EXPECT_EQ(marks_.lhsnzpivot, c.count);
    EXPECT_EQ(marks_.lhsnz1, c.count);
  }
}

TEST_F(PivotWorkFileTest, Ma48GenerationsAndTheHeadsLeftForTheNextStep) {
  const std::vector<std::int32_t> rows = {1, 2, 3, 1, 3}, cols = {1, 1, 2, 3, 3}, colptr = {1, 3, 4};
  const auto keep = keep48(2, 4);
  pw::step_place s1;
  // Step 1: the pattern, its block; the file ends with "LH2 ".
  pw::write_lhs_pattern(unit, s1, {5, n, false, rows, {}, 0, colptr}, marks_, st_);
  qgpiv2lh2::vars().piv2lh2valid = true;
  pw::write_ma48_block(unit, s1, {4, 5, n, false, false, rows, cols, keep, {}, {}, {}}, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"LH1 ", "PIV1", "MA48", "IKP1", "LH2 "}));
  EXPECT_EQ(marks_.pivath, "PIV1");
  EXPECT_FALSE(qgpiv2lh2::vars().piv2lh2valid);

  // Step 2 positions at "LH2 " and "PIV2".
  pw::step_place s2;
  s2.kstepa = 2;
  pw::write_lhs_pattern(unit, s2, {5, n, false, rows, {}, 0, colptr}, marks_, st_);
  EXPECT_FALSE(qgpiv2lh2::vars().piv2lh2valid);
  pw::write_ma48_block(unit, s2, {4, 5, n, false, false, rows, cols, keep, {}, {}, {}}, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"LH1 ", "PIV1", "MA48", "IKP1", "LH2 ", "PIV2", "MA48", "IKP2"}));
  EXPECT_EQ(marks_.pivath, "PIV2");
  EXPECT_TRUE(qgpiv2lh2::vars().piv2lh2valid);

  // Both blocks read back whole.
  for (const char* piv : {"PIV1", "PIV2"}) {
    marks_.pivath = piv;
    std::vector<std::int32_t> r(10, -1), c(10, -1), k(40, -1);
    const auto got = pw::read_ma48_block(unit, n, 5, marks_, {false, false, r, c, k}, st_);
    EXPECT_EQ(got.sizeeqrowread, 4);
    EXPECT_EQ(got.numdiagblocks, 2);
    EXPECT_EQ(got.nkeep1, static_cast<std::int32_t>(keep.size()));
    EXPECT_EQ(std::vector<std::int32_t>(r.begin(), r.begin() + 4), std::vector<std::int32_t>(rows.begin(), rows.begin() + 4));
    EXPECT_EQ(r[4], -1);
    EXPECT_EQ(std::vector<std::int32_t>(c.begin(), c.begin() + 5), cols);
    EXPECT_EQ(std::vector<std::int32_t>(k.begin(), k.begin() + static_cast<long>(keep.size())), keep);
  }
  // The keep array alone.
  std::vector<std::int32_t> k(40, -1);
  const auto got = pw::read_ma48_block(unit, n, 5, marks_, {true, false, {}, {}, k}, st_);
  EXPECT_EQ(got.sizeeqrowread, -1);
  EXPECT_EQ(k[0], keep[0]);

  // A new subinterval rewrites the step-1 pattern after its head: the rest is gone.
  pw::step_place s1b;
  s1b.ksint = 2;
  pw::write_lhs_pattern(unit, s1b, {5, n, false, rows, {}, 0, colptr}, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"LH1 ", "PIV1"}));

  // The pattern group reads back with colptr(N+1) set.
  marks_.lhsath = "LH1 ";
  std::vector<std::int32_t> r(8, -1), cp(n + 1, -1);
  pw::read_lhs_pattern(unit, n, marks_, r, cp, st_);
  EXPECT_EQ(std::vector<std::int32_t>(r.begin(), r.begin() + 5), rows);
  EXPECT_EQ(cp, (std::vector<std::int32_t>{1, 3, 4, 6}));
}

TEST_F(PivotWorkFileTest, ModifiedPivotInfoTakesRowsFromTheColumnArray) {
  const std::vector<std::int32_t> eqcol = {9, 9, 3, 2, 1};
  pw::write_lhs_pattern(unit, {}, {3, n, true, {}, eqcol, 2, std::vector<std::int32_t>{1, 2, 3}}, marks_, st_);
  marks_.lhsath = "LH1 ";
  std::vector<std::int32_t> r(3), cp(n + 1);
  pw::read_lhs_pattern(unit, n, marks_, r, cp, st_);
  EXPECT_EQ(r, (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(PivotWorkFileTest, StoredStepOneDecompositionRoundTrips) {
  // MA48 under automatic accuracy without pivot reuse: values and scaling kept.
  const std::vector<std::int32_t> rows = {3, 1, 2, 2}, cols = {1, 2, 3};
  const std::vector<float> vals = {0.5f, -2.0f, 4.25f, 1e-7f}, rs = {1.f, 2.f, 3.f}, cs = {0.25f, 0.5f, 8.f};
  const auto keep = keep48(1, 4);
  pw::step_place s;
  s.rupiv = false;
  s.autacc = true;
  s.scaleq = true;
  pw::write_ma48_block(unit, s, {4, 3, n, false, false, rows, cols, keep, vals, rs, cs}, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"PIV1", "MA48", "IKP1", "LH2 "}));
  EXPECT_EQ(records().size(), 10u);

  std::vector<float> a(8, -1), rsc(n), csc(n);
  std::vector<std::int32_t> r(8, -1), c(8, -1), k(40, -1);
  pw::lu_arrays lu{a, r, c, k, rsc, csc, 8, 8, 8, 8};
  const auto got = test_support::run_captured([&] {
    const auto sl = pw::read_stored_lu(unit, n, true, true, false, false, lu, st_);
    EXPECT_EQ(sl.lhsnz, 3);
    EXPECT_EQ(sl.nkeep1, static_cast<std::int32_t>(keep.size()));
  });
  ASSERT_FALSE(got.stopped) << got.out;
  EXPECT_NE(got.out.find(" (Read LU decomposition from PWK file.)"), std::string::npos);
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 4), vals);
  EXPECT_EQ(rsc, rs);
  EXPECT_EQ(csc, cs);

  // A repetition of step 1 writes the block without them.
  s.rustp1 = true;
  pw::write_ma48_block(unit, s, {4, 3, n, false, false, rows, cols, keep, vals, rs, cs}, marks_, st_);
  // PIV1, MA48, rows, columns, IKP1, keep array, LH2: no values, no scaling.
  EXPECT_EQ(records().size(), 7u);
}

TEST_F(PivotWorkFileTest, Ma28BlocksAndTheKeptLeftHandSide) {
  // N = 2; MA28 keeps the left-hand side at the top of its arrays.
  constexpr std::int32_t n2 = 2, mm = 10;
  std::vector<float> a(mm);
  std::vector<std::int32_t> r(mm), c(mm);
  for (int i = 0; i < mm; ++i) {
    a[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i + 1);
    r[static_cast<std::size_t>(i)] = 1 + i % 2;
    c[static_cast<std::size_t>(i)] = 2 - i % 2;
  }
  const auto keep = iota(5 * n2, 40);
  const std::int32_t idisp[2] = {3, 4};
  pw::step_place s;
  s.autacc = true;
  pw::kept_lhs kept{8, 8, true, false};  // three kept entries, positions 8..10
  pw::write_ma28_block(unit, s, {n2, idisp, r, c, keep, a, {}, {}, mm}, kept, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"PIV1", "MA28", "PIV2"}));
  EXPECT_EQ(marks_.pivath, "PIV1");

  // Read back into fresh arrays of the same sizes.
  std::vector<float> ta(mm, -1);
  std::vector<std::int32_t> tr(mm, -1), tc(mm, -1), tk(5 * n2, -1);
  pw::lu_arrays lu{ta, tr, tc, tk, {}, {}, mm, mm, mm, mm};
  pw::stored_lu sl;
  const auto got = test_support::run_captured([&] { sl = pw::read_stored_lu(unit, n2, false, false, true, false, lu, st_); });
  ASSERT_FALSE(got.stopped) << got.out;
  EXPECT_NE(got.out.find(" (Read LHS from PWK file.)"), std::string::npos);
  EXPECT_EQ(sl.idisp[0], 3);
  EXPECT_EQ(sl.idisp[1], 4);
  EXPECT_EQ(sl.lhsnz, 3);
  EXPECT_EQ(sl.lhscst, 8);
  EXPECT_EQ(sl.lhsrst, 8);
  EXPECT_EQ(tk, keep);
  for (int p : {0, 1, 2, 3, 7, 8, 9}) {
    EXPECT_EQ(ta[static_cast<std::size_t>(p)], a[static_cast<std::size_t>(p)]) << p;
    EXPECT_EQ(tc[static_cast<std::size_t>(p)], c[static_cast<std::size_t>(p)]) << p;
  }
  for (int p : {7, 8, 9}) EXPECT_EQ(tr[static_cast<std::size_t>(p)], r[static_cast<std::size_t>(p)]) << p;
  EXPECT_EQ(ta[5], -1.0f);

  // A later step writes after "PIV2"; the reuse reads it back.
  pw::step_place s2;
  s2.kstepa = 2;
  const std::int32_t idisp2[2] = {5, 6};
  pw::write_ma28_block(unit, s2, {n2, idisp2, r, c, keep, a, {}, {}, mm}, kept, marks_, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"PIV1", "MA28", "PIV2", "MA28"}));
  EXPECT_TRUE(qgpiv2lh2::vars().piv2lh2valid);
  std::int32_t back[2] = {0, 0};
  std::vector<std::int32_t> bc(mm, -1), bk(5 * n2, -1);
  pw::read_ma28_block(unit, n2, marks_, back, bc, bk, st_);
  EXPECT_EQ(back[0], 5);
  EXPECT_EQ(back[1], 6);
  EXPECT_EQ(bk, keep);

  // The head check: stored factors short of the kept copy are used.
  for (const auto& [lhscst, need] : {std::pair{7, false}, std::pair{6, true}}) {
    std::int32_t id[2] = {0, 0};
    EXPECT_EQ(pw::read_ma28_head(unit, s2, true, lhscst, marks_, id, st_), need) << lhscst;
    EXPECT_EQ(id[1], 6);
  }
  // Step 1, no reuse or a refused reuse: MA28A without reading.
  pw::step_place nore = s2;
  nore.rupiv = false;
  std::int32_t id[2] = {0, 0};
  EXPECT_TRUE(pw::read_ma28_head(unit, s, true, 100, marks_, id, st_));
  EXPECT_TRUE(pw::read_ma28_head(unit, nore, true, 100, marks_, id, st_));
  EXPECT_TRUE(pw::read_ma28_head(unit, s2, false, 100, marks_, id, st_));
  EXPECT_EQ(id[1], 0);
}

TEST_F(PivotWorkFileTest, SkeletonAndMissingHeads) {
  qgpiv2lh2::vars().piv2lh2valid = true;
  pw::write_skeleton(unit, st_);
  EXPECT_EQ(heads(), (std::vector<std::string>{"LH1 ", "PIV1", "LH2 "}));
  EXPECT_FALSE(qgpiv2lh2::vars().piv2lh2valid);
  // No "PIV2" yet: a step-2 block cannot be placed.
  pw::step_place s2;
  s2.kstepa = 2;
  const auto keep = keep48(1, 0);
  const auto r = test_support::run_captured([&] {
    pw::write_ma48_block(unit, s2, {0, 0, n, false, false, {}, {}, keep, {}, {}, {}}, marks_, st_);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("PIV2"), std::string::npos) << r.out;
}

TEST_F(PivotWorkFileTest, DamagedBlocksStopWithoutStoringOutOfRange) {
  const std::vector<std::int32_t> rows = {1, 2, 3}, cols = {1, 2, 3};
  struct tc {
    const char* what;
    std::int32_t nb;          // diagonal blocks written into the keep array
    std::size_t keep_room;    // room given for the keep array on reading
    std::int32_t lhsnz_read;  // lhsnz the reader expects
    int status_class_user;    // 1: user error expected, 0: internal
    const char* text;
  };
  const tc cases[] = {
      {"column count", 1, 40, 2, 1, "lhsnz /= n1"},
      {"keep room", 1, 10, 3, 0, "DKEEP1"},
  };
  for (const auto& c : cases) {
    fresh();
    pw::step_place s;
    s.rupiv = false;
    pw::write_ma48_block(unit, s, {3, 3, n, false, false, rows, cols, keep48(c.nb, 3), {}, {}, {}}, marks_, st_);
    std::vector<std::int32_t> r(3, -1), co(3, -1);
    std::vector<std::int32_t> k(c.keep_room + 4, -7);
    std::span<std::int32_t> kroom(k.data(), c.keep_room);
    marks_.pivath = "PIV1";
    st_ = std::string(70, ' ');
    const auto got =
        test_support::run_captured([&] { pw::read_ma48_block(unit, n, c.lhsnz_read, marks_, {false, false, r, co, kroom}, st_); });
    EXPECT_TRUE(got.stopped) << c.what;
    EXPECT_NE((got.out + st_).find(c.text), std::string::npos) << c.what << got.out << st_;
    for (std::size_t i = c.keep_room; i < k.size(); ++i) EXPECT_EQ(k[i], -7) << c.what;
  }
  // A block count above N is refused on writing.
  auto keep = keep48(1, 3);
  keep[6 * n + 4] = n + 1;
  pw::step_place s;
  s.rupiv = false;
  const auto got = test_support::run_captured(
      [&] { pw::write_ma48_block(unit, s, {3, 3, n, false, false, rows, cols, keep, {}, {}, {}}, marks_, st_); });
  EXPECT_TRUE(got.stopped);
  EXPECT_NE(st_.find("E-NumDiagBlocks problem"), std::string::npos) << st_;
}


// A later step reads what the earlier steps wrote, whether the records come
// from the copy kept in memory (memory not shared) or from the file (memory
// shared): two generations of MA48 pivot information, a new subinterval that
// discards the second, then MA28 blocks. Every read gives the arrays written,
// and a read of a discarded block stops naming its head, in both modes.
TEST_F(PivotWorkFileTest, LaterStepsReadTheSameWhetherMemoryIsSharedOrNot) {
  const std::vector<std::int32_t> rows1 = {1, 2, 3, 1, 3}, cols1 = {1, 1, 2, 3, 3}, colptr1 = {1, 3, 4};
  const std::vector<std::int32_t> rows2 = {3, 2, 1, 1, 2, 3}, cols2 = {1, 2, 2, 3, 3, 1}, colptr2 = {1, 2, 5};
  const auto keep1 = keep48(2, 4), keep2 = keep48(3, 5);
  std::vector<std::vector<std::string>> outcomes;
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "memory shared" : "memory not shared");
    fresh();
    qgmemwf::vars().nzshm = shared;
    std::vector<std::string> seen;
    auto show = [](const std::vector<std::int32_t>& v, std::size_t count) {
      std::string t;
      for (std::size_t i = 0; i < count && i < v.size(); ++i) t += std::to_string(v[i]) + " ";
      return t;
    };
    auto pattern = [&](const char* head, std::int32_t nz) {
      marks_.lhsath = head;
      marks_.lhsnzpivot = nz;
      std::vector<std::int32_t> r(8, -1), cp(n + 1, -1);
      st_ = std::string(70, ' ');
      const auto got = test_support::run_captured([&] { pw::read_lhs_pattern(unit, n, marks_, r, cp, st_); });
      seen.push_back(got.stopped ? "stop " + std::string(head) + ((got.out + st_).find(std::string(head).substr(0, 3)) != std::string::npos ? " named" : "")
                                 : show(r, static_cast<std::size_t>(nz)) + "| " + show(cp, n + 1));
    };
    auto block = [&](const char* piv, std::int32_t lhsnz, bool justkeep) {
      marks_.pivath = piv;
      std::vector<std::int32_t> r(10, -1), c(10, -1), k(40, -1);
      pw::ma48_read got{};
      st_ = std::string(70, ' ');
      const auto run = test_support::run_captured(
          [&] { got = pw::read_ma48_block(unit, n, lhsnz, marks_, {justkeep, false, r, c, k}, st_); });
      seen.push_back(run.stopped ? "stop " + std::string(piv) + ((run.out + st_).find(piv) != std::string::npos ? " named" : "")
                                 : std::to_string(got.sizeeqrowread) + " " + std::to_string(got.numdiagblocks) + " " +
                                       std::to_string(got.nkeep1) + " | " + show(r, 10) + "| " + show(c, 10) + "| " +
                                       show(k, static_cast<std::size_t>(got.nkeep1)));
      return k;
    };
    pw::step_place s1, s2;
    s2.kstepa = 2;
    pw::write_lhs_pattern(unit, s1, {5, n, false, rows1, {}, 0, colptr1}, marks_, st_);
    pw::write_ma48_block(unit, s1, {4, 5, n, false, false, rows1, cols1, keep1, {}, {}, {}}, marks_, st_);
    pw::write_lhs_pattern(unit, s2, {6, n, false, rows2, {}, 0, colptr2}, marks_, st_);
    pw::write_ma48_block(unit, s2, {5, 6, n, false, false, rows2, cols2, keep2, {}, {}, {}}, marks_, st_);
    pattern("LH1 ", 5);
    pattern("LH2 ", 6);
    const auto k1 = block("PIV1", 5, false);
    EXPECT_EQ(std::vector<std::int32_t>(k1.begin(), k1.begin() + static_cast<long>(keep1.size())), keep1);
    block("PIV1", 5, true);
    const auto k2 = block("PIV2", 6, false);
    EXPECT_EQ(std::vector<std::int32_t>(k2.begin(), k2.begin() + static_cast<long>(keep2.size())), keep2);
    block("PIV2", 6, true);
    block("PIV2", 5, false);  // a column count other than the step's: refused
    // A new subinterval writes the step-1 pattern again: "LH2 " and "PIV2" are gone.
    pw::step_place s1b;
    s1b.ksint = 2;
    pw::write_lhs_pattern(unit, s1b, {6, n, false, rows2, {}, 0, colptr2}, marks_, st_);
    pattern("LH1 ", 6);
    pattern("LH2 ", 6);
    block("PIV2", 6, false);
    // MA28: a step-1 block, a later one, and the head check of each.
    const std::int32_t id1[2] = {3, 4}, id2[2] = {5, 6};
    const auto keep28 = iota(5 * n, 40);
    std::vector<float> a(10, 0.5f);
    std::vector<std::int32_t> r(10), c = iota(10, 7);
    pw::kept_lhs kept{8, 8, false, false};
    pw::write_ma28_block(unit, s1, {n, id1, r, c, keep28, a, {}, {}, 10}, kept, marks_, st_);
    pw::write_ma28_block(unit, s2, {n, id2, r, c, keep28, a, {}, {}, 10}, kept, marks_, st_);
    for (const char* piv : {"PIV1", "PIV2"}) {
      marks_.pivath = piv;
      std::int32_t head[2] = {0, 0}, back[2] = {0, 0};
      const bool fresh_analysis = pw::read_ma28_head(unit, s2, true, 6, marks_, head, st_);
      std::vector<std::int32_t> bc(10, -1), bk(5 * n, -1);
      pw::read_ma28_block(unit, n, marks_, back, bc, bk, st_);
      EXPECT_EQ(bk, keep28);
      seen.push_back(std::string(fresh_analysis ? "MA28A " : "MA28B ") + std::to_string(head[0]) + " " +
                     std::to_string(head[1]) + " " + std::to_string(back[0]) + " " + std::to_string(back[1]) + " | " +
                     show(bc, 10));
    }
    outcomes.push_back(seen);
    const std::vector<std::string> expected_heads = {"PIV1", "MA28", "PIV2", "MA28"};
    EXPECT_EQ(heads(), expected_heads);
  }
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], outcomes[1]);
  // What the reads must give, from the arrays written.
  const std::vector<std::string> expected = {
      "1 2 3 1 3 | 1 3 4 6 ",
      "3 2 1 1 2 3 | 1 2 5 7 ",
      "stop LH2  named",
      "stop PIV2 named",
      "MA28B 3 4 3 4 | 7 8 9 10 -1 -1 -1 -1 -1 -1 ",
      "MA28A 5 6 5 6 | 7 8 9 10 11 12 -1 -1 -1 -1 ",
  };
  const auto& got = outcomes[0];
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0], expected[0]);
  EXPECT_EQ(got[1], expected[1]);
  EXPECT_EQ(got[2].rfind("4 2 ", 0), 0u) << got[2];  // PIV1: four kept rows, two diagonal blocks
  EXPECT_EQ(got[3].rfind("-1 2 ", 0), 0u) << got[3];
  EXPECT_EQ(got[4].rfind("5 3 ", 0), 0u) << got[4];  // PIV2: five kept rows, three blocks
  EXPECT_EQ(got[5].rfind("-1 3 ", 0), 0u) << got[5];
  EXPECT_EQ(got[6].rfind("stop", 0), 0u) << got[6];
  EXPECT_EQ(got[7], "3 2 1 1 2 3 | 1 2 5 7 ");
  EXPECT_EQ(got[8], expected[2]);
  EXPECT_EQ(got[9], expected[3]);
  EXPECT_EQ(got[10], expected[4]);
  EXPECT_EQ(got[11], expected[5]);
}

}  // namespace

namespace {
// A keep array that an earlier read of the step put into the caller's array
// is not copied again when the caller vouches for it and the same record of
// the in-memory file serves; any change of the file, another array, a read
// without the caller's word, or a read from the file itself copies it.
TEST_F(PivotWorkFileTest, AKeepArrayAlreadyInPlaceIsCopiedOnlyWhenItMayDiffer) {
  const std::vector<std::int32_t> rows = {1, 2, 3, 1, 3}, cols = {1, 1, 2, 3, 3}, colptr = {1, 3, 4};
  const auto keep1 = keep48(2, 4), keep2 = keep48(3, 4);
  auto prefix = [](const std::vector<std::int32_t>& v, std::size_t count) {
    return std::vector<std::int32_t>(v.begin(), v.begin() + static_cast<long>(count));
  };
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "memory shared" : "memory not shared");
    fresh();
    qgmemwf::vars().nzshm = shared;
    pw::step_place s1, s2;
    s2.kstepa = 2;
    pw::write_lhs_pattern(unit, s1, {5, n, false, rows, {}, 0, colptr}, marks_, st_);
    pw::write_ma48_block(unit, s1, {4, 5, n, false, false, rows, cols, keep1, {}, {}, {}}, marks_, st_);
    pw::write_lhs_pattern(unit, s2, {5, n, false, rows, {}, 0, colptr}, marks_, st_);
    pw::write_ma48_block(unit, s2, {4, 5, n, false, false, rows, cols, keep2, {}, {}, {}}, marks_, st_);
    ASSERT_EQ(marks_.pivath, "PIV2");
    std::vector<std::int32_t> r(10, -1), c(10, -1), k(40, -1), other(40, -1);
    pw::read_ma48_block(unit, n, 5, marks_, {true, false, {}, {}, k}, st_);
    ASSERT_EQ(prefix(k, keep2.size()), keep2);
    // The caller's word and the same record: the array is left as it is
    // (here marked, to show that it was not written).
    k[0] = -5;
    auto got = pw::read_ma48_block(unit, n, 5, marks_, {false, false, r, c, k}, st_, true);
    EXPECT_EQ(got.nkeep1, static_cast<std::int32_t>(keep2.size()));
    EXPECT_EQ(prefix(c, 5), cols);
    EXPECT_EQ(k[0], shared ? keep2[0] : -5);
    // Without the caller's word it is copied.
    k[0] = -5;
    pw::read_ma48_block(unit, n, 5, marks_, {false, false, r, c, k}, st_);
    EXPECT_EQ(prefix(k, keep2.size()), keep2);
    // Into another array it is copied.
    pw::read_ma48_block(unit, n, 5, marks_, {false, false, r, c, other}, st_, true);
    EXPECT_EQ(prefix(other, keep2.size()), keep2);
    // After the file changed (the block written again, other keep values)
    // it is copied, though the caller vouches for the array.
    auto keep3 = keep2;
    keep3[0] = 777;
    pw::read_ma48_block(unit, n, 5, marks_, {true, false, {}, {}, k}, st_);
    pw::write_ma48_block(unit, s2, {4, 5, n, false, false, rows, cols, keep3, {}, {}, {}}, marks_, st_);
    got = pw::read_ma48_block(unit, n, 5, marks_, {false, false, r, c, k}, st_, true);
    EXPECT_EQ(prefix(k, keep3.size()), keep3);
    ASSERT_FALSE(termination::is_error(st_)) << st_;
  }
}
}  // namespace
