// Fetching the data of one sub-header into its registered memory array by the
// reader of its file type and memory type, version 3 or version 1, and the
// refusal of a pair without a reader.

#include "har/har_read_dispatch.h"

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/termination.h"
#include "har/har_blocks_v3.h"
#include "har/har_char_blocks.h"
#include "har/har_v1_records.h"

namespace har_data_read {

namespace {

constexpr std::string_view tag_read_v3 = "read_data_v3";
constexpr std::string_view tag_read_v1 = "read_data_v1";
constexpr std::string_view tag_print = "print_appropriate_error";
constexpr std::string_view tag_describe = "ichar_to_data_str";
constexpr std::string_view msg_unknown = "Unknwon data type";
constexpr std::string_view msg_incompatible = "incompatible data types on file and demanded by user";
constexpr std::size_t description_width = 16;

}  // namespace

// Chooses by the pair of file type and memory type, so thisdata must already name the array to
// fill: 'r' on file with 'd' in memory goes to read_header_r_d and d_dat. A pair with a reader
// returns from inside the switch; whatever leaves it ends in the error below.
void read_data_v3(std::int32_t unit, header_info_types::header_info* hinfo) {
  data_container_types::data_container& c = hinfo->in_data;
  const char file_type = hinfo->data_type;
  const char memory_type = c.thisdata;
  const bool sparse = hinfo->issparse;
  switch (file_type) {
    // This type is accepted for whatever memory type is set, and nothing is read for it.
    case 'v':
      return;
    case 'r':
      if (memory_type == 'r') return har_data_write_r_r::read_header_r_r(unit, c.r_dat, c.index, sparse);
      if (memory_type == 'd') return har_data_write_r_d::read_header_r_d(unit, c.d_dat, c.index, sparse);
      if (memory_type == 'i') return har_data_write_r_i::read_header_r_i(unit, c.i_dat, c.index, sparse);
      break;
    case 'd':
      if (memory_type == 'r') return har_data_write_d_r::read_header_d_r(unit, c.r_dat, c.index, sparse);
      if (memory_type == 'd') return har_data_write_d_d::read_header_d_d(unit, c.d_dat, c.index, sparse);
      if (memory_type == 'i') return har_data_write_d_i::read_header_d_i(unit, c.i_dat, c.index, sparse);
      break;
    case 'i':
      if (memory_type == 'r') return har_data_write_i_r::read_header_i_r(unit, c.r_dat, c.index, sparse);
      if (memory_type == 'd') return har_data_write_i_d::read_header_i_d(unit, c.d_dat, c.index, sparse);
      if (memory_type == 'i') return har_data_write_i_i::read_header_i_i(unit, c.i_dat, c.index, sparse);
      break;
    // Characters go only into character or string arrays. Their readers also need the element
    // length on file, which the array alone doesn't tell them.
    case 'c':
      if (memory_type == 'c')
        return har_data_write_c_c::read_header_c_c(unit, c.c_dat, c.index, sparse, hinfo->onfile_clen);
      if (memory_type == 's')
        return har_data_write_s_c::read_header_c_s(unit, c.str_dat, c.index, sparse, hinfo->onfile_clen);
      break;
    // An unknown file type takes the same way out as a pair without a reader, and char_to_data_str
    // then reports the letter.
    default:
      break;
  }
  print_appropriate_error(tag_read_v3, memory_type, file_type, std::nullopt);
}

// Works like read_data_v3 but chooses by the two-letter type code. max_rec_len is handed to the
// "1C", "2I" and "2R" readers only, so for "RE" and "RL" the caller's value stays unchanged.
void read_data_v1(std::int32_t unit, header_info_types::header_info* hinfo, std::int64_t& max_rec_len) {
  data_container_types::data_container& c = hinfo->in_data;
  const std::string_view code = hinfo->onfile_dtype.view();
  const char memory_type = c.thisdata;
  const bool sparse = hinfo->issparse;
  if (code == "1C") {
    if (memory_type == 'c')
      return putheaders_v1::read_header_1c(unit, c.c_dat, c.index, max_rec_len, hinfo->onfile_clen);
    if (memory_type == 's')
      return putheaders_v1::read_header_1c_s(unit, c.str_dat, c.index, hinfo->onfile_clen, max_rec_len);
  } else if (code == "2I") {
    // Integers on file are read only into integer memory here, whereas version 3 also converts
    // them to both real types.
    if (memory_type == 'i') return putheaders_v1::read_header_2i(unit, c.i_dat, c.index, max_rec_len);
  } else if (code == "2R") {
    if (memory_type == 'r') return putheaders_v1::read_header_2r(unit, c.r_dat, c.index, max_rec_len);
    if (memory_type == 'd') return putheaders_v1::read_header_2r_d(unit, c.d_dat, c.index, max_rec_len);
  } else if (code == "RE" || code == "RL") {
    // These are the only codes of this version whose readers are told whether the storage is
    // sparse.
    if (memory_type == 'r') return har_data_write_r_r::read_header_r_r_v1(unit, c.r_dat, c.index, sparse);
    if (memory_type == 'd') return har_data_write_r_d::read_header_r_d_v1(unit, c.d_dat, c.index, sparse);
    if (memory_type == 'i') return har_data_write_r_i::read_header_r_i_v1(unit, c.i_dat, c.index, sparse);
  } else {
    // An unknown code ends quietly here, unlike an unknown letter in read_data_v3. The error below
    // is thus reached only by a known code with an unsuitable memory type.
    return;  // a code without data records of its own
  }
  print_appropriate_error(tag_read_v1, memory_type, std::nullopt, code);
}

// Callers give either a file type letter or a version 1 code; the letter wins if both are present.
// The memory type is described first, so an unknown memory letter is reported before anything
// about the file.
void print_appropriate_error(std::string_view caller, char memory_type, std::optional<char> file_type,
                             std::optional<std::string_view> v1_code) {
  const std::string memory = char_to_data_str(memory_type);
  char letter = ' ';
  if (file_type) {
    letter = *file_type;
  } else {
    // With neither argument given, the code is empty and takes the unknown-type branch.
    const std::string_view code = v1_code.value_or("");
    if (code == "1C") {
      letter = 'c';
    } else if (code == "2I") {
      letter = 'i';
    } else if (code == "2R" || code == "RE" || code == "RL") {
      // All three real codes share one letter, so "RE" is described as "4byte Real" just like 'r'
      // in version 3.
      letter = 'r';
    } else {
      termination::error_stop(tag_print, std::string(msg_unknown) + std::string(code), termination::user_err_id);
      return;
    }
  }
  const std::string on_file = char_to_data_str(letter);
  // The file description is padded to 16 characters and would leave a gap in the middle of the
  // sentence, hence the trim. The memory description at the end keeps its blanks.
  kr_output::kr_to_out("t", 0, "   Can not read ", fixed_text::trim_right(on_file), " into array of type ", memory,
                       R"(\\n)");
  // The caller's tag is passed on, so the error carries the name of the routine that had no
  // reader.
  termination::error_stop(caller, msg_incompatible, termination::user_err_id);
}

// The result has a fixed width of 16: "String" is followed by ten blanks, and the longest
// description, "4byte Integer" with 13 characters, still fits uncut.
std::string char_to_data_str(char letter) {
  std::string_view description;
  switch (letter) {
    case 'c': description = "Character"; break;
    case 'd': description = "8byte Real"; break;
    case 'i': description = "4byte Integer"; break;
    case 'l': description = "Logical"; break;
    case 'q': description = "8byte Integer"; break;
    case 'r': description = "4byte Real"; break;
    case 's': description = "String"; break;
    default:
      termination::error_stop(tag_describe, std::string(msg_unknown) + letter, termination::user_err_id);
      // Given back by a context: the description stays blank.
      break;
  }
  return fixed_text::pad(description, description_width);
}

}  // namespace har_data_read
