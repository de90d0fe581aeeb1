#!/usr/bin/env bash
# couple-steady: a heavy gas that is part of the air changes the airflow. The 20 m shaft of
# couple-shaft.prj (fan 0.01 kg/s of outdoor air, a source of 1e-3 kg/s of a non-trace gas,
# openings at 0 m and 20 m, shaft and outdoors both at 20 C) is solved steady with the
# non-trace species (sim_mf 1) inside the outer loop of cnvgSS. The gas's molar mass sets the
# mixture's gas constant R = (1 - C) R_air + C R_gas and so the shaft's density and its stack
# pressure; the stack sets the circulation through the openings, and the circulation dilutes
# the gas. Hand solution (the nonlinear system by nested bisection): couple-shaft.awk, which
# gives the derivation and the numbers. Read back from the SIM file: the gas mass fraction,
# the shaft's density and gage pressure (= P, its node and the foot level both at 0 m) and
# both openings' dP and flow.
# Variants: name molar-mass densZP stackD
#   neutral  28.9645 (the gas weighs what air weighs: no coupling, C = 1/11, no stack)
#   co2      44.01
#   sf6      146.06
#   sf6-exp  146.06, exponential stack model and densities from the node pressure
# and the coupling itself: P(sf6) - P(neutral) = 5.530112 - 0.2512257 = 5.278887 Pa by hand.
# Tolerance 1e-5 relative (the SIM holds single-precision floats). The outer loop ends at the
# first airflow solve that needs at most one Newton iteration, which leaves the make-up
# converged only to about the square root of afrcnvg (the fixed point contracts by about -0.44
# per pass for SF6): the project asks for afrcnvg 1e-12 so that this is below 1e-6.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" couple-steady

# close NAME WHAT GOT WANT ABS: fails unless |GOT - WANT| <= 1e-5 |WANT| + ABS.
close() {
  awk -v got="$3" -v want="$4" -v abs="$5" 'BEGIN {
    if (got !~ /^[-+0-9.eE]+$/) exit 1
    d = got - want; if (d < 0) d = -d; w = want < 0 ? -want : want
    exit d <= 1e-5 * w + abs ? 0 : 1 }' || fail "$1: $2 $3, expected $4"
}

cases="
neutral  28.9645 0 0
co2      44.01   0 0
sf6      146.06  0 0
sf6-exp  146.06  1 1
"
while read -r name M dz sd; do
  [ -n "$name" ] || continue
  awk -v M="$M" -v dz="$dz" -v sd="$sd" '
    / Gas$/ { $4 = M }
    prev ~ /^!tsdens/ { $5 = dz; $6 = sd }
    { print; prev = $0 }' "$HERE/couple-shaft.prj" >"$name.prj"
  run_completed "$name" || continue
  contaminant_steady_ran "$name" || continue
  grep -q "did not converge" "$name.xlog" && fail "$name: steady flows did not converge"
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  sim_layout "$name.sim"
  [ "$SIM_N" = 2 ] && [ "$SIM_L" = 3 ] && [ "$SIM_n" = 2 ] || { fail "$name: N $SIM_N L $SIM_L n $SIM_n"; continue; }
  # record 0: time 24, ambient 8, links (number dP F0 F1) x 3, node (number T P rho), conc
  read -r dP1 F1 dP2 F2 P rho < <(od -An -t f4 -v -j $((SIM_FIRST + 24 + 8)) -N 64 "$name.sim" |
    tr -s ' \n' ' ' | awk '{ print $6, $7, $10, $11, $15, $16 }')
  C=$(sim_conc "$name.sim" 0 1 1)
  Cair=$(sim_conc "$name.sim" 0 1 0)
  read -r hC hR hrho hP hdP1 hF1 hdP2 hF2 < <(awk -v M="$M" -v dz="$dz" -v sd="$sd" -f "$HERE/couple-shaft.awk")
  close "$name" "gas mass fraction" "$C" "$hC" 0
  close "$name" "air mass fraction" "$Cair" "$(awk -v c="$hC" 'BEGIN { printf "%.10g", 1 - c }')" 0
  close "$name" "shaft density" "$rho" "$hrho" 0
  close "$name" "shaft gage pressure" "$P" "$hP" 1e-6
  close "$name" "low opening dP" "$dP1" "$hdP1" 1e-6
  close "$name" "low opening flow" "$F1" "$hF1" 1e-9
  close "$name" "high opening dP" "$dP2" "$hdP2" 1e-6
  close "$name" "high opening flow" "$F2" "$hF2" 1e-9
  eval "P_$(echo "$name" | tr -- '-' '_')=$P"
done <<<"$cases"

# The coupling's own effect: what the heavy gas adds to the shaft pressure.
if [ -n "${P_sf6:-}" ] && [ -n "${P_neutral:-}" ]; then
  close coupling "P(sf6) - P(neutral)" "$(awk -v a="$P_sf6" -v b="$P_neutral" 'BEGIN { printf "%.9g", a - b }')" 5.278887 1e-5
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "steady coupling: the heavy gas's gas constant sets the stack, the stack the dilution"
