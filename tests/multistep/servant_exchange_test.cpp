// The servant exchange files: what the master writes into a servant's work
// directory (Set, Top-Solution and Job Info files, the copies of its files)
// read back as the servant reads them, the servant's Output file read back by
// the master with its updated-coefficient file, and the servant's UC names.
#include "multistep/servant_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/servant_files.h"
#include "simstep/step_records.h"
#include "startup/file_open.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "textnum/install_constants.h"

namespace {

namespace fs = std::filesystem;
using test_support::run_captured;

std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ServantExchangeTest : public test_support::unit_pool_fixture {
 protected:
  step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};  // over the run's tables, which the tests fill
  void SetUp() override {
    unit_pool_fixture::SetUp();
    old_dir_ = fs::current_path();
    fs::current_path(dir.path());
    auto& ms = mslave::vars();
    ms.ismaster = true;
    ms.dokmstslbyslave[1] = true;  // servant 2
    std::string st = test_support::blank70();
    mslave_methods::masterslavefilenames("qg", "sim.sl4", st);
    fs::create_directories("sim-ms2");
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    unit_pool_fixture::TearDown();
  }

  // Two sets (3 and 2 elements), one subset of the first (elements 1 and 3),
  // two READ statements.
  static void sets() {
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = 2;
    q.ssz = std::vector<std::int32_t>{3, 2};
    q.stadd = std::vector<std::int32_t>{1, 4};
    q.numss = q.mmnss = 1;
    q.ssmpst = std::vector<std::int64_t>{1, 3};
    q.ssios = std::vector<std::int64_t>{1};
    q.numrd = q.mmnrd = 2;
    q.rdtxor = std::vector<char>{'r', 'c'};
    q.rdlnm = std::vector<fixed_text::text<70>>{fixed_text::text<70>("first read"), fixed_text::text<70>("second")};
    std::string st = test_support::blank70();
    mvinc3::allel("p", 5, st);
    const std::vector<std::string> names = {"food", "mfg", "svces", "north", "south"};
    for (std::size_t i = 0; i < names.size(); ++i) (*mvinc3::vars().stel)[i] = names[i];
    mvinc1::sim().tpstel = 5;
    mvinc6::allssm("p", 2, st);
    auto& m6 = mvinc6::vars();
    (*m6.ssmp)[0] = 1;
    (*m6.ssmp)[1] = 3;
    m6.nssmp = 2;
  }
  // Two condensed variables (2 and 1 components): variable 1's second
  // component exogenous and shocked by 2.5.
  static void closure() {
    auto& c = mvinc1::sim();
    auto& m = mvinc5::vars();
    c.numcvc = c.mmncvc = 2;
    c.cvcncp = std::vector<std::int32_t>{2, 1};
    c.excmp = std::vector<std::int32_t>{1, 0};
    c.endcmp = std::vector<std::int32_t>{1, 1};
    c.shcomp = std::vector<std::int32_t>{1, 0};
    m.mmcomp = 2;
    m.mmlist = 4;
    m.exlst = std::vector<std::int32_t>{2, 0, 0, 0};
    m.endlst = std::vector<std::int32_t>{1, 0, 0, 0};
    m.shlst = std::vector<std::int32_t>{2, 0, 0, 0};
    m.texlst = m.tndlst = m.tshlst = 1;
    m.mmshk = 1;
    m.tshock = 1;
    m.shock = std::vector<float>{2.5f};
    c.totrow = 2;
  }
  // Solutions: mstsol(4 columns, 2 slots, 3 calculations) and cumcol(3 rows, 2 slots).
  static void solutions() {
    auto& m = mvinc5::vars();
    m.mmsbt = 1;
    m.nsubto = 1;
    m.dmstsl = 3;
    std::string st = test_support::blank70();
    std::int32_t n = 4;
    mvinc5::all_mstsol(n, st);
    n = 3;
    mvinc5::allmnr(n, st);
    auto v = mvinc5::mstsol_view();
    for (std::int64_t i = 0; i < v.size(); ++i) v.data()[i] = 100.0f + static_cast<float>(i);
    auto c = mvinc5::cumcol_view();
    for (std::int64_t i = 0; i < c.size(); ++i) c.data()[i] = -1.0f - static_cast<float>(i);
  }
  // A file of the master's, open on a unit when open.
  servant_exchange::master_file file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
    servant_exchange::master_file f;
    f.name = dir.file(name);
    return f;
  }
  // The master's solution work file with its shock section.
  servant_exchange::master_file swk() {
    servant_exchange::master_file f;
    f.name = dir.file("sim.swk");
    f.unit = take_unit();
    f.open = true;
    bool ok = false;
    std::string st = test_support::blank70();
    opflpn(f.unit, f.name, "new", "unformatted", ok, st);
    EXPECT_TRUE(ok);
    const std::string shoc = "SHOC";
    fio::write_record(f.unit, std::as_bytes(std::span<const char>(shoc.data(), 4)));
    std::int32_t mmr = 0;
    krbnf1("mmrlr", mmr, st);
    wr1r1b(f.unit, 1, *mvinc5::vars().shock, 1, 1, mmr, "    ", st);
    return f;
  }
  servant_exchange::wfsl_args master_args() {
    servant_exchange::wfsl_args a{.step = step};
    a.cmffil = dir.file("sim.cmf");
    file("sim.cmf", "steps = 2 4 6 ;\n");
    a.slc = file("sim.slc", "slc bytes");
    a.slc.open = true;
    a.axs = file("tiny.axs", "axs bytes");
    a.axt = file("tiny.axt", "axt bytes");
    a.pwk = file("sim.pwk", "pwk bytes");
    a.ens = file("sim.en0", "ens bytes");
    a.ens.open = true;
    a.swk = swk();
    a.ksint = 3;
    a.ksinta = 5;
    // Fractions of automatic accuracy that single precision cannot hold.
    a.sidone = 0.61208;
    a.silen = 0.2122416;
    a.sitot = 0.61208 + 0.2122416;
    a.uma28 = 0.25f;
    a.use48 = true;
    a.rupiv = true;
    a.lhsnz1 = 17;
    a.mmnz = 100;
    a.mmnz1 = 200;
    a.mmnz2 = 300;
    a.dopostsimpass1 = true;
    return a;
  }
  // The servant of calculation 2 in the same directory.
  static void become_servant() {
    auto& ms = mslave::vars();
    ms.isslave = true;
    ms.thisslavekmstsl = 2;
    ms.thisslaveworkdir = fixed_text::pad("sim-ms2", 512);
    std::string st = test_support::blank70();
    mslave_methods::slaveshortnames(st);
    mslave_methods::thisslavefilenames(st);
  }

  fs::path old_dir_;
};

