// Shock values taken from a coefficient of the model (whole, or the part its
// arguments name) and from one slice of a labelled header on a Header Array
// file, on the run's own set, subset and coefficient tables: sets COM (c1 c2
// c3), REG (usa eu), C23 (c2 c3, a subset of COM); the condensed variables
// x(COM,REG), p(COM) and z(REG), every component exogenous.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "closure/run_tables.h"
#include "closure/shock_statements.h"
#include "har/har_reader_test_util.h"
#include "har_array/har_put.h"
#include "startup/unit_pool.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/value_model_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace {

using test_support::run_captured;
using text15 = fixed_text::text<15>;
using text12 = fixed_text::text<12>;

constexpr std::int32_t write_unit = 9143;

class ShockSourceTest : public test_support::value_model {
 protected:
  void SetUp() override {
    value_model::SetUp();
    // Coefficients VAL(COM,REG), PCOM(COM) and the post-simulation POST(COM).
    build({{"COM", 3, {"c1", "c2", "c3"}}, {"REG", 2, {"usa", "eu"}}, {"C23", 2, {"c2", "c3"}}},
          {{"VAL", 'r', {1, 2}}, {"PCOM", 'r', {1}}, {"POST", 'r', {1}, 'y'}});
    auto& q = qbqgcom1::vars();
    q.sttp = std::vector<char>(3, 'n');
    q.numss = q.mmnss = 1;
    q.ssltsn = std::vector<std::int32_t>{3};
    q.ssbgsn = std::vector<std::int32_t>{1};
    q.ssmpst = std::vector<std::int64_t>{1, 3};
    q.ssios = std::vector<std::int64_t>{0};
    q.sspostsim = std::vector<char>{'n'};
    auto& m6 = mvinc6::vars();
    m6.ssmp = std::vector<std::int64_t>{2, 3};
    m6.nssmp = m6.dssmp = 2;
    for (std::int32_t cs = 1; cs <= 3; ++cs) allocate(cs);
    // The sizes of each coefficient's dimensions, coefficient fastest.
    q.csdim = std::vector<std::int32_t>(3 * 7, 1);
    for (std::int32_t cs = 1; cs <= 3; ++cs) {
      const auto sets = cs_sets(cs);
      for (std::size_t k = 0; k < sets.size(); ++k) {
        (*q.csdim)[k * 3 + static_cast<std::size_t>(cs - 1)] = (*q.ssz)[static_cast<std::size_t>(sets[k] - 1)];
      }
    }
    // VAL(c, r) = 10 r + c, PCOM(c) = 100 c.
    for (std::int32_t r = 1; r <= 2; ++r) {
      for (std::int32_t c = 1; c <= 3; ++c) cs_store[0].r[static_cast<std::size_t>((r - 1) * 3 + c - 1)] = 10.0f * r + c;
    }
    for (std::int32_t c = 1; c <= 3; ++c) cs_store[1].r[static_cast<std::size_t>(c - 1)] = 100.0f * c;
    auto& s1 = mvinc1::sim();
    s1.numcvc = 3;
    s1.cvcnam = std::vector<text15>{"x", "p", "z"};
    s1.cvclvn = std::vector<text12>(3);
    s1.cvcncp = std::vector<std::int32_t>{6, 3, 2};
    s1.cvcnin = std::vector<std::int32_t>{2, 1, 1};
    s1.cvcstn = std::vector<std::int32_t>{1, 2, 1, 2};
    s1.ncvcsn = 4;
    std::string e(70, ' ');
    krunit("new", shock_unit, e);
  }
  void TearDown() override {
    har_test::close_har(write_unit);
    value_model::TearDown();
  }

  test_support::run_result run(const std::vector<std::string>& statements, std::int32_t numucs = -1) {
    test_support::fill_cmf_store(statements);
    const closure_run_tables::run_tables run;
    EXPECT_NE(run.tables(), nullptr);
    EXPECT_TRUE(run.subset_maps());
    const auto& s1 = mvinc1::sim();
    shock_statements::cmchsh_args a;
    a.numcvc = 3;
    a.cvcnam = *s1.cvcnam;
    a.cvcncp = *s1.cvcncp;
    a.cvctp = std::span<const char>(types.data(), types.size());
    a.cvcvpqtype = std::span<const char>(types.data(), types.size());
    a.cvclvn = *s1.cvclvn;
    a.cvcnin = *s1.cvcnin;
    a.cvcstn = *s1.cvcstn;
    a.tables = run.tables();
    a.ssinav = true;
    a.mmlist = 20;
    a.exocom = exocom;
    a.texlis = static_cast<std::int32_t>(exlst.size());
    a.exolis = exlst;
    a.shkcmp = shkcmp;
    a.tshlis = &tshlis;
    a.shockl = shlst;
    a.tshock = &tshock;
    a.mmshk = 40;
    a.shock = shock;
    a.bset = bset;
    a.sset = sset;
    a.mmcomp = 6;
    a.comps = comps;
    a.shkun = shock_unit;
    a.numucs = numucs;
    shock.assign(40, -7.0f);
    errmes.assign(70, ' ');
    return run_captured([&] { shock_statements::cmchsh(a, krcm::store(), errmes); });
  }
  std::vector<float> shocks() const { return {shock.begin(), shock.begin() + tshock}; }
  std::string status() const { return std::string(fixed_text::trim_right(errmes)); }

