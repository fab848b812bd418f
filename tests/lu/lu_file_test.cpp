// The LU file: real MA48 and MA28 factors written in both layouts read back
// as identical arrays (and the MA48 ones still solve the system), the
// package and size told without reading, scaling factors only when scaled,
// and the refusals of a damaged or foreign file, which never store past the
// caller's arrays.
#include "lu/lu_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "lu/lu_test_support.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/pivot_threshold.h"
#include "lu/rhs_solve.h"
#include "tables/condensed_tables.h"
#include "tables/krcm.h"
#include "tables/sim_work_arrays.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
namespace lf = lu_file;

// Added by room() to each array but left out of the spans made by in(), so a store up to three
// entries past the given room changes a -7 instead of leaving the vector.
constexpr std::int32_t guard = 3;  // entries past the room given, which must stay untouched

// Carries a test through one file: create() opens it and remembers type and path, the test writes
// to unit_, reopen() turns to reading, room() lays out fresh arrays and in() hands them to the
// reader. reopen() and close() choose their calls by type_, so create() has to come first.
class LuFileTest : public test_support::unit_pool_fixture {
 protected:
  // Both layouts use the same path, so each pass of a type loop replaces the file of the pass
  // before. The ASSERT ends only this function, not the calling test.
  void create(const std::string& type) {
    type_ = type;
    path_ = dir.file("run.lu4");
    if (type == "ha") {
      har_test::open_har(unit_, path_, true);
    } else {
      fio::open_spec spec;
      spec.name = path_;
      spec.status = fio::file_status::replace;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(unit_, spec), 0);
    }
    std::string st = blank70(), wt = type;
    krflwt("wr", unit_, wt, st);
  }
  // Closes the unit after writing and opens the same path again for input. Status old makes a file
  // that was never written fail here rather than appear as an empty one.
  void reopen() {
    if (type_ == "ha") {
      har_test::close_har(unit_);
      har_test::open_har(unit_, path_, false);
      return;
    }
    fio::close(unit_);
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::old;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit_, spec), 0);
  }
  void close() {
    if (type_ == "ha") har_test::close_har(unit_);
    else fio::close(unit_);
  }
  // Fresh arrays of the given room plus a guard zone of -7.
  void room(std::size_t nfac, std::size_t nkeep, std::size_t nscal) {
    // The vectors are longer than the room by the guard, while nfac_, nkeep_ and nscal_ hold the
    // length the reader is told. With nfac = 10, entries 0 to 9 may be filled and 10 to 12 must
    // still be -7 afterwards.
    a_.assign(nfac + guard, -7.0f);
    idx_.assign(nfac + guard, -7);
    keep_.assign(nkeep + guard, -7);
    rs_.assign(nscal + guard, -7.0f);
    cs_.assign(nscal + guard, -7.0f);
    nfac_ = nfac;
    nkeep_ = nkeep;
    nscal_ = nscal;
  }
  // Builds the reader's argument from the arrays of the last room() call. The spans point into
  // those vectors, so a later room() call leaves an earlier result dangling; the tests therefore
  // call in() inside the read itself.
  lf::lu_in in(bool use48, std::int32_t lhscst, std::int32_t lhsnz) {
    std::span<float> a(a_.data(), nfac_);
    std::span<std::int32_t> idx(idx_.data(), nfac_);
    // idx_ serves both packages: it is passed as the second member for MA28 or the third for MA48,
    // and the other one stays an empty span.
    return {a,   use48 ? std::span<std::int32_t>() : idx, use48 ? idx : std::span<std::int32_t>(),
            std::span<std::int32_t>(keep_.data(), nkeep_), std::span<float>(rs_.data(), nscal_),
            std::span<float>(cs_.data(), nscal_), lhscst, lhsnz};
  }
  // a_ and idx_ have the same length, so one loop covers both guard zones.
  bool guards_intact() const {
    for (std::size_t k = nfac_; k < a_.size(); ++k)
      if (a_[k] != -7.0f || idx_[k] != -7) return false;
    for (std::size_t k = nkeep_; k < keep_.size(); ++k)
      if (keep_[k] != -7) return false;
    return true;
  }

  const std::int32_t unit_ = 1046;
  std::string type_, path_;
  std::vector<float> a_, rs_, cs_;
  std::vector<std::int32_t> idx_, keep_;
  std::size_t nfac_ = 0, nkeep_ = 0, nscal_ = 0;
};

