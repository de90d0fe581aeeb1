#!/usr/bin/env python3
"""make-sketch-glyphs: builds source/base/sketch-glyph-data.cpp, the bit tables of the sketch
glyphs 0..209 at the cell sizes 2, 3, 4, 5, 8 and 16 pixels, from the master drawings in
scripts/sketch-glyphs/*.txt. Run by hand after a master changes; the generated file is
kept in the tree, so the build needs no Python. With --check it only compares the file
in the tree with what it would write (exit status 1 when they differ).

Master format (one file or several; '#' in column 0 followed by a blank starts a comment):
    glyph N  words...          the 8 x 8 drawing follows: 8 rows of '#' (set) and '.'
    size S                     optional, after a glyph: its own S x S drawing (2..16)
    glyph N  words... = OP M   glyph M transformed at every size: OP is mirror (left and
                               right swapped), flip (top and bottom swapped) or transpose
Sizes without a drawing of their own come from the 8 x 8 drawing: 16 doubles every pixel,
2 to 5 set a pixel when the master's set pixels cover at least a quarter of its area."""
import os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
MASTERS = os.path.join(HERE, 'sketch-glyphs')
OUT = os.path.join(HERE, '..', 'source', 'base', 'sketch-glyph-data.cpp')
COUNT = 210
SIZES = (2, 3, 4, 5, 8, 16)


def fail(where, text):
    sys.exit('%s: %s' % (where, text))


def read_masters():
    """{glyph: {'name', 'draw': {size: rows}, 'op': (op, source) or None}}"""
    glyphs = {}
    for fname in sorted(os.listdir(MASTERS)):
        if not fname.endswith('.txt'):
            continue
        path = os.path.join(MASTERS, fname)
        with open(path) as f:
            lines = [l.rstrip('\n') for l in f]
        cur, want, size, rows = None, 0, 0, []
        for n, line in enumerate(lines, 1):
            where = '%s:%d' % (fname, n)
            if line.startswith('# ') or line.strip() == '' and want == 0:
                continue
            if want:
                row = line.strip()
                if len(row) != size or set(row) - set('#.'):
                    fail(where, 'a row of %d "#" or "." expected' % size)
                rows.append(row)
                want -= 1
                if want == 0:
                    cur['draw'][size] = rows
                continue
            words = line.split()
            if words[0] == 'glyph':
                try:
                    g = int(words[1])
                except (IndexError, ValueError):
                    fail(where, 'glyph number expected')
                if not 0 <= g < COUNT:
                    fail(where, 'glyph number %d outside 0..%d' % (g, COUNT - 1))
                if g in glyphs:
                    fail(where, 'glyph %d drawn twice' % g)
                cur = {'name': ' '.join(words[2:]), 'draw': {}, 'op': None}
                glyphs[g] = cur
                if '=' in words:
                    k = words.index('=')
                    if len(words) != k + 3 or words[k + 1] not in ('mirror', 'flip', 'transpose'):
                        fail(where, '"= mirror|flip|transpose N" expected')
                    cur['name'] = ' '.join(words[2:k])
                    cur['op'] = (words[k + 1], int(words[k + 2]))
                else:
                    size, want, rows = 8, 8, []
            elif words[0] == 'size' and cur is not None and cur['op'] is None:
                size = int(words[1])
                if size not in SIZES:
                    fail(where, 'size %d is not one of %s' % (size, SIZES))
                want, rows = size, []
            else:
                fail(where, 'unexpected line')
        if want:
            fail(fname, 'drawing cut short at the end')
    return glyphs


def derive(master, size):
    """The master (8 x 8 rows) at another size."""
    if size == 16:
        return [''.join(ch * 2 for ch in row) for row in master for _ in (0, 1)]
    step = 8.0 / size
    out, best = [], (0.0, 0, 0)
    for r in range(size):
        row = ''
        for c in range(size):
            cover = 0.0
            for y in range(8):
                hy = min(y + 1, (r + 1) * step) - max(y, r * step)
                if hy <= 0:
                    continue
                for x in range(8):
                    hx = min(x + 1, (c + 1) * step) - max(x, c * step)
                    if hx > 0 and master[y][x] == '#':
                        cover += hx * hy
            row += '#' if cover >= 0.25 * step * step - 1e-9 else '.'
            best = max(best, (cover, -r, -c))
        out.append(row)
    if best[0] > 0 and not any('#' in row for row in out):
        # A thin drawing would vanish: keep its best covered pixel, so the cell shows it.
        r, c = -best[1], -best[2]
        out[r] = out[r][:c] + '#' + out[r][c + 1:]
    return out


