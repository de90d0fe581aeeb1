#!/usr/bin/env python3
"""layer-check: every quoted include of the source folders must run down the floors listed in
docs/ARCHITECTURE.md (section "Floors"), or stay on its own floor.

  scripts/layer-check.py [--root DIR] [--report] [--stats]

The map holds one table per group of folders, each after a line "Floors of `folder/` ...",
bottom floor first; a row is "| N name | `unit` `pattern*` ... | what it owns |". A unit is a
file name without its extension (a .cpp with its own .h is one unit); the row naming a unit
exactly wins, else the row with the longest pattern that matches it. A folder's subfolders
belong to its group (the include path of a group is flat: a header is found by its name); a
file in a subfolder named like a floor of its group must be placed on that floor. The first table is the core, below every
other group; two other groups never include each other. A "Floors of" line that says "circles
of at most N units" limits the largest set of that group's units that include each other in a
circle. A line "- `folder/file` includes `header`" of the section is an exception: that one
include may run up until it is cut (and must go from the map once it is).

Fails (status 1) on an include that runs up a floor, naming the file and line, on a file no
row places, on a circle above its group's limit and on an exception that no longer runs up.
--report lists the same and passes; --stats adds the figures: includes running up, and the
largest circle of each group.
"""
import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def read_map(path):
    """([(folders, [(floor number, floor name, [patterns])], circle limit or None)] in the order
    of the document, {(file, header): line of the map} of the exceptions)."""
    groups, exceptions = [], {}
    in_floors = False
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            if line.startswith('## '):
                in_floors = line.strip() == '## Floors'
                continue
            if not in_floors:
                continue
            if line.startswith('Floors of '):
                folders = [s.rstrip('/') for s in re.findall(r'`([^`]+/)`', line)]
                limit = re.search(r'circles of at most (\d+) units', line)
                groups.append((folders, [], int(limit.group(1)) if limit else None))
                continue
            e = re.match(r'-\s+`([^`]+)`\s+includes\s+`([^`]+)`', line)
            if e:
                exceptions[(e.group(1), e.group(2))] = lineno
                continue
            m = re.match(r'\|\s*(\d+)\s+([^|]*?)\s*\|([^|]*)\|', line)
            if m and groups:
                pats = re.findall(r'`([^`]+)`', m.group(3))
                groups[-1][1].append((int(m.group(1)), m.group(2), pats))
    return groups, exceptions


def unit_of(name):
    return name.rsplit('.', 1)[0]


def place(unit, floors):
    """(floor number, floor name) of a unit: the row naming it exactly, else the row with the
    longest pattern that matches it (`chart-*-win32` before `*-win32` before `*`)."""
    for num, name, pats in floors:
        if unit in pats:
            return num, name
    best, found = -1, None
    for num, name, pats in floors:
        for p in pats:
            if len(p) > best and fnmatch.fnmatchcase(unit, p):
                best, found = len(p), (num, name)
    return found


def sources(root, folder):
    """The source files of a folder and its subfolders: [(path from root, subfolder or '', name)]."""
    out = []
    base = os.path.join(root, folder)
    for d, subs, names in os.walk(base):
        subs.sort()
        rel = os.path.relpath(d, base)
        sub = '' if rel == '.' else rel.split(os.sep)[0]
        for name in sorted(names):
            if name.endswith(('.h', '.cpp', '.def')):
                out.append((os.path.relpath(os.path.join(d, name), root).replace(os.sep, '/'), sub, name))
    return out


