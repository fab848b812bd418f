// The messages and listings of the block kernels MA50A, MA50B and MA50C, through the MA48 listings' writer.
#include "lu/ma50_messages.h"

#include <string>
#include <vector>

#include "lu/lu_common.h"

namespace ma50_messages {

namespace {

using ffmt::item;
using lu::i64;
using lu::v1;
using ma48_listings::write;

const char* const header_50a = " **** Error return from MA50A ****";
const char* const header_50b = " **** Error return from MA50B ****";
// Two of MA50B's returns have one trailing blank more, one a star less.
const char* const header_50b_blank = " **** Error return from MA50B **** ";
const char* const header_50b_short = " **** Error return from MA50B ***";
const char* const header_50c = " **** Error return from MA50C ****";

// A heading and the integers p(1..count), ten to a record from column TAB.
void int_list(i32 unit, const char* format, const char* heading, const i32* p_, i64 count) {
  v1<const i32> p(p_);
  // The formats follow the Fortran rules: when the integers outlast the format, a new record
  // starts at the inner parenthesis, so the heading is printed once. With COUNT = 12 and T10, ten
  // fields start at column 10 and two more follow on the next record.
  std::vector<item> v = {heading};
  for (i64 q = 1; q <= count; ++q) v.emplace_back(p[q]);
  write(unit, format, v);
}

// " Column" J and the (value, row) pairs of positions FROM..TO; PART is
// " of U" or " of L" for the columns of the factors, null for those of A.
void column_pairs(i32 unit, i32 j, const char* part, const float* a_, const i32* irn_, i64 from, i64 to) {
  v1<const float> a(a_);
  v1<const i32> irn(irn_);
  std::vector<item> v = {" Column", j};
  if (part) v.emplace_back(part);
  for (i64 q = from; q <= to; ++q) {
    v.emplace_back(a[q]);
    v.emplace_back(irn[q]);
  }
  // The heading fills 7 + 5 = 12 columns, or 17 with PART, so the pairs start at column 13 or 18,
  // three to a record. PART and its A descriptor must come and go together, or the later items
  // would meet the wrong fields.
  write(unit, part ? "(A,I5,A,(T18,3(1P,E12.4,I5)))" : "(A,I5,(T13,3(1P,E12.4,I5)))", v);
}

// The entries of column J of a matrix by columns (starts IPTR, the last
// column ending at NE), when it has any.
void matrix_column(i32 unit, i32 j, i32 n, i32 ne, const float* a, const i32* irn, const i32* iptr_) {
  v1<const i32> iptr(iptr_);
  // IPTR is read up to N only, hence NE as the last end. With starts 1, 4, 4 and NE = 6, column 1
  // is 1..3, column 2 is empty and column 3 is 4..6.
  const i64 from = iptr[j], to = j == n ? ne : iptr[j + 1] - 1;
  if (from <= to) column_pairs(unit, j, nullptr, a, irn, from, to);
}

// The columns of L and U, then the full part: its interchange record
// (IPIV_FORMAT) and each of its rows with the row's values.
void factor_listing(i32 unit, const factors& f, const char* ipiv_format) {
  v1<const i32> irnf(f.irnf), iptrl(f.iptrl), iptru(f.iptru);
  v1<const float> fact(f.fact);
  // The columns are packed end to end, each with its U part before its L part. With IPTRL(1) = 5,
  // IPTRU(2) = 7 and IPTRL(2) = 9, column 2 has U in 6..7 and L in 8..9. The test on J keeps
  // IPTRL(0) from being read.
  for (i32 j = 1; j <= f.n; ++j) {
    if (j > 1 && iptrl[j - 1] < iptru[j]) column_pairs(unit, j, " of U", f.fact, f.irnf, iptrl[j - 1] + 1, iptru[j]);
    if (iptru[j] < iptrl[j]) column_pairs(unit, j, " of L", f.fact, f.irnf, iptru[j] + 1, iptrl[j]);
  }
  write(unit, "(A)", {" Full part"});
  // Behind the last column, IRNF holds the MF row indices and then the NF interchange entries,
  // while FACT holds the values by columns with leading dimension MF.
  const i64 p = iptrl[f.n], mf = irnf[2], nf = f.n - f.np;
  std::vector<item> v;
  for (i64 q = 1; q <= nf; ++q) v.emplace_back(irnf[p + mf + q]);
  write(unit, ipiv_format, v);
  for (i64 i = 1; i <= mf; ++i) {
    std::vector<item> row = {irnf[p + i]};
    // Steps of MF pick one row out of the column storage: with MF = 3, row 2 of column 2 is at P +
    // 5.
    for (i64 j = 1; j <= nf; ++j) row.emplace_back(fact[p + (j - 1) * mf + i]);
    // The colon ends the output when the values run out, so a row of exactly six leaves no empty
    // record behind it.
    write(unit, "(I4,1P,6E12.4:/(4X,1P,6E12.4))", row);
  }
}

std::vector<item> reals(const float* x, i64 count) {
  std::vector<item> v;
  for (i64 q = 0; q < count; ++q) v.emplace_back(x[q]);
  return v;
}

}  // namespace

// Must be called while A, IRN and IQ still hold the matrix by columns, before the analysis turns
// them into work space. A listing unit of 0 or less prints nothing.
void ma50a_entry(const units& u, const ma50a_args& c) {
  if (u.list <= 0) return;
  v1<const float> cntl(c.cntl);
  v1<const i32> icntl(c.icntl);
  // The items are matched to the format by position alone, so a change to this list needs the same
  // change in the format below.
  std::vector<item> v = {" Entering MA50A with M =", c.m, " N =", c.n, " NE =", c.ne, " LA =", c.la, " CNTL ="};
  for (int q = 1; q <= 4; ++q) v.emplace_back(cntl[q]);
  v.emplace_back(" ICNTL =");
  for (int q = 1; q <= 7; ++q) v.emplace_back(icntl[q]);
  write(u.list, "(/2(A,I6),A,I8,A,I8/A,1P,4E10.2/A,7I4)", v);
  // Unless u.all() holds, column 1 alone is listed.
  const i32 last = c.n == 1 || u.all() ? c.n : 1;
  for (i32 j = 1; j <= last; ++j) matrix_column(u.list, j, c.n, c.ne, c.a, c.irn, c.iq);
  // IP and IFIRST carry input under this strategy only; otherwise their contents mean nothing on
  // entry.
  if (icntl[7] == 2) {
    int_list(u.list, "(A,(T10,10(I7)))", " IP = ", c.ip, c.m);
    int_list(u.list, "(A,(T10,10(I7)))", " IFIRST = ", c.ifirst, c.n);
  }
}

// One call writes both records, the slash in the format ending the first. The unit is not tested
// here, unlike in the listing routines.
void ma50a_no_pivot(const units& u) {
  write(u.warn, "(A/A)",
        {" Warning message from MA50A: no suitable diagonal pivot", " found, so switched to full matrix processing."});
}

// IQ is listed here as the column at each pivot position, no longer as the column starts that
// ma50a_entry reads.
void ma50a_exit(const units& u, i32 m, i32 n, i32 np, float rinfo, const i32* info_, const i32* ip, const i32* iq) {
  if (u.list <= 0) return;
  v1<const i32> info(info_);
  std::vector<item> v = {" Leaving MA50A with NP =", np, " RINFO =", rinfo, " INFO ="};
  for (int q = 1; q <= 7; ++q) v.emplace_back(info[q]);
  write(u.list, "(A,I6,A,F12.1/A,7I8)", v);
  if (!u.all()) return;
  int_list(u.list, "(A,(T6,10(I7)))", " IP = ", ip, m);
  int_list(u.list, "(A,(T6,10(I7)))", " IQ = ", iq, n);
}

// CODE selects which fields of the fault are read, so only those need to be set for it. A code
// without a case writes nothing. Where a format has room for more pairs than are given, output
// stops at the first field without an item.
void ma50a_error(const units& u, i32 code, const ma50a_fault& f) {
  if (u.lp <= 0) return;
  switch (code) {
    case -1: write(u.lp, "(/A/(2(A,I8)))", {header_50a, " M =", f.m, " N =", f.n}); break;
    case -2: write(u.lp, "(/A/(A,I10))", {header_50a, " NE =", f.ne}); break;
    case -3:
      write(u.lp, "(/A/A,I9,A,I9)", {header_50a, " LA  must be increased from", f.la, " to at least", f.info3});
      break;
    case -4:
      write(u.lp, "(/A/(3(A,I9)))", {header_50a, " Entry in row", f.row, " and column", f.col, " duplicated"});
      break;
    case -5:
      write(u.lp, "(/A/(3(A,I9)))",
            {header_50a, " Fault in component ", f.pivot, " of column permutation given in IFIRST"});
      break;
    case -6: write(u.lp, "(/A/(3(A,I9)))", {header_50a, " ICNTL(4) = ", f.icntl4}); break;
    default: break;
  }
}

void ma50b_entry(const units& u, const ma50b_args& c) {
  if (u.list <= 0) return;
  v1<const float> cntl(c.cntl);
  v1<const i32> icntl(c.icntl), iq(c.iq);
  std::vector<item> v = {" Entering MA50B with M =", c.m, " N =", c.n, " NE =", c.ne, " JOB =", c.job,
                         " LFACT =", c.lfact, " NP =", c.np, " CNTL ="};
  for (int q = 1; q <= 4; ++q) v.emplace_back(cntl[q]);
  v.emplace_back(" ICNTL =");
  for (int q = 1; q <= 7; ++q) v.emplace_back(icntl[q]);
  write(u.list, "(/2(A,I6),A,I8,A,I3/A,I8,A,I7/A,1P,4E10.2/A,7I8)", v);
  if (!u.all()) return;
  int_list(u.list, "(A,(T6,10(I7)))", " IP = ", c.ip, c.m);
  // A first entry of 0 or less means no column permutation, so the rest of IQ is not read and that
  // entry alone is shown.
  if (iq[1] > 0)
    int_list(u.list, "(A,(T6,10(I7)))", " IQ = ", c.iq, c.n);
  else
    int_list(u.list, "(A,(T6,I7))", " IQ = ", c.iq, 1);
  for (i32 j = 1; j <= c.n; ++j) matrix_column(u.list, j, c.n, c.ne, c.aa, c.irna, c.iptra);
}

// IRNF(2), the row count of the full part, is read even for the short listing, so the factors must
// be set up before the call.
void ma50b_exit(const units& u, const factors& f, i32 job, const i32* ip, const i32* info_, float rinfo) {
  if (u.list <= 0) return;
  v1<const i32> info(info_), irnf(f.irnf);
  write(u.list, "(A,I6,A,F12.1/A,I3,A,4I8)",
        {" Leaving MA50B with IRNF(2) =", irnf[2], " RINFO =", rinfo, " INFO(1) =", info[1], " INFO(4:7) =", info[4],
         info[5], info[6], info[7]});
  if (!u.all()) return;
  // JOB = 2 leaves the row order as it was, so IP is not repeated.
  if (job != 2) int_list(u.list, "(A,(T6,10(I7)))", " IP = ", ip, f.m);
  factor_listing(u.list, f, "(6I12)");
}

void ma50b_error(const units& u, i32 code, const ma50b_fault& f) {
  if (u.lp <= 0) return;
  switch (code) {
    case -1: write(u.lp, "(/A/A,I8,A,I8)", {header_50b, " M =", f.m, " N =", f.n}); break;
    case -2: write(u.lp, "(/A/A,I6)", {header_50b, " NE =", f.ne}); break;
    case -3:
      write(u.lp, "(/A/A,I7,A,I7)",
            {header_50b_blank, " LFACT must be increased from", f.lfact, " to at least", f.info4});
      break;
    case -4:
      write(u.lp, "(/A/(3(A,I9)))", {header_50b, " Entry in row", f.row, " and column", f.col, " duplicated"});
      break;
    case -5: write(u.lp, "(/A/A,I2)", {header_50b, " JOB =", f.job}); break;
    case -6:
      write(u.lp, "(/A/A,I1,A)",
            {header_50b_short, " Call with JOB=", f.job, " follows JOB=1 call in which entries were dropped"});
      break;
    case -7: write(u.lp, "(/A/A,I8,A,I8)", {header_50b, " NP =", f.np, " N =", f.n}); break;
    default:
      // The column is packed into the code as -(7+K): -8 gives column 1 and -12 gives column 5.
      // Codes of 0 or more fall through to here and write nothing.
      if (code <= -8)
        write(u.lp, "(/A/A,I6,A)",
              {header_50b_blank, " Small pivot found in column", -(static_cast<i64>(code) + 7),
               " of the permuted matrix."});
      break;
  }
}

void ma50c_error(const units& u, i32 m, i32 n) {
  write(u.lp, "(/A/2(A,I8))", {header_50c, " M =", m, " N =", n});
}

void ma50c_entry(const units& u, const factors& f, bool trans) {
  if (u.list <= 0) return;
  v1<const i32> irnf(f.irnf);
  // The logical wrapper gives TRANS an item for the L2 field, which prints T or F.
  write(u.list, "(/2(A,I6),A,I4,A,L2)",
        {" Entering MA50C with M=", f.m, " N =", f.n, " NP =", f.np, " TRANS =", item::logical(trans)});
  write(u.list, "(A,I5,A,I5)", {" Size of full submatrix", irnf[2], " by", f.n - f.np});
  if (u.all()) factor_listing(u.list, f, "((6I12))");
}

// The caller passes COUNT because the length of B depends on the direction of the solve: M for A x
// = b, N for the transposed system.
void ma50c_rhs(const units& u, i32 count, const float* b) {
  if (u.list <= 0 || !u.all()) return;
  std::vector<item> v = {" B ="};
  for (const item& x : reals(b, count)) v.push_back(x);
  // The heading is four characters wide, matching the 4X of later records, so the values line up
  // five to a record; the colon avoids an empty record after exactly five.
  write(u.list, "(A4,5F10.4:/(4X,5F10.4))", v);
}

void ma50c_exit(const units& u, i32 count, const float* x) {
  if (u.list <= 0 || !u.all()) return;
  std::vector<item> v = {" Leaving MA50C with X ="};
  for (const item& y : reals(x, count)) v.push_back(y);
  // Here the heading has a record to itself, and the values start on the next one.
  write(u.list, "(A/(4X,5F10.4))", v);
}

}  // namespace ma50_messages