TEST_F(LuFileTest, Ma48FactorsRoundTripInBothLayouts) {
  const auto t = lu_test::random_system(12, 0.3, 3, 0, 0, 7);
  lu_test::solver s(t);
  s.analyse();
  s.factorise();
  ASSERT_EQ(s.info_b[0], 0);
  // INFO(4) of the factorisation is the used length of a and irn; the solver's own arrays have
  // length la, so the comparisons below stop at lunz.
  const std::int32_t n = 12, lunz = s.info_b[3];
  // This is KEEP(6n+5) counted from one, the number of diagonal blocks. It sets the used length of
  // keep on the next line: for n = 12, three blocks would give 72 + 2 + 9 = 83.
  const std::int32_t nb = s.keep[6 * n + 4];
  const std::int32_t nkeep = 6 * n + 2 + 3 * nb;
  // The row factors all differ, so values read back in a wrong order would show.
  const std::vector<float> rs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, cs(12, 0.5f);
  for (const std::string type : {"ha", "4b"}) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(type + (scaled ? " scaled" : ""));
      reset_run_state();
      create(type);
      lf::lu_out out{true, 0.25f, n, {0, lunz}, s.a, {}, s.irn, s.keep, scaled, rs, cs};
      std::string st = blank70();
      auto w = run_captured([&] { lf::lnwlu(unit_, type, out, st); });
      ASSERT_FALSE(w.stopped) << w.out << st;
      reopen();

      // Starts as the opposite of the expected answer, so the check proves that lnrnlu set it. The
      // full read below then goes on with the same open unit, without another reopen().
      bool use48 = false;
      std::int32_t size = 0;
      lf::lnrnlu(unit_, use48, size, st);
      EXPECT_TRUE(use48);
      EXPECT_EQ(size, lunz);

      // More room than the file needs, so the reader has to take the lengths from the file and not
      // from the spans.
      room(static_cast<std::size_t>(lunz) + 5, static_cast<std::size_t>(nkeep) + 10, 12);
      lf::lu_read r;
      auto rd = run_captured([&] { r = lf::lnrlu(unit_, n, in(true, 0, t.ne()), st); });
      ASSERT_FALSE(rd.stopped) << rd.out << st;
      EXPECT_TRUE(r.use48);
      EXPECT_EQ(r.scaleq, scaled);
      EXPECT_EQ(r.idisp[1], lunz);
      EXPECT_NE(rd.out.find("(Old LU decomposition read.)"), std::string::npos);
      // Compares the presence of the message with the flag, which checks both that it appears when
      // scaled and that it is absent otherwise.
      EXPECT_EQ(rd.out.find("(Equations are scaled.)") != std::string::npos, scaled);
      for (std::int32_t k = 0; k < lunz; ++k) {
        ASSERT_EQ(a_[k], s.a[k]) << k;
        ASSERT_EQ(idx_[k], s.irn[k]) << k;
      }
      for (std::int32_t k = 0; k < nkeep; ++k) ASSERT_EQ(keep_[k], s.keep[k]) << k;
      if (scaled) {
        EXPECT_EQ(std::vector<float>(rs_.begin(), rs_.begin() + 12), rs);
        EXPECT_EQ(std::vector<float>(cs_.begin(), cs_.begin() + 12), cs);
      } else {
        EXPECT_EQ(rs_[0], -7.0f);  // untouched
      }
      EXPECT_TRUE(guards_intact());

      // The factors read back solve the system: copy them into the solver.
      lu_test::solver back(t);
      // This solver runs neither analyse() nor factorise(); its factors and keep array come from
      // the file alone, so a wrong entry there shows up in the solution.
      back.la = s.la;
      back.a.assign(static_cast<std::size_t>(s.la), 0.0f);
      back.irn.assign(static_cast<std::size_t>(s.la), 0);
      std::copy(a_.begin(), a_.begin() + lunz, back.a.begin());
      std::copy(idx_.begin(), idx_.begin() + lunz, back.irn.begin());
      std::copy(keep_.begin(), keep_.begin() + nkeep, back.keep.begin());
      std::vector<float> b(12);
      // Gives the right-hand side -2, -1, 0, 1, 2, repeated.
      for (int i = 0; i < 12; ++i) b[i] = static_cast<float>(i % 5) - 2.0f;
      float err[3];
      const auto x = back.solve(b, 1, err);
      // Diagonally dominant by construction: a few thousand times the unit
      // roundoff is far above the elimination's error.
      EXPECT_LT(lu_test::rel_err(x, lu_test::dense_solve(t, b)), 1e-4);
      close();
    }
  }
}

