#!/usr/bin/env python3
"""Lays a simulation's updated data file over the file the simulation
started from, so that the next simulation can start from where it ended.

    python3 scripts/har_overlay.py START UPDATED OUT

An updated data file holds only the coefficients the simulation changed
(and the file's history); the others keep their values on the file the run
read. OUT is the Header Array file START with every header that UPDATED
holds taken from UPDATED: a complete data file at the values after the
simulation, which a later Command file can name as its data ("file DATA =
OUT ;"). Headers keep START's order; one that START lacks (the updated
file's history) comes after them.

The files are read record by record (a 4-byte little-endian length, the
bytes, the length again); a header begins at its name record, the only
record of 4 bytes, and runs to the next one. A file that is not of that
form, or that holds a header twice, is refused and nothing is written. OUT
is written beside itself under a temporary name and then renamed, so it may
be START itself. Python 3 alone; the program trov does not need it."""

import os
import struct
import sys
import tempfile


def records(data):
    """The records of a Header Array file, each with its two lengths."""
    pos, out = 0, []
    while pos < len(data):
        if pos + 4 > len(data):
            raise ValueError("a record length runs past the end of the file")
        (n,) = struct.unpack("<i", data[pos:pos + 4])
        end = pos + 8 + n
        if n < 0 or end > len(data) or data[end - 4:end] != data[pos:pos + 4]:
            raise ValueError(f"a damaged record at byte {pos}")
        out.append(data[pos:end])
        pos = end
    return out


def headers(data):
    """[(name, bytes of its records)] in file order."""
    out = []
    for r in records(data):
        if struct.unpack("<i", r[:4])[0] == 4:
            out.append([r[4:8].decode("latin-1"), bytearray(r)])
        elif not out:
            raise ValueError("a record before the first header")
        else:
            out[-1][1] += r
    names = [h for h, _ in out]
    if len(set(names)) != len(names):
        raise ValueError("a header twice on the file")
    return out


def read_headers(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return headers(data)
    except ValueError as e:
        raise ValueError(f"{path}: not a Header Array file ({e})") from None


def write_whole(out, bodies, prefix):
    """Writes the headers' bodies to out under a temporary name beside it, then
    gives it out's name: out is the earlier file or the whole new one, never cut."""
    fd, tmp = tempfile.mkstemp(prefix=prefix, dir=os.path.dirname(os.path.abspath(out)))
    try:
        with os.fdopen(fd, "wb") as f:
            for body in bodies:
                f.write(body)
        os.replace(tmp, out)
    except BaseException:
        os.unlink(tmp)
        raise


def overlay(start, updated, out):
    """Writes OUT; returns (headers taken from UPDATED, headers of START, headers added)."""
    b = read_headers(start)
    u = dict(read_headers(updated))
    names = {h for h, _ in b}
    merged = [(h, u.get(h, body)) for h, body in b] + [(h, body) for h, body in u.items() if h not in names]
    write_whole(out, [body for _, body in merged], ".overlay-")
    taken = sum(h in u for h in names)
    return taken, len(b), len(u) - taken


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        taken, total, added = overlay(*argv[1:4])
    except (OSError, ValueError) as e:
        print(f"har_overlay: {e}", file=sys.stderr)
        return 1
    print(f"{argv[3]}: {taken} of {total} headers from {argv[2]}, {added} added")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
