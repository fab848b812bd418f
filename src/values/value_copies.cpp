// Value copies and component names.
#include "values/value_copies.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"

namespace value_copies {
namespace {

using table_store::at;

// The extents of a view, 1 beyond its rank.
template <typename V>
void extents_of(const V& v, std::size_t rank, std::array<std::int64_t, 7>& ext) {
  // Filling with 1 first lets callers multiply all seven extents whatever the rank. Above rank 7
  // only the first seven dimensions are kept, so the product then falls short of the full size;
  // the element count comes from the view itself and stays right.
  ext.fill(1);
  for (std::size_t d = 0; d < rank && d < 7; ++d) ext[d] = v.extent(d);
}

// Expands to one switch case that joins the member name and the rank, for example prvalues and 3
// into prvalues3. It relies on the names p, n and ext in the function around it, which is why it
// is undefined again right after the three functions that use it.
#define TROV_RANK_CASE(k, member)           \
  case k:                                   \
    n = p.member##k.size();                 \
    extents_of(p.member##k, k, ext);        \
    return p.member##k.data();

template <typename Rec>
float* real_data(const Rec& p, std::int32_t rank, std::int64_t& n,
                 std::array<std::int64_t, 7>& ext) {
  // The rank is known only at run time, while each rank has a view member of its own type. The
  // switch reduces them to a plain pointer, a count and extents, which is what lets the rest of
  // the code work on flat storage. A rank outside 1 to 15 gives a null pointer and a count of
  // zero.
  switch (rank) {
    TROV_RANK_CASE(1, prvalues) TROV_RANK_CASE(2, prvalues) TROV_RANK_CASE(3, prvalues)
    TROV_RANK_CASE(4, prvalues) TROV_RANK_CASE(5, prvalues) TROV_RANK_CASE(6, prvalues)
    TROV_RANK_CASE(7, prvalues) TROV_RANK_CASE(8, prvalues) TROV_RANK_CASE(9, prvalues)
    TROV_RANK_CASE(10, prvalues) TROV_RANK_CASE(11, prvalues) TROV_RANK_CASE(12, prvalues)
    TROV_RANK_CASE(13, prvalues) TROV_RANK_CASE(14, prvalues) TROV_RANK_CASE(15, prvalues)
    default: n = 0; return nullptr;
  }
}
template <typename Rec>
double* double_data(const Rec& p, std::int32_t rank, std::int64_t& n,
                 std::array<std::int64_t, 7>& ext) {
  // The same selection for the double-precision members. storage_of asks for both precisions and
  // then decides between them.
  switch (rank) {
    TROV_RANK_CASE(1, pdvalues) TROV_RANK_CASE(2, pdvalues) TROV_RANK_CASE(3, pdvalues)
    TROV_RANK_CASE(4, pdvalues) TROV_RANK_CASE(5, pdvalues) TROV_RANK_CASE(6, pdvalues)
    TROV_RANK_CASE(7, pdvalues) TROV_RANK_CASE(8, pdvalues) TROV_RANK_CASE(9, pdvalues)
    TROV_RANK_CASE(10, pdvalues) TROV_RANK_CASE(11, pdvalues) TROV_RANK_CASE(12, pdvalues)
    TROV_RANK_CASE(13, pdvalues) TROV_RANK_CASE(14, pdvalues) TROV_RANK_CASE(15, pdvalues)
    default: n = 0; return nullptr;
  }
}
template <typename Rec>
std::int32_t* int_data(const Rec& p, std::int32_t rank, std::int64_t& n,
                 std::array<std::int64_t, 7>& ext) {
  // The same selection for the integer members, used only for a coefficient of integer type.
  switch (rank) {
    TROV_RANK_CASE(1, pivalues) TROV_RANK_CASE(2, pivalues) TROV_RANK_CASE(3, pivalues)
    TROV_RANK_CASE(4, pivalues) TROV_RANK_CASE(5, pivalues) TROV_RANK_CASE(6, pivalues)
    TROV_RANK_CASE(7, pivalues) TROV_RANK_CASE(8, pivalues) TROV_RANK_CASE(9, pivalues)
    TROV_RANK_CASE(10, pivalues) TROV_RANK_CASE(11, pivalues) TROV_RANK_CASE(12, pivalues)
    TROV_RANK_CASE(13, pivalues) TROV_RANK_CASE(14, pivalues) TROV_RANK_CASE(15, pivalues)
    default: n = 0; return nullptr;
  }
}
#undef TROV_RANK_CASE

// Checks kind and number of a copy out of storage; false after the stop.
bool check_variable_or_coefficient(std::string_view tag, std::string_view kind, std::int32_t number,
                                   std::string_view bad_kind_text, termination::status_ref status) {
  const auto& q = qbqgcom1::vars();
  // Update arrays are numbered like the coefficients they belong to, so one range test serves both
  // kinds.
  if (kind == "cs" || kind == "uc") {
    if (number < 1 || number > q.numcs) {
      termination::status_stop(tag, "E - csno out of range", termination::prog_err_id, status);
      return false;
    }
    return true;
  }
  if (kind == "vc") {
    if (number < 1 || number > q.numvc) {
      termination::status_stop(tag, "E - vcno out of range", termination::prog_err_id, status);
      return false;
    }
    // Read only after the range test, as the number indexes the status table.
    const char st = at(q.vcstat, number);
    if (st != 'b' && st != 'c' && st != 'B') {
      kr_output::kr_to_out("t", 0, " Variable \"", std::string(at(q.vcnam, number).trimmed()), "\" number ",
                           std::to_string(number), " is not in condensed model");
      termination::status_stop(tag, "E-Variable not in condensed model", termination::prog_err_id, status);
      return false;
    }
    return true;
  }
  // The text comes from the caller because it lists the kinds which that caller accepts.
  termination::status_stop(tag, std::string(bad_kind_text), termination::prog_err_id, status);
  return false;
}

// The argument sets and name of a component's array by the kind of qgcvac.
bool component_table(std::string_view kind, std::int32_t number, std::string& name, std::vector<std::int32_t>& sets,
                     termination::status_ref status) {
  // The kinds mean something different here than in storage_of: "va" counts through all variables,
  // "vc" through the condensed variables and "vb" through a third numbering with tables of its
  // own. A number taken from one of them must not be used with another kind.
  const auto& q = qbqgcom1::vars();
  // A number outside its table is refused before any table is read.
  const std::int32_t count = kind == "cs"   ? q.numcs
                             : kind == "va" ? q.numvc
                             : kind == "vc" ? mvinc1::sim().numcvc
                             : kind == "vb" ? mvinc1::sim().numbvc
                                            : -1;
  if (count >= 0 && (number < 1 || number > count)) {
    termination::status_stop("QGCVAC", "E-CSVCNO out of range", termination::prog_err_id, status);
    return false;
  }
  if (kind == "cs") {
    name = std::string(at(q.csnam, number).trimmed());
    sets = array_sizes::argument_sets(true, number);
    return true;
  }
  if (kind == "va") {
    name = std::string(at(q.vcnam, number).trimmed());
    sets = array_sizes::argument_sets(false, number);
    return true;
  }
  if (kind == "vc" || kind == "vb") {
    const auto& m = mvinc1::sim();
    const bool cvc = kind == "vc";
    const auto& nin = cvc ? m.cvcnin : m.bvcnin;
    const auto& stn = cvc ? m.cvcstn : m.bvcstn;
    name = std::string((cvc ? at(m.cvcnam, number) : at(m.bvcnam, number)).trimmed());
    // The argument sets of all variables of this kind lie one after another in a single list, so
    // the first entry is found by adding up the counts before it. With counts 2, 0 and 3, variable
    // 3 starts at entry 3 and takes entries 3, 4 and 5.
    std::int64_t first = 1;
    for (std::int32_t k = 1; k < number; ++k) first += at(nin, k);
    sets.clear();
    for (std::int32_t k = 0; k < at(nin, number); ++k) sets.push_back(at(stn, first + k));
    return true;
  }
  termination::status_stop("QGCVAC", "E-Unexpected CSVCTP: " + std::string(kind), termination::prog_err_id, status);
  return false;
}

}  // namespace

// Reduces the pointer records of an array to one flat view. The result points into the model's own
// storage and owns nothing, so qgvtcuv and qg1datcv change the model by writing through it.
// Callers must check kind and number first: whatever is not "cs" or "uc" is looked up as a
// variable.
flat_storage storage_of(std::string_view kind, std::int32_t number, termination::status_ref errmes) {
  auto& h = tables_hooks::hooks();
  qgbas1::tpcsvcrpointers r;
  qgbas1::tpcsvcdpointers d;
  qgbas1::tpcsvcipointers i;
  qgbas1::tpcscpointers c;
  const auto& b = qgbas1::vars();
  bool dbl = false;
  if (kind == "cs") {
    tables_hooks::call(h.qgctp, "qgctp", number, r, d, i, c, errmes);
    dbl = b.usedoublec;
  } else if (kind == "uc") {
    // The hook for update arrays fills only the two real records, so the integer record stays as
    // it was constructed and is not read for this kind.
    tables_hooks::call(h.qgutp, "qgutp", number, r, d, errmes);
    dbl = b.usedoubleu;
  } else {
    tables_hooks::call(h.qgvtp, "qgvtp", number, r, d, i, c, errmes);
    dbl = b.usedoublev;
  }
  // The rank query knows only "cs" and "vc" here; an update array is asked for under the
  // coefficient it belongs to.
  const std::int32_t rank = array_sizes::qgptrdim(kind == "vc" ? "vc" : "cs", number, errmes);
  flat_storage out;
  out.rank = rank;
  // An integer coefficient is settled here and leaves both real pointers unset, which is how
  // copy_values tells it from real data.
  if (kind == "cs" && at(qbqgcom1::vars().cstp, number) == 'i') {
    out.i = int_data(i, rank, out.n, out.ext);
    return out;
  }
  std::int64_t nr = 0, nd = 0;
  std::array<std::int64_t, 7> er{}, ed{};
  float* pr = real_data(r, rank, nr, er);
  double* pd = double_data(d, rank, nd, ed);
  // The view of the precision in use; the storage may hold only the other one.
  if ((dbl && pd) || !pr) {
    out.d = pd;
    out.n = nd;
    out.ext = ed;
  } else {
    out.r = pr;
    out.n = nr;
    out.ext = er;
  }
  return out;
}

void qgcuvtvsd(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
               std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
               bool copytodouble, std::int64_t dimoutdoublearray, std::span<double> outdoublearray,
               std::int64_t outdoublearraystartpos, std::int64_t dimoutintarray, std::span<std::int32_t> outintarray,
               std::int64_t outintarraystartpos, termination::status_ref status) {
  constexpr std::string_view tag = "QGCUVTVSD";
  const auto& q = qbqgcom1::vars();
  // Updated values are asked for with copyupdatedvalues, not with the kind "uc". That kind is
  // turned away here because the shared check after it would let it pass.
  if (csvctp != "cs" && csvctp != "vc") {
    termination::status_stop(tag, "E - bad csvctp (cs/vc)", termination::prog_err_id, status);
    return;
  }
  if (!check_variable_or_coefficient(tag, csvctp, csvcno, "E - bad csvctp (cs/vc)", status)) return;
  if (caller != "qg" && caller != "mv") {
    termination::status_stop(tag, "E - caller should be qg or mv", termination::prog_err_id, status);
    return;
  }
  if (copyupdatedvalues) {
    if (csvctp != "cs") {
      termination::status_stop(tag, "E-Expect CS when are copying updated values", termination::prog_err_id, status);
      return;
    }
    // Same three conditions as for the other accesses to update arrays. The name is printed first
    // since the stop text gives only the reason.
    if (at(q.cspostsim, csvcno) != 'n' || at(q.csiufm, csvcno) != 'y' || at(q.cstp, csvcno) != 'r') {
      kr_output::kr_to_out("t", 0, "Coefficient is \"", std::string(at(q.csnam, csvcno).trimmed()),
                           "\" - not updated");
      termination::status_stop(tag, "E-Invalid CSNO", termination::prog_err_id, status);
      return;
    }
  }
  const std::int64_t n = array_sizes::qgcvsizi8(csvctp, csvcno, status);
  // An empty array needs no destination at all, so the call ends before any output length is
  // looked at.
  if (n < 1) return;
  const flat_storage src = storage_of(copyupdatedvalues ? "uc" : csvctp, csvcno, status);
  copy_values(tag, src, n,
              {{dimoutrealarray, outrealarray, outrealarraystartpos}, copytodouble,
               {dimoutdoublearray, outdoublearray, outdoublearraystartpos},
               {dimoutintarray, outintarray, outintarraystartpos}},
              status);
}

void copy_values(std::string_view tag, const flat_storage& src, std::int64_t n, const destinations& to,
                 termination::status_ref status) {
  const std::int64_t dimoutrealarray = to.real.dim, outrealarraystartpos = to.real.startpos;
  const std::span<float> outrealarray = to.real.values;
  const std::int64_t dimoutdoublearray = to.dbl.dim, outdoublearraystartpos = to.dbl.startpos;
  const std::span<double> outdoublearray = to.dbl.values;
  const std::int64_t dimoutintarray = to.integer.dim, outintarraystartpos = to.integer.startpos;
  const std::span<std::int32_t> outintarray = to.integer.values;
  const bool copytodouble = to.todouble;
  // The count is cut to what the view holds, so the loops cannot read past the storage even if the
  // tables give a larger size.
  n = std::min(n, src.n);
  if (n < 1) return;
  // The destination must hold the n values from its start position.
  const auto fits = [&](std::int64_t dim, std::size_t size, std::int64_t start) {
    if (start >= 1 && start + n - 1 <= dim && start + n - 1 <= static_cast<std::int64_t>(size)) return true;
    termination::status_stop(tag, "E-Output array too small", termination::prog_err_id, status);
    return false;
  };
  if (src.i) {
    if (!fits(dimoutintarray, outintarray.size(), outintarraystartpos)) return;
    for (std::int64_t k = 0; k < n; ++k) outintarray[static_cast<std::size_t>(outintarraystartpos - 1 + k)] = src.i[k];
    return;
  }
  // A view without data copies nothing and raises no stop.
  if (!src.r && !src.d) return;
  if (copytodouble) {
    if (!fits(dimoutdoublearray, outdoublearray.size(), outdoublearraystartpos)) return;
    // Widening single values is exact, so the double output always holds the stored numbers.
    for (std::int64_t k = 0; k < n; ++k) {
      outdoublearray[static_cast<std::size_t>(outdoublearraystartpos - 1 + k)] =
          src.d ? src.d[k] : static_cast<double>(src.r[k]);
    }
    return;
  }
  if (!fits(dimoutrealarray, outrealarray.size(), outrealarraystartpos)) return;
  // A double source is narrowed to single here and may lose digits; a caller that needs them has
  // to ask for the double output.
  for (std::int64_t k = 0; k < n; ++k) {
    outrealarray[static_cast<std::size_t>(outrealarraystartpos - 1 + k)] =
        src.d ? static_cast<float>(src.d[k]) : src.r[k];
  }
}

void qgcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             termination::status_ref status) {
  kr_callinfo::guard g("QGCUVTV");
  // The double output is switched off and therefore gets no space; its empty span is never
  // examined. Values stored in double precision arrive rounded to single.
  qgcuvtvsd(caller, csvctp, csvcno, copyupdatedvalues, dimoutrealarray, outrealarray, outrealarraystartpos, false,
            0, {}, 1, dimoutintarray, outintarray, outintarraystartpos, status);
}

void qgcmpv(std::int32_t numvc, std::span<const char> vcstat, std::int64_t dorig, std::span<const float> orig,
            std::int64_t dfinal, std::span<float> final, bool, termination::status_ref status) {
  kr_callinfo::guard g("QGCMPV");
  // The two positions move separately because orig holds more variables than final.
  std::int64_t po = 1, pf = 1;  // next positions in orig and final
  // When this flag is set the values come from the model's storage and orig is not read, so its
  // length is not checked either.
  const bool own_storage = qgbas1::vars().isqgprog;
  for (std::int32_t k = 1; k <= numvc; ++k) {
    const char st = vcstat[static_cast<std::size_t>(k - 1)];
    // Variables with another status take no room in orig, so neither position moves for them.
    if (st != 'b' && st != 'c' && st != 'B') continue;
    const std::int64_t n = array_sizes::qgcvsiz("vc", k, status);
    // A variable with status 'B' has values in orig but none in final, so only the source position
    // moves. For sizes 3 ('c'), 2 ('B') and 4 ('b') the last one is read from positions 6 to 9 of
    // orig and written to 4 to 7 of final.
    if (st == 'B') {
      po += n;
      continue;
    }
    // Tested for each variable just before its copy, so variables handled earlier are already in
    // final when a later one does not fit.
    if (pf + n - 1 > dfinal || pf + n - 1 > static_cast<std::int64_t>(final.size()) ||
        (!own_storage && (po + n - 1 > dorig || po + n - 1 > static_cast<std::int64_t>(orig.size())))) {
      termination::status_stop("QGCMPV", "E-Vector too short", termination::prog_err_id, status);
      return;
    }
    if (own_storage) {
      // The integer output is left empty, as the values expected here are real ones.
      qgcuvtvsd("qg", "vc", k, false, dfinal, final, pf, false, 0, {}, 1, 0, {}, 1, status);
    } else {
      for (std::int64_t j = 0; j < n; ++j)
        final[static_cast<std::size_t>(pf - 1 + j)] = orig[static_cast<std::size_t>(po - 1 + j)];
    }
    po += n;
    pf += n;
  }
}

void qgcvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno,
            const std::array<std::int32_t, 7>& argno, std::string_view sep, bool addquo, krrun::field_ref chstr,
            std::int32_t& lchstr, termination::status_ref status) {
  constexpr std::string_view tag = "QGCVAC";
  std::string name;
  std::vector<std::int32_t> sets;
  if (!component_table(csvctp, csvcno, name, sets, status)) return;
  // A missing name becomes one blank, so the text never starts directly with the bracket.
  if (name.empty()) name = " ";
  const auto& q = qbqgcom1::vars();
  std::string joined;
  // Component number 0 stands for the whole array and gives the set names, such as
  // NAME(SET1,SET2). They are joined with a plain comma; sep is used only between elements.
  if (usecmpno && cmpno == 0) {
    for (std::size_t k = 0; k < sets.size(); ++k) {
      if (k > 0) joined += ",";
      std::string set_name(at(q.stnam, sets[k]).trimmed());
      joined += set_name.empty() ? " " : set_name;
    }
  } else {
    // Without a component number the caller's argno gives the position in each argument; otherwise
    // the positions are worked out below and replace it.
    std::array<std::int32_t, 7> pos = argno;
    if (usecmpno) {
      if (cmpno < 0) {
        termination::status_stop(tag, "E-Unexpected Cmpno", termination::prog_err_id, status);
        return;
      }
      // An array without arguments has a size of 1, so component 1 is the only one accepted for it
      // apart from 0.
      std::int64_t size = 1;
      for (auto s : sets) size *= at(q.ssz, s);
      if (cmpno > size) {
        kr_output::kr_to_out("t", 0, "ThisName=", name, ", cmpno=", std::to_string(cmpno), ", ThisSize=",
                             std::to_string(size));
        kr_output::kr_to_out("t", 0, "CSVCNO=", std::to_string(csvcno), ", CSVCTP=", std::string(csvctp));
        termination::status_stop(tag, "E-CMPNO out of range", termination::prog_err_id, status);
        return;
      }
      if (sets.size() > pos.size()) {
        termination::status_stop("KRCNTA", "E-NARG too big", termination::prog_err_id, status);
        return;
      }
      // Takes the component number apart in the same order in which position in value_access.cpp
      // puts one together. With set sizes 3 and 4, component 8 leaves 7: 7 % 3 + 1 = 2 and 7 / 3 =
      // 2, then 2 % 4 + 1 = 3, which is position (2,3). The range test above has already ruled out
      // an empty set, so there is no division by zero.
      std::int64_t rest = cmpno - 1;  // first argument fastest
      for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::int64_t n = at(q.ssz, sets[k]);
        pos[k] = static_cast<std::int32_t>(rest % n) + 1;
        rest /= n;
      }
    }
    const auto& stel = *mvinc3::vars().stel;
    // Stops at seven arguments, the length of argno; with positions given directly, further
    // arguments do not appear in the text.
    for (std::size_t k = 0; k < sets.size() && k < pos.size(); ++k) {
      if (k > 0) joined += sep;
      const std::int32_t s = sets[k];
      // Element names are used only for a set whose status is 'k'. Other sets show the position
      // number, and quotes are put around names but not around numbers.
      if (at(q.stelst, s) == 'k') {
        // stadd gives the 1-based place of the set's first element in the common name list. With a
        // start of 11 and position 3 the slot is 13, which is index 12 in the vector.
        const std::int64_t slot = static_cast<std::int64_t>(at(q.stadd, s)) + pos[k] - 1;
        const std::string e(stel[static_cast<std::size_t>(slot - 1)].trimmed());
        joined += addquo ? "\"" + e + "\"" : e;
      } else {
        joined += std::to_string(pos[k]);
      }
    }
  }
  // An array without arguments shows its bare name, with no empty brackets behind it.
  std::string text = sets.empty() ? name : name + "(" + joined + ")";
  chstr.set(text);
  // The length is limited to the size of the field, so it never points past the end of chstr when
  // the text is longer than the field.
  lchstr = static_cast<std::int32_t>(std::min(text.size(), chstr.size()));
}

}  // namespace value_copies
