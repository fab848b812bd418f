// The five routines that deliver the built-in manual-reference table.
#include <cstddef>
#include <string_view>

#include "manref/manref_rows.h"
#include "manref/manref_table.h"

namespace {

constexpr std::size_t id_width = 20;
constexpr std::size_t sectionno_width = 12;
constexpr std::size_t text_width = 70;

// Writes every row's value of one column into its entry and blank-fills the
// rest of the entry. The generator guarantees that no value exceeds the width.
template <std::string_view manref_rows::row::*field>
void fill_column(char* column, std::size_t width) {
  for (std::int32_t i = 0; i < manref_rows::row_count; ++i) {
    const std::string_view value = manref_rows::rows[i].*field;
    char* entry = column + static_cast<std::size_t>(i) * width;
    std::size_t k = 0;
    for (; k < value.size() && k < width; ++k) entry[k] = value[k];
    for (; k < width; ++k) entry[k] = ' ';
  }
}

}  // namespace

extern "C" {

void getnhelpid(std::int32_t* nhelpid) { *nhelpid = manref_rows::row_count; }

void gethelpdate(std::int32_t* helpdate) { *helpdate = manref_rows::table_date; }

void setmanref_id(char* manref_id, const std::int32_t* /*nmanref*/, std::int32_t /*length*/) {
  fill_column<&manref_rows::row::id>(manref_id, id_width);
}

void setmanref_sectionno(char* manref_sectionno, const std::int32_t* /*nmanref*/,
                         std::int32_t /*length*/) {
  fill_column<&manref_rows::row::secno>(manref_sectionno, sectionno_width);
}

void setmanref_text(char* manref_text, const std::int32_t* /*nmanref*/, std::int32_t /*length*/) {
  fill_column<&manref_rows::row::title>(manref_text, text_width);
}

}  // extern "C"
