// The tiny model's description as committed, written by the Auxiliary-file
// writer and read back: the writer's defaults are usable without overrides,
// and the equations section describes the model's equations. The submatrix
// description records are decoded here from their record layout and
// evaluated by the row and column rule of the library-built submatrices;
// the matrix they give is compared with the left-hand side written out by
// hand from the model's equations (t(r) is the change of the total value of
// output):
//   E_x(c,r): x(c,r) - ELAS(c)*p(c) = 0
//   E_t(r):   TOT(r)*t(r) - SUM(k,COM, VOUT(k,r)*p(k)) - SUM(k,COM, VOUT(k,r)*x(k,r)) = 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "tables/qbqgcom1.h"
#include "support/file_fixtures.h"
#include "support/record_fields.h"
#include "support/unit_pool_fixture.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace tiny_description_test {

using json = nlohmann::json;

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}
json tiny() { return read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json"); }
json tiny_data() { return read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny_data.json"); }

using test_support::fields;
using test_support::records;

class TinyDescriptionTest : public test_support::unit_pool_fixture {
 protected:
  void write() { aux_writer::write_aux_files(model, stem(), 1070); }
  std::string stem() const { return dir_.file("tiny"); }
  void read_tables() {
    fio::open_spec spec;
    spec.name = stem() + ".axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
    har_test::open_har(axtun, stem() + ".axt", false);
    bool pgdocp = false;
    axs_header::qgraxs(axsun, axs_header::required_version, counts, pgdocp, st_);
    std::string datext(40, ' ');
    std::int32_t numucs = 0;
    axt_tables::qgrxt1(axtun, "qg", counts, datext, numucs, st_);
    axt_tables::qgrxt2(axtun, "qg", counts, st_);
    ASSERT_EQ(st_, std::string(70, ' '));
  }
  std::string letters(const char* header, std::int32_t n) {
    std::string buf(static_cast<std::size_t>(n), ' ');
    std::int32_t nread = 0, chl = 0;
    std::string ln(70, ' ');
    getcvn(axtun, header, std::span<char>(buf.data(), buf.size()), 1, n, 1, nread, chl, ln, st_);
    EXPECT_EQ(nread, n) << header;
    return buf;
  }

  static constexpr std::int32_t axsun = 1060;
  static constexpr std::int32_t axtun = 1061;
  json model = tiny();
  axs_header::counts counts;
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

// The letters the run needs come out of the committed description without
// any override: VOUT is updated, the WRITE writes the current values, the
// set sizes are fixed, the subset map is built by element names, and each
// equation has one submatrix per variable.
TEST_F(TinyDescriptionTest, DefaultsAreTheLettersTheRunNeeds) {
  write();
  read_tables();
  const auto& t = qbqgcom1::vars();
  std::string csiu;
  for (int k = 0; k < 7; ++k) csiu += (*t.csiufm)[static_cast<std::size_t>(k)];
  EXPECT_EQ(csiu, "ynnnnnn");
  EXPECT_EQ((*t.wrvltp)[0], 'c');
  for (int k = 0; k < 3; ++k) EXPECT_EQ((*t.stszst)[static_cast<std::size_t>(k)], 'f') << "set " << k + 1;
  EXPECT_EQ((*t.sstp)[0], 'e');
  EXPECT_EQ((*t.eqnsubmat)[0], 2);  // E_x: x, p
  // No coefficient carries a range restriction: none is needed for a range
  // test of initial values.
  EXPECT_EQ(letters("CSRC", 7), "nnnnnnn");
  // p's levels are 1 in every component; x has none.
  EXPECT_EQ((*t.vclev)[0], -1);
  EXPECT_EQ(std::string(fixed_text::trim_right((*t.vclevc)[0].view())), "1.0");
  EXPECT_EQ((*t.vclev)[1], 0);
  EXPECT_EQ(st_, std::string(70, ' '));
}

// A variable whose levels a coefficient holds: the variable points at the
// coefficient and the coefficient back at the variable; the submatrix count
// follows the equation's terms.
TEST_F(TinyDescriptionTest, LevelsLinksAndSubmatrixCounts) {
  write();
  read_tables();
  const auto& t = qbqgcom1::vars();
  EXPECT_EQ((*t.vclev)[2], 4);   // t: TOT
  EXPECT_EQ((*t.csdif)[3], 3);   // TOT: t
  EXPECT_EQ((*t.csdif)[0], 0);
  EXPECT_EQ((*t.eqnsubmat)[1], 3);  // E_t: t, p, x
}

TEST_F(TinyDescriptionTest, RangeRestrictedCoefficientsAreMarkedForTheFirstPass) {
  model["coefficients"][2]["ranges"] = json::array({"g", "e"});  // ELAS
  write();
  read_tables();
  EXPECT_EQ(letters("CSRC", 7), "nnynnnn");
}

// The equations section: one group of records per library-built term (the
// terms marked compiled have none); with every term library-built, the
// matrix the groups describe, evaluated here, against the hand-written one.
TEST_F(TinyDescriptionTest, EquationRecordsDescribeTheModelsLeftHandSide) {
  write();
  {
    // The (equation, variable) of each group's head record, as committed.
    const auto recs = records(stem() + ".axs");
    auto it = std::find(recs.begin(), recs.end(), std::string("BEQS"));
    ASSERT_NE(it, recs.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> heads;
    for (++it; it != recs.end() && *it != "BBSL"; ++it) {
      if (*it != "    sf" || it + 1 == recs.end()) continue;
      fields head(*++it);
      head.text(4);
      const auto eqno = head.i4();
      heads.emplace_back(eqno, head.i4());
    }
    EXPECT_EQ(heads, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 3}, {2, 2}}));
  }
  for (auto& eq : model["equations"]) {
    for (auto& t : eq["terms"]) t.erase("compiled");
  }
  write();
  const auto recs = records(stem() + ".axs");
  auto it = std::find(recs.begin(), recs.end(), std::string("BEQS"));
  ASSERT_NE(it, recs.end());
  ++it;

  // Model data: sizes, argument counts and values (TOT from its formula).
  const std::map<std::int32_t, std::int32_t> set_size{{1, 3}, {2, 2}, {3, 2}};
  const std::vector<std::vector<std::int32_t>> var_sets{{1}, {1, 2}, {2}};  // p, x, t
  const std::vector<std::int32_t> coef_args{2, 2, 1, 1, 2};
  std::map<std::string, std::vector<double>> data;
  const json base = tiny_data();
  for (const auto& a : base["arrays"]) {
    for (const auto& v : a["values"]) data[a["header"]].push_back(v.get<double>());
  }
  const auto& vout = data["VOUT"];
  const auto& elas = data["ELAS"];
  std::vector<double> tot(2, 0.0);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) tot[static_cast<std::size_t>(r)] += vout[static_cast<std::size_t>(c + 3 * r)];
  }
  // Value of coefficient csno at 1-based element numbers (first fastest).
  auto coef_value = [&](std::int32_t csno, const std::vector<std::int32_t>& e) {
    switch (csno) {
      case 1: return vout[static_cast<std::size_t>(e[0] - 1 + 3 * (e[1] - 1))];
      case 3: return elas[static_cast<std::size_t>(e[0] - 1)];
      case 4: return tot[static_cast<std::size_t>(e[0] - 1)];
      default: throw std::runtime_error("unexpected coefficient " + std::to_string(csno));
    }
  };
  // Rows before each equation, columns before each variable.
  const std::vector<std::int32_t> rowbf{0, 6}, colbf{0, 3, 9};
  const int nrow = 8, ncol = 11;
  std::vector<double> got(static_cast<std::size_t>(nrow * ncol), 0.0);
  std::vector<std::pair<std::int32_t, std::int32_t>> order;  // (equation, variable) per group

  while (it != recs.end() && *it != "BBSL") {
    fields kind(*it++);
    EXPECT_EQ(kind.text(4), "    ");
    ASSERT_EQ(kind.text(2), "sf");
    ASSERT_TRUE(kind.done());
    ASSERT_NE(it, recs.end());
    fields head(*it++);
    head.text(4);
    const auto eqno = head.i4(), vnum = head.i4();
    const auto type = head.text(2);
    const auto csno = head.i4();
    ASSERT_TRUE(head.done());
    order.emplace_back(eqno, vnum);
    ASSERT_NE(it, recs.end());
    fields term(*it++);
    term.text(4);
    const auto sign = term.text(1);
    EXPECT_EQ(term.text(2), type);
    const auto lchar = term.i4();
    const auto char2 = term.text(20);
    term.i4();
    const auto neqall = term.i4(), nxvall = term.i4(), nall = term.i4();
    ASSERT_EQ(nall, neqall + nxvall);
    std::vector<std::int32_t> allsn;
    for (int k = 0; k < nall; ++k) allsn.push_back(term.i4());
    EXPECT_EQ(term.i4(), vnum);
    std::vector<std::int32_t> vipos;
    for (std::size_t k = 0; k < var_sets[static_cast<std::size_t>(vnum - 1)].size(); ++k) vipos.push_back(term.i4());
    EXPECT_EQ(term.i4(), csno);
    EXPECT_EQ(term.i4(), eqno);  // every equation and variable is in the condensed system
    EXPECT_EQ(term.i4(), vnum);
    ASSERT_TRUE(term.done());
    std::vector<std::int32_t> cipos;
    if (type == "cf") {
      ASSERT_NE(it, recs.end());
      fields cr(*it++);
      cr.text(4);
      for (int k = 0; k < coef_args[static_cast<std::size_t>(csno - 1)]; ++k) cipos.push_back(cr.i4());
      ASSERT_TRUE(cr.done());
    } else {
      ASSERT_EQ(type, "rc");
    }
    // Loops: the equation's indices at positions 1 to 4, the sums' at 5 to 8,
    // the first outermost; a row per combination of the equation's indices.
    std::vector<std::int32_t> ls(8, 1);
    for (int k = 0; k < neqall; ++k) ls[static_cast<std::size_t>(k)] = set_size.at(allsn[static_cast<std::size_t>(k)]);
    for (int k = 0; k < nxvall; ++k) ls[static_cast<std::size_t>(4 + k)] = set_size.at(allsn[static_cast<std::size_t>(neqall + k)]);
    std::vector<std::int32_t> i(8, 1);
    std::int32_t row = 0;
    for (i[0] = 1; i[0] <= ls[0]; ++i[0]) for (i[1] = 1; i[1] <= ls[1]; ++i[1])
    for (i[2] = 1; i[2] <= ls[2]; ++i[2]) for (i[3] = 1; i[3] <= ls[3]; ++i[3]) {
      ++row;
      for (i[4] = 1; i[4] <= ls[4]; ++i[4]) for (i[5] = 1; i[5] <= ls[5]; ++i[5])
      for (i[6] = 1; i[6] <= ls[6]; ++i[6]) for (i[7] = 1; i[7] <= ls[7]; ++i[7]) {
        auto elem = [&](std::int32_t pos) { return pos > 0 ? i[static_cast<std::size_t>(pos - 1)] : -pos; };
        double value = 0.0;
        if (type == "rc") {
          value = std::stod(char2.substr(0, static_cast<std::size_t>(lchar)));
        } else {
          std::vector<std::int32_t> e;
          for (auto p : cipos) e.push_back(elem(p));
          value = coef_value(csno, e);
        }
        if (sign == "-") value = -value;
        std::int32_t col = 0, stride = 1;
        const auto& vs = var_sets[static_cast<std::size_t>(vnum - 1)];
        for (std::size_t k = 0; k < vs.size(); ++k) {
          col += (elem(vipos[k]) - 1) * stride;
          stride *= set_size.at(vs[k]);
        }
        const auto r = rowbf[static_cast<std::size_t>(eqno - 1)] + row;
        const auto c = colbf[static_cast<std::size_t>(vnum - 1)] + col + 1;
        got[static_cast<std::size_t>((r - 1) + nrow * (c - 1))] += value;
      }
    }
  }
  ASSERT_NE(it, recs.end()) << "no BBSL after the equations section";
  EXPECT_EQ(order, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {1, 1}, {2, 3}, {2, 1}, {2, 2}}));

  // The left-hand side written out from the equations: rows E_x(c,r) with c
  // fastest, then E_t(r); columns p(c), x(c,r), t(r).
  std::vector<double> want(static_cast<std::size_t>(nrow * ncol), 0.0);
  auto at = [&](int r, int c) -> double& { return want[static_cast<std::size_t>((r - 1) + nrow * (c - 1))]; };
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c) {
      const int row = c + 3 * (r - 1);
      at(row, 3 + c + 3 * (r - 1)) = 1.0;
      at(row, c) = -elas[static_cast<std::size_t>(c - 1)];
    }
    const int row = 6 + r;
    at(row, 9 + r) = tot[static_cast<std::size_t>(r - 1)];
    for (int k = 1; k <= 3; ++k) {
      const double v = vout[static_cast<std::size_t>(k - 1 + 3 * (r - 1))];
      at(row, k) = -v;
      at(row, 3 + k + 3 * (r - 1)) = -v;
    }
  }
  EXPECT_EQ(got, want);
}

}  // namespace tiny_description_test
