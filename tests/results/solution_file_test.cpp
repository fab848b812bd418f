// A Solution file written for the tiny model by the writers of a run (top
// part, results, levels results) from its tables, a closure and a given
// solution, then read back through the array interface in file order.
//
// The tiny model: sets COM (food, mfg, svc), REG (north, south) and TRAD
// (food, mfg, a subset of COM); variables p(COM) and x(COM,REG), both
// condensed percentage changes. Closure: p exogenous, x endogenous; shock
// p("food") = 10. Levels: p from the constant 100, x from the constant 50.
#include "results/solution_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/levels_values.h"
#include "multistep/simulation_results.h"
#include "results/levels_results.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/set_headers.h"
#include "results/variable_headers.h"
#include "runfiles/qgun1.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using text12 = fixed_text::text<12>;
using text15 = fixed_text::text<15>;
using text80 = fixed_text::text<80>;

// The solution given for x (6 components); p is exogenous: its results are
// its shocks (10, 0, 0).
const std::vector<float> x_solution = {4.5f, -2.0f, 1.25f, 3.0f, 0.5f, -7.5f};

class SolutionFileTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    std::string st = blank70();
    auto& q = qbqgcom1::vars();
    q.numst = q.mmnst = 3;
    q.stnam = std::vector<text12>{"COM", "REG", "TRAD"};
    q.ssz = std::vector<std::int32_t>{3, 2, 2};
    q.stlb = std::vector<text80>{"Commodities", "Regions", "Traded commodities"};
    q.stelst = std::vector<char>{'k', 'k', 'k'};
    q.stadd = std::vector<std::int32_t>{1, 4, 6};
    q.stpostsim = std::vector<char>{'n', 'n', 'n'};
    q.sttp = std::vector<char>{'n', 'n', 'n'};
    q.stist = std::vector<std::int32_t>{0, 0, 0};
    q.stistm = std::vector<fixed_text::text<6>>(3);
    q.stszub = std::vector<std::int32_t>{3, 2, 2};
    q.numss = q.mmnss = 1;
    q.ssltsn = std::vector<std::int32_t>{3};
    q.ssbgsn = std::vector<std::int32_t>{1};
    q.ssios = std::vector<std::int64_t>{0};
    q.ssmpst = std::vector<std::int64_t>{1, 3};
    q.sspostsim = std::vector<char>{'n'};
    mvinc6::vars().ssmp = std::vector<std::int64_t>{1, 2};
    mvinc6::vars().nssmp = mvinc6::vars().dssmp = 2;
    mvinc3::vars().stel = std::vector<text12>{"food", "mfg", "svc", "north", "south", "food", "mfg"};
    mvinc3::vars().mmel = 7;

    q.numvc = q.mmnvc = 2;
    q.vcnam = std::vector<text15>{"p", "x"};
    q.vcnind = std::vector<std::int32_t>{1, 2, 0};
    q.vcstnp = std::vector<std::int32_t>{1, 2};
    q.vcstat = std::vector<char>{'c', 'c'};
    q.vctp = std::vector<char>{'p', 'p'};
    q.vclb = std::vector<text80>{"Price", "Output"};
    q.vcvpqtype = std::vector<char>{'p', 'q'};
    q.smnd = std::vector<char>{' ', ' '};
    q.vclev = std::vector<std::int32_t>{-1, -1};
    q.vclevc = std::vector<fixed_text::text<16>>{"100", "50"};
    q.ncp = std::vector<std::int32_t>{3, 6};
    table::vars().vcstn = std::vector<std::int32_t>{1, 1, 2};

    auto& m = mvinc1::sim();
    mvinc1::allcvc(2, st);
    mvinc1::allbvc(2, st);
    mvinc1::allbvs(3, st);
    m.numcvc = m.numbvc = 2;
    (*m.bvcnam)[0] = "p";
    (*m.bvcnam)[1] = "x";
    *m.bvcncp = {3, 6};
    *m.bvctp = {'p', 'p'};
    *m.excmp = {3, 0};
    *m.endcmp = {0, 6};
    *m.shcomp = {1, 0};
    m.model = "TINY";
    m.vers = 3;
    m.modid = "tiny test model";

    auto& m5 = mvinc5::vars();
    m5.mmlist = 20;
    m5.exlst = std::vector<std::int32_t>(20, 0);
    m5.endlst = std::vector<std::int32_t>(20, 0);
    m5.shlst = std::vector<std::int32_t>(20, 0);
    (*m5.shlst)[0] = 1;  // p("food")
    m5.texlst = m5.tndlst = 0;
    m5.tshlst = 1;
    m5.shock = std::vector<float>{10.0f};
    m5.tshock = 1;
    m5.qbcol = 9;
    m5.nmstsl = 1;
    m5.mstsl = {2, 0, 0};
    std::int32_t n = 10;
    mvinc5::allbnc(n, st);
    std::vector<float> full = {10.0f, 0.0f, 0.0f};
    full.insert(full.end(), x_solution.begin(), x_solution.end());
    std::copy(full.begin(), full.end(), m5.endsol->begin());
    m5.tcnlst = 0;
    qgmemwf::vars().cndwkfil = fixed_text::pad(dir.file("tiny.cnd"), 512);
    ASSERT_FALSE(st.front() == 'E') << st;
  }

  // The run's writers, in the order of a run.
  // opening: the file's own headers first, as the opener of new files
  // writes them.
  test_support::run_result write(const std::string& type, bool opening = false) {
    krbas1::vars().programslfilewritetype = type;
    path_ = dir.file("tiny." + type);
    har_test::open_har(unit_, path_, true);
    qgun1::vars().slnun = unit_;
    return run_captured([&] {
      std::string st = blank70();
      // The creation information (records in "4b", headers in "ha") and
      // the time stamp, then the layout and the fill length.
      if (opening) {
        wrcref(unit_, "tinyprog 1.0", type == "4b" ? "unformatted" : "header", st);
        wrtmdt(unit_, "unformatted", std::string(40, 't'), "XXTD", "when created", st);
      }
      std::string wt = type;
      krflwt("wr", unit_, wt, st);
      if (opening) {
        std::int32_t nb = 4;
        krflnb("wr", unit_, nb, st);
      }
      solution_file::top_choices c;
      c.description = {"A 10 per cent rise in the price of food."};
      solution_file::qgssim("all", 'n', c, st);
      auto& m = mvinc1::sim();
      auto& m5 = mvinc5::vars();
      simulation_results::qgcmst(unit_, 'n', m.numbvc, *m.bvcncp, 9, m.numcvc, m.tcndr, false, 0, false, 0, *m.shcomp,
                                 st);
      std::int32_t tlval = 0;
      levels_values::qglevc(m.numbvc, *m.vclvc1, tlval, st);
      std::vector<float> levres(10), prelev(std::max(tlval, 1)), pstlev(std::max(tlval, 1));
      levels_values::qgorlv(false, 10, 10, levres, tlval, prelev, st);
      levels_values::qgfnlv(true, "post", *m.bvctp, *m5.endsol, tlval, prelev, pstlev, st);
      levels_results::wrlsl4(unit_, type, 'A', m.numbvc, *m.vclvc1, 10, 9, *m5.endsol, tlval, tlval, prelev, pstlev,
                             *m.bvcncp, m5.tcnlst, 6, st);
    });
  }
  void reopen() {
    har_test::close_har(unit_);
    har_test::open_har(unit_, path_, false);
  }
  std::vector<std::string> headers() {
    std::vector<std::string> head(100, std::string(40, ' '));
    std::int32_t n = 0;
    std::string st = blank70();
    lsthd2(unit_, false, true, 100, "MMHEAD", head, n, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back(head[static_cast<std::size_t>(k)].substr(0, 4));
    return out;
  }
  std::vector<std::int32_t> ints(const std::string& h) {
    std::vector<std::int32_t> v(40);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), st = blank70();
    getivn(unit_, h, v, 40, 1, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<float> reals(const std::string& h) {
    std::vector<float> v(40);
    std::int32_t nr = 0, nc = 0;
    std::string ln(70, ' '), st = blank70();
    getrvn(unit_, h, v, 40, 1, nr, nc, ln, st);
    v.resize(static_cast<std::size_t>(nr * nc));
    return v;
  }
  std::vector<std::string> strings(const std::string& h, std::int32_t len) {
    std::string buf(static_cast<std::size_t>(20 * len), ' ');
    std::int32_t n = 0, chl = 0;
    std::string ln(70, ' '), st = blank70();
    getcvn(unit_, h, std::span<char>(buf.data(), buf.size()), len, 20, 1, n, chl, ln, st);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k) out.emplace_back(fixed_text::trim_right(buf.substr(k * len, len)));
    return out;
  }
  const std::int32_t unit_ = 1045;
  std::string path_;
};

