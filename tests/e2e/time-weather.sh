#!/usr/bin/env bash
# time-weather: two days of weather read from a file drive the stack and wind pressure of one
# room, and the second day's daylight-saving flag moves the fan schedule by one hour.
# Room (20 C, floor at 0 m) fed by a constant mass flow fan F = 0.02 v kg/s (v the week
# schedule: 1 before noon, 0.5 after, steps; 0.25 all day on day type 5), leaking through a
# mass-form power law F = C dP^0.5, C = 0.01 kg/(s Pa^0.5), at h = 3 m whose wind profile gives
# Cp(theta) linearly between
# (0, 0.6) (90, 0.2) (180, -0.4) (270, 0.2) (360, 0.6), modifier 1, wall azimuth 0.
# Every listed step (30 min) must show, by hand:
#   weather x(t) = x0 + (x1 - x0)(t - t0)/(t1 - t0) between the entries around t, the wind
#     direction the short way round (350 -> 10 passes 0; a full turn 10, 100, 190, 280, 10);
#   rho_a = Pb / (R Ta), rho_z = Pb / (R 293.15), R = 287.055 (densities from Pb, densZP 0);
#   leak: dP = (F / C)^2 (4 Pa, 1 Pa at half fan), flow F; fan path flow F;
#   room gage pressure Pz = (F / C)^2 + Pw - h g (rho_a - rho_z), Pw = rho_a Ws^2 / 2 Cp(Wd),
#     the leak's dP being Pz - Pw + h g (rho_a - rho_z) (ambient on its to side: wind sign -1);
#   fan path dP = -Pz + 1 m g (rho_z - rho_a);
#   schedule time t on day 1, t + 3600 on day 2 (daylight saving; past 24:00 it is
#     t + 3600 - 86400 of the next weekday: day 2 is weekday 4 with day type 9, a holiday, so
#     the next weekday is day type 5); a step ending at a point still takes the value before it:
#     day 1: v = 1 up to 12:00, 0.5 after; day 2: v = 1 up to 11:00, 0.5 from 11:30 to 23:00,
#     0.25 from 23:30 (00:30 of day type 5);
#   the day types of the file (3, then 9); the record at 00:00 of day 2 repeats day 1 at 24:00;
#   each day summary: Tmax, Tmin, Wmax, Wmin and the largest |dP|, |flow| of each link and the
#     largest and smallest room pressure over every 10-min step of the day (and its start state).
# Tolerance: 1e-5 relative (pressures: 1e-5 of the leak's 4 Pa, as Pz passes near 0); the
# airflow is converged to 1e-7 and the SIM file holds floats.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" time-weather
cp "$HERE/time-weather.prj" "$HERE/time-weather.wth" .
run_completed time-weather || { echo "1 failure(s)"; exit 1; }
grep -q "^ *288 time steps" time-weather.xlog || fail "not 288 time steps ($(grep 'time steps' time-weather.xlog))"

sim_layout time-weather.sim
[ "$SIM_N $SIM_L $SIM_n" = "2 2 0" ] || fail "N L n = $SIM_N $SIM_L $SIM_n"
[ "$SIM_R" = 72 ] || fail "record size $SIM_R"
# two days of 49 step records (00:00 to 24:00 by 30 min) and a summary each: 2 x 50 records
sim_check_size time-weather "$SIM_FIRST" $((50 * SIM_R))

