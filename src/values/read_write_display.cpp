// The READ, WRITE and DISPLAY statements of the model (qgdorwd), and the table
// of services of the groups above that carry out the writes.

#include "values/read_write_display.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har/har_files.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/argument_sets.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgchel.h"
#include "tables/qgrun1.h"
#include "tables/table.h"
#include "textdata/krses.h"
#include "values/coefficient_reads.h"
#include "values/coefficient_storage.h"
#include "values/mapping_reads.h"
#include "values/subset_statements.h"
#include "values/update_completion.h"
#include "values/values_hooks.h"
#include "values/write_labels.h"

namespace read_write_display {

namespace {

constexpr std::string_view tag = "QGDORWD";
// Compared after trailing blanks are removed from the table's text, so the leading blank is part
// of the marker and must stay.
constexpr std::string_view blank_long_name = " % Blank long name %";

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// krtdc writes into a fixed buffer of 40 characters, whose unused tail is trimmed off.
std::string time_text(termination::status_ref errmes) {
  std::string tm(40, ' ');
  krtdc(tm, errmes);
  return trimmed(tm);
}

// Widens a seven-argument list to the fifteen places used here; the added places are zero, which
// in an element list means that no single element is chosen.
std::array<std::int32_t, 15> to15(const std::array<std::int32_t, 7>& a) {
  std::array<std::int32_t, 15> r{};
  std::copy(a.begin(), a.end(), r.begin());
  return r;
}

// The long name of a Header Array write of a coefficient or variable.
std::string long_name(std::int32_t igno, std::int32_t csno, bool isvar, bool use_blank, std::string_view fromtab,
                      std::string_view cvname) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // The sources are tried in order of precedence: an explicit blank name, the name given in the
  // statement, the name found by an earlier read of the same coefficient, the label, and last the
  // bare name.
  if (use_blank) return std::string(70, ' ');
  if (!fixed_text::trim_right(fromtab).empty()) return std::string(fromtab);
  if (!isvar) {
    // The read tables are indexed by the running number of the read, not by block. For blocks rd,
    // wr, rd the third block is read 2, so the counter must advance for each "rd" before any other
    // condition is looked at.
    std::int32_t rdno = 0;
    for (std::int32_t ig = 1; ig < igno; ++ig) {
      if (at(t.igtp, ig).view() != "rd") continue;
      ++rdno;
      const std::int32_t fl = at(t.rdfln, rdno);
      // Accepts an initial read of this coefficient from a Header Array file that has a long name
      // recorded. The first match before the current statement wins.
      if (fl > 0 && at(t.rdinit, rdno) == 'y' && at(t.flfm, fl) == 'h' && at(t.rdcsn, rdno) == csno &&
          !at(t.rdlnm, rdno).blank())
        return at(t.rdlnm, rdno).str();
    }
  }
  // isvar decides which label table csno indexes, since coefficients and variables are numbered
  // separately.
  const std::string lab = isvar ? at(t.vclb, csno).str() : at(t.cslb, csno).str();
  if (!fixed_text::trim_right(lab).empty()) return lab.substr(0, 70);
  return std::string(cvname);
}

// The statement being carried out, as the phases of qgdorwd fill it in.
struct rwd_item {
  // The statement.
  std::int32_t igno = 0;
  // Set when the statement is carried out ahead of its place; after_statement then leaves the
  // memory clean-up undone.
  bool broughtforward = false;
  bool writeupdatedvalues = false;
  std::string actp;
  std::int32_t tableno = 0;
  bool isrd = false, iswr = false, isds = false;
  // Its kind: the coefficient or variable, the file and the form.
  std::int32_t csno = 0, flno = 0, nind = 0;
  // Four characters wide; use_kept_answers replaces it when the values come from the RDT file.
  std::string thisheader = std::string(4, ' ');
  bool xwrvar = false, dsvar = false, writeallsets = false, writeoneset = false, wrmap0 = false;
  // Two flags because an absent long name and a deliberately blank one are treated differently:
  // the first gets a name made up from set or label, the second stays blank.
  bool no_longnamefromtabfile = true, use_blanklongname = false;
  std::string longnamefromtabfile;
  // Type letter of the values: the coefficient's own type, or 'r' for a variable.
  char csvcdatatype = 'r';
  std::string cvname = std::string(15, ' ');
  bool isvar = false;
  std::string csname;
  // Holds -csno, so it is a set number just when the write entry stores a negative csno.
  std::int32_t setnotowrite = 0;
  char flform = ' ';
  // Form used to open the file, which differs from flform for 'g'.
  char newfm = ' ';
  bool ishd = false, istx = false;
  std::int32_t actun = 0;
  // The arguments.
  std::int32_t numsstouse = 0;
  // False during the three post-simulation passes, true otherwise; it is handed on with numsstouse
  // to the routines that read and write values.
  bool ignorepostsimss = true;
  std::array<std::int32_t, 15> fullargsetno{}, argsetno{}, argeltno{};
  std::string csvctp;
  std::int32_t rdno = 0;
  // What the statement writes or reads with.
  std::string lname = std::string(70, ' ');
  // Per-argument sizes from argument_sizes, used by the labelled text tables.
  std::array<std::int32_t, 15> sizesarray{};
  std::string txoo;
  char datsep = ' ';
};

// How a phase left the statement: go on with the next phase, done (the end
// of the statement is reported), or stopped by an error.
enum class step { next, finished, stopped };

// 1. The statement: its number among the statement blocks, whether it was
// brought forward or writes updated values, its action and its table entry.
// False when the run stops.
bool take_statement(std::int32_t ignopassedin, rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // The argument encodes two flags beside the block number. With 40 blocks, 43 means block 3
  // brought forward and -7 means block 7 writing updated values; 1 to 40 is the plain case.
  it.igno = ignopassedin;
  if (ignopassedin > t.numig) {
    it.igno = ignopassedin - t.numig;
    it.broughtforward = true;
  } else if (ignopassedin < 0) {
    it.igno = -ignopassedin;
    it.writeupdatedvalues = true;
  }
  it.actp = std::string(at(t.igtp, it.igno).view());
  // The action is also published in shared state, where code outside this statement can see it.
  mvinc1b::vars().actp = it.actp;
  if (it.writeupdatedvalues && it.actp != "wr") {
    termination::status_stop(tag, "E-Expect write when IGNOPassedIn < 0", termination::prog_err_id, errmes);
    return false;
  }
  it.tableno = at(t.igtbn, it.igno);
  it.isrd = it.actp == "rd";
  it.iswr = it.actp == "wr";
  it.isds = it.actp == "ds";
  return true;
}

// 2. The kind: the coefficient or variable, the file, the header, the long
// name and what a WRITE writes, then the form of the file and its unit.
// False when the statement ends here.
bool take_kind(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // Loads name, argument count and type together so they describe the same coefficient; take_vc
  // does the same for a variable.
  const auto take_cs = [&](std::int32_t c) {
    it.cvname = fixed_text::pad(at(t.csnam, c).view(), 15);
    it.nind = at(t.csnind, c);
    it.csvcdatatype = at(t.cstp, c);
  };
  const auto take_vc = [&](std::int32_t v) {
    it.cvname = fixed_text::pad(at(t.vcnam, v).view(), 15);
    it.nind = at(t.vcnind, v);
    it.csvcdatatype = 'r';
  };
  const std::int32_t tableno = it.tableno;
  if (it.isrd) {
    it.csno = at(t.rdcsn, tableno);
    it.flno = at(t.rdfln, tableno);
    it.thisheader = at(t.rdhd, tableno).str();
    if (it.csno < 1) {
      termination::status_stop(tag, "E-Expect CSNO positive for read", termination::prog_err_id, errmes);
      return false;
    }
    take_cs(it.csno);
  } else if (it.iswr) {
    it.csno = at(t.wrcsn, tableno);
    it.flno = at(t.wrfln, tableno);
    it.thisheader = at(t.wrhd, tableno).str();
    // Must be known before csno is used, because it tells whether csno indexes the variable or the
    // coefficient tables.
    it.xwrvar = at(t.wrvar, tableno);
    // A csno that is not positive belongs to a write of sets, so there is no name or argument
    // count to load.
    if (it.csno > 0) {
      if (it.xwrvar) take_vc(it.csno);
      else take_cs(it.csno);
    }
    it.longnamefromtabfile = at(t.wrln, tableno).str();
    it.no_longnamefromtabfile = fixed_text::trim_right(it.longnamefromtabfile).empty();
    it.use_blanklongname = fixed_text::trim_right(it.longnamefromtabfile) == blank_long_name;
    if (it.use_blanklongname) it.no_longnamefromtabfile = false;
    // Upper and lower case differ here: 'S' writes all sets, 's' a single one.
    it.writeallsets = at(t.wrtp, tableno) == 'S';
    it.writeoneset = at(t.wrtp, tableno) == 's';
    it.wrmap0 = at(t.wrmaptp, tableno) != ' ';
    // Updated values exist for a coefficient, so set and mapping writes are refused in this mode.
    // The message is placed in errmes and the statement ends without status_stop.
    if (it.writeupdatedvalues && (it.writeallsets || it.writeoneset || it.wrmap0 || it.csno < 1)) {
      errmes.set("E-Should just write coeff if WriteUpdatedValues is true");
      return false;
    }
  } else if (it.isds) {
    it.csno = at(t.dscsn, tableno);
    // Displays store a variable as a negative number: -5 is variable 5, while 5 is coefficient 5.
    if (it.csno < 0) {
      it.csno = -it.csno;
      it.dsvar = true;
      take_vc(it.csno);
    } else {
      take_cs(it.csno);
    }
    it.flno = 0;
  } else {
    termination::status_stop(tag, "E-Unexpected ACTP: " + it.actp, termination::prog_err_id, errmes);
    return false;
  }
  it.isvar = it.xwrvar || it.dsvar;
  it.csname = (!it.isvar && it.csno >= 1) ? at(t.csnam, it.csno).str() : std::string(12, ' ');
  it.setnotowrite = -it.csno;

  // File number -1 is the terminal, handled as text. A display has number 0, keeps the blank form,
  // and is therefore treated as text too.
  if (it.flno == -1) it.flform = 't';
  else if (it.flno > 0) it.flform = at(t.flfm, it.flno);
  // A 'g' file is opened as plain text, yet flform keeps the 'g' so that carry_out can still
  // choose the GAMS write.
  it.newfm = it.flform == 'g' ? 't' : it.flform;
  it.ishd = it.flform == 'h';
  it.istx = !it.ishd;
  const auto& units = logical_files::vars();
  // Taken before open_file runs; this works because the unit numbers are fixed in the shared table
  // and opening another file does not change the copy used here.
  it.actun = it.iswr ? units.wrun : it.isrd ? units.rdun : qgun1::vars().dspun;
  if (it.istx && it.flno == -1) it.actun = 0;
  return true;
}

// 3. Whether the statement is carried out on this pass. False also when the
// run stops.
bool decide(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  const auto& run = qgrun1::vars();
  const auto& ps = psimmod1::vars();
  const auto& cp = cplog::vars();
  const char doig = at(t.doig, it.igno);
  const bool prelim = sim.prelim;
  const bool first_attempt = run.calc1 && run.ksinta == 1;
  // A write of updated values answers to this one condition and bypasses the pass rules below.
  if (it.writeupdatedvalues) return at(t.csiufm, it.csno) == 'y';
  if (it.isrd) {
    // A read needs both a do flag other than 'n' and the initial mark to count in the preliminary
    // and ordinary passes; the second and third post-simulation passes look at the do flag alone.
    const bool initial = doig != 'n' && at(t.rdinit, it.tableno) == 'y';
    if (prelim) return initial;
    if (ps.postsimpass1) return false;
    if (ps.postsimpass2 || ps.postsimpass3) return doig == 'y';
    return initial && run.calc1;
  }
  // Displays wait for the ordinary passes or the third post-simulation pass.
  if (it.isds) return !(prelim || ps.postsimpass1 || ps.postsimpass2) && doig == 'y';
  if (mvinc1b::vars().updmod) {
    termination::status_stop(tag, "E-UPDMOD should be false here", termination::prog_err_id, errmes);
    return false;
  }
  // In these passes a write goes ahead just for the terminal.
  if (prelim || ps.postsimpass2) return it.flno == -1 && doig == 'y';
  if (ps.postsimpass1) return false;
  // The write of all sets ignores the do flag and follows dowr instead, on the first attempt or
  // the third post-simulation pass.
  if (it.writeallsets) return run.dowr && (first_attempt || ps.postsimpass3);
  // On the first attempt a Header Array write is held back while cpdoap is set and cpskac is not
  // 1; text writes are not affected.
  if (first_attempt || ps.postsimpass3) return doig == 'y' && !(it.ishd && cp.cpdoap && cp.cpskac != 1);
  // After the first attempt, writes to files need cpdoac set and cpfstpasdoneaccrun not set.
  // Terminal text writes have unit 0, pass this line and depend on the do flag alone.
  if ((it.ishd || it.actun != 0) && !(cp.cpdoac && !cp.cpfstpasdoneaccrun)) return false;
  return doig == 'y';
}

// 5. The subsets in use on this pass and the sets and elements of the
// arguments.
step take_arguments(rwd_item& it, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  const auto& ps = psimmod1::vars();
  it.numsstouse = t.numss;
  // In the preliminary and first post-simulation passes the subsets are counted up to this
  // statement instead of taking them all.
  if (mvinc1::sim().prelim || ps.postsimpass1) {
    it.numsstouse = 0;
    subset_statements::qgnssbf(it.igno, it.numsstouse, errmes);
  }
  it.ignorepostsimss = !(ps.postsimpass1 || ps.postsimpass2 || ps.postsimpass3);
  it.csvctp = it.isvar ? "vc" : "cs";
  // Writes of sets have no coefficient, so their argument lists stay zero.
  if (it.csno >= 1) {
    std::int32_t n = 0;
    mvinc5::getfullargsetno(it.csvctp, it.csno, n, it.fullargsetno, errmes);
    // The statement's own arguments come back in seven-place arrays and are widened afterwards;
    // fullargsetno keeps the sets the coefficient or variable was declared over.
    std::array<std::int32_t, 7> s7{}, e7{};
    mvinc5::getrwdseteltargno(it.actp, it.csvctp, it.tableno, s7, e7, errmes);
    it.argsetno = to15(s7);
    it.argeltno = to15(e7);
  }
  return step::next;
}

// 6. A READ on a later pass only lets updated values serve the pass.
step later_pass_read(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  const auto& ps = psimmod1::vars();
  // The preliminary, post-simulation and first passes do a real read and move on. The others stop
  // here, before open_file, so no file is opened or read.
  if (!it.isrd || sim.prelim || ps.postsimpass2 || ps.postsimpass3 || qgrun1::vars().fstpas) return step::next;
  if (sim.echo1) kr_output::kr_to_out("t", 0, "Reading \"", trimmed(it.csname), "\"");
  // With updated values available they are brought in for the arguments named in the statement;
  // otherwise the coefficient keeps what it has.
  if (at(t.csiufm, it.csno) == 'y') {
    update_completion::qgutca(it.csno, true, it.argsetno, it.argeltno, it.ignorepostsimss, it.numsstouse, errmes);
  }
  return step::finished;
}

// 7. Terminal answers kept from the preliminary pass: a READ from the
// terminal reads them from the RDT file instead.
void use_kept_answers(rwd_item& it, termination::status_ref errmes) {
  const auto& run = qgrun1::vars();
  const auto& sim = mvinc1::sim();
  it.rdno = it.isrd ? it.tableno : 0;
  // Applies to text reads on unit 0 in the first step and subinterval, after a preliminary pass
  // has been made. That pass stored each answer under terminal_header of the same read number.
  if (it.isrd && it.istx && it.actun == 0 && run.kstep == 1 && run.ksint == 1 && sim.didpre) {
    it.actun = sim.rdtun;
    it.thisheader = mapping_reads::terminal_header(it.rdno);
    krrew(sim.rdtun, errmes);
    // From here on the statement looks like a Header Array read. Its file number is still -1, so
    // open_file leaves it alone and the unit stays the RDT file.
    it.ishd = true;
    it.istx = false;
  }
}

// 8. The logical file of a READ or WRITE opened, when it is not the one open.
void open_file(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  auto& units = logical_files::vars();
  const std::int32_t flno = it.flno;
  // Nothing is opened for displays, the terminal, or kept answers.
  if (!((it.isrd || it.iswr) && flno > 0 && (it.ishd || (it.istx && it.actun != 0)))) return;
  const std::int32_t mmnfl = t.mmnfl;
  // A file already open on the read unit is left as it is, so successive reads from a text file
  // carry on where the last one ended.
  if (it.isrd && flno != units.lfnord) {
    logical_files::qgcfn(flno, units.rdfsno, errmes);
    // The actual names form a table with one column per file-set number, each mmnfl long. With
    // mmnfl 100, set 2 and file 7, the name is at (2-1)*100 + 7 = 107.
    logical_files::qgcofl(at(t.afn, static_cast<std::int64_t>(units.rdfsno - 1) * mmnfl + flno).view(), units.rdun,
                          units.lfnord, ' ', 'r', it.newfm, flno, units.rdfsno, 0, errmes);
  } else if (it.iswr && flno != units.lfnowr) {
    logical_files::qgcfn(flno, units.wrfsno, errmes);
    // A record length is passed for text files that declare a positive one; 0 stands for none
    // given.
    const std::int32_t recl = (it.istx && at(t.flrls, flno) > 0) ? at(t.flrls, flno) : 0;
    logical_files::qgcofl(at(t.afn, static_cast<std::int64_t>(units.wrfsno - 1) * mmnfl + flno).view(), units.wrun,
                          units.lfnowr, units.lffowr, 'w', it.newfm, flno, units.wrfsno, recl, errmes);
    // Recorded after the call, which is given the form of the file that was open before.
    units.lffowr = it.newfm;
  }
}

// 9. The echo line of the statement.
step echo(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // Without echo the argument checks in this phase are skipped as well.
  if (!mvinc1::sim().echo1) return step::next;
  std::string thisline = trimmed(it.cvname);
  if (it.csno >= 1 && !it.writeallsets && !it.writeoneset) {
    std::array<std::int32_t, 15> sets{};
    for (std::int32_t i = 0; i < std::min(it.nind, 15); ++i) {
      const auto iu = static_cast<std::size_t>(i);
      // Negative element numbers have no printable form here, so they stop the statement rather
      // than being echoed wrongly.
      if (it.argeltno[iu] < 0) {
        termination::status_stop(tag, "E-Do not expect ArgEltNo negative", termination::prog_err_id, errmes);
        return step::stopped;
      }
      // An argument fixed to an element is shown against its declared set, any other against the
      // set named in the statement.
      sets[iu] = it.argeltno[iu] > 0 ? it.fullargsetno[iu] : it.argsetno[iu];
    }
    const auto& m3 = mvinc3::vars();
    // Stands in when no element names are allocated. It is static so that the span made from it
    // outlives the expression.
    static const std::vector<fixed_text::text<12>> none;
    std::string buf(132, ' ');
    std::int32_t len = 0;
    krses3(std::min(it.nind, 15), sets, it.argeltno, ',', *t.stnam, *t.stelst, *t.stadd,
           m3.stel ? std::span<const fixed_text::text<12>>(*m3.stel) : none, buf, len, errmes);
    thisline += buf.substr(0, static_cast<std::size_t>(len));
  }
  if (it.isrd) {
    kr_output::kr_to_out("t", 0, "Reading ", thisline);
  } else if (it.isds) {
    kr_output::kr_to_out("t", 0, "Displaying ", thisline);
  } else if (it.writeoneset) {
    kr_output::kr_to_out("t", 0, "Writing elements of set \"", trimmed(at(t.stnam, it.setnotowrite).view()), "\"");
  } else if (it.writeallsets) {
    kr_output::kr_to_out("t", 0, "Writing elements of all sets");
  } else if (it.csno >= 1) {
    if (at(t.wrtabletype, it.tableno) != 'n') {
      kr_output::kr_to_out("t", 0, "Write(TABLE) beginning \"", thisline, "\"");
    } else {
      kr_output::kr_to_out("t", 0, "Writing ", thisline);
    }
  }
  return step::next;
}

// 10.1 A READ of a header that need not exist, when the file lacks it.
bool header_missing(const rwd_item& it) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // The file is searched last, after the cheap tests show that this is a Header Array read allowed
  // to find nothing. A true result ends the statement with the coefficient's values unchanged.
  if (!(it.isrd && it.ishd && at(t.rdifheaderexists, it.tableno) == 'y' &&
        !har_files::file_has_header(it.actun, it.thisheader)))
    return false;
  if (mvinc1::sim().echo1)
    kr_output::kr_to_out("t", 0, "  [Header \"", trimmed(it.thisheader), "\" does not exist so nothing read.]");
  return true;
}