TEST_F(LuFileTest, Ma28FactorsRoundTripInBothLayouts) {
  // A 5 by 5 system factorised by MA28A.
  const std::int32_t n = 5, licn = 60;
  std::vector<float> a(licn, 0.0f);
  std::vector<std::int32_t> irn(licn, 0), icn(licn, 0), ikeep(5 * n), iw(8 * n);
  std::vector<float> w(n);
  std::int32_t nz = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // (i + 2j) % 3 is zero just when i and j leave the same remainder by 3. Off the diagonal
      // that gives (1,4), (4,1), (2,5) and (5,2), so nz ends at 9, and the diagonal of 6 outweighs
      // the ones.
      if (i == j || (i + 2 * j) % 3 == 0) {
        a[nz] = i == j ? 6.0f : 1.0f;
        irn[nz] = i;
        icn[nz] = j;
        ++nz;
      }
    }
  }
  std::int32_t iflag = 0;
  std::string st = blank70();
  // Overwrites a and icn in place with the factors, which are then what the test writes and
  // compares.
  ma28ax(n, nz, a, licn, irn, licn, icn, 0.1f, ikeep, iw, w, iflag, st);
  ASSERT_EQ(iflag, 0);
  // MA28 leaves the first and last position of its factors in shared state rather than in an
  // argument, so they are copied here for use in both passes.
  const std::int32_t idisp[2] = {ma28_data::vars().ma28g.idisp[0], ma28_data::vars().ma28g.idisp[1]};
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    create(type);
    lf::lu_out out{false, 0.1f, n, {idisp[0], idisp[1]}, a, icn, {}, ikeep, false, {}, {}};
    auto wr = run_captured([&] { lf::lnwlu(unit_, type, out, st); });
    ASSERT_FALSE(wr.stopped) << wr.out << st;
    reopen();
    // Starts true, the wrong answer for MA28, so the check proves that the call set it.
    bool use48 = true;
    std::int32_t size = 0;
    lf::lnrnlu(unit_, use48, size, st);
    EXPECT_FALSE(use48);
    EXPECT_EQ(size, idisp[1]);
    room(licn, 5 * n, n);
    lf::lu_read r;
    auto rd = run_captured([&] { r = lf::lnrlu(unit_, n, in(false, licn + 1, nz), st); });
    // The third argument is where the caller's copy of the left-hand side begins. At licn + 1 it
    // lies past the whole room, so the factors cannot run into it.
    ASSERT_FALSE(rd.stopped) << rd.out << st;
    EXPECT_FALSE(r.use48);
    EXPECT_EQ(r.idisp[0], idisp[0]);
    EXPECT_EQ(r.idisp[1], idisp[1]);
    for (std::int32_t k = 0; k < idisp[1]; ++k) {
      ASSERT_EQ(a_[k], a[k]) << k;
      ASSERT_EQ(idx_[k], icn[k]) << k;
    }
    EXPECT_EQ(std::vector<std::int32_t>(keep_.begin(), keep_.begin() + 5 * n), ikeep);
    EXPECT_TRUE(guards_intact());

    // Factors reaching the caller's copy of the left-hand side do not fit.
    if (type == "4b") {
      room(licn, 5 * n, n);
      st = blank70();
      // Now the copy begins at idisp[1], the very position of the last factor entry, so the two
      // overlap by one and the read must stop.
      rd = run_captured([&] { lf::lnrlu(unit_, n, in(false, idisp[1], nz), st); });
      EXPECT_TRUE(rd.stopped);
      EXPECT_NE(rd.out.find("MMNZ1"), std::string::npos) << rd.out;
      EXPECT_TRUE(guards_intact());
    }
    close();
  }
}

// MA48 factors of a random system made by the classic analysis or the own
// one, with the factorisation's own figures: lunz = INFO(4), the keep array
// at its used length.
struct real48 {
  std::int32_t n = 0, lunz = 0, lhsnz = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, keep;
};
// The analyses differ but share the factorisation after them. The own one is called directly, so
// load() has to fill the solver's arrays first. The results are cut to their used lengths, which
// the checks on keep's length and the exact-size solves depend on.
real48 factors48(const lu_test::triples& t, bool own) {
  lu_test::solver s(t);
  if (own) {
    s.load();
    std::optional<std::vector<std::int32_t>> lindepj;
    auto r = run_captured([&] {
      ma48mod::ma48a_clean(t.m, t.n, t.ne(), 1, s.la, s.a.data(), s.irn.data(), s.jcn.data(), s.keep.data(), s.cntl,
                           s.icntl, s.info_a, s.rinfo, lindepj);
    });
    EXPECT_FALSE(r.stopped) << r.out;
  } else {
    s.analyse();
  }
  EXPECT_GE(s.info_a[0], 0);
  s.factorise();
  EXPECT_EQ(s.info_b[0], 0);
  real48 f;
  f.n = t.n;
  f.lunz = s.info_b[3];
  const std::int32_t nb = s.keep[static_cast<std::size_t>(6 * t.n + 4)];
  f.keep.assign(s.keep.begin(), s.keep.begin() + 6 * t.n + 2 + 3 * nb);
  f.a.assign(s.a.begin(), s.a.begin() + f.lunz);
  f.irn.assign(s.irn.begin(), s.irn.begin() + f.lunz);
  // The last column pointer less one is the number of left-hand side entries. It is taken from
  // keep rather than from t.ne() because the analysis sums duplicates, which makes the stored
  // count smaller than the input count.
  f.lhsnz = f.keep[static_cast<std::size_t>(6 * t.n + 1)] - 1;
  return f;
}

// Solves with factors held in arrays of exactly their length, both ways, so
// that a read past them is a fault the sanitizers see.
std::vector<float> solve_exact(const real48& f, bool trans) {
  // The caller's f supplies vectors trimmed to the used length and lunz is passed as their size,
  // so there is no spare room that could hide a read past the end.
  float cntl[5];
  std::int32_t icntl[9], info[12] = {};
  ma48i(cntl, icntl);
  std::vector<float> rhs(static_cast<std::size_t>(f.n), 1.0f), x(static_cast<std::size_t>(f.n)),
      w(4 * static_cast<std::size_t>(f.n));
  std::vector<std::int32_t> iw(static_cast<std::size_t>(f.n));
  float err[3] = {};
  ma48c(f.n, f.n, trans, 1, f.lunz, f.a.data(), f.irn.data(), f.keep.data(), cntl, icntl, rhs.data(), x.data(), err,
        w.data(), iw.data(), info);
  return x;
}

