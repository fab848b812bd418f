// The Solution file of the tiny model written by the writers of a run (the
// opener's own headers, the top part, the results, the change types and the
// levels results) from its tables, its closure and the closed-form solution
// of its equations, then read back in file order through the program's
// readers, in both layouts; the choices the top part makes (retained
// components from the Command file or the terminal, the XAC-retained list,
// the verbal description, shocks read back), and the two closure-analysis
// kinds.
#include "results/solution_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "closure/list_files.h"
#include "closure/verbal_description.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "multistep/levels_values.h"
#include "multistep/simulation_results.h"
#include "results/levels_results.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/set_headers.h"
#include "results/tiny_run.h"
#include "results/variable_headers.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "tables/cplog.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgclospluszeros.h"
#include "tables/qglg1.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
using text12 = fixed_text::text<12>;
using text15 = fixed_text::text<15>;
using text80 = fixed_text::text<80>;

class SolutionFileTest : public tiny_run::tiny_run_fixture {
 protected:
  void SetUp() override {
    tiny_run_fixture::SetUp();
    unit_ = take_unit();
    command_file({"verbal description = A 10 per cent rise in the price of food. ;"});
  }

  // The run's writers in the order of a run. opening: the file's own
  // headers first, as the opener of new files writes them.
  test_support::run_result write(const std::string& type, bool opening = true) {
    krbas1::vars().programslfilewritetype = type;
    path_ = dir.file("tiny." + type);
    har_test::open_har(unit_, path_, true);
    qgun1::vars().slnun = unit_;
    return run_captured([&] {
      std::string st = blank70();
      if (opening) {
        wrcref(unit_, "tinyprog 1.0", type == "4b" ? "unformatted" : "header", st);
        wrtmdt(unit_, "unformatted", std::string(40, 't'), "XXTD", "when SL4 and SLC files created", st);
      }
      std::string wt = type;
      krflwt("wr", unit_, wt, st);
      if (opening) {
        std::int32_t nb = 4;
        krflnb("wr", unit_, nb, st);
      }
      solution_file::qgssim(args_, step_, krcm::store(), st);
      auto& m = mvinc1::sim();
      auto& m5 = mvinc5::vars();
      simulation_results::qgcmst(unit_, 'n', m.numbvc, *m.bvcncp, 11, m.numcvc, m.tcndr, false, 0, false, 0,
                                 *m.shcomp, step_, st);
      wrvctp(unit_, type, 'b', m.numbvc, *m.bvctp, st);
      std::int32_t tlval = 0;
      levels_values::qglevc(m.numbvc, *m.vclvc1, tlval, st);
      std::vector<float> levres(12), prelev(std::max(tlval, 1)), pstlev(std::max(tlval, 1));
      levels_values::qgorlv(false, 12, 12, levres, tlval, prelev, st);
      levels_values::qgfnlv(true, "post", *m.bvctp, *m5.endsol, tlval, prelev, pstlev, st);
      levels_results::wrlsl4(unit_, type, 'A', m.numbvc, *m.vclvc1, 12, ncol, *m5.endsol, tlval, tlval, prelev, pstlev,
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

  // The levels after the simulation worked out here from those before:
  // pre x (1 + result/100) for a percentage change, pre + result for a
  // change; the components with levels are p's (3) and t's (2).
  void expect_levels(const std::vector<float>& levb, const std::vector<float>& leva, char t_type) {
    ASSERT_EQ(levb.size(), 5u);
    ASSERT_EQ(leva.size(), 5u);
    const std::vector<float> results = {solution_[0], solution_[1], solution_[2], solution_[9], solution_[10]};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(levb[k], 1.0f);
    EXPECT_FLOAT_EQ(levb[3], tot_[0]);
    EXPECT_FLOAT_EQ(levb[4], tot_[1]);
    for (std::size_t k = 0; k < 5; ++k) {
      const bool change = k >= 3 && t_type == 'c';
      const double want = change ? double(levb[k]) + results[k] : levb[k] * (1.0 + results[k] / 100.0);
      EXPECT_FLOAT_EQ(leva[k], static_cast<float>(want)) << k;
    }
  }

  // The top written over a shock work file whose SHOC record holds 12.5,
  // the array holding -1 (as totals, or as a pass's shares).
  void expect_shocks_read_back(bool lhrhdn, bool shares) {
    const std::int32_t swk = take_unit();
    fio::open_spec spec;
    spec.name = dir.file("tiny.swk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(swk, spec), 0);
    std::string st = blank70();
    const std::vector<float> stored = {12.5f};
    ASSERT_EQ(fio::write_record(swk, har_records::payload_out().text("SHOC", 4).bytes()), 0);
    wr1r1b(swk, 1, stored, 1, 1, 8000, "    ", st);
    ASSERT_EQ(st, blank70());
    qgun1::vars().swkun = swk;
    (*mvinc5::vars().shock)[0] = -1.0f;
    if (shares) step_.totals_to_shares();
    args_.lhrhdn = lhrhdn;
    const auto w = write("ha");
    ASSERT_FALSE(w.stopped) << w.out;
    reopen();
    EXPECT_EQ(reals("SHOC"), stored);
    EXPECT_EQ(step_.shock_holds(), step_data::step_columns::shock_content::totals);
    har_test::close_har(unit_);
  }

  solution_file::qgssim_args args_;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  std::int32_t unit_ = 0;
  std::string path_;
};

TEST_F(SolutionFileTest, TinyModelInFileOrder) {
  for (const char t_type : {'p', 'c'}) {
    SCOPED_TRACE(t_type);
    if (t_type == 'c') {
      // t as a change variable: its levels move by its results.
      (*qbqgcom1::vars().vctp)[2] = 'c';
      (*mvinc1::sim().bvctp)[2] = 'c';
      solution_file::vars().wrtpsl = false;
      verbal_description::vars() = {};
      command_file({"verbal description = A 10 per cent rise in the price of food. ;"});
    }
    const auto w = write("ha");
    ASSERT_FALSE(w.stopped) << w.out;
    reopen();
    // The opener's headers, the top part (phase 2), the results (phase 4, in
    // the writer's order) with the change types, and the levels results.
    const auto h = headers();
    // Each component list is its count header and its list header ("...L").
    const std::vector<std::string> expected = {
        "XXCR", "XXCD", "XXCP", "XXTD", "XXWT", "XXNB", "VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0",
        "VPQ0", "MODL", "VDSC", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK", "SHCL", "PSHK",
        "SHOC", "CINA", "CMND", "CMNL", "PCUM", "STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD",
        "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP", "VCNA", "VCAR", "VCLB", "VCST", "VPQT", "CUMS", "VCTP",
        "LV61", "LVOK", "PLEV", "LEVB", "LEVA"};
    EXPECT_EQ(h, expected);

    // VCSP is 1 plus the running sums of VCNI.
    const auto vcni = ints("VCNI");
    const auto vcsp = ints("VCSP");
    ASSERT_EQ(vcni, (std::vector<std::int32_t>{1, 2, 1}));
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
    ASSERT_EQ(vncp, (std::vector<std::int32_t>{3, 6, 2}));
    for (std::size_t k = 0; k < vncp.size(); ++k) {
      EXPECT_EQ(orex[k] + ornd[k], vncp[k]);
      EXPECT_LE(shck[k], orex[k]);
      EXPECT_LE(cmnd[k], ornd[k]);
    }
    EXPECT_EQ(reals("SHOC"), std::vector<float>{10.0f});
    EXPECT_EQ(strings("CINA", 1), (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(strings("VDSC", 79).front(), " A 10 per cent rise in the price of food.");
    // The cumulative results are the solution of the equations for the
    // endogenous x and t.
    const auto cums = reals("CUMS");
    const auto want = endogenous();
    ASSERT_EQ(cums.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(cums[k], want[k]) << k;
    expect_levels(reals("LEVB"), reals("LEVA"), t_type);
    EXPECT_EQ(strings("LVOK", 1), (std::vector<std::string>{"y", "n", "y"}));
    EXPECT_EQ(ints("PLEV"), (std::vector<std::int32_t>{1, 0, 4}));
    EXPECT_EQ(strings("VCTP", 1), (std::vector<std::string>{"p", "p", std::string(1, t_type)}));
    EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "c", "c"}));
    EXPECT_EQ(ints("PCUM"), (std::vector<std::int32_t>{0, 1, 7}));
    EXPECT_EQ(ints("PSHK"), (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(ints("SSZ "), (std::vector<std::int32_t>{3, 2, 2}));
    EXPECT_EQ(mvinc1::sim().tcndr, 8);
    har_test::close_har(unit_);
  }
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
  const auto w = write("4b");
  ASSERT_FALSE(w.stopped) << w.out;
  reopen();  // the file has its name once closed
  const auto names = name_records(path_);
  EXPECT_TRUE(in_order(names, {"XXWT", "XXNB", "VCNM", "VCNI", "VCSP", "VPQ0", "MODL", "VDSC", "VARS", "OREX", "ORND",
                               "UVAL", "SHCK", "CINA", "CMND", "PCUM", "STNM", "STSZ", "STLB", "ELST", "E001",
                               "STEL", "VCNA", "VPQT", "CUMS", "VCTP", "LV61", "LVOK", "LINS", "LEVB", "LEVA",
                               "STLV"}))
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
    EXPECT_EQ(version, 1);
    EXPECT_EQ(fixed_text::trim_right(ident), "the tiny test model");

    // Header Array headers among the records.
    const auto vcni = ints("VCNI");
    const auto vcsp = ints("VCSP");
    ASSERT_EQ(vcni.size(), 3u);
    ASSERT_EQ(vcni.size(), vcsp.size());
    std::int32_t run = 1;
    for (std::size_t k = 0; k < vcni.size(); ++k) {
      EXPECT_EQ(vcsp[k], run);
      run += vcni[k];
    }
    EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "c", "c"}));

    // The layout's own records.
    std::vector<text15> var(4);
    std::vector<std::int32_t> vncp(4, -1);
    std::int32_t mmaxle = 0, nvar = 0;
    rdvars(unit_, false, "  ", "MMVNME", mmaxle, nvar, var, vncp, st);
    ASSERT_EQ(nvar, 3);
    EXPECT_EQ(var[0], text15("p"));
    EXPECT_EQ(var[2], text15("t"));
    vncp.resize(3);
    ASSERT_EQ(vncp, (std::vector<std::int32_t>{3, 6, 2}));
    auto list = [&](const char* h, std::vector<std::int32_t>& counts) {
      counts.assign(3, -1);
      std::vector<std::int32_t> l(20, 0);
      std::int32_t total = 0;
      closure_lists::rptrd(unit_, h, true, "4b", 3, vncp, counts, total, 20, "MMLIST", l, st);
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
    for (std::size_t k = 0; k < 3; ++k) {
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
    EXPECT_EQ(tcndr, 8);
    ASSERT_EQ(fio::read_record(unit_, rec), 0);
    std::vector<float> cums(10, 0.0f);
    std::int32_t ncums = 0;
    r1r1bd(unit_, 10, "XMCNDR", cums, 1, ncums, "    ", fill, st);
    ASSERT_EQ(ncums, 8);
    cums.resize(8);
    const auto want = endogenous();
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(cums[k], want[k]) << k;

    // Levels: LEVA from LEVB and the results.
    auto levels = [&](const char* h) {
      posfil(unit_, h, tempch, st);
      std::vector<float> v(12, 0.0f);
      std::int32_t n = 0;
      r1r1bd(unit_, 12, "MMLVAL", v, 1, n, "    ", fill, st);
      v.resize(static_cast<std::size_t>(n));
      return v;
    };
    const auto levb = levels("LEVB"), leva = levels("LEVA");
    expect_levels(levb, leva, 'p');

    // STLV: the levels of the retained components (x and t), three sets of
    // values; x has no levels and shows 1.0E10 in each.
    posfil(unit_, "STLV", tempch, st);
    auto ints_of = [&](std::size_t n) {
      std::vector<std::int32_t> v(n, -1);
      EXPECT_EQ(fio::read_record(unit_, rec), 0);
      EXPECT_EQ(rec.size(), 4 + 4 * n);
      for (std::size_t k = 0; k < n && 4 + 4 * k + 4 <= rec.size(); ++k) std::memcpy(&v[k], rec.data() + 4 + 4 * k, 4);
      return v;
    };
    EXPECT_EQ(ints_of(1), std::vector<std::int32_t>{3});
    EXPECT_EQ(ints_of(1), std::vector<std::int32_t>{8});
    for (std::int32_t set = 1; set <= 3; ++set) {
      SCOPED_TRACE(set);
      EXPECT_EQ(ints_of(2), (std::vector<std::int32_t>{0, set}));
      ASSERT_EQ(fio::read_record(unit_, rec), 0);  // the description
      std::vector<std::int32_t> counts(3, -1), entries(4, -1);
      std::int32_t n = 0;
      r1i1bd(unit_, 3, "NUMBVC", counts, 1, n, "    ", fill, st);
      EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 6, 2}));
      r1i1bd(unit_, 4, "MMLIST", entries, 1, n, "    ", fill, st);
      EXPECT_EQ(n, 0);
      std::vector<float> v(8, 0.0f);
      r1r1bd(unit_, 8, "TCNDR", v, 1, n, "    ", fill, st);
      ASSERT_EQ(n, 8);
      for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(v[k], 1.0E10f) << k;
      for (std::size_t k = 0; k < 2; ++k) {
        const float want = set == 1 ? levb[3 + k] : set == 2 ? leva[3 + k] : leva[3 + k] - levb[3 + k];
        EXPECT_EQ(v[6 + k], want) << k;
      }
    }
  });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(termination::is_error(st)) << st;
  har_test::close_har(unit_);
}

// A second top part in the same run stops.
TEST_F(SolutionFileTest, TopWrittenOnce) {
  auto w = write("ha");
  ASSERT_FALSE(w.stopped) << w.out;
  w = run_captured([&] {
    std::string st = blank70();
    solution_file::qgssim(args_, step_, krcm::store(), st);
  });
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("E-Top of Solution file written twice"), std::string::npos) << w.out;
  har_test::close_har(unit_);
}

