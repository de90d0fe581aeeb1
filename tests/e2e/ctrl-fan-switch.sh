#!/usr/bin/env bash
# ctrl-fan-switch: a control loop closed through the contaminant solution, end to end. One
# room (V = 50 m3 at 20 C, air mass M = Pb V / (R T) = 101325 * 50 / (287.055 * 293.15) =
# 60.2049 kg) holds a constant tracer source G = 2e-7 kg/s; a supply fan of F = 0.05 kg/s of
# clean outdoor air, scaled by control node 3, pushes it out through a wide leak (C = 1,
# n = 0.5: the room stays within 2 mPa of outdoors, so M moves by < 3e-8). A sensor reads the
# room's mass fraction in mg/kg (gain 1e6). Variants of node 3:
#   lbs: lower band switch, limit 10 mg/kg (a "set" node), band 2: the fan goes on once the
#        sensor exceeds 12 and off once it falls below 10;
#   pc1: proportional control, Kp = 0.1 per mg/kg: u = min(1, 0.1 x) for x > 0, else 0.
# The step n (dt = 60 s, ending at 60 n) evaluates the controls first, so the sensor reads
# the concentration C(n-1) at the step's start; then the airflow gives the fan and the leak
# flow F(n) = u(n) F; then the trapezoidal step (gamma 0.5) with the previous step's flow:
#   (M + dt/2 F(n)) C(n) = M C(n-1) + dt/2 (G - F(n-1) C(n-1)) + dt/2 G,   C(0) = 0, F(0) = 0.
# Checked at every listing time (600 s): the SIM file's room concentration C(n) and fan flow
# F(n); the control log "<project>.log": its two header lines, one line per listing time
# ("m/d", hh:mm:ss, seconds, then per report node "%.6e") with the sensor C(n-1) 1e6 and the
# fan signal 100 u(n), and the last line at the end written after one more evaluation
# (sensor C(360) 1e6, the switch evaluated once more with it). The day summary record at
# 06:00 holds the largest C(n) and the largest fan flow over all 360 steps (not only the
# listed ones). For lbs the hand recursion also gives the switch steps: on at steps 62, 81,
# 100, ..., off at 69, 88, ... (18 switches in 6 h; the smallest margin of a comparison to
# its limit is 0.18 %, far beyond float). The SIM header, index tables and step count too.
# Then the log is off (run control "log" 0): a stale control log is removed.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" ctrl-fan

# hand KIND: the hand recursion; per step n a line "n C(n) u(n) sensor(n)" in KIND.hand,
# sensor(n) = 1e6 C(n-1) (what the step's controls saw), then "end C(360) u' sensor'" for
# the last evaluation after the run, and the smallest relative margin of any switch test.
hand() {
  awk -v kind="$1" 'BEGIN {
    M = 101325 * 50 / (287.055 * 293.15); G = 2e-7; F = 0.05; dt = 60; C = 0; Fo = 0; on = 0
    y = 10; b = 2; Kp = 0.1; margin = 1
    for (n = 1; n <= 361; n++) {
      x = C * 1e6
      if (kind == "lbs") {
        if (on) { if (y > x) on = 0; m = (x - y) / y }
        else { if (x > y + b) on = 1; m = (x - y - b) / (y + b) }
        if (m < 0) m = -m; if (m < margin) margin = m
        u = on
      } else u = x > 0 ? (Kp * x < 1 ? Kp * x : 1) : 0
      if (n == 361) { printf "end %.10e %.10e %.10e\n", C, u, x; break }
      Fn = u * F
      C = (M * C + dt / 2 * (G - Fo * C) + dt / 2 * G) / (M + dt / 2 * Fn)
      Fo = Fn
      if (C > Cmax) Cmax = C
      if (Fn > Fmax) Fmax = Fn
      printf "%d %.10e %.10e %.10e\n", n, C, u, x
    }
    printf "margin %.6f\n", margin
    printf "max %.10e %.10e\n", Cmax, Fmax
  }' >"$1.hand"
}

