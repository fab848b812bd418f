#!/usr/bin/env python3
"""The layering rule of the source tree, checked.

A group is a folder directly under src/. The README's layout section lists the
groups bottom-up ("- `name`: ..."); a file may include the headers of its own
group and of the groups listed before it, never one listed after it, so the
includes between groups form no cycle.

Inside the group `model` the parts of a pass form one flat layer: the program's
parts (model/pass_parts.cpp) hand each call of a pass to a part, and a part is
a file (x.h, x.cpp) whose header pass_parts.cpp includes, but for the pass's
common files (model/pass_*.h other than pass_parts.h), which hold what the parts
share, and the headers that pass_parts.h is built on (the run context and the
loops' types). A part includes no other part; a common file includes no part;
neither includes pass_parts.h.

Calls make no circle across groups either. A file calls another when it calls
a function (namespace scope, external linkage, not a class member) whose body
is in the other file and whose declaration it can see: in a header it
includes, directly or not, or in a declaration of its own (an `extern` one
inside a function among them). A call through a hook table's entry is not a
call of the file that fills it: that is the one way up. The files that call
each other round a loop (a strongly connected component of those calls) must
all lie in one group, and no such loop may pass through the stop's files
(STOP_FILES: its entries, which every group calls, and what they reach),
which must call back into none. Inside one group a circle of calls stands
only when ALLOWED_CIRCLES lists it with what ties it (a header and its own
source count as one file there), and a listed circle that no longer stands
is reported too, so the list only shrinks.

Each group declares its face: the headers that other groups may include,
listed in src/<group>/face.txt (one include path a line, "#" lines are notes).
An include of one of its headers from another group that the face does not
list breaks the rule, and so does a line of a face that names no header of
its group; a group of the README's list without a face file is reported too.

The paths and names that docs/design.md gives in backquotes must exist, and
a name `a::b` must be declared in the namespace, class or group a (see
doc_problems).

The error-handling contexts are named by their values, and the rules that
decide which stops they take match no status text but through a routine of
their own (see context_problems).

Prints every include that breaks a rule (or a group the list lacks), every
circle of calls that breaks one, and exits 1 when there is one.

Usage: python3 tests/layering/layers.py [--root DIR] [--circles]   (DIR: the
checkout, default the one this file lies in; --circles also lists every circle
of calls, those inside one group too)
"""
import argparse
import collections
import os
import pathlib
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import gen_name_map  # noqa: E402  (its reader of declarations and definitions)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')
LISTED = re.compile(r"^- `([a-z_0-9]+)`:")


def group_order(readme_text):
    """The groups of the README's layout section, bottom-up."""
    order, inside = [], False
    for line in readme_text.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## Layout"
            continue
        m = LISTED.match(line) if inside else None
        if m:
            order.append(m.group(1))
    return order


def includes_between_groups(src):
    """(file, group, included group) for every include of another group's header."""
    groups = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    found = []
    for group in sorted(groups):
        for top, _, files in os.walk(os.path.join(src, group)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(top, name)
                with open(path, errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1) in groups and m.group(1) != group:
                            found.append((os.path.relpath(path, src), group, m.group(1)))
    return groups, found


def problems(root):
    with open(os.path.join(root, "README.md")) as f:
        order = group_order(f.read())
    groups, edges = includes_between_groups(os.path.join(root, "src"))
    rank = {g: i for i, g in enumerate(order)}
    out = ["group %s is not in the README's list of groups" % g for g in sorted(groups - set(rank))]
    for path, g, h in edges:
        if g in rank and h in rank and rank[h] > rank[g]:
            out.append("%s: %s includes %s, which the README lists above it" % (path, g, h))
    return out


FACE_FILE = "face.txt"
HEADER_INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^"/]+)/[^"]+)"')


def face(src, group):
    """The headers (include paths) that the group's face file lists, or None without one."""
    path = os.path.join(src, group, FACE_FILE)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.lstrip().startswith("#")]


