// The component choice dialogue at the terminal (or from a Stored-input
// file): the user chooses, out of the available components of a group of
// variables (a component list), those that receive a purpose, which come back
// as a new component list: the shocked among the exogenous components, the
// exogenous components of a closure given by prompts, and so on.
//
// chss offers the menu of allowed choices (a all, m macros, n none, 1 one
// variable, f a few, s some components of each variable in turn, L the
// command loop, w which are available) until a valid choice is made; chssl is
// the command loop behind L (a/s <list>, m, w, c, f, q, ?); whichc lists a
// component list and chwch the components carrying a letter. Inside, the
// available and chosen components are status-letter arrays ("y"/"n").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "closure/component_statements.h"
#include "textnum/krdup1.h"

namespace component_dialogue {

// The arguments of chss. Numbers count from 1 (element 0 of a span is
// number 1); the outputs are the caller's arrays.
struct chss_args {
  std::string_view olddes;  // the available components ("exogenous")
  std::string_view newdes;  // their purpose ("shocked")
  std::string_view globan;  // the allowed choices, in menu order
  std::int32_t nvar = 0;
  const krdup1::name_list* var = nullptr;
  std::span<const std::int32_t> vectle;
  std::int32_t mmlist = 0;
  std::string_view name1 = "MMLIST";
  // The available components (in) and the chosen ones (out).
  std::span<const std::int32_t> oldcom;
  std::int32_t totold = 0;
  std::span<const std::int32_t> oldlis;
  std::span<std::int32_t> newcom;
  std::int32_t* totnew = nullptr;
  std::span<std::int32_t> newlis;  // capacity mmlist, at least nvar
  std::int32_t* totalc = nullptr;  // components chosen
  std::int32_t llinew = 80;
  std::span<char> bset, sset;  // a letter per component, from position 1
  // The set and variable-argument tables of these variables (null: not
  // available), and whether the subset maps are.
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
  // The order in which the variables were chosen.
  bool remord = false;
  std::span<std::int32_t> vord;
  std::int32_t* nvch = nullptr;
};

// Stops, tag "CHSS": "E--UNEXPECTED CHOICE IN GLOBANSCHOICE" (user error) for
// a letter of globan that is no known choice; "E-DVORD is too small" (internal error) when the
// order of the variables chosen does not fit vord; in non-recovery mode a
// choice that cannot be made, with the caller's status text (unacceptable
// input in non-recovery mode). Each ends the run.
void chss(const chss_args& a, termination::status_ref errmes);

// The command loop: the available components (bcomp, blist) described by
// bname, the chosen ones out in scomp, slist (capacity dslist named dslnam,
// at least nvar), tslist, described by sname; nchosn their number; quit: the
// user abandoned the choice. bset, sset: the letters from position 1.
struct chssl_args {
  std::int32_t nvar = 0;
  std::span<const std::int32_t> ncomp;
  const krdup1::name_list* vname = nullptr;
  std::span<const std::int32_t> bcomp;
  std::int32_t tblist = 0;
  std::span<const std::int32_t> blist;
  std::span<char> bset, sset;
  std::string_view bname, sname;
  std::span<std::int32_t> scomp;
  std::int32_t dslist = 0;
  std::string_view dslnam = "MMLIST";
  std::span<std::int32_t> slist;
  std::int32_t* tslist = nullptr;
  std::int32_t mmline = 80;
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
  bool remord = false;
  std::span<std::int32_t> vord;
  std::int32_t* nvch = nullptr;
};

// Stops, tag "CHSSL": "E-Variable LINE not long enough" (internal error) when
// mmline is longer than the line it reads into; in non-recovery mode a line that
// is not one of the commands, with the caller's status text (unacceptable
// input in non-recovery mode). Either ends the run.
void chssl(const chssl_args& a, bool& quit, std::int32_t& nchosn, termination::status_ref errmes);

// Lists the components of a component list (counts numcom, entries list(1 ..
// totlis)) described by descri, on unit (0: the terminal).
void whichc(std::int32_t unit, std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> len1,
            std::span<const std::int32_t> numcom, std::int32_t totlis, std::span<const std::int32_t> list,
            std::string_view descri, std::int32_t llinew, termination::status_ref errmes);

// Lists per variable the components whose letter in sset (after sksset) is
// setch, given their counts scomp, described by setdes.
void chwch(std::int32_t unit, std::int32_t nvar, const krdup1::name_list& vnam, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> scomp, std::int32_t sksset, std::span<const char> sset,
           std::string_view setdes, char setch, std::int32_t linwid, termination::status_ref errmes);

}  // namespace component_dialogue
