// Logical-file, read, write, display and transfer tables, and the mapping
// table with its pool of values. The cores of the file, read, write,
// display and transfer groups follow the short form of the protocol ("d"
// frees and allocates again, any other action allocates); their wrappers add
// their own arrays as a first allocation. The mapping core is the full
// protocol with its early return.
#include <algorithm>
#include <string>

#include "tables/qbqgcom1.h"

namespace qbqgcom1 {

namespace {

constexpr table_store::rules short_core{false, false, false, false, false, false};

// Creates a wrapper's own arrays with n as current, wanted and least size. The group call works on
// the local m, so the caller's maximum is not the variable handed over.
void first_allocation(std::string_view tag, table_store::group& grp, std::int32_t n,
                      termination::status_ref errmes) {
  std::int32_t m = n;
  table_store::allocate_group(tag, "p", grp, m, n, n, table_store::recreating, errmes);
}

}  // namespace

// The wanted size is also the least acceptable one, as in the other short cores here; only the
// mapping core takes a separate minimum.
void qbalfl(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.fllnam).add(s.flstat).add(s.flanam).add(s.fltyp).add(s.fltoo).add(s.flfm).add(s.flspsp)
      .add(s.fludst).add(s.flsm).add(s.fllb);
  table_store::allocate_group("QBALFL", action, grp, s.mmnfl, desval, desval, short_core, errmes);
}

// The core comes first, since the arrays added here are sized by the s.mmnfl it leaves.
void allfl(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  qbalfl("p", n1, errmes);
  table_store::group grp;
  // afn and afs hold afn_slots entries for each file, the other arrays one.
  grp.add_shaped(s.afn, 1, afn_slots)
      .add_shaped(s.afs, 1, afn_slots)
      .add(s.flrls, 0)
      .add(s.fludh1)
      .add(s.flntru, 0)
      .add(s.fltempcopy, 'n');
  first_allocation("ALLFL ", grp, s.mmnfl, errmes);
}

void qbqgalrd(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  // The argument arrays reserve max_args entries per read statement, however many arguments it
  // has.
  grp.add(s.rdcsn).add(s.rdfln).add(s.rdinit).add(s.rdud).add(s.rdtp).add(s.rdifheaderexists)
      .add(s.rdhd).add_shaped(s.rdarg, 1, max_args).add_shaped(s.rdseteltisin, 1, max_args)
      .add(s.rdlnm, text<70>{});
  table_store::allocate_group("QBQGALRD", action, grp, s.mmnrd, desval, desval, short_core, errmes);
}

// One of two wrappers around the same core. This one has the fixed action "p" and adds rddrls and
// rdtxor; qbalrd passes its action on and adds rdastp and rdsm. An array needed by both belongs in
// qbqgalrd.
void qgalrd(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  qbqgalrd("p", n1, errmes);
  table_store::group grp;
  grp.add(s.rddrls, 0).add(s.rdtxor);
  first_allocation("QGALRD", grp, s.mmnrd, errmes);
}

void qbalrd(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // The old maximum must be saved before the core call, which works on s.mmnrd; afterwards the
  // size that applied to rdastp and rdsm could no longer be told.
  std::int32_t before = s.mmnrd;
  qbqgalrd(action, desval, errmes);
  table_store::group grp;
  grp.add(s.rdastp).add(s.rdsm);
  table_store::allocate_group("QBALRD", action, grp, before, s.mmnrd, s.mmnrd, short_core, errmes);
}

// wrtabletype and numcvwritetable, created here, are what compute_totcvwritetable adds up later.
void qbqgalwr(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.wrlb).add(s.wrcsn).add(s.wrfln).add(s.wrhd).add(s.wrln).add(s.wrvltp)
      .add_shaped(s.wrarg, 1, max_args).add_shaped(s.wrseteltisin, 1, max_args).add(s.wrvar)
      .add(s.wrtp).add(s.wrmaptp).add(s.wrtabletype).add(s.numcvwritetable);
  table_store::allocate_group("QBQGALWR", action, grp, s.mmnwr, desval, desval, short_core, errmes);
}

void qgalwr(std::int32_t n1, termination::status_ref errmes) { qbqgalwr("p", n1, errmes); }

void qbalwr(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // Saved ahead of the core call for the same reason as in qbalrd.
  std::int32_t before = s.mmnwr;
  qbqgalwr(action, desval, errmes);
  table_store::group grp;
  grp.add(s.wrastp).add(s.wrsm);
  table_store::allocate_group("QBALWR", action, grp, before, s.mmnwr, s.mmnwr, short_core, errmes);
}

void qbaltr(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.trhd).add(s.trfln1).add(s.trfln2).add(s.trifheaderexists);
  table_store::allocate_group("QBALTR", action, grp, s.mmntr, desval, desval, short_core, errmes);
}

void alltr(std::int32_t n1, termination::status_ref errmes) { qbaltr("p", n1, errmes); }

// There is no shared core for display statements, so the maximum is set here directly. qbalds
// lists the same four arrays again with two more; an array meant for both has to be added in both
// places.
void qgalds(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.mmnds = n1;
  table_store::group grp;
  grp.add(s.dslb).add(s.dscsn).add_shaped(s.dsarg, 1, max_args).add_shaped(s.dsseteltisin, 1, max_args);
  first_allocation("QGALDS", grp, n1, errmes);
}

