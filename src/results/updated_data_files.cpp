// The updated data files.
#include "results/updated_data_files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "har_array/creation_info.h"
#include "har_array/new_files.h"
#include "results/history.h"
#include "results/set_writers.h"
#include "results/value_writers.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/argument_sets.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace updated_data_files {

namespace {

// Makes a list of passes, one for each logical file due an updated version and then those for the
// terminal and SUI files, and runs them in turn on one shared unit. A pass opens its file, walks
// the statements in order, asks contributes which coefficient each one gives, and has write_one
// hand it to the set or value writers. A Header Array data file then receives its element headers,
// read through a second unit. The file is closed before the next pass opens, and its afs entry
// goes from 'w' while open to 'k' once closed. A helper that returns false, or an error status,
// ends the whole sequence.
constexpr std::string_view tag = "QGWFUDF";
using table_store::at;

// The kind decides both how the file is named and opened and which statements may contribute to
// it.
enum class pass_kind { logical, terminal, sui };

// Element (f, col) of a table of the logical files held as (mmnfl, 9).
template <typename A>
auto& file_entry(A& table, std::int32_t f, std::int32_t col) {
  // The table is stored by columns, so with mmnfl = 100 the entry for file 3 in column 2 is number
  // 3 + 1 * 100 = 103. The product is taken in 64 bits. In afn, column 1 holds the original file's
  // name and column 2 the updated one's.
  const auto& t = qbqgcom1::vars();
  return at(table, f + static_cast<std::int64_t>(col - 1) * t.mmnfl);
}

bool same_header(std::string_view a, std::string_view b) {
  // Both names are trimmed and padded alike first, so a name stored with trailing blanks equals
  // the same name without them.
  return m_str::equals_text(fixed_text::pad(fixed_text::trim_right(a), 4), fixed_text::pad(fixed_text::trim_right(b), 4));
}

// One pass: the file being written and how.
struct pass {
  pass_kind kind = pass_kind::logical;
  std::int32_t f = 0;     // logical file (numfl + 1 for the terminal, numfl + 2 for the SUI file)
  bool header = false;    // a Header Array file
  bool once_only = false;  // each coefficient written once
  // Indexed by coefficient number less one. It is sized only when once_only is set and stays empty
  // otherwise, so test once_only before indexing it.
  std::string csdone;     // per coefficient: "y" once written
};

// Opens the file of the pass on fudun with its creation information and
// history. False when the run stops.
bool open_pass(pass& p, std::int32_t fudun, std::string_view prognv, std::string_view suifil,
               const step_data::step_columns& step, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  bool ok = false;
  // The SUI file is named by the caller and created new, a Header Array data file is reopened to
  // be added to, and the rest are created as text files. All three branches leave an open unit for
  // the shared steps after them.
  if (p.kind == pass_kind::sui) {
    opflpn(fudun, fixed_text::trim_right(suifil), "new", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-SUIFIL not opened", termination::prog_err_id, errmes);
      return false;
    }
  } else if (p.header) {
    std::string name(fixed_text::trim_right(file_entry(t.afn, p.f, 2).view()));
    if (qgdebg::is_on(qgdebg::updated_data_copy)) {
      // The file written is a copy of the updated file, named ".upd2".
      std::string copy = name;
      // The test is exact: "sales.upd" gives "sales.upd2", while a name with another ending, or
      // with ".UPD", stays the same and is stopped below rather than overwritten.
      if (copy.size() >= 4 && copy.compare(copy.size() - 4, 4, ".upd") == 0) copy += "2";
      if (copy == name) {
        termination::status_stop(tag, "E-SaveFileName same as orig name", termination::prog_err_id, errmes);
        return false;
      }
      std::error_code ec;
      std::filesystem::copy_file(name, copy, std::filesystem::copy_options::overwrite_existing, ec);
      name = copy;
    }
    opflpn(fudun, name, "wro", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-WRO header file not opened", termination::user_err_id, errmes);
      return false;
    }
    // What the updated file already holds must stay, so the unit is moved to the end before the
    // creation information is written.
    bool endok = false;
    endseq(fudun, "header", endok, errmes);
    if (!endok) {
      termination::status_stop(tag, "E-ENDSEQ failed", termination::prog_err_id, errmes);
      return false;
    }
  } else {
    // recl refers to the table entry itself, so a larger length granted at opening is kept for the
    // file: 80 asked and 132 granted leaves 132. A smaller one changes nothing.
    std::int32_t& recl = at(t.flrls, p.f);
    std::int32_t granted = 0;
    opsfpn(fudun, fixed_text::trim_right(file_entry(t.afn, p.f, 2).view()), "new", "formatted", recl, granted, ok,
           errmes);
    if (!ok) {
      termination::status_stop(tag, "E-New text file not opened", termination::prog_err_id, errmes);
      return false;
    }
    if (granted > recl) recl = granted;
  }
  const bool har = p.header || p.kind == pass_kind::sui;
  wrcref(fudun, prognv, har ? "header" : "print", errmes);
  if (errmes.is_error()) return false;
  qgwhs(fudun, har ? "header" : "text", prognv, step.dmstsl(), step.nmstsl(), std::span<const std::int32_t>(step.mstsl()),
        fixed_text::trim_right(mvinc1::sim().method.view()), errmes);
  if (errmes.is_error()) return false;
  if (p.kind == pass_kind::terminal) {
    // The note stands between two empty lines, after the history and before the first values. A
    // line that fails stops the run with the status number and the unit.
    for (const char* line : {"", " ! This file contains updated values of data read from the terminal", ""}) {
      if (const int ios = fio::write_line(fudun, line); ios != 0) {
        termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, fudun);
        return false;
      }
    }
  }
  // The SUI file is left out here and at closing, so its state is not recorded in afs.
  if (p.kind != pass_kind::sui) file_entry(t.afs, p.f, 2) = 'w';
  return true;
}

