#!/usr/bin/env bash
# keep-recovery: what the start of a run does with the commit record a kill left, and with
# anything else at its name. The engine and cfd-run, linked with the fault hook
# tools/cfd-io-fault.c:
#   $1 cfd-run with the hook, $2 the engine with the hook, $3 tests/e2e.
#
# Every case starts from a folder with a project and the complete results of a first run of
# it (the earlier set), and checks the files by identity (file number and bytes):
#   tidied     a run killed in the middle of its commit, then every "*.old" and "*.tmp" removed
#              by hand: the next run is not stuck; the output names hold one run's files (the
#              run with fewer files missing), every other file is kept under a name that says
#              whose it is (NAME.unmatched-new, NAME.unmatched-earlier), said in one WARNING;
#              the record goes. The recovery killed at each of its steps ends the same.
#   late       killed in the clean-up of the asides (every new result at its name), then the
#              SIM or another result removed: the killed run's files stay at the names, the
#              earlier files left are set aside and said, nothing is renamed over another.
#   last move  killed before the last move (12 new results at their names, the last as its
#              work file), the "*.old" files removed: the whole new set put in place.
#   copied     the folder copied with `cp -a` after a kill: one run in the copy ends with one
#              run's results (the record's files known by name, size and time of change), the
#              folder itself untouched; a record of the form before the stamps in a copy is
#              refused, byte-equal, naming which files beside it are whose.
#   coupled    a coupled run killed late in its commit, then cfd-run of its case: cfd-run
#              finishes the project's commit under the project's lock; the engine's next run
#              ends well.
#   not ours   a text file of the user's at "p.keep", a whole record in the earlier form naming
#              the project file: left byte-equal, the run refused before any work (FATAL
#              naming the file), nothing else touched.
#   link       a hard link to the record (a backup): the recovery is the same as without it.
#   unreadable a record that cannot be read, or a move of the recovery failing: kept
#              byte-equal, the run refused; the next run finishes the commit.
#   left aside an earlier file that cannot be removed after a whole commit: a WARNING, the
#              record kept; the next run removes it and goes on.
#   tab        a project whose name holds a tab, killed in its commit: the next run finishes it.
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
        self.earlier = {f: keep_case.stamp(f) for f in self.results}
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


# tidied: killed in the middle of the commit, "*.old" and "*.tmp" removed by hand. Neither set
# is whole: the run with fewer files missing keeps its files at the names (the earlier run's
# after a kill at step 8 or 14, the killed run's after step 20), every other file is set aside
# under a name that says whose it is, said in one WARNING.
for step, kept in ((8, 'earlier'), (14, 'earlier'), (20, 'new')):
    before = plain.enter('tidied')
    what = 'plain, killed at step %d, *.old and *.tmp removed' % step
    c.true('%s: the record was left' % what, plain.killed(step))
    for f in os.listdir('.'):
        if f.endswith(('.old', '.tmp')):
            os.remove(f)
    found = keep_case.whose(plain.results, plain.earlier)
    st, said = run(plain.cmd, EARLY)
    c.true('%s, the next run: not stuck, status 2 of its own early end (%s) %s' % (what, st, said[-300:]),
           st == 2 and 'could be neither finished nor undone whole' in said and 'nothing was run' not in said)
    c.true('%s, the next run: said in one WARNING' % what,
           len(re.findall(r'WARNING A commit of 13 result\(s\) cut short .* could be neither finished nor undone '
                          r'whole', said)) == 1)
    k, whole = keep_case.check_recovered(c, what, plain.results, plain.earlier, found, said)
    c.true('%s: the %s run\'s files at the names (%s)' % (what, kept, k), k == kept and not whole)
    for f in sorted(f for f in os.listdir('.') if '.unmatched-' in f):
        name, who = f.split('.unmatched-')
        c.true('%s: %s is the %s run\'s file, whole' % (what, f, who),
               who != kept and keep_case.stamp(f) != plain.earlier[name] if who == 'new' else
               keep_case.stamp(f) == plain.earlier[name])
    st, said = run(plain.cmd)
    c.true('%s, a run after it: status 0, every result new (%s)' % (what, st),
           st == 0 and all(regular(f) and open(f, 'rb').read() == plain.bytes[f] for f in plain.results))
    os.chdir('..')

