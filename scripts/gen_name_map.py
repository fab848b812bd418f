#!/usr/bin/env python3
"""Generates docs/name-map.md, the map from the names of the system's modules and
routines to the code that holds them, by reading src/.

Run from anywhere:  python3 scripts/gen_name_map.py          (rewrites the map)
                    python3 scripts/gen_name_map.py --check  (fails when it is stale)

Three kinds of name are mapped:
- modules: every named namespace, with the headers that declare its members and
  the source files that define them;
- routines: every function defined at namespace scope with external linkage
  (not in an anonymous namespace, not static, not a class member), by its own
  name, with the function's qualified name, the file that defines it and the
  headers that declare it;
- names in comments: a routine or module named in parentheses in a comment,
  "(qgssim)", that is not itself a module or routine above (the code often
  names its own function otherwise), with the function the comment belongs to:
  the one it is written in, or the one declared or defined just below it, or
  the file as a whole for a file's opening paragraph;
- tags of no routine: a name that the messages print, held in a constant of
  the code whose name says it is a tag ("tag", "check_tag", "tag_lnesv" =
  "QGFCLS"), that no module, routine or name in a comment above carries,
  with the file and the functions that use the constant.
Each routine is marked by where its name is used as a word of the code (comments,
literals and preprocessor lines left out), past the places that define or declare a
function of that name: "program" when the sources under src/ use it, "tests" when
only the tests, fuzz targets or benchmarks do, "nowhere" when nothing does. A
name that is also a member's or a local function's counts their uses too, so a
mark errs toward "program", never toward "nowhere".
Each routine is marked too by the tests that run it, as the coverage build last
measured it (docs/coverage-routines.json, written by scripts/coverage_report.py):
"whole-program checks" when a whole-program check runs it, "unit tests only"
when only the rest of the suite does, "no test" when nothing does, "no object
code" when no object holds it (a constexpr routine evaluated while compiling,
an inline one that no object calls),
and "not measured" for a routine the measurement does not list (one added since).
The map holds no line numbers, so it changes only when names or files do, or
when the coverage file does; it is not measured again here.
"""
import collections
import json
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
OUT = ROOT / "docs/name-map.md"
COVERAGE = ROOT / "docs/coverage-routines.json"
COVERAGE_STATES = ("whole-program checks", "unit tests only", "no test", "no object code")
NOT_MEASURED = "not measured"
EXTS = (".h", ".cpp")

KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype",
            "alignof", "static_assert", "do", "else", "try", "noexcept", "requires",
            "alignas", "throw", "new", "delete", "case", "default"}

# Word starts that English words have; a name in a comment that starts with two
# consonants outside this list (qg, kr, mv, ...) is one of the system's names.
ONSETS = {"bl", "br", "ch", "cl", "cr", "dr", "dw", "fl", "fr", "gl", "gr", "kn", "ph",
          "pl", "pr", "ps", "qu", "rh", "sc", "sh", "sk", "sl", "sm", "sn", "sp", "sq",
          "st", "sw", "th", "tr", "tw", "wh", "wr", "gn", "sch", "scr", "shr", "spl",
          "spr", "str", "thr", "squ"}
VOWELS = set("aeiouy")


