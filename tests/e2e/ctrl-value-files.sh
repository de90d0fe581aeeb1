#!/usr/bin/env bash
# ctrl-value-files: the continuous (CVF) and discrete (DVF) value files in a real run. One
# room at height 0 gets a constant mass flow supply fan of 0.05 kg/s scaled by control node 3
# = "cvf" Speed x "dvf" Fan, and leaks 1.5 m up through an orifice (C = 0.01, n = 0.5)
# scaled by the "dvf" node Damper; the room's temperature comes straight from the CVF column
# Troom (the zone's cdvf column). Steps of 15 min, each listed, 00:00 to 04:00.
# CVF entries (time: Troom, Speed): 00:00 293.15 1.0; 01:00 303.15 0.5; 02:20 283.15 1.0;
# 04:00 298.15 0.8. A step ending at t uses the values interpolated linearly at t, e.g.
#   00:30: Speed = 1 + 1800/3600 (0.5 - 1) = 0.75;  01:15: 0.5 + 900/4800 (1 - 0.5) = 0.59375;
#   02:30: 1 + 600/6000 (0.8 - 1) = 0.98, Troom = 283.15 + 600/6000 15 = 284.65 K.
# DVF entries: Fan 0 at the start, 1 at 00:20, 0 at 03:00; Damper 1 at the start, 0.5 at 01:30,
# 1 at 03:05. An entry takes effect in the step whose end lies after it: Fan is 1 in the
# steps ending 00:30 .. 03:00 (the entry at 03:00 first acts in the step ending 03:15), the
# Damper 0.5 in the steps ending 01:45 .. 03:00.
# Airflow by hand for every listed step: fan flow F = 0.05 Speed Fan = leak flow; with
# rho_r = Pb / (R Troom), rho_a = Pb / (R 293.15), g = 9.8055, h = 1.5 and the leak law
# F = Damper C sqrt(rho_r) dp^n, dp = P - (rho_r - rho_a) g h, the room pressure is
#   P = (F / (Damper C sqrt(rho_r)))^2 + (rho_r - rho_a) g h
# (e.g. 00:30: F = 0.0375, Troom = 298.15, rho_r = 1.18390, P = 11.8781 - 0.2970 = 11.5811 Pa).
# Also checked: the room temperature in the SIM node record, the fan signal in the control
# log, the "spans multiple entries" WARNINGs for the steps ending 00:30 (DVF), 02:30 (CVF)
# and 03:15 (DVF), and the NOTE when the DVF ends before the run.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" ctrl-vf

# hand: per listed step "t Troom Speed Fan Damper F P" (t = 0 the start, 900 .. 14400)
hand() {
  awk 'function lin(t, col,   k) {
         for (k = 1; k < ne; k++) if (t <= et[k + 1]) break
         return ev[col, k] + (t - et[k]) / (et[k + 1] - et[k]) * (ev[col, k + 1] - ev[col, k]) }
    BEGIN {
      ne = 4; split("0 3600 8400 14400", et); split("293.15 303.15 283.15 298.15", a); split("1 0.5 1 0.8", b)
      for (k = 1; k <= ne; k++) { et[k] = et[k] + 0; ev[1, k] = a[k]; ev[2, k] = b[k] }
      Pb = 101325; R = 287.055; g = 9.8055; h = 1.5; C = 0.01; rho_a = Pb / (R * 293.15)
      for (t = 0; t <= 14400; t += 900) {
        T = lin(t, 1); s = lin(t, 2)
        fan = (t > 1200 && t <= 10800) ? 1 : 0          # entries at 00:20 and 03:00
        dmp = (t > 5400 && t <= 11100) ? 0.5 : 1        # entries at 01:30 and 03:05
        if (t == 0) fan = 0
        F = 0.05 * s * fan; rho = Pb / (R * T)
        P = (F / (dmp * C * sqrt(rho))) ^ 2 + (rho - rho_a) * g * h
        printf "%d %.8f %.8f %d %.2f %.10e %.10e\n", t, T, s, fan, dmp, F, P
      } }' >vf.hand
}

