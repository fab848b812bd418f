# Sourced by the benchmarks that run trov's example simulation on a base:
# example_cmf ROOT prints its Command file (Gragg 2-4-6 with extrapolation,
# the standard closure of examples/trov/closure.cmf, the shocks, the time of
# each phase in the LOG) on the base's files in the current folder; the
# caller adds what it needs after it. TROV_SHOCKS chooses the shocks:
# "example" (the default) those of examples/trov/gragg.cmf (import tariffs
# cut by 5 per cent, value-added-augmenting technology up by 1 per cent,
# 2 per cent more land), "technology" the same with output-augmenting
# technology (aoreg) in place of the value-added-augmenting one.
# mkdb_seed prints the seed of the synthetic bases (TROV_SEED; 2, the
# example's, by default).
mkdb_seed() { echo "${TROV_SEED:-2}"; }
example_cmf() {
  local root="$1"
  echo "verbal description = trov example, base $size ;"
  echo "file SETS = sets.har ; file DATA = data.har ; file PARM = parm.har ; file POVD = povd.har ;"
  echo "updated file DATA = g.upd ; updated file PARM = gparm.upd ; updated file POVD = gpovd.upd ;"
  echo "solution file = g ; log file = g.log ;"
  echo "method = gragg ; steps = 2 4 6 ;"
  cat "$root/examples/trov/closure.cmf"
  echo "shock tm_i = uniform -5 ;"
  case "${TROV_SHOCKS:-example}" in
    example) echo "shock avareg = uniform 1 ;" ;;
    technology) echo "shock aoreg = uniform 1 ;" ;;
    *) echo "TROV_SHOCKS must be example or technology" >&2; return 1 ;;
  esac
  echo 'shock qo("land",REGIONS) = uniform 2 ;'
  echo "CPU = yes ;"
}
# lu_fills LOG prints the storage each LU decomposition of the run needed
# (the LOG's "Minimum size of MMNZ and MMNZ1" lines), the first's, the
# largest later one's with its number, and their ratio.
lu_fills() {
  python3 - "$1" <<'PY'
import re, sys
v = [int(x) for x in re.findall(r"Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is (\d+)", open(sys.argv[1]).read())]
if len(v) < 2:
    print("LU storage: %s" % (v or "none"))
else:
    k = max(range(1, len(v)), key=lambda i: v[i])
    print("LU storage: first %d, largest later %d (LU %d of %d), ratio %.2f; all: %s"
          % (v[0], v[k], k + 1, len(v), v[k] / v[0], " ".join(str(x) for x in v)))
PY
}
