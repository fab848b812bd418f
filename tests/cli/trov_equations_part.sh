#!/bin/bash
# trov's whole equations part on the synthetic data base that mkdb writes:
# the data-only run (examples/trov/data.cmf) leaves its sets, subset maps and
# every coefficient in its CVL file; equations_part_run puts them in trov's
# storage and walks the program's 34 equation blocks over trov's own
# Auxiliary Statement file, with the equations switch on and off. Every
# compiled routine and every library slot is called on every pass: each walk
# consumes exactly the record groups of section "BEQS" (one per library slot:
# the description's groups where it gives them, placeholders for the others),
# the library building each over the model's tables, and stands before
# the next section; with the equations on every compiled routine writes its
# count cell and the cells (library slots write theirs too) add up to the
# nonzeros stored, with them off nothing is stored or written. Then every
# compiled routine on that state against the transcript evaluator
# (tools/submatrix_probe/compare.py --cvl).
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values equations_part_run submatrix_probe; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
axs="$(dirname "$trov")/trov.axs"
[ -s "$axs" ] || fail "no Auxiliary Statement file $axs"
cd "$work" || exit 1
"$tools/mkdb" --seed 1 "$vocab" . >/dev/null || fail "mkdb failed"
cp "$tests/../examples/trov/data.cmf" . || fail "no data.cmf"
out="$("$trov" -cmf data.cmf </dev/null 2>&1)" || fail "data-only run failed"$'\n'"$(tail -n 20 <<<"$out")"
"$tools/har_values" --json cvl.json data.cvl >/dev/null || fail "CVL file unreadable"
out="$("$tools/equations_part_run" cvl.json "$axs")" || fail "walk failed"$'\n'"$out"
echo "$out"

has "$out" "blocks 34" "blocks"
has "$out" "library slots 572, compiled routines 687" "slots"
has "$out" "section groups 572 then BBSL" "section"
on="$(grep '^walk on:' <<<"$out")"
[[ "$on" =~ ^walk\ on:\ before\ BBSL,\ nonzeros\ ([0-9]+),\ cells\ [0-9]+\ \(compiled\ 687\),\ counted\ ([0-9]+)$ ]] ||
  fail "equations on: $on"
[ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
  fail "equations on: the cells count ${BASH_REMATCH[2]} of ${BASH_REMATCH[1]} nonzeros"
has "$out" "walk off: before BBSL, nonzeros 0, cells 0 (compiled 0), counted 0" "equations off"

report="$("$python" "$tests/tools/submatrix_probe/compare.py" --probe "$tools/submatrix_probe" --description "$desc" \
  --seeds "" --cvl cvl.json)" || fail "the routines on the synthetic data base:"$'\n'"$report"
echo "$report"
exit 0
