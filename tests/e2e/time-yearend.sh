#!/usr/bin/env bash
# time-yearend: a run across the year end (Dec31 00:00 to Jan02 00:00) reads the weather file
# again from its beginning at the roll-over from day 365 to day 1, and takes the day types of
# the new days from it.
# The room and paths of time-weather (fan 0.02 v kg/s at 1 m, mass-form leak C = 0.01 at 3 m),
# no wind (Ws 0). Weather file over the whole year: entries on Jan01, Jan02 and Dec31 only; the
# day of week and day type of every day is 1 except Dec31 (3), Jan01 (5) and Jan02 (2). The fan
# schedule gives v = 1 up to 12:00 and 0.5 after, but 0.25 all day on day type 5.
# By hand at each listed hour t of days 365, 1 (and the records at 00:00 of day 1 and 24:00 of day
# 1): Ta(t) linear between the entries of that day (Dec31 00, 12, 24 h: 270, 280, 275 K; the file
# starts Jan01 00 h at 260 K: a jump at the year end, read from the file's start again; then
# Jan01 06 h 250, 24 h 262; Jan02 24 h 270); room pressure
#   Pz = (F / C)^2 - h g (rho_a - rho_z), rho_a = Pb / (R Ta), rho_z = Pb / (R 293.15), h = 3 m,
# leak flow F = 0.02 v; the record at 00:00 of Jan01 repeats Dec31 at 24:00 with Jan01's day
# type. Tolerance 1e-5 (pressures of the leak's 4 Pa); airflow converged to 1e-7.
# Run late: Jan02 00:00 to Jan03 00:00 under a file that begins on Jan01 with entries at 06:00
# (250 K) and 18:00 (280 K) and then Jan02 12:00 (262 K), Jan03 24:00 (262 K): the entries of
# Jan01 lie before the start and are passed over, but the start lies between Jan01 18:00 and
# Jan02 12:00, so Ta(t) = 280.15 + (262.15 - 280.15) (t + 21600) / 64800 up to 12:00, and
# 262.15 after (not values mixed with the 06:00 entry's, which was the first read).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" time-yearend
awk 'prev ~ /^!date_st/ { $1 = "Dec31"; $3 = "Dec31"; $5 = "Jan02"; $8 = "01:00:00" }
     /^time-weather.wth/ { $1 = "yearend.wth" }
     { print; prev = $0 }' "$HERE/time-weather.prj" >yearend.prj
{
  echo "WeatherFile NorvelW 2.0"
  echo "time-yearend: a whole year of day lines, entries only around the year end"
  echo "1/1 12/31"
  awk 'BEGIN { split("31 28 31 30 31 30 31 31 30 31 30 31", ml, " ")
    for (m = 1; m <= 12; m++) for (d = 1; d <= ml[m]; d++) {
      t = (m == 12 && d == 31) ? 3 : (m == 1 && d == 1) ? 5 : (m == 1 && d == 2) ? 2 : 1
      printf "%d/%d %d %d 0 0\n", m, d, t, t } }'
  echo "1/1 00:00:00 260.15 101325 0 0 2 0 0 0 0 0"
  echo "1/1 06:00:00 250.15 101325 0 0 2 0 0 0 0 0"
  echo "1/1 24:00:00 262.15 101325 0 0 2 0 0 0 0 0"
  echo "1/2 24:00:00 270.15 101325 0 0 2 0 0 0 0 0"
  echo "12/31 00:00:00 270.15 101325 0 0 2 0 0 0 0 0"
  echo "12/31 12:00:00 280.15 101325 0 0 2 0 0 0 0 0"
  echo "12/31 24:00:00 275.15 101325 0 0 2 0 0 0 0 0"
} >yearend.wth
if run_completed yearend; then
  grep -q "^ *288 time steps" yearend.xlog || fail "not 288 time steps ($(grep 'time steps' yearend.xlog))"
  sim_layout yearend.sim
  # hourly: two days of 25 step records and a summary
  sim_check_size yearend "$SIM_FIRST" $((26 * SIM_R))

  paste <(od -An -v -t d4 -w4 yearend.sim) <(od -An -v -t f4 -w4 yearend.sim) |
