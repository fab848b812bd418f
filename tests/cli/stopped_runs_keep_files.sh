#!/bin/bash
# No stop loses a file. trov's Gragg run of the example (gragg.cmf) and the
# same with two servants (gragg-servants.cmf), on a small synthetic base, in
# a folder holding the complete results of an earlier run of the same
# Command file (the reference), stopped in every way a run can be stopped:
# - SIGKILL to the program at ten moments spread over its run (fractions
#   of the reference run's time), one after the other in that folder;
# - two SIGINTs 50 ms apart, SIGTERM to the process group (the servants
#   too), `timeout` (which signals the program and then its process group),
#   all half-way;
# - the folder made read-only half-way (the run as an ordinary user, which
#   needs setpriv where the check runs as the superuser; said and skipped
#   where it cannot be had).
# After each stop every earlier file stands under its name with its earlier
# contents, byte for byte (oracle: their checksums after the reference run;
# the LOG, which a modeller follows while the run goes, takes its name from
# the start, as a report: a run killed once it has opened its LOG leaves its
# own LOG there, not the earlier one; a kill in the run's last act, once it has
# completed, while its files take their names, leaves each name holding the
# earlier file or the new one, the reference results either way; the LOG
# that stood there before the stopped run, that of the results that stand,
# is kept as <cmf>.log.earlier, byte for byte), and no
# other name holds anything but the
# killed run's hidden temporaries, its record, its lock files, its servants' work
# folders and the temporary LOG it wrote before it knew its LOG's name (a
# report, as the LOG): no new file stands cut short under its name. A run stopped by a
# signal or `timeout` ends with exit status 1 and the signal's status line
# and leaves nothing behind (no temporary, lock file, work file or servant's
# work folder). The run after the last kill, and after the read-only
# folder, says file by file what it tidied, leaves nothing of the earlier
# runs, and completes with the reference results (lib/same_results.py: the
# numbers of every Header Array file bit for bit, the text files line by
# line less the times they were made).
source "$(dirname "$0")/lib/common.bash"
same="$(cd "$(dirname "$0")" && pwd)/lib/same_results.py"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
mkdir "$work/base" && "$tools/mkdb" --seed 2 --size 10,6,8 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"
# The program and its Auxiliary files where an ordinary user may run them.
chmod 755 "$work"
mkdir -m 755 "$work/bin" && cp "$trov" "$trov.axs" "$trov.axt" "$work/bin/" || fail "cannot copy the program"
chmod 755 "$work/bin/trov" && chmod 644 "$work/bin/trov.axs" "$work/bin/trov.axt"
trov="$work/bin/trov"
program="$(realpath "$trov")"
inputs="sets.har data.har parm.har povd.har"

