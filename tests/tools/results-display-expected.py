#!/usr/bin/env python3
"""results-display-expected: the texts of the Results Display window (the airflow rows and
the contaminant lines of every zone, the ambient and every junction) that sim-view printed
at each of its positions, against the texts made here from the project file's records and
the SIM file's bytes alone (tests/tools/sim_records.py), by the window's rules:

  zone: one row per side that exchanged air with the zone at that step, "Sum" first, then
  the zones in number order ("NAME / LEVEL"), "Ducts" (projects with junctions) and
  "Ambient": "%13g %13g LABEL", flow from that side into the zone, then out of it to that
  side [kg/s]. A path's flow 0 and flow 1 each count on its own: a non-negative flow runs
  from the path's first zone to its second, a negative one back. Duct segments count their
  flow 0 at a terminal in the zone, a junction's leak in the zone its flow 0 (positive: into
  the zone). Every path is read at the SIM index the file's path table gives it.
  Contaminants: "%12s %13g [kg/kg]" per species of the run, the zone's (the ambient's: the
  time record's) mass fractions; a run without them says "Contaminant results not available."
  junction: "Terminal" or "Junction", then its contaminant lines.

    results-display-expected.py PROJECT.prj FILE.sim VIEW.txt [PROJECT.prj FILE.sim VIEW.txt ...]
Numbers agree within 1e-5 relative (sums in double precision here, in single precision in
the editor); words exactly. Prints each difference; exit status 1 on any, or when nothing
was compared."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sim_records import SimFile, prj_sections  # noqa: E402


def project(path):
    lines, section = prj_sections(path)
    levels = {}
    for w in section('levels plus icon data'):
        if len(w) >= 7 and '.' in w[1]:
            levels[int(w[0])] = w[6]
    zones = {int(w[0]): (w[10], levels.get(int(w[5]), '?')) for w in section('zones:') if len(w) > 10}
    paths = {int(w[0]): (int(w[2]), int(w[3])) for w in section('flow paths:') if len(w) > 3}
    juncs = {int(w[0]): (int(w[2]), int(w[3])) for w in section('duct junctions:') if len(w) > 3}
    ducts = {int(w[0]): (int(w[2]), int(w[3])) for w in section('duct segments:') if len(w) > 3}
    species = {}
    for w in section('species:'):
        if len(w) >= 10 and w[0].isdigit():
            species[int(w[0])] = w[-1]
    used = [int(w[0]) for w in section('contaminants:') if w and w[0].isdigit()]
    return zones, paths, juncs, ducts, [species.get(s, '?') for s in used]


def near(a, b):
    return abs(a - b) <= 1e-5 * max(abs(a), abs(b)) + 1e-30


def airflow_rows(zone, sim, w, zones, paths, juncs, ducts):
    """(into, out of, label) rows, "Sum" first; zone -1 is the ambient."""
    nz = max(zones) if zones else 0
    h = nz + (1 if juncs else 0)
    slots = h + 2
    into, out = [0.0] * (slots + 1), [0.0] * (slots + 1)
    rec = sim.paths(w)

    def slot(z):
        return h + 1 if z == -1 else z

    for j in sorted(paths, reverse=True):
        a, b = paths[j]
        idx = sim.pathIndex.get((0, j))
        if idx is None or idx not in rec:
            continue
        flows = rec[idx][1:]
        for f in flows:
            if a == zone:
                if f >= 0:
                    out[slot(b)] += f
                else:
                    into[slot(b)] += -f
            if b == zone:
                if f >= 0:
                    into[slot(a)] += f
                else:
                    out[slot(a)] += -f
    terminal_in_zone = {n for n, (t, z) in juncs.items() if t != 0 and z == zone}
    for d in sorted(ducts, reverse=True):
        idx = sim.pathIndex.get((1, d))
        if idx is None or idx not in rec:
            continue
        f = rec[idx][1]
        a, b = ducts[d]
        if a in terminal_in_zone:
            if f >= 0:
                out[nz + 1] += f
            else:
                into[nz + 1] += -f
        if b in terminal_in_zone:
            if f >= 0:
                into[nz + 1] += f
            else:
                out[nz + 1] += -f
    for n in sorted(juncs, reverse=True):
        if juncs[n][1] != zone:
            continue
        idx = sim.pathIndex.get((3, n))
        if idx is None or idx not in rec:
            continue
        f = rec[idx][1]
        if f > 0:
            into[nz + 1] += f
        else:
            out[nz + 1] += -f
    rows = []
    for s in range(1, h + 2):
        into[slots] += into[s]
        out[slots] += out[s]
        if into[s] > 0 or out[s] > 0:
            if s == h + 1:
                label = 'Ambient'
            elif juncs and s == nz + 1:
                label = 'Ducts'
            else:
                label = '%s / %s' % zones.get(s, ('?', '?'))
            rows.append((into[s], out[s], label))
    return [(into[slots], out[slots], 'Sum')] + rows


def conc_lines(values, names):
    if values is None:
        return ['Contaminant results not available.', 'Set simulation output parameters to',
                'provide detailed contaminant data.']
    return [(name, v) for name, v in zip(names, values)]


def compare(where, got, want, bad):
    """got: the printed lines (without "| "); want: rows of (into, out, label), (name,
    value) pairs or plain texts."""
    if len(got) != len(want):
        bad.append('%s: %d lines shown, %d expected:\n    %s\n    expected %s' % (where, len(got), len(want),
                                                                              ' | '.join(got), want))
        return
    for g, e in zip(got, want):
        words = g.split()
        if isinstance(e, str):
            ok = g.strip() == e
        elif len(e) == 3:
            ok = (len(words) >= 3 and near(float(words[0]), e[0]) and near(float(words[1]), e[1])
                  and ' '.join(words[2:]) == e[2] and g == '%13s %13s %s' % (words[0], words[1], e[2]))
        else:
            ok = (len(words) == 3 and words[0] == e[0] and near(float(words[1]), e[1]) and words[2] == '[kg/kg]'
                  and g == '%12s %13s [kg/kg]' % (e[0], words[1]))
        if not ok:
            bad.append('%s: "%s", expected %s' % (where, g, e))


def check(prj, sim_path, view):
    """The differences of one view; the number of texts compared."""
    zones, paths, juncs, ducts, names = project(prj)
    sim = SimFile(sim_path)
    blocks, at, title = [], None, None
    for line in open(view):
        line = line.rstrip('\r\n')
        words = line.split()
        if line.startswith('| '):
            blocks[-1][2].append(line[2:])
        elif words and words[0] == 'time':
            d, (hh, mm, ss) = int(words[1]), words[2].split(':')
            at = (d, int(hh) * 3600 + int(mm) * 60 + int(ss))
        elif words and words[0] in ('zone', 'junction', 'ambient'):
            title = line
            blocks.append((at, title, []))
    bad, checked = [], 0
    for (day, time), title, got in blocks:
        where = '%s: day %d %05d s %s' % (os.path.basename(prj), day, time, title)
        w = sim.step(day, time)
        if w is None:
            bad.append('%s: no step record in the SIM file' % where)
            continue
        conc = sim.nodeConc(w)
        kind = title.split()[0]
        if kind == 'junction':
            nr = int(title.split()[1])
            t = juncs[nr][0]
            values = conc.get(sim.nodeIndex.get((2 if t else 1, nr))) if sim.zc else None
            want = ['Terminal' if t else 'Junction'] + conc_lines(values, names)
        else:
            nr = -1 if kind == 'ambient' else int(title.split()[1])
            if sim.pf:
                want = airflow_rows(nr, sim, w, zones, paths, juncs, ducts)
            else:
                want = ['Zone airflow results not available.', 'Set simulation output parameters',
                        'to provide flow data.']
            if not sim.zc:
                values = None
            elif nr == -1:
                values = sim.ambientConc(w)
            else:
                values = conc.get(sim.nodeIndex.get((0, nr)))
            want += conc_lines(values, names)
        checked += 1
        compare(where, got, want, bad)
    if not checked:
        bad.append('%s: no Results Display texts compared' % os.path.basename(prj))
    for b in bad[:20]:
        print(b)
    return checked, bad


def main():
    if len(sys.argv) < 4 or (len(sys.argv) - 1) % 3:
        sys.exit(__doc__)
    failed = False
    for k in range(1, len(sys.argv), 3):
        checked, bad = check(*sys.argv[k:k + 3])
        print('%s %s: %d Results Display texts' % ('FAIL' if bad else 'ok', os.path.basename(sys.argv[k]), checked))
        failed = failed or bool(bad)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
