#!/usr/bin/env bash
# ctrl-kinds: every stateless control kind, the two band switches, the hysteresis and the
# sensors of a room and its paths, bound and evaluated by a real run and read back from the
# control log (one report node per node, offset 0, gain 1). A CVF gives X = -2 + 5 t / 9600
# and Y = 1 - 2 t / 9600 (linear between 00:00 and 02:40; at t = 600 k both are exact floats); two "set" nodes hold S1 = 0.75
# and S2 = 2. Steps of 600 s, each listed; the network runs at the start (t = 0), at every
# step and once more for the last log line. The rules (x the first, y the second input):
#   pas, sph: x; abs; bin: y > 0; inv: 1 - x; and, or, xor of x > 0, y > 0; add, sub, mul;
#   div: x / S1; sum, avg, max, min of (X, Y, S1); lls: y > x; uls: x > y;
#   lbs (band 0.5): off -> on once x > y + 0.5, on -> off once y > x: X - Y = -3 + 7 t / 9600
#       reaches 0.5 at t = 4800 exactly (not above), so on from 5400 s;
#   ubs (band 0.5): off -> on once x < y - 0.5 (at the start), on -> off once x > y: off from
#       4800 s (X - Y crosses 0 at 4114.3 s);
#   llc: max(0, y - x); ulc: max(0, x - y); pc1: min(1, 0.5 x) for x > 0, else 0;
#   mod: (x - offset) gain, with (-2.5, 1) giving X + 2.5 and (0, 20) giving 20 X degrees;
#   exp; lgn, lg1 of X + 2.5 (>= 0.5); pow: X^S2; sqt of |X|; ply: 1 + 0.5 X + 0.25 X^2;
#   sin, cos, tan of 20 X degrees; mdu: fmod(X, S1), the sign of X; cel; flr;
#   hys (slack 0.2, gain 1.25, position 0): u = clip(X, 0, 1); p = u - 0.2 when u - p > 0.2,
#       p = u when u < p; output 1.25 p.
# The fan path's multiplier is pc1's output, so the fan flow of step n is F(n) = 0.05 u(n);
# the leak (C = 0.01, n = 0.5, rooms and outdoors both at 20 C, so no stack pressure) gives
# P(n) = (F(n) / (0.01 sqrt(rho)))^2, rho = Pb / (R 293.15). The controls run before the
# airflow of their step, so the sensors of step n see the solution of step n - 1 (0 at the
# start, before the first solve): the fan path flow F(n-1), the leak dP P(n-1), the room's
# gage pressure as (P(n-1) - 20) 2 (offset 20, gain 2) and its pressure P(n-1); the room and
# outdoor temperatures 293.15 K.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" ctrl-kinds

