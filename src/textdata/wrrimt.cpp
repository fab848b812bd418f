// Arrays as announced submatrices (wrrimt).
#include "textdata/wrrimt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/int_checks.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "textdata/krses.h"
#include "textdata/wr2dmt.h"

namespace {

constexpr std::string_view tag_wrrimt = "WRRIMT";
constexpr std::size_t ndims = 15;
constexpr std::int32_t maxvary = 12;
constexpr std::size_t min_header_len = 70;

using kr_output::num;

}  // namespace

void wrrimt(wrrimt_args& a, termination::status_ref errmes) {
  const auto stop = [&](std::string_view text, int type) {
    errmes.set(text);
    termination::error_stop(tag_wrrimt, errmes.view(), type);
  };
  // Header counts go back to the caller's on every return.
  struct restore_counts {
    wrrimt_args& a;
    std::int32_t nphead, npfoot, nmhead;
    ~restore_counts() {
      a.nphead = nphead;
      a.npfoot = npfoot;
      a.nmhead = nmhead;
    }
  } restore{a, a.nphead, a.npfoot, a.nmhead};

  if ((a.usesinglearray ? 1 : 0) + (a.usedoublearray ? 1 : 0) + (a.useintarray ? 1 : 0) != 1) {
    return stop("E-NHERE problem", termination::prog_err_id);
  }
  const char dtype = a.usesinglearray ? 'r' : a.usedoublearray ? 'd' : 'i';
  std::vector<std::int32_t> elad4(a.elad.size());
  for (std::size_t s = 0; s < a.elad.size(); ++s) {
    kri8toi4(a.elad[s], elad4[s], errmes);
    if (errmes.is_error()) return;
  }
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.dimarray[i] < 0) return stop("E-Expect DimArray to be at least 0", termination::prog_err_id);
  }
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.hmtowritearray[i] < 0) return stop("E-Expect HMToWRiteArray to be at least 0", termination::prog_err_id);
  }
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.stposarray[i] < 1) {
      kr_output::kr_to_out("t", 0, "StposArray(", num(static_cast<std::int64_t>(i) + 1), ")=", num(a.stposarray[i]));
      return stop("E-Expect StposArray to be at least 1", termination::prog_err_id);
    }
  }
  std::int32_t actdim = std::min<std::int32_t>(a.adim, static_cast<std::int32_t>(ndims));
  if (a.adim <= 0) {
    actdim = 0;
    for (std::size_t i = 0; i < ndims; ++i) {
      // A count of 0 counts too: such a section holds no data.
      if (a.hmtowritearray[i] != 1 || a.stposarray[i] > 1) actdim = static_cast<std::int32_t>(i) + 1;
    }
  }
  const auto ad = static_cast<std::size_t>(actdim);
  for (std::size_t i = 0; i < ad; ++i) {
    if (a.stposarray[i] + a.hmtowritearray[i] - 1 > a.dimarray[i]) {
      kr_output::kr_to_out("t", 0, "HMToWriteArray(", num(static_cast<std::int64_t>(i) + 1), ")=",
                           num(a.hmtowritearray[i]));
      kr_output::kr_to_out("t", 0, "StposArray=", num(a.stposarray[i]), ", DimArray=", num(a.dimarray[i]));
      return stop("E-Endpos/DimArray problem", termination::prog_err_id);
    }
  }
  for (std::size_t i = 0; i < ad; ++i) {
    if (a.hmtowritearray[i] == 0) {
      kr_output::kr_to_out_1("u", a.lout,
                             R"(\\n\\n This array has a zero dimension and hence contains no data.\\n)");
      return;
    }
  }
  // Multipliers of the linear position, and the storage the array must have.
  std::array<std::int64_t, ndims> mult{};
  mult.fill(1);
  for (std::size_t i = 1; i < ad; ++i) mult[i] = mult[i - 1] * a.dimarray[i - 1];
  const std::int64_t needed = ad == 0 ? 1 : mult[ad - 1] * a.dimarray[ad - 1];
  const std::int64_t have = dtype == 'r'   ? std::min<std::int64_t>(a.sizesinglearray, a.singlearray.size())
                            : dtype == 'd' ? std::min<std::int64_t>(a.sizedoublearray, a.doublearray.size())
                                           : std::min<std::int64_t>(a.sizeintarray, a.intarray.size());
  if (needed > have) return stop("E-Endpos/DimArray problem", termination::prog_err_id);

  // Varying dimensions.
  std::vector<std::size_t> rmap;
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.hmtowritearray[i] > 1) rmap.push_back(i);
  }
  const auto effdim = static_cast<std::int32_t>(rmap.size());
  std::array<std::int32_t, maxvary> mst{}, mdo{};
  mst.fill(1);
  mdo.fill(1);
  std::array<std::int64_t, ndims> k = a.stposarray;  // current positions
  for (std::size_t r = 0; r < rmap.size() && r < static_cast<std::size_t>(maxvary); ++r) {
    kri8toi4(a.stposarray[rmap[r]], mst[r], errmes);
    kri8toi4(a.hmtowritearray[rmap[r]], mdo[r], errmes);
    if (errmes.is_error()) return;
  }

  // Set text, and the element text built per submatrix.
  const auto set_element_text = [&](const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> sets(a.setnoarray.begin(), a.setnoarray.begin() + static_cast<std::ptrdiff_t>(ad));
    std::string text(128, ' ');
    std::int32_t len = 0;
    krses3(actdim, sets, elements, ',', a.stnm, a.stelst, elad4, a.stel, text, len, errmes);
    return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  };
  std::string settext;
  if (a.usesei) settext = set_element_text(std::vector<std::int32_t>(ad, 0));

  const std::size_t announce = a.usesei ? 2 : 1;
  bool work_matrix = false;
  if (actdim > 0) {
    for (const auto& line : a.mhead) {
      if (line.size() < min_header_len) {
        a.result = fixed_text::pad("E-Matrix headers too short", a.result.size());
        return stop(fixed_text::trim_right(a.result), termination::user_err_id);
      }
    }
    const auto capacity = std::min<std::int64_t>(a.mmhead, static_cast<std::int64_t>(a.mhead.size()));
    if (a.nmhead + static_cast<std::int64_t>(announce) > capacity) {
      a.result = fixed_text::pad("E-Too many matrix headers already defined", a.result.size());
      return stop(fixed_text::trim_right(a.result), termination::user_err_id);
    }
    for (std::size_t i = 0; i < ad; ++i) {
      if (a.hmtowritearray[i] != a.dimarray[i] || a.stposarray[i] > 1) work_matrix = true;
    }
    // A varying dimension beyond the dimensions taken into account is not
    // laid out in the storage: its submatrix is gathered.
    if (!rmap.empty() && rmap.back() >= ad) work_matrix = true;
    if (actdim > maxvary) return stop("E-Not implemented for ACTDIM>12", termination::prog_err_id);
  }
  const std::size_t first_line = static_cast<std::size_t>(std::max(a.nmhead, 0));
  if (actdim > 0) a.nmhead += static_cast<std::int32_t>(announce);

  const std::int32_t page_mode = a.pgefmt[3];
  const std::size_t nsub_dims = rmap.size() > 2 ? rmap.size() - 2 : 0;
  std::vector<float> rwork;
  std::vector<double> dwork;
  std::vector<std::int32_t> iwork;
  const auto msize = static_cast<std::size_t>(mdo[0]) * static_cast<std::size_t>(mdo[1]);
  if (work_matrix) {
    if (dtype == 'r') rwork.resize(msize);
    if (dtype == 'd') dwork.resize(msize);
    if (dtype == 'i') iwork.resize(msize);
  }
  const std::size_t row_dim = effdim >= 1 ? rmap[0] : 0;
  const std::size_t col_dim = effdim >= 2 ? rmap[1] : 0;
  // 0-based linear position of the current positions.
  const auto linear = [&]() {
    std::int64_t p = 0;
    for (std::size_t i = 0; i < ad; ++i) p += (k[i] - 1) * mult[i];
    return p;
  };
  // The submatrix at the current positions of the further varying dimensions.
  const auto gather = [&](auto src, auto& work) {
    using T = typename std::remove_reference_t<decltype(work)>::value_type;
    if (!work_matrix) return std::span<const T>(src.subspan(static_cast<std::size_t>(linear()), msize));
    for (std::int32_t j = 1; j <= mdo[1]; ++j) {
      for (std::int32_t i = 1; i <= mdo[0]; ++i) {
        if (effdim >= 1) k[row_dim] = mst[0] + i - 1;
        if (effdim >= 2) k[col_dim] = mst[1] + j - 1;
        work[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(mdo[0])] =
            src[static_cast<std::size_t>(linear())];
      }
    }
    if (effdim >= 1) k[row_dim] = mst[0];
    if (effdim >= 2) k[col_dim] = mst[1];
    return std::span<const T>(work);
  };

  std::vector<std::int32_t> step(nsub_dims, 0);  // offsets of the further varying dimensions
  bool first = true;
  for (;;) {
    for (std::size_t s = 0; s < nsub_dims; ++s) k[rmap[s + 2]] = mst[s + 2] + step[s];
    bool last = true;
    for (std::size_t s = 0; s < nsub_dims; ++s) last = last && step[s] == mdo[s + 2] - 1;

    if (actdim > 0) {
      // Positions text.
      std::string positions;
      std::vector<std::int32_t> elements(ad, 0);
      for (std::size_t i = 0; i < ad; ++i) {
        const std::int64_t elt = a.usesei ? a.eltnoarray[i] : 0;
        const bool varying = a.hmtowritearray[i] > 1;
        const bool row_or_col = varying && (i == row_dim || (effdim >= 2 && i == col_dim));
        std::string entry;
        if (!varying) {
          entry = num(elt != 0 ? elt : a.stposarray[i]);
          elements[i] = static_cast<std::int32_t>(a.eltnoarray[i]);
        } else if (row_or_col) {
          const std::int64_t from = elt != 0 ? elt : a.stposarray[i];
          entry = num(from) + "-" + num(from + a.hmtowritearray[i] - 1);
          elements[i] = static_cast<std::int32_t>(a.eltnoarray[i]);
        } else {
          entry = num(elt != 0 ? elt : k[i]);
          elements[i] = static_cast<std::int32_t>(k[i]);
        }
        positions += entry + (i + 1 < ad ? ", " : ")");
      }
      const std::string name(fixed_text::trim_right(a.cname));
      auto& lines = a.mhead;
      const auto put = [&](std::size_t n, const std::string& text) {
        lines[first_line + n] = fixed_text::pad(text, lines[first_line + n].size());
      };
      if (a.usesei) {
        put(0, " Next submatrix contains numbers from " + name + set_element_text(elements) + " part, which are");
        put(1, "  positions (" + positions + " of " + name + settext + ".");
      } else {
        put(0, "Next submatrix contains numbers from (" + positions);
      }
    }

    // Page mode of this submatrix.
    const bool only = first && last;
    std::int32_t mode = page_mode;
    if (page_mode >= 0 && page_mode <= 3) {
      static constexpr std::int32_t table[4][4] = {{0, 1, 3, 3}, {0, 1, 0, 1}, {0, 0, 2, 2}, {0, 0, 0, 0}};
      mode = table[only ? 0 : first ? 1 : last ? 2 : 3][page_mode];
    }

    wr2dmt_args m;
    m.dtype = std::string(1, dtype);
    m.n1 = mdo[0];
    m.n2 = mdo[1];
    m.outfmt = a.outfmt;
    m.pgefmt = a.pgefmt;
    m.pgefmt[3] = mode;
    m.cntfmt = a.cntfmt;
    m.cntfmt[1] = mst[0];
    m.cntfmt[2] = mst[1];
    m.valfmt = a.valfmt;
    m.mphead = a.mphead;
    m.mpfoot = a.mpfoot;
    m.mmhead = a.mmhead;
    m.nphead = a.nphead;
    m.npfoot = a.npfoot;
    m.nmhead = a.nmhead;
    m.phead = &a.phead;
    m.pfoot = &a.pfoot;
    m.mhead = &a.mhead;
    m.lout = a.lout;
    m.result = a.result;
    m.intflg = a.intflg;
    m.intres = a.intres;
    m.fpfm = a.fpfm;
    m.nemhst = a.nemhst;
    m.usesei = a.usesei;
    if (a.usesei) {
      if (effdim >= 1) {
        m.stn1 = a.setnoarray[row_dim];
        m.eln1 = static_cast<std::int32_t>(a.eltnoarray[row_dim]);
      }
      if (effdim >= 2) {
        m.stn2 = a.setnoarray[col_dim];
        m.eln2 = static_cast<std::int32_t>(a.eltnoarray[col_dim]);
      }
    }
    m.mmnst = a.mmnst;
    m.stelst = a.stelst;
    m.elad = elad4;
    m.mmel = a.mmel;
    m.stel = a.stel;
    std::int32_t dd1 = mdo[0], dd2 = mdo[1];
    if (effdim == 1 && a.d1drow) {
      if (mdo[1] != 1) return stop("E-MDO(1) error", termination::prog_err_id);
      m.n1 = 1;
      m.n2 = mdo[0];
      std::swap(dd1, dd2);
      m.cntfmt[1] = 1;
      m.cntfmt[2] = mst[0];
      std::swap(m.stn1, m.stn2);
      std::swap(m.eln1, m.eln2);
    }
    if (dtype == 'r') {
      m.rarray = gather(a.singlearray, rwork);
      m.d1 = dd1;
      m.d2 = dd2;
    } else if (dtype == 'd') {
      m.doublearray = gather(a.doublearray, dwork);
      m.doubledim1 = dd1;
      m.doubledim2 = dd2;
    } else {
      m.iarray = gather(a.intarray, iwork);
      m.id1 = dd1;
      m.id2 = dd2;
    }
    wr2dmt(m, errmes);
    a.outfmt = m.outfmt;
    a.pgefmt = m.pgefmt;
    a.cntfmt = m.cntfmt;
    a.valfmt = m.valfmt;
    a.npfoot = m.npfoot;
    a.result = m.result;
    a.intflg = m.intflg;
    a.intres = m.intres;
    if (errmes.is_error() || (termination::is_error(a.result))) {
      peret(tag_wrrimt);
      return;
    }
    a.fpfm = false;
    first = false;
    if (a.intflg && a.intres == 'f') return;

    // Next combination of the further varying dimensions, the first fastest.
    std::size_t s = 0;
    while (s < nsub_dims && step[s] == mdo[s + 2] - 1) step[s++] = 0;
    if (s == nsub_dims) break;
    ++step[s];
  }
}
