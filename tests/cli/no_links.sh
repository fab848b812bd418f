#!/bin/bash
# Runs where hard links are refused (a sandbox or a file system that makes
# no second name for a file; here the preloaded library links_fail.so makes
# every link and linkat fail with EPERM) complete as they do with links: the
# run finds at its first temporary that a file made with no name could not
# take one, and makes every temporary under its name, named in its record
# first.
# - Every example Command file of trov (Johansen, Gragg, Gragg with
#   servants): the results of the same run with links, bit for bit
#   (lib/same_results.py), nothing of the run left.
# - 30 racing pairs: two runs of the tiny model with files of other names,
#   started together in one folder (each waits for its line of a pipe):
#   each completes with the results of a run alone with links, its LOG its
#   own, no temporary left.
# - A run over the complete files of an earlier run (lib/commit_setup.bash)
#   killed outright while it stands at its first link, held there (the
#   preload stops the process, TROV_LINK_STOP), and at each rename of its
#   commit in turn (strace kills it on its entry to that rename, as
#   cli.commit_cut does): the names hold the complete earlier set, or the
#   next run finishes the commit, and the names then hold the complete new
#   set; nothing of the killed run is left after the next run.
# - The same with a power cut (lib/power_cut.py) in place of the kill, at
#   the held link and at the first and last renames of the commit (held by
#   strace's delay_enter), on an ext4 image mounted in a private mount
#   namespace of the check's own: after the remount the complete earlier or
#   new set (or a mix with the run's record standing), and the next run
#   leaves the new set. Without the superuser, unshare, loop devices or
#   mkfs.ext4 the power cuts are skipped with a line saying so; without
#   strace, the cuts and kills at the renames.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
examples="$tests/../examples/trov"
shim="$tools/links_fail.so"
[ -f "$shim" ] || fail "no preload library at $shim"
preload="$shim"
asan="$(ldd "$tools/tiny_prog" 2>/dev/null | awk '/libasan/ { print $3 }')"
[ -n "$asan" ] && preload="$asan $shim"
have_strace=1
{ command -v strace >/dev/null && strace -f -o /dev/null true 2>/dev/null; } || have_strace=0

# ---- the example Command files ------------------------------------------------
for cmf in johansen gragg gragg-servants; do
  for how in links refused; do
    mkdir "$work/$cmf-$how" && cd "$work/$cmf-$how" || exit 1
    trov_base
    cp "$examples/$cmf.cmf" . || fail "no $cmf.cmf"
    if [ "$how" = links ]; then
      "$trov" -cmf "$cmf.cmf" </dev/null >out.txt 2>&1; rc=$?
    else
      LD_PRELOAD="$preload" "$trov" -cmf "$cmf.cmf" </dev/null >out.txt 2>&1; rc=$?
    fi
    [ "$rc" -eq 0 ] || fail "$cmf, links $how: exit status $rc"$'\n'"$(tail -n 30 out.txt)"
    has "$(cat out.txt)" "  (The program has completed without error.)" "$cmf, links $how"
    left="$(ls -A | grep -E '\.trov-|^krx' || true)"
    [ -z "$left" ] || fail "$cmf, links $how: left: $(tr '\n' ' ' <<<"$left")"
  done
  same_example_results "$cmf" "$work/$cmf-links" "$work/$cmf-refused" "with links refused"
  rm -rf "$work/$cmf-links" "$work/$cmf-refused"
done

# ---- 30 racing pairs ------------------------------------------------------------
mkdir "$work/race" && cd "$work/race" || exit 1
tiny_as_written
for n in a b; do
  tiny_cmf "$n" "method = euler ;
