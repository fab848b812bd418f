// The routine call stack: entering and leaving routines with the trace lines of
// --trace=<level>, the printed stack, and the times per routine that
// print_time_summary reports as TIMING INFORMATION and writes to
// test.callgraph.

#include "base/kr_callinfo.h"

#include <time.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/m_dict.h"
#include "base/m_list.h"
#include "base/process_args.h"
#include "base/run_signals.h"
#include "base/run_state.h"
#include "base/sorting.h"
#include "base/stop.h"
#include "base/support_info.h"
#include "fileio/fio.h"

namespace kr_callinfo {
namespace {

// Keeps the stack of entered routines and, for entries whose level is within info_limit, the
// processor time spent per pair of callee and caller. A push records the name and, when timed, a
// start time on two parallel lists; the matching pop takes both off, books the time in pair_stats
// and moves the caller's start forward so that nested time is not counted as its own.
// print_time_summary then adds the pairs up per routine for the table and the profile file. All of
// it shares cinfo, and init_callinfo has to create the containers before timed entries are pushed.
constexpr std::int32_t max_stack = 1000;
constexpr int profile_unit = 2354;
constexpr std::string_view profile_file = "test.callgraph";

struct callinfo {
  // Maps a trimmed name to its number, counted from 1; id_to_name_list is filled in step with it,
  // so a number is also the position of its name there.
  kr_dict_str_int::dict_str_int routine_id_dict;
  kr_list_str::list_str id_to_name_list;
  std::array<fixed_text::text<32>, max_stack> stack_name;
  // Identity of the name text of each entry: its location and length.
  std::array<const char*, max_stack> stack_addr{};
  std::array<std::size_t, max_stack> stack_len{};
  std::int32_t stack_ptr = 0;
  // Key {callee, caller}; value {calls, exclusive ms, inclusive ms, largest exclusive ms of one
  // call}.
  kr_dict_ivec_ivec::dict_ivec_ivec pair_stats;
  // Start times of the timed entries only, so this list can be shorter than the name stack.
  kr_list_int::list_int timestack;
  // The same starts, each moved forward by the time its timed callees took: now minus this value
  // is the entry's exclusive time.
  kr_list_int::list_int ex_timestack;
  bool trace = false;
  std::int32_t tr_mx_depth = 0;
  // A fraction of the total time, not seconds: routines at or below it are left out of the table.
  float time_limit = 0.0f;
  // Highest level that is timed. The level defaults to 1, so with the initial 0 ordinary entries
  // are only kept on the name stack.
  std::int32_t info_limit = 0;
};

callinfo cinfo;
// The constant exists so that the reset is registered during static initialization; the reset puts
// an empty callinfo back.
const bool g_reg = run_state::add_reset([] { cinfo = callinfo{}; });

// Processor time of the process in milliseconds, rounded to the nearest.
std::int32_t cpu_millis() {
  // This clock counts processor time, so time spent waiting or sleeping does not show in the
  // figures.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  const double seconds = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  return static_cast<std::int32_t>(std::lround(seconds * 1000.0));
}

std::string fixed3(double value, std::string_view descriptor) {
  return ffmt::format_real(value, descriptor).value_or(std::string());
}

std::string text_of(std::int64_t value) { return std::string(fixed_text::trim(ffmt::list_directed(value))); }

// Number of a routine name, 0 when it has none yet.
std::int32_t number_of(std::string_view trimmed) {
  // Numbers start at 1, which leaves 0 free to mean "no number"; the check of is_created lets
  // names be looked up before init_callinfo has run.
  if (!cinfo.routine_id_dict.is_created() || trimmed.empty()) return 0;
  return kr_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, m_str::str(trimmed), 0);
}

// The nearest entry at or below `from` whose name has a number; 0 when none.
std::int32_t caller_number(std::int32_t from) {
  // Goes from the top down past names without a number. With A timed and B above it never timed, a
  // routine pushed on B gets A as its caller.
  for (std::int32_t i = from; i >= 1; --i) {
    const std::int32_t n = number_of(cinfo.stack_name[static_cast<std::size_t>(i - 1)].trimmed());
    if (n > 0) return n;
  }
  return 0;
}

[[noreturn]] void stack_abort(std::string_view what, std::string_view last_label,
                              std::string_view this_label, std::string_view rname) {
  const std::string stars(60, '*');
  // An empty stack has no last name; 32 blanks stand in its place, the width of a stored name.
  std::string top = cinfo.stack_ptr > 0
                        ? cinfo.stack_name[static_cast<std::size_t>(cinfo.stack_ptr - 1)].str()
                        : std::string(32, ' ');
  std::string msg = stars + "\\\\n" + std::string(what) + "\\\\n" + std::string(last_label) + top +
                    "\\\\n" + std::string(this_label) + std::string(rname) + "\\\\nABORT NOW\\\\n" +
                    stars + "\\\\n";
  kr_output::kr_to_out_1("t", 0, msg);
  print_callstack();
  kr_output::kr_to_out_1("t", 0,
                         " Please contact " + std::string(support_info::support_email) +
                             " for help with this error");
  termination::end_process(1);
}

void write_profile_line(const std::string& line) { kr_output::kr_to_out_1("f", profile_unit, line); }

}  // namespace

