// The submatrix nonzeros information file (qgwceqinfo): a Header Array file
// describing the condensed system that the step solves - the size of every
// submatrix (one value per condensed equation and condensed variable, with
// the sizes never recorded written as 0), the names of the condensed
// equations and variables, the number of rows of each condensed equation
// block and of components of each variable. The generated program writes it
// on the first pass when the Command file asks for it ("submatrix nonzeros
// information file = <name> ;" gives <name>-CEQNZ.har); the model compiler's
// kind ("qorva") writes expression lengths under the model's name.
#pragma once

#include <string_view>

#include "base/termination.h"

namespace lu_ceq {

// caller "qg" or "qorva"; reads the run's tables (qbqgcom1, mvinc1, qgrun1,
// qbcddec). Tag "QGWCEQInfo".
void qgwceqinfo(std::string_view caller, termination::status_ref errmes);

}  // namespace lu_ceq
