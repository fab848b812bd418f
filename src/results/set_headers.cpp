// Reading the set and element headers of a result file.
#include "results/set_headers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/header_io.h"

namespace {

// Reads the stored element names of a run of sets into the caller's arrays, in the order letters,
// addresses, names, because each stage interprets its data with the one before. Both file layouts
// go through the same three stages and differ in how a record is located and decoded. In the "4b"
// layout the search positions the unit, so every read there directly follows its own search. A
// caller can rely on the arrays only when avail comes back true, since an early return may leave
// them partly filled.
constexpr std::string_view tag = "RDSTE2";
constexpr std::string_view fill = "    ";
constexpr std::size_t name_length = 12;

// Positions a "4b" file at the record name; false when it is not there.
bool find_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  std::string tempch(4, ' ');
  bool found = false;
  psfils(unit, name, tempch, found, errmes);
  return found;
}

// The record name of the elements of set i in the "4b" layout, or empty when
// the number has more than three digits (the run then stops).
std::string element_record(std::int32_t i, termination::status_ref errmes) {
  // The limit also keeps the subtraction in the padding below from wrapping, as a number up to 999
  // has at most three digits. Set 7 gives "E007" and set 42 gives "E042".
  if (i > 999) {
    kr_output::kr_to_out("t", 0, "Unable to write header Eddd for set " + std::to_string(i));
    termination::status_stop(tag, "E - too many sets", termination::prog_err_id, errmes);
    return {};
  }
  std::string digits = std::to_string(i);
  return "E" + std::string(3 - digits.size(), '0') + digits;
}

// A set contributes names only with letter "k" and a size that is not negative; a "k" set of size
// 0 still qualifies. The STEL checks and the record-per-set loop share this test so that they
// agree on which sets have names.
bool counts_elements(char letter, std::int32_t size) { return letter == 'k' && size >= 0; }

}  // namespace

