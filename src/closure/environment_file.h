// Environment files: a closure kept for later runs. The file (and the start
// of an LU file) holds "XXWT" (its layout, "ha" or "4b"), "XXVN" (version 1),
// then the closure headers: "MODL" (the model identity), "VARS"/"VNCP" (the
// variables of the condensed system and their numbers of components) and the
// component lists "OREX"/"OREL" and "ORND"/"ORNL". The layout written is the
// run's programenvfilewritetype; readers follow the file's own "XXWT".
//
// wren4 writes the closure headers and rden4 reads them back; lnesvkr is the
// one writer of a whole Environment or LU file (its layout header, version
// and closure), used after the closure is settled and by the "save"
// modification command.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"

namespace environment_file {

using text15 = fixed_text::text<15>;

// A closure with the model it belongs to.
struct closure_record {
  std::string_view model;
  std::int32_t versn = 0;
  std::string_view modid;
  std::int32_t nvar = 0;
  std::span<const text15> vnam;
  std::span<const std::int32_t> ncomp;
  std::span<const std::int32_t> excmp;
  std::span<const std::int32_t> endcmp;
  std::int32_t mmlist = 0;
  std::int32_t texlst = 0;
  std::span<const std::int32_t> exlst;
  std::int32_t tndlst = 0;
  std::span<const std::int32_t> endlst;
};

// Writes "MODL", "VARS"/"VNCP", "OREX"/"OREL" and "ORND"/"ORNL" on unit, in
// the run's Environment-file layout.
void wren4(std::int32_t unit, const closure_record& c, termination::status_ref errmes);

// Reads the closure of an Environment, LU or Solution file open on unit: the
// model identity, the variables (capacity vnam.size(), named name1), the
// largest number of components, and both lists (capacity mmlist, named
// name3). echmod: the old model's identity is reported. A list whose entries
// are not in strictly increasing order (a damaged file: rptrd warns of each
// pair) stops as a user error, "E-Components not in increasing order" (tag
// "RDEN4"), the file named; a context that takes the class gives it back, and
// rden4 returns with the lists as read.
void rden4(std::int32_t unit, krrun::field_ref model, std::int32_t& versn, krrun::field_ref modid,
           std::string_view name1, std::int32_t& nvar, std::span<text15> vnam, std::span<std::int32_t> ncomp,
           std::int32_t& maxncomp, std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t mmlist,
           std::string_view name3, std::int32_t& texlst, std::span<std::int32_t> exlst, std::int32_t& tndlst,
           std::span<std::int32_t> endlst, bool echmod, termination::status_ref errmes);

// The closure of the condensed system from a Header Array Solution file that
// also holds the backsolved variables ("VCNM" and "VCS0" tell which are
// which). justnumcvcfile: only the number of condensed variables on the file
// (numcvcfile). Otherwise also the model identity, the names and numbers of
// components of the condensed variables, and both lists (the endogenous one
// the complement of the exogenous one); the arrays hold rqnumcvcfile
// variables, a variable at most mmcomp components.
// Arguments (in, out or in-out; size; meaning):
//   rdunit          in   scalar                 unit of the Solution file, open for reading
//   justnumcvcfile  in   flag                   only count the condensed variables of the file
//   numcvcfile      out  scalar                 number of condensed variables on the file
//   rqnumcvcfile    in   scalar                 the caller's number of condensed variables (size of the arrays)
//   mmcomp          in   scalar                 most components of one variable
//   model           out  text field             model name of the file
//   versn           out  scalar                 model version number
//   modid           out  text field             model identifier
//   cvcnamfile      out  array of rqnumcvcfile  names of the condensed variables (15 characters)
//   cvcncpfile      out  array of rqnumcvcfile  components of each condensed variable
//   excmp           out  array of rqnumcvcfile  exogenous components of each condensed variable
//   endcmp          out  array of rqnumcvcfile  endogenous components of each condensed variable
//   mmlist          in   scalar                 capacity of exlst and endlst
//   name3           in   text                   name of that capacity, for messages
//   texlst          out  scalar                 entries used in exlst
//   exlst           out  array of mmlist        exogenous list: component numbers
//   tndlst          out  scalar                 entries used in endlst
//   endlst          out  array of mmlist        endogenous list: component numbers
//   echmod          in   flag                   report the file's model identity
//   errmes          out  status text            blank, or "E-..." on failure
// Stops, tag "RDENSL", as internal errors: a file of another layout,
// "E-Can only read HA Solution file"; a backsolved variable with exogenous
// components, "E-Expect EXCMPFile=0"; a variable above mmcomp components,
// "E-MMCOMP too small"; counts that do not agree with the file's,
// "E-KCOND,NUMCVCFILE problem" and "E-KCONDPLUSBS,NUMBVCFILE problem"; as a
// user error, the file named, an exogenous list whose entries are not in
// strictly increasing order (a damaged file), "E-Components not in increasing
// order". A context that takes the class gives each back, and rdensl returns
// with the lists not made.
void rdensl(std::int32_t rdunit, bool justnumcvcfile, std::int32_t& numcvcfile, std::int32_t rqnumcvcfile,
            std::int32_t mmcomp, krrun::field_ref model, std::int32_t& versn, krrun::field_ref modid,
            std::span<text15> cvcnamfile, std::span<std::int32_t> cvcncpfile, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t mmlist, std::string_view name3, std::int32_t& texlst,
            std::span<std::int32_t> exlst, std::int32_t& tndlst, std::span<std::int32_t> endlst, bool echmod,
            termination::status_ref errmes);

// Writes a whole Environment file ('e') or the closure part of an LU file
// ('l') on unit, opened new as "header" (layout "ha") or "unformatted"
// ("4b"): the creation information (layout "4b" only), "XXWT", "XXVN" and the
// closure headers.
void write_environment(char kind, std::int32_t unit, std::string_view prognv, const closure_record& c,
                       termination::status_ref errmes);

// The file kind an Environment or LU file of the run is opened as.
std::string_view environment_file_kind();

// After the closure is settled: saves it as an Environment file, an LU file
// (left open on savun; savelu true) or both, as the Command file's "save
// environment file" and "save LU file" statements or the terminal say.
// useolu: an old LU file is in use; dosim: a simulation is to be done;
// spfile, modenv: the Environment file the closure was read from is being
// modified (a new one may not have its name). Refusals of the Command file's
// statements stop the run as user errors, tag "LNESV":
// "E-Modify/Save Environment file must not have same name",
// "E-Cannot save LU file if using one", "E-Cannot save LU file when no sim",
// "E-Cannot save LU file when LU decompose transpose". A context that takes
// the class gives each back, and lnesvkr returns with nothing saved.
void lnesvkr(bool useolu, bool dosim, std::int32_t savun, bool ludecomposetranspose, std::string_view prognv,
             const closure_record& c, bool& savelu, std::string_view spfile, bool modenv, const krcm::cmf_store& cm,
             termination::status_ref errmes);

}  // namespace environment_file
