#!/bin/bash
# Input without an end cannot exhaust memory: an endless or over-long line of
# the Command file, of the Stored-input file or of the terminal is refused
# with a message naming the bound, and the run ends as an error with its LOG
# finished; a Command file of millions of blank lines is read in memory in
# proportion to its size.
source "$(dirname "$0")/lib/common.bash"
start_up_program
# Memory is limited where the sanitizers do not need the address space.
# One thread each for OpenMP and OpenBLAS: under the limit their thread stacks
# cannot all be had, and a thread library that fails to start its threads
# ends the process in a way that can hang.
limited() {
  if ldd "$trov" 2>/dev/null | grep -q libasan; then "$@"; else
    (ulimit -v 1000000 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$@"); fi
}

# ---- the Command file /dev/zero: one endless line ----------------------------------
mkdir "$work/zero" && cd "$work/zero" || exit 1
out="$(limited "$trov" -cmf /dev/zero </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "/dev/zero Command file: exit status $rc"
has "$out" '  %% Line 1 of the Command file "/dev/zero" is longer than 4096 characters.' "/dev/zero Command file"
has "$out" " (E-Line too long)" "/dev/zero Command file"
# Its temporary LOG goes with it: the terminal has what the run said.
lacks "$out" "Output has also been written to log file" "/dev/zero Command file"
[ -z "$(files .)" ] || fail "/dev/zero Command file: files left: $(files .)"

# ---- a large Command file without a newline -------------------------------------
mkdir "$work/oneline" && cd "$work/oneline" || exit 1
head -c 20000000 /dev/zero | tr '\0' 'x' > big.cmf
out="$(limited "$trov" -cmf big.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "one-line Command file: exit status $rc"
has "$out" '  %% Line 1 of the Command file "big.cmf" is longer than 4096 characters.' "one-line Command file"

# ---- the Stored-input file /dev/zero, and endless terminal input --------------------
mkdir "$work/sti" && cd "$work/sti" || exit 1
out="$(limited "$trov" -sti /dev/zero </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "/dev/zero Stored-input file: exit status $rc"
has "$out" "  %% A line of the Stored-input file is longer than 4096 characters." "/dev/zero Stored-input file"
has "$out" " (E-Unexpected input in non-recovery mode)" "/dev/zero Stored-input file"
out="$(limited "$trov" </dev/zero)"; rc=$?
[ "$rc" -eq 1 ] || fail "/dev/zero terminal: exit status $rc"
has "$out" "  %% A line of the terminal input is longer than 4096 characters." "/dev/zero terminal"
has "$out" " (E-Repeated errors reading input)" "/dev/zero terminal"

# ---- two million blank lines after the example's statements --------------------------
# (512 bytes a line would need a gigabyte; the limit above allows less.)
# The run does not simulate: a simulation copies the Command file, blank lines
# and all, into its Solution file.
mkdir "$work/blank" && cd "$work/blank" && example_files || exit 1
echo "simulation = no ;" >> run.cmf
yes '' | head -n 2000000 >> run.cmf
out="$(limited "$trov" -cmf run.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "blank lines: exit status $rc"
has "$out" "  (Finished reading the command file.)" "blank lines"
has "$out" "  (The program has completed without error.)" "blank lines"
exit 0
