#!/usr/bin/env python3
"""chart-expected: checks a screenshot of a chart window against values derived outside the
editor (from a SIM file through scripts/sim-dump.sh, or from schedule points), mapped to
pixels through the plot rectangle and the axis ranges that the driver's chart-dump wrote.
At every vertex and along every segment of each expected series the screenshot must show
the series' colour (or the colour of a series drawn after it, which covers it); a series
marked dashed must show, pixel by pixel along its line, dashes of its colour with gaps
between them (the charts' dashes: 6 pixels on, 4 off).

    chart-expected.py DUMP SHOT.png [--chart NAME] [--series FILE] [-v]

DUMP is the driver's chart-dump file; NAME picks the chart (default: the first one);
SHOT.png is the driver's screenshot-window picture of the window holding it (chart-dump's
coordinates are that picture's pixels). Without --series the dump's own points are
checked. A series file holds, per series:

    series "LABEL" [RRGGBB] [axis] [dashed]
                                     the legend label as the chart shows it; the colour and
                                     the axis (0 first Y, 1 second) default to the dump's
                                     series of that label; dashed: a dashed line
    X Y                              one point in the shown unit; on a time axis X is the
                                     simulation time in seconds (from 0 at the first day's
                                     midnight, 86400 more each further day)
    X hole                           a point without value (the line breaks there)

Each expected series must also match the dump's series of that label point for point
(relative 1e-4), so that a wrong value cannot pass by landing on another line. Exits 1 with
the mismatches listed."""
import importlib.util, math, os, re, sys

# The PNG reader of the sketchpad's checker.
_spec = importlib.util.spec_from_file_location(
    'sketch_expected', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'sketch-expected.py'))
_sketch = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_sketch)
read_png = _sketch.read_png


def read_dump(path):
    """Charts of a chart-dump file: name, plot, axes {name: (lo, hi, log)}, time offset,
    series [{label, color, axis, points [(x, y) or None]}]."""
    charts, chart = [], None
    for line in open(path, encoding='latin-1'):
        words = line.split()
        if not words:
            continue
        if words[0] == 'chart':
            chart = {'name': re.match(r'chart "(.*)"', line).group(1), 'axes': {}, 'series': [], 'time': None}
            charts.append(chart)
        elif words[0] == 'plot':
            chart['plot'] = tuple(int(v) for v in words[1:5])
        elif words[0] == 'axis':
            chart['axes'][words[1]] = (float(words[2]), float(words[3]), words[4] == '1')
        elif words[0] == 'time':
            chart['time'] = float(words[1])
        elif words[0] == 'series':
            m = re.match(r'series (\d+) "(.*)" ([0-9A-Fa-f]{6}) (\d+) (\d+)', line)
            chart['series'].append({'axis': int(m.group(1)), 'label': m.group(2), 'color': int(m.group(3), 16),
                                    'width': int(m.group(4)), 'points': []})
        elif words[0] == 'point':
            chart['series'][-1]['points'].append(None if words[1] == 'hole' else (float(words[1]), float(words[2])))
    return charts


def read_series(path, chart):
    out, cur = [], None
    for line in open(path, encoding='latin-1'):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        if line.startswith('series'):
            m = re.match(r'series "(.*)"\s*([0-9A-Fa-f]{6})?\s*(\d)?\s*(dashed)?\s*$', line)
            if not m:
                sys.exit('%s: not a series line: %s' % (path, line))
            label = m.group(1)
            dumped = next((s for s in chart['series'] if s['label'] == label), None)
            color = int(m.group(2), 16) if m.group(2) else dumped['color'] if dumped else None
            axis = int(m.group(3)) if m.group(3) else dumped['axis'] if dumped else 0
            if color is None:
                sys.exit('%s: series "%s" has no colour and the chart has no series of that label' % (path, label))
            cur = {'label': label, 'color': color, 'axis': axis, 'points': [], 'dumped': dumped,
                   'dashed': bool(m.group(4))}
            out.append(cur)
        else:
            x, y = line.split()[:2]
            x = float(x) + (chart['time'] or 0)
            cur['points'].append(None if y == 'hole' else (x, float(y)))
    return out


def to_pixel(axis, v, p0, p1):
    lo, hi, log = axis
    if log:
        if v <= 0:
            return None
        v = math.log10(v)
    return p0 + (v - lo) / (hi - lo) * (p1 - p0)


