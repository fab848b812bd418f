// A run that starts from the Equations file and the BCV file (the SLC file)
// of an earlier run: on its preliminary pass the sets, subsets and element
// names come from the BCV file; on its first pass the coefficient values come
// from the BCV file instead of the reads and formulas.

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "model/existing_files.h"
#include "runfiles/bcv_reader.h"
#include "runfiles/logical_files.h"
#include "runfiles/new_files.h"
#include "runfiles/qgun1.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "tables/table_store.h"
#include "values/coefficient_storage.h"
#include "values/ranked_sets.h"
#include "values/value_work_files.h"

namespace trov::run_control::existing_files {
namespace {

constexpr std::string_view tag = "QGPROG";

using kr_output::out;

// The sets, subsets and element names of the BCV file.
void bcv_sets(termination::status_ref st) {
  auto& q = qbqgcom1::vars();
  auto& m6 = mvinc6::vars();
  auto& sim = mvinc1::sim();
  const std::int32_t bcvun = qgun1::vars().bcvun;
  const termination::reading_run_file reading("an SLC file", bcvun);
  std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
  logical_files::qgntb1(bcvun, q.numst, q.numss, numstf, numssf, nssmpf, st);
  if (st.is_error()) return;
  if (numstf > q.mmnst) {
    qbqgcom1::allst("p", numstf, st);
    if (st.is_error()) return;
  }
  incpar(numstf, q.mmnst, "MMNST", st);
  if (numssf > q.mmnss) {
    qbqgcom1::allss("p", numssf, st);
    if (st.is_error()) return;
  }
  q.numss = numssf;
  incpar(numssf, q.mmnss, "MMNSS", st);
  if (st.is_error()) return;
  m6.nssmp = nssmpf;
  if (m6.nssmp > m6.dssmp) {
    mvinc6::allssm("d", m6.nssmp, st);
    if (st.is_error()) return;
  }
  if (m6.nssmp > m6.dssmp) {
    termination::status_stop(tag, "E-NSSMP/DSSMP error", termination::prog_err_id, st);
    return;
  }
  std::vector<std::int32_t> szubf(static_cast<std::size_t>(std::max(q.mmnst, 1)), 0);
  std::int32_t neltf = 0;
  bcv_reader::qgrtb1(bcvun, numstf, szubf, sim.echo1, neltf, st);
  if (st.is_error()) return;
  std::int32_t numst = q.numst;
  std::vector<std::int32_t> szub(szubf.size(), 0);
  ranked_sets::qgszub("e", q.mmnst, numst, numstf, table_store::whole(q.ssz), szub, szubf, st);
  if (st.is_error()) return;
  if (q.stszub) {
    for (std::size_t k = 0; k < szub.size() && k < q.stszub->size(); ++k) (*q.stszub)[k] = szub[k];
  }
  auto& m3 = mvinc3::vars();
  if (neltf > sim.tpstel) {
    // Enlarged: the table may be there already (from the Auxiliary files'
    // counts); the names are all read again below.
    mvinc3::allel(m3.stel ? "d" : "p", neltf + 1, st);
    if (st.is_error()) return;
    sim.tpstel = neltf + 1;
  }
  std::span<std::int32_t> elad = q.stadd ? std::span<std::int32_t>(*q.stadd) : std::span<std::int32_t>();
  std::span<char> stelst = q.stelst ? std::span<char>(*q.stelst) : std::span<char>();
  bcv_reader::qgrtb2(bcvun, q.mmnst, numst, table_store::whole(q.ssz), szub, elad, stelst, m3.mmel, *m3.stel,
                     sim.echo1, st);
  if (st.is_error()) return;
  q.numst = numst;
}

}  // namespace

void bcv_start(run_context&, termination::status_ref st) {
  auto& sim = mvinc1::sim();
  auto& r1 = qgrun1::vars();
  sim.docbc = false;
  if (!sim.didpre) {
    bcv_sets(st);
    return;
  }
  // The coefficient values of the earlier run's first pass.
  auto& lg = qglg1::vars();
  const std::int32_t bcvun = qgun1::vars().bcvun;
  const termination::reading_run_file reading("an SLC file", bcvun);
  value_work_files::qgrwcv('r', 'b', bcvun, fixed_text::trim_right(new_files::vars().bcvfil), r1.ksint, r1.kmstsl,
                           lg.uwkop, false, st);
  if (st.is_error()) return;
  clseq(bcvun, "keep", st);
  lg.bcvop = false;
}

}  // namespace trov::run_control::existing_files
