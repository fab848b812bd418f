// A small model for the tests of value sizes, copies, range checks and value
// access: a few sets with or without element names, coefficients and
// variables over them entered in the model tables, and a storage of their
// value arrays reached through the tables' storage hooks the way the model's
// own storage is (current values, update arrays and variable values, single
// and double precision, with the folded seventh dimension of arrays of more
// than seven arguments).
#pragma once

#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "support/hook_tables.h"
#include "tables/tables_hooks.h"

namespace test_support {

// Builds a small model directly in the run's tables and answers the table hooks that code under
// test calls to reach value arrays. Sets, coefficients and variables are numbered from 1 in the
// order build receives them, and those numbers link the tables to the stores. build fills the
// tables, sizes the variable arrays and installs the hooks; allocate must then be called for a
// coefficient before its values can be reached. A hook looks up the argument sets, works out the
// stored shape and hands back views straight into the store.
struct set_def {
  std::string name;
  std::int32_t size;
  std::vector<std::string> elements;  // empty: the set has no element names
};

// The sets are given by number, not by name, and the same number may appear twice: with set 1 of
// size 3, {1, 1} gives 9 values.
struct cs_def {
  std::string name;
  char tp = 'r';
  std::vector<std::int32_t> sets;
  char postsim = 'n';
  char iufm = 'n';
  std::string range;  // restriction text such as "GE0" or "GE0LE1"
};

struct vc_def {
  std::string name;
  std::vector<std::int32_t> sets;
  char stat = 'c';
};

// Single precision, double precision and integer values are separate arrays, so a value written
// through one is not seen through another. The ur and ud arrays serve the update hook; variables
// use only r and d.
struct value_store {
  std::vector<float> r, ur;
  std::vector<double> d, ud;
  std::vector<std::int32_t> i;
};

// Call build after SetUp has reset the run state, since it writes into that state.
class value_model : public reset_around_each {
 protected:
  // Indexed by coefficient or variable number minus 1. The hooks give out pointers into these
  // vectors, so a later build or allocate can leave views taken earlier pointing at old memory.
  std::vector<value_store> cs_store, vc_store;
  // The storage entries are stand-ins while the test runs.
  keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};

