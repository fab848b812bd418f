#!/bin/bash
# A closure of trov that leaves the price level free is refused before the
# first solve. trov's equations are homogeneous in prices and values (every
# price and value up by 1 per cent, quantities unchanged, solves them:
# examples/trov/homog-check-nominal.cmf), so a closure in which no exogenous
# component fixes a price or a value leaves that movement free and the
# left-hand side singular. The closures, each the standard one of
# examples/trov/johansen.cmf with swaps after its exogenous list:
# - "free": the non-farm earnings rates of land, own-farm and own-firm
#   sources (exogenous in the standard closure, and with entries) swapped
#   for their quantities, and the numeraire for the Walras slack (swap
#   pendwwld = walrasgap). The exogenous prices left are those of earnings
#   sources that no equation holds: the closure alone cannot tell, the first
#   pass's submatrices show their columns empty, and the run stops there,
#   before "(Beginning a simulation.)". Its results, on the code before the
#   check, change with the LU (the trade balance of north 76.4 on the
#   default one, 1019.2 with "KoramelLU = no ;"): the price level is free.
# - "bare": "free", and those prices swapped for endogenous quantities and
#   indices too: no exogenous price is left, and the closure alone says so
#   (before "[Starting QGCSM2W submatrices]").
# Each is refused with exit status 1, the words naming the cause and the
# way out, "(E-LHS numerically singular)", the files of the folder as they
# were (those an earlier run of the same Command file under the standard
# closure wrote: its Solution file, updated data and table of results) and
# no new file but the LOG; by Johansen's method, by Gragg's (gragg.cmf), and
# with two servants (gragg-servants.cmf). A closure analysis
# ("simulation = analyse-closure ;") of "bare" says it, and ends as a
# closure analysis does. Not refused: the standard closure with the
# earnings-rate swaps alone ("quantities"), that with the numeraire moved to
# the world price index of exports ("exports": the only price fixed is
# another price), and the swap of the numeraire for the Walras slack alone,
# which neither the closure nor the columns make certain (the price of
# earnings sources with entries stays exogenous): the check says nothing of
# it, and the step's own test of the factors is left to judge it.
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
cd "$work" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"

words=(
  " %% The closure leaves the price level free: no exogenous component"
  "    fixes a price or a value. Every price and value up by 1 per cent,"
  "    Make a price exogenous, such as the numeraire 'pendwwld'"
  " (ERROR RETURN FROM ROUTINE:QGCLHOMO)"
)
status=" (E-LHS numerically singular)"
solve="  (Beginning a simulation.)"
submatrices=" [Starting QGCSM2W submatrices]"

quantities=""
for src in land ownfarm ownfirm; do
  quantities+="swap wpovsec(HHKINDS,\"nonfarm\",\"$src\",STRATA,HHREGIONS) ="
  quantities+=" lpovsec(HHKINDS,\"nonfarm\",\"$src\",STRATA,HHREGIONS) ; "
done
numeraire="swap pendwwld = walrasgap ; "
others=(gdpreal termstrade qexreg qimreg qsaving utilpc yev ypev qgovev)
earnings="" i=0
for v in pm2 pmagr2 pmnagr2; do
  for src in land ownfarm ownfirm; do
    earnings+="swap $v(\"$src\",REGIONS) = ${others[$i]} ; "
    i=$((i + 1))
  done
done

# with_swaps CMF NAME SWAPS [STATEMENT]: CMF of the examples as NAME.cmf,
# SWAPS after its "rest endogenous ;", one statement a line (a line has at
# most a few hundred characters), STATEMENT after its method.
with_swaps() {
  awk -v swaps="$3" -v extra="${4:-}" '
    BEGIN { gsub(/; */, ";\n", swaps) }
    { print }
    /^rest endogenous ;/ { print swaps }
    /^method = / && extra != "" { print extra }' "$examples/$1.cmf" > "$2.cmf" || fail "cannot write $2.cmf"
}
# snapshot: every file of the folder but the LOGs (the earlier one is kept
# beside the new) and the Command files, with its digest.
snapshot() { find . -maxdepth 1 -type f ! -name '*.log' ! -name '*.log.earlier' ! -name '*.cmf' ! -name 'out.txt' -exec sha256sum {} + | sort -k2; }

# The refusals: case | example | swaps | where the words come (closure:
# before the submatrices; columns: after them).
cases=(
  "free|johansen|$quantities$numeraire|columns"
  "free|gragg|$quantities$numeraire|columns"
  "free|gragg-servants|$quantities$numeraire|columns"
  "bare|johansen|$quantities$numeraire$earnings|closure"
  "bare|gragg|$quantities$numeraire$earnings|closure"
  "bare|gragg-servants|$quantities$numeraire$earnings|closure"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name example swaps where <<<"$case"
  what="$name, $example"
  dir="$work/$name-$example"
  mkdir -p "$dir" && cp sets.har data.har parm.har povd.har "$dir/" && cd "$dir" || exit 1
  # An earlier run of the same Command file under the standard closure.
  cp "$examples/$example.cmf" run.cmf
  "$trov" -cmf run.cmf </dev/null >/dev/null 2>&1 || fail "$what: the standard closure's run failed"
  [ -s run.sl4 ] || fail "$what: the standard closure's run wrote no Solution file"
  before="$(snapshot)"
  with_swaps "$example" run "$swaps"
  out="$("$trov" -cmf run.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  for line in "${words[@]}" "$status"; do has "$out" "$line" "$what"; done
  lacks "$out" "$solve" "$what"
  if [ "$where" = closure ]; then
    lacks "$out" "$submatrices" "$what"
  else
    # The words after the last submatrix, before the solve.
    awk -v s="$submatrices" -v w="${words[0]}" 'index($0, s) { seen = 1 } index($0, w) { exit !seen }' <<<"$out" ||
      fail "$what: the words come before the submatrices"
  fi
  [ "$(snapshot)" = "$before" ] || fail "$what: the folder's files changed"$'\n'"$before"$'\n'"$(snapshot)"
  has "$(cat run.log)" "${words[0]}" "$what, LOG"
  cd "$work" || exit 1
done

# The closure analysis of "bare" says it and ends as an analysis does.
with_swaps johansen analysis "$quantities$numeraire$earnings" "simulation = analyse-closure ;"
out="$("$trov" -cmf analysis.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "analysis: exit status $rc"
for line in "${words[@]:0:3}"; do has "$out" "$line" "analysis"; done
has "$out" " (E-Solution contains closure and zero endogenous values)" "analysis"
lacks "$out" "$status" "analysis"
[ -s analysis.sl4 ] || fail "analysis: no Solution file"

# Not refused: closures that fix a price with an entry.
for case in "quantities|$quantities" "exports|${quantities}swap pendwwld = pxwwld ;" "walras|$numeraire"; do
  IFS='|' read -r name swaps <<<"$case"
  with_swaps johansen "$name" "$swaps"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  lacks "$out" "${words[0]}" "$name"
  lacks "$out" "${words[3]}" "$name"
  if [ "$name" != walras ]; then
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
    has "$out" "  (The program has completed without error.)" "$name"
  fi
done
echo "refused: ${#cases[@]} runs and an analysis; not refused: 3 closures"
