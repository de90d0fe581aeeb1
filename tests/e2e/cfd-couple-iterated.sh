#!/usr/bin/env bash
# cfd-couple-iterated: network and CFD zone iterated to agreement (coupling method 3) on a
# ventilated room, with the values the converged pair must reach derived by hand.
#   $1 the engine, $2 this folder.
#
# The case (built from cfd-couple-room.prj). A fan of F = 0.01 kg/s fills a Plenum (1 m3,
# not a CFD zone) from outdoors; an orifice (C = 0.01, n = 0.65) leads from the Plenum into
# Room1 (CFD path "supply") and a second one from Room1 outdoors (CFD path "exhaust"). Room1
# is the CFD zone: 3 x 3 x 3 m in 6 x 6 x 6 cells of 0.5 m; "supply" is one cell of the west
# wall (A_s = 0.25 m2), "exhaust" 2 x 2 cells of the east wall (A_e = 1 m2). Both paths ask
# for a pressure boundary with the linear law (pressure boundary type 1, boundary kind 1).
# Everything is at 20 C without wind; the openings are 1.5 m above the zones' floors, so the
# air columns cancel and a pressure at an opening in the CFD model's frame equals the gage
# pressure of the node on its other side.
#   - Pass 1 hands the network's own solution to the CFD model: both orifices carry F, each
#     at dP = (F / (C rho^0.5))^(1/n) with rho = 1.2041 kg/m3, dP = 0.86687 Pa, so the
#     Plenum's boundary pressure of "supply" is 2 dP = 1.7337 Pa.
#   - The CFD linear law carries 1 kg/(s m2 Pa) through an opening: the converged room holds
#     P_room = F / A_e = 0.01 Pa beside the exhaust, and the Plenum, which must pass the fan's
#     F through the supply, P_plenum = P_room + F / A_s = 0.05 Pa (the velocities, below
#     0.05 m/s, leave dynamic pressures below 2e-3 Pa: 2 % is allowed).
#   - Network and CFD carry +F through "supply" and -F through "exhaust" (mass balance of the
#     Plenum in the network and of the room in the CFD model) and agree to cfdcnvg = 0.01:
#     sum |network - CFD| <= 0.01 F. Each pass moves the Plenum's pressure by the fraction
#     A_s / (A_s + A_e) = 0.2 of its remaining error, so about 7 passes of the 30 allowed.
#   - ".cmo" holds a pass table per pass and a result table per path; no WARNING.
# The same room whose exhaust asks for a mass-flow boundary (the example's kind): a
# mass-flow opening feeds no pressure back (its CFD pressure level is arbitrary), so network
# and CFD agree at the third call and both openings carry F. With maxi = 3 the pressure
# case cannot reach cfdcnvg: the run ends with status 0 and a WARNING naming the passes.
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUN=${NV_RUNNER:-}
if [ -n "$RUN" ] && ! command -v "$RUN" >/dev/null 2>&1; then RUN=$HERE/../../scripts/wine-run.sh; fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-iterated.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE" "$RUN" <<'EOF'
import math
import os
import re
import sys
from cfd_case import Checks, replace, run_engine, write_case

engine, here, runner = sys.argv[1], sys.argv[2], sys.argv[3]
c = Checks('cfd-couple-iterated')
base = open(os.path.join(here, 'cfd-couple-room.prj')).read()
F, rho, C, n = 0.01, 1.2041, 0.01, 0.65
A_s, A_e, tol = 0.25, 1.0, 0.01


def project(name, text):
    open(name + '.prj', 'w').write(text)
    d = 0.5
    # False time steps of 0.1 s: the steady CFD runs with pressure openings need them.
    write_case(name + '_room.CFD', [d] * 6, [d] * 6, [d] * 6,
               openings=[('supply', 1, (1, 1, 3, 3, 3, 3), 1, 0.01, 20.0),
                         ('exhaust', 0, (6, 6, 3, 4, 3, 4), 1, 0.01, 20.0)],
               tol=1e-4, maxit=2000, dtf=(0.1, 0.1, 0.1, 0.1), mon=(4, 4, 4), pref=(4, 4, 4), resprint=500)


def run(name):
    return run_engine(engine, runner, name)


def results(name):
    """The result tables of the ".cmo" file: {link number: [rows of 11 numbers]}, and the
    number of pass tables."""
    rows, passes = {}, 0
    for line in open(name + '_room.cmo'):
        if line.startswith('CPL   Ostrel_NITER'):
            passes += 1
        f = line.split()
        if len(f) == 11 and not line.startswith('Path'):
            rows.setdefault(int(f[0]), []).append([float(x) for x in f])
    return rows, passes


