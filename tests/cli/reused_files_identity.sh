#!/bin/bash
# A run that starts from the Equations and SLC files of an earlier run
# ("use equations file", "use SLC file") reads none of its data files: the
# two files must be those saved from the data files its Command file names.
# The saving run records in both files each data file's size and SHA-256
# digest (header XXDI) and then the digest of every byte before the record
# of it (XXSU, the last header): checked here against sha256 of the files'
# bytes. A reuse that does not match is refused, exit status 1, naming the
# file at fault before the status, leaving every file as it was: the files
# of another base, an Equations file of other data of the same size beside
# this base's SLC file, an SLC file of another base beside a sound
# Equations file, two files of two other bases, data changed since the
# files were saved, a data file that is not named; an Equations file in
# the older layout (debug option 184) too. A data file that is not there
# cannot be checked: the run goes on with a warning to the saving run's
# results. A file of this release says near its start (header XXSF) that
# its records close it: one cut where they begin, or where any header
# after XXSF begins (where a copy or a full disk leaves it), is refused as
# not complete, also with other data named; a checksum that covers less
# than every byte before its own header ("0" and the digest of nothing, or
# the bytes before XXDI) is refused as a changed file. Files without the
# records and without XXSF (as an earlier release saved them) are used
# with a warning that they cannot be checked, and give the saving run's
# results. Single bytes changed at seeded random offsets of either file
# are refused, or, only after the bytes the checksum covers, give the
# saving run's results. "use SLC file" without "use equations file" is not
# read: the run goes on from its data, with a warning, to the results of a
# run without the statement.
source "$(dirname "$0")/lib/common.bash"
damage="$(cd "$(dirname "$0")" && pwd)/lib/har_damage.py"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
# Bases of the same size as tiny.har, other values of the output.
tiny_base_with VOUT "[40.0, 20.0, 30.0, 15.0, 25.0, 5.0]" other.har
tiny_base_with VOUT "[10.0, 25.0, 30.0, 15.0, 20.0, 35.0]" third.har
[ "$(stat -c %s other.har)" = "$(stat -c %s tiny.har)" ] || fail "the other base is not of the same size"
results() { { "$bin/har_values" "$1.sl4" CUMS; "$bin/har_values" "$1_upd.har" VOUT; } | grep -E '^-?[0-9]' | tr '\n' ' '; }

# run NAME DATA STATEMENTS...: a Johansen simulation on the base DATA ("-":
# no "file" statement), its
# LOG NAME.log removed after it; the folder before the run (its Command file
# written) in $before.
run() {
  local name="$1" data="$2"
  shift 2
  printf '%s\n' "method = johansen ;" "$([ "$data" = - ] || echo "file basedata = $data ;")" "updated file basedata = ${name}_upd.har ;" \
    "file summary = ${name}_summary.har ;" "solution file = $name ;" "log file = $name.log ;" "$@" \
    "exogenous p ;" "rest endogenous ;" 'shock p("food") = 10 ;' 'shock p("mfg") = 5 ;' \
    "verbal description = A rise in the prices ;" > "$name.cmf"
  before="$(snapshot)"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  rm -f "$name.log"
}
# The saving runs: a on tiny.har, b on other.har, d on third.har, c on
# data.har (a copy of tiny.har, changed after the save).
cp tiny.har data.har
for s in a:tiny.har b:other.har d:third.har c:data.har; do
  run "${s%%:*}" "${s#*:}" "equations file = ${s%%:*} ;"
  [ "$rc" -eq 0 ] && [ -s "${s%%:*}.eq4" ] && [ -s "${s%%:*}.slc" ] || fail "saving run ${s%%:*}: exit status $rc"$'\n'"$out"
done
# The Equations file in the older layout (debug option 184) on tiny.har, and
# a copy with a byte of its left-hand side's values (NONZ) changed.
run e4 tiny.har "debug options = 184 ;" "equations file = e4 ;"
[ "$rc" -eq 0 ] && [ -s e4.eq4 ] || fail "saving run e4: exit status $rc"$'\n'"$out"
python3 - <<'PY' || fail "no changed Equations file in the older layout"
data = bytearray(open("e4.eq4", "rb").read())
at = data.index(b"\x04\x00\x00\x00NONZ\x04\x00\x00\x00") + 40
data[at] ^= 0x40
open("e4x.eq4", "wb").write(data)
PY
cp other.har data.har

# The records, against the bytes of the files.
for f in a.eq4 a.slc; do
  "$bin/har_values" --json "$f.json" "$f" >/dev/null || fail "$f: not read"
  python3 - "$f" "$f.json" tiny.har <<'PY' || fail "$f: the records do not hold the digests of the bytes"
