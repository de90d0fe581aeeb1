#!/usr/bin/env bash
# air-damper: one room (node and openings at 0 m, no stack) with a constant-mass-flow or
# constant-volume-flow fan that blows in or draws out, relieved through one element from
# the room to outside: a backdraft damper in volume form (plr_bdq) or mass form (plr_bdf), a
# self-regulating vent (srv_tkb) or a quadratic element (qfr_qab, qfr_fab), each driven
# forward and backward, some with a path multiplier and some with the correction to
# standard air (run control Tadj). The relief's pressure difference and flow and the room
# pressure read back from the SIM file must match the hand solution.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
#
# Hand solution (Pb 101325 Pa, R 287.055; room 20 C, rho_r = 1.204097; outside 10 C,
# rho_o = 1.246622 kg/m3). The relief carries the fan flow F out (forward, dP > 0, room
# upstream) or in (backward, dP < 0, outside upstream). The room pressure is P = dP.
#   bdq (volume form, F = C rho_up dP^n): forward dP = (F / (0.01 rho_r))^(1/0.5);
#     backward dP = -(F / (0.001 rho_o))^(1/0.65).
#   bdf (mass form, F = C dP^n): forward dP = (F / 0.012)^2; backward -(F / 0.0012)^(1/0.65).
#   srv: forward F = rho_r Qmax (1 - exp(-dP/p0)), so dP = -p0 ln(1 - F/(rho_r Qmax));
#     backward the reverse limit is r Qmax: F = rho_o Qmax r (1 - exp(dP/(p0 r))), so
#     dP = p0 r ln(1 - F/(rho_o Qmax r)); Qmax 0.03 m3/s, p0 10 Pa, r 0.3.
#   Correction to standard air (Tadj, room 40 C): the damper coefficient is multiplied by
#     (nu0/nu)^(2n - 1) (rho0/rho)^n (volume form) of the upstream air, nu0 = 1.50839e-5
#     m2/s, rho0 = 1.2041, nu = mu/rho with mu = 4.9286e-8 T + 3.7143e-6 Pa s; forward
#     (n 0.5) only the density ratio stays: dP = (F / (0.01 sqrt(1.2041 rho_r)))^2;
#     backward (n 0.65, outside 10 C: nu = 1.41740e-5) the factor is 1.01884 x 0.977694.
#   qab, fab (quadratic, dP = a X + b X |X| with X = F/rho_up for qab, F for fab); with
#     Tadj the laminar loss scales with viscosity and the turbulent one as rho v^2, so at a
#     given mass flow (fab) a goes with nu/nu0 and b with 1/rho (T_up/293.15), and at a
#     given volume flow (qab) a with mu/mu0 and b with rho_up/rho0 (mu0 = 1.81625e-5 Pa s).
#     (Backward at 10 C: a' = 50 x 1.76696e-5/1.81625e-5 = 48.643, b' = 4000 x 1.246622/
#     1.2041 = 4141.26.)
#   Example, bdq forward, F 0.02: dP = (0.02 / 0.01204097)^2 = 2.758911 Pa; srv forward:
#     dP = -10 ln(1 - 0.02/0.03612291) = 8.06686 Pa.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" air-damper

# variant NAME ELEMENT DIR FLOW TROOM TADJ MULT FAN (ELEMENT 1 bdq, 2 bdf, 3 srv, 6 qab,
# 7 fab; DIR in
# or out; FLOW the fan's design flow; MULT the relief path's multiplier; FAN cmf, constant
# mass flow in kg/s, or cvf, constant volume flow in m3/s)
variant() {
  awk -v e="$2" -v dir="$3" -v fd="$4" -v tr="$5" -v tadj="$6" -v m="$7" -v fan="$8" '
    /! steady simulation$/ { $1 = 283.15 }
    prev ~ /^!   slae/ { $6 = tadj }
    / Room -1 / { $9 = tr }
    prev ~ /^fan:/ || prev ~ /^fanq:/ { $1 = fd }
    /^ *1 +0 +1 +-1 +1 / { $5 = e; $15 = m }
    /^ *2 +0 +-1 +1 +4 / { if (fan == "cvf") $5 = 5; if (dir == "out") { $3 = 1; $4 = -1 } }
    { print; prev = $0 }' "$HERE/air-damper.prj" >"$1.prj"
}