steps = 2 ;
log file = $n.log ;"
done
sl4() { "$tools/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }
out="$(./tiny -cmf a.cmf </dev/null 2>&1)" || fail "the run alone with links failed"$'\n'"$out"
alone="$(sl4 a)"
[ -n "$alone" ] || fail "no results of the run alone"
rm -f a.sl4 a.log
inputs="$(md5sum tiny tiny.axs tiny.axt tiny.har ./*.cmf)"
for round in $(seq 30); do
  rm -f go && mkfifo go && exec 3<>go || fail "no pipe"
  pids=()
  for n in a b; do
    (exec 3>&-; read -r _ < go; LD_PRELOAD="$preload" exec ./tiny -cmf "$n.cmf" > "$n.out" 2>&1 </dev/null) &
    pids+=($!)
  done
  printf 'go\ngo\n' >&3
  for k in 0 1; do
    n=$([ "$k" = 0 ] && echo a || echo b)
    wait "${pids[$k]}"; rc=$?
    [ "$rc" -eq 0 ] || fail "pair $round, run $n: exit status $rc"$'\n'"$(tail -20 "$n.out")"
    has "$(cat "$n.log")" " (The program has completed without error.)" "pair $round, LOG of $n"
    has "$(cat "$n.log")" " [CMF file: $n.cmf]" "pair $round, LOG of $n"
    [ "$(sl4 "$n")" = "$alone" ] || fail "pair $round, run $n: results $(sl4 "$n"), alone $alone"
  done
  exec 3>&-
  rm -f go
  left="$(ls -A | grep -E '\.trov-|^krx' || true)"
  [ -z "$left" ] || fail "pair $round: left: $(tr '\n' ' ' <<<"$left")"
  rm -f a.sl4 b.sl4 a.log b.log a.out b.out
done
[ "$(md5sum tiny tiny.axs tiny.axt tiny.har ./*.cmf)" = "$inputs" ] || fail "the pairs changed an input file"
cd "$work" && rm -rf "$work/race"

# ---- killed at the held link and at each rename of the commit ---------------------
# stopped PID: waits until the process PID has stopped itself (its state T),
# or fails when it ends first.
stopped() {
  local state
  while state="$(ps -o stat= -p "$1" 2>/dev/null)"; do
    [[ "$state" == T* ]] && return 0
    sleep 0.05
  done
  return 1
}
# next_run: what the next run finds after the killed one: it completes, and
# nothing of the killed run is left.
next_run() {
  out="$(LD_PRELOAD="$preload" ./tiny -cmf o.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$what: the next run: exit status $rc"$'\n'"$out"
  left="$(ls -A | grep -F '.trov-' | grep -v '^\.o' || true)"
  [ -z "$left" ] || fail "$what: left after the next run: $(tr '\n' ' ' <<<"$left")"
}
run_folder "$work/run"
o_cmf
earlier_run
# The reference: the new Command file's run to its end, links refused.
LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 ||
  fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
cp -a "$run" "$work/ref"
# shellcheck disable=SC2086
python3 "$lib/same_results.py" "$tools/har_values" "$work/earlier" "$work/ref" $results >/dev/null &&
  fail "the earlier and the new results are alike: a mix of them could not be seen"

what="SIGKILL at the held link"
restore "$work/earlier"
TROV_LINK_STOP=1 LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 &
pid=$!
stopped "$pid" || fail "$what: the run never stood at a link"$'\n'"$(tail -20 "$work/out.txt")"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
for f in $results; do
  cmp -s "$f" "$work/earlier/$f" || fail "$what: $f is not the earlier file"
done
next_run
for f in $results; do
  cmp -s "$f" "$work/earlier/$f" || fail "$what: after the next run $f is not the earlier file"
done

# (The leak checker of a sanitized program does not run under a tracer: off
# in the traced runs alone.)
if [ "$have_strace" -eq 1 ]; then
  strace -f -E LD_PRELOAD="$preload" -E ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync \
    ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 || fail "the traced run failed"$'\n'"$(cat "$work/out.txt")"
  restore "$work/earlier"
  # shellcheck disable=SC2086
  python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log > "$work/renames.txt" ||
    fail "no rename of the commit in the trace"
  k=0
  while read -r call n name; do
    k=$((k + 1))
    what="SIGKILL with rename $k of the commit pending (to $name), links refused"
    restore "$work/earlier"
    sh -c '"$@"; exit $?' sh strace -f -E LD_PRELOAD="$preload" -E ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" -o /dev/null -e "trace=$call" \
      -e "inject=$call:signal=SIGKILL:when=$n" ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
    [ "$rc" -eq 137 ] || fail "$what: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
    next_run
    has "$out" " %% An earlier run did not finish giving its files their names: this run finished that." "$what"
    # shellcheck disable=SC2086
    python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $results ||
      fail "$what: after the next run the names do not hold the new run's files"
  done < "$work/renames.txt"
  [ "$k" -ge 5 ] || fail "only $k renames in the commit"
else
  echo "no strace here: no run is killed at its commit's renames"
fi

# ---- power cuts ------------------------------------------------------------------------
skip_cuts() { echo "$*: no power cut is tried"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip_cuts "not the superuser"
for tool in losetup mkfs.ext4 mount umount unshare; do
  command -v "$tool" >/dev/null || skip_cuts "no $tool"
done
unshare -m --propagation private true 2>/dev/null || skip_cuts "no private mount namespace"
# The cuts in a private mount namespace of their own: no other process on
# the machine holds the image's file system when it is unmounted.
export preload results have_strace lib tools work
unshare -m --propagation private bash -s "$trov" "$tests" <<'CUTS'
set -u
fail() { echo "FAIL: $*"; exit 1; }
has() { grep -qF -- "$2" <<<"$1" || fail "$3: no line '$2'"; }
pc="$lib/power_cut.py"
source "$lib/remount.bash"
img="/dev/shm/trov-no-links.$$.img" mnt="$work/mnt"
# (Room for the program, copied into the run folder: the sanitized one is near 100 MB.)
truncate -s 256M "$img" && mkfs.ext4 -q -F "$img" >/dev/null 2>&1 || { rm -f "$img"; echo "no ext4 image: no power cut is tried"; exit 0; }
dev="$(losetup -f --show "$img" 2>/dev/null)" || { rm -f "$img"; echo "no loop device: no power cut is tried"; exit 0; }
mkdir "$mnt"
cleanup() { cd /; umount "$mnt" 2>/dev/null; losetup -d "$dev"; rm -f "$img"; }
trap cleanup EXIT
mount -t ext4 "$dev" "$mnt" || { echo "cannot mount an ext4 image: no power cut is tried"; exit 0; }
dir="$mnt/run"
export POWER_CUT_FOLDERS="$dir:$work/run"
names=($results)
restore() {
  rm -rf "$dir" && cp -a "$work/earlier" "$dir" && sync -f "$mnt" || fail "cannot restore the earlier set"
}
# remount: the held run killed, the image unmounted and mounted again
# (lib/remount.bash).
remount() { remount_after_cut "$pid" "$mnt" "$dev" "$what"; }
inspect() {
  local v bad
  v="$(python3 "$pc" classify "$tools/har_values" "$work/earlier" "$work/ref" "$dir" "${names[@]}")"
  bad="$(grep -vE ' (earlier|new)$' <<<"$v")"
  [ -z "$bad" ] || fail "$what: after the remount: $(tr '\n' ',' <<<"$bad")"
  if grep -q ' earlier$' <<<"$v" && grep -q ' new$' <<<"$v"; then
    [ -n "$(cd "$dir" && ls -A | grep -E '^\.trov-run-......$')" ] ||
      fail "$what: after the remount a mix of the two sets and no run record:"$'\n'"$v"
  fi
}
next_run() {
  local out rc v
  out="$(cd "$dir" && LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$what: the next run: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  v="$(python3 "$pc" classify "$tools/har_values" "$work/earlier" "$work/ref" "$dir" "${names[@]}" | grep -v ' new$')"
  [ -z "$v" ] || fail "$what: the next run: not the new results: $(tr '\n' ',' <<<"$v")"
  v="$(cd "$dir" && ls -A | grep -F '.trov-' || true)"
  [ -z "$v" ] || fail "$what: left after the next run: $(tr '\n' ' ' <<<"$v")"
  echo "$what: the complete earlier or new set, then the new set"
}
# The earlier set's folder and the reference name the run's folder: both
# are taken as if made in it.
what="power cut at the held link"
restore
(cd "$dir" && TROV_LINK_STOP=1 LD_PRELOAD="$preload" exec setsid ./tiny -cmf r.cmf </dev/null >"$work/cut.out" 2>&1) &
pid=$!
while state="$(ps -o stat= -p "$pid" 2>/dev/null)"; do [[ "$state" == T* ]] && break; sleep 0.05; done
[[ "${state:-}" == T* ]] || fail "$what: the run never stood at a link"$'\n'"$(tail -20 "$work/cut.out")"
python3 "$pc" shutdown "$mnt" || fail "$what: the shutdown ioctl failed"
remount
inspect
next_run
if [ "$have_strace" -eq 1 ]; then
  first="$(head -n 1 "$work/renames.txt")" last="$(tail -n 1 "$work/renames.txt")"
  for held in "$first" "$last"; do
    read -r call k name <<<"$held"
    what="power cut with its rename to '$name' held, links refused"
    restore
    (cd "$dir" && exec setsid strace -f -qq -E LD_PRELOAD="$preload" -E ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" -o /dev/null -e trace="$call" \
       -e inject="$call":delay_enter=20000000:when="$k" ./tiny -cmf r.cmf </dev/null >"$work/cut.out" 2>&1) &
    pid=$!
    python3 "$pc" held "$pid" "$call" || fail "$what: the run never stood in that rename"$'\n'"$(tail -20 "$work/cut.out")"
    python3 "$pc" shutdown "$mnt" || fail "$what: the shutdown ioctl failed"
    remount
    inspect
    next_run
  done
fi
exit 0
CUTS
exit $?
