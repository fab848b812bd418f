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
constexpr std::string_view blank_long_name = " % Blank long name %";

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

void stop(std::string_view text, termination::status_ref errmes) {
  errmes.set(text);
  termination::error_stop(tag, errmes.view(), termination::prog_err_id);
}

std::string time_text(termination::status_ref errmes) {
  std::string tm(40, ' ');
  krtdc(tm, errmes);
  return trimmed(tm);
}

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
  if (use_blank) return std::string(70, ' ');
  if (!fixed_text::trim_right(fromtab).empty()) return std::string(fromtab);
  if (!isvar) {
    std::int32_t rdno = 0;
    for (std::int32_t ig = 1; ig < igno; ++ig) {
      if (at(t.igtp, ig).view() != "rd") continue;
      ++rdno;
      const std::int32_t fl = at(t.rdfln, rdno);
      if (fl > 0 && at(t.rdinit, rdno) == 'y' && at(t.flfm, fl) == 'h' && at(t.rdcsn, rdno) == csno &&
          !at(t.rdlnm, rdno).blank())
        return at(t.rdlnm, rdno).str();
    }
  }
  const std::string lab = isvar ? at(t.vclb, csno).str() : at(t.cslb, csno).str();
  if (!fixed_text::trim_right(lab).empty()) return lab.substr(0, 70);
  return std::string(cvname);
}

}  // namespace

