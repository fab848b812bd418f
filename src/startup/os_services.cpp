// Operating-system services: environment variables, the installation directory,
// copying and deleting files, making, emptying and removing directories, and
// small terminal and thread helpers.

#include "startup/os_services.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/file_names_internal.h"
#include "startup/krjobs.h"
#include "startup/unit_pool.h"
#include "textnum/program_identity.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view tag_krgetenv = "KRGETENV";
constexpr std::string_view tag_getkrdir = "GETKRDIR";
constexpr std::string_view tag_krcpfl = "KRCPFL";
constexpr std::string_view tag_krmkdir = "KRMKDIR";
constexpr std::string_view tag_krrmdir = "KRRMDIR";
constexpr std::string_view tag_krdfld = "KRDFLD";
constexpr std::string_view tag_krd1fl = "KRD1FL";
constexpr std::string_view tag_krtd1fl = "KRTD1FL";
constexpr std::string_view tag_krcpmt = "KRCPMT";

using file_names_internal::stop_with;

// A name as the system takes it: without the double quotes a caller may have
// put around it and without trailing blanks.
std::string plain_name(std::string_view name, termination::status_ref errmes) {
  std::string work(name);
  kromq(work, errmes);
  return std::string(fixed_text::trim_right(work));
}

}  // namespace

void krgetenv(std::string_view envtoget, krrun::field_ref env, std::int32_t& lenv,
              termination::status_ref errmes) {
  const std::string variable(file_names_internal::trimmed_at_least_1(envtoget));
  const char* raw = std::getenv(variable.c_str());
  std::string value = raw ? std::string(raw) : std::string();
  if (value.size() > os_services::env_value_width) value.resize(os_services::env_value_width);
  const std::size_t n = fixed_text::trim_right(value).size();
  if (n == 0) {
    env.set("");
    lenv = -1;
    return;
  }
  if (env.size() > os_services::env_value_width && n == os_services::env_value_width) {
    stop_with(tag_krgetenv, "E-ENV2 too short", termination::prog_err_id, errmes);
    return;
  }
  if (env.size() >= n + 2) {
    env.set(std::string_view(value).substr(0, n));
    lenv = static_cast<std::int32_t>(n);
    return;
  }
  // The value does not fit with room for the two quotes it is carried
  // between: it is cut to the first len(env) - 1 characters and the last of
  // those is lost with the closing quote.
  const std::size_t kept = env.size() > 0 ? env.size() - 1 : 0;
  const auto m = static_cast<std::int32_t>(fixed_text::trim_right(std::string_view(value).substr(0, kept)).size()) - 1;
  env.set(std::string_view(value).substr(0, static_cast<std::size_t>(std::max<std::int32_t>(m, 0))));
  lenv = m;
}

void getkrdir(krrun::field_ref env, std::int32_t& lenv, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_getkrdir);
  if (env.size() < os_services::krdir_width) {
    stop_with(tag_getkrdir, "E-ENV too short", termination::prog_err_id, errmes);
    return;
  }
  auto& v = krbas1::vars();
  if (v.envvaluekrdirknown) {
    env.set(v.envvaluekrdirasstring.view());
    // A blank cached directory answers as when it was first worked out.
    const std::int32_t n = fixed_text::len_trim(v.envvaluekrdirasstring.view());
    lenv = n > 0 ? n : -1;
    return;
  }
  krgetenv("KRDIR", env, lenv, errmes);
  const std::size_t n = static_cast<std::size_t>(std::max<std::int32_t>(lenv, 0));
  const std::string_view value = env.view().substr(0, std::min(n, env.size()));
  if (!fixed_text::trim_right(value).empty()) {
    v.envkrdirdefined = true;
    v.envvaluekrdirknown = true;
    v.envvaluekrdirasstring = value;
    return;
  }
  v.envkrdirdefined = false;
  v.envvaluekrdirknown = true;
  if (fixed_text::trim_right(file_names_internal::opsys_name(errmes)) == "windows") {
    env.set(os_services::windows_default_krdir);
    lenv = static_cast<std::int32_t>(os_services::windows_default_krdir.size());
    v.envvaluekrdirasstring = os_services::windows_default_krdir;
    return;
  }
  v.envvaluekrdirasstring = std::string_view();
}

