// The tiny model's equation and update blocks over the Auxiliary files the
// writer makes of the committed description. The equation block: the
// left-hand side it hands to the nonzero store against the one written out
// by hand from the model's equations,
//   E_x(c,r): x(c,r) - ELAS(c)*p(c) = 0
//   E_t(r):   TOT(r)*t(r) - SUM(k,COM, VOUT(k,r)*p(k)) - SUM(k,COM, VOUT(k,r)*x(k,r)) = 0,
// its compiled submatrices against the record-built ones of the same terms,
// the records consumed whether or not the equations are carried out, and
// the echo lines in walk order. The update block: VOUT after a step against
// the closed form of its product update, VOUT*(1 + (p + x)/100).
#include <cfloat>
#include <cmath>

#include "models/tiny/tiny_equations.h"
#include "closure/step_data.h"
#include "models/tiny/tiny_updates.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "diagnostics/aritherror.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "lu/qgmnz.h"
#include "model/equation_blocks.h"
#include "model/update_blocks.h"
#include "model/tiny_model.h"
#include "models/tiny/tiny_formulas.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "support/file_fixtures.h"
#include "support/hook_tables.h"
#include "support/nonzero_store.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/sim_work_arrays.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "values/range_checks.h"
#include "simstep/condensed_layout.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace tiny_blocks_test {

using json = nlohmann::json;

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

class TinyBlocksTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    const json model = description();
    aux_writer::write_aux_files(model, stem(), 1070);
    read_tables();
    // Set sizes as the preliminary pass fixes them: the elements listed.
    auto& q = qbqgcom1::vars();
    q.ssz.emplace();
    for (const auto& st : model.at("sets")) q.ssz->push_back(static_cast<std::int32_t>(st.at("elements").size()));
    // The condensed system's layout as the step lays it out, every
    // submatrix needed.
    auto span = [](auto& v) { return std::span(*v); };
    q.ncp = std::vector<std::int32_t>(3, 0);
    q.colbf = std::vector<std::int32_t>(3, 0);
    q.neq = std::vector<std::int32_t>(2, 0);
    q.rowbf = std::vector<std::int32_t>(2, 0);
    condensed_layout::layout_tables lt{q.numvc, span(q.vcnind), span(table::vars().vcstn), span(q.vcpgch),
                                       span(q.vcstat), q.numeq, span(q.eqnind), span(q.eqstn), span(q.eqpgch),
                                       span(q.eqstat), span(q.ssz), ncol, nrow};
    std::int32_t totcol = 0, totrow = 0;
    condensed_layout::qgpreq(lt, *q.ncp, *q.neq, *q.colbf, totcol, *q.rowbf, totrow, st_);
    ASSERT_EQ(totcol, ncol);
    ASSERT_EQ(totrow, nrow);
    q.smnd = std::vector<char>(3, 'y');
    tiny_model::prepare_coefficient_tables();
    // Model data: VOUT and ELAS from the data file, TOT by its formula.
    const json base = read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny_data.json");
    for (const auto& a : base["arrays"]) {
      for (const auto& v : a["values"]) data_[a["header"]].push_back(v.get<float>());
    }
    tot_.assign(2, 0.0f);
    for (std::size_t r = 0; r < 2; ++r) {
      for (std::size_t c = 0; c < 3; ++c) tot_[r] += data_["VOUT"][c + 3 * r];
    }
    for (std::int32_t cs : {1, 3, 4}) tables_hooks::hooks().qgal1cv2(true, false, cs, st_);
    tiny_model::store().c00001 = data_["VOUT"];
    tiny_model::store().c00003 = data_["ELAS"];
    tiny_model::store().c00004 = tot_;
    ASSERT_EQ(st_, std::string(70, ' '));
    qgbas1::vars().isqgprog = true;
    qgmnz::allmnz2("p", 200, 200, 200, st_);
    qgmnz::vars().eqnz = 0;
    // The entry buffer, the count table and the update array.
    const std::array<trov::equation_block, 1> blocks{tiny_model::m00002()};
    equation_blocks::prepare_row_buffers(blocks, st_);
    qbqgcom1::setup_condensed_equations(3, st_);
    tiny_model::update_array(1);
  }
  void TearDown() override {
    fio::close(axsun);
    fio::close(axtun);
    unit_pool_fixture::TearDown();
  }
  // The model's description as committed, or as a test changes it.
  virtual json description() const { return read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json"); }
  std::string stem() const { return dir.file("tiny"); }
  void read_tables() {
    fio::open_spec spec;
    spec.name = stem() + ".axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
    har_test::open_har(axtun, stem() + ".axt", false);
    bool pgdocp = false;
    axs_header::qgraxs(axsun, axs_header::required_version, counts_, pgdocp, st_);
    std::string datext(40, ' ');
    std::int32_t numucs = 0;
    axt_tables::qgrxt1(axtun, "qg", counts_, datext, numucs, st_);
    axt_tables::qgrxt2(axtun, "qg", counts_, st_);
    ASSERT_EQ(st_, std::string(70, ' '));
  }
  // Positions the Auxiliary Statement file after its record "BEQS", as the
  // main program does before the first equation block.
  void to_equations() {
    fio::rewind(axsun);
    std::vector<std::byte> b;
    while (fio::read_record(axsun, b) == 0) {
      if (std::string(reinterpret_cast<const char*>(b.data()), b.size()) == "BEQS") return;
    }
    FAIL() << "no BEQS";
  }
  std::string next_record() {
    std::vector<std::byte> b;
    if (fio::read_record(axsun, b) != 0) return "(none)";
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }
  trov::equation_block_context context(std::int32_t unit, bool pgdoeq) {
    return {.axsun = unit, .axtun = axtun, .pgdoeq = pgdoeq, .strhnz = strhnz_, .errmes = st_, .step = step_};
  }
  void walk(bool pgdoeq) { equation_blocks::run_block(tiny_model::m00002(), context(axsun, pgdoeq)); }
  std::vector<float> counts() const { return *qbqgcom1::vars().ceqrinfo; }
  bool run_update(bool& rtsiok, bool& contsi, update_blocks::block rows = tiny_model::m00004()) {
    // Range tests of the updated values, under automatic accuracy.
    const trov::update_block_context c{.autacc = true, .silen = 0.5, .minsil = 0.01F, .minsfl = 'c', .udrtst = 'u',
                                       .method = "euler", .contsi = contsi, .rtsiok = rtsiok, .errmes = st_};
    const auto r = test_support::run_captured([&] { update_blocks::run_block(rows, c); });
    EXPECT_FALSE(r.stopped) << r.out;
    out_ = r.out;
    return !r.stopped;
  }
  // The nonzero store as a dense matrix (entries of one cell summed).
  std::vector<double> stored() const {
    const auto& g = qgmnz::vars();
    std::vector<double> m(static_cast<std::size_t>(nrow * ncol), 0.0);
    for (std::int32_t k = 0; k < g.eqnz; ++k) {
      const auto r = g.eqrow[static_cast<std::size_t>(k)], c = g.eqcol[static_cast<std::size_t>(k)];
      EXPECT_TRUE(r >= 1 && r <= nrow && c >= 1 && c <= ncol) << r << " " << c;
      if (r >= 1 && r <= nrow && c >= 1 && c <= ncol)
        m[static_cast<std::size_t>((r - 1) + nrow * (c - 1))] += g.eqcoef[static_cast<std::size_t>(k)];
    }
    return m;
  }

  static constexpr std::int32_t axsun = 1060, axtun = 1061;
  static constexpr int nrow = 8, ncol = 11;  // rows E_x(c,r), E_t(r); columns p(c), x(c,r), t(r)
  test_support::keep_table<tables_hooks::table> keep_{tables_hooks::hooks()};
  axs_header::counts counts_;
  std::map<std::string, std::vector<float>> data_;
  std::vector<float> tot_;
  std::int32_t strhnz_ = 0;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's step columns
  std::string st_ = std::string(70, ' ');
  std::string out_;
};

