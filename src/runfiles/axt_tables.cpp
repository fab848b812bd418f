// Reading the Auxiliary Table file into the model tables, header by header: the
// statement, set, coefficient and file tables (qgrxt1) and, later, the
// variable, equation and complementarity tables (qgrxt2).

#include "runfiles/axt_tables.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "runfiles/axs_splitting.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/sim_work_arrays.h"

namespace axt_tables {

namespace {
setexp_state g;
const bool registered = run_state::add_reset([] { g = setexp_state{}; });

using strings = std::vector<std::string>;
using ints = std::vector<std::int32_t>;
template <typename T>
using arr = std::optional<std::vector<T>>;

// Tag of the stops of the checks below, which both readers make.
constexpr std::string_view check_tag = "QGRXTC";

// A number of entries that a header must hold, with the name of the count
// (or the header) it comes from.
struct count {
  std::int32_t n;
  std::string_view name;
  operator std::int32_t() const { return n; }  // NOLINT(implicit): the number itself
};
// A header of one entry by its layout.
constexpr count single{1, "its layout"};

std::string file_name(std::int32_t unit) {
  std::string name;
  if (!fio::name_into(unit, name)) name = "(unnamed)";
  return name;
}

// The first line of a report on the Table file open on unit.
void report_head(std::int32_t unit, std::string_view what) {
  kr_output::kr_to_out("t", 0, "\\\\n %% The Auxiliary Table file \"", kr_output::literal_text(file_name(unit)), "\" ",
                       what);
}

// The header must hold as many entries as its count gives; for a count of 0
// it may hold none or as many as the one-entry table takes (room). A header
// that disagrees, or a count below 0, is a damaged pair of Auxiliary files:
// a user error naming the Table file, the header and the count. False after
// the stop. A missing header is left to the reading routine to report.
bool entries_agree(std::int32_t unit, std::string_view hdr, std::int64_t expected, std::int64_t room,
                   std::string_view what, termination::status_ref errmes) {
  bool found = false;
  std::int32_t held = 0;
  rhmdv2(unit, "ha", hdr, false, found, held, errmes);
  if (!found) return true;
  if (expected > 0 ? held == expected : expected == 0 && held <= room) return true;
  report_head(unit, "does not agree with its counts:");
  kr_output::kr_to_out("t", 0, "   header \"", hdr, "\" holds ", std::to_string(held), held == 1 ? " entry" : " entries", " where ", what,
                       " gives ", std::to_string(expected), ".");
  termination::status_stop(check_tag, "E-Auxiliary files disagree at " + std::string(hdr) + ": " + std::string(what) + "=" +
                                    std::to_string(expected),
                           termination::user_err_id, errmes);
  return false;
}

// Reads a character header of n strings of width len.
strings read_chars(std::int32_t unit, std::string_view hdr, std::int32_t len, count n,
                   termination::status_ref errmes) {
  const std::int32_t dim = std::max(1, n.n);
  if (!entries_agree(unit, hdr, n.n, dim, n.name, errmes)) return strings(static_cast<std::size_t>(dim), std::string());
  std::string buf(static_cast<std::size_t>(dim) * static_cast<std::size_t>(len), ' ');
  std::string lname(70, ' ');
  getcvc(unit, hdr, std::span<char>(buf.data(), buf.size()), len, dim, 1, n.n, len, lname, errmes);
  strings out(static_cast<std::size_t>(dim));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = buf.substr(i * static_cast<std::size_t>(len), static_cast<std::size_t>(len));
  return out;
}

// Reads an integer header of rows x cols entries (column-major); what names
// the count of the entries.
ints read_ints(std::int32_t unit, std::string_view hdr, std::int32_t rows, std::int32_t cols, std::string_view what,
               termination::status_ref errmes) {
  const std::int32_t r = std::max(1, rows);
  const std::int32_t c = std::max(1, cols);
  const std::int64_t expected = rows < 0 || cols < 0 ? -1 : std::int64_t{rows} * cols;
  if (!entries_agree(unit, hdr, expected, std::int64_t{r} * c, what, errmes)) {
    return ints(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0);
  }
  ints out(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0);
  std::string lname(70, ' ');
  getimc(unit, hdr, out, r, c, rows, cols, lname, errmes);
  return out;
}
ints read_ints(std::int32_t unit, std::string_view hdr, count n, termination::status_ref errmes) {
  return read_ints(unit, hdr, n.n, 1, n.name, errmes);
}

// A table of per-entry list lengths against the total length of the lists
// (its count): no length below 0, and the lengths add up to the total, so
// that every list lies inside the table of lists. False after the stop.
bool lengths_add_up(std::int32_t unit, std::string_view hdr, const arr<std::int32_t>& lengths, std::int32_t n,
                    count total, termination::status_ref errmes) {
  std::int64_t sum = 0;
  bool negative = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t l = (*lengths)[static_cast<std::size_t>(i)];
    negative = negative || l < 0;
    sum += l;
  }
  if (!negative && sum == total.n) return true;
  report_head(unit, "does not agree with its counts:");
  kr_output::kr_to_out("t", 0, "   the lengths in header \"", hdr, "\" add up to ", std::to_string(sum),
                       negative ? " (some below 0)" : "", " where ", total.name, " gives ",
                       std::to_string(total.n), ".");
  termination::status_stop(check_tag, "E-Auxiliary files disagree at " + std::string(hdr) + ": " + std::string(total.name) +
                                    "=" + std::to_string(total.n),
                           termination::user_err_id, errmes);
  return false;
}

// A count that the Table file gives itself (hdr) and that no model can have.
bool refuse_count(std::int32_t unit, std::string_view hdr, const std::string& why, termination::status_ref errmes) {
  report_head(unit, "is damaged:");
  kr_output::kr_to_out("t", 0, "   header \"", hdr, "\" ", why, ".");
  termination::status_stop(check_tag, "E-Damaged Auxiliary Table file at " + std::string(hdr), termination::user_err_id,
                           errmes);
  return false;
}

// The set-expression headers as read (g) into the tables of qgbas1, which the
// SET statements read: per set counts in rows 1 to numst (the tables keep
// their allocated length when they have one), the terms and singleton names
// in arrays of their own lengths; then the evaluation stacks.
void to_set_expression_tables(std::int32_t numst, termination::status_ref errmes) {
  auto& b = qgbas1::vars();
  const auto n = std::max<std::int32_t>(numst, 1);
  if (!b.ntermssetexp || b.dimntermssetexp < n) {
    b.ntermssetexp.reset();
    qgbas1::qgantermssetexp(n, errmes);
  }
  if (!b.numsetsingleton || b.dimnumsetsingleton < n) {
    b.numsetsingleton.reset();
    qgbas1::qganumsetsingleton(n, errmes);
  }
  if (errmes.is_error()) return;
  for (std::int32_t k = 1; k <= numst; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    table_store::at(b.ntermssetexp, k) = i < g.ntermssetexp.size() ? g.ntermssetexp[i] : 0;
    table_store::at(b.numsetsingleton, k) = i < g.numsetsingleton.size() ? g.numsetsingleton[i] : 0;
  }
  b.setexparray.reset();
  qgbas1::qgasetexparray(std::max<std::int32_t>(static_cast<std::int32_t>(g.setexparray.size()), 1), errmes);
  b.setsingletonarray.reset();
  qgbas1::qgasetsingletonarray(std::max<std::int32_t>(static_cast<std::int32_t>(g.setsingletonarray.size()), 1),
                               errmes);
  if (errmes.is_error()) return;
  for (std::size_t k = 0; k < g.setexparray.size(); ++k) (*b.setexparray)[k] = g.setexparray[k];
  for (std::size_t k = 0; k < g.setsingletonarray.size(); ++k) (*b.setsingletonarray)[k] = g.setsingletonarray[k];
  if (!b.setexpstartstack) qgbas1::qgasetexpstack(g.setexpstacksize < 100, errmes);
}

// The sum of the first n entries of a header of lengths, which sizes the
// header after it: no entry below 0 and a sum that fits a 4-byte count.
// False after the stop.
bool sum_of(std::int32_t unit, std::string_view hdr, const std::vector<std::int32_t>& v, std::int32_t n,
            std::int32_t& sum, termination::status_ref errmes) {
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) < v.size(); ++i) {
    const std::int32_t l = v[static_cast<std::size_t>(i)];
    if (l < 0) return refuse_count(unit, hdr, "holds the length " + std::to_string(l) + ", below 0", errmes);
    s += l;
  }
  if (s > std::numeric_limits<std::int32_t>::max()) {
    return refuse_count(unit, hdr, "holds lengths that add up to " + std::to_string(s) + ", more than any file holds",
                        errmes);
  }
  sum = static_cast<std::int32_t>(s);
  return true;
}

