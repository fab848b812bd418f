// CPU and elapsed time per action.
#include "diagnostics/action_times.h"

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/clocks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "textnum/numconv.h"

namespace {

using table_store::at;

// Times single actions, prints a line for each and later reports the longest ones. The start
// routine hands the clock reading to the caller, who passes it back to the end routine; that one
// subtracts, prints and stores the time in the tables of qbqgcom1. A negative statement number
// leads to report_longest instead, which ranks the stored times and builds its lines with the same
// text routines. The ranking marks a time as reported by negating it in the table, so reported
// times stay negative there until they are written again.
constexpr std::string_view tag_start = "QGICPU1Act";
constexpr std::string_view tag_end = "QGCPU1Act";
constexpr std::string_view tag_string = "QGCPU1ActString";
constexpr std::size_t actstring_width = 256;
// Has to hold the longest text that qgcpu1actcpustring sets: "less than 0.0001" takes 16
// characters, a row of asterisks 14.
constexpr std::size_t cpustring_width = 20;

bool known_kind(std::string_view acttp) {
  return acttp == "fm" || acttp == "sm" || acttp == "bs" || acttp == "ud";
}

bool check_kind(std::string_view tag, std::string_view acttp, termination::status_ref errmes) {
  if (known_kind(acttp)) return true;
  termination::status_stop(tag, "E-Unexpected ACTTP: " + std::string(acttp), termination::prog_err_id, errmes);
  return false;
}

// More than one thread for the kind: the wall clock is read instead of the
// processor clock.
bool uses_wall_clock(std::string_view acttp) {
  const auto& r = qgrun1::vars();
  // An unlisted kind or a count of 1 or less keeps the processor clock. The start reading, the end
  // reading and the printed label each ask this function, so the thread counts must not change
  // between the start and the end of an action, or two different clocks would be subtracted.
  std::int32_t threads = 1;
  if (acttp == "fm") threads = r.numthreadsforfm;
  if (acttp == "sm") threads = r.numthreadsforsm;
  if (acttp == "bs") threads = r.numthreadsforbs;
  if (acttp == "ud") threads = r.numthreadsforud;
  return threads > 1;
}

double read_clock(std::string_view acttp, termination::status_ref errmes) {
  if (uses_wall_clock(acttp)) return krwalltime();
  double t = 0.0;
  krcpud(t, errmes);
  return t;
}

// A name without trailing blanks; an all-blank name counts as one blank.
std::string name_of(std::string_view name) {
  const std::string_view t = fixed_text::trim_right(name);
  return t.empty() ? std::string(" ") : std::string(t);
}

// Element k of a 1-based table, or nullptr when k lies outside it.
template <typename T>
const T* entry(const table_store::alloc_array<T>& a, std::int64_t k) {
  if (!a || k < 1 || k > static_cast<std::int64_t>(a->size())) return nullptr;
  return &at(a, k);
}
template <typename T>
T* entry(table_store::alloc_array<T>& a, std::int64_t k) {
  if (!a || k < 1 || k > static_cast<std::int64_t>(a->size())) return nullptr;
  return &at(a, k);
}

// The statement's number within its kind, 0 for a number outside the table.
std::int32_t kind_number(std::int32_t igno) {
  const std::int32_t* p = entry(qbqgcom1::vars().igtbn, igno);
  return p ? *p : 0;
}

std::string digits_of(std::int32_t n, termination::status_ref errmes) {
  std::string field(20, ' ');
  std::int32_t len = 0;
  krpitc(n, field, len, errmes);
  // A negative length from krpitc counts as 0 and gives an empty text, since a cast to size_t
  // would turn it into a huge one.
  return field.substr(0, static_cast<std::size_t>(len > 0 ? len : 0));
}

// One line of an action's time.
void print_line(std::string_view acttp, std::string_view cpustring, std::string_view actstring) {
  kr_output::kr_to_out("t", 0, std::string(uses_wall_clock(acttp) ? " [Elapsed " : " [CPU "),
                       std::string(fixed_text::trim_right(cpustring)), std::string(" sec. "),
                       std::string(fixed_text::trim_right(actstring)), std::string(".]"));
}

// Keeps a submatrix time among the ten longest.
bool keep_submatrix(std::int32_t vcno, std::int32_t eqno, float time, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  // While the table still has free entries the smallest time is 0, so zero and negative times are
  // not kept. Written with a negation so that a NaN is turned away as well. Returning true means
  // no error, not that the time was stored.
  if (!(time > q.minsmtopcputime)) return true;
  const qbqgcom1::tpsmcpuinfo rec{vcno, eqno, time};
  if (q.minsmtopcpupos == 0) {
    if (q.minsmtopcputime != 0.0f) {
      termination::status_stop(tag_end, "E-Expect MinSMTopCPUTime zero", termination::prog_err_id, errmes);
      return false;
    }
    q.smtopcpuinfo[0] = rec;
    // The first time goes to entry 1 and position 2 becomes the next to fill; the smallest time
    // stays 0.
    q.minsmtopcpupos = 2;
    return true;
  }
  q.smtopcpuinfo[static_cast<std::size_t>(q.minsmtopcpupos - 1)] = rec;
  // Finds the entry to overwrite next. Unused entries must hold 0 for this to fill the table in
  // order: after times 5 and 3 the scan goes from 5 to 3 to the 0 in entry 3, so position 3 is
  // next. Once all entries are in use, the position is that of the shortest kept time, which a
  // longer one replaces.
  float smallest = q.smtopcpuinfo[0].cputime;
  std::int32_t pos = 1;
  for (std::int32_t k = 2; k <= qbqgcom1::numsmcpuinfo; ++k) {
    const float t = q.smtopcpuinfo[static_cast<std::size_t>(k - 1)].cputime;
    if (t < smallest) {
      smallest = t;
      pos = k;
    }
  }
  q.minsmtopcputime = smallest;
  q.minsmtopcpupos = pos;
  return true;
}

// The report of the longest times of one kind.
void report_longest(std::string_view acttp, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  // Statement numbers of the formulas and of the equations.
  std::vector<std::int32_t> fmign(static_cast<std::size_t>(std::max(q.mmnfm, 0)), 0);
  // The times are stored by formula or equation number, but qgcpu1actstring wants a statement
  // number, so these tables turn the one into the other. A number without a statement stays 0.
  // Updates need no table, because their position already is the coefficient number that the text
  // routine takes.
  std::vector<std::int32_t> eqignx(static_cast<std::size_t>(std::max(q.mmneq, 0)), 0);
  const std::string_view wanted = acttp == "fm" ? "fm" : "eq";
  auto& table = acttp == "fm" ? fmign : eqignx;
  if (acttp != "ud") {
    for (std::int32_t j = 1; j <= q.numig; ++j) {
      if (at(q.igtp, j).trimmed() != wanted) continue;
      const std::int32_t n = at(q.igtbn, j);
      if (n >= 1 && n <= static_cast<std::int32_t>(table.size())) table[static_cast<std::size_t>(n - 1)] = j;
    }
  }
  const auto statement_of = [](const std::vector<std::int32_t>& t, std::int32_t n) {
    return n >= 1 && n <= static_cast<std::int32_t>(t.size()) ? t[static_cast<std::size_t>(n - 1)] : 0;
  };

  // The candidates: pointers to the stored times, by position.
  std::vector<float*> candidates;
  const auto add_all = [&](table_store::alloc_array<float>& a, std::int32_t count) {
    // entry gives nullptr for a table that is not allocated or too short. The null is still
    // pushed, so that candidate k keeps standing for formula, variable or coefficient k; the scan
    // below skips it.
    for (std::int32_t k = 1; k <= count; ++k) candidates.push_back(entry(a, k));
  };
  if (acttp == "fm") add_all(q.fmcputime, q.numfm);
  if (acttp == "sm") {
    for (auto& rec : q.smtopcpuinfo) candidates.push_back(&rec.cputime);
  }
  if (acttp == "bs") add_all(q.vcbscputime, q.numvc);
  if (acttp == "ud") add_all(q.csudcputime, q.numcs);

  std::array<std::int32_t, 10> reportint{};
  std::array<float, 10> reportcputime{};
  std::int32_t numtoreport = 0;
  // Each scan picks the largest time left. With >= the later of two equal times wins: times 2, 5,
  // 5 are reported as positions 3, 2, 1.
  for (int scan = 0; scan < 10; ++scan) {
    float best = 0.0f;
    std::int32_t pos = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (candidates[k] != nullptr && *candidates[k] >= best) {
        best = *candidates[k];
        pos = static_cast<std::int32_t>(k + 1);
      }
    }
    // A best of 0 means that no positive time is left. Negating the picked time keeps later scans
    // from choosing it again, which is why the positive value is copied to reportcputime first.
    if (best > 0.0f && pos > 0) {
      reportint[static_cast<std::size_t>(numtoreport)] = pos;
      reportcputime[static_cast<std::size_t>(numtoreport)] = best;
      ++numtoreport;
      *candidates[static_cast<std::size_t>(pos - 1)] = -best;
    }
  }
  if (numtoreport == 0) return;

