"""Two Extrapolation Accuracy files of the same simulation solved by two
LU roads: each result that both list agrees to the number of figures that
the less accurate of the two runs claims for it (the difference at most one
unit in the last figure claimed, plus the printed rounding).

Used as: xac_agree.py A.xac B.xac"""
import math
import re
import sys

line = re.compile(r"^ (\S+)\s+(-?[0-9.]+(?:E[-+]?[0-9]+)?)\s+(-?[0-9.]+(?:E[-+]?[0-9]+)?)\s+"
                  r"(-?[0-9.]+(?:E[-+]?[0-9]+)?)\s+(-?[0-9.]+(?:E[-+]?[0-9]+)?)\s+([A-Z0-9?!]{2,3})\s+(\d)\s")


def results(path):
    got = {}
    for text in open(path):
        m = line.match(text)
        if m:
            got[m.group(1)] = (float(m.group(5)), int(m.group(7)))
    return got


a, b = results(sys.argv[1]), results(sys.argv[2])
common = sorted(set(a) & set(b))
if len(common) < 1000 or len(common) < 0.99 * len(a):
    sys.exit("FAIL: only %d results in both (%d, %d)" % (len(common), len(a), len(b)))
faults = []
for name in common:
    (x, fx), (y, fy) = a[name], b[name]
    figures = min(fx, fy)
    size = max(abs(x), abs(y))
    unit = 10.0 ** (math.floor(math.log10(size)) - figures + 1) if size > 0 else 0.0
    if abs(x - y) > unit + 1e-5 * (1 + size):
        faults.append("%s: %g against %g (%d figures claimed)" % (name, x, y, figures))
for f in faults[:20]:
    print("FAIL: " + f)
sys.exit(1 if faults else 0)
