#include "model/qgprog.h"

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "cmdfile/cmf_params.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/debug_options.h"
#include "cmdfile/general_statements.h"
#include "cmdfile/extra_counts.h"
#include "cmdfile/options_dialogue.h"
#include "cmdfile/qgrcmf.h"
#include "model/storage_hooks.h"
#include "runfiles/aux_open.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "startup/log_files.h"
#include "startup/program_start.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/krcm.h"
#include "tables/mvinc1.h"
#include "tables/qgbas1.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_sizes.h"
#include "tables/table_store.h"
#include "tables/qbqgcom1.h"

namespace trov {
namespace {
constexpr std::string_view qgprog_tag = "QG_PROGRAM";
// Tag of the errors the main program raises itself.
constexpr std::string_view qgprog_tag_errors = "QGPROG";

// The program's identification for the library.
constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";
constexpr std::string_view program_name = "QGPROG";
constexpr std::int32_t program_version = 41000;

// Extra command-line words the program accepts.
constexpr std::int32_t max_other_words = 15;

// The model's name: the default names of the Auxiliary files.
constexpr std::string_view model_name = "trov";

// The switches of the run that the options dialogue sets and the main program
// keeps for the later phases.
struct run_switches {
  bool kzc1 = false;
  bool kzc2 = false;
  bool iscmdf = false;
  std::int32_t cmdfun = 0;
  bool dsalls = false;
  bool wtalls = false;
  bool svef = false;
  bool tneq = false;
  bool tnds = false;
  bool tnwr = false;
  bool tnud = false;
  bool tnsm = false;
  std::string ceaa = std::string(1, ' ');
  bool use48 = true;
  bool tlogop = true;
  bool kptlog = false;
  bool tnas = false;
  bool usenwt = false;
  bool suvfi = false;
  // Settled once the model's tables are read: do the final updates, echo all activity.
  bool doud = false;
  bool echall = false;
  // Handed to the general Command-file statements (qgopcf) with these start
  // values; the command-line words that would set the last six are not read
  // by this program yet.
  std::string tssl = "n";
  std::string tsup = "n";
  bool randst = true;
  bool sertab = true;
  bool cpalsc = true;
  bool cprpsc = true;
  std::int32_t cpstar = -1;
  float cpslmf = 0.005f;
  bool autshk = true;
  bool offer_csshm = true;
  std::string cpapproxassubtotset = std::string(1, ' ');
  std::string keepaddingrupivcmffile = std::string(3, ' ');
  std::string modifypivotinfocmffile = std::string(5, ' ');
  bool ludecomposetranspose = false;
  bool nopostsimprocessing = false;
  bool ismastersetcommandline = false;
  std::int32_t numberslavessetcommandline = 0;
};

// The options dialogue, or the Command file named on the command line. The
// Command file's unit is closed again: the Command file is read by name.
void options_and_command_file(run_switches& sw, termination::status_ref status) {
  auto& mv = mvinc1::vars();
  auto& pf = qgpf1::vars();
  auto& di = qgdspi::vars();
  auto& dl = qgdspl::vars();
  auto& r1 = qgrun1::vars();
  auto& b1 = qgbas1::vars();
  qgcop("qg", mv.ascpv, mv.scpvoc, mv.reqf, sw.kzc1, sw.kzc2, sw.iscmdf, sw.cmdfun, pf.rcpu, pf.svslx, pf.rupiv,
        pf.itref, di.dsppw, di.dsppl, di.dspdec, sw.dsalls, sw.wtalls, r1.wtmo, pf.wrnens, r1.nsint,
        fixed_text::pad(banner, program_start::banner_width), qgdebg::mmdebg, qgdebg::vars().debg, b1.axsfil,
        b1.axtfil, dl.dspanp, dl.dspoim, dl.d1drow, r1.neltx, mv.scshm, sw.svef, sw.tneq, sw.tnds, sw.tnwr,
        sw.tnud, sw.tnsm, sw.ceaa, sw.use48, sw.tlogop, sw.kptlog, sw.tnas, sw.usenwt, sw.suvfi, status);
  if (sw.iscmdf) clseq(sw.cmdfun, "keep", status);
}
// The numbers of extra statements of each kind in the Command file, by which
// the model tables are sized.
struct extra_statement_counts {
  std::int32_t nexfl = 0;
  std::int32_t nexst = 0;
  std::int32_t nexss = 0;
  std::int32_t nexwr = 0;
  std::int32_t nexds = 0;
  std::int32_t nexig = 0;
  std::int32_t nextr = 0;
};

// The Command file's lines with the command-line parameters put in (a copy is
// written when "-newcmf=" asks for one), then the statement store: a counting
// pass of the check, the store made at the counted sizes, and the storing pass,
// which reports every wrong statement before the run stops.
void read_command_file(const run_switches& sw, termination::status_ref status) {
  auto& b1 = qgbas1::vars();
  auto& cl = krbas1::vars();
  if (sw.iscmdf) {
    b1.origcmfname = cl.cmdfil.view();
    std::string newname(qgbas1::value_width, ' ');
    qgrwcmf(fixed_text::trim_right(cl.cmdfil.view()), newname, status);
    if (b1.newcmffilewritten) cl.cmdfil = newname;
  } else if (b1.newcmfsetcommandline) {
    kr_output::kr_to_out_1("t", 0,
                           R"(\\n %%WARNING. Command line option -newcmf= ignored\\n   since no Command file being used here.)");
    termination::krwrn("in", 1);
    status.set("W-NEWCMF= on command line ignored");
  }
  krcm::kralcm("p", 1, 1, status);
  if (!sw.iscmdf) return;
  qgrcmf(true, status);
  auto& cm = krcm::vars();
  krcm::kralcm("d", cm.ncm, (*cm.cmst)[0], status);
  qgrcmf(false, status);
  // The debug options the Command file lists.
  cmdbop(cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, cm.ncm, qgdebg::mmdebg, qgdebg::vars().debg, status);
}

// The general statements of the Command file (only when one is used), then
// the check that the transpose is decomposed only by the MA48 routines.
void general_statements(run_switches& sw, termination::status_ref status) {
  if (!sw.iscmdf) return;
  auto& cm = krcm::vars();
  auto& mv = mvinc1::vars();
  auto& pf = qgpf1::vars();
  auto& di = qgdspi::vars();
  auto& dl = qgdspl::vars();
  auto& r1 = qgrun1::vars();
  auto& cs = cmf_settings::vars();
  qgopcf("qg", mv.reqf, sw.kzc1, sw.kzc2, pf.rcpu, pf.rupiv, pf.itref, di.dsppw, di.dsppl, di.dspdec, sw.dsalls,
         sw.wtalls, r1.wtmo, pf.wrnens, cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, cm.ncm, banner, dl.dspanp,
         dl.dspoim, dl.d1drow, r1.neltx, mv.scshm, sw.svef, sw.tneq, sw.tnds, sw.tnwr, sw.tnud, sw.tnsm, sw.ceaa,
         sw.use48, sw.tlogop, sw.tnas, sw.usenwt, cs.nwtyes, cs.nwtask, sw.tssl, sw.tsup, sw.suvfi, cs.sh0xok,
         cs.dolev, r1.wrcli, r1.clifil, r1.wrsvi, r1.svifil, r1.wrcdi, r1.cdifil, r1.wrsmz, r1.smzfil, sw.randst,
         sw.sertab, sw.cpalsc, sw.cprpsc, sw.cpstar, cs.cprsar, sw.cpslmf, cs.cpsbef, cs.cpskac, sw.autshk,
         cs.stsgse, sw.offer_csshm, sw.cpapproxassubtotset, cs.cpsubtotonapprox, sw.ludecomposetranspose,
         sw.nopostsimprocessing, sw.ismastersetcommandline, sw.numberslavessetcommandline,
         sw.keepaddingrupivcmffile, sw.modifypivotinfocmffile, status);
  if (sw.ludecomposetranspose && !sw.use48) {
    kr_output::kr_to_out_1(
        "t", 0,
        R"(\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\n   when using the MA28 routines.)");
    termination::status_stop(qgprog_tag_errors, "E-Cannot LU decomp tranpose if using MA28", termination::user_err_id,
                             status);
  }
}

void count_extra_statements(const run_switches& sw, extra_statement_counts& n, termination::status_ref status) {
  const auto& cm = krcm::vars();
  qgcexs(sw.iscmdf, cm.mmcmch, *cm.cmch, cm.mmcm, *cm.cmst, *cm.cmen, cm.ncm, n.nexfl, n.nexst, n.nexss, n.nexwr,
         n.nexds, n.nexig, n.nextr, qgdebg::mmdebg, qgdebg::vars().debg, status);
}

// The model tables, allocated in this order with the counts of the Auxiliary
// Statement file, the extra statements of the Command file and the fixed
// reserves for what those statements add.
void allocate_model_tables(const axs_header::counts& c, const extra_statement_counts& n,
                           termination::status_ref status) {
  table_sizes::model_counts mc;
  mc.numig = c.numig;
  mc.numfm = c.numfm;
  mc.tcsrig = c.tcsrig;
  mc.numst = c.numst;
  mc.numss = c.numss;
  mc.numcs = c.numcs;
  mc.ncsstn = c.ncsstn;
  mc.numwr = c.numwr;
  mc.numtr = c.numtr;
  mc.numrd = c.numrd;
  mc.numds = c.numds;
  mc.numfl = c.numfl;
  mc.nexig = n.nexig;
  mc.nexst = n.nexst;
  mc.nexss = n.nexss;
  mc.nexwr = n.nexwr;
  mc.nexds = n.nexds;
  mc.nextr = n.nextr;
  mc.nexfl = n.nexfl;
  mc.numvc = c.numvc;
  mc.numeq = c.numeq;
  mc.neqstn = c.neqstn;
  mc.mxmvstr = c.mxmvstr;
  mc.does_equations = c.pgdoeq;
  table_sizes::table_maxima m;
  if (!table_sizes::compute(mc, m, status)) return;
  const auto at_least_1 = [](std::int32_t k) { return k < 1 ? 1 : k; };
  // The interpreter's string constants and work string.
  qbqgcom1::allmvchconst(status);
  qbqgcom1::allmvstr(m.strings, status);
  mvinc1::allcmv(at_least_1(c.tcsmvc), status);
  qbqgcom1::allig(m.statements, status);
  qbqgcom1::allfm(m.formulas, status);
  std::int32_t nin = at_least_1(c.numin);
  mvinc5::allin(nin, status);
  qbqgcom1::allrig(m.csrig, status);
  qbqgcom1::allst("p", m.sets, status);
  qgbas1::qgantermssetexp(qbqgcom1::vars().mmnst, status);
  qgbas1::qganumsetsingleton(qbqgcom1::vars().mmnst, status);
  qbqgcom1::allss("p", m.subsets, status);
  qbqgcom1::allcs(m.coefficients, status);
  table_store::allocate_one<std::int32_t>("QGPROG", qbqgcom1::vars().cspos, qbqgcom1::vars().mmncs, status);
  mvinc1::allcss(m.csstn, status);
  qbqgcom1::qgalwr(m.writes, status);
  qbqgcom1::alltr(m.transfers, status);
  qbqgcom1::qgalrd(m.reads, status);
  qbqgcom1::qgalds(m.displays, status);
  qbqgcom1::allfl(m.files, status);
  const bool eq = c.pgdoeq;
  qbqgcom1::allvc(m.variables, status);
  mvinc1::allvcs(eq ? at_least_1(c.nvcstn) : 1, status);
  qbqgcom1::alleq(m.equations, status);
  qbqgcom1::alleqs(m.eqstn, status);
  mvinc1::alloccinfo(eq ? at_least_1(c.topeqoccinfo) : 1, eq ? at_least_1(c.topvcoccinfo) : 1, status);
  mvinc1::allcvc(eq ? at_least_1(c.numcvc) : 1, status);
  mvinc1::allbvc(eq ? at_least_1(c.numbvc) : 1, status);
  mvinc1::allcvs(c.pgdsim ? at_least_1(c.xcvcsn) : 1, status);
  mvinc1::allbvs(c.pgdsim ? at_least_1(c.xbvcsn) : 1, status);
  mvcomp::qgalcp("p", at_least_1(c.numcp), status);
}

// The Auxiliary files beside the program: opened, their header sections read,
// checked against this program, and the model tables read from them.
// They are opened before the general Command-file statements are interpreted
// and read after them.
void open_auxiliary_files(const run_switches& sw, termination::status_ref status) {
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  auto& b1 = qgbas1::vars();
  aux_open::qgoaxf("qg", b1.axsfil, b1.axtfil, u.axsun, u.axtun, lg.axsop, lg.axtop, sw.iscmdf, status);
  std::string informative(aux_open::lenipnv, ' ');
  aux_open::qgipnv("qg", fixed_text::pad(banner, 70), u.axtun, informative, status);
}

void read_auxiliary_files(run_switches& sw, const extra_statement_counts& extra,
                          termination::status_ref status) {
  auto& u = qgun1::vars();
  axs_header::counts counts;
  bool pgdocp = true;
  axs_header::qgraxs(u.axsun, axs_header::required_version, counts, pgdocp, status);
  allocate_model_tables(counts, extra, status);
  aux_open::qgcgrn(u.axtun, status);
  std::string datext(40, ' ');
  aux_open::qgcaxd("qg", counts.datexs, datext, u.axtun, datepg, status);
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(u.axtun, "qg", counts, datext, numucs, status);
  if (counts.pgdoeq || counts.pgdost) axt_tables::qgrxt2(u.axtun, "qg", counts, status);
  // What this run really does, from the model and the switches chosen.
  qgpop(counts.pgdoeq, counts.pgdods, counts.pgdowr, counts.pgdsim, counts.pgdoud, counts.pgdoas, pgdocp, sw.tneq,
        sw.tnds, sw.tnwr, sw.tnsm, sw.tnud, sw.ceaa, sw.doud, sw.echall, sw.svef, sw.tnas, counts.numds,
        counts.numdso, counts.ndspg, counts.numwr, counts.numwro, counts.nwrpg, counts.numas, counts.numaso,
        counts.naspg, counts.numtr, status);
}

}  // namespace

void qgprog() {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(qgprog_tag);
  // No run file is open or to be kept before the run starts.
  qgipfl();
  // The library reaches the model's storage through its hook table.
  model_storage::install_hooks();

  std::string status(termination::status_width, ' ');
  auto& cl = krbas1::vars();
  cl.pgmaxotherwordscommandline = max_other_words;
  krstrt(fixed_text::pad(banner, program_start::banner_width), false, program_name, program_version,
         status);

  qgbas1::vars().axsfil = model_name;
  qgbas1::vars().axtfil = model_name;
  run_switches sw;
  options_and_command_file(sw, status);
  read_command_file(sw, status);
  extra_statement_counts extra;
  count_extra_statements(sw, extra, status);
  open_auxiliary_files(sw, status);
  // Newton's method chosen at the options stage is asked about and offered.
  if (sw.usenwt) {
    cmf_settings::vars().nwtask = true;
    cmf_settings::vars().nwtopt = true;
  }
  general_statements(sw, status);
  read_auxiliary_files(sw, extra, status);

  // The end of the input phase ends the temporary LOG file unless a LOG file
  // took its place or the KLG option keeps it.
  krtlg(sw.tlogop, sw.kptlog, status);

  kr_callinfo::callinfo_pop(qgprog_tag);
  kr_callinfo::print_time_summary();
  termination::krstop(status);
}

}  // namespace trov