// A status "B" is written as "s" and stays "B" in the tables; "notstss"
// leaves the sets out.
TEST_F(SolutionFileTest, SubstitutedStatusLetter) {
  (*qbqgcom1::vars().vcstat)[2] = 'B';
  auto& m = mvinc1::sim();
  m.numbvc = m.numcvc = 2;
  args_.action = "notstss";
  auto w = run_captured([&] {
    krbas1::vars().programslfilewritetype = "ha";
    har_test::open_har(unit_, dir.file("b.sl4"), true);
    qgun1::vars().slnun = unit_;
    std::string st = blank70();
    solution_file::qgssim(args_, step_, krcm::store(), st);
  });
  ASSERT_FALSE(w.stopped) << w.out;
  path_ = dir.file("b.sl4");
  reopen();
  EXPECT_EQ(strings("VCS0", 1), (std::vector<std::string>{"c", "c", "s"}));
  EXPECT_EQ(qbqgcom1::vars().vcstat->at(2), 'B');
  EXPECT_EQ(strings("VARS", 15), (std::vector<std::string>{"p", "x"}));
  const auto h = headers();
  EXPECT_TRUE(std::find(h.begin(), h.end(), "STNM") == h.end());
  har_test::close_har(unit_);
}

// Some endogenous components retained (Command file): CMND, PCUM and the
// count the results are sized by follow the choice, and the results hold
// only those. Two calculations asked for: the XAC-retained list, the
// endogenous list by default, goes to the CND work file too.
TEST_F(SolutionFileTest, RetainedComponentsFromTheCommandFile) {
  command_file({"verbal description = Part of the results. ;", "cumulatively-retained endogenous t ;"});
  args_.nmsts0 = 2;
  args_.mstsl0 = {2, 4, 0};
  const auto w = write("ha");
  ASSERT_FALSE(w.stopped) << w.out;
  EXPECT_EQ(mvinc1::sim().tcndr, 2);
  EXPECT_EQ(mvinc5::vars().tcnlst, 0);
  reopen();
  EXPECT_EQ(ints("CMND"), (std::vector<std::int32_t>{0, 0, 2}));
  EXPECT_EQ(ints("PCUM"), (std::vector<std::int32_t>{0, 0, 1}));
  const auto cums = reals("CUMS");
  ASSERT_EQ(cums.size(), 2u);
  EXPECT_FLOAT_EQ(cums[0], solution_[9]);
  EXPECT_FLOAT_EQ(cums[1], solution_[10]);
  // The description of the Command file says the steps asked for.
  const auto vdsc = strings("VDSC", 79);
  ASSERT_EQ(vdsc.size(), 3u);
  EXPECT_EQ(vdsc[1], "[Solution method is euler. Steps = 2,4.]");
  EXPECT_EQ(vdsc[2], "[CMF file: tiny.cmf]");
  har_test::close_har(unit_);
  ASSERT_TRUE(cnd_work::vars().slxoncndwk);
  cnd_work::component_list slxr;
  std::string st = blank70();
  ASSERT_TRUE(cnd_work::read_list("TEST", "SLXR", "DSLXLST", 3, *mvinc1::sim().bvcncp, 20, slxr, st)) << st;
  EXPECT_EQ(std::vector<std::int32_t>(slxr.counts.begin(), slxr.counts.begin() + 3),
            (std::vector<std::int32_t>{0, 6, 2}));
  EXPECT_EQ(mvinc5::vars().tsxlst, 0);
}

