// The Command-file check (qgrcmf): the template table built, the stored lines
// read against it into the statement store, and the stop when any statement was
// wrong.

#include "cmdfile/qgrcmf.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/m_list.h"
#include "base/qgdebg.h"
#include "cmdfile/cmf_reader.h"
#include "cmdfile/statement_templates.h"
#include "startup/file_names.h"
#include "tables/krcm.h"

namespace {

constexpr std::string_view qgrcmf_tag = "QGRCMF";

// The templates of the list as blank-padded texts of the reader's width.
std::vector<std::string> template_texts(const kr_list_str::list_str& list) {
  const std::int32_t n = kr_list_str::list_str_size(list);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (std::int32_t i = 1; i <= n; ++i) {
    texts.push_back(fixed_text::pad(kr_list_str::list_str_get(list, i).view(),
                                    statement_templates::template_width));
  }
  return texts;
}

// Tells the user where the reports of the wrong statements are, and stops.
void stop_for_wrong_statements(termination::status_ref errmes) {
  kr_output::kr_to_out_1("t", 0, R"(\\n There is at least one error in your Command file.)");
  std::string logerr(termination::status_width, ' ');
  char logmode = 'n';
  std::int32_t logunit = 0;
  krlog(logmode, logunit, logerr);
  if (logmode != 'n') {
    kriefn(0, logunit, "To see the error(s), look at the LOG file", logerr);
    kr_output::kr_to_out_1("t", 0, "(Search for %% in this LOG file.)");
  }
  termination::status_stop(qgrcmf_tag, "E-Error in command file input", termination::user_err_id, errmes);
}

// The lines are no longer needed once the statements are stored.
void release_lines(termination::status_ref errmes) {
  auto& cm = krcm::vars();
  if (!cm.cmflines) {
    termination::error_stop(qgrcmf_tag, errmes.view(), termination::dealloc_err_id);
    return;
  }
  cm.cmflines.reset();
  cm.dimcmflines = 0;
  cm.numcmflines = 0;
}

}  // namespace

void qgrcmf(bool prelim, termination::status_ref errmes) {
  std::int32_t nscmd = 0;
  bool doneok = true;
  {
    kr_list_str::list_str list;
    statement_templates::input_options(list,
                                       qgdebg::is_on(qgdebg::path_method));
    const std::vector<std::string> scmd = template_texts(list);
    nscmd = kr_list_str::list_str_size(list);
    kr_list_str::list_str_destroy(list);
    if (nscmd > statement_templates::mmscmd) {
      termination::status_stop(qgrcmf_tag, "E-MSCMD too small", termination::prog_err_id, errmes);
      return;
    }
    cmrdf(nscmd, scmd, prelim, doneok, errmes);
  }
  if (prelim) return;
  if (!doneok) {
    stop_for_wrong_statements(errmes);
    return;
  }
  release_lines(errmes);
}