TEST_F(LuFileTest, FactorsOfEveryShapePassTheChecksOfAReadFile) {
  // Single entries, dense blocks that the factorisation finishes as full
  // parts, many small and triangular blocks, by both analyses.
  struct tc {
    std::int32_t n;
    double dens;
    std::int32_t nblk;
  };
  // Each entry is order, density and number of blocks. {240, 0.0, 240} asks for as many blocks as
  // rows, {40, 0.9, 1} for one nearly full block, and {1, 1.0, 1} is the smallest system.
  const tc cases[] = {{1, 1.0, 1},   {2, 1.0, 1},     {12, 0.3, 3},    {40, 0.9, 1},   {80, 0.5, 2},
                      {150, 0.2, 1}, {200, 0.02, 20}, {300, 0.01, 60}, {240, 0.0, 240}, {400, 0.03, 4}};
  std::uint32_t seed = 400;
  int full_parts = 0;
  for (const auto& c : cases) {
    for (const bool own : {false, true}) {
      SCOPED_TRACE("n=" + std::to_string(c.n) + (own ? " own" : " classic"));
      // The seed moves on for each analysis too, so the two do not share a matrix: ten shapes by
      // two analyses use the seeds 401 to 420.
      const auto f = factors48(lu_test::random_system(c.n, c.dens, c.nblk, 0, 0, ++seed), own);
      // An empty text means that nothing was found wrong; otherwise the text names the part that
      // does not fit.
      EXPECT_EQ(ma48_factors_misfit(f.n, f.lunz, f.irn, f.keep), "");
      // Where a block ends its factors as a full part (the classic
      // analysis's dense phase), its row count and row numbers are checked.
      const std::int32_t n = f.n, nb = f.keep[static_cast<std::size_t>(6 * n + 4)];
      // The left-hand side entries fill the first ne places of irn, and the indices of the blocks'
      // factors come after them.
      const std::int32_t ne = f.keep[static_cast<std::size_t>(6 * n + 1)] - 1;
      // k1 is the first column of block jb. The step adds the size of the block just done before
      // jb moves on: sizes 3 and 4 give k1 = 1, 4, 8.
      for (std::int32_t jb = 1, k1 = 1; jb <= nb; k1 += f.keep[static_cast<std::size_t>(6 * n + 3 * jb - 1)], ++jb) {
        const std::int32_t nc = f.keep[static_cast<std::size_t>(6 * n + 3 * jb - 1)];
        // A negative entry marks a triangular block, which has no factors of its own to damage.
        if (f.keep[static_cast<std::size_t>(6 * n + 3 * jb)] < 0) continue;
        // Later blocks keep the start of their factors in this slot. For the first block the same
        // formula gives index 6n + 4, which holds the block count, so its start is taken as 1.
        const std::int32_t j1 = jb == 1 ? 1 : f.keep[static_cast<std::size_t>(6 * n + 1 + 3 * jb)];
        // Counted from one, the block's index list begins at ne + j1. Without the minus one this
        // zero-based index therefore names its second entry, the number of rows in the full part;
        // with ne = 100 and j1 = 1 that is irn[101].
        const std::size_t mfpos = static_cast<std::size_t>(ne + j1);  // irnf(2)
        if (f.irn[mfpos] <= 0) continue;
        ++full_parts;
        auto g = f;
        // A block of nc rows cannot have a full part of nc + 1.
        g.irn[mfpos] = nc + 1;
        EXPECT_EQ(ma48_factors_misfit(g.n, g.lunz, g.irn, g.keep), "full part");
        g = f;
        // The pointer of the block's last column, k1 + nc - 1, gives the end of the sparse factors
        // relative to the block, so the place after it holds the first row number of the full
        // part. Zero is no valid row, as rows count from one.
        const std::int32_t if1 = g.keep[static_cast<std::size_t>(2 * n + k1 + nc - 2)] + 1;
        g.irn[static_cast<std::size_t>(ne + j1 - 1 + if1 - 1)] = 0;
        EXPECT_EQ(ma48_factors_misfit(g.n, g.lunz, g.irn, g.keep), "full part");
      }
      // A keep array or factors cut short never pass.
      EXPECT_NE(ma48_factors_misfit(f.n, f.lunz, f.irn, std::span(f.keep).first(f.keep.size() - 1)), "");
    }
  }
  // Without this the test could pass with the inner damage checks hardly run, since blocks without
  // a full part are skipped.
  EXPECT_GT(full_parts, 5);
}

