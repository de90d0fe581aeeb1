#!/usr/bin/env bash
# mf-nontrace: the room of mf-nontrace.prj, air made of two non-trace species, dry air (Air,
# molar mass 28.9645, R_a = 8314.41 / 28.9645 = 287.0552 J/(kg K)) and water vapour (Vap,
# 18.0153, R_v = 461.5194), fed F = 0.01 kg/s of outdoor air by its fan. The room starts dry.
# The air's gas constant follows its make-up, R(C) = (1 - C) R_a + C R_v (C the vapour's mass
# fraction), and so does its mass, M(C) = Pb V / (R(C) T) = 101325 x 50 / (R(C) x 293.15):
# M(0) = 60.20483 kg, M(0.01) = 59.84113 kg.
# The non-trace step (gamma th, dt = 600 s) of M dC/dt = F (Ca - C) uses the mass the room has
# when the step starts, M(C_n), on its new side and the mass of the step before, M(C_(n-1)),
# with the old values (the mass is updated after each solve from the new make-up):
#   (M(C_n) + th dt F) C_(n+1) = M(C_(n-1)) C_n + dt F ((1 - th) (Ca_n - C_n) + th Ca_(n+1))
# with M(C_(-1)) = M(C_0). The dry air is what the vapour leaves: Air = 1 - Vap, indoors and
# outdoors (also where a contaminant file gives another value for the air).
# Variants: name gamma outdoor vapour
#   nt-euler0  0    CCdef 0.01 (explicit step)
#   nt-trap    0.5  CCdef 0.01
#   nt-ctm     0.5  a contaminant file with columns Vap and Air (Air given as 0.5, replaced by
#                   1 - Vap): Vap 0 at 00:00 rising to 0.02 at 02:00, then 0.02
# Across the two systems (nt-react; non-trace gamma 0, trace gamma 0.5): a trace species A made
# from the vapour, the reaction term (A, Vap, k = 1e-4 1/s). The vapour is a known value for the
# trace system, which is solved after the non-trace one in each step, so A's source is k M V
# with the room's mass and vapour of the step's end on the new side and of its start on the old:
#   (M(V_(n+1)) + th dt F) A_(n+1) = M(V_n) A_n + (1 - th) dt (k M(V_n) V_n - F A_n)
#                                    + th dt k M(V_(n+1)) V_(n+1)
# with V_n the vapour of the non-trace step above (outdoors A = 0).
# A vapour source adds to the air (nt-source, steady, sim_mf 1): a ccf source G = 1e-3 kg/s of
# Vap is air that enters the room, so the leak carries F + G = 0.011 kg/s out, and the vapour
# balance G + F Ca = (F + G) C gives C = (1e-3 + 1e-4) / 0.011 = 0.1 (not 0.11, as it would be
# if the source did not push air out).
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
. "$2/mf-read.bash"
e2e_setup "$1" "$2" mf-nontrace
{
  echo "SpeciesFile NorvelW 2.0"
  echo "Outdoor vapour rising over two hours; the air column is wrong on purpose"
  echo "1/1 1/1 2"
  echo "Vap Air"
  echo "1/1 00:00:00 0 0.5"
  echo "1/1 02:00:00 0.02 0.5"
  echo "1/1 24:00:00 0.02 0.5"
} >mf-vap.ctm

