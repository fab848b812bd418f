"""The name map: docs/name-map.md matches the sources and the committed coverage
file, the generator finds in a small source tree exactly the modules, routines,
tables and comment names that were written into it, and the coverage report
tells each routine's state from a build's counts."""
import importlib.util
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(os.environ.get("TROV_SOURCE_ROOT", pathlib.Path(__file__).resolve().parents[2]))
GENERATOR = ROOT / "scripts/gen_name_map.py"


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


gen = load("gen_name_map", GENERATOR)
report = load("coverage_report", ROOT / "scripts/coverage_report.py")

HEADER = """\
// Module qgabc: the pass shocks (qgprx) and the store (COMMON qgst1 / qgst2).
#pragma once
#define MAKE(NS) \\
  namespace NS {  \\
  int made() { return 1; } \\
  }

namespace qgabc {
struct qgabc_state {
  int n = 0;  // entries (count)
};
qgabc_state& vars();
struct table {
  int size() const;
};

// The shock vector of one pass (qgpshk).
void pass_shocks(int n, const char* text = "not { a brace");
inline int twice(int n) { return 2 * n; }
}  // namespace qgabc
"""

SOURCE = """\
// The pass shocks and their helpers.
#include "grp/qgabc.h"

namespace qgabc {
namespace {
int helper(int n) { return n + 1; }  // not a routine
// the tags the messages print: "TWICE" here is a comment, not a literal
constexpr const char* tag = "PASS_SHOCKS";
constexpr const char* other = "QGPRX";
constexpr const char* words = "QGABC and TWICE";
constexpr const char* lower = "write_all";
constexpr const char* check_tag = "QGCHK";  // a tag no routine carries
// constexpr const char* old_tag = "QGOLD"; a tag in a comment is none
}  // namespace
static int other_helper(int n) { return n; }

struct walker {
  int step(int n) { return n; }  // a member, not a routine
};

void pass_shocks(int n, const char* text) {
  // the order of the columns (krcolx) decides the walk
  if (n > 0) {
    helper(n);
    inner::write_all();
  }
  (void)text;
  (void)check_tag;
}

int table::size() const { return 0; }  // a member defined outside its class

namespace inner {
void write_all() {}
}  // namespace inner
}  // namespace qgabc
"""


# A test of the small tree: it uses one routine the tree's sources do not.
TEST = """\
#include "grp/qgabc.h"
// pass_shocks is named here only in a comment, and "pass_shocks" in a literal.
int main() { return qgabc::twice(1) == 2 ? 0 : 1; }
"""


