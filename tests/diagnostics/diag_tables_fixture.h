// Small model tables for the diagnostics tests: sets of given sizes (and
// element names), coefficients, variables, equation blocks and statements
// added one by one, each table held at exactly its used size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "support/file_fixtures.h"
#include "tables/sim_work_arrays.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"

namespace diag_test {

using table_store::at;

// The lines of terminal output without trailing blanks (the terminal puts a
// blank before every line, so an empty message shows as one blank).
inline std::vector<std::string> trimmed_lines(const std::string& out) {
  std::vector<std::string> lines = test_support::lines_of(out);
  for (auto& l : lines) l = std::string(fixed_text::trim_right(l));
  return lines;
}

template <typename T>
void push(table_store::alloc_array<T>& a, const T& v) {
  if (!a) a.emplace();
  a->push_back(v);
}

class diag_tables : public test_support::reset_around_each {
 public:
  std::string errmes = std::string(70, ' ');

  // A set of n elements; names, when given, go to the element-name table.
  std::int32_t add_set(const std::string& name, std::int32_t n, const std::vector<std::string>& elements = {}) {
    auto& q = qbqgcom1::vars();
    auto& m3 = mvinc3::vars();
    if (!m3.stel) m3.stel.emplace();
    push(q.stnam, fixed_text::text<12>(name));
    push(q.ssz, n);
    push(q.stadd, static_cast<std::int32_t>(m3.stel->size()) + 1);
    push(q.stelst, 'k');
    for (const auto& e : elements) m3.stel->push_back(fixed_text::text<12>(e));
    m3.mmel = static_cast<std::int32_t>(m3.stel->size());
    q.mmnst = ++q.numst;
    return q.numst;
  }

  std::int32_t add_coefficient(const std::string& name, char type, const std::vector<std::int32_t>& sets,
                               char postsim = 'n', std::int32_t chlen = 0) {
    auto& q = qbqgcom1::vars();
    auto& t = table::vars();
    if (!t.csstn) t.csstn.emplace();
    push(q.csnam, fixed_text::text<12>(name));
    push(q.cstp, type);
    push(q.cspostsim, postsim);
    push(q.csnind, static_cast<std::int32_t>(sets.size()));
    push(q.csstnp, static_cast<std::int32_t>(t.csstn->size()) + 1);
    push(q.cschlen, chlen);
    push(q.cschwkst, 0);
    for (std::int32_t s : sets) t.csstn->push_back(s);
    q.mmncs = ++q.numcs;
    q.csdim.emplace(static_cast<std::size_t>(q.mmncs) * 7, 0);
    return q.numcs;
  }

  std::int32_t add_variable(const std::string& name, char status, const std::vector<std::int32_t>& sets) {
    auto& q = qbqgcom1::vars();
    auto& t = table::vars();
    if (!t.vcstn) t.vcstn.emplace();
    push(q.vcnam, fixed_text::text<15>(name));
    push(q.vcstat, status);
    if (q.vcnind) q.vcnind->pop_back();
    push(q.vcnind, static_cast<std::int32_t>(sets.size()));
    push(q.vcnind, 0);  // the table holds one entry more than variables
    push(q.vcstnp, static_cast<std::int32_t>(t.vcstn->size()) + 1);
    push(q.vcbseq, 0);
    for (std::int32_t s : sets) t.vcstn->push_back(s);
    q.mmnvc = ++q.numvc;
    q.vcdim.emplace(static_cast<std::size_t>(q.mmnvc) * 7, -5);
    q.vcmult.emplace(static_cast<std::size_t>(q.mmnvc) * 7, -5);
    return q.numvc;
  }

  std::int32_t add_equation(const std::string& name, char status, const std::vector<std::int32_t>& sets) {
    auto& q = qbqgcom1::vars();
    if (!q.eqstn) q.eqstn.emplace();
    push(q.eqnam, fixed_text::text<20>(name));
    push(q.eqstat, status);
    push(q.eqnind, static_cast<std::int32_t>(sets.size()));
    push(q.eqstnp, static_cast<std::int32_t>(q.eqstn->size()) + 1);
    for (std::int32_t s : sets) q.eqstn->push_back(s);
    q.mmneq = ++q.numeq;
    return q.numeq;
  }

  // An Auxiliary Table file on unit with the compiled statements given
  // (header name, 4-character token records), open and indexed for reading.
  void table_file(std::int32_t unit, const std::vector<std::pair<std::string, std::vector<std::string>>>& headers) {
    const std::string path = dir_.file("model.axt");
    if (fio::is_open(unit)) har_test::close_har(unit);
    har_test::open_har(unit, path, true);
    std::string st(70, ' ');
    for (const auto& [name, records] : headers) {
      std::string arr;
      for (const auto& r : records) arr += fixed_text::pad(r, 4);
      const auto n = static_cast<std::int32_t>(records.size());
      putcv(unit, name, arr, 4, n, 1, n, 4, "", st);
    }
    har_test::close_har(unit);
    har_test::open_har(unit, path, false);
    if (std::find(table_units_.begin(), table_units_.end(), unit) == table_units_.end()) table_units_.push_back(unit);
  }
  // The model's index names.
  void set_indices(const std::vector<std::string>& names) {
    auto& m5 = mvinc5::vars();
    m5.innam.emplace();
    for (const auto& n : names) m5.innam->push_back(fixed_text::text<12>(n));
    m5.mmnin = static_cast<std::int32_t>(names.size());
  }
  void TearDown() override {
    for (auto u : table_units_) {
      if (fio::is_open(u)) har_test::close_har(u);
    }
    table_units_.clear();
    reset_around_each::TearDown();
  }

  // A statement of kind igtp with number tbn within its kind.
  std::int32_t add_statement(const std::string& igtp, std::int32_t tbn, std::int32_t line = 0, char postsim = 'n') {
    auto& q = qbqgcom1::vars();
    push(q.igtp, fixed_text::text<2>(igtp));
    push(q.igtbn, tbn);
    push(q.iglno, line);
    push(q.igpostsim, postsim);
    q.mmnig = ++q.numig;
    return q.numig;
  }

 private:
  test_support::temp_dir dir_;
  std::vector<std::int32_t> table_units_;
};

}  // namespace diag_test
