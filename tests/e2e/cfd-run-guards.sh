#!/usr/bin/env bash
# cfd-run-guards: what cfd-run guards before and while it runs.
#   $1 the cfd-run program, $2 this folder.
#
# A case named like one of its own outputs (case.dat, .ret, .var, .bal, .mon, .out, .ewc, the
# run log .xlog, the lock .lock), a case that is an output's temporary by file identity (a
# hard link t.dat.tmp to t.CFD) and a case whose schedules (.UCD) are one of its outputs (a
# hard link u.dat to u.UCD) are refused with
# status 2 and a message naming both files, before anything is created or removed: the case
# stays byte for byte and the folder holds no new file. A second run of a case while a first
# holds its lock (here: the lock held by the test; then a real run) is refused with status 2,
# touching nothing. A run stopped by SIGINT, SIGTERM or SIGHUP while it iterates ends with
# status 1 and says so; the outputs of the earlier whole run stay byte for byte and no
# temporary file nor the lock is left. So does one stopped by SIGINT twice back to back
# (Ctrl+C pressed twice, or a wrapper's forward to the program and to its group), and one
# whose SIGTERM comes again while the stop removes what the run began (the build with the
# fault hook, NV_IO_FAULT_CFD_RUN: the hook sends it as the ".mon" work file is closed, which
# here only the stop does; SIGTERM, as the hook's command runs through system(), which holds
# SIGINT off meanwhile). Every signal goes to the program's own pid.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-run-guards.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import fcntl
import os
import re
import signal
import subprocess
import sys
import time
from cfd_case import Checks, run, write_case

prog = sys.argv[1]
c = Checks('cfd-run-guards')
n = 10


def case(path, maxit, tol=1e-6):
    write_case(path, [0.001] * n, [1.0], [0.001] * n, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)],
               energy=1, tol=tol, maxit=maxit, resprint=5, mon=(4, 2, 5), pref=(6, 2, 6))


def files():
    return {f: open(f, 'rb').read() for f in os.listdir('.')}


# A case named like one of its outputs.
case('model.CFD', 50)
text = open('model.CFD', 'rb').read()
os.remove('model.CFD')
for ext in ('.dat', '.ret', '.var', '.bal', '.mon', '.out', '.ewc', '.xlog', '.lock'):
    name = 'case' + ext
    open(name, 'wb').write(text)
    before = files()
    st, out, err = run(prog, name)
    c.true('case %s: exit status 2 (%d)' % (name, st), st == 2)
    c.true('case %s: the message names both (%s)' % (name, err.strip()),
           re.search(r'the CFD case file %s is also the .* file %s of this run' % (re.escape(name), re.escape(name)),
                     err) is not None)
    c.true('case %s: the case and the folder as they were' % name, files() == before)
    for f in os.listdir('.'):
        os.remove(f)
# The case one of its outputs' temporaries, its schedules one of its outputs (hard links).
open('t.CFD', 'wb').write(text)
os.link('t.CFD', 't.dat.tmp')
open('u.CFD', 'wb').write(text)
open('u.UCD', 'w').write('! no schedules\n')
os.link('u.UCD', 'u.dat')
for what, name, message in (
        ('case that is t.dat.tmp', 't.CFD', 'the CFD case file t.CFD is also the temporary output file t.dat.tmp'),
        ('schedules that are u.dat', 'u.CFD', 'the CFD boundary schedules file u.UCD is also the output file u.dat')):
    before = files()
    st, out, err = run(prog, name)
    c.true('%s: exit status 2 (%d)' % (what, st), st == 2)
    c.true('%s: the message names both (%s)' % (what, err.strip()), message in err)
    c.true('%s: the folder as it was' % what, files() == before)
for f in os.listdir('.'):
    os.remove(f)

# A whole run first: its outputs are the earlier set the later cases must leave alone.
case('s.CFD', 20, tol=1e-30)
st, out, err = run(prog, 's.CFD')
c.true('whole run: exit status 0 (%d)' % st, st == 0)
OUTS = ('.mon', '.bal', '.var', '.dat', '.out', '.ret')
good = {e: open('s' + e, 'rb').read() for e in OUTS}
c.true('whole run: every output, no lock left', all(good.values()) and not os.path.exists('s.lock'))


