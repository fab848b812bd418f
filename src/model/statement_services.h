// Fills the statement blocks' hook table with the library services that the
// blocks and statement routines call: the READ, WRITE, DISPLAY, SET and
// SUBSET statements, the growth of the subset map, the memory-check bracket
// of the coefficient storage, the action record and the arithmetic-error
// report; and the coefficient storage's reader of scratch files. The main
// program calls install_statement_services at start-up, with the other
// hooks. The zero-division and CPU-time reports and the assertion reports
// join the table where they are built.
#pragma once

namespace model_statements {
void install_statement_services();
}  // namespace model_statements
