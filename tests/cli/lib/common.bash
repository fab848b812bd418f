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