// 10.2 Write of the elements of one set.
step write_one_set(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const std::string setname = trimmed(at(t.stnam, it.setnotowrite).view());
  if (it.ishd) {
    // The made-up name joins "Set", the set name and its label, cut to the 70 characters of a long
    // name.
    if (it.no_longnamefromtabfile)
      it.lname = ("Set " + setname + " " + at(t.stlb, it.setnotowrite).str()).substr(0, 70);
    else if (it.use_blanklongname) it.lname = std::string(70, ' ');
    else it.lname = it.longnamefromtabfile;
  } else {
    // A text file has no long name, so the set is announced by comment lines beginning with an
    // exclamation mark.
    kr_output::kr_to_out("u", it.actun, "\\\\n! Elements of the set '", setname,
                         "\\\\n! -------------------------\\\\n");
  }
  // Goes through the hook table because the writing routines belong to groups above this one,
  // which this code does not call directly.
  values_hooks::call(values_hooks::hooks().qgwse, "qgwse", it.flform, it.actun, it.setnotowrite, it.thisheader,
                     it.lname, errmes);
  return step::finished;
}

// 10.3 Write of the elements of all sets.
step write_all_sets(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  const auto& run = qgrun1::vars();
  // The file number is tested first, since -1 or 0 must not index the file tables.
  if (it.flno < 1 || at(t.flfm, it.flno) != 'h') {
    termination::status_stop(tag, "E-Expect write of all sets to go to HA file", termination::prog_err_id, errmes);
    return step::stopped;
  }
  values_hooks::call(values_hooks::hooks().qgwase, "qgwase", it.flform, logical_files::vars().wrun,
                     run.calc1 && run.ksinta == 1, psimmod1::vars().postsimpass3, errmes);
  return step::finished;
}