// The trace argument is ignored: tracing is switched on only by a --trace word of the command
// line, while mx_dep limits how deep trace lines go.
void init_callinfo(float time_limit, bool /*trace*/, std::int32_t mx_dep) {
  cinfo.routine_id_dict = kr_dict_str_int::create_dict(50, "routine_to_id");
  // Sizes 2 and 4 are those of the {callee, caller} key and of the four figures kept for it.
  cinfo.pair_stats = kr_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
  cinfo.id_to_name_list = kr_list_str::create_list_str(50, "id_to_name");
  cinfo.timestack = kr_list_int::create_list_int(50, "timestack");
  cinfo.ex_timestack = kr_list_int::create_list_int(50, "ex_timestack");
  cinfo.trace = false;
  cinfo.info_limit = 0;
  cinfo.stack_ptr = 0;
  cinfo.time_limit = time_limit;
  cinfo.tr_mx_depth = mx_dep;

  for (int i = 1; i <= process_args::count(); ++i) {
    // Padding to 16 makes the fixed positions below valid for short words: a bare "--trace" has a
    // blank at index 7 and so stops with the message about the form.
    const std::string word = fixed_text::pad(process_args::word(i), 16);
    if (word.compare(0, 7, "--trace") != 0) continue;
    cinfo.trace = true;
    if (word[7] != '=') termination::immediate_stop("cmd has to be --trace=info_level");
    // The level: the next eight characters, blanks ignored, read as an integer.
    std::string digits;
    for (char c : std::string_view(word).substr(8, 8)) {
      if (c != ' ') digits += c;
    }
    // At most nine characters, so the value always fits 32 bits; a sign is accepted only in front
    // and with a digit after it.
    bool ok = !digits.empty() && digits.size() <= 9;
    for (std::size_t k = 0; ok && k < digits.size(); ++k) {
      const char c = digits[k];
      ok = (c >= '0' && c <= '9') || (k == 0 && digits.size() > 1 && (c == '+' || c == '-'));
    }
    if (!ok) {
      termination::immediate_stop("cmd has to be --trace=info_level (bad level in '" +
                                  std::string(fixed_text::trim_right(word)) + "')");
    }
    // The loop goes on after a match, so the last of several --trace words sets the level.
    cinfo.info_limit = static_cast<std::int32_t>(std::stol(digits));
  }
}

