// Subtotals: lnuist and the subtotal work file.

#include "closure/subtotal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "closure/list_forms.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "har_array/seq_layout.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "tables/krcm.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"
#include "textnum/text_scan.h"

namespace subtotal {
namespace {

// Numbers the subtotals and writes each one as five records on an unformatted work file. lnuist
// first looks for a "subtotal" statement without taking it, so no file is opened when there is
// nothing to write. For each statement, the chosen components are expanded to one letter per
// column, reduced to the shocked ones and packed back into a list before write_subtotal stores
// them. The approximate run's solution passes through the same writer and the same counter, before
// or after the statements. The arrays in lnuist_args are reused from one subtotal to the next.
constexpr std::string_view tag = "LNUIST";
using arrays::at;

void record(std::int32_t unit, const std::vector<std::byte>& bytes, termination::status_ref errmes) {
  const int ios = fio::write_record(unit, bytes);
  if (ios != 0) termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
}

// The result is 4 + n bytes: 8 for a 4-byte number, 81 for a 77-character description. The bytes
// of data are copied as they lie in memory, so n must not exceed what data points to.
std::vector<std::byte> blanks_and(const void* data, std::size_t n) {
  std::vector<std::byte> b(4 + n);
  std::memset(b.data(), ' ', 4);
  std::memcpy(b.data() + 4, data, n);
  return b;
}

// The five parts of one subtotal.
void write_subtotal(const lnuist_args& a, std::int32_t number, std::string_view desc,
                    std::span<const std::int32_t> counts, std::int32_t length, std::span<const std::int32_t> list,
                    std::int32_t mmr, termination::status_ref errmes) {
  record(a.sbtuni, blanks_and(&number, 4), errmes);
  // The next record copies exactly 77 bytes, while desc can be shorter: the approximate-run text
  // has 40 characters. The fixed-width copy provides the full width.
  const description d(desc);
  record(a.sbtuni, blanks_and(d.view().data(), description_width), errmes);
  record(a.sbtuni, blanks_and(&length, 4), errmes);
  wr1i1b(a.sbtuni, static_cast<std::int32_t>(counts.size()), counts, 1, a.nvar, mmr, "    ", errmes);
  wr1i1b(a.sbtuni, std::max<std::int32_t>(static_cast<std::int32_t>(list.size()), 1), list, 1, length, mmr, "    ",
         errmes);
}

// Subtotal number sums over components of the variable that no shock
// statement shocks: a warning naming it.
void not_shocked(std::int32_t number, std::string_view variable, termination::status_ref errmes) {
  const std::string name = kr_output::literal_text(fixed_text::trim_right(variable));
  kr_output::kr_to_out("t", 0, R"(\\n %%WARNING. Subtotal number )", std::to_string(number), " names '", name,
                       "', but no shock statement shocks");
  kr_output::kr_to_out("t", 0, "  the components of '", name, "' it sums over: they add nothing to the subtotal.");
  termination::krwrn("in", 1);
  errmes.set("W-Subtotal " + std::to_string(number) + " sums over unshocked " + name);
}

// Finds the next "subtotal" statement not yet taken without taking it.
bool next_statement(const krcm::cmf_store& cm, termination::status_ref errmes) {
  std::int32_t n = 0;
  cmgnck("subtotal", n, cm, errmes);
  if (n == 0) return false;
  // Undoes the taking done by cmgnck, so that the reader of the statement can still find it.
  krcm::release_statement(cm, n);
  return true;
}

}  // namespace

std::string work_file_name(std::string_view basfil, std::string_view basftp, termination::status_ref errmes) {
  std::string suffix(12, ' ');
  std::int32_t lsuf = 0;
  krsuf(basftp, suffix, lsuf, errmes);
  std::string name(fixed_text::trim_right(basfil));
  // The old suffix is removed by length alone; its letters are not compared. With both lengths 4,
  // "base.abc" becomes "base.sbt". The min keeps a name shorter than the suffix from wrapping the
  // unsigned subtraction.
  name.erase(name.size() - std::min<std::size_t>(name.size(), static_cast<std::size_t>(std::max(lsuf, 0))));
  std::string sbt(12, ' ');
  std::int32_t lsbt = 0;
  krsuf("sbt", sbt, lsbt, errmes);
  name += sbt.substr(0, static_cast<std::size_t>(std::max(lsbt, 0)));
  if (name.size() > 512) name.resize(512);
  return name;
}

void lnuist(const lnuist_args& a, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  if (a.caller != "qg" && a.caller != "ln") {
    termination::status_stop(tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t ncol = 0;
  // The column total over all variables; the walk over the components below must arrive at the
  // same number.
  inttot(a.nvar, a.nvar, a.vectle, ncol, errmes);
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  if (a.reexamineall) {
    for (std::int32_t i = 1; i <= cm.ncm; ++i) {
      // A negative start marks a statement already taken; the others need no release.
      if (cm.cmst[at(i)] >= 0) continue;
      std::string w(128, ' ');
      std::int32_t next = 0;
      cmgnwc(w, i, 1, next, 0, cm, errmes);
      bool same = false;
      icceq2(fixed_text::trim_right(w), "subtotal", same, errmes);
      if (same) krcm::release_statement(cm, i);
    }
  }
  // This only looks ahead: the statement found here is found again by the loop below. Returning
  // before the file is opened leaves *sbtope and *nsubto untouched.
  const bool user = a.iscmdf && next_statement(cm, errmes);
  if (!user && a.cpapproxassubtot == ' ') return;
  bool openok = false;
  const std::string name = work_file_name(a.basfil, a.basftp, errmes);
  opflpn(a.sbtuni, name, "new", "unformatted", openok, errmes);
  // Set before the failure test, so the caller also learns of a file that did not open.
  if (a.sbtope != nullptr) *a.sbtope = openok;
  if (!openok) {
    termination::status_stop(tag, "E--could not open .sbt file.", termination::user_err_id, errmes);
    return;
  }
  // Uses the full shock lists as the components. It raises the shared counter: starting from 0
  // with two statements, 'f' gives it number 1 and the statements 2 and 3, while 'l' gives it
  // number 3.
  const auto approximate = [&]() {
    const std::int32_t n = ++*a.nsubto;
    write_subtotal(a, n, "Cumulative solution from approximate run", a.shockc.first(static_cast<std::size_t>(a.nvar)),
                   a.tshlis, a.shockl, mmr, errmes);
    kr_output::kr_to_out("t", 0, R"(\\n SUBTOTAL NUMBER )", std::to_string(n),
                         R"( will be the cumulative\\n    solution from the approximate run.\\n)");
  };
  if (a.cpapproxassubtot == 'f') approximate();
  // The test does not take the statement. The loop moves on only because cmchss, the one call in
  // the body that receives cm, takes it.
  while (a.iscmdf && next_statement(cm, errmes)) {
    const std::int32_t n = ++*a.nsubto;
    kr_output::kr_to_out("t", 0, R"(\\n SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER )", std::to_string(n), R"( \\n)");
    std::int32_t totalc = 0;
    std::string desc(description_width, ' ');
    std::vector<std::int32_t> comps(static_cast<std::size_t>(std::max(a.mmaxle, 1)), 0);
    cmchss("exogenous", "subtotal", '?', a.nvar, *a.var, a.vectle, a.mmaxli, "MMLIST", a.excmp, a.texlst, a.exlst,
           a.excmp, a.texlst, a.exlst, a.sbcomp, *a.tsubli, a.sblist, totalc, 80,
           static_cast<std::int32_t>(a.bigset.size()), a.bigset, static_cast<std::int32_t>(a.subset.size()), a.subset,
           a.mmaxle, "MMAXLE", comps, a.vcnind, a.vcstn, a.tables, desc, a.ssinav, a.levok, a.cvclvn, cm,
           errmes);
    if (errmes.is_error()) return;
    // Tested before unshocked components are removed. A choice made up only of unshocked
    // components therefore passes here and is written with an empty list, after the warnings.
    if (totalc == 0) {
      kr_output::kr_to_out_1("t", 0, " No exogenous components chosen to be summed over.");
      termination::status_stop(tag, "E-Nothing summed over", termination::user_err_id, errmes);
      return;
    }
    // Only the shocked components count.
    closure_lists::ssltc('y', 'n', a.shockc, a.shockl, a.vectle, ncol, a.nvar, a.mmaxli,
                         static_cast<std::int32_t>(a.bigset.size()), 1, a.bigset, errmes);
    // Both sets now hold a letter for each column, in variable order: bigset for the shocked
    // components, subset for the chosen ones.
    closure_lists::ssltc('y', 'n', a.sbcomp, a.sblist, a.vectle, ncol, a.nvar, a.mmaxli,
                         static_cast<std::int32_t>(a.subset.size()), 1, a.subset, errmes);
    std::int32_t kpos = 0;
    for (std::int32_t v = 1; v <= a.nvar; ++v) {
      // Remembered before the inner loop lowers the count, to tell a variable that lost all its
      // components from one never chosen.
      const bool chosen = a.sbcomp[at(v)] > 0;
      for (std::int32_t j = 1; j <= a.vectle[at(v)]; ++j) {
        ++kpos;
        // With components 1 and 3 of three chosen and only 3 shocked, subset "yny" against bigset
        // "nny" becomes "nny", and the count falls from 2 to 1.
        if (a.subset[at(kpos)] == 'y' && a.bigset[at(kpos)] == 'n') {
          a.subset[at(kpos)] = 'n';
          --a.sbcomp[at(v)];
        }
      }
      // A variable none of whose chosen components is shocked adds nothing
      // to the subtotal. Said once, when the statement is first read.
      if (chosen && a.sbcomp[at(v)] == 0 && !a.reexamineall) not_shocked(n, (*a.var)(v), errmes);
    }
    if (kpos != ncol) {
      termination::status_stop(tag, "E-KPOS,NCOL problem", termination::prog_err_id, errmes);
      return;
    }
    // sblist and *tsubli still describe the choice before the reduction, so they are rebuilt from
    // the letters before being written.
    closure_lists::ssctl('y', static_cast<std::int32_t>(a.subset.size()), 1, a.subset, a.nvar, a.vectle, a.nvar, 0,
                         a.sbcomp, a.mmaxli, "MMLIST", 0, a.sblist, *a.tsubli, errmes);
    if (a.sbtdes != nullptr) *a.sbtdes = desc;
    write_subtotal(a, n, desc, a.sbcomp.first(static_cast<std::size_t>(a.nvar)), *a.tsubli, a.sblist, mmr, errmes);
  }
  if (a.cpapproxassubtot == 'l') approximate();
}

}  // namespace subtotal