# sim_series NAME: per record "t T P F0(fan) F0(leak)" (no contaminants, 2 links and the room
# saved: R = 24 + 32 + 16; words: time 0-5, link 1 at 6-9, link 2 at 10-13, the room 14-17)
sim_series() {
  paste <(od -An -v -t d4 -w4 "$1.sim") <(od -An -v -t f4 -w4 "$1.sim") |
    awk -v first="$SIM_FIRST" -v R="$SIM_R" '{ i[NR - 1] = $1; f[NR - 1] = $2 }
      END { for (k = 0; k <= 16; k++) { at = (first + k * R) / 4
              print i[at + 1], f[at + 15], f[at + 16], f[at + 8], f[at + 12] } }' >"$1.series"
}

name=ctrl-value-files
cp "$HERE/$name.prj" "$HERE/$name.cvf" "$HERE/$name.dvf" .
if run_completed "$name"; then
  grep -q "^ *16 time steps" "$name.xlog" || fail "$name: not 16 time steps ($(grep 'time steps' "$name.xlog"))"
  grep -q "airflow solves did not converge" "$name.xlog" && fail "$name: unconverged airflow solves"
  for w in "00:30:00 spans multiple entries in DVF file" "02:30:00 spans multiple entries in CVF file" \
           "03:15:00 spans multiple entries in DVF file"; do
    grep -q "Timestep ending 1/1, $w" "$name.xlog" || fail "$name: no WARNING 'Timestep ending 1/1, $w'"
  done
  [ "$(grep -c "spans multiple entries" "$name.xlog")" = 3 ] || fail "$name: not 3 spanning WARNINGs"
  grep -q "End of DVF file before end of simulation" "$name.xlog" || fail "$name: no NOTE on the DVF's end"
  sim_layout "$name.sim"
  [ "$SIM_N $SIM_L $SIM_n $SIM_R" = "2 2 0 72" ] || fail "$name: N L n R = $SIM_N $SIM_L $SIM_n $SIM_R"
  h=$(sim_i32 "$name.sim" $((SIM_FIRST + 18 * SIM_R)))
  [ "$(wc -c <"$name.sim")" = $((SIM_FIRST + 18 * SIM_R + 64 + 4 * (h + 1))) ] || fail "$name: SIM size"
  hand
  sim_series "$name"
  tr -d '\r' <"$name.log" >"$name.ctl"   # a Windows text file ends its lines with CR LF
  # the airflow converges to 1e-7 relative; the temperature is a float of the file
  awk -v name="$name" '
    function near(got, want, tol, abs, what) { d = got - want; if (d < 0) d = -d; w = want < 0 ? -want : want
      if (d > tol * w + abs) { printf "FAIL: %s: t %s: %s %s, expected %.8g\n", name, t, what, got, want; bad++ } }
    FILENAME ~ /hand$/ { T[$1] = $2; F[$1] = $6; P[$1] = $7; U[$1] = $3 * $4; next }
    FILENAME ~ /series$/ { t = $1
      if (FNR == 18) next
      if (t != 900 * (FNR - 1)) { printf "FAIL: %s: record %d at %s\n", name, FNR - 1, t; bad++; next }
      near($2, T[t], 1e-7, 0, "room temperature"); near($3, P[t], 1e-5, 1e-6, "room pressure")
      near($4, F[t], 1e-6, 1e-9, "fan flow"); near($5, F[t], 1e-5, 1e-9, "leak flow"); next }
    FILENAME ~ /ctl$/ { if (FNR <= 2) next
      t = $3; if (FNR == 19) { if (t != 14400) { printf "FAIL: %s: last log line at %s\n", name, t; bad++ } }
      else if (t != 900 * (FNR - 2)) { printf "FAIL: %s: log line %d at %s\n", name, FNR, t; bad++ }
      near($4, U[t], 1e-6, 0, "logged fan signal"); lines++ }
    END { if (lines != 17) { printf "FAIL: %s: %d log lines, expected 16 + 1\n", name, lines; bad++ } exit bad > 0 }
  ' vf.hand "$name.series" "$name.ctl" || FAILS=$((FAILS + 1))
fi

