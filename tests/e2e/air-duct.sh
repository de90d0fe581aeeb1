#!/usr/bin/env bash
# air-duct: a duct run from outside into one room: intake terminal (junction 1, Kt 1) ->
# supply fan (duct 1, constant mass flow or a cubic fan curve) -> junction 2 -> a round
# Darcy-Weisbach duct with Colebrook friction (duct 2, dct_dwc: L 20 m, Dh 0.2 m, A
# 0.0314159 m2, roughness 0.15 mm, local losses 1.5, or none) -> supply terminal into the room
# (junction 3, Kt 1.5 + Kb 0.5) -> the room's leak to outside (orifice C 0.1, n 0.5).
# In most variants everything sits at 0 m (no stack term); in the riser variants junction
# 3 sits 10 m up, with the room's node and its leak at 10 m or at 0 m, the duct and room
# air at 40 C and outside 0 C, with the linear and the exponential stack models. Flows,
# duct and terminal pressure differences and the junction and room pressures read back
# from the SIM file must match the hand solution below, in the laminar, transition and
# turbulent duct regimes, forwards and backwards, with duct leakage and with wind.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (Pb 101325 Pa, R 287.055 J/(kg K), T the duct and room air, T_out outside):
#   rho = Pb/(R T), rho_out = Pb/(R T_out); mu = 4.9286e-8 T + 3.7143e-6 Pa s (1.81625e-5
#   at 20 C); dynamic pressure of the duct flow q = F^2 / (2 rho A^2); Re = F Dh / (A mu).
#   Duct: dP = (f L/Dh + C) q with f = 64/Re (Re <= 2300), Colebrook
#     1/sqrt(f) = -2 log10(e/(3.7 Dh) + 2.51/(Re sqrt(f))) (Re >= 3500, solved here by
#     fixed-point iteration to 1e-12), and in between the straight line in Re from
#     64/2300 at 2300 to the Colebrook value at 3500.
#   Terminals: dP = (Kt + Kb) q, flow F = A sqrt(2 rho |dP| / (Kt + Kb)).
#   Room leak: dP = (F / (C sqrt(rho)))^2 = P_room - P_out(zr), zr the room node's height,
#   with P_out(z) = -grav z rho_out (linear) or (exp(-grav z/(R T_out)) - 1) Pb (exponential).
#   Supply terminal at zj (junction 3) into the room: P3 - P_room(zj) = 2 q with the room air
#   at zj P_room - grav (zj - zr) rho (linear) or (P_room + Pb) exp(-grav (zj - zr)/(R T))
#   - Pb (exponential). Intake: P1 = -F^2/(2 rho_out A^2) (it draws outside air). Along the
#   duct P2 - P3 + stack = dP_duct with stack = -grav zj rho (linear) or
#   (exp(-grav zj/(R T)) - 1)((P2 + P3)/2 + Pb) (exponential). The fan lifts P1 to P2.
#   Gage pressures: junctions 1 and 2 lie outside at 0 m and report P1 and P2; junction 3
#   lies inside the room and reports P3 - P_room + grav (zj - zr) rho; the room reports
#   P_room + grav zr rho_out. Both are taken linear in height from the zone node or the
#   level (0 m) in either stack model; with the exponential model this differs from the
#   isothermal column by about 0.08 Pa over 10 m, which the tolerance sees.
#   Duct leakage (leaky, windy-fan): the Darcy duct leaks r L/s per m2 of its surface at
#   100 Pa; junction 2 takes half of it (junction 3, a terminal, none): a leak to outside
#   Q = Cl |P2|^0.65 m3/s, Cl = 0.5 r 0.001 L perimeter / 100^0.65, mass flow rho_up Q; the
#   fan then carries the duct flow plus the leak (bisection on the duct flow).
#   Wind (windy-intake, windy-fan): a constant wind pressure Pw on the intake's outside face adds to
#   the pressure the intake sees: P1 = Pw - (Kt + Kb) q; the terminal's dP = P1 - Pw.
#   Backwards (a negative constant fan flow) every flow and pressure difference changes
#   sign and each element takes the density of its new upstream side: the room's leak
#   draws outside air in (rho_out) and the intake blows duct air out (rho).
#   Fan curve: rise = b (200 - 200 x - 1000 x^2 - 20000 x^3), x = F/b, b = rho/1.2041 (the
#   fan laws at speed ratio 1); F solves rise(F) = P2 - P1 by bisection.
#   Example, constant 0.05 kg/s at 20 C: rho 1.204097, q = 1.051839 Pa, Re = 17525.7,
#   f = 0.0282159 (e/Dh 7.5e-4), duct dP = (0.0282159 x 100 + 1.5) x 1.051839 = 4.5456 Pa,
#   P_room = 0.207624 Pa, P3 = 2.311303 Pa, P2 = 6.8569 Pa, P1 = -1.051839 Pa.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" air-duct

