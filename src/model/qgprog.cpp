// The main program qgprog: program start, the options and the Command file, the
// Auxiliary files and the model tables read from them, the general statements
// and run settings, then the simulation set-up and the run control; and the
// descriptor of the model trov.

#include "model/qgprog.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <numeric>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "closure/step_data.h"
#include "cmdfile/cmf_params.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/debug_options.h"
#include "cmdfile/extra_counts.h"
#include "cmdfile/file_clashes.h"
#include "cmdfile/general_statements.h"
#include "cmdfile/options_dialogue.h"
#include "cmdfile/qgrcmf.h"
#include "cmdfile/statement_access.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "lu/own_lu_options.h"
#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/command_words.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/formulas/formula_blocks.h"
#include "model/model_run.h"
#include "model/pass_parts.h"
#include "model/run_control.h"
#include "model/shock_notes.h"
#include "model/simulation_setup.h"
#include "model/storage_hooks.h"
#include "runfiles/aux_open.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/step_records.h"
#include "startup/clocks.h"
#include "startup/log_files.h"
#include "startup/os_services.h"
#include "startup/program_start.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/krcm.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/table.h"
#include "tables/table_sizes.h"
#include "tables/table_store.h"
#include "textnum/install_constants.h"
#include "values/set_statements.h"

