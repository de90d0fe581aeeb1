#!/usr/bin/env bash
# air-stack: the stack effect in a 30 m shaft. One zone (node on level 2 at 4 m) opens to
# outside through an orifice at 1 m (C 0.05) and one at 31 m (C 0.03), solved steady with
# the linear and the exponential stack models (run control stackD), with densities from the
# barometric pressure alone or from the node pressure (densZP), warm and cold shaft, and
# exponent 0.5 and 0.65. Each opening's pressure difference and flow and the shaft's gage
# pressure and density read back from the SIM file must match the hand solution below.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (Pb 101325 Pa, R 287.055 J/(kg K), grav 9.8055 m/s2; P the shaft pressure
# above the barometric pressure, outside P = 0; opening i at height z_i, shaft node at 4 m):
#   rho_out = Pb/(R T_out); rho_shaft = Pb/(R T_shaft), or (P + Pb)/(R T_shaft) with densZP.
#   Pressure difference shaft -> outside at the opening's height, dP_i = P_shaft(z_i) -
#   P_out(z_i):
#     linear (constant densities):  dP_i = P - grav rho_shaft (z_i - 4) + grav rho_out z_i
#     exponential (isothermal barometric law):
#       dP_i = (P + Pb) exp(-grav (z_i - 4)/(R T_shaft)) - Pb exp(-grav z_i/(R T_out))
#   Flow out of the shaft F_i = sign(dP_i) C_i sqrt(rho_up) |dP_i|^n (orifice law, upstream
#   density); mass balance F_1 + F_2 = 0, solved for P by bisection (F_1 + F_2 grows with P).
#   With Tadj (correction to standard air) and n not 0.5, C_i is multiplied by
#   (nu0/nu_up)^(2n - 1) (rho0/rho_up)^(n - 0.5), nu0 = 1.50839e-5 m2/s, rho0 = 1.2041,
#   nu = mu/rho, mu = 4.9286e-8 T + 3.7143e-6 Pa s; n = 0.5 takes no correction.
#   Gage pressure reported for the shaft: P minus the outside pressure at 4 m:
#     linear P + grav rho_out 4;  exponential P - (exp(-grav 4/(R T_out)) - 1) Pb.
#   Example, linear, n 0.5, shaft 20 C, outside -10 C: rho_out - rho_shaft = 0.137271 kg/m3,
#   the 30 m between the openings give 30 x 9.8055 x 0.137271 = 40.380 Pa, shared as
#   C1^2 rho_out (-dP_1) = C2^2 rho_shaft dP_2: dP_2 = 40.380 / (1 + 0.03^2 x 1.204097 /
#   (0.05^2 x 1.341369)) = 30.518 Pa, dP_1 = -9.862 Pa, F = 0.03 sqrt(1.204097 x 30.518)
#   = 0.18186 kg/s up the shaft; P = dP_1 - 9.8055 (1.341369 + 3 x 1.204097) = -58.435 Pa,
#   gage pressure P + 9.8055 x 4 x 1.341369 = -5.824 Pa.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" air-stack

# variant NAME STACKD DENSZP TSHAFT TOUT N TADJ
variant() {
  awk -v sd="$2" -v dz="$3" -v ts="$4" -v to="$5" -v n="$6" -v tadj="$7" '
    /! steady simulation$/ { $1 = to }
    prev ~ /^!tsdens/ { $5 = dz; $6 = sd }
    prev ~ /^!   slae/ { $6 = tadj }
    / Shaft -1 / { $9 = ts }
    prev ~ /^(low|high):/ { $3 = n }
    { print; prev = $0 }' "$HERE/air-stack.prj" >"$1.prj"
}

