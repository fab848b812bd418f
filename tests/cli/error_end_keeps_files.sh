#!/bin/bash
# A run that ends with an error once files of it are complete keeps exactly
# those files, complete (those of the same run without the error, compared
# by lib/same_results.py, which reads each Header Array file back), names
# them in its last lines, removes its work files and still exits 1. On the
# tiny model and on trov (the example's base, mkdb seed 2):
# - accuracy too low: Euler steps of 1, 2 and 3 with large shocks (the tiny
#   model with a supply elasticity of food of -5, its price doubled; trov
#   with import tariffs cut by 60 per cent and 80 per cent more land): the
#   run says it "will continue to the end to complete all files, but will
#   then end with a fatal error", and the folder then holds what the same
#   run ending normally holds (debug option 191, which does not warn of low
#   accuracy: the reference): the Solution, SLC, Extrapolation Accuracy,
#   updated and summary or table files (and trov's LOG), and no work file
#   (.exs .swk .pwk .e2k .cdk .dwk), nor, in a run with servants, their
#   work folders;
# - an error of the post-sim part: its file (the tiny model's xfile, trov's
#   table) cannot be opened, a folder standing under its name by then (made
#   while the run was held half-way in a write to a full pipe,
#   lib/signal_midway.py). The Solution file stays (the reference: the same
#   run with the name free; the headers the run's normal end adds, which
#   its last lines name, aside), and so do the updated data and
#   Extrapolation Accuracy files, complete once the simulation is; the rest
#   of the run's files are undone, the SLC file among them, which the
#   post-sim part completes only at its end.
source "$(dirname "$0")/lib/common.bash"
same="$(cd "$(dirname "$0")" && pwd)/lib/same_results.py"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
# What the last lines say under the name of a Solution file kept after the simulation.
lacks="(Its results are complete; it lacks the headers that the end of a completed run adds, since this run"
lacks="$lacks stopped before that end: ACSV and ACSD, the accuracy summaries; LV61, LVOK, PLEV, LEVB and LEVA,"
lacks="$lacks the levels results.)"
# listing: the names in the folder, one line, sorted.
listing() { ls -A | LC_ALL=C sort | tr '\n' ' '; }
# only NAME...: the folder holds its inputs ($inputs) and the names given, no other.
only() {
  local want
  want="$(printf '%s\n' $inputs "$@" | LC_ALL=C sort | tr '\n' ' ')"
  [ "$(listing)" = "$want" ] || fail "$what: the folder holds $(listing)"$'\n'"  not $want"
}
# listed NAME...: the last lines name the files kept, those given and no other.
listed() {
  local got want
  got="$(sed -n '/^ *(These files of the run are complete and stay, though the run ends with an error:)$/,/^ *$/p' <<<"$out" |
    sed -n 's/^    \([^ (][^ ]*\)$/\1/p' | LC_ALL=C sort | tr '\n' ' ')"
  want="$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')"
  [ "$got" = "$want" ] || fail "$what: the last lines name as kept '$got', not '$want'"$'\n'"$(tail -30 <<<"$out")"
}
# run PROGRAM ARGS...: the run, exit status 1, its output in out.
run() {
  out="$("$@" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  has "$out" " (The program terminated with an error.)" "$what"
}
# reference FILE... -- PROGRAM ARGS...: the run to its end, which leaves
# exactly the FILEs beside the inputs; they are moved to $work/ref.
reference() {
  local files=()
  while [ "$1" != "--" ]; do files+=("$1"); shift; done
  shift
  out="$("$@" </dev/null 2>&1)" || fail "$what: the reference run failed"$'\n'"$(tail -30 <<<"$out")"
  only "${files[@]}"
  rm -rf "$work/ref" && mkdir "$work/ref" && mv "${files[@]}" "$work/ref/" || fail "$what: cannot move the reference"
}

# ---- the tiny model ------------------------------------------------------------------
mkdir "$work/tiny" && cd "$work/tiny" || exit 1
tiny_as_written -5
rm -f data.json
inputs="r.cmf tiny tiny.axs tiny.axt tiny.har"
# r_cmf STATEMENTS...: r.cmf, the run with the statements given (one a line) in front.
r_cmf() {
  tiny_cmf r "$(printf '%s\n' "$@")" "exogenous p ;
rest endogenous ;"
}

what="tiny, accuracy too low"
low=("method = euler ;" "steps = 1 2 3 ;" "extrapolation accuracy file = yes ;" 'shock p("food") = 100 ;')
kept=(r.sl4 r.slc r.xac r_upd.har r_summary.har)
r_cmf "debug options = 191 ;" "${low[@]}"
reference "${kept[@]}" -- ./tiny -cmf r.cmf
r_cmf "${low[@]}"
run ./tiny -cmf r.cmf
has_unfolded "$out" "will continue to the end to complete all files, but will then end with a fatal error." "$what"
only "${kept[@]}"
listed "${kept[@]}"
python3 "$same" "$tools/har_values" "$work/ref" . "${kept[@]}" || fail "$what: the files kept are not complete"
rm -f "${kept[@]}"

what="tiny, post-sim file named as a folder"
tiny_as_written
post=("method = euler ;" "steps = 1 2 3 ;" "extrapolation accuracy file = yes ;" 'shock p("food") = 10 ;'
      "xpostsim (begin) ;" 'xfile (new) post "post.har" ;'
      'xwrite (all,r,REG) PTOT(r) to file post header "XPT" ;' "xpostsim (end) ;")
