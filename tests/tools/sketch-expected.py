#!/usr/bin/env python3
"""sketch-expected: the expected drawing of a few sketchpad cells, made from the glyph rows
and cell colour rules the sketchpad is built to and the named colours of source/
color-table.cpp (the fixed default palette) alone, never from the painter's own tables,
so that a screenshot of the sketchpad can be checked against it.

Cell list (text; '!' starts a comment):
    size 8                          cell size in pixels
    row col glyph ink fill [half]   one cell, in view coordinates
ink, fill and half are palette names (foreground, background, controls, undefined,
drawline, sublevel, flowresults, ducts, pressureresults, errors, highlightback,
highlightfore) or ColorTable indices. Glyphs 1 (wall end, arrow) and 5 (zone) at size 8
are known pixel for pixel; 0 is empty; any other glyph is checked by its colour set: every
pixel of the cell is the fill, the half or the ink colour, and the ink shows somewhere.

    sketch-expected.py cells.txt --expect out.ppm   writes the expected pixels (cells
        known only by colour set are drawn as fill with the ink in their centre pixel)
    sketch-expected.py cells.txt --compare shot.png [X Y]
        checks a screenshot whose sketchpad client area starts at pixel (X, Y); prints
        each mismatch and exits 1 on any.
    sketch-expected.py --project file.prj VIEW cells.txt [skip R,C ...]
        writes the cell list of the bottom level of a project as the sketchpad shows it
        at cell size 8 from cell (0, 0) in design mode with the default configuration,
        VIEW naming the colour switches turned on (comma-separated: zones, ducts, paths,
        notes; "-" for none); the cells named after "skip" are left out (the cursor cell,
        where the caret blinks).
    sketch-expected.py --results file.prj file.sim DAY hh:mm:ss shot.png
        checks the result lines of a screenshot of the sketchpad in results mode (cell size
        8 from cell (0, 0), the default "result lines" setting: pressure and flow) showing
        the project's first level at that step of the SIM file: every path icon's pressure
        difference and flows drawn from its cell in the path's direction (turned round for a
        negative value), as long as the value against the run's largest (the day summaries)
        allows, in the "pressure results" and "flow results" colours; every pixel of the
        picture in either colour must be one of those lines' and each line's pixel of that
        colour. The values come from the SIM file's bytes (sim_records.py)."""
import glob
import os, re, struct, sys, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sim_records  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
PALETTE0 = {'foreground': 0, 'background': 39, 'controls': 15, 'undefined': 1, 'drawline': 5,
            'sublevel': 37, 'flowresults': 17, 'ducts': 26, 'pressureresults': 4, 'errors': 2,
            'highlightback': 13, 'highlightfore': 34}
# 8 x 8 rows of the glyphs whose pixels are fixed ('#' in the ink colour).
EXACT8 = {
    1: ['........', '...#....', '..##....', '.#######', '.#######', '..##....', '...#....', '........'],
    5: ['########', '#......#', '#.####.#', '#.####.#', '#.####.#', '#.####.#', '#......#', '########'],
}


def color_table():
    found = glob.glob(os.path.join(ROOT, 'source', '**', 'color-table.cpp'), recursive=True)
    if len(found) != 1:
        sys.exit('color-table.cpp: one file expected under source/, found %d' % len(found))
    text = open(found[0]).read()
    rows = re.findall(r'\{"[^"]*",\s*(\d+),\s*(\d+),\s*(\d+)\}', text)
    if len(rows) != 140:
        sys.exit('color-table.cpp: 140 colours expected, found %d' % len(rows))
    return [tuple(int(v) for v in r) for r in rows]


def read_cells(path):
    table, size, cells = color_table(), 0, []

    def color(word, where):
        v = PALETTE0.get(word.lower())
        if v is None:
            try:
                v = int(word)
            except ValueError:
                sys.exit('%s: unknown colour "%s"' % (where, word))
        if not 0 <= v < len(table):
            sys.exit('%s: colour %d outside the table' % (where, v))
        return table[v]

    for n, line in enumerate(open(path), 1):
        where = '%s:%d' % (path, n)
        words = line.split('!')[0].split()
        if not words:
            continue
        if words[0] == 'size':
            size = int(words[1])
        elif len(words) in (5, 6):
            row, col, glyph = int(words[0]), int(words[1]), int(words[2])
            ink, fill = color(words[3], where), color(words[4], where)
            half = color(words[5], where) if len(words) == 6 else None
            cells.append((row, col, glyph, ink, fill, half))
        else:
            sys.exit('%s: "row col glyph ink fill [half]" expected' % where)
    if size < 1:
        sys.exit('%s: no cell size' % path)
    return size, cells


