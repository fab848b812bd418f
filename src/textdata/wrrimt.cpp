// Arrays as announced submatrices (wrrimt).
#include "textdata/wrrimt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_output.h"
#include "textdata/krses.h"
#include "textdata/wr2dmt.h"
#include "textnum/int_checks.h"

namespace {

constexpr std::string_view tag_wrrimt = "WRRIMT";
constexpr std::size_t ndims = 15;
constexpr std::int32_t maxvary = 12;
constexpr std::size_t min_header_len = 70;

using kr_output::num;
using printed_matrix::stop_with_status;

// The section of the array being printed: its dimensions, the varying ones
// with their first positions and counts, the current positions of the
// submatrix, and the work matrix that gathers a submatrix not laid out
// in place.
struct array_print {
  wrrimt_args& a;
  termination::status_ref errmes;
  char dtype = 'r';
  std::vector<std::int32_t> elad4;     // the element addresses in 4 bytes
  std::int32_t actdim = 0;             // dimensions taken into account
  std::size_t ad = 0;                  // the same, as a count
  std::array<std::int64_t, ndims> mult{};  // multipliers of the linear position
  std::vector<std::size_t> rmap;       // the varying dimensions
  std::int32_t effdim = 0;             // their number
  std::array<std::int32_t, maxvary> mst{}, mdo{};  // their first positions and counts
  std::array<std::int64_t, ndims> k{};  // current positions
  std::string settext;                 // the sets, with set elements
  bool work_matrix = false;
  std::size_t first_line = 0;          // first matrix header line of the announcement
  std::vector<float> rwork;
  std::vector<double> dwork;
  std::vector<std::int32_t> iwork;
  std::size_t msize = 0;               // values of a submatrix
  std::size_t row_dim = 0, col_dim = 0;

  // 0-based linear position of the current positions.
  std::int64_t linear() const {
    std::int64_t p = 0;
    for (std::size_t i = 0; i < ad; ++i) p += (k[i] - 1) * mult[i];
    return p;
  }
  // The submatrix at the current positions of the further varying dimensions.
  template <typename T>
  std::span<const T> gather(std::span<const T> src, std::vector<T>& work) {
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
  }
  // The sets of the dimensions taken into account, with the given elements.
  std::string set_element_text(const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> sets(a.setnoarray.begin(), a.setnoarray.begin() + static_cast<std::ptrdiff_t>(ad));
    std::string text(128, ' ');
    std::int32_t len = 0;
    krses3(actdim, sets, elements, ',', a.stnm, a.stelst, elad4, a.stel, text, len, errmes);
    return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  }
};

// Sizes, counts and first positions in range; false when the run was stopped.
bool check_section(const wrrimt_args& a, termination::status_ref errmes) {
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.dimarray[i] < 0) {
      stop_with_status(tag_wrrimt, "E-Expect DimArray to be at least 0", termination::prog_err_id, errmes);
      return false;
    }
  }
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.hmtowritearray[i] < 0) {
      stop_with_status(tag_wrrimt, "E-Expect HMToWRiteArray to be at least 0", termination::prog_err_id, errmes);
      return false;
    }
  }
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.stposarray[i] < 1) {
      kr_output::kr_to_out("t", 0, "StposArray(", num(static_cast<std::int64_t>(i) + 1), ")=", num(a.stposarray[i]));
      stop_with_status(tag_wrrimt, "E-Expect StposArray to be at least 1", termination::prog_err_id, errmes);
      return false;
    }
  }
  return true;
}

// The dimensions taken into account: adim, or up to the last one printed at
// more than one position or from beyond its first.
std::int32_t section_dims(const wrrimt_args& a) {
  std::int32_t actdim = std::min<std::int32_t>(a.adim, static_cast<std::int32_t>(ndims));
  if (a.adim <= 0) {
    actdim = 0;
    for (std::size_t i = 0; i < ndims; ++i) {
      // A count of 0 counts too: such a section holds no data.
      if (a.hmtowritearray[i] != 1 || a.stposarray[i] > 1) actdim = static_cast<std::int32_t>(i) + 1;
    }
  }
  return actdim;
}