TEST_F(LuFileTest, DamagedFilesAreRefused) {
  // Real factors of N = 60 with a dense block (full part) and small blocks,
  // damaged in one place each.
  auto t = lu_test::random_system(30, 0.9, 1, 0, 0, 11);
  const auto small = lu_test::random_system(30, 0.05, 10, 0, 0, 12);
  t.m = t.n = 60;
  // The second system moves to rows and columns 31 to 60. The entry (1,45) added after it couples
  // the two halves in one direction only, so they do not merge into one block.
  for (std::int32_t k = 0; k < small.ne(); ++k) t.add(small.irn[k] + 30, small.jcn[k] + 30, small.a[k]);
  t.add(1, 45, 0.5f);
  const auto f = factors48(t, true);
  const std::int32_t n = f.n, nb = f.keep[static_cast<std::size_t>(6 * n + 4)];
  ASSERT_GT(nb, 1);
  // The first block with factors of its own, and a triangular one.
  std::int32_t general = 0, k1 = 1, general_k1 = 0;
  // Walks the block table as in the test above, keeping the number and first column of the first
  // block that is not triangular. general = 0 means none found yet, as blocks count from one.
  for (std::int32_t jb = 1; jb <= nb; ++jb) {
    if (general == 0 && f.keep[static_cast<std::size_t>(6 * n + 3 * jb)] >= 0) {
      general = jb;
      general_k1 = k1;
    }
    k1 += f.keep[static_cast<std::size_t>(6 * n + 3 * jb - 1)];
  }
  ASSERT_GT(general, 0);
  struct tc {
    const char* what;
    std::function<void(real48&)> damage;
    std::int32_t lhsnz_change;
    const char* status;
  };
  // Takes positions counted from one, as KEEP and IRN are numbered, while the plain subscripts
  // elsewhere count from zero.
  auto at = [](std::vector<std::int32_t>& v, std::int64_t p) -> std::int32_t& { return v[static_cast<std::size_t>(p - 1)]; };
  // With n = 60, KEEP(363) is the size of the first block and KEEP(365) the block count. A keep
  // array of 6N+4 entries ends just before that count, so it gets a message of its own, while one
  // entry too many or too few fails the length formula. The first block has no start slot, so
  // "factors start" damages its first column pointer instead. The last case leaves the file whole
  // and changes only what the caller expects.
  const tc cases[] = {
      {"row permutation", [&](real48& g) { at(g.keep, 2) = at(g.keep, 1); }, 0, "E-LU file damaged: permutations"},
      {"column permutation beyond N", [&](real48& g) { at(g.keep, n + 3) = n + 1; }, 0,
       "E-LU file damaged: permutations"},
      {"row index beyond N", [&](real48& g) { at(g.irn, 1) = n + 1; }, 0, "E-LU file damaged: matrix indices"},
      {"negative row index", [&](real48& g) { at(g.irn, 2) = -2; }, 0, "E-LU file damaged: matrix indices"},
      {"column pointers backwards", [&](real48& g) { at(g.keep, 4 * n + 3) = at(g.keep, 4 * n + 2) + 100000; }, 0,
       "E-LU file damaged: matrix pointers"},
      {"block order", [&](real48& g) { at(g.keep, 6 * n + 3) += 1; }, 0, "E-LU file damaged: block table"},
      {"factor pointer",
       [&](real48& g) { at(g.keep, 2 * n + general_k1 + 1) = g.lunz + 50; }, 0, "E-LU file damaged: block factors"},
      {"factors start", [&](real48& g) { if (general > 1) at(g.keep, 6 * n + 2 + 3 * general) = -4; else at(g.keep, 2 * n + general_k1) = -9; }, 0,
       "E-LU file damaged: block factors"},
      {"block count above N", [&](real48& g) { at(g.keep, 6 * n + 5) = n + 1; }, 0, "E-LU file damaged: block count"},
      {"keep one longer", [&](real48& g) { g.keep.push_back(1); }, 0, "NIKeep1Read /=  6*NENDOG+2+3*nblock"},
      {"keep one shorter", [&](real48& g) { g.keep.pop_back(); }, 0, "NIKeep1Read /=  6*NENDOG+2+3*nblock"},
      {"keep of 6N+4", [&](real48& g) { g.keep.resize(6 * n + 4); }, 0, "E-NIKeep1Read error"},
      {"other left-hand side", [](real48&) {}, 1, "E-LHSNZ mismatch on LU file"},
  };
  for (const std::string type : {"ha", "4b"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(type + " " + c.what);
      reset_run_state();
      real48 g = f;
      c.damage(g);
      create(type);
      std::string st = blank70();
      // Written by hand: the writer itself refuses some of these.
      const auto nk = static_cast<std::int32_t>(g.keep.size());
      if (type == "ha") {
        // In this layout each array is a header of its own, found by name.
        const std::vector<float> u(1, 0.1f);
        putrv(unit_, "UVAL", u, 1, 1, 1, 1, "", st);
        putrv(unit_, "MA48", g.a, g.lunz, 1, g.lunz, 1, "", st);
        putiv(unit_, "IR48", g.irn, g.lunz, 1, g.lunz, 1, "", st);
        putiv(unit_, "IK48", g.keep, nk, 1, nk, 1, "", st);
      } else {
        // Writes the bytes given as one record. The ASSERT leaves only the lambda, so a failed
        // write is reported but the case goes on.
        auto rec = [&](const void* p, std::size_t len) {
          std::vector<std::byte> b(len);
          std::memcpy(b.data(), p, len);
          ASSERT_EQ(fio::write_record(unit_, b), 0);
        };
        rec("MA48", 4);
        // The size record is eight bytes: four blanks, then the four bytes of the integer as they
        // lie in memory.
        char r[8] = {' ', ' ', ' ', ' '};
        std::memcpy(r + 4, &g.lunz, 4);
        rec(r, 8);
        wr1r1b(unit_, g.lunz, g.a, 1, g.lunz, 8000, "    ", st);
        wr1i1b(unit_, g.lunz, g.irn, 1, g.lunz, 8000, "    ", st);
        wr1i1b(unit_, nk, g.keep, 1, nk, 8000, "    ", st);
      }
      ASSERT_FALSE(termination::is_error(st)) << st;
      reopen();
      // Room for the largest keep array that n blocks could need, plus ten: 360 + 2 + 180 + 10 =
      // 552. Even the lengthened keep fits, so a refusal comes from the check and not from want of
      // room.
      room(static_cast<std::size_t>(g.lunz) + 10, 6 * n + 2 + 3 * n + 10, n);
      st = blank70();
      // f.lhsnz is what the factors really hold, so the left-hand side count disagrees only in the
      // case that adds one.
      const auto r = run_captured([&] { lf::lnrlu(unit_, n, in(true, 0, g.lhsnz + c.lhsnz_change), st); });
      EXPECT_TRUE(r.stopped) << r.out;
      // The status is padded with blanks, so only its beginning is compared.
      EXPECT_TRUE(st.starts_with(c.status)) << st;
      EXPECT_TRUE(guards_intact());
      close();
    }
  }
}