// The coefficient statement k contributes to the pass (0: none), with its
// header, long name and READ number (0 for a FORMULA(INITIAL)).
struct contribution {
  std::int32_t cs = 0;
  std::int32_t rd = 0;
  std::string header;
  std::string lname;
};

// A statement that has no part in the pass comes back with cs = 0, which is all the caller needs
// to test. READs can serve the logical and terminal passes, FORMULA(INITIAL)s the logical and SUI
// passes.
contribution contributes(const pass& p, std::int32_t k, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  contribution c;
  const std::string_view kind = at(t.igtp, k).view();
  const std::int32_t n = at(t.igtbn, k);
  if (kind == "rd") {
    if (p.kind == pass_kind::sui) return c;
    if (p.kind == pass_kind::logical && at(t.rdfln, n) != p.f) return c;
    // A file number of -1 marks a READ from the terminal; it counts only when rdinit is 'y' as
    // well.
    if (p.kind == pass_kind::terminal && (at(t.rdfln, n) != -1 || at(t.rdinit, n) != 'y')) return c;
    c.cs = at(t.rdcsn, n);
    c.rd = n;
    c.header = std::string(at(t.rdhd, n).view());
    c.lname = std::string(at(t.rdlnm, n).view());
  } else if (kind == "fm") {
    if (at(t.fminit, n) != 'y' || p.kind == pass_kind::terminal) return c;
    // The value of fminitwrudv sends a formula one way: 'y' to the logical file it names, 'n' to
    // the SUI file. It therefore cannot appear in both.
    if (p.kind == pass_kind::logical && (at(t.fminitwrudv, n) != 'y' || at(t.fminitwrudvfileno, n) != p.f)) return c;
    if (p.kind == pass_kind::sui && at(t.fminitwrudv, n) != 'n') return c;
    // csrig is one flat list in which each statement's entries follow those of the statement
    // before. With counts 2, 0 and 3 for statements 1 to 3, statement 4 skips 5 and its first
    // entry is number 6. A statement with no entries gives no coefficient.
    std::int64_t skip = 0;
    for (std::int32_t j = 1; j < k; ++j) skip += at(t.ncsrig, j);
    c.cs = at(t.ncsrig, k) >= 1 ? at(t.csrig, skip + 1) : 0;
    if (c.cs < 1) {
      c.cs = 0;
      return c;
    }
    if (p.kind == pass_kind::sui) {
      // In the SUI file the header is the coefficient's number, set to the right in four
      // characters: 37 becomes two blanks and "37". This keeps headers distinct by coefficient
      // without a name from the user.
      const std::string num = std::to_string(c.cs);
      c.header = std::string(num.size() < 4 ? 4 - num.size() : 0, ' ') + num;
      c.lname = std::string(at(t.cslb, c.cs).view().substr(0, 70));
    } else {
      c.header = std::string(at(t.fminitwrudvheader, n).view());
      c.lname = std::string(at(t.fminitwrudvlongname, n).view());
    }
  }
  // A blank long name is replaced by the first 70 characters of the coefficient's label; a name
  // that was given is kept.
  if (c.cs >= 1 && fixed_text::trim_right(c.lname).empty()) c.lname = std::string(at(t.cslb, c.cs).view().substr(0, 70));
  (void)errmes;
  return c;
}