def largest_circle(edges):
    """The largest strongly connected set of the graph {unit: set(unit)} (Tarjan, iterative)."""
    index, low, on, stack, best = {}, {}, set(), [], []
    counter = 0
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on.add(root)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                scc = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    scc.append(w)
                    if w == v:
                        break
                if len(scc) > len(best):
                    best = sorted(scc)
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    ap.add_argument('--report', action='store_true', help='list what runs up, but pass')
    ap.add_argument('--stats', action='store_true', help='also print the figures')
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    doc = os.path.join(root, 'docs', 'ARCHITECTURE.md')
    groups, exceptions = read_map(doc)
    excused = set()
    if not groups:
        print(f'layer-check: no "## Floors" tables in {doc}')
        return 1

    # Every file of the mapped folders by name (the include path of a group is flat).
    where, files = {}, []
    for gi, (folders, _, _) in enumerate(groups):
        for folder in folders:
            if not os.path.isdir(os.path.join(root, folder)):
                continue
            for rel, sub, name in sources(root, folder):
                where.setdefault((gi, name), rel)
                files.append((gi, folder, rel, sub, name))
    owner = {}
    for gi, name in where:
        owner.setdefault(name, (gi, where[(gi, name)]))

    problems, up = [], 0
    edges = [dict() for _ in groups]
    for gi, (folders, _, _) in enumerate(groups):
        for folder in folders:
            if not os.path.isdir(os.path.join(root, folder)):
                problems.append(f'{folder}/: folder of the map not found')
    for gi, folder, rel, sub, name in files:
        floors = groups[gi][1]
        if not name.endswith(('.h', '.cpp')):
            continue
        unit = unit_of(name)
        mine = place(unit, floors)
        if mine is None:
            problems.append(f'{rel}:1: not placed on any floor of the map')
            continue
        named = [(num, fname) for num, fname, _ in floors if fname == sub]
        if named and named[0] != mine:
            problems.append(f'{rel}:1: lies in {folder}/{sub}/ but the map places it on floor {mine[0]} {mine[1]}')
        edges[gi].setdefault(unit, set())
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = os.path.basename(m.group(1))
                if (gi, target) in where:
                    tgi = gi
                elif target in owner:
                    tgi = owner[target][0]
                else:
                    continue  # not a file of the mapped folders
                tunit = unit_of(target)
                if tgi != gi:
                    if tgi != 0 or gi == 0:
                        tfolder = '+'.join(groups[tgi][0])
                        problems.append(f'{rel}:{lineno}: includes "{target}" of {tfolder}/, '
                                        f'which lies beside or above {folder}/')
                        up += 1
                    continue
                if tunit != unit:
                    edges[gi][unit].add(tunit)
                theirs = place(tunit, floors)
                if theirs is None:
                    continue  # reported as not placed
                if theirs[0] > mine[0] and (rel, target) in exceptions:
                    excused.add((rel, target))
                    up += 1
                elif theirs[0] > mine[0]:
                    problems.append(f'{rel}:{lineno}: includes "{target}" (floor {theirs[0]} '
                                    f'{theirs[1]}) from floor {mine[0]} {mine[1]}: runs up')
                    up += 1

    for (rel, target), lineno in sorted(exceptions.items(), key=lambda e: e[1]):
        if (rel, target) not in excused:
            problems.append(f'docs/ARCHITECTURE.md:{lineno}: the exception {rel} includes "{target}" '
                            f'no longer runs up: remove it from the map')
    figures = []
    for gi, (folders, _, limit) in enumerate(groups):
        circle = largest_circle(edges[gi])
        size = len(circle) if len(circle) > 1 else 0
        shown = ' '.join(circle) if size else 'none'
        figures.append(f'layer-check: largest circle in {"+".join(folders)}: {size} units: {shown}')
        if limit is not None and size > limit:
            problems.append(f'{"+".join(folders)}/: a circle of {size} units, more than {limit}: {shown}')

    for p in problems:
        print(p)
    if args.stats:
        print(f'layer-check: {up} includes running up ({len(excused)} of them listed as exceptions)')
        for f in figures:
            print(f)
    if problems and not args.report:
        print(f'layer-check: FAILED ({len(problems)} problems; the floors are in docs/ARCHITECTURE.md)')
        return 1
    print(f'layer-check: {"passed" if not problems else "report only"}: {len(problems)} problems')
    return 0


if __name__ == '__main__':
    sys.exit(main())