namespace trov {
namespace {
constexpr std::string_view qgprog_tag = "QG_PROGRAM";
// Tag of the errors the main program raises itself.
constexpr std::string_view qgprog_tag_errors = "QGPROG";

// Extra command-line words the program accepts.
constexpr std::int32_t max_other_words = 15;

using kr_output::out;

// ---- Program start and the command line -------------------------------------------

void program_start(model_run& r) {
  auto& b1 = qgbas1::vars();
  b1.isqgprog = true;
  b1.ismovrik = false;
  b1.axsfil = r.md.model_name;
  b1.axtfil = r.md.model_name;
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(qgprog_tag);
  // No run file is open or to be kept before the run starts.
  qgipfl();
  // The equations work file is used when the run needs one. (The other run
  // switches start at their modules' own start values.)
  run_counts::vars().use2un = true;
  // The library reaches the model's storage through its hook table (the
  // other entries of the hook tables are filled when the program is loaded).
  r.md.install_storage_hooks();

  auto& cl = krbas1::vars();
  cl.pgmaxotherwordscommandline = max_other_words;
  krstrt(fixed_text::pad(r.md.banner, program_start::banner_width), false, r.md.program_name,
         r.md.program_version, r.status);
  if (cl.logcml || cl.loncml) r.sw.tlogop = false;
  if (cl.pgmaxotherwordscommandline > max_other_words) {
    termination::status_stop(qgprog_tag_errors, "E-LocalDimOtherWords too small", termination::prog_err_id,
                             r.status);
    return;
  }
  if (!command_words::interpret(r.sw.cl, r.status)) return;
  // A servant opens the copies of the Auxiliary files its master made.
  if (const auto& ms = mslave::vars(); ms.isslave) {
    aux_open::vars().servant.thisslavexsfile = ms.thisslavexsfile;
    aux_open::vars().servant.thisslavextfile = ms.thisslavextfile;
  }
}

// ---- Options and the Command file ---------------------------------------------------

// The options dialogue, or the Command file named on the command line (the
// dialogue opens it to see that it can be read, and closes it again: it is
// read by name).
void options_and_command_file(model_run& r) {
  qgcop("qg", fixed_text::pad(r.md.banner, program_start::banner_width), r.sw, r.status);
}

// The Command file's lines with the command-line parameters put in: a copy is
// written when parameters or "-newcmf=" ask for one, and read in its place.
void rewrite_command_file(model_run& r) {
  auto& b1 = qgbas1::vars();
  auto& cl = krbas1::vars();
  if (r.sw.iscmdf) {
    b1.origcmfname = cl.cmdfil.view();
    std::string newname(qgbas1::value_width, ' ');
    qgrwcmf(fixed_text::trim_right(cl.cmdfil.view()), newname, r.status);
    if (b1.newcmffilewritten) cl.cmdfil = newname;
  } else if (b1.newcmfsetcommandline) {
    out(R"(\\n %%WARNING. Command line option -newcmf= ignored\\n   since no Command file being used here.)");
    termination::krwrn("in", 1);
    r.status = fixed_text::pad("W-NEWCMF= on command line ignored", termination::status_width);
  }
}

// The statement store: a counting pass of the check, the store made at the
// counted sizes, and the storing pass, which reports every wrong statement
// before the run stops; then the debug options the Command file lists.
void store_command_file(model_run& r) {
  krcm::kralcm("p", 1, 1, r.status);
  if (!r.sw.iscmdf) {
    r.cm = krcm::store();
    return;
  }
  qgrcmf(true, r.status);
  auto& cm = krcm::vars();
  krcm::kralcm("d", cm.ncm, (*cm.cmst)[0], r.status);
  qgrcmf(false, r.status);
  r.cm = krcm::store();
  cmdbop(r.cm, qgdebg::mmdebg, qgdebg::vars().debg, r.status);
}

void count_extra_statements(model_run& r) {
  auto& n = r.extra;
  qgcexs(r.sw.iscmdf, r.cm, n.nexfl, n.nexst, n.nexss, n.nexwr, n.nexds, n.nexig, n.nextr, qgdebg::mmdebg,
         qgdebg::vars().debg, r.status);
}

// The Auxiliary files beside the program: opened (before the general
// Command-file statements are interpreted), and the program's name, version
// and model description named.
void open_auxiliary_files(model_run& r) {
  auto& u = qgun1::vars();
  auto& lg = qglg1::vars();
  auto& b1 = qgbas1::vars();
  aux_open::qgoaxf("qg", b1.axsfil, b1.axtfil, u.axsun, u.axtun, lg.axsop, lg.axtop, r.sw.iscmdf, r.cm, r.status);
  aux_open::qgipnv("qg", fixed_text::pad(r.md.banner, 70), u.axtun, r.informative, r.status);
}

// The first letter (lower case) of the value, word 3, of the first statement
// of the Command file that begins with keyword, ' ' when there is none; the
// statement stays untaken for the general statements, which check it.
char statement_value_letter(std::string_view keyword, const krcm::cmf_store& cm, termination::status_ref st) {
  std::int32_t k = 0;
  cmgnck(keyword, k, cm, st);
  if (k == 0) return ' ';
  krcm::release_statement(cm, k);
  std::string text(512, ' ');
  cmrfpc(k, 1, krrun::field_ref(text), cm, st);
  std::istringstream words(text);
  std::string word;
  for (int n = 0; n < 3 && words >> word;) ++n;
  return word.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(word.front())));
}

// Until a model's equation blocks exist, the program cannot simulate it: a
// run whose Command file asks for a simulation stops here, once the Command
// file is read and checked and before any file is opened or written (not
// even its LOG), rather than end "without error" having solved no equation
// and replaced the files of an earlier run. A run that does not simulate
// (-nosim, "simulation = no ;", "NEQ = yes ;" or the options NSM and NEQ)
// goes on. True when the run stops.
bool simulation_not_available_yet(model_run& r) {
  if (!r.md.equation_blocks.empty() || !r.sw.iscmdf) return false;
  if (r.sw.cl.nosim || r.sw.tnsm || r.sw.tneq) return false;
  const krcm::cmf_store& cm = r.cm;
  if (statement_value_letter("simulation", cm, r.status) == 'n' || statement_value_letter("NEQ", cm, r.status) == 'y')
    return false;
  out(R"(\\n %% This program cannot simulate yet: the model's equation blocks (its equations,\\n   backsolves and updates) are not in it.)");
  termination::status_stop(qgprog_tag_errors, "E-Simulations are not available in this program",
                           termination::user_err_id, r.status);
  return true;
}

