// Rows and columns of the condensed system. qgobsz counts the components of
// each variable (or equation block) from the sizes of its argument sets;
// qgrcbf lays the blocks of the condensed ones ("c") side by side, giving the
// columns before each variable (colbf) and the rows before each equation
// block (rowbf) with the totals; qgpreq does both and checks the totals
// against the rows and columns the simulation arrays hold. The offsets are
// the biases the submatrix routines gather their entries with.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"

namespace step_data {
class step_columns;
}

namespace condensed_layout {

// obsz(i), i = 1 .. numob: the product of the sizes stsz of the obnind(i)
// argument sets listed next in obstn, or 0 when obinch(i) is "n". Another
// letter stops the run with "E-Unexpected OBINCH" (internal error, tag
// "QGOBSZ"); it ends the run.
void qgobsz(std::int32_t numob, std::span<const std::int32_t> obnind, std::span<const std::int32_t> obstn,
            std::span<const char> obinch, std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz,
            termination::status_ref errmes);

// The offsets and totals of the condensed blocks. No condensed variable or no
// condensed equation block stops the run with
// "E-No vectors in condensed system" or "E-No equations in condensed system"
// (internal errors, tag "QGRCBF"); it ends the run.
void qgrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const char> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const char> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, termination::status_ref errmes);

// The layout of the condensed system from the model tables: ncp, colbf,
// neq, rowbf of qbqgcom1 and totrow, totcol of qgbas1's condensed tables,
// checked against the rows and columns the step's record allows for. The
// stops are those of the overload below.
void qgpreq(const step_data::step_columns& step, termination::status_ref errmes);

// The same on explicit tables. Stops with qgobsz's and qgrcbf's texts; totals
// beyond mmnrow or mmncol stop the run first in the parameter check, with
// "E-Parameter value problem" (internal error, tag "INCPAR", after the
// parameter's current and needed values) for each that is too small, and, when
// a context gives those back, with
// "E-At least one of MMNROW,MMNCOL is too small" (user error, tag "QGPREQ"),
// which ends the run.
struct layout_tables {
  std::int32_t numvc = 0;
  std::span<const std::int32_t> vcnind, vcstn;
  std::span<const char> vcpgch, vcstat;
  std::int32_t numeq = 0;
  std::span<const std::int32_t> eqnind, eqstn;
  std::span<const char> eqpgch, eqstat;
  std::span<const std::int32_t> ssz;
  std::int32_t mmncol = 0, mmnrow = 0;
};
void qgpreq(const layout_tables& t, std::span<std::int32_t> ncp, std::span<std::int32_t> neq,
            std::span<std::int32_t> colbf, std::int32_t& totcol, std::span<std::int32_t> rowbf,
            std::int32_t& totrow, termination::status_ref errmes);

}  // namespace condensed_layout
