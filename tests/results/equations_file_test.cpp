// The Equations file: the matrix and the equation-block headers written in
// both layouts and read back by rdeq4 as the same matrix, pointers shifted
// for a later start position, and the refusals of a damaged file (counts
// that differ, a row out of range, a column pointer out of order, no room
// for the end pointer).
#include "results/equations_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/variable_headers.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using name15 = fixed_text::text<15>;
namespace ef = equations_file;

// Three rows, four columns (two variables of 1 and 3 components); the third
// column is empty.
//   col 1: rows 1, 3    col 2: row 2    col 3: -    col 4: rows 1, 2, 3
const std::vector<float> vals = {1.5f, -2.0f, 0.0f, 4.25f, 1e-6f, -7.0f};
const std::vector<std::int32_t> rows = {1, 3, 2, 1, 2, 3};
const std::vector<std::int32_t> cptr = {1, 3, 4, 4};
const std::vector<name15> vars = {"p_X", "qo"};
const std::vector<std::int32_t> ncp = {1, 3};

class EquationsFileTest : public test_support::unit_pool_fixture {
 protected:
  void create(const std::string& type) {
    path_ = dir.file("model." + type);
    if (type == "ha") {
      har_test::open_har(unit_, path_, true);
    } else {
      fio::open_spec spec;
      spec.name = path_;
      spec.status = fio::file_status::replace;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(unit_, spec), 0) << fio::last_message(unit_);
    }
    std::string st = blank70();
    std::string wt = type;
    krflwt("wr", unit_, wt, st);
  }
  void reopen(const std::string& type) {
    if (type == "ha") {
      har_test::close_har(unit_);
      har_test::open_har(unit_, path_, false);
      return;
    }
    fio::close(unit_);
    fio::open_spec spec;
    spec.name = path_;
    spec.status = fio::file_status::old;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit_, spec), 0) << fio::last_message(unit_);
  }
  void close(const std::string& type) {
    if (type == "ha") har_test::close_har(unit_);
    else fio::close(unit_);
  }
  // The matrix part of a file written header by header, apart from wreq4,
  // so that a damaged file can be made.
  void write_by_hand(const std::string& type, std::int32_t nrow, const std::vector<float>& a,
                     const std::vector<std::int32_t>& irn, const std::vector<std::int32_t>& cp) {
    std::string st = blank70();
    // The run's widths of the model name and identifier: 8 and 60.
    wmodel(unit_, type, fixed_text::pad("tiny", 8), 2, fixed_text::pad("test model", 60), st);
    wrvars(unit_, type, 'c', 2, vars, ncp, st);
    const auto na = static_cast<std::int32_t>(a.size()), ni = static_cast<std::int32_t>(irn.size()),
               nc = static_cast<std::int32_t>(cp.size());
    if (type == "ha") {
      const std::vector<std::int32_t> n1 = {nrow};
      putiv(unit_, "NROW", n1, 1, 1, 1, 1, "", st);
      putrv(unit_, "NONZ", a, na, 1, na, 1, "", st);
      putiv(unit_, "RPOS", irn, ni, 1, ni, 1, "", st);
      putiv(unit_, "CPTR", cp, nc, 1, nc, 1, "", st);
    } else {
      auto rec = [&](const void* p, std::size_t n) {
        std::vector<std::byte> b(n);
        std::memcpy(b.data(), p, n);
        ASSERT_EQ(fio::write_record(unit_, b), 0);
      };
      rec("NROW", 4);
      char nr[8] = {' ', ' ', ' ', ' '};
      std::memcpy(nr + 4, &nrow, 4);
      rec(nr, 8);
      rec("NONZ", 4);
      wr1r1b(unit_, na, a, 1, na, 8000, "    ", st);
      rec("RPOS", 4);
      wr1i1b(unit_, ni, irn, 1, ni, 8000, "    ", st);
      rec("CPTR", 4);
      wr1i1b(unit_, nc, cp, 1, nc, 8000, "    ", st);
    }
    ASSERT_FALSE(termination::is_error(st)) << st;
  }
  // rdeq4 into arrays of the given sizes (filled with -9), from entst/ptrst.
  test_support::run_result read(std::size_t room_a, std::size_t room_c, std::int32_t entst = 1,
                                std::int32_t ptrst = 1) {
    a_.assign(room_a, -9.0f);
    irn_.assign(room_a, -9);
    colptr_.assign(room_c, -9);
    var_.assign(4, name15{});
    ncomp_.assign(4, -9);
    st_ = blank70();
    return run_captured([&] {
      out_ = ef::rdeq4(unit_, {var_, ncomp_, 10, a_, irn_, colptr_, entst, ptrst}, st_);
    });
  }

  const std::int32_t unit_ = 1043;
  std::string path_, st_;
  std::vector<float> a_;
  std::vector<std::int32_t> irn_, colptr_, ncomp_;
  std::vector<name15> var_;
  ef::matrix_out out_;
};