def transform(op, rows):
    if op == 'mirror':
        return [row[::-1] for row in rows]
    if op == 'flip':
        return rows[::-1]
    return [''.join(rows[r][c] for r in range(len(rows))) for c in range(len(rows))]


def images(glyphs):
    """{glyph: {size: rows}} for every glyph and size (empty glyphs all '.')."""
    done = {}

    def make(g, seen):
        if g in done:
            return done[g]
        if g in seen:
            fail('masters', 'glyph %d is made from itself' % g)
        info = glyphs.get(g)
        if info is None:
            res = {s: ['.' * s] * s for s in SIZES}
        elif info['op']:
            op, src = info['op']
            if src not in glyphs:
                fail('masters', 'glyph %d is made from glyph %d, which has no drawing' % (g, src))
            base = make(src, seen | {g})
            res = {s: transform(op, base[s]) for s in SIZES}
        else:
            master = info['draw'][8]
            res = {s: info['draw'].get(s) or derive(master, s) for s in SIZES}
            res[8] = master
        done[g] = res
        return res

    for g in range(COUNT):
        make(g, set())
    return done


def bit(rows, r, c):
    return rows[r][c] == '#'


def pack(size, rows):
    """The stored words of one glyph at one size, as the painter reads them."""
    if size in (2, 3, 4):
        return [sum(1 << (size * r + c) for r in range(size) for c in range(size) if bit(rows, r, c))]
    if size == 5:
        k = [bit(rows, i // 5, i % 5) for i in range(25)]
        return [sum(1 << (i - 16) for i in range(16, 25) if k[i]), sum(1 << i for i in range(16) if k[i])]
    if size == 8:
        return [sum(1 << (7 - c) for c in range(8) if bit(rows, r, c)) for r in range(8)]
    return [sum(1 << c for c in range(16) if bit(rows, r, c)) for r in range(16)]


def render(glyphs, imgs):
    out = ['// sketch-glyph-data: the bit tables of the sketch glyphs at every cell size. Generated by',
           '// scripts/make-sketch-glyphs.py from the drawings in scripts/sketch-glyphs; edit those',
           '// and run the script, never this file.',
           '#include "sketch-glyphs.h"', '']
    decl = {2: 'const uint8_t SketchGlyphs2[SKETCH_GLYPH_COUNT]',
            3: 'const uint16_t SketchGlyphs3[SKETCH_GLYPH_COUNT]',
            4: 'const uint16_t SketchGlyphs4[SKETCH_GLYPH_COUNT]',
            5: 'const uint16_t SketchGlyphs5[SKETCH_GLYPH_COUNT][2]',
            8: 'const uint8_t SketchGlyphs8[SKETCH_GLYPH_COUNT][8]',
            16: 'const uint16_t SketchGlyphs16[SKETCH_GLYPH_COUNT][16]'}
    for s in SIZES:
        out.append(decl[s] + ' = {')
        digits = 2 if s in (2, 8) else 4
        for g in range(COUNT):
            words = pack(s, imgs[g][s])
            text = ', '.join('0x%0*X' % (digits, w) for w in words)
            name = glyphs[g]['name'] if g in glyphs else ''
            note = ('  // %d %s' % (g, name)).rstrip()
            out.append('    %s,%s' % (text if len(words) == 1 else '{' + text + '}', note))
        out.append('};')
        out.append('')
    return '\n'.join(out)


def main():
    glyphs = read_masters()
    text = render(glyphs, images(glyphs))
    if '--check' in sys.argv:
        with open(OUT) as f:
            same = f.read() == text
        if not same:
            print('source/base/sketch-glyph-data.cpp is out of date: run scripts/make-sketch-glyphs.py')
        sys.exit(0 if same else 1)
    if '--show' in sys.argv:
        imgs = images(glyphs)
        for g in sorted(glyphs):
            print('glyph', g, glyphs[g]['name'])
            for r in range(16):
                print('   '.join((imgs[g][s][r] if r < s else ' ' * s) for s in SIZES))
        return
    with open(OUT, 'w') as f:
        f.write(text)


main()