// The general statements of the Command file (only when one is used).
void general_statements(model_run& r) {
  auto& sw = r.sw;
  if (!sw.iscmdf) return;
  auto& mv = mvinc1::vars();
  auto& pf = qgpf1::vars();
  auto& di = qgdspi::vars();
  auto& dl = qgdspl::vars();
  auto& r1 = qgrun1::vars();
  auto& cs = cmf_settings::vars();
  const qgopcf_context args{
      .caller = "qg",
      .prognv = r.md.banner,
      .cm = r.cm,
      .given = {.offer_csshm = sw.offer_csshm,
                .ismastersetcommandline = sw.cl.ismastersetcommandline,
                .numberslavessetcommandline = sw.cl.numberslavessetcommandline},
      .tlogop = sw.tlogop,
      .kind = {.tnsm = sw.tnsm, .itref = pf.itref, .rcpu = pf.rcpu, .ceaa = sw.ceaa},
      .switches = {.rupiv = pf.rupiv, .wrnens = pf.wrnens, .kzc1 = sw.kzc1, .kzc2 = sw.kzc2,
                   .wtalls = sw.wtalls, .dsalls = sw.dsalls, .wtmo = r1.wtmo,
                   .tneq = sw.tneq, .tnds = sw.tnds, .tnwr = sw.tnwr, .tnud = sw.tnud, .tnas = sw.tnas,
                   .reqf = mv.reqf},
      .display = {.dsppw = di.dsppw, .dsppl = di.dsppl, .dspdec = di.dspdec,
                  .dspanp = dl.dspanp, .d1drow = dl.d1drow, .dspoim = dl.dspoim, .neltx = r1.neltx},
      .newton = {.nwtyes = cs.nwtyes, .usenwt = sw.usenwt, .nwtask = cs.nwtask},
      .results = {.suvfi = sw.suvfi, .tssl = sw.tssl, .tsup = sw.tsup, .dolev = cs.dolev},
      .files = {.wrcli = r1.wrcli, .clifil = r1.clifil, .wrsvi = r1.wrsvi, .svifil = r1.svifil,
                .wrcdi = r1.wrcdi, .cdifil = r1.cdifil, .wrsmz = r1.wrsmz, .smzfil = r1.smzfil},
      .data = {.randst = sw.randst, .serqvt = sw.sertab},
      .complementarity = {.cpalsc = sw.cpalsc, .cprpsc = sw.cprpsc, .cpstar = sw.cpstar, .cprsar = cs.cprsar,
                          .cpslmf = sw.cpslmf, .cpsbef = cs.cpsbef, .cpskac = cs.cpskac,
                          .cpsubtotonapprox = cs.cpsubtotonapprox,
                          .cpapproxassubtotset = sw.cpapproxassubtotset},
      .solving = {.sh0xok = cs.sh0xok, .autshk = sw.autshk, .stsgse = cs.stsgse,
                  .ludecomposetranspose = sw.cl.ludecomposetranspose, .use48 = sw.use48,
                  .nopostsimprocessing = sw.cl.nopostsimprocessing,
                  .modifypivotinfocmffile = sw.modifypivotinfocmffile,
                  .keepaddingrupivcmffile = sw.keepaddingrupivcmffile},
      .errmes = r.status};
  // Before the first file of the run is opened (the LOG of the general
  // statements): no two statements name one file that the run writes, and
  // no other run writes the files of this one. A servant's files are named
  // by its master.
  if (!mslave::vars().isslave) {
    file_clashes::check_file_clashes(args.cm, r.status);
    if (termination::is_error(r.status)) return;
  }
  qgopcf(args);
  // The step reads the choice of solving modified equations where the
  // structurally singular left-hand side is handled.
  orsng::vars().stsgse = cs.stsgse;
  orsng::vars().nmsgco = cs.nmsgco;
  m_ma50flo::take_cmf_options();
}

