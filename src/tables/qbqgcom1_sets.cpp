// Set and subset tables: the shared cores qbalst and qbalss, the run-time
// allocators allst and allss, the post-simulation test and the 8-byte copy of
// the element start positions.
//
// Every array indexed by set (or subset) number grows with its table: when
// the shared core enlarges the table under "d" (as the set-intersection
// routine does while the run adds sets), the run-time fields, the 8-byte copy
// and every registered companion of other modules are enlarged with it,
// keeping their entries and giving the new ones their defaults. Without this
// the run-time fields would stay at the old maximum while the count grows.
#include <algorithm>
#include <string>
#include <vector>

#include "tables/qbqgcom1.h"

namespace qbqgcom1 {

namespace {

constexpr std::string_view allst_tag = "ALLST ";
constexpr std::string_view qbalst_tag = "QBALST";
constexpr std::string_view allss_tag = "ALLSS ";
constexpr std::string_view qbalss_tag = "QBALSS";
constexpr std::string_view setupeladi8_tag = "SetupELADI8";
constexpr std::string_view stispostsim_tag = "STIsPostsim";

// Registration tables (filled once at start-up, not run state).
std::vector<companion_fn>& set_companions() {
  static std::vector<companion_fn> list;
  return list;
}
std::vector<companion_fn>& subset_companions() {
  static std::vector<companion_fn> list;
  return list;
}

bool grows_companions(std::string_view action) {
  const auto k = table_store::classify(action);
  return k == table_store::action_kind::d || k == table_store::action_kind::dnc;
}

void add_set_runtime(table_store::group& grp, qbqgcom1_state& s) {
  grp.add_present(s.ssz, std::optional<std::int32_t>(-1))
      .add_present(s.stist, std::optional<std::int32_t>(0))
      .add_present(s.stelstorig)
      .add_present(s.eladi8, std::optional<std::int64_t>(0));
  for (auto f : set_companions()) f(grp);
}

void add_subset_runtime(table_store::group& grp, qbqgcom1_state& s) {
  grp.add_present(s.ssios, std::optional<std::int64_t>(unset_subset_pos))
      .add_present(s.ssmpst, std::optional<std::int64_t>(unset_subset_pos), 1, 1, 1);
  for (auto f : subset_companions()) f(grp);
}

}  // namespace

bool add_set_companion(companion_fn f) {
  set_companions().push_back(f);
  return true;
}

bool add_subset_companion(companion_fn f) {
  subset_companions().push_back(f);
  return true;
}

void qbalst(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.stnam).add(s.stlb).add(s.stnamedby, 'u').add(s.sttp).add(s.stszub).add(s.stszst)
      .add(s.stszcn).add(s.stpostsim).add(s.stistm).add(s.stisin).add(s.stiscn).add(s.stiein)
      .add(s.stiecn).add(s.stelst).add(s.stelhd).add(s.stelfn).add(s.stadd);
  if (grows_companions(action)) add_set_runtime(grp, s);
  table_store::allocate_group(qbalst_tag, action, grp, s.mmnst, desval, minval,
                              table_store::keeping_core, errmes);
}

void allst(std::string_view action, std::int32_t maximum, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  const std::int32_t n = std::max(1, maximum);
  qbalst(action, n, n, errmes);
  table_store::group grp;
  grp.add(s.ssz, -1).add(s.stist).add(s.stelstorig);
  std::int32_t runtime_max = s.mmnst;
  table_store::allocate_group(allst_tag, action, grp, runtime_max, s.mmnst, s.mmnst,
                              table_store::recreating, errmes);
}

void qbalss(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.ssltsn).add(s.ssbgsn).add(s.ssenfn).add(s.ssenhd).add(s.sspostsim).add(s.sstp);
  if (grows_companions(action)) add_subset_runtime(grp, s);
  table_store::allocate_group(qbalss_tag, action, grp, s.mmnss, desval, minval,
                              table_store::keeping_core, errmes);
}

void allss(std::string_view action, std::int32_t maximum, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  const std::int32_t n = std::max(1, maximum);
  qbalss(action, n, n, errmes);
  // ssmpst has mmnss + 1 entries; the last one gets the default too.
  table_store::group grp;
  grp.add(s.ssios, unset_subset_pos).add_extra(s.ssmpst, 1, std::optional<std::int64_t>(unset_subset_pos));
  std::int32_t runtime_max = s.mmnss;
  table_store::allocate_group(allss_tag, action, grp, runtime_max, s.mmnss, s.mmnss,
                              table_store::recreating, errmes);
}

bool stispostsim(std::int32_t setno, termination::status_ref errmes) {
  const char c = table_store::at(vars().stpostsim, setno);
  if (c == 'y') return true;
  if (c == 'n') return false;
  errmes.set(std::string("E-Unexpected STPOSTSIM for small set: ") + c);
  termination::error_stop(stispostsim_tag, errmes.view(), termination::prog_err_id);
  return false;
}

void setupeladi8(termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.eladi8.reset();
  if (!table_store::allocate_one<std::int64_t>(setupeladi8_tag, s.eladi8, s.mmnst, errmes, 0)) return;
  for (std::int32_t i = 1; i <= s.numst && i <= s.mmnst; ++i)
    table_store::at(s.eladi8, i) = table_store::at(s.stadd, i);
}

void dealleladi8(termination::status_ref) { vars().eladi8.reset(); }

}  // namespace qbqgcom1
