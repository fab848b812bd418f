// The top part of the Solution file and the argument lists of the variables
// of the results.
#include "results/solution_file.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "closure/component_dialogue.h"
#include "closure/component_statements.h"
#include "closure/environment_file.h"
#include "closure/list_files.h"
#include "closure/list_forms.h"
#include "closure/run_tables.h"
#include "closure/verbal_description.h"
#include "cmdfile/cmf_root.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "results/header_io.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/variable_headers.h"
#include "runfiles/qgslc.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_file_seal.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_prompt.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/krcm.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgclospluszeros.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "textnum/install_constants.h"
#include "values/range_checks.h"

namespace solution_file {

namespace {

constexpr std::string_view tag = "QGSSIM";
constexpr std::string_view bvc1_tag = "QGBVC1";

solution_file_state g;
const bool registered = run_state::add_reset([] { g = solution_file_state{}; });

using table_store::at;
using table_store::whole;
using header_io::long_name;
using text15 = fixed_text::text<15>;

template <std::size_t N>
std::string joined(const table_store::alloc_array<fixed_text::text<N>>& a, std::int32_t n) {
  const std::span<const fixed_text::text<N>> v = table_store::whole(a);
  std::string out;
  for (std::int32_t k = 0; k < n; ++k) out += v[static_cast<std::size_t>(k)].view();
  return out.empty() ? std::string(N, ' ') : out;
}

std::span<const std::int32_t> at_least_one(const std::vector<std::int32_t>& v) {
  static const std::int32_t zero = 0;
  return v.empty() ? std::span<const std::int32_t>(&zero, 1) : std::span<const std::int32_t>(v);
}

void put_ints(std::int32_t unit, std::string_view header, const std::vector<std::int32_t>& v, std::string_view lname,
              termination::status_ref errmes) {
  const auto arr = at_least_one(v);
  const auto n = static_cast<std::int32_t>(v.size());
  putiv(unit, header, arr, static_cast<std::int32_t>(arr.size()), 1, n, 1, long_name(lname), errmes);
}

void put_chars(std::int32_t unit, std::string_view header, const std::string& s, std::int32_t len, std::int32_t n,
               std::string_view lname, termination::status_ref errmes) {
  const std::string arr = s.empty() ? std::string(static_cast<std::size_t>(len), ' ') : s;
  putcv(unit, header, arr, len, std::max(n, 1), 1, n, len, long_name(lname), errmes);
}

// One record of the older layout: the fill and the data.
bool put_record(std::int32_t unit, const har_records::payload_out& rec, termination::status_ref errmes) {
  if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

// Start positions of each variable's values in a list of values: 0 for a
// variable with no value in it.
std::vector<std::int32_t> start_positions(const std::vector<std::int32_t>& counts) {
  std::vector<std::int32_t> out;
  std::int32_t next = 1;
  for (auto c : counts) {
    out.push_back(c > 0 ? next : 0);
    next += c;
  }
  return out;
}

// A component list of the variables of the results while it is chosen:
// counts per variable, entries of capacity mmlist, the entry count.
struct work_list {
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> entries;
  std::int32_t total = 0;
  work_list(std::int32_t nvar, std::int32_t mmlist)
      : counts(static_cast<std::size_t>(std::max(nvar, 1)), 0), entries(static_cast<std::size_t>(std::max(mmlist, 1)), 0) {}
  cnd_work::component_list kept(std::int32_t nvar) const {
    cnd_work::component_list l;
    l.counts.assign(counts.begin(), counts.begin() + std::max(nvar, 0));
    l.entries.assign(entries.begin(), entries.begin() + std::clamp<std::int32_t>(total, 0, static_cast<std::int32_t>(entries.size())));
    l.total = total;
    return l;
  }
};

// The set headers (phase 2 or, with a post-simulation part, phase 5).
void write_sets(std::int32_t unit, const std::string& type, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  const auto& m6 = mvinc6::vars();
  const echo_off quiet(errmes);
  const std::int32_t numst = q.numst;
  const std::int32_t dimpost = static_cast<std::int32_t>(whole(q.stpostsim).size());
  wrsts(unit, type, q.mmnst, numst, whole(q.stnam), whole(q.ssz), whole(q.stlb), true, false, dimpost,
        whole(q.stpostsim), errmes);
  if (errmes.is_error()) return;
  const auto sist = whole(q.stist);
  put_ints(unit, "SIST", std::vector<std::int32_t>(sist.begin(), sist.begin() + std::min<std::size_t>(sist.size(), numst)),
           "STIST - intertemporal set start positions", errmes);
  if (errmes.is_error()) return;
  put_chars(unit, "STIM", joined(q.stistm, numst), 6, numst, "STISTM - intertemporal set element stems", errmes);
  if (errmes.is_error()) return;
  const std::span<const fixed_text::text<12>> stel =
      e.stel ? std::span<const fixed_text::text<12>>(*e.stel) : std::span<const fixed_text::text<12>>();
  wrstel(unit, type, q.mmnst, numst, whole(q.ssz), whole(q.stelst), e.mmel, stel, true, false, dimpost,
         whole(q.stpostsim), true, whole(q.stadd), whole(q.stszub), errmes);
  if (errmes.is_error()) return;
  wrssmpi8(unit, type, q.mmnss, q.numss, whole(q.ssltsn), whole(q.ssbgsn), whole(q.ssios), whole(q.ssmpst), q.mmnst,
           numst, whole(q.sttp), whole(q.ssz), m6.dssmp, m6.nssmp, whole(m6.ssmp), true, false, dimpost,
           whole(q.stpostsim), static_cast<std::int32_t>(whole(q.sspostsim).size()), whole(q.sspostsim), errmes);
}

// The set and argument tables of the variables of the results, as the
// component choices name components.
struct bvc_tables {
  std::vector<text15> names, no_levels;
  component_statements::model_tables t;
  struct letters {
    std::span<const char> s;
    std::size_t size() const { return s.size(); }
    std::string_view operator[](std::size_t i) const { return std::string_view(&s[i], 1); }
  } stelst;
  // The set and element names the tables' name lists look at: a name list
  // keeps the address of what it is made from, so these live as long as t.
  std::span<const fixed_text::text<12>> set_names, element_names;
  std::vector<std::int32_t> ssltsn, ssbgsn;
  bool maps = false;
  bvc_tables()
      : names(whole(mvinc1::sim().bvcnam).begin(),
              whole(mvinc1::sim().bvcnam).begin() + std::max(mvinc1::sim().numbvc, 0)),
        no_levels(names.size()),
        t{.stnam = names, .stel = names, .stelst = names, .vcnam = names, .cvclvn = no_levels} {
    const auto& q = qbqgcom1::vars();
    const auto& m = mvinc1::sim();
    const std::int32_t numst = q.numst;
    auto first = [](auto& a, std::int64_t n) {
      const auto w = whole(a);
      return w.first(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(w.size()))));
    };
    stelst.s = first(q.stelst, numst);
    t.numst = numst;
    set_names = first(q.stnam, numst);
    t.stnam = set_names;
    t.ssz = first(q.ssz, numst);
    t.elad = first(q.stadd, numst);
    if (mvinc3::vars().stel) element_names = *mvinc3::vars().stel;
    t.stel = element_names;
    t.sttp = first(q.sttp, numst);
    t.stelst = stelst;
    t.numss = q.numss;
    t.ssltsn = first(q.ssltsn, q.numss);
    t.ssbgsn = first(q.ssbgsn, q.numss);
    t.ssmpst = first(q.ssmpst, q.numss + 1);
    t.ssios = first(q.ssios, q.numss);
    t.ssmp = first(mvinc6::vars().ssmp, mvinc6::vars().nssmp);
    // A subset of the post-sim part has no map before the post-sim job; it
    // links no sets for the choices made before.
    maps = closure_run_tables::settled_subsets(ssltsn, ssbgsn);
    if (maps) {
      t.ssltsn = ssltsn;
      t.ssbgsn = ssbgsn;
    }
    t.numvc = m.numbvc;
    t.vcnam = names;
    t.cvclvn = no_levels;
    t.vcnind = first(m.bvcnin, m.numbvc);
    t.vcstn = first(m.bvcstn, m.nbvcsn);
  }
  bvc_tables(const bvc_tables&) = delete;
  bvc_tables& operator=(const bvc_tables&) = delete;
  bool available() const {
    const auto& q = qbqgcom1::vars();
    return q.stnam && q.ssz && q.stadd && q.sttp && q.stelst && mvinc3::vars().stel;
  }
  bool subset_maps() const { return maps; }
};

// A choice out of a list of the variables of the results: from the
// Command-file statements beginning with newdes, or at the terminal.
// Returns the number of components chosen; -1 after a stop.
// A component list as the choice reads it: the counts per variable, the
// list's length and its component numbers.
struct list_in {
  const std::vector<std::int32_t>& com;
  std::int32_t nls;
  std::span<const std::int32_t> lis;
};

std::int32_t choose(bool from_cmf, std::string_view olddes, std::string_view newdes, char deflt, const list_in& old,
                    const list_in& dflt, work_list& out, const step_data::step_columns& step,
                    const krcm::cmf_store& cm, termination::status_ref errmes) {
  const std::vector<std::int32_t>& oldcom = old.com;
  const std::int32_t noldls = old.nls;
  const std::span<const std::int32_t> oldlis = old.lis;
  const std::vector<std::int32_t>& defcom = dflt.com;
  const std::int32_t ndefls = dflt.nls;
  const std::span<const std::int32_t> deflis = dflt.lis;
  const auto& m = mvinc1::sim();
  const auto& m5 = mvinc5::vars();
  const std::int32_t numbvc = m.numbvc;
  const auto vectle = whole(m.bvcncp).first(static_cast<std::size_t>(std::max(numbvc, 0)));
  const std::int32_t ncol = std::accumulate(vectle.begin(), vectle.end(), 0);
  std::vector<char> bset(static_cast<std::size_t>(std::max(ncol, 1)), 'n'), sset(bset.size(), 'n');
  const bvc_tables tables;
  const krdup1::name_list names(tables.names);
  const auto* t = tables.available() ? &tables.t : nullptr;
  std::int32_t totalc = 0;
  const std::int32_t mmlist = std::max(m5.mmlist, 1);
  if (from_cmf) {
    std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(step.mmcomp(), 1)), 0);
    std::string desc(77, ' ');
    cmchss(olddes, newdes, deflt, numbvc, names, vectle, mmlist, "MMLIST", oldcom, noldls,
                                 oldlis, defcom, ndefls, deflis, out.counts, out.total, out.entries, totalc, 80,
                                 static_cast<std::int32_t>(bset.size()), bset, static_cast<std::int32_t>(sset.size()),
                                 sset, static_cast<std::int32_t>(comps.size()), "MMCOMP", comps, t ? t->vcnind : std::span<const std::int32_t>(),
                                 t ? t->vcstn : std::span<const std::int32_t>(), t, desc, tables.subset_maps(), false,
                                 nullptr, cm, errmes);
  } else {
    component_dialogue::chss_args d;
    d.olddes = olddes;
    d.newdes = newdes;
    d.globan = "am1fsLw";
    d.nvar = numbvc;
    d.var = &names;
    d.vectle = vectle;
    d.mmlist = mmlist;
    d.oldcom = oldcom;
    d.totold = noldls;
    d.oldlis = oldlis;
    d.newcom = out.counts;
    d.totnew = &out.total;
    d.newlis = out.entries;
    d.totalc = &totalc;
    d.bset = bset;
    d.sset = sset;
    d.tables = t;
    d.ssinav = t != nullptr && tables.subset_maps();
    component_dialogue::chss(d, errmes);
  }
  return errmes.is_error() ? -1 : totalc;
}

