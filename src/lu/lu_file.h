// The LU file: the LU decomposition of a simulation's first step, with the
// pivot threshold U that made it and the scaling factors applied, kept so
// that a later run with the same closure can solve its first step with the
// stored factors.
//
//   lnwlu   appends the LU headers to the file (an Environment file opened by
//           the closure's saving step): "ha" headers UVAL, MA48/IR48/IK48 or
//           MA28/AE28/IC28/IK28, RSCL/CSCL; "4b" records UVAL, MA48 or MA28
//           with counted arrays, SCAL with the scaling factors
//   lnrnlu  which package made the factors and how many entries they hold
//   lnrlu   reads the decomposition back
//
// The package is told by which headers are present. Everything read is
// checked against N before a solver uses it: the keep array's length and
// block count, its row and column permutations, the factors' indices and
// MA28's positions; a damaged file stops the run with an error class and
// nothing is stored past the caller's arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace lu_file {

// Status texts of the step that name the left-hand side: under the
// singular-step context their stops come back (termination_types::names_the_lhs).
inline constexpr std::string_view lhsnz_mismatch = "E-LHSNZ mismatch on LU file";

// The decomposition as written: idisp(2) is the number of factor entries
// (with MA48 the storage its factorisation reported).
struct lu_out {
  bool use48 = true;
  float u = 0.1f;
  std::int32_t nendog = 0;
  std::int32_t idisp[2] = {0, 0};
  std::span<const float> a;
  std::span<const std::int32_t> icn;  // MA28 column indices
  std::span<const std::int32_t> irn;  // MA48 index array
  std::span<const std::int32_t> ikeep1;
  bool scaleq = false;
  std::span<const float> rscal, cscal;
};

// writetype "ha" or "4b". Tag "LNWLU". Its stops, internal errors:
// "E-Unexpected WriteType:" and the type, "E-LUNZ,DimA,DimIRN error" and
// "E-NumDiagBlocks problem" (MA48), "E-LUNZ,DimA,DimICN error" and
// "E-IKEEP1 shorter than 5*NENDOG" (MA28),
// "E-Scaling arrays shorter than NENDOG"; in the "4b" layout a failed record
// write stops with "E-Write error on LU file" (write error). The stop ends the
// run.
void lnwlu(std::int32_t luunit, std::string_view writetype, const lu_out& lu, termination::status_ref errmes);

// Tag "LNRNLU". In the "4b" layout a failed read of the count stops with
// "E--END OF FILE DURING READ" (end of file) or "E--READ ERROR" (read error);
// it ends the run.
void lnrnlu(std::int32_t oldnvu, bool& use48, std::int32_t& lunz, termination::status_ref errmes);

// Where lnrlu reads to: a (and icn with MA28, irn with MA48), ikeep1, rscal
// and cscal. With MA28 the factors must end before lhscst (the caller's copy
// of the left-hand side); with MA48 the factorised left-hand side must have
// had lhsnz entries.
struct lu_in {
  std::span<float> a;
  std::span<std::int32_t> icn;
  std::span<std::int32_t> irn;
  std::span<std::int32_t> ikeep1;
  std::span<float> rscal, cscal;
  std::int32_t lhscst = 0;
  std::int32_t lhsnz = 0;
};
struct lu_read {
  bool use48 = false;
  bool scaleq = false;
  std::int32_t idisp[2] = {0, 0};
};

// Tag "LNRLU". Its stops: "E-NENDOG must be positive", "E-NIKeep1Read error"
// and "E-DSCAL too small" (internal errors), the user errors
// "E-LU file damaged: " followed by what does not fit N ("block count",
// "factor count", "positions", "keep array", "indices", or what the MA48 check
// names) and "E-LHSNZ mismatch on LU file" (the file of other equations, named
// first), "E--END OF FILE DURING READ" and "E--READ ERROR" for a count record
// of the "4b" layout. Counts read that disagree stop as internal errors with
// texts that do not begin "E-": "NIKeep1Read /=  6*NENDOG+2+3*nblock",
// "NIKeep1Read /= 5*NENDOG", "N3 /= lunz", "N2 /= lunz", "n2 /= idisp(1)",
// "N2 /= idisp(2)", "N2 /= N3", "N2 /= 5*NENDOG", "nendog /= N3". The
// singular-step context gives back the LHSNZ text, and lnrlu then returns at
// once with what it has read so far; the others end the run.
lu_read lnrlu(std::int32_t oldnvu, std::int32_t nendog, const lu_in& in, termination::status_ref errmes);

}  // namespace lu_file