// 10.4 The sizes of the arguments: 1 for an element, the set's size otherwise.
std::array<std::int32_t, 15> argument_sizes(const rwd_item& it) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  std::array<std::int32_t, 15> sizes{};
  // Places beyond the argument count stay 1. A coefficient with its first argument fixed and its
  // second over a set of 5 gets 1, 5, 1, and so on.
  sizes.fill(1);
  if (it.csno >= 1) {
    for (std::int32_t i = 0; i < std::min(it.nind, 15); ++i) {
      const auto iu = static_cast<std::size_t>(i);
      sizes[iu] = it.argeltno[iu] > 0 ? 1 : at(t.ssz, it.argsetno[iu]);
    }
  }
  return sizes;
}

// 10.5 Write to a GAMS file.
step write_gams(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  if (it.csno < 1) {
    termination::status_stop(tag, "E-Expect CSNO>0 for write to GAMS file", termination::prog_err_id, errmes);
    return step::stopped;
  }
  // The hook gets sizes for the whole coefficient, and more than seven arguments are turned down
  // before it is called.
  if (it.nind > 7) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n Sorry, writes to GAMS files not yet implemented\\\\n   for Coefficients with more than 7 arguments..");
    termination::status_stop(tag, "E-GAMS writes not implemented NIND>7", termination::prog_err_id, errmes);
    return step::stopped;
  }
  if (at(t.cstp, it.csno) == 'i')
    kr_output::kr_to_out("t", 0, " [Writing integer coefficient \"", trimmed(it.csname), "\" as reals.]");
  std::array<std::int32_t, 15> sizes{};
  // These are the coefficient's full sizes, not those of the statement's arguments, so sizesarray
  // is not used here.
  mvinc5::getsizesarray("cs", it.csno, sizes, errmes);
  values_hooks::call(values_hooks::hooks().gams_write, "gams_write", it.csno, logical_files::vars().wrun, sizes,
                     errmes);
  return step::finished;
}

