// Reading the set part of a BCV file into the model tables: version, sets,
// subsets and element statuses (qgrtb1), and element names and addresses
// (qgrtb2).

#include "runfiles/bcv_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "runfiles/runfiles_hooks.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace bcv_reader {

namespace {
// Both readers switch the Header Array echo off, read, and put it back as echo1 asks. qgrtb1 first
// compares the file's version and header lengths with what the caller and the model tables already
// hold, and only then copies data, so the subset counts must be set before it runs. Integer
// headers go through read_ints into a temporary vector, and room makes the destination table large
// enough before the copy. qgrtb2 leaves the reading to a hook and turns its outcome into a stop.
constexpr std::string_view tag = "QGRTB1";

// The result has dim entries, at least one, of which the first n come from the file and the rest
// stay 0. Callers may therefore index entry 0 even when the count is 0.
std::vector<std::int32_t> read_ints(std::int32_t unit, std::string_view hdr, std::int32_t dim, std::int32_t n,
                                    termination::status_ref errmes) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(1, dim)), 0);
  std::string lname(70, ' ');
  getimc(unit, hdr, v, std::max(1, dim), 1, n, 1, lname, errmes);
  return v;
}
// Allocates or lengthens a table but never shortens it, so entries beyond the file's count
// survive. Lengthening can move the storage, so a reference or span to the entries taken earlier
// must not be used afterwards.
template <typename T>
std::vector<T>& room(std::optional<std::vector<T>>& a, std::int64_t n) {
  const auto need = static_cast<std::size_t>(std::max<std::int64_t>(1, n));
  if (!a) a.emplace(need);
  if (a->size() < need) a->resize(need);
  return *a;
}
}  // namespace

