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

// Writes the values of one coefficient or variable, whole or in part, to a Header Array file, a
// text file, the terminal, the Display file or a caller's array. qgwcuvv checks a simple request
// and turns it into the full argument record of qgwcvva. There one value_write record passes
// through steps in a fixed order: destination, entry and storage pointers, rank, argument sets,
// subset chains, region, labels, values and finally output. A step that returns false has already
// reported its stop, and qgwcvva then goes no further. Entry, set and element numbers count from
// 1, while the local arrays count arguments from 0.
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
  // A kind of storage that is not in use has a null pointer and becomes an empty span, which
  // attach_values can then compare by size alone.
  if (v.data() == nullptr) return {};
  return {v.data(), static_cast<std::size_t>(v.size())};
}

flat_values flatten(const qgbas1::tpcsvcrpointers& rp, const qgbas1::tpcsvcdpointers& dp,
                    const qgbas1::tpcsvcipointers& ip, const qgbas1::tpcscpointers& cp, std::int32_t pointerdim) {
  arrays::array_view<float, 1> r;
  arrays::array_view<double, 1> d;
  arrays::array_view<std::int32_t, 1> i;
  // The three numeric kinds are brought to one dimension according to pointerdim. Characters take
  // no part in this call and are picked up below from pcvalues1 whatever the rank.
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
  // A blank special name asks for the default name, "%none%" gives an empty one, and other text is
  // used as it stands up to 1024 characters.
  if (fixed_text::trim_right(speclname).empty()) {
    if (csvctp == "cs") return at(t.csnam, csvcno).str();
    // A variable: "qo #Output#".
    std::string s = std::string(at(t.vcnam, csvcno).trimmed()) + " #" + at(t.vclb, csvcno).str();
    // The label's trailing blanks are dropped before the closing "#", so that it follows the last
    // letter directly.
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
  // Zero steps means that the argument needs no map. This stays the result for a fixed element and
  // for an argument that ranges over its declared set itself.
  nssmap.fill(0);
  // Number of entries of ssdecn used so far. The chains lie end to end in argument order: with 2
  // steps for argument 1 and 1 step for argument 3, they fill ssdecn[0..1] and ssdecn[2], and
  // count ends at 3.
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
    // The size is the number of steps and the sign tells how ssmpsk is to be read. A small set of
    // type 'n' gives a positive number, another type a negative one, so two steps are stored as 2
    // or -2.
    nssmap[iu] = at(t.sttp, small) == 'n' ? level : -level;
    count += level;
  }
  // k runs on across the arguments and is not reset, matching the end-to-end layout of ssdecn
  // built above. Skipped arguments have zero steps and do not advance it.
  std::size_t k = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t steps = nssmap[static_cast<std::size_t>(i)];
    for (std::int32_t m = 0; m < std::abs(steps); ++m, ++k) {
      if (k >= ssmpsk.size() || k >= ssdecn.size()) {
        termination::status_stop(subsets_tag, "E-Too many subset steps", termination::prog_err_id, errmes);
        return;
      }
      const std::int32_t s = ssdecn[k];
      // For positive steps the entry is the offset just before the map's first element, so a map
      // start of 41 is stored as 40. For negative steps it is the subset declaration number
      // itself.
      ssmpsk[k] = steps > 0 ? at(t.ssmpst, s) - 1 : s;
    }
  }
}

