#!/usr/bin/env python3
"""make-example-sketches: draws the buildings of the example projects.

Each example's levels are drawn below as plans of characters, one per sketch cell (row 0 and
column 0 are the sketch's first row and column): '#' a wall, '=' a duct, '+' a duct crossing
a wall at right angles, '.' or ' ' an empty cell, and every other character an icon of the
example's legend (kind, item number). A path icon stands on a wall; a duct segment icon,
junction or terminal on the duct. The script derives the wall and duct pieces from their
neighbours and writes each level's icons into the project's level section, in the order and
form the editor keeps them (rows from 1 down, columns from the left; in a cell the wall, the
duct piece, the control piece, then the icon; only the pieces the editor stores: corners,
tees, the duct piece after a junction), so that a drawing read and saved again comes back
byte for byte.

Before it writes, it checks the drawing against the project's records, as the editor's
sketch rules read them:
  - walls: every piece has a defined shape (no dead end), no 2 x 2 block of walls;
  - zones: the zone fill seeded from the ambient corner and from every zone icon leaves no
    cell outside a zone, puts no two zone numbers in one region, and gives every zone one
    icon on its level (phantom icons carry the number of the zone below them);
  - paths: one icon per path on its level, on a straight wall, its kind the one the reader
    gives it, the wall's direction the path's direction code, and the zones on the two sides
    its from and to zones in the sense of that code;
  - ducts: one icon per junction and terminal on its level, its kind the record's icon, in
    the record's zone; every duct segment's line, traced from its segment icon, ends at its
    from and to junctions in the sense of its direction code; a segment between levels runs
    from a junction that connects up to one in the same cell of the level above that
    connects down and names the segment;
  - sources: one icon per source/sink in its zone.
Any fault is printed with the example, level, row and column, and nothing is written.

    make-example-sketches.py [--check] [EXAMPLES_FOLDER]
--check writes nothing and exits 1 when a project's level section is not the one drawn here.
"""
import os
import re
import sys

# ---- the drawings -----------------------------------------------------------------------

# Icon kinds (see the editor's icon kind table).
ZONE, PHANTOM, AMBIENT = 5, 6, 7
PATH_SMALL, PATH_TWO_WAY = 23, 24
FAN_RIGHT, FAN_LEFT, FAN_TOP, FAN_BOTTOM = 28, 29, 30, 31
SOURCE = 133
SEG_UP, SEG_RIGHT, SEG_DOWN, SEG_LEFT = 154, 155, 156, 157
JCT, JCT_UP, JCT_DOWN, JCT_UP_DOWN = 158, 159, 160, 161
TERM, TERM_UP, TERM_DOWN = 162, 163, 164

# fan-schedule and cfd-room: one room; the supply fan (path 1, direction 5) in the east wall
# of its tall part, the leak (path 2, direction 1) in the roof line of its low part.
ROOM_WITH_FAN = {
    "legend": {"Z": (ZONE, 1), "a": (AMBIENT, -1), "1": (FAN_LEFT, 1), "2": (PATH_SMALL, 2)},
    "levels": [[
        "",
        "",
        "  #######",
        "  #.....1",
        "  #.....#  a",
        "  #.....###2###",
        "  #...Z.......#",
        "  #...........#",
        "  #############",
    ]],
}

# tracer-day and tracer-cvode: one room around a yard open to the east; the supply fan
# (path 1, direction 1: ambient below, room above) in the yard's north wall, the leak
# (path 2, direction 1: room below, ambient above) in its south wall.
ROOM_AROUND_YARD = {
    "legend": {"Z": (ZONE, 1), "a": (AMBIENT, -1), "1": (FAN_TOP, 1), "2": (PATH_SMALL, 2)},
    "levels": [[
        "",
        "",
        "  ###########",
        "  #..Z......#",
        "  #.........#",
        "  #..######1#",
        "  #..#",
        "  #..#         a",
        "  #..######2#",
        "  #.........#",
        "  #.........#",
        "  ###########",
    ]],
}