# variant NAME FAN FLOW T TOUT RISE ROOMZ STACKD LEAK WIND SLLC (FAN: 1 constant mass flow FLOW,
# 2 the fan curve; T the air of the ducts and the room, TOUT outside, K; RISE the height
# of junction 3, ROOMZ that of the room's node and its leak, m; STACKD the stack model;
# LEAK the Darcy duct's leakage, L/s per m2 of duct surface at 100 Pa; WIND a constant
# wind pressure on the intake terminal, Pa, 0 for none; SLLC the Darcy duct's local loss
# coefficient)
variant() {
  awk -v fan="$2" -v fd="$3" -v t="$4" -v tout="$5" -v rise="$6" -v rz="$7" -v sd="$8" -v lk="$9" -v wind="${10}" -v sllc="${11}" '
    /! steady simulation$/ { $1 = tout }
    prev ~ /^!tsdens/ { $6 = sd }
    / Room -1 / { $9 = t; $7 = rz }
    /^ *[123] +0 +[01] +-?1 / && $13 ~ /^293/ { $13 = t }
    /^ *3 +0 +1 +1 +2 / { $12 = rise }
    /^ *1 +0 +1 +-1 +1 / && !/T:/ { $14 = rz }
    prev ~ /^cmf:/ { $1 = fd }
    /^ *1 +0 +1 +2 +1 / { $5 = fan }
    prev2 ~ /^duct:/ { $7 = lk; $8 = 100 }
    /^ *2 +0 +2 +3 +3 / { $13 = sllc }
    /^ *1 +0 +1 +-1 +1 / && /T:/ && wind != 0 { $2 = 1; for (i = 1; i <= NF; i++) if ($i == "T:") { $(i + 3) = wind; break } }
    { print; prev2 = prev; prev = $0 }' "$HERE/air-duct.prj" >"$1.prj"
}

