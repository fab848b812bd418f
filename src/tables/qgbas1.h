// Module qgbas1: the generated program's base module. Run-wide file names
// and switches shared by many parts of the program; the set-expression store
// (the terms of every set defined by an expression, its single elements and
// the evaluator's three stacks); one-element dummy arrays and the pointer
// records that the model hooks point at coefficient and variable storage;
// the names of the work files of updated coefficients.
//
// Set-expression terms are 4-byte integers: a set number when positive, -1
// "(", -2 ")", -3 union "u", -4 intersection "i", -5 disjoint union "+", -6
// complement "-", -7 relative complement "\", -8 to -19 reserved operator
// codes, and -20 - k for the k-th single element of the expression. The
// per-set tables (ntermssetexp, numsetsingleton) are indexed by set number and
// grow with the set table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"

namespace qgbas1 {

using table_store::alloc_array;

// Width of a parameter value and of the "-newcmf=" name.
inline constexpr std::size_t value_width = 512;
// Parameters 0 to 9.
inline constexpr std::int32_t nparams = 10;
using name512 = fixed_text::text<512>;

// Pointer records: member k of ranks 1 to 7 has rank k, members 8 to 15 rank 7.
struct tpcscpointers {
  arrays::array_view<char, 1> pcvalues1;
};
struct tpcsvcipointers {
  arrays::array_view<std::int32_t, 1> pivalues1;
  arrays::array_view<std::int32_t, 2> pivalues2;
  arrays::array_view<std::int32_t, 3> pivalues3;
  arrays::array_view<std::int32_t, 4> pivalues4;
  arrays::array_view<std::int32_t, 5> pivalues5;
  arrays::array_view<std::int32_t, 6> pivalues6;
  arrays::array_view<std::int32_t, 7> pivalues7;
  arrays::array_view<std::int32_t, 7> pivalues8;
  arrays::array_view<std::int32_t, 7> pivalues9;
  arrays::array_view<std::int32_t, 7> pivalues10;
  arrays::array_view<std::int32_t, 7> pivalues11;
  arrays::array_view<std::int32_t, 7> pivalues12;
  arrays::array_view<std::int32_t, 7> pivalues13;
  arrays::array_view<std::int32_t, 7> pivalues14;
  arrays::array_view<std::int32_t, 7> pivalues15;
};
struct tpcsvcrpointers {
  arrays::array_view<float, 1> prvalues1;
  arrays::array_view<float, 2> prvalues2;
  arrays::array_view<float, 3> prvalues3;
  arrays::array_view<float, 4> prvalues4;
  arrays::array_view<float, 5> prvalues5;
  arrays::array_view<float, 6> prvalues6;
  arrays::array_view<float, 7> prvalues7;
  arrays::array_view<float, 7> prvalues8;
  arrays::array_view<float, 7> prvalues9;
  arrays::array_view<float, 7> prvalues10;
  arrays::array_view<float, 7> prvalues11;
  arrays::array_view<float, 7> prvalues12;
  arrays::array_view<float, 7> prvalues13;
  arrays::array_view<float, 7> prvalues14;
  arrays::array_view<float, 7> prvalues15;
};
struct tpcsvcdpointers {
  arrays::array_view<double, 1> pdvalues1;
  arrays::array_view<double, 2> pdvalues2;
  arrays::array_view<double, 3> pdvalues3;
  arrays::array_view<double, 4> pdvalues4;
  arrays::array_view<double, 5> pdvalues5;
  arrays::array_view<double, 6> pdvalues6;
  arrays::array_view<double, 7> pdvalues7;
  arrays::array_view<double, 7> pdvalues8;
  arrays::array_view<double, 7> pdvalues9;
  arrays::array_view<double, 7> pdvalues10;
  arrays::array_view<double, 7> pdvalues11;
  arrays::array_view<double, 7> pdvalues12;
  arrays::array_view<double, 7> pdvalues13;
  arrays::array_view<double, 7> pdvalues14;
  arrays::array_view<double, 7> pdvalues15;
};

struct qgbas1_state {
  // Parameter k (0 to 9) is element k.
  std::array<bool, nparams> cmfparamset{};                         // given on the command line
  std::array<fixed_text::text<value_width>, nparams> cmfparam{};   // values, blank-padded
  std::array<std::int32_t, nparams> lencmfparam{};                 // their lengths
  bool newcmfsetcommandline = false;                               // "-newcmf=" given
  fixed_text::text<value_width> newcmfnamecommandline{};           // the name given
  bool newcmffilewritten = false;                                  // a new Command file was written
  name512 origcmfname{};  // the Command file's name as given
  name512 axsfil{};  // Auxiliary Statement file name
  name512 axtfil{};  // Auxiliary Table file name
  // Files of the run.
  name512 slnfil{}, eqsfil{}, bcvfil{}, dspfil{};
  name512 iwkfil{}, dwkfil{}, ewkfil{}, pwkfil{}, swkfil{}, cwkfil{};
  name512 ensfil{}, pnsfil{}, uwfil{};
  name512 progscratchdir{};
  name512 qvtfilename{}, qorvastifilename{};
  name512 assertfailfilename{};
  std::int32_t assertfailunit = 0;
  bool assertfailopen = false;
  std::int32_t numheadassertfailwritten = 0;
  std::int32_t mxassfailpos = 0, numassfailpos = 0, mxaswn = 0, naswn = 0;
  // Assertion failures: "y" fatal, "w" warn only, "n" ignored.
  char doasch = 'y';
  char homotypetocheck = ' ', autohomosimtodo = ' ';
  bool isqgprog = false, ismovrik = false;
  bool usedoublec = false, usedoubleu = false, usedoublev = false;
  bool datamaniplowmem = false, datamanipminmem = false;
  float maxresidratwholesim = 0.0f, maxresidrat1wholesim = 0.0f, maxresidrat2wholesim = 0.0f,
        maxresidrat3wholesim = 0.0f;
  std::int32_t minvfaceintcommandline = 0, mindfaceintcommandline = 0, minoallvfaceintcommandline = 0,
               minoalldfaceintcommandline = 0;
  bool minvfacesetcommandline = false, mindfacesetcommandline = false, minoallvfacesetcommandline = false,
       minoalldfacesetcommandline = false;

