#!/bin/bash
# What a modeller asks of trov, one whole-program run per case on the
# synthetic data base (mkdb, seed 2) under the standard closure
# (examples/trov/closure.cmf) and the shocks of examples/trov/johansen.cmf:
# the Equations file written (every header sized by what it holds: the
# condensed variables, the equation blocks, the sets, the matrix) and used
# by a Johansen and a Gragg run (and, saved with an element in a post-sim
# WRITE, by a run that leaves that part out, refused with it left in or
# from files saved without it),
# an LU file saved and used, an Environment file saved, the closure taken
# from it and from a Solution file; the SLC, UDC and AVC files, the
# Condensation Information file and subtotals; automatic accuracy; Euler and
# midpoint over several subintervals, and each multi-step method with
# servants; extra WRITEs of a coefficient and of a variable after the
# simulation as tables; the homogeneity check and simulation; -nosim with
# and without an Equations file. Each run ends with exit status 0 and its
# files. Where two runs must agree their files are compared header by
# header (the headers of the run itself left out): a run from the Equations
# file, from the LU file and with a closure taken from a file against the
# run that saved the file; the servants' runs (without pivot reuse, as a
# servant factorises its steps like the master) against the same run without
# servants; the -nosim Equations file against the saving run's. The
# subtotals add up to the total result.
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
trov_base

# The cases: name | command-line words | statements | files the run must
# leave | the run whose files it must equal (and the headers left out of
# that comparison besides the run's own). The statements end with the
# closure and the shocks unless they say "@shocks" (the shocks only: the
# closure comes from a file); "@example" runs the example's Command file of
# that name.
cases=(
  "eqsave||method = johansen ; equations file = eqsave ; SLC file = yes ; save LU file eqsave ;|eqsave.eq4 eqsave.slc eqsave.lu4 eqsave.sl4|"
  "equse||method = johansen ; use equations file eqsave ; use SLC file eqsave ; postsim = no ;|equse.sl4 equse.upd|eqsave"
  "elemsave||method = johansen ; equations file = elemsave ; SLC file = yes ; xwrite (postsim) qxs(\"fibre\",REGIONS,REGIONS) to terminal ;|elemsave.eq4 elemsave.slc elemsave.sl4|"
  "elemuse||method = johansen ; use equations file elemsave ; use SLC file elemsave ; postsim = no ; xwrite (postsim) qxs(\"fibre\",REGIONS,REGIONS) to terminal ;|elemuse.sl4 elemuse.upd|elemsave"
  "luuse||method = johansen ; use equations file eqsave ; use SLC file eqsave ; use LU file eqsave ; postsim = no ; @shocks|luuse.sl4|eqsave"
  "envsave||method = johansen ; save environment file envsave ;|envsave.en4 envsave.sl4|eqsave"
  "envclosure||method = johansen ; take closure from environment file envsave ; @shocks|envclosure.sl4|eqsave"
  "solclosure||method = johansen ; take closure from solution file eqsave ; @shocks|solclosure.sl4|eqsave"
  "files||method = gragg ; steps = 2 4 6 ; NRP = yes ; equations file = files ; SLC file = yes ; UDC file = yes ; AVC file = yes ; condensation information file = <cmf>.cdi ; subtotal tm_i = tariffs ; subtotal avareg = technology ; subtotal qo(\"land\",REGIONS) = land ;|files.sl4 files.slc files.udc files.avc files.cdi|"
  "graggequse||method = gragg ; steps = 2 4 6 ; NRP = yes ; use equations file files ; use SLC file files ; postsim = no ;|graggequse.sl4|files CINA"
  "autoacc||method = gragg ; steps = 2 4 6 ; automatic accuracy = yes ;|autoacc.sl4 autoacc.upd|"
  "euler||method = euler ; steps = 2 4 ; subintervals = 2 ; NRP = yes ;|euler.sl4 euler.upd|"
  "midpoint||method = midpoint ; steps = 2 4 ; subintervals = 2 ; NRP = yes ;|midpoint.sl4 midpoint.upd|"
  "graggserv||method = gragg ; steps = 2 4 6 ; NRP = yes ; servants = 2 ; subtotal tm_i = tariffs ; subtotal avareg = technology ; subtotal qo(\"land\",REGIONS) = land ;|graggserv.sl4 graggserv.upd|files"
  "eulerserv||method = euler ; steps = 2 4 ; subintervals = 2 ; NRP = yes ; servants = 1 ;|eulerserv.sl4|euler"
  "midserv||method = midpoint ; steps = 2 4 ; subintervals = 2 ; NRP = yes ; servants = 1 ;|midserv.sl4|midpoint"
  "writes||method = johansen ; xfile (new, text, sse) tab \"writes-tab.csv\" ; xwrite (table) VDGA : VDGM to file tab ; xpostsim (begin) ; xfile (new, text, sse) ptab \"writes-ptab.csv\" ; xwrite (postsim, table) tm_i : qo to file ptab ; xpostsim (end) ;|writes.sl4 writes-tab.csv writes-ptab.csv|"
  "nosim|-nosim|method = johansen ;||"
  "nosimeq|-nosim|method = johansen ; equations file = nosimeq ;|nosimeq.eq4|"
  "homog-check-nominal||@example|homog-check-nominal-nhomo-check.har|"
  "homog-sim-real||@example|homog-sim-real-rhomo-sim.har homog-sim-real.sl4|"
  "data||@example|data.cvl|"
)