// 10.7 Write of a set mapping.
step write_mapping(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  values_hooks::mapping_args m;
  m.flno = it.flno;
  m.thisheader = it.thisheader;
  m.wrmapc = at(t.wrmaptp, it.tableno);
  m.csno = it.csno;
  m.fullargsetno = it.fullargsetno;
  m.argsetno = it.argsetno;
  m.argeltno = it.argeltno;
  // True also for the blank marker, in which case the marker text itself is what the hook
  // receives.
  m.fndlnm = !it.no_longnamefromtabfile;
  m.longnamefromqvtfile = it.longnamefromtabfile;
  m.actun = it.actun;
  m.numsstouse = it.numsstouse;
  m.ignorepostsimss = it.ignorepostsimss;
  values_hooks::call(values_hooks::hooks().qgwmap, "qgwmap", m, errmes);
  return step::finished;
}

// 10.8 Read of a set mapping.
step read_mapping(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  auto& t = qbqgcom1::vars();
  mapping_reads::qgrmpe(it.igno, it.actun, it.fullargsetno, it.argsetno, it.argeltno, it.numsstouse,
                        it.ignorepostsimss, it.txoo, errmes);
  // Keeps the first letter of the layout found by the read, or a blank when none was returned, in
  // the entry of this read.
  at(t.rdtxor, it.rdno) = it.txoo.empty() ? ' ' : it.txoo[0];
  return step::finished;
}