// The table with room for n entries (at least one).
template <typename T>
std::vector<T>& room(arr<T>& a, std::int64_t n) {
  const auto need = static_cast<std::size_t>(std::max<std::int64_t>(1, n));
  if (!a) a.emplace(need);
  if (a->size() < need) a->resize(need);
  return *a;
}

// The puts copy no more than the read gave (after a refused header, under an
// error context that lets the run go on, the read gives one entry).
void put(arr<std::int32_t>& a, const ints& v, std::int32_t n) {
  auto& t = room(a, n);
  std::copy_n(v.begin(), std::min<std::size_t>(static_cast<std::size_t>(std::max(0, n)), v.size()), t.begin());
}
void put(arr<char>& a, const strings& v, std::int32_t n) {
  auto& t = room(a, n);
  n = std::min(n, static_cast<std::int32_t>(v.size()));
  for (std::int32_t i = 0; i < n; ++i) {
    const auto& s = v[static_cast<std::size_t>(i)];
    t[static_cast<std::size_t>(i)] = s.empty() ? ' ' : s[0];
  }
}
template <std::size_t N>
void put(arr<fixed_text::text<N>>& a, const strings& v, std::int32_t n) {
  auto& t = room(a, n);
  n = std::min(n, static_cast<std::int32_t>(v.size()));
  for (std::int32_t i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
}
// An n x 7 argument table into a table of (allocated rows) x 7.
void put7(arr<std::int32_t>& a, const ints& v, std::int32_t n) {
  std::int32_t rows = a ? static_cast<std::int32_t>(a->size() / 7) : 0;
  if (rows < n) {
    a.emplace(static_cast<std::size_t>(std::max(1, n)) * 7, 0);
    rows = std::max(1, n);
  }
  if (v.size() < static_cast<std::size_t>(std::max(0, n)) * 7) return;
  for (std::int32_t c = 0; c < 7; ++c) {
    for (std::int32_t r = 0; r < n; ++r) {
      (*a)[static_cast<std::size_t>(r + c * rows)] = v[static_cast<std::size_t>(r + c * n)];
    }
  }
}

// Start positions of per-entry lists: 1, then running sums of the lengths.
void start_positions(arr<std::int32_t>& p, const arr<std::int32_t>& lengths, std::int32_t n) {
  auto& t = room(p, n);
  if (n >= 1) t[0] = 1;
  for (std::int32_t i = 1; i < n; ++i) {
    t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] + (*lengths)[static_cast<std::size_t>(i - 1)];
  }
}

// The sets whose elements the Table file holds ("f" in ELST) have their
// names one after another in "STEL": each set's sizes (SZUB) are at least 0,
// they add up to the names held, and each set's first name (ELAD) lies so
// that its names are all there. Later passes size their element tables by
// these sizes. False after the stop.
bool known_elements_agree(std::int32_t unit, std::int32_t numst, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  bool found = false;
  std::int32_t held = 0;
  rhmdv2(unit, "ha", "STEL", false, found, held, errmes);
  if (!found) return true;
  ints sizes;
  for (std::int32_t i = 0; i < numst; ++i) {
    if ((*t.stelst)[static_cast<std::size_t>(i)] == 'f') sizes.push_back((*t.stszub)[static_cast<std::size_t>(i)]);
  }
  std::int32_t sum = 0;
  if (!sum_of(unit, "SZUB", sizes, static_cast<std::int32_t>(sizes.size()), sum, errmes)) return false;
  if (!entries_agree(unit, "STEL", sum, 1, "the sum of SZUB", errmes)) return false;
  for (std::int32_t i = 0; i < numst; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if ((*t.stelst)[k] != 'f' || (*t.stszub)[k] == 0) continue;
    const std::int64_t first = (*t.stadd)[k];
    if (first < 1 || first - 1 + (*t.stszub)[k] > held) {
      return refuse_count(unit, "ELAD",
                          "puts the elements of set " + std::to_string(i + 1) + " at " + std::to_string(first) +
                              ", outside the " + std::to_string(held) + " names of STEL",
                          errmes);
    }
  }
  return true;
}

