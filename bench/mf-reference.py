#!/usr/bin/python3
"""mf-reference: an independent reference for the engine's transient contaminant runs.

Takes the engine's own steady airflows and air masses from the restart file the run wrote
(PROJECT.rst: per node T, P, R and mass, per link the flows F0 and F1, per node the mass
fractions, all in double precision, at the end of every simulated day) and the network and
the initial mass fractions from the project, then

- trapezoid (gamma from the project's trace solver line): assembles the rate matrix K of
  the zone balances (a flow F from zone i to zone j leaves i and enters j; the ambient is a
  fixed node at zero concentration), A = M - gamma dt K and B = M + (1 - gamma) dt K,
  factorises A once with SuperLU (COLAMD fill-reducing column ordering) and does every step
  as x = A^-1 (B x) with triangular solves, all species as columns of one right side;
- short time step: the same recursion as the engine, C = (dt sum of inflows F C_upstream +
  M C) / (dt outflow + M), one sparse product a step.

It times assembly, factorisation and steps (processor time) and compares its final mass
fractions with the engine's restart records (end of the first day, end of the run). Prints one line of key=value figures.
  /usr/bin/python3 mf-reference.py PROJECT.prj
"""
import resource
import struct
import sys
import time

import numpy as np
import scipy.sparse as sp
import scipy.sparse.linalg as spla


def read_project(path):
    lines = open(path).read().split('\n')
    prj = {}

    def after(marker):
        for i, line in enumerate(lines):
            if marker in line:
                return i
        raise SystemExit('%s: no "%s" line' % (path, marker))

    i = after('! (trace)')
    prj['gamma'] = float(lines[i].split()[6])
    prj['sts'] = int(lines[after('!mf_solver') + 1].split()[0]) == 1
    t = lines[after('!date_st') + 1].split()
    h, m, s = (int(v) for v in t[6].split(':'))
    prj['dt'] = float(h * 3600 + m * 60 + s)
    day0, day1 = int(t[2][3:]), int(t[4][3:])   # Jan DD, the generator's months
    prj['days'] = day1 - day0
    i = after('! contaminants:')
    prj['species'] = int(lines[i].split()[0])
    i = after('! zones:')
    zones = int(lines[i].split()[0])
    prj['zones'] = zones
    i = after('! initial zone concentrations:')
    c0 = np.zeros((zones, prj['species']))
    for line in lines[i + 1:]:
        if line.startswith('-999'):
            break
        f = line.split()
        c0[int(f[0]) - 1, :] = [float(v) for v in f[1:]]
    # the engine keeps initial concentrations in single precision
    prj['c0'] = c0.astype(np.float32).astype(np.float64)
    i = after('! flow paths:')
    paths = int(lines[i].split()[0])
    frm, to = [], []
    for line in lines[i + 1:]:
        if line.startswith('-999'):
            break
        if line.startswith('!'):
            continue
        f = line.split()
        frm.append(int(f[2]))
        to.append(int(f[3]))
    if len(frm) != paths:
        raise SystemExit('%s: %d paths listed, %d read' % (path, paths, len(frm)))
    # node index: zone z -> z - 1, the ambient (-1) -> zones (the last node)
    prj['from'] = np.array([z - 1 if z > 0 else zones for z in frm])
    prj['to'] = np.array([z - 1 if z > 0 else zones for z in to])
    return prj


