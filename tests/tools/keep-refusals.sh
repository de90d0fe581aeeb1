#!/usr/bin/env bash
# keep-refusals: what the engine, linked with the fault hook tools/cfd-io-fault.c, says and
# does about the files of its keep that are not what they should be, and the earlier results
# a project with nothing to simulate removes:
#   $1 the engine with the hook, $2 tests/e2e.
#
# Every case starts from a folder with the plain project of keep_case.py and the complete
# results of a first run of it (the earlier set), and tells files by identity (bytes and file
# number):
#   names      a hand-made record naming the user's "p_notes.txt" through a NUL ("%00" in the
#              record's current form, the byte itself in the earlier form), with a whole end
#              line: every file call stops at the NUL, so acting on it would remove the user's
#              file. Refused (status 2, FATAL naming the record, the name and its NUL), the
#              record byte-equal, p_notes.txt and every result as they were.
#   messages   each says what the file is and what to do (status 2, nothing touched, every
#              result as it was unless said): a record that cannot be read (no permission,
#              and a failing read for a run that may read anyway) is no read-only result; a
#              symbolic link, a FIFO and a folder at "p.keep" are named as what they are; a
#              symbolic link at "p.lock" with a record present is named, the folder (which is
#              writable) is not blamed; a kill after the record was written, before any move,
#              then an earlier result removed: the new set, whole, is put in place, and
#              nothing says files had been moved.
#   nothing    the project emptied (no zone, no path: "Nothing to simulate"), run killed at
#              each step (rename or link) of its removal of the earlier results; then the full
#              project run with an early end (its first result cannot be made): the recovery
#              leaves the earlier set whole or none of it, never a part; then the empty
#              project again removes what is left, nothing of the keep left behind.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-keep-refusals.XXXXXX")
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE" <<'EOF'
import os
import re
import shutil
import signal
import sys
from cfd_case import Checks
import keep_case
from keep_case import RESULTS, ident, plain_project

engine, here = sys.argv[1], sys.argv[2]
c = Checks('keep-refusals')
CMD = [engine, 'p.prj']
EARLY = {'NV_FAULT_OPEN': 'p.sim.tmp'}   # a run that ends at its start, after the recovery


def run(env=None):
    """The run's status and all it said, its log too."""
    st, out, err = keep_case.run(CMD, env)
    log = open('p.xlog', errors='replace').read() if os.path.exists('p.xlog') else ''
    return st, out + err + log


def fnv(data):
    h = 1469598103934665603
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xffffffffffffffff
    return h


def left():
    return keep_case.left()


os.mkdir('plain')
os.chdir('plain')
open('p.prj', 'w').write(plain_project(here))
st, said = run()
c.true('the earlier run: status 0 (%s) %s' % (st, said[-300:]), st == 0)
os.chdir('..')
count = 0


def enter(tag):
    """A copy of the plain folder (file numbers noted after the copy): the earlier set."""
    global count
    count += 1
    d = '%s-%d' % (tag, count)
    shutil.copytree('plain', d, symlinks=True)
    os.chdir(d)
    return {f: ident(f) for f in RESULTS}


def unchanged(before):
    return [f for f in RESULTS if ident(f) != before[f]]


def killed(step):
    """The project run and killed at its step-th rename or link: its record left."""
    st, said = run({'NV_STEP_SIGNAL': '%d:%d' % (signal.SIGKILL, step)})
    return st == -signal.SIGKILL and os.path.exists('p.keep')


# ---- names: a record naming the user's file through a NUL ----------------------------------
for form in (2, 1):
    before = enter('nul-%d' % form)
    what = 'a record of form %d naming p_notes.txt through a NUL' % form
    open('p_notes.txt', 'w').write('my notes\n')
    notes = ident('p_notes.txt')
    folder, st_notes = os.stat('.'), os.stat('p_notes.txt')
    nul = '%00' if form == 2 else '\0'
    # The output that goes ("p_notes.txt<NUL>.cex", no work file), its earlier file the user's.
    body = ('NorvelX commit record %d\nrecord\tp.keep\nfolder\t%d\t%d\npair\t0\t0\t1\t%d\t%d\t\tp_notes.txt%s.cex\t'
            'p_notes.txt%s.cex.old\n' % (form, folder.st_dev, folder.st_ino, st_notes.st_dev, st_notes.st_ino, nul,
                                         nul)).encode()
    record = body + ('end\t1\t%016x\n' % fnv(body)).encode()
    open('p.keep', 'wb').write(record)
    kept = ident('p.keep')
    st, said = run()
    c.true('%s: refused, status 2 (%s) %s' % (what, st, said[-300:]), st == 2)
    c.true('%s: the FATAL names the record, the name and its NUL' % what,
           'FATAL Not a commit record this program wrote for these results: p.keep; the name "p_notes.txt%00.cex" '
           'in it holds a NUL, which no file name can hold; it is left as it is and nothing was run; move it away '
           'and run again' in said)
    c.true('%s: refused before any work' % what, 'Run mode:' not in said)
    c.true('%s: the record left byte-equal' % what, ident('p.keep') == kept)
    c.true('%s: p_notes.txt as it was' % what, ident('p_notes.txt') == notes)
    c.true('%s: every result as it was (%s)' % (what, unchanged(before)), not unchanged(before))
    os.chdir('..')


# ---- messages: each names what the file is and what to do ----------------------------------
def unreadable():
    # No permission to read it; a run that may read anyway (the superuser) has its read fail.
    c.true('unreadable: the record was left', killed(3))
    os.chmod('p.keep', 0)
    return EARLY


def at_record(make):
    def prepare():
        make('p.keep')
        return None
    return prepare


