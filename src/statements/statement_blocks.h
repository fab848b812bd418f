// Statement blocks of the reads-and-formulas part and the frame of their
// statement routines.
//
// A statement block is a table of rows in model order. run_block walks it:
// statements the library carries out (READ, WRITE, DISPLAY, SET, SUBSET) go
// to the library by statement number, unconditionally; a compiled statement
// (formula, set-size formula, set formula, assertion) is skipped when its
// action flag doig is "n" or when it is restricted to the first or the
// preliminary pass and neither is running; otherwise it is echoed (flag "y"
// and echoing on), bracketed by the memory checks qgchmembefig and
// qgchmemaftig, and its routine is called. A zero-divide default statement
// compiled into the block sets the zero-by-zero default.
//
// Every statement routine opens a statement_frame and runs its body through
// frame.run(). The frame pushes the routine's call-stack label, fills the
// action record, checks the floating-point flags before the body, skips the
// body on the flag "n", keeps the counts of zero divisions and the first
// arithmetic error in locals during the loops, and after the body reports the
// zero divisions, the arithmetic error and the floating-point problems, tests
// a failed assertion, and pops the label on every way out.
//
// Statements sits below the values and diagnostics groups, so the library
// services it needs are reached through the hook table below, which those
// groups fill when the program is loaded (see base/base_hooks.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/base_hooks.h"
#include "base/krrun.h"
#include "base/termination.h"
#include "statements/guarded_arithmetic.h"
#include "tables/krcm.h"

