#!/usr/bin/env bash
# keep-faults: a run's results are kept all or none. The engine and cfd-run, linked with the
# fault hook tools/cfd-io-fault.c, fail one step at a time over the complete results of an
# earlier run of the same project:
#   $1 cfd-run with the hook, $2 the engine with the hook, $3 tests/e2e, $4 the part: "acts"
#   or "acts-recovery" for those cases of the plain project alone (below), none for the rest.
#
# A run of the same project writes the same bytes, so each result is told by its file number
# too: afterwards every result is the earlier run's (bytes and file number) or every one is
# new (a new file number for each, the same bytes as the earlier complete run), and no work
# file ("*.tmp") is left.
#   plain     summary-rooms (two days, transient airflow and contaminants) with every result
#             file on: SIM, restart, ACH, AGE, CBW, CEX, the species' CEX, CSM, RZF, RZM, RZ1,
#             RXR, the SQLite database. For each result: its work file's failed close, its rename failing, and for
#             the SIM and RZF a failed write; a work file removed, or replaced by a FIFO, a link
#             or another file, and a folder or a FIFO made at a result's name, each by a second
#             actor just before the SIM's close: status 2, every earlier result as it was. A
#             stop (SIGTERM) while the results take their names, and two (the first at the
#             SIM's close, the second at a rename): taken once all are in place, status 1,
#             every result new.
#   coupled   the coupled room of cfd-couple-room.sh with transient airflow (its zone's .cmo,
#             .mon, .bal, .ret, .dat, .out and .var beside the SIM and restart): the zone's and
#             the SIM's rename failing, a zone's work file removed, a stop while the results
#             take their names; a zone output marked read-only refused before any work.
#   cfd-run   the room's case alone: a rename failing keeps every earlier output; a stop while
#             the outputs take their names ends status 1 with every output new, as in the
#             engine; an output marked read-only refused before any work.
#   acts      the plain project killed at each rename, link and removal of its run, then each
#             of a user's acts (none; the "*.old" files removed; one result removed; the
#             folder copied with `cp -a` and run there), then a run that ends early and one
#             that completes: under the result names one run's files (told by size and time
#             of change), no file that was the only copy of either run's result removed unless
#             the set kept is whole, every file set aside and every result lost said in the
#             WARNING; then every result new (part "acts"). The recovery itself killed at
#             each of its steps, after a kill midway through the moves, after the last move and
#             midway through the clean-up of the asides, each act before it (part
#             "acts-recovery").
#   building  the building airflow test of bldg-flow.prj: its VAL report beside the SIM, a
#             kill at each step of the commit.
#   stale     work files a killed run left (the project's, a species' CEX and the CFD zone's)
#             are gone after the next run, also of kinds that run does not write.
#   log       a hard link at the run log's name: the other name keeps its bytes.
#   one case  the engine's coupled zone and cfd-run on one case at once: the one that comes
#             second is refused (status 2, the case's lock "tr_room.lock" named), the first
#             ends whole.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-keep-faults.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" "$ENGINE" "$HERE" "${4:-}" <<'EOF'
import os
import re
import shutil
import signal
import subprocess
import sys
from cfd_case import Checks
import keep_case
from keep_case import LEFT, RESULTS, ZONE, coupled_project, ident, identity, plain_project, regular, run

prog, engine, here = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('keep-faults')


def whole(f):
    """A result's bytes; the CFD report's line with the run's wall time left out."""
    data = open(f, 'rb').read()
    return re.sub(rb'Time:[0-9.]+', b'Time:', data) if f.endswith('.ret') else data


