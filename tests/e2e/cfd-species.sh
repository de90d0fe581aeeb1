#!/usr/bin/env bash
# cfd-species: one contaminant in a square duct, run by cfd-run --species 1, and the output
# files of the run (".ret", ".dat", ".out") read back by their published formats.
#   $1 the cfd-run program, $2 this folder.
#
# The case. A square duct of side D = 20 mm and length 10 D, 10 x 6 x 6 uniform cells, air of
# RHO 1.2 kg/m3 and VISLAM 1.5e-5 m2/s; the inlet (x = 0) brings m = RHO Ub D^2 = 4.8e-6 kg/s
# (Ub = 0.01 m/s) of clean air (mass fraction 0 on its boundary line), a mass-flow outlet at
# x = 10 D takes it. A flux wall on the floor under cells 3..5 releases G = 1e-9 kg/s of
# contaminant 1 and no heat.
#
# Hand solution: the walls hold the contaminant in, so in the steady state all that the wall
# releases leaves with the air: the outlet's flow-weighted mass fraction is
#   G / m = 1e-9 / 4.8e-6 = 2.0833e-4 kg/kg,
# the balance has TotalInput = G (the wall; the clean inlet brings 0) and TotalOutput = G.
# We allow 0.1 % (the flow is converged to a continuity ratio of 1e-6 and the contaminant to
# 1e-8 of its residual scale). The files: the ".dat" frame holds NI x NJ x NK = 12 x 8 x 8
# points of 13 numbers (X, Y, Z, BLANK, OBJECTS, T, P, VIS, U, V, W, VTT, C1); the ".out" file
# holds its header, one record of the x slice at cell 9 (6 x 6 cells of 3 ints and 7 doubles:
# P, U, V, W, VTT, C1, VIS; no T with the energy equation off) and the trailer of 12 minima
# and 12 maxima, the C1 pair bracketing G / m. A second case carries two contaminants (below).
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-species.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'PYEOF'
import re
import struct
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-species')
D, nx, n, rho, nu, Ub = 0.02, 10, 6, 1.2, 1.5e-5, 0.01
m = rho * Ub * D * D
G = 1e-9
dx, dy = 10 * D / nx, D / n
write_case('duct.CFD', [dx] * nx, [dy] * n, [dy] * n,
           openings=[('in', 1, (1, 1, 1, n, 1, n), 1, m, 20.0, [0.0]),
                     ('out', 0, (nx, nx, 1, n, 1, n), 1, m, 20.0)],
           qwalls=[((3, 5, 1, n, 1, 1), 0.0, [(1, G, 1e10)])],
           tol=1e-6, maxit=3000, mon=(5, 3, 3), pref=(5, 3, 3), resprint=1000, rho=rho, nu=nu,
           ctm=(1e-8, 500), slices=((9,), (), ()))
st, out, err = run(prog, 'duct.CFD', '--species', '1')
c.true('exit status 0 (%d) %s' % (st, err.strip()), st == 0)
c.true('the contaminant was solved', 'Calculate NO. 1 contaminant' in out)

ret = open('duct.ret').read()
c.true('.ret: the report heading first', ret.startswith('\n\n\t\tNUMERICAL VALUES OF FLOW PARAMETERS\n\n'))
num = r'([-+0-9.eE]+)'
outlets = re.findall(r'\t\*Outlet #1 :out +AirMass=' + num + r' *\[kg/s\]  MassFraction=' + num +
                     r'\[kg/kg\]  ContaminantMass=' + num + r'\[kg/s\]\n', ret)
totals = re.findall(r'  \*TotalInput=' + num + r'\[kg/s\]  TotalOutput=' + num + r'\[kg/s\]', ret)
c.true('.ret: a balance after the report', len(outlets) >= 1 and len(totals) == len(outlets)
       and ret.index('Contaminant computation results') > ret.index('J=1'))
if outlets and totals:
    c.near('outlet mass fraction (kg/kg)', float(outlets[-1][1]), G / m, 1e-3 * G / m)
    c.near('TotalInput (kg/s)', float(totals[-1][0]), G, 1e-3 * G)
    c.near('TotalOutput (kg/s)', float(totals[-1][1]), G, 1e-3 * G)