TEST_F(LuFileTest, ARandomDamageIsRefusedOrStaysInsideTheArrays) {
  // One word of a real decomposition changed at random: the check either
  // refuses it or the solves read nothing outside the arrays (under the
  // sanitizers a read outside them fails the test).
  auto t = lu_test::random_system(25, 0.9, 1, 0, 0, 21);
  const auto small = lu_test::random_system(40, 0.06, 8, 0, 0, 22);
  t.m = t.n = 65;
  // The second system is moved by 25, to rows and columns 26 to 65, next to the dense block of 25.
  for (std::int32_t k = 0; k < small.ne(); ++k) t.add(small.irn[k] + 25, small.jcn[k] + 25, small.a[k]);
  for (const bool own : {false, true}) {
    const auto f = factors48(t, own);
    ASSERT_EQ(ma48_factors_misfit(f.n, f.lunz, f.irn, f.keep), "");
    // Fixed seeds repeat the same damage from run to run, so a failing trial can be found again.
    std::mt19937 rng(own ? 5 : 6);
    std::int32_t refused = 0, solved = 0;
    for (int trial = 0; trial < 3000; ++trial) {
      real48 g = f;
      const bool in_keep = trial % 2 == 0;
      auto& v = in_keep ? g.keep : g.irn;
      const std::size_t pos = std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng);
      const std::int32_t old = v[pos];
      // Near misses, a changed sign, zero, one past each of the two limits, and a larger jump. An
      // old value of 10 may become 11, 9, -10, 0, 66, lunz + 1 or 37.
      const std::int32_t choices[] = {old + 1, old - 1, -old, 0, f.n + 1, f.lunz + 1, old * 3 + 7};
      v[pos] = choices[std::uniform_int_distribution<int>(0, 6)(rng)];
      if (!ma48_factors_misfit(g.n, g.lunz, g.irn, g.keep).empty()) {
        ++refused;
        continue;
      }
      // The solutions are ignored, since a changed word may well give wrong numbers; what counts
      // is that both directions stay inside the arrays.
      solve_exact(g, false);
      solve_exact(g, true);
      ++solved;
    }
    // Both outcomes must be common among the 3000 trials: a check that refused everything would
    // pass the loop as easily as one that refused nothing.
    EXPECT_GT(refused, 1000) << (own ? "own" : "classic");
    EXPECT_GT(solved, 100);
  }
}

TEST_F(LuFileTest, DamagedMa28FilesAreRefused) {
  // A 6 by 6 system in two blocks factorised by MA28A.
  const std::int32_t n = 6, licn = 80;
  std::vector<float> a(licn, 0.0f);
  std::vector<std::int32_t> irn(licn, 0), icn(licn, 0), ikeep(5 * n), iw(8 * n);
  std::vector<float> w(n);
  std::int32_t nz = 0;
  auto add = [&](std::int32_t i, std::int32_t j, float v) {
    a[static_cast<std::size_t>(nz)] = v;
    irn[static_cast<std::size_t>(nz)] = i;
    icn[static_cast<std::size_t>(nz)] = j;
    ++nz;
  };
  for (std::int32_t i = 1; i <= n; ++i) add(i, i, 5.0f + i);
  // Rows 1 to 3 form one cycle of dependence and rows 4 to 6 another, while (4,1) links them in
  // one direction only, which keeps them two blocks. With the six diagonal entries nz is 14.
  add(1, 2, 1.0f), add(2, 1, 1.5f), add(2, 3, -1.0f), add(3, 1, 2.0f), add(4, 5, 1.0f), add(5, 6, 1.0f),
      add(6, 4, 1.0f), add(4, 1, 0.5f);
  std::int32_t iflag = 0;
  std::string st = blank70();
  ma28ax(n, nz, a, licn, irn, licn, icn, 0.1f, ikeep, iw, w, iflag, st);
  ASSERT_EQ(iflag, 0);
  const std::int32_t idisp[2] = {ma28_data::vars().ma28g.idisp[0], ma28_data::vars().ma28g.idisp[1]};
  struct tc {
    const char* what;
    std::int32_t where;  // 0: icn(1), else ikeep(where)
    std::int32_t value;
    const char* status;
  };
  // ikeep[0] is the length of the first row in the factors, so one more than it is too long both
  // for the row itself and for its L part. With n = 6, position 7 is the first entry of the row
  // permutation and the value 7 is one past the last row.
  const tc cases[] = {
      {"row longer than the factors", 1, ikeep[0] + 1, "E-LU file damaged: keep array"},
      {"L part longer than its row", 3 * n + 1, ikeep[0] + 1, "E-LU file damaged: keep array"},
      {"row permutation beyond N", n + 1, n + 1, "E-LU file damaged: keep array"},
      {"column index beyond N", 0, n + 1, "E-LU file damaged: indices"},
  };
  for (const std::string type : {"ha", "4b"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(type + " " + c.what);
      reset_run_state();
      auto k = ikeep;
      auto ic = icn;
      // The factors begin at position idisp[0] counted from one, so this is the first column index
      // the reader has to check.
      if (c.where == 0) ic[static_cast<std::size_t>(idisp[0] - 1)] = c.value;
      else k[static_cast<std::size_t>(c.where - 1)] = c.value;
      create(type);
      // The writer takes this damage without an error, as the next check confirms, so no record
      // has to be put together by hand here.
      lf::lu_out out{false, 0.1f, n, {idisp[0], idisp[1]}, a, ic, {}, k, false, {}, {}};
      st = blank70();
      lf::lnwlu(unit_, type, out, st);
      ASSERT_FALSE(termination::is_error(st)) << st;
      reopen();
      room(licn, 5 * n, n);
      st = blank70();
      // The left-hand side begins past the room and nz is the true count, so the damaged word is
      // the only reason left to refuse.
      const auto r = run_captured([&] { lf::lnrlu(unit_, n, in(false, licn + 1, nz), st); });
      EXPECT_TRUE(r.stopped) << r.out;
      EXPECT_TRUE(st.starts_with(c.status)) << st;
      EXPECT_TRUE(guards_intact());
      close();
    }
  }
}

