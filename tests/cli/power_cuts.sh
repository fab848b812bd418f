#!/bin/bash
# A power cut loses no result. trov's Gragg run of the example (gragg.cmf)
# and the same with two servants (gragg-servants.cmf), on a small synthetic
# base, in a folder on an ext4 file system of the check's own (an image in
# /dev/shm on a loop device, mounted with the default options: delayed
# allocation, data=ordered) that holds the complete results of an earlier
# run A of the same Command file. Run B, the same Command file with another
# shock, on another base and with other step counts (so that every result
# file differs from A's: the SLC file of the run with servants holds only
# values of the data, the updated PARM file differs from A's only in the
# method its history names), is cut off by a simulated power
# cut (lib/power_cut.py: the ext4 shutdown ioctl without flushing the
# journal; the run then killed if it still goes, the file system unmounted
# and mounted again, which replays the journal):
# - at ten moments spread over run B (fractions of run A's time), with
#   servants and without;
# - at once, 2, 8 and 30 s after run B ended with exit status 0 (the 30 s
#   on an image of its own while the other cuts go on): then the LOG is
#   whole, byte for byte as the run left it, and the next run says nothing
#   of a killed run;
# - during the commit at the run's end, with each of its renames in turn
#   held (strace's inject with delay_enter, the rename the commit uses and
#   its place counted from a traced run of B apart).
# After each remount every result name holds the complete earlier set or the
# complete new set: each file A's or B's (lib/power_cut.py classify: the
# references A and B made apart, compared header by header or line by line
# less the times, the folder and the file's digest), never missing, empty
# or cut short, and never some of A's beside some of B's, unless a run
# record (.trov-run-XXXXXX) stands whose commit the next run finishes. The
# LOG is the run's report, under its name from the run's start and written
# as the run goes, not one of the set: after a cut it holds A's LOG or as
# much of B's as had reached the disk, and it is not compared. The next run
# in the remounted folder says what it finished or discarded: every
# temporary a killed run left is named (" %% Left by an earlier run that was
# killed: ..."), every name whose commit it finished is named ("(its new
# contents now stand under its name)"), its last lines count them, its LOG
# holds the same report; it names no file as one that no record names (no
# file is planted here), completes with B's reference results and leaves
# nothing but its own files. Needs the superuser, loop devices, losetup and
# mkfs.ext4 (and strace for the cuts during the commit): where one is
# missing, or the image cannot be mounted, the check says so and is skipped
# (status 77).
# The images are mounted in a mount namespace of the check's own, made
# private (the check runs itself again under unshare -m --propagation
# private): a namespace that another process on the machine makes copies the
# mounts of the one it is made from, and would hold the check's file system,
# so that its umount left it alive and shut down and the next mount attached
# the same shut-down file system. Where no such namespace can be made, the
# check says so and is skipped. After each umount the image's device must be
# free (no file system of it alive anywhere), and after each mount the file
# system must answer: a fresh mount, not the shut-down one.
if [ -z "${TROV_POWER_CUTS_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null &&
   unshare -m --propagation private true 2>/dev/null; then
  TROV_POWER_CUTS_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/remount.bash"
pc="$(cd "$(dirname "$0")" && pwd)/lib/power_cut.py"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
inputs=(sets.har data.har parm.har povd.har)

skip() { echo "SKIPPED: $*: no power cut is tried"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "not the superuser"
for tool in losetup mkfs.ext4 mount umount mountpoint; do
  command -v "$tool" >/dev/null || skip "no $tool"
done
[ "${TROV_POWER_CUTS_OWN_MOUNTS:-}" = 1 ] || skip "no mount namespace of its own (unshare -m --propagation private)"
[ -d /dev/shm ] || skip "no /dev/shm"
: > "$work/images"
: > "$work/groups"
# At exit: the runs we started killed (by their process groups), each file
# system unmounted, its loop device detached and its image removed.
cleanup() {
  cd / || true
  local g mnt dev img n
  for g in "${servants_series:-}" "${late:-}"; do
    [ -n "$g" ] && kill -KILL "$g" 2>/dev/null && wait "$g" 2>/dev/null
  done
  for g in $(cat "$work/groups"); do kill -KILL -- "-$g" 2>/dev/null; done
  for g in $(cat "$work/groups"); do
    n=0
    while kill -0 -- "-$g" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.05; n=$((n + 1)); done
  done
  while IFS='|' read -r mnt dev img; do
    mountpoint -q "$mnt" && { umount "$mnt" 2>/dev/null || umount -l "$mnt"; }
    losetup -d "$dev" 2>/dev/null
    rm -f "$img"
  done < "$work/images"
  rm -rf "$work"
}
trap cleanup EXIT

# image NAME: an ext4 file system of its own, mounted at $work/mnt-NAME, a
# folder "run" in it.
image() {
  local img="/dev/shm/trov-power-cuts.$$.$1.img" mnt="$work/mnt-$1" dev
  truncate -s 128M "$img" || skip "cannot make an image in /dev/shm"
  mkfs.ext4 -q -F "$img" >/dev/null 2>&1 || { rm -f "$img"; skip "mkfs.ext4 failed"; }
  dev="$(losetup -f --show "$img" 2>/dev/null)" || { rm -f "$img"; skip "no loop device to attach the image to"; }
  echo "$mnt|$dev|$img" >> "$work/images"
  mkdir "$mnt" || exit 1
  mount -t ext4 "$dev" "$mnt" 2>/dev/null || skip "cannot mount an ext4 image"
  mkdir "$mnt/run" || fail "cannot make a folder on the image"
}
# use NAME: the image the next steps work on.
use() { mnt="$work/mnt-$1"; dev="$(awk -F'|' -v m="$mnt" '$1 == m { print $2 }' "$work/images")"; dir="$mnt/run"; }

now() { date +%s.%N; }
# start [PREFIX...]: run B in its folder, in a process group of its own (pid
# its number and group's), its output in $work/$series.out.
start() {
  (cd "$dir" && exec setsid "$@" "$trov" -cmf "$cmf.cmf" </dev/null >"$work/$series.out" 2>&1) &
  pid=$!
  echo "$pid" >> "$work/groups"
}
# restore: the earlier set (and A's LOG) under the names, on the disk.
restore() {
  local f
  rm -f "$dir"/krxx[0-9]*.log
  for f in "${names[@]}" "$cmf.log"; do cp "$A/$f" "$dir/$f" || fail "cannot restore $f"; done
  sync -f "$dir" || fail "cannot sync the image"
}
# remount: the run killed if it still goes, its image unmounted and mounted
# again (lib/remount.bash).
remount() { remount_after_cut "$pid" "$mnt" "$dev" "$what"; }
cut() {
  python3 "$pc" shutdown "$mnt" || fail "$what: the shutdown ioctl failed"
  remount
}
# verdicts: each result name with what it holds (earlier, new, missing,
# empty, damaged).
verdicts() { python3 "$pc" classify "$tools/har_values" "$A" "$Bref" "$dir" "${names[@]}"; }
# inspect: after the remount, the earlier set or the new set; a mix only with
# a run record standing. pending: the names still to take the new contents
# (of a mix, or with committed 1, of a cut after the commit's record was
# written); left: the temporaries beside the names.
committed=0
ended=0
inspect() {
  local v bad
  v="$(verdicts)"
  bad="$(grep -vE ' (earlier|new)$' <<<"$v")"
  [ -z "$bad" ] || fail "$what: after the remount: $(tr '\n' ',' <<<"$bad")"$'\n'"$(ls -lA "$dir")"
  pending=()
  state="the new set"
  if grep -q ' earlier$' <<<"$v"; then
    state="the earlier set"
    if grep -q ' new$' <<<"$v"; then
      [ -n "$(cd "$dir" && ls -A | grep -E '^\.trov-run-......$')" ] ||
        fail "$what: after the remount a mix of the two sets and no run record:"$'\n'"$v"
      state="a mix, its run record standing"
    fi
    # A commit whose record was on the disk before its first rename is the
    # next run's to finish.
    [ "$state" = "the earlier set" ] && [ "$committed" -eq 0 ] ||
      pending=($(awk '$2 == "earlier" { print $1 }' <<<"$v"))
  fi
  left=($(cd "$dir" && ls -A | grep -E '\.trov-(new|old)-......$'))
}
# names_in OUTPUT NAME TEXT: OUTPUT has "'NAME'TEXT" (the name as the Command
# file gives it, or with its folder).
names_in() {
  local flat text
  flat="$(tr '\n' ' ' <<<"$1" | tr -s ' ')"
  text="$(tr -s ' ' <<<"$3")"
  grep -qF -- "'$2'$text" <<<"$flat" || grep -qF -- "/$2'$text" <<<"$flat"
}
# report OUTPUT: what a run said of the files it tidied.
report() { grep -A3 -F ' %% ' <<<"$1" | head -80; }
# next_run: the run after the remount finishes or discards what the cut run
# left, says so, and completes with B's results.
next_run() {
  local out rc t owner n log said=""
  out="$(cd "$dir" && "$trov" -cmf "$cmf.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$what: the next run: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  has "$out" " (The program has completed without error.)" "$what: the next run"
  lacks "$out" " %% A file that no record of an earlier run names" "$what: the next run"
  [ "$ended" -eq 0 ] || lacks "$out" "was killed" "$what: the next run"
  if [ "${#pending[@]}" -gt 0 ]; then
    has "$out" " %% An earlier run did not finish giving its files their names: this run finished that." \
      "$what: the next run"
    for n in "${pending[@]}"; do
      names_in "$out" "$n" "  (its new contents now stand under its name)" ||
        fail "$what: the next run does not say it finished '$n'"$'\n'"$(report "$out")"
    done
  fi
  grep -qF " %% An earlier run did not finish giving its files their names: this run finished that." <<<"$out" &&
    said="finished the commit"
  for t in "${left[@]}"; do
    owner="${t#.}"
    owner="${owner%.trov-???-??????}"
    names_in "$out" "$t" "" || names_in "$out" "$owner" "  (its new contents now stand under its name)" ||
      fail "$what: the next run does not name '$t'"$'\n'"$(report "$out")"
  done
  if [ -n "$said" ] || grep -qF " %% Left by an earlier run that did not finish: " <<<"$out"; then
    has_unfolded "$out" " (This run tidied " "$what: the next run"
    log="$(cat "$dir/$cmf.log")"
    [ -z "$said" ] ||
      has "$log" " %% An earlier run did not finish giving its files their names: this run finished that." "$what: the next run's LOG"
    if grep -qF " %% Left by an earlier run that did not finish: " <<<"$out"; then
      has "$log" " %% Left by an earlier run that did not finish: " "$what: the next run's LOG"
      said="${said:+$said, }discarded what was left"
    fi
  fi
  n="$(verdicts | grep -v ' new$')"
  [ -z "$n" ] || fail "$what: the next run: not B's results: $(tr '\n' ',' <<<"$n")"
  n="$(cd "$dir" && ls -A | grep -vxF "$(printf '%s\n' "${inputs[@]}" "${names[@]}" "$cmf.cmf" "$cmf.log")" |
       grep -vE '^krxx[0-9]+\.log$')"
  [ -z "$n" ] || fail "$what: left after the next run: $(tr '\n' ' ' <<<"$n")"
  echo "$what: $state${left:+, ${#left[@]} temporaries beside it}; the next run ${said:-had nothing to tidy}"
}

# prepare CMF IMAGE [TRACE]: the Command files of runs A and B, run A on the
# image on the first base (its wall in took), its results kept apart ($A;
# names the result names), B's reference run apart ($Bref, on the second
# base over A's results), and B's Command file and base put on the image.
# With TRACE, B's reference run goes under strace, its renames into TRACE.
prepare() {
  local f t0 out trace="${3:-}"
  cmf="$1" series="$1"
  use "$2"
  A="$work/$cmf-A" Bref="$work/$cmf-B"
  mkdir "$A" "$Bref" || exit 1
  sed -e 's/^shock tm_i = uniform -5 ;$/shock tm_i = uniform -10 ;/' -e 's/^steps = 2 4 6 ;$/steps = 2 4 8 ;/' \
    "$examples/$cmf.cmf" > "$work/$cmf-B.cmf" || fail "no $cmf.cmf"
  [ "$(diff "$examples/$cmf.cmf" "$work/$cmf-B.cmf" | grep -c '^>')" -eq 2 ] || fail "$cmf: no shock or steps to change"
  for f in "${inputs[@]}"; do cp "$work/base/$f" "$dir/" && cp "$work/base-B/$f" "$Bref/" || exit 1; done
  cp "$examples/$cmf.cmf" "$dir/$cmf.cmf" || exit 1
  t0="$(now)"
  out="$(cd "$dir" && "$trov" -cmf "$cmf.cmf" </dev/null 2>&1)" || fail "$cmf: run A failed"$'\n'"$(tail -30 <<<"$out")"
  took="$(python3 -c "print($(now) - $t0)")"
  names=($(cd "$dir" && ls -A | grep -vxF "$(printf '%s\n' "${inputs[@]}" "$cmf.cmf" "$cmf.log" lost+found)"))
  [ "${#names[@]}" -ge 6 ] || fail "$cmf: run A made ${names[*]}"
  for f in "${names[@]}" "$cmf.log"; do cp "$dir/$f" "$A/" && cp "$dir/$f" "$Bref/" || exit 1; done
  cp "$work/$cmf-B.cmf" "$Bref/$cmf.cmf" || exit 1
  out="$(cd "$Bref" && ${trace:+strace -f -qq -e trace=rename,renameat,renameat2 -o "$trace"} \
         "$trov" -cmf "$cmf.cmf" </dev/null 2>&1)" || fail "$cmf: run B apart failed"$'\n'"$(tail -30 <<<"$out")"
  # Every result of B differs from A's.
  out="$(python3 "$pc" classify "$tools/har_values" "$A" "$Bref" "$Bref" "${names[@]}" | grep -v ' new$')"
  [ -z "$out" ] || fail "$cmf: run B's results are not all other than A's: $out"
  for f in "${inputs[@]}"; do cp "$work/base-B/$f" "$dir/" || exit 1; done
  cp "$work/$cmf-B.cmf" "$dir/$cmf.cmf" && sync -f "$dir" || exit 1
  echo "$cmf: ${names[*]}; run A took $took s"
}
# at FRACTION: that fraction of run A's time, in seconds.
at() { python3 -c "print(round($1 * $took, 3))"; }
# moments: the cuts at ten moments spread over run B.
moments() {
  local k t
  for k in 0 1 2 3 4 5 6 7 8 9; do
    t="$(at "0.0$k + 0.$k")"
    what="$cmf: cut at $t s"
    restore
    start
    sleep "$t"
    cut
    inspect
    next_run
  done
}
# after_end WAIT: run B to its end (exit status 0), then the cut WAIT s later
# (0: at once): the LOG as the run left it, whole, and the next run finds
# nothing of a killed run.
after_end() {
  what="$cmf: cut $1 s after its end"
  restore
  start
  wait "$pid" || fail "$what: run B: exit status $?"$'\n'"$(tail -30 "$work/$series.out")"
  cp "$dir/$cmf.log" "$work/log-at-exit" || fail "$what: no LOG"
  [ "$1" = 0 ] || sleep "$1"
  cut
  cmp -s "$dir/$cmf.log" "$work/log-at-exit" ||
    fail "$what: the LOG is not as the run left it ($(stat -c %s "$dir/$cmf.log") bytes of $(stat -c %s "$work/log-at-exit"))"
  inspect
  ended=1
  next_run
  ended=0
}
# during_commit TRACE: a cut with each rename of the commit held in turn.
during_commit() {
  local call k name renames
  renames="$(python3 "$pc" commit-renames "$1" "${names[@]}")"
  [ -n "$renames" ] || fail "$cmf: no rename of the commit in the trace of run B"
  [ "$(wc -l <<<"$renames")" -ge "${#names[@]}" ] ||
    fail "$cmf: the commit renames only $(awk '{ print $3 }' <<<"$renames" | tr '\n' ' ')"
  while read -r call k name; do
    what="$cmf: cut with its rename to '$name' held"
    restore
    start strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":delay_enter=20000000:when="$k"
    python3 "$pc" held "$pid" "$call" "$name" ||
      fail "$what: run B never stood in that rename"$'\n'"$(tail -30 "$work/$series.out")"
    cut
    committed=1
    inspect
    next_run
    committed=0
  done <<<"$renames"
}

t_start="$(now)"
mkdir "$work/base" "$work/base-B" || exit 1
"$tools/mkdb" --seed 2 --size 10,6,8 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"
"$tools/mkdb" --seed 3 --size 10,6,8 "$vocab" "$work/base-B" >/dev/null || fail "mkdb failed"
image plain
image servants
image late
# The folders the runs are made in, which the Solution files name.
export POWER_CUT_FOLDERS="$work/mnt-plain/run:$work/mnt-servants/run:$work/mnt-late/run"

# With servants, beside the rest.
(
  prepare gragg-servants servants
  moments
) > "$work/servants.txt" 2>&1 &
servants_series=$!

traced=""
command -v strace >/dev/null && traced="$work/renames.txt"
prepare gragg plain "$traced"
# The cut 30 s after the end, on an image of its own meanwhile.
use late
for f in "${inputs[@]}"; do cp "$work/base-B/$f" "$dir/" || exit 1; done
cp "$work/gragg-B.cmf" "$dir/gragg.cmf" || exit 1
restore
start
wait "$pid" || fail "gragg: run B on the image of the late cut: exit status $?"
late_run=$pid
cp "$dir/gragg.log" "$work/late-log" || fail "gragg: no LOG of the run on the image of the late cut"
# Its outcome comes through a pipe, not by the job's number: on a busy
# machine the numbers of processes come round again within the check, and
# the shell may then no longer know that job as its own.
exec {late_fd}< <(sleep 30 && python3 "$pc" shutdown "$mnt"; echo "$?")
late=$!
use plain
moments
if [ -n "$traced" ]; then
  during_commit "$traced"
else
  echo "no strace: the cuts during the commit are not tried"
fi
after_end 0
after_end 2
after_end 8
use late
what="gragg: cut 30 s after its end"
read -r late_rc <&"$late_fd" || late_rc="none"
exec {late_fd}<&-
[ "$late_rc" = 0 ] || fail "$what: the shutdown ioctl failed ($late_rc)"
late=""
pid=$late_run
remount
cmp -s "$dir/gragg.log" "$work/late-log" || fail "$what: the LOG is not as the run left it"
inspect
ended=1
next_run
ended=0

wait "$servants_series"; rc=$?
servants_series=""
cat "$work/servants.txt"
[ "$rc" -eq 0 ] || exit 1
echo "all cuts: $(python3 -c "print(round($(now) - $t_start))") s"
exit 0
