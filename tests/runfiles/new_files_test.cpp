// The settings pass of a run through qgondf: a table of Command files with
// the settings and messages they give or the status they stop with, the
// command-line overrides, and the new files of a simulation with their
// identification headers read back in order.
#include "runfiles/new_files.h"
#include "har_array/seq_layout.h"
#include "results/model_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/new_files.h"
#include "runfiles/main_closing.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/memory_sharing.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "tools/aux_writer/aux_writer_lib.h"
#include "values/coefficient_storage.h"

namespace {

using json = nlohmann::json;
using test_support::run_captured;

class QgondfTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    tmpdir_.emplace("TMPDIR");  // put back as it was (the test run's own folder)
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    tmpdir_.reset();
    unit_pool_fixture::TearDown();
  }
  std::optional<test_support::env_guard> tmpdir_;
  // A run of the tiny model with the Command file sim1.cmf holding the
  // statements; the Auxiliary Table file is open.
  void prepare(const std::vector<std::string>& statements) {
    std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
    aux_writer::write_aux_files(json::parse(in), dir_.file("tiny"), 1070);
    har_test::open_har(axtun, dir_.file("tiny.axt"), false);
    qgun1::vars().axtun = axtun;
    std::string st(70, ' ');
    krscmf(true, st);
    krbas1::vars().cmdfil = "sim1.cmf";
    std::vector<std::string> lines;
    for (const auto& s : statements) lines.push_back(s);
    test_support::write_lines(dir_.file("sim1.cmf"), lines);
    test_support::fill_cmf_store(statements);
  }
  test_support::run_result run(new_files::qgondf_args& a) {
    return run_captured([&] { new_files::qgondf(a, krcm::store(), st_); });
  }

  static constexpr std::int32_t axtun = 1069;
  test_support::temp_work_dir dir_;
  std::string st_ = std::string(70, ' ');
};

struct settings_case {
  std::vector<std::string> statements;
  std::string status;                     // blank: accepted
  std::vector<std::string> messages;      // lines written
  std::string method = "";                // settled method when accepted
  std::vector<std::int32_t> steps = {};   // settled step numbers
  float accpc = 80.0f;
  std::int32_t nsint = 1;
  char udrtst = 'w';
};