# sim_series NAME: per record of NAME.sim "time C F0(fan link) node" (1 contaminant, 2 nodes,
# 2 links, links and concentrations saved: R = 24 + 4 + 32 + 8; in words: time record 0-5,
# ambient 6, link 1 at 7-10 (number, dP, F0, F1), link 2 at 11-14, the room at 15-16)
sim_series() {
  paste <(od -An -v -t d4 -w4 "$1.sim") <(od -An -v -t f4 -w4 "$1.sim") |
    awk -v first="$SIM_FIRST" -v R="$SIM_R" '{ i[NR - 1] = $1; f[NR - 1] = $2 }
      END { for (k = 0; k <= 37; k++) { at = (first + k * R) / 4
              print i[at + 1], f[at + 16], f[at + 9], i[at + 15] } }' >"$1.series"
}

# ctl_lines NAME: the control log as NAME.ctl without the carriage returns of a Windows text file
ctl_lines() { tr -d '\r' <"$1.log" >"$1.ctl"; }

# check NAME KIND: SIM records and log lines against the hand values
check() {
  awk -v name="$1" -v kind="$2" -v e6='^[0-9][.][0-9][0-9][0-9][0-9][0-9][0-9]e[-+][0-9][0-9]$' '
    function near(got, want, tol, what, t) { d = got - want; if (d < 0) d = -d; w = want < 0 ? -want : want
      if (d > tol * w + 1e-12) { printf "FAIL: %s: t %s: %s %s, expected %.7g\n", name, t, what, got, want; bad++ } }
    FILENAME ~ /hand$/ { if ($1 == "end") { endC = $2; endU = $3; endX = $4 } else if ($1 == "margin") margin = $2
                         else if ($1 == "max") { Cmax = $2; Fmax = $3 }
                         else { C[$1] = $2; U[$1] = $3; X[$1] = $4 } next }
    FILENAME ~ /series$/ { k = FNR - 1
      if (k == 37) {   # the day summary: the step end, the largest C(n) and |F(n)| of every step
        if ($1 != 21600) { printf "FAIL: %s: day summary at %s\n", name, $1; bad++ }
        near($2, Cmax, 2e-6, "largest room concentration", "summary"); near($3, Fmax, 2e-6, "largest fan flow", "summary")
        next }
      t = 600 * k; n = 10 * k
      if ($1 != t) { printf "FAIL: %s: record %d at %s, expected %d\n", name, k, $1, t; bad++ }
      if ($4 != 1) { printf "FAIL: %s: record %d: concentration record of node %s\n", name, k, $4; bad++ }
      # floats of the file: 6e-8; the controls in single precision: a few 1e-7
      near($2, n ? C[n] : 0, 2e-6, "room concentration", t); near($3, n ? U[n] * 0.05 : 0, 2e-6, "fan flow", t)
      next }
    FILENAME ~ /ctl$/ { lines++
      if (FNR == 1) { if ($0 != "!\t \t \tConc\tFan") { printf "FAIL: %s: log header 1 [%s]\n", name, $0; bad++ } next }
      if (FNR == 2) { if ($0 != "!Date\tTime\t[s]\tmg/kg\t%") { printf "FAIL: %s: log header 2 [%s]\n", name, $0; bad++ } next }
      k = FNR - 2; last = k == 37; if (last) k = 36
      t = 600 * k; n = 10 * k
      hh = sprintf("%02d:%02d:00", int(t / 3600), int(t % 3600 / 60))
      if (NF != 5 || $1 != "1/1" || $2 != hh || $3 != t) { printf "FAIL: %s: log line %d [%s]\n", name, FNR, $0; bad++ }
      if ($4 !~ e6 || $5 !~ e6) {
        printf "FAIL: %s: log line %d not in %%.6e [%s]\n", name, FNR, $0; bad++ }
      # %.6e: 7 digits
      if (last) { near($4, endX, 2e-6, "last line sensor", t); near($5, 100 * endU, 2e-6, "last line fan", t) }
      else { near($4, X[n], 2e-6, "logged sensor", t); near($5, 100 * U[n], 2e-6, "logged fan", t) }
      next }
    END {
      if (lines != 39) { printf "FAIL: %s: %d log lines, expected 2 + 36 + 1\n", name, lines; bad++ }
      if (kind == "lbs" && margin < 1e-3) { printf "FAIL: %s: a switch test within %g of its limit\n", name, margin; bad++ }
      exit bad > 0 }' "$1.hand" "$1.series" "$1.ctl" || FAILS=$((FAILS + 1))
}