// 10.9 WRITE: the long name of a header, and the table writes.
step write_table(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  std::array<std::int32_t, 15> xwrarg{}, xwrseteltisin{};
  for (std::int32_t i = 0; i < std::min(it.nind, qbqgcom1::max_args); ++i) {
    // Argument tables are stored one argument after another, each mmnwr long. With mmnwr 200, the
    // second argument of write 3 is at 1*200 + 3 = 203.
    const std::int64_t k = static_cast<std::int64_t>(i) * t.mmnwr + it.tableno;
    xwrarg[static_cast<std::size_t>(i)] = at(t.wrarg, k);
    xwrseteltisin[static_cast<std::size_t>(i)] = at(t.wrseteltisin, k);
  }
  if (it.ishd && it.csno >= 1)
    it.lname = long_name(it.igno, it.csno, it.isvar, it.use_blanklongname, it.longnamefromtabfile, trimmed(it.cvname));
  // An ordinary write gets its long name above and then returns next, which sends carry_out on to
  // write_values.
  if (at(t.wrtabletype, it.tableno) == 'n') return step::next;
  if (qgdebg::is_on(qgdebg::label_text_tables) && it.istx) {
    write_labels::qghwct2(it.actun, trimmed(it.cvname), it.csvcdatatype, it.nind, it.sizesarray, ',', " ", it.argsetno,
                          it.argeltno, errmes);
    // The sign tells the hook what the number means: negative for a variable, positive for a
    // coefficient.
    values_hooks::call(values_hooks::hooks().qgwctxa, "qgwctxa", it.xwrvar ? -it.csno : it.csno, 15, xwrarg, xwrseteltisin, it.actun,
                       it.numsstouse, errmes);
  } else {
    values_hooks::call(values_hooks::hooks().qgwrtbl, "qgwrtbl", it.igno, it.tableno, it.actun, errmes);
  }
  return step::finished;
}

