// Writer of Auxiliary files for tests: an Auxiliary Statement file (.axs) and
// an Auxiliary Table file (.axt) made from a compact JSON model description,
// and Header Array data files made from a JSON list of arrays.
//
// The description (one JSON object; every table is a list with one row per
// set, coefficient, statement, ...; names refer to other rows by name):
//
//   "created"   creation text of the files (default: the program's own)
//   "version"   version of the Statement file (default 62)
//   "release", "compiler", "generation"   identity values (default: this
//               build's release number and compiler name, "y")
//   "qvt", "sti"  names of the model description and Stored-input files
//   "indices"   index names
//   "sets"      {"name","label","elements":[...]}  or, elements not known,
//               {"name","size","file","header"}
//   "subsets"   {"small","big"}
//   wherever a set is named (arguments, subsets) it may instead be given by
//   its number, or as {"set": number, "fixed": extent} (trov's format)
//   "files"     {"name","actual","type":"old|new","form":"h|t"}
//   "coefficients" {"name","args":[sets],"label","type":"r|i|s"}
//   "variables" {"name","args","status":"c|b|...","change":"p|c","label","vpq",
//               "coefs","levels"|"levels_value"}: "levels" names the
//               coefficient holding the variable's levels values (which then
//               names the variable back), "levels_value" is one value for
//               every component, as text
//   "equations" {"name","args","status","label","indices","terms"}: "indices"
//               names the equation's arguments in order; each of "terms" is
//               one submatrix {"variable","sign":"+|-",
//               "coef" (its values) or "constant" (text of a real, default
//               "1.0"),"sum":[{"index","set"}] (indices summed over in a
//               row),"variable_args","coef_args","compiled"}: each argument
//               named by an index name or as {"element": n}, a fixed
//               element; a term with "compiled": true has a compiled routine
//               in the model's program and no description records, the
//               others are library-built
//   "statements" one row per statement, in model order:
//       {"kind":"st|ss","line"}            set / subset statement
//       {"kind":"rd","line","coef","file","header"}
//       {"kind":"fm","line","lhs","uses":[coefs],"compiled":[items]}
//       {"kind":"wr","line","coef","file","header"}
//       {"kind":"ds","line","coef"}
//       {"kind":"tr","line","from","to","header"}
//       {"kind":"eq","line","equation"}
//   "complementarities" {"name","type":"L|U|B","lower","upper" (each
//               {"value": text of a real} or {"coef": name}),"levels" and
//               "expression" (coefficients),"variable","expression_variable",
//               "dummy","lower_difference","upper_difference" (variables)};
//               or as stored: {"name","ints":[11 numbers],"cpchar"}
//   "updates"   {"coef","type","compiled"} (type "p" for a percentage-change
//               update); "compiled" in a formula or update row is its compiled
//               statement, written as header FM<n> or UD<n> of 4-character
//               tokens (tools/aux_writer/compiled_statements.h)
//   "loops"     loop records written as given: {"igno","be","index","set",
//               "match","name","level"}
//   "sections"  Statement-file sections written as given: name -> list of
//               records, an action record as ["kind", number, "flag"], any
//               other record as {"ints":[...]} or {"text":"..."}; without it
//               "BCBC" holds one action record per statement, "BEQS" the
//               submatrix description records of the terms of the equations
//               in the condensed system (status "c"), "BBSL" one action record
//               per backsolved variable, "BUPD" one per update
//   "switches", "interpreter", "counts"  overrides of the derived values of
//               the count sections (by their names in the Statement file)
//   "tpcr", "numud", "nomf"  overrides of the counts the main program reads
//               from the Table file ("TPCR", the 11th of "PGCN", "NOMF")
//
// Defaults are the letters a run needs: an updated coefficient has "CSIU"
// "y"; "CSSM" is "y" for a coefficient that changes during the simulation
// (updated, or computed by a formula from one that changes); a file is used
// in the run ("FLSM" "y") when a statement, set or subset names it, or its
// row gives "sm"; "CSRC" is "y" for a coefficient with ranges; a WRITE writes current values
// ("WRVL" "c"); set sizes are fixed ("STZS" "f"); a subset's map is built by
// element names ("SSTP" "e", or "n" from a file when the row gives
// "header"); "ENSB" counts the distinct variables of the equation's terms.
//
// Any row may also give a table member by its own name (for example "rdtp"
// in a READ row, "cstp" in a coefficient row) to replace the value that the
// writer derives or defaults. Counts, start positions, lists, set numbers and
// table numbers are derived.
//
// Data file description: {"arrays":[{"header","long","dims":[n1,n2],
// "values":[...]}]}: real arrays of one or two dimensions, first index fastest;
// or {"header","long","strings":[...]}: strings of 12 characters.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace aux_writer {

// The counts of the Statement file's sections derived from a description
// (overrides applied), by the names the Statement file uses.
struct axs_counts {
  std::int32_t version = 62;
  std::vector<std::pair<std::string, std::int32_t>> benf;  // 11 values in record order
  std::vector<std::pair<std::string, std::int32_t>> mven;  // 9
  std::vector<std::pair<std::string, bool>> bpnf1;         // 17
  std::vector<std::pair<std::string, std::int32_t>> bpnf2; // 15
  std::vector<std::pair<std::string, std::int32_t>> bpnf3; // 5
  std::string inffil;
  std::string datexs;
  std::int32_t get(const std::string& name) const;  // any integer count by name
  bool flag(const std::string& name) const;         // a BPNF switch by name
};
axs_counts derive_counts(const nlohmann::json& model);

// The creation text written when the description gives none.
std::string default_created();

// The first item of a staged description (trov's, models/trov) that still
// holds an open field (a non-empty "P" list, on a row or on one of an
// equation's submatrices), as "set 1, field name"; empty when there is none.
std::string first_open_item(const nlohmann::json& model);

// Writes <stem>.axs and <stem>.axt. unit: a free unit of the file layer for
// the Table file. Throws std::runtime_error for a description that does not
// hold together (unknown names, wrong kinds), and, before writing anything,
// for one that still holds open items (naming the first).
void write_aux_files(const nlohmann::json& model, const std::string& stem, int unit);

// Writes a Header Array data file.
void write_data_file(const nlohmann::json& data, const std::string& path, int unit);

// Set, coefficient, file, variable and equation numbers by name (from 1).
std::int32_t number_of(const nlohmann::json& model, const std::string& table, const std::string& name);

}  // namespace aux_writer
