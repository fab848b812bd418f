#!/bin/bash
# Runs of unrelated names started together in one folder each make a
# temporary LOG of their own: the name is taken by the creation of the file
# itself, so that two runs that both find "krxx1.log" free never share it
# (one would remove it under the other, which then could not write its
# LOG). Eight runs at a time, ten times over (40 pairs): every run
# completes, its LOG is its own, and no temporary LOG is left.
source "$(dirname "$0")/lib/common.bash"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
names=(a b c d e f g h)
for n in "${names[@]}"; do
  tiny_cmf "$n" "method = euler ;
steps = 2 ;
log file = $n.log ;"
done
before="$(cd "$work/run" && md5sum tiny tiny.axs tiny.axt tiny.har ./*.cmf)"
for round in $(seq 10); do
  # Each run waits for a line of the pipe "go", held open here for writing
  # and reading (so that no open of it waits), and all of them get theirs at
  # once: they start together.
  rm -f go && mkfifo go && exec 3<>go || fail "no pipe"
  pids=()
  for n in "${names[@]}"; do
    (exec 3>&-; read -r _ < go; exec ./tiny -cmf "$n.cmf" > "$n.out" 2>&1 </dev/null) &
    pids+=($!)
  done
  sleep 0.2
  printf 'go\n%.0s' "${names[@]}" >&3
  for k in "${!names[@]}"; do
    n=${names[$k]}
    wait "${pids[$k]}"; rc=$?
    [ "$rc" -eq 0 ] || fail "round $round, run $n: exit status $rc"$'\n'"$(tail -20 "$n.out")"
    lacks "$(cat "$n.out")" "STOP " "round $round, run $n"
    has "$(cat "$n.log")" " [CMF file: $n.cmf]" "round $round, LOG of $n"
    has "$(cat "$n.log")" " (The program has completed without error.)" "round $round, LOG of $n"
    for other in "${names[@]}"; do
      [ "$other" = "$n" ] || lacks "$(cat "$n.log")" "[CMF file: $other.cmf]" "round $round, LOG of $n"
    done
  done
  exec 3>&-
  left="$(ls -A | grep -E '^krx' || true)"
  [ -z "$left" ] || fail "round $round: temporary LOGs left: $left"
done
[ "$(md5sum tiny tiny.axs tiny.axt tiny.har ./*.cmf)" = "$before" ] || fail "an input file changed"
exit 0
