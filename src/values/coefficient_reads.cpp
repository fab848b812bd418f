// Reading the values of a coefficient, or of the part of it a READ names, into
// its storage (qgrdpcu).

#include "values/coefficient_reads.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "cmdfile/argument_lists.h"
#include "har_array/echo.h"
#include "har_array/header_queries.h"
#include "har/har_setinfo.h"
#include "har_array/partial_access.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"
#include "values/check_on_read.h"
#include "values/subset_relations.h"
#include "values/value_access.h"
#include "textdata/text_arrays.h"
#include "textdata/textdata_hooks.h"

namespace coefficient_reads {

namespace {

// Turns the arguments of a READ into start positions, counts and chains of subset maps, then hands
// them to one of two readers together with a flat view of the coefficient's storage. The storage
// records are fetched first, the typed view is picked by the coefficient's type and rank, and its
// size is checked before any value is read. Header Array input goes to getv3hacess and then to the
// label check. Text input goes to rwrictxss, between the setup and the release of the element
// address table. The first reader gets the subset chains as found, while the second gets them
// already resolved.
constexpr std::string_view tag = "QGRDPCU";
// Slots shared by the chains of all arguments together, not slots per argument. ssdecn and ssmpsk
// both have this length because one running index addresses the two of them.
constexpr std::int32_t dssdecn = 60;


// Lays a view of any rank out as one run of elements, so the readers need no code per rank. A view
// without storage gives an empty span, which the size check in qgrdpcu then catches.
template <typename T, typename R>
std::span<T> flat_of(const R& view) {
  if (view.data() == nullptr) return {};
  return {view.data(), static_cast<std::size_t>(view.size())};
}

// One-dimensional views of the arrays of the given rank of the records.
template <typename T, typename P>
std::span<T> flat(const P& p, std::int32_t rank);

// Picks the view by rank from the single-precision record. A rank outside 1 to 7 falls to the
// eight-dimensional view, so the rank itself has to be tested by the caller.
template <>
std::span<float> flat<float, qgbas1::tpcsvcrpointers>(const qgbas1::tpcsvcrpointers& p, std::int32_t rank) {
  switch (rank) {
    case 1: return flat_of<float>(p.prvalues1);
    case 2: return flat_of<float>(p.prvalues2);
    case 3: return flat_of<float>(p.prvalues3);
    case 4: return flat_of<float>(p.prvalues4);
    case 5: return flat_of<float>(p.prvalues5);
    case 6: return flat_of<float>(p.prvalues6);
    case 7: return flat_of<float>(p.prvalues7);
    default: return flat_of<float>(p.prvalues8);
  }
}
template <>
std::span<double> flat<double, qgbas1::tpcsvcdpointers>(const qgbas1::tpcsvcdpointers& p, std::int32_t rank) {
  switch (rank) {
    case 1: return flat_of<double>(p.pdvalues1);
    case 2: return flat_of<double>(p.pdvalues2);
    case 3: return flat_of<double>(p.pdvalues3);
    case 4: return flat_of<double>(p.pdvalues4);
    case 5: return flat_of<double>(p.pdvalues5);
    case 6: return flat_of<double>(p.pdvalues6);
    case 7: return flat_of<double>(p.pdvalues7);
    default: return flat_of<double>(p.pdvalues8);
  }
}
template <>
std::span<std::int32_t> flat<std::int32_t, qgbas1::tpcsvcipointers>(const qgbas1::tpcsvcipointers& p,
                                                                      std::int32_t rank) {
  switch (rank) {
    case 1: return flat_of<std::int32_t>(p.pivalues1);
    case 2: return flat_of<std::int32_t>(p.pivalues2);
    case 3: return flat_of<std::int32_t>(p.pivalues3);
    case 4: return flat_of<std::int32_t>(p.pivalues4);
    case 5: return flat_of<std::int32_t>(p.pivalues5);
    case 6: return flat_of<std::int32_t>(p.pivalues6);
    case 7: return flat_of<std::int32_t>(p.pivalues7);
    default: return flat_of<std::int32_t>(p.pivalues8);
  }
}

}  // namespace


// Both file types share the steps up to the storage check, and each then has its own branch. Every
// stop is followed by a return, so nothing further is touched if status_stop hands control back
// through errmes.
void qgrdpcu(std::int32_t readunit, char filetype, std::string_view header, std::string_view actp, std::int32_t csno,
             const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, krrun::field_ref txoo,
             termination::status_ref errmes) {
  using table_store::at;
  auto& t = qbqgcom1::vars();
  auto& hooks = tables_hooks::hooks();
  // Cleared first because the Header Array branch never sets it; a layout comes back from the text
  // branch alone.
  txoo.set("");
  if (filetype != 'h' && filetype != 't') {
    termination::status_stop(tag, std::string("E-Unexpected FileType: ") + filetype, termination::prog_err_id, errmes);
    return;
  }

  // Storage.
  qgbas1::tpcsvcrpointers rp;
  qgbas1::tpcsvcdpointers dp;
  qgbas1::tpcsvcipointers ip;
  qgbas1::tpcscpointers cp;
  if (actp == "cs") {
    // Values may not have storage yet, so it is made before the record of views is fetched. For
    // "uc" no allocation is done here.
    if (!at(t.csisallocated, csno)) tables_hooks::call(hooks.qgal1cv2, "qgal1cv2", true, true, csno, errmes);
    tables_hooks::call(hooks.qgctp, "qgctp", csno, rp, dp, ip, cp, errmes);
  } else if (actp == "uc") {
    value_access::qgutp4(csno, rp, dp, ip, cp, errmes);
  } else {
    termination::status_stop(tag, "E-Unexpected ACTP: " + std::string(actp), termination::prog_err_id, errmes);
    return;
  }
  // The rank is asked for under "cs" in both cases, so the update array is picked out by the same
  // rank as the coefficient's own values.
  const std::int32_t pointerdim = array_sizes::qgptrdim("cs", csno, errmes);

  const std::int32_t nind = at(t.csnind, csno);
  // Tested before the loops below because rdargsetno and rdargeltno have seven entries and are
  // indexed by argument number.
  if (nind > 7) {
    termination::status_stop(tag, "E-MMCSARG too small", termination::prog_err_id, errmes);
    return;
  }
  const bool ignorepostsimss = !doingpostsim;

  std::array<std::int32_t, 15> fullargsetno{};
  // csstnp gives the 1-based place in csstn of the first argument's set. With csstnp 21, the sets
  // of arguments 1 to 3 are entries 21, 22 and 23.
  for (std::int32_t j = 1; j <= nind; ++j) fullargsetno[static_cast<std::size_t>(j - 1)] = at(table::vars().csstn, at(t.csstnp, csno) + j - 1);

  auto stposarray = partial_access::ones15();
  auto hmtoreadarray = partial_access::ones15();
  auto dimarray = partial_access::ones15();
  std::array<std::int32_t, 15> nssmap{};
  std::vector<std::int32_t> ssdecn(dssdecn, 0);
  std::int32_t ssdcsk = 0;
  static const std::vector<std::int32_t> empty_i;
  const std::span<const std::int32_t> ssltsn = t.ssltsn ? std::span<const std::int32_t>(*t.ssltsn) : empty_i;
  const std::span<const std::int32_t> ssbgsn = t.ssbgsn ? std::span<const std::int32_t>(*t.ssbgsn) : empty_i;

  for (std::int32_t j = 1; j <= nind; ++j) {
    const auto ju = static_cast<std::size_t>(j - 1);
    // An argument that names one element reads a single position, and that position already counts
    // within the declared set. It needs no chain, so its nssmap entry stays 0 and it takes no slot
    // in ssdecn.
    if (rdargeltno[ju] != 0) {
      stposarray[ju] = rdargeltno[ju];
      hmtoreadarray[ju] = 1;
      continue;
    }
    const std::int32_t named = rdargsetno[ju];
    stposarray[ju] = 1;
    hmtoreadarray[ju] = at(t.ssz, named);
    bool answer = false;
    std::int32_t level = 0;
    // The chain from the named set up to the declared set may pass through
    // several declared subsets (a subset of a subset).
    subset_relations::qbsmis(named, fullargsetno[ju], ignorepostsimss, t.mmnss, t.numss, ssltsn, ssbgsn, answer,
                             level, dssdecn, subset_relations::chain_caller, ssdcsk, ssdecn, errmes);
    // Without a chain to the declared set there is no way to place the values, so the two sets are
    // printed and the run stops.
    if (!answer) {
      const std::int32_t full = fullargsetno[ju];
      kr_output::kr_to_out("t", 0, "RDArgSetNo set is \"", std::string(at(t.stnam, named).trimmed()), "\" ",
                           std::to_string(named), ", CS set is \"", std::string(at(t.stnam, full).trimmed()), "\" ",
                           std::to_string(full));
      termination::status_stop(tag, "E-Expect subset", termination::prog_err_id, errmes);
      return;
    }
    // Moves past this argument's chain so that the next one is stored behind it. If argument 1 has
    // level 2, argument 2 names an element and argument 3 has level 1, slots 0 and 1 belong to
    // argument 1 and slot 2 to argument 3.
    ssdcsk += level;
    // The size is the number of maps in the chain and the sign tells the kind of the named set:
    // type 'n' gives 2 for a chain of two, other types give -2. Code that walks the chains must
    // therefore take the absolute value for the count.
    nssmap[ju] = at(t.sttp, named) == 'n' ? level : -level;
  }

  const std::int32_t mmncs = t.mmncs;
  std::int64_t total = 1;
  for (std::int32_t j = 1; j <= nind; ++j) {
    // csdim holds all first dimensions, then all second ones, with mmncs entries for each. For
    // mmncs 100, coefficient 5 and argument 3 the entry is 2 * 100 + 5 = 205.
    dimarray[static_cast<std::size_t>(j - 1)] = at(t.csdim, static_cast<std::int64_t>(j - 1) * mmncs + csno);
    total *= dimarray[static_cast<std::size_t>(j - 1)];
  }
  const char cstp = at(t.cstp, csno);
  const bool usedoublec = qgbas1::vars().usedoublec;
  const bool readintosingle = cstp == 'r' && !usedoublec;
  const bool readintodouble = cstp == 'r' && usedoublec;
  const bool readintoint = cstp == 'i';
  const bool readintochar = cstp == 's';
  // After this test exactly one of the four flags is true, so just one of the spans below is
  // filled.
  if (!readintosingle && !readintodouble && !readintoint && !readintochar) {
    termination::status_stop(tag, "E-What is happening here?", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t lenstrings = readintochar ? at(t.cschlen, csno) : 0;

  std::span<float> single;
  std::span<double> dbl;
  std::span<std::int32_t> integer;
  std::span<char> chars;
  // The storage must hold the whole coefficient.
  const auto fits = [&](auto whole, std::int64_t n) {
    // Cuts the view to the n elements in use, or gives an empty span if it is too short. A short
    // view thus looks the same as missing storage in the check that follows.
    return static_cast<std::int64_t>(whole.size()) >= n ? whole.first(static_cast<std::size_t>(n)) : decltype(whole){};
  };
  if (readintosingle) single = fits(flat<float>(rp, pointerdim), total);
  if (readintodouble) dbl = fits(flat<double>(dp, pointerdim), total);
  if (readintoint) integer = fits(flat<std::int32_t>(ip, pointerdim), total);
  if (readintochar) {
    // Strings are counted in characters: 10 strings of length 12 need 120. They are taken from the
    // one-dimensional record whatever the rank.
    chars = fits(std::span<char>(cp.pcvalues1.data(), static_cast<std::size_t>(cp.pcvalues1.size())), total * lenstrings);
  }
  // Only the span for the coefficient's type can be filled, so all four being empty means that its
  // storage is absent or too small. A coefficient with an empty dimension has total 0 and passes.
  if (total > 0 && single.empty() && dbl.empty() && integer.empty() && chars.empty()) {
    termination::status_stop(tag, "E-Coefficient storage smaller than its size", termination::prog_err_id, errmes);
    return;
  }

  auto& m6 = mvinc6::vars();
  static const std::vector<std::int64_t> empty_l;
  if (filetype == 'h') {
    if (pointerdim < 1 || pointerdim > 8) {
      termination::status_stop(tag, "E-Expect NIND at most 7", termination::prog_err_id, errmes);
      return;
    }
    partial_access::read_request q;
    q.readunit = readunit;
    q.header = header;
    q.dimarray = dimarray;
    q.readintosingle = readintosingle;
    q.singlearr = single;
    q.readintodouble = readintodouble;
    q.doublearr = dbl;
    q.readintoint = readintoint;
    q.intarr = integer;
    q.readintochar = readintochar && pointerdim == 1;
    q.chararr = chars;
    q.lenstringsinmemory = lenstrings;
    q.lenstringstoread = lenstrings;
    q.stposarray = stposarray;
    q.hmtoreadarray = hmtoreadarray;
    q.report = report;
    // With every check off the check looks at neither record.
    const bool checking = check_on_read::any_check(chstel);
    q.labels = checking;
    partial_access::subset_chains ch;
    // The chains go over as set numbers with their signed counts, along with the tables needed to
    // follow them. A table that does not exist is passed as an empty span.
    ch.nssmap = nssmap;
    ch.ssdecn = ssdecn;
    ch.ssmp = m6.ssmp ? std::span<const std::int64_t>(*m6.ssmp) : empty_l;
    ch.ssmpst = t.ssmpst ? std::span<const std::int64_t>(*t.ssmpst) : empty_l;
    ch.ssios = t.ssios ? std::span<const std::int64_t>(*t.ssios) : empty_l;
    std::string thislongname(1024, ' ');
    std::int32_t numdimonfile = 0;
    krbas1_procedures::tphasetandeltinfo info;
    krbas1_procedures::tphabasicinfo basic;
    partial_access::read_results out{thislongname, numdimonfile, info, basic};
    partial_access::getv3hacess(q, ch, out, errmes);
    // The array layer fills the labelling when a check looks at it; with
    // every check off the check returns at once.
    // The check compares the header's arguments with the positions read along
    // each of them: the header's own sizes (the whole header is read). The
    // counts of the coefficient's arguments would pair a header dimension
    // with the wrong argument when one side has a dimension of extent 1 that
    // the other lacks.
    std::array<std::int64_t, 7> rssz{};
    // A header with sizes 4, 5 and 2 gives 4, 5, 2, 1, 1, 1, 1.
    for (std::size_t j = 0; j < 7; ++j)
      rssz[j] = static_cast<std::int32_t>(j) < basic.numdims ? basic.sizearrayi8[j] : 1;
    // Not looked at afterwards: a fatal mismatch has stopped the run within the check, and after a
    // warning the values stay as read.
    bool ok = true;
    check_on_read::qgcse(chstel, header, csno, rdargsetno, rdargeltno, rssz, info, basic, ok, errmes);
    return;
  }

  // Text file or terminal.
  mvinc3::vars().mmeli8 = mvinc3::vars().mmel;
  qbqgcom1::setupeladi8(errmes);
  std::int32_t totalmaps = 0;
  for (std::size_t j = 0; j < 7; ++j) totalmaps += std::abs(nssmap[j]);
  // Keeps the running index k below inside both ssdecn and ssmpsk.
  if (totalmaps > dssdecn) {
    kr_output::kr_to_out("t", 0, "DimSSMPSK=", std::to_string(dssdecn), ", Number of subset maps is ",
                         std::to_string(totalmaps));
    qbqgcom1::dealleladi8(errmes);
    termination::status_stop(tag, "E-DimSSMPSK in QGRDPCU is too small", termination::prog_err_id, errmes);
    return;
  }
  std::vector<std::int64_t> ssmpsk(dssdecn, 0);
  std::int32_t k = 0;
  for (std::size_t j = 0; j < 7; ++j) {
    // m starts again for each argument but k does not, which follows the order in which the chains
    // were stored above.
    for (std::int32_t m = 0; m < std::abs(nssmap[j]); ++m, ++k) {
      const std::int32_t s = ssdecn[static_cast<std::size_t>(k)];
      // A negative count keeps the set number itself. A positive one becomes the number of map
      // entries that lie before this subset's map, so a start of 41 is passed as 40.
      ssmpsk[static_cast<std::size_t>(k)] = nssmap[j] < 0 ? s : at(t.ssmpst, s) - 1;
    }
  }
  if (readintochar && pointerdim != 1) {
    qbqgcom1::dealleladi8(errmes);
    termination::status_stop(tag, "E-Expect PointerDim=1 when are reading into char", termination::prog_err_id, errmes);
    return;
  }
  if (pointerdim < 1 || pointerdim > 10) {
    qbqgcom1::dealleladi8(errmes);
    termination::status_stop(tag, "E-Not implemented for NIND>10 [text case]", termination::prog_err_id, errmes);
    return;
  }
  bool ok = false;
  textdata::text_array a;
  a.acttp = "r";
  a.actun = readunit;
  a.knosz = true;
  a.fixdim = false;
  a.csdim = nind;
  a.dimarray = dimarray;
  a.stposarray = stposarray;
  a.usesinglearray = readintosingle;
  a.sizesinglearray = static_cast<std::int64_t>(single.size());
  a.singlearray = single;
  a.usedoublearray = readintodouble;
  a.sizedoublearray = static_cast<std::int64_t>(dbl.size());
  a.doublearray = dbl;
  a.useintarray = readintoint;
  a.sizeintarray = static_cast<std::int64_t>(integer.size());
  a.intarray = integer;
  a.usechararray = readintochar;
  a.sizechararray = static_cast<std::int64_t>(chars.size());
  a.chararray = chars;
  // lenstrings is 0 for numeric coefficients, and the text reader is then given a length of 1
  // instead.
  a.lenstringsinmemory = std::max(lenstrings, 1);
  a.charstpos = 1;
  a.lenstringstoreadorwrite = std::max(lenstrings, 1);
  a.hmtoreadorwritearray = hmtoreadarray;
  a.dftopt = "";
  a.datsep = ",";
  a.solnfl = false;
  a.mcprow = 0;
  a.neltx = false;
  a.usesei = false;
  a.csname = "";
  a.sets.stnm = t.stnam ? std::span<const fixed_text::text<12>>(*t.stnam) : std::span<const fixed_text::text<12>>();
  a.sets.stelst = t.stelst ? std::span<const char>(*t.stelst) : std::span<const char>();
  // Views the table made by setupeladi8, so that table may be released only after rwrictxss has
  // returned.
  a.sets.elad = t.eladi8 ? std::span<const std::int64_t>(*t.eladi8) : std::span<const std::int64_t>();
  const auto& m3 = mvinc3::vars();
  a.sets.stel = m3.stel ? std::span<const fixed_text::text<12>>(*m3.stel) : std::span<const fixed_text::text<12>>();
  a.lenstringsinstel = 12;
  a.report = report;
  a.wrhdln = false;
  textdata::subset_maps maps;
  maps.nssmap = nssmap;
  maps.mxmpsk = dssdecn;
  maps.ssmpsk = ssmpsk;
  rwrictxss(a, maps, ok, errmes);
  // Copied before the result is tested, so the caller's field is set even when the read failed.
  txoo.set(a.dftopt);
  if (!ok) {
    qbqgcom1::dealleladi8(errmes);
    termination::status_stop(tag, "E-Error from RWRI[C]TXSS", termination::user_err_id, errmes);
    return;
  }
  qbqgcom1::dealleladi8(errmes);
}

}  // namespace coefficient_reads