void qbalds(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.dslb).add(s.dscsn).add(s.dsastp).add(s.dssm).add_shaped(s.dsarg, 1, max_args)
      .add_shaped(s.dsseteltisin, 1, max_args);
  table_store::allocate_group("QBALDS", action, grp, s.mmnds, desval, desval, short_core, errmes);
}

// Adds up the entries of the write statements whose table type is not 'n'. Counts 400, 900 and 250
// with the second marked 'n' give 650. Over the limit the result is false and totcvwritetable
// keeps its earlier value.
bool compute_totcvwritetable(termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // Summed in 64 bits, so the limit test sees the true total; narrowing follows only after that
  // test.
  std::int64_t total = 0;
  for (std::int32_t w = 1; w <= s.numwr; ++w) {
    if (table_store::at(s.wrtabletype, w) != 'n') total += table_store::at(s.numcvwritetable, w);
  }
  if (total > dimcvwritetable) {
    // The number in the text is fixed and has to be changed together with dimcvwritetable.
    errmes.set("E-WRITE(TABLE) statements have more than 10000 entries");
    termination::error_stop("QGRXT1", errmes.view(), termination::user_err_id);
    return false;
  }
  s.totcvwritetable = static_cast<std::int32_t>(total);
  return true;
}

// Unlike the short cores, this one hands on a wanted and a least size separately, so the maximum
// to rely on afterwards is s.mmnmf rather than desval.
void qbalmf(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.mfdomain).add(s.mfcodomain).add(s.mfneededforqgormv).add(s.mfneededhere).add(s.mfpostsim)
      .add(s.mfvalueschecked);
  // The value starts of the mappings grow with the table once they exist.
  const auto act = table_store::classify(action);
  // For other actions mfskippos stays out of the group, because qgallmf sets it up itself after
  // the core call.
  if (act == table_store::action_kind::d || act == table_store::action_kind::dnc)
    grp.add_present(s.mfskippos, std::optional<std::int32_t>(-1));
  table_store::allocate_group("QBALMF", action, grp, s.mmnmf, desval, minval, table_store::keeping_core,
                              errmes);
}

void qgallmf(std::string_view action, std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // At least one mapping is allocated, even for a count of zero or less.
  const std::int32_t m = std::max(n1, 1);
  qbalmf(action, m, m, errmes);
  table_store::group grp;
  // The -1 must stay the same as the default in qbalmf, so that new entries look alike whichever
  // routine made them.
  grp.add(s.mfskippos, -1);
  std::int32_t k = s.mmnmf;
  table_store::allocate_group("QGALLMF", action, grp, k, s.mmnmf, s.mmnmf, table_store::recreating, errmes);
}

// Allocates the pool of mapping values. Under "p" it starts empty; under "d" the used head
// survives as far as it fits. With 80 values in use and a new size of 50, the first 50 are copied
// back and the used length becomes 50.
void qgallmfval(std::string_view action, std::int32_t n1, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGALLMFVAL";
  qbqgcom1_state& s = vars();
  auto act = table_store::classify(action);
  std::vector<std::int32_t> kept;
  if (act == table_store::action_kind::d) {
    if (s.mfvaluesarray) {
      // Bounds the used length by the real size of the array, so the copy cannot run past its end.
      const auto top = static_cast<std::size_t>(
          std::clamp<std::int32_t>(s.topmfvaluesarray, 0, static_cast<std::int32_t>(s.mfvaluesarray->size())));
      kept.assign(s.mfvaluesarray->begin(), s.mfvaluesarray->begin() + static_cast<std::ptrdiff_t>(top));
    }
    table_store::free_one(tag, s.mfvaluesarray, errmes);
  } else if (act != table_store::action_kind::p) {
    // Anything other than "d" or "p" ends up here, "dnc" included, and is then carried out as "p",
    // which keeps no values.
    table_store::unknown_action(tag);
    act = table_store::action_kind::p;
  }
  s.dimmfvaluesarray = std::max(n1, 1);
  if (!table_store::allocate_one<std::int32_t>(tag, s.mfvaluesarray, s.dimmfvaluesarray, errmes, -1)) return;
  if (act == table_store::action_kind::p) {
    s.topmfvaluesarray = 0;
  } else {
    // Only what fits the new size is copied back; the used length follows.
    const std::size_t fit = std::min(kept.size(), s.mfvaluesarray->size());
    std::copy_n(kept.begin(), fit, s.mfvaluesarray->begin());
    s.topmfvaluesarray = std::min(s.topmfvaluesarray, s.dimmfvaluesarray);
  }
}

// Linear search that returns the first mapping with equal domain, codomain and letter. Finding
// none is no error: found is false and mfno is 0, which is no valid mapping number.
void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor,
                  bool& found, std::int32_t& mfno, termination::status_ref) {
  const qbqgcom1_state& s = vars();
  found = false;
  mfno = 0;
  for (std::int32_t i = 1; i <= s.nummf; ++i) {
    // A named copy is needed because the one-character view below points at it.
    const char letter = table_store::at(s.mfneededforqgormv, i);
    if (table_store::at(s.mfdomain, i) == domainsetno && table_store::at(s.mfcodomain, i) == codomainsetno &&
        fixed_text::equal_padded(std::string_view(&letter, 1), neededfor)) {
      found = true;
      mfno = i;
      return;
    }
  }
}

}  // namespace qbqgcom1