DRAWINGS = {
    "fan-schedule": ROOM_WITH_FAN,
    "cfd-room": ROOM_WITH_FAN,
    "tracer-day": ROOM_AROUND_YARD,
    "tracer-cvode": ROOM_AROUND_YARD,
    # A corridor of 20 cells (1 m each); the duct from the intake terminal outside through
    # the fan (segment 1) to a junction and on (segment 2) into the corridor's west end; the
    # leak (path 1) in the north wall at the east end; the tracer source at the supply end.
    "corridor-duct": {
        "legend": {"Z": (ZONE, 1), "a": (AMBIENT, -1), "1": (PATH_SMALL, 1), "s": (SOURCE, 1),
                   "T": (TERM, 1), "f": (SEG_RIGHT, 1), "J": (JCT, 2), "d": (SEG_RIGHT, 2),
                   "R": (TERM, 3)},
        "levels": [[
            "",
            "",
            "",
            "",
            "        ####################1#",
            "        #.s......Z...........#",
            "  Tf=Jd=+R...................#",
            "        #....................#",
            "        ######################",
            "",
            "     a",
        ]],
    },
    # The supply fan (segment 1) from the intake terminal to a junction, two branches from it
    # (segments 2 and 3) to the balance terminals in the room; the leak (path 1) in the roof.
    "duct-balance": {
        "legend": {"Z": (ZONE, 1), "a": (AMBIENT, -1), "1": (PATH_SMALL, 1),
                   "T": (TERM, 1), "f": (SEG_RIGHT, 1), "J": (JCT, 2), "b": (SEG_RIGHT, 2),
                   "P": (TERM, 3), "c": (SEG_RIGHT, 3), "Q": (TERM, 4)},
        "levels": [[
            "",
            "",
            "",
            "",
            "        #####1#######",
            "        #.......Z...#",
            "  Tf=Jb=+=P.........#",
            "     =  #...........#",
            "     =c=+===Q.......#",
            "        #...........#",
            "        #############",
            "",
            "   a",
        ]],
    },
    # Three storeys, numbered as the editor numbers them (from the top level down, each level's
    # icons row by row). Ground: the living room (zone 5) on the west, the kitchen (4) to its
    # north-east rising above it, the stair (6) below the kitchen. First: the stair and two
    # bedrooms (3, 2) east of it. Second: the stair and the loft (1) east of it. The exhaust
    # ducts run from the bedrooms' terminals (segments 5, 4) to a junction in the stair, up
    # (segment 2) to a junction on the second storey that also takes the loft's branch
    # (segment 3), and through the roof fan (segment 1) to the outlet terminal outside.
    "house": {
        "legend": {
            "a": (AMBIENT, -1), "L": (ZONE, 5), "K": (ZONE, 4), "B": (ZONE, 3), "C": (ZONE, 2),
            "O": (ZONE, 1), "S": (ZONE, 6), "s": (PHANTOM, 6),
            "A": (PATH_SMALL, 19), "b": (PATH_SMALL, 13), "c": (PATH_SMALL, 15), "d": (PATH_SMALL, 10),
            "e": (PATH_SMALL, 6), "f": (PATH_SMALL, 5), "g": (PATH_SMALL, 2),
            "h": (PATH_TWO_WAY, 14), "i": (PATH_TWO_WAY, 16), "j": (PATH_SMALL, 9),
            "k": (PATH_SMALL, 8), "l": (PATH_SMALL, 3), "m": (PATH_SMALL, 17),
            "n": (PATH_SMALL, 1), "o": (FAN_LEFT, 12), "p": (FAN_LEFT, 4), "q": (FAN_LEFT, 18),
            "r": (PATH_SMALL, 7), "t": (PATH_SMALL, 11),
            "1": (TERM, 6), "2": (TERM, 4), "3": (TERM, 3), "4": (JCT_UP, 5), "5": (JCT_DOWN, 2),
            "6": (TERM, 1), "u": (SEG_UP, 5), "v": (SEG_UP, 4), "w": (SEG_UP, 3), "x": (SEG_UP, 1),
        },
        "levels": [
            [  # Ground
                "",
                "",
                "          ##########t####",
                "          o.............#",
                "  ###b#####....K........#",
                "  #.......#.............#",
                "  #.......h.............#",
                "  #.......###########c###",
                "  #.......#.......#",
                "  #..L....#.S.....#",
                "  #.......i.......#",
                "  #.......#.......#   a",
                "  #.......####m####",
                "  #.......#",
                "  #.......q",
                "  #.......#",
                "  ###A#####",
            ],
            [  # First
                "",
                "",
                "                  ##e#r##",
                "                  #.....#",
                "                  #...C.#",
                "              ====+===..#",
                "              =   #..=..#",
                "          ####+####..v..#",
                "          #...=...k..2..#",
                "          #.s.=...#######",
                "          #...=...j.....#",
                "          #...4===+===..#",
                "          #########..=..#",
                "                  #B.u..#",
                "              a   #..1..#",
                "                  ##d####",
            ],
            [  # Second
                "",
                "",
                "",
                "",
                "                    a",
                "              6",
                "              =",
                "          ##n#+#####g####",
                "          #...=...#.....#",
                "          #.s.x...l..O..#",
                "          #...=...#.....#",
                "          #...5===+===..#",
                "          #########..=..#",
                "                  #..w..#",
                "                  p..3..#",
                "                  ##f####",
            ],
        ],
    },
}