  // Enters the sets, coefficients and variables in the model tables and
  // installs the storage hooks. maxdimptrqgprog is 7.
  void build(const std::vector<set_def>& sets, const std::vector<cs_def>& cs,
             const std::vector<vc_def>& vc = {}) {
    auto& q = qbqgcom1::vars();
    auto& t = table::vars();
    const auto nst = static_cast<std::int32_t>(sets.size());
    q.numst = q.mmnst = nst;
    // Assigning an empty vector makes the table present for the pushes below and drops any rows
    // left by an earlier build.
    q.ssz = std::vector<std::int32_t>();
    q.stnam = std::vector<fixed_text::text<12>>();
    q.stelst = std::vector<char>();
    q.stadd = std::vector<std::int32_t>();
    q.stpostsim = std::vector<char>(sets.size(), 'n');
    std::vector<fixed_text::text<12>> stel;
    for (const auto& s : sets) {
      q.ssz->push_back(s.size);
      q.stnam->push_back(fixed_text::text<12>(s.name));
      q.stelst->push_back(s.elements.empty() ? 'u' : 'k');
      // The start is counted from 1 over the names listed so far, not over the set sizes. Sets
      // listing 2 names, none and 3 names get 1, 0 and 3. A set with names should therefore list
      // exactly as many as its size.
      q.stadd->push_back(s.elements.empty() ? 0 : static_cast<std::int32_t>(stel.size()) + 1);
      for (const auto& e : s.elements) stel.push_back(fixed_text::text<12>(e));
    }
    // Keeps one blank name when no set lists any, so the name table and mmel are at least 1.
    if (stel.empty()) stel.emplace_back();
    mvinc3::vars().mmel = static_cast<std::int32_t>(stel.size());
    mvinc3::vars().stel = stel;

    const auto ncs = static_cast<std::int32_t>(cs.size());
    q.numcs = q.mmncs = ncs;
    q.csnam = std::vector<fixed_text::text<12>>();
    q.cstp = std::vector<char>();
    q.csnind = std::vector<std::int32_t>();
    q.csstnp = std::vector<std::int32_t>();
    q.cspostsim = std::vector<char>();
    q.csiufm = std::vector<char>();
    q.cschlen = std::vector<std::int32_t>(cs.size(), 8);
    // A size of -1 together with csisallocated false marks a coefficient without values until
    // allocate is called for it.
    q.cssize = std::vector<std::int64_t>(cs.size(), -1);
    q.csisallocated = std::vector<bool>(cs.size(), false);
    q.csow = std::vector<bool>(cs.size(), false);
    q.cssmch = std::vector<char>(cs.size(), 'y');
    q.csrangecheckedthisstep = std::vector<char>(cs.size(), 'n');
    q.csvrp = std::vector<std::int32_t>();
    t.csstn = std::vector<std::int32_t>();
    t.csvrst = std::vector<char>();
    for (const auto& c : cs) {
      q.csnam->push_back(fixed_text::text<12>(c.name));
      q.cstp->push_back(c.tp);
      q.csnind->push_back(static_cast<std::int32_t>(c.sets.size()));
      // The argument lists lie end to end: {1, 2} followed by {3} gives starts 1 and 3 over csstn
      // 1, 2, 3. A coefficient without arguments gets the next free position with a count of 0.
      q.csstnp->push_back(static_cast<std::int32_t>(t.csstn->size()) + 1);
      for (auto s : c.sets) t.csstn->push_back(s);
      q.cspostsim->push_back(c.postsim);
      q.csiufm->push_back(c.iufm);
      std::int32_t vrp = 0;
      if (!c.range.empty()) {
        const auto start = static_cast<std::int32_t>(t.csvrst->size()) + 1;
        // The search starts at index 2 to skip the first operator. In "GE0LE1" it finds the L at
        // index 3, so there are two conditions; in "GE0" it finds nothing.
        const bool two = c.range.find_first_of("LG", 2) != std::string::npos;
        // The sign carries the number of conditions and the size is the start in csvrst, from 1.
        // With "GE0" first and "GE0LE1" next, the entries are 1 and -4; 0 means no restriction.
        vrp = two ? -start : start;
        for (char ch : c.range) t.csvrst->push_back(ch);
      }
      q.csvrp->push_back(vrp);
    }
    t.dcsvrs = static_cast<std::int32_t>(t.csvrst->size());
    qbqgcom1::arg_lists().tpcsvr = t.dcsvrs;
    if (t.csstn->empty()) t.csstn->push_back(0);

    const auto nvc = static_cast<std::int32_t>(vc.size());
    q.numvc = q.mmnvc = nvc;
    q.vcnam = std::vector<fixed_text::text<15>>();
    q.vcnind = std::vector<std::int32_t>();
    q.vcstnp = std::vector<std::int32_t>();
    q.vcstat = std::vector<char>();
    t.vcstn = std::vector<std::int32_t>();
    for (const auto& v : vc) {
      q.vcnam->push_back(fixed_text::text<15>(v.name));
      q.vcnind->push_back(static_cast<std::int32_t>(v.sets.size()));
      q.vcstnp->push_back(static_cast<std::int32_t>(t.vcstn->size()) + 1);
      for (auto s : v.sets) t.vcstn->push_back(s);
      q.vcstat->push_back(v.stat);
    }
    // Leaves vcnind one entry longer than the number of variables, so it is not empty even in a
    // model without any.
    q.vcnind->push_back(0);
    if (t.vcstn->empty()) t.vcstn->push_back(0);
    // With 7 here, coefficients of eight or more arguments are handed out through prvalues7. A
    // test that wants the pointers of rank 8 to 11 changes it after build.
    q.maxdimptrqgprog = 7;

    cs_store.assign(cs.size(), {});
    vc_store.assign(vc.size(), {});
    for (std::int32_t k = 1; k <= nvc; ++k) {
      // vc_sets reads vcstnp, vcnind and vcstn, so this sizing has to follow the filling of those
      // tables.
      const auto n = static_cast<std::size_t>(count(vc_sets(k)));
      vc_store[k - 1].r.assign(n, 0.0f);
      vc_store[k - 1].d.assign(n, 0.0);
    }
    install();
  }