// The sizes of the condensed system that the recoding of the shocks works in.
struct recode_sizes {
  std::int32_t numcvc = 0, numbvc = 0;
  std::int32_t mmlist = 1;
  std::span<const std::int32_t> cvcncp;
  std::int32_t totcol = 0;
  std::size_t ncol = 1;  // the letters' length
};

// The base file ("base analyse-closure file = * ;"), opened on unit:
// false after a stop.
bool open_base_file(bool iscmdf, const krcm::cmf_store& cm, std::int32_t& unit, termination::status_ref errmes) {
  bool found = false;
  std::string name(512, ' ');
  if (iscmdf) {
    std::int32_t iv = 0;
    float rv = 0.0f;
    cmpsc("base analyse-closure file =", "c", 5, found, name, iv, rv, cm, errmes);
    if (errmes.is_error()) return false;
  }
  if (!found) {
    kr_output::kr_to_out("t", 0, " %% Expect statement of the form \"base analyse-closure file = * ;\"",
                         "   but did not find one on the Command file.");
    return termination::status_stop(tag, "E-Base analyse-closure file not specified", termination::user_err_id, errmes);
  }
  bool cmrtok = false;
  std::string root(512, ' ');
  std::int32_t lroot = 0;
  qgcmrt(cmrtok, root, lroot, errmes);
  krreps("cmf", cmrtok, fixed_text::trim_right(root), name, errmes);
  std::string suffix(4, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", suffix, lsuf, errmes);
  kromsf(name, fixed_text::trim_right(suffix), errmes);
  if (errmes.is_error()) return false;
  std::string desc = "BASSLU";
  kruni2("new", unit, desc, errmes);
  bool ok = false;
  std::string full(512, ' ');
  opflps(unit, "old", "unformatted", fixed_text::trim_right(name), fixed_text::trim_right(suffix), full, ok, errmes);
  if (!ok) {
    krunit("end", unit, errmes);
    return termination::status_stop(tag, "E-Cannot open Base analyse-closure file", termination::user_err_id, errmes);
  }
  return true;
}

// The base file's closure, shocked list and shock values: the letters of
// its components ("s" shocked, "y" exogenous) in base and its shocks in
// shockb. The file is closed after.
bool read_base(std::int32_t unit, const recode_sizes& z, const step_data::step_columns& step, std::vector<char>& base,
               std::vector<float>& shockb, termination::status_ref errmes) {
  const auto& m = mvinc1::sim();
  const auto& q = qbqgcom1::vars();
  const std::int32_t numcvc = z.numcvc, numbvc = z.numbvc, mmlist = z.mmlist;
  std::int32_t numcvcfile = 0, versn = 0, texb = 0, tndb = 0;
  std::string model(8, ' '), modid(60, ' ');
  const auto n = static_cast<std::size_t>(std::max(numcvc, 1));
  std::vector<text15> namesb(n);
  std::vector<std::int32_t> ncpb(n, 0), excb(n, 0), endb(n, 0);
  std::vector<std::int32_t> exlb(static_cast<std::size_t>(mmlist), 0), endlb(exlb.size(), 0);
  environment_file::rdensl(unit, false, numcvcfile, numcvc, std::max(step.mmcomp(), 1), model, versn, modid, namesb,
                           ncpb, excb, endb, mmlist, "MMLIST", texb, exlb, tndb, endlb, false, errmes);
  if (errmes.is_error()) return false;
  const auto bvcncp = whole(m.bvcncp).first(static_cast<std::size_t>(std::max(numbvc, 0)));
  std::vector<std::int32_t> bshb(static_cast<std::size_t>(std::max(numbvc, 1)), 0), shlb(exlb.size(), 0);
  std::int32_t tshb = 0;
  closure_lists::rptrd(unit, "SHCK", true, "ha", numbvc, bvcncp, bshb, tshb, mmlist, "MMLIST", shlb, errmes);
  if (errmes.is_error()) return false;
  shockb.assign(static_cast<std::size_t>(std::max(step.mmshk(), 1)), 0.0f);
  {
    std::string ln(70, ' ');
    termination::inner_status st(errmes);
    getrmc(unit, "SHOC", shockb, std::max(step.mmshk(), 1), 1, std::max(step.mmshk(), 1), 1, ln, st.text);
    if (st.is_error()) {
      const std::string text(fixed_text::trim_right(st.text));
      return termination::status_stop(tag, text, termination::user_err_id, errmes);
    }
  }
  std::vector<std::int32_t> shcb(n, 0);
  std::int32_t kcvc = 0, kbvc = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char s = at(q.vcstat, v);
    if (s != 'c' && s != 'b') continue;
    ++kbvc;
    if (s == 'c') {
      ++kcvc;
      if (kcvc <= numcvc && kbvc <= numbvc) shcb[static_cast<std::size_t>(kcvc - 1)] = bshb[static_cast<std::size_t>(kbvc - 1)];
    }
  }
  if (kcvc != numcvc) return termination::status_stop(tag, "E-KCVC/NUMCVC problem", termination::prog_err_id, errmes);
  if (kbvc != numbvc) return termination::status_stop(tag, "E-KBVC/NUMBVC problem", termination::prog_err_id, errmes);
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
  closure_lists::ssltc('y', 'n', excb, exlb, z.cvcncp, z.totcol, numcvc, mmlist, static_cast<std::int32_t>(z.ncol), 1,
                       base, errmes);
  closure_lists::ssltc2(true, 's', 'n', shcb, shlb, z.cvcncp, z.totcol, numcvc, mmlist,
                        static_cast<std::int32_t>(z.ncol), 1, base, errmes);
  return !errmes.is_error();
}

