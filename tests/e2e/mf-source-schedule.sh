#!/usr/bin/env bash
# mf-source-schedule: a non-trace source whose rate changes during the run, under steady
# airflow (sim_af 0), is air that enters its zone at every moment, and the airflow carries it
# out; a chain of restarts goes on as the uninterrupted run. mf-source-schedule.prj: a fan of
# F = 0.01 kg/s of outdoor air into Room1 (20 m3), leaks Room1 -> Room2 (30 m3) -> outdoors,
# all at 293.15 K, pure air at the start; a source of G = 1e-3 kg/s of the heavy gas Gas (a
# non-trace species, molar mass 146) in Room1 on a schedule; one day in 4-minute steps, each
# listed. Cases, each under the three integrators (mf_solver 0 default, 1 short time step, 2
# CVODE on the direct solver):
#   off   the source on from 00:00, off from 06:00 (week schedule 1);
#   on    the source off at the start, on from 06:00 (week schedule 2);
#   sink  as on, and in Room2 a sink of the Gas (a ccf element of G 0, R = 2e-3 kg/s): it takes
#         R C2 kg/s of Room2's air (C2 Room2's Gas mass fraction), a rate that moves with C2;
#   ramp  the source on a ramp (week schedule 3): G(t) = G t / 21600 up to 06:00, G after. Its
#         rate moves within every step, CVODE's long internal steps included, so that a record
#         shows the airflow of its own moment only if that airflow carries the rate of that
#         moment: a listing between two of CVODE's internal steps that shows the airflow of
#         the step's start misses G(t) by G (t - t0) / 21600 (4.6e-8 kg/s per second since the
#         step's start t0; CVODE's steps run to minutes here);
#   fan   as ramp, and the fan on a schedule (week schedule 4): F m(t), m 0.5 up to 08:00, 1
#         after. The sources stop moving at 06:00, the fan's multiplier two hours later: a
#         steady airflow solved again only when the sources move, with the multipliers of that
#         moment, holds the fan at 0.005 kg/s for the rest of the day (and each integrator at
#         another value when a control with memory drives the fan, its steps ending at other
#         moments); it follows the multipliers as it follows the sources.
# A schedule point holds from the step after it: the record at t carries the source of the step
# that ends at t, on for 0 <= t <= 06:00 (off) or t > 06:00 (on) (the start record: the steady
# initialisation's, at the 00:00 value); a ramp's value is that of t. Every record of every
# integrator, by hand:
#   air balance  Room1: F_path2 = F_path1 + G(t), F_path1 = F = 0.01 (the fan; fan: F m(t));
#                Room2: F_path3 = F_path2, in the sink case F_path2 - R C2 with C2 of a moment
#                of the last hour (the airflow is solved with the sources of its step's start,
#                CVODE's of its internal step's): within R |C2(t) - C2(t')| of R C2(t);
#                each 2e-9 kg/s (the SIM file's floats);
#   make-up      Air + Gas = 1 (1e-6) in both rooms;
#   on the way   off: at 01:00 Room1 (fed by outdoor air alone) holds
#                C(t) = (1/11) (1 - exp(-(F + G) t / M)), M its air mass, held at the start's
#                (M0 = Pb V / (R_air T) = 101325 x 20 / (287.0552 x 293.15) = 24.0819 kg) or
#                following the heavier make-up (at most M1 = Pb V / (R(1/11) T), R(1/11) =
#                (10/11) 287.0552 + (1/11) 8314.41/146 = 266.1364 J/(kg K): 25.9748 kg): between
#                0.0711165 and 0.0733517 (1e-3 relative for the steps);
#   steady       at 24:00, 18 h after the change (Room2's time constant M2 / F at most
#                36.1 kg / 0.01 kg/s = 3612 s: 18 time constants):
#                off   both rooms' Gas below 1e-7 (no source; the rooms wash out);
#                on, ramp, fan  both rooms at G / (F + G) = 1/11 (1e-5 relative; fan: 16 h
#                after the fan's last change, 17 of Room2's time constants);
#                sink  Room1 1/11; Room2's Gas balance (F + G) C1 = (F + G - R C2) C2 + R C2
#                      gives R C2^2 - (F + G + R) C2 + G = 0, C2 = ((F + G + R) -
#                      sqrt((F + G + R)^2 - 4 R G)) / (2 R) = 0.0778556, and
#                      F_path3 = F + G - R C2 = 0.0108443 kg/s (1e-5 relative).
# An engine whose steady airflow carries the start's source air all day fails here: off ends
# FATAL under the short time step ("Revise time step"), CVODE stalls at 12:41 where Room1's
# air has run out (24.08 kg at 0.001 kg/s from 06:00), the default integrator prints 0.011
# kg/s leaving Room1 where 0.010 enters; on ends at G / F = 0.1 under the default.
# Restarts: the off and sink cases with steady and with transient airflow (sim_af 1) under each
# integrator, run whole and as a chain of three: 00:00 to T1, T1 to T2 restarted from the first
# part's record of T1, T2 to 24:00 from the second part's record of T2 (off: T1 06:00, the
# schedule's point, T2 16:00; sink: T1 08:00, while C2 rises fast, T2 16:00; each restart line
# names a time its file holds). Each part takes its record (exit 0, no steady initialisation,
# no "Invalid value in restart file": a record of a restarted run carries the air sources its
# flows carry), and every SIM record of the second and third parts is the whole run's as
# printed; with CVODE within 1e-4 of its size and 1e-13 (as restart-species). The sink case's
# record at 08:00 holds flows solved with C2 of 07:56 while the restart's own assembly sees
# C2 of 08:00: the balance check must judge the record's flows by the sources they carry.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" mf-source-schedule

