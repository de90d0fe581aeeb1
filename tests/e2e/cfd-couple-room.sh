#!/usr/bin/env bash
# cfd-couple-room: a ventilated room replaced by the zonal CFD model (coupling method 1,
# network to CFD), and the projects the coupling refuses.
#   $1 the engine, $2 this folder.
#
# The case (cfd-couple-room.prj). Room1, 27 m3 at 20 C, is the CFD zone "room": a box of
# 3 x 3 x 3 m in 6 x 6 x 6 cells of 0.5 m. A constant mass-flow fan brings F = 0.01 kg/s from
# outdoors (CFD path "supply", on the west wall, cells j, k = 3..4) and an orifice of
# C = 0.01, n = 0.65 takes it back out (CFD path "exhaust", on the east wall); both paths ask
# for a mass-flow boundary. Outdoors and the room are at 20 C without wind, and cnvgSS,
# densZP and stackD are 0, so the network alone gives by mass balance:
#   exhaust flow = fan flow = 0.01 kg/s, the room's pressure P from C rho^0.5 P^0.65 ... the
#   orifice law (the engine's own) at 0.01 kg/s.
# Method 1 hands the network's flows to the CFD model as its boundary flows and takes nothing
# back, so:
#   - the ".cmo" result rows give the network flow and the CFD flow of each opening as
#     +0.01 kg/s (supply, into the zone) and -0.01 kg/s (exhaust), and the ".ret" report the
#     same inlet and outlet mass flows: the CFD model's opening flows equal the fan's, by
#     construction of a mass-flow boundary;
#   - the SIM file equals byte for byte the SIM file of the same project with cfd 0.
# Method 2 (network to CFD to network), steady contaminants: the room's air leaves through the
# exhaust orifice into a Hall of 27 m3 and from there outdoors through a second orifice; a
# constant source of G = 1e-6 kg/s of a trace T in the room is coupled by its CFD name "src"
# to a volume block of the CFD model. At steady state all of G leaves the room through the
# exhaust with the F = 0.01 kg/s of air, so the CFD model hands the hall a source of G and the
# hall, well mixed and fed only by that air, holds C = G / F = 1e-4 kg/kg (the ".cmo"
# contaminant row shows the exhaust's -F, -G and -C). The CFD contaminant solve stops at its
# tolerance: 0.1 % is allowed.
# Refusals, each with exit status 2, its message, and neither the SIM file nor a CFD output left:
#   six contaminants (the CFD model holds five), a second CFD zone, and a two-way door on a
#   coupled path (its flow law cannot be handed to the CFD model).
set -u
ENGINE=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$2" && pwd)
RUN=${NV_RUNNER:-}
# A Windows build runs under wine; where wine64 is not on PATH, through scripts/wine-run.sh.
if [ -n "$RUN" ] && ! command -v "$RUN" >/dev/null 2>&1; then RUN=$HERE/../../scripts/wine-run.sh; fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nv-cfd-couple.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
PYTHONPATH="$HERE" python3 - "$ENGINE" "$HERE" "$RUN" <<'EOF'
import os
import struct
import sys
from cfd_case import Checks, method2_room_and_hall, replace, run_engine, write_case

engine, here, runner = sys.argv[1], sys.argv[2], sys.argv[3]


def sim_first_step(path):
    """The first step record of a SIM file by its published layout: the concentrations
    {node index: mass fractions}."""
    b = open(path, 'rb').read()
    h = struct.unpack_from('<17i', b, 0)
    nc, pf, zf, zc, nafnd, nccnd, nafpt = h[3], h[11], h[12], h[13], h[14], h[15], h[16]
    at = 68 + 4 * (2 * nafnd + 2 * nccnd + 2 * nafpt) + 24 + 4 * nc
    at += 16 * nafpt if pf else 0
    at += 16 * (nafnd - 1) if zf else 0
    conc = {}
    for _ in range(nccnd - 1 if zc else 0):
        i = struct.unpack_from('<i', b, at)[0]
        conc[i] = struct.unpack_from('<%df' % nc, b, at + 4)
        at += 4 + 4 * nc
    return conc
c = Checks('cfd-couple-room')
base = open(os.path.join(here, 'cfd-couple-room.prj')).read()


def project(name, text, blocks=()):
    open(name + '.prj', 'w').write(text)
    n, d = 6, 0.5
    write_case(name + '_room.CFD', [d] * n, [d] * n, [d] * n,
               openings=[('supply', 1, (1, 1, 3, 4, 3, 4), 1, 0.01, 20.0),
                         ('exhaust', 0, (n, n, 3, 4, 3, 4), 1, 0.01, 20.0)],
               blocks=blocks, tol=1e-4, maxit=500, mon=(4, 4, 4), pref=(4, 4, 4), resprint=100)


def run(name):
    return run_engine(engine, runner, name)


# Coupled run.
project('vent', base)
st, out = run('vent')
c.true('coupled run: exit status 0 (%d)' % st, st == 0)
rows = {}
for line in open('vent_room.cmo'):
    f = line.split()
    if len(f) == 11 and f[0] in ('1', '2'):
        rows[f[0]] = (float(f[7]), float(f[8]))   # Mass_NORVEL, Mass_Ostrel of the last row
