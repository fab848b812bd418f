// The main program as one driver over a model descriptor: the tiny test
// model and the program's own model run in one process, each with its
// banner and its storage hooks.
#include "model/qgprog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "model/storage_registry.h"
#include "model/tiny_model.h"
#include "runfiles/newt.h"
#include "runfiles/run_counts.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/tables_hooks.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

namespace fs = std::filesystem;

class QgprogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // A folder of its own: the tests of this binary may run side by side.
    tmp_.emplace();
    dir_ = tmp_->path();
    saved_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fio::close_all();
    process_args::set(std::vector<std::string>{});
    reset_run_state();
    fs::current_path(saved_);
    tmp_.reset();
  }
  test_support::run_result run(const trov::model_descriptor& d, std::vector<std::string> words) {
    reset_run_state();
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    process_args::set(std::move(words));
    return test_support::run_captured([&] { trov::qgprog(d); });
  }
  std::optional<test_support::temp_dir> tmp_;
  fs::path dir_, saved_;
};

TEST_F(QgprogTest, DescriptorsSwitchInOneProcess) {
  // A refused command-line word stops the run right after start-up, with the
  // model's banner printed and its storage reachable through the hooks.
  const auto tiny = run(tiny_model::descriptor(), {"-cmf", "absent.cmf", "-nosuchword"});
  EXPECT_TRUE(tiny.stopped);
  EXPECT_EQ(tiny.status, 1);
  EXPECT_NE(tiny.out.find(std::string(tiny_model::descriptor().banner)), std::string::npos) << tiny.out;
  EXPECT_NE(tiny.out.find("(E-Unexpected option on command line: nosuchword)"), std::string::npos);
  // The storage registry serves the tiny model's shapes through the hooks.
  EXPECT_EQ(model_storage::vars().model, &tiny_model::storage_model());
  EXPECT_EQ(model_storage::coefficient_slot(2)->dims, (std::vector<std::int32_t>{3, 2}));  // VEXP(TRAD,REG)
  EXPECT_TRUE(tables_hooks::hooks().qgal1cv2);
  tiny_model::coefficient(2);  // given values, which the next model's storage drops

  const auto trov_run = run(trov::trov_model(), {"-cmf", "absent.cmf", "-nosuchword"});
  EXPECT_TRUE(trov_run.stopped);
  EXPECT_NE(trov_run.out.find(std::string(trov::trov_model().banner)), std::string::npos);
  EXPECT_EQ(trov_run.out.find(std::string(tiny_model::descriptor().banner)), std::string::npos);
  // The program's own storage is back, the tiny model's gone.
  EXPECT_EQ(model_storage::vars().model, &model_storage::trov_storage());
  EXPECT_FALSE(model_storage::coefficient_slot(2)->allocated);
  EXPECT_TRUE(tables_hooks::hooks().qgal1cv2);
}

// The switches the later phases rely on hold their start values when the
// command line has been read (here a refused word ends the run there).
TEST_F(QgprogTest, RunSwitchesStartWithTheirStartValues) {
  const auto r = run(tiny_model::descriptor(), {"-cmf", "absent.cmf", "-nosuchword"});
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(run_counts::vars().use2un);
  EXPECT_FALSE(run_counts::vars().e2kop);
  EXPECT_TRUE(krbas1::vars().putcv_write_log_report);
  EXPECT_EQ(krbas1::vars().pgmaxotherwordscommandline, 15);
  const auto& n = newt::vars();
  EXPECT_EQ(n.nwtucd, 'c');
  EXPECT_EQ(n.nwtcad, 2);
  EXPECT_EQ(n.nwtext, 4);
  const auto& cs = cmf_settings::vars();
  EXPECT_TRUE(cs.dolev);
  EXPECT_TRUE(cs.rnwterrinit);
  EXPECT_FALSE(cs.rnwterrsubint || cs.rnwterrend || cs.rnwterrall);
  EXPECT_TRUE(cs.cpsubtotonapprox && cs.cprsar && cs.cpsbef);
  EXPECT_FALSE(cs.cpskac);
  EXPECT_TRUE(cs.incflg);
  const auto& ps = psimmod1::vars();
  EXPECT_FALSE(ps.dopostsim || ps.dopostsimpass1 || ps.dopostsimpass2 || ps.dopostsimpass3);
}

