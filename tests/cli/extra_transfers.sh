#!/bin/bash
# TRANSFER statements given in the Command file (xtransfer) in a simulation
# of the tiny model: one header and all unread headers to a new file and to
# the updated data file, all unwritten headers to the model's own new file,
# and a header that may be missing. The base data carry headers no READ
# takes; every file is read back and its headers and values compared with
# what the case works out from the data description and the model's READ
# and WRITE statements.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written
# The base data with three headers no READ takes, one of them also a header a
# WRITE of the model puts on the summary file, and a header of the file's own
# kind (XX...), which is never transferred.
python3 - "$tests/models/tiny/tiny_data.json" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
d["arrays"] += [
    {"header": "EXTA", "long": "Extra values a", "dims": [2], "values": [1.5, -2.25]},
    {"header": "EXTB", "long": "Extra values b", "dims": [3, 2], "values": [1, 2, 3, 4, 5, 6.5]},
    {"header": "SHAR", "long": "Not the model's shares", "dims": [2], "values": [7, 8]},
    {"header": "XXZZ", "long": "A header of the file's own kind", "dims": [1], "values": [9]},
]
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed"
# Two steps, so two passes: a transfer carried out on the second pass as well
# would find its headers on the files already and stop the run.
cat > tr.cmf <<'EOF'
KoramelLU = no ;
method = euler ;
steps = 2 ;
file basedata = tiny.har ;
updated file basedata = tiny_upd.har ;
file summary = summary.har ;
solution file = tr ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = Transfers beside a 10 per cent rise in the price of food ;
xfile (new) one "one.har" ;
xtransfer "exta" from file basedata to file one ;
xtransfer (ifheaderexists) "NONE" from file basedata to file one ;
xfile (new) all "all.har" ;
xtransfer unread from file basedata to file all ;
xtransfer "EXTB" from file basedata to updated file ;
xtransfer unread from file basedata to updated file ;
xtransfer unwritten from file basedata to file summary ;
EOF
out="$(./tiny -cmf tr.cmf -lon tr.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "transfers: exit status $rc"$'\n'"$out"$'\n'"$(cat tr.log 2>/dev/null)"
for f in one all tiny_upd summary; do
  "$bin/har_values" --json "$f.json" "$f.har" || fail "cannot read $f.har"
done
"$bin/har_values" --json base.json tiny.har || fail "cannot read tiny.har"

# What each file must hold, from the descriptions: the headers the model
# reads from basedata and writes to summary, and the data's own headers.
python3 - "$tests/models/tiny/tiny.json" data.json <<'PY' || exit 1
import json, sys
model = json.load(open(sys.argv[1]))
data = json.load(open(sys.argv[2]))
base = json.load(open("base.json"))
src = [a["header"] for a in data["arrays"]]
read = {s["header"].upper() for s in model["statements"] if s["kind"] == "rd" and s["file"] == "basedata"}
written = {s["header"].upper() for s in model["statements"] if s["kind"] == "wr" and s["file"] == "summary"}
own = lambda h: h.upper().startswith("XX")
unread = [h for h in src if h.upper() not in read and not own(h)]
def check(name, want, exact):
    got = json.load(open(name + ".json"))
    heads = [h for h in got if not own(h)]
    if exact and sorted(heads) != sorted(want):
        sys.exit(f"FAIL: {name}: headers {sorted(heads)}, expected {sorted(want)}")
    for h in want:
        if h not in got:
            sys.exit(f"FAIL: {name}: no header {h} (has {sorted(got)})")
        if h in read and name == "tiny_upd":
            continue  # the updated values, checked by the simulation's own tests
        if got[h]["values"] != base[h]["values"] or got[h]["dims"] != base[h]["dims"]:
            sys.exit(f"FAIL: {name}: {h} is {got[h]}, on the source {base[h]}")
    if "XXZZ" in got:
        sys.exit(f"FAIL: {name}: the file's own header XXZZ was transferred")
# One header to a new file; the missing one left alone.
check("one", ["EXTA"], True)
# All unread headers to a new file.
check("all", unread, True)
# The updated file: EXTB by name, the other unread ones once (the transfer of
# EXTB by name keeps it out of the unread ones), beside the READs of the
# coefficients the simulation updates.
updated = {u["coef"] for u in model["updates"]}
read_updated = {s["header"].upper() for s in model["statements"]
                if s["kind"] == "rd" and s["file"] == "basedata" and s["coef"] in updated}
check("tiny_upd", sorted(set(unread) | read_updated), True)
# The model's own new file: its WRITEs, and every header of basedata no WRITE
# puts there (SHAR is written by the model, so the source's SHAR stays out).
unwritten = [h for h in src if h.upper() not in written and not own(h)]
got = json.load(open("summary.json"))
for h in written:
    if h not in got:
        sys.exit(f"FAIL: summary: no WRITE header {h}")
if got["SHAR"]["values"] == base["SHAR"]["values"]:
    sys.exit("FAIL: summary: SHAR is the source's, not the model's")
check("summary", unwritten, False)
extra = sorted(h for h in got if not own(h) and h not in written and h not in unwritten)
if extra:
    sys.exit(f"FAIL: summary: headers {extra} neither written nor transferred")
PY
log="$(cat tr.log)"
# Each transfer announced on the first pass, the missing header too.
for line in "Transferring \"exta\" from file 'basedata' to file 'one'" \
            '[Header "NONE" does not exist. Nothing to transfer.]' \
            "Transferring unread from file 'basedata' to file 'all'" \
            "Transferring \"EXTB\" from file 'basedata' to updated file" \
            "Transferring unread from file 'basedata' to updated file" \
            "Transferring unwritten from file 'basedata' to file 'summary'"; do
  has "$log" "$line" "transfers"
done
[ "$(grep -c '^ *Transferring ' <<<"$log")" -eq 6 ] || fail "transfers: not six announcements"$'\n'"$log"
has "$log" "  (The program has completed without error.)" "transfers"
[ ! -e tr.exs ] && [ ! -e tr.inx ] || fail "work files left: $(files .)"
exit 0
