// Module qgdebg: the debug options. Each option turns on diagnostic output or
// an alternative strategy; they are set by the Command-file statement
// "debug options = ... ;" and by the command line, and tested by name: the
// table below names every option the program tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qgdebg {

inline constexpr std::int32_t mmdebg = 400;  // number of debug options

struct qgdebg_state {
  // Option n (1 to mmdebg) is debg[n - 1]: 0 off, 1 on (any non-zero value is on).
  std::array<std::int32_t, mmdebg> debg{};
};

qgdebg_state& vars();

// A debug option by its number in "debug options = ... ;".
struct option {
  std::int32_t number;
  // Its entry in debg.
  constexpr std::size_t index() const { return static_cast<std::size_t>(number - 1); }
};

// The value of an option's entry (0 off); a number outside 1..mmdebg is 0.
inline std::int32_t value(option o) {
  return o.number >= 1 && o.number <= mmdebg ? vars().debg[o.index()] : 0;
}
// True when the option is on; a number outside 1..mmdebg is off.
inline bool is_on(option o) { return value(o) != 0; }
// Sets an option's entry (the program turns a few options on or off itself).
inline void set(option o, std::int32_t v = 1) { vars().debg[o.index()] = v; }

// The options the program tests.
inline constexpr option each_step_results{1};  // the results of each step in the Solution and Accuracy files
inline constexpr option lu_block_report{2};  // the report of the blocks of the LU decomposition
inline constexpr option pivot_reuse_messages{3};  // messages (and times) of the reuse of pivots
inline constexpr option keep_intermediate_updates{6};  // keep the intermediate updated data files
inline constexpr option refinement_condition{7};  // the condition estimate of each iterative refinement
inline constexpr option ma28_growth{8};  // the growth estimate of MA28A and MA28B
inline constexpr option equations_file_fate{9};  // its value: 0 keep a new Equations file, above 0 delete it
inline constexpr option residual_details{10};  // residuals of the solve and of each refinement iteration
inline constexpr option guard_percent_updates{11};  // guard percentage-change updates against negative values
inline constexpr option rhs_not_from_coefficients{12};  // the right-hand side never formed from the coefficients
inline constexpr option all_actions_every_pass{14};  // every read, formula and write on every pass
// Set once entries of the LHS were omitted by hand; MA50BG then notes its
// factor-storage estimate every 50th column.
inline constexpr option lhs_entries_omitted{20};
inline constexpr option trace_solve{24};  // trace of the solves
inline constexpr option no_aux_date_check{26};  // no check of the Auxiliary files' dates
inline constexpr option ma50b_changed_pivots{27};  // MA50BG notes a recommended pivot taken in another row
inline constexpr option accuracy_warnings_small_values{29};  // refinement accuracy warnings for small values too
inline constexpr option go_on_after_internal_error{30};  // the fatal stop after an internal error suppressed
inline constexpr option pretend_ma48b_job2_fails{31};  // MA48B with JOB=2 pretends to fail
inline constexpr option list_lhs_entries{32};  // the first LHS entries listed
inline constexpr option pretend_ma48b_reuse_fails{33};  // MA48B reusing the JOB=1 pivots pretends to fail
inline constexpr option keep_factor_pattern{34};  // the factor pattern kept behind the entries on reuse
inline constexpr option new_entries_by_hand{35};  // which new entries to use asked at the terminal
inline constexpr option enlarge_store_on_reuse{36};  // the LU store enlarged instead of a new LU on reuse
inline constexpr option pretend_pivot_reuse_fails{38};  // the reuse of pivots in MA48B pretends to fail
inline constexpr option omit_lhs_entries_by_hand{39};  // LHS entries to omit asked at the terminal
inline constexpr option all_refinement_warnings{42};  // every warning of the iterative refinement
inline constexpr option shock_split_by_powers{43};  // percentage shocks split into equal powers over the steps
inline constexpr option coefficient_accuracy_details{44};  // accuracy details of each updated coefficient
inline constexpr option arithmetic_error_details{45};  // more about an arithmetic error in an expression
inline constexpr option pretend_singular_lhs{46};  // the LHS pretends to be singular
inline constexpr option pivot_strategy_messages{47};  // the strategy of the reuse of pivots reported
inline constexpr option mark_column_store{48};  // the column store of the pivots marked before use
inline constexpr option ma48_print_level_3{49};  // MA48 prints at level 3
inline constexpr option ma48_print_level_4{50};  // MA48 prints at level 4
inline constexpr option no_pivot_work_file{53};  // no pivot work file written or read
inline constexpr option check_restored_lhs{54};  // the LHS checked after it is restored
inline constexpr option faster_length_growth{55};  // subinterval lengths grow faster under automatic accuracy
inline constexpr option submatrix_times{64};  // times of the submatrices
inline constexpr option small_first_lu_store{71};  // a small first LU store, so that it grows
inline constexpr option list_scaling_factors{72};  // the row and column scaling factors listed
inline constexpr option scaling_ranges{73};  // the ranges of the scaling factors
inline constexpr option mc19_scaling{74};  // the LHS scaled by MC19 (no right-hand side kept)
inline constexpr option no_accuracy_file_backup{75};  // no backup of the Extrapolation Accuracy file
inline constexpr option range_check_details{76};  // details of the range checks
inline constexpr option refine_inside_solve{77};  // iterative refinement inside the MA48 solve (job 4)
inline constexpr option table_capacities{81};  // the capacities of the model tables
inline constexpr option component_accuracy{84};  // the figures of each component's extrapolation
inline constexpr option list_pivot_modification{90};  // the modification of the pivots listed
inline constexpr option permuted_column_order{92};  // new entries taken in permuted column order
inline constexpr option list_modified_coefficients{93};  // the coefficients after a modification of the pivots
inline constexpr option check_column_permutation{94};  // the new column order checked to be a permutation
inline constexpr option memory_reports{95};  // memory reports
inline constexpr option memory_estimates{96};  // memory estimates
inline constexpr option keep_zero_shocks{97};  // zero shocks kept
inline constexpr option no_new_position_check{98};  // no check of all new positions
inline constexpr option older_reuse_strategy_a{100};  // with option 148: the older strategy of the reuse of pivots
inline constexpr option transparent_lu_file{101};  // the LU file opened transparent (not available)
inline constexpr option diagonal_blocks_report{102};  // the diagonal blocks of the LU decomposition
inline constexpr option pivot_modification_time{104};  // the time of the modification of the pivots
inline constexpr option smaller_lhs_store{106};  // the LHS store without room for the rows
inline constexpr option lu_store_growth_messages{107};  // messages when the LU store must grow
inline constexpr option modify_pivots_by_entry{108};  // pivots modified entry by entry
inline constexpr option ma50_stops_on_full_store{109};  // MA50 stops when the store is too small
inline constexpr option diagonal_block_counts{110};  // the counts of the diagonal blocks
inline constexpr option trace_ma50a_calls{112};  // each call of MA50AX
inline constexpr option compression_times{113};  // times of the compressions
inline constexpr option trace_ma50b_calls{114};  // each call of MA50BG
inline constexpr option no_ma48a_compressions{115};  // no compressions in MA48AG
inline constexpr option linear_solution_at_end{116};  // the accumulated linear solution (LINA) on the Solution file
inline constexpr option block_times{117};  // the time of each block
inline constexpr option poison_new_lu_store{119};  // a reallocated LU store filled with markers
inline constexpr option no_lhs_position_enlarging{120};  // the LHS positions not enlarged for the reuse of pivots
inline constexpr option no_ma50a_compression{121};  // the next compression of MA50A suppressed
inline constexpr option trace_ma50a_pivots{122};  // each pivot of MA50AG
inline constexpr option solution_store_messages{123};  // messages of the multi-step solutions store
inline constexpr option keep_work_files{124};  // the work files and the servants' work directories kept
inline constexpr option lhs_copy_in_memory{125};  // a copy of the LHS kept in memory
inline constexpr option slowest_blocks{127};  // the slowest blocks reported
inline constexpr option no_store_retry{128};  // no retry with a larger LU store
inline constexpr option force_lu_reallocation{129};  // a new LU store forced when the LU file is read
inline constexpr option path_method{130};  // the path method offered
inline constexpr option compare_first_solutions{131};  // the first two solutions compared
inline constexpr option cp_columns_after_step{131};  // complementarities: the columns after each approximate step
inline constexpr option cp_columns_after_approx_run{132};  // complementarities: the columns after the approximate run
inline constexpr option cp_cumulative_against_subtotal{133};  // complementarities: cumulative against subtotal 1
inline constexpr option no_last_compression_try{134};  // no compressed retry after the last try failed
inline constexpr option pause_before_lu_calls{135};  // a pause before the LU calls
inline constexpr option pause_around_ma50a{136};  // a pause before and after MA50AG
inline constexpr option largest_block_report{137};  // the largest block of the LU
inline constexpr option no_automatic_compression{138};  // MA48A compression never switched on
inline constexpr option shock_check_details{139};  // each component of the check of the shocks
inline constexpr option full_pivoting_threshold{140};  // the MA48 pivot threshold 1
inline constexpr option list_subset_mappings{141};  // the subset mappings listed on the first pass
inline constexpr option servant_pauses{142};  // servant and master pause at their stretches
inline constexpr option servant_exit_codes{143};  // the exit codes of the servants
inline constexpr option servants_one_calculation_down{145};  // each servant does the calculation before its own
inline constexpr option new_entry_trace{147};  // new entries of the reuse of pivots traced
inline constexpr option older_reuse_strategy_b{148};  // with option 100: the older strategy of the reuse of pivots
inline constexpr option add_submatrix_for_new_entry{149};  // the whole submatrix added for a new entry
inline constexpr option check_diagonal_entries{150};  // the diagonal entries checked
inline constexpr option pivot_modification_checks{151};  // checks during the modification of the pivots
inline constexpr option stop_on_new_diagonal_entry{152};  // a new entry on the permuted diagonal stops the run
inline constexpr option new_diagonal_entries{153};  // the new entries in the diagonal blocks
inline constexpr option ma48a_job3{154};  // MA48A with JOB=3
inline constexpr option restart_lu_always{160};  // the LU always restarted
inline constexpr option extra_accurate_pass{161};  // an extra pass for accuracy
inline constexpr option accuracy_file_every_subtotal{164};  // the Extrapolation Accuracy file for every subtotal
inline constexpr option table_size_details{165};  // details of the table sizes
inline constexpr option list_singular_lhs{166};  // the LHS listed when it is singular
inline constexpr option keep_initial_values_file{167};  // the file of updated initial values kept
inline constexpr option echo_all_shocks{168};  // every shock echoed
inline constexpr option allow_untriangular_blocks{169};  // blocks that are no longer triangular accepted
inline constexpr option list_column_pointers{170};  // the column pointers listed
inline constexpr option accuracy_each_subinterval{171};  // accuracy tested after each subinterval
inline constexpr option results_in_pairs{172};  // the results written in groups of at least two
inline constexpr option temporary_update_messages{174};  // messages on the temporary update files
inline constexpr option list_action_flags{176};  // the action flags listed
inline constexpr option test_lu_alternatives{177};  // the alternatives of the LU tried and timed
inline constexpr option reallocation_times{178};  // times of the reallocations
inline constexpr option servant_windows_shown{179};  // servants started in a window of their own
inline constexpr option ma48a_job2_on_reuse{180};  // MA48A with JOB=2 on the reuse of pivots
inline constexpr option cpinfo_by_point{181};  // the CPINFO items of a complementarity grouped by point
inline constexpr option cp_fixed_step_lengths{182};  // the approximate run without variable step lengths
inline constexpr option cp_no_step_margin{183};  // a redone step cut exactly at its earliest state change
inline constexpr option lu_file_binary{184};  // the LU file in the older binary layout
inline constexpr option duplicate_scan_probes{185};  // the probe count of each duplicate scan
inline constexpr option cp_exact_states{186};  // only exact complementarity states count as accurate
inline constexpr option cp_accept_redone_step{187};  // a redone approximate-run step always accepted
inline constexpr option cp_step_length_report{188};  // the length of each redone approximate-run step
inline constexpr option cp_short_steps_stand{189};  // approximate-run steps up to 1.0E-4 never redone
inline constexpr option cp_no_minimum_shortening{190};  // a redone step may be cut below the minimum factor
inline constexpr option no_low_accuracy_warning{191};  // no warning of low accuracy
inline constexpr option shock_check_largest{192};  // the largest error of the check of the shocks
inline constexpr option cp_wider_step_margin{192};  // a wider margin past the earliest state change of a step
inline constexpr option accuracy_file_with_shocked{193};  // shocked components in the Extrapolation Accuracy file
inline constexpr option plain_extrapolation{194};  // the extrapolated value whatever the convergence code
inline constexpr option extrapolate_codes_17_18{195};  // the extrapolated value for convergence codes 17 and 18
inline constexpr option extrapolate_codes_11_16{196};  // the extrapolated value for convergence codes 11 and 16
inline constexpr option shock_check_full_report{197};  // the full report of the check of the shocks
inline constexpr option strict_shock_check{198};  // the check of the shocks to seven figures
inline constexpr option shock_overwrite_messages{199};  // messages when a shock value overwrites a result
inline constexpr option temporary_copy_messages{201};  // messages on the deleted temporary copies
inline constexpr option servant_command_lines{202};  // the command lines that start the servants
inline constexpr option no_servant_job_done_files{204};  // the master does not use the servants' job-done files
inline constexpr option servant_start_times{205};  // the times around the start of each servant
inline constexpr option list_rhs{206};  // the right-hand side listed
inline constexpr option pivot_threshold_half{207};  // the MA48 pivot threshold 0.5
inline constexpr option small_set_expression_stacks{211};  // the set-expression stacks start small
inline constexpr option refuse_keyword_coefficient{222};  // a shock statement's keyword coefficient refused
inline constexpr option insist_on_gragg{223};  // Gragg's method kept for a shock that does not suit it
inline constexpr option updated_data_copy{224};  // a copy (".upd2") of each updated Header Array file
inline constexpr option residual_classes{226};  // the largest residual ratio of each class
inline constexpr option refinement_three_passes{228};  // the iterative refinement in three passes
inline constexpr option refinement_all_iterations{229};  // the iterative refinement runs all its iterations
inline constexpr option refinement_by_absolute_residual{231};  // refinement judged by the absolute residuals
inline constexpr option label_text_tables{232};  // the label rows of text tables
inline constexpr option no_element_texts{233};  // no element texts in the written headers
inline constexpr option skip_unallocated_coefficients{234};  // coefficients that are not allocated skipped
inline constexpr option data_job_minimum_memory{236};  // a data job in minimum memory
inline constexpr option time_stamps{240};  // the date and time at the start of each stretch
inline constexpr option read_write_times{242};  // the time of each read, write and display
inline constexpr option keep_subset_chain{243};  // the chain method kept for subsets known through declared subsets
inline constexpr option dump_coefficients_each_step{248};  // all coefficient values dumped at each step
inline constexpr option subset_name_cross_check{249};  // the name method of subsets cross-checked by linear search
inline constexpr option shock_cross_check{257};  // shocks cross-checked
inline constexpr option check_hash_by_search{258};  // every hashed set operation cross-checked by linear search
inline constexpr option check_rhs_entries{259};  // the entries of the right-hand side checked
inline constexpr option stop_before_passes{260};  // the run stops before its passes

}  // namespace qgdebg