r_cmf "${post[@]}"
reference r.sl4 r.slc r.xac post.har r_upd.har r_summary.har -- ./tiny -cmf r.cmf
# Held once the file of the post-sim part is made and named, before the
# simulation ends (at 16 KiB of its 23 KiB of output).
python3 "$midway" then 16384 "$work/out.txt" ./tiny -cmf r.cmf -- mkdir post.har >/dev/null; rc=$?
out="$(cat "$work/out.txt")"
[ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
has "$out" " (The program terminated with an error.)" "$what"
has "$out" " (Final cumulative solution written to Solution file.)" "$what"
has "$out" " ---> Starting the Post-sim Job" "$what"
has "$out" " (E-New file not opened)" "$what"
kept=(r.sl4 r.xac r_upd.har)
only "${kept[@]}" post.har
listed "${kept[@]}"
has_unfolded "$out" "r.sl4 $lacks" "$what"
python3 "$same" "$tools/har_values" "$work/ref" . --may-lack ACSD,ACSV,LEVA,LEVB,LV61,LVOK,PLEV "${kept[@]}" ||
  fail "$what: the files kept are not complete"
[ -z "$(ls -A post.har)" ] || fail "$what: the folder post.har changed"

# ---- trov ----------------------------------------------------------------------------
mkdir "$work/trov" && cd "$work/trov" || exit 1
trov_base
gragg="$tests/../examples/trov/gragg.cmf"
inputs="a.cmf data.har parm.har povd.har sets.har"

what="trov, accuracy too low"
# a_cmf [STATEMENT [EXAMPLE]]: a.cmf, the Gragg example (or EXAMPLE) as
# Euler 1-2-3 with the large shocks, the statement in front.
a_cmf() {
  { [ -n "${1:-}" ] && echo "$1"
    sed -e 's/^method = gragg ;/method = euler ;/' -e 's/^steps = 2 4 6 ;/steps = 1 2 3 ;/' \
        -e 's/^shock tm_i = uniform -5 ;/shock tm_i = uniform -60 ;/' \
        -e 's/^shock qo("land",REGIONS) = uniform 2 ;/shock qo("land",REGIONS) = uniform 80 ;/' \
        -e 's/gragg-results\.csv/a-results.csv/' "${2:-$gragg}"; } > a.cmf
  grep -q '^shock tm_i = uniform -60 ;' a.cmf && grep -q '^method = euler ;' a.cmf || fail "$what: the example changed"
}
kept=(a.sl4 a.slc a.xac a.upd a-parm.upd a-povd.upd a-results.csv)
a_cmf "debug options = 191 ;"
reference "${kept[@]}" a.log -- "$trov" -cmf a.cmf
a_cmf
run "$trov" -cmf a.cmf
has_unfolded "$out" "will continue to the end to complete all files, but will then end with a fatal error." "$what"
only "${kept[@]}" a.log
listed "${kept[@]}"
python3 "$same" "$tools/har_values" "$work/ref" . "${kept[@]}" || fail "$what: the files kept are not complete"
rm -f ./a*

# The same with two servants (examples/trov/gragg-servants.cmf, which
# writes no table): their work folders go with the master's work files.
what="trov, accuracy too low, servants"
a_cmf "" "$tests/../examples/trov/gragg-servants.cmf"
grep -q '^servants = 2 ;' a.cmf && ! grep -q 'results\.csv' a.cmf || fail "$what: the example changed"
kept=(a.sl4 a.slc a.xac a.upd a-parm.upd a-povd.upd)
run "$trov" -cmf a.cmf
has_unfolded "$out" "will continue to the end to complete all files, but will then end with a fatal error." "$what"
only "${kept[@]}" a.log
listed "${kept[@]}"
rm -f ./a*

what="trov, table named as a folder"
inputs="data.har g.cmf parm.har povd.har sets.har"
sed 's/gragg-results\.csv/g-results.csv/' "$gragg" > g.cmf
reference g.sl4 g.slc g.xac g.upd g-parm.upd g-povd.upd g-results.csv g.log -- "$trov" -cmf g.cmf
# Held in the simulation (at 128 KiB of its 158 KiB of output), the table
# made and named at the start.
python3 "$midway" then 131072 "$work/out.txt" "$trov" -cmf g.cmf -- mkdir g-results.csv >/dev/null; rc=$?
out="$(cat "$work/out.txt")"
[ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
has "$out" " (The program terminated with an error.)" "$what"
has "$out" " ---> Starting the Post-sim Job" "$what"
has "$out" " (E-New file not opened)" "$what"
kept=(g.sl4 g.xac g.upd g-parm.upd g-povd.upd)
only "${kept[@]}" g.log g-results.csv
listed "${kept[@]}"
has_unfolded "$out" "g.sl4 $lacks" "$what"
python3 "$same" "$tools/har_values" "$work/ref" . --may-lack ACSD,ACSV,LEVA,LEVB,LV61,LVOK,PLEV "${kept[@]}" ||
  fail "$what: the files kept are not complete"
[ -d g-results.csv ] && [ -z "$(ls -A g-results.csv)" ] || fail "$what: the folder g-results.csv changed"
exit 0
