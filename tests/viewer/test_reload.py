"""The live page while its server takes in a rebuilt module, and across a
restart of the server: a module half-written in the gauges folder leaves the
old gauge running and the page says why; a whole one shows on the page in
place of the old; a page left open across a restart clears its notice once
frames flow again.

    test_reload.py --host gauge-host --gauges DIR --first FIRST.gau --second SECOND.gau --work FOLDER
"""

import argparse
import os
import shutil
import sys
import unittest

from browser import Browser, PanelServer

ARGS = None
PANEL = ("[Window00]\nsize_mm=400,200\ngauge00=talvo_starter!talvo_starter,0,0\n"
         "gauge01=rebuilt_gauge!rebuilt_gauge,200,0\n")


class ReloadInBrowser(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(ARGS.work, ignore_errors=True)
        self.gauges = os.path.join(ARGS.work, "gauges")
        os.makedirs(self.gauges)
        shutil.copy(os.path.join(ARGS.gauges, "talvo_starter.gau"), self.gauges)
        self.put_module(ARGS.first)
        self.panel = os.path.join(ARGS.work, "panel.cfg")
        with open(self.panel, "w") as out:
            out.write(PANEL)
        self.server = PanelServer(ARGS.host, self.panel, self.gauges)
        self.browser = Browser()
        self.driver = self.browser.driver
        self.driver.get(self.server.address)
        self.browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)

    def tearDown(self):
        self.browser.quit()
        if self.server:
            status, errors = self.server.stop()
            self.assertEqual(status, 0, errors)

    def put_module(self, source, length=None):
        """The module as a build puts it: written beside its place, then renamed over it."""
        with open(source, "rb") as module:
            content = module.read()
        target = os.path.join(self.gauges, "rebuilt_gauge.gau")
        with open(target + ".part", "wb") as out:
            out.write(content[:length])
        os.replace(target + ".part", target)

    def text_of(self, element):
        return self.driver.execute_script(f"return document.getElementById('{element}').textContent")

    def test_a_rebuilt_module_shows_in_place_of_the_old_and_a_broken_one_says_why(self):
        tooltip = "return livePanel.layout.gauges[1].tooltip"
        self.assertEqual(self.driver.execute_script(tooltip), "first build")
        self.put_module(ARGS.second, 3000)
        self.browser.wait_for("return document.getElementById('reload').textContent.includes('not taken in')")
        self.assertIn("rebuilt_gauge.gau: not taken in, the one before runs on: ", self.text_of("reload"))
        self.assertEqual(self.driver.execute_script(tooltip), "first build")
        time_before = self.driver.execute_script("return livePanel.time")

        self.put_module(ARGS.second)
        self.browser.wait_for(f"return livePanel.layout.gauges[1].tooltip === 'second build'"
                              " && livePanel.gaugeFrame.every(f => f >= 0)")
        self.browser.wait_for("return document.getElementById('reload').textContent === ''")
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('#panel canvas').length"), 2)
        self.assertGreater(self.driver.execute_script("return livePanel.time"), time_before, "the flight's time goes on")
        state = self.server.get_json("/state")
        self.assertEqual(state["gauges"]["gauge01"]["document"]["tooltip"], "second build")

    def test_a_page_open_across_a_restart_clears_its_notice_once_frames_flow(self):
        port = self.server.port
        status, errors = self.server.stop()
        self.assertEqual(status, 0, errors)
        self.server = None
        self.browser.wait_for("return document.getElementById('notice').textContent === 'the host does not answer'")
        self.server = PanelServer(ARGS.host, self.panel, self.gauges, port=port)
        self.browser.wait_for("return document.getElementById('notice').textContent === ''"
                              " && livePanel.gaugeFrame.every(f => f >= 0)", 20)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--host", "--gauges", "--first", "--second", "--work"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
