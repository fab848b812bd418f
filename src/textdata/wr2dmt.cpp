// Printed arrays as paged matrices (wr2dmt, wr2drs).
#include "textdata/wr2dmt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textdata/matrix_page.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view tag_wr2dmt = "WR2DMT";
constexpr std::string_view tag_wr2drs = "WR2DRS";
constexpr std::int32_t lrowlb = 17;  // row-label width
constexpr std::int32_t mmnc = 100;   // value columns of a block
constexpr std::int32_t mmval = 101;  // values of a printed row (columns and row total)

// Element name j (1-based) of set s, blank when the tables do not hold it.
std::string_view element_name(std::span<const char> stelst, std::span<const std::int32_t> elad,
                              std::span<const fixed_text::text<12>> stel, std::int32_t s, std::int64_t j) {
  (void)stelst;
  if (s < 1 || static_cast<std::size_t>(s) > elad.size()) return {};
  const std::int64_t p = static_cast<std::int64_t>(elad[static_cast<std::size_t>(s - 1)]) + j - 1;
  if (p < 1 || static_cast<std::size_t>(p) > stel.size()) return {};
  return stel[static_cast<std::size_t>(p - 1)].view();
}

bool names_known(std::span<const char> stelst, std::int32_t s) {
  return s >= 1 && static_cast<std::size_t>(s) <= stelst.size() && stelst[static_cast<std::size_t>(s - 1)] == 'k';
}

using kr_output::num;

// 4-byte integer sums wrap around as the 4-byte arithmetic does.
std::int32_t add_wrapping(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void wr2drs(krrun::field_ref rowst, std::int32_t rowint, std::int32_t stn1, std::int32_t eln1, bool usesei,
            std::int32_t /*mmnst*/, std::span<const char> stelst, std::span<const std::int32_t> elad,
            std::int64_t /*mmel*/, std::span<const fixed_text::text<12>> stel, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_wr2drs);
  if (rowint <= 0) {
    errmes.set("E-ROWINT problem");
    termination::error_stop(tag_wr2drs, errmes.view(), termination::prog_err_id);
    return;
  }
  std::string label(lrowlb, ' ');
  if (usesei && stn1 > 0 && eln1 == 0 && names_known(stelst, stn1)) {
    std::size_t last = 0;  // last column of the number
    if (rowint <= 999) {
      label.replace(1, 3, *ffmt::format_int(rowint, "I3"));
      last = 4;
    } else {
      const std::string digits = num(rowint);
      label.replace(1, digits.size(), digits);
      last = 1 + digits.size();
    }
    const std::string_view name = element_name(stelst, elad, stel, stn1, rowint);
    std::string field(static_cast<std::size_t>(lrowlb) - (last + 1), ' ');
    krptcs("l", name.substr(0, std::min<std::size_t>(12, name.size())), field, errmes);
    label.replace(last + 1, field.size(), field);
  } else {
    label.replace(5, 5, *ffmt::format_int(rowint, "I5"));
  }
  rowst.set(label);
}

namespace {

// The normalised controls, the page-check record and the layout of one
// matrix being printed, with the buffers of its printed rows.
struct matrix_print {
  wr2dmt_args& a;
  termination::status_ref errmes;
  char t = 'r';                    // "r", "i" or "d"
  std::int32_t e1 = 0, e2 = 0;     // last row and column printed
  std::int32_t caller_conten = 0;  // the totals code as the caller gave it
  std::int32_t conten = 0;         // the totals code used
  chknpg_args pc;
  std::int32_t ndec = 0, valwid = 0, colwid = 0, maxnc = 0, ncleft = 0;
  bool row_totals = false;
  std::vector<float> rbuf = std::vector<float>(mmval);
  std::vector<double> dbuf = std::vector<double>(mmval);
  std::vector<std::int32_t> ibuf = std::vector<std::int32_t>(mmval);
  std::string rowst = std::string(lrowlb, ' ');
  double mattot = 0;         // "r" and "d"
  std::int32_t imattot = 0;  // "i"

