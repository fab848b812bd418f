#!/bin/bash
# A data-only run of the tiny model whose READ of VOUT is done only "if the
# header exists", on a data file without VOUT: every coefficient has its
# storage from the end of the preliminary pass, so VOUT stays 0, the formula
# gives TOT = 0 and the WRITE writes it; the run ends cleanly. The description
# is the committed one with that one READ changed and its files used in the
# run.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cp "$tests/models/tiny/data.cmf" "$work/" && cd "$work" || exit 1
python3 - "$tests/models/tiny/tiny.json" > tiny.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
for f in m["files"]:
    f["sm"] = True
for s in m["statements"]:
    if s["kind"] == "rd" and s["coef"] == "VOUT":
        s["rdifheaderexists"] = "y"
json.dump(m, sys.stdout)
PY
python3 - "$tests/models/tiny/tiny_data.json" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
d["arrays"] = [a for a in d["arrays"] if a["header"] != "VOUT"]
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" tiny.json tiny >/dev/null || fail "writer failed"
"$bin/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed"

out="$(./tiny -cmf data.cmf -lon data.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$out"
[ -f summary.har ] || fail "no summary.har"$'\n'"$out"
got="$("$bin/har_values" summary.har TOT | grep -E '^-?[0-9]' | tr '\n' ' ')"
[ "$got" = "0 0 " ] || fail "TOT written: '$got', expected '0 0 '"
has "$(cat data.log)" "  (The program has completed without error.)" "log"
exit 0