// The four command-line words applied after the general statements, so that
// the command line wins; then the check that the transpose is decomposed only
// by the MA48 routines.
void command_line_overrides(model_run& r) {
  auto& sw = r.sw;
  if (sw.cl.ludecomposetranspose) out("[Will LU decompose transpose (command line)]");
  if (sw.cl.norupiv) {
    qgpf1::vars().rupiv = false;
    out("[Will not reuse pivots (command line)]");
  }
  if (sw.cl.usema28) {
    sw.use48 = false;
    out("[Will use MA28 (command line)]");
  }
  if (sw.cl.nosim) {
    sw.tnsm = true;
    out("[Not doing a simulation (command line)]");
  }
  if (sw.cl.ludecomposetranspose && !sw.use48) {
    out(R"(\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\n   when using the MA28 routines.)");
    termination::status_stop(qgprog_tag_errors, "E-Cannot LU decomp tranpose if using MA28", termination::user_err_id,
                             r.status);
  }
}

// The precision limit, the write types of the result files, a servant's own
// choices, and the random seed.
void run_settings(model_run& r) {
  auto& sw = r.sw;
  auto& mv = mvinc1::vars();
  auto& sim = mvinc1::sim();
  krbnf1("machf", sim.machf, r.status);
  mv.reqf = std::clamp(mv.reqf, 0, sim.machf);
  auto& cl = krbas1::vars();
  const std::string_view type = qgdebg::is_on(qgdebg::lu_file_binary) ? "4b" : "ha";
  cl.programslfilewritetype = type;
  cl.programenvfilewritetype = type;
  cl.programeqfilewritetype = type;
  if (mslave::vars().isslave) {
    if (sw.dsalls) {
      sw.dsalls = false;
      out(R"(\\n [This servant program will not do Displays at all steps\\n   though the master program will do so for steps it carries out.])");
      if (sw.wtalls) out(R"( [However this program will do writes to the terminal\\n  for all steps it carries out.])");
    }
    sw.cpalsc = false;
  }
  sw.pgdocpsim = !mslave::vars().isslave && sw.cpalsc;
  krsrnd(sw.randst, r.status);
  float cpu = 0.0f;
  krcpu(cpu);
}

// Whether a data job (a model without equations and variables) saves memory.
void data_job_memory(model_run& r) {
  const auto& c = r.counts;
  auto& r1 = qgrun1::vars();
  auto& b1 = qgbas1::vars();
  if (c.numeq == 0 || c.numvc == 0) {
    r1.wrcli = false;
    r1.wrsvi = false;
    r1.wrcdi = false;
    r1.wrsmz = false;
  }
  b1.datamaniplowmem = false;
  b1.datamanipminmem = false;
  if (c.numeq != 0 || c.numvc != 0) return;
  b1.datamaniplowmem = true;
  cmpyn("data job low memory", b1.datamaniplowmem, "Using low memory for data jobs",
        "Not using low memory for data jobs", r.cm, r.status);
  b1.datamanipminmem = qgdebg::is_on(qgdebg::data_job_minimum_memory);
  if (b1.datamanipminmem) krmkdir(fixed_text::trim_right(b1.progscratchdir.view()), r.status);
}

table_sizes::model_counts table_counts(const model_run& r) {
  const auto& c = r.counts;
  const auto& n = r.extra;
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
  mc.tcsmvc = c.tcsmvc;
  mc.numin = c.numin;
  mc.nvcstn = c.nvcstn;
  mc.topeqoccinfo = c.topeqoccinfo;
  mc.topvcoccinfo = c.topvcoccinfo;
  mc.numcvc = c.numcvc;
  mc.numbvc = c.numbvc;
  mc.xcvcsn = c.xcvcsn;
  mc.xbvcsn = c.xbvcsn;
  mc.numcp = c.numcp;
  mc.does_simulation = c.pgdsim;
  return mc;
}

// ---- Headers the main program reads from the Auxiliary Table file ---------------