  float rval(std::int32_t r, std::int32_t c) const {
    return a.rarray[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.d1)];
  }
  std::int32_t ival(std::int32_t r, std::int32_t c) const {
    return a.iarray[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.id1)];
  }
  double dval(std::int32_t r, std::int32_t c) const {
    return a.doublearray[static_cast<std::size_t>(r - 1) +
                         static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.doubledim1)];
  }
  double value(std::int32_t r, std::int32_t c) const {
    return t == 'r' ? static_cast<double>(rval(r, c)) : t == 'd' ? dval(r, c) : ival(r, c);
  }
  // A row total, summed in the array's own precision; held as double (exact
  // for single-precision and 4-byte sums).
  double row_total(std::int32_t r) const {
    if (t == 'r') {
      float s = 0;
      for (std::int32_t c = a.s2; c <= e2; ++c) s += rval(r, c);
      return s;
    }
    if (t == 'd') {
      double s = 0;
      for (std::int32_t c = a.s2; c <= e2; ++c) s += dval(r, c);
      return s;
    }
    std::int32_t s = 0;
    for (std::int32_t c = a.s2; c <= e2; ++c) s = add_wrapping(s, ival(r, c));
    return s;
  }
  // Prints one line of values under a label.
  void print_values(std::string_view label, const std::vector<double>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      rbuf[k] = static_cast<float>(values[k]);
      dbuf[k] = values[k];
      ibuf[k] = static_cast<std::int32_t>(values[k]);
    }
    wr2d1r(std::string(1, t), a.lout, ndec, valwid, label, mmval, rbuf, ibuf, dbuf,
           static_cast<std::int32_t>(values.size()), errmes);
  }
  // Page state and the caller's totals code go back on every return.
  void write_back() {
    a.pgefmt[2] = pc.pgenum;
    a.pgefmt[4] = pc.curlin;
    a.cntfmt[0] = caller_conten;
    a.intflg = pc.intflg;
    a.intres = pc.intres;
    a.npfoot = pc.npfoot;
  }
  // The page check before row r; false when the user asked to finish.
  bool check(std::int32_t r) {
    pc.row = r;
    chknpg(pc, errmes);
    return pc.intres != 'f';
  }
};

// One block of columns: its columns, whether it holds the row-totals column
// (lastcl) or the row totals alone (sloop).
struct column_block {
  std::int32_t firstc = 0, lastc = 0, lastcl = 0, sloop = 0;
  bool has_total = false;
};

