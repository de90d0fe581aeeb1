# keep_case: shared helpers of the scripts that check a run's results are kept all or none
# (imported, not a test itself): the engine or cfd-run, linked with the fault hook
# tools/cfd-io-fault.c, run without any hook of the caller's environment, and the files of
# a folder told by identity (bytes and file number).
import os
import stat
import subprocess

# Every variable the fault hook reads: a run gets only the ones its case names.
HOOKS = ('NV_FAULT_OPEN', 'NV_FAULT_CLOSE', 'NV_FAULT_WRITE', 'NV_FAULT_RENAME', 'NV_FAULT_UNLINK', 'NV_FAULT_READ',
         'NV_HOOK_CLOSE', 'NV_HOOK_RUN', 'NV_RENAME_SIGNAL', 'NV_RENAME_HOOK', 'NV_STEP_SIGNAL', 'NV_READ_HOLD')
# What a run must not leave: work files, earlier results moved aside, the commit record.
LEFT = ('.tmp', '.old', '.keep')


def run(cmd, env=None):
    """cmd run with the hooks in env alone: (status, stdout, stderr); status 'timeout' (and
    nothing said) for a run that does not end in two minutes."""
    e = {k: v for k, v in os.environ.items() if k not in HOOKS}
    e.update(env or {})
    try:
        p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           universal_newlines=True, env=e, timeout=120)
    except subprocess.TimeoutExpired:
        return 'timeout', '', ''
    return p.returncode, p.stdout, p.stderr


def regular(f):
    return os.path.lexists(f) and stat.S_ISREG(os.lstat(f).st_mode)


def ident(f):
    """The file's bytes and file number; None where no regular file has the name."""
    return (open(f, 'rb').read(), os.lstat(f).st_ino) if regular(f) else None


def identity(names):
    return {f: ident(f) for f in names}


def left(but=()):
    """The names in this folder a run must not leave, other than those beginning with one of but."""
    return sorted(f for f in os.listdir('.') if f.endswith(LEFT) and not f.startswith(tuple(but)))
