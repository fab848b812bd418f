#!/bin/bash
# WRITE(TABLE) in the tiny model's post-sim part: a variant whose two post-sim
# WRITEs are tables on a text file, one without row labels (PTOT and the
# variable t over REG), then one with the element names as row labels (VOUT,
# SHARE and the variable x over COM x REG), its columns following those of
# the first table. The file is compared byte for byte with the layout built
# here from the values of the UDC file (the coefficients after the
# simulation) and of the Solution file (the cumulative results of x and t),
# formatted as 1PG15.8E2 with the blanks removed (the digits of a single-
# precision value those of the shortest decimal that reads back as it); each
# number read back from the table is, in single precision, the value written.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written
python3 - "$tests/models/tiny/tiny.json" > table.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
m["files"].append({"name": "tables", "type": "new", "form": "t"})
for s in m["statements"]:
    if s["kind"] == "wr" and s["coef"] == "PTOT":
        s.update({"file": "tables", "wrtabletype": "N", "table": [6, -3]})
    elif s["kind"] == "wr" and s["coef"] == "PT":
        s.update({"coef": "VOUT", "file": "tables", "wrtabletype": "S", "table": [1, 5, -2]})
json.dump(m, sys.stdout)
PY
"$bin/aux_writer" table.json tiny >/dev/null || fail "writer failed"
tiny_cmf tbl "method = euler ; steps = 2 ; UDC file = yes ;
file tables = tables.csv ;"
out="$(./tiny -cmf tbl.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "table run: exit status $rc"$'\n'"$out"
has "$out" 'Write(TABLE) beginning "PTOT(REG)"' "table run"
has "$out" 'Write(TABLE) beginning "VOUT(COM,REG)"' "table run"
"$bin/har_values" --json udc.json tbl.udc >/dev/null 2>&1 || fail "cannot read the UDC file"
"$bin/har_values" tbl.sl4 CUMS 2>/dev/null | grep -E '^-?[0-9]' > cums.txt || fail "no CUMS"
python3 - udc.json cums.txt tables.csv <<'PY' || exit 1
import json, struct, sys
from decimal import Decimal
udc = json.load(open(sys.argv[1]))
f32 = lambda v: struct.unpack("f", struct.pack("f", v))[0]
cums = [f32(float(v)) for v in open(sys.argv[2])]
text = open(sys.argv[3]).read()

def shortest(x):
    # The shortest decimal that reads back as the same single-precision value.
    for p in range(1, 10):
        d = Decimal("%.*e" % (p - 1, x))
        if f32(float(d)) == x:
            return d

def g15_8(x):
    # 1PG15.8E2 of a single-precision value (its digits those of the shortest
    # decimal that reads back as it), blanks removed: fixed notation with 8
    # significant figures for 0.1 <= |x| < 1E8, else one digit before the
    # point and E+nn.
    if x == 0:
        return "0.0000000"
    d = shortest(x)
    e = int(("%.7e" % d).split("e")[1])
    return format(d, ".%df" % (7 - e)) if -1 <= e < 8 else "%.7E" % d

vout, share, ptot = udc["0001"]["values"], udc["0005"]["values"], udc["0006"]["values"]
x, t = cums[:6], cums[6:8]
com, reg = ["food", "mfg", "svc"], ["north", "south"]
rows1 = [[ptot[r], t[r]] for r in range(2)]
rows2 = [[vout[c + 3 * r], share[c + 3 * r], x[c + 3 * r]] for r in range(2) for c in range(3)]
labels = ["%s:%s" % (c, r) for r in reg for c in com]
want = ["", "", "", "   ! Table with 2 columns of values:", "   ! Table has 2 rows which range over REG", "",
        "       PTOT,  t,"]
want += [" " + "".join("  %s," % g15_8(v) for v in row) for row in rows1]
want += ["", "", "", "   ! Table with 3 columns of values:", "   ! Table has 6 rows which range over (COM:REG)", "",
         "     (COM:REG)  , VOUT,  SHARE,  x,"]
want += ["     %s ,%s" % (l, "".join("  %s," % g15_8(v) for v in row)) for l, row in zip(labels, rows2)]
lines = text.split("\n")
# The file's own heading: comment lines, then one blank line.
head = 0
while head < len(lines) and (lines[head] == "" and head == 0 or lines[head].startswith(" !")):
    head += 1
got = lines[head + 1:]
if got != want + [""]:
    sys.exit("FAIL: the tables file:\n%s\nexpected:\n%s" % ("\n".join(got), "\n".join(want)))
# Read back.
def cells(line, skip):
    return [float(v) for v in line.split(",")[skip:-1]]
back = [cells(l, 0) for l in got[7:9]] + [cells(l, 1) for l in got[16:22]]
for row_back, row in zip(back, rows1 + rows2):
    for b, v in zip(row_back, row):
        if f32(b) != v:
            sys.exit("FAIL: %r read back as %r" % (v, b))
PY
exit 0