TEST_F(QgondfTest, CommandFilesGiveSettledSettingsOrStop) {
  const std::vector<settings_case> cases = {
      {{"steps = 2 4 6 ;"}, "", {" (Method is gragg.)", " (Extrapolating from 2, 4 and 6-step solutions.)"},
       "gragg", {2, 4, 6}},
      {{"method = euler ;", "steps = 4 5 ;"}, "", {" (Extrapolating from 4 and 5-step solutions.)"}, "euler", {4, 5}},
      {{"steps = 3 ;"}, "", {" (Doing a single 3-step gragg solution.)"}, "gragg", {3}},
      {{"automatic accuracy = yes ;", "accuracy percent = 0 ;"},
       "",
       {" (Automatic accuracy testing will be done.)", "(Setting 2 subintervals initially, by default.)"},
       "gragg", {2, 4, 6}, 0.0f, 2, 'b'},
      {{"automatic accuracy = yes ;", "accuracy percent = 100 ;"}, "", {}, "gragg", {2, 4, 6}, 100.0f, 2, 'b'},
      {{"automatic accuracy = yes ;", "accuracy percent = 100.5 ;"},
       "E-Unexpected Accuracy percent",
       {" %% Accuracy percent must be positive and not more than 100."}},
      {{"steps = 4 5 ;"}, "E-Step numbers inconsistent",
       {" %% For this method, all step numbers must be even or all must be odd."}},
      {{"steps = 6 4 ;"}, "E-Step numbers not in increasing order", {}},
      // Equal step numbers would divide by zero in the extrapolation.
      {{"steps = 4 4 ;"}, "E-Equal step numbers", {" %% The number of steps 4 is given twice."}},
      {{"method = euler ;", "steps = 1 3 3 ;"}, "E-Equal step numbers", {" %% The number of steps 3 is given twice."}},
      {{"steps = 2 6 2 ;"}, "E-Equal step numbers", {}},
      {{"steps = 2 4 6 8 ;"}, "E-Too many solutions requested", {" %% At most 3 separate solutions are allowed."}},
      {{"steps = 0 2 ;"}, "E-number of steps at least 1", {" %% Number of steps must be at least 1."}},
      {{"method = johansen ;", "steps = 4 ;"}, "", {" (Using Johansen's method.)"}, "euler", {1}},
      {{"method = newton ;", "steps = 4 8 ;"}, "E-Newton's method and nmstsl > 1", {}},
      {{"method = newton ;", "steps = 4 ;"},
       "",
       {" (Method is newton.)", " (Each euler step followed by 2 newton corrections,"},
       "euler", {4}},
      {{"subintervals = 3 ;", "steps = 4 ;"}, "E-Subinterval/steps problem", {}},
      {{"subintervals = 3 ;", "steps = 2 4 ;"}, "", {" (Number of subintervals is 3.)"}, "gragg", {2, 4}, 80.0f, 3},
      {{"method = euler ;"}, "E-Number of steps not specified", {" %% Number of steps has not been specified."}},
      {{"range test updated values = WARN ;", "steps = 3 ;"}, "", {}, "gragg", {3}},
      {{"automatic accuracy = yes ;", "minimum subinterval fails = go ;"}, "E-Unexpected min subint fails value", {}},
      {{"automatic accuracy = yes ;", "accuracy figures = 7 ;"}, "E-Unexpected Accuracy figures", {}},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
    prepare(c.statements);
    new_files::qgondf_args a;
    a.pgdsim = true;
    a.pgdoeq = true;
    const auto r = run(a);
    const std::string what = c.statements.back();
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << what << "\n" << r.out;
      EXPECT_EQ(std::string(fixed_text::trim_right(a.s.method)), c.method) << what;
      ASSERT_EQ(a.s.nmstsl, static_cast<std::int32_t>(c.steps.size())) << what;
      for (std::size_t k = 0; k < c.steps.size(); ++k) EXPECT_EQ(a.s.mstsl[k], c.steps[k]) << what;
      EXPECT_EQ(a.s.extrap, c.steps.size() > 1) << what;
      EXPECT_EQ(a.s.accpc, c.accpc) << what;
      EXPECT_EQ(a.s.nsint, c.nsint) << what;
      EXPECT_EQ(a.s.udrtst, c.udrtst) << what;
    } else {
      EXPECT_TRUE(r.stopped) << what;
      EXPECT_EQ(r.status, 1) << what;
      EXPECT_NE(r.out.find("(" + c.status + ")"), std::string::npos) << what << "\n" << r.out;
    }
    const auto lines = test_support::lines_of(r.out);
    for (const auto& m : c.messages) EXPECT_GE(test_support::find_line(lines, " " + m), 0) << m << "\n" << r.out;
    har_test::close_har(axtun);
  }
}

// Step numbers and calculations from the command line: a number below 1 and
// a calculation without a step number are refused with an "E-" status.
TEST_F(QgondfTest, CommandLineStepsAndCalculations) {
  struct cl_case {
    std::vector<std::string> statements;
    std::string steps, msc;
    std::string status;
    std::vector<std::int32_t> settled;
  };
  const std::vector<cl_case> cases = {
      {{"steps = 2 4 6 ;"}, "", "2", "", {4}},
      {{"steps = 2 4 6 ;"}, "", "13", "", {2, 6}},
      {{"steps = 2 4 6 ;"}, "", "4", "E-Unexpected value after \"msc=\" on command line:4", {}},
      {{"steps = 2 4 ;"}, "", "3", "E-Unexpected value after \"msc=\" on command line:3", {}},
      {{"steps = 2 4 ;"}, "", "23", "E-Unexpected value after \"msc=\" on command line:23", {}},
      {{"method = euler ;"}, "2,4", "", "", {2, 4}},
      {{"method = euler ;"}, "0,2", "", "E-number of steps at least 1", {}},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
    prepare(c.statements);
    new_files::qgondf_args a;
    a.pgdsim = true;
    if (!c.steps.empty()) {
      a.cl.stepsset = true;
      a.cl.steps = fixed_text::pad(c.steps, 40);
    }
    if (!c.msc.empty()) {
      a.cl.multistepcalcsset = true;
      a.cl.multistepcalcs = fixed_text::pad(c.msc, 6);
    }
    const auto r = run(a);
    const std::string what = c.steps + "/" + c.msc;
    if (c.status.empty()) {
      EXPECT_FALSE(r.stopped) << what << r.out;
      ASSERT_EQ(a.s.nmstsl, static_cast<std::int32_t>(c.settled.size())) << what;
      for (std::size_t k = 0; k < c.settled.size(); ++k) EXPECT_EQ(a.s.mstsl[k], c.settled[k]) << what;
    } else {
      EXPECT_TRUE(r.stopped) << what;
      EXPECT_NE(r.status, 0) << what;
      EXPECT_NE(r.out.find("(" + c.status), std::string::npos) << what << "\n" << r.out;
    }
    har_test::close_har(axtun);
  }
}

