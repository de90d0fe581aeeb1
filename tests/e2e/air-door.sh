#!/usr/bin/env bash
# air-door: one room joined to outside by a large two-way door (dor_door, 2 m high, 0.9 m
# wide, Cd 0.6, centred 1 m up) and a constant-mass-flow supply fan, solved steady. The two
# door flows, the door's pressure difference (hence its neutral plane), the room pressure and
# density read back from the SIM file must match the hand solution below, and the door must
# carry out exactly what the fan brings in.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (densZP 0, so every density is rho = Pb / (R T), Pb 101325 Pa, R 287.055):
#   From = room (node 0 m), to = outside (0 m), door centre at 1 m: hf = ht = 1 m, so the
#   linear stack term is grav (rho_out - rho_room), grav = 9.8055 m/s2 (run control).
#   Across the door at height z above its centre the pressure difference is
#   dP - g' z with g' = 9.8 (rho_room - rho_out) (the door model uses 9.8 m/s2, not grav);
#   it vanishes at the neutral plane Z = dP / g'. An orifice strip of height dz passes
#   Cd W sqrt(2 rho_up |dP - g' z|) dz; integrating over -h..h (h = H/2) gives, with
#   K = (2/3) Cd W sqrt(2 |g'|), a flow of sqrt(rho_up) K |h -+ Z|^1.5 on each side of Z:
#   g' > 0 (room denser): out below Z, F1 = sqrt(rho_room) K (h + Z)^1.5, in above it,
#     F0 = -sqrt(rho_out) K (h - Z)^1.5;  g' < 0: F0 = sqrt(rho_room) K (h - Z)^1.5 out above
#     Z, F1 = -sqrt(rho_out) K (h + Z)^1.5 in below it. |Z| > h: one flow, the difference
#     of the two integrals, upstream density of its side.
#   Mass balance of the room: F0 + F1 = Fd (fan). Fd = 0 gives the closed form
#     (h - Z)/(h + Z) = q, q = (rho_out/rho_room)^(1/3) for g' < 0 ((rho_room/rho_out)^(1/3)
#     for g' > 0): the denser stream, below, gets the thinner slice. Fd > 0: bisection on dP.
#     Equal temperatures: the door is the orifice F = C sqrt(rho) dP^n with C 0.5, n 0.5:
#     dP = (Fd / (C sqrt(rho)))^2.
#   Room gage pressure P = dP - stack (the room node is at the level's 0 m elevation).
#   Example, warm room 20 C in a -10 C outside, no fan: rho_room 1.204097, rho_out 1.341369,
#   q = 1.036642, Z = 1 (1 - q)/(1 + q) = -0.017991 m (neutral plane 0.982009 m up),
#   g' = -1.345258 Pa/m, dP = 0.024203 Pa, stack 1.346013 Pa, P = -1.321810 Pa,
#   K = 0.590501, F0 = 0.665529 kg/s out above the plane, F1 = -0.665529 kg/s in below it.
#   (With grav in place of 9.8 in g' the flows would be 2.8e-4 larger: the 2e-5 test sees it.)
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" air-door

# variant NAME TROOM TOUT FAN: the fixture with the room and outside temperatures (K) and
# the fan's mass flow (kg/s).
variant() {
  awk -v tr="$2" -v to="$3" -v fd="$4" '
    /! steady simulation$/ { $1 = to }
    / Room -1 / { $9 = tr }
    prev ~ /^fan:/ { $1 = fd }
    { print; prev = $0 }' "$HERE/air-door.prj" >"$1.prj"
}