// The solve of all right-hand sides of a step (two subtotals, then the
// cumulative solution in column 1) with the MA48 factors held in a, irn and
// keep, as the own path's step solve calls it; the columns hold b negated.
std::vector<float> solve_step(std::int32_t n, std::span<float> a, std::span<std::int32_t> irn,
                              std::span<std::int32_t> keep, const std::vector<std::vector<float>>& b, bool scaleq,
                              std::span<const float> cscal, std::string& st) {
  std::int32_t nn = n;
  // The work arrays are sized here and by allsrw before anything uses them; q.wk below
  // dereferences them.
  mvinc5::all_sim1(nn, st);
  std::int32_t ns = 4 * n + 10;
  mvinc5::allsrw(ns, st);
  auto& mt = mvinc1::sim();
  mvinc1::allcvc(1, st);
  // One variable of type 'c' whose components end at n, so it covers the whole solution.
  mt.numcvc = 1;
  (*mt.endcmp)[0] = n;
  (*mt.cvctp)[0] = 'c';
  auto& mv = mvinc5::vars();
  float cntl[5];
  std::int32_t icntl[9], info[12] = {};
  float error[3] = {};
  ma48i(cntl, icntl);
  std::vector<std::int32_t> iww(static_cast<std::size_t>(n));
  std::vector<std::vector<float>> negated(3, std::vector<float>(static_cast<std::size_t>(n)));
  for (std::size_t c = 0; c < 3; ++c)
    for (std::int32_t i = 0; i < n; ++i) negated[c][static_cast<std::size_t>(i)] = -b[c][static_cast<std::size_t>(i)];
  // q.step refers to this object and cumcol() reads the answer from it, so it has to outlive the
  // solve.
  lu_test::solve_tables tables(n, negated);
  lu_solve::qgs1c_args q{.step = tables.step};
  q.f.use48 = true;
  // The length of the span is passed as the size of the factors, so both runs must hand over
  // arrays of exactly lunz entries to be solved alike.
  q.f.mmnz48 = static_cast<std::int32_t>(a.size());
  q.f.a = a.data();
  q.f.irn = irn.data();
  q.f.keep = keep.data();
  q.f.cntl = cntl;
  q.f.icntl = icntl;
  q.f.error = error;
  q.f.info = info;
  q.f.iww = iww.data();
  // The left-hand side is given through the same three arrays as the factors, because its entries
  // are stored ahead of them in a and irn.
  q.lhs.use48 = true;
  q.lhs.keep = keep;
  q.lhs.coefor = a;
  q.lhs.rowor = irn;
  std::vector<double> rd(static_cast<std::size_t>(n));
  q.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, rd, *mv.itrfar};
  q.scaleq = scaleq;
  q.cscal = cscal;
  const auto r = run_captured([&] { lu_solve::qgs1c(q, st); });
  EXPECT_FALSE(r.stopped) << r.out;
  return tables.cumcol();
}