// One calculation and debug option 1 off: no XAC-retained list.
TEST_F(SolutionFileTest, NoXacListForOneCalculation) {
  const auto w = write("ha");
  ASSERT_FALSE(w.stopped) << w.out;
  EXPECT_FALSE(cnd_work::vars().slxoncndwk);
  EXPECT_TRUE(qgmemwf::vars().iscndwkfil);
  har_test::close_har(unit_);
}

// Without a Command file the choices are made at the terminal: all
// endogenous components retained, the description typed up to "**end".
TEST_F(SolutionFileTest, ChoicesAtTheTerminal) {
  std::string st = blank70();
  krscmf(false, st);
  krsrec(false, st);
  test_support::stdin_text input;
  input.set("a\nTyped at the terminal.\n**end\n");
  const auto w = write("ha");
  input.restore();
  ASSERT_FALSE(w.stopped) << w.out;
  reopen();
  EXPECT_EQ(ints("CMND"), (std::vector<std::int32_t>{0, 6, 2}));
  EXPECT_EQ(strings("VDSC", 79).front(), "Typed at the terminal.");
  EXPECT_EQ(reals("CUMS").size(), 8u);
  har_test::close_har(unit_);
}

// The shock values read back from the shock work file: its SHOC record and
// the values in counted blocks after it. They are read when the caller asks,
// and also when the array holds a pass's shares (a first pass whose
// right-hand side came from stored entries split them): the file records the
// totals, never a pass's shares.
TEST_F(SolutionFileTest, ShocksReadBackFromTheShockWorkFile) { expect_shocks_read_back(true, false); }
TEST_F(SolutionFileTest, ShocksReadBackWhenTheArrayHoldsAPassesShares) { expect_shocks_read_back(false, true); }

