// The output files of the tearing.
#include "lu/tearing_output.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har_array/new_files.h"
#include "har_array/numeric_headers.h"
#include "lu/structural.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "textnum/array_view.h"

namespace lu_tear {

namespace {

// Writes a finished tearing to a Header Array file and a text file that are open side by side. The
// entries arrive in store order with permuted indices, are saved that way, then sorted in place by
// row, and both files take the sorted arrays. The CND work file is read in between for the
// component counts that end the text file. The tear_result must come from a successful tear(),
// because its permutations serve as indices here without another check.
constexpr std::string_view tag = "QGTearCVE";
using arrays::at;
std::string trim_both(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A unit from the pool with a description; 0 after a stop.
std::int32_t take_unit(std::string_view desc, termination::status_ref errmes) {
  std::int32_t unit = 0;
  std::string d(desc);
  kruni2("new", unit, d, errmes);
  return errmes.is_error() ? 0 : unit;
}

}  // namespace

std::string tear_file_stem(std::string_view slnfil, termination::status_ref errmes) {
  std::string suffix(12, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", suffix, lsuf, errmes);
  std::string name = fixed_text::pad(slnfil, 512);
  // The suffix length is clamped to the 12 characters of the buffer, so substr stays inside it
  // whatever length krsuf gives.
  kromsf(name, suffix.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(lsuf, 0, 12))), errmes);
  std::string stem(fixed_text::trim_right(name));
  if (stem.empty()) stem = name.substr(0, 1);
  return stem;
}

// An empty list still gives a record of one blank, so the number of records in the file does not
// depend on the sizes. For example, items 3 and -1 give " 3 -1".
std::string sbbd_record(std::span<const std::int32_t> items) {
  std::string r;
  for (std::int32_t v : items) r += " " + std::to_string(v);
  return r.empty() ? " " : r;
}

std::string sbbd_record(std::span<const float> items) {
  std::string r;
  for (float v : items) r += " " + trim_both(ffmt::list_directed(v));
  return r.empty() ? " " : r;
}

void write_tear_files(tear_result& t, const output_inputs& in, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const std::int32_t n = in.totrow;
  const auto eqnz = static_cast<std::int32_t>(t.eqrowcopy.size());
  const std::string stem = tear_file_stem(in.slnfil, errmes);
  if (errmes.is_error()) return;
  auto cut = [](std::string s) { return s.size() > 512 ? s.substr(0, 512) : s; };

  // The LHS file and the store under the permutations, in store order.
  std::int32_t lhsun = take_unit("LHS   ", errmes);
  if (lhsun == 0) return;
  bool ok = false;
  opflpn(lhsun, cut(stem + ".LHS"), "new", "header", ok, errmes);
  if (!ok) {
    krunit("end", lhsun, errmes);
    termination::status_stop(tag, lu_tear::lhs_file_not_opened, termination::prog_err_id, errmes);
    return;
  }
  // An empty array is still passed with a first dimension of 1, while its length stays 0.
  auto put_i = [&](std::string_view h, std::span<const std::int32_t> v, std::string_view lname) {
    const auto len = static_cast<std::int32_t>(v.size());
    putim(lhsun, h, v, std::max(len, 1), 1, len, 1, lname, errmes);
  };
  auto put_r = [&](std::string_view h, std::span<const float> v, std::string_view lname) {
    const auto len = static_cast<std::int32_t>(v.size());
    putrm(lhsun, h, v, std::max(len, 1), 1, len, 1, lname, errmes);
  };
  // These three must go out before the sort below, which reorders the same arrays in place and so
  // loses the store order.
  put_i("RWCO", t.eqrowcopy, "EQRowCopy before MC20A");
  put_i("CLCO", t.eqcolcopy, "EQColCopy before MC20A");
  put_r("CFCO", t.eqcoefcopy, "EQCoefCopy before MC20A");

  // Sort by permuted row: MC20A takes the rows as its column keys.
  t.rowptr.assign(static_cast<std::size_t>(n) + 1, 0);
  if (n > 0 && eqnz > 0) {
    mc20a(n, eqnz, t.eqcoefcopy.data(), t.eqcolcopy.data(), t.rowptr.data(), t.eqrowcopy.data(), 0);
  } else if (n > 0) {
    std::fill(t.rowptr.begin(), t.rowptr.end(), 1);
  }
  // mc20a sets the starts of rows 1 to n only; this closing entry lets the last row end like the
  // others. With entries in rows 2, 1, 2 and n = 3 the pointers become 1, 2, 4, 4, where the empty
  // row 3 starts and ends at 4.
  t.rowptr[at(n + 1)] = eqnz + 1;
  // The sort uses up the row numbers it is given, so they are rebuilt from the pointers: 1, 2, 4,
  // 4 gives rows 1, 2, 2.
  for (std::int32_t r = 1; r <= n; ++r) {
    for (std::int32_t p = t.rowptr[at(r)]; p < t.rowptr[at(r + 1)]; ++p) t.eqrowcopy[at(p)] = r;
  }

  // The SBBD file.
  const std::int32_t sbbdun = take_unit("SBBD  ", errmes);
  if (sbbdun == 0) return;
  ok = false;
  opflpn(sbbdun, cut(stem + ".SBBD"), "new", "formatted", ok, errmes);
  if (!ok) {
    std::int32_t u = sbbdun;
    krunit("end", u, errmes);
    termination::status_stop(tag, "E-Unable to open SBBD file", termination::prog_err_id, errmes);
    return;
  }
  bool written = true;
  auto line = [&](const std::string& s) {
    // After one failed record the rest are skipped, so the file never has a gap followed by later
    // records.
    if (!written) return;
    const int ios = fio::write_line(sbbdun, s);
    if (ios != 0) {
      written = false;
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, sbbdun);
    }
  };
  const std::vector<std::int32_t> head = {n, t.ns, eqnz};
  line(sbbd_record(head));
  line(sbbd_record(t.numeqteargroup));
  line(" ");
  line(sbbd_record(t.rowptr));
  line(" ");
  line(sbbd_record(t.eqcolcopy));
  line(" ");
  line(sbbd_record(t.eqcoefcopy));

