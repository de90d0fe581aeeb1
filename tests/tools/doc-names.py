#!/usr/bin/env python3
"""doc-names: every file, program, option and name that README.md and the guides in docs/
show must exist in the tree, so that the guides cannot drift from it.

    doc-names.py [ROOT]

Checks, in README.md and docs/{engine,editor,cfd,formats,decisions}.md:
  - links and images: the file exists, and a "#section" names a heading of that page;
  - paths into the tree's folders (scripts/..., examples/..., tests/..., ...): they exist (a
    word in capitals such as NAME or CASE stands for any name);
  - build outputs (build/native/..., build/win/...): a program the build makes;
  - the engine's options on its command lines and in its option table, cfd-run's options,
    sim-view's key=value arguments: the program takes them;
  - every single word in backticks (run control keys such as `sim_af`, the CFD input's
    keywords, function and table names): the sources use it;
  - every menu path ("View > Icon Coloring > Color Zones"): each step is an item of the
    editor's main menu (source/base/editor-menu.def) under the step before it.
Prints each name that is not there with its page and line; exit status 1 when any."""
import glob
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
PAGES = ['README.md'] + ['docs/%s.md' % p for p in ('engine', 'editor', 'cfd', 'formats', 'inputs', 'troubleshooting', 'decisions')]
FOLDERS = ('scripts', 'examples', 'tests', 'bench', 'docs', 'source', 'common-src', 'norvel-x-src',
           'nx-cvode-src', 'cmake')
CODE_DIRS = ('common-src', 'norvel-x-src', 'nx-cvode-src', 'source', 'tests', 'scripts', 'cmake', 'bench')
# Names in backticks that are not the code's: placeholders, file names made at run time,
# words of the file formats and texts of other programs.
NOT_CODE = {'norvel-x', 'cfd-run', 'sqlite3', 'chmcmd', 'chmls', 'python3'}

failures = []


def fail(page, line, text):
    failures.append('%s:%d: %s' % (page, line, text))


def read(rel):
    with open(os.path.join(ROOT, rel), encoding='utf-8', errors='replace') as f:
        return f.read()


_code_words = None


def code_words():
    global _code_words
    if _code_words is None:
        words = set()
        for d in CODE_DIRS:
            for dirpath, _, files in os.walk(os.path.join(ROOT, d)):
                for name in files:
                    if name.endswith(('.cpp', '.h', '.def', '.py', '.sh', '.txt', '.cmake', '.rc', '.scn', '.c')):
                        with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                            words.update(re.findall(r'[A-Za-z_][A-Za-z0-9_]*', f.read()))
                    words.add(name)
        for f in glob.glob(os.path.join(ROOT, 'examples', '*')):
            with open(f, encoding='utf-8', errors='replace') as fh:
                words.update(re.findall(r'[A-Za-z_][A-Za-z0-9_]*', fh.read()))
        _code_words = words
    return _code_words


def slugs(rel):
    """The anchors of a Markdown page's headings, as the renderers make them."""
    out = set()
    fence = False
    for line in read(rel).split('\n'):
        if line.startswith('```'):
            fence = not fence
        m = re.match(r'^#{1,6}\s+(.*)$', line) if not fence else None
        if m:
            t = re.sub(r'[`*]', '', m.group(1)).strip().lower()
            out.add(re.sub(r'[\s]+', '-', re.sub(r'[^\w\s-]', '', t)).strip('-'))
            out.add(re.sub(r'[-\s]+', '-', re.sub(r'[^\w\s-]', '', t)).strip('-'))
    return out


def path_exists(p):
    p = p.rstrip('.,;:)')
    if re.search(r'\b[A-Z]{3,}\b', p) or '*' in p or '..' in os.path.basename(p):
        pat = re.sub(r'\b[A-Z]{3,}\b', '*', p).replace('..', '*')
        return bool(glob.glob(os.path.join(ROOT, pat)))
    # A program of bench/ or tests/ is named after its source.
    return any(os.path.exists(os.path.join(ROOT, p + ext)) for ext in ('', '.cpp'))


def build_outputs():
    names = set()
    for cm in ['CMakeLists.txt', 'tests/CMakeLists.txt', 'cmake/NorvelEditor.cmake']:
        text = read(cm)
        names.update(re.findall(r'add_executable\(\s*([\w.-]+)', text))
        names.update(re.findall(r'OUTPUT_NAME\s+([\w.-]+)', text))
    names.update(['norvel-x', 'NORVELX3', 'NorvelHelp.chm'])
    return names


def menu_tree():
    """The editor's main menu as nested {label: submenu or None}, labels as the guides write
    them (no "&", no accelerator after the tab, no "...")."""
    root, stack = {}, []
    here = root
    text = read('source/base/editor-menu.def')
    text = text[text.index('#if defined(MENU_POPUP) && !defined(MENU_DISABLED)'):]
    text = text[:text.index('#endif')]
    for m in re.finditer(r'MENU_(POPUP|ITEM|END)\((?:\s*\d+\s*,)?\s*(?:"((?:[^"\\]|\\.)*)")?', text):
        kind, label = m.group(1), m.group(2)
        if kind == 'END':
            here = stack.pop()
            continue
        label = label.replace('&&', '\0').replace('&', '').replace('\0', '&').split('\\t')[0]
        label = re.sub(r'\.\.\.$', '', label).strip()
        if kind == 'POPUP':
            here[label] = {}
            stack.append(here)
            here = here[label]
        else:
            here[label] = None
    return root


MENU_PATH = None