# variant NAME KIND: the fixture with node 3 of that kind
variant() {
  if [ "$2" = lbs ]; then cp "$HERE/ctrl-fan-switch.prj" "$1.prj"; return; fi
  awk '$1 == 3 && $2 == "lbs" { print "  3 pc1   3 0 1   1   0 Prop"; getline; print "proportional, Kp 0.1 per mg/kg"
                               getline; print " 0.1"; next } { print }' "$HERE/ctrl-fan-switch.prj" >"$1.prj"
  grep -q "pc1" "$1.prj" || fail "$1: no pc1 node in the variant"
}

for kind in lbs pc1; do
  name="fan-$kind"
  variant "$name" "$kind"
  run_completed "$name" || continue
  grep -q "^ *360 time steps" "$name.xlog" || fail "$name: not 360 time steps ($(grep 'time steps' "$name.xlog"))"
  [ -f "$name.sim" ] && [ -f "$name.log" ] || { fail "$name: no SIM file or no control log"; continue; }
  sim_layout "$name.sim"
  [ "$SIM_N $SIM_L $SIM_n $SIM_R" = "2 2 1 68" ] || fail "$name: N L n R = $SIM_N $SIM_L $SIM_n $SIM_R"
  # 37 step records (00:00 and 36 listing times) and the day summary, then the trailer
  h=$(sim_i32 "$name.sim" $((SIM_FIRST + 38 * SIM_R)))
  [ "$(wc -c <"$name.sim")" = $((SIM_FIRST + 38 * SIM_R + 64 + 4 * (h + 1))) ] || fail "$name: SIM size"
  # header: version 24, 1 zone, 2 paths, 1 contaminant, no junctions or ducts, listing 600 s,
  # from day 1 0 s to day 1 21600 s, paths and concentrations saved, N 2, nccnd 2, L 2; then
  # node kinds and numbers (the room 0/1, the ambient 0/0) twice and link kinds and numbers
  [ "$(od -An -v -t d4 -N 116 "$name.sim" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" = \
    "24 1 2 1 0 0 600 1 0 1 21600 1 0 1 2 2 2 0 0 1 0 0 0 1 0 0 0 1 2" ] || fail "$name: SIM header or index"
  [ "$(sim_i32 "$name.sim" $((SIM_FIRST + 38 * SIM_R + 4)))" = 360 ] || fail "$name: the trailer's step count"
  hand "$kind"
  cp "$kind.hand" "$name.hand"
  sim_series "$name"
  ctl_lines "$name"
  check "$name" "$kind"
  if [ "$kind" = lbs ]; then
    # the switch steps of the hand recursion: the first few, as a readable anchor
    sw=$(awk '$1 ~ /^[0-9]+$/ { if ($3 != p) printf "%s%d", (c++ ? " " : ""), $1; p = $3 }' lbs.hand | cut -d' ' -f1-4)
    [ "$sw" = "62 69 81 88" ] || fail "$name: hand switch steps $sw, expected 62 69 81 88"
  fi
done

# A cyclic run of the band switch over one day: the days that only converge write no log
# lines, so the log holds the output day alone, 00:10 .. 24:00 every 600 s and the last line.
awk 'prev ~ /^!sim_mf/ { $1 = 3 } prev ~ /^!date_st/ { $5 = "Jan02"; $6 = "00:00:00" } { print; prev = $0 }' \
  "$HERE/ctrl-fan-switch.prj" >cyclic.prj
if run_completed cyclic; then
  grep -q "Cyclic simulation: [1-9][0-9]* day(s) without output" cyclic.xlog || fail "cyclic: no days without output"
  tr -d '\r' <cyclic.log | awk 'FNR <= 2 { next }
    { k = FNR - 2; t = k <= 144 ? 600 * k : 86400
      if ($1 != "1/1" || $3 != t) { printf "FAIL: cyclic: log line %d [%s %s %s], expected 1/1 %d\n", FNR, $1, $2, $3, t; bad++ } }
    END { if (FNR != 147) { printf "FAIL: cyclic: %d log lines, expected 2 + 144 + 1\n", FNR; bad++ } exit bad > 0 }' ||
    FAILS=$((FAILS + 1))
fi

# the log switched off: no control log, and an old one is removed
awk 'prev ~ /^!rzf/ { $6 = 0 } { print; prev = $0 }' "$HERE/ctrl-fan-switch.prj" >nolog.prj
echo "stale" >nolog.log
run_completed nolog && [ -e nolog.log ] && fail "nolog: the stale control log is still there"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "fan switch: band switch and proportional control follow the trapezoidal room balance;"
echo "the control log lists the controls' inputs at every listing time and once more at the end"
