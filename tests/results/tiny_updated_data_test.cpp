// The updated data file of the tiny model after a one-step simulation: the
// update block changes VOUT by the closed-form solution of the model's
// equations for the shock p("food") = 10, and the updated version of the
// base data file then holds VOUT with the value worked out here,
// VOUT(c,r)*(1 + (p(c) + x(c,r))/100), no header for the coefficients the
// simulation leaves unchanged (VEXP, ELAS), and a history saying the
// simulation used Johansen's method.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "models/tiny/tiny_updates.h"
#include "results/tiny_run.h"
#include "results/updated_data_files.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

class TinyUpdatedDataTest : public tiny_run::tiny_run_fixture {};

TEST_F(TinyUpdatedDataTest, UpdatedVoutAndTheHistory) {
  auto& q = qbqgcom1::vars();
  // The one step: p and x of the solution into the variables, then the
  // model's update block.
  tiny_model::variable(1) = std::vector<float>(solution_.begin(), solution_.begin() + 3);
  tiny_model::variable(2) = std::vector<float>(solution_.begin() + 3, solution_.begin() + 9);
  tiny_model::update_array(1);
  bool rtsiok = true, contsi = true;
  const trov::update_block_context u{.contsi = contsi, .rtsiok = rtsiok, .errmes = st_};
  auto r = run_captured([&] { update_blocks::run_block(tiny_model::m00004(), u); });
  ASSERT_FALSE(r.stopped) << r.out;
  ASSERT_TRUE(contsi);

  // The files: the base data (logical file 1) with its updated version,
  // made before the simulation; the summary file (2) is new.
  const std::string base = dir.file("tiny.har"), upd = dir.file("tiny_upd.har");
  const std::int32_t unit = take_unit();
  for (const auto& name : {base, upd}) {
    har_test::open_har(unit, name, true);
    har_test::close_har(unit);
  }
  ASSERT_EQ(q.numfl, 2);
  // Entries after the model's files stand for the terminal's data and the
  // file of updated FORMULA(INITIAL) data.
  q.mmnfl = std::max(q.mmnfl, q.numfl + 2);
  const auto mmnfl = static_cast<std::size_t>(q.mmnfl);
  q.afn = std::vector<fixed_text::text<qbqgcom1::afn_width>>(mmnfl * qbqgcom1::afn_slots);
  q.afs = std::vector<char>(mmnfl * qbqgcom1::afn_slots, ' ');
  (*q.afn)[0] = base;
  (*q.afn)[mmnfl] = upd;
  q.fludst = std::vector<char>(mmnfl, 'n');
  (*q.fludst)[0] = 'y';
  q.flsm = std::vector<bool>(mmnfl, true);
  // The coefficient the simulation changes: VOUT, by its update.
  q.cssmch = std::vector<char>(static_cast<std::size_t>(q.mmncs), 'n');
  (*q.cssmch)[0] = 'y';
  mvinc1::sim().method = "euler";

  r = run_captured([&] { updated_data_files::qgwfudf("tinyprog 1.0", false, false, false, " ", step_data::step_columns{mvinc5::vars(), mvinc1::sim()}, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ((*q.afs)[mmnfl], 'k');

  har_test::open_har(unit, upd, false);
  std::vector<std::string> names;
  for (const auto& h : har_test::index_snapshot(unit)) names.emplace_back(fixed_text::trim_right(h.name));
  EXPECT_TRUE(std::find(names.begin(), names.end(), "VOUT") != names.end()) << testing::PrintToString(names);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "VEXP") == names.end());
  EXPECT_TRUE(std::find(names.begin(), names.end(), "ELAS") == names.end());
  std::vector<float> vout(6, 0.0f);
  std::string ln(70, ' ');
  getrmc(unit, "VOUT", vout, 3, 2, 3, 2, ln, st_);
  const auto& v0 = data_["VOUT"];
  for (std::size_t k = 0; k < 6; ++k) {
    const double p = p_[k % 3], x = x_[k];
    const double want = v0[k] * (1.0 + (p + x) / 100.0);
    // A few single-precision roundings of the update and its completion.
    EXPECT_NEAR(vout[k], want, 4.0 * FLT_EPSILON * want) << k;
  }
  EXPECT_FLOAT_EQ(vout[0], 11.5f);  // food, north: 10 x (1 + (10 + 5)/100)
  EXPECT_EQ(vout[1], v0[1]);        // mfg: unchanged
  std::string hist(20 * 60, ' ');
  std::int32_t n = 0, chl = 0;
  getcvn(unit, "XXHS", std::span<char>(hist.data(), hist.size()), 60, 20, 1, n, chl, ln, st_);
  EXPECT_NE(hist.substr(0, static_cast<std::size_t>(n) * 60).find("Simulation used Johansen's method."),
            std::string::npos)
      << hist;
  har_test::close_har(unit);
}

}  // namespace