// A simulation opens the Solution file and its companions beside each other,
// with their identification headers in order.
TEST_F(QgondfTest, SimulationOpensTheNewFilesWithIdentificationHeaders) {
  prepare({"solution file = <cmf> ;", "steps = 2 4 6 ;", "udc file = yes ;"});
  new_files::qgondf_args a;
  a.pgdsim = true;
  a.prognv = fixed_text::pad("<trov 12-JUL-2021 (a QORVA-generated program)>", 70);
  const auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("Solution file is"), std::string::npos);
  EXPECT_TRUE(qglg1::vars().slnop);
  EXPECT_EQ(new_files::vars().slnstem, "sim1");
  const auto& u = qgun1::vars();
  std::string st(70, ' ');
  clnwhf(u.slnun, "keep", st);
  clnwhf(qgslc::vars().slcun, "keep", st);
  clnwhf(new_files::vars().udcun, "keep", st);
  for (const auto& f : {"sim1.sl4", "sim1.slc", "sim1.udc", "sim1.swk", "sim1.pwk", "sim1.rdt",
                        "sim1-assert-arith-fail.har"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_.file(f))) << f;
  }
  auto names = [&](const std::string& file) {
    har_test::open_har(1068, dir_.file(file), false);
    std::vector<std::string> out;
    for (const auto& h : har_test::index_snapshot(1068)) out.push_back(std::string(fixed_text::trim_right(h.name)));
    har_test::close_har(1068);
    return out;
  };
  // The headers named by the identification of a Solution file, in order,
  // after the creation information.
  auto after_creation = [](const std::vector<std::string>& all, const std::string& first) {
    auto it = std::find(all.begin(), all.end(), first);
    return std::vector<std::string>(it, all.end());
  };
  // The history header follows the creation information of the Solution and SLC files.
  for (const auto& f : {"sim1.sl4", "sim1.slc"}) {
    const auto all = names(f);
    const auto hs = std::find(all.begin(), all.end(), "XXHS");
    EXPECT_TRUE(hs != all.end() && hs < std::find(all.begin(), all.end(), "XXTD")) << f;
  }
  EXPECT_EQ(after_creation(names("sim1.sl4"), "XXTD"),
            (std::vector<std::string>{"XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL", "XXTT",
                                      "TSFN", "CMDF", "CMFN"}));
  // The SLC file says, after its write type, that its closing headers follow.
  EXPECT_EQ(after_creation(names("sim1.slc"), "XXTD"),
            (std::vector<std::string>{"XXTD", "XXWT", "XXNB", "XXSF", "XXTT", "TSFN", "CMFN"}));
  EXPECT_EQ(after_creation(names("sim1.udc"), "XXTD"),
            (std::vector<std::string>{"XXTD", "XXWT", "XXNB", "XXTT", "TSFN", "CMFN"}));
  // The stamped creation time of the Auxiliary files and the Command file's name.
  har_test::open_har(1068, dir_.file("sim1.sl4"), false);
  std::string buf(40, ' ');
  std::string ln(70, ' ');
  getcvc(1068, "XXTT", std::span<char>(buf.data(), buf.size()), 40, 1, 1, 1, 40, ln, st);
  EXPECT_EQ(std::string(fixed_text::trim_right(buf)), aux_writer::default_created());
  std::string name(256, ' ');
  getcvc(1068, "CMFN", std::span<char>(name.data(), name.size()), 256, 1, 1, 1, 256, ln, st);
  EXPECT_EQ(std::string(fixed_text::trim_right(name)), "sim1.cmf");
  har_test::close_har(1068);
}

