#!/bin/bash
# The messages of the sparse LU kernels in whole runs of the tiny model.
# Debug options 49 and 50 send the listings of the MA48 analysis,
# factorisation and solve to the LOG file at print level 3 (arrays cut to their first
# elements, the first column of each block) or 4 (everything; 50 wins when
# both are given); the terminal shows none of it, and a run without a LOG
# file writes it nowhere. The results are those of a run without the
# listings. Debug option 20 makes MA50BG note its storage
# estimate at every 50th column of a block: a variant of the tiny model with
# thirty commodities, analysed as one block of order 62 (debug option 154),
# gives the note at column 50 only.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written

# sim NAME OPTIONS [LOG]: the Johansen simulation of a rise in the price of
# food with the debug options, with a LOG file NAME.log when LOG is y.
sim() {
  tiny_cmf "$1" "method = johansen ;
KoramelLU = no ;
${2:+debug options = $2 ;}
${3:+log file = $1.log ;}"
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  log=""
  [ -z "${3:-}" ] || log="$(cat "$1.log")" || fail "$1: no LOG file"
}

cut=" Only first column of up to 10 blocks printed"
# The cases: name | options | LOG file | level of the listings (none, 3, 4).
cases=(
  "plain||y|none"
  "level3|49|y|3"
  "level4|50|y|4"
  "both|49 50|y|4"
  "nolog|49||none"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name options withlog level <<<"$case"
  sim "$name" "$options" "$withlog"
  for line in " Entering MA48A with" " Leaving MA48A with" " Entering MA48B with" " Leaving MA48B with" \
    " Entering MA48C with" " Leaving MA48C with INFO(1) =     0"; do
    lacks "$out" "$line" "$name (terminal)"
    if [ "$level" = none ]; then lacks "$log" "$line" "$name"; else has "$log" "$line" "$name"; fi
  done
  "$bin/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  cmp -s "$name.cums" plain.cums || fail "$name: results differ from those of the plain run"
  [ "$level" = none ] && continue
  # The analysis' entry: its sizes and the adapted form's controls.
  has "$log" " M =      8     N =     8     NE =     14     JOB = 1     LA =  50000" "$name"
  has "$log" " ICNTL(6:8) =        1       1       0" "$name"
  has "$log" " Permuted matrix by blocks (IRN)" "$name"
  has "$log" " Factorized matrix by blocks" "$name"
  has "$log" " INFO(1)   =      0" "$name"
  # The one triangular block of order 8: its first column at level 3, all
  # eight at level 4, in each of the four listings of the permuted matrix
  # (the analysis' result, the factorisation's input and result, the
  # solve's input).
  columns="$(grep -c '^ Column    [0-9]' <<<"$log")"
  if [ "$level" = 3 ]; then
    has "$log" "$cut" "$name"
    [ "$columns" -eq 4 ] || fail "$name: $columns column lines"
  else
    lacks "$log" "$cut" "$name"
    [ "$columns" -eq 32 ] || fail "$name: $columns column lines"
  fi
done

# ---- debug option 20: MA50BG's note every 50th column ---------------------------
python3 - "$tests/models/tiny/tiny.json" "$tests/models/tiny/tiny_data.json" <<'PY' || fail "variant"
import json, sys
m, d = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
coms = ["food", "mfg", "svc"] + ["c%02d" % i for i in range(4, 31)]
next(s for s in m["sets"] if s["name"] == "COM")["elements"] = coms
n = len(coms)
for a in d["arrays"]:
    if a["header"] == "VOUT":
        a["dims"], a["values"] = [n, 2], [10 + i for i in range(n)] + [15 + i for i in range(n)]
    if a["header"] == "ELAS":
        a["dims"], a["values"] = [n], [0.5 + 0.1 * i for i in range(n)]
json.dump(m, open("wide.json", "w"))
json.dump(d, open("wide_data.json", "w"))
PY
"$bin/aux_writer" wide.json tiny >/dev/null || fail "writer failed"
"$bin/aux_writer" --data wide_data.json tiny.har >/dev/null || fail "data writer failed"
for options in "154 20" "154"; do
  sim wide "$options"
  has "$out" "  [Calling MA48AG with LHSNZ=122.]" "options $options"
  if [ "$options" = "154 20" ]; then
    grep -qE "^ MA50BG\. When K=50, INFO\(4\)=[0-9]+$" <<<"$out" || fail "options $options: no note at column 50"
  else
    lacks "$out" "MA50BG. When K=" "options $options"
  fi
  lacks "$out" "MA50BG. When K=100" "options $options"
done
exit 0