void qgrtb1(std::int32_t bcvun, std::int32_t numstf, std::span<std::int32_t> tempszub, bool echo1,
            std::int32_t& neltf, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  krseha("off", errmes);
  auto& t = qbqgcom1::vars();
  auto& m6 = mvinc6::vars();
  std::int32_t version = 0;
  // A file without the version header leaves version at 0, which differs from bcv_version and so
  // takes the same stop as a file of another version.
  if (har_files::file_has_header(bcvun, "VRNO")) version = read_ints(bcvun, "VRNO", 1, 1, errmes)[0];
  if (version != bcv_version) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %% This BCV file cannot be used. It must have been\\\\n  written by a different release "
                         "of KORAMEL.");
    kr_output::kr_to_out("t", 0, " Rerun this program and create new Equations/BCV files.\\\\n");
    errmes.set("E-Not current BCV file");
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
    return;
  }
  // The lengths of two headers serve as the file's counts of sets and subsets. Comparing them
  // before the reads below keeps those reads from asking for more or fewer entries than the file
  // holds.
  std::int32_t nsz = 0, nio = 0;
  hahmd1(bcvun, "SSZ ", nsz, errmes);
  hahmd1(bcvun, "SSIO", nio, errmes);
  if (nsz != numstf || nio != t.numss) {
    errmes.set("E-NMSTF/NUMSSF problem");
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  // The row count used for the tables is never below numstf, so the copies of numstf entries below
  // always fit.
  const std::int32_t mmnst = std::max(t.mmnst, numstf);
  if (numstf > 0) {
    const auto szub = read_ints(bcvun, "SZUB", mmnst, numstf, errmes);
    // The caller's span may be shorter than numstf; the copy then ends at its last entry.
    std::copy_n(szub.begin(), std::min<std::size_t>(tempszub.size(), static_cast<std::size_t>(numstf)), tempszub.begin());
    // The sizes are tested while still in the temporary, so a negative one stops the run before
    // the model table is changed.
    const auto ssz = read_ints(bcvun, "SSZ ", mmnst, numstf, errmes);
    // A set size no set can have: the file is damaged.
    if (std::any_of(ssz.begin(), ssz.begin() + numstf, [](std::int32_t v) { return v < 0; })) {
      errmes.set("E-Set size should not be negative");
      termination::error_stop(tag, errmes.view(), termination::prog_err_id);
      return;
    }
    std::copy_n(ssz.begin(), numstf, room(t.ssz, mmnst).begin());
    const auto sist = read_ints(bcvun, "SIST", mmnst, numstf, errmes);
    std::copy_n(sist.begin(), numstf, room(t.stist, mmnst).begin());
    // The names arrive as one block of 12 characters each. The name of the third set (i = 2) thus
    // starts at offset 24 and ends at offset 35.
    std::string buf(static_cast<std::size_t>(mmnst) * 12, ' ');
    std::string lname(70, ' ');
    getcvc(bcvun, "STNM", std::span<char>(buf.data(), buf.size()), 12, mmnst, 1, numstf, 12, lname, errmes);
    auto& stnam = room(t.stnam, mmnst);
    for (std::int32_t i = 0; i < numstf; ++i) stnam[static_cast<std::size_t>(i)] = buf.substr(static_cast<std::size_t>(i) * 12, 12);
    std::string tp(static_cast<std::size_t>(mmnst), ' ');
    getcvc(bcvun, "STTP", std::span<char>(tp.data(), tp.size()), 1, mmnst, 1, numstf, 1, lname, errmes);
    auto& sttp = room(t.sttp, mmnst);
    for (std::int32_t i = 0; i < numstf; ++i) sttp[static_cast<std::size_t>(i)] = tp[static_cast<std::size_t>(i)];
  }
  // The subset maps and tables: 4-byte on the file, 8-byte in the tables,
  // through 4-byte temporaries that are freed again.
  const std::int32_t mmnss = std::max(t.mmnss, t.numss);
  // nssmp must already hold the number of entries of the subset map, because the read takes its
  // count from there and not from the file. The temporary has at least one entry even when that
  // count is 0.
  m6.nssmpi4 = static_cast<std::int32_t>(m6.nssmp);
  m6.dssmpi4 = std::max(1, m6.nssmpi4);
  m6.ssmpi4 = read_ints(bcvun, "SSMP", m6.dssmpi4, m6.nssmpi4, errmes);
  m6.nssmp = m6.nssmpi4;
  auto& ssmp = room(m6.ssmp, m6.nssmp);
  for (std::int32_t i = 0; i < m6.nssmpi4; ++i) ssmp[static_cast<std::size_t>(i)] = (*m6.ssmpi4)[static_cast<std::size_t>(i)];
  const auto ssios = read_ints(bcvun, "SSIO", mmnss, t.numss, errmes);
  auto& ios = room(t.ssios, mmnss);
  for (std::int32_t i = 0; i < t.numss; ++i) ios[static_cast<std::size_t>(i)] = ssios[static_cast<std::size_t>(i)];
  // This table has one entry more than there are subsets, hence the inclusive loop below: with
  // numss = 3, entries 0 to 3 are copied.
  m6.ssmpsti4 = read_ints(bcvun, "SSMS", mmnss + 1, t.numss + 1, errmes);
  auto& ms = room(t.ssmpst, mmnss + 1);
  for (std::int32_t i = 0; i <= t.numss; ++i) ms[static_cast<std::size_t>(i)] = (*m6.ssmpsti4)[static_cast<std::size_t>(i)];
  m6.ssmpi4.reset();
  m6.ssmpsti4.reset();
  m6.nssmpi4 = 0;
  m6.dssmpi4 = 0;
  const auto ls = read_ints(bcvun, "SSLS", mmnss, t.numss, errmes);
  const auto bs = read_ints(bcvun, "SSBS", mmnss, t.numss, errmes);
  std::copy_n(ls.begin(), t.numss, room(t.ssltsn, mmnss).begin());
  std::copy_n(bs.begin(), t.numss, room(t.ssbgsn, mmnss).begin());
  std::int32_t nelst = 0;
  rhmd1h(bcvun, "ELST", nelst, errmes);
  // The status letters are matched to the sets by position, so their number must equal numstf
  // before they are read.
  if (nelst != numstf) {
    errmes.set("E-N1/NUMSTF problem");
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  std::string el(static_cast<std::size_t>(std::max(1, mmnst)), ' ');
  std::string lname(70, ' ');
  getcvc(bcvun, "ELST", std::span<char>(el.data(), el.size()), 1, std::max(1, mmnst), 1, numstf, 1, lname, errmes);
  auto& stelst = room(t.stelst, mmnst);
  // The total uses the sizes stored in the model table above, so it has to come after them. With
  // sizes 3, 5 and 2 and letters k, another letter and k, neltf becomes 3 + 2 = 5.
  neltf = 0;
  for (std::int32_t i = 0; i < numstf; ++i) {
    stelst[static_cast<std::size_t>(i)] = el[static_cast<std::size_t>(i)];
    if (el[static_cast<std::size_t>(i)] == 'k') neltf += (*t.ssz)[static_cast<std::size_t>(i)];
  }
  krseha(echo1 ? "on" : "off", errmes);
}

void qgrtb2(std::int32_t bcvun, std::int32_t mmnst, std::int32_t& numst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> /*szub*/, std::span<std::int32_t> elad, std::span<char> stelst,
            std::int32_t mmel, std::span<fixed_text::text<12>> stel, bool echo1, termination::status_ref errmes) {
  constexpr std::string_view tag2 = "QGRTB2";
  kr_callinfo::guard guard(tag2);
  krseha("off", errmes);
  bool eladfound = false;
  // avail starts as false, so the elements count as present only if the hook says so.
  bool avail = false;
  std::int32_t sizestel = 0;
  runfiles_hooks::call(runfiles_hooks::hooks().rdste2, "rdste2", bcvun, false, "  ", mmnst, "MMNST", numst, ssz, elad,
                       eladfound, avail, stelst, mmel, "MMEL", stel, sizestel, errmes);
  // When the hook reports no elements and leaves a message, that message is replaced by the fixed
  // text. With avail true, an error keeps its own wording, and the test below stops on either.
  if (!avail && errmes.size() > 0) errmes.set("E-RDSTE2:Elements not on BCV file");
  if (errmes.is_error()) {
    termination::error_stop(tag2, errmes.view(), termination::user_err_id);
    return;
  }
  krseha(echo1 ? "on" : "off", errmes);
}

}  // namespace bcv_reader