def menu_paths(page, text, menu):
    """Each menu path "Top > Item > ..." in the page's prose (a line break may stand for a
    blank): every step must be an item of the menu before it. The words after the last step
    are prose: its item is the longest label they begin with."""
    global MENU_PATH
    if MENU_PATH is None:
        tops = sorted(menu, key=len, reverse=True)
        MENU_PATH = re.compile(r'\b(%s) >\s' % '|'.join(map(re.escape, tops)))
    # Blanks over the fenced blocks keep the line numbers.
    prose = re.sub(r'```.*?```', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    for m in MENU_PATH.finditer(prose):
        node, path, at = menu[m.group(1)], [m.group(1)], m.end()
        while True:
            words = re.sub(r'\s+', ' ', prose[at:at + 200])
            labels = sorted((l for l in node if words.startswith(l)), key=len, reverse=True)
            if not labels:
                fail(page, prose.count('\n', 0, m.start()) + 1, 'no menu item "%s" in %s' %
                     (re.split(r'[,;()]', words)[0][:40].strip(), ' > '.join(path)))
                break
            label = labels[0]
            path.append(label)
            end = re.match(r'\s+'.join(map(re.escape, label.split(' '))), prose[at:]).end()
            step = re.match(r'\s*>\s+', prose[at + end:])
            if not step or node[label] is None:
                break
            node, at = node[label], at + end + step.end()


def options(rel, pattern):
    return set(re.findall(pattern, read(rel)))


def main():
    outputs = build_outputs()
    engine_short = options('norvel-x-src/shell-env.cpp', r"OPT_\w+,\s*'(\w)'")
    engine_long = options('norvel-x-src/shell-env.cpp', r"OPT_\w+,\s*'\w',\s*\"(\w+)\"")
    cfd_opts = options('norvel-x-src/cfd-run-main.cpp', r'"(--\w+)"')
    simview = read('tests/tools/sim-view.cpp')
    menu = menu_tree()
    for page in PAGES:
        text = read(page)
        menu_paths(page, text, menu)
        here = os.path.dirname(page)
        fence = False
        for n, line in enumerate(text.split('\n'), 1):
            if line.startswith('```'):
                fence = not fence
            code_line = fence or line.startswith('    ')
            # Links and images.
            for m in re.finditer(r'!?\[[^\]]*\]\(([^)\s]+)\)', line):
                target = m.group(1)
                if re.match(r'^[a-z]+:', target):
                    continue
                path, _, frag = target.partition('#')
                rel = os.path.normpath(os.path.join(here, path)) if path else page
                if not os.path.exists(os.path.join(ROOT, rel)):
                    fail(page, n, 'link to a missing file: ' + target)
                elif frag and rel.endswith('.md') and frag not in slugs(rel):
                    fail(page, n, 'link to a missing section: ' + target)
            # Paths into the tree (in code or backticks: "source/sink" in prose is a word).
            spans = [line] if code_line else re.findall(r'`([^`]+)`', line)
            for m in (m for span in spans for m in re.finditer(
                    r'(?<![\w/.-])((?:%s)/[\w./*-]*[\w*/])' % '|'.join(map(re.escape, FOLDERS)), span)):
                if not path_exists(m.group(1)):
                    fail(page, n, 'no such file or folder: ' + m.group(1))
            # Build outputs.
            for m in re.finditer(r'\bbuild/(?:native|win)/(?:tests/)?([\w.-]+)', line):
                name = m.group(1)
                if name not in outputs and re.sub(r'\.exe$', '', name) not in outputs:
                    fail(page, n, 'the build makes no ' + m.group(0))
            # The engine's command lines and option table.
            if code_line and re.search(r'(^|\s|/)norvel-x\s', line):
                cmd = line.strip().split('  ')[0] if not fence else line
                for m in re.finditer(r'(?<![\w-])(--?)([A-Za-z]\w*)', cmd.strip()):
                    ok = (m.group(2) in engine_long) if m.group(1) == '--' else (m.group(2) in engine_short)
                    if not ok:
                        fail(page, n, 'the engine has no option ' + m.group(0))
            if page == 'docs/engine.md' and line.startswith('| `-'):
                for m in re.finditer(r'`(--?)(\w+)', line.split('|')[1]):
                    ok = (m.group(2) in engine_long) if m.group(1) == '--' else (m.group(2) in engine_short)
                    if not ok:
                        fail(page, n, 'the engine has no option ' + m.group(1) + m.group(2))
            for m in re.finditer(r'(?<![\w-])(--[a-z]\w*)', line):
                if 'cfd-run' in line or page == 'docs/cfd.md':
                    if m.group(1) not in cfd_opts and m.group(1)[2:] not in engine_long:
                        fail(page, n, 'cfd-run has no option ' + m.group(1))
            if 'sim-view' in line:
                for m in re.finditer(r'\b([a-z]+)=', line):
                    if '"%s=' % m.group(1) not in simview and "'%s='" % m.group(1) not in simview \
                            and '%s=' % m.group(1) not in simview:
                        fail(page, n, 'sim-view takes no ' + m.group(0))
            # Single words in backticks.
            if not code_line:
                for m in re.finditer(r'`([A-Za-z_][A-Za-z0-9_]*)`', line):
                    w = m.group(1)
                    if len(w) >= 3 and w not in NOT_CODE and w not in code_words():
                        fail(page, n, 'no source uses `%s`' % w)
    for f in failures:
        print('doc-names: ' + f)
    print('doc-names: %d pages checked, %d names missing' % (len(PAGES), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