# ---- pieces -------------------------------------------------------------------------------

UP, RIGHT, DOWN, LEFT = 1, 2, 4, 8
STEPS = {UP: (-1, 0), RIGHT: (0, 1), DOWN: (1, 0), LEFT: (0, -1)}
OPPOSITE = {UP: DOWN, DOWN: UP, LEFT: RIGHT, RIGHT: LEFT}
WALL_PIECE = {0x0A: 11, 0x05: 12, 0x06: 14, 0x0C: 15, 0x09: 16, 0x03: 17,
              0x07: 18, 0x0E: 19, 0x0D: 20, 0x0B: 21, 0x0F: 22}
DUCT_PIECE = {0x0A: 145, 0x05: 146, 0x06: 147, 0x0C: 148, 0x09: 149, 0x03: 150}
DUCT_BITS = {145: 0x0A, 146: 0x05, 147: 0x06, 148: 0x0C, 149: 0x09, 150: 0x03,
             SEG_UP: 0x05, SEG_DOWN: 0x05, SEG_RIGHT: 0x0A, SEG_LEFT: 0x0A}
PATH_KINDS = set(range(23, 26)) | set(range(27, 32))
JUNCTION_KINDS = set(range(158, 165))
SEGMENT_KINDS = {SEG_UP, SEG_RIGHT, SEG_DOWN, SEG_LEFT}
SEGMENT_FOR_DIR = {1: SEG_UP, 2: SEG_RIGHT, 4: SEG_DOWN, 5: SEG_LEFT}
FAN_FOR_DIR = {1: FAN_TOP, 2: FAN_RIGHT, 3: FAN_TOP, 4: FAN_BOTTOM, 5: FAN_LEFT, 6: FAN_BOTTOM}


class Fault(Exception):
    pass


