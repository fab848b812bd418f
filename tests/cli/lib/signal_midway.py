"""Runs a program with its terminal output going into a pipe of a given
size that nobody reads: once the pipe is full the program waits in a write
at a point fixed by how much it has printed. Then the signal is sent (or a
second program is run to its end meanwhile), the output is read to its end
into OUT_FILE and the program's exit status is ours (a status of 128 + n for
a program that the signal n killed).

Used as: signal_midway.py SIGNAL PIPE_BYTES OUT_FILE PROGRAM ARGS...
(SIGNAL a name such as TERM; -TERM, as kill writes it, starts PROGRAM in a
session and process group of its own and sends the signal to that group
once one of its processes waits in the write: what a terminal's Ctrl-C
does to a job, here to `timeout` and the program it runs), or
         signal_midway.py then PIPE_BYTES OUT_FILE PROGRAM ARGS... -- OTHER ARGS...
which runs OTHER while the first waits, its output into OUT_FILE.other and
its exit status printed ("other N"); OTHER finds the first program's process
number in its environment, MIDWAY_PID. Exits 125 when the program ended
before its output filled the pipe."""
import fcntl
import os
import signal
import struct
import subprocess
import sys
import termios
import time

F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
# The number of the write system call (x86-64, then the generic one of
# arm64 and riscv64).
WRITE_CALL = 1 if os.uname().machine == "x86_64" else 64


def buffered(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def waiting_in_write(pid):
    """The process's main thread sleeps in a write to a pipe. Asleep first:
    a process that runs (or waits for a processor) shows no place it waits
    in, which once passed for one, and the other program then ran beside it
    instead of while it was held. Where the system names the place (wchan),
    it must be a pipe's write; where it does not, the system call the thread
    sleeps in must be a write to the terminal output (/proc/PID/syscall: the
    call's number, then the descriptor). Where the system says neither, a
    sleep counts."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    if state != "S":
        return False
    try:
        with open(f"/proc/{pid}/wchan") as f:
            where = f.read()
    except OSError:
        where = ""
    if where not in ("", "0"):
        return "pipe" in where
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()
    except OSError:
        return True
    return len(call) > 1 and call[0] == str(WRITE_CALL) and int(call[1], 16) in (1, 2)


def group_of(pgid):
    """The processes of the process group pgid."""
    pids = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                if int(f.read().rsplit(")", 1)[1].split()[2]) == pgid:
                    pids.append(int(name))
        except (OSError, IndexError, ValueError):
            continue
    return pids


def main():
    size, out_file, cmd = int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    other = None
    to_group = sys.argv[1].startswith("-")
    if sys.argv[1] == "then":
        at = cmd.index("--")
        cmd, other = cmd[:at], cmd[at + 1:]
    else:
        sig = getattr(signal, "SIG" + sys.argv[1].lstrip("-"))
    r, w = os.pipe()
    fcntl.fcntl(w, F_SETPIPE_SZ, size)
    size = fcntl.fcntl(w, 1032)  # F_GETPIPE_SZ: the size the system gave
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=w, stderr=subprocess.STDOUT,
                         start_new_session=to_group)
    os.close(w)
    # Full, the program waiting in its write (where the system shows it):
    # the point it waits at is then fixed by what it has printed. A write
    # that does not fit in the room the pipe's last page has left waits for
    # a page of its own, so a full pipe may hold less than its size.
    def waiting():
        if not to_group:
            return waiting_in_write(p.pid)
        return any(waiting_in_write(pid) for pid in group_of(p.pid))

    while buffered(r) == 0 or not waiting():
        if p.poll() is not None:
            with open(out_file, "wb") as f:
                f.write(os.read(r, 1 << 20))
            print("the run ended before its output filled the pipe")
            sys.exit(125)
        time.sleep(0.005)
    if other is None and to_group:
        os.killpg(p.pid, sig)
    elif other is None:
        p.send_signal(sig)
    else:
        with open(out_file + ".other", "wb") as f:
            env = dict(os.environ, MIDWAY_PID=str(p.pid))
            print("other", subprocess.run(other, stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT,
                                          env=env).returncode)
    with open(out_file, "wb") as f:
        while True:
            chunk = os.read(r, 65536)
            if not chunk:
                break
            f.write(chunk)
    rc = p.wait()
    sys.exit(128 - rc if rc < 0 else rc)


if __name__ == "__main__":
    main()
