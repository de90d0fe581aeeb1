#!/usr/bin/env bash
# cfd-conduction: the conduction limit of a differentially heated square cavity, run by
# cfd-run on a uniform and on a wall-clustered grid, with line sweeps and with multigrid.
#   $1 the cfd-run program, $2 this folder.
#
# Hand solution. A square cavity of side L (x horizontal, z up, one cell deep in y), the wall
# x = 0 at Th = 25 C, the wall x = L at Tc = 15 C, top and bottom adiabatic, air at rest
# initially at 20 C with TREF 20 C. Rayleigh number Ra = g beta dT L^3 / (nu alpha) with
# g 9.8055 m/s2, beta = 1/TREF = 1/293 1/K, nu 1.5e-5 m2/s, alpha = nu/Pr, Pr 0.9 (the
# energy equation's fixed Prandtl number; the input's PRANDTL, which the walls use, is 0.9
# too): L = (Ra nu alpha / (g beta dT))^(1/3); Ra = 1 gives L = 0.90731 mm. At Ra of order 1
# buoyancy moves the air far too slowly to carry heat (the Nusselt number departs from 1 by
# about Ra^2 / 10^6), so the heat crosses by conduction alone: T falls linearly in x,
# T(x) = Th - dT x / L, and the Nusselt number of each wall, Nu = q L / (k dT) with the wall
# heat q = sum over its cells of the half-cell conductance 2 k / dx1 (Tw - T1) times the
# cell's face, is 1. In the finite-volume chain each interior face carries k (T_i - T_i+1) /
# (node distance), so the exact discrete answer is the linear profile at the nodes on any
# grid; taking half the node distance next to each wall (twice the conductance of the
# neighbour) gives 2n / (n + 1) instead (1.905 for the 20 cells here), which the tolerance of
# 1e-3 refuses. The slow circulation bends the isotherms by about 1e-4 dT (warmer at the
# top, cooler at the bottom); the profile is checked to 5e-4 dT.
set -u
PROG=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-conduction.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$PROG" <<'EOF'
import sys
from cfd_case import *
prog = sys.argv[1]
c = Checks('cfd-conduction')
nu, Pr, g, Tref, dT, n = 1.5e-5, 0.9, 9.8055, 293.0, 10.0, 20
L = (1.0 * nu * (nu / Pr) / (g / Tref * dT)) ** (1 / 3)
c.near('cavity side (mm)', L * 1000, 0.90731, 1e-4)
for grid, ratio in (('uniform', 1.0), ('clustered', 1.15)):
    d = stretched(n, L, ratio)
    for opts in ([], ['--solv', '1']):
        tag = '%s %s' % (grid, ' '.join(opts) or 'line sweeps')
        write_case('cav.CFD', d, [1.0], d, twalls=[((1, 1, 1, 1, 1, n), 25.0), ((n, n, 1, 1, 1, n), 15.0)],
                   energy=1, tol=1e-12, maxit=400, mon=(11, 2, 11), pref=(11, 2, 11))
        st, out, err = run(prog, 'cav.CFD', *opts)
        c.true('%s: exit status 0 (%d)' % (tag, st), st == 0)
        c.true('%s: the last line says how the run ended' % tag, ended(out))
        F = Fields('cav.var', n, 1, n)
        T, x = F['T'], centres(d)
        hot = sum(2 / d[0] * (298.0 - T[2][2][k]) * d[k - 2] for k in range(2, n + 2)) / dT
        cold = sum(2 / d[-1] * (T[n + 1][2][k] - 288.0) * d[k - 2] for k in range(2, n + 2)) / dT
        c.near('%s: Nusselt number, hot wall' % tag, hot, 1.0, 1e-3)
        c.near('%s: Nusselt number, cold wall' % tag, cold, 1.0, 1e-3)
        worst = max(abs(T[i][2][k] - (298.0 - dT * x[i] / L)) for i in range(2, n + 2) for k in range(2, n + 2))
        c.near('%s: largest departure from the linear profile (K)' % tag, worst, 0.0, 5e-3)
c.done()
EOF
