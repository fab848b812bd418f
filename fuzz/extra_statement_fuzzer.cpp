// Fuzz target: an arbitrary text as the rest of an extra Command-file
// statement after its keyword. The text is read to its end by the statement
// tokenizer, and parsed as a FILE statement, a SET and a SUBSET statement
// (against a model of one set, one coefficient and one file), a TRANSFER
// statement (against an old and a new Header Array file, one READ and one
// WRITE) and a post-sim bracket. A
// wrong statement must be reported (or end in a fatal stop, the run_stop
// exception), never in a crash, an out-of-bounds access or a read past the
// statement's end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "base/qbunits.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"
#include "statements/file_statement.h"
#include "statements/set_statement.h"
#include "statements/statement_reader.h"
#include "statements/subset_statement.h"
#include "statements/transfer_statement.h"
#include "support/cmf_store_fixture.h"
#include "support/element_file.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"

namespace {

// Longest statement a Command file holds.
constexpr std::size_t max_statement = 4096;

// The statement "<keyword> <text>" as the only stored one, read from just
// after the keyword, each parse from a fresh run state.
template <typename F>
void guarded(const std::string& keyword, const std::string& text, F&& f) {
  reset_run_state();
  std::string errmes(70, ' ');
  const std::string stmt = keyword + " " + text.substr(0, max_statement);
  test_support::fill_cmf_store({stmt});
  qbpflags::vars().semchk = true;
  qbsdec::vars().rdcpos = static_cast<std::int32_t>(keyword.size()) + 1;
  const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  try {
    f(s, errmes);
  } catch (const termination::run_stop&) {
    // A statement refused so that the run ends: an expected outcome.
  }
  if (qbsdec::vars().rdcpos > s.cmchen) __builtin_trap();
}

// The model a SET statement is checked against, with the element file open.
void set_model(std::string& e) {
  using table_store::at;
  auto& q = qbqgcom1::vars();
  qbqgcom1::allst("p", 2, e);
  qbqgcom1::allss("p", 1, e);
  qbqgcom1::allig(1, e);
  qgbas1::qgantermssetexp(2, e);
  qgbas1::qganumsetsingleton(2, e);
  q.numst = 1;
  at(q.stnam, 1) = "COM";
  at(q.stpostsim, 1) = 'n';
  at(q.sttp, 1) = 'n';
  at(q.stelst, 1) = 'f';
  at(q.stadd, 1) = 1;
  at(q.stszub, 1) = 0;
  qbqgcom1::allcs(1, e);
  q.numcs = 1;
  at(q.csnam, 1) = "NCOM";
  at(q.cstp, 1) = 'i';
  at(q.csnind, 1) = 0;
  at(q.csdif, 1) = 0;
  at(q.csow, 1) = false;
  qbqgcom1::qbalfl("p", 1, e);
  q.numfl = 1;
  at(q.fllnam, 1) = "basedata";
  at(q.fltyp, 1) = "old";
  at(q.flfm, 1) = 'h';
  if (!test_support::open_element_file(qbunits::vars().eltun, "model.el2").empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  guarded("xset", text, [](const auto& s, std::string& e) {
    for (std::size_t n = 0; n <= max_statement + 1; ++n) {
      statement_reader::token t;
      statement_reader::qbsnt2(t, s, e);
      if (t.type == 'f') return;
      if (t.text.size() > statement_reader::token_width) __builtin_trap();
    }
    __builtin_trap();  // every call reads at least one character
  });
  guarded("xfile", text, [](const auto& s, std::string& e) {
    qbqgcom1::qbalfl("p", 2, e);
    bool eof = false;
    std::int32_t tbn = 0;
    std::string fllab;
    file_statement::qbsfl(eof, tbn, fllab, s, e);
  });
  // A range of numbered names writes one record per element: long digit runs
  // would spend the run writing the element file.
  std::size_t run = 0, longest = 0;
  for (const char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  if (longest <= 4) {
    fuzz_input::scratch_dir dir("extra_statement_fuzzer");
    guarded("xset", text, [](const auto& s, std::string& e) {
      set_model(e);
      std::int32_t tpstel = 0;
      set_statement::set_facts f;
      set_statement::qbsst(tpstel, f, s, e);
      fio::close(qbunits::vars().eltun);
    });
    guarded("xsubset", text, [](const auto& s, std::string& e) {
      set_model(e);
      subset_statement::subset_facts f;
      subset_statement::qbsss(f, s, e);
      fio::close(qbunits::vars().eltun);
    });
  }
  guarded("xtransfer", text, [](const auto& s, std::string& e) {
    using table_store::at;
    auto& q = qbqgcom1::vars();
    qbqgcom1::qbalfl("p", 2, e);
    qbqgcom1::qbaltr("p", 1, e);
    qbqgcom1::qbalwr("p", 1, e);
    qbqgcom1::qbalrd("p", 1, e);
    q.numfl = 2;
    at(q.fllnam, 1) = "basedata";
    at(q.fltyp, 1) = "old";
    at(q.flfm, 1) = 'h';
    at(q.fllnam, 2) = "out";
    at(q.fltyp, 2) = "new";
    at(q.flfm, 2) = 'h';
    q.numrd = 1;
    at(q.rdfln, 1) = 1;
    at(q.rdhd, 1) = "VOUT";
    q.numwr = 1;
    at(q.wrfln, 1) = 2;
    at(q.wrhd, 1) = "TOT";
    bool eof = false;
    std::int32_t tbn = 0;
    transfer_statement::qbstr(eof, tbn, s, e);
    if (tbn != 0 && (tbn != 1 || q.numtr != 1)) __builtin_trap();
  });
  guarded("xpostsim", text, [](const auto& s, std::string& e) {
    bool eof = false;
    file_statement::qbsps(eof, s, e);
  });
  reset_run_state();
  return 0;
}