awk -v first="$SIM_FIRST" -v R="$SIM_R" '
  function abs(x) { return x < 0 ? -x : x }
  function chk(what, got, want, scale) {
    if (got !~ /^[-+0-9.eE]+$/ || abs(got - want) > 1e-5 * scale + 1e-12) {
      printf "FAIL: %s: %s %s, expected %.8g\n", where, what, got, want; bad++ } }
  function lin(t, t0, v0, t1, v1) { return v0 + (v1 - v0) * (t - t0) / (t1 - t0) }
  function Ta(day, t) {
    if (day == 365) return t <= 43200 ? lin(t, 0, 270.15, 43200, 280.15) : lin(t, 43200, 280.15, 86400, 275.15)
    return t <= 21600 ? lin(t, 0, 260.15, 21600, 250.15) : lin(t, 21600, 250.15, 86400, 262.15) }
  function v(day, t) { if (day == 1) return 0.25; return t - 1 < 43200 ? 1 : 0.5 }
  { i[NR - 1] = $1; f[NR - 1] = $2 }
  END {
    g = 9.8055; Pb = 101325
    for (r = 0; r < 52; r++) {
      if (r == 25 || r == 51) continue   # day summaries
      at = (first + r * R) / 4
      day = r < 25 ? 365 : 1; h = r < 25 ? r : r - 26; t = 3600 * h
      where = sprintf("day %d %02d:00", day, h)
      if (i[at] % 65536 != day || int(i[at] / 65536) != (day == 365 ? 3 : 5) || i[at + 1] != t) {
        printf "FAIL: %s: record day %d type %d time %d\n", where, i[at] % 65536, int(i[at] / 65536), i[at + 1]; bad++ }
      sd = day; st = t
      if (day == 1 && t == 0) { sd = 365; st = 86400 }   # written at the roll-over
      T = Ta(sd, st); F = 0.02 * v(sd, st)
      rhoa = Pb / (287.055 * T); rhoz = Pb / (287.055 * 293.15)
      Pz = (F / 0.01) ^ 2 - 3 * g * (rhoa - rhoz)
      chk("Ta", f[at + 2], T, T); chk("fan F", f[at + 8], F, F); chk("room Pz", f[at + 16], Pz, 4)
    }
    exit bad > 0
  }' || FAILS=$((FAILS + 1))
fi

awk 'prev ~ /^!date_st/ { $1 = "Jan02"; $3 = "Jan02"; $5 = "Jan03"; $8 = "01:00:00" }
     /^time-weather.wth/ { $1 = "late.wth" }
     { print; prev = $0 }' "$HERE/time-weather.prj" >late.prj
{
  echo "WeatherFile NorvelW 2.0"
  echo "time-yearend late: the start falls between two entries of different days"
  echo "1/1 1/3"
  echo "1/1 3 3 0 0"; echo "1/2 4 4 0 0"; echo "1/3 5 5 0 0"
  echo "1/1 06:00:00 250.15 101325 0 0 2 0 0 0 0 0"
  echo "1/1 18:00:00 280.15 101325 0 0 2 0 0 0 0 0"
  echo "1/2 12:00:00 262.15 101325 0 0 2 0 0 0 0 0"
  echo "1/3 24:00:00 262.15 101325 0 0 2 0 0 0 0 0"
} >late.wth
if run_completed late; then
  sim_layout late.sim
  paste <(od -An -v -t d4 -w4 late.sim) <(od -An -v -t f4 -w4 late.sim) |
  awk -v first="$SIM_FIRST" -v R="$SIM_R" '
    { i[NR - 1] = $1; f[NR - 1] = $2 }
    END {
      for (h = 0; h <= 24; h++) {
        at = (first + h * R) / 4; t = 3600 * h
        want = t <= 43200 ? 280.15 + (262.15 - 280.15) * (t + 21600) / 64800 : 262.15
        d = f[at + 2] - want; if (d < 0) d = -d
        if (i[at + 1] != t || d > 1e-5 * want) { printf "FAIL: late: %d s: Ta %s, expected %.8g\n", i[at + 1], f[at + 2], want; bad++ }
      }
      exit bad > 0 }' || FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "time yearend: the weather file is read again at the year end and gives the new days' types"
