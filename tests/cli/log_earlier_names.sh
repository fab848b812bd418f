#!/bin/bash
# The LOG's earlier file ("<log>.earlier") whatever stands under the names.
# A LOG that is a symbolic link stays a link: a run that stops (SIGTERM,
# lib/signal_midway.py) writes its LOG where the link points and keeps what
# stood there beside the link as "r.log.earlier", byte for byte; a run that
# completes then removes it. A completed run removes an "r.log.earlier"
# only when it is a LOG of this program; whatever else stands under that
# name (a symbolic link, a folder, a pipe, a file of the user's) stays as
# it is, and the run names it.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;
log file = r.log ;"
named_left=" ('r.log.earlier' is not a LOG of this program: the run leaves it as it is,"

# The LOG under a symbolic link to a folder of LOGs.
mkdir logs
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
mv r.log logs/real.log && ln -s logs/real.log r.log
cp logs/real.log "$work/earlier.log"
python3 "$midway" TERM 8192 "$work/out.txt" ./tiny -cmf r.cmf; rc=$?
out="$(cat "$work/out.txt")"
[ "$rc" -eq 1 ] || fail "linked LOG, SIGTERM: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
has_unfolded "$out" "that one is kept as 'r.log.earlier' until a run completes.)" "linked LOG, SIGTERM"
[ -L r.log ] && [ "$(readlink r.log)" = logs/real.log ] || fail "linked LOG, SIGTERM: r.log is no longer the link"
[ -f r.log.earlier ] && [ ! -L r.log.earlier ] || fail "linked LOG, SIGTERM: no r.log.earlier: $(ls -A | tr '\n' ' ')"
cmp -s r.log.earlier "$work/earlier.log" || fail "linked LOG, SIGTERM: r.log.earlier is not the earlier LOG"
has "$(cat logs/real.log)" " (E-Stopped by signal SIGTERM)" "linked LOG, SIGTERM: the LOG the link names"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "linked LOG: the next run failed"$'\n'"$out"
[ -L r.log ] && [ "$(readlink r.log)" = logs/real.log ] || fail "linked LOG, completed: r.log is no longer the link"
[ ! -e r.log.earlier ] || fail "linked LOG, completed: r.log.earlier stays"
has "$(cat logs/real.log)" " (The program has completed without error.)" "linked LOG, completed: the LOG"
lacks "$out" "$named_left" "linked LOG, completed"
rm r.log && mv logs/real.log r.log

# What a completed run finds under r.log.earlier: KIND, how it is made,
# and whether it stays (named) or goes (a LOG of this program).
echo "my own notes" > notes.txt
printf ' \n This is not a LOG of the program\n' > "$work/user_file"
plant() {
  case "$1" in
    link) ln -s notes.txt r.log.earlier ;;
    folder) mkdir r.log.earlier && echo "kept" > r.log.earlier/inside.txt ;;
    fifo) mkfifo r.log.earlier ;;
    user-file) cp "$work/user_file" r.log.earlier ;;
    empty-file) : > r.log.earlier ;;
    earlier-log) cp r.log r.log.earlier ;;
  esac
}
kind() { [ -L "$1" ] && echo link && return; [ -d "$1" ] && echo folder && return; [ -p "$1" ] && echo fifo && return; [ -f "$1" ] && echo file && return; echo none; }
while read -r planted stays; do
  plant "$planted"
  was="$(kind r.log.earlier)"
  snap="$(find r.log.earlier -printf '%y %P %l\n' 2>/dev/null; [ -f r.log.earlier ] && [ ! -L r.log.earlier ] && md5sum r.log.earlier)"
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$planted: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
  has "$out" " (The program has completed without error.)" "$planted"
  if [ "$stays" = stays ]; then
    has "$out" "$named_left" "$planted"
    has "$(cat r.log)" "$named_left" "$planted: the LOG"
    [ "$(kind r.log.earlier)" = "$was" ] || fail "$planted: now $(kind r.log.earlier)"
    now="$(find r.log.earlier -printf '%y %P %l\n' 2>/dev/null; [ -f r.log.earlier ] && [ ! -L r.log.earlier ] && md5sum r.log.earlier)"
    [ "$now" = "$snap" ] || fail "$planted: changed:"$'\n'"$snap"$'\n'"$now"
  else
    lacks "$out" "$named_left" "$planted"
    [ ! -e r.log.earlier ] && [ ! -L r.log.earlier ] || fail "$planted: r.log.earlier stays"
  fi
  [ "$(cat notes.txt)" = "my own notes" ] || fail "$planted: notes.txt changed"
  rm -rf r.log.earlier
done <<'CASES'
link stays
folder stays
fifo stays
user-file stays
empty-file stays
earlier-log goes
CASES
exit 0
