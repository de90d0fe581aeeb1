#!/usr/bin/env python3
"""bridge-controller: a co-simulation controller for the engine's bridge tests (Python 3,
standard library only).

It listens on 127.0.0.1 at a port the system picks (so parallel test runs never collide),
starts the engine command with "{port}" replaced by that port, and plays a script of
commands, one a line ("#" starts a comment):

  startup                 read the fourteen start-up messages (order and layout checked)
  updates                 read update packets up to and including NX_READY_MSG
  send TYPE ITEM...       send a packet: items i:N (int, network order), f:X (float,
                          little-endian), s:TEXT (NUL-terminated name), x:HEX (raw bytes);
                          options len=N, ver=N, pat=HEX (16 hex digits) override the header
  raw HEX                 send raw bytes
  close                   close the connection
  drain SECONDS           read packets until the engine closes the connection
  exit SECONDS            wait for the engine to end and print "exit STATUS"; an engine
                          still running then is killed and the controller fails

With --batch FILE the runs of FILE are played one after another in this one process (a
run starts with "run NAME PROJECT [ENGINE OPTIONS...]" and ends with "end"); the engine
command after "--" gets the project, "-b 127.0.0.1:{port}" and the options, and each run's
lines go to NAME.ctl.

Every packet received is printed as one line: its type name, its length and its fields
(updates: time then values). The shell scripts compare these lines with values derived by
hand. A packet whose header or layout is wrong prints "BAD ..." and makes the exit status 1.

The messages (docs/engine.md, "The co-simulation bridge", has their payloads field by field
with units): every packet is a 20-byte header ("ZELKMSG" and a NUL; length, type and version
10 as big-endian 32-bit words), then big-endian 32-bit integers, little-endian 32-bit floats
and NUL-terminated names.
  engine to controller, at start-up, in this order: 1 BLDG_INFO_MSG, 2 SIMPARM_INFO_MSG,
    3 AGENT_INFO_MSG, 4 ELEMENT_INFO_MSG, 5 INPUT_CTRL_INFO_MSG, 6 OUTPUT_CTRL_INFO_MSG,
    9 PATH_INFO_MSG, 7 AHSP_INFO_MSG, 14 AHS_INFO_MSGTYPE, 8 ZONE_INFO_MSG, 10 JCT_INFO_MSG,
    11 TERM_INFO_MSG, 12 LEAK_INFO_MSG, 13 DUCT_INFO_MSG;
  engine to controller, at each exchange: the updates the last advance's option word asks
    for (120 CONC_UPDATE_MSG 0x02, 130 PATH_FLOW_UPDATE_MSG 0x04, 150 AHSP_FLOW_UPDATE_MSG
    0x08, 160 DUCT_FLOW_UPDATE_MSG 0x10, 140 TERM_FLOW_UPDATE_MSG 0x20, 170
    LEAK_FLOW_UPDATE_MSG 0x40, 180 CTRL_NODE_UPDATE_MSG 0x80; all of them before the first
    advance), then 0 NX_READY_MSG; at the end 200 NX_ERROR_MSG 0 ("terminate_sim");
  controller to engine, after each NX_READY_MSG: adjustments (30 ADJ_ZONE_CONC_MSG, 40
    ADJ_ZONE_TEMP_MSG, 50 ADJ_JCT_TEMP_MSG, 60 ADJ_ELEMENT_MSG, 70 ADJ_CTRL_NODE_MSG, 80
    ADJ_WTH_MSG, 90 ADJ_WPC_MSG, 100 ADJ_AHSP_FLOWS_MSGTYPE, 110 ADJ_AHS_POA_MSGTYPE, 190
    ADJ_ZONE_HR_MSG), then one 20 NX_ADVANCE_MSG (option word, time to run to in s from 00:00
    of 1 January), or 200 NX_ERROR_MSG (0 stop, 1 end at the end of the day).
An advance to exactly the run's end leaves the engine waiting for one more advance after its
last step: a script ends a run with an advance past the end (or NX_ERROR_MSG 1), then drain
and exit. Under the bridge the engine reads no weather file: ADJ_WTH_MSG gives the weather.
The bridge section of docs/engine.md ends with a script that runs a whole day this way.
"""