class Level:
    """One drawn level: its cells' layers and, after fill_zones, its zone regions."""

    def __init__(self, rows, cols, plan, legend, where):
        self.rows, self.cols, self.where = rows, cols, where
        self.walls = [[0] * cols for _ in range(rows)]     # wall piece kind
        self.ducts = [[0] * cols for _ in range(rows)]     # duct layer kind
        self.dnum = [[0] * cols for _ in range(rows)]      # duct layer number
        self.sketch = [[0] * cols for _ in range(rows)]    # sketch layer kind
        self.snum = [[0] * cols for _ in range(rows)]      # sketch layer number
        if len(plan) > rows - 1 or any(len(line) > cols - 1 for line in plan):
            raise Fault(f"{where}: the plan does not fit the sketch of {rows} x {cols}")
        wall, duct = set(), set()
        for r, line in enumerate(plan):
            for c, ch in enumerate(line):
                if ch in ". ":
                    continue
                if (r in (0, rows - 1) or c in (0, cols - 1)):
                    raise Fault(f"{where}: row {r}, col {c}: '{ch}' on the sketch's border")
                if ch == "#":
                    wall.add((r, c))
                elif ch == "=":
                    duct.add((r, c))
                elif ch == "+":
                    wall.add((r, c))
                    duct.add((r, c))
                elif ch in legend:
                    kind, nr = legend[ch]
                    if kind in PATH_KINDS:
                        wall.add((r, c))
                    if kind in JUNCTION_KINDS or kind in SEGMENT_KINDS:
                        duct.add((r, c))
                        self.ducts[r][c], self.dnum[r][c] = kind, nr
                    else:
                        self.sketch[r][c], self.snum[r][c] = kind, nr
                else:
                    raise Fault(f"{where}: row {r}, col {c}: '{ch}' is not in the legend")
        for (r, c) in wall:
            mask = sum(d for d, (dr, dc) in STEPS.items() if (r + dr, c + dc) in wall)
            if mask not in WALL_PIECE:
                raise Fault(f"{where}: row {r}, col {c}: a wall end or a lone wall cell")
            self.walls[r][c] = WALL_PIECE[mask]
            if {(r, c + 1), (r + 1, c), (r + 1, c + 1)} <= wall:
                raise Fault(f"{where}: row {r}, col {c}: a 2 x 2 block of walls")
        for (r, c) in duct:
            if self.ducts[r][c] in JUNCTION_KINDS:
                continue
            mask = sum(d for d, (dr, dc) in STEPS.items() if (r + dr, c + dc) in duct)
            kind = self.ducts[r][c]
            if kind in SEGMENT_KINDS:
                if mask != DUCT_BITS[kind]:
                    raise Fault(f"{where}: row {r}, col {c}: the segment icon is not on a straight line")
                continue
            if mask not in DUCT_PIECE:
                raise Fault(f"{where}: row {r}, col {c}: a duct branches or ends outside a junction")
            self.ducts[r][c] = DUCT_PIECE[mask]
            if (r, c) in wall and self.walls[r][c] != {0x05: 11, 0x0A: 12}.get(mask):
                raise Fault(f"{where}: row {r}, col {c}: a duct crosses a wall other than straight across")

    def icons(self):
        """The icons as the editor stores them: rows 1..rows-2, columns 0..cols-1; per cell the
        stored wall piece, the duct-layer kind, the control kind, the sketch kind."""
        out = []
        for r in range(1, self.rows - 1):
            for c in range(self.cols):
                w = self.walls[r][c]
                if w > 12:
                    out.append((w, c, r, 0))
                d = self.ducts[r][c]
                if d:
                    stored = d not in (145, 146)
                    if d == 145 and self.ducts[r][c - 1] in JUNCTION_KINDS:
                        stored = True
                    if d == 146 and self.ducts[r - 1][c] in JUNCTION_KINDS:
                        stored = True
                    if stored:
                        out.append((d, c, r, self.dnum[r][c]))
                if self.sketch[r][c]:
                    out.append((self.sketch[r][c], c, r, self.snum[r][c]))
        return out

    def fill_zones(self, below):
        """Zone regions as the editor's fill makes them: walls -3, the region of cell (0, 0)
        the ambient -1, a zone icon's region its number; phantoms take the zone below."""
        zones = [[-3 if self.walls[r][c] else 0 for c in range(self.cols)] for r in range(self.rows)]
        seeds = [(0, 0, -1)]
        for r in range(self.rows):
            for c in range(self.cols):
                k = self.sketch[r][c]
                if k == PHANTOM:
                    nr = below.zones[r][c] if below else -2
                    if nr != self.snum[r][c]:
                        raise Fault(f"{self.where}: row {r}, col {c}: phantom zone {self.snum[r][c]} "
                                    f"above zone {nr}")
                if k in (ZONE, PHANTOM, AMBIENT):
                    seeds.append((r, c, self.snum[r][c]))
        for r0, c0, nr in seeds:
            if zones[r0][c0] == nr:
                continue
            if zones[r0][c0] != 0:
                raise Fault(f"{self.where}: row {r0}, col {c0}: zone {nr} in the region of {zones[r0][c0]}")
            stack = [(r0, c0)]
            zones[r0][c0] = nr
            while stack:
                r, c = stack.pop()
                for dr, dc in STEPS.values():
                    rr, cc = r + dr, c + dc
                    if 0 <= rr < self.rows and 0 <= cc < self.cols and zones[rr][cc] == 0:
                        zones[rr][cc] = nr
                        stack.append((rr, cc))
        for r in range(1, self.rows - 1):
            for c in range(1, self.cols - 1):
                if zones[r][c] in (0, -2):
                    raise Fault(f"{self.where}: row {r}, col {c}: a region without a zone")
        self.zones = zones

    def number_ducts(self):
        """Every duct piece carries the number of the segment whose line it is on."""
        for r in range(self.rows):
            for c in range(self.cols):
                k = self.ducts[r][c]
                if k in SEGMENT_KINDS:
                    for d in (UP, DOWN) if DUCT_BITS[k] == 0x05 else (LEFT, RIGHT):
                        self.trace(r, c, d, self.dnum[r][c])
        for r in range(self.rows):
            for c in range(self.cols):
                if self.ducts[r][c] and not self.dnum[r][c]:
                    raise Fault(f"{self.where}: row {r}, col {c}: a duct line without a segment icon")

    def trace(self, r, c, d, nr=0):
        """Follows a duct line from (r, c) in direction d, numbering its pieces nr when nr is
        given; the junction it ends at, as (row, col)."""
        while True:
            dr, dc = STEPS[d]
            r, c = r + dr, c + dc
            k = self.ducts[r][c]
            if k in JUNCTION_KINDS:
                return r, c
            if nr and k not in SEGMENT_KINDS:
                if self.dnum[r][c] not in (0, nr):
                    raise Fault(f"{self.where}: row {r}, col {c}: on the lines of two segments")
                self.dnum[r][c] = nr
            bits = DUCT_BITS.get(k, 0)
            entry = OPPOSITE[d]
            if not bits & entry or bin(bits).count("1") != 2:
                raise Fault(f"{self.where}: row {r}, col {c}: the duct line ends without a junction")
            d = bits & ~entry