paste <(od -An -v -t d4 -w4 time-weather.sim) <(od -An -v -t f4 -w4 time-weather.sim) |
awk -v first="$SIM_FIRST" -v R="$SIM_R" '
  function abs(x) { return x < 0 ? -x : x }
  function chk(what, got, want, scale) {
    if (got !~ /^[-+0-9.eE]+$/ || abs(got - want) > 1e-5 * scale + 1e-12) {
      printf "FAIL: %s: %s %s, expected %.8g\n", where, what, got, want; bad++ } }
  # weather entries, seconds from day 1 00:00
  function entry(t, T, P, W, D) { n++; et[n] = t; eT[n] = T; eP[n] = P; eW[n] = W; eD[n] = D }
  function weather(s,   j, f, a, b) {
    for (j = 1; j < n && et[j + 1] < s; j++) ;
    if (s >= et[j + 1]) j++;
    if (j >= n || s == et[j]) { Ta = eT[j]; Pb = eP[j]; Ws = eW[j]; Wd = eD[j]; return }
    f = (s - et[j]) / (et[j + 1] - et[j])
    Ta = eT[j] + (eT[j + 1] - eT[j]) * f; Pb = eP[j] + (eP[j + 1] - eP[j]) * f
    Ws = eW[j] + (eW[j + 1] - eW[j]) * f
    a = eD[j]; b = eD[j + 1]
    if (abs(b - a) > 180) { if (a < b) a += 360; else b += 360 }
    Wd = a + (b - a) * f; while (Wd >= 360) Wd -= 360
  }
  function cp(th,   q) {   # linear profile, 90-degree table steps
    q = int(th / 90); return (pc[q + 1] * (th - 90 * q) + pc[q] * (90 * (q + 1) - th)) / 90 }
  function sched(day, t) {   # fan schedule value: step ending at t, schedule time t - 1 s
    if (day == 2) { t += 3600; if (t > 86400) return 0.25 }
    return t - 1 < 43200 ? 1 : 0.5 }
  function state(day, t) {
    weather((day - 1) * 86400 + t)
    rhoa = Pb / (287.055 * Ta); rhoz = Pb / (287.055 * 293.15)
    F = 0.02 * sched(day, t); dPl = (F / 0.01) ^ 2
    Pw = rhoa * 0.5 * Ws * Ws * cp(Wd)
    Pz = dPl + Pw - 3 * g * (rhoa - rhoz)
    dPf = -Pz + 1 * g * (rhoz - rhoa)
  }
  BEGIN {
    g = 9.8055
    pc[0] = 0.6; pc[1] = 0.2; pc[2] = -0.4; pc[3] = 0.2; pc[4] = 0.6
    entry(0, 273.15, 101325, 0, 350); entry(21600, 263.15, 100325, 4, 350)
    entry(43200, 283.15, 101825, 8, 10); entry(54000, 283.15, 101825, 6, 100)
    entry(64800, 278.15, 101325, 6, 190); entry(75600, 278.15, 101325, 5, 280)
    entry(86400, 275.15, 101325, 4, 10); entry(129600, 285.15, 101525, 3, 60)
    entry(172800, 273.15, 101325, 0, 60)
  }
  { i[NR - 1] = $1; f[NR - 1] = $2 }
  END {
    for (d = 1; d <= 2; d++) {
      # the day extremes by hand over the start state and every 10-min step
      state(1, d == 1 ? 0 : 86400)
      Tmax = Tmin = Ta; Wmax = Wmin = Ws; Pmax = Pmin = Pz; mdP1 = abs(dPf); mdP2 = dPl; mF = F
      for (t = 600; t <= 86400; t += 600) {
        state(d, t)
        if (Ta > Tmax) Tmax = Ta; if (Ta < Tmin) Tmin = Ta
        if (Ws > Wmax) Wmax = Ws; if (Ws < Wmin) Wmin = Ws
        if (Pz > Pmax) Pmax = Pz; if (Pz < Pmin) Pmin = Pz
        if (abs(dPf) > mdP1) mdP1 = abs(dPf); if (dPl > mdP2) mdP2 = dPl; if (F > mF) mF = F
      }
      for (k = 0; k <= 49; k++) {
        at = (first + ((d - 1) * 50 + k) * R) / 4
        day = i[at] % 65536; dtype = int(i[at] / 65536); tm = i[at + 1]
        where = sprintf("record %d/%d", d, k)
        if (day != d || dtype != (d == 1 ? 3 : 9) || tm != (k == 49 ? 86400 : 1800 * k)) {
          printf "FAIL: %s: day %d type %d time %d\n", where, day, dtype, tm; bad++ }
        if (k == 49) {   # day summary
          chk("Tmax", f[at + 2], Tmax, Tmax); chk("Tmin", f[at + 3], Tmin, Tmin)
          chk("Wmax", f[at + 4], Wmax, 8); chk("Wmin", f[at + 5], Wmin, 8)
          chk("fan |dP| max", f[at + 7], mdP1, 4); chk("fan |F| max", f[at + 8], mF, mF)
          chk("leak |dP| max", f[at + 11], mdP2, 4); chk("leak |F| max", f[at + 12], mF, mF)
          chk("Pz max", f[at + 15], Pmax, 4); chk("Pz min", f[at + 16], Pmin, 4)
          continue
        }
        if (d == 2 && k == 0) state(1, 86400); else state(d, 1800 * k)
        chk("Ta", f[at + 2], Ta, Ta); chk("Pb", f[at + 3], Pb, Pb); chk("Ws", f[at + 4], Ws, 8)
        wd = f[at + 5] - Wd; if (wd > 180) wd -= 360; if (wd < -180) wd += 360
        if (abs(wd) > 1e-4 || f[at + 5] < 0 || f[at + 5] >= 360) { printf "FAIL: %s: Wd %s, expected %.6g\n", where, f[at + 5], Wd; bad++ }
        if (i[at + 6] != 1 || i[at + 10] != 2 || i[at + 14] != 1) { printf "FAIL: %s: record numbers\n", where; bad++ }
        chk("fan dP", f[at + 7], dPf, 4); chk("fan F", f[at + 8], F, F)
        chk("leak dP", f[at + 11], dPl, 4); chk("leak F", f[at + 12], F, F)
        chk("room T", f[at + 15], 293.15, 293.15); chk("room Pz", f[at + 16], Pz, 4)
        chk("room rho", f[at + 17], rhoz, rhoz)
      }
    }
    exit bad > 0
  }' || FAILS=$((FAILS + 1))

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "time weather: interpolated weather, stack and wind pressures, daylight-saving schedule and day summaries agree"
