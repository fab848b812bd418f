# Shared by the whole-program checks: the program and the tests directory from
# the arguments, a scratch directory removed at exit, and the checks on output.
set -u
trov="$1"
tests="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
# has OUTPUT LINE WHAT: OUTPUT holds LINE.
has() { grep -qF -- "$2" <<<"$1" || fail "$3: no line '$2'"; }
# lacks OUTPUT LINE WHAT: OUTPUT does not hold LINE.
lacks() { ! grep -qF -- "$2" <<<"$1" || fail "$3: unexpected line '$2'"; }
# example_files: the example's Command file and its base data (as
# scripts/run-example.sh writes them) in the current directory.
example_files() {
  cp "$tests/../examples/small/run.cmf" run.cmf || fail "no example Command file"
  "$(dirname "$trov")/tests/aux_writer" --data "$tests/models/tiny/tiny_data.json" basedata.har >/dev/null ||
    fail "data writer failed"
}
# files DIR: the files in DIR, in one line. The terminal-answers file (".rdt")
# and the assertion-failure file that the set-up opens are left out: the end
# of the run closes and removes them.
files() { (cd "$1" && ls -A | grep -vE '\.rdt$|-assert-arith-fail\.har$' | tr '\n' ' '); }