# name       Troom   Tout    fan    (what it shows)
cases="
warm-still   293.15  263.15  0      two-way, warm room: out at the top
cold-still   263.15  293.15  0      two-way, cold room: out at the bottom
warm-fan     293.15  263.15  0.2    two-way, neutral plane pushed down
cold-fan     263.15  293.15  0.2    two-way, neutral plane pushed up
warm-gust    293.15  263.15  3.0    neutral plane below the door: one flow out
cold-gust    263.15  293.15  3.0    neutral plane above the door: one flow out
even-fan     293.15  293.15  0.3    equal densities: the one-way orifice
"
while read -r name tr to fd _; do
  [ -n "$name" ] || continue
  variant "$name" "$tr" "$to" "$fd"
  steady_sim "$name" 2 2 || continue
  # link 1 (door) at rec+24: number, dP, F0, F1; link 2 (fan) at rec+40; node 1 at rec+56
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N 48 "$name.sim" | tr -s ' \n' ' ')
  # The day summary after the steady step: per link largest |dP|, largest |flow| of both
  # directions and a zero word; per node largest and smallest gage pressure and a zero word.
  summ=$(od -An -t f4 -v -j $((rec + R + 24)) -N 48 "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v v="$vals" -v u="$summ" 'BEGIN {
    n = split(v, w, " "); if (w[1] == "") for (i = 1; i < n; i++) w[i] = w[i + 1]
    n = split(u, s, " "); if (s[1] == "") for (i = 1; i < n; i++) s[i] = s[i + 1]
    if (n < 12) { printf "FAIL: %s: no day summary record\n", name; exit 1 }
    for (k = 0; k < 2; k++) {
      a = w[4 * k + 2]; a = a < 0 ? -a : a; f0 = w[4 * k + 3]; f0 = f0 < 0 ? -f0 : f0; f1 = w[4 * k + 4]; f1 = f1 < 0 ? -f1 : f1
      if (s[4 * k + 2] != a || s[4 * k + 3] != (f0 > f1 ? f0 : f1) || s[4 * k + 4] != 0) {
        printf "FAIL: %s: summary of link %d: %s %s %s, step %s %s %s\n", name, k + 1, s[4 * k + 2], s[4 * k + 3], s[4 * k + 4], w[4 * k + 2], w[4 * k + 3], w[4 * k + 4]; bad++ }
    }
    if (s[10] != w[11] || s[11] != w[11] || s[12] != 0) { printf "FAIL: %s: summary of the room: %s %s %s, gage %s\n", name, s[10], s[11], s[12], w[11]; bad++ }
    exit (bad > 0) }' || FAILS=$((FAILS + 1))
  awk -v name="$name" -v tr="$tr" -v to="$to" -v fd="$fd" -v v="$vals" '
    function door(Z,   t, u) {     # sets F0, F1 for a neutral plane Z above the door centre
      t = (h - Z); t = (t < 0 ? -t : t) ^ 1.5; u = (h + Z); u = (u < 0 ? -u : u) ^ 1.5
      if (Z >= -h && Z <= h) {
        if (gp > 0) { F0 = -sqrt(ro) * K * t; F1 = sqrt(rr) * K * u }
        else { F0 = sqrt(rr) * K * t; F1 = -sqrt(ro) * K * u }
      } else {
        F1 = 0
        if (Z > h) F0 = (gp > 0 ? sqrt(rr) : -sqrt(ro)) * K * (t > u ? t - u : u - t)
        else F0 = (gp > 0 ? -sqrt(ro) : sqrt(rr)) * K * (t > u ? t - u : u - t)
      }
    }
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      split(v, w, " "); if (w[1] == "") { for (i = 1; i < 12; i++) w[i] = w[i + 1] }
      dPs = w[2]; F0s = w[3]; F1s = w[4]; Ffan = w[7]; Tn = w[10]; Pn = w[11]; rhon = w[12]
      Pb = 101325; Rg = 287.055; grav = 9.8055; H = 2; W = 0.9; Cd = 0.6; h = H / 2
      rr = Pb / (Rg * tr); ro = Pb / (Rg * to)
      stack = grav * 1 * (ro - rr)
      gp = 9.8 * (rr - ro)
      if (gp == 0) {
        dP = (fd / (0.5 * sqrt(rr))) ^ 2; F0 = fd; F1 = 0; Z = "none"
      } else {
        K = (2 / 3) * Cd * W * sqrt(2 * (gp < 0 ? -gp : gp))
        if (fd == 0) {
          # sqrt(rho_up) |h -+ Z|^1.5 equal on both sides; the denser stream, below, is the thinner
          q = (gp < 0) ? (ro / rr) ^ (1 / 3) : (rr / ro) ^ (1 / 3)
          Z = h * (1 - q) / (1 + q)
        } else {
          # the net outflow F0 + F1 grows with dP = g Z: bisect on dP
          lo = -1000; hi = 1000
          for (it = 0; it < 200; it++) { mid = (lo + hi) / 2; door(mid / gp); if (F0 + F1 > fd) hi = mid; else lo = mid }
          Z = (lo + hi) / 2 / gp
        }
        door(Z); dP = gp * Z
      }
      P = dP - stack
      scale = (F0 < 0 ? -F0 : F0) + (F1 < 0 ? -F1 : F1)
      check("door flow 0", F0s, F0, 2e-5 * scale)
      check("door flow 1", F1s, F1, 2e-5 * scale)
      check("door dP", dPs, dP, 1e-4 * (stack < 0 ? -stack : stack) + 1e-5 * (dP < 0 ? -dP : dP) + 1e-6)
      check("room pressure", Pn, P, 1e-5 * (P < 0 ? -P : P) + 2e-6)
      check("room density", rhon, rr, 1e-6 * rr)
      check("room temperature", Tn, tr, 1e-5)
      check("fan flow", Ffan, fd, 1e-6)
      # mass balance of the room: what the door carries out is what the fan brings in
      check("door net outflow", F0s + F1s, fd, 1e-5 * (scale + fd) + 1e-9)
      if (gp != 0 && (Z >= -h && Z <= h)) {
        # neutral plane from the engine dP, absolute height (door centre 1 m)
        check("neutral plane height", 1 + dPs / gp, 1 + Z, 1e-4)
        if (F0s * F1s >= 0) { printf "FAIL: %s: door flows %g and %g are not opposed\n", name, F0s, F1s; bad++ }
      } else if (F1s != 0) { printf "FAIL: %s: one-way door carries a second flow %g\n", name, F1s; bad++ }
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
done <<<"$cases"

