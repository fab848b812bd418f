// A plain rendering of the own pivot ordering of one block, written apart
// from src/lu for the checks that compare the two pivot by pivot: the
// Markowitz-like cost with its threshold and tie-break, the two candidate
// sets (costs computed exactly, and columns changed since, keyed by their
// entry count) with their budgets of i/m of the search depth, the costs
// refreshed only for examined candidates that can still win, the reuse of a
// saved sequence until a saved pivot fails, the elimination with its fill-in
// kept in a second list of each column until that list outgrows a tenth of
// the first, and the columns set aside as dense. Simple containers
// throughout (an ordered set per candidate set, one vector per list); single
// precision where the ordering computes in it, so equal input gives equal
// choices. Header only: used by tests/lu and tests/tools/ordering_replay.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

namespace ordering_rendering {

struct options {
  int depth = 32;              // the search depth
  float eps_col = 0.05f;       // the column filter as given (limited to 0..1 here)
  int max_col_dense = 40000;   // most columns set aside
  float zero = 0.0f;           // the zero level
  float reuse_u = 0.1f;        // the stability threshold of a saved pivot
  float u = 0.1f;              // the pivot threshold
};

// The block by columns, 1-based rows and columns: column j's entries are
// rows[starts[j-1]-1 .. starts[j]-2] (the last column up to ne).
struct block {
  int m = 0, n = 0;
  std::vector<int> starts, rows;
  std::vector<float> values;
};

struct result {
  int np = 0, nzero = 0, ncol_dense = 0, nrow_dense = 0;
  std::int64_t nefact = 0, info4 = 0;
  int reuse_failed_at = 0;       // the step at which a saved pivot failed, 0 if none did
  int reuse_reason = 0;          // 1 set aside or pivoted, 2 gone, 3 unstable, 4 zero column
  std::vector<int> ipiv, jpiv;   // the sequence, step k at k-1
  std::vector<int> ip, iq;       // ip[r-1]: position of row r; iq[k-1]: column at position k
  std::int64_t examined = 0;     // candidates whose cost was computed in the searches
};

class ordering {
 public:
  ordering(const block& b, const options& o) : m_(b.m), n_(b.n), o_(o) {
    eps_col_ = o.eps_col > 0.0f ? std::min(o.eps_col, 1.0f) : 0.0f;
    cols_.resize(static_cast<std::size_t>(n_));
    rows_.resize(static_cast<std::size_t>(m_));
    used_row_.assign(static_cast<std::size_t>(m_) + 1, 0);
    used_col_.assign(static_cast<std::size_t>(n_) + 1, 0);
    const int ne = static_cast<int>(b.rows.size());
    for (int j = 1; j <= n_; ++j) {
      const int s = b.starts[static_cast<std::size_t>(j - 1)];
      const int e = j < n_ ? b.starts[static_cast<std::size_t>(j)] : ne + 1;
      std::vector<std::pair<int, float>> es;
      for (int q = s; q < e; ++q) es.emplace_back(b.rows[static_cast<std::size_t>(q - 1)], b.values[static_cast<std::size_t>(q - 1)]);
      std::stable_sort(es.begin(), es.end(), [](auto& x, auto& y) { return x.first < y.first; });
      col& c = C(j);
      for (auto& [r, v] : es) {
        c.base.push_back({r, v});
        R(r).cols.push_back(j);
      }
      c.nel = static_cast<int>(es.size());
    }
    for (int r = 1; r <= m_; ++r) R(r).nel = static_cast<int>(R(r).cols.size());
    where_.assign(static_cast<std::size_t>(n_) + 1, 0);
    key_.assign(static_cast<std::size_t>(n_) + 1, 0.0f);
    seq_.assign(static_cast<std::size_t>(n_) + 1, 0);
  }