// The new shocks, component by component, from the letters now and in
// the base file: the shock work list, its counts and the shocked list.
bool new_shocks(const recode_sizes& z, step_data::step_columns& step, const std::vector<char>& now,
                const std::vector<char>& base, const std::vector<float>& shockb, termination::status_ref errmes) {
  auto& m = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  const auto cvcncp = z.cvcncp;
  std::vector<float> values;
  std::vector<std::int32_t> entries;
  const auto current = std::as_const(step).totals();
  std::int32_t kb = 0, kc = 0;  // shocks taken from the base and current values
  std::size_t pos = 0;
  for (std::int32_t v = 1; v <= z.numcvc; ++v) {
    std::vector<std::int32_t> listed;
    for (std::int32_t j = 1; j <= cvcncp[static_cast<std::size_t>(v - 1)]; ++j, ++pos) {
      const char b = base[pos], c = now[pos];
      float value = 0.0f;
      bool list = true;
      if (b == 's' && c == 's') value = 333.0f;
      else if (b == 's' && c == 'y') value = shockb[static_cast<std::size_t>(kb)];
      else if (b == 'n' && c == 's') value = 222.0f;
      else if (b == 'y' && c == 's') value = current[static_cast<std::size_t>(kc)];
      else if (b == 'n' && c == 'y') value = 111.0f;
      else list = false;
      if (b == 's') ++kb;
      if (c == 's') ++kc;
      if (!list) continue;
      listed.push_back(j);
      values.push_back(value);
    }
    const auto nl = static_cast<std::int32_t>(listed.size());
    at(m.shcomp, v) = nl;
    if (nl > 0 && nl < cvcncp[static_cast<std::size_t>(v - 1)]) entries.insert(entries.end(), listed.begin(), listed.end());
  }
  if (static_cast<std::int32_t>(values.size()) > step.mmshk())
    return termination::status_stop(tag, "E-MMSHK too small", termination::user_err_id, errmes);
  if (static_cast<std::int32_t>(entries.size()) > m5.mmlist)
    return termination::status_stop(tag, "E-MMLIST too small", termination::user_err_id, errmes);
  std::copy(values.begin(), values.end(), step.totals().begin());
  std::copy(entries.begin(), entries.end(), m5.shlst->begin());
  step.tshock() = static_cast<std::int32_t>(values.size());
  m5.tshlst = static_cast<std::int32_t>(entries.size());
  return true;
}

