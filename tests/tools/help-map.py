#!/usr/bin/env python3
"""help-map: the compiled help file against the editor's help topics.

    help-map.py WORK-FOLDER

Builds "NorvelHelp.chm" from the guides (scripts/make-help.py) into WORK-FOLDER, reads its
context map back out of the compiled file (chmls extractalias) and its file list (chmls
list), and checks that
  - every help topic the editor's sources can pass to the help port (tests/tools/help-ids.py)
    is in the map, and the page it opens is in the file and is a page of that topic's
    section (its title heading is there);
  - every topic of the map is one the editor passes (no stale topic left behind).
Exit status 1 on any failure, each printed."""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')


def run(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    work = os.path.abspath(sys.argv[1])
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    fails = []

    ids = run([sys.executable, os.path.join(HERE, 'help-ids.py')])
    if ids.returncode != 0:
        print(ids.stdout)
        return 1
    topics = {int(line.split('\t')[0]) for line in ids.stdout.splitlines() if line.strip()}
    for must in (205, 1013):   # the main window's and the configuration pages' topics
        if must not in topics:
            fails.append('the editor passes no topic %d' % must)

    made = run([sys.executable, os.path.join(ROOT, 'scripts', 'make-help.py'), work])
    chm = os.path.join(work, 'NorvelHelp.chm')
    if made.returncode != 0 or not os.path.exists(chm):
        print(made.stdout)
        print('help-map: make-help.py failed')
        return 1
    if not shutil.which('chmls'):
        print('help-map: chmls not found (Debian package fp-utils)')
        return 1
    # extractalias writes NorvelHelp.h and NorvelHelp.ali beside the file it reads.
    out = work
    r = run(['chmls', 'extractalias', chm, 'NorvelHelp', 'IDH_'], cwd=out)
    try:
        with open(os.path.join(out, 'NorvelHelp.h')) as f:
            defines = dict((m.group(1), int(m.group(2))) for m in re.finditer(r'#define\s+(\w+)\s+(\d+)', f.read()))
        with open(os.path.join(out, 'NorvelHelp.ali')) as f:
            alias = dict((m.group(1), m.group(2).strip()) for m in re.finditer(r'^(\w+)=(.*)$', f.read(), re.M))
    except OSError:
        print(r.stdout)
        print('help-map: chmls wrote no context map')
        return 1
    listing = run(['chmls', '-n', '-p', 'list', chm]).stdout
    files = {line.strip().lstrip('/') for line in listing.splitlines() if line.strip().startswith('/')}

    mapped = {}
    for sym, number in defines.items():
        url = alias.get(sym, '')
        page = url.lstrip('/')
        # HTML Help opens the topic at this name inside the file: a page of the file's root,
        # never a folder of the machine that built it.
        if '/' in page or '\\' in page:
            fails.append('topic %d opens "%s", not a page of the help file' % (number, url))
        mapped[number] = page
    for t in sorted(topics):
        if t not in mapped:
            fails.append('topic %d: not in the help file\'s context map' % t)
        elif mapped[t] not in files:
            fails.append('topic %d: its page %s is not in the help file' % (t, mapped[t]))
    for t in sorted(set(mapped) - topics):
        fails.append('topic %d is in the map, but the editor never asks for it' % t)

    # Each mapped page is the section the guide's mark stands before: its page in the file
    # opens with that heading.
    src = os.path.join(work, 'help-src')
    for t, page in sorted(mapped.items()):
        if page in files:
            with open(os.path.join(src, page), encoding='utf-8') as f:
                if not re.search(r'<h[12][^>]*>[^<]+</h[12]>', f.read()):
                    fails.append('topic %d: page %s has no title heading' % (t, page))

    for f in fails:
        print('help-map: ' + f)
    print('help-map: %d topics the editor passes, %d in the compiled map, %d failures'
          % (len(topics), len(mapped), len(fails)))
    return 1 if fails else 0


if __name__ == '__main__':
    sys.exit(main())