def lock_link():
    c.true('lock link: the record was left', killed(3))
    if os.path.lexists('p.lock'):
        os.remove('p.lock')   # the killed run's, let go by its end
    os.symlink('nowhere', 'p.lock')
    return None


def before_any_move():
    # Step 1 links the record to its name; step 2 is the first move.
    c.true('before any move: the record was left', killed(2))
    os.remove('p.ach')
    return EARLY


CASES = (
    ('unreadable', unreadable, {'NV_FAULT_READ': 'p.keep'}, 2,
     r'FATAL Could not read the commit record p\.keep: (Permission denied|Input/output error); it is kept and nothing '
     r'was run; make it readable and run again', 'Result file is read-only'),
    ('symbolic link', at_record(lambda f: os.symlink('p.sim', f)), None, 2,
     r'FATAL Not a regular file, not a commit record this program wrote: p\.keep is a symbolic link; it is left as '
     r'it is and nothing was run; move it away and run again', 'not written'),
    ('FIFO', at_record(os.mkfifo), None, 2,
     r'FATAL Not a regular file, not a commit record this program wrote: p\.keep is a FIFO; it is left', 'not written'),
    ('folder', at_record(os.mkdir), None, 2,
     r'FATAL Not a regular file, not a commit record this program wrote: p\.keep is a folder; it is left',
     'not written'),
    ('lock link', lock_link, None, 2,
     r'FATAL A commit record is present but the lock of its results could not be taken: p\.keep is left as it is '
     r'and nothing was run; p\.lock is a symbolic link, not a lock file: move it away and run again',
     'make the folder writable'),
    ('before any move', before_any_move, None, 2,
     r'A commit of 13 result\(s\) cut short by the end of an earlier run was finished: every result of that run is '
     r'in place, the earlier ones were removed', 'files it had moved'),
)
for tag, prepare, env, status, pattern, untrue in CASES:
    before = enter(tag.replace(' ', '-'))
    e = dict(prepare() or {})
    e.update(env or {})
    kind = os.lstat('p.keep').st_mode if os.path.lexists('p.keep') else None
    kept = ident('p.keep') if kind is not None and os.access('p.keep', os.R_OK) else None
    st, said = run(e)
    c.true('%s: status %d (%s) %s' % (tag, status, st, said[-300:]), st == status)
    c.true('%s: said as it is' % tag, re.search(pattern, said) is not None)
    c.true('%s: not "%s"' % (tag, untrue), untrue not in said)
    if 'FATAL' in pattern:
        c.true('%s: refused before any work' % tag, 'Run mode:' not in said)
        c.true('%s: left as it was' % tag, os.path.lexists('p.keep') and os.lstat('p.keep').st_mode == kind and
               (kept is None or ident('p.keep') == kept))
        if tag not in ('unreadable', 'lock link'):
            c.true('%s: every result as it was (%s)' % (tag, unchanged(before)), not unchanged(before))
    os.chdir('..')

# ---- nothing to simulate: the earlier results go all or none --------------------------------
# The one-zone fixture with its zone and path removed, saved over the plain project.
lines = open(os.path.join(here, '..', 'fixtures', 'shell-one-zone.prj')).read().split('\n')
EMPTY = []
for line in lines:
    if line.startswith('1 ! zones:'):
        line = '0 ! zones:'
    elif line.startswith('1 ! flow paths:'):
        line = '0 ! flow paths:'
    elif line.startswith('   1 0x03 ') or line.startswith('   1    0   1  -1 '):
        continue
    EMPTY.append(line)
EMPTY = '\n'.join(EMPTY)
FULL = open('plain/p.prj').read()
# What a project with nothing to simulate removes: every result of the earlier set but the
# restart file (later runs start from it) and the species' CEX (named after a species).
GOES = [f for f in RESULTS if f not in ('p.rst', 'p_CO2.cex')]
m = 0
while m < 40:
    m += 1
    before = enter('nothing')
    what = 'nothing to simulate, killed at step %d' % m
    open('p.prj', 'w').write(EMPTY)
    st, said = run({'NV_STEP_SIGNAL': '%d:%d' % (signal.SIGKILL, m)})
    if st != -signal.SIGKILL:
        c.true('%s: not killed, status 2 (%s) %s' % (what, st, said[-300:]),
               st == 2 and ' Nothing to simulate' in said)
        c.true('%s: every earlier result gone (%s)' % (what, [f for f in GOES if os.path.lexists(f)]),
               not [f for f in GOES if os.path.lexists(f)])
        c.true('%s: the restart file and the CEX kept' % what,
               ident('p.rst') == before['p.rst'] and ident('p_CO2.cex') == before['p_CO2.cex'])
        c.true('%s: said in the log' % what, 'Removed %d result file(s) of an earlier run of p' % len(GOES) in said)
        c.true('%s: nothing left (%s)' % (what, left()), not left())
        os.chdir('..')
        break
    open('p.prj', 'w').write(FULL)
    st, said = run(EARLY)
    c.true('%s, the full project after it: status 2 of its early end, not refused (%s) %s' % (what, st, said[-300:]),
           st == 2 and 'nothing was run' not in said)
    there = [f for f in GOES if os.path.lexists(f)]
    whole = all(ident(f) == before[f] for f in GOES)
    c.true('%s: the earlier set whole or none of it (%s there)' % (what, there), whole or not there)
    c.true('%s: nothing left (%s)' % (what, left()), not left())
    open('p.prj', 'w').write(EMPTY)
    st, said = run()
    c.true('%s, the empty project again: status 2, every earlier result gone (%s)' % (what, st),
           st == 2 and not [f for f in GOES if os.path.lexists(f)] and not left())
    os.chdir('..')
c.true('nothing to simulate: killed at %d steps of its removal' % (m - 1), m - 1 >= len(GOES))
c.done()
EOF