# variant NAME CASE AF SOLVER FROM TO RESTART: the fixture as CASE (off, on, sink) with airflow
# mode AF and integrator SOLVER, run on Jan01 from FROM to TO; restarted from the record of
# Jan01 RESTART, or (-) not.
variant() {
  awk -v kase="$2" -v af="$3" -v sv="$4" -v from="$5" -v to="$6" -v rs="$7" '
    prev ~ /^!sim_af/ { $1 = af }
    prev ~ /^!mf_solver/ { $1 = sv }
    prev ~ /^!date_st/ { $2 = from; $4 = from; $6 = to }
    prev ~ /^!restart/ { if (rs != "-") { $1 = 1; $2 = "Jan01"; $3 = rs } }
    prev ~ /^! #  z#  e#  s#/ { if (kase == "ramp" || kase == "fan") $4 = 3; else if (kase != "off") $4 = 2 }
    prev ~ /^! P#/ { if (kase == "fan") $9 = 4 }
    kase == "sink" && /! source\/sink elements:/ { sub(/^1/, "2") }
    kase == "sink" && /! source\/sinks:/ { sub(/^1/, "2") }
    kase == "sink" && /^-999/ && inElems {
      print "2 Gas ccf SinkG"; print "sink of the gas: R 2e-3 kg/s"; print " 0 2e-03 0 0" }
    kase == "sink" && /^-999/ && inSinks { print "  2   2   2   0   0     1     0  0 0 0  0 0 0 -1 0 0 0" }
    /^-999/ { inElems = 0; inSinks = 0 }
    /! source\/sink elements:/ { inElems = 1 }
    /! source\/sinks:/ { inSinks = 1 }
    { print; prev = $0 }' "$HERE/mf-source-schedule.prj" >"$1.prj"
}

# records NAME: NAME.sim as one line per record, the day summary left out:
# time F_path1 F_path2 F_path3 Air1 Gas1 Air2 Gas2 (path flows F0 + F1)
records() { sim_step_lines "$1.sim"; }

