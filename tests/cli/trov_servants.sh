#!/bin/bash
# trov's example (examples/trov/gragg.cmf: Gragg 2-4-6 extrapolated on the
# synthetic data base) with one and two servants and without, the Solution
# file and the three updated data files compared header by header (all but
# the headers of the run itself: its times, its Command file, the program's
# path and working folder).
#
# Value for value, wherever a servant factorises its steps as the master
# would:
# - without pivot reuse ("NRP = yes ;"), on the program's own LU path;
# - on the classic LU path ("KoramelLU = no ;"), where a servant starts the
#   pivot reuse of its calculation's second step from the first step's
#   records, and the run without servants does the same with -likeserv1
#   (in the last calculation, the one a single servant does) or -likeserv2
#   (in every calculation after the first, those of two servants); the
#   options are seen to reach the step: each prints its line once per such
#   calculation.
#
# Within a bound, as shipped (the own LU path, pivots reused): a servant
# starts without saved pivots and orders its first factorisation afresh,
# where the run without servants reuses the pivots of the calculation
# before; the own LU path takes no -likeserv option. Two pivot sequences give
# two roundings of a step's solution, and the refinement, which forms each
# term of its residuals in single precision, makes a solution as accurate as
# the step's conditioning allows, not exact to its last bit. The bound is
# the triangle inequality on the accuracy of each run: both runs equal the
# double-precision multi-step driver of the equation checker within 1e-4
# relative (checker.trov_multistep), so they are within 2e-4 of each other.
# The extrapolation's convergence summary (ACSV), a text of the figures on
# which the three calculations agree, is left out there.
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
aux="$(dirname "$trov")/trov"
[ -s "$aux.axs" ] && [ -s "$aux.axt" ] || fail "no Auxiliary files $aux.axs, $aux.axt"
mkdir -p "$work/base" && "$tools/mkdb" --seed 2 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"

# run NAME SERVANTS STATEMENTS [WORDS]: the example in its own folder NAME,
# with SERVANTS servants (0: none), the STATEMENTS after the method and the
# command-line WORDS; its terminal text in $out.
run() {
  local d="$work/$1"
  mkdir -p "$d" && cp "$work"/base/*.har "$d/" && cp "$trov" "$d/trov" && cp "$aux.axs" "$aux.axt" "$d/" ||
    fail "$1: cannot lay out the run"
  sed -e '/^servants = /d' -e "s/^method = gragg ;\$/method = gragg ;\n$3/" "$examples/gragg.cmf" > "$d/gragg.cmf"
  [ "$2" -gt 0 ] && sed -i "s/^method = gragg ;\$/method = gragg ;\nservants = $2 ;/" "$d/gragg.cmf"
  grep -qx "method = gragg ;" "$d/gragg.cmf" || fail "$1: no method line in the example"
  out="$(cd "$d" && ./trov -cmf gragg.cmf ${4:-} </dev/null 2>&1)"; local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  if [ "$2" -gt 0 ]; then
    has "$out" "  (Will be a master program with $2 servants.)" "$1"
    [ "$(grep -c '^  \[Servant to do multi-step calculation [23] started ' <<<"$out")" -eq "$2" ] ||
      fail "$1: not $2 servants started"
  else
    lacks "$out" "Servant" "$1"
  fi
  local f
  for f in gragg.sl4 gragg.upd gragg-parm.upd gragg-povd.upd; do
    "$tools/har_values" --json "$d/$f.json" "$d/$f" >/dev/null || fail "$1: $f unreadable"
  done
}
# likes RUN WORD COUNT: the run's terminal text ($out) holds COUNT lines of
# the -WORD option's restart of pivot reuse.
likes() {
  local word=LikeServ1
  [ "$2" = likeserv2 ] && word=LikeServ2
  [ "$(grep -c "^  $word set so starting this KMSTSL at PIV1, LH1\$" <<<"$out")" -eq "$3" ] ||
    fail "$1: not $3 lines of $word"
}
# same A B [BOUND]: the files of runs A and B hold the same headers with the
# same values (with BOUND: numbers within BOUND relative, max(1, |value|)).
same() {
  "$python" - "$work/$1" "$work/$2" "${3:-0}" <<'PY' || fail "$2 against $1"
import json, math, sys
a_dir, b_dir, bound = sys.argv[1], sys.argv[2], float(sys.argv[3])
run = {"XXCD", "XXTD", "XXHS", "CMDF", "CMDL", "PGNM", "WDIR"}
if bound > 0:
    run.add("ACSV")
faults, gap, compared = [], 0.0, 0
for f in ("gragg.sl4", "gragg.upd", "gragg-parm.upd", "gragg-povd.upd"):
    a = json.load(open("%s/%s.json" % (a_dir, f)))
    b = json.load(open("%s/%s.json" % (b_dir, f)))
    if sorted(a) != sorted(b):
        faults.append("%s: headers %s against %s" % (f, sorted(set(a) ^ set(b)), f))
        continue
    for h in sorted(set(a) - run):
        x, y = a[h], b[h]
        if {k: v for k, v in x.items() if k != "values"} != {k: v for k, v in y.items() if k != "values"}:
            faults.append("%s %s: dimensions or types differ" % (f, h))
            continue
        xs, ys = x["values"], y["values"]
        compared += len(xs)
        if xs == ys:
            continue
        if bound == 0 or not all(isinstance(v, (int, float)) for v in xs + ys):
            k = next(i for i, (u, v) in enumerate(zip(xs, ys)) if u != v) if len(xs) == len(ys) else -1
            faults.append("%s %s differs (first at %d: %s against %s)" % (f, h, k, xs[k:k + 1], ys[k:k + 1]))
            continue
        for i, (u, v) in enumerate(zip(xs, ys)):
            g = abs(u - v) / max(1.0, abs(u))
            gap = max(gap, g)
            if not g <= bound:
                faults.append("%s %s(%d): %r against %r, %.3g relative" % (f, h, i, u, v, g))
                break
for m in faults[:20]:
    print("FAIL: " + m)
if compared < 10000:
    print("FAIL: only %d values compared" % compared)
    sys.exit(1)
print("%s against %s: %d values, largest relative gap %.3g" % (b_dir.rsplit("/", 1)[-1], a_dir.rsplit("/", 1)[-1],
                                                              compared, gap))
sys.exit(1 if faults else 0)
PY
}

# Without pivot reuse.
run nrp0 0 "NRP = yes ;"
for n in 1 2; do
  run "nrp$n" "$n" "NRP = yes ;"
  same nrp0 "nrp$n"
done

# The classic LU path: the servants' way of reusing pivots, and the master's
# with -likeserv1 and -likeserv2.
run classic2 2 "KoramelLU = no ;"
likes classic2 likeserv2 0
run like2 0 "KoramelLU = no ;" -likeserv2
likes like2 likeserv2 2
same like2 classic2
run classic1 1 "KoramelLU = no ;"
run like1 0 "KoramelLU = no ;" -likeserv1
likes like1 likeserv1 1
same like1 classic1

# As shipped.
run shipped0 0 ""
run shipped2 2 ""
same shipped0 shipped2 2e-4
exit 0
