// The top part of the Solution file and the argument lists of the variables
// of the results.
#include "results/solution_file.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/header_io.h"
#include "results/model_identity.h"
#include "results/set_header_writers.h"
#include "results/variable_headers.h"
#include "runfiles/qgun1.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/mvinc1.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace solution_file {

namespace {

constexpr std::string_view tag = "QGSSIM";
constexpr std::string_view bvc1_tag = "QGBVC1";

solution_file_state g;
const bool registered = run_state::add_reset([] { g = solution_file_state{}; });

using table_store::at;
using table_store::whole;
using header_io::long_name;

template <std::size_t N>
std::string joined(std::span<const fixed_text::text<N>> v, std::int32_t n) {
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

// The set headers (phase 2 or, with a post-simulation part, phase 5).
void write_sets(std::int32_t unit, const std::string& type, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  const auto& m6 = mvinc6::vars();
  header_io::echo_off quiet;
  const std::int32_t numst = q.numst;
  const std::int32_t dimpost = static_cast<std::int32_t>(whole(q.stpostsim).size());
  wrsts(unit, type, q.mmnst, numst, whole(q.stnam), whole(q.ssz), whole(q.stlb), true, false, dimpost,
        whole(q.stpostsim), errmes);
  if (errmes.begins_e()) return;
  const auto sist = whole(q.stist);
  put_ints(unit, "SIST", std::vector<std::int32_t>(sist.begin(), sist.begin() + std::min<std::size_t>(sist.size(), numst)),
           "STIST - intertemporal set start positions", errmes);
  if (errmes.begins_e()) return;
  put_chars(unit, "STIM", joined(whole(q.stistm), numst), 6, numst, "STISTM - intertemporal set element stems", errmes);
  if (errmes.begins_e()) return;
  const std::span<const fixed_text::text<12>> stel =
      e.stel ? std::span<const fixed_text::text<12>>(*e.stel) : std::span<const fixed_text::text<12>>();
  wrstel(unit, type, q.mmnst, numst, whole(q.ssz), whole(q.stelst), e.mmel, stel, true, false, dimpost,
         whole(q.stpostsim), true, whole(q.stadd), whole(q.stszub), errmes);
  if (errmes.begins_e()) return;
  wrssmpi8(unit, type, q.mmnss, q.numss, whole(q.ssltsn), whole(q.ssbgsn), whole(q.ssios), whole(q.ssmpst), q.mmnst,
           numst, whole(q.sttp), whole(q.ssz), m6.dssmp, m6.nssmp, whole(m6.ssmp), true, false, dimpost,
           whole(q.stpostsim), static_cast<std::int32_t>(whole(q.sspostsim).size()), whole(q.sspostsim), errmes);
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

void qgssim(std::string_view action, char ssl, const top_choices& choices, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto stop = [&](std::string_view text, int cls = termination::prog_err_id) {
    termination::status_stop(tag, text, cls, errmes);
  };
  const std::string act(fixed_text::trim_right(action));
  if (act != "all" && act != "notstss" && act != "juststss") return stop("E-Unexpected ACTION:" + std::string(action));
  const std::int32_t unit = qgun1::vars().slnun;
  const std::string type(krbas1::vars().programslfilewritetype.view());
  if (act == "juststss") {
    write_sets(unit, type, errmes);
    return;
  }

  // The accurate run of a complementarity simulation writes nothing.
  if (cplog::vars().cpdoac) return;

  // Closure and shocks.
  auto& m = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  auto& q = qbqgcom1::vars();
  if (mvinc1::vars().scshm) return stop("E-Expect SCSHM false");
  qgbvc1(errmes);
  if (errmes.begins_e()) return;
  const std::int32_t numbvc = m.numbvc;
  std::vector<std::int32_t> bexcmp, bndcmp, bshcmp;
  {
    std::int32_t kc = 0, kb = 0;
    for (std::int32_t v = 1; v <= q.numvc; ++v) {
      const char s = at(q.vcstat, v);
      if (s == 'c') {
        ++kc;
        bexcmp.push_back(at(m.excmp, kc));
        bndcmp.push_back(at(m.endcmp, kc));
        bshcmp.push_back(at(m.shcomp, kc));
        ++kb;
      } else if (s == 'b') {
        ++kb;
        bexcmp.push_back(0);
        bndcmp.push_back(at(m.bvcncp, kb));
        bshcmp.push_back(0);
      }
    }
    if (kb != numbvc) return stop("E-KBVC/NUMBVC problem");
  }
  const auto endlst = whole(m5.endlst);
  cnd_work::component_list cnd;
  if (choices.cumulatively_retained) {
    cnd = *choices.cumulatively_retained;
  } else {
    cnd.counts = bndcmp;
    cnd.total = m5.tndlst;
    cnd.entries.assign(endlst.begin(), endlst.begin() + std::min<std::size_t>(endlst.size(), m5.tndlst));
  }

  // Top headers.
  if (g.wrtpsl) return stop("E-Top of Solution file written twice");
  g.wrtpsl = true;
  const std::int32_t numvc = q.numvc;
  put_chars(unit, "VCNM", joined(whole(q.vcnam), numvc), 15, numvc, "VCNAM(NUMVC) - names of all the variables", errmes);
  if (errmes.begins_e()) return;
  const auto vcnind_all = whole(q.vcnind);
  const std::vector<std::int32_t> vcnind(vcnind_all.begin(), vcnind_all.begin() + numvc);
  put_ints(unit, "VCNI", vcnind, "VCNIND(NUMVC) - how many arguments each variable has", errmes);
  if (errmes.begins_e()) return;
  std::vector<std::int32_t> vcsp;
  std::int32_t nvcstn = 0;
  for (auto n : vcnind) {
    vcsp.push_back(nvcstn + 1);
    nvcstn += n;
  }
  put_ints(unit, "VCSP", vcsp, "VCSTNP(NUMVC) - pointers into VCSTN array for each variable", errmes);
  if (errmes.begins_e()) return;
  const auto vcstn_all = whole(table::vars().vcstn);
  if (static_cast<std::int32_t>(vcstn_all.size()) < nvcstn) return stop("E-NVCSTN exceeds DVCSTN");
  put_ints(unit, "VCSN", std::vector<std::int32_t>(vcstn_all.begin(), vcstn_all.begin() + nvcstn),
           "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc", errmes);
  if (errmes.begins_e()) return;
  std::string status;
  for (std::int32_t v = 1; v <= numvc; ++v) status += at(q.vcstat, v) == 'B' ? 's' : at(q.vcstat, v);
  put_chars(unit, "VCS0", status, 1, numvc, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out", errmes);
  if (errmes.begins_e()) return;
  const auto vctp = whole(q.vctp);
  put_chars(unit, "VCT0", std::string(vctp.begin(), vctp.begin() + numvc), 1, numvc, "VCTP(NUMVC) p=%-change, c=change",
            errmes);
  if (errmes.begins_e()) return;
  put_chars(unit, "VCL0", joined(whole(q.vclb), numvc), 80, numvc, "VCLB(NUMVC) - Labelling information for variables",
            errmes);
  if (errmes.begins_e()) return;
  const auto vpq = whole(q.vcvpqtype);
  put_chars(unit, "VPQ0", std::string(vpq.begin(), vpq.begin() + numvc), 1, numvc,
            "VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
  if (errmes.begins_e()) return;
  wmodel(unit, type, m.model.view(), m.vers, m.modid.view(), errmes);
  if (errmes.begins_e()) return;

  // VDSC.
  std::string desc;
  for (const auto& line : choices.description) desc += fixed_text::pad(line, 79);
  const auto numdes = static_cast<std::int32_t>(choices.description.size());
  std::int32_t mmc = 0, mmr = 0;
  krbnf1("mmrlch", mmc, errmes);
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.begins_e()) return;
  if (type == "4b") {
    if (!header_io::name_record(tag, unit, "VDSC", errmes)) return;
    wr1c1b(unit, std::max(numdes, 1), desc.empty() ? std::string(79, ' ') : desc, 79, 1, numdes, mmc,
           header_io::fill, errmes);
  } else {
    put_chars(unit, "VDSC", desc, 79, numdes, "Verbal description of this simulation", errmes);
  }
  if (errmes.begins_e()) return;

  wrvars(unit, type, 'b', numbvc, whole(m.bvcnam), whole(m.bvcncp), errmes);
  if (errmes.begins_e()) return;

  // The closure, the shocks and the retained components.
  const std::int32_t mmlist = std::max<std::int32_t>(m5.mmlist, 1);
  auto list = [&](std::string_view header, std::string_view lname, const std::vector<std::int32_t>& counts,
                  std::int32_t total, std::span<const std::int32_t> entries) {
    const std::vector<std::int32_t> one(1, 0);
    const auto ent = entries.empty() ? std::span<const std::int32_t>(one) : entries;
    closure_lists::wrptr(unit, header, type, lname, numbvc, std::max(numbvc, 1), counts, total,
                         std::max<std::int32_t>(static_cast<std::int32_t>(ent.size()), total), ent, errmes);
    (void)mmlist;
  };
  list("OREX", "Exogenous components (condensed+backsolved)", bexcmp, m5.texlst, whole(m5.exlst));
  if (errmes.begins_e()) return;
  list("ORND", "Endogenous components (condensed+backsolved)", bndcmp, m5.tndlst, whole(m5.endlst));
  if (errmes.begins_e()) return;
  if (type == "4b") {
    if (!header_io::name_record(tag, unit, "UVAL", errmes)) return;
    har_records::payload_out rec;
    rec.text(header_io::fill, 4).f4(choices.uma28);
    if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
  } else {
    const std::vector<float> u{choices.uma28};
    putrv(unit, "UVAL", u, 1, 1, 1, 1, long_name("Value of Harwell U parameter"), errmes);
    if (errmes.begins_e()) return;
  }
  list("SHCK", "Shocked components (condensed+backsolved)", bshcmp, m5.tshlst, whole(m5.shlst));
  if (errmes.begins_e()) return;
  const auto shock = whole(m5.shock);
  const std::int32_t tshock = m5.tshock;
  if (static_cast<std::int32_t>(shock.size()) < tshock) return stop("E-TSHOCK exceeds MMSHK");
  if (type == "4b") {
    const std::vector<float> one(1, 0.0f);
    wr1r1b(unit, std::max<std::int32_t>(tshock, 1), tshock > 0 ? shock : std::span<const float>(one), 1, tshock, mmr,
           header_io::fill, errmes);
  } else {
    const auto pshk = start_positions(bshcmp);
    putim(unit, "PSHK", at_least_one(pshk), std::max(numbvc, 1), 1, numbvc, 1,
          long_name("Start pos of shocks for vars [header VARS] in shocks [header SHOC]"), errmes);
    if (errmes.begins_e()) return;
    const std::vector<float> one(1, 0.0f);
    putrm(unit, "SHOC", tshock > 0 ? shock : std::span<const float>(one), std::max(tshock, 1), 1, tshock, 1,
          long_name("Shock values (nonzero ones only)"), errmes);
  }
  if (errmes.begins_e()) return;
  const char cumans = ssl == 'n' && choices.nsubtoac == 0 ? 'y' : 'b';
  const std::string cina{cumans, 'n'};
  if (type == "4b") {
    if (!header_io::name_record(tag, unit, "CINA", errmes)) return;
    har_records::payload_out rec;
    rec.text(header_io::fill, 4).text(cina, 2);
    if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
  } else {
    put_chars(unit, "CINA", cina, 1, 2, "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer", errmes);
    if (errmes.begins_e()) return;
  }
  list("CMND", "Cumulatively-retained endogenous components (condensed+backsolved)", cnd.counts, cnd.total,
       cnd.entries);
  if (errmes.begins_e()) return;
  put_ints(unit, "PCUM", start_positions(cnd.counts),
           "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
  if (errmes.begins_e()) return;

  // The sets, unless a post-simulation part writes them later.
  if (act == "all") {
    write_sets(unit, type, errmes);
    if (errmes.begins_e()) return;
  }

  // The information on the variables of the results.
  qgwcva('b', unit, type, numvc, whole(q.vcstat), whole(q.vcnind), static_cast<std::int32_t>(vcstn_all.size()),
         vcstn_all, whole(q.vclb), whole(q.vcvpqtype), false, q.mmnst, q.numst, whole(q.stpostsim), errmes);
  if (errmes.begins_e()) return;

  // smnd: a condensed variable with an endogenous or a shocked component.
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

  // The retained lists for the end of the run.
  cnd_work::write_lists(tag, numbvc, m5.mmcomp, cnd, choices.xac_retained ? &*choices.xac_retained : nullptr, errmes);
  if (errmes.begins_e()) return;
  m.tcndr = std::accumulate(bndcmp.begin(), bndcmp.end(), 0);
}

}  // namespace solution_file
