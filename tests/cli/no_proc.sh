#!/bin/bash
# A run where /proc is not mounted (a chroot, a build sandbox, a mount
# namespace without it): every example Command file of trov (Johansen,
# Gragg, Gragg with servants) completes there with the results of the same
# run with /proc, bit for bit (lib/same_results.py), its files under their
# names and no temporary of the run left; the Auxiliary files beside the
# program are found without /proc, and no line says that a file does not
# exist. /proc is taken away in a private mount namespace of the run alone
# (unshare -m --propagation private, then /proc detached): without the
# superuser's rights or unshare the check says so with status 77, as it
# does for a sanitized program, whose run time needs /proc.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
examples="$tests/../examples/trov"
# without_proc CMD...: CMD in a mount namespace of its own with no /proc.
without_proc() {
  unshare -m --propagation private sh -c \
    'umount -l /proc 2>/dev/null || mount -t tmpfs none /proc || exit 97
     [ -e /proc/self ] && exit 97
     exec "$@"' sh "$@"
}
# The sanitizers' run time reads the process's maps under /proc before main.
ldd "$trov" 2>/dev/null | grep -qE 'lib[at]san' && { echo "a sanitized program needs /proc: not checked"; exit 77; }
without_proc true 2>/dev/null; rc=$?
[ "$rc" -eq 0 ] || { echo "no private mount namespace without /proc here (status $rc): not checked"; exit 77; }
without_proc sh -c '[ ! -e /proc/self/fd ]' || fail "/proc is still there in the namespace"

for cmf in johansen gragg gragg-servants; do
  for where in with without; do
    mkdir "$work/$cmf-$where" && cd "$work/$cmf-$where" || exit 1
    trov_base
    cp "$examples/$cmf.cmf" . || fail "no $cmf.cmf"
    before="$(ls -A)"
    if [ "$where" = with ]; then
      "$trov" -cmf "$cmf.cmf" </dev/null >out.txt 2>&1; rc=$?
    else
      without_proc "$trov" -cmf "$cmf.cmf" </dev/null >out.txt 2>&1; rc=$?
    fi
    out="$(cat out.txt)"
    [ "$rc" -eq 0 ] || fail "$cmf $where /proc: exit status $rc"$'\n'"$(tail -n 30 out.txt)"
    has "$out" "  (The program has completed without error.)" "$cmf $where /proc"
    lacks "$out" "It seems that the file does not exist" "$cmf $where /proc"
    left="$(ls -A | grep -E '\.trov-|^\.trov-run-|^krx' || true)"
    [ -z "$left" ] || fail "$cmf $where /proc: left: $(tr '\n' ' ' <<<"$left")"
  done
  same_example_results "$cmf" "$work/$cmf-with" "$work/$cmf-without" "without /proc"
  rm -rf "$work/$cmf-with" "$work/$cmf-without"
done
exit 0
