"""The live panel in a real browser: gauge-host serve with the sample panel,
looked at by a headless Chromium through its WebDriver.

    test_viewer.py --host gauge-host --gauges DIR --panel PANELFILE --script FLIGHT --out DIR
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import Browser, PanelServer

ARGS = None
ZOOM = 0.75  # the panel drawn smaller than its pixels: the pointer must still land right

HSI = "gauge07"
GYRO_COMPASS = "gauge12"
AUTOPILOT = "gauge01"
THROTTLE = "gauge22"
CLOCK = "gauge09"
MASTER_CAUTION = "gauge00"
HEADING_UP = 65879
THROTTLE_SET = 65820
SELECTED_HEADING = 107
ENGINE_RPM = 627

# A hash of each gauge's picture as the page shows it.
PICTURE_HASHES = """
  return Array.from(document.querySelectorAll('#panel canvas')).map(canvas => {
    if (livePanel.gaugeFrame[livePanel.layout.gauges.findIndex(g => g.name === canvas.dataset.gauge)] < 0) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0, lit = 0;
    for (let i = 0; i < data.length; i++) hash = (Math.imul(hash, 31) + data[i]) | 0;
    for (let i = 3; i < data.length; i += 4) lit += data[i] > 0;
    return [hash, lit];
  });
"""

# The viewport point of a gauge pixel's centre.
GAUGE_POINT = """
  const [index, gx, gy] = arguments;
  const gauge = livePanel.layout.gauges[index];
  const rect = document.getElementById('panel').getBoundingClientRect();
  const scale = rect.width / livePanel.layout.size[0];
  return [rect.left + (gauge.box[0] + (gx + 0.5) * gauge.box[2] / gauge.native[0]) * scale,
          rect.top + (gauge.box[1] + (gy + 0.5) * gauge.box[3] / gauge.native[1]) * scale];
"""


# The gauges whose canvas is not, pixel for pixel, the whole picture the
# host sends a page that joins now, each with the number of its pixels
# that differ.
COMPOSITED_AGAINST_WHOLE = """
  const done = arguments[arguments.length - 1];
  (async () => {
    const buffer = await (await fetch('/frames?since=-1', { cache: 'no-store' })).arrayBuffer();
    const headerLength = new DataView(buffer).getUint32(0, true);
    const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength)));
    let offset = 4 + headerLength;
    const differing = {};
    for (const picture of header.pictures) {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(buffer, offset, picture.bytes)], { type: 'image/webp' }));
      offset += picture.bytes;
      const whole = document.createElement('canvas');
      whole.width = bitmap.width; whole.height = bitmap.height;
      whole.getContext('2d').drawImage(bitmap, 0, 0);
      const shown = document.querySelectorAll('#panel canvas')[picture.gauge];
      const name = livePanel.layout.gauges[picture.gauge].name;
      if (shown.width !== whole.width || shown.height !== whole.height) {
        differing[name] = `${shown.width}x${shown.height} shown, ${whole.width}x${whole.height} drawn`;
        continue;
      }
      const a = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
      const b = whole.getContext('2d').getImageData(0, 0, whole.width, whole.height).data;
      let count = 0;
      for (let i = 0; i < a.length; i += 4)
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) count++;
      if (count) differing[name] = count;
    }
    return [header.frame, header.pictures.length, differing];
  })().then(done, error => done(String(error)));
"""


def panel_lines(path):
    """{line name: (x, y, width or None)} of the panel file's gauge lines."""
    lines = {}
    with open(path) as panel_file:
        texts = panel_file.read().splitlines()
    for text in texts:
        match = re.match(r"\s*(gauge\d+)\s*=\s*[^,]+,\s*(-?\d+)\s*,\s*(-?\d+)\s*(?:,\s*(\d+))?", text)
        if match and match.group(1) not in lines:
            width = int(match.group(4)) if match.group(4) else None
            lines[match.group(1)] = (int(match.group(2)), int(match.group(3)), width)
    return lines


class LivePanelInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PanelServer(ARGS.host, ARGS.panel, ARGS.gauges)
        cls.browser = Browser()
        cls.driver = cls.browser.driver
        cls.driver.get(cls.server.address)
        cls.browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)
        cls.driver.execute_script(f"livePanel.setZoom({ZOOM})")
        cls.layout = cls.driver.execute_script("return livePanel.layout")
        cls.index = {gauge["name"]: i for i, gauge in enumerate(cls.layout["gauges"])}

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        status, errors = cls.server.stop()
        assert status == 0, f"gauge-host serve ended with {status}: {errors}"

    def setUp(self):
        self.server.post_json("/control", {"action": "pause", "lighting": "day", "panel_light": 1})
        self.settle()

    def settle(self):
        """Waits until the page shows the frame the host made half a second from now."""
        wanted = self.driver.execute_script("return livePanel.frame") + 9
        self.browser.wait_for(f"return livePanel.frame >= {wanted}")
        time.sleep(0.2)

    def hashes(self):
        return self.driver.execute_script(PICTURE_HASHES)

    def changed_gauges(self, before, after):
        return {self.layout["gauges"][i]["name"] for i, (a, b) in enumerate(zip(before, after)) if a != b}

    def point(self, gauge, gx, gy):
        x, y = self.driver.execute_script(GAUGE_POINT, self.index[gauge], gx, gy)
        return round(x), round(y)

    def area_centre(self, gauge, flags=None, cursor=None, leftmost=False):
        """The centre of the gauge's first area (or leftmost) with those flags and cursor, in gauge pixels."""
        areas = [a for a in self.layout["gauges"][self.index[gauge]]["areas"]
                 if (flags is None or a["flags"] == flags) and (cursor is None or a["cursor"] == cursor)]
        self.assertTrue(areas, f"{gauge} has no such area")
        x, y, w, h = min(areas, key=lambda a: a["box"][0])["box"] if leftmost else areas[0]["box"]
        return x + w // 2, y + h // 2

    def pointer(self):
        return ActionBuilder(self.driver).pointer_action

    def token(self, state, number):
        return next(t["value"] for t in state["tokens"] if t["token"] == number)

    def sent(self, state, gauge):
        return [(e["event"], e["value"]) for e in state["gauges"][gauge]["document"]["key_events"]]

    def test_every_gauge_appears_where_its_line_puts_it(self):
        lines = panel_lines(ARGS.panel)
        self.assertEqual(set(lines), set(self.index))
        boxes = self.driver.execute_script("""
          const panel = document.getElementById('panel').getBoundingClientRect();
          return Array.from(document.querySelectorAll('#panel canvas')).map(img => {
            const r = img.getBoundingClientRect();
            return [img.dataset.gauge, r.left - panel.left, r.top - panel.top, r.width];
          });""")
        hashes = self.hashes()
        for (name, left, top, width), picture in zip(boxes, hashes):
            with self.subTest(gauge=name):
                x, y, line_width = lines[name]
                self.assertAlmostEqual(left / ZOOM, x, delta=1)
                self.assertAlmostEqual(top / ZOOM, y, delta=1)
                if line_width:
                    self.assertAlmostEqual(width / ZOOM, line_width, delta=1)
                self.assertIsNotNone(picture, "no picture shown")
                if self.layout["gauges"][self.index[name]]["module"] != "mirren_landing_sequencer":
                    self.assertGreater(picture[1], 0, "the picture shows nothing")

    def test_holding_the_hsi_heading_knob_turns_the_heading_bugs(self):
        before_state = self.server.get_json("/state")
        before = self.hashes()
        x, y = self.point(HSI, *self.area_centre(HSI, flags=0x20200000, cursor=1, leftmost=True))
        self.pointer().move_to_location(x, y)
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(x, y).pointer_down().pause(1.2).pointer_up()
        actions.perform()
        self.settle()
        after_state = self.server.get_json("/state")
        steps = self.token(after_state, SELECTED_HEADING) - self.token(before_state, SELECTED_HEADING)
        sent = self.sent(after_state, HSI)[len(self.sent(before_state, HSI)):]
        # A press and a repeat every three cycles for 1.2 s: seven, give or take the timing.
        self.assertGreaterEqual(len(sent), 4)
        self.assertEqual(set(sent), {(HEADING_UP, 0)})
        self.assertEqual(steps % 360, len(sent))  # the setting wraps at 360
        self.assertEqual(self.changed_gauges(before, self.hashes()), {HSI, GYRO_COMPASS, AUTOPILOT})
        # Let go, it stops.
        self.settle()
        self.assertEqual(self.token(self.server.get_json("/state"), SELECTED_HEADING), self.token(after_state, SELECTED_HEADING))
        self.driver.save_screenshot(f"{ARGS.out}/live_panel.png")

    def test_cursor_and_tooltip_follow_the_pointer(self):
        cases = [
            ("heading knob, up half", HSI, self.area_centre(HSI, cursor=1), "n-resize", "Horizontal Situation Indicator"),
            ("heading knob, down half", HSI, self.area_centre(HSI, cursor=2), "s-resize", "Horizontal Situation Indicator"),
            ("master caution", MASTER_CAUTION, self.area_centre(MASTER_CAUTION, cursor=5), "pointer", "Master Caution Light"),
            ("autopilot panel, tooltip as stored", AUTOPILOT, (5, 5), "auto", "Autopilot "),
            ("clock face, no tooltip", CLOCK, (20, 20), "auto", None),
        ]
        for what, gauge, (gx, gy), cursor, tooltip in cases:
            with self.subTest(what):
                ActionChains(self.driver).move_to_element(self.driver.find_element(By.TAG_NAME, "header")).perform()
                x, y = self.point(gauge, gx, gy)
                actions = ActionChains(self.driver)
                actions.w3c_actions.pointer_action.move_to_location(x, y).pause(0.1).move_to_location(x + 1, y)
                actions.perform()
                shown = self.driver.execute_script("return getComputedStyle(document.getElementById('panel')).cursor")
                self.assertTrue(shown.endswith(cursor), shown)
                shown_tip = "const t = document.getElementById('tooltip'); return t.hidden ? null : t.textContent"
                if tooltip is None:
                    time.sleep(0.6)  # longer than the page waits before it shows a tooltip
                    self.assertIsNone(self.driver.execute_script(shown_tip))
                else:
                    self.assertEqual(self.browser.wait_for(shown_tip, 3), tooltip)

    def test_dragging_the_throttle_sends_the_lever_position(self):
        area_x, area_y, _, _ = next(a["box"] for a in self.layout["gauges"][self.index[THROTTLE]]["areas"] if a["flags"] == 0x00800000)
        before = self.hashes()
        # The value sent is 10000 on the area's top row, 100 less a row down.
        start = self.point(THROTTLE, area_x + 30, area_y + 20)
        end = self.point(THROTTLE, area_x + 30, area_y + 80)
        actions = ActionChains(self.driver)
        pointer = actions.w3c_actions.pointer_action
        pointer.move_to_location(*start).pointer_down()
        for step in range(1, 7):
            pointer.move_to_location(start[0], start[1] + (end[1] - start[1]) * step // 6).pause(0.05)
        pointer.pointer_up()
        actions.perform()
        self.settle()
        state = self.server.get_json("/state")
        values = [value for event, value in self.sent(state, THROTTLE) if event == THROTTLE_SET]
        self.assertGreaterEqual(len(values), 3)
        self.assertAlmostEqual(values[0], 8000, delta=200)
        self.assertAlmostEqual(values[-1], 2000, delta=200)
        self.assertEqual(values, sorted(values, reverse=True))
        throttle = next(t["token"] for t in state["tokens"] if t["name"] == "throttle")
        self.assertEqual(self.token(state, throttle), values[-1])
        self.assertIn(THROTTLE, self.changed_gauges(before, self.hashes()))

    def test_a_token_typed_in_the_side_panel_drives_the_gauges(self):
        before = self.hashes()
        field = self.driver.find_element(By.CSS_SELECTOR, f"#tokens input[data-token='{SELECTED_HEADING}']")
        # Focused, the field is the typist's: the page's live values leave it alone.
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("245\n")
        self.settle()
        self.assertEqual(self.token(self.server.get_json("/state"), SELECTED_HEADING), 245)
        self.assertEqual(self.changed_gauges(before, self.hashes()), {HSI, GYRO_COMPASS, AUTOPILOT})

    def token_row(self, number):
        return self.driver.find_element(By.CSS_SELECTOR, f"#tokens input[data-token='{number}']").find_element(By.XPATH, "./../..")

    def test_a_held_token_is_shown_held_and_can_be_let_go(self):
        field = self.driver.find_element(By.CSS_SELECTOR, f"#tokens input[data-token='{ENGINE_RPM}']")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("80\n")
        self.browser.wait_for(f"return document.querySelector(\"#tokens input[data-token='{ENGINE_RPM}']\").closest('tr').dataset.held === 'page'", 5)
        self.assertEqual(self.token(self.server.get_json("/state"), ENGINE_RPM), 80)
        self.token_row(ENGINE_RPM).find_element(By.CSS_SELECTOR, "button.let-go").click()
        self.browser.wait_for(f"return document.querySelector(\"#tokens input[data-token='{ENGINE_RPM}']\").closest('tr').dataset.held === ''", 5)
        held = next(t["held"] for t in self.server.get_json("/live")["tokens"] if t["token"] == ENGINE_RPM)
        self.assertIsNone(held)
        # Let go, the aircraft has it again: the engine, not running, runs down.
        for _ in range(18):
            self.server.post_json("/control", {"action": "step"})
        self.settle()
        self.assertLess(self.token(self.server.get_json("/state"), ENGINE_RPM), 80)

    def test_escape_cancels_an_edit(self):
        before = self.token(self.server.get_json("/state"), SELECTED_HEADING)
        field = self.driver.find_element(By.CSS_SELECTOR, f"#tokens input[data-token='{SELECTED_HEADING}']")
        shown = field.get_attribute("value")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("123")
        field.send_keys(Keys.ESCAPE)
        self.settle()
        self.assertEqual(self.token(self.server.get_json("/state"), SELECTED_HEADING), before)
        self.assertEqual(field.get_attribute("value"), shown)
        self.assertNotEqual(self.driver.switch_to.active_element, field)

    def test_restart_and_seek_move_the_flights_clock(self):
        self.driver.find_element(By.ID, "restart").click()
        self.settle()
        live = self.server.get_json("/live")
        self.assertEqual((live["time"], live["cycles"]), (0, 1))
        self.driver.execute_script("const s = document.getElementById('seek'); s.value = '20';"
                                   "s.dispatchEvent(new Event('input')); s.dispatchEvent(new Event('change'));")
        self.browser.wait_for("return livePanel.time === 20", 10)
        self.assertEqual(self.server.get_json("/live")["time"], 20)
        self.assertIn("t 20.0 s", self.driver.find_element(By.ID, "status").text)

    def test_step_moves_the_flight_one_cycle_and_play_runs_it(self):
        cycles = self.server.get_json("/live")["cycles"]
        self.driver.find_element(By.ID, "step").click()
        self.settle()
        self.assertEqual(self.server.get_json("/live")["cycles"], cycles + 1)
        self.driver.find_element(By.ID, "play").click()
        self.browser.wait_for(f"return livePanel.frame >= 0 && document.getElementById('play').textContent === 'Pause'")
        self.settle()
        self.assertGreater(self.server.get_json("/live")["cycles"], cycles + 5)

    def test_night_lighting_redraws_every_gauge(self):
        before = self.hashes()
        self.driver.find_element(By.ID, "lighting").click()
        self.settle()
        colour = self.driver.execute_script("return getComputedStyle(document.querySelector('#panel .window')).backgroundColor")
        self.assertEqual(colour, "rgb(9, 10, 14)")
        changed = self.changed_gauges(before, self.hashes())
        self.assertGreater(len(changed), len(self.index) // 2)
        self.server.post_json("/control", {"lighting": "day"})

    def test_panel_light_slider_dims_the_night_panel(self):
        self.assertTrue(self.driver.execute_script("return document.getElementById('panel-light').disabled"))
        self.driver.find_element(By.ID, "lighting").click()
        self.settle()
        before = self.hashes()
        self.driver.execute_script("const s = document.getElementById('panel-light');"
                                   "s.value = 0.3; s.dispatchEvent(new Event('input'));")
        self.settle()
        self.assertEqual(self.server.get_json("/live")["panel_light"], 0.3)
        changed = self.changed_gauges(before, self.hashes())
        self.assertGreater(len(changed), len(self.index) // 2)
        self.server.post_json("/control", {"lighting": "day", "panel_light": 1})

    def test_state_is_the_panel_document(self):
        printed = json.loads(subprocess.run([ARGS.host, "panel", ARGS.panel, "--gauges", ARGS.gauges, "--json"],
                                            check=True, capture_output=True, text=True, timeout=60).stdout)
        state = self.server.get_json("/state")
        self.assertEqual(list(state), list(printed))
        self.assertEqual(list(state["gauges"]), list(printed["gauges"]))
        self.assertEqual(state["gauges"][HSI]["box"], printed["gauges"][HSI]["box"])
        self.assertGreater(state["cycles"], 1)

    def test_a_gauge_added_and_removed_over_http_comes_and_goes_on_the_page(self):
        images = "return Array.from(document.querySelectorAll('#panel canvas')).map(img => img.dataset.gauge)"
        before = self.driver.execute_script(images)
        self.server.post_json("/layout", {"gauge": "gauge90", "window": "Window00", "module": "brisa_clock!brisa_clock",
                                          "x": 1380, "y": 700, "width": 120})
        self.browser.wait_for("const img = document.querySelector('#panel canvas[data-gauge=gauge90]');"
                              "return img !== null && livePanel.gaugeFrame.every(f => f >= 0)")
        self.assertEqual(self.driver.execute_script(images), before + ["gauge90"], "the last line drawn last, on top")
        left, top, width = self.driver.execute_script("""
          const panel = document.getElementById('panel').getBoundingClientRect();
          const r = document.querySelector('#panel canvas[data-gauge=gauge90]').getBoundingClientRect();
          return [r.left - panel.left, r.top - panel.top, r.width];""")
        self.assertAlmostEqual(left / ZOOM, 1380, delta=1)
        self.assertAlmostEqual(top / ZOOM, 700, delta=1)
        self.assertAlmostEqual(width / ZOOM, 120, delta=1)
        self.server.post_json("/layout", {"gauge": "gauge90", "remove": True})
        self.browser.wait_for("return document.querySelector('#panel canvas[data-gauge=gauge90]') === null")
        self.assertEqual(self.driver.execute_script(images), before)
        self.browser.wait_for("return livePanel.gaugeFrame.every(f => f >= 0)")
        self.assertTrue(all(picture is not None for picture in self.hashes()), "every gauge still shows its picture")

    def test_bad_requests_are_refused_and_change_nothing(self):
        before = self.server.get_json("/state")
        cases = [
            ("POST", "/mouse", b"{not json", 400, "not JSON"),
            ("POST", "/mouse", b"[1, 2]", 400, "not a JSON object"),
            ("POST", "/mouse", b'{"action": "press", "x": 1600, "y": 10}', 400, "outside the panel"),
            ("POST", "/mouse", b'{"action": "press", "x": -1, "y": 10}', 400, "outside the panel"),
            ("POST", "/mouse", b'{"action": "press", "x": "10", "y": 10}', 400, "'x' is not a number"),
            ("POST", "/mouse", b'{"action": "wiggle", "x": 10, "y": 10}', 400, "not a mouse action"),
            ("POST", "/mouse", b'{"action": "wig\\ngle"}', 400, "not a mouse action"),
            ("POST", "/mouse", b'{"action": "press", "x": 1e400, "y": 10}', 400, "not JSON"),
            ("POST", "/mouse", b'{"action": "press", "gauge": "gauge99", "x": 1, "y": 1}', 404, "no gauge line 'gauge99'"),
            ("POST", "/mouse", b'{"action": "press", "gauge": "gauge07", "x": 9999, "y": 1}', 400, "outside gauge07"),
            ("POST", "/mouse", b"{" + b'"pad": "' + b"x" * 5000 + b'"}', 413, "larger than"),
            ("POST", "/token", b'{"token": "no_such_token", "value": 1}', 404, "no token"),
            ("POST", "/token", b'{"token": 107}', 400, "'value' is missing"),
            ("POST", "/control", b'{"action": "rewind"}', 400, "not play, pause, step, seek or restart"),
            ("POST", "/control", b'{"action": "seek", "time": -3}', 400, "not a moment from 0 to 3600 seconds"),
            ("POST", "/token", b'{"token": 107, "value": "north"}', 400, "'value' is not a number"),
            ("GET", "/frames?since=abc", None, 400, "not a frame number"),
            ("GET", "/frames?since=-1&sharpness=8", None, 400, "not a factor from 1 to 4"),
            ("GET", "/window/0/day?sharpness=0.5", None, 400, "not a factor from 1 to 4"),
            ("GET", "/frames?since=-1&page=a%0Ab", None, 400, "is not a page's name"),
            ("POST", "/mouse", b'{"action": "release", "page": 7}', 400, "'page' is not a page's name"),
            ("GET", "/../../etc/passwd", None, 400, ""),
            ("GET", "/panels/sample.cfg", None, 404, "no such page"),
        ]
        for method, path, body, status, reason in cases:
            with self.subTest(path=path, body=(body or b"")[:60]):
                got, answer = self.server.request(method, path, body)
                if path.startswith("/.."):
                    self.assertIn(got, (400, 404))
                    continue
                self.assertEqual(got, status, answer)
                text = answer.decode()
                self.assertIn(reason, text)
                self.assertEqual(text.count("\n"), 1, "one line")
        # A press refused leaves the gauge held as it was.
        press_clock = json.dumps({"action": "press", "gauge": CLOCK, "x": 20, "y": 20}).encode()
        self.assertEqual(self.server.request("POST", "/mouse", press_clock)[0], 200)
        self.assertEqual(self.server.request("POST", "/mouse", b'{"action": "press", "x": -1, "y": 10}')[0], 400)
        self.assertEqual(self.server.get_json("/live")["held"], CLOCK)
        self.assertEqual(self.server.request("POST", "/mouse", b'{"action": "release"}')[0], 200)
        after = self.server.get_json("/state")
        self.assertEqual(after["tokens"], before["tokens"])
        for name in self.index:
            self.assertEqual(self.sent(after, name), self.sent(before, name), name)
        self.assertEqual(self.server.request("GET", "/panel")[0], 200)


class EditModeInBrowser(unittest.TestCase):
    """The page's editor on a copy of the sample panel, each test its own copy and server."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="live-panel-edit-")
        self.panel = os.path.join(self.folder, "panel.cfg")
        shutil.copyfile(ARGS.panel, self.panel)
        self.server = PanelServer(ARGS.host, self.panel, ARGS.gauges)
        self.driver.get(self.server.address)
        self.browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)
        self.driver.execute_script("livePanel.setZoom(1)")
        self.server.post_json("/control", {"action": "pause"})
        self.driver.find_element(By.ID, "edit").click()
        self.browser.wait_for("return document.querySelectorAll('#edit-layer .box').length > 0", 5)

    def tearDown(self):
        status, errors = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(status, 0, errors)

    def gauge(self, name):
        return next((g for g in self.server.get_json("/panel")["gauges"] if g["name"] == name), None)

    def click(self, button):
        """Clicks the button once the page has enabled it (Undo, once the edit is answered)."""
        self.browser.wait_for("return !document.getElementById(arguments[0]).disabled", 10, button)
        self.driver.find_element(By.ID, button).click()

    def viewport(self, panel_x, panel_y):
        """The viewport point of a panel point, the page at zoom 1."""
        left, top = self.driver.execute_script(
            "const r = document.getElementById('panel').getBoundingClientRect(); return [r.left, r.top];")
        return round(left + panel_x), round(top + panel_y)

    def drag(self, start, by, steps=5):
        actions = ActionChains(self.driver)
        pointer = actions.w3c_actions.pointer_action
        pointer.move_to_location(*start).pointer_down()
        for step in range(1, steps + 1):
            pointer.move_to_location(start[0] + by[0] * step // steps, start[1] + by[1] * step // steps).pause(0.03)
        pointer.pointer_up()
        actions.perform()

    def wait_for_box(self, name, box):
        deadline = time.monotonic() + 10
        while (self.gauge(name) or {}).get("box") != box:
            self.assertLess(time.monotonic(), deadline, f"{name} is at {(self.gauge(name) or {}).get('box')}, not {box}")
            time.sleep(0.05)
        # The page has it too, before the next edit starts from it.
        self.browser.wait_for("return JSON.stringify(livePanel.layout.gauges.find(g => g.name === arguments[0])?.box)"
                              " === arguments[1]", 10, name, json.dumps(box, separators=(",", ":")))

    def test_drags_move_and_size_gauges_without_reaching_their_areas_and_save_changes_those_lines(self):
        before_state = self.server.get_json("/state")
        hsi = self.gauge(HSI)
        # The press lands on the heading knob, an area that would turn the bug.
        knob = next(a["box"] for a in hsi["areas"] if a["cursor"] == 1)
        x, y, w, h = hsi["box"]
        start = self.viewport(x + (knob[0] + knob[2] / 2) * w / hsi["native"][0],
                              y + (knob[1] + knob[3] / 2) * h / hsi["native"][1])
        self.drag(start, (37, -21))
        self.wait_for_box(HSI, [x + 37, y - 21, w, h])
        self.assertIsNone(self.server.get_json("/live")["held"])
        after_state = self.server.get_json("/state")
        self.assertEqual(self.token(after_state, SELECTED_HEADING), self.token(before_state, SELECTED_HEADING))
        for name in before_state["gauges"]:
            self.assertEqual(after_state["gauges"][name]["document"]["key_events"],
                             before_state["gauges"][name]["document"]["key_events"], name)
        # The pointer's place, in window coordinates: where it was let go.
        left, top = self.driver.execute_script(
            "const r = document.getElementById('panel').getBoundingClientRect(); return [r.left, r.top];")
        self.assertEqual(self.driver.find_element(By.ID, "edit-pointer").text.split(),
                         ["Window00", "x", str(int(start[0] + 37 - left)), "y", str(int(start[1] - 21 - top))])
        # An arrow key nudges the gauge dragged, now selected, by a pixel.
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT).perform()
        self.wait_for_box(HSI, [x + 36, y - 21, w, h])

        # The clock's corner handle: a width, the clock kept round; Undo and Redo.
        clock = self.gauge(CLOCK)
        cx, cy, cw, ch = clock["box"]
        self.drag(self.viewport(cx + cw, cy + ch), (30, 4))
        self.wait_for_box(CLOCK, [cx, cy, cw + 30, ch + 30])
        self.click("edit-undo")
        self.wait_for_box(CLOCK, [cx, cy, cw, ch])
        self.click("edit-redo")
        self.wait_for_box(CLOCK, [cx, cy, cw + 30, ch + 30])

        with open(ARGS.panel, newline="") as original:
            old_lines = original.read().splitlines(keepends=True)
        self.click("edit-save")
        self.browser.wait_for("return document.getElementById('notice').textContent.startsWith('saved')", 10)
        with open(self.panel, newline="") as saved:
            new_lines = saved.read().splitlines(keepends=True)
        self.assertEqual(len(new_lines), len(old_lines))
        changed = {i: line for i, line in enumerate(new_lines) if line != old_lines[i]}
        hsi_line, clock_line = hsi["line"] - 1, clock["line"] - 1
        self.assertEqual(changed, {
            hsi_line: f"{HSI}=corvane_nav_situation!corvane_nav_situation, {x + 36}, {y - 21}, {w}\n",
            clock_line: f"{CLOCK}=brisa_clock!brisa_clock, {cx}, {cy}, {cw + 30}\n"})
        self.driver.save_screenshot(f"{ARGS.out}/edit_mode.png")

    def token(self, state, number):
        return next(t["value"] for t in state["tokens"] if t["token"] == number)

    def test_delete_undo_and_a_module_added_from_the_list(self):
        order = [g["name"] for g in self.server.get_json("/panel")["gauges"]]
        caution = self.gauge(MASTER_CAUTION)
        x, y, w, h = caution["box"]
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(*self.viewport(x + w // 2, y + h // 2)).click()
        actions.perform()
        ActionChains(self.driver).send_keys(Keys.DELETE).perform()
        deadline = time.monotonic() + 10
        while any(g["name"] == MASTER_CAUTION for g in self.server.get_json("/panel")["gauges"]):
            self.assertLess(time.monotonic(), deadline, "the gauge deleted is still on the panel")
            time.sleep(0.05)
        self.click("edit-undo")
        self.wait_for_box(MASTER_CAUTION, [x, y, w, h])
        self.assertEqual([g["name"] for g in self.server.get_json("/panel")["gauges"]], order, "back in its place")
        self.click("edit-save")
        self.browser.wait_for("return document.getElementById('notice').textContent.startsWith('saved')", 10)
        with open(ARGS.panel, "rb") as original, open(self.panel, "rb") as saved:
            self.assertEqual(saved.read(), original.read(), "a delete undone saves nothing")
        modules = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#edit-module option')).map(o => o.value)")
        self.assertIn("talvo_starter", modules)
        self.assertEqual(len(modules), len({g["module"] for g in self.server.get_json("/panel")["gauges"]}))
        count = len(self.server.get_json("/panel")["gauges"])
        self.driver.execute_script("document.getElementById('edit-module').value = 'talvo_starter'")
        self.click("edit-add")
        self.browser.wait_for(f"return livePanel.layout.gauges.length === {count + 1}", 10)
        added = self.server.get_json("/panel")["gauges"][-1]
        self.assertEqual((added["module"], added["window"]), ("talvo_starter", "Window00"))
        self.assertNotIn(added["name"], {g["name"] for g in self.server.get_json("/panel")["gauges"][:-1]})


class WindowsWhereTheFileSaysOnTheScreen(unittest.TestCase):
    """Windows placed by window_pos and window_size, and one without them beside the screen."""

    PANEL = ("[Window00]\nsize_mm=400,300\nwindow_pos=0.5,0\nwindow_size=0.5,0.5\n"
             "gauge00=brisa_clock!brisa_clock, 10, 10, 100\n"
             "[Window01]\nsize_mm=200,150\nwindow_pos=0,0.5\nwindow_size=0.5,0.5\n"
             "gauge00=talvo_starter!talvo_starter, 20, 30, 60\n"
             "[Window02]\nsize_mm=100,100\ngauge00=brisa_clock!brisa_clock, 0, 0, 50\n")

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="live-panel-screen-")
        panel = os.path.join(self.folder, "panel.cfg")
        with open(panel, "w") as out:
            out.write(self.PANEL)
        self.server = PanelServer(ARGS.host, panel, ARGS.gauges)
        self.browser = Browser()
        self.driver = self.browser.driver
        self.driver.get(self.server.address)
        self.browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)
        self.driver.execute_script("livePanel.setZoom(1)")

    def tearDown(self):
        self.browser.quit()
        status, errors = self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(status, 0, errors)

    def boxes(self, selector):
        return self.driver.execute_script("""
          const panel = document.getElementById('panel').getBoundingClientRect();
          return Array.from(document.querySelectorAll(arguments[0])).map(el => {
            const r = el.getBoundingClientRect();
            return [r.left - panel.left, r.top - panel.top, r.width, r.height].map(Math.round);
          });""", selector)

    def test_windows_stand_and_scale_as_the_screen_fractions_say_and_the_mouse_lands_there(self):
        windows = {w["section"]: w for w in self.server.get_json("/panel")["windows"]}
        self.assertEqual((windows["Window01"]["screen_position"], windows["Window01"]["screen_size"]), ([0, 0.5], [0.5, 0.5]))
        self.assertIsNone(windows["Window02"]["screen_position"])
        # The screen is 800x600, as the two windows need to keep their own pixels:
        # Window00 at its size, Window01 twice its size, Window02 after the screen.
        self.assertEqual(self.boxes("#panel .window"), [[400, 0, 400, 300], [0, 300, 400, 300], [800, 0, 100, 100]])
        self.assertEqual(self.boxes("#panel canvas"), [[410, 10, 100, 100], [40, 360, 120, 120], [800, 0, 50, 50]])
        starter = next(g for g in self.driver.execute_script("return livePanel.layout.gauges") if g["window"] == "Window01")
        ax, ay, aw, ah = starter["areas"][0]["box"]
        scale = 120 / starter["native"][0]
        left, top = self.driver.execute_script(
            "const r = document.getElementById('panel').getBoundingClientRect(); return [r.left, r.top];")
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(
            round(left + 40 + (ax + aw / 2) * scale), round(top + 360 + (ay + ah / 2) * scale)).pointer_down()
        actions.perform()
        try:
            self.browser.wait_for("return true", 1)
            deadline = time.monotonic() + 5
            while self.server.get_json("/live")["held"] != starter["name"]:
                self.assertLess(time.monotonic(), deadline, "the press did not reach the starter")
                time.sleep(0.05)
        finally:
            actions = ActionChains(self.driver)
            actions.w3c_actions.pointer_action.pointer_up()
            actions.perform()
        self.driver.save_screenshot(f"{ARGS.out}/windows_on_the_screen.png")


class ThePageOnOtherScreens(unittest.TestCase):
    """The sample panel in browser windows of other sizes and densities, and a page beside another."""

    @classmethod
    def setUpClass(cls):
        cls.server = PanelServer(ARGS.host, ARGS.panel, ARGS.gauges)

    @classmethod
    def tearDownClass(cls):
        status, errors = cls.server.stop()
        assert status == 0, f"gauge-host serve ended with {status}: {errors}"

    def open_page(self, **screen):
        browser = Browser(**screen)
        self.addCleanup(browser.quit)
        browser.driver.get(self.server.address)
        browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)
        return browser

    # The zoom when it fits the panel in the stage as it now is, else null.
    FITTED = """(() => {
      const stage = document.getElementById('stage'), [w, h] = livePanel.placement.size;
      return livePanel.fitting && Math.abs(livePanel.zoom - Math.min(stage.clientWidth / w, stage.clientHeight / h)) < 1e-6
        ? livePanel.zoom : null; })()"""

    def test_a_fitted_panel_follows_the_window_and_the_side_panel_folding_away(self):
        browser = self.open_page(width=1400, height=900)
        zoom = browser.wait_for("return " + self.FITTED, 5)
        browser.driver.set_window_size(1000, 800)
        narrower = browser.wait_for(f"return livePanel.zoom < {zoom} - 0.01 && ({self.FITTED})", 5)
        browser.driver.find_element(By.ID, "fold").click()
        self.assertFalse(browser.driver.find_element(By.TAG_NAME, "aside").is_displayed())
        browser.wait_for(f"return livePanel.zoom > {narrower} + 0.01 && ({self.FITTED})", 5)
        browser.driver.save_screenshot(f"{ARGS.out}/folded.png")
        # Zoomed by hand, the panel keeps its zoom whatever the window does.
        browser.driver.find_element(By.ID, "zoom-in").click()
        chosen = browser.driver.execute_script("return livePanel.zoom")
        browser.driver.set_window_size(1200, 800)
        time.sleep(0.3)
        self.assertEqual(browser.driver.execute_script("return [livePanel.zoom, livePanel.fitting]"), [chosen, False])

    def test_a_double_density_screen_gets_pictures_drawn_at_its_density_and_finer_zoomed_in(self):
        browser = self.open_page(device_scale_factor=2)
        densities = """
          return Array.from(document.querySelectorAll('#panel canvas')).map((canvas, i) =>
            livePanel.gaugeFrame[i] >= 0 ? canvas.width / parseFloat(canvas.style.width) : null);"""
        for zoom, density in [(1, 2), (1.5, 3)]:
            with self.subTest(zoom=zoom):
                browser.driver.execute_script(f"livePanel.setZoom({zoom})")
                browser.wait_for(f"return livePanel.sharpness === {density}", 5)
                browser.wait_for(f"const d = (() => {{{densities}}})();"
                                 f"return d.every(x => x !== null && Math.abs(x - {density}) < 0.05)", 15)

    def test_a_press_while_another_page_holds_a_gauge_is_refused_and_said_so(self):
        browser = self.open_page()
        other = "another-tab"
        # The other page watches and holds the clock's button down.
        self.server.request("GET", f"/frames?since=-1&page={other}")
        self.server.post_json("/mouse", {"action": "press", "gauge": CLOCK, "x": 20, "y": 20, "page": other})
        try:
            browser.driver.execute_script("livePanel.setZoom(1)")
            gauge = next(g for g in browser.driver.execute_script("return livePanel.layout.gauges") if g["name"] == HSI)
            ax, ay, aw, ah = next(a["box"] for a in gauge["areas"] if a["cursor"] == 1)
            x, y, w, h = gauge["box"]
            left, top = browser.driver.execute_script(
                "const r = document.getElementById('panel').getBoundingClientRect(); return [r.left, r.top];")
            actions = ActionChains(browser.driver)
            actions.w3c_actions.pointer_action.move_to_location(
                round(left + x + (ax + aw / 2) * w / gauge["native"][0]),
                round(top + y + (ay + ah / 2) * h / gauge["native"][1])).click()
            actions.perform()
            notice = browser.wait_for("return document.getElementById('notice').textContent", 5)
            self.assertIn("another page holds the control", notice)
            self.assertEqual(notice.count("\n"), 0)
            self.assertEqual(self.server.get_json("/live")["held"], CLOCK)
        finally:
            self.server.post_json("/mouse", {"action": "release", "page": other})
        self.assertIsNone(self.server.get_json("/live")["held"])


class CompositedPictures(unittest.TestCase):
    """A page watching the demo flight lays each gauge's changed boxes over
    its picture: what it shows must be the host's whole picture."""

    @classmethod
    def setUpClass(cls):
        cls.server = PanelServer(ARGS.host, ARGS.panel, ARGS.gauges, ARGS.script)
        cls.browser = Browser()
        cls.driver = cls.browser.driver
        cls.driver.get(cls.server.address)
        cls.browser.wait_for("return window.livePanel && livePanel.layout && livePanel.gaugeFrame.every(f => f >= 0)", 30)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        status, errors = cls.server.stop()
        assert status == 0, f"gauge-host serve ended with {status}: {errors}"

    def counts(self):
        """The pictures, whole pictures and frames the page has laid so far."""
        return self.driver.execute_script(
            "return [livePanel.picturesReceived, livePanel.wholePicturesReceived, livePanel.framesReceived]")

    def fly_then_compare(self, seconds):
        """Flies on for `seconds`, stops the clock, and compares the page's pictures with the host's."""
        self.server.post_json("/control", {"action": "play"})
        time.sleep(seconds)
        self.server.post_json("/control", {"action": "pause"})
        frame = self.server.get_json("/live")["frame"]
        self.browser.wait_for(f"return livePanel.frame >= {frame + 3}", 10)
        frame, listed, differing = self.driver.execute_async_script(COMPOSITED_AGAINST_WHOLE)
        self.assertEqual(listed, len(self.server.get_json("/panel")["gauges"]))
        self.assertEqual(differing, {}, f"at frame {frame}")

    def test_the_page_shows_the_hosts_pictures_through_the_flight_and_a_relayout(self):
        # The climb and the turn onto 180: needles, cards and counters moving every frame.
        self.server.post_json("/control", {"action": "seek", "time": 40})
        before = self.counts()
        self.fly_then_compare(3)
        pictures, whole, frames = (b - a for a, b in zip(before, self.counts()))
        self.assertGreater(frames, 30)
        self.assertGreater(pictures - whole, 5 * frames, "changed boxes laid, frame after frame")
        # The HSI larger and the clock moved: the page lays the gauges out
        # anew and is sent every picture whole, then their changes again.
        before = self.counts()
        self.server.post_json("/layout", {"gauge": HSI, "width": 260})
        self.server.post_json("/layout", {"gauge": CLOCK, "x": 40, "y": 200})
        self.browser.wait_for(f"return livePanel.layout.gauges[{self.gauge_index(HSI)}].box[2] === 260", 10)
        self.fly_then_compare(2)
        pictures, whole, frames = (b - a for a, b in zip(before, self.counts()))
        self.assertGreaterEqual(whole, len(self.server.get_json("/panel")["gauges"]))
        self.assertGreater(pictures - whole, 3 * frames)
        size = self.driver.execute_script(f"const c = document.querySelectorAll('#panel canvas')[{self.gauge_index(HSI)}];"
                                          "return [c.width, c.height]")
        self.assertEqual(size[0], 260)

    def gauge_index(self, name):
        return next(i for i, gauge in enumerate(self.server.get_json("/panel")["gauges"]) if gauge["name"] == name)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--gauges", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