name=ctrl-kinds
cp "$HERE/$name.prj" "$HERE/$name.cvf" .
if run_completed "$name"; then
  grep -q "^ *16 time steps" "$name.xlog" || fail "$name: not 16 time steps ($(grep 'time steps' "$name.xlog"))"
  tr -d '\r' <"$name.log" >"$name.ctl" 2>/dev/null || fail "$name: no control log"   # CR LF under Windows
  awk 'function b(c) { return c ? 1 : 0 }
    function clip(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v }
    function fmod(a, m) { return a - m * int(a / m) }
    function ceil(v) { return v == int(v) ? v : (v > 0 ? int(v) + 1 : int(v)) }
    function floor(v) { return v == int(v) ? v : (v > 0 ? int(v) : int(v) - 1) }
    function eval(t,   x, y, k, d) {
      x = -2 + 5 * t / 9600; y = 1 - 2 * t / 9600; s1 = 0.75; s2 = 2; pi = atan2(0, -1)
      v[5] = x; v[6] = x < 0 ? -x : x; v[7] = b(y > 0); v[8] = 1 - x
      v[9] = b(x > 0 && y > 0); v[10] = b(x > 0 || y > 0); v[11] = b((x > 0) != (y > 0))
      v[12] = x + y; v[13] = x - y; v[14] = x * y; v[15] = x / s1
      v[16] = x + y + s1; v[17] = (x + y + s1) / 3
      v[18] = x; if (y > v[18]) v[18] = y; if (s1 > v[18]) v[18] = s1
      v[19] = x; if (y < v[19]) v[19] = y; if (s1 < v[19]) v[19] = s1
      v[20] = b(y > x); v[21] = b(x > y)
      if (lbs) { if (y > x) lbs = 0 } else if (x > y + 0.5) lbs = 1
      if (ubs) { if (x > y) ubs = 0 } else if (x < y - 0.5) ubs = 1
      v[22] = lbs; v[23] = ubs
      v[24] = y - x > 0 ? y - x : 0; v[25] = x - y > 0 ? x - y : 0
      u = x > 0 ? (0.5 * x < 1 ? 0.5 * x : 1) : 0; v[26] = u
      v[27] = x + 2.5; v[28] = exp(x); v[29] = log(x + 2.5); v[30] = log(x + 2.5) / log(10)
      v[31] = x * x; v[32] = sqrt(v[6]); v[33] = 1 + 0.5 * x + 0.25 * x * x
      d = 20 * x; v[34] = d; v[35] = sin(d * pi / 180); v[36] = cos(d * pi / 180)
      v[37] = sin(d * pi / 180) / cos(d * pi / 180)
      v[38] = fmod(x, s1); v[39] = ceil(x); v[40] = floor(x)
      h = clip(x, 0, 1); if (h - hp > 0.2) hp = h - 0.2; else if (h < hp) hp = h
      v[41] = 1.25 * hp; v[42] = x
      v[43] = 293.15; v[44] = 293.15; v[45] = Fprev; v[46] = Pprev; v[47] = (Pprev - 20) * 2; v[48] = Pprev
    }
    function solve() { F = 0.05 * u; Pprev = (F / (0.01 * sqrt(rho))) ^ 2; Fprev = F }
    function out(t,   k) { printf "%d", t; for (k = 5; k <= 48; k++) printf " %.10e", v[k]; printf "\n" }
    BEGIN {
      rho = 101325 / (287.055 * 293.15); Fprev = 0; Pprev = 0; lbs = 0; ubs = 0; hp = 0
      eval(0); solve()
      for (t = 600; t <= 9600; t += 600) { eval(t); solve(); out(t) }
      eval(9600); out(9600)
    }' >hand.txt
  awk -v name="$name" '
    function near(got, want, what,   abs) { d = got - want; if (d < 0) d = -d; m = want < 0 ? -want : want
      # sensed flows and pressures: relative only (their absolute scale is small); the gage
      # sensor (P - 20) 2 cancels a pressure of 20.8 Pa known to 1e-7 (and a float): 1e-5;
      # else the float of a value near 0 (a sum that cancels to 0)
      abs = what == "FFan" ? 1e-10 : (what == "DpLeak" || what == "PRoom") ? 1e-8 : what == "PGage" ? 1e-5 : 1e-6
      # %.6e (5e-7) of single-precision results; the airflow converged to 1e-7
      if (d > 2e-6 * m + abs) { printf "FAIL: %s: t %s: %s %s, expected %.8g\n", name, $3, what, got, want; bad++ } }
    FILENAME == "hand.txt" { h[FNR] = $0; next }
    FNR == 1 { n = split($0, head, "\t"); if (n != 47) { printf "FAIL: %s: %d header fields\n", name, n; bad++ } next }
    FNR == 2 { next }
    { split(h[FNR - 2], w, " ")
      if ($3 != w[1]) { printf "FAIL: %s: line %d at %s, expected %s\n", name, FNR, $3, w[1]; bad++ }
      if (NF != 47) { printf "FAIL: %s: line %d has %d fields\n", name, FNR, NF; bad++ }
      for (k = 4; k <= 47; k++) near($k, w[k - 2], head[k]); lines++ }
    END { if (lines != 17) { printf "FAIL: %s: %d log lines, expected 16 + 1\n", name, lines; bad++ } exit bad > 0 }
  ' hand.txt "$name.ctl" || FAILS=$((FAILS + 1))
fi

# Occupancy sensors (ctrl-occupancy.prj): one exposure of multiplier 2 whose occupancy
# schedule puts it outdoors until 00:25, in the room until 01:05, then outside the model.
# The room's occupancy of the step ending at t is 2 x (seconds in the room within the step)
# / 600: 1 for the step ending 00:30, 2 for 00:40 .. 01:00, 1 for 01:10, else 0. It is
# computed after the step's controls, so the sensor of step t reads the occupancy of the
# step before (0 at the start): the logged room occupancy at 00:10 .. 02:40 is
# 0 0 0 1 2 2 2 1 0 0 ..., and at the last line (one more evaluation at 02:40) 0. The
# ambient's occupancy stays 0: time outdoors is no zone's.
occ=ctrl-occupancy
cp "$HERE/$occ.prj" .
if run_completed "$occ"; then
  tr -d '\r' <"$occ.log" >"$occ.ctl" 2>/dev/null || fail "$occ: no control log"
  awk -v name="$occ" '
    BEGIN { split("0 0 0 1 2 2 2 1 0 0 0 0 0 0 0 0 0", want, " ") }
    FNR <= 2 { next }
    { k = FNR - 2; t = k <= 16 ? 600 * k : 9600
      if ($3 != t || $4 + 0 != want[k] || $5 + 0 != 0) {
        printf "FAIL: %s: log line %d [%s %s %s], expected %d %s 0\n", name, FNR, $3, $4, $5, t, want[k]; bad++ }
      lines++ }
    END { if (lines != 17) { printf "FAIL: %s: %d log lines, expected 16 + 1\n", name, lines; bad++ } exit bad > 0 }
  ' "$occ.ctl" || FAILS=$((FAILS + 1))
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "control kinds: every stateless kind, the band switches, the hysteresis and the room's"
echo "sensors give their rules' values at every step and in the last line; the occupancy sensors"
echo "read the zones' occupancy of the step before"