// In the "ha" layout numst is an output, taken from the length of ELST; in "4b" it is an input
// that the record must match. The sizes in stsz must be filled beforehand, in the same set order
// as the letters.
void rdste2(std::int32_t lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst,
            std::string_view dname, std::int32_t& numst, std::span<const std::int32_t> stsz,
            std::span<std::int32_t> elad, bool& eladfound, bool& avail, std::span<char> stelst, std::int32_t mmel,
            std::string_view dname2, std::span<fixed_text::text<12>> stel, std::int32_t& sizestel,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  avail = false;
  eladfound = false;
  sizestel = 0;
  std::string type = fixed_text::pad(readtype, 2);
  if (!knowreadtype) {
    fixed_text::text<2> wt;
    krflwt("rd", lunit, wt, errmes);
    if (errmes.is_error()) return;
    type = std::string(wt.view());
  }
  const bool ha = type == "ha";
  // The smaller of the stated capacity and the real length of stelst bounds the read.
  const std::int32_t dim = std::min<std::int32_t>(mmnst, static_cast<std::int32_t>(stelst.size()));

  // The known-elements letters.
  std::string tfilpb(4, ' ');
  if (ha) {
    std::int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    getcvn(lunit, "ELST", stelst.first(static_cast<std::size_t>(std::max(dim, 0))), 1, dim, 1, nread, chl, lname,
           errmes);
    if (errmes.is_error()) return;
    // An empty header passes whatever its text length, and gives numst 0.
    if (nread > 0 && chl != 1) {
      termination::status_stop(tag, "E-NCRead problem", termination::prog_err_id, errmes);
      return;
    }
    numst = nread;
  } else {
    // A missing record returns with avail still false.
    if (!find_record(lunit, "ELST", errmes)) return;
    std::int32_t total = 0;
    r1c1bd(lunit, dim, dname, stelst, 1, 1, total, fill, tfilpb, errmes);
    if (errmes.is_error()) return;
    if (total != numst) {
      termination::status_stop(tag, "N1 /= NUMST", termination::prog_err_id, errmes);
      return;
    }
  }
  // The loops below index both arrays up to numst, so the count must fit the shorter one.
  if (numst > static_cast<std::int32_t>(stsz.size()) || numst > static_cast<std::int32_t>(elad.size())) {
    incpar(numst, static_cast<std::int64_t>(std::min(stsz.size(), elad.size())), dname, errmes);
    return;
  }

  // The element addresses, read or derived from the sizes.
  eladfound = ha ? har_files::file_has_header(lunit, "ELAD") : find_record(lunit, "ELAD", errmes);
  if (eladfound && ha) {
    std::string lname(70, ' ');
    getimc(lunit, "ELAD", elad, std::max(numst, 1), 1, numst, 1, lname, errmes);
    if (errmes.is_error()) return;
  } else if (eladfound) {
    if (!header_io::v1_skip_descriptor(tag, lunit, errmes) ||
        !header_io::v1_read_ints(tag, lunit, "ELAD", numst, 1, elad, errmes)) {
      return;
    }
  } else {
    // Addresses count from 1 and only "k" sets take up room. Sizes 3, 2, 4 with letters k, u, k
    // give addresses 1, 0, 4. A negative size stops here even for a "u" set.
    std::int32_t position = 1;
    for (std::int32_t i = 0; i < numst; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (stsz[k] < 0) {
        termination::status_stop(tag, "E-Expect STSZ at least zero", termination::prog_err_id, errmes);
        return;
      }
      if (stelst[k] == 'k') {
        elad[k] = position;
        position += stsz[k];
      } else if (stelst[k] == 'u') {
        elad[k] = 0;
      } else {
        termination::status_stop(tag, std::string("E-Unexpected STELST:") + stelst[k], termination::prog_err_id,
                                 errmes);
        return;
      }
    }
  }

  const std::int32_t room = std::min<std::int32_t>(mmel, static_cast<std::int32_t>(stel.size()));
  // For "ha" the header is taken as present without a search; only "4b" can fall through to the
  // records per set.
  const bool has_stel = ha || find_record(lunit, "STEL", errmes);
  if (has_stel) {
    if (ha) {
      hahmd1(lunit, "STEL", sizestel, errmes);
    } else if (header_io::v1_skip_descriptor(tag, lunit, errmes)) {
      rhmd1v2(lunit, true, true, sizestel, errmes);  // the unit stays at the names
    }
    if (errmes.is_error()) return;
    // This is a minimum, not an exact count: "k" sets of 3 and 4 elements need at least 7 names,
    // and a longer STEL is accepted if it fits.
    std::int32_t expected = 0;
    for (std::int32_t i = 0; i < numst; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (counts_elements(stelst[k], stsz[k])) expected += stsz[k];
    }
    if (sizestel < expected) {
      kr_output::kr_to_out("t", 0, "NEltExpect=" + std::to_string(expected) + ", NEltFound=" + std::to_string(sizestel));
      termination::status_stop(tag, "E-NEltExpect too large", termination::prog_err_id, errmes);
      return;
    }
    if (sizestel > room) {
      kr_output::kr_to_out("t", 0, "MMEL=" + std::to_string(mmel) + ", NEltFound=" + std::to_string(sizestel));
      termination::status_stop(tag, "E-MMEL not large enough", termination::prog_err_id, errmes);
      return;
    }
    // The names arrive in one flat buffer, 12 characters each, so the third starts at offset 24.
    // The buffer holds at least one name even when sizestel is 0.
    std::string names(static_cast<std::size_t>(std::max(sizestel, 1)) * name_length, ' ');
    std::string lname(70, ' ');
    if (ha) {
      getcvc(lunit, "STEL", names, static_cast<std::int32_t>(name_length), std::max(sizestel, 1), 1, sizestel,
             static_cast<std::int32_t>(name_length), lname, errmes);
    } else {
      std::int32_t total = 0;
      r1c1bd(lunit, std::max(sizestel, 1), dname2, names, static_cast<std::int32_t>(name_length), 1, total, fill,
             tfilpb, errmes);
    }
    if (errmes.is_error()) return;
    for (std::int32_t i = 0; i < sizestel; ++i) {
      stel[static_cast<std::size_t>(i)] = std::string_view(names).substr(static_cast<std::size_t>(i) * name_length,
                                                                          name_length);
    }
    // Only addresses read from the file need this check; derived ones end at the expected total,
    // already compared with sizestel. Address 5 with size 3 needs 7 names. The sum is formed in 64
    // bits so a large address cannot overflow it.
    if (eladfound) {
      for (std::int32_t i = 0; i < numst; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (counts_elements(stelst[k], stsz[k]) && elad[k] > 0 &&
            static_cast<std::int64_t>(elad[k]) + stsz[k] - 1 > sizestel) {
          kr_output::kr_to_out("t", 0, "Set number " + std::to_string(i + 1));
          termination::status_stop(tag, "E-Not room for elements of set in STEL", termination::prog_err_id, errmes);
          return;
        }
      }
    }
  } else {
    // The "4b" layout without STEL: one record of names per set.
    for (std::int32_t i = 0; i < numst; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // Skipped sets need no record, but a "k" set of size 0 does.
      if (!counts_elements(stelst[k], stsz[k])) continue;
      const std::string record = element_record(i + 1, errmes);
      if (record.empty()) return;
      if (!find_record(lunit, record, errmes)) return;
      // The set's names must lie within the room from its address on, which
      // the file gives: incpar stops the run, and a stop given back (which
      // leaves errmes alone) returns here before any name is stored.
      const std::int64_t last = static_cast<std::int64_t>(elad[k]) + stsz[k] - 1;
      // An address below 1 would turn into an index before the start of stel.
      if (elad[k] < 1) {
        incpar(1, elad[k], "ELAD", errmes);
        return;
      }
      if (last > room) {
        incpar(last, room, dname2, errmes);
        return;
      }
      std::string names(static_cast<std::size_t>(std::max(stsz[k], 1)) * name_length, ' ');
      std::int32_t total = 0;
      r1c1bd(lunit, std::max(stsz[k], 1), dname2, names, static_cast<std::int32_t>(name_length), 1, total, fill,
             tfilpb, errmes);
      if (errmes.is_error()) return;
      if (total != stsz[k]) {
        termination::status_stop(tag, "N1 /= STSZ(I)", termination::prog_err_id, errmes);
        return;
      }
      for (std::int32_t e = 0; e < total; ++e) {
        // Address 4 puts the set's first name in stel[3].
        stel[static_cast<std::size_t>(elad[k] - 1 + e)] =
            std::string_view(names).substr(static_cast<std::size_t>(e) * name_length, name_length);
      }
      // Without STEL this is the number of names stored, which can differ from the highest
      // position used when the file's addresses leave gaps.
      sizestel += total;
    }
  }
  // Reached only when all stages succeeded.
  avail = true;
}
