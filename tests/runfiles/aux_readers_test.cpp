// The Auxiliary files written by the test writer read back by qgraxs, qgrxt1
// and qgrxt2 give the tables of the description; the version check, the
// short records and the derived tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "runfiles/qgun1.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/sim_work_arrays.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace {

using json = nlohmann::json;
using test_support::run_captured;

json tiny_model() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  return json::parse(in);
}

std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }

// The first n entries of a table, as trimmed texts or as numbers.
template <typename T>
std::vector<std::string> trimmed(const std::optional<std::vector<T>>& v, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<T, char>) {
      out.push_back(std::string(1, (*v)[i]));
    } else {
      out.push_back(std::string(fixed_text::trim_right((*v)[i].view())));
    }
  }
  return out;
}
std::vector<std::int32_t> first(const std::optional<std::vector<std::int32_t>>& v, std::size_t n) {
  return std::vector<std::int32_t>(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
}
std::string trim(const fixed_text::text<80>& s) { return std::string(fixed_text::trim_right(s.view())); }

class AuxReadersTest : public test_support::unit_pool_fixture {
 protected:
  void write(const json& model) { aux_writer::write_aux_files(model, stem(), 1070); }
  std::string stem() const { return dir_.file("m"); }
  void open_axs() {
    fio::open_spec spec;
    spec.name = stem() + ".axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
  }
  void open_axt() { har_test::open_har(axtun, stem() + ".axt", false); }
  // A fresh run state (files closed, pool begun) for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }
  // Both files of a description read through qgraxs and qgrxt1 (and qgrxt2
  // when the first two did not stop).
  test_support::run_result read_all(const json& model) {
    write(model);
    open_axs();
    open_axt();
    return run_captured([&] {
      axs_header::counts c;
      bool pgdocp = false;
      axs_header::qgraxs(axsun, axs_header::required_version, c, pgdocp, st_);
      std::string datext(40, ' ');
      std::int32_t numucs = 0;
      axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
      axt_tables::qgrxt2(axtun, "qg", c, st_);
    });
  }

  static constexpr std::int32_t axsun = 1060;
  static constexpr std::int32_t axtun = 1061;
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(AuxReadersTest, RoundTripGivesTheTablesOfTheDescription) {
  const json m = tiny_model();
  write(m);
  open_axs();
  axs_header::counts c;
  bool pgdocp = true;
  axs_header::qgraxs(axsun, axs_header::required_version, c, pgdocp, st_);

  // Counts as the description has them.
  EXPECT_EQ(c.numig, 17);
  EXPECT_EQ(c.numcs, 7);
  EXPECT_EQ(c.numst, 3);
  EXPECT_EQ(c.numss, 1);
  EXPECT_EQ(c.numfl, 2);
  EXPECT_EQ(c.numrd, 3);
  EXPECT_EQ(c.numwr, 4);
  EXPECT_EQ(c.numds, 0);
  EXPECT_EQ(c.numvc, 3);
  EXPECT_EQ(c.numeq, 2);
  EXPECT_EQ(c.numfm, 4);
  EXPECT_EQ(c.numin, 3);  // c and r, and k of the sums of E_t
  EXPECT_EQ(c.numcvc, 3);
  EXPECT_EQ(c.xcvcsn, 4);
  EXPECT_EQ(c.numbvc, 3);  // the condensed variables, none backsolved
  EXPECT_EQ(c.nvcstn, 4);
  EXPECT_EQ(c.neqstn, 3);
  EXPECT_EQ(c.ncsstn, 10);
  EXPECT_EQ(c.tcsrig, 15);  // 3 reads, formulas of 2, 3, 2 and 1 coefficients, four writes
  EXPECT_EQ(c.numcp, 0);
  EXPECT_TRUE(c.pgdoeq);
  EXPECT_TRUE(c.pgdoud);
  EXPECT_TRUE(c.pgdowr);
  EXPECT_FALSE(c.pgdods);
  EXPECT_TRUE(c.pgdsim);
  EXPECT_FALSE(pgdocp);  // no complementarity
  EXPECT_EQ(trim(c.datexs), aux_writer::default_created());
  EXPECT_EQ(trim(c.inffil), "tiny.qvt");
  // The model's own copies.
  EXPECT_EQ(c.numigo, 17);
  EXPECT_EQ(c.numwro, 4);

  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = -5;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  axt_tables::qgrxt2(axtun, "qg", c, st_);
  const auto& t = qbqgcom1::vars();
  EXPECT_EQ(trim(datext), aux_writer::default_created());
  // The model's own coefficients: all seven of the description, which has
  // none introduced by the system.
  EXPECT_EQ(numucs, 7);

  // Statements: kinds, lines, table numbers and coefficient lists.
  std::vector<std::string> kinds;
  std::vector<std::int32_t> lines;
  for (const auto& s : m["statements"]) kinds.push_back(s["kind"]), lines.push_back(s["line"]);
  EXPECT_EQ(trimmed(t.igtp, 17), kinds);
  EXPECT_EQ(first(t.iglno, 17), lines);
  EXPECT_EQ(first(t.igtbn, 17),
            (std::vector<std::int32_t>{1, 2, 3, 1, 1, 2, 3, 1, 2, 1, 2, 1, 2, 3, 4, 3, 4}));
  EXPECT_EQ(first(t.csrig, 15),
            (std::vector<std::int32_t>{1, 2, 3, 4, 1, 5, 1, 4, 4, 5, 6, 1, 7, 6, 7}));
  // Each READ's coefficient is the first of its statement's list.
  EXPECT_EQ(first(t.rdcsn, 3), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(trimmed(t.rdhd, 3), (std::vector<std::string>{"VOUT", "VEXP", "ELAS"}));
  EXPECT_EQ(first(t.rdfln, 3), (std::vector<std::int32_t>{1, 1, 1}));
  // READ arguments: the coefficient's sets in the seven columns.
  const auto rows = static_cast<std::size_t>(t.rdarg->size() / 7);
  EXPECT_EQ((*t.rdarg)[0], 1);  // VOUT(COM, REG)
  EXPECT_EQ((*t.rdarg)[rows], 2);
  EXPECT_EQ((*t.rdarg)[1], 3);  // VEXP(TRAD, REG)
  EXPECT_EQ((*t.rdarg)[1 + 2 * rows], 0);
  // Formulas: the left-hand-side coefficients.
  EXPECT_EQ(first(t.fmlscn, 4), (std::vector<std::int32_t>{4, 5, 6, 7}));

  // Coefficients.
  std::vector<std::string> cnames;
  std::vector<std::int32_t> cnind, cstn;
  for (const auto& k : m["coefficients"]) {
    cnames.push_back(k["name"]);
    cnind.push_back(static_cast<std::int32_t>(k["args"].size()));
    for (const auto& a : k["args"]) cstn.push_back(aux_writer::number_of(m, "sets", a));
  }
  EXPECT_EQ(trimmed(t.csnam, 7), cnames);
  EXPECT_EQ(first(t.csnind, 7), cnind);
  EXPECT_EQ(first(table::vars().csstn, 10), cstn);
  EXPECT_EQ(first(t.csstnp, 7),
            (std::vector<std::int32_t>{1, 3, 5, 6, 7, 9, 10}));
  EXPECT_EQ(trim((*t.cslb)[4]), "Share of output");
  EXPECT_FALSE((*t.csow)[0]);

  // Sets and subsets.
  EXPECT_EQ(trimmed(t.stnam, 3), (std::vector<std::string>{"COM", "REG", "TRAD"}));
  EXPECT_EQ(trimmed(t.stelst, 3), (std::vector<std::string>{"f", "f", "f"}));
  EXPECT_EQ(first(t.stadd, 3), (std::vector<std::int32_t>{1, 4, 6}));
  EXPECT_EQ((*t.ssltsn)[0], 3);
  EXPECT_EQ((*t.ssbgsn)[0], 1);
  EXPECT_EQ(trimmed(mvinc5::vars().innam, 2)[1], "r");

  // Files: the basedata file is updated, summary is not; the extra row is "n".
  EXPECT_EQ(trimmed(t.fllnam, 2), (std::vector<std::string>{"basedata", "summary"}));
  EXPECT_EQ(trimmed(t.fltyp, 2), (std::vector<std::string>{"old", "new"}));
  EXPECT_EQ(trimmed(t.fludst, 3), (std::vector<std::string>{"y", "n", "n"}));

  // The WRITEs of TOT and SHARE, and of PTOT and PT in the post-sim part,
  // all to the summary file.
  EXPECT_EQ(first(t.wrcsn, 4), (std::vector<std::int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(first(t.wrfln, 4), (std::vector<std::int32_t>{2, 2, 2, 2}));
  EXPECT_EQ(trimmed(t.wrhd, 4), (std::vector<std::string>{"TOT", "SHAR", "PTOT", "PT"}));
  EXPECT_EQ(trimmed(t.igpostsim, 17), (std::vector<std::string>{"n", "n", "n", "n", "n", "n", "n", "n", "n", "n",
                                                                "n", "n", "n", "y", "y", "y", "y"}));
  EXPECT_EQ(trimmed(t.cspostsim, 7), (std::vector<std::string>{"n", "n", "n", "n", "n", "y", "y"}));
  EXPECT_EQ(trimmed(t.wrln, 1)[0], "Total output by region");
  EXPECT_EQ(t.totcvwritetable, 0);

  // Variables, equations and the derived tables.
  EXPECT_EQ(trimmed(t.vcnam, 3), (std::vector<std::string>{"p", "x", "t"}));
  EXPECT_EQ(first(table::vars().vcstn, 4), (std::vector<std::int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(first(t.vcstnp, 3), (std::vector<std::int32_t>{1, 2, 4}));
  EXPECT_EQ(trimmed(mvinc1::sim().cvcvpqtype, 2), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(trimmed(t.vctp, 3), (std::vector<std::string>{"p", "p", "p"}));
  EXPECT_EQ(trimmed(t.eqnam, 2), (std::vector<std::string>{"E_x", "E_t"}));
  EXPECT_EQ(first(t.eqstn, 3), (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(t.numceq, 2);
  EXPECT_EQ(*t.ceqrinfo, std::vector<float>(6, -1.0f));  // 2 condensed equations by 3 condensed variables
  EXPECT_EQ(st_, std::string(70, ' '));
}

// A different version, or none: the three messages and the stop.
// NUCS, the number of the model's own coefficients (those numbered above it
// were introduced by the system), is the description's "nucs" when it gives
// one, and otherwise every coefficient of the description, however many of
// them are updated.
TEST_F(AuxReadersTest, OwnCoefficientCountFromTheDescription) {
  struct row {
    const char* name;
    std::optional<std::int32_t> nucs;
    std::int32_t want;
  };
  const std::vector<row> rows{{"no nucs: all seven", std::nullopt, 7},
                              {"the last three the system's", 4, 4},
                              {"none of the model's own", 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fresh();
    json m = tiny_model();
    if (r.nucs) m["nucs"] = *r.nucs;
    write(m);
    open_axs();
    open_axt();
    std::int32_t numucs = -5;
    const auto res = run_captured([&] {
      axs_header::counts c;
      bool pgdocp = false;
      axs_header::qgraxs(axsun, axs_header::required_version, c, pgdocp, st_);
      std::string datext(40, ' ');
      axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
    });
    EXPECT_FALSE(res.stopped) << res.out;
    EXPECT_EQ(numucs, r.want);
  }
}

TEST_F(AuxReadersTest, VersionOtherThan62StopsWithIncompatibleAuxiliaryFiles) {
  json m = tiny_model();
  m["version"] = 61;
  write(m);
  open_axs();
  axs_header::counts c;
  bool pgdocp = true;
  const auto r = run_captured([&] { axs_header::qgraxs(axsun, 62, c, pgdocp, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" [RQVNO=62 but version number on AXS/MVS file is 61.]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("This AXS/MVS file must have been written by a different version of QORVA."),
            std::string::npos);
  EXPECT_NE(r.out.find("It is not compatible with the program you are running."), std::string::npos);
  EXPECT_NE(r.out.find("You need to rerun the current version of QORVA first."), std::string::npos);
  EXPECT_NE(r.out.find("(E-Incompatible Auxiliary files)"), std::string::npos);
}

// The header sections are found in any order; a lower-case section name is not.
TEST_F(AuxReadersTest, SectionsInAnyOrderAndComplementaritiesKeepTheCallersSwitch) {
  json m = tiny_model();
  m["complementarities"] = json::array({{{"name", "COMP1"}, {"ints", {1, 2, 3}}}});
  write(m);
  // Re-order the file: move the XSVN section to the end.
  const std::string path = stem() + ".axs";
  std::string bytes = test_support::file_bytes(path);
  const std::string xsvn = bytes.substr(0, 12 + 16);  // header record and version record
  bytes = bytes.substr(xsvn.size()) + xsvn;
  test_support::put_file(path, bytes);
  open_axs();
  axs_header::counts c;
  bool pgdocp = true;
  axs_header::qgraxs(axsun, 62, c, pgdocp, st_);
  EXPECT_EQ(c.numcp, 1);
  EXPECT_TRUE(pgdocp);
  EXPECT_EQ(c.numcs, 7);

  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  axt_tables::qgrxt2(axtun, "qg", c, st_);
  EXPECT_EQ((*mvcomp::vars().cpint)[1], 2);
  EXPECT_EQ(trimmed(mvcomp::vars().cpchar, 1)[0], "COMP1");
}

// Complementarities described by their parts: the integers are the numbers
// of the rows named, the text their type, bound kinds, name and bounds at
// fixed positions, as the reader hands them on.
TEST_F(AuxReadersTest, ComplementaritiesMadeFromTheirNamedParts) {
  json m = tiny_model();
  // Coefficients of the tiny model: VOUT 1, VEXP 2, ELAS 3, TOT 4, SHARE 5;
  // variables p 1, x 2, t 3.
  m["complementarities"] = json::array(
      {{{"name", "CAP"}, {"type", "U"}, {"upper", {{"value", "1.5"}}}, {"levels", "TOT"}, {"expression", "SHARE"},
        {"variable", "t"}, {"expression_variable", "x"}, {"dummy", "p"}},
       {{"name", "BAND"}, {"type", "B"}, {"lower", {{"value", "-2"}}}, {"upper", {{"coef", "VEXP"}}},
        {"levels", "VOUT"}, {"expression", "ELAS"}, {"variable", "x"}, {"expression_variable", "t"},
        {"dummy", "p"}, {"upper_difference", "t"}}});
  write(m);
  open_axs();
  axs_header::counts c;
  bool pgdocp = true;
  axs_header::qgraxs(axsun, 62, c, pgdocp, st_);
  ASSERT_EQ(c.numcp, 2);
  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  axt_tables::qgrxt2(axtun, "qg", c, st_);
  const auto& ci = *mvcomp::vars().cpint;
  const std::vector<std::int32_t> cap(ci.begin(), ci.begin() + 11), band(ci.begin() + 11, ci.begin() + 22);
  EXPECT_EQ(cap, (std::vector<std::int32_t>{4, 5, 3, 2, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(band, (std::vector<std::int32_t>{1, 3, 2, 3, 0, 2, 1, 0, 0, 0, 3}));
  const auto texts = trimmed(mvcomp::vars().cpchar, 2);
  const auto at = [](const std::string& t, std::size_t from, std::size_t n) {
    std::string f = t.size() > from ? t.substr(from, n) : std::string();
    f.resize(n, ' ');
    return f;
  };
  EXPECT_EQ(at(texts[0], 0, 3), "U s");
  EXPECT_EQ(at(texts[0], 3, 20), "CAP" + std::string(17, ' '));
  EXPECT_EQ(at(texts[0], 43, 20), "1.5" + std::string(17, ' '));
  EXPECT_EQ(at(texts[1], 0, 3), "Bsa");
  EXPECT_EQ(at(texts[1], 3, 4), "BAND");
  EXPECT_EQ(at(texts[1], 23, 20), "-2" + std::string(18, ' '));
  EXPECT_EQ(at(texts[1], 43, 20), std::string(20, ' '));
}

// A condensed-variable count that differs from the variables of status "c".
TEST_F(AuxReadersTest, CondensedVariableCountMismatchStops) {
  json m = tiny_model();
  m["counts"] = {{"numcvc", 1}};
  write(m);
  open_axs();
  axs_header::counts c;
  bool pgdocp = false;
  axs_header::qgraxs(axsun, 62, c, pgdocp, st_);
  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  const auto r = run_captured([&] { axt_tables::qgrxt2(axtun, "qg", c, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);  // the two files disagree: a user error
  EXPECT_NE(r.out.find("E-KCVC/NUMCVC problem"), std::string::npos);
}

// A count of the Statement file that no model can have stops the run before
// anything is sized: a user error naming the file and the count. The bound
// is the bytes of the two Auxiliary files, taken here from the file system.
TEST_F(AuxReadersTest, DamagedStatementCountsStopAsUserErrorsNamingFileAndCount) {
  write(tiny_model());
  const auto limit = static_cast<std::int64_t>(std::filesystem::file_size(stem() + ".axs") +
                                               std::filesystem::file_size(stem() + ".axt"));
  ASSERT_LT(limit, 1000000);  // the tiny model's files
  struct row {
    const char* count;
    std::int64_t value;
    const char* why;  // second line of the report
  };
  const row rows[] = {
      {"numcs", 2000000000, "No count can exceed"},
      {"numig", 100000000, "No count can exceed"},
      {"numst", -5, "No count can be below 0."},
      {"numvc", -1, "No count can be below 0."},
      {"mxmvstr", 2000000000, "No count can exceed"},
      {"mxmvrs", -2147483647 - 1, "No count can be below 0."},
      {"topvcoccinfo", limit + 1, "No count can exceed"},
      {"xbvcsn", 2147483647, "No count can exceed"},
      {"tcsrig", -1, "No count can be below 0."},
      {"numcp", limit + 1, "No count can exceed"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.count);
    fresh();
    json m = tiny_model();
    m["counts"] = {{r.count, r.value}};
    write(m);
    open_axs();
    open_axt();
    qgun1::vars().axtun = axtun;
    axs_header::counts c;
    bool pgdocp = false;
    const auto res = run_captured([&] { axs_header::qgraxs(axsun, 62, c, pgdocp, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1) << res.out;
    const std::string value = std::to_string(r.value);
    EXPECT_NE(res.out.find(" %% The Auxiliary Statement file \"" + stem() + ".axs\" is damaged: its count " + r.count +
                           " is " + value + "."),
              std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find(r.why), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(E-Damaged Auxiliary Statement file: " + std::string(r.count) + "=" + value + ")"),
              std::string::npos)
        << res.out;
    EXPECT_EQ(res.out.find("internal program error"), std::string::npos);
  }
  // The bound itself is a count the files can hold.
  fresh();
  json m = tiny_model();
  m["counts"] = {{"topvcoccinfo", limit}};
  write(m);
  open_axs();
  open_axt();
  qgun1::vars().axtun = axtun;
  axs_header::counts c;
  bool pgdocp = false;
  const auto res = run_captured([&] { axs_header::qgraxs(axsun, 62, c, pgdocp, st_); });
  EXPECT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(c.topvcoccinfo, limit);
}

// The variables with results (condensed or backsolved) are fewer than the
// condensed ones, or more than the variables: both refused.
TEST_F(AuxReadersTest, VariablesWithResultsOutOfOrderStop) {
  for (const std::int32_t numbvc : {1, 4}) {
    fresh();
    json m = tiny_model();
    m["counts"] = {{"numbvc", numbvc}};  // three condensed-system variables, three variables
    write(m);
    open_axs();
    axs_header::counts c;
    bool pgdocp = false;
    const auto res = run_captured([&] { axs_header::qgraxs(axsun, 62, c, pgdocp, st_); });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1);
    EXPECT_NE(res.out.find("\" is damaged: its counts numcvc (3), numbvc (" + std::to_string(numbvc) +
                           ") and numvc (3) are not in increasing order."),
              std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find("(E-Damaged Auxiliary Statement file: not numcvc<=numbvc<=numvc)"), std::string::npos);
  }
}

// A Table file that disagrees with the Statement file's counts, or with its
// own lengths, is refused where the disagreement is read: a user error that
// names the Table file, the header and the count.
TEST_F(AuxReadersTest, TableFileDisagreeingWithItsCountsStops) {
  struct row {
    const char* what;
    json change;        // merged into the description
    std::string line;   // the report's second line
    std::string status;
  };
  const row rows[] = {
      {"one coefficient more", {{"counts", {{"numcs", 8}}}},
       "   header \"CSNM\" holds 7 entries where numcs gives 8.", "E-Auxiliary files disagree at CSNM: numcs=8"},
      {"one statement fewer", {{"counts", {{"numig", 16}}}},
       "   header \"IGTP\" holds 17 entries where numig gives 16.", "E-Auxiliary files disagree at IGTP: numig=16"},
      {"a second subset", {{"counts", {{"numss", 2}}}},
       "   header \"SSLS\" holds 1 entry where numss gives 2.", "E-Auxiliary files disagree at SSLS: numss=2"},
      {"a third file", {{"counts", {{"numfl", 3}}}},
       "   header \"FLSM\" holds 2 entries where numfl gives 3.", "E-Auxiliary files disagree at FLSM: numfl=3"},
      {"coefficient lists longer than the statements' lengths", {{"counts", {{"tcsrig", 16}}}},
       "   the lengths in header \"NCSR\" add up to 15 where tcsrig gives 16.",
       "E-Auxiliary files disagree at NCSR: tcsrig=16"},
      {"argument sets of coefficients", {{"counts", {{"ncsstn", 7}}}},
       "   the lengths in header \"CNIN\" add up to 10 where ncsstn gives 7.",
       "E-Auxiliary files disagree at CNIN: ncsstn=7"},
      {"argument sets of variables", {{"counts", {{"nvcstn", 5}}}},
       "   the lengths in header \"VNIN\" add up to 4 where nvcstn gives 5.",
       "E-Auxiliary files disagree at VNIN: nvcstn=5"},
      {"index sets of equations", {{"counts", {{"neqstn", 1}}}},
       "   the lengths in header \"ENIN\" add up to 3 where neqstn gives 1.",
       "E-Auxiliary files disagree at ENIN: neqstn=1"},
      {"occurrence table", {{"counts", {{"topeqoccinfo", 3}}}},
       "   header \"EOIN\" holds 0 entries where topeqoccinfo gives 3.",
       "E-Auxiliary files disagree at EOIN: topeqoccinfo=3"},
      {"condensed-system variables", {{"counts", {{"numcvc", 1}}}},
       "   header \"VCST\" marks 3 variables of the condensed system where numcvc gives 1.", "E-KCVC/NUMCVC problem"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    json m = tiny_model();
    m.merge_patch(r.change);
    const auto res = read_all(m);
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1) << res.out;
    EXPECT_NE(res.out.find(" %% The Auxiliary Table file \"" + stem() + ".axt\" does not agree with its counts:"),
              std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find(r.line), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
  }
}

// Lengths in the Table file that size a header after them: one below 0, or a
// READ statement without a coefficient, is a damaged file.
TEST_F(AuxReadersTest, DamagedLengthsOfTheTableFileStop) {
  struct row {
    const char* what;
    std::function<void(json&)> change;
    std::string line;
    std::string status;
  };
  const row rows[] = {
      {"formula map length below 0", [](json& m) { m["statements"][7]["fmsizelhsmapinfo"] = -3; },
       "   header \"FSLM\" holds the length -3, below 0.", "E-Damaged Auxiliary Table file at FSLM"},
      {"argument count below 0 (balanced by the next)",
       [](json& m) {
         m["coefficients"][0]["csnind"] = -1;
         m["coefficients"][1]["csnind"] = 5;
       },
       "   the lengths in header \"CNIN\" add up to 10 (some below 0) where ncsstn gives 10.",
       "E-Auxiliary files disagree at CNIN: ncsstn=10"},
      {"set size beyond the element names", [](json& m) { m["sets"][0]["stszub"] = 5; },
       "   header \"STEL\" holds 7 entries where the sum of SZUB gives 9.",
       "E-Auxiliary files disagree at STEL: the sum of SZUB=9"},
      {"set size below 0", [](json& m) { m["sets"][2]["stszub"] = -2; },
       "   header \"SZUB\" holds the length -2, below 0.", "E-Damaged Auxiliary Table file at SZUB"},
      {"first element beyond the names",
       [](json& m) { m["sets"][0]["stadd"] = 7; },
       "   header \"ELAD\" puts the elements of set 1 at 7, outside the 7 names of STEL.",
       "E-Damaged Auxiliary Table file at ELAD"},
      {"READ without a coefficient", [](json& m) { m["statements"][4]["coefs"] = json::array(); },
       "   header \"NCSR\" gives the READ statement 5 no coefficient.", "E-Damaged Auxiliary Table file at NCSR"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    json m = tiny_model();
    r.change(m);
    const auto res = read_all(m);
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1) << res.out;
    EXPECT_NE(res.out.find(" %% The Auxiliary Table file \"" + stem() + ".axt\" "), std::string::npos) << res.out;
    EXPECT_NE(res.out.find(r.line), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << res.out;
  }
}

// Numbers that reach rows of other tables (a statement's number in the table
// of its kind, set, coefficient and file numbers) must lie in those tables:
// one outside stops the reading as a user error naming the Table file, the
// header and the entry, before any table is reached through it.
TEST_F(AuxReadersTest, NumbersOutsideTheTablesTheyReachStop) {
  struct row {
    const char* what;
    std::function<void(json&)> change;
    std::string line;
    std::string header;
  };
  const row rows[] = {
      {"subset's big set", [](json& m) { m["subsets"][0]["ssbgsn"] = 4; },
       "   header \"SSBS\" holds 4 at entry 1, where a set number from 1 to 3 belongs.", "SSBS"},
      {"subset's small set", [](json& m) { m["subsets"][0]["ssltsn"] = 0; },
       "   header \"SSLS\" holds 0 at entry 1, where a set number from 1 to 3 belongs.", "SSLS"},
      {"formula number", [](json& m) { m["statements"][7]["igtbn"] = 5; },
       "   header \"IGTN\" gives the \"fm\" statement 8 the number 5, outside 1 to 4.", "IGTN"},
      {"set statement's set", [](json& m) { m["statements"][1]["igtbn"] = -1; },
       "   header \"IGTN\" gives the \"st\" statement 2 the number -1, outside 1 to 3.", "IGTN"},
      {"equation number", [](json& m) { m["statements"][11]["igtbn"] = 3; },
       "   header \"IGTN\" gives the \"eq\" statement 12 the number 3, outside 1 to 2.", "IGTN"},
      {"formula's coefficient", [](json& m) { m["statements"][7]["fmlscn"] = 8; },
       "   header \"FMLC\" holds 8 at entry 1, where a coefficient number up to 7 belongs.", "FMLC"},
      {"write's file", [](json& m) { m["statements"][9]["wrfln"] = 3; },
       "   header \"WRFN\" holds 3 at entry 1, where a logical file number from 0 to 2 (or -1) belongs.", "WRFN"},
      {"write's coefficient", [](json& m) { m["statements"][9]["wrcsn"] = 8; },
       "   header \"WRCN\" holds 8 at entry 1, where a coefficient or variable number up to 7 belongs.", "WRCN"},
      {"mapping's domain", [](json& m) { m["coefficients"][2]["csmpdm"] = 4; },
       "   header \"CSMD\" holds 4 at entry 3, where a set number from 0 to 3 belongs.", "CSMD"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    json m = tiny_model();
    r.change(m);
    const auto res = read_all(m);
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1) << res.out;
    EXPECT_NE(res.out.find(" %% The Auxiliary Table file \"" + stem() + ".axt\" is damaged:"), std::string::npos)
        << res.out;
    EXPECT_NE(res.out.find(r.line), std::string::npos) << res.out;
    EXPECT_NE(res.out.find("(E-Damaged Auxiliary Table file at " + r.header + ")"), std::string::npos) << res.out;
  }
}

// A "BPNF" record too short for the 512 characters of its file name.
TEST_F(AuxReadersTest, ShortCharacterRecordIsAReadFailure) {
  write(tiny_model());
  const std::string path = stem() + ".axs";
  std::string bytes = test_support::file_bytes(path);
  // The record of 4 + 512 characters: cut it to 4 + 100, framing kept.
  std::string len516(4, '\0');
  len516[0] = static_cast<char>(516 & 0xff);
  len516[1] = static_cast<char>(516 >> 8);
  const auto at = bytes.find(len516 + "    tiny.qvt");
  ASSERT_NE(at, std::string::npos);
  std::string len104(4, '\0');
  len104[0] = 104;
  bytes = bytes.substr(0, at) + len104 + bytes.substr(at + 4, 104) + len104 + bytes.substr(at + 4 + 516 + 4);
  test_support::put_file(path, bytes);
  open_axs();
  axs_header::counts c;
  bool pgdocp = false;
  const auto r = run_captured([&] { axs_header::qgraxs(axsun, 62, c, pgdocp, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
}

}  // namespace
