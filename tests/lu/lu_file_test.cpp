// The LU file: real MA48 and MA28 factors written in both layouts read back
// as identical arrays (and the MA48 ones still solve the system), the
// package and size told without reading, scaling factors only when scaled,
// and the refusals of a damaged or foreign file, which never store past the
// caller's arrays.
#include "lu/lu_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "lu/lu_test_support.h"
#include "lu/ma28.h"
#include "lu/ma28_data.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
namespace lf = lu_file;

constexpr std::int32_t guard = 3;  // entries past the room given, which must stay untouched

class LuFileTest : public test_support::unit_pool_fixture {
 protected:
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
    a_.assign(nfac + guard, -7.0f);
    idx_.assign(nfac + guard, -7);
    keep_.assign(nkeep + guard, -7);
    rs_.assign(nscal + guard, -7.0f);
    cs_.assign(nscal + guard, -7.0f);
    nfac_ = nfac;
    nkeep_ = nkeep;
    nscal_ = nscal;
  }
  lf::lu_in in(bool use48, std::int32_t lhscst, std::int32_t lhsnz) {
    std::span<float> a(a_.data(), nfac_);
    std::span<std::int32_t> idx(idx_.data(), nfac_);
    return {a,   use48 ? std::span<std::int32_t>() : idx, use48 ? idx : std::span<std::int32_t>(),
            std::span<std::int32_t>(keep_.data(), nkeep_), std::span<float>(rs_.data(), nscal_),
            std::span<float>(cs_.data(), nscal_), lhscst, lhsnz};
  }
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
  const std::int32_t n = 12, lunz = s.info_b[3];
  const std::int32_t nb = s.keep[6 * n + 4];
  const std::int32_t nkeep = 6 * n + 2 + 3 * nb;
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

      bool use48 = false;
      std::int32_t size = 0;
      lf::lnrnlu(unit_, use48, size, st);
      EXPECT_TRUE(use48);
      EXPECT_EQ(size, lunz);

      room(static_cast<std::size_t>(lunz) + 5, static_cast<std::size_t>(nkeep) + 10, 12);
      lf::lu_read r;
      auto rd = run_captured([&] { r = lf::lnrlu(unit_, n, in(true, 0, t.ne()), st); });
      ASSERT_FALSE(rd.stopped) << rd.out << st;
      EXPECT_TRUE(r.use48);
      EXPECT_EQ(r.scaleq, scaled);
      EXPECT_EQ(r.idisp[1], lunz);
      EXPECT_NE(rd.out.find("(Old LU decomposition read.)"), std::string::npos);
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
      back.la = s.la;
      back.a.assign(static_cast<std::size_t>(s.la), 0.0f);
      back.irn.assign(static_cast<std::size_t>(s.la), 0);
      std::copy(a_.begin(), a_.begin() + lunz, back.a.begin());
      std::copy(idx_.begin(), idx_.begin() + lunz, back.irn.begin());
      std::copy(keep_.begin(), keep_.begin() + nkeep, back.keep.begin());
      std::vector<float> b(12);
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
  ma28ax(n, nz, a, licn, irn, licn, icn, 0.1f, ikeep, iw, w, iflag, st);
  ASSERT_EQ(iflag, 0);
  const std::int32_t idisp[2] = {ma28_data::vars().ma28g.idisp[0], ma28_data::vars().ma28g.idisp[1]};
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    create(type);
    lf::lu_out out{false, 0.1f, n, {idisp[0], idisp[1]}, a, icn, {}, ikeep, false, {}, {}};
    auto wr = run_captured([&] { lf::lnwlu(unit_, type, out, st); });
    ASSERT_FALSE(wr.stopped) << wr.out << st;
    reopen();
    bool use48 = true;
    std::int32_t size = 0;
    lf::lnrnlu(unit_, use48, size, st);
    EXPECT_FALSE(use48);
    EXPECT_EQ(size, idisp[1]);
    room(licn, 5 * n, n);
    lf::lu_read r;
    auto rd = run_captured([&] { r = lf::lnrlu(unit_, n, in(false, licn + 1, nz), st); });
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
      rd = run_captured([&] { lf::lnrlu(unit_, n, in(false, idisp[1], nz), st); });
      EXPECT_TRUE(rd.stopped);
      EXPECT_NE(rd.out.find("MMNZ1"), std::string::npos) << rd.out;
      EXPECT_TRUE(guards_intact());
    }
    close();
  }
}