namespace {

// Where the values go: the destination code as settled, the text layout,
// the unit, the header name and the kind of copy.
struct destination {
  std::string writeto;
  std::string txoo;
  std::int32_t outun = 0;
  std::string header;
  // copytooutarray means the single-precision array and is set only when neither the double nor
  // the integer target was asked for.
  bool copy = false, copytooutarray = false;
  std::string copystyle;
};

// One write of qgwcvva: the coefficient or variable, the part of it written,
// its subset chains, its labels and its values.
struct value_write {
  // Held by reference, so the caller's arguments must outlive the record. It is a local of qgwcvva
  // and ends with that call.
  const qgwcvva_args& a;
  termination::status_ref errmes;
  destination dest;
  std::int32_t nind = 0;
  args15 fullargsetno{};
  // Starts as all ones so that dimensions beyond nind leave the element count unchanged, and an
  // entry without arguments counts as one value.
  std::array<std::int64_t, max_args> dimarray = [] {
    std::array<std::int64_t, max_args> d{};
    d.fill(1);
    return d;
  }();
  std::string name;
  char typecode = 'r';
  std::int32_t lenstrings = 0;
  bool usesingle = false, usedouble = false, useint = false, usechar = false;
  qgbas1::tpcsvcrpointers rp;
  qgbas1::tpcsvcdpointers dp;
  qgbas1::tpcsvcipointers ip;
  qgbas1::tpcscpointers cp;
  // Rank of the array as stored, which can differ from nind. It steers the flattening and the
  // limit checks in serve_destination.
  std::int32_t pointerdim = 0;
  std::string lname;
  bool writse = false;
  args15 localargsetno{}, localargeltno{};
  std::int32_t localnumsstouse = 0;
  args15 nssmap{};
  // Sized once to the largest number of steps. parse_subsets uses the sizes of both vectors as its
  // bounds, and the region keeps a view of ssmpsk, so neither may be resized afterwards.
  std::vector<std::int64_t> ssmpsk = std::vector<std::int64_t>(max_subset_steps, 0);
  std::vector<std::int32_t> ssdecn = std::vector<std::int32_t>(max_subset_steps, 0);
  region r;
  krbas1_procedures::tphasetandeltinfo hsei;
};

// 1-2. The destination; false when the run was stopped.
bool choose_destination(const qgwcvva_args& a, destination& d, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  d.writeto = std::string(fixed_text::trim_right(a.writeto));
  d.txoo = std::string(a.txoo.substr(0, std::min<std::size_t>(a.txoo.size(), 3)));
  d.outun = a.thiswrun;
  // The double and integer targets make sense only for a copy into an array, so any other
  // destination is refused before the entry is looked at.
  if ((a.copytooutarraydbl || a.copytooutintarray) && d.writeto != "arr-gaps" && d.writeto != "arr-nogaps") {
    termination::status_stop(tag, "E-Unexpected LocalWriteTo for copying to DBL: " + fixed_text::pad(d.writeto, 10),
                             termination::prog_err_id, errmes);
    return false;
  }
  // The number is not validated until coefficient runs, so it is range-checked here before the
  // type table is read.
  const bool is_char_cs = a.csvctp == "cs" && a.csvcno >= 1 && a.csvcno <= t.numcs && at(t.cstp, a.csvcno) == 's';
  if (d.writeto == "arr-gaps" || d.writeto == "arr-nogaps") {
    d.copy = true;
    d.copystyle = d.writeto == "arr-gaps" ? "gaps" : "nogaps";
    d.copytooutarray = !a.copytooutarraydbl && !a.copytooutintarray;
    // The compact copy is accepted only with explicit argument information from the caller.
    if (d.copystyle == "nogaps" && !a.usearginfo) {
      termination::status_stop(tag, "E-Expect UseArgInfo true in arr-nogaps case", termination::prog_err_id, errmes);
      return false;
    }
  } else if (d.writeto == "dsp") {
    // A character coefficient cannot be shown as a matrix.
    if (is_char_cs) {
      // The text goes to the same unit that was meant for the display, since outun is left as set
      // above.
      d.writeto = "txt";
      d.txoo = "row";
    }
  } else if (d.writeto == "han" || d.writeto == "har") {
    d.writeto = "har";
    d.header = std::string(a.headin);
  } else if (d.writeto == "ter") {
    d.outun = 0;
  } else if (d.writeto != "txt") {
    termination::status_stop(tag, "E-Invalid WriteTo value:" + std::string(a.writeto), termination::user_err_id,
                             errmes);
    return false;
  }
  return true;
}

// The number of arguments of entry no, the declared set of each (from the
// position stnp(no) of the argument-set list stn) and its size: the stored
// dimension for the first seven (dim, mmn entries a dimension), the set's
// size beyond.
template <typename SetList, typename Starts, typename Dims>
void declared_arguments(value_write& w, std::int32_t nind, const SetList& stn, const Starts& stnp, const Dims& dim,
                        std::int32_t mmn, std::int32_t no) {
  const auto& t = qbqgcom1::vars();
  w.nind = nind;
  // The loop stops at max_args to stay within the arrays, while w.nind keeps the full number so
  // that qgwcvva can refuse the entry afterwards.
  for (std::int32_t i = 0; i < std::min(w.nind, max_args); ++i) {
    const auto iu = static_cast<std::size_t>(i);
    w.fullargsetno[iu] = at(stn, at(stnp, no) + i);
    // The dimension table holds one block of mmn entries per argument. With mmn 100 and entry 7,
    // argument 1 is read at position 7 and argument 2 at 107.
    w.dimarray[iu] = i < 7 ? at(dim, static_cast<std::int64_t>(i) * mmn + no) : at(t.ssz, w.fullargsetno[iu]);
  }
}

// 3. A coefficient: its arguments, sizes, name, kind of storage and values
// (current or updated); false when the run was stopped.
bool coefficient(value_write& w) {
  const auto& a = w.a;
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  const auto& ps = psimmod1::vars();
  const std::int32_t cs = a.csvcno;
  if (a.writeupdatedvalues) {
    // An out-of-range number skips these three checks, which would read the tables with it, and is
    // reported by the range test that follows them.
    if (cs >= 1 && cs <= t.numcs) {
      if (at(t.cspostsim, cs) != 'n') {
        termination::status_stop(tag, "E-Write for updated postsim /= n", termination::prog_err_id, w.errmes);
        return false;
      }
      if (at(t.csiufm, cs) != 'y') {
        termination::status_stop(tag, "E-Write for updated without formula", termination::prog_err_id, w.errmes);
        return false;
      }
      if (at(t.cstp, cs) != 'r') {
        termination::status_stop(tag, "E-Write for updated not real", termination::prog_err_id, w.errmes);
        return false;
      }
    }
  }
  if (cs < 1 || cs > t.numcs) {
    termination::status_stop(tag, "E - csno out of range", termination::prog_err_id, w.errmes);
    return false;
  }
  declared_arguments(w, at(t.csnind, cs), tb.csstn, t.csstnp, t.csdim, t.mmncs, cs);
  w.name = fixed_text::pad(at(t.csnam, cs).view(), 40);
  w.typecode = at(t.cstp, cs);
  if (w.typecode == 'r') (qgbas1::vars().usedoublec ? w.usedouble : w.usesingle) = true;
  else if (w.typecode == 'i') w.useint = true;
  else if (w.typecode == 's') w.usechar = true;
  if (w.usechar) w.lenstrings = at(t.cschlen, cs);
  // Integer values may go into a real array only when the caller sets writereal, and characters
  // never may. A copy into the integer array is not covered by this test.
  const bool copies_to_real = w.dest.copy && (w.dest.copytooutarray || a.copytooutarraydbl);
  if (copies_to_real && ((w.useint && !a.writereal) || w.usechar)) {
    termination::status_stop(tag, "E-Cannot copy to out array in integer case here", termination::prog_err_id,
                             w.errmes);
    return false;
  }
  // During postsim passes 2 and 3 even a request for updated values reads through qgctp. Outside
  // them, updated values come from qgutp4, which is reached only for real coefficients.
  if (ps.postsimpass2 || ps.postsimpass3 || !a.writeupdatedvalues) {
    tables_hooks::call(tables_hooks::hooks().qgctp, "qgctp", cs, w.rp, w.dp, w.ip, w.cp, w.errmes);
  } else {
    if (w.typecode != 'r') {
      termination::status_stop(tag, "E-Expect CSTP real here", termination::prog_err_id, w.errmes);
      return false;
    }
    value_access::qgutp4(cs, w.rp, w.dp, w.ip, w.cp, w.errmes);
  }
  return true;
}

// 4. A variable: its arguments, sizes, name and values; false when the run
// was stopped.
bool variable(value_write& w) {
  const auto& a = w.a;
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  const std::int32_t vc = a.csvcno;
  if (a.writeupdatedvalues) {
    termination::status_stop(tag, "E-Impossible write for variable and update", termination::prog_err_id, w.errmes);
    return false;
  }
  if (vc < 1 || vc > t.numvc) {
    termination::status_stop(tag, "E - vcno out of range", termination::prog_err_id, w.errmes);
    return false;
  }
  const char st = at(t.vcstat, vc);
  // Only the states 'c', 'b' and 'B' are accepted as having values to write. This is a user error,
  // unlike the range stop above, because the request itself names such a variable.
  if (st != 'c' && st != 'b' && st != 'B') {
    kr_output::kr_to_out("t", 0, " Variable ", std::string(at(t.vcnam, vc).trimmed()), " number ", std::to_string(vc),
                         " has been subbed out or omitted\\\\n    so cannot write its values.");
    termination::status_stop(tag, "E-Cannot write subbed out variable", termination::user_err_id, w.errmes);
    return false;
  }
  declared_arguments(w, at(t.vcnind, vc), tb.vcstn, t.vcstnp, t.vcdim, t.mmnvc, vc);
  w.name = fixed_text::pad(at(t.vcnam, vc).view(), 40);
  (qgbas1::vars().usedoublev ? w.usedouble : w.usesingle) = true;
  // typecode keeps its default 'r' and lenstrings stays 0, as variables are real here. Only the
  // precision differs, chosen by usedoublev.
  tables_hooks::call(tables_hooks::hooks().qgvtp, "qgvtp", vc, w.rp, w.dp, w.ip, w.cp, w.errmes);
  return true;
}

// 9. The sets and elements written: the caller's, checked, or the declared
// sets whole; false when the run was stopped.
bool argument_information(value_write& w) {
  const auto& a = w.a;
  w.localnumsstouse = qbqgcom1::vars().numss;
  if (!a.usearginfo) {
    // With the declared sets on both sides, parse_subsets finds every ranging argument equal to
    // its full set and leaves all step counts at zero.
    w.localargsetno = w.fullargsetno;
    return true;
  }
  for (std::int32_t i = 0; i < w.nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    // A nonzero element number fixes the argument and must be positive; zero means that the
    // argument ranges over its set. In both cases a valid set number is required.
    if (a.argeltno[iu] != 0) {
      if (a.argsetno[iu] < 1 || a.argeltno[iu] < 0) {
        termination::status_stop(tag, "E-Invalid input ArgSet/EltNo information", termination::prog_err_id, w.errmes);
        return false;
      }
    } else if (a.argsetno[iu] < 1) {
      termination::status_stop(tag, "E-Invalid input ArgSetNo information", termination::prog_err_id, w.errmes);
      return false;
    }
  }
  w.localargsetno = a.argsetno;
  w.localargeltno = a.argeltno;
  // The caller may limit how many subset declarations the chain search uses; without argument
  // information the full count numss applies.
  w.localnumsstouse = a.numsstouse;
  return true;
}

// 11. The part written, argument by argument.
void part_written(value_write& w) {
  const auto& t = qbqgcom1::vars();
  region& r = w.r;
  r.nind = w.nind;
  r.dimarray = w.dimarray;
  for (std::int32_t i = 0; i < w.nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    r.fullargsetno[iu] = w.fullargsetno[iu];
    // This size is raised to at least 1, whereas the count n below may be 0 when the set ranged
    // over is empty.
    r.d[iu] = std::max(at(t.ssz, w.fullargsetno[iu]), 1);
    // For a declared set of 10 elements, fixing element 4 gives start 4 and count 1, labelled by
    // the declared set. Ranging over a subset of 3 gives start 1 and count 3, with positions
    // counted in the subset and carried to the big array by the maps.
    if (w.localargeltno[iu] > 0) {
      r.s[iu] = w.localargeltno[iu];
      r.n[iu] = 1;
      r.wrsetno[iu] = w.fullargsetno[iu];
      r.wreln[iu] = w.localargeltno[iu];
    } else {
      r.s[iu] = 1;
      r.n[iu] = at(t.ssz, w.localargsetno[iu]);
      r.wrsetno[iu] = w.localargsetno[iu];
      r.wreln[iu] = 0;
    }
    r.wrstnm[iu] = std::string(at(t.stnam, r.wrsetno[iu]).view());
  }
  r.nssmap = w.nssmap;
  // A view, not a copy: the region is valid only while this value_write lives. The chains must
  // already be parsed, since the step counts are taken over here too.
  r.ssmpsk = w.ssmpsk;
}

// 14. The values as one vector of the kind in use; false when the run was
// stopped.
bool attach_values(value_write& w) {
  std::int64_t total = 1;
  // The count covers the whole declared array, not just the part written, because starts and maps
  // refer to positions in the full storage.
  for (std::int32_t i = 0; i < w.nind; ++i) total *= w.dimarray[static_cast<std::size_t>(i)];
  // An entry without arguments may have rank 0, so at least 1 is passed for the flattening.
  const flat_values f = flatten(w.rp, w.dp, w.ip, w.cp, std::max(w.pointerdim, 1));
  const auto enough = [&](std::size_t have, std::int64_t need) { return static_cast<std::int64_t>(have) >= need; };
  // Character storage is measured in characters: a 3 by 4 array of strings of length 12 needs 144
  // of them, the numeric kinds just 12 values.
  const bool stored = w.usesingle   ? enough(f.r.size(), total)
                      : w.usedouble ? enough(f.d.size(), total)
                      : w.useint    ? enough(f.i.size(), total)
                                    : enough(f.c.size(), total * w.lenstrings);
  // An array with an empty dimension has a total of 0 and passes without storage; the views taken
  // below are then empty.
  if (total > 0 && !stored) {
    termination::status_stop(tag, "E-Storage smaller than the array", termination::prog_err_id, w.errmes);
    return false;
  }
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(total, 0));
  region& r = w.r;
  r.single = w.usesingle ? f.r.first(count) : std::span<const float>();
  r.dbl = w.usedouble ? f.d.first(count) : std::span<const double>();
  r.integer = w.useint ? f.i.first(count) : std::span<const std::int32_t>();
  r.chars = w.usechar ? f.c.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(total * w.lenstrings, 0)))
                      : std::string_view();
  r.lenstrings = w.lenstrings;
  r.typecode = w.a.csvctp == "vc" ? 'r' : w.typecode;
  r.kind = w.usesingle ? 's' : w.usedouble ? 'd' : w.useint ? 'i' : 'c';
  return true;
}

