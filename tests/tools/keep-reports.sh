#!/usr/bin/env bash
# keep-reports: the building tests' VAL report and duct balancing's BAL report are kept with the
# run's SIM file, all or none. The engine linked with the fault hook tools/cfd-io-fault.c runs a
# changed project over the complete results of an earlier run of it (the report's bytes differ
# between the two), failing one step:
#   $1 the engine with the hook, $2 tests/e2e.
#
# For each of bldg-flow (a zone's volume changed), bldg-pres (the test pressure changed) and
# bldg-balance (a terminal's design flow changed):
#   sim rename   the SIM's rename fails in the commit: status 2, every result the earlier run's
#                (bytes and file number), no work file, aside or commit record left.
#   report close the report's close fails (a full disk): the same.
#   stop         a SIGTERM at the report's rename, while the results take their names: status 1,
#                every result new.
#   kill         a SIGKILL at the SIM's close, before the commit record: every result the
#                earlier run's; the next run (which ends early) leaves them so and removes the
#                work files; the run after it, complete, makes every result new.
# Duct balancing's set-up stopped by an ERROR (code 3, a terminal's design flow reversed) over
# the earlier results: status 2, the report new and kept alone, the SIM the earlier run's; with
# the report's rename failing, every result the earlier run's.
# Signals go to the engine's own pid: the hook sends them from inside the engine (at the named
# rename) or from the shell the engine starts at the SIM's close ($PPID), never after a sleep.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-keep-reports.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE" <<'EOF'
import os
import re
import shutil
import signal
import sys
from cfd_case import Checks, replace
import keep_case
from keep_case import identity, left

engine, here = sys.argv[1], sys.argv[2]
c = Checks('keep-reports')


def run(prj, env=None):
    """The engine's status on the project prj, and what it said on stderr and in its log."""
    st, out, err = keep_case.run([engine, prj], env)
    if st == 'timeout':
        return st, ''
    log = open(prj[:-4] + '.xlog', errors='replace').read() if os.path.exists(prj[:-4] + '.xlog') else ''
    return st, err + log


class Earlier:
    """A folder with the project's earlier complete results; each case runs the changed
    project over a copy of it (copies get files of their own numbers, noted after the copy)."""

    def __init__(self, name, fixture, stem, report, change):
        self.name, self.stem = name, stem
        self.prj = stem + '.prj'
        self.results = [stem + '.sim', stem + report]
        text = open(os.path.join(here, fixture)).read()
        self.changed = change(text)
        os.mkdir(name)
        os.chdir(name)
        open(self.prj, 'w').write(text)
        st, said = run(self.prj)
        c.true('%s: the earlier run, exit status 0 (%s)' % (name, st), st == 0)
        c.true('%s: the earlier run wrote %s' % (name, self.results), all(identity(self.results).values()))
        os.chdir('..')
        self.count = 0

    def enter(self, project=None):
        self.count += 1
        d = '%s-%d' % (self.name, self.count)
        shutil.copytree(self.name, d, symlinks=True)
        os.chdir(d)
        open(self.prj, 'w').write(self.changed if project is None else project)
        return identity(self.results)

    def earlier(self, what, before):
        now = identity(self.results)
        changed = [f for f in self.results if now[f] != before[f]]
        c.true('%s: every result the earlier run\'s, bytes and file number (%s not)' % (what, changed), not changed)

    def new(self, what, before):
        now = identity(self.results)
        old = [f for f in self.results if not now[f] or now[f][1] == before[f][1]]
        c.true('%s: every result new (%s not)' % (what, old), not old)
        report = self.results[1]
        c.true('%s: the report is the changed project\'s' % what, now[report] and now[report][0] != before[report][0])

    def case(self, what, env, status, outcome, pattern=None):
        before = self.enter()
        what = '%s, %s' % (self.name, what)
        st, said = run(self.prj, env)
        c.true('%s: exit status %s (%s) %s' % (what, status, st, said.strip()[-200:] if st != status else ''),
               st == status)
        if pattern:
            c.true('%s: "%s" said' % (what, pattern), re.search(pattern, said) is not None)
        (self.earlier if outcome == 'earlier' else self.new)(what, before)
        c.true('%s: no work file, aside or commit record left (%s)' % (what, left()), not left())
        os.chdir('..')

    def killed(self):
        """A SIGKILL at the SIM's close: the report closed already, the commit not begun."""
        before = self.enter()
        what = '%s, killed before the commit record' % self.name
        st, said = run(self.prj, {'NV_HOOK_CLOSE': self.stem + '.sim.tmp', 'NV_HOOK_RUN': 'kill -KILL $PPID'})
        c.true('%s: killed (%s)' % (what, st), st == -signal.SIGKILL)
        c.true('%s: no commit record' % what, not os.path.lexists(self.stem + '.keep'))
        self.earlier(what, before)
        st, said = run(self.prj, {'NV_FAULT_OPEN': self.stem + '.sim.tmp'})
        c.true('%s, a run that ends early: exit status 2 (%s)' % (what, st), st == 2)
        self.earlier(what + ', a run that ends early', before)
        c.true('%s, a run that ends early: no work file, aside or commit record left (%s)' % (what, left()), not left())
        st, said = run(self.prj)
        c.true('%s, a run that completes: exit status 0 (%s)' % (what, st), st == 0)
        self.new(what + ', a run that completes', before)
        c.true('%s, a run that completes: nothing left (%s)' % (what, left()), not left())
        os.chdir('..')