# ---- the project's records ------------------------------------------------------------------

def section(lines, words):
    """The record lines of the list section whose count line names words."""
    for i, line in enumerate(lines):
        m = re.match(r"^\s*(\d+) ! " + re.escape(words), line)
        if m:
            count, out, j = int(m.group(1)), [], i + 1
            while len(out) < count:
                if not lines[j].startswith("!"):
                    out.append(lines[j].split())
                j += 1
            return out
    raise Fault(f"no section '{words}'")


def records(lines):
    run = next(l.split() for l in lines[2:] if re.match(r"^\s*-?\d+\s+-?\d+\s", l))
    rec = {"rows": int(run[0]), "cols": int(run[1])}
    rec["zones"] = {int(z[0]): {"level": int(z[5])} for z in section(lines, "zones")}
    rec["paths"] = {int(p[0]): {"from": int(p[2]), "to": int(p[3]), "level": int(p[10]),
                                "icn": int(p[21]), "dir": int(p[22])} for p in section(lines, "flow paths")}
    rec["junctions"] = {int(j[0]): {"t": int(j[2]), "zone": int(j[3]), "dct": int(j[4]),
                                    "level": int(j[8]), "icon": int(j[14])}
                        for j in section(lines, "duct junctions")}
    rec["ducts"] = {int(d[0]): {"from": int(d[2]), "to": int(d[3]), "dir": int(d[8])}
                    for d in section(lines, "duct segments")}
    rec["sources"] = {int(s[0]): {"zone": int(s[1])} for s in section(lines, "source/sinks")}
    return rec