for kase in off on sink ramp fan; do
  for sv in 0 1 2; do
    name=$kase-$sv
    variant "$name" "$kase" 0 "$sv" 00:00:00 24:00:00 -
    run_completed "$name" || continue
    [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
    records "$name" >"$name.got"
    awk -v name="$name" -v kase="$kase" '
      function abs(x) { return x < 0 ? -x : x }
      function check(what, got, want, rel, ab) {
        if (!(abs(got - want) <= rel * abs(want) + ab)) {
          if (bad < 10) printf "FAIL: %s: %s s: %s %.9g, expected %.9g\n", name, $1, what, got, want
          bad++ } }
      BEGIN { F = 0.01; G = 1e-3; R = 2e-3 }
      {
        on = kase == "off" ? $1 <= 21600 : $1 > 21600
        g = kase == "ramp" || kase == "fan" ? G * ($1 < 21600 ? $1 / 21600 : 1) : on ? G : 0
        check("fan", $2, kase == "fan" && $1 <= 28800 ? F / 2 : F, 0, 2e-9)
        check("Room1 air balance (path 2 - path 1)", $3 - $2, g, 0, 2e-9)
        check("make-up sum Room1", $5 + $6, 1, 0, 1e-6)
        check("make-up sum Room2", $7 + $8, 1, 0, 1e-6)
        if (kase != "sink") check("Room2 air balance (path 3 - path 2)", $4 - $3, 0, 0, 2e-9)
        else {
          # The sink takes R C2 of a moment within the last hour (15 records).
          c2[NR % 15] = $8; spread = 0
          for (k in c2) if (abs(c2[k] - $8) > spread) spread = abs(c2[k] - $8)
          check("Room2 air balance (path 2 - path 3)", $3 - $4, R * $8, 0, R * spread + 2e-9)
        }
        if ($1 == 3600 && kase == "off") {
          seen1h = 1
          if (!($6 >= 0.0711165 * (1 - 1e-3) && $6 <= 0.0733517 * (1 + 1e-3))) {
            printf "FAIL: %s: 3600 s: Room1 Gas %.9g outside [0.0711165, 0.0733517]\n", name, $6; bad++ }
        }
      }
      END {
        if ($1 != 86400) { printf "FAIL: %s: last record at %s s\n", name, $1; bad++ }
        if (NR != 361) { printf "FAIL: %s: %d records, expected 361\n", name, NR; bad++ }
        if (kase == "off") {
          if (!seen1h) { printf "FAIL: %s: no record at 01:00\n", name; bad++ }
          check("Room1 Gas at the end of the day", $6, 0, 0, 1e-7)
          check("Room2 Gas at the end of the day", $8, 0, 0, 1e-7)
        } else {
          check("Room1 Gas at the end of the day", $6, 1 / 11, 1e-5, 0)
          if (kase != "sink") check("Room2 Gas at the end of the day", $8, 1 / 11, 1e-5, 0)
          else {
            check("Room2 Gas at the end of the day", $8, 0.0778556, 1e-5, 0)
            check("path 3 at the end of the day", $4, 0.0108443, 1e-5, 0)
          }
        }
        exit bad > 0 }' "$name.got" || FAILS=$((FAILS + 1))
  done
done

# The chains. compare WHOLE PART CVODE SINK: every record of PART is WHOLE's record of that
# time, as printed. With CVODE within 1e-4 relative and 1e-13; its flows carry the sources of
# its last internal step's start, which a restart moves: with the sink (R = SINK) a flow may
# also differ by R times the change of Room2's Gas over the last hour.
compare() {
  awk -v name="$2" -v cvode="$3" -v R="$4" '
    function abs(x) { return x < 0 ? -x : x }
    FILENAME == ARGV[1] {
      want[$1] = $0; c2[FNR % 15] = $8; s = 0
      for (j in c2) if (abs(c2[j] - $8) > s) s = abs(c2[j] - $8)
      spread[$1] = s; next }
    { k++
      if (!($1 in want)) { printf "FAIL: %s: %s s: no record of the whole run\n", name, $1; bad++; next }
      if (!cvode) { if ($0 != want[$1]) { if (bad < 5) printf "FAIL: %s: [%s], whole [%s]\n", name, $0, want[$1]; bad++ }; next }
      n = split(want[$1], w, " ")
      for (i = 2; i <= n; i++)
        if (abs($i - w[i]) > 1e-4 * abs(w[i]) + 1e-13 + (i <= 4 ? R * spread[$1] : 0)) {
          if (bad < 5) printf "FAIL: %s: [%s], whole [%s]\n", name, $0, want[$1]; bad++; break } }
    END { if (k < 100) { printf "FAIL: %s: %d records compared\n", name, k; bad++ } exit bad > 0 }' "$1" "$2" ||
    FAILS=$((FAILS + 1))
}

for chain in "off 06:00:00" "sink 08:00:00"; do
  set -- $chain
  kase=$1 t1=$2 t2=16:00:00
  for af in 0 1; do
    for sv in 0 1 2; do
      w=chain-$kase-$af-$sv
      variant "$w" "$kase" "$af" "$sv" 00:00:00 24:00:00 -
      run_completed "$w" || continue
      records "$w" >"$w.got"
      variant "$w-p1" "$kase" "$af" "$sv" 00:00:00 "$t1" -
      run_completed "$w-p1" || continue
      variant "$w-p2" "$kase" "$af" "$sv" "$t1" "$t2" "$t1"
      cp "$w-p1.rst" "$w-p2.rst"
      variant "$w-p3" "$kase" "$af" "$sv" "$t2" 24:00:00 "$t2"
      for p in p2 p3; do
        run_completed "$w-$p" || continue 2
        grep -q "Running steady-state initialization" "$w-$p.xlog" &&
          fail "$w-$p: the record was not taken: $(grep -m1 'Invalid value\|Data mis-match\|Restart failed' "$w-$p.xlog")"
        records "$w-$p" >"$w-$p.got"
        compare "$w.got" "$w-$p.got" $([ "$sv" = 2 ] && echo 1 || echo 0) $([ "$kase" = sink ] && echo 2e-3 || echo 0)
        [ "$p" = p2 ] && cp "$w-p2.rst" "$w-p3.rst"
      done
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "non-trace sources on schedules: the steady airflow carries their air at every record; restart chains go on as the whole run"
