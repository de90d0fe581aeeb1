#!/usr/bin/env bash
# cfd-run-stop-rules: cfd-run takes the stop signals as the engine does.
#   ignored   a stop signal cfd-run was started with ignored stays ignored: under nohup
#             (SIGHUP ignored) and as a background job of a shell without job control
#             (SIGINT ignored), the signal sent to it while its outputs take their names (the
#             build with the fault hook sends it to itself, NV_RENAME_SIGNAL, at the ".var"
#             output's rename) passes it by: status 0, every output kept and the new run's.
#             The same signal not ignored there ends the run as a stop once the outputs are in
#             place (status 1, "Run stopped by a signal while its outputs took their names").
#   held      a run held where it never again looks at a stop (NV_HOLD_OPEN: the opening of
#             its ".mon" work file never returns, as a write to a disk that no longer answers)
#             over an earlier whole run's outputs: the first and the second stop signal are
#             taken (the hook says so after each, and the run goes on being held), the third
#             ends it at once as that signal's default does (killed by it: the shell's status
#             128 + its number), whatever the kinds; the earlier outputs stay byte-equal.
# The case, whose outputs show that the run was whole: the conduction limit of a
# differentially heated square cavity (as in cfd-conduction: side L at Ra = 1, 0.90731 mm, 10
# uniform cells each way, one deep, the wall x = 0 at 25 C and x = L at 15 C, air at 20 C and
# at rest to begin with): heat crosses by conduction alone, so T falls linearly in x, T(x) =
# 25 C - 10 K x / L at the cell centres, checked to 5e-3 K in the ".var" fields.
#   $1 the cfd-run program, $2 this folder; NV_IO_FAULT_CFD_RUN cfd-run linked with
#   tests/tools/cfd-io-fault.c (without it nothing here can be held or timed: a note only).
# Every signal goes to the program's own pid; a wait is on an event (a line of the hook),
# bounded only against a run that hangs.
set -u
HERE=$(cd "$2" && pwd)
if [ -z "${NV_IO_FAULT_CFD_RUN:-}" ]; then
  echo "note: no cfd-run with the fault hook (NV_IO_FAULT_CFD_RUN): nothing to run"
  exit 0
fi
command -v nohup >/dev/null || { echo "FAIL: nohup is needed"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-run-stop-rules.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$NV_IO_FAULT_CFD_RUN" <<'EOF'
import os
import signal
import subprocess
import sys
import time
from cfd_case import Checks, Fields, centres, stretched, write_case

prog = sys.argv[1]
c = Checks('cfd-run-stop-rules')
STOPS = (signal.SIGHUP, signal.SIGINT, signal.SIGTERM)
OUTS = ('.mon', '.bal', '.var', '.dat', '.out', '.ret')
nu, Pr, g, Tref, dT, n = 1.5e-5, 0.9, 9.8055, 293.0, 10.0, 10
L = (1.0 * nu * (nu / Pr) / (g / Tref * dT)) ** (1 / 3)
d = stretched(n, L, 1.0)
write_case('s.CFD', d, [1.0], d, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)],
           energy=1, tol=1e-12, maxit=400, mon=(6, 2, 6), pref=(6, 2, 6))


def start(ignored, env, launcher=()):
    """cfd-run on s.CFD, the stop signals at their defaults but those in ignored."""
    def dispositions():
        for s in STOPS:
            signal.signal(s, signal.SIG_IGN if s in ignored else signal.SIG_DFL)
    e = dict(os.environ)
    e.update(env)
    return subprocess.Popen(list(launcher) + [prog, 's.CFD'], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            universal_newlines=True, env=e, preexec_fn=dispositions)


def linear(what):
    """The outputs are a whole run's: every one there, the linear profile in the fields."""
    c.true('%s: every output, no work file, record or lock left' % what,
           all(os.path.exists('s' + e) for e in OUTS) and
           not [f for f in os.listdir('.') if f.endswith('.tmp') or f in ('s.keep', 's.lock')])
    F = Fields('s.var', n, 1, n)
    T, x = F['T'], centres(d)
    worst = max(abs(T[i][2][k] - (298.0 - dT * x[i] / L)) for i in range(2, n + 2) for k in range(2, n + 2))
    c.near('%s: largest departure from the linear profile (K)' % what, worst, 0.0, 5e-3)


# ---- ignored --------------------------------------------------------------------------------
for name, sig, ignored, launcher, want in (
        ('nohup, SIGHUP', signal.SIGHUP, (signal.SIGHUP,), ('nohup',), 0),
        ('background, SIGINT', signal.SIGINT, (signal.SIGINT,), (), 0),
        ('SIGHUP not ignored', signal.SIGHUP, (), (), 1),
        ('SIGINT not ignored', signal.SIGINT, (), (), 1)):
    for e in OUTS:
        if os.path.exists('s' + e):
            os.remove('s' + e)
    p = start(ignored, {'NV_RENAME_SIGNAL': '%d:s.var' % sig}, launcher)
    try:
        _, err = p.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        p.kill()
        _, err = p.communicate()
    c.true('%s: exit status %d (%d; %s)' % (name, want, p.returncode, err.strip()[-200:]), p.returncode == want)
    said = 'Run stopped by a signal while its outputs took their names' in err
    c.true('%s: %s' % (name, 'says it stopped' if want else 'says no stop'), said == (want == 1))
    linear(name)

# ---- held: the third signal ends the run ------------------------------------------------------
earlier = {e: open('s' + e, 'rb').read() for e in OUTS}


def await_line(p, path, text, count):
    """Whether path holds count lines with text before the run p ends (bounded against a hang)."""
    end = time.monotonic() + 120
    while time.monotonic() < end and p.poll() is None:
        if open(path).read().count(text) >= count:
            return True
        time.sleep(0.05)
    return False


for signals in ((signal.SIGINT,) * 3, (signal.SIGTERM, signal.SIGHUP, signal.SIGTERM),
                (signal.SIGHUP, signal.SIGINT, signal.SIGHUP)):
    name = 'held, ' + ' '.join(s.name for s in signals)
    e = dict(os.environ, NV_HOLD_OPEN='s.mon.tmp')
    with open('held.err', 'w') as err:
        p = subprocess.Popen([prog, 's.CFD'], stdout=subprocess.DEVNULL, stderr=err, env=e,
                             preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in STOPS])
    if not await_line(p, 'held.err', 'cfd-io-fault: held at', 1):
        c.true('%s: held at its .mon work file' % name, False)
    else:
        for k, s in enumerate(signals[:2]):
            p.send_signal(s)
            c.true('%s: signal %d taken, the run still held' % (name, k + 1),
                   await_line(p, 'held.err', 'cfd-io-fault: a signal handled while held', k + 1))
        p.send_signal(signals[2])
    try:
        p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    st = 128 - p.returncode if p.returncode < 0 else p.returncode
    c.true('%s: status %d as killed by %s (%d)' % (name, 128 + signals[2], signals[2].name, st), st == 128 + signals[2])
    c.true('%s: the earlier outputs byte-equal' % name,
           all(open('s' + x, 'rb').read() == earlier[x] for x in OUTS))
c.done()
EOF