namespace statement_blocks {

// ---- Library services reached by hook.
struct table {
  // The library statements, by statement number (value routines).
  // Filled by values/values_hooks.cpp.
  void (*qgdorwd)(std::int32_t ig, termination::status_ref) = nullptr;
  // Filled by values/values_hooks.cpp.
  void (*qgst)(std::string_view caller, std::int32_t ig, bool sertab, termination::status_ref) = nullptr;
  // Filled by values/values_hooks.cpp.
  void (*qgniss)(std::int32_t ig, termination::status_ref) = nullptr;
  // A TRANSFER statement; doud: transfers to updated files are carried out
  // on this pass (result files).
  // Filled by results/results_hooks.cpp.
  void (*qgtrhd)(std::string_view caller, std::int32_t ig, bool doud, termination::status_ref) = nullptr;
  // The evaluation of a set expression (value routines), for the SET
  // statements of the Command file: caller "qb", the set, the element scratch
  // unit, the statement's place for the messages.
  // Filled by values/values_hooks.cpp.
  void (*qgstexp)(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
                  std::int32_t infun, bool extras, std::int32_t rdlno, std::int32_t sttok, std::int32_t cmdnum,
                  const krcm::cmf_store& cm, bool& doneok, krrun::field_ref errortype, std::int32_t& setsize,
                  std::int32_t& neweltstart, termination::status_ref errmes) = nullptr;
  // The memory-check bracket of a compiled statement (value routines).
  // Filled by values/values_hooks.cpp.
  void (*qgchmembefig)(std::int32_t ig, termination::status_ref) = nullptr;
  // Filled by values/values_hooks.cpp.
  void (*qgchmemaftig)(std::int32_t ig, termination::status_ref) = nullptr;
  // Enlarges the subset map to at least minsiz entries, keeping its contents
  // (value routines).
  // Filled by values/values_hooks.cpp.
  void (*qgincpi8)(std::int64_t minsiz, termination::status_ref) = nullptr;
  // The action record of the arithmetic-error report: its action part, and
  // its error part for the first arithmetic error of an action (diagnostics).
  // Filled by diagnostics/frame_hooks.cpp.
  void (*record_action)(std::string_view action, std::string_view action2, std::int32_t igno,
                        std::string_view igtp, std::int32_t actno1, std::int32_t actno2) = nullptr;
  // Filled by diagnostics/frame_hooks.cpp.
  void (*record_division_error)(std::int32_t divno, float rval1, float rval2,
                                std::span<const std::string_view> names, std::span<const std::int32_t> values,
                                std::span<const std::int32_t> setnos) = nullptr;
  // The error part for a logarithm of an argument not above zero, in place
  // of any record made before (diagnostics).
  // Filled by diagnostics/frame_hooks.cpp.
  void (*record_log_error)(std::int32_t logno, float rval1, std::span<const std::string_view> names,
                           std::span<const std::int32_t> values, std::span<const std::int32_t> setnos) = nullptr;
  // Reports of the routine (diagnostics): zero divisions and CPU time. The
  // arithmetic-error report is start-up's entry qgier.
  // Filled by diagnostics/frame_hooks.cpp.
  void (*qbedz)(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view kind,
                termination::status_ref) = nullptr;
  // Filled by diagnostics/frame_hooks.cpp.
  void (*qgicpu1act)(std::string_view kind, double& start, termination::status_ref) = nullptr;
  // Filled by diagnostics/frame_hooks.cpp.
  void (*qgcpu1act)(std::string_view kind, double start, std::int32_t ig, std::int32_t n,
                    termination::status_ref) = nullptr;
  // Assertions (diagnostics): one failing position (positions and set
  // numbers of its indices) and the summary after the statement.
  // Filled by diagnostics/frame_hooks.cpp.
  void (*qgasf1)(bool& assok, std::int32_t nind, std::string_view label, std::span<const std::int32_t> positions,
                 std::span<const std::int32_t> setnos, termination::status_ref) = nullptr;
  // Filled by diagnostics/frame_hooks.cpp.
  void (*qgasf2)(std::string_view caller, std::string_view label, bool& assok, termination::status_ref) = nullptr;
};
// The one table of the program (registrations, not run state).
table& hooks();
using base_hooks::call;

// ---- What a statement routine is.

// Kind of a compiled statement.
enum class statement_kind { formula, set_formula, assertion };

// Most quantifiers of a statement recorded for an arithmetic error.
inline constexpr int max_quantifiers = 10;

// The fixed facts of one compiled statement.
struct statement_info {
  statement_kind kind = statement_kind::formula;
  std::int32_t ig = 0;          // statement number
  std::int32_t routine_no = 0;  // 5 for s00005
  std::int32_t qvt_line = 0;    // line in the model description file
  std::string_view name;        // coefficient or set name (blank for an assertion)
  bool gated = false;           // done only on a first or preliminary pass
  bool has_division = false;    // the statement divides (zero-division report)
  // The quantifiers in the statement's order (first = innermost loop):
  // index names and set numbers, for the error record.
  std::span<const std::string_view> index_names;
  std::span<const std::int32_t> index_sets;
  std::string_view assertion_label = " ";  // an assertion's label (" " when none)
  // A statement without a line in the model description file names its
  // origin here, in place of "at line N in the QVT file" (the coefficients
  // condensation introduced: "introduced during condensation").
  std::string_view second_text;
};

// Arguments every statement routine receives besides its arrays. A block's
// walk passes the facts of the row's statement, so that a routine whose
// frame takes them from here has them written once, in its row.
struct routine_args {
  std::int32_t axtun = 0;  // unit of the Auxiliary Table file
  char flag = ' ';         // action flag doig(IG)
  termination::status_ref status;
  const statement_info* info = nullptr;  // the statement of the row called
};

// ---- Blocks.

// The values of the block parameters that blocks and routines read.
struct block_context {
  std::int32_t axtun = 0;
  bool sertab = false;
  bool fstpas = false;
  termination::status_ref status;
  bool doud = false;  // transfers to updated files are carried out on this pass
};

// A zero-divide default statement is compiled into the block: it sets the
// zero-by-zero default zdzval to its value, except on post-sim passes 2 and
// 3, with no flag, echo or memory check.
// A TRANSFER statement is handed to the result files with the pass's doud.
enum class row_kind { read_write_display, set, subset, transfer, compiled, zero_divide_default };

struct block_row {
  row_kind kind = row_kind::compiled;
  std::int32_t ig = 0;
  // Compiled statements only: the statement's facts, written in its row,
  // and its routine.
  statement_info info{};
  void (*routine)(const routine_args&) = nullptr;
  // Zero-divide default statements only: the value.
  float value = 0.0F;
};

// Walks a block's rows in order (see the top of this file).
void run_block(std::span<const block_row> rows, const block_context& ctx);

// Echo text of a compiled statement.
std::string echo_text(const statement_info& info);
// Call-stack label (32 characters), action text and line text (the second
// action text: the statement's line, or its second_text).
std::string call_label(const statement_info& info);
std::string action_text(const statement_info& info);
std::string line_text(const statement_info& info);

// ---- The frame of a statement routine.
class statement_frame : public guarded_arithmetic::operations {
 public:
  // Steps before the body: CPU start, call-stack label, action record and the
  // floating-point check "before calculating".
  statement_frame(const statement_info& info, const routine_args& args);
  // Never ends the run: run() pops the call-stack label; a frame left
  // without run() takes its label off quietly. When the run ends by the stop
  // exception the stack is left as it was.
  ~statement_frame();
  statement_frame(const statement_frame&) = delete;
  statement_frame& operator=(const statement_frame&) = delete;

