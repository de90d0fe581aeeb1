#!/usr/bin/env python3
"""make-help: the editor's help file "NorvelHelp.chm" from the guides in docs/.

    make-help.py OUT-FOLDER [--no-compile]

Each guide page is cut at its "## " headings into one HTML page per section (the part before
the first section is the page's own), converted from Markdown with Debian's python3-markdown,
and compiled with chmcmd (Debian's fp-utils; see compile_rooted) into OUT-FOLDER/NorvelHelp.chm with:
  - the contents: each guide with its sections, in the order of PAGES;
  - the index: every section and subsection title;
  - the context map: a line "<!-- help: 205 1013 -->" right before a "## " heading (or the
    page's "# " title) gives those help topics that section's page; the editor opens the file
    at a topic through HTML Help (HH_HELP_CONTEXT).
The project files (NorvelHelp.hhp, alias.h, map.h, .hhc, .hhk) and the pages stay in
OUT-FOLDER/help-src. --no-compile stops before chmcmd. A help topic given to two sections,
a link to a guide section that does not exist or a missing image is an error (exit 1)."""
import html
import os
import re
import shutil
import subprocess
import sys

try:
    import markdown
except ImportError:   # Debian's module lives with Debian's interpreter
    if os.path.exists('/usr/bin/python3') and os.path.realpath(sys.executable) != os.path.realpath('/usr/bin/python3'):
        os.execv('/usr/bin/python3', ['/usr/bin/python3'] + sys.argv)
    sys.exit('make-help: python3-markdown is not installed (scripts/deps.sh installs it)')

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
DOCS = os.path.join(ROOT, 'docs')
# The guides in the help file's order: the editor's own first (its start page).
PAGES = ['editor', 'engine', 'inputs', 'troubleshooting', 'cfd', 'formats', 'decisions']
CHM = 'NorvelHelp.chm'
HELP_MARK = re.compile(r'^<!--\s*help:\s*([\d\s]+?)\s*-->\s*$')

STYLE = """body { font-family: Verdana, Arial, sans-serif; font-size: 10pt; margin: 12px; }
code, pre { font-family: "Courier New", monospace; }
pre { background: #f4f4f4; padding: 6px; }
table { border-collapse: collapse; } td, th { border: 1px solid #bbb; padding: 2px 6px; vertical-align: top; }
img { max-width: 100%; }
"""

errors = []


def slug(text):
    """The anchor python-markdown's toc extension gives a heading (its default slugify)."""
    return markdown.extensions.toc.slugify(text, '-')


def split_page(name, text):
    """[(title, markdown, topics, subtitles)] for the page's own part and each section."""
    parts = []
    lines = text.split('\n')
    cur, topics, fence = [], [], False
    title = name

    def flush():
        if cur or parts == []:
            parts.append([title, '\n'.join(cur), list(topics)])
    pending = []
    for line in lines:
        if line.startswith('```'):
            fence = not fence
        m = HELP_MARK.match(line) if not fence else None
        if m:
            pending = [int(t) for t in m.group(1).split()]
            continue
        if not fence and line.startswith('# ') and not parts and not cur:
            title = line[2:].strip()
            topics.extend(pending)
            pending = []
        elif not fence and line.startswith('## '):
            flush()
            cur, topics = [], pending
            pending = []
            title = line[3:].strip()
        elif pending and line.strip():
            errors.append('%s.md: a help mark must stand right before a "# " or "## " heading' % name)
            pending = []
        cur.append(line)
    flush()
    return parts