// 14. A Header Array header, or the copy into the caller's array.
void header_or_copy(const value_write& w, termination::status_ref errmes) {
  const auto& a = w.a;
  const auto& d = w.dest;
  const auto& t = qbqgcom1::vars();
  const auto& m6 = mvinc6::vars();
  putheaders::putv3haess_args p;
  p.unitnr = d.outun;
  p.header = d.header;
  p.copytooutarray = d.copy && d.copytooutarray;
  p.outarray = a.outarray;
  p.outarraystartpos = a.outarraystartpos;
  p.copytooutarraydbl = d.copy && a.copytooutarraydbl;
  p.outarraydbl = a.outarraydbl;
  p.outarraydblstartpos = a.outarraydblstartpos;
  p.copytooutintarray = d.copy && a.copytooutintarray;
  p.outintarray = a.outintarray;
  p.outintarraystartpos = a.outintarraystartpos;
  p.copystyle = d.copy ? std::string_view(d.copystyle) : std::string_view("nogaps");
  p.outarraydims.fill(1);
  // Only the compact copy leaves the output dimensions at 1. With "gaps" they are the sizes of the
  // declared sets, so each value keeps the place it has in the full array.
  if (d.copystyle != "nogaps")
    for (std::int32_t i = 0; i < w.nind; ++i) p.outarraydims[static_cast<std::size_t>(i)] = w.r.d[static_cast<std::size_t>(i)];
  p.numdims = std::max(w.nind, 1);
  p.dimarray = w.dimarray;
  p.writefromsingle = w.usesingle;
  p.singlearr = w.r.single;
  p.writefromdouble = w.usedouble;
  p.doublearr = w.r.dbl;
  p.writefromint = w.useint;
  p.intarr = w.r.integer;
  p.writefromchar = w.usechar;
  p.chararr = w.r.chars;
  p.lenstringsinmemory = w.lenstrings;
  p.lenstringstowrite = w.lenstrings;
  p.stposarray.fill(1);
  p.hmtowritearray.fill(1);
  for (std::int32_t i = 0; i < w.nind; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    p.stposarray[iu] = w.r.s[iu];
    p.hmtowritearray[iu] = w.r.n[iu];
  }
  p.nssmap = w.nssmap;
  p.ssdecn = w.ssdecn;
  p.ssmp = whole(m6.ssmp);
  p.ssmpst = whole(t.ssmpst);
  p.ssios = whole(t.ssios);
  // Labels and the echo report belong to a file header, so both are switched off for a copy into
  // memory.
  p.writse = w.writse && !d.copy;
  p.hsei = &w.hsei;
  p.lname = w.lname;
  p.report = !d.copy && mvinc1::sim().echo1;
  putheaders::putv3haess(p, errmes);
}

