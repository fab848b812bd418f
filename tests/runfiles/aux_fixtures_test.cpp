// The Auxiliary-file readers on byte fixtures written by hand, field by field
// (tests/data/runfiles), so that the readers are checked against the file
// layout itself and not only against the test writer that shares their view
// of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "tables/qbqgcom1.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::run_captured;

class AuxFixturesTest : public test_support::unit_pool_fixture {
 protected:
  // The fixture's bytes as a file of the temporary directory, open on unit.
  void open_statement_file(const std::string& fixture) {
    const std::string path = dir_.file("m.axs");
    test_support::put_file(path, test_support::hex_fixture(fixture));
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
  }
  void open_table_file(const std::string& fixture) {
    const std::string path = dir_.file("m.axt");
    test_support::put_file(path, test_support::hex_fixture(fixture));
    har_test::open_har(axtun, path, false);
  }

  static constexpr std::int32_t axsun = 1060;
  static constexpr std::int32_t axtun = 1061;
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

// Every item of the header sections, as the fixture's comments give them.
TEST_F(AuxFixturesTest, StatementFileGivesEveryItemOfItsHeaderSections) {
  open_statement_file("runfiles/statement_file.hex");
  axs_header::counts c;
  bool pgdocp = true;
  const auto r = run_captured([&] { axs_header::qgraxs(axsun, axs_header::required_version, c, pgdocp, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(st_, std::string(70, ' '));

  const std::vector<std::pair<std::int32_t, std::int32_t>> ints = {
      // "BENF"
      {c.numcvc, 3}, {c.xcvcsn, 5}, {c.numbvc, 7}, {c.xbvcsn, 11}, {c.numig, 13}, {c.tcsrig, 17},
      {c.tcsmvc, 19}, {c.numin, 23}, {c.numfm, 29}, {c.topeqoccinfo, 31}, {c.topvcoccinfo, 37},
      // "MVEN"
      {c.mxmvrs, 41}, {c.mxmvis, 43}, {c.mxmvlg, 47}, {c.mxmvop, 53}, {c.mxmvin, 59}, {c.mxmvrc, 61},
      {c.mxmvic, 67}, {c.mxmvns, 71}, {c.mxmvstr, 73},
      // "BPNF" records 2 and 3
      {c.numcs, 79}, {c.numvc, 83}, {c.numeq, 89}, {c.numfl, 97}, {c.numst, 101}, {c.numss, 103},
      {c.numrd, 107}, {c.numwr, 109}, {c.numds, 113}, {c.nvcstn, 127}, {c.neqstn, 131}, {c.ncsstn, 137},
      {c.numas, 139}, {c.numtr, 149}, {c.numcp, 151}, {c.neqpg, 157}, {c.ndspg, 163}, {c.nwrpg, 167},
      {c.tnumce, 173}, {c.neqstp, 179},
      // The model's own copies.
      {c.numdso, 113}, {c.numwro, 109}, {c.numaso, 139}, {c.numigo, 13}, {c.numflo, 97}, {c.numtro, 149},
      {c.naspg, 139}};
  for (std::size_t k = 0; k < ints.size(); ++k) EXPECT_EQ(ints[k].first, ints[k].second) << "item " << k;

  // "BPNF" record 1: zero is false, any other value (1, 2, -1) true.
  const std::vector<std::pair<bool, bool>> logicals = {
      {c.pgdods, true},  {c.pgdoeq, false}, {c.pgdoud, true},  {c.skpsmd, false}, {c.pgdsim, true},
      {c.pgdost, false}, {c.lowmem, false}, {c.pgdowr, true},  {c.ndewk, false},  {c.extuf, true},
      {c.extif, false},  {c.anyinu, true},  {c.ucshm, false},  {c.pcshm, true},   {c.oldtx, false},
      {c.pgdoas, true},  {c.allexs, false}, {c.dodso, true},   {c.doaso, true}};
  for (std::size_t k = 0; k < logicals.size(); ++k) EXPECT_EQ(logicals[k].first, logicals[k].second) << "switch " << k;
  EXPECT_TRUE(pgdocp);  // complementarities on the file: the caller's switch stays

  // "BPNF" records 4 and 5, at their full widths; the characters past 512 are not read.
  EXPECT_EQ(c.inffil, fixed_text::pad("model.qvi", 512));
  EXPECT_EQ(c.datexs, fixed_text::pad("14:05:09 02 JAN 2026", 40));
}

// The date and statement headers of a Table file, found by name wherever
// they stand, fill the statement tables; the next header the reader wants
// (the formulas' "FMHR") is not on the file, and the run stops there.
TEST_F(AuxFixturesTest, TableFileGivesTheStatementTables) {
  open_table_file("runfiles/table_file_statements.hex");
  axs_header::counts c;
  c.numig = 2;
  c.tcsrig = 3;
  std::string datext(40, ' ');
  std::int32_t numucs = 0;
  const auto r = run_captured([&] { axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("FMHR"), std::string::npos) << r.out;
  EXPECT_EQ(datext, fixed_text::pad("14:05:09 02 JAN 2026", 40));

  const auto& t = qbqgcom1::vars();
  ASSERT_TRUE(t.igtp && t.iglno && t.igcno && t.ncsrig && t.csrig && t.igpostsim && t.igtbn);
  EXPECT_EQ((*t.igtp)[0].view(), "rd");
  EXPECT_EQ((*t.igtp)[1].view(), "fm");
  EXPECT_EQ((*t.igpostsim)[0], 'n');
  EXPECT_EQ((*t.igpostsim)[1], 'y');
  const std::vector<std::pair<const std::vector<std::int32_t>*, std::vector<std::int32_t>>> ints = {
      {&*t.iglno, {4, 9}}, {&*t.igcno, {3, 7}}, {&*t.ncsrig, {1, 2}}, {&*t.csrig, {5, 6, 5}}, {&*t.igtbn, {1, 2}}};
  for (const auto& [table, want] : ints) {
    ASSERT_GE(table->size(), want.size());
    EXPECT_EQ(std::vector<std::int32_t>(table->begin(), table->begin() + static_cast<std::ptrdiff_t>(want.size())), want);
  }
}

}  // namespace
