// Subtotals (lnuist): each "subtotal" statement of the Command file names
// exogenous components to be summed over and gives a description; only the
// shocked components among them are kept. The definitions go to the subtotal
// work file, named after the Solution file with the suffix ".sbt", which the
// passes read to mark the columns of every subtotal. In a complementarity
// simulation the approximate run's cumulative solution can be added as the
// first or the last subtotal.
//
// Records of one subtotal on the work file (sequential, framed):
//   four blanks and the subtotal number; four blanks and the description (77
//   characters); four blanks and the number L of component numbers; the
//   per-variable counts and the L component numbers as counted blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/component_statements.h"
#include "tables/krcm.h"

namespace subtotal {

inline constexpr std::size_t description_width = 77;
using description = fixed_text::text<description_width>;

struct lnuist_args {
  std::string_view caller = "qg";
  bool iscmdf = true;
  bool* sbtope = nullptr;        // out: the work file was opened
  std::int32_t sbtuni = 0;       // its unit
  std::string_view basfil;       // the file the work file is named after
  std::string_view basftp = "sln";  // and its codeword
  std::int32_t* nsubto = nullptr;   // subtotals written so far (raised)
  // The variables of the condensed system and their lists.
  std::int32_t nvar = 0;
  const krdup1::name_list* var = nullptr;
  std::span<const std::int32_t> vectle;
  std::int32_t mmaxli = 0;  // capacity of the component-number lists
  std::span<const std::int32_t> shockc;
  std::int32_t tshlis = 0;
  std::span<const std::int32_t> shockl;
  std::span<const std::int32_t> excmp;
  std::int32_t texlst = 0;
  std::span<const std::int32_t> exlst;
  // Out: the last subtotal written.
  std::span<std::int32_t> sbcomp;
  std::int32_t* tsubli = nullptr;
  std::span<std::int32_t> sblist;
  description* sbtdes = nullptr;
  std::span<char> bigset, subset;  // one letter per column
  std::int32_t mmaxle = 1;
  std::span<const std::int32_t> vcnind, vcstn;
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
  bool levok = true;
  const krdup1::name_list* cvclvn = nullptr;
  char cpapproxassubtot = ' ';  // "f" first, "l" last, blank: no approximate-run subtotal
  bool reexamineall = false;
};

// The "subtotal" statements are those of the stored Command file cm. Stops,
// tag "LNUIST": a caller other than "qg" or "ln", "E-Unexpected CALLER", and
// counts that do not agree, "E-KPOS,NCOL problem" (internal errors); the
// subtotals file not opened, "E--could not open .sbt file." (the text has two
// dashes), and a subtotal of no exogenous component, "E-Nothing summed over"
// (user errors). Each ends the run.
void lnuist(const lnuist_args& a, const krcm::cmf_store& cm, termination::status_ref errmes);

// The name of the subtotal work file for basfil of codeword basftp.
std::string work_file_name(std::string_view basfil, std::string_view basftp, termination::status_ref errmes);

}  // namespace subtotal