ZONE = '   1 0x03   0   0   0   1   0.000    50 293.15 0 Room -1 '
T4 = ' 0.0314159 0.04 0.2 1.5 0 '
T3 = ' 0.0314159 0.04 0.1 1.5 0.5 '
PRES = '     4      1     50   1e-07   1e-09    0.75   0 50.00   0'
PROJECTS = (
    ('flow', 'bldg-flow.prj', 'b', '.val', lambda t: replace(t, ZONE, ZONE.replace('  50 ', '  60 '))),
    ('pres', 'bldg-pres.prj', 'r', '.val', lambda t: replace(t, PRES, PRES.replace('50.00', '40.00'))),
    ('balance', 'bldg-balance.prj', 'q', '.bal', lambda t: replace(t, T4, T4.replace('0.2', '0.25'))),
)
for name, fixture, stem, report, change in PROJECTS:
    p = Earlier(name, fixture, stem, report, change)
    p.case('the SIM\'s rename failing', {'NV_FAULT_RENAME': stem + '.sim'}, 2, 'earlier',
           r'FATAL Could not put the result file in place: %s\.sim\.tmp to %s\.sim' % (stem, stem))
    p.case('the report\'s close failing', {'NV_FAULT_CLOSE': stem + report + '.tmp'}, 2, 'earlier',
           r'FATAL Could not write %s file' % report[1:].upper())
    p.case('a stop at the report\'s rename', {'NV_RENAME_SIGNAL': '%d:%s' % (signal.SIGTERM, stem + report)}, 1, 'new')
    p.killed()
    if name != 'balance':
        continue
    # The set-up stopped: its report alone is kept, the SIM left the earlier run's.
    failing = replace(p.changed, T3, T3.replace('0.1', '-0.1'))
    for what, env, kept in (('kept alone', {}, True), ('its rename failing', {'NV_FAULT_RENAME': 'q.bal'}, False)):
        before = p.enter(failing)
        what = 'balance, the set-up stopped, its report %s' % what
        st, said = run(p.prj, env)
        c.true('%s: exit status 2 (%s)' % (what, st), st == 2)
        now = identity(p.results)
        c.true('%s: the SIM the earlier run\'s' % what, now['q.sim'] == before['q.sim'])
        if kept:
            c.true('%s: the report new, code 3' % what, now['q.bal'] and now['q.bal'][1] != before['q.bal'][1] and
                   now['q.bal'][0].startswith(b'3 ! Invalid flow direction(s)'))
        else:
            c.true('%s: the report the earlier run\'s' % what, now['q.bal'] == before['q.bal'])
            c.true('%s: said' % what, 'Could not put the result file in place: q.bal.tmp to q.bal' in said)
        c.true('%s: no work file, aside or commit record left (%s)' % (what, left()), not left())
        os.chdir('..')
c.done()
EOF
