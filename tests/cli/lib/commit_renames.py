#!/usr/bin/env python3
"""The renames by which a run's new files take their names at its end, read
from a trace of the run (strace -f -o TRACE -e trace=rename,renameat,
renameat2,fsync,fdatasync):

    commit_renames.py TRACE NAME...

A rename of the commit gives a hidden temporary beside a name
(".<name>.trov-new-" and six characters) that name, one of NAMEs (leaves,
as the folder holds them). The commit is the last unbroken series of such
renames made by one process: a sync, another rename or a rename that fails
between two of them ends a series. Prints one line a rename of the commit,
in their order: the system call, its number among that process's calls of
the same system call (counted from 1, as strace's when= counts them), the
name. Exit status 1 when the trace shows no such rename."""
import os
import re
import sys

CALL = re.compile(r"^(\d+)\s+(rename|renameat|renameat2|fsync|fdatasync)\((.*)$")
PATHS = re.compile(r'"((?:[^"\\]|\\.)*)"')


def main():
    trace, names = sys.argv[1], set(sys.argv[2:])
    counts = {}
    series = {}  # pid -> the series under way: (call, number, name)
    last = None  # the last complete series of any process, and its process
    for line in open(trace, errors="replace"):
        m = CALL.match(line)
        if not m or "resumed>" in line:
            continue
        pid, call, rest = m.group(1), m.group(2), m.group(3)
        n = counts[(pid, call)] = counts.get((pid, call), 0) + 1
        staged = None
        if call.startswith("rename"):
            paths = PATHS.findall(rest)
            ok = "unfinished" in rest or re.search(r"\)\s+=\s+0\s*$", rest)
            if len(paths) == 2 and ok:
                src, dst = os.path.basename(paths[0]), os.path.basename(paths[1])
                t = re.fullmatch(r"\.(.+)\.trov-new-.{6}", src)
                if t and t.group(1) == dst and dst in names:
                    staged = dst
        if staged is None:
            if series.get(pid):
                last = series[pid]
            series[pid] = []
            continue
        series.setdefault(pid, []).append((call, n, staged))
        last = series[pid]
    if not last:
        print("the trace shows no rename of a temporary to its name", file=sys.stderr)
        return 1
    for call, n, name in last:
        print(call, n, name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