TEST_F(EquationsFileTest, MatrixReadsBackTheSameInBothLayouts) {
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    create(type);
    std::string st = blank70();
    const std::vector<fixed_text::text<20>> eqnam = {"E_one", "E_two"};
    const std::vector<fixed_text::text<80>> eqlb = {"first block", "second"};
    const std::vector<std::int32_t> eqsz = {2, 1}, eqnind = {1, 0}, eqstn = {4};
    auto w = run_captured([&] {
      ef::wreqi(unit_, type, 2, eqnam, eqsz, eqnind, eqstn, eqlb, st);
      ef::wreq4(unit_, type, "tiny", 2, "test model", 2, vars, ncp, {3, 6, vals, rows, 4, cptr}, st);
    });
    ASSERT_FALSE(w.stopped) << w.out;
    reopen(type);

    // From position 1, and from entries at 3 and pointers at 2: the same
    // matrix, the pointers shifted by 2.
    for (const auto& [entst, ptrst] : {std::pair{1, 1}, std::pair{3, 2}}) {
      const auto r = read(10, 8, entst, ptrst);
      ASSERT_FALSE(r.stopped) << r.out << st_;
      EXPECT_NE(r.out.find(" The model has 4 variables and 3 equations."), std::string::npos) << r.out;
      EXPECT_EQ(out_.nequat, 3);
      EXPECT_EQ(out_.totnz, 6);
      EXPECT_EQ(out_.totnum, 4);
      EXPECT_EQ(out_.nvar, 2);
      EXPECT_EQ(fixed_text::trim_right(out_.model.view()), "tiny");
      EXPECT_EQ(var_[1], vars[1]);
      EXPECT_EQ(ncomp_[1], 3);
      const auto e0 = static_cast<std::size_t>(entst - 1), p0 = static_cast<std::size_t>(ptrst - 1);
      for (std::size_t k = 0; k < vals.size(); ++k) {
        EXPECT_EQ(a_[e0 + k], vals[k]);
        EXPECT_EQ(irn_[e0 + k], rows[k]);
      }
      for (std::size_t k = 0; k < cptr.size(); ++k) EXPECT_EQ(colptr_[p0 + k], cptr[k] + entst - 1);
      EXPECT_EQ(colptr_[p0 + 4], 7 + entst - 1);  // the end pointer
      if (entst > 1) {
        EXPECT_EQ(a_[0], -9.0f);
        EXPECT_EQ(colptr_[0], -9);
      }
    }
    // The block headers are where a reader finds them.
    std::string t(4, ' ');
    bool found = false;
    std::int32_t n = 0;
    st = blank70();
    rhmdv2(unit_, type, "EQAR", true, found, n, st);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, 1);
    close(type);
  }
}

TEST_F(EquationsFileTest, DamagedFilesAreRefused) {
  struct tc {
    const char* what;
    std::int32_t nrow;
    std::vector<float> a;
    std::vector<std::int32_t> irn, cp;
    std::size_t room_c;
    const char* status;
    const char* line;
  };
  const tc cases[] = {
      {"counts differ", 3, {1, 2, 3, 4, 5, 6}, {1, 3, 2, 1, 2}, {1, 3, 4, 4}, 8, "E--TYPE: 2  POSITION: 120", nullptr},
      {"row 0", 3, vals, {1, 3, 2, 0, 2, 3}, cptr, 8, "E--TYPE: 2",
       " When I = 4 IRN(I) = 0 but number of equations is 3."},
      {"row above NROW", 3, vals, {1, 3, 2, 1, 4, 3}, cptr, 8, "E--TYPE: 2",
       " When I = 5 IRN(I) = 4 but number of equations is 3."},
      {"pointer out of order", 3, vals, rows, {1, 4, 3, 4}, 8, "E--TYPE: 2",
       " When I = 2 COLPTR(I) = 4 but COLPTR(I+1) = 3."},
      {"pointer 0", 3, vals, rows, {0, 3, 4, 4}, 8, "E--TYPE: 2", nullptr},
      {"no room for the end pointer", 3, vals, rows, cptr, 4, "E-MMTCOL too small", nullptr},
      {"too many rows", 11, vals, rows, cptr, 8, "E-MMTOTE too small", nullptr},
  };
  for (const std::string type : {"ha", "4b"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(type + " " + c.what);
      reset_run_state();
      create(type);
      write_by_hand(type, c.nrow, c.a, c.irn, c.cp);
      reopen(type);
      // The pointer room ends at room_c; the entries past it must stay untouched.
      const std::size_t guard = 2;
      a_.assign(10, -9.0f);
      irn_.assign(10, -9);
      var_.assign(4, name15{});
      ncomp_.assign(4, -9);
      colptr_.assign(c.room_c + guard, -9);
      std::span<std::int32_t> cp(colptr_.data(), c.room_c);
      st_ = blank70();
      const auto r2 = run_captured([&] { out_ = ef::rdeq4(unit_, {var_, ncomp_, 10, a_, irn_, cp, 1, 1}, st_); });
      EXPECT_TRUE(r2.stopped) << r2.out;
      EXPECT_TRUE(st_.starts_with(c.status)) << st_;
      if (c.line) {
        EXPECT_NE(r2.out.find(c.line), std::string::npos) << r2.out;
      }
      for (std::size_t k = c.room_c; k < colptr_.size(); ++k) EXPECT_EQ(colptr_[k], -9) << k;
      close(type);
    }
  }
}