  // The right-hand side, as it is and permuted (negated).
  put_r("RHSO", in.rhs.first(static_cast<std::size_t>(std::max(n, 0))), "Original RHS");
  t.permutedrhs.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  // Row i of the store moves to row ceqperm(i), and the sign changes. With ceqperm = 3, 1, 2 and
  // right-hand side 10, 20, 30 the result is -20, -30, -10.
  for (std::int32_t i = 1; i <= n; ++i) t.permutedrhs[at(t.ceqperm[at(i)])] = -in.rhs[at(i)];
  line(" ");
  line(sbbd_record(t.permutedrhs));
  line(" ");
  line(sbbd_record(t.cvcperm));
  line(" ");
  line(sbbd_record(t.cvcinverseperm));
  put_r("RHSP", t.permutedrhs, "Permuted RHS");
  put_i("CVCP", t.cvcperm, "CVCPerm");
  put_i("CVIP", t.cvcinverseperm, "CVCInversePerm");

  // The cumulatively retained components of the variables with results.
  std::vector<std::int32_t> cndcmp(static_cast<std::size_t>(std::max(in.numbvc, 1)), 0);
  std::vector<std::int32_t> cndlst(static_cast<std::size_t>(std::max(in.mmlist, 1)), 0);
  std::int32_t cu = take_unit("CNDWKU", errmes);
  if (cu == 0) return;
  ok = false;
  opflpn(cu, std::string(fixed_text::trim_right(in.cndwkfil)), "old", "header", ok, errmes);
  if (!ok) {
    krunit("end", cu, errmes);
    termination::status_stop(tag, "E-Unable to open CND Work file", termination::user_err_id, errmes);
    return;
  }
  std::int32_t totlis = 0;
  closure_lists::rptrd(cu, "CMND", true, "ha", in.numbvc, in.bvcncp, cndcmp, totlis, in.mmlist, "MMLIST", cndlst,
                       errmes);
  // The work file is closed and its unit given back before the error test, so a stop that returns
  // from rptrd does not leave it open.
  clseq(cu, "keep", errmes);
  krunit("end", cu, errmes);
  if (errmes.is_error()) return;

  const auto numcvc = static_cast<std::int32_t>(in.cvcnam.size());
  line(" " + std::to_string(numcvc) + "      NUMCVC");
  for (const auto& name : in.cvcnam) line(fixed_text::pad(name.view(), 15));
  // Keep the counts of the condensed variables (status "c") among those with
  // results (status "b" or "c").
  std::int32_t kb = 0, kc = 0;
  for (char s : in.vcstat) {
    if (s != 'b' && s != 'c') continue;
    ++kb;
    if (s != 'c') continue;
    ++kc;
    // Packing in place works because kc never exceeds kb, so no count is overwritten before it is
    // read. With letters b, c, c and counts 5, 7, 9 the list becomes 7, 9, 9, and its first two
    // entries are the wanted ones. The test on kb keeps the index inside the list when the letters
    // outnumber numbvc.
    if (kb <= static_cast<std::int32_t>(cndcmp.size())) cndcmp[at(kc)] = cndcmp[at(kb)];
  }
  // Passing this test also proves numcvc <= numbvc, which keeps the first(numcvc) below within
  // cndcmp.
  if (kc != numcvc || kb != in.numbvc) {
    termination::status_stop(tag, "E-KCVC/KBVC problem", termination::prog_err_id, errmes);
    return;
  }
  line(" ");
  line(sbbd_record(std::span<const std::int32_t>(cndcmp).first(static_cast<std::size_t>(numcvc))));
  std::int32_t su = sbbdun;
  clseq(su, "keep", errmes);
  krunit("end", su, errmes);
  if (!written) return;

  put_i("EQRW", in.eqrow.first(static_cast<std::size_t>(eqnz)), "EQRow");
  put_i("EQCL", in.eqcol.first(static_cast<std::size_t>(eqnz)), "EQCol");
  put_r("EQCF", in.eqcoef.first(static_cast<std::size_t>(eqnz)), "EQCoef");
  put_i("RWPT", t.rowptr, "ROWPTR");
  put_i("CLCP", t.eqcolcopy, "EQColCopy");
  put_r("CFCP", t.eqcoefcopy, "EQCoefCopy");
  clnwhf(lhsun, "keep", errmes);
  std::int32_t lu = lhsun;
  krunit("end", lu, errmes);
}

}  // namespace lu_tear
