#!/usr/bin/env python3
"""make-editor-art: draws the editor's resource images (program icon, the two toolbar
strips of 18 images each, the seven cell cursors) into source/res/. Run by hand after a
change; the files it writes are kept in the tree, so the build needs no Python."""
import os, struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'source', 'res')
W, H = 16, 15          # default toolbar image size [px]
BG = (192, 192, 192)   # button face: the toolbar's mask colour

def canvas(w, h, c=BG):
    return [[c for _ in range(w)] for _ in range(h)]

def put(img, x, y, c):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = c

def rect(img, x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge: put(img, x, y, c)
            elif fill: put(img, x, y, fill)

def line(img, x0, y0, x1, y1, c):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        put(img, round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

K, WH, R, G, B, Y, GR, BR = (0, 0, 0), (255, 255, 255), (200, 0, 0), (0, 128, 0), (0, 0, 200), (230, 200, 0), (110, 110, 110), (150, 100, 0)

def arrow(img, x, y, d, c):  # filled triangle pointing left (-1) or right (1), 7 px high
    for k in range(4):
        for j in range(-k, k + 1):
            put(img, x + d * (3 - k), y + j, c)

def glyph(name):
    g = canvas(W, H)
    if name == 'new':
        rect(g, 3, 1, 12, 13, K, WH); line(g, 9, 1, 12, 4, K)
    elif name == 'open':
        rect(g, 1, 4, 13, 12, K, Y); rect(g, 1, 2, 6, 4, K, Y); line(g, 4, 8, 15, 8, K)
    elif name == 'save':
        rect(g, 1, 1, 14, 13, K, B); rect(g, 4, 1, 11, 5, K, WH); rect(g, 4, 8, 11, 13, K, GR)
    elif name == 'cut':
        line(g, 4, 1, 10, 9, K); line(g, 11, 1, 5, 9, K); rect(g, 2, 9, 5, 12, K); rect(g, 10, 9, 13, 12, K)
    elif name == 'copy':
        rect(g, 1, 1, 8, 9, K, WH); rect(g, 6, 5, 14, 13, K, WH)
    elif name == 'paste':
        rect(g, 2, 2, 11, 13, K, BR); rect(g, 5, 1, 8, 3, K, GR); rect(g, 7, 6, 14, 13, K, WH)
    elif name in ('find', 'replace'):
        rect(g, 2, 2, 8, 8, K, WH); line(g, 8, 8, 13, 13, K); line(g, 9, 8, 14, 13, K)
        if name == 'replace': line(g, 10, 1, 14, 1, R); line(g, 14, 1, 14, 5, R); line(g, 13, 4, 15, 4, R)
    elif name == 'walls':
        for t in (0, 1): line(g, 2 + t, 2, 2 + t, 13, K); line(g, 2, 12 + t, 13, 12 + t, K)
    elif name == 'boxes':
        rect(g, 2, 2, 13, 12, K); rect(g, 3, 3, 12, 11, K)
    elif name == 'ducts':
        line(g, 1, 5, 14, 5, B); line(g, 1, 9, 14, 9, B); line(g, 10, 5, 10, 1, B); line(g, 14, 5, 14, 1, B)
    elif name == 'links':
        for x in range(1, 15, 3): put(g, x, 7, G); put(g, x + 1, 7, G)
        rect(g, 1, 5, 3, 9, G); rect(g, 12, 5, 14, 9, G)
    elif name == 'areadel':
        rect(g, 1, 1, 14, 13, GR, WH); line(g, 3, 3, 12, 11, R); line(g, 12, 3, 3, 11, R)
    elif name == 'boxdel':
        for x in range(1, 15, 2): put(g, x, 2, K); put(g, x, 12, K)
        for y in range(2, 13, 2): put(g, 1, y, K); put(g, 14, y, K)
        line(g, 4, 4, 11, 10, R); line(g, 11, 4, 4, 10, R)
    elif name == 'up':
        for k in range(6): line(g, 7 - k, 2 + k, 8 + k, 2 + k, G)
        rect(g, 5, 8, 10, 13, G, G)
    elif name == 'down':
        for k in range(6): line(g, 7 - k, 12 - k, 8 + k, 12 - k, G)
        rect(g, 5, 1, 10, 6, G, G)
    elif name in ('smaller', 'larger'):
        rect(g, 1, 1, 10, 10, K, WH); line(g, 10, 10, 14, 14, K); line(g, 3, 5, 8, 5, K)
        if name == 'larger': line(g, 5, 3, 5, 8, K); line(g, 6, 3, 6, 8, K)
        line(g, 3, 6, 8, 6, K)
    elif name == 'first':
        line(g, 3, 4, 3, 10, B); line(g, 4, 4, 4, 10, B); arrow(g, 6, 7, -1, B); arrow(g, 10, 7, -1, B)
    elif name == 'jumpback':
        arrow(g, 2, 7, -1, B); arrow(g, 6, 7, -1, B); arrow(g, 10, 7, -1, B)
    elif name == 'prev':
        arrow(g, 5, 7, -1, B)
    elif name == 'next':
        arrow(g, 7, 7, 1, B)
    elif name == 'jumpahead':
        arrow(g, 2, 7, 1, B); arrow(g, 6, 7, 1, B); arrow(g, 10, 7, 1, B)
    elif name == 'last':
        arrow(g, 2, 7, 1, B); arrow(g, 6, 7, 1, B); line(g, 11, 4, 11, 10, B); line(g, 12, 4, 12, 10, B)
    return g

def bmp24(path, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    data = b''
    for row in reversed(img):
        r = b''.join(struct.pack('BBB', c[2], c[1], c[0]) for c in row)
        data += r + b'\0' * (stride - len(r))
    hdr = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, 'wb').write(hdr + info + data)

def strip(names):
    imgs = [glyph(n) for n in names]
    return [sum((imgs[i][y] for i in range(len(imgs))), []) for y in range(H)]

design = ['new', 'open', 'save', 'cut', 'copy', 'paste', 'find', 'replace', 'walls', 'boxes', 'ducts',
          'links', 'areadel', 'boxdel', 'up', 'down', 'smaller', 'larger']
results = design[:8] + ['first', 'jumpback', 'prev', 'next', 'jumpahead', 'last'] + design[14:]

def dib32(img):  # icon image: BGRA bottom-up plus an all-zero AND mask
    h, w = len(img), len(img[0])
    px = b''.join(struct.pack('BBBB', c[2], c[1], c[0], 255) for row in reversed(img) for c in row)
    mask = b'\0' * (((w + 31) // 32) * 4 * h)
    info = struct.pack('<IiiHHIIiiII', 40, w, 2 * h, 1, 32, 0, len(px) + len(mask), 0, 0, 0, 0)
    return info + px + mask

def icon(path):
    imgs = []
    for s in (32, 16):
        g = canvas(s, s, (0, 70, 140))
        u = s // 8
        # three storeys of a building with a stair shaft and an airflow arrow
        rect(g, u, u * 2, s - u - 1, s - u - 1, WH)
        for k in (1, 2): line(g, u, u * 2 + k * (s - 3 * u) // 3, s - u - 1, u * 2 + k * (s - 3 * u) // 3, WH)
        line(g, s // 2, u * 2, s // 2, s - u - 1, Y)
        line(g, 0, u, s - 1, u, (120, 220, 255))
        imgs.append(dib32(g))
    hdr = struct.pack('<HHH', 0, 1, len(imgs))
    off = 6 + 16 * len(imgs)
    ents = b''
    for s, d in zip((32, 16), imgs):
        ents += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(d), off)
        off += len(d)
    open(path, 'wb').write(hdr + ents + b''.join(imgs))

def cursor(path, size):
    # 32x32 monochrome: the outline of one cell of the size, hot spot at its top-left
    n = 32
    xor = [[0] * n for _ in range(n)]
    andm = [[1] * n for _ in range(n)]
    s = max(size, 2)
    for y in range(s):
        for x in range(s):
            if x in (0, s - 1) or y in (0, s - 1) or size < 3:
                andm[y][x] = 0; xor[y][x] = 1
    def bits(m):
        out = b''
        for row in reversed(m):
            v = 0
            for b in row: v = (v << 1) | b
            out += v.to_bytes(4, 'big')
        return out
    info = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 1, 0, 0, 0, 0, 2, 0)
    pal = struct.pack('<II', 0x000000, 0xFFFFFF)
    img = info + pal + bits(xor) + bits(andm)
    hdr = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', n, n, 2, 0, 0, 0, len(img), 22)
    open(path, 'wb').write(hdr + img)

os.makedirs(OUT, exist_ok=True)
bmp24(os.path.join(OUT, 'toolbar-design.bmp'), strip(design))
bmp24(os.path.join(OUT, 'toolbar-results.bmp'), strip(results))
icon(os.path.join(OUT, 'norvelw.ico'))
for s in (1, 2, 3, 4, 5, 8, 16):
    cursor(os.path.join(OUT, 'cell%d.cur' % s), s)

def flow_direction(d):  # the airflow chart's positive-flow pictures: a blue arrow on the dialog face
    n = 32
    g = canvas(n, n)
    for k in range(8, 24):                     # the shaft, 4 px wide, pointing up before turning
        for j in range(14, 18):
            put(g, j, k, B)
    for k in range(9):                         # the head
        for j in range(15 - k, 17 + k):
            put(g, j, 2 + k, B)
    turn = {'up': lambda x, y: (x, y), 'down': lambda x, y: (x, n - 1 - y),
            'left': lambda x, y: (y, x), 'right': lambda x, y: (n - 1 - y, x)}[d]
    out = canvas(n, n)
    for y in range(n):
        for x in range(n):
            tx, ty = turn(x, y)
            out[ty][tx] = g[y][x]
    return out

for d in ('up', 'down', 'left', 'right'):
    bmp24(os.path.join(OUT, 'flow-%s.bmp' % d), flow_direction(d))
