// A servant's closure, shocks and pivot threshold from its master's file.

#include "closure/servant_closure.h"

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "closure/list_files.h"
#include "fileio/fio.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"

namespace servant_closure {
namespace {

constexpr std::string_view tag = "QGRESL";

using table_store::whole;

}  // namespace

void qgresl(std::int32_t swkun, step_data::step_columns& step, float& uma28, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  auto& c = mvinc1::sim();
  auto& m = mvinc5::vars();
  kr_output::kr_to_out_1("t", 0, " [Reading closure and shock information.]");
  std::string eha(5, ' ');
  kreha(eha, errmes);
  krseha("off", errmes);
  // The echo setting goes back however the routine is left.
  struct restore {
    std::string& eha;
    termination::status_ref errmes;
    ~restore() { krseha(fixed_text::trim_right(eha), errmes); }
  } keep{eha, errmes};

  // The three lists over the condensed system; on this sequential file each
  // is found by its name record.
  const std::span<const std::int32_t> ncomp = whole(c.cvcncp);
  closure_lists::rptrd(swkun, "OREX", true, "ha", c.numcvc, ncomp, whole(c.excmp), m.texlst, m.mmlist, "MMLIST",
                       whole(m.exlst), errmes);
  if (errmes.is_error()) return;
  closure_lists::rptrd(swkun, "ORND", true, "ha", c.numcvc, ncomp, whole(c.endcmp), m.tndlst, m.mmlist, "MMLIST",
                       whole(m.endlst), errmes);
  if (errmes.is_error()) return;
  closure_lists::rptrd(swkun, "SHCK", true, "ha", c.numcvc, ncomp, whole(c.shcomp), m.tshlst, m.mmlist, "MMLIST",
                       whole(m.shlst), errmes);
  if (errmes.is_error()) return;
  const auto shcomp = whole(c.shcomp).first(static_cast<std::size_t>(std::max(c.numcvc, 0)));
  step.tshock() = std::accumulate(shcomp.begin(), shcomp.end(), 0);

  // The shock values.
  krrew(swkun, errmes);
  std::string tempch(4, ' '), tfilpb(4, ' ');
  posfil(swkun, "SHOC", tempch, errmes);
  if (errmes.is_error()) return;
  std::int32_t n1 = 0;
  r1r1bd(swkun, step.mmshk(), "MMSHK", step.new_totals(), 1, n1, "    ", tfilpb, errmes);
  if (errmes.is_error()) return;
  if (n1 != step.tshock()) {
    termination::status_stop(tag, "E-N1/TSHOCK problem", termination::prog_err_id, errmes);
    return;
  }

  // U: one record of four fill characters and the value.
  posfil(swkun, "UVAL", tempch, errmes);
  if (errmes.is_error()) return;
  std::vector<std::byte> rec;
  int ios = fio::read_record(swkun, rec);
  if (ios == 0 && rec.size() < 4 + sizeof(float)) ios = fio::err_record_length;
  if (ios != 0) {
    termination::read_stop(tag, ios, swkun, errmes);
    return;
  }
  std::memcpy(&uma28, rec.data() + 4, sizeof(float));
}

}  // namespace servant_closure
