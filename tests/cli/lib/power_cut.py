#!/usr/bin/env python3
"""The tools of the power-cut check (tests/cli/power_cuts.sh).

    power_cut.py shutdown MOUNT
        The file system mounted at MOUNT stops as at a power cut: the ext4
        shutdown ioctl without flushing its journal (what the file-system
        test suites use to simulate one). What had reached the device stays,
        nothing more goes out; the next mount replays the journal.

    power_cut.py classify HAR_VALUES EARLIER NEW DIR NAME...
        For each NAME, one line "NAME WHAT": WHAT is "earlier" when DIR/NAME
        is EARLIER/NAME, "new" when it is NEW/NAME, else "missing", "empty"
        or "damaged". Files are compared as two runs of one Command file
        would give them: a Header Array file header by header (the same
        headers, the real and integer ones bit for bit, the character ones
        line by line), any other file line by line; in both, the times the
        run gives ("00:45:43 on 02-JAN-2027"), the folders the runs were
        made in (the three given and those of POWER_CUT_FOLDERS,
        colon-separated) and the digest of the file's own bytes (header
        XXSU, which the time changes) are masked.

    power_cut.py commit-renames TRACE NAME...
        From strace's output (-f, the rename family traced) of a run, the
        renames that give the NAMEs their new contents (from a temporary
        beside the name, ".NAME.trov-..."): for each, one line
        "SYSCALL N NAME", N counting that process's calls of SYSCALL from 1
        (strace's inject=SYSCALL:when=N holds that one).

    power_cut.py held PGID SYSCALL [NAME]
        Waits until a process of the process group PGID (one of its
        threads) stands in SYSCALL (a name of the rename family) renaming a
        temporary beside NAME (".NAME.trov-...") to NAME: the commit's
        rename of NAME, which strace holds; exit status 0 then, 1 when the
        group ended first. The call is told by its arguments, read from the
        process's memory, not by how long it stands. Without NAME, any call
        of SYSCALL that stands for half a second counts as the held one.

    power_cut.py released DEVICE
        Exit status 0 when no file system of the block device DEVICE is
        alive (the device opens exclusively), 1 when one still is: after an
        umount, another mount namespace holds it.

    power_cut.py fresh MOUNT
        Exit status 0 when the file system at MOUNT answers (its folder is
        read, a file made and removed in it), 1 when it gives "Input/output error": a file system shut
        down by the ioctl, not a fresh mount.
"""
import errno
import fcntl
import os
import pickle
import re
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trov_solution import headers  # noqa: E402

HEADER_ARRAY = (".har", ".sl4", ".slc", ".upd")
TIME = re.compile(r"\d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4}")
DIGEST = re.compile(r"\b[0-9a-f]{64}\b")
# x86-64 numbers of the rename family.
SYSCALLS = {"rename": 82, "renameat": 264, "renameat2": 316}


def _ior(kind, number, size):
    return (2 << 30) | (size << 16) | (ord(kind) << 8) | number


EXT4_IOC_SHUTDOWN = _ior("X", 125, 4)
EXT4_GOING_FLAGS_NOLOGFLUSH = 2