def build(out, compile_chm):
    src = os.path.join(out, 'help-src')
    if os.path.isdir(src):
        shutil.rmtree(src)
    os.makedirs(src)
    pages = []          # (file, title, html body, topics, level, anchors)
    anchors = {}        # (guide, anchor) -> file
    for name in PAGES:
        with open(os.path.join(DOCS, name + '.md'), encoding='utf-8') as f:
            text = f.read()
        for i, (title, md, topics) in enumerate(split_page(name, text)):
            fname = name + '.html' if i == 0 else '%s-%s.html' % (name, slug(title))
            conv = markdown.Markdown(extensions=['tables', 'fenced_code', 'toc'])
            body = conv.convert(md)
            subs = []
            for tok in conv.toc_tokens:
                def walk(t, depth):
                    anchors[(name, t['id'])] = fname
                    if depth > 0 or i == 0:
                        subs.append((t['name'], t['id']))
                    for c in t['children']:
                        walk(c, depth + 1)
                walk(tok, 0)
            anchors[(name, '')] = anchors.get((name, ''), name + '.html')
            pages.append([fname, title, body, topics, name, subs])

    def relink(m, guide):
        target = html.unescape(m.group(1))
        if re.match(r'^[a-z]+:', target):
            return m.group(0)
        path, _, frag = target.partition('#')
        base = os.path.basename(path)
        if path == '':
            g = guide
        elif path.endswith('.md') and os.path.dirname(path) in ('', '.') and base[:-3] in PAGES:
            g = base[:-3]
        elif path.startswith('img/'):
            if not os.path.exists(os.path.join(DOCS, path)):
                errors.append('%s.md: no image docs/%s' % (guide, path))
            return 'href="%s"' % path
        else:
            # A file of the tree outside the guides: named, not linked, in the help file.
            return 'class="tree-file"'
        f = anchors.get((g, frag)) if frag else anchors.get((g, ''))
        if not f:
            errors.append('%s.md: the link %s names no section of the guides' % (guide, target))
            return m.group(0)
        return 'href="%s%s"' % (f, '#' + frag if frag else '')

    topic_file = {}
    extra = []          # the copies of a section's page for its second and further topics
    images = set()
    for p in pages:
        fname, title, body, topics, guide, subs = p
        body = re.sub(r'href="([^"]*)"', lambda m: relink(m, guide), body)
        for m in re.finditer(r'src="(img/[^"]+)"', body):
            images.add(m.group(1))
            if not os.path.exists(os.path.join(DOCS, m.group(1))):
                errors.append('%s.md: no image docs/%s' % (guide, m.group(1)))
        page = ('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\n<html><head>'
                '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">'
                '<title>%s</title><style type="text/css">%s</style></head><body>\n%s\n</body></html>\n'
                % (html.escape(title), STYLE, body))
        # chmcmd keeps one context alias per file: a section with several topics (a dialog
        # family) has its page once per further topic, under that topic's own name.
        for k, t in enumerate(topics):
            if t in topic_file:
                errors.append('help topic %d given to two sections: %s and %s' % (t, topic_file[t], fname))
            target = fname if k == 0 else 'topic-%d.html' % t
            topic_file[t] = target
            if k > 0:
                extra.append(target)
                with open(os.path.join(src, target), 'w', encoding='utf-8') as f:
                    f.write(page)
        with open(os.path.join(src, fname), 'w', encoding='utf-8') as f:
            f.write(page)
    for img in sorted(images):
        os.makedirs(os.path.join(src, os.path.dirname(img)), exist_ok=True)
        if os.path.exists(os.path.join(DOCS, img)):
            shutil.copy(os.path.join(DOCS, img), os.path.join(src, img))

    def item(name, local):
        return ('<LI> <OBJECT type="text/sitemap"><param name="Name" value="%s">'
                '<param name="Local" value="%s"></OBJECT>\n' % (html.escape(name, quote=True), local))
    head = '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML><BODY>\n'
    toc = [head, '<UL>\n']
    for name in PAGES:
        own = [p for p in pages if p[4] == name]
        toc.append(item(own[0][1], own[0][0]))
        toc.append('<UL>\n')
        for p in own[1:]:
            toc.append(item(p[1], p[0]))
        toc.append('</UL>\n')
    toc.append('</UL>\n</BODY></HTML>\n')
    index = {}
    for p in pages:
        index.setdefault(p[1], p[0])
        for sub, anchor in p[5]:
            index.setdefault(sub, '%s#%s' % (p[0], anchor))
    idx = [head, '<UL>\n'] + [item(k, index[k]) for k in sorted(index, key=str.lower)] + ['</UL>\n</BODY></HTML>\n']
    with open(os.path.join(src, 'NorvelHelp.hhc'), 'w', encoding='utf-8') as f:
        f.write(''.join(toc))
    with open(os.path.join(src, 'NorvelHelp.hhk'), 'w', encoding='utf-8') as f:
        f.write(''.join(idx))
    with open(os.path.join(src, 'alias.h'), 'w') as f:
        for t in sorted(topic_file):
            f.write('IDH_%d=%s\n' % (t, topic_file[t]))
    with open(os.path.join(src, 'map.h'), 'w') as f:
        for t in sorted(topic_file):
            f.write('#define IDH_%d %d\n' % (t, t))
    files = [p[0] for p in pages] + sorted(extra) + sorted(images)
    with open(os.path.join(src, 'NorvelHelp.hhp'), 'w') as f:
        f.write('[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=%s\nContents file=NorvelHelp.hhc\n'
                'Index file=NorvelHelp.hhk\nDefault topic=%s\nDisplay compile progress=No\n'
                'Full-text search=Yes\nLanguage=0x409 English (United States)\nTitle=Norvel Help\n\n'
                '[FILES]\n%s\n\n[ALIAS]\n#include alias.h\n\n[MAP]\n#include map.h\n'
                % (CHM, pages[0][0], '\n'.join(files)))
    if errors:
        for e in errors:
            print('make-help: ' + e, file=sys.stderr)
        return 1
    if not compile_chm:
        return 0
    chmcmd = shutil.which('chmcmd')
    if not chmcmd:
        print('make-help: chmcmd not found (Debian package fp-utils; scripts/deps.sh installs it)', file=sys.stderr)
        return 1
    r = compile_rooted(chmcmd, src)
    built = os.path.join(src, CHM)
    if r.returncode != 0 or not os.path.exists(built):
        print(r.stdout, file=sys.stderr)
        print('make-help: chmcmd failed', file=sys.stderr)
        return 1
    os.replace(built, os.path.join(out, CHM))
    return 0


