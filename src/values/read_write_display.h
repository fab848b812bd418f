// READ, WRITE and DISPLAY statements of the model (qgdorwd), by statement
// number. The generated statement blocks call it for every such statement on
// every pass; it decides whether the statement is due on this pass, opens the
// logical file when needed, echoes, and hands the work to the reader of
// coefficient values, the reader of set mappings, or one of the value, set
// and mapping writers.
//
// The writers belong to the result files, a group above this one; they and
// the routines of this group not yet in the library are reached through
// `services()`, which their owners fill at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/termination.h"

namespace read_write_display {

// The arguments of a write or copy of a coefficient's or variable's values.
struct value_write {
  std::string_view csvctp;         // "cs" or "vc"
  std::int32_t number = 0;
  bool writeupdatedvalues = false;
  std::string_view writeto;        // "har", "ter", "txt" or "dsp"
  std::int32_t outunit = 0;
  std::string_view header;
  std::string_view lname;          // long name of a Header Array write
  bool textheading = true;
  std::string_view txoo;           // text layout
  char datsep = ' ';
  bool writereal = false;          // an integer coefficient written as reals
  bool usearginfo = true;
  std::array<std::int32_t, 15> argsetno{}, argeltno{};
  bool ignorepostsimss = true;
  std::int32_t numsstouse = 0;
};

// A write of a set mapping.
struct mapping_write {
  std::int32_t wrfln = 0;
  std::string_view wrhd;
  char wrmaptp = ' ';
  std::int32_t wrcsn = 0;
  std::array<std::int32_t, 15> wrarg{}, fullargsetno{}, argsetno{}, argeltno{};
  bool no_longnamefromtabfile = true;
  std::string_view longnamefromtabfile;
  std::int32_t actun = 0;
  bool neltx = false;
  std::string_view wtmo;
  std::int32_t numsstouse = 0;
  bool ignorepostsimss = true;
};

struct services_t {
  // Routines of this subsystem.
  std::function<std::int32_t(std::int32_t igno, termination::status_ref)> qgnssbf;  // SUBSET statements before igno
  std::function<void(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
                     const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
                     termination::status_ref)>
      qgutca;  // updated values serve this pass
  std::function<void(std::int32_t igno, termination::status_ref)> qgchmemaftig;
  // Writers of the result files.
  std::function<void(const value_write&, termination::status_ref)> qgwcvva;
  std::function<void(char flform, std::int32_t unit, std::int32_t setno, std::string_view header,
                     std::string_view lname, termination::status_ref)>
      qgwse;
  std::function<void(char flform, std::int32_t unit, bool firstcalc, bool postsimpass3, termination::status_ref)>
      qgwase;
  std::function<void(const mapping_write&, termination::status_ref)> qgwmap;
  std::function<void(std::int32_t igno, std::int32_t wrno, std::int32_t wrun, termination::status_ref)> qgwrtbl;
  std::function<void(std::int32_t csno, std::int32_t n, const std::array<std::int32_t, 15>& wrarg,
                     const std::array<std::int32_t, 15>& wrseteltisin, std::int32_t unit, std::int32_t numsstouse,
                     termination::status_ref)>
      qgwctxa;
  // A write to a GAMS file of a coefficient's values (copied without gaps
  // into a real work array and written with its sizes and argument sets).
  std::function<void(std::int32_t csno, std::int32_t unit, const std::array<std::int32_t, 15>& sizes,
                     termination::status_ref)>
      gams_write;
};
services_t& services();

// ignopassedin: the statement number; above numig, that statement brought
// forward (by numig); negative, a write of the updated values of statement
// -ignopassedin. errmes is set only to "E-Should just write coeff if
// WriteUpdatedValues is true" (nothing done); every other failure stops the
// run. Tag "QGDORWD".
void qgdorwd(std::int32_t ignopassedin, termination::status_ref errmes);

}  // namespace read_write_display
