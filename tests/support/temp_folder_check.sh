#!/usr/bin/env bash
# The unit tests leave nothing in the temporary folder, and two runs of them
# at once do not meet: each named test program runs twice side by side, both
# in one fresh temporary folder (TMPDIR), from one current folder; both runs
# must pass and the folder must be empty afterwards.
#   temp_folder_check.sh BUILD_TESTS_DIR PROGRAM...
set -u
bin="$1"; shift
tmp="$(mktemp -d)"
cwd="$(mktemp -d)"
trap 'rm -rf "$tmp" "$cwd"' EXIT
status=0
for prog in "$@"; do
  (cd "$cwd" && TMPDIR="$tmp" "$bin/$prog" --gtest_brief=1 > "$cwd/$prog.1.log" 2>&1) & p1=$!
  (cd "$cwd" && TMPDIR="$tmp" "$bin/$prog" --gtest_brief=1 > "$cwd/$prog.2.log" 2>&1) & p2=$!
  for p in "$p1" "$p2"; do
    if ! wait "$p"; then
      echo "FAIL: $prog failed when run twice at once"
      tail -n 40 "$cwd/$prog.1.log" "$cwd/$prog.2.log"
      status=1
    fi
  done
  rm -f "$cwd/$prog.1.log" "$cwd/$prog.2.log"
  left="$(ls -A "$tmp")"
  if [ -n "$left" ]; then
    echo "FAIL: $prog left in the temporary folder:"
    echo "$left" | head -n 20
    rm -rf "${tmp:?}"/* "${tmp:?}"/.[!.]* 2>/dev/null
    status=1
  fi
  left="$(ls -A "$cwd")"
  if [ -n "$left" ]; then
    echo "FAIL: $prog left in the current folder:"
    echo "$left" | head -n 20
    rm -rf "${cwd:?}"/* "${cwd:?}"/.[!.]* 2>/dev/null
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the programs ran twice at once and left nothing: $*"
exit "$status"
