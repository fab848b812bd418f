#!/usr/bin/env python3
"""Coverage of the sources under src/ by group and by routine, from the counts of
a build made with -DTROV_COVERAGE=ON (see scripts/coverage.sh).

    coverage_report.py --build DIR --save FILE [--commit C] [--date D]
        gathers the counts gcov reads for DIR's objects into FILE, stamped with
        the commit of the sources measured (git's HEAD if not given) and the
        date (today, UTC)
    coverage_report.py --table A.json B.json
        prints the stamp and the tables by group: the functions and lines A and
        B ran, and the routines of each state (below)
    coverage_report.py --routines A.json B.json [--write FILE]
        writes FILE (docs/coverage-routines.json): the routines of the name
        map (scripts/gen_name_map.py) that A runs, those B alone runs, those
        neither runs and those no object holds, with A's stamp

A is taken after the whole-program checks, B after the whole suite. A function
is run when its count is above zero in any object that holds it (an inline
function of a header stands in many); a line likewise. Only files under src/
count, each in the group of its folder. A routine of the name map is all the
functions of its qualified name in the files that define it (its overloads and
a template's instantiations; not the lambdas and local classes inside it): run
when any of them ran, or any line of its body; one that no object holds, as a
function or as a line, has no object code."""
import argparse
import collections
import concurrent.futures
import datetime
import json
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
ROUTINES = ROOT / "docs/coverage-routines.json"
# The states of a routine, in the order of the tables; the name map shows the
# same words. "no object code": no object holds a function or a line of it (a
# constexpr routine evaluated while compiling, an inline one no object calls).
STATES = ("whole-program checks", "unit tests only", "no test", "no object code")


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


def routine_name(demangled):
    """The qualified name of the function gcov names, without its template
    arguments, return type and parameters; None for a lambda, a local class's
    member or anything else nested in a function."""
    s = re.sub(r"\[abi:\w+\]", "", demangled.replace("(anonymous namespace)", "{anonymous}"))
    angle = 0
    for i, c in enumerate(s):
        if c == "<":
            angle += 1
        elif c == ">":
            angle -= 1
        elif c == "(" and angle == 0:
            head, rest = s[:i], s[i:]
            break
    else:
        head, rest = s, ""
    if rest:
        paren = 0
        for j, c in enumerate(rest):
            paren += (c == "(") - (c == ")")
            if paren == 0:
                break
        if "::" in rest[j + 1:]:
            return None
    # the last word outside template arguments is the name (the ones before it
    # are a template's return type), and the arguments go
    words, word, angle = [], "", 0
    for c in head:
        if c == " " and angle == 0:
            words.append(word)
            word = ""
            continue
        angle += (c == "<") - (c == ">")
        if angle == 0 and c != ">":
            word += c
    words.append(word)
    return words[-1] or None


def routine_states(cli, everything, routines):
    """For each routine of the name map ({qualified: {"defined": files, "bodies":
    (file, first line, last line)}}), its state of STATES by the counts of the
    whole-program checks and of the whole suite. A routine is run when a
    function of it ran or a line of its body did: an inline routine is inlined
    where it is called, and may stand in another object as a function that no
    one there calls."""
    def functions(data):
        out = {}  # (file, qualified) -> ran
        for rel, counts in data["functions"].items():
            for key, count in counts.items():
                name = routine_name(key.split(" ", 1)[1])
                if name is not None:
                    out[(rel, name)] = out.get((rel, name), False) or count > 0
        return out

    def counted(data, fns, qual, v):
        """Whether the counts hold the routine at all, and whether it ran."""
        ran = [fns[(rel, qual)] for rel in v["defined"] if (rel, qual) in fns]
        ran += [c > 0 for rel, first, last in v["bodies"] for n in range(first, last + 1)
                for c in [data["lines"].get(rel, {}).get(str(n))] if c is not None]
        return bool(ran), any(ran)

    a, b = functions(cli), functions(everything)
    states = {}
    for qual, v in routines.items():
        held, in_b = counted(everything, b, qual, v)
        in_a = counted(cli, a, qual, v)[1]
        states[qual] = (STATES[3] if not held else STATES[0] if in_a else
                        STATES[1] if in_b else STATES[2])
    return states


