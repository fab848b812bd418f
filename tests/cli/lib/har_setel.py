#!/usr/bin/env python3
"""The set and element labelling of one real header of a Header Array file,
read from the bytes of its set/element record and the element-name groups
after it, without the program's reader.

    har_setel.py FILE HEADER

Prints one line per argument: the set name, its status letter and then, for
a set labelled by its names ("k"), its element names; for a single element
("e"), the element's name and its position in its set; nothing more for a
set without names ("u"). Before them the line "dims:" with the header's true
dimension sizes. Every length field and count of the records is checked on
the way; a mismatch ends the script with a message and status 1.
"""
import struct
import sys


def fail(msg):
    sys.exit("har_setel: " + msg)


def records(data):
    """The records of the file as (position, payload), each framed by equal
    leading and trailing lengths."""
    pos = 0
    while pos < len(data):
        if pos + 4 > len(data):
            fail("file ends inside a length field at %d" % pos)
        (n,) = struct.unpack_from("<i", data, pos)
        end = pos + 4 + n
        if n < 0 or end + 4 > len(data):
            fail("record at %d runs past the end" % pos)
        (m,) = struct.unpack_from("<i", data, end)
        if m != n:
            fail("record at %d: lengths %d and %d" % (pos, n, m))
        yield pos, data[pos + 4:end]
        pos = end + 4


def text(b):
    return b.decode("latin-1").rstrip(" ")


def one_c(recs, k):
    """The strings of a group of 1C records starting at record k; the index
    after the group."""
    names, remaining = [], None
    while True:
        if k >= len(recs):
            fail("1C group cut off")
        p = recs[k][1]
        if len(p) < 16 or p[:4] != b"    ":
            fail("not a 1C record")
        rem, total, n = struct.unpack_from("<3i", p, 4)
        if remaining is not None and rem != remaining - 1:
            fail("1C records out of order")
        remaining = rem
        if n > 0:
            width = (len(p) - 16) // n
            if width * n != len(p) - 16:
                fail("1C record length %d for %d strings" % (len(p), n))
            names += [text(p[16 + i * width:16 + (i + 1) * width]) for i in range(n)]
        k += 1
        if rem == 1:
            if len(names) != total:
                fail("1C group holds %d strings, says %d" % (len(names), total))
            return names, k


def main():
    path, header = sys.argv[1], sys.argv[2]
    recs = list(records(open(path, "rb").read()))
    k = 0
    while k < len(recs) and not (len(recs[k][1]) == 4 and text(recs[k][1]) == header):
        k += 1
    if k == len(recs):
        fail("no header %s" % header)
    desc = recs[k + 1][1]
    if desc[:4] != b"    ":
        fail("descriptor without its lead-in")
    kind = desc[4:6].decode("latin-1")
    if kind != "RE":
        fail("header %s is of type %r, not a labelled version-1 real header" % (header, kind))
    (ndim,) = struct.unpack_from("<i", desc, 80)
    if len(desc) != 84 + 4 * ndim or ndim != 7:
        fail("descriptor of %d bytes for %d dimensions" % (len(desc), ndim))
    sizes = list(struct.unpack_from("<%di" % ndim, desc, 84))
    se = recs[k + 2][1]
    if se[:4] != b"    ":
        fail("set/element record without its lead-in")
    nsets, rankflag, n = struct.unpack_from("<3i", se, 4)
    (labelled,) = struct.unpack_from("<i", se, 28)
    if not labelled:
        fail("header %s carries no labelling" % header)
    setnames = [text(se[32 + 12 * i:44 + 12 * i]) for i in range(n)]
    status = se[32 + 12 * n:32 + 13 * n].decode("latin-1")
    pos = list(struct.unpack_from("<%di" % n, se, 32 + 13 * n))
    (ne,) = struct.unpack_from("<i", se, 32 + 17 * n)
    if len(se) != 36 + 17 * n + 12 * ne:
        fail("set/element record of %d bytes for %d arguments and %d elements" % (len(se), n, ne))
    if ne != status.count("e"):
        fail("%d element names for statuses %r" % (ne, status))
    elnames = [text(se[36 + 17 * n + 12 * i:48 + 17 * n + 12 * i]) for i in range(ne)]
    # One group of names per distinct "k" set, in order of its first argument.
    groups, at = {}, k + 3
    for i in range(n):
        if status[i] == "k" and setnames[i].lower() not in groups:
            groups[setnames[i].lower()], at = one_c(recs, at)
    if len(groups) != nsets:
        fail("%d groups of names, the record says %d" % (len(groups), nsets))
    print("dims: " + " ".join(str(s) for s in (sizes[:n] if rankflag else sizes)))
    e = iter(elnames)
    for i in range(n):
        line = setnames[i] + " " + status[i]
        if status[i] == "k":
            line += " " + " ".join(groups[setnames[i].lower()])
        elif status[i] == "e":
            line += " %s %d" % (next(e), pos[i])
        elif status[i] != "u":
            fail("status %r" % status[i])
        if status[i] != "e" and pos[i] != 0:
            fail("argument %d of status %s with position %d" % (i + 1, status[i], pos[i]))
        print(line)


main()