import hashlib, json, struct, sys
data = open(sys.argv[1], "rb").read()
h = json.load(open(sys.argv[2]))
base = open(sys.argv[3], "rb").read()
assert h["XXDI"]["values"] == ["basedata %d %s tiny.har" % (len(base), hashlib.sha256(base).hexdigest())], h["XXDI"]
count, digest = h["XXSU"]["values"][0].split()
count = int(count)
# The digest covers the file up to the name record of XXSU, the last header.
assert data[count:count + 12] == struct.pack("<i", 4) + b"XXSU" + struct.pack("<i", 4), data[count:count + 12]
assert hashlib.sha256(data[:count]).hexdigest() == digest
PY
done

# The files without the records, as an earlier release saved them.
python3 "$damage" a.eq4 older.eq4 drop:XXSU drop:XXDI drop:XXSF && python3 "$damage" a.slc older.slc drop:XXSU drop:XXDI drop:XXSF ||
  fail "no older files"
# Cut where the closing records begin; the checksum's count made 0 (with
# the digest of nothing), or the place of XXDI (with the digest of the
# bytes before it).
python3 - <<'PY2' || fail "no cut or forged files"
import hashlib, struct
def names(data):
    pos, out = 0, {}
    while pos + 4 <= len(data):
        (n,) = struct.unpack("<i", data[pos:pos + 4])
        if n == 4:
            out.setdefault(data[pos + 4:pos + 8].decode("latin-1"), pos)
        pos += 8 + n
    return out
for f in ("a.eq4", "a.slc"):
    data = open(f, "rb").read()
    at = names(data)
    ext = f.split(".")[1]
    open("cut." + ext, "wb").write(data[:at["XXDI"]])
    if ext != "eq4":
        continue
    count, digest = str(at["XXSU"]).encode(), hashlib.sha256(data[:at["XXSU"]]).hexdigest().encode()
    old = count + b" " + digest
    assert data.count(old) == 1
    for name, cover in (("zero", 0), ("early", at["XXDI"])):
        new = str(cover).encode() + b" " + hashlib.sha256(data[:cover]).hexdigest().encode()
        open(name + ".eq4", "wb").write(data.replace(old, new.ljust(len(old))))
PY2
# The cases: name | Equations file | SLC file | data | status (blank: the
# run completes with a's results) | a line the terminal text holds.
cases=(
  "own|a|a|tiny.har||  (The program has completed without error.)"
  "older|older|older|tiny.har||  %%WARNING. The Equations file \"older.eq4\" holds no record of the data files it was saved from"
  "older slc|a|older|tiny.har||  %%WARNING. The SLC file \"older.slc\" holds no record of the data files it was saved from"
  "other base|b|b|tiny.har|E-Data files not those the Equations file was saved from|    logical file 'basedata': \"tiny.har\" in this run; saved from \"other.har\" of other contents"
  "other data's Equations file|b|a|tiny.har|E-Equations file not of this run's data|  %% The Equations file \"b.eq4\" was not saved from the data files of this run,"
  "other base's SLC file|a|b|tiny.har|E-SLC file not of this run's data|  %% The SLC file \"b.slc\" was not saved from the data files of this run,"
  "older Equations file, other SLC file|older|b|tiny.har|E-SLC file not of this run's data|  %% The SLC file \"b.slc\" was not saved from the data files of this run:"
  "two other bases|b|d|tiny.har|E-Equations and SLC files not of this run's data|  %% Neither the Equations file \"b.eq4\" nor the SLC file \"d.slc\""
  "data changed|c|c|data.har|E-Data files not those the Equations file was saved from|    logical file 'basedata': \"data.har\" in this run; saved from \"data.har\" of other contents"
  "data changed: what to do|c|c|data.har|E-Data files not those the Equations file was saved from|     with \"equations file = <name> ;\" in place of \"use equations file\" and \"use SLC file\","
  "older layout|e4|e4|tiny.har||  (The program has completed without error.)"
  "older layout, other data|e4|b|other.har|E-Equations file not of this run's data|  %% The Equations file \"e4.eq4\" was not saved from the data files of this run,"
  "older layout, a byte changed|e4x|a|tiny.har|E-Equations file changed since it was saved|  %% The file \"e4x.eq4\" cannot be read as an Equations file: it is damaged, or it is not one."
  "data file not named|a|a|-|E-One data file not named|  %% No name has been given to data file with logical name 'basedata', which the run"
  "no data file|a|a|gone.har||  %%WARNING. The data file \"gone.har\" (logical file 'basedata') cannot be read,"
  "cut Equations file|cut|a|tiny.har|E-Equations file not complete|  %% The Equations file \"cut.eq4\" ends before the headers that close it"
  "cut SLC file|a|cut|tiny.har|E-SLC file not complete|  %% The SLC file \"cut.slc\" ends before the headers that close it"
  "both cut, other data|cut|cut|other.har|E-Equations file not complete|  %% The Equations file \"cut.eq4\" ends before the headers that close it"
  "checksum of nothing|zero|a|tiny.har|E-Equations file changed since it was saved|  %% The contents of the Equations file are not those it was saved with: they do not match"
  "checksum short of its place|early|a|tiny.har|E-Equations file changed since it was saved|  %% The contents of the Equations file are not those it was saved with: they do not match"
)
run a tiny.har
want="$(results a)"
for c in "${cases[@]}"; do
  IFS='|' read -r name eq slc data status line <<<"$c"
  run r "$data" "use equations file $eq ;" "use SLC file $slc ;" "postsim = no ;"
  has "$out" "$line" "$name"
  lacks "$out" "internal program error" "$name"
  if [ -z "$status" ]; then
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
    [ "$(results r)" = "$want" ] || fail "$name: other results"
    continue
  fi
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"$'\n'"$(tail -n 25 <<<"$out")"
  [ "$(grep -nF -m1 "$line" <<<"$out" | cut -d: -f1)" -lt "$(grep -nF -m1 " ($status)" <<<"$out" | cut -d: -f1)" ] ||
    fail "$name: the file not named before the status"
  unchanged "$before" "$name"
