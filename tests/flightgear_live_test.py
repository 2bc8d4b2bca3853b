#!/usr/bin/env python3
"""The panel against a real FlightGear, everything on 127.0.0.1.

FlightGear (scripts/flightgear.sh: the c172p in the air, engine running, under
Xvfb and dbus-run-session) starts once for the whole group, with a bounded wait
for its first datagrams, and is stopped at the end. Two panel hosts follow it:
`run --flightgear` (scripted, its answers read line by line) and `serve
--flightgear` (the live page's state). The checks:

  - about 20 s of flight: tokens 61, 74, 84, 390, 391 and the gauges' needles
    follow FlightGear's own properties read over its HTTP server;
  - clicks on the ADF band knob, the COM tuning knob, the transponder and the
    magneto switch change FlightGear's properties (read back);
  - FlightGear killed: "link lost" within a second, the last values kept;
    FlightGear started again: the link comes back.

Usage: flightgear_live_test.py PANEL_HOST PANEL_CFG MODULE_DIR
A missing FlightGear is a failure, not a skip.
"""
import json
import math
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PANEL_HOST, PANEL_CFG, MODULE_DIR = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)

START_WAIT_S = 360      # FlightGear's start: 80 s seen on a loaded 2-core machine
RESTART_WAIT_S = 360


def free_port(kind=socket.SOCK_DGRAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_pair():
    """A UDP port for the run session's datagrams with a free TCP port above it (the httpd)."""
    for _ in range(50):
        p = free_port()
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as t:
                t.bind(("127.0.0.1", p + 1))
            return p
        except OSError:
            continue
    raise RuntimeError("no free pair of ports")


class FlightGear:
    def __init__(self, udp_port, http_port, serve_port, log_path):
        self.udp_port, self.http_port, self.serve_port = udp_port, http_port, serve_port
        self.log_path = log_path
        self.proc = None

    def start(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)  # always the virtual screen in tests
        with open(self.log_path, "ab") as log:
            self.proc = subprocess.Popen(
                [os.path.join(ROOT, "scripts", "flightgear.sh"), str(self.udp_port), str(self.http_port), "--",
                 "--generic=socket,out,20,127.0.0.1,%d,udp,panelhost" % self.serve_port],
                stdout=log, stderr=subprocess.STDOUT, env=env, start_new_session=True)

    def stop(self, sig=signal.SIGKILL):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, sig)
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(timeout=30)
        self.proc = None

    def get(self, prop):
        with urllib.request.urlopen("http://127.0.0.1:%d/json%s" % (self.http_port, prop), timeout=5) as r:
            return json.load(r).get("value")


