#!/usr/bin/env bash
# cfd-io-faults: the CFD outputs on a failing disk. cfd-run and the engine, linked with the
# fault hook tools/cfd-io-fault.c, have the opening or the close of one output fail at a time.
#   $1 cfd-run with the hook, $2 the engine with the hook, $3 tests/e2e.
#
# cfd-run, on a 6 x 1 x 6 heated cavity run whole once first: for each of its outputs (".mon",
# ".bal", ".var", ".dat", ".out", ".ret", each written under its name and ".tmp" until the run
# has ended, and the run log ".xlog"), a failed opening ends with status 2 and "Unable to
# create ..." naming the file, a failed close with status 2 and "Failed writing ..." naming
# it; the RET report cannot be made again when it is cut for the report (its second
# opening): status 2 and "Unable to create CFD result (RET) file", never a crash. Each time the
# outputs of the earlier run stay byte for byte, and no temporary file nor the lock is left.
# The engine, on the coupled room of cfd-couple-room.sh with method 2 and a steady trace (it
# writes ".cmo", ".mon", ".bal", ".ret", ".dat", ".out", and the restart pair a later run reads
# together, the ".var" fields and the coupling restart ".cpr", each under its name and ".tmp"
# until the run's outputs are kept): each output's failed opening and failed close, and the
# RET report's second opening, end with status 2, the message naming the file, no SIM file,
# no lock, and none of the zone's outputs ".cmo", ".mon", ".bal", ".ret", ".dat", ".out",
# nor the ".var" and ".cpr" (the folder held neither), nor a temporary file left.
# The same room with transient airflow (method 1, three steps of 10 min, no contaminants: it
# writes the engine's restart file ".rst" besides, under its name and ".tmp" until the run's
# outputs are kept):
# a failed close of ".bal", ".cmo", ".mon", ".dat", ".ret" or ".out" at the run's end leaves
# neither the ".rst" nor the ".var" of the failed run (status 2, no SIM file, no zone output,
# no temporary file); after a whole run of it the same failure leaves its ".var" byte for byte
# (an unfinished run does not rewrite the fields an earlier one left) and every earlier result
# (the same file, not a new one of the same bytes); so does a failed close of the SIM, which
# comes after the zone's outputs were closed whole: no result takes its name before all are.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ENGINE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
HERE=$(cd "$3" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-io-faults.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" "$ENGINE" "$HERE" <<'EOF'
import os
import re
import shutil
import subprocess
import sys
from cfd_case import Checks, method2_room_and_hall, replace, write_case

prog, engine, here = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('cfd-io-faults')
# A sanitizer build reports its own findings on standard error: they fail the case.
SANITIZER = re.compile(r'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|double free')


def run(cmd, env=None):
    e = dict(os.environ)
    e.pop('NV_FAULT_OPEN', None)
    e.pop('NV_FAULT_CLOSE', None)
    e.update(env or {})
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       universal_newlines=True, env=e)
    return p.returncode, p.stdout, p.stderr


# ---- cfd-run ----------------------------------------------------------------------------
os.mkdir('alone')
os.chdir('alone')
n = 6
write_case('box.CFD', [0.01] * n, [1.0], [0.01] * n, energy=1, tol=1e-30, maxit=20, resprint=5,
           twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)], mon=(3, 2, 3), pref=(4, 2, 4))
OUTS = ('.mon', '.bal', '.var', '.dat', '.out', '.ret')
st, out, err = run([prog, 'box.CFD'])
c.true('cfd-run: the whole first run, exit status 0 (%d)' % st, st == 0)
good = {e: open('box' + e, 'rb').read() for e in OUTS}
c.true('cfd-run: the first run wrote every output', all(good[e] for e in OUTS))