class Project:
    """A folder holding a project and the complete results of a first run of it (the earlier
    set: the files of the names in `results`), made once and copied for each case with the
    files' numbers kept (a hard-linked copy would share them, so each case gets copies whose
    numbers are noted after the copy)."""

    def __init__(self, name, files, cmd, results):
        self.name, self.cmd = name, cmd
        os.mkdir(name)
        os.chdir(name)
        for f, text in files.items():
            open(f, 'w').write(text)
        st, out, err = run(cmd)
        c.true('%s: the earlier run, exit status 0 (%s) %s' % (name, st, err.strip()[-200:]), st == 0)
        self.results = [f for f in results if os.path.exists(f)]
        c.true('%s: the earlier run wrote %s' % (name, results), self.results == list(results))
        self.bytes = {f: whole(f) for f in self.results}
        os.chdir('..')
        self.count = 0

    def case(self, what, env, status, outcome, pattern=None, left=(), special=None, prepare=None, planted=None):
        """Runs the project again under env over a copy of the earlier set. outcome 'earlier':
        every result the earlier run's (special: a name a second actor made something else
        at, left as it is); 'new': every result new. prepare: a shell command run in the copy
        first; planted: a name it made, which must be left as it is."""
        self.count += 1
        d = '%s-%d' % (self.name, self.count)
        shutil.copytree(self.name, d, symlinks=True)
        os.chdir(d)
        if prepare:
            if callable(prepare):
                prepare()
            else:
                subprocess.run(prepare, shell=True, check=True)
        before = identity(self.results)
        st, out, err = run(self.cmd, env)
        log = ''.join(open(f, errors='replace').read() for f in os.listdir('.') if f.endswith('.xlog'))
        what = '%s, %s' % (self.name, what)
        c.true('%s: exit status %s (%s) %s' % (what, status, st, err.strip()[-300:]), st == status)
        if pattern:
            c.true('%s: "%s" reported' % (what, pattern), re.search(pattern, err + log) is not None)
        if outcome == 'earlier':
            changed = [f for f in self.results if f != special and (not regular(f) or ident(f) != before[f])]
            c.true('%s: every earlier result as it was (%s changed)' % (what, changed), not changed)
            if special:
                c.true('%s: what was made at %s left as it is' % (what, special),
                       os.path.lexists(special) and not regular(special))
        else:
            old = [f for f in self.results if not regular(f) or os.stat(f).st_ino == before[f][1]]
            wrong = [f for f in self.results if regular(f) and whole(f) != self.bytes[f]]
            c.true('%s: every result new (%s earlier, %s not whole)' % (what, old, wrong), not old and not wrong)
        tmp = [f for f in os.listdir('.') if f.endswith(LEFT) and f not in left and f != planted]
        c.true('%s: no work file, aside or commit record left (%s)' % (what, tmp), not tmp)
        if planted:
            c.true('%s: %s left as it is' % (what, planted), os.path.lexists(planted))
        c.true('%s: no lock left' % what, not [f for f in os.listdir('.') if f.endswith('.lock')])
        os.chdir('..')
        return st, err + log


    def kills(self, early, then=None, rewrites=()):
        """A SIGKILL at each rename and link of the run in turn (the commit's steps among them)
        over a copy of the earlier set; after each, a run that ends early (under the env early,
        after its start) finds every result all the earlier run's or all new by file number,
        and a run that completes leaves every result new; neither leaves a work file, an aside
        or the commit record. The first run not killed ends whole. then: a command run first
        after each kill (cfd-run of the project's case), which must end well and writes the
        results named in rewrites anew (left out of the early run's check)."""
        n = 0
        while n < 200:
            n += 1
            d = '%s-kill-%d' % (self.name, n)
            shutil.copytree(self.name, d, symlinks=True)
            os.chdir(d)
            before = identity(self.results)
            st, out, err = run(self.cmd, {'NV_STEP_SIGNAL': '%d:%d' % (signal.SIGKILL, n)})
            what = '%s, killed at step %d' % (self.name, n)
            if st != -signal.SIGKILL:
                c.true('%s: not killed, the run ends whole (%s) %s' % (what, st, err.strip()[-200:]), st == 0)
                os.chdir('..')
                shutil.rmtree(d)
                break
            if then:
                st, out, err = run(then)
                c.true('%s, then %s: exit status 0 (%s) %s' % (what, os.path.basename(then[0]), st, err.strip()[-300:]),
                       st == 0)
            for late, env in (('a run that ends early', early), ('a run that completes', {})):
                # A run that completes is new against what it found (the earlier set's numbers
                # are free once a recovery has dropped it, and a new file may take one).
                prior = before if env else identity(self.results)
                st, out, err = run(self.cmd, env)
                c.true('%s, %s: exit status %s (%s) %s' % (what, late, 2 if env else 0, st, err.strip()[-300:]),
                       st == (2 if env else 0))
                gone = [f for f in self.results if not regular(f)]
                earlier = not gone and all(os.stat(f).st_ino == before[f][1] for f in self.results
                                           if f not in rewrites)
                # (A file then rewrote may take the number its earlier file freed: its bytes tell.)
                new = not gone and all(prior[f] and (os.stat(f).st_ino != prior[f][1] or f in rewrites) and
                                       (whole(f) == self.bytes[f] or (env and f in rewrites)) for f in self.results)
                odd = [f for f in self.results if regular(f) and ((prior[f] and os.stat(f).st_ino == prior[f][1] and
                                                                  f not in rewrites) or whole(f) != self.bytes[f])]
                c.true('%s, %s: every result the earlier run\'s or every one new (%s missing, %s not new)' %
                       (what, late, gone, odd), new if not env else earlier or new)
                rest = keep_case.left()
                c.true('%s, %s: no work file, aside or commit record left (%s)' % (what, late, rest), not rest)
            os.chdir('..')
            shutil.rmtree(d)
        c.true('%s: killed at %d steps' % (self.name, n - 1), n > 3)


    def acts(self, early, recovery_after=()):
        """A SIGKILL at each rename, link and removal of the run in turn over a copy of the
        earlier set, then each of a user's acts: none, the "*.old" files removed, one result
        removed (another at each step), the folder copied with `cp -a` and run there. Then a
        run that ends early (env early) recovers: check_recovered's checks, the files told by
        size and time of change; then a run that completes: status 0, every result new and
        whole, the files it found set aside still there. recovery_after: (kind, step) of the
        commit after which, instead, the recovery itself is killed at each of its renames,
        links and removals in turn, each act before it, and the run that ends early checked
        after."""
        self.earlier = {f: keep_case.stamp(os.path.join(self.name, f)) for f in self.results}
        for kind, n in recovery_after:
            var = VAR[kind]
            for act in ACTS:
                steps = 0
                for rkind, rvar in KILLS:
                    m = 0
                    while m < 200:
                        m += 1
                        if not self.act_case(early, var, n, act, rvar, m):
                            break
                    steps += m - 1
                c.true('%s, killed at %s %d, %s: the recovery killed at %d steps' % (self.name, kind, n, act, steps),
                       steps > 2)
        for kind, var in KILLS if not recovery_after else ():
            n = 0
            while n < 200:
                n += 1
                if not self.act_case(early, var, n, ACTS[0]):
                    break
                for act in ACTS[1:]:
                    self.act_case(early, var, n, act)
            c.true('%s: killed at %d %ss' % (self.name, n - 1, kind), n > 3)

    def act_case(self, early, var, n, act, rvar=None, m=0):
        """One case of acts(): False when the run (or the recovery, rvar and m given) was not
        killed at that step."""
        d = '%s-act-%d' % (self.name, self.count)
        self.count += 1
        shutil.copytree(self.name, d, symlinks=True)
        os.chdir(d)
        try:
            st, out, err = run(self.cmd, {var: '%d:%d' % (signal.SIGKILL, n)})
            what = '%s, killed at %s %d, %s' % (self.name, KIND[var], n, act)
            if st != -signal.SIGKILL:
                c.true('%s: not killed, the run ends whole (%s)' % (what, st), st == 0)
                return False
            if act == ACTS[1]:
                for f in os.listdir('.'):
                    if f.endswith('.old'):
                        os.remove(f)
            elif act == ACTS[2]:
                f = self.results[n % len(self.results)]
                what += ' (%s)' % f
                if os.path.lexists(f):
                    os.remove(f)
            elif act == ACTS[3]:
                subprocess.run(['cp', '-a', '.', '../%s-copy' % d], check=True)
                os.chdir('..')
                shutil.rmtree(d)
                d += '-copy'
                os.chdir(d)
            before = keep_case.whose(self.results, self.earlier)
            if rvar:
                what += ', its recovery killed at %s %d' % (KIND[rvar], m)
                st, out, err = run(self.cmd, dict(early, **{rvar: '%d:%d' % (signal.SIGKILL, m)}))
                if st != -signal.SIGKILL:
                    return False
            record = os.path.exists(os.path.splitext(self.cmd[1])[0] + '.keep')
            st, out, err = run(self.cmd, early)
            said = err + ''.join(open(f, errors='replace').read() for f in os.listdir('.') if f.endswith('.xlog'))
            c.true('%s, a run that ends early: its own status 2, not refused (%s) %s' % (what, st, err.strip()[-300:]),
                   st == 2 and 'nothing was run' not in said)
            keep_case.check_recovered(c, what, self.results, self.earlier, before, said, record)
            if rvar:
                return True
            aside = [f for f in os.listdir('.') if '.unmatched-' in f]
            prior = {f: ident(f)[1] for f in self.results if regular(f)}
            st, out, err = run(self.cmd)
            c.true('%s, a run that completes: status 0 (%s) %s' % (what, st, err.strip()[-300:]), st == 0)
            odd = [f for f in self.results if not regular(f) or ident(f)[1] == prior.get(f) or
                   whole(f) != self.bytes[f]]
            c.true('%s, a run that completes: every result new and whole (%s not)' % (what, odd), not odd)
            c.true('%s, a run that completes: what was set aside kept (%s)' % (what, aside),
                   all(os.path.exists(f) for f in aside))
            rest = keep_case.left()
            c.true('%s, a run that completes: nothing left (%s)' % (what, rest), not rest)
            return True
        finally:
            os.chdir('..')
            shutil.rmtree(d)


