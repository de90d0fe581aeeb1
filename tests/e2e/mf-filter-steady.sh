#!/usr/bin/env bash
# mf-filter-steady: one room fed F = 0.1 kg/s of outdoor air (CO2 at C_out = 1e-5 kg/kg)
# through a constant-efficiency filter and leaking back out; the steady CO2 balance
# F (1 - eff) C_out = F C gives C = (1 - eff) C_out whatever the flow. Read back from the SIM
# file for efficiencies 0, 0.4 and 1 with every linear solver of the trace system, with and
# without renumbering; the ambient value written must be C_out.
#   $1 the engine program, $2 this folder; NV_RUNNER (wine64) runs a Windows build.
set -u
. "$2/sim-read.bash"
e2e_setup "$1" "$2" mf-filter

# variant NAME EFF SLAE RS: the fixture with the filter's CO2 efficiency and the trace solver
variant() {
  awk -v eff="$2" -v slae="$3" -v rs="$4" '
    /^  CO2 0.4$/ { $0 = "  CO2 " eff }
    /! \(trace\)$/ { $1 = slae; $2 = rs }
    { print }' "$HERE/mf-filter.prj" >"$1.prj"
}

for eff in 0 0.4 1; do
  want=$(awk -v e="$eff" 'BEGIN { printf "%.9g", (1 - e) * 1e-5 }')
  for slae in 0 1 2 3; do
    for rs in 0 1; do
      name="filter-$eff-$slae-$rs"
      variant "$name" "$eff" "$slae" "$rs"
      run_completed "$name" || continue
      contaminant_steady_ran "$name" || continue
      [ -f "$name.sim" ] || { fail "$name: no SIM file"; continue; }
      sim_layout "$name.sim"
      [ "$SIM_N" = 2 ] && [ "$SIM_n" = 1 ] && [ "$SIM_ZC" = 1 ] || { fail "$name: N $SIM_N, n $SIM_n, zcsave $SIM_ZC"; continue; }
      near "$name" "ambient CO2" "$(sim_ambient "$name.sim" 0 0)" 1e-5
      near "$name" "room CO2" "$(sim_conc "$name.sim" 0 1 0)" "$want"
    done
  done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "contaminant filter: the room holds (1 - eff) of the outdoor CO2 in every variant"
