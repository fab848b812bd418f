// The step's data in one record: the shocks of the pass, the status letters
// of the columns, the right-hand-side columns, the solution columns and
// their sizes. The routines of a step that read or write them (the shocks of
// a pass, the right-hand sides, the solve, the walk over the solution
// columns, the top of the Solution file) take this record as an argument and
// reach these tables through it alone. The run has one record: the main
// program makes it over the run's tables and hands it down; the run context
// holds a reference to it. It has no default constructor and cannot be
// copied, so a routine cannot make a record of its own.
//
// The arrays themselves stay in the module tables that allocate them
// (mvinc5 for the step's arrays and sizes, mvinc1 for the size of the
// condensed system), because their allocators and memory sharing (which
// writes a group to a work file and reads it back) work on those tables.
// The record refers to them, so that it stays valid when an array is
// allocated again: a view taken from it is valid until the next allocation
// of its array. A record made over tables of its own (a test's) never
// touches the run's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"

namespace step_data {

// A routine asked the step's record for the totals of the shocks while it
// held a pass's shares, or the other way round.
class shock_state_error : public std::logic_error {
 public:
  explicit shock_state_error(bool wanted_totals)
      : std::logic_error(wanted_totals ? "the shock array holds a pass's shares where its totals are wanted"
                                       : "the shock array holds the totals where a pass's shares are wanted") {}
};

class step_columns {
 public:
  // A record over the given tables: the run's (made once, where the main
  // program sets up the run, and handed down from there) or a test's.
  step_columns(mvinc5::mvinc5_state& m5, mvinc1::sim_tables_state& sim) : m5_(&m5), sim_(&sim) {}
  // One record per set of tables: a routine receives it by reference and
  // never makes a copy of its own.
  step_columns(const step_columns&) = delete;
  step_columns& operator=(const step_columns&) = delete;

  // The condensed system's tables the record's sizes come from (the
  // condensed variables whose components the shocks and columns follow).
  const mvinc1::sim_tables_state& condensed() const { return *sim_; }

  // ---- Sizes ----
  // Rows and columns of the linear system of the pass.
  std::int32_t totrow() const { return sim_->totrow; }
  std::int32_t totcol() const { return sim_->totcol; }
  // Rows and columns allowed for, and the capacity of the solution vectors.
  std::int32_t mmnrow() const { return m5_->mmnrow; }
  std::int32_t mmncol() const { return m5_->mmncol; }
  std::int32_t mbncol() const { return m5_->mbncol; }
  // Solution components in use (condensed and backsolved variables).
  std::int32_t qbcol() const { return m5_->qbcol; }
  std::int32_t& qbcol() { return m5_->qbcol; }
  // Subtotals in use: columns 2 .. nsubto + 1 of every column set.
  std::int32_t nsubto() const { return m5_->nsubto; }
  // Multi-step calculations in use and the steps of each.
  std::int32_t nmstsl() const { return m5_->nmstsl; }
  const std::array<std::int32_t, 3>& mstsl() const { return m5_->mstsl; }
  // Calculations the multi-step solutions are allocated for.
  std::int32_t dmstsl() const { return m5_->dmstsl; }

  // ---- Setting the sizes ----
  // Where the set-up of the simulation, of a pass or of its subtotals fixes
  // them (the arrays sized by them are allocated from these values).
  void set_nsubto(std::int32_t n) { m5_->nsubto = n; }
  void set_nmstsl(std::int32_t n) { m5_->nmstsl = n; }
  void set_mstsl(const std::array<std::int32_t, 3>& steps) { m5_->mstsl = steps; }
  void set_dmstsl(std::int32_t n) { m5_->dmstsl = n; }
  // The calculations and their steps for a routine that fixes them in place
  // (the step lengths of a complementarity run's approximate and accurate
  // runs).
  std::int32_t& nmstsl() { return m5_->nmstsl; }
  std::array<std::int32_t, 3>& mstsl() { return m5_->mstsl; }