now() { date +%s.%N; }
# at FRACTION: that fraction of the reference run's time, in seconds.
at() { python3 -c "print(round($1 * $took, 3))"; }
# gone PGID: waits until no process of the group is left (the servants of a
# killed master stop by themselves).
gone() {
  while kill -0 -- "-$1" 2>/dev/null; do sleep 0.05; done
}
# start: the run in a process group of its own, its output in $work/out.txt;
# pid receives its process number (and group).
# (A command started in the background of a script ignores SIGINT, and the
# program keeps a signal ignored: it is given back its default first.)
start() {
  setsid python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "$@" "$trov" -cmf "$cmf.cmf" </dev/null >"$work/out.txt" 2>&1 &
  pid=$!
  # The moments count from the program's start (on a loaded machine the
  # wrappers before it may take a while); under `timeout` it is its child.
  [ "${1:-}" = timeout ] && return
  while [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$program" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.01
  done
}
# earlier_kept WHAT: every earlier file under its name, byte for byte, and
# nothing else but the hidden temporaries, record, lock files and servants'
# folders of a run that was stopped.
earlier_kept() {
  local f name
  for f in "${!sums[@]}"; do
    [ -f "$f" ] && [ "$(md5sum < "$f")" = "${sums[$f]}" ] || fail "$1: $f is not the earlier file"
  done
  for name in $(ls -A); do
    [ -n "${sums[$name]+x}" ] || [ "$name" = "$cmf.log" ] || [ "$name" = "$cmf.cmf" ] && continue
    case " $inputs " in *" $name "*) continue ;; esac
    case "$name" in
      .*.trov-new-??????|.trov-run-??????|*.lock) ;;
      krxx[0-9]*.log) [ "$rc" -eq 137 ] || fail "$1: its temporary LOG '$name' left" ;;
      "$cmf"-ms[123]) [ -d "$name" ] || fail "$1: $name is not a servant's work folder" ;;
      "$cmf.log.earlier")
        case " ${logs[*]} " in *" $(md5sum < "$name" | cut -d' ' -f1) "*) ;;
          *) fail "$1: $name is not the LOG of a run that completed" ;; esac ;;
      *) fail "$1: '$name' left under its name: $(ls -A | tr '\n' ' ')" ;;
    esac
  done
}
# nothing_left WHAT [stopped]: no temporary, lock file, work file or
# servant's folder (after a stop, but for the earlier LOG it keeps).
nothing_left() {
  local extra
  extra="$(ls -A | grep -vxF -e "$cmf.cmf" -e "$cmf.log" ${2:+-e "$cmf.log.earlier"} $(for f in $inputs "${!sums[@]}"; do echo "-e $f"; done))"
  [ -z "$extra" ] || fail "$1: left: $(tr '\n' ' ' <<<"$extra")"
}
# completes WHAT [PREFIX...]: the run (in the folder, through PREFIX)
# completes, with the reference results, and tidies all that the stopped
# runs left.
completes() {
  local what="$cmf: the run after $1"
  shift
  out="$("$@" "$trov" -cmf "$cmf.cmf" </dev/null 2>&1)" || fail "$what failed"$'\n'"$(tail -30 <<<"$out")"
  has "$out" " (The program has completed without error.)" "$what"
  nothing_left "$what"
  python3 "$same" "$tools/har_values" "$ref" . "${!sums[@]}" || fail "$what: not the reference results"
  for f in "${!sums[@]}"; do sums[$f]="$(md5sum < "$f")"; done
  logs+=("$(md5sum < "$cmf.log" | cut -d' ' -f1)")
}

# done_first WHAT: whether the run ended with exit status 0 before its stop
# came (the machine quicker than when the reference run was timed); then
# its results are the reference ones and the earlier set from now on, and
# the caller stops the next run sooner (at most six times: a run that
# completes however soon it is stopped has not been stopped).
done_first() {
  [ "$rc" -eq 0 ] && grep -qF " (The program has completed without error.)" "$work/out.txt" || return 1
  sooner=$((${sooner:-0} + 1))
  [ "$sooner" -le 6 ] || fail "$1: exit status 0 though stopped after $wait_s s"
  python3 "$same" "$tools/har_values" "$ref" . "${!sums[@]}" || fail "$1: completed, not the reference results"
  for f in "${!sums[@]}"; do sums[$f]="$(md5sum < "$f")"; done
  logs+=("$(md5sum < "$cmf.log" | cut -d' ' -f1)")
  echo "$1: the run ended before its stop after $wait_s s; stopped sooner"
  wait_s="$(python3 -c "print(round($wait_s / 2, 3))")"
}