std::vector<std::int32_t> read_ints(std::int32_t n, std::string_view header, termination::status_ref status,
                                    std::int32_t dim = 0) {
  const std::int32_t rows = std::max({1, n, dim});
  std::vector<std::int32_t> v(static_cast<std::size_t>(rows), 0);
  std::string lname(70, ' ');
  getimc(qgun1::vars().axtun, header, v, rows, 1, n, 1, lname, status);
  return v;
}
// n strings of width len, one after another.
std::string read_chars(std::int32_t n, std::int32_t len, std::string_view header, termination::status_ref status) {
  const std::int32_t dim = std::max(1, n);
  std::string buf(static_cast<std::size_t>(dim * len), ' ');
  std::string lname(70, ' ');
  getcvc(qgun1::vars().axtun, header, std::span<char>(buf.data(), buf.size()), len, dim, 1, n, len, lname, status);
  return buf;
}

// "TPCR", "PGCN" and the update statements. Each count is checked against
// the Table file (its size and the header it sizes) before a table is sized
// by it. False after a stop.
bool update_headers(model_run& r) {
  auto& t = qbqgcom1::vars();
  const std::int32_t axtun = qgun1::vars().axtun;
  const std::int32_t tpcr = read_ints(1, "TPCR", r.status)[0];
  if (!axt_tables::count_fits(axtun, "TPCR", tpcr, "CSRT", r.status)) return false;
  qbqgcom1::arg_lists().tpcsvr = tpcr;
  mvinc1::alcsvr(std::max(1, tpcr), r.status);
  t.numud = read_ints(13, "PGCN", r.status, 20)[10];
  if (!axt_tables::count_fits(axtun, "PGCN", t.numud, "UDTP", r.status)) return false;
  qbqgcom1::allud(std::max(1, t.numud), r.status);
  std::int64_t ncvi = 0;
  if (t.numud > 0) {
    const auto n = static_cast<std::size_t>(t.numud);
    const std::string tp = read_chars(t.numud, 1, "UDTP", r.status);
    std::copy_n(tp.begin(), n, t.udtp->begin());
    const auto lc = read_ints(t.numud, "UDLC", r.status);
    if (!axt_tables::indices_in(axtun, "UDLC", lc, t.numud, 1, r.counts.numcs, "a coefficient number", r.status)) {
      return false;
    }
    std::copy_n(lc.begin(), n, t.udlscn->begin());
    const auto nc = read_ints(t.numud, "UDNC", r.status);
    std::copy_n(nc.begin(), n, t.udncvi->begin());
    const auto cp = read_ints(t.numud, "UDCP", r.status);
    std::copy_n(cp.begin(), n, t.udcvip->begin());
    for (std::size_t k = 0; k < n; ++k) {
      if (nc[k] < 0) return axt_tables::count_fits(axtun, "UDNC", nc[k], "UDCV", r.status);
      ncvi += nc[k];
    }
  }
  if (t.numud > 0 && !axt_tables::count_fits(axtun, "UDNC", ncvi, "UDCV", r.status)) return false;
  qbqgcom1::alludcvi(static_cast<std::int32_t>(std::max<std::int64_t>(1, ncvi)), r.status);
  if (t.numud > 0 && ncvi > 0) {
    const auto cv = read_ints(static_cast<std::int32_t>(ncvi), "UDCV", r.status);
    std::copy_n(cv.begin(), static_cast<std::size_t>(ncvi), t.udcvi->begin());
  }
  return true;
}

