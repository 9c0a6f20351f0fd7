"""The live panel's server against clients that are not its pages: requests
from other sites, requests outside the routes, and clients that send slowly,
sit idle, never read or flood it, while a page watches. Loopback only, each
client bounded in count and time.

    test_server.py --host gauge-host --gauges DIR --panel PANELFILE --script FLIGHT
"""

import argparse
import http.client
import os
import socket
import statistics
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

from browser import PanelServer

ARGS = None
JSON = {"Content-Type": "application/json"}
PAUSE = b'{"action": "pause"}'


def raw_exchange(port, data, half_close=False, timeout=10):
    """What the server answers to `data` sent on a connection of its own."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(data)
        if half_close:
            connection.shutdown(socket.SHUT_WR)
        answer = b""
        while True:
            try:
                chunk = connection.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            answer += chunk
        return answer


def status_of(answer):
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else None


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise AssertionError("no VmHWM")


class ServerRefusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PanelServer(ARGS.host, ARGS.panel, ARGS.gauges)
        cls.port = cls.server.port

    @classmethod
    def tearDownClass(cls):
        status, errors = cls.server.stop()
        assert status == 0, f"gauge-host serve ended with {status}: {errors}"

    def test_only_the_servers_own_pages_may_use_it(self):
        # What each check makes of a Host, an Origin and a body's type is
        # tried in the requests' own tests; here, that the server asks them.
        own = f"127.0.0.1:{self.port}"
        cases = [
            ("GET", "/live", {"Host": f"evil.example:{self.port}"}, None, 403, "is not this server's address"),
            ("GET", "/live", {"Host": f"localhost:{self.port}"}, None, 200, ""),
            ("POST", "/control", {**JSON, "Origin": "http://evil.example"}, PAUSE, 403, "may not use this panel"),
            ("POST", "/control", {**JSON, "Origin": f"http://{own}"}, PAUSE, 200, ""),
            ("POST", "/control", {"Content-Type": "text/plain"}, PAUSE, 415, "not application/json"),
            ("POST", "/control", {}, PAUSE, 415, "must be application/json"),
        ]
        for method, path, headers, body, status, reason in cases:
            with self.subTest(method=method, headers=headers):
                got, answer = self.server.request(method, path, body, headers)
                self.assertEqual(got, status, answer)
                self.assertIn(reason, answer.decode())
                if status != 200:
                    self.assertEqual(answer.decode().count("\n"), 1, "one line")

    def test_the_page_and_its_editor_script_are_served_whole_with_their_types(self):
        serve_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host", "serve")
        for path, source, content_type in [("/", "page.html", "text/html; charset=utf-8"),
                                           ("/editor.js", "editor.js", "text/javascript; charset=utf-8")]:
            with self.subTest(path=path):
                connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                connection.request("GET", path)
                response = connection.getresponse()
                body = response.read()
                connection.close()
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type"), content_type)
                with open(os.path.join(serve_dir, source), "rb") as file:
                    self.assertEqual(body, file.read())

    def test_each_route_answers_its_own_method_and_others_get_405(self):
        for method, path, allowed in [("PUT", "/mouse", "POST"), ("DELETE", "/token", "POST"), ("PATCH", "/control", "POST"),
                                      ("GET", "/mouse", "POST"), ("POST", "/live", "GET"), ("PUT", "/frames", "GET"),
                                      ("DELETE", "/", "GET"), ("POST", "/editor.js", "GET"), ("POST", "/window/0/day", "GET"),
                                      ("PUT", "/window/0/night", "GET"), ("POST", "/modules", "GET")]:
            with self.subTest(method=method, path=path):
                connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                connection.request(method, path, body=b"{}", headers=JSON)
                response = connection.getresponse()
                self.assertEqual(response.status, 405)
                self.assertEqual(response.getheader("Allow"), allowed)
                self.assertIn("not served here", response.read().decode())
                connection.close()

    def test_a_404_writes_the_control_characters_it_was_sent(self):
        host = b"Host: 127.0.0.1:%d\r\n" % self.port
        answer = raw_exchange(self.port, b"GET /x%0d%0aSet-Cookie:%20a=b%07 HTTP/1.1\r\n" + host + b"\r\n")
        head, _, body = answer.partition(b"\r\n\r\n")
        self.assertEqual(status_of(answer), 404)
        self.assertNotIn(b"Set-Cookie", head)
        self.assertEqual(body, b"no such page: /x\\x0d\\x0aSet-Cookie: a=b\\x07\n")

    def test_a_client_that_half_closes_after_its_request_gets_its_answer(self):
        host = b"Host: 127.0.0.1:%d\r\n" % self.port
        for request in (b"GET /live HTTP/1.1\r\n" + host + b"\r\n",
                        b"POST /control HTTP/1.1\r\n" + host + b"Content-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
                        % (len(PAUSE), PAUSE)):
            with self.subTest(request=request[:14]):
                answer = raw_exchange(self.port, request, half_close=True)
                self.assertEqual(status_of(answer), 200, answer[:200])
                self.assertIn(b'"time"', answer)

    def test_heads_over_the_limits_or_too_slow_are_refused(self):
        start = b"GET /live HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % self.port
        cases = [
            ("99 more header lines", start + b"X-Line: 1\r\n" * 99 + b"\r\n", 200),
            ("100 more header lines", start + b"X-Line: 1\r\n" * 100 + b"\r\n", 431),
            ("31 KiB of headers", start + (b"X-Big: " + b"b" * 7000 + b"\r\n") * 4 + b"X-End: " + b"e" * 3000 + b"\r\n\r\n", 200),
            ("33 KiB of headers", start + (b"X-Big: " + b"b" * 7000 + b"\r\n") * 4 + b"X-End: " + b"e" * 5000 + b"\r\n\r\n", 431),
            ("a head without its end", start, 408),
        ]
        for what, request, status in cases:
            with self.subTest(what):
                began = time.monotonic()
                answer = raw_exchange(self.port, request)
                self.assertEqual(status_of(answer), status, answer[:300])
                if status != 200:
                    self.assertEqual(answer.partition(b"\r\n\r\n")[2].count(b"\n"), 1, "one line")
                if status == 408:
                    self.assertLess(time.monotonic() - began, 5, "the head's time is short")

    def test_back_to_back_requests_on_one_connection_wait_for_no_acknowledgement(self):
        # Without TCP_NODELAY each answer's second write waits for the
        # client's delayed acknowledgement, about 40 ms.
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        times = []
        for _ in range(20):
            began = time.monotonic()
            connection.request("GET", "/panel")
            response = connection.getresponse()
            response.read()
            times.append(time.monotonic() - began)
            self.assertEqual(response.status, 200)
        connection.close()
        self.assertLess(statistics.median(times), 0.025, times)

    def test_idle_connections_give_way_when_threads_run_short(self):
        idle = []
        try:
            for _ in range(80):
                connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                connection.request("GET", "/live")
                connection.getresponse().read()
                idle.append(connection)
            began = time.monotonic()
            status, _ = self.server.request("GET", "/live")
            self.assertEqual(status, 200)
            self.assertLess(time.monotonic() - began, 1, "idle connections wait 5 s unless they give way")
        finally:
            for connection in idle:
                connection.close()


class ListenAddresses(unittest.TestCase):
    def test_loopback_addresses_serve_without_a_warning_at_a_valid_address(self):
        for listen, address in [("127.0.0.1:0", "http://127.0.0.1:"), ("[::1]:0", "http://[::1]:"),
                                ("localhost:0", "http://localhost:")]:
            with self.subTest(listen=listen):
                server = subprocess.Popen([ARGS.host, "serve", ARGS.panel, "--gauges", ARGS.gauges, "--listen", listen],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                try:
                    first_line = server.stdout.readline()
                finally:
                    server.terminate()
                    _, errors = server.communicate(timeout=20)
                self.assertTrue(first_line.startswith("live panel: " + address), first_line)
                url = first_line.split()[2]
                parsed = urllib.parse.urlsplit(url)
                self.assertEqual(parsed.hostname, address[7:-1].strip("[]"))
                self.assertGreater(parsed.port, 0)
                self.assertEqual(server.returncode, 0, errors)
                self.assertEqual(errors, "")


class ClientsThatAreNotPages:
    """Eight of each kind of client that holds a connection without being
    served, and one request with two million header lines, each kind
    starting again whenever the server closes on it, until stopped."""

    KINDS = ("slow_head", "idle", "non_reading", "bad_request")

    def __init__(self, port, each=8):
        self.port = port
        self.stopping = threading.Event()
        self.flood_answer = b""
        self.threads = [threading.Thread(target=getattr(self, kind), daemon=True) for kind in self.KINDS for _ in range(each)]
        self.threads.append(threading.Thread(target=self.header_flood, daemon=True))
        self.host = b"Host: 127.0.0.1:%d\r\n" % port

    def __enter__(self):
        for thread in self.threads:
            thread.start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        for thread in self.threads:
            thread.join(timeout=10)

    def connect(self, receive_buffer=None):
        connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        connection.settimeout(2)
        connection.connect(("127.0.0.1", self.port))
        return connection

    def until_stopped(self, hold):
        while not self.stopping.is_set():
            try:
                with self.connect() as connection:
                    hold(connection)
            except OSError:
                pass
            self.stopping.wait(0.05)

    def closed(self, connection):
        try:
            return connection.recv(65536) == b""
        except socket.timeout:
            return False
        except OSError:
            return True

    def slow_head(self):
        def hold(connection):
            connection.sendall(b"GET /live HTTP/1.1\r\n")
            while not self.stopping.is_set():
                connection.sendall(b"X")
                self.stopping.wait(0.3)
        self.until_stopped(hold)

    def idle(self):
        def hold(connection):
            connection.sendall(b"GET /live HTTP/1.1\r\n" + self.host + b"\r\n")
            connection.settimeout(0.5)
            while not self.stopping.is_set() and not self.closed(connection):
                pass
        self.until_stopped(hold)

    def non_reading(self):
        # The layout: an answer the server has at hand, asked for until the
        # connection's buffers are full and the server's writes wait.
        requests = (b"GET /panel HTTP/1.1\r\n" + self.host + b"\r\n") * 20

        def hold(connection):
            while not self.stopping.is_set():
                connection.sendall(requests)
                self.stopping.wait(0.1)
        while not self.stopping.is_set():
            try:
                with self.connect(receive_buffer=4096) as connection:
                    hold(connection)
            except OSError:
                pass

    def bad_request(self):
        def hold(connection):
            connection.sendall(b"NOT A REQUEST\r\n\r\n")
            connection.settimeout(0.5)
            while not self.stopping.is_set() and not self.closed(connection):
                pass
        self.until_stopped(hold)

    def header_flood(self):
        def send(connection):
            try:
                connection.sendall(b"GET /live HTTP/1.1\r\n" + self.host)
                lines = b"X-Flood: 1\r\n" * 10000
                for _ in range(200):
                    if self.stopping.is_set():
                        break
                    connection.sendall(lines)
            except OSError:
                pass
        try:
            with self.connect() as connection:
                connection.settimeout(10)
                sender = threading.Thread(target=send, args=(connection,), daemon=True)
                sender.start()
                try:
                    self.flood_answer = connection.recv(4096)
                except OSError:
                    pass
                sender.join(timeout=10)
        except OSError:
            pass


class PageAmongClientsThatAreNot(unittest.TestCase):
    def test_a_page_keeps_its_frames_and_live_answers_while_others_abuse_the_server(self):
        server = PanelServer(ARGS.host, ARGS.panel, ARGS.gauges, ARGS.script)
        try:
            frames, live_times = [], []
            stopping = threading.Event()

            def page():
                connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
                since = -1
                while not stopping.is_set():
                    connection.request("GET", f"/frames?since={since}")
                    body = connection.getresponse().read()
                    header_length = int.from_bytes(body[:4], "little")
                    since = int(body[4:4 + header_length].split(b'"frame":', 1)[1].split(b",", 1)[0])
                    frames.append((time.monotonic(), since))

            page_thread = threading.Thread(target=page, daemon=True)
            page_thread.start()
            time.sleep(2)  # the page's first whole picture
            peak_before = peak_memory_mb(server.process.pid)
            with ClientsThatAreNotPages(server.port) as others:
                time.sleep(2)  # every kind at work
                watched_from = time.monotonic()
                while time.monotonic() - watched_from < 6:
                    began = time.monotonic()
                    status, _ = server.request("GET", "/live")
                    live_times.append(time.monotonic() - began)
                    self.assertEqual(status, 200)
                    time.sleep(0.1)
                watched_to = time.monotonic()
                flood_answer = others.flood_answer
            stopping.set()
            page_thread.join(timeout=10)
            peak = peak_memory_mb(server.process.pid)
        finally:
            status, errors = server.stop()
        self.assertEqual(status, 0, errors)

        shown = [frame for at, frame in frames if watched_from <= at <= watched_to]
        frame_rate = (shown[-1] - shown[0]) / (watched_to - watched_from)
        answers_a_second = len(shown) / (watched_to - watched_from)
        live_times.sort()
        print(f"page: {answers_a_second:.1f} answers and {frame_rate:.1f} frames a second; /live median "
              f"{statistics.median(live_times) * 1000:.1f} ms, slowest {live_times[-1] * 1000:.1f} ms; "
              f"peak memory {peak_before:.0f} MB before, {peak:.0f} MB with the others", file=sys.stderr)
        self.assertEqual(status_of(flood_answer), 431, flood_answer)
        self.assertGreater(frame_rate, 17)
        self.assertGreater(answers_a_second, 16)
        self.assertLess(live_times[-1], 0.1, live_times)
        if ARGS.sanitized:
            # The sanitizers' own memory is most of a sanitized server's
            # (with a small quarantine, main() below): what the others cost
            # is what it grows by.
            self.assertLess(peak - peak_before, 100)
        else:
            self.assertLess(peak, 200)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--gauges", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--sanitized", action="store_true", help="gauge-host is built with the sanitizers")
    ARGS, rest = parser.parse_known_args()
    if ARGS.sanitized:
        # Freed memory held back for the address sanitizer's checks would
        # stand for the server's own.
        options = os.environ.get("ASAN_OPTIONS", "")
        os.environ["ASAN_OPTIONS"] = (options + ":" if options else "") + "quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
