"""A copy of a Header Array file with one value of a real header changed:
the INDEX-th value (from 1) multiplied by FACTOR. The values are those the
test equipment's printer (har_values) gives; their run of single-precision
bytes is found in the file, and must be found there once.

Used as: har_scale_value.py HAR_VALUES FILE HEADER INDEX FACTOR OUT_FILE"""
import re
import struct
import subprocess
import sys

tool, path, header, index, factor, out = sys.argv[1:7]
printed = subprocess.run([tool, path, header], capture_output=True, text=True, check=True).stdout
values = [float(v) for v in re.findall(r"^-?[0-9][0-9.eE+-]*$", printed, re.M)]
data = bytearray(open(path, "rb").read())
run = b"".join(struct.pack("<f", v) for v in values)
at = data.find(run)
if not values or at < 0 or data.find(run, at + 1) >= 0:
    sys.exit(f"the values of {header} are not found once in {path}")
k = at + 4 * (int(index) - 1)
data[k:k + 4] = struct.pack("<f", struct.unpack("<f", data[k:k + 4])[0] * float(factor))
open(out, "wb").write(data)
