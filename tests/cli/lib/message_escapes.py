r"""Lists the string literals of the program's C++ sources whose text holds a
message escape that prints as text instead of doing its work.

A message's escapes are two backslashes and a letter in the text: \\n a
line break, \\b a soft break; three backslashes print one. In C++ that is
"\\\\n" in a plain literal and R"(\\n)" in a raw one. Two mistakes print the
escape itself: a doubled escape, four backslashes before the letter (the
first three print one backslash, the fourth and the letter stay text), and
a halved one, a single backslash before the letter, which the output
routing leaves alone.

Used as: message_escapes.py SRC-DIR; prints file:line and the text of every
such literal and exits 1 when there is one."""
import os
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "f": "\f", "a": "\a", "v": "\v", "0": "\0",
           "\\": "\\", '"': '"', "'": "'", "?": "?"}


def literals(src):
    """(line, text) of every string literal of C++ source src, the text as
    the compiler makes it; comments and character literals skipped."""
    i, n, line = 0, len(src), 1
    while i < n:
        c = src[i]
        if c == "\n":
            line += 1
            i += 1
        elif src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
        elif src.startswith("/*", i):
            j = src.find("*/", i)
            line += src.count("\n", i, j)
            i = j + 2
        elif c == "'" and not (i > 0 and src[i - 1].isalnum()):  # not a digit separator
            j = i + 1
            while src[j] != "'":
                j += 2 if src[j] == "\\" else 1
            i = j + 1
        elif c == "R" and src.startswith('"', i + 1) and not (i > 0 and (src[i - 1].isalnum() or src[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', src[i:i + 20])
            end = src.index(")" + m.group(1) + '"', i + m.end())
            yield line, src[i + m.end():end]
            line += src.count("\n", i, end)
            i = end + len(m.group(1)) + 2
        elif c == '"':
            j, out = i + 1, []
            while src[j] != '"':
                if src[j] == "\\":
                    out.append(ESCAPES.get(src[j + 1], "\\" + src[j + 1]))
                    j += 2
                else:
                    out.append(src[j])
                    j += 1
            yield line, "".join(out)
            i = j + 1
        else:
            i += 1


def faulty(text):
    """The text prints a backslash and n or b: the output routing takes
    backslashes three at a time as one backslash and two before a letter as
    an escape, so a run of 3k + 1 backslashes before n or b (1: a halved
    escape, 4: a doubled one) leaves one backslash and the letter as text."""
    return any(len(m.group(1)) % 3 == 1 for m in re.finditer(r"(?<!\\)(\\+)[nb]", text))


def main():
    found = scanned = 0
    for root, _, names in sorted(os.walk(sys.argv[1])):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            scanned += 1
            path = os.path.join(root, name)
            for line, text in literals(open(path, encoding="utf-8").read()):
                if faulty(text):
                    print(f"{path}:{line}: {text}")
                    found += 1
    if not scanned:
        sys.exit(f"no C++ sources under {sys.argv[1]}")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