# run NAME WORDS STATEMENTS FILES: NAME.cmf written and run; its terminal
# text in $out.
run() {
  local body="$3" f
  if [ "$body" = "@example" ]; then
    cp "$examples/$1.cmf" . || fail "no example $1.cmf"
  else {
    trov_files
    echo "solution file = <cmf> ; log file = <cmf>.log ;"
    echo "verbal description = trov: $1 ;"
    case "$body" in
      *@shocks*) echo "${body//@shocks/}"; echo "$shocks" ;;
      *) echo "$body"; echo "$closure"; echo "$shocks" ;;
    esac
  } > "$1.cmf"
  fi
  # shellcheck disable=SC2086
  out="$("$trov" -cmf "$1.cmf" $2 </dev/null 2>&1)"; local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(grep -E '^ *\((E-|ERROR)' <<<"$out")"$'\n'"$(tail -n 25 <<<"$out")"
  has "$out" "  (The program has completed without error.)" "$1"
  [ -s "$1.log" ] || fail "$1: no LOG file"
  for f in $4; do
    [ -s "$f" ] || fail "$1: no $f"
  done
}
json() { [ -s "$1.json" ] || "$tools/har_values" --json "$1.json" "$1" >/dev/null || fail "$1 unreadable"; }
# same A B: the Solution files and the three updated data files of runs A and B
# hold the same values under the headers that both have, the run's own
# headers (times, Command file, verbal description) left out; at least the
# results (CUMS) and the closure are among them. The headers named after
# A and B are left out too.
same() {
  local f
  for f in "$1" "$2"; do
    for g in "$f.sl4" "$f.upd" "$f-parm.upd" "$f-povd.upd"; do json "$g"; done
  done
  python3 - "$@" <<'PY' || fail "$2 against $1"
import json, sys
a, b = sys.argv[1], sys.argv[2]
run = {"XXCD", "XXTD", "XXHS", "CMDF", "CMDL", "CMFN", "PGNM", "WDIR", "VDSC"} | set(sys.argv[3:])
faults, compared = [], 0
for suffix in (".sl4", ".upd", "-parm.upd", "-povd.upd"):
    x, y = json.load(open(a + suffix + ".json")), json.load(open(b + suffix + ".json"))
    common = sorted(set(x) & set(y) - run)
    if suffix == ".sl4":
        for h in ("CUMS", "OREX", "PCUM"):
            if h not in common:
                faults.append("%s: no header %s in both" % (suffix, h))
    for h in common:
        if x[h] != y[h]:
            u, v = x[h].get("values", []), y[h].get("values", [])
            k = next((i for i, (p, q) in enumerate(zip(u, v)) if p != q), min(len(u), len(v)))
            faults.append("%s %s differs (first at %d: %s against %s)" % (suffix, h, k, u[k:k + 1], v[k:k + 1]))
        compared += len(x[h].get("values", []))
for m in faults[:20]:
    print("FAIL: " + m)
if compared < 10000:
    print("FAIL: only %d values compared" % compared)
sys.exit(1 if faults or compared < 10000 else 0)
PY
}

