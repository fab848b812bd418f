// The allocators of the element names and index stack (mvinc3), the subset
// element map and its 4-byte copy (mvinc6), the interpreter's arrays (mvinc1b),
// the work array of the midpoint and Gragg methods (mvinc8) and the triplet
// store (mvinc5b).

#include "tables/element_names.h"

#include <algorithm>

#include "base/run_state.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "tables/work_memory_detail.h"
#include "textnum/int_checks.h"

using work_memory::get;
using work_memory::release;

namespace mvinc3 {

namespace {
mvinc3_state g;
// The initializer runs for its side effect: it registers a function that replaces the whole state
// with a default one, so a member added to the struct is reset without a change here.
const bool registered = run_state::add_reset([] { g = mvinc3_state{}; });
}  // namespace

mvinc3_state& vars() { return g; }

void allel(std::string_view action, std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLEL ";
  table_store::group grp;
  grp.add(g.stel, fixed_text::text<12>{}).add(g.longstel, fixed_text::text<40>{});
  // The size is at least 1, so n = 0 and n = -3 both ask for one entry. Both name arrays are in
  // one group with the single length mmel and so cannot be given different sizes.
  const std::int32_t size = std::max(n, 1);
  table_store::allocate_group(tag, action, grp, g.mmel, size, size, table_store::recreating, errmes);
  // Copied from mmel after the call, not from n, so the second length follows what allocate_group
  // left in the first.
  g.mmeli8 = g.mmel;
}

void qgaiinsvsk(std::string_view action, std::int32_t n, std::int32_t m, termination::status_ref errmes) {
  static constexpr std::string_view tag = "QBAIINSVSK";
  // "d" keeps the values (as many as fit) and falls back to m when n cannot be had.
  static constexpr table_store::rules stack_rules{.return_when_large_enough = false,
                                                  .d_keeps = true,
                                                  .accepts_dnc = false,
                                                  .accepts_query_p = false,
                                                  .check_unknown = true,
                                                  .retry_with_min = true};
  table_store::group grp;
  grp.add(g.iins_values_stack, 0);
  // Unlike the other group allocators here, this one passes two different sizes: n is wanted, m is
  // what the retry settles for.
  table_store::allocate_group(tag, action, grp, g.dim_iins_values_stack, n, m, stack_rules, errmes);
}

}  // namespace mvinc3

namespace mvinc6 {

namespace {
mvinc6_state g;
const bool registered = run_state::add_reset([] { g = mvinc6_state{}; });

// The 4-byte copies indexed by subset grow with the subset table while they
// exist (entries kept, new ones unset).
const bool grows_with_subsets = qbqgcom1::add_subset_companion([](table_store::group& grp) {
  // New entries get the marker of the 8-byte subset table, cast to 4 bytes to match the element
  // type of both copies.
  const std::optional<std::int32_t> unset(static_cast<std::int32_t>(qbqgcom1::unset_subset_pos));
  grp.add_present(g.ssmpsti4, unset, 1, 1, 1).add_present(g.ssiosi4, unset);
});
}  // namespace

mvinc6_state& vars() { return g; }

void allssm(std::string_view action, std::int64_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLSSM";
  const table_store::action_kind act = table_store::classify(action);
  // Another action only changes the status text here. Control still goes on to allocate_group,
  // which receives the same action together with the new text.
  if (act != table_store::action_kind::p && act != table_store::action_kind::d) {
    errmes.set(table_store::unexpected_action);
  }
  table_store::group grp;
  grp.add(g.ssmp, std::int64_t{0});
  table_store::allocate_group(tag, action, grp, g.dssmp, n, n, table_store::recreating, errmes);
}

// Resetting an absent array does nothing, so this may be called before any setup or twice in a
// row. The lengths dssmpi4 and nssmpi4 keep their values.
void deallssi4(termination::status_ref /*errmes*/) {
  g.ssmpi4.reset();
  g.ssmpsti4.reset();
  g.ssiosi4.reset();
}

void setupssi4(const subset_tables& t, termination::status_ref errmes) {
  static constexpr std::string_view tag = "SetupSSI4";
  // The old copies go first, since the calls to get below make all three arrays anew. The two
  // lengths are converted next because dssmpi4 sizes ssmpi4 and nssmpi4 limits what is copied into
  // it.
  deallssi4(errmes);
  kri8toi4(g.dssmp, g.dssmpi4, errmes);
  kri8toi4(g.nssmp, g.nssmpi4, errmes);
  if (!get(g.ssmpi4, g.dssmpi4, 0, tag, errmes) ||
      !get(g.ssmpsti4, static_cast<std::int64_t>(t.mmnss) + 1, 0, tag, errmes) ||
      !get(g.ssiosi4, t.mmnss, 0, tag, errmes))
    return;
  // Copies the leading entries, converting each through kri8toi4. The count is capped by both
  // lengths: with count 6, a source of 5 and a target of 8, five entries are copied and the other
  // three stay 0. An empty source copies nothing.
  const auto narrow = [&](std::span<const std::int64_t> from, std::int64_t count, std::vector<std::int32_t>& to) {
    const std::int64_t n = std::min({count, static_cast<std::int64_t>(from.size()), static_cast<std::int64_t>(to.size())});
    for (std::int64_t i = 0; i < n; ++i) {
      kri8toi4(from[static_cast<std::size_t>(i)], to[static_cast<std::size_t>(i)], errmes);
    }
  };
  // ssmpst is copied with one entry more than there are subsets: numss = 3 copies 4. The cast
  // comes before the addition, so the sum is formed in 64 bits.
  narrow(t.ssmpst, static_cast<std::int64_t>(t.numss) + 1, *g.ssmpsti4);
  narrow(t.ssios, t.numss, *g.ssiosi4);
  if (g.ssmp.has_value()) narrow(*g.ssmp, g.nssmpi4, *g.ssmpi4);
}

// Runs the setup on the program's own subset tables. An absent array leaves its span empty, so its
// 4-byte copy is still allocated but stays all 0, whatever numss says.
void setupssi4(termination::status_ref errmes) {
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  subset_tables tables{.numss = t.numss, .mmnss = t.mmnss};
  if (t.ssmpst) tables.ssmpst = *t.ssmpst;
  if (t.ssios) tables.ssios = *t.ssios;
  setupssi4(tables, errmes);
}

}  // namespace mvinc6

