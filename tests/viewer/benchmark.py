"""How well the live panel keeps up, in a headless Chromium: run by hand, not
by the tests.

    /usr/bin/python3 tests/viewer/benchmark.py [--seconds 30] [--host build/host/gauge-host]
        [--gauges build/gauges] [--panel panels/sample.cfg] [--script panels/demo.flight] [--copies N]
        [--join-seconds 2] [--page-stall-ms MS]

Runs the panel with no page watching, then flies the demo flight with the
page watching and prints the frames the page received a second, the
pictures and bytes a frame, and the host's CPU time a frame, also as a
ratio to one memcpy of the panel's picture timed in the same run; then,
with the flight's clock stopped, clicks the HSI's heading knob a few times
and prints how many panel cycles passed until the page showed it.
`--copies N` flies a panel of N windows side by side, each holding every
gauge of the panel's first window (8: 232 gauges of the sample panel).
The flight is timed from `--join-seconds` after the page first shows every
gauge, once it has caught up with the frames made while it joined.
`--page-stall-ms MS` holds the page's thread up for MS once a second, as a
busy browser does.
Targets: every cycle delivered (18 a second), the host under one core, a
click on screen within one cycle.
"""

import argparse
import ctypes
import os
import re
import statistics
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains

from browser import Browser, PanelServer

HSI = "corvane_nav_situation"
CLICKS = 5

GAUGE_POINT = """
  const [index, gx, gy] = arguments;
  const gauge = livePanel.layout.gauges[index];
  const rect = document.getElementById('panel').getBoundingClientRect();
  const scale = rect.width / livePanel.layout.size[0];
  return [rect.left + (gauge.box[0] + (gx + 0.5) * gauge.box[2] / gauge.native[0]) * scale,
          rect.top + (gauge.box[1] + (gy + 0.5) * gauge.box[3] / gauge.native[1]) * scale];
"""