# Runs that start after the files' first entries, logged hourly (fan signal = Speed x Fan):
# late: from Jan02 00:00 with Speed 0 at 1/1 00:00, 10 at 1/1 18:00, 20 at 1/2 06:00 and Fan
#   set to 1 at 1/1 12:00 and to 2 at 1/2 02:00. The start passes the entries of 1/1, yet the
#   interpolation must use the values of 1/1 18:00: Speed(1/2 h:00) = 10 + 10 (6 + h) / 12,
#   Fan 1 up to 02:00 and 2 after: 15.8333, 16.6667, 35, 36.6667, 38.3333, 40, and 40 again.
# wrap: from Dec31 18:00 to Jan01 06:00 over the year's end with Speed the hour of the day
#   (0 at 1/1 00:00, 6 at 06:00, 18 at 12/31 18:00, 24 at 24:00) and Fan set to 1 at 1/1 03:00,
#   to 2 at 12/31 20:00. At the start the entry of 1/1 lies behind 12/31 18:00 and is in
#   effect (Fan 1); the entry of 20:00 acts from 20:15; at the year's end both files are read
#   again from their start, so Fan is back to its initial 0 until the step after 03:00:
#   12/31 19:00 .. 24:00: 19, 20, 42, 44, 46, 48; 1/1 01:00 .. 06:00: 0, 0, 0, 4, 5, 6; 6.
later() {  # NAME FROM-DATE FROM-TIME TO-DATE TO-TIME
  sed "s/^ctrl-value-files.cvf /$1.cvf /; s/^ctrl-value-files.dvf /$1.dvf /; s/ 1 Troom 0\$/ 0 0/
       s/^ Jan01 00:00:00  Jan01 00:00:00  Jan01 04:00:00  00:15:00 00:15:00/ $2 $3  $2 $3  $4 $5  00:15:00 01:00:00/" \
    "$HERE/ctrl-value-files.prj" >"$1.prj"
  grep -q "^ $2 $3" "$1.prj" || fail "$1: the run times were not set"
}
printf '%s\n' "ContinuousValuesFile NorvelW 2.1" "fan speed over three days" "1/1 1/3" 1 Speed \
  "1/1 00:00:00  0" "1/1 18:00:00  10" "1/2 06:00:00  20" "1/3 00:00:00  0" >late.cvf
printf '%s\n' "DiscreteValuesFile NorvelW 2.1" "fan switch over three days" "1/1 1/3" 2 "Fan 0" "Damper 1" \
  "1/1 12:00:00 1 1" "1/2 02:00:00 1 2" >late.dvf
printf '%s\n' "ContinuousValuesFile NorvelW 2.1" "the hour of the day on Jan01 and Dec31" "1/1 12/31" 1 Speed \
  "1/1 00:00:00  0" "1/1 06:00:00  6" "12/31 18:00:00  18" "12/31 24:00:00  24" >wrap.cvf
printf '%s\n' "DiscreteValuesFile NorvelW 2.1" "fan switch on Jan01 and Dec31" "1/1 12/31" 2 "Fan 0" "Damper 1" \
  "1/1 03:00:00 1 1" "12/31 20:00:00 1 2" >wrap.dvf
