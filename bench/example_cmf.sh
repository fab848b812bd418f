# Sourced by the benchmarks that run trov's example simulation on a base:
# example_cmf ROOT prints its Command file (Gragg 2-4-6 with extrapolation,
# the standard closure of examples/trov/closure.cmf, the example's shocks,
# the time of each phase in the LOG) on the base's files in the current
# folder; the caller adds what it needs after it.
example_cmf() {
  local root="$1"
  echo "verbal description = trov example, base $size ;"
  echo "file SETS = sets.har ; file DATA = data.har ; file PARM = parm.har ; file POVD = povd.har ;"
  echo "updated file DATA = g.upd ; updated file PARM = gparm.upd ; updated file POVD = gpovd.upd ;"
  echo "solution file = g ; log file = g.log ;"
  echo "method = gragg ; steps = 2 4 6 ;"
  cat "$root/examples/trov/closure.cmf"
  echo "shock tm_i = uniform -5 ;"
  echo "shock aoreg = uniform 1 ;"
  echo 'shock qo("land",REGIONS) = uniform 2 ;'
  echo "CPU = yes ;"
}
