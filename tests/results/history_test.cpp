// The history text of new files: its lines for each kind of file, method and
// Command-file name, as a Header Array header or as comment lines.
#include "results/history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

class HistoryTest : public test_support::unit_pool_fixture {
 protected:
  void TearDown() override {
    std::string st = blank70();
    krscmf(false, st);
    unit_pool_fixture::TearDown();
  }
  void command_file(const std::string& name) {
    std::string st = blank70();
    krscmf(true, st);
    krbas1::vars().cmdfil = name;
  }
  // The history lines of a Header Array file written with qgwhs.
  std::vector<std::string> header_lines(const std::string& ftype, std::vector<std::int32_t> steps,
                                        const std::string& method) {
    const std::string path = dir.file("h.har");
    const std::int32_t unit = take_unit();
    har_test::open_har(unit, path, true);
    std::string st = blank70();
    qgwhs(unit, ftype, "TROV  Version 1.0", 3, static_cast<std::int32_t>(steps.size()), steps, method, st);
    har_test::close_har(unit);
    har_test::open_har(unit, path, false);
    std::string room(60 * 20, ' ');
    std::string lname(70, ' ');
    std::int32_t n = 0, chl = 0;
    getcvn(unit, "XXHS", {room.data(), room.size()}, 60, 20, 1, n, chl, lname, st);
    har_test::close_har(unit);
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(trimmed(room.substr(static_cast<std::size_t>(i) * 60, 60)));
    return out;
  }
};

const std::regex when_line(" at \\d\\d:\\d\\d:\\d\\d on \\d\\d-[A-Za-z]{3}-\\d{4} by the program");

TEST_F(HistoryTest, LinesOfEachKind) {
  struct row {
    std::string ftype;
    std::vector<std::int32_t> steps;
    std::string method;
    std::string first;
    std::string simulation;  // empty: no line on the simulation
  };
  const std::vector<row> rows = {
      {"sl4", {2, 4, 6}, "gragg", "This Solution file was created", "A 2,4,6-step simulation using Gragg's method."},
      {"header", {1}, "euler", "This updated data file was created", "Simulation used Johansen's method."},
      {"header", {3}, "midpt", "This updated data file was created", "A 3-step simulation using the midpoint method."},
      {"sl4", {1}, "gragg", "This Solution file was created", "Simulation used Johansen's method."},
      {"eq4", {2, 4}, "euler", "This Equations file was created", ""},
      {"slc", {2}, "euler", "This SLC file was created", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ftype + " " + r.method);
    const auto lines = header_lines(r.ftype, r.steps, r.method);
    ASSERT_EQ(lines.size(), r.simulation.empty() ? 3u : 4u);
    EXPECT_EQ(lines[0], r.first);
    EXPECT_TRUE(std::regex_match(lines[1], when_line)) << lines[1];
    EXPECT_EQ(lines[2], "  TROV  Version 1.0.");
    if (!r.simulation.empty()) {
      EXPECT_EQ(lines[3], r.simulation);
    }
  }
}

// A name of 41 characters fits on one line; 42 take the two-line form.
TEST_F(HistoryTest, CommandFileName) {
  const std::string name41 = std::string(37, 'c') + ".cmf";
  command_file(name41);
  auto lines = header_lines("eq4", {1}, "euler");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "Command file was \"" + name41 + "\"");
  const std::string name70 = std::string(66, 'd') + ".cmf";
  command_file(name70);
  lines = header_lines("eq4", {1}, "euler");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "Command file was:");
  EXPECT_EQ(lines[4], name70.substr(0, 60));
  EXPECT_EQ(lines[5], name70.substr(60));
}

TEST_F(HistoryTest, TextFileGetsCommentLines) {
  const std::string path = dir.file("upd.txt");
  const std::int32_t unit = take_unit();
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::string st = blank70();
  const std::vector<std::int32_t> steps{2, 4};
  qgwhs(unit, "text", "TROV", 3, 2, steps, "euler", st);
  fio::close(unit);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], " ! This updated data file was created");
  EXPECT_EQ(lines[3], " !   TROV.");
  EXPECT_EQ(lines[4], " ! A 2,4-step simulation using Euler's method.");
  EXPECT_EQ(lines[5], " ");
}

TEST_F(HistoryTest, UnknownKindOrMethodStops) {
  const std::int32_t unit = take_unit();
  std::string st = blank70();
  const std::vector<std::int32_t> steps{2};
  auto r = run_captured([&] { qgwhs(unit, "cvl", "P", 3, 1, steps, "euler", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected FTYPE: cvl"), std::string::npos) << r.out;
  st = blank70();
  r = run_captured([&] { qgwhs(unit, "sl4", "P", 3, 1, steps, "rk4", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected METHOD"), std::string::npos) << r.out;
}

}  // namespace