TEST_F(TinyBlocksTest, BlockHandsTheModelsLeftHandSideToTheStore) {
  to_equations();
  const auto depth = kr_callinfo::stack_depth();
  walk(true);
  ASSERT_EQ(st_, std::string(70, ' '));
  EXPECT_EQ(kr_callinfo::stack_depth(), depth);
  EXPECT_EQ(next_record(), "BBSL");  // every record group consumed

  const auto& elas = data_["ELAS"];
  const auto& vout = data_["VOUT"];
  std::vector<double> want(static_cast<std::size_t>(nrow * ncol), 0.0);
  auto at = [&](int r, int c) -> double& { return want[static_cast<std::size_t>((r - 1) + nrow * (c - 1))]; };
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c) {
      const int row = c + 3 * (r - 1);
      at(row, 3 + c + 3 * (r - 1)) = 1.0;
      at(row, c) = -elas[static_cast<std::size_t>(c - 1)];
    }
    const int row = 6 + r;
    at(row, 9 + r) = tot_[static_cast<std::size_t>(r - 1)];
    for (int k = 1; k <= 3; ++k) {
      const double v = vout[static_cast<std::size_t>(k - 1 + 3 * (r - 1))];
      at(row, k) = -v;
      at(row, 3 + k + 3 * (r - 1)) = -v;
    }
  }
  EXPECT_EQ(stored(), want);
  // The count cells: each submatrix's entries, equation by variable p, x, t.
  EXPECT_EQ(counts(), (std::vector<float>{6, 3 * 2, 6, 6, -1, 2}));
}

// The same terms with their records, built by the library: the compiled
// submatrices put the same entries, in the same order, into the store and
// the same counts into their cells; with zeros kept, and with the entries of
// shocked columns moved to the right-hand side and an exogenous column
// dropped.
TEST_F(TinyBlocksTest, CompiledSubmatricesStoreWhatTheirRecordsDescribe) {
  json model = read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  for (auto& eq : model["equations"]) {
    for (auto& t : eq["terms"]) t.erase("compiled");
  }
  const std::string library_stem = dir.file("library");
  aux_writer::write_aux_files(model, library_stem, 1070);
  constexpr std::int32_t library_axsun = 1062;
  fio::open_spec spec;
  spec.name = library_stem + ".axs";
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::sequential;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(library_axsun, spec), 0);
  using equation_blocks::equation;
  using equation_blocks::library;
  const std::array<equation_blocks::block_row, 7> all_library{
      {equation("E_x"), library(), library(), equation("E_t"), library(), library(), library()}};

  auto& m5 = mvinc5::vars();
  std::int32_t n = ncol;
  mvinc5::allmnc(n, st_);
  n = nrow;
  mvinc5::allmnr(n, st_);
  // p("food") shocked, p("mfg") exogenous, the rest endogenous.
  for (std::int32_t c = 1; c <= ncol; ++c) {
    (*m5.shenv)[static_cast<std::size_t>(c - 1)] = c == 1 ? 's' : c == 2 ? 'x' : 'n';
    (*m5.lhsmap)[static_cast<std::size_t>(c - 1)] = c;
    (*m5.xshock)[static_cast<std::size_t>(c - 1)] = c == 1 ? 10.0f : 0.0f;
  }
  ASSERT_EQ(st_, std::string(70, ' '));
  struct pass_case {
    const char* what;
    bool kzc, fmrhsc;
  };
  for (const pass_case pc : {pass_case{"plain", false, false}, pass_case{"zeros kept", true, false},
                             pass_case{"shocks to the right-hand side", false, true}}) {
    SCOPED_TRACE(pc.what);
    // A zero of ELAS and one of VOUT, which only kept zeros store.
    tiny_model::store().c00003[1] = 0.0f;
    tiny_model::store().c00001[4] = 0.0f;
    mvinc1::sim().kzc = pc.kzc;
    mvinc1::sim().fmrhsc = pc.fmrhsc;
    std::vector<std::vector<test_support::stored_entry>> stores;
    std::vector<std::vector<float>> cells, rhs;
    for (bool compiled : {true, false}) {
      qgmnz::vars().eqnz = 0;
      std::fill(qbqgcom1::vars().ceqrinfo->begin(), qbqgcom1::vars().ceqrinfo->end(), -1.0f);
      std::fill(m5.cumcol->begin(), m5.cumcol->end(), 0.0f);
      const std::int32_t unit = compiled ? axsun : library_axsun;
      fio::rewind(unit);
      std::vector<std::byte> b;
      while (fio::read_record(unit, b) == 0 && std::string(reinterpret_cast<const char*>(b.data()), b.size()) != "BEQS") {
      }
      equation_blocks::run_block(compiled ? tiny_model::m00002() : equation_blocks::block(all_library),
                                 context(unit, true));
      ASSERT_EQ(st_, std::string(70, ' '));
      stores.push_back(test_support::stored_entries());
      cells.push_back(counts());
      rhs.push_back(*m5.cumcol);
    }
    EXPECT_EQ(stores[0], stores[1]);
    EXPECT_EQ(cells[0], cells[1]);
    EXPECT_EQ(rhs[0], rhs[1]);
    // 26 entries in all; the two zeros of ELAS and the two of VOUT are kept
    // only with zeros kept; in the right-hand-side mode the entries of the
    // shocked column go there and those of the exogenous column nowhere.
    EXPECT_EQ(stores[0].size(), pc.kzc ? 26u : pc.fmrhsc ? 17u : 22u);
  }
  fio::close(library_axsun);
}

