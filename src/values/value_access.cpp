// Access to single values and arrays of coefficients and variables.
#include "values/value_access.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har_array/header_queries.h"
#include "tables/argument_sets.h"
#include "tables/qbqgcom1.h"
#include "tables/tables_hooks.h"
#include "textdata/krcxsz.h"
#include "textnum/install_constants.h"
#include "values/array_sizes.h"
#include "values/value_copies.h"

namespace value_access {
namespace {

using table_store::at;

// 1-based column-order position of the positions pos(1..k) in extents ext.
std::int64_t position(std::size_t k, const std::int32_t* pos, const std::int64_t* ext) {
  // The first position varies fastest. Positions (2,3) in extents (4,5) give 1 + 1 * 1 + 2 * 4 =
  // 10. With k = 0 the result is 1, the place of a single value. The sum is kept in 64 bits
  // because the product of several extents can pass the 32-bit range, and the positions themselves
  // are not compared with the extents.
  std::int64_t p = 1, stride = 1;
  for (std::size_t d = 0; d < k; ++d) {
    p += (static_cast<std::int64_t>(pos[d]) - 1) * stride;
    stride *= ext[d];
  }
  return p;
}

// Shared body of the qgca family: looks up the argument sets of the array, collects the sizes of
// arguments 7 to n and lets krarrposi4 turn the positions into one index. The positions must
// number n - 6, in argument order. The status text is local because the callers have no status
// argument to pass on.
std::int32_t fold(std::int32_t n, std::string_view tag, std::string_view csvctp, std::int32_t csvcno,
                  std::span<const std::int32_t> positions) {
  kr_callinfo::guard g(tag);
  std::string status(70, ' ');
  std::int32_t nargs = 0;
  std::array<std::int32_t, mvinc5::max_full_args> sets{};
  mvinc5::getfullargsetno(csvctp, csvcno, nargs, sets, status);
  // A differing argument count is only reported; the calculation goes on with the n that the
  // caller named.
  if (nargs != n) {
    kr_output::kr_to_out("t", 0, "** " + std::string(tag) + ". Expect NIND=" + std::to_string(n) + " but found NIND=",
                         std::to_string(nargs), ". Please tell KORAMEL developers. **");
  }
  // Extents of the sets of arguments 7 to n (1 where the array has no such argument).
  std::vector<std::int32_t> dims;
  // Arguments are counted from 1 and the array of sets from 0, so argument 7 is read from element
  // 6. For n = 9 this collects three extents.
  for (std::int32_t j = 7; j <= n; ++j) {
    const std::int32_t s = sets[static_cast<std::size_t>(j - 1)];
    dims.push_back(s > 0 ? at(qbqgcom1::vars().ssz, s) : 1);
  }
  std::int32_t pos = 1;
  // Both the number of dimensions and the number of positions are n - 6, for example 2 for eight
  // arguments.
  krarrposi4(n - 6, n - 6, positions, dims, pos, status);
  return pos;
}

}  // namespace

// Works in three stages: the tables give the type and the argument count, the shape of the storage
// decides how the argument positions become one flat position, and get1vriap reads the value
// there. The result flags follow the declared type and the precision in use, not the view that was
// found, so the last lines convert where the two differ.
void qgget1vri(std::int32_t csvcno, std::string_view csvctp, const std::array<std::int32_t, 15>& argarray,
               bool& isreal, bool& isdouble, float& realvalue, double& doublevalue, std::int32_t& intvalue,
               termination::status_ref errmes) {
  constexpr std::string_view tag = "QGGET1VRI";
  isreal = false;
  isdouble = false;
  bool isint = false;
  const auto& q = qbqgcom1::vars();
  const auto& b = qgbas1::vars();
  std::int32_t nargs = 0;
  // A number outside its table is refused before any table is read.
  if ((csvctp == "cs" && (csvcno < 1 || csvcno > q.numcs)) || (csvctp == "vc" && (csvcno < 1 || csvcno > q.numvc))) {
    termination::status_stop(tag, "E-CSVCNO out of range", termination::prog_err_id, errmes);
    return;
  }
  if (csvctp == "cs") {
    const char tp = at(q.cstp, csvcno);
    // The flag goes to the double or the single output by the precision in use for coefficients.
    // Variables have their own switch, so the two kinds can differ within one run.
    if (tp == 'r') (b.usedoublec ? isdouble : isreal) = true;
    if (tp == 'i') isint = true;
    nargs = at(q.csnind, csvcno);
  } else if (csvctp == "vc") {
    (b.usedoublev ? isdouble : isreal) = true;
    nargs = at(q.vcnind, csvcno);
  } else {
    termination::status_stop(tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  // Called only after kind and number have been checked, because storage_of treats every kind
  // other than "cs" and "uc" as a variable and does not test the number.
  const value_copies::flat_storage src = value_copies::storage_of(csvctp, csvcno, errmes);
  const std::int32_t rank = src.rank;
  const auto& a = argarray;
  std::int64_t pos = 1;
  // An array is folded when pointers are limited to seven dimensions and it has eight or more
  // arguments. Its storage then has rank 7, and the seventh dimension stands for all arguments
  // from the seventh on. The test is needed because rank 7 alone also fits an ordinary array of
  // seven arguments.
  const bool folded = rank == 7 && q.maxdimptrqgprog == 7 && nargs >= 8;
  if (nargs == 0) {
    pos = 1;
  } else if (nargs == 1) {
    // With one argument the element position already is the flat position, so no extents are
    // needed.
    pos = a[0];
  } else if (rank >= 2 && rank <= 7 && !folded) {
    // The extents kept in flat_storage cover seven dimensions, which is why this branch ends at
    // rank 7.
    pos = position(static_cast<std::size_t>(rank), a.data(), src.ext.data());
  } else if (folded) {
    // k becomes the position in the folded seventh dimension. Each case passes on exactly the
    // positions from argument 7 to the last one; the first six are used unchanged afterwards.
    std::int32_t k = 0;
    switch (nargs) {
      case 8: k = qgca78(csvctp, csvcno, a[6], a[7]); break;
      case 9: k = qgca79(csvctp, csvcno, a[6], a[7], a[8]); break;
      case 10: k = qgca710(csvctp, csvcno, a[6], a[7], a[8], a[9]); break;
      case 11: k = qgca711(csvctp, csvcno, a[6], a[7], a[8], a[9], a[10]); break;
      case 12: k = qgca712(csvctp, csvcno, a[6], a[7], a[8], a[9], a[10], a[11]); break;
      default:
        termination::status_stop(tag, "E-Not implemented (compress case) for NIND>12", termination::prog_err_id,
                                 errmes);
        return;
    }
    // For nine arguments, a[0] to a[5] stay as they are and k replaces a[6], a[7] and a[8].
    const std::array<std::int32_t, 7> p7{a[0], a[1], a[2], a[3], a[4], a[5], k};
    pos = position(7, p7.data(), src.ext.data());
  } else if (rank >= 8 && rank <= 11) {
    // Storage of rank 8 to 11 is not folded, and the seven extents of flat_storage are too few for
    // it, so the full list of sizes is fetched here.
    std::array<std::int32_t, mvinc5::max_full_args> sizes{};
    mvinc5::getsizesarray(csvctp, csvcno, sizes, errmes);
    std::array<std::int64_t, 15> ext{};
    for (std::size_t d = 0; d < 15; ++d) ext[d] = sizes[d];
    // Positions past the last argument take no part.
    pos = position(static_cast<std::size_t>(std::min<std::int32_t>(nargs, 15)), a.data(), ext.data());
  } else {
    // Reached with a rank above 11, and also when several arguments meet a storage rank below 2.
    termination::status_stop(tag, "E-Not yet implemented for NIND>11", termination::prog_err_id, errmes);
    return;
  }
  // The value at the position, read from the view the storage holds; a
  // position outside the array is refused.
  float r = 0.0f;
  double d = 0.0;
  std::int32_t i = 0;
  const std::int64_t n = src.n;
  const std::array<std::int32_t, 1> none{1};
  // Exactly the view that storage_of chose is switched on; the others go in as empty spans. All
  // three lengths are the size of that view, so the position is judged against the storage really
  // read.
  get1vriap(src.r != nullptr, n, src.r ? std::span<const float>(src.r, static_cast<std::size_t>(n)) : std::span<const float>{},
            src.d != nullptr && !src.r, n,
            src.d ? std::span<const double>(src.d, static_cast<std::size_t>(n)) : std::span<const double>{},
            src.i != nullptr, n,
            src.i ? std::span<const std::int32_t>(src.i, static_cast<std::size_t>(n)) : std::span<const std::int32_t>{},
            1, none, pos, r, d, i, errmes);
  // Only the output that matches the declared type is written, and the others keep what the caller
  // had in them. When the storage holds the other precision the value is converted: a double is
  // rounded for realvalue, a single is widened for doublevalue. A coefficient that is neither real
  // nor integer writes none of the three.
  if (isint) intvalue = i;
  if (isreal) realvalue = src.r ? r : static_cast<float>(d);
  if (isdouble) doublevalue = src.r ? static_cast<double>(r) : d;
}

// Each member of this family packs its positions in argument order and states its argument count
// to fold. The count and the array length must change together, since fold reads count - 6
// positions.
std::int32_t qgca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8) {
  const std::array<std::int32_t, 2> p{i7, i8};
  return fold(8, "QGCA78", csvctp, csvcno, p);
}
std::int32_t qgca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9) {
  const std::array<std::int32_t, 3> p{i7, i8, i9};
  return fold(9, "QGCA79", csvctp, csvcno, p);
}
std::int32_t qgca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10) {
  const std::array<std::int32_t, 4> p{i7, i8, i9, i10};
  return fold(10, "QGCA710", csvctp, csvcno, p);
}
std::int32_t qgca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11) {
  const std::array<std::int32_t, 5> p{i7, i8, i9, i10, i11};
  return fold(11, "QGCA711", csvctp, csvcno, p);
}
// Twelve arguments are the most this family covers; qgget1vri stops on a folded array with more.
std::int32_t qgca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8, std::int32_t i9,
                     std::int32_t i10, std::int32_t i11, std::int32_t i12) {
  const std::array<std::int32_t, 6> p{i7, i8, i9, i10, i11, i12};
  return fold(12, "QGCA712", csvctp, csvcno, p);
}