  // Dummy targets of one element each (rank k for the dummy ending in k).
  std::array<char, 1> tempca1{};
  std::array<char, 1> tempca2{};
  std::array<char, 1> tempca3{};
  std::array<char, 1> tempca4{};
  std::array<char, 1> tempca5{};
  std::array<char, 1> tempca6{};
  std::array<char, 1> tempca7{};
  std::array<std::int32_t, 1> tempia1{};
  std::array<std::int32_t, 1> tempia2{};
  std::array<std::int32_t, 1> tempia3{};
  std::array<std::int32_t, 1> tempia4{};
  std::array<std::int32_t, 1> tempia5{};
  std::array<std::int32_t, 1> tempia6{};
  std::array<std::int32_t, 1> tempia7{};
  std::array<float, 1> tempra1{};
  std::array<float, 1> tempra2{};
  std::array<float, 1> tempra3{};
  std::array<float, 1> tempra4{};
  std::array<float, 1> tempra5{};
  std::array<float, 1> tempra6{};
  std::array<float, 1> tempra7{};
  std::array<double, 1> tempda1{};
  std::array<double, 1> tempda2{};
  std::array<double, 1> tempda3{};
  std::array<double, 1> tempda4{};
  std::array<double, 1> tempda5{};
  std::array<double, 1> tempda6{};
  std::array<double, 1> tempda7{};

