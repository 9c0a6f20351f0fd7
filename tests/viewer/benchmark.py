"""How well the live panel keeps up, in a headless Chromium: run by hand, not
by the tests.

    /usr/bin/python3 tests/viewer/benchmark.py [--seconds 30] [--host build/host/gauge-host]
        [--gauges build/gauges] [--panel panels/sample.cfg] [--script panels/demo.flight]

Runs the panel with no page watching, then flies the demo flight with the
page watching and prints the frames the page
received a second, the pictures a frame, and the host's CPU time a frame;
then, with the flight's clock stopped, clicks the HSI's heading knob a few
times and prints how many panel cycles passed until the page showed it.
Targets: every cycle delivered (18 a second), the host under one core, a
click on screen within two cycles.
"""

import argparse
import time

from selenium.webdriver.common.action_chains import ActionChains

from browser import Browser, PanelServer

HSI = "gauge07"
CLICKS = 5

GAUGE_POINT = """
  const [index, gx, gy] = arguments;
  const gauge = livePanel.layout.gauges[index];
  const rect = document.getElementById('panel').getBoundingClientRect();
  const scale = rect.width / livePanel.layout.size[0];
  return [rect.left + (gauge.box[0] + (gx + 0.5) * gauge.box[2] / gauge.native[0]) * scale,
          rect.top + (gauge.box[1] + (gy + 0.5) * gauge.box[3] / gauge.native[1]) * scale];
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--host", default="build/host/gauge-host")
    parser.add_argument("--gauges", default="build/gauges")
    parser.add_argument("--panel", default="panels/sample.cfg")
    parser.add_argument("--script", default="panels/demo.flight")
    args = parser.parse_args()

    server = PanelServer(args.host, args.panel, args.gauges, args.script)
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

        def page():
            return driver.execute_script("return [livePanel.framesReceived, livePanel.picturesReceived]")

        frames0, pictures0 = page()
        host_frame0, cpu0, wall0 = server.get_json("/live")["frame"], server.cpu_seconds(), time.monotonic()
        time.sleep(args.seconds)
        frames1, pictures1 = page()
        host_frame1, cpu1, wall1 = server.get_json("/live")["frame"], server.cpu_seconds(), time.monotonic()
        wall = wall1 - wall0
        host_frames = host_frame1 - host_frame0
        print(f"flight: {wall:.1f} s, host made {host_frames / wall:.2f} frames/s, page received "
              f"{(frames1 - frames0) / wall:.2f} frames/s, {(pictures1 - pictures0) / max(1, frames1 - frames0):.1f} "
              f"gauge pictures a frame")
        print(f"host CPU: {1000 * (cpu1 - cpu0) / max(1, host_frames):.2f} ms a frame, "
              f"{100 * (cpu1 - cpu0) / wall:.0f}% of one core")

        server.post_json("/control", {"action": "pause"})
        time.sleep(0.5)
        index = driver.execute_script(f"return livePanel.layout.gauges.findIndex(g => g.name === '{HSI}')")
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


if __name__ == "__main__":
    main()
