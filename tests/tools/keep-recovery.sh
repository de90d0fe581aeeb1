#!/usr/bin/env bash
# keep-recovery: what the start of a run does with the commit record a kill left, and with
# anything else at its name. The engine and cfd-run, linked with the fault hook
# tools/cfd-io-fault.c:
#   $1 cfd-run with the hook, $2 the engine with the hook, $3 tests/e2e.
#
# Every case starts from a folder with a project and the complete results of a first run of
# it (the earlier set), and checks the files by identity (file number and bytes):
#   tidied     a run killed in the middle of its commit, then every "*.old" and "*.tmp" removed
#              by hand: the next run is not stuck; no output name holds the killed run's file
#              beside the earlier ones; the killed run's files whose earlier ones are gone are
#              kept as NAME.unmatched-new, said in one WARNING; the record goes.
#   coupled    a coupled run killed late in its commit, then cfd-run of its case: cfd-run undoes
#              the project's record under the project's lock; the engine's next run ends well.
#   not ours   a text file of the user's at "p.keep", a whole record in the earlier form naming
#              the project file: left byte-equal, the run refused before any work (FATAL
#              naming the file), nothing else touched.
#   link       a hard link to the record (a backup): the recovery is the same as without it.
#   unreadable a record that cannot be read: kept byte-equal, the run refused; the next run
#              undoes it.
#   left aside an earlier file that cannot be removed after a whole commit: a WARNING, the
#              record kept; the next run removes it and goes on.
#   tab        a project whose name holds a tab, killed in its commit: the next run undoes it.
#   no lock    cfd-run whose lock cannot be made, with a record of its case present: refused,
#              the record byte-equal.
#   taken      a second actor puts a file at the aside name of a result that goes, during the
#              commit: the move aside fails (never over it), every earlier result as it was.
#   stop       a stop while the results take their names: said, as cfd-run says it.
#   too long   a stem whose work names do not fit the folder: refused before any work.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-keep-recovery.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" "$ENGINE" "$HERE" <<'EOF'
import os
import re
import shutil
import signal
import subprocess
import sys
from cfd_case import Checks
import keep_case
from keep_case import RESULTS, ZONE, coupled_project, ident, plain_project, regular

prog, engine, here = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('keep-recovery')


def run(cmd, env=None):
    """The run's status and all it said, its logs in this folder too."""
    st, out, err = keep_case.run(cmd, env)
    if st == 'timeout':
        return st, ''
    log = ''.join(open(f, errors='replace').read() for f in os.listdir('.') if f.endswith('.xlog'))
    return st, out + err + log


def left():
    return keep_case.left(but=('backup',))


def fnv(data):
    h = 1469598103934665603
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xffffffffffffffff
    return h


class Folder:
    """A project and its earlier set, copied (file numbers noted after the copy) per case."""

    def __init__(self, name, files, cmd, results):
        self.name, self.cmd, self.count = name, cmd, 0
        os.mkdir(name)
        os.chdir(name)
        for f, text in files.items():
            open(f, 'w').write(text)
        st, said = run(cmd)
        c.true('%s: the earlier run, exit status 0 (%s) %s' % (name, st, said[-300:]), st == 0)
        self.results = [f for f in results if os.path.exists(f)]
        c.true('%s: the earlier run wrote %s' % (name, results), self.results == list(results))
        self.bytes = {f: open(f, 'rb').read() for f in self.results}
        os.chdir('..')

    def enter(self, tag):
        self.count += 1
        d = '%s-%s-%d' % (self.name, tag, self.count)
        shutil.copytree(self.name, d, symlinks=True)
        os.chdir(d)
        return {f: ident(f) for f in self.results}

    def killed(self, step, env=None):
        """The project run and killed at its step-th rename or link: the record must be there."""
        e = {'NV_STEP_SIGNAL': '%d:%d' % (signal.SIGKILL, step)}
        e.update(env or {})
        st, said = run(self.cmd, e)
        return st == -signal.SIGKILL and os.path.exists(self.record)