// The counts of a whole Equations file, in its order: the sets (REG, COM,
// and TRAD in COM, 7 elements), the variables' arguments, the equation
// blocks, the subsets, the identity, the variables and the matrix. A file of
// the older layout may lack the equation blocks; one of the "ha" layout may
// not.
TEST_F(EquationsFileTest, CountsOfAWholeFile) {
  using text12 = fixed_text::text<12>;
  using text80 = fixed_text::text<80>;
  const std::vector<text12> stnam = {"REG", "COM", "TRAD"}, stel = {"n", "s", "f", "m", "v", "f", "m"};
  const std::vector<text80> stlb = {"regions", "goods", "traded"}, vclb = {"price", "output"};
  const std::vector<std::int32_t> ssz = {2, 3, 2}, elad = {1, 3, 6}, vcnind = {0, 2}, vcstn = {1, 2};
  const std::vector<std::int32_t> ssltsn = {3}, ssbgsn = {2}, ssios = {0}, ssmpst = {1, 3}, ssmp = {1, 2};
  const std::vector<char> stelst = {'k', 'k', 'k'}, post = {'n', 'n', 'n'}, sttp = {'n', 'n', 'n'}, sspost = {'n'};
  for (const std::string type : {"ha", "4b"}) {
    for (const bool blocks : {true, false}) {
      SCOPED_TRACE(type + (blocks ? " with blocks" : " without blocks"));
      // One file of either layout carries Header Array headers (STEL, ELAD
      // in "4b") and the layout's records, as the run opens it.
      path_ = dir.file("whole." + type);
      har_test::open_har(unit_, path_, true);
      std::string st = blank70();
      std::string wt = type;
      krflwt("wr", unit_, wt, st);
      auto w = run_captured([&] {
        wrsts(unit_, type, 3, 3, stnam, ssz, stlb, true, true, 3, post, st);
        wrstel(unit_, type, 3, 3, ssz, stelst, 7, stel, true, true, 3, post, true, elad, ssz, st);
        wrvcal(unit_, type, 'c', 2, vcnind, 2, vcstn, vclb, st);
        if (blocks) {
          const std::vector<fixed_text::text<20>> eqnam = {"E_one", "E_two"};
          const std::vector<text80> eqlb = {"first block", "second"};
          const std::vector<std::int32_t> eqsz = {2, 1}, eqnind = {1, 1}, eqstn = {1, 3};
          ef::wreqi(unit_, type, 2, eqnam, eqsz, eqnind, eqstn, eqlb, st);
        }
        wrssmp(unit_, type, 1, 1, ssltsn, ssbgsn, ssios, ssmpst, 3, 3, sttp, ssz, 2, 2, ssmp, true, true, 3, post, 1,
               sspost, st);
        ef::wreq4(unit_, type, "tiny", 2, "test model", 2, vars, ncp, {3, 6, vals, rows, 4, cptr}, st);
      });
      ASSERT_FALSE(w.stopped) << w.out;
      har_test::close_har(unit_);
      har_test::open_har(unit_, path_, false);
      ef::file_counts c;
      st = blank70();
      const auto r = run_captured([&] { ef::rdneq(unit_, false, "  ", c, st); });
      if (!blocks && type == "ha") {
        EXPECT_TRUE(r.stopped);
        EXPECT_NE(r.out.find("E-Header not found"), std::string::npos) << r.out;
        har_test::close_har(unit_);
        continue;
      }
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(c.nvar, 2);
      EXPECT_EQ(c.maxncp, 3);
      EXPECT_TRUE(c.stav);
      EXPECT_EQ(c.numst, 3);
      EXPECT_TRUE(c.stelav);
      EXPECT_EQ(c.numstel, 7);
      EXPECT_TRUE(c.vcalav);
      EXPECT_EQ(c.nvarstn, 2);
      EXPECT_TRUE(c.ssinav);
      EXPECT_EQ(c.numss, 1);
      EXPECT_EQ(c.nssmp, 2);
      EXPECT_EQ(c.nequat, 3);
      EXPECT_EQ(c.eqnz, 6);
      EXPECT_EQ(c.numcol, 4);
      EXPECT_EQ(c.numeq, blocks ? 2 : -1);
      EXPECT_EQ(c.neqstn, blocks ? 2 : 0);
      EXPECT_EQ(c.eqalav, blocks);
      har_test::close_har(unit_);
    }
  }
  // Another layout is refused.
  create("ha");
  ef::file_counts c;
  std::string st = blank70();
  const auto r = run_captured([&] { ef::rdneqsl(unit_, true, "xx", c, st); });
  EXPECT_NE(r.out.find("E-Unexpected ThisReadType:xx"), std::string::npos) << r.out;
  close("ha");
}

}  // namespace