// The section within the sizes; false when the run was stopped.
bool check_ends(const array_print& s) {
  const auto& a = s.a;
  for (std::size_t i = 0; i < s.ad; ++i) {
    if (a.stposarray[i] + a.hmtowritearray[i] - 1 > a.dimarray[i]) {
      kr_output::kr_to_out("t", 0, "HMToWriteArray(", num(static_cast<std::int64_t>(i) + 1), ")=",
                           num(a.hmtowritearray[i]));
      kr_output::kr_to_out("t", 0, "StposArray=", num(a.stposarray[i]), ", DimArray=", num(a.dimarray[i]));
      stop_with_status(tag_wrrimt, "E-Endpos/DimArray problem", termination::prog_err_id, s.errmes);
      return false;
    }
  }
  return true;
}

// The multipliers of the linear position; false (the run stopped) when the
// storage passed is smaller than the array.
bool multipliers(array_print& s) {
  const auto& a = s.a;
  s.mult.fill(1);
  for (std::size_t i = 1; i < s.ad; ++i) s.mult[i] = s.mult[i - 1] * a.dimarray[i - 1];
  const std::int64_t needed = s.ad == 0 ? 1 : s.mult[s.ad - 1] * a.dimarray[s.ad - 1];
  const std::int64_t have = s.dtype == 'r'   ? std::min<std::int64_t>(a.sizesinglearray, a.singlearray.size())
                            : s.dtype == 'd' ? std::min<std::int64_t>(a.sizedoublearray, a.doublearray.size())
                                             : std::min<std::int64_t>(a.sizeintarray, a.intarray.size());
  if (needed > have) {
    stop_with_status(tag_wrrimt, "E-Endpos/DimArray problem", termination::prog_err_id, s.errmes);
    return false;
  }
  return true;
}

// The varying dimensions with their first positions and counts; false when
// one does not fit in 4 bytes.
bool varying_dims(array_print& s) {
  const auto& a = s.a;
  for (std::size_t i = 0; i < ndims; ++i) {
    if (a.hmtowritearray[i] > 1) s.rmap.push_back(i);
  }
  s.effdim = static_cast<std::int32_t>(s.rmap.size());
  s.mst.fill(1);
  s.mdo.fill(1);
  s.k = a.stposarray;
  for (std::size_t r = 0; r < s.rmap.size() && r < static_cast<std::size_t>(maxvary); ++r) {
    kri8toi4(a.stposarray[s.rmap[r]], s.mst[r], s.errmes);
    kri8toi4(a.hmtowritearray[s.rmap[r]], s.mdo[r], s.errmes);
    if (s.errmes.is_error()) return false;
  }
  s.row_dim = s.effdim >= 1 ? s.rmap[0] : 0;
  s.col_dim = s.effdim >= 2 ? s.rmap[1] : 0;
  return true;
}

// Room for the announcement in the matrix headers, and whether the
// submatrices are gathered; false when the run was stopped.
bool check_headers(array_print& s, std::size_t announce) {
  auto& a = s.a;
  for (const auto& line : a.mhead) {
    if (line.size() < min_header_len) {
      printed_matrix::stop_with_result(tag_wrrimt, a.result, "E-Matrix headers too short", s.errmes);
      return false;
    }
  }
  const auto capacity = std::min<std::int64_t>(a.mmhead, static_cast<std::int64_t>(a.mhead.size()));
  if (a.nmhead + static_cast<std::int64_t>(announce) > capacity) {
    printed_matrix::stop_with_result(tag_wrrimt, a.result, "E-Too many matrix headers already defined", s.errmes);
    return false;
  }
  for (std::size_t i = 0; i < s.ad; ++i) {
    if (a.hmtowritearray[i] != a.dimarray[i] || a.stposarray[i] > 1) s.work_matrix = true;
  }
  // A varying dimension beyond the dimensions taken into account is not
  // laid out in the storage: its submatrix is gathered.
  if (!s.rmap.empty() && s.rmap.back() >= s.ad) s.work_matrix = true;
  if (s.actdim > maxvary) {
    stop_with_status(tag_wrrimt, "E-Not implemented for ACTDIM>12", termination::prog_err_id, s.errmes);
    return false;
  }
  return true;
}

