// The expression walker and its stages.
//
// qbrwov2 walks the compiled tokens of one statement (formula, update,
// equation, backsolve or submatrix) from its begin operator to its end
// operator with operator-precedence stacks, rebuilding the statement on the
// element stack vesk of qbstack in evaluation order: each operand and partial
// result is a run of tokens with a value type (vtsk), a length (velsk) and a
// complexity class (ecsk: "t" never needs brackets, "s" a product or
// quotient, "w" a sum or other loose form). When asked, it counts the
// divisions, powers and the functions LOG10, LOGE, SQRT, LOGNORMAL and
// CUMLOGNORMAL in the order it applies them and stops at the one that failed,
// reporting where its operands lie on vesk: this is how the arithmetic-error
// report finds the numerator and denominator of a failed division.
//
// The stages do the combining: qbprec gives precedence numbers (a smaller
// number binds tighter; equal numbers group from the left), qbpsop pushes an
// operator's own tokens onto oesk, qbrwob applies two-operand operators
// (folding known zeros and ones, adding brackets only where the text needs
// them), qbrwoe closes bracketing constructs, qbrwou applies one-operand
// operators and qbrwof follows a function call. The walker computes no
// values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "statements/tokens.h"
#include "statements/qbrw.h"

namespace expression_walker {

// Precedence number of an operator (6-character field). Tag "QBPREC". Stops with "E-Length error for '" and the
// field and "'" (an operator of no or of six characters) or "E-Unknown operator: " and the field, internal errors;
// a context that takes them (the expression walk's) gives them back, and qbprec returns -1000.
std::int32_t qbprec(std::string_view op, termination::status_ref errmes);

// Pushes tokens stpos .. nxtpos-1 of s onto oesk as the own tokens of the
// operator on top of opsk.
void qbpsop(const tokens::stream& s, std::int32_t stpos, std::int32_t nxtpos, termination::status_ref errmes);

// Applies the two-operand operator op to the two top values. isdvbz: a
// division by a known zero was met (the stacks are left as they were; with
// dzfat the run stops instead). Tag "QBRWOB". Its stops, all internal errors: "E-UNEXPECTED OPERATION [2]:" and the
// operator, "E-TOO FEW VALUES ON STACK", "E-Unexpected value types", "E-unexpected expression complexity",
// "E-Unexpected EC for AND", "E-length error", "E-LV error" (the stacks not yet changed), "E-Division by zero" (a
// known zero divisor with dzfat, isdvbz set), "E-Zero raised to the power zero is undefined". The expression walk's
// context gives each back, and qbrwob returns with the stacks as they were.
void qbrwob(std::string_view op, bool dzfat, bool& isdvbz, termination::status_ref errmes);

// Closes the construct of begin operator topop (on top of opsk) with the end
// operator tkop, whose own tokens are stpos .. nxtpos-1 of s. anxst grows by
// the begin operator's record count after "EEQ", "EUD" and "EALL". Tag
// "QBRWOE". Its stops, all internal errors: "E-UNEXPECTED OPERATIONS", "E-TOO FEW VALUES",
// "E-UNEXPECTED VALUE TYPE: " and the type letter, "E-Unexpected expression complexity", "E-length mismatch",
// "E-Unexp OPSK at ECOND", and "LO2 /= N1" (a text without the "E-" in front). The expression walk's context gives
// each back, and qbrwoe returns at once, the construct not closed.
void qbrwoe(std::string_view topop, std::string_view tkop, const tokens::stream& s, std::int32_t stpos,
            std::int32_t nxtpos, std::int32_t& anxst, termination::status_ref errmes);

// Applies the one-operand operator op to the top value. Tag "QBRWOU". Its stops, all internal errors:
// "E-UNEXPECTED OPERATION [2]:" and the operator, "E-TOO FEW VALUES ON STACK", and, followed by the type letter,
// "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:", "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:",
// "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:"; then "E-Unexpected expression complexity", "E-length error",
// "E-NOT only applies to t". The expression walk's context gives each back, and qbrwou returns with the stacks as
// they were.
void qbrwou(std::string_view op, termination::status_ref errmes);

// One token of a function call: state 1 (its name), 6 (the opening bracket),
// 7 (the start of an argument) and 8 (a comma or the closing bracket). Tag
// "QBRWOF". Its stops, all internal errors: "E-Expected function", "E-Unexpected state", "E-Expected operator",
// "E-Expected TPVTSK at least 1", "E-Expected TPVTSK at least 2", "E-Expect tpfskQBRWOF>0 at end of a function",
// "E-Unexpected operator for this state". The expression walk's context gives each back, and qbrwof returns at
// once with state as it came.
void qbrwof(std::int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view chr,
            std::int32_t lchar, termination::status_ref errmes);

// The walk.
struct walk_args {
  std::string_view caller = "qgmv";  // "qgmv", or "qorva" for the model compiler's checks
  std::int32_t igno = 0;             // statement number (below 1: none)
  std::string_view igtype = "fm";    // "eq", "ud", "fm", "bs" or "sm"
  std::int32_t rdunit = 0;           // 0: the tokens are vesk(rdst .. rdend); else a token file
  bool checkargsareasexpected = false;  // the argument-set checks (argument_checks.h), caller "qorva" only
  std::string_view checkfixaction = "check";
  std::int32_t rdst = 1, rdend = 0;
  std::string_view vkeep;  // keep character per variable: "k" kept, "o" omitted
  bool dzfat = false;
  std::int32_t veskip = 1;  // vesk entries below the walker's own part
  std::int32_t inskip = 1;  // index-stack entries below the walker's own part
  bool findaritherrorexp = false;
  std::string_view aritherrortype = " ";  // "divz", "power", "log10", "loge", "sqrt", "logn", "clogn"
  std::int32_t errordivno = 0, errorpowerno = 0, errorlog10no = 0, errorlogeno = 0, errorsqrtno = 0,
               errorlognormalno = 0, errorcumlognormalno = 0;
};

struct walk_results {
  bool isdvbz = false;
  std::int32_t anxst = 0, anxend = 0;  // vesk positions of the rebuilt statement body
  std::int32_t nquant = 0;             // ALL quantifiers
  bool errorfound = false;
  std::int32_t errorexpend = 0;  // vesk position where the failing operation's operands end
  std::int32_t lenerrorexp1 = 0, lenerrorexp2 = 0;  // their lengths (first 0 for a function)
};

// Walks the statement. The tokens are read from a copy taken at the start, so
// the rebuilt runs may grow past the position being read. Tag "QBRWOV2". Besides the stops of the stages above and
// of the argument checks, the walk's own, under this tag: of the call, before any token is read,
// "E-unexpected caller: ", "E-Unexpected CheckFixACTION:", "E-Unexpected type:" (each followed by the word),
// "E-Expect IsQORVA true when CheckForNewMFActions is true", "E-Unexpected ArithErrorType: " and the kind; of its
// steps, the user errors (a statement the walk cannot follow) "E-BEQ operator expected",
// "E-Invalid operator for state 1: " and the operator, "E-Invalid token type", "E- No operators in stack",
// "E-Invalid use of an operation", and the internal errors "E-Unexpected state", "E-Begin operator expected. TKOP="
// and the operator, "E-ALL condition not allowed in eq/bs", "E-Expected LHS of update/formula",
// "E-Expected LHS of backsolve", "E-VSUM Index TKINDN is already on index stack", "E-unexpected keep character:"
// and the letter, "E-IE not allowed here", "E-Expect index here", "E-Expected OP in state 2", "E-Expect ECOND",
// "E-Expected :=", "E-Expect tpfskQBRWOF=0 at end of QBRWOV2", "E-problem at EEQ", "E-Expect s/e/p/x/n on MOSK",
// "E-TPMOSK too small at ECOND", "E-Expect 'c' and 's/a/e' on MOSK", "E-Expected BCOND", "E-Expected IN",
// "E-Unexpected TPMOSK", "E-Expect e on MOSK", "E-Expected set", "E-Expect TPFSK>=1". The expression walk's
// context takes both classes and gives each back; the walk then ends at that token, and qbrwov2 returns with the
// stacks and r as they then stand.
void qbrwov2(const walk_args& a, const tokens::model_view& m, walk_results& r, termination::status_ref errmes);

}  // namespace expression_walker
