#!/usr/bin/env python3
"""gen-projects: random small projects run under every contaminant integrator and both airflow
modes, each checked against invariants that hold whatever the values: no stored result is
compared, and every comparison is between two runs that reach their values by other ways.

  tests/tools/gen_projects.py ENGINE [SEEDS] [--keep DIR] [--jobs N]

SEEDS as "1-200" or "3,7,11" (default: NORVEL_GEN_SEEDS, else 1,2,5,7). A seed makes the same project on every machine (Python's own generator, no
floats printed from platform maths). --keep DIR keeps each seed's files in DIR/seed-N;
--jobs N (NORVEL_JOBS, default 2) runs N seeds side by side; NORVEL_GEN_TIMEOUT bounds a run
that hangs (s, default 120). Exit 1 on any failure.

A seed's project (all of it drawn from the seed):
  - 2 to 4 zones of 20 to 40 m3 at a constant temperature, on two levels; a supply fan of
    0.02 to 0.035 kg/s from outdoors into one zone, its flow scaled by a control with memory
    (an exponential delay "dlx" or a running average "rav" of a scheduled value, logged in the
    control log); orifice leaks (C 0.03 to 0.05) leading the air through every zone in a
    random order and out, 1 to 3 smaller ones (C 0.001, 0.002) between random zones or to
    outdoors, and sometimes an exhaust fan of a third of the supply; openings at random
    heights, so the weather's temperature drives stack flows;
  - the dry air "Air" and a non-trace heavy gas "Gas" (molar mass 146.06 or 44.01), both part
    of the air, and a trace species "Trc"; one or two sources of Gas of 0.5 % to 5 % of the
    supply each in the supplied zone (so that a fault of order G / F shows, and the make-up
    stays near the air's: a zone full of a light or heavy gas may hold two airflow states)
    and one or two of Trc, some with a removal rate, in random zones; each on its own week
    schedule;
  - every schedule (the sources' and the control's) varies on Jan01 (day type 1: steps or
    ramps at random times, a source off at the start and on later, or on and then off) and is
    constant from Jan02 on (day type 2: a source's value at the end of Jan01's schedule or
    another, the control's 1);
  - a weather file: hourly entries of random temperature and barometric pressure on Jan01 (or
    one constant entry), constant on Jan02;
  - the run from Jan01 00:00 to Jan02 12:00, 18:00 or 24:00, a 5-minute step, listed every
    step or every other; afrcnvg 1e-4, 1e-5 or 1e-6; sometimes with air storage (tsdens,
    densZP and dodMdt set together, as the editor's "Vary density during time step" sets them).
Each project runs six ways: steady airflow (sim_af 0) and transient airflow (sim_af 1), each
under the default solver (mf_solver 0), the short time step (1) and CVODE (2), transient
contaminants (sim_mf 2). Every run must end with status 0. Checked:

  state     every record's mass fractions within 0 and 1 (1e-6), Air and Gas adding to 1
            (2e-6, as a restart record is held to): what every solver keeps.

  balance   every zone's air in every step record of every run balances:
              sum of path flows in - sum of path flows out + G - S = 0
            G the zone's net source of non-trace air (the Gas sources' generation rates
            times their schedules: the schedule is read at the record's time, and at a point
            of a step schedule both the value before and after are taken), S its air storage
            V (rho(t) - rho(t - dt)) / dt with air storage under transient airflow (every step
            listed; a restarted run's first record, whose step is not in it, is left out; the
            start's steady state stores nothing), else 0; within
            afrcnvg x (the magnitudes of its flows + |G| + |S|) + 2.4 afacnvg V (the airflow
            solve's own floor) + 1e-6 of the magnitudes (the SIM file's floats hold 7 digits),
            and with air storage 20 afrcnvg rho V / dt (the density loop stops once each
            density is within 10 afrcnvg: each air mass of S within as much). The short time
            step counts the storage from its own air masses, which its records' densities
            follow a step behind or ahead: S of the step before, of the record's or of the
            next, within 2 % of S (as measured; a fault of the order of a source, 1e-4 kg/s
            and more, still shows). The first step may store nothing (its start taken as
            steady).
  agreement at the run's end (12 h or more of constant inputs after Jan01, the fan at full
            flow, against zone time constants of some M / F = 48 kg / 0.02 kg/s = 2400 s: the
            chain's leaks pass most of the supply, the smaller ones being 1/15 to 1/50 of their
            size; the state has settled to exp(-15) of its last change or so)
            the three integrators under the same airflow mode hold the same state: every zone's
            mass fractions within 1e-3 of the value plus 1e-6 of the species' largest value in
            the two runs (a settled state solves one balance, which
            each integrator's tolerance holds far tighter; a solver that keeps a source's air
            in the zone, or pushes none out, misses by G / F, 5e-3 at the least), every path
            flow within 1e-3 of the value plus 1e-3 of the largest flow.
  split     the run split at a random listing time A (sometimes Jan01's end): the first part's
            restart record taken by a run from A to the end (the restart line as the editor
            writes it, "1 Jan01 24:00:00", for a day's end; the exact day and time else), which
            must not start from the steady initialisation, and writes every record as the
            uninterrupted run does at the same time (its first, the restored state, included);
            its control log lines as the uninterrupted run's of the same moments (a day's end
            may stand as its 24:00:00 or the next day's 00:00:00; a part that ends before the
            run's end without its closing line, the network evaluated once more at the end).
  chain     the run split at two random listing times A < B: the run from A to B restarted
            from the first part's record, the run from B to the end from that second part's
            record, each as in "split".
            Equal: the default solver and the short time step every value to the float (the
            guides: the same SIM values to the last printed digit); CVODE (a fresh step
            history at a restart) every value within CVODE_BOUND (1e3) x rcnvg of its size +
            CVODE_BOUND x acnvg
            (the local errors of some hundred steps, each held within rcnvg |y| + acnvg; as
            scripts/restart-sweep.py and tests/e2e/restart-own-record.sh), and pressures,
            densities and flows within the same relative bound plus 1e-6 of the record's
            largest of their kind (its airflow follows the densities of those mass fractions).
Each failure is printed as "FAIL: seed N <mode> <kind>: what", and a table of the kinds with
the smallest seed of each ends the output.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

from sim_records import SimFile

MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec"
STEP = 300            # the calculation step (s)
DAY = 86400
SOLVERS = (0, 1, 2)   # default, short time step, CVODE
SOLVER_NAME = {0: "default", 1: "sts", 2: "cvode"}
RCNVG, ACNVG = 1e-6, 1e-13
# CVODE's restart bound in its tolerances: a value within CVODE_BOUND x (rcnvg |y| + acnvg)
CVODE_BOUND = 1e3
# A bound for a run that hangs (a run takes a fraction of a second), never a time a run needs.
TIMEOUT = float(os.environ.get("NORVEL_GEN_TIMEOUT", "120"))


def hms(t):
    return "%02d:%02d:%02d" % (t // 3600, t % 3600 // 60, t % 60)


def stamp(t):
    """(day name, time) of the moment t s after Jan01 00:00; a day's end as the next day 00:00."""
    d = t // DAY + 1
    return "Jan%02d" % d, hms(t % DAY)


