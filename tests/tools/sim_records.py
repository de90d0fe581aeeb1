"""sim_records: a SIM results file read from its bytes for the test tools (the layout that
scripts/sim-dump.sh prints), and the few project records the tools derive results from,
read from the project file's text. Neither uses any of the editor's or the engine's code.

SIM file: 4-byte little-endian words. Header words 3 (contaminants), 11..13 (path flows,
node states, node concentrations saved), 14 (nodes, the ambient included), 15 (contaminant
nodes), 16 (paths); from byte 68 the index tables: node types then node numbers, the
contaminant nodes' two tables, path types then path numbers; then the records, each day's
steps followed by its summary; a trailer of 16 words and h + 1 bins (h its first word)."""
import re
import struct
import sys


class SimFile:
    def __init__(self, path):
        data = open(path, 'rb').read()
        if len(data) % 4 or len(data) < 68:
            sys.exit('%s: not a SIM file' % path)
        words = len(data) // 4
        self.I = struct.unpack('<%di' % words, data)
        self.F = struct.unpack('<%df' % words, data)
        I = self.I
        self.nctm, pf, zf, zc = I[3], I[11], I[12], I[13]
        self.nodes, ncc, self.npaths = I[14], I[15], I[16]
        N, L, n = self.nodes, self.npaths, self.nctm
        self.pf, self.zf, self.zc = pf, zf, zc
        at = 17
        self.nodeIndex = {}     # (type, number) -> SIM node index
        for i in range(N):
            self.nodeIndex[(I[at + i], I[at + N + i])] = i + 1
        at += 2 * N + 2 * ncc
        self.pathIndex = {}     # (type, number) -> SIM path index
        for i in range(L):
            self.pathIndex[(I[at + i], I[at + L + i])] = i + 1
        first = at + 2 * L
        size = 6 + n + (4 * L if pf else 0) + (4 * (N - 1) if zf else 0) + ((1 + n) * (N - 1) if zc else 0)
        count = None
        k = 0
        while first + k * size + 17 <= words:
            if first + k * size + 17 + I[first + k * size] == words:
                count = k
                break
            k += 1
        if count is None:
            sys.exit('%s: no trailer: cut off or not a SIM file' % path)
        # Records: (day, time, summary, word offset).
        self.records = []
        for r in range(count):
            w = first + r * size
            day = I[w] % 65536
            summary = r == count - 1 or I[w + size] % 65536 != day
            self.records.append((day, I[w + 1], summary, w))
        self.size = size

    def step(self, day, time):
        """The first step record (not a day summary) of day at time (s), or None."""
        for d, t, summary, w in self.records:
            if d == day and t == time and not summary:
                return w
        return None

    def paths(self, w):
        """{SIM path index: (dP, F0, F1)} of the record at word w."""
        out = {}
        if not self.pf:
            return out
        at = w + 6 + self.nctm
        for _ in range(self.npaths):
            out[self.I[at]] = (self.F[at + 1], self.F[at + 2], self.F[at + 3])
            at += 4
        return out

    def ambientConc(self, w):
        return [self.F[w + 6 + k] for k in range(self.nctm)]

    def nodeConc(self, w):
        """{SIM node index: [mass fractions]} of the record at word w."""
        out = {}
        if not self.zc:
            return out
        at = w + 6 + self.nctm + (4 * self.npaths if self.pf else 0) + (4 * (self.nodes - 1) if self.zf else 0)
        for _ in range(self.nodes - 1):
            out[self.I[at]] = [self.F[at + 1 + k] for k in range(self.nctm)]
            at += 1 + self.nctm
        return out

    def runMaxima(self):
        """The largest pressure difference and flow of the day summaries (|dP| and |F|
        columns), at least 1 Pa and 0.001 kg/s: the scale of the result lines."""
        dp, fl = 1.0, 0.001
        for d, t, summary, w in self.records:
            if summary:
                for v in self.paths(w).values():
                    dp = max(dp, v[0])
                    fl = max(fl, v[1])
        return dp, fl


def prj_sections(path):
    """The project file's lines (latin-1, line ends dropped) and a function giving the
    rows of a titled section as lists of words (comment lines left out); a section missing
    or without its end ends the program."""
    lines = open(path, encoding='latin-1').read().splitlines()

    def section(title):
        at = next((i for i, l in enumerate(lines) if re.match(r'\s*-?\d+\s*!\s*' + re.escape(title), l)), None)
        if at is None:
            sys.exit('%s: no section "%s"' % (path, title))
        out = []
        for l in lines[at + 1:]:
            if l.strip() == '-999':
                return out
            if not l.lstrip().startswith('!'):
                out.append(l.split())
        sys.exit('%s: section "%s" has no end' % (path, title))

    return lines, section
