// The levels results on the Solution file.
#include "results/levels_results.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "closure/list_walkers.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "multistep/work_records.h"
#include "results/header_io.h"
#include "textnum/install_constants.h"

namespace levels_results {

namespace {

// Writes the levels results in one of two layouts: the "ha" branch puts out headers and returns,
// and the code after it writes sequential records. Argument checks come first, so a bad request
// stops before the file is touched. prelev and pstlev hold values only for variables flagged 'y'
// in vclvc1, packed in variable order, and both layouts depend on that packing. A full "4b" write
// goes on to join these levels with the component list from the CND work file, checking its
// running counts before each block of values is written.
constexpr std::string_view tag = "WRLSL4";
constexpr float no_level = 1.0E10f;

}  // namespace

void wrlsl4(std::int32_t slnun, std::string_view writetype, char whichtowrite, std::int32_t numbvc,
            std::span<const char> vclvc1, std::int32_t mbncol, std::int32_t tbcol, std::span<const float> endsol,
            std::int32_t mmlval, std::int32_t tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, std::int32_t tcnlst, std::int32_t mmcomp,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  (void)mbncol;
  (void)mmlval;
  auto stop = [&](std::string_view text, int cls = termination::prog_err_id) {
    termination::status_stop(tag, text, cls, errmes);
  };
  if (std::string_view("ALbav").find(whichtowrite) == std::string_view::npos)
    return stop(std::string("E-Unexpected WhichToWrite:") + whichtowrite);
  const auto type = header_io::write_type(tag, writetype, errmes);
  if (!type) return;
  // The limit tested is the real length of both spans. mmlval takes no part in it.
  if (static_cast<std::int64_t>(prelev.size()) < tlval || static_cast<std::int64_t>(pstlev.size()) < tlval)
    return stop("E-TLVAL exceeds MMLVAL");
  const std::string flags(vclvc1.begin(), vclvc1.begin() + numbvc);
  const std::vector<float> one(1, 0.0f);
  // With tlval 0 the writers are handed a one-element array and a declared size of 1, while the
  // count to write stays 0.
  const auto pre = tlval > 0 ? prelev : std::span<const float>(one);
  const auto post = tlval > 0 ? pstlev : std::span<const float>(one);
  const bool all = whichtowrite == 'A';

  if (*type == "ha") {
    if (all) {
      const std::vector<std::int32_t> marker{0};
      putiv(slnun, "LV61", marker, 1, 1, 1, 1, header_io::long_name("No data here. Just a marker on the file."),
            errmes);
      if (errmes.is_error()) return;
    }
    if (all || whichtowrite == 'v') {
      // With numbvc 0 a single blank is passed as the array and the count written is 0.
      putcv(slnun, "LVOK", flags.empty() ? std::string(" ") : flags, 1, std::max(numbvc, 1), 1, numbvc, 1,
            header_io::long_name("VCLVC1(NUMBVC) - which var [header VARS] have levels results available"), errmes);
      if (errmes.is_error()) return;
      std::vector<std::int32_t> plev;
      std::int32_t skip = 0;
      // Builds 1-based start positions, with 0 for a variable without levels. Flags "yny" and
      // component counts 3, 2, 4 give PLEV 1, 0, 4 and leave skip at 7.
      for (std::int32_t k = 0; k < numbvc; ++k) {
        if (flags[static_cast<std::size_t>(k)] == 'y') {
          plev.push_back(skip + 1);
          skip += bvcncp[static_cast<std::size_t>(k)];
        } else {
          plev.push_back(0);
        }
      }
      // The flagged variables must account for exactly tlval values, or the pointers would not
      // match LEVB and LEVA. LVOK is already on the file when this stops.
      if (skip != tlval) {
        kr_output::kr_to_out("t", 0, "SKIP=" + std::to_string(skip) + ", TLVAL=" + std::to_string(tlval));
        return stop("SKIP/TLVAL problem");
      }
      if (plev.empty()) plev.push_back(0);
      putiv(slnun, "PLEV", plev, static_cast<std::int32_t>(plev.size()), 1, numbvc, 1,
            header_io::long_name("PLEV - pointer into LEVB/LEVA results for vars at header VARS"), errmes);
      if (errmes.is_error()) return;
    }
    if (all || whichtowrite == 'b') {
      putrv(slnun, "LEVB", pre, std::max(tlval, 1), 1, tlval, 1,
            header_io::long_name("Pre-sim levels results for all levels variables (cond+backs, inc exog)"), errmes);
      if (errmes.is_error()) return;
    }
    if (all || whichtowrite == 'a') {
      putrv(slnun, "LEVA", post, std::max(tlval, 1), 1, tlval, 1,
            header_io::long_name("Post-sim levels results for all levels variables (cond+backs, inc exog)"),
            errmes);
    }
    return;
  }

  // The older sequential layout.
  std::int32_t mmc = 0, mmr = 0;
  // mmc goes to the character writer. mmr goes to the real writer and also to the integer blocks
  // of STLV.
  krbnf1("mmrlch", mmc, errmes);
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.is_error()) return;
  // Returns false after a failure, so the calls below can join "was it asked for" and "did it
  // fail" in one condition and leave at once.
  auto reals = [&](std::string_view name, std::span<const float> v, std::int32_t n) {
    if (!header_io::name_record(tag, slnun, name, errmes)) return false;
    work_records::write_vector(slnun, n, v, n, mmr, errmes);
    return !errmes.is_error();
  };
  // In this layout the marker is a name record alone, with no data record behind it.
  if (all) {
    if (!header_io::name_record(tag, slnun, "LV61", errmes)) return;
  }
  if (all || whichtowrite == 'v') {
    if (!header_io::name_record(tag, slnun, "LVOK", errmes)) return;
    wr1c1b(slnun, std::max(numbvc, 1), flags.empty() ? std::string(" ") : flags, 1, 1, numbvc, mmc, header_io::fill,
           errmes);
    if (errmes.is_error()) return;
  }
  if ((all || whichtowrite == 'L') && !reals("LINS", endsol, tbcol)) return;
  if ((all || whichtowrite == 'b') && !reals("LEVB", pre, tlval)) return;
  if ((all || whichtowrite == 'a') && !reals("LEVA", post, tlval)) return;
  // Single-item requests end here; STLV is written only for 'A'.
  if (!all) return;

