#!/bin/bash
# A lock belongs to a file, not to one spelling of its name: a run that would
# write a file another run is writing at that moment stops at once, exit
# status 1, whatever name it gives the file (a symbolic link to it, a path
# through "./" and ".."), saying which file and the name the other run gives
# it, for each kind of file a run writes: the updated data file, the Solution
# file, the LOG, the table of an extra FILE statement, a new data file of the
# model and the work files named after the Command file. The first run
# completes with its own results; the inputs and the links stay as they were,
# and the second run leaves nothing behind but its temporary LOG (no lock
# file, no kept earlier contents, none of its own files).
# (lib/signal_midway.py holds the first run in a write to a full pipe while
# the second runs.)
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
bin="$(dirname "$trov")/tests"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
# cmf NAME UPDATED SOLUTION TABLE SUMMARY: NAME.cmf, its updated data file
# UPDATED, its Solution file SOLUTION, the extra table TABLE (a Header Array
# file of the totals) and the model's new data file SUMMARY.
cmf() {
  cat > "$1.cmf" <<EOF2
method = euler ;
steps = 2 ;
file basedata = tiny.har ;
updated file basedata = $2 ;
file summary = $5 ;
solution file = $3 ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
xfile (new) extra "$4" ;
xwrite (all,r,REG) TOT(r) to file extra header "XTOT" ;
verbal description = A rise in the price of food ;
EOF2
}
# values FILE HEADER: the values at HEADER of FILE, in one line.
values() { "$bin/har_values" "$1" "$2" | grep -E '^-?[0-9]' | tr '\n' ' '; }
results() { echo "$(values a.sl4 CUMS)|$(values a_upd.har VOUT)|$(values a_x.har XTOT)|$(values a_summary.har TOT)"; }
cmf a a_upd.har a a_x.har a_summary.har
out="$(./tiny -cmf a.cmf -log one.log </dev/null 2>&1)" || fail "the run alone failed"$'\n'"$out"
alone="$(results)"
mkdir sub
ln -s a_upd.har link_upd.har
ln -s a.sl4 link.sl4
ln -s one.log link.log
ln -s a_x.har link_x.har
ln -s a_summary.har link_summary.har
ln -s . here
rm -f krxx1.log
inputs="$(md5sum tiny tiny.axs tiny.axt tiny.har a.cmf)"
links="$(for l in link_upd.har link.sl4 link.log link_x.har link_summary.har here; do echo "$l $(readlink "$l")"; done)"
listed="$(ls -A)"

# Each case: the second run's updated data file, Solution file, table,
# summary file and LOG option, and the file its refusal names. The second run is made in
# the folder itself, with b.cmf, but in the last case in a folder of its
# own with the first run's Command file: its Solution file, updated data
# file and table are then its own, the work files named after the Command
# file the first run's.
mkdir ../other
cases=(
  "link_upd.har|b|b_x.har|b_summary.har||the file 'link_upd.har'"
  "./sub/../a_upd.har|b|b_x.har|b_summary.har||the file './sub/../a_upd.har'"
  "../run/here/a_upd.har|b|b_x.har|b_summary.har||the file '../run/here/a_upd.har'"
  "b_upd.har|link|b_x.har|b_summary.har||the files named after the Solution file 'link.sl4'"
  "b_upd.har|./sub/../a|b_x.har|b_summary.har||the files named after the Solution file './sub/../a.sl4'"
  "b_upd.har|b|link_x.har|b_summary.har||the file 'link_x.har'"
  "b_upd.har|b|a_x.har|b_summary.har||the file 'a_x.har'"
  "b_upd.har|b|b_x.har|b_summary.har|-log link.log|the LOG file 'link.log'"
  "b_upd.har|b|b_x.har|b_summary.har|-log here/one.log|the LOG file 'here/one.log'"
  "|||||the work files named after the Command file '../run/a'"
  "b_upd.har|b|b_x.har|link_summary.har||the file 'link_summary.har'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r upd sol table summary log file <<<"$c"
  second=(./tiny -cmf b.cmf)
  report=krxx1.log
  if [ -n "$upd" ]; then
    cmf b "$upd" "$sol" "$table" "$summary"
  else
    second=(bash -c 'cd ../other && exec ../run/tiny -cmf ../run/a.cmf')
    report=../other/krxx1.log
  fi
  # shellcheck disable=SC2086 # the LOG option is two words or none
  other="$(python3 "$midway" then 8192 "$work/first.txt" ./tiny -cmf a.cmf -log one.log -- "${second[@]}" $log)"
  rc=$?
  [ "$rc" -eq 0 ] || fail "$file: first run: exit status $rc"$'\n'"$(cat "$work/first.txt")"
  out="$(cat "$work/first.txt.other")"
  [ "$other" = "other 1" ] || fail "$file: second run: $other"$'\n'"$out"
  has "$out" "  %% Another run is writing $file" "$file: second run"
  has "$out" " (E-Another run is writing these files)" "$file: second run"
  # The other run's own name of the file, where it differs.
  case "$file" in
    *"'a_x.har'") ;;
    *work*) has "$out" "  That run names the file 'a'." "$file: second run" ;;
    *LOG*) has "$out" "  That run names the file 'one.log'." "$file: second run" ;;
    *Solution*) has "$out" "  That run names the file 'a.sl4'." "$file: second run" ;;
    *) has "$out" "  That run names the file 'a_" "$file: second run" ;;
  esac
  has "$(cat "$work/first.txt")" " (The program has completed without error.)" "$file: first run"
  [ "$(results)" = "$alone" ] || fail "$file: first run: results $(results), alone $alone"
  lacks "$(cat one.log)" "b.cmf" "$file: the first run's LOG"
  [ "$(md5sum tiny tiny.axs tiny.axt tiny.har a.cmf)" = "$inputs" ] || fail "$file: an input changed"
  now="$(for l in link_upd.har link.sl4 link.log link_x.har link_summary.har here; do echo "$l $(readlink "$l")"; done)"
  [ "$now" = "$links" ] || fail "$file: the links changed:"$'\n'"$now"
  # The second run's temporary LOG went with it: its terminal said why.
  [ -e "$report" ] && fail "$file: the second run's temporary LOG left"
  rm -f b.cmf
  [ "$(ls -A)" = "$listed" ] || fail "$file: files left: $(ls -A | tr '\n' ' ')"
  [ -z "$(ls -A ../other)" ] || fail "$file: files left in the other folder: $(ls -A ../other | tr '\n' ' ')"
done
exit 0