namespace mvinc1b {

namespace {
mvinc1b_state g;
const bool registered = run_state::add_reset([] { g = mvinc1b_state{}; });
}  // namespace

mvinc1b_state& vars() { return g; }

// Needs rs allocated by allril. The row count is the one saved at that allocation, not the current
// dmmtog, which may have changed since; using the latter would shift every column after the first.
arrays::array_view<double, 2> rs_view() { return {g.rs->data(), {g.stacks_dmmtog, g.mmmvrs}}; }

void alloir(std::int32_t nop, std::int32_t nin, std::int32_t nrc, std::int32_t nic, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLOIR";
  // The lengths are recorded before the arrays are requested, so they hold the requested sizes
  // even when an allocation fails.
  g.mmmvop = nop;
  g.mmmvin = nin;
  g.mmmvrc = nrc;
  g.mmmvic = nic;
  if (!get(g.mvop, nop, fixed_text::text<2>{}, tag, errmes) || !get(g.mvint, nin, 0, tag, errmes) ||
      !get(g.mvrc, nrc, 0.0f, tag, errmes))
    return;
  get(g.mvic, nic, 0, tag, errmes);
}

void allril(std::int32_t nrs, std::int32_t nis, std::int32_t nlg, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLRIL";
  g.mmmvrs = nrs;
  g.mmmvis = nis;
  g.mmmvlg = nlg;
  // Saves the row count the stacks are made with; rs_view depends on it.
  g.stacks_dmmtog = g.dmmtog;
  // Held in 64 bits so that the products below cannot overflow: 50000 rows by 50000 columns is
  // 2500000000 entries, beyond a 32-bit integer. Negative counts are taken as 0.
  const std::int64_t d = std::max(g.dmmtog, 0);
  const auto times = [d](std::int32_t k) { return d * std::max(k, 0); };
  // The chain ends at the first failure and leaves the arrays already made in place. The three
  // comparison arrays have two entries per row, so d = 100 gives each 200.
  if (!get(g.rs, times(nrs), 0.0, tag, errmes) || !get(g.is, times(nis), 0, tag, errmes) ||
      !get(g.lg, times(nlg), 0, tag, errmes) || !get(g.rcompare, 2 * d, 0.0, tag, errmes) ||
      !get(g.icompare, 2 * d, 0, tag, errmes))
    return;
  get(g.lcompare, 2 * d, 0, tag, errmes);
}

void deallril(termination::status_ref errmes) {
  static constexpr std::string_view tag = "DEALLRIL";
  // The first failed release ends the chain, and the arrays after it are not touched. The recorded
  // sizes stay as they were, so they do not tell whether the stacks exist.
  if (!release(g.rs, tag, errmes) || !release(g.is, tag, errmes) || !release(g.lg, tag, errmes) ||
      !release(g.rcompare, tag, errmes) || !release(g.icompare, tag, errmes))
    return;
  release(g.lcompare, tag, errmes);
}

}  // namespace mvinc1b

namespace mvinc8 {

namespace {
mvinc8_state g;
const bool registered = run_state::add_reset([] { g = mvinc8_state{}; });
}  // namespace

mvinc8_state& vars() { return g; }

void allcow(std::string_view action, std::int32_t n, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.rcow, 0.0f);
  // n is passed as both sizes, so there is no smaller length to settle for.
  table_store::allocate_group("ALLCOW", action, grp, g.drcow, n, n, table_store::recreating, errmes);
}

}  // namespace mvinc8

namespace mvinc5b {

namespace {
mvinc5b_state g;
const bool registered = run_state::add_reset([] { g = mvinc5b_state{}; });
}  // namespace

mvinc5b_state& vars() { return g; }

void allmco1(std::int32_t n, termination::status_ref errmes) {
  static constexpr std::string_view tag = "ALLMCO1";
  // The presence of lrw, the first array allocated below, decides whether all four are released.
  // On a first call nothing is freed; on a later one the old triplets are lost, not carried over.
  if (g.lrw.has_value()) {
    if (!release(g.lrw, tag, errmes) || !release(g.adr, tag, errmes) || !release(g.icn, tag, errmes) ||
        !release(g.ent, tag, errmes))
      return;
  }
  // Set only once the old arrays are gone: if a release fails, mco still gives the old length.
  g.mco = n;
  if (!get(g.lrw, n, 0, tag, errmes) || !get(g.adr, n, 0, tag, errmes) || !get(g.icn, n, 0, tag, errmes)) return;
  get(g.ent, n, 0.0f, tag, errmes);
}

}  // namespace mvinc5b