# The steps a kill lands at (a rename or link, the removal of a name that exists), and a
# user's acts after it.
KILLS = (('rename or link', 'NV_STEP_SIGNAL'), ('removal', 'NV_UNLINK_SIGNAL'))
KIND = {var: kind for kind, var in KILLS}
VAR = {kind: var for kind, var in KILLS}
ACTS = ('no act', 'the asides removed', 'one result removed', 'the folder copied with cp -a')

FATAL2 = r'FATAL '
open('elsewhere', 'w').write('a file of another project\n')

# ---- plain: every result file of a transient run -------------------------------------------
PRJ = plain_project(here)
plain = Project('plain', {'p.prj': PRJ}, [engine, 'p.prj'], RESULTS)
# The user's acts, each part a test of its own (they are the longest): after a kill at every
# step ("acts"); the recovery killed at every step after a kill midway through the moves, after
# the last move and midway through the clean-up ("acts-recovery").
PART = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else 'faults'
if PART != 'faults':
    plain.acts({'NV_FAULT_OPEN': 'p.sim.tmp'},
               (('rename or link', 14), ('rename or link', 27), ('removal', 8)) if PART == 'acts-recovery' else ())
    c.done()

for f in RESULTS:
    plain.case(f + ' close failed', {'NV_FAULT_CLOSE': f + '.tmp'}, 2, 'earlier', FATAL2)
    plain.case(f + ' rename failed', {'NV_FAULT_RENAME': f}, 2, 'earlier',
               r'FATAL Could not put the result file in place: p[._].*\.tmp to ')
