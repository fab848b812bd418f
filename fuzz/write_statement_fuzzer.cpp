// Fuzz target: an arbitrary text as the rest of an extra WRITE and of an
// extra DISPLAY statement after its keyword, parsed and checked against a
// small model (sets with known elements and one whose elements come at run
// time, a subset, coefficients with and without arguments, a set mapping, a
// post-sim coefficient, two variables, files of each form and one earlier
// write). A wrong statement must be reported (or end in a fatal stop, the
// run_stop exception), never in a crash, an out-of-bounds access, a read past
// the statement's end or an index stack deeper than its capacity.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/qbunits.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "startup/direct_records.h"
#include "startup/unit_pool.h"
#include "statements/argument_lists.h"
#include "statements/statement_reader.h"
#include "statements/write_statement.h"
#include "support/cmf_store_fixture.h"
#include "support/element_file.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace {

constexpr std::size_t max_statement = 4096;

using table_store::at;

void model(std::string& e) {
  auto& q = qbqgcom1::vars();
  qbqgcom1::allst("p", 40, e);
  qbqgcom1::allss("p", 40, e);
  qbqgcom1::allig(80, e);
  q.numig = 1;
  at(q.igtp, 1) = "wr";
  const std::vector<std::vector<std::string>> elements = {{"food", "mfg", "svc"}, {"north", "south"}, {"food", "mfg"}};
  const char* sets[] = {"COM", "REG", "TRAD", "RT", "LATE", "PS"};
  const char stelst[] = {'f', 'f', 'f', 'r', 'u', 'f'};
  auto& u = qbunits::vars();
  if (!test_support::open_element_file(u.eltun, "model.el2").empty()) __builtin_trap();
  std::int32_t rec = 0;
  for (std::int32_t k = 1; k <= 6; ++k) {
    q.numst = k;
    at(q.stnam, k) = sets[k - 1];
    at(q.sttp, k) = 'n';
    at(q.stelst, k) = stelst[k - 1];
    at(q.stpostsim, k) = k == 6 ? 'y' : 'n';
    at(q.stadd, k) = rec + 1;
    at(q.stszub, k) = 0;
    if (k <= 3) {
      for (const auto& name : elements[static_cast<std::size_t>(k - 1)]) {
        std::string r = name;
        r.resize(52, ' ');
        qbptrc(u.eltun, ++rec, r, e);
      }
      at(q.stszub, k) = static_cast<std::int32_t>(elements[static_cast<std::size_t>(k - 1)].size());
    }
  }
  mvinc1::sim().tpstel = rec;
  q.numss = 1;
  at(q.ssltsn, 1) = 3;
  at(q.ssbgsn, 1) = 1;
  at(q.sspostsim, 1) = 'n';
  qbqgcom1::allcs(6, e);
  q.numcs = 6;
  const char* names[] = {"VOUT", "TOT", "ELAS", "PTOT", "MAP", "RTC"};
  const std::vector<std::vector<std::int32_t>> args = {{1, 2}, {2}, {1}, {2}, {1}, {4}};
  std::vector<std::int32_t> flat, start;
  for (std::int32_t k = 1; k <= 6; ++k) {
    const auto& a = args[static_cast<std::size_t>(k - 1)];
    at(q.csnam, k) = names[k - 1];
    at(q.csnind, k) = static_cast<std::int32_t>(a.size());
    start.push_back(static_cast<std::int32_t>(flat.size()) + 1);
    flat.insert(flat.end(), a.begin(), a.end());
    at(q.csas, k) = k == 3 ? 's' : 'a';
    at(q.csow, k) = false;
    at(q.cspostsim, k) = k == 4 ? 'y' : 'n';
    at(q.csmpdm, k) = k == 5 ? 1 : 0;
    at(q.csmpcd, k) = k == 5 ? 2 : 0;
  }
  q.csstnp = start;
  table::vars().csstn = flat;
  qbqgcom1::allvc(2, e);
  q.numvc = 2;
  at(q.vcnam, 1) = "p";
  at(q.vcnam, 2) = "x";
  at(q.vcnind, 1) = 1;
  at(q.vcnind, 2) = 2;
  at(q.vcstat, 1) = 'c';
  at(q.vcstat, 2) = 's';
  q.vcstnp = std::vector<std::int32_t>{1, 2};
  table::vars().vcstn = std::vector<std::int32_t>{1, 1, 2};
  qbqgcom1::qbalfl("p", 4, e);
  q.numfl = 4;
  const char* files[] = {"basedata", "out", "tab", "gms"};
  const char* types[] = {"old", "new", "new", "new"};
  const char forms[] = {'h', 'h', 't', 'g'};
  for (std::int32_t k = 1; k <= 4; ++k) {
    at(q.fllnam, k) = files[k - 1];
    at(q.fltyp, k) = types[k - 1];
    at(q.flfm, k) = forms[k - 1];
    at(q.fltoo, k) = "sse";
  }
  qbqgcom1::qgalwr(4, e);
  qbqgcom1::qgalds(4, e);
  q.numwr = 1;
  at(q.wrfln, 1) = 2;
  at(q.wrhd, 1) = "TOT";
}

void parse(const std::string& keyword, std::string_view igtype, const std::string& text) {
  reset_run_state();
  std::string errmes(70, ' ');
  const std::string stmt = keyword + " " + text.substr(0, max_statement);
  test_support::fill_cmf_store({stmt});
  qbpflags::vars().semchk = true;
  qbsdec::vars().rdcpos = static_cast<std::int32_t>(keyword.size()) + 1;
  const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  try {
    model(errmes);
    write_statement::rwd_facts f;
    write_statement::qbsrwd(igtype, f, s, errmes);
    if (f.table.size() > 200) __builtin_trap();
  } catch (const termination::run_stop&) {
    // A statement refused so that the run ends: an expected outcome.
  }
  fio::close(qbunits::vars().eltun);
  if (qbsdec::vars().rdcpos > s.cmchen) __builtin_trap();
  if (qbsgq_names::vars().innam.size() > static_cast<std::size_t>(qbsgq_names::mmnin)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz_input::scratch_dir dir("write_statement_fuzzer");
  parse("xwrite", "wr", text);
  parse("xdisplay", "ds", text);
  reset_run_state();
  return 0;
}
