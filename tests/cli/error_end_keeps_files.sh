#!/bin/bash
# A run that ends with an error on purpose keeps the files it is to keep,
# complete (byte for byte those of the same run without the error,
# lib/same_results.py, which reads each Header Array file back), and still
# ends with an error exit:
# - accuracy too low: the tiny model with a supply elasticity of food of -5,
#   its price doubled in Euler steps of 1, 2 and 3: the run says it "will
#   continue to the end to complete all files, but will then end with a
#   fatal error", and keeps the Solution, SLC, Extrapolation Accuracy and
#   updated files and the table (the same run with debug option 191, which
#   does not warn of low accuracy, ends without error: the reference);
# - an error after the Solution file is complete: a file of the post-sim
#   part (xfile) that the post-sim job cannot open, a folder standing under
#   its name by then (made while the run was held half-way,
#   lib/signal_midway.py): the Solution file stays (the reference: the
#   same run with the name free; the levels results, which the run's
#   normal end adds, aside), named in the last lines; the rest of the
#   run's files are undone, the SLC file among them, which the post-sim
#   part completes only at its end.
source "$(dirname "$0")/lib/common.bash"
same="$(cd "$(dirname "$0")" && pwd)/lib/same_results.py"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written -5
rm -f data.json
# r_cmf STATEMENTS...: r.cmf, the run with the statements given (one a word) in front.
r_cmf() {
  tiny_cmf r "$(printf '%s\n' "$@")" "exogenous p ;
rest endogenous ;"
}
# reference FILE...: the run to its end, its files moved to $work/ref.
reference() {
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "$what: the reference run failed"$'\n'"$out"
  rm -rf "$work/ref" && mkdir "$work/ref" && mv "$@" "$work/ref/" || fail "$what: the reference run made $(ls -A | tr '\n' ' ')"
}
# ends_with_error: the run, exit status 1.
ends_with_error() {
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  has "$out" " (The program terminated with an error.)" "$what"
}

what="accuracy too low"
low=("method = euler ;" "steps = 1 2 3 ;" "extrapolation accuracy file = yes ;" 'shock p("food") = 100 ;')
kept="r.sl4 r.slc r.xac r_upd.har r_summary.har"
r_cmf "debug options = 191 ;" "${low[@]}"
# shellcheck disable=SC2086
reference $kept
r_cmf "${low[@]}"
ends_with_error
has_unfolded "$out" "will continue to the end to complete all files, but will then end with a fatal error." "$what"
for f in $kept; do [ -f "$f" ] || fail "$what: $f not kept: $(ls -A | tr '\n' ' ')"; done
# shellcheck disable=SC2086
python3 "$same" "$tools/har_values" "$work/ref" . $kept || fail "$what: the files kept are not complete"
rm -f $kept

what="post-sim file named as a folder"
tiny_as_written
post=("method = euler ;" "steps = 3 ;" 'shock p("food") = 10 ;' "xpostsim (begin) ;" 'xfile (new) post "post.har" ;'
      'xwrite (all,r,REG) PTOT(r) to file post header "XPT" ;' "xpostsim (end) ;")
r_cmf "${post[@]}"
reference r.sl4 r.slc post.har r_upd.har r_summary.har
python3 "$midway" then 8192 "$work/out.txt" ./tiny -cmf r.cmf -- mkdir post.har >/dev/null; rc=$?
out="$(cat "$work/out.txt")"
[ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
has "$out" " (The program terminated with an error.)" "$what"
has "$out" " (Final cumulative solution written to Solution file.)" "$what"
has "$out" " ---> Starting the Post-sim Job" "$what"
has "$out" " (These files of the run are complete and stay, though the run ends with an error:)" "$what"
has "$out" "    r.sl4" "$what"
[ -f r.sl4 ] || fail "$what: r.sl4 not kept: $(ls -A | tr '\n' ' ')"
# The levels results (LEVA, LEVB, LV61, LVOK, PLEV) are added at the run's
# normal end; every other header is there, as the reference has it.
python3 "$same" "$tools/har_values" "$work/ref" . --may-lack LEVA,LEVB,LV61,LVOK,PLEV r.sl4 ||
  fail "$what: the file kept is not complete"
for f in r.slc r_upd.har r_summary.har; do [ -e "$f" ] && fail "$what: $f not undone"; done
[ -d post.har ] && [ -z "$(ls -A post.har)" ] || fail "$what: the folder post.har changed"
left="$(ls -A | grep -F '.trov-')"
[ -z "$left" ] || fail "$what: left: $(tr '\n' ' ' <<<"$left")"
exit 0
