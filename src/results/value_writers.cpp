// The value writers qgwcvva and qgwcuvv, and the chains of subsets from each
// set ranged over up to the declared set (parse_subsets). The text and display
// paths are in value_text_display.cpp; the writers are installed in
// writer_services.cpp.

#include "results/value_writers.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har/har_flatten.h"
#include "har/har_setinfo.h"
#include "har_array/har_put.h"
#include "results/value_text_display.h"
#include "tables/argument_sets.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"
#include "values/subset_relations.h"
#include "values/value_access.h"
#include "values/write_labels.h"

namespace value_writers {

namespace {

constexpr std::string_view tag = "QGWCVVA";
constexpr std::string_view short_tag = "QGWCUVV";
constexpr std::string_view subsets_tag = "parse_subsets";

using table_store::at;
using table_store::whole;

// The flat values of the storage records, of the rank the storage holds.
struct flat_values {
  std::span<const float> r;
  std::span<const double> d;
  std::span<const std::int32_t> i;
  std::string_view c;
};

template <typename T>
std::span<const T> span_of(const arrays::array_view<T, 1>& v) {
  if (v.data() == nullptr) return {};
  return {v.data(), static_cast<std::size_t>(v.size())};
}

flat_values flatten(const qgbas1::tpcsvcrpointers& rp, const qgbas1::tpcsvcdpointers& dp,
                    const qgbas1::tpcsvcipointers& ip, const qgbas1::tpcscpointers& cp, std::int32_t pointerdim) {
  arrays::array_view<float, 1> r;
  arrays::array_view<double, 1> d;
  arrays::array_view<std::int32_t, 1> i;
  array_utils::flatten_ptr_array(rp, dp, ip, r, d, i, pointerdim);
  flat_values f;
  f.r = span_of(r);
  f.d = span_of(d);
  f.i = span_of(i);
  if (cp.pcvalues1.data() != nullptr)
    f.c = std::string_view(cp.pcvalues1.data(), static_cast<std::size_t>(cp.pcvalues1.size()));
  return f;
}

}  // namespace

std::string header_long_name(std::string_view csvctp, std::int32_t csvcno, std::string_view speclname) {
  const auto& t = qbqgcom1::vars();
  if (fixed_text::trim_right(speclname).empty()) {
    if (csvctp == "cs") return at(t.csnam, csvcno).str();
    // A variable: "qo #Output#".
    std::string s = std::string(at(t.vcnam, csvcno).trimmed()) + " #" + at(t.vclb, csvcno).str();
    return std::string(fixed_text::trim_right(s)) + "#";
  }
  if (fixed_text::trim_right(speclname) == "%none%") return std::string();
  return std::string(speclname.substr(0, std::min<std::size_t>(speclname.size(), 1024)));
}

void parse_subsets(std::int32_t nind, args15& nssmap, std::span<std::int64_t> ssmpsk, std::span<std::int32_t> ssdecn,
                   bool ignorepostsimss, std::int32_t localnumsstouse, const args15& localargeltno,
                   const args15& localargsetno, const args15& fullargsetno, termination::status_ref errmes) {
  kr_callinfo::guard g(subsets_tag);
  const auto& t = qbqgcom1::vars();
  nssmap.fill(0);
  std::int32_t count = 0;
  const auto ssltsn = whole(t.ssltsn), ssbgsn = whole(t.ssbgsn);
  const std::int32_t n = std::clamp(nind, 0, max_args);
  for (std::int32_t i = 0; i < n; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    if (localargeltno[iu] != 0) continue;
    const std::int32_t small = localargsetno[iu], full = fullargsetno[iu];
    if (small == full) continue;
    bool answer = false;
    std::int32_t level = 0;
    subset_relations::qbsmis(small, full, ignorepostsimss, t.mmnss, localnumsstouse, ssltsn, ssbgsn, answer, level,
                             static_cast<std::int32_t>(ssdecn.size()), subset_relations::chain_caller, count, ssdecn,
                             errmes);
    if (!answer) {
      kr_output::kr_to_out("t", 0, "LocalArgSetNo(", std::to_string(i + 1), ")=", std::to_string(small),
                           ", FullArgSetNo(", std::to_string(i + 1), ")=", std::to_string(full));
      termination::status_stop(subsets_tag, "E-Not a subset", termination::prog_err_id, errmes);
      return;
    }
    nssmap[iu] = at(t.sttp, small) == 'n' ? level : -level;
    count += level;
  }
  std::size_t k = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t steps = nssmap[static_cast<std::size_t>(i)];
    for (std::int32_t m = 0; m < std::abs(steps); ++m, ++k) {
      if (k >= ssmpsk.size() || k >= ssdecn.size()) {
        termination::status_stop(subsets_tag, "E-Too many subset steps", termination::prog_err_id, errmes);
        return;
      }
      const std::int32_t s = ssdecn[k];
      ssmpsk[k] = steps > 0 ? at(t.ssmpst, s) - 1 : s;
    }
  }
}