  // Set-expression store.
  alloc_array<std::int32_t> ntermssetexp;   // per set
  std::int32_t dimntermssetexp = 0;
  alloc_array<std::int32_t> numsetsingleton;  // per set
  std::int32_t dimnumsetsingleton = 0;
  alloc_array<std::int32_t> setexparray;
  std::int32_t dimsetexparray = 0;
  alloc_array<fixed_text::text<12>> setsingletonarray;
  std::int32_t dimsetsingletonarray = 0;
  // Evaluation stacks.
  alloc_array<char> setexpopstack;
  alloc_array<std::int32_t> setexpopposstack;
  std::int32_t dimsetexpopstack = 0, topsetexpopstack = 0;
  alloc_array<std::int32_t> setexpstartstack, setexpsizestack, setexpstposstack, setexpendposstack;
  std::int32_t dimsetexpstack = 0, topsetexpstack = 0;
  alloc_array<fixed_text::text<12>> setexpeltstack;
  alloc_array<fixed_text::text<40>> setexplongeltstack;
  std::int32_t dimsetexpeltstack = 0, topsetexpeltstack = 0;
};

qgbas1_state& vars();

// ---- Set-expression store (each takes the caller's status text last).
void qgantermssetexp(std::int32_t n, termination::status_ref errmes);
void qganumsetsingleton(std::int32_t n, termination::status_ref errmes);
void qgantermnsing(std::int32_t n, termination::status_ref errmes);
void qgasetexparray(std::int32_t n, termination::status_ref errmes);
void qgasetsingletonarray(std::int32_t n, termination::status_ref errmes);
void qgasetexpstack(bool uselowvalues, termination::status_ref errmes);
// The enlargements to n entries, the old entries kept. Each stops (internal
// error, under its own tag) when its array is not allocated yet:
// "E-Expect NTermsSetExp to be allocated" (qgrantermssetexp),
// "E-Expect NumSetSingleton to be allocated" (qgranumsetsingleton),
// "E-Expect SetExpArray to be allocated" (qgrasetexparray),
// "E-Expect SetSingletonArray to be allocated" (qgrasetsingletonarray),
// "E-Expect already allocated" (the three stacks); and all but
// qgranumsetsingleton and qgrasetsingletonarray stop with
// "E-Expect to be increasing size" when n is not above the current size. The
// stop ends the run.
void qgrantermssetexp(std::int32_t n, termination::status_ref errmes);
void qgranumsetsingleton(std::int32_t n, termination::status_ref errmes);
void qgrantermnsing(std::int32_t n, termination::status_ref errmes);
void qgrasetexparray(std::int32_t n, termination::status_ref errmes);
void qgrasetsingletonarray(std::int32_t n, termination::status_ref errmes);
void qgrasetexpstack(std::int32_t n, termination::status_ref errmes);
void qgrasetexpeltstack(std::int32_t n, termination::status_ref errmes);
void qgrasetexpopstack(std::int32_t n, termination::status_ref errmes);
// Reads / writes the store for sets 1 to numst from / to the Header Array
// file on unit ("NTSE", "SXPA", "NSSG", "SSGA").
void qgrdsetexpinfo(std::int32_t numst, std::int32_t unit, termination::status_ref errmes);
void qgwrsetexpinfo(std::int32_t numst, std::int32_t unit, termination::status_ref errmes);
// The codes of the set operators, -1 to -7 for "(", ")", "u", "i", "+", "-"
// and the backslash. Another character stops qgsetopasint with
// "E-Unexpected ThisOp:" followed by the character (tag "QGSetOpAsInt"),
// another code qgsetopaschar with "E-Unexpected ThisOpInt" (tag
// "QGSetOpAsChar"), internal errors; the stop ends the run. qgintissetop takes -1 to -19 as operators and
// asks qgsetopaschar for the character, which stops so for -8 to -19.
std::int32_t qgsetopasint(char ch, termination::status_ref errmes);
char qgsetopaschar(std::int32_t code, termination::status_ref errmes);
bool qgintissetop(std::int32_t code, char& ch, termination::status_ref errmes);
// Start (0-based offset) of set k's terms and single elements: the sums of
// the counts of the sets before it.
std::int64_t setexp_offset(std::int32_t setno);
std::int64_t singleton_offset(std::int32_t setno);

// ---- Pointer records and work-file names.
void qginitcp(tpcscpointers& cscp, termination::status_ref errmes);
void qginitipv3(tpcsvcipointers& cvip, termination::status_ref errmes);
void qginitspv3(tpcsvcrpointers& cvrp, termination::status_ref errmes);
void qginitdpv3(tpcsvcdpointers& cvdp, termination::status_ref errmes);
// The name of the work file of multi-step calculation kmstsl (1 to 3, ".uc5"
// to ".uc7", or 4, ".uc8") and subinterval ksint, made from the Command
// file's name without its suffix. Tag "GetUCXFileName". A kmstsl out of
// range stops with "E-Unexpected KMSTSL" (internal error); a name longer than
// filename stops with "E-File name too long" (user error). The stop ends the run.
void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, krrun::field_ref filename,
                    termination::status_ref errmes);

}  // namespace qgbas1
