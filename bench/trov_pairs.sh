#!/bin/bash
# trov's example simulation (Gragg 2-4-6, the standard closure, the
# example's shocks, as bench/trov_phases.sh writes it) on mkdb bases of the
# given sizes, run by two programs in turn: PAIRS pairs per base (3 by
# default), the other program ("old") first in each pair, BUILD's ("new")
# second, each in a folder of its own (old1, new1, ...: names of one
# length, since the heap's layout, and with it the peak memory, moves with
# the length of the folder's name). For every run: wall, user and system
# time and peak memory (resident set) from /usr/bin/time -v; for each base
# the ratios (new over old) of the wall and
# user time and of the peak memory, min/median/max over the pairs, and the
# LOG's processor time by phase of the first pair; then every header of the
# Solution file and of the three updated data files compared value for
# value with the old program's first run (only the headers that name the
# run's time, folder and program may differ), and the storage each LU
# decomposition needed in the first pair (the first's, the largest later
# one's, their ratio). A benchmark, not a test.
#   bash bench/trov_pairs.sh BUILD OTHER_TROV DIR R,G,E [R,G,E ...]
# BUILD: the build folder (trov, trov.axs, trov.axt, tests/mkdb,
# tests/har_values); OTHER_TROV: the program to compare with (built from
# another commit the same way; it reads BUILD's Auxiliary files); DIR: a
# scratch folder (one subfolder per base, one per run). TROV_SHOCKS and
# TROV_SEED as bench/example_cmf.sh says; OLD_EXTRA, NEW_EXTRA: statements
# added to the Command file of the old or the new program's runs (such as
# "KRLUSearchDepth = 512 ;"; OTHER_TROV may then be BUILD/trov itself).
set -euo pipefail
. "$(dirname "$0")/example_cmf.sh"
build="$(cd "$1" && pwd)"; other="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; dir="$3"; shift 3
root="$(cd "$(dirname "$0")/.." && pwd)"
pairs="${PAIRS:-3}"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
report="$dir/pairs.txt"; : > "$report"
for size in "$@"; do
  base="$dir/base_${size//,/_}"
  rm -rf "$base"; mkdir -p "$base"; cd "$base"
  "$build/tests/mkdb" --seed "$(mkdb_seed)" --size "$size" "$root/models/trov/data-vocabulary.json" . >/dev/null
  cp "$build/trov.axs" "$build/trov.axt" .
  {
    example_cmf "$root"
  } > g.cmf
  for k in $(seq 1 "$pairs"); do
    for who in old new; do
      run="$base/$who$k"; mkdir -p "$run"; cd "$run"
      for f in sets.har data.har parm.har povd.har trov.axs trov.axt; do ln -s "../$f" "$f"; done
      extra="NEW_EXTRA"; [ "$who" = new ] || extra="OLD_EXTRA"
      { cat ../g.cmf; [ -z "${!extra:-}" ] || echo "${!extra}"; } > g.cmf
      if [ "$who" = old ]; then cp "$other" trov; else cp "$build/trov" trov; fi
      /usr/bin/time -v -o time.txt ./trov -cmf g.cmf </dev/null >out.txt 2>&1 ||
        { echo "base $size: $who failed, see $run/out.txt" >&2; exit 1; }
      for f in g.sl4 g.upd gparm.upd gpovd.upd; do "$build/tests/har_values" --json "$f.json" "$f" >/dev/null; done
      # Only what the comparison and the report read stays.
      find . -maxdepth 1 -type f ! -name '*.json' ! -name g.log ! -name time.txt ! -name out.txt ! -name g.cmf -delete
      cd "$base"
    done
  done
  python3 - "$size" "$base" "$pairs" >>"$report" <<'PY'
import json, re, statistics, sys
size, base, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def timing(run):
    t = open(f"{base}/{run}/time.txt").read()
    wall = t.split("Elapsed (wall clock) time (h:mm:ss or m:ss):")[1].split()[0].split(":")
    secs = sum(float(x) * 60 ** i for i, x in enumerate(reversed(wall)))
    get = lambda key: float(re.search(re.escape(key) + r": *([0-9.]+)", t).group(1))
    return secs, get("User time (seconds)"), get("System time (seconds)"), get("Maximum resident set size (kbytes)") / 1024
rows = {w: [timing(f"{w}{k}") for k in range(1, pairs + 1)] for w in ("old", "new")}
print(f"base {size}")
for w in ("old", "new"):
    for k, (wall, user, sys_, mb) in enumerate(rows[w], 1):
        print(f"  {w}{k}: wall {wall:8.2f} s  user {user:8.2f} s  system {sys_:6.2f} s  peak {mb:9.1f} MB")
for name, i in (("wall", 0), ("user", 1), ("peak memory", 3)):
    r = [t[i] / o[i] for t, o in zip(rows["new"], rows["old"])]
    print(f"  ratio of {name}: min {min(r):.3f}  median {statistics.median(r):.3f}  max {max(r):.3f}")
def cpu(log, pattern):
    return sum(float(x) for x in re.findall(r"\[CPU (?:time )?for " + pattern + r" is +([0-9.]+) seconds\.\]", log))
phases = [("formulas and equations", ["formulas and equations"]), ("LU decomposition", ["LU decomposition"]),
          ("  its analysis", ["KRLU analysis"]), ("  its factorisation", ["MA48B"]),
          ("solve, refinement, check", ["MA48C/MA28I", "solution accuracy check", "solving all RH sides"]),
          ("backsolve and update", ["backsolve", "update"]), ("extrapolation", ["extrapolation"])]
logs = {w: open(f"{base}/{w}1/g.log").read() for w in ("old", "new")}
print("  processor time by phase (LOG), first pair: old / new")
for label, pats in phases:
    o, t = (sum(cpu(logs[w], p) for p in pats) for w in ("old", "new"))
    print(f"    {label:26s} {o:9.2f} {t:9.2f}")
identity = {"PGNM", "WDIR", "XXCD", "XXHS", "XXTD"}
for k in range(1, pairs + 1):
    for w in ("old", "new"):
        for f in ("g.sl4", "g.upd", "gparm.upd", "gpovd.upd"):
            a = json.load(open(f"{base}/old1/{f}.json")); b = json.load(open(f"{base}/{w}{k}/{f}.json"))
            diff = sorted(h for h in set(a) | set(b) if a.get(h) != b.get(h) and h not in identity)
            if diff:
                print(f"  {w}{k} {f}: headers differing from old1: {' '.join(diff)}")
                sys.exit(0)
print("  results: every header of the Solution and updated data files equal in every run")
PY
  for who in old new; do echo "  ${who}1 $(lu_fills "$base/${who}1/g.log")"; done >>"$report"
done
cat "$report"