// The closure of the shocks in a policy-closure analysis: the shocks recoded
// against the base Solution file's closure and shocks. False after a stop.
bool recode_shocks(bool iscmdf, step_data::step_columns& step, const krcm::cmf_store& cm,
                   termination::status_ref errmes) {
  const auto& m = mvinc1::sim();
  recode_sizes z;
  z.numcvc = m.numcvc;
  z.numbvc = m.numbvc;
  z.mmlist = std::max(mvinc5::vars().mmlist, 1);
  z.cvcncp = whole(m.cvcncp).first(static_cast<std::size_t>(std::max(z.numcvc, 0)));
  z.totcol = std::accumulate(z.cvcncp.begin(), z.cvcncp.end(), 0);
  z.ncol = static_cast<std::size_t>(std::max(z.totcol, 1));
  // The current status of each component: "s" shocked, "y" exogenous.
  std::vector<char> now(z.ncol, 'n'), base(z.ncol, 'n');
  closure_lists::ssltc('y', 'n', whole(m.excmp), whole(mvinc5::vars().exlst), z.cvcncp, z.totcol, z.numcvc, z.mmlist,
                       static_cast<std::int32_t>(z.ncol), 1, now, errmes);
  closure_lists::ssltc2(true, 's', 'n', whole(m.shcomp), std::as_const(step).shlst(), z.cvcncp, z.totcol, z.numcvc,
                        z.mmlist, static_cast<std::int32_t>(z.ncol), 1, now, errmes);
  if (errmes.is_error()) return false;
  std::int32_t unit = 0;
  std::vector<float> shockb;
  return open_base_file(iscmdf, cm, unit, errmes) && read_base(unit, z, step, base, shockb, errmes) &&
         new_shocks(z, step, now, base, shockb, errmes);
}

}  // namespace

solution_file_state& vars() { return g; }

void qgbvc1(termination::status_ref errmes) {
  kr_callinfo::guard guard(bvc1_tag);
  const auto& q = qbqgcom1::vars();
  const auto vcstn = whole(table::vars().vcstn);
  auto& m = mvinc1::sim();
  std::int32_t start = 0, k = 0, used = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const std::int32_t n = at(q.vcnind, v);
    const char s = at(q.vcstat, v);
    if (s == 'b' || s == 'c') {
      ++k;
      at(m.bvcnin, k) = n;
      for (std::int32_t j = 0; j < n; ++j) {
        if (used + 1 > m.dbvcsn || !m.bvcstn || static_cast<std::size_t>(used) >= m.bvcstn->size()) {
          termination::status_stop(bvc1_tag, "E-DBVCSN error", termination::prog_err_id, errmes);
          return;
        }
        (*m.bvcstn)[static_cast<std::size_t>(used++)] = vcstn[static_cast<std::size_t>(start + j)];
      }
    }
    start += n;
  }
  m.nbvcsn = used;
}

