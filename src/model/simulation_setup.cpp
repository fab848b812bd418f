// The set-up of a simulation before its first subinterval (prepare), step by
// step: the element work file and extra statements, what the run does, the
// report, the new files, the post-sim and master decisions, levels and Newton,
// and the data files.

#include "model/simulation_setup.h"

#include "model/servant_part.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "textnum/text_scan.h"
#include "closure/closure_census.h"
#include "closure/step_data.h"
#include "complementarity/run_state.h"
#include "complementarity/tolerances.h"
#include "diagnostics/warning_summary.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/debug_options.h"
#include "lu/start_sizes.h"
#include "multistep/accuracy_options.h"
#include "results/accuracy_summaries.h"
#include "runfiles/aux_open.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "startup/krmanref.h"
#include "startup/log_files.h"
#include "startup/os_services.h"
#include "statements/extra_driver.h"
#include "tables/krcm.h"
#include "tables/memory_sharing.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/sim_work_arrays.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgbas1.h"
#include "tables/qgclospluszeros.h"
#include "tables/qgdspi.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/ranked_sets.h"
#include "values/set_statements.h"
#include "values/value_work_files.h"

namespace trov::simulation_setup {
namespace {

// Tag of the errors the main program raises itself.
constexpr std::string_view tag = "QGPROG";

using kr_output::out;

// ---- The element work file and the extra statements ------------------------------

// Element lists to the element work file; the scratch folder; the extra
// statements of the Command file.
bool element_file_and_extra_statements(model_run& r) {
  auto& u = qgun1::vars();
  value_work_files::qgrfe(u.axtun, r.setup.el2un, r.status);
  if (termination::is_error(r.status)) return false;
  krseha("on", r.status);
  qglg1::vars().exsop = false;
  r.setup.exsuse = false;
  if (!r.sw.iscmdf) return true;
  aux_open::qgfindscrdir(r.status);
  auto& b1 = qgbas1::vars();
  if (b1.datamanipminmem) krmkdir(fixed_text::trim_right(b1.progscratchdir.view()), r.status);
  // The extra statements of the Command file: checked, entered in the
  // tables and recorded on the EXS work file.
  extra_driver::qgpeac(u.exsun, qglg1::vars().exsop, r.setup.exsuse, r.counts.allexs, r.cm, r.setup.el2un,
                       r.status);
  if (termination::is_error(r.status)) return false;
  return true;
}

void capacity_lines() {
  if (!qgdebg::is_on(qgdebg::table_capacities)) return;
  const auto& t = qbqgcom1::vars();
  const auto line = [](std::string_view lead, std::string_view used, std::int32_t n, std::int32_t mm) {
    return std::string(lead) + "[" + std::string(used) + "=" + std::to_string(n) + ", MMN" +
           std::string(used.substr(3)) + "=" + std::to_string(mm) + "]";
  };
  out(line(R"(\\n )", "NUMST", t.numst, t.mmnst));
  out(line(" ", "NUMSS", t.numss, t.mmnss));
  out(line(" ", "NUMIG", t.numig, t.mmnig));
  out(line(" ", "NUMFL", t.numfl, t.mmnfl));
  out(line(" ", "NUMWR", t.numwr, t.mmnwr));
  out(line(" ", "NUMTR", t.numtr, t.mmntr));
}

// ---- What the run does ------------------------------------------------------------

bool settle_run(model_run& r) {
  auto& sw = r.sw;
  auto& c = r.counts;
  r.setup.pgdsim0 = c.pgdsim;
  // The displays, writes and transfers the extra statements of the Command
  // file added count with the model's own.
  c.numds = qbqgcom1::vars().numds;
  c.numwr = qbqgcom1::vars().numwr;
  c.numtr = qbqgcom1::vars().numtr;
  const run_actions settled = qgpop(c, r.pgdocp, sw, r.status);
  sw.doud = settled.doud;
  sw.echall = settled.echall;
  if (termination::is_error(r.status)) return false;
  // The write switch, qgrun1::vars().dowr, is what qgpop settled: no WRITE
  // or TRANSFER to a new file is carried out when the run does none ("NWR =
  // yes ;", or a model and Command file without any), and the files they
  // would write are then neither named nor opened.
  r.setup.pgdods0 = c.pgdods;
  // The element-list status of each set as the Auxiliary files gave it, kept
  // before the sets without element names are given their status.
  auto& t = qbqgcom1::vars();
  if (t.stelst && t.numst > 0) {
    if (!t.stelstorig) t.stelstorig.emplace();
    if (t.stelstorig->size() < static_cast<std::size_t>(t.numst)) t.stelstorig->resize(t.numst, ' ');
    std::copy_n(t.stelst->begin(), t.numst, t.stelstorig->begin());
    set_statements::qgmels(t.mmnst, t.numst, *t.stelst, r.status);
    if (termination::is_error(r.status)) return false;
  }
  return true;
}

// The closure and shock census, and the subtotal count with the approximate
// run of a complementarity simulation as an extra subtotal.
void closure_and_subtotals(model_run& r, step_data::step_columns& step) {
  auto& sw = r.sw;
  auto& s = r.setup;
  auto& cm = krcm::vars();
  s.doclos = s.doshck = false;
  if (sw.iscmdf && sw.pgdms && cm.cmst && cm.cmch && cm.cmen) {
    closure_census::qgclos(s.doclos, s.doshck, s.isfnlv, r.cm, r.status);
  }
  auto& m5 = mvinc5::vars();
  std::int32_t nsubto = step.nsubto();
  closure_census::qgcsbt(sw.iscmdf, r.counts.pgdsim, r.cm, nsubto, qgdebg::mmdebg, qgdebg::vars().debg,
                         r.status);
  step.set_nsubto(nsubto);
  s.nsubtoac = step.nsubto();
  char& cpch2 = cpch2::vars().cpapproxassubtot;
  cpch2 = ' ';
  if (r.pgdocp && cmf_settings::vars().cpsubtotonapprox) {
    const char choice = sw.cpapproxassubtotset.empty() ? ' ' : sw.cpapproxassubtotset[0];
    if (choice == ' ') {
      if (step.nsubto() >= 1 && sw.cpalsc) {
        cpch2 = 'f';
        out(R"(\\n (Approximate solution will be first subtotal.))");
      }
    } else if (choice != 'n') {
      cpch2 = choice;
    }
  }
  if (cpch2 != ' ') {
    step.set_nsubto(step.nsubto() + 1);
    ++s.nsubtoac;
  }
  if (mslave::vars().isslave && r.counts.numcp > 0) {
    s.nsubtoac = 0;
    step.set_nsubto(0);
  }
  m5.mmsbt = s.nsubtoac;
}

// Processor times per action; counts of parts that cannot apply; the
// program's identity and what the run will carry out.
void report(model_run& r) {
  auto& c = r.counts;
  if (qgrun1::vars().rcpueachact) {
    auto& t = qbqgcom1::vars();
    table_store::allocate_one<float>(tag, t.fmcputime, t.mmnfm, r.status);
    table_store::allocate_one<float>(tag, t.vcbscputime, t.mmnvc, r.status);
    table_store::allocate_one<float>(tag, t.csudcputime, t.mmncs, r.status);
  }
  if (!c.pgdoeq) c.neqpg = 0;
  if (!c.pgdods) c.ndspg = 0;
  if (!qgrun1::vars().dowr) c.nwrpg = 0;
  if (!c.pgdoas) c.naspg = 0;
  out(R"(\\n++++++++++++++++++++++++++++++++++++++++++++++++++\\n This program was written by the KORAMEL program QORVA \\n as described in the Information file\\n ')" +
      std::string(fixed_text::trim(c.inffil)));
  out(R"(\\n This run of the QORVA-generated program)");
  qbcdpd(0, c.neqpg, c.tnumce, c.numeq, c.ndspg, c.nwrpg, c.naspg, c.numtr, c.skpsmd, c.pgdsim, true, r.status);
  out(R"(\\n)" + std::string(50, '+'));
}

// ---- The simulation statements and the new files ------------------------------------

void new_files_of_the_run(model_run& r, step_data::step_columns& step) {
  auto& a = r.ondf;
  const auto& c = r.counts;
  const auto& cl = r.sw.cl;
  a.caller = "qg";
  a.pgdoeq = c.pgdoeq;
  a.pgdods = c.pgdods;
  a.pgdsim = c.pgdsim;
  a.pgdms = r.sw.pgdms;
  a.wrsvi = qgrun1::vars().wrsvi;
  a.ndewk = c.ndewk;
  a.dsppw = qgdspi::vars().dsppw;
  a.usedoublec = qgbas1::vars().usedoublec;
  a.prognv = r.informative;
  a.nsubto = step.nsubto();
  a.pgdocp = r.pgdocp;
  a.svef = r.sw.svef;
  a.s.nsint = qgrun1::vars().nsint;
  a.s.usenwt = r.sw.usenwt;
  auto& l = a.cl;
  l.numsubintset = cl.numsubintsetcommandline;
  l.numsubint = cl.numsubintcommandline;
  l.solutionmethodset = cl.solutionmethodsetcommandline;
  l.solutionmethod = cl.solutionmethodcommandline;
  l.automaticaccuracyset = cl.automaticaccuracysetcommandline;
  l.autaccpercentset = cl.autaccpercentsetcommandline;
  l.autaccpercent = cl.autaccpercentcommandline;
  l.autaccfiguresset = cl.autaccfiguressetcommandline;
  l.autaccfigures = cl.autaccfigurescommandline;
  l.autacccriterionset = cl.autacccriterionsetcommandline;
  l.autacccriterion = cl.autacccriterioncommandline;
  l.stepsset = cl.stepssetcommandline;
  l.steps = cl.stepscommandline;
  l.multistepcalcsset = cl.multistepcalcssetcommandline;
  l.multistepcalcs = cl.multistepcalcscommandline;
  l.udcset = cl.udcsetcommandline;
  new_files::qgondf(a, r.cm, r.status);
  if (termination::is_error(r.status)) return;
  // What the later phases take from the settings.
  r.sw.usenwt = a.s.usenwt;
  // A run that does not simulate solves no equations, unless it saves an
  // Equations file or uses Newton's method.
  r.counts.pgdoeq = a.pgdoeq;
  r.sw.svef = a.svef;
  r.sw.extrap = a.s.extrap;
  r.sw.cstsop = a.cstsop;
  r.sw.cstsun = a.cstsun;
  r.sw.leqsf = a.leqsf;
  r.sw.ldspf = a.ldspf;
  r.sw.lslnf = a.lslnf;
  r.pgdocp = a.pgdocp;
  qgrcw1::vars().autacc = a.s.autacc;
  // Where the passes and the library look for them.
  auto& sim = mvinc1::sim();
  sim.pgdsim = c.pgdsim;
  sim.method = a.s.method;
  // The model's identity, for the result files that carry it.
  sim.model = a.model;
  sim.vers = a.vers;
  sim.modid = a.modid;
  step.set_nmstsl(a.s.nmstsl);
  step.set_mstsl(a.s.mstsl);
  qgrcw2::vars().udrtst = a.s.udrtst;
  qgrcw2::vars().inrtst = a.s.inrtst;
}

// ---- Post-sim passes and the master's role ------------------------------------------

// The post-sim part holds a WRITE to a logical file (not the terminal).
bool postsim_writes_to_files() {
  const auto& q = qbqgcom1::vars();
  std::int32_t wrno = 0;
  for (std::int32_t ig = 1; ig <= q.numig; ++ig) {
    if (table_store::at(q.igtp, ig).view() != "wr") continue;
    ++wrno;
    if (table_store::at(q.igpostsim, ig) == 'y' && table_store::at(q.wrfln, wrno) > 0) return true;
  }
  return false;
}

bool postsim_decision(model_run& r) {
  const auto& c = r.counts;
  auto& s = r.setup;
  auto& ps = psimmod1::vars();
  const auto& t = qbqgcom1::vars();
  s.pgdopostsim = false;
  if (t.igpostsim) {
    for (std::int32_t i = 0; i < t.numig && i < static_cast<std::int32_t>(t.igpostsim->size()); ++i) {
      if ((*t.igpostsim)[static_cast<std::size_t>(i)] == 'y') s.pgdopostsim = true;
    }
  }
  if (s.pgdopostsim && !c.pgdsim) {
    if (!s.pgdsim0) {
      out(R"(\\n %%WARNING. \\n    There are no EQUATIONs or UPDATEs so the postsim\\n     statements will be ignored.)");
      r.status = fixed_text::pad("W-Postsim actions will be ignored (no Eq etc)", termination::status_width);
    } else {
      out(R"(\\n %%WARNING. \\n    Are not doing a simulation so the postsim\\n     statements will be ignored.)");
      r.status = fixed_text::pad("W-Postsim actions will be ignored (not doing sim)", termination::status_width);
    }
    termination::krwrn("in", 1);
    s.pgdopostsim = false;
  }
  ps.dopostsim = s.pgdopostsim;
  if (qgclospluszeros::vars().solnisclosurepluszeros || qganalpolclosure::vars().analysepolclosure) {
    ps.dopostsim = false;
  }
  if (c.pgdsim && s.pgdopostsim && !r.sw.doud) {
    out(R"(\\n %% Cannot do postsim statements since you are not writing updated data.  [Remove "nud = yes ;" from your Command file if it is there.])");
    termination::status_stop(tag, "E-Must do updated data for postsim statements", termination::user_err_id, r.status);
    return false;
  }
  // A run from Equations and SLC files takes its sets from the SLC file. The
  // post-sim part's own sets are refused unless the run leaves that part out
  // ("postsim = no ;", or nps on the command line); the SLC file must then
  // still hold them, as it does when the run that saved it had the same
  // post-sim statements (qgntb1 says what is missing otherwise).
  const bool postsim_left_out = r.sw.cl.npsword || r.sw.cl.nopostsimprocessing;
  if (s.pgdopostsim && qgrun1::vars().usoebc && t.stpostsim && !postsim_left_out) {
    const bool postsim_sets =
        std::any_of(t.stpostsim->begin(), t.stpostsim->begin() + std::min<std::size_t>(t.stpostsim->size(), t.numst),
                    [](char ch) { return ch == 'y'; });
    if (postsim_sets) {
      out(R"(\\n %% Sorry, you cannot start from Equations and BCV files\\n   since the postsim part has sets of its own:)");
      logical_files::say_postsim_sets(1, t.numst);
      out(R"(   [Put "postsim = no ;" in your Command file to leave the postsim part out,\\n    or write the postsim statements over whole sets, naming no element.]\\n)");
      termination::status_stop(tag, "E-Using Eq,SLC not allowed with postsim sets", termination::user_err_id, r.status);
      return false;
    }
  }
  if (r.sw.cl.npsword) {
    r.sw.cl.nopostsimprocessing = true;
    out("[Postsim processing suppressed (from command line)]");
  }
  if (r.sw.cl.nopostsimprocessing) {
    ps.dopostsim = false;
  } else if (ps.dopostsim) {
    ps.dopostsimpass1 = ps.dopostsimpass2 = ps.dopostsimpass3 = true;
  }
  // A run from existing Equations and SLC files opens none of the files of
  // the "file" statements, so the post-sim part could not write to them:
  // that is said now rather than at the end of the simulation.
  if (ps.dopostsim && qgrun1::vars().usoebc && postsim_writes_to_files()) {
    out(R"(\\n %% Sorry, you cannot start from Equations and BCV files\\n   since the postsim part of the model writes to files.\\n   [Put "postsim = no ;" in your Command file to leave the postsim part out.]\\n)");
    termination::status_stop(tag, "E-Using Eq,SLC not allowed with postsim writes to files", termination::user_err_id,
                             r.status);
    return false;
  }
  return true;
}

// The checks a master makes before the first subinterval.
bool master_checks(model_run& r, const step_data::step_columns& step) {
  auto& ms = mslave::vars();
  if (!ms.ismaster) return true;
  const auto& c = r.counts;
  const auto& s = r.ondf.s;
  if (!c.pgdsim) {
    out(R"(\\n %% INFORMATION. Ignoring servants statement in Command file since are not doing a simulation.  [Will not be a master.])");
    ms.ismaster = false;
  } else if (s.nmstsl == 1) {
    out(R"(\\n %% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step calculation.\\n   [Will not be a master.])");
    ms.ismaster = false;
  } else if (qgmemwf::vars().csshm || qgmemwf::vars().nzshm) {
    out(R"(\\n %% INFORMATION. Ignoring servants statement in Command file since are sharing memory. [Will not be a master.])");
    ms.ismaster = false;
  }
  if (!ms.ismaster) return true;
  if (qgrun1::vars().usoebc) {
    termination::status_stop(tag, "E-Cannot be a master since are using existing EQ/BCV files",
                             termination::user_err_id, r.status);
    return false;
  }
  if (r.pgdocp) {
    if (cmf_settings::vars().cpskac) {
      termination::status_stop(tag, "E-Not a master. Complementarities but not doing accurate run",
                               termination::user_err_id, r.status);
      return false;
    }
    if (!r.sw.cpalsc) {
      termination::status_stop(tag, "E-Not be master. Are complementarities but not doing approx run",
                               termination::user_err_id, r.status);
      return false;
    }
    if (step.nsubto() > 0 && !cmf_settings::vars().cpsubtotonapprox) {
      out(R"(\\n %% Cannot be a master. There are complementarities and subtotals\\n   but you are not doing subtotals on the approximate run.\\n)");
      termination::status_stop(tag, "E-When a master, complement subtots must be done on approx run",
                               termination::user_err_id, r.status);
      return false;
    }
  }
  if (s.nmstsl == 2 && ms.numberslaves == 2) {
    ms.numberslaves = 1;
    out(" [Will only use one servant since only doing 2 multi-step calculations.]");
  }
  return true;
}

// ---- Levels, Newton and the options that cannot go together -------------------------

bool accuracy_levels_newton(model_run& r, step_data::step_columns& step) {
  auto& sw = r.sw;
  const auto& c = r.counts;
  auto& s = r.setup;
  auto& ps = psimmod1::vars();
  const auto& set = r.ondf.s;
  if (r.ondf.wrudc) ps.dopostsimpass1 = true;
  step.set_dmstsl(set.nmstsl);
  // The user's calculations and method, kept for the complementarity runs.
  auto& in1 = cpin1::vars();
  in1.nmsts0 = set.nmstsl;
  in1.mstsl0 = {};
  if (c.pgdsim) {
    for (std::int32_t k = 0; k < std::min(set.nmstsl, 3); ++k) {
      in1.mstsl0[static_cast<std::size_t>(k)] = set.mstsl[static_cast<std::size_t>(k)];
    }
  }
  cpch1::vars().meth0 = set.method;
  cplog4::vars().autac0 = qgrcw1::vars().autacc;
  accuracy_summaries::krwiacs("i", 0, 0, r.status);
  const auto& t = qbqgcom1::vars();
  if (c.numig > c.numigo && qgrun1::vars().usoebc) {
    out(R"(\\n Using existing BCV file is not compatible with\\n  extra QORVA-like statements on Command file.)");
    termination::status_stop(tag, "E-BCV and extra statements not compatible", termination::user_err_id, r.status);
    return false;
  }
  if (qgrcw1::vars().autacc) {
    accuracy_options::qgcaa(sw.usenwt, c.lowmem, mvinc1::vars().scshm, c.ndewk, c.ucshm, qgrun1::vars().usoebc,
                            c.extuf, sw.doud, sw.tsup, sw.tssl, r.status);
    if (termination::is_error(r.status)) return false;
  }
  // Levels results.
  const bool asked = cmf_settings::vars().dolev;
  bool levels_vars = false;
  if (t.vclev) {
    for (std::int32_t i = 0; i < t.numvc && i < static_cast<std::int32_t>(t.vclev->size()); ++i) {
      if ((*t.vclev)[static_cast<std::size_t>(i)] != 0) levels_vars = true;
    }
  }
  s.dolev = asked && c.pgdsim && levels_vars && !qgrun1::vars().usoebc;
  if (asked && qgrun1::vars().usoebc) {
    out(R"(\\n Levels results will not be available since are\\n starting from existing Equations and BCV files.)");
  }
  cmf_settings::vars().dolev = s.dolev;
  if (!c.pgdsim) r.pgdocp = false;
  // Newton's method.
  s.delnewtavailable = false;
  s.delnewti = -1;
  auto& cs = cmf_settings::vars();
  if (c.pgdoeq && t.vcnam && t.numvc > 0) {
    bool found = false;
    std::int32_t pos = 0;
    gicfd("$del_Newton", t.numvc, *t.vcnam, 1, t.numvc, found, pos, r.status);
    s.delnewtavailable = found;
    s.delnewti = found ? pos : -1;
    if (found && cs.rnwterrend) ps.dopostsimpass1 = true;
  }
  if (!s.delnewtavailable) {
    if (sw.usenwt) {
      out(R"(\\n %% The Newton variable "$del_Newton" is not in the model.\\n   Did you use option NWT when you ran QORVA?)");
      krmanref::manreftt("krd3.7.5", "[See section 7.5 of KRD-3.]", r.status);
      termination::status_stop(tag, "E-Newton variable not found", termination::user_err_id, r.status);
      return false;
    }
    cs.rnwterrinit = cs.rnwterrsubint = cs.rnwterrend = cs.rnwterrall = false;
  }
  return true;
}

// ---- The data files ---------------------------------------------------------------

void data_files(model_run& r) {
  const auto& c = r.counts;
  const auto& set = r.ondf.s;
  logical_files::qgoadf_args a;
  a.tnwr = r.sw.tnwr;
  a.usoebc = qgrun1::vars().usoebc;
  a.reused = r.ondf.reused;
  a.pgdoud = c.pgdoud;
  a.doud = r.sw.doud;
  a.extuf = c.extuf;
  a.suvfi = r.sw.suvfi;
  // The switch comes from the user's option (SUI) alone here.
  a.suvfiaskedbyuser = r.sw.suvfi;
  a.anyinu = c.anyinu;
  a.dopostsimpass1 = psimmod1::vars().dopostsimpass1;
  a.pgdsim = c.pgdsim;
  a.extif = c.extif;
  a.ucshm = c.ucshm;
  a.autacc = set.autacc;
  a.nmstsl = set.nmstsl;
  a.mstsl1 = set.mstsl[0];
  a.nsint = set.nsint;
  a.method = set.method;
  a.prognv = r.informative;
  logical_files::qgoadf(a, r.cm, r.status);
  if (termination::is_error(r.status)) return;
  r.setup.suifil = a.suifil;
  r.sw.suvfi = a.suvfi;
  r.setup.suvfiaskedbyuser = a.suvfiaskedbyuser;
  logical_files::qgntds(qglg1::vars().dspop, fixed_text::trim_right(new_files::vars().dspfil), r.status);
}

}  // namespace

void prepare(model_run& r, step_data::step_columns& step) {
  auto& sw = r.sw;
  if (r.counts.numcp > 0) {
    complementarity::qgcpbt(sw.iscmdf, r.cm, r.status);
    if (termination::is_error(r.status)) return;
  }
  if (!mvinc1::sim().runtcs) {
    termination::status_stop(tag, "E-Expect RUNTCS to be true", termination::prog_err_id, r.status);
    return;
  }
  if (!element_file_and_extra_statements(r)) return;
  capacity_lines();
  {
    auto& t = qbqgcom1::vars();
    if (t.stelst && t.stadd && t.stszub) {
      ranked_sets::qgtem(t.mmnst, t.numst, *t.stelst, *t.stadd, *t.stszub, r.setup.el2un, r.counts.numst,
                         r.counts.numss, r.status);
      if (termination::is_error(r.status)) return;
    }
  }
  if (!settle_run(r)) return;
  // The step's sizes the set-up fixes (through the run's record).
  closure_and_subtotals(r, step);
  if (termination::is_error(r.status)) return;
  report(r);
  if (termination::is_error(r.status)) return;
  qgdspi::vars().dspcpn = 1;
  qgdspi::vars().dspcln = 15;
  new_files_of_the_run(r, step);
  if (termination::is_error(r.status)) return;
  if (!postsim_decision(r)) return;
  if (!master_checks(r, step)) return;
  if (!accuracy_levels_newton(r, step)) return;
  if (mslave::vars().isslave) {
    run_control::servant_part::servant_postsim_pass(r);
    if (termination::is_error(r.status)) return;
  }
  data_files(r);
  if (termination::is_error(r.status)) return;
  {
    auto& sz = qgstmnz::vars();
    auto& cm = krcm::vars();
    if (cm.cmst && cm.cmch && cm.cmen) {
      start_sizes::qgsnz("qg", sw.use48, sz.stmnz, sz.stmnz1, sz.stmnz2, r.cm, r.status);
      if (termination::is_error(r.status)) return;
    }
  }
  qgirwa(r.status);
  {
    auto& t = qbqgcom1::vars();
    if (r.counts.pgdoeq && t.smnd) std::fill_n(t.smnd->begin(), std::min<std::size_t>(t.smnd->size(), t.numvc), 'y');
    if (t.rdtxor) std::fill(t.rdtxor->begin(), t.rdtxor->end(), ' ');
  }
  // The end of the input phase ends the temporary LOG file unless a LOG file
  // took its place or the KLG option keeps it.
  krseha("off", r.status);
  krtlg(sw.tlogop, sw.kptlog, r.status);
  krseha("on", r.status);
  if (!r.counts.pgdoeq || !r.counts.pgdsim) sw.extrap = false;
  const bool one_letter_options = sw.tssl != "n" || sw.tsup != "n";
  if (r.ondf.s.nsint > 1 && one_letter_options) {
    out(R"(\\n %% Options SSL and SUP are not   allowed when you have more than one subinterval.)");
    krmanref::manreftt("krd3.7.7.1", "[See section 7.7.1 of KRD-3.]", r.status);
    termination::status_stop(tag, "E-SSL/SUP incompatible with more than one subinterval", termination::user_err_id,
                             r.status);
    return;
  }
  if (r.ondf.s.nmstsl == 1) sw.tssl = sw.tsup = "n";
}

}  // namespace trov::simulation_setup
