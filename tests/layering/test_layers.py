"""The layering check on the source tree, and on small trees that break it."""
import os
import tempfile
import unittest

import layers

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


if __name__ == "__main__":
    unittest.main()
