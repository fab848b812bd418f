// Reading array values group by group: rdricvtx, krinca and r7rvtx.
#include "textdata/array_values.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "textdata/krinrdia.h"
#include "textdata/number_lists.h"
#include "textdata/positions.h"

namespace {

using kr_output::out;

// The prompt before a group typed at the terminal.
void prompt(std::int32_t rddim, const std::array<std::int32_t, 15>& starts, const std::array<std::int32_t, 15>& sizes,
            termination::status_ref errmes) {
  // krcpsz2 fills the buffer of 110 blanks and gives the used length in len, so only that part
  // goes into the prompt.
  std::string text(110, ' ');
  std::int32_t len = 0;
  krcpsz2(rddim, 15, starts, sizes, text, len, errmes);
  std::string line = " Please input the " + text.substr(0, static_cast<std::size_t>(len)) + " entries.";
  if (line.size() > 128) line.resize(128);
  out("\\\\n" + std::string(fixed_text::trim_right(line)));
}

}  // namespace

// Each string takes one call of krinc2 and goes to its slot at once, so strings stored before a
// failure stay in stringarray while doneok is false.
void krinca(std::int32_t readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st,
            std::int64_t number, std::int64_t jump, std::int32_t lenstringsinmemory, std::int32_t charstpos,
            std::int32_t lenstringstoread, bool& doneok, termination::status_ref errmes,
            std::span<char> stringarray) {
  constexpr std::string_view tag = "KRINCA";
  kr_callinfo::guard g(tag);
  if (fixed_text::trim_right(style) != "kr") {
    termination::status_stop(tag, "E-Unexpected STYLE: " + std::string(style), termination::prog_err_id, errmes);
    return;
  }
  doneok = false;
  // The characters read must end within the slot: with slots of 12 and charstpos 3, 10 characters
  // end at 12 and fit, while charstpos 4 would need 13 and stops.
  if (lenstringsinmemory < charstpos + lenstringstoread - 1 || charstpos < 1) {
    termination::status_stop(tag, "E-Bad string length integers", termination::prog_err_id, errmes);
    return;
  }
  // Tests the last slot to be filled before anything is read: st 2, jump 3 and number 4 end at
  // slot 11, so maxnumstrings must be 11 or more.
  if (maxnumstrings < st + jump * (number - 1) || st < 1) {
    termination::status_stop(tag, "E-Not room to read strings", termination::prog_err_id, errmes);
    return;
  }
  // Nothing to read counts as success and leaves the unit untouched.
  if (number <= 0) {
    doneok = true;
    return;
  }
  for (std::int64_t k = 1; k <= number; ++k) {
    std::string s(static_cast<std::size_t>(std::max(lenstringstoread, 0)), ' ');
    bool done = false;
    krinc2(readun, s, done, errmes);
    if (!done) return;
    // Slots count from 1 and the position in stringarray from 0: slot 3 with slots of 12 and
    // charstpos 1 starts at offset 24.
    const std::int64_t slot = st + (k - 1) * jump;
    const std::int64_t at = (slot - 1) * lenstringsinmemory + charstpos - 1;
    // maxnumstrings is only what the caller declares; this test holds the write within the real
    // length of the span.
    if (at < 0 || at + lenstringstoread > static_cast<std::int64_t>(stringarray.size())) {
      termination::status_stop(tag, "E-Not room to read strings", termination::prog_err_id, errmes);
      return;
    }
    std::copy(s.begin(), s.end(), stringarray.begin() + at);
  }
  doneok = true;
}

