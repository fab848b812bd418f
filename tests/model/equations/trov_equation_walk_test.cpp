// The walk of trov's equation blocks of the list, in walk order, over an
// Auxiliary Statement file section with one record group per library slot
// (placeholders for a variable that is not built, until the library's terms
// are described): every compiled routine and every library slot is called on
// every pass, so the walk stands after the last group with the equations
// switch on and off; the echo shows each equation and its compiled
// submatrices in table order, and every compiled routine writes its count
// cell (here 0, every set being empty) only when the equations are carried
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "closure/step_data.h"
#include "fileio/fio.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "support/stop_capture.h"
#include "support/trov_equation_tables.h"
#include "support/trov_storage_fixture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"

namespace {

constexpr std::int32_t axsun = 1080;
// The placeholders' variable, flagged "n": the first that no compiled routine
// of the list builds (a compiled routine of a variable flagged "n" would write
// no count cell).
std::int32_t placeholder_variable() {
  static const std::int32_t v = [] {
    std::set<std::int32_t> built;
    for (const auto& b : trov_equations::written_blocks()) {
      for (const auto& row : b.rows()) {
        if (row.kind == equation_blocks::row_kind::compiled) built.insert(row.info.vcno);
      }
    }
    std::int32_t n = 1;
    while (built.count(n) != 0) ++n;
    return n;
  }();
  return v;
}

void add_int(std::string& p, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  p.append(b, 4);
}

void record(const std::string& payload) {
  ASSERT_EQ(fio::write_record(axsun, std::as_bytes(std::span(payload.data(), payload.size()))), 0);
}

// A group of the constant 1 for the placeholder variable in equation 1; the
// slot travels in the term record's unused field.
void placeholder_group(std::int32_t slot) {
  record("    sf");
  std::string head(4, ' ');
  add_int(head, 1);
  add_int(head, placeholder_variable());
  head += "rc";
  add_int(head, 0);
  record(head);
  std::string term(4, ' ');
  term += "+rc";
  add_int(term, 3);
  term += "1.0" + std::string(17, ' ');
  add_int(term, slot);
  for (std::int32_t v : {0, 0, 0, placeholder_variable(), 0, 0, 0}) add_int(term, v);
  record(term);
}

class TrovEquationWalkTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    // Every set empty: each routine runs its frame around loops that do
    // nothing, whatever block it belongs to.
    trov_test::use_sets({}, {});
    trov_test::use_equation_tables(st_);
    auto& q = qbqgcom1::vars();
    q.vcnind = std::vector<std::int32_t>(trov_test::trov_variables + 1, 0);
    q.vcnam = std::vector<fixed_text::text<15>>(trov_test::trov_variables);
    table_store::at(q.smnd, placeholder_variable()) = 'n';
    qgbas1::vars().isqgprog = true;

    fio::open_spec spec;
    spec.name = dir.file("walk.axs");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0);
    for (const auto& b : trov_equations::written_blocks()) {
      std::int32_t slot = b.first_slot;
      for (const auto& row : b.rows()) {
        if (row.kind == equation_blocks::row_kind::equation) continue;
        if (row.kind == equation_blocks::row_kind::library) placeholder_group(slot);
        if (row.info.added == 0) ++slot;
      }
    }
    record("END");
  }
  void TearDown() override {
    fio::close(axsun);
    unit_pool_fixture::TearDown();
  }

  // Walks every block of the list from the first group; the output.
  std::string walk(bool pgdoeq) {
    fio::rewind(axsun);
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axsun = axsun, .axtun = 61, .pgdoeq = pgdoeq, .strhnz = strhnz,
                                           .errmes = st_, .step = step};
    const auto r = test_support::run_captured([&] {
      for (const auto& b : trov_equations::written_blocks()) equation_blocks::run_block(b.rows(), ctx);
    });
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(st_, std::string(70, ' '));
    return r.out;
  }
  std::string next_record() {
    std::vector<std::byte> b;
    if (fio::read_record(axsun, b) != 0) return "(none)";
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }

  std::string st_ = std::string(70, ' ');
};

TEST_F(TrovEquationWalkTest, EveryCallOnEveryPass) {
  // The cells of the compiled routines, and the echo lines in table order.
  std::vector<trov_test::count_cell> cells;
  std::vector<std::string> lines;
  for (const auto& b : trov_equations::written_blocks()) {
    for (const auto& row : b.rows()) {
      if (row.kind == equation_blocks::row_kind::equation) lines.push_back(" Equation '" + std::string(row.name) + "'");
      if (row.kind != equation_blocks::row_kind::compiled) continue;
      lines.push_back("    Submatrix for variable '" + std::string(row.info.variable) + "'");
      cells.push_back({row.info.ceq, row.info.cvc, 0.0F});
    }
  }
  ASSERT_FALSE(cells.empty());
  const auto by_cell = [](const auto& a, const auto& b) { return a.ceq != b.ceq ? a.ceq < b.ceq : a.cvc < b.cvc; };
  std::sort(cells.begin(), cells.end(), by_cell);
  for (const bool echo : {false, true}) {
    mvinc1::sim().echo1 = echo;
    for (const bool pgdoeq : {true, false}) {
      SCOPED_TRACE(std::string(echo ? "echo, " : "") + (pgdoeq ? "equations on" : "equations off"));
      const std::string out = walk(pgdoeq);
      EXPECT_EQ(next_record(), "END");
      auto written = trov_test::take_count_cells();
      if (!pgdoeq) {
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(out.find("Equation '"), std::string::npos);
        continue;
      }
      ASSERT_EQ(written.size(), cells.size());
      std::sort(written.begin(), written.end(), by_cell);
      for (std::size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(written[k].ceq, cells[k].ceq);
        EXPECT_EQ(written[k].cvc, cells[k].cvc);
      }
      std::size_t at = 0;
      for (const auto& line : lines) {
        const std::size_t found = echo ? out.find(line, at) : std::string::npos;
        EXPECT_EQ(found != std::string::npos, echo) << line;
        if (found != std::string::npos) at = found + line.size();
      }
    }
  }
}

}  // namespace
