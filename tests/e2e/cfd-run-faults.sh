#!/usr/bin/env bash
# cfd-run-faults: cases the standalone cfd-run must refuse or stop, each ending with exit
# status 2, a FATAL naming the case on standard error, and none of the files the run began
# (CASE.bal, .mon, .ret, .dat, .out, .var, nor their temporaries) left beside it, the outputs
# of an earlier run of the case as they were; CASE.xlog keeps the report.
#   $1 the cfd-run program, $2 this folder.
#
# The cases are tests/fixtures/cfd-room.CFD (a 3 x 2 x 2 room with the energy equation, one
# inlet, one outlet, blocks and walls; its schedules in cfd-room.UCD) with one value changed:
#   - values no run can use, refused at their record's line before any iteration: an
#     under-relaxation factor of 0 or above 1, a false time step of 0 or below (1/dt is the
#     time term's weight), FLOWTOL of 0, temperatures below -273 C (0 K);
#   - a run that diverges: the velocity bounds opened to 1e300 and the pressure relaxed by 1
#     with an inflow of 3 kg/s into 36 m3: the residuals overflow to NaN within a few hundred
#     iterations; the FATAL names the case and the iteration, and a ".var" left by an earlier
#     good run stays as it was;
#   - a ".var" field file holding one NaN, asked for by record 33: refused, naming the file,
#     the field and the node, as a file of the wrong size is;
#   - counts and indexes whose arithmetic would overflow an int: 2147483647 inlets and one
#     outlet, a report column of 2147483647 (its node number is the cell number + 1);
#   - cfd-room.UCD with its two records (block 2, heat-flux wall 1) swapped: each header
#     names the item it belongs to, so both are reported (an ERROR with its line each) and
#     the run stops before it starts;
#   - a grid of 300 x 300 x 300 cells under an address-space limit of 300 MB: 302^3 nodes of
#     43 double fields and 2 int fields (352 bytes a node, 9.7 GB with the small vectors):
#     refused at record 7 with the grid and the bytes before any allocation.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-run-faults.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" "$HERE/../fixtures" <<'EOF'
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
from cfd_case import Checks, replace, run, write_case

prog, fixtures = sys.argv[1], sys.argv[2]
c = Checks('cfd-run-faults')
room = open(os.path.join(fixtures, 'cfd-room.CFD')).read()
lines = room.split('\n')
BEGUN = ('.bal', '.mon', '.ret', '.dat', '.out', '.var', '.ewc')


def case(name, text):
    open(name + '.CFD', 'w').write(text)
    shutil.copy(os.path.join(fixtures, 'cfd-room.UCD'), name + '.UCD')


def line_of(text, old):
    """1-based line number of the line that is exactly old."""
    return text.split('\n').index(old) + 1


def limited(case):
    """cfd-run under an address-space limit of 300 MB."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (300 << 20, 300 << 20))
    p = subprocess.run([prog, case], stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                       preexec_fn=limit)
    return p.returncode, p.stdout, p.stderr


def outputs(name):
    """The bytes of every output of the case there now."""
    return {e: open(name + e, 'rb').read() for e in BEGUN if os.path.exists(name + e)}


def failed(name, what, pattern, keep=(), runner=run):
    """Runs the case; checks status 2, the FATAL on standard error and the files left: none
    of the run's (nor a temporary one), the outputs of an earlier run as they were."""
    before = outputs(name)
    st, out, err = runner(prog, name + '.CFD') if runner is run else runner(name + '.CFD')
    c.true('%s: exit status 2 (%d)' % (what, st), st == 2)
    c.true('%s: FATAL "%s" on standard error (%s)' % (what, pattern, err.strip()[-200:]),
           re.search(pattern, err) is not None)
    after = outputs(name)
    left = [e for e in after if e not in keep and after[e] != before.get(e)]
    c.true('%s: no file of the run left (%s)' % (what, left), not left)
    gone = [e for e in before if e not in after]
    c.true('%s: an earlier run\'s outputs stay (%s gone)' % (what, gone), not gone)
    temps = [f for f in os.listdir('.') if f.endswith('.tmp') or f.endswith('.lock')]
    c.true('%s: no temporary file nor lock left (%s)' % (what, temps), not temps)
    c.true('%s: the log keeps the report' % what, 'FATAL' in open(name + '.xlog').read())
    return out, err


