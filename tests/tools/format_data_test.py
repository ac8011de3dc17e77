#!/usr/bin/env python3
"""The data layout tool: what it writes, that it keeps every value, and how it fails."""
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "format_data" / "format_data.py"


def run(*args):
    return subprocess.run([sys.executable, str(TOOL), *map(str, args)], capture_output=True, text=True)


class FormatDataTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        path = self.dir / name
        path.write_text(text, encoding="utf-8")
        return path

    def test_vectors_and_small_objects_go_on_one_line_and_numbers_keep_their_text(self):
        path = self.write("a.json", json.dumps({
            "version": 1,
            "transform": {"position": [0, 1.50, -2e3]},
            "components": [{"type": "Collider", "shape": "mesh"}],
            "empty": {}, "none": [], "name": "Ünïcode"}, indent=2).replace("1.5", "1.50"))
        self.assertEqual(run(path).returncode, 0)
        text = path.read_text(encoding="utf-8")
        self.assertIn('"transform": {"position": [0, 1.50, -2000.0]}', text)
        self.assertIn('{"type": "Collider", "shape": "mesh"}', text)
        self.assertIn('"empty": {}', text)
        self.assertIn('"none": []', text)
        self.assertIn('"Ünïcode"', text)

    def test_a_long_list_keeps_one_value_a_line(self):
        names = [f"Materials/SomeRatherLongMaterialName{i}" for i in range(6)]
        path = self.write("b.json", json.dumps({"materials": names}))
        self.assertEqual(run(path).returncode, 0)
        lines = path.read_text().splitlines()
        self.assertEqual(len(lines), len(names) + 4)  # {, "materials": [, the names, ], }
        self.assertEqual(json.loads(path.read_text()), {"materials": names})

    def test_check_lists_files_out_of_layout_and_leaves_them_alone(self):
        loose = '{\n  "size": [\n    1,\n    2\n  ]\n}\n'
        path = self.write("c.json", loose)
        tidy = self.write("d.json", '{\n  "size": [1, 2]\n}\n')
        result = run("--check", self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("c.json", result.stdout)
        self.assertNotIn("d.json", result.stdout)
        self.assertEqual(path.read_text(), loose)
        self.assertEqual(tidy.read_text(), '{\n  "size": [1, 2]\n}\n')

    def test_a_broken_file_is_named_and_nothing_is_written(self):
        path = self.write("e.json", '{"a": [1, 2,')
        result = run(path)
        self.assertEqual(result.returncode, 2)
        self.assertIn("e.json", result.stderr)
        self.assertEqual(path.read_text(), '{"a": [1, 2,')


if __name__ == "__main__":
    unittest.main()
