// A servant's closure and shocks, read back from the file its master writes
// for it: the three component lists in the older layout, the shock values
// after "SHOC" and U after "UVAL".
#include "closure/servant_closure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har_array/seq_layout.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace {

using test_support::run_captured;

constexpr std::int32_t unit = 9161;

// The condensed system p (2 components), x (3), t (1); p exogenous and
// shocked by 4 and 5, x 2 exogenous and shocked by 6, t endogenous.
class ServantClosureTest : public ::testing::Test {
 protected:
  // Prepares the global tables that qgresl fills: three variables with 2 + 3 + 1 = 6 components,
  // and -1 in the lists and totals so that anything left unread shows up in the checks.
  void SetUp() override {
    reset_run_state();
    auto& c = mvinc1::sim();
    c.numcvc = 3;
    c.cvcncp = std::vector<std::int32_t>{2, 3, 1};
    c.excmp = std::vector<std::int32_t>(3, -1);
    c.endcmp = std::vector<std::int32_t>(3, -1);
    c.shcomp = std::vector<std::int32_t>(3, -1);
    auto& m = mvinc5::vars();
    m.mmlist = 6;
    m.exlst = std::vector<std::int32_t>(6, -1);
    m.endlst = std::vector<std::int32_t>(6, -1);
    m.shlst = std::vector<std::int32_t>(6, -1);
    m.mmshk = 6;
    m.shock = std::vector<float>(6, -1.0f);
    m.texlst = m.tndlst = m.tshlst = m.tshock = -1;
    path = dir.file("servant-output.swk");
  }
  void TearDown() override {
    // A test that ends early can leave the file open, and the next test uses the same unit.
    fio::close(unit);
    reset_run_state();
  }

  // Replaces the file for writing or opens the existing one for reading. A failed ASSERT leaves
  // just this function, so the caller would go on.
  void open(bool fresh) {
    fio::open_spec spec;
    spec.name = path;
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  void name_record(std::string_view name) {
    ASSERT_EQ(fio::write_record(unit, std::as_bytes(std::span<const char>(name.data(), name.size()))), 0);
  }
  // The file as the master writes it, with n shock values.
  void write_master_file(const std::vector<float>& shocks, float u) {
    open(true);
    std::string e(70, ' ');
    // p is wholly exogenous (2 of 2) and t wholly endogenous (1 of 1), so the lists have numbers
    // for x alone: 2 exogenous, 1 and 3 endogenous. Exogenous and endogenous counts add up to the
    // sizes 2, 3, 1.
    const std::vector<std::int32_t> exog = {2, 1, 0}, exlst = {2}, endog = {0, 2, 1}, endlst = {1, 3};
    const std::vector<std::int32_t> shcomp = {2, 1, 0}, shlst = {2};
    // The file is sequential, so these writes fix the order in which the reader meets the
    // sections: three selections, then the shocks, then U.
    closure_lists::wrptr(unit, "OREX", "4b", "Exogenous components (condensed only)", 3, 3, exog, 1, 6, exlst, e);
    closure_lists::wrptr(unit, "ORND", "4b", "Endogenous components (condensed only)", 3, 3, endog, 2, 6, endlst, e);
    closure_lists::wrptr(unit, "SHCK", "4b", "Shocked components (condensed only)", 3, 3, shcomp, 1, 6, shlst, e);
    name_record("SHOC");
    wr1r1b(unit, static_cast<std::int32_t>(shocks.size()), shocks, 1, static_cast<std::int32_t>(shocks.size()), 8000,
           "    ", e);
    name_record("UVAL");
    // The U record is four blanks followed by the four bytes of the float, copied as they lie in
    // memory without conversion to text.
    std::vector<std::byte> rec(8);
    std::memcpy(rec.data(), "    ", 4);
    std::memcpy(rec.data() + 4, &u, 4);
    ASSERT_EQ(fio::write_record(unit, rec), 0);
    ASSERT_EQ(fixed_text::trim_right(e), "");
    // Closing here lets the test open the same unit again and read from the first record.
    fio::close(unit);
  }

  test_support::temp_dir dir;
  std::string path;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ServantClosureTest, TheMastersFileGivesTheClosureShocksAndU) {
  write_master_file({4.0f, 5.0f, 6.0f}, 0.25f);
  open(false);
  float u = 0.0f;
  // step is built on the same global tables that SetUp prepared, which is why the results are
  // looked for there afterwards.
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  const auto res = run_captured([&] { servant_closure::qgresl(unit, step, u, errmes); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_NE(res.out.find(" [Reading closure and shock information.]"), std::string::npos) << res.out;
  const auto& c = mvinc1::sim();
  const auto& m = mvinc5::vars();
  EXPECT_EQ(*c.excmp, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(*c.endcmp, (std::vector<std::int32_t>{0, 2, 1}));
  EXPECT_EQ(*c.shcomp, (std::vector<std::int32_t>{2, 1, 0}));
  ASSERT_EQ(m.texlst, 1);
  EXPECT_EQ((*m.exlst)[0], 2);
  ASSERT_EQ(m.tndlst, 2);
  EXPECT_EQ((*m.endlst)[0], 1);
  EXPECT_EQ((*m.endlst)[1], 3);
  ASSERT_EQ(m.tshlst, 1);
  EXPECT_EQ((*m.shlst)[0], 2);
  // Two shocked components of p and one of x give 3 values; the array has room for 6, so just the
  // first three are compared.
  ASSERT_EQ(m.tshock, 3);
  EXPECT_EQ(std::vector<float>(m.shock->begin(), m.shock->begin() + 3), (std::vector<float>{4, 5, 6}));
  EXPECT_FLOAT_EQ(u, 0.25f);
}

// Fewer shock values than the shocked list counts stop the run.
TEST_F(ServantClosureTest, ShockValuesMustMatchTheShockedList) {
  // The shocked list still counts 2 + 1 = 3 components, so two values are one short.
  write_master_file({4.0f, 5.0f}, 0.1f);
  open(false);
  float u = 0.0f;
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
  const auto res = run_captured([&] { servant_closure::qgresl(unit, step, u, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.status, 0);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-N1/TSHOCK problem");
}

}  // namespace
