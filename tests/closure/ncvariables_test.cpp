// The "#NCVARIABLES" section: the variables outside the condensed system and
// the backsolved ones, in fixed columns, written to a text file.
#include "closure/ncvariables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

constexpr std::int32_t info_unit = 9141;

class NcVariablesTest : public test_support::reset_around_each {
 protected:
  test_support::temp_dir dir;
  std::string path = dir.file("info.txt");
  std::string errmes = std::string(70, ' ');

  // Runs vncsvi into a new file and returns the whole text. The unit is closed before the file is
  // read, since records may be buffered until then. The checks are EXPECT because ASSERT needs a
  // function returning void.
  std::string write(std::string_view action, const std::vector<std::string>& names,
                    const std::vector<std::int32_t>& nind, const std::vector<std::string>& labels,
                    const std::vector<std::int32_t>& ncp, const std::vector<char>& stat,
                    const std::vector<std::int32_t>& stn) {
    fio::open_spec spec;
    spec.name = path;
    // A test may call write() twice on the same path; replacing keeps the second text free of the
    // first.
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::formatted;
    EXPECT_EQ(fio::open(info_unit, spec), 0);
    const krdup1::name_list n(names), l(labels);
    const auto res = test_support::run_captured([&] {
      closure_info::vncsvi(action, info_unit, static_cast<std::int32_t>(names.size()), n, nind, l, ncp, stat, stn,
                           errmes);
    });
    EXPECT_FALSE(res.stopped) << res.out;
    fio::close(info_unit);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(NcVariablesTest, OnlyVariablesOutsideTheCondensedAndBacksolvedOnesAreListed) {
  // Eleven condensed or backsolved variables, then number 12, pf(3,5),
  // substituted out ("B" written as "s"), and 13, a macro omitted with a
  // blank label.
  std::vector<std::string> names(11, "v"), labels(11, "some label");
  // stn is one run of numbers for all variables, and nind tells how many belong to each: eleven
  // ones, then 3 and 5 for pf, 13 in all. Variables left out of the output still use up their
  // share, or pf would be written with the wrong numbers.
  std::vector<std::int32_t> nind(11, 1), ncp(11, 4), stn(11, 1);
  std::vector<char> stat(11, 'c');
  stat[3] = 'b';
  names.push_back("pf");
  labels.push_back("price");
  nind.push_back(2);
  ncp.push_back(120);
  // Case matters: the 'b' above marks a variable that is left out, while 'B' is listed.
  stat.push_back('B');
  stn.insert(stn.end(), {3, 5});
  names.push_back("m");
  labels.push_back("");
  nind.push_back(0);
  ncp.push_back(1);
  stat.push_back('o');
  // The number of listed variables comes first, but they keep their own numbers 12 and 13. The
  // status letter stands directly before the label, hence sprice, and m, without indices, has no
  // line of numbers below it.
  const std::string want =
      "#NCVARIABLES\n"
      "    2\n"
      "   12 pf                     120     2 sprice\n"
      "    3    5\n"
      "   13 m                        1     0 o\n";
  EXPECT_EQ(write("svi", names, nind, labels, ncp, stat, stn), want);
  // "min": -1 in place of the numbers of components.
  const std::string min = write("min", names, nind, labels, ncp, stat, stn);
  EXPECT_NE(min.find("   12 pf                      -1     2 sprice\n"), std::string::npos) << min;
}

TEST_F(NcVariablesTest, AModelWithNothingOutsideGivesACountOfZero) {
  EXPECT_EQ(write("svi", {"p"}, {0}, {"x"}, {1}, {'c'}, {}), "#NCVARIABLES\n    0\n");
  const auto res = test_support::run_captured([&] {
    const std::vector<std::string> n = {"p"};
    // The action is neither svi nor min, and the run is expected to stop.
    closure_info::vncsvi("all", info_unit, 1, n, std::vector<std::int32_t>{0}, n, std::vector<std::int32_t>{1},
                         std::vector<char>{'c'}, {}, errmes);
  });
  EXPECT_TRUE(res.stopped);
}

}  // namespace