void callinfo_push(std::string_view rname, std::optional<std::int32_t> info_level) {
  // A signal that ends the run ends it here, before the routine begins.
  if (run_signals::pending()) [[unlikely]] run_signals::stop(fixed_text::trim_right(rname));
  // Checked before anything is stored, because the arrays have exactly max_stack slots and slot is
  // the old depth.
  if (cinfo.stack_ptr >= max_stack) {
    stack_abort("ERROR:The callinfo stack is full (1000 entries):", "Last Push From: ",
                " Push From : ", rname);
  }
  const auto slot = static_cast<std::size_t>(cinfo.stack_ptr);
  ++cinfo.stack_ptr;
  cinfo.stack_name[slot] = rname;
  // The pointer is kept for comparison in on_top and never read through; printed names come from
  // the copy in stack_name.
  cinfo.stack_addr[slot] = rname.data();
  cinfo.stack_len[slot] = rname.size();

  // The name is already stacked here, so untimed routines still show in the printed call stack.
  // The pop must be given the same level as the push, or the time lists get out of step with the
  // entries.
  if (info_level.value_or(1) > cinfo.info_limit) return;

  const std::string_view name = fixed_text::trim_right(rname);
  const std::int32_t now = cpu_millis();
  // Both lists get the same reading; only the one in ex_timestack is moved later.
  kr_list_int::list_int_append(cinfo.timestack, now);
  kr_list_int::list_int_append(cinfo.ex_timestack, now);

  std::int32_t callee = number_of(name);
  if (callee == 0) {
    // The next free number is the count so far plus one, and the name is appended to
    // id_to_name_list in the same step to keep number and position equal.
    callee = kr_dict_str_int::dict_str_int_size(cinfo.routine_id_dict) + 1;
    kr_dict_str_int::dict_str_int_set(cinfo.routine_id_dict, m_str::str(name), callee);
    kr_list_str::list_str_append(cinfo.id_to_name_list, m_str::str(name));
  }
  // stack_ptr already counts the new entry, so the search starts one below it.
  std::int32_t caller = caller_number(cinfo.stack_ptr - 1);
  // A routine with no numbered caller is paired with itself, as {n, n}; pop_entry forms the key by
  // the same rule.
  if (caller == 0) caller = callee;
  const kr_dict_ivec_ivec::ivec key{callee, caller};
  // The pair is entered with zeros at the push, so a routine that has not yet returned appears in
  // the summary with 0 calls.
  if (!kr_dict_ivec_ivec::dict_ivec_ivec_haskey(cinfo.pair_stats, key)) {
    kr_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.pair_stats, key, {0, 0, 0, 0});
  }

  // Three ">" per level: a routine at depth 2 is traced with "2 >>>>>>" and its name.
  if (cinfo.trace && cinfo.stack_ptr <= cinfo.tr_mx_depth) {
    std::cout << ' ' << text_of(cinfo.stack_ptr) << ' '
              << std::string(3 * static_cast<std::size_t>(cinfo.stack_ptr), '>') << name << '\n';
  }
}

namespace {

// True when rname's entry (the same stored text) is on top of the stack.
bool on_top(std::string_view rname) {
  const std::int32_t depth = cinfo.stack_ptr;
  // Address and length are both compared: an equal text stored elsewhere does not match, nor does
  // a shorter view starting at the same address.
  return depth > 0 && cinfo.stack_addr[static_cast<std::size_t>(depth - 1)] == rname.data() &&
         cinfo.stack_len[static_cast<std::size_t>(depth - 1)] == rname.size();
}

// Takes the top entry, rname's, off the stack with its timing.
void pop_entry(std::string_view rname, std::optional<std::int32_t> info_level);

}  // namespace

void callinfo_pop(std::string_view rname, std::optional<std::int32_t> info_level) {
  if (!on_top(rname)) {
    stack_abort("ERROR:Something went wrong with the callinfo counting:", "Last Push From: ",
                " Pop From : ", rname);
  }
  pop_entry(rname, info_level);
}

bool callinfo_drop(std::string_view rname, std::optional<std::int32_t> info_level) noexcept {
  if (!on_top(rname)) return false;
  // The timing only when its stacks hold the entry's start (the lists stop
  // the run when popped empty); otherwise the entry alone goes.
  const bool timed = kr_list_int::list_int_size(cinfo.timestack) > 0 &&
                     kr_list_int::list_int_size(cinfo.ex_timestack) > 0 && cinfo.routine_id_dict.is_created() &&
                     cinfo.pair_stats.is_created();
  if (timed) {
    pop_entry(rname, info_level);
  } else {
    --cinfo.stack_ptr;
  }
  return true;
}

namespace {

void pop_entry(std::string_view rname, std::optional<std::int32_t> info_level) {
  // The depth before the decrement is kept for the trace line, so it matches the one the push
  // printed.
  const std::int32_t depth = cinfo.stack_ptr;
  // Lowered first, so that the caller search below starts at the caller and not at the routine
  // being left.
  --cinfo.stack_ptr;
  if (info_level.value_or(1) > cinfo.info_limit) return;

  const std::int32_t now = cpu_millis();
  const std::string_view name = fixed_text::trim_right(rname);
  const std::int32_t callee = number_of(name);
  const std::int32_t entry = kr_list_int::list_int_pop(cinfo.timestack);
  const std::int32_t ex_origin = kr_list_int::list_int_pop(cinfo.ex_timestack);

  std::int32_t caller = caller_number(cinfo.stack_ptr);
  if (caller != 0) {
    const std::int32_t n = kr_list_int::list_int_size(cinfo.ex_timestack);
    if (n > 0) {
      // Position n is the nearest timed entry still open. If A starts at 0 and calls B from 10 to
      // 40, A's start here becomes 30; when A ends at 100 its exclusive time is 70 and its
      // inclusive time 100.
      kr_list_int::list_int_set(cinfo.ex_timestack,
                                kr_list_int::list_int_get(cinfo.ex_timestack, n) + (now - entry), n);
    }
  } else {
    caller = callee;
  }

  const std::int32_t exclusive = now - ex_origin;
  const std::int32_t inclusive = now - entry;
  const kr_dict_ivec_ivec::ivec key{callee, caller};
  kr_dict_ivec_ivec::ivec stats = kr_dict_ivec_ivec::dict_ivec_ivec_get(cinfo.pair_stats, key, 0);
  stats[0] += 1;
  stats[1] += exclusive;
  stats[2] += inclusive;
  // A maximum over single calls, not a sum.
  if (exclusive > stats[3]) stats[3] = exclusive;
  kr_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.pair_stats, key, stats);