def alone(what, env, status, pattern, log_kept=True):
    st, out, err = run([prog, 'box.CFD'], env)
    c.true('cfd-run, %s: exit status %d (%d)' % (what, status, st), st == status)
    c.true('cfd-run, %s: "%s" on standard error (%s)' % (what, pattern, err.strip()[-300:]),
           re.search(pattern, err) is not None)
    c.true('cfd-run, %s: no sanitizer report' % what, not SANITIZER.search(err))
    changed = [e for e in OUTS if not os.path.exists('box' + e) or open('box' + e, 'rb').read() != good[e]]
    c.true('cfd-run, %s: the earlier outputs as they were (%s changed)' % (what, changed), not changed)
    left = [f for f in os.listdir('.') if f.endswith('.tmp') or f.endswith('.lock')]
    c.true('cfd-run, %s: no temporary file nor lock left (%s)' % (what, left), not left)
    if log_kept:
        c.true('cfd-run, %s: the log keeps the report' % what,
               os.path.exists('box.xlog') and 'FATAL' in open('box.xlog').read())


for e in OUTS:
    name = re.escape('box%s.tmp' % e)
    alone(e + ' not created', {'NV_FAULT_OPEN': e + '.tmp'}, 2, r'FATAL .*(Unable to create|beside).*' + (
        name if e not in ('.mon', '.bal') else 'box.CFD'))
    alone(e + ' close failed', {'NV_FAULT_CLOSE': e + '.tmp'}, 2, r'FATAL Failed writing .* ' + name)
alone('RET report not made again', {'NV_FAULT_OPEN': '.ret.tmp#2'}, 2,
      r'FATAL Unable to create CFD result \(RET\) file box\.ret\.tmp')
alone('.xlog not created', {'NV_FAULT_OPEN': 'box.xlog'}, 2, r'FATAL Unable to create the run files beside box\.CFD',
      log_kept=False)
alone('.xlog close failed', {'NV_FAULT_CLOSE': 'box.xlog'}, 2, r'FATAL Failed writing run log \(xlog\) file box\.xlog',
      log_kept=False)
c.true('cfd-run, .xlog close failed: the log removed', not os.path.exists('box.xlog'))
os.chdir('..')

# ---- the engine's coupled zone ----------------------------------------------------------
base = open(os.path.join(here, 'cfd-couple-room.prj')).read()
m2 = method2_room_and_hall(base)
ZONE = ('.cmo', '.mon', '.bal', '.ret', '.dat', '.out')
count = [0]


def room_run(name, prj, blocks):
    """A new folder runN holding NAME.prj (the text prj) and the room's CFD case NAME_room.CFD
    (3 m cube in 0.5 m cells, supply and exhaust of 0.01 kg/s); the folder is entered."""
    count[0] += 1
    d = 'run%d' % count[0]
    os.mkdir(d)
    os.chdir(d)
    open(name + '.prj', 'w').write(prj)
    write_case(name + '_room.CFD', [0.5] * 6, [0.5] * 6, [0.5] * 6,
               openings=[('supply', 1, (1, 1, 3, 4, 3, 4), 1, 0.01, 20.0),
                         ('exhaust', 0, (6, 6, 3, 4, 3, 4), 1, 0.01, 20.0)],
               blocks=blocks, tol=1e-4, maxit=500, mon=(4, 4, 4), pref=(4, 4, 4))


def coupled(what, env, pattern, removed=None):
    room_run('m2', m2, [('src', (3, 4, 3, 4, 3, 4), 2, 0.0)])
    st, out, err = run([engine, 'm2.prj'], env)
    log = open('m2.xlog').read() if os.path.exists('m2.xlog') else ''
    if env is None:
        c.true('engine: the whole coupled run, exit status 0 (%d)' % st, st == 0)
        made = [e for e in ZONE + ('.var',) if os.path.exists('m2_room' + e)] + \
            (['.cpr'] if os.path.exists('m2.cpr') else [])
        c.true('engine: the whole run writes every output (%s)' % made, len(made) == len(ZONE) + 2)
    else:
        c.true('engine, %s: exit status 2 (%d)' % (what, st), st == 2)
        c.true('engine, %s: "%s" reported (%s)' % (what, pattern, (err + log).strip()[-300:]),
               re.search(pattern, err + log) is not None)
        c.true('engine, %s: no sanitizer report' % what, not SANITIZER.search(err))
        left = [e for e in ZONE + ('.var',) if os.path.exists('m2_room' + e)]
        left += [f for f in os.listdir('.') if f.endswith('.tmp') or f == 'm2.cpr']
        c.true('engine, %s: none of the zone\'s outputs left (%s)' % (what, left), not left)
        c.true('engine, %s: no SIM file and no lock' % what,
               not os.path.exists('m2.sim') and not os.path.exists('m2.lock'))
        if removed:
            c.true('engine, %s: %s removed' % (what, removed), not os.path.exists(removed))
    os.chdir('..')