c.near('supply: network flow (kg/s)', rows['1'][0], 0.01, 1e-9)
c.near('supply: CFD opening flow (kg/s)', rows['1'][1], 0.01, 1e-9)
c.near('exhaust: network flow (kg/s)', rows['2'][0], -0.01, 1e-9)
c.near('exhaust: CFD opening flow (kg/s)', rows['2'][1], -0.01, 1e-9)
c.true('the CFD run log says the model ran', 'Ostrel simulation completed' in open('vent_room.bal').read())
ret = open('vent_room.ret').read().splitlines()
for head, want in (('Inlet#1 : supply', 0.01), ('Outlet#1 : exhaust', -0.01)):
    at = [i for i, l in enumerate(ret) if l.strip() == head]
    c.true('.ret lists %s' % head, len(at) == 1)
    if at:
        c.near('.ret: %s mass flow (kg/s)' % head, float(ret[at[0] + 1].split()[1]), want, 1e-6)

# The same project without coupling gives the same SIM file.
project('plain', replace(base, '   1  1.00e-02    0    0    10', '   0  1.00e-02    0    0    10'))
st, out = run('plain')
c.true('uncoupled run: exit status 0 (%d)' % st, st == 0)
c.true('the SIM files are equal', open('vent.sim', 'rb').read() == open('plain.sim', 'rb').read())
c.true('no CFD files without coupling', not os.path.exists('plain_room.cmo'))

# Method 2 with a source coupled to a block.
m2 = method2_room_and_hall(base)
project('m2', m2, blocks=[('src', (3, 4, 3, 4, 3, 4), 2, 0.0)])
st, out = run('m2')
c.true('method 2: exit status 0 (%d)' % st, st == 0)
conc = sim_first_step('m2.sim')
c.near('method 2: hall mass fraction (kg/kg)', conc[2][0], 1e-6 / 0.01, 1e-3 * 1e-4)
row = [l for l in open('m2_room.cmo') if '[kg/kg]' in l]
c.true('method 2: the .cmo contaminant row', len(row) == 1)
if row:
    v = [float(x) for x in row[0].replace('[kg/s]', '').replace('[kg/kg]', '').split()]
    c.near('method 2: exhaust flow in the .cmo row (kg/s)', v[1], -0.01, 1e-9)
    c.near('method 2: contaminant leaving the CFD zone (kg/s)', v[2], -1e-6, 1e-3 * 1e-6)

# Refusals.
species = ''.join('  %d 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  '
                  '0.0000e+00 0 0 0 0 0 S%d\nspecies %d\n' % (k, k, k) for k in range(1, 7))
six = replace(base, '0 ! contaminants:\n0 ! species:\n', '6 ! contaminants:\n  1 2 3 4 5 6\n6 ! species:\n' + species)
six = replace(six, '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    0 ',
              '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    1 ')
six = replace(six, '0 ! initial zone concentrations:\n', '6 ! initial zone concentrations:\n   1 0 0 0 0 0 0\n')
two = replace(base, '2 ! flow paths:', '3 ! flow paths:')
two = replace(two, ' 0 0 0 0 0 1 exhaust 1 0 1\n',
              ' 0 0 0 0 0 1 exhaust 1 0 1\n'
              '   3    0   2  -1   1   0   0   0   0   0   1   5.000   2.000   1.500 1 0 0 0 0 0 0  23  1 -1 0 0 0 0 0 0\n')
two = replace(two, '1 ! zones: Room1', '2 ! zones: Room1')
two = replace(two, '   1 0x23   0   0   0   1   0.000    27 293.15 0 Room1 -1 0 0 0 0 0 0 1 room\n',
              '   1 0x23   0   0   0   1   0.000    27 293.15 0 Room1 -1 0 0 0 0 0 0 1 room\n'
              '   2 0x23   0   0   0   1   0.000    27 293.15 0 Room2 -1 0 0 0 0 0 0 1 room2\n')
door = replace(base, '2 ! flow elements: the leak and the fan\n', '3 ! flow elements: the leak, the fan and a door\n')
door = replace(door, ' 0.01 0\n-999', ' 0.01 0\n3 23 dor_door Door\ntwo-way door\n 0.001 0.5 0.5 0 2 0.9 0.6 0 0 0\n-999')
door = replace(door, '   2    0   1  -1   1 ', '   2    0   1  -1   3 ')
for name, text, message in (
        ('six', six, 'A coupled CFD zone takes at most 5 contaminants; the project simulates 6'),
        ('two', two, 'Only one CFD zone per project: zones Room1 and Room2 are both CFD zones'),
        ('door', door, 'outnorvel(): this flow element is not supported currently')):
    project(name, text)
    st, out = run(name)
    c.true('%s: exit status 2 (%d)' % (name, st), st == 2)
    c.true('%s: "%s"' % (name, message), message in out)
    c.true('%s: no SIM file left' % name, not os.path.exists(name + '.sim'))
    for ext in ('.cmo', '.mon', '.ret', '.bal', '.dat'):
        c.true('%s: no %s left' % (name, ext), not os.path.exists(name + '_room' + ext))
c.done()
EOF