# ---- the plain project: every result file -------------------------------------------------
PRJ = plain_project(here)
plain = Folder('plain', {'p.prj': PRJ}, [engine, 'p.prj'], RESULTS)
plain.record = 'p.keep'
EARLY = {'NV_FAULT_OPEN': 'p.sim.tmp'}   # a run that ends at its start, after the recovery


def earlierOrAbsent(before, what):
    """Each output name holds its earlier file or nothing: never the killed run's beside them."""
    wrong = [f for f in plain.results if os.path.lexists(f) and ident(f) != before[f]]
    c.true('%s: each result the earlier file or none (%s not)' % (what, wrong), not wrong)


# tidied: killed in the middle of the commit, "*.old" and "*.tmp" removed by hand.
for step in (8, 14, 20):
    before = plain.enter('tidied')
    what = 'plain, killed at step %d, *.old and *.tmp removed' % step
    c.true('%s: the record was left' % what, plain.killed(step))
    for f in os.listdir('.'):
        if f.endswith(('.old', '.tmp')):
            os.remove(f)
    st, said = run(plain.cmd, EARLY)
    c.true('%s, the next run: not stuck, status 2 of its own early end (%s) %s' % (what, st, said[-300:]),
           st == 2 and 'could not be undone' in said and 'nothing was run' not in said)
    c.true('%s, the next run: said in one WARNING' % what,
           len(re.findall(r'WARNING A commit of 13 result\(s\) cut short .* could not be undone whole', said)) == 1)
    earlierOrAbsent(before, what)
    kept = sorted(f for f in os.listdir('.') if f.endswith('.unmatched-new'))
    for f in kept:
        name = f[:-len('.unmatched-new')]
        c.true('%s: %s is the killed run\'s new file, whole' % (what, f),
               os.lstat(f).st_ino != before[name][1] and open(f, 'rb').read() == plain.bytes[name])
        c.true('%s: %s said' % (what, f), ('%s as %s' % (name, f)) in said)
    gone = [f for f in plain.results if not os.path.lexists(f) and f + '.unmatched-new' not in kept]
    if gone:
        c.true('%s: the lost ones said (%s)' % (what, gone), all(g in said.split('lost, no file of either run left: ')[-1]
                                                                   for g in gone))
    c.true('%s: no record, aside or work file left (%s)' % (what, left()), not left())
    st, said = run(plain.cmd)
    c.true('%s, a run after it: status 0, every result new (%s)' % (what, st),
           st == 0 and all(regular(f) and open(f, 'rb').read() == plain.bytes[f] for f in plain.results))
    os.chdir('..')

# The recovery itself killed at each of its steps (renames and links), after a kill at step 14
# of the commit, the folder as the kill left it and tidied by hand: the run after it ends as
# the first recovery would have (never stuck, no name holding the killed run's file beside
# earlier ones), and a run that completes leaves every result new.
for tidy in (False, True):
    m = 0
    while m < 60:
        m += 1
        before = plain.enter('recovery-killed')
        what = 'plain, killed at step 14%s, its recovery killed at step %d' % (', tidied' if tidy else '', m)
        c.true('%s: the record was left' % what, plain.killed(14))
        if tidy:
            for f in os.listdir('.'):
                if f.endswith(('.old', '.tmp')):
                    os.remove(f)
        e = dict(EARLY)
        e['NV_STEP_SIGNAL'] = '%d:%d' % (signal.SIGKILL, m)
        st, said = run(plain.cmd, e)
        if st != -signal.SIGKILL:
            c.true('%s: not killed, the recovery ends (%s)' % (what, st), st == 2)
            os.chdir('..')
            shutil.rmtree(plain.name + '-recovery-killed-%d' % plain.count)
            break
        st, said = run(plain.cmd, EARLY)
        c.true('%s, the next run: status 2 of its own early end, not refused (%s) %s' % (what, st, said[-200:]),
               st == 2 and 'nothing was run' not in said)
        earlierOrAbsent(before, what)
        if not tidy:
            c.true('%s: every earlier result in place' % what, all(ident(f) == before[f] for f in plain.results))
        c.true('%s: nothing left (%s)' % (what, left()), not left())
        kept = [f for f in os.listdir('.') if '.unmatched-' in f]
        c.true('%s: each unmatched file under one name (%s)' % (what, kept), not [f for f in kept if f[-2] == '-'])
        st, said = run(plain.cmd)
        c.true('%s, a run after it: status 0, every result new (%s)' % (what, st),
               st == 0 and all(regular(f) and open(f, 'rb').read() == plain.bytes[f] for f in plain.results))
        os.chdir('..')
        shutil.rmtree(plain.name + '-recovery-killed-%d' % plain.count)
    c.true('plain, the recovery%s killed at %d steps' % (' of a tidied folder' if tidy else '', m - 1), m > 3)

