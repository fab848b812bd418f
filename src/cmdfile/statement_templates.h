// The statement templates of the Command file: one template per kind of
// statement the program accepts, in the order in which their first words are
// tried when a statement begins.
//
// Template words are separated by single blanks. A literal word lists its
// alternatives separated by "|" and matches any prefix of exactly one of them,
// ignoring case; the word is then stored in the template's spelling. "*"
// matches any one word (";" included, which then ends the statement), "..."
// any number of words up to the ";" that ends the statement. "=" and ";" are
// literal words, and every template ends with ";".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/m_list.h"

namespace statement_templates {

// Most templates the reader can be handed.
inline constexpr std::int32_t mmscmd = 130;
// Width of one template as handed to the reader (blank-padded).
inline constexpr std::size_t template_width = 256;
// Number of templates in the table.
inline constexpr std::size_t template_count = 122;
// Row (from 1) of the method statement, whose form depends on debug option 130.
inline constexpr std::size_t method_row = 15;

// The method template when debug option 130 is on.
inline constexpr std::string_view method_with_path = "method = johansen|euler|midpoint|GRAGG|newton|path ;";

// The table in its usual form (row 15 without "path"); row n is element n-1.
const std::array<std::string_view, template_count>& table();

// Creates `list` as the list "input_options" with room for 140 items and
// appends every template in table order, row 15 in the form with "path" when
// with_path_method is true.
void input_options(kr_list_str::list_str& list, bool with_path_method);

}  // namespace statement_templates
