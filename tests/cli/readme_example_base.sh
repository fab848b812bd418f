#!/bin/bash
# What README.md says of the example's base, against the base the build
# writes (build/example/trov, mkdb seed 2): the names of its regions, traded
# goods and endowments, in their order, are the elements of the sets that
# sets.har holds; the command README gives for a set's elements prints them
# after the lines about the file (each begins with a blank); and every set
# the model reads is where README says it is: the header "S" and the set's
# number in three digits, of sets.har for sets 1 to 26 and of povd.har for
# sets 27 to 49, as the data vocabulary lists it and the base holds it.
source "$(dirname "$0")/lib/common.bash"
build="$(cd "$(dirname "$trov")" && pwd)"
base="$build/example/trov"
root="$tests/.."
for f in sets.har povd.har; do [ -s "$base/$f" ] || fail "no $base/$f (build the target trov_example_base)"; done
cd "$work" || exit 1
# A header's values, as README's command prints them: the lines that do not
# begin with a blank.
values() { "$tools/har_values" "$1" "$2" | grep -v '^ ' | paste -sd' '; }
for h in S001 S002 S006; do values "$base/sets.har" "$h" > "$h.txt" || fail "har_values $h"; done
# README's command, as written, run from the folder that holds the build.
(cd "$build/.." && "$tools/har_values" "$(basename "$build")/example/trov/sets.har" S006) > readme_command.txt ||
  fail "README's har_values command failed"
for f in sets povd; do "$tools/har_values" --json "$f.json" "$base/$f.har" >/dev/null || fail "$f.har unreadable"; done
python3 - "$root/README.md" "$root/models/trov/trov.json" "$root/models/trov/data-vocabulary.json" <<'PY' || exit 1
import json, re, sys
readme = " ".join(open(sys.argv[1]).read().split())
desc = json.load(open(sys.argv[2]))
vocab = json.load(open(sys.argv[3]))
faults = []
numbers = {"five": 5, "six": 6, "eight": 8}
m = re.search(r"(\w+) regions \(([^)]*)\), (\w+) traded goods \(([^)]*)\), (\w+) endowments \(([^:)]*)[:)]", readme)
if not m:
    faults.append("README names no regions, traded goods and endowments of the example's base")
else:
    for (count, names), header in zip(((m.group(1), m.group(2)), (m.group(3), m.group(4)), (m.group(5), m.group(6))),
                                      ("S001", "S002", "S006")):
        said = [n.strip() for n in names.split(",")]
        have = open(header + ".txt").read().split()
        if said != have:
            faults.append("README says %s, the base's %s holds %s" % (said, header, have))
        if numbers.get(count) != len(have):
            faults.append("README counts '%s' of %s, the base holds %d" % (count, header, len(have)))
    got = [l.rstrip("\n") for l in open("readme_command.txt") if not l.startswith(" ")]
    if got != open("S006.txt").read().split():
        faults.append("README's command prints %s, not the endowments" % got)
if not re.search(r"`sets\.har` \(sets 1 to 26 of `docs/model\.md`\) or `povd\.har` \(27 to 49\): \"S\" and the "
                 r"set's number in three digits", readme):
    faults.append("README does not say where the model's sets are read from")
# Where each set the model reads is: its header, its file by number, and the
# header on that file of the base.
files = {"SETS": "sets.har", "POVD": "povd.har"}
# The model's own READs of sets, and the vocabulary's list beside them.
where = {st["set"]: (st.get("file"), st.get("header")) for st in desc["statements"]
         if st.get("kind") == "st" and "header" in st}
listed = {v["set"]: (v.get("file"), v.get("header")) for v in vocab["sets"] if "header" in v}
if listed != where:
    faults.append("the data vocabulary lists the sets' headers otherwise than the model reads them")
held = {name: set(json.load(open(name.replace(".har", ".json")))) for name in files.values()}
read = [s["number"] for s in desc["sets"] if s.get("elements") == "read"]
if not read:
    faults.append("the description reads no set")
for n in read:
    want = ("SETS" if n <= 26 else "POVD", "S%03d" % n)
    if n > 49 or where.get(n) != want:
        faults.append("set %d is read from %s, README says %s" % (n, where.get(n), want))
    elif want[1] not in held[files[want[0]]]:
        faults.append("set %d: the base's %s has no header %s" % (n, files[want[0]], want[1]))
for f in faults:
    print("FAIL: " + f)
if not faults:
    print("README's account of the example's base holds: %d sets read, the endowments %s" % (
        len(read), open("S006.txt").read().strip()))
sys.exit(1 if faults else 0)
PY
