// The homogeneity test of the equations and its Header Array report file.
#include "diagnostics/homotest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str_ops.h"
#include "base/sorting.h"
#include "diagnostics/report_labels.h"
#include "har/har_flatten.h"
#include "har_array/char_headers.h"
#include "har_array/creation_info.h"
#include "har_array/har_put.h"
#include "har_array/new_files.h"
#include "results/equation_labels.h"
#include "startup/file_names.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "textnum/numconv.h"
#include "values/array_sizes.h"

namespace homotest {

namespace {

constexpr std::string_view tag = "QGHOMOT";
using kr_output::out;
using table_store::at;

// The tables and option records hold blank-padded text of fixed length; these two copy it into
// std::string without the padding, so that names can be joined and measured by their real length.
std::string trim(std::string_view s) { return std::string(fixed_text::trim(s)); }
std::string rtrim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
using kr_output::num;


// The levels of a change variable's components: the values of coefficient
// csno in storage order, in double precision when the run keeps its
// coefficients so.
struct levels {
  // Only one of the two vectors is filled, as usedoublec decides. Both stay empty when the chosen
  // array has no data, and the caller then takes each level as zero.
  std::vector<float> single;
  std::vector<double> dbl;
};
// Fetches the pointer records of the coefficient through the qgctp hook, flattens them to a
// one-dimensional view in the precision in use and copies that view. The copy's element i is
// component i + 1, which is how qghomot pairs levels with the columns of a variable.
levels getcoeffrval(std::int32_t csno, termination::status_ref errmes) {
  levels l;
  const std::int64_t n = array_sizes::qgcvsizi8("cs", csno, errmes);
  qgbas1::tpcsvcrpointers cvrp;
  qgbas1::tpcsvcdpointers cvdp;
  qgbas1::tpcsvcipointers cvip;
  qgbas1::tpcscpointers cscp;
  tables_hooks::call(tables_hooks::hooks().qgctp, "qgctp", csno, cvrp, cvdp, cvip, cscp, errmes);
  arrays::array_view<float, 1> r;
  arrays::array_view<double, 1> d;
  arrays::array_view<std::int32_t, 1> iv;
  array_utils::flatten_ptr_array(cvrp, cvdp, cvip, r, d, iv, array_sizes::qgptrdim("cs", csno, errmes));
  // A negative count would turn into a huge unsigned size, so it is held at zero before the copy.
  const auto size = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
  if (qgbas1::vars().usedoublec) {
    if (d.data()) l.dbl.assign(d.data(), d.data() + size);
  } else if (r.data()) {
    l.single.assign(r.data(), r.data() + size);
  }
  return l;
}

// The report file of the row sums: the VPQ types of all and of the condensed
// variables, the block summary and one header per condensed block.
struct row_sums {
  // s, a and notdone have one element per row of the condensed system, counted from 0, with the
  // rows of the condensed blocks following one another in block order. s holds the signed sums, a
  // the sums of absolute terms, and notdone marks rows with a term whose movement is unknown.
  std::vector<double> s;
  std::vector<float> a;
  std::vector<bool> notdone;
  // Indexed directly by block number b, so element 0 is unused. It starts true and is settled for
  // condensed blocks only; other blocks are never looked up.
  std::vector<bool> blocknotdone;
  // With 3 condensed blocks, the second block (index 1) has its flag at 1, its largest metric at
  // 4, its sum at 7, its ratio at 10 and its absolute sum at 13.
  std::vector<float> eqsummary;           // condensed blocks x 5, column after column
  std::vector<std::string> eqsummarystel;  // 40 characters each
  std::int32_t ncb = 0;
};

// Runs after qghomot has filled all sums, flags and the summary. It returns early, with no report
// written, when the file cannot be opened or the count of condensed variables disagrees.
void write_report_file(const row_sums& w, std::string_view prognv, char kind, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  const auto& m3 = mvinc3::vars();
  const std::string fname = report_file_name(kind, errmes);
  std::int32_t unit = 0;
  if (!report_labels::open_report_file(fname, tag, unit, errmes)) return;
  wrcref(unit, prognv, "header", errmes);

  // The 17-character strings of the variables: name, a blank, VPQ type.
  std::string all, cond;
  std::int32_t ncond = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    // Name padded to 15, one blank and one letter make the 17 characters that both putcv calls
    // below give as the string length.
    const std::string s = fixed_text::pad(at(q.vcnam, v).view(), 15) + " " + at(q.vcvpqtype, v);
    all += s;
    if (at(q.vcstat, v) == 'c') {
      cond += s;
      ++ncond;
    }
  }
  if (ncond != sim.numcvc) {
    termination::status_stop(tag, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
    return;
  }
  putcv(unit, "VPQT", all, 17, std::max(q.numvc, 1), 1, q.numvc, 17,
        "VPQN (all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
  putcv(unit, "CVPQ", cond, 17, std::max(ncond, 1), 1, ncond, 17,
        "VPQN (condensed var). v=Value,p=Price,q=Quantity,n=None,u=Unspecified", errmes);

  {
    const putheaders::sizes7 dims = {w.ncb, 5, 1, 1, 1, 1, 1};
    const putheaders::sizes7 start = {1, 1, 1, 1, 1, 1, 1};
    const std::string_view stname[2] = {"CondEqNames", "SummaryInfo"};
    const std::int32_t elno[2] = {0, 0};
    // Each set's first name in stel, counted from 1: the block names come first and the five
    // column labels follow. With 3 blocks the sets start at 1 and 4, and stel holds 8 names.
    const std::int32_t elad[2] = {1, w.ncb + 1};
    std::vector<std::string_view> stel(w.eqsummarystel.begin(), w.eqsummarystel.end());
    putheaders::put7re(unit, "0000", w.eqsummary, dims, start, dims, true, true, 2, "EqSummary", true, 2, stname,
                       "kk", elno, elad, w.ncb + 5, stel,
                       "Summary across all condensed eq. First col=1 if all terms used", true, errmes);
  }

  // The element names of every set, then the four details.
  const auto tpstel = static_cast<std::size_t>(std::max(sim.tpstel, 0));
  // One list of element names, 12 characters reserved for each, serves all block headers. The four
  // detail names must come last, because the Details dimension finds them from position tpstel +
  // 1.
  std::vector<char> stel;
  stel.reserve((tpstel + 4) * 12);
  for (std::size_t e = 0; e < tpstel; ++e) report_labels::append_elements(stel, (*m3.stel)[e].view());
  for (std::string_view d : {"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}) report_labels::append_elements(stel, d);
  const report_labels::set_tables sets{table_store::whole(q.ssz), table_store::whole(q.stnam),
                                       table_store::whole(q.stelst), table_store::whole(q.stadd)};
  constexpr std::int32_t dimout = 15;
  // header counts condensed blocks and row0 is the first row of the next one. Both advance before
  // the size test below, so a block that cannot be written still uses up its header number and its
  // rows, and later blocks keep theirs.
  std::int32_t header = 0, row0 = 0;
  for (std::int32_t b = 1; b <= q.numeq; ++b) {
    if (at(q.eqstat, b) != 'c') continue;
    ++header;
    const std::int32_t neq = at(q.neq, b), nind = at(q.eqnind, b);
    const std::int32_t first = row0;
    row0 += neq;
    // One of the 15 dimensions is needed for Details, so a block may have at most 14 arguments.
    if (nind >= dimout) {
      out("Sorry, cannot write values for equation \"" + rtrim(at(q.eqnam, b).view()) + "\" to HA file");
      out("  since number of equation arguments is " + num(nind) + ".");
      continue;
    }
    std::array<std::int32_t, dimout> sizes{}, setnos{}, elad{}, elno{};
    std::array<fixed_text::text<40>, dimout> names{};
    std::array<char, dimout> status{};
    report_labels::krreinf(nind, at(q.eqstnp, b), table_store::whole(q.eqstn), sets, dimout,
                           {sizes, names, setnos, status, elad, elno}, errmes);
    // The arguments fill positions 0 to nind - 1; Details becomes the dimension after them, which
    // makes it the slowest-moving one in the values.
    const auto d = static_cast<std::size_t>(nind);
    sizes[d] = 4;
    names[d] = "Details";
    status[d] = 'k';
    elad[d] = sim.tpstel + 1;
    elno[d] = 0;

    // Stored column after column: with neq = 3, the block's second row has its sum at index 1,
    // ratio at 4, absolute sum at 7 and flag at 10. The flag is 1 when all the row's terms could
    // be used.
    std::vector<float> values(static_cast<std::size_t>(neq) * 4);
    for (std::int32_t i = 0; i < neq; ++i) {
      const auto r = static_cast<std::size_t>(first + i);
      const auto k = static_cast<std::size_t>(i);
      const auto n = static_cast<std::size_t>(neq);
      values[k] = static_cast<float>(w.s[r]);
      values[k + n] = calcratio(w.s[r], w.a[r]);
      values[k + 2 * n] = w.a[r];
      values[k + 3 * n] = w.notdone[r] ? 0.0f : 1.0f;
    }
    const std::string hname = m_str::str_from_int(header, "I4.4").to_string();
    const std::string lname = fixed_text::pad(at(q.eqnam, b).view(), 20) +
                              (w.blocknotdone[static_cast<std::size_t>(b)] ? " Some info not available here"
                                                                                : " All info available here");
    report_labels::write_labelled(unit,
                                  {.header = hname,
                                   .values = values,
                                   .ndims = nind + 1,
                                   .dims = {sizes, names, setnos, status, elad, elno},
                                   .csname = shorteneqname(at(q.eqnam, b).view()),
                                   .stel = stel,
                                   .lname = lname,
                                   .report = true},
                                  errmes);
  }
  clnwhf(unit, "keep", errmes);
  krunit("end", unit, errmes);
  out(R"(\\n Equation row sum info written to Homogeneity Report file:\\n   )" + fname);
}

}  // namespace

// A row without terms has a = 0 and gives 0 instead of a division by zero. The cap keeps rows of
// tiny terms from showing large ratios: s = 4e-8 with a = 8e-8 gives 0.5, which is returned as
// 8e-8.
float calcratio(double s, float a) {
  if (a == 0.0f) return 0.0f;
  float ratio = static_cast<float>(s / static_cast<double>(a));
  if (a <= 1.0e-6f && ratio > a) ratio = a;
  return ratio;
}

// Trailing blanks go first, or the last 4 characters of a padded name would be blank.
// "Eq_householdinc" (15 characters) becomes "Eq_hou..dinc". Names that agree in their first 6 and
// last 4 characters become the same label.
std::string shorteneqname(std::string_view name) {
  const std::string n = rtrim(name);
  if (n.size() <= 12) return n;
  return n.substr(0, 6) + ".." + n.substr(n.size() - 4);
}

std::string report_file_name(char kind, termination::status_ref errmes) {
  // When simulating, the suffix to remove is the one krsuf gives for "sln"; otherwise it is taken
  // from the Command file's own name by krflsf.
  std::string root;
  if (mvinc1::sim().pgdsim) {
    std::string suffix(32, ' ');
    std::int32_t lsuf = 0;
    krsuf("sln", suffix, lsuf, errmes);
    root = trim(qgbas1::vars().slnfil.view());
    kromsf(root, trim(suffix), errmes);
  } else {
    root = trim(krbas1::vars().cmdfil.view());
    std::string suffix(512, ' ');
    std::int32_t lsuf = 0;
    krflsf(fixed_text::trim(root), suffix, lsuf);
    kromsf(root, trim(suffix), errmes);
  }
  std::string name = rtrim(root) + (kind == 'r' ? "-rhomo-check.har" : "-nhomo-check.har");
  // The ending has 16 characters, so it stays whole for a root of up to 496.
  if (name.size() > 512) name.resize(512);
  return name;
}

// Sums the terms of each row column by column, turns the marks on nonzeros into marks on rows and
// then on blocks, and only then computes metrics, since untested rows must not count in them. The
// numbered steps therefore depend on their order.
void qghomot(std::int32_t /*mmnz*/, std::int32_t eqnz, std::span<const float> eqcoef,
             std::span<const std::int32_t> eqrow, std::span<const std::int32_t> /*eqcol*/, std::string_view prognv,
             const step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  const std::span<const std::int32_t> colptr = step.colptr();
  // Columns and the positions they point at both count from 1. Column j owns the nonzeros cp(j) to
  // cp(j + 1) - 1, so the last column needs one more pointer after it.
  const auto cp = [colptr](std::int32_t j) { return colptr[static_cast<std::size_t>(j - 1)]; };
  const char kind = qgbas1::vars().homotypetocheck;
  const bool real = kind == 'r';
  const bool usedoublec = qgbas1::vars().usedoublec;

  // 1. Heading.
  out(R"(\\n)");
  out(real ? report_labels::framed(37, " REAL homogeneity check ", 36, '=')
           : report_labels::framed(35, " NOMINAL homogeneity check ", 35, '='));

  // 2. Working data.
  row_sums w;
  const auto totrow = static_cast<std::size_t>(std::max(sim.totrow, 0));
  w.s.assign(totrow, 0.0);
  w.a.assign(totrow, 0.0f);
  w.notdone.assign(totrow, false);
  w.blocknotdone.assign(static_cast<std::size_t>(std::max(q.numeq, 0)) + 1, true);
  // One mark per nonzero, true until its movement turns out to be unknown. Nonzeros of variables
  // that do not move stay true: their movement is known to be zero, so they add nothing and do not
  // spoil the row.
  std::vector<bool> valueprocessed(static_cast<std::size_t>(std::max(eqnz, 0)), true);
  for (std::int32_t b = 1; b <= q.numeq; ++b) {
    if (at(q.eqstat, b) != 'c') continue;
    ++w.ncb;
    w.eqsummarystel.push_back(fixed_text::pad(shorteneqname(at(q.eqnam, b).view()), 40));
  }
  // The labels must follow all block names, in the order of the summary's columns; the report
  // file's addresses rely on it.
  for (std::string_view e : {"AllTerm1Not0", "MaxErrMet", "EqSum", "EqRat", "EqSumABS"})
    w.eqsummarystel.push_back(fixed_text::pad(e, 40));
  w.eqsummary.assign(static_cast<std::size_t>(w.ncb) * 5, 0.0f);

  // 3. Variables of unspecified type.
  report_labels::list_unspecified_types();

  // 4. Row sums, variable by variable over its columns.
  std::int32_t k = 0, c0 = 0;
  bool nolevel_listed = false;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    if (at(q.vcstat, v) != 'c') continue;
    ++k;
    const std::int32_t ncols = at(sim.cvcncp, k);
    if (c0 + ncols > sim.totcol) {
      // Columns beyond the matrix: the count of columns below stops the run.
      c0 += ncols;
      continue;
    }
    const char vpq = at(q.vcvpqtype, v);
    // The nonzeros of all the variable's columns lie together. For a variable without columns, to
    // is from - 1 and the loops over them do nothing.
    const std::int32_t from = cp(c0 + 1), to = cp(c0 + ncols + 1) - 1;
    bool moves = false;
    // A value is a price times a quantity, so type v moves in both tests, p only in the nominal
    // one and q only in the real one. Type u could move or not, so its nonzeros are marked instead
    // of summed.
    switch (vpq) {
      case 'n':
        break;
      case 'p':
        moves = !real;
        break;
      case 'q':
        moves = real;
        break;
      case 'v':
        moves = true;
        break;
      case 'u':
        for (std::int32_t e = from; e <= to; ++e) valueprocessed[static_cast<std::size_t>(e - 1)] = false;
        break;
      default:
        termination::status_stop(tag, "E-Unexpexted VPQType: " + std::string(1, vpq) + " for " +
                                          fixed_text::pad(at(q.vcnam, v).view(), 15),
                                 termination::prog_err_id, errmes);
        return;
    }
    if (moves) {
      const char tp = at(sim.cvctp, k);
      // A percentage-change variable moves by 1, so each term is the coefficient itself. A row
      // with coefficients 0.6, 0.4 and -1 on moving variables sums to 0 with an absolute sum of 2.
      if (tp == 'p') {
        for (std::int32_t e = from; e <= to; ++e) {
          const float c = eqcoef[static_cast<std::size_t>(e - 1)];
          const auto r = static_cast<std::size_t>(eqrow[static_cast<std::size_t>(e - 1)] - 1);
          w.s[r] += static_cast<double>(c);
          w.a[r] += std::fabs(c);
        }
      } else if (tp == 'c') {
        // The movement of a change variable is 1 per cent of its level, so the level must be
        // known. A positive lev is the number of the coefficient holding it, a negative one means
        // a constant kept as text in vclevc, and zero or a number above numcs means no level.
        const std::int32_t lev = at(q.vclev, v);
        if (lev == 0 || lev > q.numcs) {
          if (!nolevel_listed) {
            out(report_labels::framed(27, " VARIABLE(CHANGE) without ORIG_LEVEL value ", 27) + R"(\\n)");
            nolevel_listed = true;
          }
          out("    " + rtrim(at(q.vcnam, v).view()));
          // Without a level the size of the movement is unknown, so every row these columns touch
          // will count as untested.
          for (std::int32_t e = from; e <= to; ++e) valueprocessed[static_cast<std::size_t>(e - 1)] = false;
        } else {
          // The constant serves all components of the variable, while a coefficient gives each
          // component its own level. Either is fetched once, before the loop over the columns.
          float constant = 0.0f;
          levels l;
          if (lev < 0) {
            bool isok = false;
            krchtr(fixed_text::trim(at(q.vclevc, v).view()), isok, constant, errmes);
          } else {
            l = getcoeffrval(lev, errmes);
          }
          const bool dbl = usedoublec && lev > 0;
          // Component j of the variable is column c0 + j: its nonzeros
          // stand between that column's two pointers.
          for (std::int32_t j = 1; j <= ncols; ++j) {
            const auto ic = static_cast<std::size_t>(j - 1);
            for (std::int32_t e = cp(c0 + j); e < cp(c0 + j + 1); ++e) {
              const auto ke = static_cast<std::size_t>(e - 1);
              const auto r = static_cast<std::size_t>(eqrow[ke] - 1);
              double term = 0.0;
              if (dbl) {
                // A level of 250 moves the variable by 2.5, so a coefficient of -0.4 gives a term
                // of -1. This branch computes in double precision throughout; the other multiplies
                // in single and widens the product only for the sum.
                term = static_cast<double>(eqcoef[ke]) * ((ic < l.dbl.size() ? l.dbl[ic] : 0.0) / 100.0);
              } else {
                const float level = lev < 0 ? constant : (ic < l.single.size() ? l.single[ic] : 0.0f);
                term = static_cast<double>((level / 100.0f) * eqcoef[ke]);
              }
              // The signed terms should cancel, so their sum is kept in double precision; the sum
              // of absolute terms only grows and stays in single.
              w.s[r] += term;
              w.a[r] += std::fabs(static_cast<float>(term));
            }
          }
        }
      }
    }
    // Done for variables that do not move too, as the next variable's columns start after these.
    c0 += ncols;
  }
  if (nolevel_listed) out("");

  // 5. Untestable rows and the column count.
  for (std::size_t e = 0; e < valueprocessed.size(); ++e)
    if (!valueprocessed[e]) w.notdone[static_cast<std::size_t>(eqrow[e] - 1)] = true;
  // Every column must belong to exactly one condensed variable. Any difference means that
  // coefficients were paired with the wrong variables, and the sums mean nothing.
  if (c0 != sim.totcol) {
    out("EqMatrixCol=" + num(c0) + ", TOTCOL=" + num(sim.totcol));
    termination::status_stop(tag, "E-Expect EqMatrixCol=TOTCOL", termination::prog_err_id, errmes);
    return;
  }

  // 6. Untested blocks.
  bool untested = false;
  std::int32_t row0 = 0;
  for (std::int32_t b = 1; b <= q.numeq; ++b) {
    if (at(q.eqstat, b) != 'c') continue;
    const std::int32_t neq = at(q.neq, b);
    std::int32_t marked = 0;
    for (std::int32_t i = 0; i < neq; ++i)
      if (w.notdone[static_cast<std::size_t>(row0 + i)]) ++marked;
    row0 += neq;
    // Settles the flag for each condensed block, clearing it when no row is marked; the summary
    // and the report file read it later.
    w.blocknotdone[static_cast<std::size_t>(b)] = marked > 0;
    if (marked == 0) continue;
    if (!untested) {
      out(report_labels::framed(24, " Equation blocks containing untested Components ", 25) + R"(\\n)");
      untested = true;
    }
    out("    " + fixed_text::pad(at(q.eqnam, b).view(), 20) + " :: " + num(marked) + " out of " + num(neq) +
        " could not be tested");
  }
  if (untested) out("");

  // 7. and 8. Error metrics, the block summary and the summary lines.
  std::vector<float> eqerrs;
  std::vector<std::string> badeqoutput;
  const auto& m3 = mvinc3::vars();
  // Gives a table as a span for kreqn0, or an empty span when the table is not allocated, so that
  // a null pointer is not followed.
  const auto view = [](const auto& a) {
    using T = typename std::remove_reference_t<decltype(*a)>::value_type;
    return a ? std::span<const T>(*a) : std::span<const T>();
  };
  std::int32_t kb = 0;
  row0 = 0;
  for (std::int32_t b = 1; b <= q.numeq; ++b) {
    if (at(q.eqstat, b) != 'c') continue;
    ++kb;
    const std::int32_t neq = at(q.neq, b);
    float maxerr = 0.0f;
    // worst and firstpos are 0-based rows of the whole system, not of the block, and -1 while none
    // is found. nnzm counts tested rows with a nonzero metric.
    std::int32_t worst = -1, firstpos = -1, nnzm = 0;
    for (std::int32_t i = 0; i < neq; ++i) {
      const auto r = static_cast<std::size_t>(row0 + i);
      // A row to which nothing was added has no error to measure.
      if (!(w.a[r] > 0.0f)) continue;
      // Taken before the test on notdone, so it can be a row that was only partly summed.
      if (firstpos < 0) firstpos = static_cast<std::int32_t>(r);
      const float ratio = std::fabs(calcratio(w.s[r], w.a[r]));
      const float abss = static_cast<float>(std::fabs(w.s[r]));
      float metric = ratio;
      // For small rows the ratio alone would exaggerate: s = 0.001 with a = 0.01 has ratio 0.1 but
      // metric 0.001. From a = 1 upwards the ratio counts: s = 0.5 with a = 50 gives 0.01.
      if (!(w.a[r] >= 1.0f)) metric = std::isnan(ratio) ? abss : std::min(ratio, abss);
      if (w.notdone[r]) continue;
      if (metric > 0.0f) ++nnzm;
      // The strict comparison keeps the first of several equally bad rows.
      if (metric > maxerr) {
        maxerr = metric;
        worst = static_cast<std::int32_t>(r);
      }
    }
    const auto n = static_cast<std::size_t>(w.ncb);
    const auto kk = static_cast<std::size_t>(kb - 1);
    w.eqsummary[kk] = w.blocknotdone[static_cast<std::size_t>(b)] ? 0.0f : 1.0f;
    w.eqsummary[kk + n] = maxerr;
    // The last three columns describe the row with the largest metric. When all metrics are zero,
    // only the absolute sum of the first row with terms is given, and the sum and ratio stay 0.
    if (worst >= 0) {
      const auto r = static_cast<std::size_t>(worst);
      w.eqsummary[kk + 2 * n] = static_cast<float>(w.s[r]);
      w.eqsummary[kk + 3 * n] = std::fabs(calcratio(w.s[r], w.a[r]));
      w.eqsummary[kk + 4 * n] = w.a[r];
    } else if (firstpos >= 0) {
      w.eqsummary[kk + 4 * n] = w.a[static_cast<std::size_t>(firstpos)];
    }
    if (maxerr > 0.0f) {
      // eqerrs and badeqoutput grow together, so equal positions in them mean the same block; the
      // sort below relies on that.
      eqerrs.push_back(maxerr);
      std::string label(512, ' ');
      std::int32_t llabel = 0;
      // kreqn0 counts rows from 1, hence worst + 1, and puts the row's label into the blank
      // buffer.
      kreqn0(worst + 1, true, q.mmnst, q.numst, view(q.ssz), view(q.stelst), view(q.stadd), true, m3.mmel,
             view(m3.stel), true, q.mmneq, q.numeq, view(q.eqnam), view(q.eqnind), view(q.eqstat), true, q.deqstn,
             view(q.eqstn), label, llabel, errmes);
      label = rtrim(label);
      // A label such as "E_x(agr,hh)" is split into the name "E_x" and the component "agr,hh". One
      // without a bracket is all name and leaves the component empty.
      const auto open = label.find('(');
      const std::string name = label.substr(0, open);
      std::string comp;
      if (open != std::string::npos) {
        const auto close = label.rfind(')');
        comp = label.substr(open + 1, close != std::string::npos && close > open ? close - open - 1 : std::string::npos);
      }
      badeqoutput.push_back(report_labels::table_line(name, maxerr, nnzm, neq, comp));
    }
    row0 += neq;
  }

  // 9. Summary table, worst block first.
  if (!badeqoutput.empty()) {
    out(report_labels::framed(12, " Summary of fully specified Equation components with nonzero metric (NZM) ", 11) + R"(\\n)");
    out("     Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet");
    out(report_labels::table_rule());
    const auto nbad = static_cast<std::int32_t>(eqerrs.size());
    std::vector<std::int32_t> order(eqerrs.size());
    std::vector<float> sorted = eqerrs;
    // order receives positions counted from 1, so errors 0.1, 0.5 and 0.3 give 2, 3, 1 and the
    // lines print in that sequence. The lines themselves are not moved.
    krqsort(nbad, true, sorted, order);
    for (std::int32_t i : order) out(badeqoutput[static_cast<std::size_t>(i - 1)]);
    out("");
  }

  // 10. The report file and the closing line.
  write_report_file(w, prognv, kind, errmes);
  out(R"(\\n)");
  out(real ? report_labels::framed(34, " END OF REAL homogeneity check ", 34, '=')
           : report_labels::framed(33, " END OF NOMINAL homogeneity check ", 32, '='));
  out(R"(\\n)");
}

}  // namespace homotest