  std::string_view what = " Formula CPU times follow.";
  if (acttp == "sm") what = " Submatrix CPU times follow.";
  if (acttp == "bs") what = " Backsolve CPU times follow.";
  if (acttp == "ud") what = " Update CPU times follow.";
  kr_output::kr_to_out("t", 0, std::string("\\\\nLongest "), std::to_string(numtoreport), std::string(what));
  for (std::int32_t k = 0; k < numtoreport; ++k) {
    const std::int32_t pos = reportint[static_cast<std::size_t>(k)];
    std::string cpustring(cpustring_width, ' ');
    qgcpu1actcpustring(reportcputime[static_cast<std::size_t>(k)], cpustring, errmes);
    std::string actstring(actstring_width, ' ');
    if (acttp == "fm") {
      qgcpu1actstring("fm", statement_of(fmign, pos), " ", actstring, errmes);
    } else if (acttp == "sm") {
      // For submatrices pos is an entry of the table of longest times, not a variable or equation
      // number; both of those come from the record.
      const auto& rec = q.smtopcpuinfo[static_cast<std::size_t>(pos - 1)];
      const auto* name = entry(q.vcnam, rec.vcno);
      qgcpu1actstring("sm", statement_of(eqignx, rec.eqno), name ? name->view() : " ", actstring, errmes);
    } else if (acttp == "bs") {
      const auto* eq = entry(q.vcbseq, pos);
      const auto* name = entry(q.vcnam, pos);
      qgcpu1actstring("bs", statement_of(eqignx, eq ? *eq : 0), name ? name->view() : " ", actstring, errmes);
    } else {
      qgcpu1actstring("ud", pos, " ", actstring, errmes);
    }
    print_line(acttp, cpustring, actstring);
  }
  kr_output::kr_to_out("t", 0, std::string("End of report of longest "), std::to_string(numtoreport),
                       std::string(" CPU times.\\\\n"));
}

}  // namespace