for f in ('p.sim', 'p.rzf'):
    plain.case(f + ' write failed', {'NV_FAULT_WRITE': f + '.tmp'}, 2, 'earlier', r'FATAL fwrite failed')
ACTOR = 'p.sim.tmp'   # the second actor comes just before the SIM's close
for what, cmd, left, special in (
        ('work file removed', 'rm p.rzf.tmp', (), None),
        ('work file replaced by a FIFO', 'rm p.ach.tmp && mkfifo p.ach.tmp', ('p.ach.tmp',), None),
        ('work file replaced by a link', 'mv p.cex.tmp ../moved-cex && ln -s ../moved-cex p.cex.tmp', ('p.cex.tmp',),
         None),
        ('work file replaced by another file', 'cp p.csm.tmp other && mv other p.csm.tmp', ('p.csm.tmp',), None)):
    plain.case(what, {'NV_HOOK_CLOSE': ACTOR, 'NV_HOOK_RUN': cmd}, 2, 'earlier',
               r'FATAL The result\'s work file was removed or replaced during the run: p[._]', left=left)
plain.case('a folder made at p.rst', {'NV_HOOK_CLOSE': ACTOR, 'NV_HOOK_RUN': 'rm p.rst && mkdir p.rst'}, 2, 'earlier',
           r'FATAL .*p\.rst', special='p.rst')