# Values no run can use: (what, old line, new line, message).
refused = [
    ('relaxation 0', '0.5,0.5,0.5,0.3,0.8,0.7,0.7,0.9', '0,0.5,0.5,0.3,0.8,0.7,0.7,0.9',
     'record 23: the under-relaxation factor RELAXU of 0 is outside \\(0, 1\\]'),
    ('relaxation above 1', '0.5,0.5,0.5,0.3,0.8,0.7,0.7,0.9', '0.5,0.5,0.5,1.5,0.8,0.7,0.7,0.9',
     'record 23: the under-relaxation factor RELAXP of 1.5 is outside \\(0, 1\\]'),
    ('false time step 0', '1e30,1e30,1e30,1e30,5,5,1e30', '0,1e30,1e30,1e30,5,5,1e30',
     'record 24: the false time step DTFU of 0 s is not above 0'),
    ('negative false time step', '1e30,1e30,1e30,1e30,5,5,1e30', '1e30,1e30,1e30,-2,5,5,1e30',
     'record 24: the false time step DTFT of -2 s is not above 0'),
    ('FLOWTOL 0', '0.001,500', '0,500', 'record 4: the airflow tolerance FLOWTOL of 0 is not above 0'),
    ('initial temperature', '20,22', '-300,22', 'record 20: the initial temperature TINIT of -300 C is not above'),
    ('inlet temperature', '1,0.12,18', '1,0.12,-274', 'record 12: the opening temperature of -274 C is not above'),
    ('openings beyond an int', '1,1', '2147483647,1', 'record 11: 2.14748e\\+09 openings in all are more than'),
    ('report column beyond an int', '1,3,1  1,2,1', '1,3,1  2147483647,2,1',
     'record 29: the report column 2.14748e\\+09 is outside the grid'),
]
for what, old, new, message in refused:
    text = replace(room, '\n' + old + '\n', '\n' + new + '\n')
    case('bad', text)
    at = line_of(text, new)
    failed('bad', what, 'bad.CFD, line %d, %s' % (at, message))

# A diverging run beside the fields of a good one: the good ".var" stays whole.
case('room', room)
st, out, err = run(prog, 'room.CFD')
c.true('good run first: exit status 0 (%d)' % st, st == 0)
good = open('room.var', 'rb').read()
wide = replace(room, '\n-10,10,-10,10,-10,10,0,50\n', '\n-1e300,1e300,-1e300,1e300,-1e300,1e300,0,50\n')
wide = replace(wide, '\n0.5,0.5,0.5,0.3,0.8,0.7,0.7,0.9\n', '\n0.5,0.5,0.5,1,0.8,0.7,0.7,0.9\n')
wide = replace(wide, '\n1,0.12,18\n', '\n1,3,18\n')
case('room', wide)
out, err = failed('room', 'diverging run', r'FATAL The CFD run of room\.CFD diverged at iteration [0-9]+: the \S+ residual is -?nan',
             keep=('.var', '.out'))
c.true('diverging run: never said it ended', 'Iteration limit reached' not in out and 'Converged' not in out)
c.true('diverging run: the earlier .var unchanged', open('room.var', 'rb').read() == good)

# A ".var" with one NaN, read at the start (record 33: 1 = start from the ".var" fields).
case('room', replace(room, '\n0,0,0\n', '\n1,0,0\n'))
bad = bytearray(good)
node = (2 * 4 + 1) * 4 + 2   # node (3, 2, 3) of the 5 x 4 x 4 grid, i outermost, k fastest
struct.pack_into('<d', bad, node * 48 + 4 * 8, float('nan'))   # its T
open('room.var', 'wb').write(bad)
failed('room', '.var with a NaN', r'CFD restart \(var\) file room\.var holds T = -?nan at node \(3, 2, 3\)',
       keep=('.var', '.out'))
c.true('.var with a NaN: the file itself stays', open('room.var', 'rb').read() == bytes(bad))

# The schedules in the wrong order.
ucd = open(os.path.join(fixtures, 'cfd-room.UCD')).read().split('\n')
wall = ucd.index('! heat-flux wall 1 header')
swapped = ucd[:3] + ucd[wall + 1:wall + 7] + ['!', '!'] + ucd[3:wall - 1] + ['']
case('room', room)
open('room.UCD', 'w').write('\n'.join(swapped))
os.remove('room.var')
out, err = failed('room', 'swapped schedules', r'FATAL UCD file room\.UCD: 2 record headers do not match',
                  keep=('.out',))
c.true('swapped schedules: an ERROR with the line of each header',
       'UCD file room.UCD, line 4: the record header 5,1 is not that of block 2' in err and
       re.search(r'UCD file room\.UCD, line [0-9]+: the record header 3,2 is not that of heat-flux wall 1', err))

# A grid far larger than the memory left; its widths one to a line (a line holds 1022
# characters).
n = 300
write_case('big.CFD', [0.01] * n, [0.01] * n, [0.01] * n)
text = open('big.CFD').read().replace(' '.join(['0.01'] * n), '\n'.join(['0.01'] * n))
open('big.CFD', 'w').write(text)
# AddressSanitizer reserves its shadow memory beyond any such limit: not in a sanitizer build.
if b'__asan_init' not in open(prog, 'rb').read():
    failed('big', '300^3 grid under ulimit -v', r'FATAL CFD input file big\.CFD, line %d: the grid of 300 x 300 x 300 cells '
           r'needs 9697606560 bytes of memory, only [0-9]+ are available' % line_of(text, '300,300,300'), runner=limited)
c.done()
EOF
