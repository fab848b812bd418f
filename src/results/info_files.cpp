// The writer of the Closure Information and Set/Variable Information files.
#include "results/info_files.h"

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "closure/closure_info_file.h"
#include "closure/ncvariables.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "textnum/krdup1.h"

namespace info_files {

namespace {
// Gathers the model's set tables and its condensed and backsolved variables into one table
// structure, and passes that to the closure writer on a newly opened text file. Variables of other
// statuses are left out of the gathered lists, so those lists are shorter than the model's own
// tables and are indexed differently. The whole-file routine first has this body written, then
// appends a section made from the unfiltered tables on the same unit, and finally closes it.
constexpr std::string_view tag = "QGWCLI";

// Gives a view of at most n leading elements, empty when the array is absent or n is not positive.
// Nothing is copied, so the array must not be resized while the view is in use.
template <typename T>
std::span<const T> first(const std::optional<std::vector<T>>& v, std::int32_t n) {
  if (!v) return {};
  return std::span<const T>(*v).first(std::min<std::size_t>(v->size(), static_cast<std::size_t>(std::max(n, 0))));
}
}  // namespace

void qgwcli(std::string_view action, std::string_view clifil, std::int32_t& cliun, bool wrss,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (action != "cli" && action != "svi") {
    termination::status_stop(tag, "E-Unexpected ACTION " + std::string(action), termination::prog_err_id, errmes);
    return;
  }
  std::string desc = "CLIUN ";
  kruni2("new", cliun, desc, errmes);
  if (errmes.is_error()) return;
  // The line width is set for the unit before the file is opened on it.
  krunit("w132", cliun, errmes);
  bool ok = false;
  opflpn(cliun, fixed_text::trim_right(clifil), "new", "formatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open Closure Info file", termination::user_err_id, errmes);
    return;
  }

  // The variables of the condensed system and the backsolved ones, in model
  // order, with their exogenous counts (the next count of the condensed
  // variables' list for a "c" variable, none for a "b" one).
  const auto& q = qbqgcom1::vars();
  const auto& sim = mvinc1::sim();
  const auto& vcstn_all = table::vars().vcstn;
  std::vector<std::string> names, labels;
  std::vector<std::int32_t> nind, ncomp, exog, sets;
  std::vector<char> status, types;
  // Two separate positions run through the loop: set_pos follows the argument sets of all
  // variables, next_condensed counts only those of status "c".
  std::size_t set_pos = 0;
  std::int32_t next_condensed = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const auto n = static_cast<std::size_t>(std::max(table_store::at(q.vcnind, v), 0));
    const char st = table_store::at(q.vcstat, v);
    if (st == 'c' || st == 'b') {
      names.emplace_back(table_store::at(q.vcnam, v).view());
      labels.emplace_back(table_store::at(q.vclb, v).view());
      nind.push_back(static_cast<std::int32_t>(n));
      ncomp.push_back(table_store::at(q.ncp, v));
      std::int32_t e = 0;
      // With statuses c, b, c the counts come from the first entry, are zero, and come from the
      // second entry. Advancing for a "b" variable would give later ones the wrong count. An
      // absent or short list leaves zero.
      if (st == 'c') {
        ++next_condensed;
        if (sim.excmp && next_condensed <= static_cast<std::int32_t>(sim.excmp->size())) {
          e = (*sim.excmp)[static_cast<std::size_t>(next_condensed - 1)];
        }
      }
      exog.push_back(e);
      for (std::size_t k = 0; k < n && vcstn_all && set_pos + k < vcstn_all->size(); ++k) {
        sets.push_back((*vcstn_all)[set_pos + k]);
      }
      status.push_back(st);
      types.push_back(q.vctp ? table_store::at(q.vctp, v) : ' ');
    }
    // Must advance for omitted variables too. With 2, 1 and 3 arguments and the second variable
    // left out, the third still starts at position 5 - 2 = 3, counted from 0.
    set_pos += n;
  }
  const auto& m5 = mvinc5::vars();
  const std::span<const fixed_text::text<12>> set_names = first(q.stnam, q.numst);
  const std::span<const fixed_text::text<80>> set_labels = first(q.stlb, q.numst);
  const auto& el = mvinc3::vars();
  const std::span<const fixed_text::text<12>> elements =
      el.stel ? std::span<const fixed_text::text<12>>(*el.stel) : std::span<const fixed_text::text<12>>();
  std::vector<std::int64_t> elad;
  // Each set's element address falls back to 1 when the model has no address table.
  for (std::int32_t s = 1; s <= q.numst; ++s) elad.push_back(q.stadd ? table_store::at(q.stadd, s) : 1);
  const krdup1::name_list stnam(set_names), stlb(set_labels), stel(elements), vcnam(names), vclb(labels);
  // The structure refers to the local lists through pointers and spans, so it is valid only while
  // they exist and must be used up before this function returns.
  closure_info::info_tables t;
  t.numst = q.numst;
  t.stnam = &stnam;
  t.ssz = first(q.ssz, q.numst);
  t.stlb = &stlb;
  t.stelst = first(q.stelst, q.numst);
  t.elad = elad;
  t.stel = &stel;
  t.numvc = static_cast<std::int32_t>(names.size());
  t.vcnam = &vcnam;
  t.vcnind = nind;
  t.vclb = &vclb;
  t.vectle = ncomp;
  t.orexco = exog;
  // The exogenous component list is passed whole, unlike the counts in exog, which were picked out
  // for each listed variable.
  t.orexli = m5.exlst ? std::span<const std::int32_t>(*m5.exlst) : std::span<const std::int32_t>();
  t.vcstn = sets;
  t.vcstat = status;
  t.vctp = types;
  t.numss = q.numss;
  t.ssltsn = first(q.ssltsn, q.numss);
  t.ssbgsn = first(q.ssbgsn, q.numss);
  closure_info::enwcli(action, cliun, t, true, wrss, errmes);
  if (errmes.is_error()) return;
  // Reached only when the body was written without error; the unit stays open so that the caller
  // can add to the file.
  kriefn(0, cliun, action == "cli" ? "Closure Information file is" : "Set/Variable Information file is", errmes);
}

void write_information_file(std::string_view action, std::string_view name, termination::status_ref errmes) {
  std::int32_t unit = 0;
  qgwcli(action, name, unit, true, errmes);
  if (errmes.is_error()) return;
  const auto& q = qbqgcom1::vars();
  const auto n = static_cast<std::size_t>(std::max(q.numvc, 0));
  // The name and label tables must be present and hold at least numvc entries, since they are used
  // here without a test.
  const std::span<const fixed_text::text<15>> names(q.vcnam->data(), n);
  const std::span<const fixed_text::text<80>> labels(q.vclb->data(), n);
  const krdup1::name_list vcnam(names), vclb(labels);
  // This section receives every variable with its status, not the filtered lists, and is asked for
  // as "svi" whichever action was given. It must come before the close because it continues on the
  // same unit.
  closure_info::vncsvi("svi", unit, q.numvc, vcnam, table_store::whole(q.vcnind), vclb, table_store::whole(q.ncp),
                       table_store::whole(q.vcstat), table_store::whole(table::vars().vcstn), errmes);
  if (errmes.is_error()) return;
  clseq(unit, "keep", errmes);
}

}  // namespace info_files