void qgicpu1act(std::string_view acttp, double& startcpuvalue, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_start);
  if (!check_kind(tag_start, acttp, errmes)) return;
  startcpuvalue = read_clock(acttp, errmes);
}

void qgcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               termination::status_ref errmes) {
  kr_callinfo::guard g(tag_end);
  if (!check_kind(tag_end, acttp, errmes)) return;
  if (igno == 0) return;
  if (igno < 0) {
    report_longest(acttp, errmes);
    return;
  }
  auto& q = qbqgcom1::vars();
  // Read before any text is built or any table is touched, so that this work does not count as
  // part of the action's time.
  const double end = read_clock(acttp, errmes);
  // The difference is taken in double and narrowed afterwards. Near 1000000 neighbouring floats
  // are 0.0625 apart, so narrowing the readings first would lose a time of 0.03 seconds.
  const auto time = static_cast<float>(end - startcpuvalue);
  std::string cpustring(cpustring_width, ' ');
  qgcpu1actcpustring(time, cpustring, errmes);
  std::string actstring(actstring_width, ' ');
  const std::int32_t tbn = kind_number(igno);
  const auto* varname = entry(q.vcnam, vcno);
  const std::string_view vname = varname ? varname->view() : std::string_view(" ");
  if (acttp == "fm") {
    if (tbn > 0) {
      if (float* slot = entry(q.fmcputime, tbn)) *slot = time;
    }
    qgcpu1actstring("fm", igno, " ", actstring, errmes);
  } else if (acttp == "sm") {
    qgcpu1actstring("sm", igno, vname, actstring, errmes);
    // An error here returns before print_line, so the action's line is not printed.
    if (!keep_submatrix(vcno, tbn, time, errmes)) return;
  } else if (acttp == "bs") {
    qgcpu1actstring("bs", igno, vname, actstring, errmes);
    if (float* slot = entry(q.vcbscputime, vcno)) *slot = time;
  } else {
    // Goes from the statement to its update number and from there to the updated coefficient,
    // under which the time is kept. If either step falls outside its table, csno is 0: no time is
    // stored, and the line is printed with a blank name.
    const std::int32_t* cs = entry(q.udlscn, tbn);
    const std::int32_t csno = cs ? *cs : 0;
    if (float* slot = entry(q.csudcputime, csno)) *slot = time;
    qgcpu1actstring("ud", csno, " ", actstring, errmes);
  }
  print_line(acttp, cpustring, actstring);
}

void qgcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname,
                     krrun::field_ref actstring, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_string);
  const auto& q = qbqgcom1::vars();
  const auto line = [&] {
    const std::int32_t* l = entry(q.iglno, igno);
    return digits_of(l ? *l : 0, errmes);
  };
  if (acttp == "fm") {
    const std::int32_t f = kind_number(igno);
    const std::int32_t* lhs = entry(q.fmlscn, f);
    // Without a coefficient on the left-hand side the formula can be named by its line number
    // only.
    if (lhs != nullptr && *lhs > 0) {
      const auto* name = entry(q.csnam, *lhs);
      const std::string cs = name_of(name ? name->view() : std::string_view());
      const char* tpp = entry(q.fmtp, f);
      const char tp = tpp ? *tpp : ' ';
      // A formula type other than 'u' or 'e' leaves actstring as the caller passed it, which is
      // blank for the callers here.
      if (tp == 'u') actstring.set("Formula for \"" + cs + "\" at line number " + line());
      if (tp == 'e') actstring.set("Formula for \"" + cs + "\" (introduced in condensation)");
    } else {
      actstring.set("Formula at line number " + line());
    }
  } else if (acttp == "sm" || acttp == "bs") {
    const auto* eq = entry(q.eqnam, kind_number(igno));
    actstring.set(std::string(acttp == "sm" ? "Submat. Var \"" : "Bsolve. Var \"") + name_of(varname) + "\" eq \"" +
                  name_of(eq ? eq->view() : std::string_view()) + "\"");
  } else if (acttp == "ud") {
    const auto* name = entry(q.csnam, igno);
    actstring.set("Update of Coefficient \"" + name_of(name ? name->view() : std::string_view()) + "\"");
  }
}

void qgcpu1actcpustring(float cpuseconds, krrun::field_ref cpustring, termination::status_ref /*errmes*/) {
  if (cpuseconds == 0.0f) {
    cpustring.set("zero");
    return;
  }
  // Example: 0.00004 is not zero but rounds to "0.0000" in F14.4, so it becomes "less than
  // 0.0001", while 0.00006 is shown as "0.0001". If the formatting gives no value, 14 asterisks
  // stand in for the number.
  const std::string formatted = ffmt::format_real(cpuseconds, "F14.4").value_or(std::string(14, '*'));
  const std::string_view text = fixed_text::trim_left(formatted);
  cpustring.set(text == "0.0000" ? std::string_view("less than 0.0001") : text);
}