  // STLV: the levels of the cumulatively-retained components.
  cnd_work::component_list cnd;
  if (!cnd_work::read_list(tag, "CMND", "DCNDLST", numbvc, bvcncp, std::max(tcnlst, 1), cnd, errmes)) return;
  if (cnd.total != tcnlst) return stop("TCNLST problem");
  // listed adds up the retained components per variable, while tcnlst is the length of the entry
  // list. They are kept apart and checked separately.
  std::int32_t listed = 0;
  for (std::int32_t k = 0; k < numbvc; ++k) listed += cnd.counts[static_cast<std::size_t>(k)];
  std::vector<std::int32_t> flag(static_cast<std::size_t>(std::max(tbcol, 1)), 0);
  std::vector<std::int32_t> work(static_cast<std::size_t>(std::max(mmcomp, 1)), 0);
  // Gives work at least as many places as the largest variable has components, whatever mmcomp
  // says.
  for (std::int32_t k = 0; k < numbvc; ++k)
    if (bvcncp[static_cast<std::size_t>(k)] > static_cast<std::int32_t>(work.size()))
      work.resize(static_cast<std::size_t>(bvcncp[static_cast<std::size_t>(k)]));
  std::int32_t tbig = 0, tsub = 0;
  const std::vector<std::int32_t> none(1, 0);
  closure_lists::sbset(numbvc, bvcncp, bvcncp, std::max(tcnlst, 1), 0, none, cnd.counts, cnd.total, cnd.entries,
                       static_cast<std::int32_t>(flag.size()), static_cast<std::int32_t>(work.size()), flag, tbig,
                       tsub, work, errmes);
  if (errmes.is_error()) return;
  // The loops below index flag by running component number and expect listed hits, so both totals
  // must agree before the STLV name record is written.
  if (tbig != tbcol || tsub != listed) return stop("E-Check after SBSET failed");
  if (!header_io::name_record(tag, slnun, "STLV", errmes)) return;
  if (!work_records::write_header(tag, slnun, {3}, errmes)) return;
  if (!work_records::write_header(tag, slnun, {listed}, errmes)) return;
  const char* descs[] = {"Original (that is, pre-simulation) levels values",
                         "Final (that is, post-simulation) levels values", "Changes in levels values"};
  // Each pass writes one complete set: its number, a 77-character description, the counts, the
  // entries and then the values.
  for (std::int32_t set = 1; set <= 3; ++set) {
    if (!work_records::write_header(tag, slnun, {0, set}, errmes)) return;
    if (!work_records::write_text(tag, slnun, descs[set - 1], 77, errmes)) return;
    wr1i1b(slnun, std::max(numbvc, 1), cnd.counts, 1, numbvc, mmr, header_io::fill, errmes);
    if (errmes.is_error()) return;
    wr1i1b(slnun, static_cast<std::int32_t>(cnd.entries.size()), cnd.entries, 1, tcnlst, mmr, header_io::fill, errmes);
    if (errmes.is_error()) return;
    std::vector<float> values;
    // col counts the components of all variables, lpos only those with levels. With flags "ny" and
    // counts 2, 3, the second variable starts at col 2 but lpos 0.
    std::int32_t col = 0, lpos = 0;
    for (std::int32_t k = 0; k < numbvc; ++k) {
      const bool has = flags[static_cast<std::size_t>(k)] == 'y';
      for (std::int32_t j = 0; j < bvcncp[static_cast<std::size_t>(k)]; ++j) {
        if (flag[static_cast<std::size_t>(col)] == 1) {
          // A retained component without levels still takes a place, and it gets this value in the
          // changes set too, not a difference of 0.
          float v = no_level;
          if (has) {
            const float b = prelev[static_cast<std::size_t>(lpos)];
            const float a = pstlev[static_cast<std::size_t>(lpos)];
            v = set == 1 ? b : set == 2 ? a : a - b;
          }
          values.push_back(v);
        }
        ++col;
        // lpos moves on for components that are not retained as well, because prelev and pstlev
        // hold every component of a flagged variable.
        if (has) ++lpos;
      }
    }
    // The three counts are checked before the values go out, but the set's leading records are
    // already on the file by then.
    if (static_cast<std::int32_t>(values.size()) != listed) return stop("E-LevResXSkip problem");
    if (col != tbcol) return stop("E-Cmpwk3Skip problem");
    if (lpos != tlval) return stop("E-LvalSkip problem");
    work_records::write_vector(slnun, listed, values, listed, mmr, errmes);
    if (errmes.is_error()) return;
  }
}

}  // namespace levels_results