// An earlier READ (smaller read number) from the same file has the header.
bool earlier_read_has(std::int32_t f, std::int32_t rd, std::string_view header) {
  // Read numbers decide what is earlier, so for the first READ the loop does not run and the
  // answer is false.
  const auto& t = qbqgcom1::vars();
  for (std::int32_t r = 1; r < rd; ++r)
    if (at(t.rdfln, r) == f && same_header(at(t.rdhd, r).view(), header)) return true;
  return false;
}

// Writes the coefficient of one contribution. False when the run stops.
bool write_one(pass& p, const contribution& c, std::int32_t fudun, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  const bool har = p.header || p.kind == pass_kind::sui;
  // Row order stands for everything but a text file's READ, whose own order letter is looked up so
  // that the updated file keeps the layout it was read in.
  std::string txoo = "row";
  if (!har && p.kind == pass_kind::logical && c.rd >= 1) {
    const char o = at(t.rdtxor, c.rd);
    if (o == 'c') txoo = "col";
    else if (o == 'r') txoo = "row";
    else if (o == 's') txoo = "sso";
    else {
      termination::status_stop(tag, std::string("E-Unexpected RDTXOR: ") + o, termination::prog_err_id, errmes);
      return false;
    }
  }
  // The SUI test must come first: that pass has a number past the logical files, and flspsp is
  // then not consulted. A blank entry also means a comma.
  const char sep = p.kind == pass_kind::sui || at(t.flspsp, p.f) == ' ' ? ',' : at(t.flspsp, p.f);
  // The arguments of a READ come in arrays of 7 and are widened to 15, the rest staying 0. For a
  // FORMULA(INITIAL) no argument information is passed on, and usearginfo tells the writer so.
  value_writers::args15 argsetno{}, argeltno{};
  bool usearginfo = false;
  if (c.rd >= 1) {
    std::array<std::int32_t, 7> s7{}, e7{};
    mvinc5::getrwdseteltargno("rd", "cs", c.rd, s7, e7, errmes);
    if (errmes.is_error()) return false;
    for (std::size_t i = 0; i < 7; ++i) {
      argsetno[i] = s7[i];
      argeltno[i] = e7[i];
    }
    usearginfo = true;
  }
  // A READ of type 'e' is written back as a mapping, by element names. That writer needs the full
  // argument sets of the coefficient besides those of the READ, hence the second lookup.
  if (c.rd >= 1 && at(t.rdtp, c.rd) == 'e') {
    set_writers::mapping_args m;
    m.flno = p.f;
    m.thisheader = fixed_text::trim_right(c.header);
    m.wrmapc = 'c';
    m.csno = c.cs;
    std::int32_t n = 0;
    mvinc5::getfullargsetno("cs", c.cs, n, m.fullargsetno, errmes);
    if (errmes.is_error()) return false;
    m.argsetno = argsetno;
    m.argeltno = argeltno;
    m.fndlnm = true;
    m.longnamefromqvtfile = c.lname;
    m.actun = fudun;
    m.numsstouse = t.numss;
    m.ignorepostsimss = true;
    set_writers::qgwmap(m, errmes);
  } else {
    value_writers::qgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = c.cs;
    // Whether the updated values are asked for is decided per coefficient by csiufm.
    a.writeupdatedvalues = at(t.csiufm, c.cs) == 'y';
    a.writeto = har ? "har" : "txt";
    a.thiswrun = fudun;
    a.headin = c.header;
    a.speclname = c.lname;
    a.writetextarrayheading = true;
    a.txoo = txoo;
    a.datsep = sep;
    a.writereal = false;
    a.usearginfo = usearginfo;
    a.argsetno = argsetno;
    a.argeltno = argeltno;
    a.ignorepostsimss = true;
    a.numsstouse = t.numss;
    value_writers::qgwcvva(a, errmes);
  }
  if (errmes.is_error()) return false;
  // Marked only after the writer has succeeded, so the mark means the coefficient is really on the
  // file.
  if (p.once_only) p.csdone[static_cast<std::size_t>(c.cs - 1)] = 'y';
  return true;
}

