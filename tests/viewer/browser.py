"""The live panel's server and a headless Chromium looking at it, for the
browser tests and the benchmark."""

import http.client
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SERVER_START_SECONDS = 30


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PanelServer:
    """gauge-host serve on a free loopback port, stopped with SIGTERM."""

    def __init__(self, host_program, panel, gauges, script=None, port=None):
        self.port = port or free_port()
        command = [host_program, "serve", panel, "--gauges", gauges, "--listen", f"127.0.0.1:{self.port}"]
        if script:
            command += ["--script", script]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first_line = self.process.stdout.readline()
        if f"http://127.0.0.1:{self.port}/" not in first_line:
            self.process.kill()
            raise RuntimeError(f"gauge-host serve did not start: {first_line!r} {self.process.stderr.read()!r}")
        self.address = f"http://127.0.0.1:{self.port}/"

    def request(self, method, path, body=None, headers=None):
        """(status, body bytes) of one request; a body is JSON unless the headers say otherwise."""
        if headers is None:
            headers = {"Content-Type": "application/json"} if body is not None else {}
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def get_json(self, path):
        status, body = self.request("GET", path)
        assert status == 200, (path, status, body)
        return json.loads(body)

    def post_json(self, path, document):
        status, body = self.request("POST", path, json.dumps(document), {"Content-Type": "application/json"})
        assert status == 200, (path, document, status, body)
        return json.loads(body)

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def stop(self):
        """Stops the server; its exit status and what it wrote on standard error."""
        self.process.terminate()
        try:
            _, errors = self.process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, errors = self.process.communicate()
        return self.process.returncode, errors


def find_program(setting, name):
    path = os.environ.get(setting) or shutil.which(name) or (f"/usr/bin/{name}" if os.path.exists(f"/usr/bin/{name}") else None)
    if not path:
        raise RuntimeError(f"{name} is not installed (bash scripts/setup.sh installs it; {setting} names another)")
    return path


class Browser:
    """Debian's Chromium, headless, with a profile of its own that is thrown away."""

    def __init__(self, width=1700, height=1000, device_scale_factor=None):
        self.profile = tempfile.mkdtemp(prefix="live-panel-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("CHROMIUM", "chromium")
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                     f"--user-data-dir={self.profile}", f"--window-size={width},{height}"):
            options.add_argument(flag)
        if device_scale_factor:
            options.add_argument(f"--force-device-scale-factor={device_scale_factor}")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(executable_path=find_program("CHROMEDRIVER", "chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(20)

    def wait_for(self, script, seconds=15, *args):
        """The script's result once it is true, polled; fails after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            result = self.driver.execute_script(script, *args)
            if result:
                return result
            if time.monotonic() > deadline:
                raise AssertionError(f"not true within {seconds} s: {script}")
            time.sleep(0.05)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
