#!/bin/bash
# The program without its model's statement blocks (trov_bare) cannot
# simulate: a run whose Command file asks for a simulation stops once the
# Command file is read and checked, with exit status 1 and the message saying
# so, before it opens or writes any file. The files of an earlier run of the same
# Command file (the small example run by the tiny model's program: Solution,
# SLC, Extrapolation Accuracy and updated data files, summary and LOG) keep
# their contents, byte for byte; the only file the stopped run leaves is the
# temporary LOG of its start. A run told not to simulate goes on and ends
# after its set-up (the files are the tiny model's; trov's data-only run on
# its own files: trov_data_run.sh; trov's simulations: the trov_* checks).
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
bin="$(dirname "$trov")/tests"
tiny_as_written
stop_line="  %% This program cannot simulate yet: the model's equation blocks (its equations,"

# hashes: the name and SHA-1 of every file here but the programs and their
# Auxiliary files, one a line.
hashes() { sha1sum $(ls | grep -vxE 'trov|tiny|(trov|tiny)\.ax[st]') | sort -k2; }

# The cases: name, the program run, whether the example is run first by the
# tiny model's program, the words added to the command line, the exit status,
# the line the terminal text must hold.
cases=(
  "fresh|$bare|n||1|$stop_line"
  "earlier|$bare|y||1|$stop_line"
  "nosim|$bare|y|-nosim|0| (The model's statement blocks are not in this program: the run ends after its set-up.)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name program earlier words status line <<<"$case"
  mkdir "$name" && cd "$name" || exit 1
  cp "$program" trov && cp ../tiny ../tiny.axs ../tiny.axt . && "$bin/aux_writer" "$tests/models/tiny/tiny.json" trov >/dev/null ||
    fail "$name: no programs"
  example_files
  if [ "$earlier" = y ]; then
    ./tiny -cmf run.cmf >/dev/null 2>&1 || fail "$name: the earlier run failed"
    [ -s run.sl4 ] && [ -s run.slc ] && [ -s run.xac ] && [ -s run.upd ] && [ -s run.log ] ||
      fail "$name: the earlier run left $(files .)"
  fi
  before="$(hashes)"
  out="$(./trov -cmf run.cmf $words </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq "$status" ] || fail "$name: exit status $rc, expected $status"$'\n'"$out"
  has "$out" "$line" "$name"
  if [ "$status" -eq 1 ]; then
    has "$out" " (E-Simulations are not available in this program)" "$name"
    lacks "$out" "completed without error" "$name"
    # Nothing of before changed, nothing new but the temporary LOG.
    after="$(hashes | grep -v ' krxx[0-9]*\.log$')"
    [ "$after" = "$before" ] || fail "$name: files changed:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
  fi
  cd "$work" || exit 1
done
exit 0