// Cuts the array into groups, one column or one row each, and hands every group to the reader of
// the target's type as a start, a count and a step in the flat array. The first group that fails
// ends the read with doneok false, and groups read before it stay in the target.
void rdricvtx(std::int32_t actun, std::string_view dftopt, const std::array<std::int32_t, 15>& rdsz,
              std::int32_t rddim, bool readintosinglearray, std::int64_t sizesinglearray,
              std::span<float> singlearray, bool readintodoublearray, std::int64_t sizedoublearray,
              std::span<double> doublearray, bool readintointarray, std::int64_t sizeintarray,
              std::span<std::int32_t> intarray, bool readintochararray, std::int64_t sizechararray,
              std::int32_t lenstringsinmemory, std::int32_t charstpos, std::int32_t lenstringstoread, bool& doneok,
              termination::status_ref errmes, std::span<char> chararray) {
  constexpr std::string_view tag = "RDRICVTX";
  kr_callinfo::guard g(tag);
  doneok = false;
  // An array with a zero dimension is done without reading or prompting. This comes before the
  // checks of layout and string lengths, so an empty array does not stop on them.
  if (rddim >= 1) {
    std::int64_t prod = 1;
    for (std::int32_t i = 0; i < std::min(rddim, 15); ++i) prod *= rdsz[static_cast<std::size_t>(i)];
    if (prod == 0) {
      doneok = true;
      return;
    }
  }
  const std::string order(fixed_text::trim_right(dftopt));
  std::int64_t nslots = 0;
  if (readintochararray) {
    if (lenstringstoread > 4096) {
      termination::status_stop(tag, "E-MaxStringLength is too small", termination::prog_err_id, errmes);
      return;
    }
    if (order == "sso") {
      termination::status_stop(tag, "E-When reading strings, DFTOPT cannot be \"sso\"", termination::prog_err_id,
                               errmes);
      return;
    }
    if (lenstringsinmemory < 1) {
      termination::status_stop(tag, "E-Bad string length integers", termination::prog_err_id, errmes);
      return;
    }
    // The division drops an incomplete slot at the end: 100 characters in slots of 12 give 8
    // slots. nslots stays 0 for the numeric types, which do not use it.
    nslots = sizechararray / lenstringsinmemory;
  }

  // One group of count values at st, st+jump, ... by the reader of the type.
  const auto group = [&](std::int32_t unit, std::int64_t st, std::int64_t count, std::int64_t jump) {
    bool ok = false;
    if (readintosinglearray || readintodoublearray) {
      krinrda(unit, "kr", readintosinglearray, sizesinglearray, singlearray, readintodoublearray, sizedoublearray,
              doublearray, st, count, jump, ok, errmes);
    } else if (readintointarray) {
      krini3(unit, "kr", sizeintarray, intarray, st, count, jump, ok, errmes);
    } else {
      krinca(unit, "kr", nslots, st, count, jump, lenstringsinmemory, charstpos, lenstringstoread, ok, errmes,
             chararray);
    }
    return ok;
  };
  // Used for "sso" from a file only. It has no branch for strings, and relies on the stop above
  // that refuses strings with "sso".
  const auto free_form = [&](std::int64_t st, std::int64_t count, std::int64_t jump) {
    if (readintosinglearray) return list_directed::read(actun, singlearray, st, count, jump);
    if (readintodoublearray) return list_directed::read(actun, doublearray, st, count, jump);
    return list_directed::read(actun, intarray, st, count, jump);
  };

  // A one-dimensional array on a file is read as a single group of rdsz[0] values, whatever the
  // layout word. The loops below would cut it into rdsz[0] groups of one value for "row" and
  // "sso".
  if (actun != 0 && rddim == 1) {
    std::int64_t rest = 1;
    for (std::size_t i = 1; i < 15; ++i) rest *= rdsz[i];
    if (rest != 1) {
      out("RDSZ(2)=" + std::to_string(rdsz[1]));
      termination::status_stop(tag, "E-Unexpected RDSZ(2..)", termination::prog_err_id, errmes);
      return;
    }
    if (order == "sso") {
      doneok = free_form(1, rdsz[0], 1);
      return;
    }
    doneok = group(actun, 1, rdsz[0], 1);
    return;
  }

  const bool bycol = order == "col";
  if (!bycol && order != "row" && order != "sso") {
    termination::status_stop(tag, "E-Bad value of data format option DFTOPT on file: " + std::string(dftopt),
                             termination::prog_err_id, errmes);
    return;
  }
  // The block count and the index counter below cover dimensions 3 to 10 only.
  if (rddim > 10) {
    termination::status_stop(tag, bycol ? "E-Not implemented for RDDIM>10 [1]" : "E-Not implemented for RDDIM>10 [2]",
                             termination::prog_err_id, errmes);
    return;
  }
  const std::int64_t n1 = rdsz[0], n2 = rdsz[1];
  // The number of matrices: sizes 2x3x4x5 give 4 * 5 = 20 blocks of 2x3.
  std::int64_t nblocks = 1;
  for (std::size_t k = 2; k < 10; ++k) nblocks *= rdsz[k];
  std::array<std::int32_t, 15> idx{};  // current indices 3..10 (from 1)
  idx.fill(1);
  std::int64_t base = 0;
  // The indices step like a counter with index 3 fastest: sizes 2 and 3 for indices 3 and 4 give
  // (1,1), (2,1), (1,2), (2,2) and so on. They serve the prompts only; the positions come from
  // base.
  for (std::int64_t b = 0; b < nblocks; ++b) {
    if (b > 0) {
      for (std::size_t k = 2; k < 10; ++k) {
        if (++idx[k] <= rdsz[k]) break;
        idx[k] = 1;
      }
    }
    // For a 2x3 matrix "col" makes three groups starting at 1, 3 and 5 with two adjacent values
    // each. "row" and "sso" make two groups: positions 1, 3, 5 and positions 2, 4, 6, since
    // neighbours in a row lie n1 apart.
    const std::int64_t ngroups = bycol ? n2 : n1;
    for (std::int64_t gidx = 1; gidx <= ngroups; ++gidx) {
      std::int64_t st = 0, count = 0, jump = 0;
      if (bycol) {
        st = base + (gidx - 1) * n1 + 1;
        count = n1;
        jump = 1;
      } else {
        st = base + gidx;
        count = n2;
        jump = n1;
      }
      // The terminal is tested before the layout, so typed values go through the type's own reader
      // even with "sso".
      if (actun == 0) {
        // Describes the group for the prompt: the dimension that varies has start 1 and its full
        // size, and each other one has its current index and size 1.
        std::array<std::int32_t, 15> starts{}, sizes{};
        starts.fill(1);
        sizes.fill(1);
        for (std::int32_t k = 3; k <= rddim; ++k) starts[static_cast<std::size_t>(k - 1)] = idx[static_cast<std::size_t>(k - 1)];
        if (bycol) {
          sizes[0] = static_cast<std::int32_t>(n1);
          starts[1] = static_cast<std::int32_t>(gidx);
        } else {
          starts[0] = static_cast<std::int32_t>(gidx);
          sizes[1] = static_cast<std::int32_t>(n2);
        }
        prompt(rddim, starts, sizes, errmes);
        if (!group(0, st, count, jump)) return;
      } else if (order == "sso") {
        if (!free_form(st, count, jump)) return;
      } else {
        if (!group(actun, st, count, jump)) return;
      }
    }
    // Moves on to the next matrix; all positions within a block count from base.
    base += n1 * n2;
  }
  doneok = true;
}

