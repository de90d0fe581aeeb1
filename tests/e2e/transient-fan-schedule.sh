#!/usr/bin/env bash
# transient-fan-schedule: the example fan schedule end to end. A constant mass flow fan of
# m = 0.05 kg/s feeds one room through a path scaled by a week schedule whose day steps from
# 0 to 1 at 08:00 and back to 0 at 18:00; the room leaks through an orifice, F = C sqrt(rho)
# P^n with C = 0.01, n = 0.65. A step takes the schedule value of its end time minus one
# second, so the step ending at 08:00 still runs without the fan and the one ending at 08:10
# with it. Every listed step of the SIM file must show, by its time of day t:
#   08:00 < t <= 18:00: fan flow m, leak flow m, room pressure P = (m / (C sqrt(rho)))^(1/n)
#   otherwise:          no flow and no room pressure,
# with rho = Pb / (R T) of air at 20 C and 101325 Pa; 144 steps, all airflow solves converged.
# Then the same day under a weather file whose outdoor temperature Ta falls linearly from 0 C
# to -20 C at noon and rises to 20 C at midnight: the leak, h = 1.5 m above the room's floor,
# adds the stack pressure (rho - rho_a(Ta)) g h to the room's floor pressure at every step.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" fan-schedule

# layout NAME: 2 nodes (room, ambient), 2 links (fan path, leak path), no contaminants; paths
# and zones saved: a record is the 24-byte time part, 16 bytes per link and 16 per zone; 145
# step records (00:00, then 144 step ends) and the day summary before the closing part
layout() {
  sim_layout "$1.sim"
  [ "$SIM_N $SIM_L $SIM_n" = "2 2 0" ] || fail "$1: N L n = $SIM_N $SIM_L $SIM_n"
  [ "$SIM_R" = $((24 + 2 * 16 + 16)) ] || fail "$1: record size $SIM_R"
  local size h
  size=$(wc -c <"$1.sim")
  h=$(sim_i32 "$1.sim" $((SIM_FIRST + 146 * SIM_R)))
  [ "$size" = $((SIM_FIRST + 146 * SIM_R + 64 + 4 * (h + 1))) ] || fail "$1: SIM size $size (h $h)"
}

# steps NAME: per step record of NAME.sim the time of day, fan path flow, leak path flow and
# room gage pressure (link part: number, dP, F0, F1; zone part: number, T, Pgage, rho), read
# from the int32 and float views of the file's words
steps() {
  paste <(od -An -v -t d4 -w4 "$1.sim") <(od -An -v -t f4 -w4 "$1.sim") |
    awk -v first="$SIM_FIRST" -v R="$SIM_R" '{ i[NR - 1] = $1; f[NR - 1] = $2 }
      END { for (k = 0; k <= 144; k++) { at = (first + k * R) / 4
              print i[at + 1], f[at + 8], f[at + 12], f[at + 16] } }' >"$1.steps"
}

# check NAME WEATHER: the steps of NAME against the fan schedule and, with WEATHER 1, the
# stack pressure of the outdoor temperature profile above (g from the run control)
check() {
  awk -v name="$1" -v weather="$2" '
    BEGIN { m = 0.05; C = 0.01; n = 0.65; g = 9.8055; h = 1.5; R = 287.055; Pb = 101325
            rho = Pb / (R * 293.15); Pon = (m / (C * sqrt(rho))) ^ (1 / n) }
    function off(x, what) {
      if (x > 1e-6 || x < -1e-6) { printf "FAIL: %s: t %d: %s %s, expected 0\n", name, $1, what, x; bad++ } }
    function near(x, want, what) { d = x - want; if (d < 0) d = -d; w = want < 0 ? -want : want
      if (d > 1e-5 * w + 1e-6) { printf "FAIL: %s: t %d: %s %s, expected %.7g\n", name, $1, what, x, want; bad++ } }
    { if ($1 != 600 * (NR - 1)) { printf "FAIL: %s: record %d at t %d\n", name, NR - 1, $1; bad++ }
      stack = 0
      if (weather) {
        Ta = $1 <= 43200 ? 273.15 - 20 * $1 / 43200 : 253.15 + 40 * ($1 - 43200) / 43200
        stack = (rho - Pb / (R * Ta)) * g * h
      }
      if ($1 > 28800 && $1 <= 64800) {
        on++; near($2, m, "fan flow"); near($3, m, "leak flow"); near($4, Pon + stack, "room pressure")
      } else {
        off($2, "fan flow"); off($3, "leak flow"); near($4, stack, "room pressure")
      } }
    END { if (NR != 145 || on != 60) { printf "FAIL: %s: %d step records, %d with the fan on\n", name, NR, on; bad++ }
          exit bad > 0 }' "$1.steps" || FAILS=$((FAILS + 1))
}

# run NAME WEATHER: runs NAME.prj and checks its log and SIM file
run() {
  run_completed "$1" || return
  grep -q "^ *144 time steps" "$1.xlog" || fail "$1: not 144 time steps ($(grep 'time steps' "$1.xlog"))"
  grep -q "airflow solves did not converge" "$1.xlog" && fail "$1: unconverged airflow solves"
  [ -f "$1.sim" ] || { fail "$1: no SIM file"; return; }
  layout "$1"
  steps "$1"
  check "$1" "$2"
}

cp "$HERE/../../examples/fan-schedule.prj" .
run fan-schedule 0

cat >stack.wth <<'EOF'
WeatherFile NorvelW 2.0
Outdoor air from 0 C down to -20 C at noon and up to 20 C at midnight, calm
1/1 1/2
1/1 1 1 0 0
1/2 2 2 0 0
1/1 00:00:00 273.15 101325 0 0 2 0 0 0 0 0
1/1 12:00:00 253.15 101325 0 0 2 0 0 0 0 0
1/1 24:00:00 293.15 101325 0 0 2 0 0 0 0 0
1/2 24:00:00 293.15 101325 0 0 2 0 0 0 0 0
EOF
sed 's/^null ! no weather file/stack.wth ! weather file/' fan-schedule.prj >stack.prj
grep -q "^stack.wth" stack.prj || fail "stack: no weather file line in the example"
run stack 1

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "fan schedule: the room pressure follows the fan's week schedule from the step after each switch,"
echo "and the stack pressure of the outdoor temperature under a weather file"