// The index tables of qgrxt1: entries that the run uses to reach rows of
// other tables, each within the table it reaches. False after the stop.
bool statement_indices_hold(std::int32_t u, const axs_header::counts& c, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  // The number of each statement within the table of its kind.
  const std::pair<std::string_view, std::int32_t> kinds[] = {
      {"st", c.numst}, {"ss", c.numss}, {"rd", c.numrd}, {"wr", c.numwr}, {"ds", c.numds},
      {"tr", c.numtr}, {"fm", std::max(c.numfm, c.numas)}, {"lp", t.numloopig}};
  for (std::int32_t i = 0; i < c.numig; ++i) {
    const auto k = static_cast<std::size_t>(i);
    for (const auto& [kind, rows] : kinds) {
      if ((*t.igtp)[k].view() != kind) continue;
      const std::int32_t n = (*t.igtbn)[k];
      if (n >= 1 && n <= rows) break;
      return refuse_count(u, "IGTN",
                          "gives the \"" + std::string(kind) + "\" statement " + std::to_string(i + 1) + " the number " +
                              std::to_string(n) + ", outside 1 to " + std::to_string(rows),
                          errmes);
    }
  }
  // Coefficient numbers in the statements' lists (codes and variables below 0).
  for (std::int32_t i = 0; i < c.tcsrig; ++i) {
    const std::int32_t n = (*t.csrig)[static_cast<std::size_t>(i)];
    if (n > c.numcs || n == 0) {
      return refuse_count(u, "CSRI",
                          "holds the coefficient number " + std::to_string(n) + " at entry " + std::to_string(i + 1) +
                              ", outside 1 to " + std::to_string(c.numcs),
                          errmes);
    }
  }
  if (c.numfm > 0 && !indices_in(u, "FMLC", *t.fmlscn, c.numfm, std::numeric_limits<std::int32_t>::min(), c.numcs,
                                 "a coefficient number", errmes)) {
    return false;
  }
  // Loops: statement numbers of their ends and the set of their index.
  {
    std::vector<std::int32_t> ig, match, set;
    for (std::int32_t i = 0; i < t.numloopig; ++i) {
      const auto& l = t.loopigarray[static_cast<std::size_t>(i)];
      ig.push_back(l.igno);
      match.push_back(l.matchingigno);
      set.push_back(l.setnumber);
    }
    if (!indices_in(u, "LPIG", ig, t.numloopig, 0, c.numig, "a statement number", errmes)) return false;
    if (!indices_in(u, "LPMI", match, t.numloopig, 0, c.numig, "a statement number", errmes)) return false;
    if (!indices_in(u, "LPSN", set, t.numloopig, 0, c.numst, "a set number", errmes)) return false;
  }
  if (c.numcs > 0) {
    if (!indices_in(u, "CSTN", *table::vars().csstn, c.ncsstn, 1, c.numst, "a set number", errmes)) return false;
    if (!indices_in(u, "CSMD", *t.csmpdm, c.numcs, 0, c.numst, "a set number", errmes)) return false;
    if (!indices_in(u, "CSMC", *t.csmpcd, c.numcs, 0, c.numst, "a set number", errmes)) return false;
  }
  if (c.numst > 0) {
    // The file of the sets whose names are read from a data file.
    for (std::int32_t i = 0; i < c.numst; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const std::int32_t f = (*t.stelfn)[k];
      if ((*t.stelst)[k] != 'r' || (f >= 1 && f <= c.numfl)) continue;
      return refuse_count(u, "STEF",
                          "gives set " + std::to_string(i + 1) + " the logical file " + std::to_string(f) +
                              " of its names, outside 1 to " + std::to_string(c.numfl),
                          errmes);
    }
  }
  if (c.numss > 0) {
    if (!indices_in(u, "SSLS", *t.ssltsn, c.numss, 1, c.numst, "a set number", errmes)) return false;
    if (!indices_in(u, "SSBS", *t.ssbgsn, c.numss, 1, c.numst, "a set number", errmes)) return false;
  }
  // Files of READs and WRITEs: -1 is the terminal, 0 none.
  if (c.numrd > 0) {
    if (!indices_in(u, "RDFN", *t.rdfln, c.numrd, 0, c.numfl, "a logical file number", errmes, -1)) return false;
    if (!indices_in(u, "CSRI", *t.rdcsn, c.numrd, 1, c.numcs, "the coefficient number of a READ", errmes)) {
      return false;
    }
  }
  if (c.numwr > 0) {
    if (!indices_in(u, "WRFN", *t.wrfln, c.numwr, 0, c.numfl, "a logical file number", errmes, -1)) return false;
    if (!indices_in(u, "WRCN", *t.wrcsn, c.numwr, std::numeric_limits<std::int32_t>::min(),
                    std::max(c.numcs, c.numvc), "a coefficient or variable number", errmes)) {
      return false;
    }
  }
  if (c.numds > 0 && !indices_in(u, "DSCN", *t.dscsn, c.numds, -std::max(c.numvc, 0), c.numcs,
                                 "a coefficient number (or a variable's, below 0)", errmes)) {
    return false;
  }
  return true;
}

}  // namespace

bool count_fits(std::int32_t axtun, std::string_view what, std::int64_t value, std::string_view sized_hdr,
                termination::status_ref errmes) {
  const std::int64_t limit = axtun != 0 && fio::is_open(axtun) ? fio::file_size(axtun).value_or(0) : 0;
  if (value < 0 || value > limit) {
    return refuse_count(axtun, what,
                        "gives the count " + std::to_string(value) +
                            (value < 0 ? std::string(", below 0")
                                       : ", more than the " + std::to_string(limit) + " bytes of the file hold"),
                        errmes);
  }
  return entries_agree(axtun, sized_hdr, value, 1, what, errmes);
}