# not ours: a user's own text at p.keep; a hand-made record naming the project file.
NOTE = b'my notes on this project\n'
for what, data in (('a text file of the user\'s at p.keep', NOTE),):
    before = plain.enter('notes')
    open('p.keep', 'wb').write(data)
    ino = os.lstat('p.keep').st_ino
    st, said = run(plain.cmd)
    c.true('plain, %s: refused, status 2 (%s)' % (what, st), st == 2)
    c.true('plain, %s: the FATAL names it' % what,
           re.search(r'FATAL Not a commit record this program wrote for these results: p\.keep; it is left as it is '
                     r'and nothing was run; move it away and run again', said) is not None)
    c.true('plain, %s: left byte-equal' % what, ident('p.keep') == (data, ino))
    c.true('plain, %s: refused before any work' % what, 'Run mode:' not in said)
    c.true('plain, %s: every result as it was' % what, all(ident(f) == before[f] for f in plain.results))
    os.chdir('..')
before = plain.enter('hand-made')
folder = os.stat('.')
prj_ino = os.lstat('p.prj').st_ino
body = ('NorvelX commit record 1\nrecord\tp.keep\nfolder\t%d\t%d\npair\t0\t0\t1\t%d\t%d\t\tp.prj\tp.prj.old\n'
        % (folder.st_dev, folder.st_ino, os.stat('p.prj').st_dev, prj_ino)).encode()
hand = body + ('end\t1\t%016x\n' % fnv(body)).encode()
open('p.keep', 'wb').write(hand)
st, said = run(plain.cmd)
c.true('plain, a hand-made record naming p.prj: refused, status 2 (%s) %s' % (st, said[-200:]),
       st == 2 and 'FATAL Not a commit record this program wrote for these results: p.keep' in said)
c.true('plain, a hand-made record naming p.prj: p.prj and the record as they were',
       os.path.exists('p.prj') and os.lstat('p.prj').st_ino == prj_ino and ident('p.keep') is not None and
       ident('p.keep')[0] == hand)
os.chdir('..')

# link: a hard link to the record taken between the kill and the next run.
before = plain.enter('link')
c.true('plain, link: the record was left', plain.killed(9))
os.link('p.keep', 'backup-p.keep')
st, said = run(plain.cmd, EARLY)
c.true('plain, a hard link to the record: the run goes on (%s) %s' % (st, said[-300:]),
       st == 2 and 'was undone: the earlier results are in place again' in said)
c.true('plain, a hard link to the record: every earlier result in place',
       all(ident(f) == before[f] for f in plain.results))
c.true('plain, a hard link to the record: nothing left (%s)' % left(), not left())
os.chdir('..')

# unreadable: the record cannot be read. step failed: a put-back of the recovery fails (the
# folder refuses the rename). Either way refused before any work, the record kept for the
# next run, which undoes it.
for tag, step, env, what, pattern in (
        ('unreadable', 9, {'NV_FAULT_READ': 'p.keep'}, 'a record that cannot be read',
         r'FATAL Could not read the commit record p\.keep: Input/output error; it is kept and '
         r'nothing was run; make it readable and run again'),
        ('step failed', 14, {'NV_FAULT_RENAME': 'p.rz1'}, 'a put-back of the recovery failing',
         r'FATAL A commit cut short by the end of an earlier run could not be undone: p\.rz1: '
         r'Input/output error; nothing was run; p\.keep is kept and says what to undo')):
    before = plain.enter(tag.replace(' ', '-'))
    c.true('plain, %s: the record was left' % tag, plain.killed(step))
    record = ident('p.keep')
    st, said = run(plain.cmd, env)
    c.true('plain, %s: refused, status 2 (%s) %s' % (what, st, said[-300:]),
           st == 2 and re.search(pattern, said) is not None and 'Run mode:' not in said)
    c.true('plain, %s: the record kept byte-equal' % what, ident('p.keep') == record)
    st, said = run(plain.cmd, EARLY)
    c.true('plain, %s, the next run: undone' % what,
           st == 2 and all(ident(f) == before[f] for f in plain.results) and not left())
    os.chdir('..')