def expected_cell(size, glyph, ink, fill, half):
    """size x size rows of colours, or None where only the colour set is known."""
    base = [[(half if half is not None and x < size // 2 else fill) for x in range(size)] for _ in range(size)]
    if size == 1:
        return [[half if half is not None else fill]] if glyph == 0 else None
    if glyph == 0:
        return base
    if size == 8 and glyph in EXACT8:
        return [[ink if EXACT8[glyph][y][x] == '#' else base[y][x] for x in range(size)] for y in range(size)]
    return None


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('%s: not a PNG file' % path)
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            if depth != 8 or ctype not in (2, 6):
                sys.exit('%s: 8-bit RGB or RGBA expected' % path)
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, rows, prev, stride = zlib.decompress(idat), [], None, w * bpp
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i] if prev else 0
            c = prev[i - bpp] if prev and i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows


# ---- The drawing of a project, from the file and the sketch rules ----

# Kind flags the drawing needs: directions (1 up, 2 right, 4 down, 8 left) of the wall
# pieces, which kinds are walls, zones, duct pieces and junctions.
UP, RIGHT, DOWN, LEFT = 1, 2, 4, 8
WALL_DIRS = {1: RIGHT, 2: LEFT, 3: UP, 4: DOWN, 11: LEFT | RIGHT, 12: UP | DOWN, 14: RIGHT | DOWN,
             15: DOWN | LEFT, 16: UP | LEFT, 17: UP | RIGHT, 18: UP | RIGHT | DOWN, 19: RIGHT | DOWN | LEFT,
             20: UP | DOWN | LEFT, 21: UP | RIGHT | LEFT, 22: 15}
STORED_WALLS = set(WALL_DIRS) - {11, 12}
ZONE_KINDS = {5, 6, 7}
DUCT_LINE = {143, 145, 155, 157}      # horizontal duct pieces and segment icons
JUNCTIONS = set(range(158, 165))
SEGMENT_ICONS = {154, 155, 156, 157}
CONTROL_KINDS = set(range(168, 190))  # the control layer (hidden unless links are shown)
ABSENT = -1000                        # a colour that names no entry: no colour of its own


def project_records(path):
    """Grid, run control values, the bottom level's icons and the colours of the records."""
    lines, section = sim_records.prj_sections(path)
    data = [l for l in lines[2:] if not l.lstrip().startswith('!')]
    rows, cols = int(data[0].split()[0]), int(data[0].split()[1])
    scale_at = next(i for i, l in enumerate(lines) if l.lstrip().startswith('!  scale'))
    f = lines[scale_at + 1].split()
    rc = {'scale': float(f[0]), 'orgRow': int(f[2]), 'orgCol': int(f[3]), 'showGeom': int(f[5])}

    levels = section('levels plus icon data')
    ni = int(levels[0][3])
    icons = [tuple(int(v) for v in w[:4]) for w in levels[1:1 + ni]]   # kind, col, row, number

    def colours(title, at):
        return {int(w[0]): int(w[at]) for w in section(title) if len(w) > at}

    return {'rows': rows, 'cols': cols, 'rc': rc, 'icons': icons,
            'zones': colours('zones:', 11), 'paths': colours('flow paths:', 23),
            'junctions': colours('duct junctions:', 15), 'ducts': colours('duct segments:', 13),
            'notes': colours('annotations:', 1)}


def own(colour):
    """A stored colour names an entry of the table (0..139), else none of its own."""
    return colour if 0 <= colour < 140 else ABSENT


def project_cells(path, view, skip):
    p = project_records(path)
    rows, cols = p['rows'], p['cols']
    sketch = [[0] * cols for _ in range(rows)]
    walls = [[0] * cols for _ in range(rows)]
    ducts = [[0] * cols for _ in range(rows)]
    number = [[0] * cols for _ in range(rows)]
    for k, ch in enumerate('\x07Ambt'):            # the row-0 label
        sketch[0][k] = ord(ch)
    number[0][0] = -1
    for kind, col, row, nr in p['icons']:
        if kind in CONTROL_KINDS:
            continue
        if kind in WALL_DIRS:
            walls[row][col] = kind
        elif kind in JUNCTIONS or 143 <= kind <= 157:
            ducts[row][col], number[row][col] = kind, nr
        else:
            sketch[row][col], number[row][col] = kind, nr
    # Wall lines: from a piece that connects right (down), the cells up to the piece that
    # connects back become horizontal (vertical) line pieces; all of them are wall cells.
    wall = [[False] * cols for _ in range(rows)]
    for r in range(rows):
        for c in range(cols):
            k = walls[r][c]
            if k not in STORED_WALLS:
                continue
            wall[r][c] = True
            for dr, dc, out, back, piece in ((0, 1, RIGHT, LEFT, 11), (1, 0, DOWN, UP, 12)):
                if not WALL_DIRS[k] & out:
                    continue
                rr, cc = r + dr, c + dc
                while rr < rows and cc < cols:
                    wall[rr][cc] = True
                    if walls[rr][cc] in STORED_WALLS and WALL_DIRS[walls[rr][cc]] & back:
                        break
                    if walls[rr][cc] == 0:
                        walls[rr][cc] = piece
                    rr, cc = rr + dr, cc + dc
    # Regions: the outside from cell (0, 0) is ambient, then each zone icon's region.
    region = [[None] * cols for _ in range(rows)]

    def fill(r0, c0, value):
        stack = [(r0, c0)]
        while stack:
            r, c = stack.pop()
            if not (0 <= r < rows and 0 <= c < cols) or wall[r][c] or region[r][c] is not None:
                continue
            region[r][c] = value
            stack += [(r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)]

    fill(0, 0, -1)
    for r in range(rows):
        for c in range(cols):
            if sketch[r][c] in ZONE_KINDS and r > 0:
                fill(r, c, number[r][c])
    # Duct numbers: a segment icon's number runs along its straight line to the junctions.
    for r in range(rows):
        for c in range(cols):
            if ducts[r][c] in SEGMENT_ICONS:
                for step in (1, -1):
                    cc = c + step
                    while 0 <= cc < cols and ducts[r][cc] in DUCT_LINE:
                        number[r][cc] = number[r][c]
                        cc += step
    # Colours (design mode, no highlights, the default palette).
    cells = []
    for r in range(rows):
        for c in range(cols):
            if (r, c) in skip:
                continue
            fill_colour = 'background'
            z = region[r][c]
            if 'zones' in view and z is not None and z > 0 and z in p['zones'] and own(p['zones'][z]) != ABSENT:
                fill_colour = str(p['zones'][z])
            k, n, glyph, ink = sketch[r][c], number[r][c], 0, 'foreground'
            if k:
                glyph = k
                flag_of = {'paths': (23, 31, 'paths'), 'notes': (42, 42, 'notes')}
                if k in (5, 6) or 23 <= k <= 31 or k == 42:
                    if n < 1:
                        ink = 'undefined'
                    for name, (lo, hi, records) in flag_of.items():
                        if n >= 1 and lo <= k <= hi and name in view and own(p[records].get(n, -1)) != ABSENT:
                            ink = str(p[records][n])
            elif walls[r][c]:
                glyph = walls[r][c]
            if ducts[r][c]:
                if glyph:
                    sys.exit('cell %d,%d: two layers drawn; the cell list holds one glyph' % (r, c))
                d, glyph, ink = ducts[r][c], ducts[r][c], 'ducts'
                records = p['junctions'] if d in JUNCTIONS else p['ducts']
                if n < 1:
                    ink = 'undefined'
                elif 'ducts' in view and own(records.get(n, -1)) != ABSENT:
                    ink = str(records[n])
            cells.append([r, c, glyph, ink, fill_colour])
    # The origin marker and the scale bar (default: 10 m) over the cells, in the undefined colour.
    rc = p['rc']
    if rc['showGeom']:
        n = int(10.0 / rc['scale']) if rc['scale'] > 0 else 0
        marks = {(rc['orgRow'], rc['orgCol']): 9}
        for k in range(1, n + 1):
            marks[(rc['orgRow'] - k, rc['orgCol'])] = 144
            marks[(rc['orgRow'], rc['orgCol'] + k)] = 143
        for cell in cells:
            g = marks.get((cell[0], cell[1]))
            if g is not None:
                if cell[2]:
                    sys.exit('cell %d,%d: the origin display over an icon' % (cell[0], cell[1]))
                cell[2], cell[3] = g, 'undefined'
    return cells


# ---- Result lines, from the SIM file's values and the drawing rules ----

def f32(x):
    """x rounded to single precision (each step of a single-precision formula)."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


# The default configuration's current colours are palette 0's except pressure results, 3.
PRESSURE_INK, FLOW_INK = 3, PALETTE0['flowresults']


def result_lines(path, sim, w, width, height):
    """{(x, y): colour index} of the lines drawn for the first level's path icons at the SIM
    record at word w, at cell size 8 in a picture width x height pixels from cell (0, 0);
    later lines over earlier ones, as drawn."""
    p = project_records(path)
    paths = {int(r[0]): r for r in sim_records.prj_sections(path)[1]('flow paths:') if len(r) > 22}
    rec = sim.paths(w)
    max_dp, max_flow = sim.runMaxima()
    size, pitch, offset, pen, gap = 8, 8, 3, 2, 1      # cell size 8: pitch, offset, pen width, end gap
    scale = f32(size * 0.25)
    rows, cols = height // size, width // size
    width_limit, height_limit = size * cols - 4, size * rows - 4
    drawn = {}

    def line(vertical, at, a, b, ink):
        """A pen-wide line from a to b (b excluded) at x = at (vertical) or y = at, the pen
        spread over at - 1 and at (a pen 2 pixels wide)."""
        lo, hi = (a, b) if a <= b else (b + 1, a + 1)
        for k in range(pen):
            for t in range(lo, hi):
                drawn[(at - pen // 2 + k, t) if vertical else (t, at - pen // 2 + k)] = ink

    for kind, col, row, nr in p['icons']:
        if 162 <= kind <= 164 and nr >= 1:
            sys.exit('%s: a duct terminal on the level: its direction is not derived here' % path)
        if nr < 1 or not (23 <= kind <= 31 or kind in (128, 129)):
            continue
        r = paths.get(nr)
        if r is None:
            continue
        if int(r[1], 0) & 0x180:
            sys.exit('%s: path %d has limits: its marked cell is not derived here' % (path, nr))
        idx = sim.pathIndex.get((0, nr))
        if idx is None or idx not in rec:
            continue
        code = int(r[22])
        X, Y = col * pitch + offset, row * pitch + offset
        for v, value in enumerate(rec[idx]):
            if value == 0.0:
                continue
            d = code + (3 if value < 0 else 0)
            if d > 6:
                d -= 6
            if not 1 <= d <= 6:
                continue
            if v == 0:
                L = int(f32(f32(f32(abs(value) * 40.5) / max_dp) * scale))
            elif v == 1:
                L = int(f32(f32(f32(abs(value) * 40.5) / max_flow) * scale))
            else:
                L = int(abs(value) * 40.5 * pen / max_flow)
            vertical = d not in (2, 5)
            if vertical and not 0 <= Y < size * rows or not vertical and not 0 <= X < size * cols:
                break
            ink = PRESSURE_INK if v == 0 else FLOW_INK
            if d in (1, 3):
                line(True, X + pen if v == 0 else X, max(0, Y - L), Y, ink)
            elif d in (4, 6):
                line(True, X if v == 0 else X + pen, Y + pen, min(Y + L + (gap if v == 2 else pen), height_limit), ink)
            elif d == 2:
                line(False, Y + pen if v == 0 else Y, X + pen, min(X + L + pen, width_limit), ink)
            else:
                line(False, Y if v == 0 else Y + pen, max(0, X - L), X, ink)
    return drawn


def check_results(argv):
    path, sim_path, day, hms, shot_path = argv[2:7]
    sim = sim_records.SimFile(sim_path)
    hh, mm, ss = (int(v) for v in hms.split(':'))
    w = sim.step(int(day), hh * 3600 + mm * 60 + ss)
    if w is None:
        sys.exit('%s: no step record at day %s %s' % (sim_path, day, hms))
    shot = read_png(shot_path)
    height, width = len(shot), len(shot[0])
    drawn = result_lines(path, sim, w, width, height)
    table = color_table()
    inks = {table[PRESSURE_INK]: PRESSURE_INK, table[FLOW_INK]: FLOW_INK}
    bad = []
    for y in range(height):
        for x in range(width):
            got = inks.get(shot[y][x])
            want = drawn.get((x, y))
            if got != want:
                bad.append('pixel %d,%d: %s, expected %s' % (x, y, 'colour %d' % got if got else 'no line colour',
                                                             'colour %d' % want if want else 'no line colour'))
    for b in bad[:20]:
        print(b)
    if not drawn:
        print('no result lines expected: nothing compared')
    print('%s: %d line pixels expected, %d pixels differ' % (os.path.basename(shot_path), len(drawn), len(bad)))
    sys.exit(1 if bad or not drawn else 0)


def write_project_cells(argv):
    path, view_arg, out = argv[2], argv[3], argv[4]
    view = set() if view_arg == '-' else set(view_arg.split(','))
    skip = set()
    if len(argv) > 5 and argv[5] == 'skip':
        skip = {tuple(int(v) for v in a.split(',')) for a in argv[6:]}
    with open(out, 'w') as f:
        f.write('! drawn from %s with %s on\nsize 8\n' % (os.path.basename(path), view_arg))
        for r, c, glyph, ink, fill in project_cells(path, view, skip):
            f.write('%d %d %d %s %s\n' % (r, c, glyph, ink, fill))


def main():
    if len(sys.argv) == 7 and sys.argv[1] == '--results':
        check_results(sys.argv)
        return
    if len(sys.argv) >= 5 and sys.argv[1] == '--project':
        write_project_cells(sys.argv)
        return
    if len(sys.argv) < 4 or sys.argv[2] not in ('--expect', '--compare'):
        sys.exit(__doc__)
    size, cells = read_cells(sys.argv[1])
    if sys.argv[2] == '--expect':
        rows = 1 + max(r for r, *_ in cells)
        cols = 1 + max(c for _, c, *_ in cells)
        white = color_table()[PALETTE0['background']]
        img = [[white] * (cols * size) for _ in range(rows * size)]
        for r, c, glyph, ink, fill, half in cells:
            exp = expected_cell(size, glyph, ink, fill, half)
            if exp is None:
                exp = [[fill] * size for _ in range(size)]
                exp[size // 2][size // 2] = ink
            for y in range(size):
                for x in range(size):
                    img[r * size + y][c * size + x] = exp[y][x]
        with open(sys.argv[3], 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (cols * size, rows * size))
            f.write(bytes(v for line in img for px in line for v in px))
        return
    shot = read_png(sys.argv[3])
    ox, oy = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) >= 6 else (0, 0)
    bad = 0
    height, width = len(shot), len(shot[0]) if shot else 0
    for r, c, glyph, ink, fill, half in cells:
        x0, y0 = ox + c * size, oy + r * size
        # A window need not end on a cell boundary: a cell cut by its edge is checked over
        # the pixels it shows; a cell not shown at all is a failure.
        w, h = min(size, width - x0), min(size, height - y0)
        if w <= 0 or h <= 0:
            bad += 1
            print('cell %d,%d: outside the picture' % (r, c))
            continue
        got = [[shot[y0 + y][x0 + x] for x in range(w)] for y in range(h)]
        exp = expected_cell(size, glyph, ink, fill, half)
        if exp is not None:
            wrong = [(x, y) for y in range(h) for x in range(w) if got[y][x] != exp[y][x]]
            if wrong:
                bad += 1
                print('cell %d,%d glyph %d: %d pixels differ, first at %s: %s, expected %s' %
                      (r, c, glyph, len(wrong), wrong[0], got[wrong[0][1]][wrong[0][0]], exp[wrong[0][1]][wrong[0][0]]))
            continue
        allowed = {ink, fill} | ({half} if half is not None else set())
        seen = {px for line in got for px in line}
        if seen - allowed or (w == size and h == size and ink not in seen):
            bad += 1
            print('cell %d,%d glyph %d: colours %s, expected within %s with %s present' %
                  (r, c, glyph, sorted(seen), sorted(allowed), ink))
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