def check(chart, rows, series, verbose):
    left, top, right, bottom = chart['plot']
    problems = []
    colours_after = []
    for k, s in enumerate(series):
        colours_after.append({t['color'] for t in series[k + 1:]})

    inside = lambda q: q and left - 0.5 <= q[0] <= right + 0.5 and top - 0.5 <= q[1] <= bottom + 0.5

    def seen(px, py, colour, covers):
        """The colour (or a covering one) within one pixel of (px, py)."""
        x, y = int(round(px)), int(round(py))
        found_cover = False
        for dy in (0, -1, 1):
            for dx in (0, -1, 1):
                if 0 <= y + dy < len(rows) and 0 <= x + dx < len(rows[0]):
                    r, g, b = rows[y + dy][x + dx]
                    c = r << 16 | g << 8 | b
                    if c == colour:
                        return 'own'
                    if c in covers:
                        found_cover = True
        return 'covered' if found_cover else None

    def dashes(s, pix, covers):
        """A dashed line: along every segment, one sample a pixel (the colour sought across
        the line only, so that a gap is not bridged), split into runs of the colour and
        runs without it. Inside the line (runs that touch neither end nor a covered pixel)
        no dash is longer than 9 pixels, no gap longer than 6, and gaps come about every
        10 pixels."""
        samples = []
        for i in range(len(pix) - 1):
            a, b = pix[i], pix[i + 1]
            if not inside(a) or not inside(b):
                samples.append('cut')
                continue
            n = int(round(max(abs(b[0] - a[0]), abs(b[1] - a[1]))))
            across = (0, 1) if abs(b[0] - a[0]) >= abs(b[1] - a[1]) else (1, 0)
            for j in range(1 if samples else 0, n + 1):
                t = j / n if n else 0.0
                x, y = int(round(a[0] + t * (b[0] - a[0]))), int(round(a[1] + t * (b[1] - a[1])))
                got = None
                for d in (0, -1, 1):
                    px, py = x + d * across[0], y + d * across[1]
                    if 0 <= py < len(rows) and 0 <= px < len(rows[0]):
                        r, g, bl = rows[py][px]
                        c = r << 16 | g << 8 | bl
                        if c == s['color']:
                            got = 'own'
                            break
                        if c in covers:
                            got = 'covered'
                samples.append(got)
        out, runs, run = [], [], None
        for v in samples + ['cut']:
            if v in ('cut', 'covered'):
                if run:
                    run[2] = True
                    runs.append(run)
                if runs:
                    runs[0][2] = True  # touches the start of its piece
                    out.append(runs)
                runs, run = [], None
                continue
            on = v == 'own'
            if run and run[0] == on:
                run[1] += 1
            else:
                if run:
                    runs.append(run)
                run = [on, 1, False]
        problems_here, length, gaps, inner = [], 0, 0, 0
        for piece in out:
            for on, n, edge in piece:
                length += n
                if edge:
                    continue
                inner += n
                if on and n > 9:
                    problems_here.append('"%s": a dash of %d pixels (dashed: 6 on, 4 off)' % (s['label'], n))
                elif not on:
                    gaps += 1
                    if n > 6:
                        problems_here.append('"%s": a gap of %d pixels (dashed: 6 on, 4 off)' % (s['label'], n))
        if inner < 20 or gaps < inner // 10 - 2:
            problems_here.append('"%s": %d gaps along %d pixels: not dashed' % (s['label'], gaps, inner))
        if verbose:
            print('"%s": dashed over %d pixels, %d gaps' % (s['label'], length, gaps))
        return problems_here, length

    checked = 0
    for k, s in enumerate(series):
        axis = chart['axes']['y2' if s['axis'] == 1 and 'y2' in chart['axes'] else 'y']
        pix = []
        for p in s['points']:
            if p is None:
                pix.append(None)
                continue
            x = to_pixel(chart['axes']['x'], p[0], left, right)
            y = to_pixel(axis, p[1], bottom, top)
            pix.append(None if x is None or y is None else (x, y))
        if s.get('dashed'):
            found, n = dashes(s, pix, colours_after[k])
            problems += found
            checked += n
            continue
        for i, q in enumerate(pix):
            if not inside(q):
                continue
            checked += 1
            got = seen(q[0], q[1], s['color'], colours_after[k])
            if not got:
                problems.append('"%s" vertex %d %s at pixel (%d, %d): not in colour %06X' %
                                (s['label'], i, s['points'][i], round(q[0]), round(q[1]), s['color']))
            elif verbose and got == 'covered':
                print('"%s" vertex %d covered by a later series' % (s['label'], i))
        for i in range(len(pix) - 1):
            a, b = pix[i], pix[i + 1]
            if not inside(a) or not inside(b):
                continue
            n = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) / 3)
            for j in range(1, n):
                t = j / n
                x, y = a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])
                checked += 1
                if not seen(x, y, s['color'], colours_after[k]):
                    problems.append('"%s" segment %d-%d at pixel (%d, %d): not in colour %06X' %
                                    (s['label'], i, i + 1, round(x), round(y), s['color']))
                    break
    return problems, checked


def compare_values(s):
    d = s['dumped']
    if d is None:
        return ['series "%s": the chart has no series of that label' % s['label']]
    if len(d['points']) != len(s['points']):
        return ['series "%s": %d points expected, the chart has %d' % (s['label'], len(s['points']), len(d['points']))]
    out = []
    for i, (e, g) in enumerate(zip(s['points'], d['points'])):
        if (e is None) != (g is None) or (e and any(abs(a - b) > 1e-4 * max(1.0, abs(a)) for a, b in zip(e, g))):
            out.append('series "%s" point %d: expected %s, the chart has %s' % (s['label'], i, e, g))
            if len(out) > 5:
                break
    return out


def main(argv):
    args, opts = [], {'--chart': None, '--series': None}
    verbose = False
    i = 0
    while i < len(argv):
        if argv[i] in opts:
            opts[argv[i]] = argv[i + 1]
            i += 2
        elif argv[i] == '-v':
            verbose = True
            i += 1
        else:
            args.append(argv[i])
            i += 1
    if len(args) != 2:
        sys.exit(__doc__)
    charts = read_dump(args[0])
    chart = next((c for c in charts if opts['--chart'] in (None, c['name'])), None)
    if chart is None:
        sys.exit('%s: no chart %s' % (args[0], opts['--chart'] or ''))
    rows = read_png(args[1])
    problems = []
    if opts['--series']:
        series = read_series(opts['--series'], chart)
        for s in series:
            problems += compare_values(s)
    else:
        series = chart['series']
    pix, checked = check(chart, rows, series, verbose)
    problems += pix
    for p in problems[:40]:
        print(p)
    print('chart-expected: %s: %d series, %d places checked, %d problems' %
          (chart['name'], len(series), checked, len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