TEST_F(SolutionFileTest, TinyModelInFileOrder) {
  const auto w = write("ha");
  ASSERT_FALSE(w.stopped) << w.out;
  reopen();
  // Phase 2 (top part), phase 4 (results, in the writer's order) and the
  // levels results, after the file's own XXWT.
  const auto h = headers();
  // Each component list is its count header and its list header ("...L").
  const std::vector<std::string> expected = {
      "XXWT", "VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL", "VDSC", "VARS", "VNCP",
      "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK", "SHCL", "PSHK", "SHOC", "CINA", "CMND", "CMNL", "PCUM",
      "STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD", "STTP", "SSLS", "SSBS", "SSIO", "SSMS",
      "SSMP", "VCNA", "VCAR", "VCLB", "VCST", "VPQT", "CUMS", "LV61", "LVOK", "PLEV", "LEVB", "LEVA"};
  EXPECT_EQ(h, expected);

  // VCSP is 1 plus the running sums of VCNI.
  const auto vcni = ints("VCNI");
  const auto vcsp = ints("VCSP");
  ASSERT_EQ(vcni.size(), vcsp.size());
  std::int32_t run = 1;
  for (std::size_t k = 0; k < vcni.size(); ++k) {
    EXPECT_EQ(vcsp[k], run);
    run += vcni[k];
  }
  // Per variable, exogenous and endogenous counts add up to VNCP; the
  // shocked within the exogenous, the retained within the endogenous.
  const auto vncp = ints("VNCP");
  const auto orex = ints("OREX"), ornd = ints("ORND"), shck = ints("SHCK"), cmnd = ints("CMND");
  ASSERT_EQ(vncp, (std::vector<std::int32_t>{3, 6}));
  for (std::size_t k = 0; k < vncp.size(); ++k) {
    EXPECT_EQ(orex[k] + ornd[k], vncp[k]);
    EXPECT_LE(shck[k], orex[k]);
    EXPECT_LE(cmnd[k], ornd[k]);
  }
  EXPECT_EQ(reals("SHOC"), std::vector<float>{10.0f});
  EXPECT_EQ(strings("CINA", 1), (std::vector<std::string>{"y", "n"}));
  // The cumulative results are the solution given for the endogenous x.
  EXPECT_EQ(reals("CUMS"), x_solution);
  // Levels: LEVA = LEVB x (1 + CUMS / 100) for the percentage changes.
  const auto levb = reals("LEVB"), leva = reals("LEVA");
  ASSERT_EQ(levb.size(), 9u);
  std::vector<float> results = {10.0f, 0.0f, 0.0f};
  results.insert(results.end(), x_solution.begin(), x_solution.end());
  for (std::size_t k = 0; k < 9; ++k)
    EXPECT_FLOAT_EQ(leva[k], static_cast<float>(levb[k] * (1.0 + results[k] / 100.0))) << k;
  EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "c"}));
  EXPECT_EQ(ints("PCUM"), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(ints("PSHK"), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(ints("SSZ "), (std::vector<std::int32_t>{3, 2, 2}));
  har_test::close_har(unit_);
}

// The names of the file's records of four characters (the name records of
// both layouts' items), in file order, read from its bytes.
std::vector<std::string> name_records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    std::int32_t len = 0;
    std::memcpy(&len, b.data() + at, 4);
    if (len < 0 || at + 8 + static_cast<std::size_t>(len) > b.size()) break;
    if (len == 4) out.push_back(b.substr(at + 4, 4));
    at += 8 + static_cast<std::size_t>(len);
  }
  EXPECT_EQ(at, b.size()) << "record framing broken";
  return out;
}