void qgwcvva(const qgwcvva_args& a, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  const auto& b1 = qgbas1::vars();
  const auto& ps = psimmod1::vars();

  // 1-2. Destination.
  std::string localwriteto(fixed_text::trim_right(a.writeto));
  std::string txoo(a.txoo.substr(0, std::min<std::size_t>(a.txoo.size(), 3)));
  std::int32_t outun = a.thiswrun;
  std::string header;
  bool copy = false, copytooutarray = false;
  std::string copystyle;
  if ((a.copytooutarraydbl || a.copytooutintarray) && localwriteto != "arr-gaps" && localwriteto != "arr-nogaps") {
    termination::status_stop(tag, "E-Unexpected LocalWriteTo for copying to DBL: " + fixed_text::pad(localwriteto, 10),
                             termination::prog_err_id, errmes);
    return;
  }
  const bool is_char_cs = a.csvctp == "cs" && a.csvcno >= 1 && a.csvcno <= t.numcs && at(t.cstp, a.csvcno) == 's';
  if (localwriteto == "arr-gaps" || localwriteto == "arr-nogaps") {
    copy = true;
    copystyle = localwriteto == "arr-gaps" ? "gaps" : "nogaps";
    copytooutarray = !a.copytooutarraydbl && !a.copytooutintarray;
    if (copystyle == "nogaps" && !a.usearginfo) {
      termination::status_stop(tag, "E-Expect UseArgInfo true in arr-nogaps case", termination::prog_err_id, errmes);
      return;
    }
  } else if (localwriteto == "dsp") {
    // A character coefficient cannot be shown as a matrix.
    if (is_char_cs) {
      localwriteto = "txt";
      txoo = "row";
    }
  } else if (localwriteto == "han" || localwriteto == "har") {
    localwriteto = "har";
    header = std::string(a.headin);
  } else if (localwriteto == "ter") {
    outun = 0;
  } else if (localwriteto != "txt") {
    termination::status_stop(tag, "E-Invalid WriteTo value:" + std::string(a.writeto), termination::user_err_id,
                             errmes);
    return;
  }

  // 3-5. The coefficient or variable.
  std::int32_t nind = 0;
  args15 fullargsetno{};
  std::array<std::int64_t, max_args> dimarray{};
  dimarray.fill(1);
  std::string name;
  char typecode = 'r';
  std::int32_t lenstrings = 0;
  bool usesingle = false, usedouble = false, useint = false, usechar = false;
  qgbas1::tpcsvcrpointers rp;
  qgbas1::tpcsvcdpointers dp;
  qgbas1::tpcsvcipointers ip;
  qgbas1::tpcscpointers cp;
  auto& hooks = tables_hooks::hooks();
  if (a.csvctp == "cs") {
    const std::int32_t cs = a.csvcno;
    if (a.writeupdatedvalues) {
      if (cs >= 1 && cs <= t.numcs) {
        if (at(t.cspostsim, cs) != 'n') {
          termination::status_stop(tag, "E-Write for updated postsim /= n", termination::prog_err_id, errmes);
          return;
        }
        if (at(t.csiufm, cs) != 'y') {
          termination::status_stop(tag, "E-Write for updated without formula", termination::prog_err_id, errmes);
          return;
        }
        if (at(t.cstp, cs) != 'r') {
          termination::status_stop(tag, "E-Write for updated not real", termination::prog_err_id, errmes);
          return;
        }
      }
    }
    if (cs < 1 || cs > t.numcs) {
      termination::status_stop(tag, "E - csno out of range", termination::prog_err_id, errmes);
      return;
    }
    nind = at(t.csnind, cs);
    for (std::int32_t i = 0; i < std::min(nind, max_args); ++i) {
      const auto iu = static_cast<std::size_t>(i);
      fullargsetno[iu] = at(tb.csstn, at(t.csstnp, cs) + i);
      dimarray[iu] = i < 7 ? at(t.csdim, static_cast<std::int64_t>(i) * t.mmncs + cs) : at(t.ssz, fullargsetno[iu]);
    }
    name = fixed_text::pad(at(t.csnam, cs).view(), 40);
    typecode = at(t.cstp, cs);
    if (typecode == 'r') (b1.usedoublec ? usedouble : usesingle) = true;
    else if (typecode == 'i') useint = true;
    else if (typecode == 's') usechar = true;
    if (usechar) lenstrings = at(t.cschlen, cs);
    const bool copies_to_real = copy && (copytooutarray || a.copytooutarraydbl);
    if (copies_to_real && ((useint && !a.writereal) || usechar)) {
      termination::status_stop(tag, "E-Cannot copy to out array in integer case here", termination::prog_err_id,
                               errmes);
      return;
    }
    if (ps.postsimpass2 || ps.postsimpass3 || !a.writeupdatedvalues) {
      tables_hooks::call(hooks.qgctp, "qgctp", cs, rp, dp, ip, cp, errmes);
    } else {
      if (typecode != 'r') {
        termination::status_stop(tag, "E-Expect CSTP real here", termination::prog_err_id, errmes);
        return;
      }
      value_access::qgutp4(cs, rp, dp, ip, cp, errmes);
    }
  } else if (a.csvctp == "vc") {
    const std::int32_t vc = a.csvcno;
    if (a.writeupdatedvalues) {
      termination::status_stop(tag, "E-Impossible write for variable and update", termination::prog_err_id, errmes);
      return;
    }
    if (vc < 1 || vc > t.numvc) {
      termination::status_stop(tag, "E - vcno out of range", termination::prog_err_id, errmes);
      return;
    }
    const char st = at(t.vcstat, vc);
    if (st != 'c' && st != 'b' && st != 'B') {
      kr_output::kr_to_out("t", 0, " Variable ", std::string(at(t.vcnam, vc).trimmed()), " number ",
                           std::to_string(vc), " has been subbed out or omitted\\\\n    so cannot write its values.");
      termination::status_stop(tag, "E-Cannot write subbed out variable", termination::user_err_id, errmes);
      return;
    }
    nind = at(t.vcnind, vc);
    for (std::int32_t i = 0; i < std::min(nind, max_args); ++i) {
      const auto iu = static_cast<std::size_t>(i);
      fullargsetno[iu] = at(tb.vcstn, at(t.vcstnp, vc) + i);
      dimarray[iu] = i < 7 ? at(t.vcdim, static_cast<std::int64_t>(i) * t.mmnvc + vc) : at(t.ssz, fullargsetno[iu]);
    }
    name = fixed_text::pad(at(t.vcnam, vc).view(), 40);
    (b1.usedoublev ? usedouble : usesingle) = true;
    tables_hooks::call(hooks.qgvtp, "qgvtp", vc, rp, dp, ip, cp, errmes);
  } else {
    termination::status_stop(tag, "E - bad csvctp (cs/vc)", termination::prog_err_id, errmes);
    return;
  }
  if (nind > max_args) {
    termination::status_stop(tag, "E-This NIND (V3) not implemented yet", termination::prog_err_id, errmes);
    return;
  }

  // 6. Rank of the value array in storage.
  const std::int32_t pointerdim = array_sizes::qgptrdim(a.csvctp, a.csvcno, errmes);

  // 7. Long name.
  const std::string lname = header_long_name(a.csvctp, a.csvcno, a.speclname);

  // 8. Labelling of headers, and the run-wide switch of the text writers.
  const bool writse = !qgdebg::is_on(qgdebg::no_element_texts);
  qgrun1::vars().neltx = !writse;

  // 9. Argument information.
  args15 localargsetno{}, localargeltno{};
  std::int32_t localnumsstouse = t.numss;
  if (a.usearginfo) {
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      if (a.argeltno[iu] != 0) {
        if (a.argsetno[iu] < 1 || a.argeltno[iu] < 0) {
          termination::status_stop(tag, "E-Invalid input ArgSet/EltNo information", termination::prog_err_id, errmes);
          return;
        }
      } else if (a.argsetno[iu] < 1) {
        termination::status_stop(tag, "E-Invalid input ArgSetNo information", termination::prog_err_id, errmes);
        return;
      }
    }
    localargsetno = a.argsetno;
    localargeltno = a.argeltno;
    localnumsstouse = a.numsstouse;
  } else {
    localargsetno = fullargsetno;
  }

  // 10. Subset chains.
  args15 nssmap{};
  std::vector<std::int64_t> ssmpsk(max_subset_steps, 0);
  std::vector<std::int32_t> ssdecn(max_subset_steps, 0);
  parse_subsets(nind, nssmap, ssmpsk, ssdecn, a.ignorepostsimss, localnumsstouse, localargeltno, localargsetno,
                fullargsetno, errmes);

  // 11. The part written.
  region r;
  r.nind = nind;
  r.dimarray = dimarray;
  for (std::int32_t i = 0; i < nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    r.fullargsetno[iu] = fullargsetno[iu];
    r.d[iu] = std::max(at(t.ssz, fullargsetno[iu]), 1);
    if (localargeltno[iu] > 0) {
      r.s[iu] = localargeltno[iu];
      r.n[iu] = 1;
      r.wrsetno[iu] = fullargsetno[iu];
      r.wreln[iu] = localargeltno[iu];
    } else {
      r.s[iu] = 1;
      r.n[iu] = at(t.ssz, localargsetno[iu]);
      r.wrsetno[iu] = localargsetno[iu];
      r.wreln[iu] = 0;
    }
    r.wrstnm[iu] = std::string(at(t.stnam, r.wrsetno[iu]).view());
  }
  r.nssmap = nssmap;
  r.ssmpsk = ssmpsk;

  // 12. Labelling from the caller's argument information.
  krbas1_procedures::tphasetandeltinfo hsei;
  write_labels::qghasecv(a.csvctp, a.csvcno, a.usearginfo, a.argsetno, a.argeltno, hsei, errmes);

  // 14. Values.
  std::int64_t total = 1;
  for (std::int32_t i = 0; i < nind; ++i) total *= dimarray[static_cast<std::size_t>(i)];
  const flat_values f = flatten(rp, dp, ip, cp, std::max(pointerdim, 1));
  const auto enough = [&](std::size_t have, std::int64_t need) { return static_cast<std::int64_t>(have) >= need; };
  const bool stored = usesingle   ? enough(f.r.size(), total)
                      : usedouble ? enough(f.d.size(), total)
                      : useint    ? enough(f.i.size(), total)
                                  : enough(f.c.size(), total * lenstrings);
  if (total > 0 && !stored) {
    termination::status_stop(tag, "E-Storage smaller than the array", termination::prog_err_id, errmes);
    return;
  }
  r.single = usesingle ? f.r.first(static_cast<std::size_t>(std::max<std::int64_t>(total, 0))) : std::span<const float>();
  r.dbl = usedouble ? f.d.first(static_cast<std::size_t>(std::max<std::int64_t>(total, 0))) : std::span<const double>();
  r.integer = useint ? f.i.first(static_cast<std::size_t>(std::max<std::int64_t>(total, 0))) : std::span<const std::int32_t>();
  r.chars = usechar ? f.c.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(total * lenstrings, 0))) : std::string_view();
  r.lenstrings = lenstrings;
  r.typecode = a.csvctp == "vc" ? 'r' : typecode;
  r.kind = usesingle ? 's' : usedouble ? 'd' : useint ? 'i' : 'c';

  qbqgcom1::setupeladi8(errmes);
  const auto done = [&] { qbqgcom1::dealleladi8(errmes); };

  if (localwriteto == "har" || copy) {
    if (pointerdim > 9) {
      kr_output::kr_to_out("t", 0, "NIND=", std::to_string(nind));
      done();
      termination::status_stop(tag, "E-This NIND (V3) not implemented yet", termination::prog_err_id, errmes);
      return;
    }
    const auto& m6 = mvinc6::vars();
    putheaders::putv3haess_args p;
    p.unitnr = outun;
    p.header = header;
    p.copytooutarray = copy && copytooutarray;
    p.outarray = a.outarray;
    p.outarraystartpos = a.outarraystartpos;
    p.copytooutarraydbl = copy && a.copytooutarraydbl;
    p.outarraydbl = a.outarraydbl;
    p.outarraydblstartpos = a.outarraydblstartpos;
    p.copytooutintarray = copy && a.copytooutintarray;
    p.outintarray = a.outintarray;
    p.outintarraystartpos = a.outintarraystartpos;
    p.copystyle = copy ? std::string_view(copystyle) : std::string_view("nogaps");
    p.outarraydims.fill(1);
    if (copystyle != "nogaps")
      for (std::int32_t i = 0; i < nind; ++i) p.outarraydims[static_cast<std::size_t>(i)] = r.d[static_cast<std::size_t>(i)];
    p.numdims = std::max(nind, 1);
    p.dimarray = dimarray;
    p.writefromsingle = usesingle;
    p.singlearr = r.single;
    p.writefromdouble = usedouble;
    p.doublearr = r.dbl;
    p.writefromint = useint;
    p.intarr = r.integer;
    p.writefromchar = usechar;
    p.chararr = r.chars;
    p.lenstringsinmemory = lenstrings;
    p.lenstringstowrite = lenstrings;
    p.stposarray.fill(1);
    p.hmtowritearray.fill(1);
    for (std::int32_t i = 0; i < nind; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      p.stposarray[iu] = r.s[iu];
      p.hmtowritearray[iu] = r.n[iu];
    }
    p.nssmap = nssmap;
    p.ssdecn = ssdecn;
    p.ssmp = whole(m6.ssmp);
    p.ssmpst = whole(t.ssmpst);
    p.ssios = whole(t.ssios);
    p.writse = writse && !copy;
    p.hsei = &hsei;
    p.lname = lname;
    p.report = !copy && mvinc1::sim().echo1;
    putheaders::putv3haess(p, errmes);
  } else if (localwriteto == "txt" || localwriteto == "ter") {
    if (pointerdim > 9) {
      done();
      termination::status_stop(tag, "E-Not implemented for NIND>10 [text write]", termination::prog_err_id, errmes);
      return;
    }
    write_text_region(r, outun, std::string_view(name).substr(0, 12 + (a.csvctp == "vc" ? 3 : 0)), a.writetextarrayheading,
                      txoo, a.datsep, hsei, errmes);
  } else {
    if (pointerdim > 9) {
      done();
      termination::status_stop(tag, "E-Not implemented for PointerDim>9", termination::prog_err_id, errmes);
      return;
    }
    display_region(r, outun, name, errmes);
  }
  done();
}

void qgwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             termination::status_ref errmes) {
  kr_callinfo::guard g(short_tag);
  const std::string_view w = fixed_text::trim_right(writeto);
  if (w != "dsp" && w != "han" && w != "har" && w != "ter" && w != "txt") {
    termination::status_stop(short_tag, "E-Invalid WriteTo value for QGWCUVV: " + std::string(writeto),
                             termination::prog_err_id, errmes);
    return;
  }
  qgwcvva_args a;
  if (csvctp == "cs" || csvctp == "vc") {
    a.csvctp = csvctp;
  } else if (csvctp == "uc") {
    a.csvctp = "cs";
    a.writeupdatedvalues = true;
  } else {
    termination::status_stop(short_tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id,
                             errmes);
    return;
  }
  a.csvcno = csvcno;
  a.writeto = w;
  a.thiswrun = wrun;
  a.headin = headin;
  a.speclname = speclname;
  a.writetextarrayheading = writetextarrayheading;
  a.txoo = "row";
  a.datsep = ',';
  a.writereal = writereal;
  a.usearginfo = false;
  a.ignorepostsimss = false;
  a.numsstouse = qbqgcom1::vars().numss;
  qgwcvva(a, errmes);
}

}  // namespace value_writers