// Equations not carried out: nothing stored, the same records consumed, so a
// later pass finds the file where it expects it; no echo either.
TEST_F(TinyBlocksTest, RecordsAreConsumedWhenTheEquationsAreNotCarriedOut) {
  mvinc1::sim().echo1 = true;
  to_equations();
  const auto r = test_support::run_captured([&] { walk(false); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(qgmnz::vars().eqnz, 0);
  EXPECT_EQ(r.out.find("Equation"), std::string::npos) << r.out;
  EXPECT_EQ(next_record(), "BBSL");
}

// With echo on, each equation's line comes before the lines of its
// submatrices, in walk order.
TEST_F(TinyBlocksTest, EchoFollowsTheWalk) {
  mvinc1::sim().echo1 = true;
  to_equations();
  const auto r = test_support::run_captured([&] { walk(true); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<std::string> names;
  std::size_t at = 0;
  while (true) {
    const auto e = r.out.find("Equation '", at), s = r.out.find("Submatrix for variable '", at);
    if (e == std::string::npos && s == std::string::npos) break;
    const bool is_eq = s == std::string::npos || (e != std::string::npos && e < s);
    const auto from = is_eq ? e + 10 : s + 24;
    const auto to = r.out.find('\'', from);
    names.push_back((is_eq ? "eq " : "") + r.out.substr(from, to - from));
    at = to + 1;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"eq E_x", "x", "p", "eq E_t", "t", "p", "x"})) << r.out;
}

// The writer's update section lists the one update the block carries out.
TEST_F(TinyBlocksTest, UpdateSectionListsTheBlocksUpdate) {
  fio::rewind(axsun);
  std::vector<std::byte> b;
  while (fio::read_record(axsun, b) == 0 && std::string(reinterpret_cast<const char*>(b.data()), b.size()) != "BUPD") {
  }
  std::vector<std::string> after;
  while (fio::read_record(axsun, b) == 0) after.emplace_back(reinterpret_cast<const char*>(b.data()), b.size());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0].find("ud"), std::string::npos) << after[0];
}

// A step of a one-step or Euler calculation: the update array holds
// VOUT*(1 + (p + x)/100) element by element; VOUT itself is unchanged. The
// values include a component whose change is -100 %, where the new value is
// exactly 0.
TEST_F(TinyBlocksTest, ProductUpdateGivesTheClosedForm) {
  const std::vector<float> p{2.0f, -100.0f, 10.0f};
  const std::vector<float> x{1.5f, 0.0f, -110.0f, -4.0f, 0.25f, 7.0f};
  tiny_model::variable(1) = p;
  tiny_model::variable(2) = x;
  const std::vector<float> vout0 = tiny_model::coefficient(1);
  bool rtsiok = true, contsi = true;
  ASSERT_TRUE(run_update(rtsiok, contsi));
  ASSERT_EQ(st_, std::string(70, ' '));
  EXPECT_TRUE(contsi);
  EXPECT_EQ(tiny_model::coefficient(1), vout0);
  const auto& u = tiny_model::update_array(1);
  ASSERT_EQ(u.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    const double v = vout0[k], px = double(p[k % 3]) + double(x[k]);
    const double want = v * (1.0 + px / 100.0);
    // Five single-precision roundings (unit FLT_EPSILON/2): p/100, x/100, their
    // sum, the product with v and the completion's + v, together at most
    // 4 units of v*(1 + (|p| + |x|)/100); twice that is allowed.
    const double bound = 4.0 * FLT_EPSILON * v * (1.0 + (std::fabs(p[k % 3]) + std::fabs(x[k])) / 100.0);
    EXPECT_NEAR(u[k], want, bound) << "element " << k;
  }
  EXPECT_EQ(u[1], 0.0f);  // p = -100, x = 0: the change is -VOUT
  // The update's action record: its update number and line.
  const auto& a = aritherror::vars();
  EXPECT_EQ(a.currentaction.view(), fixed_text::pad("update of coefficient \"VOUT\"", 120));
  EXPECT_EQ(a.currentaction2.view(), fixed_text::pad("at line 26 in the QVT file", 120));
  EXPECT_EQ(a.currentactno1, 1);
}