// Copies the element header of a set or subset from the input file of the
// logical file. A run that started from existing Equations and SLC files
// opened no input file and knows none of their names: it writes the
// elements of the set (setno, for a subset its small set) from its own
// tables, which it took from the SLC file, under the same header. False
// when the run stops.
bool copy_header(std::int32_t f, std::string_view header, std::int32_t setno, std::int32_t origun,
                 std::int32_t fudun, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  // Both conditions are needed: a run of that kind that still has the original's name copies the
  // header from the file as usual.
  if (qgrun1::vars().usoebc && file_entry(t.afn, f, 1).blank()) {
    const std::string lname = "Elements of set " + std::string(fixed_text::trim_right(at(t.stnam, setno).view()));
    set_writers::qgwse('h', fudun, setno, fixed_text::trim_right(header), lname, errmes);
    return !errmes.is_error();
  }
  bool ok = false;
  opflpn(origun, fixed_text::trim_right(file_entry(t.afn, f, 1).view()), "old", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Did not open original file", termination::user_err_id, errmes);
    return false;
  }
  krtrhd(fixed_text::trim_right(header), origun, fudun, errmes);
  // The original is closed before the status is looked at, so the shared unit is free again for
  // the next header even when the copy failed.
  clseq(origun, "keep", errmes);
  return !errmes.is_error();
}

// The element headers of the sets and subsets read from logical file f.
bool element_headers(std::int32_t f, std::int32_t origun, std::int32_t fudun, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  for (std::int32_t i = 1; i <= t.numst; ++i) {
    // Sets used only after the simulation, and sets whose elements did not come from a file, add
    // nothing to the updated data.
    if (at(t.stpostsim, i) == 'y' || at(t.stelstorig, i) != 'r' || at(t.stelfn, i) != f) continue;
    // Two sets read from the same header would otherwise put it on the file twice; the one with
    // the lower number supplies it.
    bool earlier = false;
    for (std::int32_t j = 1; j < i && !earlier; ++j)
      earlier = at(t.stelstorig, j) == 'r' && at(t.stelfn, j) == f && same_header(at(t.stelhd, j).view(), at(t.stelhd, i).view());
    if (earlier) continue;
    if (!copy_header(f, at(t.stelhd, i).view(), i, origun, fudun, errmes)) return false;
  }
  for (std::int32_t i = 1; i <= t.numss; ++i) {
    // Subsets follow the same rule of the lowest number, and also give way to any READ of the same
    // header from this file.
    if (at(t.sstp, i) != 'n' || at(t.ssenfn, i) != f || at(t.sspostsim, i) != 'n') continue;
    const std::string_view h = at(t.ssenhd, i).view();
    bool skip = false;
    for (std::int32_t j = 1; j < i && !skip; ++j)
      skip = at(t.sstp, j) == 'n' && at(t.ssenfn, j) == f && at(t.sspostsim, j) == 'n' && same_header(at(t.ssenhd, j).view(), h);
    for (std::int32_t r = 1; r <= t.numrd && !skip; ++r) skip = at(t.rdfln, r) == f && same_header(at(t.rdhd, r).view(), h);
    if (skip) continue;
    // For a subset the small set's number is passed on, since its elements are the ones listed
    // under the header.
    if (!copy_header(f, h, at(t.ssltsn, i), origun, fudun, errmes)) return false;
  }
  return true;
}

}  // namespace

