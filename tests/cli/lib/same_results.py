#!/usr/bin/env python3
"""Two runs of one Command file in one folder gave the same results.

    same_results.py HAR_VALUES DIR_A DIR_B [--may-lack H1,H2,...] FILE...

Each FILE stands in both folders. A Header Array file (.har, .sl4, .slc,
.upd) is read back through har_values --json: every real and integer
header must hold the same values bit for bit, and the two files must hold
the same headers (the character headers carry the time of the run and a
digest of the file's bytes, which the time changes, so their values are not
compared). Any other file is compared line by line, less the lines that
give the time a file was made. Prints each difference; exit status 1 when
there is one. With --may-lack, DIR_B's Header Array files may lack the
headers named (a file kept at an error end lacks those the run's normal
end adds), but no other, and hold none that DIR_A's lack."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trov_solution import headers  # noqa: E402

HEADER_ARRAY = (".har", ".sl4", ".slc", ".upd")
TIME = re.compile(r"\d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4}")


def text_lines(path):
    with open(path, errors="replace") as f:
        return [line for line in f if not TIME.search(line)]


def main():
    tool, a, b, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    may_lack = set()
    if files[:1] == ["--may-lack"]:
        may_lack, files = set(files[1].split(",")), files[2:]
    problems = []
    for name in files:
        pa, pb = os.path.join(a, name), os.path.join(b, name)
        if name.endswith(HEADER_ARRAY):
            ha, hb = headers(tool, pa), headers(tool, pb)
            ha = {h: v for h, v in ha.items() if h in hb or h not in may_lack}
            if sorted(ha) != sorted(hb):
                problems.append(f"{name}: headers {sorted(set(ha) ^ set(hb))} in one file only")
                continue
            for h in sorted(ha):
                if ha[h]["type"] in ("r", "i") and ha[h] != hb[h]:
                    problems.append(f"{name}: header {h} differs")
        elif text_lines(pa) != text_lines(pb):
            problems.append(f"{name}: its lines differ")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
