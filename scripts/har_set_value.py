#!/usr/bin/env python3
"""Changes one number of a real header of a Header Array data file.

    python3 scripts/har_set_value.py FILE HEADER POSITIONS VALUE OUT

POSITIONS gives the number's place in each of the header's dimensions, from
1, separated by commas (first the first dimension): for C018 of the
example's data.har, endowment purchases by sector over (ENDOWMENTS,
PRODUCED, REGIONS), "2,3,1" is land, herds, north. Which header holds which
coefficient, and over which sets, is models/trov/data-vocabulary.json
("coefficients": its header, its file, its argument sets by number); a
set's elements, in their order, are its header "S" and its number in three
digits on sets.har (sets 1 to 26) or povd.har (27 to 49). OUT is FILE with
that one number replaced by VALUE (as a 4-byte real, as the file holds
it), every other byte as it was; it is written under a temporary name and
then renamed, so it may be FILE itself. The old and the new value are
printed.

Only real headers of full arrays are changed (the form the data bases and
the program's updated files hold); a header of another type, a position
outside the header's dimensions or a file of another form is refused and
nothing is written. Python 3 alone; the program trov does not need it."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import har_overlay  # noqa: E402  (the records and headers of a Header Array file)


def ints(record, count, at=8):
    """COUNT 4-byte integers of a record's payload, after its 4 blanks."""
    return struct.unpack_from(f"<{count}i", record, at)


def locate(body, positions):
    """The byte offset, within the header's bytes, of the number at POSITIONS."""
    recs = har_overlay.records(bytes(body))
    if len(recs) < 4 or recs[1][4:8] != b"    " or recs[1][8:10] not in (b"RL", b"RE") or recs[1][10:14] != b"FULL":
        raise ValueError("not a real header of a full array")
    # From the end: data records and the records of their ranges, each pair
    # counted down to 1 (the last data record).
    k, pairs = len(recs) - 1, []
    while k >= 3 and ints(recs[k], 1)[0] == 2 * len(pairs) + 1 and ints(recs[k - 1], 1)[0] == 2 * len(pairs) + 2:
        pairs.append((recs[k - 1], k))
        k -= 2
    if not pairs:
        raise ValueError("no values found in the header")
    dims = ints(recs[k], 7, 16)
    ndim = len(dims)
    while ndim > 1 and dims[ndim - 1] == 1:
        ndim -= 1
    if len(positions) > 7 or any(p < 1 for p in positions):
        raise ValueError("positions are from 1, at most 7 of them")
    want = list(positions) + [1] * (7 - len(positions))
    if any(w > d for w, d in zip(want, dims)):
        raise ValueError(f"position {','.join(map(str, positions))} outside the dimensions "
                         f"{','.join(map(str, dims[:max(ndim, len(positions))]))}")
    start = [0] * (len(recs) + 1)
    for i in range(len(recs)):
        start[i + 1] = start[i] + len(recs[i])
    for rng, at in pairs:
        lo_hi = ints(rng, 14, 12)
        lo, hi = lo_hi[0::2], lo_hi[1::2]
        if all(a <= w <= b for a, w, b in zip(lo, want, hi)):
            offset, stride = 0, 1
            for a, w, b in zip(lo, want, hi):
                offset += (w - a) * stride
                stride *= b - a + 1
            return start[at] + 12 + 4 * offset
    raise ValueError("the position is in none of the header's records")


def set_value(path, header, positions, value, out):
    """Writes OUT; returns (old value, new value)."""
    heads = har_overlay.read_headers(path)
    names = [h for h, _ in heads]
    if header not in names:
        raise ValueError(f"{path}: no header {header}")
    body = heads[names.index(header)][1]
    at = locate(body, positions)
    old = struct.unpack_from("<f", body, at)[0]
    struct.pack_into("<f", body, at, value)
    new = struct.unpack_from("<f", body, at)[0]
    har_overlay.write_whole(out, [b for _, b in heads], ".set-value-")
    return old, new


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    path, header, positions, value, out = argv[1:6]
    try:
        pos = [int(p) for p in positions.split(",")]
        old, new = set_value(path, header.ljust(4)[:4] if len(header) <= 4 else header, pos, float(value), out)
    except (OSError, ValueError, struct.error) as e:
        print(f"har_set_value: {e}", file=sys.stderr)
        return 1
    print(f"{out}: {header}({positions}) {old:.9g} -> {new:.9g}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
