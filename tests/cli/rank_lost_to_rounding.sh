#!/bin/bash
# A left-hand side singular in exact arithmetic but not in floating point
# (no pivot is exactly zero) is stopped in the step where it is met, on every
# LU of the program, with "E-LHS numerically singular" (exit 1), the
# dependent equations and the moving variables named, and the files of an
# earlier run of the same names left as they were:
# - the tiny model on a base whose outputs of food and manufactures are in
#   the same proportion in both regions (VOUT 0.1, 0.3 in the north and 0.3,
#   0.9 in the south, which single precision does not round to an exact
#   proportion), with the prices of food and manufactures endogenous in
#   place of the total value of output of the two regions: the two
#   equations of total value are then dependent, which no closure check can
#   see. Johansen on the default LU, on the MA48-style one
#   ("KoramelLU = no ;") with and without the reuse of pivots ("NRP"), on
#   MA28 ("M28 = yes ;"), with the LU of the transpose, Gragg 2-4-6 and
#   Gragg with a servant (the test runs beside the step's first solve on a
#   thread of its own, except with MA28); the same where no thread can be
#   made (a preloaded pthread_create that fails: the test runs first,
#   alone); then "numerically singular continue = yes ;", which goes on
#   (exit 0) after the same report;
# - trov's example (johansen.cmf, gragg.cmf and gragg-servants.cmf on mkdb's
#   base, seed 2) with the numeraire made endogenous ("swap pendwwld =
#   walrasgap ;"): the price level is free. The run ends with exit 1 and
#   writes no results; where the step meets it, the report names the
#   nominal homogeneity movement and the numeraire as the way out.
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
# the digests of the files of the folder, one line each; with NAMES (lines
# of digests), of those files only
digests() { find . -maxdepth 1 -type f ! -name '*.rdt' -exec md5sum {} + | LC_ALL=C sort -k2; }
digests_of() { awk '{print $2}' <<<"$1" | xargs md5sum 2>&1 | LC_ALL=C sort -k2; }

mkdir -p "$work/tiny" && cd "$work/tiny" || exit 1
tiny_as_written
tiny_base_with VOUT '[0.1, 0.3, 30, 0.3, 0.9, 35]' tiny.har
closure='exogenous p ; rest endogenous ;
swap p("food") = t("north") ; swap p("mfg") = t("south") ;
shock p("svc") = 10 ;'
regular='exogenous p ; rest endogenous ;
shock p("svc") = 10 ;'
# name|statements
cases=(
  'default|method = johansen ;'
  'ma48|method = johansen ; KoramelLU = no ;'
  'ma48_no_reuse|method = euler ; steps = 2 ; KoramelLU = no ; NRP = yes ;'
  'ma48_reuse|method = euler ; steps = 2 ; KoramelLU = no ;'
  'ma28|method = johansen ; KoramelLU = no ; M28 = yes ;'
  'transpose|method = johansen ; LU decompose transpose = yes ;'
  'gragg|method = gragg ; steps = 2 4 6 ;'
  'servant|method = gragg ; steps = 2 4 6 ; servants = 1 ;'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements <<<"$case"
  # The earlier run of the same names, regular, then the singular one.
  tiny_cmf "$name" "$statements" "$regular"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: the regular run ended with $rc"$'\n'"$out"
  before="$(digests)"
  tiny_cmf "$name" "$statements" "$closure"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc, not 1"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" "  %% Left-hand-side matrix is NUMERICALLY singular." "$name"
  has "$out" " (E-LHS numerically singular)" "$name"
  has "$out" "  (Numerical rank seems to be at most 7 of 8.)" "$name"
  # The two dependent equations of total value, and the prices that move.
  for line in '    E_t("north")' '    E_t("south")' '    p("food")' '    p("mfg")'; do
    has "$out" "$line" "$name"
  done
  lacks "$out" "homogeneity movement" "$name"
  before="$(grep -v " ./$name.cmf\$" <<<"$before")"
  after="$(digests_of "$before")"
  [ "$after" = "$before" ] || fail "$name: the earlier files changed:"$'\n'"$before"$'\n'"$after"
done

# Where no thread can be made the test runs alone, before the step's solve
# (with a thread it runs beside it): the same stop, and no solve before it.
# Not for a sanitized program, whose run time must be the first preloaded;
# the BLAS library on one thread, which it then makes none for.
shim="$tools/threads_fail.so"
[ -f "$shim" ] || fail "no preload library at $shim"
if ! ldd ./tiny 2>/dev/null | grep -q libasan; then
  tiny_cmf no_thread "method = johansen ;" "$closure"
  out="$(OPENBLAS_NUM_THREADS=1 LD_PRELOAD="$shim" ./tiny -cmf no_thread.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "no thread: exit status $rc, not 1"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" " (E-LHS numerically singular)" "no thread"
  for line in '    E_t("north")' '    E_t("south")' '    p("food")' '    p("mfg")'; do
    has "$out" "$line" "no thread"
  done
  lacks "$out" "[CPU time for MA48C/MA28I is" "no thread"
  out="$(./tiny -cmf no_thread.cmf </dev/null 2>&1)"
  has "$out" "[CPU time for MA48C/MA28I is" "with a thread"
fi

# On purpose: the report, then the run goes on to its end.
tiny_cmf on "method = johansen ; numerically singular continue = yes ;" "$closure"
out="$(./tiny -cmf on.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "on purpose: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
has "$out" "  %% Left-hand-side matrix is NUMERICALLY singular." "on purpose"
has "$out" "  (Going on as the statement \"numerically singular continue = yes ;\" asks:" "on purpose"
[ -s on.sl4 ] || fail "on purpose: no Solution file"

# trov with the price level free.
mkdir -p "$work/trov" && cd "$work/trov" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
for example in johansen gragg gragg-servants; do
  sed 's/^rest endogenous ;/rest endogenous ;\nswap pendwwld = walrasgap ;/' "$examples/$example.cmf" > "$example.cmf"
  grep -q '^swap pendwwld = walrasgap ;' "$example.cmf" || fail "$example: no swap"
  before="$(digests)"
  out="$("$trov" -cmf "$example.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$example: exit status $rc, not 1"$'\n'"$(tail -n 30 <<<"$out")"
  after="$(digests_of "$before")"
  [ "$after" = "$before" ] || fail "$example: files changed"$'\n'"$before"$'\n'"$after"
  for f in "$example.sl4" johansen-results.csv gragg-results.csv; do
    [ ! -e "$f" ] || fail "$example: $f written"
  done
  if grep -qF "NUMERICALLY singular" <<<"$out"; then
    has "$out" " (E-LHS numerically singular)" "$example"
    has_unfolded "$out" "The null direction is the nominal homogeneity movement: every price and value up together, quantities unchanged." "$example"
    has_unfolded "$out" "so the price level is free. Make a price exogenous, such as the numeraire pendwwld." "$example"
  fi
done
exit 0