def compile_rooted(chmcmd, src):
    """chmcmd with the project folder as the file system's root. chmcmd (fp-utils 3.2.2) writes
    each context topic as the project file's absolute folder joined with the page's name, and
    HTML Help opens a context topic at that name inside the help file: only a project at "/"
    gives "/editor.html", the page's own name. So chmcmd runs chrooted into the project folder,
    with its C library and the threads library its run-time loads beside it (as root; else in
    a user namespace of its own)."""
    exe = os.path.realpath(chmcmd)
    libs = re.findall(r'(/\S+)', subprocess.run(['ldd', exe], stdout=subprocess.PIPE,
                                                 universal_newlines=True).stdout)
    libc = [l for l in libs if os.path.basename(l).startswith('libc.so')]
    if libc:
        for extra in ('libpthread.so.0', 'libdl.so.2'):
            cand = os.path.join(os.path.dirname(libc[0]), extra)
            if os.path.exists(cand):
                libs.append(cand)
    staged = []
    try:
        for path in [exe] + libs:
            target = os.path.join(src, '.chmcmd' + path if path == exe else path.lstrip('/'))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(os.path.realpath(path), target)
            staged.append(target)
        inner = ['/.chmcmd' + exe, '/NorvelHelp.hhp']
        chroot = shutil.which('chroot') or '/usr/sbin/chroot'
        cmd = [chroot, src] + inner if os.geteuid() == 0 else ['unshare', '-r', chroot, src] + inner
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    finally:
        for t in staged:
            os.remove(t)
        for top in ('.chmcmd', 'lib', 'lib64', 'usr'):
            if os.path.isdir(os.path.join(src, top)):
                shutil.rmtree(os.path.join(src, top))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(args[0], exist_ok=True)
    return build(os.path.abspath(args[0]), '--no-compile' not in sys.argv)


if __name__ == '__main__':
    sys.exit(main())