void qgdorwd(std::int32_t ignopassedin, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  using table_store::at;
  auto& t = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  auto& run = qgrun1::vars();
  auto& units = logical_files::vars();
  const auto& ps = psimmod1::vars();
  const auto& cp = cplog::vars();

  // 1. Statement.
  std::int32_t igno = ignopassedin;
  bool broughtforward = false, writeupdatedvalues = false;
  if (ignopassedin > t.numig) {
    igno = ignopassedin - t.numig;
    broughtforward = true;
  } else if (ignopassedin < 0) {
    igno = -ignopassedin;
    writeupdatedvalues = true;
  }
  const std::string actp(at(t.igtp, igno).view());
  mvinc1b::vars().actp = actp;
  if (writeupdatedvalues && actp != "wr") return stop("E-Expect write when IGNOPassedIn < 0", errmes);
  const std::int32_t tableno = at(t.igtbn, igno);
  const bool isrd = actp == "rd", iswr = actp == "wr", isds = actp == "ds";

  // 2. Kind.
  std::int32_t csno = 0, flno = 0, nind = 0;
  std::string thisheader(4, ' ');
  bool xwrvar = false, dsvar = false, writeallsets = false, writeoneset = false, wrmap0 = false;
  bool no_longnamefromtabfile = true, use_blanklongname = false;
  std::string longnamefromtabfile;
  char csvcdatatype = 'r';
  std::string cvname(15, ' ');
  const auto take_cs = [&](std::int32_t c) {
    cvname = fixed_text::pad(at(t.csnam, c).view(), 15);
    nind = at(t.csnind, c);
    csvcdatatype = at(t.cstp, c);
  };
  const auto take_vc = [&](std::int32_t v) {
    cvname = fixed_text::pad(at(t.vcnam, v).view(), 15);
    nind = at(t.vcnind, v);
    csvcdatatype = 'r';
  };
  if (isrd) {
    csno = at(t.rdcsn, tableno);
    flno = at(t.rdfln, tableno);
    thisheader = at(t.rdhd, tableno).str();
    if (csno < 1) return stop("E-Expect CSNO positive for read", errmes);
    take_cs(csno);
  } else if (iswr) {
    csno = at(t.wrcsn, tableno);
    flno = at(t.wrfln, tableno);
    thisheader = at(t.wrhd, tableno).str();
    xwrvar = at(t.wrvar, tableno);
    if (csno > 0) {
      if (xwrvar) take_vc(csno);
      else take_cs(csno);
    }
    longnamefromtabfile = at(t.wrln, tableno).str();
    no_longnamefromtabfile = fixed_text::trim_right(longnamefromtabfile).empty();
    use_blanklongname = fixed_text::trim_right(longnamefromtabfile) == blank_long_name;
    if (use_blanklongname) no_longnamefromtabfile = false;
    writeallsets = at(t.wrtp, tableno) == 'S';
    writeoneset = at(t.wrtp, tableno) == 's';
    wrmap0 = at(t.wrmaptp, tableno) != ' ';
    if (writeupdatedvalues && (writeallsets || writeoneset || wrmap0 || csno < 1)) {
      errmes.set("E-Should just write coeff if WriteUpdatedValues is true");
      return;
    }
  } else if (isds) {
    csno = at(t.dscsn, tableno);
    if (csno < 0) {
      csno = -csno;
      dsvar = true;
      take_vc(csno);
    } else {
      take_cs(csno);
    }
    flno = 0;
  } else {
    return stop("E-Unexpected ACTP: " + actp, errmes);
  }
  const bool isvar = xwrvar || dsvar;
  const std::string csname = (!isvar && csno >= 1) ? at(t.csnam, csno).str() : std::string(12, ' ');
  const std::int32_t setnotowrite = -csno;

  char flform = ' ';
  if (flno == -1) flform = 't';
  else if (flno > 0) flform = at(t.flfm, flno);
  const char newfm = flform == 'g' ? 't' : flform;
  bool ishd = flform == 'h';
  bool istx = !ishd;
  std::int32_t actun = iswr ? units.wrun : isrd ? units.rdun : qgun1::vars().dspun;
  if (istx && flno == -1) actun = 0;

  // 3. Decision.
  const char doig = at(t.doig, igno);
  const bool prelim = sim.prelim;
  const bool first_attempt = run.calc1 && run.ksinta == 1;
  bool dothis = false;
  if (writeupdatedvalues) {
    dothis = at(t.csiufm, csno) == 'y';
  } else if (isrd) {
    const bool initial = doig != 'n' && at(t.rdinit, tableno) == 'y';
    if (prelim) dothis = initial;
    else if (ps.postsimpass1) dothis = false;
    else if (ps.postsimpass2 || ps.postsimpass3) dothis = doig == 'y';
    else dothis = initial && run.calc1;
  } else if (isds) {
    dothis = !(prelim || ps.postsimpass1 || ps.postsimpass2) && doig == 'y';
  } else {
    if (mvinc1b::vars().updmod) return stop("E-UPDMOD should be false here", errmes);
    if (prelim || ps.postsimpass2) {
      dothis = flno == -1 && doig == 'y';
    } else if (ps.postsimpass1) {
      dothis = false;
    } else if (writeallsets) {
      dothis = run.dowr && (first_attempt || ps.postsimpass3);
    } else if (first_attempt || ps.postsimpass3) {
      dothis = doig == 'y' && !(ishd && cp.cpdoap && cp.cpskac != 1);
    } else {
      dothis = doig == 'y';
      if ((ishd || actun != 0) && !(cp.cpdoac && !cp.cpfstpasdoneaccrun)) dothis = false;
    }
  }
  if (!dothis) return;

  const bool debug242 = qgdebg::is_on(242);
  if (debug242) kr_output::kr_to_out("t", 0, " [Starting read/write/display ", time_text(errmes), ".]");
  const auto finish = [&] {
    if (debug242) kr_output::kr_to_out("t", 0, " [Ended read/write/display ", time_text(errmes), ".]");
  };

  // 5. Subsets and arguments.
  std::int32_t numsstouse = t.numss;
  if (prelim || ps.postsimpass1) {
    numsstouse = 0;
    values_hooks::call(values_hooks::hooks().qgnssbf, "qgnssbf", igno, numsstouse, errmes);
  }
  const bool ignorepostsimss = !(ps.postsimpass1 || ps.postsimpass2 || ps.postsimpass3);
  std::array<std::int32_t, 15> fullargsetno{}, argsetno{}, argeltno{};
  const std::string csvctp = isvar ? "vc" : "cs";
  if (csno >= 1) {
    std::int32_t n = 0;
    mvinc5::getfullargsetno(csvctp, csno, n, fullargsetno, errmes);
    std::array<std::int32_t, 7> s7{}, e7{};
    mvinc5::getrwdseteltargno(actp, csvctp, tableno, s7, e7, errmes);
    argsetno = to15(s7);
    argeltno = to15(e7);
  }
  const bool echo1 = sim.echo1;

  // 6. A READ on a later pass only lets updated values serve the pass.
  if (isrd && !prelim && !ps.postsimpass2 && !ps.postsimpass3 && !run.fstpas) {
    if (echo1) kr_output::kr_to_out("t", 0, "Reading \"", trimmed(csname), "\"");
    if (at(t.csiufm, csno) == 'y') {
      update_completion::qgutca(csno, true, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
    }
    return finish();
  }

  // 7. Terminal answers kept from the preliminary pass.
  const std::int32_t rdno = isrd ? tableno : 0;
  if (isrd && istx && actun == 0 && run.kstep == 1 && run.ksint == 1 && sim.didpre) {
    actun = sim.rdtun;
    thisheader = mapping_reads::terminal_header(rdno);
    krrew(sim.rdtun, errmes);
    ishd = true;
    istx = false;
  }

  // 8. Opening.
  if ((isrd || iswr) && flno > 0 && (ishd || (istx && actun != 0))) {
    const std::int32_t mmnfl = t.mmnfl;
    if (isrd && flno != units.lfnord) {
      logical_files::qgcfn(flno, units.rdfsno, errmes);
      logical_files::qgcofl(at(t.afn, static_cast<std::int64_t>(units.rdfsno - 1) * mmnfl + flno).view(), units.rdun,
                            units.lfnord, ' ', 'r', newfm, flno, units.rdfsno, 0, errmes);
    } else if (iswr && flno != units.lfnowr) {
      logical_files::qgcfn(flno, units.wrfsno, errmes);
      const std::int32_t recl = (istx && at(t.flrls, flno) > 0) ? at(t.flrls, flno) : 0;
      logical_files::qgcofl(at(t.afn, static_cast<std::int64_t>(units.wrfsno - 1) * mmnfl + flno).view(), units.wrun,
                            units.lfnowr, units.lffowr, 'w', newfm, flno, units.wrfsno, recl, errmes);
      units.lffowr = newfm;
    }
  }

  // 9. Echo.
  if (echo1) {
    std::string thisline = trimmed(cvname);
    if (csno >= 1 && !writeallsets && !writeoneset) {
      std::array<std::int32_t, 15> sets{};
      for (std::int32_t i = 0; i < std::min(nind, 15); ++i) {
        const auto iu = static_cast<std::size_t>(i);
        if (argeltno[iu] < 0) return stop("E-Do not expect ArgEltNo negative", errmes);
        sets[iu] = argeltno[iu] > 0 ? fullargsetno[iu] : argsetno[iu];
      }
      const auto& m3 = mvinc3::vars();
      static const std::vector<fixed_text::text<12>> none;
      std::string buf(132, ' ');
      std::int32_t len = 0;
      krses3(std::min(nind, 15), sets, argeltno, ',', *t.stnam, *t.stelst, *t.stadd,
             m3.stel ? std::span<const fixed_text::text<12>>(*m3.stel) : none, buf, len, errmes);
      thisline += buf.substr(0, static_cast<std::size_t>(len));
    }
    if (isrd) {
      kr_output::kr_to_out("t", 0, "Reading ", thisline);
    } else if (isds) {
      kr_output::kr_to_out("t", 0, "Displaying ", thisline);
    } else if (writeoneset) {
      kr_output::kr_to_out("t", 0, "Writing elements of set \"", trimmed(at(t.stnam, setnotowrite).view()), "\"");
    } else if (writeallsets) {
      kr_output::kr_to_out("t", 0, "Writing elements of all sets");
    } else if (csno >= 1) {
      if (at(t.wrtabletype, tableno) != 'n') {
        kr_output::kr_to_out("t", 0, "Write(TABLE) beginning \"", thisline, "\"");
      } else {
        kr_output::kr_to_out("t", 0, "Writing ", thisline);
      }
    }
  }

  std::string lname(70, ' ');
  // 10.1 A READ of a header that need not exist.
  if (isrd && ishd && at(t.rdifheaderexists, tableno) == 'y' && !har_files::file_has_header(actun, thisheader)) {
    if (echo1)
      kr_output::kr_to_out("t", 0, "  [Header \"", trimmed(thisheader), "\" does not exist so nothing read.]");
    return finish();
  }
  // 10.2 Write of one set.
  if (iswr && writeoneset) {
    const std::string setname = trimmed(at(t.stnam, setnotowrite).view());
    if (ishd) {
      if (no_longnamefromtabfile) lname = ("Set " + setname + " " + at(t.stlb, setnotowrite).str()).substr(0, 70);
      else if (use_blanklongname) lname = std::string(70, ' ');
      else lname = longnamefromtabfile;
    } else {
      kr_output::kr_to_out("u", actun, "\\\\n! Elements of the set '", setname, "\\\\n! -------------------------\\\\n");
    }
    values_hooks::call(values_hooks::hooks().qgwse, "qgwse", flform, actun, setnotowrite, thisheader, lname, errmes);
    return finish();
  }
  // 10.3 Write of all sets.
  if (iswr && writeallsets) {
    if (flno < 1 || at(t.flfm, flno) != 'h') return stop("E-Expect write of all sets to go to HA file", errmes);
    values_hooks::call(values_hooks::hooks().qgwase, "qgwase", flform, units.wrun, first_attempt, ps.postsimpass3,
                       errmes);
    return finish();
  }
  // 10.4 Sizes.
  std::array<std::int32_t, 15> sizesarray{};
  sizesarray.fill(1);
  if (csno >= 1) {
    for (std::int32_t i = 0; i < std::min(nind, 15); ++i) {
      const auto iu = static_cast<std::size_t>(i);
      sizesarray[iu] = argeltno[iu] > 0 ? 1 : at(t.ssz, argsetno[iu]);
    }
  }
  // 10.5 Write to a GAMS file.
  if (iswr && flform == 'g') {
    if (csno < 1) return stop("E-Expect CSNO>0 for write to GAMS file", errmes);
    if (nind > 7) {
      kr_output::kr_to_out("t", 0,
                           "\\\\n Sorry, writes to GAMS files not yet implemented\\\\n   for Coefficients with more than 7 arguments..");
      return stop("E-GAMS writes not implemented NIND>7", errmes);
    }
    if (at(t.cstp, csno) == 'i')
      kr_output::kr_to_out("t", 0, " [Writing integer coefficient \"", trimmed(csname), "\" as reals.]");
    std::array<std::int32_t, 15> sizes{};
    mvinc5::getsizesarray("cs", csno, sizes, errmes);
    values_hooks::call(values_hooks::hooks().gams_write, "gams_write", csno, units.wrun, sizes, errmes);
    return finish();
  }
  // 10.6 Text layout and separator.
  std::string txoo = flno < 1 ? run.wtmo.str() : at(t.fltoo, flno).str();
  const char datsep = flno < 1 ? ' ' : at(t.flspsp, flno);
  // 10.7 Write of a set mapping.
  if (iswr && wrmap0) {
    values_hooks::mapping_args m;
    m.flno = flno;
    m.thisheader = thisheader;
    m.wrmapc = at(t.wrmaptp, tableno);
    m.csno = csno;
    m.fullargsetno = fullargsetno;
    m.argsetno = argsetno;
    m.argeltno = argeltno;
    m.fndlnm = !no_longnamefromtabfile;
    m.longnamefromqvtfile = longnamefromtabfile;
    m.actun = actun;
    m.numsstouse = numsstouse;
    m.ignorepostsimss = ignorepostsimss;
    values_hooks::call(values_hooks::hooks().qgwmap, "qgwmap", m, errmes);
    return finish();
  }
  // 10.8 Read of a set mapping.
  if (isrd && at(t.rdtp, tableno) == 'e') {
    mapping_reads::qgrmpe(igno, actun, fullargsetno, argsetno, argeltno, numsstouse, ignorepostsimss, txoo, errmes);
    at(t.rdtxor, rdno) = txoo.empty() ? ' ' : txoo[0];
    return finish();
  }
  // 10.9 WRITE: arguments of table writes, long name.
  if (iswr) {
    std::array<std::int32_t, 15> xwrarg{}, xwrseteltisin{};
    for (std::int32_t i = 0; i < std::min(nind, qbqgcom1::max_args); ++i) {
      const std::int64_t k = static_cast<std::int64_t>(i) * t.mmnwr + tableno;
      xwrarg[static_cast<std::size_t>(i)] = at(t.wrarg, k);
      xwrseteltisin[static_cast<std::size_t>(i)] = at(t.wrseteltisin, k);
    }
    if (ishd && csno >= 1)
      lname = long_name(igno, csno, isvar, use_blanklongname, longnamefromtabfile, trimmed(cvname));
    if (at(t.wrtabletype, tableno) != 'n') {
      if (qgdebg::is_on(232) && istx) {
        write_labels::qghwct2(actun, trimmed(cvname), csvcdatatype, nind, sizesarray, ',', " ", argsetno, argeltno,
                              errmes);
        values_hooks::call(values_hooks::hooks().qgwctxa, "qgwctxa", csno, 15, xwrarg, xwrseteltisin, actun,
                           numsstouse, errmes);
      } else {
        // The writer of tables is not there yet.
        return stop("E-Routine not available: QGWRTBL", errmes);
      }
      return finish();
    }
  }
  // 10.10 READ of a coefficient.
  if (isrd) {
    if (csno < 1) return stop("E-Expect CSNO>0 for read here", errmes);
    const bool first = run.ksint == 1 && run.calc1;
    const std::string chstel = first ? qgchel::vars().chstel.str() : std::string("nnnn");
    const bool terminal = istx && actun == 0;
    coefficient_reads::qgrdpcu(actun, ishd ? 'h' : 't', thisheader, "cs", csno,
                               {argsetno[0], argsetno[1], argsetno[2], argsetno[3], argsetno[4], argsetno[5], argsetno[6]},
                               {argeltno[0], argeltno[1], argeltno[2], argeltno[3], argeltno[4], argeltno[5], argeltno[6]},
                               at(t.igpostsim, igno) == 'y', chstel, echo1, txoo, errmes);
    at(t.rdtxor, rdno) = txoo.empty() ? ' ' : txoo[0];
    if (prelim && terminal) {
      const std::string hdr = mapping_reads::terminal_header(rdno);
      const std::string ln = "Read number " + hdr + " from terminal";
      values_hooks::qgwcvva_args w;
      w.csvctp = "cs";
      w.csvcno = csno;
      w.writeto = "har";
      w.thiswrun = sim.rdtun;
      w.headin = hdr;
      w.speclname = ln;
      w.writetextarrayheading = true;
      w.txoo = "";
      w.datsep = ' ';
      w.usearginfo = true;
      w.argsetno = argsetno;
      w.argeltno = argeltno;
      w.ignorepostsimss = ignorepostsimss;
      w.numsstouse = numsstouse;
      values_hooks::call(values_hooks::hooks().qgwcvva, "qgwcvva", w, errmes);
    }
    if (!broughtforward) values_hooks::call(values_hooks::hooks().qgchmemaftig, "qgchmemaftig", igno, errmes);
    return finish();
  }
  // 10.11 Ordinary WRITE and DISPLAY of values.
  if (csvctp == "cs" && !at(t.csisallocated, csno)) {
    if (qgdebg::is_on(234)) return finish();
    if (qgbas1::vars().datamaniplowmem) {
      if (at(t.igdone, igno)) return finish();
      kr_output::kr_to_out("t", 0, "QGDORWD. DataManipLowMem. Write/display of \"", trimmed(csname),
                           "\" should have been brought forward.");
      return stop("E-Expect this to have been done (brought forward)", errmes);
    }
    return stop("E-Coefficient to be written/displayed is not allocated", errmes);
  }
  values_hooks::qgwcvva_args w;
  w.csvctp = csvctp;
  w.csvcno = csno;
  w.writeupdatedvalues = writeupdatedvalues;
  w.writeto = isds ? "dsp" : ishd ? "har" : flno == -1 ? "ter" : "txt";
  w.thiswrun = iswr ? units.wrun : qgun1::vars().dspun;
  w.headin = thisheader;
  w.speclname = lname;
  w.writetextarrayheading = true;
  w.txoo = txoo;
  w.datsep = datsep;
  w.writereal = !isvar && at(t.cstp, csno) == 'i' && nind > 2 && (w.writeto == "har" || w.writeto == "dsp");
  w.usearginfo = true;
  w.argsetno = argsetno;
  w.argeltno = argeltno;
  w.ignorepostsimss = ignorepostsimss;
  w.numsstouse = numsstouse;
  values_hooks::call(values_hooks::hooks().qgwcvva, "qgwcvva", w, errmes);
  if (!broughtforward) values_hooks::call(values_hooks::hooks().qgchmemaftig, "qgchmemaftig", igno, errmes);
  finish();
}

}  // namespace read_write_display
