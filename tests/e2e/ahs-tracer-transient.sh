#!/usr/bin/env bash
# ahs-tracer-transient: a tracer released in Room1 (1e-4 kg/kg at the start, the other nodes
# clean) is carried by the AHS of ahs-steady-flows.sh (steady airflow) to Room2 through the
# supply node, back through the return node, out by the exhaust and the leaks. Transient
# contaminants, steps of dt = 300 s for 2 h, every step listed. Per node, with M = (P + Pb) V /
# (R T) (Pb 101325 Pa, R 287.055 J/(kg K), T 293.15 K; V 50, 30, 2, 3 m3), the air mass the
# steady initialisation leaves with its gage pressures (no densZP, no tsdens: it is kept), so
# P is the solved pressure: the rooms' P_i = sign(leak_i) (leak_i / C_i)^2 of
# ahs-steady-flows.sh, Room1 1 Pa (leak 0.01 kg/s, C1 0.01), Room2 4 Pa (leak 0.01, C2 0.005)
# or -4 Pa in neg-t (it draws 0.01 in): M_Room1 = 101326 x 50 / (287.055 x 293.15) =
# 60.20546 kg; P0 for the constant-pressure AHS zones (in neg-t M_S = 101350 x 3 /
# (287.055 x 293.15) = 3.613182 kg, M_R = 101300 x 2 / ... = 2.407601 kg). Masses without
# the rooms' pressures would be off by 1e-5 and 4e-5, which the tolerance below tells apart:
#   M1 dC1/dt = Fs1 C_S - (Fr1 + leak1) C1          M2 dC2/dt = Fs2 C_S + in2 CO - (Fr2 + out2) C2
#   M_R dC_R/dt = Fr1 C1 + Fr2 C2 - R C_R           M_S dC_S/dt = po OA CO + pr F C_R - S C_S
# stepped by the theta method (M - th dt K) x1 = M x0 + (1 - th) dt (K x0 + e) + th dt e
# (ahs_tracer of ahs-model.bash, every step listed against the SIM file).
# By hand besides, without outdoor tracer: the tracer mass M1 C1 + M2 C2 + M_R C_R + M_S C_S falls
# each step by exactly dt x (exhaust X C_R + leaks C1 leak1 + C2 leak2) at the step's end
# (implicit) values, or their mean at th = 0.5 (the trapezoid), checked at every step.
# variant  airflow  th   CO    filters           PR  PS
#  frac-t    frac   0.5  0     none               0   0
#  frac-1    frac   1    0     none               0   0
#  frac-0v   frac   0.5  0     none               0   0   AHS zones without volume: no air
#            mass, so their rows are in balance at every step (K x = -e): C_R = (Fr1 C1 +
#            Fr2 C2) / R and C_S = (pr F C_R + po OA CO) / S within each step
#  neg-t     negroom 0.5 1e-5  OA 0.5, rec 0.5  -25  25   (Room2 takes in outdoor air)
# Tolerance 2e-6 relative (float mass fractions of a direct solve, 24 steps).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
. "$2/ahs-model.bash"
e2e_setup "$1" "$2" ahs-tracer

while read -r name th co fr2 X pr ps flo flr po prr vr vs; do
  ahs_variant "$name" 2 "$th" "$co" 0.3 0 1 0.06 0.04 0.05 "$fr2" "$pr" "$ps" "$flo" "$flr" 1.0e-4 "$vr" "$vs"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got" || { fail "$name: SIM file unreadable"; continue; }
  # got: day time Ca | P1 C1 | P2 C2 | PR CR | PS CS
  awk '{ print $1, $2, $5, $7, $9, $11 }' "$name.got" >"$name.g"
  p2=$(awk -v f="$fr2" 'BEGIN { l = 0.04 - f; printf "%.10g", (l < 0 ? -1 : 1) * (l / 0.005) ^ 2 }')
  ahs_tracer "0.06 0.04 0.05 $fr2 0.07 0.03 $X" "$po $prr" "$co" "1 $p2 $pr $ps" 1e-4 "$th" 300 24 "$vr" "$vs" |
    awk '{ print 1, $0 }' >"$name.want"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  if [ "$co" = 0 ]; then
    # tracer mass lost per step = dt (X C_R + leak1 C1 + leak2 C2) at the step's end (th 1)
    # or the mean of both ends (th 0.5); masses with the pressures above
    awk -v th="$th" -v X="$X" -v vr="$vr" -v vs="$vs" -v pr="$pr" -v ps="$ps" -v p2="$p2" '
      BEGIN { V[1] = 50; V[2] = 30; V[3] = vr; V[4] = vs; P[1] = 1; P[2] = p2; P[3] = pr; P[4] = ps
              for (i = 1; i <= 4; i++) M[i] = (P[i] + 101325) * V[i] / (287.055 * 293.15) }
      { W = M[1] * $3 + M[2] * $4 + M[3] * $5 + M[4] * $6; out = X * $5 + 0.01 * $3 + 0.01 * $4
        if (NR > 1) { want = 300 * ((1 - th) * prevOut + th * out); d = (prevW - W) - want; if (d < 0) d = -d
          if (d > 2e-6 * 1e-4 * M[1]) { printf "FAIL: tracer lost in %s: %.8g kg, expected %.8g\n", $2, prevW - W, want; bad++ } }
        prevW = W; prevOut = out }
      END { exit bad > 0 }' "$name.g" || FAILS=$((FAILS + 1))
  fi
done <<'ROWS'
frac-t  0.5 0.0000e+00 0.03 0.01   0  0 0 0 1   1   2 3
frac-1  1   0.0000e+00 0.03 0.01   0  0 0 0 1   1   2 3
frac-0v 0.5 0.0000e+00 0.03 0.01   0  0 0 0 1   1   0 0
neg-t   0.5 1.0000e-05 0.05 0.03 -25 25 1 2 0.5 0.5 2 3
ROWS

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "simple AHS: a tracer from Room1 through the supply and return nodes follows the theta step"