// The older layout ("4b", debug option 184): the Solution file carries the
// creation records and the layout's own XXWT among the Header Array headers
// of its identification, and reads back as such a file.
TEST_F(QgondfTest, OlderLayoutSolutionFileOpens) {
  prepare({"solution file = <cmf> ;", "steps = 2 ;"});
  krbas1::vars().programslfilewritetype = "4b";
  new_files::qgondf_args a;
  a.pgdsim = true;
  a.prognv = fixed_text::pad("<trov 12-JUL-2021>", 70);
  const auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto& u = qgun1::vars();
  std::string st(70, ' ');
  clseq(u.slnun, "keep", st);
  // Its records of four characters in order, read from the bytes.
  std::ifstream in(dir_.file("sim1.sl4"), std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> records;
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    std::int32_t len = 0;
    std::memcpy(&len, b.data() + at, 4);
    ASSERT_GE(len, 0);
    if (len == 4) records.push_back(b.substr(at + 4, 4));
    at += 8 + static_cast<std::size_t>(len);
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(records, (std::vector<std::string>{"CREI", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR",
                                               "CMDL", "XXTT", "TSFN", "CMDF", "CMFN"}));
  // The Header Array headers among them are indexed; the layout is "4b".
  har_test::open_har(1068, dir_.file("sim1.sl4"), false);
  std::vector<std::string> headers;
  for (const auto& h : har_test::index_snapshot(1068)) headers.push_back(std::string(fixed_text::trim_right(h.name)));
  EXPECT_EQ(headers, (std::vector<std::string>{"XXTD", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL", "XXTT",
                                               "TSFN", "CMFN"}));
  std::string wt(2, ' ');
  const auto rd = run_captured([&] { krflwt("rd", 1068, wt, st); });
  ASSERT_FALSE(rd.stopped) << rd.out;
  EXPECT_EQ(wt, "4b");
  std::string name(256, ' ');
  std::string ln(70, ' ');
  getcvc(1068, "CMFN", std::span<char>(name.data(), name.size()), 256, 1, 1, 1, 256, ln, st);
  EXPECT_EQ(std::string(fixed_text::trim_right(name)), "sim1.cmf");
  har_test::close_har(1068);
  har_test::close_har(axtun);
}

// At the end of a simulation the Solution file is kept and the work files go;
// a Solution file not marked to be kept is an internal error at a normal end
// and is deleted after a fatal error.
TEST_F(QgondfTest, ClosingTheMainFiles) {
  struct close_case {
    bool kpsln;
    std::string status_in;
    bool stops;
    bool sl4_kept;
  };
  for (const auto& c : std::vector<close_case>{{true, "", false, true},
                                               {false, "", true, true},
                                               {false, "E-Earlier failure", false, false}}) {
    reset_run_state();
    std::int32_t u = 0;
    std::string st0(70, ' ');
    krunit("begin", u, st0);
    std::filesystem::remove(dir_.file("sim1.sl4"));
    prepare({"steps = 2 4 6 ;"});
    new_files::qgondf_args a;
    a.pgdsim = true;
    ASSERT_FALSE(run(a).stopped);
    qglg1::vars().kpsln = c.kpsln;
    main_closing::qgcmf_args m;
    m.pgdsim = true;
    m.iscmdf = true;
    m.nmstsl = 3;
    m.mstsl = {2, 4, 6};
    m.method = "gragg ";
    std::string st = c.status_in;
    st.resize(70, ' ');
    const auto r = run_captured([&] { main_closing::qgcmf(m, st); });
    EXPECT_EQ(r.stopped, c.stops) << r.out;
    if (c.stops) {
      EXPECT_NE(r.out.find("(E-SLN should be kept)"), std::string::npos) << r.out;
    }
    if (!c.stops) {
      EXPECT_EQ(std::filesystem::exists(dir_.file("sim1.sl4")), c.sl4_kept);
      EXPECT_FALSE(std::filesystem::exists(dir_.file("sim1.swk")));
      EXPECT_FALSE(std::filesystem::exists(dir_.file("sim1.pwk")));
    }
    if (c.kpsln) {
      EXPECT_NE(r.out.find("Solution file is"), std::string::npos);
      EXPECT_NE(r.out.find("(Inputs have been taken from the Command file"), std::string::npos) << r.out;
    }
    har_test::close_har(axtun);
  }
}

// A new Equations file with its identification headers and the model's
// identity; an existing Equations file with its SLC file, whose name must
// not be that of the SLC file about to be made.
TEST_F(QgondfTest, EquationsFilesAndModelIdentity) {
  prepare({"steps = 3 ;", "equations file = eq1 ;", "model = tiny ;", "version = 3 ;",
           "identifier = my test model ;"});
  new_files::qgondf_args a;
  a.pgdsim = true;
  auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(a.svef);
  EXPECT_EQ(a.model, "tiny    ");
  EXPECT_EQ(a.vers, 3);
  EXPECT_EQ(std::string(fixed_text::trim_right(a.modid)), "my test model");
  EXPECT_NE(r.out.find(" (Model is 'tiny'.   Version number is 3.)"), std::string::npos) << r.out;
  std::string st(70, ' ');
  clnwhf(qgun1::vars().eqsun, "keep", st);
  har_test::open_har(1068, dir_.file("eq1.eq4"), false);
  std::vector<std::string> names;
  for (const auto& h : har_test::index_snapshot(1068)) names.push_back(std::string(fixed_text::trim_right(h.name)));
  har_test::close_har(1068);
  auto it = std::find(names.begin(), names.end(), "XXWT");
  EXPECT_EQ(std::vector<std::string>(it, names.end()),
            (std::vector<std::string>{"XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "XXSF"}));
  har_test::close_har(axtun);

  reset_run_state();
  std::int32_t u = 0;
  krunit("begin", u, st);
  // An earlier run's Equations file carries the model identity, which the
  // run takes over in place of its own statements.
  har_test::open_har(1068, dir_.file("old.eq4"), true);
  std::string ha = "ha";
  krflwt("wr", 1068, ha, st);
  wmodel(1068, "ha", "oldmodel", 7, fixed_text::pad("from the earlier run", 60), st);
  har_test::close_har(1068);
  test_support::put_file(dir_.file("old.slc"), "x");
  prepare({"steps = 3 ;", "use equations file old ;", "solution file = old ;", "model = other ;"});
  new_files::qgondf_args b;
  b.pgdsim = true;
  b.pgdms = true;
  r = run(b);
  EXPECT_TRUE(qgrun1::vars().usoebc);
  EXPECT_EQ(b.model, "oldmodel");
  EXPECT_EQ(b.vers, 7);
  EXPECT_EQ(std::string(fixed_text::trim_right(b.modid)), "from the earlier run");
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-Old/new SLC name clash)"), std::string::npos) << r.out;
}

// The Display file (named after the Command file), the DWK file of the Gragg
// method, subtotal work files and the automatic-accuracy log.
TEST_F(QgondfTest, DisplayAndWorkFiles) {
  prepare({"automatic accuracy = yes ;"});
  new_files::qgondf_args a;
  a.pgdsim = true;
  a.pgdods = true;
  a.nsubto = 1;
  const auto r = run(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(qglg1::vars().dspop);
  EXPECT_EQ(a.ldspf, 8);
  for (const auto& f : {"sim1.dis", "sim1.dwk", "sim1.pn0", "sim1.en0", "sim1.aal", "sim1.iwk"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_.file(f))) << f;
  }
  EXPECT_NE(r.out.find("Display file is"), std::string::npos);
}

// Files made only on request: the CVL file of a run without simulation, the
// Extrapolation Accuracy file, the work files of shared memory, the dump file
// of cumulative results and the Current Step Subtotals work file.
TEST_F(QgondfTest, FilesMadeOnRequest) {
  auto names = [&](const std::string& file) {
    har_test::open_har(1068, dir_.file(file), false);
    std::vector<std::string> out;
    for (const auto& h : har_test::index_snapshot(1068)) out.push_back(std::string(fixed_text::trim_right(h.name)));
    har_test::close_har(1068);
    return out;
  };
  auto fresh = [&] {
    reset_run_state();
    std::int32_t u = 0;
    std::string st(70, ' ');
    krunit("begin", u, st);
  };
  {
    // No simulation: "CVL file = YES ;" takes the Command file's root.
    prepare({"CVL file = YES ;"});
    new_files::qgondf_args a;
    const auto r = run(a);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(a.wrcvl);
    // The value routines write the coefficients they release there.
    EXPECT_TRUE(coefficient_storage::vars().wrcvl);
    EXPECT_NE(r.out.find("(Will write CVL file)"), std::string::npos) << r.out;
    std::string st(70, ' ');
    clnwhf(qgslc::vars().slcun, "keep", st);
    EXPECT_EQ(names("sim1.cvl"), (std::vector<std::string>{"XXTD", "XXWT", "XXNB", "XXCR", "XXCD", "XXCP", "XXHS",
                                                            "XXTT", "TSFN", "CMDF", "CMFN"}));
    har_test::close_har(axtun);
  }
  {
    // A simulation ignores the CVL statement.
    fresh();
    prepare({"steps = 3 ;", "CVL file = other ;"});
    new_files::qgondf_args a;
    a.pgdsim = true;
    const auto r = run(a);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_FALSE(a.wrcvl);
    EXPECT_FALSE(coefficient_storage::vars().wrcvl);
    EXPECT_NE(r.out.find("Ignoring request to write CVL file since are doing simulation."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("other.cvl")));
    har_test::close_har(axtun);
  }
  {
    // Extrapolation Accuracy file of three calculations; shared memory with
    // automatic accuracy puts every group of simulation arrays on a work file;
    // debug switch 248 asks for the dump file; complementarities for the
    // Current Step Subtotals work file.
    fresh();
    prepare({"steps = 2 4 6 ;", "extrapolation accuracy file = yes ;", "automatic accuracy = yes ;"});
    qgmemwf::vars().nzshm = true;
    qgdebg::set(qgdebg::dump_coefficients_each_step, 1);
    new_files::qgondf_args a;
    a.pgdsim = true;
    a.pgdocp = true;
    const auto r = run(a);
    qgdebg::set(qgdebg::dump_coefficients_each_step, 0);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(qglg1::vars().slxop);
    EXPECT_NE(r.out.find("Extrapolation Accuracy file is"), std::string::npos) << r.out;
    fio::close(qgun1::vars().slxun);
    std::ifstream xac(dir_.file("sim1.xac"));
    std::vector<std::string> lines;
    for (std::string l; lines.size() < 3 && std::getline(xac, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"", " Results shown in the extrapolation part of this file are",
                                                "   2-step,  4-step,  6-step  and extrapolated results."}));
    const auto& mw = qgmemwf::vars();
    EXPECT_TRUE(mw.fgawkop && mw.mvwkop && mw.sol1wkop && mw.mstsolwkop && mw.simwkop);
    EXPECT_TRUE(a.cstsop);
    for (const auto& f : {"sim1.fak", "sim1.mvk", "sim1.s1k", "sim1.msk", "sim1.smk", "sim1.css",
                          "sim1-DumpCUV.har"}) {
      EXPECT_TRUE(std::filesystem::exists(dir_.file(f))) << f;
    }
    EXPECT_EQ(std::string(fixed_text::trim_right(mw.cndwkfil)), "sim1.cdk");
    har_test::close_har(axtun);
  }
  {
    // Without automatic accuracy or subintervals the FGA and MV arrays stay in memory.
    fresh();
    std::filesystem::remove(dir_.file("sim1.fak"));
    prepare({"steps = 3 ;"});
    qgmemwf::vars().nzshm = true;
    new_files::qgondf_args a;
    a.pgdsim = true;
    ASSERT_FALSE(run(a).stopped);
    const auto& mw = qgmemwf::vars();
    EXPECT_FALSE(mw.usefgawk || mw.fgawkop || mw.usemvwk || mw.mvwkop);
    EXPECT_TRUE(mw.sol1wkop && mw.simwkop);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("sim1.fak")));
    har_test::close_har(axtun);
  }
}

