#!/usr/bin/env python3
"""Checks that every source file and every header under src/ and tests/
compiles on its own, which the unity batches of the build do not show: a
file that leans on an include of a file before it in its batch compiles
there and nowhere else.

    python3 scripts/compile_alone.py [BUILD]    BUILD (default build) configured by CMake

The build itself compiles on its own every file that is first in its batch
or in none. Each other .cpp is compiled here (-fsyntax-only) as the build
would compile it outside its batch: with the flags of its target and the
standard (and test-framework) headers that the build precompiles for it,
from BUILD/compile_alone/ (cmake/compile_alone.cmake). A header that some
.cpp includes before any other is compiled on its own with that file; each
other header through a file that includes it and nothing else, with the
settings of its part (src/: the library's, tests/: the test code's).
As many compilations run at once as the process may use processors. Fails
with the list of the files that do not compile and the compiler's first
lines for each.

A file that compiled once is not compiled again while what the compiler
would be given is the same: the compiler (its own description), the flags,
the precompiled headers' text as preprocessed and the file's text as
preprocessed (the folders of the sources, of the build and of the scratch
files written as names of their own, so that another clone's files are the
same). Each such file that compiles leaves a mark under
$TROV_COMPILE_ALONE_CACHE (default: compile-alone under $XDG_CACHE_HOME or
~/.cache); with CCACHE_DISABLE set, as for the build, every file is compiled.
Preprocessing costs a small part of compiling."""
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FIRST_DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*(\w+)[ \t]*(\"([^\"]*)\")?", re.M)


def read_lines(path):
    return [line for line in path.read_text().split("\n") if line]


def first_include(cpp):
    """The header a file includes before anything else (a quoted include
    as its first directive), found as the compiler finds it, or None."""
    m = FIRST_DIRECTIVE.search(cpp.read_text(errors="replace"))
    if not m or m.group(1) != "include" or not m.group(3):
        return None
    for d in (cpp.parent, ROOT / "src", ROOT / "tests"):
        if (d / m.group(3)).is_file():
            return (d / m.group(3)).resolve()
    return None


