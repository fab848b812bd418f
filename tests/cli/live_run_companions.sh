#!/bin/bash
# A run leaves alone the files of a live run whose names begin with its own:
# the tiny model's Gragg run of second.cmf, whose Solution file is r-2, held
# half-way with its temporaries open (lib/signal_midway.py), while r.cmf
# (Solution file r, in the same folder) runs to its end. Both complete with
# exit status 0; r.cmf's run says nothing of r-2's files; the live run's
# files hold what the same run alone gives (lib/same_results.py) and its
# LOG is whole, to its last line.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
mkdir "$work/ref" && cd "$work/ref" || exit 1
tiny_as_written
# gragg_cmf NAME SOLUTION: NAME.cmf, the Gragg run, its files named after SOLUTION.
gragg_cmf() {
  cat > "$1.cmf" <<EOF
method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;
log file = $1.log ;
file basedata = tiny.har ;
updated file basedata = $2_upd.har ;
file summary = $2_summary.har ;
solution file = $2 ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF
}
gragg_cmf second r-2
gragg_cmf r r
out="$(./tiny -cmf second.cmf </dev/null 2>&1)" || fail "the reference run failed"$'\n'"$out"
live="r-2.sl4 r-2.slc r-2_upd.har r-2_summary.har"
mkdir "$work/run" && cd "$work/run" && cp "$work/ref/"{tiny,tiny.axs,tiny.axt,tiny.har,r.cmf,second.cmf} . || exit 1

python3 "$lib/signal_midway.py" then 8192 "$work/out.txt" ./tiny -cmf second.cmf -- ./tiny -cmf r.cmf > "$work/other.txt"
rc=$?
out="$(cat "$work/out.txt.other")"
[ "$rc" -ne 125 ] || fail "second.cmf ended before it was held"$'\n'"$(cat "$work/out.txt")"
grep -qx "other 0" "$work/other.txt" || fail "r.cmf beside the live run: $(cat "$work/other.txt")"$'\n'"$out"
has "$out" " (The program has completed without error.)" "r.cmf beside the live run"
lacks "$out" "r-2" "r.cmf beside the live run"
[ "$rc" -eq 0 ] || fail "the live run: exit status $rc"$'\n'"$(tail -30 "$work/out.txt")"
# shellcheck disable=SC2086
python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $live || fail "the live run's files are not whole"
has "$(cat second.log)" " (The program has completed without error.)" "the live run's LOG"
[ -f r.sl4 ] || fail "r.cmf made no Solution file"
left="$(ls -A | grep -F '.trov-')"
[ -z "$left" ] || fail "left: $(tr '\n' ' ' <<<"$left")"
exit 0
