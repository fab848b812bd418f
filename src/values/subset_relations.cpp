// Subset relations over the model's subset declarations.
#include "values/subset_relations.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "textnum/array_view.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/fixed_text.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace subset_relations {
namespace {

using arrays::at;

// The post-sim flag of declaration i; false when it cannot be had (the run stopped).
bool postsim_flag(std::int32_t i, char& flag, termination::status_ref errmes) {
  // A declaration beyond the end of the flag table, or a missing table, counts as n. Any stored
  // value other than y or n stops the run here, unlike walk_postsim, which reads such a value as
  // n.
  auto& t = qbqgcom1::vars();
  flag = (t.sspostsim && static_cast<std::size_t>(i) <= t.sspostsim->size()) ? (*t.sspostsim)[at(i)] : 'n';
  if (flag == 'y' || flag == 'n') return true;
  termination::status_stop("QBSSSP", "E-Invalid value for SSPOSTSIM", termination::prog_err_id, errmes);
  return false;
}

// The walk treats every flag other than y as n.
bool walk_postsim(std::int32_t i) {
  const auto& t = qbqgcom1::vars();
  return t.sspostsim && static_cast<std::size_t>(i) <= t.sspostsim->size() && (*t.sspostsim)[at(i)] == 'y';
}

// Search state for one step of the chain walk. A chain is a list of declaration numbers in which
// the big set of each step is the small set of the next, starting at setno. The spans are views,
// so a step written to ssdecn by qbsmns is seen here at once.
struct walk {
  std::int32_t setno;
  bool ignore;
  std::int32_t numss;
  std::span<const std::int32_t> ssltsn;
  std::span<const std::int32_t> ssbgsn;
  std::int32_t ssdcsk;
  std::span<std::int32_t> ssdecn;

  // Steps count from 1 and lie just above the base ssdcsk: with ssdcsk 20, step 1 is at position
  // 21. The sum is formed in 64 bits so that it cannot overflow.
  std::int32_t step(std::int32_t m) const { return ssdecn[at(static_cast<std::int64_t>(ssdcsk) + m)]; }

  // Declaration i may follow from set s, tested against the first `depth` steps.
  bool usable(std::int32_t i, std::int32_t s, std::int32_t depth) const {
    const std::int32_t big = ssbgsn[at(i)];
    // A big set number of 0 is passed over, and so is a declaration leading back to the starting
    // set.
    if (ssltsn[at(i)] != s || big == 0 || big == setno) return false;
    if (ignore && walk_postsim(i)) return false;
    for (std::int32_t m = 1; m <= depth; ++m) {
      // Refusing a big set that an earlier step has already left keeps circular declarations from
      // extending the chain for ever.
      if (big == ssltsn[at(step(m))]) return false;
    }
    return true;
  }
  // The first usable declaration from `from` on, or 0.
  std::int32_t first_usable(std::int32_t from, std::int32_t s, std::int32_t depth) const {
    for (std::int32_t i = from; i <= numss; ++i) {
      if (usable(i, s, depth)) return i;
    }
    return 0;
  }
};

}  // namespace