import os
import select
import socket
import struct
import subprocess
import sys
import time

PATTERN = b"ZELKMSG\0"
NAMES = {
    0: "NX_READY_MSG", 1: "BLDG_INFO_MSG", 2: "SIMPARM_INFO_MSG", 3: "AGENT_INFO_MSG", 4: "ELEMENT_INFO_MSG",
    5: "INPUT_CTRL_INFO_MSG", 6: "OUTPUT_CTRL_INFO_MSG", 7: "AHSP_INFO_MSG", 8: "ZONE_INFO_MSG",
    9: "PATH_INFO_MSG", 10: "JCT_INFO_MSG", 11: "TERM_INFO_MSG", 12: "LEAK_INFO_MSG", 13: "DUCT_INFO_MSG",
    14: "AHS_INFO_MSGTYPE", 120: "CONC_UPDATE_MSG", 130: "PATH_FLOW_UPDATE_MSG", 140: "TERM_FLOW_UPDATE_MSG",
    150: "AHSP_FLOW_UPDATE_MSG", 160: "DUCT_FLOW_UPDATE_MSG", 170: "LEAK_FLOW_UPDATE_MSG",
    180: "CTRL_NODE_UPDATE_MSG", 200: "NX_ERROR_MSG",
}
STARTUP_ORDER = [1, 2, 3, 4, 5, 6, 9, 7, 14, 8, 10, 11, 12, 13]
TIMEOUT = float(os.environ.get("BRIDGE_TIMEOUT", "120"))
bad = 0


def say(*parts):
    print(" ".join(str(p) for p in parts), flush=True)


def complain(text):
    global bad
    bad += 1
    say("BAD", text)


class Payload:
    """Reads a payload field by field; running past its end is a layout error."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("payload too short")
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def ints(self, n):
        return list(struct.unpack("!%di" % n, self.take(4 * n))) if n else []

    def reals(self, n):
        return list(struct.unpack("<%df" % n, self.take(4 * n))) if n else []

    def names(self, n):
        out = []
        for _ in range(n):
            end = self.data.find(b"\0", self.at)
            if end < 0:
                raise ValueError("name without NUL")
            out.append(self.data[self.at:end].decode("latin-1"))
            self.at = end + 1
        return out

    def done(self):
        return self.at == len(self.data)


def g(v):
    return "%.9g" % v


def columns(p, n, kinds):
    cols = [p.ints(n) if k == "i" else p.reals(n) for k in kinds]
    return [list(r) for r in zip(*cols)] if n else []


def describe(ptype, p):
    """The lines of one packet's fields."""
    lines = []
    if ptype == 1:
        lines.append(["name"] + p.names(1))
    elif ptype == 2:
        lines.append(p.ints(5))
    elif ptype in (3, 4, 14):
        n = p.ints(1)[0]
        ids = p.ints(n) if ptype in (3, 14) else list(range(1, n + 1))
        for i, name in zip(ids, p.names(n)):
            lines.append([i, name])
        lines.insert(0, ["n", n])
    elif ptype in (5, 6):
        n = p.ints(1)[0]
        nrs, vals, names = p.ints(n), p.reals(n), None
        names = p.names(n)
        lines.append(["n", n])
        lines += [[a, g(b), c] for a, b, c in zip(nrs, vals, names)]
    elif ptype == 9 or ptype == 7:
        n = p.ints(1)[0]
        lines.append(["n", n])
        lines += [[r[0], r[1], r[2], r[3], r[4], g(r[5]), g(r[6]), g(r[7])] for r in columns(p, n, "iiiiifff")]
    elif ptype == 8:
        n = p.ints(1)[0]
        rows = columns(p, n, "iif")
        names = p.names(n)
        lines.append(["n", n])
        lines += [[r[0], r[1], g(r[2]), nm] for r, nm in zip(rows, names)]
    elif ptype == 10:
        n = p.ints(1)[0]
        lines.append(["n", n])
        lines += columns(p, n, "ii")
    elif ptype == 11:
        n = p.ints(1)[0]
        lines.append(["n", n])
        lines += [[r[0], r[1], g(r[2]), g(r[3]), g(r[4])] for r in columns(p, n, "iifff")]
    elif ptype in (12, 13):
        n = p.ints(1)[0]
        lines.append(["n", n] + p.ints(n))
    elif ptype == 0 or ptype == 200:
        lines.append(p.ints(1))
    elif ptype == 120:
        t, k = p.ints(2)
        if k == 0:
            lines.append([t, k] + p.ints(1))
        else:
            n = (len(p.data) - 12) // 4
            lines.append([t, k] + [g(v) for v in p.reals(n)] + ["|"] + p.ints(1))
    elif ptype in (130, 140, 150, 160, 170, 180):
        t = p.ints(1)[0]
        n = (len(p.data) - 8) // 4
        lines.append([t] + [g(v) for v in p.reals(n)] + ["|"] + p.ints(1))
    else:
        raise ValueError("type not sent by an engine")
    return lines