  // Allocates the value array (and update array) of a coefficient, filled with 0.
  void allocate(std::int32_t csno) {
    auto& q = qbqgcom1::vars();
    const auto n = count(cs_sets(csno));
    auto& s = cs_store[static_cast<std::size_t>(csno - 1)];
    s.r.assign(static_cast<std::size_t>(n), 0.0f);
    s.d.assign(static_cast<std::size_t>(n), 0.0);
    s.i.assign(static_cast<std::size_t>(n), 0);
    s.ur.assign(static_cast<std::size_t>(n), 0.0f);
    s.ud.assign(static_cast<std::size_t>(n), 0.0);
    (*q.csisallocated)[static_cast<std::size_t>(csno - 1)] = true;
    (*q.cssize)[static_cast<std::size_t>(csno - 1)] = n;
  }

  // Reads the list back from the tables rather than from the definitions given to build, so a test
  // that edits the tables changes the shape the hooks use.
  static std::vector<std::int32_t> cs_sets(std::int32_t csno) {
    const auto& q = qbqgcom1::vars();
    const auto first = (*q.csstnp)[static_cast<std::size_t>(csno - 1)];
    const auto n = (*q.csnind)[static_cast<std::size_t>(csno - 1)];
    std::vector<std::int32_t> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back((*table::vars().csstn)[static_cast<std::size_t>(first - 1 + k)]);
    return out;
  }
  static std::vector<std::int32_t> vc_sets(std::int32_t vcno) {
    const auto& q = qbqgcom1::vars();
    const auto first = (*q.vcstnp)[static_cast<std::size_t>(vcno - 1)];
    const auto n = (*q.vcnind)[static_cast<std::size_t>(vcno - 1)];
    std::vector<std::int32_t> out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back((*table::vars().vcstn)[static_cast<std::size_t>(first - 1 + k)]);
    return out;
  }
  // An empty list gives 1, the single value of a scalar, and a set of size 0 makes the whole count
  // 0.
  static std::int64_t count(const std::vector<std::int32_t>& sets) {
    std::int64_t n = 1;
    for (auto s : sets) n *= (*qbqgcom1::vars().ssz)[static_cast<std::size_t>(s - 1)];
    return n;
  }

