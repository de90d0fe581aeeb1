# keep_case: shared helpers of the scripts that check a run's results are kept all or none
# (imported, not a test itself): the engine or cfd-run, linked with the fault hook
# tools/cfd-io-fault.c (on Windows tools/win-step-fault.cpp), run without any hook of the
# caller's environment, and the files of a folder told by identity (bytes and file number).
import os
import re
import stat
import subprocess
from cfd_case import replace, write_case

# Every variable the fault hook reads: a run gets only the ones its case names.
HOOKS = ('NV_FAULT_OPEN', 'NV_FAULT_CLOSE', 'NV_FAULT_WRITE', 'NV_FAULT_RENAME', 'NV_FAULT_UNLINK', 'NV_FAULT_READ',
         'NV_HOOK_CLOSE', 'NV_HOOK_RUN', 'NV_RENAME_SIGNAL', 'NV_RENAME_HOOK', 'NV_STEP_SIGNAL', 'NV_READ_HOLD',
         'NV_UNLINK_SIGNAL', 'NV_STEP_KILL', 'NV_UNLINK_KILL', 'NV_STEP_HOLD')
# What a run must not leave: work files, earlier results moved aside, the commit record.
LEFT = ('.tmp', '.old', '.keep')


def run(cmd, env=None):
    """cmd run with the hooks in env alone: (status, stdout, stderr); status 'timeout' (and
    nothing said) for a run that does not end in two minutes."""
    e = {k: v for k, v in os.environ.items() if k not in HOOKS}
    e.update(env or {})
    try:
        p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           universal_newlines=True, env=e, timeout=120)
    except subprocess.TimeoutExpired:
        return 'timeout', '', ''
    return p.returncode, p.stdout, p.stderr


def regular(f):
    return os.path.lexists(f) and stat.S_ISREG(os.lstat(f).st_mode)


def ident(f):
    """The file's bytes and file number; None where no regular file has the name."""
    return (open(f, 'rb').read(), os.lstat(f).st_ino) if regular(f) else None


def identity(names):
    return {f: ident(f) for f in names}


def left(but=()):
    """The names in this folder a run must not leave, other than those beginning with one of but."""
    return sorted(f for f in os.listdir('.') if f.endswith(LEFT) and not f.startswith(tuple(but)))


# The plain project: summary-rooms (two days, transient airflow and contaminants) with every
# result file on, and the names of its results.
RESULTS = ['p.sim', 'p.rst', 'p.ach', 'p.age', 'p.cbw', 'p.cex', 'p_CO2.cex', 'p.csm', 'p.rzf', 'p.rzm', 'p.rz1',
           'p.rxr', 'p.sqlite3']


def plain_project(here):
    prj = open(os.path.join(here, 'summary-rooms.prj')).read().split('\n')
    for i in range(1, len(prj)):
        if prj[i - 1].startswith('!list doDlg'):
            v = prj[i].split()
            v[2:5] = ['1', '1', '1']
            prj[i] = ' '.join(v)
        if prj[i - 1].startswith('!rzf rzm rz1'):
            v = prj[i].split()
            v[0:3] = ['1', '1', '1']
            prj[i] = ' '.join(v)
        if prj[i - 1].startswith('!bcx dcx pfq zfq zcq'):
            prj[i] = '1 1 1 1 1'
    return '\n'.join(prj)


# A script that turns the plain project's ACH and AGE results off (run in its folder).
NO_ACH_SCRIPT = """
lines = open('p.prj').read().split('\\n')
i = next(i for i, l in enumerate(lines) if l.startswith('!vol ach')) + 1
v = lines[i].split()
v[1] = v[2] = v[6] = v[7] = '0'   # ach and age, with their box-whisker columns
lines[i] = ' '.join(v)
open('p.prj', 'w').write('\\n'.join(lines))
"""

# The coupled project: the room of cfd-couple-room.prj with transient airflow over half an
# hour, and the names of its CFD zone's outputs.
ZONE = ['tr_room' + e for e in ('.cmo', '.mon', '.bal', '.ret', '.dat', '.out', '.var')]