  // Runs the body unless the flag is "n", then the steps after it: the
  // zero-division counts, the CPU time, the arithmetic-error report, the
  // floating-point check "while calculating" and a failed assertion's
  // summary. body takes the frame. Pops the call-stack label at the end,
  // also when the flag skipped the body; a label that is not on top (the
  // body pushed without popping) ends the run there.
  template <typename Body>
  void run(Body&& body) {
    if (args_.flag != 'n') {
      body(*this);
      finish();
    }
    leave();
  }

  // The zero rule of a division (guarded_arithmetic.h): zero by zero takes
  // the default and a nonzero over zero is error 4, or with no default every
  // division by zero is error 2.
  using zero_rule = guarded_arithmetic::zero_rule;

  // A division of the statement's family: the positions of the active
  // indices in the order the error record lists them (the first quantifier
  // first), the zero rule, and the division's number in its statement. The
  // first error is written to the action record after the loops.
  double divide(double num, double den, std::initializer_list<std::int32_t> positions,
                zero_rule rule = zero_rule::zero_default, std::int32_t divno = 1) {
    return operations::divide(num, den, divno, positions, rule);
  }

  // A natural logarithm: an argument not above zero, a NaN included, is
  // arithmetic error 32, recorded at once in place of any division recorded
  // before and reported at once by qgier. Should the report return, the
  // logarithm is taken as it stands and the routine goes on; a later such
  // argument of the same run is not recorded again.
  double loge(double x, std::initializer_list<std::int32_t> positions) {
    return operations::loge(x, 1, positions, guarded_arithmetic::log_rule::nan_fails);
  }

  // Set-size formula: the size of set n counted, as a single-precision value.
  static float count_set(std::int32_t n);
  // Set formula: opens the region of subset s (linking the new set to set n)
  // at the end of the subset map when sets are being built on this pass
  // (the preliminary pass or, passed in, the second post-sim pass).
  void open_set_formula_region(std::int32_t s, std::int32_t n, bool postsimpass2);
  // Assertion: records one failing position (positions of the quantifiers).
  void assertion_fails(std::initializer_list<std::int32_t> positions);

 private:
  void finish();
  void leave();
  void loge_failed(double x, std::int32_t logno, std::initializer_list<std::int32_t> positions) override;

  const statement_info& info_;
  routine_args args_;
  std::string label_;
  std::string line_;
  bool timing_ = false;
  double start_ = 0.0;
  int uncaught_ = 0;
  bool left_ = false;
  std::int32_t nndz_ = 0;
  bool assok_ = true;
  float ndzval_ = 0.0F;
};

}  // namespace statement_blocks
