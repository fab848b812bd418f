#!/bin/bash
# trov's example (examples/trov/gragg.cmf, Gragg 2-4-6) under caps on the
# address space (ulimit -v) of 200 to 300 MiB, on the example's base and on a
# larger one of mkdb (10 regions, 8 traded goods, 8 endowments): wherever
# the memory runs out (the set-up, the LU decomposition, the residual check,
# the extrapolation ...), the run either completes or stops with the
# program's own report of the memory it lacks, " (E-Insufficient memory"
# and exit status 1, its status line and the list of the files it did not
# write; never an internal program error, a bare "STOP", or a run killed.
# Before the capped runs an uncapped one writes the results: after a run
# that stops, every file of the folder is as it was (the LOG aside, which
# reports the run; the LOG it replaced, when it stands beside it as
# gragg.log.earlier, is that of the last run that completed), so the earlier results stay and no lock, journal or work
# file is left; after one that completes, the inputs are unchanged and the
# folder holds the same files as after the uncapped run. Which caps complete
# depends on the machine (the BLAS library's threads, one per processor);
# the table spans the region where the memory runs out on a machine of many
# processors and completes beyond it. Under the address sanitizer (ASAN_OPTIONS
# set) the process reserves far more address space than any such cap
# allows, so the check cannot run there and reports itself skipped (77).
source "$(dirname "$0")/lib/common.bash"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "SKIPPED: a cap on the address space cannot work under the address sanitizer"
  exit 77
fi
vocab="$tests/../models/trov/data-vocabulary.json"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
# The inputs and the earlier results, by checksum; the LOG, which a run that
# stops rewrites (or writes under a name of its own when it stops before it
# has read the LOG's name), left out.
kept() {
  find . -mindepth 1 ! -name gragg.log ! -name gragg.log.earlier ! -name 'krx*.log' -printf '%y %P\n' | LC_ALL=C sort
  find . -type f ! -name gragg.log ! -name gragg.log.earlier ! -name 'krx*.log' -print0 | LC_ALL=C sort -z |
    xargs -0 -r md5sum
}
inputs() { md5sum sets.har data.har parm.har povd.har gragg.cmf; }
# Each base: its folder and mkdb's size (empty: the example's own).
bases=("example|" "larger|10,8,8")
caps=(200 205 210 215 250 300)
for b in "${bases[@]}"; do
  IFS='|' read -r base size <<<"$b"
  mkdir -p "$work/$base" && cd "$work/$base" || exit 1
  "$tools/mkdb" --seed 2 ${size:+--size "$size"} "$vocab" . >/dev/null || fail "$base: mkdb failed"
  cp "$tests/../examples/trov/gragg.cmf" . || fail "no gragg.cmf"
  out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "$base: the uncapped run failed"$'\n'"$(tail -20 <<<"$out")"
  ins="$(inputs)"
  names="$(files .)"
  before="$(kept)"
  complete_log="$(md5sum < gragg.log)"
  for cap in "${caps[@]}"; do
    what="$base, cap $cap MiB"
    out="$( (ulimit -v $((cap * 1024)) && exec timeout -s KILL 120 "$trov" -cmf gragg.cmf </dev/null) 2>&1)"; rc=$?
    [ "$rc" -eq 137 ] && fail "$what: no end within two minutes"$'\n'"$(tail -20 <<<"$out")"
    echo "$what: exit status $rc"
    lacks "$out" "STOP " "$what"
    lacks "$out" "Please notify the suppliers" "$what"
    lacks "$out" "blas_thread_init" "$what"
    [ "$(inputs)" = "$ins" ] || fail "$what: the inputs changed"
    if [ "$rc" -eq 0 ]; then
      has "$out" " (The program has completed without error.)" "$what"
      [ "$(files .)" = "$names" ] || fail "$what: other files: $(files .), not $names"
      before="$(kept)"  # the results of this run are the earlier ones now
      complete_log="$(md5sum < gragg.log)"
      continue
    fi
    [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
    grep -q '^ (E-Insufficient memory' <<<"$out" || fail "$what: no status of memory"$'\n'"$(tail -30 <<<"$out")"
    has "$out" " (The program terminated with an error.)" "$what"
    [ ! -e gragg.log.earlier ] || [ "$(md5sum < gragg.log.earlier)" = "$complete_log" ] ||
      fail "$what: gragg.log.earlier is not the LOG of the last run that completed"
    now="$(kept)"
    [ "$now" = "$before" ] || fail "$what: files changed or left behind:"$'\n'"$(diff <(echo "$before") <(echo "$now"))"
  done
done
exit 0