TEST_F(ServantExchangeTest, MasterFilesReadBackByTheServant) {
  sets();
  closure();
  solutions();
  qgpiv2lh2::vars().piv2lh2valid = true;
  auto a = master_args();
  std::string st = test_support::blank70();
  auto r = run_captured([&] { servant_exchange::qgwfsl(a, st); });
  ASSERT_FALSE(r.stopped) << r.out;

  // The copies, whole; files that are not open (IWK, PNS) are not copied.
  EXPECT_EQ(text_of("sim-ms2/servant-slc.ms0"), "slc bytes");
  EXPECT_EQ(text_of("sim-ms2/servant-cmf.cmf"), "steps = 2 4 6 ;\n");
  EXPECT_EQ(text_of("sim-ms2/servant-xs.axs"), "axs bytes");
  EXPECT_EQ(text_of("sim-ms2/servant-xt.axt"), "axt bytes");
  EXPECT_EQ(text_of("sim-ms2/servant-output.pwk"), "pwk bytes");
  EXPECT_EQ(text_of("sim-ms2/servant-output.en0"), "ens bytes");
  EXPECT_FALSE(fs::exists("sim-ms2/servant-output.iwk"));
  EXPECT_FALSE(fs::exists("sim-ms2/servant-output.pn0"));
  EXPECT_FALSE(fs::exists("sim-ms1"));  // only the servant in use

  // The servant's tables start empty and are read from its files.
  const auto master_mst = mvinc5::mstsol_view();
  std::vector<float> slice2;
  for (std::int32_t s = 1; s <= 2; ++s)
    for (std::int32_t i = 1; i <= 2; ++i) slice2.push_back(master_mst(i, s, 2));
  auto& q = qbqgcom1::vars();
  q.ssz = std::vector<std::int32_t>{-1, -1};
  q.stadd = std::vector<std::int32_t>{0, 0};
  q.ssmpst = std::vector<std::int64_t>{0, 0};
  q.ssios = std::vector<std::int64_t>{0};
  q.rdtxor = std::vector<char>{' ', ' '};
  mvinc3::allel("d", 1, st);
  mvinc1::sim().tpstel = 0;
  auto c = mvinc5::cumcol_view();
  for (std::int64_t i = 0; i < c.size(); ++i) c.data()[i] = 0.0f;
  qgpiv2lh2::vars().piv2lh2valid = false;
  become_servant();

  r = run_captured([&] { servant_exchange::qgrssl(st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(*q.ssz, (std::vector<std::int32_t>{3, 2}));
  EXPECT_EQ(*q.stadd, (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(mvinc1::sim().tpstel, 5);
  EXPECT_GE(mvinc3::vars().mmel, 5);
  EXPECT_EQ((*mvinc3::vars().stel)[2], std::string_view("svces"));
  EXPECT_EQ((*mvinc3::vars().stel)[4], std::string_view("south"));
  EXPECT_EQ(mvinc6::vars().nssmp, 2);
  EXPECT_EQ((*mvinc6::vars().ssmp)[1], 3);
  EXPECT_EQ(*q.ssmpst, (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(*q.ssios, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(*q.rdtxor, (std::vector<char>{'r', 'c'}));

  servant_exchange::job_info j;
  r = run_captured([&] {
    servant_exchange::qgrjsl("psp1", nullptr, j, st);
    servant_exchange::qgrjsl("cmffile", nullptr, j, st);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(j.masterdopostsimpass1);
  EXPECT_EQ(fixed_text::trim_right(mslave::vars().mastercmffile), dir.file("sim.cmf"));
  r = run_captured([&] { servant_exchange::qgrjsl("rest", &step, j, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(j.ksint, 3);
  EXPECT_EQ(j.ksinta, 5);
  // Exactly: the servant's shares of the shocks are the master's.
  EXPECT_EQ(j.sidone, 0.61208);
  EXPECT_EQ(j.silen, 0.2122416);
  EXPECT_EQ(j.sitot, 0.61208 + 0.2122416);
  EXPECT_EQ(j.lhsnz1, 17);
  EXPECT_TRUE(j.use48);
  EXPECT_EQ(j.mmnzmaster, 100);
  EXPECT_EQ(j.mmnz1master, 200);
  EXPECT_EQ(j.mmnz2master, 300);
  EXPECT_FALSE(j.mastercpdoac);
  EXPECT_TRUE(qgpiv2lh2::vars().piv2lh2valid);
  // "MSTS": servant 2's slice of the multi-step solutions, totrow rows of each
  // slot, in its cumulative columns; the third row untouched.
  std::vector<float> got;
  for (std::int32_t s = 1; s <= 2; ++s)
    for (std::int32_t i = 1; i <= 2; ++i) got.push_back(c(i, s));
  EXPECT_EQ(got, slice2);
  EXPECT_EQ(c(3, 1), 0.0f);

  // The Top-Solution file as the servant's closure reader sees it.
  const std::int32_t unit = take_unit();
  bool ok = false;
  opflpn(unit, "sim-ms2/servant-output.swk", "old", "unformatted", ok, st);
  ASSERT_TRUE(ok);
  std::vector<std::int32_t> counts(2), list(4);
  std::int32_t total = 0;
  const std::vector<std::int32_t> ncp{2, 1};
  r = run_captured([&] {
    closure_lists::rptrd(unit, "OREX", true, "4b", 2, ncp, counts, total, 4, "MMLIST", list, st);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(total, 1);
  EXPECT_EQ(list[0], 2);
  fio::rewind(unit);
  std::string tempch(4, ' ');
  posfil(unit, "SHOC", tempch, st);
  std::vector<float> shocks(1);
  std::string fill(4, ' ');
  r1r1bd(unit, 1, "MMSHK", shocks, 1, total, "    ", fill, st);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(shocks[0], 2.5f);
  fio::rewind(unit);
  posfil(unit, "UVAL", tempch, st);
  std::vector<std::byte> rec;
  // The older layout's record: four blanks, then U (as the servant's
  // closure reader takes it).
  ASSERT_EQ(fio::read_record(unit, rec), 0);
  ASSERT_EQ(rec.size(), 4 + sizeof(float));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), 4), "    ");
  float uval = 0.0f;
  std::memcpy(&uval, rec.data() + 4, sizeof uval);
  EXPECT_EQ(uval, 0.25f);
}

// With MA48 but no reuse of pivots, no pattern count goes to the servant; a
// bad value in the Job Info file stops the servant.
TEST_F(ServantExchangeTest, JobInfoFlags) {
  sets();
  closure();
  solutions();
  auto a = master_args();
  a.rupiv = false;
  std::string st = test_support::blank70();
  auto r = run_captured([&] { servant_exchange::qgwfsl(a, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  become_servant();
  servant_exchange::job_info j;
  r = run_captured([&] { servant_exchange::qgrjsl("rest", &step, j, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(j.use48);
  EXPECT_EQ(j.lhsnz1, 0);
  r = run_captured([&] { servant_exchange::qgrjsl("other", &step, j, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected ACTION: other"), std::string::npos) << r.out;
  // The action that fills the step's columns, given no record: a program
  // error, not a write through a record made on the spot.
  st = test_support::blank70();
  r = run_captured([&] { servant_exchange::qgrjsl("rest", nullptr, j, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-No step record for ACTION rest"), std::string::npos) << r.out;
}

TEST_F(ServantExchangeTest, MasterNeedsItsSlcFileOpen) {
  sets();
  closure();
  solutions();
  auto a = master_args();
  a.slc.open = false;
  std::string st = test_support::blank70();
  const auto r = run_captured([&] { servant_exchange::qgwfsl(a, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Expect SLCOP to be true"), std::string::npos) << r.out;
}

// The servant's results and largest residual ratios reach the master, which
// keeps the larger ratios and copies the servant's updated data file.
TEST_F(ServantExchangeTest, OutputFileReadByTheMaster) {
  solutions();
  auto& b = qgbas1::vars();
  b.maxresidrat1wholesim = 0.2f;
  b.maxresidrat2wholesim = 0.3f;
  b.maxresidrat3wholesim = 0.4f;
  become_servant();
  std::string st = test_support::blank70();
  auto r = run_captured([&] { servant_exchange::qgwslo(step, 3, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  auto v = mvinc5::mstsol_view();
  std::vector<float> sent;
  for (std::int32_t s = 1; s <= 2; ++s)
    for (std::int32_t i = 1; i <= 4; ++i) sent.push_back(v(i, s, 2));
  std::ofstream("sim-ms2/servant-cmf-3-2.uc6", std::ios::binary) << "updated data";

  // The master: its own solutions of calculation 2 blank, its ratios mixed.
  mslave::vars().isslave = false;
  for (std::int32_t s = 1; s <= 2; ++s)
    for (std::int32_t i = 1; i <= 4; ++i) v(i, s, 2) = 0.0f;
  b.maxresidrat1wholesim = 0.5f;
  b.maxresidrat2wholesim = 0.1f;
  b.maxresidrat3wholesim = 0.9f;
  krbas1::vars().cmdfil = std::string_view("sim.cmf");
  r = run_captured([&] { servant_exchange::qgrslo(step, 2, 3, 3, st); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<float> got;
  for (std::int32_t s = 1; s <= 2; ++s)
    for (std::int32_t i = 1; i <= 4; ++i) got.push_back(v(i, s, 2));
  // tbcol 3 of the 4 rows travel.
  EXPECT_EQ(got[0], sent[0]);
  EXPECT_EQ(got[2], sent[2]);
  EXPECT_EQ(got[3], 0.0f);
  EXPECT_EQ(got[4], sent[4]);
  EXPECT_EQ(got[6], sent[6]);
  EXPECT_EQ(b.maxresidrat1wholesim, 0.5f);
  EXPECT_EQ(b.maxresidrat2wholesim, 0.3f);
  EXPECT_EQ(b.maxresidrat3wholesim, 0.9f);
  EXPECT_EQ(text_of("sim-3-2.uc6"), "updated data");
}

TEST_F(ServantExchangeTest, ServantUpdatedDataNames) {
  std::string name(512, ' ');
  std::string st = test_support::blank70();
  servant_exchange::getservantucxfilename(2, 12, name, st);
  EXPECT_EQ(fixed_text::trim_right(name), "sim-ms2/servant-cmf-12-2.uc6");
  servant_exchange::getservantucxfilename(3, 1, name, st);
  EXPECT_EQ(fixed_text::trim_right(name), "sim-ms3/servant-cmf-1-3.uc7");
  const auto r = run_captured([&] { servant_exchange::getservantucxfilename(0, 1, name, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected KMSTSL"), std::string::npos) << r.out;
}

}  // namespace
