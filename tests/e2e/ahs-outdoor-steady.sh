#!/usr/bin/env bash
# ahs-outdoor-steady: the tracer is outdoors only, at CO = 1e-5 kg/kg (its default
# concentration), and enters through the AHS outdoor-air path (and, where a room is below
# outdoor pressure, through its leak); steady contaminants over the airflow of
# ahs-steady-flows.sh (flows F recirculation, OA outdoor-air link, X exhaust). A filter of
# efficiency 0.5 may sit on the outdoor-air path (penetration po) and on the recirculation
# path (pr). Steady balances (outflow of a node = its inflow, so C = mixed inflow):
#   supply   S C_S = po OA CO + pr F C_R       return  R C_R = Fr1 C1 + Fr2 C2
#   room i   (Fr_i + leak out) C_i = Fs_i C_S + (leak in) CO
# Rooms above outdoor pressure (frac: Fs .06 .04, Fr .05 .03, f 0.3 -> F .07, OA .03, X .01):
#   all four nodes equal C, and C (S - F) = po OA CO with S - F = OA, so C = po CO:
#     frac-clean   po 1   pr 1   -> 1e-5 everywhere
#     frac-oa      po 0.5 pr 1   -> 5e-6 everywhere
#     frac-rec     po 1   pr 0.5 -> C_S = (0.03 CO + 0.035 C) / 0.1 with C_R = C_S = C: C = 0.03 CO / 0.065
#                                    = 4.615385e-6 everywhere
# Room2 below outdoor pressure (negroom: Fr2 .05, 0.01 kg/s leaks in; F .07, OA .03, X .03):
#   C2 = (0.04 C_S + 0.01 CO) / 0.05 = 0.8 C_S + 0.2 CO, C1 = C_S, C_R = 0.9 C_S + 0.1 CO,
#   0.1 C_S = 0.03 po CO + 0.07 pr (0.9 C_S + 0.1 CO):
#     neg-oa       po 0.5 pr 1   -> C_S = 0.022 CO / 0.037 = 5.945946e-6, C2 = 6.756757e-6, C_R = 6.351351e-6
#     neg-both     po 0.5 pr 0.5 -> C_S = 0.0185 CO / 0.0685 = 2.700730e-6, C2 = 4.160584e-6, C_R = 3.430657e-6
#     late-both    neg-both with the AHS's recirculation, outdoor-air and exhaust paths listed
#                  first (paths 1..3): the same values
# (ahs_tracer of ahs-model.bash solves the same four balances; the values above are its check.)
# The steady trace solve is direct, so 1e-5 relative.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/ahs-model.bash"
e2e_setup "$1" "$2" ahs-outdoor

while read -r name fr2 pr ps X flo flr po prr w1 w2 wr ws; do
  ahs_variant "$name" 1 0.5 1.0000e-05 0.3 0 1 0.06 0.04 0.05 "$fr2" "$pr" "$ps" "$flo" "$flr" 0.0
  case $name in late-*) ahs_system_first "$name" ;; esac
  run_completed "$name" || continue
  contaminant_steady_ran "$name" || continue
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  sim_layout "$name.sim"
  near "$name" "outdoor mass fraction" "$(sim_ambient "$name.sim" 0 0)" 1e-5
  # the model's solution must agree with the values worked above (a check of the model)
  p2=$(awk -v r="$fr2" 'BEGIN { print r > 0.04 ? -4 : 4 }')
  read -r _ m1 m2 mr ms < <(ahs_tracer "0.06 0.04 0.05 $fr2 0.07 0.03 $X" "$po $prr" 1e-5 "1 $p2 $pr $ps" 0 0.5 300 0)
  k=0
  for pair in "$m1 $w1" "$m2 $w2" "$mr $wr" "$ms $ws"; do
    k=$((k + 1)); set -- $pair
    awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit (d < 0 ? -d : d) > 1e-6 * b }' || fail "$name: model node $k $1 against the hand value $2"
    near "$name" "node $k mass fraction" "$(sim_conc "$name.sim" 0 $k 0)" "$2"
  done
done <<'ROWS'
frac-clean 0.03   0  0 0.01 0 0 1   1   1e-5          1e-5          1e-5          1e-5
frac-oa    0.03   0  0 0.01 1 0 0.5 1   5e-6          5e-6          5e-6          5e-6
frac-rec   0.03   0  0 0.01 0 2 1   0.5 4.6153846e-6  4.6153846e-6  4.6153846e-6  4.6153846e-6
neg-oa     0.05 -25 25 0.03 1 0 0.5 1   5.9459459e-6  6.7567568e-6  6.3513514e-6  5.9459459e-6
neg-both   0.05 -25 25 0.03 1 2 0.5 0.5 2.7007299e-6  4.1605839e-6  3.4306569e-6  2.7007299e-6
late-both  0.05 -25 25 0.03 1 2 0.5 0.5 2.7007299e-6  4.1605839e-6  3.4306569e-6  2.7007299e-6
ROWS

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "simple AHS: outdoor tracer through the outdoor-air path and filters, steady values as derived"
