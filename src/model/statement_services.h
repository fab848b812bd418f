// Fills the statement blocks' hook table with the library services that the
// blocks and statement routines call: the action record and the
// arithmetic-error report, and the memory-check bracket of the coefficient
// storage. The main program calls install_statement_services at start-up,
// with the other hooks; the statement services of the other value routines
// (qgdorwd, qgst, qgniss) join the table where they are built.
#pragma once

namespace model_statements {
void install_statement_services();
}  // namespace model_statements