# eqs_sized FILE: every header of the Equations file sized by what it
# holds: one entry of VARS, VNCP, VCNA, VCLB, VCTP and VCLE per condensed
# variable (VCLE naming, after its code, the variable of VARS at its place), fewer than the
# model's variables; as many components as the argument sets (VCAR) give,
# and as many columns (CPTR); one entry of EQNM, EQSZ, EQNA and EQLB per
# equation block, as many rows as the quantifier sets (EQAR, numbered among
# the sets of STNM) give, and NROW their total; the entries (NONZ, RPOS) in
# the rows, the column pointers rising from 1; one entry per set of STNM,
# SSZ, STLB, ELST, ELAD and STTP, the element names of the sets of known
# elements (STEL).
eqs_sized() {
  json "$1"
  python3 - "$1.json" "$tests/../models/trov/trov.json" <<'PY' || fail "$1: header sizes"
import json, math, sys
d = json.load(open(sys.argv[1]))
v = lambda h: d[h]["values"]
faults = []
def need(ok, what):
    if not ok:
        faults.append(what)
nvar = len(v("VARS"))
need(0 < nvar < len(json.load(open(sys.argv[2]))["variables"]), "%d condensed variables of the model's" % nvar)
for h in ("VNCP", "VCNA", "VCLB", "VCTP", "VCLE"):
    need(len(v(h)) == nvar, "%s holds %d entries for %d condensed variables" % (h, len(v(h)), nvar))
need(all(line[:3] in ("lv ", "ol ", "ln ") and line[3:].startswith(name) for line, name in zip(v("VCLE"), v("VARS"))),
     "VCLE names other variables than VARS")
nst, ssz = len(v("STNM")), v("SSZ")
for h in ("SSZ", "STLB", "ELST", "ELAD", "STTP"):
    need(len(v(h)) == nst, "%s holds %d entries for %d sets" % (h, len(v(h)), nst))
need(len(v("STEL")) == sum(n for n, k in zip(ssz, v("ELST")) if k == "k"), "STEL: not the elements of the known sets")
def blocks(counts, sets, sizes, what):
    need(len(sets) == sum(counts), "%sAR holds %d set numbers for %d arguments" % (what, len(sets), sum(counts)))
    need(all(1 <= s <= nst for s in sets), "%sAR: a set number outside 1..%d" % (what, nst))
    if faults:
        return
    at = 0
    for i, (n, size) in enumerate(zip(counts, sizes)):
        comps = math.prod(ssz[s - 1] for s in sets[at:at + n])
        need(comps == size, "%s %d: %d components over its sets, %d declared" % (what, i + 1, comps, size))
        at += n
blocks(v("VCNA"), v("VCAR"), v("VNCP"), "VC")
neq = len(v("EQNM"))
for h in ("EQSZ", "EQNA", "EQLB"):
    need(len(v(h)) == neq, "%s holds %d entries for %d equation blocks" % (h, len(v(h)), neq))
blocks(v("EQNA"), v("EQAR"), v("EQSZ"), "EQ")
nrow, cptr, nz = v("NROW")[0], v("CPTR"), len(v("NONZ"))
need(nrow == sum(v("EQSZ")), "NROW %d, the blocks' rows %d" % (nrow, sum(v("EQSZ"))))
need(len(cptr) == sum(v("VNCP")), "CPTR holds %d pointers for %d columns" % (len(cptr), sum(v("VNCP"))))
need(len(v("RPOS")) == nz, "RPOS and NONZ differ in length")
need(all(1 <= r <= nrow for r in v("RPOS")), "RPOS: a row outside 1..NROW")
need(cptr[:1] == [1] and all(p <= q for p, q in zip(cptr, cptr[1:] + [nz + 1])), "CPTR: pointers not rising from 1")
for m in faults[:20]:
    print("FAIL: " + m)
sys.exit(1 if faults else 0)
PY
}

