// The tiny test model's Auxiliary files for the fuzz targets that need a
// model: written once by the test writer of Auxiliary files and kept in
// memory, or beside the fuzz program for whole runs of the main program;
// and the readers that open and check the two files and fill the model
// tables from them, in the main program's order.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/process_args.h"
#include "textnum/program_identity.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "model/qgprog.h"
#include "model/tiny_model.h"
#include "runfiles/aux_open.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/table_sizes.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace tiny_aux {

inline void put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string bytes_of(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The tiny model's description as committed.
inline nlohmann::json description() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  return nlohmann::json::parse(in);
}

// The Auxiliary files of the model beside this program, where the program
// looks for them. They are written under a name of this process and
// renamed, so that a second process of this program never reads half a file.
inline void write_beside_program(const nlohmann::json& model) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  const std::string stem = exe.string();
  const std::string tmp = stem + ".tmp" + std::to_string(::getpid());
  aux_writer::write_aux_files(model, tmp, 1070);
  std::filesystem::rename(tmp + ".axs", stem + ".axs");
  std::filesystem::rename(tmp + ".axt", stem + ".axt");
}

// The whole main program over the tiny model with the Command file cmf of
// the current directory, from start-up to the end of run, which ends every
// run by the run_stop exception (a completed one too); its exit status.
inline int run_program(const std::string& cmf) {
  file_open::vars().retry_wait_ms = 0;
  file_close::vars().retry_wait_ms = 0;
  process_args::set(std::vector<std::string>{"-cmf", cmf});
  int status = -1;
  try {
    trov::qgprog(tiny_model::descriptor());
  } catch (const termination::run_stop& stop) {
    status = stop.status;
  }
  process_args::set(std::vector<std::string>{});
  return status;
}

struct files {
  std::string axs, axt;  // the bytes of the Statement and the Table file
};

// The tiny model's Auxiliary files, written into a scratch directory.
inline files write_tiny() {
  fuzz_input::scratch_dir dir("tiny_aux");
  aux_writer::write_aux_files(description(), dir.file("tiny"), 1070);
  return {bytes_of(dir.file("tiny.axs")), bytes_of(dir.file("tiny.axt"))};
}

// The counts of the Statement file as the table allocation takes them.
inline table_sizes::model_counts table_counts(const axs_header::counts& c) {
  table_sizes::model_counts mc;
  mc.numig = c.numig;
  mc.numfm = c.numfm;
  mc.tcsrig = c.tcsrig;
  mc.numst = c.numst;
  mc.numss = c.numss;
  mc.numcs = c.numcs;
  mc.ncsstn = c.ncsstn;
  mc.numwr = c.numwr;
  mc.numtr = c.numtr;
  mc.numrd = c.numrd;
  mc.numds = c.numds;
  mc.numfl = c.numfl;
  mc.numvc = c.numvc;
  mc.numeq = c.numeq;
  mc.neqstn = c.neqstn;
  mc.mxmvstr = c.mxmvstr;
  mc.does_equations = c.pgdoeq;
  mc.tcsmvc = c.tcsmvc;
  mc.numin = c.numin;
  mc.nvcstn = c.nvcstn;
  mc.topeqoccinfo = c.topeqoccinfo;
  mc.topvcoccinfo = c.topvcoccinfo;
  mc.numcvc = c.numcvc;
  mc.numbvc = c.numbvc;
  mc.xcvcsn = c.xcvcsn;
  mc.xbvcsn = c.xbvcsn;
  mc.numcp = c.numcp;
  mc.does_simulation = c.pgdsim;
  return mc;
}

// Opens <dir>/prog.axs and prog.axt as the Auxiliary files of a program at
// <dir>/prog, checks them, allocates the model tables from the Statement
// file's counts and fills them from the Table file.
inline void open_and_read(const std::filesystem::path& dir) {
  std::string errmes(70, ' ');
  std::int32_t pool = 0;
  krunit("begin", pool, errmes);
  // The compiler of this build, as program start-up records it.
  krscmp(errmes);
  file_open::vars().retry_wait_ms = 0;
  file_close::vars().retry_wait_ms = 0;
  auto& kb = krbas1::vars();
  kb.programfullpathnameknown = true;
  kb.programfullpathname = (dir / "prog").string();
  std::string axsfil = fixed_text::pad("prog", 512), axtfil = axsfil;
  std::int32_t axsun = 0, axtun = 0;
  bool axsop = false, axtop = false;
  aux_open::qgoaxf("qg", axsfil, axtfil, axsun, axtun, axsop, axtop, false, krcm::store(), errmes);
  if (!axsop || !axtop) return;
  axs_header::counts c;
  bool pgdocp = true;
  axs_header::qgraxs(axsun, axs_header::required_version, c, pgdocp, errmes);
  // No count that sizes a table exceeds the bytes of the two files: the
  // header reader has refused any other, so the tables stay as small as the
  // input allows.
  const auto counts = table_counts(c);
  table_sizes::allocate_string_tables(c.mxmvstr, errmes);
  if (!table_sizes::allocate_model_tables(counts, errmes)) return;
  std::string datext(40, ' ');
  aux_open::qgcaxd("qg", c.datexs, datext, axtun, trov::datepg, errmes);
  aux_open::qgcgrn(axtun, errmes);
  std::int32_t numucs = 0;
  axt_tables::qgrxt1(axtun, "qg", c, datext, numucs, errmes);
  if (c.pgdoeq || c.pgdost) axt_tables::qgrxt2(axtun, "qg", c, errmes);
}

// One fuzz input taken as one of the two Auxiliary files (suffix "axs" or
// "axt") beside the tiny model's other file, in a fresh directory named after
// the target. A damaged file ends the run: the expected outcome.
inline void run_input(const char* target, const files& tiny, const std::string& fuzzed_suffix,
                      const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  {
    fuzz_input::scratch_dir dir(target, true);
    const bool statement_file = fuzzed_suffix == "axs";
    fuzz_input::write_file(dir.file("prog." + fuzzed_suffix), data, size);
    put(dir.file(statement_file ? "prog.axt" : "prog.axs"), statement_file ? tiny.axt : tiny.axs);
    try {
      open_and_read(dir.path());
    } catch (const termination::run_stop&) {
    }
    reset_run_state();
  }
}

}  // namespace tiny_aux