// The checks of the arguments; false when the run was stopped.
bool check_arguments(const wr2dmt_args& a, char t, std::int32_t e1, std::int32_t e2, termination::status_ref errmes) {
  using printed_matrix::stop_with_status;
  if (t != 'r' && t != 'i' && t != 'd') {
    stop_with_status(tag_wr2dmt, "E-Unexpected DTYPE: " + a.dtype, termination::prog_err_id, errmes);
    return false;
  }
  if (a.id2 < 1 || a.id1 < 1 || a.doubledim2 < 1 || a.doubledim1 < 1 || a.d2 < 1 || a.d1 < 1) {
    stop_with_status(tag_wr2dmt, "E - Array dimensions non positive", termination::user_err_id, errmes);
    return false;
  }
  if (a.n1 < 0 || a.n2 < 0) {
    stop_with_status(tag_wr2dmt, "E - Sub array dimensions non positive", termination::user_err_id, errmes);
    return false;
  }
  if (a.s1 < 1 || a.s2 < 1) {
    stop_with_status(tag_wr2dmt, "E - Start positions non positive", termination::user_err_id, errmes);
    return false;
  }
  // The printed rows and columns must lie in the declared array, and the
  // declared array in the storage passed.
  const auto outside = [&](std::int32_t dd1, std::int32_t dd2, std::size_t have) {
    return e1 > dd1 || e2 > dd2 || static_cast<std::int64_t>(dd1) * dd2 > static_cast<std::int64_t>(have);
  };
  if (t == 'r' && outside(a.d1, a.d2, a.rarray.size())) {
    stop_with_status(tag_wr2dmt, "E - End positions outside real array bounds", termination::prog_err_id, errmes);
    return false;
  }
  if (t == 'i' && outside(a.id1, a.id2, a.iarray.size())) {
    stop_with_status(tag_wr2dmt, "E - End positions outside integer array bounds", termination::prog_err_id, errmes);
    return false;
  }
  if (t == 'd' && outside(a.doubledim1, a.doubledim2, a.doublearray.size())) {
    kr_output::kr_to_out("t", 0, "E1=", num(e1), ", E2=", num(e2));
    kr_output::kr_to_out("t", 0, "DoubleDim1,2 = ", num(a.doubledim1), " ", num(a.doubledim2));
    stop_with_status(tag_wr2dmt, "E - End positions outside double prec array bounds", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// The control arrays brought into range; the totals code fitted to a single
// row or column.
void normalise_controls(matrix_print& m) {
  auto& a = m.a;
  a.outfmt[0] = 1;
  auto& pg = a.pgefmt;
  if (pg[0] <= 14) pg[0] = 15;
  if (pg[1] <= 39) pg[1] = 40;
  if (pg[2] < 0) pg[2] = 0;
  if (pg[3] < 0 || pg[3] > 3) pg[3] = 0;
  if (pg[4] < 0) pg[4] = 0;
  if (pg[4] > pg[0]) pg[4] = pg[0];
  if (pg[5] <= 1) pg[5] = 2;
  auto& cf = a.cntfmt;
  m.caller_conten = cf[0];
  if (cf[0] < 1 || cf[0] > 5) cf[0] = 1;
  if (cf[1] <= 0) cf[1] = 1;
  if (cf[2] <= 0) cf[2] = 1;
  cf[3] = 1;
  if (a.n1 == 1 && cf[0] == 1) cf[0] = 5;
  if (a.n1 == 1 && cf[0] == 4) cf[0] = 2;
  if (a.n2 == 1 && cf[0] == 1) cf[0] = 4;
  if (a.n2 == 1 && cf[0] == 5) cf[0] = 2;
  m.conten = cf[0];
  auto& vf = a.valfmt;
  if (vf[0] <= 2) vf[0] = 3;
  if (vf[1] < 0) vf[1] = 0;
  if (vf[2] != 1 && vf[2] != 2) vf[2] = 1;
  if (vf[3] < 0) vf[3] = 2;
  if (vf[4] != 0 && vf[4] != 1) vf[4] = 1;
}

// The page-check record: the page state, the templates and the numbering.
void setup_pages(matrix_print& m) {
  const auto& a = m.a;
  const auto& pg = a.pgefmt;
  auto& pc = m.pc;
  pc.luout = a.lout;
  pc.s1 = a.s1;
  pc.e1 = m.e1;
  pc.newpge = pg[3] == 1 || pg[3] == 3 ? 1 : 0;
  pc.curlin = pc.newpge == 1 ? 0 : pg[4];
  pc.chkpft = pc.newpge == 1 ? 0 : 1;
  pc.pgenum = pg[2];
  pc.pgewid = pg[1];
  pc.minlin = pg[5];
  pc.pgelen = pg[0] - a.npfoot - a.nphead - 2;
  pc.mphead = a.mphead;
  pc.nphead = a.nphead;
  pc.phead = a.phead;
  pc.mmhead = a.mmhead;
  pc.nmhead = a.nmhead;
  pc.mhead = a.mhead;
  pc.mpfoot = a.mpfoot;
  pc.npfoot = a.npfoot;
  pc.pfoot = a.pfoot;
  pc.conten = m.conten;
  pc.rowoff = a.cntfmt[1] - a.s1;
  pc.coloff = a.cntfmt[2] - a.s2;
  pc.intflg = a.intflg;
  pc.lfpfm = a.fpfm;
  pc.nemhst = a.nemhst;
}

// The widths, the columns of a block and the heading formats; false when
// a block would exceed the row buffer.
bool setup_layout(matrix_print& m) {
  auto& a = m.a;
  auto& pc = m.pc;
  m.ndec = a.valfmt[1];
  m.valwid = m.t == 'i' ? 11 : std::max({a.valfmt[0], 6, m.ndec + 6});
  m.colwid = m.valwid + 1;
  const std::int32_t lsp = (m.valwid - 3) / 2;
  const std::int32_t rsp = m.valwid - 3 - lsp;
  m.row_totals = m.conten == 1 || m.conten == 3 || m.conten == 5;
  m.maxnc = (a.pgefmt[1] - lrowlb) / m.colwid;
  m.maxnc = std::min(m.maxnc, m.row_totals ? a.n2 + 1 : a.n2);
  if (m.maxnc > mmnc) {
    incpar(m.maxnc, mmnc, "MMNC", m.errmes);
    a.cntfmt[0] = m.caller_conten;
    return false;
  }
  // A page narrower than one column still shows one column a block.
  m.maxnc = std::max(m.maxnc, 1);
  m.ncleft = m.conten == 1 || m.conten == 5 ? a.n2 % m.maxnc : 0;
  const auto heading = [&](std::int32_t n) {
    return "(2X,'COLUMN',9X," + num(n) + "(" + num(lsp) + "X,I4," + num(rsp) + "X),/,2X,'ROW')";
  };
  pc.fclnt = heading(m.maxnc);
  pc.fcln2 = heading(m.ncleft);
  pc.fclt = m.ncleft > 0 ? "(2X,'COLUMN',9X," + num(m.ncleft) + "(" + num(lsp) + "X,I4," + num(rsp) + "X)," +
                               num(lsp) + "X,'ROW',/,2X,'ROW',12X," + num(m.ncleft) + "(" + num(m.valwid) + "X,1X)," +
                               num(lsp) + "X,'TOTALS')"
                         : "(17X," + num(lsp) + "X,'ROW',/,2X,'ROW',12X," + num(lsp) + "X,'TOTALS')";
  pc.lfclnt = static_cast<std::int32_t>(pc.fclnt.size());
  pc.lfcln2 = static_cast<std::int32_t>(pc.fcln2.size());
  pc.lfclt = static_cast<std::int32_t>(pc.fclt.size());
  pc.ncleft = m.ncleft;
  std::int32_t ff = 12;
  krbnf1("ff", ff, m.errmes);
  pc.ffch = std::string(1, static_cast<char>(ff));
  return true;
}

// The first columns of the blocks.
std::vector<std::int32_t> block_starts(const matrix_print& m) {
  std::vector<std::int32_t> starts;
  if (m.conten == 3) {
    starts.push_back(m.a.s2);
  } else {
    for (std::int32_t s = m.a.s2; s <= (m.row_totals ? m.e2 + 1 : m.e2); s += m.maxnc) starts.push_back(s);
  }
  return starts;
}

// The block that starts at column start, told to the page check, with the
// element-name line of its columns.
column_block open_block(matrix_print& m, std::int32_t start) {
  const auto& a = m.a;
  auto& pc = m.pc;
  column_block b;
  b.firstc = start;
  b.lastc = start + m.maxnc - 1;
  if (b.lastc >= m.e2) {
    b.lastc = m.e2;
    if (m.ncleft > 0) b.lastcl = 1;
  }
  if (m.conten == 3 || ((m.conten == 1 || m.conten == 5) && start > m.e2)) {
    b.sloop = 1;
    b.firstc = 1;
    b.lastc = 1;
  }
  pc.firstc = b.firstc;
  pc.lastc = b.lastc;
  pc.lastcl = b.lastcl;
  pc.sloop = b.sloop;
  pc.chhead.clear();
  if (a.usesei && b.sloop == 0 && a.stn2 > 0 && a.eln2 == 0 && names_known(a.stelst, a.stn2)) {
    const bool named_rows = a.stn1 > 0 && a.eln1 == 0 && names_known(a.stelst, a.stn1);
    std::string colch = fixed_text::pad(named_rows ? " No. Name" : " No.", lrowlb);
    for (std::int32_t j = b.firstc; j <= b.lastc; ++j) {
      const std::string_view name = element_name(a.stelst, a.elad, a.stel, a.stn2, j + pc.coloff);
      std::string field(static_cast<std::size_t>(m.colwid), ' ');
      krptcs("c", name.substr(0, std::min<std::size_t>(12, name.size())), field, m.errmes);
      colch += field;
    }
    pc.chhead = fixed_text::pad(colch, 200);
  }
  const bool totals_column = b.lastcl == 1 && m.ncleft > 0 && (m.conten == 1 || m.conten == 5);
  b.has_total = totals_column || b.sloop == 1;
  return b;
}

// The values row r shows in block b.
std::vector<double> row_values(const matrix_print& m, const column_block& b, std::int32_t r) {
  std::vector<double> v;
  if (b.sloop == 0) {
    for (std::int32_t c = b.firstc; c <= b.lastc; ++c) v.push_back(m.value(r, c));
  }
  if (b.has_total) v.push_back(m.row_total(r));
  return v;
}

void write_row(matrix_print& m, const column_block& b, std::int32_t r) {
  const auto& a = m.a;
  wr2drs(m.rowst, r + m.pc.rowoff, a.stn1, a.eln1, a.usesei, a.mmnst, a.stelst, a.elad, a.mmel, a.stel, m.errmes);
  m.print_values(m.rowst, row_values(m, b, r));
  m.pc.curlin += 1;
}

// The rows written last and skipped since as identical to it.
struct identical_rows {
  std::int32_t lastwritten = 0, skipped = 0;
};

// The skipped rows, reported in one line or written out; false when the
// user asked to finish.
bool flush_identical(matrix_print& m, const column_block& b, identical_rows& run) {
  if (run.skipped == 0) return true;
  if (run.skipped >= m.a.valfmt[3]) {
    kr_output::kr_to_out("u", m.a.lout, "                      NEXT ", num(run.skipped), " ROWS ARE IDENTICAL WITH ROW ",
                         num(static_cast<std::int64_t>(run.lastwritten) + m.pc.rowoff), ".");
    m.pc.curlin += 1;
  } else {
    for (std::int32_t k = 1; k <= run.skipped; ++k) {
      if (k > 1) {
        if (!m.check(run.lastwritten + k)) return false;
        if (m.pc.newpge == 1) m.pc.newpge = 0;
      }
      write_row(m, b, run.lastwritten + k);
    }
  }
  run.skipped = 0;
  return true;
}

// The rows of a block, each after its page check; runs of identical rows
// left out. False when the user asked to finish.
bool print_rows(matrix_print& m, const column_block& b) {
  const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
    // The totals column is compared first; NaN is never equal.
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (!(x[k] == y[k])) return false;
    }
    return true;
  };
  identical_rows run;
  std::vector<double> previous;
  for (std::int32_t r = m.a.s1; r <= m.e1; ++r) {
    if (!m.check(r)) return false;
    const bool forced = r == m.a.s1 || m.pc.newpge == 1;
    if (m.pc.newpge == 1) m.pc.newpge = 0;
    std::vector<double> current = row_values(m, b, r);
    if (!forced && m.a.valfmt[3] != 0 && same(current, previous)) {
      ++run.skipped;
    } else {
      if (!flush_identical(m, b, run)) return false;
      write_row(m, b, r);
      run.lastwritten = r;
    }
    previous = std::move(current);
  }
  // Identical rows at the end of the matrix.
  return flush_identical(m, b, run);
}

// The totals under a block: the matrix total under a block of row totals,
// else the column totals (and the matrix total under the row totals).
void print_totals(matrix_print& m, const column_block& b) {
  if (m.conten == 2 || m.conten == 5) return;
  const auto& a = m.a;
  const char t = m.t;
  if (b.sloop == 1) {
    if (m.conten == 3) {
      m.mattot = 0;
      m.imattot = 0;
      for (std::int32_t r = a.s1; r <= m.e1; ++r) {
        if (t == 'i') {
          m.imattot = add_wrapping(m.imattot, static_cast<std::int32_t>(m.row_total(r)));
        } else {
          m.mattot += m.row_total(r);
        }
      }
    }
    kr_output::kr_to_out_1("u", a.lout, "   MATRIX");
    m.print_values(fixed_text::pad("   TOTAL", lrowlb), {t == 'i' ? static_cast<double>(m.imattot) : m.mattot});
  } else {
    std::vector<double> totals;
    for (std::int32_t c = b.firstc; c <= b.lastc; ++c) {
      if (t == 'i') {
        std::int32_t s = 0;
        for (std::int32_t r = a.s1; r <= m.e1; ++r) s = add_wrapping(s, m.ival(r, c));
        m.imattot = add_wrapping(m.imattot, s);
        totals.push_back(s);
      } else {
        double s = 0;
        for (std::int32_t r = a.s1; r <= m.e1; ++r) s += m.value(r, c);
        m.mattot += s;
        totals.push_back(s);
      }
    }
    if (b.lastcl == 1) totals.push_back(t == 'i' ? static_cast<double>(m.imattot) : m.mattot);
    kr_output::kr_to_out_1("u", a.lout, "   COLUMN");
    m.print_values(fixed_text::pad("   TOTALS", lrowlb), totals);
  }
  m.pc.curlin += 3;
}

}  // namespace

