// Structural singularity and linear-dependence reports.
#include "lu/singularity_report.h"

#include "base/kr_output.h"
#include "lu/lu_common.h"
#include "startup/krmanref.h"

namespace qgsim_kr {

namespace {

using lu::istr;

// A description cut to 128 characters, trailing blanks removed, written so
// that the message routing prints it as it is.
std::string describe(describe_fn f, std::int32_t number) {
  std::string t;
  // Without a describer the text stays empty, and the report still prints its line.
  if (f != nullptr) f(number, t);
  // Cut first and trimmed second, so blanks that the cut leaves at the end go too.
  if (t.size() > 128) t.resize(128);
  const auto e = t.find_last_not_of(' ');
  // A text of blanks only gives npos and becomes empty.
  t.resize(e == std::string::npos ? 0 : e + 1);
  return kr_output::literal_text(t);
}

void manref(const char* id, const char* text) {
  // Scratch space for the call; whatever it holds afterwards is dropped.
  std::string st(70, ' ');
  krmanref::manreftt(id, text, st);
}

}  // namespace

void print_singularity_report(std::int32_t strank, std::int32_t totrow, std::span<const std::int32_t> ikeep1,
                              const describers& d) {
  // A rank of 8 in 10 rows gives 2, the number of unmatched columns and equally of unmatched rows.
  const std::int32_t nprob = totrow - strank;
  lu::out_t("\\\\n Structural rank is " + istr(strank) + ". Hence rank deficiency is " + istr(nprob) + ".");
  manref("krd3.15.1", "[See section 15.1 of KRD-3.]");
  manref("krd3.15.2", "[See section 15.2 of KRD-3.]");
  // Without a deficiency the report ends after the rank line and the two references.
  if (nprob <= 0) return;
  // Takes positions counted from 1; they are 64-bit so that totrow + j cannot overflow.
  auto at = [&](std::int64_t k) { return ikeep1[static_cast<std::size_t>(k - 1)]; };
  // Several variables get a shared heading and a list; a single one is named inside its own
  // sentence in the loop below.
  if (nprob > 1) {
    lu::out_t(" If the equations were used to solve for the other\\\\n  " + istr(strank) +
              " endogenous variables, then it would not be possible\\\\n   to solve for the following " + istr(nprob) +
              " variables.");
    manref("krd3.15.2", "[See section 15.2 of KRD-3.]");
  }
  for (std::int32_t j = 1; j <= nprob; ++j) {
    // With totrow = 10 and nprob = 2 this reads positions 11 and 12, so ikeep1 must hold at least
    // totrow + nprob numbers. The equations below come from positions 1 and 2.
    const std::string desc = describe(d.variable, at(static_cast<std::int64_t>(totrow) + j));
    if (nprob == 1) {
      lu::out_t("\\\\n If the equations were used to solve for the other\\\\n  " + istr(strank) +
                " endogenous variables, then it would not be possible\\\\n  to solve for variable \"" + desc +
                "\".\\\\n \\\\n");
      manref("krd3.15.2", "[See section 15.2 of KRD-3.]");
    } else {
      lu::out_t("   " + desc);
    }
  }
  if (nprob > 1) lu::out_t("\\\\n The following " + istr(nprob) + " equations would not be used.");
  for (std::int32_t j = 1; j <= nprob; ++j) {
    const std::string desc = describe(d.equation, at(j));
    if (nprob == 1) {
      lu::out_t(" Equation \"" + desc + "\" would not be used.\\\\n");
    } else {
      lu::out_t("  " + desc);
    }
  }
}

void print_identified_lindep(const std::vector<std::int32_t>& lindepj, bool decomposetr, const describers& d) {
  lu::out_t("\\\\n A singluarity has been detected during analysis stage \\\\n");
  // The numbers in lindepj are columns of the matrix that was factorised. Those are variables
  // normally and equations when the transpose was used, so the flag must match the factorisation
  // that filled the list, or the wrong describer names them.
  if (!decomposetr) {
    lu::out_t("\\\\n To help with debugging, one set of linear dependent variables has been identified");
    lu::out_t(" If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\\\n");
    lu::out_t(" The set of linear dependent variables is:\\\\n");
    // An empty list prints the headings alone.
    for (std::int32_t j : lindepj) lu::out_t("   " + describe(d.variable, j));
  } else {
    lu::out_t("\\\\n To help with debugging, one set of linear dependent equations has been identified");
    lu::out_t(" If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\\\n");
    lu::out_t(" The set of linear dependent equations is:\\\\n");
    for (std::int32_t j : lindepj) lu::out_t("   " + describe(d.equation, j));
  }
}

}  // namespace qgsim_kr