  // The extents of an array of these argument sets as the storage holds it:
  // one dimension for fewer than two arguments, arguments 7 onward folded
  // into the seventh dimension.
  static std::vector<std::int64_t> storage_extents(const std::vector<std::int32_t>& sets) {
    std::vector<std::int64_t> ext;
    // A scalar gets the one extent 1, so the result is not empty and its length can be used
    // directly as the rank to point at.
    if (sets.size() < 2) return {count(sets)};
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const std::int64_t n = (*qbqgcom1::vars().ssz)[static_cast<std::size_t>(sets[k] - 1)];
      if (k < 7) {
        ext.push_back(n);
      } else {
        // Folding keeps the number of elements, so the views fit the arrays sized by count. Seven
        // sets of size 2 followed by sizes 3 and 4 give six extents of 2 and a seventh of 2 * 3 *
        // 4 = 24.
        ext.back() *= n;
      }
    }
    return ext;
  }

 private:
  // Extents missing up to rank R are filled with 1; the callers here choose R to match the length
  // of e.
  template <typename T, std::size_t R>
  static arrays::array_view<T, R> view(T* p, const std::vector<std::int64_t>& e) {
    std::array<std::int64_t, R> a{};
    for (std::size_t k = 0; k < R; ++k) a[k] = k < e.size() ? e[k] : 1;
    return arrays::array_view<T, R>(p, a);
  }
  // Sets only the pointer of the matching rank and leaves the others as the caller had them. The
  // default case is rank 7, the longest shape storage_extents returns.
  static void point(qgbas1::tpcsvcrpointers& r, float* p, const std::vector<std::int64_t>& e) {
    switch (e.size()) {
      case 1: r.prvalues1 = view<float, 1>(p, e); break;
      case 2: r.prvalues2 = view<float, 2>(p, e); break;
      case 3: r.prvalues3 = view<float, 3>(p, e); break;
      case 4: r.prvalues4 = view<float, 4>(p, e); break;
      case 5: r.prvalues5 = view<float, 5>(p, e); break;
      case 6: r.prvalues6 = view<float, 6>(p, e); break;
      default: r.prvalues7 = view<float, 7>(p, e); break;
    }
  }
  static void point(qgbas1::tpcsvcdpointers& r, double* p, const std::vector<std::int64_t>& e) {
    switch (e.size()) {
      case 1: r.pdvalues1 = view<double, 1>(p, e); break;
      case 2: r.pdvalues2 = view<double, 2>(p, e); break;
      case 3: r.pdvalues3 = view<double, 3>(p, e); break;
      case 4: r.pdvalues4 = view<double, 4>(p, e); break;
      case 5: r.pdvalues5 = view<double, 5>(p, e); break;
      case 6: r.pdvalues6 = view<double, 6>(p, e); break;
      default: r.pdvalues7 = view<double, 7>(p, e); break;
    }
  }
  static void point(qgbas1::tpcsvcipointers& r, std::int32_t* p, const std::vector<std::int64_t>& e) {
    switch (e.size()) {
      case 1: r.pivalues1 = view<std::int32_t, 1>(p, e); break;
      case 2: r.pivalues2 = view<std::int32_t, 2>(p, e); break;
      case 3: r.pivalues3 = view<std::int32_t, 3>(p, e); break;
      case 4: r.pivalues4 = view<std::int32_t, 4>(p, e); break;
      case 5: r.pivalues5 = view<std::int32_t, 5>(p, e); break;
      case 6: r.pivalues6 = view<std::int32_t, 6>(p, e); break;
      default: r.pivalues7 = view<std::int32_t, 7>(p, e); break;
    }
  }

  void install() {
    // The hooks below capture nothing and find the fixture through this pointer, so they answer
    // for the fixture that installed them last and need it to be alive.
    current<value_model>::test = this;
    auto& h = tables_hooks::hooks();
    h.qgctp = [](std::int32_t csno, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                     qgbas1::tpcsvcipointers& i, qgbas1::tpcscpointers&, termination::status_ref status) {
      // Checked before any pointer is set, so a coefficient that allocate has not reached leaves
      // the caller's pointers as they were.
      if (!(*qbqgcom1::vars().csisallocated)[static_cast<std::size_t>(csno - 1)]) {
        termination::status_stop("QGCTP", "E-Coeff not allocated", termination::prog_err_id, status);
        return;
      }
      auto& self = *current<value_model>::test;
      auto& s = self.cs_store[static_cast<std::size_t>(csno - 1)];
      const auto sets = self.cs_sets(csno);
      const auto e = self.storage_extents(sets);
      // Only the single precision pointer is set on this path. The view still has seven extents
      // with the trailing arguments folded; just the member that receives it follows the real
      // number of arguments.
      if (sets.size() >= 8 && qbqgcom1::vars().maxdimptrqgprog != 7) {
        // Storage of rank 8 to 11: the 7-dimensional view of that rank.
        const auto v = view<float, 7>(s.r.data(), e);
        switch (sets.size()) {
          case 8: r.prvalues8 = v; break;
          case 9: r.prvalues9 = v; break;
          case 10: r.prvalues10 = v; break;
          default: r.prvalues11 = v; break;
        }
        return;
      }
      point(r, s.r.data(), e);
      point(d, s.d.data(), e);
      point(i, s.i.data(), e);
    };
    // Same shape as the current values, but over the update arrays. allocate must have run for the
    // coefficient, since that is where they get their size.
    h.qgutp = [](std::int32_t csno, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                     termination::status_ref) {
      auto& self = *current<value_model>::test;
      auto& s = self.cs_store[static_cast<std::size_t>(csno - 1)];
      const auto e = self.storage_extents(self.cs_sets(csno));
      point(r, s.ur.data(), e);
      point(d, s.ud.data(), e);
    };
    // No allocation check is needed because build sizes the arrays of each variable. The integer
    // and character pointers are left untouched.
    h.qgvtp = [](std::int32_t vcno, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                     qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
      auto& self = *current<value_model>::test;
      auto& s = self.vc_store[static_cast<std::size_t>(vcno - 1)];
      const auto e = self.storage_extents(self.vc_sets(vcno));
      point(r, s.r.data(), e);
      point(d, s.d.data(), e);
    };
  }
};

}  // namespace test_support