namespace {

// What every step of qgssim reads and none changes: the call, the action
// without trailing blanks, and the Solution file's unit and layout.
struct ssim_call {
  const qgssim_args& a;
  step_data::step_columns& step;
  const krcm::cmf_store& cm;  // the stored Command file
  termination::status_ref errmes;
  std::string act;
  std::int32_t unit = 0;
  std::string type;  // the file's layout ("4b" the older one)
};

// The run's switches, as the switches step finds them.
struct run_switches {
  bool recovery = false, iscmdf = false;
  bool analyse = false, policy = false;  // a closure analysis, a policy-closure analysis
};

// The component counts per variable of the results (the condensed and
// backsolved variables in model order), and the endogenous list they go with.
struct result_counts {
  std::int32_t numbvc = 0;
  std::vector<std::int32_t> bexcmp, bndcmp, bshcmp;
  std::int32_t mmlist = 1;
  std::span<std::int32_t> endlst;
};

// The cumulatively-retained components as chosen, and their number.
struct retained_choice {
  work_list list;
  std::int32_t count = 0;
};

// The record lengths of the older layout: characters and reals.
struct record_lengths {
  std::int32_t mmc = 0, mmr = 0;
};

// The action and the calls that write nothing: false when the routine is done
// (the sets alone, the accurate run of a complementarity simulation) or stops.
// The one test that the top part has not been written yet: a second top part
// stops here, before its dialogues ask anything again.
bool writes_top(const ssim_call& c) {
  if (c.act != "all" && c.act != "notstss" && c.act != "juststss")
    return termination::status_stop(tag, "E-Unexpected ACTION:" + std::string(c.a.action), termination::prog_err_id,
                                    c.errmes);
  if (c.act == "juststss") {
    write_sets(c.unit, c.type, c.errmes);
    return false;
  }
  // The accurate run of a complementarity simulation writes nothing; its
  // approximate run comes here only at the start of a step.
  if (cplog::vars().cpdoac) return false;
  if (cplog::vars().cpdoap && c.a.cprdos)
    return termination::status_stop(tag, "E-Expect CPRDOS false here", termination::prog_err_id, c.errmes);
  if (g.wrtpsl) return termination::status_stop(tag, "E-Top of Solution file written twice", termination::prog_err_id,
                                                c.errmes);
  return true;
}

// The run's switches; nothing after a stop.
std::optional<run_switches> switches(const ssim_call& c) {
  run_switches w;
  w.recovery = krrec(c.errmes);
  w.iscmdf = krcmdf(c.errmes);
  if (mvinc1::vars().scshm) {
    termination::status_stop(tag, "E-Expect SCSHM false", termination::prog_err_id, c.errmes);
    return std::nullopt;
  }
  w.analyse = qgclospluszeros::vars().solnisclosurepluszeros;
  w.policy = qganalpolclosure::vars().analysepolclosure;
  return w;
}

// The shock values back from the shock work file: when asked, and
// whenever the array holds a pass's shares (a first pass that formed its
// right-hand side from stored entries split the totals), so that the
// file's shocks are the totals. False after a stop.
bool shocks_back(const ssim_call& c) {
  step_data::step_columns& step = c.step;
  if (c.a.lhrhdn || step.shock_holds() != step_data::step_columns::shock_content::totals) {
    const std::int32_t swkun = qgun1::vars().swkun;
    krrew(swkun, c.errmes);
    std::string tempch(4, ' ');
    posfil(swkun, "SHOC", tempch, c.errmes);
    if (c.errmes.is_error()) return false;
    std::string fill(4, ' ');
    r1r1bd(swkun, std::max(step.mmshk(), 1), "MMSHK", step.new_totals(), 1, step.tshock(), "    ", fill, c.errmes);
    if (c.errmes.is_error()) return false;
  }
  return true;
}

// The argument lists and the counts per variable; nothing after a stop.
std::optional<result_counts> counts_per_variable(const ssim_call& c) {
  qgbvc1(c.errmes);
  if (c.errmes.is_error()) return std::nullopt;
  const auto& m = mvinc1::sim();
  const auto& q = qbqgcom1::vars();
  result_counts l;
  l.numbvc = m.numbvc;
  std::int32_t kc = 0, kb = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char st = at(q.vcstat, v);
    if (st == 'c') {
      ++kc;
      ++kb;
      l.bexcmp.push_back(at(m.excmp, kc));
      l.bndcmp.push_back(at(m.endcmp, kc));
      l.bshcmp.push_back(at(m.shcomp, kc));
    } else if (st == 'b') {
      ++kb;
      l.bexcmp.push_back(0);
      l.bndcmp.push_back(at(m.bvcncp, kb));
      l.bshcmp.push_back(0);
    }
  }
  if (kb != l.numbvc) {
    termination::status_stop(tag, "E-KBVC/NUMBVC problem", termination::prog_err_id, c.errmes);
    return std::nullopt;
  }
  auto& m5 = mvinc5::vars();
  l.mmlist = std::max(m5.mmlist, 1);
  l.endlst = whole(m5.endlst);
  return l;
}

// The cumulatively-retained components: from the Command file, or at the
// terminal until at least one is chosen. Nothing after a stop.
std::optional<retained_choice> choose_retained(const ssim_call& c, const run_switches& w, const result_counts& l) {
  const std::int32_t tndlst = mvinc5::vars().tndlst;
  retained_choice r{work_list(l.numbvc, l.mmlist)};
  const list_in endogenous{l.bndcmp, tndlst, l.endlst};
  if (w.iscmdf) {
    kr_output::kr_to_out_1("t", 0,
                           "\\\\n CUMULATIVELY-RETAINED ENDOGENOUS\\\\n --------------------------------\\\\n");
    r.count = choose(true, "endogenous", "cumulatively-retained endogenous", 'a', endogenous, endogenous, r.list,
                     c.step, c.cm, c.errmes);
    if (r.count < 0) return std::nullopt;
    return r;
  }
  for (;;) {
    r.count = choose(false, "endogenous", "cumulatively-retained endogenous", 'a', endogenous, endogenous, r.list,
                     c.step, c.cm, c.errmes);
    if (r.count < 0) return std::nullopt;
    if (r.count > 0) return r;
    kr_output::kr_to_out("t", 0, "\\\\n At least one component must be cumulatively-retained endogenous.");
    if (!w.recovery) {
      termination::status_stop(tag, "E-No cumulatively-retained component", termination::inp_non_recov_err_id,
                               c.errmes);
      return std::nullopt;
    }
    kr_output::kr_to_out("t", 0, " Please respond again.");
  }
}