// The matrix header lines that say which part of the array follows.
void announce(array_print& s) {
  const auto& a = s.a;
  std::string positions;
  std::vector<std::int32_t> elements(s.ad, 0);
  for (std::size_t i = 0; i < s.ad; ++i) {
    const std::int64_t elt = a.usesei ? a.eltnoarray[i] : 0;
    const bool varying = a.hmtowritearray[i] > 1;
    const bool row_or_col = varying && (i == s.row_dim || (s.effdim >= 2 && i == s.col_dim));
    std::string entry;
    if (!varying) {
      entry = num(elt != 0 ? elt : a.stposarray[i]);
      elements[i] = static_cast<std::int32_t>(a.eltnoarray[i]);
    } else if (row_or_col) {
      const std::int64_t from = elt != 0 ? elt : a.stposarray[i];
      entry = num(from) + "-" + num(from + a.hmtowritearray[i] - 1);
      elements[i] = static_cast<std::int32_t>(a.eltnoarray[i]);
    } else {
      entry = num(elt != 0 ? elt : s.k[i]);
      elements[i] = static_cast<std::int32_t>(s.k[i]);
    }
    positions += entry + (i + 1 < s.ad ? ", " : ")");
  }
  const std::string name(fixed_text::trim_right(a.cname));
  auto& lines = s.a.mhead;
  const auto put = [&](std::size_t n, const std::string& text) {
    lines[s.first_line + n] = fixed_text::pad(text, lines[s.first_line + n].size());
  };
  if (a.usesei) {
    put(0, " Next submatrix contains numbers from " + name + s.set_element_text(elements) + " part, which are");
    put(1, "  positions (" + positions + " of " + name + s.settext + ".");
  } else {
    put(0, "Next submatrix contains numbers from (" + positions);
  }
}

// The page mode of a submatrix from the caller's: a new page before the
// first, the footer after the last.
std::int32_t page_mode_of(std::int32_t page_mode, bool first, bool last) {
  if (page_mode < 0 || page_mode > 3) return page_mode;
  static constexpr std::int32_t table[4][4] = {{0, 1, 3, 3}, {0, 1, 0, 1}, {0, 0, 2, 2}, {0, 0, 0, 0}};
  return table[first && last ? 0 : first ? 1 : last ? 2 : 3][page_mode];
}

// The matrix printer's arguments for the submatrix at the current
// positions, in page mode mode; false when the run was stopped.
bool submatrix_args(array_print& s, std::int32_t mode, wr2dmt_args& m) {
  auto& a = s.a;
  m.dtype = std::string(1, s.dtype);
  m.n1 = s.mdo[0];
  m.n2 = s.mdo[1];
  m.outfmt = a.outfmt;
  m.pgefmt = a.pgefmt;
  m.pgefmt[3] = mode;
  m.cntfmt = a.cntfmt;
  m.cntfmt[1] = s.mst[0];
  m.cntfmt[2] = s.mst[1];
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
    if (s.effdim >= 1) {
      m.stn1 = a.setnoarray[s.row_dim];
      m.eln1 = static_cast<std::int32_t>(a.eltnoarray[s.row_dim]);
    }
    if (s.effdim >= 2) {
      m.stn2 = a.setnoarray[s.col_dim];
      m.eln2 = static_cast<std::int32_t>(a.eltnoarray[s.col_dim]);
    }
  }
  m.mmnst = a.mmnst;
  m.stelst = a.stelst;
  m.elad = s.elad4;
  m.mmel = a.mmel;
  m.stel = a.stel;
  std::int32_t dd1 = s.mdo[0], dd2 = s.mdo[1];
  if (s.effdim == 1 && a.d1drow) {
    // One varying dimension shown as one row.
    if (s.mdo[1] != 1) {
      stop_with_status(tag_wrrimt, "E-MDO(1) error", termination::prog_err_id, s.errmes);
      return false;
    }
    m.n1 = 1;
    m.n2 = s.mdo[0];
    std::swap(dd1, dd2);
    m.cntfmt[1] = 1;
    m.cntfmt[2] = s.mst[0];
    std::swap(m.stn1, m.stn2);
    std::swap(m.eln1, m.eln2);
  }
  if (s.dtype == 'r') {
    m.rarray = s.gather(a.singlearray, s.rwork);
    m.d1 = dd1;
    m.d2 = dd2;
  } else if (s.dtype == 'd') {
    m.doublearray = s.gather(a.doublearray, s.dwork);
    m.doubledim1 = dd1;
    m.doubledim2 = dd2;
  } else {
    m.iarray = s.gather(a.intarray, s.iwork);
    m.id1 = dd1;
    m.id2 = dd2;
  }
  return true;
}