# The recovery itself killed at each of its steps (renames and links), after a kill at step 14
# of the commit, the folder as the kill left it and tidied by hand: the run after it ends as
# the first recovery would have (never stuck, the names holding one run's files: the killed
# run's, whole, in the folder as the kill left it), and a run that completes leaves every
# result new.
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
        found = keep_case.whose(plain.results, plain.earlier)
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
        k, whole = keep_case.check_recovered(c, what, plain.results, plain.earlier, found, said,
                                             os.path.exists('p.keep'))
        if not tidy:
            c.true('%s: every result the killed run\'s, whole' % what,
                   all(regular(f) and os.lstat(f).st_ino != before[f][1] and open(f, 'rb').read() == plain.bytes[f]
                       for f in plain.results))
        c.true('%s: nothing left (%s)' % (what, left()), not left())
        kept = [f for f in os.listdir('.') if '.unmatched-' in f]
        c.true('%s: each unmatched file under one name (%s)' % (what, kept), not [f for f in kept if f[-2] == '-'])
        st, said = run(plain.cmd)
        c.true('%s, a run after it: status 0, every result new (%s)' % (what, st),
               st == 0 and all(regular(f) and open(f, 'rb').read() == plain.bytes[f] for f in plain.results))
        os.chdir('..')
        shutil.rmtree(plain.name + '-recovery-killed-%d' % plain.count)
    c.true('plain, the recovery%s killed at %d steps' % (' of a tidied folder' if tidy else '', m - 1), m > 3)

# A kill late in the commit: every new result at its name, the clean-up of the asides under
# way (killed at a removal of "*.old"), then the user removes one result (the SIM, or another):
# the earlier set is not whole any more, nor the new one; the new run's files stay at the names,
# the earlier files left are set aside under names that say so, nothing renamed over another.
for removed in ('p.sim', 'p.ach'):
    n = 0
    while n < 80:
        n += 1
        before = plain.enter('late')
        st, said = run(plain.cmd, {'NV_UNLINK_SIGNAL': '%d:%d' % (signal.SIGKILL, n)})
        olds = [f for f in os.listdir('.') if f.endswith('.old')]
        if st == -signal.SIGKILL and os.path.exists('p.keep') and 2 <= len(olds) <= 10 and \
                all(regular(f) and os.lstat(f).st_ino != before[f][1] for f in plain.results):
            break
        os.chdir('..')
    what = 'plain, killed in the clean-up of the asides (%d left), %s removed' % (len(olds), removed)
    c.true('%s: such a kill found' % what, n < 80)
    os.remove(removed)
    found = keep_case.whose(plain.results, plain.earlier)
    st, said = run(plain.cmd, EARLY)
    c.true('%s, the next run: status 2 of its own early end (%s) %s' % (what, st, said[-300:]),
           st == 2 and 'nothing was run' not in said)
    k, whole = keep_case.check_recovered(c, what, plain.results, plain.earlier, found, said)
    c.true('%s: the killed run\'s files at the names (%s)' % (what, k), k == 'new' and not whole)
    c.true('%s: said in one WARNING' % what,
           len(re.findall(r'WARNING A commit of 13 result\(s\) cut short .* could be neither finished nor undone '
                          r'whole: files of it were removed or replaced since\. The results of the run cut short '
                          r'that were left are in place', said)) == 1)
    c.true('%s: the new SIM kept' % what, removed == 'p.sim' or (regular('p.sim') and
                                                               keep_case.stamp('p.sim') != plain.earlier['p.sim']))
    for f in (f[:-4] for f in olds):
        c.true('%s: the earlier %s set aside, said' % (what, f), regular(f + '.unmatched-earlier') and
               '%s as %s.unmatched-earlier' % (f, f) in said)
    st, said = run(plain.cmd)
    c.true('%s, a run after it: status 0, every result new (%s)' % (what, st),
           st == 0 and all(regular(f) and open(f, 'rb').read() == plain.bytes[f] for f in plain.results))
    os.chdir('..')