# Two rooms at fixed temperatures, A and B, joined by the same door (A -> B, centred 1 m
# up, so hf = ht = 1 m and the door's stack term is grav (rho_B - rho_A)), each leaking to
# outside (15 C) through an orifice C 0.05, n 0.5 at its own 0 m node height (no stack
# term), A fed by the fan. Hand solution: for pressures P_A, P_B the door's dP = P_A - P_B
# + grav (rho_B - rho_A) gives its two flows as above (rho_A in place of the room, rho_B of
# outside), the leaks F = sign(P) C sqrt(rho_up) |P|^0.5; room B's balance (door net in =
# leak out) is solved for P_B by bisection for each P_A, and room A's (fan in = door net out
# + leak out) for P_A by an outer bisection. Example A 25 C, B 5 C, no fan: rho_A 1.183905,
# rho_B 1.269032, stack 0.834718 Pa; the door carries 0.53239 kg/s from A to B above its
# neutral plane and 0.49695 kg/s back below it; the net 0.03544 kg/s A draws in through its
# leak (P_A = -0.41007 Pa) and B lets out through its own (P_B = 0.39584 Pa).
variant2() {
  awk -v ta="$2" -v tb="$3" -v fd="$4" '
    /! steady simulation$/ { $1 = 288.15 }
    / RoomA -1 / { $9 = ta }
    / RoomB -1 / { $9 = tb }
    prev ~ /^fan:/ { $1 = fd }
    { print; prev = $0 }' "$HERE/air-door2.prj" >"$1.prj"
}

