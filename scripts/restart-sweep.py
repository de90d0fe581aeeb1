#!/usr/bin/env python3
"""restart-sweep: every project of the checkout, under every integrator and airflow mode it runs
in, split at a day end, mid-day and at a random record time: the run restarted from the first
part's own record must go on as the uninterrupted run (its SIM records and control log lines
from the split on), and the same record must also be taken once afrcnvg is made 100 times
smaller; and run as a chain of three parts, each restarted from the record the one before
wrote, the second and third parts again as the uninterrupted run.

  scripts/restart-sweep.py ENGINE [PROJECT.prj ...]     (default: examples/, tests/e2e/, tests/fixtures/)

Each project runs two days from its own start (date_0 time_0; its own period when its inputs
end before), with transient contaminants (sim_mf 2) on the default, short time step and CVODE
integrators under steady and transient airflow, and as it stands. Splits: the first midnight
inside the period (the record of 24:00 of that day) and the latest moment at three quarters of
it that lies on the time step and listing step and is no midnight, and a moment drawn at random
from the record times (the multiples of both steps) inside the period that are neither (drawn
from NORVEL_SWEEP_SEED, default 1, and the project's name: the same moment on every run). The
chain: the first part to the first split (the midnight, else the random moment), the second to
the three-quarter moment, the third to the end. The restart line names the record as the editor
writes it at a day's end (the day, 24:00:00), else by its day and time. The resumed run's first
SIM record is the restored state at the split: it must equal the uninterrupted run's record of
that moment too (the wind on the envelope included).
Compared:
  - default and short time step integrators: every number of every SIM record and control log
    line, as the programs print them (6 significant digits): equal; a control log line against
    the uninterrupted run's of the same moment (a day's end stands as its 24:00:00 or as the
    next day's 00:00:00), a part that ends before the end without its closing line;
  - CVODE: within 1e3 x rcnvg of the value plus 1e3 x acnvg (see tests/e2e/restart-own-record.sh
    for why: the integrator re-starts its step history at a restart, which the uninterrupted
    run does only at segment ends: the two runs' local errors, each held within rcnvg and acnvg
    a step, add over the day's steps).
Runs that fail the same way in the whole run (status not 0, no restart file) are left out and
listed. NORVEL_JOBS runs in parallel (default 2). Exit 1 on any difference.
"""
import concurrent.futures
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec"
CUM = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]


