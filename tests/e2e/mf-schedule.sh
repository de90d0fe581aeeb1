#!/usr/bin/env bash
# mf-schedule: sources whose multipliers follow week schedules, in the room of mf-room.prj
# (air mass M = Pb V / (R_air T) = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg, swept by
# F = 0.01 kg/s of clean outdoor air; steps of dt = 600 s, every step listed).
#   A: ccf G0 = 1e-6 kg/s times a step schedule: 0 from 00:00, 1 from 01:00, 0.5 from 03:00.
#      A step ending on a point still belongs to the interval that ends there (the schedule is
#      placed at the step end less 1 s): s = 0 at 01:00, 1 at 01:10 ... 03:00, 0.5 from 03:10.
#   B: ccf G0 = 1e-6 kg/s times a linear schedule 0 at 00:00 to 1 at 06:00: s = t / 21600.
#   C: brs burst of Mb = 1e-3 kg when its step schedule (0, then 1 from 02:00) first turns
#      positive: the step ending 02:10, over which it releases G = Mb / dt = 1.6667e-6 kg/s.
# Each room value follows the theta step (gamma th) of M dC/dt = S(t) - F C with the source of
# the step's start in the explicit part and of its end in the implicit part:
#   (M + th dt F) C_(n+1) = (M - (1 - th) dt F) C_n + dt ((1 - th) S(t_n) + th S(t_(n+1)))
# so the burst enters th Mb in its own step and (1 - th) Mb in the next; and whatever th, the
# mass released equals Mb: M C_C(t) + F (integral of C_C by the same rule) = Mb after the burst.
# Fan variants (fan-trap gamma 0.5, fan-euler 1): transient airflow, the supply fan's
# multiplier on a step schedule, 1, 0.5 from 02:00, 0 from 03:00, 1 from 04:00, so that the
# room's flow is F(t) = 0.01 v(t - 1 s) kg/s, with a constant ccf source G = 1e-6 kg/s of A.
# The explicit part of the step keeps the flow of the step before:
#   (M + th dt F(t_(n+1))) C_(n+1) = (M - (1 - th) dt F(t_n)) C_n + dt G
# and while the fan stands still the room gains dt G / M = 9.9660e-6 per step.
# Occupant variants (occ-trap gamma 0.5, occ-euler 1): an occupant releasing G = 1e-6 kg/s of
# A is in the room from 00:00, nowhere from 01:05, back in the room from 02:00. A step adds
# G times the share of the step spent in the room: G for the steps ending up to 01:00, G/2
# for the one ending 01:10, 0 up to 02:00, G after (and G at the start, where the occupant
# stands in the room); so S(t_n) in the step above is G times that share.
# Decaying source restarted (eds-restart, gamma 0.5): eds G0 = 2e-6 kg/s, k = 2e-4 1/s on a
# step schedule 1, 0 from 02:00, 0.5 from 03:00. It starts at 00:00, G = G0 exp(-k t); the
# multiplier's fall to 0 (first seen at the step ending 02:10) does not stop the decay; its rise
# to 0.5 (first seen at 03:10, t = 11400 s) starts it again at 0.5 G0:
# G = 1e-6 exp(-k (t - 11400)) from then on.
# Daylight saving time (dst, gamma 0.5, one whole day): a weather file marks 1/1 (day of week 1,
# day type 1) and 1/2 (2, 2) as daylight saving days; a ccf source G = 1e-6 kg/s of A runs on
# a week schedule that is on (1) for day type 1 and off (0) for every other. Schedules are read
# one hour ahead, and a step whose shifted time passes midnight reads the next day of the week's
# day type: the steps ending 23:10 to 24:00 read day type 2 and the source is off for them
# (the step ending 23:00 reads 24:00 less 1 s of day type 1: still on). S = G up to 23:00, 0 after.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-schedule

variant() {  # NAME GAMMA
  awk -v g="$2" '/! \(trace: / { $7 = g } { print }' "$HERE/mf-room.prj" >"$1.b0"
  SECTION="3 ! day-schedules:
! # npts shap utyp ucnv name
  1    4    0    1    0 Steps
0, 1 from 01:00, 0.5 from 03:00
 00:00:00 0
 01:00:00 1
 03:00:00 0.5
 24:00:00 0.5
  2    3    1    1    0 Ramp
0 to 1 from 00:00 to 06:00, then 1
 00:00:00 0
 06:00:00 1
 24:00:00 1
  3    3    0    1    0 OnAt2
on from 02:00
 00:00:00 0
 02:00:00 1
 24:00:00 1" mf_section "$1.b0" "day-schedules:" >"$1.b1"
  SECTION="3 ! week-schedules:
! # utyp ucnv name
  1    1    0 WeekSteps
steps every day
 1 1 1 1 1 1 1 1 1 1 1 1
  2    1    0 WeekRamp
ramp every day
 2 2 2 2 2 2 2 2 2 2 2 2
  3    1    0 WeekOn2
on from 02:00 every day
 3 3 3 3 3 3 3 3 3 3 3 3" mf_section "$1.b1" "week-schedules:" >"$1.b2"
  SECTION="3 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0
2 B ccf SrcB
constant source of B
 1e-06 0 0 0
3 C brs BurstC
burst of C
 0.001 0" mf_section "$1.b2" "source/sink elements:" >"$1.b3"
  SECTION="3 ! source/sinks: each on its own week schedule (s#)
  1   1   1   1   0  1  0  0 0 0  0 0 0 -1 0 0 0
  2   1   2   2   0  1  0  0 0 0  0 0 0 -1 0 0 0
  3   1   3   3   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$1.b3" "source/sinks:" >"$1.prj"
}