// Moves to the next chain of declarations out of setno, depth first. The caller starts with curlev
// 0 and passes curlev and ssdecn back unchanged, since together they are the whole position of the
// search. With declarations 1: A in B, 2: B in C, 3: A in C, successive calls from A give the
// chains 1, then 1 2, then 3, and then found false with curlev 0.
void qbsmns(std::int32_t setno, std::int32_t& curlev, bool ignorepostsimss, std::int32_t /*mmnss*/,
            std::int32_t numss, std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk, std::span<std::int32_t> ssdecn,
            bool& found, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSMNS");
  found = false;
  if (curlev < 0) {
    termination::status_stop("QBSMNS", "E-CURLEV must not be negative", termination::user_err_id, errmes);
    return;
  }
  if (numss == 0) return;
  auto& t = qbqgcom1::vars();
  // A missing table is created with every flag n and stays in the shared variables for later
  // calls.
  if (!t.sspostsim) t.sspostsim.emplace(static_cast<std::size_t>(numss), 'n');
  // Never beyond the caller's array, whatever its stated length.
  const std::int64_t room = std::min<std::int64_t>(dssdc, static_cast<std::int64_t>(ssdecn.size()));
  const walk w{setno, ignorepostsimss, numss, ssltsn, ssbgsn, ssdcsk, ssdecn};
  const auto grow_to = [&](std::int32_t length) {
    // The length is tested again after incpar, so a step that still does not fit is not written,
    // and found stays false.
    incpar(static_cast<std::int64_t>(ssdcsk) + length, room, dname, errmes);
    return static_cast<std::int64_t>(ssdcsk) + length <= room;
  };
  if (curlev == 0) {
    const std::int32_t i = w.first_usable(1, setno, 0);
    if (i == 0 || !grow_to(1)) return;
    curlev = 1;
    ssdecn[at(static_cast<std::int64_t>(ssdcsk) + 1)] = i;
    found = true;
    return;
  }
  // Extend from the big set of the last step.
  const std::int32_t ext = w.first_usable(1, ssbgsn[at(w.step(curlev))], curlev);
  if (ext != 0) {
    if (!grow_to(curlev + 1)) return;
    ++curlev;
    ssdecn[at(static_cast<std::int64_t>(ssdcsk) + curlev)] = ext;
    found = true;
    return;
  }
  // Backtrack: replace the last step by a later declaration out of the same set.
  for (std::int32_t length = curlev; length >= 1; --length) {
    const std::int32_t d = w.step(length);
    // Starting at d + 1 keeps declarations already tried at this step from coming up again. Only
    // the steps before this one are tested for a return, because this step is being replaced.
    const std::int32_t i = w.first_usable(d + 1, ssltsn[at(d)], length - 1);
    if (i != 0) {
      ssdecn[at(static_cast<std::int64_t>(ssdcsk) + length)] = i;
      curlev = length;
      found = true;
      return;
    }
  }
  // All chains are used up. Another call with this curlev would start the search afresh, so
  // callers must stop on found false.
  curlev = 0;
}

// Tests whether setno1 lies in setno2 and leaves the connecting chain in ssdecn, with its length
// in level. Equal sets give level 0 and no steps. When answer is false, level is not set.
void qbsmis(std::int32_t setno1, std::int32_t setno2, bool ignorepostsimss, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn, bool& answer,
            std::int32_t& level, std::int32_t dssdc, std::string_view dname, std::int32_t ssdcsk,
            std::span<std::int32_t> ssdecn, termination::status_ref errmes) {
  kr_callinfo::guard g("QBSMIS");
  answer = false;
  if (setno1 == setno2) {
    answer = true;
    level = 0;
    return;
  }
  // A direct declaration is looked for first, so it wins over any longer chain.
  for (std::int32_t i = 1; i <= numss; ++i) {
    if (ignorepostsimss) {
      char flag = 'n';
      if (!postsim_flag(i, flag, errmes)) return;
      if (flag == 'y') continue;
    }
    if (ssltsn[at(i)] == setno1 && ssbgsn[at(i)] == setno2) {
      incpar(static_cast<std::int64_t>(ssdcsk) + 1, dssdc, dname, errmes);
      if (static_cast<std::int64_t>(ssdcsk) + 1 > static_cast<std::int64_t>(ssdecn.size())) return;
      answer = true;
      level = 1;
      ssdecn[at(static_cast<std::int64_t>(ssdcsk) + 1)] = i;
      return;
    }
  }
  // The name dname is more than a label for messages: longer chains are searched only when it
  // equals chain_caller, so altering the text a caller passes can change the answer.
  if (dname != chain_caller) return;
  std::int32_t curlev = 0;
  while (true) {
    bool found = false;
    qbsmns(setno1, curlev, ignorepostsimss, mmnss, numss, ssltsn, ssbgsn, dssdc, dname, ssdcsk, ssdecn, found,
           errmes);
    if (!found) return;
    // The first chain ending at setno2 is taken, which need not be the shortest.
    if (ssbgsn[at(ssdecn[at(static_cast<std::int64_t>(ssdcsk) + curlev)])] == setno2) {
      answer = true;
      level = curlev;
      return;
    }
  }
}