TEST_F(LuFileTest, ARunThatUsesASavedDecompositionSolvesAsTheRunThatSavedIt) {
  // The first run factorises on the own path, solves its step and saves the
  // LU file with U; the second settles U from the file, reads the factors
  // into arrays sized by the file's own count and solves the same step.
  auto t = lu_test::random_system(90, 0.08, 6, 0, 0, 31);
  t.add(1, 2, 0.25f);  // a duplicate entry, summed by the analysis
  const std::int32_t n = t.n;
  std::vector<std::vector<float>> b(3, std::vector<float>(static_cast<std::size_t>(n)));
  std::mt19937 rng(32);
  std::uniform_real_distribution<float> u01(-1.0f, 1.0f);
  for (auto& col : b)
    for (auto& v : col) v = u01(rng);
  std::vector<float> rs(static_cast<std::size_t>(n)), cs(static_cast<std::size_t>(n));
  // With n = 90 the row factors run from 1 to 1.89 and the column factors from 2 down to 1.11:
  // none is zero and no two in a set are equal.
  for (std::int32_t i = 0; i < n; ++i) {
    rs[static_cast<std::size_t>(i)] = 1.0f + 0.01f * static_cast<float>(i);
    cs[static_cast<std::size_t>(i)] = 2.0f - 0.01f * static_cast<float>(i);
  }
  for (const std::string type : {"ha", "4b"}) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(type + (scaled ? " scaled" : ""));
      reset_run_state();
      // Made anew in each pass, because solve_step() takes the arrays as spans it may write to.
      auto f = factors48(t, true);
      std::string st = blank70();
      const auto first = solve_step(n, f.a, f.irn, f.keep, b, scaled, cs, st);
      create(type);
      lf::lu_out out{true, 0.37f, n, {0, f.lunz}, f.a, {}, f.irn, f.keep, scaled, rs, cs};
      lf::lnwlu(unit_, type, out, st);
      ASSERT_FALSE(termination::is_error(st)) << st;
      close();

      // Drops the tables of the first run, so the second has to get what it needs from the file.
      // The fixture still knows path and type, which reopen() uses.
      reset_run_state();  // a new run
      reopen();
      float u = 0.0f;
      st = blank70();
      auto r = run_captured([&] { lu_threshold::lnusp(true, unit_, u, krcm::store(), st); });
      ASSERT_FALSE(r.stopped) << r.out;
      // An exact comparison holds because the value is stored and read as a float, with no decimal
      // text between.
      EXPECT_EQ(u, 0.37f);
      EXPECT_NE(r.out.find("Value of U from old LU file is 0.37"), std::string::npos) << r.out;
      bool use48 = false;
      std::int32_t lunz = 0;
      // The size has to be known before the next lines, which make the factor arrays exactly that
      // long.
      lf::lnrnlu(unit_, use48, lunz, st);
      ASSERT_TRUE(use48);
      std::vector<float> a(static_cast<std::size_t>(lunz)), rs2(static_cast<std::size_t>(n)), cs2(static_cast<std::size_t>(n));
      // keep uses 6n + 2 + 3nb entries and nb is at most n, so 9n + 2 would do: 812 of the 907
      // given here for n = 90.
      std::vector<std::int32_t> irn(static_cast<std::size_t>(lunz)), keep(10 * static_cast<std::size_t>(n) + 7);
      lf::lu_in in{a, {}, irn, keep, rs2, cs2, 0, f.lhsnz};
      lf::lu_read got;
      r = run_captured([&] { got = lf::lnrlu(unit_, n, in, st); });
      ASSERT_FALSE(r.stopped) << r.out << st;
      EXPECT_EQ(got.scaleq, scaled);
      // The scaling flag and column factors come from the file, not from the first run's
      // variables, so an error in storing them would change the solution.
      const auto second = solve_step(n, a, irn, keep, b, got.scaleq, cs2, st);
      // Every column, bit for bit (the accuracy of the first run's solve is
      // the business of the solve's own tests).
      EXPECT_EQ(second, first);
      close();
    }
  }
}

TEST_F(LuFileTest, AThresholdOutsideItsRangeOnAnOldFileIsMovedWithAWarning) {
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    reset_run_state();
    create(type);
    std::string st = blank70();
    const std::vector<float> a(4, 1.0f);
    const std::vector<std::int32_t> irn(4, 1), keep(40, 1);
    // Only U is needed: the package's records may follow or not.
    if (type == "ha") {
      const std::vector<float> u(1, 0.005f);
      putrv(unit_, "UVAL", u, 1, 1, 1, 1, "", st);
    } else {
      std::vector<std::byte> b(4);
      std::memcpy(b.data(), "UVAL", 4);
      ASSERT_EQ(fio::write_record(unit_, b), 0);
      // The same record form as for a size: four blanks, then the four bytes of the value, here a
      // float.
      char r[8] = {' ', ' ', ' ', ' '};
      const float u = 0.005f;
      std::memcpy(r + 4, &u, 4);
      b.assign(8, std::byte{0});
      std::memcpy(b.data(), r, 8);
      ASSERT_EQ(fio::write_record(unit_, b), 0);
    }
    reopen();
    float u = 0.0f;
    const auto r = run_captured([&] { lu_threshold::lnusp(true, unit_, u, krcm::store(), st); });
    ASSERT_FALSE(r.stopped) << r.out;
    // 0.005 lies below the lower limit, so U is moved up to 0.01 and the run goes on, with a
    // printed warning and a status that begins with W rather than E.
    EXPECT_EQ(u, 0.01f);
    EXPECT_NE(r.out.find("Value of U from old LU file is"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("%%WARNING:  value of U must be between 0.01 and one."), std::string::npos) << r.out;
    EXPECT_EQ(st.substr(0, 32), "W-U must be between 0.01 and one");
    close();
  }
}

TEST_F(LuFileTest, WriterRefusesFactorsBeyondTheirArrays) {
  create("ha");
  const std::vector<float> a(4, 1.0f);
  // irn is one entry shorter than the four the factors claim. keep is long enough: every entry is
  // 1, so the block count reads as 1 and 18 + 2 + 3 = 23 of its 40 entries are needed.
  const std::vector<std::int32_t> irn(3, 1), keep(40, 1);
  std::string st = blank70();
  lf::lu_out out{true, 0.1f, 3, {0, 4}, a, {}, irn, keep, false, {}, {}};
  const auto r = run_captured([&] { lf::lnwlu(unit_, "ha", out, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st.starts_with("E-LUNZ,DimA,DimIRN error")) << st;
  close();
}

}  // namespace
