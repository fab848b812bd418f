#include "runfiles/axt_tables.h"

#include <algorithm>
#include <span>

#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har/har_files.h"
#include "runfiles/axs_splitting.h"

namespace axt_tables {

namespace {
axt_tables_state g;
const bool registered = run_state::add_reset([] { g = axt_tables_state{}; });

// Reads a character header of n strings of width len (the table holds at
// least one entry).
void read_chars(std::int32_t unit, std::string_view hdr, std::int32_t len, std::int32_t n, strings& out,
                termination::status_ref errmes) {
  const std::int32_t dim = std::max(1, n);
  std::string buf(static_cast<std::size_t>(dim * len), ' ');
  std::string lname(70, ' ');
  getcvc(unit, hdr, std::span<char>(buf.data(), buf.size()), len, dim, 1, n, len, lname, errmes);
  out.assign(static_cast<std::size_t>(dim), std::string(static_cast<std::size_t>(len), ' '));
  for (std::int32_t i = 0; i < dim; ++i) {
    out[static_cast<std::size_t>(i)] = buf.substr(static_cast<std::size_t>(i * len), static_cast<std::size_t>(len));
  }
}

// Reads an integer header of rows x cols entries (column-major).
void read_ints(std::int32_t unit, std::string_view hdr, std::int32_t rows, std::int32_t cols, ints& out,
               termination::status_ref errmes) {
  const std::int32_t r = std::max(1, rows);
  const std::int32_t c = std::max(1, cols);
  out.assign(static_cast<std::size_t>(r * c), 0);
  std::string lname(70, ' ');
  getimc(unit, hdr, out, r, c, rows, cols, lname, errmes);
}
void read_ints(std::int32_t unit, std::string_view hdr, std::int32_t n, ints& out, termination::status_ref errmes) {
  read_ints(unit, hdr, n, 1, out, errmes);
}

// Start positions of per-entry lists: 1, then running sums of the lengths.
ints start_positions(const ints& lengths, std::int32_t n) {
  ints p(static_cast<std::size_t>(std::max(1, n)), 0);
  if (n >= 1) p[0] = 1;
  for (std::int32_t i = 1; i < n; ++i) {
    p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)] + lengths[static_cast<std::size_t>(i - 1)];
  }
  return p;
}

// The echo of Header Array reads off for the readers, restored after.
class echo_off {
 public:
  explicit echo_off(termination::status_ref errmes) : errmes_(errmes) {
    kreha(saved_, errmes_);
    krseha("off", errmes_);
  }
  ~echo_off() noexcept(false) {
    if (std::uncaught_exceptions() == 0) krseha(fixed_text::trim_right(saved_), errmes_);
  }

 private:
  std::string saved_ = std::string(5, ' ');
  termination::status_ref errmes_;
};

}  // namespace

axt_tables_state& vars() { return g; }