def unchanged(what):
    changed = [e for e in OUTS if not os.path.exists('s' + e) or open('s' + e, 'rb').read() != good[e]]
    c.true('%s: the earlier outputs as they were (%s changed)' % (what, changed), not changed)
    left = [f for f in os.listdir('.') if f.endswith('.tmp') or f.endswith('.lock')]
    c.true('%s: no temporary file nor lock left (%s)' % (what, left), not left)


# The lock held by another.
held = open('s.lock', 'w')
fcntl.flock(held, fcntl.LOCK_EX)
before = files()
st, out, err = run(prog, 's.CFD')
c.true('lock held: exit status 2 (%d)' % st, st == 2)
c.true('lock held: refused (%s)' % err.strip(), 'Another run of this case is in progress (s.lock is held)' in err)
c.true('lock held: nothing touched', files() == before)
held.close()
os.remove('s.lock')

def iterating(p):
    """Waits until the run p has written a residual line of its own."""
    end = time.time() + 120
    while time.time() < end and p.poll() is None:
        for f in ('s.bal.tmp', 's.bal'):
            b = open(f, 'rb').read() if os.path.exists(f) else b''
            if b' I=' in b and b != good['.bal']:
                return True
        time.sleep(0.05)
    return False


def stopped(p, name):
    """The stopped run p ends with status 1 and says so (killed if it runs on)."""
    try:
        _, err = p.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        p.kill()
        _, err = p.communicate()
    c.true('%s: exit status 1 (%d)' % (name, p.returncode), p.returncode == 1)
    c.true('%s: says it stopped (%s)' % (name, err.strip()[-200:]), 'Run stopped by a signal' in err)


# Long runs, stopped by each signal once they iterate; the first meets a second run.
case('s.CFD', 100000000, tol=1e-30)
for number, name in ((signal.SIGINT, 'SIGINT'), (signal.SIGTERM, 'SIGTERM'), (signal.SIGHUP, 'SIGHUP')):
    p = subprocess.Popen([prog, 's.CFD'], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, universal_newlines=True)
    c.true('%s: the run iterates' % name, iterating(p))
    if number == signal.SIGINT:
        try:
            q = subprocess.run([prog, 's.CFD'], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               universal_newlines=True, timeout=60)
            st, err = q.returncode, q.stderr
        except subprocess.TimeoutExpired:   # not refused: it ran on
            st, err = -1, ''
        c.true('second run meanwhile: exit status 2 (%d)' % st, st == 2)
        c.true('second run meanwhile: refused (%s)' % err.strip(), 'Another run of this case is in progress' in err)
    p.send_signal(number)
    stopped(p, name)
    unchanged(name)

# A second stop close behind the first is a stop too.
rows = [('SIGINT twice', prog, {}, (signal.SIGINT, signal.SIGINT))]
hooked = os.environ.get('NV_IO_FAULT_CFD_RUN')
if hooked:
    rows.append(('SIGTERM again while stopping', hooked,
                 {'NV_HOOK_CLOSE': 's.mon.tmp', 'NV_HOOK_RUN': 'kill -s TERM $PPID && : >second-stop'}, (signal.SIGTERM,)))
else:
    print('note: no cfd-run with the fault hook (NV_IO_FAULT_CFD_RUN): the second stop while stopping is left out')
for name, program, env, signals in rows:
    e = dict(os.environ)
    e.update(env)
    p = subprocess.Popen([program, 's.CFD'], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, universal_newlines=True,
                         env=e)
    c.true('%s: the run iterates' % name, iterating(p))
    for number in signals:
        p.send_signal(number)
    stopped(p, name)
    if env:
        c.true('%s: the second stop was sent while the first was handled' % name, os.path.exists('second-stop'))
        if os.path.exists('second-stop'):
            os.remove('second-stop')
    unchanged(name)
c.done()
EOF
