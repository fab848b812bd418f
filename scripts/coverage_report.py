#!/usr/bin/env python3
"""Coverage of the sources under src/ by group, from the counts of a build made
with -DTROV_COVERAGE=ON (see scripts/coverage.sh).

    coverage_report.py --build DIR --save FILE   gathers the counts gcov reads
                                                 for DIR's objects into FILE
    coverage_report.py --table A.json B.json     prints the table by group: the
                                                 functions and lines A and B ran

A function is run when its count is above zero in any object that holds it (an
inline function of a header stands in many); a line likewise. Only files under
src/ count, each in the group of its folder."""
import argparse
import collections
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"


def gcov_json(gcno):
    # An object that never ran has no counts file: gcov takes its functions and
    # lines as not run.
    r = subprocess.run(["gcov", "--json-format", "--stdout", "--demangled-names", "-o", str(gcno.parent), str(gcno)],
                       capture_output=True, text=True, cwd=gcno.parent)
    out = []
    for line in r.stdout.splitlines():
        line = line.strip()
        if line.startswith("{"):
            out.append(json.loads(line))
    return out


def source_of(name, cwd):
    p = pathlib.Path(name)
    if not p.is_absolute():
        p = pathlib.Path(cwd) / p
    try:
        rel = p.resolve().relative_to(SRC)
    except ValueError:
        return None
    return rel.as_posix()


def gather(build):
    functions = collections.defaultdict(dict)  # file -> "line name" -> count
    lines = collections.defaultdict(dict)      # file -> line -> count
    objects = sorted(p.resolve() for p in pathlib.Path(build).rglob("*.gcno"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for docs in pool.map(gcov_json, objects):
            for doc in docs:
                cwd = doc.get("current_working_directory", "")
                for f in doc.get("files", []):
                    rel = source_of(f["file"], cwd)
                    if rel is None:
                        continue
                    for fn in f.get("functions", []):
                        key = f"{fn['start_line']} {fn.get('demangled_name', fn['name'])}"
                        functions[rel][key] = max(functions[rel].get(key, 0), fn["execution_count"])
                    for ln in f.get("lines", []):
                        key = str(ln["line_number"])
                        lines[rel][key] = max(lines[rel].get(key, 0), ln["count"])
    return {"functions": functions, "lines": lines}


def by_group(data):
    out = collections.defaultdict(lambda: [0, 0, 0, 0])  # functions, run, lines, run
    for kind, at in (("functions", 0), ("lines", 2)):
        for rel, counts in data[kind].items():
            g = out[rel.split("/")[0]]
            g[at] += len(counts)
            g[at + 1] += sum(1 for c in counts.values() if c > 0)
    return out


def pct(run, total):
    return f"{100.0 * run / total:.1f} %" if total else "-"


def table(a_path, b_path):
    a, b = (json.loads(pathlib.Path(p).read_text()) for p in (a_path, b_path))
    ga, gb = by_group(a), by_group(b)
    order = [line.split("`")[1] for line in (ROOT / "README.md").read_text().splitlines()
             if line.startswith("- `") and "`:" in line]
    groups = [g for g in order if g in gb] + sorted(set(gb) - set(order))
    rows = ["| group | functions | run by the whole-program checks | run by the whole suite | lines "
            "| run by the whole-program checks | run by the whole suite |",
            "|---|---|---|---|---|---|---|"]
    tot = [0] * 6
    for g in groups:
        fa, fb = ga.get(g, [0, 0, 0, 0]), gb[g]
        rows.append(f"| {g} | {fb[0]} | {pct(fa[1], fb[0])} | {pct(fb[1], fb[0])} | {fb[2]} "
                    f"| {pct(fa[3], fb[2])} | {pct(fb[3], fb[2])} |")
        for i, v in enumerate((fb[0], fa[1], fb[1], fb[2], fa[3], fb[3])):
            tot[i] += v
    rows.append(f"| all | {tot[0]} | {pct(tot[1], tot[0])} | {pct(tot[2], tot[0])} | {tot[3]} "
                f"| {pct(tot[4], tot[3])} | {pct(tot[5], tot[3])} |")
    return "\n".join(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build")
    ap.add_argument("--save")
    ap.add_argument("--table", nargs=2)
    args = ap.parse_args()
    if args.table:
        print(table(*args.table))
    elif args.build and args.save:
        data = gather(args.build)
        if not data["functions"]:
            sys.exit(f"coverage_report: no counts under {args.build} (built with -DTROV_COVERAGE=ON, tests run?)")
        pathlib.Path(args.save).write_text(json.dumps(data))
        print(f"coverage_report: counts of {len(data['functions'])} files in {args.save}")
    else:
        ap.error("give --build DIR --save FILE, or --table A B")


if __name__ == "__main__":
    main()