def doy(s):
    return CUM[MONTHS.index(s[:3]) // 3] + int(s[3:])


def day_name(d):
    m = max(k for k in range(12) if CUM[k] < d)
    return "%s%02d" % (MONTHS[3 * m:3 * m + 3], d - CUM[m])


def sec(s):
    h, m, x = (int(v) for v in s.split(":"))
    return h * 3600 + m * 60 + x


def hms(t):
    return "%02d:%02d:%02d" % (t // 3600, t % 3600 // 60, t % 60)


def edit(lines, af=None, mf=None, sv=None, period=None, restart=None, afrcnvg=None):
    out, prev = [], ""
    for line in lines:
        w = line.split()
        if prev.startswith("!sim_af") and w:
            if af is not None:
                w[0] = str(af)
            if afrcnvg is not None:
                w[3] = afrcnvg
            line = " " + " ".join(w)
        elif prev.startswith("!sim_mf") and w and mf is not None:
            w[0] = str(mf)
            line = " " + " ".join(w)
        elif prev.startswith("!mf_solver") and w and sv is not None:
            w[0] = str(sv)
            line = " " + " ".join(w)
        elif prev.startswith("!date_st") and period:
            w[2:6] = period
            line = " " + " ".join(w)
        elif prev.startswith("!restart") and w:
            if restart:
                w[0:3] = ["1", restart[0], restart[1]]
            else:
                w[0] = "0"
            line = " " + " ".join(w)
        out.append(line)
        prev = line
    return out


def field(lines, tag):
    for i, line in enumerate(lines[:-1]):
        if line.startswith(tag):
            return lines[i + 1].split()
    return None


def run(engine, d, name, lines, restarted=False):
    with open(os.path.join(d, name + ".prj"), "w") as f:
        f.write("\n".join(lines) + "\n")
    # No earlier mode's results may stand in for this run's (a mode that writes no restart
    # file would otherwise leave the previous mode's record to the next run); a restarted
    # run's restart file is its input.
    for ext in (".xlog", ".sim", ".log") + ((".rst",) if not restarted else ()):
        try:
            os.remove(os.path.join(d, name + ext))
        except OSError:
            pass
    try:
        p = subprocess.run([engine, name + ".prj"], cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)
        return p.returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def sim_records(path):
    """{(day, time): [numbers]} of a SIM file's step records (day summaries left out)."""
    out = subprocess.run([os.path.join(ROOT, "scripts", "sim-dump.sh"), path], capture_output=True, text=True).stdout
    recs, key = {}, None
    for line in out.splitlines():
        m = re.match(r"record \d+: day (\d+)\s+(\S+)\s+(.*)", line)
        if m:
            key = (int(m.group(1)), m.group(2))
            recs[key] = [m.group(3)]
        elif line.startswith("day "):
            key = None
        elif key and line.strip():
            recs[key].append(line)
    return recs


def log_lines(path):
    try:
        with open(path) as f:
            rows = [ln.rstrip("\r\n").split("\t") for ln in f if not ln.startswith("!")]
    except OSError:
        return None
    return rows


def moment(row):
    """A control log line's date and time, a day's end as the next day's 00:00:00."""
    if len(row) > 1 and row[1] == "24:00:00" and "/" in row[0]:
        m, d = row[0].split("/")
        return "%s/%d" % (m, int(d) + 1), "00:00:00"
    return tuple(row[:2])


def numbers(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?", text)]


def close(a, b, rel, ab):
    if rel == 0:
        return a == b
    na, nb = numbers(a), numbers(b)
    return len(na) == len(nb) and all(abs(x - y) <= rel * abs(x) + ab for x, y in zip(na, nb))


def check(engine, prj):
    rel_name = os.path.relpath(prj, ROOT)
    with open(prj, errors="replace") as f:
        base = f.read().splitlines()
    dl = field(base, "!date_st")
    if not field(base, "!sim_af") or not dl or len(dl) < 9:
        return rel_name, [], [], []
    d0, t0, step, lst = doy(dl[2]), sec(dl[3]), sec(dl[6]), sec(dl[7])
    if step <= 0 or lst <= 0:
        return rel_name, [], [], []
    s0 = (d0 - 1) * 86400 + t0
    e_own = (doy(dl[4]) - 1) * 86400 + sec(dl[5])
    if e_own <= s0:
        e_own += 365 * 86400
    g = step * lst // math.gcd(step, lst)
    cv = field(base, "!cvode")
    rtol, atol = (float(cv[1]), float(cv[2])) if cv and len(cv) >= 3 else (1e-6, 1e-13)

    def stamp(t):
        return day_name(t // 86400 % 365 + 1), hms(t % 86400)

    def rec_of(t):  # the record holding the state at t
        if t % 86400 == 0:
            return day_name((t // 86400 - 1) % 365 + 1), "24:00:00"
        return stamp(t)

    modes = [(None, None, None)] + [(af, 2, sv) for af in (0, 1) for sv in (0, 1, 2)]
    fails, left, done = [], [], []
    with tempfile.TemporaryDirectory(prefix="restart-sweep.") as d:
        for name in os.listdir(os.path.dirname(prj)):
            src = os.path.join(os.path.dirname(prj), name)
            if os.path.isfile(src) and not name.endswith((".prj", ".rst", ".sim")):
                os.symlink(src, os.path.join(d, name))
        for af, mf, sv in modes:
            label = "%s af%s mf%s sv%s" % (rel_name, af, mf, sv)
            sv_now = sv if sv is not None else int((field(base, "!mf_solver") or ["0"])[0])
            # Two days from its start, or its own period where its inputs end before.
            for e in (s0 + 2 * 86400, e_own):
                whole = edit(base, af, mf, sv, list(stamp(s0)) + list(stamp(e)))
                st = run(engine, d, "whole", whole)
                if st == 0:
                    break
            if st != 0 or not os.path.exists(os.path.join(d, "whole.rst")):
                left.append("%s (status %s)" % (label, st))
                continue
            splits = []
            day_end = (s0 // 86400 + 1) * 86400
            if day_end < e and day_end % g == 0:
                splits.append(day_end)
            mid = (s0 + (e - s0) * 3 // 4) // g * g
            if mid % 86400 == 0:
                mid -= g
            if s0 < mid < e:
                splits.append(mid)
            rng = random.Random("%s %s" % (os.environ.get("NORVEL_SWEEP_SEED", "1"), rel_name))
            others = [t for t in range(s0 // g * g + g, e, g) if t not in splits and t % 86400]
            if others:
                splits.append(rng.choice(others))
            if field(whole, "!sim_mf")[0] == "3":
                left.append("%s (cyclic)" % label)
                continue
            W = sim_records(os.path.join(d, "whole.sim"))
            WL = log_lines(os.path.join(d, "whole.log"))
            rel, ab = (1e3 * rtol, 1e3 * atol) if sv_now == 2 and int(field(whole, "!sim_mf")[0]) > 0 else (0, 0)

            def resume(what, name, src, t0, t1, afr=None):
                """Runs name from t0 to t1 restarted from src's record of t0: None when the record
                was not taken (said in fails), else the run's SIM records."""
                resumed = edit(base, af, mf, sv, list(stamp(t0)) + list(stamp(t1)), rec_of(t0), afr)
                shutil.copy(os.path.join(d, src + ".rst"), os.path.join(d, name + ".rst"))
                st = run(engine, d, name, resumed, True)
                with open(os.path.join(d, name + ".xlog"), errors="replace") as f:
                    xlog = f.read()
                if st != 0 or "Running steady-state initialization" in xlog:
                    m = re.search(r"ERROR[^\n]*\n([^\n]*)", xlog)
                    fails.append("%s: record not taken (status %s) %s" % (what, st, m.group(1) if m else ""))
                    return None
                if afr:
                    done.append(what)
                    return None
                R = sim_records(os.path.join(d, name + ".sim"))
                bad = [k for k in R if k in W and not all(close(a, b, rel, ab) for a, b in zip(W[k], R[k]))]
                if bad:
                    fails.append("%s: SIM record %s differs" % (what, bad[0]))
                RL = log_lines(os.path.join(d, name + ".log"))
                if WL is not None and RL is not None:
                    # Each line against the uninterrupted run's of the same moment (a day's
                    # end stands as its 24:00:00 or as the next day's 00:00:00); a part that
                    # ends before the whole run ends without its closing line (the network
                    # evaluated once more at the end), which the whole run does not write there.
                    if t1 < e:
                        RL = RL[:-1]
                    Wd = {}
                    for a in WL:
                        Wd.setdefault(moment(a), []).append(a[3:])
                    if not all(any(close("\t".join(a), "\t".join(b[3:]), rel, ab) for a in Wd.get(moment(b), []))
                               for b in RL):
                        fails.append("%s: control log differs" % what)
                done.append(what)
                return R

            def first_part(what, t1):
                first = edit(base, af, mf, sv, list(stamp(s0)) + list(stamp(t1)))
                if run(engine, d, "first", first) != 0:
                    fails.append(what + ": the first part failed")
                    return False
                if not os.path.exists(os.path.join(d, "first.rst")):
                    fails.append(what + ": the first part wrote no restart file")
                    return False
                return True

            for split in splits:
                sname = "%s split %s %s" % (label, *stamp(split))
                if not first_part(sname, split):
                    continue
                resume(sname, "resumed", "first", split, e)
                afr = "%g" % (float(field(base, "!sim_af")[3]) / 100)
                resume(sname + " afrcnvg/100", "resumed", "first", split, e, afr)
            # The chain of three: each part restarted from the record the part before wrote.
            if len(splits) >= 2 and mid in splits:
                a, b = sorted(((splits[0] if splits[0] != mid else splits[-1]), mid))
                cname = "%s chain %s %s, %s %s" % ((label,) + stamp(a) + stamp(b))
                if a != b and first_part(cname, a):
                    if resume(cname + " (second part)", "middle", "first", a, b) is not None:
                        resume(cname + " (third part)", "last", "middle", b, e)
    return rel_name, fails, left, done


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    engine = os.path.abspath(sys.argv[1])
    prjs = [os.path.abspath(p) for p in sys.argv[2:]] or sorted(
        [os.path.join(ROOT, "examples", f) for f in os.listdir(os.path.join(ROOT, "examples")) if f.endswith(".prj")] +
        [os.path.join(ROOT, "tests", "e2e", f) for f in os.listdir(os.path.join(ROOT, "tests", "e2e")) if f.endswith(".prj")] +
        [os.path.join(r, f) for r, _, fs in os.walk(os.path.join(ROOT, "tests", "fixtures")) for f in fs if f.endswith(".prj")])
    jobs = int(os.environ.get("NORVEL_JOBS", "2"))
    nf = nd = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as ex:
        for name, fails, left, done in ex.map(lambda p: check(engine, p), prjs):
            nd += len(done)
            nf += len(fails)
            for x in fails:
                print("FAIL:", x, flush=True)
            for x in left:
                print("left out:", x, flush=True)
    print("restart-sweep: %d restarted runs, %d failure(s)" % (nd, nf))
    return 1 if nf else 0


if __name__ == "__main__":
    sys.exit(main())
