#!/bin/bash
# A run killed outright (SIGKILL) with three of its commit's renames made,
# over the complete files of an earlier run of the same names (the tiny
# model's Gragg run with its Extrapolation Accuracy file), then its folder
# renamed, and reached through another path: a symbolic link to the
# renamed folder and, where the superuser may, a bind mount of it at
# another place. The next run there (of another Command file, whose files
# have other names) finds the killed run's record, which names the files
# relative to its folder, finishes the commit and says so file by file:
# the names then hold the complete new set, byte for byte as a run of the
# new Command file to its end leaves them (lib/same_results.py), and
# nothing of the killed run is left. The same with the Solution file and
# its companions in another folder, named whole in the Command file, and
# the run's folder renamed. The renames of the commit are read
# from a trace of a run to its end (lib/commit_renames.py); strace kills
# the run on its entry to the fourth. Where strace cannot trace a program
# here the check says so with status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
need_strace "the commit is not cut"
run="$work/run" other="$work/other"
# sol_cmf SHOCK: r.cmf with the shock SHOCK, its Solution file in the
# folder $sol.
sol_cmf() {
  r_cmf "$1"
  [ "$sol" = "$run" ] || sed -i "s|^solution file = r ;\$|solution file = $sol/r ;|" r.cmf
}
solution_files="r.sl4 r.slc r.xac" data_files="r_upd.har r_summary.har"
# prepare SOL: the run's folder and the folder of its Solution file SOL
# (the run's own or another, named whole) with the earlier run's files, a
# traced reference run of the new Command file apart, and the rename of its
# commit at which the run is to be killed (the fourth).
prepare() {
  sol="$1"
  cd "$work" && rm -rf "$run" "$other" "$work"/earlier* "$work"/ref* && mkdir "$run" "$other" && cd "$run" || exit 1
  tiny_as_written
  tiny_cmf o "method = johansen ;"
  sol_cmf 5
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the earlier run failed"$'\n'"$out"
  sol_cmf 10
  cp -a "$run" "$work/earlier" && cp -a "$other" "$work/earlier-other" || exit 1
  strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync ./tiny -cmf r.cmf </dev/null \
    >"$work/out.txt" 2>&1 || fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
  cp -a "$run" "$work/ref" && cp -a "$other" "$work/ref-other" || exit 1
  # shellcheck disable=SC2086
  python3 "$lib/commit_renames.py" "$work/trace.txt" $solution_files $data_files r.log > "$work/renames.txt" ||
    fail "no rename of the commit in the trace"
  [ "$(wc -l < "$work/renames.txt")" -ge 5 ] || fail "the commit has fewer than 5 renames"$'\n'"$(cat "$work/renames.txt")"
  read -r call n name < <(sed -n 4p "$work/renames.txt")
  pending="$(($(wc -l < "$work/renames.txt") - 3))"
}

# killed: the earlier files back in the run's folder at its first place
# (and in the other folder), and the new run killed with three renames of
# its commit made.
killed() {
  cd "$work" && rm -rf "$run" "$other" && cp -a "$work/earlier" "$run" && cp -a "$work/earlier-other" "$other" &&
    cd "$run" || exit 1
  sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e "trace=$call" -e "inject=$call:signal=SIGKILL:when=$n" \
    ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
  [ "$rc" -eq 137 ] || fail "the killed run: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
  [ -n "$(ls -A "$run" "$other" | grep -F ".$name.trov-new-")" ] ||
    fail "no new contents of $name wait beside it: $(ls -A "$run" "$other" | tr '\n' ' ')"
  cd "$work" || exit 1
}
# next_run WHAT: the run in the current folder finishes the commit.
next_run() {
  local out rc said left sol_now="$other" sol_ref="$work/ref-other"
  [ "$sol" = "$run" ] && sol_now=. sol_ref="$work/ref"
  out="$(./tiny -cmf o.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the next run: exit status $rc"$'\n'"$out"
  has "$out" " %% An earlier run did not finish giving its files their names: this run finished that." "$1: the next run"
  lacks "$out" "NOT finished" "$1: the next run"
  said="$(tr '\n' ' ' <<<"$out" | tr -s ' ' | grep -oF "(its new contents now stand under its name)" | wc -l)"
  [ "$said" -ge "$pending" ] || fail "$1: the next run named $said files, $pending had still to take their names"$'\n'"$out"
  # shellcheck disable=SC2086
  python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $data_files &&
    python3 "$lib/same_results.py" "$tools/har_values" "$sol_ref" "$sol_now" $solution_files ||
    fail "$1: after the next run the names do not hold the new run's files"
  left="$(ls -A . "$other" | grep -F '.trov-' | grep -v '^\.o')"
  [ -z "$left" ] || fail "$1: left after the next run: $(tr '\n' ' ' <<<"$left")"
  echo "$1: finished"
}

prepare "$run"
killed
mv "$run" "$work/moved" && ln -s "$work/moved" "$work/via" && cd "$work/via" || exit 1
next_run "the folder renamed, reached through a symbolic link"
cd "$work" && rm -rf "$work/moved" "$work/via" || exit 1

if [ "$(id -u)" -eq 0 ] && command -v mount >/dev/null; then
  killed
  mv "$run" "$work/moved" && mkdir "$work/bound" || exit 1
  if mount --bind "$work/moved" "$work/bound" 2>/dev/null; then
    cd "$work/bound" || exit 1
    (next_run "the folder renamed, reached through a bind mount"); rc=$?
    cd "$work" && umount "$work/bound"
    [ "$rc" -eq 0 ] || exit 1
  else
    echo "no bind mount here: the folder is not reached through one"
  fi
fi
cd "$work" && rm -rf "$work/moved" "$work/bound" || exit 1

# The Solution file and its companions in another folder, named whole: the
# record vouches for that folder, and the run's own folder renamed.
prepare "$other"
killed
mv "$run" "$work/moved" && cd "$work/moved" || exit 1
next_run "the Solution file in another folder, the run's folder renamed"
exit 0
