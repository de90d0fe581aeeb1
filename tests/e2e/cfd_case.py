# cfd_case: shared helpers of the CFD end-to-end scripts (imported, not a test itself):
# writes a standalone ".CFD" case in the positional layout of the CFD input file, runs
# cfd-run on it and reads the ".var" fields back by their published layout (for i, j, k with
# k fastest: six little-endian doubles U, V, W, P, T, VIS), independently of the program.
import os
import subprocess
import re
import struct
import sys

KELVIN = 273.0


def fmt_list(v):
    return " ".join("%.10g" % x for x in v)


def write_case(path, dx, dy, dz, openings=(), blocks=(), twalls=(), qwalls=(), energy=0,
               tol=1e-4, maxit=1000, schemes=(2, 2, 2, 2, 2), tinit=20.0, tref=20.0,
               relax=(0.7, 0.7, 0.7, 0.3, 0.9), dtf=(1e30, 1e30, 1e30, 1e30), vardtf=None,
               resprint=100, mon=(2, 2, 2), pref=(2, 2, 2), rho=1.2, nu=1.5e-5, cp=1006.0,
               prandtl=0.9, bounds=(-10, 10, -10, 10, -10, 10, -50, 150), ctm=(0.001, 100),
               slices=((), (), ())):
    """openings: (name, inlet, (i1,i2,j1,j2,k1,k2), kind, value, tC[, mass fractions]);
    blocks: (name, range, kind, heat); twalls: (range, tC); qwalls: (range, W[, species
    sources (s, kg/s, cutoff)]); ctm: the contaminant tolerance and sweep limit; slices: the
    x, y and z slice cells of the ".out" records."""
    L = ['"standalone case"'] + ['!'] * 10
    L += ['1.0,-1,%r,%d,1,0,0' % ctm, '!', '!', str(energy)] + ['!'] * 5
    L += ['%r,%d' % (tol, maxit), '!', '!', 'T'] + ['!'] * 7
    L += ['%r,%r,%r' % (sum(dx), sum(dy), sum(dz))] + ['!'] * 3
    L += ['%d,%d,%d' % (len(dx), len(dy), len(dz))] + ['!'] * 3
    L += [fmt_list(dx), '!', fmt_list(dy), '!', fmt_list(dz), '!', '!']
    ins = [o for o in openings if o[1]]
    outs = [o for o in openings if not o[1]]
    L += ['%d,%d' % (len(ins), len(outs))]
    for o in ins + outs:
        name, inlet, r, kind, value, t = o[:6]
        fractions = ''.join(',%r' % float(x) for x in (o[6] if len(o) > 6 else ()))
        L += ['!', name, '!', '%d,%d' % r[0:2], '!', '%d,%d' % r[2:4], '!', '%d,%d' % r[4:6], '!',
              '%d,%r,%r' % (kind, value, t) + fractions]
    L += ['!', '!', str(len(blocks))]
    for name, r, kind, heat in blocks:
        L += ['!', name, '!', '%d,%d' % r[0:2], '!', '%d,%d' % r[2:4], '!', '%d,%d' % r[4:6], '!',
              '%d,%r' % (kind, heat)]
    L += ['!', '!', str(len(twalls))]
    for r, t in twalls:
        L += ['!', '!', '!', '%d,%d' % r[0:2], '!', '%d,%d' % r[2:4], '!', '%d,%d' % r[4:6], '!', repr(t)]
    L += ['!', '!', str(len(qwalls))]
    for w in qwalls:
        r, q = w[:2]
        sources = w[2] if len(w) > 2 else ()
        L += ['!', '!', '!', '%d,%d' % r[0:2], '!', '%d,%d' % r[2:4], '!', '%d,%d' % r[4:6], '!',
              repr(q) + (',%d' % len(sources) if sources else '')]
        L += ['%d,%r,%r' % (sp, g, cut) for sp, g, cut in sources]
    L += ['!'] * 6 + [','.join(str(s) for s in schemes)]
    L += ['!', '!', '%r,%r' % (tinit, tref), '!', '!', '0', '!', '!', ','.join(repr(float(b)) for b in bounds)]
    L += ['!', '!', ','.join(repr(float(x)) for x in relax[:5]) + ',1,1,0.9']
    L += ['!', '!', ','.join(repr(float(x)) for x in dtf) + ',5,5,1e30']
    if vardtf:
        L += ['!', '!', str(vardtf[0]), '!', '!', '%d,' % vardtf[1] + ','.join(repr(float(x)) for x in vardtf[2]) + ',5,5,1e30']
    else:
        L += ['!', '!', 'F']
    L += ['!', '!', str(resprint), '!', '!', '%d,%d,%d' % mon, '!', '!', '%d,%d,%d' % pref]
    L += ['!', '!', '1,1,1  1,1,1']
    for cut in slices:
        L += ['!', '!', ','.join(str(v) for v in [len(cut)] + list(cut))]
    L += ['!', '!', '0,0,0']
    L += ['!'] * 6 + ['0.0', '!', 'not read', '!', repr(rho), '!', repr(nu), '!', '0', '!', repr(cp), '!', repr(prandtl)]
    with open(path, 'w') as f:
        f.write('\n'.join(L) + '\n')


def run(program, case, *options):
    """Runs cfd-run; returns (exit status, standard output, standard error)."""
    p = subprocess.run([program] + list(options) + [case], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       universal_newlines=True)
    return p.returncode, p.stdout, p.stderr