// Whether `want` appears in `all` in its order (other names may come between).
bool in_order(const std::vector<std::string>& all, const std::vector<std::string>& want) {
  auto it = all.begin();
  for (const auto& w : want) {
    it = std::find(it, all.end(), w);
    if (it == all.end()) return false;
    ++it;
  }
  return true;
}

// The older layout end to end: the opener's creation records and headers,
// then the top part, the results and the levels results, one file carrying
// Header Array headers and the layout's own records. Read back through the
// program's readers of either kind on one unit.
TEST_F(SolutionFileTest, OlderLayoutInFileOrder) {
  const auto w = write("4b", true);
  ASSERT_FALSE(w.stopped) << w.out;
  reopen();  // the file has its name once closed
  const auto names = name_records(path_);
  EXPECT_TRUE(in_order(names, {"XXWT", "XXNB", "VCNM", "VCNI", "VCSP", "VPQ0", "MODL", "VDSC", "VARS", "OREX", "ORND",
                               "UVAL", "SHCK", "CINA", "CMND", "PCUM", "STNM", "STSZ", "STLB", "ELST", "E001",
                               "STEL", "VCNA", "VPQT", "CUMS", "LV61", "LVOK", "LINS", "LEVB", "LEVA", "STLV"}))
      << testing::PrintToString(names);
  // "4b" has no VNCP, PSHK, SHOC or "SSZ " of its own.
  for (const char* absent : {"VNCP", "PSHK", "SHOC", "SSZ "})
    EXPECT_TRUE(std::find(names.begin(), names.end(), absent) == names.end()) << absent;

  std::string st = blank70();
  const auto r = run_captured([&] {
    std::string wt(2, ' ');
    krflwt("rd", unit_, wt, st);
    EXPECT_EQ(wt, "4b");
    std::string model(8, ' '), ident(60, ' ');
    std::int32_t version = 0;
    rmodel(unit_, false, "  ", model, version, ident, st);
    EXPECT_EQ(fixed_text::trim_right(model), "TINY");
    EXPECT_EQ(version, 3);
    EXPECT_EQ(fixed_text::trim_right(ident), "tiny test model");

    // Header Array headers among the records.
    const auto vcni = ints("VCNI");
    const auto vcsp = ints("VCSP");
    ASSERT_EQ(vcni.size(), vcsp.size());
    std::int32_t run = 1;
    for (std::size_t k = 0; k < vcni.size(); ++k) {
      EXPECT_EQ(vcsp[k], run);
      run += vcni[k];
    }
    EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "c"}));

    // The layout's own records.
    std::vector<text15> var(4);
    std::vector<std::int32_t> vncp(4, -1);
    std::int32_t mmaxle = 0, nvar = 0;
    rdvars(unit_, false, "  ", "MMVNME", mmaxle, nvar, var, vncp, st);
    ASSERT_EQ(nvar, 2);
    EXPECT_EQ(var[0], text15("p"));
    EXPECT_EQ(var[1], text15("x"));
    vncp.resize(2);
    ASSERT_EQ(vncp, (std::vector<std::int32_t>{3, 6}));
    auto list = [&](const char* h, std::vector<std::int32_t>& counts) {
      counts.assign(2, -1);
      std::vector<std::int32_t> l(20, 0);
      std::int32_t total = 0;
      closure_lists::rptrd(unit_, h, true, "4b", 2, vncp, counts, total, 20, "MMLIST", l, st);
      return total;
    };
    std::vector<std::int32_t> orex, ornd, shck, cmnd;
    list("OREX", orex);
    list("ORND", ornd);
    EXPECT_EQ(list("SHCK", shck), 1);
    // The shock values follow the SHCK list directly.
    std::vector<float> shocks(4, 0.0f);
    std::int32_t nshock = 0;
    std::string fill(4, ' ');
    r1r1bd(unit_, 4, "MMSHK", shocks, 1, nshock, "    ", fill, st);
    ASSERT_EQ(nshock, 1);
    EXPECT_EQ(shocks[0], 10.0f);
    list("CMND", cmnd);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(orex[k] + ornd[k], vncp[k]);
      EXPECT_LE(shck[k], orex[k]);
      EXPECT_LE(cmnd[k], ornd[k]);
    }

    // Sets: names, sizes and labels from records, elements from STEL.
    std::vector<text12> stnam(4);
    std::vector<std::int32_t> stsz(4, -1);
    std::vector<text80> stlb(4);
    std::int32_t numst = 0;
    bool avail = false;
    rdsts(unit_, false, "  ", 4, "MMNST", avail, numst, stnam, stsz, stlb, st);
    ASSERT_TRUE(avail);
    ASSERT_EQ(numst, 3);
    EXPECT_EQ(stsz[0], 3);
    EXPECT_EQ(stlb[1], text80("Regions"));
    std::vector<std::int32_t> elad(4, 0);
    std::vector<char> stelst(4, ' ');
    std::vector<text12> stel(10);
    std::int32_t sizestel = 0;
    bool eladfound = false;
    rdste2(unit_, false, "  ", 4, "MMNST", numst, stsz, elad, eladfound, avail, stelst, 10, "MMEL", stel, sizestel,
           st);
    ASSERT_TRUE(avail);
    ASSERT_EQ(sizestel, 7);
    EXPECT_EQ(stel[3], text12("north"));

    // The cumulative results: CUMS, the retained count, 0 and 0, the values.
    std::string tempch(4, ' ');
    posfil(unit_, "CUMS", tempch, st);
    std::vector<std::byte> rec;
    ASSERT_EQ(fio::read_record(unit_, rec), 0);
    ASSERT_EQ(rec.size(), 8u);
    std::int32_t tcndr = 0;
    std::memcpy(&tcndr, rec.data() + 4, 4);
    EXPECT_EQ(tcndr, 6);
    ASSERT_EQ(fio::read_record(unit_, rec), 0);
    std::vector<float> cums(8, 0.0f);
    std::int32_t ncums = 0;
    r1r1bd(unit_, 8, "XMCNDR", cums, 1, ncums, "    ", fill, st);
    ASSERT_EQ(ncums, 6);
    cums.resize(6);
    EXPECT_EQ(cums, x_solution);

    // Levels: LEVA = LEVB x (1 + result / 100) for the percentage changes.
    auto levels = [&](const char* h) {
      posfil(unit_, h, tempch, st);
      std::vector<float> v(12, 0.0f);
      std::int32_t n = 0;
      r1r1bd(unit_, 12, "MMLVAL", v, 1, n, "    ", fill, st);
      v.resize(static_cast<std::size_t>(n));
      return v;
    };
    const auto levb = levels("LEVB"), leva = levels("LEVA");
    ASSERT_EQ(levb.size(), 9u);
    ASSERT_EQ(leva.size(), 9u);
    std::vector<float> results = {10.0f, 0.0f, 0.0f};
    results.insert(results.end(), x_solution.begin(), x_solution.end());
    for (std::size_t k = 0; k < 9; ++k)
      EXPECT_FLOAT_EQ(leva[k], static_cast<float>(levb[k] * (1.0 + results[k] / 100.0))) << k;
  });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(st.front() == 'E') << st;
  har_test::close_har(unit_);
}

