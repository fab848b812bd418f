// Reading a set mapping from element names (qgrmpe), and the header under which
// names typed at the terminal are kept (terminal_header).

#include "values/mapping_reads.h"

#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/header_queries.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "tables/tables_hooks.h"
#include "textdata/how_much_data.h"
#include "values/subset_relations.h"

namespace mapping_reads {

namespace {

constexpr std::string_view tag = "QGRMPE";
constexpr std::size_t cwa_len = 260;  // room for one string read from a header

// Compares two names without regard to trailing blanks or letter case, so "food  " matches "FOOD".
// Leading blanks still count. The casts matter because std::toupper is undefined for a negative
// char.
bool same_name(std::string_view a, std::string_view b) {
  a = fixed_text::trim_right(a);
  b = fixed_text::trim_right(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

}  // namespace

// The remainder keeps the number within the four digits of the format. qgrmpe uses this function
// both when it writes the typed names and when it looks for them again, so the two headers agree.
std::string terminal_header(std::int32_t rdno) {
  return *ffmt::format_int(rdno % 10000, "I4.4");
}

// Works in four steps: choose the source of the names, collect and count them (typed names are
// read later, one at a time), find the chain of subsets if the READ names one, then turn each name
// into a codomain position and store it. Values are stored as the loop runs, so a bad name stops
// the run with the earlier ones already in place.
void qgrmpe(std::int32_t igno, std::int32_t actun, const std::array<std::int32_t, 15>& fullargsetno,
            const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, krrun::field_ref dftopt, termination::status_ref errmes) {
  using table_store::at;
  auto& t = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  auto& sim = mvinc1::sim();
  dftopt.set("");
  const std::int32_t rdno = at(t.igtbn, igno);
  const std::int32_t csno = at(t.rdcsn, rdno);
  const std::int32_t flno = at(t.rdfln, rdno);
  std::string readheader(at(t.rdhd, rdno).view());
  // Both tests are needed: csmpdm supplies the domain set number used as an index below, and the
  // values are written through the integer pointer pivalues1.
  if (at(t.csmpdm, csno) < 1 || at(t.cstp, csno) != 'i') {
    termination::status_stop(tag, "E-Expect set mapping here", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t domsetno = at(t.csmpdm, csno);
  const std::int32_t codsetno = at(t.csmpcd, csno);
  const std::int32_t codsiz = at(t.ssz, codsetno);
  const std::string csname = trimmed(at(t.csnam, csno).view());
  const std::string domset = trimmed(at(t.stnam, domsetno).view());
  const std::string codset = trimmed(at(t.stnam, codsetno).view());
  const std::int32_t a1set = argsetno[0], a1full = fullargsetno[0], a1elt = argeltno[0];
  // A named element takes precedence over a named subset. It is then the only value read, and no
  // subset chain is built, so its number is used directly as the storage position.
  const bool element_named = a1elt >= 1;
  const bool subset_named = !element_named && a1set != a1full;
  const std::int32_t nread = element_named ? 1 : at(t.ssz, a1set);
  // Takes a position counted from 1 in the element-name table. Element e of a set lies at stadd +
  // e - 1: with stadd 11, element 3 is at position 13, which is index 12 here.
  const auto stel_at = [&](std::int64_t p) { return trimmed((*m3.stel)[static_cast<std::size_t>(p - 1)].view()); };

  std::string ch80;
  if (element_named) {
    ch80 = csname + "(\"" + stel_at(at(t.stadd, domsetno) + a1elt - 1) + "\")";
  } else if (subset_named) {
    ch80 = csname + "(" + trimmed(at(t.stnam, a1set).view()) + ")";
  } else {
    ch80 = csname;
  }
  kr_output::kr_to_out("t", 0, "\\\\n Reading the values of set mapping '", trimmed(fixed_text::pad(ch80, 80)), "'");

  // Where the names come from.
  enum class source { terminal, text, har } src;
  // File number -1 marks a terminal read. In the first pass after the preliminary one, the unit
  // and header are replaced by those of the kept answers, and the Header Array branch then does
  // the work. In other passes the names are read from the terminal inside the storing loop.
  if (flno == -1) {
    if (qgrun1::vars().fstpas && !sim.prelim) {
      actun = sim.rdtun;
      readheader = terminal_header(rdno);
      krrew(sim.rdtun, errmes);
      src = source::har;
    } else {
      src = source::terminal;
    }
  } else if (fixed_text::trim_right(readheader).empty()) {
    src = source::text;
  } else {
    src = source::har;
  }
  const std::string hd = trimmed(readheader);

  // Shared by the text and Header Array branches, which return right after calling it. nread is 1
  // for a named element, otherwise the size of the set the statement names.
  const auto wrong_count = [&](std::int32_t found) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Error reading elements for set mapping '", csname, "'.");
    kr_output::kr_to_out("t", 0, "\\\\n  Expected ", std::to_string(nread), " strings at header '", hd,
                         "' but found ", std::to_string(found));
    termination::status_stop(tag, "E-Unexpected number of strings", termination::user_err_id, errmes);
  };

  std::vector<std::string> names;  // the names of a file, in order
  std::string cwa;                 // the names typed in the preliminary pass, 12 characters each
  if (src == source::text) {
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0, lengthstrings = 0;
    char dattp = 'c';
    bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
    std::string header(4, ' '), lname(70, ' '), cfname(12, ' ');
    std::array<std::int32_t, 15> arg{};
    std::array<std::string, 15> arge;
    const std::vector<std::string> nosets(1, std::string(12, ' '));
    txhmdf(actun, dimsz, numdim, true, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname,
           false, cffnd, 1, 0, nosets, cfname, arg, arge, errmes);
    // End of file is tested before the general failure flag because each ends the run with its own
    // error class.
    if (imeof) return termination::error_stop(tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, actun);
    if (!isok) return termination::error_stop(tag, errmes.view(), termination::read_err_id, std::nullopt, actun);
    // The count is the product of all dimensions, so 2 by 3 data supply 6 names. It is kept in 64
    // bits while multiplying and must equal nread before any line is read.
    std::int64_t count = 1;
    for (std::int32_t k = 0; k < numdim; ++k) count *= dimsz[static_cast<std::size_t>(k)];
    if (count != nread) return wrong_count(static_cast<std::int32_t>(count));
    // Names are held in 12 characters here, so longer strings in a text file stop the run instead
    // of being cut.
    if (lengthstrings > 12) {
      kr_output::kr_to_out("t", 0, "\\\\n %% Error reading elements for set mapping '", csname, "'.");
      kr_output::kr_to_out("t", 0, "\\\\n Found strings of length ", std::to_string(lengthstrings),
                           " but expect strings of length 12 or less.");
      termination::status_stop(tag, "E-Unexpected length of strings", termination::user_err_id, errmes);
      return;
    }
    for (std::int32_t i = 0; i < nread; ++i) {
      std::string line;
      const int ios = fio::read_line(actun, line);
      if (ios != 0) return termination::read_stop(tag, ios, actun, errmes);
      names.push_back(fixed_text::pad(line, 12));
    }
  } else if (src == source::har) {
    char found = ' ';
    std::int32_t numdim = 0, totalhere = 0;
    std::array<std::int32_t, 15> dimsz{};
    hahmd7(actun, readheader, true, true, false, '?', found, numdim, dimsz, totalhere, errmes);
    // Numeric data at the header is treated as a user error, while any other letter except 'c' is
    // an internal one.
    if (found == 'r' || found == 'i') {
      const std::string kind = found == 'r' ? "real" : "integer";
      kr_output::kr_to_out("t", 0, "\\\\n Expected character data, found ", kind, " data");
      kr_output::kr_to_out("t", 0, "  at header '", readheader, "'.");
      termination::status_stop(tag, "E-Expected character data, found " + kind + " data", termination::user_err_id,
                               errmes);
      return;
    }
    if (found != 'c') {
      kr_output::kr_to_out("t", 0, "\\\\n Unexpected data type at header '", readheader, "'.");
      termination::status_stop(tag, "E-Unexpected data type: " + std::string(1, found), termination::prog_err_id, errmes);
      return;
    }
    // Checked before the buffer is sized from nread, so getcvn is asked for exactly as many
    // strings as the header holds.
    if (totalhere != nread) return wrong_count(totalhere);
    std::vector<char> buf;
    try {
      // One row of cwa_len characters per string; 3 names need 780 characters. The cast comes
      // before the multiplication so that the product is formed in std::size_t.
      buf.assign(static_cast<std::size_t>(nread) * cwa_len, ' ');
    } catch (const std::bad_alloc&) {
      return termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    }
    std::int32_t nsread = 0, chl = 0;
    std::string lname(70, ' ');
    getcvn(actun, readheader, buf, static_cast<std::int32_t>(cwa_len), nread, 1, nsread, chl, lname, errmes);
    // At most 12 characters of each string are used: a length of 8 keeps 8, which are then padded
    // to 12, and a length of 20 keeps the first 12.
    const auto keep = static_cast<std::size_t>(std::min(chl < 12 ? chl : 12, static_cast<std::int32_t>(cwa_len)));
    for (std::int32_t i = 0; i < nread; ++i) {
      names.push_back(fixed_text::pad(std::string_view(buf.data() + static_cast<std::size_t>(i) * cwa_len, keep), 12));
    }
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n Reading the set mapping '", csname, "' which maps");
    kr_output::kr_to_out("t", 0, "  the set '", domset, "' into the set '", codset, "'.");
    if (element_named) {
      kr_output::kr_to_out("t", 0, "Just reading where the mapping maps the element \"",
                           stel_at(at(t.stadd, domsetno) + a1elt - 1), "\".");
    } else if (subset_named) {
      kr_output::kr_to_out("t", 0, "Just reading where the mapping maps the elements of \\\\n the subset ",
                           trimmed(at(t.stnam, a1set).view()), ".");
    }
    kr_output::kr_to_out("t", 0, "\\\\n Expecting ", std::to_string(nread), " character strings, all elements of\\\\n  the set '",
                         codset, "'. Please input them one per line.");
  }

  // The chain of subsets from the named set up to the declared set.
  std::vector<std::int32_t> ssdecn(60, 0);
  // Stays 0 unless a subset is named, and the walk up the chain in the storing loop is then
  // skipped.
  std::int32_t levuse = 0;
  if (subset_named) {
    bool answer = false;
    static const std::vector<std::int32_t> empty_i;
    // Fills ssdecn with the subset rows leading from a1set to a1full and levuse with their number,
    // at most 60. A false answer means the two sets are not linked, so no storage position could
    // be worked out.
    subset_relations::qbsmis(a1set, a1full, ignorepostsimss, t.mmnss, numsstouse,
                             t.ssltsn ? std::span<const std::int32_t>(*t.ssltsn) : empty_i,
                             t.ssbgsn ? std::span<const std::int32_t>(*t.ssbgsn) : empty_i, answer, levuse, 60,
                             subset_relations::chain_caller, 0, ssdecn, errmes);
    if (!answer) {
      kr_output::kr_to_out("t", 0, "ArgSetNo(1)=", std::to_string(a1set), ", FullArgSetNo(1)=", std::to_string(a1full));
      termination::status_stop(tag, "E-Not a subset", termination::prog_err_id, errmes);
      return;
    }
  }
  auto& hooks = tables_hooks::hooks();
  // The coefficient must be allocated before qgctp is asked for its pointers, since store and
  // storesize are taken from them.
  if (!at(t.csisallocated, csno)) tables_hooks::call(hooks.qgal1cv2, "qgal1cv2", true, true, csno, errmes);
  qgbas1::tpcsvcrpointers rp;
  qgbas1::tpcsvcdpointers dp;
  qgbas1::tpcsvcipointers ip;
  qgbas1::tpcscpointers cp;
  tables_hooks::call(hooks.qgctp, "qgctp", csno, rp, dp, ip, cp, errmes);
  std::int32_t* store = ip.pivalues1.data();
  const std::int64_t storesize = ip.pivalues1.size();
  const auto& m6 = mvinc6::vars();
  const char a1type = at(t.sttp, a1set);

  for (std::int32_t i = 1; i <= nread; ++i) {
    std::string eltnam;
    // Typed names are read here one by one, so each is looked up before the next is requested. In
    // the preliminary pass they are also joined in cwa for keeping.
    if (src == source::terminal) {
      fixed_text::text<12> answer;
      krincs(answer, errmes);
      eltnam = answer.str();
      if (sim.prelim) cwa += eltnam;
    } else {
      eltnam = names[static_cast<std::size_t>(i - 1)];
    }
    std::int32_t value = 0;
    const std::int32_t start = at(t.stadd, codsetno);
    // The stored value is the position within the codomain, counted from 1, and the first match
    // wins. Zero is therefore free to mean "not found", which is also the outcome for every name
    // when the codomain is empty.
    for (std::int32_t k = 0; k < codsiz; ++k) {
      if (same_name(eltnam, (*m3.stel)[static_cast<std::size_t>(start + k - 1)].view())) {
        value = k + 1;
        break;
      }
    }
    if (value == 0) {
      kr_output::kr_to_out("t", 0, "\\\\n %% The element '", trimmed(eltnam), "' is not in the codomain of\\\\n     the set mapping '",
                           csname, "'.");
      termination::status_stop(tag, "E-Element not in codomain", termination::user_err_id, errmes);
      return;
    }
    // Starts as the position within the set being read; the loop below turns it into a position in
    // the declared domain set.
    std::int64_t p = element_named ? a1elt : i;
    // Each level's result is the input of the next, so the order of ssdecn matters. For type 'n'
    // the new position is looked up in ssmp: with ssmpst 21 and p 3, index 22 is read, the 23rd
    // entry. For type 'i' an offset is added: p 3 with ssios 4 becomes 7.
    for (std::int32_t m = 0; m < levuse; ++m) {
      const std::int32_t s = ssdecn[static_cast<std::size_t>(m)];
      if (a1type == 'n') {
        p = (*m6.ssmp)[static_cast<std::size_t>(at(t.ssmpst, s) + p - 2)];
      } else if (a1type == 'i') {
        p += at(t.ssios, s);
      } else {
        termination::status_stop(tag, "E-Unexpected SSTP: " + std::string(1, a1type), termination::prog_err_id, errmes);
        return;
      }
    }
    // p may come from the subset maps, so it is checked against the storage size before the write;
    // valid positions run from 1 to storesize.
    if (p < 1 || p > storesize) {
      termination::status_stop(tag, "E-Mapping position outside its storage", termination::prog_err_id, errmes);
      return;
    }
    store[p - 1] = value;
  }

  // Reached only when every typed name was found in the codomain, so the header holds a complete
  // list of nread names, 12 characters each, for the first pass to read back.
  if (src == source::terminal && sim.prelim) {
    const std::string h = terminal_header(rdno);
    const std::string lname = fixed_text::pad("Strings for QGRMPE: Read number " + h + " from terminal", 70);
    putcv(sim.rdtun, h, cwa, 12, nread, 1, nread, 12, lname, errmes);
  }
}

}  // namespace mapping_reads
