#!/bin/bash
# A run killed outright (SIGKILL) leaves the files it was writing as they
# were before it: its new contents wait with no names until its commit,
# which first writes the commit to the run's record, then gives them their
# hidden temporary names (".<name>.trov-new-" and six characters), then
# their own. Killed while they take their temporaries' names (strace kills
# it on its second such link, the run's third: its first is the try, at its
# first temporary, that such a file can take a name here), no name has changed: the next run of the
# same names, once it holds their locks and before it writes anything,
# removes those temporaries, saying so file by file (the killed run's
# record names them), and leaves the earlier files under their names. A
# file named like earlier contents kept aside (".<name>.trov-old-...") that
# no record names, with the name emptied, and a temporary of an earlier
# release of the program (".<name>.trov-" and six characters), which may
# hold either, are named and left as they are; the run completes with its
# own results.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
need_strace "no run is killed at its commit"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
lacks "$out" "left by an earlier run" "the first run"
results="r.sl4 r.slc r.xac r_upd.har r_summary.har"
before="$(md5sum $results)"

sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e trace=linkat -e inject=linkat:signal=SIGKILL:when=3 \
  ./tiny -cmf r.cmf </dev/null >"$work/killed.txt" 2>&1; rc=$?
[ "$rc" -eq 137 ] || fail "killed run: exit status $rc"$'\n'"$(tail -20 "$work/killed.txt")"
[ "$(md5sum $results)" = "$before" ] || fail "killed run: an earlier file changed"
left=(.*.trov-new-??????)
[ -e "${left[0]}" ] || fail "killed run: no temporaries left: $(ls -A | tr '\n' ' ')"
[ "${#left[@]}" -eq 1 ] || fail "killed run: not one temporary named: ${left[*]}"
for f in $(ls -A | grep -vE '^\.|\.lock$'); do
  grep -qxF "$f" <<<"$(printf '%s\n' $results tiny tiny.axs tiny.axt tiny.har r.cmf r.log)" ||
    fail "killed run: '$f' left under its name"
done
# An earlier release's temporary, and what looks like earlier contents
# kept aside with the name emptied (as a run that writes under the names
# leaves them), which no record names.
cp r.sl4 .r_upd.har.trov-Ab12Cd
mv r_summary.har .r_summary.har.trov-old-Zz99Yy
legacy="$(md5sum < .r_upd.har.trov-Ab12Cd)"
aside="$(md5sum < .r_summary.har.trov-old-Zz99Yy)"

out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the next run: exit status $rc"$'\n'"$out"
# names_file OUTPUT TEXT NAME WHAT: OUTPUT holds TEXT (its lines joined) with
# NAME where TEXT has "@", as given or in the folder's whole path (as the
# killed run's record names its files).
names_file() {
  local joined
  joined="$(tr '\n' ' ' <<<"$1" | tr -s ' ')"
  grep -qF -- "$(tr -s ' ' <<<"${2//@/$3}")" <<<"$joined" || grep -qF -- "$(tr -s ' ' <<<"${2//@/$here/$3}")" <<<"$joined" ||
    fail "$4: no text '${2//@/$3}'"
}
here="$(pwd -P)"
for f in "${left[@]}"; do
  # The file it belongs to: its name between the leading dot and ".trov-new-".
  owner="${f#.}"
  owner="${owner%.trov-new-??????}"
  names_file "$out" " %% Left by an earlier run that did not finish: '@'" "$f" "the next run"
  names_file "$out" " (what that run had written of '@', which never took its name): removed." "$owner" "$f"
  [ -e "$f" ] && fail "the next run left $f"
done
has "$out" "  %% A file that no record of an earlier run names: '.r_summary.har.trov-old-Zz99Yy'" "the next run"
has "$out" "    beside 'r_summary.har': this run leaves it as it is (remove it when it is not needed)." "the next run"
lacks "$out" "put back under its name" "the next run"
[ -f .r_summary.har.trov-old-Zz99Yy ] && [ "$(md5sum < .r_summary.har.trov-old-Zz99Yy)" = "$aside" ] ||
  fail "the next run put back, removed or changed a file no record names"
has_unfolded "$out" "'.r_upd.har.trov-Ab12Cd' beside 'r_upd.har':" "the next run"
has "$out" " (The program has completed without error.)" "the next run"
[ "$(md5sum < .r_upd.har.trov-Ab12Cd)" = "$legacy" ] || fail "the next run changed or removed the earlier release's temporary"
[ "$(ls -A | grep -c '\.trov-')" -eq 2 ] || fail "the next run left: $(ls -A | grep '\.trov-' | tr '\n' ' ')"
exit 0