  if (cinfo.trace && depth <= cinfo.tr_mx_depth) {
    std::cout << ' ' << text_of(depth) << ' ' << std::string(3 * static_cast<std::size_t>(depth), '<')
              << name << " Time: " << fixed_text::trim(fixed3(inclusive / 1000.0, "F13.3")) << "/"
              << fixed_text::trim(fixed3(exclusive / 1000.0, "F13.3")) << '\n';
  }
}

}  // namespace

void print_callstack(std::optional<std::string_view> caller) {
  kr_output::kr_to_out_1("t", 0, "CALLSTACK INFORMATION:\\\\n");
  // From the outermost routine to the innermost.
  for (std::int32_t i = 1; i <= cinfo.stack_ptr; ++i) {
    kr_output::kr_to_out_1("t", 0, "\\\\t" + cinfo.stack_name[static_cast<std::size_t>(i - 1)].str());
  }
  const std::string_view top =
      cinfo.stack_ptr > 0 ? cinfo.stack_name[static_cast<std::size_t>(cinfo.stack_ptr - 1)].view()
                          : std::string_view();
  const std::string_view c = caller.value_or(std::string_view());
  // The caller gets a line of its own only when it is not already the top entry.
  if (!fixed_text::equal_padded(top, c)) {
    kr_output::kr_to_out_1("t", 0, "\\\\t" + std::string(fixed_text::trim_right(c)));
  }
}

std::int32_t stack_depth() { return cinfo.stack_ptr; }