# A kill before the last move of the commit (12 new results at their names, the last one whole
# as its work file; at step 26 before its earlier file is linked aside, at 27 after), then the
# user removes the "*.old" files: the new set is whole and is put in place whole, nothing aside.
for step in (26, 27):
    before = plain.enter('last-move')
    what = 'plain, killed at step %d, *.old removed' % step
    c.true('%s: the record was left' % what, plain.killed(step))
    c.true('%s: 12 new results at their names' % what,
           len([f for f in plain.results if os.lstat(f).st_ino != before[f][1]]) == 12)
    for f in os.listdir('.'):
        if f.endswith('.old'):
            os.remove(f)
    found = keep_case.whose(plain.results, plain.earlier)
    st, said = run(plain.cmd, EARLY)
    c.true('%s, the next run: status 2 of its own early end, finished (%s) %s' % (what, st, said[-300:]),
           st == 2 and 'was finished: every result of that run is in place' in said)
    k, whole = keep_case.check_recovered(c, what, plain.results, plain.earlier, found, said)
    c.true('%s: the whole new set at the names (%s)' % (what, k), k == 'new' and whole)
    c.true('%s: nothing set aside' % what, not [f for f in os.listdir('.') if '.unmatched-' in f])
    os.chdir('..')

# A folder copied with `cp -a` after a kill in the commit (every identity new, the names, sizes
# and times kept): one run in the copy ends with one run's results, nothing mixed, nothing left;
# the folder itself is not touched. A record of the form before the stamps, in a copy, cannot
# tell its files: left byte-equal, the run refused, the FATAL naming which files are whose.
for step in (9, 14, 27):
    before = plain.enter('copied')
    what = 'plain, killed at step %d, the folder copied with cp -a' % step
    c.true('%s: the record was left' % what, plain.killed(step))
    cwd = os.getcwd()
    kept = {f: ident(f) for f in os.listdir('.') if regular(f) and not f.endswith(('.xlog', '.lock'))}
    subprocess.run(['cp', '-a', '.', cwd + '-copy'], check=True)
    os.chdir(cwd + '-copy')
    st, said = run(plain.cmd)
    c.true('%s, one run in the copy: status 0 (%s) %s' % (what, st, said[-300:]),
           st == 0 and 'the record came from another folder or disk' in said)
    c.true('%s, one run in the copy: every result this run\'s, whole' % what,
           all(regular(f) and open(f, 'rb').read() == plain.bytes[f] and keep_case.stamp(f) != plain.earlier[f]
               for f in plain.results))
    c.true('%s, one run in the copy: nothing left, nothing aside (%s)' % (what, left()),
           not left() and not [f for f in os.listdir('.') if '.unmatched-' in f])
    os.chdir(cwd)
    c.true('%s: the folder copied untouched' % what,
           {f: ident(f) for f in os.listdir('.') if regular(f) and not f.endswith(('.xlog', '.lock'))} == kept)
    os.chdir('..')


def without_stamps(text):
    """The record as the engine before the stamps wrote it (header 2), with its sum."""
    lines = text.split(b'\n')[:-2]
    lines[0] = b'NorvelX commit record 2'
    lines = [b'\t'.join(l.split(b'\t')[:6] + l.split(b'\t')[12:]) if l.startswith(b'pair\t') else l for l in lines]
    body = b'\n'.join(lines) + b'\n'
    return body + ('end\t%d\t%016x\n' % (len(lines) - 3, fnv(body))).encode()