plain.case('a FIFO made at p.sim', {'NV_HOOK_CLOSE': ACTOR, 'NV_HOOK_RUN': 'rm p.sim && mkfifo p.sim'}, 2, 'earlier',
           r'FATAL .*p\.sim', special='p.sim')
plain.case('a stop while the results take their names', {'NV_RENAME_SIGNAL': '%d:p.ach' % signal.SIGTERM}, 1, 'new')
# The first stop comes as the SIM is closed, just before the results take their names, the
# second at a rename: it too only waits, for the keep to end.
plain.case('two stops, at the SIM\'s close and at a rename',
           {'NV_HOOK_CLOSE': ACTOR, 'NV_HOOK_RUN': 'kill -TERM $PPID', 'NV_RENAME_SIGNAL': '%d:p.ach' % signal.SIGTERM},
           1, 'new')
plain.kills({'NV_FAULT_OPEN': 'p.sim.tmp'})
# Things at the names the commit moves earlier results aside to, and at its record's name:
# refused before any work, left as they are.
for what, prepare, planted, pattern in (
        ('a FIFO at p.sim.old', 'mkfifo p.sim.old', 'p.sim.old', r'Not a regular file, not written: p\.sim\.old'),
        ('a folder at p.rst.old', 'mkdir p.rst.old', 'p.rst.old', r'Not a regular file, not written: p\.rst\.old'),
        ('a link to a FIFO at p.ach.old', 'mkfifo fifo && ln -s fifo p.ach.old', 'p.ach.old',
         r'Not a regular file, not written: p\.ach\.old'),
        ('a symbolic link to a file elsewhere at p.cex.old', 'ln -s ../elsewhere p.cex.old', 'p.cex.old',
         r'Not a file of this run, in the way of its results: p\.cex\.old'),
        ('a hard link to another project\'s file at p.csm.old', 'ln ../elsewhere p.csm.old', 'p.csm.old',
         r'Not a file of this run, in the way of its results: p\.csm\.old'),
        ('a FIFO at p.keep', 'mkfifo p.keep', 'p.keep',
         r'Not a regular file, not a commit record this program wrote: p\.keep is a FIFO; it is left as it is'),
        ('a folder at p.keep', 'mkdir p.keep', 'p.keep',
         r'Not a regular file, not a commit record this program wrote: p\.keep is a folder; it is left as it is'),
        ('a symbolic link at p.keep', 'ln -s ../elsewhere p.keep', 'p.keep',
         r'Not a regular file, not a commit record this program wrote: p\.keep is a symbolic link; it is left '
         r'as it is')):
    st, said = plain.case(what, {}, 2, 'earlier', r'FATAL ' + pattern, prepare=prepare, planted=planted)
    c.true('plain, %s: refused before any work' % what, 'Run mode:' not in said)
