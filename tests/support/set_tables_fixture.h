// A small model of sets for the tests of the set, set-expression and subset
// statements: set, subset and statement tables of a given capacity, sets with
// listed elements laid end to end in the element-name table, run-time sets
// without a slot, compiled set expressions and statements.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"

namespace test_support {

class set_tables : public reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');

  // Allocates the tables: nsets sets, nsubsets subsets, nstatements statements.
  void tables(std::int32_t nsets, std::int32_t nsubsets = 1, std::int32_t nstatements = 1) {
    auto& t = qbqgcom1::vars();
    qbqgcom1::allst("p", nsets, errmes);
    qbqgcom1::allss("p", nsubsets, errmes);
    qbqgcom1::allig(nstatements, errmes);
    mvinc3::allel("p", 1, errmes);
    mvinc6::allssm("p", 1, errmes);
    t.numst = 0;
    t.numss = 0;
    t.numig = nstatements;
    for (std::int32_t i = 1; i <= nstatements; ++i) {
      table_store::at(t.igtp, i) = "fm";
      table_store::at(t.igpostsim, i) = 'n';
    }
  }

  // A new set with everything blank or zero.
  std::int32_t new_set(const std::string& name, char type = 'n') {
    auto& t = qbqgcom1::vars();
    const std::int32_t s = ++t.numst;
    table_store::at(t.stnam, s) = name;
    table_store::at(t.sttp, s) = type;
    table_store::at(t.stszst, s) = 'f';
    table_store::at(t.stszub, s) = 0;
    table_store::at(t.stszcn, s) = 0;
    table_store::at(t.stiscn, s) = 0;
    table_store::at(t.stiecn, s) = 0;
    table_store::at(t.stisin, s) = 0;
    table_store::at(t.stiein, s) = 0;
    table_store::at(t.stistm, s) = "";
    table_store::at(t.stelfn, s) = 0;
    table_store::at(t.stelhd, s) = "";
    table_store::at(t.stadd, s) = 0;
    table_store::at(t.ssz, s) = -1;
    table_store::at(t.stist, s) = 0;
    table_store::at(t.stelst, s) = 'k';
    table_store::at(t.stelstorig, s) = 'f';
    table_store::at(t.stpostsim, s) = 'n';
    return s;
  }

  // A set whose names are listed in the model: placed after the last slot.
  std::int32_t listed(const std::string& name, const std::vector<std::string>& elements, char type = 'n') {
    auto& t = qbqgcom1::vars();
    auto& run = mvinc1::sim();
    const std::int32_t s = new_set(name, type);
    const auto n = static_cast<std::int32_t>(elements.size());
    table_store::at(t.ssz, s) = n;
    table_store::at(t.stszub, s) = n;
    table_store::at(t.stadd, s) = run.tpstel + 1;
    room(run.tpstel + n);
    auto& e = mvinc3::vars();
    for (std::int32_t i = 0; i < n; ++i) {
      table_store::at(e.stel, run.tpstel + 1 + i) = elements[static_cast<std::size_t>(i)];
      table_store::at(e.longstel, run.tpstel + 1 + i) = elements[static_cast<std::size_t>(i)];
    }
    run.tpstel += n;
    return s;
  }

  // Makes the element-name table hold at least n positions (keeping names).
  void room(std::int32_t n) {
    auto& e = mvinc3::vars();
    if (e.mmel >= n) return;
    std::vector<fixed_text::text<12>> a(*e.stel);
    std::vector<fixed_text::text<40>> b(*e.longstel);
    mvinc3::allel("d", n, errmes);
    std::copy(a.begin(), a.end(), e.stel->begin());
    std::copy(b.begin(), b.end(), e.longstel->begin());
  }

  // Element names of set s (trimmed).
  std::vector<std::string> names(std::int32_t s) const {
    const auto& t = qbqgcom1::vars();
    const auto& e = mvinc3::vars();
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < table_store::at(t.ssz, s); ++i) {
      out.emplace_back(table_store::at(e.stel, table_store::at(t.stadd, s) + i).trimmed());
    }
    return out;
  }
  std::vector<std::string> long_names(std::int32_t s) const {
    const auto& t = qbqgcom1::vars();
    const auto& e = mvinc3::vars();
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < table_store::at(t.ssz, s); ++i) {
      out.emplace_back(table_store::at(e.longstel, table_store::at(t.stadd, s) + i).trimmed());
    }
    return out;
  }

  // Compiled expressions of some sets (terms, singleton names), written
  // into the store for all sets 1..numst in set order.
  struct expression {
    std::vector<std::int32_t> terms;
    std::vector<std::string> singletons;
  };
  void expressions(const std::map<std::int32_t, expression>& byset) {
    auto& q = qgbas1::vars();
    const std::int32_t numst = qbqgcom1::vars().mmnst;
    q.ntermssetexp.reset();
    q.numsetsingleton.reset();
    q.setexparray.reset();
    q.setsingletonarray.reset();
    qgbas1::qgantermnsing(numst, errmes);
    std::vector<std::int32_t> terms;
    std::vector<std::string> singles;
    for (std::int32_t s = 1; s <= numst; ++s) {
      const auto it = byset.find(s);
      if (it == byset.end()) continue;
      table_store::at(q.ntermssetexp, s) = static_cast<std::int32_t>(it->second.terms.size());
      table_store::at(q.numsetsingleton, s) = static_cast<std::int32_t>(it->second.singletons.size());
      terms.insert(terms.end(), it->second.terms.begin(), it->second.terms.end());
      singles.insert(singles.end(), it->second.singletons.begin(), it->second.singletons.end());
    }
    qgbas1::qgasetexparray(std::max<std::int32_t>(1, static_cast<std::int32_t>(terms.size())), errmes);
    qgbas1::qgasetsingletonarray(std::max<std::int32_t>(1, static_cast<std::int32_t>(singles.size())), errmes);
    for (std::size_t k = 0; k < terms.size(); ++k) (*q.setexparray)[k] = terms[k];
    for (std::size_t k = 0; k < singles.size(); ++k) (*q.setsingletonarray)[k] = singles[k];
  }

  // Statement igno of kind kind ("st", "ss") for table entry tbn.
  void statement(std::int32_t igno, const char* kind, std::int32_t tbn, char postsim = 'n') {
    auto& t = qbqgcom1::vars();
    table_store::at(t.igtp, igno) = kind;
    table_store::at(t.igtbn, igno) = tbn;
    table_store::at(t.igpostsim, igno) = postsim;
  }
};

}  // namespace test_support