  std::string types = "ppp";
  std::vector<std::int32_t> exocom = {6, 3, 2};  // every component exogenous
  std::vector<std::int32_t> exlst;
  std::vector<std::int32_t> shkcmp = std::vector<std::int32_t>(3, -1);
  std::vector<std::int32_t> shlst = std::vector<std::int32_t>(20, -1);
  std::vector<float> shock = std::vector<float>(40, -7.0f);
  std::vector<char> bset = std::vector<char>(11, '?'), sset = std::vector<char>(11, '?');
  std::vector<std::int32_t> comps = std::vector<std::int32_t>(6, 0);
  std::int32_t tshlis = -1, tshock = -1, shock_unit = 0;
  std::string errmes = std::string(70, ' ');
  test_support::temp_dir dir;
};

// The coefficient's values, restricted by its arguments, go to the chosen
// components in their order; sets of size 1 and elements do not count when
// the arguments are matched with the variable's.
TEST_F(ShockSourceTest, ShocksFromACoefficient) {
  struct row {
    std::string statement;
    std::vector<float> shock;
  };
  const std::vector<row> rows = {
      {"shock x = coefficient VAL ;", {11, 12, 13, 21, 22, 23}},
      {R"(shock x(COM,"eu") = coefficient VAL(COM,"eu") ;)", {21, 22, 23}},
      {R"(shock x(C23,"usa") = coefficient VAL(C23,"usa") ;)", {12, 13}},
      {R"(shock p = coefficient VAL(COM,"usa") ;)", {11, 12, 13}},
      {"shock p = coefficient PCOM ;", {100, 200, 300}},
      {R"(shock z = select from coefficient VAL("c3",REG) ;)", {13, 23}},
  };
  for (const auto& r : rows) {
    const auto res = run({r.statement});
    ASSERT_FALSE(res.stopped) << r.statement << "\n" << res.out;
    EXPECT_EQ(shocks(), r.shock) << r.statement;
  }
}

TEST_F(ShockSourceTest, CoefficientsThatCannotGiveTheShocks) {
  struct row {
    std::string statement;
    std::int32_t numucs;
    std::string status;
    std::string message;
  };
  const std::vector<row> rows = {
      {"shock x = coefficient NONE ;", -1, "E-Not a coeff", R"(Sorry, "NONE" is not a Coefficient.)"},
      {"shock p = coefficient POST ;", -1, "E-Postsim coefficients not allowed", "post-simulation Coefficients"},
      {"shock p = coefficient PCOM ;", 1, "E-System-initiated coefficients not allowed", "system-initiated"},
      {"shock p 1 2 = coefficient PCOM ;", -1, "E-Var comp numbers not allowed with shock from coeff",
       "compoment numbers after the variable"},
      {"shock x = coefficient PCOM ;", -1, "E-Var and coeff args do not match", "Expect 2 arguments"},
      {"shock z = coefficient PCOM ;", -1, "E-Var and coeff args do not match",
       R"(the corresponding argument "REG" of the variable "z".)"},
      {"shock z = select from coefficient PCOM ;", -1, "E-Var and coeff args do not match",
       "select from\" case it is the sets"},
      {"shock p = coefficient VAL(COM,C23) ;", -1, "E-Not a subset", R"(argument number 2, "C23", of "VAL")"},
      {R"(shock p = coefficient VAL(COM,"c1") ;)", -1, "E-Element not in expected set",
       R"(element "c1" is not in the expected set "REG".)"},
      {"shock p = coefficient VAL(COM) ;", -1, "E-Wrong number of arguments for coeff", "should have 2"},
  };
  for (const auto& r : rows) {
    const auto res = run({r.statement}, r.numucs);
    EXPECT_TRUE(res.stopped) << r.statement;
    EXPECT_EQ(status(), r.status) << r.statement << "\n" << res.out;
    EXPECT_NE(res.out.find(r.message), std::string::npos) << r.statement << "\n" << res.out;
  }
}