variant() {  # NAME GAMMA CTM
  awk -v g="$2" -v ctm="$3" '
    /! \(non-trace: / { $7 = g }
    /^null ! contaminant file/ { $1 = ctm }
    { print }' "$HERE/mf-nontrace.prj" >"$1.prj"
}

for v in "nt-euler0 0 null" "nt-trap 0.5 null" "nt-ctm 0.5 mf-vap.ctm"; do
  set -- $v
  name=$1
  variant "$name" "$2" "$3"
  run_completed "$name" || continue
  grep -q "solve_Mfn" "$name.xlog" || { fail "$name: no non-trace solve"; continue; }
  [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
  mf_series "$name.sim" "$name.got"
  # got: day time Ca_Air Ca_Vap P C_Air C_Vap
  awk -v th="$2" -v ctm="$3" '
    function Mof(c) { return 101325 * 50 / (((1 - c) * 8314.41 / 28.9645 + c * 8314.41 / 18.0153) * 293.15) }
    function outdoor(t) { return ctm == "null" ? 0.01 : t >= 7200 ? 0.02 : 0.02 * t / 7200 }
    BEGIN {
      F = 0.01; dt = 600; C = 0; Mold = Mof(0)
      for (n = 0; n <= 36; n++) {
        t = n * dt
        if (n > 0) {
          Mnew = Mof(C)
          C1 = (Mold * C + dt * F * ((1 - th) * (outdoor(t - dt) - C) + th * outdoor(t))) / (Mnew + th * dt * F)
          Mold = Mnew; C = C1
        }
        printf "1 %d %.10g %.10g %.10g %.10g\n", t, 1 - outdoor(t), outdoor(t), 1 - C, C
      } }' >"$name.want"
  awk '{ print $1, $2, $3, $4, $6, $7 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
done

# a trace species made from the vapour
name=nt-react
awk '/^   1 0x03   0   0   0   1 .* Room/ { $5 = 1 }
  /^2 ! initial zone concentrations/ { $1 = 3 }
  /^   1  1.0 0.0$/ { $0 = $0 " 0.0" }
  { print }' "$HERE/mf-nontrace.prj" >"$name.b0"
SECTION="3 ! contaminants:
  1 2 3
3 ! species: the two non-trace species and the trace species A
  1 1 1  28.9645  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.9900e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 Air
dry air
  2 1 1  18.0153  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  1.0000e-02  1.0000e+03  0.0000e+00 0 0 0 0 0 Vap
water vapour
  3 1 0  30.0000  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 A
trace made from the vapour" mf_section "$name.b0" "contaminants:" >"$name.b1"
SECTION="1 ! kinetic reactions:
1 1 VapToA
the vapour makes A
 A Vap 1e-4" mf_section "$name.b1" "kinetic reactions:" >"$name.prj"
if run_completed "$name" && [ -f "$name.sim" ]; then
  mf_series "$name.sim" "$name.got"
  # got: day time Ca_Air Ca_Vap Ca_A P C_Air C_Vap C_A
  awk '
    function Mof(c) { return 101325 * 50 / (((1 - c) * 8314.41 / 28.9645 + c * 8314.41 / 18.0153) * 293.15) }
    BEGIN {
      F = 0.01; dt = 600; k = 1e-4; th = 0.5; V = 0; A = 0; Mold = Mof(0)
      for (n = 0; n <= 36; n++) {
        if (n > 0) {
          Mnew = Mof(V)
          V1 = (Mold * V + dt * F * (0.01 - V)) / Mnew      # the non-trace step, gamma 0
          Mold = Mnew
          A = (Mof(V) * A + (1 - th) * dt * (k * Mof(V) * V - F * A) + th * dt * k * Mof(V1) * V1) / (Mof(V1) + th * dt * F)
          V = V1
        }
        printf "1 %d %.10g %.10g\n", n * dt, V, A
      } }' >"$name.want"
  awk '{ print $1, $2, $8, $9 }' "$name.got" >"$name.g"
  mf_compare "$name" "$name.g" "$name.want" 2e-6 || FAILS=$((FAILS + 1))
fi

# a vapour source that pushes air out
name=nt-source
awk 'prev ~ /^!sim_mf/ { $1 = 1 } { print; prev = $0 }' "$HERE/mf-nontrace.prj" >"$name.b0"
SECTION="1 ! source/sink elements:
1 Vap ccf SrcV
vapour source
 1e-03 0 0 0" mf_section "$name.b0" "source/sink elements:" >"$name.b1"
SECTION="1 ! source/sinks:
  1   1   1   0   0  1  0  0 0 0  0 0 0 -1 0 0 0" mf_section "$name.b1" "source/sinks:" >"$name.prj"
if run_completed "$name" && contaminant_steady_ran "$name"; then
  sim_layout "$name.sim"
  near "$name" "room vapour" "$(sim_conc "$name.sim" 0 1 1)" 0.1
  near "$name" "room air" "$(sim_conc "$name.sim" 0 1 0)" 0.9
  near "$name" "leak flow" "$(sim_f32 "$name.sim" $((SIM_FIRST + 24 + 4 * SIM_n + 16 + 8)))" 0.011
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "non-trace: the vapour follows its step with the air's changing mass, the air is the rest"