coupled('', None, '')
for e in ZONE + ('.var', '.cpr'):
    # Every output is written under its temporary name until the outputs are kept.
    path = ('m2' if e == '.cpr' else 'm2_room') + e + '.tmp'
    # The message names the output or its work file.
    named = re.escape(path[:-len('.tmp')]) + r'(\.tmp)?'
    coupled(e + ' not created', {'NV_FAULT_OPEN': path}, r'FATAL .*Unable to (create|open) .*' + named)
    coupled(e + ' close failed', {'NV_FAULT_CLOSE': path}, r'FATAL Failed writing .* ' + re.escape(path), removed=path)
coupled('RET report not made again', {'NV_FAULT_OPEN': 'm2_room.ret.tmp#2'},
        r'FATAL Unable to create CFD result \(RET\) file .*m2_room\.ret')

# ---- the coupled room with transient airflow -----------------------------------------------
tr = replace(base, '!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n     0 ',
             '!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n     1 ')
tr = replace(tr, ' Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:10:00',
             ' Jan01 00:00:00  Jan01 00:00:00  Jan01 00:30:00  00:10:00')


def transient(what, env, earlier, pattern=r'FATAL Failed writing '):
    room_run('tr', tr, [])
    before = None
    if earlier:
        st, out, err = run([engine, 'tr.prj'])
        c.true('engine, transient: the whole run, exit status 0 (%d)' % st, st == 0)
        made = [f for f in ('tr.rst', 'tr_room.var') if os.path.exists(f)]
        c.true('engine, transient: the whole run keeps its ".rst" and ".var" (%s)' % made, len(made) == 2)
        # The earlier run's complete results, kept byte for byte by a run that fails.
        # A second run of the same project writes the same bytes: the file's number tells an
        # earlier file from a new one put in its place.
        before = {f: (open(f, 'rb').read(), os.stat(f).st_ino)
                  for f in ['tr_room' + e for e in ZONE + ('.var',)] + ['tr.sim', 'tr.rst'] if os.path.exists(f)}
    st, out, err = run([engine, 'tr.prj'], env)
    log = open('tr.xlog').read() if os.path.exists('tr.xlog') else ''
    what = 'engine, transient, %s%s' % (what, ' after a whole run' if earlier else '')
    c.true('%s: exit status 2 (%d)' % (what, st), st == 2)
    c.true('%s: "%s" reported (%s)' % (what, pattern, (err + log).strip()[-300:]),
           re.search(pattern, err + log) is not None)
    c.true('%s: no sanitizer report' % what, not SANITIZER.search(err))
    left = [f for f in os.listdir('.') if f.endswith('.tmp') or f == 'tr.lock']
    if earlier:
        changed = [f for f in before
                   if not os.path.exists(f) or (open(f, 'rb').read(), os.stat(f).st_ino) != before[f]]
        c.true('%s: the earlier ".var" and every earlier result as they were (%s changed)' % (what, changed),
               'tr_room.var' in before and not changed)
    else:
        left += [e for e in ZONE if os.path.exists('tr_room' + e)]
        left += [f for f in ('tr_room.var', 'tr.rst', 'tr.sim') if os.path.exists(f)]
    c.true('%s: nothing of the failed run left (%s)' % (what, left), not left)
    os.chdir('..')


for e in ('.bal', '.cmo', '.mon', '.dat', '.ret', '.out'):
    transient(e + ' close failed', {'NV_FAULT_CLOSE': 'tr_room' + e + '.tmp'}, False)
transient('.bal close failed', {'NV_FAULT_CLOSE': 'tr_room.bal.tmp'}, True)
# The SIM is closed after the zone's outputs: its failed close leaves them as they were too.
transient('.sim close failed', {'NV_FAULT_CLOSE': 'tr.sim.tmp'}, True, r'FATAL fwrite failed: SIM file .*tr\.sim\.tmp')
c.done()
EOF