def record_line(t):
    """The restart line's day and time for the record of moment t: a day's end as the editor
    writes it (the day, 24:00:00), any other moment as it stands."""
    if t % DAY == 0:
        return "Jan%02d" % (t // DAY), "24:00:00"
    return stamp(t)


# ----------------------------------------------------------------------------------------
# The project


class Sched:
    """A week schedule: day type 1 follows `points` (time s, value), shape 0 steps (each value
    holds until the next point) or 1 ramps; every other day type holds `rest`."""

    def __init__(self, points, shape, rest):
        self.points, self.shape, self.rest = points, shape, rest

    def values(self, t):
        """The values the schedule may have at moment t: the one value, or at a step point both
        the value before and after."""
        day, s = t // DAY, t % DAY
        if day >= 1 and s > 0:
            return [self.rest]
        if day >= 1:   # Jan02 00:00: the end of Jan01 or the start of Jan02
            return [self.day_value(DAY, True), self.rest]
        if s == 0:
            return [self.day_value(0, False)]
        before, after = self.day_value(s, True), self.day_value(s, False)
        return sorted({before, after})

    def day_value(self, s, left):
        p = self.points
        for k in range(len(p) - 1):
            t0, v0 = p[k]
            t1, v1 = p[k + 1]
            if t0 <= s <= t1:
                if self.shape == 1:
                    return v0 + (v1 - v0) * (s - t0) / (t1 - t0) if t1 > t0 else v1
                if s == t1 and not left:
                    continue
                if s == t0 and left and k > 0:
                    return p[k - 1][1]
                return v0
        return p[-1][1]


def random_day(rng, shape, choices, last_change):
    """Points of a day schedule: 00:00 to 24:00, changes at random step times before
    last_change (s)."""
    n = rng.randint(1, 4)
    times = sorted({rng.randrange(1, last_change // 900) * 900 for _ in range(n)})
    pts = [(0, rng.choice(choices))]
    for t in times:
        pts.append((t, rng.choice(choices)))
    pts.append((DAY, pts[-1][1]))
    return pts


class Project:
    def __init__(self, seed):
        rng = random.Random(seed)
        self.seed = seed
        nz = rng.randint(2, 4)
        self.zones = []   # (name, level 1/2, volume, T)
        for z in range(nz):
            self.zones.append(("Z%d" % (z + 1), rng.randint(1, 2), rng.choice(range(20, 41, 5)),
                               rng.choice((291.15, 293.15, 295.15))))
        self.fan = rng.choice((0.02, 0.025, 0.03, 0.035))
        self.gas_mw = rng.choice((146.06, 44.01))
        self.afrcnvg = rng.choice((1e-4, 1e-5, 1e-6))
        self.afacnvg = 1e-9
        self.storage = rng.random() < 0.3
        self.gamma = rng.choice((0.5, 1.0))
        self.t_list = STEP if self.storage else rng.choice((STEP, 2 * STEP))
        self.end = DAY + rng.choice((12, 18, 24)) * 3600
        # Paths: (from zone index or -1 outdoors, to, element: "fan", "exh" or a leak's C, height)
        order = list(range(nz))
        rng.shuffle(order)
        supplied = order[0]
        self.paths = [(-1, supplied, "fan", round(rng.uniform(0.2, 2.5), 2))]
        for a, b in zip(order, order[1:] + [-1]):
            self.paths.append((a, b, rng.choice((0.03, 0.04, 0.05)), round(rng.uniform(0.2, 2.5), 2)))
        for _ in range(rng.randint(1, 3)):
            a = rng.randrange(nz)
            b = rng.choice([x for x in range(nz) if x != a] + [-1])
            self.paths.append((a, b, rng.choice((0.001, 0.002)), round(rng.uniform(0.2, 2.5), 2)))
        if rng.random() < 0.4:
            self.paths.append((order[-1], -1, "exh", round(rng.uniform(0.2, 2.5), 2)))
        # Schedules: the control's, then one per source.
        self.scheds = []
        ctl = Sched(random_day(rng, 0, (0.4, 0.6, 0.8, 1.0), 18 * 3600), rng.choice((0, 1)), None)
        ctl.rest = 1.0
        self.scheds.append(ctl)
        self.ctl_kind = rng.choice(("dlx", "rav"))
        self.sources = []   # (species "Gas"/"Trc", zone, G0, R0, schedule index)
        for species, count in (("Gas", rng.randint(1, 2)), ("Trc", rng.randint(1, 2))):
            for _ in range(count):
                kind = rng.choice(("off-on", "on-off", "random"))
                if kind == "off-on":
                    at = rng.randrange(1, 18 * 4) * 900
                    pts = [(0, 0.0), (at, 1.0), (DAY, 1.0)]
                elif kind == "on-off":
                    at = rng.randrange(1, 18 * 4) * 900
                    pts = [(0, 1.0), (at, 0.0), (DAY, 0.0)]
                else:
                    pts = random_day(rng, 0, (0.0, 0.5, 1.0), 18 * 3600)
                s = Sched(pts, rng.choice((0, 1)) if kind == "random" else 0, None)
                s.rest = rng.choice((pts[-1][1], 1.0, 0.5))
                self.scheds.append(s)
                if species == "Gas":
                    g0, r0 = round(self.fan * rng.choice((0.005, 0.02, 0.05)), 6), 0.0
                else:
                    g0, r0 = rng.choice((1e-7, 5e-7, 2e-6)), rng.choice((0.0, 0.0, 0.002, 0.01))
                self.sources.append((species, supplied if species == "Gas" else rng.randrange(nz), g0, r0, len(self.scheds) - 1))
        # The weather: hourly on Jan01 or constant; constant on Jan02.
        self.weather = []
        if rng.random() < 0.7:
            for h in range(0, 25):
                self.weather.append((0, h * 3600, round(rng.uniform(265, 300), 2), round(rng.uniform(100800, 101800))))
        else:
            self.weather.append((0, 0, round(rng.uniform(265, 300), 2), 101325))
            self.weather.append((0, DAY, self.weather[0][2], 101325))
        last = self.weather[-1]
        self.weather.append((1, DAY, last[2], last[3]))
        # Restart moments: listing times inside the run; Jan01's end now and then.
        lists = list(range(self.t_list, self.end, self.t_list))
        jan01 = [t for t in lists if t < DAY]

        def pick():   # Jan01's end, a moment of Jan01 (where the inputs change), any moment
            u = rng.random()
            return DAY if u < 0.3 else rng.choice(jan01) if u < 0.8 else rng.choice(lists)
        self.split = pick()
        a, b = pick(), pick()
        while a == b:
            b = rng.choice(lists)
        self.chain = tuple(sorted((a, b)))

    def gas_rates(self, z, t):
        """[least, largest] net non-trace air source of zone z at moment t (kg/s)."""
        lo = hi = 0.0
        for sp, zz, g0, r0, s in self.sources:
            if sp == "Gas" and zz == z:
                v = self.scheds[s].values(t)
                lo += g0 * min(v)
                hi += g0 * max(v)
        return lo, hi

    def weather_text(self):
        out = ["WeatherFile NorvelW 2.0 ! version",
               "gen-projects seed %d: Jan01 varies, Jan02 holds" % self.seed,
               "1/1 1/2          ! first and last day",
               "1/1 1 1 0 0      ! date, day of week, day type, daylight saving, unused",
               "1/2 2 2 0 0"]
        for d, t, T, pb in self.weather:
            tt = t - d * DAY
            out.append("1/%d %s %.2f %d 0 0 2 0 0 0 0 0" % (d + 1, "24:00:00" if tt == DAY else hms(tt), T, pb))
        return "\n".join(out) + "\n"

    def text(self, af, sv, t0, t1, restart=None):
        """The project file of the run from t0 to t1 (s from Jan01 00:00) under airflow mode af
        and integrator sv, restarted from the record named by restart (day, time) if given."""
        L = []
        w = L.append
        w("NorvelW 3.4.0.0 0")
        w("gen-projects seed %d" % self.seed)
        w("! rows cols ud uf    T   uT     N     wH  u  Ao    a")
        w("    58   66  0  0 293.150 2   0.00 10.00 0 0.600 0.280")
        w("!  scale     us  orgRow  orgCol  invYaxis showGeom")
        w("  1.000e+00   0       0       0     0        0")
        w("! Ta       Pb      Ws    Wd    rh  day u..")
        w("%.3f 101325.0  0.000   0.0 0.000 1 2 0 0 0 ! steady weather: the weather file's first entry" % self.weather[0][2])
        w("293.150 101325.0  4.000 270.0 0.000 1 2 0 0 0 ! wind pressure test")
        w("gen.wth ! the weather file")
        w("null ! no contaminant file")
        w("null ! no continuous values file")
        w("null ! no discrete values file")
        w("null ! no WPC file")
        w("null ! no EWC file")
        w("WPC description line")
        w("!  Xref    Yref    Zref   angle u")
        w("   0.000   0.000   0.000   0.00 0")
        w("! epsP epsS  tShift  dStart dEnd wp mf wpctrig")
        w("  0.01 0.01 00:00:00   1/1 12/31  0  0  0")
        w("! latd  longtd   tznr  altd  Tgrnd u..")
        w(" 40.00  -75.00  -5.00     0 283.15 0 2")
        w("!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb")
        w("     %d      1     50   %g   %g    0.75   0 50.00   0" % (af, self.afrcnvg, self.afacnvg))
        w("!   slae rs aflmaxi aflcnvg aflinit Tadj")
        w("      0   0   1000   1e-09      1    0")
        w("!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc")
        w("    2             30  1.00e-04  1.00e-15 1.250         0 ! transient contaminants (cyclic line)")
        w("          0   0  500  1.00e-12  1.00e-20 1.100 %.3f   0 ! (non-trace: direct solve)" % self.gamma)
        w("          0   0  500  1.00e-12  1.00e-20 1.100 %.3f   0 ! (trace: direct solve)" % self.gamma)
        w("          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode: skyline)")
        w("!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx")
        w("     %d        0       0     1.00e-01    0     0" % sv)
        w("!cvode    rcnvg     acnvg    dtmax")
        w("   0     %.2e  %.2e   0.00" % (RCNVG, ACNVG))
        w("!tsdens relax tsmaxi cnvgSS densZP stackD dodMdt")
        w("   1    0.75    20     1      1      0      1" if self.storage else "   0    0.75     2     1      0      0      0")
        w("!date_st time_st  date_0 time_0   date_1 time_1    t_step   t_list   t_scrn")
        w(" Jan01 00:00:00  %s %s  %s %s  %s %s 01:00:00" % (stamp(t0) + stamp(t1) + (hms(STEP), hms(self.t_list))))
        w("!restart  date  time")
        w("    %d    %s %s" % ((1,) + restart if restart else (0, "Jan01", "00:00:00")))
        w("!list doDlg pfsave zfsave zcsave")
        w("   1     0      1      1      1")
        w("!vol ach -bw cbw exp -bw age -bw")
        w("  0   0   0   0   0   0   0   0")
        w("!rzf rzm rz1 csm srf log")
        w("  0   0   0   0   0   1")
        w("!bcx dcx pfq zfq zcq")
        w("  0   0   0   0   0")
        w("!dens   grav")
        w(" 1.2041 9.8055")
        w("! 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 <- extra[]")
        w("  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0")
        w("0 ! rvals:")
        w("!valZ valD valC")
        w("   0    0    0")
        w("!cfd   cfdcnvg  var zref maxi dtcmo solv smooth   cnvgUVW     cnvgT")
        w("   0  1.00e-02    0    0  1000    1    2      1  1.00e-03  1.00e-03")
        w("-999")
        w("3 ! contaminants: Air, Gas, Trc")
        w("  1 2 3")
        w("3 ! species: Air and Gas make up the air (t 1), Trc a trace; outdoors pure air")
        w("! # s t   molwt    mdiam       edens       decay         Dm         CCdef        Cp          Kuv     u[5]      name")
        w("  1 1 1  28.9645  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  1.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 Air")
        w("dry air")
        w("  2 1 1 %8.4f  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 Gas" % self.gas_mw)
        w("a gas that is part of the air")
        w("  3 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 Trc")
        w("a trace")
        w("-999")
        w("2 ! levels plus icon data")
        w("! #  refHt   delHt  ni  u  name")
        w("  1   0.000   3.000 0 0 0 Ground")
        w("  2   3.000   3.000 0 0 0 Upper")
        w("-999")
        # Day schedules: each week schedule k has day schedule 2k-1 (Jan01) and 2k (the rest).
        w("%d ! day-schedules: Jan01's and the rest's of each week schedule" % (2 * len(self.scheds)))
        w("! # npts shap utyp ucnv name")
        for k, s in enumerate(self.scheds):
            w("%3d %4d %4d    1    0 D%d" % (2 * k + 1, len(s.points), s.shape, 2 * k + 1))
            w("Jan01")
            for t, v in s.points:
                w(" %s %g" % ("24:00:00" if t == DAY else hms(t), v))
            w("%3d    2    0    1    0 D%d" % (2 * k + 2, 2 * k + 2))
            w("from Jan02")
            w(" 00:00:00 %g" % s.rest)
            w(" 24:00:00 %g" % s.rest)
        w("-999")
        w("%d ! week-schedules" % len(self.scheds))
        w("! # utyp ucnv name")
        for k in range(len(self.scheds)):
            w("%3d    1    0 W%d" % (k + 1, k + 1))
            w("day type 1 Jan01's day, the others the rest's")
            w(" " + " ".join(str(2 * k + 1 if d == 0 else 2 * k + 2) for d in range(12)))
        w("-999")
        w("0 ! wind pressure profiles:")
        w("-999")
        w("0 ! kinetic reactions:")
        w("-999")
        w("0 ! filter elements:")
        w("-999")
        w("0 ! filters:")
        w("-999")
        w("%d ! source/sink elements: G0 (kg/s), R0 (kg/s of air)" % len(self.sources))
        for k, (sp, z, g0, r0, s) in enumerate(self.sources):
            w("%d %s ccf S%d" % (k + 1, sp, k + 1))
            w("source")
            w(" %g %g 0 0" % (g0, r0))
        w("-999")
        leaks = sorted({p[2] for p in self.paths if p[2] not in ("fan", "exh")})
        w("%d ! flow elements: the supply fan, the exhaust fan, the leaks (orifices of C, n 0.5)" % (2 + len(leaks)))
        w("1 28 fan_cmf Supply")
        w("supply fan")
        w(" %g 0" % self.fan)
        w("2 28 fan_cmf Exhaust")
        w("exhaust fan")
        w(" %g 0" % round(self.fan / 3, 6))
        elem = {"fan": 1, "exh": 2}
        for k, c in enumerate(leaks):
            elem[c] = k + 3
            w("%d 23 plr_orfc Leak%d" % (k + 3, k + 1))
            w("leak")
            w(" 1e-06 %g 0.5 %g 0.1128 0.6 30 0 0" % (c, c))
        w("-999")
        w("0 ! duct elements:")
        w("-999")
        w("0 ! control super elements:")
        w("-999")
        w("3 ! control nodes: the schedule, the node with memory (the supply fan's), its log")
        w("! # typ seq f n  c1  c2 name")
        w("  1 sch   1 0 0   0   0 CtlSch")
        w("the control's schedule")
        w(" 1")
        if self.ctl_kind == "dlx":
            w("  2 dlx   2 0 1   1   0 CtlMem")
            w("exponential delay, rise 20 min, fall 10 min")
            w(" 00:20:00 00:10:00")
        else:
            w("  2 rav   2 0 1   1   0 CtlMem")
            w("running average over 30 min")
            w(" 00:30:00")
        w("  3 log   3 0 1   2   0 LogMem")
        w(" ")
        w(" 0 1 0 Mem -")
        w("-999")
        w("0 ! simple AHS:")
        w("-999")
        w("%d ! zones" % len(self.zones))
        w("! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u[4]  axs cdvf <cdvf name> cfd <cfd name>")
        for k, (name, lev, vol, T) in enumerate(self.zones):
            w("  %d 0x03   0   0   0   %d   0.000   %d %.2f 0 %s -1 0 0 0 0 0 0 0" % (k + 1, lev, vol, T, name))
        w("-999")
        w("%d ! initial zone concentrations (zones x contaminants): pure air" % (3 * len(self.zones)))
        for k in range(len(self.zones)):
            w("  %d  1.0 0.0 0.0" % (k + 1))
        w("-999")
        w("%d ! flow paths" % len(self.paths))
        w("! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod wazm Fahs Xmax Xmin icn dir u[4] cdvf cfd")
        for k, (a, b, e, h) in enumerate(self.paths):
            lev = self.zones[a][1] if a >= 0 else self.zones[b][1]
            w("  %d 0 %d %d %d 0 0 0 0 %d %d 1.0 %d.0 %.2f 1 0 0 0 0 0 0 %d 1 -1 0 0 0 0 0 0" % (
                k + 1, a + 1 if a >= 0 else -1, b + 1 if b >= 0 else -1, elem[e], 2 if e == "fan" else 0, lev, k, h,
                28 if e in ("fan", "exh") else 23))
        w("-999")
        w("0 ! duct junctions:")
        w("-999")
        w("0 ! initial junction concentrations:")
        w("-999")
        w("0 ! duct segments:")
        w("-999")
        w("%d ! source/sinks: each on its own week schedule" % len(self.sources))
        w("! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u[1] cdvf <cdvf name> cfd <cfd name>")
        for k, (sp, z, g0, r0, s) in enumerate(self.sources):
            w("  %d %d %d %d 0 1 0  0 0 0  0 0 0 -1 0 0 0" % (k + 1, z + 1, k + 1, s + 1))
        w("-999")
        w("0 ! occupancy schedules:")
        w("-999")
        w("0 ! exposures:")
        w("-999")
        w("0 ! annotations:")
        w("-999")
        w("* end project file.")
        return "\n".join(L) + "\n"


# ----------------------------------------------------------------------------------------
# Reading results


def sim_records(path):
    """[(t, record)] of a SIM file's step records (day summaries left out); t in s from Jan01
    00:00, a record {"links": [(dP, F0, F1)], "nodes": [(T, P, rho)], "conc": [[fractions]]}."""
    try:
        sim = SimFile(path)
    except SystemExit as e:
        raise ValueError(str(e))
    F, n, L, N = sim.F, sim.nctm, sim.npaths, sim.nodes
    pf, zf, zc = sim.pf, sim.zf, sim.zc
    out = []
    for day, time, summary, w in sim.records:
        if summary:
            continue
        t = (day - 1) * DAY + time
        w += 6 + n
        links, nodes, conc = [], [], []
        for _ in range(L if pf else 0):
            links.append(F[w + 1:w + 4])
            w += 4
        for _ in range(N - 1 if zf else 0):
            nodes.append(F[w + 1:w + 4])
            w += 4
        for _ in range(N - 1 if zc else 0):
            conc.append(F[w + 1:w + 1 + n])
            w += 1 + n
        out.append((t, {"links": links, "nodes": nodes, "conc": conc}))
    return out


def control_log(path):
    try:
        with open(path, errors="replace") as f:
            return [ln.rstrip("\r\n").split("\t") for ln in f if not ln.startswith("!")]
    except OSError:
        return None


# ----------------------------------------------------------------------------------------
# One seed


class Seed:
    def __init__(self, engine, seed, keep):
        self.engine, self.seed, self.keep = engine, seed, keep
        self.p = Project(seed)
        self.fails = []   # (mode, kind, text)

    def fail(self, mode, kind, text):
        self.fails.append((mode, kind, text))

    def run(self, d, name, af, sv, t0, t1, restart=None, rst_from=None):
        with open(os.path.join(d, name + ".prj"), "w") as f:
            f.write(self.p.text(af, sv, t0, t1, restart))
        if rst_from:
            shutil.copy(os.path.join(d, rst_from + ".rst"), os.path.join(d, name + ".rst"))
        try:
            r = subprocess.run([self.engine, name + ".prj"], cwd=d, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
            st = r.returncode
        except subprocess.TimeoutExpired:
            st = "timeout"
        try:
            with open(os.path.join(d, name + ".xlog"), errors="replace") as f:
                xlog = f.read()
        except OSError:
            xlog = ""
        return st, xlog

    @staticmethod
    def why(xlog):
        m = re.findall(r"(?:FATAL|ERROR)[^\n]*\n?[^\n]*", xlog)
        return " ".join(m[0].split())[:300] if m else ""

    def balance(self, mode, recs, af, sv, restarted=False):
        p = self.p
        bad = 0
        storage_on = p.storage and af == 1
        sts = sv == 1
        for k, (t, r) in enumerate(recs):
            if k > 0 and t == recs[k - 1][0]:
                continue   # a day's first record repeats the state of the end of the day before
            if k == 0 and restarted and storage_on:
                continue   # the restored state: the step that ended at it is not in this run
            if len(r["links"]) != len(p.paths) or len(r["nodes"]) != len(p.zones):
                self.fail(mode, "balance", "record at %s %s: %d links, %d nodes" % (stamp(t) + (len(r["links"]), len(r["nodes"]))))
                return
            # The storage of the step that ends at the record, or (the record's densities a
            # step behind its flows) of the step after it.
            near = (k - 2, k - 1, k) if sts else (k - 1, k)
            steps = [(recs[j], recs[j + 1]) for j in near if 0 <= j < len(recs) - 1 and recs[j + 1][0] - recs[j][0] == STEP]
            if t == 0:
                steps = [(recs[0], recs[0])]   # the steady initialisation's state stores nothing
            elif t == STEP:
                steps.append((recs[0], recs[0]))   # the first step may start from it as from a steady state
            if storage_on and not steps:
                continue
            for z, (name, lev, vol, T) in enumerate(p.zones):
                net = mag = 0.0
                for (a, b, e, h), (dp, f0, f1) in zip(p.paths, r["links"]):
                    f = f0 + f1
                    if b == z:
                        net += f
                    if a == z:
                        net -= f
                    if z in (a, b):
                        mag += abs(f0) + abs(f1)
                glo, ghi = p.gas_rates(z, t)
                best = None
                for s in [vol * (y[1]["nodes"][z][2] - x[1]["nodes"][z][2]) / STEP for x, y in steps] if storage_on else [0.0]:
                    lo, hi = net + glo - s, net + ghi - s
                    miss = 0.0 if lo <= 0.0 <= hi else min(abs(lo), abs(hi))
                    # the density loop stops within 10 afrcnvg of each density: each mass of the
                    # storage term within 10 afrcnvg M
                    tol = (p.afrcnvg * (mag + max(abs(glo), abs(ghi)) + abs(s)) + 2.4 * p.afacnvg * vol
                           + 1e-6 * (mag + ghi + abs(s)))
                    if storage_on:
                        tol += 20 * p.afrcnvg * r["nodes"][z][2] * vol / STEP + (0.02 * abs(s) if sts else 0.0)
                    if best is None or miss - tol < best[0] - best[2]:
                        best = (miss, s, tol)
                miss, s, tol = best
                if miss > tol:
                    bad += 1
                    if bad <= 2:
                        self.fail(mode, "balance", "%s %s zone %d: in - out + G - S misses 0 by %.3g kg/s (G %.3g..%.3g, S %.3g, flows %.3g; allowed %.2g)"
                                  % (stamp(t) + (z + 1, miss, glo, ghi, s, mag, tol)))
        if bad > 2:
            self.fail(mode, "balance", "%d zone records in all" % bad)

    def state(self, mode, recs):
        """Every record's mass fractions as a run makes them: each within 0 and 1, the two
        species of the air adding to 1 (within 2e-6 and the floats' rounding)."""
        for t, r in recs:
            for z, c in enumerate(r["conc"]):
                if min(c) < -1e-6 or max(c) > 1 + 1e-6 or abs(c[0] + c[1] - 1) > 2e-6:
                    self.fail(mode, "state", "%s %s zone %d: mass fractions %s" % (stamp(t) + (z + 1, fmt(c))))
                    return

    def compare(self, mode, kind, W, R, sv, what):
        """R's records against W's at the same times."""
        Wd = dict(W)
        if not R:
            self.fail(mode, kind, "%s wrote no record" % what)
            return
        for t, r in R:
            w = Wd.get(t)
            if w is None:
                self.fail(mode, kind, "%s: a record at %s %s the whole run has not" % ((what,) + stamp(t)))
                return
            diff = differ(w, r, sv)
            if diff:
                self.fail(mode, kind, "%s: record %s %s: %s" % ((what,) + stamp(t) + (diff,)))
                return

    def compare_log(self, mode, kind, WL, RL, sv, what):
        """R's control log lines against W's of the same moment (a day's end may stand as
        "24:00:00" of the day or "00:00:00" of the next)."""
        if WL is None or RL is None:
            return

        def key(a):
            if a[1] == "24:00:00":
                m, d = a[0].split("/")
                return "%s/%d" % (m, int(d) + 1), "00:00:00"
            return a[0], a[1]
        Wd = {}
        for a in WL:
            Wd.setdefault(key(a), []).append(a[3:])
        for b in RL:
            ok = False
            for a in Wd.get(key(b), []):
                if len(a) == len(b) - 3:
                    if sv != 2:
                        ok = ok or a == b[3:]
                    else:
                        ok = ok or all(close(float(x), float(y), CVODE_BOUND * RCNVG, CVODE_BOUND * ACNVG) for x, y in zip(a, b[3:]))
            if not ok:
                self.fail(mode, kind, "%s: control log line %s, the whole run's %s" % (
                    what, " ".join(b), "; ".join(" ".join(a) for a in Wd.get(key(b), [])) or "none"))
                return

    def go(self):
        p = self.p
        d = tempfile.mkdtemp(prefix="gen-%d." % self.seed)
        try:
            with open(os.path.join(d, "gen.wth"), "w") as f:
                f.write(p.weather_text())
            ends = {}
            for af in (0, 1):
                for sv in SOLVERS:
                    mode = "sim_af %d %s" % (af, SOLVER_NAME[sv])
                    tag = "a%ds%d" % (af, sv)
                    st, xlog = self.run(d, tag + "-whole", af, sv, 0, p.end)
                    if st != 0:
                        self.fail(mode, "status", "whole run: status %s %s" % (st, self.why(xlog)))
                        continue
                    W = sim_records(os.path.join(d, tag + "-whole.sim"))
                    WL = control_log(os.path.join(d, tag + "-whole.log"))
                    self.balance(mode, W, af, sv)
                    self.state(mode, W)
                    ends[(af, sv)] = (W[-1], [max(abs(c[col]) for t, r in W for c in r["conc"]) for col in range(3)])
                    # split: first part to A, the rest restarted from its record
                    A = p.split
                    parts = [("split", [(tag + "-first", 0, A), (tag + "-rest", A, p.end)]),
                             ("chain", [(tag + "-c1", 0, p.chain[0]), (tag + "-c2", p.chain[0], p.chain[1]),
                                        (tag + "-c3", p.chain[1], p.end)])]
                    for kind, runs in parts:
                        before = None
                        for name, t0, t1 in runs:
                            restart = record_line(t0) if before else None
                            st, xlog = self.run(d, name, af, sv, t0, t1, restart, before)
                            what = "%s %s %s to %s %s" % ((name.split("-")[1],) + stamp(t0) + record_line(t1))
                            if restart:
                                what += " (restart line 1 %s %s)" % restart
                            if st != 0 or (restart and "Running steady-state initialization" in xlog):
                                self.fail(mode, kind, "%s: record not taken, status %s %s" % (what, st, self.why(xlog)))
                                break
                            if before:
                                R = sim_records(os.path.join(d, name + ".sim"))
                                self.compare(mode, kind, W, R, sv, what)
                                RL = control_log(os.path.join(d, name + ".log"))
                                # a part that ends before the whole run without its closing line
                                # (the network evaluated once more at the end)
                                self.compare_log(mode, kind, WL, RL[:-1] if RL and t1 < p.end else RL, sv, what)
                                self.balance(mode, R, af, sv, True)
                            before = name
            for af in (0, 1):
                got = [(sv, ends[(af, sv)]) for sv in SOLVERS if (af, sv) in ends]
                for (sa, (ra, ba)), (sb, (rb, bb)) in zip(got, got[1:]):
                    diff = agree(ra[1], rb[1], ba, bb)
                    if diff:
                        self.fail("sim_af %d" % af, "agreement", "%s against %s at %s %s: %s" % (
                            (SOLVER_NAME[sa], SOLVER_NAME[sb]) + stamp(ra[0]) + (diff,)))
        finally:
            if self.keep:
                dest = os.path.join(self.keep, "seed-%d" % self.seed)
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(d, dest)
            shutil.rmtree(d, ignore_errors=True)
        return self


def close(a, b, rel, ab):
    return abs(a - b) <= rel * max(abs(a), abs(b)) + ab


def differ(w, r, sv):
    """Where record r differs from w beyond the restart bound of integrator sv, or ""."""
    if sv != 2:
        for part in ("links", "nodes", "conc"):
            for k, (x, y) in enumerate(zip(w[part], r[part])):
                if x != y:
                    return "%s %d: %s, the whole run's %s" % (part[:-1], k + 1, fmt(y), fmt(x))
        return ""
    rel = CVODE_BOUND * RCNVG
    for part in ("links", "nodes", "conc"):
        for col in range(len(w[part][0]) if w[part] else 0):
            big = max(abs(v[col]) for v in w[part]) if part != "conc" else 0.0
            for k, (x, y) in enumerate(zip(w[part], r[part])):
                if not close(x[col], y[col], rel, CVODE_BOUND * ACNVG + 1e-6 * big):
                    return "%s %d value %d: %.7g, the whole run's %.7g" % (part[:-1], k + 1, col + 1, y[col], x[col])
    return ""


def agree(a, b, big_a, big_b):
    """Where the settled records a and b differ beyond the agreement bound, or ""; big_a and
    big_b each species' largest mass fraction in the runs."""
    for col in range(3):
        big = max(big_a[col], big_b[col])
        for z, (x, y) in enumerate(zip(a["conc"], b["conc"])):
            if not close(x[col], y[col], 1e-3, 1e-6 * big):
                return "zone %d %s %.6g against %.6g" % (z + 1, ("Air", "Gas", "Trc")[col], x[col], y[col])
    big = max(max(abs(l[1] + l[2]) for l in a["links"]), max(abs(l[1] + l[2]) for l in b["links"]))
    for k, (x, y) in enumerate(zip(a["links"], b["links"])):
        if not close(x[1] + x[2], y[1] + y[2], 1e-3, 1e-3 * big):
            return "path %d flow %.6g against %.6g" % (k + 1, x[1] + x[2], y[1] + y[2])
    return ""


def fmt(v):
    return "(" + ", ".join("%.9g" % x for x in v) + ")"


def seeds_of(text):
    out = []
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        elif part:
            out.append(int(part))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("engine")
    ap.add_argument("seeds", nargs="?", default=os.environ.get("NORVEL_GEN_SEEDS", "1,2,5,7"))
    ap.add_argument("--keep")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("NORVEL_JOBS", "2")))
    a = ap.parse_args()
    engine = os.path.abspath(a.engine)
    seeds = seeds_of(a.seeds)
    kinds = {}
    nfail = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        for s in ex.map(lambda n: Seed(engine, n, a.keep).go(), seeds):
            for mode, kind, text in s.fails:
                print("FAIL: seed %d %s %s: %s" % (s.seed, mode, kind, text), flush=True)
                key = (kind, mode)
                kinds.setdefault(key, []).append(s.seed)
            nfail += bool(s.fails)
    if kinds:
        print("failures by kind (kind, mode: seeds, the first):")
        for (kind, mode), ss in sorted(kinds.items()):
            u = sorted(set(ss))
            print("  %-10s %-20s %4d seed(s), first %d" % (kind, mode, len(u), u[0]))
    print("gen-projects: %d seed(s), %d failed" % (len(seeds), nfail))
    return 1 if nfail else 0


if __name__ == "__main__":
    sys.exit(main())