// The accurate run of a complementarity simulation writes nothing; its
// approximate run may not come here while a step is redone.
TEST_F(SolutionFileTest, ComplementarityRuns) {
  krbas1::vars().programslfilewritetype = "ha";
  har_test::open_har(unit_, dir.file("cp.sl4"), true);
  qgun1::vars().slnun = unit_;
  std::string st = blank70();
  cplog::vars().cpdoac = true;
  auto w = run_captured([&] { solution_file::qgssim(args_, step_, krcm::store(), st); });
  ASSERT_FALSE(w.stopped) << w.out;
  EXPECT_FALSE(solution_file::vars().wrtpsl);
  EXPECT_TRUE(headers().empty());
  cplog::vars().cpdoac = false;
  cplog::vars().cpdoap = true;
  args_.cprdos = true;
  w = run_captured([&] { solution_file::qgssim(args_, step_, krcm::store(), st); });
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("E-Expect CPRDOS false here"), std::string::npos) << w.out;
  EXPECT_TRUE(headers().empty());
  har_test::close_har(unit_);
}

// "simulation = analyse-closure ;": zero cumulative results, ANCL after the
// variable information, the file closed and kept, and a user error.
TEST_F(SolutionFileTest, AnalyseClosureEndsTheRun) {
  qgclospluszeros::vars().solnisclosurepluszeros = true;
  qglg1::vars().slnop = true;
  const auto w = write("ha");
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("Have now completed the \"simulation = analyse-closure ;\" case."), std::string::npos)
      << w.out;
  EXPECT_NE(w.out.find("E-Solution contains closure and zero endogenous values"), std::string::npos) << w.out;
  EXPECT_FALSE(qglg1::vars().slnop);
  EXPECT_TRUE(qglg1::vars().kpsln);
  EXPECT_FALSE(qgmemwf::vars().iscndwkfil);
  har_test::open_har(unit_, path_, false);
  const auto h = headers();
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.back(), "ANCL");
  EXPECT_TRUE(std::find(h.begin(), h.end(), "CUMS") < std::find(h.begin(), h.end(), "VCNA"));
  EXPECT_EQ(reals("CUMS"), std::vector<float>(8, 0.0f));
  EXPECT_EQ(strings("ANCL", 1), std::vector<std::string>{"y"});
  har_test::close_har(unit_);
}

