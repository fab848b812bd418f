"""Damaged copies of Header Array files, for the checks of how a run treats
them. The file is taken record by record (each a 4-byte little-endian
length, the bytes, the length again); a header begins at its 4-byte name
record, and its first record after that is its descriptor, whose
dimensions follow its 84 fixed bytes.

Used as: har_damage.py FILE OUT_FILE ACTION...
  drop:NAME          the header NAME left out
  dim:NAME:VALUE     the first dimension of header NAME's descriptor set to
                     VALUE (a count the file claims)
  int:NAME:K:VALUE   the K-th (from 1) of the integers of header NAME (the
                     last bytes of its last record) set to VALUE
  left:NAME:VALUE    the count of records to come in header NAME's last
                     record (the 4-byte field after the lead-in of 4 blanks
                     that a 2-dimensional record of version 1 begins with)
                     set to VALUE
  cut:BYTES          the file cut to its first BYTES bytes
  byte:AT:VALUE      the byte at AT (from 0) set to VALUE
  empty              nothing at all"""
import struct
import sys


def records(data):
    pos, out = 0, []
    while pos + 4 <= len(data):
        (n,) = struct.unpack("<i", data[pos:pos + 4])
        if n < 0 or pos + 8 + n > len(data):
            break
        out.append(bytearray(data[pos:pos + 8 + n]))
        pos += 8 + n
    return out, data[pos:]


def headers(recs):
    """(name, first record, end record) of each header."""
    starts = [i for i, r in enumerate(recs) if struct.unpack("<i", r[:4])[0] == 4]
    return [(bytes(recs[s][4:8]).decode("latin-1"), s, e)
            for s, e in zip(starts, starts[1:] + [len(recs)])]


def find(recs, name):
    for h, s, e in headers(recs):
        if h == name.ljust(4):
            return s, e
    sys.exit(f"no header {name}")


def main():
    data = open(sys.argv[1], "rb").read()
    for action in sys.argv[3:]:
        kind, _, rest = action.partition(":")
        if kind == "empty":
            data = b""
            continue
        if kind == "cut":
            data = data[:int(rest)]
            continue
        if kind == "byte":
            at, value = map(int, rest.split(":"))
            data = data[:at] + bytes([value]) + data[at + 1:]
            continue
        recs, tail = records(data)
        if kind == "drop":
            s, e = find(recs, rest)
            del recs[s:e]
        elif kind == "dim":
            name, value = rest.split(":")
            s, _ = find(recs, name)
            recs[s + 1][4 + 84:4 + 88] = struct.pack("<i", int(value))
        elif kind == "int":
            name, k, value = rest.split(":")
            s, e = find(recs, name)
            dims = recs[s + 1][4 + 84:-4]
            n = 1
            for i in range(0, len(dims), 4):
                n *= struct.unpack("<i", dims[i:i + 4])[0]
            last = recs[e - 1]
            at = len(last) - 4 - 4 * (n - int(k) + 1)
            last[at:at + 4] = struct.pack("<i", int(value))
        elif kind == "left":
            name, value = rest.split(":")
            _, e = find(recs, name)
            recs[e - 1][4 + 4:4 + 8] = struct.pack("<i", int(value))
        else:
            sys.exit(f"unknown action {action}")
        data = b"".join(recs) + tail
    open(sys.argv[2], "wb").write(data)


if __name__ == "__main__":
    main()