def blank_comments_and_strings(text):
    """The text with comments and literals blanked (newlines kept), and the comments."""
    out, comments = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            comments.append((i, text[i:j]))
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            comments.append((i, text[i:j]))
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                if text[j] == "\\":
                    j += 1
                j += 1
            out.append(c + " " * max(0, j - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), comments


def classify(head, enclosing):
    """What a brace opens, from the text between the last statement and it."""
    h = re.sub(r"\s+", " ", head.strip())
    m = re.match(r"^(inline )?namespace ?([\w:]*) ?$", h)
    if m:
        return "namespace", m.group(2) or None
    if re.match(r'^extern ""$', h):
        return "namespace", None
    if enclosing in ("function", "other"):
        return "other", ""
    m = re.match(r"^(template ?<.*> ?)?(class|struct|union|enum( class| struct)?) (\w+)", h)
    if m and "(" not in h[m.end():].split(":", 1)[0]:
        return "class", m.group(4)
    if "(" in h and not h.endswith("=") and "=" not in h.split("(")[0]:
        m = re.search(r"([~A-Za-z_][\w:~]*(?:operator ?[^\s(]+)?) ?\(", h)
        if m and m.group(1).split("::")[-1] not in KEYWORDS:
            return "function", m.group(1)
    return "other", ""


def scan(clean):
    """Every brace block: (kind, name, head start, open, close, head, enclosing stack)."""
    stack, blocks = [], []
    last = 0
    i, n = 0, len(clean)
    while i < n:
        c = clean[i]
        if c == "#" and clean[last:i].strip() == "":
            j = clean.find("\n", i)
            while j > 0 and clean[j - 1] == "\\":  # a directive continued on the next line
                j = clean.find("\n", j + 1)
            i = last = n if j < 0 else j
            continue
        if c == "{":
            kind, name = classify(clean[last:i], stack[-1][0] if stack else "namespace")
            stack.append((kind, name, last, i, clean[last:i]))
            last = i + 1
        elif c == "}":
            if stack:
                kind, name, hs, o, head = stack.pop()
                blocks.append((kind, name, hs, o, i, head, [(k, nm) for k, nm, *_ in stack]))
            last = i + 1
        elif c == ";":
            last = i + 1
        elif c == ":" and stack and stack[-1][0] == "class" and re.search(r"(public|private|protected)\s*$", clean[last:i]):
            last = i + 1
        i += 1
    return blocks


DECL = re.compile(r"(?:^|[\s*&>])([A-Za-z_]\w*)\s*\(")


def declared_names(clean, blocks):
    """Functions declared (no body) at namespace scope: {(qualified, name)}."""
    # namespace path for each position: the namespace blocks
    spans = [(o, c, name) for kind, name, hs, o, c, head, enc in blocks if kind == "namespace"]
    other = [(o, c) for kind, name, hs, o, c, head, enc in blocks if kind != "namespace"]
    found = set()
    for m in re.finditer(r"[^;{}]*;", clean):
        stmt = m.group(0)
        pos = m.start()
        if any(o < pos < c for o, c in other):
            continue
        s = re.sub(r"\s+", " ", stmt).strip()
        if s.startswith(("using", "typedef", "return", "friend", "static_assert", "template<", "#")) or "=" in s.split("(")[0]:
            continue
        if s.startswith("static "):
            continue
        d = re.match(r"^(?:\[\[[^\]]*\]\] )?(?:template ?<[^;]*?> )?(?:(?:inline|extern|constexpr|const|unsigned|signed|long|short|struct|class|typename|volatile)\s+)*[\w:<>,\s*&]+?[\s*&]([A-Za-z_]\w*) ?\(", s)
        if not d or d.group(1) in KEYWORDS:
            continue
        ns = [name for o, c, name in spans if o < pos < c and name]
        found.add(("::".join(ns + [d.group(1)]), d.group(1)))
    return found


def looks_like_system_name(name):
    if any(ch.isdigit() or ch == "_" for ch in name):
        return True
    if not VOWELS & set(name):
        return True
    if name[0] not in VOWELS and name[1] not in VOWELS:
        onset = re.match(r"[^aeiouy]+", name).group(0)
        return onset not in ONSETS
    return False


def read_sources(src):
    files = []
    for root, dirs, names in os.walk(src):
        dirs.sort()
        for f in sorted(names):
            if f.endswith(EXTS):
                files.append(pathlib.Path(root) / f)
    return files


def build_map(src=SRC):
    """The modules, routines, module tables and names in comments of the sources under src."""
    modules = collections.defaultdict(lambda: {"headers": set(), "sources": set()})
    # "bodies": (file, first line, last line) of each definition's braces, which
    # the map does not show (the coverage report reads lines by them)
    routines = collections.defaultdict(lambda: {"defined": set(), "declared": set(), "bodies": set()})
    comment_names = []  # (name, file, function or None)
    tables = collections.defaultdict(set)  # module struct: {(namespace, header)}
    scanned = []
    for path in read_sources(src):
        clean, comments = blank_comments_and_strings(path.read_text(errors="replace"))
        scanned.append((path.relative_to(src).as_posix(), clean, comments, scan(clean)))
    # a function "x::f" defined outside its class is a member when x is a class anywhere
    classes = {nm for _, _, _, blocks in scanned for kind, nm, *_ in blocks if kind == "class"}
    for rel, clean, comments, blocks in scanned:
        functions = []  # (open, close, qualified)
        for kind, name, hs, o, c, head, enc in blocks:
            if name and name.isupper():
                continue  # made by a macro
            if kind == "namespace" and name:
                full = "::".join([nm for k, nm in enc if k == "namespace" and nm] + [name])
                modules[full]["headers" if rel.endswith(".h") else "sources"].add(rel)
            if kind != "function" or any(k != "namespace" for k, nm in enc):
                continue
            ns = [nm for k, nm in enc if k == "namespace" and nm]
            qual = "::".join(ns + [name])
            functions.append((hs, o, c, qual))
            if is_internal(clean, blocks, o, head):
                continue
            if "::" in name and class_member(name, classes):
                continue
            routines[qual]["defined"].add(rel)
            routines[qual]["bodies"].add((rel, clean.count("\n", 0, o) + 1, clean.count("\n", 0, c) + 1))
        for qual, name in declared_names(clean, blocks):
            if qual in routines or rel.endswith(".h"):
                routines[qual]["declared"].add(rel)
        code_start = re.search(r"\S", clean)
        code_start = code_start.start() if code_start else len(clean)
        for m in ACCESSOR.finditer(clean):
            pos = m.start()
            ns = [nm for kind, nm, hs, o, c, head, enc in blocks if kind == "namespace" and nm and o < pos < c]
            tables[m.group(1).split("::")[-1]].add(("::".join(ns), rel))
        for pos, body in comments:
            for n in names_in_comment(body, pos == 0):
                if not looks_like_system_name(n):
                    continue
                owner = None
                inside = [q for hs, o, c, q in functions if o < pos < c]
                if inside:
                    owner = inside[-1]
                elif pos > code_start:
                    below = [q for hs, o, c, q in functions if hs <= pos < o]
                    nxt = DECL.search(clean, pos + len(body))
                    if below:
                        owner = below[0]
                    elif nxt and clean.count("\n", pos, nxt.start()) <= 2 and nxt.group(1) not in KEYWORDS:
                        owner = nxt.group(1)
                    else:
                        scopes = [(o, nm) for kind, nm, hs, o, c, head, enc in blocks
                                  if kind in ("namespace", "class") and nm and o < pos < c]
                        owner = max(scopes)[1] if scopes else None
                comment_names.append((n, rel, owner))
    # keep declared-only entries out: a routine is a function with a body
    routines = {q: v for q, v in routines.items() if v["defined"]}
    return modules, routines, tables, comment_names


TAG = re.compile(r"\b(\w*tag\w*)\s*=\s*\"([A-Z][A-Z0-9_]*)\"")


def tags_of_no_routine(src, known):
    """{tag: {(file, the functions that use its constant)}} for each constant of
    a tag ("tag = \"QGFCLS\"") whose name, in lower case, is not in known."""
    found = collections.defaultdict(set)
    for path in read_sources(src):
        text = path.read_text(errors="replace")
        clean, _ = blank_comments_and_strings(text)
        blocks = scan(clean)
        for m in TAG.finditer(text):
            if clean[m.start():m.end(1)] != m.group(1) or m.group(2).lower() in known:
                continue  # in a comment, or a name mapped above
            constant = re.compile(r"\b%s\b" % re.escape(m.group(1)))
            users = sorted({"::".join([nm for k, nm in enc if k == "namespace" and nm] + [name])
                            for kind, name, hs, o, c, head, enc in blocks
                            if kind == "function" and not any(k == "function" for k, _ in enc)
                            and constant.search(clean, o, c)})
            found[m.group(2)].add((path.relative_to(src).as_posix(), tuple(users)))
    return found


def printed_names(src=SRC):
    """The words that the sources under src hold as a whole string literal in
    upper case ("QGWRTBL"): the tags under which the routines' messages, traces
    and timing lines print their names."""
    found = set()
    for path in read_sources(src):
        text = path.read_text(errors="replace")
        clean, _ = blank_comments_and_strings(text)
        for m in re.finditer(r'"( +)"', clean):
            word = text[m.start(1):m.end(1)]
            if re.fullmatch(r"[A-Z][A-Z0-9_]*", word) and any(ch.isalpha() for ch in word):
                found.add(word)
    return found


def printed(name, names):
    """The name as the messages print it, when the sources print it so ("-" otherwise)."""
    up = name.split("::")[-1].upper()
    return f"`{up}`" if names and up in names and up != name.split("::")[-1] else "-"


ACCESSOR = re.compile(r"^\s*([\w:]+)\s*&\s*vars\(\)\s*;", re.M)
NAME = r"[a-z][a-z0-9_]{2,31}"


def names_in_comment(body, opening):
    """Names a comment gives: "(name)" or "(name, name)", "COMMON name / name",
    "module name", "modules name, name and name", and at the head of a file's
    opening paragraph "Block name:" or "name:"."""
    found = []
    for group in re.findall(r"\((%s(?:, %s)*)\)" % (NAME, NAME), body):
        found += group.split(", ")
    for kw in re.findall(r"\b(?:COMMON|modules?) ((?:%s)(?:(?: / |, | and )%s)*)" % (NAME, NAME), body):
        found += re.split(r" / |, | and ", kw)
    if opening:
        m = re.match(r"//\s*(?:Block |Module |COMMON )?(%s):" % NAME, body)
        if m:
            found.append(m.group(1))
    return found


def is_internal(clean, blocks, o, head):
    """A function in an anonymous namespace, or a static one."""
    for kind, name, hs, bo, bc, bhead, enc in blocks:
        if kind == "namespace" and name is None and bo < o < bc and not re.search(r'extern', bhead):
            return True
    return bool(re.match(r"\s*(template\s*<[^{]*>\s*)?(\[\[[^\]]*\]\]\s*)?(inline\s+)?static\b", head))


def class_member(name, classes):
    owner, leaf = name.split("::")[-2:]
    return owner in classes or leaf.startswith("~") or owner == leaf


WORD = re.compile(r"[A-Za-z_]\w*")
USERS = ("tests", "fuzz", "bench")


def word_counts(paths):
    """How often each word stands in the code of the files."""
    counts = collections.Counter()
    for path in paths:
        clean, _ = blank_comments_and_strings(path.read_text(errors="replace"))
        counts.update(WORD.findall(re.sub(r"^\s*#.*$", "", clean, flags=re.M)))
    return counts


def uses(src, routines, users=None):
    """For each routine's own name: "program", "tests" or "nowhere" (see above)."""
    if users is None:
        users = [src.parent / u for u in USERS]
    files = read_sources(src)
    in_src = word_counts(files)
    in_users = word_counts([p for u in users if u.is_dir() for p in read_sources(u)])
    sites = collections.Counter()  # definitions and declarations of any function of the name
    for path in files:
        clean, _ = blank_comments_and_strings(path.read_text(errors="replace"))
        blocks = scan(clean)
        sites.update(name.split("::")[-1] for kind, name, *_ in blocks if kind == "function" and name)
        sites.update(name for qual, name in declared_names(clean, blocks))
    marks = {}
    for qual in routines:
        name = qual.split("::")[-1]
        marks[name] = ("program" if in_src[name] > sites[name] else
                       "tests" if in_users[name] > 0 else "nowhere")
    return marks


def coverage_marks(coverage):
    """Each routine's state in a coverage file's contents (None: no file)."""
    if coverage is None:
        return {}
    return {qual: state for state in COVERAGE_STATES for qual in coverage[state]}


def coverage_lines(coverage, routines, marks):
    if coverage is None:
        return ["\"run by\": no coverage measurement is at hand (docs/coverage-routines.json)."]
    m = coverage["measured"]
    tally = collections.Counter(marks.get(q, NOT_MEASURED) for q in routines)
    gone = sum(1 for q in marks if q not in routines)
    return ["\"run by\": the tests that run the function, as the coverage build measured",
            f"them on {m['date']} on the sources of commit {m['commit']}",
            "(docs/coverage-routines.json; docs/tests.md, \"Coverage\"): a whole-program",
            "check; only the unit tests and the other checks of the suite; no test; no",
            "object code (a constexpr function evaluated while compiling, an inline one",
            "that no object calls); or not measured (newer than the measurement). Of the",
            f"{len(routines)} functions, {tally[COVERAGE_STATES[0]]} are run by whole-program checks, "
            f"{tally[COVERAGE_STATES[1]]} by unit tests only,",
            f"{tally[COVERAGE_STATES[2]]} by no test and {tally[COVERAGE_STATES[3]]} have no object code; "
            f"{tally[NOT_MEASURED]} are not measured, and {gone}",
            "functions measured are no longer in the sources."]


def known_names(modules, routines, tables, comment_names):
    """The names the map's first sections carry (routines, modules, tables, names in comments)."""
    return ({q.split("::")[-1] for q in routines} | {m.split("::")[-1] for m in modules} | set(tables)
            | {n for n, _, _ in comment_names})


def render(modules, routines, tables, comment_names, used, coverage=None, printed_as=None, tags=None):
    marks = coverage_marks(coverage)
    by_name = collections.defaultdict(list)
    for qual, v in routines.items():
        by_name[qual.split("::")[-1]].append((qual, v))
    module_leaf = {m.split("::")[-1] for m in modules}
    lines = [
        "# Where each name lives",
        "",
        "Generated from the sources by `scripts/gen_name_map.py`; do not edit by hand",
        "(`python3 scripts/gen_name_map.py` rewrites it, and the test `name_map.current`",
        "fails when it no longer matches the sources). A name of a module, a routine or",
        "a table in a message, a trace or a comment leads here to the code: modules are",
        "namespaces, routines are functions, and a routine named only in a comment",
        "(\"(qgssim)\") leads to the function that carries it out. The messages, traces and",
        "timing lines print a routine's or a module's name in upper case (\"QGWRTBL\" for",
        "`qgwrtbl`): the column \"printed\" gives that form where the sources print it.",
        "",
        f"## Modules ({len(modules)})",
        "",
        "| module | printed | headers | sources |",
        "|---|---|---|---|",
    ]
    for m in sorted(modules):
        v = modules[m]
        lines.append(f"| `{m}` | {printed(m, printed_as)} | {', '.join(sorted(v['headers'])) or '-'} "
                     f"| {', '.join(sorted(v['sources'])) or '-'} |")
    tally = collections.Counter(used[name] for name in by_name)
    lines += ["", f"## Routines ({len(by_name)})", "",
              "\"used\": where the routine's name is used in the code: by the program",
              "(the sources under src/), by the tests, fuzz targets or benchmarks only, or",
              f"nowhere. Of the {len(by_name)} names, {tally['program']} are used by the program,",
              f"{tally['tests']} by the tests only and {tally['nowhere']} nowhere.", ""]
    lines += coverage_lines(coverage, routines, marks)
    lines += ["", "| name | printed | function | defined in | declared in | used | run by |",
              "|---|---|---|---|---|---|---|"]
    for name in sorted(by_name):
        for qual, v in sorted(by_name[name]):
            decl = sorted(v["declared"] - v["defined"])
            lines.append(f"| `{name}` | {printed(name, printed_as)} | `{qual}` | {', '.join(sorted(v['defined']))} "
                         f"| {', '.join(decl) or '-'} "
                         f"| {used[name]} | {marks.get(qual, NOT_MEASURED) if coverage else '-'} |")
    lines += ["", f"## Module tables ({len(tables)})", "",
              "The struct that holds each module's data, reached through its `vars()`.", "",
              "| table | accessor | header |", "|---|---|---|"]
    for s in sorted(tables):
        for ns, rel in sorted(tables[s]):
            lines.append(f"| `{s}` | `{ns}::vars()` | {rel} |")
    known = set(by_name) | module_leaf | set(tables)
    named = collections.defaultdict(set)
    for n, rel, owner in comment_names:
        if n not in known:
            named[n].add((rel, owner or ""))
    lines += ["", f"## Names in comments ({len(named)})", "",
              "Names that the code's comments give to the work of a function or a file,",
              "where no module or routine of that name exists.", "",
              "| name | printed | file | function |", "|---|---|---|---|"]
    for n in sorted(named):
        for rel, owner in sorted(named[n]):
            lines.append(f"| `{n}` | {printed(n, printed_as)} | {rel} "
                         f"| {('`' + owner + '`') if owner else '(the whole file)'} |")
    if tags is not None:
        lines += ["", f"## Tags of no routine ({len(tags)})", "",
                  "Names that the messages print (\"(E-...)\" stops, traces) for work that no",
                  "module, routine or name in a comment above carries: the file whose constant",
                  "holds the name, and the functions that use that constant.", "",
                  "| printed | file | functions |", "|---|---|---|"]
        for t in sorted(tags):
            for rel, users in sorted(tags[t]):
                lines.append(f"| `{t}` | {rel} | {', '.join('`' + u + '`' for u in users) or '-'} |")
    return "\n".join(lines) + "\n"


def main():
    modules, routines, tables, comment_names = build_map()
    coverage = json.loads(COVERAGE.read_text()) if COVERAGE.exists() else None
    tags = tags_of_no_routine(SRC, known_names(modules, routines, tables, comment_names))
    text = render(modules, routines, tables, comment_names, uses(SRC, routines), coverage, printed_names(SRC), tags)
    if "--check" in sys.argv[1:]:
        old = OUT.read_text() if OUT.exists() else ""
        if old != text:
            sys.exit("gen_name_map: docs/name-map.md does not match the sources and "
                     "docs/coverage-routines.json; refresh it with: python3 scripts/gen_name_map.py")
        print("gen_name_map: docs/name-map.md is current")
        return
    OUT.write_text(text)
    print(f"gen_name_map: wrote {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
