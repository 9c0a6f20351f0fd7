"""The live panel's layout edited over HTTP: gauges added, moved and removed
in the running panel, then the panel file saved, changed in those lines
alone, and read again by `gauge-host panel`.

    test_layout.py --host gauge-host --gauges DIR --work FOLDER
"""

import argparse
import json
import os
import subprocess
import sys
import time
import unittest

from browser import PanelServer

ARGS = None

# A designer's file: comments, a section the panel does not use, CRLF line
# ends, indented gauge lines, a comment after a value and a second window.
ORIGINAL = [
    "// two windows to edit\r\n",
    "[Window Titles]\r\n",
    "Window00=Main\r\n",
    "\r\n",
    "[Window00]\r\n",
    "size_mm=800,400\r\n",
    "  gauge00=talvo_starter!talvo_starter, 10, 10   // the starter\r\n",
    "  gauge01=brisa_clock!brisa_clock, 200, 10, 100\r\n",
    "  gauge02=corvane_warning_lamp!corvane_warning_lamp, 400, 10, 74\r\n",
    "ident=MAIN_PANEL\r\n",
    "\r\n",
    "[Window01]\r\n",
    "size_mm=400,400\r\n",
    "gauge00=brisa_clock!brisa_clock, 0, 0\r\n",
    "; the end\r\n",
]


