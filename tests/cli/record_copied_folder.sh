#!/bin/bash
# A live run's folder copied whole (cp -a, as a backup or a copy made to
# try something else would be), its record with it (which names the run's
# temporaries, those with no name yet too), while the run is held half-way
# (lib/signal_midway.py), and a run of another
# Command file in the copy: the copied record stands where it was not made
# (its header names the first folder and another file as the record), so
# that run names it as a copy and leaves it, and touches nothing of the
# live run; the live run goes on to its end and completes with its own
# results, byte for byte as a run alone leaves them (lib/same_results.py),
# its record gone and no temporary left in its folder.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
run="$work/run"
mkdir "$run" "$work/ref" && cd "$run" || exit 1
tiny_as_written
tiny_cmf r "method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;"
results="r.sl4 r.slc r.xac r_upd.har r_summary.har"
tiny_cmf o "method = johansen ;"
cp -a . "$work/ref/" && (cd "$work/ref" && ./tiny -cmf r.cmf </dev/null >/dev/null 2>&1) || fail "the reference run failed"
export run work
python3 "$lib/signal_midway.py" then 8192 "$work/out.txt" ./tiny -cmf r.cmf -- sh -c '
  ls -A "$run" | grep -F .trov- > "$work/before.txt"
  cp -a "$run" "$work/copy" && cd "$work/copy" && ./tiny -cmf o.cmf </dev/null > "$work/copy.txt" 2>&1
  echo "copy $?" >> "$work/copy.txt"
  ls -A "$run" | grep -F .trov- > "$work/after.txt"' >/dev/null; rc=$?
[ "$rc" -eq 0 ] || fail "the live run: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
has "$(cat "$work/out.txt")" " (The program has completed without error.)" "the live run"
grep -q '^\.trov-run-......$' "$work/before.txt" || fail "the live run had no record when its folder was copied: $(cat "$work/before.txt")"
cmp -s "$work/before.txt" "$work/after.txt" ||
  fail "the run in the copy changed the live run's files:"$'\n'"$(diff "$work/before.txt" "$work/after.txt")"
copy="$(cat "$work/copy.txt")"
has "$copy" "copy 0" "the run in the copy"
record="$(grep '^\.trov-run-' "$work/before.txt")"
has_unfolded "$copy" " %% A record of a run that was made in another folder: '$work/copy/$record' (a copy: it was made in '$run')." "the run in the copy"
lacks "$copy" "Left by an earlier run" "the run in the copy"
lacks "$copy" "this run finished" "the run in the copy"
[ -f "$work/copy/$record" ] || fail "the run in the copy removed the copied record"
grep -q '\.trov-new-......' "$work/copy/$record" || fail "the copied record names no temporary of the live run"
# shellcheck disable=SC2086
python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" "$run" $results || fail "the live run's results are not its own"
left="$(ls -A "$run" | grep -F '.trov-')"
[ -z "$left" ] || fail "left in the live run's folder: $(tr '\n' ' ' <<<"$left")"
exit 0