before = plain.enter('copied-form-2')
what = 'plain, killed at step 9, a record of the form before the stamps, the folder copied'
c.true('%s: the record was left' % what, plain.killed(9))
record = without_stamps(open('p.keep', 'rb').read())
os.remove('p.keep')
open('p.keep', 'wb').write(record)
cwd = os.getcwd()
subprocess.run(['cp', '-a', '.', cwd + '-copy'], check=True)
os.chdir(cwd + '-copy')
kept = {f: ident(f) for f in os.listdir('.') if regular(f) and not f.endswith(('.xlog', '.lock'))}
st, said = run(plain.cmd)
c.true('%s: refused, status 2 (%s) %s' % (what, st, said[-400:]),
       st == 2 and re.search(r'FATAL The commit record p\.keep comes from another folder or disk .* this earlier form '
                             r'of the record cannot tell its files there; it is left as it is and nothing was run\. '
                             r'Beside it, the run cut short\'s: p\.rzf, p\.rzm, p\.rz1, p\.rxr\.tmp, .*; '
                             r'the earlier run\'s: p\.rzf\.old, p\.rzm\.old, p\.rz1\.old, p\.rxr, p\.rxr\.old, '
                             r'p\.csm, ',
                             said) is not None)
c.true('%s: every file as it was, the record byte-equal' % what,
       {f: ident(f) for f in os.listdir('.') if regular(f) and not f.endswith(('.xlog', '.lock'))} == kept and
       open('p.keep', 'rb').read() == record)
os.chdir('..')
os.chdir(cwd)
os.chdir('..')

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
       st == 2 and 'was finished: every result of that run is in place, the earlier ones were removed' in said)
c.true('plain, a hard link to the record: every result the killed run\'s',
       all(regular(f) and ident(f)[1] != before[f][1] for f in plain.results))
c.true('plain, a hard link to the record: nothing left (%s)' % left(), not left())
os.chdir('..')

# unreadable: the record cannot be read. step failed: a put-back of the recovery fails (the
# folder refuses the rename). Either way refused before any work, the record kept for the
# next run, which undoes it.
for tag, step, env, what, pattern in (
        ('unreadable', 9, {'NV_FAULT_READ': 'p.keep'}, 'a record that cannot be read',
         r'FATAL Could not read the commit record p\.keep: Input/output error; it is kept and '
         r'nothing was run; make it readable and run again'),
        ('step failed', 14, {'NV_FAULT_RENAME': 'p.sqlite3'}, 'a move of the recovery failing',
         r'FATAL A commit cut short by the end of an earlier run could be neither finished nor undone: p\.sqlite3: '
         r'Input/output error; nothing was run; p\.keep is kept and says what is left to do')):
    before = plain.enter(tag.replace(' ', '-'))
    c.true('plain, %s: the record was left' % tag, plain.killed(step))
    record = ident('p.keep')
    st, said = run(plain.cmd, env)
    c.true('plain, %s: refused, status 2 (%s) %s' % (what, st, said[-300:]),
           st == 2 and re.search(pattern, said) is not None and 'Run mode:' not in said)
    c.true('plain, %s: the record kept byte-equal' % what, ident('p.keep') == record)
    st, said = run(plain.cmd, EARLY)
    c.true('plain, %s, the next run: finished' % what,
           st == 2 and all(regular(f) and ident(f)[1] != before[f][1] and open(f, 'rb').read() == plain.bytes[f]
                           for f in plain.results) and not left())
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
c.true('a name with a tab, the next run: finished (%s) %s' % (st, said[-300:]),
       st == 2 and 'was finished' in said and os.lstat(TAB + '.sim').st_ino != ino and not left())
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
    c.true('%s: cfd-run finishes the project\'s record and ends well (%s) %s' % (what, st, said[-300:]),
           st == 0 and 'cfd-run: A commit of ' in said and not os.path.exists('tr.keep'))
    c.true('%s: the project\'s SIM and restart the killed run\'s' % what,
           all(regular(f) and ident(f)[1] != before[f][1] and open(f, 'rb').read() == coupled.bytes[f]
               for f in ('tr.sim', 'tr.rst')))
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