TEST_F(QgprogTest, ServantOfTheTinyModelGoesThroughTheSetUpToItsJob) {
  // A servant reads the Command file and the Auxiliary-file copies its
  // master left in its directory; a model whose coefficients are double
  // precision ("COPR" 8) with one update statement. Its set-up ends with its
  // job (the master's choice of post-sim pass 1), which is not there: the
  // run stops with the job file named.
  const fs::path ms = dir_ / "sim-ms2";
  fs::create_directories(ms);
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  auto model = nlohmann::json::parse(in);
  model["copr"] = 8;
  model["updates"] = nlohmann::json::array({{{"coef", "VOUT"}, {"type", "c"}, {"list", {1, 3}}}});
  aux_writer::write_aux_files(model, (ms / "servant-xs").string(), 1070);
  aux_writer::write_aux_files(model, (ms / "servant-xt").string(), 1070);
  fs::copy_file(std::string(TROV_TEST_MODELS) + "/tiny/sim.cmf", ms / "servant-cmf.cmf");
  std::ofstream(ms / "servant-cmf.cmf", std::ios::app) << "cpu = each ;\n";
  // The files the master prepares for its servant: the SLC information and
  // the existing work files; the data file the Command file names.
  har_test::open_har(1068, (ms / "servant-slc.ms0").string(), true);
  har_test::close_har(1068);
  test_support::put_file((ms / "servant-output.swk").string(), "");
  test_support::put_file((ms / "servant-output.pwk").string(), "");
  std::ifstream din(std::string(TROV_TEST_MODELS) + "/tiny/tiny_data.json");
  aux_writer::write_data_file(nlohmann::json::parse(din), (dir_ / "tiny.har").string(), 1070);

  const auto r = run(tiny_model::descriptor(), {"-servant2=sim-ms2"});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("  %% UNABLE TO OPEN FILE 'sim-ms2/servant-job.ms0'."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" (E-Unable to open Slave Job file)"), std::string::npos) << r.out;
  // A fatal stop of a servant tells its master.
  EXPECT_TRUE(fs::exists(ms / "master-stop"));
  EXPECT_TRUE(fs::exists(ms / "servant-running.ms0"));
  EXPECT_NE(r.out.find(" [Servant Running file created "), std::string::npos);
  EXPECT_NE(r.out.find("  This run of the QORVA-generated program"), std::string::npos) << r.out;
  EXPECT_TRUE(mslave::vars().isslave);
  EXPECT_TRUE(qgbas1::vars().usedoublec);
  EXPECT_TRUE(qgbas1::vars().usedoubleu);
  const auto& t = qbqgcom1::vars();
  ASSERT_EQ(t.numud, 1);
  EXPECT_EQ((*t.udtp)[0], 'c');
  EXPECT_EQ((*t.udncvi)[0], 2);
  EXPECT_EQ((*t.udcvi)[0], 1);
  EXPECT_EQ((*t.udcvi)[1], 3);
  EXPECT_EQ(t.nummf, 0);
  EXPECT_EQ(t.mmnmf, 1);
  // The element-list status of the sets as the Auxiliary files gave it is
  // kept, and every set with listed elements has known elements.
  ASSERT_TRUE(t.stelstorig.has_value());
  ASSERT_GE(static_cast<std::int32_t>(t.stelstorig->size()), t.numst);
  for (std::int32_t i = 0; i < t.numst; ++i) {
    EXPECT_EQ((*t.stelst)[static_cast<std::size_t>(i)], 'k') << i;
    EXPECT_NE((*t.stelstorig)[static_cast<std::size_t>(i)], ' ') << i;
  }
  // "cpu = each": processor times per action.
  ASSERT_TRUE(t.fmcputime.has_value());
  EXPECT_EQ(static_cast<std::int32_t>(t.fmcputime->size()), t.mmnfm);
  ASSERT_TRUE(t.csudcputime.has_value());
  EXPECT_EQ(static_cast<std::int32_t>(t.csudcputime->size()), t.mmncs);
}

}  // namespace
