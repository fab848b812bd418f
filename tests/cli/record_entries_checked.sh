#!/bin/bash
# A run's record is acted on only for what it can show to be its run's
# own, and a record that cannot be read is named, never acted on. Records
# planted in the folder of a run of the tiny model (lib/run_record.py
# writes them as a run writes its own):
# - one that stands where it was made, whose entries name a temporary of
#   the run beside one of its files (removed, said), and temporaries
#   outside the folder (by "..", by a whole name whose folder the record
#   does not vouch for, through a folder that is a symbolic link, in a
#   folder whose name holds a newline, shown escaped), a file the run reads
#   as a temporary, and its Command file as one the dead run made: each left
#   as it is and named with its reason;
# - records cut in their header at several lengths, one of another version,
#   one of an earlier release (no version), one whose bytes fail their
#   check before its end and a copy of a record under another name (another
#   inode than its header names): each named with why, once by each run
#   that finds it, and left with what it names;
# - a whole commit block whose renames are found made, cannot be made (the
#   new contents gone) and may not be made (another file under the name):
#   the heading says the run finished what it could, and each file's line
#   its own reason.
source "$(dirname "$0")/lib/common.bash"
rec="python3 $(cd "$(dirname "$0")" && pwd)/lib/run_record.py"
mkdir "$work/run" "$work/outside" "$work/out"$'\n'"side" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"
ln -s "$work/outside" link
for f in x .x.trov-new-AAAAAA .y.trov-new-CCCCCC; do echo kept > "$work/outside/$f"; done
echo kept > "$work/out"$'\n'"side/.z.trov-new-EEEEEE"
echo planted > .r.sl4.trov-new-DDDDDD
echo planted > .other.har.trov-new-FFFFFF
echo planted > .other2.har.trov-new-GGGGGG
inputs="$(md5sum tiny.har r.cmf)"

$rec .trov-run-Entrys "$(python3 -c 'import json, sys; print(json.dumps({"entries": [
  ["T", [], [".r.sl4.trov-new-DDDDDD", "r.sl4"]],
  ["T", [], ["../outside/.x.trov-new-AAAAAA", "../outside/x"]],
  ["T", [], [sys.argv[1] + "/outside/.x.trov-new-AAAAAA", sys.argv[1] + "/outside/x"]],
  ["T", [], ["link/.y.trov-new-CCCCCC", "link/y"]],
  ["T", [], ["../out\nside/.z.trov-new-EEEEEE", "../out\nside/z"]],
  ["T", [], ["tiny.har", "r.sl4"]],
  ["M", ["dev:r.cmf", "ino:r.cmf"], ["r.cmf"]]]}))' "$work")" || fail "cannot plant a record"
cuts=(0 9 18 40 -1)
for k in "${!cuts[@]}"; do
  $rec ".trov-run-Cut${k}xx" "{\"cut\": ${cuts[$k]}}" || fail "cannot plant a record"
done
$rec .trov-run-Versn3 '{"title": "trov run record 3"}' || fail "cannot plant a record"
printf 'trov run record\ntrov lock: pid 1 host nowhere boot none start 1\nT 3:abc 3:def\n' > .trov-run-Oldrel
$rec .trov-run-Damage '{"bad": 0, "entries": [["T", [], [".other.har.trov-new-FFFFFF", "other.har"]],
  ["T", [], [".other.har.trov-new-FFFFFF", "other.har"]]]}' || fail "cannot plant a record"
$rec "$work/made" '{"entries": [["T", [], [".other2.har.trov-new-GGGGGG", "other2.har"]]]}' || fail "cannot plant a record"
cp "$work/made" .trov-run-Copied
# A whole commit block of a record made here: one name already holds its
# new file, one's new contents are gone, one holds another file.
echo new > done.har
echo other > taken.har
echo new > .taken.har.trov-new-JJJJJJ
$rec .trov-run-Commit '{"entries": [["B", [], []],
  ["R", ["dev:done.har", "ino:done.har", 0, 0], [".done.har.trov-new-HHHHHH", "done.har"]],
  ["R", ["dev:done.har", 1, 0, 0], [".gone.har.trov-new-IIIIII", "gone.har"]],
  ["R", ["dev:.taken.har.trov-new-JJJJJJ", "ino:.taken.har.trov-new-JJJJJJ", 0, 0], [".taken.har.trov-new-JJJJJJ", "taken.har"]],
  ["C", [3], []]]}' || fail "cannot plant a record"

