#!/bin/bash
# The closure-analysis runs of the tiny model, "simulation = analyse-closure ;"
# and "simulation = policy-closure-analyse ;": without a shock statement the
# run puts in one zero shock, on the first exogenous component of the first
# variable with one, and ends as such a run ends: the user error, with the
# Solution file of the closure (ANCL, zero results) and the SLC file kept,
# its other files (work files, data files, summary) undone.
# The policy analysis recodes the shocks against the base file (333: shocked
# in both). A shock statement is taken as it is, and an ordinary run without
# one still stops. A closure that does not solve is what the analysis is
# for: one exogenous component short, components left unspecified (no "rest"
# statement), an unknown variable in a closure statement, or no exogenous
# component at all (then no shock is put in). Its errors are reported, the
# message names the statement of the Command file, and the run goes on to
# the same end with the same two files kept, the closure as far as it was
# made on the Solution file (OREX and ORND by variable: p, x, t). The shock
# and subtotal statements of a closure with errors (here on components it
# never made exogenous) are passed over with a note that counts them, and
# the run ends as without them. The SLC file kept ends as every kept SLC
# file does: the record of the data file it was saved from (XXDI: tiny.har's
# size and SHA-256 digest) and the checksum of every byte before its own
# header (XXSU), checked here against the file's bytes.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
values() { "$bin/har_values" "$1" "$2" 2>/dev/null | grep -v '^ ' | paste -sd' '; }
# sealed FILE: FILE ends with XXDI for tiny.har and then XXSU, which counts
# and digests the bytes before its own name record.
sealed() {
  "$bin/har_values" --json "$1.json" "$1" >/dev/null || return 1
  python3 - "$1" "$1.json" tiny.har <<'PY2'
import hashlib, json, struct, sys
data = open(sys.argv[1], "rb").read()
h = json.load(open(sys.argv[2]))
base = open(sys.argv[3], "rb").read()
assert h["XXDI"]["values"] == ["basedata %d %s tiny.har" % (len(base), hashlib.sha256(base).hexdigest())], h["XXDI"]
count, digest = h["XXSU"]["values"][0].split()
count = int(count)
assert data[count:count + 12] == struct.pack("<i", 4) + b"XXSU" + struct.pack("<i", 4)
assert hashlib.sha256(data[:count]).hexdigest() == digest
PY2
}

zero=" [No shock statements so put in one shock of zero.]"
ends="E-Solution contains closure and zero endogenous values"
going_on=" %% Since you have \"simulation = analyse-closure ;\" in your Command file,"
eight="0 0 0 0 0 0 0 0"
unspecified="  ? Maybe put \"rest endogenous ;\" in Command file?"
passed() { echo "  [The closure has errors, so its $1 $2"; }
# The cases: name | statements | the status text of the stop | whether the
# zero shock is put in | the line that reports the closure's problem (blank
# for a valid closure) | for a closure-analysis file its OREX, ORND, SHCK,
# SHCL, SHOC and CUMS (one zero per endogenous component) | the notes of the
# statements passed over, ";" between them.
cases=(
  "whole|simulation = analyse-closure ; exogenous p ; rest endogenous ;|$ends|y||3 0 0|0 6 2|1 0 0|1|0|$eight"
  "parts|simulation = analyse-closure ; exogenous p(\"mfg\") p(\"svc\") x(\"food\",\"north\") ; rest endogenous ;|$ends|y||2 1 0|1 5 2|1 0 0|2|0|$eight"
  "shocked|simulation = analyse-closure ; exogenous p ; rest endogenous ; shock p(\"svc\") = 5 ;|$ends|n||3 0 0|0 6 2|1 0 0|3|5|$eight"
  "short|simulation = analyse-closure ; exogenous p(\"mfg\") p(\"svc\") ; rest endogenous ;|$ends|y|    (You require 1 more exogenous.)|2 0 0|1 6 2|1 0 0|2|0|$eight 0"
  "unspecified|simulation = analyse-closure ; exogenous p(\"mfg\") ;|$ends|y|$unspecified|1 0 0|0 0 0|1 0 0|2|0|"
  "unknown|simulation = analyse-closure ; exogenous p(\"mfg\") nosuch ;|$ends|y| 'nosuch' is not one of the variables (linear or levels).|1 0 0|0 0 0|1 0 0|2|0|"
  "noexogenous|simulation = analyse-closure ; rest endogenous ;|$ends|n|    (You require 3 more exogenous.)|0 0 0|3 6 2|0 0 0|||$eight 0 0 0"
  "unknownshocks|simulation = analyse-closure ; exogenous p(\"mfg\") nosuch ; rest endogenous ; shock p(\"food\") = 10 ; shock x = uniform 1 ; subtotal p(\"food\") = food ;|$ends|y| 'nosuch' is not one of the variables (linear or levels).|1 0 0|0 0 0|1 0 0|2|0||$(passed 2 shock) statements are passed over.];$(passed 1 subtotal) statement is passed over.]"
  "noexogenousshock|simulation = analyse-closure ; rest endogenous ; shock p(\"food\") = 10 ;|$ends|n|    (You require 3 more exogenous.)|0 0 0|3 6 2|0 0 0|||$eight 0 0 0|$(passed 1 shock) statement is passed over.]"
  "policy|simulation = policy-closure-analyse ; base analyse-closure file = whole ; exogenous p ; rest endogenous ;|$ends|y||3 0 0|0 6 2|1 0 0|1|333|$eight"
  "ordinary|exogenous p ; rest endogenous ;|E-No shock statements|n|||||||"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements status put problem orex ornd shck shcl shoc cums notes <<<"$case"
  tiny_cmf "$name" "method = johansen ;" "$statements"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" " ($status)" "$name"
  if [ "$put" = y ]; then has "$out" "$zero" "$name"; else lacks "$out" "$zero" "$name"; fi
  if [ -n "$problem" ]; then
    has "$out" "$problem" "$name"
    has "$out" "$going_on" "$name"
  else
    lacks "$out" "$going_on" "$name"
  fi
  lacks "$out" "closure-only" "$name"
  if [ -n "$notes" ]; then
    IFS=';' read -ra lines <<<"$notes"
    for line in "${lines[@]}"; do grep -qxF -- "$line" <<<"$out" || fail "$name: no line '$line'"; done
  else
    lacks "$out" "passed over" "$name"
  fi
  [ -n "$orex" ] || continue
  [ -s "$name.slc" ] || fail "$name: no SLC file"
  sealed "$name.slc" || fail "$name: the SLC file does not end with the records of its data and its checksum"
  rm -f "$name.slc.json"
  # Only those two: the run's other files are undone as after any error.
  for f in "$name.pwk" "$name.swk" "${name}_upd.har" "${name}_summary.har"; do
    [ ! -e "$f" ] || fail "$name: $f left behind"
  done
  [ "$(values "$name.sl4" ANCL)" = y ] || fail "$name: no ANCL on the Solution file"
  [ "$(values "$name.sl4" CUMS)" = "$cums" ] || fail "$name: CUMS $(values "$name.sl4" CUMS)"
  for h in OREX:"$orex" ORND:"$ornd" SHCK:"$shck" SHCL:"$shcl" SHOC:"$shoc"; do
    [ "$(values "$name.sl4" "${h%%:*}")" = "${h#*:}" ] ||
      fail "$name: ${h%%:*} is '$(values "$name.sl4" "${h%%:*}")', expected '${h#*:}'"
  done
done
exit 0