# name          element dir  flow   Troom   Tadj mult fan
cases="
bdq-fwd         1       in   0.02   293.15  0    1    cmf
bdq-back        1       out  0.02   293.15  0    1    cmf
bdf-fwd         2       in   0.02   293.15  0    1    cmf
bdf-back        2       out  0.02   293.15  0    1    cmf
srv-fwd         3       in   0.02   293.15  0    1    cmf
srv-back        3       out  0.008  293.15  0    1    cmf
bdq-fwd-tadj    1       in   0.02   313.15  1    1    cmf
bdq-back-tadj   1       out  0.02   313.15  1    1    cmf
bdf-back-mult   2       out  0.02   293.15  0    2.5  cmf
srv-fwd-mult    3       in   0.05   293.15  0    2.5  cmf
bdq-fwd-cvf     1       in   0.015  293.15  0    1    cvf
bdq-back-cvf    1       out  0.015  293.15  0    1    cvf
qab-fwd         6       in   0.02   293.15  0    1    cmf
qab-back        6       out  0.02   293.15  0    1    cmf
fab-fwd         7       in   0.02   293.15  0    1    cmf
qab-back-tadj   6       out  0.02   313.15  1    1    cmf
fab-fwd-tadj    7       in   0.02   313.15  1    1    cmf
"
while read -r name e dir fd tr tadj m fan; do
  [ -n "$name" ] || continue
  variant "$name" "$e" "$dir" "$fd" "$tr" "$tadj" "$m" "$fan"
  steady_sim "$name" 2 2 || continue
  vals=$(od -An -t f4 -v -j $((rec + 24)) -N 48 "$name.sim" | tr -s ' \n' ' ')
  awk -v name="$name" -v e="$e" -v dir="$dir" -v fd="$fd" -v tr="$tr" -v tadj="$tadj" -v m="$m" -v fan="$fan" -v v="$vals" '
    function check(what, got, want, tol) {
      if ((got - want > tol) || (want - got > tol)) { printf "FAIL: %s: %s %.7g, expected %.7g\n", name, what, got, want; bad++ }
    }
    BEGIN {
      split(v, w, " "); if (w[1] == "") { for (i = 1; i < 12; i++) w[i] = w[i + 1] }
      Pb = 101325; Rg = 287.055; rr = Pb / (Rg * tr); ro = Pb / (Rg * 283.15)
      # a volume-flow fan moves the air of its from side: outside (in) or room (out)
      if (fan == "cvf") fd = fd * (dir == "in" ? ro : rr)
      F = dir == "in" ? fd : -fd
      F = F / m        # m elements in parallel: solve for one of them
      if (e == 1) {
        # upstream state and exponent of the direction taken
        n = F > 0 ? 0.5 : 0.65; ru = F > 0 ? rr : ro; tu = F > 0 ? tr : 283.15; corr = 1
        if (tadj) { mu = 4.9286e-8 * tu + 3.7143e-6; corr = (1.50839e-5 / (mu / ru)) ^ (2 * n - 1) * (1.2041 / ru) ^ n }
        dP = F > 0 ? (F / (0.01 * corr * rr)) ^ 2 : -((-F) / (0.001 * corr * ro)) ^ (1 / 0.65)
      } else if (e == 2) dP = F > 0 ? (F / 0.012) ^ 2 : -((-F) / 0.0012) ^ (1 / 0.65)
      else if (e == 3) dP = F > 0 ? -10 * log(1 - F / (rr * 0.03)) : 10 * 0.3 * log(1 - (-F) / (ro * 0.03 * 0.3))
      else {
        # quadratic: dP = a X + b X |X|, X = the volume flow F/rho_up (qab) or F (fab); with
        # Tadj a laminar loss scales with viscosity, a turbulent one as rho v^2: in volume
        # form a by mu/mu0 and b by rho/rho0, in mass form a by nu/nu0 and b by T/293.15
        ru = F > 0 ? rr : ro; tu = F > 0 ? tr : 283.15; mu = 4.9286e-8 * tu + 3.7143e-6
        qa = e == 6 ? 50 : 40; qb = e == 6 ? 4000 : 3500
        if (tadj && e == 6) { qa = qa * mu / 1.81625e-5; qb = qb * ru / 1.2041 }
        if (tadj && e == 7) { qa = qa * (mu / ru) / 1.50839e-5; qb = qb * tu / 293.15 }
        X = e == 6 ? F / ru : F
        dP = qa * X + qb * X * (X < 0 ? -X : X)
      }
      a = dP < 0 ? -dP : dP
      check("relief dP", w[2], dP, 1e-5 * a)
      check("relief flow", w[3], F * m, 1e-5 * fd)
      check("relief second flow", w[4], 0, 0)
      check("fan flow", w[7], fd, 1e-6 * fd)
      check("room pressure", w[11], dP, 1e-5 * a)
      check("room density", w[12], rr, 1e-6 * rr)
      exit (bad > 0)
    }' || FAILS=$((FAILS + 1))
done <<<"$cases"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "air damper: dampers, self-regulating vent and quadratic elements agree with the hand solution both ways"
