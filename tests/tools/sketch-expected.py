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
        each mismatch and exits 1 on any."""
import os, re, struct, sys, zlib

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
    text = open(os.path.join(ROOT, 'source', 'color-table.cpp')).read()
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


def main():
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
    for r, c, glyph, ink, fill, half in cells:
        x0, y0 = ox + c * size, oy + r * size
        got = [[shot[y0 + y][x0 + x] for x in range(size)] for y in range(size)]
        exp = expected_cell(size, glyph, ink, fill, half)
        if exp is not None:
            wrong = [(x, y) for y in range(size) for x in range(size) if got[y][x] != exp[y][x]]
            if wrong:
                bad += 1
                print('cell %d,%d glyph %d: %d pixels differ, first at %s: %s, expected %s' %
                      (r, c, glyph, len(wrong), wrong[0], got[wrong[0][1]][wrong[0][0]], exp[wrong[0][1]][wrong[0][0]]))
            continue
        allowed = {ink, fill} | ({half} if half is not None else set())
        seen = {px for line in got for px in line}
        if seen - allowed or ink not in seen:
            bad += 1
            print('cell %d,%d glyph %d: colours %s, expected within %s with %s present' %
                  (r, c, glyph, sorted(seen), sorted(allowed), ink))
    sys.exit(1 if bad else 0)


main()
