// The results on the Solution file: which headers qgcmst writes, in which
// order and grouping, for the SSL choices and subtotals, the retained values
// against the solutions given, and the stop when the caller's count of
// retained components is not that of the CND work file.
#include "multistep/simulation_results.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "multistep/work_records.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"

namespace {

using test_support::blank70;
using test_support::run_captured;

// Two variables with results: v1 condensed (3 components), v2 backsolved
// (2); the retained components are v1's 2 and 3 and all of v2, so a
// solution (s1 .. s5) keeps (s2, s3, s4, s5).
class SimulationResultsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    auto& q = qbqgcom1::vars();
    q.numvc = q.mmnvc = 2;
    q.vcstat = std::vector<char>{'c', 'b'};
    auto& m5 = mvinc5::vars();
    m5.qbcol = 5;
    m5.mmsbt = 2;
    m5.nmstsl = 1;
    m5.mstsl = {4, 0, 0};
    std::int32_t n = 6;
    std::string st = blank70();
    mvinc5::allbnc(n, st);
    n = 6;
    mvinc5::all_mstsol(n, st);
    for (int c = 1; c <= 5; ++c) {
      (*m5.endsol)[static_cast<std::size_t>(c - 1)] = 100.0f + c;          // the cumulative solution
      mvinc5::mstsol_view()(c, 1, 1) = 200.0f + c;                          // the 4-step calculation
    }
    m5.mmlist = 10;
    m5.tcnlst = 2;
    m5.shlst = std::vector<std::int32_t>{1};
    m5.tshlst = 1;
    qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("run.cnd"), 512);
    cnd_work::component_list cnd{{2, 2}, {2, 3}, 2};
    cnd_work::write_lists("TEST", 2, 3, cnd, nullptr, st);
    ASSERT_FALSE(termination::is_error(st)) << st;
  }
  // The ENS and subtotal work files with nsubto subtotals: subtotal i has
  // the vector (10 i + 1, ..., 10 i + 5) and lists one component.
  void subtotals(std::int32_t nsubto) {
    mvinc5::vars().nsubto = nsubto;
    std::string st = blank70();
    for (auto* u : {&ensun_, &sbtun_}) {
      *u = take_unit();
      fio::open_spec spec;
      spec.name = dir.file(u == &ensun_ ? "run.ens" : "run.sbt");
      spec.status = fio::file_status::replace;
      spec.form = fio::file_form::unformatted;
      ASSERT_EQ(fio::open(*u, spec), 0);
    }
    for (std::int32_t i = 1; i <= nsubto; ++i) {
      std::vector<float> v;
      for (int c = 1; c <= 5; ++c) v.push_back(10.0f * i + c);
      work_records::write_header("TEST", ensun_, {i}, st);
      work_records::write_vector(ensun_, 6, v, 5, 8000, st);
      work_records::write_header("TEST", sbtun_, {i}, st);
      work_records::write_text("TEST", sbtun_, "subtotal " + std::to_string(i), 77, st);
      work_records::write_header("TEST", sbtun_, {1}, st);
      const std::vector<std::int32_t> counts{1}, list{i};
      wr1i1b(sbtun_, 1, counts, 1, 1, 8000, "    ", st);
      wr1i1b(sbtun_, 1, list, 1, 1, 8000, "    ", st);
    }
    ASSERT_FALSE(termination::is_error(st)) << st;
  }
  test_support::run_result write(char ssl, std::int32_t tcndr = 4) {
    har_test::open_har(sln_, dir.file("run.sl4"), true);
    std::string st = blank70();
    const std::vector<std::int32_t> ncp{3, 2}, shcomp{1};
    tcndr_ = tcndr;
    auto r = run_captured([&] {
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      simulation_results::qgcmst(sln_, ssl, 2, ncp, 10, 1, tcndr_, sbtun_ != 0, sbtun_, ensun_ != 0, ensun_, shcomp,
                                 step, st);
    });
    har_test::close_har(sln_);
    har_test::open_har(sln_, dir.file("run.sl4"), false);
    return r;
  }
  std::vector<std::string> headers() {
    std::vector<std::string> head(60, std::string(40, ' '));
    std::int32_t n = 0;
    std::string st = blank70();
    lsthd2(sln_, false, true, 60, "MMHEAD", head, n, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back(head[static_cast<std::size_t>(k)].substr(0, 4));
    return out;
  }
  // A real header of one or two dimensions, column after column.
  std::vector<float> reals(const std::string& h) {
    char dt = ' ';
    std::int32_t numdim = 0, total = 0;
    std::array<std::int32_t, 15> sz{};
    std::string ln(70, ' '), st = blank70();
    hahmd7(sln_, h, true, false, false, ' ', dt, numdim, sz, total, st);
    const std::int32_t nr = sz[0], nc = numdim > 1 ? sz[1] : 1;
    std::vector<float> v(static_cast<std::size_t>(std::max(nr * nc, 1)));
    getrmc(sln_, h, v, nr, nc, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<std::int32_t> ints(const std::string& h) {
    char dt = ' ';
    std::int32_t numdim = 0, total = 0;
    std::array<std::int32_t, 15> sz{};
    std::string ln(70, ' '), st = blank70();
    hahmd7(sln_, h, true, false, false, ' ', dt, numdim, sz, total, st);
    const std::int32_t nr = sz[0], nc = numdim > 1 ? sz[1] : 1;
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(nr * nc, 1)));
    getimc(sln_, h, v, nr, nc, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<std::string> strings(const std::string& h, std::int32_t len) {
    std::string buf(static_cast<std::size_t>(10 * len), ' ');
    std::int32_t n = 0, chl = 0;
    std::string ln(70, ' '), st = blank70();
    getcvn(sln_, h, std::span<char>(buf.data(), buf.size()), len, 10, 1, n, chl, ln, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(fixed_text::trim_right(buf.substr(k * len, len)));
    return out;
  }
  const std::int32_t sln_ = 1043;
  std::int32_t ensun_ = 0, sbtun_ = 0, tcndr_ = 0;
};

TEST_F(SimulationResultsTest, HeadersBySslAndSubtotals) {
  struct row {
    char ssl;
    std::int32_t nsubto;
    bool debug172;
    std::vector<std::string> headers;
    std::int32_t per_group;
  };
  const std::vector<row> rows = {
      {'n', 0, false, {"CUMS"}, 0},
      {'l', 2, false, {"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "003C", "003L", "003S", "CUMS",
                       "STDS", "STNL"}, 1},
      {'l', 2, true, {"NS1A", "STLS", "001C", "001L", "001S", "002C", "002L", "002S", "CUMS", "STDS", "STNL"}, 2},
      // One stored solution: STDS without STNL.
      {'l', 0, false, {"NS1A", "STLS", "001C", "001L", "001S", "CUMS", "STDS"}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(1, r.ssl) + " subtotals " + std::to_string(r.nsubto) + (r.debug172 ? " 172" : ""));
    SetUp();
    qgdebg::set(qgdebg::results_in_pairs, r.debug172 ? 1 : 0);
    if (r.nsubto > 0) subtotals(r.nsubto);
    const auto w = write(r.ssl);
    ASSERT_FALSE(w.stopped) << w.out;
    EXPECT_EQ(headers(), r.headers);
    EXPECT_EQ(reals("CUMS"), (std::vector<float>{102, 103, 104, 105}));
    if (r.per_group > 0) {
      const auto nsub = r.nsubto + 1;
      EXPECT_EQ(ints("NS1A"), std::vector<std::int32_t>{r.per_group});
      EXPECT_EQ(ints("STLS"), (std::vector<std::int32_t>{nsub, 4}));
      // The last stored solution is the 4-step calculation; the subtotals
      // come from the work files in order.
      std::vector<std::string> descs;
      for (std::int32_t i = 1; i <= r.nsubto; ++i) descs.push_back("subtotal " + std::to_string(i));
      descs.push_back("Results from the 4-step solution");
      EXPECT_EQ(strings("STDS", 77), descs);
      std::vector<float> all;
      for (std::int32_t i = 1; i <= r.nsubto; ++i)
        for (int c = 2; c <= 5; ++c) all.push_back(10.0f * i + c);
      for (int c = 2; c <= 5; ++c) all.push_back(200.0f + c);
      std::vector<float> got = reals("001S");
      if (r.per_group == 1)
        for (std::int32_t g = 2; g <= nsub; ++g) {
          const auto more = reals("00" + std::to_string(g) + "S");
          got.insert(got.end(), more.begin(), more.end());
        }
      else if (nsub > 2) {
        const auto more = reals("002S");
        got.insert(got.end(), more.begin(), more.end());
      }
      EXPECT_EQ(got, all);
      // COMP: the condensed variable's count, 0 for the backsolved one.
      EXPECT_EQ(ints("001C").front(), 1);
      EXPECT_EQ(ints("001C")[1], 0);
    }
    har_test::close_har(sln_);
    if (ensun_ != 0) fio::close(ensun_);
    if (sbtun_ != 0) fio::close(sbtun_);
    ensun_ = sbtun_ = 0;
    TearDown();
  }
}

// A caller whose count of retained components differs from the CND list
// would have sized its arrays wrongly: the run stops before any write.
TEST_F(SimulationResultsTest, RetainedCountMustAgree) {
  const auto w = write('n', 3);
  EXPECT_TRUE(w.stopped);
  EXPECT_EQ(w.status, 4);
  EXPECT_NE(w.out.find("E-TCNDR differs"), std::string::npos) << w.out;
  EXPECT_TRUE(headers().empty());
}

}  // namespace
