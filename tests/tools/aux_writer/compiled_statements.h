// The compiled statements of the Auxiliary Table file: the formulas, updates,
// compiled submatrices and backsolves of a description as streams of
// 4-character tokens, one character header each ("FM1", "FM2", ... by formula
// number, "UD1", ... by update number, "SME2V1" for the submatrix of variable
// 1 in equation 2, "BSE6V54" for the backsolve of variable 54 by equation 6),
// which the arithmetic-error report reads back.
//
// A formula row or an update row gives its compiled statement as "compiled",
// a list of items in the order the model compiler writes them:
//   an operator word            "BFM", ":=", "/", "R+", "(", "EALL", "EFM", ...
//   a quantifier or set operation with its index and set
//                               "ALL r REG", "RSUM c COM", "RPROD c COM", ...
//   a coefficient or variable reference, by name, with its arguments: index
//   names, elements of the argument's set between double quotes, or element
//   n of set s written #n@s
//                               "VOUT(c,r)", "p(c)", "ELAS(\"food\")", "TOT",
//                               "sUT(#1@36,r)"
//   a function                  "f:LOGE"
//   a real constant as written  "1.0", "0.5"
// Variables are looked up after the coefficients. A row without "compiled"
// gets no header.
//
// The writer also compiles what the description gives in other forms:
//   - a formula row whose "text" (trov's staged description: the statement's
//     "text" or "full_text") is the formula in the model language,
//       COEF(i,SS7(j),r) = EXPR
//     with EXPR built of coefficients (by name or storage name), real
//     constants, + - * / ^ (also written "×", "·" and "−", a square "²"),
//     brackets ( ) and [ ], sums SUM(i,S2,EXPR) or SUM(i in set 2: EXPR) or
//     written with their sign, "Σ i∈set 2: EXPR" (to the closing bracket),
//     "Σ_{i∈S2} TERM", "Σ_{i∈2} TERM", "Σ_{i in set 2} TERM" and "Σ over i in
//     set 2 of TERM" (a sum of one product), the functions LOGE (also written
//     ln), EXP (also e^X, X a primary), SQRT, ABS and LOG10 of one argument,
//     and arguments that are indices in force, each perhaps placed in its
//     argument's set through a subset (SSk(i), mapk(i) or Pk(i)), or fixed
//     elements: SSk(1) (also mapk(1), Pk(1)), the first element of subset
//     k's small set, which stands for a set of one element within the
//     argument's set (the element and set tokens of element 1 of the small
//     set), and a number n, the element at position n of the argument's set
//     where the description fixes that set's extent (a coefficient's storage
//     extent, the set's fixed size or listed elements); a formula done only
//     where a condition holds, "EXPR, only where A = B" (the condition on
//     its last quantifier), and sums over the elements where one holds,
//     "SUM(k in set 2 where A = B: EXPR)"; shorthands
//     that a clause "with E = EXPR, S = EXPR and T = EXPR" defines after the
//     expression stand for their definitions in brackets; a note after a ";"
//     or a "," is left out. A text of any other form gives no header;
//   - the backsolve of trov's equations whose statement text is, in the same
//     language, VAR(args) = EXPR: header BSE<e>V<v> (equation e, variable v);
//   - the update of trov's update statements whose text gives, after ": ",
//     the change in the same language, u(args) = EXPR (u standing for the
//     updated coefficient): header UD<n>;
//   - an equation term marked "compiled": the submatrix its routine builds,
//     header SME<e>V<v>: the equation's quantifiers, the term's sign, its sums,
//     its coefficient (or constant) times its variable;
//   - the text that the model's statement-texts file
//     (models/trov/statement-texts.json, beside the description) gives a
//     statement, by its number, in the same language: tried before the
//     description's own texts, and held to the same checks;
//   - the term of a compiled submatrix routine of trov that the model's
//     submatrix-terms file (models/trov/submatrix-terms.json, beside the
//     description) gives in the same language: its slot, equation, variable
//     (by storage name), the equation's quantifiers (index and set number),
//     perhaps the coefficients its routine reads, and the term, the sum of
//     the entries times the variable, "SUM(r in set 1: (ENTRY) * v00005(map13(i), r))":
//     header SME<e>V<v>. An entry that does not agree with the description's
//     tables (the slot's equation and variable, the equation's rows, the
//     coefficients the variable's submatrices read) stops the writer.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace aux_writer {

// The tokens of one compiled statement (each 4 characters). Throws
// std::runtime_error for an item it cannot place.
std::vector<std::string> compile_tokens(const nlohmann::json& model, const nlohmann::json& items);

// The items of the compiled statement of a model-language text (above) of
// kind "fm" (a formula of coefficient lhs), "bs" (a backsolve of variable
// lhs) or "ud" (an update of coefficient lhs, its left-hand side written u);
// empty when the text is not such a statement of the description.
std::vector<std::string> statement_items(const nlohmann::json& model, const std::string& text,
                                         const std::string& kind, const std::string& lhs);

// The items of a compiled submatrix's term (above) under the quantifiers of
// its equation (index, set number); empty when the text is no such term.
std::vector<std::string> submatrix_items(const nlohmann::json& model,
                                         const std::vector<std::pair<std::string, std::int32_t>>& quantifiers,
                                         const std::string& term);

// Gives a staged description read from the file description the model's
// data beside it that the writer compiles statements from: the terms of the
// submatrix-terms file ("submatrix_terms") and the texts of the
// statement-texts file ("statement_texts").
void attach_model_data(nlohmann::json& given, const std::string& description);

// The items of the submatrix of one equation term (above).
std::vector<std::string> term_items(const nlohmann::json& model, const nlohmann::json& equation,
                                    const nlohmann::json& term);

// Gives model (the description in the writer's form, made from given) the
// compiled statements that its texts hold (formulas' and updates' "compiled",
// equations' "backsolve") and enters in its index table every index that
// its compiled statements name.
void complete_compiled_statements(nlohmann::json& model, const nlohmann::json& given);

// The headers of the compiled statements of the description: name and tokens
// (FM<n>, UD<n>, SME<e>V<v>, BSE<e>V<v>).
std::vector<std::pair<std::string, std::vector<std::string>>> compiled_statement_headers(const nlohmann::json& model);

}  // namespace aux_writer
