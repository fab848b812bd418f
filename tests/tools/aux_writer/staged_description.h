// trov's staged model description (models/trov/trov.json: every table
// numbered from 1, items referring to each other by number, open fields
// listed in "P") in the writer's own terms (aux_writer_lib.h), and the open
// items that stop the writer.
//
// A library-built submatrix whose "entry" the description gives (its record
// group's fields: sign, type, coefficient or constant, loops, references) is
// that group of the Statement file's equations section.
//
// A staged description may keep open only what the library-built terms of
// its equations settle; the writer stands a placeholder in for each of them:
//   - a library-built submatrix whose variable and entries are open is one
//     description group of the Statement file: the constant 0 on a condensed
//     variable inside the slot's window (above the variable of the submatrix
//     before it in the equation, below the one after it, of those whose
//     variable is given), at the first element of each of the variable's
//     sets, so that the equations part reads one group per slot;
//   - a variable that no compiled submatrix, backsolve or update uses and
//     whose name, change type, value-price-quantity type or levels are open
//     is written under its storage name (v00033), as a percentage change of
//     unspecified type without levels values;
//   - an equation that no compiled routine settles and whose rows are open is
//     written without index sets (one row).
// Any other open field is refused.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace aux_writer {

// A description in the staged form (it carries "stage").
bool is_staged(const nlohmann::json& model);

// The first open item of a staged description that the Auxiliary files need
// (placeholder groups excepted), as "variable 2, field name"; empty when there
// is none.
std::string first_needed_open_item(const nlohmann::json& staged);

// The staged description in the writer's format, placeholders filled in.
nlohmann::json compact_model(const nlohmann::json& staged);

}  // namespace aux_writer
