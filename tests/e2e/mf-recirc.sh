#!/usr/bin/env bash
# mf-recirc: a room (50 m3) and a plenum (20 m3) in a loop of two fans of Q = 0.02 kg/s
# (mf-recirc.prj): room -> plenum through a filter, plenum -> room unfiltered; the leaks to
# outdoors carry nothing while the fans balance. Species A is filtered (efficiency eta),
# B is not; both start at 1e-4 in the room and 0 in the plenum.
# Air masses M = Pb V / (R_air T): M_R = 101325 x 50 / (287.055 x 293.15) = 60.20487 kg,
# M_P = 24.08195 kg. Balances (C_R, C_P; penetration p = 1 - eta, 1 for B):
#   M_R dC_R/dt = -Q C_R + Q C_P,   M_P dC_P/dt = p Q C_R - Q C_P.
# Theta step (gamma th, dt = 600 s): (D - th dt K) x_(n+1) = (D + (1 - th) dt K) x_n with
# D = diag(M_R, M_P), solved below in awk by Cramer's rule, every step listed.
# By hand besides: B is neither made nor removed, so M_R B_R + M_P B_P = M_R 1e-4 =
# 6.020487e-3 kg at every step (the step keeps this linear invariant exactly), and it settles
# at 1e-4 M_R / (M_R + M_P) = 7.142857e-5 in both; A loses per step exactly what the filter
# takes, eta Q dt ((1 - th) A_R(t_n) + th A_R(t_(n+1))).
# Variants: name filter-element gamma eta
#   half    1 (cef 0.5)                    0.5  0.5
#   fifth   2 (cef 0.2)                    0.5  0.2
#   both    3 (spf of the two in series)   0.5  1 - 0.5 x 0.8 = 0.6
#   half-1  1                              1    0.5
#   uv      4 (uv1)                        0.5  1 - exp(-Kuv dose) = 0.4999922: the dose is
#           (m_d rho / (F 1.2041)) D TU a with the design flow m_d = F = 0.02 kg/s, the room's
#           rho = M_R / 50 = 1.2040973 kg/m3, D = -ln(S_d) / k_d = ln 2 / 0.1 = 6.931472 J/m2,
#           TU = C0 / 100 = 1 (C1..C4 = 0), age factor a = 1 (no age model), so with
#           Kuv = 0.1 m2/J the penetration is 0.5^(rho / 1.2041) = 0.5000078
#   gas     5 (gf0)                        0.5  eta_n = 0.9 - 0.5 x_(n-1) (a straight line through
#           its three points) over the filter's relative loading x, which each step raises by
#           what it took: x_n = x_(n-1) + eta_n A_R,n Q dt / 0.01 kg (filter mass 0.1 x 0.1 x 1);
#           the step's explicit part keeps the efficiency of the step before (eta_0 = eta_1 =
#           0.9 at the start). Breakthrough (eta at or below 0.8) in the fourth step: the log
#           says " Breakthrough in FltGas of A on Jan01 at 00:40:00".
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-recirc