class NameMapCurrent(unittest.TestCase):
    def test_map_matches_the_sources(self):
        r = subprocess.run([sys.executable, str(GENERATOR), "--check"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


class GeneratorOnSmallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        src = pathlib.Path(cls.tmp.name)
        (src / "grp").mkdir()
        (src / "grp/qgabc.h").write_text(HEADER)
        (src / "grp/pass_shocks.cpp").write_text(SOURCE)
        tests = pathlib.Path(cls.tmp.name + "-tests")
        tests.mkdir()
        (tests / "qgabc_test.cpp").write_text(TEST)
        cls.modules, cls.routines, cls.tables, comments = gen.build_map(src)
        cls.comments = {(n, f, o) for n, f, o in comments}
        cls.used = gen.uses(src, cls.routines, [tests])
        cls.printed = gen.printed_names(src)
        cls.tags = gen.tags_of_no_routine(src, gen.known_names(cls.modules, cls.routines, cls.tables, comments))
        cls.text = gen.render(cls.modules, cls.routines, cls.tables, comments, cls.used, None, cls.printed,
                              cls.tags)
        # a measurement that knew pass_shocks, twice and a routine since removed,
        # not write_all
        cls.coverage = {"measured": {"date": "2026-12-30", "commit": "0123abc"},
                        "whole-program checks": ["qgabc::pass_shocks"], "unit tests only": ["qgabc::gone"],
                        "no test": [], "no object code": ["qgabc::twice"]}
        cls.measured_text = gen.render(cls.modules, cls.routines, cls.tables, comments, cls.used, cls.coverage,
                                       cls.printed)
        shutil.rmtree(tests)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_modules_with_their_files(self):
        self.assertEqual(sorted(self.modules), ["qgabc", "qgabc::inner"])
        self.assertEqual(self.modules["qgabc"]["headers"], {"grp/qgabc.h"})
        self.assertEqual(self.modules["qgabc"]["sources"], {"grp/pass_shocks.cpp"})

    def test_routines_are_the_external_free_functions(self):
        self.assertEqual(sorted(self.routines), ["qgabc::inner::write_all", "qgabc::pass_shocks", "qgabc::twice"])
        self.assertEqual(self.routines["qgabc::pass_shocks"]["defined"], {"grp/pass_shocks.cpp"})
        self.assertEqual(self.routines["qgabc::pass_shocks"]["declared"], {"grp/qgabc.h"})

    def test_routines_marked_by_their_users(self):
        # write_all is called by pass_shocks; twice only by the test; pass_shocks,
        # declared and defined, is named elsewhere only in a comment and a literal
        self.assertEqual(self.used, {"write_all": "program", "twice": "tests", "pass_shocks": "nowhere"})

    def test_module_table_and_its_accessor(self):
        self.assertEqual(dict(self.tables), {"qgabc_state": {("qgabc", "grp/qgabc.h")}})

    def test_names_in_comments_lead_to_their_owner(self):
        self.assertEqual(self.comments, {
            ("qgabc", "grp/qgabc.h", None),          # the opening paragraph's "Module qgabc:"
            ("qgprx", "grp/qgabc.h", None),
            ("qgst1", "grp/qgabc.h", None),
            ("qgst2", "grp/qgabc.h", None),
            ("qgpshk", "grp/qgabc.h", "pass_shocks"),  # the declaration below the comment
            ("krcolx", "grp/pass_shocks.cpp", "qgabc::pass_shocks"),  # written inside it
        })

    def test_rendered_rows(self):
        self.assertIn("| `pass_shocks` | `PASS_SHOCKS` | `qgabc::pass_shocks` | grp/pass_shocks.cpp | grp/qgabc.h "
                      "| nowhere | - |", self.text)
        self.assertIn("no coverage measurement is at hand", self.text)
        self.assertIn("1 are used by the program,\n1 by the tests only and 1 nowhere.", self.text)
        self.assertIn("| `qgpshk` | - | grp/qgabc.h | `pass_shocks` |", self.text)
        self.assertIn("| `qgprx` | `QGPRX` | grp/qgabc.h | (the whole file) |", self.text)
        self.assertIn("| `qgabc` | - | grp/qgabc.h | grp/pass_shocks.cpp |", self.text)
        self.assertIn("| `qgabc_state` | `qgabc::vars()` | grp/qgabc.h |", self.text)
        # a name that is a module is not repeated among the names in comments
        self.assertNotIn("| `qgabc` | - | grp/qgabc.h | (the whole file) |", self.text)

    def test_tags_of_no_routine_lead_to_their_users(self):
        # "PASS_SHOCKS" is a routine's tag and "QGOLD" stands in a comment;
        # "QGCHK" names nothing above, and pass_shocks uses its constant
        self.assertEqual(dict(self.tags), {"QGCHK": {("grp/pass_shocks.cpp", ("qgabc::pass_shocks",))}})
        self.assertIn("## Tags of no routine (1)", self.text)
        self.assertIn("| `QGCHK` | grp/pass_shocks.cpp | `qgabc::pass_shocks` |", self.text)

    def test_printed_names_are_whole_upper_case_literals(self):
        # not a word inside a longer literal, a comment, or a literal in lower case
        self.assertEqual(self.printed, {"PASS_SHOCKS", "QGPRX", "QGCHK"})
        self.assertIn("| `twice` | - | `qgabc::twice` |", self.text)
        self.assertIn("| `write_all` | - | `qgabc::inner::write_all` |", self.text)

    def test_rows_carry_the_measured_state(self):
        text = self.measured_text
        self.assertIn("| `pass_shocks` | `PASS_SHOCKS` | `qgabc::pass_shocks` | grp/pass_shocks.cpp | grp/qgabc.h "
                      "| nowhere | whole-program checks |", text)
        self.assertIn("| `twice` | - | `qgabc::twice` | grp/qgabc.h | - | tests | no object code |", text)
        self.assertIn("| `write_all` | - | `qgabc::inner::write_all` | grp/pass_shocks.cpp | - | program "
                      "| not measured |", text)
        self.assertIn("them on 2026-12-30 on the sources of commit 0123abc", text)
        self.assertIn("Of the\n3 functions, 1 are run by whole-program checks, 0 by unit tests only,\n"
                      "0 by no test and 1 have no object code; 1 are not measured, and 1\n"
                      "functions measured are no longer in the sources.", text)


class CoverageOfRoutines(unittest.TestCase):
    def test_function_names_as_gcov_gives_them(self):
        for demangled, name in [
                ("ss_info::a_subset_b(int, int)", "ss_info::a_subset_b"),
                ("ffmt::format_int[abi:cxx11](long, std::basic_string_view<char, std::char_traits<char> >)",
                 "ffmt::format_int"),
                # a template's instantiation: its return type and arguments go
                ("std::vector<int, std::allocator<int> >* arrays::fill<std::vector<int, std::allocator<int> >*, 2ul>"
                 "(arrays::view<double, 2ul>&, double)", "arrays::fill"),
                ("(anonymous namespace)::helper(int)", "{anonymous}::helper"),
                ("blas_memory_alloc", "blas_memory_alloc"),        # extern "C"
                ("kr::a::b(int (*)(int), char const*)", "kr::a::b"),
                # what runs inside a routine is not the routine
                ("enincf::run(int)::{lambda(int)#1}::operator()(int) const", None),
                ("qgst::walk(int)::step::next() const", None)]:
            self.assertEqual(report.routine_name(demangled), name, demangled)

    def test_states_from_the_counts(self):
        def counts(functions, lines):
            return {"functions": functions, "lines": lines, "measured": {"date": "2027-01-01", "commit": "c0ffee"}}
        routines = {
            # two overloads: one ran in a whole-program check
            "m::both": {"defined": {"m/a.cpp"}, "bodies": {("m/a.cpp", 1, 3)}},
            # not its own: the count of a lambda in it, nor that of a function
            # whose name starts with its own
            "m::outer": {"defined": {"m/a.cpp"}, "bodies": {("m/a.cpp", 5, 5)}},
            "m::unit": {"defined": {"m/a.cpp"}, "bodies": {("m/a.cpp", 11, 12)}},
            # ran only in another file that holds a function of its name
            "m::elsewhere": {"defined": {"m/a.cpp"}, "bodies": {("m/a.cpp", 14, 15)}},
            # inlined where it ran, an uncalled function of its own in another object
            "m::inlined": {"defined": {"m/a.h"}, "bodies": {("m/a.h", 2, 2)}},
            "m::inlined_unit": {"defined": {"m/a.h"}, "bodies": {("m/a.h", 4, 4)}},
            "m::inlined_never": {"defined": {"m/a.h"}, "bodies": {("m/a.h", 6, 6)}},
            "m::compile_time": {"defined": {"m/a.h"}, "bodies": {("m/a.h", 8, 8)}},
        }
        functions = {"m/a.cpp": {"1 m::both(int)": 0, "2 m::both(double)": 4, "5 m::outer(int)": 0,
                                 "6 m::outer(int)::{lambda()#1}::operator()() const": 2, "7 m::outer_step()": 3,
                                 "11 m::unit[abi:cxx11]()": 0, "14 m::elsewhere()": 0},
                     "m/a.h": {"2 m::inlined()": 0},
                     "m/b.cpp": {"3 m::elsewhere()": 7}}
        lines = {"m/a.h": {"2": 3, "4": 0, "6": 0}}
        cli = counts(functions, lines)
        everything = counts(
            {"m/a.cpp": dict(functions["m/a.cpp"], **{"11 m::unit[abi:cxx11]()": 5}),
             "m/a.h": {"2 m::inlined()": 0}, "m/b.cpp": {"3 m::elsewhere()": 9}},
            {"m/a.h": {"2": 3, "4": 1, "6": 0}})
        doc = report.routines_doc(cli, everything, routines)
        self.assertEqual(doc["measured"], {"date": "2027-01-01", "commit": "c0ffee"})
        self.assertEqual(doc["whole-program checks"], ["m::both", "m::inlined"])
        self.assertEqual(doc["unit tests only"], ["m::inlined_unit", "m::unit"])
        self.assertEqual(doc["no test"], ["m::elsewhere", "m::inlined_never", "m::outer"])
        self.assertEqual(doc["no object code"], ["m::compile_time"])
        self.assertEqual(doc["counts"], {"whole-program checks": 2, "unit tests only": 2, "no test": 3,
                                         "no object code": 1})
        self.assertEqual(doc["routines"], 8)

    def test_the_committed_measurement_and_the_figures_quoted(self):
        # the file is not measured again here: it is whole, stamped, and
        # docs/tests.md quotes its stamp and its counts
        doc = json.loads((ROOT / "docs/coverage-routines.json").read_text())
        self.assertRegex(doc["measured"]["date"], r"^\d{4}-\d{2}-\d{2}$")
        self.assertRegex(doc["measured"]["commit"], r"^[0-9a-f]{40}( with changes under src/ not committed)?$")
        lists = [doc[s] for s in report.STATES]
        self.assertEqual([len(v) for v in lists], [doc["counts"][s] for s in report.STATES])
        self.assertEqual(sum(len(v) for v in lists), doc["routines"])
        self.assertEqual(len({q for v in lists for q in v}), doc["routines"])
        tests_md = (ROOT / "docs/tests.md").read_text()
        section = tests_md[tests_md.index("## Coverage"):]
        section = section[:section.index("\n## ", 1)]
        self.assertIn(report.stamp(doc["measured"]) + ":", section)
        total = re.search(r"^\| all \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \|$", section, re.M)
        self.assertIsNotNone(total, "the table of routines by group")
        self.assertEqual([int(g) for g in total.groups()],
                         [doc["routines"]] + [doc["counts"][s] for s in report.STATES])


if __name__ == "__main__":
    unittest.main()