void qgrxt1(std::int32_t axtun, std::string_view caller, const axs_header::counts& c, std::string& datext,
            std::int32_t& numucs, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRXT1";
  kr_callinfo::guard guard(tag);
  echo_off echo(errmes);
  auto& t = g;
  const std::int32_t u = axtun;

  strings dt;
  read_chars(u, "DTXT", 40, 1, dt, errmes);
  datext = fixed_text::pad(dt[0], datext.empty() ? 40 : datext.size());

  // Statements.
  read_chars(u, "IGTP", 2, c.numig, t.igtp, errmes);
  read_ints(u, "IGLN", c.numig, t.iglno, errmes);
  read_ints(u, "IGCN", c.numig, t.igcno, errmes);
  read_ints(u, "NCSR", c.numig, t.ncsrig, errmes);
  read_ints(u, "CSRI", c.tcsrig, t.csrig, errmes);
  read_chars(u, "IGPS", 1, c.numig, t.igpostsim, errmes);
  read_ints(u, "IGTN", c.numig, t.igtbn, errmes);

  // Formulas.
  read_chars(u, "FMHR", 1, c.numfm, t.fmhasras, errmes);
  read_ints(u, "FSLM", c.numfm, t.fmsizelhsmapinfo, errmes);
  t.topfmlhsmapinfo = 0;
  for (std::int32_t i = 0; i < c.numfm; ++i) t.topfmlhsmapinfo += t.fmsizelhsmapinfo[static_cast<std::size_t>(i)];
  t.dimfmlhsmapinfo = std::max(1, t.topfmlhsmapinfo);
  read_ints(u, "FMLM", t.topfmlhsmapinfo, t.fmlhsmapinfo, errmes);
  read_chars(u, "FMIN", 1, c.numfm, t.fminit, errmes);
  read_ints(u, "FMLC", c.numfm, t.fmlscn, errmes);
  read_chars(u, "FMTP", 1, c.numfm, t.fmtp, errmes);
  read_chars(u, "FMRA", 1, c.numfm, t.fmhasrandom, errmes);

  // Loops, through one work array per field; records beyond the header's
  // length keep their fields.
  {
    ints n;
    read_ints(u, "NMLP", 1, n, errmes);
    t.numloopig = n[0];
    const auto nl = std::min(t.numloopig, max_loop_records);
    ints w;
    strings ws;
    auto& lp = t.loopigarray;
    auto int_field = [&](std::string_view hdr, auto member) {
      read_ints(u, hdr, nl, w, errmes);
      for (std::int32_t i = 0; i < nl; ++i) lp[static_cast<std::size_t>(i)].*member = w[static_cast<std::size_t>(i)];
    };
    auto char_field = [&](std::string_view hdr, std::int32_t len, auto member) {
      read_chars(u, hdr, len, nl, ws, errmes);
      for (std::int32_t i = 0; i < nl; ++i) lp[static_cast<std::size_t>(i)].*member = ws[static_cast<std::size_t>(i)];
    };
    int_field("LPIG", &tploopig::igno);
    int_field("LPIN", &tploopig::indexnumber);
    int_field("LPSN", &tploopig::setnumber);
    int_field("LPMI", &tploopig::matchingigno);
    char_field("LPBE", 1, &tploopig::beginendtype);
    char_field("LPNM", 32, &tploopig::loopname);
    int_field("LPLV", &tploopig::looplevel);
    for (std::int32_t i = 0; i < nl; ++i) lp[static_cast<std::size_t>(i)].loopvalue = -1;
    axs_splitting::assign_loop_axs_files(nl, errmes);
  }

  read_chars(u, "INNM", 12, c.numin, t.innam, errmes);
  read_chars(u, "FMIU", 1, c.numfm, t.fminitwrudv, errmes);
  read_ints(u, "FMIF", c.numfm, t.fminitwrudvfileno, errmes);
  read_chars(u, "FMIH", 4, c.numfm, t.fminitwrudvheader, errmes);
  read_chars(u, "FMIL", 70, c.numfm, t.fminitwrudvlongname, errmes);

  // Coefficients.
  if (c.numcs > 0) {
    const auto n = c.numcs;
    read_chars(u, "CSNM", 12, n, t.csnam, errmes);
    read_ints(u, "CNIN", n, t.csnind, errmes);
    read_ints(u, "CSTN", c.ncsstn, t.csstn, errmes);
    t.csstnp = start_positions(t.csnind, n);
    strings ow;
    read_chars(u, "CSOW", 1, n, ow, errmes);
    t.csow.assign(static_cast<std::size_t>(n), false);
    for (std::int32_t i = 0; i < n; ++i) {
      const auto& l = ow[static_cast<std::size_t>(i)];
      if (l == "y") {
        t.csow[static_cast<std::size_t>(i)] = true;
      } else if (l != "n") {
        errmes.set("E-Unexpected CSOW");
        termination::error_stop(tag, errmes.view(), termination::prog_err_id);
        return;
      }
    }
    read_chars(u, "CSSM", 1, n, t.cssmch, errmes);
    read_chars(u, "CSTP", 1, n, t.cstp, errmes);
    read_chars(u, "CSAS", 1, n, t.csas, errmes);
    read_chars(u, "CSVT", 1, n, t.csvpqtype, errmes);
    read_ints(u, "CSCL", n, t.cschlen, errmes);
    read_chars(u, "CSNU", 1, n, t.csnud, errmes);
    read_ints(u, "CSMD", n, t.csmpdm, errmes);
    read_ints(u, "CSMC", n, t.csmpcd, errmes);
    read_chars(u, "CSIU", 1, n, t.csiufm, errmes);
    read_ints(u, "CSDI", n, t.csdif, errmes);
    read_chars(u, "CSLB", 80, n, t.cslb, errmes);
    read_ints(u, "CSRP", n, t.csvrp, errmes);
    ints tp;
    read_ints(u, "TPCR", 1, tp, errmes);
    t.tpcsvr = tp[0];
    read_chars(u, "CSRT", 1, t.tpcsvr, t.csvrst, errmes);
    ints nu;
    read_ints(u, "NUCS", 1, nu, errmes);
    numucs = nu[0];
    read_chars(u, "CSPI", 1, n, t.cspostsim, errmes);
    read_chars(u, "CSMT", 2, n, t.csmptp, errmes);
  }

  // Sets.
  if (c.numst > 0) {
    const auto n = c.numst;
    read_chars(u, "STNM", 12, n, t.stnam, errmes);
    read_ints(u, "SZUB", n, t.stszub, errmes);
    read_ints(u, "ELAD", n, t.stadd, errmes);
    read_chars(u, "STLB", 80, n, t.stlb, errmes);
    read_chars(u, "STEH", 4, n, t.stelhd, errmes);
    read_ints(u, "STEF", n, t.stelfn, errmes);
    read_chars(u, "ELST", 1, n, t.stelst, errmes);
    read_chars(u, "STTP", 1, n, t.sttp, errmes);
    read_ints(u, "STIS", n, t.stiscn, errmes);
    read_ints(u, "STIE", n, t.stiecn, errmes);
    read_ints(u, "STSI", n, t.stisin, errmes);
    read_ints(u, "STEI", n, t.stiein, errmes);
    read_chars(u, "STTM", 6, n, t.stistm, errmes);
    read_ints(u, "STZC", n, t.stszcn, errmes);
    read_chars(u, "STZS", 1, n, t.stszst, errmes);
    read_chars(u, "STPS", 1, n, t.stpostsim, errmes);
  } else {
    t.stpostsim.assign(1, "?");
  }

  // Set expressions: optional, read only when "NTSE" is on the file.
  {
    std::int32_t nd = 0;
    bool found = false;
    rhmdv2(u, "ha", "NTSE", false, found, nd, errmes);
    const auto n = c.numst;
    if (found) {
      read_ints(u, "NTSE", n, t.ntermssetexp, errmes);
      std::int32_t sum = 0;
      for (std::int32_t i = 0; i < n; ++i) sum += t.ntermssetexp[static_cast<std::size_t>(i)];
      read_ints(u, "SXPA", sum, t.setexparray, errmes);
      read_ints(u, "NSSG", n, t.numsetsingleton, errmes);
      std::int32_t ssum = 0;
      for (std::int32_t i = 0; i < n; ++i) ssum += t.numsetsingleton[static_cast<std::size_t>(i)];
      read_chars(u, "SSGA", 12, ssum, t.setsingletonarray, errmes);
    } else {
      t.ntermssetexp.assign(static_cast<std::size_t>(std::max(1, n)), 0);
      t.numsetsingleton.assign(static_cast<std::size_t>(std::max(1, n)), 0);
      t.setexparray.assign(1, 0);
      t.setsingletonarray.assign(1, std::string(12, ' '));
    }
    // Debug option 211: the set-expression stacks start small.
    t.setexpstacksize = qgdebg::vars().debg[211 - 1] != 0 ? 2 : 100;
  }

  // Subsets, always.
  read_ints(u, "SSLS", c.numss, t.ssltsn, errmes);
  read_ints(u, "SSBS", c.numss, t.ssbgsn, errmes);
  read_ints(u, "SSEF", c.numss, t.ssenfn, errmes);
  read_chars(u, "SSEH", 4, c.numss, t.ssenhd, errmes);
  read_chars(u, "SSPS", 1, c.numss, t.sspostsim, errmes);
  read_chars(u, "SSTP", 1, c.numss, t.sstp, errmes);
  if (c.numss == 0) {
    t.sspostsim[0] = "?";
    t.ssenhd[0] = "    ";
    t.ssenfn[0] = 0;
  }

  // Logical files; "FLUS" has the extra row.
  if (c.numfl > 0) {
    const auto n = c.numfl;
    strings sm;
    read_chars(u, "FLSM", 1, n, sm, errmes);
    t.flsm.assign(static_cast<std::size_t>(n), false);
    for (std::int32_t i = 0; i < n; ++i) t.flsm[static_cast<std::size_t>(i)] = sm[static_cast<std::size_t>(i)] == "y";
    read_chars(u, "FLTP", 3, n, t.fltyp, errmes);
    read_chars(u, "FLST", 1, n, t.flstat, errmes);
    read_chars(u, "FLFM", 1, n, t.flfm, errmes);
    read_chars(u, "FLLN", 20, n, t.fllnam, errmes);
    read_chars(u, "FLAN", 40, n, t.flanam, errmes);
    read_chars(u, "FLTO", 3, n, t.fltoo, errmes);
    read_chars(u, "FLSP", 1, n, t.flspsp, errmes);
  }
  read_chars(u, "FLUS", 1, c.numfl + 1, t.fludst, errmes);

  // READ statements; each READ's coefficient is the first of its statement's list.
  if (c.numrd > 0) {
    const auto n = c.numrd;
    read_ints(u, "RDFN", n, t.rdfln, errmes);
    read_ints(u, "RDAG", n, 7, t.rdarg, errmes);
    read_ints(u, "RDEI", n, 7, t.rdseteltisin, errmes);
    read_chars(u, "RDIN", 1, n, t.rdinit, errmes);
    read_chars(u, "RDHD", 4, n, t.rdhd, errmes);
    read_chars(u, "RDTP", 1, n, t.rdtp, errmes);
    read_chars(u, "RDLN", 70, n, t.rdlnm, errmes);
    read_chars(u, "RDIH", 1, n, t.rdifheaderexists, errmes);
    t.rdcsn.assign(static_cast<std::size_t>(n), 0);
    std::int32_t before = 0;
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < c.numig; ++i) {
      if (t.igtp[static_cast<std::size_t>(i)] == "rd" && k < n) {
        t.rdcsn[static_cast<std::size_t>(k++)] = t.csrig[static_cast<std::size_t>(before)];
      }
      before += t.ncsrig[static_cast<std::size_t>(i)];
    }
  }
  if (c.numtr > 0) {
    read_ints(u, "TRF1", c.numtr, t.trfln1, errmes);
    read_ints(u, "TRF2", c.numtr, t.trfln2, errmes);
    read_chars(u, "TRHD", 4, c.numtr, t.trhd, errmes);
    read_chars(u, "TRIH", 1, c.numtr, t.trifheaderexists, errmes);
  }
  if (c.numwr > 0) {
    const auto n = c.numwr;
    read_ints(u, "WRFN", n, t.wrfln, errmes);
    read_chars(u, "WRHD", 4, n, t.wrhd, errmes);
    read_chars(u, "WRVL", 1, n, t.wrvltp, errmes);
    read_chars(u, "WRLN", 70, n, t.wrln, errmes);
    read_chars(u, "WRLB", 80, n, t.wrlb, errmes);
    read_ints(u, "WRAG", n, 7, t.wrarg, errmes);
    read_ints(u, "WREI", n, 7, t.wrseteltisin, errmes);
    read_ints(u, "WRCN", n, t.wrcsn, errmes);
    read_chars(u, "WRTB", 1, n, t.wrtabletype, errmes);
    read_ints(u, "WRTN", n, t.numcvwritetable, errmes);
    t.totcvwritetable = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (t.wrtabletype[static_cast<std::size_t>(i)] != "n") t.totcvwritetable += t.numcvwritetable[static_cast<std::size_t>(i)];
    }
    ints cv;
    read_ints(u, "WRCV", t.totcvwritetable, cv, errmes);
    t.cvwritetable.assign(cvwritetable_length, 0);
    std::copy_n(cv.begin(), std::min<std::size_t>(cv.size(), cvwritetable_length), t.cvwritetable.begin());
    strings vr;
    read_chars(u, "WRVR", 1, n, vr, errmes);
    t.wrvar.assign(static_cast<std::size_t>(n), false);
    for (std::int32_t i = 0; i < n; ++i) {
      const auto& l = vr[static_cast<std::size_t>(i)];
      if (l == "y" || l == "n") {
        t.wrvar[static_cast<std::size_t>(i)] = l == "y";
      } else {
        errmes.set("E-Unexpected WRTP value: " + l);
      }
    }
    read_chars(u, "WRTP", 1, n, t.wrtp, errmes);
    read_chars(u, "WRMT", 1, n, t.wrmaptp, errmes);
  }
  if (c.numds > 0) {
    read_chars(u, "DSLB", 80, c.numds, t.dslb, errmes);
    read_ints(u, "DSAG", c.numds, 7, t.dsarg, errmes);
    read_ints(u, "DSEI", c.numds, 7, t.dsseteltisin, errmes);
    read_ints(u, "DSCN", c.numds, t.dscsn, errmes);
  }
  (void)caller;
}