# ---- for each Command file ---------------------------------------------------------
for cmf in gragg gragg-servants; do
  ref="$work/$cmf-ref"
  mkdir "$ref" && cd "$ref" || exit 1
  for f in $inputs; do cp "$work/base/$f" .; done
  cp "$examples/$cmf.cmf" . || fail "no $cmf.cmf"
  t0="$(now)"
  out="$("$trov" -cmf "$cmf.cmf" </dev/null 2>&1)" || fail "$cmf: the reference run failed"$'\n'"$(tail -30 <<<"$out")"
  took="$(python3 -c "print($(now) - $t0)")"
  declare -A sums=()
  # The LOGs of the runs that completed: the earlier LOG a stopped run keeps is one of them.
  logs=("$(md5sum < "$cmf.log" | cut -d' ' -f1)")
  for f in $(ls -A); do
    case " $inputs $cmf.cmf $cmf.log " in *" $f "*) continue ;; esac
    sums[$f]="$(md5sum < "$f")"
  done
  [ "${#sums[@]}" -ge 6 ] || fail "$cmf: the reference run made $(ls -A | tr '\n' ' ')"
  dir="$work/$cmf"
  cp -a "$ref" "$dir" && cd "$dir" || exit 1

  # SIGKILL at ten moments, each run over what the one before left.
  tidied=0
  for k in 0 1 2 3 4 5 6 7 8 9; do
    had="$(ls -A | grep -c '\.trov-new-')"
    # (A line no run writes: two runs killed at the same point within one
    # second would otherwise leave LOGs alike byte for byte.)
    # A completed run's LOG with that line is still the LOG of a run that
    # completed (the earlier LOG a stopped run keeps).
    prev="$(md5sum < "$cmf.log" | cut -d' ' -f1)"
    echo " (before run $k)" >> "$cmf.log"
    case " ${logs[*]} " in *" $prev "*) logs+=("$(md5sum < "$cmf.log" | cut -d' ' -f1)") ;; esac
    log_before="$(md5sum < "$cmf.log")"
    start
    sleep "$(at "0.0$k + 0.$k")"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"; rc=$?
    gone "$pid"
    what="$cmf: SIGKILL at $(at "0.0$k + 0.$k") s"
    if [ "$rc" -eq 0 ] || grep -qF " (The program has completed without error.)" "$work/out.txt"; then
      # Done before the signal came, or killed in its last act, while its
      # files took their names: each name holds the earlier file or the
      # new one, the reference results either way.
      python3 "$same" "$tools/har_values" "$ref" . "${!sums[@]}" || fail "$what: completed, not the reference results"
      for f in "${!sums[@]}"; do sums[$f]="$(md5sum < "$f")"; done
      logs+=("$(md5sum < "$cmf.log" | cut -d' ' -f1)")
      continue
    fi
    [ "$rc" -eq 137 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 "$work/out.txt")"
    # Killed while its files took their names, or after (a busy machine
    # makes those moments longer): a run record stands, whose commit the
    # next run finishes, with the reference results; or, with no record,
    # every name holds the new file, the reference results.
    changed=""
    for f in "${!sums[@]}"; do [ "$(md5sum < "$f" 2>/dev/null)" = "${sums[$f]}" ] || changed="$f"; done
    if [ -n "$changed" ]; then
      if [ -n "$(ls -A | grep -E '^\.trov-run-......$')" ]; then
        completes "a SIGKILL during the commit ($what)"
        echo "$what: killed during its commit, which the next run finished"
        continue
      fi
      python3 "$same" "$tools/har_values" "$ref" . "${!sums[@]}" ||
        fail "$what: '$changed' is not the earlier file, and not all names hold the new ones: no run record"
      for f in "${!sums[@]}"; do sums[$f]="$(md5sum < "$f")"; done
      logs+=("$(md5sum < "$cmf.log" | cut -d' ' -f1)")
      echo "$what: killed once its files had taken their names"
      continue
    fi
    earlier_kept "$what"
    # The LOG is a report of the run from the moment it holds the start
    # of the run (once it is opened, before the run says which LU it uses):
    # the earlier LOG went then, and the killed run's stays under its name.
    if grep -qF "  Using Koramel optimized version of LU decompositions" "$work/out.txt"; then
      [ -f "$cmf.log" ] && [ "$(md5sum < "$cmf.log")" != "$log_before" ] ||
        fail "$what: $cmf.log is not the killed run's LOG"
    fi
    # A run that got past its start (its LOG opened, which comes after the
    # tidying) over what the run before left has said what it removed.
    if [ "$had" -gt 0 ] && grep -qF " (Opened new text file '$cmf.log'.)" "$work/out.txt"; then
      grep -qF "which never took its name): removed." "$work/out.txt" ||
        fail "$what: past its start over what the run before left, it said nothing of it"
      tidied=$((tidied + 1))
    fi
  done
  # The run after the last kill says what it removes, file by file.
  left=(.*.trov-new-??????)
  # The temporary LOGs of killed runs are reports, as LOGs are: they stay.
  rm -f krxx[0-9]*.log
  completes "the last SIGKILL"
  for f in "${left[@]}"; do
    [ -e "$f" ] && fail "$cmf: '$f' still there"
    [ "$f" = ".*.trov-new-??????" ] && continue
    # Named as the killed run's record names it: in the folder's whole path.
    joined="$(tr '\n' ' ' <<<"$out" | tr -s ' ')"
    grep -qF -e " %% Left by an earlier run that did not finish: '$f'" -e " %% Left by an earlier run that did not finish: '$(pwd -P)/$f'" <<<"$joined" ||
      fail "$cmf: the run after the last SIGKILL: '$f' not named"
  done
  # How many of the killed runs got that far depends on the machine's load.
  echo "$cmf: $tidied of the killed runs got past their start over what the run before left"

  # Signals and `timeout` half-way: exit status 1, nothing left. (A run that
  # ended before its signal is tried again, stopped sooner.)
  half="$(at 0.5)"
  for how in "SIGINT twice" "SIGTERM to the group" "timeout"; do
    wait_s="$half" sooner=0
    while :; do
      case "$how" in
        "SIGINT twice") start; sleep "$wait_s"; kill -INT "$pid" 2>/dev/null; sleep 0.05; kill -INT "$pid" 2>/dev/null
          wait "$pid"; rc=$?; sig=SIGINT ;;
        "SIGTERM to the group") start; sleep "$wait_s"; kill -TERM -- "-$pid" 2>/dev/null; wait "$pid"; rc=$?; sig=SIGTERM ;;
        timeout) start timeout --preserve-status "$wait_s"; wait "$pid"; rc=$?; sig=SIGTERM ;;
      esac
      gone "$pid"
      done_first "$cmf: $how" || break
    done
    # A stop that comes once the run has completed is not an error end of it:
    # its results stand under their names.
    ! grep -qF " (The program has completed without error.)" "$work/out.txt" ||
      fail "$cmf: $how: the run said it completed without error, then ended with exit status $rc:"$'\n'"$(tail -12 "$work/out.txt")"
    out="$(cat "$work/out.txt")"
    [ "$rc" -eq 1 ] || fail "$cmf: $how: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
    has "$out" " (E-Stopped by signal $sig)" "$cmf: $how"
    has "$out" " (The program terminated with an error.)" "$cmf: $how"
    earlier_kept "$cmf: $how"
    nothing_left "$cmf: $how" stopped
  done

  # The folder made read-only half-way, the run an ordinary user's.
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    [ "${#as_user[@]}" -gt 0 ] && "${as_user[@]}" test -x "$trov" || as_user=(none)
  fi
  if [ "${as_user[*]}" = none ]; then
    echo "$cmf: no ordinary user to run as: the read-only folder is not tried"
    continue
  fi
  wait_s="$half" sooner=0
  while :; do
    chmod 777 "$dir" && chmod 666 $(ls -A)
    start "${as_user[@]}"
    sleep "$wait_s"
    chmod 555 "$dir"
    wait "$pid"; rc=$?
    gone "$pid"
    chmod 777 "$dir"
    done_first "$cmf: read-only folder" || break
  done
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq 1 ] || fail "$cmf: read-only folder: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  lacks "$out" "internal program error" "$cmf: read-only folder"
  earlier_kept "$cmf: read-only folder"
  # What it could not remove is named (but for the new LOG, which could not
  # take its name: a report of the run, it is not undone).
  for f in .*.trov-new-??????; do
    [ -e "$f" ] && [ "${f#.$cmf.log.}" = "$f" ] && has_unfolded "$out" "$dir/$f" "$cmf: read-only folder: $f left and not named"
  done
  completes "the read-only folder" "${as_user[@]}"
done
exit 0