// The coefficient's memory is looked after once its statement is done, unless
// the statement was brought forward.
step after_statement(const rwd_item& it, termination::status_ref errmes) {
  // A statement brought forward is done out of its place, and later blocks may still need the
  // coefficient, so the clean-up waits.
  if (!it.broughtforward) {
    coefficient_storage::qgchmemaftig(it.igno, errmes);
  }
  return step::finished;
}

// 10.10 READ of a coefficient; on the preliminary pass a value typed at the
// terminal is kept in the RDT file for the later passes.
step read_coefficient(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  auto& t = qbqgcom1::vars();
  const auto& run = qgrun1::vars();
  const auto& sim = mvinc1::sim();
  if (it.csno < 1) {
    termination::status_stop(tag, "E-Expect CSNO>0 for read here", termination::prog_err_id, errmes);
    return step::stopped;
  }
  const bool first = run.ksint == 1 && run.calc1;
  // The stored check setting applies to the first subinterval of the first calculation; afterwards
  // "nnnn" is passed in its place.
  const std::string chstel = first ? qgchel::vars().chstel.str() : std::string("nnnn");
  // False for kept answers, because use_kept_answers has cleared istx; they are therefore not
  // written back to the RDT file.
  const bool terminal = it.istx && it.actun == 0;
  const auto& s = it.argsetno;
  const auto& e = it.argeltno;
  coefficient_reads::qgrdpcu(it.actun, it.ishd ? 'h' : 't', it.thisheader, "cs", it.csno,
                             {s[0], s[1], s[2], s[3], s[4], s[5], s[6]}, {e[0], e[1], e[2], e[3], e[4], e[5], e[6]},
                             at(t.igpostsim, it.igno) == 'y', chstel, sim.echo1, it.txoo, errmes);
  at(t.rdtxor, it.rdno) = it.txoo.empty() ? ' ' : it.txoo[0];
  // The answer is written after the read has stored it, under the same header that
  // use_kept_answers looks up later. If the two headers were built differently, the later pass
  // would not find it.
  if (sim.prelim && terminal) {
    const std::string hdr = mapping_reads::terminal_header(it.rdno);
    const std::string ln = "Read number " + hdr + " from terminal";
    values_hooks::qgwcvva_args w;
    w.csvctp = "cs";
    w.csvcno = it.csno;
    w.writeto = "har";
    w.thiswrun = sim.rdtun;
    w.headin = hdr;
    w.speclname = ln;
    w.writetextarrayheading = true;
    w.txoo = "";
    w.datsep = ' ';
    w.usearginfo = true;
    w.argsetno = it.argsetno;
    w.argeltno = it.argeltno;
    w.ignorepostsimss = it.ignorepostsimss;
    w.numsstouse = it.numsstouse;
    values_hooks::call(values_hooks::hooks().qgwcvva, "qgwcvva", w, errmes);
  }
  return after_statement(it, errmes);
}

