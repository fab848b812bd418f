#!/bin/bash
# A file whose name fits its folder (255 bytes) but whose lock file's name,
# "<name>.lock", would not is locked under a name that fits: the name cut,
# "~" and 16 hexadecimal digits of the digest of the whole name, ".lock".
# The run completes with the results of a run of short names, and its lock
# files are gone at the end. Cases: an updated data file of 251 and 255
# characters, a LOG of 255 and a Command file of 251 (its work files'
# lock, "<name>.work.lock"). Two files whose long names differ only at
# their ends get two locks: a second run that writes one of them while the
# first holds the other's is not stopped (the first run is held in a write
# to a full pipe by lib/signal_midway.py). With flock and without it
# (flock_fails.so, preloaded).
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
tiny_without_flock_run
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the reference run failed"$'\n'"$out"
reference="$(results)"
rm -f r.sl4 r.slc r_upd.har r_summary.har
name_of() { printf "$1%.0s" $(seq "$2"); }
u251="$(name_of u 251)"
u255="$(name_of u 255)"
g255="$(name_of g 255)"
c251="$(name_of c 247).cmf"
sed "s/^updated file basedata = r_upd.har ;/updated file basedata = $u251 ;/" r.cmf > u251.cmf
sed "s/^updated file basedata = r_upd.har ;/updated file basedata = $u255 ;/" r.cmf > u255.cmf
cp r.cmf "$c251"
listed="$(ls -A)"
for library in "" "$preload"; do
  mode="${library:+without flock}"
  mode="${mode:-with flock}"
  # Each case: the Command file, the options and the long file the run writes.
  cases=(
    "u251.cmf||$u251"
    "u255.cmf||$u255"
    "r.cmf|-log $g255|$g255"
    "$c251||r.sl4"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r cmf options file <<<"$c"
    what="$mode, ${#file}: $cmf ${options:0:8}"
    # shellcheck disable=SC2086 # the options are words or none
    out="$(LD_PRELOAD="$library" ./tiny -cmf "$cmf" $options </dev/null 2>&1)"; rc=$?
    [ "$rc" -eq 0 ] || fail "$what: exit status $rc"$'\n'"$(grep -E '%%|E-' <<<"$out")"
    has "$out" " (The program has completed without error.)" "$what"
    [ -s "$file" ] || fail "$what: no file '$file'"
    [ "$(results)" = "$reference" ] || fail "$what: results $(results), with short names $reference"
    rm -f "$file" r.sl4 r.slc r_upd.har r_summary.har "$u251" "$u255"
    [ "$(ls -A)" = "$listed" ] || fail "$what: files left: $(ls -A | grep -vxF -- "$listed" | cut -c1-80)"
  done
done

# ---- two long names alike but for their ends: two locks -------------------------
v1="$(name_of v 254)1"
v2="$(name_of v 254)2"
for k in 1 2; do
  sed "s/^updated file basedata = r_upd.har ;/updated file basedata = $(name_of v 254)$k ;/
       s/^solution file = r ;/solution file = r$k ;/; s/r_summary/r${k}_summary/" r.cmf > "r$k.cmf"
done
other="$(python3 "$midway" then 8192 "$work/first.txt" ./tiny -cmf r1.cmf -- ./tiny -cmf r2.cmf)"; rc=$?
[ "$rc" -eq 0 ] || fail "first run: exit status $rc"$'\n'"$(grep -E '%%|E-' "$work/first.txt")"
[ "$other" = "other 0" ] || fail "second run: $other"$'\n'"$(grep -E '%%|E-' "$work/first.txt.other")"
[ -s "$v1" ] && [ -s "$v2" ] || fail "two long names: a file is missing"
exit 0
