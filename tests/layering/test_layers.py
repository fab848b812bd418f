"""The layering check on the source tree, and on small trees that break it."""
import os
import tempfile
import unittest

import layers
import one_way_in

ROOT = os.environ.get("TROV_SOURCE_ROOT", os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))

README = """# x

## Layout

- `base`: the bottom.
- `mid`: above base.
- `top`: above mid.

## Other

- `stray`: not a group list.
"""


def tree(files, readme=README):
    d = tempfile.TemporaryDirectory()
    with open(os.path.join(d.name, "README.md"), "w") as f:
        f.write(readme)
    for path, text in files.items():
        full = os.path.join(d.name, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return d


class LayersTest(unittest.TestCase):
    def test_the_source_tree_follows_the_readme(self):
        self.assertEqual(layers.problems(ROOT), [])

    def test_the_parts_of_a_pass_are_one_flat_layer(self):
        self.assertEqual(layers.part_problems(ROOT), [])

    def test_the_list_is_the_layout_sections(self):
        self.assertEqual(layers.group_order(README), ["base", "mid", "top"])

    def test_includes_down_the_list_pass_and_one_up_or_a_missing_group_fails(self):
        good = {"base/a.h": "", "mid/b.cpp": '#include "base/a.h"\n#include "mid/c.h"\n#include <vector>\n',
                "mid/c.h": "", "top/d.cpp": '#include "mid/c.h"\n#include "base/a.h"\n'}
        with tree(good) as d:
            self.assertEqual(layers.problems(d), [])
        up = dict(good)
        up["base/e.cpp"] = '#include "top/f.h"\n'
        up["top/f.h"] = ""
        up["odd/g.h"] = '#include "base/a.h"\n'
        with tree(up) as d:
            found = layers.problems(d)
        self.assertEqual(len(found), 2, found)
        self.assertIn("group odd is not in the README's list of groups", found)
        self.assertTrue(any(p.startswith(os.path.join("base", "e.cpp") + ": base includes top") for p in found), found)


    def test_a_part_of_a_pass_includes_no_other_part(self):
        inc = lambda *stems: "".join('#include "model/%s.h"\n' % s for s in stems)
        good = {"model/pass_parts.h": inc("run_context"), "model/run_context.h": "",
                "model/pass_parts.cpp": inc("pass_parts", "a_part", "b_part", "pass_common"),
                "model/a_part.h": inc("run_context"), "model/a_part.cpp": inc("a_part", "pass_common", "run_context"),
                "model/b_part.h": "", "model/b_part.cpp": inc("b_part"),
                "model/pass_common.h": inc("run_context"), "model/pass_common.cpp": inc("pass_common"),
                "model/setup.cpp": inc("a_part", "pass_parts")}
        with tree(good) as d:
            self.assertEqual(layers.pass_layers(os.path.join(d, "src", "model")),
                             ({"a_part", "b_part"}, {"pass_common"}))
            self.assertEqual(layers.part_problems(d), [])
        bad = dict(good)
        bad["model/a_part.cpp"] += inc("b_part")
        bad["model/pass_common.cpp"] += inc("a_part")
        bad["model/b_part.h"] = inc("pass_parts")
        with tree(bad) as d:
            self.assertEqual(layers.part_problems(d), [
                "model/a_part.cpp: a part of a pass includes the part model/b_part.h",
                "model/b_part.h: a part of a pass includes the program's parts, model/pass_parts.h",
                "model/pass_common.cpp: a common file of the pass includes the part model/a_part.h"])

    def test_the_source_tree_has_no_circle_of_calls_across_groups_or_through_the_stop(self):
        self.assertEqual(layers.circle_problems(ROOT), [])

    # A stop, an output routine that stops, a hook table, a middle routine
    # that calls down and up through the table, and the top routine that fills it.
    CALLS = {
        "base/termination.h": "void error_stop(int code);\n",
        "base/termination.cpp": '#include "base/termination.h"\nvoid error_stop(int code) { (void)code; }\n',
        "base/out.h": "void out(int x);\n",
        "base/out.cpp": '#include "base/out.h"\n#include "base/termination.h"\n'
                        "void out(int x) { if (x < 0) error_stop(x); }\n",
        "base/hooks.h": "struct table { void (*up)(int) = nullptr; };\ntable& hooks();\n",
        "base/hooks.cpp": '#include "base/hooks.h"\ntable& hooks() { static table t; return t; }\n',
        "mid/a.h": "void a(int x);\nvoid b(int x);\n",
        "mid/a.cpp": '#include "mid/a.h"\n#include "base/out.h"\n#include "base/hooks.h"\n'
                     "struct printer { void t(int) {} };\n"
                     "void a(int x) {\n  out(x);\n  hooks().up(x);\n  printer p;\n  p.t(x);\n  if (x > 1) b(x - 1);\n}\n",
        "mid/b.cpp": '#include "mid/a.h"\nvoid b(int x) { a(x); }\n',
        "top/t.h": "void t(int x);\n",
        "top/t.cpp": '#include "top/t.h"\n#include "mid/a.h"\n#include "base/hooks.h"\n'
                     "void t(int x) { a(x); }\n"
                     "namespace {\nconst bool registered = [] { hooks().up = &t; return true; }();\n}\n",
    }

    def test_calls_up_through_a_hook_table_or_round_one_group_make_no_circle_that_counts(self):
        with tree(self.CALLS) as d:
            calls = layers.file_calls(d)
            self.assertEqual(calls["mid/a.cpp"], {"base/out.cpp", "base/hooks.cpp", "mid/b.cpp"})
            self.assertEqual(calls["top/t.cpp"], {"mid/a.cpp", "base/hooks.cpp"})
            self.assertEqual(layers.circles(calls), [["mid/a.cpp", "mid/b.cpp"]])
            self.assertEqual(layers.circle_problems(d), [])

    # A system call named as a function of the project's namespace: "::open("
    # calls the global one, not n::open.
    GLOBAL_CALL = {
        "mid/n.h": "namespace n {\nint open(int x);\n}\n",
        "mid/n.cpp": '#include "mid/n.h"\n#include "mid/m.h"\nnamespace n {\nint open(int x) { return m(x); }\n}\n',
        "mid/m.h": "int m(int x);\n",
        "mid/m.cpp": '#include "mid/m.h"\n#include "mid/n.h"\nint m(int x) { return ::open(x) + n::open(0) * 0; }\n',
        "mid/k.cpp": '#include "mid/m.h"\n#include "mid/n.h"\nint k(int x) {\n  ::open(x);\n  return m(x);\n}\n',
    }

    def test_a_call_of_the_global_namespace_is_not_a_call_of_a_namespace_function_of_that_name(self):
        with tree(self.GLOBAL_CALL) as d:
            calls = layers.file_calls(d)
            self.assertEqual(calls["mid/k.cpp"], {"mid/m.cpp"})
            self.assertEqual(calls["mid/m.cpp"], {"mid/n.cpp"})

    # The stop's printing in a higher group, reached through an entry of the
    # hook table: the stop calls the table, not the printing, and what the
    # printing calls may stop the run again.
    HOOKED_STOP = {
        "base/hooks.h": "struct table { void (*up)(int) = nullptr; void (*report)(int) = nullptr; };\n"
                        "table& hooks();\n",
        "base/termination.cpp": '#include "base/termination.h"\n#include "base/hooks.h"\n'
                                "void error_stop(int code) { if (hooks().report) hooks().report(code); }\n",
        "top/report.cpp": '#include "base/out.h"\n#include "base/hooks.h"\n'
                          "void report(int code) { out(-code); }\n"
                          "namespace {\nconst bool registered = [] { hooks().report = &report; return true; }();\n}\n",
    }

    def test_a_stop_that_reaches_its_printing_through_a_hook_table_makes_no_circle(self):
        with tree({**self.CALLS, **self.HOOKED_STOP}) as d:
            calls = layers.file_calls(d)
            self.assertEqual(calls["base/termination.cpp"], {"base/hooks.cpp"})
            self.assertEqual(calls["top/report.cpp"], {"base/out.cpp", "base/hooks.cpp"})
            self.assertEqual(layers.circle_problems(d), [])

    def test_the_source_tree_has_no_circle_of_calls_inside_a_group_but_the_listed_ones(self):
        self.assertEqual(layers.group_circle_problems(ROOT), [])
        for comp, why in layers.ALLOWED_CIRCLES.items():
            self.assertTrue(why.strip(), comp)

    def test_a_circle_inside_a_group_that_the_list_lacks_or_a_listed_one_gone_fails(self):
        pair = {"mid/c.h": "void c_entry(int x);\ninline void helper(int x) { if (x > 0) c_entry(x); }\n",
                "mid/c.cpp": '#include "mid/c.h"\nvoid c_entry(int x) { helper(x - 1); }\n'}
        with tree({**self.CALLS, **pair}) as d:
            # a header and its source call each other: one file, no circle
            self.assertIn(["mid/c.cpp", "mid/c.h"], layers.circles(layers.file_calls(d)))
            self.assertEqual(layers.group_circle_problems(d, {}), [
                "a circle of calls inside the group mid, not among the allowed circles: mid/a.cpp mid/b.cpp"])
            listed = {("mid/a.cpp", "mid/b.cpp"): "a -> b (b), b -> a (a)"}
            self.assertEqual(layers.group_circle_problems(d, listed), [])
            gone = {**listed, ("top/t.cpp", "top/u.cpp"): "t -> u, u -> t"}
            self.assertEqual(layers.group_circle_problems(d, gone), [
                "an allowed circle of calls stands no more (take it off the list): top/t.cpp top/u.cpp"])

    def test_a_circle_of_calls_across_groups_or_through_the_stop_fails(self):
        cases = {
            # a call up that a local declaration lets through
            "local extern": ({"mid/a.cpp": self.CALLS["mid/a.cpp"].replace(
                "  out(x);\n", "  extern void t(int);\n  t(x);\n  out(x);\n")},
                "a circle of calls across the groups mid, top: mid/a.cpp mid/b.cpp top/t.cpp"),
            # a routine of a higher group declared in a lower group's header
            "declared below": ({"base/out.h": "void out(int x);\nvoid late();\n",
                                "base/out.cpp": self.CALLS["base/out.cpp"] + "void done() { late(); }\n",
                                "mid/late.cpp": '#include "base/out.h"\nvoid late() { out(1); }\n'},
                               "a circle of calls across the groups base, mid: base/out.cpp mid/late.cpp"),
            # the stop calls what calls it
            "through the stop": ({"base/termination.cpp": '#include "base/termination.h"\n#include "base/out.h"\n'
                                                          "void error_stop(int code) { out(-code); }\n"},
                                 "a circle of calls through the stop (base/termination.cpp): "
                                 "base/out.cpp base/termination.cpp"),
            # the stop's printing moved up but called directly through a
            # declaration of its own, not through the table
            "printing called up": ({**self.HOOKED_STOP, "base/termination.cpp":
                                    '#include "base/termination.h"\n'
                                    "void error_stop(int code) { extern void report(int); report(code); }\n"},
                                   "a circle of calls across the groups base, top: "
                                   "base/out.cpp base/termination.cpp top/report.cpp"),
        }
        for name, (change, problem) in cases.items():
            with self.subTest(name), tree({**self.CALLS, **change}) as d:
                self.assertEqual(layers.circle_problems(d), [problem])


class ContextsTest(unittest.TestCase):
    """The error-handling contexts are values with a rule each: no source names one by its text, and no rule
    matches a stop's status text but through a routine of its own."""

    def test_the_source_tree_names_contexts_by_value_and_matches_texts_through_named_rules(self):
        self.assertEqual(layers.context_problems(ROOT), [])

    TABLE = ('bool names_the_lhs(std::string_view status) { return status.find("LHS") != npos; }\n'
             "struct context_row { context which; std::string_view name; bool (*takes)(int, std::string_view); };\n"
             "constexpr context_row context_rows[] = {\n"
             '    {context::closure_analysis, "qgmven1clos", [](int, std::string_view) { return true; }},\n'
             '    {context::singular_step, "qgmveqb1_sing",\n'
             "     [](int, std::string_view status) { return names_the_lhs(status); }},\n};\n"
             "bool takes(context c, int k, std::string_view status) { return k != 9 && row_of(c).takes(k, status); }\n")
    STOP = ("void error_stop_steps(std::string_view caller, std::string& status, int k) {\n"
            "  for (const context c : open_contexts()) {\n"
            '    if (takes(c, k, status)) out("  (ERROR RETURN FROM ROUTINE:QGSIM)");\n  }\n}\n')

    def test_a_context_matched_by_a_text_fails(self):
        good = {"base/termination_types.cpp": self.TABLE, "startup/fatal_stop.cpp": self.STOP,
                "model/solve.cpp": "void solve() {\n  error_context singular(context::singular_step);\n}\n"}
        with tree(good) as d:
            self.assertEqual(layers.context_problems(d), [])
        cases = {
            "the rule matches the text itself": (
                {"base/termination_types.cpp": self.TABLE.replace(
                    "return names_the_lhs(status);", 'return status.find("LHS") != npos;')},
                ["base/termination_types.cpp:6: the table of contexts matches a literal text (a context by its "
                 "name, a stop by its status text), not a context's value or its named rule"]),
            "the stop's rule matches it in takes": (
                {"base/termination_types.cpp": self.TABLE.replace(
                    "return k != 9 &&", 'return status.starts_with("E-LHS") ||')},
                ["base/termination_types.cpp:8: takes matches a literal text (a context by its name, a stop by "
                 "its status text), not a context's value or its named rule"]),
            "the stop compares the context's name": (
                {"startup/fatal_stop.cpp": self.STOP.replace(
                    "if (takes(c, k, status))", 'if (name_of(c) == "qgmven1clos" || status.rfind("E-LHS", 0) == 0)')},
                ['startup/fatal_stop.cpp:3: names the context "qgmven1clos" by its text, not by '
                 "termination_types::context",
                 "startup/fatal_stop.cpp:3: error_stop_steps matches a literal text (a context by its name, a stop "
                 "by its status text), not a context's value or its named rule",
                 "startup/fatal_stop.cpp:3: error_stop_steps matches a literal text (a context by its name, a stop "
                 "by its status text), not a context's value or its named rule"]),
            "a context opened by its name": (
                {"model/solve.cpp": 'void solve() {\n  activate_error_handling("qgmveqb1_sing");  // "qgmven1clos"\n}\n'},
                ['model/solve.cpp:2: names the context "qgmveqb1_sing" by its text, not by termination_types::context']),
        }
        for name, (change, found) in cases.items():
            with self.subTest(name), tree({**good, **change}) as d:
                self.assertEqual(layers.context_problems(d), found)


class StatusTextsTest(unittest.TestCase):
    """Each routine that stops names its status texts in its header."""

    def test_the_source_tree_names_every_status_text_in_the_routines_header(self):
        self.assertEqual(layers.status_text_problems(ROOT), [])

    HEADER = ('#pragma once\nnamespace mid {\n// Stops with "E-Bad count" (user error).\nvoid check(int n);\n'
              "void count(int n);\n}  // namespace mid\n")
    SOURCE = ('#include "mid/s.h"\nnamespace {\nvoid helper() { stop("E-Not asked"); }\n}  // namespace\n'
              'namespace mid {\nvoid check(int n) {\n  if (n < 0) stop("E-Bad count");\n}\n'
              'void count(int n) {\n  if (n > 9) stop("E-Too many: " + text(n));\n}\n}  // namespace mid\n'
              'struct box { void put(); };\nvoid box::put() { stop("E-Member"); }\n')

    def test_a_status_text_its_header_does_not_name_fails(self):
        cases = {
            "the header names one of two": (self.HEADER, [
                'mid/s.h: mid::count stops with "E-Too many:" (mid/s.cpp), which its header does not name']),
            "the header names both (a text built at run time by its start)": (
                self.HEADER.replace("void count", '// Stops with "E-Too many: " and the count.\nvoid count'), []),
            "the header spells a text otherwise": (
                self.HEADER.replace('"E-Bad count"', '"E-Bad"'), [
                    'mid/s.h: mid::check stops with "E-Bad count" (mid/s.cpp), which its header does not name',
                    'mid/s.h: mid::count stops with "E-Too many:" (mid/s.cpp), which its header does not name']),
        }
        for name, (header, found) in cases.items():
            with self.subTest(name), tree({"mid/s.h": header, "mid/s.cpp": self.SOURCE}) as d:
                self.assertEqual(layers.status_text_problems(d), found)


class FacesTest(unittest.TestCase):
    """Each group's face: the headers of it that other groups may include."""

    def test_the_source_tree_keeps_to_the_faces_and_every_group_has_one(self):
        self.assertEqual(layers.face_problems(ROOT), [])
        with open(os.path.join(ROOT, "README.md")) as f:
            for group in layers.group_order(f.read()):
                self.assertIsNotNone(layers.face(os.path.join(ROOT, "src"), group), group)

    FACES = {
        "base/face.txt": "# the face of base\nbase/a.h\n\n",
        "base/a.h": '#include "base/inner.h"\n', "base/inner.h": "", "base/a.cpp": '#include "base/inner.h"\n',
        "mid/face.txt": "mid/c.h\n", "mid/c.h": '#include "base/a.h"\n', "mid/own.h": "",
        "mid/b.cpp": '#include "base/a.h"\n#include "mid/own.h"\n#include "mid/c.h"\n',
        "top/face.txt": "# nothing: the top\n", "top/d.cpp": '#include "mid/c.h"\n#include "base/a.h"\n',
    }

    def test_an_include_outside_the_face_or_a_wrong_face_fails(self):
        with tree(self.FACES) as d:
            self.assertEqual(layers.face_problems(d), [])
        cases = {
            "a header of the group's own": ({"top/d.cpp": '#include "mid/own.h"\n'},
                                            ["top/d.cpp: includes mid/own.h, which is not in the face of mid "
                                             "(src/mid/face.txt)"]),
            "from a header, lower down": ({"mid/c.h": '#include "base/inner.h"\n'},
                                          ["mid/c.h: includes base/inner.h, which is not in the face of base "
                                           "(src/base/face.txt)"]),
            "a face naming what is not there": ({"base/face.txt": "base/a.h\nbase/gone.h\nmid/c.h\nbase/a.cpp\n"},
                                                ["src/base/face.txt: base/a.cpp is not a header of base",
                                                 "src/base/face.txt: base/gone.h is not a header of base",
                                                 "src/base/face.txt: mid/c.h is not a header of base"]),
            "no face": ({"top/face.txt": None}, ["group top declares no face (src/top/face.txt)"]),
        }
        for name, (change, found) in cases.items():
            files = {k: v for k, v in {**self.FACES, **change}.items() if v is not None}
            with self.subTest(name), tree(files) as d:
                self.assertEqual(layers.face_problems(d), found)


class DesignPageTest(unittest.TestCase):
    """The paths and names that docs/design.md gives exist."""

    def test_every_path_and_name_of_the_design_page_exists(self):
        self.assertEqual(layers.doc_problems(ROOT), [])

    def test_a_path_or_name_that_is_not_there_fails(self):
        files = {"base/stop.h": "namespace termination {\nvoid krstop();\n}\n", "base/stop.cpp": "",
                 "model/pass_a.h": "", "model/pass_b.h": ""}
        page = ("`base/stop.h`, `base/stop`, `src/base/stop.cpp`, `model/pass_*.h`, `build/x/y`, "
                "`termination::krstop`, `krstop()`, `-cmf`, and `base/gone.h`, `model/part_*.h`, "
                "`terminal::krstop`, `qgmissing`.\n")
        with tree(files) as d:
            os.makedirs(os.path.join(d, "docs"))
            with open(os.path.join(d, "docs", "design.md"), "w") as f:
                f.write(page)
            self.assertEqual(layers.doc_problems(d), [
                "docs/design.md: base/gone.h is no file of the checkout",
                "docs/design.md: model/part_*.h is no file of the checkout",
                "docs/design.md: qgmissing names qgmissing, which no source spells",
                "docs/design.md: terminal::krstop names terminal, which no source spells"])


    def test_a_name_declared_outside_the_scope_it_gives_fails(self):
        files = {"closure/closure_statements.h": "namespace closure_statements {\nvoid enincf();\n"
                                                 "struct walk { int depth = 0; };\n}\n",
                 "closure/closure_statements.cpp": '#include "closure/closure_statements.h"\n'
                                                   "void closure_statements::enincf() {}\n",
                 "lu/lu.h": "", "lu/lu.cpp": '#include "lu/lu.h"\n#include <functional>\n'
                                             "namespace lu_work {\nstd::function<void()> later;\n"
                                             "void solve() { closure_statements::enincf(); late(); }\n}\n",
                 "base/stop.h": "namespace trov {\nnamespace termination {\nvoid krstop();\n"
                                "enum class context { servant };\n}\n}\n"}
        page = ("`closure_statements::enincf`, `closure::enincf`, `walk::depth`, `termination::context`, "
                "`context::servant`, `trov::termination::krstop`, `lu::solve`, `std::function`, and "
                "`lu::enincf`, `lu_work::late`, `termination::depth`, `closure::krstop`.\n")
        with tree(files) as d:
            os.makedirs(os.path.join(d, "docs"))
            with open(os.path.join(d, "docs", "design.md"), "w") as f:
                f.write(page)
            self.assertEqual(layers.doc_problems(d), [
                "docs/design.md: closure::krstop is declared in neither the namespace, the class nor the group closure",
                "docs/design.md: lu::enincf is declared in neither the namespace, the class nor the group lu",
                "docs/design.md: lu_work::late is declared in neither the namespace, the class nor the group lu_work",
                "docs/design.md: termination::depth is declared in neither the namespace, the class nor the group "
                "termination"])


class OneWayInTest(unittest.TestCase):
    """The step record's members are read through the record, not the module table it stands on, and the
    Command file's store is made in one place."""

    def test_the_source_tree_reads_the_records_members_through_the_record_and_makes_the_store_once(self):
        self.assertEqual(one_way_in.problems(ROOT), [])

    # Reads of the table's members, among the writes that fill them.
    SOURCE = """#include "tables/sim_work_arrays.h"
void fill(step_data::step_columns& step) {
  auto& m = mvinc5::vars();
  m.mmcomp = 3;                                   // fills
  closure_lists::ssctl('y', 1, 1, letters, 1, counts, 1, 0, counts, m.mmlist, "MMLIST", 0, whole(m.shlst),
                       m.tshlst, errmes);         // fills
  d.newlis = whole(m.shlst);                      // fills: given with the count's address
  d.totnew = &m.tshlst;
  complementarity::qgcpep(x, y, n, {whole(a), whole(m.shlst), m.tshlst, m.mmlist}, errmes);  // fills
  std::vector<int> comps(std::max(m.mmcomp, 1));  // reads
  wrptr(unit, "SHCK", "4b", "shocked", 1, 1, counts, m.tshlst, m.mmlist, whole(m.shlst), errmes);  // reads both
  a.shockl = whole(m.shlst);                      // reads: no count's address
  const int n = step.tshlst() + mvinc5::vars().tshlst;  // reads the second
  if (m.tshlst == 0) return;                      // reads
  use(m.shenv_shape, m.shenv);                    // reads the letters, not their shape
  std::copy(entries.begin(), entries.end(), m.shlst->begin());  // fills: the destination
  std::fill(m.shlst->begin(), m.shlst->end(), 0);               // fills
  std::copy(m.shlst->begin(), m.shlst->end(), out.begin());     // reads: the source
  std::copy_n(m.shlst->begin(), m.tshlst, out.begin());         // reads both
  std::fill(out.begin(), out.end(), f(m.mmcomp));                // reads: the value
}
void other(modification& m) { use(m.mmcomp); }  // not the table
"""

    # The record: what it reaches through m5_ are its members (but the shapes).
    RECORD = ("int tshlst() const { return m5_->tshlst; }\nint mmcomp() const { return m5_->mmcomp; }\n"
              "view shlst() const { return whole(m5_->shlst); }\n"
              "view shenv() { return {m5_->shenv, m5_->shenv_shape}; }\n")

    def test_a_read_through_the_module_table_fails_and_a_fill_passes(self):
        members = ("mmcomp", "shenv", "shlst", "tshlst")
        found = one_way_in.table_reads("closure/x.cpp", self.SOURCE, members)
        lines = self.SOURCE.splitlines()
        reads = [i + 1 for i, line in enumerate(lines) if "// reads" in line]
        expected = []
        for n in reads:
            line = lines[n - 1]
            for member in members:
                if "m.%s" % member in line or "vars().%s" % member in line:
                    expected.append("closure/x.cpp:%d: reads %s from the module table, not through the step's record"
                                    % (n, member))
        self.assertEqual(sorted(found), sorted(expected))
        self.assertEqual(len(found), 11, found)
        with tree({"closure/x.cpp": self.SOURCE, "closure/step_data.h": self.RECORD}) as d:
            self.assertEqual(one_way_in.record_members(os.path.join(d, "src")), members)
            self.assertEqual(sorted(one_way_in.problems(d, store=False)), sorted(expected))

    def test_the_store_made_outside_its_place_fails(self):
        made = "void store_command_file(model_run& r) { r.cm = krcm::store(); }\n"
        called = ("void f() {\n  // not krcm::store() in a comment\n  const krcm::cmf_store cm = krcm::store();\n"
                  "  g(\"krcm::store()\", krcm::store());\n}\n")
        mentioned = "// krcm::store() is made once\nvoid f(const krcm::cmf_store& cm) { g(cm, \"krcm::store()\"); }\n"
        files = {"model/qgprog.cpp": made, "closure/a.cpp": called, "cmdfile/b.h": called,
                 "closure/d.cpp": mentioned}
        with tree(files) as d:
            found = one_way_in.problems(d)
        self.assertEqual(sorted(found), [
            "closure/a.cpp:3: calls krcm::store(), not the store its caller hands it",
            "closure/a.cpp:4: calls krcm::store(), not the store its caller hands it",
            "cmdfile/b.h:3: calls krcm::store(), not the store its caller hands it",
            "cmdfile/b.h:4: calls krcm::store(), not the store its caller hands it"])


if __name__ == "__main__":
    unittest.main()
