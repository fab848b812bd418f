# Shared by the whole-program checks: the program and the tests directory from
# the arguments, a scratch directory removed at exit, and the checks on output.
set -u
trov="$1"
tests="${2:-}"
# The test tools built beside the program; among them the program without
# its statement blocks (trov_bare), which the checks of start-up and set-up
# run beside the tiny model's Auxiliary files: trov's own blocks would run on
# the tiny model's tables.
tools="$(dirname "$trov")/tests"
bare="$tools/trov_bare"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
# has OUTPUT LINE WHAT: OUTPUT holds LINE.
has() { grep -qF -- "$2" <<<"$1" || fail "$3: no line '$2'"; }
# has_unfolded OUTPUT TEXT WHAT: OUTPUT holds TEXT once its lines are joined
# and every run of blanks is one blank: a message naming a file is folded or
# not by the length of the path, which depends on the scratch folder's.
has_unfolded() {
  grep -qF -- "$(tr -s ' ' <<<"$2")" <<<"$(tr '\n' ' ' <<<"$1" | tr -s ' ')" || fail "$3: no text '$2'"
}
# tiny_base_with HEADER VALUES FILE: the tiny model's base data with the
# values of one header replaced (VALUES a JSON list), written to FILE.
tiny_base_with() {
  python3 - "$tests/models/tiny/tiny_data.json" "$1" "$2" > "$work/base_with.json" <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == sys.argv[2]:
        a["values"] = json.loads(sys.argv[3])
json.dump(d, sys.stdout)
PY
  "$tools/aux_writer" --data "$work/base_with.json" "$3" >/dev/null || fail "data writer failed"
  rm -f "$work/base_with.json"
}
# lacks OUTPUT LINE WHAT: OUTPUT does not hold LINE.
lacks() { ! grep -qF -- "$2" <<<"$1" || fail "$3: unexpected line '$2'"; }
# example_files: the example's Command file and its base data (as
# scripts/run-example.sh writes them) in the current directory.
example_files() {
  cp "$tests/../examples/small/run.cmf" run.cmf || fail "no example Command file"
  "$tools/aux_writer" --data "$tests/models/tiny/tiny_data.json" basedata.har >/dev/null ||
    fail "data writer failed"
}
# start_up_program: the checks of start-up, options and Command-file handling
# that need no model data run the program without its statement blocks beside
# Auxiliary files of the tiny test model that name no data file the run uses;
# trov is then the copy in "$work/bin". The program's own Auxiliary files name
# trov's four data files, which a run without a Command file would ask for.
start_up_program() {
  mkdir -p "$work/bin" && cp "$bare" "$work/bin/trov" || fail "cannot copy the program"
  "$tools/aux_writer" --unused-files "$tests/models/tiny/tiny.json" "$work/bin/trov" >/dev/null || fail "writer failed"
  trov="$work/bin/trov"
}
# files DIR: the files in DIR, in one line. The terminal-answers file (".rdt")
# and the assertion-failure file that the set-up opens are left out: the end
# of the run closes and removes them.
files() { (cd "$1" && ls -A | grep -vE '\.rdt$|-assert-arith-fail\.har$' | tr '\n' ' '); }
# newton_model: in the current directory, the levels test model's program
# ("newton"), its Auxiliary files and its base data ("base.har").
newton_model() {
  local bin tool
  bin="$tools"
  for tool in aux_writer newton_prog har_values; do
    [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
  done
  cp "$bin/newton_prog" newton || fail "no newton model program"
  "$bin/aux_writer" "$tests/models/newton/newton.json" newton >/dev/null || fail "writer failed"
  "$bin/aux_writer" --data "$tests/models/newton/newton_data.json" base.har >/dev/null || fail "data writer failed"
}

# quota_model: in the current directory, the program of the test model with a
# complementarity ("quota"), its Auxiliary files and its base data ("base.har").
quota_model() {
  local bin tool
  bin="$tools"
  for tool in aux_writer quota_prog har_values; do
    [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
  done
  cp "$bin/quota_prog" quota || fail "no quota model program"
  "$bin/aux_writer" "$tests/models/quota/quota.json" quota >/dev/null || fail "writer failed"
  "$bin/aux_writer" --data "$tests/models/quota/quota_data.json" base.har >/dev/null || fail "data writer failed"
}

# tiny_as_written [ELAS-FOOD]: the tiny model's program ("tiny") and its
# Auxiliary files as its description is committed, and its base data
# (tiny.har) in the current directory; with ELAS-FOOD, ELAS("food") takes
# that value and the changed data description is kept in data.json.
tiny_as_written() {
  local bin tool data="$tests/models/tiny/tiny_data.json"
  bin="$tools"
  for tool in aux_writer tiny_prog har_values; do
    [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
  done
  # A new file, not the old one written over: a program that has just ended
  # may still hold it open to run it ("Text file busy").
  rm -f tiny && cp "$bin/tiny_prog" tiny || fail "no tiny model program"
  "$bin/aux_writer" "$tests/models/tiny/tiny.json" tiny >/dev/null || fail "writer failed"
  if [ -n "${1:-}" ]; then
    python3 - "$data" "$1" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "ELAS":
        a["values"][0] = float(sys.argv[2])
json.dump(d, sys.stdout)
PY
    data=data.json
  fi
  "$bin/aux_writer" --data "$data" tiny.har >/dev/null || fail "data writer failed"
}

# tiny_model [JSON-FILTER]: the tiny model's program ("tiny"), its Auxiliary
# files with its data files used in the run, its data file and data.cmf in
# the current directory. JSON-FILTER, Python code run on the description m
# before it is written, changes the model.
tiny_model() {
  local bin
  bin="$tools"
  rm -f tiny && cp "$bin/tiny_prog" tiny && cp "$tests/models/tiny/data.cmf" . || fail "no tiny model program"
  python3 - "$tests/models/tiny/tiny.json" "${1:-}" > tiny.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
for f in m["files"]:
    f["sm"] = True
exec(sys.argv[2])
json.dump(m, sys.stdout)
PY
  "$bin/aux_writer" tiny.json tiny >/dev/null || fail "writer failed"
  "$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
}

# tiny_cmf NAME STATEMENTS [CLOSURE]: NAME.cmf, a simulation of the tiny model
# on its base data (tiny.har) with the STATEMENTS first (the method and other
# choices) and the CLOSURE with its shocks (by default p exogenous and
# p("food") raised by 10 per cent), its new files named after NAME.
tiny_cmf() {
  cat > "$1.cmf" <<CMF
$2
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
${3-exogenous p ;
rest endogenous ;
shock p(\"food\") = 10 ;}
verbal description = A simulation of the tiny model ;
CMF
}

# tiny_without_flock_run: the tiny model and a two-step Euler simulation of it
# (r.cmf) in a new folder $work/run, made the current one (its real path in
# $here), for runs in a folder that locks no files: $preload holds the library
# that makes flock fail (with the sanitized program's runtime first, which
# must come first among preloaded libraries), results prints r.sl4's
# cumulative results on one line.
tiny_without_flock_run() {
  shim="$tools/flock_fails.so"
  [ -f "$shim" ] || fail "no preload library at $shim"
  mkdir "$work/run" && cd "$work/run" || exit 1
  here="$(pwd -P)"
  tiny_as_written
  tiny_cmf r "method = euler ;
steps = 2 ;"
  preload="$shim"
  local asan
  asan="$(ldd ./tiny 2>/dev/null | awk '/libasan/ { print $3 }')"
  [ -n "$asan" ] && preload="$asan $shim"
  results() { "$tools/har_values" r.sl4 CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }
}

# snapshot: everything under the current directory, hidden files too: each
# entry with its type, then every file with its checksum, for comparing a
# directory before and after a run.
snapshot() {
  find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort
  find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum
}
# unchanged BEFORE WHAT: the current directory's snapshot is BEFORE.
unchanged() {
  local now
  now="$(snapshot)"
  [ "$now" = "$1" ] || fail "$2: files changed or left behind:"$'\n'"$(diff <(echo "$1") <(echo "$now"))"
}

# trov_base: trov's synthetic data base (mkdb, seed 2) in the current folder;
# the standard closure (examples/trov/closure.cmf) in $closure and the shocks
# of the Johansen example in $shocks.
trov_base() {
  local examples="$tests/../examples/trov"
  [ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
  "$tools/mkdb" --seed 2 "$tests/../models/trov/data-vocabulary.json" . >/dev/null || fail "mkdb failed"
  closure="$(sed -n '/^exogenous/,/^rest endogenous ;/p' "$examples/closure.cmf")"
  shocks="$(grep '^shock ' "$examples/johansen.cmf")"
  [ -n "$closure" ] && [ -n "$shocks" ] || fail "no closure or shocks in the examples"
}

# same_example_results CMF A B WHAT: the results of the example Command file
# CMF (examples/trov/CMF.cmf) run in folder A and in folder B are alike
# (lib/same_results.py: Header Array numbers bit for bit, text files line by
# line), each result A has standing in B; WHAT names B's way of running.
same_example_results() {
  local f files=""
  for f in "$1.sl4" "$1.upd" "$1-parm.upd" "$1-povd.upd" "$1-results.csv" "$1.xac"; do
    [ -s "$2/$f" ] || continue
    [ -s "$3/$f" ] || fail "$1, $4: no $f"
    files="$files $f"
  done
  [ -n "$files" ] || fail "$1: no results to compare"
  # shellcheck disable=SC2086
  python3 "$tests/cli/lib/same_results.py" "$tools/har_values" "$2" "$3" $files ||
    fail "$1: the results $4 are not those of the ordinary run"
}

# trov_files: the file statements of a run on that base, its updated files
# named after the Command file.
trov_files() {
  echo "file SETS = sets.har ; file DATA = data.har ; file PARM = parm.har ; file POVD = povd.har ;"
  echo "updated file DATA = <cmf>.upd ; updated file PARM = <cmf>-parm.upd ; updated file POVD = <cmf>-povd.upd ;"
}
