# Shared by the checks of a run's commit over the complete files of an
# earlier run of the same names (the tiny model's Gragg run with its
# Extrapolation Accuracy file, shocked by 5 per cent then, by 10 now);
# sourced after lib/common.bash. It defines:
#   need_strace WORDS  status 77 where there is no strace or it cannot trace
#                      a program here, the message ending in WORDS;
#   run_folder FOLDER  the run's folder $run, made as FOLDER and the current
#                      one, with the tiny model as written in it;
#   r_cmf SHOCK        r.cmf with the shock SHOCK (Gragg 2 4 6, its
#                      Extrapolation Accuracy file, its LOG r.log);
#   results            the names of that run's files;
#   o_cmf              the other Command file o.cmf: a Johansen run of the
#                      same model on the same data, whose files have other
#                      names;
#   restore FOLDER     the run's folder as FOLDER holds it, at the same path
#                      (the files name the folder they were made in);
#   earlier_run [COMMAND...]  r.cmf's run with the shock 5 (through COMMAND,
#                      if any), then r.cmf with the shock 10, and the folder
#                      as it then is kept as $work/earlier;
#   not_named RC OUT WHY  a run whose commit could not begin (exit status RC,
#                      terminal text OUT): status 1, no "completed", its
#                      files "did not take their names" because WHY, its
#                      status line on the terminal and in r.log, and every
#                      result the earlier file.
need_strace() {
  command -v strace >/dev/null || { echo "no strace here: $1"; exit 77; }
  strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace a program here: $1"; exit 77; }
}
run_folder() {
  run="$1"
  mkdir "$run" && cd "$run" || exit 1
  tiny_as_written
}
r_cmf() {
  tiny_cmf r "method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;
log file = r.log ;" "exogenous p ;
rest endogenous ;
shock p(\"food\") = $1 ;"
}
results="r.sl4 r.slc r.xac r_upd.har r_summary.har"
o_cmf() {
  cat > o.cmf <<'EOF'
method = johansen ;
file basedata = tiny.har ;
updated file basedata = o_upd.har ;
file summary = o_summary.har ;
solution file = o ;
exogenous p ;
rest endogenous ;
shock p("mfg") = 3 ;
verbal description = Another simulation ;
EOF
}
restore() { cd "$work" && rm -rf "$run" && cp -a "$1" "$run" && cd "$run" || exit 1; }
earlier_run() {
  r_cmf 5
  out="$("$@" ./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the earlier run failed"$'\n'"$out"
  r_cmf 10
  cp -a "$run" "$work/earlier"
}
not_named() {
  local log f
  [ "$1" -eq 1 ] || fail "exit status $1"$'\n'"$(tail -30 <<<"$2")"
  lacks "$2" "completed without error" "the run"
  has_unfolded "$2" " (The run's files did not take their names: $3." "the run"
  has "$2" "(E-Files of the run could not take their names)" "the run"
  has "$2" " (The program terminated with an error.)" "the run"
  log="$(cat r.log)"
  lacks "$log" "completed without error" "the LOG"
  has "$log" "(E-Files of the run could not take their names)" "the LOG"
  for f in $results; do
    cmp -s "$f" "$work/earlier/$f" || fail "$f: not the earlier file"
  done
}
