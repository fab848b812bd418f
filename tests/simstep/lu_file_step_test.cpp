// The LU files of a step: an old file of the other package is refused with
// its advice, the scaling of the old file is found in either layout (RSCL in
// a Header Array file, SCAL in the older one) and adopted, a file too large
// for the store asks for the sizes of a redo, and a file that fits is read
// into the store and closed.
#include "simstep/lu_file_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/seq_layout.h"
#include "lu/lu_file.h"
#include "simstep/step_records.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
namespace ls = lu_file_step;

class LuFileStepTest : public test_support::unit_pool_fixture {
 protected:
  // An old LU file of the layout holding a small synthetic decomposition of
  // N = 3 (MA48: one block, lhsnz 3, 4 factor entries; MA28: 4 entries).
  void make(const std::string& type, bool use48, bool scaled) {
    type_ = type;
    path_ = dir.file("old.lu4");
    // A unit of the pool, as the run's LU file has: closing gives it back.
    unit_ = take_unit();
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
    // A diagonal matrix as MA48 keeps it: permutations, column pointers of
    // its 3 entries (all inside the one triangular block of order 3), the
    // block table; ikeep1(6N+2) = lhsnz + 1.
    keep48_ = {3, 2, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 3, -1, 1};
    keep28_ = {1, 1, 2, 2, 1, 3, 1, 2, 3, 0, 0, 0, 0, 0, 0};
    lu_file::lu_out out{use48, 0.2f, 3, {1, 4}, a_, icn_, irn_, use48 ? keep48_ : keep28_, scaled, rs_, rs_};
    lu_file::lnwlu(unit_, type, out, st);
    ASSERT_FALSE(termination::is_error(st)) << st;
    if (type == "ha") {
      har_test::close_har(unit_);
      har_test::open_har(unit_, path_, false);
    } else {
      fio::close(unit_);
      fio::open_spec spec;
      spec.name = path_;
      spec.status = fio::file_status::old;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(unit_, spec), 0);
    }
  }
  // A fresh run with its unit pool.
  void fresh_run() {
    reset_run_state();
    std::int32_t u = 0;
    std::string st = blank70();
    krunit("begin", u, st);
  }
  void close() {
    if (fio::is_open(unit_)) {
      if (type_ == "ha") har_test::close_har(unit_);
      else fio::close(unit_);
    }
  }
  std::int32_t unit_ = 0;
  std::string type_, path_;
  std::vector<float> a_ = {1, 2, 3, 4}, rs_ = {1, 2, 3};
  std::vector<std::int32_t> irn_ = {1, 2, 3, 1}, icn_ = {1, 2, 3, 2}, keep48_, keep28_;
  std::string st_ = blank70();
};

TEST_F(LuFileStepTest, OldFileCheckInBothLayouts) {
  struct tc {
    bool file48, step48, file_scaled, step_scaled;
    const char* line;
    const char* status;
  };
  const tc cases[] = {
      {true, false, false, false, " %% Old LU file comes from MA48. So please remove",
       "E-LU from MA48 but asked to use MA28"},
      {false, true, false, false, " %% Old LU file comes from MA28. So please add", "E-LU from MA28 but asked to use MA48"},
      {true, true, true, false, " (Will scale the equations since this was done when producing the LU file.)", nullptr},
      {false, false, false, true, " (Will not scale the equations since this happened when producing the LU file.)",
       nullptr},
      {true, true, true, true, nullptr, nullptr},
  };
  for (const std::string type : {"ha", "4b"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(type + " " + std::to_string(c.file48) + std::to_string(c.step48) + std::to_string(c.file_scaled));
      fresh_run();
      make(type, c.file48, c.file_scaled);
      bool scaleq = c.step_scaled;
      st_ = blank70();
      const auto r = run_captured([&] { ls::check_old_lu(unit_, c.step48, scaleq, st_); });
      EXPECT_EQ(r.stopped, c.status != nullptr) << r.out;
      if (c.line) {
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
      }
      if (c.status) {
        EXPECT_TRUE(st_.starts_with(c.status)) << st_;
      } else {
        EXPECT_EQ(scaleq, c.file_scaled);
      }
      close();
    }
  }
}

TEST_F(LuFileStepTest, OldFileReadOrRedo) {
  for (const std::string type : {"ha", "4b"}) {
    SCOPED_TRACE(type);
    fresh_run();
    make(type, true, true);
    std::vector<float> a(10, -1), rs(3, -1), cs(3, -1);
    std::vector<std::int32_t> r(10, -1), c(10, -1), k(40, -1);
    bool luop = true, savelu = false, uselu = false, reuslu = false;
    ls::lu_flags f{luop, savelu, uselu, reuslu};
    ls::step_at at;
    at.scaleq = true;
    at.rupiv = false;
    // A store of 3: too small for the 4 factor entries.
    ls::lu_store small{a, r, c, k, rs, cs, 3, 3, 3, 1, 1, 3, {0, 0}};
    st_ = blank70();
    EXPECT_EQ(ls::read_old_lu(unit_, 0, 3, at, small, f, st_), ls::read_outcome::grow_and_redo);
    EXPECT_EQ(nwnz::vars().nwmnz, 4);
    EXPECT_EQ(nwnz::vars().nwmnz1, 4);
    EXPECT_FALSE(uselu);
    EXPECT_EQ(a[0], -1.0f);

    // Debug option 129 forces a redo on the first allocation only.
    qgdebg::set(qgdebg::force_lu_reallocation, 1);
    ls::lu_store fits{a, r, c, k, rs, cs, 10, 10, 10, 1, 1, 3, {0, 0}};
    EXPECT_EQ(ls::read_old_lu(unit_, 0, 3, at, fits, f, st_), ls::read_outcome::grow_and_redo);
    at.numnwalnz = 2;
    const auto out = run_captured([&] { EXPECT_EQ(ls::read_old_lu(unit_, 0, 3, at, fits, f, st_), ls::read_outcome::read); });
    ASSERT_FALSE(out.stopped) << out.out << st_;
    EXPECT_TRUE(uselu);
    EXPECT_FALSE(luop);  // closed after the first step without automatic accuracy
    EXPECT_FALSE(fio::is_open(unit_));
    EXPECT_EQ(fits.idisp[1], 4);
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 4), a_);
    EXPECT_EQ(rs, rs_);
  }
}

}  // namespace