  // ---- The shocks of the pass ----
  // shock(1..tshock), capacity mmshk, in the order of the shocked
  // components, holds one of two things, and a routine names the one it
  // wants:
  // - the totals: the shocks of the whole simulation as the shock
  //   statements make them and the shock work file keeps them ("SHOC"; in
  //   the accurate run of a complementarity simulation those of its
  //   subinterval, "SHCI"). The array starts with them (none, as allocated).
  // - the shares: the shocks of one pass, made from the totals in place
  //   (qgpshk, with the Newton shock), which the right-hand sides and the
  //   full solutions read.
  // Asking for the one the array does not hold is a fault of the program:
  // it throws shock_state_error, so that no pass runs on the wrong shocks.
  enum class shock_content : std::uint8_t { totals, shares };
  shock_content shock_holds() const { return holds_; }
  std::int32_t mmshk() const { return m5_->mmshk; }
  std::int32_t& tshock() { return m5_->tshock; }
  std::int32_t tshock() const { return m5_->tshock; }
  // The array to put fresh totals in (read from the shock work file or
  // made by the shock statements); from here on it holds totals.
  std::span<float> new_totals() {
    holds_ = shock_content::totals;
    return table_store::whole(m5_->shock);
  }
  // The totals it holds, to read, write out or change in place (the
  // subinterval's part of them, the accurate run's closure switch).
  std::span<float> totals() { return checked(shock_content::totals); }
  std::span<const float> totals() const { return checked(shock_content::totals); }
  // The totals it holds, to be turned into a pass's shares in place; from
  // here on it holds shares.
  std::span<float> totals_to_shares() {
    const std::span<float> s = checked(shock_content::totals);
    holds_ = shock_content::shares;
    return s;
  }
  // The shares of the pass it holds (to read, or to add the Newton shock).
  std::span<float> shares() { return checked(shock_content::shares); }
  std::span<const float> shares() const { return checked(shock_content::shares); }
  // The pass's shock of every column (xshock); on the first step, the
  // first-step shocks of the second and third calculations.
  std::span<float> xshock() { return table_store::whole(m5_->xshock); }
  std::span<float> xshoc2() { return table_store::whole(m5_->xshoc2); }
  std::span<float> xshoc3() { return table_store::whole(m5_->xshoc3); }
  // shenv(mmncol, nsubto + 1): the status letter of every column for the
  // whole simulation (column 1) and for every subtotal ("n" endogenous, "x"
  // exogenous, "s" shocked).
  arrays::array_view<char, 2> shenv() { return {data(m5_->shenv), m5_->shenv_shape}; }
  std::span<const char> shenv_letters() const { return table_store::whole(m5_->shenv); }  // all of shenv
  // The shocked components: shlst(1..tshlst), the list of them in the
  // order of the shocks, and shcomp(var), the number of shocked components
  // of every variable of the condensed system; mmcomp, the most components
  // of one of those variables.
  std::int32_t tshlst() const { return m5_->tshlst; }
  std::span<const std::int32_t> shlst() const { return table_store::whole(m5_->shlst); }
  std::span<const std::int32_t> shcomp() const { return table_store::whole(sim_->shcomp); }
  std::int32_t mmcomp() const { return m5_->mmcomp; }
  // colptr(1..totcol + 1): where the left-hand-side records of every column
  // start in the store (column j's are colptr(j) .. colptr(j + 1) - 1).
  std::span<std::int32_t> colptr() { return table_store::whole(m5_->colptr); }
  std::span<const std::int32_t> colptr() const { return table_store::whole(m5_->colptr); }
  // lhsmap(col): the column of the left-hand side of every endogenous column.
  std::span<std::int32_t> lhsmap() { return table_store::whole(m5_->lhsmap); }
  std::span<const std::int32_t> lhsmap() const { return table_store::whole(m5_->lhsmap); }

  // ---- Right-hand-side and solution columns ----
  // cumcol(mmnrow, nsubto + 1): the right-hand sides of the first
  // calculation, which the solve overwrites with the pass's solution.
  arrays::array_view<float, 2> cumcol() { return {data(m5_->cumcol), m5_->cumcol_shape}; }
  std::span<const float> cumcol_all() const { return table_store::whole(m5_->cumcol); }  // all of cumcol
  std::span<float> cumcol_all() { return table_store::whole(m5_->cumcol); }
  // mstsol(mbncol, nsubto + 1, dmstsl): the multi-step solutions; on the
  // first step, slices 2 and 3 hold the other calculations' right-hand
  // sides and first-step solutions.
  arrays::array_view<float, 3> mstsol() { return {data(m5_->mstsol), m5_->mstsol_shape}; }
  // Column c (1 .. nsubto + 1, totrow long) of the right-hand sides one
  // solve replaces by their solutions: calculation 1's in cumcol or, on the
  // first step, calculation m's (2 or 3) in slice m of mstsol.
  std::span<float> solve_column(std::int32_t m, std::int32_t c) {
    const auto rows = static_cast<std::size_t>(totrow() > 0 ? totrow() : 0);
    if (rows == 0) return {};
    if (m == 1) return {&cumcol()(1, c), rows};
    return {&mstsol()(1, c, m), rows};
  }
  // lstsol(mbncol, nsubto + 1): the results of the previous subinterval
  // (an empty view while it holds none).
  arrays::array_view<float, 2> lstsol() {
    if (!m5_->lstsol || m5_->lstsol->empty() || m5_->lstsol_shape[0] <= 0) return {};
    return {m5_->lstsol->data(), m5_->lstsol_shape};
  }
  // The step's full solution of the column being backsolved (fulsol) and
  // the copies of a complementarity step's full solution (cpfsol) and
  // cumulative results (cpmsol), kept for its redo.
  std::span<float> fulsol() { return table_store::whole(m5_->fulsol); }
  std::span<float> cpmsol() { return table_store::whole(m5_->cpmsol); }
  std::span<float> cpfsol() { return table_store::whole(m5_->cpfsol); }
  // Whether they are allocated (an allocated array may be empty).
  bool fulsol_allocated() const { return m5_->fulsol.has_value(); }
  bool copies_allocated() const { return m5_->cpfsol.has_value() && m5_->cpmsol.has_value(); }
  // The results at the end of this subinterval (endsol) and of the previous
  // one (pndsol), of the column being closed.
  std::span<float> endsol() { return table_store::whole(m5_->endsol); }
  std::span<float> pndsol() { return table_store::whole(m5_->pndsol); }
  // The single right-hand side of one solve.
  std::span<float> rhs() { return table_store::whole(m5_->rhs); }
  // newterr(row): the Newton error of every row, from the entries of the
  // Newton variable's submatrix on a pass that computes it.
  std::span<float> newterr() { return table_store::whole(m5_->newterr); }
  std::span<const float> newterr() const { return table_store::whole(m5_->newterr); }

 private:
  std::span<float> checked(shock_content wanted) const {
    if (holds_ != wanted) throw shock_state_error(wanted == shock_content::totals);
    return table_store::whole(m5_->shock);
  }
  template <typename T>
  static T* data(table_store::alloc_array<T>& a) {
    return a ? a->data() : nullptr;
  }
  mvinc5::mvinc5_state* m5_;
  mvinc1::sim_tables_state* sim_;
  shock_content holds_ = shock_content::totals;
};

}  // namespace step_data