def face_problems(root):
    """The includes of a group's header from another group that its face lacks, and faces that are wrong."""
    src = os.path.join(root, "src")
    with open(os.path.join(root, "README.md")) as f:
        order = group_order(f.read())
    groups = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    faces, out = {}, []
    for g in groups:
        listed = face(src, g)
        if listed is None:
            if g in order:
                out.append("group %s declares no face (src/%s/%s)" % (g, g, FACE_FILE))
            continue
        faces[g] = set(listed)
        for h in listed:
            if h.split("/", 1)[0] != g or not h.endswith(".h") or not os.path.isfile(os.path.join(src, h)):
                out.append("src/%s/%s: %s is not a header of %s" % (g, FACE_FILE, h, g))
    for g in groups:
        for top, _, files in os.walk(os.path.join(src, g)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(top, name)
                with open(path, errors="replace") as f:
                    for line in f:
                        m = HEADER_INCLUDE.match(line)
                        if not m or m.group(2) == g or m.group(2) not in faces or m.group(1) in faces[m.group(2)]:
                            continue
                        out.append("%s: includes %s, which is not in the face of %s (src/%s/%s)" % (
                            os.path.relpath(path, src).replace(os.sep, "/"), m.group(1), m.group(2), m.group(2),
                            FACE_FILE))
    return sorted(out)


MODEL_INCLUDE = re.compile(r'^\s*#\s*include\s+"model/([a-z_0-9]+)\.h"')
PROGRAM_PARTS = "pass_parts"


def model_includes(path):
    """The stems of the model headers (model/x.h) that a file includes."""
    if not os.path.exists(path):
        return []
    with open(path, errors="replace") as f:
        return [m.group(1) for m in map(MODEL_INCLUDE.match, f) if m]


def pass_layers(model_dir):
    """(parts, common): the stems of the parts of a pass and of its common files."""
    stems = {n.rsplit(".", 1)[0] for n in os.listdir(model_dir) if n.endswith((".h", ".cpp"))}
    common = {s for s in stems if s.startswith("pass_") and s != PROGRAM_PARTS}
    base = set(model_includes(os.path.join(model_dir, PROGRAM_PARTS + ".h")))
    called = set(model_includes(os.path.join(model_dir, PROGRAM_PARTS + ".cpp")))
    parts = called - common - base - {PROGRAM_PARTS}
    return parts, common


def part_problems(root):
    """The includes that break the flat layer of the parts of a pass."""
    model_dir = os.path.join(root, "src", "model")
    if not os.path.isdir(model_dir):
        return []
    parts, common = pass_layers(model_dir)
    out = []
    for name in sorted(os.listdir(model_dir)):
        stem, _, ext = name.rpartition(".")
        if ext not in ("h", "cpp") or (stem not in parts and stem not in common):
            continue
        for inc in model_includes(os.path.join(model_dir, name)):
            where = "model/%s: %s" % (name, "a part of a pass" if stem in parts else "a common file of the pass")
            if inc in parts and inc != stem:
                out.append("%s includes the part model/%s.h" % (where, inc))
            elif inc == PROGRAM_PARTS:
                out.append("%s includes the program's parts, model/%s.h" % (where, inc))
    return out


# The stop's files: its entries and ends (termination, stop), the run record
# and the stopping setting they use (krrun_stop), its class reports
# (io_reports), the run settings (krrun, krrun_recovery) and the steps that
# print and report, which the entries reach through the base hook table
# (startup/fatal_stop). No circle of calls may pass through one of them.
STOP_FILES = ("base/termination.cpp", "base/termination.h", "base/stop.cpp", "base/stop.h",
              "base/krrun_stop.cpp", "base/io_reports.cpp", "base/io_reports.h", "base/krrun.cpp",
              "base/krrun.h", "base/krrun_recovery.cpp", "startup/fatal_stop.cpp", "startup/fatal_stop.h")

QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CALL = re.compile(r"((?:[A-Za-z_]\w*\s*::\s*)*)([A-Za-z_]\w*)\s*(?:<[\w:,\s*&]*>\s*)?\(")
# Words after which a name and "(" are a call, not a declaration.
CALL_AFTER = {"return", "co_return", "throw", "else", "case", "do", "co_await", "co_yield", "and", "or", "not"}
LOCAL_EXTERN = re.compile(r"\bextern\s+(?!\")[^;{}()]*?\b([A-Za-z_]\w*)\s*\(")


def _is_call(clean, start):
    """Whether the name at start (after its qualifiers) is called, not declared or a member."""
    j = start - 1
    while j >= 0 and clean[j] in " \t\n":
        j -= 1
    if j < 0:
        return False
    c = clean[j]
    if c == "." or (c == ">" and j > 0 and clean[j - 1] == "-"):
        return False  # a member, or an entry of a hook table
    if c.isalnum() or c == "_":
        k = j
        while k >= 0 and (clean[k].isalnum() or clean[k] == "_"):
            k -= 1
        return clean[k + 1:j + 1] in CALL_AFTER
    if c in "*&>":  # "int* f(", "std::string& f(", "vector<int> f(": a declaration
        k = j - 1
        while k >= 0 and clean[k] in " \t\n*&":
            k -= 1
        return not (k >= 0 and (clean[k].isalnum() or clean[k] in "_>")) or clean[j - 1:j + 1] in ("&&", ">>")
    return True


def read_tree(src):
    """{file: (clean text, blocks, files it includes)} for the sources under src (paths relative to it)."""
    out = {}
    for path in gen_name_map.read_sources(src):
        text = path.read_text(errors="replace")
        clean, _ = gen_name_map.blank_comments_and_strings(text)
        out[path.relative_to(src).as_posix()] = (clean, gen_name_map.scan(clean), QUOTED_INCLUDE.findall(text))
    return out


def file_calls(root):
    """{file: {file it calls}} over the sources under root/src."""
    src = pathlib.Path(root) / "src"
    tree = read_tree(src)
    classes = {nm for _, blocks, _ in tree.values() for kind, nm, *_ in blocks if kind == "class"}
    defined = collections.defaultdict(set)   # leaf name: {(qualified, file)}
    local = collections.defaultdict(set)     # file: leaf names of every function it defines
    declared = collections.defaultdict(set)  # qualified or leaf name: {file that declares it}
    for rel, (clean, blocks, _) in tree.items():
        for kind, name, hs, o, c, head, enc in blocks:
            if kind != "function" or any(k != "namespace" for k, nm in enc) or (name and name.isupper()):
                continue
            qual = "::".join([nm for k, nm in enc if k == "namespace" and nm] + [name])
            leaf = qual.split("::")[-1]
            local[rel].add(leaf)
            if gen_name_map.is_internal(clean, blocks, o, head) or ("::" in name and gen_name_map.class_member(name, classes)):
                continue
            defined[leaf].add((qual, rel))
            declared[qual].add(rel)
        for qual, leaf in gen_name_map.declared_names(clean, blocks):
            declared[qual].add(rel)
        for m in LOCAL_EXTERN.finditer(clean):
            declared[m.group(1)].add(rel)
    includes = {rel: {i for i in inc if i in tree} for rel, (_, _, inc) in tree.items()}
    seen = {}

    def visible(rel):
        if rel not in seen:
            out, todo = {rel}, [rel]
            while todo:
                for i in includes[todo.pop()]:
                    if i not in out:
                        out.add(i)
                        todo.append(i)
            seen[rel] = out
        return seen[rel]

    calls = {}
    for rel, (clean, _, _) in tree.items():
        vis, out = visible(rel), set()
        for m in CALL.finditer(clean):
            leaf = m.group(2)
            if leaf not in defined or leaf in local[rel] or not _is_call(clean, m.start()):
                continue
            qualifier = re.sub(r"\s+", "", m.group(1))
            # "::name(" with nothing before the "::" calls a function of the
            # global namespace (a system call such as ::open), not one of a
            # namespace of the project's.
            j = m.start(2) - 1
            while j >= 0 and clean[j] in " \t\n":
                j -= 1
            global_scope = not qualifier and j >= 1 and clean[j - 1:j + 1] == "::" and not (
                j >= 2 and (clean[j - 2].isalnum() or clean[j - 2] in "_>"))
            for qual, where in defined[leaf]:
                if where == rel or (qualifier and not ("::" + qual).endswith("::" + qualifier + leaf)):
                    continue
                if global_scope and "::" in qual:
                    continue
                if (declared[qual] | declared[leaf]) & vis:
                    out.add(where)
        calls[rel] = out
    return calls


def circles(calls):
    """The strongly connected components of more than one file, each sorted (Tarjan, iterative)."""
    index, low, on, stack, out = {}, {}, set(), [], []
    for start in sorted(calls):
        if start in index:
            continue
        work = [(start, iter(sorted(calls[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on.add(start)
        while work:
            v, it = work[-1]
            w = next(it, None)
            if w is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[v])
                if low[v] == index[v]:
                    comp = []
                    while True:
                        x = stack.pop()
                        on.discard(x)
                        comp.append(x)
                        if x == v:
                            break
                    if len(comp) > 1:
                        out.append(sorted(comp))
            elif w not in index:
                index[w] = low[w] = len(index)
                stack.append(w)
                on.add(w)
                work.append((w, iter(sorted(calls.get(w, ())))))
            elif w in on:
                low[v] = min(low[v], index[w])
    return sorted(out)


def circle_problems(root):
    """The circles of calls that span two groups or pass through the stop."""
    out = []
    for comp in circles(file_calls(root)):
        groups = sorted({f.split("/", 1)[0] for f in comp})
        stop = [f for f in comp if f in STOP_FILES]
        if len(groups) < 2 and not stop:
            continue
        why = "across the groups %s" % ", ".join(groups) if len(groups) > 1 else "through the stop (%s)" % ", ".join(stop)
        out.append("a circle of calls %s: %s" % (why, " ".join(comp)))
    return out


# The circles of calls inside one group that stand today, each with what
# ties it (file -> file: the routines it calls there). A header and its
# source (x.h, x.cpp) count as one file: a header's inline routine that calls
# its own source makes no circle. A circle inside a group that the list
# lacks is a problem, and so is a listed one that no longer stands, so that
# the list only shrinks: break a circle, and take it off.
ALLOWED_CIRCLES = {}


def one_file_each(calls):
    """The calls with each header x.h that has a source x.cpp taken as that source."""
    same = {f: f[:-2] + ".cpp" for f in calls if f.endswith(".h") and f[:-2] + ".cpp" in calls}
    out = collections.defaultdict(set)
    for f, called in calls.items():
        out[same.get(f, f)].update(same.get(g, g) for g in called)
    for f in list(out):
        out[f].discard(f)
    return dict(out)


def group_circle_problems(root, allowed=None):
    """The circles of calls inside one group that the list of allowed circles lacks, and listed ones gone."""
    allowed = ALLOWED_CIRCLES if allowed is None else allowed
    out, seen = [], set()
    for comp in circles(one_file_each(file_calls(root))):
        groups = {f.split("/", 1)[0] for f in comp}
        if len(groups) > 1 or any(f in STOP_FILES for f in comp):
            continue  # circle_problems reports it
        seen.add(tuple(comp))
        if tuple(comp) not in allowed:
            out.append("a circle of calls inside the group %s, not among the allowed circles: %s"
                       % (groups.pop(), " ".join(comp)))
    for comp in sorted(set(allowed) - seen):
        out.append("an allowed circle of calls stands no more (take it off the list): %s" % " ".join(comp))
    return out


# The error-handling contexts are values of termination_types::context; the
# table of contexts (CONTEXT_TABLE: a row of each, its name and its rule)
# alone spells their names in the list, and no other source names a context
# by its text. Which stops a context takes is decided by its rule, in the
# table, and by the fatal stop's visit of the open contexts (CONTEXT_RULES:
# the functions, and None for the table's own rows): none of them matches a
# text against a literal itself; a rule that looks at the stop's status text
# does so through a routine of its own, named and tested
# (termination_types::names_the_lhs).
CONTEXT_TABLE = "base/termination_types.cpp"
CONTEXT_RULES = {"base/termination_types.cpp": (None, "takes", "row_of"), "startup/fatal_stop.cpp": ("error_stop_steps",)}
CONTEXT_NAME = re.compile(r'\{\s*context::\w+\s*,\s*"([^"\n]+)"')
LITERAL = r'"[^"\n]*"'
TEXT_MATCH = re.compile(r"\b(?:find|rfind|find_first_of|find_last_of|starts_with|ends_with|contains|compare|search|"
                        r"strstr|strncmp|strcmp|regex_search|regex_match)\s*\([^;{}]*?%s|%s\s*[=!]=|[=!]=\s*%s"
                        % (LITERAL, LITERAL, LITERAL))


def context_problems(root):
    """A context named by its text outside the table, and a rule that matches a text itself."""
    src = pathlib.Path(root) / "src"
    table = src / CONTEXT_TABLE
    if not table.is_file():
        return []
    names = set(CONTEXT_NAME.findall(table.read_text(errors="replace")))
    out = []
    for path in gen_name_map.read_sources(src):
        rel = path.relative_to(src).as_posix()
        text = path.read_text(errors="replace")
        clean, _ = gen_name_map.blank_comments_and_strings(text)
        if rel != CONTEXT_TABLE:
            for m in re.finditer(LITERAL, clean):
                if text[m.start() + 1:m.end() - 1] in names:
                    out.append("%s:%d: names the context \"%s\" by its text, not by termination_types::context" % (
                        rel, clean.count("\n", 0, m.start()) + 1, text[m.start() + 1:m.end() - 1]))
        rules = CONTEXT_RULES.get(rel)
        if not rules:
            continue
        functions = [(o, c, name.split("::")[-1]) for kind, name, hs, o, c, head, enc in gen_name_map.scan(clean)
                     if kind == "function" and all(k == "namespace" for k, _ in enc)]
        for m in TEXT_MATCH.finditer(clean):
            owner = next((name for o, c, name in functions if o < m.start() < c), None)
            if owner in rules:
                out.append("%s:%d: %s matches a literal text (a context by its name, a stop by its status text), "
                           "not a context's value or its named rule" % (
                               rel, clean.count("\n", 0, m.start()) + 1, owner or "the table of contexts"))
    return out


# Each routine that stops names its status texts in its header: every "E-"
# text spelt in the body of a function that a source defines (namespace
# scope, external linkage, not a class member) stands in the text of the
# header that declares it (its own x.h of x.cpp first, else the first header
# that declares it, by path), where its callers read which stops they can
# meet and what a context that gives one back leaves; a text built at run
# time is matched by its literal start. A routine that no header declares
# (one reached through a hook table only) is not asked.
STATUS_LITERAL = re.compile(r'"(E-(?:[^"\\\n]|\\.)*)"')


def status_text_problems(root):
    """The status texts that a routine's body spells and the header declaring it does not."""
    src = pathlib.Path(root) / "src"
    tree = {}
    for path in gen_name_map.read_sources(src):
        text = path.read_text(errors="replace")
        clean, _ = gen_name_map.blank_comments_and_strings(text)
        tree[path.relative_to(src).as_posix()] = (text, clean, gen_name_map.scan(clean))
    classes = {nm for _, _, blocks in tree.values() for kind, nm, *_ in blocks if kind == "class"}
    headers = collections.defaultdict(set)
    for rel, (_, clean, blocks) in tree.items():
        if rel.endswith(".h"):
            for qual, _ in gen_name_map.declared_names(clean, blocks):
                headers[qual].add(rel)
    out = []
    for rel, (text, clean, blocks) in sorted(tree.items()):
        if not rel.endswith(".cpp"):
            continue
        for kind, name, hs, o, c, head, enc in blocks:
            if kind != "function" or any(k != "namespace" for k, _ in enc) or not name:
                continue
            if gen_name_map.is_internal(clean, blocks, o, head) or (
                    "::" in name and gen_name_map.class_member(name, classes)):
                continue
            literals = sorted({m.group(1).strip() for m in STATUS_LITERAL.finditer(text, o, c)})
            qual = "::".join([nm for k, nm in enc if k == "namespace" and nm] + [name])
            declaring = sorted(headers.get(qual, ()), key=lambda h: (h != rel[:-4] + ".h", h))
            if not literals or not declaring:
                continue
            said = tree[declaring[0]][0]
            for lit in literals:
                if lit not in said and lit.rstrip(". :") not in said:
                    out.append("%s: %s stops with \"%s\" (%s), which its header does not name" % (
                        declaring[0], qual, lit, rel))
    return out


# The paths and names that docs/design.md writes in backquotes (its route
# through the code names a file and a routine at every stage): a path must
# lead to a file of the checkout (of src/ when it begins with a group; a stem
# to its .h or .cpp; "*" and "<...>" match any name), a name (a word, or
# words joined by "::") must be spelt in the sources, the tests or the build,
# and a name `a::b` must be declared where it says: b in the namespace a (a
# namespace whose path ends with a), in the class a, or, for a name of two
# words, in a source of the group a (src/a/). Declared means named at
# namespace or class level (a declaration, a definition's head, a member, an
# enumerator), not inside a function's body; `std::` names are the library's.
DOC_TOKEN = re.compile(r"`([^`\s]+)`")
QUALIFIED = re.compile(r"[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*(?:\(\))?")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
SPELLING_FILES = (".h", ".cpp", ".py", ".sh", ".txt", ".cmake")


def declarations(root, leaves):
    """{leaf: {("namespace", path), ("class", name), ("group", group)}}: where each leaf is declared in the
    sources under root/src (a group's) and the tests' and benchmarks' (no group's)."""
    found = collections.defaultdict(set)
    if not leaves:
        return found
    word = re.compile(r"\b(%s)\b" % "|".join(sorted(map(re.escape, leaves))))
    src = pathlib.Path(root) / "src"
    paths = [p for top in ("src", "tests", "bench") for p in gen_name_map.read_sources(pathlib.Path(root) / top)]
    for path in paths:
        clean, _ = gen_name_map.blank_comments_and_strings(path.read_text(errors="replace"))
        blocks = gen_name_map.scan(clean)
        group = path.relative_to(src).parts[0] if src in path.parents else None
        for m in word.finditer(clean):
            pos = m.start()
            around = sorted((o, kind, name) for kind, name, hs, o, c, head, enc in blocks if o < pos < c)
            if any(kind not in ("namespace", "class") for _, kind, _ in around):
                continue  # in a function's body (or an initialiser's braces)
            before = clean[:pos].rstrip()
            qualifier = re.search(r"([A-Za-z_]\w*)\s*::$", before)
            if before.endswith((".", "->")) or (before.endswith("::") and not qualifier):
                continue
            leaf = m.group(1)
            path_ns = [name for _, kind, name in around if kind == "namespace" and name]
            path_ns = [p for name in path_ns for p in name.split("::")]
            if qualifier:  # a definition's head outside its scope: `void a::b(...)`
                found[leaf].add(("namespace", tuple(path_ns + [qualifier.group(1)])))
                found[leaf].add(("class", qualifier.group(1)))
                continue
            found[leaf].add(("namespace", tuple(path_ns)))
            classes = [name for _, kind, name in around if kind == "class"]
            if classes:
                found[leaf].add(("class", classes[-1]))
            if group:
                found[leaf].add(("group", group))
    return found


def declared_where_named(token, where, groups):
    """Whether the name a::...::b is declared in the scope it gives (where: declarations()[b])."""
    parts = token.split("::")
    scope, leaf = parts[:-1], parts[-1]
    for kind, place in where:
        if kind == "namespace" and len(place) >= len(scope) and list(place[len(place) - len(scope):]) == scope:
            return True
        if kind == "class" and place == scope[-1]:
            return True
        if kind == "group" and len(parts) == 2 and place == scope[0] and scope[0] in groups:
            return True
    return False


def doc_problems(root, doc="docs/design.md"):
    """The paths of the doc that lead nowhere and its names that no source spells or that lie elsewhere."""
    src = pathlib.Path(root) / "src"
    words = set()
    for top in ("src", "tests", "cmake", "scripts"):
        for path in (pathlib.Path(root) / top).rglob("*"):
            if path.suffix in SPELLING_FILES and path.is_file():
                words.update(IDENTIFIER.findall(path.read_text(errors="replace")))
    if os.path.exists(os.path.join(root, "CMakeLists.txt")):
        with open(os.path.join(root, "CMakeLists.txt")) as f:
            words.update(IDENTIFIER.findall(f.read()))
    with open(os.path.join(root, doc)) as f:
        text = f.read()
    tokens = sorted(set(DOC_TOKEN.findall(text)))
    scoped = [t.rstrip("()") for t in tokens if QUALIFIED.fullmatch(t) and "::" in t and not t.startswith("std::")]
    where = declarations(root, {t.split("::")[-1] for t in scoped})
    groups = {d.name for d in src.iterdir() if d.is_dir()} if src.is_dir() else set()
    out = []
    for token in tokens:
        if QUALIFIED.fullmatch(token):
            name = token.rstrip("()")
            missing = [w for w in name.split("::") if w not in words]
            if missing:
                out.append("%s: %s names %s, which no source spells" % (doc, token, ", ".join(missing)))
            elif name in scoped and not declared_where_named(name, where.get(name.split("::")[-1], ()), groups):
                out.append("%s: %s is declared in neither the namespace, the class nor the group %s" % (
                    doc, token, "::".join(name.split("::")[:-1])))
        elif "/" in token and not token.startswith(("-", "build/", "http")):
            path = token.rstrip(",.;:")
            pattern = re.sub(r"<[^>]*>", "*", path)
            found = any(list(pathlib.Path(base).glob(pattern)) if "*" in pattern else
                        any(os.path.exists(os.path.join(base, path + ext)) for ext in ("", ".h", ".cpp"))
                        for base in (root, src))
            if not found:
                out.append("%s: %s is no file of the checkout" % (doc, token))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    ap.add_argument("--circles", action="store_true")
    args = ap.parse_args()
    root = args.root
    if args.circles:
        for comp in circles(file_calls(root)):
            print("circle of %d files: %s" % (len(comp), " ".join(comp)))
    found = (problems(root) + face_problems(root) + part_problems(root) + circle_problems(root) + doc_problems(root)
             + group_circle_problems(root) + context_problems(root) + status_text_problems(root))
    for p in found:
        print(p)
    print("layering: %d problem(s)" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