# said_once OUTPUT TEXT: TEXT (with its lines joined) stands once in OUTPUT.
said_once() {
  local n
  n="$(tr '\n' ' ' <<<"$1" | tr -s ' ' | grep -oF -- "$(tr -s ' ' <<<"$2")" | wc -l)"
  [ "$n" -eq 1 ] || fail "$3: '$2' said $n times"
}
for round in first second; do
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "the $round run: exit status $rc"$'\n'"$out"
  has "$out" " (The program has completed without error.)" "the $round run"
  for k in "${!cuts[@]}"; do
    said_once "$out" " %% A record of a run that this run cannot read: '$here/.trov-run-Cut${k}xx' (it is cut short in its header: that run stopped as it began)." "the $round run"
    [ -f ".trov-run-Cut${k}xx" ] || fail "the $round run removed the cut record .trov-run-Cut${k}xx"
  done
  said_once "$out" "'$here/.trov-run-Versn3' (another release of the program wrote it: its first line is 'trov run record 3')." "the $round run"
  said_once "$out" "'$here/.trov-run-Oldrel' (another release of the program wrote it: its first line is 'trov run record')." "the $round run"
  said_once "$out" "'$here/.trov-run-Damage' (its bytes fail their check before its end: it is damaged)." "the $round run"
  said_once "$out" " %% A record of a run that was made in another folder: '$here/.trov-run-Copied' (a copy: it was made in '$work'). This run leaves it" "the $round run"
  has_unfolded "$out" "This run leaves it and the files it names as they are." "the $round run"
  for f in .trov-run-Versn3 .trov-run-Oldrel .trov-run-Damage .trov-run-Copied .other.har.trov-new-FFFFFF \
           .other2.har.trov-new-GGGGGG; do
    [ -f "$f" ] || fail "the $round run removed $f"
  done
  [ "$round" = second ] && break
  # The record made here: what is its run's own is acted on, the rest named.
  [ -e .trov-run-Entrys ] && fail "the record made here was not acted on"
  [ -e .r.sl4.trov-new-DDDDDD ] && fail "the run's own temporary was not removed"
  has_unfolded "$out" " %% Left by an earlier run that did not finish: '$here/.r.sl4.trov-new-DDDDDD'" "the first run"
  outside="(it lies outside the folders that run's files stood in, or is reached through a linked folder)."
  for f in "../outside/.x.trov-new-AAAAAA" "$work/outside/.x.trov-new-AAAAAA" "link/.y.trov-new-CCCCCC" '../out\nside/.z.trov-new-EEEEEE'; do
    said_once "$out" " %% A record of an earlier run that did not finish names '$f': this run leaves it as it is $outside" "the first run"
  done
  said_once "$out" " %% A record of an earlier run that did not finish names '$here/tiny.har': this run leaves it as it is (it is not a temporary file of this program beside '$here/r.sl4')." "the first run"
  said_once "$out" " %% A record of an earlier run that did not finish names '$here/r.cmf': this run leaves it as it is (this run reads it)." "the first run"
  # The commit's heading and each file's line say what happened.
  has "$out" " %% An earlier run did not finish giving its files their names: this run finished what it could." "the first run"
  lacks "$out" "this run finished that." "the first run"
  said_once "$out" "'$here/done.har' (its new contents now stand under its name)" "the first run"
  said_once "$out" "'$here/gone.har' (NOT finished: its new contents are no longer in '$here/.gone.har.trov-new-IIIIII'; the name keeps what it holds)" "the first run"
  said_once "$out" "'$here/taken.har' (NOT finished: another file stands under its name; its new contents stay in '$here/.taken.har.trov-new-JJJJJJ')" "the first run"
  [ "$(cat taken.har)" = other ] && [ -f .taken.har.trov-new-JJJJJJ ] && [ ! -e gone.har ] ||
    fail "the first run put a file over another's or made one of nothing"
  for f in x .x.trov-new-AAAAAA .y.trov-new-CCCCCC; do
    [ "$(cat "$work/outside/$f")" = kept ] || fail "the first run removed or changed $work/outside/$f"
  done
  [ -f "$work/out"$'\n'"side/.z.trov-new-EEEEEE" ] || fail "the first run removed the file in the folder with a newline"
  [ "$(md5sum tiny.har r.cmf)" = "$inputs" ] || fail "the first run changed or removed its inputs"
done
lacks "$out" "Left by an earlier run" "the second run"
exit 0
