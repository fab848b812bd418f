// The built-in manual-reference table: five routines with fixed names that
// deliver the number of rows, the date of the manual edition and the three
// columns (topic identifier, section number, section title). The manual
// reference module loads them once per run; they keep no state, read no file,
// allocate nothing and cannot fail.
#pragma once

#include <cstdint>

extern "C" {

// Sets *nhelpid to the number of rows of the table.
void getnhelpid(std::int32_t* nhelpid);

// Sets *helpdate to the date of the manual edition the rows describe, yyyymmdd.
void gethelpdate(std::int32_t* helpdate);

// Each column routine fills entries 1 to the table's row count of a column of
// fixed-width entries laid end to end (entry i starts (i - 1) * width bytes
// after entry 1): the value, then blanks up to the width. Widths are 20 for
// identifiers, 12 for section numbers and 70 for titles. The count and the
// entry length are accepted but do not change what is written; nothing after
// the last row is touched, so the column must have room for every row.
void setmanref_id(char* manref_id, const std::int32_t* nmanref, std::int32_t manref_id_length);
void setmanref_sectionno(char* manref_sectionno, const std::int32_t* nmanref,
                         std::int32_t manref_sectionno_length);
void setmanref_text(char* manref_text, const std::int32_t* nmanref, std::int32_t manref_text_length);

}  // extern "C"
