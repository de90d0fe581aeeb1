#!/usr/bin/env bash
# keep-faults-win: (Windows, under wine64) a run's results kept all or none where a commit's
# moves and removals are MoveFileEx and DeleteFile and a file another program holds open (as a
# viewer does: shared for reading and writing, not for deleting) can be neither moved nor
# removed. The engine is linked with the hook tools/win-step-fault.cpp; the other program is
# tests/e2e/hold-open.c, built here with mingw-w64.
#   $1 the engine with the hook, $2 tests/e2e; NV_RUNNER (wine64) runs a Windows program.
# The project: summary-rooms (two days, transient airflow and contaminants) writing four
# results, the SIM, restart, CEX and the species' CEX, over the complete results of an earlier
# run of it; each case in a copy of its own, four side by side (a wine start mostly waits). A run of the same project writes the same bytes: the earlier run's files
# are told from a later run's by size and time of last change (keep_case.whose).
#   kills     killed (TerminateProcess) at each move of its run in turn (the record's, each
#             earlier result's move aside and each work file's move to its name), and at each
#             removal (the asides, the record); then a run that ends early (its SIM's work
#             file cannot be made) recovers: under the result names one run's files, no file
#             that was the only copy of a result removed unless the set kept is whole, every
#             file set aside said in the WARNING, nothing left at a work, aside or record name
#             (keep_case.check_recovered); then a run that completes: every result new and whole.
#   held      another program takes hold of the earlier SIM, or of the SIM's work file, after
#             the commit's checks and before its moves: status 2, FATAL "Result file held open
#             by another program: NAME; no result of this run was kept, the earlier ones are
#             as they were; ...", every earlier result as it was (bytes and file number),
#             nothing left.
#   held after a kill   killed midway through the moves; while another program holds an
#             earlier result moved aside: status 2, FATAL "... could be neither finished nor
#             undone: NAME: held open by another program; ...", the record kept, no file that
#             was the only copy of a result removed; while it holds a result: refused before
#             anything is touched ("Result file held open by another program: ...; nothing was
#             run"). Once it lets go, a run that ends early recovers (the checks above), and a
#             run that completes leaves every result new.
# Native builds: nothing to run (exit status 77, which CTest counts as skipped).
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
if [ -z "${NV_RUNNER:-}" ]; then echo "keep-faults-win: skipped: Windows only; nothing to run natively"; exit 77; fi
if command -v "$NV_RUNNER" >/dev/null 2>&1; then RUNNER=$NV_RUNNER; else RUNNER=$HERE/../../scripts/wine-run.sh; fi
CC=$(command -v x86_64-w64-mingw32-gcc || command -v x86_64-w64-mingw32-gcc-posix || true)
[ -n "$CC" ] || { echo "keep-faults-win: skipped: no mingw-w64 C compiler for the holder"; exit 77; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-keep-faults-win.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
"$CC" -O1 -o hold-open.exe "$HERE/hold-open.c" || { echo "FAIL: the holder not built"; exit 1; }
PYTHONPATH="$HERE" python3 - "$RUNNER" "$ENGINE" "$HERE" "$WORK/hold-open.exe" <<'EOF'
import os
import re
import shutil
import subprocess
import sys
import time
from cfd_case import Checks
import keep_case
import multiprocessing
from keep_case import ident, identity, regular, run

runner, engine, here, holder = sys.argv[1:5]
c = Checks('keep-faults-win')
sys.stdout.reconfigure(line_buffering=True)   # whole lines from the cases side by side
CMD = [runner, engine, 'p.prj']
EARLY = {'NV_FAULT_OPEN': 'p.sim.tmp'}   # a run that ends early, after its start's recovery
KILLED = 9                               # the hook's TerminateProcess status
RESULTS = ['p.sim', 'p.rst', 'p.cex', 'p_CO2.cex']


def said(err):
    return err + ''.join(open(f, errors='replace').read() for f in os.listdir('.') if f.endswith('.xlog'))


def engine_run(env=None):
    """The engine under the runner; once more when the runner ended before the program began
    (no run log: a wine start that failed on a busy machine)."""
    if os.path.exists('p.xlog'):
        os.remove('p.xlog')
    st, out, err = run(CMD, env)
    if st not in (0, KILLED) and not os.path.exists('p.xlog'):
        st, out, err = run(CMD, env)
    return st, out, err


# The earlier set: the project with its ACH, AGE, CBW and CSM results off, run once.
os.mkdir('base')
os.chdir('base')
lines = open(os.path.join(here, 'summary-rooms.prj')).read().split('\n')
i = next(i for i, l in enumerate(lines) if l.startswith('!vol ach')) + 1
lines[i] = '  0   0   0   0   0   0   0   0   ! ach -bw cbw exp -bw age -bw: none written'
i = next(i for i, l in enumerate(lines) if l.startswith('!rzf rzm rz1 csm')) + 1
lines[i] = '  0   0   0   0   1   0   ! rzf rzm rz1 csm srf log: no CSM'
open('p.prj', 'w').write('\n'.join(lines))
st, out, err = engine_run()
c.true('the earlier run: status 0 (%s) %s' % (st, err.strip()[-200:]), st == 0)
c.true('the earlier run wrote %s' % RESULTS, all(regular(f) for f in RESULTS) and
       not [f for f in os.listdir('.') if f.startswith('p') and f.endswith(('.ach', '.age', '.cbw', '.csm'))])
BYTES = {f: open(f, 'rb').read() for f in RESULTS}
EARLIER = {f: keep_case.stamp(f) for f in RESULTS}
os.chdir('..')
count = 0


def fresh():
    """A copy of the earlier set (its own file numbers, the times of change kept), entered."""
    global count
    count += 1
    d = 'case-%d-%d' % (os.getpid(), count)
    shutil.copytree('base', d)
    os.chdir(d)
    return d


def leave(d):
    os.chdir('..')
    shutil.rmtree(d, ignore_errors=True)


def completes(what):
    prior = {f: ident(f)[1] for f in RESULTS if regular(f)}
    st, out, err = engine_run()
    c.true('%s, a run that completes: status 0 (%s) %s' % (what, st, err.strip()[-300:]), st == 0)
    odd = [f for f in RESULTS if not regular(f) or ident(f)[1] == prior.get(f) or ident(f)[0] != BYTES[f]]
    c.true('%s, a run that completes: every result new and whole (%s not)' % (what, odd), not odd)
    rest = keep_case.left()
    c.true('%s, a run that completes: nothing left (%s)' % (what, rest), not rest)


def recovers(what, before):
    record = os.path.exists('p.keep')
    st, out, err = engine_run(EARLY)
    text = said(err)
    c.true('%s, a run that ends early: its own status 2, not refused (%s) %s' % (what, st, err.strip()[-300:]),
           st == 2 and 'nothing was run' not in text)
    keep_case.check_recovered(c, what, RESULTS, EARLIER, before, text, record)


def hold(name):
    """hold-open.exe holding name until released; returns its process, once it holds."""
    for f in ('ready', 'release'):
        if os.path.exists(f):
            os.remove(f)
    p = subprocess.Popen([runner, holder, name, 'ready', 'release'], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Until it says it holds the file (a wine start on a busy machine can take most of a minute).
    limit = time.time() + 120
    while not os.path.exists('ready') and p.poll() is None and time.time() < limit:
        time.sleep(0.1)
    c.true('the holder holds %s' % name, os.path.exists('ready'))
    return p


def let_go(p):
    open('release', 'w').close()
    p.wait(timeout=120)
    os.remove('ready')
    os.remove('release')


def kill_case(var, kind, n):
    """Killed at the n-th step of its kind; then a run that ends early recovers, and a run that
    completes. True when the run was killed there."""
    d = fresh()
    what = 'killed at %s %d' % (kind, n)
    st, out, err = engine_run({var: str(n)})
    if st != KILLED:
        c.true('%s: not killed, the run ends whole (%s) %s' % (what, st, err.strip()[-200:]), st == 0)
        leave(d)
        return False
    recovers(what, keep_case.whose(RESULTS, EARLIER))
    completes(what)
    leave(d)
    return True


def held_case(name):
    """Another program takes hold of name after the commit's checks (at its second move)."""
    d = fresh()
    what = '%s held after the checks' % name
    before = identity(RESULTS)
    st, out, err = engine_run({'NV_STEP_HOLD': '2:' + name})
    text = said(err)
    c.true('%s: status 2 (%s) %s' % (what, st, err.strip()[-300:]), st == 2)
    c.true('%s: the FATAL names it' % what, re.search(
        r'FATAL Result file held open by another program: %s; no result of this run was kept, the earlier ones are '
        r'as they were; close it there' % re.escape(name), text) is not None)
    changed = [f for f in RESULTS if ident(f) != before[f]]
    c.true('%s: every earlier result as it was (%s changed)' % (what, changed), not changed)
    # A work file held cannot be removed while it is held: the next run removes it.
    rest = [f for f in keep_case.left() if f != name]
    c.true('%s: nothing else left (%s)' % (what, rest), not rest)
    completes(what)
    leave(d)


def held_after_kill(act):
    """Killed midway through the moves; the next run while another program holds an earlier
    result moved aside, or a result; then let go."""
    d = fresh()
    what = 'killed at move 6, %s' % act
    st, out, err = engine_run({'NV_STEP_KILL': '6'})
    c.true('%s: killed (%s)' % (what, st), st == KILLED)
    asides = sorted(f for f in os.listdir('.') if f.endswith('.old'))
    c.true('%s: an earlier result moved aside (%s)' % (what, asides), bool(asides))
    name = asides[-1] if act == 'an aside held' and asides else 'p.sim'
    before = keep_case.whose(RESULTS, EARLIER)
    files = {f: ident(f) for f in os.listdir('.') if f.startswith('p') and regular(f) and f != 'p.xlog'}
    p = hold(name)
    st, out, err = engine_run(EARLY)
    text = said(err)
    c.true('%s: status 2 (%s) %s' % (what, st, err.strip()[-300:]), st == 2)
    if act == 'an aside held':
        c.true('%s: the FATAL says another program holds %s' % (what, name), re.search(
            r'FATAL A commit cut short by the end of an earlier run could be neither finished nor undone: %s: held '
            r'open by another program; nothing was run; p\.keep is kept' % re.escape(name), text) is not None)
        c.true('%s: the record kept' % what, regular('p.keep'))
        # What the recovery did before it met the held file: only the other run's files of a
        # set kept whole dropped.
        after = keep_case.whose(RESULTS, EARLIER)
        gone = sorted(set(k for k in before if k not in after))
        runs = set(w for r, w in gone)
        kept = 'new' if runs == {'earlier'} else 'earlier'
        whole = all((r, kept) in after for r in RESULTS)
        c.true('%s: no only copy of a result removed (%s gone)' % (what, gone), not gone or (len(runs) == 1 and whole))
    else:
        c.true('%s: refused before anything' % what, re.search(
            r'FATAL Result file held open by another program: p\.sim; nothing was run', text) is not None)
        now = {f: ident(f) for f in os.listdir('.') if f.startswith('p') and regular(f) and f != 'p.xlog'}
        c.true('%s: every file as it was' % what, now == files)
    let_go(p)
    recovers(what + ', then let go', before)
    completes(what + ', then let go')
    leave(d)


# The record's move, an aside and a move in place for each result; an aside's removal each
# and the record's; one step more for the run that is not killed.
STEPS = {'move': 2 * len(RESULTS) + 1, 'removal': len(RESULTS) + 1}
JOBS = [('kill', var, kind, n) for var, kind in (('NV_STEP_KILL', 'move'), ('NV_UNLINK_KILL', 'removal'))
        for n in range(1, STEPS[kind] + 2)]
JOBS += [('held', name) for name in ('p.sim', 'p.sim.tmp')] + [('held after', act) for act in
                                                               ('an aside held', 'a result held')]


def job(j):
    """One case in a process of its own (its own folder); its count of failed checks, and
    whether a kill case was killed."""
    c.fails = 0
    killed = None
    if j[0] == 'kill':
        killed = kill_case(*j[1:])
        if (j[3] <= STEPS[j[2]]) != killed:
            c.true('killed at %s %d: killed there as counted (%s)' % (j[2], j[3], killed), False)
    elif j[0] == 'held':
        held_case(j[1])
    else:
        held_after_kill(j[1])
    return c.fails


# Cases side by side: a wine start waits most of its time.
with multiprocessing.get_context('fork').Pool(4) as pool:
    c.fails += sum(pool.map(job, JOBS, chunksize=1))
c.done()
EOF
