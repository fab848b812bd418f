// The verbal description of a simulation: the user's lines, taken from the
// Command-file statement "verbal description = ... ;" (lnvdcf) or typed at
// the terminal up to a line "**end" (vbdsc), followed by lines the program
// adds itself (vbdsce): the solution method with its steps, an automated
// homogeneity simulation, and the Command file's name. The Solution-file
// writer asks for it once per run and keeps the lines; a Command-file run
// must have exactly one such statement.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/krcm.h"

namespace verbal_description {

inline constexpr std::int32_t line_length = 79;
using line = fixed_text::text<line_length>;

// The one description of the run: lines 1..numdes of desc (mmdesc lines
// allocated, the spare ones for the program's own lines).
struct state {
  bool allocated = false;
  std::vector<line> desc;
  std::int32_t mmdesc = 0;
  std::int32_t numdes = 0;
};

state& vars();

// What the program's own lines say about the run.
struct run_facts {
  std::string_view method;             // the solution method as the user chose it
  std::int32_t nmstsl = 0;             // number of multi-step calculations
  std::span<const std::int32_t> mstsl; // their step counts
  std::int32_t nsint = 1;              // number of subintervals
  bool autacc = false;                 // automatic accuracy
};

// Takes the description from the one statement beginning "verbal" (marked
// taken), adds the program's lines and echoes it. No statement stops the run
// with "E-no verbal description", a second one with
// "E-Repeated verbal description" (user errors, tag "LNVDCF"); a statement
// without its "=" or final ";", "E-expected =" or "E-expected ;", and more
// lines than the description holds, "E-CURNUM,MMDES error" (internal errors).
// Each ends the run.
void lnvdcf(const krcm::cmf_store& cmf, const run_facts& facts, termination::status_ref errmes);

// Reads the description at the terminal (or from the Stored-input file),
// one answer a line, up to "**end" in any case, and adds the program's lines.
// A count of lines other than the description's room less one stops with
// "E-NUMDES error" (internal error, tag "VBDSC ").
void vbdsc(const run_facts& facts, termination::status_ref errmes);

// Appends the program's lines to desc after line ndesc, never beyond line
// mmdesc, raising ndesc; every added line is cut or blank-padded to the
// length of desc's lines.
template <std::size_t L>
void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, std::span<fixed_text::text<L>> desc, const run_facts& facts,
            termination::status_ref errmes);

// The method line alone, as vbdsce builds it (at most 100 characters).
std::string method_line(const run_facts& facts);

}  // namespace verbal_description
