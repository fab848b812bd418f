// The compiled statements of the Auxiliary Table file: the formulas and the
// updates of a description as streams of 4-character tokens, one character
// header each ("FM1", "FM2", ... by formula number, "UD1", ... by update
// number), which the arithmetic-error report reads back.
//
// A formula row or an update row gives its compiled statement as "compiled",
// a list of items in the order the model compiler writes them:
//   an operator word            "BFM", ":=", "/", "R+", "(", "EALL", "EFM", ...
//   a quantifier or set operation with its index and set
//                               "ALL r REG", "RSUM c COM", "RPROD c COM", ...
//   a coefficient or variable reference, by name, with its arguments: index
//   names, or elements of the argument's set between double quotes
//                               "VOUT(c,r)", "p(c)", "ELAS(\"food\")", "TOT"
//   a function                  "f:LOGE"
//   a real constant as written  "1.0", "0.5"
// Variables are looked up after the coefficients. A row without "compiled"
// gets no header.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace aux_writer {

// The tokens of one compiled statement (each 4 characters). Throws
// std::runtime_error for an item it cannot place.
std::vector<std::string> compile_tokens(const nlohmann::json& model, const nlohmann::json& items);

// The headers of the compiled statements of the description: name and tokens.
std::vector<std::pair<std::string, std::vector<std::string>>> compiled_statement_headers(const nlohmann::json& model);

}  // namespace aux_writer
