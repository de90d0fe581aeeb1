#!/usr/bin/env bash
# cfd-duct: laminar flow in a square duct, fed by a mass-flow inlet and drained by a mass-flow
# outlet, run by cfd-run with line sweeps and with multigrid, against the series solution.
#   $1 the cfd-run program, $2 this folder.
#
# The case. A square duct of side D = 20 mm (walls at y = 0, D and z = 0, D) and length
# 10 D along x, 30 x 12 x 12 uniform cells; air of RHO 1.2 kg/m3 and VISLAM 1.5e-5 m2/s
# (mu = 1.8e-5 Pa s), laminar; the inlet (x = 0) brings m = RHO Ub D^2 = 4.8e-6 kg/s,
# Ub = 0.01 m/s (Re = 13.3, entrance length about 0.06 Re D = 0.8 D); the outlet takes it.
#
# Hand solution (F. M. White, Viscous Fluid Flow, the rectangular duct -a <= y <= a,
# -b <= z <= b, here a = b = D/2, pressure falling by G Pa/m):
#   u(y, z) = 16 a^2 G / (mu pi^3) sum over odd i of (-1)^((i-1)/2) [1 - cosh(i pi z / 2a) /
#             cosh(i pi b / 2a)] cos(i pi y / 2a) / i^3,
#   Q = 4 b a^3 G / (3 mu) [1 - 192 a / (pi^5 b) sum over odd i of tanh(i pi b / 2a) / i^5],
# so for the square duct G = 28.454 mu Ub / D^2 (the friction factor f Re = 56.91) and the
# centre velocity is 2.0962 Ub; the sums are taken below to i = 99. The grid's half-cell
# wall distance makes the discrete flow about 2/n^2 per wall pair (1.4 % each for n = 12)
# larger for a given gradient: in the developed middle (x from 4 D to 8 D) we allow 4 % on the
# gradient and 3 % on the velocity beside the centre. Multigrid gives the same answer to 0.1 %.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-duct.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import math
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-duct')
D, nx, n, rho, nu, Ub = 0.02, 30, 12, 1.2, 1.5e-5, 0.01
mu, a = rho * nu, D / 2
odd = range(1, 100, 2)
flow = 4 * a ** 4 / (3 * mu) * (1 - 192 / math.pi ** 5 * sum(math.tanh(i * math.pi / 2) / i ** 5 for i in odd))  # Q per unit G
G = Ub * D * D / flow
centre = 16 * a * a * G / (mu * math.pi ** 3) * sum((-1) ** ((i - 1) // 2) * (1 - 1 / math.cosh(i * math.pi / 2)) / i ** 3
                                                  for i in odd)
c.near('f Re of the series', 2 * G * D * D / (mu * Ub), 56.91, 0.01)
c.near('centre velocity / Ub of the series', centre / Ub, 2.0962, 1e-3)
dx, dy = 10 * D / nx, D / n
answers = []
for tag, opts in (('line sweeps', []), ('multigrid', ['--solv', '1'])):
    write_case('duct.CFD', [dx] * nx, [dy] * n, [dy] * n,
               openings=[('in', 1, (1, 1, 1, n, 1, n), 1, rho * Ub * D * D, 20.0),
                         ('out', 0, (nx, nx, 1, n, 1, n), 1, rho * Ub * D * D, 20.0)],
               tol=1e-6, maxit=3000, mon=(17, 7, 7), pref=(17, 7, 7), resprint=1000, rho=rho, nu=nu)
    st, out, err = run(prog, 'duct.CFD', *opts)
    c.true('%s: exit status 0 (%d)' % (tag, st), st == 0)
    c.true('%s: converged' % tag, out.strip().splitlines()[-1].startswith('Converged'))
    F = Fields('duct.var', nx, n, n)
    P, U = F['P'], F['U']
    grad = (P[14][7][7] - P[26][7][7]) / (12 * dx)   # nodes 14..26: x from 4 D to 8 D
    c.near('%s: pressure gradient (Pa/m)' % tag, grad, G, 0.04 * G)
    # the centre of the section lies between nodes 7 and 8 in y and z
    uc = sum(U[20][j][k] for j in (7, 8) for k in (7, 8)) / 4
    near = 16 * a * a * G / (mu * math.pi ** 3) * sum(
        (-1) ** ((i - 1) // 2) * (1 - math.cosh(i * math.pi * dy / 2 / (2 * a)) / math.cosh(i * math.pi / 2)) *
        math.cos(i * math.pi * dy / 2 / (2 * a)) / i ** 3 for i in odd)   # at y = z = dy/2 from the centre
    c.near('%s: velocity beside the centre (m/s)' % tag, uc, near, 0.03 * near)
    answers.append((grad, uc))
c.near('multigrid against line sweeps: gradient', answers[1][0], answers[0][0], 1e-3 * answers[0][0])
c.near('multigrid against line sweeps: centre velocity', answers[1][1], answers[0][1], 1e-3 * answers[0][1])
c.done()
EOF