// Checks run from the cheap to the costly: kind and number, then type, rank and lengths, and only
// then the first value is written. A refused call therefore leaves the storage as it was.
void qgvtcuv(std::string_view csvctp, std::int32_t csvcno, bool copyfromdouble, std::int64_t dimsinglevector,
             std::span<const float> singlevector, std::int64_t singlevectorstartpos, std::int64_t dimdoublevector,
             std::span<const double> doublevector, std::int64_t doublevectorstartpos, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGVTCUV";
  const auto& q = qbqgcom1::vars();
  // Updated coefficients share numbering and size with the current ones, so "uc" goes through the
  // same checks as "cs" and differs only in the extra test below and in the storage chosen.
  const bool cs = csvctp == "cs" || csvctp == "uc";
  if (cs) {
    if (csvcno < 1 || csvcno > q.numcs) {
      termination::status_stop(tag, "E - csno out of range", termination::prog_err_id, errmes);
      return;
    }
  } else if (csvctp == "vc") {
    if (csvcno < 1 || csvcno > q.numvc) {
      termination::status_stop(tag, "E - vcno out of range", termination::prog_err_id, errmes);
      return;
    }
    const char st = at(q.vcstat, csvcno);
    // A variable needs one of these three status codes to count as part of the condensed model.
    // The message names the variable because the stop text alone would not.
    if (st != 'b' && st != 'c' && st != 'B') {
      kr_output::kr_to_out("t", 0, " Variable \"", std::string(at(q.vcnam, csvcno).trimmed()), "\" number ",
                           std::to_string(csvcno), " is not in condensed model");
      termination::status_stop(tag, "E-Variable not in condensed model", termination::prog_err_id, errmes);
      return;
    }
  } else {
    termination::status_stop(tag, "E - bad csvctp (cs/ud/vc): " + std::string(csvctp), termination::prog_err_id,
                             errmes);
    return;
  }
  const std::int64_t n = array_sizes::qgcvsizi8(cs ? "cs" : "vc", csvcno, errmes);
  if (cs) {
    // The sources are real vectors and the copy loop has no integer branch, so an integer
    // coefficient must be turned away here.
    if (at(q.cstp, csvcno) == 'i') {
      termination::status_stop(tag, "E-Integer Coeffs not allowed here", termination::prog_err_id, errmes);
      return;
    }
    // An update array belongs only to a real coefficient of the normal part with formulas, the
    // same three conditions that qgutca tests before it copies in the other direction.
    if (csvctp == "uc" &&
        (at(q.csiufm, csvcno) != 'y' || at(q.cstp, csvcno) != 'r' || at(q.cspostsim, csvcno) != 'n')) {
      kr_output::kr_to_out("t", 0, "Coefficient is \"", std::string(at(q.csnam, csvcno).trimmed()), "\" - not updated");
      termination::status_stop(tag, "E-Invalid CSNO", termination::prog_err_id, errmes);
      return;
    }
  }
  const value_copies::flat_storage dst = value_copies::storage_of(csvctp, csvcno, errmes);
  if (dst.rank > 10) {
    termination::status_stop(tag, "E-Not implemented for NIND>10", termination::prog_err_id, errmes);
    return;
  }
  // An empty array ends the call without an error, but only after the checks above, so a wrong
  // kind or type is still reported for it.
  if (n < 1) return;
  // The source must hold n values from its start position and the storage n values.
  const std::int64_t start = copyfromdouble ? doublevectorstartpos : singlevectorstartpos;
  // The usable length is the smaller of the declared dimension and the real length of the span, so
  // a declared size that is too large cannot lead past the end.
  const std::int64_t dim = copyfromdouble ? std::min<std::int64_t>(dimdoublevector, static_cast<std::int64_t>(doublevector.size()))
                                          : std::min<std::int64_t>(dimsinglevector, static_cast<std::int64_t>(singlevector.size()));
  // A start of 3 with 4 values needs elements 3 to 6, so the source must have a length of at least
  // 6. The storage is compared with n as well, because its size comes from the view and n from the
  // tables.
  if (start < 1 || start + n - 1 > dim || n > dst.n) {
    termination::status_stop(tag, "E-Vector too short", termination::prog_err_id, errmes);
    return;
  }
  for (std::int64_t k = 0; k < n; ++k) {
    const auto from = static_cast<std::size_t>(start - 1 + k);
    const double v = copyfromdouble ? doublevector[from] : static_cast<double>(singlevector[from]);
    // Storage_of sets one real view at most, so this picks the precision of the destination.
    // Single to single is copied directly, single to double is exact, and double to single rounds
    // to the nearest single value in the default rounding mode.
    if (dst.d) {
      dst.d[k] = copyfromdouble ? v : static_cast<double>(singlevector[from]);
    } else if (dst.r) {
      dst.r[k] = copyfromdouble ? static_cast<float>(v) : singlevector[from];
    }
  }
}

