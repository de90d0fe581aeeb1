#!/usr/bin/env python3
"""doc-commands: every command block of README.md and the guides runs as it is written.

    doc-commands.py ROOT BUILD-DIR [PAGE...]

A guide's command blocks are its fenced blocks marked "sh"; every other fenced block must say
what it is ("text", "sql", ...), so that no command can hide in an unmarked one. The line
right before a command block may say why it is not run here:

    <!-- doc-test: skip the Windows build under Wine -->

Each page is played as a reader pastes it: its command blocks one after another, in one
bash session (so a "cd" holds for the blocks after it, as it does for the reader), starting
in the top folder of a scratch copy of the checkout ROOT whose build/native is BUILD-DIR
(the native build that the README's first command makes). A command that fails ends the
page: its page and block line are printed with the output. The skipped blocks are listed.
Exit status 1 when a block failed or a block is unmarked."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAGES = ['README.md'] + ['docs/%s.md' % p for p in
                         ('engine', 'editor', 'cfd', 'formats', 'inputs', 'troubleshooting', 'decisions')]
FENCE = re.compile(r'^(```+)\s*([\w+-]*)\s*$')
SKIP = re.compile(r'^<!--\s*doc-test:\s*skip\s+(.+?)\s*-->\s*$')
PAGE_SECONDS = 600


def blocks(path):
    """[(line, kind, text, skip reason or None)] of the page's fenced blocks."""
    out = []
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start, kind = i + 1, m.group(2)
        skip = SKIP.match(lines[i - 1]) if i > 0 else None
        body = []
        i += 1
        while i < len(lines) and lines[i].rstrip() != m.group(1):
            body.append(lines[i])
            i += 1
        out.append((start, kind, '\n'.join(body) + '\n', skip.group(1) if skip else None))
        i += 1
    return out


def scratch_copy(root, build, dest):
    """The checkout's files (not build/ nor .git) with build/native pointing at BUILD-DIR."""
    def ignore(folder, names):
        if os.path.abspath(folder) == os.path.abspath(root):
            return [n for n in names if n in ('build', '.git')]
        return []
    shutil.copytree(root, dest, ignore=ignore, symlinks=True)
    os.makedirs(os.path.join(dest, 'build'))
    os.symlink(os.path.abspath(build), os.path.join(dest, 'build', 'native'))


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    root, build = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    pages = argv[3:] or PAGES
    failures = 0
    work = tempfile.mkdtemp(prefix='norvel-doc-commands.')
    try:
        for page in pages:
            path = os.path.join(root, page)
            if not os.path.exists(path):
                continue
            # A failing command ends the page; a pipe is judged by its last command, as in the
            # reader's own shell (a "| head" that stops reading early is no failure).
            script, ran, skipped = ['set -e'], 0, []
            for line, kind, text, skip in blocks(path):
                if kind == '':
                    print('%s:%d: a fenced block without its kind ("sh" for commands, "text", ...)' % (page, line))
                    failures += 1
                elif kind != 'sh':
                    continue
                elif skip:
                    skipped.append('%s:%d (%s)' % (page, line, skip))
                else:
                    script.append("printf '%%s\\n' '=== %s:%d'" % (page, line))
                    script.append(text)
                    ran += 1
            for s in skipped:
                print('not run: ' + s)
            if ran == 0:
                continue
            copy = os.path.join(work, page.replace('/', '_'))
            scratch_copy(root, build, copy)
            env = dict(os.environ, HOME=os.path.join(work, 'home'))
            os.makedirs(env['HOME'], exist_ok=True)
            try:
                p = subprocess.run(['bash', '-c', '\n'.join(script)], cwd=copy, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=PAGE_SECONDS)
                status, out = p.returncode, p.stdout.decode('utf-8', 'replace')
            except subprocess.TimeoutExpired as e:
                status, out = 'timeout', (e.stdout or b'').decode('utf-8', 'replace')
            last = [l for l in out.split('\n') if l.startswith('=== ')]
            if status != 0:
                failures += 1
                print('FAIL %s: block %s ended with status %s; its output:' % (page, last[-1][4:] if last else '?', status))
                tail = out.split('=== ' + last[-1][4:])[-1] if last else out
                print('\n'.join(tail.strip().split('\n')[-40:]))
            else:
                print('ok %s: %d command blocks' % (page, ran))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