def shutdown(mount):
    fd = os.open(mount, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.ioctl(fd, EXT4_IOC_SHUTDOWN, struct.pack("I", EXT4_GOING_FLAGS_NOLOGFLUSH))
    finally:
        os.close(fd)
    return 0


FOLDERS = []


def _mask(text, own_digest=False):
    text = TIME.sub("<time>", text)
    if own_digest:
        text = DIGEST.sub("<digest>", text)
    for folder in FOLDERS:
        text = text.replace(folder, "<folder>")
    return text


def _contents(tool, path):
    """What is compared of a file: a dict of its headers, or its lines."""
    if path.endswith(HEADER_ARRAY):
        out = {}
        for name, h in headers(tool, path).items():
            if h["type"] == "c":
                h = dict(h, values=[_mask(v, name == "XXSU") for v in h["values"]])
            out[name] = h
        return out
    with open(path, errors="replace") as f:
        return [_mask(line) for line in f]


def _reference(tool, folder, names):
    """The contents of a reference folder's files, read once: kept beside
    the folder (FOLDER.contents) for the calls after the first."""
    cache = folder.rstrip("/") + ".contents"
    try:
        with open(cache, "rb") as f:
            kept = pickle.load(f)
        if kept["folders"] == FOLDERS:
            return kept["contents"]
    except (OSError, EOFError, KeyError, pickle.UnpicklingError):
        pass
    contents = {name: _contents(tool, os.path.join(folder, name)) for name in names}
    with open(cache + ".new", "wb") as f:
        pickle.dump({"folders": FOLDERS, "contents": contents}, f)
    os.replace(cache + ".new", cache)
    return contents


def classify(tool, earlier, new, folder, names):
    # The folders runs of either set were made in, longest first (those of
    # the call and those named in POWER_CUT_FOLDERS, colon-separated).
    extra = [d for d in os.environ.get("POWER_CUT_FOLDERS", "").split(":") if d]
    FOLDERS[:] = sorted({os.path.realpath(d) for d in [earlier, new, folder] + extra}, key=len, reverse=True)
    earlier, new = _reference(tool, earlier, names), _reference(tool, new, names)
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.lexists(path):
            what = "missing"
        elif os.path.isfile(path) and os.path.getsize(path) == 0:
            what = "empty"
        else:
            try:
                got = _contents(tool, path)
            except Exception:  # unreadable: a Header Array file cut short
                got = None
            what = "damaged"
            if got is not None:
                if got == earlier[name]:
                    what = "earlier"
                elif got == new[name]:
                    what = "new"
        print(name, what)
    return 0


# PID syscall(args) = result, as strace -f writes it; calls interrupted by a
# thread switch are written as "<unfinished ...>" and "<... resumed>".
CALL = re.compile(r"^(\d+)\s+(rename|renameat|renameat2)\((.*)")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. (rename|renameat|renameat2) resumed>")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def commit_renames(trace, names):
    counts = {}
    with open(trace) as f:
        for line in f:
            m = CALL.match(line)
            if not m or RESUMED.match(line):
                continue
            pid, call = m.group(1), m.group(2)
            counts[(pid, call)] = counts.get((pid, call), 0) + 1
            paths = STRING.findall(m.group(3))
            if len(paths) < 2:
                continue
            source, target = os.path.basename(paths[0]), os.path.basename(paths[1])
            if target in names and source.startswith("." + target + ".trov-"):
                print(call, counts[(pid, call)], target)
    return 0


def _group(pgid):
    """The processes of the process group PGID."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid:
            out.append(entry)
    return out


# The arguments of the rename family that hold the old and the new path.
PATHS = {"rename": (0, 1), "renameat": (1, 3), "renameat2": (1, 3)}


def _string(pid, address):
    """The NUL-terminated string at ADDRESS in the memory of PID, or None."""
    try:
        with open(f"/proc/{pid}/mem", "rb") as f:
            f.seek(address)
            data = f.read(4096)
    except (OSError, ValueError, OverflowError):
        return None
    return os.fsdecode(data.split(b"\0", 1)[0])


def held(pgid, call, name=None):
    number = str(SYSCALLS[call])
    old_arg, new_arg = PATHS[call]
    since = None
    while True:
        group = _group(pgid)
        if not group:
            return 1
        standing = False
        for pid in group:
            try:
                tasks = os.listdir(f"/proc/{pid}/task")
            except OSError:
                continue
            for task in tasks:
                try:
                    with open(f"/proc/{pid}/task/{task}/syscall") as f:
                        field = f.read().split()
                except OSError:
                    continue
                if len(field) < 7 or field[0] != number:
                    continue
                if name is None:
                    standing = True
                    continue
                old = _string(task, int(field[1 + old_arg], 16))
                new = _string(task, int(field[1 + new_arg], 16))
                if (old is not None and new is not None and os.path.basename(new) == name
                        and os.path.basename(old).startswith("." + name + ".trov-")):
                    return 0
        if name is None:
            since = (since or time.monotonic()) if standing else None
            if since is not None and time.monotonic() - since >= 0.5:
                return 0
        time.sleep(0.05)


def released(device):
    try:
        fd = os.open(device, os.O_RDONLY | os.O_EXCL)
    except OSError as e:
        if e.errno == errno.EBUSY:
            return 1
        raise
    os.close(fd)
    return 0


def fresh(mount):
    probe = os.path.join(mount, ".power-cut-fresh")
    try:
        os.listdir(mount)
        os.close(os.open(probe, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600))
        os.unlink(probe)
    except OSError as e:
        if e.errno == errno.EIO:
            return 1
        raise
    return 0


def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "shutdown":
        return shutdown(args[0])
    if what == "classify":
        return classify(args[0], args[1], args[2], args[3], args[4:])
    if what == "commit-renames":
        return commit_renames(args[0], set(args[1:]))
    if what == "held":
        return held(int(args[0]), args[1], args[2] if len(args) > 2 else None)
    if what == "released":
        return released(args[0])
    if what == "fresh":
        return fresh(args[0])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