def copied_panel(panel, copies, folder):
    """A panel file of `copies` windows side by side, each with the gauge lines of the panel's first window."""
    with open(panel) as source:
        text = source.read()
    first = re.search(r"^\[Window00\]\n(.*?)(?=^\[|\Z)", text, re.S | re.M).group(1)
    lines = ["[Window Titles]"] + [f"Window{n:02}=Panel {n}" for n in range(copies)]
    for n in range(copies):
        lines += ["", f"[Window{n:02}]"] + [line.replace("ident=MAIN_PANEL", f"ident={10000 + n}")
                                          for line in first.splitlines()]
    path = os.path.join(folder, f"panel_{copies}_copies.cfg")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def memcpy_seconds(size, runs=201):
    """The median time of one memcpy of `size` bytes, its buffers warm."""
    source, destination = ctypes.create_string_buffer(size), ctypes.create_string_buffer(size)
    ctypes.memmove(destination, source, size)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        ctypes.memmove(destination, source, size)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--host", default="build/host/gauge-host")
    parser.add_argument("--gauges", default="build/gauges")
    parser.add_argument("--panel", default="panels/sample.cfg")
    parser.add_argument("--script", default="panels/demo.flight")
    parser.add_argument("--copies", type=int, default=0)
    parser.add_argument("--join-seconds", type=float, default=2)
    parser.add_argument("--page-stall-ms", type=float, default=0)
    args = parser.parse_args()

    folder = tempfile.TemporaryDirectory(prefix="live-panel-benchmark-")
    panel = copied_panel(args.panel, args.copies, folder.name) if args.copies else args.panel
    server = PanelServer(args.host, panel, args.gauges, args.script)
    width, height = server.get_json("/panel")["size"]
    picture_bytes = width * height * 4
    # Nobody watching: the panel runs, nothing is drawn.
    frame0, cpu0 = server.get_json("/live")["frame"], server.cpu_seconds()
    time.sleep(5)
    frame1, cpu1 = server.get_json("/live")["frame"], server.cpu_seconds()
    print(f"no page: host CPU {1000 * (cpu1 - cpu0) / max(1, frame1 - frame0):.2f} ms a frame")
    browser = Browser()
    try:
        driver = browser.driver
        driver.get(server.address)
        browser.wait_for("return window.livePanel && livePanel.gaugeFrame.every(f => f >= 0)", 30)
        # The page's join is left out: with its first whole pictures laid it
        # is still a few frames behind, and takes those that came meanwhile
        # a few at a time for most of a second at 232 gauges.
        time.sleep(args.join_seconds)
        if args.page_stall_ms:
            driver.execute_script("const ms = arguments[0]; setInterval(() => { const start = performance.now(); "
                                  "while (performance.now() - start < ms); }, 1000)", args.page_stall_ms)

        def page():
            return driver.execute_script(
                "return [livePanel.framesReceived, livePanel.picturesReceived, livePanel.bytesReceived, "
                "livePanel.framesMissed ?? null]")

        # The memcpys are timed through the flight, a few at a time, so
        # that they see the machine as the panel does.
        memcpys = []
        frames0, pictures0, bytes0, missed0 = page()
        host_frame0, cpu0, wall0 = server.get_json("/live")["frame"], server.cpu_seconds(), time.monotonic()
        while time.monotonic() < wall0 + args.seconds:
            memcpys.append(memcpy_seconds(picture_bytes, 5))
            time.sleep(0.25)
        frames1, pictures1, bytes1, missed1 = page()
        host_frame1, cpu1, wall1 = server.get_json("/live")["frame"], server.cpu_seconds(), time.monotonic()
        wall = wall1 - wall0
        host_frames = host_frame1 - host_frame0
        missed = f" ({missed1 - missed0} frames missed)" if missed0 is not None else ""
        print(f"flight: {wall:.1f} s, host made {host_frames / wall:.2f} frames/s, page received "
              f"{(frames1 - frames0) / wall:.2f} frames/s{missed}, "
              f"{(pictures1 - pictures0) / max(1, frames1 - frames0):.1f} gauge pictures a frame, "
              f"{(bytes1 - bytes0) / max(1, frames1 - frames0) / 1000:.1f} KB a frame")
        memcpy = statistics.median(memcpys)
        frame_cpu = (cpu1 - cpu0) / max(1, host_frames)
        print(f"host CPU: {1000 * frame_cpu:.2f} ms a frame, {100 * (cpu1 - cpu0) / wall:.0f}% of one core; "
              f"a memcpy of the panel's picture ({width}x{height}) {1000 * memcpy:.3f} ms: "
              f"{frame_cpu / memcpy:.0f} memcpys a frame")

        server.post_json("/control", {"action": "pause"})
        time.sleep(0.5)
        index = driver.execute_script(f"return livePanel.layout.gauges.findIndex(g => g.module === '{HSI}')")
        area = min((a for a in driver.execute_script("return livePanel.layout.gauges")[index]["areas"] if a["cursor"] == 1),
                   key=lambda a: a["box"][0])["box"]
        x, y = driver.execute_script(GAUGE_POINT, index, area[0] + area[2] // 2, area[1] + area[3] // 2)
        delays, waits = [], []
        for _ in range(CLICKS):
            driver.execute_script("livePanel.lastPress = null")
            shown_before = driver.execute_script(f"return livePanel.gaugeFrame[{index}]")
            actions = ActionChains(driver)
            actions.w3c_actions.pointer_action.move_to_location(round(x), round(y)).pointer_down().pointer_up()
            actions.perform()
            press = browser.wait_for("return livePanel.lastPress", 5)
            shown = browser.wait_for(f"const f = livePanel.gaugeFrame[{index}]; return f > {shown_before} ? f : 0", 5)
            waits.append(driver.execute_script(f"return livePanel.gaugeShownAt[{index}] - livePanel.pressedAt"))
            delays.append(shown - press["frame"])
            time.sleep(0.4)
        print(f"click on screen after {', '.join(map(str, delays))} cycles (the frame that shows it after the "
              f"frame the press came in); {max(waits):.0f} ms at most in the page from the button going down to "
              f"the picture on screen")
    finally:
        browser.quit()
        server.stop()
        folder.cleanup()


if __name__ == "__main__":
    main()