# A work file swapped by a second actor between the commit's checks and its rename.
plain.case('a work file swapped during the commit', {'NV_RENAME_HOOK': 'p.rzf',
                                                     'NV_HOOK_RUN': 'cp p.csm.tmp o && mv o p.csm.tmp'}, 2, 'earlier',
           r'FATAL The result\'s work file was removed or replaced during the run: p\.csm\.tmp', left=('p.csm.tmp',))
# ACH and AGE no longer written: the earlier ones go in the commit; one that cannot be
# removed fails the keep with every earlier result as it was.
open('no-ach.py', 'w').write(keep_case.NO_ACH_SCRIPT)
NO_ACH = 'python3 ../no-ach.py'
st, said = plain.case('ACH and AGE no longer written, the earlier p.ach not removable', {'NV_FAULT_RENAME': 'p.ach.old'},
                      2, 'earlier', r'FATAL Could not remove the earlier result file p\.ach, which this run does not write',
                      prepare=NO_ACH)
# A put-back that fails once in the rollback: said, and the next run puts it back.
plain.count += 1
os.chdir(plain.name)
shutil.copytree('.', '../putback', symlinks=True)
os.chdir('../putback')
before = identity(plain.results)
st, out, err = run(plain.cmd, {'NV_FAULT_RENAME': 'p.rxr,p.rzf#2'})
log = open('p.xlog').read()
c.true('plain, a put-back failing: exit status 2 (%s)' % st, st == 2)
c.true('plain, a put-back failing: said, with what the next run does',
       'could not be put back yet: p.rzf is kept as p.rzf.old; the next run puts it back' in err + log)
c.true('plain, a put-back failing: the record kept for the next run', os.path.exists('p.keep'))
st, out, err = run(plain.cmd, {'NV_FAULT_OPEN': 'p.sim.tmp'})
c.true('plain, a put-back failing, the next run: every earlier result as it was',
       all(regular(f) and ident(f) == before[f] for f in plain.results))
c.true('plain, a put-back failing, the next run: nothing left', not keep_case.left())
os.chdir('..')

# ---- building: the airflow test's VAL report kept with its SIM ----------------------------
building = Project('building', {'b.prj': open(os.path.join(here, 'bldg-flow.prj')).read()}, [engine, 'b.prj'],
                   ['b.sim', 'b.val'])
building.kills({'NV_FAULT_OPEN': 'b.sim.tmp'})

# ---- names: a project's stem of 243 characters runs twice ---------------------------------
os.mkdir('long')
os.chdir('long')
STEM = 'n' * 243
open(STEM + '.prj', 'w').write(PRJ)
for n in (1, 2):
    st, out, err = run([engine, STEM + '.prj'])
    c.true('a 243-character stem, run %d: exit status 0 (%s) %s' % (n, st, err.strip()[-200:]), st == 0)
c.true('a 243-character stem: its database and the species\' CEX kept',
       os.path.exists(STEM + '.sqlite3') and os.path.exists(STEM + '_CO2.cex'))
c.true('a 243-character stem: nothing left', not keep_case.left())
os.chdir('..')

# ---- coupled: the CFD zone's outputs beside the SIM ----------------------------------------
tr, CASE = coupled_project(here)
coupled = Project('coupled', {'tr.prj': tr, 'tr_room.CFD': CASE}, [engine, 'tr.prj'], ZONE + ['tr.sim', 'tr.rst'])
for f in ('tr_room.dat', 'tr.sim', 'tr.rst'):
    coupled.case(f + ' rename failed', {'NV_FAULT_RENAME': f}, 2, 'earlier', r'FATAL Could not put the result file')
