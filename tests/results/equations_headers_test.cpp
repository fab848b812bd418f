// The model-description headers that the step writes to the Equations file
// (its hook): with a set of the post-sim part ahead of the sets the
// equations and variables range over, the sets on the file are the others,
// and the argument sets of the condensed equation blocks (EQAR) and of the
// condensed variables (VCAR) are numbered among them; blocks outside the
// condensed system are left out, and so are the subsets of the post-sim
// part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "simstep/step_file_hooks.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"

namespace {

using test_support::blank70;

class EquationsHeadersTest : public test_support::unit_pool_fixture {
 protected:
  // Sets PS (post-sim: a, b), COM (food, mfg, svc), REG (north, south),
  // TRAD (food, mfg) a subset of COM, PT (a) a post-sim subset of PS;
  // variables x(COM,REG) condensed, y(PS) outside the system; equation
  // blocks E_x(COM,REG) condensed, E_t(REG) backsolved, E_ps(PS) outside
  // the system with no rows.
  void tables() {
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = 5;
    q.stnam = std::vector<fixed_text::text<12>>{"PS", "COM", "REG", "TRAD", "PT"};
    q.stlb = std::vector<fixed_text::text<80>>{"post-sim", "commodities", "regions", "traded", "post-sim part"};
    q.ssz = std::vector<std::int32_t>{2, 3, 2, 2, 1};
    q.stszub = *q.ssz;
    q.stelst = std::vector<char>(5, 'k');
    q.stadd = std::vector<std::int32_t>{1, 3, 6, 8, 10};
    q.sttp = std::vector<char>(5, 'n');
    q.stpostsim = std::vector<char>{'y', 'n', 'n', 'n', 'y'};
    auto& e = mvinc3::vars();
    e.stel = std::vector<fixed_text::text<12>>{"a", "b", "food", "mfg", "svc", "north", "south", "food", "mfg", "a"};
    e.mmel = 10;
    q.numss = q.mmnss = 2;
    q.ssltsn = std::vector<std::int32_t>{4, 5};
    q.ssbgsn = std::vector<std::int32_t>{2, 1};
    q.ssios = std::vector<std::int64_t>{0, 0};
    q.ssmpst = std::vector<std::int64_t>{1, 3, 4};
    q.sspostsim = std::vector<char>{'n', 'y'};
    auto& m6 = mvinc6::vars();
    m6.ssmp = std::vector<std::int64_t>{1, 2, 1};
    m6.nssmp = m6.dssmp = 3;
    q.numvc = 2;
    q.vcstat = std::vector<char>{'c', 'o'};
    q.vcnind = std::vector<std::int32_t>{2, 1};
    q.vclb = std::vector<fixed_text::text<80>>{"output", "post-sim"};
    q.vcvpqtype = std::vector<char>{'q', 'u'};
    table::vars().vcstn = std::vector<std::int32_t>{2, 3, 1};
    q.numeq = 3;
    q.eqstat = std::vector<char>{'c', 'b', 'o'};
    q.eqnam = std::vector<fixed_text::text<20>>{"E_x", "E_t", "E_ps"};
    q.eqlb = std::vector<fixed_text::text<80>>{"supply", "total", "after"};
    q.neq = std::vector<std::int32_t>{6, 2, 0};
    q.eqnind = std::vector<std::int32_t>{2, 1, 1};
    q.eqstn = std::vector<std::int32_t>{2, 3, 3, 1};
    q.deqstn = q.neqstn = 4;
  }
  std::vector<std::int32_t> ints(std::int32_t u, const char* h) {
    std::vector<std::int32_t> v(10, -9);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), st = blank70();
    getivn(u, h, v, 10, 1, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<std::string> strings(std::int32_t u, const char* h, std::int32_t len) {
    std::string buf(static_cast<std::size_t>(len) * 10, ' '), ln(70, ' '), st = blank70();
    std::int32_t n = 0, chl = 0;
    getcvn(u, h, std::span<char>(buf.data(), buf.size()), len, 10, 1, n, chl, ln, st);
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < n; ++i)
      out.emplace_back(fixed_text::trim_right(std::string_view(buf).substr(static_cast<std::size_t>(i * len),
                                                                             static_cast<std::size_t>(len))));
    return out;
  }
};

TEST_F(EquationsHeadersTest, ArgumentSetsNumberedAmongTheSetsOnTheFile) {
  tables();
  const std::string path = dir.file("e.eq4");
  const std::int32_t u = take_unit();
  har_test::open_har(u, path, true);
  std::string st = blank70();
  const auto r = test_support::run_captured(
      [&] { step_file_hooks::call(step_file_hooks::hooks().equations_headers, "equations_headers", u, "ha", st); });
  ASSERT_FALSE(r.stopped) << r.out << st;
  har_test::close_har(u);
  har_test::open_har(u, path, false);
  EXPECT_EQ(strings(u, "STNM", 12), (std::vector<std::string>{"COM", "REG", "TRAD"}));
  EXPECT_EQ(ints(u, "SSZ "), (std::vector<std::int32_t>{3, 2, 2}));
  EXPECT_EQ(strings(u, "STEL", 12), (std::vector<std::string>{"food", "mfg", "svc", "north", "south", "food", "mfg"}));
  EXPECT_EQ(ints(u, "ELAD"), (std::vector<std::int32_t>{1, 4, 6}));
  // TRAD in COM, sets 3 and 1 of the file; the post-sim subset left out.
  EXPECT_EQ(ints(u, "SSLS"), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(ints(u, "SSBS"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(ints(u, "SSMP"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(strings(u, "EQNM", 20), (std::vector<std::string>{"E_x"}));
  EXPECT_EQ(ints(u, "EQSZ"), (std::vector<std::int32_t>{6}));
  EXPECT_EQ(ints(u, "EQNA"), (std::vector<std::int32_t>{2}));
  // COM and REG, the sets 1 and 2 of the file (2 and 3 of the model).
  EXPECT_EQ(ints(u, "EQAR"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(ints(u, "VCNA"), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(ints(u, "VCAR"), (std::vector<std::int32_t>{1, 2}));
  har_test::close_har(u);
  EXPECT_NE(st.front(), 'E') << st;
}

}  // namespace
