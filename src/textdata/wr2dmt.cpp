// Printed arrays as paged matrices (wr2dmt, wr2drs).
#include "textdata/wr2dmt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/fortran_format.h"
#include "base/install_constants.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/numconv.h"
#include "textdata/matrix_page.h"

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

void wr2dmt(wr2dmt_args& a, termination::status_ref errmes) {
  const auto stop = [&](std::string_view text, int type) {
    errmes.set(text);
    termination::error_stop(tag_wr2dmt, errmes.view(), type);
  };
  const char t = a.dtype.empty() ? ' ' : a.dtype.front();
  if (t != 'r' && t != 'i' && t != 'd') {
    return stop("E-Unexpected DTYPE: " + a.dtype, termination::prog_err_id);
  }
  if (a.id2 < 1 || a.id1 < 1 || a.doubledim2 < 1 || a.doubledim1 < 1 || a.d2 < 1 || a.d1 < 1) {
    return stop("E - Array dimensions non positive", termination::user_err_id);
  }
  if (a.n1 < 0 || a.n2 < 0) return stop("E - Sub array dimensions non positive", termination::user_err_id);
  if (a.s1 < 1 || a.s2 < 1) return stop("E - Start positions non positive", termination::user_err_id);
  const std::int32_t e1 = a.s1 + a.n1 - 1;
  const std::int32_t e2 = a.s2 + a.n2 - 1;
  // The printed rows and columns must lie in the declared array, and the
  // declared array in the storage passed.
  const auto outside = [&](std::int32_t dd1, std::int32_t dd2, std::size_t have) {
    return e1 > dd1 || e2 > dd2 || static_cast<std::int64_t>(dd1) * dd2 > static_cast<std::int64_t>(have);
  };
  if (t == 'r' && outside(a.d1, a.d2, a.rarray.size())) {
    return stop("E - End positions outside real array bounds", termination::prog_err_id);
  }
  if (t == 'i' && outside(a.id1, a.id2, a.iarray.size())) {
    return stop("E - End positions outside integer array bounds", termination::prog_err_id);
  }
  if (t == 'd' && outside(a.doubledim1, a.doubledim2, a.doublearray.size())) {
    kr_output::kr_to_out("t", 0, "E1=", num(e1), ", E2=", num(e2));
    kr_output::kr_to_out("t", 0, "DoubleDim1,2 = ", num(a.doubledim1), " ", num(a.doubledim2));
    return stop("E - End positions outside double prec array bounds", termination::prog_err_id);
  }
  if (a.n1 == 0 || a.n2 == 0) {
    kr_output::kr_to_out_1("u", a.lout, R"(\\n\\n This array has a zero dimension and hence contains no data.\\n)");
    return;
  }

  // Normalise the control arrays.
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
  const std::int32_t caller_conten = cf[0];
  if (cf[0] < 1 || cf[0] > 5) cf[0] = 1;
  if (cf[1] <= 0) cf[1] = 1;
  if (cf[2] <= 0) cf[2] = 1;
  cf[3] = 1;
  if (a.n1 == 1 && cf[0] == 1) cf[0] = 5;
  if (a.n1 == 1 && cf[0] == 4) cf[0] = 2;
  if (a.n2 == 1 && cf[0] == 1) cf[0] = 4;
  if (a.n2 == 1 && cf[0] == 5) cf[0] = 2;
  const std::int32_t conten = cf[0];
  auto& vf = a.valfmt;
  if (vf[0] <= 2) vf[0] = 3;
  if (vf[1] < 0) vf[1] = 0;
  if (vf[2] != 1 && vf[2] != 2) vf[2] = 1;
  if (vf[3] < 0) vf[3] = 2;
  if (vf[4] != 0 && vf[4] != 1) vf[4] = 1;

  chknpg_args pc;
  pc.luout = a.lout;
  pc.s1 = a.s1;
  pc.e1 = e1;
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
  pc.conten = conten;
  pc.rowoff = cf[1] - a.s1;
  pc.coloff = cf[2] - a.s2;
  pc.intflg = a.intflg;
  pc.lfpfm = a.fpfm;
  pc.nemhst = a.nemhst;
  // Page state and the caller's totals code go back on every return.
  const auto write_back = [&] {
    pg[2] = pc.pgenum;
    pg[4] = pc.curlin;
    cf[0] = caller_conten;
    a.intflg = pc.intflg;
    a.intres = pc.intres;
    a.npfoot = pc.npfoot;
  };
  if (pc.pgelen < pc.minlin + a.nmhead) {
    a.result = fixed_text::pad("E-Page length too small", a.result.size());
    cf[0] = caller_conten;
    return stop(fixed_text::trim_right(a.result), termination::user_err_id);
  }

  // Layout.
  const std::int32_t ndec = vf[1];
  const std::int32_t valwid = t == 'i' ? 11 : std::max({vf[0], 6, ndec + 6});
  const std::int32_t colwid = valwid + 1;
  const std::int32_t lsp = (valwid - 3) / 2;
  const std::int32_t rsp = valwid - 3 - lsp;
  const bool row_totals = conten == 1 || conten == 3 || conten == 5;
  std::int32_t maxnc = (pg[1] - lrowlb) / colwid;
  maxnc = std::min(maxnc, row_totals ? a.n2 + 1 : a.n2);
  if (maxnc > mmnc) {
    incpar(maxnc, mmnc, "MMNC", errmes);
    cf[0] = caller_conten;
    return;
  }
  // A page narrower than one column still shows one column a block.
  maxnc = std::max(maxnc, 1);
  const std::int32_t ncleft = conten == 1 || conten == 5 ? a.n2 % maxnc : 0;
  const auto heading = [&](std::int32_t n) {
    return "(2X,'COLUMN',9X," + num(n) + "(" + num(lsp) + "X,I4," + num(rsp) + "X),/,2X,'ROW')";
  };
  pc.fclnt = heading(maxnc);
  pc.fcln2 = heading(ncleft);
  pc.fclt = ncleft > 0 ? "(2X,'COLUMN',9X," + num(ncleft) + "(" + num(lsp) + "X,I4," + num(rsp) + "X)," + num(lsp) +
                             "X,'ROW',/,2X,'ROW',12X," + num(ncleft) + "(" + num(valwid) + "X,1X)," + num(lsp) +
                             "X,'TOTALS')"
                       : "(17X," + num(lsp) + "X,'ROW',/,2X,'ROW',12X," + num(lsp) + "X,'TOTALS')";
  pc.lfclnt = static_cast<std::int32_t>(pc.fclnt.size());
  pc.lfcln2 = static_cast<std::int32_t>(pc.fcln2.size());
  pc.lfclt = static_cast<std::int32_t>(pc.fclt.size());
  pc.ncleft = ncleft;
  std::int32_t ff = 12;
  krbnf1("ff", ff, errmes);
  pc.ffch = std::string(1, static_cast<char>(ff));

  // Values.
  const auto rval = [&](std::int32_t r, std::int32_t c) {
    return a.rarray[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.d1)];
  };
  const auto ival = [&](std::int32_t r, std::int32_t c) {
    return a.iarray[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.id1)];
  };
  const auto dval = [&](std::int32_t r, std::int32_t c) {
    return a.doublearray[static_cast<std::size_t>(r - 1) +
                         static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(a.doubledim1)];
  };
  // A row total, summed in the array's own precision; held as double (exact
  // for single-precision and 4-byte sums).
  const auto row_total = [&](std::int32_t r) -> double {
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
  };
  const auto value = [&](std::int32_t r, std::int32_t c) -> double {
    return t == 'r' ? static_cast<double>(rval(r, c)) : t == 'd' ? dval(r, c) : ival(r, c);
  };

  std::vector<float> rbuf(mmval);
  std::vector<double> dbuf(mmval);
  std::vector<std::int32_t> ibuf(mmval);
  std::string rowst(lrowlb, ' ');
  // Prints one line of values under a label.
  const auto print_values = [&](std::string_view label, const std::vector<double>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      rbuf[k] = static_cast<float>(values[k]);
      dbuf[k] = values[k];
      ibuf[k] = static_cast<std::int32_t>(values[k]);
    }
    wr2d1r(std::string(1, t), a.lout, ndec, valwid, label, mmval, rbuf, ibuf, dbuf,
           static_cast<std::int32_t>(values.size()), errmes);
  };

  double mattot = 0;         // "r" and "d"
  std::int32_t imattot = 0;  // "i"
  std::vector<std::int32_t> starts;
  if (conten == 3) {
    starts.push_back(a.s2);
  } else {
    for (std::int32_t s = a.s2; s <= (row_totals ? e2 + 1 : e2); s += maxnc) starts.push_back(s);
  }
  for (const std::int32_t start : starts) {
    std::int32_t firstc = start;
    std::int32_t lastc = start + maxnc - 1;
    std::int32_t lastcl = 0;
    if (lastc >= e2) {
      lastc = e2;
      if (ncleft > 0) lastcl = 1;
    }
    std::int32_t sloop = 0;
    if (conten == 3 || ((conten == 1 || conten == 5) && start > e2)) {
      sloop = 1;
      firstc = 1;
      lastc = 1;
    }
    pc.firstc = firstc;
    pc.lastc = lastc;
    pc.lastcl = lastcl;
    pc.sloop = sloop;
    // The element-name line of the columns.
    pc.chhead.clear();
    if (a.usesei && sloop == 0 && a.stn2 > 0 && a.eln2 == 0 && names_known(a.stelst, a.stn2)) {
      const bool named_rows = a.stn1 > 0 && a.eln1 == 0 && names_known(a.stelst, a.stn1);
      std::string colch = fixed_text::pad(named_rows ? " No. Name" : " No.", lrowlb);
      for (std::int32_t j = firstc; j <= lastc; ++j) {
        const std::string_view name = element_name(a.stelst, a.elad, a.stel, a.stn2, j + pc.coloff);
        std::string field(static_cast<std::size_t>(colwid), ' ');
        krptcs("c", name.substr(0, std::min<std::size_t>(12, name.size())), field, errmes);
        colch += field;
      }
      pc.chhead = fixed_text::pad(colch, 200);
    }
    const bool totals_column = lastcl == 1 && ncleft > 0 && (conten == 1 || conten == 5);
    const bool has_total = totals_column || sloop == 1;
    // The values a row shows in this block.
    const auto row_values = [&](std::int32_t r) {
      std::vector<double> v;
      if (sloop == 0) {
        for (std::int32_t c = firstc; c <= lastc; ++c) v.push_back(value(r, c));
      }
      if (has_total) v.push_back(row_total(r));
      return v;
    };
    const auto write_row = [&](std::int32_t r) {
      wr2drs(rowst, r + pc.rowoff, a.stn1, a.eln1, a.usesei, a.mmnst, a.stelst, a.elad, a.mmel, a.stel, errmes);
      print_values(rowst, row_values(r));
      pc.curlin += 1;
    };
    const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
      // The totals column is compared first; NaN is never equal.
      for (std::size_t k = 0; k < x.size(); ++k) {
        if (!(x[k] == y[k])) return false;
      }
      return true;
    };
    // Page check before row r; false when the user asked to finish.
    const auto check = [&](std::int32_t r) {
      pc.row = r;
      chknpg(pc, errmes);
      return pc.intres != 'f';
    };
    std::int32_t lastwritten = 0, skipped = 0;
    // Rows lastwritten+1 .. lastwritten+skipped, reported or written out.
    const auto flush = [&]() -> bool {
      if (skipped == 0) return true;
      if (skipped >= a.valfmt[3]) {
        kr_output::kr_to_out("u", a.lout, "                      NEXT ", num(skipped), " ROWS ARE IDENTICAL WITH ROW ",
                             num(static_cast<std::int64_t>(lastwritten) + pc.rowoff), ".");
        pc.curlin += 1;
      } else {
        for (std::int32_t k = 1; k <= skipped; ++k) {
          if (k > 1) {
            if (!check(lastwritten + k)) return false;
            if (pc.newpge == 1) pc.newpge = 0;
          }
          write_row(lastwritten + k);
        }
      }
      skipped = 0;
      return true;
    };
    const auto finish = [&] { write_back(); };
    std::vector<double> previous;
    for (std::int32_t r = a.s1; r <= e1; ++r) {
      if (!check(r)) return finish();
      const bool forced = r == a.s1 || pc.newpge == 1;
      if (pc.newpge == 1) pc.newpge = 0;
      std::vector<double> current = row_values(r);
      if (!forced && vf[3] != 0 && same(current, previous)) {
        ++skipped;
      } else {
        if (!flush()) return finish();
        write_row(r);
        lastwritten = r;
      }
      previous = std::move(current);
    }
    // Identical rows at the end of the matrix.
    if (!flush()) return finish();

    // Totals under the block.
    if (conten == 2 || conten == 5) continue;
    std::string label;
    if (sloop == 1) {
      if (conten == 3) {
        mattot = 0;
        imattot = 0;
        for (std::int32_t r = a.s1; r <= e1; ++r) {
          if (t == 'i') {
            imattot = add_wrapping(imattot, static_cast<std::int32_t>(row_total(r)));
          } else {
            mattot += row_total(r);
          }
        }
      }
      kr_output::kr_to_out_1("u", a.lout, "   MATRIX");
      print_values(fixed_text::pad("   TOTAL", lrowlb), {t == 'i' ? static_cast<double>(imattot) : mattot});
    } else {
      std::vector<double> totals;
      for (std::int32_t c = firstc; c <= lastc; ++c) {
        if (t == 'i') {
          std::int32_t s = 0;
          for (std::int32_t r = a.s1; r <= e1; ++r) s = add_wrapping(s, ival(r, c));
          imattot = add_wrapping(imattot, s);
          totals.push_back(s);
        } else {
          double s = 0;
          for (std::int32_t r = a.s1; r <= e1; ++r) s += value(r, c);
          mattot += s;
          totals.push_back(s);
        }
      }
      if (lastcl == 1) totals.push_back(t == 'i' ? static_cast<double>(imattot) : mattot);
      kr_output::kr_to_out_1("u", a.lout, "   COLUMN");
      print_values(fixed_text::pad("   TOTALS", lrowlb), totals);
    }
    pc.curlin += 3;
  }

  if (pg[3] == 2 || pg[3] == 3) {
    pc.newpge = 2;
    pc.row = e1;
    chknpg(pc, errmes);
  }
  write_back();
}
