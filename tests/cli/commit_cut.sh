#!/bin/bash
# A run killed outright (SIGKILL) while its files take their names at its
# end, with each rename of that commit pending in turn, over the complete
# files of an earlier run of the same names (the tiny model's Gragg run with
# its Extrapolation Accuracy file, shocked by 5 per cent then, by 10 now):
# the commit's record stands, and the next run in the folder (of another
# Command file, whose own files have other names, so that nothing it writes
# can hide what it found) finishes that commit and says so, file by file:
# the names then hold the complete new set, byte for byte as a run of the
# new Command file to its end leaves them (lib/same_results.py, the times
# the files were made left out), never some of the earlier files beside
# some of the new ones; nothing of the killed run is left (no hidden file
# of its and no earlier LOG "r.log.earlier", which its commit was to drop),
# and nothing of it is said to be left as it is: every name its commit
# wrote is the tidy's to act on. The renames of
# the commit, and the system call each is, are read from a trace of a run
# to its end (lib/commit_renames.py); strace then kills the run on its
# entry to the one rename (-e inject=...:signal=SIGKILL:when=N). Where
# strace cannot trace a program here the check says so with status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
need_strace "the commit is not cut"
run_folder "$work/run"
o_cmf
earlier_run
# The reference: the new Command file's run to its end, traced.
strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync ./tiny -cmf r.cmf </dev/null \
  >"$work/out.txt" 2>&1 || fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
cp -a "$run" "$work/ref"
# shellcheck disable=SC2086
python3 "$lib/same_results.py" "$tools/har_values" "$work/earlier" "$work/ref" $results >/dev/null &&
  fail "the earlier and the new results are alike: a mix of them could not be seen"
# shellcheck disable=SC2086
python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log > "$work/renames.txt" ||
  fail "no rename of the commit in the trace"$'\n'"$(cat "$work/trace.txt")"
# Each file of the run takes its name once at its end.
for f in $results; do
  [ "$(awk -v f="$f" '$3 == f' "$work/renames.txt" | wc -l)" -eq 1 ] ||
    fail "the commit does not rename $f once:"$'\n'"$(cat "$work/renames.txt")"
done
echo "the commit's renames:"; cat "$work/renames.txt"

k=0
while read -r call n name; do
  k=$((k + 1))
  what="SIGKILL with rename $k of the commit pending ($call number $n, to $name)"
  restore "$work/earlier"
  # (Through a shell of its own, which says "Killed" into the output file.)
  sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e "trace=$call" -e "inject=$call:signal=SIGKILL:when=$n" \
    ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
  [ "$rc" -eq 137 ] || fail "$what: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
  # Killed there: the renames before it done, not this one.
  [ -e "$(echo ".$name".trov-new-??????)" ] || fail "$what: no new contents of $name wait beside it: $(ls -A | tr '\n' ' ')"
  out="$(./tiny -cmf o.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$what: the next run: exit status $rc"$'\n'"$out"
  has "$out" " %% An earlier run did not finish giving its files their names: this run finished that." "$what: the next run"
  # One line for each file that had still to take its name.
  pending="$(awk -v k="$k" 'NR >= k' "$work/renames.txt" | wc -l)"
  said="$(tr '\n' ' ' <<<"$out" | tr -s ' ' | grep -oF "(its new contents now stand under its name)" | wc -l)"
  [ "$said" -ge "$pending" ] || fail "$what: the next run named $said files, $pending had still to take their names"$'\n'"$out"
  # shellcheck disable=SC2086
  python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $results ||
    fail "$what: after the next run the names do not hold the new run's files"
  grep -qF 'shock p("food") = 10' r.log || fail "$what: r.log is not the new run's LOG"
  lacks "$out" "r.log.earlier" "$what: the next run"
  lacks "$out" "leaves it as it is" "$what: the next run"
  # (r.log's and the other lock files of the killed run stay: they block no run.)
  left="$(ls -A | grep -e '^\.r' -e '^r\.log\.' -e '^\.trov-run-' | grep -vxF r.log.lock)"
  [ -z "$left" ] || fail "$what: left after the next run: $(tr '\n' ' ' <<<"$left")"
  [ -f o.sl4 ] || fail "$what: the next run made no Solution file"
done < "$work/renames.txt"
[ "$k" -ge 5 ] || fail "only $k renames in the commit"
exit 0