# left aside: an earlier file that cannot be removed after a whole commit.
before = plain.enter('left-aside')
st, said = run(plain.cmd, {'NV_FAULT_UNLINK': 'p.sim.old'})
c.true('plain, p.sim.old not removable: status 0 (%s) %s' % (st, said[-300:]), st == 0)
c.true('plain, p.sim.old not removable: said in a WARNING',
       re.search(r'WARNING The earlier file p\.sim\.old could not be removed after the results took their names '
                 r'\(Permission denied\); p\.keep is kept so that the next run removes it', said) is not None)
c.true('plain, p.sim.old not removable: the record kept', os.path.exists('p.keep'))
c.true('plain, p.sim.old not removable: every result new',
       all(ident(f)[1] != before[f][1] for f in plain.results))
st, said = run(plain.cmd)
c.true('plain, p.sim.old not removable, the next run: status 0 (%s) %s' % (st, said[-300:]), st == 0)
c.true('plain, p.sim.old not removable, the next run: removed, nothing left (%s)' % left(), not left())
os.chdir('..')

# taken: a second actor at the aside name of a result that goes, during the commit.
open('no-ach.py', 'w').write(keep_case.NO_ACH_SCRIPT)
before = plain.enter('taken')
subprocess.run(['python3', '../no-ach.py'], check=True)
st, said = run(plain.cmd, {'NV_RENAME_HOOK': 'p.ach.old', 'NV_HOOK_RUN': 'echo theirs >p.ach.old'})
c.true('plain, a file put at p.ach.old during the commit: status 2 (%s) %s' % (st, said[-300:]),
       st == 2 and 'FATAL Could not remove the earlier result file p.ach' in said)
c.true('plain, a file put at p.ach.old during the commit: theirs left as it is',
       regular('p.ach.old') and open('p.ach.old').read() == 'theirs\n')
c.true('plain, a file put at p.ach.old during the commit: every earlier result as it was',
       all(ident(f) == before[f] for f in plain.results))
os.chdir('..')

# stop: a stop while the results take their names.
before = plain.enter('stop')
st, said = run(plain.cmd, {'NV_RENAME_SIGNAL': '%d:p.ach' % signal.SIGTERM})
c.true('plain, a stop while the results take their names: status 1, said (%s) %s' % (st, said[-300:]),
       st == 1 and 'Run stopped by a signal while its results took their names: every result is this run\'s' in said)
os.chdir('..')

# tab: a project name with a tab, killed in its commit.
os.mkdir('tab')
os.chdir('tab')
TAB = 'a\tb'
open(TAB + '.prj', 'w').write(PRJ)
st, said = run([engine, TAB + '.prj'])
c.true('a name with a tab, the earlier run: status 0 (%s)' % st, st == 0)
ino = os.lstat(TAB + '.sim').st_ino
st, said = run([engine, TAB + '.prj'], {'NV_STEP_SIGNAL': '%d:9' % signal.SIGKILL})
c.true('a name with a tab: killed in its commit, the record left', st == -signal.SIGKILL and os.path.exists(TAB + '.keep'))
st, said = run([engine, TAB + '.prj'], {'NV_FAULT_OPEN': '.sim.tmp'})
c.true('a name with a tab, the next run: undone (%s) %s' % (st, said[-300:]),
       st == 2 and 'was undone' in said and os.lstat(TAB + '.sim').st_ino == ino and not left())
os.chdir('..')