// The integer parameters have no names here because the routine moves only real values.
void qg1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, std::int64_t diminrealarray,
              std::span<const float> inrealarray, std::int64_t inrealarraystartpos, std::int64_t,
              std::span<const std::int32_t>, std::int64_t, termination::status_ref errmes) {
  constexpr std::string_view tag = "QG1DATCV ";
  if (caller != "qg") {
    termination::status_stop(tag, "E-Unexpected CALLER: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  // Coefficients get a stop text of their own, apart from the one for an unknown kind below.
  if (csvctp == "cs") {
    termination::status_stop(tag, "E-Do not expect Coeff here", termination::prog_err_id, errmes);
    return;
  }
  if (csvctp != "vc") {
    termination::status_stop(tag, "E-Unexpected CSVCTP:" + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  const value_copies::flat_storage dst = value_copies::storage_of("vc", csvcno, errmes);
  // The copy at the end writes to the single-precision view only, so double-precision variables
  // are refused before any value is moved.
  if (qgbas1::vars().usedoublev) {
    termination::status_stop(tag, "E-Expect UseDoubleV to be false here", termination::prog_err_id, errmes);
    return;
  }
  // The number of values is formed from the seven extents in flat_storage, which cannot describe
  // an array with more arguments.
  if (at(qbqgcom1::vars().vcnind, csvcno) > 7) {
    termination::status_stop(tag, "E-Not implemented NIND>7 here", termination::prog_err_id, errmes);
    return;
  }
  // Extents past the rank are 1 and do not change the product: 4 by 5 gives 4 * 5 * 1 * 1 * 1 * 1
  // * 1 = 20. One extent of zero makes n zero, and nothing is copied.
  std::int64_t n = 1;
  for (auto e : dst.ext) n *= e;
  // The last element needed is n + start - 1, so 20 values from position 11 need a length of 30.
  // Both the declared dimension and the span must reach that far.
  if (diminrealarray < n + inrealarraystartpos - 1 ||
      static_cast<std::int64_t>(inrealarray.size()) < n + inrealarraystartpos - 1) {
    termination::status_stop(tag, "E-Not enough values in InRealArray", termination::prog_err_id, errmes);
    return;
  }
  if (n < 1 || !dst.r) return;
  std::copy_n(inrealarray.begin() + (inrealarraystartpos - 1), n, dst.r);
}

// The two flags without names take no part. An integer coefficient goes to the integer output, and
// real values go to the double output when copytooutarraydbl is set and to the single one
// otherwise.
void qgccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool, std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool, std::int64_t dimoutintarray, std::span<std::int32_t> outintarray,
             std::int64_t outintarraystartpos, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCCUVV";
  kr_callinfo::guard g(tag);
  if (writeto != "arr-gaps" && writeto != "arr-nogaps") {
    termination::status_stop(tag, "E-Unexpected WriteTo: " + std::string(writeto), termination::prog_err_id, errmes);
    return;
  }
  std::int32_t nargs = 0;
  std::array<std::int32_t, mvinc5::max_full_args> sets{};
  mvinc5::getfullargsetno(csvctp, csvcno, nargs, sets, errmes);
  const auto& q = qbqgcom1::vars();
  if (writeupdatedvalues) {
    // Failures of the checks for updated values are reported under the name of the value writer,
    // not under this routine's own tag.
    constexpr std::string_view wtag = "QGWCVVA";
    // This test comes first because the tables read after it are indexed by coefficient number; a
    // variable number would pick an unrelated entry.
    if (csvctp != "cs") {
      termination::status_stop(wtag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
      return;
    }
    if (at(q.cspostsim, csvcno) != 'n') {
      termination::status_stop(wtag, "E-Write for updated postsim /= n", termination::prog_err_id, errmes);
      return;
    }
    if (at(q.csiufm, csvcno) != 'y') {
      termination::status_stop(wtag, "E-Write for updated without formula", termination::prog_err_id, errmes);
      return;
    }
    if (at(q.cstp, csvcno) != 'r') {
      termination::status_stop(wtag, "E-Write for updated not real", termination::prog_err_id, errmes);
      return;
    }
  }
  // Every element of every argument set: the whole array in component
  // order, the same with or without gaps.
  const std::int64_t n = array_sizes::qgcvsizi8(csvctp, csvcno, errmes);
  // The kind "uc" leads storage_of to the update array, while the size above comes from the kind
  // the caller gave, as current and updated values have the same number of elements.
  const value_copies::flat_storage src = value_copies::storage_of(writeupdatedvalues ? "uc" : csvctp, csvcno, errmes);
  // copy_values checks the destination against its start position and converts between the
  // precisions, so neither is done here.
  value_copies::copy_values(tag, src, n,
                            {{dimoutrealarray, outrealarray, outrealarraystartpos}, copytooutarraydbl,
                             {dimoutarraydbl, outarraydbl, outarraydblstartpos},
                             {dimoutintarray, outintarray, outintarraystartpos}},
                            errmes);
}

// An update array has only single and double records. The other two are set up as dummies so that
// code written for the four records of current values can take an update array as well.
void qgutp4(std::int32_t csno, qgbas1::tpcsvcrpointers& cvrp, qgbas1::tpcsvcdpointers& cvdp,
            qgbas1::tpcsvcipointers& cvip, qgbas1::tpcscpointers& cscp, termination::status_ref errmes) {
  tables_hooks::call(tables_hooks::hooks().qgutp, "qgutp", csno, cvrp, cvdp, errmes);
  qgbas1::qginitipv3(cvip, errmes);
  qgbas1::qginitcp(cscp, errmes);
}

std::int64_t qgcsmr(std::int32_t csno, std::int32_t, std::span<const std::int32_t>, std::span<const std::int32_t>,
                    std::int32_t, std::span<const std::int32_t>, std::int32_t, std::span<const std::int32_t>,
                    termination::status_ref errmes) {
  std::int32_t mmrdr = 0;
  // The record length comes from the installation constants and must be more than 20 for the
  // division below to count records.
  krbnf1("mmrdr", mmrdr, errmes);
  const std::int64_t n = array_sizes::qgcvsizi8("cs", csno, errmes);
  // Rounds up without a remainder test. With a length of 120 a record holds 100 values: 100 values
  // give 99 / 100 + 2 = 2 records, 101 give 3 and 250 give 4, each total including the record with
  // the count. For n = 0 the division truncates toward zero, which leaves 2.
  return (n - 1) / (mmrdr - 20) + 2;
}

}  // namespace value_access