namespace printed_matrix {

void stop_with_status(std::string_view tag, std::string_view text, int type, termination::status_ref errmes) {
  errmes.set(text);
  termination::error_stop(tag, errmes.view(), type);
}

void stop_with_result(std::string_view tag, std::string& result, std::string_view text,
                      termination::status_ref errmes) {
  result = fixed_text::pad(text, result.size());
  stop_with_status(tag, fixed_text::trim_right(result), termination::user_err_id, errmes);
}

void zero_dimension_note(std::int32_t lout) {
  kr_output::kr_to_out_1("u", lout, R"(\\n\\n This array has a zero dimension and hence contains no data.\\n)");
}

}  // namespace printed_matrix

void wr2dmt(wr2dmt_args& a, termination::status_ref errmes) {
  const char t = a.dtype.empty() ? ' ' : a.dtype.front();
  const std::int32_t e1 = a.s1 + a.n1 - 1;
  const std::int32_t e2 = a.s2 + a.n2 - 1;
  if (!check_arguments(a, t, e1, e2, errmes)) return;
  if (a.n1 == 0 || a.n2 == 0) {
    printed_matrix::zero_dimension_note(a.lout);
    return;
  }
  matrix_print m{.a = a, .errmes = errmes, .t = t, .e1 = e1, .e2 = e2};
  normalise_controls(m);
  setup_pages(m);
  if (m.pc.pgelen < m.pc.minlin + a.nmhead) {
    a.cntfmt[0] = m.caller_conten;
    printed_matrix::stop_with_result(tag_wr2dmt, a.result, "E-Page length too small", errmes);
    return;
  }
  if (!setup_layout(m)) return;
  for (const std::int32_t start : block_starts(m)) {
    const column_block b = open_block(m, start);
    if (!print_rows(m, b)) {
      m.write_back();
      return;
    }
    print_totals(m, b);
  }
  if (a.pgefmt[3] == 2 || a.pgefmt[3] == 3) {
    m.pc.newpge = 2;
    m.pc.row = e1;
    chknpg(m.pc, errmes);
  }
  m.write_back();
}