plenum = replace(base, '1 ! zones: Room1', '2 ! zones: Room1')
plenum = replace(plenum, ' 0 0 0 0 0 0 1 room\n',
                 ' 0 0 0 0 0 0 1 room\n   2 0x03   0   0   0   1   0.000     1 293.15 0 Plenum -1 0 0 0 0 0 0 0\n')
plenum = replace(plenum, '2 ! flow paths:', '3 ! flow paths:')
plenum = replace(plenum, '   1    0  -1   1   2 ', '   1    0  -1   2   2 ')   # the fan fills the Plenum
plenum = replace(plenum, ' 0 0 0 0 0 1 supply 1 0 0\n', ' 0 0 0 0 0 0\n')
plenum = replace(plenum, ' 0 0 0 0 0 1 exhaust 1 0 1\n', ' 0 0 0 0 0 1 exhaust 1 1 1\n'
                 '   3    0   2   1   1   0   0   0   0   0   1   0.500   2.000   1.500 1 0 0 0 0 0 0  23  5 -1 '
                 '0 0 0 0 0 1 supply 1 1 1\n')
method3 = replace(plenum, '   1  1.00e-02    0    0    10', '   3  1.00e-02    0    0    30')

# Pressure feedback to agreement.
project('m3', method3)
st, out = run('m3')
c.true('method 3: exit status 0 (%d)' % st, st == 0)
c.true('method 3: no WARNING', 'WARNING' not in out)
m = re.search(r'Airflow coupling converge at iteration (\d+)', out)
c.true('method 3: the coupling converges before the pass limit', m is not None and 2 <= int(m.group(1)) < 30)
rows, passes = results('m3')
c.true('method 3: a pass table per pass (%d)' % passes, m is not None and passes == int(m.group(1)))
c.true('method 3: result tables of both paths', 2 in rows and 3 in rows)
if m and 2 in rows and 3 in rows:
    supply, exhaust = rows[3], rows[2]
    c.true('method 3: a row per pass and the final row', len(supply) == int(m.group(1)) + 1)
    dP = (F / (C * math.sqrt(rho))) ** (1 / n)
    c.near('pass 1: the orifice network\'s Plenum pressure (Pa)', supply[0][5], 2 * dP, 1e-4)
    last_s, last_e = supply[-1], exhaust[-1]   # network flow [7], CFD flow [8]
    c.near('supply: network flow (kg/s)', last_s[7], F, tol * F)
    c.near('supply: CFD flow (kg/s)', last_s[8], F, tol * F)
    c.near('exhaust: network flow (kg/s)', last_e[7], -F, tol * F)
    c.near('exhaust: CFD flow (kg/s)', last_e[8], -F, tol * F)
    S = abs(last_s[7] - last_s[8]) + abs(last_e[7] - last_e[8])
    c.true('network and CFD agree: S / F = %.3g <= cfdcnvg' % (S / F), S <= tol * F)
    c.near('room pressure beside the exhaust (Pa)', last_e[9], F / A_e, 0.02 * F / A_e)
    c.near('Plenum pressure at the supply (Pa)', last_s[5], F / A_e + F / A_s, 0.02 * (F / A_e + F / A_s))

# Mass-flow boundaries: no pressure comes back, the flows are the network's.
mass = replace(method3, ' exhaust 1 1 1\n', ' exhaust 1 0 1\n')
mass = replace(mass, ' supply 1 1 1\n', ' supply 1 0 1\n')
project('mass', mass)
st, out = run('mass')
c.true('mass-flow openings: exit status 0 (%d)' % st, st == 0)
c.true('mass-flow openings: converge at the third call', 'Airflow coupling converge at iteration 2' in out)
c.true('mass-flow openings: no WARNING', 'WARNING' not in out)
rows, passes = results('mass')
if 2 in rows and 3 in rows:
    for what, r, want in (('supply', rows[3][-1], F), ('exhaust', rows[2][-1], -F)):
        c.near('mass-flow openings: %s network flow (kg/s)' % what, r[7], want, 1e-9)
        c.near('mass-flow openings: %s CFD flow (kg/s)' % what, r[8], want, 1e-9)
else:
    c.true('mass-flow openings: result tables of both paths', False)

# The pass limit before agreement: still a result, with a WARNING.
short = replace(method3, '   3  1.00e-02    0    0    30', '   3  1.00e-02    0    0     3')
project('short', short)
st, out = run('short')
c.true('pass limit: exit status 0 (%d)' % st, st == 0)
c.true('pass limit: WARNING naming the passes',
       'The airflow coupling with the CFD zone did not converge in 3 passes' in out)
c.true('pass limit: the result tables are written', os.path.exists('short_room.cmo') and
       'Path  NORVEL_Run' in open('short_room.cmo').read())
c.done()
EOF
