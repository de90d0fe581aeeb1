#!/usr/bin/env bash
# cfd-channel: plane Poiseuille flow between two walls, fed by a mass-flow inlet and drained by
# a mass-flow outlet, run by cfd-run with line sweeps, with multigrid and with false time steps
# of 0.1 s.
#   $1 the cfd-run program, $2 this folder.
#
# The case. A channel of height H = 20 mm (walls at z = 0 and z = H) and length 10 H along x,
# one cell deep in y (1 m), 40 x 10 uniform cells; air of RHO 1.2 kg/m3 and VISLAM
# 1.5e-5 m2/s (mu = 1.8e-5 Pa s), laminar. The inlet (side x = 0, all of it) brings
# m = RHO Ub H x 1 m = 2.4e-4 kg/s, a mean velocity Ub = 0.01 m/s (Re = Ub H / nu = 13.3, an
# entrance length of about 0.06 Re H = 0.8 H); the outlet (x = 10 H) takes the same flow. No
# opening has a pressure boundary: the reference cell is held at 0 Pa.
#
# Hand solution. Fully developed flow: mu u'' = -G, u = 6 Ub (z/H)(1 - z/H), the pressure
# falling by G = 12 mu Ub / H^2 = 5.4e-3 Pa/m. On the grid the same equation with the wall half
# a cell from the first node, mu (u[k+1] - 2 u[k] + u[k-1]) / dz^2 = -G and a mirrored u beyond
# each wall, has the mean (1 + 2/n^2) G H^2 / (12 mu): for n = 10 cells the discrete gradient is
# G / 1.02 = 5.294e-3 Pa/m; its profile is solved below by the tridiagonal algorithm. In the
# developed middle (x from 4 H to 8 H) the pressure gradient must match the discrete value to
# 1 % (and the analytic G to the 2 % the grid allows, plus 1 %), and the velocities the
# discrete profile to 1 % of the peak (the analytic one to 3 %). Pressure level: the reference
# cell reads 0 exactly; held at 1e10 Pa the pressures would keep only 2e-6 Pa of resolution,
# a tenth of the 2.6e-5 Pa the flow drops over one cell. The three runs converge to the same
# answer (false time steps leave a converged answer unchanged).
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-channel.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-channel')
H, nx, nz, rho, nu, Ub = 0.02, 40, 10, 1.2, 1.5e-5, 0.01
mu, dz, dx = rho * nu, H / nz, 10 * H / nx
m = rho * Ub * H
G = 12 * mu * Ub / H ** 2
Gd = G / (1 + 2 / nz ** 2)
# the discrete profile: (u[k+1] - 2 u[k] + u[k-1]) = -Gd dz^2 / mu, u beyond a wall = -u
a = [1.0] * nz; b = [-2.0] * nz; cc = [1.0] * nz; d = [-Gd * dz * dz / mu] * nz
b[0] = b[-1] = -3.0
for k in range(1, nz):
    w = a[k] / b[k - 1]; b[k] -= w * cc[k - 1]; d[k] -= w * d[k - 1]
ud = [0.0] * nz
ud[-1] = d[-1] / b[-1]
for k in range(nz - 2, -1, -1):
    ud[k] = (d[k] - cc[k] * ud[k + 1]) / b[k]
c.near('discrete profile mean (m/s)', sum(ud) / nz, Ub, 1e-12)
runs = (('line sweeps', [], (1e30,) * 4), ('multigrid', ['--solv', '1'], (1e30,) * 4),
        ('false time steps 0.1 s', [], (0.1,) * 4))
answers = []
for tag, opts, dtf in runs:
    write_case('ch.CFD', [dx] * nx, [1.0], [dz] * nz,
               openings=[('in', 1, (1, 1, 1, 1, 1, nz), 1, m, 20.0), ('out', 0, (nx, nx, 1, 1, 1, nz), 1, m, 20.0)],
               tol=1e-9, maxit=4000, dtf=dtf, mon=(22, 2, 6), pref=(22, 2, 6), resprint=1000, rho=rho, nu=nu)
    st, out, err = run(prog, 'ch.CFD', *opts)
    c.true('%s: exit status 0 (%d)' % (tag, st), st == 0)
    c.true('%s: converged' % tag, out.strip().splitlines()[-1].startswith('Converged'))
    F = Fields('ch.var', nx, 1, nz)
    P, U = F['P'], F['U']
    c.near('%s: pressure at the reference cell (Pa)' % tag, P[22][2][6], 0.0, 1e-15)
    # nodes 18..34 are x from 4 H to 8 H; the pressure is uniform across the channel
    grad = (P[18][2][6] - P[34][2][6]) / (16 * dx)
    c.near('%s: pressure gradient against the discrete one (Pa/m)' % tag, grad, Gd, 0.01 * Gd)
    c.near('%s: pressure gradient against 12 mu Ub / H^2 (Pa/m)' % tag, grad, G, 0.03 * G)
    worst = max(abs(U[i][2][k + 2] - ud[k]) for i in range(18, 34) for k in range(nz))
    c.near('%s: largest departure from the discrete profile (m/s)' % tag, worst, 0.0, 0.01 * max(ud))
    exact = max(abs(U[26][2][k + 2] - 6 * Ub * (k + 0.5) / nz * (1 - (k + 0.5) / nz)) for k in range(nz))
    c.near('%s: departure from 6 Ub (z/H)(1 - z/H) (m/s)' % tag, exact, 0.0, 0.03 * 1.5 * Ub)
    answers.append((grad, U[26][2][7]))
for tag, a in zip(('multigrid', 'false time steps'), answers[1:]):
    c.near('%s against line sweeps: gradient' % tag, a[0], answers[0][0], 1e-3 * answers[0][0])
    c.near('%s against line sweeps: centre velocity' % tag, a[1], answers[0][1], 1e-3 * answers[0][1])
c.done()
EOF
