#!/usr/bin/env bash
# cfd-cavity: natural convection in a differentially heated square cavity at Rayleigh numbers
# 1e3 and 1e4, run by cfd-run with line sweeps and with multigrid, against the published
# benchmark solution.
#   $1 the cfd-run program, $2 this folder.
#
# The case. A square cavity of side L (x horizontal, z up, one cell deep in y), the wall x = 0
# at Th = 25 C, the wall x = L at Tc = 15 C, top and bottom adiabatic, TREF and the start at
# 20 C. Ra = g beta dT L^3 / (nu alpha), g 9.8055 m/s2, beta = 1/TREF = 1/293 1/K,
# nu 1.5e-5 m2/s, alpha = nu/Pr with Pr 0.9 (the energy equation's fixed Prandtl number; the
# input's PRANDTL, used by the walls, is 0.9 too), so L = (Ra nu alpha / (g beta dT))^(1/3):
# 9.0736 mm at Ra 1e3, 19.548 mm at Ra 1e4. Laminar, power-law convection, 30 x 30 uniform
# cells.
#
# Reference: G. de Vahl Davis, "Natural convection of air in a square cavity: a bench mark
# numerical solution", Int. J. Numer. Methods Fluids 3 (1983) 249-264, for Pr 0.71 (velocities
# in units of alpha/L, positions in units of L):
#   Ra 1e3: mean Nu 1.118; largest u on the vertical mid-line 3.649 at z 0.813; largest w on
#           the horizontal mid-line 3.697 at x 0.178.
#   Ra 1e4: mean Nu 2.243; u 16.178 at z 0.823; w 19.617 at x 0.119.
# Allowance for Pr 0.9 instead of 0.71: in this range the mean Nusselt number follows the
# Berkovsky-Polevikov form Nu ~ (Pr / (0.2 + Pr) Ra)^0.28 (Incropera and DeWitt), a factor
# (0.9/1.1 x 0.91/0.71)^0.28 = 1.013, so Nu 1.133 and 2.272; at Ra 1e3 the heat still crosses
# mostly by conduction, which does not depend on Pr. The velocities in units of alpha/L move
# by a few per cent with Pr. Allowance for the grid: the first-order-accurate schemes on 30
# cells spread the boundary layers; we allow 3 % on Nu and 6 % on the velocity peaks, and a
# place within one and a half cells (0.05 L). The mean Nusselt number is taken at both walls
# from the wall heat: q = sum over the wall's cells of the half-cell conductance 2 k / dx1 x
# (Tw - T1) x the face, Nu = q / (k dT) per unit depth. Heat conservation makes the two equal
# to 0.1 %. Multigrid (--solv 1) solves the same equations: the same answer to 0.1 %.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-cavity.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-cavity')
nu, Pr, g, Tref, dT, n = 1.5e-5, 0.9, 9.8055, 293.0, 10.0, 30
alpha = nu / Pr
# Ra, Nu (Pr 0.9), largest u and its z, largest w and its x
cases = ((1e3, 1.118 * 1.0, 3.649, 0.813, 3.697, 0.178), (1e4, 2.243 * 1.013, 16.178, 0.823, 19.617, 0.119))
for Ra, Nu, um, zu, wm, xw in cases:
    L = (Ra * nu * alpha / (g / Tref * dT)) ** (1 / 3)
    d = stretched(n, L, 1.0)
    x = centres(d)
    xf = [0.0] + [sum(d[:m]) for m in range(0, n + 1)]   # face i sits at xf[i] (i = 1..n+1)
    answers = []
    for opts in ([], ['--solv', '1']):
        tag = 'Ra %g %s' % (Ra, ' '.join(opts) or 'line sweeps')
        write_case('cav.CFD', d, [1.0], d, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)],
                   energy=1, tol=1e-7, maxit=3000, relax=(0.5, 0.5, 0.5, 0.3, 0.9), mon=(16, 2, 16),
                   pref=(16, 2, 16), resprint=500)
        st, out, err = run(prog, 'cav.CFD', *opts)
        c.true('%s: exit status 0 (%d)' % (tag, st), st == 0)
        c.true('%s: converged' % tag, out.strip().splitlines()[-1].startswith('Converged'))
        F = Fields('cav.var', n, 1, n)
        T, U, W = F['T'], F['U'], F['W']
        hot = sum(2 / d[0] * (298.0 - T[2][2][k]) * d[k - 2] for k in range(2, n + 2)) / dT
        cold = sum(2 / d[-1] * (T[n + 1][2][k] - 288.0) * d[k - 2] for k in range(2, n + 2)) / dT
        c.near('%s: mean Nusselt number, hot wall' % tag, hot, Nu, 0.03 * Nu)
        c.near('%s: cold wall against hot wall' % tag, cold, hot, 1e-3 * hot)
        # u on the vertical mid-line: the face between cells 15 and 16 (i = 16) is x = L/2
        u = [(U[16][2][k] * L / alpha, x[k] / L) for k in range(2, n + 2)]
        w = [(W[i][2][16] * L / alpha, x[i] / L) for i in range(2, n + 2)]   # face k = 16 is z = L/2
        ub, wb = max(u), max(w)
        c.near('%s: largest u on the vertical mid-line' % tag, ub[0], um, 0.06 * um)
        c.near('%s: its height' % tag, ub[1], zu, 0.05)
        c.near('%s: largest w on the horizontal mid-line' % tag, wb[0], wm, 0.06 * wm)
        c.near('%s: its place' % tag, wb[1], xw, 0.05)
        answers.append((hot, ub[0], wb[0]))
    for m, what in enumerate(('Nu', 'u peak', 'w peak')):
        c.near('Ra %g: multigrid against line sweeps, %s' % (Ra, what), answers[1][m], answers[0][m], 1e-3 * answers[0][m])
c.done()
EOF
