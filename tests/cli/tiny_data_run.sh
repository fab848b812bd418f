#!/bin/bash
# A data-only run of the tiny model from start to end: the preliminary pass
# and the pass of reads and formulas, the WRITEs of TOT and SHARE to a
# Header Array file, clean end. The values written are compared with TOT computed here
# from the model's data (tiny_data.json): the sum of VOUT over COM for each
# region.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cp "$tests/models/tiny/data.cmf" "$work/" && cd "$work" || exit 1
# The model's data files are used in the run.
python3 - "$tests/models/tiny/tiny.json" > tiny.json <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
for f in m["files"]:
    f["sm"] = True
json.dump(m, sys.stdout)
PY
"$bin/aux_writer" tiny.json tiny || fail "writer failed"
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har || fail "data writer failed"

out="$(./tiny -cmf data.cmf -lon data.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "data run: exit status $rc"$'\n'"$out"
[ -f summary.har ] || fail "no summary.har"$'\n'"$out"

# The values written, against the independent computation.
got="$("$bin/har_values" summary.har TOT | grep -E '^-?[0-9]')"
want="$(python3 - "$tests/models/tiny/tiny_data.json" <<'PY'
import json, struct, sys
d = {a["header"]: a for a in json.load(open(sys.argv[1]))["arrays"]}
vout = d["VOUT"]
ncom, nreg = vout["dims"]
for r in range(nreg):
    # The sum in double precision, rounded once to single precision.
    t = sum(float(v) for v in vout["values"][r * ncom:(r + 1) * ncom])
    print("%.9g" % struct.unpack("f", struct.pack("f", t))[0])
PY
)"
[ "$got" = "$want" ] || fail "TOT written: '$got', expected '$want'"

# The passes in their order, in the LOG file.
log="$(cat data.log)"
pre="$(grep -nF -- " --->  Beginning the preliminary pass (aimed at sets and subsets)." <<<"$log" | head -1 | cut -d: -f1)"
reads="$(grep -nF -- " --->  Beginning the reads, formulas (etc)." <<<"$log" | head -1 | cut -d: -f1)"
[ -n "$pre" ] && [ -n "$reads" ] && [ "$pre" -lt "$reads" ] || fail "passes missing or out of order"$'\n'"$log"
has "$log" " Writing TOT(REG)" "log"
has "$log" " Writing SHARE(COM,REG)" "log"
has "$log" "  (The program has completed without error.)" "log"
# No pass of a simulation.
lacks "$log" "Beginning pass number" "log"
has "$out" "  (The program has completed without error.)" "terminal"
exit 0
