#!/usr/bin/env python3
# pty-pause-stop: runs the engine on a terminal (a pseudo-terminal: its pause key is read only
# from one), starts the transient run at the console's start prompt, presses the pause key
# "p" and, once the engine asks its pause question, sends the signal to the engine's own pid.
# Once the stopped run asks for a key to close its window (its stop taken and done), THEN
# says what comes: "key" a key, "again" the same signal once more (Ctrl+C pressed twice).
# Prints the engine's exit status ("status N"), or what it never did within WAIT-SECONDS (a
# bound for a run that hangs), then kills it (SIGKILL) so that nothing outlives the test.
#   pty-pause-stop.py SIGNAL THEN WAIT-SECONDS ENGINE ARGS...
import os
import pty
import select
import signal
import sys
import time

sig = getattr(signal, "SIG" + sys.argv[1])
then = sys.argv[2]
wait = float(sys.argv[3])
argv = sys.argv[4:]

pid, fd = pty.fork()
if pid == 0:
    os.execv(argv[0], argv)

seen = b""


def read_until(text, seconds):
    """Reads the terminal until text was written or seconds passed; True when seen."""
    global seen
    end = time.monotonic() + seconds
    while text not in seen:
        left = end - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            return text in seen
        if not chunk:
            return text in seen
        seen += chunk
    return True


def ended(seconds):
    """The exit status once the engine ended within seconds (the terminal read meanwhile), else None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        read_until(b"\0never\0", 0.1)
    return None


def give_up(what):
    print(what)
    print("terminal, last lines:", seen[-400:].decode(errors="replace").replace("\r", ""))
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    sys.exit(0)


if not read_until(b"Press any key to start transient simulation now", 120):
    give_up("no start prompt")
os.write(fd, b"\np")
if not read_until(b"Assume convergence at end of current day? (y/n)", 60):
    give_up("no pause question")
os.kill(pid, sig)
if not read_until(b"Press any key to close NorvelX text window", wait):
    give_up("no closing wait")
if then == "again":
    os.kill(pid, sig)
else:
    os.write(fd, b"k")
status = ended(wait)
if status is None:
    give_up("still waiting")
print("status %d" % status)
