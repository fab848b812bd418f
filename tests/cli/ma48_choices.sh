#!/bin/bash
# The MA48 choices of the older LU path ("KoramelLU = no ;") reach the step:
# "ma48 use_original = yes ;" makes every analysis and factorisation call the
# published MA48A and MA48B in place of the adapted MA48AG and MA48BG, and
# "Markowitz pivots in MA48 = yes ;" hands the analysis ICNTL(4) = 0 (a full
# Markowitz search; 3 by default), as the analysis' entry listing of debug
# option 49 on the LOG file shows. Each choice still gives the right
# results: on the tiny model, Gragg 2-4-6 against the recurrences and the
# extrapolation computed apart (tiny_oracle.py); on trov's synthetic data
# base, the same Gragg simulation by each choice against the one of the
# program's own LU path, every result of the Extrapolation Accuracy files
# agreeing to the figures the runs claim for it (xac_agree.py).
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
data="$tests/models/tiny/tiny_data.json"
cd "$work" || exit 1
tiny_as_written

# The cases: name | statements | analysis and factorisation called | ICNTL(4).
cases=(
  "adapted|KoramelLU = no ;|MA48AG MA48BG|3"
  "original|KoramelLU = no ; ma48 use_original = yes ;|MA48A MA48B|3"
  "markowitz|KoramelLU = no ; Markowitz pivots in MA48 = yes ;|MA48AG MA48BG|0"
  "both|KoramelLU = no ; ma48 use_original = yes ; Markowitz pivots in MA48 = yes ;|MA48A MA48B|0"
)
# calls OUTPUT WHAT ANALYSIS FACTORISATION: the run called only these.
calls() {
  local a="$3" b="$4"
  if [ "$a" = MA48A ]; then
    has "$1" " [Calling MA48A.]" "$2"
    lacks "$1" "[Calling MA48AG" "$2"
  else
    has "$1" " [Calling MA48AG with LHSNZ=" "$2"
    lacks "$1" " [Calling MA48A.]" "$2"
  fi
  has "$1" " [Calling $b.]" "$2"
  if [ "$b" = MA48B ]; then lacks "$1" " [Calling MA48BG.]" "$2"; else lacks "$1" " [Calling MA48B.]" "$2"; fi
}

for case in "${cases[@]}"; do
  IFS='|' read -r name statements called icntl4 <<<"$case"
  tiny_cmf "$name" "method = gragg ; steps = 2 4 6 ;
extrapolation accuracy file = yes ;
$statements
debug options = 49 ;
log file = $name.log ;"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  # shellcheck disable=SC2086
  calls "$out" "$name" $called
  # Later passes reuse the pivots (JOB = 2) in the chosen factorisation.
  has "$out" " (Calculating the LU decomposition reusing pivots.)" "$name"
  listing="$(grep -A1 '^ CNTL (1:4) =' "$name.log" | grep '^ ICNTL(1:4) =')" || fail "$name: no entry listing of the analysis"
  while read -r _ _ _ _ _ value; do
    [ "$value" = "$icntl4" ] || fail "$name: the analysis had ICNTL(4) = $value, not $icntl4"
  done <<<"$listing"
  "$tools/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  "$tools/har_values" "${name}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name.vout" || fail "$name: no updated VOUT"
  python3 "$lib/tiny_oracle.py" extrapolation "$data" gragg 2,4,6 10 "$name.cums" "$name.vout" "$name.xac" ||
    fail "$name: results"
done

# ---- trov: each choice against the program's own LU path ----------------------------
trov_base
trovrun() {
  {
    trov_files
    echo "solution file = <cmf> ; extrapolation accuracy file = yes ;"
    echo "verbal description = trov: $1 ;"
    echo "method = gragg ; steps = 2 4 6 ;"
    echo "$2"
    echo "$closure"
    echo "$shocks"
  } > "$1.cmf"
  out="$("$trov" -cmf "$1.cmf" </dev/null 2>&1)"; local rc=$?
  [ "$rc" -eq 0 ] || fail "trov $1: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  [ -s "$1.xac" ] || fail "trov $1: no Extrapolation Accuracy file"
}
trovrun own ""
for case in "${cases[@]}"; do
  IFS='|' read -r name statements called _ <<<"$case"
  trovrun "trov-$name" "$statements"
  # shellcheck disable=SC2086
  calls "$out" "trov $name" $called
  python3 "$lib/xac_agree.py" "trov-$name.xac" own.xac || fail "trov $name: results differ from the own LU path's"
done
exit 0
