// Module qgbas1: run-wide names and switches of the generated program. Holds
// the Command-file parameters given on the command line (-p0= to -p9=) and the
// name given with "-newcmf=", and whether a new Command file was written.
#pragma once

#include <array>
#include <cstdint>

#include "base/fixed_text.h"

namespace qgbas1 {

// Width of a parameter value and of the "-newcmf=" name.
inline constexpr std::size_t value_width = 512;
// Parameters 0 to 9.
inline constexpr std::int32_t nparams = 10;

struct qgbas1_state {
  // Parameter k (0 to 9) is element k.
  std::array<bool, nparams> cmfparamset{};                         // given on the command line
  std::array<fixed_text::text<value_width>, nparams> cmfparam{};   // values, blank-padded
  std::array<std::int32_t, nparams> lencmfparam{};                 // their lengths
  bool newcmfsetcommandline = false;                               // "-newcmf=" given
  fixed_text::text<value_width> newcmfnamecommandline{};           // the name given
  bool newcmffilewritten = false;                                  // a new Command file was written
  fixed_text::text<value_width> origcmfname{};  // the Command file's name as given
  fixed_text::text<value_width> axsfil{};  // Auxiliary Statement file name
  fixed_text::text<value_width> axtfil{};  // Auxiliary Table file name
  // Assertion failures: "y" fatal, "w" warn only, "n" ignored.
  char doasch = 'y';
  // Homogeneity test of the equations and of the simulation results: "r"
  // real, "n" nominal, blank none.
  char homotypetocheck = ' ';
  char autohomosimtodo = ' ';
};

qgbas1_state& vars();

}  // namespace qgbas1