void print_time_summary() {
  // Nothing was timed: neither the table nor the profile file is written.
  if (kr_dict_ivec_ivec::dict_ivec_ivec_size(cinfo.pair_stats) <= 0 ||
      kr_dict_str_int::dict_str_int_size(cinfo.routine_id_dict) <= 0) {
    return;
  }
  const auto pairs = kr_dict_ivec_ivec::dict_ivec_ivec_items(cinfo.pair_stats);
  const std::int32_t nroutines = kr_dict_str_int::dict_str_int_size(cinfo.routine_id_dict);
  // Per routine: calls, exclusive total, inclusive total, largest exclusive.
  std::vector<std::array<std::int64_t, 4>> per(static_cast<std::size_t>(nroutines) + 1,
                                               std::array<std::int64_t, 4>{0, 0, 0, 0});
  for (const auto& p : pairs) {
    std::cout << ffmt::list_directed(p.key[0]) << ffmt::list_directed(p.key[1]) << '\n';
    // Key 0 is the callee, so a routine called from several places gets the sum over its callers.
    // Slot 0 of per stays unused, since numbers start at 1.
    auto& r = per[static_cast<std::size_t>(p.key[0])];
    r[0] += p.val[0];
    r[1] += p.val[1];
    r[2] += p.val[2];
    if (p.val[3] > r[3]) r[3] = p.val[3];
  }

  // Routine numbers by inclusive total, largest first.
  std::vector<std::int64_t> keys(static_cast<std::size_t>(nroutines));
  std::vector<std::int32_t> order(static_cast<std::size_t>(nroutines));
  for (std::int32_t i = 1; i <= nroutines; ++i) keys[static_cast<std::size_t>(i - 1)] = per[static_cast<std::size_t>(i)][2];
  krqsorti8(nroutines, true, keys, order);

  const std::string eq30(30, '=');
  kr_output::kr_to_out_1("t", 0, "\\\\n\\\\n" + eq30 + "         TIMING INFORMATION         " + eq30);
  kr_output::kr_to_out_1("t", 0, std::string(96, '=') + "\\\\n");
  kr_output::kr_to_out_1(
      "t", 0,
      "        SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
  kr_output::kr_to_out_1("t", 0, std::string(96, '-'));

  double total = 0.0;
  // Exclusive times are added because nested time is taken out of them; inclusive sums would count
  // a callee's time again in its caller.
  for (std::int32_t i = 1; i <= nroutines; ++i) total += static_cast<double>(per[static_cast<std::size_t>(i)][1]) / 1000.0;

  for (std::int32_t k = 1; k <= nroutines; ++k) {
    // order holds routine numbers counted from 1, so an entry is used as the number without
    // adjustment.
    const std::int32_t id = order[static_cast<std::size_t>(k - 1)];
    const auto& r = per[static_cast<std::size_t>(id)];
    // Routines come by falling inclusive time, so the first one at or below the limit ends the
    // table. With a limit of 0.01 and a total of 50 s, that is the first with 0.5 s or less.
    const double inclusive = static_cast<double>(r[2]) / 1000.0;
    // With no measurable time at all every routine is listed.
    if (total > 0.0 && inclusive / total <= static_cast<double>(cinfo.time_limit)) break;
    const double exclusive = static_cast<double>(r[1]) / 1000.0;
    // Exclusive time per call; the check keeps a routine with no finished call from dividing by
    // zero.
    const double average = r[0] > 0 ? exclusive / static_cast<double>(r[0]) : 0.0;
    // The width of 31 and the 12 of the number columns match the heading printed above.
    std::string line = fixed_text::pad(kr_list_str::list_str_get(cinfo.id_to_name_list, id).view(), 31);
    line += "|" + ffmt::format_int(r[0], "I12").value_or(std::string(12, '*'));
    line += "|" + fixed3(inclusive, "F12.3");
    line += "|" + fixed3(exclusive, "F12.3");
    line += "|" + fixed3(average, "F12.3");
    line += "|" + fixed3(static_cast<double>(r[3]) / 1000.0, "F12.3");
    kr_output::kr_to_out_1("t", 0, line);
  }
  kr_output::kr_to_out_1("t", 0, "\\\\n\\\\n");

  // The call graph in the Callgrind profile format.
  fio::open_spec spec;
  spec.name = std::string(profile_file);
  // A profile left by an earlier run is overwritten.
  spec.status = fio::file_status::replace;
  spec.form = fio::file_form::formatted;
  // A failed open only drops the profile; the table has been printed by now.
  if (fio::open(profile_unit, spec) != 0) return;
  std::int64_t total_ms = 0;
  for (std::int32_t i = 1; i <= nroutines; ++i) total_ms += per[static_cast<std::size_t>(i)][1];
  write_profile_line("events:Walltime\\\\nsummary:" + text_of(total_ms));
  for (std::int32_t i = 1; i <= nroutines; ++i) {
    // The first "fn=(number) name" ties the name to the number, and later lines give the number
    // alone.
    write_profile_line("fn=(" + text_of(i) + ") " +
                       kr_list_str::list_str_get(cinfo.id_to_name_list, i).to_string());
    // The leading 1 is the source line the format asks for; the cost after it is the routine's own
    // time in milliseconds.
    write_profile_line("1 " + text_of(per[static_cast<std::size_t>(i)][1]));
  }
  for (const auto& p : pairs) {
    // Pairs of a routine with itself, outermost entries and direct recursion alike, give no call
    // line.
    if (p.key[0] == p.key[1]) continue;
    // Caller first, then callee: key {3, 1} with 5 calls and 120 ms gives "fn=(1)", "cfn=(3)",
    // "calls=5 1" and "1 120".
    write_profile_line("fn=(" + text_of(p.key[1]) + ")\\\\ncfn=(" + text_of(p.key[0]) + ")");
    write_profile_line("calls=" + text_of(p.val[0]) + " 1");
    // Inclusive time here, as the cost of a call covers what the callee called in turn.
    write_profile_line("1 " + text_of(p.val[2]));
  }
  fio::close(profile_unit);
}

// Only the containers go; the name stack, its depth and the limits keep their values.
void destroy_callinfo() {
  kr_dict_str_int::dict_str_int_destroy(cinfo.routine_id_dict);
  kr_dict_ivec_ivec::dict_ivec_ivec_destroy(cinfo.pair_stats);
  kr_list_str::list_str_destroy(cinfo.id_to_name_list);
  kr_list_int::list_int_destroy(cinfo.timestack);
  kr_list_int::list_int_destroy(cinfo.ex_timestack);
}

}  // namespace kr_callinfo
