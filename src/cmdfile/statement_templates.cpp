// The table of statement templates, in the order their first words are tried,
// and the list of them that the Command-file check reads against
// (input_options).

#include "cmdfile/statement_templates.h"

namespace statement_templates {

namespace {

// Room for the list that input_options builds, which takes one entry for each element of the
// table. The rows below are numbered up to 122, so 140 leaves 18 entries to spare. Whoever adds
// templates must raise template_count with them and keep this figure at or above it.
constexpr std::int32_t list_capacity = 140;

// Row 99 has no keyword: its first word is "=".
constexpr std::array<std::string_view, template_count> rows = {
    "equations file = * ;",  // 1
    "solution file = * ;",  // 2
    "exogenous ... ;",  // 3
    "endogenous ... ;",  // 4
    "rest exogenous|endogenous ;",  // 5
    "use environment|lu|equations|slc|bcv file * ;",  // 6
    "take closure from environment|lu|solution file * ;",  // 7
    "modify closure from environment|lu|solution file * ;",  // 8
    "swap ... ;",  // 9
    "cumulatively-retained endogenous ... ;",  // 10
    "shock ... ;",  // 11
    "Harwell parameter = * ;",  // 12
    "save environment|LU file * ;",  // 13
    "verbal description = ... ;",  // 14
    "method = johansen|euler|midpoint|GRAGG|newton ;",  // 15
    "steps = ... ;",  // 16
    "SSL = NONE|all|last ;",  // 17
    "SUP = NONE|all|last ;",  // 18
    "display file|width|length|decimals = * ;",  // 19
    "extrapolation accuracy file = yes|NO ;",  // 20
    "file * = * ;",  // 21
    "updated file|terminal|formula ... ;",  // 22
    "intermediate file|extra * = * ;",  // 23
    "model = * ;",  // 24
    "version = * ;",  // 25
    "identifier = ... ;",  // 26
    "XAC-retained ... ;",  // 27
    "log file|only = * ;",  // 28
    "simulation = YES|no|analyse-closure|policy-closure-analyse ;",  // 29
    "CPU = yes|each-action|NO ;",  // 30
    "EAA = yes|NO ;",  // 31
    "NRP = yes|NO ;",  // 32
    "NEQ = yes|NO ;",  // 33
    "NDS = yes|NO ;",  // 34
    "NWR = yes|NO ;",  // 35
    "NUD = yes|NO ;",  // 36
    "NIR = yes|NO ;",  // 37
    "IZ1 = yes|NO ;",  // 38
    "KZ2 = yes|NO ;",  // 39
    "DWS = yes|NO ;",  // 40
    "RQF = * ;",  // 41
    "TWC = yes|NO ;",  // 42
    "NWE = yes|NO ;",  // 43
    "subintervals = * ;",  // 44
    "Auxiliary files = * ;",  // 45
    "BCV file = * ;",  // 46
    "NSC = yes|NO ;",  // 47
    "DPN = yes|NO ;",  // 48
    "D1C = yes|NO ;",  // 49
    "DOI = yes|NO ;",  // 50
    "NEL = yes|NO ;",  // 51
    "NSE = yes|NO ;",  // 52
    "M28 = yes|NO ;",  // 53
    "xwrite ... ;",  // 54
    "xdisplay ... ;",  // 55
    "xfile ... ;",  // 56
    "xset ... ;",  // 57
    "xsubset ... ;",  // 58
    "NAS = yes|NO ;",  // 59
    "NWT = yes|NO ;",  // 60
    "SUI = yes|NO ;",  // 61
    "automatic accuracy = yes|NO ;",  // 62
    "accuracy figures|percent|criterion = * ;",  // 63
    "minimum subinterval length|fails = * ;",  // 64
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",  // 65
    "scale equations = yes|NO ;",  // 66
    "statements to shock variable with none exogenous are ok = yes|NO ;",  // 67
    "debug options = ... ;",  // 68
    "levels results = YES|no ;",  // 69
    "closure information file = * ;",  // 70
    "SVI file = * ;",  // 71
    "start with * = * ;",  // 72
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",  // 73
    "ashock ... ;",  // 74
    "assertions = YES|no|warn ;",  // 75
    "subtotal ... ;",  // 76
    "slc file|system_coefficients = YES|no ;",  // 77
    "xtransfer ... ;",  // 78
    "tshock ... ;",  // 79
    "duplicate headers = DELETE|keep|warn|ignore ;",  // 80
    "randomize = YES|no ;",  // 81
    "set elements read style = QORVA|flexible ;",  // 82
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance = ... ;",  // 83
    "auto_shocks = YES|no ;",  // 84
    "CVL file|system_coefficients = * ;",  // 85
    "UDC file = * ;",  // 86
    "AVC file = * ;",  // 87
    "final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|tpercent_change ... ;",  // 88
    "structurally singular solve modified equations = yes|NO ;",  // 89
    "initialise|initialize coefficients = * ;",  // 90
    "share_memory ... ;",  // 91
    "KoramelLU = YES|no ;",  // 92
    "KRLUSearchDepth = * ;",  // 93
    "KRLUEpsColFilter = * ;",  // 94
    "KRLUTreatAsZero = * ;",  // 95
    "KRLUHarwellReuseU = * ;",  // 96
    "KRLUOptimize = * ;",  // 97
    "KRLUMaxColDense = * ;",  // 98
    " = YES|no ;",  // 99
    "Markowitz pivots in MA48 = yes|NO ;",  // 100
    "ma48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",  // 101
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",  // 102
    "report Newton errors|min_error = * ;",  // 103
    "xpostsim ... ;",  // 104
    "arithmetic problems = fatal|warn ;",  // 105
    "LU decompose transpose = yes|NO ;",  // 106
    "postsim = YES|no ;",  // 107
    "WHS = YES|no ;",  // 108
    "ESH = yes|NO ;",  // 109
    "servants = no|1|2 ;",  // 110
    "condensation information file = * ;",  // 111
    "submatrix nonzeros information file = * ;",  // 112
    "pivots ... ;",  // 113
    "base analyse-closure file = * ;",  // 114
    "WriteHAV2 = Never|Always|IfNeeded ;",  // 115
    "homogeneity check|simulation = real|nominal ;",  // 116
    "WriteHAV3 = Never|Always|IfNeeded ;",  // 117
    "data job min|low memory = YES|no ;",  // 118
    "threads = * ;",  // 119
    "tear-case = * ;",  // 120
    "mc66-blocks = * ;",  // 121
    "numerically singular continue = yes|NO ;",  // 122
};

}  // namespace

// Hands out the table itself, not a copy. The array and the literals its views point to have
// static storage, so the reference and the texts stay valid for the whole run. The rows come back
// as written above: the replacement of the method row that input_options can make is never seen
// here. Element k holds row k + 1, so the method statement, row 15, is element 14.
const std::array<std::string_view, template_count>& table() { return rows; }

// Builds the list in two steps: it first creates it with the fixed capacity under the name
// "input_options", then appends one text per table element. with_path_method affects the text of a
// single row; the number of entries and their order are the same either way. The table is constant
// and is not altered, so calls with different flags do not influence each other.
void input_options(kr_list_str::list_str& list, bool with_path_method) {
  kr_list_str::create_list_str(list, list_capacity, "input_options");
  // Goes by index because the row number is needed for the comparison below. Ascending order
  // matters, as it carries the order in which first words are tried over into the list. The bound
  // is the array's size, template_count, so a count larger than the number of texts given would
  // also append empty templates.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // method_row counts from 1 like the numbers beside the rows, hence i + 1: at i = 14 the
    // comparison is with 15. A row inserted or removed ahead of the method statement shifts its
    // number, and method_row must move with it, or method_with_path would displace some other
    // template.
    const std::string_view row = (i + 1 == method_row && with_path_method) ? method_with_path : rows[i];
    // Each pass appends exactly once, with no row skipped. Row 99, which starts with a blank
    // because it has no keyword, is passed on with that blank and keeps the later rows in step
    // with their numbers.
    kr_list_str::list_str_append(list, m_str::str(row));
  }
}

}  // namespace statement_templates