def coupled_project(here):
    """The project's text and its zone's case (written to case/tr_room.CFD as well)."""
    base = open(os.path.join(here, 'cfd-couple-room.prj')).read()
    tr = replace(base, '!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n     0 ',
                 '!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n     1 ')
    tr = replace(tr, ' Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:10:00',
                 ' Jan01 00:00:00  Jan01 00:00:00  Jan01 00:30:00  00:10:00')
    os.mkdir('case')
    write_case('case/tr_room.CFD', [0.5] * 6, [0.5] * 6, [0.5] * 6,
               openings=[('supply', 1, (1, 1, 3, 4, 3, 4), 1, 0.01, 20.0),
                         ('exhaust', 0, (6, 6, 3, 4, 3, 4), 1, 0.01, 20.0)],
               blocks=[], tol=1e-4, maxit=500, mon=(4, 4, 4), pref=(4, 4, 4))
    return tr, open('case/tr_room.CFD').read()


# ---- whose file each name holds, after a kill and the user's acts -------------------------
# Two runs of one project write the same bytes; the earlier run's files are told from the
# killed run's by size and time of last change (copies and `cp -a` keep both, and the killed
# run wrote its files after the earlier run).
def stamp(f):
    st = os.lstat(f)
    return st.st_size, st.st_mtime_ns


def names_of(result):
    """Every name a file of the result may have during a commit and a recovery."""
    return [result, result + '.tmp', result + '.old'] + [
        result + '.unmatched-' + w + s for w in ('new', 'earlier') for s in [''] + ['-%d' % n for n in range(2, 5)]]


def whose(results, earlier):
    """{(result, 'earlier' or 'new'): [names that hold that run's file]} in this folder."""
    found = {}
    for r in results:
        for n in names_of(r):
            if regular(n):
                found.setdefault((r, 'earlier' if stamp(n) == earlier[r] else 'new'), []).append(n)
    return found


def check_recovered(c, what, results, earlier, before, said, record=True):
    """The checks after a recovery (a run that ends early after it): under the result names one
    run's files; no file that was the only copy of either run's result removed, unless the set
    kept at the names is whole (the other run's files go, as the commit or its undoing drops
    them); each file set aside named in the WARNING, and each result missing at its name named
    as set aside or lost; nothing left at a work, aside or record name. before: whose() before
    the recovery; earlier: the earlier run's stamps; record: whether a commit record was there
    (without one, no commit had begun, or a recovery was over and said what it did: work files
    are stale, and the run says nothing)."""
    after = whose(results, earlier)
    at = {r: w for (r, w), names in after.items() for n in names if n == r}
    kept = set(at.values())
    c.true('%s: the result names hold one run\'s files (%s)' % (what, sorted(at.items())), len(kept) <= 1)
    k = kept.pop() if len(kept) == 1 else None
    whole = len(at) == len(results)
    gone = [key for key in before if key not in after and (not whole or key[1] == k) and
            (record or any(not n.endswith('.tmp') for n in before[key]))]
    c.true('%s: no only copy of a result removed (%s)' % (what, gone), not gone)
    made = sorted(n for names in after.values() for n in names if '.unmatched-' in n and
                  n not in [m for ns in before.values() for m in ns])
    unsaid = [n for n in made if record and ('%s as %s' % (n.split('.unmatched-')[0], n)) not in said]
    c.true('%s: every file set aside named (%s not)' % (what, unsaid), not unsaid)
    for r in results:
        if r in at or not record:
            continue
        named = ('%s as %s.unmatched-' % (r, r)) in said or re.search(
            r'lost, no file of either run left: [^(]*\b%s\b' % re.escape(r), said) is not None
        c.true('%s: %s not at its name: said where it is or that it is lost' % (what, r), named)
    if not made and whole:
        c.true('%s: no WARNING of a set not whole' % what, 'could be neither finished nor undone whole' not in said)
    rest = left()
    c.true('%s: no work file, aside or commit record left (%s)' % (what, rest), not rest)
    return k, whole