variant() {  # NAME ELEMENT GAMMA
  awk -v g="$3" -v el="$2" '
    /! \(trace: / { $7 = g }
    prev ~ /^1 ! filters:/ { $2 = el; if (el == 3) { $3 = 2; $0 = $0 "\n   0 0" } }
    { print; prev = $0 }' "$HERE/mf-recirc.prj" >"$1.prj"
}

MR=$(awk 'BEGIN { printf "%.10g", 101325 * 50 / (287.055 * 293.15) }')
MP=$(awk 'BEGIN { printf "%.10g", 101325 * 20 / (287.055 * 293.15) }')
UV=$(awk -v M="$MR" 'BEGIN { printf "%.10g", 1 - exp(-0.1 * log(2) / 0.1 * (M / 50) / 1.2041) }')
for v in "half 1 0.5 0.5" "fifth 2 0.5 0.2" "both 3 0.5 0.6" "half-1 1 1 0.5" "uv 4 0.5 $UV" "gas 5 0.5 gf0"; do
  set -- $v
  name=$1 eta=$4 th=$3
  variant "$name" "$2" "$3"
  run_completed "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  # the flows of the first record: fans at Q, leaks at nothing
  sim_layout "$name.sim"
  for l in 1 2 3 4; do
    at=$((SIM_FIRST + 24 + 4 * SIM_n + 16 * (l - 1)))
    f=$(sim_f32 "$name.sim" $((at + 8)))
    awk -v f="$f" -v l="$l" 'BEGIN { want = l <= 2 ? 0.02 : 0; d = f - want; if (d < 0) d = -d; exit d > 1e-9 }' ||
      fail "$name: link $l flow $f"
  done
  mf_series "$name.sim" "$name.got"
  # got: day time Ca_A Ca_B | P_R A_R B_R | P_P A_P B_P
  # the scheme; beside it (stderr) the efficiency of each step's explicit and implicit parts
  awk -v MR="$MR" -v MP="$MP" -v th="$th" -v eta="$eta" 'BEGIN {
      Q = 0.02; dt = 600; x = 0
      for (s = 1; s <= 2; s++) { r[s] = 1e-4; q[s] = 0 }
      effOld = eta == "gf0" ? 0.9 : eta
      for (n = 0; n <= 36; n++) {
        if (n > 0) {
          effNew = eta == "gf0" ? 0.9 - 0.5 * x : eta
          po[1] = 1 - effOld; pn[1] = 1 - effNew; po[2] = pn[2] = 1
          for (s = 1; s <= 2; s++) {
            # K = [-Q, Q; p Q, -Q]: (D - th dt K_new) x_(n+1) = (D + (1 - th) dt K_old) x_n
            a11 = MR + th * dt * Q; a12 = -th * dt * Q; a21 = -th * dt * pn[s] * Q; a22 = MP + th * dt * Q
            b1 = MR * r[s] + (1 - th) * dt * (-Q * r[s] + Q * q[s])
            b2 = MP * q[s] + (1 - th) * dt * (po[s] * Q * r[s] - Q * q[s])
            det = a11 * a22 - a12 * a21
            r[s] = (b1 * a22 - a12 * b2) / det; q[s] = (a11 * b2 - a21 * b1) / det
          }
          x += effNew * r[1] * Q * dt / 0.01
          printf "%.10g %.10g\n", effOld, effNew >"/dev/stderr"
          effOld = effNew
        }
        printf "1 %d %.10g %.10g %.10g %.10g\n", n * dt, r[1], r[2], q[1], q[2]
      } }' >"$name.want" 2>"$name.eff"
  awk '{ print $1, $2, $6, $7, $9, $10 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
  awk -v MR="$MR" -v MP="$MP" -v th="$th" -v effs="$name.eff" '{
      W = MR * $3 + MP * $5; WB = MR * $4 + MP * $6
      d = WB - MR * 1e-4; if (d < 0) d = -d
      if (d > 1e-6 * MR * 1e-4) { printf "FAIL: B mass at %s: %.8g kg, expected %.8g\n", $2, WB, MR * 1e-4; bad++ }
      if (NR > 1) {
        getline e <effs; split(e, eo, " ")
        want = 0.02 * 600 * ((1 - th) * eo[1] * prevA + th * eo[2] * $3); d = (prevW - W) - want; if (d < 0) d = -d
        if (d > 2e-6 * MR * 1e-4) { printf "FAIL: A filtered at %s: %.8g kg, expected %.8g\n", $2, prevW - W, want; bad++ }
      }
      prevW = W; prevA = $3 }
    END { d = $4 - 1e-4 * MR / (MR + MP); if (d < 0) d = -d   # settled after 6 h (36 steps)
      if (d > 1e-6 * 7.142857e-5) { printf "FAIL: room B at the end %s, expected 7.142857e-5\n", $4; bad++ }
      exit bad > 0 }' "$name.g" ||
    FAILS=$((FAILS + 1))
  if [ "$name" = gas ]; then
    [ "$(grep -c "Breakthrough in FltGas of A on Jan01 at 00:40:00" gas.xlog)" = 1 ] ||
      fail "gas: breakthrough not reported once at 00:40:00 ($(grep Breakthrough gas.xlog))"
  fi
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "recirculation: the filter takes eta of what passes, B is kept, both follow the theta step"
