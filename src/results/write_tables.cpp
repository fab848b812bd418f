// Writing a WRITE(TABLE).
#include "results/write_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "tables/argument_sets.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "textdata/krses.h"
#include "textnum/text_scan.h"
#include "values/subset_relations.h"
#include "values/value_access.h"

namespace write_tables {

namespace {

// Writes one table of coefficient and variable values as text. qgwrtbl collects the columns of the
// requested write, resolves elements fixed in its arguments to positions in each column's own
// sets, prints the heading and then builds one line per row. For a row it maps each argument
// position from the set of the write to the declared set of the column, and value_text turns the
// value found there into text. Arrays read through at are numbered from 1, whereas cvwritetable
// and the element name arrays are indexed directly from 0.
constexpr std::string_view tag = "QGWRTBL";
constexpr std::size_t max_line = 4095;
using table_store::at;
using table_store::whole;

// One column: a coefficient ("cs") or a variable ("vc"), its name and the
// declared set of each argument.
struct column {
  std::string_view kind;
  std::int32_t number = 0;
  std::string name;
  // Slots beyond the argument count stay 0. These sets can differ from the sets the write ranges
  // over, which is why row positions are converted separately for each column.
  std::array<std::int32_t, 7> declared{};
};

// The sign of the entry selects the kind: 12 gives coefficient 12, -7 gives variable 7.
column column_of(std::int32_t entry) {
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  column c;
  if (entry > 0) {
    c.kind = "cs";
    c.number = entry;
    c.name = std::string(at(t.csnam, entry).trimmed());
    // The declared sets of the arguments stand one after another in csstn, starting at the place
    // csstnp gives. The limit of 7 keeps the loop inside the declared array.
    for (std::int32_t i = 0; i < std::min(at(t.csnind, entry), 7); ++i)
      c.declared[static_cast<std::size_t>(i)] = at(tb.csstn, at(t.csstnp, entry) + i);
  } else {
    c.kind = "vc";
    c.number = -entry;
    c.name = std::string(at(t.vcnam, c.number).trimmed());
    for (std::int32_t i = 0; i < std::min(at(t.vcnind, c.number), 7); ++i)
      c.declared[static_cast<std::size_t>(i)] = at(tb.vcstn, at(t.vcstnp, c.number) + i);
  }
  return c;
}

// Gives the name of the element at position pos, counted from 1, of a set, or an empty string when
// the name array is absent or the index lies beyond it.
std::string element(std::int32_t set, std::int32_t pos, bool long_names) {
  const auto& t = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  // Both stadd and pos count from 1 and the index counts from 0, hence the 2. With stadd 11 and
  // pos 3 the index is 12, the thirteenth name stored.
  const auto k = static_cast<std::size_t>(at(t.stadd, set) + pos - 2);
  if (long_names) return e.longstel && k < e.longstel->size() ? std::string((*e.longstel)[k].trimmed()) : std::string();
  return e.stel && k < e.stel->size() ? std::string((*e.stel)[k].trimmed()) : std::string();
}

// The text of one value of column c at positions pos of its declared sets.
std::string value_text(const column& c, const std::array<std::int32_t, 15>& pos, std::int32_t nind,
                       termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  // String coefficients are cut straight out of their character storage; other values go through
  // qgget1vri below.
  if (c.kind == "cs" && at(t.cstp, c.number) == 's') {
    qgbas1::tpcsvcrpointers rp;
    qgbas1::tpcsvcdpointers dp;
    qgbas1::tpcsvcipointers ip;
    qgbas1::tpcscpointers cp;
    // The call fills four sets of pointers for the coefficient, of which just the character ones
    // are used here.
    tables_hooks::call(tables_hooks::hooks().qgctp, "qgctp", c.number, rp, dp, ip, cp, errmes);
    const std::int32_t len = at(t.cschlen, c.number);
    // The position is linear with the first argument varying fastest. For sizes 3 and 4 and
    // positions (2,3), lin is 1 + 2*3 = 7, so strings of length 12 start at character 84.
    std::int64_t lin = 0, mult = 1;
    for (std::int32_t i = 0; i < nind; ++i) {
      lin += (pos[static_cast<std::size_t>(i)] - 1) * mult;
      mult *= at(t.ssz, c.declared[static_cast<std::size_t>(i)]);
    }
    const auto start = static_cast<std::size_t>(lin * len);
    // A coefficient without storage, or a value that would run past its end, gives an empty cell.
    if (!cp.pcvalues1.data() || static_cast<std::int64_t>(start) + len > static_cast<std::int64_t>(cp.pcvalues1.size())) return {};
    return std::string(cp.pcvalues1.data() + start, static_cast<std::size_t>(len));
  }
  bool isreal = false, isdouble = false;
  float r = 0;
  double d = 0;
  std::int32_t iv = 0;
  // The value comes back in r, d or iv according to the two flags; when neither is set it is an
  // integer.
  value_access::qgget1vri(c.number, c.kind, pos, isreal, isdouble, r, d, iv, errmes);
  std::string s;
  if (isdouble) s = ffmt::format_real(d, "1PG15.8E2").value_or("");
  else if (isreal) s = ffmt::format_real_single(r, "1PG15.8E2").value_or("");
  else return std::to_string(iv);
  // The format fills 15 characters, and in fixed form it also leaves four trailing blanks, so 10
  // has blanks on both sides. Removing them leaves 10.000000.
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

void qgwrtbl(std::int32_t igno, std::int32_t thiswriteno, std::int32_t wrun, termination::status_ref errmes) {
  (void)igno;
  kr_callinfo::guard guard(tag);
  const auto& t = qbqgcom1::vars();
  const char type = at(t.wrtabletype, thiswriteno);
  if (type != 'S' && type != 'L' && type != 'N') {
    termination::status_stop(tag, "E-Unexpected wrTableType: " + std::string(1, type), termination::prog_err_id,
                             errmes);
    return;
  }
  // The columns of this write follow those of the earlier table writes.
  std::int32_t first = 0;
  // Writes marked with a small 'n' add no columns; the capital 'N' is a table without row labels
  // and does count. If the earlier writes hold 2 columns, an 'n' and 3 columns, first is 5.
  for (std::int32_t w = 1; w < thiswriteno; ++w)
    if (at(t.wrtabletype, w) != 'n') first += at(t.numcvwritetable, w);
  const std::int32_t ncol = at(t.numcvwritetable, thiswriteno);
  std::vector<column> cols;
  for (std::int32_t k = 0; k < ncol; ++k) cols.push_back(column_of(t.cvwritetable[static_cast<std::size_t>(first + k)]));
  // The first column is read next to find the number of arguments, so a write without columns ends
  // here with nothing printed.
  if (cols.empty()) return;
  const std::int32_t nind = cols[0].kind == "cs" ? at(t.csnind, cols[0].number) : at(t.vcnind, cols[0].number);
  std::array<std::int32_t, 7> setno{}, eltno{};
  // An eltno above 0 marks an argument fixed to that element of setno; otherwise the argument
  // ranges over the set.
  mvinc5::getrwdseteltargno("wr", cols[0].kind, thiswriteno, setno, eltno, errmes);
  if (errmes.is_error()) return;

  // An argument fixed to an element: its position in each column's own
  // declared set, found by the element's name.
  std::vector<std::array<std::int32_t, 7>> fixed(cols.size());
  const auto& stel = mvinc3::vars().stel;
  for (std::size_t c = 0; c < cols.size(); ++c) {
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      if (eltno[iu] <= 0) continue;
      // The search uses the short name even for type 'L', because gicfd looks through the short
      // names in stel.
      const std::string name = element(setno[iu], eltno[iu], false);
      const std::int32_t own = cols[c].declared[iu];
      bool found = false;
      std::int32_t pos = 0;
      if (stel) gicfd(name, static_cast<std::int32_t>(stel->size()), *stel, at(t.stadd, own), at(t.ssz, own), found, pos, errmes);
      if (!found) {
        termination::status_stop(tag, "E-Element " + name + " not found in " + std::string(at(t.stnam, own).trimmed()),
                                 termination::prog_err_id, errmes);
        return;
      }
      // gicfd reports a place in the whole name array, which becomes a position within the set:
      // with stadd 21, place 23 is position 3.
      fixed[c][iu] = pos - at(t.stadd, own) + 1;
    }
  }

  // The heading.
  const auto put = [&](const std::string& line) { kr_output::kr_to_out("u", wrun, " " + line); };
  // With no arguments the product stays 1, giving a single row; an empty set makes it 0, so the
  // heading is printed without rows.
  std::int64_t rows = 1;
  std::array<std::int32_t, 7> count{};
  for (std::int32_t i = 0; i < nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    count[iu] = eltno[iu] > 0 ? 1 : at(t.ssz, setno[iu]);
    rows *= count[iu];
  }
  std::string range(1024, ' ');
  std::int32_t lrange = 0;
  krses3(nind, setno, eltno, ':', whole(t.stnam), whole(t.stelst), whole(t.stadd), whole(mvinc3::vars().stel), range,
         lrange, errmes);
  if (errmes.is_error()) return;
  range.resize(static_cast<std::size_t>(std::max(lrange, 0)));
  // One argument: its set without parentheses; none: the empty argument
  // list, where the label text of no arguments is a blank.
  if (nind == 1 && range.size() >= 2) range = range.substr(1, range.size() - 2);
  if (nind == 0) range = "()";
  for (int k = 0; k < 3; ++k) put("");
  put("  ! Table with " + std::to_string(ncol) + " columns of values:");
  put("  ! Table has " + std::to_string(rows) + " rows which range over " + range);
  put(" ");
  // The text for the row sets stands above the labels. For one argument over COM the line starts "
  // COM  , VOUT,  SHARE,".
  std::string names = type == 'N' ? std::string(5, ' ') : "    " + range + "  ,";
  for (std::size_t c = 0; c < cols.size(); ++c) names += (c == 0 ? " " : "  ") + cols[c].name + ",";
  put(names);
  if (nind > 2) {
    termination::status_stop(tag, "E-Not implemented", termination::prog_err_id, errmes);
    return;
  }

  // The rows: the first argument fastest.
  std::array<std::int32_t, 7> k{};
  // These are the current positions in the sets of the write. A fixed argument has count 1 and its
  // counter stays at 1, so the code below takes eltno or fixed for it instead.
  k.fill(1);
  for (std::int64_t r = 0; r < rows; ++r) {
    std::string line;
    if (type != 'N') {
      std::string label;
      for (std::int32_t i = 0; i < nind; ++i) {
        const auto iu = static_cast<std::size_t>(i);
        if (i > 0) label += ":";
        label += element(setno[iu], eltno[iu] > 0 ? eltno[iu] : k[iu], type == 'L');
      }
      line = "    " + label + " ,";
    }
    for (std::size_t c = 0; c < cols.size(); ++c) {
      std::array<std::int32_t, 15> pos{};
      for (std::int32_t i = 0; i < nind; ++i) {
        const auto iu = static_cast<std::size_t>(i);
        if (eltno[iu] > 0) {
          pos[iu] = fixed[c][iu];
        } else {
          std::int64_t big = 0;
          // Converts the position in the row set to the position of the same element in the
          // column's declared set; using k directly would pick the wrong value wherever the two
          // sets differ.
          subset_relations::qgss2bs(k[iu], setno[iu], cols[c].declared[iu], t.numss, big, errmes);
          if (errmes.is_error()) return;
          pos[iu] = static_cast<std::int32_t>(big);
        }
      }
      if (nind >= 1 && eltno[0] > 0) kr_output::kr_to_out("t", 0, "ArgPos(1,TableNo)=" + std::to_string(pos[0]));
      line += "  " + value_text(cols[c], pos, nind, errmes) + ",";
      if (errmes.is_error()) return;
    }
    // The test leaves out the blank that put adds, so a line of 4095 characters passes and is
    // written as 4096.
    if (line.size() > max_line) {
      termination::status_stop(tag, "E-MaxLenLine is too small", termination::prog_err_id, errmes);
      return;
    }
    put(line);
    // Steps the counters like an odometer. Counts of 2 and 3 give (1,1), (2,1), (1,2), (2,2),
    // (1,3), (2,3); a counter past its count returns to 1 and carries into the next.
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      if (++k[iu] <= count[iu]) break;
      k[iu] = 1;
    }
  }
}

}  // namespace write_tables
