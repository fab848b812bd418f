#!/bin/bash
# A run of the tiny model killed outright (SIGKILL) half-way, before its
# commit (held in a write to a full pipe, lib/signal_midway.py), over the
# complete files of an earlier run: the next run of the same Command file
# says so in one line, which names the record it removed and counts the
# lock files it took over (some of those the killed run left; the run
# takes the rest as it opens their files, and none stays), and that the
# earlier results stand; they do, byte for byte, and no record is left.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
mkdir "$work/run" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = gragg ;
steps = 2 4 6 ;
log file = r.log ;"
results="r.sl4 r_upd.har r_summary.har"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"

before="$(md5sum $results)"
python3 "$lib/signal_midway.py" KILL 8192 "$work/killed.txt" ./tiny -cmf r.cmf; rc=$?
[ "$rc" -eq 137 ] || fail "the killed run: exit status $rc"$'\n'"$(tail -20 "$work/killed.txt")"
[ "$(md5sum $results)" = "$before" ] || fail "the killed run changed an earlier file"
record="$(ls -A | grep '^\.trov-run-......$')"
[ -n "$record" ] || fail "the killed run left no record: $(ls -A | tr '\n' ' ')"
locks="$(ls -A | grep -c '\.lock$')"
[ "$locks" -ge 2 ] || fail "the killed run left $locks lock files: $(ls -A | tr '\n' ' ')"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the run after the kill: exit status $rc"$'\n'"$out"
# (The lock files of the files it writes that this run has taken by then.)
line="$(tr '\n' ' ' <<<"$out" | tr -s ' ' | grep -oE " %% An earlier run did not finish \(no file of it took its name\): this run removed its record '[^']*' and took over [0-9]+ lock files it left; the earlier results stand as they were\.")"
[ "$(grep -c . <<<"$line")" -eq 1 ] || fail "the run after the kill: not one line of the killed run"$'\n'"$out"
has "$line" "its record '$here/$record'" "the run after the kill"
taken="$(grep -oE 'took over [0-9]+' <<<"$line" | grep -oE '[0-9]+')"
[ "$taken" -ge 1 ] && [ "$taken" -le "$locks" ] || fail "the run after the kill took over $taken of the $locks lock files left"
[ -z "$(ls -A | grep '\.lock$')" ] || fail "lock files left after the run after the kill: $(ls -A | grep '\.lock$' | tr '\n' ' ')"
[ "$(grep -c ' %% ' <<<"$out")" -eq 1 ] || fail "the run after the kill said more than one thing of it"$'\n'"$out"
lacks "$out" "killed" "the run after the kill"
[ -e "$record" ] && fail "the run after the kill left the record"
has "$out" " (The program has completed without error.)" "the run after the kill"

exit 0