// The mappings: their table, domains and codomains, which program needs
// each, and the post-sim flag of the statement that defines each.
void mapping_headers(model_run& r) {
  auto& t = qbqgcom1::vars();
  const std::int32_t axtun = qgun1::vars().axtun;
  t.nummf = read_ints(1, "NOMF", r.status)[0];
  if (!axt_tables::count_fits(axtun, "NOMF", t.nummf, "MFDM", r.status)) return;
  t.mmnmf = std::max(1, t.nummf);
  qbqgcom1::qgallmf("p", t.mmnmf, r.status);
  if (t.nummf > 0) {
    const auto n = static_cast<std::size_t>(t.nummf);
    const auto dm = read_ints(t.nummf, "MFDM", r.status);
    if (!axt_tables::indices_in(axtun, "MFDM", dm, t.nummf, 1, r.counts.numst, "a set number", r.status)) return;
    std::copy_n(dm.begin(), n, t.mfdomain->begin());
    const auto cd = read_ints(t.nummf, "MFCD", r.status);
    if (!axt_tables::indices_in(axtun, "MFCD", cd, t.nummf, 1, r.counts.numst, "a set number", r.status)) return;
    std::copy_n(cd.begin(), n, t.mfcodomain->begin());
    const std::string gt = read_chars(t.nummf, 1, "MFGT", r.status);
    std::copy_n(gt.begin(), n, t.mfneededforqgormv->begin());
  }
  for (std::int32_t i = 0; i < t.numig; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string_view kind((*t.igtp)[k].view());
    if (kind != "mf") continue;
    const std::int32_t mf = (*t.igtbn)[k];
    if (mf >= 1 && mf <= t.mmnmf) (*t.mfpostsim)[static_cast<std::size_t>(mf - 1)] = (*t.igpostsim)[k];
  }
  qbqgcom1::qgallmfval("p", 1, r.status);
}

// "CITS", "SVFM" (the statement interpreter's stacks and code arrays) and "MXDP".
void interpreter_headers(model_run& r) {
  auto& t = qbqgcom1::vars();
  const auto& c = r.counts;
  t.haveconvertediinstosums = read_chars(1, 1, "CITS", r.status)[0] == 'y';
  if (read_chars(1, 1, "SVFM", r.status)[0] == 'y') {
    mvinc1b::allril(std::max(1, c.mxmvrs), std::max(1, c.mxmvis), std::max(1, c.mxmvlg), r.status);
    mvinc1b::alloir(std::max(1, c.mxmvop), std::max(1, c.mxmvin), std::max(1, c.mxmvrc), std::max(1, c.mxmvic),
                    r.status);
  }
  t.maxdimptrqgprog = read_ints(1, "MXDP", r.status, 20)[0];
}

// The Auxiliary files must describe the model the statement blocks were made
// for: every count the blocks rely on must agree, or the blocks would reach
// statements, coefficients and variables that are not there. A mismatch stops
// the run before anything is sized from the files, naming each count.
bool aux_counts_agree(model_run& r) {
  if (!r.md.counts) return true;
  const auto& want = *r.md.counts;
  const auto& c = r.counts;
  const struct {
    std::string_view what;
    std::int32_t program, file;
  } rows[] = {{"statements", want.numig, c.numig}, {"formulas", want.numfm, c.numfm},
              {"READ statements", want.numrd, c.numrd}, {"WRITE statements", want.numwr, c.numwr},
              {"DISPLAY statements", want.numds, c.numds}, {"coefficients", want.numcs, c.numcs},
              {"variables", want.numvc, c.numvc}, {"equation blocks", want.numeq, c.numeq},
              {"sets", want.numst, c.numst}, {"subsets", want.numss, c.numss}};
  std::string differ;
  for (const auto& row : rows) {
    if (row.program == row.file) continue;
    differ += R"(\\n   )" + std::string(row.what) + ": " + std::to_string(row.program) + " in the program, " +
              std::to_string(row.file) + " in the Auxiliary Statement file";
  }
  if (differ.empty()) return true;
  out(R"(\\n %% The Auxiliary files are not those of this program: they describe another model\\n   than the one its statement blocks were made for.)" + differ);
  termination::status_stop(qgprog_tag_errors, "E-Auxiliary files not made for this program", termination::user_err_id,
                           r.status);
  return false;
}

