#!/bin/bash
# A file named like one of the program's temporaries (".<name>.trov-old-"
# or ".<name>.trov-new-" and six characters) beside a name a run reads or
# writes, which no record of an earlier run names (a stale copy, a planted
# file, another user's file), is named by the run and left as it is: it is
# never put over the name nor removed. Each case starts from the tiny
# model's folder after a complete Gragg run (r.cmf), plants one such file
# and runs a Command file there:
# - beside the base data the run reads (tiny.har), a copy of another base
#   (another supply elasticity of food): the run completes with tiny.har's
#   own results (those of the same run in a folder without the copy) and
#   tiny.har holds its own bytes;
# - beside an updated file of the earlier run (r_upd.har), a copy of the
#   other base, and a run that then stops on an error of its Command file
#   (a shock to a variable the model lacks, found once the run holds its
#   names): r_upd.har holds its own bytes;
# - beside the Solution file and beside a name the run writes that stands
#   free, a file of someone else's: the run completes.
# The planted file holds its bytes after the run in every case.
source "$(dirname "$0")/lib/common.bash"
same="$(cd "$(dirname "$0")" && pwd)/lib/same_results.py"
mkdir "$work/base" && cd "$work/base" || exit 1
tiny_as_written -3 && rm data.json
mv tiny.har "$work/other.har"
tiny_as_written
tiny_cmf r "method = gragg ;
steps = 2 4 6 ;"
sed 's/shock p("food")/shock q("food")/' r.cmf > e.cmf
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
results="r.sl4 r.slc r_upd.har r_summary.har"
cp -a "$work/base" "$work/ref"
# The run on the other base gives other results: a run that read it would show.
mkdir "$work/on_other" && cd "$work/on_other" && cp "$work/base/"{tiny,tiny.axs,tiny.axt,r.cmf} . && cp "$work/other.har" tiny.har &&
  ./tiny -cmf r.cmf </dev/null >/dev/null 2>&1 || fail "the run on the other base failed"
# shellcheck disable=SC2086
python3 "$same" "$tools/har_values" "$work/ref" . $results >/dev/null && fail "the other base gives the same results"
rm -f "$work/base/r_summary.har"

# planted | beside | what it holds | Command file | exit status
cases=(
  ".tiny.har.trov-old-Ab12Cd|tiny.har|$work/other.har|r|0"
  ".r_upd.har.trov-old-Zz11Yy|r_upd.har|$work/other.har|e|1"
  ".r.sl4.trov-new-Pl4nt1|r.sl4|$work/base/tiny.har|r|0"
  ".r_summary.har.trov-old-Pl4nt2|r_summary.har|$work/base/r.sl4|r|0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r planted beside from cmf want <<<"$c"
  what="$planted beside $beside, a run of $cmf.cmf"
  rm -rf "$work/case" && cp -a "$work/base" "$work/case" && cd "$work/case" || exit 1
  cp "$from" "$planted"
  sum="$(md5sum < "$planted")"
  had="$([ -e "$beside" ] && md5sum < "$beside")"
  out="$(./tiny -cmf "$cmf.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq "$want" ] || fail "$what: exit status $rc"$'\n'"$out"
  [ -f "$planted" ] && [ "$(md5sum < "$planted")" = "$sum" ] || fail "$what: the planted file was moved, removed or changed"
  has_unfolded "$out" " %% A file that no record of an earlier run names: '$planted'" "$what"
  has_unfolded "$out" " beside '$beside': this run leaves it as it is (remove it when it is not needed)." "$what"
  lacks "$out" "put back under its name" "$what"
  lacks "$out" "which never took its name): removed" "$what"
  if [ "$want" -eq 0 ]; then
    # shellcheck disable=SC2086
    python3 "$same" "$tools/har_values" "$work/ref" . $results || fail "$what: not the results of tiny.har"
    [ "$(md5sum < tiny.har)" = "$(md5sum < "$work/ref/tiny.har")" ] || fail "$what: tiny.har changed"
  else
    has "$out" "(E-Unknown variable)" "$what"
    [ "$(md5sum < "$beside")" = "$had" ] || fail "$what: $beside does not hold its own bytes"
  fi
done
exit 0
