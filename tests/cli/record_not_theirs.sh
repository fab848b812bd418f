#!/bin/bash
# Records planted as a run writes them (lib/run_record.py: valid checks,
# bound to the folder, of a run that is gone) whose entries would remove
# (X), replace (R, a planted file of the program's pattern over the name)
# or put back (A, a planted earlier copy, with M, the name as the dead
# run's file) a file the next run reads (its base data, its Command file)
# or a file of the user's that no run writes (notes.txt), one record a
# case; and one whose D entry names a folder of the user's that holds a
# file named as a servants' work folder's marker, with the marker's text,
# and other files. Each such file or folder is left byte for byte (the
# planted files too) and named with why, and the run of the tiny model
# completes.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
rec="python3 $lib/run_record.py"
mkdir "$work/run" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = gragg ;
steps = 2 4 6 ;
log file = r.log ;"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"

echo "my own notes" > notes.txt
mkdir mydata
echo "A work folder of the servants of a run of this program." > mydata/.trov-servant-work
echo "results of mine" > mydata/mine.txt
# The number forms of lib/run_record.py for a file's device and inode.
id_of() { echo "\"dev:$1\", \"ino:$1\""; }
k=0
for target in tiny.har r.cmf notes.txt; do
  for kind in X R AM; do
    k=$((k + 1))
    case $kind in
      X) entries="[\"B\", [], []], [\"X\", [$(id_of "$target")], [\"$target\"]], [\"C\", [1], []]" ;;
      R) echo "planted $k" > ".$target.trov-new-Pl${k}nt0"
         entries="[\"B\", [], []], [\"R\", [$(id_of ".$target.trov-new-Pl${k}nt0"), $(id_of "$target")],
                   [\".$target.trov-new-Pl${k}nt0\", \"$target\"]], [\"C\", [1], []]" ;;
      AM) echo "planted $k" > ".$target.trov-old-Pl${k}nt0"
          entries="[\"A\", [$(id_of ".$target.trov-old-Pl${k}nt0")], [\".$target.trov-old-Pl${k}nt0\", \"$target\"]],
                   [\"M\", [$(id_of "$target")], [\"$target\"]]" ;;
    esac
    $rec ".trov-run-Forg0$k" "{\"entries\": [$entries]}" || fail "cannot plant the record of $kind on $target"
  done
done
$rec .trov-run-Forg10 '{"entries": [["D", [], ["mydata"]]]}' || fail "cannot plant the record of D"
kept="$(md5sum tiny.har r.cmf notes.txt mydata/* mydata/.trov-servant-work .*.trov-new-Pl* .*.trov-old-Pl*)"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the run after the records: exit status $rc"$'\n'"$out"
has "$out" " (The program has completed without error.)" "the run after the records"
[ "$(md5sum tiny.har r.cmf notes.txt mydata/* mydata/.trov-servant-work .*.trov-new-Pl* .*.trov-old-Pl*)" = "$kept" ] ||
  fail "the run after the records removed or changed what they name:"$'\n'"$(md5sum -c <<<"$kept" 2>&1 | grep -v ': OK$')"
# said OUTPUT TEXT: how many times TEXT (with its lines joined) stands in OUTPUT.
said() { tr '\n' ' ' <<<"$1" | tr -s ' ' | grep -oF -- "$(tr -s ' ' <<<"$2")" | wc -l; }
# Each file named once by each of its three records (X, R, A with M).
named="names '@': this run leaves it as it is"
for target in tiny.har r.cmf notes.txt; do
  why="(this run reads it)."
  [ "$target" = notes.txt ] && why="(this run does not write it, and no lock file of that run stands beside it: that run did not write it)."
  n="$(said "$out" "${named//@/$here/$target} $why")"
  [ "$n" -eq 3 ] || fail "the run after the records: '$target' named $n times, not once by each of its 3 records"$'\n'"$out"
done
has_unfolded "$out" "${named//@/$here/mydata} (a folder that is not a servants' work folder holding only the servants' files)." "the run after the records"
lacks "$out" "put back under its name" "the run after the records"
lacks "$out" "its new contents now stand under its name" "the run after the records"
exit 0