// 10.11 Ordinary WRITE and DISPLAY of values.
step write_values(const rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  // The allocation table covers coefficients, so variables skip the whole check.
  if (it.csvctp == "cs" && !at(t.csisallocated, it.csno)) {
    if (qgdebg::is_on(qgdebg::skip_unallocated_coefficients)) return step::finished;
    if (qgbas1::vars().datamaniplowmem) {
      // In low-memory mode a missing coefficient is expected when the statement was already done
      // ahead of its place; if it was not, the data is gone and the run stops.
      if (at(t.igdone, it.igno)) return step::finished;
      kr_output::kr_to_out("t", 0, "QGDORWD. DataManipLowMem. Write/display of \"", trimmed(it.csname),
                           "\" should have been brought forward.");
      termination::status_stop(tag, "E-Expect this to have been done (brought forward)", termination::prog_err_id,
                               errmes);
      return step::stopped;
    }
    termination::status_stop(tag, "E-Coefficient to be written/displayed is not allocated", termination::prog_err_id,
                             errmes);
    return step::stopped;
  }
  const auto& units = logical_files::vars();
  values_hooks::qgwcvva_args w;
  w.csvctp = it.csvctp;
  w.csvcno = it.csno;
  w.writeupdatedvalues = it.writeupdatedvalues;
  // The order matters: a display is recognized before its file number 0 is looked at, and Header
  // Array output before the terminal test. What remains is a text file.
  w.writeto = it.isds ? "dsp" : it.ishd ? "har" : it.flno == -1 ? "ter" : "txt";
  w.thiswrun = it.iswr ? units.wrun : qgun1::vars().dspun;
  w.headin = it.thisheader;
  w.speclname = it.lname;
  w.writetextarrayheading = true;
  w.txoo = it.txoo;
  w.datsep = it.datsep;
  // Integers with more than two arguments go out as reals to Header Array and display files: three
  // arguments to "har" gives true, two arguments or "txt" gives false. The isvar test comes first
  // because csno would otherwise index the wrong table.
  w.writereal = !it.isvar && at(t.cstp, it.csno) == 'i' && it.nind > 2 && (w.writeto == "har" || w.writeto == "dsp");
  w.usearginfo = true;
  w.argsetno = it.argsetno;
  w.argeltno = it.argeltno;
  w.ignorepostsimss = it.ignorepostsimss;
  w.numsstouse = it.numsstouse;
  values_hooks::call(values_hooks::hooks().qgwcvva, "qgwcvva", w, errmes);
  return after_statement(it, errmes);
}

