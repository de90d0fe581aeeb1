#!/usr/bin/env python3
"""help-ids: every help topic the editor can pass to its help port, read from the editor's
sources (source/). Prints one "topic<TAB>where" line per topic, sorted, or, with --check,
only the call sites it cannot resolve (exit 1 when there are any).

The editor opens the help file in two ways: EditorHelpContext(window, topic) and the
property sheet frame (a page row's help field). A topic comes from
  - a HELP_... constant (every one in source/ counts: they exist for nothing else),
  - a number written at the call,
  - the help field of one of the editor's tables (airflow and source/sink element forms,
    duct element pages, sheet page rows, schedule and filter page parameters),
  - the main window's help key (205) in main-wnd-win32.cpp.
A call whose topic argument is none of these is reported, so that a new kind of table is
added here rather than passed over."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
SRC = os.path.join(ROOT, 'source')

# The ways a call may name its topic through a table this script reads below.
TABLE_ARGS = {'P.help', 'f->help', 'p->help', 'row->help', 'k->help',
              'CseForms[CSE_KIND_SUP].help', 'CseForms[s->ctx.elem->kind].help'}


def sources():
    for d, subs, names in sorted(os.walk(SRC)):
        subs.sort()
        for name in sorted(names):
            if name.endswith(('.cpp', '.h')):
                with open(os.path.join(d, name), encoding='utf-8', errors='replace') as f:
                    yield name, f.read()


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    return re.sub(r'//[^\n]*', ' ', text)


def collect():
    topics = {}       # topic -> set of places
    consts = {}
    unresolved = []
    files = [(n, strip_comments(t)) for n, t in sources()]

    def add(topic, where):
        topics.setdefault(int(topic), set()).add(where)

    for name, text in files:
        for m in re.finditer(r'\b(HELP_\w+)\s*=\s*(\d+)', text):
            consts[m.group(1)] = int(m.group(2))
            add(m.group(2), name)

    def value(arg, name):
        arg = arg.strip()
        if re.fullmatch(r'\d+', arg):
            return int(arg)
        if arg in consts:
            return consts[arg]
        return None

    for name, text in files:
        # Calls of the help port.
        for m in re.finditer(r'EditorHelpContext\s*\(\s*\w+\s*,\s*([^;]*?)\)\s*;', text):
            arg = m.group(1).strip()
            v = value(arg, name)
            if v is not None:
                add(v, name)
            elif arg not in TABLE_ARGS and not (name == 'main-wnd-win32.cpp' and arg == 'topic'):
                unresolved.append('%s: EditorHelpContext(..., %s)' % (name, arg))
        # The main window's own help key.
        for m in re.finditer(r'WM_HELP\s*:\s*htmlHelp\s*\(\s*\w+\s*,[^,]*,\s*(\d+)\s*\)', text):
            add(m.group(1), name)
        # Airflow element forms: FORM(dialog, help, icons, rows).
        for m in re.finditer(r'\bFORM\(\s*\w+\s*,\s*(\w+)\s*,', text):
            v = value(m.group(1), name)
            if v is not None:
                add(v, name)
        # Duct element pages: KIND(kind, page, title, tag, help, size).
        for m in re.finditer(r'\bKIND\(\s*\w+\s*,\s*\w+\s*,\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*(\w+)\s*,', text):
            v = value(m.group(1), name)
            if v is not None:
                add(v, name)
        # Source/sink element forms: {dialog, "caption", help, ...}.
        if re.search(r'CseFormRule\s+CseForms\b', text):
            body = text[text.index('CseForms['):]
            for m in re.finditer(r'\{\s*\w+\s*,\s*"[^"]*"\s*,\s*(\w+)\s*,\s*"', body):
                v = value(m.group(1), name)
                if v is not None:
                    add(v, name)
        # Sheet page rows: {template, "title", proc, record, params, help}.
        for m in re.finditer(r'SheetPage\s+\w+\s*\[\s*\]\s*=\s*\{(.*?)\};', text, flags=re.S):
            for row in re.finditer(r'\{([^{}]*"[^"]*"[^{}]*)\}', m.group(1)):
                arg = row.group(1).split(',')[-1].strip()
                v = value(arg, name)
                if v is not None:
                    add(v, name)
                elif arg != 'k->help':
                    unresolved.append('%s: sheet page row help %s' % (name, arg))
        # Schedule and filter page parameters: {template, help, ...}.
        for m in re.finditer(r'(?:SchedulePageParams|FilterPageParams)\s+\w+\s*=\s*\{\s*\w+\s*,\s*(\w+)', text):
            v = value(m.group(1), name)
            if v is not None:
                add(v, name)
            else:
                unresolved.append('%s: page parameters help %s' % (name, m.group(1)))
    # A sheet page row of help 0 answers the help key in its own procedure.
    topics.pop(0, None)
    return topics, unresolved


def main():
    topics, unresolved = collect()
    if '--check' in sys.argv:
        for u in unresolved:
            print('help-ids: cannot tell the topic of ' + u)
        return 1 if unresolved else 0
    for t in sorted(topics):
        print('%d\t%s' % (t, ' '.join(sorted(topics[t]))))
    for u in unresolved:
        print('help-ids: cannot tell the topic of ' + u, file=sys.stderr)
    return 1 if unresolved else 0


if __name__ == '__main__':
    sys.exit(main())