// Turns a position in the small set into the position of the same element in the big set. After an
// error bigsetposno keeps its old value.
void qgss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int64_t& bigsetposno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGSS2BS");
  const auto& t = qbqgcom1::vars();
  auto set_postsim = [&](std::int32_t s) {
    return t.stpostsim && s >= 1 && static_cast<std::size_t>(s) <= t.stpostsim->size() ? (*t.stpostsim)[at(s)]
                                                                                         : 'n';
  };
  // Post-sim declarations are left out only when neither set is post-sim; if either one is, they
  // may be used.
  const bool ignore = set_postsim(smallsetno) == 'n' && set_postsim(bigsetno) == 'n';
  constexpr std::int32_t dssdecn = 60;
  std::vector<std::int32_t> ssdecn(dssdecn, 0);
  bool answer = false;
  std::int32_t level = 0;
  const std::span<const std::int32_t> small = t.ssltsn ? std::span<const std::int32_t>(*t.ssltsn)
                                                       : std::span<const std::int32_t>{};
  const std::span<const std::int32_t> big = t.ssbgsn ? std::span<const std::int32_t>(*t.ssbgsn)
                                                     : std::span<const std::int32_t>{};
  const std::int32_t usable = std::min<std::int32_t>(numsstouse, static_cast<std::int32_t>(small.size()));
  qbsmis(smallsetno, bigsetno, ignore, usable, usable, small, big, answer, level, dssdecn,
         "DSSDECN local to QGSS2BS", 0, ssdecn, errmes);
  if (errmes.is_error()) return;
  if (!answer) {
    kr_output::kr_to_out("t", 0, "Set \"", fixed_text::trim_right((*t.stnam)[at(smallsetno)].view()),
                         "\" is not a subset of set \"", fixed_text::trim_right((*t.stnam)[at(bigsetno)].view()),
                         "\".");
    termination::status_stop("QGSS2BS", "E-Not a subset", termination::prog_err_id, errmes);
    return;
  }
  std::int64_t p = smallsetposno;
  const auto& ssmp = mvinc6::vars().ssmp;
  // The position is carried up one declaration at a time, each result being the input of the next
  // step. At level 0 it is returned unchanged.
  for (std::int32_t m = 1; m <= level; ++m) {
    const std::int32_t k = ssdecn[at(m)];
    const std::int32_t s = small[at(k)];
    if ((*t.sttp)[at(s)] == 'n') {
      // The map for declaration k begins at ssmpst: with a start of 11 and p of 3, the new
      // position is read from ssmp entry 13.
      p = (*ssmp)[at((*t.ssmpst)[at(k)] + p - 1)];
    } else {
      // Here a constant shift is enough: p of 3 with ssios 4 gives 7.
      p += (*t.ssios)[at(k)];
    }
  }
  bigsetposno = p;
}

// Numbers the sets that are not post-sim consecutively from 1 and gives the others 0: flags n, y,
// n yield 1, 0, 2. An unexpected flag ends the pass, leaving later entries unset.
void qgords(std::int32_t /*mmnst*/, std::int32_t numst, std::span<const char> stpostsim,
            std::span<std::int32_t> ordsetno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGORDS");
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= numst; ++i) {
    const char f = stpostsim[at(i)];
    if (f == 'y') {
      ordsetno[at(i)] = 0;
    } else if (f == 'n') {
      ordsetno[at(i)] = ++count;
    } else {
      termination::status_stop("QGORDS", std::string("E-Unexpected STPOSTSIM: ") + f, termination::prog_err_id,
                               errmes);
      return;
    }
  }
}

}  // namespace subset_relations
