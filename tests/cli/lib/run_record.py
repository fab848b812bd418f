"""Writes a run's record (".trov-run-XXXXXX") as a run of trov writes one,
from a description, so that a check can plant records of every kind: the
title line "trov run record 2", the header line H (the folder's device and
inode, the record file's own inode, the folder's name and a run's
identity) and the entries, each line ending in its check (FNV-1a of its
bytes, 8 hexadecimal digits, after a blank); a name is its length, a colon
and its bytes.

Used as: run_record.py RECORD DESCRIPTION
DESCRIPTION is JSON: {"entries": [[KIND, [NUMBERS], [NAMES]], ...]} and
optionally "cut": N (only the first N bytes of the record), "title": TEXT
(another first line), "bad": K (line K of the entries, from 0, with a wrong
check). A number "ino:NAME" stands for the inode of NAME (relative to the
folder), "dev:NAME" for its device. The record is made in its folder first,
so that its header can name its own inode."""
import json
import os
import sys


def fnv(data):
    h = 2166136261
    for b in data:
        h ^= b
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def line(kind, numbers, names, bad=False):
    text = kind.encode()
    for n in numbers:
        text += b" " + str(n).encode()
    for name in names:
        raw = name.encode("utf-8", "surrogateescape")
        text += b" " + str(len(raw)).encode() + b":" + raw
    check = fnv(text) ^ (1 if bad else 0)
    return text + b" " + ("%08x" % check).encode() + b"\n"


def main():
    record, description = sys.argv[1], json.loads(sys.argv[2])
    folder = os.path.dirname(os.path.abspath(record))
    fd = os.open(record, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    own = os.fstat(fd)
    here = os.stat(folder)

    def number(n):
        if isinstance(n, str):
            what, name = n.split(":", 1)
            st = os.lstat(os.path.join(folder, name))
            return st.st_ino if what == "ino" else st.st_dev
        return n

    text = description.get("title", "trov run record 2").encode() + b"\n"
    text += line("H", [here.st_dev, here.st_ino, own.st_ino],
                 [os.path.realpath(folder), "trov lock: pid 999999 host nowhere boot none start 1"])
    for k, (kind, numbers, names) in enumerate(description.get("entries", [])):
        text += line(kind, [number(n) for n in numbers], names, description.get("bad") == k)
    if "cut" in description:
        text = text[:description["cut"]]
    os.write(fd, text)
    os.close(fd)


main()