// The verbal description: from the Command file, or at the terminal. False
// after a stop.
bool describe(const ssim_call& c, bool iscmdf) {
  const auto& r1 = qgrun1::vars();
  if (iscmdf) {
    const std::span<const std::int32_t> steps(c.a.mstsl0.data(), c.a.mstsl0.size());
    const verbal_description::run_facts f{fixed_text::trim_right(c.a.meth0), c.a.nmsts0, steps, r1.nsint,
                                          cplog4::vars().autac0};
    verbal_description::lnvdcf(c.cm, f, c.errmes);
  } else {
    const step_data::step_columns& step = c.step;
    const verbal_description::run_facts f{fixed_text::trim_right(mvinc1::sim().method.view()), step.nmstsl(),
                                          std::span<const std::int32_t>(step.mstsl().data(), step.mstsl().size()),
                                          r1.nsint, c.a.autacc};
    verbal_description::vbdsc(f, c.errmes);
  }
  return !c.errmes.is_error();
}

// The XAC-retained components, into slx: chosen only with two or more
// multi-step calculations or the debug option of each step's results (slx
// left empty otherwise). False after a stop.
bool choose_xac_retained(const ssim_call& c, bool iscmdf, const result_counts& l, std::optional<work_list>& slx) {
  if (!(c.a.nmsts0 > 1 || qgdebg::is_on(qgdebg::each_step_results))) return true;
  const auto& m = mvinc1::sim();
  const std::int32_t tndlst = mvinc5::vars().tndlst;
  const std::int32_t numbvc = l.numbvc;
  work_list& x = slx.emplace(numbvc, l.mmlist);
  const std::vector<std::int32_t> all(m.bvcncp->begin(), m.bvcncp->begin() + numbvc);
  const std::vector<std::int32_t> none(1, 0);
  if (iscmdf) {
    return choose(true, "all", "XAC-retained", 'd', {all, 0, none}, {l.bndcmp, tndlst, l.endlst}, x, c.step, c.cm,
                  c.errmes) >= 0;
  }
  if (!qgpf1::vars().svslx) {
    closure_lists::eqptr(numbvc, l.bndcmp, l.mmlist, tndlst, l.endlst, x.counts, x.total, x.entries, c.errmes);
    if (c.errmes.is_error()) return false;
    const std::int32_t n = std::accumulate(all.begin(), all.end(), 0);
    kr_output::kr_to_out("t", 0, "\\\\n  Total number (of components) chosen to\\\\n   be XAC-retained is ",
                         std::to_string(n), ".\\\\n");
    return true;
  }
  return choose(false, "all", "XAC-retained", 'a', {all, 0, none}, {all, 0, none}, x, c.step, c.cm, c.errmes) >= 0;
}

