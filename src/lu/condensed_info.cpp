// The equation blocks of the condensed system for the Equations file, and
// the submatrix nonzeros information file.
#include "lu/condensed_info.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "har_array/char_headers.h"
#include "har_array/har_put.h"
#include "har_array/new_files.h"
#include "har_array/numeric_headers.h"
#include "lu/lu_hooks.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/parser_stacks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "values/subset_relations.h"

namespace lu_ceq {

namespace {
// Describes the condensed system in two independent ways. qgwcei picks the blocks of status 'c'
// out of the model's parallel tables, packs them into arrays of its own and passes these to the
// Equations file's writer through a hook. qgwceqinfo works from the run's shared tables instead:
// it forms a file name for its caller, takes a unit, writes a matrix and its labels as headers,
// then closes the file and gives the unit back. Both compare table lengths with the counts before
// indexing.
constexpr std::string_view tag = "QGWCEQInfo";

// An all-blank text gives an empty string; past that test a non-blank character exists, so the
// search from the end finds one.
std::string trim_both(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}
}  // namespace

// Works in two passes over the blocks: the first checks and counts, the second copies. The set
// numbers are then renumbered if asked, and only complete arrays reach the writer.
void qgwcei(std::int32_t lunit, std::int32_t numeq, std::span<const char> eqstat,
            std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqsz,
            std::span<const std::int32_t> eqnind, std::span<const std::int32_t> eqstn,
            std::span<const fixed_text::text<80>> eqlb, bool ignorepostsimsets, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> stpostsim, termination::status_ref errmes) {
  constexpr std::string_view tagi = "QGWCEI";
  kr_callinfo::guard guard(tagi);
  auto stop = [&](std::string_view text) { termination::status_stop(tagi, text, termination::prog_err_id, errmes); };
  const auto blocks = static_cast<std::size_t>(std::max(numeq, 0));
  if (eqstat.size() < blocks || eqnam.size() < blocks || eqsz.size() < blocks || eqnind.size() < blocks ||
      eqlb.size() < blocks) {
    stop("E-Equation tables shorter than NUMEQ");
    return;
  }
  // The count of condensed blocks and of their sets; the position in eqstn
  // advances by every block's sets.
  std::int32_t count = 0;
  // Held in 64 bits so that adding up many 32-bit counts cannot overflow before the comparison
  // with the table's size.
  std::int64_t total = 0, stn = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (eqnind[b] < 0) {
      stop("E-Negative EQNIND");
      return;
    }
    // Every block's sets count here, whatever its status, because eqstn holds them all. With set
    // counts 2, 1, 3 and statuses c, b, c, stn becomes 6 while total becomes 5.
    stn += eqnind[b];
    if (eqstat[b] == 'c') {
      ++count;
      total += eqnind[b];
    }
  }
  // Must come before the second pass, which forms iterators into eqstn from these same counts.
  if (stn > static_cast<std::int64_t>(eqstn.size())) {
    stop("E-EQSTN shorter than its sets");
    return;
  }
  std::vector<fixed_text::text<20>> names;
  std::vector<std::int32_t> sizes, nsets, sets;
  std::vector<fixed_text::text<80>> labels;
  names.reserve(static_cast<std::size_t>(count));
  sets.reserve(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)));
  std::size_t pos = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    const auto nind = static_cast<std::size_t>(eqnind[b]);
    if (eqstat[b] == 'c') {
      names.push_back(eqnam[b]);
      nsets.push_back(eqnind[b]);
      labels.push_back(eqlb[b]);
      // A size of zero is accepted for a condensed block; only a negative one stops.
      if (eqsz[b] < 0) {
        stop("E-Expected EQSZ > 0");
        return;
      }
      sizes.push_back(eqsz[b]);
      sets.insert(sets.end(), eqstn.begin() + static_cast<std::ptrdiff_t>(pos),
                  eqstn.begin() + static_cast<std::ptrdiff_t>(pos + nind));
    } else if (eqstat[b] != 'b' && eqsz[b] != 0) {
      stop("E-Expected EQSZ = 0");
      return;
    }
    // Advances past skipped blocks as well. In the example of counts 2, 1, 3 the third block's
    // sets start at position 3, not 2.
    pos += nind;
  }
  if (static_cast<std::int32_t>(names.size()) != count || static_cast<std::int64_t>(sets.size()) != total) {
    stop("E-Count problem");
    return;
  }
  if (ignorepostsimsets) {
    if (numst < 0 || stpostsim.size() < static_cast<std::size_t>(numst)) {
      stop("E-Set tables shorter than NUMST");
      return;
    }
    std::vector<std::int32_t> ordsetno(static_cast<std::size_t>(std::max(numst, 1)), 0);
    // Fills a table from set number to the number it has without the post-sim sets. With four sets
    // of which the second is post-sim, the table is 1, 0, 2, 3, so set 4 is written as 3.
    subset_relations::qgords(mmnst, numst, stpostsim, ordsetno, errmes);
    if (errmes.is_error()) return;
    for (auto& st : sets) {
      // Set numbers count from 1 and index ordsetno below, so they are checked first.
      if (st < 1 || st > numst) {
        stop("E-Set number out of range");
        return;
      }
      st = ordsetno[static_cast<std::size_t>(st - 1)];
    }
  }
  if (count == 0) {
    stop("E-Unexpected TempNUMEQ2");
    return;
  }
  // Reached when no condensed block has a quantifier set. The block counts in nsets are then all
  // 0, so the added entry belongs to no block.
  if (sets.empty()) sets.push_back(0);  // declared length at least 1
  // The spans point into vectors local to this function and are valid only during the call.
  lu_hooks::call(lu_hooks::hooks().wreqi, "wreqi", lunit, krbas1::vars().programeqfilewritetype.view(), count,
                 std::span<const fixed_text::text<20>>(names), std::span<const std::int32_t>(sizes),
                 std::span<const std::int32_t>(nsets),
                 std::span<const std::int32_t>(sets),
                 std::span<const fixed_text::text<80>>(labels), errmes);
}