def name_map_routines():
    sys.path.insert(0, str(ROOT / "scripts"))
    import gen_name_map
    return gen_name_map.build_map()[1]


def group_of(rel):
    return rel.split("/")[0]


def routines_doc(cli, everything, routines):
    """The contents of docs/coverage-routines.json: the stamp of the measurement,
    the counts, and the routines of each state by qualified name."""
    states = routine_states(cli, everything, routines)
    doc = {"measured": cli["measured"], "routines": len(states),
           "counts": {s: sum(1 for v in states.values() if v == s) for s in STATES}}
    for s in STATES:
        doc[s] = sorted(q for q, v in states.items() if v == s)
    return doc


def stamp(measured):
    return f"Measured on {measured['date']}, the sources of commit {measured['commit']}"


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


def group_order(present):
    order = [line.split("`")[1] for line in (ROOT / "README.md").read_text().splitlines()
             if line.startswith("- `") and "`:" in line]
    return [g for g in order if g in present] + sorted(set(present) - set(order))


def table(a_path, b_path):
    a, b = (json.loads(pathlib.Path(p).read_text()) for p in (a_path, b_path))
    ga, gb = by_group(a), by_group(b)
    groups = group_order(gb)
    rows = [stamp(a["measured"]) + ":", "", "| group | functions | run by the whole-program checks | run by the whole suite | lines "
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


def routine_table(a_path, b_path):
    """The routines of the name map by group and state."""
    a, b = (json.loads(pathlib.Path(p).read_text()) for p in (a_path, b_path))
    routines = name_map_routines()
    states = routine_states(a, b, routines)
    count = collections.defaultdict(collections.Counter)
    for qual, st in states.items():
        for g in {group_of(rel) for rel in routines[qual]["defined"]}:
            count[g][st] += 1
    total = collections.Counter(states.values())
    rows = ["| group | routines | " + " | ".join(f"run by {s}" if i == 0 else s for i, s in enumerate(STATES)) + " |",
            "|---|---|" + "---|" * len(STATES)]
    for g in group_order(count) + ["all"]:
        c = total if g == "all" else count[g]
        rows.append(f"| {g} | {sum(c.values())} | " + " | ".join(str(c[s]) for s in STATES) + " |")
    return "\n".join(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build")
    ap.add_argument("--save")
    ap.add_argument("--commit")
    ap.add_argument("--date")
    ap.add_argument("--table", nargs=2)
    ap.add_argument("--routines", nargs=2)
    ap.add_argument("--write", default=str(ROUTINES))
    args = ap.parse_args()
    if args.table:
        print(table(*args.table))
        print()
        print(routine_table(*args.table))
    elif args.routines:
        a, b = (json.loads(pathlib.Path(p).read_text()) for p in args.routines)
        doc = routines_doc(a, b, name_map_routines())
        # one name a line, so that the next measurement's change reads as a diff
        pathlib.Path(args.write).write_text(json.dumps(doc, indent=1) + "\n")
        print(f"coverage_report: {doc['routines']} routines in {args.write}: "
              + ", ".join(f"{n} {s}" for s, n in doc["counts"].items()))
    elif args.build and args.save:
        data = gather(args.build)
        if not data["functions"]:
            sys.exit(f"coverage_report: no counts under {args.build} (built with -DTROV_COVERAGE=ON, tests run?)")
        commit = args.commit or subprocess.run(["git", "rev-parse", "HEAD"], cwd=ROOT, capture_output=True,
                                               text=True, check=True).stdout.strip()
        date = args.date or datetime.datetime.now(datetime.timezone.utc).date().isoformat()
        data["measured"] = {"date": date, "commit": commit}
        pathlib.Path(args.save).write_text(json.dumps(data))
        print(f"coverage_report: counts of {len(data['functions'])} files in {args.save}")
    else:
        ap.error("give --build DIR --save FILE, --table A B or --routines A B [--write FILE]")


if __name__ == "__main__":
    main()
