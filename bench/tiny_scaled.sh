#!/bin/bash
# The tiny test model scaled up, for the LU benchmark: the regions set grows
# to REGIONS elements (three commodities each, so 4 x REGIONS equations), the
# base data is made for it, and a run of the tiny model's program told not to
# simulate saves the Equations file of its first step (with p exogenous, the
# rest endogenous), DIR/tinyREGIONS.eq4. own_lu_bench reads such files:
#   bash bench/tiny_scaled.sh BUILD DIR REGIONS
#   build/bench/own_lu_bench 1 tiny p DIR/tinyREGIONS.eq4
# REGIONS = 250000 and 750000 give the runs of 1 and 3 million equations.
set -euo pipefail
build="$(cd "$1" && pwd)"; dir="$2"; regions="$3"
src="$(cd "$(dirname "$0")/.." && pwd)/tests/models/tiny"
tools="$build/tests"
mkdir -p "$dir"; cd "$dir"
stem="tiny$regions"
python3 - "$src/tiny.json" "$src/tiny_data.json" "$regions" "$stem" <<'PY'
import json, random, sys
model, data, regions, stem = json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), int(sys.argv[3]), sys.argv[4]
names = ["r%d" % k for k in range(1, regions + 1)]
for s in model["sets"]:
    if s["name"] == "REG":
        s["elements"] = names
ncom = next(len(s["elements"]) for s in model["sets"] if s["name"] == "COM")
ntrad = next(len(s["elements"]) for s in model["sets"] if s["name"] == "TRAD")
rng = random.Random(regions)
for a in data["arrays"]:
    if a["header"] == "VOUT":
        a["dims"], a["values"] = [ncom, regions], [round(rng.uniform(5, 50), 2) for _ in range(ncom * regions)]
    elif a["header"] == "VEXP":
        a["dims"], a["values"] = [ntrad, regions], [round(rng.uniform(1, 5), 2) for _ in range(ntrad * regions)]
json.dump(model, open(stem + ".json", "w"))
json.dump(data, open(stem + "_data.json", "w"))
PY
rm -f "$stem" && cp "$tools/tiny_prog" "$stem"
"$tools/aux_writer" "$stem.json" "$stem" >/dev/null
"$tools/aux_writer" --data "${stem}_data.json" "$stem.har" >/dev/null
cat > "$stem.cmf" <<CMF
method = johansen ;
file basedata = $stem.har ;
file summary = ${stem}_summary.har ;
solution file = $stem ;
equations file = $stem ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
CMF
"./$stem" -cmf "$stem.cmf" -nosim </dev/null >"$stem.log" 2>&1 || { tail -20 "$stem.log"; exit 1; }
echo "$dir/$stem.eq4"