// 14. The values to their destination, the element start table set up
// around them.
void serve_destination(value_write& w) {
  const auto& a = w.a;
  const auto& d = w.dest;
  qbqgcom1::setupeladi8(w.errmes);
  // Each way out has to release the start table set up above, so the early stops call this before
  // they report.
  const auto done = [&] { qbqgcom1::dealleladi8(w.errmes); };
  if (d.writeto == "har" || d.copy) {
    if (w.pointerdim > 9) {
      kr_output::kr_to_out("t", 0, "NIND=", std::to_string(w.nind));
      done();
      termination::status_stop(tag, "E-This NIND (V3) not implemented yet", termination::prog_err_id, w.errmes);
      return;
    }
    header_or_copy(w, w.errmes);
  } else if (d.writeto == "txt" || d.writeto == "ter") {
    if (w.pointerdim > 9) {
      done();
      termination::status_stop(tag, "E-Not implemented for NIND>10 [text write]", termination::prog_err_id, w.errmes);
      return;
    }
    // The name was padded to 40 characters; the text path uses the first 12 for a coefficient and
    // the first 15 for a variable.
    write_text_region(w.r, d.outun, std::string_view(w.name).substr(0, 12 + (a.csvctp == "vc" ? 3 : 0)),
                      a.writetextarrayheading, d.txoo, a.datsep, w.hsei, w.errmes);
  } else {
    if (w.pointerdim > 9) {
      done();
      termination::status_stop(tag, "E-Not implemented for PointerDim>9", termination::prog_err_id, w.errmes);
      return;
    }
    // What remains here is "dsp", since choose_destination has refused unknown destinations and
    // turned "han" into "har".
    display_region(w.r, d.outun, w.name, w.errmes);
  }
  done();
}

}  // namespace