// The Auxiliary Statement file's header, the tables allocated, the checks
// that program, library and Auxiliary files belong together, and the model
// tables read from the Auxiliary Table file.
void read_auxiliary_files(model_run& r) {
  auto& sw = r.sw;
  auto& c = r.counts;
  auto& u = qgun1::vars();
  axs_header::qgraxs(u.axsun, axs_header::required_version, c, r.pgdocp, r.status);
  if (!aux_counts_agree(r)) return;
  // The counts of the condensed system where its routines read them.
  mvinc1::sim().numcvc = c.numcvc;
  mvinc1::sim().numbvc = c.numbvc;
  table_sizes::allocate_string_tables(c.mxmvstr, r.status);
  if (c.ucshm) {
    termination::status_stop(qgprog_tag_errors, "E-Expect UCSHM false", termination::prog_err_id, r.status);
    return;
  }
  data_job_memory(r);
  if (!table_sizes::allocate_model_tables(table_counts(r), r.status)) return;
  qgslc::vars().slcop = false;
  qgslc::vars().kpslc = false;
  sw.pgdms = c.pgdsim;
  krseha("off", r.status);
  if (qgdebg::is_on(qgdebg::stop_before_passes)) {
    termination::status_stop(qgprog_tag_errors, "E-Error because DEBG(260) is set", termination::user_err_id,
                             r.status);
    return;
  }
  if (!qgdebg::is_on(qgdebg::no_aux_date_check)) aux_open::qgcaxd("qg", c.datexs, r.datext, u.axtun, r.md.generation_date, r.status);
  out(R"(When QORVA was run, KRDIR=\\b")" + std::string(r.md.krdir) + "\"");

  auto& b1 = qgbas1::vars();
  b1.usedoublec = read_ints(1, "COPR", r.status)[0] == 8;
  b1.usedoubleu = b1.usedoublec;
  aux_open::qgcgrn(u.axtun, r.status);

  // The program's flags must agree with one another.
  auto& sim = mvinc1::sim();
  if (c.lowmem) {
    termination::status_stop(qgprog_tag_errors,
                             sim.runtcs ? "E-LOWMEM and RUNTSS incompatible" : "E-Program flag inconsistency",
                             termination::prog_err_id, r.status);
    return;
  }
  if (c.pgdoeq && (c.ndewk || c.ucshm || c.pgdost || !c.pcshm || !c.skpsmd)) {
    termination::status_stop(qgprog_tag_errors, "E-Program flag inconsistency", termination::prog_err_id, r.status);
    return;
  }
  sim.zdzval = 0.0f;
  sim.ndzval = 0.0f;
  sw.abtsim = false;
  sw.leqsf = sw.ldspf = sw.lslnf = 1;
  mvinc1::vars().scshm = false;

  if (!update_headers(r)) return;
  axt_tables::qgrxt1(u.axtun, "qg", c, r.datext, r.numucs, r.status);
  mapping_headers(r);
  interpreter_headers(r);
  if (c.pgdoeq || c.pgdost) axt_tables::qgrxt2(u.axtun, "qg", c, r.status);
  mvinc3::qgaiinsvsk("p", 1, 1, r.status);
}

// The storage of a simulation's variables (the condensed ones take each
// step's solution, the backsolves write the others) and of its update
// arrays, made once the preliminary pass has sized the sets.
std::span<const std::int32_t> set_sizes() {
  const auto& q = qbqgcom1::vars();
  return q.ssz ? std::span<const std::int32_t>(*q.ssz) : std::span<const std::int32_t>{};
}
void allocate_variables(termination::status_ref st) { trov_v5::ssalvc(qbqgcom1::vars().mmnst, set_sizes(), st); }
void allocate_updates(termination::status_ref st) { trov_u5::ssaluc(qbqgcom1::vars().mmnst, set_sizes(), st); }

}  // namespace