coupled.case('tr.sim close failed', {'NV_FAULT_CLOSE': 'tr.sim.tmp'}, 2, 'earlier', FATAL2)
coupled.case('a zone work file removed', {'NV_HOOK_CLOSE': 'tr.sim.tmp', 'NV_HOOK_RUN': 'rm tr_room.ret.tmp'}, 2,
             'earlier', r'FATAL The result\'s work file was removed or replaced during the run: .*tr_room\.ret\.tmp')
coupled.case('a stop while the results take their names', {'NV_RENAME_SIGNAL': '%d:tr_room.bal' % signal.SIGTERM}, 1,
             'new')
coupled.case('a zone output marked read-only', {}, 2, 'earlier',
             r'FATAL Result file is read-only: .*tr_room\.dat; nothing was run',
             prepare=lambda: os.chmod('tr_room.dat', 0o444))
coupled.kills({'NV_FAULT_OPEN': 'tr.sim.tmp'})
# The same followed by cfd-run of the zone's case, which undoes the project's record first.
coupled.kills({'NV_FAULT_OPEN': 'tr.sim.tmp'}, then=[prog, 'tr_room.CFD'], rewrites=ZONE)

# ---- cfd-run: its outputs as one batch ------------------------------------------------------
alone = Project('cfd-run', {'tr_room.CFD': CASE}, [prog, 'tr_room.CFD'],
                ['tr_room' + e for e in ('.mon', '.bal', '.var', '.dat', '.out', '.ret')])
for f in ('tr_room.bal', 'tr_room.ret'):
    alone.case(f + ' rename failed', {'NV_FAULT_RENAME': f}, 2, 'earlier', r'FATAL Unable to rename the finished')
alone.case('a work file removed', {'NV_HOOK_CLOSE': 'tr_room.xlog', 'NV_HOOK_RUN': 'rm tr_room.dat.tmp'}, 2, 'earlier',
           r'FATAL The output\'s work file was removed or replaced during the run: tr_room\.dat\.tmp')
alone.case('a stop while the outputs take their names', {'NV_RENAME_SIGNAL': '%d:tr_room.bal' % signal.SIGTERM}, 1,
           'new', r'Run stopped by a signal while its outputs took their names')
alone.case('an output marked read-only', {}, 2, 'earlier',
           r'cfd-run: Output file is read-only: tr_room\.ret; nothing was run',
           prepare=lambda: os.chmod('tr_room.ret', 0o444))
alone.kills({'NV_FAULT_OPEN': 'tr_room.mon.tmp'})
alone.case('a FIFO at tr_room.dat.old', {}, 2, 'earlier', r'Not a regular file, not written: tr_room\.dat\.old',
           prepare='mkfifo tr_room.dat.old', planted='tr_room.dat.old')
alone.case('a hard link at tr_room.ret.old', {}, 2, 'earlier',
           r'Not a file of this run, in the way of its outputs: tr_room\.ret\.old', prepare='ln ../elsewhere tr_room.ret.old',
           planted='tr_room.ret.old')

# ---- stale: work files of a killed run go with the next run ---------------------------------
# A killed run of the plain project with every result on left its work files (the species'
# CEX among them) and a SIM moved aside; the next run writes none of the zone detail files, no
# CEX and no database. The coupled zone's: its ".ewc", which the coupled run does not write.
# (An earlier output kept aside is the commit record's to undo: see the kills above.)
os.mkdir('stale')
os.chdir('stale')
open('p.prj', 'w').write(open(os.path.join(here, 'summary-rooms.prj')).read())
open('tr.prj', 'w').write(tr)
open('tr_room.CFD', 'w').write(CASE)
STALE = {'p.prj': ['p.sim.tmp', 'p.rzf.tmp', 'p.rzm.tmp', 'p.rz1.tmp', 'p.rxr.tmp', 'p_CO2.cex.tmp', 'p.cex.tmp',
                   'p.sqlite3.tmp', 'p.rst.tmp', 'p.csm.tmp'],
         'tr.prj': ['tr.sim.tmp', 'tr_room.dat.tmp', 'tr_room.var.tmp', 'tr_room.ret.tmp', 'tr_room.cmo.tmp',
                    'tr_room.ewc.tmp']}
