// Variables outside the condensed system named in closure and shock
// statements.
#include "closure/outside_system.h"

#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "cmdfile/argument_lists.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "textnum/array_view.h"
#include "textnum/krdup1.h"
#include "textnum/text_scan.h"

namespace outside_system {
namespace {

using arrays::at;

using message_text::trimmed::lit;

// The number of name among the first n entries of names, 0 when absent.
template <std::size_t N>
std::int32_t find(std::string_view name, const table_store::alloc_array<fixed_text::text<N>>& names, std::int32_t n) {
  if (!names || n <= 0 || static_cast<std::size_t>(n) > names->size()) return 0;
  // The list refers to the span: both live to the end of the look-up.
  const std::span<const fixed_text::text<N>> entries(names->data(), static_cast<std::size_t>(n));
  const krdup1::name_list list(entries);
  std::string st(termination::status_width, ' ');
  bool found = false;
  std::int32_t pos = 0;
  gicfd(fixed_text::trim_right(name), n, list, 1, n, found, pos, st);
  return found ? pos : 0;
}

// The model's number of the variable named name (or with levok, of the
// variable with results whose levels value name holds); 0 when none.
std::int32_t model_number(std::string_view name, bool levok) {
  const auto& q = qbqgcom1::vars();
  if (!q.vcstat || q.numvc <= 0 || static_cast<std::size_t>(q.numvc) > q.vcstat->size()) return 0;
  if (const std::int32_t v = find(name, q.vcnam, q.numvc); v > 0) return v;
  if (!levok) return 0;
  const auto& s = mvinc1::sim();
  const std::int32_t b = find(name, s.bvclvn, s.numbvc);
  if (b == 0 || !s.bvcnam || static_cast<std::size_t>(b) > s.bvcnam->size()) return 0;
  return find((*s.bvcnam)[at(b)].view(), q.vcnam, q.numvc);
}

// The name of the equation that backsolves for variable v, blank when the
// tables do not say.
std::string backsolving_equation(std::int32_t v) {
  const auto& q = qbqgcom1::vars();
  if (!q.vcbseq || static_cast<std::size_t>(v) > q.vcbseq->size()) return {};
  const std::int32_t e = (*q.vcbseq)[at(v)];
  if (e < 1 || e > q.numeq || !q.eqnam || static_cast<std::size_t>(e) > q.eqnam->size()) return {};
  return std::string(fixed_text::trim_right((*q.eqnam)[at(e)].view()));
}

// What a statement of the kind cannot make of the variable: "it cannot be
// ...".
std::string_view role(statement_kind kind) {
  switch (kind) {
    case statement_kind::exogenous:
      return "exogenous";
    case statement_kind::endogenous:
      return "declared endogenous";
    case statement_kind::swap:
      return "swapped";
    case statement_kind::shock:
      return "shocked";
    case statement_kind::subtotal:
      break;
  }
  return "in a subtotal";
}

}  // namespace

bool refused(std::string_view name, bool levok, statement_kind kind, std::int32_t cmdnum, std::int32_t start,
             const krcm::cmf_store& cm, std::string_view tag, termination::status_ref errmes) {
  const std::int32_t v = model_number(name, levok);
  if (v == 0) return false;
  const char status = (*qbqgcom1::vars().vcstat)[at(v)];
  if (status == 'c') return false;
  const std::string n = lit((*qbqgcom1::vars().vcnam)[at(v)].view());
  // The first line names the statement's kind by what it cannot do.
  const std::string cannot = ", so it cannot be " + std::string(role(kind)) + ";";
  const std::string outside =
      "outside the system of equations that the closure divides into\\\\n"
      "    exogenous and endogenous components";
  const std::string leave_out = "\\\\n    Leave it out of exogenous, endogenous, swap, shock and subtotal statements";
  std::string text;
  std::string_view status_text;
  if (status == 'b') {
    const std::string eq = backsolving_equation(v);
    const std::string by = eq.empty() ? std::string() : ", by equation '" + kr_output::literal_text(eq) + "'";
    const std::string ties = eq.empty() ? std::string("its equation") : "'" + kr_output::literal_text(eq) + "'";
    text = "\\\\n %% '" + n + "' is backsolved for" + cannot + "\\\\n    it is " + outside +
           ": its results are computed from\\\\n    that system's results after each solve" + by + "." + leave_out +
           "\\\\n    (its results are written all the same). To hold it fixed, make\\\\n"
           "    exogenous in its place a variable of the condensed system that\\\\n    " +
           ties + " ties it to.";
    status_text = "E-Variable is backsolved for";
  } else if (status == 'o') {
    text = "\\\\n %% '" + n + "' is omitted from the model" + cannot +
           "\\\\n    no equation holds it, and it is outside the system of equations\\\\n"
           "    that the closure divides into exogenous and endogenous components." +
           leave_out + ".";
    status_text = "E-Variable is omitted from the model";
  } else {
    text = "\\\\n %% '" + n + "' is substituted out of the model" + cannot + "\\\\n    it is " + outside + "." +
           leave_out + ".";
    status_text = "E-Variable is substituted out";
  }
  std::string st(termination::status_width, ' ');
  argument_lists::mark_statement(cmdnum, start, cm, st);
  kr_output::kr_to_out_1("t", 0, text);
  termination::status_stop(tag, status_text, termination::user_err_id, errmes);
  return true;
}

}  // namespace outside_system