def cache_folder():
    """Where the marks of the files that compiled are kept, or None."""
    if os.environ.get("CCACHE_DISABLE", "") not in ("", "0", "false"):
        return None
    folder = os.environ.get("TROV_COMPILE_ALONE_CACHE")
    if not folder:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        folder = os.path.join(base, "trov-compile-alone")
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError:
        return None
    return Path(folder)


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    lists = build / "compile_alone"
    if not (lists / "compiler").is_file():
        sys.exit(f"compile_alone: no {lists}/compiler: configure {build} with CMake first")
    compiler = read_lines(lists / "compiler")[0]
    # The target whose settings compile the headers of each part.
    header_target = dict(line.split(" ", 1) for line in read_lines(lists / "header_targets"))
    parts = [p for p in ("src", "tests") if (lists / f"{header_target.get(p)}.flags").is_file()]

    def settings(target):
        return (tuple(read_lines(lists / f"{target}.flags")), tuple(read_lines(lists / f"{target}.pch")))

    jobs = []  # (file to compile, file it checks, settings)
    # The files of each batch but its first.
    for batches in sorted(lists.glob("*.batches")):
        seen = set()
        for line in read_lines(batches):
            batch, path = line.split(" ", 1)
            if batch in seen:
                jobs.append((Path(path), Path(path), settings(batches.stem)))
            seen.add(batch)
    followers = len(jobs)
    covered = set()
    for part in parts:
        for cpp in (ROOT / part).rglob("*.cpp"):
            inc = first_include(cpp)
            if inc:
                covered.add(inc)
    work = Path(tempfile.mkdtemp(prefix="compile-alone-"))
    for part in parts:
        for h in sorted((ROOT / part).rglob("*.h")):
            if h.resolve() not in covered:
                tu = work / (str(h.relative_to(ROOT)).replace("/", "_") + ".cpp")
                tu.write_text(f'#include "{h}"\n')
                jobs.append((tu, h, settings(header_target[part])))

    cpus = len(os.sched_getaffinity(0))
    start = time.monotonic()
    cache = cache_folder()
    # The folders written as names of their own in what the marks are made of.
    places = sorted([(str(ROOT), "<source>"), (str(build), "<build>"), (str(work), "<scratch>")],
                    key=lambda p: len(p[0]), reverse=True)

    def plain(text):
        for folder, name in places:
            text = text.replace(folder, name)
        return text

    def preprocessed(flags, src):
        """The file as preprocessed with FLAGS (its folders as names), or None."""
        r = subprocess.run([compiler, *flags, "-E", str(src)], capture_output=True, text=True, errors="replace")
        return plain(r.stdout) if r.returncode == 0 else None

    if cache is not None:
        # The compiler by its description and the program that compiles C++
        # for it, by its place, size and time.
        r = subprocess.run([compiler, "--version"], capture_output=True, text=True, errors="replace")
        proper = subprocess.run([compiler, "-print-prog-name=cc1plus"], capture_output=True, text=True).stdout.strip()
        st = os.stat(proper) if os.path.isfile(proper) else os.stat(shutil.which(compiler) or compiler)
        compiler_id = plain(f"{os.path.realpath(compiler)}\n{proper} {st.st_size} {st.st_mtime_ns}\n{r.stdout}")
    # One precompiled header for each set of flags and headers.
    pch_of = {}
    for _, _, s in jobs:
        if s[1] and s not in pch_of:
            header = work / f"pch{len(pch_of)}" / "standard.h"
            header.parent.mkdir()
            header.write_text("".join(f"#include {h}\n" for h in s[1]))
            pch_of[s] = header

    def make_pch(item):
        (flags, _), header = item
        return header, subprocess.run([compiler, *flags, "-x", "c++-header", str(header), "-o", f"{header}.gch"],
                                      capture_output=True, text=True)

    # The part of each mark that the settings give: the compiler, the flags
    # and the precompiled headers' text as preprocessed.
    settings_key = {}

    def key_of_settings(s):
        if s not in settings_key:
            h = hashlib.sha256(compiler_id.encode())
            h.update(plain("\0".join(s[0])).encode() + b"\0\0")
            if s in pch_of:
                text = preprocessed(s[0], pch_of[s])
                h.update(b"-" if text is None else text.encode())
            settings_key[s] = h.hexdigest()
        return settings_key[s]

    def mark_of(job):
        """The mark of the job's file that compiles, or None without one."""
        src, _, s = job
        text = preprocessed(s[0], src) if cache is not None else None
        if text is None:
            return None
        h = hashlib.sha256(key_of_settings(s).encode())
        h.update(text.encode())
        key = h.hexdigest()
        return cache / key[:2] / key

    reused = []  # the files not compiled again (appended to by the threads)

    def compile_one(job):
        src, checked, s = job
        mark = mark_of(job)
        if mark is not None and mark.exists():
            reused.append(checked)
            return checked, subprocess.CompletedProcess([], 0, "", "")
        pch = ["-Winvalid-pch", "-include", str(pch_of[s])] if s in pch_of else []
        r = subprocess.run([compiler, *s[0], *pch, "-fsyntax-only", str(src)], capture_output=True, text=True)
        if r.returncode == 0 and mark is not None:
            try:
                mark.parent.mkdir(exist_ok=True)
                mark.touch()
            except OSError:
                pass
        return checked, r

    if cache is not None:
        # The settings' part of the marks, once for each (before the threads).
        for s in {s for _, _, s in jobs}:
            key_of_settings(s)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=cpus) as pool:
            for header, r in pool.map(make_pch, pch_of.items()):
                if r.returncode != 0:
                    print(f"compile_alone: the precompiled header {header} does not compile:\n{r.stderr}")
                    return 1
            failed = [(checked, r) for checked, r in pool.map(compile_one, jobs) if r.returncode != 0]
    finally:
        shutil.rmtree(work)
    summary = (f"Compiled on their own: {followers} sources that follow another in their batch and "
               f"{len(jobs) - followers} headers, in {time.monotonic() - start:.0f} s on {cpus} processors"
               f"{f' ({len(reused)} unchanged since they last compiled)' if reused else ''}")
    if not failed:
        print(f"{summary}: all compile")
        return 0
    failed.sort(key=lambda f: f[0])
    print("These files do not compile on their own:")
    for checked, _ in failed:
        print(f"  {checked.relative_to(ROOT)}")
    for checked, r in failed:
        print(f"\n== {checked.relative_to(ROOT)}")
        lines = [line for line in r.stderr.splitlines() if "error" in line] or r.stderr.splitlines()
        print("\n".join(lines[:12]))
    print(f"{summary}: {len(failed)} do not compile")
    return 1


if __name__ == "__main__":
    sys.exit(main())
