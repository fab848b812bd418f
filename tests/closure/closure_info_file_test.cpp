// The Closure Information file and the Set/Variable Information file, written
// to a text file and compared line by line.
#include "closure/closure_info_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

constexpr std::int32_t cli_unit = 9161;

// Sets COM (3, elements known), REG (size not known), ONE (1, elements not
// known); variables x(COM,REG) 6 with 1, 2, 3 and 5 exogenous, p(COM) all
// exogenous, y (macro) endogenous.
class ClosureInfoFileTest : public test_support::reset_around_each {
 protected:
  test_support::temp_dir dir;
  std::string path = dir.file("model.cli");
  std::vector<std::string> stnam = {"COM", "REG", "ONE"}, stlb = {"Commodities", "Regions", ""};
  // A negative size stands for one not known. The file shows -1 for REG, not the -5 held here.
  std::vector<std::int32_t> ssz = {3, -5, 1};
  std::vector<char> stelst = {'k', 'k', 'u'};
  // Where each set's elements start in stel, counted from 1. REG and ONE both point to 4, one past
  // the three names, as neither has elements there.
  std::vector<std::int64_t> elad = {1, 4, 4};
  std::vector<std::string> stel = {"food", "mfg", "svc"};
  std::vector<std::string> vcnam = {"x", "p", "y"}, vclb = {"Output", "Price", ""};
  // vcstn holds the argument sets of the variables end to end, cut up by vcnind: x takes the first
  // two entries, p the third and y none.
  std::vector<std::int32_t> vcnind = {2, 1, 0}, vectle = {6, 3, 1}, vcstn = {1, 2, 1};
  // orexli lists components only for x, which is partly exogenous. For p the count 3 equals its
  // length and for y it is 0, so neither needs a list.
  std::vector<std::int32_t> orexco = {4, 3, 0}, orexli = {1, 2, 3, 5};
  // The letters are not all written as they stand: 'B' for p comes out as "s" in the line "csb".
  std::vector<char> vcstat = {'c', 'B', 'b'}, vctp = {'p', 'c', 'p'};
  // One subset, set 3 (ONE) in set 1 (COM), written as the pair 3 and 1 after its number.
  std::vector<std::int32_t> ssltsn = {3}, ssbgsn = {1};
  krdup1::name_list sn{stnam}, sl{stlb}, se{stel}, vn{vcnam}, vl{vclb};
  std::string errmes = std::string(70, ' ');

  // numvc follows the length of vectle, so a test that changes the number of variables must resize
  // the other variable tables with it.
  closure_info::info_tables tables() const {
    closure_info::info_tables t;
    t.numst = 3;
    t.stnam = &sn;
    t.ssz = ssz;
    t.stlb = &sl;
    t.stelst = stelst;
    t.elad = elad;
    t.stel = &se;
    t.numvc = static_cast<std::int32_t>(vectle.size());
    t.vcnam = &vn;
    t.vcnind = vcnind;
    t.vclb = &vl;
    t.vectle = vectle;
    t.orexco = orexco;
    t.orexli = orexli;
    t.vcstn = vcstn;
    t.vcstat = vcstat;
    t.vctp = vctp;
    t.numss = 1;
    t.ssltsn = ssltsn;
    t.ssbgsn = ssbgsn;
    return t;
  }
  // The file is replaced at each call and closed before it is read back, so the lines returned are
  // those of this call and none is still waiting in a buffer.
  std::vector<std::string> write(std::string_view action, const closure_info::info_tables& t, bool wrss = true) {
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::formatted;
    EXPECT_EQ(fio::open(cli_unit, spec), 0);
    const auto res = test_support::run_captured([&] { closure_info::enwcli(action, cli_unit, t, true, wrss, errmes); });
    EXPECT_FALSE(res.stopped) << res.out;
    fio::close(cli_unit);
    return test_support::file_lines(path);
  }
};

TEST_F(ClosureInfoFileTest, TheClosureInformationFileInFull) {
  // After the line for x come its set numbers, its 4 exogenous components, and 1, 2, 3, 5 packed
  // as the ranges 1 to 3 and 5 to 5, ended by a pair of zeros. p and y need only the letters X and
  // N.
  const std::vector<std::string> want = {
      "#SETS",
      "    3",
      "    1 COM                  3  kCommodities",
      "food        ",
      "mfg         ",
      "svc         ",
      "    2 REG                 -1  kRegions",
      "    3 ONE                  1  u",
      "#VARIABLES",
      "         3",
      "    1 x                        6     2 xOutput",
      "    1    2",
      "        4",
      "        1        3",
      "        5        5",
      "        0        0",
      "    2 p                        3     1 XPrice",
      "    1",
      "    3 y                        1     0 N",
      "#VCSTAT",
      "csb",
      "#VCTP",
      "pcp",
      "#SUBSETS",
      "     1",
      "     1     3     1",
  };
  EXPECT_EQ(write("cli", tables()), want);
}

TEST_F(ClosureInfoFileTest, TheSetVariableFileHasNoClosure) {
  const auto lines = write("svi", tables(), false);
  EXPECT_EQ(lines[10], "    1 x                        6     2 ?Output");
  EXPECT_EQ(lines[12], "    2 p                        3     1 ?Price");
  EXPECT_EQ(lines.back(), "pcp");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "#SUBSETS"), 0);
}

TEST_F(ClosureInfoFileTest, StatusLettersFortyToALine) {
  // 41 macros, the first of status "?": no "#VCSTAT", two lines of types.
  vcnam.assign(41, "m");
  vclb.assign(41, "");
  vcnind.assign(41, 0);
  vectle.assign(41, 1);
  orexco.assign(41, 1);
  vcstat.assign(41, 'c');
  // One "?" is enough to leave out the whole block of status letters, although the other 40 are
  // known.
  vcstat[0] = '?';
  vctp.assign(41, 'c');
  // Only the last letter differs, so the line break after 40 shows: the file must end with 40 c's
  // and then a single p.
  vctp[40] = 'p';
  const auto lines = write("cli", tables(), false);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "#VCSTAT"), 0);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "#VCTP");
  EXPECT_EQ(lines[lines.size() - 2], std::string(40, 'c'));
  EXPECT_EQ(lines.back(), "p");
  const auto res =
      test_support::run_captured([&] { closure_info::enwcli("all", cli_unit, tables(), true, false, errmes); });
  EXPECT_TRUE(res.stopped);
}

}  // namespace