# name          fan  flow     T        Tout     rise roomz stackD leak  wind C    (what it shows)
cases="
laminar         1    0.0015   293.15   293.15   0    0     0      0     0    1.5  Re 526
transition      1    0.0083   293.15   293.15   0    0     0      0     0    1.5  Re 2909
turbulent       1    0.05     293.15   293.15   0    0     0      0     0    1.5  Re 17526
fan-curve       2    0        293.15   293.15   0    0     0      0     0    1.5  the fan curve meets the system curve
backwards       1    -0.05    293.15   283.15   0    0     0      0     0    1.5  Re 17526, the fan draws air out of the room
riser-lin       1    0.05     313.15   273.15   10   10    0      0     0    1.5  a warm 10 m riser, linear stack
riser-exp       1    0.05     313.15   273.15   10   10    1      0     0    1.5  the same, exponential stack
leaky           1    0.05     293.15   293.15   0    0     0      20    0    1.5  junction 2 leaks half the duct's leakage
windy-intake    1    0.05     293.15   283.15   0    0     0      0     25   1.5  wind on the intake face
windy-fan       2    0        293.15   283.15   0    0     0      20    25   1.5  the wind helps the fan curve
riser-room0-exp 1    0.05     313.15   273.15   10   0     1      0     0    1.5  junction 3 10 m above the room node, exponential stack
laminar-C0      1    0.0015   293.15   293.15   0    0     0      0     0    0    Re 526, friction only
"
while read -r name fan fd t tout rise rz sd lk wind sllc _; do
  [ -n "$name" ] || continue
  variant "$name" "$fan" "$fd" "$t" "$tout" "$rise" "$rz" "$sd" "$lk" "$wind" "$sllc"
  run_completed "$name" || continue
  steady_init_ran "$name" || continue
  grep -q "failed to converge" "$name.xlog" && fail "$name: airflow did not converge"
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  N=$(sim_i32 "$name.sim" 56); L=$(sim_i32 "$name.sim" 64)
  # nodes: room, junctions 1..3, outside; links: the room's leak, ducts 1 and 2, terminal 1,
  # junction 2's duct leak when the duct leaks, terminal 3
  wantL=5; [ "$lk" = 0 ] || wantL=6
  [ "$N" = 5 ] && [ "$L" = "$wantL" ] || { fail "$name: N $N, L $L"; continue; }
  rec=$((68 + 8 * N + 8 * L)); R=$((24 + 16 * L + 16 * (N - 1)))
  sim_check_size "$name" "$rec" "$R"
  # header words 0..16 (version 24; 1 zone, 1 path, no contaminant, 3 junctions, 2 ducts;
  # listing 3600 s; a steady run starts and ends Jan01 0 s; links and nodes saved; N, 0, L)
  # and the index tables: node kinds and numbers (room, terminal 1,
  # junction 2, terminal 3, outside), then link kinds and numbers (path 1, ducts 1 and 2,
  # terminal 1, [leak of junction 2,] terminal 3)
  head=$(od -An -t d4 -v -N $((68 + 8 * N + 8 * L)) "$name.sim" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
  if [ "$L" = 6 ]; then links="0 1 1 2 3 2 1 1 2 1 2 3"; else links="0 1 1 2 2 1 1 2 1 3"; fi
  want="24 1 1 0 3 2 3600 1 0 1 0 1 1 0 $N 0 $L 0 2 1 2 0 1 1 2 3 0 $links"
  [ "$head" = "$want" ] || fail "$name: SIM header and index '$head', expected '$want'"
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N $((16 * L + 16 * (N - 1))) "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v fan="$fan" -v fd="$fd" -v t="$t" -v tout="$tout" -v rise="$rise" -v rz="$rz" -v sd="$sd" -v lk="$lk" -v wind="$wind" -v sllc="$sllc" -v nl="$L" -v v="$vals" '
    function colebrook(re,   x, y, k) {     # Darcy f from 1/sqrt(f) = -2 log10(e/3.7 + 2.51/(Re sqrt(f)))
      x = 5; for (k = 0; k < 200; k++) { y = -2 * log(er / 3.7 + 2.51 * x / re) / log(10); if (y - x < 1e-12 && x - y < 1e-12) break; x = y }
      return 1 / (y * y)
    }
    function friction(re,   tt) {
      if (re <= 0) return 0           # no flow, no loss
      if (re <= 2300) return 64 / re
      if (re >= 3500) return colebrook(re)
      tt = (re - 2300) / 1200; return tt * colebrook(3500) + (1 - tt) * 64 / 2300
    }
    function sysfl(F,   e, s, a) {     # the pressures for a duct flow F (negative: drawn backwards)
      s = F < 0 ? -1 : 1; a = s * F
      q = F * F / (2 * rho * A * A); Re = a * Dh / (A * mu); f = friction(Re)
      dPd = s * (f * L / Dh + sllc) * q
      # the leak at the room node height rz: dP = P_room - P_out(rz), upstream air
      dPl = s * (a / (0.1 * sqrt(s > 0 ? rho : ro))) ^ 2
      Pout = sd ? (exp(-grav * rz / (Rg * tout)) - 1) * Pb : -grav * rz * ro
      Pr = dPl + Pout
      # the supply terminal at rise, the room node at rz: P3 - (room air at rise) = its loss
      Prt = sd ? (Pr + Pb) * exp(-grav * (rise - rz) / (Rg * t)) - Pb : Pr - grav * (rise - rz) * rho
      P3 = Prt + s * 2 * q
      # the riser from junction 2 (0 m) to 3: P2 - P3 + stack = dPd, stack -grav rise rho
      # (linear) or (exp(-grav rise/(R T)) - 1)((P2 + P3)/2 + Pb) (exponential)
      if (!sd) P2 = P3 + dPd + grav * rise * rho
      else { e = exp(-grav * rise / (Rg * t)) - 1; P2 = (dPd + P3 - e * (P3 / 2 + Pb)) / (1 + e / 2) }
      # junction 2 leaks to outside: Q = Cl |dP|^0.65 (m3/s) of the upstream air
      Fk = P2 >= 0 ? Cl * rho * P2 ^ 0.65 : -Cl * ro * (-P2) ^ 0.65
      Ff = F + Fk
      # the intake draws outside air (or, backwards, blows out duct air)
      # the terminal faces the wind pressure on the outside: P1 - wind = its loss
      P1 = wind - (Ff < 0 ? -1 : 1) * Ff * Ff / (2 * (Ff > 0 ? ro : rho) * A * A)
    }
    function abs(x) { return x < 0 ? -x : x }
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      n = split(v, w, " "); if (w[1] == "") { for (i = 1; i < n; i++) w[i] = w[i + 1] }
      Pb = 101325; Rg = 287.055; grav = 9.8055; rho = Pb / (Rg * t); ro = Pb / (Rg * tout)
      mu = 4.9286e-8 * t + 3.7143e-6
      A = 0.0314159; Dh = 0.2; L = 20; er = 0.00015 / 0.2
      # half the duct leakage goes to junction 2: rate 0.001 L perimeter / dPref^0.65
      Cl = 0.5 * lk * 0.001 * L * 0.628319 / 100 ^ 0.65
      # F below is the flow through the Darcy duct; the fan carries it plus the duct leak
      lo = -0.4; hi = 0.4
      for (it = 0; it < 200; it++) {
        F = (lo + hi) / 2; sysfl(F)
        if (fan == 1) up = Ff < fd
        else { b = rho / 1.2041; x = Ff / b; up = b * (200 - 200 * x - 1000 * x * x - 20000 * x * x * x) > P2 - P1 }
        if (up) lo = F; else hi = F
      }
      F = (lo + hi) / 2; sysfl(F)
      # links: 1 leak, 2 fan duct, 3 dwc duct, 4 intake terminal (junction 1 -> outside),
      # [5 junction 2 duct leak,] last the supply terminal (junction 3 -> room); each:
      # number, dP, F0, F1
      ftol = 1e-5 * abs(Ff); ptol = 1e-5 * abs(P2) + 1e-5 * abs(P1) + 1e-7; sup = 4 * nl - 4
      check("leak flow", w[3], F, ftol);          check("leak dP", w[2], dPl, 1e-5 * abs(dPl) + 1e-8)
      check("fan flow", w[7], Ff, ftol);          check("fan dP", w[6], P1 - P2, ptol)
      check("duct flow", w[11], F, ftol);         check("duct dP", w[10], dPd, 1e-5 * abs(dPd) + 1e-8)
      check("intake flow", w[15], -Ff, ftol);     check("intake dP", w[14], P1 - wind, 1e-5 * abs(P1) + 1e-8)
      check("supply flow", w[sup + 3], F, ftol);  check("supply dP", w[sup + 2], P3 - Prt, 1e-5 * q + 1e-8)
      if (nl == 6) {
        check("duct leak flow", w[19], Fk, 1e-5 * abs(Fk) + 1e-9); check("duct leak dP", w[18], P2, ptol)
        check("junction 2 balance", w[7] - w[11] - w[19], 0, 1e-5 * abs(Ff))
      }
      # nodes: 1 room, 2..4 junctions 1..3; each: number, T, gage pressure, density
      # the room reports its pressure above the outside pressure at its height, which a
      # level takes as linear in height from the level (here at 0 m) in both stack models
      o = 4 * nl
      check("room gage pressure", w[o + 3], Pr + grav * rz * ro, 1e-5 * abs(dPl) + 1e-8)
      check("junction 1 pressure", w[o + 7], P1, 1e-5 * abs(P1) + 1e-8)
      check("junction 2 pressure", w[o + 11], P2, ptol)
      # a junction inside a zone: its pressure above the zone air at its height, taken
      # linear in height from the zone node
      check("junction 3 gage pressure", w[o + 15], P3 - Pr + grav * (rise - rz) * rho, 1e-5 * q + 1e-8)
      for (k = 0; k < 4; k++) { check("node " k + 1 " density", w[o + 4 * k + 4], rho, 1e-6 * rho); check("node " k + 1 " temperature", w[o + 4 * k + 2], t, 1e-5) }
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
done <<<"$cases"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "air duct: Darcy-Colebrook duct, fan, terminals and duct leak agree with the hand solution"