dat = open('duct.dat').read()
c.true('.dat: title and variables', dat.startswith('TITLE="standalone case"\nVARIABLES = "X","Y","Z","BLANK",'
                                                   '"OBJECTS","T","P","VIS",\n"U","V","W","VTT","C1"\n'))
zone = re.search(r'ZONE T="Time 00:00:00", I= *(\d+), J= *(\d+), K= *(\d+), F=POINT\n', dat)
c.true('.dat: one zone of 12 x 8 x 8 points', zone is not None and zone.groups() == ('12', '8', '8')
       and dat.count('ZONE T=') == 1)
if zone:
    body = dat[zone.end():dat.find('GEOMETRY')].split()
    c.true('.dat: 13 numbers per point (%d)' % len(body), len(body) == 13 * 12 * 8 * 8)

b = open('duct.out', 'rb').read()
p = 0
def take(fmt):
    global p
    v = struct.unpack_from('<' + fmt, b, p)
    p += struct.calcsize('<' + fmt)
    return v
head = take('5i3d3i')
c.true('.out: lengths and cell counts', abs(head[5] - 10 * D) < 1e-12 and head[8:11] == (nx, n, n))
lists = []
for axis in range(3):
    (cnt,) = take('i')
    lists.append(take('%di' % cnt))
c.true('.out: the slice lists', lists == [(9,), (), ()])
flags = take('4i') + take('i') + take('5i') + take('3i')
c.true('.out: energy off, slot 1 only', flags == (1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0))
take('%dd' % (nx + n + n))
take('2i')
cs, off = [], []
for cell in range(n * n):
    ijk = take('3i')
    vals = take('7d')
    if ijk[0] != 9:
        off.append(ijk)
    cs.append(vals[5])
c.true('.out: every cell on the slice %s' % off, not off)
lo, hi = take('12d'), take('12d')
c.true('.out: nothing after the trailer (%d of %d bytes)' % (p, len(b)), p == len(b))
c.true('.out: C1 extremes of the record', lo[6] == min(cs) and hi[6] == max(cs) and lo[6] < G / m < hi[6])

# Two contaminants: the inlet brings 0.01 of the first and (its second value missing) none of
# the second; the wall releases G of the second only. The first passes the duct unchanged,
# 0.01 at the outlet; the second leaves at G / m. (The residual scale of a contaminant must
# exceed 1e-10 kg/s to be used: 0.01 of 4.8e-6 kg/s is well above it.)
write_case('two.CFD', [dx] * nx, [dy] * n, [dy] * n,
           openings=[('in', 1, (1, 1, 1, n, 1, n), 1, m, 20.0, [0.01]),
                     ('out', 0, (nx, nx, 1, n, 1, n), 1, m, 20.0)],
           qwalls=[((3, 5, 1, n, 1, 1), 0.0, [(2, G, 1e10)])],
           tol=1e-6, maxit=3000, mon=(5, 3, 3), pref=(5, 3, 3), resprint=1000, rho=rho, nu=nu,
           ctm=(1e-8, 500))
st, out, err = run(prog, 'two.CFD', '--species', '2')
c.true('two contaminants: exit status 0 (%d) %s' % (st, err.strip()), st == 0)
ret = open('two.ret').read()
outlets = re.findall(r'\t\*Outlet #1 :out +AirMass=' + num + r' *\[kg/s\]  MassFraction=' + num, ret)
c.true('two contaminants: a balance line per contaminant (%d)' % len(outlets), len(outlets) >= 2)
if len(outlets) >= 2:
    c.near('first contaminant at the outlet (kg/kg)', float(outlets[0][1]), 0.01, 1e-3 * 0.01)
    c.near('second contaminant at the outlet (kg/kg)', float(outlets[1][1]), G / m, 1e-3 * G / m)
st, out, err = run(prog, 'two.CFD', '--species', '6')
c.true('--species 6 is a usage error (%d)' % st, st == 1)
c.done()
PYEOF