// "simulation = policy-closure-analyse ;": the shocks recoded against the
// closure and shocks of a base Solution file, component by component:
//   base    now     listed with
//   s       s       333
//   s       y       the base shock
//   n       s       222
//   y       s       the current shock
//   n       y       111
//   y       n       (not listed)
TEST_F(SolutionFileTest, PolicyClosureAnalysisRecodesTheShocks) {
  auto& m = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  // The base run: p exogenous, p("food") = 10 and p("svc") = 4 shocked.
  *m.shcomp = {2, 0, 0};
  (*m5.shlst)[0] = 1;
  (*m5.shlst)[1] = 3;
  m5.tshlst = 2;
  (*m5.shock)[0] = 10.0f;
  (*m5.shock)[1] = 4.0f;
  m5.tshock = 2;
  const std::string base = dir.file("base.sl4");
  auto w = run_captured([&] {
    krbas1::vars().programslfilewritetype = "ha";
    har_test::open_har(unit_, base, true);
    qgun1::vars().slnun = unit_;
    std::string st = blank70();
    std::string wt = "ha";
    krflwt("wr", unit_, wt, st);
    solution_file::qgssim(args_, step_, krcm::store(), st);
  });
  ASSERT_FALSE(w.stopped) << w.out;
  har_test::close_har(unit_);

  // This run: p all exogenous, p("food") = 5 and p("mfg") = 7 shocked;
  // x("food","north") exogenous and x("mfg","north") = 9 shocked.
  solution_file::vars().wrtpsl = false;
  verbal_description::vars() = {};
  command_file({"verbal description = Policy closure. ;", "base analyse-closure file = " + base + " ;"});
  *m.excmp = {3, 2, 0};
  *m.endcmp = {0, 4, 2};
  *m.shcomp = {2, 1, 0};
  const std::vector<std::int32_t> exlst = {1, 2}, endlst = {3, 4, 5, 6}, shlst = {1, 2, 2};
  std::copy(exlst.begin(), exlst.end(), m5.exlst->begin());
  std::copy(endlst.begin(), endlst.end(), m5.endlst->begin());
  std::copy(shlst.begin(), shlst.end(), m5.shlst->begin());
  m5.texlst = 2;
  m5.tndlst = 4;
  m5.tshlst = 3;
  const std::vector<float> shock = {5.0f, 7.0f, 9.0f};
  std::copy(shock.begin(), shock.end(), m5.shock->begin());
  m5.tshock = 3;
  qganalpolclosure::vars().analysepolclosure = true;
  w = write("ha");
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("\"simulation = policy-closure-analyse ;\""), std::string::npos) << w.out;
  EXPECT_EQ(std::vector<std::int32_t>(m.shcomp->begin(), m.shcomp->end()), (std::vector<std::int32_t>{3, 2, 0}));
  har_test::open_har(unit_, path_, false);
  EXPECT_EQ(reals("SHOC"), (std::vector<float>{333.0f, 7.0f, 4.0f, 111.0f, 222.0f}));
  EXPECT_EQ(ints("SHCK"), (std::vector<std::int32_t>{3, 2, 0}));
  EXPECT_EQ(ints("SHCL"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(headers().back(), "ANCL");
  har_test::close_har(unit_);
}

// The base file of a policy-closure analysis must be named.
TEST_F(SolutionFileTest, PolicyClosureAnalysisNeedsItsBaseFile) {
  qganalpolclosure::vars().analysepolclosure = true;
  const auto w = write("ha");
  EXPECT_TRUE(w.stopped);
  EXPECT_NE(w.out.find("E-Base analyse-closure file not specified"), std::string::npos) << w.out;
  har_test::close_har(unit_);
}

}  // namespace
