// The run's pivot threshold U (lnusp).
#include "lu/pivot_threshold.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_str.h"
#include "cmdfile/statement_access.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "textdata/number_lists.h"

namespace lu_threshold {

namespace {
constexpr std::string_view tag_lnusp = "LNUSP";

// U from the LU file open on luunit: the record after "UVAL" of an older
// sequential file (four fill characters, then U), or the 1 x 1 header "UVAL".
void u_from_lu_file(std::int32_t luunit, float& u, termination::status_ref errmes) {
  // The file's kind decides how U is found, and any answer other than "ha" is read as the older
  // sequential layout.
  std::string wtype(2, ' ');
  krflwt("rd", luunit, wtype, errmes);
  if (wtype != "ha") {
    std::string tempch(4, ' ');
    posfil(luunit, "UVAL", tempch, errmes);
    std::vector<std::byte> rec;
    int ios = fio::read_record(luunit, rec);
    // Four fill characters and a 4-byte real need 8 bytes; a shorter record is handled as a read
    // error before either is copied.
    if (ios == 0 && rec.size() < 8) ios = fio::err_record_length;
    if (ios != 0) {
      termination::read_stop(tag_lnusp, ios, luunit, errmes);
      return;
    }
    // The fill characters are kept in run-wide state, not just skipped, so reading U here also
    // replaces tfilpb.
    krbas1::vars().tfilpb = std::string(reinterpret_cast<const char*>(rec.data()), 4);
    std::memcpy(&u, rec.data() + 4, sizeof(float));
  } else {
    float val[1] = {0.0f};
    std::string lname(70, ' ');
    getrmc(luunit, "UVAL", val, 1, 1, 1, 1, lname, errmes);
    u = val[0];
  }
  kr_output::kr_to_out("t", 0, "\\\\n Value of U from old LU file is ", m_str::str_from_re(u));
}
}  // namespace

// Takes U from one source only, in this order: the old LU file, the Command file, the terminal.
// Values from any of them are then limited to 0.01..1, except the built-in default, and the value
// finally used is reported.
void lnusp(bool useolu, std::int32_t luunit, float& u, const krcm::cmf_store& cmf, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_lnusp);
  // Cleared first, so that text found on return comes from this call.
  errmes.set("");
  bool check_range = true;
  if (useolu) {
    u_from_lu_file(luunit, u, errmes);
  } else if (krcmdf(errmes)) {
    bool found = false;
    std::string cval(12, ' ');
    std::int32_t ival = 0;
    float rval = 0.0f;
    cmpsc("Harwell parameter =", "r", 4, found, cval, ival, rval, cmf, errmes);
    if (found) {
      u = rval;
    } else {
      u = 0.1f;
      check_range = false;  // the default needs no range check
    }
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n  Type in the value of the Harwell parameter for the sparse matrix routines.");
    kr_output::kr_to_out("t", 0, "  (It must be between zero and one.)");
    krinrl(u, errmes);
  }
  // Out-of-range values are moved to the nearer bound and the run goes on: 0.005 becomes 0.01 and
  // 2.5 becomes 1.0, while 0.01 and 1.0 themselves pass without a warning.
  if (check_range) {
    bool changed = false;
    if (u < 0.01f) {
      u = 0.01f;
      changed = true;
    } else if (u > 1.0f) {
      u = 1.0f;
      changed = true;
    }
    if (changed) {
      kr_output::kr_to_out("t", 0, " %%WARNING:  value of U must be between 0.01 and one.");
      termination::krwrn("in", 1);
      // The caller receives this warning text although U is usable, so a non-empty errmes does not
      // by itself mean failure.
      errmes.set("W-U must be between 0.01 and one");
    }
  }
  kr_output::kr_to_out("t", 0, "\\\\n (Value of Harwell parameter U to be used is ", m_str::str_from_re(u), ".)");
}

}  // namespace lu_threshold