  // The ordering, reusing the saved sequence (ipiv, jpiv) when reuse is asked.
  result run(bool reuse, const std::vector<int>& save_ipiv, const std::vector<int>& save_jpiv) {
    result res;
    res.ip.assign(static_cast<std::size_t>(m_), 0);
    res.iq.assign(static_cast<std::size_t>(n_), 0);
    reuse_ = reuse;
    if (!reuse_) build();
    const int nselect = static_cast<int>(save_jpiv.size());
    for (int i = 1; i <= m_; ++i) {
      int ip = 0, jp = 0;
      bool taken = false;
      if (reuse_ && i <= nselect) {
        jp = save_jpiv[static_cast<std::size_t>(i - 1)];
        ip = save_ipiv[static_cast<std::size_t>(i - 1)];
        int reason = 0;
        if (used_row_[static_cast<std::size_t>(ip)] || used_col_[static_cast<std::size_t>(jp)]) {
          reason = 1;
        } else {
          const float mx = maxent(C(jp));
          const float* v = find(C(jp), ip);
          if (mx == 0.0f) reason = 4;
          else if (v == nullptr) reason = 2;
          else if (o_.reuse_u > std::fabs(*v / mx)) reason = 3;
        }
        if (reason == 0) {
          taken = true;
        } else {
          res.reuse_failed_at = i;
          res.reuse_reason = reason;
          reuse_ = false;
          build();
        }
      }
      if (!taken) search(i, ip, jp, res);
      if (jp == 0) break;
      if (ip == 0) {
        ++res.nzero;
        const int one[1] = {jp};
        screen(one, 1, -1.0f, m_ - i, res);
        continue;
      }
      const float t = static_cast<float>(res.nefact) + static_cast<float>(C(jp).nel) + static_cast<float>(R(ip).nel) - 1.0f;
      res.nefact = static_cast<std::int64_t>(t + R(ip).nscreened);
      ++res.np;
      res.iq[static_cast<std::size_t>(res.np - 1)] = jp;
      res.ip[static_cast<std::size_t>(ip - 1)] = res.np;
      res.ipiv.push_back(ip);
      res.jpiv.push_back(jp);
      pivot(ip, jp, m_ - i, res);
      if (res.np + res.ncol_dense == n_) break;
    }
    res.info4 = static_cast<std::int64_t>(res.ncol_dense) * res.ncol_dense + res.nefact + 2 + 2 * static_cast<std::int64_t>(m_);
    int k = res.np;
    for (int j = 1; j <= n_; ++j)
      if (!used_col_[static_cast<std::size_t>(j)]) res.iq[static_cast<std::size_t>(k++)] = j;
    k = res.np;
    for (int r = 1; r <= m_; ++r)
      if (!used_row_[static_cast<std::size_t>(r)]) res.ip[static_cast<std::size_t>(r - 1)] = ++k;
    return res;
  }

 private:
  struct entry {
    int row;
    float val;
  };
  struct col {
    std::vector<entry> base, aug;  // ascending rows; pivoted rows stay (value 0) until the lists are merged
    int nel = 0, nel_aug = 0;
    bool has_aug = false;
  };
  struct row {
    std::vector<int> cols;  // in the order they arrived; set-aside and pivoted ones skipped when read
    int nel = 0;
    float nscreened = 0.0f;
  };
  int m_, n_;
  options o_;
  float eps_col_ = 0.0f;
  bool reuse_ = false;
  std::vector<col> cols_;
  std::vector<row> rows_;
  std::vector<std::uint8_t> used_row_, used_col_;
  // The two candidate sets: (key, insertion number, column), least first.
  std::set<std::tuple<float, std::uint64_t, int>> known_, changed_;
  std::vector<int> where_;  // 0 in none, 1 known, 2 changed
  std::vector<float> key_;
  std::vector<std::uint64_t> seq_;
  std::uint64_t next_ = 0;

  col& C(int j) { return cols_[static_cast<std::size_t>(j - 1)]; }
  row& R(int r) { return rows_[static_cast<std::size_t>(r - 1)]; }
  bool urow(int r) const { return used_row_[static_cast<std::size_t>(r)] != 0; }
  bool ucol(int j) const { return used_col_[static_cast<std::size_t>(j)] != 0; }

  void put(int j, int set, float key) {
    where_[static_cast<std::size_t>(j)] = set;
    key_[static_cast<std::size_t>(j)] = key;
    seq_[static_cast<std::size_t>(j)] = next_++;
    (set == 1 ? known_ : changed_).insert({key, seq_[static_cast<std::size_t>(j)], j});
  }
  void take(int j) {
    const int w = where_[static_cast<std::size_t>(j)];
    if (w == 0) return;
    (w == 1 ? known_ : changed_).erase({key_[static_cast<std::size_t>(j)], seq_[static_cast<std::size_t>(j)], j});
    where_[static_cast<std::size_t>(j)] = 0;
  }

