#!/usr/bin/env bash
# cfd-run-files: what the standalone cfd-run leaves beside a case and how it ends.
#   $1 the cfd-run program, $2 this folder.
#
# A heated 10 x 10 cavity (hot wall 25 C, cold wall 15 C, one cell deep) run to convergence
# and run to an iteration limit of 5: exit status 0 both times, the last line says which
# ("Converged after N iterations, continuity ratio R" with R <= FLOWTOL, or "Iteration limit
# reached after 5 iterations, ..."); CASE.bal holds the progress lines with a residual line
# every RESPRINT (here 5) iterations; CASE.mon the steady header, the monitoring cell, the
# column names with T(C), and one data line at time 00:00:00 whose velocities are the fields'
# at that cell; CASE.xlog the input's log lines ("===== input() =====" and the face areas);
# CASE.var 48 bytes per node of the 12 x 3 x 12 grid. A case with 0 cells in x stops with a
# FATAL naming the file and line on standard error and exit status 2; a missing case too,
# leaving no files; a usage error (no case, an unknown option, --solv without a count) exits
# with 1.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-run-files.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import os
import re
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-run-files')
n = 10
d = [0.001] * n


def case(path, maxit, tol=1e-6):
    write_case(path, d, [1.0], d, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)], energy=1,
               tol=tol, maxit=maxit, resprint=5, mon=(4, 2, 5), pref=(6, 2, 6))


case('box.CFD', 2000)
st, out, err = run(prog, 'box.CFD')
c.true('converged run: exit status 0 (%d)' % st, st == 0)
last = out.strip().splitlines()[-1]
m = re.match(r'Converged after ([0-9]+) iterations, continuity ratio (\S+)$', last)
c.true('converged run: last line "%s"' % last, m is not None and float(m.group(2)) <= 1e-6)
bal = open('box.bal').read()
c.true('.bal: the reading line, the start line and the completion line',
       bal.startswith('\nReading CFD INPUT file...\nStart steady airflow calculation...\n') and
       'Ostrel simulation completed\n' in bal and bal.endswith(last + '\n'))
lines = re.findall(r'^ I=([0-9]+), Continuity=\S+, U=\S+, V=\S+, W=\S+, Energy=\S+, Continuity_A=\S+$', bal, re.M)
c.true('.bal: a residual line every 5 iterations (%d lines)' % len(lines),
       len(lines) == int(m.group(1)) // 5 and all(int(x) == 5 * (k + 1) for k, x in enumerate(lines)))
c.true('standard output repeats the .bal lines', out == bal)
mon = open('box.mon').read().split('\n')
c.true('.mon header', mon[:4] == ['\t**********STEADY RESULTS AT MONITORING POINT**********', '',
                                  'At Monitoring Point: I=4,J=2,K=5,', 'Time\tU(m/s)\tV(m/s)\tW(m/s)\tVel(m/s)\tP(Pa)\tT(C)\t'])
F = Fields('box.var', n, 1, n)
row = mon[4].split('\t')
c.true('.mon data line at 00:00:00 with 7 values', row[0] == '00:00:00' and len(row) == 8 and row[7] == '')
u, v, w = F['U'][4][2][5], F['V'][4][2][5], F['W'][4][2][5]
c.near('.mon U', float(row[1]), u, 1e-6)
c.near('.mon W', float(row[3]), w, 1e-6)
c.near('.mon speed', float(row[4]), (u * u + v * v + w * w) ** 0.5, 1e-6)
c.near('.mon T (C)', float(row[6]), F['T'][4][2][5] - 273.0, 1e-6)
xlog = open('box.xlog').read()
c.true('.xlog: the input line and the face areas', xlog.startswith('===== input() =====\nAREX = dYdZ\n'))
c.true('.var: 48 bytes per node', os.path.getsize('box.var') == 12 * 3 * 12 * 48)

case('limit.CFD', 5, tol=1e-30)
st, out, err = run(prog, 'limit.CFD', '--solv', '1', '--smooth', '1')
c.true('limited run: exit status 0 (%d)' % st, st == 0)
c.true('limited run: last line', re.match(r'Iteration limit reached after 5 iterations, continuity ratio \S+$',
                                          out.strip().splitlines()[-1]) is not None)

text = open('box.CFD').read().split('\n')
at = text.index('%d,%d,%d' % (n, 1, n))
text[at] = '0,1,%d' % n
open('bad.CFD', 'w').write('\n'.join(text))
st, out, err = run(prog, 'bad.CFD')
c.true('bad case: exit status 2 (%d)' % st, st == 2)
c.true('bad case: FATAL naming the file and line on standard error (%s)' % err.strip(),
       'FATAL' in err and 'bad.CFD, line %d' % (at + 1) in err)
st, out, err = run(prog, 'missing.CFD')
c.true('missing case: exit status 2, its path on standard error, no files left',
       st == 2 and 'Unable to locate input file missing.CFD' in err and
       not any(os.path.exists('missing' + e) for e in ('.bal', '.mon', '.xlog', '.var')))
for args in ([], ['--fast', 'box.CFD'], ['--solv', 'box.CFD'], ['a.CFD', 'b.CFD']):
    p = subprocess.run([prog] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
    c.true('usage error %s: exit status 1 and the usage line' % args, p.returncode == 1 and 'usage: cfd-run' in p.stderr)
c.done()
EOF