class Controller:
    def __init__(self, command):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        cmd = [a.replace("{port}", str(self.port)) for a in command]
        self.engine = subprocess.Popen(cmd, stdin=subprocess.DEVNULL)
        self.conn = None
        self.closed = False

    def accept(self):
        if self.conn or self.closed:
            return
        deadline = time.time() + TIMEOUT
        while time.time() < deadline:
            r, _, _ = select.select([self.listener], [], [], 0.5)
            if r:
                self.conn, _ = self.listener.accept()
                self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                self.conn.settimeout(TIMEOUT)
                return
            if self.engine.poll() is not None:
                break
        raise RuntimeError("the engine did not connect (status %s)" % self.engine.poll())

    def read_exact(self, n):
        buf = b""
        while len(buf) < n:
            chunk = self.conn.recv(n - len(buf))
            if not chunk:
                return None if not buf else buf
            buf += chunk
        return buf

    def packet(self):
        """(type, payload) or None when the engine closed the connection."""
        self.accept()
        h = self.read_exact(20)
        if h is None:
            return None
        if len(h) < 20:
            complain("short header (%d bytes)" % len(h))
            return None
        length, ptype, version = struct.unpack("!III", h[8:20])
        if h[:8] != PATTERN or version != 10 or length < 20:
            complain("header pattern %r length %d version %d" % (h[:8], length, version))
            return None
        data = self.read_exact(length - 20) if length > 20 else b""
        if data is None or len(data) != length - 20:
            complain("%s: payload cut short" % NAMES.get(ptype, ptype))
            return None
        name = NAMES.get(ptype, str(ptype))
        p = Payload(data)
        try:
            lines = describe(ptype, p)
            if not p.done() and ptype not in (120,) + tuple(range(130, 190, 10)):
                complain("%s: %d bytes left over" % (name, len(data) - p.at))
        except ValueError as e:
            complain("%s of %d bytes: %s" % (name, length, e))
            lines = []
        say(name, "len=%d" % length)
        for ln in lines:
            say(name, *ln)
        return ptype, data

    def send(self, data):
        self.accept()
        try:
            self.conn.sendall(data)
        except OSError as e:
            # The engine may have ended the run already (what a malformed packet must do).
            say("SENDFAIL", type(e).__name__)

    def run(self, script):
        for raw in script:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            word, *args = line.split()
            getattr(self, "cmd_" + word.replace("-", "_"))(*args)

    def cmd_startup(self):
        for want in STARTUP_ORDER:
            got = self.packet()
            if got is None or got[0] != want:
                complain("start-up: expected %s, got %s" % (NAMES[want], got and NAMES.get(got[0], got[0])))
                return

    def cmd_updates(self):
        while True:
            got = self.packet()
            if got is None:
                complain("connection closed before NX_READY_MSG")
                return
            if got[0] == 0:
                return

    def cmd_send(self, ptype, *items):
        payload, length, version, pattern = b"", None, 10, PATTERN
        for it in items:
            key, _, val = it.partition(":") if ":" in it else it.partition("=")
            if it.startswith("len="):
                length = int(val, 0)
            elif it.startswith("ver="):
                version = int(val, 0)
            elif it.startswith("pat="):
                pattern = bytes.fromhex(val)
            elif key == "i":
                payload += struct.pack("!I", int(val, 0) & 0xFFFFFFFF)
            elif key == "f":
                payload += struct.pack("<f", float(val))
            elif key == "s":
                payload += val.encode("latin-1") + b"\0"
            elif key == "x":
                payload += bytes.fromhex(val)
            else:
                raise ValueError("unknown item " + it)
        if length is None:
            length = 20 + len(payload)
        self.send(pattern + struct.pack("!III", length, int(ptype, 0), version) + payload)

    def cmd_raw(self, hexbytes):
        self.send(bytes.fromhex(hexbytes))

    def cmd_close(self):
        if self.conn:
            self.conn.close()
        self.conn = None
        self.closed = True

    def cmd_drain(self, seconds):
        if self.closed:
            return
        self.accept()
        self.conn.settimeout(float(seconds))
        try:
            while self.packet() is not None:
                pass
        except socket.timeout:
            complain("the engine kept the connection open")
        except OSError:
            pass
        self.conn.settimeout(TIMEOUT)

    def cmd_exit(self, seconds):
        try:
            st = self.engine.wait(timeout=float(seconds))
        except subprocess.TimeoutExpired:
            self.engine.kill()
            self.engine.wait()
            complain("the engine did not end within %s s" % seconds)
            return
        say("exit", st if st >= 0 else "signal%d" % -st)

    def end(self):
        if self.engine.poll() is None:
            self.engine.kill()
            self.engine.wait()
            complain("the engine was still running at the end of the script")
        if self.conn:
            self.conn.close()
        self.listener.close()