later late Jan02 00:00:00 Jan02 06:00:00
later wrap Dec31 18:00:00 Jan01 06:00:00
for run in "late 1/2:01:15.833333 1/2:02:16.666667 1/2:03:35 1/2:04:36.666667 1/2:05:38.333333 1/2:06:40 1/2:06:40" \
           "wrap 12/31:19:19 12/31:20:20 12/31:21:42 12/31:22:44 12/31:23:46 12/31:24:48 1/1:01:0 1/1:02:0 1/1:03:0 1/1:04:4 1/1:05:5 1/1:06:6 1/1:06:6"; do
  set -- $run
  r=$1
  shift
  run_completed "$r" || continue
  [ -f "$r.log" ] || { fail "$r: no control log"; continue; }
  printf '%s\n' "$@" | awk -F: '{ printf "%s\t%s:00:00\t%d\t%s\n", $1, $2, $2 * 3600, $3 }' >"$r.want"
  tr -d '\r' <"$r.log" >"$r.ctl"
  [ "$(tail -n +3 "$r.ctl" | wc -l)" = $# ] || fail "$r: $(tail -n +3 "$r.ctl" | wc -l) log lines, expected $#"
  # the values are exact or given to 7 digits above; the log has 7
  tail -n +3 "$r.ctl" | paste - "$r.want" | awk -F'\t' -v name="$r" '
    { d = $4 - $8; if (d < 0) d = -d
      if ($1 != $5 || $2 != $6 || $3 != $7 || d > 1e-6 * ($8 < 0 ? -$8 : $8) + 1e-9) {
        printf "FAIL: %s: log line [%s %s %s %s], expected [%s %s %s %s]\n", name, $1, $2, $3, $4, $5, $6, $7, $8; bad++ } }
    END { exit bad > 0 }' || FAILS=$((FAILS + 1))
  # the wrap's SIM file: a day block per day (R = 72: no contaminants, 2 links, the room),
  # 12/31 18:00 .. 24:00 and its summary, then 1/1 00:00 .. 06:00 and its summary; the fan
  # link's flow 0.05 x the signal; a summary holds the day's largest flow, which on 1/1
  # includes its 00:00 state (still 0.05 x 48 = 2.4 kg/s)
  if [ "$r" = wrap ]; then
    sim_layout wrap.sim
    paste <(od -An -v -t d4 -w4 wrap.sim) <(od -An -v -t f4 -w4 wrap.sim) |
      awk -v first="$SIM_FIRST" -v R="$SIM_R" '{ i[NR - 1] = $1; f[NR - 1] = $2 }
        END { for (k = 0; k < 16; k++) { at = (first + k * R) / 4; print i[at] % 65536, i[at + 1], f[at + 8] } }' >wrap.recs
    printf '%s\n' "365 64800 0.9" "365 68400 0.95" "365 72000 1" "365 75600 2.1" "365 79200 2.2" "365 82800 2.3" \
      "365 86400 2.4" "365 86400 2.4" "1 0 2.4" "1 3600 0" "1 7200 0" "1 10800 0" "1 14400 0.2" "1 18000 0.25" \
      "1 21600 0.3" "1 21600 2.4" | paste -d' ' wrap.recs - | awk '
      { d = $3 - $6; if (d < 0) d = -d
        if ($1 != $4 || $2 != $5 || d > 1e-6 * $6 + 1e-9) { printf "FAIL: wrap: SIM record %d: %s %s %s, expected %s %s %s\n", NR - 1, $1, $2, $3, $4, $5, $6; bad++ } }
      END { if (NR != 16) { printf "FAIL: wrap: %d SIM records\n", NR; bad++ } exit bad > 0 }' || FAILS=$((FAILS + 1))
  fi
done

# cold: the CVF entry of 02:20 at 150 K (degrees C given where K belong, say). Troom falls below
# 200 K in the steps ending 02:00 .. 02:45: 303.15 - 153.15 (3600, 4500) / 4800 = 188.2875,
# 159.5719; 150 + 148.15 (600, 1500) / 6000 = 164.815, 187.0375. Each is refused with an ERROR,
# the room keeps its 01:45 temperature 303.15 - 153.15 x 2700 / 4800 = 217.003125 K, and the run
# goes on but ends as completed with 4 input errors (status 3), never as a plain success.
sed 's/^ctrl-value-files.cvf /cold.cvf /' "$HERE/ctrl-value-files.prj" >cold.prj
sed 's/^1\/1 02:20:00  283.15 1.0/1\/1 02:20:00  150 1.0/' "$HERE/ctrl-value-files.cvf" >cold.cvf
cp "$HERE/ctrl-value-files.dvf" cold.dvf
grep -q "^1/1 02:20:00  150 1.0" cold.cvf || fail "cold: the CVF entry was not set"
if run_with_input_errors cold 4; then
  got=$(grep "Control attempting to set temperature of zone 1 to" cold.xlog | tr -d '\r' | awk '{ print $(NF - 1) }' | tr '\n' ' ')
  awk -v got="$got" 'BEGIN { n = split(got, g, " "); split("188.2875 159.5719 164.815 187.0375", w, " ")
    if (n != 4) { print "FAIL: cold: " n " refusals, expected 4"; exit 1 }
    for (k = 1; k <= 4; k++) if ((g[k] - w[k]) ^ 2 > 1e-6) { print "FAIL: cold: refusal " k " at " g[k] " K, expected " w[k]; bad++ }
    exit bad > 0 }' || FAILS=$((FAILS + 1))
  sim_layout cold.sim
  sim_series cold
  awk '$1 >= 7200 && $1 <= 9900 { n++; d = $2 - 217.003125; if (d < 0) d = -d
         if (d > 1e-4) { printf "FAIL: cold: room at %d s: %s K, expected its 01:45 temperature 217.003125\n", $1, $2; bad++ } }
       END { if (n != 4) { printf "FAIL: cold: %d records from 02:00 to 02:45\n", n; bad++ } exit bad > 0 }' cold.series ||
    FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "value files: CVF values interpolated at each step's end, DVF entries acting from the step"
echo "after them, the room temperature, fan, damper and stack pressure as derived by hand"