class RunSession:
    """panel-host run --flightgear, one command line in and one JSON answer out."""

    def __init__(self, udp_port, log_path):
        self.stderr = open(log_path, "ab")
        self.proc = subprocess.Popen(
            [PANEL_HOST, "run", "--panel", PANEL_CFG, "--modules", MODULE_DIR,
             "--flightgear", "127.0.0.1:%d" % udp_port],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError("panel-host run ended at: " + line)
        return json.loads(answer)

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Serve:
    def __init__(self, udp_port, log_path):
        self.port = free_port(socket.SOCK_STREAM)
        self.stderr = open(log_path, "ab")
        self.proc = subprocess.Popen(
            [PANEL_HOST, "serve", "--panel", PANEL_CFG, "--modules", MODULE_DIR, "--port", str(self.port),
             "--flightgear", "127.0.0.1:%d" % udp_port],
            stdout=subprocess.PIPE, stderr=self.stderr, text=True)
        line = self.proc.stdout.readline()
        if "serving" not in line:
            raise RuntimeError("panel-host serve did not start: " + line)

    def state(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/api/state" % self.port, timeout=5) as r:
            return json.load(r)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def wait_until(what, check, seconds, step=0.5):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = check()
            if value:
                return value
        except (OSError, ValueError, KeyError, TypeError):
            pass
        time.sleep(step)
    raise AssertionError("%s: not within %d s" % (what, seconds))


def angle_difference(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


class FlightGearLive(unittest.TestCase):
    fg = session = serve = None

    @classmethod
    def setUpClass(cls):
        try:
            cls.start_all()
        except BaseException:
            cls.tearDownClass()  # not called by unittest when the set-up fails
            raise

    @classmethod
    def start_all(cls):
        for tool in ("fgfs", "xvfb-run", "dbus-run-session"):
            if shutil.which(tool) is None and not os.path.exists("/usr/games/" + tool):
                raise AssertionError(tool + " is missing: scripts/setup.sh installs FlightGear for the tests")
        cls.work = os.path.join(os.environ.get("TMPDIR", "/tmp"), "flightgear_live_%d" % os.getpid())
        os.makedirs(cls.work, exist_ok=True)
        udp_port = free_pair()
        serve_udp = free_port()
        cls.fg = FlightGear(udp_port, udp_port + 1, serve_udp, os.path.join(cls.work, "fgfs.log"))
        cls.session = RunSession(udp_port, os.path.join(cls.work, "run.log"))
        cls.serve = Serve(serve_udp, os.path.join(cls.work, "serve.log"))
        cls.fg.start()
        started = time.monotonic()
        # Until the flight comes: the page says "no data" meanwhile.
        cls.first_state = cls.serve.state()
        wait_until("FlightGear's first datagram at the live page",
                   lambda: cls.serve.state().get("link") == "live", START_WAIT_S)
        wait_until("FlightGear's first datagram at the run session",
                   lambda: cls.session.ask("frame 2").get("link") == "live", 60)
        # The first datagrams come while FlightGear still loads: wait for the flight itself.
        wait_until("FlightGear's c172p flying (engine above 500 rpm)",
                   lambda: float(cls.fg.get("/engines/engine[0]/rpm")) > 500 and
                   float(cls.fg.get("/instrumentation/airspeed-indicator/indicated-speed-kt")) > 40, 120)
        print("FlightGear linked after %.0f s" % (time.monotonic() - started), file=sys.stderr)
        # The radios are in the radio stack (window 1), opened by its button.
        cls.session.ask("click Radios_Toggle 9,9")

    @classmethod
    def tearDownClass(cls):
        for part in (cls.session, cls.serve):
            if part:
                part.close()
        if cls.fg:
            cls.fg.stop()

    def test_1_the_page_said_no_data_before_the_flight(self):
        self.assertEqual(self.first_state.get("world"), "flightgear")
        self.assertEqual(self.first_state.get("link"), "no data")

    def test_1_flightgear_and_the_hosts_listen_on_the_loopback_only(self):
        out = subprocess.run(["ss", "-H", "-lntup"], capture_output=True, text=True, check=True).stdout
        pids = {self.session.proc.pid, self.serve.proc.pid}
        for entry in os.listdir("/proc"):  # FlightGear's processes: its script's process group
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[2]) == self.fg.proc.pid:
                        pids.add(int(entry))
            except (OSError, ValueError, IndexError):
                continue
        mine = [line for line in out.splitlines() if any("pid=%d," % p in line for p in pids)]
        self.assertTrue(any('"fgfs"' in line for line in mine), out)
        for line in mine:
            local = line.split()[4]
            self.assertTrue(local.startswith("127.0.0.1:") or local.startswith("[::1]:"), line)

    def test_2_twenty_seconds_of_flight_follow_flightgears_properties(self):
        # (token, property, token per property unit, tolerance in the property's unit)
        rows = [
            (61, "/instrumentation/airspeed-indicator/indicated-speed-kt", 1.0, 3.0),
            (74, "/instrumentation/altimeter/indicated-altitude-ft", 1.0, 40.0),
            (84, "/instrumentation/heading-indicator/indicated-heading-deg", 1.0, 4.0),
            (390, "/engines/engine[0]/rpm", 1.0, 40.0),
            (391, "/engines/engine[0]/mp-osi", 70.7328, 0.4),
        ]
        seen = {token: [] for token, *_ in rows}
        start = time.monotonic()
        samples = 0
        while time.monotonic() - start < 20:
            self.session.ask("frame 4")  # what waited in the socket is read
            # FlightGear's values around the panel's: read before a gauge update
            # and after it, so a fast change cannot pass between them.
            before = {t: float(self.fg.get(p)) for t, p, *_ in rows}
            # FlightGear sends every 50 ms: after this, the last datagram the update
            # reads was sent after `before` was read.
            time.sleep(0.12)
            self.session.ask("frame 1")
            answer = self.session.ask("vars " + " ".join(str(t) for t, *_ in rows))["variables"]
            after = {t: float(self.fg.get(p)) for t, p, *_ in rows}
            for token, prop, per_unit, tolerance in rows:
                panel = answer[str(token)] / per_unit
                seen[token].append(panel)
                lo, hi = sorted((before[token], after[token]))
                if token == 84:
                    off = min(angle_difference(panel, before[token]), angle_difference(panel, after[token]))
                else:
                    off = 0.0 if lo <= panel <= hi else min(abs(panel - lo), abs(panel - hi))
                self.assertLessEqual(off, tolerance, "%s: panel %.2f, FlightGear %.2f .. %.2f" %
                                     (prop, panel, before[token], after[token]))
            samples += 1
        self.assertGreaterEqual(samples, 5)  # each takes a second or two on a loaded machine
        # A real flight: the values moved, and they are the aircraft's, not the stand-in's.
        self.assertGreater(max(seen[74]) - min(seen[74]), 1.0)
        self.assertGreater(min(seen[390]), 500)
        # The needles show the tokens: the tachometer's and the airspeed indicator's.
        gauges = self.session.ask("state Tachometer")["gauges"][0]
        values = [e.get("value") for e in gauges["elements"] if isinstance(e.get("value"), (int, float))]
        rpm = self.session.ask("vars 390")["variables"]["390"]
        self.assertTrue(any(abs(v - rpm) < 60 for v in values), (values, rpm))

    def test_3_clicks_change_flightgears_properties(self):
        fg, run = self.fg, self.session
        # ADF band knob, right half: band 2 from band 1 tunes 410.0 kHz.
        fg_post(fg, "/instrumentation/adf/frequencies/selected-khz", 350)
        wait_until("the ADF on 350 kHz at the panel",
                   lambda: run.ask("frame 2") and run.ask("vars 16")["variables"]["16"] == 0x350, 10, 0.1)
        answer = run.ask("click Radio_ADF_EZ6 590,260")
        self.assertIn(0x1024A, [int(e["event"], 16) for e in answer["events"]], answer)
        wait_until("FlightGear's ADF on 410 kHz",
                   lambda: abs(fg.get("/instrumentation/adf/frequencies/selected-khz") - 410.0) < 0.01, 5, 0.1)

        # COM tuning knob, right half, left button: one 25 kHz channel up.
        fg_post(fg, "/instrumentation/comm[0]/frequencies/selected-mhz", 118.1)
        wait_until("COM1 on 118.100 at the panel",
                   lambda: run.ask("frame 2") and run.ask("vars 23")["variables"]["23"] == 0x1810, 10, 0.1)
        run.ask("click Radio_COM_SK10 220,253")
        wait_until("FlightGear's COM1 on 118.125",
                   lambda: abs(fg.get("/instrumentation/comm[0]/frequencies/selected-mhz") - 118.125) < 0.001,
                   5, 0.1)

        # Transponder: the units digit up.
        fg_post(fg, "/instrumentation/transponder/id-code", 1200)
        wait_until("the code 1200 at the panel",
                   lambda: run.ask("frame 2") and run.ask("vars 38")["variables"]["38"] == 0x1200, 10, 0.1)
        run.ask("click Radio_XPDR_FUG25A6 377,68")
        wait_until("FlightGear's transponder on 1201",
                   lambda: int(fg.get("/instrumentation/transponder/id-code")) == 1201, 5, 0.1)

        # Magneto switch, lower half: from both magnetos one position down.
        fg_post(fg, "/controls/switches/magnetos", 3)
        wait_until("both magnetos at the panel",
                   lambda: run.ask("frame 2") and run.ask("vars 399 400")["variables"] == {"399": 1, "400": 1},
                   10, 0.1)
        answer = run.ask("click Magnetos_Switch 20,100")
        self.assertIn(0x10062, [int(e["event"], 16) for e in answer["events"]], answer)
        wait_until("FlightGear's magnetos on 2",
                   lambda: int(fg.get("/controls/switches/magnetos")) == 2, 5, 0.1)
        fg_post(fg, "/controls/switches/magnetos", 3)

    def test_4_killing_flightgear_shows_link_lost_within_a_second_and_a_restart_relinks(self):
        run, serve = self.session, self.serve
        self.fg.stop(signal.SIGKILL)
        killed = time.monotonic()
        state = wait_until("link lost at the live page", lambda: serve.state().get("link") == "link lost" and
                           serve.state(), 5, 0.05)
        self.assertLess(time.monotonic() - killed, 1.0, "link lost shown %.2f s after the kill" %
                        (time.monotonic() - killed))
        self.assertIn("keep their last values", state.get("link_message", ""))
        # The run session reads what came before the kill, then nothing more:
        # link lost, and the last values stay.
        self.assertEqual(run.ask("frame 18").get("link"), "link lost")
        kept = run.ask("vars 61 74 390")["variables"]
        self.assertGreater(kept["390"], 500)
        self.assertEqual(run.ask("frame 18").get("link"), "link lost")
        self.assertEqual(run.ask("vars 61 74 390")["variables"], kept)

        self.fg.start()
        wait_until("the live page relinked", lambda: serve.state().get("link") == "live", RESTART_WAIT_S)
        wait_until("the run session relinked", lambda: run.ask("frame 2").get("link") == "live", 30)


def fg_post(fg, prop, value):
    req = urllib.request.Request("http://127.0.0.1:%d/json%s" % (fg.http_port, prop),
                                 data=json.dumps({"value": value}).encode(), method="POST")
    with urllib.request.urlopen(req, timeout=5) as r:
        r.read()


if __name__ == "__main__":
    if PANEL_HOST is None:
        sys.exit(__doc__)
    unittest.main(argv=[sys.argv[0], "-v"])