TEST_F(LuFileTest, DamagedFilesAreRefused) {
  // A synthetic MA48 decomposition of N = 3 with one block: permutations in
  // the first 2N keep entries, ikeep1(6N+2) = lhsnz + 1, NB at 6N+5.
  const std::int32_t n = 3, nb = 1, lunz = 4;
  auto good_keep = [&] {
    std::vector<std::int32_t> k(6 * n + 2 + 3 * nb, 1);
    for (int i = 0; i < n; ++i) {
      k[i] = n - i;
      k[n + i] = i + 1;
    }
    k[6 * n + 1] = 5 + 1;
    k[6 * n + 4] = nb;
    return k;
  };
  const std::vector<float> a = {1, 2, 3, 4};
  const std::vector<std::int32_t> good_irn = {1, 2, 3, 1};
  struct tc {
    const char* what;
    std::vector<std::int32_t> keep, irn;
    bool by_hand;  // a keep array that the writer itself refuses
    std::int32_t lhsnz;
    const char* status;
  };
  auto bad_perm = good_keep();
  bad_perm[1] = bad_perm[0];
  auto bad_nb = good_keep();
  bad_nb[6 * n + 4] = n + 1;
  auto longer = good_keep();
  longer.push_back(1);
  const tc cases[] = {
      {"row permutation", bad_perm, good_irn, false, 5, "E-LU file damaged: permutations"},
      {"index out of range", good_keep(), {1, 2, 4, 1}, false, 5, "E-LU file damaged: indices"},
      {"negative index", good_keep(), {1, -2, 3, 1}, false, 5, "E-LU file damaged: indices"},
      {"block count above N", bad_nb, good_irn, true, 5, "E-LU file damaged: block count"},
      {"keep one longer", longer, good_irn, true, 5, "NIKeep1Read /=  6*NENDOG+2+3*nblock"},
      {"other left-hand side", good_keep(), good_irn, false, 6, "E-LHSNZ mismatch on LU file"},
  };
  for (const std::string type : {"ha", "4b"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(type + " " + c.what);
      reset_run_state();
      create(type);
      std::string st = blank70();
      if (!c.by_hand) {
        lf::lu_out out{true, 0.1f, n, {0, lunz}, a, {}, c.irn, c.keep, false, {}, {}};
        lf::lnwlu(unit_, type, out, st);
      } else if (type == "ha") {
        const std::vector<float> u(1, 0.1f);
        const auto nk = static_cast<std::int32_t>(c.keep.size());
        putrv(unit_, "UVAL", u, 1, 1, 1, 1, "", st);
        putrv(unit_, "MA48", a, lunz, 1, lunz, 1, "", st);
        putiv(unit_, "IR48", c.irn, lunz, 1, lunz, 1, "", st);
        putiv(unit_, "IK48", c.keep, nk, 1, nk, 1, "", st);
      } else {
        auto rec = [&](const void* p, std::size_t len) {
          std::vector<std::byte> b(len);
          std::memcpy(b.data(), p, len);
          ASSERT_EQ(fio::write_record(unit_, b), 0);
        };
        rec("MA48", 4);
        char r[8] = {' ', ' ', ' ', ' '};
        std::memcpy(r + 4, &lunz, 4);
        rec(r, 8);
        const auto nk = static_cast<std::int32_t>(c.keep.size());
        wr1r1b(unit_, lunz, a, 1, lunz, 8000, "    ", st);
        wr1i1b(unit_, lunz, c.irn, 1, lunz, 8000, "    ", st);
        wr1i1b(unit_, nk, c.keep, 1, nk, 8000, "    ", st);
      }
      ASSERT_FALSE(st.starts_with("E")) << st;
      reopen();
      room(10, 40, n);
      st = blank70();
      const auto r = run_captured([&] { lf::lnrlu(unit_, n, in(true, 0, c.lhsnz), st); });
      EXPECT_TRUE(r.stopped) << r.out;
      EXPECT_TRUE(st.starts_with(c.status)) << st;
      EXPECT_TRUE(guards_intact());
      close();
    }
  }
}

TEST_F(LuFileTest, WriterRefusesFactorsBeyondTheirArrays) {
  create("ha");
  const std::vector<float> a(4, 1.0f);
  const std::vector<std::int32_t> irn(3, 1), keep(40, 1);
  std::string st = blank70();
  lf::lu_out out{true, 0.1f, 3, {0, 4}, a, {}, irn, keep, false, {}, {}};
  const auto r = run_captured([&] { lf::lnwlu(unit_, "ha", out, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(st.starts_with("E-LUNZ,DimA,DimIRN error")) << st;
  close();
}

}  // namespace
