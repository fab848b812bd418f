#!/bin/bash
# The AVC file of a Gragg 2-4-6 run of the tiny model, beside its SLC and UDC
# files. Every ordinary coefficient stands on the AVC file under its number
# with the mean, in single precision, of its value before the simulation (the
# SLC file) and after it (the UDC file), computed here from those two files;
# the post-sim coefficients PTOT and PT are not averaged: the AVC file holds
# their values of the post-sim job, as the UDC file does. An AVC file without
# an SLC or a UDC file is refused before the simulation.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
model="$tests/models/tiny/tiny.json"
cd "$work" || exit 1
tiny_as_written

tiny_cmf avc "method = gragg ; steps = 2 4 6 ; SLC file = yes ; UDC file = yes ; AVC file = yes ;"
out="$(./tiny -cmf avc.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "AVC run: exit status $rc"$'\n'"$out"
has "$out" " (Writing Average values of all Coefficients to AVC file.)" "AVC run"
for f in slc udc avc; do
  "$bin/har_values" --json "$f.json" "avc.$f" >/dev/null 2>&1 || fail "cannot read avc.$f"
done
python3 - "$model" slc.json udc.json avc.json <<'PY' || exit 1
import json, struct, sys
# x rounded to single precision.
f32 = lambda x: struct.unpack("f", struct.pack("f", x))[0]
model, slc, udc, avc = (json.load(open(p)) for p in sys.argv[1:])
seen = 0
for i, c in enumerate(model["coefficients"], start=1):
    h = "%04d" % i
    if h not in avc:
        sys.exit("FAIL: no header %s (%s) on the AVC file" % (h, c["name"]))
    got = avc[h]["values"]
    if c.get("cspostsim") == "y":
        want = udc[h]["values"]
    else:
        before, after = slc[h]["values"], udc[h]["values"]
        seen += before != after
        want = [f32((b + a) * 0.5) for b, a in zip(before, after)]
    if avc[h]["dims"] != udc[h]["dims"] or got != want:
        sys.exit("FAIL: %s on the AVC file: %s, expected %s" % (c["name"], got, want))
# The simulation changes VOUT, TOT and SHARE at least.
if seen < 3:
    sys.exit("FAIL: only %d coefficients changed by the simulation" % seen)
PY

# Without both an SLC and a UDC file the run stops before the simulation.
for other in "SLC file = no ; UDC file = yes ;" "UDC file = no ;"; do
  tiny_cmf refused "method = johansen ; AVC file = yes ; $other"
  out="$(./tiny -cmf refused.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$other: exit status $rc"$'\n'"$out"
  has "$out" " %% Can only write AVC file if producing both SLC and UDC files." "$other"
  has "$out" "(E-AVC/SLC/UDC problem)" "$other"
  lacks "$out" "Beginning the preliminary pass" "$other"
  [ -e refused.avc ] && fail "$other: an AVC file"
done
exit 0