// Echo on: the block names the coefficient it updates.
TEST_F(TinyBlocksTest, UpdateBlockEcho) {
  mvinc1::sim().echo1 = true;
  tiny_model::variable(1).assign(3, 0.0f);
  tiny_model::variable(2).assign(6, 0.0f);
  bool rtsiok = true, contsi = true;
  ASSERT_TRUE(run_update(rtsiok, contsi));
  EXPECT_NE(out_.find("Update of \"VOUT\""), std::string::npos) << out_;
  EXPECT_EQ(tiny_model::update_array(1), tiny_model::coefficient(1));  // no change over the step
}

// VOUT must stay at least 0: a range test after its update, and one that
// stands alone, end the block at once when a new value falls below 0 (a fall
// of 150 per cent in the price of food takes VOUT(food,r) times
// 1 + (p + x)/100 = 1 - 1.5 below it), so that the later rows do not run; in
// range they run.
class TinyRangeTest : public TinyBlocksTest {
 protected:
  json description() const override {
    json m = TinyBlocksTest::description();
    for (auto& c : m["coefficients"]) {
      if (c["name"] == "VOUT") c["ranges"] = json::array({"G", "E", "0"});
    }
    return m;
  }
};

bool probe_ran = false;
const update_blocks::update_info probe_info{.coefficient = "PROBE", .csno = 1, .kind = 'p'};
void probe(update_blocks::update_frame&) { probe_ran = true; }

TEST_F(TinyRangeTest, FailedRangeTestEndsTheUpdateBlock) {
  cplog4::vars().autac0 = true;
  using update_blocks::range_test;
  using update_blocks::update;
  using update_blocks::update_tested;
  const std::array<update_blocks::block_row, 2> after_update{
      {update_tested(tiny_model::info_s00003, tiny_model::s00003), update(probe_info, probe)}};
  const std::array<update_blocks::block_row, 2> alone{{range_test(1), update(probe_info, probe)}};
  struct range_case {
    const char* what;
    update_blocks::block rows;
    float p_food;
    bool in_range;
  };
  for (const auto& rc : {range_case{"after the update, out of range", after_update, -150.0F, false},
                         range_case{"after the update, in range", after_update, 10.0F, true},
                         range_case{"alone, out of range", alone, -150.0F, false}}) {
    SCOPED_TRACE(rc.what);
    (*qbqgcom1::vars().csrangecheckedthisstep)[0] = 'n';
    tiny_model::variable(1) = {rc.p_food, 0.0f, 0.0f};
    tiny_model::variable(2).assign(6, 0.0f);
    // The range test alone finds the update array as the update left it.
    if (rc.rows.front().body == nullptr) {
      for (std::size_t k = 0; k < 6; ++k) tiny_model::update_array(1)[k] = (k % 3 == 0 ? -0.5F : 1.0F) * tiny_model::coefficient(1)[k];
    }
    probe_ran = false;
    bool rtsiok = true, contsi = true;
    ASSERT_TRUE(run_update(rtsiok, contsi, rc.rows));
    EXPECT_EQ(contsi, rc.in_range);
    EXPECT_EQ(probe_ran, rc.in_range);
    EXPECT_EQ(out_.find("Test that updated values of VOUT GE 0 fails") != std::string::npos, !rc.in_range) << out_;
  }
}

}  // namespace tiny_blocks_test
