// The Auxiliary files written by the test writer read back by qgraxs, qgrxt1
// and qgrxt2 give the tables of the description; the version check, the
// short records and the derived tables.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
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
  EXPECT_EQ(c.numig, 11);
  EXPECT_EQ(c.numcs, 5);
  EXPECT_EQ(c.numst, 3);
  EXPECT_EQ(c.numss, 1);
  EXPECT_EQ(c.numfl, 2);
  EXPECT_EQ(c.numrd, 3);
  EXPECT_EQ(c.numwr, 1);
  EXPECT_EQ(c.numds, 0);
  EXPECT_EQ(c.numvc, 2);
  EXPECT_EQ(c.numeq, 1);
  EXPECT_EQ(c.numfm, 2);
  EXPECT_EQ(c.numin, 2);
  EXPECT_EQ(c.numcvc, 2);
  EXPECT_EQ(c.xcvcsn, 3);
  EXPECT_EQ(c.numbvc, 0);
  EXPECT_EQ(c.nvcstn, 3);
  EXPECT_EQ(c.neqstn, 2);
  EXPECT_EQ(c.ncsstn, 8);
  EXPECT_EQ(c.tcsrig, 9);  // 3 reads, formulas of 2 and 3 coefficients, a write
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
  EXPECT_EQ(c.numigo, 11);
  EXPECT_EQ(c.numwro, 1);
  EXPECT_TRUE(c.dowro);

  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = -5;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  axt_tables::qgrxt2(axtun, "qg", c, st_);
  const auto& t = qbqgcom1::vars();
  EXPECT_EQ(trim(datext), aux_writer::default_created());
  EXPECT_EQ(numucs, 1);

  // Statements: kinds, lines, table numbers and coefficient lists.
  std::vector<std::string> kinds;
  std::vector<std::int32_t> lines;
  for (const auto& s : m["statements"]) kinds.push_back(s["kind"]), lines.push_back(s["line"]);
  EXPECT_EQ(trimmed(t.igtp, 11), kinds);
  EXPECT_EQ(first(t.iglno, 11), lines);
  EXPECT_EQ(first(t.igtbn, 11),
            (std::vector<std::int32_t>{1, 2, 3, 1, 1, 2, 3, 1, 2, 1, 1}));
  EXPECT_EQ(first(t.csrig, 9),
            (std::vector<std::int32_t>{1, 2, 3, 4, 1, 5, 1, 4, 4}));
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
  EXPECT_EQ(first(t.fmlscn, 2), (std::vector<std::int32_t>{4, 5}));

  // Coefficients.
  std::vector<std::string> cnames;
  std::vector<std::int32_t> cnind, cstn;
  for (const auto& k : m["coefficients"]) {
    cnames.push_back(k["name"]);
    cnind.push_back(static_cast<std::int32_t>(k["args"].size()));
    for (const auto& a : k["args"]) cstn.push_back(aux_writer::number_of(m, "sets", a));
  }
  EXPECT_EQ(trimmed(t.csnam, 5), cnames);
  EXPECT_EQ(first(t.csnind, 5), cnind);
  EXPECT_EQ(first(table::vars().csstn, 8), cstn);
  EXPECT_EQ(first(t.csstnp, 5),
            (std::vector<std::int32_t>{1, 3, 5, 6, 7}));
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

  // The WRITE.
  EXPECT_EQ((*t.wrcsn)[0], 4);
  EXPECT_EQ((*t.wrfln)[0], 2);
  EXPECT_EQ(trimmed(t.wrhd, 1)[0], "TOT");
  EXPECT_EQ(trimmed(t.wrln, 1)[0], "Total output by region");
  EXPECT_EQ(t.totcvwritetable, 0);

  // Variables, equations and the derived tables.
  EXPECT_EQ(trimmed(t.vcnam, 2), (std::vector<std::string>{"p", "x"}));
  EXPECT_EQ(first(table::vars().vcstn, 3), (std::vector<std::int32_t>{1, 1, 2}));
  EXPECT_EQ(first(t.vcstnp, 2), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(trimmed(mvinc1::sim().cvcvpqtype, 2), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(trimmed(t.vctp, 2), (std::vector<std::string>{"p", "p"}));
  EXPECT_EQ(trimmed(t.eqnam, 1)[0], "E_x");
  EXPECT_EQ(first(t.eqstn, 2), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(t.numceq, 1);
  EXPECT_EQ(*t.ceqrinfo, (std::vector<float>{-1.0f, -1.0f}));
  EXPECT_EQ(st_, std::string(70, ' '));
}

// A different version, or none: the three messages and the stop.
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
  EXPECT_EQ(c.numcs, 5);

  open_axt();
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_);
  axt_tables::qgrxt2(axtun, "qg", c, st_);
  EXPECT_EQ((*mvcomp::vars().cpint)[1], 2);
  EXPECT_EQ(trimmed(mvcomp::vars().cpchar, 1)[0], "COMP1");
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
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-KCVC/NUMCVC problem"), std::string::npos);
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