// Both units are taken once and serve every pass in turn, so a pass must close its file before the
// next one starts. The passes are listed in full before the first file is opened.
void qgwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             const step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  auto& t = qbqgcom1::vars();
  std::int32_t fudun = 0, origun = 0;
  {
    std::string d = "FUDUN ";
    kruni2("new", fudun, d, errmes);
    d = "ORIGUN";
    kruni2("new", origun, d, errmes);
  }
  if (errmes.is_error()) return;
  std::vector<pass> passes;
  for (std::int32_t f = 1; f <= t.numfl; ++f) {
    const std::string_view ty = fixed_text::trim_right(at(t.fltyp, f).view());
    // A file qualifies by type and by both of its marks. For type "wuv" each coefficient is
    // written once, however many statements ask for it; for "old" files repeats are sorted out by
    // header instead.
    if ((ty != "old" && ty != "wuv") || !at(t.flsm, f) || at(t.fludst, f) != 'y') continue;
    pass p;
    p.f = f;
    p.header = at(t.flfm, f) == 'h';
    p.once_only = ty == "wuv";
    passes.push_back(p);
  }
  if (extuf) {
    pass p;
    p.kind = pass_kind::terminal;
    p.f = t.numfl + 1;
    passes.push_back(p);
  }
  if (suvfi && suvfiaskedbyuser) {
    pass p;
    p.kind = pass_kind::sui;
    p.f = t.numfl + 2;
    // The SUI file is a Header Array file, so this flag also makes it close through clnwhf below.
    p.header = true;
    p.once_only = true;
    passes.push_back(p);
  }
  for (pass& p : passes) {
    // The marks start afresh for each pass, since what one file holds says nothing about another.
    // A count below zero is taken as none.
    if (p.once_only) p.csdone.assign(static_cast<std::size_t>(std::max(t.numcs, 0)), 'n');
    if (!open_pass(p, fudun, prognv, suifil, step, errmes)) return;
    for (std::int32_t k = 1; k <= t.numig; ++k) {
      if (at(t.igpostsim, k) == 'y') continue;
      const contribution c = contributes(p, k, errmes);
      if (errmes.is_error()) return;
      // The number is tested first because 0 has no entry in cssmch. Coefficients the simulation
      // left unchanged end here.
      if (c.cs < 1 || at(t.cssmch, c.cs) != 'y') continue;
      if (p.once_only && p.csdone[static_cast<std::size_t>(c.cs - 1)] != 'n') continue;
      // Repeated headers matter only in a Header Array data file; in a text file, arrays are told
      // apart by their order, so every READ keeps its place.
      if (c.rd >= 1 && p.header && p.kind == pass_kind::logical && earlier_read_has(p.f, c.rd, c.header)) continue;
      if (!write_one(p, c, fudun, errmes)) return;
    }
    // Element headers come last, after the data headers, and only for Header Array data files; the
    // terminal and SUI passes have none.
    if (p.kind == pass_kind::logical && p.header && !element_headers(p.f, origun, fudun, errmes)) return;
    // A Header Array file and a text file are closed by different routines, and the state becomes
    // 'k' only once closing has succeeded.
    if (p.header) {
      clnwhf(fudun, "keep", errmes);
    } else {
      clseq(fudun, "keep", errmes);
    }
    if (errmes.is_error()) return;
    if (p.kind != pass_kind::sui) file_entry(t.afs, p.f, 2) = 'k';
  }
  krunit("end", fudun, errmes);
  krunit("end", origun, errmes);
}

}  // namespace updated_data_files
