#!/bin/bash
# Simulations of the tiny model with and without "share_memory = yes ;" (a
# statement of the older LU path, so both runs choose that path).
# Sharing memory moves the multi-step solutions, the single solutions, the
# convergence arrays, the accuracy codes and the simulation arrays to work
# files between their uses; the arithmetic is the same, so each run's
# cumulative results (CUMS of the Solution file) and updated data (VOUT) must
# equal those of the same Command file without sharing, value for value. The
# cases: Euler with two shocks, Gragg extrapolated from three calculations,
# Euler over two subintervals, and Gragg with automatic accuracy and a
# subinterval that is redone. The sharing run must say it shares memory, end
# with exit status 0 and leave none of its work files behind.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
# The model as written (no file flagged for the sets), so that the
# coefficients share memory too.
cd "$work" || exit 1
tiny_as_written

# run NAME SHARE STATEMENTS: the simulation NAME (with "share_memory = yes ;"
# when SHARE is "yes"), its results in NAME.cums and NAME.vout.
run() {
  local name="$1" share="$2"
  {
    echo "KoramelLU = no ; NRP = yes ;"
    [ "$share" = yes ] && echo "share_memory = yes ;"
    cat <<CMF
file basedata = tiny.har ;
updated file basedata = ${name}_upd.har ;
file summary = ${name}_summary.har ;
solution file = $name ;
exogenous p ;
rest endogenous ;
verbal description = Memory sharing check ;
CMF
    echo "$3"
  } > "$name.cmf"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  if [ "$share" = yes ]; then
    has "$out" " [Sharing memory.]" "$name"
  else
    lacks "$out" " [Sharing memory.]" "$name"
  fi
  for ext in msk s1k mvk fak smk; do
    [ ! -e "$name.$ext" ] || fail "$name: work file $name.$ext left behind"
  done
  "$bin/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  "$bin/har_values" "${name}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name.vout" || fail "$name: no updated VOUT"
}

# same NAME STATEMENTS: NAME run with and without sharing, results equal.
same() {
  run "$1_share" yes "$2"
  local shared="$out"
  run "$1_plain" no "$2"
  for f in cums vout; do
    cmp -s "$1_share.$f" "$1_plain.$f" ||
      fail "$1: $f differs with memory sharing"$'\n'"$(paste "$1_share.$f" "$1_plain.$f")"
  done
  # The Extrapolation Accuracy file holds the accuracy record and the
  # convergence flag of every result column, which live on their work files
  # between subintervals when memory is shared.
  if [ -e "$1_share.xac" ] || [ -e "$1_plain.xac" ]; then
    for k in share plain; do
      [ -s "$1_$k.xac" ] || fail "$1: no Extrapolation Accuracy file with $k"
      sed -e "s/$1_$k/NAME/g" -e '/file was created at/d' "$1_$k.xac" > "$1_$k.xac.txt"
    done
    cmp -s "$1_share.xac.txt" "$1_plain.xac.txt" ||
      fail "$1: Extrapolation Accuracy file differs with memory sharing"$'\n'"$(diff "$1_share.xac.txt" "$1_plain.xac.txt")"
  fi
  # The shocked prices moved: the results are not all zero.
  grep -qvE '^-?0(\.0*)?$' "$1_share.cums" || fail "$1: no result moved"
  out="$shared"
}

same euler 'method = euler ; steps = 2 4 ;
shock p("food") = 100 ;
shock p("mfg") = 20 ;'
same gragg 'method = gragg ; steps = 2 4 6 ; extrapolation accuracy file = yes ;
shock p("food") = 100 ;'
same subint 'method = euler ; steps = 2 4 ; subintervals = 2 ;
shock p("food") = 100 ;'
for k in 1 2; do has "$out" "  +++>  Beginning subinterval number $k." "subint"; done
# Automatic accuracy with a tight criterion, so that a subinterval is redone.
same auto 'method = gragg ; steps = 2 4 6 ; extrapolation accuracy file = yes ;
automatic accuracy = yes ; accuracy figures = 6 ; accuracy percent = 100 ;
accuracy criterion = solution ;
shock p("food") = 100 ;'
has "$out" "not sufficient - accuracy was" "auto: a subinterval redone"
echo "memory sharing: 4 cases equal with and without sharing"
