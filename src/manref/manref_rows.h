// The rows of the built-in manual-reference table, as generated from
// manref_rows.tsv into manref_table.cpp. Only the table routines read them.
#pragma once

#include <cstdint>
#include <string_view>

namespace manref_rows {

// One manual section: topic identifier, section number and title, as the
// Windows-1252 bytes that are delivered (no padding).
struct row {
  std::string_view id;
  std::string_view secno;
  std::string_view title;
};

extern const std::int32_t row_count;   // rows in the table
extern const std::int32_t table_date;  // manual edition, yyyymmdd
extern const row rows[];               // row_count rows in the manual's order

}  // namespace manref_rows