bool indices_in(std::int32_t axtun, std::string_view hdr, const std::vector<std::int32_t>& v, std::int32_t n,
                std::int32_t lo, std::int32_t hi, std::string_view what, termination::status_ref errmes,
                std::int32_t extra) {
  const auto m = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, n)), v.size());
  for (std::size_t k = 0; k < m; ++k) {
    const std::int32_t x = v[k];
    if ((x >= lo && x <= hi) || (extra != 0 && x == extra)) continue;
    std::string range = lo == std::numeric_limits<std::int32_t>::min()
                            ? " up to " + std::to_string(hi)
                            : " from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (extra != 0) range += " (or " + std::to_string(extra) + ")";
    return refuse_count(axtun, hdr,
                        "holds " + std::to_string(x) + " at entry " + std::to_string(k + 1) + ", where " +
                            std::string(what) + range + " belongs",
                        errmes);
  }
  return true;
}

setexp_state& vars() { return g; }

namespace {

// The work of qgrxt1: the Table file's unit, the counts that qgraxs read and
// the tables filled, which its steps share (in the order of the headers on
// the file). Each step that may stop the run returns false when the routine
// ends there.
struct table_reader {
  static constexpr std::string_view tag = "QGRXT1";
  const std::int32_t u;
  const axs_header::counts& c;
  termination::status_ref errmes;
  qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  qbqgcom1::arg_lists_state& al = qbqgcom1::arg_lists();