// At the end the work files of shared memory and the condensation work file
// go, unless debug switch 124 keeps them; the dump file stays; the
// assertion-failure file stays only when a failure was written to it.
TEST_F(QgondfTest, ClosingWorkFilesOfSharedMemory) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "debug 124" : "plain");
    reset_run_state();
    std::int32_t u = 0;
    std::string st0(70, ' ');
    krunit("begin", u, st0);
    for (const auto& f : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(f.path());
    prepare({"steps = 2 4 6 ;", "automatic accuracy = yes ;"});
    qgmemwf::vars().nzshm = true;
    qgdebg::set(qgdebg::dump_coefficients_each_step, 1);
    new_files::qgondf_args a;
    a.pgdsim = true;
    ASSERT_FALSE(run(a).stopped);
    qgdebg::set(qgdebg::dump_coefficients_each_step, 0);
    auto& mw = qgmemwf::vars();
    test_support::put_file(dir_.file("sim1.cdk"), "condensed");
    mw.iscndwkfil = true;
    qgbas1::vars().numheadassertfailwritten = keep ? 1 : 0;
    qglg1::vars().kpsln = true;
    qglg1::vars().kpslx = true;
    qgdebg::set(qgdebg::keep_work_files, keep ? 1 : 0);
    // A master whose calculation 2 a servant did: the servant's work
    // directory goes unless debug switch 124 keeps it.
    auto& ms = mslave::vars();
    ms.ismaster = true;
    ms.dokmstslbyslave[1] = true;
    ms.slaveworkdir[1] = fixed_text::pad(dir_.file("sim1-ms2"), 512);
    std::filesystem::create_directory(dir_.file("sim1-ms2"));
    test_support::put_file(dir_.file("sim1-ms2") + "/" + std::string(mslave::work_directory_marker), "");
    test_support::put_file(dir_.file("sim1-ms2") + "/servant-running.ms0", "x");
    qgdebg::set(qgdebg::lhs_copy_in_memory, keep ? 1 : 0);
    main_closing::qgcmf_args m;
    m.pgdsim = true;
    m.iscmdf = true;
    m.nmstsl = 3;
    m.mstsl = {2, 4, 6};
    m.method = "gragg ";
    std::string st(70, ' ');
    const auto r = run_captured([&] { main_closing::qgcmf(m, st); });
    qgdebg::set(qgdebg::keep_work_files, 0);
    ASSERT_FALSE(r.stopped) << r.out;
    for (const auto& f : {"sim1.fak", "sim1.mvk", "sim1.s1k", "sim1.msk", "sim1.smk", "sim1.cdk"}) {
      EXPECT_EQ(std::filesystem::exists(dir_.file(f)), keep) << f;
    }
    EXPECT_FALSE(mw.fgawkop || mw.mvwkop || mw.sol1wkop || mw.mstsolwkop || mw.simwkop);
    EXPECT_EQ(mw.iscndwkfil, keep);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("sim1-DumpCUV.har")));
    EXPECT_EQ(std::filesystem::exists(dir_.file("sim1-assert-arith-fail.har")), keep);
    EXPECT_EQ(std::filesystem::exists(dir_.file("sim1-ms2")), keep);
    qgdebg::set(qgdebg::lhs_copy_in_memory, 0);
    har_test::close_har(axtun);
  }
}