const model_descriptor& trov_model() {
  static const model_descriptor d{
      .model_name = "trov",
      .banner = "<trov 12-JUL-2021 (a QORVA-generated program)>",
      .program_name = "QGPROG",
      .program_version = 41000,
      .generation_date = datepg,
      .krdir = "C:\\KR",
      .install_storage_hooks = [] { model_storage::install_model_storage(model_storage::trov_storage()); },
      // The reads-and-formulas part: the model's own data (m00001 to m00013),
      // then the coefficients condensation introduced (m00014 to m00021).
      .read_formula_blocks = trov_formulas::read_formula_blocks(),
      .data_blocks = trov_formulas::data_blocks,
      // The equations part (m00022 to m00055), the backsolve part (m00056,
      // m00057) and the update part (m00058 to m00067).
      .equation_blocks = trov_equations::model_blocks(),
      .backsolve_blocks = trov_backsolve_update::model_backsolve_blocks(),
      .update_blocks = trov_backsolve_update::model_update_blocks(),
      .allocate_variables = allocate_variables,
      .allocate_updates = allocate_updates,
      // The model the blocks were made for: its Auxiliary files must agree.
      .counts = model_counts{.numig = 1681, .numfm = 371, .numrd = 55, .numwr = 0, .numds = 0,
                             .numcs = 401, .numvc = 304, .numeq = 301, .numst = 55, .numss = 139},
      .shock_notes = shock_notes::capital_goods_tax,
      // Every price and value up by one proportion, quantities unchanged,
      // solves the equations (examples/trov/homog-check-nominal.cmf; the
      // real movement does not: -real.cmf); the numeraire fixes the level.
      .price_anchor = "pendwwld",
  };
  return d;
}

namespace {

// Runs one phase of the set-up; storage that it cannot have ends the run for
// want of memory, naming the phase.
template <class Phase>
void in_phase(std::string_view phase, Phase&& run) {
  try {
    run();
  } catch (const std::bad_alloc&) {
    termination::out_of_memory(qgprog_tag, phase);
  }
}

}  // namespace

void qgprog(const model_descriptor& model) {
  model_run r{.md = model};
  auto& sw = r.sw;
  program_start(r);
  in_phase("the options and the Command file", [&] {
    options_and_command_file(r);
    rewrite_command_file(r);
  });
  // Newton's method chosen at the options stage is asked about and offered.
  if (sw.usenwt) {
    cmf_settings::vars().nwtask = true;
    cmf_settings::vars().nwtopt = true;
  }
  std::int32_t rptun = 0;
  krrpt(rptun, r.status);
  in_phase("the statements of the Command file", [&] { store_command_file(r); });
  if (qgdebg::is_on(qgdebg::memory_reports)) {
    float rmbyte = 0.0f;
    krhmem("at the start", rmbyte, r.status);
  }
  count_extra_statements(r);
  // The preliminary pass is pending.
  auto& sim = mvinc1::sim();
  sim.dopre = true;
  sim.runtel = true;
  sim.prelim = false;
  sim.runtss = true;
  sim.didpre = false;
  sim.runtsz = true;
  sim.runtcs = true;
  in_phase("the Auxiliary files", [&] { open_auxiliary_files(r); });
  if (simulation_not_available_yet(r)) return;
  in_phase("the general statements of the Command file", [&] { general_statements(r); });
  qgbas1::vars().usedoubleu = qgbas1::vars().usedoublec;
  in_phase("the settings of the run", [&] {
    command_line_overrides(r);
    run_settings(r);
  });
  in_phase("the tables of the Auxiliary files", [&] { read_auxiliary_files(r); });
  // The step's record over the run's tables (allocated by the set-up and
  // the storage set-up of the first pass): the one record of the run, which
  // the set-up and the passes hand to every routine of the step.
  step_data::step_columns step(mvinc5::vars(), mvinc1::sim());
  in_phase("the set-up of the simulation", [&] { simulation_setup::prepare(r, step); });
  run_control::run_passes(r, step);

  kr_callinfo::callinfo_pop(qgprog_tag);
  kr_callinfo::print_time_summary();
  termination::krstop(r.status);
}

void qgprog() { qgprog(trov_model()); }

}  // namespace trov