# too long: a stem whose work names do not fit (255 bytes with ".sqlite3.tmp").
os.mkdir('long')
os.chdir('long')
STEM = 'n' * 244
open(STEM + '.prj', 'w').write(PRJ)
st, said = run([engine, STEM + '.prj'])
c.true('a 244-character stem: refused before any work (%s) %s' % (st, said[-300:]),
       st == 2 and 'The file name is too long for its folder: ' + STEM + '.sqlite3.tmp; nothing was run' in said and
       'Run mode:' not in said)
# The refusal alone says it: no report of a path routine before it, glued or not.
c.true('a 244-character stem: the refusal is the only report (%s)' % said[-300:],
       'PathMerge' not in said and 'overrun' not in said)
c.true('a 244-character stem: no result made', not [f for f in os.listdir('.') if not f.endswith(('.prj', '.xlog'))])
os.chdir('..')

# ---- coupled then cfd-run -------------------------------------------------------------------
tr, CASE = coupled_project(here)
coupled = Folder('coupled', {'tr.prj': tr, 'tr_room.CFD': CASE}, [engine, 'tr.prj'], ZONE + ['tr.sim', 'tr.rst'])
coupled.record = 'tr.keep'
for step in (12, 15, 17):
    before = coupled.enter('then-cfd-run')
    what = 'coupled, killed at step %d, then cfd-run of its case' % step
    if not coupled.killed(step):
        c.true('%s: the record was left' % what, False)
        os.chdir('..')
        continue
    st, said = run([prog, 'tr_room.CFD'])
    c.true('%s: cfd-run undoes the project\'s record and ends well (%s) %s' % (what, st, said[-300:]),
           st == 0 and 'cfd-run: A commit of ' in said and not os.path.exists('tr.keep'))
    c.true('%s: the project\'s SIM and restart the earlier ones' % what,
           ident('tr.sim') == before['tr.sim'] and ident('tr.rst') == before['tr.rst'])
    st, said = run(coupled.cmd)
    c.true('%s, the engine after it: status 0 (%s) %s' % (what, st, said[-300:]), st == 0 and not left())
    os.chdir('..')

# cfd-run while the engine holds the project's lock, with the project's record present: refused.
before = coupled.enter('project-held')
c.true('coupled, project held: the record was left', coupled.killed(15))
record = ident('tr.keep')
st, said = run(['python3', '-c', 'import fcntl, subprocess, sys\n'
                'f = open("tr.lock", "a"); fcntl.flock(f, fcntl.LOCK_EX)\n'
                'p = subprocess.run([sys.argv[1], "tr_room.CFD"], capture_output=True, text=True)\n'
                'sys.stderr.write(p.stderr); sys.exit(p.returncode)', prog])
c.true('coupled, cfd-run while the project\'s lock is held: refused (%s) %s' % (st, said[-300:]),
       st == 2 and 'cfd-run: A run of the project tr is in progress (tr.lock is held); nothing was run' in said)
c.true('coupled, cfd-run while the project\'s lock is held: the record byte-equal', ident('tr.keep') == record)
os.chdir('..')

# no lock: cfd-run whose lock cannot be made, with a record of its case.
alone = Folder('cfd-run', {'tr_room.CFD': CASE}, [prog, 'tr_room.CFD'],
               ['tr_room' + e for e in ('.mon', '.bal', '.var', '.dat', '.out', '.ret')])
alone.record = 'tr_room.keep'
before = alone.enter('no-lock')
c.true('cfd-run, no lock: the record was left', alone.killed(4))
record = ident('tr_room.keep')
if os.path.lexists('tr_room.lock'):
    os.remove('tr_room.lock')   # the killed run's, let go by its end
os.symlink('../nowhere/at-all', 'tr_room.lock')
st, said = run(alone.cmd)
c.true('cfd-run, a lock that cannot be made: refused, status 2 (%s) %s' % (st, said[-300:]),
       st == 2 and 'A commit record is present but the lock of its outputs could not be taken: tr_room.keep is left '
       'as it is and nothing was run' in said)
c.true('cfd-run, a lock that cannot be made: the record byte-equal', ident('tr_room.keep') == record)
os.remove('tr_room.lock')
st, said = run(alone.cmd)
c.true('cfd-run, the lock back: undone and run (%s)' % st, st == 0 and not left())
os.chdir('..')
c.done()
EOF