void qgwcvva(const qgwcvva_args& a, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  value_write w{.a = a, .errmes = errmes};
  if (!choose_destination(a, w.dest, errmes)) return;

  // 3-5. The coefficient or variable.
  if (a.csvctp == "cs") {
    if (!coefficient(w)) return;
  } else if (a.csvctp == "vc") {
    if (!variable(w)) return;
  } else {
    termination::status_stop(tag, "E - bad csvctp (cs/vc)", termination::prog_err_id, errmes);
    return;
  }
  // This comes after the entry is read because nind is known only then, and before
  // argument_information and part_written, which index their arrays up to nind without a cap.
  if (w.nind > max_args) {
    termination::status_stop(tag, "E-This NIND (V3) not implemented yet", termination::prog_err_id, errmes);
    return;
  }

  // 6. Rank of the value array in storage.
  w.pointerdim = array_sizes::qgptrdim(a.csvctp, a.csvcno, errmes);
  // 7. Long name.
  w.lname = header_long_name(a.csvctp, a.csvcno, a.speclname);
  // 8. Labelling of headers, and the run-wide switch of the text writers.
  w.writse = !qgdebg::is_on(qgdebg::no_element_texts);
  // The setting is not restored on return, so it holds for later text writes until it is set
  // again.
  qgrun1::vars().neltx = !w.writse;

  if (!argument_information(w)) return;
  // 10. Subset chains.
  parse_subsets(w.nind, w.nssmap, w.ssmpsk, w.ssdecn, a.ignorepostsimss, w.localnumsstouse, w.localargeltno,
                w.localargsetno, w.fullargsetno, errmes);
  // Needs the checked argument sets and the finished subset chains, and must precede the output,
  // which reads only the region for its starts and counts.
  part_written(w);
  // 12. Labelling from the caller's argument information.
  write_labels::qghasecv(a.csvctp, a.csvcno, a.usearginfo, a.argsetno, a.argeltno, w.hsei, errmes);
  if (!attach_values(w)) return;
  serve_destination(w);
}

void qgwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             termination::status_ref errmes) {
  kr_callinfo::guard g(short_tag);
  const std::string_view w = fixed_text::trim_right(writeto);
  // The array destinations of qgwcvva are not offered here, because this call has no parameter for
  // a target array.
  if (w != "dsp" && w != "han" && w != "har" && w != "ter" && w != "txt") {
    termination::status_stop(short_tag, "E-Invalid WriteTo value for QGWCUVV: " + std::string(writeto),
                             termination::prog_err_id, errmes);
    return;
  }
  qgwcvva_args a;
  if (csvctp == "cs" || csvctp == "vc") {
    a.csvctp = csvctp;
  } else if (csvctp == "uc") {
    // "uc" is a coefficient whose updated values are wanted, so qgwcvva sees the kind "cs" with
    // the update flag set.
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
  // The whole entry is written over its declared sets, which is why no set or element numbers are
  // filled in.
  a.usearginfo = false;
  a.ignorepostsimss = false;
  a.numsstouse = qbqgcom1::vars().numss;
  qgwcvva(a, errmes);
}

}  // namespace value_writers