// A whole variable with some components not exogenous: the coefficient
// holds a value for every component, so only "select from" can pick the
// exogenous ones; without it the count does not match and nothing is read.
TEST_F(ShockSourceTest, CoefficientForAPartlyExogenousVariable) {
  exocom = {3, 3, 2};
  exlst = {1, 3, 5};
  auto res = run({"shock x = select from coefficient VAL ;"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{11, 13, 22}));

  res = run({"shock x = coefficient VAL ;"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E-Error reading shocks");
  EXPECT_NE(res.out.find(R"(Expected 3 values from coefficient "VAL" but found 6.)"), std::string::npos) << res.out;
}

// One slice of a header labelled over COM and REG: the values where the
// element stands, in stored order; two statements share the open file.
TEST_F(ShockSourceTest, ShocksFromASliceOfAHeader) {
  const std::string path = dir.file("slices.har");
  har_test::open_har(write_unit, path, true);
  std::vector<float> values = {11, 12, 13, 21, 22, 23};
  const putheaders::sizes7 dims = {3, 2, 1, 1, 1, 1, 1}, ones = {1, 1, 1, 1, 1, 1, 1};
  const std::vector<std::string_view> sets = {"COM", "REG"};
  const std::vector<std::string_view> elements = {"c1", "c2", "c3", "usa", "eu"};
  const std::vector<std::int32_t> elno = {0, 0}, elad = {1, 4};
  std::string st(70, ' ');
  putheaders::put7re(write_unit, "VXR", values, dims, ones, dims, true, true, 2, "VAL", true, 2, sets, "kk", elno,
                     elad, 5, elements, "values by region", false, st);
  har_test::close_har(write_unit);
  const std::string file = "shock x(COM,\"eu\") = file \"" + path + "\" header \"VXR\" slice ";
  auto res = run({file + R"("eu" ;)", "shock z = file \"" + path + R"(" header "VXR" slice "c2" ;)"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{21, 22, 23, 12, 22}));

  res = run({file + R"("EU" ;)"});  // element names compare without regard to case
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{21, 22, 23}));

  res = run({file + R"("c2" ;)"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E-Error reading shocks");
  EXPECT_NE(res.out.find(R"(Expected 3 values in slice "c2" at header "VXR")"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("but found 2."), std::string::npos) << res.out;

  res = run({file + R"("cx" ;)"});
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(status(), "E - error reading slice of header array");
  EXPECT_NE(res.out.find("Slice element not found in header"), std::string::npos) << res.out;
}

// A subset of the post-sim part gets its map only in the post-sim job: until
// then the run's tables leave it out of the subset relations and still count
// the maps as built, so that shocks over the other subsets are worked out. A
// subset outside the post-sim part without its map leaves the maps unusable.
TEST_F(ShockSourceTest, SubsetsOfThePostsimPartWithoutTheirMaps) {
  struct row {
    char postsim;
    std::int64_t start;  // where the second subset's map starts, -9653 before it is built
    bool maps;
    bool linked;  // the second subset's sets are seen
  };
  const std::vector<row> rows = {
      {'y', -9653, true, false},
      {'y', 3, true, true},
      {'n', -9653, false, true},
  };
  for (const auto& r : rows) {
    auto& q = qbqgcom1::vars();
    // The second subset states C23 in COM again, as a post-sim copy's pair
    // would: its map is the first one's.
    q.numss = q.mmnss = 2;
    q.ssltsn = std::vector<std::int32_t>{3, 3};
    q.ssbgsn = std::vector<std::int32_t>{1, 1};
    q.ssmpst = std::vector<std::int64_t>{1, r.start, 5};
    q.ssios = std::vector<std::int64_t>{0, 0};
    q.sspostsim = std::vector<char>{'n', r.postsim};
    auto& m6 = mvinc6::vars();
    m6.ssmp = std::vector<std::int64_t>{2, 3, 2, 3};
    m6.nssmp = m6.dssmp = 4;
    const closure_run_tables::run_tables run;
    ASSERT_NE(run.tables(), nullptr) << r.postsim << r.start;
    EXPECT_EQ(run.subset_maps(), r.maps) << r.postsim << r.start;
    if (!r.maps) continue;
    const auto& t = *run.tables();
    ASSERT_EQ(t.numss, 2);
    EXPECT_EQ(t.ssltsn[0], 3);
    EXPECT_EQ(t.ssbgsn[0], 1);
    EXPECT_EQ(t.ssltsn[1], r.linked ? 3 : 0) << r.postsim << r.start;
    EXPECT_EQ(t.ssbgsn[1], r.linked ? 1 : 0) << r.postsim << r.start;
    // The model's own tables are left as they are.
    EXPECT_EQ((*q.ssltsn)[1], 3);
    EXPECT_EQ((*q.ssbgsn)[1], 1);
  }
  // With the post-sim subset left out, a shock over the other subset is
  // worked out through its map.
  qbqgcom1::vars().ssmpst = std::vector<std::int64_t>{1, -9653, 5};
  qbqgcom1::vars().sspostsim = std::vector<char>{'n', 'y'};
  const auto res = run({R"(shock x(C23,"usa") = coefficient VAL(C23,"usa") ;)"});
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(shocks(), (std::vector<float>{12, 13}));
}

}  // namespace