done

# Single bytes changed at seeded offsets of each file: refused (exit status
# 1 with a status line, every file as it was), or, only for a byte after
# those the checksum covers, a's results.
for f in a.eq4 a.slc; do
  covered="$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["XXSU"]["values"][0].split()[0])' "$f.json")"
  python3 - "$f" > offsets <<'PY'
import os, random, sys
size = os.path.getsize(sys.argv[1])
r = random.Random(96)
for at in sorted(r.sample(range(size), 25)):
    print(at, r.randrange(1, 256))
PY
  while read -r at add; do
    python3 - "$f" "$at" "$add" <<'PY' || fail "$f: no changed copy"
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at, add = int(sys.argv[2]), int(sys.argv[3])
data[at] = (data[at] + add) % 256
open("changed." + sys.argv[1].split(".")[1], "wb").write(data)
PY
    if [ "$f" = a.eq4 ]; then files=(changed a); else files=(a changed); fi
    run r tiny.har "use equations file ${files[0]} ;" "use SLC file ${files[1]} ;" "postsim = no ;"
    lacks "$out" "internal program error" "$f, byte $at"
    if [ "$rc" -eq 0 ]; then
      [ "$at" -ge "$covered" ] || fail "$f, byte $at: a changed byte of the first $covered not refused"
      [ "$(results r)" = "$want" ] || fail "$f, byte $at: other results under exit status 0"
      continue
    fi
    [ "$rc" -eq 1 ] || fail "$f, byte $at: exit status $rc"$'\n'"$out"
    grep -q '^ (E-' <<<"$out" || fail "$f, byte $at: no status line"$'\n'"$out"
    unchanged "$before" "$f, byte $at"
  done < offsets
done
rm -f changed.eq4 changed.slc

# Each file cut where one of its headers after XXSF begins (a cut that
# leaves whole records, as a copy or a full disk may): refused as not
# complete, exit status 1, every file as it was.
for f in a.eq4 a.slc; do
  python3 - "$f" > offsets <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos, marked = 0, False
while pos + 4 <= len(data):
    (n,) = struct.unpack("<i", data[pos:pos + 4])
    if n == 4:
        if marked:
            print(pos)
        marked = marked or data[pos + 4:pos + 8] == b"XXSF"
    pos += 8 + n
PY
  [ "$(wc -l < offsets)" -ge 5 ] || fail "$f: too few headers after XXSF"
  if [ "$f" = a.eq4 ]; then kind="Equations file"; files=(cut a); else kind="SLC file"; files=(a cut); fi
  while read -r at; do
    head -c "$at" "$f" > "cut.${f#a.}"
    run r tiny.har "use equations file ${files[0]} ;" "use SLC file ${files[1]} ;" "postsim = no ;"
    [ "$rc" -eq 1 ] || fail "$f cut at $at: exit status $rc"$'\n'"$out"
    [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " (E-$kind not complete)" ] ||
      fail "$f cut at $at: not refused as not complete"$'\n'"$(tail -n 25 <<<"$out")"
    unchanged "$before" "$f cut at $at"
  done < offsets
done
rm -f cut.eq4 cut.slc offsets

# "use SLC file" alone: not read, whether the file is the run's own or not
# there; the results of the same run without the statement.
run plain tiny.har
for slc in a gone; do
  run r tiny.har "use SLC file $slc ;"
  [ "$rc" -eq 0 ] || fail "use SLC file $slc alone: exit status $rc"$'\n'"$out"
  has "$out" '  %%WARNING. The statement "use SLC file" is read only together with' "use SLC file $slc alone"
  has "$out" '  (There was 1 general warning.)' "use SLC file $slc alone"
  [ "$(results r)" = "$(results plain)" ] || fail "use SLC file $slc alone: other results"
done
exit 0