for project, names in sorted(STALE.items()):
    for f in names:
        open(f, 'w').write('left by a killed run\n')
    st, out, err = run([engine, project])
    c.true('stale, %s: the next run, exit status 0 (%s)' % (project, st), st == 0)
    left = [f for f in os.listdir('.') if f.endswith('.tmp')]
    c.true('stale, %s: no work file left (%s)' % (project, left), not left)
os.chdir('..')

# ---- log: a hard link at the run log's name -------------------------------------------------
os.mkdir('log')
os.chdir('log')
open('tr.prj', 'w').write(tr)
open('tr_room.CFD', 'w').write(CASE)
os.mkdir('backup')
open('backup/tr.xlog', 'w').write('the backup\'s copy\n')
os.link('backup/tr.xlog', 'tr.xlog')
st, out, err = run([engine, 'tr.prj'])
c.true('log: the run, exit status 0 (%s)' % st, st == 0)
c.true('log: the other name keeps its bytes', open('backup/tr.xlog').read() == 'the backup\'s copy\n')
c.true('log: the log is a file of its own', os.stat('tr.xlog').st_ino != os.stat('backup/tr.xlog').st_ino and
       'NorvelX' in open('tr.xlog').read())
os.chdir('..')

# ---- one case: the engine's coupled zone and cfd-run ----------------------------------------
os.mkdir('one-case')
os.chdir('one-case')
open('tr.prj', 'w').write(tr)
open('tr_room.CFD', 'w').write(CASE)
# cfd-run started while the engine works on the case (at the engine's SIM close).
st, out, err = run([engine, 'tr.prj'], {'NV_HOOK_CLOSE': 'tr.sim.tmp',
                                         'NV_HOOK_RUN': '"%s" tr_room.CFD >second.out 2>&1; echo $? >second.st' % prog})
second = open('second.out').read()
c.true('one case, engine first: the engine ends whole (%s)' % st, st == 0 and all(os.path.exists(f) for f in ZONE))
c.true('one case, engine first: cfd-run refused, status 2 (%s)' % open('second.st').read().strip(),
       open('second.st').read().strip() == '2')
c.true('one case, engine first: cfd-run names the lock (%s)' % second.strip()[-200:],
       re.search(r'tr_room\.lock is held', second) is not None)
# The engine started while cfd-run works on the case (at cfd-run's log close).
for f in os.listdir('.'):
    if f.startswith('tr') and f not in ('tr.prj', 'tr_room.CFD'):
        os.remove(f)
st, out, err = run([prog, 'tr_room.CFD'], {'NV_HOOK_CLOSE': 'tr_room.mon.tmp',
                                           'NV_HOOK_RUN': '"%s" tr.prj >second.out 2>&1; echo $? >second.st' % engine})
second = open('second.out').read() + (open('tr.xlog').read() if os.path.exists('tr.xlog') else '')
c.true('one case, cfd-run first: cfd-run ends whole (%s)' % st, st == 0 and os.path.exists('tr_room.dat'))
c.true('one case, cfd-run first: the engine refused, status 2 (%s)' % open('second.st').read().strip(),
       open('second.st').read().strip() == '2')
c.true('one case, cfd-run first: the engine names the lock',
       re.search(r'FATAL Another run of the CFD case .*tr_room\.lock is held', second) is not None)
c.true('one case, cfd-run first: the engine left no SIM', not os.path.exists('tr.sim'))
c.done()
EOF
