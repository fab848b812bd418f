// The own LU path's parameters travel from the Command file's statements to
// the own ordering's options; on the older path, or without statements, the
// options keep their initial values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lu/ma50flo.h"
#include "lu/own_lu_options.h"
#include "support/qgopcf_fixture.h"

namespace {

class OwnLuOptionsTest : public test_support::qgopcf_fixture {};

TEST_F(OwnLuOptionsTest, StatementsReachTheOrderingsOptions) {
  struct tc {
    const char* name;
    std::vector<std::string> statements;
    std::int32_t depth, dense;
    float eps, zero, reuse;
    bool optimize;
  };
  const tc cases[] = {
      {"none", {}, 32, 40000, 0.05f, 0.0f, -1.0f, false},
      {"all given",
       {"KRLUSearchDepth = 7 ;", "KRLUEpsColFilter = 0.2 ;", "KRLUTreatAsZero = 1e-9 ;", "KRLUMaxColDense = 300 ;",
        "KRLUHarwellReuseU = 0.5 ;", "KRLUOptimize = yes ;"},
       7, 300, 0.2f, 1e-9f, 0.5f, true},
      {"older path reads none of them", {"KoramelLU = no ;", "KRLUSearchDepth = 7 ;", "KRLUOptimize = yes ;"}, 32,
       40000, 0.05f, 0.0f, -1.0f, false},
  };
  for (const auto& c : cases) {
    fresh();
    const auto r = run(c.statements);
    ASSERT_FALSE(r.stopped) << c.name << r.out;
    m_ma50flo::take_cmf_options();
    const auto& m = m_ma50flo::vars();
    EXPECT_EQ(m.lu_max_search, c.depth) << c.name;
    EXPECT_EQ(m.lu_max_col_dense, c.dense) << c.name;
    EXPECT_FLOAT_EQ(m.lu_eps_col, c.eps) << c.name;
    EXPECT_FLOAT_EQ(m.lutreataszero, c.zero) << c.name;
    EXPECT_FLOAT_EQ(m.lu_reuse_u, c.reuse) << c.name;
    EXPECT_EQ(m.krluoptimize, c.optimize) << c.name;
  }
}

}  // namespace