// Prints the submatrix at the current positions through wr2dmt, in page
// mode mode; the page state comes back. False when the printout ends here:
// an error, or the user finishing at a page break.
bool print_submatrix(array_print& s, std::int32_t mode) {
  auto& a = s.a;
  wr2dmt_args m;
  if (!submatrix_args(s, mode, m)) return false;
  wr2dmt(m, s.errmes);
  a.outfmt = m.outfmt;
  a.pgefmt = m.pgefmt;
  a.cntfmt = m.cntfmt;
  a.valfmt = m.valfmt;
  a.npfoot = m.npfoot;
  a.result = m.result;
  a.intflg = m.intflg;
  a.intres = m.intres;
  if (s.errmes.is_error() || (termination::is_error(a.result))) {
    peret(tag_wrrimt);
    return false;
  }
  a.fpfm = false;
  return !(a.intflg && a.intres == 'f');
}

// The next combination of the further varying dimensions, the first
// fastest; false after the last.
bool next_combination(std::vector<std::int32_t>& step, const array_print& s) {
  std::size_t d = 0;
  while (d < step.size() && step[d] == s.mdo[d + 2] - 1) step[d++] = 0;
  if (d == step.size()) return false;
  ++step[d];
  return true;
}

}  // namespace

void wrrimt(wrrimt_args& a, termination::status_ref errmes) {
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
    stop_with_status(tag_wrrimt, "E-NHERE problem", termination::prog_err_id, errmes);
    return;
  }
  array_print s{.a = a, .errmes = errmes, .dtype = a.usesinglearray ? 'r' : a.usedoublearray ? 'd' : 'i'};
  s.elad4.resize(a.elad.size());
  for (std::size_t e = 0; e < a.elad.size(); ++e) {
    kri8toi4(a.elad[e], s.elad4[e], errmes);
    if (errmes.is_error()) return;
  }
  if (!check_section(a, errmes)) return;
  s.actdim = section_dims(a);
  s.ad = static_cast<std::size_t>(s.actdim);
  if (!check_ends(s)) return;
  for (std::size_t i = 0; i < s.ad; ++i) {
    if (a.hmtowritearray[i] == 0) {
      printed_matrix::zero_dimension_note(a.lout);
      return;
    }
  }
  if (!multipliers(s)) return;
  if (!varying_dims(s)) return;
  if (a.usesei) s.settext = s.set_element_text(std::vector<std::int32_t>(s.ad, 0));

  const std::size_t announce_lines = a.usesei ? 2 : 1;
  if (s.actdim > 0 && !check_headers(s, announce_lines)) return;
  s.first_line = static_cast<std::size_t>(std::max(a.nmhead, 0));
  if (s.actdim > 0) a.nmhead += static_cast<std::int32_t>(announce_lines);

  const std::int32_t page_mode = a.pgefmt[3];
  const std::size_t nsub_dims = s.rmap.size() > 2 ? s.rmap.size() - 2 : 0;
  s.msize = static_cast<std::size_t>(s.mdo[0]) * static_cast<std::size_t>(s.mdo[1]);
  if (s.work_matrix) {
    if (s.dtype == 'r') s.rwork.resize(s.msize);
    if (s.dtype == 'd') s.dwork.resize(s.msize);
    if (s.dtype == 'i') s.iwork.resize(s.msize);
  }

  // The submatrices.
  std::vector<std::int32_t> step(nsub_dims, 0);  // offsets of the further varying dimensions
  bool first = true;
  do {
    for (std::size_t d = 0; d < nsub_dims; ++d) s.k[s.rmap[d + 2]] = s.mst[d + 2] + step[d];
    bool last = true;
    for (std::size_t d = 0; d < nsub_dims; ++d) last = last && step[d] == s.mdo[d + 2] - 1;
    if (s.actdim > 0) announce(s);
    if (!print_submatrix(s, page_mode_of(page_mode, first, last))) return;
    first = false;
  } while (next_combination(step, s));
}
