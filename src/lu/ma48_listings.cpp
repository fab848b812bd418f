// The MA48 drivers' messages and listings on their units, each a formatted write by its format text.
#include "lu/ma48_listings.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "base/termination.h"
#include "fileio/fio.h"
#include "lu/lu_common.h"

namespace ma48_listings {

namespace {

using ffmt::item;
using lu::i64;
using lu::v1;

// The integers p(first..first+count-1) as items.
std::vector<item> ints(v1<const i32> p, i64 first, i64 count) {
  // A negative count gives an empty list: the loop does not run, and the clamp to 0 stops the cast
  // to size_t from turning it into a huge reservation.
  std::vector<item> v;
  v.reserve(static_cast<std::size_t>(std::max<i64>(count, 0)));
  for (i64 q = first; q < first + count; ++q) v.emplace_back(p[q]);
  return v;
}

// At level 3 an array shows its first ten elements.
i64 shown(const units& u, i64 count, i64 limit = 10) { return u.all() ? count : std::min(count, limit); }

// The text goes in as a data item under (A), so quotes, slashes or parentheses in it are printed
// and not read as format.
void heading(i32 unit, std::string_view text) { write(unit, "(A)", {text}); }

// One array under its heading format.
void int_array(const units& u, std::string_view format, v1<const i32> p, i64 first, i64 count) {
  // The length is cut by shown, so callers pass the full length of the stretch whatever the print
  // level.
  write(u.list, format, ints(p, first, shown(u, count)));
}

// A column of the permuted matrix: its row indices, or (value, row) pairs.
void column_line(i32 unit, i32 j, v1<const i32> irn, const float* a, i64 from, i64 to) {
  // FROM and TO are 1-based and inclusive. IRN is a 1-based view while A is a plain pointer, hence
  // a[q - 1] beside irn[q]. A null A selects the format for indices alone; the item list and the
  // format must change together.
  std::vector<item> v = {" Column", j};
  for (i64 q = from; q <= to; ++q) {
    if (a) v.emplace_back(a[q - 1]);
    v.emplace_back(irn[q]);
  }
  write(unit, a ? "(A,I5,(T13,3(1PE12.4,I5)))" : "(A,I5,(T13,10I6))", v);
}

// The permuted matrix by blocks: the diagonal-block part of each column, block
// by block, then the columns with off-diagonal entries.
void by_blocks(const units& u, const keep_layout& L, v1<const i32> keep, v1<const i32> irn, const float* a) {
  // Needs IPTRD, IPTRO and the block table of KEEP to be set. IRN, and A when given, must already
  // be in permuted order, because the pointers index them directly.
  if (!u.all()) heading(u.list, " Only first column of up to 10 blocks printed");
  heading(u.list, " Diagonal blocks");
  // The KBLOCK word of block 1 holds the number of blocks, not a position.
  const i32 nb = keep[L.kblock + 3];
  i32 j1 = 1;
  for (i32 jb = 1; jb <= nb; ++jb) {
    // Blocks cover consecutive columns, so their bounds come from adding up the orders. Orders 3
    // and 2 give columns 1 to 3 and 4 to 5; at level 3 only columns 1 and 4 are listed.
    const i32 j2 = j1 + keep[L.nblock + 3 * jb] - 1;
    if (u.all() || jb <= 10) {
      write(u.list, "(A,I6)", {" Block", jb});
      const i32 last = u.all() ? j2 : std::min(j1, j2);
      for (i32 j = j1; j <= last; ++j)
        column_line(u.list, j, irn, a, keep[L.iptrd + j], keep[L.iptrd + j + 1] - 1);
    }
    // This must also happen for blocks that are not printed, since the next block's first column
    // depends on it.
    j1 = j2 + 1;
  }
  // The end pointer equals the first one when no column has off-diagonal entries, and the heading
  // is then left out as well.
  if (keep[L.iptro + L.n + 1] <= keep[L.iptro + 1]) return;
  heading(u.list, " Off-diagonal entries");
  i32 listed = 0;
  for (i32 j = 1; j <= L.n; ++j) {
    const i32 from = keep[L.iptro + j], to = keep[L.iptro + j + 1] - 1;
    if (to < from) continue;
    // Empty columns were passed over above, so the limit of ten counts columns really printed. At
    // level 4 the count is not even advanced.
    if (!u.all() && ++listed > 10) break;
    column_line(u.list, j, irn, a, from, to);
  }
}

void permutations(const units& u, const keep_layout& L, v1<const i32> keep, std::string_view columns_format) {
  // KEEP(1..M) is the row order and KEEP(M+1..M+N) the column order. The caller supplies the
  // column format because the text pieces differ between the analysis and the other listings.
  int_array(u, "(' Positions of original rows in the permuted matrix'                / (10I6))", keep, 1, L.m);
  int_array(u, columns_format, keep, L.m + 1, L.n);
}

// One value per block from the stretch at OFFSET (stride 3).
void block_words(const units& u, const keep_layout& L, std::string_view format, v1<const i32> keep, i32 offset) {
  // The three block records are interleaved, so ints, which reads consecutive words, cannot serve
  // here. With M = N = 4 the NBLOCK offset is 24 and the words of blocks 1, 2 and 3 are KEEP(27),
  // KEEP(30) and KEEP(33).
  const i32 nb = keep[L.kblock + 3];
  std::vector<item> v;
  for (i32 jb = 1; jb <= shown(u, nb); ++jb) v.emplace_back(keep[offset + 3 * jb]);
  write(u.list, format, v);
}

// The factors of every non-triangular block, from its start in the factor
// area (the positions after the permuted matrix): the U and L parts of its
// columns (at level 3 those of its first column), then its full part.
void factors(const units& u, const keep_layout& L, v1<const i32> keep, const float* a, v1<const i32> irn) {
  // Reads the layout left by the factorisation, so KBLOCK, IPTRL and IPTRU must be set as well as
  // the permuted matrix. Positions inside a block count from that block's own start.
  heading(u.list, " Factorized matrix by blocks");
  const i32 nb = keep[L.kblock + 3];
  // KEEP(KBLOCK), without a block index, is the word just before the block table: KBLOCK = IPTRO +
  // N + 1, the end pointer of the off-diagonal part. One less is the number of entries in the
  // permuted matrix, after which the factors begin.
  const i64 newne = static_cast<i64>(keep[L.kblock]) - 1;
  i32 j1 = 1;
  for (i32 jb = 1; jb <= nb; ++jb) {
    const i32 nc = keep[L.nblock + 3 * jb];
    const i32 first = j1;
    // Advanced before the tests below, so that a skipped block still moves the column numbering
    // on.
    j1 += nc;
    // The word of block 1 holds the number of blocks: its factors start the area.
    const i32 start = jb == 1 ? 1 : keep[L.kblock + 3 * jb];
    // A negative MBLOCK marks a triangular block, which has no factors to list; a start of 0 or
    // below is passed over too.
    if (start <= 0 || keep[L.mblock + 3 * jb] < 0) continue;
    if (!u.all() && jb > 10) break;
    write(u.list, "(A,I6)", {" Block", jb});
    // With 30 matrix entries and a start of 11, base is 40 and the block's first factor position
    // is A(41).
    const i64 base = newne + start - 1;  // FACT(q) is A(base+q), IRNF(q) is IRN(base+q)
    auto pairs = [&](i32 j, const char* part, i64 from, i64 to) {
      std::vector<item> v = {" Column", j, part};
      for (i64 q = from; q <= to; ++q) {
        v.emplace_back(a[base + q - 1]);
        v.emplace_back(irn[base + q]);
      }
      write(u.list, "(A,I5,A,(T18,3(1PE12.4,I5)))", v);
    };
    // These views are shifted to the block, so index jj means its jj-th column, which is column
    // first + jj - 1 of the permuted matrix.
    v1<const i32> iptrl = keep.at(L.iptrl + first), iptru = keep.at(L.iptru + first);
    const i32 last = u.all() ? nc : 1;
    for (i32 jj = 1; jj <= last; ++jj) {
      // Columns are stored one after another, U part then L part, and each pointer holds the last
      // position of its part. With IPTRL(1) = 6, IPTRU(2) = 8 and IPTRL(2) = 11, column 2 has U in
      // 7 to 8 and L in 9 to 11. Column 1 has no U part, and the jj > 1 test keeps iptrl[0], a
      // word of another column or stretch, from being read.
      if (jj > 1 && iptrl[jj - 1] < iptru[jj]) pairs(first + jj - 1, " of U", iptrl[jj - 1] + 1, iptru[jj]);
      if (iptru[jj] < iptrl[jj]) pairs(first + jj - 1, " of L", iptru[jj] + 1, iptrl[jj]);
    }
    // MBLOCK gives the number of pivots taken in packed form, leaving nf columns for the full
    // part; its row count mf is the second integer of the block's factor area. The 64-bit types
    // keep mf * nf below from overflowing.
    const i64 np = keep[L.mblock + 3 * jb], nf = nc - np, mf = irn[base + 2];
    // The full part follows the last packed column. Integers and reals both start at p + 1 but
    // differ in length: with p = 20, mf = 3 and nf = 2 the row indices are at 21 to 23, the
    // pivoting data at 24 to 25 and the reals at 21 to 26.
    const i64 p = iptrl[nc];
    if (mf > 0 && nf > 0) {
      heading(u.list, " Full block");
      heading(u.list, " Row indices");
      write(u.list, "(10I6)", ints(irn, base + p + 1, shown(u, mf)));
      heading(u.list, " Column pivoting information");
      write(u.list, "(10I6)", ints(irn, base + p + mf + 1, shown(u, nf)));
      heading(u.list, " Reals by columns");
      std::vector<item> v;
      for (i64 q = 1; q <= shown(u, mf * nf); ++q) v.emplace_back(a[base + p + q - 1]);
      write(u.list, "(1P,5E12.4)", v);
    }
  }
}

}  // namespace

void write(i32 unit, std::string_view format, const std::vector<ffmt::item>& items) {
  if (unit <= 0) return;
  const std::vector<std::string> recs = ffmt::write_records(format, items);
  // Unit 6 goes to standard output only while the file layer has not opened it; once opened, it is
  // written like the other units.
  if (unit == 6 && !fio::is_open(unit)) {
    for (const std::string& r : recs) std::cout << r << '\n';
    return;
  }
  // Text for a unit that is not open is dropped silently, unlike a write that fails, which stops
  // the run.
  if (!fio::is_open(unit)) return;
  for (const std::string& r : recs) {
    if (fio::write_line(unit, r) != 0) {
      // A failed formatted write ends the run.
      termination::immediate_stop("Error writing to unit " + std::to_string(unit) + ": " + fio::last_message(unit), 2);
    }
  }
}

units units_of(const i32* icntl_) {
  // The view makes the indices match the ICNTL numbering. The levels nest: ICNTL(1:3) = 6, 0, 3
  // gives errors on unit 6 but neither warnings nor listings, because ICNTL(2) is not positive.
  v1<const i32> icntl(icntl_);
  units u;
  u.level = icntl[3];
  if (u.level >= 1 && icntl[1] > 0) u.lp = icntl[1];
  if (u.level >= 2 && icntl[2] > 0) u.warn = icntl[2];
  if (u.level >= 3 && icntl[2] > 0) u.list = icntl[2];
  return u;
}

keep_layout::keep_layout(i32 m_, i32 n_) : m(m_), n(n_) {
  // Each name is the offset before its stretch, so word j is at name + j. IPTRD and IPTRO have N +
  // 1 words each. For M = N = 4 the offsets are 8, 12, 16 and 21, IPTRO ends at KEEP(26), and
  // NBLOCK, MBLOCK and KBLOCK of block 1 are KEEP(27), KEEP(28) and KEEP(29). The analysis
  // computes the same offsets for itself, so both places must agree.
  iptrl = m + n;
  iptru = iptrl + n;
  iptrd = iptru + n;
  iptro = iptrd + n + 1;
  nblock = iptro + n - 1;
  mblock = nblock + 1;
  kblock = nblock + 2;
}

void ma48a_entry(const units& u, bool adapted, const call_args& c, const i32* iw_) {
  if (u.list <= 0) return;
  const i32 m = c.m, n = c.n, ne = c.ne, job = c.job, la = c.la;
  const float* const a = c.a;
  const float* const cntl_ = c.cntl;
  const i32 *const icntl_ = c.icntl, *const irn_ = c.irn, *const jcn_ = c.jcn, *const keep_ = c.keep;
  v1<const float> cntl(cntl_);
  v1<const i32> icntl(icntl_), irn(irn_), jcn(jcn_), keep(keep_), iw(iw_);
  write(u.list, "(/A/A,I7,A,I6,A,I7,A,I2,A,I7/A,1P,4E12.4/A,4I8/A,3I8)",
        {" Entering MA48A with", " M =", m, "     N =", n, "     NE =", ne, "     JOB =", job, "     LA =", la,
         " CNTL (1:4) =", cntl[1], cntl[2], cntl[3], cntl[4], " ICNTL(1:4) = ", icntl[1], icntl[2], icntl[3],
         icntl[4], adapted ? " ICNTL(6:8) = " : " ICNTL(6:8)attempt_reuse = ", icntl[6], icntl[7], icntl[8]});
  std::vector<item> e;
  // The limit is nine here, not ten, because the format puts three entries on a record.
  for (i64 k = 1; k <= shown(u, ne, 9); ++k) {
    e.emplace_back(a[k - 1]);
    e.emplace_back(irn[k]);
    e.emplace_back(jcn[k]);
  }
  write(u.list, "(' Entries:'/3 (1PE12.4,2I6))", e);
  // Only JOB = 2 takes the orders from the caller; otherwise KEEP has not been filled yet when the
  // analysis calls this.
  if (job == 2) {
    heading(u.list, " Permutations input (JOB=2)");
    int_array(u, "(' Positions of original rows in the permuted matrix'/ (10I6))", keep, 1, m);
    int_array(u, "(' Positions of columns of permuted matrix in original matrix '/ (10I6))", keep, m + 1, n);
  }
  if (icntl[8] != 0) {
    write(u.list, "(A,I6)", {" Value of IW entries on call with ICNTL(8) =", icntl[8]});
    int_array(u, "(10I6)", iw, 1, n);
  }
}

void ma48a_exit(const units& u, const call_args& c, const i32* info_, float rinfo) {
  if (u.list <= 0) return;
  const i32 m = c.m, n = c.n, ne = c.ne;
  const i32 *const icntl_ = c.icntl, *const irn_ = c.irn, *const jcn_ = c.jcn, *const keep_ = c.keep;
  v1<const i32> icntl(icntl_), info(info_), irn(irn_), jcn(jcn_), keep(keep_);
  const keep_layout L(m, n);
  std::vector<item> v = {" Leaving MA48A with", " INFO  ="};
  for (i32 q = 1; q <= 12; ++q) v.emplace_back(info[q]);
  v.emplace_back(" RINFO =");
  v.emplace_back(rinfo);
  write(u.list, "(/A/A,I5,11I6/A,F12.1)", v);
  heading(u.list, " Permuted matrix by blocks (IRN)");
  // The null value array makes by_blocks list row indices only; the analysis does not pass its
  // values here.
  by_blocks(u, L, keep, irn, nullptr);
  // JCN is now a map from each input entry to its place in the permuted matrix. If duplicates were
  // found, JCN(1) has already been negated and shows as such.
  int_array(u, "(' JCN (MAP) ='/ (6X,10I6))", jcn, 1, ne);
  heading(u.list, " Contents of KEEP array");
  permutations(u, L, keep, "(' Positions of columns of permuted matrix in original matrix '/ (10I6))");
  heading(u.list, " Pointer information from KEEP");
  int_array(u, "(' IPTRD ='/ (8X,10I6))", keep, L.iptrd + 1, n + 1);
  int_array(u, "(' IPTRO ='/ (8X,10I6))", keep, L.iptro + 1, n + 1);
  heading(u.list, " Block structure information from KEEP");
  block_words(u, L, "(' NBLOCK (order blocks) ='/ (8X,10I6))", keep, L.nblock);
  block_words(u, L, "(' MBLOCK (triangular flag and number packed rows) ='                / (8X,10I6))", keep,
              L.mblock);
  if (icntl[8] != 0)
    int_array(u, "(' LBLOCK (number of changed columns) ='/ (8X,10I6))", keep, L.lblock(keep_) + 1, L.nb(keep_));
}

void ma48b_entry(const units& u, const call_args& c) {
  if (u.list <= 0) return;
  const i32 m = c.m, n = c.n, ne = c.ne, job = c.job, la = c.la;
  const float* const a = c.a;
  const float* const cntl_ = c.cntl;
  const i32 *const icntl_ = c.icntl, *const irn_ = c.irn, *const jcn_ = c.jcn, *const keep_ = c.keep;
  v1<const float> cntl(cntl_);
  v1<const i32> icntl(icntl_), irn(irn_), jcn(jcn_), keep(keep_);
  const keep_layout L(m, n);
  write(u.list, "(/A/3(A,I8),A,I2,A,I8/A,1P,3E12.4/A,3I8/A,I8/A,I8)",
        {" Entering MA48B with", " M =", m, "     N =", n, "     NE =", ne, "     JOB =", job, "     LA =", la,
         " CNTL (2:4) =", cntl[2], cntl[3], cntl[4], " ICNTL(1:3) =", icntl[1], icntl[2], icntl[3],
         " ICNTL(5)   =", icntl[5], " ICNTL(8)   =", icntl[8]});
  std::vector<item> v;
  for (i64 k = 1; k <= shown(u, ne); ++k) v.emplace_back(a[k - 1]);
  write(u.list, "(' A ='/ (4X,1P,5E12.4))", v);
  heading(u.list, " Indices for permuted matrix by blocks");
  by_blocks(u, L, keep, irn, nullptr);
  int_array(u, "(' JCN (MAP) ='/ (6X,10I6))", jcn, 1, ne);
  heading(u.list, " Contents of KEEP array");
  permutations(u, L, keep, "(' Positions of columns of permuted matrix ','in or','ig','inal matrix '/ (10I6))");
  heading(u.list, " Pointer information from KEEP");
  int_array(u, "(' IPTRD ='/ (8X,10I6))", keep, L.iptrd + 1, n + 1);
  int_array(u, "(' IPTRO ='/ (8X,10I6))", keep, L.iptro + 1, n + 1);
  // After the analysis these stretches hold only scratch pointers from its final step, so they are
  // listed only when an earlier factorisation should have filled them.
  if (job > 1) {
    int_array(u, "(' IPTRL ='/ (8X,10I6))", keep, L.iptrl + 1, n);
    int_array(u, "(' IPTRU ='/ (8X,10I6))", keep, L.iptru + 1, n);
  }
  heading(u.list, " Block structure information from KEEP");
  block_words(u, L, "(' NBLOCK (order blocks) ='/ (8X,10I6))", keep, L.nblock);
  block_words(u, L, "(' MBLOCK (triangular flag and number packed rows) ='                / (8X,10I6))", keep,
              L.mblock);
  if (job > 1) {
    block_words(u, L, "(' KBLOCK (position of beginning of block) ='/                (8X,10I6))", keep, L.kblock);
    if (icntl[8] != 0)
      int_array(u, "(' LBLOCK (number of changed columns) ='/ (8X,10I6))", keep, L.lblock(keep_) + 1, L.nb(keep_));
  }
}

void ma48b_exit(const units& u, i32 m, i32 n, i32 job, const i32* info_, float rinfo, const float* a,
                const i32* irn_, const i32* keep_) {
  if (u.list <= 0) return;
  v1<const i32> info(info_), irn(irn_), keep(keep_);
  const keep_layout L(m, n);
  write(u.list, "(/A/A,I6/A,3I6/A,F12.1)",
        {" Leaving MA48B with", " INFO(1)   = ", info[1], " INFO(4:6) = ", info[4], info[5], info[6],
         " RINFO     =", rinfo});
  heading(u.list, " Permuted matrix by blocks");
  // The values are passed this time, so each column shows pairs of value and row.
  by_blocks(u, L, keep, irn, a);
  factors(u, L, keep, a, irn);
  if (job == 1 || job == 3) {
    heading(u.list, " Contents of KEEP array");
    permutations(u, L, keep, "(' Positions of columns of permuted matrix ','in or','ig','inal matrix '/ (10I6))");
    heading(u.list, " Pointer information from KEEP");
    int_array(u, "(' IPTRL ='/ (8X,10I6))", keep, L.iptrl + 1, n);
    int_array(u, "(' IPTRU ='/ (8X,10I6))", keep, L.iptru + 1, n);
    heading(u.list, " Block structure information from KEEP");
    block_words(u, L, "(' KBLOCK (position of beginning of block) ='/                (8X,10I6))", keep, L.kblock);
  }
}

void ma48c_entry(const units& u, const call_args& c, bool trans, const float* rhs) {
  if (u.list <= 0) return;
  const i32 m = c.m, n = c.n, job = c.job, la = c.la;
  const float* const a = c.a;
  const float* const cntl_ = c.cntl;
  const i32 *const icntl_ = c.icntl, *const irn_ = c.irn, *const keep_ = c.keep;
  v1<const float> cntl(cntl_);
  v1<const i32> icntl(icntl_), irn(irn_), keep(keep_);
  const keep_layout L(m, n);
  write(u.list, "(/A/3(A,I8),A,I2/A,L2,A,I7/A,1PE12.4/A,3I6,2(/A,I6))",
        {" Entering MA48C with", " M =", m, "     N =", n, "     LA =", la, "      JOB =", job, "   TRANS =",
         item::logical(trans), "      No. of blocks =", keep[L.kblock + 3], "   CNTL(5)    = ", cntl[5],
         "   ICNTL(1:3) = ", icntl[1], icntl[2], icntl[3], "   ICNTL(5)   = ", icntl[5], "   ICNTL(9)   = ", icntl[9]});
  heading(u.list, " Permuted matrix by blocks");
  by_blocks(u, L, keep, irn, a);
  factors(u, L, keep, a, irn);
  heading(u.list, " Contents of KEEP array");
  permutations(u, L, keep, "(' Positions of columns of permuted matrix ','in or','ig','inal matrix '/ (10I6))");
  heading(u.list, " Pointer information from KEEP");
  int_array(u, "(' IPTRD ='/ (8X,10I6))", keep, L.iptrd + 1, n + 1);
  int_array(u, "(' IPTRO ='/ (8X,10I6))", keep, L.iptro + 1, n + 1);
  int_array(u, "(' IPTRL ='/ (8X,10I6))", keep, L.iptrl + 1, n);
  int_array(u, "(' IPTRU ='/ (8X,10I6))", keep, L.iptru + 1, n);
  heading(u.list, " Block structure information from KEEP");
  block_words(u, L, "(' NBLOCK (order blocks) ='/ (8X,10I6))", keep, L.nblock);
  block_words(u, L, "(' MBLOCK (triangular flag and number packed rows) ='                / (8X,10I6))", keep,
              L.mblock);
  block_words(u, L, "(' KBLOCK (position of beginning of block) ='/                (8X,10I6))", keep, L.kblock);
  std::vector<item> v;
  // The right-hand side has one element per equation: M of them, or N for the transposed system.
  for (i64 i = 1; i <= shown(u, trans ? n : m); ++i) v.emplace_back(rhs[i - 1]);
  write(u.list, "(' RHS =  ',1P,5E12.4/ (8X,5E12.4))", v);
}

void ma48c_exit(const units& u, i32 nvar, i32 job, const i32* info, const float* error, const float* x) {
  if (u.list <= 0) return;
  // INFO and ERROR are plain pointers in this function, so info[0] is INFO(1).
  write(u.list, "(/A,I6)", {" Leaving MA48C with INFO(1) =", info[0]});
  if (job > 1 && error) {
    std::vector<item> v = {error[0], error[1]};
    // The third estimate is printed only for JOB = 4, and not when INFO(1) is -9.
    if (job == 4 && info[0] != -9) v.emplace_back(error[2]);
    write(u.list, "(' ERROR =',1P,3E12.4)", v);
  }
  std::vector<item> v;
  for (i64 i = 1; i <= shown(u, nvar); ++i) v.emplace_back(x[i - 1]);
  write(u.list, "(' X =    ',1P,5E12.4:/ (8X,5E12.4))", v);
}

}  // namespace ma48_listings