# ---- the check of a drawing against the records ------------------------------------------------

def check(name, levels, rec):
    where = lambda n, r, c: f"{name} level {n}, row {r}, col {c}"
    seen = {}

    def once(what, nr, n, r, c):
        if (what, nr) in seen:
            raise Fault(f"{where(n, r, c)}: a second icon of {what} {nr}")
        seen[(what, nr)] = (n, r, c)

    for n, lev in enumerate(levels, 1):
        below = levels[n - 2] if n > 1 else None
        for r in range(lev.rows):
            for c in range(lev.cols):
                k, nr = lev.sketch[r][c], lev.snum[r][c]
                if k == ZONE:
                    once("zone", nr, n, r, c)
                    if rec["zones"].get(nr, {}).get("level") != n:
                        raise Fault(f"{where(n, r, c)}: zone {nr} is not a zone of this level")
                elif k == AMBIENT and lev.zones[r][c] != -1:
                    raise Fault(f"{where(n, r, c)}: the ambient icon inside a zone")
                elif k in PATH_KINDS:
                    once("path", nr, n, r, c)
                    p = rec["paths"].get(nr)
                    if not p or p["level"] != n:
                        raise Fault(f"{where(n, r, c)}: path {nr} is not a path of this level")
                    want = FAN_FOR_DIR[p["dir"]] if p["icn"] >= 28 else p["icn"]
                    if k != want:
                        raise Fault(f"{where(n, r, c)}: path {nr} drawn as {k}, read as {want}")
                    wall = lev.walls[r][c]
                    if wall == 11 and p["dir"] in (1, 4):
                        sides = (lev.zones[r + 1][c], lev.zones[r - 1][c])
                    elif wall == 12 and p["dir"] in (2, 5):
                        sides = (lev.zones[r][c - 1], lev.zones[r][c + 1])
                    else:
                        raise Fault(f"{where(n, r, c)}: path {nr} (direction {p['dir']}) on wall piece {wall}")
                    if p["dir"] in (4, 5):
                        sides = sides[::-1]
                    if sides != (p["from"], p["to"]):
                        raise Fault(f"{where(n, r, c)}: path {nr} joins {sides}, its record "
                                    f"{(p['from'], p['to'])}")
                elif k == SOURCE:
                    once("source", nr, n, r, c)
                    s = rec["sources"].get(nr)
                    if not s or lev.zones[r][c] != s["zone"]:
                        raise Fault(f"{where(n, r, c)}: source {nr} not in its zone")
                k, nr = lev.ducts[r][c], lev.dnum[r][c]
                if k in JUNCTION_KINDS:
                    once("junction", nr, n, r, c)
                    j = rec["junctions"].get(nr)
                    if not j or j["level"] != n or j["icon"] != k or (j["t"] != 0) != (k >= TERM):
                        raise Fault(f"{where(n, r, c)}: junction {nr} (kind {k}) does not match its record")
                    if lev.zones[r][c] != j["zone"]:
                        raise Fault(f"{where(n, r, c)}: junction {nr} in zone {lev.zones[r][c]}, "
                                    f"its record {j['zone']}")
                    if k in (JCT_DOWN, JCT_UP_DOWN, TERM_DOWN):
                        d = rec["ducts"].get(j["dct"])
                        low = below.ducts[r][c] if below else 0
                        if not d or d["dir"] not in (3, 6) or low not in (JCT_UP, JCT_UP_DOWN, TERM_UP):
                            raise Fault(f"{where(n, r, c)}: junction {nr} connects down to nothing")
                        ends = (below.dnum[r][c], nr)
                        once("duct", j["dct"], n, r, c)
                        if d["dir"] == 6:
                            ends = ends[::-1]
                        if ends != (d["from"], d["to"]):
                            raise Fault(f"{where(n, r, c)}: duct {j['dct']} joins {ends}")
                elif k in SEGMENT_KINDS:
                    once("duct", nr, n, r, c)
                    d = rec["ducts"].get(nr)
                    if not d or SEGMENT_FOR_DIR.get(d["dir"]) != k:
                        raise Fault(f"{where(n, r, c)}: duct {nr} drawn as {k} against its direction")
                    back, ahead = {SEG_UP: (DOWN, UP), SEG_DOWN: (UP, DOWN),
                                   SEG_RIGHT: (LEFT, RIGHT), SEG_LEFT: (RIGHT, LEFT)}[k]
                    ends = tuple(lev.dnum[rr][cc] for rr, cc in (lev.trace(r, c, back), lev.trace(r, c, ahead)))
                    if ends != (d["from"], d["to"]):
                        raise Fault(f"{where(n, r, c)}: duct {nr} joins {ends}, its record "
                                    f"{(d['from'], d['to'])}")
    for what, key in (("zone", "zones"), ("path", "paths"), ("junction", "junctions"),
                      ("duct", "ducts"), ("source", "sources")):
        for nr in rec[key]:
            if (what, nr) not in seen:
                raise Fault(f"{name}: {what} {nr} has no icon")