def play(script, command):
    global bad
    bad = 0
    c = Controller(command)
    try:
        c.run(script)
    except (RuntimeError, OSError, socket.timeout) as e:
        complain(str(e) or type(e).__name__)
    finally:
        c.end()
    return 1 if bad else 0


def batch(path, base):
    """Plays every run of the batch file; 0 when none printed a BAD line."""
    with open(path) as f:
        lines = f.read().splitlines()
    status, i = 0, 0
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words or words[0].startswith("#"):
            continue
        if words[0] != "run" or len(words) < 3:
            raise ValueError("batch: expected 'run NAME PROJECT ...', got " + lines[i - 1])
        name, project, options = words[1], words[2], words[3:]
        script = []
        while i < len(lines) and lines[i].strip() != "end":
            script.append(lines[i])
            i += 1
        i += 1
        saved = sys.stdout
        with open(name + ".ctl", "w") as out:
            sys.stdout = out
            try:
                status |= play(script, base + [project, "-b", "127.0.0.1:{port}"] + options)
            finally:
                sys.stdout = saved
    return status


def main(argv):
    if len(argv) < 4 or argv[2] != "--" and not (argv[1] == "--batch" and len(argv) > 4 and argv[3] == "--"):
        sys.stderr.write("usage: bridge-controller.py SCRIPT -- ENGINE-COMMAND... ({port} is replaced)\n"
                         "       bridge-controller.py --batch FILE -- ENGINE-COMMAND...\n")
        return 2
    if argv[1] == "--batch":
        return batch(argv[2], argv[4:])
    with open(argv[1]) as f:
        script = f.read().splitlines()
    return play(script, argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