M=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
for v in "sched-trap 0.5" "sched-euler 1"; do
  set -- $v
  name=$1
  variant "$name" "$2"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" -v th="$2" '
    function srcA(t) { t = t - 1; return 1e-6 * (t < 3600 ? 0 : t < 10800 ? 1 : 0.5) }
    function srcB(t) { return 1e-6 * (t < 21600 ? t / 21600 : 1) }
    function srcC(t) { return t == 7800 ? 1e-3 / 600 : 0 }
    BEGIN {
      F = 0.01; dt = 600; A = B = C = 0
      for (n = 0; n <= 36; n++) {
        t = n * dt
        if (n > 0) {
          A = ((M - (1 - th) * dt * F) * A + dt * ((1 - th) * srcA(t - dt) + th * srcA(t))) / (M + th * dt * F)
          B = ((M - (1 - th) * dt * F) * B + dt * ((1 - th) * srcB(t - dt) + th * srcB(t))) / (M + th * dt * F)
          C = ((M - (1 - th) * dt * F) * C + dt * ((1 - th) * srcC(t - dt) + th * srcC(t))) / (M + th * dt * F)
        }
        printf "1 %d %.10g %.10g %.10g\n", t, A, B, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7, $8, $9 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  # C: what is in the room plus what the ventilation took equals Mb from 02:20 on
  awk -v M="$M" -v th="$2" '
    NR > 1 { out += 0.01 * 600 * ((1 - th) * pc + th * $5) }
    { pc = $5 }
    $2 >= 8400 { m = M * $5 + out; d = m - 1e-3; if (d < 0) d = -d
      if (d > 2e-6 * 1e-3) { printf "FAIL: burst mass at %s: %.8g kg, expected 1e-3\n", $2, m; bad++ } }
    END { exit bad > 0 }' "$name.g" || FAILS=$((FAILS + 1))
done

# the fan on a schedule, transient airflow
fan_variant() {  # NAME GAMMA
  awk -v g="$2" '
    /! \(trace: / { $7 = g }
    prev ~ /^!sim_af/ { $1 = 1 }
    /^   1    0  -1   1   2/ { $9 = 1 }
    { print; prev = $0 }' "$HERE/mf-room.prj" >"$1.b0"
  SECTION="1 ! day-schedules:
! # npts shap utyp ucnv name
  1    5    0    1    0 FanSteps
1, 0.5 from 02:00, 0 from 03:00, 1 from 04:00
 00:00:00 1
 02:00:00 0.5
 03:00:00 0
 04:00:00 1
 24:00:00 1" mf_section "$1.b0" "day-schedules:" >"$1.b1"
  SECTION="1 ! week-schedules:
! # utyp ucnv name
  1    1    0 FanWeek
every day
 1 1 1 1 1 1 1 1 1 1 1 1" mf_section "$1.b1" "week-schedules:" >"$1.b2"
  SECTION="1 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0" mf_section "$1.b2" "source/sink elements:" >"$1.b3"
  SECTION="1 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$1.b3" "source/sinks:" >"$1.prj"
}
for v in "fan-trap 0.5" "fan-euler 1"; do
  set -- $v
  name=$1
  fan_variant "$name" "$2"
  grep -q "^1 0 -1 1 2 0 0 0 1 " "$name.prj" || { fail "$name: the fan has no schedule"; continue; }
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" -v th="$2" '
    function F(t) { t = t - 1; return 0.01 * (t < 7200 ? 1 : t < 10800 ? 0.5 : t < 14400 ? 0 : 1) }
    BEGIN { dt = 600; C = 0
      for (n = 0; n <= 36; n++) {
        t = n * dt
        if (n > 0) C = ((M - (1 - th) * dt * F(t - dt)) * C + dt * 1e-6) / (M + th * dt * F(t))
        printf "1 %d %.10g\n", t, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
done

# the occupant who leaves for an hour
occ_variant() {  # NAME GAMMA
  awk -v g="$2" '/! \(trace: / { $7 = g } { print }' "$HERE/mf-room.prj" >"$1.b0"
  SECTION="1 ! occupancy schedules:
1 4 0 OutAt0105
in the room, nowhere from 01:05 to 02:00, in the room again
 00:00:00 1 0 0 1
 01:05:00 0 0 0 1
 02:00:00 1 0 0 1
 24:00:00 0 0 0 1" mf_section "$1.b0" "occupancy schedules:" >"$1.b1"
  SECTION="1 ! exposures: one occupant releasing A
1 1 1 1.0 0
occupant releasing A
 1 1 1 1 1 1 1 1 1 1 1 1 ! occ. schd
 A 0 1e-06 0 0 ! occ. gen" mf_section "$1.b1" "exposures:" >"$1.prj"
}
for v in "occ-trap 0.5" "occ-euler 1"; do
  set -- $v
  name=$1
  occ_variant "$name" "$2"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" -v th="$2" '
    function S(t) { return 1e-6 * (t <= 3600 ? 1 : t == 4200 ? 0.5 : t <= 7200 ? 0 : 1) }
    BEGIN { F = 0.01; dt = 600; C = 0
      for (n = 0; n <= 36; n++) {
        t = n * dt
        if (n > 0) C = ((M - (1 - th) * dt * F) * C + dt * ((1 - th) * S(t - dt) + th * S(t))) / (M + th * dt * F)
        printf "1 %d %.10g\n", t, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
done

# the decaying source that is started again
name=eds-restart
awk '/! \(trace: / { $7 = 0.5 } { print }' "$HERE/mf-room.prj" >"$name.b0"
SECTION="1 ! day-schedules:
! # npts shap utyp ucnv name
  1    4    0    1    0 OnOffHalf
1, 0 from 02:00, 0.5 from 03:00
 00:00:00 1
 02:00:00 0
 03:00:00 0.5
 24:00:00 0.5" mf_section "$name.b0" "day-schedules:" >"$name.b1"
SECTION="1 ! week-schedules:
! # utyp ucnv name
  1    1    0 OnOffWeek
every day
 1 1 1 1 1 1 1 1 1 1 1 1" mf_section "$name.b1" "week-schedules:" >"$name.b2"
SECTION="1 ! source/sink elements:
1 A eds DecA
decaying source of A
 2e-06 0.0002 0 0" mf_section "$name.b2" "source/sink elements:" >"$name.b3"
SECTION="1 ! source/sinks:
  1   1   1   1   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$name.b3" "source/sinks:" >"$name.prj"
if run_completed "$name" && [ -f "$name.sim" ]; then
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" '
    function S(t) { return t < 11400 ? 2e-6 * exp(-2e-4 * t) : 1e-6 * exp(-2e-4 * (t - 11400)) }
    BEGIN { F = 0.01; dt = 600; C = 0; th = 0.5
      for (n = 0; n <= 36; n++) {
        t = n * dt
        if (n > 0) C = ((M - (1 - th) * dt * F) * C + dt * ((1 - th) * S(t - dt) + th * S(t))) / (M + th * dt * F)
        printf "1 %d %.10g\n", t, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
fi

# daylight saving time moves the schedule one hour ahead, into the next day's day type
name=dst
{
  echo "WeatherFile NorvelW 2.0"
  echo "constant weather on two daylight saving days"
  echo "1/1 1/2"
  echo "1/1 1 1 1 0"
  echo "1/2 2 2 1 0"
  echo "1/1 00:00:00 293.15 101325 0 0 0 0 0 0 0 0"
  echo "1/2 24:00:00 293.15 101325 0 0 0 0 0 0 0 0"
} >dst.wth
awk 'prev ~ /^!sim_af/ { $1 = 1 }
  /^null ! no weather file/ { $1 = "dst.wth" }
  prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "00:00:00" }
  { print; prev = $0 }' "$HERE/mf-room.prj" >"$name.b0"
SECTION="2 ! day-schedules:
! # npts shap utyp ucnv name
  1    2    0    1    0 On
on all day
 00:00:00 1
 24:00:00 1
  2    2    0    1    0 Off
off all day
 00:00:00 0
 24:00:00 0" mf_section "$name.b0" "day-schedules:" >"$name.b1"
SECTION="1 ! week-schedules:
! # utyp ucnv name
  1    1    0 OnType1
on for day type 1 only
 1 2 2 2 2 2 2 2 2 2 2 2" mf_section "$name.b1" "week-schedules:" >"$name.b2"
SECTION="1 ! source/sink elements:
1 A ccf SrcA
constant source of A
 1e-06 0 0 0" mf_section "$name.b2" "source/sink elements:" >"$name.b3"
SECTION="1 ! source/sinks:
  1   1   1   1   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$name.b3" "source/sinks:" >"$name.prj"
if run_completed "$name" && [ -f "$name.sim" ]; then
  mf_series "$name.sim" "$name.got"
  awk -v M="$M" '
    function S(t) { return t <= 82800 ? 1e-6 : 0 }
    BEGIN { F = 0.01; dt = 600; C = 0; th = 0.5
      for (n = 0; n <= 144; n++) {
        t = n * dt
        if (n > 0) C = ((M - (1 - th) * dt * F) * C + dt * ((1 - th) * S(t - dt) + th * S(t))) / (M + th * dt * F)
        printf "1 %d %.10g\n", t, C
      } }' >"$name.want"
  awk '{ print $1, $2, $7 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "schedules: step, linear and burst sources follow their schedules through the theta step"