// A servant writes its Solution file under the name of the Output file the
// master reads, with the Solution suffix, reads the master's SLC
// information, opens its existing SWK and PWK files and names its
// assertion-failure file after the calculation it computes.
TEST_F(QgondfTest, ServantOpensTheFilesItsMasterPrepared) {
  prepare({"steps = 2 4 6 ;"});
  std::filesystem::create_directory(dir_.file("ms2"));
  har_test::open_har(1068, dir_.file("ms2/slcinfo.har"), true);
  har_test::close_har(1068);
  test_support::put_file(dir_.file("ms2/servant-output.swk"), "");
  test_support::put_file(dir_.file("ms2/servant.pwk"), "");
  auto& ms = mslave::vars();
  ms.isslave = true;
  ms.thisslavekmstsl = 2;
  ms.thisslaveoutputfile = fixed_text::pad("ms2/servant-output", 512);
  ms.thisslaveslcinfofile = fixed_text::pad("ms2/slcinfo.har", 512);
  ms.thisslavepwkfile = fixed_text::pad("ms2/servant.pwk", 512);
  new_files::qgondf_args a;
  a.pgdsim = true;
  const auto r = run(a);
  ms.isslave = false;
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(new_files::vars().slnstem, "ms2/servant-output");
  EXPECT_TRUE(qgslc::vars().slcop);
  EXPECT_TRUE(qglg1::vars().swkop);
  EXPECT_TRUE(qglg1::vars().pwkop);
  EXPECT_EQ(std::string(fixed_text::trim_right(new_files::vars().assertfailfilename)),
            "ms2/servant-output-assert-arith-fail-ms2.har");
  // The Solution file carries its suffix, so that the Output file the
  // servant writes for its master keeps its own name.
  EXPECT_TRUE(std::filesystem::exists(dir_.file("ms2/servant-output.sl4")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("ms2/servant-output")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("ms2/out.slc")));  // the servant makes no SLC file of its own
  har_test::close_har(axtun);
}

TEST_F(QgondfTest, AvcWithoutUdcStops) {
  prepare({"steps = 3 ;", "avc file = yes ;"});
  new_files::qgondf_args a;
  a.pgdsim = true;
  const auto r = run(a);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E-AVC/SLC/UDC problem)"), std::string::npos) << r.out;
}

}  // namespace