// The two callers share the matrix and the name headers; they differ in file name, header name and
// long text, and only "qg" adds the row and component counts.
void qgwceqinfo(std::string_view caller, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  const auto& s = mvinc1::sim();
  const std::int32_t numceq = std::max(q.numceq, 0), numcvc = std::max(s.numcvc, 0);
  std::string fname;
  const bool qorva = caller == "qorva";
  if (qorva) {
    const auto& d = qbcddec::vars();
    // The name's length is one less than lmodnm, held between 0 and 128: a value of 6 takes 5
    // characters.
    const auto len = static_cast<std::size_t>(std::clamp<std::int32_t>(d.lmodnm - 1, 0, 128));
    fname = std::string(d.modnam.data(), len) + "-ceqexplen.har";
    kr_output::kr_to_out("t", 0,
                         "\\\\nExpression lengths in submatrices in the condensed equation system have been written "
                         "to file " + fname);
  } else if (caller == "qg") {
    const auto& r = qgrun1::vars();
    // Without the request nothing is opened or written, and this is not an error.
    if (!r.wrsmz) return;
    fname = trim_both(r.smzfil.view()) + "-CEQNZ.har";
  } else {
    termination::status_stop(tag, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  if (fname.size() > 512) fname.resize(512);
  // The tables must hold what the counts say.
  const std::size_t cells = static_cast<std::size_t>(numceq) * static_cast<std::size_t>(numcvc);
  // A table may be absent when its count is zero. cvcncp is demanded only for "qg", since only
  // that caller's NCVB header reads it.
  if ((cells > 0 && (!q.ceqrinfo || q.ceqrinfo->size() < cells)) || (numceq > 0 && (!q.ceqnam || q.ceqnam->size() < static_cast<std::size_t>(numceq))) ||
      (numcvc > 0 && (!s.cvcnam || s.cvcnam->size() < static_cast<std::size_t>(numcvc))) ||
      (!qorva && numcvc > 0 && (!s.cvcncp || s.cvcncp->size() < static_cast<std::size_t>(numcvc)))) {
    termination::status_stop(tag, "E-Condensed-system tables too short", termination::prog_err_id, errmes);
    return;
  }

  std::int32_t unit = 0;
  std::string desc = "CEQInf";
  kruni2("new", unit, desc, errmes);
  if (errmes.is_error()) return;
  bool ok = false;
  opflpn(unit, fname, "new", "header", ok, errmes);
  if (!ok) {
    // The unit is given back before the stop is raised, so the failed open does not keep it.
    krunit("end", unit, errmes);
    termination::status_stop(tag, "E-Unable to open CEQInfo file", termination::user_err_id, errmes);
    return;
  }

  // Element names: the condensed equations', then the variables', cut to 12.
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < numceq; ++i) names.push_back(fixed_text::pad((*q.ceqnam)[static_cast<std::size_t>(i)].view().substr(0, 12), 12));
  for (std::int32_t j = 0; j < numcvc; ++j) names.push_back(fixed_text::pad((*s.cvcnam)[static_cast<std::size_t>(j)].view().substr(0, 12), 12));
  // These are views into names, so they are built once that list is complete; adding a name later
  // could move the strings and leave the views dangling.
  std::vector<std::string_view> stel(names.begin(), names.end());
  std::vector<float> sizes(cells, 0.0f);
  // -1 marks a submatrix whose size was never recorded. It is written as 0 in a copy, which leaves
  // the shared table unchanged.
  for (std::size_t k = 0; k < cells; ++k) sizes[k] = (*q.ceqrinfo)[k] == -1.0f ? 0.0f : (*q.ceqrinfo)[k];
  const putheaders::sizes7 dims = {numceq, numcvc, 1, 1, 1, 1, 1};
  const putheaders::sizes7 start = {1, 1, 1, 1, 1, 1, 1};
  const std::string_view stname[2] = {"CondEqNames", "CondVcNames"};
  const std::int32_t elno[2] = {numceq, numcvc};
  // Where each dimension's names start in stel, counted from 1. With 5 equations and 3 variables
  // these are 1 and 6, out of 8 names.
  const std::int32_t elad[2] = {1, numceq + 1};
  putheaders::put7re(unit, qorva ? "CLEN" : "CNZ ", sizes, dims, start, dims, true, true, 2, "CREQInfo", true, 2,
                     stname, "kk", elno, elad, numceq + numcvc, stel,
                     qorva ? "Expression length for each submatrix in condensed system"
                           : "Number of nonzeros in each submatrix in condensed system",
                     true, errmes);

  // Each name is padded to a fixed width, because putcv receives one unbroken text: equation i,
  // counted from 0, starts at 20 * i. These headers carry the names beyond the 12 characters kept
  // as element names.
  std::string eqn, vcn;
  for (std::int32_t i = 0; i < numceq; ++i) eqn += fixed_text::pad((*q.ceqnam)[static_cast<std::size_t>(i)].view(), 20);
  for (std::int32_t j = 0; j < numcvc; ++j) vcn += fixed_text::pad((*s.cvcnam)[static_cast<std::size_t>(j)].view(), 15);
  // The declared size is at least 1 even with no equations, while the count of strings written
  // stays 0.
  putcv(unit, "CENM", eqn, 20, std::max(numceq, 1), 1, numceq, 20, "Equations in condensed system", errmes);
  putcv(unit, "CVNM", vcn, 15, std::max(numcvc, 1), 1, numcvc, 15, "Variables in condensed system", errmes);
  if (!qorva) {
    std::vector<std::int32_t> rows;
    for (std::int32_t b = 1; b <= q.numeq; ++b) {
      // Block numbers run from 1 and the tables from 0. Rows are kept in block order, one entry
      // per condensed block.
      if (q.eqstat && q.neq && (*q.eqstat)[static_cast<std::size_t>(b - 1)] == 'c') rows.push_back((*q.neq)[static_cast<std::size_t>(b - 1)]);
    }
    const auto nb = static_cast<std::int32_t>(rows.size());
    putim(unit, "NCQB", rows, std::max(nb, 1), 1, nb, 1, "Number of equations in each block in condensed system",
          errmes);
    // The table may be longer than numcvc, so it is cut to that length. With no variables it may
    // be absent and is not touched.
    const std::span<const std::int32_t> ncp =
        numcvc > 0 ? std::span<const std::int32_t>(*s.cvcncp).first(static_cast<std::size_t>(numcvc))
                   : std::span<const std::int32_t>();
    putim(unit, "NCVB", ncp, std::max(numcvc, 1), 1, numcvc, 1,
          "Number of components in variables in condensed system", errmes);
  }
  // The file is closed while the unit is still held; only then does the unit go back to the pool.
  clnwhf(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace lu_ceq