# name         TA      TB      fan
cases2="
two-still      298.15  278.15  0
two-fan        298.15  278.15  0.3
two-cold-fan   278.15  298.15  0.1
two-gust       298.15  278.15  3.0
"
# each case with the trust-region Newton (afcalc 1) on the skyline solver and simple
# under-relaxation (afcalc 0) on the dense solver
while read -r base ta tb fd; do
  [ -n "$base" ] || continue
  for solver in "1 0" "0 2"; do
  name="$base-${solver// /-}"
  variant2 "$name-0" "$ta" "$tb" "$fd"
  af_solver_variant "$name-0.prj" $solver >"$name.prj"
  steady_sim "$name" 3 4 || continue
  # links 1..4 (number, dP, F0, F1) from rec+24, then nodes A and B (number, T, gage, rho)
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N 96 "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v ta="$ta" -v tb="$tb" -v fd="$fd" -v v="$vals" '
    function door(Z,   t, u) {
      t = (h - Z); t = (t < 0 ? -t : t) ^ 1.5; u = (h + Z); u = (u < 0 ? -u : u) ^ 1.5
      if (Z >= -h && Z <= h) {
        if (gp > 0) { F0 = -sqrt(rb) * K * t; F1 = sqrt(ra) * K * u }
        else { F0 = sqrt(ra) * K * t; F1 = -sqrt(rb) * K * u }
      } else {
        F1 = 0
        if (Z > h) F0 = (gp > 0 ? sqrt(ra) : -sqrt(rb)) * K * (t > u ? t - u : u - t)
        else F0 = (gp > 0 ? -sqrt(rb) : sqrt(ra)) * K * (t > u ? t - u : u - t)
      }
    }
    function leak(P, rin) { return P >= 0 ? 0.05 * sqrt(rin * P) : -0.05 * sqrt(-ro * P) }
    function solveB(PA,   lo, hi, it, PB) {    # room B balance for a given P_A; sets the door flows
      lo = -1e5; hi = 1e5
      for (it = 0; it < 100; it++) {
        PB = (lo + hi) / 2; dP = PA - PB + stack; door(dP / gp)
        if (F0 + F1 - leak(PB, rb) > 0) lo = PB; else hi = PB
      }
      PB = (lo + hi) / 2; dP = PA - PB + stack; door(dP / gp); return PB
    }
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      n = split(v, w, " "); if (w[1] == "") { for (i = 1; i < n; i++) w[i] = w[i + 1] }
      Pb = 101325; Rg = 287.055; grav = 9.8055; h = 1
      ra = Pb / (Rg * ta); rb = Pb / (Rg * tb); ro = Pb / (Rg * 288.15)
      stack = grav * (rb - ra); gp = 9.8 * (ra - rb); K = (2 / 3) * 0.6 * 0.9 * sqrt(2 * (gp < 0 ? -gp : gp))
      lo = -1e5; hi = 1e5
      for (it = 0; it < 100; it++) {
        PA = (lo + hi) / 2; PB = solveB(PA)
        if (fd - (F0 + F1) - leak(PA, ra) > 0) lo = PA; else hi = PA
      }
      PA = (lo + hi) / 2; PB = solveB(PA)
      scale = (F0 < 0 ? -F0 : F0) + (F1 < 0 ? -F1 : F1) + fd
      check("door dP", w[2], dP, 1e-5 * (stack < 0 ? -stack : stack) + 1e-6)
      check("door flow 0", w[3], F0, 2e-5 * scale)
      check("door flow 1", w[4], F1, 2e-5 * scale)
      check("fan flow", w[7], fd, 1e-6)
      check("leak A flow", w[11], leak(PA, ra), 2e-5 * scale)
      check("leak B flow", w[15], leak(PB, rb), 2e-5 * scale)
      check("room A pressure", w[19], PA, 1e-5 * (PA < 0 ? -PA : PA) + 2e-6)
      check("room B pressure", w[23], PB, 1e-5 * (PB < 0 ? -PB : PB) + 2e-6)
      check("room A density", w[20], ra, 1e-6 * ra)
      check("room B density", w[24], rb, 1e-6 * rb)
      # mass balances from the file alone
      check("room A balance", w[7] - w[3] - w[4] - w[11], 0, 1e-5 * scale)
      check("room B balance", w[3] + w[4] - w[15], 0, 1e-5 * scale)
      if (name ~ /^two-gust/ && w[4] != 0) { printf "FAIL: %s: the door should carry one flow, got %g and %g\n", name, w[3], w[4]; bad++ }
      if (name !~ /^two-gust/ && w[3] * w[4] >= 0) { printf "FAIL: %s: door flows %g and %g are not opposed\n", name, w[3], w[4]; bad++ }
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
  done
done <<<"$cases2"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "air door: two-way door flows, neutral plane and room pressures agree with the hand solution"