def run_engine(engine, runner, name):
    """Runs the engine on name.prj (through runner, a program or a .sh script, when given);
    returns (exit status, standard output and error followed by the run log)."""
    cmd = ((['bash', runner] if runner.endswith('.sh') else [runner]) if runner else []) + [engine, name + '.prj']
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       universal_newlines=True)
    return p.returncode, p.stdout + p.stderr + (open(name + '.xlog').read() if os.path.exists(name + '.xlog') else '')


def replace(text, old, new):
    """text with old replaced by new; a fixture line that is not there stops the script."""
    if old not in text:
        raise SystemExit('fixture line not found: ' + old)
    return text.replace(old, new)


def ended(out):
    """The last line of a run says whether it converged or stopped at the limit."""
    last = out.strip().splitlines()[-1] if out.strip() else ''
    return re.match(r'(Converged|Iteration limit reached) after [0-9]+ iterations, continuity ratio ', last) is not None


class Fields:
    """The ".var" fields of a grid of nx x ny x nz interior cells, as f['T'][i][j][k] with
    node numbers 1..NI (interior 2..NI-1)."""
    NAMES = ('U', 'V', 'W', 'P', 'T', 'VIS')

    def __init__(self, path, nx, ny, nz):
        ni, nj, nk = nx + 2, ny + 2, nz + 2
        data = open(path, 'rb').read()
        if len(data) != ni * nj * nk * 48:
            raise SystemExit('%s: %d bytes, expected %d' % (path, len(data), ni * nj * nk * 48))
        vals = struct.unpack('<%dd' % (ni * nj * nk * 6), data)
        self.f = {n: [[[0.0] * (nk + 1) for _ in range(nj + 1)] for _ in range(ni + 1)] for n in self.NAMES}
        p = 0
        for i in range(1, ni + 1):
            for j in range(1, nj + 1):
                for k in range(1, nk + 1):
                    for n in self.NAMES:
                        self.f[n][i][j][k] = vals[p]
                        p += 1

    def __getitem__(self, name):
        return self.f[name]


def centres(widths):
    """Node coordinates 1..N+2 of a direction (boundary nodes at 0 and the length)."""
    x, s = [0.0, 0.0], 0.0
    for w in widths:
        x.append(s + w / 2)
        s += w
    x.append(s)
    return x


def stretched(n, length, ratio):
    """n widths summing to length, growing geometrically by ratio from both walls to the middle."""
    half = [ratio ** m for m in range(n // 2)]
    w = half + ([ratio ** (n // 2)] if n % 2 else []) + half[::-1]
    s = sum(w)
    return [length * x / s for x in w]


class Checks:
    def __init__(self, name):
        self.name, self.fails = name, 0

    def near(self, what, got, want, tol):
        ok = abs(got - want) <= tol
        print('%s: %s %s = %.6g, expected %.6g +- %.3g' % (self.name, 'ok  ' if ok else 'FAIL', what, got, want, tol))
        if not ok:
            self.fails += 1

    def true(self, what, cond):
        print('%s: %s %s' % (self.name, 'ok  ' if cond else 'FAIL', what))
        if not cond:
            self.fails += 1

    def done(self):
        sys.exit(1 if self.fails else 0)


def method2_room_and_hall(base):
    """cfd-couple-room.prj turned into the coupling-method-2 case: the room's exhaust
    feeds a Hall of 27 m3 that a second orifice opens outdoors, steady contaminants, and a
    constant source of 1e-6 kg/s of the trace T in the room named "src" for the CFD model."""
    hall = replace(base, '1 ! zones: Room1', '2 ! zones: Room1')
    hall = replace(hall, ' 0 0 0 0 0 0 1 room\n',
                   ' 0 0 0 0 0 0 1 room\n   2 0x03   0   0   0   1   0.000    27 293.15 0 Hall -1 0 0 0 0 0 0 0\n')
    hall = replace(hall, '2 ! flow paths:', '3 ! flow paths:')
    hall = replace(hall, '   2    0   1  -1   1 ', '   2    0   1   2   1 ')
    hall = replace(hall, ' 0 0 0 0 0 1 exhaust 1 0 1\n', ' 0 0 0 0 0 1 exhaust 1 0 1\n'
                   '   3    0   2  -1   1   0   0   0   0   0   1   5.000   2.000   1.500 1 0 0 0 0 0 0  23  1 -1 0 0 0 0 0 0\n')
    m2 = replace(hall, '   1  1.00e-02    0    0    10', '   2  1.00e-02    0    0    10')
    m2 = replace(m2, '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    0 ',
                 '!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n    1 ')
    m2 = replace(m2, '   1     0      1      1      0\n', '   1     0      1      1      1\n')
    m2 = replace(m2, '0 ! contaminants:\n0 ! species:\n', '1 ! contaminants:\n  1\n1 ! species:\n'
                 '  1 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  '
                 '0.0000e+00 0 0 0 0 0 T\ntracer\n')
    m2 = replace(m2, '0 ! source/sink elements:\n', '1 ! source/sink elements:\n1 T ccf Src\nconstant source\n 1e-06 0 0 0\n')
    m2 = replace(m2, '0 ! initial zone concentrations:\n', '2 ! initial zone concentrations:\n   1 0\n   2 0\n')
    m2 = replace(m2, '0 ! source/sinks:\n', '1 ! source/sinks:\n  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 1 src\n')
    return m2
