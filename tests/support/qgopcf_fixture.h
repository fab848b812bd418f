// The settings qgopcf works on, with the values the options stage leaves for a
// Command-file run that chose no option, and a fixture that runs qgopcf on a
// list of stored statements in a fresh run state and working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "cmdfile/general_statements.h"
#include "fileio/fio.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "startup/unit_pool.h"
#include "support/cmf_store_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace test_support {


inline constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";
inline constexpr std::string_view header_start = " This KORAMEL log file was created at 14:03:59 on 05-MAR-2021 by the program";

inline clocks::clock_reading fixed_clock() { return clocks::clock_reading{true, 2021, 3, 5, 14, 3, 59, 0}; }

inline std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

inline bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

inline int count_lines(const std::vector<std::string>& lines, std::string_view line) {
  int n = 0;
  for (const auto& l : lines) n += trim(l) == line ? 1 : 0;
  return n;
}

// The settings qgopcf works on, with the values the options stage leaves for a
// Command-file run that chose no option; run() binds qgopcf's record to them.
struct qgopcf_args {
  std::string caller = "qg";
  std::int32_t reqf = 0;
  bool kzc1 = false, kzc2 = false, rcpu = true, rupiv = true, itref = true;
  std::int32_t dsppw = 80, dsppl = 60, dspdec = 6;
  bool dsalls = false, wtalls = false;
  std::string wtmo = "row";
  bool wrnens = true;
  bool dspanp = false, dspoim = false, d1drow = true, neltx = false;
  bool tneq = false, tnds = false, tnwr = false, tnud = false, tnsm = false;
  std::string ceaa = "n";
  bool use48 = true, tlogop = true, tnas = false, usenwt = false, nwtyes = false, nwtask = false;
  std::string tssl = " ", tsup = " ";
  bool suvfi = false, sh0xok = false, dolev = false;
  bool wrcli = false, wrsvi = false, wrcdi = false, wrsmz = false;
  std::string clifil = std::string(512, ' '), svifil = std::string(512, ' '), cdifil = std::string(512, ' '),
              smzfil = std::string(512, ' ');
  bool randst = false, serqvt = false, cpalsc = false, cprpsc = false;
  std::int32_t cpstar = 0;
  bool cprsar = false;
  float cpslmf = 0.0f;
  bool cpsbef = false, cpskac = false, autshk = false, stsgse = false, offer_csshm = false;
  std::string cpapproxassubtotset = std::string(12, ' ');
  bool cpsubtotonapprox = false, ludecomposetranspose = false, nopostsimprocessing = false;
  bool ismastersetcommandline = false;
  std::int32_t numberslavessetcommandline = 0;
  std::string keepaddingrupivcmffile = "no ", modifypivotinfocmffile = "no   ";
  std::string errmes = std::string(70, ' ');
};

class qgopcf_fixture : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // A fresh run state in a fresh working directory, as a batch run from a
  // Command file has it (no recovery from bad input), with default arguments.
  void fresh() {
    fio::close_all();
    dir_.reset();
    reset_run_state();
    clocks::vars().source = fixed_clock;
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    krsrec(false, st_);
    std::int32_t unit = 0;
    krunit("begin", unit, st_);
    dir_.emplace();
    args = qgopcf_args{};
  }
  void TearDown() override {
    fio::close_all();
    dir_.reset();
    reset_run_state();
  }

  // The Command file's name as the run knows it.
  static void command_file(std::string_view name) { krbas1::vars().cmdfil = fixed_text::text<512>(name); }

  run_result run(const std::vector<std::string>& statements) {
    fill_cmf_store(statements);
    qgopcf_args& a = args;
    const qgopcf_context c{
        .caller = a.caller,
        .prognv = banner,
        .cm = krcm::store(),
        .given = {a.offer_csshm, a.ismastersetcommandline, a.numberslavessetcommandline},
        .tlogop = a.tlogop,
        .kind = {a.tnsm, a.itref, a.rcpu, a.ceaa},
        .switches = {a.rupiv, a.wrnens, a.kzc1, a.kzc2, a.wtalls, a.dsalls, a.wtmo, a.tneq, a.tnds, a.tnwr, a.tnud,
                     a.tnas, a.reqf},
        .display = {a.dsppw, a.dsppl, a.dspdec, a.dspanp, a.d1drow, a.dspoim, a.neltx},
        .newton = {a.nwtyes, a.usenwt, a.nwtask},
        .results = {a.suvfi, a.tssl, a.tsup, a.dolev},
        .files = {a.wrcli, a.clifil, a.wrsvi, a.svifil, a.wrcdi, a.cdifil, a.wrsmz, a.smzfil},
        .data = {a.randst, a.serqvt},
        .complementarity = {a.cpalsc, a.cprpsc, a.cpstar, a.cprsar, a.cpslmf, a.cpsbef, a.cpskac, a.cpsubtotonapprox,
                            a.cpapproxassubtotset},
        .solving = {a.sh0xok, a.autshk, a.stsgse, a.ludecomposetranspose, a.use48, a.nopostsimprocessing,
                    a.modifypivotinfocmffile, a.keepaddingrupivcmffile},
        .errmes = a.errmes};
    return run_captured([&] { qgopcf(c); });
  }

  std::pair<char, std::int32_t> log_mode() {
    char mode = ' ';
    std::int32_t unit = 0;
    krlog(mode, unit, st_);
    return {mode, unit};
  }

  // The lines of a LOG file after the run has finished with it.
  std::vector<std::string> log_lines(const std::string& name) {
    fio::close_all();
    return file_lines(dir_->path() / name);
  }

  qgopcf_args args;
  std::string st_ = std::string(70, ' ');
  std::optional<temp_work_dir> dir_;
};

}  // namespace test_support
