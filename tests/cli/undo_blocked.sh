#!/bin/bash
# A run that does not complete and cannot tidy up never loses what its
# files held: the earlier contents stay under their names (or, where they
# were moved aside, under the temporary names the last lines give), and the
# new contents that cannot be removed are named, file by file. Two ways in
# which the undo is blocked, each following a good run of the same names
# (lib/signal_midway.py holds the second run half-way meanwhile):
# - the folder made read-only under the run (its permission bits taken
#   away, run as an ordinary user): the next work file cannot be made, and
#   that is the user's or the system's error, exit status 1, not an internal
#   program error; every file the run made and could not remove and the
#   lock files it could not remove are named too;
# - the run's new file made immutable (chattr +i) and the run stopped by
#   SIGTERM: exit status 1, the earlier contents named.
# Oracle: the checksums of the earlier run's files, found either under their
# names or in the file the last lines name for them; every hidden temporary
# and lock file left in the folder is named in those lines. Inputs unchanged.
# Without the superuser's rights (setpriv; chattr) the case that needs them
# says so; with neither case possible the check is skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
chmod 755 "$work"
mkdir -m 777 "$work/bin" && cd "$work/bin" || exit 1
tiny_as_written
chmod 755 tiny && chmod 644 tiny.axs tiny.axt tiny.har
ran=0

# run_case NAME OTHER AS_USER...: a good run in $work/NAME, then a second one
# held half-way while OTHER runs; checks its end.
run_case() {
  local name="$1" other="$2" f sum kept
  shift 2
  local dir="$work/$name"
  mkdir -m 777 "$dir" && cd "$dir" || exit 1
  cp ../bin/tiny.har . && chmod 644 tiny.har
  tiny_cmf r "method = gragg ;
steps = 2 4 6 ;"
  chmod 666 r.cmf
  out="$("$@" ../bin/tiny -cmf r.cmf </dev/null 2>&1)" || fail "$name: the first run failed"$'\n'"$out"
  local -A before
  for f in r.sl4 r.slc r_upd.har r_summary.har; do before[$f]="$(md5sum < "$f")"; done
  local inputs was
  inputs="$(md5sum tiny.har r.cmf)"
  was="$(ls -A)"
  python3 "$midway" then 8192 "$work/$name.txt" "$@" ../bin/tiny -cmf r.cmf -- sh -c "$other" >/dev/null; rc=$?
  out="$(cat "$work/$name.txt")"
  chmod 777 "$dir"
  chattr -i r_upd.har 2>/dev/null
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  lacks "$out" "internal program error" "$name"
  has "$out" "  (The run did not complete, so its files were not written. Files it would" "$name"
  for f in r.sl4 r.slc r_upd.har r_summary.har; do
    sum="$(md5sum < "$f")"
    [ "$sum" = "${before[$f]}" ] && continue
    has "$out" "    $f  (NOT put back: " "$name: $f, changed,"
    kept="$(grep -A1 -F "    $f  (NOT put back: " <<<"$out" | sed -n "s/^      what it held before this run is in '\(.*\)'$/\1/p")"
    [ -n "$kept" ] && [ -f "$kept" ] || fail "$name: $f: no file named for its earlier contents"$'\n'"$out"
    [ "$(md5sum < "$kept")" = "${before[$f]}" ] || fail "$name: $f: '$kept' does not hold its earlier contents"
  done
  for f in .*.trov-* *.lock; do
    [ -e "$f" ] || continue
    has_unfolded "$out" "$dir/$f" "$name: $f left and not named"
  done
  # Any other file the second run made and left (its work files, its
  # terminal-answers and assertion-failure files) is named as not removed.
  for f in $(ls -A | grep -vxF "$was" | grep -vE '^\..*\.trov-|\.lock$'); do
    has "$out" "    $f  (NOT removed: " "$name: $f left and not named"
  done
  [ "$(md5sum tiny.har r.cmf)" = "$inputs" ] || fail "$name: inputs changed"
  ran=$((ran + 1))
}

# ---- the folder made read-only -----------------------------------------------------
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(skip)
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR="$work/bin")
    "${as_user[@]}" test -w "$work/bin" || as_user=(skip)
  fi
fi
if [ "${as_user[*]}" = skip ]; then
  echo "no ordinary user to run as: read-only folder case skipped"
else
  run_case readonly "chmod 555 '$work/readonly'" "${as_user[@]}"
  has "$out" "  (Lock files that could not be removed; they block no later run:)" "readonly"
fi

# ---- the new file made immutable, the run stopped ------------------------------------
probe="$work/probe"
if touch "$probe" && chattr +i "$probe" 2>/dev/null; then
  chattr -i "$probe"
  run_case immutable 'chattr +i r_upd.har && kill -TERM "$MIDWAY_PID"' env
else
  echo "chattr +i not possible here: immutable file case skipped"
fi
[ "$ran" -gt 0 ] || { echo "no case possible here"; exit 77; }
exit 0
