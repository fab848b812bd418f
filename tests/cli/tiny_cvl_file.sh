#!/bin/bash
# A data-only run of the tiny model with "cvl file = yes ;": the CVL file,
# named after the Command file, holds after its identification and table
# headers the values of the coefficients the run computed, under their
# numbers: VOUT (0001) and ELAS (0003) as read, TOT (0004) and SHARE (0005) as
# computed here from the model's data (tiny_data.json). A CVL file wants every
# coefficient, so ELAS is read though a run without equations needs it for
# nothing.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cd "$work" || exit 1
tiny_model
{ cat data.cmf; echo "cvl file = yes ;"; } > cvl.cmf

out="$(./tiny -cmf cvl.cmf -lon cvl.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "data run: exit status $rc"$'\n'"$out"
[ -f cvl.cvl ] || fail "no cvl.cvl"$'\n'"$out"
has "$out" "  (The program has completed without error.)" "terminal"

values() { "$bin/har_values" cvl.cvl "$@" | grep -E '^-?[0-9]' | tr '\n' ' '; }
want() {
  python3 - "$tests/models/tiny/tiny_data.json" "$1" <<'PY'
import json, struct, sys
d = {a["header"]: a for a in json.load(open(sys.argv[1]))["arrays"]}
vout = d["VOUT"]["values"]
ncom, nreg = d["VOUT"]["dims"]
f = lambda v: struct.unpack("f", struct.pack("f", v))[0]
# TOT(r): the sum over COM in double precision, rounded once; SHARE = VOUT/TOT.
tot = [f(sum(float(v) for v in vout[r * ncom:(r + 1) * ncom])) for r in range(nreg)]
out = {"VOUT": [f(v) for v in vout],
       "ELAS": [f(v) for v in d["ELAS"]["values"]],
       "TOT": tot,
       "SHARE": [f(vout[c + ncom * r] / tot[r]) for r in range(nreg) for c in range(ncom)]}[sys.argv[2]]
print(" ".join("%.9g" % v for v in out) + " ")
PY
}
[ "$(values 0001)" = "$(want VOUT)" ] || fail "VOUT on the CVL file: '$(values 0001)', expected '$(want VOUT)'"
[ "$(values 0004)" = "$(want TOT)" ] || fail "TOT on the CVL file: '$(values 0004)', expected '$(want TOT)'"
[ "$(values 0005)" = "$(want SHARE)" ] || fail "SHARE on the CVL file: '$(values 0005)', expected '$(want SHARE)'"
[ "$(values 0003)" = "$(want ELAS)" ] || fail "ELAS on the CVL file: '$(values 0003)', expected '$(want ELAS)'"
log="$(cat cvl.log)"
has "$log" "CVL (Coefficient Values) file [for Quelvanto] is cvl.cvl" "log"
has "$log" "(Writing the Coefficient Values (CVL) file.)" "log"
exit 0