  static float largest(const std::vector<entry>& l) {
    float best = 0.0f;
    bool first = true;
    for (const entry& e : l) {
      const float a = std::fabs(e.val);
      if (first || a > best) best = a;
      first = false;
    }
    return best;
  }
  float maxent(const col& c) const {
    float mx = largest(c.base);
    if (c.nel_aug > 0) mx = std::max(mx, largest(c.aug));
    return mx;
  }
  static float* find_in(std::vector<entry>& l, int r) {
    auto it = std::lower_bound(l.begin(), l.end(), r, [](const entry& e, int x) { return e.row < x; });
    return it != l.end() && it->row == r ? &it->val : nullptr;
  }
  float* find(col& c, int r) {
    if (urow(r)) return nullptr;
    if (float* v = find_in(c.base, r)) return v;
    return c.nel_aug > 0 ? find_in(c.aug, r) : nullptr;
  }

  // The cost of column j and its pivot row (0 when none).
  float cost(int j, int& ip) {
    col& c = C(j);
    ip = 0;
    const float mx = maxent(c);
    if (o_.zero >= mx) return -100.0f;
    float best = std::numeric_limits<float>::max();
    float au = o_.u * mx;
    au = std::isnan(au) ? o_.zero : std::max(o_.zero, au);
    const float colfac = static_cast<float>(c.nel - 1);
    auto visit = [&](const std::vector<entry>& l) {
      for (const entry& e : l) {
        if (urow(e.row)) continue;
        const float v = std::fabs(e.val);
        if (au > v) continue;
        float rf = std::ceil(static_cast<float>(R(e.row).nel) + R(e.row).nscreened - 1.0f);
        if (rf < 1.0f) rf = 1.0f;
        const float k = rf * colfac - v / mx;
        if (best > k) {
          best = k;
          ip = e.row;
        }
      }
    };
    visit(c.base);
    if (c.nel_aug > 0) visit(c.aug);
    return best;
  }

  void build() {
    for (int j = 1; j <= n_; ++j) {
      if (ucol(j)) continue;
      int r = 0;
      take(j);
      put(j, 1, cost(j, r));
    }
  }

  void search(int i, int& ip, int& jp, result& res) {
    float cur = std::numeric_limits<float>::max();
    ip = jp = 0;
    std::vector<std::pair<int, float>> stash;
    auto examine = [&](int c, float key) {
      if (cur > static_cast<float>(C(c).nel) - 2.0f) {
        int r = 0;
        key = cost(c, r);
        ++res.examined;
        if (cur > key) {
          cur = key;
          jp = c;
          ip = r;
        }
      }
      stash.emplace_back(c, key);
    };
    const float fi = static_cast<float>(i), fm = static_cast<float>(m_);
    for (int k = 0; !known_.empty() && fi * (0.1f * static_cast<float>(o_.depth)) / fm > static_cast<float>(k);) {
      auto [key, s, c] = *known_.begin();
      ++k;
      take(c);
      if (ucol(c)) continue;
      examine(c, key);
    }
    for (int l = 0; !changed_.empty() && static_cast<float>(static_cast<std::int64_t>(o_.depth) * i) / fm > static_cast<float>(l);) {
      auto [key, s, c] = *changed_.begin();
      ++l;
      if (key - 2.0f > cur) break;
      take(c);
      if (ucol(c)) continue;
      examine(c, key);
    }
    for (auto it = stash.rbegin(); it != stash.rend(); ++it) put(it->first, 1, it->second);
  }

  static void drop_used(std::vector<entry>& l, const std::vector<std::uint8_t>& used) {
    l.erase(std::remove_if(l.begin(), l.end(), [&](const entry& e) { return used[static_cast<std::size_t>(e.row)] != 0; }),
            l.end());
  }
  void merge(col& c) {
    drop_used(c.base, used_row_);
    if (c.has_aug) {
      drop_used(c.aug, used_row_);
      std::vector<entry> out;
      std::merge(c.base.begin(), c.base.end(), c.aug.begin(), c.aug.end(), std::back_inserter(out),
                 [](const entry& x, const entry& y) { return x.row < y.row; });
      c.base.swap(out);
      c.aug.clear();
      c.has_aug = false;
      c.nel_aug = 0;
    }
  }

