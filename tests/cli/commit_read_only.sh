#!/bin/bash
# A folder made read-only at the commit: the run says so and ends with an
# error, and no later run puts its files over the earlier ones. The tiny
# model's Gragg run with its Extrapolation Accuracy file, over the complete
# files of an earlier run of the same names (shocked by 5 per cent then, by
# 10 now), held by strace on the first rename of its commit (-e
# inject=...:delay_enter, the rename and its number read from a trace of a
# run to its end, lib/commit_renames.py) while its folder is made read-only
# (chmod 555): the run never says "completed without error", ends with exit
# status 1 and its status line, says that its files did not take their
# names and why, its LOG the same; every name holds its earlier file byte
# for byte. The folder writable again, the next run in it (another Command
# file) leaves every earlier file as it is and leaves nothing of the run
# behind. The superuser may write anywhere: run as the superuser, the check
# runs the program as the user nobody (setpriv). Where strace cannot trace a
# program here, or that user cannot be switched to, the check says so with
# status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
skip() { echo "SKIPPED: $*: no folder is made read-only"; exit 77; }
command -v strace >/dev/null || skip "no strace"
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace a program here"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && id -u nobody >/dev/null 2>&1 || skip "run as the superuser, with no setpriv or no user nobody"
  mkdir -m 1777 "$work/other_tmp"
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups env TMPDIR="$work/other_tmp")
  chmod 755 "$work"
  "${as_user[@]}" test -x "$work" 2>/dev/null || skip "the user nobody cannot reach the scratch folder '$work'"
fi
run_folder "$work/run"
chmod 777 "$run"
o_cmf
trap 'chmod 777 "$run" 2>/dev/null; cd /; rm -rf "$work"' EXIT
earlier_run "${as_user[@]}"
strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync \
  "${as_user[@]}" ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 ||
  fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
# shellcheck disable=SC2086
read -r call k name < <(python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log) ||
  fail "no rename of the commit in the trace"
restore "$work/earlier"
(exec setsid strace -f -o /dev/null -e trace="$call" -e inject="$call":delay_enter=8000000:when="$k" \
  "${as_user[@]}" ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1) &
pid=$!
python3 "$lib/power_cut.py" held "$pid" "$call" || fail "the run never stood in its first rename of the commit"
chmod 555 "$run"
wait "$pid"; rc=$?
chmod 777 "$run"
out="$(cat "$work/out.txt")"
not_named "$rc" "$out" "'$name' could not take its name (Permission denied)"
out="$("${as_user[@]}" ./tiny -cmf o.cmf </dev/null 2>&1)" || fail "the next run failed"$'\n'"$out"
lacks "$out" "this run finished that" "the next run"
# It failed, at a read-only folder: nothing says it was killed.
lacks "$out" "killed" "the next run"
lacks "$out" "(its new contents now stand under its name)" "the next run"
for f in $results; do
  cmp -s "$f" "$work/earlier/$f" || fail "$f: not the earlier file after the next run"$'\n'"$out"
done
left="$(ls -A | grep -F '.trov-')"
[ -z "$left" ] || fail "left after the next run: $(tr '\n' ' ' <<<"$left")"
exit 0