for c in "${cases[@]}"; do
  IFS='|' read -r name words statements files against <<<"$c"
  run "$name" "$words" "$statements" "$files"
  if [ -n "$against" ]; then
    read -r first leave <<<"$against"
    # shellcheck disable=SC2086
    same "$first" "$name" $leave
  fi
  case "$name" in
    eqsave)
      has "$out" " (New Equations file is 'eqsave.eq4'.)" "$name"
      has "$out" " ( New LU file is 'eqsave.lu4'.)" "$name"
      eqs_sized eqsave.eq4 ;;
    equse)
      has "$out" " (Using existing Equations file 'eqsave.eq4'.)" "$name"
      lacks "$out" " [Starting QGCSM2W submatrices]" "$name" ;;
    luuse) has "$out" "   (Old LU decomposition read.)" "$name" ;;
    files)
      has "$out" " (Number of subtotal columns is 3.)" "$name"
      has "$out" " (Condensation Information file is 'files.cdi'.)" "$name"
      # The three subtotals (the shocks one by one) add up to the total
      # result. Each is accumulated apart in single precision over the 12
      # steps and extrapolated (weights of absolute sum below 10): within
      # 1e-4 of max(1, |total|).
      json files.sl4
      python3 - files.sl4.json <<'PY' || fail "$name: subtotals"
import json, sys
d = json.load(open(sys.argv[1]))
total = d["CUMS"]["values"]
parts = [d["%03dS" % i]["values"] for i in (1, 2, 3)]
if d["STLS"]["values"] != [3, len(total)] or any(len(p) != len(total) for p in parts):
    sys.exit("FAIL: STLS %s, %d results" % (d["STLS"]["values"], len(total)))
gap = max(abs(t - sum(p)) / max(1.0, abs(t)) for t, *p in zip(total, *parts))
if not gap <= 1e-4 or max(abs(x) for x in parts[2]) == 0:
    sys.exit("FAIL: subtotals add up to the total within %.3g" % gap)
PY
      ;;
    autoacc)
      has "$out" "  (Automatic accuracy testing will be done.)" "$name"
      has "$out" "  (Now have completed the whole simulation.)" "$name" ;;
    euler | midpoint)
      for k in 1 2; do has "$out" "  +++>  Beginning subinterval number $k." "$name"; done
      lacks "$out" "Beginning subinterval number 3" "$name" ;;
    graggserv | eulerserv | midserv)
      has "$out" "  (Will be a master program with " "$name"
      has "$out" "  [Servant to do multi-step calculation " "$name" ;;
    nosim) [ ! -e "$name.sl4" ] || fail "$name: a Solution file without a simulation" ;;
    nosimeq)
      [ ! -e "$name.sl4" ] || fail "$name: a Solution file without a simulation"
      # The same equations as the simulation's first step wrote (the
      # checksum XXSU covers the file's creation time too).
      json eqsave.eq4 && json nosimeq.eq4
      python3 - eqsave.eq4.json nosimeq.eq4.json <<'PY' || fail "$name: not the Equations file of the simulation"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
