#!/bin/bash
# Auxiliary files that contradict themselves, or whose counts and numbers do
# not fit, end the run as user errors (exit status 1) that name the Table
# file, never as internal errors and never after sizing anything from them: a
# name twice in a set, a subset name its big set lacks, counts the main
# program reads from the Table file beyond the file or disagreeing with the
# headers they size, and numbers of other tables' rows outside those tables.
source "$(dirname "$0")/lib/common.bash"
# Under the sanitizers the address space and the peak memory are theirs.
if [ -n "${ASAN_OPTIONS:-}" ] || ldd "$trov" 2>/dev/null | grep -q libasan; then
  echo "skipped under the sanitizers"
  exit 77
fi
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$tests/models/tiny/sim.cmf" "$work/" && cd "$work" || exit 1
# The runs do not simulate (-nosim): the Auxiliary files are checked all the same.

# The program under an address-space limit of 200 MB, one thread each for
# OpenMP and OpenBLAS; the peak resident memory in kB goes to $work/peak
# where /usr/bin/time is.
limited() {
  if [ -x /usr/bin/time ]; then
    (ulimit -v 200000 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/time -o "$work/peak" -f %M "$@")
  else
    rm -f "$work/peak"
    (ulimit -v 200000 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$@")
  fi
}
# changed CODE: the model's Auxiliary files with its description m changed by Python code.
changed() {
  python3 - "$tests/models/tiny/tiny.json" "$1" > variant.json <<'PY' || exit 1
import json, sys
m = json.load(open(sys.argv[1]))
exec(sys.argv[2])
json.dump(m, sys.stdout)
PY
  "$writer" variant.json trov </dev/null >/dev/null || exit 1
}

# ---- a Table file that contradicts itself, or whose counts and numbers do not fit ------
# Each case: the change, the end of the report's first line, its second line
# and the final status. Nothing is sized from a count that does not fit.
while IFS='|' read -r change head line status; do
  changed "$change"
  out="$(limited ./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$change: exit status $rc"$'\n'"$out"
  has "$out" "  %% The Auxiliary Table file \"$work/trov.axt\" $head" "$change"
  has "$out" "$line" "$change"
  has "$out" "($status)" "$change"
  lacks "$out" "internal program error" "$change"
  if [ -f "$work/peak" ]; then
    peak="$(tail -n 1 "$work/peak")"
    [ "$peak" -lt 40000 ] || fail "$change: peak memory $peak kB"
  fi
done <<'CASES'
m["sets"][0]["elements"] = ["food", "mfg", "Food"]|is damaged:|   set "COM" holds the element "food" twice (elements 1 and 3).|E-Duplicate element "food" in set COM
m["sets"][2]["elements"] = ["food", "oil"]|is damaged:|   set "TRAD" is a subset of set "COM", yet holds the element "oil" that "COM" lacks.|E-Element "oil" of subset TRAD not in set COM
m["subsets"][0]["ssltsn"] = 9|is damaged:|   header "SSLS" holds 9 at entry 1, where a set number from 1 to 3 belongs.|E-Damaged Auxiliary Table file at SSLS
m["statements"][4]["igtbn"] = 7|is damaged:|   header "IGTN" gives the "rd" statement 5 the number 7, outside 1 to 3.|E-Damaged Auxiliary Table file at IGTN
m["statements"][5]["rdfln"] = 5|is damaged:|   header "RDFN" holds 5 at entry 2, where a logical file number from 0 to 2 (or -1) belongs.|E-Damaged Auxiliary Table file at RDFN
m["nomf"] = 2000000000|is damaged:|   header "NOMF" gives the count 2000000000, more than the |E-Damaged Auxiliary Table file at NOMF
m["nomf"] = -3|is damaged:|   header "NOMF" gives the count -3, below 0.|E-Damaged Auxiliary Table file at NOMF
m["numud"] = 100000000|is damaged:|   header "PGCN" gives the count 100000000, more than the |E-Damaged Auxiliary Table file at PGCN
m["tpcr"] = 4|does not agree with its counts:|   header "CSRT" holds |E-Auxiliary files disagree at CSRT: TPCR=4
m["updates"][0]["udncvi"] = 3|does not agree with its counts:|   header "UDCV" holds 0 entries where UDNC gives 3.|E-Auxiliary files disagree at UDCV: UDNC=3
m["updates"][0]["udncvi"] = -4|is damaged:|   header "UDNC" gives the count -4, below 0.|E-Damaged Auxiliary Table file at UDNC
CASES
exit 0