// Follows the same grouping as rdricvtx for one real target, with positions shifted so that the
// first value lands at workst.
void r7rvtx(std::int32_t actun, std::string_view dftopt, const std::array<std::int32_t, 7>& rdsz, std::int32_t rddim,
            std::span<float> work, std::int32_t dwork, std::int32_t workst, bool& doneok,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "R7RVTX";
  kr_callinfo::guard g(tag);
  doneok = false;
  // A zero dimension ends the read as done before the layout is checked.
  if (rddim >= 1) {
    std::int64_t prod = 1;
    for (std::int32_t i = 0; i < std::min(rddim, 7); ++i) prod *= rdsz[static_cast<std::size_t>(i)];
    if (prod == 0) {
      doneok = true;
      return;
    }
  }
  const std::string order(fixed_text::trim_right(dftopt));
  if (actun != 0 && rddim == 1) {
    std::int64_t rest = 1;
    for (std::size_t i = 1; i < 7; ++i) rest *= rdsz[i];
    if (rest != 1) {
      termination::status_stop(tag, "E-Unexpected RDSZ(2..7)", termination::prog_err_id, errmes);
      return;
    }
    if (order == "sso") {
      // The part handed over is the smaller of the declared length and the real one, because
      // first() must not be asked for more than the span holds.
      const auto room = static_cast<std::size_t>(std::min<std::int64_t>(dwork, work.size()));
      doneok = list_directed::read(actun, work.first(room), workst, rdsz[0], 1);
      return;
    }
    krinra(actun, "kr", dwork, work, workst, rdsz[0], 1, doneok, errmes);
    return;
  }
  const bool bycol = order == "col";
  if (!bycol && order != "row" && order != "sso") {
    termination::status_stop(tag, "E- Bad value of data format option DFTOPT on file", termination::prog_err_id,
                             errmes);
    return;
  }
  const std::int32_t n1 = rdsz[0], n2 = rdsz[1];
  std::int64_t nblocks = 1;
  for (std::size_t k = 2; k < 7; ++k) nblocks *= rdsz[k];
  std::array<std::int32_t, 7> idx{};
  idx.fill(1);
  // With workst 101 the base is 100, so the rows of a 2x3 matrix start at 101 and 102 and step by
  // 2.
  std::int64_t base = workst - 1;
  for (std::int64_t b = 0; b < nblocks; ++b) {
    if (b > 0) {
      for (std::size_t k = 2; k < 7; ++k) {
        if (++idx[k] <= rdsz[k]) break;
        idx[k] = 1;
      }
    }
    const std::int32_t ngroups = bycol ? n2 : n1;
    for (std::int32_t gidx = 1; gidx <= ngroups; ++gidx) {
      const std::int64_t st = bycol ? base + static_cast<std::int64_t>(gidx - 1) * n1 + 1 : base + gidx;
      const std::int32_t count = bycol ? n1 : n2;
      const std::int32_t jump = bycol ? 1 : n1;
      bool ok = false;
      if (actun == 0) {
        std::array<std::int32_t, 7> starts{}, sizes{};
        starts.fill(1);
        sizes.fill(1);
        // Indices past rddim can be copied too: their size is 1, so they stay at 1.
        for (std::size_t k = 2; k < 7; ++k) starts[k] = idx[k];
        if (bycol) {
          sizes[0] = n1;
          starts[1] = gidx;
        } else {
          starts[0] = gidx;
          sizes[1] = n2;
        }
        std::string text(110, ' ');
        std::int32_t len = 0;
        krcpsz(rddim, starts, sizes, text, len, errmes);
        std::string line = " Please input the " + text.substr(0, static_cast<std::size_t>(len)) + " entries.";
        out("\\\\n" + std::string(fixed_text::trim_right(line)));
        krinra(0, "kr", dwork, work, static_cast<std::int32_t>(st), count, jump, ok, errmes);
      } else if (order == "sso") {
        const auto room = static_cast<std::size_t>(std::min<std::int64_t>(dwork, work.size()));
        ok = list_directed::read(actun, work.first(room), st, count, jump);
      } else {
        krinra(actun, "kr", dwork, work, static_cast<std::int32_t>(st), count, jump, ok, errmes);
      }
      // A failed group leaves doneok false and skips the remaining groups.
      if (!ok) return;
    }
    if (!bycol) base += static_cast<std::int64_t>(n1) * n2;
    else base += static_cast<std::int64_t>(n1) * n2;
  }
  doneok = true;
}