def read_restart(path, prj):
    data = open(path, 'rb').read()
    nzone, npath, nctm, njct, ndct, nss, nctrl, d0, d1, size = struct.unpack_from('<10i', data, 0)
    if nzone != prj['zones'] or npath != len(prj['from']) or nctm != prj['species'] or njct or ndct:
        raise SystemExit('%s: counts do not match the project' % path)
    nodes = nzone + 1
    doubles = nodes * 4 + npath * 3 + nodes * nctm
    if size < 8 + 8 * doubles or (len(data) - 40) % size:
        raise SystemExit('%s: record size %d does not fit' % (path, size))
    records = (len(data) - 40) // size

    def record(r):
        at = 40 + r * size
        v = np.frombuffer(data, dtype='<f8', count=doubles, offset=at + 8)
        node = v[:nodes * 4].reshape(nodes, 4)
        link = v[nodes * 4:nodes * 4 + npath * 3].reshape(npath, 3)
        mf = v[nodes * 4 + npath * 3:].reshape(nodes, nctm)
        return node, link, mf

    node, link, day1 = record(0)
    _, _, mf = record(records - 1)
    return (node[:nzone, 3].copy(), link[:, 0].copy(), link[:, 1].copy(), day1[:nzone, :].copy(),
            mf[:nzone, :].copy(), records)


def directed(prj, F0, F1):
    """Every non-zero flow as (upstream node, downstream node, |F|)."""
    F = np.concatenate([F0, F1])
    a = np.concatenate([prj['from'], prj['from']])
    b = np.concatenate([prj['to'], prj['to']])
    up = np.where(F > 0, a, b)
    down = np.where(F > 0, b, a)
    keep = F != 0
    return up[keep], down[keep], np.abs(F[keep])


def main():
    if len(sys.argv) != 2:
        raise SystemExit('usage: mf-reference.py PROJECT.prj')
    project = sys.argv[1]
    prj = read_project(project)
    mass, F0, F1, engine1, engine, records = read_restart(project[:-4] + '.rst', prj)
    n, dt, gamma = prj['zones'], prj['dt'], prj['gamma']
    steps = int(round(prj['days'] * 86400 / dt))
    day = int(round(86400 / dt))
    c1 = None
    c = prj['c0'].copy()
    amb = n   # ambient node index; fixed at zero concentration (no outdoor contaminant)

    t0 = time.process_time()
    up, down, F = directed(prj, F0, F1)
    inner = (up != amb) & (down != amb)
    if prj['sts']:
        # outflow of every zone, inflow matrix W[j, i] = F (from zone i into zone j)
        out = np.bincount(up[up != amb], weights=F[up != amb], minlength=n)
        W = sp.csr_matrix((F[inner], (down[inner], up[inner])), shape=(n, n))
        W = (W * dt).tocsr()
        inv = 1.0 / (dt * out + mass)
        m = mass[:, None]
        t1 = time.process_time()
        t2 = t1
        for s in range(steps):
            c = (W @ c + m * c) * inv[:, None]
            if s + 1 == day:
                c1 = c.copy()
        t3 = time.process_time()
    else:
        # K: -F on the upstream zone's diagonal, +F at (downstream, upstream)
        diag = -np.bincount(up[up != amb], weights=F[up != amb], minlength=n)
        K = sp.csr_matrix((F[inner], (down[inner], up[inner])), shape=(n, n)) + sp.diags(diag)
        M = sp.diags(mass)
        A = (M - (gamma * dt) * K).tocsc()
        B = (M + ((1.0 - gamma) * dt) * K).tocsr()
        t1 = time.process_time()
        lu = spla.splu(A, permc_spec='COLAMD')
        t2 = time.process_time()
        for s in range(steps):
            c = lu.solve(B @ c)
            if s + 1 == day:
                c1 = c.copy()
        t3 = time.process_time()
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    scale = max(np.abs(engine).max(), 1e-300)
    diff = np.abs(c - engine).max()
    rel1 = np.abs(c1 - engine1).max() / max(np.abs(engine1).max(), 1e-300)
    fill = '' if prj['sts'] else ' lu_nnz=%d' % (lu.L.nnz + lu.U.nnz)
    print('assembly=%.4f factor=%.4f steps=%.4f total=%.4f step_count=%d zones=%d max_abs_diff=%.3e '
          'max_rel_diff=%.3e max_conc=%.4e rel_day1=%.3e records=%d peak_kB=%d%s' %
          (t1 - t0, t2 - t1, t3 - t2, t3 - t0, steps, n, diff, diff / scale, scale, rel1, records, peak, fill))


if __name__ == '__main__':
    main()