# ---- the level section ----------------------------------------------------------------------

def level_section(lines, levels):
    """The project's lines with the level section written anew from the drawn levels."""
    start = next(i for i, l in enumerate(lines) if re.match(r"^\s*\d+ ! levels plus icon data", l))
    end = next(i for i in range(start, len(lines)) if lines[i].strip() == "-999")
    heads = [l.split() for l in lines[start + 1:end] if not l.startswith("!") and not l.startswith(" " * 2 + " ")
             and len(l.split()) == 7]
    if len(heads) != len(levels):
        raise Fault(f"{len(heads)} levels in the project, {len(levels)} drawn")
    out = [f"{len(levels)} ! levels plus icon data:", "! #  refHt   delHt  ni  u  name"]
    for head, lev in zip(heads, levels):
        icons = lev.icons()
        out.append("%3d %7.3f %7.3f %d %d %d %s" % (int(head[0]), float(head[1]), float(head[2]),
                                                    len(icons), int(head[4]), int(head[5]), head[6]))
        out.append("!icn col row  #")
        out.extend(" %3d %3d %3d %3d" % icon for icon in icons)
    return lines[:start] + out + lines[end:]


def main(argv):
    check_only = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    status = 0
    for name, drawing in sorted(DRAWINGS.items()):
        path = os.path.join(folder, name + ".prj")
        with open(path, newline="") as f:
            text = f.read()
        lines = text.split("\n")
        try:
            rec = records(lines)
            levels = []
            for n, plan in enumerate(drawing["levels"], 1):
                lev = Level(rec["rows"], rec["cols"], plan, drawing["legend"], f"{name} level {n}")
                lev.fill_zones(levels[-1] if levels else None)
                lev.number_ducts()
                levels.append(lev)
            check(name, levels, rec)
            new = "\n".join(level_section(lines, levels))
        except Fault as e:
            print(f"make-example-sketches: {e}", file=sys.stderr)
            status = 1
            continue
        if new == text:
            continue
        if check_only:
            print(f"make-example-sketches: {path}: its drawing is not the one drawn here", file=sys.stderr)
            status = 1
            continue
        with open(path, "w", newline="") as f:
            f.write(new)
        print(f"make-example-sketches: drew {path}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