// A second top part in the same run stops.
TEST_F(SolutionFileTest, TopWrittenOnce) {
  auto w = write("ha");
  ASSERT_FALSE(w.stopped) << w.out;
  w = run_captured([&] {
    std::string st = blank70();
    solution_file::qgssim("all", 'n', {}, st);
  });
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("E-Top of Solution file written twice"), std::string::npos) << w.out;
  har_test::close_har(unit_);
}

// A status "B" is written as "s" and stays "B" in the tables.
TEST_F(SolutionFileTest, SubstitutedStatusLetter) {
  qbqgcom1::vars().vcstat = std::vector<char>{'c', 'B'};
  auto& m = mvinc1::sim();
  m.numbvc = 1;
  m.numcvc = 1;
  *m.bvcncp = {3, 0};
  auto w = run_captured([&] {
    krbas1::vars().programslfilewritetype = "ha";
    har_test::open_har(unit_, dir.file("b.sl4"), true);
    qgun1::vars().slnun = unit_;
    std::string st = blank70();
    solution_file::qgssim("notstss", 'n', {}, st);
  });
  ASSERT_FALSE(w.stopped) << w.out;
  path_ = dir.file("b.sl4");
  reopen();
  EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "s"}));
  EXPECT_EQ(qbqgcom1::vars().vcstat->at(1), 'B');
  const auto h = headers();
  EXPECT_TRUE(std::find(h.begin(), h.end(), "STNM") == h.end());
  har_test::close_har(unit_);
}

}  // namespace