void krcpfl(std::string_view infile, std::string_view outfile, termination::status_ref errmes, std::error_code* why) {
  kr_callinfo::guard g(tag_krcpfl);
  if (why != nullptr) why->clear();
  const std::string from = plain_name(infile, errmes);
  const std::string to = plain_name(outfile, errmes);
  krjobs::ic_filename(from);
  std::error_code ec;
  // The copy is a file of the run: a run that does not complete removes it
  // (and puts back what stood under its name). A file of the run that
  // another hand has replaced (by a symbolic link, say) is not copied over,
  // nor through.
  std::string dest;
  const int staged = fio::stage_external(to, dest);
  if (staged == fio::err_changed_under_run) {
    kr_output::kr_to_out("t", 0, "\\\\n %% This run wrote the file '", kr_output::literal_text(to),
                         "', and another hand has replaced it");
    kr_output::kr_to_out_1("t", 0, "  (by a symbolic link or another file) since: the run writes only the file it made,");
    kr_output::kr_to_out_1("t", 0, "  never what stands under the name now.");
    termination::status_stop(tag_krcpfl, "E-A file of the run was replaced during the run", termination::user_err_id,
                             errmes);
    return;
  }
  // Where the new contents were to wait cannot be made: nothing is copied
  // (not past the record of what the run has written, either).
  if (staged != 0) {
    if (why != nullptr) *why = std::error_code(staged, std::generic_category());
    return;
  }
  // From what the run holds under the name now (a file it is writing waits
  // beside its name until the run completes).
  fs::copy_file(fio::path_now(from), dest, fs::copy_options::overwrite_existing, ec);
  fio::external_written(to, dest, !ec);
  if (ec && why != nullptr) *why = ec;
}

void krmkdir(std::string_view directoryname, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krmkdir);
  const std::string dir = plain_name(directoryname, errmes);
  if (dir.empty()) return;
  std::error_code ec;
  // The folders made here are the run's: one that does not complete removes
  // them again when they are empty by then.
  std::vector<fs::path> missing;
  for (fs::path p = fs::absolute(dir, ec); !ec && !p.empty() && !fs::exists(fs::symlink_status(p, ec));
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  fs::create_directories(dir, ec);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (fs::is_directory(fs::symlink_status(*it, ec))) fio::note_made_directory(it->string());
  }
}

void krrmdir(std::string_view directoryname, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krrmdir);
  const std::string dir = plain_name(directoryname, errmes);
  if (dir.empty()) return;
  ::rmdir(dir.c_str());  // only an empty directory goes; nothing else is touched
}

void krdfld(std::string_view thisdirectory, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krdfld);
  const std::string dir = plain_name(thisdirectory, errmes);
  if (dir.empty()) return;
  std::error_code ec;
  // A symbolic link in the directory's place is not followed.
  if (fs::symlink_status(dir, ec).type() != fs::file_type::directory) return;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    std::error_code ignored;
    // Files, links and other entries go; subdirectories stay.
    if (entry.symlink_status(ignored).type() == fs::file_type::directory) continue;
    fs::remove(entry.path(), ignored);
  }
}

void krtd1fl(std::string_view thisfilename, std::string_view methodtouse, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krtd1fl);
  const std::string_view method = fixed_text::trim_right(methodtouse);
  const std::string name(file_names_internal::trimmed_at_least_1(thisfilename));
  if (method == "ownopen") {
    std::int32_t unit = 0;
    kruni2("new", unit, "DELFIL", errmes);
    fio::open_spec spec;
    spec.name = name;
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::formatted;
    spec.action = fio::file_action::read;
    if (fio::open(unit, spec) == 0) fio::close(unit, true);
    krunit("end", unit, errmes);
    return;
  }
  if (method == "opsys") {
    ::unlink(name.c_str());  // a directory is not a file and stays
    return;
  }
  stop_with(tag_krtd1fl, "E-Unexpected MethodToUse " + std::string(methodtouse), termination::prog_err_id,
            errmes);
}

void krflexst(std::string_view filename, std::int32_t& fileexists, termination::status_ref errmes) {
  std::int32_t knowresult = 0;
  krjobs::krfileexists(filename, knowresult, fileexists, errmes);
}

void krd1fl(std::string_view thisfilename, bool fataliffail, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krd1fl);
  for (int attempt = 1; attempt <= os_services::maxtries; ++attempt) {
    krtd1fl(thisfilename, attempt % 2 == 1 ? "opsys" : "ownopen", errmes);
    krjobs::krsleep(os_services::sleepbeforecheck);
    std::int32_t exists = 0;
    krflexst(thisfilename, exists, errmes);
    if (exists == 0) return;
    if (attempt < os_services::maxtries) krjobs::krsleep(os_services::sleepbeforenexttry);
  }
  if (!fataliffail) return;
  kr_output::kr_to_out("t", 0, "\\\\n Unable to delete file \"",
                       std::string(file_names_internal::trimmed_at_least_1(thisfilename)), "\"");
  stop_with(tag_krd1fl, "E-Unable to delete file", termination::user_err_id, errmes);
  krjobs::krsleep(os_services::sleepbeforenexttry);
}

void krcpmt(termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krcpmt);
  if (fixed_text::trim_right(file_names_internal::opsys_name(errmes)) == "windows") {
    kr_output::kr_to_out_1("t", 0, "\\\\n ");
  }
}

std::int32_t krthreadnum() { return 0; }