void qgrxt2(std::int32_t axtun, std::string_view caller, const axs_header::counts& c,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRXT2";
  kr_callinfo::guard guard(tag);
  echo_off echo(errmes);
  auto& t = g;
  const std::int32_t u = axtun;
  if (c.pgdoeq) {
    if (c.numvc > 0) {
      const auto n = c.numvc;
      read_chars(u, "VCNM", 15, n, t.vcnam, errmes);
      read_chars(u, "VCST", 1, n, t.vcstat, errmes);
      read_ints(u, "VNIN", n, t.vcnind, errmes);
      t.vcstnp = start_positions(t.vcnind, n);
      read_ints(u, "VSTN", c.nvcstn, t.vcstn, errmes);
      read_chars(u, "VCPG", 1, n, t.vcpgch, errmes);
      read_chars(u, "VCLB", 80, n, t.vclb, errmes);
      read_ints(u, "NCSV", n, t.ncsmvc, errmes);
      read_ints(u, "CSMV", c.tcsmvc, t.csmvc, errmes);
      read_ints(u, "VCLV", n, t.vclev, errmes);
      read_chars(u, "VCLC", 16, n, t.vclevc, errmes);
      read_chars(u, "VCVT", 1, n, t.vcvpqtype, errmes);
      read_ints(u, "VCBE", n, t.vcbseq, errmes);
      // The VPQ types of the condensed-system variables; no entry beyond
      // the numcvc-th is written.
      t.cvcvpqtype.assign(static_cast<std::size_t>(std::max(1, c.numcvc)), " ");
      std::int32_t kcvc = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        if (t.vcstat[static_cast<std::size_t>(i)] != "c") continue;
        if (kcvc < c.numcvc) t.cvcvpqtype[static_cast<std::size_t>(kcvc)] = t.vcvpqtype[static_cast<std::size_t>(i)];
        ++kcvc;
      }
      if (kcvc != c.numcvc) {
        errmes.set("E-KCVC/NUMCVC problem");
        termination::error_stop(tag, errmes.view(), termination::prog_err_id);
        return;
      }
      read_chars(u, "VCTP", 1, n, t.vctp, errmes);
      read_chars(u, "VCHO", 1, n, t.vchasios, errmes);
      read_chars(u, "CVTP", 1, c.numcvc, t.cvctp, errmes);
      read_chars(u, "BVTP", 1, c.numbvc, t.bvctp, errmes);
    }
    if (c.numeq > 0) {
      const auto n = c.numeq;
      read_chars(u, "EQNM", 20, n, t.eqnam, errmes);
      read_chars(u, "EQLB", 80, n, t.eqlb, errmes);
      read_chars(u, "EQST", 1, n, t.eqstat, errmes);
      read_ints(u, "ENIN", n, t.eqnind, errmes);
      t.eqstnp = start_positions(t.eqnind, n);
      read_ints(u, "ESTN", c.neqstn, t.eqstn, errmes);
      read_chars(u, "EQPG", 1, n, t.eqpgch, errmes);
      read_ints(u, "ENSB", n, t.eqnsubmat, errmes);
      read_ints(u, "EOIN", c.topeqoccinfo, t.eqoccinfo, errmes);
      read_ints(u, "VOIN", c.topvcoccinfo, t.vcoccinfo, errmes);
      read_ints(u, "VOSI", c.topvcoccinfo, t.vcoccsinfo, errmes);
      // The condensed equations, with no submatrix recorded yet.
      t.ceqnam.clear();
      for (std::int32_t i = 0; i < n; ++i) {
        if (t.eqstat[static_cast<std::size_t>(i)] == "c") t.ceqnam.push_back(t.eqnam[static_cast<std::size_t>(i)]);
      }
      t.numceq = static_cast<std::int32_t>(t.ceqnam.size());
      t.ceqrinfo.assign(static_cast<std::size_t>(t.numceq) * static_cast<std::size_t>(std::max(0, c.numcvc)), -1.0f);
    }
  }
  read_ints(u, "CPIN", 11, c.numcp, t.cpint, errmes);
  read_chars(u, "CPCH", 63, c.numcp, t.cpchar, errmes);
  (void)caller;
}

}  // namespace axt_tables
