// The own pivot ordering of one block: the elimination of a chosen pivot on
// the sparse structures, dense-column screening, the cost search over two
// queues of candidate columns with reuse of a saved sequence, and the block adapter with
// its search for linearly dependent columns.
#include "lu/ma50flo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "lu/lu_common.h"

using lu::i32;
using namespace ma50flo_types;
using lu_cost_queue::cost_node;

namespace m_ma50flo {

namespace {

// Shared by the whole unit and kept between calls: the saved pivot sequences and block records
// live here, next to pointers such as step_log and the queue attachments, which are valid only
// while the call that set them runs.
m_ma50flo_state g;
// Set for its side effect: initialising it registers the hook that puts g back to its default
// state. Any field added to the state is reset with the rest.
const bool registered = run_state::add_reset([] { g = m_ma50flo_state{}; });

constexpr float huge_cost = std::numeric_limits<float>::max();

// Turns a 1-based row, column, step or block number into a vector index. The argument must be at
// least 1, since 0 would wrap to a huge index.
std::size_t z(i32 k) { return static_cast<std::size_t>(k - 1); }

// A column into a queue, which has room for every column.
void queue_in(lu_cost_queue::cost_queue& q, cost_node* nodes, i32 i) {
  if (!q.insert(nodes, i)) termination::immediate_stop("E-Queue of candidate columns full");
}

}  // namespace

m_ma50flo_state& vars() { return g; }

// Takes columns that are too full out of the sparse elimination. With thresh 0.5 and mat_size
// 1000, a column of 600 entries goes (share 0.6) and one of 400 stays. With mat_size 300, a column
// of 200 stays despite its share of 0.67, because up to 249 entries are tolerated. A negative
// thresh passes both tests for any length, which is how a caller forces a column out. Used columns
// are skipped, and the limit lu_max_col_dense ends the scan in either case.
void screen_dense_columns(const i32* col_to_screen, i32 len_cts, float thresh, i32 mat_size, cols_t& col_row_map,
                          rows_t& row_col_map, i32& ncol_dense, i32& nrow_dense, i32* ip, i32* iq) {
  auto& u = used();
  const i32 m = static_cast<i32>(row_col_map.size()), n = static_cast<i32>(col_row_map.size());
  for (i32 k = 0; k < len_cts; ++k) {
    if (ncol_dense >= g.lu_max_col_dense) return;
    const i32 j = col_to_screen[k];
    if (u.col(j)) continue;
    ivec_p& col = col_row_map[z(j)];
    const i32 c = col.nelement;
    if (thresh >= static_cast<float>(c) / static_cast<float>(std::max(mat_size, 1))) continue;
    if (c <= 249 && thresh >= 0.0f) continue;
    // Screened columns fill iq from the back while pivots fill it from the front: with n = 10 the
    // first one lands in iq[9], the next in iq[8].
    iq[n - ncol_dense - 1] = j;
    ++ncol_dense;
    merge_col_val_vec(col);
    for (i32 p = 1; p <= col.base.vec_len; ++p) {
      const i32 r = col.base.row(p);
      if (u.row(r)) continue;
      rowvec_p& row = row_col_map[z(r)];
      row.nelement -= 1;
      // The row no longer lists this column, but the count of screened columns it met is kept,
      // because it enters the cost update in apply_pivot and the size estimate in ma50_flo.
      row.nscreened_rows += 1.0f;
      // A row left without entries can give no pivot any more, so it is retired at once and
      // numbered from the back, m first, then m - 1.
      if (row.nelement == 0) {
        u.set_row(r);
        ip[r - 1] = m - nrow_dense;
        ++nrow_dense;
        row.release();
      }
    }
    u.set_col(j);
    col.base.release();
    col.aug.release();
  }
}

// Eliminates pivot (ipiv, jpiv): counts and room of the affected rows first, then the numerical
// update of each other column in the pivot row, then the queue keys, then the screening of those
// same columns. On return the pivot's row and column are marked used and their lists released.
// piv_costs is touched only while attempt_reuse is off, so a caller that has it on may pass null.
void apply_pivot(i32 ipiv, i32 jpiv, rows_t& row_col_map, cols_t& col_row_map, ivec_p& fill_in, i32 msize,
                 cost_node* piv_costs, i32& ncol_dense, i32& nrow_dense, float eps_col, i32* ip,
                 i32* iq) {
  auto& u = used();
  ivec_p& pc = col_row_map[z(jpiv)];
  rowvec_p& pr = row_col_map[z(ipiv)];
  merge_col_val_vec(pc);
  filter_row_col(pr);
  // Each row of the pivot column can gain at most the other columns of the pivot row: a pivot row
  // of 4 entries means up to 3 new ones, and that figure goes to the resize below.
  const i32 nmax_add = pr.nelement - 1;
  i32 cr_piv_pos = 0;
  for (i32 i = 1; i <= pc.base.vec_len; ++i) {
    // The row records a few entries ahead fetched early: no value changes.
    if (i + 8 <= pc.base.vec_len) __builtin_prefetch(&row_col_map[z(pc.base.row(i + 8))]);
    const i32 w = pc.base.row(i);
    if (w == ipiv) {
      cr_piv_pos = i;
      continue;
    }
    rowvec_p& rw = row_col_map[z(w)];
    resize_row_vec(rw, nmax_add);
    rw.nelement -= 1;
    // Estimates how the screened part fills in: the pivot row's screened count, scaled by eps_col,
    // is added to this row's, capped at the dense columns there are. With 2 here, 3 in the pivot
    // row, eps_col 0.5 and 3 dense columns, 3.5 becomes 3.
    if (pr.nscreened_rows > 0.0f) {
      rw.nscreened_rows =
          std::min(static_cast<float>(ncol_dense), rw.nscreened_rows + pr.nscreened_rows * eps_col);
    }
  }
  // Marked before the screening below, which walks the pivot row's own list: the marks make it
  // pass over the pivot column and keep it from retiring, and so releasing, the row it is reading.
  u.set_row(ipiv);
  u.set_col(jpiv);
  for (i32 p = 1; p <= pr.vec_len; ++p) {
    // The column records ahead fetched early, then the lists of the next
    // one (its record already fetched): no value changes.
    if (p + 4 <= pr.vec_len) __builtin_prefetch(&col_row_map[z(pr.col(p + 4))]);
    if (p + 1 <= pr.vec_len) {
      const ivec_p& nx = col_row_map[z(pr.col(p + 1))];
      __builtin_prefetch(nx.base.ivec.data());
      __builtin_prefetch(nx.base.rvec.data());
    }
    const i32 c = pr.col(p);
    if (c == jpiv) continue;
    // Logs the pair (column, step), which ma48interface later sorts by column. The pointer is null
    // when nobody records.
    if (g.step_log) {
      g.step_log->push_back(c);
      g.step_log->push_back(g.step_now);
    }
    // The sum of what the updates report as dropped. A nonzero total stops ma48interface from
    // keeping a record of this ordering.
    g.dropped += ma50flo_methods::apply_pivot_to_col(ipiv, col_row_map[z(c)], pc, row_col_map, fill_in, c,
                                                     cr_piv_pos, g.lutreataszero);
    // The update changed values, so a largest entry remembered for this column no longer holds.
    col_row_map[z(c)].max_known = false;
  }
  // While a saved sequence is followed the queues are not filled, so there is nothing to move.
  // Otherwise the old costs of the touched columns are out of date and each goes to aux_tree until
  // a search prices it again.
  if (!g.attempt_reuse) {
    for (i32 p = 1; p <= pr.vec_len; ++p) {
      const i32 c = pr.col(p);
      cost_node& node = piv_costs[z(c)];
      // The sign of node.column tells which queue holds the node: positive for known_costs,
      // negative for aux_tree. Sign and queue must change together, or the erase would go to the
      // wrong queue.
      if (node.column > 0) {
        g.known_costs.erase(piv_costs, c - 1);
      } else {
        g.aux_tree.erase(piv_costs, c - 1);
      }
      if (c != jpiv) {
        node.column = -c;
        node.cost = static_cast<float>(col_row_map[z(c)].nelement);
        queue_in(g.aux_tree, piv_costs, c - 1);
      }
    }
  }
  // Must come before pr.release(), since the list of columns to screen is the pivot row's own
  // storage.
  screen_dense_columns(pr.ivec.data(), pr.vec_len, eps_col, msize, col_row_map, row_col_map, ncol_dense,
                       nrow_dense, ip, iq);
  pc.base.release();
  pr.release();
}

namespace {

// The reuse test of step i; true when the saved pivot (ipiv, jpiv) is taken.
// On failure the reason is written and reuse is switched off.
bool check_reuse(i32 i, i32 iblock, cols_t& col_row_map, i32& ipiv, i32& jpiv) {
  // Leaves the matrix unchanged. The saved pivot must still be active, still be present in its
  // column, in either the base or the added entries, and be large enough against the column's
  // largest entry. With lu_reuse_u 0.1 and a largest entry of 20, a pivot of 3 passes (0.15) and
  // one of 0.5 fails (0.025).
  auto& u = used();
  pivot_save& p = g.pivs[z(iblock)];
  jpiv = p.jpiv[z(i)];
  ipiv = p.ipiv[z(i)];
  std::string reason;
  if (u.row(ipiv) || u.col(jpiv)) {
    reason = "    The pivot column was marked as dense and filtered";
  } else {
    ivec_p& col = col_row_map[z(jpiv)];
    const float maxe = ma50flo_methods::get_maxent(col);
    // A column of zeros gives no ratio to test. Reuse ends here without a message, and the caller
    // goes on with a search.
    if (maxe == 0.0f) {
      g.attempt_reuse = false;
      return false;
    }
    float v = 0.0f;
    bool found = false;
    i32 pos = ma50flo_methods::find_in_ordered_row(ipiv, col.base, 1, col.base.vec_len);
    if (pos > 0) {
      v = col.base.val(pos);
      found = true;
    } else if (col.nelement_aug > 0) {
      pos = ma50flo_methods::find_in_ordered_row(ipiv, col.aug, 1, col.aug.vec_len);
      if (pos > 0) {
        v = col.aug.val(pos);
        found = true;
      }
    }
    if (!found) {
      reason = "    The pivot element is not part of the matrix anymore";
    } else {
      const float pivrat = std::fabs(v / maxe);
      if (g.lu_reuse_u > pivrat) {
        reason = "    The pivot elements stability of " + ffmt::format_real_single(pivrat, "F7.5").value_or("*******") +
                 " is less than KRLUHarwellReuseU";
      } else {
        return true;
      }
    }
  }
  lu::out_t(" Failed Reusing pivots in subblock " + std::to_string(iblock) + " for pivot " + std::to_string(i) +
            " out of " + std::to_string(p.nselect));
  lu::out_t(reason);
  kr_output::write_out();
  g.attempt_reuse = false;
  return false;
}

}  // namespace

// Orders one block and consumes its row and column structures. The two results run in opposite
// directions: iq[k - 1] is the column at position k, ip[r - 1] the position of row r. Pivots take
// the front, screened columns and emptied rows the back, and whatever is left the middle. A saved
// sequence is followed as long as its pivots pass; after the first failure the rest is searched
// from the partly eliminated matrix.
void ma50_flo(rows_t& row_col_map, cols_t& col_row_map, i32 m, i32 n, i32* ip, i32* iq, i32& np, i32& nnum_sing,
              i32 iblock, i32* info, float u) {
  auto& fl = used();
  ivec_p fill_in;
  fill_in.base.ivec.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
  fill_in.base.rvec.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
  fl.used_row.assign(static_cast<std::size_t>(m), 0);
  fl.used_col.assign(static_cast<std::size_t>(n), 0);
  // The columns' nodes and both queues (a column is in one at a time) in
  // one block of five words a column.
  std::vector<std::uint64_t> cost_store(5 * static_cast<std::size_t>(std::max(n, 1)));
  auto* const store_bytes = reinterpret_cast<unsigned char*>(cost_store.data());
  const std::size_t un = static_cast<std::size_t>(std::max(n, 0));
  cost_node* const piv_costs = reinterpret_cast<cost_node*>(store_bytes);
  // The store is raw words, so each node is constructed in place before use. The two queues get
  // the memory behind the nodes.
  for (std::size_t k = 0; k < un; ++k) new (piv_costs + k) cost_node{};
  g.known_costs.attach(store_bytes + un * sizeof(cost_node), un);
  g.aux_tree.attach(store_bytes + un * (sizeof(cost_node) + lu_cost_queue::cost_queue::entry_bytes), un);
  auto build_tree = [&]() {
    for (i32 j = 1; j <= n; ++j) {
      if (fl.col(j)) continue;
      cost_node& nd = piv_costs[z(j)];
      i32 r = 0;
      // Gives the column's cost and its best row in r. A row of 0 means that no entry is
      // acceptable as pivot. Here only the cost is kept; the search asks again for the row.
      ma50flo_methods::current_cost(col_row_map[z(j)], row_col_map, nd.cost, g.lutreataszero, u, r);
      nd.column = j;
      queue_in(g.known_costs, piv_costs, j - 1);
    }
  };
  if (n > 0 && !g.attempt_reuse) build_tree();
  const float eps_col = g.lu_eps_col > 0.0f ? std::min(g.lu_eps_col, 1.0f) : 0.0f;
  i32 ncol_dense = 0, nrow_dense = 0;
  std::fill(ip, ip + m, 0);
  std::fill(iq, iq + n, 0);
  np = 0;
  nnum_sing = 0;
  i32 nefact = 0;
  // A negative value means that no separate reuse limit was set, so u is taken. It is written to
  // the shared state and therefore holds for later blocks too.
  if (g.lu_reuse_u < 0.0f) g.lu_reuse_u = u;
  if (static_cast<i32>(g.pivs.size()) < iblock) g.pivs.resize(static_cast<std::size_t>(iblock));
  pivot_save& ps = g.pivs[z(iblock)];
  if (!g.attempt_reuse) {
    ps.ipiv.assign(static_cast<std::size_t>(n), 0);
    ps.jpiv.assign(static_cast<std::size_t>(n), 0);
    ps.nselect = n;
  }
  std::vector<i32> stash;  // the nodes examined, by index
  // Picks the cheapest pivot among a limited number of candidates, first from known_costs, then
  // from aux_tree. The limits grow with step i: with lu_max_search 100 and m = 1000, step 500
  // takes up to 5 known columns and 50 from aux_tree. Returns jpiv 0 when no column could be
  // chosen, and ipiv 0 with a nonzero jpiv when the best column has no usable row.
  auto search = [&](i32 i, i32& ipiv, i32& jpiv) {
    float curcost = huge_cost;
    ipiv = jpiv = 0;
    stash.clear();
    auto examine = [&](cost_node* nd, i32 c) {
      ivec_p& col = col_row_map[z(c)];
      // A column is priced only if its count less 2 is below the best cost so far. At a best cost
      // of 5, a column of 6 entries is priced and one of 7 is not.
      if (curcost > static_cast<float>(col.nelement) - 2.0f) {
        i32 r = 0;
        ma50flo_methods::current_cost(col, row_col_map, nd->cost, g.lutreataszero, u, r);
        if (curcost > nd->cost) {
          curcost = nd->cost;
          jpiv = c;
          ipiv = r;
        }
      }
      // Examined nodes go back only after both scans. Put back at once, the same node could come
      // up as top again and use up the search limit.
      stash.push_back(c - 1);
    };
    const float fi = static_cast<float>(i), fm = static_cast<float>(m);
    i32 k = 0;
    while (!g.known_costs.empty() &&
           fi * (0.1f * static_cast<float>(g.lu_max_search)) / fm > static_cast<float>(k)) {
      const i32 top = g.known_costs.top();
      cost_node* nd = piv_costs + top;
      ++k;
      g.known_costs.erase(piv_costs, top);
      // Columns screened or used since they were queued are not removed at that time; they fall
      // out here, already erased and not stashed.
      if (fl.col(nd->column)) continue;
      examine(nd, nd->column);
    }
    i32 l = 0;
    while (!g.aux_tree.empty() &&
           static_cast<float>(static_cast<std::int64_t>(g.lu_max_search) * i) / fm > static_cast<float>(l)) {
      const i32 top = g.aux_tree.top();
      cost_node* nd = piv_costs + top;
      ++l;
      // Left before the erase, so the node stays in aux_tree with its negative sign. As the queue
      // is ordered by cost, the nodes behind it cannot do better.
      if (nd->cost - 2.0f > curcost) break;
      g.aux_tree.erase(piv_costs, top);
      const i32 c = -nd->column;
      if (fl.col(c)) continue;
      // The sign turns positive because the stash is emptied into known_costs.
      nd->column = c;
      examine(nd, c);
    }
    while (!stash.empty()) {
      queue_in(g.known_costs, piv_costs, stash.back());
      stash.pop_back();
    }
  };
  for (i32 i = 1; i <= m; ++i) {
    i32 ipiv = 0, jpiv = 0;
    bool taken = false;
    if (g.attempt_reuse && i <= ps.nselect && static_cast<i32>(ps.jpiv.size()) >= i) {
      taken = check_reuse(i, iblock, col_row_map, ipiv, jpiv);
      // The queues were left empty during reuse, so they are filled now from the columns still
      // active, with their present values.
      if (!taken) build_tree();
    }
    // If a saved sequence simply ends while reuse is still on, the queues are empty, the search
    // returns jpiv 0 and the loop stops.
    if (!taken) search(i, ipiv, jpiv);
    if (jpiv == 0) break;
    // No row qualifies, so the column counts as numerically zero and is forced out by the negative
    // limit. It uses up step i without adding a pivot. The first such column and the number of
    // pivots before it are kept for the dependency analysis in ma48interface.
    if (ipiv == 0) {
      ++nnum_sing;
      const i32 one = jpiv;
      screen_dense_columns(&one, 1, -1.0f, m - i, col_row_map, row_col_map, ncol_dense, nrow_dense, ip, iq);
      if (nnum_sing == 1) {
        g.singular_j = jpiv;
        g.nto_sing = i - 1;
      }
      continue;
    }
    const rowvec_p& pr = row_col_map[z(ipiv)];
    // Adds the pivot's column and row to the factor size, counting the pivot itself once: 3
    // entries in the column and 4 in the row add 6, plus the row's screened count. This must be
    // read before apply_pivot releases both lists.
    const float t = static_cast<float>(nefact) + static_cast<float>(col_row_map[z(jpiv)].nelement) +
                    static_cast<float>(pr.nelement) - 1.0f;
    nefact = static_cast<i32>(t + pr.nscreened_rows);
    ++np;
    iq[np - 1] = jpiv;
    ip[ipiv - 1] = np;
    if (static_cast<i32>(ps.jpiv.size()) < np) {
      ps.jpiv.resize(static_cast<std::size_t>(n), 0);
      ps.ipiv.resize(static_cast<std::size_t>(n), 0);
    }
    ps.jpiv[z(np)] = jpiv;
    ps.ipiv[z(np)] = ipiv;
    g.step_now = np;
    apply_pivot(ipiv, jpiv, row_col_map, col_row_map, fill_in, m - i, piv_costs, ncol_dense, nrow_dense, eps_col,
                ip, iq);
    if (np + ncol_dense == n) break;
  }
  // Storage estimate: the dense columns as a full square, the sparse factors and 2 + 2m extra.
  // With 3 dense columns, nefact 100 and m = 50 this is 9 + 100 + 2 + 100 = 211. The products are
  // formed in 64 bits and clamped at the end.
  info[3] = lu::clamp4(static_cast<std::int64_t>(ncol_dense) * ncol_dense + nefact + 2 + 2 * static_cast<std::int64_t>(m));
  ps.nselect = np;
  i32 k = np;
  // Columns neither chosen nor screened follow the pivots in ascending order, up to where the
  // screened ones begin. The rows below are treated alike.
  for (i32 j = 1; j <= n; ++j)
    if (!fl.col(j)) iq[++k - 1] = j;
  k = np;
  for (i32 r = 1; r <= m; ++r)
    if (!fl.row(r)) ip[r - 1] = ++k;
  fl.used_row.clear();
  fl.used_col.clear();
  // The queues point into cost_store, which ends with this function.
  g.known_costs.detach();
  g.aux_tree.detach();
}

namespace {

// The saved pivots of a block tested on the recorded structure: the block's
// columns eliminated one at a time (the pivot columns in pivot order, then
// the others), each in a dense work column, along the recorded steps, with
// the very operations of the ordering (multiplier, update, fill-in), so every
// value is the one the ordering would form. True when every saved pivot
// passes the ordering's test and no update would drop fill-in or skip a
// column (so the ordering's structure would be the recorded one); false as
// soon as one does not, or a magnitude is not a number.
bool pivots_pass_on_record(const block_record& r, const float* a, const i32* irn) {
  const i32 m = r.m, n = r.n, np = r.np;
  const float eps = g.lutreataszero;
  std::vector<float> w(static_cast<std::size_t>(m) + 1, 0.0f);
  // pres[row] == c says that w[row] belongs to column c. The stamp makes clearing the work column
  // between columns needless.
  std::vector<i32> pres(static_cast<std::size_t>(m) + 1, 0), plist;
  // A row that is never a pivot row keeps the largest integer and so counts as active at every
  // step.
  std::vector<i32> rowstep(static_cast<std::size_t>(m) + 1, std::numeric_limits<i32>::max());
  std::vector<i32> pivpos(static_cast<std::size_t>(n) + 1, 0);
  for (i32 k = 1; k <= np; ++k) {
    rowstep[static_cast<std::size_t>(r.ipiv[z(k)])] = k;
    pivpos[static_cast<std::size_t>(r.jpiv[z(k)])] = k;
  }
  // The pivot columns as the elimination uses them: their active rows other
  // than the pivot row, with their values at the pivot's step.
  std::vector<i32> lstart(static_cast<std::size_t>(np) + 2, 0), lrows;
  std::vector<float> lvals, lpiv(static_cast<std::size_t>(np) + 1, 0.0f);
  // Rebuilds column c by its recorded steps. With kpiv nonzero it also tests the pivot and stores
  // the column for later ones; with kpiv 0 it only checks that no update deviates from the record.
  auto column = [&](i32 c, i32 kpiv) {
    plist.clear();
    const i32 s = r.col_starts[z(c)], e = c < n ? r.col_starts[z(c + 1)] : r.ne + 1;
    for (i32 q = s; q < e; ++q) {
      const i32 row = irn[q - 1];
      pres[static_cast<std::size_t>(row)] = c;
      w[static_cast<std::size_t>(row)] = a[q - 1];
      plist.push_back(row);
    }
    // The steps of a column are stored in ascending order, and each multiplier depends on the
    // updates before it. With 6 in the pivot row, pivot 2 and a stored 0.5, the multiplier is 3
    // and the update -1.5.
    for (i32 t = r.ustart[z(c)]; t < r.ustart[z(c + 1)]; ++t) {
      const i32 step = r.usteps[static_cast<std::size_t>(t)];
      const auto prow = static_cast<std::size_t>(r.ipiv[z(step)]);
      if (pres[prow] != c) return false;
      const float amult = w[prow] / lpiv[static_cast<std::size_t>(step)];
      if (eps > std::fabs(amult)) return false;
      for (i32 l = lstart[static_cast<std::size_t>(step)]; l < lstart[static_cast<std::size_t>(step) + 1]; ++l) {
        const auto row = static_cast<std::size_t>(lrows[static_cast<std::size_t>(l)]);
        const float upd = -amult * lvals[static_cast<std::size_t>(l)];
        if (pres[row] == c) {
          w[row] += upd;
        } else {
          if (eps >= std::fabs(upd)) return false;
          pres[row] = c;
          w[row] = upd;
          plist.push_back(static_cast<i32>(row));
        }
      }
      // The entry in the pivot row has left the active part, so it must not count in the maximum
      // taken below.
      w[prow] = 0.0f;
    }
    if (kpiv == 0) return true;
    float best = -1.0f;
    for (i32 row : plist) {
      const float v = std::fabs(w[static_cast<std::size_t>(row)]);
      if (std::isnan(v)) return false;
      if (v > best) best = v;
    }
    const float maxe = plist.empty() ? 0.0f : best;
    if (maxe == 0.0f) return false;
    const auto prow = static_cast<std::size_t>(r.ipiv[z(kpiv)]);
    if (pres[prow] != c) return false;
    const float v = w[prow];
    if (g.lu_reuse_u > std::fabs(v / maxe)) return false;
    lpiv[static_cast<std::size_t>(kpiv)] = v;
    lstart[static_cast<std::size_t>(kpiv)] = static_cast<i32>(lrows.size());
    // Only rows that become pivots later, or never, take part in later updates. The values stay
    // unscaled, as the multiplier already carries the division by the pivot.
    for (i32 row : plist)
      if (static_cast<std::size_t>(row) != prow && rowstep[static_cast<std::size_t>(row)] > kpiv) {
        lrows.push_back(row);
        lvals.push_back(w[static_cast<std::size_t>(row)]);
      }
    lstart[static_cast<std::size_t>(kpiv) + 1] = static_cast<i32>(lrows.size());
    return true;
  };
  // Pivot columns come first and in pivot order, because a column reads the stored pivots and rows
  // of all its earlier steps.
  for (i32 k = 1; k <= np; ++k)
    if (!column(r.jpiv[z(k)], k)) return false;
  for (i32 c = 1; c <= n; ++c)
    if (pivpos[static_cast<std::size_t>(c)] == 0 && !column(c, 0)) return false;
  return true;
}

}  // namespace

namespace {

// With the environment variable TROV_ORDERING_DUMP naming a folder, every
// block of at least TROV_ORDERING_DUMP_MIN rows (1000 by default) that the
// adapter orders is written there as ordering-NNN.bin, numbered in the order
// of the calls: what the ordering is handed (the block, the options and the
// saved sequence) and what it hands back. Equipment for studying the
// ordering apart from the run (tests/tools/ordering_replay); the run's
// results do not change. Little-endian 4-byte integers and reals:
//   "ORD1", m, n, ne, iblock, attempt_reuse, lu_max_search, lu_max_col_dense,
//   u, lu_reuse_u, lu_eps_col, lutreataszero, col_starts(n), rows(ne),
//   values(ne), nselect, ipiv(nselect), jpiv(nselect)
// then, after the ordering: answered from the record, np, numerically zero
// columns, info(4), attempt_reuse, ip(m), iq(n), nselect, ipiv, jpiv.
struct ordering_dump {
  std::FILE* f = nullptr;
  void ints(const i32* p, std::size_t k) { std::fwrite(p, sizeof(i32), k, f); }
  void reals(const float* p, std::size_t k) { std::fwrite(p, sizeof(float), k, f); }
  void i(i32 v) { ints(&v, 1); }
  void r(float v) { reals(&v, 1); }
  void sequence(const pivot_save* ps) {
    // The length written is the smallest of nselect and the two array sizes, so a shorter array is
    // not read past its end; a null sequence is written as length 0.
    const i32 k = ps == nullptr ? 0 : std::min({ps->nselect, static_cast<i32>(ps->ipiv.size()),
                                               static_cast<i32>(ps->jpiv.size())});
    i(std::max(k, 0));
    if (k > 0) {
      ints(ps->ipiv.data(), static_cast<std::size_t>(k));
      ints(ps->jpiv.data(), static_cast<std::size_t>(k));
    }
  }
  void open(i32 m) {
    // The environment is read once per process, at the first call; later changes to it have no
    // effect.
    static const char* const dir = std::getenv("TROV_ORDERING_DUMP");
    static const char* const least = std::getenv("TROV_ORDERING_DUMP_MIN");
    if (dir == nullptr || *dir == '\0' || m < (least != nullptr ? std::atoi(least) : 1000)) return;
    char name[64];
    std::snprintf(name, sizeof name, "/ordering-%03d.bin", ++g.dumped_orderings);
    f = std::fopen((std::string(dir) + name).c_str(), "wb");
  }
  ~ordering_dump() {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

// Orders one block, from the record when it still fits, otherwise by ma50_flo. On entry iq holds
// the 1-based column starts, on return the column order. If numerically zero columns turn up and
// lindepj is still empty, it goes on to find the columns involved. That analysis overwrites np and
// part of the block's saved sequence.
void ma48interface(i32 m, i32 n, i32 ne, i32 /*la*/, const float* a, const i32* irn, i32* iq, const float* cntl,
                   const i32* /*icntl*/, i32* ip, i32& np, i32* info, float& rinfo, i32 iblock,
                   std::optional<std::vector<i32>>& lindepj) {
  // The ordering overwrites iq with its result, but the starts are needed again for the record and
  // for each fresh copy in the analysis.
  std::vector<i32> iq_save(iq, iq + n);
  float u = cntl[1];
  // Brings the pivot threshold into 0 to 1: 1.5 and a value that is not a number become 1, -0.2
  // becomes 0.
  if (u > 1.0f || std::isnan(u)) u = 1.0f;
  if (u < 0.0f) u = 0.0f;
  i32 nzero = 0;
  const float eps_col = g.lu_eps_col > 0.0f ? std::min(g.lu_eps_col, 1.0f) : 0.0f;
  if (static_cast<i32>(g.block_records.size()) < iblock) g.block_records.resize(static_cast<std::size_t>(iblock));
  block_record& rec = g.block_records[z(iblock)];
  // Reuse of a sequence recorded with this very pattern: its pivots are
  // tested on the recorded structure, and when all pass (and nothing would
  // be dropped) the ordering's result is the recorded one.
  ordering_dump dump;
  dump.open(m);
  if (dump.f != nullptr) {
    std::fwrite("ORD1", 1, 4, dump.f);
    for (i32 v : {m, n, ne, iblock, g.attempt_reuse ? 1 : 0, g.lu_max_search, g.lu_max_col_dense}) dump.i(v);
    for (float v : {u, g.lu_reuse_u, g.lu_eps_col, g.lutreataszero}) dump.r(v);
    dump.ints(iq_save.data(), static_cast<std::size_t>(n));
    dump.ints(irn, static_cast<std::size_t>(ne));
    dump.reals(a, static_cast<std::size_t>(ne));
    dump.sequence(static_cast<i32>(g.pivs.size()) >= iblock ? &g.pivs[z(iblock)] : nullptr);
  }
  bool answered = false;
  // Sizes, options, pivots and pattern are compared before the numerical test, which indexes
  // through the record and is valid only for this very pattern.
  if (g.attempt_reuse && rec.valid && rec.m == m && rec.n == n && rec.ne == ne && rec.eps_col == eps_col &&
      rec.lu_max_col_dense == g.lu_max_col_dense && static_cast<i32>(g.pivs.size()) >= iblock) {
    const pivot_save& ps = g.pivs[z(iblock)];
    answered = ps.nselect == rec.np && static_cast<i32>(ps.ipiv.size()) >= rec.np &&
               static_cast<i32>(ps.jpiv.size()) >= rec.np &&
               std::equal(rec.ipiv.begin(), rec.ipiv.end(), ps.ipiv.begin()) &&
               std::equal(rec.jpiv.begin(), rec.jpiv.end(), ps.jpiv.begin()) &&
               std::equal(iq_save.begin(), iq_save.end(), rec.col_starts.begin()) &&
               std::equal(irn, irn + ne, rec.rows.begin()) && pivots_pass_on_record(rec, a, irn);
  }
  if (answered) {
    if (g.lu_reuse_u < 0.0f) g.lu_reuse_u = u;
    std::copy(rec.ip.begin(), rec.ip.end(), ip);
    std::copy(rec.iq.begin(), rec.iq.end(), iq);
    np = rec.np;
    info[3] = rec.info4;
    ++g.recorded_orderings;
  } else {
    std::vector<i32> log;
    g.step_log = &log;
    g.dropped = 0;
    {
      rows_t rows(static_cast<std::size_t>(m));
      cols_t cols(static_cast<std::size_t>(n));
      ma50flo_methods::convert_hsl(rows, cols, m, n, ne, irn, iq_save.data(), a);
      ma50_flo(rows, cols, m, n, ip, iq, np, nzero, iblock, info, u);
    }
    g.step_log = nullptr;
    rec.valid = false;
    // The test on the record assumes that nothing was dropped and no column was forced out as
    // zero, so only such orderings are kept.
    if (nzero == 0 && g.dropped == 0) {
      const pivot_save& ps = g.pivs[z(iblock)];
      rec.m = m;
      rec.n = n;
      rec.ne = ne;
      rec.np = np;
      rec.info4 = info[3];
      rec.eps_col = eps_col;
      rec.lu_max_col_dense = g.lu_max_col_dense;
      rec.col_starts = iq_save;
      rec.rows.assign(irn, irn + ne);
      rec.ipiv.assign(ps.ipiv.begin(), ps.ipiv.begin() + np);
      rec.jpiv.assign(ps.jpiv.begin(), ps.jpiv.begin() + np);
      rec.ip.assign(ip, ip + m);
      rec.iq.assign(iq, iq + n);
      // The steps of each column, by counting (the log is in step order).
      rec.ustart.assign(static_cast<std::size_t>(n) + 1, 0);
      // Counts per column, then running sums, turn ustart into offsets. The log (2,1), (1,2),
      // (2,2) for two columns gives ustart 0, 1, 3 and usteps 2, 1, 2: column 1 has step 2, column
      // 2 has steps 1 and 2.
      for (std::size_t q = 0; q < log.size(); q += 2) ++rec.ustart[static_cast<std::size_t>(log[q])];
      for (std::size_t c = 1; c <= static_cast<std::size_t>(n); ++c) rec.ustart[c] += rec.ustart[c - 1];
      rec.usteps.resize(log.size() / 2);
      std::vector<i32> next(rec.ustart.begin(), rec.ustart.end() - 1);
      for (std::size_t q = 0; q < log.size(); q += 2)
        rec.usteps[static_cast<std::size_t>(next[static_cast<std::size_t>(log[q] - 1)]++)] = log[q + 1];
      rec.valid = true;
    } else {
      rec = block_record{};  // nothing to keep: its memory goes
    }
  }
  if (dump.f != nullptr) {
    for (i32 v : {answered ? 1 : 0, np, nzero, info[3], g.attempt_reuse ? 1 : 0}) dump.i(v);
    dump.ints(ip, static_cast<std::size_t>(m));
    dump.ints(iq, static_cast<std::size_t>(n));
    dump.sequence(&g.pivs[z(iblock)]);
    std::fclose(dump.f);
    // Cleared so that the destructor does not close the file a second time.
    dump.f = nullptr;
  }
  info[0] = nzero > 0 ? 1 : 0;
  info[1] = 0;
  info[2] = ne;
  info[4] = m - nzero;
  info[5] = 0;
  info[6] = m - np;
  rinfo = 10000000.0f;
  // The analysis is done for the first singular block only; once lindepj holds a list, later calls
  // return here.
  if (nzero == 0 || lindepj.has_value()) return;

  // Which columns does the first zero column depend on? Eliminate the
  // candidates again, on fresh copies, until the failing set stops shrinking.
  lu::out_t("Found numerical singularity in model. Starting the analysis:");
  constexpr float cntl4 = 1.0e-5f;
  pivot_save& ps = g.pivs[z(iblock)];
  auto& fl = used();
  std::vector<i32> ip2(static_cast<std::size_t>(m)), iq2(static_cast<std::size_t>(n));
  bool found_sing = false;
  i32 failed_with = -1;
  for (i32 p = 0;; ++p) {
    rows_t rows(static_cast<std::size_t>(m));
    cols_t cols(static_cast<std::size_t>(n));
    ma50flo_methods::convert_hsl(rows, cols, m, n, ne, irn, iq_save.data(), a);
    // Keeps apply_pivot away from the queues, which are detached by now and for which a null node
    // array is passed. It is switched off again at the end of each pass.
    g.attempt_reuse = true;
    ivec_p fill_in;
    fill_in.base.ivec.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
    fill_in.base.rvec.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
    fl.used_row.assign(static_cast<std::size_t>(m), 0);
    fl.used_col.assign(static_cast<std::size_t>(n), 0);
    i32 ncol_dense = 0, nrow_dense = 0;
    std::vector<i32> lst;
    // The failing column goes first, followed by the pivots that preceded it. Eliminated in this
    // new order, the set fails at another column, and candidates behind that one drop out. lst is
    // a copy, so ps.jpiv can be rewritten during the pass.
    lst.push_back(g.singular_j);
    for (i32 k = 1; k <= g.nto_sing; ++k) lst.push_back(ps.jpiv[z(k)]);
    std::vector<std::uint8_t> under(static_cast<std::size_t>(n), 0);
    for (i32 c : lst) under[z(c)] = 1;
    std::vector<i32> others;
    for (i32 j = 1; j <= n; ++j)
      if (!under[z(j)]) others.push_back(j);
    screen_dense_columns(others.data(), static_cast<i32>(others.size()), 0.0f, m - (g.nto_sing + 1), cols, rows,
                         ncol_dense, nrow_dense, ip2.data(), iq2.data());
    np = 0;
    for (i32 j = 1; j <= n; ++j)
      if (!fl.col(j)) merge_col_val_vec(cols[z(j)]);
    for (i32 r = 1; r <= m; ++r)
      if (!fl.row(r)) filter_row_col(rows[z(r)]);
    bool zero_found = false;
    i32 nz = 0;
    for (i32 c : lst) {
      ivec_p& col = cols[z(c)];
      const float mx = ma50flo_methods::get_maxent(col);
      if (mx == 0.0f) {
        ps.jpiv[z(nz + 1)] = c;
        g.nto_sing = nz;
        g.singular_j = c;
        ++nz;
        found_sing = true;
        zero_found = true;
      } else {
        // Scales the column to a largest magnitude of 1, so that the fixed tolerance cntl4 means
        // the same in each column.
        for (i32 q = 1; q <= col.base.vec_len; ++q) col.base.val(q) /= mx;
        col.maxent = 1.0f;
        col.max_known = true;
      }
    }
    if (!zero_found) {

      const i32 count = g.nto_sing + 1;
      bool all = true;
      for (i32 k = 1; k <= count; ++k) {
        const i32 c = lst[z(k)];
        float cost = 0.0f;
        i32 r = 0;
        ma50flo_methods::current_cost(cols[z(c)], rows, cost, cntl4, u, r);
        // The failure at candidate k cuts the set to the k - 1 columns before it plus this one:
        // failing at the fifth of 8 leaves nto_sing 4.
        if (r == 0) {
          g.nto_sing = k - 1;
          g.singular_j = c;
          found_sing = true;
          all = false;
          break;
        }
        ps.jpiv[z(k)] = c;
        ps.ipiv[z(k)] = r;
        // With 1.1 as the limit a column would need more entries than 1.1 times the rows left, so
        // this elimination screens none.
        apply_pivot(r, c, rows, cols, fill_in, m - k, nullptr, ncol_dense, nrow_dense, 1.1f, ip2.data(),
                    iq2.data());
        ++np;
      }
      if (all) found_sing = false;
    }
    fl.used_row.clear();
    fl.used_col.clear();
    g.attempt_reuse = false;
    if (p >= g.nto_sing) {
      lu::out_t("Fully analysed singularity. Please see below for involved components.");
      std::vector<i32> l;
      l.push_back(g.singular_j);
      for (i32 k = 1; k <= p; ++k) l.push_back(ps.jpiv[z(k)]);
      lindepj = std::move(l);
      return;
    }
    // All candidates found a pivot this time, so the dependence did not show again and another
    // pass has nothing to shrink.
    if (!found_sing) {
      failed_with = p;
      break;
    }
    if (p == 20) {
      failed_with = 20;
      break;
    }
  }
  lu::out_t("\\\\n   %%W-Failed to fully analyse singularity due to numerics");
  lu::out_t("   The following output will only contain a subset of the linear dependent system\\\\n");
  lindepj = std::vector<i32>(ps.jpiv.begin(), ps.jpiv.begin() + failed_with);
}

}  // namespace m_ma50flo
