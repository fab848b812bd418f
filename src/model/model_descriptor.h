// What the main program fixes for one model, as data: its banner and program
// identity, the default name of its Auxiliary files, when the model compiler
// wrote it (compared with the Auxiliary files' creation text), the
// installation directory recorded then, and how the library reaches the
// model's storage, and its statement blocks. qgprog is one driver over such a descriptor; the program's
// own model is trov.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "statements/statement_blocks.h"

namespace trov {

struct model_descriptor {
  std::string_view model_name;       // default name of the Auxiliary files
  std::string_view banner;           // the program's banner
  std::string_view program_name;     // the tag of the program ("QGPROG")
  std::int32_t program_version = 0;  // the program's version
  std::string_view generation_date;  // when the model compiler wrote the program
  std::string_view krdir;            // the installation directory at that time
  void (*install_storage_hooks)() = nullptr;  // fills the library's hook table
  // The statement blocks of the reads-and-formulas part (m00001, m00002, ...)
  // in the order a pass runs them.
  std::span<void (*const)(const statement_blocks::block_context&)> read_formula_blocks;
};

// The descriptor of the program's model.
const model_descriptor& trov_model();

}  // namespace trov