run = {"XXCD", "XXHS", "XXSU"}
diff = sorted(h for h in set(a) | set(b) if h not in run and a.get(h) != b.get(h))
print("FAIL: headers differ: %s" % diff if diff else "", end="")
sys.exit(1 if diff else 0)
PY
      ;;
    writes)
      # The table of the coefficients holds their values on the SLC file
      # (coefficients 9 and 10), the variables' table the shock of tm_i
      # (-5 on every route) beside the results of qo.
      json writes.slc
      python3 - writes.slc.json writes-tab.csv writes-ptab.csv <<'PY' || fail "$name: the tables"
import json, sys
slc = json.load(open(sys.argv[1]))
def table(path):
    rows = [l.split(",") for l in open(path) if ":" in l.split(",")[0] and not l.lstrip().startswith(("!", "("))]
    return [[float(x) for x in r[1:] if x.strip()] for r in rows]
tab, ptab = table(sys.argv[2]), table(sys.argv[3])
faults = []
if len(tab) != 30 or [r[0] for r in tab] != slc["0009"]["values"] or [r[1] for r in tab] != slc["0010"]["values"]:
    faults.append("the coefficients' table is not VDGA and VDGM of the SLC file")
if len(ptab) != 30 or any(r[0] != -5.0 for r in ptab):
    faults.append("the variables' table does not hold the shock of tm_i")
for m in faults:
    print("FAIL: " + m)
sys.exit(1 if faults else 0)
PY
      has "$(cat writes-ptab.csv)" "(TRADED:REGIONS)  , tm_i,  qo," "$name" ;;
  esac
done

# A post-sim WRITE that names an element makes a set of the post-sim part.
# With that part left in, the reuse is refused before any pass, naming the
# set and the way out that "elemuse" took; with it left out, from files saved
# by a run without that set, the SLC file's words name the set and say to
# save the files anew.
elem='xwrite (postsim) qxs("fibre",REGIONS,REGIONS) to terminal ;'
set_line='      "S@fibre", made for the element "fibre" that a postsim statement names'
while IFS='|' read -r name statements status line; do
  { trov_files; echo "solution file = <cmf> ; method = johansen ; $statements"; echo "$elem"; echo "$closure"; echo "$shocks"; } > "$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  for l in "$set_line" "$line" " ($status)"; do has "$out" "$l" "$name"; done
  lacks "$out" "Beginning pass number" "$name"
done <<'CASES'
elemleft|use equations file elemsave ; use SLC file elemsave ;|E-Using Eq,SLC not allowed with postsim sets|    [Put "postsim = no ;" in your Command file to leave the postsim part out,
elemother|use equations file eqsave ; use SLC file eqsave ; postsim = no ;|E-Incompatible BCV file|    [Save the Equations and SLC files anew with the same postsim statements
CASES

# ---- An Equations file reused on another base -------------------------------------------------
# On the base of seed 41 with the shocks of aosec, tx and pop, a run from
# the Equations file of a multi-step run, with and without pivot reuse,
# gives that run's results bit for bit: after the first pass, whose
# equations it reads from the file, it forms each pass's right-hand side
# as the saving run does, from the shocked columns' entries as they come,
# so that both sum them in the same order.
mkdir b41 && cd b41 || fail "no folder b41"
"$tools/mkdb" --seed 41 "$tests/../models/trov/data-vocabulary.json" . >/dev/null || fail "mkdb --seed 41 failed"
shocks="shock aosec = uniform 1 ; shock tx = uniform 2 ; shock pop = uniform 1 ;"
for m in "g41|method = gragg ; steps = 2 4 6 ;" "e41|method = euler ; steps = 2 ; NRP = yes ;"; do
  IFS='|' read -r name method <<<"$m"
  run "$name" "" "$method equations file = $name ;" "$name.eq4 $name.sl4"
  run "${name}use" "" "$method use equations file $name ; use SLC file $name ; postsim = no ;" "${name}use.sl4"
  same "$name" "${name}use"
done