# name          stackD densZP Tshaft  Tout    n     Tadj
cases="
lin-warm        0      0      293.15  263.15  0.5   0
lin-cold        0      0      263.15  303.15  0.5   0
lin-warm-065    0      0      293.15  263.15  0.65  0
exp-warm        1      0      293.15  263.15  0.5   0
exp-cold        1      0      263.15  303.15  0.5   0
exp-cold-065    1      0      263.15  303.15  0.65  0
lin-warm-dzp    0      1      293.15  263.15  0.5   0
exp-warm-dzp    1      1      293.15  263.15  0.65  0
lin-warm-tadj   0      0      293.15  263.15  0.65  1
lin-cold-tadj5  0      0      263.15  303.15  0.5   1
"
while read -r name sd dz ts to n tadj; do
  [ -n "$name" ] || continue
  variant "$name" "$sd" "$dz" "$ts" "$to" "$n" "$tadj"
  steady_sim "$name" 2 2 || continue
  # links 1 and 2 at rec+24 and rec+40 (number, dP, F0, F1); the shaft node at rec+56
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N 48 "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v sd="$sd" -v dz="$dz" -v ts="$ts" -v to="$to" -v n="$n" -v tadj="$tadj" -v v="$vals" '
    function flows(P,   i, rz, up, a) {   # sets dP[i], F[i] for the shaft pressure P; returns F1 + F2
      rz = dz ? (P + Pb) / (Rg * ts) : Pb / (Rg * ts); rhoz = rz
      for (i = 1; i <= 2; i++) {
        if (sd) dP[i] = (P + Pb) * exp(-grav * (z[i] - 4) / (Rg * ts)) - Pb * exp(-grav * z[i] / (Rg * to))
        else dP[i] = P - grav * rz * (z[i] - 4) + grav * ro * z[i]
        up = dP[i] >= 0 ? rz : ro; a = dP[i] < 0 ? -dP[i] : dP[i]
        # correction to standard air of the upstream air (orifice form), not for n = 0.5
        corr = 1; tu = dP[i] >= 0 ? ts : to
        if (tadj && n != 0.5) corr = (1.50839e-5 * up / (4.9286e-8 * tu + 3.7143e-6)) ^ (2 * n - 1) * (1.2041 / up) ^ (n - 0.5)
        F[i] = (dP[i] < 0 ? -1 : 1) * C[i] * corr * sqrt(up) * a ^ n
      }
      return F[1] + F[2]
    }
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      split(v, w, " "); if (w[1] == "") { for (i = 1; i < 12; i++) w[i] = w[i + 1] }
      Pb = 101325; Rg = 287.055; grav = 9.8055
      z[1] = 1; z[2] = 31; C[1] = 0.05; C[2] = 0.03
      ro = Pb / (Rg * to)
      lo = -1000; hi = 1000
      for (it = 0; it < 200; it++) { mid = (lo + hi) / 2; if (flows(mid) > 0) hi = mid; else lo = mid }
      P = (lo + hi) / 2; flows(P)
      gage = sd ? P - (exp(-grav * 4 / (Rg * to)) - 1) * Pb : P + grav * ro * 4
      scale = F[1] < 0 ? -F[1] : F[1]
      for (i = 1; i <= 2; i++) {
        a = dP[i] < 0 ? -dP[i] : dP[i]
        check("opening " i " dP", w[4 * i - 2], dP[i], 1e-5 * a + 1e-5)
        check("opening " i " flow", w[4 * i - 1], F[i], 1e-5 * scale)
        if (w[4 * i] != 0) { printf "FAIL: %s: opening %d has a second flow %g\n", name, i, w[4 * i]; bad++ }
      }
      check("shaft mass balance", w[3] + w[7], 0, 1e-6 * scale)
      check("shaft temperature", w[10], ts, 1e-5)
      check("shaft gage pressure", w[11], gage, 1e-5 * (gage < 0 ? -gage : gage) + 1e-5)
      check("shaft density", w[12], rhoz, 1e-6 * rhoz)
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
done <<<"$cases"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "air stack: linear and exponential stack pressures and flows agree with the hand solution"