// The top headers: the model's variables, their arguments, status, types,
// labels and the model's identity. False after a stop.
bool write_variables(const ssim_call& c) {
  const std::int32_t unit = c.unit;
  const termination::status_ref errmes = c.errmes;
  const auto& q = qbqgcom1::vars();
  const auto& m = mvinc1::sim();
  const std::int32_t numvc = q.numvc;
  put_chars(unit, "VCNM", joined(q.vcnam, numvc), 15, numvc, "VCNAM(NUMVC) - names of all the variables", errmes);
  if (errmes.is_error()) return false;
  const auto vcnind_all = whole(q.vcnind);
  const std::vector<std::int32_t> vcnind(vcnind_all.begin(), vcnind_all.begin() + numvc);
  put_ints(unit, "VCNI", vcnind, "VCNIND(NUMVC) - how many arguments each variable has", errmes);
  if (errmes.is_error()) return false;
  std::vector<std::int32_t> vcsp;
  std::int32_t nvcstn = 0;
  for (auto n : vcnind) {
    vcsp.push_back(nvcstn + 1);
    nvcstn += n;
  }
  put_ints(unit, "VCSP", vcsp, "VCSTNP(NUMVC) - pointers into VCSTN array for each variable", errmes);
  if (errmes.is_error()) return false;
  const auto vcstn_all = whole(table::vars().vcstn);
  if (static_cast<std::int32_t>(vcstn_all.size()) < nvcstn)
    return termination::status_stop(tag, "E-NVCSTN exceeds DVCSTN", termination::prog_err_id, errmes);
  put_ints(unit, "VCSN", std::vector<std::int32_t>(vcstn_all.begin(), vcstn_all.begin() + nvcstn),
           "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc", errmes);
  if (errmes.is_error()) return false;
  std::string status;
  for (std::int32_t v = 1; v <= numvc; ++v) status += at(q.vcstat, v) == 'B' ? 's' : at(q.vcstat, v);
  put_chars(unit, "VCS0", status, 1, numvc, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", errmes);
  if (errmes.is_error()) return false;
  const auto vctp = whole(q.vctp);
  put_chars(unit, "VCT0", std::string(vctp.begin(), vctp.begin() + numvc), 1, numvc, "VCTP(NUMVC) p=%-change, c=change",
            errmes);
  if (errmes.is_error()) return false;
  put_chars(unit, "VCL0", joined(q.vclb, numvc), 80, numvc, "VCLB(NUMVC) - Labelling information for variables",
            errmes);
  if (errmes.is_error()) return false;
  const auto vpq = whole(q.vcvpqtype);
  put_chars(unit, "VPQ0", std::string(vpq.begin(), vpq.begin() + numvc), 1, numvc,
            "VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
  if (errmes.is_error()) return false;
  wmodel(unit, c.type, m.model.view(), m.vers, m.modid.view(), errmes);
  return !errmes.is_error();
}

// The record lengths of the older layout; nothing after a stop.
std::optional<record_lengths> lengths_of_records(const ssim_call& c) {
  record_lengths n;
  krbnf1("mmrlch", n.mmc, c.errmes);
  krbnf1("mmrlr", n.mmr, c.errmes);
  if (c.errmes.is_error()) return std::nullopt;
  return n;
}

// VDSC, and the variables of the results. False after a stop.
bool write_description(const ssim_call& c, const record_lengths& n, const result_counts& l) {
  const termination::status_ref errmes = c.errmes;
  const auto& vd = verbal_description::vars();
  std::string desc;
  for (std::int32_t k = 0; k < vd.numdes; ++k) desc += vd.desc[static_cast<std::size_t>(k)].view();
  const std::int32_t numdes = vd.numdes;
  if (c.type == "4b") {
    if (!header_io::name_record(tag, c.unit, "VDSC", errmes)) return false;
    wr1c1b(c.unit, std::max(numdes, 1), desc.empty() ? std::string(79, ' ') : desc, 79, 1, numdes, n.mmc,
           header_io::fill, errmes);
  } else {
    put_chars(c.unit, "VDSC", desc, 79, numdes, "Verbal description of this simulation", errmes);
  }
  if (errmes.is_error()) return false;
  const auto& m = mvinc1::sim();
  wrvars(c.unit, c.type, 'b', l.numbvc, whole(m.bvcnam), whole(m.bvcncp), errmes);
  return !errmes.is_error();
}

// One component list of the variables of the results.
void write_list(const ssim_call& c, std::int32_t numbvc, std::string_view header, std::string_view lname,
                const std::vector<std::int32_t>& counts, std::int32_t total, std::span<const std::int32_t> entries) {
  const std::vector<std::int32_t> one(1, 0);
  const auto ent = entries.empty() ? std::span<const std::int32_t>(one) : entries;
  closure_lists::wrptr(c.unit, header, c.type, lname, numbvc, std::max(numbvc, 1), counts, total,
                       std::max<std::int32_t>(static_cast<std::int32_t>(ent.size()), total), ent, c.errmes);
}

// The closure, the pivot threshold and the shocks. False after a stop.
bool write_closure_and_shocks(const ssim_call& c, const record_lengths& n, const result_counts& l) {
  const std::int32_t unit = c.unit;
  const termination::status_ref errmes = c.errmes;
  const auto& m5 = mvinc5::vars();
  const step_data::step_columns& step = c.step;
  write_list(c, l.numbvc, "OREX", "Exogenous components (condensed+backsolved)", l.bexcmp, m5.texlst,
             whole(m5.exlst));
  if (errmes.is_error()) return false;
  write_list(c, l.numbvc, "ORND", "Endogenous components (condensed+backsolved)", l.bndcmp, m5.tndlst,
             whole(m5.endlst));
  if (errmes.is_error()) return false;
  const float uma28 = qgpf1::vars().uma28;
  if (c.type == "4b") {
    if (!header_io::name_record(tag, unit, "UVAL", errmes)) return false;
    har_records::payload_out rec;
    rec.text(header_io::fill, 4).f4(uma28);
    if (!put_record(unit, rec, errmes)) return false;
  } else {
    const std::vector<float> u{uma28};
    putrv(unit, "UVAL", u, 1, 1, 1, 1, long_name("Value of Harwell U parameter"), errmes);
    if (errmes.is_error()) return false;
  }
  write_list(c, l.numbvc, "SHCK", "Shocked components (condensed+backsolved)", l.bshcmp, step.tshlst(), step.shlst());
  if (errmes.is_error()) return false;
  const auto shock = step.totals();
  const std::int32_t tshock = step.tshock();
  if (static_cast<std::int32_t>(shock.size()) < tshock)
    return termination::status_stop(tag, "E-TSHOCK exceeds MMSHK", termination::prog_err_id, errmes);
  if (c.type == "4b") {
    const std::vector<float> one(1, 0.0f);
    wr1r1b(unit, std::max<std::int32_t>(tshock, 1), tshock > 0 ? shock : std::span<const float>(one), 1, tshock, n.mmr,
           header_io::fill, errmes);
  } else {
    const auto pshk = start_positions(l.bshcmp);
    putim(unit, "PSHK", at_least_one(pshk), std::max(l.numbvc, 1), 1, l.numbvc, 1,
          long_name("Start pos of shocks for vars [header VARS] in shocks [header SHOC]"), errmes);
    if (errmes.is_error()) return false;
    const std::vector<float> one(1, 0.0f);
    putrm(unit, "SHOC", tshock > 0 ? shock : std::span<const float>(one), std::max(tshock, 1), 1, tshock, 1,
          long_name("Shock values (nonzero ones only)"), errmes);
  }
  return !errmes.is_error();
}

// The cumulative answer and the cumulatively-retained components (with zero
// results in a closure analysis): the retained list as written, for the end
// of the run; nothing after a stop.
std::optional<cnd_work::component_list> write_retained(const ssim_call& c, const run_switches& w,
                                                       const result_counts& l, const retained_choice& r) {
  const std::int32_t unit = c.unit;
  const termination::status_ref errmes = c.errmes;
  const char cumans = c.a.ssl == 'n' && c.a.nsubtoac == 0 ? 'y' : 'b';
  const std::string cina{cumans, 'n'};
  if (c.type == "4b") {
    if (!header_io::name_record(tag, unit, "CINA", errmes)) return std::nullopt;
    har_records::payload_out rec;
    rec.text(header_io::fill, 4).text(cina, 2);
    if (!put_record(unit, rec, errmes)) return std::nullopt;
  } else {
    put_chars(unit, "CINA", cina, 1, 2, "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer", errmes);
    if (errmes.is_error()) return std::nullopt;
  }
  cnd_work::component_list retained = r.list.kept(l.numbvc);
  write_list(c, l.numbvc, "CMND", "Cumulatively-retained endogenous components (condensed+backsolved)",
             retained.counts, retained.total, retained.entries);
  if (errmes.is_error()) return std::nullopt;
  put_ints(unit, "PCUM", start_positions(retained.counts),
           "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
  if (errmes.is_error()) return std::nullopt;
  if (w.analyse || w.policy) {
    const std::vector<float> zeros(static_cast<std::size_t>(std::max(r.count, 1)), 0.0f);
    putrm(unit, "CUMS", zeros, std::max(r.count, 1), 1, r.count, 1,
          long_name("Cumulative solution (cum-retained endogenous components only)"), errmes);
    if (errmes.is_error()) return std::nullopt;
  }
  return retained;
}

// The sets (unless a post-simulation part writes them later), the
// information on the variables of the results, and smnd: a condensed
// variable with an endogenous or a shocked component. False after a stop.
bool write_variable_information(const ssim_call& c) {
  const termination::status_ref errmes = c.errmes;
  if (c.act == "all") {
    write_sets(c.unit, c.type, errmes);
    if (errmes.is_error()) return false;
  }
  auto& q = qbqgcom1::vars();
  const auto& m = mvinc1::sim();
  const std::int32_t numvc = q.numvc;
  const auto vcstn_all = whole(table::vars().vcstn);
  qgwcva('b', c.unit, c.type, numvc, whole(q.vcstat), whole(q.vcnind), static_cast<std::int32_t>(vcstn_all.size()),
         vcstn_all, whole(q.vclb), whole(q.vcvpqtype), false, q.mmnst, q.numst, whole(q.stpostsim), errmes);
  if (errmes.is_error()) return false;
  if (q.smnd) {
    std::int32_t kc = 0;
    for (std::int32_t v = 1; v <= numvc; ++v) {
      char flag = 'n';
      if (at(q.vcstat, v) == 'c') {
        ++kc;
        if (at(m.endcmp, kc) > 0 || at(m.shcomp, kc) > 0) flag = 'y';
      }
      at(q.smnd, v) = flag;
    }
  }
  return true;
}

// A closure analysis ends here, with its Solution and SLC files kept.
void end_closure_analysis(const ssim_call& c, bool policy) {
  const termination::status_ref errmes = c.errmes;
  put_chars(c.unit, "ANCL", "y", 1, 1, "This is an analyse-closure Solution file", errmes);
  if (errmes.is_error()) return;
  // The run ends with an error, but the Solution and SLC files are what it
  // is for: they stay.
  fio::keep_after_failure(c.unit);
  if (qgslc::vars().slcop) {
    // Closed as every kept SLC file is, with the records a reusing run checks.
    run_file_seal::seal(qgslc::vars().slcun, errmes);
    if (errmes.is_error()) return;
    fio::keep_after_failure(qgslc::vars().slcun);
  }
  clseq(c.unit, "keep", errmes);
  qglg1::vars().slnop = false;
  qglg1::vars().kpsln = true;
  kr_output::kr_to_out("t", 0, "\\\\n %% Have now completed the \"simulation = ",
                       policy ? "policy-closure-analyse" : "analyse-closure",
                       " ;\" case.\\\\n  Are about to end with a fatal error.\\\\n ",
                       " You should be able to load the SL4 and SLC files into Quelvanto.\\\\n ",
                       "Good luck with sorting out your closure problem! ");
  termination::status_stop(tag, "E-Solution contains closure and zero endogenous values", termination::user_err_id,
                           errmes);
}

// The retained lists for the end of the run, on the CND work file, and the
// counts the end-of-simulation writers are sized by.
void keep_retained_lists(const ssim_call& c, std::int32_t numbvc, const cnd_work::component_list& retained,
                         const std::optional<work_list>& slx) {
  std::optional<cnd_work::component_list> xac;
  if (slx) xac = slx->kept(numbvc);
  cnd_work::write_lists(tag, numbvc, std::max(c.step.mmcomp(), 1), retained, xac ? &*xac : nullptr, c.errmes);
  if (c.errmes.is_error()) return;
  auto& m5 = mvinc5::vars();
  m5.tcnlst = retained.total;
  m5.tsxlst = xac ? xac->total : 0;
  // The number of cumulatively-retained components: the results are sized by it.
  auto& m = mvinc1::sim();
  m.tcndr = std::accumulate(retained.counts.begin(), retained.counts.end(), 0);
}

}  // namespace

void qgssim(const qgssim_args& a, step_data::step_columns& step, const krcm::cmf_store& cm,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const ssim_call c{.a = a,
                    .step = step,
                    .cm = cm,
                    .errmes = errmes,
                    .act = std::string(fixed_text::trim_right(a.action)),
                    .unit = qgun1::vars().slnun,
                    .type = std::string(krbas1::vars().programslfilewritetype.view())};
  if (!writes_top(c)) return;
  const std::optional<run_switches> w = switches(c);
  if (!w || !shocks_back(c)) return;
  // A policy-closure analysis recodes the shocks against its base file.
  if (w->policy && !recode_shocks(w->iscmdf, step, cm, errmes)) return;
  const std::optional<result_counts> l = counts_per_variable(c);
  if (!l) return;
  const std::optional<retained_choice> r = choose_retained(c, *w, *l);
  if (!r || !describe(c, w->iscmdf)) return;
  std::optional<work_list> slx;
  if (!choose_xac_retained(c, w->iscmdf, *l, slx)) return;
  // The top of the file, once.
  g.wrtpsl = true;
  if (!write_variables(c)) return;
  const std::optional<record_lengths> n = lengths_of_records(c);
  if (!n || !write_description(c, *n, *l) || !write_closure_and_shocks(c, *n, *l)) return;
  const std::optional<cnd_work::component_list> retained = write_retained(c, *w, *l, *r);
  if (!retained || !write_variable_information(c)) return;
  if (w->analyse || w->policy) return end_closure_analysis(c, w->policy);
  keep_retained_lists(c, l->numbvc, *retained, slx);
}

}  // namespace solution_file
