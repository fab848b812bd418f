"""Holds a run at the moment a given line of its output arrives, for the
checks that its LOG follows it.

  log_follow.py kill LINE OUT_FILE PROGRAM ARGS...
      The program's terminal output goes into a pipe of one page, read line
      by line; when LINE (a whole line, leading and trailing blanks aside)
      arrives, the program is killed outright (SIGKILL). Every line read is
      kept in OUT_FILE (what the terminal had shown, the rest of the pipe
      included). Exits with the program's status (128 + n for signal n).

  log_follow.py fifo LINE FIFO HELD_FILE COPY_FILE PROGRAM ARGS...
      FIFO is the run's LOG (a named pipe, opened for reading before the
      program starts), of one page, read line by line; when LINE arrives,
      reading stops until the program waits in a write to the full pipe
      (held there: it cannot print on; full: less room than a long line, or
      too little for the program's next write). Then HELD_FILE receives one line a
      file of the current folder (hidden ones too): its size, a blank, its
      name. Then the LOG is read to its end into COPY_FILE (the lines up to
      LINE included) and the program's status is ours.

Exits 125 when the program ends (or a minute passes) before LINE arrives.
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
F_GETPIPE_SZ = getattr(fcntl, "F_GETPIPE_SZ", 1032)


def buffered(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def waiting_in_write(pid):
    try:
        with open(f"/proc/{pid}/wchan") as f:
            where = f.read()
    except OSError:
        return True
    return where in ("", "0") or "pipe" in where


def asleep_in_pipe_write(pid):
    """Where the system names the place the process sleeps in: a pipe's write."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/wchan") as f:
            where = f.read()
    except (OSError, IndexError):
        return False
    return state == "S" and "pipe" in where


def read_until(fd, line, keep, p):
    """Reads lines from fd into keep until one is line; False when the
    program ended first (however long it takes: the check's time limit ends
    a wait for a line that never comes)."""
    want = line.strip().encode()
    pending = b""
    while True:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            if p.poll() is not None and not select.select([fd], [], [], 0)[0]:
                return False
            continue
        chunk = os.read(fd, 65536)
        if not chunk:
            if p.poll() is not None:
                return False
            continue
        pending += chunk
        while b"\n" in pending:
            got, pending = pending.split(b"\n", 1)
            keep.append(got + b"\n")
            if got.strip() == want:
                keep.append(pending)
                return True


def drain(fd, keep):
    os.set_blocking(fd, True)
    while True:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        keep.append(chunk)


def status(rc):
    return 128 - rc if rc < 0 else rc


def main():
    mode = sys.argv[1]
    if mode == "kill":
        line, out_file, cmd = sys.argv[2], sys.argv[3], sys.argv[4:]
        r, w = os.pipe()
        fcntl.fcntl(w, F_SETPIPE_SZ, 4096)
        p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=w, stderr=subprocess.STDOUT)
        os.close(w)
        keep = []
        found = read_until(r, line, keep, p)
        if found:
            p.send_signal(signal.SIGKILL)
        drain(r, keep)
        with open(out_file, "wb") as f:
            f.write(b"".join(keep))
        rc = p.wait()
        if not found:
            print("the run ended before the line came")
            sys.exit(125)
        sys.exit(status(rc))
    line, fifo, held_file, copy_file, cmd = sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6:]
    # Opened first, without waiting: the run's open then finds a reader.
    r = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(r, F_SETPIPE_SZ, 4096)
    size = fcntl.fcntl(r, F_GETPIPE_SZ)
    with open(copy_file + ".terminal", "wb") as out:
        p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    keep = []
    if not read_until(r, line, keep, p):
        drain(r, keep)
        with open(copy_file, "wb") as f:
            f.write(b"".join(keep))
        p.wait()
        print("the run ended before the line came")
        sys.exit(125)
    # Full: no room for another line (the pipe takes a line whole or waits),
    # or the program asleep in its write to it (a write that does not fit in
    # the room the pipe's last page has left waits for a page of its own).
    while not (buffered(r) >= size - 1024 and waiting_in_write(p.pid)) and not (
            buffered(r) > 0 and asleep_in_pipe_write(p.pid)):
        if p.poll() is not None:
            print("the run was not held in its LOG")
            sys.exit(125)
        time.sleep(0.005)
    with open(held_file, "w") as f:
        for name in sorted(os.listdir(".")):
            try:
                f.write(f"{os.lstat(name).st_size} {name}\n")
            except OSError:
                pass
    drain(r, keep)
    with open(copy_file, "wb") as f:
        f.write(b"".join(keep))
    sys.exit(status(p.wait()))


if __name__ == "__main__":
    main()