class LayoutOverHttp(unittest.TestCase):
    def setUp(self):
        os.makedirs(ARGS.work, exist_ok=True)
        self.path = os.path.join(ARGS.work, "edited.cfg")
        with open(self.path, "wb") as out:
            out.write("".join(ORIGINAL).encode())
        self.server = PanelServer(ARGS.host, self.path, ARGS.gauges)

    def tearDown(self):
        status, errors = self.server.stop()
        self.assertEqual(status, 0, errors)

    def layout_request(self, body):
        status, answer = self.server.request("POST", "/layout", json.dumps(body))
        return status, answer.decode()

    def gauges(self):
        return {(g["window"], g["name"]): g for g in self.server.get_json("/panel")["gauges"]}

    def wait_for(self, done, seconds=20):
        give_up = time.monotonic() + seconds
        while not done():
            self.assertLess(time.monotonic(), give_up, "waited in vain")
            time.sleep(0.05)

    def test_impossible_edits_are_refused_with_one_line_and_change_nothing(self):
        before = self.server.get_json("/panel")
        cases = [
            ({"gauge": "gauge09", "x": 1}, 404, "no gauge line 'gauge09'"),
            ({"gauge": "gauge07", "remove": True}, 404, "no gauge line"),
            ({"gauge": "gauge01", "width": 5000}, 422, "larger than its window Window00"),
            ({"gauge": "gauge30", "window": "Window01", "module": "brisa_clock!brisa_clock", "x": 0, "y": 0,
              "height": 401}, 422, "larger than its window Window01"),
            ({"gauge": "gauge01", "remove": False}, 400, "'remove'"),
            ({"gauge": "gauge01", "remove": True, "x": 3}, 400, "'x' is not a field"),
            ({"gauge": "gauge30", "window": "Window07", "module": "brisa_clock!brisa_clock", "x": 0, "y": 0},
             404, "no window [Window07]"),
            ({"gauge": "gauge30", "window": "Window00", "module": "no_such_gauge!no_such_gauge", "x": 0, "y": 0},
             404, "no module 'no_such_gauge'"),
            ({"gauge": "gauge30", "window": "Window00", "module": "brisa_clock!talvo_starter", "x": 0, "y": 0},
             422, "holds the gauge 'brisa_clock'"),
            ({"gauge": "gauge30", "window": "Window00", "module": "../gauges/brisa_clock!brisa_clock", "x": 0, "y": 0},
             400, "path separator"),
            ({"gauge": "gauge30", "window": "Window00", "module": "brisa_clock", "x": 0, "y": 0}, 400, "module!gauge"),
            ({"gauge": "gauge30", "window": "Window00", "module": "brisa_clock!brisa_clock", "x": 0}, 400, "'y' is missing"),
            ({"gauge": "gauge30", "window": "Window00", "module": "brisa_clock!brisa_clock", "x": 0, "y": 0,
              "width": -5}, 400, "'width'"),
            ({"gauge": "clock", "window": "Window00", "module": "brisa_clock!brisa_clock", "x": 0, "y": 0},
             400, "not a gauge line's name"),
            # Taken whatever its case, as the panel file's reader matches names.
            ({"gauge": "GAUGE01", "window": "window00", "module": "brisa_clock!brisa_clock", "x": 0, "y": 0},
             409, "already has a line gauge01"),
        ]
        for body, status, reason in cases:
            with self.subTest(body=body):
                got, answer = self.layout_request(body)
                self.assertEqual(got, status, answer)
                self.assertIn(reason, answer)
                self.assertEqual(answer.count("\n"), 1, "one line")
        self.assertEqual(self.server.get_json("/panel"), before)
        self.assertEqual(self.server.post_json("/save", {})["lines"], 0)
        with open(self.path, "rb") as saved:
            self.assertEqual(saved.read(), "".join(ORIGINAL).encode())

    def test_added_moved_and_removed_gauges_run_and_are_saved_in_their_lines_alone(self):
        number = self.server.get_json("/panel")["number"]
        time_before = self.server.get_json("/live")["time"]
        self.assertIn("caution", self.server.get_json("/live")["named_variables"])

        # Added in Window01 (the name gauge01 is free there), at its own size.
        added = self.server.post_json(
            "/layout", {"gauge": "gauge01", "window": "Window01", "module": "talvo_starter!talvo_starter", "x": 150, "y": 20})
        self.assertEqual(added["gauge"], "Window01.gauge01", "now a name of two lines")
        self.server.post_json("/layout", {"gauge": "gauge05", "window": "Window00",
                                          "module": "brisa_clock!brisa_clock", "x": 5, "y": 5})
        moved = self.server.post_json("/layout", {"gauge": "Window00.gauge01", "x": 600, "y": 200})
        self.assertEqual(moved["box"][:2], [600, 200])
        # The master caution's pre-kill withdraws its named variable; the rest run on.
        self.assertEqual(self.server.post_json("/layout", {"gauge": "gauge02", "remove": True}),
                         {"gauge": "gauge02", "removed": True})
        # An added gauge removed again leaves nothing to save.
        self.server.post_json("/layout", {"gauge": "gauge05", "remove": True})
        self.assertEqual(self.server.get_json("/panel")["number"], number + 5, "raised once per change")
        self.assertNotIn("caution", self.server.get_json("/live")["named_variables"])
        self.wait_for(lambda: self.server.get_json("/live")["time"] > time_before)

        gauges = self.gauges()
        self.assertEqual(sorted(gauges), [("Window00", "Window00.gauge00"), ("Window00", "Window00.gauge01"),
                                          ("Window01", "Window01.gauge00"), ("Window01", "Window01.gauge01")])
        self.assertEqual(gauges[("Window01", "Window01.gauge01")]["native"][0],
                         gauges[("Window01", "Window01.gauge01")]["box"][2], "its own size")
        state = self.server.get_json("/state")["gauges"]
        self.assertEqual(state["Window01.gauge01"]["document"]["gauge"], "talvo_starter")
        self.assertNotIn("gauge02", state)
        # Pictures come for the added gauge, numbered by the new layout.
        self.wait_for(lambda: self.frame_pictures() >= 4)

        self.assertEqual(self.server.post_json("/save", {})["lines"], 3)
        with open(self.path, "rb") as saved:
            lines = saved.read().decode().splitlines(keepends=True)
        expected = list(ORIGINAL)
        expected[7] = "  gauge01=brisa_clock!brisa_clock, 600, 200, 100\r\n"
        del expected[8]
        expected.insert(13, "gauge01=talvo_starter!talvo_starter, 150, 20\r\n")
        self.assertEqual(lines, expected)
        shown = subprocess.run([ARGS.host, "panel", self.path, "--gauges", ARGS.gauges, "--json"],
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(sorted(json.loads(shown.stdout)["gauges"]), sorted(state))

        # Saved again after another edit: the lines as the file now numbers them.
        self.server.post_json("/layout", {"gauge": "Window01.gauge01", "x": 160})
        self.server.post_json("/save", {})
        with open(self.path, "rb") as saved:
            lines = saved.read().decode().splitlines(keepends=True)
        expected[13] = "gauge01=talvo_starter!talvo_starter, 160, 20\r\n"
        self.assertEqual(lines, expected)

    def gauge_order(self):
        return [(g["window"], g["line_name"], g["line"]) for g in self.server.get_json("/panel")["gauges"]]

    def lines(self):
        return {(g["window"], g["line_name"]): g for g in self.server.get_json("/panel")["gauges"]}

    def add_back(self, gauge, **place):
        """The request Undo sends for a Delete: the line as /panel gave it, at `place`."""
        body = {"gauge": gauge["line_name"], "window": gauge["window"], "module": gauge["module_line"]}
        body.update({k: v for k, v in gauge["place"].items() if v is not None})
        body.update(place)
        return self.server.post_json("/layout", body)

    def saved_lines(self):
        with open(self.path, "rb") as saved:
            return saved.read().decode().splitlines(keepends=True)

    def test_lines_removed_and_added_back_keep_their_place_and_text(self):
        order = self.gauge_order()
        lines = self.lines()
        # Deleted one after the other, then undone in the reverse order.
        for name in ("Window00.gauge01", "Window00.gauge00", "Window01.gauge00"):
            self.server.post_json("/layout", {"gauge": name, "remove": True})
        for key in (("Window01", "gauge00"), ("Window00", "gauge00"), ("Window00", "gauge01")):
            self.add_back(lines[key])
        self.assertEqual(self.gauge_order(), order, "drawn, and reached by the mouse, in the file's order")
        self.assertEqual(self.server.post_json("/save", {})["lines"], 0)
        self.assertEqual(self.saved_lines(), ORIGINAL)

    def test_a_line_added_back_elsewhere_changes_in_its_box_alone(self):
        lines = self.lines()
        self.server.post_json("/layout", {"gauge": "Window00.gauge00", "remove": True})
        self.server.post_json("/layout", {"gauge": "Window00.gauge01", "remove": True})
        self.server.post_json("/layout", {"gauge": "gauge05", "window": "Window00",
                                          "module": "brisa_clock!brisa_clock", "x": 5, "y": 5})
        self.add_back(lines[("Window00", "gauge00")], x=30, y=250)
        # The same name of another module is a line of its own, after the window's others.
        self.server.post_json("/layout", {"gauge": "gauge01", "window": "Window00",
                                          "module": "talvo_starter!talvo_starter", "x": 200, "y": 10})
        self.assertEqual([name for window, name, _ in self.gauge_order() if window == "Window00"],
                         ["gauge00", "gauge02", "gauge05", "gauge01"])
        self.server.post_json("/save", {})
        expected = list(ORIGINAL)
        expected[6] = "  gauge00=talvo_starter!talvo_starter, 30, 250   // the starter\r\n"
        expected[7:9] = [ORIGINAL[8], "  gauge05=brisa_clock!brisa_clock, 5, 5\r\n",
                         "  gauge01=talvo_starter!talvo_starter, 200, 10\r\n"]
        self.assertEqual(self.saved_lines(), expected)

    def frame_pictures(self):
        status, body = self.server.request("GET", "/frames?since=-1")
        self.assertEqual(status, 200)
        length = int.from_bytes(body[:4], "little")
        return len(json.loads(body[4:4 + length])["pictures"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--gauges", required=True)
    parser.add_argument("--work", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