  // Column c updated by pivot column P (merged, ascending, with the pivot row).
  void update(int ipiv, col& c, const col& P, int j, float pivval) {
    (void)j;
    c.nel -= 1;
    float* h = find_in(c.base, ipiv);
    if (h == nullptr) {
      h = find_in(c.aug, ipiv);
      c.nel_aug -= 1;
    }
    const float amult = *h / pivval;
    if (o_.zero > std::fabs(amult)) {
      *h = 0.0f;
      return;
    }
    std::vector<entry> fill;
    for (const entry& p : P.base) {
      const float upd = -amult * p.val;
      if (p.row == ipiv) continue;  // the pivot row's own entry becomes 0 below
      float* v = find_in(c.base, p.row);
      if (v == nullptr && c.has_aug) v = find_in(c.aug, p.row);
      if (v != nullptr) {
        *v += upd;
      } else if (!(o_.zero >= std::fabs(upd))) {
        fill.push_back({p.row, upd});
        R(p.row).nel += 1;
        R(p.row).cols.push_back(j);
      }
    }
    *h = 0.0f;
    const int k = static_cast<int>(fill.size());
    if (k == 0) return;
    c.nel += k;
    if (c.has_aug) {
      drop_used(c.aug, used_row_);
      std::vector<entry> out;
      std::merge(c.aug.begin(), c.aug.end(), fill.begin(), fill.end(), std::back_inserter(out),
                 [](const entry& x, const entry& y) { return x.row < y.row; });
      c.aug.swap(out);
      c.nel_aug += k;
    } else {
      c.aug = fill;
      c.has_aug = true;
      c.nel_aug = k;
    }
    if (c.nel_aug > 20 && static_cast<float>(c.nel_aug) / static_cast<float>(c.base.size()) > 0.1f) merge(c);
  }

  std::vector<int> active_cols(int r) {
    std::vector<int> l;
    for (int c : R(r).cols)
      if (!ucol(c)) l.push_back(c);
    return l;
  }

  void pivot(int ip, int jp, int msize, result& res) {
    col& P = C(jp);
    merge(P);
    const std::vector<int> prow = active_cols(ip);
    R(ip).cols = prow;
    const float pscr = R(ip).nscreened;
    for (const entry& e : P.base) {
      if (e.row == ip) continue;
      R(e.row).nel -= 1;
      if (pscr > 0.0f) R(e.row).nscreened = std::min(static_cast<float>(res.ncol_dense), R(e.row).nscreened + pscr * eps_col_);
    }
    used_row_[static_cast<std::size_t>(ip)] = 1;
    used_col_[static_cast<std::size_t>(jp)] = 1;
    const float pivval = *find_in(P.base, ip);
    for (int c : prow)
      if (c != jp) update(ip, C(c), P, c, pivval);
    if (!reuse_) {
      for (int c : prow) {
        take(c);
        if (c != jp) put(c, 2, static_cast<float>(C(c).nel));
      }
    }
    screen(prow.data(), static_cast<int>(prow.size()), eps_col_, msize, res);
    P.base.clear();
    R(ip).cols.clear();
  }

  void screen(const int* list, int len, float thresh, int mat_size, result& res) {
    for (int k = 0; k < len; ++k) {
      if (res.ncol_dense >= o_.max_col_dense) return;
      const int j = list[k];
      if (ucol(j)) continue;
      col& c = C(j);
      const int cnt = c.nel;
      if (thresh >= static_cast<float>(cnt) / static_cast<float>(std::max(mat_size, 1))) continue;
      if (cnt <= 249 && thresh >= 0.0f) continue;
      res.iq[static_cast<std::size_t>(n_ - res.ncol_dense - 1)] = j;
      ++res.ncol_dense;
      merge(c);
      for (const entry& e : c.base) {
        if (urow(e.row)) continue;
        row& rw = R(e.row);
        rw.nel -= 1;
        rw.nscreened += 1.0f;
        if (rw.nel == 0) {
          used_row_[static_cast<std::size_t>(e.row)] = 1;
          res.ip[static_cast<std::size_t>(e.row - 1)] = m_ - res.nrow_dense;
          ++res.nrow_dense;
          rw.cols.clear();
        }
      }
      used_col_[static_cast<std::size_t>(j)] = 1;
      c.base.clear();
      c.aug.clear();
      c.has_aug = false;
      c.nel_aug = 0;
    }
  }
};

}  // namespace ordering_rendering
