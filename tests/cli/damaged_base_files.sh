#!/bin/bash
# A base data file whose header is described in a way no valid file holds
# (the storage type of a matrix other than "FULL"), or whose data go on in
# records after the header's last value (its last record says that more are
# to come), ends the run as a user error (exit status 1) with a line of its
# own naming the file and the header, before the status text of the check;
# the run's files are undone.
source "$(dirname "$0")/lib/common.bash"
damage="$(cd "$(dirname "$0")" && pwd)/lib/har_damage.py"
cd "$work" || exit 1
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"
sed 's/^file basedata = tiny.har ;/file basedata = bad.har ;/' r.cmf > bad.cmf
grep -q '^file basedata = bad.har ;' bad.cmf || fail "no base data statement"
# The headers of the base data, in their order, and where each keeps its
# type and storage ("2RFULL").
mapfile -t at < <(python3 -c '
import re, sys
d = open("tiny.har", "rb").read()
for m in re.finditer(b"2RFULL", d):
    print(m.start())')
[ "${#at[@]}" -ge 2 ] || fail "no matrices in the base data"
# Each case: the damage (the storage type's first letter made an X, or two
# records to come in the last) and the status text of the check.
cases=(
  "byte:$((at[0] + 2)):88|(E-Storage Type /= FULL)"
  "byte:$((at[1] + 2)):88|(E-Storage Type /= FULL)"
  "left:VOUT:2|(E-Nrec /= 0 at end of write)"
  "left:ELAS:2|(E-Nrec /= 0 at end of write)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r how status <<<"$c"
  python3 "$damage" tiny.har bad.har "$how" || fail "$how: no damaged file"
  out="$(./tiny -cmf bad.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$how: exit status $rc"$'\n'"$out"
  line="$(grep -F '  %% The file "bad.har" is damaged at header "' <<<"$out")" ||
    fail "$how: no line naming the file"$'\n'"$out"
  grep -qE ' at header "[A-Z0-9]{1,4}": ' <<<"$line" || fail "$how: no header named: $line"
  has "$out" " $status" "$how"
  has "$out" " (The program terminated with an error.)" "$how"
  lacks "$out" "Please notify the suppliers" "$how"
done
exit 0
