#!/bin/bash
# A line of a text data file holds at most 500 characters in front of its
# comment, wherever the rest stands: the tiny model's data-only job with its
# base data as a text file reads the file as written, and refuses it, the
# line shown, when the line that says how much data follows (or a line of
# values) reaches past 500 characters; a long comment is no fault.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_model 'm["files"][0]["form"] = "t"'
bin="$(dirname "$trov")/tests"
sed 's/^file basedata = .*/file basedata = base.txt ;/' data.cmf > text.cmf
# base.txt with the how-much line of VOUT (HOW) and its first line of values
# (FIRST) as given.
base() {
  printf '%s\n' "$1" "$2" "20 25" "30 35" "2 2 real ;" "2 3" "4 5" "3 real ;" "0.5 1.0 1.5" > base.txt
}
far="$(printf '%580s' '')"
base "3 2 real ;" "10 15 ! $(printf '%600s' '' | tr ' ' c)"
out="$(./tiny -cmf text.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the text data file: exit status $rc"$'\n'"$out"
[ "$("$bin/har_values" summary.har TOT | grep -E '^-?[0-9]' | tr '\n' ' ')" = "60 75 " ] || fail "TOT not from the text file"
for c in "how much|3 2 real ;${far}junk|10 15|  above line from the file has more than 500 characters." \
         "values|3 2 real ;|10 15${far}25|  %% Line is too long. Line length should not exceed 500."; do
  IFS='|' read -r name how first message <<<"$c"
  base "$how" "$first"
  out="$(./tiny -cmf text.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" "$message" "$name"
done
exit 0
