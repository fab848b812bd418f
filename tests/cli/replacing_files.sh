#!/bin/bash
# Files the run writes never destroy what they are given: a LOG named after a
# pipe or device is written into it as it is, a LOG named after a folder or
# after a symbolic link to nothing is refused (nothing is made where the link
# points), a read-only LOG file is refused and left as it was, and an existing
# LOG file keeps its old contents while the run that replaces it is under way.
source "$(dirname "$0")/lib/common.bash"
start_up_program
cp "$tests/data/cli/run.sti" "$work/run.sti"

# ---- a pipe as the LOG: written through, still a pipe afterwards -----------------
mkdir "$work/pipe" && cd "$work/pipe" || exit 1
mkfifo run.log
cat run.log > got.txt &
reader=$!
out="$("$trov" -sti ../run.sti -log run.log)"; rc=$?
wait "$reader"
[ "$rc" -eq 0 ] || fail "pipe: exit status $rc"
[ -p run.log ] || fail "pipe: run.log is no longer a pipe"
has "$(cat got.txt)" "  (The program has completed without error.)" "pipe: LOG text through the pipe"
# The pipe is opened once: no trial record goes through it, and its reader
# does not meet an end of file before the run has finished.
grep -q "OPSEQ" got.txt && fail "pipe: the trial record of the open went through the pipe"

# ---- /dev/null as the LOG (run as the superuser this once deleted the device) -----
out="$("$trov" -sti ../run.sti -log /dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "/dev/null: exit status $rc"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
has "$out" "  (The program has completed without error.)" "/dev/null"

# ---- a folder as the LOG: refused, the folder stays -------------------------------
mkdir "$work/folder" && cd "$work/folder" || exit 1
mkdir run.log && touch run.log/inside
out="$("$trov" -sti ../run.sti -log run.log)"; rc=$?
[ "$rc" -eq 1 ] || fail "folder: exit status $rc"
has "$out" "  %% UNABLE TO CREATE NEW FILE 'run.log'." "folder"
[ -d run.log ] && [ -e run.log/inside ] || fail "folder: run.log was touched"

# ---- a symbolic link to nothing as the LOG: refused, nothing made where it points --
mkdir "$work/dangling" && cd "$work/dangling" || exit 1
ln -s elsewhere/made.log run.log && mkdir elsewhere
out="$("$trov" -sti ../run.sti -log run.log)"; rc=$?
[ "$rc" -eq 1 ] || fail "dangling link: exit status $rc"
has "$out" "  %% UNABLE TO CREATE NEW FILE 'run.log'." "dangling link"
has "$out" "  That name is a symbolic link to no file: no file is made where it points." "dangling link"
[ -L run.log ] && [ -z "$(ls -A elsewhere)" ] || fail "dangling link: followed: $(ls -A elsewhere)"

# ---- a read-only LOG file of an ordinary user: refused, not replaced ---------------
mkdir "$work/readonly" && cd "$work/readonly" || exit 1
printf 'keep me\n' > run.log && chmod 444 run.log
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # The superuser may write any file: run as an ordinary user instead.
  command -v setpriv >/dev/null || { echo "setpriv missing: read-only case skipped"; as_user=(skip); }
  chmod 755 "$work" && chmod 777 "$work/readonly" && chmod 644 "$work/run.sti"
  # Its temporary files go to a folder it may write, whatever TMPDIR is here.
  mkdir -m 1777 "$work/other_tmp"
  [ "${as_user[*]}" = skip ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
    env TMPDIR="$work/other_tmp")
  # A folder above the scratch folder may be private (a TMPDIR of the superuser's own).
  if [ "${as_user[*]}" != skip ] && ! "${as_user[@]}" test -w "$work/readonly"; then
    echo "the ordinary user cannot reach '$work/readonly': read-only case skipped"; as_user=(skip)
  fi
fi
if [ "${as_user[*]}" != skip ]; then
  out="$("${as_user[@]}" "$trov" -sti ../run.sti -log run.log)"; rc=$?
  [ "$rc" -eq 1 ] || fail "read-only: exit status $rc"
  has "$out" "  %% UNABLE TO CREATE NEW FILE 'run.log'." "read-only"
  [ "$(cat run.log)" = "keep me" ] || fail "read-only: contents changed"
  [ "$(stat -c %a run.log)" = 444 ] || fail "read-only: file replaced"
fi

# ---- a run stopped half-way leaves its own LOG, the report of how far it got ------
mkdir "$work/halfway" && cd "$work/halfway" || exit 1
printf 'the LOG of an earlier run\n' > run.log
mkfifo answers
exec 3<>answers   # keeps the answers open: the run waits for the next one
"$trov" -log run.log <answers > out.txt &
run=$!
# Until it asks (it waits for the answer) or ends without asking.
while ! grep -q "Your selection >" out.txt && kill -0 "$run" 2>/dev/null; do sleep 0.05; done
grep -q "Your selection >" out.txt || fail "half-way: the run never asked"
kill -9 "$run"; wait "$run" 2>/dev/null
exec 3>&-
grep -q "This KORAMEL log file was created" run.log || fail "half-way: not the killed run's LOG: $(head -c 200 run.log)"

# ... and a run that ends replaces it whole.
printf 'the LOG of an earlier run\n' > run.log
out="$(printf 'neq\n\n' | "$trov" -log run.log)"; rc=$?   # without a Command file: no equations
[ "$rc" -eq 0 ] || fail "replaced LOG: exit status $rc"
grep -q "earlier run" run.log && fail "replaced LOG: old text kept"
tail -n 1 run.log | grep -q "^ This run ended at " || fail "replaced LOG: not finished"
exit 0