// 10. The statement carried out, by what it reads or writes.
step carry_out(rwd_item& it, termination::status_ref errmes) {
  using table_store::at;
  const auto& t = qbqgcom1::vars();
  it.lname.assign(70, ' ');
  // Tested before everything else, so an absent optional header ends both coefficient and mapping
  // reads.
  if (header_missing(it)) return step::finished;
  if (it.iswr && it.writeoneset) return write_one_set(it, errmes);
  if (it.iswr && it.writeallsets) return write_all_sets(it, errmes);
  // Set writes have returned by now; what follows works with arguments and their sizes.
  it.sizesarray = argument_sizes(it);
  if (it.iswr && it.flform == 'g') return write_gams(it, errmes);
  // 10.6 Text layout and separator.
  it.txoo = it.flno < 1 ? qgrun1::vars().wtmo.str() : at(t.fltoo, it.flno).str();
  // A file number below 1 has no entry in the file tables, so the terminal and displays use a
  // blank separator.
  it.datsep = it.flno < 1 ? ' ' : at(t.flspsp, it.flno);
  if (it.iswr && it.wrmap0) return write_mapping(it, errmes);
  // Type 'e' marks a read of a mapping by element names; other reads go on to read_coefficient.
  if (it.isrd && at(t.rdtp, it.tableno) == 'e') return read_mapping(it, errmes);
  if (it.iswr) {
    // Each remaining write passes through here, since this is where its long name is set. A table
    // write is finished at this point; an ordinary one continues below.
    const step s = write_table(it, errmes);
    if (s != step::next) return s;
  }
  if (it.isrd) return read_coefficient(it, errmes);
  return write_values(it, errmes);
}

}  // namespace


// Passes one rwd_item through the phases in a fixed order, each relying on fields filled by those
// before it. The first three can end the statement silently; the later ones answer with a step,
// and anything but next skips the remaining phases.
void qgdorwd(std::int32_t ignopassedin, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  // Built afresh for each call, so nothing carries over between statements except through the
  // shared tables and units.
  rwd_item it;
  if (!take_statement(ignopassedin, it, errmes)) return;
  if (!take_kind(it, errmes)) return;
  if (!decide(it, errmes)) return;

  const bool debug242 = qgdebg::is_on(qgdebg::read_write_times);
  if (debug242) kr_output::kr_to_out("t", 0, " [Starting read/write/display ", time_text(errmes), ".]");
  step s = take_arguments(it, errmes);
  if (s == step::next) s = later_pass_read(it, errmes);
  if (s == step::next) {
    // Must come before open_file and echo: it may switch the unit and form, and later phases read
    // both.
    use_kept_answers(it, errmes);
    open_file(it, errmes);
    s = echo(it, errmes);
  }
  if (s == step::next) s = carry_out(it, errmes);
  // A statement stopped by an error prints no end line, so in the timing output a start without an
  // end marks where it stopped.
  if (s == step::finished && debug242)
    kr_output::kr_to_out("t", 0, " [Ended read/write/display ", time_text(errmes), ".]");
}

}  // namespace read_write_display
