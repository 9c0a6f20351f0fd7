#!/usr/bin/env python3
"""The folder users copy into the simulator, laid out by
tools/dist/windows_folder.py from the Windows build: every module, and a
README.txt whose sample sections are the sample panel's, read by gauge-host
as the same panel (its windows, and every gauge's module, window and box).

usage: windows_folder_test.py GAUGE_HOST NATIVE_GAUGE_DIR WINDOWS_GAUGE_DIR"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SAMPLE_PANEL = os.path.join(ROOT, "panels", "sample.cfg")
sys.path.insert(0, os.path.join(ROOT, "tools", "dist"))
import windows_folder  # noqa: E402

GAUGE_HOST, NATIVE_GAUGES, WINDOWS_GAUGES = sys.argv[1:4]
del sys.argv[1:4]


def panel_as_read(panel_file):
    """The panel's windows, and each gauge's module, window and box, as gauge-host reads them."""
    run = subprocess.run([GAUGE_HOST, "panel", panel_file, "--gauges", NATIVE_GAUGES, "--json"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(f"gauge-host panel {panel_file}: {run.stderr}")
    document = json.loads(run.stdout)
    return document["size"], {name: (gauge["window"], gauge["box"], gauge["document"]["gauge"])
                              for name, gauge in document["gauges"].items()}


class WindowsFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.scratch.name, "windows")
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "dist", "windows_folder.py"), SAMPLE_PANEL,
                        WINDOWS_GAUGES, cls.out], check=True, capture_output=True)
        with open(os.path.join(cls.out, "README.txt"), "rb") as f:
            cls.readme = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_every_module_copied_as_built(self):
        modules = sorted(f for f in os.listdir(WINDOWS_GAUGES) if f.endswith(".gau"))
        self.assertEqual(sorted(f for f in os.listdir(self.out) if f != "README.txt"), modules)
        for module in modules:
            with open(os.path.join(WINDOWS_GAUGES, module), "rb") as built, \
                    open(os.path.join(self.out, module), "rb") as copied:
                self.assertEqual(built.read(), copied.read(), module)

    def test_sample_sections_are_the_sample_panel(self):
        text = self.readme.decode("ascii")
        self.assertNotIn("\n", text.replace("\r\n", ""), "Windows line ends throughout")
        sample = text.split(windows_folder.SAMPLE_MARK + "\r\n", 1)[1]
        panel_file = os.path.join(self.scratch.name, "from_readme.cfg")
        with open(panel_file, "w") as f:
            f.write(sample.replace("\r\n", "\n"))
        from_readme, from_sample = panel_as_read(panel_file), panel_as_read(SAMPLE_PANEL)
        self.assertEqual(from_readme, from_sample)
        self.assertEqual(len(from_readme[1]), len(os.listdir(self.out)) - 1, "every gauge of the folder placed")

    def test_a_module_the_sample_panel_does_not_place_is_refused(self):
        folder = os.path.join(self.scratch.name, "extra")
        os.mkdir(folder)
        for name in ("talvo_starter.gau", "unplaced_gauge.gau"):
            open(os.path.join(folder, name), "wb").close()
        run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "dist", "windows_folder.py"), SAMPLE_PANEL,
                              folder, os.path.join(self.scratch.name, "not_made")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, f"{SAMPLE_PANEL}: does not place unplaced_gauge\n")
        self.assertFalse(os.path.exists(os.path.join(self.scratch.name, "not_made")))


if __name__ == "__main__":
    unittest.main()