  void take_counts();
  void date_text(std::string& datext);
  bool statements();
  bool formulas();
  bool loops();
  void index_names();
  void formula_writes();
  bool coefficients(std::int32_t& numucs);
  bool sets();
  bool set_expressions();
  void subsets();
  void files();
  bool reads();
  void transfers();
  bool writes();
  void displays();
};

// The used counts of the tables, as qgraxs read them.
void table_reader::take_counts() {
  t.numig = c.numig;
  t.numfm = c.numfm;
  t.numcs = c.numcs;
  t.numst = c.numst;
  t.numss = c.numss;
  t.numfl = c.numfl;
  t.numrd = c.numrd;
  t.numwr = c.numwr;
  t.numds = c.numds;
  t.numtr = c.numtr;
  t.tcsrig = c.tcsrig;
}

// The date text of the Table file.
void table_reader::date_text(std::string& datext) {
  const auto dt = read_chars(u, "DTXT", 40, single, errmes);
  datext = fixed_text::pad(dt[0], datext.empty() ? 40 : datext.size());
}

// The statements, with their lists of coefficients.
bool table_reader::statements() {
  put(t.igtp, read_chars(u, "IGTP", 2, count{c.numig, "numig"}, errmes), c.numig);
  put(t.iglno, read_ints(u, "IGLN", count{c.numig, "numig"}, errmes), c.numig);
  put(t.igcno, read_ints(u, "IGCN", count{c.numig, "numig"}, errmes), c.numig);
  put(t.ncsrig, read_ints(u, "NCSR", count{c.numig, "numig"}, errmes), c.numig);
  if (!lengths_add_up(u, "NCSR", t.ncsrig, c.numig, count{c.tcsrig, "tcsrig"}, errmes)) return false;
  put(t.csrig, read_ints(u, "CSRI", count{c.tcsrig, "tcsrig"}, errmes), c.tcsrig);
  put(t.igpostsim, read_chars(u, "IGPS", 1, count{c.numig, "numig"}, errmes), c.numig);
  put(t.igtbn, read_ints(u, "IGTN", count{c.numig, "numig"}, errmes), c.numig);
  return true;
}

// The formulas, with their left-hand-side mapping information.
bool table_reader::formulas() {
  put(t.fmhasras, read_chars(u, "FMHR", 1, count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fmsizelhsmapinfo, read_ints(u, "FSLM", count{c.numfm, "numfm"}, errmes), c.numfm);
  t.topfmlhsmapinfo = 0;
  if (!sum_of(u, "FSLM", *t.fmsizelhsmapinfo, c.numfm, t.topfmlhsmapinfo, errmes)) return false;
  t.dimfmlhsmapinfo = std::max(1, t.topfmlhsmapinfo);
  t.fmlhsmapinfo.reset();
  put(t.fmlhsmapinfo, read_ints(u, "FMLM", count{t.topfmlhsmapinfo, "the sum of FSLM"}, errmes), t.topfmlhsmapinfo);
  put(t.fminit, read_chars(u, "FMIN", 1, count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fmlscn, read_ints(u, "FMLC", count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fmtp, read_chars(u, "FMTP", 1, count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fmhasrandom, read_chars(u, "FMRA", 1, count{c.numfm, "numfm"}, errmes), c.numfm);
  return true;
}

// The statement loops; records beyond the header's length keep their fields.
bool table_reader::loops() {
  t.numloopig = read_ints(u, "NMLP", single, errmes)[0];
  if (t.numloopig < 0 || t.numloopig > qbqgcom1::dimloopigarray) {
    refuse_count(u, "NMLP",
                 "counts " + std::to_string(t.numloopig) + " statement loops where 0 to " +
                     std::to_string(qbqgcom1::dimloopigarray) + " are taken",
                 errmes);
    return false;
  }
  const count nl{t.numloopig, "NMLP"};
  auto& lp = t.loopigarray;
  auto int_field = [&](std::string_view hdr, auto member) {
    const auto w = read_ints(u, hdr, nl, errmes);
    for (std::int32_t i = 0; i < nl; ++i) lp[static_cast<std::size_t>(i)].*member = w[static_cast<std::size_t>(i)];
  };
  int_field("LPIG", &qbqgcom1::tploopig::igno);
  int_field("LPIN", &qbqgcom1::tploopig::indexnumber);
  int_field("LPSN", &qbqgcom1::tploopig::setnumber);
  int_field("LPMI", &qbqgcom1::tploopig::matchingigno);
  const auto be = read_chars(u, "LPBE", 1, nl, errmes);
  const auto nm = read_chars(u, "LPNM", 32, nl, errmes);
  for (std::int32_t i = 0; i < nl; ++i) {
    lp[static_cast<std::size_t>(i)].beginendtype = be[static_cast<std::size_t>(i)][0];
    lp[static_cast<std::size_t>(i)].loopname = nm[static_cast<std::size_t>(i)];
  }
  int_field("LPLV", &qbqgcom1::tploopig::looplevel);
  for (std::int32_t i = 0; i < nl; ++i) lp[static_cast<std::size_t>(i)].loopvalue = -1;
  axs_splitting::assign_loop_axs_files(nl, errmes);
  return true;
}

// The index names.
void table_reader::index_names() {
  auto& m5 = mvinc5::vars();
  m5.numin = c.numin;
  put(m5.innam, read_chars(u, "INNM", 12, count{c.numin, "numin"}, errmes), c.numin);
  m5.mmnin = std::max(m5.mmnin, static_cast<std::int32_t>(m5.innam->size()));
}

// The formula-write tables, allocated here.
void table_reader::formula_writes() {
  t.fminitwrudv.reset();
  t.fminitwrudvfileno.reset();
  t.fminitwrudvheader.reset();
  t.fminitwrudvlongname.reset();
  const std::int32_t mmnfm = std::max(t.mmnfm, c.numfm);
  room(t.fminitwrudv, mmnfm);
  room(t.fminitwrudvfileno, mmnfm);
  room(t.fminitwrudvheader, mmnfm);
  room(t.fminitwrudvlongname, mmnfm);
  put(t.fminitwrudv, read_chars(u, "FMIU", 1, count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fminitwrudvfileno, read_ints(u, "FMIF", count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fminitwrudvheader, read_chars(u, "FMIH", 4, count{c.numfm, "numfm"}, errmes), c.numfm);
  put(t.fminitwrudvlongname, read_chars(u, "FMIL", 70, count{c.numfm, "numfm"}, errmes), c.numfm);
}

// The coefficients.
bool table_reader::coefficients(std::int32_t& numucs) {
  if (c.numcs <= 0) return true;
  const count n{c.numcs, "numcs"};
  put(t.csnam, read_chars(u, "CSNM", 12, n, errmes), n);
  put(t.csnind, read_ints(u, "CNIN", n, errmes), n);
  if (!lengths_add_up(u, "CNIN", t.csnind, n, count{c.ncsstn, "ncsstn"}, errmes)) return false;
  al.ncsstn = c.ncsstn;
  put(table::vars().csstn, read_ints(u, "CSTN", count{c.ncsstn, "ncsstn"}, errmes), c.ncsstn);
  start_positions(t.csstnp, t.csnind, n);
  // "CSOW" goes through the rows of cstp, which "CSTP" overwrites.
  put(t.cstp, read_chars(u, "CSOW", 1, n, errmes), n);
  room(t.csow, n);
  for (std::int32_t i = 0; i < n; ++i) {
    const char l = (*t.cstp)[static_cast<std::size_t>(i)];
    if (l == 'y' || l == 'n') {
      (*t.csow)[static_cast<std::size_t>(i)] = l == 'y';
    } else {
      errmes.set("E-Unexpected CSOW");
      termination::error_stop(tag, errmes.view(), termination::prog_err_id);
      return false;
    }
  }
  put(t.cssmch, read_chars(u, "CSSM", 1, n, errmes), n);
  put(t.cstp, read_chars(u, "CSTP", 1, n, errmes), n);
  put(t.csas, read_chars(u, "CSAS", 1, n, errmes), n);
  put(t.csvpqtype, read_chars(u, "CSVT", 1, n, errmes), n);
  put(t.cschlen, read_ints(u, "CSCL", n, errmes), n);
  put(t.csnud, read_chars(u, "CSNU", 1, n, errmes), n);
  put(t.csmpdm, read_ints(u, "CSMD", n, errmes), n);
  put(t.csmpcd, read_ints(u, "CSMC", n, errmes), n);
  put(t.csiufm, read_chars(u, "CSIU", 1, n, errmes), n);
  put(t.csdif, read_ints(u, "CSDI", n, errmes), n);
  put(t.cslb, read_chars(u, "CSLB", 80, n, errmes), n);
  put(t.csvrp, read_ints(u, "CSRP", n, errmes), n);
  al.tpcsvr = read_ints(u, "TPCR", single, errmes)[0];
  put(table::vars().csvrst, read_chars(u, "CSRT", 1, count{al.tpcsvr, "TPCR"}, errmes), al.tpcsvr);
  numucs = read_ints(u, "NUCS", single, errmes)[0];
  // The updated coefficients are the first numucs; each coefficient's
  // range restrictions start at |CSRP| in the TPCR texts of "CSRT".
  if (numucs < 0 || numucs > n) {
    refuse_count(u, "NUCS",
                 "counts " + std::to_string(numucs) + " updated coefficients where 0 to " + std::to_string(n.n) +
                     " are taken",
                 errmes);
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t start = std::abs(std::int64_t{(*t.csvrp)[static_cast<std::size_t>(i)]});
    if (start <= al.tpcsvr) continue;
    refuse_count(u, "CSRP",
                 "starts the range restrictions of coefficient " + std::to_string(i + 1) + " at " +
                     std::to_string(start) + ", outside the " + std::to_string(al.tpcsvr) + " of TPCR",
                 errmes);
    return false;
  }
  put(t.cspostsim, read_chars(u, "CSPI", 1, n, errmes), n);
  put(t.csmptp, read_chars(u, "CSMT", 2, n, errmes), n);
  return true;
}

// The sets; the rows beyond the model's sets are not post-sim.
bool table_reader::sets() {
  if (c.numst > 0) {
    const count n{c.numst, "numst"};
    put(t.stnam, read_chars(u, "STNM", 12, n, errmes), n);
    put(t.stszub, read_ints(u, "SZUB", n, errmes), n);
    put(t.stadd, read_ints(u, "ELAD", n, errmes), n);
    put(t.stlb, read_chars(u, "STLB", 80, n, errmes), n);
    put(t.stelhd, read_chars(u, "STEH", 4, n, errmes), n);
    put(t.stelfn, read_ints(u, "STEF", n, errmes), n);
    put(t.stelst, read_chars(u, "ELST", 1, n, errmes), n);
    put(t.sttp, read_chars(u, "STTP", 1, n, errmes), n);
    put(t.stiscn, read_ints(u, "STIS", n, errmes), n);
    put(t.stiecn, read_ints(u, "STIE", n, errmes), n);
    put(t.stisin, read_ints(u, "STSI", n, errmes), n);
    put(t.stiein, read_ints(u, "STEI", n, errmes), n);
    put(t.stistm, read_chars(u, "STTM", 6, n, errmes), n);
    put(t.stszcn, read_ints(u, "STZC", n, errmes), n);
    put(t.stszst, read_chars(u, "STZS", 1, n, errmes), n);
    put(t.stpostsim, read_chars(u, "STPS", 1, n, errmes), n);
    if (!known_elements_agree(u, n, errmes)) return false;
  }
  auto& ps = room(t.stpostsim, c.numst);
  for (std::size_t i = static_cast<std::size_t>(c.numst); i < ps.size(); ++i) ps[i] = '?';
  return true;
}

// The set expressions: read only when "NTSE" is on the file.
bool table_reader::set_expressions() {
  std::int32_t nd = 0;
  bool found = false;
  rhmdv2(u, "ha", "NTSE", false, found, nd, errmes);
  const count n{c.numst, "numst"};
  if (found) {
    g.ntermssetexp = read_ints(u, "NTSE", n, errmes);
    std::int32_t sum = 0;
    if (!sum_of(u, "NTSE", g.ntermssetexp, n, sum, errmes)) return false;
    g.setexparray = read_ints(u, "SXPA", count{sum, "the sum of NTSE"}, errmes);
    g.numsetsingleton = read_ints(u, "NSSG", n, errmes);
    std::int32_t ssum = 0;
    if (!sum_of(u, "NSSG", g.numsetsingleton, n, ssum, errmes)) return false;
    g.setsingletonarray = read_chars(u, "SSGA", 12, count{ssum, "the sum of NSSG"}, errmes);
  } else {
    g.ntermssetexp.assign(static_cast<std::size_t>(std::max(1, n.n)), 0);
    g.numsetsingleton.assign(static_cast<std::size_t>(std::max(1, n.n)), 0);
    g.setexparray.assign(1, 0);
    g.setsingletonarray.assign(1, std::string(12, ' '));
  }
  // Debug option 211: the set-expression stacks start small.
  g.setexpstacksize = qgdebg::is_on(qgdebg::small_set_expression_stacks) ? 2 : 100;
  // The SET statements evaluate the expressions from the set-expression
  // tables of qgbas1: the checked headers go there, and the stacks are
  // allocated with the sizes the debug option asks for.
  if (!errmes.is_error()) to_set_expression_tables(c.numst, errmes);
  return true;
}

// The subsets, always; the rows beyond the model's subsets are cleared.
void table_reader::subsets() {
  put(t.ssltsn, read_ints(u, "SSLS", count{c.numss, "numss"}, errmes), c.numss);
  put(t.ssbgsn, read_ints(u, "SSBS", count{c.numss, "numss"}, errmes), c.numss);
  put(t.ssenfn, read_ints(u, "SSEF", count{c.numss, "numss"}, errmes), c.numss);
  put(t.ssenhd, read_chars(u, "SSEH", 4, count{c.numss, "numss"}, errmes), c.numss);
  put(t.sspostsim, read_chars(u, "SSPS", 1, count{c.numss, "numss"}, errmes), c.numss);
  put(t.sstp, read_chars(u, "SSTP", 1, count{c.numss, "numss"}, errmes), c.numss);
  for (std::size_t i = static_cast<std::size_t>(c.numss); i < t.sspostsim->size(); ++i) {
    (*t.sspostsim)[i] = '?';
    (*t.ssenhd)[i] = "    ";
    (*t.ssenfn)[i] = 0;
  }
}

// The logical files; "FLUS" has the extra row.
void table_reader::files() {
  if (c.numfl > 0) {
    const count n{c.numfl, "numfl"};
    put(t.flstat, read_chars(u, "FLSM", 1, n, errmes), n);
    room(t.flsm, n);
    for (std::int32_t i = 0; i < n; ++i) (*t.flsm)[static_cast<std::size_t>(i)] = (*t.flstat)[static_cast<std::size_t>(i)] == 'y';
    put(t.fltyp, read_chars(u, "FLTP", 3, n, errmes), n);
    put(t.flstat, read_chars(u, "FLST", 1, n, errmes), n);
    put(t.flfm, read_chars(u, "FLFM", 1, n, errmes), n);
    put(t.fllnam, read_chars(u, "FLLN", 20, n, errmes), n);
    put(t.flanam, read_chars(u, "FLAN", 40, n, errmes), n);
    put(t.fltoo, read_chars(u, "FLTO", 3, n, errmes), n);
    put(t.flspsp, read_chars(u, "FLSP", 1, n, errmes), n);
  }
  put(t.fludst, read_chars(u, "FLUS", 1, count{c.numfl + 1, "numfl+1"}, errmes), c.numfl + 1);
}

// The READ statements; each READ's coefficient is the first of its
// statement's list.
bool table_reader::reads() {
  if (c.numrd <= 0) return true;
  const count n{c.numrd, "numrd"};
  put(t.rdfln, read_ints(u, "RDFN", n, errmes), n);
  put7(t.rdarg, read_ints(u, "RDAG", n, 7, n.name, errmes), n);
  put7(t.rdseteltisin, read_ints(u, "RDEI", n, 7, n.name, errmes), n);
  put(t.rdinit, read_chars(u, "RDIN", 1, n, errmes), n);
  put(t.rdhd, read_chars(u, "RDHD", 4, n, errmes), n);
  put(t.rdtp, read_chars(u, "RDTP", 1, n, errmes), n);
  put(t.rdlnm, read_chars(u, "RDLN", 70, n, errmes), n);
  put(t.rdifheaderexists, read_chars(u, "RDIH", 1, n, errmes), n);
  auto& rdcsn = room(t.rdcsn, n);
  std::int32_t before = 0;
  std::int32_t k = 0;
  for (std::int32_t i = 0; i < c.numig; ++i) {
    if ((*t.igtp)[static_cast<std::size_t>(i)].view() == "rd" && k < n) {
      if ((*t.ncsrig)[static_cast<std::size_t>(i)] < 1) {
        refuse_count(u, "NCSR", "gives the READ statement " + std::to_string(i + 1) + " no coefficient", errmes);
        return false;
      }
      rdcsn[static_cast<std::size_t>(k++)] = (*t.csrig)[static_cast<std::size_t>(before)];
    }
    before += (*t.ncsrig)[static_cast<std::size_t>(i)];
  }
  return true;
}

// The TRANSFER statements.
void table_reader::transfers() {
  if (c.numtr <= 0) return;
  put(t.trfln1, read_ints(u, "TRF1", count{c.numtr, "numtr"}, errmes), c.numtr);
  put(t.trfln2, read_ints(u, "TRF2", count{c.numtr, "numtr"}, errmes), c.numtr);
  put(t.trhd, read_chars(u, "TRHD", 4, count{c.numtr, "numtr"}, errmes), c.numtr);
  put(t.trifheaderexists, read_chars(u, "TRIH", 1, count{c.numtr, "numtr"}, errmes), c.numtr);
}

// The WRITE statements.
bool table_reader::writes() {
  if (c.numwr <= 0) return true;
  const count n{c.numwr, "numwr"};
  put(t.wrfln, read_ints(u, "WRFN", n, errmes), n);
  put(t.wrhd, read_chars(u, "WRHD", 4, n, errmes), n);
  put(t.wrvltp, read_chars(u, "WRVL", 1, n, errmes), n);
  put(t.wrln, read_chars(u, "WRLN", 70, n, errmes), n);
  put(t.wrlb, read_chars(u, "WRLB", 80, n, errmes), n);
  put7(t.wrarg, read_ints(u, "WRAG", n, 7, n.name, errmes), n);
  put7(t.wrseteltisin, read_ints(u, "WREI", n, 7, n.name, errmes), n);
  put(t.wrcsn, read_ints(u, "WRCN", n, errmes), n);
  put(t.wrtabletype, read_chars(u, "WRTB", 1, n, errmes), n);
  put(t.numcvwritetable, read_ints(u, "WRTN", n, errmes), n);
  t.totcvwritetable = 0;
  ints tables;
  for (std::int32_t i = 0; i < n; ++i) {
    if ((*t.wrtabletype)[static_cast<std::size_t>(i)] != 'n') tables.push_back((*t.numcvwritetable)[static_cast<std::size_t>(i)]);
  }
  if (!sum_of(u, "WRTN", tables, static_cast<std::int32_t>(tables.size()), t.totcvwritetable, errmes)) return false;
  const auto cv = read_ints(u, "WRCV", count{t.totcvwritetable, "the sum of WRTN"}, errmes);
  std::copy_n(cv.begin(), std::min<std::size_t>(static_cast<std::size_t>(std::max(0, t.totcvwritetable)),
                                                t.cvwritetable.size()),
              t.cvwritetable.begin());
  // "WRVR" goes through the rows of wrtp, which "WRTP" overwrites.
  put(t.wrtp, read_chars(u, "WRVR", 1, n, errmes), n);
  room(t.wrvar, n);
  for (std::int32_t i = 0; i < n; ++i) {
    const char l = (*t.wrtp)[static_cast<std::size_t>(i)];
    if (l == 'y' || l == 'n') {
      (*t.wrvar)[static_cast<std::size_t>(i)] = l == 'y';
    } else {
      errmes.set(std::string("E-Unexpected WRTP value: ") + l);
    }
  }
  put(t.wrtp, read_chars(u, "WRTP", 1, n, errmes), n);
  put(t.wrmaptp, read_chars(u, "WRMT", 1, n, errmes), n);
  return true;
}

// The DISPLAY statements.
void table_reader::displays() {
  if (c.numds <= 0) return;
  put(t.dslb, read_chars(u, "DSLB", 80, count{c.numds, "numds"}, errmes), c.numds);
  put7(t.dsarg, read_ints(u, "DSAG", c.numds, 7, "numds", errmes), c.numds);
  put7(t.dsseteltisin, read_ints(u, "DSEI", c.numds, 7, "numds", errmes), c.numds);
  put(t.dscsn, read_ints(u, "DSCN", count{c.numds, "numds"}, errmes), c.numds);
}

}  // namespace

void qgrxt1(std::int32_t axtun, std::string_view caller, const axs_header::counts& c, std::string& datext,
            std::int32_t& numucs, termination::status_ref errmes) {
  kr_callinfo::guard guard(table_reader::tag);
  echo_off echo(errmes);
  table_reader r{axtun, c, errmes};
  r.take_counts();
  r.date_text(datext);
  if (!r.statements() || !r.formulas() || !r.loops()) return;
  r.index_names();
  r.formula_writes();
  if (!r.coefficients(numucs) || !r.sets() || !r.set_expressions()) return;
  r.subsets();
  r.files();
  if (!r.reads()) return;
  r.transfers();
  if (!r.writes()) return;
  r.displays();
  if (!statement_indices_hold(axtun, c, errmes)) return;
  (void)caller;
}

void qgrxt2(std::int32_t axtun, std::string_view caller, const axs_header::counts& c,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRXT2";
  kr_callinfo::guard guard(tag);
  echo_off echo(errmes);
  auto& t = qbqgcom1::vars();
  auto& al = qbqgcom1::arg_lists();
  auto& m1 = mvinc1::sim();
  const std::int32_t u = axtun;
  if (c.pgdoeq) {
    if (c.numvc > 0) {
      const count n{c.numvc, "numvc"};
      t.numvc = n;
      put(t.vcnam, read_chars(u, "VCNM", 15, n, errmes), n);
      put(t.vcstat, read_chars(u, "VCST", 1, n, errmes), n);
      put(t.vcnind, read_ints(u, "VNIN", n, errmes), n);
      if (!lengths_add_up(u, "VNIN", t.vcnind, n, count{c.nvcstn, "nvcstn"}, errmes)) return;
      start_positions(t.vcstnp, t.vcnind, n);
      al.nvcstn = c.nvcstn;
      put(table::vars().vcstn, read_ints(u, "VSTN", count{c.nvcstn, "nvcstn"}, errmes), c.nvcstn);
      put(t.vcpgch, read_chars(u, "VCPG", 1, n, errmes), n);
      put(t.vclb, read_chars(u, "VCLB", 80, n, errmes), n);
      put(t.ncsmvc, read_ints(u, "NCSV", n, errmes), n);
      if (!lengths_add_up(u, "NCSV", t.ncsmvc, n, count{c.tcsmvc, "tcsmvc"}, errmes)) return;
      al.tcsmvc = c.tcsmvc;
      put(table::vars().csmvc, read_ints(u, "CSMV", count{c.tcsmvc, "tcsmvc"}, errmes), c.tcsmvc);
      // The variables' argument sets and coefficients, each a row of its table.
      if (!indices_in(u, "VSTN", *table::vars().vcstn, c.nvcstn, 1, c.numst, "a set number", errmes)) return;
      if (!indices_in(u, "CSMV", *table::vars().csmvc, c.tcsmvc, 1, c.numcs, "a coefficient number", errmes)) return;
      put(t.vclev, read_ints(u, "VCLV", n, errmes), n);
      put(t.vclevc, read_chars(u, "VCLC", 16, n, errmes), n);
      put(t.vcvpqtype, read_chars(u, "VCVT", 1, n, errmes), n);
      put(t.vcbseq, read_ints(u, "VCBE", n, errmes), n);
      // The VPQ types of the condensed-system variables; no entry beyond the
      // numcvc-th is written.
      auto& cvq = room(m1.cvcvpqtype, c.numcvc);
      std::int32_t kcvc = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        if ((*t.vcstat)[static_cast<std::size_t>(i)] != 'c') continue;
        if (kcvc < c.numcvc) cvq[static_cast<std::size_t>(kcvc)] = (*t.vcvpqtype)[static_cast<std::size_t>(i)];
        ++kcvc;
      }
      if (kcvc != c.numcvc) {
        // The two Auxiliary files disagree: a damaged pair, not a fault of the program.
        report_head(u, "does not agree with its counts:");
        kr_output::kr_to_out("t", 0, "   header \"VCST\" marks ", std::to_string(kcvc),
                             " variables of the condensed system where numcvc gives ", std::to_string(c.numcvc), ".");
        termination::status_stop(tag, "E-KCVC/NUMCVC problem", termination::user_err_id, errmes);
        return;
      }
      put(t.vctp, read_chars(u, "VCTP", 1, n, errmes), n);
      put(t.vchasios, read_chars(u, "VCHO", 1, n, errmes), n);
      put(m1.cvctp, read_chars(u, "CVTP", 1, count{c.numcvc, "numcvc"}, errmes), c.numcvc);
      put(m1.bvctp, read_chars(u, "BVTP", 1, count{c.numbvc, "numbvc"}, errmes), c.numbvc);
    }
    if (c.numeq > 0) {
      const count n{c.numeq, "numeq"};
      t.numeq = n;
      put(t.eqnam, read_chars(u, "EQNM", 20, n, errmes), n);
      put(t.eqlb, read_chars(u, "EQLB", 80, n, errmes), n);
      put(t.eqstat, read_chars(u, "EQST", 1, n, errmes), n);
      put(t.eqnind, read_ints(u, "ENIN", n, errmes), n);
      if (!lengths_add_up(u, "ENIN", t.eqnind, n, count{c.neqstn, "neqstn"}, errmes)) return;
      start_positions(t.eqstnp, t.eqnind, n);
      t.neqstn = c.neqstn;
      put(t.eqstn, read_ints(u, "ESTN", count{c.neqstn, "neqstn"}, errmes), c.neqstn);
      if (!indices_in(u, "ESTN", *t.eqstn, c.neqstn, 1, c.numst, "a set number", errmes)) return;
      // The number of each equation statement within the equations.
      const std::int32_t nig =
          t.igtp && t.igtbn ? std::min<std::int32_t>(c.numig, static_cast<std::int32_t>(t.igtbn->size())) : 0;
      for (std::int32_t i = 0; i < nig; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::int32_t e = (*t.igtbn)[k];
        if ((*t.igtp)[k].view() != "eq" || (e >= 1 && e <= n)) continue;
        refuse_count(u, "IGTN",
                     "gives the \"eq\" statement " + std::to_string(i + 1) + " the number " + std::to_string(e) +
                         ", outside 1 to " + std::to_string(n.n),
                     errmes);
        return;
      }
      put(t.eqpgch, read_chars(u, "EQPG", 1, n, errmes), n);
      put(t.eqnsubmat, read_ints(u, "ENSB", n, errmes), n);
      al.topeqoccinfo = c.topeqoccinfo;
      al.topvcoccinfo = c.topvcoccinfo;
      put(table::vars().eqoccinfo, read_ints(u, "EOIN", count{c.topeqoccinfo, "topeqoccinfo"}, errmes), c.topeqoccinfo);
      put(table::vars().vcoccinfo, read_ints(u, "VOIN", count{c.topvcoccinfo, "topvcoccinfo"}, errmes), c.topvcoccinfo);
      put(table::vars().vcoccsinfo, read_ints(u, "VOSI", count{c.topvcoccinfo, "topvcoccinfo"}, errmes), c.topvcoccinfo);
      // The condensed equations, with no submatrix recorded yet.
      t.ceqnam.reset();
      t.ceqrinfo.reset();
      std::vector<fixed_text::text<20>> names;
      for (std::int32_t i = 0; i < n; ++i) {
        if ((*t.eqstat)[static_cast<std::size_t>(i)] == 'c') names.push_back((*t.eqnam)[static_cast<std::size_t>(i)]);
      }
      t.numceq = static_cast<std::int32_t>(names.size());
      t.ceqnam.emplace(std::move(names));
      t.ceqrinfo.emplace(static_cast<std::size_t>(t.numceq) * static_cast<std::size_t>(std::max(0, c.numcvc)), -1.0f);
    }
  }
  auto& cp = mvcomp::vars();
  cp.numcp = c.numcp;
  const auto cpin = read_ints(u, "CPIN", 11, c.numcp, "11*numcp", errmes);
  auto& ci = room(cp.cpint, 11 * std::max(1, c.numcp));
  std::copy_n(cpin.begin(), 11 * std::max(0, c.numcp), ci.begin());
  put(cp.cpchar, read_chars(u, "CPCH", 63, count{c.numcp, "numcp"}, errmes), c.numcp);
  cp.mmncp = std::max(cp.mmncp, static_cast<std::int32_t>(cp.cpchar->size()));
  (void)caller;
}

}  // namespace axt_tables
