// Writing the stored solutions and the cumulative solution.
#include "multistep/simulation_results.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "closure/list_walkers.h"
#include "fileio/fio.h"
#include "har/har_records.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "multistep/cnd_work.h"
#include "multistep/work_records.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace simulation_results {

namespace {

// Stores the solutions of a simulation one after another and ends with the cumulative solution. A
// setup phase settles how many solutions there are, which vector components are retained and how
// many solutions go into a group. The main loop then fetches each full vector from the ENS work
// file, the multi-step store or the end-of-subinterval results, and squeezes it down to the
// flagged components. Subtotals come from two work files read forward in step, so their order
// cannot change. Depending on the layout, a solution is written at once as records or gathered in
// group arrays that are written when the group is complete.
constexpr std::string_view tag = "QGCMST";
constexpr std::string_view fill = "    ";
constexpr std::size_t desc_width = 77;

// krpitc fills a blank 20-character buffer and returns the used length in len; the max keeps a
// negative length from turning into a huge unsigned count.
std::string number(std::int32_t n) {
  std::string s(20, ' ');
  std::int32_t len = 0;
  std::string st(termination::status_width, ' ');
  krpitc(n, s, len, st);
  return s.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// Pads short text with blanks and cuts longer text, so the array writers get exactly 70
// characters.
std::string long70(std::string text) {
  text.resize(70, ' ');
  return text;
}

// A group of one is worded in the singular: (5, 5) gives "for subtotal number 5", (3, 4) gives
// "for subtotal numbers 3 to 4".
std::string group_text(std::int32_t first, std::int32_t last) {
  return first == last ? "for subtotal number " + number(first)
                       : "for subtotal numbers " + number(first) + " to " + number(last);
}

// Zero-pads to three digits, 7 giving "007". A number of four or more digits is kept whole, and
// the group size chosen in qgcmst keeps group numbers at 999 or below.
std::string three_digits(std::int32_t n) {
  const std::string d = std::to_string(n);
  return std::string(3 - std::min<std::size_t>(3, d.size()), '0') + d;
}

// A name record of the "4b" layout.
bool name_record(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  // A failed write has already been reported through error_stop when this returns false, so
  // callers just return.
  har_records::payload_out rec;
  rec.text(name, 4);
  if (const int ios = fio::write_record(unit, rec.bytes()); ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

// The per-solution list data of one stored solution.
struct list_data {
  std::string desc;
  // Filled by spread, with 0 for a backsolved variable.
  std::vector<std::int32_t> comp;  // per condensed and backsolved variable
  std::vector<std::int32_t> list;
};

}  // namespace

void qgcmst(std::int32_t slnun, char ssl, std::int32_t numbvc, std::span<const std::int32_t> bvcncp,
            std::int32_t xmcndr, std::int32_t numcvc, std::int32_t& totcumendogretained, bool sbtop,
            std::int32_t sbtun, bool ensop, std::int32_t ensun, std::span<const std::int32_t> shcomp,
            step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto stop = [&](std::string_view text, int cls = termination::prog_err_id) {
    termination::status_stop(tag, text, cls, errmes);
  };
  auto& m5 = mvinc5::vars();
  // Chooses the layout for the whole run: "ha" gathers groups for header arrays, and any other
  // value writes the "4b" records solution by solution.
  const bool ha = krbas1::vars().programslfilewritetype.view() == "ha";
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.is_error()) return;

  // 1. The number of stored solutions.
  const std::int32_t nsubto = step.nsubto();
  std::int32_t nsub = 0;
  // With 2 subtotals and 3 multi-step calculations, "a" stores 5 solutions, "l" 3 and "n" 2.
  // Subtotals take the first numbers, and the loop relies on this to tell the two kinds apart.
  switch (ssl) {
    case 'a': nsub = nsubto + step.nmstsl(); break;
    case 'l': nsub = nsubto + 1; break;
    case 'n': nsub = nsubto; break;
    default: return stop(std::string("E-Unexpected SSL: ") + ssl);
  }
  // tbcol is the number of values a solution must have, while mbncol is the length of the buffers
  // that hold it.
  const std::int32_t tbcol = step.qbcol();
  const std::int32_t mbncol = step.mbncol();

  // 2. The ENS work file holds the subtotals.
  if (nsub > 0 && nsubto > 0) {
    if (!ensop) return stop("E-Expect ENSOP to be true");
    // The subtotals are read from the start of the file, one per stored solution, so the position
    // must be reset before the loop.
    fio::rewind(ensun);
  }

  // 4. The retained components from the CND work file.
  cnd_work::component_list cnd;
  if (!cnd_work::read_list(tag, "CMND", "DCNDLST", numbvc, bvcncp, m5.mmlist, cnd, errmes)) return;
  // The list just read must agree with the total held in mvinc5, or the flags below would mark the
  // wrong components.
  if (cnd.total != m5.tcnlst) return stop("TCNLST problem");

  // 5. One flag per component of the solution vector.
  std::vector<std::int32_t> flags(static_cast<std::size_t>(std::max(mbncol, 1)), 0);
  // Scratch space for sbset, as long as the largest component count of a variable and at least 1.
  std::vector<std::int32_t> work(static_cast<std::size_t>(std::max(
                                     1, bvcncp.empty() ? 1 : *std::max_element(bvcncp.begin(), bvcncp.begin() + numbvc))),
                                 0);
  std::int32_t tbigse = 0, retained = 0;
  const std::vector<std::int32_t> none(1, 0);
  // Marks the retained components with 1 in flags. It also gives tbigse, which bounds the later
  // scan of a vector, and the number retained.
  closure_lists::sbset(numbvc, bvcncp, bvcncp, m5.mmlist, 0, none, cnd.counts, cnd.total, cnd.entries, mbncol,
                       static_cast<std::int32_t>(work.size()), flags, tbigse, retained, work, errmes);
  if (errmes.is_error()) return;
  // The caller sized its arrays with its own count: a different count here
  // would put values past them.
  if (retained != totcumendogretained) {
    kr_output::kr_to_out("t", 0, "TCNDR=" + kr_output::num(totcumendogretained) +
                                     ", retained on the CND work file=" + kr_output::num(retained));
    return stop("E-TCNDR differs from the retained components on the CND work file");
  }
  totcumendogretained = retained;
  const std::int32_t tcndr = retained;
  // The work vector length matters just for the "4b" layout, so header arrays skip this test.
  if (!ha && tcndr > xmcndr) return stop("E-XMCNDR smaller than TCNDR");

  // The group size.
  std::int32_t per_group = (nsub - 1) / 999 + 1;
  if (per_group == 1 && qgdebg::is_on(qgdebg::results_in_pairs)) per_group = 2;
  // "4b" records are written per solution, so grouping is switched off even when the debug option
  // asked for pairs.
  if (!ha) per_group = 1;

  // The spread of condensed counts to the condensed and backsolved variables.
  const auto& q = qbqgcom1::vars();
  // Input counts cover condensed variables only, but the file wants an entry for backsolved ones
  // too. Walking the statuses in variable order, "c" takes the next count, "b" gets 0 and others
  // are passed over: statuses c, b, c with counts 3, 5 give 3, 0, 5. Counts that run out are taken
  // as 0.
  auto spread = [&](const std::vector<std::int32_t>& cvc, std::vector<std::int32_t>& out) {
    out.assign(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
    std::int32_t kc = 0, kb = 0;
    for (std::int32_t v = 1; v <= q.numvc && kb < numbvc; ++v) {
      const char s = table_store::at(q.vcstat, v);
      if (s == 'c') {
        out[static_cast<std::size_t>(kb++)] = kc < static_cast<std::int32_t>(cvc.size()) ? cvc[static_cast<std::size_t>(kc)] : 0;
        ++kc;
      } else if (s == 'b') {
        out[static_cast<std::size_t>(kb++)] = 0;
      }
    }
  };

  // One buffer reused for each subtotal and multi-step solution; the span vec may point into it,
  // so a vector must be reduced before the next one is read.
  std::vector<float> solution(static_cast<std::size_t>(std::max(mbncol, 1)), 0.0f);
  std::vector<std::string> descs(static_cast<std::size_t>(std::max(nsub, 1)), std::string(desc_width, ' '));
  std::vector<std::int32_t> list_counts(static_cast<std::size_t>(std::max(nsub, 1)), 0);
  std::int32_t group_no = 0;
  // The subtotal file is rewound once, at the first subtotal. Rewinding again would bring back the
  // first subtotal's records.
  bool sbt_rewound = false;
  std::int32_t counted = 0;

  // Each pass handles one group and the last pass, at nsub + 1, is the cumulative solution alone.
  // With nsub 5 and groups of 2 the passes start at 1, 3, 5 and 6.
  for (std::int32_t s = 1; s <= nsub + 1;) {
    const bool cumulative_group = s == nsub + 1;
    // The last group of stored solutions may be short; capping it here makes s land exactly on
    // nsub + 1.
    const std::int32_t size = cumulative_group ? 1 : std::min(per_group, nsub - s + 1);
    // One column of tcndr values per solution of the group, stored column after column.
    std::vector<float> values(static_cast<std::size_t>(std::max(tcndr, 1)) * static_cast<std::size_t>(size), 0.0f);
    std::vector<std::int32_t> comp_cols(static_cast<std::size_t>(std::max(numbvc, 1)) * static_cast<std::size_t>(size), 0);
    std::vector<std::int32_t> group_list;
    for (std::int32_t g = 0; g < size; ++g) {
      const std::int32_t n = s + g;
      const bool cumulative = n == nsub + 1;
      if (!cumulative) ++counted;

      // b. The solution vector.
      std::span<const float> vec;
      if (!cumulative && n <= nsubto) {
        std::vector<std::int32_t> head;
        if (!work_records::read_header(tag, ensun, 1, head, errmes)) return;
        // The record's own number must match the running count, which shows that the ENS file is
        // still in step with the loop.
        if (head[0] != counted) return stop("E-Unexepcted SubtNoRead (ENSUN)");
        std::int32_t n1 = 0;
        work_records::read_vector(ensun, mbncol, solution, n1, errmes);
        if (errmes.is_error()) return;
        if (n1 != tbcol) return stop("E-TBCOL problem after R1R1BD");
        vec = solution;
      } else if (!cumulative) {
        // For "a" the calculations follow the subtotals, so with 2 subtotals solution 4 is
        // calculation 2. For "l" it is the last calculation. With "n" this branch is not reached.
        const std::int32_t k = ssl == 'a' ? n - nsubto : step.nmstsl();
        // The multi-step solutions may be kept on a work file instead of in memory; slot 1, the
        // cumulative right-hand side, is wanted in either case.
        if (qgmemwf::vars().mstsolwkop) {
          mvinc5::readpartmstsol(1, k, static_cast<std::int32_t>(solution.size()), solution, errmes);
          if (errmes.is_error()) return;
        } else {
          const auto view = step.mstsol();
          for (std::int32_t c = 1; c <= tbcol; ++c) solution[static_cast<std::size_t>(c - 1)] = view(c, 1, k);
        }
        vec = solution;
      } else {
        vec = step.endsol();
      }

      // c. The retained components.
      std::int32_t copied = 0;
      float* column = values.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(std::max(tcndr, 1));
      // Packs the flagged values together: flags 1, 0, 1 copy positions 0 and 2 to places 0 and 1.
      // The test before the store keeps the column from overflowing.
      for (std::int32_t c = 0; c < tbigse && c < static_cast<std::int32_t>(vec.size()); ++c) {
        if (flags[static_cast<std::size_t>(c)] != 1) continue;
        if (copied >= tcndr) return stop("E-More retained components than TCNDR");
        column[copied++] = vec[static_cast<std::size_t>(c)];
      }
      // Catches the opposite case, a vector that yielded fewer values than tcndr.
      tsteqi(copied, tcndr, "E 1 110", errmes);
      if (errmes.is_error()) return;

      if (cumulative) {
        if (!ha) {
          if (!name_record(slnun, "CUMS", errmes)) return;
          if (!work_records::write_header(tag, slnun, {tcndr}, errmes)) return;
          // The pair 0, 0 stands where a stored solution has 0 and its number.
          if (!work_records::write_header(tag, slnun, {0, 0}, errmes)) return;
          work_records::write_vector(slnun, tcndr, std::span<const float>(column, static_cast<std::size_t>(std::max(tcndr, 1))), tcndr, mmr, errmes);
          if (errmes.is_error()) return;
          kr_output::kr_to_out("t", 0, "\\\\n (Final cumulative solution written to Solution file.)");
        }
        // The cumulative solution has no list data. For header arrays its values are written after
        // this loop, with the group.
        continue;
      }

      // d. The list data.
      list_data ld;
      if (n <= nsubto) {
        if (!sbtop) return stop("E - Subtotal unit not open");
        if (!sbt_rewound) {
          fio::rewind(sbtun);
          sbt_rewound = true;
        }
        // The reads follow the record order of the subtotal file: number, description, list
        // length, component counts, list. Each count read back is compared with the expected one
        // before the data is used.
        std::vector<std::int32_t> head;
        if (!work_records::read_header(tag, sbtun, 1, head, errmes)) return;
        tsteqi(head[0], counted, "E 2 450", errmes);
        if (errmes.is_error()) return;
        if (!work_records::read_text(tag, sbtun, desc_width, ld.desc, errmes)) return;
        if (!work_records::read_header(tag, sbtun, 1, head, errmes)) return;
        const std::int32_t tsubli = head[0];
        std::vector<std::int32_t> cvc(static_cast<std::size_t>(std::max(numcvc, 1)), 0);
        std::string tf(4, ' ');
        std::int32_t nread = 0;
        r1i1bd(sbtun, std::max(numcvc, 1), "NUMCVC", cvc, 1, nread, fill, tf, errmes);
        if (errmes.is_error()) return;
        tsteqi(nread, numcvc, "E 2 460", errmes);
        if (errmes.is_error()) return;
        // Allocated at least mmlist long for the read, then cut to the tsubli entries that belong
        // to this subtotal.
        ld.list.assign(static_cast<std::size_t>(std::max({tsubli, m5.mmlist, 1})), 0);
        r1i1bd(sbtun, static_cast<std::int32_t>(ld.list.size()), "MMLIST", ld.list, 1, nread, fill, tf, errmes);
        if (errmes.is_error()) return;
        tsteqi(nread, tsubli, "E 2 470", errmes);
        if (errmes.is_error()) return;
        ld.list.resize(static_cast<std::size_t>(std::max(tsubli, 0)));
        spread(cvc, ld.comp);
      } else {
        const std::int32_t k = ssl == 'a' ? n - nsubto : step.nmstsl();
        // A multi-step solution has no stored description, so one is made from its number of
        // steps, such as "Results from the 4-step solution".
        ld.desc = "Results from the " + number(step.mstsl()[static_cast<std::size_t>(k - 1)]) + "-step solution";
        const auto shl = step.shlst();
        const auto nshl = static_cast<std::size_t>(std::max(step.tshlst(), 0));
        // The shock list and shock counts of the step serve as list data here, cut to the entries
        // in use.
        ld.list.assign(shl.begin(), shl.begin() + std::min<std::size_t>(shl.size(), nshl));
        std::vector<std::int32_t> cvc(shcomp.begin(), shcomp.begin() + std::min<std::size_t>(shcomp.size(), static_cast<std::size_t>(std::max(numcvc, 0))));
        spread(cvc, ld.comp);
      }
      // The descriptions are later joined without separators, so each must be exactly desc_width
      // long.
      ld.desc = fixed_text::pad(ld.desc, desc_width);

      if (ha) {
        std::copy(ld.comp.begin(), ld.comp.begin() + numbvc,
                  comp_cols.begin() + static_cast<std::ptrdiff_t>(g) * std::max(numbvc, 1));
        descs[static_cast<std::size_t>(counted - 1)] = ld.desc;
        // Lists of a group are joined end to end; list_counts keeps the lengths needed to split
        // them again.
        group_list.insert(group_list.end(), ld.list.begin(), ld.list.end());
        list_counts[static_cast<std::size_t>(counted - 1)] = static_cast<std::int32_t>(ld.list.size());
      } else {
        // The opening records come once, ahead of the first stored solution, and are absent when
        // nothing is stored.
        if (counted == 1) {
          if (!name_record(slnun, "STLS", errmes)) return;
          if (!work_records::write_header(tag, slnun, {nsub}, errmes)) return;
          if (!work_records::write_header(tag, slnun, {tcndr}, errmes)) return;
        }
        if (!work_records::write_header(tag, slnun, {0, counted}, errmes)) return;
        if (!work_records::write_text(tag, slnun, ld.desc, desc_width, errmes)) return;
        wr1i1b(slnun, std::max(numbvc, 1), ld.comp, 1, numbvc, mmr, fill, errmes);
        if (errmes.is_error()) return;
        // An empty list is passed as a one-element array with a written count of 0, so the array
        // length is never zero.
        const std::vector<std::int32_t> one(1, 0);
        const auto& lst = ld.list.empty() ? one : ld.list;
        wr1i1b(slnun, static_cast<std::int32_t>(lst.size()), lst, 1, static_cast<std::int32_t>(ld.list.size()), mmr,
               fill, errmes);
        if (errmes.is_error()) return;
        work_records::write_vector(slnun, tcndr, std::span<const float>(column, static_cast<std::size_t>(std::max(tcndr, 1))), tcndr, mmr, errmes);
        if (errmes.is_error()) return;
        kr_output::kr_to_out("t", 0, "\\\\n Subtotal " + number(counted) + " written to Solution file.");
      }
    }

    // The group is complete.
    if (ha) {
      // With nothing stored, the first pass is already the cumulative one, hence the second
      // condition.
      if (s == 1 && nsub > 0) {
        const std::vector<std::int32_t> ns1a{per_group};
        putiv(slnun, "NS1A", ns1a, 1, 1, 1, 1,
              long70("Number of subtotals in all dddS arrays (may be fewer in the last one)"), errmes);
        if (errmes.is_error()) return;
        const std::vector<std::int32_t> stls{nsub, tcndr};
        putiv(slnun, "STLS", stls, 2, 1, 2, 1,
              long70("Number of subtotals and total number of cum-retained endog components"), errmes);
        if (errmes.is_error()) return;
      }
      if (!cumulative_group) {
        ++group_no;
        // Group 1 gives the names 001C, 001L and 001S.
        const std::string nnn = three_digits(group_no);
        const std::string text = group_text(s, s + size - 1);
        putim(slnun, nnn + "C", comp_cols, std::max(numbvc, 1), size, numbvc, size, long70("COMP arrays " + text),
              errmes);
        if (errmes.is_error()) return;
        const std::vector<std::int32_t> one(1, 0);
        const auto& gl = group_list.empty() ? one : group_list;
        putiv(slnun, nnn + "L", gl, static_cast<std::int32_t>(gl.size()), 1,
              static_cast<std::int32_t>(group_list.size()), 1, long70("LIST arrays " + text), errmes);
        if (errmes.is_error()) return;
        putrm(slnun, nnn + "S", values, std::max(tcndr, 1), size, tcndr, size,
              long70("Results " + std::string(fixed_text::trim_right(text)) + " (cum-retained endog comps only)"),
              errmes);
        if (errmes.is_error()) return;
        kr_output::kr_to_out("t", 0, "\\\\n Subtotal " + number(s + size - 1) + " written to Solution file.");
      } else {
        putrm(slnun, "CUMS", values, std::max(tcndr, 1), 1, tcndr, 1,
              long70("Cumulative solution (cum-retained endogenous components only)"), errmes);
        if (errmes.is_error()) return;
        kr_output::kr_to_out("t", 0, "\\\\n (Final cumulative solution written to Solution file.)");
      }
    }
    s += size;
  }

  // 7. The descriptions and list counts.
  if (ha && nsub > 0) {
    // The joined text is a table of nsub rows of desc_width characters.
    std::string all;
    for (const auto& d : descs) all += d;
    putcv(slnun, "STDS", all, static_cast<std::int32_t>(desc_width), nsub, 1, nsub, static_cast<std::int32_t>(desc_width),
          long70("Subtotal Descriptions"), errmes);
    if (errmes.is_error()) return;
    // With one stored solution, the length of its own list array already gives the count.
    if (nsub > 1)
      putiv(slnun, "STNL", list_counts, nsub, 1, nsub, 1, long70("Number in LIST arrays for all subtotals"), errmes);
  }
}

}  // namespace simulation_results
